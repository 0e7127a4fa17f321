// The sheet root's accessors: what UiData keeps for every page of a sheet.
#include <cstring>

#include "core/common/qzlib_module.h"
#include "core/ddd/qzlib_device.h"
#include "core/ddd/qzlib_jobowner.h"
#include "core/devmode/cddd.h"
#include "core/stores/fax_list.h"
#include "core/stores/pd_system.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/spooler/spooler.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/common/uicom_units.h"
#include "ui-framework/data/uidata.h"

namespace {

// The copy is n characters with the terminator counted, so "ab" takes 3 characters, or 6 bytes. It
// comes from GlobalAlloc and must be released with GlobalFree, which FreeText does. Null is
// returned both for null text and for a failed allocation; callers here that must tell the two
// apart pass an empty string in place of null.
WCHAR* Dup(const WCHAR* text) {
  if (text == nullptr) return nullptr;
  const std::size_t n = u16_len(text) + 1;
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, n * sizeof(WCHAR)));
  if (copy != nullptr) std::memcpy(copy, text, n * sizeof(WCHAR));
  return copy;
}

// Clearing the caller's pointer makes a second call harmless and lets the field read as "no text"
// again.
void FreeText(WCHAR** text) {
  if (*text != nullptr) GlobalFree(*text);
  *text = nullptr;
}

}  // namespace

HINSTANCE uiGetDlgHInst(const MsgInfo*) { return resource_get_hInstance(); }

Finfo* uiGetCFileInfoByHDlg(HWND dialog) {
  UiData* d = uiGetUiData(dialog);
  return d != nullptr ? d->finfo : nullptr;
}

// The text still belongs to the UiData; uiData_SetHelpFileName frees it when it stores a new path,
// so don't keep the pointer across that call.
const WCHAR* uiGetHelpFileName(const UiData* uiData) { return uiData != nullptr ? uiData->helpFile : nullptr; }

// Asks the spooler for driver info level 3 and keeps its own copy of the help path. A driver
// without a help file is stored as an empty string, so a null helpFile means that no path has been
// stored. On a 0 return the earlier path is still in place.
int uiData_SetHelpFileName(UiData* uiData) {
  if (uiData == nullptr || uiData->printer == nullptr) return 0;
  BYTE* block = MyGetPrinterDriver(uiData->printer, 3);
  if (block == nullptr) return 0;
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(block);
  // The string info points to lies inside block, so it must be duplicated before block is freed.
  WCHAR* copy = Dup(info->pHelpFile != nullptr ? info->pHelpFile : u"");
  GlobalFree(block);
  if (copy == nullptr) return 0;
  // The old path is dropped only once the new copy exists, which is what keeps it intact when the
  // allocation fails.
  FreeText(&uiData->helpFile);
  uiData->helpFile = copy;
  return 1;
}

const WCHAR* uiGetHelpFileNameForReg(const UiData* uiData) {
  const WCHAR* path = uiGetHelpFileName(uiData);
  return path != nullptr ? uiCom_GetFileNamePointer(path) : nullptr;
}

DWORD uiGetEndCopy(const UiData* uiData) { return uiData != nullptr ? uiData->endCopy : 0; }
void uiSetEndCopy(UiData* uiData, DWORD flag) {
  if (uiData != nullptr) uiData->endCopy = flag;
}
// Returns -1 rather than 0 for a missing UiData, so that case can't be mistaken for dialog number
// 0.
INT uiData_GetDspDlgNo(const UiData* uiData) { return uiData != nullptr ? uiData->shownDlgNo : -1; }
void uiData_SetDspDlgNo(UiData* uiData, INT dlgNo) {
  if (uiData != nullptr) uiData->shownDlgNo = dlgNo;
}

// The port name is read once and cached: while portName is set, further calls return 1 without
// asking the spooler. A printer without a port name is cached as an empty string, which counts as
// registered too. To pick up a changed port, call uiData_ReleasePortName first.
int uiData_RegistPortName(UiData* uiData) {
  if (uiData == nullptr) return 0;
  if (uiData->portName != nullptr) return 1;
  if (uiData->printer == nullptr) return 0;
  BYTE* block = MyGetPrinter(uiData->printer, 2);
  if (block == nullptr) return 0;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block);
  uiData->portName = Dup(info->pPortName != nullptr ? info->pPortName : u"");
  GlobalFree(block);
  return uiData->portName != nullptr ? 1 : 0;
}

