// The document sheet's Paper tab: its control tables, the page's own display
// procedures (zoom and copies edits, paper combo boxes, the favourites combo
// box with its add and edit buttons, the print-type button with its
// empty-field check), and the print-type dialogs it opens.
#pragma once

#include "ui-framework/frame/uiframe.h"
#include "ui-pages/favorites/favorite_dialogs.h"

// A dialog's table as the tests and tools walk them.
struct DocPageTable {
  int dlgNo;
  UINT templateId;
  const UiIdTbl* table;
  int count;
};

inline constexpr int DOCPAPER_DLG_PAPER = 1;
inline constexpr UINT DOCPAPER_TMPL_PAPER = 520;

extern const uiWndInfo uiWndInfoPaper;
// Registers the Paper tab in the plug-in's tab list (its Paper slot).
void docpaper_RegisterPages();
// Every dialog table of this area (Paper tab, print-type dialogs, margin pages).
const DocPageTable* docpaper_PageTables(int* count);

// Controls of the Paper tab the procedures name.
inline constexpr int DOCPAPER_ZOOM_CHECK = 1184;
inline constexpr int DOCPAPER_ZOOM_EDIT = 1010;
inline constexpr int DOCPAPER_COPIES = 1011;
inline constexpr int DOCPAPER_PAPER = 1006;
inline constexpr int DOCPAPER_OUTPAPER = 1008;
inline constexpr int DOCPAPER_USERSIZE_BTN = 1816;
inline constexpr int DOCPAPER_FAVORITES = 1013;
inline constexpr int DOCPAPER_FAV_ADD = 1355;
inline constexpr int DOCPAPER_FAV_EDIT = 1356;
inline constexpr int DOCPAPER_PRINTTYPE = 1699;
inline constexpr int DOCPAPER_PRINTTYPE_BTN = 3833;
inline constexpr int DOCPAPER_MARGIN_BTN = 1354;
inline constexpr int DOCPAPER_DEFAULTALL = 1091;

// ---- dialog procedures ---------------------------------------------------------

INT_PTR uiDlgPaper(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Slot handlers the Output tab shares.
LRESULT uiPapInitDialog(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);
LRESULT uiOutSetActive(HWND, UINT, WPARAM, LPARAM, int, UiMsgContext*);

// ---- display procedures --------------------------------------------------------

LRESULT uiPap_FreeToolInfo(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiEditZoom(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The zoom edit's value at activation and display updates: 100 when the zoom
// was just switched on, the fit scale of the paper on the output paper while
// it is off (constraint action 0 or 14). FALSE when it cannot be set.
BOOL uiEditZoomSetScale(MsgInfo* info, UINT message, const UiIdTbl* record);
LRESULT uiDspEditCopies(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiPaperOutput(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The zoom condition line (3838) of the Paper and Output tabs and their
// layout dialogs: the paper, " on " and the output paper when it is another,
// then the scale when one page goes on a sheet (else "no zoom"); hidden in
// the second tab design.
LRESULT uiZoomCondition(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
std::u16string docpaper_ZoomConditionText(MsgInfo* info);
LRESULT uiPap_NupOrient(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiPap_DefaultAll(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiPapUserSelComb(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiPapUadButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiPapUedButton(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiPrintTypeBtn(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);

// The text limit of the copies edit: the decimal digits of the maximum (at least 1).
int docpaper_DigitsOf(LONG maximum);

// ---- print type ----------------------------------------------------------------

inline constexpr WORD DOCPAPER_PRINTTYPE_ID = 0x014E;
inline constexpr int DOCPAPER_PRINTTYPE_ROWS = 5;
// The button record of a print type: the row of the value, and row 0 (no
// dialog) for a value without a row (5, fax sending, among them).
const UiIdTbl* uiPap_PrintTypeButtonRecord(DWORD printType);
// With capability bit 46 sets the sheet's skip-empty-check flag (1); 1 without it too.
BOOL uiPap_PrintTypeNullCheckSkip(UiData* uiData);
// The empty-field check of the current print type: 1 when it showed a message.
int local_IsDispWarningByJobTypeSetting(MsgInfo* info);

// ---- favourites ----------------------------------------------------------------

// The all-constraints check after a favourite is applied: the check's text
// format, the name of a favourite, and the messages for a user's favourite
// (save the solved settings?) and for one of the device description's.
inline constexpr int DOCPAPER_ALLCONST_STRING = 711;
inline constexpr UINT DOCPAPER_STR_FAVOURITE = 4714;
inline constexpr UINT DOCPAPER_MSG_FAV_SAVE = 4718;
inline constexpr UINT DOCPAPER_MSG_FAV_CONFLICT = 4719;

// Header and footer settings kept from the current settings when a
// favourite is applied while they are locked (ended by 0).
extern const WORD hfDdmId[];
// Settings every applied favourite takes from the current settings: the
// device name, the marking-tool flag, and the document's own non-devmode
// file name and its flag (so documents never share one file).
extern const WORD docpaper_KeptOnApply[];

// The header-lock question of the Detail tab (1 locked on, 0 not, -1 cannot
// tell); a hook may answer instead (tests), null restores the Detail tab's.
using DocPaperHeaderLockFn = int (*)(MsgInfo* info);
void docpaper_SetHeaderLockQuery(DocPaperHeaderLockFn fn);
int docpaper_HeaderLocked(MsgInfo* info);

// The favourite's devmode made ready to replace the current one: the kept
// settings (and with the header locked the header settings) copied from the
// current devmode. *changed is set when a header setting had to be kept.
// 1, or 0 when a setting cannot be read or written (loaded unchanged then
// is not to be applied).
BOOL docpaper_PrepareFavorite(const BYTE* current, const BYTE* printerData, BYTE* loaded, BOOL headerLocked,
                              BOOL* changed);
// The item number of a favourite name in the device description's favourites
// list (items 1 ..; item 0 never matches). 1 when found, else 0 (*number 0).
BOOL uiPap_GetCurrentUserDDDSelNo(Finfo* finfo, LPCWSTR name, WORD* number);
// Applies favourite `position` of the work area to the page (the combo box's
// CBN_SELENDOK). 1 applied, 0 refused (nothing changed).
int local_uiPapUserSelComSelChange(MsgInfo* info, const UiIdTbl* record, int position);
