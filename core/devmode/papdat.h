// The paper list of a device-description handle and the forms database: the
// device description's papers side by side with the printer's forms (paper ID,
// form ID, name, size, imageable area), and the translations of a form ID into
// a form name and into a paper ID.
//
// Form IDs are 1-based positions in the enumeration of the printer's forms;
// the user-defined size (paper ID 256) has form ID 0. Forms-database papers
// added to the list get paper IDs 512 + k.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

struct Finfo;

inline constexpr int PAPDAT_NAME_CHARS = 64;

// One paper of the list. Sizes and the imageable area in 0.001 mm, the area
// measured from the paper's top-left corner.
struct PapDatEntry {
  WORD formId;
  WCHAR name[PAPDAT_NAME_CHARS + 1];
  DWORD width;
  DWORD height;
  WORD paperId;
  DWORD left;
  DWORD top;
  DWORD right;
  DWORD bottom;
};

// The list kept in the handle: the device papers first, then the forms-database papers.
struct PapDat {
  PapDatEntry* entries;
  WORD dddCount;
  WORD formCount;
};

// Results of the PapDat_ functions.
inline constexpr int PAPDAT_OK = 1;
inline constexpr int PAPDAT_ERR_HANDLE = -1;
inline constexpr int PAPDAT_ERR_NOLIST = -2;
inline constexpr int PAPDAT_ERR_NOTFOUND = -3;
inline constexpr int PAPDAT_ERR_ARG = -100;

// What-kinds and key kinds.
inline constexpr WORD PAPDAT_PAPERID = 1;  // 16-bit paper ID
inline constexpr WORD PAPDAT_FORMID = 2;   // 16-bit form ID
inline constexpr WORD PAPDAT_NAME = 3;     // name (a pointer to the entry's name)
inline constexpr WORD PAPDAT_SIZE = 4;     // two 32-bit numbers, width and height in 0.1 mm

// Count kinds of PapDat_getPaperNum.
inline constexpr WORD PAPDAT_COUNT_DDD = 1;
inline constexpr WORD PAPDAT_COUNT_FORMS = 2;
inline constexpr WORD PAPDAT_COUNT_ALL = 3;
inline constexpr WORD PAPDAT_COUNT_ALL_BUT_USER = 4;

// Builds the list into the handle when forms-database support is enabled for
// the printer; with support off returns 1 and leaves the handle without a list.
// A device paper (other than 256) that is not a form of the printer, or any
// failed read, fails with -100 and no list. A list already in the handle is
// released first.
int PapDat_init(HANDLE printer, Finfo* finfo, const BYTE* printerData);
// Releases the list and clears the handle's pointer. 1, or -1 for a null handle.
int PapDat_free(Finfo* finfo);

// 1 when the handle holds a list.
int PapDat_IsSupportFormDBPapers(const Finfo* finfo);
// The printer-data setting 0x1451 when the extension table enables the forms
// database (its mode is 1) and the setting reads non-zero; else 0.
DWORD PapDat_IsEnableFormDBSupport(const Finfo* finfo, const BYTE* printerData);

int PapDat_getPaperNum(const Finfo* finfo, WORD* count, WORD countKind);
// The first entry whose key matches (key: a WORD for kinds 1 and 2, a
// zero-terminated name for kind 3), described by whatKind into out (a WORD for
// kinds 1 and 2, a const WCHAR* for 3, two DWORDs for 4).
int PapDat_getPaperInfo(const Finfo* finfo, WORD keyKind, const void* key, WORD whatKind, void* out);
int PapDat_getPaperInfoByIndex(const Finfo* finfo, WORD index, WORD whatKind, void* out);
// A new block (release with GlobalFree) of one element per entry in list
// order: 2 bytes for kinds 1 and 2, 64 characters for names (not always
// terminated), 8 bytes for sizes. Entries with form ID 0 are left out unless
// includeUserSize is set; then *userSlot (when given) points at that entry's element.
int PapDat_enumPaperInfo(const Finfo* finfo, WORD whatKind, BYTE** block, DWORD* bytes, BOOL includeUserSize,
                         BYTE** userSlot);
// Sizes in 0.1 mm of the entry with the paper ID: {width, height}, the
// imageable {width, height}, {left, height - bottom}, {width - right, top}.
int PapDat_GetPaperAreaInfo(const Finfo* finfo, WORD paperId, DWORD size[2], DWORD imageable[2],
                            DWORD leftBottom[2], DWORD rightTop[2]);

// ---- Forms --------------------------------------------------------------------

inline constexpr int FORM_OK = 1;
inline constexpr int FORM_NOTFOUND = 2;
inline constexpr int FORM_ENUM_FAILED = 3;
inline constexpr int FORM_FAILURE = 10;
inline constexpr int FORM_NO_PAPER_NAME = 0;

// The printer's level-1 forms in a new block (release with GlobalFree): 1, 3
// when the enumeration fails, 10 when memory is short or an argument is missing.
int MyEnumForms(HANDLE printer, BYTE** block, DWORD* bytes, DWORD* count);
// A copy (GlobalFree) of the name of form formId: 1; 2 when the ID is 0 or
// beyond the forms; 3 without forms or when the enumeration fails; 10 for a
// missing argument or no memory.
int GetDatabaseFormNameByID(HANDLE printer, WORD formId, WCHAR** name);
// The same copy, or null.
WCHAR* GetFormNameByID(HANDLE printer, WORD formId);
// The device description's paper ID of form formId: 1 found, 2 not found, 10
// failure, 0 when the search stopped at a choice without a readable paper
// name. Form 256 is the user-defined size when custom sizes are on and the
// devmode (devmodeBytes long; public part needed) announces both paper sides.
int form_GetPaperIDByFormID(HANDLE printer, const BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData,
                            WORD formId, WORD* paperId);
