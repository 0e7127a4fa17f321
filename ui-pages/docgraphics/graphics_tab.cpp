/*
 * Describes the colour and mono graphics pages and the three dialogs the colour page opens, as
 * constant tables that the page framework walks. Each control is a row naming its settings, its
 * control type, an optional handler and a type table. Handlers here mostly wrap uiCallTypeHandler:
 * when the page is activated or updated they read the current settings through local_Read, move
 * the row to the matching setting with uiTabSetDspPos, then pass the message on. The Default
 * buttons add follow-up resets after the standard step. grp_RegisterPages hands the two top-level
 * pages to the framework, and the dialogs are reached from the colour page's tab sheet and
 * buttons.
 */
#include "ui-pages/docgraphics/graphics_tab.h"

#include <string>

#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/common/qzlib_module.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/window/window.h"
#include "ui-framework/data/uicom_paper.h"
#include "ui-framework/data/uitabdef.h"
#include "ui-framework/frame/uibitmap.h"
#include "ui-framework/frame/uiframe.h"
#include "ui-pages/docgraphics/graphics_balance.h"
#include "ui-pages/docgraphics/graphics_icc.h"

namespace {

constexpr WORD kPrintType = 0x014E;
// A value that kPrintType can hold, not a setting id like its neighbours.
constexpr DWORD kPrintTypeFax = 5;
constexpr WORD kQuality = 0x010F;
constexpr WORD kColourMode = 0x010E;
constexpr WORD kMethod = 0x0125;
constexpr WORD kPerObject = 0x0522;
constexpr WORD kObjectType = 0x0110;

// True when a page must show settings afresh: on the framework's update message, or when the sheet
// makes the page active. The lParam test comes before the cast because WM_NOTIFY carries its NMHDR
// by pointer.
bool local_Activation(UINT message, LPARAM lParam) {
  if (message == UI_WM_UPDATE) return true;
  return message == WM_NOTIFY && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE;
}

// A name up to its first line break, as the confirmation messages show it.
std::u16string local_FirstLine(const WCHAR* name) {
  // A null name becomes an empty string, since building a u16string from a null pointer is
  // undefined.
  std::u16string text = name != nullptr ? name : u"";
  const std::size_t end = text.find_first_of(u"\r\n");
  // Either character ends the name, so "Quality\r\nFine" gives "Quality", and a name that begins
  // with a break gives an empty string.
  if (end != std::u16string::npos) text.resize(end);
  return text;
}

// Reads one numeric setting from the page's devmode and printer data. On failure *value is left
// untouched, so callers initialise it first and may rely on that initial value. Do not use it for
// text settings such as 0x0728: their value is a pointer, which the cast to DWORD would cut on a
// 64-bit build.
bool local_Read(const MsgInfo* info, WORD id, DWORD* value) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (info == nullptr || ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &v) != DDM_OK) return false;
  *value = static_cast<DWORD>(v);
  return true;
}

// The Default step shared by both forms.
LRESULT local_GrpDefaultCommand(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                const void* typeTable) {
  DWORD before = 0;
  // Read before the type handler runs, because the handler can reset the quality and the old value
  // decides the step below.
  const bool known = local_Read(info, kQuality, &before);
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  // The follow-up work runs when the handler has left ctrRet at 1; with another value its result
  // goes back unchanged and no further setting is touched.
  if (info == nullptr || info->ctrRet != 1) return result;
  uiCom_SetPrtQltyByDpthAndRsltn(info, kQuality);
  // A quality of 1032 before the reset also sends setting 0x000E back to its default. If the first
  // read failed, known is false and this step is skipped.
  if (known && before == 1032) {
    cdmSetDefaultData(info->finfo, info->devmode, KVTDM_FULL_SIZE, 0x000E, info->printerData);
    const WORD id = 0x000E;
    // Settings written directly with cdmSetDefaultData are added to the changed ids by hand, here
    // and for 0x015E below.
    uiAddChangedId(info, &id, 1);
    // Tell what the resolution went back to.
    WCHAR* text = grp_ConfirmNowText(info, id);
    // A null text means a name or the message could not be had. The reset above stands all the
    // same; just the message box is left out.
    if (text != nullptr) {
      uiMsgWindow(info->dlg, 265, nullptr, MB_OK | MB_ICONEXCLAMATION, UI_NONE, text);
      // grp_ConfirmNowText hands over ownership of the text, so it is freed once the box has
      // closed.
      GlobalFree(text);
    }
  }
  DWORD now = 0;
  CdmValue def;
  // The quality is read again because the steps above may have changed it. The order of the two
  // calls matters: def is filled, and so needs freeing, only once the read has succeeded.
  if (local_Read(info, kQuality, &now) && cdmGetDefaultData(info->finfo, kQuality, &def) == 1) {
    // When the quality now equals its own default, 0x015E is put back to its default too;
    // otherwise 0x015E keeps its value.
    if (def.number == now) {
      cdmSetDefaultData(info->finfo, info->devmode, KVTDM_FULL_SIZE, 0x015E, info->printerData);
      const WORD id = 0x015E;
      uiAddChangedId(info, &id, 1);
    }
    // Freed whether or not the values matched, since cdmGetDefaultData filled def in both cases.
    cdmDmIdDefaultDataFree(kQuality, &def);
  }
  info->updateFlag = 1;
  return result;
}

