// Private escape codes between the plug-ins and the renderers, with the size
// rules of their input and output and the layouts of their payloads. All
// values are little-endian as in memory; texts are UTF-16, ended inside their
// fixed fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/base/wintypes.h"

enum PescCode : std::uint16_t {
  ESC_GetPageInfo = 0x5001,
  ESC_GetDevMode = 0x5002,
  ESC_GetSetStampMode = 0x5003,
  ESC_SetPaperOffset = 0x5004,
  ESC_SetDevMode = 0x5005,
  ESC_GetHeaderFooter = 0x5006,
  ESC_SetHeaderFooter = 0x5007,
  ESC_GetSetHeaderMode = 0x5008,
  ESC_GetIsFax = 0x5009,
  ESC_GetPageNumber = 0x500A,
  ESC_SetPrinterData = 0x500B,
  ESC_SetAppMargin = 0x5010,
  ESC_SetStartDocFlag = 0x5020,
  ESC_SetStatus = 0x5021,
  ESC_SetDocName = 0x5023,
  ESC_SetFaxAddressInfo = 0x5024,
  ESC_SetJCLHeader = 0x5025,
  ESC_GetPEscapeStatus = 0x5028,
  ESC_SetPEscapeStatus = 0x5029,
  ESC_Query_EMFSpool = 0x502A,
  ESC_DisableFormFile = 0x502B,
  ESC_SetTVWZ = 0x502C,
  ESC_SetORBDATA = 0x502D,
  ESC_GetORBDATA = 0x502E,
  ESC_SetORBJCID = 0x502F,
  ESC_SetORBSTATUS = 0x5030,
  ESC_SetExtORBDATA = 0x5031,
  ESC_SetLetterFlag = 0x5100,
};

// Other escapes the receivers answer in QUERYESCSUPPORT.
inline constexpr ULONG PESC_QUERYESCSUPPORT = 8;
inline constexpr ULONG PESC_SETCOPYCOUNT = 17;
inline constexpr ULONG PESC_GETTECHNOLOGY = 20;
inline constexpr ULONG PESC_GATE_FIRST = 4209;  // outside applications' escapes 4209..4216
inline constexpr ULONG PESC_GATE_LAST = 4216;

inline constexpr std::uint32_t PESC_DEVMODE_SIZE = 5380;
inline constexpr std::uint32_t PESC_PRINTERDATA_SIZE = 4744;
inline constexpr std::uint32_t PESC_DOCNAME_UNITS = 261;
inline constexpr std::uint32_t PESC_DOCNAME_SIZE = PESC_DOCNAME_UNITS * 2;  // 522
inline constexpr std::uint32_t PESC_QJCL_HEAD_SIZE = 16;

// How a size is judged. Exact: equal to `bytes`; AtLeast: `bytes` or more;
// Any: any size (a block of the marking tool, a list); None: not read;
// OptU32: read only when it is exactly 4.
enum class PescSize : std::uint8_t { None, Exact, AtLeast, Any, OptU32 };

struct PescRule {
  PescSize kind;
  std::uint32_t bytes;
};

struct PescInfo {
  std::uint16_t code;
  const char* name;
  PescRule input;
  PescRule output;
  bool ignoredInBlock;  // answers 1 without effect while a block is being ignored
  bool refusedInBlock;  // answers -1 while a block is being ignored
};

