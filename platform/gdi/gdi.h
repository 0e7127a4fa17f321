// Raster GDI for the property sheets' pictures and the print-time drawing:
// device contexts, bitmaps at 1, 8 (indexed) and 32 bits per pixel, the blits
// with their colour and monochrome conversion rules, brushes, pens, palettes,
// regions, icons, text drawn through FreeType, and a recording printer DC.
//
// Pixels are exact: a test can read back every pixel it expects. Rules that
// Windows leaves to the device are fixed here and written down in
// platform/gdi/README.md (the 8-bit system colour table, mono mapping of
// colour brushes, text rasterised without anti-aliasing).
#pragma once

#include "platform/base/wintypes.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

using HGDIOBJ = void*;
using HBITMAP = struct zk_hbitmap_*;
using HBRUSH = struct zk_hbrush_*;
using HPEN = struct zk_hpen_*;
using HFONT = struct zk_hfont_*;
using HPALETTE = struct zk_hpalette_*;
using HRGN = struct zk_hrgn_*;
using HICON = struct zk_hicon_*;
using HCURSOR = HICON;
using COLORREF = DWORD;
using LPCOLORREF = COLORREF*;

inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}
inline constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
inline constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
inline constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
inline constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
inline constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

inline int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long v = static_cast<long long>(number) * numerator;
  long long d = denominator;
  bool negative = (v < 0) != (d < 0);
  if (v < 0) v = -v;
  if (d < 0) d = -d;
  long long r = (v + d / 2) / d;  // rounded half away from zero, as Windows does
  if (negative) r = -r;
  if (r > 0x7FFFFFFF || r < -0x7FFFFFFFLL - 1) return -1;
  return static_cast<int>(r);
}

// --- structures -------------------------------------------------------------------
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

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
};

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};

struct DOCINFOW {
  int cbSize;
  LPCWSTR lpszDocName;
  LPCWSTR lpszOutput;
  LPCWSTR lpszDatatype;
  DWORD fwType;
};

// --- constants ----------------------------------------------------------------------
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int MM_TEXT = 1;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT GDI_ERROR = 0xFFFFFFFF;

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int DEFAULT_GUI_FONT = 17;

inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_PATTERN = 3;

inline constexpr UINT PS_SOLID = 0;
inline constexpr UINT PS_DASH = 1;
inline constexpr UINT PS_DOT = 2;
inline constexpr UINT PS_NULL = 5;
inline constexpr UINT PS_INSIDEFRAME = 6;

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;
inline constexpr DWORD CBM_INIT = 4;

inline constexpr BYTE PC_RESERVED = 0x01;
inline constexpr BYTE PC_EXPLICIT = 0x02;
inline constexpr BYTE PC_NOCOLLAPSE = 0x04;

inline constexpr int ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_PAL = 5;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
inline constexpr DWORD OBJ_MEMDC = 10;

inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int NUMRESERVED = 106;
inline constexpr int COLORRES = 108;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int RC_PALETTE = 0x0100;
inline constexpr int RC_STRETCHBLT = 0x0800;

inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;

inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;

inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_SHARED = 0x8000;

inline constexpr int QUERYESCSUPPORT = 8;

// System colours (GetSysColor) and metrics (GetSystemMetrics).
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;

// --- device contexts ------------------------------------------------------------------
// "DISPLAY" (as driver or device name) gives a screen DC; nothing else is a
// device here (printer DCs come from zk_printer_dc_create).
HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const DEVMODEW* pdm);
HDC CreateDCA(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const void* pdm);
// Memory DC holding the stock 1x1 monochrome bitmap; null hdc: compatible with the screen.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int nSavedDC);
int GetDeviceCaps(HDC hdc, int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
BOOL DeleteObject(HGDIOBJ ho);
HGDIOBJ GetStockObject(int i);
int GetObjectW(HANDLE h, int c, LPVOID pv);
inline int GetObject(HANDLE h, int c, LPVOID pv) { return GetObjectW(h, c, pv); }
DWORD GetObjectType(HGDIOBJ h);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetMapMode(HDC hdc, int mode);  // only MM_TEXT is offered; others fail (0)
int GetMapMode(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int SetStretchBltMode(HDC hdc, int mode);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* lppt);
BOOL GetViewportOrgEx(HDC hdc, POINT* lppt);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* lppt);
BOOL GetWindowOrgEx(HDC hdc, POINT* lppt);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* lppt);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* lppt);
BOOL LineTo(HDC hdc, int x, int y);

