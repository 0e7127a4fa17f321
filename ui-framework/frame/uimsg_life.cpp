// The life of a page or sub-dialog: initialisation, activation,
// deactivation, Apply and Cancel, and the dimming for users who may not
// change the settings.
#include <cstring>
#include <vector>

#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_modify.h"
#include "core/devmode/cdm_paper.h"
#include "core/devmode/kvtdevmode.h"
#include "core/constraint/cnst_solve.h"
#include "core/outside/orb_ctrl.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "core/stores/curuser.h"
#include "platform/base/memory.h"
#include "platform/spooler/spooler.h"
#include "platform/system/registry.h"
#include "ui-framework/frame/uiframe_private.h"
#include "ui-framework/constraint/cnst_alldev.h"

namespace {

constexpr WORD kMarkingOn = 1339;  // 0x053B
constexpr WORD kModelName = 259;   // 0x0103
constexpr INT kAllConstString = 711;
constexpr WORD kDocPropSaved = 0x01B7;

// The property sheet takes a page's answer to a notification from this window slot, so a page that
// wants to accept, refuse or stay has to store its code here besides returning from the handler.
void local_SetResult(HWND dialog, LONG_PTR value) { SetWindowLongPtrW(dialog, DWL_MSGRESULT, value); }

// The result can be null, and callers test it before they touch runtimeFlag or dimOut.
uiControlInfo* local_ControlInfo(HWND dialog, int dlgNo) { return uiGetControlInfo(uiGetUiData(dialog), dlgNo); }

// Refreshes the context after DWL_USER was set.
void local_Rebind(HWND dialog, int dlgNo, UiMsgContext* ctx, HWND parent) {
  // Message info, table and count have to describe the same window and dialog number, so they are
  // renewed together. The count starts at 0, so a lookup that leaves it alone gives an empty
  // table.
  uiInitMsgInfo(ctx->info, dialog, parent, dlgNo, ctx->windKind);
  int count = 0;
  ctx->table = uiFrame_Table(dialog, dlgNo, &count);
  ctx->count = static_cast<WORD>(count);
}

// The newer build checks a printer-wide sheet's settings with the stored
// printer-wide copy of the user settings in them: a printer sheet that was
// not saved per document (0x01B7 = 0), or a sheet the host check answers 0 for.
void local_TakePrinterWideSettings(HWND dialog, MsgInfo* info, UiData* uiData) {
  const int host = uiData_HostAnswer(uiData, dialog);
  if (host == UI_HOST_UNASKED || info->printerData == nullptr) return;
  const bool printerSheet = (uiData->sheetMode & 1) == 0;
  DWORD saved = 0;
  // A failed read counts as "not zero": a printer sheet whose flag cannot be read keeps its own
  // settings.
  const bool savedZero =
      cdm_GetNumber(kDocPropSaved, info->devmode, KVTDM_FULL_SIZE, info->printerData, &saved) == 1 && saved == 0;
  // Each kind of sheet has its own test. Mode 18 is even, a printer sheet: it goes on with a saved
  // flag of 0 and returns with 1, whatever the host answered. Mode 17 is odd: it goes on with a
  // host answer of 0 and returns with 3, whatever the flag says.
  if (printerSheet ? !savedZero : host != 0) return;
  std::vector<BYTE> record(CURUSER_RECORD_BYTES, 0);
  if (!LoadCurrentUserSettingInfo(uiData->printer, uiData->finfo, record.data(), CURUSER_PRINTER_WIDE, FALSE,
                                  DmBuild::Newer))
    return;
  // Without a stored copy the record holds only the defaults: nothing to take.
  WORD parts = 0;
  std::memcpy(&parts, record.data() + CURUSER_OFF_PARTS, sizeof parts);
  // The test is for equality, not for one bit, so a record that carries further part bits is not
  // taken either.
  if (parts == CURUSER_PART_DOCUMENT)
    SetCurrentUserSettingInfo(info->printerData, record.data(), CURUSER_PART_DOCUMENT);
}

// Runs once for a sheet, since the done flag sits in the UiData that its pages share; the first
// dialog to initialise does the work. The printer-wide settings must go into printerData before
// the check is created, or it would judge values that are about to be replaced. The message is
// posted rather than sent, so it is handled only after the current initialisation has returned to
// the message loop.
void local_CheckAllConst(HWND dialog, MsgInfo* info, UiData* uiData) {
  if (uiData->allConstCheckDone != 0) return;
  local_TakePrinterWideSettings(dialog, info, uiData);
  const CnsUnitInfo unit = uiFrame_UnitInfo(uiData);
  UiComAllConstCheck* check = nullptr;
  uiComAllConstCheckCreate(uiGetDlgHInst(), uiData->printer, uiData->finfo, info->devmode, 0, info->printerData,
                           static_cast<WORD>(uiData->sheetMode & 1), ALLCHECK_DEVMODE | ALLCHECK_POSTER, TRUE,
                           kAllConstString, &unit, &check, uiData_HostAnswer(uiData, dialog));
  uiData->allConstCheck = check;
  uiData->allConstCheckDone = 1;
  // The check keeps an object only when it has a message to show.
  if (check != nullptr) PostMessageW(dialog, UI_WM_CONSTMSG, 0, 0);
}

// Without change permission: the common buttons first, then the dialog's records.
void local_SetActive_NoPermissionDimout(MsgInfo* info, const UiIdTbl* table, int count, const uiControlInfo* ci) {
  // Treats one record. A permission word decides alone: with its enabled bit the window is
  // enabled, without it the window stays as it is. A record with no such word ends up disabled,
  // and hidden too if its constraint action says so.
  auto one = [info](const UiIdTbl& rec) {
    if (rec.ctlId == UI_NONE) return;
    HWND w = GetDlgItem(info->dlg, rec.ctlId);
    if (w == nullptr) return;
    if (rec.permission != nullptr) {
      if ((*rec.permission & UI_PERM_ENABLED) != 0) EnableWindow(w, TRUE);
      return;
    }
    // A window that the constraints have already disabled keeps its present look; showing it here
    // could bring back a hidden control.
    if (!IsWindowEnabled(w)) return;
    WORD action = 0;
    uiGetNowFuncConst(info->dlg, &rec, &action);
    if (action == UI_ACT_HIDDEN) {
      ShowWindow(w, SW_HIDE);
      EnableWindow(w, FALSE);
    } else {
      ShowWindow(w, SW_SHOW);
      EnableWindow(w, FALSE);
    }
  };
  for (const UiIdTbl& rec : UiIdTblComButton) one(rec);
  for (int r = 0; table != nullptr && r < count; ++r) one(table[r]);
  if (ci != nullptr && ci->dimOut != nullptr) {
    // The list has no count and ends at UI_NONE, so each dimOut array needs that last entry.
    // Skipping disabled windows also keeps the controls hidden by the pass above from being shown
    // again.
    for (const INT* id = ci->dimOut; *id != UI_NONE; ++id) {
      HWND w = GetDlgItem(info->dlg, *id);
      if (w != nullptr && IsWindowEnabled(w)) {
        ShowWindow(w, SW_SHOW);
        EnableWindow(w, FALSE);
      }
    }
  }
}

// The marking tool's check of the job: 1 valid, 4 refused, anything else drops the marking.
int local_IsApplyOrbSetting(HWND dialog, UiData* uiData, LParamTbl* table) {
  // The first call only asks for the size and is expected to fail; a size still at 0 means the
  // printer gave nothing. All early exits answer 0, which uiApply handles as a failure of the
  // tool, not as a refusal.
  DWORD needed = 0;
  GetPrinterW(uiData->printer, 2, nullptr, 0, &needed);
  if (needed == 0) return 0;
  std::vector<BYTE> buf(needed);
  if (!GetPrinterW(uiData->printer, 2, buf.data(), needed, &needed)) return 0;
  // The strings of this structure lie inside buf, so buf has to live until the printer name has
  // been used.
  const auto* info2 = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR model = 0;
  if (info2->pPrinterName == nullptr ||
      ddm_GetValue(kModelName, table->current->devmode, table->current->printerData, &type, &size, &model) != DDM_OK ||
      model == 0)
    return 0;
  OrbCtrlHandle* handle = nullptr;
  if (orb_ctrl_GetHandle(info2->pPrinterName, reinterpret_cast<const WCHAR*>(model), 0, &handle) != ORB_OK) return 0;
  int answer = 0;
  OrbAttrList* list = nullptr;
  // Validation needs a list that was both created and registered; if either step fails, the answer
  // stays 0.
  if (orb_ctrl_CreateDrvAttrList(handle, table->current->devmode, table->current->printerData, &list) == ORB_OK &&
      orb_ctrl_RegisterDrvAttrList(handle, list) == ORB_OK) {
    // The tool compares the extra block of the cancel copy, the state to fall back to, with the
    // block of the current settings.
    const OrbSettings before{table->cancel->extraSize, table->cancel->extra, 0, 0};
    const OrbSettings now{table->current->extraSize, table->current->extra, 0, 0};
    answer = orb_ctrl_ValidateSetting(dialog, handle, &before, &now);
  }
  // The list goes before the handle it was made with, and it is freed even if its registration
  // failed.
  if (list != nullptr) orb_ctrl_DeleteDrvAttrList(list);
  orb_ctrl_ReleaseHandle(handle);
  return answer;
}

// The public devmode fields follow the private settings.
void uiParentApply(UiData* uiData, BYTE* devmode, BYTE* printerData) {
  Finfo* finfo = uiData->finfo;
  DWORD paper = 0;
  cdm_GetNumber(8, devmode, KVTDM_FULL_SIZE, printerData, &paper);
  // Paper value 256 takes its own way: the size is copied between the private and public parts,
  // and bits 2 and 3 are added to setting 6, so 0x03 becomes 0x0F. With any other value
  // cdmEnableDmPaperWidthLength runs further down instead. A failed read leaves paper at 0 and
  // counts as ordinary paper.
  if (paper == 256) {
    qzLib_CopyPaperSizeBetweenPublicAndPrivate(1, devmode, printerData);
    DWORD fields = 0;
    if (cdm_GetNumber(6, devmode, KVTDM_FULL_SIZE, printerData, &fields))
      cdm_PutNumber(6, devmode, KVTDM_FULL_SIZE, printerData, fields | 0x0C);
  }
  cdmConvertPaperSize_NT(finfo, uiData->printer, devmode, KVTDM_FULL_SIZE, printerData);
  cdmConvertTTOptionAndFontType(devmode, KVTDM_FULL_SIZE, printerData, 292);
  cdmAdjustObjectSet(devmode, KVTDM_FULL_SIZE, printerData);
  cdmInputBinToDefaultSource(devmode, KVTDM_FULL_SIZE, printerData);
  cdmIcmModeToIcmMethod(devmode, KVTDM_FULL_SIZE, printerData);
  cdmColorCapabilityTodmColor(finfo, devmode, KVTDM_FULL_SIZE, printerData);
  cdmApplicationZoomToDmScale(devmode, KVTDM_FULL_SIZE);
  if (paper != 256) cdmEnableDmPaperWidthLength(devmode, KVTDM_FULL_SIZE);
  if (cdm_GetUsedmColorSetByAppWithDMEandRestrictColorMode(finfo, devmode, KVTDM_FULL_SIZE, printerData))
    cdmColorModeTodmColor(devmode, KVTDM_FULL_SIZE, printerData);
}

}  // namespace

