/*
 * Handles the messages of the Detail tab and the header print dialog, and holds the tables that
 * tie their controls to settings and handlers. A handler usually passes its message to
 * uiCallTypeHandler, with refusals and the choice of the shown entry before that call, and labels,
 * hiding and dimming after it. Two links join the handlers: the version button sets a skip flag
 * that the mail address check uses up, and the entry shown in the header list steers the check box
 * and the position radios. The header lock is applied last, over the state the type handlers
 * leave.
 */
#include "ui-pages/docdetail/detail_tab.h"

#include <cstdio>
#include <string>

#include "core/common/qzlib_module.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/data/uicom_paper.h"
#include "ui-framework/data/uitabdef.h"
#include "ui-framework/frame/uiframe.h"
#include "ui-pages/docdetail/detail_fonts.h"
#include "ui-pages/docdetail/detail_header.h"
#include "ui-pages/printer/prn_fontdlg.h"
#include "ui-pages/printer/prn_version.h"

namespace {

constexpr int kCaption = 265;
// The setting behind the zoom edit and its spin; kZoomDsp lists the same number for their records.
constexpr WORD kZoom = 0x000B;

// A control the dialog does not have is passed over, so callers can run through fixed ids without
// checking each one.
void local_Act(HWND dialog, int id, WORD action) {
  HWND control = GetDlgItem(dialog, id);
  if (control != nullptr) uiUpdateDisplayByConstAction(control, action);
}

// The two moments at which a page redraws its state: the framework's own update message and the
// page becoming active. lParam is a pointer to NMHDR under WM_NOTIFY alone, so the message is
// tested before it is read.
bool local_Activation(UINT message, LPARAM lParam) {
  if (message == UI_WM_UPDATE) return true;
  return message == WM_NOTIFY && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE;
}
bool local_Notify(UINT message, LPARAM lParam, UINT code) {
  return message == WM_NOTIFY && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == code;
}

std::u16string local_String(UINT id) {
  std::u16string s;
  uiCom_LoadString(resource_get_hInstance(), id, &s);
  return s;
}

// A setting without a name gives an empty string, so the result can go straight into a message as
// text.
std::u16string local_FuncName(MsgInfo* info, WORD id) {
  const WCHAR* name = uiDoc_GetFuncNameByDdmID(info, id);
  return name != nullptr ? name : u"";
}

// GetDlgItemTextW counts the terminator in its size, hence limit + 1: a limit of 128 asks for 129
// characters. Limits of 259 and above are held to the 260 of the buffer, and longer text is cut.
std::u16string local_ControlText(HWND dialog, int id, int limit) {
  WCHAR buffer[260] = {};
  GetDlgItemTextW(dialog, id, buffer, limit + 1 < 260 ? limit + 1 : 260);
  return buffer;
}

// A list name up to its last carriage return, as the lists show it.
std::u16string local_Cut(const WCHAR* name) {
  if (name == nullptr) return {};
  // The cut text is a block of its own, copied and then freed here; when there is none, the name
  // is used whole.
  WCHAR* cut = uiLbCbCutStr(name);
  if (cut == nullptr) return name;
  std::u16string text = cut;
  GlobalFree(cut);
  return text;
}

// The name of the chosen item of a header position setting, or empty.
std::u16string local_PositionName(MsgInfo* info, WORD id) {
  SelInfo* sel = uiTabGetSelInfoTblPtr(info->dlg, id);
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (sel == nullptr || sel->list == nullptr ||
      ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &value) != DDM_OK)
    return {};
  // The stored value is looked up among the items by value, not used as an index. A value that no
  // item carries gives an empty name, which leaves the position column blank.
  for (int i = 0; i < sel->list->count; ++i)
    if (sel->list->items[i].value == value) return local_Cut(sel->list->items[i].name);
  return {};
}

// The dim-out of a header control under the lock, after its handler.
LRESULT local_HeaderDim(MsgInfo* info, UINT message, LPARAM lParam, const UiIdTbl* record, LRESULT result) {
  // The type handler's result comes in as an argument, so that handler has already run when this
  // body starts. The dimming therefore lands on top of whatever state it gave the control; the
  // other way round, a locked control could come back enabled.
  if (info != nullptr && record != nullptr && local_Activation(message, lParam))
    local_DimoutHeaderPrintSettingChange(info, GetDlgItem(info->dlg, record->ctlId));
  return result;
}

}  // namespace

WCHAR* dtl_RangeMessage(const WCHAR* name, LONG minimum, LONG maximum) {
  // 24 characters hold any 64-bit long: a sign, 19 digits and the terminator make 21. The text is
  // pure ASCII, so widening it character by character below is exact.
  char low[24] = {}, high[24] = {};
  std::snprintf(low, sizeof low, "%ld", static_cast<long>(minimum));
  std::snprintf(high, sizeof high, "%ld", static_cast<long>(maximum));
  const std::u16string lowText(low, low + std::char_traits<char>::length(low));
  const std::u16string highText(high, high + std::char_traits<char>::length(high));
  WCHAR* text = nullptr;
  if (!uiMakeMsg(&text, 1024, DTL_MSG_RANGE, name != nullptr ? name : u"", lowText.c_str(), highText.c_str()))
    return nullptr;
  return text;
}