// --- bitmaps and blits --------------------------------------------------------------
// Planes must be 1; bits per pixel 1, 8 or 32 (others fail with ERROR_INVALID_PARAMETER).
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
// Same format as the bitmap selected into hdc (monochrome for a fresh memory DC,
// the display depth for screen and window DCs).
HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                       const BITMAPINFO* pbmi, UINT iUsage);
// lpvBits null and biBitCount 0: fills the header only; lpvBits null otherwise:
// also the colour table and biSizeImage. Returns the scan lines copied.
int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, BITMAPINFO* lpbmi, UINT usage);
int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
              UINT ColorUse);
LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits);
BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);

// --- brushes, pens, shapes -----------------------------------------------------------
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP hbm);  // the bitmap is copied
HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush);
HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* plpen);
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);  // a value 1..25 is a system colour + 1
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
BOOL InvertRect(HDC hDC, const RECT* lprc);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL Polygon(HDC hdc, const POINT* apt, int cpt);
BOOL Polyline(HDC hdc, const POINT* apt, int cpt);

// --- regions and clipping -----------------------------------------------------------
HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
HRGN CreateRectRgnIndirect(const RECT* lprect);
int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
int GetRgnBox(HRGN hrgn, RECT* lprc);
BOOL PtInRegion(HRGN hrgn, int x, int y);
// Null hrgn removes the clip region. The region is in device units and copied.
int SelectClipRgn(HDC hdc, HRGN hrgn);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, RECT* lprect);

// --- palettes -----------------------------------------------------------------------
HPALETTE CreatePalette(const LOGPALETTE* plpal);
HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
UINT RealizePalette(HDC hdc);
UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries);
UINT GetNearestPaletteIndex(HPALETTE h, COLORREF color);

// --- text ---------------------------------------------------------------------------
HFONT CreateFontIndirectW(const LOGFONTW* lplf);
HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName);
BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
// c -1: zero-terminated. Returns the height of the text, 0 on failure.
int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, RECT* lprc, UINT format);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, SIZE* psizl);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* lptm);
int GetTextFaceW(HDC hdc, int c, LPWSTR lpName);
// Over the installed-font list (zk_fonts_set; by default Arial, Courier New and
// Times New Roman in four styles each, all TrueType, and the raster font
// "System"). lpszFamily null: one call per family (its first face); otherwise
// one call per face of that family. Stops when the callback returns 0 and
// returns the last callback's answer (1 when there was no call).
int EnumFontFamiliesW(HDC hdc, LPCWSTR lpszFamily, FONTENUMPROCW lpEnumFontFamProc, LPARAM lParam);

// --- icons and resources ----------------------------------------------------------------
HICON CreateIconIndirect(const ICONINFO* piconinfo);  // both bitmaps are copied
BOOL GetIconInfo(HICON hIcon, ICONINFO* piconinfo);   // the caller owns the copies it gets
HICON CopyIcon(HICON hIcon);
BOOL DestroyIcon(HICON hIcon);
BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                HBRUSH hbrFlickerFreeDraw, UINT diFlags);
// Resources are packed DIBs (RT_BITMAP) and icon DIBs (RT_ICON: colour rows then
// the AND mask, the header's height doubled), read from a module's resource file.
HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);
// The same icon for every load of one module's icon (shared: DestroyIcon leaves it).
HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);
// The stock cursors (IDC_*) and cursor resources are handles that only record their use.
HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName);
HCURSOR SetCursor(HCURSOR hCursor);
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)

// --- printing on a DC -----------------------------------------------------------------
int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData);
int StartDocW(HDC hdc, const DOCINFOW* lpdi);
int EndDoc(HDC hdc);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int AbortDoc(HDC hdc);

// --- system colours and metrics -----------------------------------------------------------
DWORD GetSysColor(int nIndex);
HBRUSH GetSysColorBrush(int nIndex);  // stock brush, never deleted
int GetSystemMetrics(int nIndex);

// --- stand-in controls ----------------------------------------------------------------
// Screen settings: dots per inch (96 by default, 144 for the high-DPI tests) and the
// display depth (32 by default, or 8: compatible bitmaps are then 8-bit over the
// system colour table).
void zk_gdi_set_dpi(int dpi);
int zk_gdi_dpi();
void zk_gdi_set_display_depth(int bits);
int zk_gdi_display_depth();
void zk_gdi_set_sys_color(int index, COLORREF color);
// The 256-entry colour table of 8-bit device bitmaps and of GetDIBits to 8 bits:
// a 6x6x6 cube at 0..215 (index 36r+6g+b over the levels 0, 51, 102, 153, 204,
// 255, so index 0 is black), then 40 fixed colours; white, the cube's last
// corner, trades places with the last of them, so white is 255.
std::span<const RGBQUAD, 256> zk_gdi_system_colours();