// Reports CPSUI_OK for the page through the callback of the sheet's host. uiApply calls it after
// each root Apply, and uiReset calls it again when a Cancel follows an Apply, so that the sheet
// still ends with OK.
BOOL uiApplyMsgSend(UiData* uiData) {
  if (uiData == nullptr || uiData->libCallback == nullptr) return FALSE;
  HANDLE page = uiData->pageHandle != nullptr ? *uiData->pageHandle : nullptr;
  uiData->libCallback(uiData->sheetHandle, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(page), CPSUI_OK);
  return TRUE;
}

// Clears the stored entry of a child window, so that the next uiInitDialog of the same window kind
// finds null and makes a new tooltip. The root entry is kept, because the root pages go on using
// it after Apply.
void uiFrame_ForgetToolTip(MsgInfo* info) {
  if (info == nullptr || info->windKind == UI_WND_ROOT) return;
  uiData_SetToolTip(uiFrame_UiData(info), info->windKind, nullptr);
}

LRESULT uiInitDialog(HWND dialog, LPARAM, int dlgNo, UiMsgContext* ctx, LParamTbl* table) {
  if (table == nullptr || table->uiData == nullptr) return 0;
  // The table is attached first, because local_Rebind and the lookups after it expect to find the
  // sheet's data through the window.
  SetWindowLongPtrW(dialog, DWL_USER, reinterpret_cast<LONG_PTR>(table));
  if (ctx->windKind == UI_WND_ROOT && table->parent == nullptr) table->parent = GetParent(dialog);
  UiData* uiData = table->uiData;
  if (uiData->childDlgTitleId != 0) {
    WORD field = 0, error = 0;
    DWORD items = 0;
    WCHAR* name = nullptr;
    DddOption* option = nullptr;
    if (cdddGetSelectItemInfo(uiData->finfo, uiData->childDlgTitleId, &field, &items, &name, &option, &error)) {
      // Line feeds are dropped, not replaced: a name "Paper\nSize" gives the title "PaperSize".
      // The name is copied before the lookup result is freed.
      std::u16string title;
      for (const WCHAR* p = name; p != nullptr && *p != 0; ++p)
        if (*p != u'\n') title.push_back(*p);
      SetWindowTextW(dialog, title.c_str());
      cdddSelectItemInfoFree(option);
    }
    // The title id serves one dialog only. It is cleared even when the lookup failed, so the next
    // dialog does not inherit it.
    uiData->childDlgTitleId = 0;
  }
  local_Rebind(dialog, dlgNo, ctx, table->parent);
  MsgInfo* info = ctx->info;
  // This may change printerData, so it comes before the dialog's data tables are built from the
  // settings.
  local_CheckAllConst(dialog, info, uiData);
  if (uiData_GetToolTip(uiData, ctx->windKind) == nullptr)
    uiData_SetToolTip(uiData, ctx->windKind, uiTltp_InitToolTip(dialog, 256));
  LRESULT result = 0;
  if (ctx->table != nullptr && uiTabMakeAllDataTbl(dialog, info, table, ctx->table, ctx->count))
    result = uiAllControl(info, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(table), ctx->table, ctx->count, 0);
  // The data was built just now; a flag left at 1 by an earlier Apply would make uiSetActive build
  // it a second time.
  if (uiControlInfo* ci = local_ControlInfo(dialog, dlgNo); ci != nullptr) ci->runtimeFlag = 0;
  // A sub-dialog is not a page, so no sheet sends it PSN_SETACTIVE. It activates itself here,
  // which fills its controls and labels.
  if (ctx->windKind == UI_WND_CHILDDLG) {
    PSHNOTIFY own{};
    own.hdr.hwndFrom = dialog;
    own.hdr.code = PSN_SETACTIVE;
    uiSetActive(dialog, 0, reinterpret_cast<LPARAM>(&own), dlgNo, ctx);
  }
  return result;
}

