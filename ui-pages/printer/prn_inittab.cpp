/*
 * Runs the initial-settings page from a table of control rows, most of whose logic decides which
 * stored setting a field stands for at the moment. On an update or page activation, a handler
 * reads the configuration and mode, points its row at the matching setting, lets the generic type
 * handler fill the control, and then adjusts text and enabled state. That order matters, because
 * the type handler works on the chosen position and the adjustments must come last. The handlers
 * share the settings in the devmode and printer data, plus a window property that remembers the
 * previous owner-name mode. The detail dialog in prn_initvrk.cpp uses the same handlers for its
 * own rows.
 */
#include "ui-pages/printer/prn_inittab.h"

#include <string>

#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/devmode/dme_table.h"
#include "core/selectitem/cdm_selectitem.h"
#include "core/settings/ddm_value.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/data/uicom_sheet.h"
#include "ui-pages/printer/prn_fontdlg.h"
#include "ui-pages/printer/prn_initsel.h"
#include "ui-pages/printer/prn_initvrk.h"
#include "ui-pages/printer/prn_userpaper.h"

namespace {

constexpr DWORD kAccountingModel = 0x2000000;
constexpr DWORD kPasswordEncoded = 0x40000000;
constexpr DWORD kOwnerPassword = 0x1000000;

// Returns 0 both for a stored zero and for a failed read, so callers cannot tell them apart. A
// configuration setting that cannot be read therefore counts as configuration A.
DWORD local_Value(MsgInfo* info, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (info == nullptr || ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &value) != DDM_OK) return 0;
  return static_cast<DWORD>(value);
}

// A missing device description counts as lacking the capability.
bool local_Capable(MsgInfo* info, DWORD mask) {
  return info != nullptr && info->finfo != nullptr && qzLib_CheckCapability_Indirect(info->finfo->main, mask);
}

// The two moments when a field must be shown afresh. lParam is read as a notification header for
// WM_NOTIFY alone, since other messages may carry something else in it.
bool local_IsUpdate(UINT message, LPARAM lParam) {
  if (message == UI_WM_UPDATE) return true;
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  return message == WM_NOTIFY && hdr != nullptr && hdr->code == PSN_SETACTIVE;
}

// The position of an ID among the record's shown settings, -1 when absent.
int local_Pos(const UiIdTbl* record, WORD id) {
  for (DWORD i = 0; i < record->dspCount; ++i)
    if (UI_DSP_ID(record->dspInfo[i]) == id) return static_cast<int>(i);
  return -1;
}

// Type 6 is a text setting whose value is a pointer to the string. The result is the caller's own
// copy, which local_JobOwnerErrMsgWindow cuts in place; any failure, other type or null pointer
// gives an empty string.
std::u16string local_Text(MsgInfo* info, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (info == nullptr || ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &value) != DDM_OK ||
      type != 6 || value == 0)
    return {};
  return std::u16string(reinterpret_cast<const char16_t*>(value));
}

bool local_ConfigA(MsgInfo* info) { return local_Value(info, 0x142B) == 0; }
// Each configuration keeps its own mode, so switching 0x142B can change the mode without either
// mode setting being written.
DWORD local_Mode(MsgInfo* info) { return local_Value(info, local_ConfigA(info) ? 0x1407 : 0x143A); }

constexpr DWORD kMode[] = {UI_DSP(0x1407), UI_DSP(0x143A)};
// The settings one field can stand for. local_Pos searches by ID, so the order is free, but the
// count in the control row must match the number of entries here.
constexpr DWORD kOwner[] = {UI_DSP(PRNINIT_COMPUTED_NAME), UI_DSP(0x1401), UI_DSP(0x141E), UI_DSP(PRNINIT_NOTHING)};
constexpr DWORD kPassword[] = {UI_DSP(0x141C), UI_DSP(0x1420), UI_DSP(0x1429), UI_DSP(0x1428),
                               UI_DSP(PRNINIT_NOTHING)};
constexpr DWORD kPopup[] = {UI_DSP(0x1453)};
constexpr DWORD kConfig[] = {UI_DSP(0x142B)};
constexpr DWORD k1412[] = {UI_DSP(0x1412)};
constexpr DWORD k1421[] = {UI_DSP(0x1421)};
constexpr DWORD k1452[] = {UI_DSP(0x1452)};
constexpr DWORD k1451[] = {UI_DSP(0x1451)};
constexpr DWORD k1450[] = {UI_DSP(0x1450)};

