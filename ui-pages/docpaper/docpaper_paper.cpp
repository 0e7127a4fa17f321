// The Paper tab's dialog procedure and its own display procedures.
#include <cstring>
#include <set>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_tables.h"
#include "core/settings/ddm_value.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"
#include "core/favorites/favorite_store.h"
#include "core/stores/curuser.h"
#include "core/stores/ppmgn.h"
#include "core/stores/ppmgn_array.h"
#include "core/settings/qzlib_settings.h"
#include "core/ddd/qzlib_device.h"
#include "platform/base/memory.h"
#include "platform/gdi/gdi.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/data/uicom_paper.h"
#include "ui-framework/data/uicom_sheet.h"
#include "ui-framework/constraint/cnst_alldev.h"
#include "ui-framework/frame/uibitmap.h"
#include "ui-pages/docdetail/detail_header.h"
#include "ui-pages/docstamp/stamp_page.h"
#include "ui-pages/docpaper/docpaper.h"
#include "ui-pages/docpaper/docpaper_printtype.h"

namespace {

// Gives the notification code, or 0 for any message other than WM_NOTIFY and for a null lParam.
// The PSN_ codes compared with it are nonzero, so 0 matches none of them and callers need no
// message test of their own.
UINT local_Code(UINT message, LPARAM lParam) {
  return message == WM_NOTIFY && lParam != 0 ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
}
bool local_IsSetActive(UINT message, LPARAM lParam) { return local_Code(message, lParam) == PSN_SETACTIVE; }

// Reads a numeric setting from the sheet's devmode. A null info, a null devmode and a failed read
// all give the fallback, so with the default a failure looks like a stored 0; a caller that must
// tell them apart passes a fallback outside the setting's values, as local_ChoiceName does with
// 0xFFFFFFFF.
DWORD local_Number(const MsgInfo* info, WORD id, DWORD fallback = 0) {
  DWORD v = fallback;
  if (info == nullptr || info->devmode == nullptr ||
      cdm_GetNumber(id, info->devmode, KVTDM_FULL_SIZE, info->printerData, &v) != 1)
    return fallback;
  return v;
}

// The text of a string setting ("" when it cannot be read).
std::u16string local_Text(const MsgInfo* info, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (info == nullptr || ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &value) != DDM_OK ||
      type != DDM_TYPE_STRING || value == 0)
    return {};
  // The value is an address; building the returned string copies the characters, so the result
  // stays valid when the devmode is written afterwards.
  return reinterpret_cast<const WCHAR*>(value);
}

// A dialog without sheet data counts as lacking the capability.
bool local_Capability(const MsgInfo* info, DWORD code) {
  UiData* d = info != nullptr ? uiGetUiData(info->dlg) : nullptr;
  return d != nullptr && uiCom_CheckCapability(d, code);
}

// Optional replacement for the header-lock question. While it is null, docpaper_HeaderLocked asks
// uiDspHdr_IsHeaderPrintSettingON instead.
DocPaperHeaderLockFn g_headerLock = nullptr;

}  // namespace

// ---- dialog procedure ------------------------------------------------------------------

LRESULT uiPapInitDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  // Messages other than WM_INITDIALOG are answered 1 with no work done; uiOutSetActive does the
  // same for what is not an activation.
  if (message != WM_INITDIALOG) return 1;
  const LRESULT r = uiMsg_InitDialogRoot(dialog, message, wParam, lParam, dlgNo, ctx);
  // The printer picture's tray tooltips: made once per sheet, their tools per page.
  if (r != 0 && uiCreateToolTip(dialog)) uiAddtooltoToolTip(dialog);
  return r;
}

// Activation of the page: the tooltip tools are set and the changed-id list is set to null before
// uiMsg_SetActive runs. Procedures that read the list, such as uiEditZoomSetScale and
// uiPaperOutput, therefore test it for null first.
LRESULT uiOutSetActive(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  if (!local_IsSetActive(message, lParam)) return 1;
  MsgInfo info{};
  if (uiInitMsgInfo(&info, dialog, GetParent(dialog), dlgNo, UI_WND_ROOT)) uiSettooltoToolTip(&info, dialog);
  uiSetChangedID(&info, nullptr);
  return uiMsg_SetActive(dialog, message, wParam, lParam, dlgNo, ctx);
}

namespace {
// Work areas the Paper tab made itself (a sheet that brings none).
std::set<void*>& local_OwnAreas() {
  // Holds the areas this tab has to free. local_uiPapUserSelCombInitDialog adds an area when it
  // allocates one, and uiDlgPaper takes it out and frees it at WM_DESTROY. An area that is not in
  // the set belongs to the sheet and is left alone.
  static std::set<void*> areas;
  return areas;
}
}  // namespace

// Looks up the standard handler for the message, lets the page's own initialisation and activation
// procedures take its place, and calls the result. The replace calls need the slot found by the
// lookup, so they must follow it. A message without a handler is answered FALSE.
INT_PTR uiDlgPaper(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  UiMsgFnc handler = nullptr;
  int slot = 0;
  // This cleanup stands before the handler lookup because that lookup may leave the procedure
  // early. The erase answers 0 for an area the sheet brought, which is then not freed. The pointer
  // is cleared so that nothing later in the teardown reaches the freed area.
  if (message == WM_DESTROY) {
    UiData* d = uiGetUiData(dialog);
    if (d != nullptr && d->userSelWorkArea != nullptr && local_OwnAreas().erase(d->userSelWorkArea) != 0) {
      uiUedFreeUserSelWorkArea(static_cast<UserSelWorkArea*>(d->userSelWorkArea));
      d->userSelWorkArea = nullptr;
    }
  }
  if (!uiMsg_GetMsgFncTemplete(message, wParam, lParam, UI_WND_ROOT, &handler, &slot)) return FALSE;
  uiMsg_ReplaceMsgFnc(uiPapInitDialog, 1, &handler, slot);
  uiMsg_ReplaceMsgFnc(uiOutSetActive, 2, &handler, slot);
  return static_cast<INT_PTR>(uiMsg_CallMsgFnc(dialog, message, wParam, lParam, DOCPAPER_DLG_PAPER, UI_WND_ROOT,
                                               handler));
}

// ---- simple procedures ---------------------------------------------------------------------

LRESULT uiPap_FreeToolInfo(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*) { return 0; }