void uiData_ReleasePortName(UiData* uiData) {
  if (uiData != nullptr) FreeText(&uiData->portName);
}

void* uiData_GetTrayToolTip(const UiData* uiData) { return uiData != nullptr ? uiData->trayToolTip : nullptr; }
// Only the pointer is stored. The previous value is not freed here, so whoever allocated it has to
// keep track of it; the layout tooltip and work area setters behave the same way.
void uiData_SetTrayToolTip(UiData* uiData, void* data) {
  if (uiData != nullptr) uiData->trayToolTip = data;
}
void uiSetUserSelWorkArea(UiData* uiData, void* area) {
  if (uiData != nullptr) uiData->userSelWorkArea = area;
}
void* uiGetUserSelWorkAreabyUiData(const UiData* uiData) {
  return uiData != nullptr ? uiData->userSelWorkArea : nullptr;
}
void* uiGetUserSelWorkAreabyHDlg(HWND dialog) { return uiGetUserSelWorkAreabyUiData(uiGetUiData(dialog)); }

// Leaves the unit at 0 unless the driver has capability bit 0x800000 and the user's locale
// measures in U.S. units, which then gives 1. A missing capability or a failed locale query still
// counts as success with unit 0; only a null UiData returns 0.
int uiData_InitDefaultUnit(UiData* uiData) {
  if (uiData == nullptr) return 0;
  uiData->defaultUnit = 0;
  if (uiData->finfo == nullptr || !qzLib_CheckCapability_Indirect(uiData->finfo->main, 0x800000)) return 1;
  WCHAR measure[4] = {};
  // LOCALE_IMEASURE yields a digit as text, "0" for metric and "1" for U.S., hence the comparison
  // with a character and not a number.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 4) > 0 && measure[0] == u'1')
    uiData->defaultUnit = 1;
  return 1;
}

WORD uiData_GetDefaultUnit(const UiData* uiData) { return uiData != nullptr ? uiData->defaultUnit : 0; }
// Copies the default, so uiData_InitDefaultUnit has to run before it. uiData_SetDspUnit later
// changes the shown unit alone, and the default stays available for another reset.
void uiData_InitDspUnit(UiData* uiData) {
  if (uiData != nullptr) uiData->dspUnit = uiData->defaultUnit;
}
void uiData_SetDspUnit(UiData* uiData, WORD unit) {
  if (uiData != nullptr) uiData->dspUnit = unit;
}
WORD uiData_GetOwnerNameBeforeSelection(const UiData* uiData) {
  return uiData != nullptr ? uiData->ownerNameBeforeSelection : 0;
}
void uiData_SetOwnerNameBeforeSelection(UiData* uiData, WORD choice) {
  if (uiData != nullptr) uiData->ownerNameBeforeSelection = choice;
}
WORD uiData_GetChildDlgTitleDdmId(const UiData* uiData) { return uiData != nullptr ? uiData->childDlgTitleId : 0; }
void uiData_SetChildDlgTitleDdmId(UiData* uiData, WORD id) {
  if (uiData != nullptr) uiData->childDlgTitleId = id;
}

// Only sets the pointer to null and frees nothing. It belongs before the first
// uiData_AddRootTabTitle; an existing list is released with uiData_FreeRootTabTitle.
void uiData_InitRootTabTitle(UiData* uiData) {
  if (uiData != nullptr) uiData->rootTabTitles = nullptr;
}

// Appends to a null-terminated array by building a longer one. On TRUE the list owns title, which
// must come from GlobalAlloc because uiData_FreeRootTabTitle passes it to GlobalFree; on FALSE it
// remains the caller's.
BOOL uiData_AddRootTabTitle(UiData* uiData, WCHAR* title) {
  if (uiData == nullptr || title == nullptr) return FALSE;
  std::size_t n = 0;
  if (uiData->rootTabTitles != nullptr)
    while (uiData->rootTabTitles[n] != nullptr) ++n;
  // One extra slot is for the new title and one for the terminator, which GPTR has already zeroed.
  // With two titles present, n is 2: four slots are allocated, the title goes into slot 2 and slot
  // 3 stays null.
  auto* list = static_cast<WCHAR**>(GlobalAlloc(GPTR, sizeof(WCHAR*) * (n + 2)));
  if (list == nullptr) return FALSE;
  for (std::size_t i = 0; i < n; ++i) list[i] = uiData->rootTabTitles[i];
  list[n] = title;
  // Only the old array is freed; its strings have moved to the new one.
  if (uiData->rootTabTitles != nullptr) GlobalFree(uiData->rootTabTitles);
  uiData->rootTabTitles = list;
  return TRUE;
}

