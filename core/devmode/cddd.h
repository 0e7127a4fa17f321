// The device-description handle (Finfo) and the handle-level conveniences
// most callers use. The cddd functions return 1 for success and 0 for
// failure; where they have an error argument it is set to 0 first and to the
// mapped code (cdddErrSet) on failure.
#pragma once

#include "core/ddd/ddd_records.h"

struct PreConfigHandle;
struct DmeHandle;
struct PapDat;

struct Finfo {
  DddFile* main;               // allocated with the handle, zero-filled
  DddFile* companion;
  PreConfigHandle* preConfig;  // null when there is no pre-configuration file
  DmeHandle* dme;              // devmode-extension table of the same file, or null
  PapDat* paperList;           // built and released by the paper-list code
};

// Error codes of the cddd functions.
inline constexpr WORD CDDD_ERR_NONE = 0;
inline constexpr WORD CDDD_ERR_GENERAL = 1;
inline constexpr WORD CDDD_ERR_NOTFOUND = 2;
inline constexpr WORD CDDD_ERR_NOMEM = 3;

// Device-description status to cddd error: 2 -> 2, 4 -> 3, other non-zero -> 1.
WORD cdddErrSet(WORD status);

// ---- Handle ------------------------------------------------------------------

// Opens the data file of the printer's driver and its companion, then the
// pre-configuration file when there is one. Null on any failure of the pair.
Finfo* cddd_Open(HANDLE printer);
// Closes the pair and releases the handle and all it holds but the paper list.
BOOL cddd_Close(Finfo* finfo);
// Releases a handle whose files are closed.
void cddd_HandleFree(Finfo* finfo);
Finfo* cdddAllocFinfo();
// Copy of the printer driver's data-file path (release with GlobalFree), or null.
WCHAR* cdddGetFileName(HANDLE printer);

// ---- Settings and choices --------------------------------------------------------

// The default of a setting: for type 6 the string pointer (release with
// cdddGetDefaultDataFree), for other types the value widened to 32 bits
// without sign extension.
BOOL cdddGetDefaultDataInfo(Finfo* finfo, WORD ddmId, DWORD_PTR* value, WORD* type, WORD* error);
BOOL cdddGetDefaultDataFree(DWORD_PTR value, WORD type);
// The default as a value block (release with cdddGetDefaultPDEVFree).
BOOL cdddGetDefaultPDEV(Finfo* finfo, WORD ddmId, void** value, WORD* error);
void cdddGetDefaultPDEVFree(void* value);

// The setting's option record (release with cdddSelectItemInfoFree), its
// option field, item count and name (a pointer into the record).
BOOL cdddGetSelectItemInfo(Finfo* finfo, WORD ddmId, WORD* optionField, DWORD* itemCount, WCHAR** name,
                           DddOption** option, WORD* error);
BOOL cdddSelectItemInfoFree(DddOption* option);
// User-interface data of the position-th choice (release with cdddSelectItemDataFree).
BOOL cdddGetSelectItemData(Finfo* finfo, WORD ddmId, WORD position, DddGUIData** data, WORD* error);
BOOL cdddSelectItemDataFree(DddGUIData** data);
BOOL cdddGetSelectItemForDataTbl(const DddGUIData* data, void** value, WCHAR** name, WORD* type, DddIconRaw** icon);
// 1 when the value is one of the setting's choices.
BOOL cdddSearchItemData(Finfo* finfo, WORD ddmId, const void* value);
WORD cdddGetMaxCopies(Finfo* finfo);

// ---- Papers ---------------------------------------------------------------------

// The paper record of the choice whose value equals `value` (release with
// cdddGetPaperSizeInfoFree), or null.
DddPaper* cdddGetPaperSizeInfo(Finfo* finfo, WORD ddmId, const void* value, WORD* category, WORD* error);
void cdddGetPaperSizeInfoFree(DddPaper* paper);
BOOL cdddGetPaperSize(Finfo* finfo, WORD ddmId, const void* value, WORD* lowerWidth, WORD* lowerHeight,
                      WORD* upperWidth, WORD* upperHeight, WORD* error);
BOOL cdddGetDefaultPaperSize(Finfo* finfo, WORD ddmId, WORD* width, WORD* height, WORD* error);
// Copy of the default paper's name (release with GlobalFree), or null.
WCHAR* cdddGetDefaultPaperName(Finfo* finfo, WORD ddmId, WORD* error);
// Same paper when both sides differ by at most 1 mm, in the same orientation
// or turned.
BOOL cdddIsSamePaperSize(WORD width1, WORD height1, WORD width2, WORD height2);

struct CdddPaperKey {
  WORD paperId;
  WORD width;     // 0.1 mm
  WORD height;
  WCHAR* name;    // in a result: allocated, released by cdddSamePaperFree
};
inline constexpr WORD CDDD_MATCH_ID = 1;
inline constexpr WORD CDDD_MATCH_SIZE = 2;
inline constexpr WORD CDDD_MATCH_NAME = 3;
BOOL cdddSamePaper(Finfo* finfo, WORD ddmId, WORD mode, const CdddPaperKey* key, CdddPaperKey* result, WORD* error);
void cdddSamePaperFree(CdddPaperKey* result);

// ---- Model ------------------------------------------------------------------------

// Copy of the model name (release with GlobalFree), or null.
WCHAR* cdddGetModelName(Finfo* finfo, WORD* error);
// 2 colour, 1 monochrome, -1 for a missing handle or item 5 of 0.
SHORT cdddGetPrinterColor(Finfo* finfo);
// Printer-information item 7, or 65535 when it cannot be read.
WORD cdddGetICMVersion(Finfo* finfo);
