// ZEKOR command encoder: one function per command, laying the opcode and the
// big-endian operands into the job-data stream. Every function returns 0 when
// every byte was accepted and -1 otherwise; it never decides whether a command
// is needed (the command writer does).
#pragma once

#include <bit>
#include <cstdint>

#include "platform/base/wintypes.h"
#include "spool-gen/jobdata.h"

// Colour value types of the colour operands.
inline constexpr int ZK_VALUE_GREY = 3;  // one grey byte
inline constexpr int ZK_VALUE_RGB = 4;   // red, green, blue from 0xRRGGBB

// Image description behind "Cq".
struct KvtImageDesc {
  float x, y;
  float matrix[6];
  std::uint16_t width, height;    // source pixels
  std::uint8_t maskKind;          // 1 none, 2 a 1-bit mask follows the image
  std::uint32_t maskLength;
  std::uint8_t dataKind;          // 2 image data follows
  std::uint8_t colorType;         // 4 24-bit, 11 index colour, 15 table sent by "AV"
  std::uint8_t tableKind;         // 8
  std::uint16_t entryCount;
  std::uint16_t tableBytes;
  const std::uint8_t* table;
  std::uint8_t bitsPerComponent;
  std::uint8_t compression;       // 1 none, 4 JPEG, 6/7 outside compressor, 8 VEKA
  std::uint32_t dataLength;
};

// Form overlay description behind "Eg".
struct KvtFormOverlayDesc {
  const char* name;               // ANSI bytes
  std::uint16_t nameLength;
  float matrix[6];
  std::uint8_t sizeKind;          // 2 adds the paper code
  std::uint8_t paperCode;         // 'Q' adds width and height
  std::int32_t widthTenths, heightTenths;
};

// Primitive forms.
int OutBytes(JobData* stream, const void* data, std::uint32_t length);
int OutByte(JobData* stream, std::uint32_t value);
int OutWord(JobData* stream, std::int32_t value);
int OutInt24(JobData* stream, std::int32_t value);
int OutLong(JobData* stream, std::uint32_t value);
int OutFloat(JobData* stream, float value);
int OutVarInt(JobData* stream, std::int32_t value);
// Writes a value by its type code; length is the byte count for type 8.
int OutTypedValue(JobData* stream, int type, const void* value, std::uint32_t length);

// Whether the float has a fractional part of at least 1/10,000: whether
// (x - trunc(x)) x 10,000, worked in double, truncates to a nonzero value.
// Inline and without branches (the text commands test every advance, in a
// loop that vectorises): the magnitude's bits are capped at 2^23, from where
// on (infinities and NaN included) a float has no fraction; the fraction is
// then exact, and 0x1.a36e3p-14 is the least float not below 1/10,000.
inline bool HasFraction(float x)
{
  const std::uint32_t magnitude = std::bit_cast<std::uint32_t>(x) & 0x7FFFFFFFu;
  const float small = std::bit_cast<float>(magnitude < 0x4B000000u ? magnitude : 0x4B000000u);
  const float fraction = small - static_cast<float>(static_cast<std::int32_t>(small));
  return std::bit_cast<std::uint32_t>(fraction) >= std::bit_cast<std::uint32_t>(0x1.a36e3p-14f);
}

