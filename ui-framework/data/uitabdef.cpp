/*
 * Decides which tabs a property sheet shows and turns them into the flat dialog list used to build
 * it. Pages are registered in a global slot table; the default lists name slots in tab order, and
 * a slot with no page is left out. For a request the list is chosen by sheet kind and driver type,
 * filtered by device type, and some tabs are swapped for variants. Each remaining tab is then
 * followed by its sub dialogs. Callers size an array with uiTabDef_AllocWndInfoTbl and fill it
 * with uiTabDef_MakeWndInfoTbl, after registering the pages.
 */
#include "ui-framework/data/uitabdef.h"

#include <iterator>

#include "core/devmode/cddd.h"
#include "core/settings/qzlib_settings.h"
#include "platform/base/memory.h"
#include "platform/system/msgbox.h"
#include "ui-framework/common/uicom_units.h"
#include "ui-framework/data/uicom_sheet.h"

namespace {

// Shared by the sheets of the process. The entries are borrowed pointers, so a registered page
// must outlive its registration.
const uiWndInfo* g_pages[static_cast<int>(UiTabPage::Count)] = {};

// The order here is the order of the tabs. The _B lists apply when TabDesign returns 1; for
// documents that puts Graphics before Output and adds Fax.
constexpr UiTabPage kDefaultTabListDoc[] = {UiTabPage::Paper, UiTabPage::Output, UiTabPage::Graphics,
                                            UiTabPage::Stamp, UiTabPage::Detail};
constexpr UiTabPage kDefaultTabListDoc_B[] = {UiTabPage::Paper, UiTabPage::Graphics, UiTabPage::Output,
                                              UiTabPage::Stamp, UiTabPage::Detail,   UiTabPage::Fax};
constexpr UiTabPage kDefaultTabListPrn[] = {UiTabPage::Init, UiTabPage::Option};
constexpr UiTabPage kDefaultTabListPrn_B[] = {UiTabPage::Init, UiTabPage::Option};

// Reads the number of the tab sheet, which is a different field from the dlgNo in uiWndInfo
// itself. 0xFFFFFFFF stands for "no sheet" and matches none of the numbers local_uiSwapTab looks
// for.
DWORD SheetNumber(const uiWndInfo* tab) {
  return tab != nullptr && tab->tabSheet != nullptr ? tab->tabSheet->dlgNo : 0xFFFFFFFFu;
}

int TabDesign(UiData* uiData) {
  return uiData != nullptr && uiData->finfo != nullptr && qzLib_IsPCL6Driver(uiData->finfo->main) ? 1 : 0;
}

// The shown tabs of the sheet, substituted.
int ShownTabs(int sheetKind, UiData* uiData, int deviceType, int* count, const uiWndInfo** tabs) {
  if (uiData == nullptr || count == nullptr) return 0;
  if (!local_SetWndInfoList(sheetKind, deviceType, TabDesign(uiData), count, tabs)) return 0;
  // The swap comes after the device filter, so a substitute page is not itself checked by
  // local_IsDspWindow.
  for (int i = 0; i < *count; ++i) tabs[i] = local_uiSwapTab(uiData, tabs[i]);
  return 1;
}

// Counts one entry for each tab plus its sub dialogs: a tab with 3 sub dialogs and a tab with none
// give 4 + 1 = 5. The tabs must not be null.
int Entries(const uiWndInfo* const* tabs, int count) {
  int n = 0;
  for (int i = 0; i < count; ++i) n += 1 + static_cast<int>(tabs[i]->tabSheet != nullptr ? tabs[i]->tabSheet->subCount : 0);
  return n;
}

}  // namespace

// Returns the page it replaces so that a caller can put it back later. Null means the slot was
// empty or the slot number is out of range; registering null empties a slot.
const uiWndInfo* uiTabDef_SetPage(UiTabPage slot, const uiWndInfo* page) {
  const int i = static_cast<int>(slot);
  if (i < 0 || i >= static_cast<int>(UiTabPage::Count)) return nullptr;
  const uiWndInfo* old = g_pages[i];
  g_pages[i] = page;
  return old;
}

const uiWndInfo* uiTabDef_GetPage(UiTabPage slot) {
  const int i = static_cast<int>(slot);
  return i >= 0 && i < static_cast<int>(UiTabPage::Count) ? g_pages[i] : nullptr;
}

// Only the page numbered 52 depends on the device: it is shown for device type 4 alone.
BOOL local_IsDspWindow(const uiWndInfo* tab, int deviceType) {
  if (tab == nullptr) return FALSE;
  return tab->dlgNo != 52 || deviceType == 4;
}