// Frees the strings first, since the array is needed to find them, and then the array. The null
// left behind lets titles be added afresh.
void uiData_FreeRootTabTitle(UiData* uiData) {
  if (uiData == nullptr || uiData->rootTabTitles == nullptr) return;
  for (std::size_t i = 0; uiData->rootTabTitles[i] != nullptr; ++i) GlobalFree(uiData->rootTabTitles[i]);
  GlobalFree(uiData->rootTabTitles);
  uiData->rootTabTitles = nullptr;
}

DWORD uiData_GetSkipNULLCheck(const UiData* uiData) { return uiData != nullptr ? uiData->skipNullCheck : 0; }
void uiData_SetSkipNULLCheck(UiData* uiData, DWORD flag) {
  if (uiData != nullptr) uiData->skipNullCheck = flag;
}

// There are just two slots: UI_WND_ROOT has its own, and any other window kind shares subToolTip.
// Setting the tooltip for one child kind therefore replaces it for the other child kinds.
HWND uiData_GetToolTip(UiData* uiData, WORD windKind) {
  if (uiData == nullptr) return nullptr;
  return windKind == UI_WND_ROOT ? uiData->rootToolTip : uiData->subToolTip;
}

void uiData_SetToolTip(UiData* uiData, WORD windKind, HWND tooltip) {
  if (uiData == nullptr) return;
  (windKind == UI_WND_ROOT ? uiData->rootToolTip : uiData->subToolTip) = tooltip;
}

const WCHAR* uiData_GetZoomToolTipString(const UiData* uiData) {
  return uiData != nullptr ? uiData->zoomToolTip : nullptr;
}

// Stores a copy of the text if its length from uiCom_GetStringLength is below 128. A refused text
// or a failed allocation returns 0 and leaves the previous tooltip in place.
int uiData_SetZoomToolTipString(UiData* uiData, const WCHAR* text) {
  if (uiData == nullptr || text == nullptr) return 0;
  const int bytes = uiCom_GetStringLength(text);
  // A length of 0 is accepted only for text that really is empty; 0 for text with a first
  // character means that no usable length was obtained.
  if (bytes >= 128 || (bytes == 0 && text[0] != 0)) return 0;
  WCHAR* copy = Dup(text);
  if (copy == nullptr) return 0;
  FreeText(&uiData->zoomToolTip);
  uiData->zoomToolTip = copy;
  return 1;
}

void* uiData_GetLayoutToolTip(const UiData* uiData) { return uiData != nullptr ? uiData->layoutToolTip : nullptr; }
void uiData_SetLayoutToolTip(UiData* uiData, void* data) {
  if (uiData != nullptr) uiData->layoutToolTip = data;
}

void uiData_FreeFaxAdrListInfo(UiData* uiData) {
  if (uiData == nullptr || uiData->faxAddressList == nullptr) return;
  // The contents go before the block that holds them, because FaxDialogData_Free needs the
  // structure to still be there.
  FaxDialogData_Free(uiData->faxAddressList);
  GlobalFree(uiData->faxAddressList);
  uiData->faxAddressList = nullptr;
}

// Queries the driver once and stores the 64 bits as two DWORDs, low half first: 0x0000000300000001
// gives capability[0] = 1 and capability[1] = 3. A failed query leaves the stored words as they
// were.
int uiData_InitDDDCapabilities(UiData* uiData) {
  if (uiData == nullptr || uiData->finfo == nullptr) return 0;
  ULONGLONG bits = 0;
  if (!qzLib_GetDDDCapabilities(uiData->finfo->main, &bits)) return 0;
  uiData->capability[0] = static_cast<DWORD>(bits);
  uiData->capability[1] = static_cast<DWORD>(bits >> 32);
  return 1;
}

// Joins the stored halves without asking the driver, so TRUE says only that the pointers were
// valid; uiData_InitDDDCapabilities must have succeeded for the bits to mean anything. The high
// half is widened before the shift because shifting a 32-bit value by 32 is undefined.
BOOL uiData_GetDDDCapabilities(const UiData* uiData, ULONGLONG* capabilities) {
  if (uiData == nullptr || capabilities == nullptr) return FALSE;
  *capabilities = (static_cast<ULONGLONG>(uiData->capability[1]) << 32) | uiData->capability[0];
  return TRUE;
}

