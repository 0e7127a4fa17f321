// The constant tables of the Paper tab and of the print-type dialogs.
#include <iterator>

#include "ui-framework/data/uitabdef.h"
#include "ui-framework/frame/uibitmap.h"
#include "ui-pages/docfax/fax_usersize.h"
#include "ui-pages/favorites/favorite_adddlg.h"
#include "ui-pages/favorites/favorite_editdlg.h"

#include "ui-pages/docpaper/docpaper.h"
#include "ui-pages/docpaper/docpaper_margin.h"
#include "ui-pages/docpaper/docpaper_poster.h"
#include "ui-pages/docpaper/docpaper_printtype.h"

namespace {

constexpr DWORD kZoomOn[] = {UI_DSP(0x0501)};
constexpr DWORD kZoom[] = {UI_DSP(0x0107)};
constexpr DWORD kCopies[] = {UI_DSP(0x000C)};
constexpr DWORD kPaper[] = {UI_DSP(0x0008)};
constexpr DWORD kUserSizeFn[] = {UI_DSP(0x9028)};
constexpr DWORD kOrient[] = {UI_DSP(0x0007)};
constexpr DWORD kOutPaper[] = {UI_DSP(0x0106)};
constexpr DWORD kNup[] = {UI_DSP(0x0127)};
constexpr DWORD kNupOrder[] = {UI_DSP(0x0108)};
constexpr DWORD kDuplex[] = {UI_DSP(0x0010)};
constexpr DWORD kPosterFn[] = {UI_DSP(0x901B)};
constexpr DWORD kColour[] = {UI_DSP(0x010E)};
constexpr DWORD kPrintType[] = {UI_DSP(0x014E)};
constexpr DWORD kMarginFn[] = {UI_DSP(0x9010)};
constexpr DWORD kWebFn[] = {UI_DSP(0x9021)};
constexpr DWORD kPrintTypeFn[] = {UI_DSP(0x9020)};
constexpr DWORD kFavBits[] = {UI_DSP(0x052E), UI_DSP(0x052F)};

constexpr DWORD kEditChecks = UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE;
constexpr EditInfo EditInfo_Num3{UI_ED_NUMERIC, 0, 3, nullptr, nullptr, kEditChecks, nullptr};
constexpr UiEditTable EditTbl_Num_Zoom{&EditInfo_Num3};
constexpr UiEditTable EditTblCopies{&EditInfo_Num3};
constexpr UiSpinTable SpinTbl_Common{0};
constexpr UiStaticTextTable TxtConst_Com{3, 0};
constexpr UiLbCbTable LbCbNormalBitmap{1, 0, 0, UI_LB_CONSTICON, nullptr, nullptr, nullptr, nullptr};
constexpr UiLbCbTable Lbcb_NupNumber{1, 0, 0, UI_LB_ITEMICON, nullptr, nullptr, nullptr,
                                     ItemIcon_SelectIconResID_Nup};
constexpr UiLbCbTable Lbcb_NupOrient{1, 0, 0, UI_LB_ITEMICON, nullptr, nullptr, nullptr,
                                     ItemIcon_SelectIconResID_NupOrient};
constexpr UiLbCbTable Lbcb_Duplex{1, 0, 0, UI_LB_ITEMICON, nullptr, nullptr, nullptr, ItemIcon_SelectIconResID_Duplex};
constexpr UiLbCbTable Lbcb_ColorMode{1, 0, 0, UI_LB_ITEMICON, nullptr, nullptr, nullptr,
                                     ItemIcon_SelectIconResID_ColorMode};
constexpr INT kOrientIds[] = {3836, 3837};
constexpr UiRadioTable RadioTblPapOrient{2, kOrientIds};

// A button without a dialog of its own (the print type without settings, the
// hidden Default-all button).
constexpr UiButtonTable ButtonPending{UI_BTN_NONE, nullptr, {0, 0}};
const UiButtonDialogParam kOpenUserAdd{uiDlgUserAddDialogs, 0, 0, 0};
const UiButtonDialogParam kOpenUserEdit{uiDlgUserEditDialogs, 0, 0, 0};
const UiButtonDialogParam kOpenUserSize{uiDlgUserDefineDocPrpDialogs, 0, 0x9028, 0};
const UiButtonTable ButtonPprUserAddSel{UI_BTN_DIALOG, &kOpenUserAdd, {0, 0}};
const UiButtonTable ButtonPprUserEditSel{UI_BTN_DIALOG, &kOpenUserEdit, {0, 0}};
const UiButtonTable ButtonPprDfnPprDP{UI_BTN_DIALOG, &kOpenUserSize, {0, 0}};
const UiButtonDialogParam kOpenPosterBooklet{uiDlgPosterBookletDialogs, 0, 0x901B, 0};
const UiButtonTable ButtonPprPosterBooklet{UI_BTN_DIALOG, &kOpenPosterBooklet, {0, 0}};
// The pictures' bitmaps: the paper, the arrow and the output paper.
constexpr WORD uiStatBmpPaperSize[] = {5135};
constexpr WORD uiStatBmpArrow[] = {5136};
constexpr WORD uiStatBmpOutPaperSize[] = {5137};
constexpr UiUrlParam kModelUrl{UI_NONE};
constexpr UiButtonTable uiEWSBtn{UI_BTN_URL, &kModelUrl, {0, 0}};

const Dialog kSecureDialog[] = {{DOCPAPER_TMPL_SECURE, uiDlgSecurityPrint, DOCPAPER_DLG_SECURE, UI_NONE, 0x9020},
                                {0, nullptr, 0, 0, 0}};
const Dialog kSampleDialog[] = {{DOCPAPER_TMPL_SAMPLE, uiDlgSamplePrint, DOCPAPER_DLG_SAMPLE, UI_NONE, 0x9020},
                                {0, nullptr, 0, 0, 0}};
const Dialog kMailboxDialog[] = {{DOCPAPER_TMPL_MAILBOX, uiDlgOstrelPrint, DOCPAPER_DLG_MAILBOX, UI_NONE, 0x9020},
                                 {0, nullptr, 0, 0, 0}};
const Dialog kDelayDialog[] = {{DOCPAPER_TMPL_DELAY, uiDlgDelayPrint, DOCPAPER_DLG_DELAY, UI_NONE, 0x9020},
                               {0, nullptr, 0, 0, 0}};
const UiButtonDialogParam kOpenSecure{kSecureDialog, 0, 0x9020, 0};
const UiButtonDialogParam kOpenSample{kSampleDialog, 0, 0x9020, 0};
const UiButtonDialogParam kOpenMailbox{kMailboxDialog, 0, 0x9020, 0};
const UiButtonDialogParam kOpenDelay{kDelayDialog, 0, 0x9020, 0};
const UiButtonTable ButtonSecurity{UI_BTN_DIALOG, &kOpenSecure, {0, 0}};
const UiButtonTable ButtonSample{UI_BTN_DIALOG, &kOpenSample, {0, 0}};
const UiButtonTable ButtonOstrel{UI_BTN_DIALOG, &kOpenMailbox, {0, 0}};
const UiButtonTable ButtonDelay{UI_BTN_DIALOG, &kOpenDelay, {0, 0}};

// Print type 0 opens nothing: a button without a dialog.
const UiIdTbl UiIdTblPrintTypeBtn[DOCPAPER_PRINTTYPE_ROWS] = {
    {DOCPAPER_PRINTTYPE_BTN, 1, kPrintTypeFn, UI_CT_BUTTON, nullptr, &ButtonPending, 3833, 9109,
     &SubIdTbl_AdminDspByControl},
    {DOCPAPER_PRINTTYPE_BTN, 1, kPrintTypeFn, UI_CT_BUTTON, nullptr, &ButtonSecurity, 3833, 9109,
     &SubIdTbl_AdminDspByControl},
    {DOCPAPER_PRINTTYPE_BTN, 1, kPrintTypeFn, UI_CT_BUTTON, nullptr, &ButtonSample, 3833, 9109,
     &SubIdTbl_AdminDspByControl},
    {DOCPAPER_PRINTTYPE_BTN, 1, kPrintTypeFn, UI_CT_BUTTON, nullptr, &ButtonOstrel, 3833, 9109,
     &SubIdTbl_AdminDspByControl},
    {DOCPAPER_PRINTTYPE_BTN, 1, kPrintTypeFn, UI_CT_BUTTON, nullptr, &ButtonDelay, 3833, 9109,
     &SubIdTbl_AdminDspByControl},
};

const UiIdTbl UiIdTblPaper[] = {
    {UI_NONE, 0, nullptr, UI_CT_NONE, uiPap_FreeToolInfo, nullptr, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_ZOOM_CHECK, 1, kZoomOn, UI_CT_CHECKBOX, nullptr, nullptr, 1184, 9110, nullptr},
    {DOCPAPER_ZOOM_EDIT, 1, kZoom, UI_CT_EDIT, uiEditZoom, &EditTbl_Num_Zoom, UI_NONE, UI_NONE, nullptr},
    {1177, 1, kZoom, UI_CT_STATICTEXT, nullptr, &TxtConst_Com, 1177, 9111, nullptr},
    {1185, 1, kZoom, UI_CT_STATICTEXT, nullptr, &TxtConst_Com, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_COPIES, 1, kCopies, UI_CT_EDIT, uiDspEditCopies, &EditTblCopies, 1327, 9112, nullptr},
    {1029, 1, kCopies, UI_CT_SPIN, nullptr, &SpinTbl_Common, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_PAPER, 1, kPaper, UI_CT_COMBOBOX, uiPaperOutput, &LbCbNormalBitmap, 1174, 9113, nullptr},
    {DOCPAPER_USERSIZE_BTN, 1, kUserSizeFn, UI_CT_BUTTON, nullptr, &ButtonPprDfnPprDP, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {3836, 1, kOrient, UI_CT_RADIO, nullptr, &RadioTblPapOrient, UI_NONE, UI_NONE, nullptr},
    {3837, 1, kOrient, UI_CT_RADIO, nullptr, &RadioTblPapOrient, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_OUTPAPER, 1, kOutPaper, UI_CT_COMBOBOX, uiPaperOutput, &LbCbNormalBitmap, 1175, 9114, nullptr},
    {1351, 1, kNup, UI_CT_COMBOBOX, nullptr, &Lbcb_NupNumber, 1350, 9115, nullptr},
    {1107, 1, kNupOrder, UI_CT_COMBOBOX, uiPap_NupOrient, &Lbcb_NupOrient, 1176, 9116, nullptr},
    {1012, 1, kDuplex, UI_CT_COMBOBOX, nullptr, &Lbcb_Duplex, 1179, 9118, nullptr},
    {DOCPAPER_POSTER_BTN, 1, kPosterFn, UI_CT_BUTTON, nullptr, &ButtonPprPosterBooklet, 1352, 9120, &SubIdTbl_Admin},
    {1187, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1186, 0, nullptr, UI_CT_BITMAPCTL, uiBitmapLayout, &BitmapLayoutImagePap, UI_NONE, UI_NONE, nullptr},
    {1615, 1, kColour, UI_CT_COMBOBOX, nullptr, &Lbcb_ColorMode, 1616, 9121, nullptr},
    {DOCPAPER_FAVORITES, 0, nullptr, UI_CT_COMBOBOX, uiPapUserSelComb, nullptr, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_FAV_ADD, 0, nullptr, UI_CT_BUTTON, uiPapUadButton, &ButtonPprUserAddSel, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_FAV_EDIT, 0, nullptr, UI_CT_BUTTON, uiPapUedButton, &ButtonPprUserEditSel, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1105, 0, nullptr, UI_CT_NONE, uiBitmap, uiStatBmpPaperSize, UI_NONE, UI_NONE, nullptr},
    {1761, 0, nullptr, UI_CT_NONE, uiBitmap, uiStatBmpArrow, UI_NONE, UI_NONE, nullptr},
    {1762, 0, nullptr, UI_CT_NONE, uiBitmap, uiStatBmpOutPaperSize, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_PRINTTYPE, 1, kPrintType, UI_CT_COMBOBOX, nullptr, &LbCbNormalBitmap, 1698, 9123, nullptr},
    {DOCPAPER_MARGIN_BTN, 1, kMarginFn, UI_CT_BUTTON, nullptr, &ButtonPprMarginPap, 1354, 9124, &SubIdTbl_Admin},
    {3831, 1, kWebFn, UI_CT_BUTTON, nullptr, &uiEWSBtn, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {3838, 0, nullptr, UI_CT_STATICTEXT, uiZoomCondition, &TxtConst_Com, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_PRINTTYPE_BTN, 1, kPrintTypeFn, UI_CT_BUTTON, uiPrintTypeBtn, &ButtonPending, 3833, 9109,
     &SubIdTbl_AdminDspByControl},
    {DOCPAPER_FAVORITES, 2, kFavBits, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_DEFAULTALL, 0, nullptr, UI_CT_BUTTON, uiPap_DefaultAll, &ButtonPending, UI_NONE, UI_NONE, nullptr},
};

constexpr UiHelp UiHelpPaper[] = {{0, 0}};
constexpr INT uiDimOutPapAll[] = {3835, UI_NONE};
const uiControlInfo uiControlInfoPaper{UiIdTblPaper, static_cast<DWORD>(std::size(UiIdTblPaper)), 9999, UiHelpPaper,
                                       uiDimOutPapAll, 0};

// ---- print-type dialogs ---------------------------------------------------------------

constexpr DWORD kUserId[] = {UI_DSP(0x1409)};
constexpr DWORD kPassword[] = {UI_DSP(0x140A), UI_DSP(0x1427)};
constexpr DWORD kDocChoice[] = {UI_DSP(0x014F)};
constexpr DWORD kDocName[] = {UI_DSP(0x0727)};
constexpr DWORD kHour[] = {UI_DSP(0x01C3)};
constexpr DWORD kMinute[] = {UI_DSP(0x01C4)};
constexpr DWORD kBox[] = {UI_DSP(0x01B3)};
constexpr DWORD kBoxPassword[] = {UI_DSP(0x01B4), UI_DSP(0x0742)};
constexpr UiLbCbTable LbCbNormal{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr UiButtonTable SecDefaultButton{UI_BTN_DEFAULT, nullptr, {0, 0}};
constexpr UiButtonTable VsfButtonOK{UI_BTN_OK, nullptr, {0, 0}};
constexpr EditInfo EditInfoDlyTime{UI_ED_NUMERIC, 0, 2, nullptr, nullptr, kEditChecks, nullptr};
constexpr UiEditTable EditTblDlyHour{&EditInfoDlyTime};
constexpr UiEditTable EditTblDlyMinute{&EditInfoDlyTime};

#define DOC_NAME_RECORDS                                                                                          \
  {DOCPAPER_DOCCHOICE, 1, kDocChoice, UI_CT_COMBOBOX, nullptr, &LbCbNormal, 1547, 9210, nullptr},                 \
      {DOCPAPER_DOCNAME, 1, kDocName, UI_CT_EDIT, uiDspSec_ChangeSecurityDocNameEditTbl, nullptr, 1548, 9211, nullptr}

const UiIdTbl UiIdTblSecurity[] = {
    {DOCPAPER_USERID, 1, kUserId, UI_CT_EDIT, uiSecDsp_UserNameEditBox, nullptr, 1545, 9209,
     &SubIdTbl_AdminDspByControl},
    {DOCPAPER_PASSWORD, 2, kPassword, UI_CT_EDIT, uiDspSec_PasswordEditBox, nullptr, UI_NONE, UI_NONE,
     &SubIdTbl_AdminDspByControl},
    DOC_NAME_RECORDS,
    {1090, 0, nullptr, UI_CT_BUTTON, uiButtonDefault_NoPermission, &SecDefaultButton, UI_NONE, UI_NONE,
     &SubIdTbl_Admin},
};
const UiIdTbl UiIdTblSample[] = {
    {DOCPAPER_USERID, 1, kUserId, UI_CT_EDIT, uiSecDsp_UserNameEditBox, nullptr, 1545, 9209,
     &SubIdTbl_AdminDspByControl},
    DOC_NAME_RECORDS,
    {1090, 0, nullptr, UI_CT_BUTTON, uiButtonDefault_NoPermission, &SecDefaultButton, UI_NONE, UI_NONE,
     &SubIdTbl_Admin},
};
const UiIdTbl UiIdTblDelay[] = {
    {DOCPAPER_HOUR, 1, kHour, UI_CT_EDIT, uiDlyDsp_TimeEditBox, &EditTblDlyHour, 3370, 9022, nullptr},
    {DOCPAPER_HOUR_SPIN, 1, kHour, UI_CT_SPIN, uiDlyDsp_TimeSpin, &SpinTbl_Common, UI_NONE, UI_NONE, nullptr},
    {DOCPAPER_MINUTE, 1, kMinute, UI_CT_EDIT, uiDlyDsp_TimeEditBox, &EditTblDlyMinute, 3373, 9023, nullptr},
    {DOCPAPER_MINUTE_SPIN, 1, kMinute, UI_CT_SPIN, uiDlyDsp_TimeSpin, &SpinTbl_Common, UI_NONE, UI_NONE, nullptr},
    DOC_NAME_RECORDS,
};
const UiIdTbl UiIdTblOstrel[] = {
    {DOCPAPER_BOXNUMBER, 1, kBox, UI_CT_EDIT, uiVestrafoldNumDsp_Proc, nullptr, 1551, 9070, nullptr},
    {DOCPAPER_BOXPASSWORD, 2, kBoxPassword, UI_CT_EDIT, uiVestrafoldPasswordDsp_Proc, nullptr, 1556, 9071, nullptr},
    DOC_NAME_RECORDS,
    {DOCPAPER_BOX_OK, 0, nullptr, UI_CT_BUTTON, uiVsfDsp_OKButton, &VsfButtonOK, UI_NONE, UI_NONE, &SubIdTbl_Admin},
};
#undef DOC_NAME_RECORDS

template <size_t N>
constexpr uiControlInfo Info(const UiIdTbl (&table)[N], DWORD help) {
  return uiControlInfo{table, static_cast<DWORD>(N), help, nullptr, nullptr, 0};
}
const uiControlInfo kSecurityInfo = Info(UiIdTblSecurity, 90080);
const uiControlInfo kSampleInfo = Info(UiIdTblSample, 90150);
const uiControlInfo kDelayInfo = Info(UiIdTblDelay, 90160);
const uiControlInfo kOstrelInfo = Info(UiIdTblOstrel, 90170);

}  // namespace

const uiWndInfo uiWndInfoSecurityPrint{DOCPAPER_DLG_SECURE, &kSecurityInfo, nullptr};
const uiWndInfo uiWndInfoSamplePrint{DOCPAPER_DLG_SAMPLE, &kSampleInfo, nullptr};
const uiWndInfo uiWndInfoDelayPrint{DOCPAPER_DLG_DELAY, &kDelayInfo, nullptr};
const uiWndInfo uiWndInfoOstrelPrint{DOCPAPER_DLG_MAILBOX, &kOstrelInfo, nullptr};

namespace {
// Sub-dialogs of the Paper tab that this library holds.
const uiWndInfo* const SubDlgPaper[] = {&uiWndInfoPosterBooklet, &uiWndInfoFullScale,     &uiWndInfoPrintPosition, &uiWndInfo_UserAdd,
                                        &uiWndInfo_UserEdit,     &uiWndInfoSecurityPrint, &uiWndInfoSamplePrint,
                                        &uiWndInfoOstrelPrint,   &uiWndInfoDelayPrint,    &uiWndInfo_UserDefineDocPrp,
                                        &uiWndInfoMargin};
const uiTabSheet uiTabSheetPaper{DOCPAPER_TMPL_PAPER, uiDlgPaper, DOCPAPER_DLG_PAPER, -3, 0, SubDlgPaper,
                                 static_cast<DWORD>(std::size(SubDlgPaper)), 0};

const DocPageTable kTables[] = {
    {DOCPAPER_DLG_PAPER, DOCPAPER_TMPL_PAPER, UiIdTblPaper, static_cast<int>(std::size(UiIdTblPaper))},
    {DOCPAPER_DLG_PAPER, DOCPAPER_TMPL_PAPER, UiIdTblPrintTypeBtn, DOCPAPER_PRINTTYPE_ROWS},
    {DOCPAPER_DLG_SECURE, DOCPAPER_TMPL_SECURE, UiIdTblSecurity, static_cast<int>(std::size(UiIdTblSecurity))},
    {DOCPAPER_DLG_SAMPLE, DOCPAPER_TMPL_SAMPLE, UiIdTblSample, static_cast<int>(std::size(UiIdTblSample))},
    {DOCPAPER_DLG_DELAY, DOCPAPER_TMPL_DELAY, UiIdTblDelay, static_cast<int>(std::size(UiIdTblDelay))},
    {DOCPAPER_DLG_MAILBOX, DOCPAPER_TMPL_MAILBOX, UiIdTblOstrel, static_cast<int>(std::size(UiIdTblOstrel))},
    {DOCPAPER_DLG_MARGIN, DOCPAPER_TMPL_MARGIN, UiIdTblMargin, DOCPAPER_MARGIN_RECORDS},
    {DOCPAPER_DLG_PRINTPOS, DOCPAPER_TMPL_PRINTPOS, UiIdTblPrintPosition, DOCPAPER_PRINTPOS_RECORDS},
    {DOCPAPER_DLG_FULLSCALE, DOCPAPER_TMPL_FULLSCALE, UiIdTblFullScale, DOCPAPER_FULLSCALE_RECORDS},
    {DOCPAPER_DLG_POSTER, DOCPAPER_TMPL_POSTER, UiIdTblPosterBookle, DOCPAPER_POSTER_RECORDS},
};
}  // namespace

const uiWndInfo uiWndInfoPaper{DOCPAPER_DLG_PAPER, &uiControlInfoPaper, &uiTabSheetPaper};

void docpaper_RegisterPages() { uiTabDef_SetPage(UiTabPage::Paper, &uiWndInfoPaper); }

const DocPageTable* docpaper_PageTables(int* count) {
  if (count != nullptr) *count = static_cast<int>(std::size(kTables));
  return kTables;
}

const UiIdTbl* uiPap_PrintTypeButtonRecord(DWORD printType) {
  return &UiIdTblPrintTypeBtn[printType < DOCPAPER_PRINTTYPE_ROWS ? printType : 0];
}