// list needs room for UITAB_MAX_TABS entries. Once the sheet kind is accepted, *count restarts at
// 0 and grows with each tab, so after a 0 return its value and the list are not to be used.
int local_SetWndInfoList(int sheetKind, int deviceType, int tabDesign, int* count, const uiWndInfo** list) {
  if (count == nullptr || list == nullptr) return 0;
  const UiTabPage* source = nullptr;
  int n = 0;
  if (sheetKind == UITAB_SHEET_PRINTER) {
    source = tabDesign == 1 ? kDefaultTabListPrn_B : kDefaultTabListPrn;
    n = tabDesign == 1 ? static_cast<int>(std::size(kDefaultTabListPrn_B)) : static_cast<int>(std::size(kDefaultTabListPrn));
  } else if (sheetKind == UITAB_SHEET_DOCUMENT) {
    source = tabDesign == 1 ? kDefaultTabListDoc_B : kDefaultTabListDoc;
    n = tabDesign == 1 ? static_cast<int>(std::size(kDefaultTabListDoc_B)) : static_cast<int>(std::size(kDefaultTabListDoc));
  } else {
    return 0;
  }
  *count = 0;
  for (int i = 0; i < n; ++i) {
    const uiWndInfo* tab = uiTabDef_GetPage(source[i]);
    if (tab == nullptr || !local_IsDspWindow(tab, deviceType)) continue;
    // Tested before the write, so an entry past the end of list is never stored.
    if (*count == UITAB_MAX_TABS) {
      MessageBoxW(nullptr, u"Tab's number is too large.\n", u"local_SetWndInfoList error!", MB_OK);
      return 0;
    }
    list[(*count)++] = tab;
  }
  return 1;
}

// Replaces sheet 3 by the GrpMono page when the colour check returns 2, and sheet 5 by the InitVRK
// page when capability 0x2000000 is present. If the variant isn't registered, the original tab is
// kept, so a tab never disappears here.
const uiWndInfo* local_uiSwapTab(UiData* uiData, const uiWndInfo* tab) {
  const DWORD number = SheetNumber(tab);
  if (number == 3 && uiData != nullptr && uiCom_CheckPrinterSupportColor(uiData->finfo) == 2) {
    if (const uiWndInfo* mono = uiTabDef_GetPage(UiTabPage::GrpMono); mono != nullptr) return mono;
  }
  if (number == 5 && uiCom_CheckCapability(uiData, 0x2000000)) {
    if (const uiWndInfo* vrk = uiTabDef_GetPage(UiTabPage::InitVRK); vrk != nullptr) return vrk;
  }
  return tab;
}

// Writes each tab followed directly by its sub dialogs: tab A with sub dialogs x and y, then tab
// B, becomes A, x, y, B with *total = 4. The caller releases the array with GlobalFree; the pages
// in it are only borrowed.
const uiWndInfo** uiSetWndInfoTbl(const uiWndInfo* const* tabs, int count, int* total) {
  if (tabs == nullptr || total == nullptr || count < 0) return nullptr;
  for (int i = 0; i < count; ++i)
    if (tabs[i] == nullptr) return nullptr;
  const int n = Entries(tabs, count);
  // At least one slot is allocated, so an empty list still gives a valid pointer and null always
  // means failure.
  auto** out = static_cast<const uiWndInfo**>(GlobalAlloc(GPTR, sizeof(uiWndInfo*) * static_cast<std::size_t>(n > 0 ? n : 1)));
  if (out == nullptr) return nullptr;
  int k = 0;
  for (int i = 0; i < count; ++i) {
    out[k++] = tabs[i];
    const uiTabSheet* sheet = tabs[i]->tabSheet;
    if (sheet == nullptr) continue;
    // If a sheet has a subCount but no array, null entries are written in their place. This keeps
    // the number of entries equal to what Entries counted, but readers of the list must expect
    // nulls.
    for (DWORD j = 0; j < sheet->subCount; ++j) out[k++] = sheet->subDialogs != nullptr ? sheet->subDialogs[j] : nullptr;
  }
  *total = n;
  return out;
}

// Allocates a zeroed array of the right size and reports its length; the entries are not filled
// in. Pass the same sheet kind, UiData and device type to uiTabDef_MakeWndInfoTbl, with *count as
// the capacity, because a different choice can need a different number of entries.
const uiWndInfo** uiTabDef_AllocWndInfoTbl(int sheetKind, UiData* uiData, int* count, int deviceType) {
  if (count == nullptr) return nullptr;
  const uiWndInfo* tabs[UITAB_MAX_TABS] = {};
  int shown = 0;
  if (!ShownTabs(sheetKind, uiData, deviceType, &shown, tabs)) return nullptr;
  const int n = Entries(tabs, shown);
  auto** out = static_cast<const uiWndInfo**>(GlobalAlloc(GPTR, sizeof(uiWndInfo*) * static_cast<std::size_t>(n > 0 ? n : 1)));
  if (out == nullptr) return nullptr;
  *count = n;
  return out;
}

int uiTabDef_MakeWndInfoTbl(int sheetKind, UiData* uiData, const uiWndInfo** array, int deviceType, int capacity) {
  if (array == nullptr) return 0;
  const uiWndInfo* tabs[UITAB_MAX_TABS] = {};
  int shown = 0;
  if (!ShownTabs(sheetKind, uiData, deviceType, &shown, tabs)) return 0;
  int total = 0;
  // The list is built separately first, so array stays untouched if it is too small: 5 entries
  // against a capacity of 4 return 0 and write nothing.
  const uiWndInfo** list = uiSetWndInfoTbl(tabs, shown, &total);
  if (list == nullptr) return 0;
  const bool fits = total <= capacity;
  if (fits)
    for (int i = 0; i < total; ++i) array[i] = list[i];
  GlobalFree(list);
  return fits ? 1 : 0;
}
