// The Paper tab's poster/booklet dialog: division and margin of posters,
// the booklet's direction, separation, middle staple or finishing, sheets per
// booklet, booklet margin and auto scale, with the layout picture.
#pragma once

#include "ui-framework/frame/uiframe.h"
#include "ui-pages/docpaper/docpaper.h"

inline constexpr int DOCPAPER_DLG_POSTER = 16;
inline constexpr UINT DOCPAPER_TMPL_POSTER = 529;
inline constexpr int DOCPAPER_POSTER_BTN = 1352;
inline constexpr int DOCPAPER_POSTER_HELP = 1777;
inline constexpr int DOCPAPER_POSTER_STAPLE_FRAME = 1765;
inline constexpr UINT DOCPAPER_STR_BOOKLET_LIMIT = 1814;
// Printer data: the most sheets a booklet may have (shown in the help text).
inline constexpr WORD DOCPAPER_BOOKLET_SHEETS = 0x110C;

extern const uiWndInfo uiWndInfoPosterBooklet;
extern const Dialog uiDlgPosterBookletDialogs[];
INT_PTR uiDlgPosterBooklet(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Page composition 2 (booklet) shows the booklet's own controls; any other hides them.
LRESULT uiPosterBookletShowChange(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The booklet limit text (sheets and pages), then as uiPosterBookletChangeFuncID.
LRESULT uiPosterBookletMakeHelpText(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
// The finishing shown: booklet finishing 0x01D1 with capability bit 45, else middle staple 0x0530.
LRESULT uiPosterBookletChangeFuncID(MsgInfo*, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*);
inline constexpr int DOCPAPER_POSTER_RECORDS = 38;
extern const UiIdTbl UiIdTblPosterBookle[DOCPAPER_POSTER_RECORDS];
