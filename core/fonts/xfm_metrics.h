// The font metric records (XFM data) of a model's device fonts, as the
// device description carries them: one bounds-checked reader for the
// renderers' device-font metrics and for every width look-up.
//
// Layout (offsets from the start of the XFM data; the offsets stored in the
// record count from its byte 6, the base):
//   10 u16 aspect y, 12 u16 aspect x, 14 i16 ascender, 16 i16 descender base,
//   18 i16 line-gap base, 20-22 italic, underline, strike-out flags,
//   23 u16 weight, 25 u8 character set, 30 u8 pitch and family,
//   31 u16 average width, 33 u16 largest width, 35/36 first and last code,
//   37/38 default and break character (relative to the first), 41 u16 header value;
//   stored offsets, 32 bits each: 45 names (face then family, 8-bit, each
//   zero-terminated), 59 thirteen 32-bit metric values (0: 81), 63 the
//   single-byte width table (u16 per code first..last, 0: none), 71 kerning
//   pairs (u16 count, then two codes and an i16 each, 0: none), 79 the
//   identifier (hexadecimal digits), 83 the width extension (0: none).
//   Width extension: 0 u32 value, 6/10/14 u32 offsets of the range-width
//   table {u16 count; count x {u16 first, u16 last, u16 width}}, the area
//   table {u32 value; u16 count; count x {u16 first, u16 last, u32 offset of
//   a u16 width per code}} and the character-width table {u16 count; count x
//   {u16 code, u16 width}, ascending}.
//
// Every read must lie whole inside the record: a read that does not gives 0
// and clears the read-ok flag. Stored offsets are read as 32 bits; one above
// 16 bits is refused the same way, as no record of a model reaches it.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr DWORD XFM_BASE = 6;
inline constexpr DWORD XFM_DEFAULT_METRICS = 81;  // metrics offset when the record gives 0
inline constexpr DWORD XFM_FIXED_SIZE = XFM_BASE + XFM_DEFAULT_METRICS;
inline constexpr int XFM_METRIC_COUNT = 13;

// Offsets of the fixed fields.
inline constexpr DWORD XFM_ASPECT_Y = 10, XFM_ASPECT_X = 12, XFM_ASCENDER = 14, XFM_DESCENDER = 16,
                       XFM_LINEGAP = 18, XFM_ITALIC = 20, XFM_UNDERLINE = 21, XFM_STRIKEOUT = 22, XFM_WEIGHT = 23,
                       XFM_CHARSET = 25, XFM_PITCH_FAMILY = 30, XFM_AVG_WIDTH = 31, XFM_MAX_WIDTH = 33,
                       XFM_FIRST_CHAR = 35, XFM_LAST_CHAR = 36, XFM_DEFAULT_CHAR = 37, XFM_BREAK_CHAR = 38,
                       XFM_HEADER_VALUE = 41, XFM_OFF_NAMES = 45, XFM_OFF_METRICS = 59, XFM_OFF_WIDTHS = 63,
                       XFM_OFF_KERNING = 71, XFM_OFF_IDENTIFIER = 79, XFM_OFF_EXTENSION = 83;

// The font information record of one XFM record (filled by setKvtFontInfo).
struct KvtFontInfo {
  const BYTE* base;  // the XFM data
  DWORD cursor;      // added to every read's offset
  DWORD size;        // the read limit
  DWORD readOk;      // 1; cleared by a read outside the record
  DWORD faceNameOffset;
  const char* faceName;    // inside the record, terminated
  const char* familyName;  // directly behind the face name's terminator
  DWORD idOffset;
  WORD id;
  WORD headerValue;  // the word at 41 less the metrics offset
  DWORD metricsOffset;
  BYTE pitchBit;
  WORD avgWidth;
  BYTE firstChar;
  BYTE lastChar;
  DWORD widthTableOffset;  // 0: none
  DWORD extOffset;         // 0: none
  DWORD extValue;
  DWORD rangeEntries;  // record offsets of the first entry, 0 with a count of 0
  WORD rangeCount;
  DWORD areaEntries;
  DWORD areaValue;
  WORD areaCount;
  DWORD charEntries;
  WORD charCount;
};

// Fills the record from size bytes of XFM data: -1 for a null argument, else
// 0 (info->readOk tells whether everything the record announces lies inside).
int setKvtFontInfo(const BYTE* base, KvtFontInfo* info, DWORD size);

// The advance width of a code (a double-byte code as lead << 8 | trail), or -1.
LONG xfm_getCharWidth(KvtFontInfo* info, DWORD code);
// The look-ups of the width extension: the character-width table (binary
// search), the range-width table, the area table; the width or -1.
LONG xfmSearchCharWidth(KvtFontInfo* info, DWORD code);
LONG xfmSearchDefaultWidth(KvtFontInfo* info, DWORD code);
LONG xfmSearchAreaWidth(KvtFontInfo* info, DWORD code);

// The 16-bit value of hexadecimal digits: 0xFFFF for null or a character
// that is no digit, 0 for an empty string.
WORD xfmStrToHex(const char* text);

// The value at cursor + offset; 0 with the read-ok flag cleared unless it
// lies whole inside the record.
BYTE xfmGetByte(KvtFontInfo* info, DWORD offset);
WORD xfmGetWord(KvtFontInfo* info, DWORD offset);
DWORD xfmGetDWORD(KvtFontInfo* info, DWORD offset);
// The address of count bytes at cursor + offset, or null (read-ok cleared).
const BYTE* xfmGetPtr(KvtFontInfo* info, DWORD offset, DWORD count = 1);
// A stored offset (32 bits at the fixed field): the record offset it names
// (base 6 added), or 0 for none; an offset above 16 bits or one that points
// outside the record clears the read-ok flag and gives 0.
DWORD xfmGetOffset(KvtFontInfo* info, DWORD field);
// A zero-terminated 8-bit string at a record offset that ends inside the
// record, or null (read-ok cleared); *length receives its bytes.
const char* xfmGetString(KvtFontInfo* info, DWORD offset, DWORD* length);