// For a page, WM_INITDIALOG brings the PROPSHEETPAGEW, and the table is found in that structure's
// own lParam. Without a page, uiInitDialog gets null and answers 0.
LRESULT uiMsg_InitDialogRoot(HWND dialog, UINT, WPARAM, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
  return uiInitDialog(dialog, lParam, dlgNo, ctx, page != nullptr ? reinterpret_cast<LParamTbl*>(page->lParam) : nullptr);
}

LRESULT uiMsg_InitDialogChildTab(HWND dialog, UINT, WPARAM, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
  return uiInitDialog(dialog, lParam, dlgNo, ctx, page != nullptr ? reinterpret_cast<LParamTbl*>(page->lParam) : nullptr);
}

// Unlike the pages, a sub-dialog receives the table directly as its creation parameter.
LRESULT uiMsg_InitDialogChildDlg(HWND dialog, UINT, WPARAM, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  return uiInitDialog(dialog, lParam, dlgNo, ctx, reinterpret_cast<LParamTbl*>(lParam));
}

LRESULT uiSetActive(HWND dialog, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  UiData* uiData = uiGetUiData(dialog);
  LParamTbl* table = uiTabGetUiLParamTblPtr(dialog);
  if (uiData == nullptr || table == nullptr || ctx == nullptr || ctx->info == nullptr) return 0;
  // Stored before the later exits, so the shown dialog is known even for number -4, which has
  // nothing else to activate.
  uiData->shownDlgNo = dlgNo;
  if (dlgNo == -4) return 0;
  // A real activation returns to the default unit. The reactivation from uiKillActive keeps the
  // unit in which the user typed the refused entry.
  if (wParam != UI_REACTIVATE) uiData->dspUnit = uiData->defaultUnit;
  uiData->skipNullCheck = 0;
  MsgInfo* info = ctx->info;
  uiControlInfo* ci = local_ControlInfo(dialog, dlgNo);
  if (ci == nullptr || ctx->table == nullptr) return 0;
  // uiApply freed the page's data and left this flag at 1, so the tables are built again before
  // anything reads them.
  if (ci->runtimeFlag != 0) {
    uiTabMakeAllDataTbl(dialog, info, table, ctx->table, ctx->count);
    const CnstContext c{uiData->finfo, info->devmode, info->printerData};
    cnstDev_ChangeFormIdToPaperId(uiData->printer, &c);
    ci->runtimeFlag = 0;
  }
  // Arms the next Apply or Cancel: with 0 the first page to be notified does the work for the
  // whole sheet, and with 1 the others skip it.
  uiData->endCopy = 0;
  // The order matters. Values are read first, then the shown entries are chosen, the constraints
  // are worked out for them, and the entries are chosen again with those results. Controls come
  // next and labels after them, because a label may copy the enabled state of its control. Dimming
  // is last, so that nothing enables a window after it.
  uiGetAllDmIdData(info, ctx->table, ctx->count);
  uiTabDspTblPosChange(info, ctx->table, ctx->count);
  uiGetAllConstraintsUpdate(info, ctx->table, ctx->count, 1, nullptr);
  uiTabDspTblPosChange(info, ctx->table, ctx->count);
  uiAllControl(info, WM_NOTIFY, wParam, lParam, ctx->table, ctx->count, 0);
  uiFuncNameSet(info, ctx->table, ctx->count, FALSE);
  if (uiData->permission == 0) local_SetActive_NoPermissionDimout(info, ctx->table, ctx->count, ci);
  return 0;
}