// TRUE lets uiEditZoom go on to the type handler, also when nothing had to be written; FALSE makes
// it stop and answer 0. A scale is written in two cases: 100 when setting 0x0501 has just become
// 1, and the fitting scale while 0x0501 is not 1 and the constraint action is 0 or 14.
BOOL uiEditZoomSetScale(MsgInfo* info, UINT message, const UiIdTbl* record) {
  const DmData* d = uiGetNowDmData(info->dlg, record);
  WORD action = 0;
  if (d == nullptr || !uiGetNowFuncConst(info->dlg, record, &action)) return FALSE;
  const bool on = local_Number(info, 0x0501) == 1;
  LONG scale = 0;
  if (on) {
    const WORD* changed = uiGetChangedID(info);
    // All three tests are needed: without them each activation, and each update caused by another
    // setting, would put the user's scale back to 100 and pull the focus into the edit.
    if (message != UI_WM_UPDATE || changed == nullptr || !uiSearchChangedId(changed, 0x0501)) return TRUE;
    // The zoom was just switched on: it starts at 100 % with the focus in the edit.
    SetFocus(GetDlgItem(info->dlg, record->ctlId));
    scale = 100;
  } else if (action == 0 || action == 14) {
    // Off: the edit shows the scale that fits the paper on the output paper.
    // Without one to fit (no output paper read) it shows the stored scale: an
    // edit left empty would be read back at deactivation as a scale above
    // the range and stored, the zoom being unchecked while it is off.
    if (!uiCom_GetZoomScale(info, &scale)) return TRUE;
  } else {
    return TRUE;
  }
  // The call may hand back a block through this pointer. It is freed before the result is tested,
  // so the error return does not leak it.
  WORD* more = nullptr;
  const int r = uiSetRightData(info, record, d, d->type, static_cast<DWORD_PTR>(scale), &more);
  if (more != nullptr) GlobalFree(more);
  if (r == UI_SETDATA_ERROR) return FALSE;
  uiGetDmIdData(info, record);  // the edit shows the value just written
  return TRUE;
}

