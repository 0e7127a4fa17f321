// The poster/booklet dialog of the Paper tab: its table and its three
// display procedures.
#include "ui-pages/docpaper/docpaper_poster.h"

#include <iterator>

#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/ddd/qzlib_device.h"
#include "platform/base/memory.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/data/uicom_sheet.h"
#include "ui-framework/frame/uibitmap.h"

namespace {

// Describes the poster/booklet dialog as one table of records and supplies the procedures that the
// framework calls for some of them. Each record ties a control to the settings it shows, its
// control type, an optional procedure and optional type parameters. The procedures read the
// current values from the devmode and printer data in MsgInfo, adjust controls on an update or
// page activation, and two of them then pass the message to the type handler. The table, the
// dialog number and the window procedure meet in uiWndInfoPosterBooklet and
// uiDlgPosterBookletDialogs.
#define DSP(name, id) constexpr DWORD name[] = {UI_DSP(id)}
DSP(kDivision, 0x0128);
DSP(kPosterMargin, 0x0505);
DSP(kComposition, 0x0141);
DSP(kDirection, 0x0142);
DSP(kSeparation, 0x01BE);
DSP(kMiddleStaple, 0x0530);
DSP(kFinishing, 0x01D1);
DSP(kSheets, 0x0143);
DSP(kBookletMarginOn, 0x050B);
DSP(kBookletMargin, 0x0144);
DSP(kAutoScale, 0x050C);
DSP(kUnitFn, 0x901A);
DSP(kRotation, 0x01B5);
DSP(k126, 0x0126);
DSP(k532, 0x0532);
#undef DSP
// The finishing records show one of the two: middle staple or booklet finishing.
constexpr DWORD kStapleOrFinishing[] = {UI_DSP(0x0530), UI_DSP(0x01D1)};

constexpr DWORD kEditChecks = UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE;
constexpr EditInfo EditInfoSheets{UI_ED_NUMERIC, 0, 2, nullptr, nullptr, kEditChecks, nullptr};
constexpr UiEditTable EditTblSheets{&EditInfoSheets};
constexpr EditNum kMarginNum{0, 0};
constexpr EditInfo EditInfoBookletMargin{UI_ED_NUMERIC | UI_ED_MMINCH, 0, 3, nullptr, &kMarginNum, kEditChecks,
                                         nullptr};
constexpr UiEditTable EditTblBookletMargin{&EditInfoBookletMargin};
constexpr UiSpinTable kSpin{0};
constexpr UiStaticTextTable kStateOnly{3, 0};
constexpr UiLbCbTable kCombo{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
// The radio tables hold a bare pointer to their id list, so the count written beside it must be
// changed together with the list.
constexpr INT kCompositionIds[] = {1513, 1514, 1515};
constexpr UiRadioTable kCompositionRadios{3, kCompositionIds};
constexpr INT kDirectionIds[] = {1496, 1497};
constexpr UiRadioTable kDirectionRadios{2, kDirectionIds};
constexpr INT kSeparationIds[] = {1507, 1517, 1518};
constexpr UiRadioTable kSeparationRadios{3, kSeparationIds};
constexpr INT kUnitIds[] = {1752, 1753};
constexpr UiUnitRadioTable kUnits{2, kUnitIds};

}  // namespace

#define RADIO(id, dsp, table) {id, 1, dsp, UI_CT_RADIO, nullptr, &table, UI_NONE, UI_NONE, nullptr}
#define DUMMY(id, dsp) {id, 1, dsp, UI_CT_DUMMY, nullptr, nullptr, UI_NONE, UI_NONE, nullptr}
// The array has a fixed size from the header: an extra record does not compile, while a missing
// one leaves a zero-filled record at the end that kPosterInfo still counts. Change
// DOCPAPER_POSTER_RECORDS with the rows. Several controls may share one setting, as the edit, spin
// and text of 0x0143 do, and one control may have several records, as 1520 does for 0x01BE and
// 0x0142.
const UiIdTbl UiIdTblPosterBookle[DOCPAPER_POSTER_RECORDS] = {
    {UI_NONE, 1, kComposition, UI_CT_NONE, uiPosterBookletShowChange, nullptr, UI_NONE, UI_NONE, nullptr},
    {1476, 1, kDivision, UI_CT_COMBOBOX, nullptr, &kCombo, 1475, 9126, nullptr},
    {1477, 1, kPosterMargin, UI_CT_CHECKBOX, nullptr, nullptr, 1477, UI_NONE, nullptr},
    RADIO(1513, kComposition, kCompositionRadios),
    RADIO(1514, kComposition, kCompositionRadios),
    RADIO(1515, kComposition, kCompositionRadios),
    RADIO(1496, kDirection, kDirectionRadios),
    RADIO(1497, kDirection, kDirectionRadios),
    RADIO(1507, kSeparation, kSeparationRadios),
    RADIO(1517, kSeparation, kSeparationRadios),
    RADIO(1518, kSeparation, kSeparationRadios),
    DUMMY(1520, kSeparation),
    {1521, 1, kMiddleStaple, UI_CT_CHECKBOX, nullptr, nullptr, 1521, UI_NONE, nullptr},
    DUMMY(2980, kMiddleStaple),
    {DOCPAPER_POSTER_HELP, 2, kStapleOrFinishing, UI_CT_DUMMY, uiPosterBookletMakeHelpText, nullptr, UI_NONE, UI_NONE,
     nullptr},
    {DOCPAPER_POSTER_STAPLE_FRAME, 2, kStapleOrFinishing, UI_CT_DUMMY, uiPosterBookletChangeFuncID, nullptr, UI_NONE,
     UI_NONE, nullptr},
    DUMMY(2989, kFinishing),
    {2987, 1, kFinishing, UI_CT_COMBOBOX, nullptr, &kCombo, 2988, UI_NONE, nullptr},
    {1501, 1, kSheets, UI_CT_EDIT, nullptr, &EditTblSheets, UI_NONE, UI_NONE, nullptr},
    {1502, 1, kSheets, UI_CT_SPIN, nullptr, &kSpin, UI_NONE, UI_NONE, nullptr},
    {1503, 1, kSheets, UI_CT_STATICTEXT, nullptr, &kStateOnly, UI_NONE, UI_NONE, nullptr},
    {1505, 1, kBookletMarginOn, UI_CT_CHECKBOX, nullptr, nullptr, 1505, UI_NONE, nullptr},
    {1509, 1, kBookletMargin, UI_CT_EDIT, nullptr, &EditTblBookletMargin, UI_NONE, UI_NONE, nullptr},
    {1510, 1, kBookletMargin, UI_CT_SPIN, nullptr, &kSpin, UI_NONE, UI_NONE, nullptr},
    {1533, 1, kBookletMargin, UI_CT_STATICTEXT, uiMmInchUnitTxtCtr, &kStateOnly, UI_NONE, UI_NONE, nullptr},
    {1511, 1, kBookletMargin, UI_CT_STATICTEXT, uiMMInchLimitTxtCtr, &kStateOnly, UI_NONE, UI_NONE, nullptr},
    {1506, 1, kAutoScale, UI_CT_CHECKBOX, nullptr, nullptr, 1506, UI_NONE, nullptr},
    {1752, 1, kUnitFn, UI_CT_RADIO, uiMmInchUnitRadioCtr, &kUnits, UI_NONE, UI_NONE, nullptr},
    {1753, 1, kUnitFn, UI_CT_RADIO, uiMmInchUnitRadioCtr, &kUnits, UI_NONE, UI_NONE, nullptr},
    {2982, 1, kRotation, UI_CT_COMBOBOX, nullptr, &kCombo, UI_NONE, UI_NONE, nullptr},
    {2984, 1, k126, UI_CT_COMBOBOX, nullptr, &kCombo, UI_NONE, UI_NONE, nullptr},
    {2986, 1, k532, UI_CT_COMBOBOX, nullptr, &kCombo, UI_NONE, UI_NONE, nullptr},
    {1534, 0, nullptr, UI_CT_BITMAPCTL, uiBitmapLayout, &BitmapLayoutImagePbo, UI_NONE, UI_NONE, nullptr},
    {1531, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
    {1508, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
    {3838, 0, nullptr, UI_CT_STATICTEXT, uiZoomCondition, &kStateOnly, UI_NONE, UI_NONE, nullptr},
    DUMMY(1519, kDivision),
    DUMMY(1520, kDirection),
};
#undef RADIO
#undef DUMMY

namespace {

// UI_NONE ends the list; no length is passed with it.
constexpr INT uiDimOutPosterbooklet[] = {1519, UI_NONE};
const uiControlInfo kPosterInfo{UiIdTblPosterBookle, static_cast<DWORD>(std::size(UiIdTblPosterBookle)), 1730, nullptr,
                                uiDimOutPosterbooklet, 0};

// lParam points to an NMHDR only in WM_NOTIFY, so the message is tested before the pointer is
// read. The PSN codes are not 0, so the 0 returned for other messages never matches one of them.
UINT local_Code(UINT message, LPARAM lParam) {
  return message == WM_NOTIFY && lParam != 0 ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
}
// The two moments at which the procedures refresh their controls: a setting changed, or the page
// became active.
bool local_Shows(UINT message, LPARAM lParam) {
  return message == UI_WM_UPDATE || local_Code(message, lParam) == PSN_SETACTIVE;
}
// Returns the fallback itself rather than v when the read does not report 1, so a value left
// behind by a failed read cannot reach the caller.
DWORD local_Number(const MsgInfo* info, WORD id, DWORD fallback = 0) {
  DWORD v = fallback;
  if (info == nullptr || info->devmode == nullptr ||
      cdm_GetNumber(id, info->devmode, KVTDM_FULL_SIZE, info->printerData, &v) != 1)
    return fallback;
  return v;
}

}  // namespace

const uiWndInfo uiWndInfoPosterBooklet{DOCPAPER_DLG_POSTER, &kPosterInfo, nullptr};
// The row with a null procedure ends the table.
const Dialog uiDlgPosterBookletDialogs[] = {
    {DOCPAPER_TMPL_POSTER, uiDlgPosterBooklet, DOCPAPER_DLG_POSTER, UI_NONE, 0x901B}, {0, nullptr, 0, 0, 0}};

INT_PTR uiDlgPosterBooklet(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return uiDlgProc<DOCPAPER_DLG_POSTER, UI_WND_CHILDDLG>(dialog, message, wParam, lParam);
}

// Works on two occasions that exclude each other: a page activation while 0x0141 is not among the
// changed settings, and an update while it is. Updates caused by other settings leave the controls
// as they are. It does not call the type handler, as its record has no control of its own.
LRESULT uiPosterBookletShowChange(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl*, const void*) {
  if (info == nullptr) return 0;
  const WORD* changed = uiGetChangedID(info);
  const bool listed = changed != nullptr && uiSearchChangedId(changed, 0x0141);
  if ((local_Code(message, lParam) == PSN_SETACTIVE && !listed) || (message == UI_WM_UPDATE && listed)) {
    const bool booklet = local_Number(info, 0x0141) == 2;
    // 1498 and 1504 have no record in the table, so this loop is the one place here that shows or
    // hides them. The icons 1531 and 1508 have records without a setting, so those records say
    // nothing about composition.
    for (const int id : {1498, 1504, 1531, 1508, 1503}) {
      HWND w = GetDlgItem(info->dlg, id);
      // A template without one of these controls is accepted; the others are still handled.
      if (w == nullptr) continue;
      ShowWindow(w, booklet ? SW_SHOW : SW_HIDE);
      // Hiding alone is not enough: a hidden but enabled control can still be reached by its
      // keyboard mnemonic.
      EnableWindow(w, booklet ? TRUE : FALSE);
    }
  }
  return 0;
}

// Writes the text only on an update or activation, but hands every message on to
// uiPosterBookletChangeFuncID, which chooses the finishing and calls the type handler. Returning
// early here would cut both off.
LRESULT uiPosterBookletMakeHelpText(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                    const void* typeTable) {
  if (info != nullptr && record != nullptr && local_Shows(message, lParam)) {
    const DWORD sheets = local_Number(info, DOCPAPER_BOOKLET_SHEETS);
    WCHAR* text = nullptr;
    // A folded booklet sheet carries four pages, so a limit of 15 sheets is shown together with 60
    // pages. A limit that cannot be read gives 0 and 0.
    if (uiMakeMsg(&text, 0, DOCPAPER_STR_BOOKLET_LIMIT, static_cast<int>(sheets), static_cast<int>(sheets * 4)) &&
        text != nullptr) {
      SetWindowTextW(GetDlgItem(info->dlg, record->ctlId), text);
      // The window keeps its own copy of the text, so the buffer from uiMakeMsg is released here.
      GlobalFree(text);
    }
  }
  return uiPosterBookletChangeFuncID(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiPosterBookletChangeFuncID(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                    const void* typeTable) {
  // The position must be set before the type handler at the end runs, so that the handler works
  // with the setting chosen for this device.
  if (info != nullptr && record != nullptr && local_Shows(message, lParam)) {
    UiData* d = uiGetUiData(info->dlg);
    // Without UiData the capability counts as absent and the middle staple is chosen.
    const bool finishing = d != nullptr && uiCom_CheckCapability(d, qzLib_CapabilityBit(45));
    // The number is an index into kStapleOrFinishing: 0 is 0x0530 and 1 is 0x01D1. Reordering that
    // array would swap the two without any compile error.
    uiTabSetDspPos(info->dlg, record, finishing ? 1 : 0);
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}