// A 0 in the slot accepts the activation.
LRESULT uiMsg_SetActive(HWND dialog, UINT, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  const LRESULT r = uiSetActive(dialog, wParam, lParam, dlgNo, ctx);
  local_SetResult(dialog, 0);
  return r;
}

LRESULT uiKillActive(HWND dialog, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  if (ctx == nullptr || ctx->table == nullptr) return 0;
  const LRESULT r = uiAllControl(ctx->info, WM_NOTIFY, wParam, lParam, ctx->table, ctx->count, 0);
  // A 1 means that a control refused to let the page go. The page is then activated again, which
  // redraws it from the stored settings; an entry such as "12a" gives way to the old value.
  if (r == 1) {
    PSHNOTIFY again{};
    again.hdr.hwndFrom = reinterpret_cast<const NMHDR*>(lParam) != nullptr
                             ? reinterpret_cast<const NMHDR*>(lParam)->hwndFrom
                             : nullptr;
    again.hdr.code = PSN_SETACTIVE;
    uiSetActive(dialog, UI_REACTIVATE, reinterpret_cast<LPARAM>(&again), dlgNo, ctx);
  }
  return r;
}

LRESULT uiMsg_KillActive(HWND dialog, UINT, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  const LRESULT r = uiKillActive(dialog, wParam, lParam, dlgNo, ctx);
  // With a TRUE answer the sheet reads this slot: 1 keeps the page.
  local_SetResult(dialog, 1);
  return r;
}

