// For tests: a page of a sheet, that is a window with the dialog slots whose
// DWL_USER value is a page table over a copy of the given settings, with the
// sheet's UiData on the given printer. Header only.
#pragma once

#include <cstring>

#include "core/devmode/kvtdevmode.h"
#include "platform/window/window.h"
#include "ui-framework/data/uidata.h"

class UiTestPage {
 public:
  UiTestPage(HANDLE printer, Finfo* finfo, const BYTE* devmode, const BYTE* printerData) {
    ui.printer = printer;
    ui.finfo = finfo;
    if (!uiSetDat_AllocSettingData(&settings_)) return;
    if (devmode != nullptr) std::memcpy(settings_.devmode, devmode, KVTDM_FULL_SIZE);
    if (printerData != nullptr) std::memcpy(settings_.printerData, printerData, KVTDM_PRINTERDATA_SIZE);
    table = uiLParamMakeLParamTbl(nullptr, &ui, &settings_, nullptr);
    if (table == nullptr) return;
    WNDCLASSW pageClass{};
    pageClass.lpfnWndProc = DefWindowProcW;
    pageClass.cbWndExtra = DLGWINDOWEXTRA;
    pageClass.lpszClassName = u"ZkTestSheetPage";
    RegisterClassW(&pageClass);
    window = CreateWindowExW(0, u"ZkTestSheetPage", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (window != nullptr) SetWindowLongPtrW(window, DWL_USER, reinterpret_cast<LONG_PTR>(table));
  }
  ~UiTestPage() {
    if (window != nullptr) DestroyWindow(window);
    uiLParamDeleteLParamTbl(&table);
    uiSetDat_FreeSettingData(&settings_);
  }
  UiTestPage(const UiTestPage&) = delete;
  UiTestPage& operator=(const UiTestPage&) = delete;

  UiData ui{};
  LParamTbl* table = nullptr;
  HWND window = nullptr;

 private:
  SettingData settings_{};
};
