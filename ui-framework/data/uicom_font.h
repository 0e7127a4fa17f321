// The common library's font lists: the page's font list searched by face
// name, the font a font setting names (a listed font, else a device font of
// the model with the TrueType font that stands for it), and the fonts a
// stamp can use (the desktop's TrueType fonts, then the model's device fonts).
#pragma once

#include "platform/base/wintypes.h"
#include "ui-framework/data/uidata.h"

// The page's font list: the entries are the page's.
struct UiLogFontList {
  int count;
  LOGFONTW* fonts;
};

inline constexpr int UIFONT_FOUND = 0;
inline constexpr int UIFONT_BAD_ARGUMENTS = 2;
inline constexpr int UIFONT_NO_ENTRIES = 10;
inline constexpr int UIFONT_NOT_FOUND = 11;
const LOGFONTW* uiGetLogFontList(const UiLogFontList* list, const WCHAR* faceName, int* status);

// Status 1 the setting's own face is listed; 3 a device font of the model,
// its TrueType stand-in listed (*charset and *pitch from its metrics); 2 a
// name the model does not know, string 735's font listed; 4 string 735's
// font as the last resort; 0 none (null).
const LOGFONTW* uiCom_GetLogFont(HWND dialog, const UiLogFontList* list, WORD ddmId, int* status, BYTE* charset,
                                 BYTE* pitch);
// The TrueType name of a device font (32 characters): the given one, else
// string 733 or 734 for the device names of strings 731 and 732, else 735.
int local_DevFontToTTFontName(HINSTANCE module, WCHAR* name, const WCHAR* deviceFont, const WCHAR* trueTypeName);

struct UiStampTTFont {
  UiStampTTFont* next;
  WCHAR faceName[LF_FACESIZE];
  LOGFONTW logFont;  // lfWidth 0
};
struct UiStampFontInfo {
  WORD ttCount;
  UiStampTTFont* ttFonts;
  WORD devCount;
  WCHAR (*devFonts)[32];
};
// Null on failure. Release with uiCom_FreeStampFontInfo.
UiStampFontInfo* uiCom_GetStampFontInfo(Finfo* finfo);
void uiCom_FreeStampFontInfo(UiStampFontInfo* info);

// A "STATIC" picture child (style 0x50000A0E) at the placeholder's place or
// the given one, shown and updated. 1 or 0.
int uiCom_CreateBitmapImageControl(HWND dialog, int ctlId, int placeholderId, POINT position, SIZE size,
                                   DWORD extendedStyle);