// One row per code, in code order. ESC_GetORBDATA's output depends on its
// selector (0: 4 bytes; 1: the stored extended block's size) and is checked
// by its handler.
inline constexpr PescInfo PESC_TABLE[] = {
    {ESC_GetPageInfo, "ESC_GetPageInfo", {PescSize::OptU32, 4}, {PescSize::Exact, 44}, false, false},
    {ESC_GetDevMode, "ESC_GetDevMode", {PescSize::None, 0}, {PescSize::Exact, PESC_DEVMODE_SIZE}, false, false},
    {ESC_GetSetStampMode, "ESC_GetSetStampMode", {PescSize::OptU32, 4}, {PescSize::OptU32, 4}, false, false},
    {ESC_SetPaperOffset, "ESC_SetPaperOffset", {PescSize::Exact, 8}, {PescSize::None, 0}, false, false},
    {ESC_SetDevMode, "ESC_SetDevMode", {PescSize::Exact, PESC_DEVMODE_SIZE}, {PescSize::None, 0}, true, false},
    {ESC_GetHeaderFooter, "ESC_GetHeaderFooter", {PescSize::None, 0}, {PescSize::Exact, 768}, false, false},
    {ESC_SetHeaderFooter, "ESC_SetHeaderFooter", {PescSize::Exact, 768}, {PescSize::None, 0}, true, false},
    {ESC_GetSetHeaderMode, "ESC_GetSetHeaderMode", {PescSize::OptU32, 4}, {PescSize::OptU32, 4}, false, false},
    {ESC_GetIsFax, "ESC_GetIsFax", {PescSize::None, 0}, {PescSize::AtLeast, 4}, false, false},
    {ESC_GetPageNumber, "ESC_GetPageNumber", {PescSize::None, 0}, {PescSize::AtLeast, 4}, false, false},
    {ESC_SetPrinterData, "ESC_SetPrinterData", {PescSize::Exact, PESC_PRINTERDATA_SIZE}, {PescSize::None, 0}, true, false},
    {ESC_SetAppMargin, "ESC_SetAppMargin", {PescSize::Exact, 10}, {PescSize::None, 0}, false, false},
    {ESC_SetStartDocFlag, "ESC_SetStartDocFlag", {PescSize::None, 0}, {PescSize::None, 0}, false, false},
    {ESC_SetStatus, "ESC_SetStatus", {PescSize::Exact, 2}, {PescSize::None, 0}, false, false},
    {ESC_SetDocName, "ESC_SetDocName", {PescSize::Exact, PESC_DOCNAME_SIZE}, {PescSize::None, 0}, true, false},
    {ESC_SetFaxAddressInfo, "ESC_SetFaxAddressInfo", {PescSize::Any, 0}, {PescSize::None, 0}, true, false},
    {ESC_SetJCLHeader, "ESC_SetJCLHeader", {PescSize::AtLeast, PESC_QJCL_HEAD_SIZE}, {PescSize::None, 0}, true, false},
    {ESC_GetPEscapeStatus, "ESC_GetPEscapeStatus", {PescSize::None, 0}, {PescSize::Exact, 12}, false, false},
    {ESC_SetPEscapeStatus, "ESC_SetPEscapeStatus", {PescSize::Exact, 12}, {PescSize::None, 0}, false, false},
    {ESC_Query_EMFSpool, "ESC_Query_EMFSpool", {PescSize::None, 0}, {PescSize::Exact, 4}, false, false},
    {ESC_DisableFormFile, "ESC_DisableFormFile", {PescSize::Exact, 4}, {PescSize::None, 0}, false, false},
    {ESC_SetTVWZ, "ESC_SetTVWZ", {PescSize::Exact, 2112}, {PescSize::None, 0}, false, false},
    {ESC_SetORBDATA, "ESC_SetORBDATA", {PescSize::Any, 0}, {PescSize::None, 0}, false, true},
    {ESC_GetORBDATA, "ESC_GetORBDATA", {PescSize::Exact, 2}, {PescSize::Any, 0}, false, false},
    {ESC_SetORBJCID, "ESC_SetORBJCID", {PescSize::Any, 0}, {PescSize::None, 0}, false, true},
    {ESC_SetORBSTATUS, "ESC_SetORBSTATUS", {PescSize::Exact, 8}, {PescSize::None, 0}, false, false},
    {ESC_SetExtORBDATA, "ESC_SetExtORBDATA", {PescSize::Any, 0}, {PescSize::None, 0}, false, true},
    {ESC_SetLetterFlag, "ESC_SetLetterFlag", {PescSize::AtLeast, 1}, {PescSize::None, 0}, false, false},
};