// Graphics state and clipping.
int OutPaperDirection(JobData* stream, int directionCode);
int OutCoordF(JobData* stream, const float matrix[6]);
int OutInitClip(JobData* stream);
int OutClipBox(JobData* stream, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
int OutClipBoxF(JobData* stream, float left, float top, float right, float bottom);
int OutClip(JobData* stream);
int OutNewPath(JobData* stream);
int OutClosePath(JobData* stream);
int OutLineWidth(JobData* stream, std::int32_t width);
int OutLineWidthF(JobData* stream, float width);
int OutLineCap(JobData* stream, int cap);
int OutLineJoin(JobData* stream, int join);
int OutLineMiter(JobData* stream, int limit);
int OutLineMiterF(JobData* stream, float limit);
// Style 6 (user dash) carries the offset and count dashes.
int OutLineStyle(JobData* stream, int style, std::int32_t offset, std::uint32_t count, const std::int16_t* dashes);
int OutLineStyleF(JobData* stream, int style, float offset, std::uint32_t count, const float* dashes);
// Style 6 with dashes that are whole numbers within 16 bits, given as floats.
int OutLineStyleWhole(JobData* stream, int style, std::int32_t offset, std::uint32_t count, const float* dashes);
int OutStroke(JobData* stream, int stroke);
int OutFillMode(JobData* stream, int mode);
int OutDrawMode(JobData* stream, int mode);
int OutRopMode(JobData* stream, int kind, std::uint32_t rop);

// Colours and patterns. color is 0xRRGGBB (value type 4) or the grey in the
// low byte (value type 3).
int OutSolidColor(JobData* stream, int colorSpace, int valueType, std::uint32_t color);
int OutHatchPattern(JobData* stream, std::int32_t x, std::int32_t y, int hatchKind, int valueType,
                    std::uint32_t color, int hatchStyle);
int OutHatchPatternF(JobData* stream, float x, float y, int hatchKind, int valueType, std::uint32_t color,
                     int hatchStyle);
// mask holds ((width + 7) / 8) x height bytes.
int OutMaskPattern(JobData* stream, std::int32_t x, std::int32_t y, int colorSpace, int valueType,
                   std::uint32_t color, std::uint16_t width, std::uint16_t height, const std::uint8_t* mask);
int OutMaskPatternF(JobData* stream, float x, float y, int colorSpace, int valueType, std::uint32_t color,
                    std::uint16_t width, std::uint16_t height, const std::uint8_t* mask);
int OutRasterPattern(JobData* stream, std::int32_t x, std::int32_t y, int colorSpace, int valueType,
                     int bitsPerComponent, std::uint16_t width, std::uint16_t height, int kind,
                     std::uint32_t length, const std::uint8_t* data);
int OutBackColor(JobData* stream, int colorSpace, int mode, int valueType, std::uint32_t color);
int OutColorTable(JobData* stream, int colorType, int tableKind, std::uint16_t entryCount,
                  std::uint16_t byteCount, const std::uint8_t* bytes);

// Paths and shapes; points are device units (integer forms) or floats in
// x, y pairs (float forms).
int OutMoveTo(JobData* stream, std::int32_t x, std::int32_t y);
int OutMoveToF(JobData* stream, float x, float y);
int OutDrawPath(JobData* stream);
int OutLineTo(JobData* stream, std::uint32_t count, const POINTL* points);
int OutLineToF(JobData* stream, std::uint32_t count, const float* xy);
// Relative line: each point as the difference to the one before, the first
// to current.
int OutLineToV(JobData* stream, std::uint32_t count, const POINTL* points, POINTL current);
int OutCurveTo(JobData* stream, std::uint32_t segments, const POINTL* points);
int OutCurveToF(JobData* stream, std::uint32_t segments, const float* xy);
// The same commands from 28.4 fixed-point points, each converted as it is
// written, so that a path call needs no copy of its points: in device units
// (the value shifted right by 4) or as floats (the value / 16).
int OutLineToFix(JobData* stream, std::uint32_t count, const POINTL* fix);
int OutLineToFixF(JobData* stream, std::uint32_t count, const POINTL* fix);
int OutLineToVFix(JobData* stream, std::uint32_t count, const POINTL* fix, POINTL current);
int OutCurveToFix(JobData* stream, std::uint32_t segments, const POINTL* fix);
int OutCurveToFixF(JobData* stream, std::uint32_t segments, const POINTL* fix);
int OutDrawEllipseF(JobData* stream, const float values[6]);
int OutDrawBox(JobData* stream, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
int OutDrawBoxF(JobData* stream, float left, float top, float right, float bottom);

// Images.
int OutDrawImageF(JobData* stream, const KvtImageDesc* image);
int OutDrawImageTail(JobData* stream, const KvtImageDesc* image);
int OutDrawImageMaskF(JobData* stream, float x, float y, std::uint16_t width, std::uint16_t height, int maskKind,
                      const float matrix[6], std::uint32_t dataLength);
int OutCureDrawMode(JobData* stream, int firstFlag, int secondFlag);

// Forms.
int OutFormDeclaration(JobData* stream, const char* name, std::uint16_t length);
int OutFormRegisterBegin(JobData* stream, const char* name, std::uint16_t length);
int OutFormRegisterEnd(JobData* stream);
int OutFormOverlayF(JobData* stream, const KvtFormOverlayDesc* form);

// Text and glyphs.
int OutFont(JobData* stream, int fontNumber);
int OutFontScaleF(JobData* stream, const float values[6]);
// formB selects "DF"; list1/list2 are read when flag bits 0/1 are set.
int OutDrawData(JobData* stream, bool formB, std::int32_t x, std::int32_t y, int flags, std::uint16_t count,
                const std::int16_t* list1, const std::int16_t* list2, std::uint16_t trailing);
// The 16-bit form from float lists: each value truncated toward zero and cut
// to 16 bits (0 for values outside 32 bits and NaN).
int OutDrawDataTrunc(JobData* stream, bool formB, std::int32_t x, std::int32_t y, int flags, std::uint16_t count,
                     const float* list1, const float* list2, std::uint16_t trailing);
int OutDrawDataF(JobData* stream, bool formB, float x, float y, int flags, std::uint16_t count,
                 const float* list1, const float* list2, std::uint16_t trailing);
int OutDownLoadFont(JobData* stream, std::uint32_t offset);
int OutDownLoadFontB(JobData* stream, std::uint16_t offset64);
int OutShowFont(JobData* stream, std::int32_t x, std::int32_t y, std::uint32_t offset);
int OutShowFontF(JobData* stream, float x, float y, std::uint32_t offset);
int OutShowFontB(JobData* stream, std::int32_t x, std::int32_t y, std::uint16_t offset64);
int OutShowFontBF(JobData* stream, float x, float y, std::uint16_t offset64);
// form 1: per-glyph advances (count - 1 of them); form 0: advances[0] for all.
int OutDrawString(JobData* stream, std::int32_t x, std::int32_t y, std::uint32_t count, const std::uint16_t* codes,
                  int form, const float* advances);

// Job and page.
int OutStartJob(JobData* stream, int p, int q, int r);
int OutEndJob(JobData* stream);
int OutPageInitF(JobData* stream, int arg0, int arg1, int paperCode, std::int32_t widthTenths,
                 std::int32_t heightTenths);
int OutPageEnd(JobData* stream);
int OutShowPage(JobData* stream);
int OutUnchargedShowPage(JobData* stream, int value);
int OutSkipNewSection(JobData* stream);
// length 0 takes the zero-terminated text; at most 255 bytes go out.
int OutComment(JobData* stream, const char* text, std::uint32_t length);
int OutInformOrient(JobData* stream, int orientation);
int OutSetDuplex(JobData* stream, int kind, int binding);
int OutPatternRes(JobData* stream, int kind, int resolution);