constexpr UiLbCbTable kCombo{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr UINT kOwnerSingle[] = {9279, 0};
constexpr UINT kOwnerDouble[] = {9280, 0};
constexpr UiCharCheck kOwnerChars{kOwnerSingle, kOwnerDouble, nullptr, nullptr, 425};
// The range of 0 to 31 characters agrees with the 31 passed to local_DspMakeJOAUOwnerName and with
// the fallback maximum in the shortening check.
constexpr EditInfo kOwnerInfo{UI_ED_TEXT | UI_ED_CUT, 0, 31, &kOwnerChars, nullptr,
                              UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable kOwnerEdit{&kOwnerInfo};
constexpr UINT kPasswordSingle[] = {9235, 9220, 0};
constexpr UINT kPasswordDouble[] = {9233, 0};
constexpr UiCharCheck kPasswordChars{kPasswordSingle, kPasswordDouble, nullptr, nullptr, 743};
constexpr EditInfo kPasswordInfo{UI_ED_TEXT | UI_ED_CUT, 0, 12, &kPasswordChars, nullptr,
                                 UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable kPasswordEdit{&kPasswordInfo};
// The same field over the encoded forms (0x1428, 0x1429): shown decoded,
// stored encoded.
constexpr EditInfo kPasswordEncodedInfo{UI_ED_TEXT | UI_ED_CUT | UI_ED_ENCODED, 0, 12, &kPasswordChars, nullptr,
                                        UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable kPasswordEncodedEdit{&kPasswordEncodedInfo};
const UiButtonDialogParam kOpenSubst{uiDlgFontSubstDialogs, 0, 0, 0};
const UiButtonDialogParam kOpenPapers{uiDlgUserDefineDialogs, 0, 0, 0};
const UiButtonTable kBtnSubst{UI_BTN_DIALOG, &kOpenSubst, {0, 0}};
const UiButtonTable kBtnPapers{UI_BTN_DIALOG, &kOpenPapers, {0, 0}};
constexpr UiButtonTable kBtnDefault{UI_BTN_DEFAULT, nullptr, {0, 0}};
const WORD kLabelFollows = UI_PERM_LABEL_FOLLOWS;

// The mode an owner-name check last saw, kept on the page: Cancel at 492
// puts the mode back to it.
constexpr const char16_t* kModeBefore = u"zkOwnerModeBefore";

// The device description's longest owner name for a setting (a range of
// lengths), or fallback.
LONG local_NameMaximum(MsgInfo* info, WORD id, LONG fallback) {
  // The range arrives as a list of at least two items under method 6, with the maximum in the
  // second. Any other answer keeps the fallback, and the list must be freed on either path. info
  // itself must not be null.
  UiData* uiData = uiGetUiData(info->dlg);
  CdmSelectInfo* list = cdmCreateSelectItemInfo(uiData != nullptr ? uiData->printer : nullptr, info->finfo, id,
                                                nullptr, 0, 0, info->devmode, info->printerData);
  LONG maximum = fallback;
  if (list != nullptr && list->method == 6 && list->count >= 2 && list->items != nullptr)
    maximum = static_cast<LONG>(list->items[1].value);
  if (list != nullptr) cdmSelectInfoFree(list);
  return maximum;
}

// Modes 4 and 6 send the owner name with 9 characters of their own: a
// stored name longer than the rest asks whether to shorten it (492). OK cuts
// it; Cancel puts the mode back. False when the mode was put back.
bool local_JobOwnerErrMsgWindow(MsgInfo* info, bool configA, DWORD mode) {
  const WORD modeId = configA ? 0x1407 : 0x143A;
  const WORD nameId = configA ? 0x1401 : 0x141E;
  // The property holds the mode plus one, so that mode 0, stored as 1, differs from a property
  // that was never set and reads as null.
  const auto before = reinterpret_cast<DWORD_PTR>(GetPropW(info->dlg, kModeBefore));
  // Recorded before the early returns, so that modes which need no question are still remembered
  // as the one to go back to.
  SetPropW(info->dlg, kModeBefore, reinterpret_cast<HANDLE>(static_cast<DWORD_PTR>(mode) + 1));
  if (mode != 4 && mode != 6) return true;
  // With a maximum of 31 the name may have 22 characters. A maximum below 9 makes the limit
  // negative, and the next test then skips the question.
  const int limit = static_cast<int>(local_NameMaximum(info, nameId, 31)) - 9;
  std::u16string name = local_Text(info, nameId);
  if (limit < 0 || name.empty() || uiCom_GetStringLength(name.c_str()) <= limit) return true;
  WCHAR* text = nullptr;
  int answer = IDCANCEL;
  if (uiMakeMsg(&text, 1024, 492, name.c_str()) && text != nullptr) {
    answer = uiMsgWindow(info->dlg, 265, nullptr, MB_ICONINFORMATION | MB_OKCANCEL, UI_NONE, text);
    GlobalFree(text);
  }
  if (answer == IDOK) {
    BOOL cut = FALSE;
    uiCom_CutString(limit, name.data(), &cut);
    // The cut works inside the buffer and the string object does not know of it, so its size is
    // set again from the terminator. Without this a 25-character name cut to 22 would still be
    // stored with the size of 25.
    name.resize(std::char_traits<char16_t>::length(name.c_str()));
    const WCHAR* p = name.c_str();
    // A text setting is written through the address of a pointer, with a size in bytes that
    // includes the terminator: 22 characters give 23 * 2 = 46.
    ddm_SetValue(nameId, info->devmode, info->printerData, 6, static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR)),
                 &p);
    return true;
  }
  // Cancel, or a box that cannot be shown: the mode before the choice.
  const DWORD back = before != 0 ? static_cast<DWORD>(before - 1) : 0;
  // Replaces the refused mode recorded above before the redisplay below, which brings the owner
  // field through this check again.
  SetPropW(info->dlg, kModeBefore, reinterpret_cast<HANDLE>(static_cast<DWORD_PTR>(back) + 1));
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  // The read supplies the type and size that the write must repeat; the value it returns is
  // replaced.
  if (ddm_GetValue(modeId, info->devmode, info->printerData, &type, &size, &value) == DDM_OK) {
    value = back;
    ddm_SetValue(modeId, info->devmode, info->printerData, type, size, &value);
  }
  // The list of changed settings ends with a zero ID.
  const WORD changed[] = {modeId, 0};
  uiUpdateDisplay(info, changed);
  return false;
}

// Lets the framework activate the page first, then settles the state of button 1090, so the
// framework's own work cannot override it. A user without change permission loses the button on a
// model without accounting while configuration A is chosen. In configuration B it stays usable,
// and uiIntDefaultButton handles the press.
LRESULT uiInitSetActive(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  const LRESULT result = uiMsg_SetActive(dialog, message, wParam, lParam, dlgNo, ctx);
  UiData* uiData = uiGetUiData(dialog);
  if (uiData != nullptr && uiData->permission == 0 && ctx != nullptr && ctx->info != nullptr) {
    const bool dim = !local_Capable(ctx->info, kAccountingModel) && local_Value(ctx->info, 0x142B) == 0;
    EnableWindow(GetDlgItem(dialog, 1090), !dim);
  }
  return result;
}

// A row gives the control, how many settings it can show and which, the control type, an optional
// handler, the type's parameters and the label control. Where a handler is named, it calls the
// type handler itself and passes the parameters on. The two dialog buttons carry SubIdTbl_Admin
// and stay enabled for a user without change permission.
const UiIdTbl kInitTable[] = {
    {3484, 1, kPopup, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {3474, 1, kConfig, UI_CT_COMBOBOX, nullptr, &kCombo, 3473, UI_NONE, nullptr},
    {PRNDLG_INIT_MODE, 2, kMode, UI_CT_COMBOBOX, uiInitChangeDdmIDProc, &kCombo, 1060, UI_NONE, &kLabelFollows},
    {PRNDLG_INIT_OWNER, 4, kOwner, UI_CT_EDIT, uiInitConstDetailSetForEdit, &kOwnerEdit, 1062, UI_NONE,
     &kLabelFollows},
    {PRNDLG_INIT_FONTSUBST, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnSubst, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {PRNDLG_INIT_PAPERS, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnPapers, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {PRNDLG_INIT_PASSWORD, 5, kPassword, UI_CT_EDIT, uiInitJobOwnerPasswordProc, &kPasswordEdit, 1346, UI_NONE,
     &kLabelFollows},
    {1090, 0, nullptr, UI_CT_BUTTON, uiIntDefaultButton, &kBtnDefault, UI_NONE, UI_NONE, &kLabelFollows},
    {1063, 1, k1412, UI_CT_COMBOBOX, nullptr, &kCombo, 1066, UI_NONE, nullptr},
    {3470, 1, k1421, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {3483, 1, k1452, UI_CT_COMBOBOX, nullptr, &kCombo, 3482, UI_NONE, nullptr},
    {3480, 1, k1451, UI_CT_CHECKBOX, uiInitEnableDMEmulate, nullptr, UI_NONE, UI_NONE, nullptr},
    {3481, 1, k1450, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
};
// The 13 is the number of rows above and must be changed together with them.
const uiControlInfo kInitInfo{kInitTable, 13, 0, nullptr, nullptr, 0};
// The dialogs opened by the two buttons; the 2 in the next line counts them.
const uiWndInfo* const kInitSubs[] = {&uiWndInfo_FontSubst, &uiWndInfo_UserDefine};
const uiTabSheet kInitTab{PRNDLG_INIT_TEMPLATE, uiDlgInit, PRNDLG_INIT_DLGNO, UI_NONE, 0, kInitSubs, 2, 0};

}  // namespace

// Serves fields with one setting per configuration. On an update it picks the setting, shows it
// and then applies the permission rules; on validation it adds the length rule for the billing
// password. Other messages go straight to the type handler.
LRESULT uiInitChangeDdmIDProc(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                              const void* typeTable) {
  if (info != nullptr && record != nullptr && message == UI_WM_VALIDATE &&
      record->ctlId == PRNDLG_VRKDETAIL_BILLING_PASSWORD && local_Capable(info, kAccountingModel)) {
    // The ordinary edit checks come first. If they already refuse the text, their answer is
    // returned and the user does not get a second message about its length.
    const LRESULT pending = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
    if (pending != 0) return pending;
    const bool configA = local_ConfigA(info);
    const DWORD minimum = local_Value(info, 0x110E);
    // The check is given the flag for asking at print time, the billing user and the policy in
    // 0x1454, because the minimum does not apply in every combination. The password goes in as
    // stored, in its encoded form.
    if (!local_IsChargeIDPassRange(local_Value(info, configA ? 0x142C : 0x142D) == 1,
                                   local_Text(info, configA ? 0x143B : 0x143C), local_Value(info, 0x1454),
                                   local_Text(info, configA ? 0x143D : 0x143E), minimum)) {
      const WORD id = configA ? 0x143D : 0x143E;
      const WCHAR* name = uiDoc_GetFuncNameByDdmID(info, id);
      // Start values, so that the message has an upper bound even if the lookup below changes
      // nothing.
      LONG low = 0, high = 12;
      uiGetMinMax(info, record, &low, &high);
      WCHAR* text = nullptr;
      if (uiMakeMsg(&text, 1024, 743, name != nullptr ? name : u"", static_cast<int>(minimum), static_cast<int>(high)) &&
          text != nullptr) {
        uiMsgWindow(info->dlg, 265, nullptr, MB_ICONEXCLAMATION | MB_OK, UI_NONE, text);
        GlobalFree(text);
      }
      // Puts the user back in the field that failed. The nonzero return reports the refusal, even
      // when the message text could not be built.
      SetFocus(GetDlgItem(info->dlg, record->ctlId));
      return 1;
    }
    return 0;
  }
  if (info != nullptr && record != nullptr && local_IsUpdate(message, lParam)) {
    const WORD id = prninit_ChangeDdmId(record->ctlId, local_ConfigA(info));
    const int pos = local_Pos(record, id);
    // The position must be set before the type handler runs, since that fills the control from the
    // chosen setting. Control 3532, for example, shows 0x143D in configuration A and 0x143E in B.
    if (pos >= 0) uiTabSetDspPos(info->dlg, record, pos);
    const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
    // Without change permission configuration A is the administrator's.
    UiData* uiData = uiGetUiData(info->dlg);
    if (uiData != nullptr && uiData->permission == 0 && !local_Capable(info, kAccountingModel) &&
        local_ConfigA(info)) {
      // Done after the type handler so that its own enabling does not win.
      EnableWindow(GetDlgItem(info->dlg, record->ctlId), FALSE);
      EnableWindow(GetDlgItem(info->dlg, record->labelId), FALSE);
    }
    // On accounting models this covers configuration B and returns at once in A, which
    // uiDlgInitVRKDisplayInit dims instead.
    if (uiData != nullptr && uiData->permission == 0 && local_Capable(info, kAccountingModel))
      local_NoPermissionDimout(info);
    // Must follow the permission step, because the billing password is enabled according to
    // whether the billing ID field is enabled and filled.
    if (id == 0x143B || id == 0x143C || record->ctlId == PRNDLG_VRKDETAIL_BILLING_PASSWORD)
      local_ChargeUserIDPasswordDimout(info);
    return result;
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

// Shows the owner name, which may be a stored setting, a name computed from the user and computer,
// or nothing. On validation it refuses an empty name for accounting models unless the name is
// asked for at print time.
LRESULT uiInitConstDetailSetForEdit(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam,
                                    const UiIdTbl* record, const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  HWND edit = GetDlgItem(info->dlg, record->ctlId);
  const bool accounting = local_Capable(info, kAccountingModel);
  const bool configA = local_ConfigA(info);
  const DWORD askAtPrint = local_Value(info, configA ? 0x142C : 0x142D);
  if (message == UI_WM_VALIDATE && accounting && askAtPrint == 0 && GetWindowTextLengthW(edit) == 0) {
    uiMsgWindow(info->dlg, 265, nullptr, MB_ICONEXCLAMATION | MB_OK, 5191, nullptr);
    return 1;
  }
  if (!local_IsUpdate(message, lParam)) return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  // A mode put back redisplays the page; that redisplay shows the field.
  if (!local_JobOwnerErrMsgWindow(info, configA, local_Mode(info))) return 0;
  // Configuration A in mode 7 gives 0x1401 and B in mode 7 gives 0x141E, while mode 0 gives the
  // computed name in both.
  const WORD id = prninit_OwnerNameId(configA, local_Mode(info));
  const int pos = local_Pos(record, id);
  if (pos >= 0) uiTabSetDspPos(info->dlg, record, pos);
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  const bool computed = id == PRNINIT_COMPUTED_NAME;
  // Written after the type handler, since the computed name is no stored setting and would
  // otherwise be overwritten. Accounting models get the user alone, others the user and the
  // computer.
  if (computed) SetWindowTextW(edit, local_DspMakeJOAUOwnerName(accounting, 31).c_str());
  if (id == PRNINIT_NOTHING) SetWindowTextW(edit, u"");
  // Set on every update, with false as well as true, so that a field leaving the computed mode can
  // be typed in again.
  SendMessageW(edit, EM_SETREADONLY, computed, 0);
  // The field is of use only when the name is not asked for at print time, 0x1453 is on and the
  // mode has a name at all.
  bool enabled = askAtPrint != 1 && local_Value(info, 0x1453) != 0 && id != PRNINIT_NOTHING;
  const DWORD mode = local_Value(info, 0x110F);
  // Policy 1 together with a 0x110F of 2 or 3 turns the field off; either condition alone does
  // not.
  if (local_Value(info, 0x1454) == 1 && (mode == 2 || mode == 3)) enabled = false;
  UiData* uiData = uiGetUiData(info->dlg);
  // Without change permission configuration A is locked, while B keeps the state worked out above.
  if (uiData != nullptr && uiData->permission == 0 && configA) enabled = false;
  EnableWindow(edit, enabled);
  EnableWindow(GetDlgItem(info->dlg, record->labelId), enabled);
  return result;
}

// Shows the owner password for the current configuration, mode and model. The setting is chosen
// again for every message, not just on updates, so that reading, checking and storing the text use
// the same form as showing it.
LRESULT uiInitJobOwnerPasswordProc(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                   const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  bool secret = false;
  const WORD id = prninit_OwnerPasswordId(local_ConfigA(info), local_Mode(info), local_Capable(info, kPasswordEncoded),
                                          local_Capable(info, kOwnerPassword), &secret);
  // A secret field keeps its setting encoded: every message of the field
  // goes to the edit with the encoding.
  if (secret) typeTable = &kPasswordEncodedEdit;
  if (!local_IsUpdate(message, lParam)) return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  const int pos = local_Pos(record, id);
  if (pos >= 0) uiTabSetDspPos(info->dlg, record, pos);
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  HWND edit = GetDlgItem(info->dlg, record->ctlId);
  // The owner password never shows its characters.
  SendMessageW(edit, EM_SETPASSWORDCHAR, u'*', 0);
  const bool hidden = id == PRNINIT_NOTHING;
  // With no password setting for this mode, text left from the previous mode must not stay in the
  // field.
  if (hidden) SetWindowTextW(edit, u"");
  UiData* uiData = uiGetUiData(info->dlg);
  const DWORD mode = local_Value(info, 0x110F);
  bool enabled = !hidden && !(local_Value(info, 0x1454) == 1 && (mode == 2 || mode == 3));
  // Replaces the result above for a user without change permission. 0x141C and 0x1429 belong to
  // configuration B and may be edited; their counterparts 0x1420 and 0x1428 in configuration A may
  // not.
  if (uiData != nullptr && uiData->permission == 0) enabled = !hidden && (id == 0x141C || id == 0x1429);
  EnableWindow(edit, enabled);
  EnableWindow(GetDlgItem(info->dlg, record->labelId), enabled);
  return result;
}

LRESULT uiInitEnableDMEmulate(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                              const void* typeTable) {
  // The switch means something only where the pre-configuration file
  // enables its devmode-extension section.
  const bool update = info != nullptr && record != nullptr && local_IsUpdate(message, lParam);
  // Worked out for updates alone, so other messages pass through without touching the window. A
  // missing device description or pre-configuration table also hides the box.
  const bool hidden = update && (info->finfo == nullptr || dme_IsEnableDME(info->finfo->dme) == 0);
  if (hidden) {
    // The setting is marked hidden before the type handler runs, and the window is hidden after
    // it, so that the handler cannot show the box again.
    TabConstInfo* c = uiTabGetConstInfoByAppointDdmId(info->dlg, 0x1451);
    if (c != nullptr && c->func != nullptr) c->func->action = UI_ACT_HIDDEN;
  }
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (hidden) {
    HWND box = GetDlgItem(info->dlg, record->ctlId);
    ShowWindow(box, SW_HIDE);
    EnableWindow(box, FALSE);
  }
  return result;
}

// A user with change permission gets the ordinary default button. Without it, a command is ignored
// on accounting models and goes to the restricted reset on others; messages other than WM_COMMAND
// still reach uiButton.
LRESULT uiIntDefaultButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                           const void* typeTable) {
  UiData* uiData = info != nullptr ? uiGetUiData(info->dlg) : nullptr;
  if (uiData == nullptr || uiData->permission != 0 || message != WM_COMMAND)
    return uiButton(info, message, wParam, lParam, record, typeTable);
  if (local_Capable(info, kAccountingModel)) return 0;
  return uiButtonDefault_NoPermission(info, message, wParam, lParam, record, typeTable);
}

INT_PTR uiDlgInit(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  UiMsgFnc handler = nullptr;
  int slot = 0;
  // A message without a framework handler is reported as not processed, which leaves it to the
  // dialog manager.
  if (!uiMsg_GetMsgFncTemplete(message, wParam, lParam, UI_WND_ROOT, &handler, &slot)) return FALSE;
  // uiInitSetActive calls uiMsg_SetActive itself, so putting it in the activation handler's place
  // adds to the framework's work and does not drop it.
  uiMsg_ReplaceMsgFnc(uiInitSetActive, 2, &handler, slot);
  return static_cast<INT_PTR>(
      uiMsg_CallMsgFnc(dialog, message, wParam, lParam, PRNDLG_INIT_DLGNO, UI_WND_ROOT, handler));
}

const uiWndInfo uiWndInfo_Init{PRNDLG_INIT_DLGNO, &kInitInfo, &kInitTab};
// The page comes first, followed by the dialogs it can open. The header declares the size 3, and
// code that registers the list passes that count.
const uiWndInfo* const uiWndInfoList_Init[3] = {&uiWndInfo_Init, &uiWndInfo_FontSubst, &uiWndInfo_UserDefine};