// A missing page, a missing edit and a disabled edit all count as passed, so 0 comes back only
// when the user has a field in front of them that can be filled in.
int local_MailAddressNULLCheck(const MsgInfo* info) {
  if (info == nullptr) return 1;
  HWND edit = GetDlgItem(info->dlg, DTL_CTL_ADDRESS);
  if (edit == nullptr || !IsWindowEnabled(edit)) return 1;
  return local_ControlText(info->dlg, DTL_CTL_ADDRESS, 128).empty() ? 0 : 1;
}

void local_DspMalAddressNULLErrMsg(const MsgInfo* info) {
  if (info == nullptr) return;
  auto* m = const_cast<MsgInfo*>(info);
  // These strings stay in locals because uiMakeMsg gets bare pointers into them; they have to live
  // until it has built the text.
  const std::u16string report = local_FuncName(m, 0x141A), address = local_FuncName(m, 0x141B);
  const std::u16string s740 = local_String(740), s742 = local_String(742);
  WCHAR* text = nullptr;
  if (!uiMakeMsg(&text, 1024, DTL_MSG_NO_ADDRESS, report.c_str(), s740.c_str(), address.c_str(), s742.c_str()) ||
      text == nullptr)
    return;
  uiMsgWindow(info->dlg, kCaption, nullptr, MB_OK | MB_ICONEXCLAMATION, UI_NONE, text);
  GlobalFree(text);
}

// The return value tells whether the lock is known, not whether anything was dimmed: lock 0
// returns 1 and leaves the control as it is. Nothing here enables a control again, so callers set
// its normal state first.
int local_DimoutHeaderPrintSettingChange(const MsgInfo* info, HWND control) {
  const INT lock = uiDspHdr_IsHeaderPrintSettingON(info);
  if (lock == -1) return 0;
  if (lock == 1 && control != nullptr) uiUpdateDisplayByConstAction(control, UI_ACT_DIMMED);
  return 1;
}

