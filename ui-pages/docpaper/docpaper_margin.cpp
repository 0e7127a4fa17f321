// The margin sheet's three pages: tables, the binding-margin picture, the
// print-position switch and icons, and the full-scale page's per-paper
// margins with their store.
#include "ui-pages/docpaper/docpaper_margin.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/selectitem/cdm_selectitem.h"
#include "core/stores/ppmgn.h"
#include "core/stores/ppmgn_array.h"
#include "platform/base/format.h"
#include "platform/base/memory.h"
#include "platform/base/winerror.h"
#include "platform/gdi/gdi.h"
#include "platform/system/resource.h"
#include "platform/system/transaction.h"
#include "ui-framework/constraint/cnst_alldev.h"
#include "ui-framework/frame/uibitmap.h"

namespace {

// The full-scale edit hands these flags to uiEditGetInputData, and uiFll_MarginEdit itself tests
// for the same three moments: page leave, focus loss and validation. Changing the set here changes
// the flags of all three edit descriptions in this file.
constexpr DWORD kEditChecks = UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE;

// ---- binding margin (14) ----------------------------------------------------------------
constexpr DWORD kMgnPos[] = {UI_DSP(0x010B)};
constexpr DWORD kMgnOn[] = {UI_DSP(0x0503)};
constexpr DWORD kMgnA[] = {UI_DSP(0x010C)};
constexpr DWORD kMgnB[] = {UI_DSP(0x010D)};
constexpr DWORD kMgnUnitFn[] = {UI_DSP(0x9019)};
// The layout settings the margin pictures follow.
constexpr DWORD kMgnLayout[] = {UI_DSP(0x0007), UI_DSP(0x0010), UI_DSP(0x010B), UI_DSP(0x0127), UI_DSP(0x01B5)};
constexpr EditNum kMgnNum{0, 0};
constexpr EditInfo EditInfoNumMgn{UI_ED_NUMERIC | UI_ED_MMINCH, 0, 3, nullptr, &kMgnNum, kEditChecks, nullptr};
constexpr UiEditTable EditTblNumMgn{&EditInfoNumMgn};
constexpr UiSpinTable kSpin{0};
constexpr UiStaticTextTable kStateOnly{3, 0};
constexpr UiLbCbTable kPlainCombo{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr INT kMgnUnitIds[] = {1757, 1758};
constexpr UiUnitRadioTable kMgnUnits{2, kMgnUnitIds};

// ---- print position (29) -----------------------------------------------------------------
constexpr DWORD kOrigin[] = {UI_DSP(0x017E)};
constexpr DWORD kShiftOn[] = {UI_DSP(0x01CB)};
constexpr DWORD kShiftX[] = {UI_DSP(0x01CC)};
constexpr DWORD kShiftY[] = {UI_DSP(0x01CD)};
constexpr EditNum kTenths{1, 0};
constexpr EditInfo EditInfoPrpPrintPosition{UI_ED_NUMERIC | UI_ED_DECIMAL | UI_ED_MMINCH | UI_ED_SIGNED, 0, 5,
                                            nullptr, &kTenths, kEditChecks, nullptr};
constexpr UiEditTable EditTblPrp{&EditInfoPrpPrintPosition};
constexpr INT kShiftIds[] = {2787, 2786};
constexpr UiRadioTable kShiftRadio{2, kShiftIds};
constexpr INT kPrpUnitIds[] = {2782, 2785};
constexpr UiUnitRadioTable kPrpUnits{2, kPrpUnitIds};
constexpr UiStaticTextTable kText5053{2, 5053};
constexpr UiStaticTextTable kText5054{2, 5054};
constexpr UiIconTable kIcon{1, 0, 0};

// ---- full scale (28) ---------------------------------------------------------------------
constexpr DWORD kFllUse[] = {UI_DSP(0x0183)};
constexpr DWORD kFllPaper[] = {UI_DSP(0x0720)};
constexpr DWORD kFllLeft[] = {UI_DSP(0x0721)};
constexpr DWORD kFllRight[] = {UI_DSP(0x0722)};
constexpr DWORD kFllTop[] = {UI_DSP(0x0723)};
constexpr DWORD kFllBottom[] = {UI_DSP(0x0724)};
// Full-scale margins are whole numbers of tenths: the range message in uiFll_MarginEdit prints 125
// as 12.5. The limits, the defaults and the per-paper entries are all compared and copied on that
// scale.
constexpr EditNum kFllNum{1, 0};
constexpr EditInfo EditInfoPaperMargin{UI_ED_NUMERIC | UI_ED_DECIMAL | UI_ED_MMINCH, 0, 5, nullptr, &kFllNum,
                                       kEditChecks, nullptr};
// The four margin edits share this one description, which is why the range read for the left edit
// can serve for the other three.
constexpr UiEditTable EditTblPaperMargin{&EditInfoPaperMargin};
constexpr UiLbCbTable LbCbFllPap{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr INT kFllUnitIds[] = {1674, 1690};
constexpr UiUnitRadioTable RadioTblFllMmInch{2, kFllUnitIds};
constexpr UiButtonTable ButtonFllDefault{UI_BTN_DEFAULT, nullptr, {0, 0}};

}  // namespace

// The array size comes from the header, so adding a record means raising DOCPAPER_MARGIN_RECORDS
// as well; a count larger than the list would leave zeroed records at the end. Records that serve
// the same setting repeat its array, as edit, spin, unit text and limit text do for kMgnA and
// kMgnB.
const UiIdTbl UiIdTblMargin[DOCPAPER_MARGIN_RECORDS] = {
    {1006, 1, kMgnPos, UI_CT_COMBOBOX, nullptr, &kPlainCombo, 1200, 9261, nullptr},
    {1201, 1, kMgnOn, UI_CT_CHECKBOX, nullptr, nullptr, 1201, 9072, nullptr},
    {1204, 1, kMgnA, UI_CT_EDIT, nullptr, &EditTblNumMgn, UI_NONE, UI_NONE, nullptr},
    {1029, 1, kMgnA, UI_CT_SPIN, nullptr, &kSpin, UI_NONE, UI_NONE, nullptr},
    {1208, 1, kMgnA, UI_CT_STATICTEXT, uiMmInchUnitTxtCtr, &kStateOnly, UI_NONE, UI_NONE, nullptr},
    {1202, 1, kMgnA, UI_CT_STATICTEXT, uiMMInchLimitTxtCtr, &kStateOnly, 1202, 9073, nullptr},
    {1010, 1, kMgnB, UI_CT_EDIT, nullptr, &EditTblNumMgn, UI_NONE, UI_NONE, nullptr},
    {1206, 1, kMgnB, UI_CT_SPIN, nullptr, &kSpin, UI_NONE, UI_NONE, nullptr},
    {1209, 1, kMgnB, UI_CT_STATICTEXT, uiMmInchUnitTxtCtr, &kStateOnly, UI_NONE, UI_NONE, nullptr},
    {1203, 1, kMgnB, UI_CT_STATICTEXT, uiMMInchLimitTxtCtr, &kStateOnly, 1203, 9074, nullptr},
    {1199, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
    {1205, 1, kMgnPos, UI_CT_NONE, uiMgnLandIcon, nullptr, UI_NONE, UI_NONE, nullptr},
    {UI_NONE, static_cast<DWORD>(std::size(kMgnLayout)), kMgnLayout, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE,
     nullptr},
    {1757, 1, kMgnUnitFn, UI_CT_RADIO, uiMmInchUnitRadioCtr, &kMgnUnits, UI_NONE, UI_NONE, nullptr},
    {1758, 1, kMgnUnitFn, UI_CT_RADIO, uiMmInchUnitRadioCtr, &kMgnUnits, UI_NONE, UI_NONE, nullptr},
};

// The first record owns no control: it is there so that uiPrintPositionShowChange runs when
// setting 0x01CB matters. The two icon records share one handler, which tells them apart by
// control id.
const UiIdTbl UiIdTblPrintPosition[DOCPAPER_PRINTPOS_RECORDS] = {
    {UI_NONE, 1, kShiftOn, UI_CT_NONE, uiPrintPositionShowChange, nullptr, UI_NONE, UI_NONE, nullptr},
    {1648, 1, kOrigin, UI_CT_COMBOBOX, nullptr, &kPlainCombo, 1647, 9138, nullptr},
    {1645, 1, kOrigin, UI_CT_NONE, uiPrp_PrintPositionIcon, &kIcon, UI_NONE, UI_NONE, nullptr},
    {1646, 1, kOrigin, UI_CT_NONE, uiPrp_PrintPositionIcon, &kIcon, UI_NONE, UI_NONE, nullptr},
    {1651, 0, nullptr, UI_CT_STATICTEXT, nullptr, &kText5053, UI_NONE, UI_NONE, nullptr},
    {1653, 0, nullptr, UI_CT_STATICTEXT, nullptr, &kText5054, UI_NONE, UI_NONE, nullptr},
    {2787, 1, kShiftOn, UI_CT_RADIO, nullptr, &kShiftRadio, UI_NONE, UI_NONE, nullptr},
    {2786, 1, kShiftOn, UI_CT_RADIO, nullptr, &kShiftRadio, UI_NONE, UI_NONE, nullptr},
    {2782, 0, nullptr, UI_CT_RADIO, uiMmInchUnitRadioCtr, &kPrpUnits, UI_NONE, UI_NONE, nullptr},
    {2785, 0, nullptr, UI_CT_RADIO, uiMmInchUnitRadioCtr, &kPrpUnits, UI_NONE, UI_NONE, nullptr},
    {2773, 1, kShiftX, UI_CT_STATICTEXT, uiMMInchLimitTxtCtr, &kStateOnly, 2773, 9139, nullptr},
    {2774, 1, kShiftX, UI_CT_EDIT, nullptr, &EditTblPrp, UI_NONE, UI_NONE, nullptr},
    {2775, 1, kShiftX, UI_CT_SPIN, nullptr, &kSpin, UI_NONE, UI_NONE, nullptr},
    {2776, 1, kShiftX, UI_CT_STATICTEXT, uiMmInchUnitTxtCtr, &kStateOnly, UI_NONE, UI_NONE, nullptr},
    {2777, 1, kShiftY, UI_CT_STATICTEXT, uiMMInchLimitTxtCtr, &kStateOnly, 2777, 9140, nullptr},
    {2778, 1, kShiftY, UI_CT_EDIT, nullptr, &EditTblPrp, UI_NONE, UI_NONE, nullptr},
    {2779, 1, kShiftY, UI_CT_SPIN, nullptr, &kSpin, UI_NONE, UI_NONE, nullptr},
    {2780, 1, kShiftY, UI_CT_STATICTEXT, uiMmInchUnitTxtCtr, &kStateOnly, UI_NONE, UI_NONE, nullptr},
};

// Record order matters here: local_InitImageableAreaInfo takes index 5 as the left margin edit to
// read the limits, so a record inserted above it must be matched there. The first record has no
// control and creates the page's work record, without which the edits and spins below answer 1.
const UiIdTbl UiIdTblFullScale[DOCPAPER_FULLSCALE_RECORDS] = {
    {UI_NONE, 0, nullptr, UI_CT_NONE, uiImageableAreaInfo, nullptr, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_FLL_USE, 1, kFllUse, UI_CT_CHECKBOX, nullptr, nullptr, 1658, 9038, nullptr},
    {DOCPAPER_FLL_PAPERS, 1, kFllPaper, UI_CT_LISTBOX, uiFll_PaperList, &LbCbFllPap, 1660, 9039, nullptr},
    {1674, 0, nullptr, UI_CT_RADIO, uiPaperMarginUnitRadio, &RadioTblFllMmInch, UI_NONE, UI_NONE, nullptr},
    {1690, 0, nullptr, UI_CT_RADIO, uiPaperMarginUnitRadio, &RadioTblFllMmInch, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_FLL_LEFT, 1, kFllLeft, UI_CT_EDIT, uiFll_MarginEdit, &EditTblPaperMargin, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_FLL_RIGHT, 1, kFllRight, UI_CT_EDIT, uiFll_MarginEdit, &EditTblPaperMargin, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_FLL_TOP, 1, kFllTop, UI_CT_EDIT, uiFll_MarginEdit, &EditTblPaperMargin, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_FLL_BOTTOM, 1, kFllBottom, UI_CT_EDIT, uiFll_MarginEdit, &EditTblPaperMargin, UI_NONE, UI_NONE,
     nullptr},
    {1667, 1, kFllLeft, UI_CT_SPIN, uiFll_MarginSpin, &kSpin, UI_NONE, UI_NONE, nullptr},
    {1677, 1, kFllTop, UI_CT_SPIN, uiFll_MarginSpin, &kSpin, UI_NONE, UI_NONE, nullptr},
    {1682, 1, kFllRight, UI_CT_SPIN, uiFll_MarginSpin, &kSpin, UI_NONE, UI_NONE, nullptr},
    {1687, 1, kFllBottom, UI_CT_SPIN, uiFll_MarginSpin, &kSpin, UI_NONE, UI_NONE, nullptr},
    {1661, 0, nullptr, UI_CT_NONE, uiFll_SpaceIcon, nullptr, UI_NONE, UI_NONE, nullptr},
    {1662, 0, nullptr, UI_CT_NONE, uiFll_SpaceIcon, nullptr, UI_NONE, UI_NONE, nullptr},
    {1663, 0, nullptr, UI_CT_NONE, uiFll_SpaceIcon, nullptr, UI_NONE, UI_NONE, nullptr},
    {1664, 0, nullptr, UI_CT_NONE, uiFll_SpaceIcon, nullptr, UI_NONE, UI_NONE, nullptr},
    {1665, 1, kFllLeft, UI_CT_STATICTEXT, uiMMInchLimitTxtCtr, &kStateOnly, 1665, 9040, nullptr},
    {1680, 1, kFllRight, UI_CT_STATICTEXT, uiMMInchLimitTxtCtr, &kStateOnly, 1680, 9041, nullptr},
    {1675, 1, kFllTop, UI_CT_STATICTEXT, uiMMInchLimitTxtCtr, &kStateOnly, 1675, 9042, nullptr},
    {1685, 1, kFllBottom, UI_CT_STATICTEXT, uiMMInchLimitTxtCtr, &kStateOnly, 1685, 9043, nullptr},
    {DOCPAPER_FLL_DEFAULT, 0, nullptr, UI_CT_BUTTON, uiFll_Default, &ButtonFllDefault, UI_NONE, UI_NONE, nullptr},
};

namespace {
constexpr INT kMarginDimOut[] = {1200, UI_NONE};
const uiControlInfo kMarginInfo{UiIdTblMargin, DOCPAPER_MARGIN_RECORDS, 1630, nullptr, kMarginDimOut, 0};
const uiControlInfo kPrintPosInfo{UiIdTblPrintPosition, DOCPAPER_PRINTPOS_RECORDS, 8040, nullptr, nullptr, 0};
constexpr INT uiDimOutFullScalePrinting[] = {1660, UI_NONE};
const uiControlInfo kFullScaleInfo{UiIdTblFullScale, DOCPAPER_FULLSCALE_RECORDS, 9060, nullptr,
                                   uiDimOutFullScalePrinting, 0};

// The closing zero record is not counted in the 3 that kOpenMargins passes; a new page needs both
// an entry before the zero record and a higher count.
const Dialog DialogPprMarginPap[] = {
    {DOCPAPER_TMPL_MARGIN, uiDlgMargin, DOCPAPER_DLG_MARGIN, UI_NONE, 0},
    {DOCPAPER_TMPL_PRINTPOS, uiDlgPrintPosition, DOCPAPER_DLG_PRINTPOS, UI_NONE, 0},
    {DOCPAPER_TMPL_FULLSCALE, uiDlgFullScalePrinting, DOCPAPER_DLG_FULLSCALE, UI_NONE, 0},
    {0, nullptr, 0, 0, 0}};
const UiButtonSheetParam kOpenMargins{DialogPprMarginPap, 3, UI_NONE, {0, 0}, UI_NONE, 0x9010};
}  // namespace

const uiWndInfo uiWndInfoMargin{DOCPAPER_DLG_MARGIN, &kMarginInfo, nullptr};
const uiWndInfo uiWndInfoPrintPosition{DOCPAPER_DLG_PRINTPOS, &kPrintPosInfo, nullptr};
const uiWndInfo uiWndInfoFullScale{DOCPAPER_DLG_FULLSCALE, &kFullScaleInfo, nullptr};
const UiButtonTable ButtonPprMarginPap{UI_BTN_SHEET, &kOpenMargins, {0, 0}};

// ---- procedures --------------------------------------------------------------------------

namespace {

// True for the two moments at which a control must show its current setting: a framework update
// and the activation of the page. lParam is tested before it is read as an NMHDR.
bool local_Shows(UINT message, LPARAM lParam) {
  if (message == UI_WM_UPDATE) return true;
  return message == WM_NOTIFY && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE;
}
// Gives the notification code, or 0 for any other message. The PSN_ codes compared against it are
// nonzero, so 0 matches none of them.
UINT local_Code(UINT message, LPARAM lParam) {
  return message == WM_NOTIFY && lParam != 0 ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
}
// Reads one numeric setting from the devmode pair. Any answer other than 1 from cdm_GetNumber
// yields the fallback, so a caller that must tell "unreadable" from a real 0 passes a value the
// setting cannot hold, such as 0xFFFFFFFF for a paper.
DWORD local_Number(const MsgInfo* info, WORD id, DWORD fallback = 0) {
  DWORD v = fallback;
  if (info == nullptr || cdm_GetNumber(id, info->devmode, KVTDM_FULL_SIZE, info->printerData, &v) != 1) return fallback;
  return v;
}
// Controls are disabled as well as hidden, because a hidden but enabled control can still be
// reached through its keyboard mnemonic. Ids that the dialog template lacks are skipped.
void local_ShowIds(HWND dialog, const int* ids, int n, bool show) {
  for (int i = 0; i < n; ++i) {
    HWND w = GetDlgItem(dialog, ids[i]);
    if (w == nullptr) continue;
    ShowWindow(w, show ? SW_SHOW : SW_HIDE);
    EnableWindow(w, show ? TRUE : FALSE);
  }
}

// Common dialog procedure of the three pages: it looks up the framework's handler for the message,
// lets the page put its own in one slot, and calls the result. Pages without a replacement pass
// nullptr, and their slot number is then unused.
INT_PTR local_DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo, int replaceSlot,
                      UiMsgFnc replacement) {
  UiMsgFnc handler = nullptr;
  int slot = 0;
  // FALSE tells the dialog manager that the message was not handled, so its default processing
  // goes on.
  if (!uiMsg_GetMsgFncTemplete(message, wParam, lParam, UI_WND_CHILDTAB, &handler, &slot)) return FALSE;
  if (replacement != nullptr) uiMsg_ReplaceMsgFnc(replacement, replaceSlot, &handler, slot);
  return static_cast<INT_PTR>(uiMsg_CallMsgFnc(dialog, message, wParam, lParam, dlgNo, UI_WND_CHILDTAB, handler));
}

// ---- the full-scale page's work record ----
struct FllWork {
  // Set by the default button; the next store then deletes the saved margins under the key before
  // it writes any.
  BOOL deleteFlag = FALSE;
  // Accepted range of a margin, both ends included, in the same tenths as the entries.
  LONG minimum = 0, maximum = 0;
  // Default margins in the order of local_Side: left, top, right, bottom.
  DWORD defaults[4] = {};
  // One entry per paper in the list of setting 0x0720. These are the working values: edits and
  // spins change them, and only an apply stores them.
  std::vector<FllMarginEntry> entries;
  std::u16string key;
  // 2 when setting 0x0007 is 2, otherwise 1. It is fixed when the record is made, so loading and
  // storing use the same layout.
  int layout = 1;
  // TRUE only while a spin step runs, so that a focus loss during the step does not start the
  // edit's own check.
  BOOL checking = FALSE;
  BOOL printerWide = FALSE;  // the newer build's printer-wide store
};
// Work records by dialog window. A map keeps the address of an element when others are added or
// removed, so a pointer from local_Work stays good until that dialog's own record is erased, which
// happens on an accepted apply, on reset and on destroy.
std::map<HWND, FllWork>& local_Works() {
  static std::map<HWND, FllWork> works;
  return works;
}
FllWork* local_Work(HWND dialog) {
  auto& w = local_Works();
  const auto it = w.find(dialog);
  return it == w.end() ? nullptr : &it->second;
}
// Maps a margin setting to its index in side[], in left, top, right, bottom order. The ids do not
// run in that order: 0x0722 is right and gives 2, while 0x0723 is top and gives 1. Other ids give
// -1, which callers must test before indexing.
int local_Side(WORD id) {
  switch (id) {
    case 0x0721: return 0;
    case 0x0723: return 1;
    case 0x0722: return 2;
    case 0x0724: return 3;
    default: return -1;
  }
}
// Finds the entry of the paper selected on this page. If the paper cannot be read, the fallback
// 0xFFFFFFFF matches no entry, since the ids were cut to 16 bits when loaded, and the result is
// nullptr.
FllMarginEntry* local_NowEntry(MsgInfo* info, FllWork* work) {
  const DWORD paper = local_Number(info, 0x0720, 0xFFFFFFFF);
  for (auto& e : work->entries)
    if (e.paperId == paper) return &e;
  return nullptr;
}

BOOL local_InitImageableAreaInfo(MsgInfo* info) {
  // The record is built in a local and put in the map only at the very end, so a failure at any
  // step leaves the page without a record rather than with a half-filled one.
  UiData* d = uiGetUiData(info->dlg);
  if (d == nullptr) return FALSE;
  FllWork w;
  w.layout = local_Number(info, 0x0007, 1) == 2 ? 2 : 1;
  // Index 5 is the left margin edit. Its limits are used for all four sides.
  const UiIdTbl* edit = &UiIdTblFullScale[5];
  if (!uiGetMinMax(info, edit, &w.minimum, &w.maximum)) return FALSE;
  if (PpMgn_GetDefaultUiMargin(w.defaults, w.layout) != PPMGN_OK) return FALSE;
  WCHAR* key = ddd_GetPrinterInfo_orderedString_Indirect(d->finfo->main, 30, 0);
  if (key == nullptr) return FALSE;
  // The text is copied into the record so that the block can be released at once and the key lives
  // as long as the page.
  w.key = key;
  dddFreeBlock(key);
  // The newer build keeps the margins where the sheet's host says.
  const int host = uiData_HostAnswer(d, info->dlg);
  w.printerWide = ppmgn_UsesPrinterArray(host) ? TRUE : FALSE;
  // An array is made only when the host has been asked. With UI_HOST_UNASKED it stays null, and
  // the loop below reads the margins without it; null after a real answer is a failure.
  PpMgnArray* array = host != UI_HOST_UNASKED ? PpMgn_CreateMarginArray(d->printer) : nullptr;
  if (host != UI_HOST_UNASKED && array == nullptr) return FALSE;
  CdmSelectInfo* papers = cdmCreateSelectItemInfo(d->printer, d->finfo, 0x0720, uiGetDlgHInst(info), 0, 0, info->devmode,
                                                  info->printerData);
  if (papers == nullptr) {
    PpMgn_FreeMarginArray(array);
    return FALSE;
  }
  // Loads the margins of all listed papers up front, so switching papers on the page needs no
  // further read and an apply can write the whole set.
  for (int i = 0; i < papers->count; ++i) {
    FllMarginEntry e{static_cast<WORD>(papers->items[i].value), {}};
    if (array == nullptr)
      PpMgn_GetUiMargin_Priority(d->printer, d->finfo, e.paperId, e.side, w.key.c_str(), w.layout);
    else
      PpMgn_GetUiMargin_Priority(d->printer, d->finfo, e.paperId, e.side, w.key.c_str(), array, !w.printerWide,
                                 w.layout);
    w.entries.push_back(e);
  }
  cdmSelectInfoFree(papers);
  PpMgn_FreeMarginArray(array);
  // Assignment replaces a record that the same window may already have.
  local_Works()[info->dlg] = std::move(w);
  return TRUE;
}

// Changes the devmode only. Callers that change a margin also have to keep the matching side of
// the paper's entry in step, because the store takes its values from the entries.
void local_WriteSide(MsgInfo* info, WORD id, DWORD value) {
  cdm_PutNumber(id, info->devmode, KVTDM_FULL_SIZE, info->printerData, value);
}

// Stands in for the framework's apply handler on the full-scale page: it saves the entries first
// and hands over to uiMsg_Apply only if that worked. A page without a work record has nothing to
// save and goes straight to the framework.
LRESULT uiDlgFll_Apply(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  FllWork* w = local_Work(dialog);
  if (w != nullptr && ctx != nullptr && ctx->info != nullptr) {
    UiData* d = uiGetUiData(dialog);
    // With the switch off no margins are written, but a pending delete is still carried out; with
    // neither, the store call changes nothing and succeeds.
    const BOOL store = local_Number(ctx->info, 0x0183) == 1;
    if (d == nullptr ||
        !docpaper_FllStoreMargins(d->printer, d->finfo, w->key.c_str(), w->deleteFlag, store, w->entries.data(),
                                  static_cast<int>(w->entries.size()), w->layout, w->printerWide)) {
      // Nothing was stored: the page stays with the user's margins.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_INVALID_NOCHANGEPAGE);
      return PSNRET_INVALID_NOCHANGEPAGE;
    }
  }
  // The framework's apply asks the edits once more, and they answer only
  // while the work record lives: it goes once the apply is accepted.
  const LRESULT r = uiMsg_Apply(dialog, message, wParam, lParam, dlgNo, ctx);
  const LONG_PTR result = GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
  // After a refused apply the page stays open, so the record must survive for the next try. From
  // here on w may point to an erased element and must not be read.
  if (w != nullptr && result != PSNRET_INVALID && result != PSNRET_INVALID_NOCHANGEPAGE) local_Works().erase(dialog);
  return r;
}

// The printer-wide form: the array is read once, changed and stored once.
BOOL local_FllStoreInArray(HANDLE printer, Finfo* finfo, LPCWSTR marginKey, BOOL deleteFirst, BOOL store,
                           const FllMarginEntry* entries, int count, int layout) {
  // Each failing step leaves the lambda with an error code, and anything but ERROR_SUCCESS becomes
  // FALSE for the caller.
  const DWORD rc = zk_transaction(true, [&]() -> DWORD {
    if (deleteFirst && PpMgn_DeleteRegData(printer, finfo, marginKey, FALSE) != PPMGN_OK) return ERROR_CAN_NOT_COMPLETE;
    // A delete without new margins is a complete job, so this path reports success and builds no
    // array.
    if (!store || count == 0) return ERROR_SUCCESS;
    PpMgnArray* array = PpMgn_CreateMarginArray(printer);
    if (array == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    DWORD result = ERROR_SUCCESS;
    // Stops at the first entry that fails but does not return, so the array is still freed below.
    for (int i = 0; i < count && result == ERROR_SUCCESS; ++i) {
      if (PpMgn_SetUiMarginToArray(printer, entries[i].paperId, entries[i].side, array, layout) != PPMGN_OK)
        result = ERROR_NOT_ENOUGH_MEMORY;
    }
    // The array is saved only when all entries went in, so a partly changed set is not written.
    if (result == ERROR_SUCCESS && PpMgn_SaveMarginArray(printer, array) != PPMGN_OK) result = ERROR_CAN_NOT_COMPLETE;
    PpMgn_FreeMarginArray(array);
    return result;
  });
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

// Saves a page's margins in one of two forms: through the printer-wide array, or paper by paper
// under the key. The key is required, and entries may be null only when count is 0. Delete and
// write run inside one transaction call, and TRUE means that all requested steps succeeded.
BOOL docpaper_FllStoreMargins(HANDLE printer, Finfo* finfo, LPCWSTR marginKey, BOOL deleteFirst, BOOL store,
                              const FllMarginEntry* entries, int count, int layout, BOOL printerWide) {
  if (marginKey == nullptr || (count > 0 && entries == nullptr)) return FALSE;
  if (printerWide) return local_FllStoreInArray(printer, finfo, marginKey, deleteFirst, store, entries, count, layout);
  const DWORD rc = zk_transaction(true, [&]() -> DWORD {
    // The delete has to precede the writes, or it would remove the margins just stored.
    if (deleteFirst && PpMgn_DeleteRegData(printer, finfo, marginKey) != PPMGN_OK) return ERROR_CAN_NOT_COMPLETE;
    // With store off the entries are ignored; with a count of 0 the loop does nothing and the call
    // still succeeds.
    if (store)
      for (int i = 0; i < count; ++i)
        if (PpMgn_SetUiMargin(printer, finfo, entries[i].paperId, entries[i].side, marginKey, layout) != PPMGN_OK)
          return ERROR_CAN_NOT_COMPLETE;
    return ERROR_SUCCESS;
  });
  return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

INT_PTR uiDlgMargin(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return local_DlgProc(dialog, message, wParam, lParam, DOCPAPER_DLG_MARGIN, 0, nullptr);
}
INT_PTR uiDlgPrintPosition(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return local_DlgProc(dialog, message, wParam, lParam, DOCPAPER_DLG_PRINTPOS, 0, nullptr);
}
INT_PTR uiDlgFullScalePrinting(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Catches pages that close without an accepted apply or a reset; otherwise the record would stay
  // in the map under a window handle that Windows may use again.
  if (message == WM_DESTROY) local_Works().erase(dialog);
  // Of the three pages only this one replaces a handler: uiDlgFll_Apply goes into slot 5, so the
  // margins are saved as part of the sheet's apply.
  return local_DlgProc(dialog, message, wParam, lParam, DOCPAPER_DLG_FULLSCALE, 5, uiDlgFll_Apply);
}

// Lets uiBitmap do the drawing and then decides visibility, so the show state set here is the last
// word. The picture is hidden while setting 0x010B is 0 or cannot be read.
LRESULT uiMgnLandIcon(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                      const void* typeTable) {
  const LRESULT r = uiBitmap(info, message, wParam, lParam, record, typeTable);
  if (info != nullptr && record != nullptr && local_Shows(message, lParam)) {
    const int id = record->ctlId;
    local_ShowIds(info->dlg, &id, 1, local_Number(info, 0x010B) != 0);
  }
  return r;
}

// Shows the shift controls only while setting 0x01CB is 1. An activation that already lists 0x01CB
// as changed is passed over, as is an update that does not list it, so unrelated changes cause no
// show or hide work.
LRESULT uiPrintPositionShowChange(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl*, const void*) {
  if (info == nullptr) return 0;
  const WORD* changed = uiGetChangedID(info);
  const bool listed = changed != nullptr && uiSearchChangedId(changed, 0x01CB);
  const bool setActive = local_Code(message, lParam) == PSN_SETACTIVE && !listed;
  const bool update = message == UI_WM_UPDATE && listed;
  if (setActive || update) {
    static constexpr int kIds[] = {2781, 2782, 2785, 2784, 2771, 2772};
    local_ShowIds(info->dlg, kIds, static_cast<int>(std::size(kIds)), local_Number(info, 0x01CB) == 1);
  }
  return 0;
}

// Picks an icon by origin (row) and rotation (column); 0 means none. The two controls react to
// different rotations: 1645 switches column for 2 and 3, 1646 for 1 and 3. With origin 1 and
// rotation 3 they get 1001 and 898; with rotation 1 they get 875 and 898.
int docpaper_PrintPositionIcon(int ctlId, DWORD origin, DWORD rotation) {
  static constexpr int k1645[5][2] = {{893, 1003}, {875, 1001}, {896, 1004}, {890, 1002}, {887, 1005}};
  static constexpr int k1646[5][2] = {{891, 892}, {897, 898}, {894, 895}, {888, 889}, {885, 886}};
  if (origin > 4) return 0;
  if (ctlId == 1645) return k1645[origin][rotation == 2 || rotation == 3 ? 1 : 0];
  if (ctlId == 1646) return k1646[origin][rotation == 1 || rotation == 3 ? 1 : 0];
  return 0;
}

// Shared drawing path of the icon controls: the callback chooses an icon id from the current
// settings, and the icon is then loaded and sent to the control. It acts on page activation and
// updates only.
LRESULT uiCom_DrawIconByUiSetting(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl* record,
                                  DocIconFn icon) {
  if (info == nullptr || record == nullptr || icon == nullptr) return 0;
  if (local_Code(message, lParam) != PSN_SETACTIVE && message != UI_WM_UPDATE) return 0;
  // A record without a setting passes 0, as the uiFll_SpaceIcon records do; both callbacks in this
  // file ignore the argument and read the settings they need themselves.
  const WORD function = record->dspCount > 0 && record->dspInfo != nullptr ? UI_DSP_ID(record->dspInfo[0]) : 0;
  UINT id = 0;
  // On any error code the control keeps the picture it has.
  if (icon(info, function, record->ctlId, &id) != 0) return 0;
  // A shared icon: it stays valid while the control shows it.
  HICON handle = LoadIconW(resource_get_hInstance_forBitmap(), MAKEINTRESOURCEW(id));
  if (handle != nullptr)
    SendDlgItemMessageW(info->dlg, record->ctlId, STM_SETICON, reinterpret_cast<WPARAM>(handle), 0);
  return 0;
}

// position is the index of the orientation in its choice list, not the setting's value. Control
// 1662 with position 1 gives 881; an unknown control or a position outside 0 and 1 gives 0.
int docpaper_SpaceIcon(int ctlId, int position) {
  static constexpr struct {
    int ctlId;
    int icon[2];  // portrait, landscape
  } kIcons[] = {{1661, {876, 900}}, {1662, {882, 881}}, {1663, {884, 883}}, {1664, {880, 879}}};
  if (position < 0 || position > 1) return 0;
  for (const auto& row : kIcons)
    if (row.ctlId == ctlId) return row.icon[position];
  return 0;
}

namespace {

// The position of the current orientation among its choices (at most two).
int local_SpaceIconId(MsgInfo* info, WORD, int ctlId, UINT* iconId) {
  DWORD orientation = 0;
  if (cdm_GetNumber(0x0007, info->devmode, KVTDM_FULL_SIZE, info->printerData, &orientation) != 1)
    return BMP_ERR_SETTING;
  UiData* d = uiGetUiData(info->dlg);
  // The tab's own list is preferred. A new one is built only if the tab has none, and own
  // remembers it because only that one may be freed here.
  const SelInfo* shared = uiTabGetSelInfoTblPtr(info->dlg, 0x0007);
  CdmSelectInfo* own = nullptr;
  const CdmSelectInfo* list = shared != nullptr ? shared->list : nullptr;
  if (list == nullptr && d != nullptr)
    list = own = cdmCreateSelectItemInfo(d->printer, d->finfo, 0x0007, uiGetDlgHInst(info), 0, 0, info->devmode,
                                         info->printerData);
  int result = BMP_ERR_OTHER;
  // The icon pairs cover two positions, so a longer list is refused as an argument error. With
  // choices 1 and 2 and orientation 2, the match is at index 1 and control 1661 gets icon 900. If
  // no choice matches, the argument error set here stands; having no list at all gives
  // BMP_ERR_OTHER.
  if (list != nullptr && list->count >= 0 && list->count <= 2) {
    result = BMP_ERR_ARGUMENT;
    for (int i = 0; i < list->count; ++i) {
      if (list->items[i].value != orientation) continue;
      const int icon = docpaper_SpaceIcon(ctlId, i);
      if (icon != 0) {
        *iconId = static_cast<UINT>(icon);
        result = BMP_OK;
      }
      break;
    }
  } else if (list != nullptr) {
    result = BMP_ERR_ARGUMENT;
  }
  // The shared list belongs to the tab and must be left alone.
  if (own != nullptr) cdmSelectInfoFree(own);
  return result;
}

// The origin must be one of the first n values, n the number of its choices.
int local_PrintPositionIconId(MsgInfo* info, WORD, int ctlId, UINT* iconId) {
  // Both settings are needed, since the origin selects the row and the rotation the column; if
  // either cannot be read, the icon is left as it is.
  DWORD origin = 0, rotation = 0;
  if (cdm_GetNumber(0x017E, info->devmode, KVTDM_FULL_SIZE, info->printerData, &origin) != 1 ||
      cdm_GetNumber(0x01B5, info->devmode, KVTDM_FULL_SIZE, info->printerData, &rotation) != 1)
    return BMP_ERR_SETTING;
  const SelInfo* sel = uiTabGetSelInfoTblPtr(info->dlg, 0x017E);
  if (sel == nullptr || sel->list == nullptr) return BMP_ERR_OTHER;
  // The count is raised to at least 0 before the cast. A count of -1 would otherwise turn into
  // 0xFFFFFFFF and let nearly every origin pass.
  if (origin >= static_cast<DWORD>(std::max(sel->list->count, 0))) return BMP_ERR_ARGUMENT;
  const int icon = docpaper_PrintPositionIcon(ctlId, origin, rotation);
  // Needed besides the check above: the icon table has five rows, so with six choices origin 5
  // passes the count test but has no icon.
  if (icon == 0) return BMP_ERR_ARGUMENT;
  *iconId = static_cast<UINT>(icon);
  return BMP_OK;
}

}  // namespace

LRESULT uiFll_SpaceIcon(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record, const void*) {
  return uiCom_DrawIconByUiSetting(info, message, wParam, lParam, record, local_SpaceIconId);
}

LRESULT uiPrp_PrintPositionIcon(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                const void*) {
  return uiCom_DrawIconByUiSetting(info, message, wParam, lParam, record, local_PrintPositionIconId);
}

// Runs the full-scale page's life cycle: it makes the work record when the dialog starts, drops it
// on reset so that unsaved margins are forgotten, and brings the unit labels up to date at start
// and at activation.
LRESULT uiImageableAreaInfo(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl*, const void*) {
  if (info == nullptr) return 0;
  if (message == WM_INITDIALOG) {
    // A page without its work record edits nothing (its edits answer 1).
    local_InitImageableAreaInfo(info);
  }
  const UINT code = local_Code(message, lParam);
  if (code == PSN_SETACTIVE || message == WM_INITDIALOG) {
    UiData* d = uiGetUiData(info->dlg);
    // No count is passed along, so the closing 0 has to stay as the end of the list.
    static constexpr INT kUnitLabels[] = {1668, 1678, 1683, 1688, 0};
    if (d != nullptr) uiMmInchUpdateUnitTxt(info->dlg, d->dspUnit, kUnitLabels);
  }
  if (code == PSN_RESET) local_Works().erase(info->dlg);
  return 0;
}

// On each activation the list is set to the paper of setting 0x0008, replacing any earlier choice
// in this list. That choice, 0x0720, decides which entry the margin edits show and change.
LRESULT uiFll_PaperList(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                        const void* typeTable) {
  if (info != nullptr && record != nullptr && local_Code(message, lParam) == PSN_SETACTIVE) {
    const DWORD paper = local_Number(info, 0x0008, 0xFFFFFFFF);
    if (paper != 0xFFFFFFFF) {
      // The devmode is written first, then the record's data is refreshed from it, and only then
      // does the type handler below run and show the selection. If the paper cannot be read, the
      // selection stays as it was.
      local_WriteSide(info, 0x0720, paper);
      uiGetDmIdData(info, record);
    }
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

// The common radio handler runs first, so the labels are rewritten after it has dealt with the
// click and show the unit then in d->dspUnit.
LRESULT uiPaperMarginUnitRadio(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                               const void* typeTable) {
  const LRESULT r = uiMmInchUnitRadioCtr(info, message, wParam, lParam, record, typeTable);
  if (info != nullptr && (message == WM_COMMAND || message == UI_WM_UPDATE)) {
    UiData* d = uiGetUiData(info->dlg);
    static constexpr INT kUnitLabels[] = {1668, 1678, 1683, 1688, 0};
    if (d != nullptr) uiMmInchUpdateUnitTxt(info->dlg, d->dspUnit, kUnitLabels);
  }
  return r;
}

namespace {
// Tests one new margin together with the other three sides of the paper, on a copy, so the entry
// stays unchanged until the caller accepts. With sides 50, 50, 50, 50, side 2 and value 300, the
// rule sees 50, 50, 300, 50.
bool local_LeavesPrintableArea(MsgInfo* info, const FllMarginEntry& e, int side, LONG value) {
  UiData* d = uiGetUiData(info->dlg);
  // Without page data or a valid side the rule cannot be asked, and the answer is then not to
  // refuse.
  if (d == nullptr || side < 0 || side > 3) return true;
  LONG rect[4] = {static_cast<LONG>(e.side[0]), static_cast<LONG>(e.side[1]), static_cast<LONG>(e.side[2]),
                  static_cast<LONG>(e.side[3])};
  rect[side] = value;
  const CnstContext ctx{d->finfo, info->devmode, info->printerData};
  // Only -1 counts as a refusal; every other answer lets the margin through.
  return local_Const_CheckImageableArea(d->printer, &ctx, e.paperId, side, rect, nullptr, 0) != -1;
}
}  // namespace

// Shows and checks one margin. When shown, it loads the selected paper's margin from its entry
// into the devmode. When checked, it accepts the typed value into both entry and devmode, or puts
// the last accepted one back and answers 1.
LRESULT uiFll_MarginEdit(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                         const void* typeTable) {
  if (info == nullptr || record == nullptr || record->dspInfo == nullptr) return 0;
  FllWork* w = local_Work(info->dlg);
  if (w == nullptr) return 1;
  const WORD id = UI_DSP_ID(record->dspInfo[0]);
  const int side = local_Side(id);
  const BOOL on = local_Number(info, 0x0183) == 1;
  HWND edit = GetDlgItem(info->dlg, record->ctlId);
  if (local_Shows(message, lParam)) {
    FllMarginEntry* e = local_NowEntry(info, w);
    if (on) {
      // This is how a change of paper reaches the fields: the new paper's entry overwrites the
      // devmode, from which the edit is then filled.
      if (e != nullptr && side >= 0) local_WriteSide(info, id, e->side[side]);
      // The switch turns editing on and off by read-only state, not by disabling, so with it off
      // the values stay readable in an enabled edit.
      SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
    } else {
      SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
      // The device's own margins: the zero margins for a page printed to its edges.
      if (local_Number(info, 0x017F) == 1) local_WriteSide(info, id, 0);
    }
    // Has to follow the writes above, because it refreshes the record's data from the devmode
    // before the type handler displays it.
    uiGetDmIdData(info, record);
    EnableWindow(edit, TRUE);
    return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  }
  const UINT code = local_Code(message, lParam);
  // A focus loss during a spin step is skipped, since uiFll_MarginSpin does its own check
  // afterwards. Page leave and validation are checked regardless of the checking flag.
  const bool check = (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS && !w->checking) ||
                     code == PSN_KILLACTIVE || message == UI_WM_VALIDATE;
  // With the switch off the fields are only a display, so they are not checked against the range
  // or the printable area.
  if (!check || !on) return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (!IsWindowEnabled(edit)) return 0;
  const auto* table = static_cast<const UiEditTable*>(typeTable);
  LONG value = 0;
  WCHAR* text = nullptr;
  const int read = uiEditGetInputData(info, record, table->info, table->info->checkFlags, &value, &text);
  if (text != nullptr) GlobalFree(text);
  UiData* d = uiGetUiData(info->dlg);
  // With display unit 1 the typed number must be converted before it is compared with the limits
  // and stored. decimals and flags are local copies, because the call takes pointers and the table
  // is constant.
  if (read == 1 && d != nullptr && d->dspUnit == 1) {
    DWORD decimals = table->info->number != nullptr ? table->info->number->decimals : 0;
    WORD flags = table->info->flags;
    uiEdit_ChangeMMorInch(info, id, 1, &value, &decimals, &flags);
  }
  FllMarginEntry* e = local_NowEntry(info, w);
  // All conditions must hold before e and side are used; the order of the tests keeps a failed
  // read, a missing entry or an unknown side from reaching the code that stores the value.
  const bool inRange = read == 1 && e != nullptr && side >= 0 && value >= w->minimum && value <= w->maximum;
  // Within its range the margin must still leave the paper a printable area
  // (a rule that cannot be evaluated does not refuse).
  const bool fits = inRange && local_LeavesPrintableArea(info, *e, side, value);
  if (inRange && fits) {
    // Entry and devmode change together: the entry is what an apply stores, the devmode is what
    // the controls show.
    e->side[side] = static_cast<DWORD>(value);
    local_WriteSide(info, id, e->side[side]);
    return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  }
  // Refused: the edit shows the last accepted value and keeps the focus.
  uiGetDmIdData(info, record);
  // The type handler is called directly with an update, so this function is not entered again. It
  // runs before the message box opens, so the rejected text is already gone when the user reads
  // the message.
  uiCallTypeHandler(info, UI_WM_UPDATE, 0, 0, record, typeTable);
  // A value inside the range was refused by the printable-area rule and gets that message;
  // everything else, including input that could not be read, gets the range message.
  if (inRange) {
    uiMsgWindow(info->dlg, 265, nullptr, MB_OK | MB_ICONEXCLAMATION, DOCPAPER_MSG_MARGIN_AREA, nullptr);
    SetFocus(edit);
    return 1;
  }
  WCHAR* msg = nullptr;
  const WCHAR* name = uiDoc_GetFuncNameByDdmID(info, id);
  WCHAR lo[32], hi[32];
  // Tenths are split into whole and fraction: 125 becomes 12.5 and 30 becomes 3.0.
  wsprintfW(lo, u"%ld.%01ld", static_cast<long>(w->minimum / 10), static_cast<long>(w->minimum % 10));
  wsprintfW(hi, u"%ld.%01ld", static_cast<long>(w->maximum / 10), static_cast<long>(w->maximum % 10));
  if (uiMakeMsg(&msg, 0, DOCPAPER_MSG_MARGIN_RANGE, name != nullptr ? name : u"", lo, hi) && msg != nullptr) {
    uiMsgWindow(info->dlg, 265, nullptr, MB_OK | MB_ICONEXCLAMATION, UI_NONE, msg);
    GlobalFree(msg);
  }
  // Focus is set after the message box has closed, as the box takes it while open. The 1 tells the
  // caller that the value was refused.
  SetFocus(edit);
  return 1;
}

// Lets the common spin handler make the step and then judges the result: a step that would use up
// the printable area is undone in the devmode, the edit and the spin, while a good one is copied
// into the paper's entry.
LRESULT uiFll_MarginSpin(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                         const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  FllWork* w = local_Work(info->dlg);
  if (w == nullptr) return 1;
  const BOOL on = local_Number(info, 0x0183) == 1;
  if (local_Shows(message, lParam)) EnableWindow(GetDlgItem(info->dlg, record->ctlId), on);
  if (message == WM_VSCROLL) {
    if (!on) return 1;
    const WORD id = UI_DSP_ID(record->dspInfo[0]);
    const int side = local_Side(id);
    // Kept so that a refused step can be undone, and so that a step that changes nothing skips the
    // area check.
    const DWORD before = local_Number(info, id);
    // The flag must enclose the whole handler call, because an edit losing focus during the step
    // would otherwise check a value that is still changing.
    w->checking = TRUE;
    const LRESULT r = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
    w->checking = FALSE;
    FllMarginEntry* e = local_NowEntry(info, w);
    // Without an entry or a known side there is nothing to compare or keep in step, so the
    // handler's result stands.
    if (e == nullptr || side < 0) return r;
    const DWORD now = local_Number(info, id);
    if (now != before && !local_LeavesPrintableArea(info, *e, side, static_cast<LONG>(now))) {
      // The step would leave no printable area: the margin, its edit and the spin stay.
      local_WriteSide(info, id, before);
      uiGetDmIdData(info, record);
      int count = 0;
      const UiIdTbl* table = uiGetControlTbl(uiGetControlInfoByDlgNo(info->dlg, DOCPAPER_DLG_FULLSCALE));
      count = uiGetControlInfoNum(uiGetControlInfoByDlgNo(info->dlg, DOCPAPER_DLG_FULLSCALE));
      // The edit is found through the table as the one serving the same setting as this spin, so
      // no pairs of control ids are kept here.
      const UiIdTbl* edit = table != nullptr ? uiGetSameControlTbl(table, count, record, UI_CT_EDIT) : nullptr;
      if (edit != nullptr) {
        // The old value is already back in the devmode, and the entry has not been touched yet, so
        // refreshing the edit brings back the margin from before the step.
        uiGetDmIdData(info, edit);
        uiCallRecord(info, UI_WM_UPDATE, 0, 0, edit);
      }
      uiCallTypeHandler(info, UI_WM_UPDATE, 0, 0, record, typeTable);
      uiMsgWindow(info->dlg, 265, nullptr, MB_OK | MB_ICONEXCLAMATION, DOCPAPER_MSG_MARGIN_AREA, nullptr);
      return 0;
    }
    // Reached only for an accepted or unchanged value. Without this line the next apply would
    // store the margin from before the step.
    e->side[side] = now;
    return r;
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

// Resets the margins of all papers, not just the selected one, and only in the work record.
// Nothing saved changes until an apply, which first deletes the saved margins and then, if the
// switch is on, writes these defaults.
LRESULT uiFll_Default(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                      const void* typeTable) {
  const LRESULT r = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (info != nullptr && message == WM_COMMAND) {
    if (FllWork* w = local_Work(info->dlg); w != nullptr) {
      // The flag is not cleared by later edits, so margins changed after the reset are still
      // written over a deleted set.
      w->deleteFlag = TRUE;
      for (auto& e : w->entries)
        for (int s = 0; s < 4; ++s) e.side[s] = w->defaults[s];
    }
  }
  return r;
}
