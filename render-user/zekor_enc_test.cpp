// Every command and primitive form against bytes worked out by hand.
#include "render-user/zekor_enc.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "render-user/testing/capture.h"

namespace {

// Runs each ZEKOR encoder case against a capture stream and compares both the return code and the
// bytes that came out with values worked out by hand. A case pairs a small lambda, which holds its
// operands and calls one encoder function, with the expected result and a hex string; one
// table-driven test walks them all through a single shared stream. That stream has to be drained
// after each case, or the bytes of one would be counted against the next. Separate tests cover
// what a table row expresses badly: the 255-byte comment cut, the fraction test that separates
// whole from fractional advances, and a stream that refuses writes.
struct EncCase {
  const char* name;
  std::function<int(JobData*)> write;
  // Checked together with the bytes, because a failure may come after part of a command has gone
  // out: "AM bad type" returns -1 but leaves 41 4D 02 05 in the stream.
  int result;
  // Grouping is free: "0001 0000" and "00 01 00 00" describe the same bytes, so rows group digits
  // by operand width, four for a word and eight for a float or long.
  const char* hex;
};

// Serves as a matrix and, for "Cc", simply as six float operands. ID_MATRIX spells out the same
// values in hex, so the two must change together.
const float kIdentity[6] = {1, 0, 0, 1, 0, 0};
// Two entries of three bytes, which is why the cases that use it pass an entry count of 2 and a
// byte count of 6.
const std::uint8_t kTable[6] = {1, 2, 3, 4, 5, 6};
// The case with 256 dashes also passes this two-element array, so the encoder has to refuse the
// count before it reads any dash. The count goes out as one byte (02 in the accepted case), which
// cannot hold 256.
const std::int16_t kDashes[2] = {4, 8};
const float kDashF[1] = {2.0f};
// The negative point shows two's complement words: -1, -2 becomes FFFF FFFE. The 65536-point case
// passes this array too, so the refusal must precede any read past its two points; the count
// operand is a 16-bit word, and 65535 is the most it can hold.
const POINTL kTwo[2] = {{1, 2}, {-1, -2}};
// One curve segment takes three points, so these three go with a segment count of 1, and 0001 is
// what the command carries.
const POINTL kCurve[3] = {{1, 1}, {2, 2}, {-3, -3}};
// Strings carry the length of their codes in bytes, not glyphs: four codes give 0008, two give
// 0004. In form 1 a separate count precedes the advances, one fewer than the glyphs, so four codes
// come with 0003.
const std::uint16_t kCodes[4] = {0x41, 0x42, 0x43, 0x44};

// Baseline picture: 24-bit, uncompressed, no mask and no table. Each image case takes a fresh copy
// and changes just the fields it is about, so a change here shifts the expected bytes of every
// "Cq" case.
KvtImageDesc image24()
{
  // Zeroing matters: the four matrix elements not set below are expected as 00000000, and the
  // table pointer stays null until a case supplies one.
  KvtImageDesc d{};
  d.x = 1.0f;
  d.y = 2.0f;
  d.matrix[0] = 0.5f;
  d.matrix[3] = 0.5f;
  d.width = 16;
  d.height = 8;
  // With kind 1 no mask length is written: the head goes straight from 01 to the data kind 02.
  // Kind 2 puts a 00 byte and the 32-bit mask length between the two.
  d.maskKind = 1;
  d.dataKind = 2;
  d.colorType = 4;
  d.bitsPerComponent = 8;
  d.compression = 1;
  // 16 x 8 pixels x 3 bytes = 384, or 00000180 in the tail. The cases that switch to compression 8
  // keep this number, as nothing is really compressed here.
  d.dataLength = 384;
  return d;
}

// Builds a form whose width and height are filled in whatever the kinds are, so that the cases
// with size kind 1 or paper 'A' also show that the size is left out when it is not wanted.
KvtFormOverlayDesc overlay(std::uint8_t sizeKind, std::uint8_t paper)
{
  KvtFormOverlayDesc f{};
  f.name = "F";
  f.nameLength = 1;
  for (int i = 0; i < 6; ++i) f.matrix[i] = kIdentity[i];
  f.sizeKind = sizeKind;
  f.paperCode = paper;
  // Sizes are given in tenths but go out as floats in whole units: 2100 becomes 210.0 (43520000)
  // and 2970 becomes 297.0 (43948000).
  f.widthTenths = 2100;
  f.heightTenths = 2970;
  return f;
}

// A macro rather than a constant, since the cases rely on the compiler joining adjacent string
// literals. It has no space at either end; the neighbouring literals bring their own.
#define ID_MATRIX "3F800000 00000000 00000000 3F800000 00000000 00000000"

// Most rows start with the two opcode letters in ASCII. Where a command has an integer and a float
// form, the second letter is upper case for the integer form and lower case for the float form:
// "AB" sends 1 as 0001, "Ab" as 3F800000. Colours follow suit: the integer forms send component
// bytes, the float forms send floats in which FF becomes 1.0. Flag operands may be reduced as
// well: "FF" with 7 and 1 gives 05, that is 01 for a nonzero first flag plus 04 for the second.
const EncCase kCases[] = {
    // Primitive forms.
    {"OutByte low 8 bits", [](JobData* s) { return OutByte(s, 0x1FF); }, 0, "FF"},
    {"OutWord -1", [](JobData* s) { return OutWord(s, -1); }, 0, "FF FF"},
    {"OutWord low 16 bits", [](JobData* s) { return OutWord(s, 0x12345); }, 0, "23 45"},
    {"OutInt24", [](JobData* s) { return OutInt24(s, 0x12345678); }, 0, "34 56 78"},
    {"OutInt24 negative", [](JobData* s) { return OutInt24(s, -2); }, 0, "FF FF FE"},
    {"OutLong", [](JobData* s) { return OutLong(s, 0xDEADBEEF); }, 0, "DE AD BE EF"},
    {"OutFloat", [](JobData* s) { return OutFloat(s, -1.0f); }, 0, "BF 80 00 00"},
    {"OutBytes", [](JobData* s) { return OutBytes(s, "\x01\x02\x03", 3); }, 0, "01 02 03"},
    {"OutVarInt 0", [](JobData* s) { return OutVarInt(s, 0); }, 0, "00"},
    {"OutVarInt -1", [](JobData* s) { return OutVarInt(s, -1); }, 0, "41"},
    {"OutVarInt 63", [](JobData* s) { return OutVarInt(s, 63); }, 0, "3F"},
    {"OutVarInt 64", [](JobData* s) { return OutVarInt(s, 64); }, 0, "80 40"},
    {"OutVarInt 100", [](JobData* s) { return OutVarInt(s, 100); }, 0, "80 64"},
    {"OutVarInt -200", [](JobData* s) { return OutVarInt(s, -200); }, 0, "C1 48"},
    {"OutVarInt 8191", [](JobData* s) { return OutVarInt(s, 8191); }, 0, "BF 7F"},
    {"OutVarInt -8191", [](JobData* s) { return OutVarInt(s, -8191); }, 0, "FF 7F"},
    {"OutVarInt 8192", [](JobData* s) { return OutVarInt(s, 8192); }, 0, "80 C0 00"},
    {"OutVarInt 1048575", [](JobData* s) { return OutVarInt(s, 1048575); }, 0, "BF FF 7F"},
    {"OutVarInt 1048576", [](JobData* s) { return OutVarInt(s, 1048576); }, 0, "80 C0 80 00"},
    {"OutVarInt 134217727", [](JobData* s) { return OutVarInt(s, 134217727); }, 0, "BF FF FF 7F"},
    {"OutVarInt 134217728", [](JobData* s) { return OutVarInt(s, 134217728); }, 0, "80 C0 80 80 00"},
    {"OutVarInt -2147483647", [](JobData* s) { return OutVarInt(s, -2147483647); }, 0, "C7 FF FF FF 7F"},
    {"OutVarInt INT_MIN", [](JobData* s) { return OutVarInt(s, INT_MIN); }, 0, "C8 80 80 80 00"},
    {"OutTypedValue 0 u24", [](JobData* s) { std::uint32_t v = 0x12345678; return OutTypedValue(s, 0, &v, 0); }, 0, "34 56 78"},
    {"OutTypedValue 1 u24", [](JobData* s) { std::uint32_t v = 0xABCDEF; return OutTypedValue(s, 1, &v, 0); }, 0, "AB CD EF"},
    {"OutTypedValue 2 u8", [](JobData* s) { std::uint32_t v = 0x1AB; return OutTypedValue(s, 2, &v, 0); }, 0, "AB"},
    {"OutTypedValue 6 u8", [](JobData* s) { std::uint32_t v = 3; return OutTypedValue(s, 6, &v, 0); }, 0, "03"},
    {"OutTypedValue 7 u8", [](JobData* s) { std::uint32_t v = 1; return OutTypedValue(s, 7, &v, 0); }, 0, "01"},
    {"OutTypedValue 12 u8", [](JobData* s) { std::uint32_t v = 0x15; return OutTypedValue(s, 12, &v, 0); }, 0, "15"},
    {"OutTypedValue 4 u16", [](JobData* s) { std::uint32_t v = 0x12345; return OutTypedValue(s, 4, &v, 0); }, 0, "23 45"},
    {"OutTypedValue 5 u16", [](JobData* s) { std::uint32_t v = 9; return OutTypedValue(s, 5, &v, 0); }, 0, "00 09"},
    {"OutTypedValue 9 u16", [](JobData* s) { std::uint32_t v = 7; return OutTypedValue(s, 9, &v, 0); }, 0, "00 07"},
    {"OutTypedValue 10 u16", [](JobData* s) { std::uint32_t v = 0x100; return OutTypedValue(s, 10, &v, 0); }, 0, "01 00"},
    {"OutTypedValue 13 u16", [](JobData* s) { std::int32_t v = -4; return OutTypedValue(s, 13, &v, 0); }, 0, "FF FC"},
    {"OutTypedValue 3 float", [](JobData* s) { float v = 1.0f; return OutTypedValue(s, 3, &v, 0); }, 0, "3F 80 00 00"},
    {"OutTypedValue 11 float", [](JobData* s) { float v = -1.0f; return OutTypedValue(s, 11, &v, 0); }, 0, "BF 80 00 00"},
    {"OutTypedValue 14 u32", [](JobData* s) { std::uint32_t v = 0xCAFEBABE; return OutTypedValue(s, 14, &v, 0); }, 0, "CA FE BA BE"},
    {"OutTypedValue 8 bytes", [](JobData* s) { return OutTypedValue(s, 8, "\x11\x22\x33", 2); }, 0, "11 22"},
    {"OutTypedValue 15 refused", [](JobData* s) { std::uint32_t v = 1; return OutTypedValue(s, 15, &v, 0); }, -1, ""},
    {"OutTypedValue -1 refused", [](JobData* s) { std::uint32_t v = 1; return OutTypedValue(s, -1, &v, 0); }, -1, ""},

    // Graphics state and clipping.
    {"AA 1", [](JobData* s) { return OutPaperDirection(s, 1); }, 0, "41 41 0001 0000 0000 FFFF 0000 0000"},
    {"AA 2", [](JobData* s) { return OutPaperDirection(s, 2); }, 0, "41 41 FFFF 0000 0000 0001 0000 0000"},
    {"AA 3", [](JobData* s) { return OutPaperDirection(s, 3); }, 0, "41 41 00 00 00 01 00 01 00 00 00 00 00 00"},
    {"AA 4", [](JobData* s) { return OutPaperDirection(s, 4); }, 0, "41 41 0000 FFFF FFFF 0000 0000 0000"},
    {"AA 0 refused", [](JobData* s) { return OutPaperDirection(s, 0); }, -1, ""},
    {"AA 5 refused", [](JobData* s) { return OutPaperDirection(s, 5); }, -1, ""},
    {"Aa", [](JobData* s) { const float m[6] = {1, 0, 0, -1, 0.5f, 2}; return OutCoordF(s, m); }, 0,
     "41 61 3F800000 00000000 00000000 BF800000 3F000000 40000000"},
    {"AR", [](JobData* s) { return OutInitClip(s); }, 0, "41 52"},
    {"AB", [](JobData* s) { return OutClipBox(s, 1, 2, 3, 4); }, 0, "41 42 00 01 00 02 00 03 00 04"},
    {"AB negative", [](JobData* s) { return OutClipBox(s, -1, -32768, 32767, 0); }, 0, "41 42 FFFF 8000 7FFF 0000"},
    {"Ab", [](JobData* s) { return OutClipBoxF(s, 1, 2, -1, 0.5f); }, 0, "41 62 3F800000 40000000 BF800000 3F000000"},
    {"AC", [](JobData* s) { return OutClip(s); }, 0, "41 43"},
    {"BA", [](JobData* s) { return OutNewPath(s); }, 0, "42 41"},
    {"BC", [](JobData* s) { return OutClosePath(s); }, 0, "42 43"},
    {"AD", [](JobData* s) { return OutLineWidth(s, 3); }, 0, "41 44 00 03"},
    {"Ad", [](JobData* s) { return OutLineWidthF(s, 1.0f); }, 0, "41 64 3F 80 00 00"},
    {"AE", [](JobData* s) { return OutLineCap(s, 2); }, 0, "41 45 02"},
    {"AF", [](JobData* s) { return OutLineJoin(s, 1); }, 0, "41 46 01"},
    {"AG", [](JobData* s) { return OutLineMiter(s, 10); }, 0, "41 47 0A"},
    {"Ag", [](JobData* s) { return OutLineMiterF(s, 1.5f); }, 0, "41 67 3FC00000"},
    {"AH plain", [](JobData* s) { return OutLineStyle(s, 2, 99, 2, kDashes); }, 0, "41 48 02"},
    {"AH user dash", [](JobData* s) { return OutLineStyle(s, 6, -1, 2, kDashes); }, 0, "41 48 06 FFFF 02 0004 0008"},
    {"AH 256 dashes refused", [](JobData* s) { return OutLineStyle(s, 6, 0, 256, kDashes); }, -1, ""},
    {"Ah plain", [](JobData* s) { return OutLineStyleF(s, 1, 0, 0, nullptr); }, 0, "41 68 01"},
    {"Ah user dash", [](JobData* s) { return OutLineStyleF(s, 6, 0.5f, 1, kDashF); }, 0, "41 68 06 3F000000 01 40000000"},
    {"AI", [](JobData* s) { return OutStroke(s, 1); }, 0, "41 49 01"},
    {"AJ", [](JobData* s) { return OutFillMode(s, 1); }, 0, "41 4A 01"},
    {"AK", [](JobData* s) { return OutDrawMode(s, 2); }, 0, "41 4B 02"},
    {"AL five operand bytes", [](JobData* s) { return OutRopMode(s, 1, 0xCC); }, 0, "41 4C 01 000000CC"},

    // Colours and patterns.
    {"AM rgb", [](JobData* s) { return OutSolidColor(s, 2, 4, 0x123456); }, 0, "41 4D 02 04 12 34 56"},
    {"AM grey", [](JobData* s) { return OutSolidColor(s, 2, 3, 0x80); }, 0, "41 4D 02 03 80"},
    {"AM bad type keeps its head", [](JobData* s) { return OutSolidColor(s, 2, 5, 0); }, -1, "41 4D 02 05"},
    {"AN", [](JobData* s) { return OutHatchPattern(s, -2, 3, 1, 4, 0xFF0000, 5); }, 0, "41 4E FFFE 0003 01 04 FF 00 00 05"},
    {"AN bad type", [](JobData* s) { return OutHatchPattern(s, 0, 0, 1, 1, 0, 5); }, -1, "41 4E 0000 0000 01 01"},
    {"An", [](JobData* s) { return OutHatchPatternF(s, 1, -1, 1, 3, 0xFF, 2); }, 0,
     "41 6E 3F800000 BF800000 01 03 3F800000 02"},
    {"An rgb", [](JobData* s) { return OutHatchPatternF(s, 0, 0, 1, 4, 0xFF00FF, 2); }, 0,
     "41 6E 00000000 00000000 01 04 3F800000 00000000 3F800000 02"},
    {"AO", [](JobData* s) { return OutMaskPattern(s, 0, 0, 2, 4, 0x00FF00, 8, 2, (const std::uint8_t*)"\xAA\x55"); }, 0,
     "41 4F 0000 0000 02 04 00 FF 00 01 0008 0002 AA 55"},
    {"Ao", [](JobData* s) { return OutMaskPatternF(s, 0.5f, 0, 2, 3, 0, 9, 1, (const std::uint8_t*)"\x80\x00"); }, 0,
     "41 6F 3F000000 00000000 02 03 00000000 01 0009 0001 80 00"},
    {"AP", [](JobData* s) { return OutRasterPattern(s, 1, 2, 2, 4, 8, 1, 1, 1, 3, (const std::uint8_t*)"\x01\x02\x03"); },
     0, "41 50 0001 0002 02 04 08 0001 0001 01 00000003 01 02 03"},
    {"AQ", [](JobData* s) { return OutBackColor(s, 2, 2, 4, 0xABCDEF); }, 0, "41 51 02 02 04 AB CD EF"},
    {"AQ grey", [](JobData* s) { return OutBackColor(s, 2, 1, 3, 0x7F); }, 0, "41 51 02 01 03 7F"},
    {"AV", [](JobData* s) { return OutColorTable(s, 11, 8, 2, 6, kTable); }, 0, "41 56 0B 08 0002 0006 01 02 03 04 05 06"},
    {"AV without stream", [](JobData*) { return OutColorTable(nullptr, 11, 8, 2, 6, kTable); }, -1, ""},

    // Paths and shapes.
    {"BB", [](JobData* s) { return OutMoveTo(s, -5, 7); }, 0, "42 42 FFFB 0007"},
    {"Bb", [](JobData* s) { return OutMoveToF(s, 1, 2); }, 0, "42 62 3F800000 40000000"},
    {"BD", [](JobData* s) { return OutDrawPath(s); }, 0, "42 44"},
    {"BP", [](JobData* s) { return OutLineTo(s, 2, kTwo); }, 0, "42 50 0002 0001 0002 FFFF FFFE"},
    {"BP 65536 points refused", [](JobData* s) { return OutLineTo(s, 65536, kTwo); }, -1, ""},
    {"Bp", [](JobData* s) { const float xy[2] = {0.5f, 1}; return OutLineToF(s, 1, xy); }, 0, "42 70 0001 3F000000 3F800000"},
    {"B0 short deltas",
     [](JobData* s) {
       // Differences to the previous point are (100, -200), (63, 64) and (0, -1). The first byte
       // of a number holds a continuation bit 80, a sign bit 40 and six magnitude bits; later
       // bytes add seven bits each, high part first. So -200 is C1 48: 80 + 40 + 1, then 72, as 1
       // x 128 + 72 = 200. 63 still fits one byte (3F), while 64 needs two (80 40).
       const POINTL p[3] = {{100, -200}, {163, -136}, {163, -137}};
       return OutLineToV(s, 3, p, POINTL{0, 0});
     },
     0, "42 30 0003 80 64 C1 48 3F 80 40 00 41"},
    {"B0 long deltas",
     [](JobData* s) {
       // Each difference sits at a length limit, as the magnitude holds 6, 13, 20, 27 or more
       // bits: 8192 takes three bytes where -8191 takes two, 1048576 takes four and 134217728
       // five. The last x difference is -2147483647, one short of INT_MIN, and the sums are
       // arranged so that no coordinate leaves 32 bits.
       const POINTL p[3] = {{10 + 8192, 10 - 8191}, {8202 + 1048576, -8181 + 134217728},
                            {8202 + 1048576 - 2147483647, -8181 + 134217728}};
       // The start point (10, 10) is taken off the first point alone: 8202 - 10 = 8192. Starting
       // away from the origin shows that current is really used.
       return OutLineToV(s, 3, p, POINTL{10, 10});
     },
     0, "42 30 0003 80C000 FF7F 80C08000 80C0808000 C7FFFFFF7F 00"},
    {"BU", [](JobData* s) { return OutCurveTo(s, 1, kCurve); }, 0, "42 55 0001 0001 0001 0002 0002 FFFD FFFD"},
    {"Bu", [](JobData* s) { const float xy[6] = {1, 2, 0.5f, 0, -1, 1}; return OutCurveToF(s, 1, xy); }, 0,
     "42 75 0001 3F800000 40000000 3F000000 00000000 BF800000 3F800000"},
    {"Cc", [](JobData* s) { return OutDrawEllipseF(s, kIdentity); }, 0, "43 63 " ID_MATRIX},
    {"CG", [](JobData* s) { return OutDrawBox(s, 10, 20, 30, 40); }, 0, "43 47 000A 0014 001E 0028"},
    {"CG negative", [](JobData* s) { return OutDrawBox(s, -10, -20, 0, 1); }, 0, "43 47 FFF6 FFEC 0000 0001"},
    {"Cg", [](JobData* s) { return OutDrawBoxF(s, 0.5f, 1, 2, 40000); }, 0, "43 67 3F000000 3F800000 40000000 471C4000"},

    // Images.
    {"Cq with tail",
     [](JobData* s) {
       auto d = image24();
       return OutDrawImageF(s, &d);
     },
     0, "43 71 3F800000 40000000 3F000000 00000000 00000000 3F000000 00000000 00000000 0010 0008 01 02 04 01 08 01 00000180"},
    {"Cq compressed: head only, mask",
     [](JobData* s) {
       auto d = image24();
       d.maskKind = 2;
       // A 1-bit mask for 16 x 8 pixels: 2 bytes a row x 8 rows = 16, sent as 00000010.
       d.maskLength = 16;
       // Compression 8 makes the head stop after the data kind. Colour type, compression and
       // length are then left to OutDrawImageTail, which the next case calls by itself.
       d.compression = 8;
       return OutDrawImageF(s, &d);
     },
     0, "43 71 3F800000 40000000 3F000000 00000000 00000000 3F000000 00000000 00000000 0010 0008 02 00 00000010 02"},
    {"Cq tail alone",
     [](JobData* s) {
       auto d = image24();
       // The tail function writes the compression it is given, here the second 08, after a
       // fixed-looking 01 and the bits per component. It does not skip itself for code 8 as the
       // head function does.
       d.compression = 8;
       return OutDrawImageTail(s, &d);
     },
     0, "04 01 08 08 00000180"},
    {"Cq tail with table",
     [](JobData* s) {
       auto d = image24();
       // Colour type 11 puts the table kind, entry count, byte count and table bytes right after
       // the type; type 4 in the case above has none of these.
       d.colorType = 11;
       d.tableKind = 8;
       d.entryCount = 2;
       d.tableBytes = 6;
       d.table = kTable;
       // One byte per pixel now instead of three: 16 x 8 = 128, or 00000080.
       d.dataLength = 128;
       return OutDrawImageTail(s, &d);
     },
     0, "0B 08 0002 0006 01 02 03 04 05 06 01 08 01 00000080"},
    {"Cp", [](JobData* s) { return OutDrawImageMaskF(s, 1, 2, 8, 2, 1, kIdentity, 2); }, 0,
     "43 70 3F800000 40000000 0008 0002 01 " ID_MATRIX " 00000002"},
    {"FF 0 0", [](JobData* s) { return OutCureDrawMode(s, 0, 0); }, 0, "46 46 00"},
    {"FF 1 0", [](JobData* s) { return OutCureDrawMode(s, 1, 0); }, 0, "46 46 01"},
    {"FF 0 1", [](JobData* s) { return OutCureDrawMode(s, 0, 1); }, 0, "46 46 04"},
    {"FF 7 1", [](JobData* s) { return OutCureDrawMode(s, 7, 1); }, 0, "46 46 05"},

    // Forms.
    {"EH", [](JobData* s) { return OutFormDeclaration(s, "FORM1", 5); }, 0, "45 48 0001 0005 46 4F 52 4D 31"},
    {"EE", [](JobData* s) { return OutFormRegisterBegin(s, "AB", 2); }, 0, "45 45 0002 41 42"},
    {"EF", [](JobData* s) { return OutFormRegisterEnd(s); }, 0, "45 46"},
    {"Eg size kind 1", [](JobData* s) { auto f = overlay(1, 'A'); return OutFormOverlayF(s, &f); }, 0,
     "45 67 0001 46 " ID_MATRIX " 01"},
    {"Eg paper code", [](JobData* s) { auto f = overlay(2, 'A'); return OutFormOverlayF(s, &f); }, 0,
     "45 67 0001 46 " ID_MATRIX " 02 41"},
    {"Eg user size", [](JobData* s) { auto f = overlay(2, 'Q'); return OutFormOverlayF(s, &f); }, 0,
     "45 67 0001 46 " ID_MATRIX " 02 51 43520000 43948000"},

    // Text and glyphs.
    {"DA", [](JobData* s) { return OutFont(s, 5); }, 0, "44 41 0005"},
    {"Db", [](JobData* s) { return OutFontScaleF(s, kIdentity); }, 0, "44 62 " ID_MATRIX},
    {"DE flag 1", [](JobData* s) { const std::int16_t a[1] = {7}; return OutDrawData(s, false, 10, -10, 1, 1, a, nullptr, 1); },
     0, "44 45 000A FFF6 01 0000 0001"},
    {"DE flag 2", [](JobData* s) { const std::int16_t b[1] = {9}; return OutDrawData(s, false, 10, -10, 2, 1, nullptr, b, 1); },
     0, "44 45 000A FFF6 02 0009 0001"},
    {"DE flags 3",
     [](JobData* s) {
       // In form "DE" the first list's 7 goes out as 0000, while the second list's 9 is sent as it
       // is. The lists are not preceded by a count.
       const std::int16_t a[1] = {7}, b[1] = {9};
       return OutDrawData(s, false, 10, -10, 3, 1, a, b, 1);
     },
     0, "44 45 000A FFF6 03 0000 0009 0001"},
    {"DF flag 1", [](JobData* s) { const std::int16_t a[2] = {3, -4}; return OutDrawData(s, true, 1, 2, 1, 2, a, nullptr, 3); },
     0, "44 46 0001 0002 02 01 0002 0003 FFFC 0003"},
    {"DF flags 3",
     [](JobData* s) {
       // Form "DF" adds a 02 byte before the flags and a count before the lists. The 0002 here
       // matches the two values that follow, one from each list, not the count argument of 1.
       const std::int16_t a[1] = {5}, b[1] = {6};
       return OutDrawData(s, true, 1, 2, 3, 1, a, b, 1);
     },
     0, "44 46 0001 0002 02 03 0002 0005 0006 0001"},
    {"De flag 1", [](JobData* s) { const float a[1] = {7}; return OutDrawDataF(s, false, 0.5f, 1, 1, 1, a, nullptr, 1); },
     0, "44 65 3F000000 3F800000 01 00000000 0001"},
    {"Df flags 3",
     [](JobData* s) {
       // The float form sends its list count as a float too. The first 40000000 is that count,
       // 2.0; the second is the list value, which happens to be 2 as well.
       const float a[1] = {2}, b[1] = {-1};
       return OutDrawDataF(s, true, 0.5f, 1, 3, 1, a, b, 1);
     },
     0, "44 66 3F000000 3F800000 02 03 40000000 40000000 BF800000 0001"},
    {"DH", [](JobData* s) { return OutDownLoadFont(s, 0x12345678); }, 0, "44 48 12345678"},
    {"DL", [](JobData* s) { return OutDownLoadFontB(s, 0xFFFF); }, 0, "44 4C FFFF"},
    {"DI", [](JobData* s) { return OutShowFont(s, -1, 2, 0x40); }, 0, "44 49 FFFF 0002 00000040"},
    {"Di", [](JobData* s) { return OutShowFontF(s, 1, 0.5f, 64); }, 0, "44 69 3F800000 3F000000 00000040"},
    {"DM", [](JobData* s) { return OutShowFontB(s, 3, 4, 0xFFFF); }, 0, "44 4D 0003 0004 FFFF"},
    {"Dm", [](JobData* s) { return OutShowFontBF(s, -1, 0.5f, 2); }, 0, "44 6D BF800000 3F000000 0002"},
    {"DD whole advances",
     [](JobData* s) { const float adv[3] = {10, 12, 9}; return OutDrawString(s, 100, -5, 4, kCodes, 1, adv); }, 0,
     "44 44 0064 FFFB 02 0003 000A 000C 0009 0008 0041 0042 0043 0044"},
    {"Dd one fractional advance",
     [](JobData* s) { const float adv[3] = {10, 10.25f, 9}; return OutDrawString(s, 100, -5, 4, kCodes, 1, adv); }, 0,
     "44 64 42C80000 C0A00000 02 0003 41200000 41240000 41100000 0008 0041 0042 0043 0044"},
    {"DD negative whole advance",
     [](JobData* s) { const float adv[1] = {-3}; return OutDrawString(s, 0, 0, 2, kCodes, 1, adv); }, 0,
     "44 44 0000 0000 02 0001 FFFD 0004 0041 0042"},
    {"DC", [](JobData* s) { const float adv[1] = {8}; return OutDrawString(s, 1, 2, 2, kCodes, 0, adv); }, 0,
     "44 43 0001 0002 01 0008 0004 0041 0042"},
    {"DC without advance", [](JobData* s) { return OutDrawString(s, 1, 2, 1, kCodes, 0, nullptr); }, 0,
     "44 43 0001 0002 01 0000 0002 0041"},
    {"Dc", [](JobData* s) { const float adv[1] = {2.5f}; return OutDrawString(s, 1, 2, 2, kCodes, 0, adv); }, 0,
     "44 63 3F800000 40000000 01 40200000 0004 0041 0042"},
    {"DD without glyphs refused", [](JobData* s) { return OutDrawString(s, 0, 0, 0, kCodes, 1, nullptr); }, -1, ""},
    {"DD with a NaN advance refused",
     [](JobData* s) { const float adv[1] = {std::nanf("")}; return OutDrawString(s, 0, 0, 2, kCodes, 1, adv); }, -1, ""},

    // Job and page.
    {"EA", [](JobData* s) { return OutStartJob(s, 2, 1, 0); }, 0, "45 41 90"},
    {"EA letter", [](JobData* s) { return OutStartJob(s, 2, 1, 1); }, 0, "45 41 91"},
    {"EA truncated to 8 bits", [](JobData* s) { return OutStartJob(s, 6, 1, 0); }, 0, "45 41 90"},
    {"EB", [](JobData* s) { return OutEndJob(s); }, 0, "45 42"},
    {"Ec", [](JobData* s) { return OutPageInitF(s, 1, 2, 'A', 0, 0); }, 0, "45 63 01 02 41"},
    {"Ec user size", [](JobData* s) { return OutPageInitF(s, 1, 2, 'Q', 2100, 2970); }, 0,
     "45 63 01 02 51 43520000 43948000"},
    {"ED", [](JobData* s) { return OutPageEnd(s); }, 0, "45 44"},
    {"FB", [](JobData* s) { return OutShowPage(s); }, 0, "46 42"},
    {"FE", [](JobData* s) { return OutUnchargedShowPage(s, 1); }, 0, "46 45 01"},
    {"FC", [](JobData* s) { return OutSkipNewSection(s); }, 0, "46 43"},
    {"EP given length", [](JobData* s) { return OutComment(s, "hi!", 2); }, 0, "45 50 02 68 69"},
    {"EP zero-terminated", [](JobData* s) { return OutComment(s, "hi!", 0); }, 0, "45 50 03 68 69 21"},
    {"FI", [](JobData* s) { return OutInformOrient(s, 1); }, 0, "46 49 01"},
    {"FH", [](JobData* s) { return OutSetDuplex(s, 1, 2); }, 0, "46 48 01 02"},
    {"FA", [](JobData* s) { return OutPatternRes(s, 1, 200); }, 0, "46 41 01 00C8"},
};

// Uses EXPECT throughout, so that one wrong command does not hide the results of the cases after
// it.
TEST(ZekorEncoder, EveryCommandMatchesHandWorkedBytes)
{
  CaptureStream cap;
  for (const EncCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The call has to come before take(), which collects what it wrote. "AV without stream"
    // ignores the stream passed here and hands the encoder a null pointer.
    EXPECT_EQ(c.write(cap.stream), c.result);
    // The expected text is parsed to bytes and formatted again by the same function as the
    // captured bytes, so spacing in the table cannot cause a mismatch. Taking the bytes also after
    // a refused command keeps a partial head out of the next case.
    EXPECT_EQ(bytes_hex(cap.take()), bytes_hex(hex_bytes(c.hex)));
  }
}

TEST(ZekorEncoder, CommentIsCutAt255Bytes)
{
  CaptureStream cap;
  const std::string text(300, 'x');
  // Cutting the text is not a failure: the result is 0 although 45 of the 300 bytes are dropped.
  ASSERT_EQ(OutComment(cap.stream, text.c_str(), 300), 0);
  const auto bytes = cap.take();
  // Two opcode bytes, one length byte and the text. ASSERT, because the lines below index into the
  // vector.
  ASSERT_EQ(bytes.size(), 2u + 1u + 255u);
  // The length byte must be that of the cut text. Truncating 300 to 8 bits instead would give 2C
  // and leave the reader out of step with the 255 bytes that follow.
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(bytes.back(), 'x');
}

// The result decides the form of a string command: a single advance of 10.25 turns the whole of
// "DD", position included, into the float form "Dd".
TEST(ZekorEncoder, HasFractionUsesTenThousandths)
{
  // 2.0001f is false because floats near 2 are 2^-22 apart and the nearest one has a fraction of
  // about 0.0000999. Likewise 0.0001f is slightly less than 1/10,000, the last float below the
  // threshold.
  for (float v : {2.00005f, 2.0001f, 0.0001f, 3.0f, -7.0f, 0.0f}) EXPECT_FALSE(HasFraction(v)) << v;
  for (float v : {2.00011f, 0.00011f, 10.25f, -3.5f}) EXPECT_TRUE(HasFraction(v)) << v;
  // NaN counts as having no fraction, so the refusal of a NaN advance in the table has to come
  // from a check other than this one.
  EXPECT_FALSE(HasFraction(std::nanf("")));
  EXPECT_FALSE(HasFraction(INFINITY));
  // Beyond the range of a 32-bit integer. The cap at 2^23 is applied before the cast in
  // HasFraction, which would otherwise be undefined for this value.
  EXPECT_FALSE(HasFraction(3.0e9f));
}

// Guards the bit comparison in HasFraction with plain arithmetic. Whoever changes the threshold or
// the cap there should expect a failure here first.
TEST(ZekorEncoder, HasFractionAgreesWithTheTestInDouble)
{
  // The test as it reads: (x - trunc(x)) x 10,000 in double, truncated,
  // for x within 32 bits. Every 4,099th float, and all floats whose
  // fraction lies next to 1/10,000 for a spread of whole parts.
  auto inDouble = [](float x) {
    const double value = x;
    // Needed ahead of the range check: comparisons with NaN are false, so it would slip through to
    // the integer cast, which is undefined for it.
    if (std::isnan(value)) return false;
    const double whole = std::trunc(value);
    // Keeps the cast below defined. Answering false loses nothing, as floats of this size have no
    // fractional part.
    if (whole < -2147483648.0 || whole > 2147483647.0) return false;
    // The sign of the fraction survives but does no harm: -3.5 gives -5000, which is nonzero, and
    // a tiny negative fraction truncates to -0.0, which compares equal to 0.0.
    return std::trunc((value - static_cast<double>(static_cast<std::int32_t>(whole))) * 10000.0) != 0.0;
  };
  // The counter is 64 bits wide because a 32-bit one could not exceed the limit, and the loop
  // would not end. The odd step varies the low bits and yields a little over a million patterns
  // across both signs.
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4099) {
    const float x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    // Reports the bit pattern in hex, which identifies the float exactly where a rounded decimal
    // might not.
    ASSERT_EQ(HasFraction(x), inDouble(x)) << std::hex << bits;
  }
  // Floats get sparser as the whole part grows. Around 0 the band holds about 2.7 million floats
  // and takes most of the time; around 100 it holds a few; from 4095 up in magnitude both ends
  // round to the whole number itself, leaving one check.
  for (float whole : {0.0f, 1.0f, -1.0f, 2.0f, 100.0f, -4095.0f, 65535.0f, 1048575.0f}) {
    // For a negative whole part the fraction points downwards, so the band runs from whole -
    // 0.00011 up to whole - 0.00009. Were the ends swapped, from would exceed to and the loop
    // would check nothing.
    const float from = whole >= 0 ? whole + 0.00009f : whole - 0.00011f;
    const float to = whole >= 0 ? whole + 0.00011f : whole - 0.00009f;
    // Steps to the very next float each time, so none in the band is skipped, including those on
    // either side of the threshold.
    for (float x = from; x <= to; x = std::nextafter(x, INFINITY)) ASSERT_EQ(HasFraction(x), inDouble(x)) << x;
  }
}

TEST(ZekorEncoder, RefusedWriteReportsFailure)
{
  CaptureStream cap;
  // From here the stream refuses bytes, so the -1 results below come from the writes themselves
  // and not from the operands, which are all valid.
  cap.close();
  EXPECT_EQ(OutClipBox(cap.stream, 1, 2, 3, 4), -1);
  // Value type 4 is accepted in the table, unlike type 5, so this failure can be told apart from a
  // refused colour type.
  EXPECT_EQ(OutSolidColor(cap.stream, 2, 4, 0), -1);
  // A primitive called directly has to report the refusal too, since the commands depend on these
  // results for their own.
  EXPECT_EQ(OutVarInt(cap.stream, 5), -1);
  EXPECT_EQ(OutBytes(cap.stream, "a", 1), -1);
  cap.reopen();
  // Checked after reopening: none of the refused bytes may turn up later in the stream.
  EXPECT_TRUE(cap.take().empty());
}

}  // namespace