// The sheet notifies its pages one after another. The first one, with endCopy at 0, does the work
// for the sheet; each page then informs its own controls and frees its own data. A child window
// leaves the settings to the root and only tells the sheet, through its parent page, that
// something has changed.
LRESULT uiApply(HWND dialog, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  UiData* uiData = uiGetUiData(dialog);
  LParamTbl* table = uiTabGetUiLParamTblPtr(dialog);
  if (uiData == nullptr || table == nullptr || ctx == nullptr || ctx->info == nullptr) return 0;
  MsgInfo* info = ctx->info;
  uiFrame_ForgetToolTip(info);
  if (uiData->endCopy == 0) {
    if (ctx->windKind != UI_WND_ROOT) {
      if (table->parent != nullptr)
        SendMessageW(GetParent(table->parent), PSM_CHANGED, reinterpret_cast<WPARAM>(table->parent), 0);
    } else {
      WORD type = 0;
      DWORD size = 0;
      DWORD_PTR marking = 0;
      if (ddm_GetValue(kMarkingOn, info->devmode, info->printerData, &type, &size, &marking) != DDM_OK) return 0;
      if (marking != 0) {
        const int answer = local_IsApplyOrbSetting(dialog, uiData, table);
        // The refusal leaves before anything is converted or reported, and endCopy stays 0, so the
        // next Apply asks the tool again.
        if (answer == ORB_CONFLICT) {
          local_SetResult(dialog, PSNRET_INVALID_NOCHANGEPAGE);
          return PSNRET_INVALID_NOCHANGEPAGE;
        }
        if (answer != ORB_OK) {
          cdm_PutNumber(kMarkingOn, info->devmode, KVTDM_FULL_SIZE, info->printerData, 0);
          // The extra block goes back to the cancel copy's state. It is duplicated, because
          // current and cancel each own their block, and the size is set only after the copy
          // succeeded, so a null block goes with size 0.
          SettingData* cur = table->current;
          if (cur->extra != nullptr) GlobalFree(cur->extra);
          cur->extra = nullptr;
          cur->extraSize = 0;
          if (table->cancel->extra != nullptr && table->cancel->extraSize > 0) {
            cur->extra = static_cast<BYTE*>(GlobalAlloc(GPTR, table->cancel->extraSize));
            if (cur->extra != nullptr) {
              std::memcpy(cur->extra, table->cancel->extra, table->cancel->extraSize);
              cur->extraSize = table->cancel->extraSize;
            }
          }
        }
      }
      HKEY key = nullptr;
      if (OpenCurrentUser(uiData->printer, uiData->finfo, u"Favorite", &key)) {
        RegDeleteValueW(key, u"SelPosition");
        RegCloseKey(key);
      }
      // The public fields must be up to date before the result is reported and before the settings
      // are renewed.
      uiParentApply(uiData, info->devmode, info->printerData);
      uiData->applied = 1;
      uiApplyMsgSend(uiData);
      const auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
      // The notification's lParam is 0 for the Apply button and nonzero for OK. After Apply the
      // sheet stays open, so the applied state becomes the one that a later Cancel returns to.
      if (n != nullptr && n->lParam == 0) uiLParamRenewalSettingData(table);
    }
    uiData->endCopy = 1;
  }
  const LRESULT r = ctx->table != nullptr ? uiAllControl(info, WM_NOTIFY, wParam, lParam, ctx->table, ctx->count, 0) : 0;
  // Freed only after the controls have handled the notification; the flag below makes the next
  // uiSetActive build the tables again.
  uiTabFreeAllDataTbl(info, ctx->table, ctx->count);
  if (uiControlInfo* ci = local_ControlInfo(dialog, dlgNo); ci != nullptr) ci->runtimeFlag = 1;
  return r;
}

