// The fax send sheet (cover page): the fixed layout table, the texts of its
// rows from the cover-sheet settings and the destination, and the line list
// the text layer draws. Pure: strings come through a loader, nothing is read
// from the job here.
#pragma once

#include <cstddef>

#include "core/stores/fax_list.h"
#include "platform/base/wintypes.h"

// One row of the layout table (22 bytes as the table keeps it).
struct FaxLayoutRow {
  SHORT kind;  // FAXROW_END ends a section
  WORD labelId;
  SHORT fontKind;
  SHORT centred;   // 1: x is the centre
  SHORT baseline;  // 2: raised by the font's ascent
  WORD size;       // 0.1 point
  SHORT x;         // 0.1 mm
  SHORT y;
  WORD charsPerLine;
  WORD lines;
  SHORT lineStep;  // 0.1 mm
};
static_assert(sizeof(FaxLayoutRow) == 22);
inline constexpr SHORT FAXROW_END = 11;

enum class FaxSection : int { Title = 0, Recipient = 1, Sender = 2, Comment = 3 };
inline constexpr int FAX_SECTIONS = 4;
// The rows of a section in variant A (type 0) or B, ended by FAXROW_END.
const FaxLayoutRow* fax_LayoutSection(FaxSection section, bool variantB);

// Cover-sheet settings of the job (faxctrl_GetCoverSheetInfo).
struct FaxCoverSheetInfo {
  DWORD type = 0;                 // DDM 1804
  WCHAR title[6] = {};            // DDM 1805
  DWORD share = 0;                // DDM 379, 0 with fewer than two destinations
  WCHAR commonRecipient[29] = {}; // DDM 1806
  DWORD recipientTitle = 0;       // DDM 1807
  DWORD recipientHonour = 0;      // DDM 1808
  DWORD withPrefix = 0;           // DDM 1809
  WCHAR senderName[41] = {};      // DDM 1820
  WCHAR senderCompany[209] = {};  // DDM 1821
  WCHAR senderPhone[31] = {};     // DDM 1822
  WCHAR senderFax[32] = {};       // DDM 1823
};

// Line-kit settings (faxctrl_GetLineKitInfo).
struct FaxLineKitInfo {
  DWORD lineKit = 0;         // DDM 4111
  WCHAR prefixLine2[7] = {}; // DDM 5141
  DWORD s5142 = 0;
  WCHAR prefixLine1[7] = {}; // DDM 5143
  DWORD s5144 = 0;
  DWORD s5145 = 0;
};

// The destination record: the list entry followed by the list header's two texts.
struct FaxDestRecord {
  FaxEntry entry;
  WCHAR text1[41];
  WCHAR text2[671];
};
static_assert(offsetof(FaxDestRecord, text1) == 742);
static_assert(offsetof(FaxDestRecord, text2) == 824);

// One line of the sheet.
inline constexpr int FAX_LINE_CHARS = 129;  // 128 characters and the terminator
struct FaxLine {
  WORD x;  // 0.1 mm
  WORD y;
  WORD size;  // 0.1 point
  WORD fontKind;
  WCHAR text[FAX_LINE_CHARS];
};
static_assert(sizeof(FaxLine) == 266);
inline constexpr int FAX_MAX_LINES = 40;

// Loads resource string id into text (capacity in characters); its length, 0 when missing.
using FaxStringFn = int (*)(void* ctx, UINT id, WCHAR* text, int capacity);

// The destination's record: entry number (0-based) of the list and the header's two texts. 1 or 0.
int GetFaxAddressInfo(const FaxAddressInfo* info, int number, FaxDestRecord* record);

// The text of a row for the destination (empty: no line). capacity in characters.
void fax_RowText(FaxSection section, const FaxLayoutRow& row, const FaxDestRecord& dest, const FaxCoverSheetInfo& cover,
                 const FaxLineKitInfo& kit, FaxStringFn strings, void* ctx, WCHAR* text, std::size_t capacity);

// Splits text (converted to the ANSI code page) into at most maxLines lines of at
// most charsPerLine bytes (a double-byte character counts 2; CR LF ends a line
// and is dropped); each line back in UTF-16, cut at 128 characters on a
// character boundary. Writes up to room lines; returns the count.
int MakeStringList(const WCHAR* text, WORD charsPerLine, WORD maxLines, FaxLine* lines, int room);
// Adds the lines of one row to lines[*count..FAX_MAX_LINES) with their places and sizes. 1, 0 on a full list.
int MakeStringTable(const WCHAR* text, const FaxLayoutRow& row, SHORT kind, FaxLine* lines, int* count);
// All lines of the sheet (room FAX_MAX_LINES). 1.
int GetCoverSheetInfo(const FaxDestRecord& dest, const FaxCoverSheetInfo& cover, const FaxLineKitInfo& kit,
                      FaxStringFn strings, void* ctx, FaxLine* lines, int* count);

// Bytes of a UTF-16 text in the ANSI code page (without terminator), at most capacity.
int fax_ToAnsi(const WCHAR* text, int units, char* out, int capacity);
