// The stamp font list of the Stamp tab: the desktop's TrueType fonts without
// the vertical ones, then the model's device fonts not yet listed; their
// names are the choices of the stamp font (0x0131) and the header font
// (0x0166) from the tab's activation to the sheet's end.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"
#include "ui-framework/data/uicom_font.h"
#include "ui-framework/data/uidata.h"
#include "ui-pages/docdetail/detail_fonts.h"

inline constexpr WORD STP_DDM_FONT_NAME = 0x0131;
inline constexpr WORD STP_DDM_HEADER_FONT_NAME = 0x0166;

// The list in order: TrueType fonts in the chain's order, then the device
// font names; face names beginning with '@' and repeated names left out.
std::vector<LOGFONTW> stp_StampFonts(const UiStampFontInfo* info);
// Builds the list on the tab (replacing one it holds) and puts the names in
// as the two settings' choices. On failure nothing is kept (FALSE).
BOOL uiStampMakeLogfontlist(HWND dialog);
// Releases the list and the tab's hold on the choices.
void uiStampDeleteLogfontlist(HWND dialog);