consteval bool pesc_TableSorted() {
  for (std::size_t i = 1; i < std::size(PESC_TABLE); ++i)
    if (PESC_TABLE[i - 1].code >= PESC_TABLE[i].code) return false;
  return true;
}
static_assert(pesc_TableSorted(), "escape table in code order");
static_assert(std::size(PESC_TABLE) == 28);

// The row of a code, or null for a code that is not a private escape.
constexpr const PescInfo* pesc_Find(ULONG code) {
  for (const PescInfo& row : PESC_TABLE)
    if (row.code == code) return &row;
  return nullptr;
}

// Whether a buffer (its pointer and size) meets a rule. A rule that reads
// nothing accepts any buffer.
constexpr bool pesc_SizeOk(const PescRule& rule, const void* p, ULONG size) {
  switch (rule.kind) {
    case PescSize::None:
    case PescSize::OptU32:
      return true;
    case PescSize::Exact:
      return p != nullptr && size == rule.bytes;
    case PescSize::AtLeast:
      return p != nullptr && size >= rule.bytes;
    case PescSize::Any:
      return p != nullptr;
  }
  return false;
}
// The row of a private escape code for checks made at compile time; a code
// outside the table does not compile where a constant is needed.
constexpr const PescInfo& pesc_Row(std::uint16_t code) {
  for (const PescInfo& row : PESC_TABLE)
    if (row.code == code) return row;
  throw "not a private escape of the shared table";
}

// Whether an escape's input has the size the table gives its code: both
// renderers' handlers check their inputs with these, so they refuse alike.
template <std::uint16_t Code>
constexpr bool pesc_InputOk(const void* in, ULONG size) {
  constexpr PescRule rule = pesc_Row(Code).input;
  return pesc_SizeOk(rule, in, size);
}

// Whether an optional u32 of an escape (its input or its output) is there to
// be read or written: given, and exactly 4 bytes.
template <std::uint16_t Code>
constexpr bool pesc_OptionalInput(const void* in, ULONG size) {
  constexpr PescRule rule = pesc_Row(Code).input;
  static_assert(rule.kind == PescSize::OptU32);
  return in != nullptr && size == rule.bytes;
}
template <std::uint16_t Code>
constexpr bool pesc_OptionalOutput(const void* out, ULONG size) {
  constexpr PescRule rule = pesc_Row(Code).output;
  static_assert(rule.kind == PescSize::OptU32);
  return out != nullptr && size == rule.bytes;
}

constexpr bool pesc_InputSizeOk(const PescInfo& row, const void* in, ULONG size) {
  return pesc_SizeOk(row.input, in, size);
}
constexpr bool pesc_OutputSizeOk(const PescInfo& row, const void* out, ULONG size) {
  return pesc_SizeOk(row.output, out, size);
}

// Output of ESC_GetPageInfo; rectangles in device pixels of the renderer.
struct PescPageInfo {
  DWORD stampOnAddedPage;   // at end of document: draw the stamp on an added page
  DWORD stampOnPage;        // draw the stamp on the current page
  DWORD headerOnAddedPage;  // draw the header and footer (added page at end of document)
  FLOAT printable[4];       // left, top, right, bottom
  FLOAT paper[4];           // left, top, right, bottom (x and y exchanged for output orientation 1)
};
static_assert(sizeof(PescPageInfo) == 44);
static_assert(offsetof(PescPageInfo, printable) == 12 && offsetof(PescPageInfo, paper) == 28);

// The renderer's rectangles are outside input: a rectangle is usable only when
// its four values are finite, lie in 0 .. PESC_MAX_COORD device pixels and
// enclose an area. Anything else draws nothing.
inline constexpr FLOAT PESC_MAX_COORD = 1048576.0f;
constexpr bool pesc_RectUsable(const FLOAT (&r)[4]) {
  for (FLOAT v : r)
    if (!(v >= 0.0f && v <= PESC_MAX_COORD)) return false;  // also false for NaN
  return r[0] < r[2] && r[1] < r[3];
}

