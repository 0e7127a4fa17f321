// The margin sheet of the Paper tab's margin button: binding margin (14),
// print position (29) and full-scale printing (28), the last editing the
// current user's paper margins per paper size.
#pragma once

#include "ui-pages/docpaper/docpaper.h"

inline constexpr int DOCPAPER_DLG_MARGIN = 14;
inline constexpr int DOCPAPER_DLG_PRINTPOS = 29;
inline constexpr int DOCPAPER_DLG_FULLSCALE = 28;
inline constexpr UINT DOCPAPER_TMPL_MARGIN = 2590;
inline constexpr UINT DOCPAPER_TMPL_PRINTPOS = 2770;
inline constexpr UINT DOCPAPER_TMPL_FULLSCALE = 2440;
inline constexpr int DOCPAPER_MARGIN_RECORDS = 15;
inline constexpr int DOCPAPER_PRINTPOS_RECORDS = 18;
inline constexpr int DOCPAPER_FULLSCALE_RECORDS = 22;

extern const UiIdTbl UiIdTblMargin[DOCPAPER_MARGIN_RECORDS];
extern const UiIdTbl UiIdTblPrintPosition[DOCPAPER_PRINTPOS_RECORDS];
extern const UiIdTbl UiIdTblFullScale[DOCPAPER_FULLSCALE_RECORDS];
extern const uiWndInfo uiWndInfoMargin;
extern const uiWndInfo uiWndInfoPrintPosition;
extern const uiWndInfo uiWndInfoFullScale;
// The margin button: a sheet of the three pages.
extern const UiButtonTable ButtonPprMarginPap;

// Controls of the full-scale page.
inline constexpr int DOCPAPER_FLL_USE = 1658;
inline constexpr int DOCPAPER_FLL_PAPERS = 1361;
inline constexpr int DOCPAPER_FLL_LEFT = 1666;
inline constexpr int DOCPAPER_FLL_RIGHT = 1681;
inline constexpr int DOCPAPER_FLL_TOP = 1676;
inline constexpr int DOCPAPER_FLL_BOTTOM = 1686;
inline constexpr int DOCPAPER_FLL_DEFAULT = 1090;
inline constexpr UINT DOCPAPER_MSG_MARGIN_AREA = 727;
inline constexpr UINT DOCPAPER_MSG_MARGIN_RANGE = 700;

INT_PTR uiDlgMargin(HWND, UINT, WPARAM, LPARAM);
INT_PTR uiDlgPrintPosition(HWND, UINT, WPARAM, LPARAM);
INT_PTR uiDlgFullScalePrinting(HWND, UINT, WPARAM, LPARAM);

LRESULT uiMgnLandIcon(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiPrintPositionShowChange(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiImageableAreaInfo(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiFll_PaperList(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiPaperMarginUnitRadio(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiFll_MarginEdit(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiFll_MarginSpin(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiFll_Default(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);

// An icon control drawn from the settings: at activation and each display
// update `icon` names the icon (answering 0), which the control then shows.
using DocIconFn = int (*)(MsgInfo* info, WORD function, int ctlId, UINT* iconId);
LRESULT uiCom_DrawIconByUiSetting(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                  DocIconFn icon);
LRESULT uiFll_SpaceIcon(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
LRESULT uiPrp_PrintPositionIcon(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The full-scale page's space icons by control and orientation position
// (0 portrait, 1 landscape): 0 for another control or position.
int docpaper_SpaceIcon(int ctlId, int position);

// Icons of the print-position page by origin (0..4) and rotation: 0 when the
// origin has no row.
int docpaper_PrintPositionIcon(int ctlId, DWORD origin, DWORD rotation);

// One paper's margins as the full-scale page edits them (0.1 mm; left, top,
// right, bottom).
struct FllMarginEntry {
  WORD paperId;
  DWORD side[4];
};
// Apply of the full-scale page: with `deleteFirst` the stored margins go,
// with `store` every entry is stored; all in one unit, so a failure leaves
// the stored margins as they were. With `printerWide` (the newer build's
// sheets the host check answers 0 for) the store is the printer's margin
// array. 1, or 0 on failure.
BOOL docpaper_FllStoreMargins(HANDLE printer, Finfo* finfo, LPCWSTR marginKey, BOOL deleteFirst, BOOL store,
                              const FllMarginEntry* entries, int count, int layout, BOOL printerWide = FALSE);
