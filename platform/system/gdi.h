// The screen side of GDI that the core asks of the system: the desktop
// window's device context and the installed font families. Fonts are a list
// the stand-in keeps (settable by tests and hosts; by default Arial, Courier
// New and Times New Roman in four styles each, all TrueType, and the raster
// font "System"). The drawing GDI of the property sheets and the graphics
// engine build on these handles later.
#pragma once

#include "platform/base/wintypes.h"

#include <string>
#include <vector>

inline constexpr int LF_FULLFACESIZE = 64;

struct ENUMLOGFONTW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[LF_FULLFACESIZE];
  WCHAR elfStyle[LF_FACESIZE];
};
static_assert(sizeof(ENUMLOGFONTW) == 284);

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
static_assert(sizeof(TEXTMETRICW) == 60);

struct NEWTEXTMETRICW {
  TEXTMETRICW tm;  // the TEXTMETRICW fields, in order
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
};
static_assert(sizeof(NEWTEXTMETRICW) == 76);

inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD DEVICE_FONTTYPE = 0x0002;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;

// The callback gets an ENUMLOGFONTW and a NEWTEXTMETRICW through these types, as on Windows.
using FONTENUMPROCW = int (*)(const LOGFONTW* lpelf, const TEXTMETRICW* lpntm, DWORD FontType, LPARAM lParam);

HWND GetDesktopWindow();
// Only the desktop window (or null, the screen) has a device context here.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);  // 1 when released
// lpszFamily null: one call per family (its first face); otherwise one call per
// face of that family. Stops when the callback returns 0 and returns the last
// callback's answer (1 when there was no call).
int EnumFontFamiliesW(HDC hdc, LPCWSTR lpszFamily, FONTENUMPROCW lpEnumFontFamProc, LPARAM lParam);

// --- stand-in controls ----------------------------------------------------------
struct ZkInstalledFont {
  std::u16string family;     // "Arial"
  std::u16string full_name;  // "Arial Bold Italic"
  std::u16string style;      // "Bold Italic"
  bool truetype;
  BYTE charset;
  LONG weight;  // 400 regular, 700 bold
  bool italic;
};
void zk_fonts_set(std::vector<ZkInstalledFont> fonts);
std::vector<ZkInstalledFont> zk_fonts_get();