// ---- settings shown --------------------------------------------------------------------
constexpr DWORD kColourModeDsp[] = {UI_DSP(0x010E)};
constexpr DWORD kQualityDsp[] = {UI_DSP(0x010F)};
constexpr DWORD kMethodDsp[] = {UI_DSP(0x0125)};
// The order is fixed by grp_ParamPosition: its results 0, 1 and 2 index this array.
constexpr DWORD kParamDsp[] = {UI_DSP(0x902B), UI_DSP(0x0017), UI_DSP(0x0186)};
constexpr DWORD kTonerDsp[] = {UI_DSP(0x0509)};
constexpr DWORD kFunc900F[] = {UI_DSP(0x900F)};
// Indexed by grp_HelpPosition and parallel to UiIdTblGraphicsHelpText. Reorder one and the other
// must follow, or the help shown belongs to another method.
constexpr DWORD kHelpDsp[] = {UI_DSP(0x0125), UI_DSP(0x0017), UI_DSP(0x0186)};
constexpr DWORD kVuxDsp[] = {UI_DSP(0x0123)};
constexpr DWORD k0542Dsp[] = {UI_DSP(0x0542)};
constexpr DWORD kPerObjectDsp[] = {UI_DSP(0x0522)};
constexpr DWORD kObjectDsp[] = {UI_DSP(0x0110)};
// The first three entries belong to object types 0, 1 and 2, and the last to the whole document.
// grp_ObjectPosition depends on the whole-document entry being last, and the chroma and contrast
// arrays below keep the same layout.
constexpr DWORD kLightDsp[] = {UI_DSP(0x0113), UI_DSP(0x0114), UI_DSP(0x0115), UI_DSP(0x0112)};
constexpr DWORD kChromaDsp[] = {UI_DSP(0x0117), UI_DSP(0x0118), UI_DSP(0x0119), UI_DSP(0x0116)};
constexpr DWORD kContrastDsp[] = {UI_DSP(0x011B), UI_DSP(0x011C), UI_DSP(0x011D), UI_DSP(0x011A)};
constexpr DWORD kBalanceOnDsp[] = {UI_DSP(0x0523)};
constexpr DWORD kBalanceColourDsp[] = {UI_DSP(0x0187)};
// The low, medium and high arrays run in parallel: one index picks three neighbouring ids, for
// example index 1 gives 0x0188, 0x0189 and 0x018A.
constexpr DWORD kLowDsp[] = {UI_DSP(0x0191), UI_DSP(0x0188), UI_DSP(0x018B), UI_DSP(0x018E)};
constexpr DWORD kMediumDsp[] = {UI_DSP(0x0192), UI_DSP(0x0189), UI_DSP(0x018C), UI_DSP(0x018F)};
constexpr DWORD kHighDsp[] = {UI_DSP(0x0193), UI_DSP(0x018A), UI_DSP(0x018D), UI_DSP(0x0190)};
constexpr DWORD kProfileKindDsp[] = {UI_DSP(0x011E)};
constexpr DWORD k011FDsp[] = {UI_DSP(0x011F)};
constexpr DWORD k0120Dsp[] = {UI_DSP(0x0120)};
// The choice flag comes first, then the path. The image array has the built-in flag between the
// two, so a path index from one array does not fit the other.
constexpr DWORD kMonitorDsp[] = {UI_DSP(0x0517), UI_DSP(0x0728)};
constexpr DWORD kImageDsp[] = {UI_DSP(0x0518), UI_DSP(0x0519), UI_DSP(0x0729)};
constexpr DWORD kMonitorOnDsp[] = {UI_DSP(0x0517)};
constexpr DWORD kImageOnDsp[] = {UI_DSP(0x0518)};

// ---- type tables --------------------------------------------------------------------------
constexpr UiLbCbTable Lbcb_GrpColorMode{1, 0, 0, UI_LB_ITEMICON, nullptr, nullptr, nullptr,
                                        ItemIcon_SelectIconResID_ColorMode};