// Reading a bitmap back: width, height, bits per pixel and one COLORREF per pixel,
// rows top-down (a 1-bit pixel reads as black or white).
struct ZkPixels {
  int width = 0;
  int height = 0;
  int bpp = 0;
  std::vector<COLORREF> px;
  COLORREF at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};
bool zk_bitmap_pixels(HBITMAP hbm, ZkPixels* out);
// The bitmap selected into a memory DC, or the surface under a window or screen DC.
bool zk_dc_pixels(HDC hdc, ZkPixels* out);
// Saves pixels as an RGB PNG; false (with errno-style reason) when the file cannot be written.
bool zk_png_save(const ZkPixels& pixels, const std::string& path, std::string* why = nullptr);
bool zk_png_load(const std::string& path, ZkPixels* out, std::string* why = nullptr);

// Number of live GDI objects (pens, brushes, bitmaps, fonts, palettes, regions,
// DCs, icons), for leak checks.
size_t zk_gdi_object_count();

// A recording printer DC: every drawing call appends a line to its log (call,
// coordinates after mapping, colours and the selected font), and ExtEscape goes
// to the receiver. Without a receiver ExtEscape answers 0 ("not supported").
using ZkEscapeReceiver = std::function<int(int escape, std::span<const std::uint8_t> in, std::span<std::uint8_t> out)>;
struct ZkPrinterDcSetup {
  int dpi_x = 600;
  int dpi_y = 600;
  int width = 4960;   // printable pixels (A4 at 600 dpi)
  int height = 7014;
  int offset_x = 0;   // physical offsets of the printable area
  int offset_y = 0;
  ZkEscapeReceiver receiver;
};
HDC zk_printer_dc_create(const ZkPrinterDcSetup& setup);
std::vector<std::string> zk_printer_dc_log(HDC hdc);

// The installed-font list that EnumFontFamiliesW reports.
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

// Recorded cursor changes (SetCursor), oldest first: the resource ID or stock ID.
std::vector<UINT> zk_cursor_history();
// The resource ID a cursor handle was loaded from (0 for none).
UINT zk_cursor_id(HCURSOR cursor);

// Whether bytes hold a whole packed DIB (header, colour table, every row) of a
// depth and layout that CreateDIBitmap takes.
bool zk_dib_check(std::span<const std::uint8_t> dib);

// --- placeholder pictures ------------------------------------------------------------
// Bitmaps and icons for the resource IDs whose real pictures this project does
// not have: a solid colour derived from the ID (never near magenta, white or
// black), so that a test can tell from a pixel which picture lies there, with
// optional magenta (255, 0, 255) key areas that the layered pictures treat as
// transparent.
COLORREF zk_placeholder_colour(UINT id);
inline constexpr COLORREF ZK_KEY_COLOUR = RGB(255, 0, 255);
struct ZkPlaceholderStyle {
  int width = 32;
  int height = 32;
  int bpp = 24;         // 24, or 8 for a 256-colour bitmap
  int key_frame = 0;    // width of a magenta frame along the edges (0: none)
  RECT key_rect{};      // a magenta rectangle inside (empty: none)
  int first_index = 0;  // 8 bits: the colour-table indices the pixels use
  int last_index = 255;
  // 8 bits: horizontal bands, top first, each running through its own
  // indices in shades of its own colour (band 0 the ID's colour, band k
  // zk_placeholder_colour(id + 0x10000 * k)); replaces first/last_index.
  int band_count = 0;
  int band_first[8] = {};
  int band_last[8] = {};
};
// A packed DIB (RT_BITMAP resource): header, colour table, bottom-up rows.
std::vector<std::uint8_t> zk_placeholder_bitmap(UINT id, const ZkPlaceholderStyle& style);
// An icon image (RT_ICON resource, also used for cursors): 24-bit colour rows
// then the AND mask; the outer ring of `ring` pixels is transparent.
std::vector<std::uint8_t> zk_placeholder_icon(UINT id, int width = 32, int height = 32, int ring = 2);