// The refusal code that uiApply has already stored must not be overwritten by the 1.
LRESULT uiMsg_Apply(HWND dialog, UINT, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  const LRESULT r = uiApply(dialog, wParam, lParam, dlgNo, ctx);
  if (r != PSNRET_INVALID_NOCHANGEPAGE) local_SetResult(dialog, 1);
  return r;
}

// Like uiApply, the first notified page restores the settings for the whole sheet. After an
// earlier Apply it returns to the applied state, and the root reports OK again: A3 applied, Letter
// chosen, then Cancel gives A3 and CPSUI_OK.
LRESULT uiReset(HWND dialog, WPARAM wParam, LPARAM lParam, int, UiMsgContext* ctx) {
  UiData* uiData = uiGetUiData(dialog);
  LParamTbl* table = uiTabGetUiLParamTblPtr(dialog);
  if (uiData == nullptr || table == nullptr || ctx == nullptr || ctx->info == nullptr) return 1;
  MsgInfo* info = ctx->info;
  uiFrame_ForgetToolTip(info);
  if (uiData->endCopy == 0) {
    uiLParamCancelSettingData(table, FALSE);
    uiData->endCopy = 1;
    if (ctx->windKind == UI_WND_ROOT && uiData->applied != 0) uiApplyMsgSend(uiData);
  }
  if (ctx->table != nullptr) {
    // Controls get the private cancel message first and then the sheet's notification, both while
    // their data still exists.
    uiAllControl(info, UI_WM_CANCEL, 0, 0, ctx->table, ctx->count, 0);
    uiAllControl(info, WM_NOTIFY, wParam, lParam, ctx->table, ctx->count, 0);
  }
  uiTabFreeAllDataTbl(info, ctx->table, ctx->count);
  return 1;
}

LRESULT uiMsg_Reset(HWND dialog, UINT, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  const LRESULT r = uiReset(dialog, wParam, lParam, dlgNo, ctx);
  local_SetResult(dialog, 0);
  return r;
}