constexpr UiLbCbTable LbCbNormalBitmap{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr UiLbCbTable Lbcb_VUX{1, 0, 0, UI_LB_ITEMICON, nullptr, nullptr, nullptr, ItemIcon_SelectIconResID_VUX};
constexpr UiHelpTextTable HelpStrGrpHelp{1224};
constexpr UiHelpTextTable HelpStrPlain{UI_NONE};
constexpr UiStaticTextTable TextGuaranteeHelp{2, 463};
constexpr UiStaticTextTable TextState{3, 0};
constexpr UiStaticTextTable TextItemName{1, 0};
constexpr EditInfo EditInfoNumSigned{UI_ED_NUMERIC | UI_ED_SIGNED, 0, 4, nullptr, nullptr,
                                     UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable EditNumSigned{&EditInfoNumSigned};
// Differs from EditInfoNumSigned in lacking UI_ED_SIGNED and in its limit of 2 instead of 4; the
// moments at which the entry is checked are the same.
constexpr EditInfo EditInfoClb{UI_ED_NUMERIC, 0, 2, nullptr, nullptr,
                               UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable EditClb{&EditInfoClb};
constexpr UiSpinTable SpinPlain{0};
constexpr UiSliderTable SldTblClr{5, 10, 0};
// Both radio rows of a page point at the one group table, so the ids here must match the rows and
// the count given in RadioPerObject.
constexpr INT kPerObjectIds[] = {1311, 1317};
constexpr UiRadioTable RadioPerObject{2, kPerObjectIds};
constexpr INT kProfileKindIds[] = {1190, 1191, 1192};
constexpr UiRadioTable RadioProfileKind{3, kProfileKindIds};
const UiButtonTable GrpButtonDefault{UI_BTN_DEFAULT, nullptr, {0, 0}};
// The 3 matches the filled rows of DialogGrpSetup, without its closing zero row. The template id
// says which of them to open, so this button and the next two share the array and differ in that
// id alone.
const UiButtonSheetParam kOpenLcc{DialogGrpSetup, 3, static_cast<INT>(GRP_TMPL_LCC), {0, 0}, 76, 0};
const UiButtonSheetParam kOpenBalance{DialogGrpSetup, 3, static_cast<INT>(GRP_TMPL_BALANCE), {0, 0}, 76, 0};
const UiButtonSheetParam kOpenProfile{DialogGrpSetup, 3, static_cast<INT>(GRP_TMPL_ICC), {0, 0}, 76, 0};
const UiButtonTable ButtonGrpColor{UI_BTN_SHEET, &kOpenLcc, {0, 0}};
const UiButtonTable ButtonGrpBalance{UI_BTN_SHEET, &kOpenBalance, {0, 0}};
const UiButtonTable ButtonGrpProfile{UI_BTN_SHEET, &kOpenProfile, {0, 0}};
// Browse: the profile's own check stores it, so the dialog writes no setting itself.
constexpr UiFileDialogTable kBrowseMonitor{9400, 9401, 1, 128, 128, 128, UI_NONE, UI_NONE,
                                           0, UI_NONE, 0, 9402, -1, UI_NONE, uiDspPro_CheckFileNameMonitor, 0, 0, 0,
                                           0, nullptr, nullptr};
constexpr UiFileDialogTable kBrowseImage{9400, 9401, 1, 128, 128, 128, UI_NONE, UI_NONE,
                                         0, UI_NONE, 0, 9403, -1, UI_NONE, uiDspPro_CheckFileNameImage, 0, 0, 0,
                                         0, nullptr, nullptr};
// The accepted file is stored by the check function named in the dialog table, so changing what
// Browse saves means changing that function, not this row.
const UiButtonTable ButtonBrowseMonitor{UI_BTN_OPENFILE, &kBrowseMonitor, {0, 0}};
const UiButtonTable ButtonBrowseImage{UI_BTN_OPENFILE, &kBrowseImage, {0, 0}};

// ---- tables --------------------------------------------------------------------------------
const UiIdTbl UiIdTblGraphicsHelpText[] = {
    {1086, 3, kHelpDsp, UI_CT_HELPTEXT, nullptr, &HelpStrPlain, UI_NONE, UI_NONE, nullptr},
    {1086, 3, kHelpDsp, UI_CT_HELPTEXT, nullptr, &HelpStrGrpHelp, UI_NONE, UI_NONE, nullptr},
    {1086, 3, kHelpDsp, UI_CT_HELPTEXT, nullptr, &HelpStrGrpHelp, UI_NONE, UI_NONE, nullptr},
};

// In each row the second number must equal the length of the settings array after it, as 3 does
// for kParamDsp; handlers and grp_ObjectPosition rely on it as a bound. The type table is an
// untyped pointer whose real type depends on the row. Row 1086 is the odd one: it passes an array
// of whole rows, which uiGrpHelpText casts back.
const UiIdTbl UiIdTblGraphicsColor[] = {
    {1079, 1, kColourModeDsp, UI_CT_COMBOBOX, nullptr, &Lbcb_GrpColorMode, 1075, 9048, nullptr},
    {1080, 1, kQualityDsp, UI_CT_COMBOBOX, nullptr, &LbCbNormalBitmap, 1077, 9049, nullptr},
    {1093, 1, kMethodDsp, UI_CT_COMBOBOX, nullptr, &LbCbNormalBitmap, 1082, 9050, nullptr},
    {1224, 3, kParamDsp, UI_CT_LISTBOX, uiGrpParamListCng, &LbCbNormalBitmap, 1084, 9051, nullptr},
    {1353, 1, kTonerDsp, UI_CT_CHECKBOX, nullptr, nullptr, 1353, 9052, nullptr},
    {1094, 1, kFunc900F, UI_CT_DUMMY, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {1086, 3, kHelpDsp, UI_CT_HELPTEXT, uiGrpHelpText, UiIdTblGraphicsHelpText, UI_NONE, UI_NONE, nullptr},
    {1225, 1, kVuxDsp, UI_CT_LISTBOX, nullptr, &Lbcb_VUX, 1170, 9053, nullptr},
    {1087, 0, nullptr, UI_CT_BUTTON, nullptr, &ButtonGrpColor, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1091, 0, nullptr, UI_CT_BUTTON, nullptr, &ButtonGrpBalance, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1088, 0, nullptr, UI_CT_BUTTON, nullptr, &ButtonGrpProfile, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1285, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
    {1092, 0, nullptr, UI_CT_STATICTEXT, uiDspGrpGuaranteeHelp, &TextGuaranteeHelp, UI_NONE, UI_NONE, nullptr},
    {1090, 0, nullptr, UI_CT_BUTTON, uiDspGrpColor_Default, &GrpButtonDefault, UI_NONE, UI_NONE, nullptr},
};

// The lightness, chroma and contrast pictures: one bitmap each, stretched over the control.
constexpr UiBitmapTbl UiBitmapTblLight{nullptr, GRP_BMP_LIGHTNESS, uiCustomProp_LCCBitmap, 0, 0, 0};
// The mono page has tables of its own for the same bitmaps, so replacing a picture means changing
// both the colour and the mono entry.
constexpr UiBitmapTbl UiBitmapTblGrpMonoLight{nullptr, GRP_BMP_LIGHTNESS, uiCustomProp_LCCBitmap, 0, 0, 0};
constexpr UiBitmapTbl UiBitmapTblChroma{nullptr, GRP_BMP_CHROMA, uiCustomProp_LCCBitmap, 0, 0, 0};
constexpr UiBitmapTbl UiBitmapTblContrast{nullptr, GRP_BMP_CONTRAST, uiCustomProp_LCCBitmap, 0, 0, 0};
constexpr UiBitmapTbl UiBitmapTblGrpMonoContrast{nullptr, GRP_BMP_CONTRAST, uiCustomProp_LCCBitmap, 0, 0, 0};

// The edit, spin, slider and text rows of one property share a settings array and a handler. That
// keeps them together: when the object type changes, each row moves to the same position and so
// shows the same setting. Control ids are local to a page: 1094 is an edit field here but a dummy
// on the colour page.
const UiIdTbl UiIdTblGrpMono[] = {
    {1080, 1, kQualityDsp, UI_CT_COMBOBOX, nullptr, &LbCbNormalBitmap, 1077, 9054, nullptr},
    {1081, 1, k0542Dsp, UI_CT_COMBOBOX, nullptr, &LbCbNormalBitmap, 1078, 9281, nullptr},
    {1311, 1, kPerObjectDsp, UI_CT_RADIO, nullptr, &RadioPerObject, UI_NONE, UI_NONE, nullptr},
    {1317, 1, kPerObjectDsp, UI_CT_RADIO, nullptr, &RadioPerObject, UI_NONE, UI_NONE, nullptr},
    {1098, 1, kObjectDsp, UI_CT_LISTBOX, nullptr, &LbCbNormalBitmap, 3560, 9055, nullptr},
    {1094, 4, kLightDsp, UI_CT_EDIT, uiHVC_ChangeDspInfoPos, &EditNumSigned, UI_NONE, UI_NONE, nullptr},
    {3563, 4, kLightDsp, UI_CT_SPIN, uiHVC_ChangeDspInfoPos, &SpinPlain, UI_NONE, UI_NONE, nullptr},
    {1097, 4, kLightDsp, UI_CT_SLIDER, uiHVC_ChangeDspInfoPos, &SldTblClr, UI_NONE, UI_NONE, nullptr},
    {1147, 4, kLightDsp, UI_CT_STATICTEXT, uiHVC_ChangeDspInfoPos, &TextState, UI_NONE, UI_NONE, nullptr},
    {1146, 4, kLightDsp, UI_CT_STATICTEXT, uiHVC_ChangeDspInfoPos, &TextState, UI_NONE, UI_NONE, nullptr},
    {1103, 4, kContrastDsp, UI_CT_EDIT, uiHVC_ChangeDspInfoPos, &EditNumSigned, UI_NONE, UI_NONE, nullptr},
    {3562, 4, kContrastDsp, UI_CT_SPIN, uiHVC_ChangeDspInfoPos, &SpinPlain, UI_NONE, UI_NONE, nullptr},
    {1104, 4, kContrastDsp, UI_CT_SLIDER, uiHVC_ChangeDspInfoPos, &SldTblClr, UI_NONE, UI_NONE, nullptr},
    {1151, 4, kContrastDsp, UI_CT_STATICTEXT, uiHVC_ChangeDspInfoPos, &TextState, UI_NONE, UI_NONE, nullptr},
    {1150, 4, kContrastDsp, UI_CT_STATICTEXT, uiHVC_ChangeDspInfoPos, &TextState, UI_NONE, UI_NONE, nullptr},
    {1100, 0, nullptr, UI_CT_BITMAPCTL, nullptr, &UiBitmapTblGrpMonoLight, UI_NONE, UI_NONE, nullptr},
    {1110, 0, nullptr, UI_CT_BITMAPCTL, nullptr, &UiBitmapTblGrpMonoContrast, UI_NONE, UI_NONE, nullptr},
    {1282, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1090, 0, nullptr, UI_CT_BUTTON, uiDspGrp_Default, &GrpButtonDefault, UI_NONE, UI_NONE, nullptr},
};

// Built like the mono rows, with chroma added and with spin ids of its own (3531 to 3533). It has
// no Default row, so the follow-up resets of local_GrpDefaultCommand are not reached from this
// dialog.
const UiIdTbl UiIdTblLCCColor[] = {
    {1311, 1, kPerObjectDsp, UI_CT_RADIO, nullptr, &RadioPerObject, UI_NONE, UI_NONE, nullptr},
    {1317, 1, kPerObjectDsp, UI_CT_RADIO, nullptr, &RadioPerObject, UI_NONE, UI_NONE, nullptr},
    {1098, 1, kObjectDsp, UI_CT_LISTBOX, nullptr, &LbCbNormalBitmap, 3530, 9002, nullptr},
    {1094, 4, kLightDsp, UI_CT_EDIT, uiHVC_ChangeDspInfoPos, &EditNumSigned, 1173, 9003, nullptr},
    {3531, 4, kLightDsp, UI_CT_SPIN, uiHVC_ChangeDspInfoPos, &SpinPlain, UI_NONE, UI_NONE, nullptr},
    {1097, 4, kLightDsp, UI_CT_SLIDER, uiHVC_ChangeDspInfoPos, &SldTblClr, UI_NONE, UI_NONE, nullptr},
    {1099, 4, kChromaDsp, UI_CT_EDIT, uiHVC_ChangeDspInfoPos, &EditNumSigned, 1106, 9004, nullptr},
    {3533, 4, kChromaDsp, UI_CT_SPIN, uiHVC_ChangeDspInfoPos, &SpinPlain, UI_NONE, UI_NONE, nullptr},
    {1101, 4, kChromaDsp, UI_CT_SLIDER, uiHVC_ChangeDspInfoPos, &SldTblClr, UI_NONE, UI_NONE, nullptr},
    {1103, 4, kContrastDsp, UI_CT_EDIT, uiHVC_ChangeDspInfoPos, &EditNumSigned, 1107, 9005, nullptr},
    {3532, 4, kContrastDsp, UI_CT_SPIN, uiHVC_ChangeDspInfoPos, &SpinPlain, UI_NONE, UI_NONE, nullptr},
    {1104, 4, kContrastDsp, UI_CT_SLIDER, uiHVC_ChangeDspInfoPos, &SldTblClr, UI_NONE, UI_NONE, nullptr},
    {1100, 0, nullptr, UI_CT_BITMAPCTL, nullptr, &UiBitmapTblLight, UI_NONE, UI_NONE, nullptr},
    {1102, 0, nullptr, UI_CT_BITMAPCTL, nullptr, &UiBitmapTblChroma, UI_NONE, UI_NONE, nullptr},
    {1110, 0, nullptr, UI_CT_BITMAPCTL, nullptr, &UiBitmapTblContrast, UI_NONE, UI_NONE, nullptr},
    {1282, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
};

// Each level is an edit and spin pair on one array, such as 2600 and 2603 on kLowDsp. The six rows
// share uiDspClb_ChangeDspInfoPos, while the colour list 1228 selects through setting 0x0187.
const UiIdTbl UiIdTblBalance[] = {
    {1227, 1, kBalanceOnDsp, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, 9000, nullptr},
    {1228, 1, kBalanceColourDsp, UI_CT_LISTBOX, nullptr, &LbCbNormalBitmap, 2606, 9001, nullptr},
    {2600, 4, kLowDsp, UI_CT_EDIT, uiDspClb_ChangeDspInfoPos, &EditClb, UI_NONE, UI_NONE, nullptr},
    {2601, 4, kMediumDsp, UI_CT_EDIT, uiDspClb_ChangeDspInfoPos, &EditClb, UI_NONE, UI_NONE, nullptr},
    {2602, 4, kHighDsp, UI_CT_EDIT, uiDspClb_ChangeDspInfoPos, &EditClb, UI_NONE, UI_NONE, nullptr},
    {2603, 4, kLowDsp, UI_CT_SPIN, uiDspClb_ChangeDspInfoPos, &SpinPlain, UI_NONE, UI_NONE, nullptr},
    {2604, 4, kMediumDsp, UI_CT_SPIN, uiDspClb_ChangeDspInfoPos, &SpinPlain, UI_NONE, UI_NONE, nullptr},
    {2605, 4, kHighDsp, UI_CT_SPIN, uiDspClb_ChangeDspInfoPos, &SpinPlain, UI_NONE, UI_NONE, nullptr},
    {2607, 0, nullptr, UI_CT_NONE, uiDspClb_Bitmap, nullptr, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1260, 1, kBalanceColourDsp, UI_CT_STATICTEXT, nullptr, &TextState, UI_NONE, UI_NONE, nullptr},
    {1261, 1, kBalanceColourDsp, UI_CT_STATICTEXT, nullptr, &TextState, UI_NONE, UI_NONE, nullptr},
    {1262, 1, kBalanceColourDsp, UI_CT_STATICTEXT, nullptr, &TextState, UI_NONE, UI_NONE, nullptr},
};

// The literals 1081 and 1082 must stay equal to ICC_CTL_MONITOR and ICC_CTL_IMAGE, and the
// settings to the ICC_DDM ids. The two combo boxes have no type table because their content comes
// from their own handlers, which need the flags and the path together. The Browse buttons and
// captions are tied to the choice flag alone.
const UiIdTbl UiIdTblICCProfile[] = {
    {1190, 1, kProfileKindDsp, UI_CT_RADIO, nullptr, &RadioProfileKind, UI_NONE, UI_NONE, nullptr},
    {1191, 1, kProfileKindDsp, UI_CT_RADIO, nullptr, &RadioProfileKind, UI_NONE, UI_NONE, nullptr},
    {1192, 1, kProfileKindDsp, UI_CT_RADIO, nullptr, &RadioProfileKind, UI_NONE, UI_NONE, nullptr},
    {1196, 1, k011FDsp, UI_CT_COMBOBOX, nullptr, &LbCbNormalBitmap, 1193, 9136, nullptr},
    {1195, 1, k0120Dsp, UI_CT_COMBOBOX, nullptr, &LbCbNormalBitmap, 1194, 9137, nullptr},
    {1193, 1, k011FDsp, UI_CT_STATICTEXT, nullptr, &TextState, UI_NONE, UI_NONE, nullptr},
    {1194, 1, k0120Dsp, UI_CT_STATICTEXT, nullptr, &TextState, UI_NONE, UI_NONE, nullptr},
    {1000, 1, kMonitorOnDsp, UI_CT_BUTTON, nullptr, &ButtonBrowseMonitor, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1001, 1, kImageOnDsp, UI_CT_BUTTON, nullptr, &ButtonBrowseImage, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1081, 2, kMonitorDsp, UI_CT_COMBOBOX, uiDspPro_MonitorCombo, nullptr, UI_NONE, UI_NONE, nullptr},
    {1082, 3, kImageDsp, UI_CT_COMBOBOX, uiDspPro_ImageCombo, nullptr, UI_NONE, UI_NONE, nullptr},
    {1076, 1, kMonitorOnDsp, UI_CT_STATICTEXT, uiDspPro_Text, &TextItemName, UI_NONE, UI_NONE, nullptr},
    {1078, 1, kImageOnDsp, UI_CT_STATICTEXT, uiDspPro_Text, &TextItemName, UI_NONE, UI_NONE, nullptr},
    {1090, 0, nullptr, UI_CT_BUTTON, uiDspPro_Default, &GrpButtonDefault, UI_NONE, UI_NONE, nullptr},
};

// Takes the table by reference so that the compiler supplies the row count; a row added to a table
// needs no count changed elsewhere. The result holds the table's address, so the table must have
// static lifetime.
template <std::size_t N>
constexpr uiControlInfo Info(const UiIdTbl (&table)[N], DWORD help, const INT* dimOut = nullptr) {
  return uiControlInfo{table, static_cast<DWORD>(N), help, nullptr, dimOut, 0};
}
// These lists carry no length, so UI_NONE has to stay as the last entry to mark the end.
constexpr INT kColourDimOut[] = {1575, UI_NONE};
constexpr INT kMonoDimOut[] = {3561, UI_NONE};
constexpr INT kLccDimOut[] = {1147, 1149, 1151, 1146, 1150, 1148, UI_NONE};
const uiControlInfo uiControlInfoGraphicsColor = Info(UiIdTblGraphicsColor, 9999, kColourDimOut);
const uiControlInfo uiControlInfoGrpMono = Info(UiIdTblGrpMono, 9999, kMonoDimOut);
const uiControlInfo uiControlInfoLCCColor = Info(UiIdTblLCCColor, 8888, kLccDimOut);
const uiControlInfo uiControlInfoBalance = Info(UiIdTblBalance, 8888);
const uiControlInfo uiControlInfoICCProfile = Info(UiIdTblICCProfile, 8888);

// The three entries are declared ahead and defined further down. That is fine because just their
// addresses are taken here. The count 3 in uiTabSheetGraphicsColor is written by hand and must
// follow this array.
const uiWndInfo* const SubDlgGrpColor[] = {&uiWndInfoLCCColor, &uiWndInfoBalance, &uiWndInfoICCProfile};
const uiTabSheet uiTabSheetGraphicsColor{GRP_TMPL_COLOUR, uiDlgProc<GRP_DLGNO, UI_WND_ROOT>, GRP_DLGNO, UI_NONE, 0,
                                         SubDlgGrpColor, 3, 0};
// The mono page opens no dialogs, hence the null list with count 0.
const uiTabSheet uiTabSheetGraphicsMono{GRP_TMPL_MONO, uiDlgProc<GRP_DLGNO, UI_WND_ROOT>, GRP_DLGNO, UI_NONE, 0,
                                        nullptr, 0, 0};

}  // namespace

// The template id in each row is what the buttons' open parameters name. The dialogs use the
// UI_WND_CHILDTAB form of the dialog procedure, the two pages UI_WND_ROOT. The zero row closes the
// array.
const Dialog DialogGrpSetup[4] = {
    {GRP_TMPL_LCC, uiDlgProc<GRP_LCC_DLGNO, UI_WND_CHILDTAB>, GRP_LCC_DLGNO, UI_NONE, 0},
    {GRP_TMPL_BALANCE, uiDlgProc<GRP_BALANCE_DLGNO, UI_WND_CHILDTAB>, GRP_BALANCE_DLGNO, UI_NONE, 0},
    {GRP_TMPL_ICC, uiDlgProc<GRP_ICC_DLGNO, UI_WND_CHILDTAB>, GRP_ICC_DLGNO, UI_NONE, 0},
    {0, nullptr, 0, 0, 0},
};

// The colour and mono pages carry the same dialog number, GRP_DLGNO, so that number alone does not
// tell which of the two is showing.
const uiWndInfo uiWndInfoGraphicsColor{GRP_DLGNO, &uiControlInfoGraphicsColor, &uiTabSheetGraphicsColor};
const uiWndInfo uiWndInfoGrpMono{GRP_DLGNO, &uiControlInfoGrpMono, &uiTabSheetGraphicsMono};
// The dialogs have no tab sheet of their own; the colour page lists them in SubDlgGrpColor.
const uiWndInfo uiWndInfoLCCColor{GRP_LCC_DLGNO, &uiControlInfoLCCColor, nullptr};
const uiWndInfo uiWndInfoBalance{GRP_BALANCE_DLGNO, &uiControlInfoBalance, nullptr};
const uiWndInfo uiWndInfoICCProfile{GRP_ICC_DLGNO, &uiControlInfoICCProfile, nullptr};

// Passes the addresses of constants with static lifetime, so nothing has to be released or
// unregistered afterwards.
void grp_RegisterPages() {
  uiTabDef_SetPage(UiTabPage::Graphics, &uiWndInfoGraphicsColor);
  uiTabDef_SetPage(UiTabPage::GrpMono, &uiWndInfoGrpMono);
}

// Turns the method into an index for kHelpDsp and the help rows. Methods 2 and 3 cross over: 2
// gives position 2 (0x0186) and 3 gives position 1 (0x0017). An unknown method gives -1, on which
// uiGrpHelpText does nothing.
int grp_HelpPosition(DWORD method) {
  switch (method) {
    case 1:
    case 4: return 0;
    case 2: return 2;
    case 3: return 1;
    default: return -1;
  }
}

// Has the same crossing of 2 and 3 as grp_HelpPosition, but no failure value: an unknown method
// falls back to position 0, so the parameter list still has a setting to show.
int grp_ParamPosition(DWORD method) { return method == 2 ? 2 : method == 3 ? 1 : 0; }

// Picks the entry of a four-part array such as kLightDsp. With 4 entries, settings for the whole
// document give 3 (0x0112), and per-object settings with type 1 give 1 (0x0114). A type of 4 is
// out of range and gives -1, which callers take as "leave the position alone".
int grp_ObjectPosition(bool perObject, DWORD objectType, DWORD entries) {
  // Must come first: with no entries, entries - 1 would wrap around as an unsigned number.
  if (entries == 0) return -1;
  if (!perObject) return static_cast<int>(entries - 1);
  return objectType < entries ? static_cast<int>(objectType) : -1;
}

LRESULT uiGrpParamListCng(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                          const void* typeTable) {
  DWORD method = 0;
  // The position is moved before the type handler is called, so that the handler already works
  // with the setting that belongs to the method. If the method cannot be read, the earlier
  // position stays.
  if (info != nullptr && record != nullptr && local_Activation(message, lParam) && local_Read(info, kMethod, &method))
    uiTabSetDspPos(info->dlg, record, grp_ParamPosition(method));
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiGrpHelpText(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                      const void* typeTable) {
  // Unlike the other handlers here, this one does not forward what it does not handle: other
  // messages end with 0.
  if (info == nullptr || record == nullptr || !local_Activation(message, lParam)) return 0;
  DWORD method = 0;
  if (!local_Read(info, kMethod, &method)) return 0;
  const int position = grp_HelpPosition(method);
  if (position < 0) return 0;
  // The type table of this row is the array UiIdTblGraphicsHelpText, one row per position, and not
  // a help text table.
  const auto* help = static_cast<const UiIdTbl*>(typeTable);
  // The position is set on the real row, while uiHelpText below receives the substitute row with
  // that row's own type table. Passing the original typeTable on would make uiHelpText read rows
  // as a help text.
  uiTabSetDspPos(info->dlg, record, position);
  return uiHelpText(info, message, wParam, lParam, &help[position], help[position].typeTable);
}

LRESULT uiDspGrpGuaranteeHelp(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                              const void* typeTable) {
  // The type handler runs first, so the show or hide below has the last word on the control's
  // visibility.
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (info == nullptr || record == nullptr || !local_Activation(message, lParam)) return result;
  DWORD guaranteed = 0, mode = 0, quality = 0;
  // All three settings are needed for the decision; if one cannot be read, the control stays as it
  // was.
  if (!local_Read(info, 0x1008, &guaranteed) || !local_Read(info, kColourMode, &mode) ||
      !local_Read(info, kQuality, &quality))
    return result;
  // The text appears when setting 0x1008 is 0, the colour mode is 3 and the quality is 513, all at
  // once. Any other combination hides it, so it also disappears when the user moves away from that
  // quality.
  ShowWindow(GetDlgItem(info->dlg, record->ctlId),
             guaranteed == 0 && mode == 3 && quality == 513 ? SW_SHOW : SW_HIDE);
  return result;
}

LRESULT uiDspGrpColor_Default(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                              const void* typeTable) {
  // Tests for activation itself instead of using local_Activation, so UI_WM_UPDATE is not caught
  // here and goes on to the type handler.
  if (info != nullptr && record != nullptr && message == WM_NOTIFY && lParam != 0 &&
      reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE) {
    HWND button = GetDlgItem(info->dlg, record->ctlId);
    DWORD printType = 0;
    // The result is not tested: on failure printType stays 0, which differs from the fax value,
    // and the button ends up enabled.
    local_Read(info, kPrintType, &printType);
    ShowWindow(button, SW_SHOW);
    EnableWindow(button, printType != kPrintTypeFax);
    return 0;
  }
  if (message == WM_COMMAND) return local_GrpDefaultCommand(info, message, wParam, lParam, record, typeTable);
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

// The mono page's button shares the reset steps but has no fax rule: activation goes straight to
// the type handler.
LRESULT uiDspGrp_Default(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                         const void* typeTable) {
  if (message == WM_COMMAND) return local_GrpDefaultCommand(info, message, wParam, lParam, record, typeTable);
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiHVC_ChangeDspInfoPos(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                               const void* typeTable) {
  if (info != nullptr && record != nullptr && local_Activation(message, lParam)) {
    DWORD perObject = 0, objectType = 0;
    if (local_Read(info, kPerObject, &perObject) && local_Read(info, kObjectType, &objectType)) {
      // The bound is the row's own setting count, so a row with a shorter array cannot be given a
      // position beyond its end.
      const int position = grp_ObjectPosition(perObject != 0, objectType, record->dspCount);
      if (position >= 0) uiTabSetDspPos(info->dlg, record, position);
    }
  }
  // Reached whatever happened above, so a failed read or an unusable object type still lets the
  // control handle the message, with its former position.
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiCustomProp_LCCBitmap(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record) {
  // Everything but painting, and painting without a bitmap table, goes to the framework's standard
  // bitmap procedure.
  if (message != WM_PAINT || record == nullptr || record->typeTable == nullptr)
    return bmp_ControlPaintProc_BmpCtl(window, message, wParam, lParam, record);
  const auto* table = static_cast<const UiBitmapTbl*>(record->typeTable);
  HWND dialog = GetParent(window);
  PAINTSTRUCT ps;
  // From here on each path must reach EndPaint; without it the area would stay invalid and Windows
  // would keep sending WM_PAINT. That is why a failed load skips the drawing instead of returning.
  HDC dc = BeginPaint(window, &ps);
  BmpLayer* layers = nullptr;
  HPALETTE palette = nullptr;
  if (dc != nullptr &&
      bmp_MakeLayerSingleBmp_BmpCtl(resource_get_hInstance_forBitmap(), dialog, record->ctlId, table->bitmapId, &layers,
                                    &palette) == BMP_OK &&
      layers != nullptr && layers[0].bitmap != nullptr) {
    BITMAP b{};
    GetObjectW(layers[0].bitmap, sizeof b, &b);
    RECT r{};
    GetClientRect(window, &r);
    HDC source = CreateCompatibleDC(dc);
    // The previous object is kept because a bitmap cannot be deleted while it is selected into a
    // device context. It is put back before bmp_FreeBitmap runs.
    HGDIOBJ old = SelectObject(source, layers[0].bitmap);
    // The palette is selected and realised before the copy so that the colours are mapped through
    // it. The old one is selected again afterwards, which frees this palette for DeleteObject.
    HPALETTE oldPalette = palette != nullptr ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette != nullptr) RealizePalette(dc);
    // Width and height are scaled separately to fill the control: a 100 by 50 bitmap in a 200 by
    // 75 control is stretched by 2 across and 1.5 down, so its proportions can change.
    StretchBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, source, 0, 0, b.bmWidth, b.bmHeight, SRCCOPY);
    if (oldPalette != nullptr) SelectPalette(dc, oldPalette, FALSE);
    SelectObject(source, old);
    DeleteDC(source);
  }
  // Outside the drawing block on purpose: layers or a palette handed back by a load that then
  // failed a later test are released as well.
  if (layers != nullptr) bmp_FreeBitmap(layers);
  if (palette != nullptr) DeleteObject(palette);
  EndPaint(window, &ps);
  // The control's own procedure still sees the paint (it finds nothing left to draw).
  const UiData* ui = uiGetUiData(dialog);
  // Without page data or a saved procedure the paint counts as handled and 0 is returned.
  return ui != nullptr && ui->pictureWndProc != nullptr ? CallWindowProcW(ui->pictureWndProc, window, message, wParam, lParam)
                                                        : 0;
}

// Builds the message that names a setting and its present choice. The caller owns the returned
// text and frees it with GlobalFree. Null comes back when there is no page, a name is not found or
// the message cannot be made, so callers must test for it.
WCHAR* grp_ConfirmNowText(MsgInfo* info, WORD id) {
  if (info == nullptr) return nullptr;
  const WCHAR* function = uiDoc_GetFuncNameByDdmID(info, id);
  const WCHAR* item = uiDoc_GetNowSelectItemNameByDdmID(info, id);
  if (function == nullptr || item == nullptr) return nullptr;
  // The names are shortened in copies, leaving the originals as they are. Both strings have to
  // outlive the uiMakeMsg call, which receives pointers into them.
  const std::u16string f = local_FirstLine(function), i = local_FirstLine(item);
  WCHAR* text = nullptr;
  if (!uiMakeMsg(&text, 1024, GRP_MSG_NOW, f.c_str(), i.c_str())) return nullptr;
  return text;
}
