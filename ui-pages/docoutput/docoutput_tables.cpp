// The constant tables of the Output tab and of its finishing dialogs.
#include <iterator>

#include "ui-framework/data/uitabdef.h"
#include "ui-framework/frame/uibitmap.h"
#include "ui-pages/devconfig/adc_display.h"

#include "ui-pages/docoutput/docoutput.h"
#include "ui-pages/docpaper/docpaper_margin.h"

namespace {

// Wraps one setting id in a one-element array, because a table row takes a pointer to ids plus a
// count. DSP(kSource, 0x0109) gives an array holding UI_DSP(0x0109), and its row then passes 1 and
// kSource.
#define DSP(name, id) constexpr DWORD name[] = {UI_DSP(id)}
DSP(kSource, 0x0109);
DSP(kManualFn, 0x9022);
DSP(kApsFn, 0x9023);
DSP(kCoverFn, 0x900A);
DSP(kOhpFn, 0x9012);
DSP(kBin, 0x01BC);
DSP(kOffset, 0x014B);
DSP(kCollate, 0x0012);
DSP(kCollateLine, 0x900E);
DSP(kStaple, 0x0140);
DSP(kPunch, 0x0155);
DSP(kHoles, 0x01BD);
DSP(kFold, 0x01C0);
DSP(kZFoldDir, 0x01C1);
DSP(kFoldDir, 0x01C2);
DSP(kMixFn, 0x9004);
DSP(kWebFn, 0x9021);
DSP(kBinHelp, 0x010A);
DSP(kOhpOn, 0x0521);
DSP(kOhpPaper, 0x01B9);
DSP(kOhpTray, 0x0185);
DSP(kPaperType, 0x0184);
DSP(kMixOn, 0x0157);
DSP(kPaper, 0x0008);
DSP(kOrient, 0x0007);
DSP(kMixPaper, 0x0147);
DSP(kMixOrient, 0x0148);
DSP(kRotation, 0x01B5);
DSP(kMixStapleSet, 0x0156);
DSP(kMixZFold, 0x0531);
DSP(kCoverType, 0x014C);
DSP(kCoverTray, 0x014D);
DSP(kFront, 0x0194);
DSP(kBack, 0x0195);
DSP(kInserts, 0x0196);
DSP(kFrontTray, 0x0197);
DSP(kBackTray, 0x0198);
DSP(kInsertTray, 0x0199);
DSP(k19A, 0x019A);
DSP(k19B, 0x019B);
DSP(k19C, 0x019C);
DSP(k19D, 0x019D);
DSP(k19E, 0x019E);
DSP(k1BF, 0x01BF);
DSP(k53C, 0x053C);
DSP(kApsType, 0x01C5);
DSP(kManualOrient, 0x01B6);
#undef DSP
// Two ids in one array: the folding dialog's direction rows pass this with a count of 2, so a
// single pair of radio buttons covers both settings.
constexpr DWORD kDirections[] = {UI_DSP(0x01C1), UI_DSP(0x01C2)};
// One edit control covers all of these ids, 0x072A to 0x073D without a gap, which makes 20.
constexpr DWORD kPositions[] = {UI_DSP(0x072A), UI_DSP(0x072B), UI_DSP(0x072C), UI_DSP(0x072D), UI_DSP(0x072E),
                                UI_DSP(0x072F), UI_DSP(0x0730), UI_DSP(0x0731), UI_DSP(0x0732), UI_DSP(0x0733),
                                UI_DSP(0x0734), UI_DSP(0x0735), UI_DSP(0x0736), UI_DSP(0x0737), UI_DSP(0x0738),
                                UI_DSP(0x0739), UI_DSP(0x073A), UI_DSP(0x073B), UI_DSP(0x073C), UI_DSP(0x073D)};
// The insert-position rows pass DOCOUTPUT_POSITIONS as their count, not the array's size. Without
// this check, a larger constant would let a reader of the row run past the array, and a smaller
// one would drop the last ids.
static_assert(std::size(kPositions) == DOCOUTPUT_POSITIONS);

constexpr UiLbCbTable LbCbNormal{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
// Differs from LbCbNormal only in the icon flag. The flag in the fourth field and the callback in
// the last go together: the UI_LB_ITEMICON tables below name a function that picks the icon, while
// this one has none.
constexpr UiLbCbTable LbCbNormalBitmap{1, 0, 0, UI_LB_CONSTICON, nullptr, nullptr, nullptr, nullptr};
constexpr UiLbCbTable Lbcb_Staple{1, 0, 0, UI_LB_ITEMICON, nullptr, nullptr, nullptr, ItemIcon_SelectIconResID_Staple};
constexpr UiLbCbTable Lbcb_Punch{1, 0, 0, UI_LB_ITEMICON, nullptr, nullptr, nullptr, ItemIcon_SelectIconResID_Punch};
// Used by the tab's own folding list only. The folding dialog shows the same setting, 0x01C0, with
// LbCbNormal and so without item icons.
constexpr UiLbCbTable Lbcb_FoldPaper{1, 0, 0, UI_LB_ITEMICON, nullptr, nullptr, nullptr,
                                     ItemIcon_SelectIconResID_FoldPaper};
// The order here (1763, 1764, 1769) is not the order of the rows in UiIdTblOutput (1763, 1769,
// 1764), so neither should be derived from the other.
constexpr INT kHoleIds[] = {1763, 1764, 1769};
// The count is written by hand, so it has to change together with the id array. Each radio button
// of a group has its own row, and all rows of the group point to this one table and to the same
// setting id.
constexpr UiRadioTable RadioTblPunchHolesNum{3, kHoleIds};
constexpr INT kZFoldIds[] = {1765, 1766};
constexpr UiRadioTable RadioTblDirectionOfZ_Folding{2, kZFoldIds};
constexpr INT kFoldIds[] = {1767, 1768};
constexpr UiRadioTable RadioTblDirectionOfFolding{2, kFoldIds};
// The same setting as the tab's hole buttons, 0x01BD, but with the control ids of the mixed-size
// staple dialog. The ids are not in numeric order.
constexpr INT kMixHoleIds[] = {1780, 1782, 1781};
constexpr UiRadioTable kMixHoles{3, kMixHoleIds};
constexpr INT kFprIds[] = {1773, 1774};
constexpr UiRadioTable RadioTblFprDirection{2, kFprIds};
// For static texts tied to no setting: each row using it has a count of 0 and brings its own
// handler. kItemName below is the opposite case, with a setting id and no handler.
constexpr UiStaticTextTable kStateOnly{3, 0};
constexpr UiStaticTextTable kItemName{1, 0};
constexpr UiStaticTextTable kText1813{2, 1813};
constexpr UiHelpTextTable kHelpOwn{UI_NONE};
constexpr UiUrlParam kModelUrl{UI_NONE};
// The one button here that opens a URL instead of a dialog; the kind in the first field decides
// what type the parameter pointer must have.
constexpr UiButtonTable uiEWSBtn{UI_BTN_URL, &kModelUrl, {0, 0}};
constexpr UiIconTable kIcon{1, 0, 0};
// The insert positions' edit: the procedure reads and writes the list itself.
constexpr EditInfo EditInfoInsertPosition{UI_ED_TEXT, 0, DOCOUTPUT_POSITION_CHARS, nullptr, nullptr, 0, nullptr};
constexpr UiEditTable kInsertEdit{&EditInfoInsertPosition};

// Defines everything one dialog button needs: a dialog procedure, a dialog list closed by a zero
// entry, the button parameter and the button table that a control row points to. A Win32 dialog
// procedure has no argument for a dialog number, so each number gets its own uiDlgProc
// instantiation. The title is the same id that the opening button's row carries.
#define OPEN(name, tmpl, proc, no, title)                                                    \
  INT_PTR proc(HWND d, UINT m, WPARAM w, LPARAM l) { return uiDlgProc<no, UI_WND_CHILDDLG>(d, m, w, l); } \
  const Dialog name##Dlg[] = {{tmpl, proc, no, UI_NONE, title}, {0, nullptr, 0, 0, 0}};    \
  const UiButtonDialogParam name##Param{name##Dlg, 0, title, 0};                            \
  const UiButtonTable name{UI_BTN_DIALOG, &name##Param, {0, 0}}

// Expands to uiDlgManualTray, ButtonPprManualTrayDlg, ButtonPprManualTrayParam and
// ButtonPprManualTray; the DOCOUTPUT_MANUAL_BTN row of the tab refers to the last, and its id
// 0x9022 is also the title.
OPEN(ButtonPprManualTray, DOCOUTPUT_TMPL_MANUAL, uiDlgManualTray, DOCOUTPUT_DLG_MANUAL, 0x9022);
OPEN(ButtonPprPreferenceOfPaperType, DOCOUTPUT_TMPL_APSTYPE, uiDlgPaperTypeForAPS, DOCOUTPUT_DLG_APSTYPE, 0x9023);
OPEN(ButtonPprOhpSheet, DOCOUTPUT_TMPL_OHP, uiDlgOhpSheet, DOCOUTPUT_DLG_OHP, 0x9012);
OPEN(ButtonPprMixStaple, DOCOUTPUT_TMPL_MIXSTAPLE, uiDlgMixStaple, DOCOUTPUT_DLG_MIXSTAPLE, 0x9004);
// This and the next two dialogs share the title 0x900A because they are alternatives behind one
// button; UiIdTblCoverSheetBtn holds the choice.
OPEN(ButtonPprCoverSheet, DOCOUTPUT_TMPL_COVER, uiDlgCoverSheet, DOCOUTPUT_DLG_COVER, 0x900A);
OPEN(ButtonPprCoverInsert, DOCOUTPUT_TMPL_COVERINSERT, uiDlgCoverInsert, DOCOUTPUT_DLG_COVERINSERT, 0x900A);
OPEN(ButtonPprCoverInsertDFinisher, DOCOUTPUT_TMPL_COVERINSERT_D, uiDlgCoverInsertDFinisher,
     DOCOUTPUT_DLG_COVERINSERT_D, 0x900A);
// No Output-tab row opens the folding dialog yet; its button table waits for that row.
INT_PTR uiDlgFoldPaper(HWND d, UINT m, WPARAM w, LPARAM l) {
  return uiDlgProc<DOCOUTPUT_DLG_FOLD, UI_WND_CHILDDLG>(d, m, w, l);
}
// Written out by hand because OPEN would also define the button table inside this unnamed
// namespace, whereas ButtonFoldPaper is defined outside it at the end. The zero entry closes the
// list, as in OPEN.
const Dialog ButtonFoldPaperDlg[] = {{DOCOUTPUT_TMPL_FOLD, uiDlgFoldPaper, DOCOUTPUT_DLG_FOLD, UI_NONE, 0x01C0},
                                     {0, nullptr, 0, 0, 0}};
const UiButtonDialogParam ButtonFoldPaperParam{ButtonFoldPaperDlg, 0, 0x01C0, 0};
#undef OPEN

// Three versions of the same button row that differ only in the dialog they open. The position is
// the kind passed to docoutput_CoverButtonRecord: 0 is the plain cover sheet, 1 the cover insert,
// 2 the D-finisher insert. Reordering the rows would open the wrong dialog.
const UiIdTbl UiIdTblCoverSheetBtn[3] = {
    {DOCOUTPUT_COVER_BTN, 1, kCoverFn, UI_CT_BUTTON, nullptr, &ButtonPprCoverSheet, 1004, 9099, &SubIdTbl_Admin},
    {DOCOUTPUT_COVER_BTN, 1, kCoverFn, UI_CT_BUTTON, nullptr, &ButtonPprCoverInsert, 1004, 9099, &SubIdTbl_Admin},
    {DOCOUTPUT_COVER_BTN, 1, kCoverFn, UI_CT_BUTTON, nullptr, &ButtonPprCoverInsertDFinisher, 1004, 9099,
     &SubIdTbl_Admin},
};

}  // namespace

namespace {
// The paper source's list: each tray with the paper it holds (the device configuration's drawing).
const UiLbCbTable LbCbPprSource{1, 0, 0, UI_LB_OWNDRAW, nullptr, nullptr, uiAdcDsp_PaperTrayLcbxCustomDisp, nullptr};

// The rows of the tab itself. A row without a setting has a count of 0 and a null id pointer, and
// relies on its handler. The sixth field points to a different table type for each control type,
// so the two must be changed together: a combo box takes a UiLbCbTable, a radio button a
// UiRadioTable.
const UiIdTbl UiIdTblOutput[] = {
    {DOCOUTPUT_SOURCE, 1, kSource, UI_CT_COMBOBOX, uiOutPprSource, &LbCbPprSource, 1182, 9096, nullptr},
    {DOCOUTPUT_MANUAL_BTN, 1, kManualFn, UI_CT_BUTTON, uiOutManualTray, &ButtonPprManualTray, 2832, 9097,
     &SubIdTbl_AdminDspByControl},
    {1008, 1, kApsFn, UI_CT_BUTTON, nullptr, &ButtonPprPreferenceOfPaperType, 1008, 9098, &SubIdTbl_Admin},
    {DOCOUTPUT_COVER_BTN, 1, kCoverFn, UI_CT_BUTTON, uiOutCoverSheet, &ButtonPprCoverSheet, 1004, 9099,
     &SubIdTbl_Admin},
    {1001, 1, kOhpFn, UI_CT_BUTTON, nullptr, &ButtonPprOhpSheet, 1001, 9100, &SubIdTbl_Admin},
    {1214, 1, kBin, UI_CT_COMBOBOX, nullptr, &LbCbNormalBitmap, 1191, 9101, nullptr},
    {1015, 1, kOffset, UI_CT_COMBOBOX, nullptr, &LbCbNormalBitmap, 1181, 9102, nullptr},
    {1031, 1, kCollate, UI_CT_CHECKBOX, nullptr, nullptr, 1031, 9103, nullptr},
    {1190, 1, kCollateLine, UI_CT_DUMMY, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {DOCOUTPUT_STAPLE, 1, kStaple, UI_CT_COMBOBOX, nullptr, &Lbcb_Staple, 2830, 9104, nullptr},
    {DOCOUTPUT_PUNCH, 1, kPunch, UI_CT_COMBOBOX, nullptr, &Lbcb_Punch, 2831, 9105, nullptr},
    {1763, 1, kHoles, UI_CT_RADIO, nullptr, &RadioTblPunchHolesNum, UI_NONE, UI_NONE, nullptr},
    {1769, 1, kHoles, UI_CT_RADIO, nullptr, &RadioTblPunchHolesNum, UI_NONE, UI_NONE, nullptr},
    {1764, 1, kHoles, UI_CT_RADIO, nullptr, &RadioTblPunchHolesNum, UI_NONE, UI_NONE, nullptr},
    {1020, 1, kFold, UI_CT_COMBOBOX, nullptr, &Lbcb_FoldPaper, 1189, 9045, nullptr},
    {1765, 1, kZFoldDir, UI_CT_RADIO, nullptr, &RadioTblDirectionOfZ_Folding, UI_NONE, UI_NONE, nullptr},
    {1766, 1, kZFoldDir, UI_CT_RADIO, nullptr, &RadioTblDirectionOfZ_Folding, UI_NONE, UI_NONE, nullptr},
    {1767, 1, kFoldDir, UI_CT_RADIO, nullptr, &RadioTblDirectionOfFolding, UI_NONE, UI_NONE, nullptr},
    {1768, 1, kFoldDir, UI_CT_RADIO, nullptr, &RadioTblDirectionOfFolding, UI_NONE, UI_NONE, nullptr},
    {DOCOUTPUT_MIXSTAPLE_BTN, 1, kMixFn, UI_CT_BUTTON, uiOutMixStaple, &ButtonPprMixStaple, 1003, 9106,
     &SubIdTbl_AdminDspByControl},
    {1187, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1186, 0, nullptr, UI_CT_BITMAPCTL, uiBitmapLayout, &BitmapLayoutImageOut, UI_NONE, UI_NONE, nullptr},
    {3831, 1, kWebFn, UI_CT_BUTTON, nullptr, &uiEWSBtn, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {3801, 1, kBinHelp, UI_CT_HELPTEXT, nullptr, &kHelpOwn, UI_NONE, UI_NONE, nullptr},
    {3838, 0, nullptr, UI_CT_STATICTEXT, uiZoomCondition, &kStateOnly, UI_NONE, UI_NONE, nullptr},
};

// The checkbox 1211 and the help text 1619 share the id 0x0521. The paper type, 0x0184, also has a
// row in the cover sheet and manual tray dialogs, so all three refer to one setting.
const UiIdTbl UiIdTblOhpSheet[] = {
    {1211, 1, kOhpOn, UI_CT_CHECKBOX, nullptr, nullptr, 1211, 9084, nullptr},
    {1213, 1, kOhpPaper, UI_CT_COMBOBOX, nullptr, &LbCbNormal, 1214, 9085, nullptr},
    {1210, 1, kOhpTray, UI_CT_COMBOBOX, nullptr, &LbCbNormal, 1209, 9086, nullptr},
    {1212, 0, nullptr, UI_CT_BITMAPCTL, uiBitmapLayout, &BitmapLayoutImageOhp, UI_NONE, UI_NONE, nullptr},
    {2711, 1, kPaperType, UI_CT_COMBOBOX, nullptr, &LbCbNormal, 2710, 9087, nullptr},
    {1619, 1, kOhpOn, UI_CT_HELPTEXT, nullptr, &kHelpOwn, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {3838, 0, nullptr, UI_CT_STATICTEXT, uiZoomCondition, &kStateOnly, UI_NONE, UI_NONE, &SubIdTbl_AdminDspByControl},
};
// Paper size, orientation and punch holes are not private to this dialog: it uses the general ids
// 0x0008 and 0x0007 and the tab's 0x01BD. The picture, 1527, has no id of its own and gets its
// content through uiMixLayoutImage.
const UiIdTbl UiIdTblMixStaple[] = {
    {1531, 1, kMixOn, UI_CT_CHECKBOX, nullptr, nullptr, 1531, 9075, nullptr},
    {1529, 1, kPaper, UI_CT_COMBOBOX, uiMixPaperSize, &LbCbNormal, 1528, 9076, nullptr},
    {1007, 1, kOrient, UI_CT_COMBOBOX, nullptr, &LbCbNormal, 1175, 9077, nullptr},
    {1530, 1, kMixPaper, UI_CT_STATICTEXT, nullptr, &kItemName, 1176, UI_NONE, nullptr},
    {1009, 1, kMixOrient, UI_CT_COMBOBOX, nullptr, &LbCbNormal, 1177, 9078, nullptr},
    {1524, 0, nullptr, UI_CT_STATICTEXT, uiMixStapleHelp, &kStateOnly, UI_NONE, UI_NONE, nullptr},
    {1527, 0, nullptr, UI_CT_BITMAPCTL, uiMixLayoutImage, &BitmapMixsizeLayoutImage, UI_NONE, UI_NONE, nullptr},
    {1779, 1, kRotation, UI_CT_COMBOBOX, nullptr, &LbCbNormal, 1778, 9079, nullptr},
    {1532, 1, kMixStapleSet, UI_CT_COMBOBOX, nullptr, &LbCbNormal, 1178, 9080, nullptr},
    {1780, 1, kHoles, UI_CT_RADIO, nullptr, &kMixHoles, UI_NONE, UI_NONE, nullptr},
    {1782, 1, kHoles, UI_CT_RADIO, nullptr, &kMixHoles, UI_NONE, UI_NONE, nullptr},
    {1781, 1, kHoles, UI_CT_RADIO, nullptr, &kMixHoles, UI_NONE, UI_NONE, nullptr},
    {1533, 1, kMixZFold, UI_CT_CHECKBOX, nullptr, nullptr, 1533, 9081, nullptr},
};
// The cover type id appears twice, once for the list that chooses it and once for the help text,
// whose handler is uiDspCovHelp.
const UiIdTbl UiIdTblCoverSheet[] = {
    {1558, 1, kCoverType, UI_CT_COMBOBOX, nullptr, &LbCbNormal, 1557, 9006, nullptr},
    {1560, 1, kCoverTray, UI_CT_COMBOBOX, nullptr, &LbCbNormal, 1559, 9007, nullptr},
    {1562, 1, kPaperType, UI_CT_COMBOBOX, nullptr, &LbCbNormal, 1561, 9082, nullptr},
    {1556, 0, nullptr, UI_CT_BITMAPCTL, uiBitmapLayout, &BitmapLayoutImageCov, UI_NONE, UI_NONE, nullptr},
    {DOCOUTPUT_COVER_HELP, 1, kCoverType, UI_CT_HELPTEXT, uiDspCovHelp, &kHelpOwn, UI_NONE, UI_NONE, nullptr},
    {3838, 0, nullptr, UI_CT_STATICTEXT, uiZoomCondition, &kStateOnly, UI_NONE, UI_NONE, &SubIdTbl_AdminDspByControl},
};
// A plain list row with no handler and no sub-id table. A list that needs either one has to be
// written out in full, as 1529 with its uiMixPaperSize is.
#define COMBO(id, dsp, label, key) {id, 1, dsp, UI_CT_COMBOBOX, nullptr, &LbCbNormal, label, key, nullptr}
// Passes the control's own id in the label position, since a checkbox carries its own caption.
#define CHECK(id, dsp, key) {id, 1, dsp, UI_CT_CHECKBOX, nullptr, nullptr, id, key, nullptr}
// The insert positions are the one row here with many ids: a single edit stands for all of
// kPositions, and its handler converts between text and list. The icon rows 1569 and 1570 repeat
// the ids of lists 1638 and 1642, so each pair depends on one setting.
const UiIdTbl UiIdTblCoverInsert[] = {
    CHECK(1620, kFront, 9009),
    COMBO(1628, kFrontTray, 1625, 9010),
    CHECK(1621, kBack, 9011),
    COMBO(1629, kBackTray, 1626, 9012),
    CHECK(1622, kInserts, 9013),
    COMBO(1630, kInsertTray, 1627, 9014),
    {DOCOUTPUT_INSERT_POSITIONS, DOCOUTPUT_POSITIONS, kPositions, UI_CT_EDIT, uiDspCvi_InsertPositionEdit, &kInsertEdit,
     1631, 9015, nullptr},
    {1623, 0, nullptr, UI_CT_DUMMY, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    COMBO(1634, k19A, 1633, 9016),
    COMBO(1636, k19E, 1635, 9017),
    COMBO(1638, k19C, 1637, 9018),
    {1624, 0, nullptr, UI_CT_DUMMY, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    COMBO(1640, k19B, 1639, 9019),
    COMBO(1646, k1BF, 1645, 9020),
    COMBO(1642, k19D, 1641, 9021),
    {1569, 1, k19C, UI_CT_NONE, nullptr, &kIcon, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1570, 1, k19D, UI_CT_NONE, nullptr, &kIcon, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1643, 0, nullptr, UI_CT_STATICTEXT, nullptr, &kText1813, UI_NONE, UI_NONE, nullptr},
};
// The variant for kind 2. It adds checkbox 3671 and leaves out the lists for 0x019A to 0x019E with
// their two icons; the rows it keeps have the same control ids as in UiIdTblCoverInsert. A change
// to a shared row usually belongs in both tables.
const UiIdTbl UiIdTblCoverInsertDFinisher[] = {
    CHECK(1620, kFront, 9009),
    CHECK(3671, k53C, 9259),
    COMBO(1628, kFrontTray, 1625, 9010),
    COMBO(1629, kBackTray, 1626, 9012),
    COMBO(1630, kInsertTray, 1627, 9014),
    CHECK(1621, kBack, 9011),
    CHECK(1622, kInserts, 9013),
    {DOCOUTPUT_INSERT_POSITIONS, DOCOUTPUT_POSITIONS, kPositions, UI_CT_EDIT, uiDspCvi_InsertPositionEdit, &kInsertEdit,
     1631, 9015, nullptr},
    {1624, 0, nullptr, UI_CT_DUMMY, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    COMBO(1646, k1BF, 1645, 9020),
    {1643, 0, nullptr, UI_CT_STATICTEXT, nullptr, &kText1813, UI_NONE, UI_NONE, nullptr},
};
// Control ids are only meaningful within one dialog: 1766 to 1768 are radio buttons on the tab,
// but here 1768 is the fold list, 1767 its label and 1766 a bitmap. The two radio rows carry both
// direction ids and leave it to uiFprDirection to handle them, where the tab has a separate pair
// for each.
const UiIdTbl UiIdTblFoldPaper[] = {
    COMBO(1768, kFold, 1767, 9045),
    {1772, 2, kDirections, UI_CT_DUMMY, uiFprDirectionFrame, nullptr, UI_NONE, UI_NONE, nullptr},
    {1773, 2, kDirections, UI_CT_RADIO, uiFprDirection, &RadioTblFprDirection, UI_NONE, UI_NONE, nullptr},
    {1774, 2, kDirections, UI_CT_RADIO, uiFprDirection, &RadioTblFprDirection, UI_NONE, UI_NONE, nullptr},
    {1771, 1, kFold, UI_CT_HELPTEXT, nullptr, &kHelpOwn, UI_NONE, UI_NONE, nullptr},
    {1770, 1, kZFoldDir, UI_CT_DUMMY, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {1766, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
};
const UiIdTbl UiIdTblPaperTypeForAPS[] = {COMBO(3492, kApsType, 3491, 9141)};
// The list 3462 and the picture 3465 share one id, so the picture follows the orientation chosen
// in the list.
const UiIdTbl UiIdTblManualTray[] = {
    COMBO(3464, kPaperType, 3463, 9008),
    COMBO(3462, kManualOrient, 3461, 9083),
    {3465, 1, kManualOrient, UI_CT_BITMAPCTL, nullptr, &BitmapManualOrientationMnl, UI_NONE, UI_NONE, nullptr},
};
#undef COMBO
#undef CHECK

// Takes the table as an array reference so that the row count is deduced and cannot drift:
// UiIdTblManualTray gives 3. A plain pointer would not compile.
template <size_t N>
constexpr uiControlInfo Info(const UiIdTbl (&table)[N], DWORD help, const INT* dimOut = nullptr) {
  return uiControlInfo{table, static_cast<DWORD>(N), help, nullptr, dimOut, 0};
}
// The pointer goes to Info without a length, so UI_NONE has to stay last to mark the end.
constexpr INT kMixDimOut[] = {1522, 1523, UI_NONE};
const uiControlInfo uiControlInfoOutput = Info(UiIdTblOutput, 9999);
const uiControlInfo kOhpInfo = Info(UiIdTblOhpSheet, 1550);
const uiControlInfo kMixInfo = Info(UiIdTblMixStaple, 1990, kMixDimOut);
const uiControlInfo kCoverInfo = Info(UiIdTblCoverSheet, 91030);
const uiControlInfo kCoverInsertInfo = Info(UiIdTblCoverInsert, 1295);
const uiControlInfo kCoverInsertDInfo = Info(UiIdTblCoverInsertDFinisher, 12100);
const uiControlInfo kFoldInfo = Info(UiIdTblFoldPaper, 94070);
const uiControlInfo kApsInfo = Info(UiIdTblPaperTypeForAPS, 97030);
const uiControlInfo kManualInfo = Info(UiIdTblManualTray, 96050);

// Ties a dialog number to its control table. The last field is null for child dialogs; only the
// tab's own record, uiWndInfoOutput, has a tab sheet there.
const uiWndInfo kOhpWnd{DOCOUTPUT_DLG_OHP, &kOhpInfo, nullptr};
const uiWndInfo kMixWnd{DOCOUTPUT_DLG_MIXSTAPLE, &kMixInfo, nullptr};
const uiWndInfo kCoverWnd{DOCOUTPUT_DLG_COVER, &kCoverInfo, nullptr};
const uiWndInfo kCoverInsertWnd{DOCOUTPUT_DLG_COVERINSERT, &kCoverInsertInfo, nullptr};
const uiWndInfo kApsWnd{DOCOUTPUT_DLG_APSTYPE, &kApsInfo, nullptr};
const uiWndInfo kManualWnd{DOCOUTPUT_DLG_MANUAL, &kManualInfo, nullptr};
const uiWndInfo kCoverInsertDWnd{DOCOUTPUT_DLG_COVERINSERT_D, &kCoverInsertDInfo, nullptr};
// The child dialogs belonging to the tab, including all three cover variants, since the button can
// lead to any of them. Some records are defined later or elsewhere; only their addresses are
// stored, so the order of initialisation does not matter.
const uiWndInfo* const SubDlgOut[] = {&kOhpWnd,         &kMixWnd,   &kCoverWnd,          &kCoverInsertWnd,
                                      &uiWndInfoFoldPaper,        &uiWndInfoMargin, &uiWndInfoPrintPosition,
                                      &uiWndInfoFullScale, &kApsWnd, &kManualWnd,       &kCoverInsertDWnd};
const uiTabSheet uiTabSheetOutput{DOCOUTPUT_TMPL_OUTPUT, uiDlgOutput, DOCOUTPUT_DLG_OUTPUT, UI_NONE, 0, SubDlgOut,
                                  static_cast<DWORD>(std::size(SubDlgOut)), 0};

#define ROW(no, tmpl, table) {no, tmpl, table, static_cast<int>(std::size(table))}
// The tab's number appears twice, first with its normal rows and then with the three cover button
// variants, which belong to no uiControlInfo. Code that searches by dialog number must not stop at
// the first match.
const DocPageTable kTables[] = {
    ROW(DOCOUTPUT_DLG_OUTPUT, DOCOUTPUT_TMPL_OUTPUT, UiIdTblOutput),
    ROW(DOCOUTPUT_DLG_OUTPUT, DOCOUTPUT_TMPL_OUTPUT, UiIdTblCoverSheetBtn),
    ROW(DOCOUTPUT_DLG_OHP, DOCOUTPUT_TMPL_OHP, UiIdTblOhpSheet),
    ROW(DOCOUTPUT_DLG_MIXSTAPLE, DOCOUTPUT_TMPL_MIXSTAPLE, UiIdTblMixStaple),
    ROW(DOCOUTPUT_DLG_COVER, DOCOUTPUT_TMPL_COVER, UiIdTblCoverSheet),
    ROW(DOCOUTPUT_DLG_COVERINSERT, DOCOUTPUT_TMPL_COVERINSERT, UiIdTblCoverInsert),
    ROW(DOCOUTPUT_DLG_COVERINSERT_D, DOCOUTPUT_TMPL_COVERINSERT_D, UiIdTblCoverInsertDFinisher),
    ROW(DOCOUTPUT_DLG_FOLD, DOCOUTPUT_TMPL_FOLD, UiIdTblFoldPaper),
    ROW(DOCOUTPUT_DLG_APSTYPE, DOCOUTPUT_TMPL_APSTYPE, UiIdTblPaperTypeForAPS),
    ROW(DOCOUTPUT_DLG_MANUAL, DOCOUTPUT_TMPL_MANUAL, UiIdTblManualTray),
};
#undef ROW
}  // namespace

// Defined outside the unnamed namespace, unlike the tables it points to. Those have static
// storage, so the pointers stay valid for the whole run.
const uiWndInfo uiWndInfoOutput{DOCOUTPUT_DLG_OUTPUT, &uiControlInfoOutput, &uiTabSheetOutput};
const uiWndInfo uiWndInfoFoldPaper{DOCOUTPUT_DLG_FOLD, &kFoldInfo, nullptr};
const UiButtonTable ButtonFoldPaper{UI_BTN_DIALOG, &ButtonFoldPaperParam, {0, 0}};

// Hands over the address of a static record, so no ownership passes.
void docoutput_RegisterPages() { uiTabDef_SetPage(UiTabPage::Output, &uiWndInfoOutput); }

const DocPageTable* docoutput_PageTables(int* count) {
  // The count is optional, but the array has no closing entry, so a caller passing null cannot
  // tell where it ends. The result points to static data and must not be freed.
  if (count != nullptr) *count = static_cast<int>(std::size(kTables));
  return kTables;
}

// Kinds above 2 fall back to the plain cover sheet: 2 gives the D-finisher row, 3 gives row 0.
// WORD is unsigned, so no lower check is needed, and the result is never null.
const UiIdTbl* docoutput_CoverButtonRecord(WORD kind) { return &UiIdTblCoverSheetBtn[kind <= 2 ? kind : 0]; }
