// zekor-dump reads back every command the encoder writes, and whole jobs.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "render-user/testing/capture.h"
#include "render-user/zekor_enc.h"
#include "tools/zekor-dump/zekor_decode.h"

namespace {

// The 0.5 and -2 are exact in binary floating point, so they print back as the same short text.
const float kM[6] = {1, 0, 0, 1, 0.5f, -2};
const std::uint8_t kTable[6] = {1, 2, 3, 4, 5, 6};

// A bitmap glyph of 8 x 2 pixels as the text layer sends it, 20 bytes.
int bitmap_glyph(JobData* s)
{
  // The low part of the word is the glyph's size, the 20 shown in the listing as bitmap:20. The
  // 0x400000 bit is set here and not in the outline glyph.
  const std::uint32_t word = 0x400000 | 20, h = 2, w = 8, bpr = 1, one = 1;
  const float ox = 0, oy = -2;
  // Each write returns 0 on success, so a single failure leaves the combined result nonzero and
  // the test's check for 0 catches it.
  int r = 0;
  r |= OutTypedValue(s, 14, &word, 0);
  r |= OutTypedValue(s, 3, &ox, 0);
  r |= OutTypedValue(s, 3, &oy, 0);
  r |= OutTypedValue(s, 4, &h, 0);
  r |= OutTypedValue(s, 5, &w, 0);
  r |= OutTypedValue(s, 6, &bpr, 0);
  r |= OutTypedValue(s, 7, &one, 0);
  // Two rows of one byte each: eight pixels at one bit a pixel fill a byte, as bpr says.
  r |= OutTypedValue(s, 8, "\xFF\x81", 2);
  return r;
}

// An outline glyph in the 16-bit form: two points, codes move, line, end.
int outline_glyph(JobData* s)
{
  // No 0x400000 bit here, only the size, so the decoder lists this one as outline:20. The two
  // points need the four coordinates below.
  const std::uint32_t word = 20, points = 2, codes = 3;
  const std::int32_t xy[4] = {0, 0, 64, -64};
  int r = OutTypedValue(s, 14, &word, 0) | OutTypedValue(s, 9, &points, 0) | OutTypedValue(s, 10, &codes, 0);
  for (std::int32_t v : xy) r |= OutTypedValue(s, 13, &v, 0);
  // The three codes are packed two to a byte: 0x12 holds 1 and 2, and 0x60 holds 6 with the last
  // half left at 0.
  const std::uint32_t c0 = 0x12, c1 = 0x60;
  r |= OutTypedValue(s, 12, &c0, 0) | OutTypedValue(s, 12, &c1, 0);
  r |= OutTypedValue(s, 8, "\x22\x22", 2);
  return r;
}

struct RoundTrip {
  // Writes one whole command, with any data that has to follow it, and returns 0 on success.
  std::function<int(JobData*)> write;
  // The expected listing without its newline. Its first two characters must be the opcode, because
  // the test counts opcodes from them.
  const char* line;
};

KvtImageDesc image()
{
  // Everything not set below stays zero, and the entries that use this change only the fields they
  // are about. Two pixels of three bytes make the data length of 6.
  KvtImageDesc d{};
  d.x = 10;
  d.y = 20;
  d.matrix[0] = 0.5f;
  d.matrix[3] = 0.5f;
  d.width = 2;
  d.height = 1;
  d.maskKind = 1;
  d.dataKind = 2;
  d.colorType = 4;
  d.bitsPerComponent = 8;
  d.compression = 1;
  d.dataLength = 6;
  return d;
}

// The order matters only in that the test also decodes all the commands as one run in this order.
// Where a command has two forms, the lower-case letter marks the one with floats, such as AB and
// Ab. Colours are listed from the high byte down: 0x102030 gives [16,32,48]. An opcode may appear
// more than once, to cover different fields.
const RoundTrip kAll[] = {
    {[](JobData* s) { return OutPaperDirection(s, 1); }, "AA a=1 b=0 c=0 d=-1 e=0 f=0"},
    {[](JobData* s) { return OutCoordF(s, kM); }, "Aa a=1 b=0 c=0 d=1 e=0.5 f=-2"},
    {[](JobData* s) { return OutInitClip(s); }, "AR"},
    {[](JobData* s) { return OutClipBox(s, -1, 2, 30000, -30000); }, "AB left=-1 top=2 right=30000 bottom=-30000"},
    {[](JobData* s) { return OutClipBoxF(s, 0.5f, 1, 40000, -1); }, "Ab left=0.5 top=1 right=40000 bottom=-1"},
    {[](JobData* s) { return OutClip(s); }, "AC"},
    {[](JobData* s) { return OutNewPath(s); }, "BA"},
    {[](JobData* s) { return OutClosePath(s); }, "BC"},
    {[](JobData* s) { return OutLineWidth(s, 3); }, "AD width=3"},
    {[](JobData* s) { return OutLineWidthF(s, 1.5f); }, "Ad width=1.5"},
    {[](JobData* s) { return OutLineCap(s, 2); }, "AE cap=2"},
    {[](JobData* s) { return OutLineJoin(s, 1); }, "AF join=1"},
    {[](JobData* s) { return OutLineMiter(s, 10); }, "AG limit=10"},
    {[](JobData* s) { return OutLineMiterF(s, 200.5f); }, "Ag limit=200.5"},
    {[](JobData* s) { const std::int16_t d[2] = {5, -5}; return OutLineStyle(s, 6, 2, 2, d); },
     "AH style=6 offset=2 count=2 dashes=[5,-5]"},
    {[](JobData* s) { return OutLineStyle(s, 3, 0, 0, nullptr); }, "AH style=3"},
    {[](JobData* s) { const float d[1] = {0.25f}; return OutLineStyleF(s, 6, 1.5f, 1, d); },
     "Ah style=6 offset=1.5 count=1 dashes=[0.25]"},
    {[](JobData* s) { return OutStroke(s, 1); }, "AI stroke=1"},
    {[](JobData* s) { return OutFillMode(s, 1); }, "AJ mode=1"},
    {[](JobData* s) { return OutDrawMode(s, 2); }, "AK mode=2"},
    {[](JobData* s) { return OutRopMode(s, 1, 0xCC); }, "AL kind=1 rop=0x000000CC"},
    {[](JobData* s) { return OutSolidColor(s, 2, 4, 0x102030); }, "AM space=2 type=4 colour=[16,32,48]"},
    {[](JobData* s) { return OutSolidColor(s, 2, 3, 0x7F); }, "AM space=2 type=3 colour=[127]"},
    {[](JobData* s) { return OutHatchPattern(s, -3, 4, 1, 3, 0, 5); }, "AN x=-3 y=4 hatch=1 type=3 colour=[0] style=5"},
    {[](JobData* s) { return OutHatchPatternF(s, 0.5f, 1, 1, 4, 0xFF00FF, 2); },
     "An x=0.5 y=1 hatch=1 type=4 colour=[1,0,1] style=2"},
    {[](JobData* s) { return OutMaskPattern(s, 1, 2, 2, 4, 0xFF0000, 9, 2, (const std::uint8_t*)"\x01\x02\x03\x04"); },
     "AO x=1 y=2 space=2 type=4 colour=[255,0,0] depth=1 width=9 height=2 mask=4:01020304"},
    {[](JobData* s) { return OutMaskPatternF(s, 1.5f, 2, 2, 3, 0xFF, 8, 1, (const std::uint8_t*)"\xAA"); },
     "Ao x=1.5 y=2 space=2 type=3 colour=[1] depth=1 width=8 height=1 mask=1:AA"},
    {[](JobData* s) { return OutRasterPattern(s, -1, 0, 2, 4, 8, 1, 1, 1, 3, kTable); },
     "AP x=-1 y=0 space=2 type=4 bits=8 width=1 height=1 kind=1 length=3 pattern=3:010203"},
    {[](JobData* s) { return OutBackColor(s, 2, 1, 4, 0xABCDEF); }, "AQ space=2 mode=1 type=4 colour=[171,205,239]"},
    {[](JobData* s) { return OutColorTable(s, 11, 8, 2, 6, kTable); },
     "AV type=11 kind=8 entries=2 bytes=6 table=6:010203040506"},
    {[](JobData* s) { return OutMoveTo(s, -5, 7); }, "BB x=-5 y=7"},
    {[](JobData* s) { return OutMoveToF(s, 0.5f, -0.5f); }, "Bb x=0.5 y=-0.5"},
    {[](JobData* s) { return OutDrawPath(s); }, "BD"},
    {[](JobData* s) { const POINTL p[2] = {{1, 2}, {-3, -4}}; return OutLineTo(s, 2, p); },
     "BP count=2 points=[(1,2),(-3,-4)]"},
    {[](JobData* s) { const float p[2] = {0.5f, 40000}; return OutLineToF(s, 1, p); }, "Bp count=1 points=[(0.5,40000)]"},
    {[](JobData* s) {
       // Each delta is taken from the point before, starting at (0,0). The second is 8292 - 100 =
       // 8192, and the third is -2147483640 across and 134217528 + 200 = 134217728 down the y
       // values. Between them they cover small steps and one close to the 32-bit limit.
       const POINTL p[3] = {{100, -200}, {8292, -200}, {8292 - 2147483640, 134217528}};
       return OutLineToV(s, 3, p, POINTL{0, 0});
     },
     "B0 count=3 deltas=[(100,-200),(8192,0),(-2147483640,134217728)]"},
    {[](JobData* s) { const POINTL p[3] = {{1, 1}, {2, 2}, {-3, -3}}; return OutCurveTo(s, 1, p); },
     "BU segments=1 points=[(1,1),(2,2),(-3,-3)]"},
    {[](JobData* s) { const float p[6] = {1, 2, 3, 4, 5.5f, 6}; return OutCurveToF(s, 1, p); },
     "Bu segments=1 points=[(1,2),(3,4),(5.5,6)]"},
    {[](JobData* s) { return OutDrawEllipseF(s, kM); }, "Cc a=1 b=0 c=0 d=1 e=0.5 f=-2"},
    {[](JobData* s) { return OutDrawBox(s, 1, -2, 3, 4); }, "CG left=1 top=-2 right=3 bottom=4"},
    {[](JobData* s) { return OutDrawBoxF(s, 1, 2, 3, 40000); }, "Cg left=1 top=2 right=3 bottom=40000"},
    {[](JobData* s) {
       // The decoder reads as many data bytes as the length field names. Sending more or fewer
       // than dataLength would make it read the next command from the wrong place.
       auto d = image();
       return OutDrawImageF(s, &d) | OutBytes(s, "\x01\x02\x03\x04\x05\x06", 6);
     },
     "Cq x=10 y=20 a=0.5 b=0 c=0 d=0.5 e=0 f=0 width=2 height=1 mask=1 data=2 colour=4 one=1 bits=8 method=1 "
     "length=6 imagedata=6:010203040506"},
    {[](JobData* s) {
       // Methods 8 and 4 also call OutDrawImageTail, unlike the entries with method 1. The tail
       // adds no field of its own to the listing.
       auto d = image();
       d.compression = 8;
       d.colorType = 15;
       d.dataLength = 2;
       return OutDrawImageF(s, &d) | OutDrawImageTail(s, &d) | OutBytes(s, "\xAB\xCD", 2);
     },
     "Cq x=10 y=20 a=0.5 b=0 c=0 d=0.5 e=0 f=0 width=2 height=1 mask=1 data=2 colour=15 one=1 bits=8 method=8 "
     "length=2 imagedata=2:ABCD"},
    {[](JobData* s) {
       // Mask kind 2 brings in the zero and masklength fields, and its data follows the image
       // data. The table has two entries of three bytes, so tableBytes is 6, and the two image
       // bytes are one index per pixel.
       auto d = image();
       d.maskKind = 2;
       d.maskLength = 1;
       d.colorType = 11;
       d.tableKind = 8;
       d.entryCount = 2;
       d.tableBytes = 6;
       d.table = kTable;
       d.dataLength = 2;
       return OutDrawImageF(s, &d) | OutBytes(s, "\x00\x01", 2) | OutBytes(s, "\xC0", 1);
     },
     "Cq x=10 y=20 a=0.5 b=0 c=0 d=0.5 e=0 f=0 width=2 height=1 mask=2 zero=0 masklength=1 data=2 colour=11 "
     "tablekind=8 entries=2 tablebytes=6 table=6:010203040506 one=1 bits=8 method=1 length=2 imagedata=2:0001 "
     "maskdata=1:C0"},
    {[](JobData* s) {
       // With no data the listing shows imagedata=0 and leaves out the colon and the hex digits.
       auto d = image();
       d.dataKind = 1;
       d.compression = 4;
       d.dataLength = 0;
       return OutDrawImageF(s, &d) | OutDrawImageTail(s, &d);
     },
     "Cq x=10 y=20 a=0.5 b=0 c=0 d=0.5 e=0 f=0 width=2 height=1 mask=1 data=1 colour=4 one=1 bits=8 method=4 "
     "length=0 imagedata=0"},
    {[](JobData* s) { return OutDrawImageMaskF(s, 1, 2, 8, 1, 1, kM, 1) | OutBytes(s, "\x5A", 1); },
     "Cp x=1 y=2 width=8 height=1 mask=1 a=1 b=0 c=0 d=1 e=0.5 f=-2 length=1 maskdata=1:5A"},
    {[](JobData* s) { return OutCureDrawMode(s, 1, 1); }, "FF mode=5"},
    {[](JobData* s) { return OutFormDeclaration(s, "LOGO", 4); }, "EH kind=1 length=4 name=\"LOGO\""},
    {[](JobData* s) { return OutFormRegisterBegin(s, "F\"1", 3); }, "EE length=3 name=\"F\\\"1\""},
    {[](JobData* s) { return OutFormRegisterEnd(s); }, "EF"},
    {[](JobData* s) {
       // Sizes are given in tenths and listed in whole units: 1005 becomes 100.5 and 20 becomes 2.
       // The paper code is listed as a number, so Q appears as 81.
       KvtFormOverlayDesc f{};
       f.name = "F";
       f.nameLength = 1;
       f.matrix[0] = f.matrix[3] = 1;
       f.sizeKind = 2;
       f.paperCode = 'Q';
       f.widthTenths = 1005;
       f.heightTenths = 20;
       return OutFormOverlayF(s, &f);
     },
     "Eg length=1 name=\"F\" a=1 b=0 c=0 d=1 e=0 f=0 size=2 paper=81 width=100.5 height=2"},
    {[](JobData* s) { return OutFont(s, 5); }, "DA font=5"},
    {[](JobData* s) { return OutFontScaleF(s, kM); }, "Db a=1 b=0 c=0 d=1 e=0.5 f=-2"},
    {[](JobData* s) {
       // The glyph count is the last argument, and that many glyphs must follow the command. A
       // null second list goes with flags 1.
       const std::int16_t a[1] = {0};
       return OutDrawData(s, false, 10, -10, 1, 1, a, nullptr, 1) | bitmap_glyph(s);
     },
     "DE x=10 y=-10 flags=1 first=0 glyphs=1 glyphdata=[bitmap:20]"},
    {[](JobData* s) {
       // The start at 0.5 can't be an integer, so this needs the float form; the glyph data after
       // it is laid out the same way in both.
       const float a[1] = {0};
       return OutDrawDataF(s, false, 0.5f, 1, 1, 1, a, nullptr, 1) | outline_glyph(s);
     },
     "De x=0.5 y=1 flags=1 first=0 glyphs=1 glyphdata=[outline:20]"},
    {[](JobData* s) {
       // One glyph of each kind in a row: the decoder finds where the second begins from the size
       // in the first one's word.
       const std::int16_t a[2] = {3, -4};
       return OutDrawData(s, true, 1, 2, 1, 2, a, nullptr, 2) | bitmap_glyph(s) | outline_glyph(s);
     },
     "DF x=1 y=2 kind=2 flags=1 count=2 first=[3,-4] glyphs=2 glyphdata=[bitmap:20,outline:20]"},
    {[](JobData* s) {
       // The listed count covers both lists. Flags 3 means that both are present, so one value in
       // each gives count=2, while the entry above reaches 2 with a single list.
       const float a[1] = {2}, b[1] = {-1};
       return OutDrawDataF(s, true, 0.5f, 1, 3, 1, a, b, 1) | bitmap_glyph(s);
     },
     "Df x=0.5 y=1 kind=2 flags=3 count=2 first=[2] second=[-1] glyphs=1 glyphdata=[bitmap:20]"},
    {[](JobData* s) { return OutDownLoadFont(s, 0x1000) | outline_glyph(s); },
     "DH offset=4096 glyphdata=[outline:20]"},
    {[](JobData* s) { return OutDownLoadFontB(s, 0xFFFF) | bitmap_glyph(s); }, "DL offset64=65535 glyphdata=[bitmap:20]"},
    {[](JobData* s) { return OutShowFont(s, -1, 2, 0x40); }, "DI x=-1 y=2 offset=64"},
    {[](JobData* s) { return OutShowFontF(s, 1, 0.5f, 64); }, "Di x=1 y=0.5 offset=64"},
    {[](JobData* s) { return OutShowFontB(s, 3, 4, 0xFFFF); }, "DM x=3 y=4 offset64=65535"},
    {[](JobData* s) { return OutShowFontBF(s, -1, 0.5f, 2); }, "Dm x=-1 y=0.5 offset64=2"},
    {[](JobData* s) {
       // Three codes have two advances, one for each gap between them. The byte count is that of
       // the codes, 3 * 2 = 6. All the advances are whole, so the integer form DD is written.
       const std::uint16_t c[3] = {0x41, 0x42, 0x43};
       const float a[2] = {10, 12};
       return OutDrawString(s, 100, -5, 3, c, 1, a);
     },
     "DD x=100 y=-5 form=2 count=2 advances=[10,12] bytes=6 codes=[65,66,67]"},
    {[](JobData* s) {
       // A single fractional advance is enough to turn the command into the float form Dd, even
       // though the start point is whole. The code 0x8140 is listed as 33088, so codes are read as
       // unsigned.
       const std::uint16_t c[2] = {0x41, 0x8140};
       const float a[1] = {10.5f};
       return OutDrawString(s, 100, -5, 2, c, 1, a);
     },
     "Dd x=100 y=-5 form=2 count=1 advances=[10.5] bytes=4 codes=[65,33088]"},
    {[](JobData* s) {
       // Form 0 has one advance shared by all the codes, so the array needs just one element, and
       // the listing shows advance and no count.
       const std::uint16_t c[2] = {0x41, 0x42};
       const float a[1] = {8};
       return OutDrawString(s, 1, 2, 2, c, 0, a);
     },
     "DC x=1 y=2 form=1 advance=8 bytes=4 codes=[65,66]"},
    {[](JobData* s) {
       // The shared advance decides the form in the same way: 8 gives DC and 8.25 gives Dc.
       const std::uint16_t c[1] = {0x41};
       const float a[1] = {8.25f};
       return OutDrawString(s, 1, 2, 1, c, 0, a);
     },
     "Dc x=1 y=2 form=1 advance=8.25 bytes=2 codes=[65]"},
    {[](JobData* s) { return OutStartJob(s, 2, 1, 0); }, "EA params=0x90"},
    {[](JobData* s) { return OutPageInitF(s, 1, 2, 'Q', 2100, 2970); }, "Ec colour=1 bin=2 paper=81 width=210 height=297"},
    {[](JobData* s) { return OutPageInitF(s, 3, 0, 'A', 0, 0); }, "Ec colour=3 bin=0 paper=65"},
    {[](JobData* s) { return OutPageEnd(s); }, "ED"},
    {[](JobData* s) { return OutShowPage(s); }, "FB"},
    {[](JobData* s) { return OutUnchargedShowPage(s, 1); }, "FE value=1"},
    {[](JobData* s) { return OutSkipNewSection(s); }, "FC"},
    {[](JobData* s) { return OutComment(s, "\"[12ms]StartPage\"", 0); }, "EP length=17 text=\"\\\"[12ms]StartPage\\\"\""},
    {[](JobData* s) { return OutInformOrient(s, 2); }, "FI orientation=2"},
    {[](JobData* s) { return OutSetDuplex(s, 1, 2); }, "FH kind=1 binding=2"},
    {[](JobData* s) { return OutPatternRes(s, 1, 600); }, "FA kind=1 resolution=600"},
    {[](JobData* s) { return OutEndJob(s); }, "EB"},
};

std::vector<std::string> split(const std::string& listing)
{
  std::vector<std::string> out;
  std::istringstream in(listing);
  // getline drops the newline and gives no empty piece after the last one, so the result compares
  // directly with a list of lines.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(ZekorRoundTrip, DecoderReadsEveryEncodedCommand)
{
  // One stream serves all the entries. Taking the bytes after each write has to leave it empty, or
  // the next entry's listing would have more than one line.
  CaptureStream cap;
  std::vector<std::uint8_t> all;
  std::vector<std::string> expected;
  std::set<std::string> opcodes;
  for (const RoundTrip& c : kAll) {
    // Puts the expected line into any failure message, which names the entry that failed.
    SCOPED_TRACE(c.line);
    ASSERT_EQ(c.write(cap.stream), 0);
    const auto bytes = cap.take();
    std::string listing;
    ZekorDumpError error;
    ASSERT_EQ(zekorDump_commands(bytes, ZekorWriter::newer, {}, &listing, &error), 0) << error.message;
    // Comparing the whole listing also shows that the decoder found exactly one command in these
    // bytes, with nothing left over.
    EXPECT_EQ(listing, std::string(c.line) + "\n");
    all.insert(all.end(), bytes.begin(), bytes.end());
    expected.push_back(c.line);
    // Case counts, so AD and Ad are two opcodes. The set folds the repeats of AH, AM, Cq and Ec,
    // and so 79 entries give the 73 expected below. A new command needs an entry above and a
    // higher number there.
    opcodes.insert(std::string(c.line, 2));
  }
  // Every command of the encoder appears at least once.
  EXPECT_EQ(opcodes.size(), 73u);
  std::string listing;
  ZekorDumpError error;
  // The second pass decodes all the commands joined together. It fails if one command is read a
  // byte too long or too short, since every later one would then start in the wrong place.
  ASSERT_EQ(zekorDump_commands(all, ZekorWriter::newer, {}, &listing, &error), 0) << error.message;
  EXPECT_EQ(split(listing), expected);
}

TEST(ZekorRoundTrip, WholeJobWithHeaderAndTrailer)
{
  CaptureStream cap;
  // This line ends in a carriage return and a newline, and has quotes. The newline only ends the
  // item, while the carriage return and the quotes stay in the listing in escaped form.
  std::string job = "\x1B%-12345X@PJL COMMENT DATE=12/26/2026\n@PJL SET JOBATTR=\"@JOAU=ab\"\r\n";
  job += "%QZKVT-2.0.9%\n%WINNT-6.1,KVTDRV-1010.1%\n";
  std::vector<std::uint8_t> bytes(job.begin(), job.end());
  OutStartJob(cap.stream, 2, 1, 0);
  // Zero sizes leave width and height out of the listed line, and the paper code A is shown as 65.
  OutPageInitF(cap.stream, 1, 0, 'A', 0, 0);
  OutShowPage(cap.stream);
  OutEndJob(cap.stream);
  const auto cmds = cap.take();
  bytes.insert(bytes.end(), cmds.begin(), cmds.end());
  // The trailer follows the end-of-job command directly and begins with plain text, so the decoder
  // has to switch from commands to lines at EB.
  const std::string tail = "@PJL COMMENT QZJOBINFO PAGES=1\n\x1B%-12345X@PJL EOJ\n";
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  std::string listing;
  ZekorDumpError error;
  ASSERT_EQ(zekorDump_job(bytes, {}, &listing, &error), 0) << error.message;
  EXPECT_EQ(split(listing), (std::vector<std::string>{
                                "JCL <ESC>%-12345X@PJL COMMENT DATE=12/26/2026",
                                "JCL @PJL SET JOBATTR=\\\"@JOAU=ab\\\"\\r",
                                "HEADER %QZKVT-2.0.9%",
                                "HEADER %WINNT-6.1,KVTDRV-1010.1%",
                                "EA params=0x90",
                                "Ec colour=1 bin=0 paper=65",
                                "FB",
                                "EB",
                                "TRAILER @PJL COMMENT QZJOBINFO PAGES=1",
                                "TRAILER <ESC>%-12345X@PJL EOJ",
                            }));
  // With offsets each line names where its item starts.
  ZekorDumpOptions withOffsets;
  withOffsets.offsets = true;
  ASSERT_EQ(zekorDump_job(bytes, withOffsets, &listing, &error), 0);
  // The four header lines take 38 + 29 + 14 + 26 = 107 bytes, which is 0x6b, so the first command
  // starts there. Index 4 finds it only because the call replaces the earlier listing and doesn't
  // add to it.
  EXPECT_EQ(split(listing)[4], "0000006b EA params=0x90");
}

}  // namespace
