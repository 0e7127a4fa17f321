// The common property-sheet library as the plug-ins load it by name: its one
// entry runs the platform's frame.
#include "platform/window/propsheet.h"

extern "C" __attribute__((visibility("default"))) LONG CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI,
                                                                              LPARAM lParam, DWORD* pResult) {
  return zk_common_property_sheet(hWndOwner, pfnPropSheetUI, lParam, pResult);
}
