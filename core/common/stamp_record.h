// Stamp (watermark) records and the header/footer font: the 308-byte record
// a stamp is stored as, the six built-in stamps and the default row made from
// constant rows and resource strings, and the log fonts those rows describe.
// Texts and font numbers come from the resource file; "Undefined" stands in
// for a missing text.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

// ---- The stamp record (little-endian, UTF-16 text terminated in its field) ------------
inline constexpr DWORD STAMP_RECORD_BYTES = 308;
inline constexpr DWORD STAMP_OFF_NAME = 0;        // 0x0129
inline constexpr DWORD STAMP_NAME_CHARS = 33;     // 32 and the terminator
inline constexpr DWORD STAMP_OFF_TEXT = 66;       // 0x012B
inline constexpr DWORD STAMP_TEXT_CHARS = 65;
inline constexpr DWORD STAMP_OFF_COLOR = 196;     // 0x012D, a COLORREF
inline constexpr DWORD STAMP_OFF_012C = 200;      // its low 16 bits are used
inline constexpr DWORD STAMP_OFF_0507 = 204;      // 32-bit flag
inline constexpr DWORD STAMP_OFF_012E = 208;      // 16-bit
inline constexpr DWORD STAMP_OFF_012F = 210;      // 16-bit
inline constexpr DWORD STAMP_OFF_0508 = 212;      // 32-bit flag
inline constexpr DWORD STAMP_OFF_FONT = 216;      // LOGFONTW of the text (0x0130)
static_assert(STAMP_OFF_NAME + STAMP_NAME_CHARS * 2 == STAMP_OFF_TEXT);
static_assert(STAMP_OFF_TEXT + STAMP_TEXT_CHARS * 2 == STAMP_OFF_COLOR);
static_assert(STAMP_OFF_FONT + sizeof(LOGFONTW) == STAMP_RECORD_BYTES);

// ---- Rows the built-in stamps are made from ---------------------------------------------
// A log font by resource strings: height, escapement, orientation and
// character set are decimal numbers in the strings named, the face name a
// string of its own; the rest is given.
struct StampFontDesc {
  WORD heightId;
  SHORT width;
  WORD escapementId;
  WORD orientationId;
  SHORT weight;
  BYTE italic;
  BYTE underline;
  BYTE strikeOut;
  BYTE reserved1;
  WORD charSetId;
  BYTE outPrecision;
  BYTE clipPrecision;
  BYTE quality;
  BYTE pitchAndFamily;
  WORD faceNameId;
  WORD reserved2;
};
static_assert(sizeof(StampFontDesc) == 24);

struct StampRow {
  WORD nameId;
  WORD textId;
  DWORD color;
  DWORD value012C;   // record field at 200
  DWORD value0507;   // at 204
  WORD value012E;    // at 208
  BYTE value012F[2];  // at 210, as two bytes
  DWORD value0508;   // at 212
  StampFontDesc font;
};
static_assert(sizeof(StampRow) == 48);
static_assert(offsetof(StampRow, font) == 24);

inline constexpr int STAMP_BUILTIN_COUNT = 6;
extern const StampRow QzStampValue[STAMP_BUILTIN_COUNT];
// The row of a stamp that is not found.
extern const StampRow DefaultStampValue;
extern const StampFontDesc DefaultHeaderLogFont;

// Builds the 308-byte record of a row (name and text from the resource file,
// cut to their fields). 1, or 0 for a null record.
BOOL SetValueStampInfo(BYTE* record, const StampRow& row);
// The log font of a description. 1, or 0 for a null font.
BOOL local_SetValueLogFontInfo(LOGFONTW* font, const StampFontDesc& desc);
// The default header and footer font.
BOOL SetDefaultHeaderLogFont(LOGFONTW* font);
