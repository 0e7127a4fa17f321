/*
 * Builds the variant of the initial-settings page that moves the owner and billing fields into a
 * detail dialog, and decides which of those fields a user may see and change. Both windows are
 * tables of control rows; the shared handlers from prn_inittab.cpp choose the setting for the
 * current configuration and call back here for the dimming. The dimming functions read the
 * settings and then set the windows directly, so they must run after the type handler. Later steps
 * win: permission rules come first, then the billing password's dependence on the billing ID, and
 * hiding for the model overrides the activation dimming. The default button finds the settings to
 * reset by walking the detail table.
 */
#include "ui-pages/printer/prn_initvrk.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/ddd/qzlib_device.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/stores/curuser.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"
#include "ui-framework/data/uicom_sheet.h"
#include "ui-pages/printer/prn_fontdlg.h"
#include "ui-pages/printer/prn_initsel.h"
#include "ui-pages/printer/prn_inittab.h"
#include "ui-pages/printer/prn_userpaper.h"

namespace {

// A failed read also gives 0, so a model without 0x1454 is treated as having policy 0 and one
// without 0x142B as configuration A.
DWORD local_Value(MsgInfo* info, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (info == nullptr || ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &value) != DDM_OK) return 0;
  return static_cast<DWORD>(value);
}

bool local_IsUpdate(UINT message, LPARAM lParam) {
  if (message == UI_WM_UPDATE) return true;
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  return message == WM_NOTIFY && hdr != nullptr && hdr->code == PSN_SETACTIVE;
}

// A page without sheet data counts as not permitted, so the restrictive branch is taken when
// nothing is known.
bool local_Permitted(MsgInfo* info) {
  UiData* uiData = info != nullptr ? uiGetUiData(info->dlg) : nullptr;
  return uiData != nullptr && uiData->permission != 0;
}

// Dimmed: shown but disabled; hidden: not shown and disabled. The label
// follows its control.
void local_State(MsgInfo* info, int control, bool enabled, bool shown = true) {
  // Pairs each control with its label. A control missing from this list, such as the check boxes
  // 3525 to 3527, is changed alone.
  static constexpr struct {
    int control, label;
  } kLabels[] = {{1061, 1060}, {1343, 1062}, {1347, 1346}, {3523, 3522}, {3531, 3530}, {3532, 3529}};
  std::vector<HWND> windows{GetDlgItem(info->dlg, control)};
  for (const auto& l : kLabels)
    if (l.control == control) windows.push_back(GetDlgItem(info->dlg, l.label));
  for (HWND w : windows) {
    // A control may be absent from the dialog at hand, so the callers can name fields without
    // checking which window they are in.
    if (w == nullptr) continue;
    ShowWindow(w, shown ? SW_SHOW : SW_HIDE);
    // A hidden control is disabled even if enabled is true, so it cannot be reached by keyboard.
    EnableWindow(w, shown && enabled);
  }
}

// ---- the variant of the tab --------------------------------------------------------

constexpr DWORD kPopup[] = {UI_DSP(0x1453)};
constexpr DWORD kTool[] = {UI_DSP(0x1442)};
constexpr DWORD kConfig[] = {UI_DSP(0x142B)};
constexpr DWORD kPolicy[] = {UI_DSP(0x1454)};
constexpr DWORD k1412[] = {UI_DSP(0x1412)};
constexpr DWORD k1421[] = {UI_DSP(0x1421)};
constexpr DWORD k1452[] = {UI_DSP(0x1452)};
constexpr DWORD k1451[] = {UI_DSP(0x1451)};
constexpr DWORD k1450[] = {UI_DSP(0x1450)};