// Header/footer items in their order in the block.
enum PescHfItem { PESC_HF_USER, PESC_HF_USER_COMPUTER, PESC_HF_DOCNAME, PESC_HF_PAGE, PESC_HF_DATE, PESC_HF_TIME, PESC_HF_ITEMS };
inline constexpr WORD PESC_HF_NOT_PRINTED = 0xFFFF;

// Input of ESC_SetHeaderFooter, output of ESC_GetHeaderFooter.
struct PescHeaderFooter {
  DWORD on;
  WORD position[PESC_HF_ITEMS];
  WCHAR userName[64];
  WCHAR userComputer[32];
  WCHAR docName[PESC_DOCNAME_UNITS];
  WORD pageNumber;
  WCHAR date[11];
  WCHAR time[6];
  WORD zero;
};
static_assert(sizeof(PescHeaderFooter) == 768);
static_assert(offsetof(PescHeaderFooter, position) == 4 && offsetof(PescHeaderFooter, userName) == 16 &&
              offsetof(PescHeaderFooter, userComputer) == 144 && offsetof(PescHeaderFooter, docName) == 208 &&
              offsetof(PescHeaderFooter, pageNumber) == 730 && offsetof(PescHeaderFooter, date) == 732 &&
              offsetof(PescHeaderFooter, time) == 754 && offsetof(PescHeaderFooter, zero) == 766);

// Input of ESC_SetAppMargin: paper ID (0x0100 for none), then four margins
// in the order the plug-in's margin lookup gives them (0.1 mm): left, right,
// top, bottom, as the devmode tail holds them. The receivers keep the margin
// in their layout information's own order (margins first, paper ID last),
// which is another record with its own readers.
inline constexpr WORD PESC_APPMARGIN_NO_PAPER = 0x0100;
inline constexpr WORD PESC_APPMARGIN_DEFAULT = 46;
struct PescAppMargin {
  WORD paperId;
  WORD margin[4];
};
static_assert(sizeof(PescAppMargin) == 10 && offsetof(PescAppMargin, margin) == 2);

// The outside applications' escape gate, carried unchanged across a ResetDC.
struct PescStatus {
  DWORD value0;
  DWORD value1;
  WORD value2;
  WORD zero;
};
static_assert(sizeof(PescStatus) == 12 && offsetof(PescStatus, value2) == 8);

// The client's identity for the job (ESC_SetTVWZ).
struct PescTvwz {
  WCHAR computerName[261];
  WCHAR docName[261];
  BYTE zero[32];
  WCHAR userName[257];
  WCHAR printerName[261];
};
static_assert(sizeof(PescTvwz) == 2112);
static_assert(offsetof(PescTvwz, docName) == 522 && offsetof(PescTvwz, zero) == 1044 &&
              offsetof(PescTvwz, userName) == 1076 && offsetof(PescTvwz, printerName) == 1590);

// ESC_SetORBSTATUS.
struct PescOrbStatus {
  DWORD available;  // 1: the marking tool is available for the printer
  DWORD serialOutputs;
};
static_assert(sizeof(PescOrbStatus) == 8);

// One entry of ESC_SetORBJCID's table: serial number from 1 and the
// document-monitor record.
#pragma pack(push, 1)
struct PescJcidEntry {
  DWORD serial;
  BYTE record[64];
};
#pragma pack(pop)
static_assert(sizeof(PescJcidEntry) == 68);

// ESC_GetORBDATA's selector.
inline constexpr WORD PESC_ORB_SIZE = 0;
inline constexpr WORD PESC_ORB_DATA = 1;

// ESC_SetStatus values.
inline constexpr WORD PESC_BLOCK_BEGIN = 0;
inline constexpr WORD PESC_BLOCK_END = 1;

// Length in units of a text in a fixed field: up to its first 0 unit, at
// most the field's size (a text that fills its field has no terminator).
template <std::size_t N>
constexpr std::size_t pesc_FieldLength(const WCHAR (&field)[N]) {
  std::size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return n;
}
