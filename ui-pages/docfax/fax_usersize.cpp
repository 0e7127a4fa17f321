#include "ui-pages/docfax/fax_usersize.h"

#include <cmath>

#include "core/common/qzlib_module.h"
#include "core/constraint/cnst_engine.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/common/uicom_units.h"
#include "ui-framework/constraint/cnst_alldev.h"
#include "ui-framework/constraint/cnst_sheet.h"
#include "ui-framework/data/uicom_sheet.h"
#include "ui-pages/printer/prn_userpaper.h"

namespace {

// Hundredths of an inch of a length in 0.1 mm, as the inch display rounds it.
LONG local_Inch(LONG tenthsMm) { return static_cast<LONG>(std::lround(tenthsMm / 2.54)); }

bool local_Stored(const MsgInfo* info, WORD id, LONG* value) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &v) != DDM_OK) return false;
  *value = static_cast<LONG>(static_cast<DWORD>(v));
  return true;
}

WORD local_Unit(const MsgInfo* info) {
  const UiData* ui = uiGetUiData(info->dlg);
  return ui != nullptr ? ui->dspUnit : 0;
}

bool g_checking = false;  // a second check while the first one's box is open

constexpr WORD kUserSize = 256;  // the paper-size code of the user-defined size
constexpr UINT kNoPrintableArea = 728;

// The size in one direction (0 width, 1 length) against the margins stored
// for the user-defined size: -1 they leave nothing to print on, 1 it fits,
// 0 when it cannot be judged.
int local_CheckImageableArea(MsgInfo* info, int direction, LONG value) {
  UiData* ui = uiGetUiData(info->dlg);
  if (ui == nullptr || info->finfo == nullptr || value < 0 || value > 0xFFFF) return 0;
  CnstContext ctx{info->finfo, info->devmode, info->printerData};
  ctx.hostAnswer = uiData_HostAnswer(ui, info->dlg);
  WORD size[2] = {0, 0};
  size[direction] = static_cast<WORD>(value);
  return local_Const_CheckImageableArea(ui->printer, &ctx, kUserSize, direction, nullptr, size, 1);
}

// The paper-size rules for the size now set: true when none fires, or when
// the user took the solutions the rules offer (they are written then).
bool local_IsHitPaperSizeConstraint(MsgInfo* info) {
  UiData* ui = uiGetUiData(info->dlg);
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ui == nullptr || ddm_GetValue(0x0008, info->devmode, info->printerData, &type, &size, &value) != DDM_OK)
    return false;
  ConstData* data = const_AllocConstData();
  if (data == nullptr) return false;
  bool close = false;
  if (const_UpdateConstDataX(CNST_MODE_CHECK, ui->printer, info->finfo, info->devmode, info->printerData, nullptr,
                             0x0008, type, &value, data, nullptr, 0) == CNST_OK) {
    close = data->action == 0;
    if (!close) {
      // No candidate: the rules are judged on the value already set.
      WORD* changed = nullptr;
      close = const_CheckCnst_CnfmMsg_SetDev(info->dlg, ui->printer, 0, info->finfo, info->devmode, info->printerData,
                                             0x0008, type, nullptr, &changed, data) == CNSTDEV_WRITTEN;
      if (changed != nullptr) GlobalFree(changed);
    }
  }
  const_FreeConstData(data);
  return close;
}

}  // namespace

LONG upd_CorrectInputData(LONG typed, LONG stored, LONG minimum, LONG maximum) {
  if (local_Inch(typed) == local_Inch(stored)) return stored;
  if (local_Inch(typed) >= local_Inch(minimum) && local_Inch(typed) <= local_Inch(maximum)) {
    if (typed < minimum) return minimum;
    if (typed > maximum) return maximum;
  }
  return typed;
}

int uiUpd_IsValidPaperSize(MsgInfo* info, UINT, const UiIdTbl* record, const EditInfo*, DWORD, DWORD_PTR* value) {
  if (info == nullptr || record == nullptr || value == nullptr || record->dspCount == 0) return -1;
  if (g_checking) return 2;
  const bool width = record->ctlId == UPD_CTL_WIDTH;
  const WORD id = width ? UPD_DDM_WIDTH : UPD_DDM_LENGTH;
  LONG typed = static_cast<LONG>(static_cast<DWORD>(*value)), stored = 0, other = 0;
  if (!local_Stored(info, id, &stored) || !local_Stored(info, width ? UPD_DDM_LENGTH : UPD_DDM_WIDTH, &other)) return -1;
  const WORD unit = local_Unit(info);
  if (unit == 1) {
    LONG minimum = 0, maximum = 0;
    if (uiGetMinMax(info, record, &minimum, &maximum)) typed = upd_CorrectInputData(typed, stored, minimum, maximum);
    *value = static_cast<DWORD_PTR>(static_cast<DWORD>(typed));
  }
  // The width may not pass the length, compared as the unit shows them.
  const LONG w = width ? typed : other, l = width ? other : typed;
  const bool wider = unit == 1 ? local_Inch(w) > local_Inch(l) : w > l;
  if (wider) {
    g_checking = true;
    if (width)
      uiDisplayDefineWidthMessage(info->dlg, resource_get_hInstance());
    else
      uiDisplayDefineLengthMessage(info->dlg, resource_get_hInstance());
    g_checking = false;
    return 2;
  }
  if (local_CheckImageableArea(info, width ? 0 : 1, typed) == -1) {
    g_checking = true;
    uiMsgWindow(info->dlg, 265, nullptr, MB_OK | MB_ICONEXCLAMATION, kNoPrintableArea, nullptr);
    g_checking = false;
    return 2;
  }
  return 1;
}

