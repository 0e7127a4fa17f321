// Paper and form matching: which paper an application's devmode means (by
// form number, form name or size, against the printer's forms database and
// the device description), written into the driver's devmode; the twenty
// user-defined papers kept in the printer data.
//
// Every devmode comes with the bytes the caller really has; the public part is
// needed, private settings are read only from a devmode that holds them.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

struct Finfo;

// A paper named by number, size (0.1 mm) and form name (at most 32 characters,
// owned by the record: release with cdmPaperRecordFree).
struct CdmPaperRecord {
  WORD number;  // form number, or 256 for a custom size
  WORD width;
  WORD length;
  WCHAR* name;
};
void cdmPaperRecordFree(CdmPaperRecord* record);

// Search kinds (bits of a search mask).
inline constexpr WORD CDM_SEARCH_NAME = 1;
inline constexpr WORD CDM_SEARCH_SIZE = 2;
inline constexpr WORD CDM_SEARCH_NUMBER = 4;

inline constexpr DWORD CDM_PAPER_FIELDS = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
inline constexpr WORD CDM_PAPER_USER = 256;
inline constexpr int CDM_FORMNAME_CHARS = 32;  // dmFormName's field, terminator included

// Matches the input's paper and writes it into output (into the input itself
// when output is null). 1 on success or when nothing needed changing, 0 on failure.
int cdmCheckAndModifyPaper(Finfo* finfo, BYTE* output, std::size_t outputBytes, BYTE* input, std::size_t inputBytes,
                           const BYTE* printerData, HANDLE printer, DWORD inputFields);

// The search behind it: 1 and *result when a paper was found.
int local_SearchSamePaper_NT(Finfo* finfo, const BYTE* input, std::size_t inputBytes, const BYTE* printerData,
                             HANDLE printer, const CdmPaperRecord* key, CdmPaperRecord* result, DWORD inputFields,
                             BOOL customFlag);
// By form number (kind 4) or name (kind 1) in the forms database.
int cdmFormSearch(Finfo* finfo, const BYTE* input, std::size_t inputBytes, const BYTE* printerData, HANDLE printer,
                  WORD kind, WORD mask, const CdmPaperRecord* key, CdmPaperRecord* result);
// By size: the forms of the key's size (1 mm tolerance), preferring number, then name.
int cdmFormSearchBySize(Finfo* finfo, const BYTE* input, std::size_t inputBytes, const BYTE* printerData,
                        HANDLE printer, WORD mask, const CdmPaperRecord* key, CdmPaperRecord* result);
// Whether the device description knows the form in *result: a paper of the
// same size and name; failing that a paper of the same size named like one of
// the printer's forms, which then replaces *result.
int cdmIsFormDataInDDD(Finfo* finfo, HANDLE printer, CdmPaperRecord* result);

// 1 when name begins with the (non-empty) name of one of the twenty
// user-defined papers: mode 1 the stored names, mode 2 the default names.
int cdmSearchDefineFormName(const BYTE* printerData, const WCHAR* name, int mode);
// The slot of a user-defined paper code: its printer-data IDs of width,
// length and name, and its default name (QZLIB_USRDEF_NAME_CCH characters).
// 1, or 0 when the number is not a user-defined paper code.
int cdmSearchDefineId(WORD paperNumber, WORD* widthId, WORD* lengthId, WORD* nameId, WCHAR* defaultName);
// The stored width, length and name of that slot into *record (its name
// copied into nameBuffer of nameChars characters, record->name pointing there).
int cdmSearchDefineInfo(const BYTE* printerData, WORD paperNumber, CdmPaperRecord* record, WCHAR* nameBuffer,
                        int nameChars);
inline constexpr int cdmGetMaxDefineNum() { return 20; }

// The size range (0.1 mm) of a device-description paper: its imageable lower
// and upper size plus its default margins. 1 or 0.
int cdmGetPaperSize(Finfo* finfo, WORD paperId, WORD* minWidth, WORD* minLength, WORD* maxWidth, WORD* maxLength);
// 1 when the paper number is 256 and both sizes are above 0.
int cdmCheckDmPaperUser(WORD paperNumber, SHORT length, SHORT width);

// Copies dmPaperSize, dmPaperLength, dmPaperWidth and dmFormName from the
// printer's stored devmode into devmode; stops at the first failure.
int cdmPaperInfoDefaultSet(Finfo* finfo, BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData,
                           HANDLE printer);
// Makes dmFormName agree with dmPaperSize, then matches the paper in place.
int cdmConvertPaperSize_NT(Finfo* finfo, HANDLE printer, BYTE* devmode, std::size_t devmodeBytes,
                           const BYTE* printerData);

// The display name of a user-defined paper with its size: the record's name,
// string 2009 and the two sizes formatted with string 703 (millimetres,
// inches 0) or 9247 (inches); in inches one decimal when sizeTextMode is
// non-zero, else two. A new block (GlobalFree), or null.
WCHAR* cdmGetDefinePaperName(HINSTANCE module, WORD paperNumber, int inches, const CdmPaperRecord* record,
                             int sizeTextMode);
