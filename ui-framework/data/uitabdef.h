// Which tab pages a property sheet shows, in which order, with which
// sub-dialogs: two fixed tab lists per sheet kind, picked by the model's tab
// design, with the monochrome graphics page and the job-accounting initial
// page swapped in where the model asks for them and the fax page only for
// fax models. The result is the sheet's wnd-info list: each root page
// followed by the sub-dialogs of its tab sheet.
//
// The pages themselves belong to the page library: it registers each one in
// its slot (uiTabDef_SetPage) before a sheet opens; an unregistered slot
// shows no tab.
#pragma once

#include "ui-framework/data/uidata.h"

enum class UiTabPage : int {
  Paper,     // 1
  Output,    // 2
  Graphics,  // 3, colour models
  GrpMono,   // 3, monochrome models
  Stamp,     // 17
  Detail,    // 13
  Fax,       // 52
  Init,      // 5
  InitVRK,   // 46, models with job accounting
  Option,    // 6
  Count
};

// The page of a slot (null clears it). Returns the page that was there.
const uiWndInfo* uiTabDef_SetPage(UiTabPage slot, const uiWndInfo* page);
const uiWndInfo* uiTabDef_GetPage(UiTabPage slot);

inline constexpr int UITAB_SHEET_PRINTER = 1;
inline constexpr int UITAB_SHEET_DOCUMENT = 2;
inline constexpr int UITAB_MAX_TABS = 20;

// A zero-filled array (GlobalFree) for the sheet's wnd-info list and, in
// *count, the entries it will hold; null on failure.
const uiWndInfo** uiTabDef_AllocWndInfoTbl(int sheetKind, UiData* uiData, int* count, int deviceType);
// Fills the array of `capacity` entries. 1, or 0 when the tab list cannot be
// made or does not fit.
int uiTabDef_MakeWndInfoTbl(int sheetKind, UiData* uiData, const uiWndInfo** array, int deviceType, int capacity);
// A new array (GlobalFree) with each entry followed by its tab sheet's
// sub-dialogs; the length in *total. Null on failure.
const uiWndInfo** uiSetWndInfoTbl(const uiWndInfo* const* tabs, int count, int* total);

// The tabs of a sheet kind after the display filter, before substitution
// (at most UITAB_MAX_TABS). 1, or 0 for an unknown kind or too many tabs.
int local_SetWndInfoList(int sheetKind, int deviceType, int tabDesign, int* count, const uiWndInfo** list);
// The tab to show in place of `tab` for this sheet.
const uiWndInfo* local_uiSwapTab(UiData* uiData, const uiWndInfo* tab);
BOOL local_IsDspWindow(const uiWndInfo* tab, int deviceType);