LRESULT uiUpdOKButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                      const void* typeTable) {
  if (info == nullptr || message != WM_COMMAND) return uiButton(info, message, wParam, lParam, record, typeTable);
  const uiControlInfo* controls = uiGetControlInfoByDlgNo(info->dlg, info->dlgNo);
  if (controls != nullptr &&
      uiAllControl(info, UI_WM_VALIDATE, 0, 0, controls->table, static_cast<int>(controls->count), 0) != 0)
    return 0;
  if (!local_IsHitPaperSizeConstraint(info)) return 0;
  info->message = message;
  return uiButton(info, message, wParam, lParam, record, typeTable);
}

namespace {

constexpr DWORD kWidth[] = {UI_DSP(UPD_DDM_WIDTH)};
constexpr DWORD kLength[] = {UI_DSP(UPD_DDM_LENGTH)};
constexpr EditNum kTenths{1, 0};
constexpr DWORD kChecks = UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE;
constexpr EditInfo kSizeInfo{UI_ED_NUMERIC | UI_ED_DECIMAL | UI_ED_MMINCH, 0, 5, nullptr, &kTenths, kChecks,
                             uiUpd_IsValidPaperSize};
constexpr UiEditTable EditTblDfnDPShrt{&kSizeInfo};
constexpr UiEditTable EditTblDfnDPLng{&kSizeInfo};
constexpr UiSpinTable SpinTblDfnDp{0};
constexpr UiStaticTextTable kStateOnly{3, 0};
constexpr INT kUnitIds[] = {3804, 3805};
constexpr UiUnitRadioTable kUnitPair{2, kUnitIds};
const UiButtonTable ButtonUpdOK{UI_BTN_OK, nullptr, {0, 0}};

const UiIdTbl UiIdTblUsrDfnPprDocPrp[] = {
    {UPD_CTL_WIDTH, 1, kWidth, UI_CT_EDIT, nullptr, &EditTblDfnDPShrt, UI_NONE, UI_NONE, nullptr},
    {3793, 1, kWidth, UI_CT_SPIN, nullptr, &SpinTblDfnDp, UI_NONE, UI_NONE, nullptr},
    {3795, 1, kWidth, UI_CT_STATICTEXT, uiMMInchLimitTxtCtr, &kStateOnly, UI_NONE, 9310, nullptr},
    {3797, 1, kWidth, UI_CT_STATICTEXT, uiMmInchUnitTxtCtr, &kStateOnly, UI_NONE, UI_NONE, nullptr},
    {UPD_CTL_LENGTH, 1, kLength, UI_CT_EDIT, nullptr, &EditTblDfnDPLng, UI_NONE, UI_NONE, nullptr},
    {3794, 1, kLength, UI_CT_SPIN, nullptr, &SpinTblDfnDp, UI_NONE, UI_NONE, nullptr},
    {3796, 1, kLength, UI_CT_STATICTEXT, uiMMInchLimitTxtCtr, &kStateOnly, UI_NONE, 9311, nullptr},
    {3798, 1, kLength, UI_CT_STATICTEXT, uiMmInchUnitTxtCtr, &kStateOnly, UI_NONE, UI_NONE, nullptr},
    {3804, 0, nullptr, UI_CT_RADIO, uiMmInchUnitRadioCtr, &kUnitPair, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {3805, 0, nullptr, UI_CT_RADIO, uiMmInchUnitRadioCtr, &kUnitPair, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1092, 0, nullptr, UI_CT_BUTTON, uiUpdOKButton, &ButtonUpdOK, UI_NONE, UI_NONE, nullptr},
};
const uiControlInfo uiControlInfoUsrDfnPprDocPrp{UiIdTblUsrDfnPprDocPrp,
                                                 static_cast<DWORD>(std::size(UiIdTblUsrDfnPprDocPrp)), 43200, nullptr,
                                                 nullptr, 0};

}  // namespace

const uiWndInfo uiWndInfo_UserDefineDocPrp{UPD_DLGNO, &uiControlInfoUsrDfnPprDocPrp, nullptr};
const Dialog uiDlgUserDefineDocPrpDialogs[] = {
    {UPD_TMPL, uiDlgProc<UPD_DLGNO, UI_WND_CHILDDLG>, UPD_DLGNO, UI_NONE, 0},
    {0, nullptr, 0, 0, 0},
};