void uiData_InitAllConstCheckDone(UiData* uiData) {
  if (uiData != nullptr) uiData->allConstCheckDone = 0;
}
DWORD uiData_GetAllConstCheckDone(const UiData* uiData) {
  return uiData != nullptr ? uiData->allConstCheckDone : 0;
}
void uiData_SetAllConstCheckDone(UiData* uiData) {
  if (uiData != nullptr) uiData->allConstCheckDone = 1;
}

// Without a hostCheck callback the answer is UI_HOST_UNASKED; otherwise the callback's own result
// is passed on unchanged.
int uiData_HostAnswer(const UiData* uiData, HWND window) {
  if (uiData == nullptr || uiData->hostCheck == nullptr) return UI_HOST_UNASKED;
  return uiData->hostCheck(uiData, window);
}

// The decision rests only on whether a hostCheck callback is set; the callback isn't called.
BOOL uiData_IsNewerBuild(const UiData* uiData) { return uiData != nullptr && uiData->hostCheck != nullptr; }

// Finds the sheet through the control's parent, so the control must be a direct child of the page.
// On TRUE the list owns memDc and bitmap and will delete them; on FALSE they stay with the caller.
// An id already in the list is not replaced: the new node goes in front of the older one.
BOOL uiData_AddControlBackground(HWND control, HDC memDc, HBITMAP bitmap, DWORD refreshRequested, DWORD refreshed) {
  UiData* d = control != nullptr ? uiGetUiData(GetParent(control)) : nullptr;
  const int id = control != nullptr ? GetDlgCtrlID(control) : 0;
  if (d == nullptr || id <= 0) return FALSE;
  auto* node = static_cast<UiCtlBackground*>(GlobalAlloc(GPTR, sizeof(UiCtlBackground)));
  if (node == nullptr) return FALSE;
  *node = {static_cast<DWORD>(id), memDc, bitmap, refreshRequested, refreshed, d->ctlBackgrounds};
  d->ctlBackgrounds = node;
  return TRUE;
}

// Nodes are added at the head, so for a repeated id this returns the one added last.
UiCtlBackground* uiData_FindControlBackground(const UiData* uiData, DWORD ctlId) {
  for (UiCtlBackground* n = uiData != nullptr ? uiData->ctlBackgrounds : nullptr; n != nullptr; n = n->next)
    if (n->ctlId == ctlId) return n;
  return nullptr;
}

namespace {
void local_FreeBackground(UiCtlBackground* node) {
  // The DC goes first: a bitmap selected into a DC cannot be deleted.
  if (node->memDc != nullptr) DeleteDC(node->memDc);
  if (node->bitmap != nullptr) DeleteObject(node->bitmap);
  GlobalFree(node);
}
}  // namespace

// Removes at most one node, the newest with this id. In a list of ids 7, 5, 7, deleting 7 leaves
// 5, 7, and the older entry can be found again.
void uiData_DeleteControlBackground(UiData* uiData, DWORD ctlId) {
  if (uiData == nullptr) return;
  // Walking by the address of each link lets the head and a later node be unlinked by the same
  // assignment, with no separate "previous" pointer.
  for (UiCtlBackground** at = &uiData->ctlBackgrounds; *at != nullptr; at = &(*at)->next) {
    if ((*at)->ctlId != ctlId) continue;
    UiCtlBackground* gone = *at;
    *at = gone->next;
    local_FreeBackground(gone);
    return;
  }
}

void uiData_FreeControlBackgrounds(UiData* uiData) {
  if (uiData == nullptr) return;
  while (UiCtlBackground* n = uiData->ctlBackgrounds) {
    // The head moves on before the node is freed, as n->next can't be read afterwards.
    uiData->ctlBackgrounds = n->next;
    local_FreeBackground(n);
  }
}

DWORD uiData_GetEnableAltVRK(const UiData* uiData) { return uiData != nullptr ? uiData->enableAltVRK : 0; }

// The driver's answer goes through a local variable, so a failed query returns 0 without changing
// the stored flag.
int uiData_InitEnableAltVRK(UiData* uiData) {
  if (uiData == nullptr || uiData->finfo == nullptr) return 0;
  DWORD enabled = 0;
  if (!qzLib_IsEnableAltVRK(uiData->finfo->main, &enabled)) return 0;
  uiData->enableAltVRK = enabled;
  return 1;
}