constexpr UiLbCbTable kCombo{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
const WORD kLabelFollows = UI_PERM_LABEL_FOLLOWS;
const UiButtonDialogParam kOpenSubst{uiDlgFontSubstDialogs, 0, 0, 0};
const UiButtonDialogParam kOpenPapers{uiDlgUserDefineDialogs, 0, 0, 0};
const UiButtonDialogParam kOpenDetail{uiDlgVRKDetailDialogs, 0, 0, 0};
const UiButtonTable kBtnSubst{UI_BTN_DIALOG, &kOpenSubst, {0, 0}};
const UiButtonTable kBtnPapers{UI_BTN_DIALOG, &kOpenPapers, {0, 0}};
const UiButtonTable kBtnDetail{UI_BTN_DIALOG, &kOpenDetail, {0, 0}};
constexpr UiButtonTable kBtnDefault{UI_BTN_DEFAULT, nullptr, {0, 0}};
constexpr UiButtonTable kBtnOk{UI_BTN_OK, nullptr, {0, 0}};

// Unlike the plain tab, this one has no mode, owner or password rows. It adds the check box for
// 0x1442, the combo box for 0x1454 and the detail button, whose state depends on both of these
// settings.
const UiIdTbl kInitVrkTable[] = {
    {3484, 1, kPopup, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {3479, 1, kTool, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {3474, 1, kConfig, UI_CT_COMBOBOX, nullptr, &kCombo, 3473, UI_NONE, nullptr},
    {3486, 1, kPolicy, UI_CT_COMBOBOX, nullptr, &kCombo, 3485, UI_NONE, nullptr},
    {PRNDLG_INITVRK_DETAIL, 0, nullptr, UI_CT_BUTTON, uiInitBtnVRK, &kBtnDetail, UI_NONE, UI_NONE, &kLabelFollows},
    {PRNDLG_INIT_FONTSUBST, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnSubst, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {PRNDLG_INIT_PAPERS, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnPapers, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1090, 0, nullptr, UI_CT_BUTTON, uiIntDefaultButton, &kBtnDefault, UI_NONE, UI_NONE, &kLabelFollows},
    {1063, 1, k1412, UI_CT_COMBOBOX, nullptr, &kCombo, 1066, UI_NONE, nullptr},
    {3470, 1, k1421, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {3483, 1, k1452, UI_CT_COMBOBOX, nullptr, &kCombo, 3482, UI_NONE, nullptr},
    {3480, 1, k1451, UI_CT_CHECKBOX, uiInitEnableDMEmulate, nullptr, UI_NONE, UI_NONE, nullptr},
    {3481, 1, k1450, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
};
// The count is taken from the array, so rows can be added without changing it.
const uiControlInfo kInitVrkInfo{kInitVrkTable, sizeof kInitVrkTable / sizeof kInitVrkTable[0], 0, nullptr, nullptr,
                                 0};
// The dialogs the three buttons open; the sheet record below repeats their number as 3.
const uiWndInfo* const kInitVrkSubs[] = {&uiWndInfo_VRKDetail, &uiWndInfo_FontSubst, &uiWndInfo_UserDefine};
const uiTabSheet kInitVrkTab{PRNDLG_INITVRK_TEMPLATE, uiDlgInitVRK, PRNDLG_INITVRK_DLGNO, UI_NONE, 0, kInitVrkSubs,
                             3, 0};

// ---- the detail dialog ------------------------------------------------------------

constexpr DWORD kAskAtPrint[] = {UI_DSP(0x142C), UI_DSP(0x142D)};
constexpr DWORD kMode[] = {UI_DSP(0x1407), UI_DSP(0x143A)};
constexpr DWORD kOwner[] = {UI_DSP(PRNINIT_COMPUTED_NAME), UI_DSP(0x1401), UI_DSP(0x141E), UI_DSP(PRNINIT_NOTHING)};
constexpr DWORD kPassword[] = {UI_DSP(0x141C), UI_DSP(0x1420), UI_DSP(0x1429), UI_DSP(0x1428),
                               UI_DSP(PRNINIT_NOTHING)};
constexpr DWORD kAccount[] = {UI_DSP(0x142E), UI_DSP(0x142F)};
constexpr DWORD kBillingId[] = {UI_DSP(0x143B), UI_DSP(0x143C)};
constexpr DWORD kBillingPassword[] = {UI_DSP(0x143D), UI_DSP(0x143E)};
constexpr DWORD kShowPrevious[] = {UI_DSP(0x1430), UI_DSP(0x1431)};
constexpr DWORD kMaskIds[] = {UI_DSP(0x1432), UI_DSP(0x1433)};
constexpr DWORD kMaskAccount[] = {UI_DSP(0x1434), UI_DSP(0x1435)};

// The two radio buttons of one setting. Both control rows use this table and the same pair of
// settings, so they present one choice between them.
constexpr INT kAskIds[] = {3521, 3524};
constexpr UiRadioTable kAskRadio{2, kAskIds};
constexpr UINT kOwnerSingle[] = {9279, 0};
constexpr UINT kOwnerDouble[] = {9280, 0};
constexpr UiCharCheck kOwnerChars{kOwnerSingle, kOwnerDouble, nullptr, nullptr, 425};
constexpr DWORD kChecks = UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE;
constexpr EditInfo kOwnerInfo{UI_ED_TEXT | UI_ED_CUT, 0, 31, &kOwnerChars, nullptr, kChecks, nullptr};
constexpr UiEditTable kOwnerEdit{&kOwnerInfo};
constexpr UINT kPasswordSingle[] = {9235, 9220, 0};
constexpr UINT kPasswordDouble[] = {9233, 0};
constexpr UiCharCheck kPasswordChars{kPasswordSingle, kPasswordDouble, nullptr, nullptr, 743};
constexpr EditInfo kPasswordInfo{UI_ED_TEXT | UI_ED_CUT, 0, 12, &kPasswordChars, nullptr, kChecks, nullptr};
constexpr UiEditTable kPasswordEdit{&kPasswordInfo};
// Takes the character rules of the owner password but reports a violation with the message of the
// owner name, 425.
constexpr UiCharCheck kAccountChars{kPasswordSingle, kPasswordDouble, nullptr, nullptr, 425};
constexpr EditInfo kAccountInfo{UI_ED_TEXT | UI_ED_CUT, 0, 32, &kAccountChars, nullptr, kChecks, nullptr};
constexpr UiEditTable kAccountEdit{&kAccountInfo};
// Takes the character rules of the owner name, with a maximum of 24 characters.
constexpr EditInfo kBillingIdInfo{UI_ED_TEXT | UI_ED_CUT, 0, 24, &kOwnerChars, nullptr, kChecks, nullptr};
constexpr UiEditTable kBillingIdEdit{&kBillingIdInfo};
constexpr UINT kBillingSingle[] = {9219, 0};
constexpr UiCharCheck kBillingChars{kBillingSingle, kPasswordDouble, nullptr, nullptr, 743};
// The field shows plain text while the setting is kept encoded, which is why the length rule in
// uiInitChangeDdmIDProc receives encoded text.
constexpr EditInfo kBillingPasswordInfo{UI_ED_TEXT | UI_ED_CUT | UI_ED_ENCODED, 0, 12, &kBillingChars, nullptr,
                                        kChecks, nullptr};
constexpr UiEditTable kBillingPasswordEdit{&kBillingPasswordInfo};

// Rows with two settings list configuration A first and B second, and the handler finds the right
// one by ID. The table is also the source for uiInitJbdDefaultButton, so a setting added to a row
// here becomes part of what that button resets. The last row has no control and exists for its
// handler, which adjusts the dialog as a whole.
const UiIdTbl kDetailTable[] = {
    {3521, 2, kAskAtPrint, UI_CT_RADIO, uiInitChangeDdmIDProc, &kAskRadio, UI_NONE, UI_NONE, &kLabelFollows},
    {3524, 2, kAskAtPrint, UI_CT_RADIO, uiInitChangeDdmIDProc, &kAskRadio, UI_NONE, UI_NONE, &kLabelFollows},
    {PRNDLG_INIT_MODE, 2, kMode, UI_CT_COMBOBOX, uiInitChangeDdmIDProc, &kCombo, 1060, UI_NONE, &kLabelFollows},
    {PRNDLG_INIT_OWNER, 4, kOwner, UI_CT_EDIT, uiInitConstDetailSetForEdit, &kOwnerEdit, 1062, UI_NONE,
     &kLabelFollows},
    {PRNDLG_INIT_PASSWORD, 5, kPassword, UI_CT_EDIT, uiInitJobOwnerPasswordProc, &kPasswordEdit, 1346, UI_NONE,
     &kLabelFollows},
    {PRNDLG_VRKDETAIL_ACCOUNT, 2, kAccount, UI_CT_EDIT, uiInitChangeDdmIDProc, &kAccountEdit, 3522, UI_NONE,
     &kLabelFollows},
    {PRNDLG_VRKDETAIL_BILLING_ID, 2, kBillingId, UI_CT_EDIT, uiInitChangeDdmIDProc, &kBillingIdEdit, 3530, UI_NONE,
     &kLabelFollows},
    {PRNDLG_VRKDETAIL_BILLING_PASSWORD, 2, kBillingPassword, UI_CT_EDIT, uiInitChangeDdmIDProc,
     &kBillingPasswordEdit, 3529, UI_NONE, &kLabelFollows},
    {3525, 2, kShowPrevious, UI_CT_CHECKBOX, uiInitChangeDdmIDProc, nullptr, UI_NONE, UI_NONE, &kLabelFollows},
    {3526, 2, kMaskIds, UI_CT_CHECKBOX, uiInitChangeDdmIDProc, nullptr, UI_NONE, UI_NONE, &kLabelFollows},
    {3527, 2, kMaskAccount, UI_CT_CHECKBOX, uiInitChangeDdmIDProc, nullptr, UI_NONE, UI_NONE, &kLabelFollows},
    {PRNDLG_VRKDETAIL_OK, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnOk, UI_NONE, UI_NONE, &kLabelFollows},
    {PRNDLG_VRKDETAIL_DEFAULT, 0, nullptr, UI_CT_BUTTON, uiInitJbdDefaultButton, &kBtnDefault, UI_NONE, UI_NONE,
     &kLabelFollows},
    {UI_NONE, 0, nullptr, UI_CT_DUMMY, uiDlgInitVRKDisplayInit, nullptr, UI_NONE, UI_NONE, nullptr},
};
const uiControlInfo kDetailInfo{kDetailTable, sizeof kDetailTable / sizeof kDetailTable[0], 0, nullptr, nullptr, 0};

bool local_ConfigA(MsgInfo* info) { return local_Value(info, 0x142B) == 0; }

}  // namespace

// Sets the fields for a user without change permission in configuration B. A permitted user and
// configuration A are left alone, the latter because uiDlgInitVRKDisplayInit dims it on
// activation. It is called for each field that updates and repeats the whole set, so the result
// does not depend on which field comes last.
void local_NoPermissionDimout(MsgInfo* info) {
  if (info == nullptr || local_Permitted(info) || local_ConfigA(info)) return;
  const DWORD mode = local_Value(info, 0x110F);
  const bool policy = local_Value(info, 0x1454) == 1;
  // When the details are asked for at print time, values stored here are not to be edited: the
  // owner and billing fields are dimmed, and the three check boxes 3525 to 3527 become usable
  // instead.
  if (local_Value(info, 0x142D) != 0) {
    for (int c : {1061, 1343, 1347, 3531, 3532}) local_State(info, c, false);
    local_State(info, PRNDLG_VRKDETAIL_ACCOUNT, false, false);
    for (int c : {3525, 3526, 3527}) local_State(info, c, true);
    return;
  }
  // Policy 1 dims the owner fields whatever 0x110F holds; under another policy, values 2 and 3 do.
  // With policy 0 and a 0x110F of 1 they stay enabled.
  const bool ownerDimmed = policy || mode == 2 || mode == 3;
  for (int c : {1061, 1343, 1347}) local_State(info, c, !ownerDimmed);
  local_State(info, PRNDLG_VRKDETAIL_ACCOUNT, false, false);
  // Policy 0 needs no billing details. Otherwise the ID is opened here and the password is left
  // alone, because local_ChargeUserIDPasswordDimout decides it from the ID's text.
  if (local_Value(info, 0x1454) == 0) {
    local_State(info, PRNDLG_VRKDETAIL_BILLING_ID, false);
    local_State(info, PRNDLG_VRKDETAIL_BILLING_PASSWORD, false);
  } else {
    local_State(info, PRNDLG_VRKDETAIL_BILLING_ID, true);
  }
  for (int c : {3525, 3526, 3527}) local_State(info, c, false);
}

// Enables the billing password only while the billing ID can be edited and is not empty, since the
// password belongs to that ID. It reads the ID's window state and not the settings, so it must run
// after anything that enables or fills the ID field.
void local_ChargeUserIDPasswordDimout(MsgInfo* info) {
  if (info == nullptr) return;
  HWND id = GetDlgItem(info->dlg, PRNDLG_VRKDETAIL_BILLING_ID);
  // A hidden password field has to be left alone, because local_State would show it again. A
  // window without the billing fields ends here too.
  if (id == nullptr || !IsWindowVisible(GetDlgItem(info->dlg, PRNDLG_VRKDETAIL_BILLING_PASSWORD))) return;
  local_State(info, PRNDLG_VRKDETAIL_BILLING_PASSWORD, IsWindowEnabled(id) && GetWindowTextLengthW(id) > 0);
}

// Lets the ordinary button handler work first and then, on an update, decides whether the detail
// dialog can be opened.
LRESULT uiInitBtnVRK(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                     const void* typeTable) {
  const LRESULT result = uiButton(info, message, wParam, lParam, record, typeTable);
  if (info == nullptr || record == nullptr || !local_IsUpdate(message, lParam)) return result;
  UiData* uiData = uiGetUiData(info->dlg);
  const bool toolEnabled = uiData != nullptr && uiData->enableAltVRK != 0;
  // Three conditions must hold: 0x1453 is on, 0x1442 is off where the sheet enables that tool, and
  // the policy is not 0 while 0x110F is 3. For example, 0x1453 at 1 with the tool off still
  // disables the button when 0x1454 is 0 and 0x110F is 3.
  const bool enabled = local_Value(info, 0x1453) != 0 && (!toolEnabled || local_Value(info, 0x1442) == 0) &&
                       (local_Value(info, 0x1454) != 0 || local_Value(info, 0x110F) != 3);
  EnableWindow(GetDlgItem(info->dlg, record->ctlId), enabled);
  return result;
}

// Resets the settings of the detail dialog that belong to the current configuration and redisplays
// those that changed. Anything but a click takes the ordinary path through the type handler.
LRESULT uiInitJbdDefaultButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                               const void* typeTable) {
  if (info == nullptr || record == nullptr || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
    return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  const bool configA = local_ConfigA(info);
  std::vector<WORD> changed;
  for (const UiIdTbl& r : kDetailTable) {
    for (DWORD e = 0; e < r.dspCount; ++e) {
      const WORD id = UI_DSP_ID(r.dspInfo[e]);
      // IDs from 0x9000 up are passed over. A setting can appear in two rows, as 0x142C does for
      // the radio buttons 3521 and 3524, and is not reset again once it is in the list.
      if (id >= 0x9000 || std::find(changed.begin(), changed.end(), id) != changed.end()) continue;
      // Configuration A keeps the user's own settings; B resets only them.
      if (IsCurrentUserDdmId(id) == (configA ? TRUE : FALSE)) continue;
      // Only a result of 1 puts the setting on the list to redisplay.
      if (cdmResetToDefault(info->finfo, info->devmode, KVTDM_FULL_SIZE, id, info->printerData) == 1)
        changed.push_back(id);
    }
  }
  // The zero ends the list for uiUpdateDisplay and is needed even when nothing was reset.
  changed.push_back(0);
  uiUpdateDisplay(info, changed.data());
  return 0;
}

// Handles the row without a control, which lets it treat the dialog as a whole. It locks
// configuration A for a user without change permission and removes the billing fields on models
// with capability 44.
LRESULT uiDlgInitVRKDisplayInit(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl*, const void*) {
  if (info == nullptr || !local_IsUpdate(message, lParam)) return 0;
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  const bool activation = message == WM_NOTIFY && hdr != nullptr && hdr->code == PSN_SETACTIVE;
  // Done when the dialog is activated and not on later updates. OK and Default are dimmed as well,
  // since there is nothing this user could store.
  if (activation && !local_Permitted(info) && local_ConfigA(info)) {
    for (int c : {1061, 1343, 1347, 3531, 3532, 3525, 3526, 3527, 3521, 3524, PRNDLG_VRKDETAIL_OK,
                  PRNDLG_VRKDETAIL_DEFAULT})
      local_State(info, c, false);
    local_State(info, PRNDLG_VRKDETAIL_ACCOUNT, false, false);
  }
  // Must come after the dimming above, which shows the fields it disables and would bring the
  // billing fields back.
  if (info->finfo != nullptr && qzLib_CheckCapability_Indirect(info->finfo->main, qzLib_CapabilityBit(44))) {
    for (int c : {3528, PRNDLG_VRKDETAIL_BILLING_ID, PRNDLG_VRKDETAIL_BILLING_PASSWORD}) local_State(info, c, false, false);
    // Marks the billing settings of both configurations as hidden, 0x143B and 0x143C for the ID
    // and 0x143D and 0x143E for the password, so the framework's records agree with the windows.
    for (WORD id = 0x143B; id <= 0x143E; ++id) {
      TabConstInfo* c = uiTabGetConstInfoByAppointDdmId(info->dlg, id);
      if (c != nullptr && c->func != nullptr) c->func->action = UI_ACT_HIDDEN;
    }
  }
  return 0;
}

// Needs no activation handler of its own, unlike uiDlgInit, so the framework's standard procedure
// is enough.
INT_PTR uiDlgInitVRK(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return uiDlgProc<PRNDLG_INITVRK_DLGNO, UI_WND_ROOT>(dialog, message, wParam, lParam);
}

INT_PTR uiDlgVRKDetail(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return uiDlgProc<PRNDLG_VRKDETAIL_DLGNO, UI_WND_CHILDDLG>(dialog, message, wParam, lParam);
}

const uiWndInfo uiWndInfo_InitVRK{PRNDLG_INITVRK_DLGNO, &kInitVrkInfo, &kInitVrkTab};
// Has no tab sheet record, because this dialog is opened through the list below and is not a page
// of the sheet.
const uiWndInfo uiWndInfo_VRKDetail{PRNDLG_VRKDETAIL_DLGNO, &kDetailInfo, nullptr};
// An entry with template 0 ends the list.
const Dialog uiDlgVRKDetailDialogs[] = {
    {PRNDLG_VRKDETAIL_TEMPLATE, uiDlgVRKDetail, PRNDLG_VRKDETAIL_DLGNO, UI_NONE, 0},
    {0, nullptr, 0, UI_NONE, 0},
};
// The page itself, followed by the three dialogs it can open in the order of kInitVrkSubs.
const uiWndInfo* const uiWndInfoList_InitVRK[4] = {&uiWndInfo_InitVRK, &uiWndInfo_VRKDetail, &uiWndInfo_FontSubst,
                                                    &uiWndInfo_UserDefine};
