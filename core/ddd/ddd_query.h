// Queries of the device description: printer-information strings and
// libraries, records and their parts, and (ddma_) the records of a setting.
// Every record or string handed out is the caller's; release records with
// ddd_Free and plain blocks with dddFreeBlock (the system's global free).
#pragma once

#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"

// ---- Printer information ---------------------------------------------------

// Library file name of a kind (0-22; 12, 13 and above 22 have none: 1).
WORD ddd_GetDLLName(DddFile* file, WORD kind, WCHAR** name);
// Per-user registry path: kind 0 item 30, kind 1 item 33.
WORD ddd_GetRegistry(DddFile* file, WORD kind, WCHAR** path);
// The image named by element 0 of a printer-information item, as a bitmap
// without file header (release with dddFreeBlock); null on failure.
BYTE* ddd_GetPrinterBitmap(DddFile* mainFile, DddFile* companion, WORD item, WORD* width, WORD* height);

// ---- Records ----------------------------------------------------------------

// Option item at a 1-based place of the option's item list (or, with the
// use-default flag, at its default place), read by ID from category 13 or 14.
WORD ddd_GetItemDataByIndexX(WORD mode, BOOL useDefault, DddFile* mainFile, DddFile* companion, const void* option,
                             WORD position, WORD* category, void** record);

// Pointers into a record; null for a record of another kind.
WCHAR* ddd_GetNameFromData(const void* record);
DddPoint* ddd_GetTrayLowerPaper(void* tray);
DddPoint* ddd_GetTrayUpperPaper(void* tray);
DddPoint* ddd_GetPaperLower(void* paper);
DddPoint* ddd_GetPaperUpper(void* paper);
DddPoint* ddd_GetImageableSizeLower(void* paper);
DddPoint* ddd_GetImageableSizeUpper(void* paper);
BYTE* ddd_GetXFMData(void* font);
DddName* ddd_GetQJCLCommand(void* qjcl);
DddName* ddd_GetQJCLArgument(void* qjcl);
WORD ddd_GetMarginDefault(void* paper, DddPoint* lower, DddPoint* upper);

// x, y and the bitmap (the caller's, release with dddFreeBlock) of an image
// condition's picture.
WORD ddd_GetImageFromImageCondition(DddFile* mainFile, DddFile* companion, const void* imCondition, WORD* x,
                                    WORD* y, BYTE** bitmap);

// Numbered parts (1-based: 0 gives 1, a number above the count 2;
// ddd_GetQueryString gives 1 for both).
WORD ddd_GetAcceptablePaperID(void* tray, WORD n, DddIdElem** id);
WORD ddd_GetAcceptableFeedID(void* tray, WORD n, WORD* id);
WORD ddd_GetSubstFontName(void* font, WORD n, WCHAR** name);
WORD ddd_GetQueryString(void* query, WORD n, DddName** text);
WORD ddd_GetFavoriteSettingNum(void* favorite, WORD* count);
WORD ddd_GetFavoriteSetting(void* favorite, WORD n, WORD* setting, WORD* size, WORD* type, DddSlot** slot);
// Typed values of a font or a device-configuration query.
WORD ddd_GetNumOfDataEx(void* record, WORD* count);
// The n-th typed value: for type 6 the string pointer, else the slot's address.
WORD ddd_GetDataEx(void* record, WORD n, WORD* size, WORD* type, void** value);

// Fields of newer formats: 1 when the record's own file is older than the
// field (paper 0x500, font 0x100, QJCL command 0x500, query 0x1000).
WORD ddd_GetAdditionalFlag(void* record, WORD* flags);
WORD ddd_GetPaperTypeDuplexAvailability(void* paperType, BYTE* duplex);

// Format version that decides a record's fields: its own file's.
LONG ddd_RecordFormatVersion(const void* record);

// ---- By DDM ID (ddma_) ---------------------------------------------------------

// Category and record ID of a setting (and of one of its values). Never fails.
void DDMIDtoCategory(WORD ddmId, const void* value, WORD* category, WORD* recordId);

// The record of a setting: its option, or with a value the option item of
// that value (categories 13, 14), or a tray, paper or paper type by value;
// for the model name (category 1) a copy of the name (kind 0).
WORD ddma_GetDataX(WORD mode, DddFile* mainFile, DddFile* companion, WORD ddmId, const void* value, WORD* category,
                   void** record);
// The option item whose value equals `value`, compared by the item's value
// type: `value` must hold as many bytes as the setting's type (4 for types 1,
// 4, 5, 7 and 10; a zero-terminated string for 6).
WORD ddma_GetItemDataByDEVMODE(WORD mode, DddFile* mainFile, DddFile* companion, const void* option,
                               const void* value, WORD* category, void** record);
// The position-th choice of a setting (option item, tray or paper).
WORD ddma_GetItemDataX(WORD mode, DddFile* mainFile, DddFile* companion, WORD ddmId, WORD position, WORD* category,
                       void** record);
// The record an option item refers to; kind = that record's kind.
WORD ddma_GetRefDataX(WORD mode, DddFile* mainFile, DddFile* companion, const void* item, WORD* kind,
                      void** record);
// Copy of the name of what ddma_GetDataX finds (release with dddFreeBlock).
WORD ddma_GetNameFromDDD(DddFile* mainFile, DddFile* companion, WORD ddmId, const void* value, WCHAR** name);
// The name of one data record read straight from the file: category and ID,
// index 0 for the record itself or 1..n for the n-th item of a category-3/4
// option (a record of category 13/14). New block (dddFreeBlock). 0 on
// success; 1 for a missing argument or a kind without a name, 2 for a stored
// name of length 0, else the file layer's status. *name is null on failure.
WORD ddma_GetNameFromDDD(DddFile* mainFile, DddFile* companion, WORD category, WORD item, WORD index,
                         WCHAR** name);
// The name of the record of `kind` at which the file stands (same results).
WORD DFILE_ReadStringItem(DddFile* file, WORD kind, WCHAR** name);
WORD ddma_GetNameAndDEVMODE(DddFile* mainFile, DddFile* companion, WORD ddmId, WORD position, WCHAR** name,
                            void** value, WORD* type);
WORD local_SetNameAndDevmode(DddFile* mainFile, DddFile* companion, const void* record, WCHAR** name, void** value,
                             WORD* type);
// Icon bytes of an option or option item (kind 522); 2 when it has no icon.
WORD ddma_GetIconData(DddFile* mainFile, DddFile* companion, const void* record, DddIconRaw** icon);
// What a control shows of a setting (position 0) or of its position-th choice.
WORD ddma_GetGUIData(DddFile* mainFile, DddFile* companion, WORD ddmId, WORD position, DddGUIData** data);
// The default value of a setting of category 3 or 4 with the locale rules; a
// new block (release with dddFreeBlock or ddd_Free kind 0).
WORD ddma_GetDefaultPDEV(DddFile* mainFile, DddFile* companion, WORD ddmId, void** value, WORD* type,
                         WORD* size = nullptr);
// 0 when the option's bit is set in item 12; 1 otherwise or on failure.
WORD ddma_IsDefaultOption(DddFile* mainFile, DddFile* companion, WORD ddmId);
// The bit of an option in the default-option set; FALSE when it has none.
BOOL optionID2optionFlag(WORD ddmId, DWORD* flag);