LRESULT uiDspDtl_MailAddressEdit(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                 const void* typeTable) {
  if (info != nullptr && local_Notify(message, lParam, PSN_KILLACTIVE) &&
      IsWindowEnabled(GetDlgItem(info->dlg, DTL_CTL_ADDRESS))) {
    UiData* ui = uiGetUiData(info->dlg);
    // A set skip flag lets the page be left once with an empty address. It is cleared on use, so
    // the next attempt is checked again.
    if (ui != nullptr && uiData_GetSkipNULLCheck(ui) != 0) {
      uiData_SetSkipNULLCheck(ui, 0);
    } else if (local_MailAddressNULLCheck(info) == 0) {
      // The message comes before SetFocus, so the cursor stands in the empty edit once the box is
      // closed.
      local_DspMalAddressNULLErrMsg(info);
      SetFocus(GetDlgItem(info->dlg, DTL_CTL_ADDRESS));
      return 1;  // the page stays
    }
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiDspDtl_FontBtn(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                         const void* typeTable) {
  // With the report box checked and the address empty, the command ends here. The type handler,
  // which would open the font dialog, is not reached, and the user is sent to the address first.
  if (info != nullptr && message == WM_COMMAND &&
      SendDlgItemMessageW(info->dlg, DTL_CTL_REPORT, BM_GETCHECK, 0, 0) == BST_CHECKED &&
      local_MailAddressNULLCheck(info) == 0) {
    local_DspMalAddressNULLErrMsg(info);
    SetFocus(GetDlgItem(info->dlg, DTL_CTL_ADDRESS));
    return 0;
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiDspDtl_VersionBtn(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                            const void* typeTable) {
  // The flag has to be set before the type handler runs, since that call opens the version dialog.
  // uiDspDtl_MailAddressEdit reads and clears it at a PSN_KILLACTIVE. The focus test limits this
  // to commands given while the button itself has the focus.
  if (info != nullptr && message == WM_COMMAND && GetFocus() == GetDlgItem(info->dlg, DTL_CTL_VERSION))
    uiData_SetSkipNULLCheck(uiGetUiData(info->dlg), 1);
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiDspDtl_AppZoomEdit(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                             const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  // Leaving the page matters here only while the cursor is still in the zoom edit; otherwise the
  // edit has already lost the focus and the EN_KILLFOCUS case below has dealt with it.
  const bool killActive = local_Notify(message, lParam, PSN_KILLACTIVE) && GetFocus() == GetDlgItem(info->dlg, DTL_CTL_ZOOM);
  const bool killFocus = message == WM_COMMAND && LOWORD(wParam) == DTL_CTL_ZOOM && HIWORD(wParam) == EN_KILLFOCUS;
  if (killActive || killFocus) {
    BOOL read = FALSE;
    // The number is read as signed, so a typed minus sign counts. For empty or non-numeric text
    // read becomes FALSE, and the message goes on to the type handler.
    const LONG typed = static_cast<LONG>(GetDlgItemInt(info->dlg, DTL_CTL_ZOOM, &read, TRUE));
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR stored = 0;
    LONG minimum = 0, maximum = 0;
    // An unchanged number the narrowed range no longer holds is refused here;
    // a changed one is the edit's own check.
    if (read && ddm_GetValue(kZoom, info->devmode, info->printerData, &type, &size, &stored) == DDM_OK &&
        typed == static_cast<LONG>(stored) && uiGetMinMax(info, record, &minimum, &maximum) &&
        (typed < minimum || typed > maximum)) {
      // No message is shown on this path. Taking the focus off the edit makes it send
      // EN_KILLFOCUS, which comes back through this handler and shows the message there; showing
      // it here as well would bring it up twice. Returning 1 refuses to leave the page.
      if (killActive) {
        SetFocus(GetDlgItem(info->dlg, 1185));
        return 1;
      }
      // Say the stored zoom is 200 and the maximum has dropped to 100: an untouched 200 gets this
      // message, while a newly typed 150 differs from the stored value and goes to the type
      // handler's check.
      WCHAR* text = dtl_RangeMessage(local_FuncName(info, kZoom).c_str(), minimum, maximum);
      if (text != nullptr) {
        uiMsgWindow(info->dlg, kCaption, nullptr, MB_OK | MB_ICONEXCLAMATION, UI_NONE, text);
        GlobalFree(text);
      }
      SetFocus(GetDlgItem(info->dlg, DTL_CTL_ZOOM));
      return 1;
    }
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiDspDtl_ConfigList(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                            const void* typeTable) {
  if (info == nullptr) return 0;
  // A double click toggles the selected setting. It has to be stopped before the type handler,
  // because that call would already change the value.
  if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK && info->enable != 1) return 0;  // no toggling
  // The type handler goes first so that the entry read below is the new selection. Commands count
  // as well as activations, since choosing another row changes which companion controls belong on
  // the page.
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (!local_Activation(message, lParam) && message != WM_COMMAND) return result;
  const WORD selected = uiTab_GetNowFuncID(info->dlg, record);
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR zoomOn = 0;
  const bool zoomEnabled =
      ddm_GetValue(0x052C, info->devmode, info->printerData, &type, &size, &zoomOn) == DDM_OK && zoomOn == 1;
  // The zoom controls appear only while 0x052C is selected. They are usable when that setting is 1
  // and the user may change settings; with the setting at 0 they stay visible but dimmed.
  const WORD zoomAction = selected != 0x052C ? UI_ACT_HIDDEN
                          : zoomEnabled && info->enable == 1 ? UI_ACT_NORMAL
                                                             : UI_ACT_DIMMED;
  for (int id : {3305, 1185}) local_Act(info->dlg, id, zoomAction);
  // 3302 belongs to 0x0529 alone, while 3309 is there for every selection except 0x073E.
  local_Act(info->dlg, 3302, selected == 0x0529 ? UI_ACT_NORMAL : UI_ACT_HIDDEN);
  local_Act(info->dlg, 3309, selected == 0x073E ? UI_ACT_HIDDEN : UI_ACT_NORMAL);
  return result;
}

LRESULT uiDspDtl_ConfigSet(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                           const void* typeTable) {
  // The type handler fills, shows or hides the value box first; all that follows reads the state
  // it left.
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (info == nullptr || record == nullptr || !local_Activation(message, lParam)) return result;
  HWND combo = GetDlgItem(info->dlg, record->ctlId);
  HWND label = GetDlgItem(info->dlg, DTL_CTL_CONFIG_LABEL);
  if (combo == nullptr || label == nullptr) return result;
  // The label is this handler's (the record names none): it follows the value
  // box, and names the setting shown or says that its value cannot be chosen.
  const WORD shown = uiTab_GetNowFuncID(info->dlg, record);
  // The style bit is the box's own. IsWindowVisible would also answer no while the page around it
  // is still hidden, as it can be during PSN_SETACTIVE, and the label would then vanish wrongly.
  const bool visible = (GetWindowLongW(combo, GWL_STYLE) & WS_VISIBLE) != 0;
  local_Act(info->dlg, DTL_CTL_CONFIG_LABEL,
            !visible ? UI_ACT_HIDDEN : IsWindowEnabled(combo) ? UI_ACT_NORMAL : UI_ACT_DIMMED);
  if (!visible) return result;
  // No current item means that the stored value is not among the choices. The box is emptied and
  // dimmed with its label, and the early return keeps the title below from replacing the notice.
  if (SendMessageW(combo, CB_GETCURSEL, 0, 0) == CB_ERR) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    SetWindowTextW(label, local_String(DTL_STR_NOT_SELECTABLE).c_str());
    local_Act(info->dlg, record->ctlId, UI_ACT_DIMMED);
    local_Act(info->dlg, DTL_CTL_CONFIG_LABEL, UI_ACT_DIMMED);
    return result;
  }
  WCHAR title[UI_TITLE_CHARS + 1] = {};
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  // 0x902B, the last entry of the configuration list, gets an empty label, as does a setting
  // without a list. If no title can be made, the label keeps its earlier text.
  if (shown == 0x902B || list == nullptr)
    SetWindowTextW(label, u"");
  else if (uiDspCom_MakeTitle(uiGetDlgHInst(), title, cdmGetSelectFuncName(list), DTL_ACCESS_CONFIG,
                              static_cast<INT>(DTL_STR_LABEL_SUFFIX), nullptr))
    SetWindowTextW(label, title);
  // Without permission the value is still named and shown, but it cannot be changed. This comes
  // last so that it overrides the states set above.
  if (info->enable != 1 && shown != 0x902B) {
    local_Act(info->dlg, record->ctlId, UI_ACT_DIMMED);
    local_Act(info->dlg, DTL_CTL_CONFIG_LABEL, UI_ACT_DIMMED);
  }
  return result;
}

LRESULT uiDspDtl_Default(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                         const void* typeTable) {
  // The default handler runs first, so the step below works on the values it leaves; ctrRet is
  // also read only after that call.
  const LRESULT result = uiButtonDefault_NoPermission(info, message, wParam, lParam, record, typeTable);
  if (info != nullptr && message == WM_COMMAND && info->enable == 1 && info->ctrRet == 1)
    uiCom_SetPrtQltyByDpthAndRsltn(info, 0x01BB);
  return result;
}

LRESULT uiDspHdr_PrintSettingList(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                  const void* typeTable) {
  // As in uiDspDtl_ConfigList, the toggle is stopped before the type handler can change the value.
  // Only a lock answer of 1 stops it; 0 and -1 let the double click through.
  if (info != nullptr && message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK && uiDspHdr_IsHeaderPrintSettingON(info) == 1)
    return 0;
  return local_HeaderDim(info, message, lParam, record,
                         uiCallTypeHandler(info, message, wParam, lParam, record, typeTable));
}

LRESULT uiDspHdr_HeaderListCustomDisp(MsgInfo* info, const UiIdTbl* record, const UiLbCbTable*, int kind) {
  if (info == nullptr || record == nullptr || kind != 0) return 0;
  HWND list = GetDlgItem(info->dlg, record->ctlId);
  if (list == nullptr) return 0;
  // Two stops for the three columns, which the rows below separate with tabs.
  const int stops[] = {70, 100};
  SendMessageW(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
  const INT shownPos = uiTabGetDspPos(info->dlg, record);
  int rows = 0;
  // The limit of 6 keeps 0x015F + e within the six position settings, whatever count the record
  // gives.
  for (DWORD e = 0; e < record->dspCount && e < 6; ++e) {
    DmData* d = uiGetPosDmData(info->dlg, record, static_cast<INT>(e));
    CdmSelectInfo* items = uiGetPosSelInfo(info->dlg, record, static_cast<INT>(e));
    if (d == nullptr || items == nullptr) continue;
    WORD action = 0;
    // An entry that its constraint dims or hides gets no row, nor does one whose constraint cannot
    // be read. Row numbers can therefore fall behind entry numbers.
    if (!uiTabGetFuncConstAction(info->dlg, d->id, &action) || action == UI_ACT_DIMMED || action == UI_ACT_HIDDEN)
      continue;
    std::u16string row = local_Cut(cdmGetSelectFuncName(items)) + u"\t";
    // itemPos can lie outside the list, so it is checked first; the item column then stays empty.
    if (d->itemPos >= 0 && d->itemPos < items->count) row += local_Cut(items->items[d->itemPos].name);
    row += u"\t";
    // Item and position settings run in parallel: entry 2 is item 0x0512 and its position is
    // 0x015F + 2 = 0x0161.
    if (d->value != 0) row += local_PositionName(info, static_cast<WORD>(0x015F + e));
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    if (at == LB_ERR || at == LB_ERRSPACE) return 0;
    // The index that LB_ADDSTRING returned is selected, not e. With entries 0 and 1 skipped and
    // rows simply appended, entry 3 stands in row 1.
    if (static_cast<INT>(e) == shownPos) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    ++rows;
  }
  if (rows == 0) {
    const std::u16string none = local_String(HDR_STR_NO_ROW);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
  }
  return 1;
}

LRESULT uiHdrDspInit(MsgInfo* info, UINT message, WPARAM, LPARAM, const UiIdTbl*, const void*) {
  // A stored header font that no listed font name begins with gives way to a listed one.
  if (info != nullptr && message == WM_INITDIALOG) stp_TakeListedFont(info, HDR_DDM_FONT_NAME, true);
  return 0;
}

LRESULT uiDspHdr_PrintCheckShowChange(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                      const void* typeTable) {
  // The check box has the same six settings as the list, so its shown entry can be matched to the
  // list's by setting. This precedes the type handler, which then draws the box for the right
  // item.
  if (info != nullptr && record != nullptr && local_Activation(message, lParam))
    uiTabChangedDspInfoTblPosByOtherCtlId(info->dlg, info, record, static_cast<int>(HDR_DLGNO), HDR_CTL_ITEMS);
  return local_HeaderDim(info, message, lParam, record,
                         uiCallTypeHandler(info, message, wParam, lParam, record, typeTable));
}

namespace {
// Declared ahead because the table it searches names the handlers above and below, and so has to
// come after them.
const UiIdTbl* local_HeaderItemList();
}  // namespace

LRESULT uiDspHdr_PosShowChange(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                               const void* typeTable) {
  if (info == nullptr || record == nullptr || !local_Activation(message, lParam))
    return local_HeaderDim(info, message, lParam, record,
                           uiCallTypeHandler(info, message, wParam, lParam, record, typeTable));
  // The radios show the position of the item the list shows: the same place
  // in their list of settings (the item bits and the positions differ, so
  // they cannot be matched by setting as the check box is).
  const INT item = uiTabGetDspPos(info->dlg, local_HeaderItemList());
  // With item 3 (0x0513) shown in the list, the radios move to position entry 3, 0x0162. An index
  // outside the record's list leaves them where they were. Each of the six radio records runs this
  // for itself, before its type handler draws it.
  if (item >= 0 && static_cast<DWORD>(item) < record->dspCount) uiTabSetDspPos(info->dlg, record, item);
  const LRESULT result = local_HeaderDim(info, message, lParam, record,
                                         uiCallTypeHandler(info, message, wParam, lParam, record, typeTable));
  // The position pictures go with that position: its constraint state for a
  // user who may change settings, dimmed under the lock.
  const WORD shown = uiTab_GetNowFuncID(info->dlg, record);
  WORD action = UI_ACT_NORMAL;
  // action means something only when known is true. Without permission, or with no setting shown,
  // the pictures keep their present state apart from the lock.
  const bool known = info->enable == 1 && shown != 0 && uiTabGetFuncConstAction(info->dlg, shown, &action);
  for (int id : HDR_POSITION_PICTURES) {
    HWND picture = GetDlgItem(info->dlg, id);
    if (known) uiUpdateDisplayByConstAction(picture, action);
    // The lock comes after the constraint state, so a picture the constraint leaves normal still
    // ends up dimmed.
    local_DimoutHeaderPrintSettingChange(info, picture);
  }
  return result;
}

LRESULT uiDspHdr_FontName(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                          const void* typeTable) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  std::u16string before;
  // The value is a pointer to the name, so the text is copied before the type handler may change
  // what it points to. Keeping the pointer alone could compare the new name with itself.
  if (info != nullptr && ddm_GetValue(HDR_DDM_FONT_NAME, info->devmode, info->printerData, &type, &size, &value) == DDM_OK &&
      value != 0)
    before = reinterpret_cast<const WCHAR*>(value);
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  // The comparison is by text, so choosing the same face again does nothing. If there was no name
  // before, any name now stored counts as a change.
  if (info != nullptr && message == WM_COMMAND &&
      ddm_GetValue(HDR_DDM_FONT_NAME, info->devmode, info->printerData, &type, &size, &value) == DDM_OK && value != 0 &&
      before != reinterpret_cast<const WCHAR*>(value))
    stp_SetFontNameInfo(info, HDR_DDM_FONT_NAME);
  return local_HeaderDim(info, message, lParam, record, result);
}

// Adds nothing but the lock's dimming to the standard behaviour; the colour, size, bold, italic
// and default button records of the header dialog share it.
LRESULT uiDspHdr_DimoutSettingChange(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                     const void* typeTable) {
  return local_HeaderDim(info, message, lParam, record,
                         uiCallTypeHandler(info, message, wParam, lParam, record, typeTable));
}

namespace {

const WORD kPerm4 = 4;

// The lists of settings the records can show. A record gives the length as a plain number beside
// the list, so the two have to be changed together.
constexpr DWORD k0536[] = {UI_DSP(0x0536)};
constexpr DWORD k0528[] = {UI_DSP(0x0528)};
constexpr DWORD k01CA[] = {UI_DSP(0x01CA)};
constexpr DWORD k141A[] = {UI_DSP(0x141A)};
constexpr DWORD k141B[] = {UI_DSP(0x141B)};
constexpr DWORD k01C8[] = {UI_DSP(0x01C8)};
constexpr DWORD kZoomDsp[] = {UI_DSP(0x000B)};
constexpr DWORD kVersion[] = {UI_DSP(0x9024)};
constexpr DWORD DspInfoDtlConfigList[] = {
    UI_DSP(0x01C9), UI_DSP(0x0534), UI_DSP(0x052C), UI_DSP(0x0535), UI_DSP(0x01B8), UI_DSP(0x0529), UI_DSP(0x0533),
    UI_DSP(0x0538), UI_DSP(0x053D), UI_DSP(0x0546), UI_DSP(0x054A), UI_DSP(0x0554), UI_DSP(0x073E), UI_DSP(0x0526),
    UI_DSP(0x051B), UI_DSP(0x051E), UI_DSP(0x0524), UI_DSP(0x01C7), UI_DSP(0x01C6), UI_DSP(0x050D), UI_DSP(0x050E),
    UI_DSP(0x0504), UI_DSP(0x0516), UI_DSP(0x014A), UI_DSP(0x0527), UI_DSP(0x01BB), UI_DSP(0x0159), UI_DSP(0x052D),
    UI_DSP(0x0182), UI_DSP(0x053E), UI_DSP(0x01D0), UI_DSP(0x053F), UI_DSP(0x0745), UI_DSP(0x0540), UI_DSP(0x0541),
    UI_DSP(0x0746), UI_DSP(0x0547), UI_DSP(0x01D3), UI_DSP(0x054B), UI_DSP(0x902B)};
// Three records (3300, 3303 and 3310) give 40 as the length of this list. A setting added or
// removed stops the build here until the number is changed, and those records must change with it.
static_assert(std::size(DspInfoDtlConfigList) == 40);

constexpr DWORD kHdrFont[] = {UI_DSP(0x0165)};
// Entry n here and entry n of kHdrPositions describe the same header item: 0x0510 + n goes with
// 0x015F + n. The list's rows and the radios pair them by place, so both must keep the same order
// without gaps.
constexpr DWORD kHdrItems[] = {UI_DSP(0x0510), UI_DSP(0x0511), UI_DSP(0x0512),
                               UI_DSP(0x0513), UI_DSP(0x0514), UI_DSP(0x0515)};
constexpr DWORD kHdrPositions[] = {UI_DSP(0x015F), UI_DSP(0x0160), UI_DSP(0x0161),
                                   UI_DSP(0x0162), UI_DSP(0x0163), UI_DSP(0x0164)};
constexpr DWORD kHdrColour[] = {UI_DSP(0x0175)};
constexpr DWORD kHdrFontName[] = {UI_DSP(0x0166)};
constexpr DWORD kHdrFontSize[] = {UI_DSP(0x0167)};
constexpr DWORD kHdrBold[] = {UI_DSP(0x0168)};
constexpr DWORD kHdrItalic[] = {UI_DSP(0x0169)};

constexpr UiLbCbTable LbCbNormal{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr UiLbCbTable UiLbCbTblDtlConst{2, 3, 170, UI_LB_TOGGLE, nullptr, nullptr, nullptr, nullptr};
// The list draws its rows through the callback named here, which adds the position column; the
// configuration list above toggles too but has no such callback.
constexpr UiLbCbTable UiLbCbTblHeaderConst{2, 3, 70, UI_LB_TOGGLE | UI_LB_OWNDISPLAY, nullptr,
                                           uiDspHdr_HeaderListCustomDisp, nullptr, nullptr};
constexpr UiLbCbTable UiLbCbTblHeaderColor{1, 0, 0, UI_LB_SWATCH, nullptr, nullptr, nullptr, nullptr};
constexpr EditInfo kHdrSizeInfo{UI_ED_NUMERIC, 0, 2, nullptr, nullptr,
                                UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiLbCbTable LbCbTblHdrFontSize{1, 0, 0, UI_LB_EDITCOMBO, &kHdrSizeInfo, nullptr, nullptr, nullptr};
// 128 is also the limit that local_MailAddressNULLCheck reads with. There is no check at page
// leave among the flags, because uiDspDtl_MailAddressEdit handles PSN_KILLACTIVE itself.
constexpr EditInfo kMailInfo{UI_ED_TEXT, 0, 128, nullptr, nullptr, UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable EditTblMailAddress{&kMailInfo};
// The edit's own check runs at both moments uiDspDtl_AppZoomEdit looks at. That handler takes out
// the unchanged number that is out of range and leaves the rest to this check.
constexpr EditInfo kZoomInfo{UI_ED_NUMERIC, 0, 5, nullptr, nullptr,
                             UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable EditTblAppZoom{&kZoomInfo};
constexpr UiSpinTable SpinTblAppZoom{0};
constexpr UiHelpTextTable HelpStrDtlHelp{3300};
constexpr INT kHdrPosIds[] = {1603, 1604, 1605, 1606, 1607, 1608};
constexpr UiRadioTable RadioTblHdrPos{6, kHdrPosIds};
const UiButtonDialogParam kOpenFont{uiDlgFontDialogs, 0, 0, 0};
const UiButtonDialogParam kOpenVersion{uiDlgVersionDialogs, 0, 0x9024, 0};
const UiButtonTable ButtonDtlConfigFont{UI_BTN_DIALOG, &kOpenFont, {0, 0}};
const UiButtonTable ButtonDtlVersion{UI_BTN_DIALOG, &kOpenVersion, {0, 0}};
const UiButtonTable DtlButtonDefault{UI_BTN_DEFAULT, nullptr, {0, 0}};
const UiButtonTable ButtonHdrDefault{UI_BTN_DEFAULT, nullptr, {0, 0}};

// The configuration list, its value box and its help text use one list of settings, and the zoom
// edit and spin use one setting. Handlers find their window through the record's control id, so an
// id changed here must also change in the constants that name it.
const UiIdTbl uiControlTblDetail[] = {
    {3290, 1, k0536, UI_CT_CHECKBOX, nullptr, nullptr, 3290, 9024, nullptr},
    {1044, 1, k0528, UI_CT_CHECKBOX, nullptr, nullptr, 1044, 9025, nullptr},
    {3295, 1, k01CA, UI_CT_COMBOBOX, nullptr, &LbCbNormal, 3291, 9026, nullptr},
    {DTL_CTL_REPORT, 1, k141A, UI_CT_CHECKBOX, nullptr, nullptr, 3292, 9027, &kPerm4},
    {DTL_CTL_ADDRESS, 1, k141B, UI_CT_EDIT, uiDspDtl_MailAddressEdit, &EditTblMailAddress, 3293, 9028, &kPerm4},
    {3297, 1, k01C8, UI_CT_COMBOBOX, nullptr, &LbCbNormal, 3296, 9029, nullptr},
    {3300, 40, DspInfoDtlConfigList, UI_CT_LISTBOX, uiDspDtl_ConfigList, &UiLbCbTblDtlConst, UI_NONE, UI_NONE,
     &SubIdTbl_Admin},
    {3303, 40, DspInfoDtlConfigList, UI_CT_COMBOBOX, uiDspDtl_ConfigSet, &LbCbNormal, UI_NONE, UI_NONE, nullptr},
    {3310, 40, DspInfoDtlConfigList, UI_CT_HELPTEXT, nullptr, &HelpStrDtlHelp, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {DTL_CTL_ZOOM, 1, kZoomDsp, UI_CT_EDIT, uiDspDtl_AppZoomEdit, &EditTblAppZoom, UI_NONE, UI_NONE, nullptr},
    {1760, 1, kZoomDsp, UI_CT_SPIN, nullptr, &SpinTblAppZoom, UI_NONE, UI_NONE, nullptr},
    {DTL_CTL_FONT, 0, nullptr, UI_CT_BUTTON, uiDspDtl_FontBtn, &ButtonDtlConfigFont, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {DTL_CTL_VERSION, 1, kVersion, UI_CT_BUTTON, uiDspDtl_VersionBtn, &ButtonDtlVersion, UI_NONE, UI_NONE,
     &SubIdTbl_Admin},
    {1090, 0, nullptr, UI_CT_BUTTON, uiDspDtl_Default, &DtlButtonDefault, UI_NONE, UI_NONE, &SubIdTbl_Admin},
};

// The first record has no control and exists for uiHdrDspInit. The item list and the check box
// share kHdrItems, while all six radios share kHdrPositions and one radio table.
const UiIdTbl UiIdTblHeaderPrint[] = {
    {UI_NONE, 0, nullptr, UI_CT_NONE, uiHdrDspInit, nullptr, UI_NONE, UI_NONE, nullptr},
    {1579, 1, kHdrFont, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {HDR_CTL_ITEMS, 6, kHdrItems, UI_CT_LISTBOX, uiDspHdr_PrintSettingList, &UiLbCbTblHeaderConst, UI_NONE, UI_NONE,
     nullptr},
    {1369, 6, kHdrItems, UI_CT_CHECKBOX, uiDspHdr_PrintCheckShowChange, nullptr, UI_NONE, UI_NONE, nullptr},
    {1603, 6, kHdrPositions, UI_CT_RADIO, uiDspHdr_PosShowChange, &RadioTblHdrPos, UI_NONE, UI_NONE, nullptr},
    {1604, 6, kHdrPositions, UI_CT_RADIO, uiDspHdr_PosShowChange, &RadioTblHdrPos, UI_NONE, UI_NONE, nullptr},
    {1605, 6, kHdrPositions, UI_CT_RADIO, uiDspHdr_PosShowChange, &RadioTblHdrPos, UI_NONE, UI_NONE, nullptr},
    {1606, 6, kHdrPositions, UI_CT_RADIO, uiDspHdr_PosShowChange, &RadioTblHdrPos, UI_NONE, UI_NONE, nullptr},
    {1607, 6, kHdrPositions, UI_CT_RADIO, uiDspHdr_PosShowChange, &RadioTblHdrPos, UI_NONE, UI_NONE, nullptr},
    {1608, 6, kHdrPositions, UI_CT_RADIO, uiDspHdr_PosShowChange, &RadioTblHdrPos, UI_NONE, UI_NONE, nullptr},
    {1587, 1, kHdrColour, UI_CT_COMBOBOX, uiDspHdr_DimoutSettingChange, &UiLbCbTblHeaderColor, 1586, 9058, nullptr},
    {HDR_CTL_FONT, 1, kHdrFontName, UI_CT_COMBOBOX, uiDspHdr_FontName, &LbCbNormal, UI_NONE, UI_NONE, nullptr},
    {1583, 1, kHdrFontSize, UI_CT_COMBOBOX, uiDspHdr_DimoutSettingChange, &LbCbTblHdrFontSize, 1582, 9196, nullptr},
    {1584, 1, kHdrBold, UI_CT_CHECKBOX, uiDspHdr_DimoutSettingChange, nullptr, UI_NONE, UI_NONE, nullptr},
    {1585, 1, kHdrItalic, UI_CT_CHECKBOX, uiDspHdr_DimoutSettingChange, nullptr, UI_NONE, UI_NONE, nullptr},
    {1614, 0, nullptr, UI_CT_BUTTON, uiDspHdr_DimoutSettingChange, &ButtonHdrDefault, UI_NONE, UI_NONE, nullptr},
};

const UiIdTbl* local_HeaderItemList() {
  // The record is found by control id, not by a fixed index, so records can be added or moved
  // without breaking the radios.
  for (const UiIdTbl& r : UiIdTblHeaderPrint)
    if (r.ctlId == HDR_CTL_ITEMS) return &r;
  return nullptr;
}

// The record count is taken from the array type itself, so it cannot drift from the table when
// records come or go.
template <std::size_t N>
constexpr uiControlInfo Info(const UiIdTbl (&table)[N], DWORD help, const INT* dimOut) {
  return uiControlInfo{table, static_cast<DWORD>(N), help, nullptr, dimOut, 0};
}
constexpr INT uiDimOutDetAll[] = {3290, 1044, 3291, 3292, 3293, 3296, 3304, 1185, UI_NONE};
// The five position pictures of HDR_POSITION_PICTURES and 1396; UI_NONE ends the list.
constexpr INT kHdrDimOut[] = {1396, 1609, 1612, 1610, 1611, 1613, UI_NONE};
const uiControlInfo uiControlInfoDetail = Info(uiControlTblDetail, 9999, uiDimOutDetAll);
const uiControlInfo uiControlInfoHeaderPrint = Info(UiIdTblHeaderPrint, 9260, kHdrDimOut);

const Dialog kHeaderDialog[] = {{HDR_TMPL, uiDlgProc<HDR_DLGNO, UI_WND_CHILDDLG>, HDR_DLGNO, UI_NONE, 0},
                                {0, nullptr, 0, 0, 0}};
const UiButtonDialogParam kOpenHeader{kHeaderDialog, 0, 0, 0};
// The 2 in uiTabSheetDetail is the length of this array. The header dialog is not among these, as
// it is opened by another page's button through ButtonStpHeaderPrint.
const uiWndInfo* const SubDlgDetail[] = {&uiWndInfo_Font, &uiWndInfo_Version};
const uiTabSheet uiTabSheetDetail{DTL_TMPL, uiDlgProc<DTL_DLGNO, UI_WND_ROOT>, DTL_DLGNO, UI_NONE, 0, SubDlgDetail, 2, 0};

}  // namespace

// These constants are visible outside because detail_tab.h declares them extern; without that, a
// const at namespace scope would stay local to this source.
const UiButtonTable ButtonStpHeaderPrint{UI_BTN_DIALOG, &kOpenHeader, {0, 0}};
const uiWndInfo uiWndInfoDetail{DTL_DLGNO, &uiControlInfoDetail, &uiTabSheetDetail};
// No tab sheet here: this window is opened as a dialog and is not a tab.
const uiWndInfo uiWndInfoHeaderPrint{HDR_DLGNO, &uiControlInfoHeaderPrint, nullptr};

void dtl_RegisterPages() { uiTabDef_SetPage(UiTabPage::Detail, &uiWndInfoDetail); }
