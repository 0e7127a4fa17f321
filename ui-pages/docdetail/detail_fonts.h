// The stamp font list that the Stamp tab keeps on the sheet's window (see
// ui-pages/docstamp/stamp_fonts.h), read by the tab and the stamp and header
// dialogs it opens.
#pragma once

#include "platform/base/wintypes.h"
#include "ui-framework/data/uidata.h"

inline constexpr const WCHAR* STP_FONTLIST_PROP = u"ZK_STAMP_FONTLIST";

// The window property's block: count LOGFONTs.
struct StampFontBlock {
  int count;
  LOGFONTW fonts[1];
};

// The list the sheet of the dialog (or a window the dialog lies on) holds and
// its count, or null (count 0).
const LOGFONTW* stp_GetStampFontList(HWND dialog, int* count);
// When the font named by faceId (0x0131 stamp, 0x0166 header) is not listed
// (prefix: no listed name begins with it), the font that stands for it (else
// the first listed) becomes the group's face and its eight LOGFONT settings
// after it (faceId + 7 to + 14), marked changed. 1 when a font was taken.
int stp_TakeListedFont(MsgInfo* info, WORD faceId, bool prefix = false);
// The font settings of the group follow the face now stored: its eight
// LOGFONT settings become those of the listed font of that name (or of the
// font standing for a device font, whose name stays), marked changed. 1 when
// written, 0 when the list has none for it.
int stp_SetFontNameInfo(MsgInfo* info, WORD faceId);
