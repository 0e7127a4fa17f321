// The property-sheet pages of a sheet's root tabs.
#include <cstring>
#include <string>

#include "core/devmode/cddd.h"
#include "platform/base/memory.h"
#include "platform/system/resource.h"
#include "ui-framework/frame/uiframe_private.h"

namespace {

// The tab sheets of the list, in order (uiMakeTabSheetInfo).
int uiMakeTabSheetInfo(const uiWndInfo* const* list, int count, const uiTabSheet** out) {
  // Called once with a null out to count and once to fill. Entries are packed, so out needs only
  // the counted size: four windows, one null and one without a tab sheet, give 2.
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (list[i] != nullptr && list[i]->tabSheet != nullptr) {
      if (out != nullptr) out[n] = list[i]->tabSheet;
      ++n;
    }
  return n;
}

}  // namespace

PROPSHEETPAGEW* ui_PropSheetInit(const uiWndInfo* const* list, UiData* uiData, int count, int* pageCount) {
  if (pageCount != nullptr) *pageCount = 0;
  if (list == nullptr || uiData == nullptr || count <= 0) return nullptr;
  const int n = uiMakeTabSheetInfo(list, count, nullptr);
  if (n == 0) return nullptr;
  // The zeroed memory matters: fields not set below, lParam among them, stay 0.
  auto* pages = static_cast<PROPSHEETPAGEW*>(GlobalAlloc(GPTR, sizeof(PROPSHEETPAGEW) * n));
  auto** sheets = static_cast<const uiTabSheet**>(GlobalAlloc(GPTR, sizeof(uiTabSheet*) * n));
  if (pages == nullptr || sheets == nullptr) {
    if (pages != nullptr) GlobalFree(pages);
    if (sheets != nullptr) GlobalFree(sheets);
    return nullptr;
  }
  uiMakeTabSheetInfo(list, count, sheets);
  for (int i = 0; i < n; ++i) {
    const uiTabSheet* t = sheets[i];
    PROPSHEETPAGEW& p = pages[i];
    p.dwSize = PROPSHEETPAGEW_V1_SIZE;
    p.dwFlags = PSP_HASHELP;
    p.pszTemplate = MAKEINTRESOURCEW(t->templateId);
    p.pfnDlgProc = t->dlgProc;
    // A string resource wins over a setting's name; with neither, PSP_USETITLE stays off and the
    // template's caption is shown.
    if (t->titleStrId != UI_NONE) {
      p.dwFlags |= PSP_USETITLE;
      p.pszTitle = MAKEINTRESOURCEW(static_cast<UINT_PTR>(t->titleStrId));
    } else if (t->titleDdmId != 0) {
      WORD field = 0, error = 0;
      DWORD items = 0;
      WCHAR* name = nullptr;
      DddOption* option = nullptr;
      if (cdddGetSelectItemInfo(uiData->finfo, static_cast<WORD>(t->titleDdmId), &field, &items, &name, &option,
                                &error)) {
        WCHAR* title = uiFrame_Dup(name != nullptr ? name : u"");
        cdddSelectItemInfoFree(option);
        // The page only points to the title, so uiData takes ownership of the copy; if it
        // declines, the copy is freed here and the page goes without.
        if (title != nullptr && uiData_AddRootTabTitle(uiData, title)) {
          p.dwFlags |= PSP_USETITLE;
          p.pszTitle = title;
        } else if (title != nullptr) {
          GlobalFree(title);
        }
      }
    }
  }
  // Only the helper array ends here; the caller owns the returned pages.
  GlobalFree(sheets);
  if (pageCount != nullptr) *pageCount = n;
  return pages;
}
