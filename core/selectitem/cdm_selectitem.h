// Select-item lists: for a DDM ID, the setting's display name, how it is
// chosen and its choices (name, value, icon and palette), from the setting's
// handler (modes 4 and 8) or from the device description's items; paper lists
// relabelled with their sizes; the Default button's pass over every setting.
#pragma once

#include "core/devmode/cdm_selectparam.h"
#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

struct Finfo;

struct CdmSelectItem {
  DWORD_PTR value;   // a number, or for type 6 an owned text (not owned for method 6)
  WCHAR* name;       // owned
  HICON icon;        // owned, or null
  HPALETTE palette;  // owned, or null
};

struct CdmSelectInfo {
  WORD id;
  WCHAR* name;  // owned, or null
  WORD method;
  WORD type;
  int count;    // -1: no record
  CdmSelectItem* items;
};

// The record with all its choices, or null. The enumeration list of 0x012A
// (the stored stamps) is asked of the per-user stamp store.
CdmSelectInfo* cdmCreateSelectItemInfo(HANDLE printer, Finfo* finfo, WORD id, HINSTANCE module, DWORD_PTR reserved1,
                                       DWORD_PTR reserved2, const BYTE* devmode, const BYTE* printerData);
// The record without its choices (method and count), or null.
CdmSelectInfo* local_CreateSelectInfoExceptItemInfo(HANDLE printer, Finfo* finfo, WORD id, const BYTE* devmode,
                                                    const BYTE* printerData);
int cdmSelectInfoFree(CdmSelectInfo* info);

const WCHAR* cdmGetSelectFuncName(const CdmSelectInfo* info);
CdmSelectItem* cdmGetSelectItem(const CdmSelectInfo* info);
int cdmGetSelectItemNum(const CdmSelectInfo* info);
WORD cdmGetSelMethod(const CdmSelectInfo* info);
void cdmSetSelMethod(CdmSelectInfo* info, WORD method);
CdmSelectItem* cdmGetSelectItemData(const CdmSelectInfo* info, int index);
const WCHAR* cdmGetSelectItemName(const CdmSelectInfo* info, int index);
DWORD_PTR* cdmGetSelectItemDevData(const CdmSelectInfo* info, int index);
HICON cdmGetIconHandle(const CdmSelectInfo* info, int index);
HPALETTE cdmGetPaletteHandle(const CdmSelectInfo* info, int index);
// The first choice whose name begins with `name`.
CdmSelectItem* cdmGetSelectItemDevDataByItemName(const CdmSelectInfo* info, const WCHAR* name);

// The names a handler enumerates: only 0x012A has any. 1 with a new
// double-zero list (cdmDestroyEnumItemData), 0 otherwise.
int cdmCreateEnumItemData(HANDLE printer, WORD id, WCHAR** list, Finfo* finfo);
void cdmDestroyEnumItemData(WCHAR* list);

// The value as decimal text (types 1, 2, 3, 8, 10 "%d", 4, 5 "%ld") or a
// copy of a text (6), in a new block (GlobalFree); null for other types.
WCHAR* cdmDmConvertStr(WORD type, const void* value);

// The stamp colour of a selector (index -1) or of a table position (0-6).
int cdmStampColorGet(int selector, COLORREF* colour, int index);

// An icon (and, for 8-bit pictures, its palette) from a DIB holding an icon:
// colour bits, then the AND mask. 1 or 0.
int cdmCreateSelectItemIcon(HINSTANCE module, const BYTE* dib, DWORD dibBytes, HICON* icon, HPALETTE* palette);
HPALETTE cdmDIBCreatePalette(const BITMAPINFOHEADER* dib, DWORD dibBytes);
WORD cdmDIBNumColors(const BITMAPINFOHEADER* dib);

// ---- The Default button ------------------------------------------------------------

inline constexpr int CDM_SKIP_ENTRIES = 100;
// Reruns of the pass before it gives up: two settings that take turns never
// reach the skip list.
inline constexpr int CDM_SKIP_MAX_PASSES = 100;
struct CdmSkipEntry {
  WORD id;
  WORD reserved;
  DWORD flag;
};
struct CdmSkipArray {
  CdmSkipEntry entries[CDM_SKIP_ENTRIES];
  DWORD passes;  // passes run with this array
};
CdmSkipArray* cdmNewSkipArray();
void cdmFreeSkipArray(void* block);
void cdmInitSkipFlag(CdmSkipArray* list);
// 1, or 0 when all 100 entries are used.
int cdmSkipAddID(CdmSkipArray* list, WORD id, DWORD flag);
// The entry of the ID (its flag set when setFlag), or null.
CdmSkipEntry* cdmFindSkipDataByDdmID(CdmSkipArray* list, WORD id, BOOL setFlag);
// 1 when no flag is set; else 0 and the first flagged ID.
int cdmIsSkipFlagOffAll(const CdmSkipArray* list, WORD* id);

// One pass: 1 finished, 2 with *changed (GlobalFree) naming the settings the
// engine found in conflict (to be set back to their defaults), -1 on an error.
int cdmAllDataConstUpdate(HINSTANCE module, HANDLE printer, Finfo* finfo, BYTE* devmode, BYTE* printerData,
                          WORD** changed, HWND window, CdmSkipArray* skip, WORD* lastId);
