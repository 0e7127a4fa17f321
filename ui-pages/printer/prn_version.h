// The version dialog (dialog number 8, opened from the document's Detail
// tab): the model's product name in a large bold font, the version text, a
// special comment and the button to the model's web page. The two fonts
// belong to the dialog window: made at its first paint, deleted with it.
#pragma once

#include <string>

#include "core/devmode/kvtdevmode.h"
#include "platform/gdi/gdi.h"
#include "ui-framework/frame/uiframe.h"

inline constexpr int PRNDLG_VERSION_DLGNO = 8;
inline constexpr UINT PRNDLG_VERSION_TEMPLATE = 6108;
inline constexpr int PRNDLG_VER_PRODUCT = 1215;
inline constexpr int PRNDLG_VER_TEXT = 1213;
inline constexpr int PRNDLG_VER_COMMENT = 1761;
inline constexpr int PRNDLG_VER_COMMENT_CHARS = 392;

INT_PTR uiDlgVersion(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
extern const uiWndInfo uiWndInfo_Version;
extern const Dialog uiDlgVersionDialogs[];

// The plug-in's own file version the dialog shows: 1.0.6.1 in the older build,
// 1.0.10.1 in the newer (the plug-in says which at load; older by default).
void uiDlgVersion_SetBuild(DmBuild build);

// Fonts a dialog window made (both null before its first paint); for tests.
bool uiDlgVersion_Fonts(HWND dialog, HFONT* product, HFONT* version);