// The scale is put right before the type handler sees an update or activation, so the handler
// works on the value already written. Other messages go straight to the type handler.
LRESULT uiEditZoom(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                   const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  if ((message == UI_WM_UPDATE || local_IsSetActive(message, lParam)) && !uiEditZoomSetScale(info, message, record))
    return 0;
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

// Counts decimal digits by dividing by ten: 100 becomes 10, then 1, which makes 3. Values below
// 10, zero and negative ones included, give 1.
int docpaper_DigitsOf(LONG maximum) {
  int digits = 1;
  for (LONG v = maximum; v >= 10; v /= 10) ++digits;
  return digits;
}

// At activation the edit is limited to as many characters as the largest allowed value has digits,
// so a maximum of 9999 allows four. EM_LIMITTEXT restricts typing, not the value: with that
// maximum 4 a user can still type a number outside a narrower range such as 1 to 5000.
LRESULT uiDspEditCopies(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                        const void* typeTable) {
  if (info != nullptr && record != nullptr && local_IsSetActive(message, lParam)) {
    LONG lo = 0, hi = 0;
    if (uiGetMinMax(info, record, &lo, &hi))
      SendMessageW(GetDlgItem(info->dlg, record->ctlId), EM_LIMITTEXT, static_cast<WPARAM>(docpaper_DigitsOf(hi)),
                   0);
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

// Choosing the user-defined size works in two steps. The update that reports it posts
// UI_WM_CTL2533, and that message, once dispatched, opens the size dialog. Posting lets the
// running update finish before a dialog appears on top of it.
LRESULT uiPaperOutput(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                      const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  if (message == UI_WM_UPDATE && record->ctlId == DOCPAPER_PAPER) {
    const WORD* changed = uiGetChangedID(info);
    // Both tests count: the paper size must be among the ids just changed and now be 256. Testing
    // the value alone would open the size dialog again at each update while that size stays
    // selected.
    if (changed != nullptr && uiSearchChangedId(changed, 0x0008) && local_Number(info, 0x0008) == 256)
      PostMessageW(info->dlg, UI_WM_CTL2533, DOCPAPER_PAPER, 0);
  }
  if (message == UI_WM_CTL2533) {
    // The user-defined size was chosen: its button opens the size dialog.
    int count = 0;
    // The button's record is looked up in the Paper page's own table and called with WM_COMMAND,
    // as a click would do. Without a table or a record for the button nothing opens, and the
    // message is still answered 0.
    const UiIdTbl* table = uiGetControlTbl(uiGetControlInfoByDlgNo(info->dlg, DOCPAPER_DLG_PAPER));
    count = uiGetControlInfoNum(uiGetControlInfoByDlgNo(info->dlg, DOCPAPER_DLG_PAPER));
    const UiIdTbl* button = table != nullptr ? uiSameIdTbl(table, count, DOCPAPER_USERSIZE_BTN) : nullptr;
    if (button != nullptr) uiCallRecord(info, WM_COMMAND, DOCPAPER_USERSIZE_BTN, 0, button);
    return 0;
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiPap_NupOrient(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                        const void* typeTable) {
  // The constraints of the record's first display id are brought up to date before the type
  // handler runs. A record without display information skips this step, since the id is read from
  // its first element.
  if (info != nullptr && record != nullptr && message == UI_WM_UPDATE && record->dspInfo != nullptr)
    uiConstraintsUpdate(info, UI_DSP_ID(record->dspInfo[0]), 1, uiGetChangedID(info), -1);
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiPap_DefaultAll(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                         const void* typeTable) {
  // The control is hidden when the dialog is made, and the type handler still gets WM_INITDIALOG.
  // Updates and activations end here with 0, because passing them on could let the type handler
  // show the control again.
  if (info != nullptr && record != nullptr && message == WM_INITDIALOG)
    uiUpdateDisplayByConstAction(GetDlgItem(info->dlg, record->ctlId), UI_ACT_HIDDEN);
  if (message == UI_WM_UPDATE || local_IsSetActive(message, lParam)) return 0;  // stays hidden
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

// ---- print type ------------------------------------------------------------------------

BOOL uiPap_PrintTypeNullCheckSkip(UiData* uiData) {
  // Sets a one-time mark for buttons that are about to open a dialog: the print type, add and edit
  // buttons call this first. The next PSN_KILLACTIVE in uiPrintTypeBtn finds the mark, clears it
  // and lets the page go without the missing-field warning. Sheets without the capability are left
  // as they are.
  if (uiData != nullptr && uiCom_CheckCapability(uiData, qzLib_CapabilityBit(46))) uiData_SetSkipNULLCheck(uiData, 1);
  return TRUE;
}

// Answers 1 when the chosen print type still lacks something, after telling the user, and 0 when
// the page may be left. Types 1 and 2 need the text of 0x1409, type 3 needs the text of 0x01B3,
// and other types need nothing. Type 1 must also pass the password length check.
int local_IsDispWarningByJobTypeSetting(MsgInfo* info) {
  if (info == nullptr) return 0;
  const DWORD type = local_Number(info, DOCPAPER_PRINTTYPE_ID);
  UINT message = 0;
  std::u16string field;
  if (type == 1 || type == 2) {
    field = local_Text(info, 0x1409);
    message = type == 1 ? DOCPAPER_MSG_NO_SECURE_ID : DOCPAPER_MSG_NO_SAMPLE_ID;
  } else if (type == 3) {
    field = local_Text(info, 0x01B3);
    message = DOCPAPER_MSG_NO_BOX;
  } else {
    return 0;
  }
  if (field.empty()) {
    uiMsgWindow(info->dlg, 265, nullptr, MB_OK | MB_ICONEXCLAMATION, static_cast<int>(message), nullptr);
    return 1;
  }
  if (type != 1) return 0;
  const BOOL encoded = local_Capability(info, DOCPAPER_CAP_ENCODED);
  DWORD maximum = 0, minimum = 0;
  // The check also fills in the permitted lengths, which the message below shows with the name of
  // the setting concerned; that name depends on whether the encoded form is in use.
  if (qzLib_SecurePrintPasswordLengthCheck(info->devmode, info->printerData, encoded, &maximum, &minimum)) return 0;
  const WCHAR* name = uiDoc_GetFuncNameByDdmID(info, encoded ? 0x1427 : 0x140A);
  WCHAR* text = nullptr;
  if (uiMakeMsg(&text, 0, DOCPAPER_MSG_LENGTH, name != nullptr ? name : u"", static_cast<int>(minimum),
                static_cast<int>(maximum)) &&
      text != nullptr) {
    uiMsgWindow(info->dlg, 265, nullptr, MB_OK | MB_ICONEXCLAMATION, UI_NONE, text);
    GlobalFree(text);
  }
  // Reached for a password of the wrong length even if the message could not be built, so the
  // caller still holds the page.
  return 1;
}

// One button serves several print types. The record passed in is replaced by the one matching the
// current print type, and that record's own type table is used, which is why the table parameter
// is ignored.
LRESULT uiPrintTypeBtn(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void*) {
  if (info == nullptr || record == nullptr) return 0;
  UiData* d = uiGetUiData(info->dlg);
  const UiIdTbl* chosen = uiPap_PrintTypeButtonRecord(local_Number(info, DOCPAPER_PRINTTYPE_ID));
  if (message == WM_COMMAND) uiPap_PrintTypeNullCheckSkip(d);
  // With this capability a change of print type acts like a click on the button. The click is
  // posted, so it is handled after the display update has ended.
  if (message == UI_WM_UPDATE && d != nullptr && uiCom_CheckCapability(d, 0x10000000)) {
    const WORD* changed = uiGetChangedID(info);
    if (changed != nullptr && uiSearchChangedId(changed, DOCPAPER_PRINTTYPE_ID))
      PostMessageW(info->dlg, WM_COMMAND, DOCPAPER_PRINTTYPE_BTN, 0);
  }
  if (local_Code(message, lParam) == PSN_KILLACTIVE && d != nullptr && uiCom_CheckCapability(d, qzLib_CapabilityBit(46))) {
    // The mark is tested before the check and cleared at once, so it excuses one departure from
    // the page and the next one is checked again.
    if (uiData_GetSkipNULLCheck(d) != 0) {
      uiData_SetSkipNULLCheck(d, 0);
    } else if (local_IsDispWarningByJobTypeSetting(info) == 1) {
      // The posted click brings up the dialog where the missing field can be entered, and the type
      // handler is not called for this notification.
      PostMessageW(info->dlg, WM_COMMAND, DOCPAPER_PRINTTYPE_BTN, 0);
      return 1;
    }
  }
  return uiCallTypeHandler(info, message, wParam, lParam, chosen, chosen->typeTable);
}

// ---- favourites ------------------------------------------------------------------------

const WORD hfDdmId[] = {0x0510, 0x0511, 0x0512, 0x0513, 0x0514, 0x0515, 0x015F, 0x0160, 0x0161,
                        0x0162, 0x0163, 0x0164, 0x0166, 0x0167, 0x0168, 0x0169, 0x0175, 0};
// Settings that keep their present value when a favourite is applied. The closing 0 ends the loop
// in docpaper_PrepareFavorite, so a new id has to go before it; the header list above ends the
// same way.
const WORD docpaper_KeptOnApply[] = {0x0001, 0x053B, 0x0176, 0x01B7, 0};

// Passing null brings back the built-in question.
void docpaper_SetHeaderLockQuery(DocPaperHeaderLockFn fn) { g_headerLock = fn; }
int docpaper_HeaderLocked(MsgInfo* info) {
  return g_headerLock != nullptr ? g_headerLock(info) : uiDspHdr_IsHeaderPrintSettingON(info);
}

namespace {

// Copies one setting from one devmode into another; *differed when the two held different values.
bool local_CopySetting(WORD id, const BYTE* from, BYTE* to, const BYTE* printerData, bool* differed) {
  WORD type = 0, typeTo = 0;
  DWORD size = 0, sizeTo = 0;
  DWORD_PTR value = 0, valueTo = 0;
  auto* pd = const_cast<BYTE*>(printerData);
  // Both sides are read before anything is written, so a setting that cannot be read in either
  // devmode fails with the target untouched.
  if (ddm_GetValue(id, from, pd, &type, &size, &value) != DDM_OK) return false;
  if (ddm_GetValue(id, to, pd, &typeTo, &sizeTo, &valueTo) != DDM_OK) return false;
  // For these two types the value is an address, so size and contents are compared. Comparing the
  // values themselves would compare addresses in two different blocks and report a difference for
  // equal texts.
  const bool pointer = type == DDM_TYPE_STRING || type == DDM_TYPE_LOGFONT;
  bool same = false;
  if (pointer)
    same = size == sizeTo && value != 0 && valueTo != 0 &&
           std::memcmp(reinterpret_cast<const void*>(value), reinterpret_cast<const void*>(valueTo), size) == 0;
  else
    same = value == valueTo;
  if (differed != nullptr) *differed = !same;
  // Equal settings succeed without a write; the difference has been reported by then in either
  // case.
  if (same) return true;
  if (pointer) {
    // The source may lie in the block being written: copy it first.
    std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(value), reinterpret_cast<const BYTE*>(value) + size);
    const void* p = copy.data();
    // The setter is given the address of the value: for text and fonts that is the address of a
    // pointer, for numbers the address of the number itself.
    return ddm_SetValue(id, to, pd, type, size, &p) == DDM_OK;
  }
  const DWORD number = static_cast<DWORD>(value);
  return ddm_SetValue(id, to, pd, type, size, &number) == DDM_OK;
}

}  // namespace

// Merges into the loaded copy and leaves the current devmode alone. A failure may come after some
// settings were already copied, so the caller must then drop the loaded block. With the header
// locked, a favourite that differs in 0x0510, for example, gets the current value and *changed
// becomes TRUE; differences in the settings kept each time are not reported.
BOOL docpaper_PrepareFavorite(const BYTE* current, const BYTE* printerData, BYTE* loaded, BOOL headerLocked,
                              BOOL* changed) {
  if (current == nullptr || loaded == nullptr) return FALSE;
  if (changed != nullptr) *changed = FALSE;
  for (const WORD* id = docpaper_KeptOnApply; *id != 0; ++id)
    if (!local_CopySetting(*id, current, loaded, printerData, nullptr)) return FALSE;
  if (headerLocked) {
    for (const WORD* id = hfDdmId; *id != 0; ++id) {
      bool differed = false;
      if (!local_CopySetting(*id, current, loaded, printerData, &differed)) return FALSE;
      if (differed && changed != nullptr) *changed = TRUE;
    }
  }
  return TRUE;
}

namespace {

// Lists the favourites of the device description. The caller owns the list and frees it with
// cdmSelectInfoFree; null must be expected.
CdmSelectInfo* local_FavoriteList(UiData* d, const MsgInfo* info) {
  if (d == nullptr) return nullptr;
  return cdmCreateSelectItemInfo(d->printer, d->finfo, FAVORITE_SELECT_ITEM, uiGetDlgHInst(), 0, 0,
                                 info != nullptr ? info->devmode : nullptr, info != nullptr ? info->printerData : nullptr);
}

// A name up to its last carriage return (whole when it has none).
std::u16string local_CutAtLastReturn(const WCHAR* name) {
  // "A\rB\rC" becomes "A\rB", and a null name becomes an empty string. Names from the device
  // description are cut this way before they are compared with stored favourite names.
  std::u16string s = name != nullptr ? name : u"";
  const size_t cr = s.rfind(u'\r');
  if (cr != std::u16string::npos) s.resize(cr);
  return s;
}

}  // namespace

// Finds the position of a built-in favourite in the device description's list by its exact name,
// the first match winning. The search starts at 1, so 0 in *number means not found; it is set at
// the start, and a failed call leaves no old value behind.
BOOL uiPap_GetCurrentUserDDDSelNo(Finfo* finfo, LPCWSTR name, WORD* number) {
  if (number != nullptr) *number = 0;
  if (finfo == nullptr || name == nullptr || number == nullptr) return FALSE;
  CdmSelectInfo* list = cdmCreateSelectItemInfo(nullptr, finfo, FAVORITE_SELECT_ITEM, uiGetDlgHInst(), 0, 0, nullptr,
                                                nullptr);
  if (list == nullptr) return FALSE;
  BOOL found = FALSE;
  for (int i = 1; i < list->count && !found; ++i) {
    if (local_CutAtLastReturn(list->items[i].name) == name) {
      *number = static_cast<WORD>(i);
      found = TRUE;
    }
  }
  cdmSelectInfoFree(list);
  return found;
}

namespace {

UserSelWorkArea* local_Area(const MsgInfo* info) {
  return info != nullptr ? static_cast<UserSelWorkArea*>(uiGetUserSelWorkAreabyHDlg(info->dlg)) : nullptr;
}

// Stored as a single byte, which is the size that the dialog's initialisation insists on when it
// reads the value back. A key that cannot be opened is passed over silently.
void local_SaveSelPosition(UiData* d, BYTE position) {
  HKEY key = nullptr;
  if (OpenCurrentUser(d->printer, d->finfo, FAVORITE_KEY, &key)) {
    RegSetValueExW(key, u"SelPosition", 0, REG_BINARY, &position, 1);
    RegCloseKey(key);
  }
}

// The version update of the favourites index after a driver update.
BOOL local_VersinUpCurrentUserUserInfo(MsgInfo* info, UiData* d, WORD* index, DWORD capacity) {
  // Rebuilds the index against the new device description. Built-in favourites whose names are no
  // longer listed are dropped, while the user's own favourites stay whether listed or not. The
  // result goes back into the caller's array and into the registry.
  CdmSelectInfo* list = local_FavoriteList(d, info);
  if (list == nullptr) return FALSE;
  DWORD selected = local_Number(info, FAVDLG_SELECTED_ID);
  // Starts out all zero, so whatever follows the kept numbers is 0 and ends the index, even after
  // entries were dropped.
  std::vector<WORD> fresh(capacity, 0);
  DWORD n = 0;
  bool reset = false, moved = false;
  DWORD positionOfOne = 0;
  for (DWORD i = 0; i < capacity && index[i] != 0; ++i) {
    if (index[i] == 1) positionOfOne = i;
    WCHAR name[FAVDLG_NAME_CHARS] = {};
    DWORD flag = 0;
    std::vector<BYTE> dm(KVTDM_FULL_SIZE);
    if (!LoadCurrentUserUserSel(d->printer, d->finfo, info->devmode, info->printerData, index[i], nullptr, name,
                                FAVDLG_NAME_CHARS, nullptr, 0, &flag, capacity))
      continue;  // left out; the selection stays
    bool listed = false;
    for (int k = 1; k < list->count && !listed; ++k) listed = local_CutAtLastReturn(list->items[k].name) == name;
    if (flag == FAVORITE_FLAG_BUILTIN && !listed) {
      if (i == selected) reset = true;
      if (i < selected) moved = true;
      continue;
    }
    fresh[n++] = index[i];
  }
  cdmSelectInfoFree(list);
  if (reset || moved) {
    if (reset)
      selected = positionOfOne;
    else
      selected = selected > 0 ? selected - 1 : 0;
    // The position is written to the devmode and to the registry. The initialisation reads the
    // registry value afterwards and puts it over the devmode's, so changing just one would bring
    // the old position back.
    if (cdm_PutNumber(FAVDLG_SELECTED_ID, info->devmode, KVTDM_FULL_SIZE, info->printerData, selected) != 1)
      return FALSE;
    local_SaveSelPosition(d, static_cast<BYTE>(selected));
  }
  // The whole capacity is copied, not only the kept numbers, so the zero tail overwrites numbers
  // left at the end of the old index.
  std::memcpy(index, fresh.data(), capacity * sizeof(WORD));
  return SaveCurrentUserUserInfo(d->printer, d->finfo, index, capacity);
}

// Creates the base favourites and then records the driver version. The version comes last so that
// a failed creation leaves the old one in place and is tried again the next time the dialog opens.
BOOL local_InitBaseSel(MsgInfo* info, UiData* d, WORD* index, DWORD capacity) {
  const std::u16string device = local_Text(info, 0x0001);
  if (!CreateCurrentUserBaseSel(d->printer, d->finfo, device.c_str(), index, capacity)) return FALSE;
  const WORD version = static_cast<WORD>(local_Number(info, 0x0102));
  HKEY key = nullptr;
  if (!OpenCurrentUser(d->printer, d->finfo, FAVORITE_KEY, &key)) return FALSE;
  RegSetValueExW(key, u"DriverVersion", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&version), 2);
  RegCloseKey(key);
  return TRUE;
}

// Fills the work area from the stored favourites: find or make the area, empty it, read the index,
// create or update it if needed, fetch the selected position, then load the entries in index
// order. An early FALSE leaves the area with what was loaded so far.
BOOL local_uiPapUserSelCombInitDialog(MsgInfo* info) {
  UiData* d = uiGetUiData(info->dlg);
  if (d == nullptr) return FALSE;
  CdmSelectInfo* list = local_FavoriteList(d, info);
  if (list == nullptr) return FALSE;
  // Room for each favourite in the device description plus 23 more, so a list of 5 gives 28. The
  // same number sizes the index array and is passed to the calls that load and save it.
  const DWORD capacity = static_cast<DWORD>(list->count > 0 ? list->count : 0) + 23;
  cdmSelectInfoFree(list);
  UserSelWorkArea* area = local_Area(info);
  // A sheet may bring its own area, which is then reused. One made here is registered at once, so
  // that uiDlgPaper frees it when the dialog is destroyed.
  if (area == nullptr) {
    area = uiUedAllocUserSelWorkArea(capacity);
    if (area == nullptr) return FALSE;
    uiSetUserSelWorkArea(d, area);
    local_OwnAreas().insert(area);
  }
  while (area->count > 0) favdlg_RemoveEntry(area, area->count - 1);
  std::vector<WORD> index(capacity, 0);
  // No index stored yet: the favourites are made from the device description.
  if (!LoadCurrentUserUserInfo(d->printer, d->finfo, index.data(), capacity)) index.assign(capacity, 0);
  // A first number of 0 means an empty index, since 0 ends the list. An index with entries needs
  // work only when the driver is newer than the recorded version.
  if (index[0] != 0) {
    WORD stored = 0;
    HKEY key = nullptr;
    if (OpenCurrentUser(d->printer, d->finfo, FAVORITE_KEY, &key)) {
      DWORD type = 0, bytes = sizeof(stored);
      if (RegQueryValueExW(key, u"DriverVersion", nullptr, &type, reinterpret_cast<BYTE*>(&stored), &bytes) !=
          ERROR_SUCCESS)
        stored = 0;
      RegCloseKey(key);
    }
    // An unreadable version counts as 0 and so as older. With 3 recorded and 4 in the devmode the
    // update runs; with 4 in both it does not. Obsolete built-in entries are removed first, then
    // the base favourites are created, which also records the new version and so keeps this from
    // running each time.
    if (local_Number(info, 0x0102) > stored) {
      if (!local_VersinUpCurrentUserUserInfo(info, d, index.data(), capacity)) return FALSE;
      if (!local_InitBaseSel(info, d, index.data(), capacity)) return FALSE;
    }
  } else {
    cdm_PutNumber(FAVDLG_SELECTED_ID, info->devmode, KVTDM_FULL_SIZE, info->printerData, 0);
    if (!local_InitBaseSel(info, d, index.data(), capacity)) return FALSE;
  }
  // The stored position takes precedence over the one in the devmode. Its range is not tested
  // here: when the list is shown, a position past the last entry is replaced by that of favourite
  // number 1.
  HKEY key = nullptr;
  if (OpenCurrentUser(d->printer, d->finfo, FAVORITE_KEY, &key)) {
    BYTE position = 0;
    DWORD type = 0, bytes = 1;
    if (RegQueryValueExW(key, u"SelPosition", nullptr, &type, &position, &bytes) == ERROR_SUCCESS && bytes == 1)
      cdm_PutNumber(FAVDLG_SELECTED_ID, info->devmode, KVTDM_FULL_SIZE, info->printerData, position);
    RegCloseKey(key);
  }
  for (DWORD i = 0; i < capacity && index[i] != 0; ++i) {
    WCHAR name[FAVDLG_NAME_CHARS] = {};
    WCHAR comment[FAVDLG_ADD_COMMENT_CHARS] = {};
    DWORD flag = 0;
    // A favourite that cannot be loaded is skipped, so positions in the area can differ from
    // positions in the index. Code that works with the area must use an entry's number, not its
    // position, to reach the stored favourite.
    if (!LoadCurrentUserUserSel(d->printer, d->finfo, info->devmode, info->printerData, index[i], nullptr, name,
                                FAVDLG_NAME_CHARS, comment, FAVDLG_ADD_COMMENT_CHARS, &flag, capacity))
      continue;
    WORD builtin = FAVDLG_FIRST_BUILTIN;
    // The position in the device description is kept with the entry because the drawing code takes
    // the icon from there. User favourites keep the first built-in position and so share that
    // icon.
    if (flag == FAVORITE_FLAG_BUILTIN && !uiPap_GetCurrentUserDDDSelNo(d->finfo, name, &builtin)) return FALSE;
    if (!favdlg_InsertEntry(area, area->count, name, comment, flag, index[i], builtin)) return FALSE;
  }
  return TRUE;
}

// Does nothing until the combo box has its tooltip or when the position is outside the list. A
// favourite without a comment gets an empty text, which replaces the one of the previous
// selection.
void local_SetToolTipText(MsgInfo* info, UserSelWorkArea* area, int position) {
  if (area == nullptr || area->toolTip == nullptr || position < 0 || static_cast<DWORD>(position) >= area->count) return;
  const WCHAR* comment = area->entries[position].comment;
  uiTltp_UpdateText(info->dlg, area->toolTip, reinterpret_cast<UINT_PTR>(GetDlgItem(info->dlg, DOCPAPER_FAVORITES)),
                    TTF_IDISHWND | TTF_SUBCLASS, comment != nullptr ? comment : u"");
}

// Selects favourite number 1; 0 when no entry has it.
int local_uiPapUserSelCombDefault(MsgInfo* info, UserSelWorkArea* area, BOOL write, BOOL modified) {
  // The search goes by number because number 1 can stand at any position. Without `write` it just
  // reports whether the entry exists; with it the devmode, the area and the tooltip are changed
  // together, so that they agree on the selection.
  for (DWORD i = 0; i < area->count; ++i) {
    if (area->entries[i].number != 1) continue;
    if (write) {
      cdm_PutNumber(FAVDLG_SELECTED_ID, info->devmode, KVTDM_FULL_SIZE, info->printerData, i);
      area->modified = modified;
      area->selected = static_cast<int>(i);
      local_SetToolTipText(info, area, static_cast<int>(i));
    }
    return 1;
  }
  return 0;
}

// Rebuilds the combo box at activation and at each update, and decides whether the selection still
// matches the current settings. The modified mark must be settled before the items are shown,
// since the drawing code puts it in front of the name.
void local_uiPapUserSelCombSetActive(MsgInfo* info, const UiIdTbl* record) {
  UserSelWorkArea* area = local_Area(info);
  UiData* d = uiGetUiData(info->dlg);
  if (area == nullptr || d == nullptr) return;
  HWND combo = GetDlgItem(info->dlg, DOCPAPER_FAVORITES);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const UiIdTbl* cause = info->message == UI_WM_UPDATE ? uiGetUpDateIdTblPtr(info) : nullptr;
  // A change made by another control marks the favourite as modified. Control 1090 is the
  // exception: when it reports 1, favourite number 1 is selected and the mark cleared. An update
  // caused by this combo box leaves the mark as the selection change set it.
  if (cause != nullptr && cause->ctlId != record->ctlId) {
    if (cause->ctlId != 1090)
      area->modified = TRUE;
    else if (info->ctrRet == 1)
      local_uiPapUserSelCombDefault(info, area, TRUE, FALSE);
  }
  // With three entries, a stored position of 5 falls back to favourite number 1. The setting is
  // read again below because this call may have changed it.
  if (local_Number(info, FAVDLG_SELECTED_ID) >= area->count) local_uiPapUserSelCombDefault(info, area, TRUE, FALSE);
  const DWORD selected = local_Number(info, FAVDLG_SELECTED_ID);
  // The comparison runs only while the mark is clear and can only set it. A favourite whose
  // devmode cannot be loaded is not marked by this test.
  if (!area->modified && selected < area->count) {
    std::vector<BYTE> dm(KVTDM_FULL_SIZE);
    if (LoadCurrentUserUserSel(d->printer, d->finfo, info->devmode, info->printerData,
                               area->entries[selected].number, dm.data(), nullptr, 0, nullptr, 0, nullptr,
                               area->maxCount) &&
        !ddm_CompFavoriteDevmode(dm.data(), info->devmode, info->printerData))
      area->modified = TRUE;
  }
  // Items are added in the order of the area's entries, and a combo box position is used directly
  // as an entry position when drawing and selecting. The two orders must stay the same. The item
  // data points into the entries, so the combo box has to be refilled after they change.
  for (DWORD i = 0; i < area->count; ++i) {
    const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(area->entries[i].name));
    if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&area->entries[i]));
  }
  SendMessageW(combo, CB_SETCURSEL, selected, 0);
  area->selected = static_cast<int>(selected);
  local_SetToolTipText(info, area, static_cast<int>(selected));
}

void local_uiUserSelCombOwnerDraw(MsgInfo* info, const DRAWITEMSTRUCT* draw) {
  UserSelWorkArea* area = local_Area(info);
  // An item number of -1 is what an owner-drawn combo box sends when there is no item to draw, as
  // with an empty list.
  if (area == nullptr || draw == nullptr || draw->itemID == static_cast<UINT>(-1)) return;
  // A mere change of focus draws nothing; full drawing and selection changes do.
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return;
  if (draw->itemID >= area->count) return;
  const FavEntry& e = area->entries[draw->itemID];
  std::u16string text;
  // The modified mark shows in the closed part of the combo box, not in front of the names in the
  // dropped list.
  if ((draw->itemState & ODS_COMBOBOXEDIT) != 0 && area->modified) {
    std::u16string mark;
    if (uiCom_LoadString(uiGetDlgHInst(), 4715, &mark, 64)) text = mark;
  }
  text += e.name;
  // The cutting call works in place on a terminated buffer, so the text is copied into a writable
  // one with its own closing zero.
  std::vector<WCHAR> cut(text.begin(), text.end());
  cut.push_back(0);
  BOOL wasCut = FALSE;
  uiCom_CutString(32, cut.data(), &wasCut);
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  UiData* d = uiGetUiData(info->dlg);
  CdmSelectInfo* list = local_FavoriteList(d, info);
  int x = draw->rcItem.left + 2;
  if (list != nullptr) {
    // An entry whose position is past the list, or whose item has no icon, is drawn without one.
    // The list is freed after the icon has been drawn because the icon handle was taken from it.
    if (e.builtin < static_cast<DWORD>(list->count) && list->items[e.builtin].icon != nullptr)
      DrawIconEx(draw->hDC, x, draw->rcItem.top, list->items[e.builtin].icon, 16, 16, 0, nullptr, DI_NORMAL);
    cdmSelectInfoFree(list);
  }
  // The text starts 20 pixels after the icon's left edge, 16 for the icon and 4 as a gap, with or
  // without an icon. For an item at 0 the icon stands at 2 and the text at 22, so names line up.
  x += 20;
  SetBkMode(draw->hDC, TRANSPARENT);
  SetTextColor(draw->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  TextOutW(draw->hDC, x, draw->rcItem.top + 1, cut.data(), static_cast<int>(std::char_traits<char16_t>::length(cut.data())));
}

// Whether the favourite's stored devmode is all there: at least its size
// fields, and as many bytes as those claim. A value cut short is not applied.
bool local_StoredDevmodeWhole(UiData* d, DWORD number) {
  // Checked before the favourite is loaded. The value's size is asked for first and must lie
  // between the size fields and 0x100000 bytes, which bounds the buffer allocated for it.
  WCHAR sub[40];
  if (!favorite_KeyName(number, sub, 40)) return false;
  HKEY key = nullptr;
  if (!OpenCurrentUser(d->printer, d->finfo, sub, &key)) return false;
  DWORD type = 0, bytes = 0;
  bool whole = false;
  if (RegQueryValueExW(key, u"DEVMODE", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
      bytes >= KVTDM_SIZE_FIELDS_END && bytes <= 0x100000) {
    std::vector<BYTE> stored(bytes);
    if (RegQueryValueExW(key, u"DEVMODE", nullptr, &type, stored.data(), &bytes) == ERROR_SUCCESS &&
        bytes >= KVTDM_SIZE_FIELDS_END) {
      // The claimed size is compared with the bytes really read: a devmode claiming 4000 bytes
      // with 3000 stored is refused, while extra bytes behind the claimed size are accepted.
      const std::size_t claimed = kvtdm_ClaimedSize(stored.data());
      whole = claimed >= KVTDM_SIZE_FIELDS_END && claimed <= bytes;
    }
  }
  RegCloseKey(key);
  return whole;
}

// The favourite's own paper margins become the user's; in the newer build
// the printer's array takes them when the sheet's host check answers 0, read
// once and stored once. 1 when the favourite has margins, 0 when it has none,
// -1 when the array cannot be read or stored (nothing is stored then).
int local_ApplyFavoriteMargins(UiData* d, DWORD number, int host) {
  HKEY key = nullptr;
  if (!OpenCurrentUserUserSelPpMgn(d->printer, d->finfo, &key, number)) return 0;
  WCHAR name[257];
  DWORD margins[4];
  WCHAR* marginKey = ddd_GetPrinterInfo_orderedString_Indirect(d->finfo->main, 30, 0);
  const bool printerWide = ppmgn_UsesPrinterArray(host);
  // The array exists only for the printer-wide store. If it cannot be made, `stored` is false from
  // the start, the loop does not run and the result is -1.
  PpMgnArray* array = printerWide ? PpMgn_CreateMarginArray(d->printer) : nullptr;
  bool stored = !printerWide || array != nullptr;
  // The margins and their count ("Num") are the key's values.
  const DWORD values = GetCurrentUserUserSelPpMgnNum(d->printer, d->finfo, number) + 1;
  // The loop ends at the first margin the array refuses, and after 4096 values at most, whatever
  // count the registry gives. A null margin key leaves nothing to do.
  for (DWORD i = 0; marginKey != nullptr && stored && i < values && i < 4096; ++i) {
    if (!GetCurrentUserUserSelPpMgnbyIndex(0, key, i, 1, name, margins)) continue;
    DWORD paper = 0;
    bool digits = name[0] != 0;
    // The value's name is the paper code in decimal: "256" is built up as 2, 25, 256. A name with
    // any other character, such as "Num", is skipped. Testing the limit before each multiplication
    // keeps the number from overflowing, since at most 65535 is multiplied by ten; "70000" is read
    // in full and then refused.
    for (const WCHAR* p = name; *p != 0 && digits; ++p) {
      digits = *p >= u'0' && *p <= u'9' && paper <= 0xFFFF;
      if (digits) paper = paper * 10 + static_cast<DWORD>(*p - u'0');
    }
    if (!digits || paper > 0xFFFF) continue;
    // Array margins are collected in memory and saved together after the loop, so a refusal on the
    // way leaves the printer's stored margins unchanged. Without the array each paper is written
    // to the user's margins at once.
    if (array != nullptr)
      stored = PpMgn_SetUiMarginToArray(d->printer, paper, margins, array, 1) == PPMGN_OK;
    else
      PpMgn_SetUiMargin(d->printer, d->finfo, paper, margins, marginKey, 1);
  }
  // An array left empty has nothing to store.
  if (stored && array != nullptr && array->count > 0) stored = PpMgn_SaveMarginArray(d->printer, array) == PPMGN_OK;
  PpMgn_FreeMarginArray(array);
  if (marginKey != nullptr) dddFreeBlock(marginKey);
  RegCloseKey(key);
  return stored ? 1 : -1;
}

// The all-constraints check of the applied favourite, solving what conflicts.
// With conflicts: a user's favourite asks whether to save the solved settings
// as the favourite (OK saves, Cancel marks the selection modified); one of
// the device description's is only told, and marked modified. 1 to go on, 0
// when the check fails or the box gives another answer.
int local_CheckAppliedFavorite(MsgInfo* info, UiData* d, UserSelWorkArea* area, const FavEntry& e, DWORD flag) {
  CnsUnitInfo unit{};
  uiCom_GetPaperSizeUnit(d, &unit);
  UiComAllConstCheck* check = nullptr;
  if (!uiComAllConstCheckCreate(uiGetDlgHInst(), d->printer, d->finfo, info->devmode, 0, info->printerData,
                                static_cast<WORD>(d->sheetMode & 1), ALLCHECK_DEVMODE | ALLCHECK_POSTER, TRUE,
                                DOCPAPER_ALLCONST_STRING, &unit, &check, uiData_HostAnswer(d, info->dlg)))
    return 0;
  // Success without a check object means there was no conflict, so no question is asked.
  if (check == nullptr) return 1;
  std::u16string conflict;
  BOOL end = FALSE;
  // At most two pieces of conflict text are joined, fewer when the call reports the end. They are
  // copied before the object is destroyed.
  for (int i = 0; !end && i < 2; ++i) {
    const WCHAR* t = uiComAllConstCheckStrGet(check, i, &end);
    if (t != nullptr) conflict += t;
  }
  uiComAllConstCheckDestroy(&check);
  std::u16string what;
  uiCom_LoadString(uiGetDlgHInst(), DOCPAPER_STR_FAVOURITE, &what, 64);
  const bool user = flag != FAVORITE_FLAG_BUILTIN;
  WCHAR* text = nullptr;
  // The user's version of the message takes the favourite's name twice, before and after the
  // conflicts; the arguments must match the text of each message.
  const BOOL made = user ? uiMakeMsg(&text, 0, DOCPAPER_MSG_FAV_SAVE, what.c_str(), e.name, conflict.c_str(), e.name)
                         : uiMakeMsg(&text, 0, DOCPAPER_MSG_FAV_CONFLICT, what.c_str(), e.name, conflict.c_str());
  if (!made || text == nullptr) return 0;
  const int answer = uiMsgWindow(info->dlg, 265, nullptr, user ? MB_OKCANCEL | MB_ICONINFORMATION : MB_OK | MB_ICONEXCLAMATION,
                                 UI_NONE, text);
  GlobalFree(text);
  if (!user) {
    area->modified = TRUE;
    return 1;
  }
  // The devmode already holds the solved settings here, so OK stores those under the favourite's
  // number; a failed save gives 0.
  if (answer == IDOK)
    return SaveCurrentUserUserSel(d->printer, d->finfo, e.number, info->devmode, nullptr, nullptr, nullptr) ? 1 : 0;
  if (answer == IDCANCEL) {
    area->modified = TRUE;
    return 1;
  }
  return 0;
}

}  // namespace

// Applies the favourite at a position in the list. It is loaded into a scratch block, merged with
// the settings that must stay, and copied over the current devmode after its margins were stored.
// An answer of 1 means it was applied; on 0 the caller sets the combo box back to the recorded
// selection.
int local_uiPapUserSelComSelChange(MsgInfo* info, const UiIdTbl* record, int position) {
  UserSelWorkArea* area = local_Area(info);
  UiData* d = info != nullptr ? uiGetUiData(info->dlg) : nullptr;
  LParamTbl* page = info != nullptr ? uiTabGetUiLParamTblPtr(info->dlg) : nullptr;
  if (area == nullptr || d == nullptr || page == nullptr || position < 0 || static_cast<DWORD>(position) >= area->count)
    return 0;
  const FavEntry& e = area->entries[position];
  if (!local_StoredDevmodeWhole(d, e.number)) return 0;
  std::vector<BYTE> loaded(KVTDM_FULL_SIZE, 0);
  DWORD flag = 0;
  if (!LoadCurrentUserUserSel(d->printer, d->finfo, info->devmode, info->printerData, e.number, loaded.data(),
                              nullptr, 0, nullptr, 0, &flag, area->maxCount))
    return 0;
  BOOL headerKept = FALSE;
  // The merge reads the settings to keep from the current devmode, so it has to come before the
  // copy that overwrites them.
  if (!docpaper_PrepareFavorite(info->devmode, info->printerData, loaded.data(), docpaper_HeaderLocked(info) == 1,
                                &headerKept))
    return 0;
  // The favourite's margins are stored before its settings are taken: a store that fails leaves both.
  const int host = uiData_HostAnswer(d, info->dlg);
  const int margins = local_ApplyFavoriteMargins(d, e.number, host);
  if (margins < 0) return 0;
  // The mark starts afresh for the new favourite: set if locked header settings differed from the
  // favourite's, otherwise clear. It must be set before the conflict check, which may turn it on.
  area->modified = headerKept;
  std::memcpy(info->devmode, loaded.data(), KVTDM_FULL_SIZE);
  // The print-time margins follow: the user's own (1) or the printer's array (0).
  if (margins == 1 && host != UI_HOST_UNASKED)
    cdm_PutNumber(0x01CF, info->devmode, KVTDM_FULL_SIZE, info->printerData, host != 0 ? 1 : 0);
  // The check works on the devmode of the sheet, so the favourite's settings must be in place by
  // now.
  const int checked = local_CheckAppliedFavorite(info, d, area, e, flag);
  if (checked != 1) return 0;
  // The position is written after the copy, because the copy replaces the whole devmode, this
  // setting included.
  cdm_PutNumber(FAVDLG_SELECTED_ID, info->devmode, KVTDM_FULL_SIZE, info->printerData, static_cast<DWORD>(position));
  area->selected = position;
  // The favourite's stamp is reconciled with the stamp store, as when the Stamp tab opens.
  uiStampCheck(info->dlg);
  local_SetToolTipText(info, area, position);
  // Every setting may have changed: the page shows them again, caused by this combo box.
  uiSetUpDateMsgInfo(info, 0, nullptr, record);
  uiUpdateDisplay(info, nullptr);
  return 1;
}

// The combo box is handled completely here and the type handler is not called. The result of the
// initialisation is not passed on; with no usable area the later steps find nothing to show.
LRESULT uiPapUserSelComb(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                         const void*) {
  if (info == nullptr || record == nullptr) return 0;
  if (message == WM_INITDIALOG) {
    local_uiPapUserSelCombInitDialog(info);
    return 0;
  }
  if (local_IsSetActive(message, lParam) || message == UI_WM_UPDATE) {
    UserSelWorkArea* area = local_Area(info);
    // The tool is added once, at the first activation that finds a tooltip window, and before the
    // list is filled, because filling it sets the tooltip's text. The area's pointer shows that
    // this has been done.
    if (area != nullptr && area->toolTip == nullptr && local_IsSetActive(message, lParam)) {
      UiData* d = uiGetUiData(info->dlg);
      area->toolTip = d != nullptr ? uiData_GetToolTip(d, UI_WND_ROOT) : nullptr;
      if (area->toolTip != nullptr)
        uiTltp_AddTool(info->dlg, area->toolTip, reinterpret_cast<UINT_PTR>(GetDlgItem(info->dlg, DOCPAPER_FAVORITES)),
                       TTF_IDISHWND | TTF_SUBCLASS, u"");
    }
    local_uiPapUserSelCombSetActive(info, record);
    return 0;
  }
  if (message == WM_DRAWITEM) {
    local_uiUserSelCombOwnerDraw(info, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return 1;
  }
  if (message == WM_COMMAND) {
    HWND combo = GetDlgItem(info->dlg, DOCPAPER_FAVORITES);
    const WORD code = HIWORD(static_cast<DWORD>(wParam));
    // When the list closes, the combo box is set to the recorded favourite, so moving through the
    // list without choosing leaves no wrong name behind.
    if (code == CBN_CLOSEUP) {
      SendMessageW(combo, CB_SETCURSEL, local_Number(info, FAVDLG_SELECTED_ID), 0);
    } else if (code == CBN_SELENDOK) {
      const int chosen = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
      // A favourite that could not be applied has already been highlighted by the combo box, so
      // the recorded selection is put back.
      if (local_uiPapUserSelComSelChange(info, record, chosen) != 1)
        SendMessageW(combo, CB_SETCURSEL, local_Number(info, FAVDLG_SELECTED_ID), 0);
    }
  }
  return 0;
}

LRESULT uiPapUadButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void* typeTable) {
  if (info != nullptr && message == WM_COMMAND) {
    UserSelWorkArea* area = local_Area(info);
    // Fills in the fields for the add dialog from the selected favourite. Both buffers are cleared
    // first because the copying call appends. A built-in favourite offers its comment but not its
    // name, so the name field starts empty.
    if (area != nullptr && area->selected >= 0 && static_cast<DWORD>(area->selected) < area->count) {
      const FavEntry& e = area->entries[area->selected];
      std::memset(area->name, 0, sizeof(area->name));
      std::memset(area->comment, 0, sizeof(area->comment));
      if (e.flag != FAVORITE_FLAG_BUILTIN) uiCom_StrCat_toMax(area->name, e.name, FAVDLG_ADD_NAME_CHARS);
      if (e.comment != nullptr) uiCom_StrCat_toMax(area->comment, e.comment, FAVDLG_ADD_COMMENT_CHARS);
    }
    uiPap_PrintTypeNullCheckSkip(uiGetUiData(info->dlg));
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiPapUedButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void* typeTable) {
  if (info == nullptr || message != WM_COMMAND) return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  UserSelWorkArea* area = local_Area(info);
  HWND combo = GetDlgItem(info->dlg, DOCPAPER_FAVORITES);
  // Editing needs a work area and a current selection; without either the click is answered 0 and
  // no dialog opens.
  if (area == nullptr || SendMessageW(combo, CB_GETCURSEL, 0, 0) == CB_ERR) return 0;
  // A zeroed scratch devmode for the edit dialog, valid only while the type handler runs. It is
  // freed and its pointer cleared straight after, so nothing may keep the address beyond that
  // call.
  area->devmode = static_cast<BYTE*>(GlobalAlloc(GPTR, KVTDM_FULL_SIZE));
  if (area->devmode == nullptr) return 0;
  uiPap_PrintTypeNullCheckSkip(uiGetUiData(info->dlg));
  const LRESULT r = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  GlobalFree(area->devmode);
  area->devmode = nullptr;
  return r;
}

// ---- zoom condition ----------------------------------------------------------------

namespace {

// The name of a paper setting's current paper, its trailing parenthesis cut:
// from the setting's own choices, else from the paper size's (the output
// paper takes the same paper codes).
std::u16string local_ChoiceName(MsgInfo* info, WORD id) {
  SelInfo* sel = uiTabGetSelInfoTblPtr(info->dlg, id);
  if (sel == nullptr || sel->list == nullptr) sel = uiTabGetSelInfoTblPtr(info->dlg, 0x0008);
  // The fallback keeps an unreadable setting from being taken for a paper whose code is 0.
  const DWORD value = local_Number(info, id, 0xFFFFFFFF);
  if (sel == nullptr || sel->list == nullptr) return {};
  for (int i = 0; i < sel->list->count; ++i) {
    const CdmSelectItem& item = sel->list->items[i];
    if (item.value != value || item.name == nullptr) continue;
    std::u16string name = item.name;
    // The cut is done in place on a raw buffer, so a closing zero is added first. The string does
    // not notice the shorter text, and its length is set again afterwards; otherwise text added
    // later would land behind the zero.
    name.push_back(u'\0');
    uiCom_CutParenthesis(name.data(), 1);
    name.resize(std::char_traits<char16_t>::length(name.c_str()));
    return name;
  }
  return {};
}

std::u16string local_String(UINT id) {
  std::u16string s;
  uiCom_LoadString(uiGetDlgHInst(), id, &s);
  return s;
}

}  // namespace

// Builds the line from the paper name, the output paper if it differs, and a closing part. With
// 0x0127 at 1 and 0x0141 not 2, that part is message 9243 with the scale from 0x0107; with 0x0127
// at 4 it is string 9244. A part that cannot be read or built is left out.
std::u16string docpaper_ZoomConditionText(MsgInfo* info) {
  if (info == nullptr) return {};
  std::u16string text = local_ChoiceName(info, 0x0008);
  // 267: the output paper is the paper itself; one without a name is none.
  if (local_Number(info, 0x0106, 267) != 267) {
    const std::u16string output = local_ChoiceName(info, 0x0106);
    if (!output.empty()) text += local_String(9242) + output;
  }
  // The scale counts only when one page goes on a sheet and no booklet is made.
  if (local_Number(info, 0x0127) == 1 && local_Number(info, 0x0141) != 2) {
    WCHAR* scale = nullptr;
    if (uiMakeMsg(&scale, 64, 9243, static_cast<int>(local_Number(info, 0x0107))) && scale != nullptr) {
      text += scale;
      GlobalFree(scale);
    }
  } else {
    text += local_String(9244);
  }
  return text;
}

LRESULT uiZoomCondition(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                        const void* typeTable) {
  // The type handler runs first, so the text set below is what remains in the control, and its
  // answer is returned on all paths.
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (info == nullptr || record == nullptr) return result;
  HWND control = GetDlgItem(info->dlg, record->ctlId);
  UiData* d = uiGetUiData(info->dlg);
  if (control == nullptr || d == nullptr) return result;
  HWND tooltip = uiData_GetToolTip(d, info->windKind);
  const auto tool = reinterpret_cast<UINT_PTR>(control);
  if (message == WM_INITDIALOG) {
    // The second tab design has no zoom condition line.
    if (d->finfo != nullptr && qzLib_IsPCL6Driver(d->finfo->main))
      ShowWindow(control, SW_HIDE);
    else if (tooltip != nullptr)
      uiTltp_AddTool(info->dlg, tooltip, tool, TTF_IDISHWND | TTF_SUBCLASS, u"");
    return result;
  }
  if (message != UI_WM_UPDATE && !local_IsSetActive(message, lParam)) return result;
  // The text is built once and given to both the control and the tooltip, so the two cannot
  // differ.
  const std::u16string text = docpaper_ZoomConditionText(info);
  SetWindowTextW(control, text.c_str());
  // The line may be cut by its control; the tooltip shows it whole.
  if (tooltip != nullptr) uiTltp_UpdateText(info->dlg, tooltip, tool, TTF_IDISHWND | TTF_SUBCLASS, text.c_str());
  return result;
}
