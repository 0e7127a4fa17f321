// The published interface between the graphics engine and a rendering
// library: handle and value types, the objects the engine hands to drawing
// calls (SURFOBJ, PATHOBJ, CLIPOBJ, BRUSHOBJ, XLATEOBJ, XFORMOBJ, LINEATTRS,
// STROBJ, FONTOBJ), the font structures (IFIMETRICS, GLYPHDATA,
// FD_DEVICEMETRICS, FD_GLYPHSET), GDIINFO and DEVINFO, and the one table of
// driver functions (DRVENABLEDATA with DRVFN entries by function index, and
// the signature of every Drv* entry point).
//
// Layouts that a rendering library fills or sizes itself keep the sizes its
// code computes with: GDIINFO 264 bytes, DEVINFO 296, FD_DEVICEMETRICS 124,
// IFIMETRICS 184 (its name and simulation offsets are 32-bit, relative to the
// structure), FONTSIM 12, FONTDIFF 20. A palette handle is therefore a 32-bit
// number. Structures that hold pointers keep native width.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/floatobj.h"

#include <cstddef>
#include <cstdint>

// --- value and handle types ----------------------------------------------------
using FLONG = ULONG;
using FIX = LONG;  // 28.4 fixed point
using FLOATL = float;
using FWORD = SHORT;
using FSHORT = USHORT;
using PTRDIFF = LONG;  // offsets inside font structures, from the structure's start
using LDECI4 = LONG;
using HGLYPH = ULONG;
using MIX = ULONG;
using ROP4 = ULONG;
using PFN = void (*)();
using PULONG = ULONG*;
using PUSHORT = USHORT*;
using PCHAR = char*;

using HDEV = struct zk_hdev_*;
using DHPDEV = struct zk_dhpdev_*;
using DHSURF = struct zk_dhsurf_*;
using HSURF = struct zk_hsurf_*;
using HBITMAP = HSURF;
using HSEMAPHORE = struct zk_hsemaphore_*;
using HPALETTE = ULONG;  // 0: none

inline constexpr HGLYPH HGLYPH_INVALID = 0xFFFFFFFF;

struct POINTFIX {
  FIX x;
  FIX y;
};
struct RECTFX {
  FIX xLeft;
  FIX yTop;
  FIX xRight;
  FIX yBottom;
};
struct POINTE {
  FLOATL x;
  FLOATL y;
};
struct POINTQF {
  LONGLONG x;
  LONGLONG y;
};
struct FD_XFORM {
  FLOATL eXX;
  FLOATL eXY;
  FLOATL eYX;
  FLOATL eYY;
};
// A point maps to (x eM11 + y eM21 + eDx, x eM12 + y eM22 + eDy).
struct XFORML {
  FLOATL eM11;
  FLOATL eM12;
  FLOATL eM21;
  FLOATL eM22;
  FLOATL eDx;
  FLOATL eDy;
};
union FLOAT_LONG {
  FLOATL e;
  LONG l;
};
static_assert(sizeof(POINTFIX) == 8 && sizeof(RECTFX) == 16 && sizeof(FD_XFORM) == 16 && sizeof(XFORML) == 24);
static_assert(sizeof(FLOAT_LONG) == 4);

inline constexpr FIX ZK_LTOFX(LONG v) { return static_cast<FIX>(static_cast<ULONG>(v) << 4); }
inline constexpr LONG ZK_FXTOL(FIX v) { return v >> 4; }

// --- surfaces --------------------------------------------------------------------
inline constexpr ULONG BMF_1BPP = 1;
inline constexpr ULONG BMF_4BPP = 2;
inline constexpr ULONG BMF_8BPP = 3;
inline constexpr ULONG BMF_16BPP = 4;
inline constexpr ULONG BMF_24BPP = 5;
inline constexpr ULONG BMF_32BPP = 6;

inline constexpr USHORT BMF_TOPDOWN = 0x0001;
inline constexpr USHORT BMF_NOZEROINIT = 0x0002;

inline constexpr USHORT STYPE_BITMAP = 0;
inline constexpr USHORT STYPE_DEVICE = 1;
inline constexpr USHORT STYPE_DEVBITMAP = 3;

// Hooks a driver asks for in EngAssociateSurface: the engine calls only the
// hooked drawing entry points on a device surface.
inline constexpr FLONG HOOK_BITBLT = 0x00000001;
inline constexpr FLONG HOOK_STRETCHBLT = 0x00000002;
inline constexpr FLONG HOOK_PLGBLT = 0x00000004;
inline constexpr FLONG HOOK_TEXTOUT = 0x00000008;
inline constexpr FLONG HOOK_PAINT = 0x00000010;
inline constexpr FLONG HOOK_STROKEPATH = 0x00000020;
inline constexpr FLONG HOOK_FILLPATH = 0x00000040;
inline constexpr FLONG HOOK_STROKEANDFILLPATH = 0x00000080;
inline constexpr FLONG HOOK_LINETO = 0x00000100;
inline constexpr FLONG HOOK_COPYBITS = 0x00000400;
inline constexpr FLONG HOOK_STRETCHBLTROP = 0x00020000;

struct SURFOBJ {
  DHSURF dhsurf;
  HSURF hsurf;
  DHPDEV dhpdev;  // the driver's PDEV once the surface is associated
  HDEV hdev;
  SIZEL sizlBitmap;
  ULONG cjBits;
  PVOID pvBits;
  PVOID pvScan0;  // the first (top) row
  LONG lDelta;    // bytes from one row to the next below it; negative when bottom-up
  ULONG iUniq;
  ULONG iBitmapFormat;
  USHORT iType;
  USHORT fjBitmap;
};

// --- paths -------------------------------------------------------------------------
inline constexpr FLONG PO_BEZIERS = 0x01;
inline constexpr FLONG PO_ELLIPSE = 0x02;
inline constexpr FLONG PO_ALL_INTEGERS = 0x04;

inline constexpr FLONG PD_BEGINSUBPATH = 0x01;
inline constexpr FLONG PD_ENDSUBPATH = 0x02;
inline constexpr FLONG PD_RESETSTYLE = 0x04;
inline constexpr FLONG PD_CLOSEFIGURE = 0x08;
inline constexpr FLONG PD_BEZIERS = 0x10;

struct PATHOBJ {
  FLONG fl;
  ULONG cCurves;  // lines plus Bezier curves
};

struct PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
};

// Fill options of DrvFillPath.
inline constexpr FLONG FP_ALTERNATEMODE = 0x01;
inline constexpr FLONG FP_WINDINGMODE = 0x02;

// --- clipping ------------------------------------------------------------------------
inline constexpr BYTE DC_TRIVIAL = 0;
inline constexpr BYTE DC_RECT = 1;
inline constexpr BYTE DC_COMPLEX = 3;
inline constexpr BYTE FC_RECT = 1;
inline constexpr BYTE FC_RECT4 = 2;
inline constexpr BYTE FC_COMPLEX = 3;
inline constexpr BYTE TC_RECTANGLES = 0;
inline constexpr BYTE TC_PATHOBJ = 2;

inline constexpr ULONG CT_RECTANGLES = 0;
inline constexpr ULONG CD_RIGHTDOWN = 0;
inline constexpr ULONG CD_LEFTDOWN = 1;
inline constexpr ULONG CD_RIGHTUP = 2;
inline constexpr ULONG CD_LEFTUP = 3;
inline constexpr ULONG CD_ANY = 4;

struct CLIPOBJ {
  ULONG iUniq;
  RECTL rclBounds;  // inclusive-exclusive, device units
  BYTE iDComplexity;
  BYTE iFComplexity;
  BYTE iMode;
  BYTE fjOptions;
};

struct ENUMRECTS {
  ULONG c;
  RECTL arcl[1];
};

// --- brushes, colour translation, transforms, line attributes --------------------------
inline constexpr ULONG HS_HORIZONTAL = 0;
inline constexpr ULONG HS_VERTICAL = 1;
inline constexpr ULONG HS_FDIAGONAL = 2;
inline constexpr ULONG HS_BDIAGONAL = 3;
inline constexpr ULONG HS_CROSS = 4;
inline constexpr ULONG HS_DIAGCROSS = 5;
inline constexpr ULONG HS_DDI_MAX = 6;

struct BRUSHOBJ {
  ULONG iSolidColor;  // 0xFFFFFFFF: not solid, realize it
  PVOID pvRbrush;     // the driver's realization, once made
  FLONG flColorType;
};

inline constexpr FLONG XO_TRIVIAL = 0x01;
inline constexpr FLONG XO_TABLE = 0x02;
inline constexpr FLONG XO_TO_MONO = 0x04;
inline constexpr ULONG XO_SRCPALETTE = 1;
inline constexpr ULONG XO_DESTPALETTE = 2;

inline constexpr ULONG PAL_INDEXED = 0x01;
inline constexpr ULONG PAL_BITFIELDS = 0x02;
inline constexpr ULONG PAL_RGB = 0x04;  // red in the low byte
inline constexpr ULONG PAL_BGR = 0x08;  // blue in the low byte

struct XLATEOBJ {
  ULONG iUniq;
  FLONG flXlate;
  USHORT iSrcType;
  USHORT iDstType;
  ULONG cEntries;  // with XO_TABLE: entries of pulXlate, one per source index
  ULONG* pulXlate;
};

inline constexpr ULONG GX_IDENTITY = 0;
inline constexpr ULONG GX_OFFSET = 1;
inline constexpr ULONG GX_SCALE = 2;
inline constexpr ULONG GX_GENERAL = 3;
inline constexpr ULONG XF_LTOL = 0;
inline constexpr ULONG XF_INV_LTOL = 1;
inline constexpr ULONG XF_LTOFX = 2;
inline constexpr ULONG XF_INV_FXTOL = 3;

struct XFORMOBJ {
  ULONG ulReserved;
};

inline constexpr FLONG LA_GEOMETRIC = 0x01;
inline constexpr FLONG LA_ALTERNATE = 0x02;
inline constexpr FLONG LA_STARTGAP = 0x04;
inline constexpr FLONG LA_STYLED = 0x08;
inline constexpr ULONG JOIN_ROUND = 0;
inline constexpr ULONG JOIN_BEVEL = 1;
inline constexpr ULONG JOIN_MITER = 2;
inline constexpr ULONG ENDCAP_ROUND = 0;
inline constexpr ULONG ENDCAP_SQUARE = 1;
inline constexpr ULONG ENDCAP_BUTT = 2;

struct LINEATTRS {
  FLONG fl;
  ULONG iJoin;
  ULONG iEndCap;
  FLOAT_LONG elWidth;  // e for geometric lines (world units), l for cosmetic ones
  FLOATL eMiterLimit;
  ULONG cstyle;
  FLOAT_LONG* pstyle;  // dash and gap lengths, alternating, first a dash
  FLOAT_LONG elStyleState;
};

// --- text and fonts -----------------------------------------------------------------------
inline constexpr FLONG SO_FLAG_DEFAULT_PLACEMENT = 0x00000001;
inline constexpr FLONG SO_HORIZONTAL = 0x00000002;
inline constexpr FLONG SO_VERTICAL = 0x00000004;
inline constexpr FLONG SO_REVERSED = 0x00000008;
inline constexpr FLONG SO_ZERO_BEARINGS = 0x00000010;
inline constexpr FLONG SO_CHAR_INC_EQUAL_BM_BASE = 0x00000020;
inline constexpr FLONG SO_MAXEXT_EQUAL_BM_SIDE = 0x00000040;
inline constexpr FLONG SO_GLYPHINDEX_TEXTOUT = 0x00000100;

inline constexpr FLONG FO_TYPE_RASTER = 0x00000001;
inline constexpr FLONG FO_TYPE_DEVICE = 0x00000002;
inline constexpr FLONG FO_TYPE_TRUETYPE = 0x00000004;
inline constexpr FLONG FO_SIM_BOLD = 0x00002000;
inline constexpr FLONG FO_SIM_ITALIC = 0x00004000;
inline constexpr FLONG FO_EM_HEIGHT = 0x00008000;
inline constexpr FLONG FO_DBCS_FONT = 0x01000000;

inline constexpr ULONG FO_GLYPHBITS = 1;
inline constexpr ULONG FO_PATHOBJ = 2;

// One glyph's 1-bit image: rows of (cx + 7) / 8 bytes, top row first, the
// most significant bit leftmost; ptlOrigin is the image's top left corner
// relative to the glyph's origin on the baseline (y down).
struct GLYPHBITS {
  POINTL ptlOrigin;
  SIZEL sizlBitmap;
  BYTE aj[1];
};

union GLYPHDEF {
  GLYPHBITS* pgb;
  PATHOBJ* ppo;  // device coordinates (28.4) relative to the glyph's origin
};

struct GLYPHPOS {
  HGLYPH hg;
  GLYPHDEF* pgdf;
  POINTL ptl;  // the glyph's origin on the surface
};

struct GLYPHDATA {
  GLYPHDEF gdf;
  HGLYPH hg;
  FIX fxD;   // advance width
  FIX fxA;   // left side bearing
  FIX fxAB;  // advance less the right side bearing
  FIX fxInkTop;
  FIX fxInkBottom;
  RECTL rclInk;
  POINTQF ptqD;  // the advance vector, 32.32 fixed point
};

struct STROBJ {
  ULONG cGlyphs;
  FLONG flAccel;
  ULONG ulCharInc;  // fixed advance, 0 when the glyphs have their own positions
  RECTL rclBkGround;
  GLYPHPOS* pgp;   // null: enumerate the glyphs with STROBJ_bEnum
  LPWSTR pwszOrg;  // the characters (or glyph indices with SO_GLYPHINDEX_TEXTOUT)
};

struct FONTOBJ {
  ULONG iUniq;
  ULONG iFace;  // a device font's face number (1..cFonts), 0 for an engine font
  ULONG cxMax;  // widest glyph in device units
  FLONG flFontType;
  ULONG_PTR iTTUniq;
  ULONG_PTR iFile;
  SIZE sizLogResPpi;
  ULONG ulStyleSize;
  PVOID pvConsumer;
  PVOID pvProducer;
};

struct PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
};
static_assert(sizeof(PANOSE) == 10);

inline constexpr FLONG FM_INFO_TECH_TRUETYPE = 0x00000001;
inline constexpr FLONG FM_INFO_TECH_BITMAP = 0x00000002;
inline constexpr FLONG FM_INFO_ARB_XFORMS = 0x00000010;
inline constexpr FLONG FM_INFO_1BPP = 0x00000020;
inline constexpr FLONG FM_INFO_INTEGER_WIDTH = 0x00000800;
inline constexpr FLONG FM_INFO_CONSTANT_WIDTH = 0x00001000;
inline constexpr FLONG FM_INFO_NOT_CONTIGUOUS = 0x00002000;
inline constexpr FLONG FM_INFO_RETURNS_OUTLINES = 0x00008000;
inline constexpr FLONG FM_INFO_RETURNS_BITMAPS = 0x00020000;
inline constexpr FLONG FM_INFO_RIGHT_HANDED = 0x00080000;
inline constexpr FLONG FM_INFO_OPTICALLY_FIXED_PITCH = 0x00400000;
inline constexpr FLONG FM_INFO_DBCS_FIXED_PITCH = 0x10000000;

inline constexpr FSHORT FM_SEL_ITALIC = 0x0001;
inline constexpr FSHORT FM_SEL_UNDERSCORE = 0x0002;
inline constexpr FSHORT FM_SEL_STRIKEOUT = 0x0010;
inline constexpr FSHORT FM_SEL_BOLD = 0x0020;
inline constexpr FSHORT FM_SEL_REGULAR = 0x0040;

// The font metrics a font producer answers (the engine for its own fonts,
// DrvQueryFont for device fonts). Names follow the structure at the dpwsz
// offsets as zero-terminated UTF-16 strings.
struct IFIMETRICS {
  ULONG cjThis;
  ULONG cjIfiExtra;
  PTRDIFF dpwszFamilyName;
  PTRDIFF dpwszStyleName;
  PTRDIFF dpwszFaceName;
  PTRDIFF dpwszUniqueName;
  PTRDIFF dpFontSim;  // FONTSIM, 0 when there are no simulations
  LONG lEmbedId;
  LONG lItalicAngle;
  LONG lCharBias;
  PTRDIFF dpCharSets;
  BYTE jWinCharSet;
  BYTE jWinPitchAndFamily;
  USHORT usWinWeight;
  FLONG flInfo;
  USHORT fsSelection;
  USHORT fsType;
  FWORD fwdUnitsPerEm;
  FWORD fwdLowestPPEm;
  FWORD fwdWinAscender;
  FWORD fwdWinDescender;
  FWORD fwdMacAscender;
  FWORD fwdMacDescender;
  FWORD fwdMacLineGap;
  FWORD fwdTypoAscender;
  FWORD fwdTypoDescender;
  FWORD fwdTypoLineGap;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  FWORD fwdCapHeight;
  FWORD fwdXHeight;
  FWORD fwdSubscriptXSize;
  FWORD fwdSubscriptYSize;
  FWORD fwdSubscriptXOffset;
  FWORD fwdSubscriptYOffset;
  FWORD fwdSuperscriptXSize;
  FWORD fwdSuperscriptYSize;
  FWORD fwdSuperscriptXOffset;
  FWORD fwdSuperscriptYOffset;
  FWORD fwdUnderscoreSize;
  FWORD fwdUnderscorePosition;
  FWORD fwdStrikeoutSize;
  FWORD fwdStrikeoutPosition;
  BYTE chFirstChar;
  BYTE chLastChar;
  BYTE chDefaultChar;
  BYTE chBreakChar;
  WCHAR wcFirstChar;
  WCHAR wcLastChar;
  WCHAR wcDefaultChar;
  WCHAR wcBreakChar;
  POINTL ptlBaseline;
  POINTL ptlAspect;
  POINTL ptlCaret;
  RECTL rclFontBox;  // notional units, y up
  BYTE achVendId[4];
  ULONG cKerningPairs;
  ULONG ulPanoseCulture;
  PANOSE panose;
};
static_assert(sizeof(IFIMETRICS) == 184);
static_assert(offsetof(IFIMETRICS, dpFontSim) == 24);
static_assert(offsetof(IFIMETRICS, jWinCharSet) == 44);
static_assert(offsetof(IFIMETRICS, flInfo) == 48);
static_assert(offsetof(IFIMETRICS, fwdUnitsPerEm) == 56);
static_assert(offsetof(IFIMETRICS, fwdAveCharWidth) == 76);
static_assert(offsetof(IFIMETRICS, chFirstChar) == 108);
static_assert(offsetof(IFIMETRICS, wcFirstChar) == 112);
static_assert(offsetof(IFIMETRICS, ptlBaseline) == 120);
static_assert(offsetof(IFIMETRICS, rclFontBox) == 144);
static_assert(offsetof(IFIMETRICS, achVendId) == 160);
static_assert(offsetof(IFIMETRICS, panose) == 172);

struct FONTSIM {
  PTRDIFF dpBold;  // FONTDIFF offsets from the FONTSIM's start, 0 when none
  PTRDIFF dpItalic;
  PTRDIFF dpBoldItalic;
};
struct FONTDIFF {
  BYTE jReserved1;
  BYTE jReserved2;
  BYTE jReserved3;
  BYTE bWeight;
  USHORT usWinWeight;
  FSHORT fsSelection;
  FWORD fwdAveCharWidth;
  FWORD fwdMaxCharInc;
  POINTL ptlCaret;
};
static_assert(sizeof(FONTSIM) == 12 && sizeof(FONTDIFF) == 20);

struct FD_DEVICEMETRICS {
  FLONG flRealizedType;
  POINTE pteBase;
  POINTE pteSide;
  LONG lD;
  FIX fxMaxAscender;
  FIX fxMaxDescender;
  POINTL ptlUnderline1;
  POINTL ptlStrikeOut;
  POINTL ptlULThickness;
  POINTL ptlSOThickness;
  ULONG cxMax;
  ULONG cyMax;
  ULONG cjGlyphMax;
  FD_XFORM fdxQuantized;
  LONG lNonLinearExtLeading;
  LONG lNonLinearIntLeading;
  LONG lNonLinearMaxCharWidth;
  LONG lNonLinearAvgCharWidth;
  LONG lMinA;
  LONG lMinC;
  LONG lMinD;
  LONG alReserved[1];
};
static_assert(sizeof(FD_DEVICEMETRICS) == 124);
static_assert(offsetof(FD_DEVICEMETRICS, lD) == 20);
static_assert(offsetof(FD_DEVICEMETRICS, ptlUnderline1) == 32);
static_assert(offsetof(FD_DEVICEMETRICS, cxMax) == 64);
static_assert(offsetof(FD_DEVICEMETRICS, fdxQuantized) == 76);
static_assert(offsetof(FD_DEVICEMETRICS, lNonLinearExtLeading) == 92);
static_assert(offsetof(FD_DEVICEMETRICS, lMinA) == 108);

// The font tree: a glyph set maps runs of Unicode characters to glyph handles;
// kerning pairs end with an all-zero pair.
struct WCRUN {
  WCHAR wcLow;
  USHORT cGlyphs;
  HGLYPH* phg;  // null: the handles are the characters themselves
};
struct FD_GLYPHSET {
  ULONG cjThis;
  FLONG flAccel;
  ULONG cGlyphsSupported;
  ULONG cRuns;
  WCRUN awcrun[1];
};
struct FD_KERNINGPAIR {
  WCHAR wcFirst;
  WCHAR wcSecond;
  FWORD fwdKern;
};
static_assert(sizeof(FD_KERNINGPAIR) == 6);

inline constexpr ULONG QFT_KERNPAIRS = 2;
inline constexpr ULONG QFT_GLYPHSET = 3;
inline constexpr ULONG QFD_GLYPHANDBITMAP = 1;
inline constexpr ULONG QFD_GLYPHANDOUTLINE = 2;
inline constexpr ULONG QFD_MAXEXTENTS = 3;
inline constexpr ULONG QAW_GETWIDTHS = 0;
inline constexpr ULONG QAW_GETEASYWIDTHS = 1;
inline constexpr ULONG FO_HGLYPHS = 0;
inline constexpr ULONG FO_GLYPHHANDLES = 1;

// --- device capabilities ----------------------------------------------------------------------
struct CIECHROMA {
  LDECI4 x;
  LDECI4 y;
  LDECI4 Y;
};
struct COLORINFO {
  CIECHROMA Red, Green, Blue, Cyan, Magenta, Yellow, AlignmentWhite;
  LDECI4 RedGamma, GreenGamma, BlueGamma;
  LDECI4 MagentaInCyanDye, YellowInCyanDye, CyanInMagentaDye;
  LDECI4 YellowInMagentaDye, CyanInYellowDye, MagentaInYellowDye;
};
static_assert(sizeof(COLORINFO) == 120);

struct GDIINFO {
  ULONG ulVersion;
  ULONG ulTechnology;
  ULONG ulHorzSize;
  ULONG ulVertSize;
  ULONG ulHorzRes;
  ULONG ulVertRes;
  ULONG cBitsPixel;
  ULONG cPlanes;
  ULONG ulNumColors;
  ULONG flRaster;
  ULONG ulLogPixelsX;
  ULONG ulLogPixelsY;
  ULONG flTextCaps;
  ULONG ulDACRed;
  ULONG ulDACGreen;
  ULONG ulDACBlue;
  ULONG ulAspectX;
  ULONG ulAspectY;
  ULONG ulAspectXY;
  LONG xStyleStep;
  LONG yStyleStep;
  LONG denStyleStep;
  POINTL ptlPhysOffset;
  SIZEL szlPhysSize;
  ULONG ulNumPalReg;
  COLORINFO ciDevice;
  ULONG ulDevicePelsDPI;
  ULONG ulPrimaryOrder;
  ULONG ulHTPatternSize;
  ULONG ulHTOutputFormat;
  ULONG flHTFlags;
  ULONG ulVRefresh;
  ULONG ulBltAlignment;
  ULONG ulPanningHorzRes;
  ULONG ulPanningVertRes;
};
static_assert(sizeof(GDIINFO) == 264);
static_assert(offsetof(GDIINFO, ulAspectXY) == 72);
static_assert(offsetof(GDIINFO, ptlPhysOffset) == 88);
static_assert(offsetof(GDIINFO, szlPhysSize) == 96);
static_assert(offsetof(GDIINFO, ciDevice) == 108);
static_assert(offsetof(GDIINFO, ulHTPatternSize) == 236);
static_assert(offsetof(GDIINFO, flHTFlags) == 244);

inline constexpr FLONG GCAPS_BEZIERS = 0x00000001;
inline constexpr FLONG GCAPS_GEOMETRICWIDE = 0x00000002;
inline constexpr FLONG GCAPS_ALTERNATEFILL = 0x00000004;
inline constexpr FLONG GCAPS_WINDINGFILL = 0x00000008;
inline constexpr FLONG GCAPS_HALFTONE = 0x00000010;
inline constexpr FLONG GCAPS_OPAQUERECT = 0x00000100;
inline constexpr FLONG GCAPS_DONTJOURNAL = 0x00002000;

struct DEVINFO {
  FLONG flGraphicsCaps;
  LOGFONTW lfDefaultFont;
  LOGFONTW lfAnsiVarFont;
  LOGFONTW lfAnsiFixFont;
  ULONG cFonts;
  ULONG iDitherFormat;
  USHORT cxDither;
  USHORT cyDither;
  HPALETTE hpalDefault;
};
static_assert(sizeof(DEVINFO) == 296);
static_assert(offsetof(DEVINFO, lfAnsiVarFont) == 96);
static_assert(offsetof(DEVINFO, lfAnsiFixFont) == 188);
static_assert(offsetof(DEVINFO, cFonts) == 280);
static_assert(offsetof(DEVINFO, iDitherFormat) == 284);
static_assert(offsetof(DEVINFO, hpalDefault) == 292);

struct COLORADJUSTMENT {
  WORD caSize;
  WORD caFlags;
  WORD caIlluminantIndex;
  WORD caRedGamma;
  WORD caGreenGamma;
  WORD caBlueGamma;
  WORD caReferenceBlack;
  WORD caReferenceWhite;
  SHORT caContrast;
  SHORT caBrightness;
  SHORT caColorfulness;
  SHORT caRedGreenTint;
};
static_assert(sizeof(COLORADJUSTMENT) == 24);

// --- the table of driver functions ----------------------------------------------------------------
// Engine versions: a driver refuses an engine below the version it was built for.
inline constexpr ULONG DDI_DRIVER_VERSION_NT5 = 0x00020000;
inline constexpr ULONG ZK_ENGINE_VERSION = DDI_DRIVER_VERSION_NT5;

struct DRVFN {
  ULONG iFunc;
  PFN pfn;
};

struct DRVENABLEDATA {
  ULONG iDriverVersion;
  ULONG c;
  DRVFN* pdrvfn;
};

// The engine's function index of each entry point.
inline constexpr ULONG INDEX_DrvEnablePDEV = 0;
inline constexpr ULONG INDEX_DrvCompletePDEV = 1;
inline constexpr ULONG INDEX_DrvDisablePDEV = 2;
inline constexpr ULONG INDEX_DrvEnableSurface = 3;
inline constexpr ULONG INDEX_DrvDisableSurface = 4;
inline constexpr ULONG INDEX_DrvResetPDEV = 7;
inline constexpr ULONG INDEX_DrvRealizeBrush = 12;
inline constexpr ULONG INDEX_DrvStrokePath = 14;
inline constexpr ULONG INDEX_DrvFillPath = 15;
inline constexpr ULONG INDEX_DrvStrokeAndFillPath = 16;
inline constexpr ULONG INDEX_DrvBitBlt = 18;
inline constexpr ULONG INDEX_DrvCopyBits = 19;
inline constexpr ULONG INDEX_DrvStretchBlt = 20;
inline constexpr ULONG INDEX_DrvTextOut = 23;
inline constexpr ULONG INDEX_DrvEscape = 24;
inline constexpr ULONG INDEX_DrvQueryFont = 26;
inline constexpr ULONG INDEX_DrvQueryFontTree = 27;
inline constexpr ULONG INDEX_DrvQueryFontData = 28;
inline constexpr ULONG INDEX_DrvSendPage = 32;
inline constexpr ULONG INDEX_DrvStartPage = 33;
inline constexpr ULONG INDEX_DrvEndDoc = 34;
inline constexpr ULONG INDEX_DrvStartDoc = 35;
inline constexpr ULONG INDEX_DrvGetGlyphMode = 37;
inline constexpr ULONG INDEX_DrvQueryAdvanceWidths = 53;
inline constexpr ULONG INDEX_DrvStretchBltROP = 69;
inline constexpr ULONG INDEX_LAST = 89;

// Results of the path calls besides TRUE and FALSE.
inline constexpr BOOL DDI_ERROR = -1;
inline constexpr ULONG ED_ABORTDOC = 1;  // DrvEndDoc flag
inline constexpr ULONG FO_GLYPHMODE_HANDLES = 1;
inline constexpr DWORD DRVQUERY_USERMODE = 1;  // DrvQueryDriverInfo

using PFN_DrvEnableDriver = BOOL (*)(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
using PFN_DrvDisableDriver = void (*)();
using PFN_DrvQueryDriverInfo = BOOL (*)(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);
using PFN_DrvEnablePDEV = DHPDEV (*)(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns,
                                     ULONG cjCaps, GDIINFO* pGdiInfo, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev,
                                     LPWSTR pwszDeviceName, HANDLE hDriver);
using PFN_DrvResetPDEV = BOOL (*)(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
using PFN_DrvCompletePDEV = void (*)(DHPDEV dhpdev, HDEV hdev);
using PFN_DrvDisablePDEV = void (*)(DHPDEV dhpdev);
using PFN_DrvEnableSurface = HSURF (*)(DHPDEV dhpdev);
using PFN_DrvDisableSurface = void (*)(DHPDEV dhpdev);
using PFN_DrvBitBlt = BOOL (*)(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                               ROP4 rop4);
using PFN_DrvStretchBlt = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                   POINTL* pptlMask, ULONG iMode);
using PFN_DrvStretchBltROP = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc,
                                      POINTL* pptlMask, ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
using PFN_DrvCopyBits = BOOL (*)(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                 POINTL* pptlSrc);
using PFN_DrvTextOut = BOOL (*)(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
using PFN_DrvQueryFont = IFIMETRICS* (*)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
using PFN_DrvQueryFontTree = PVOID (*)(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
using PFN_DrvQueryFontData = LONG (*)(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                                      ULONG cjSize);
using PFN_DrvQueryAdvanceWidths = BOOL (*)(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths,
                                           ULONG cGlyphs);
using PFN_DrvSendPage = BOOL (*)(SURFOBJ* pso);
using PFN_DrvStrokePath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
using PFN_DrvFillPath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                                 FLONG flOptions);
using PFN_DrvStrokeAndFillPath = BOOL (*)(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                                          FLONG flOptions);
using PFN_DrvRealizeBrush = BOOL (*)(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask,
                                     XLATEOBJ* pxlo, ULONG iHatch);
using PFN_DrvStartPage = BOOL (*)(SURFOBJ* pso);
using PFN_DrvStartDoc = BOOL (*)(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
using PFN_DrvEscape = ULONG (*)(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
using PFN_DrvEndDoc = BOOL (*)(SURFOBJ* pso, FLONG fl);
using PFN_DrvGetGlyphMode = ULONG (*)(DHPDEV dhpdev, FONTOBJ* pfo);

// The entry points of a driver, resolved from its DRVFN table by index;
// null where the driver has none.
struct ZkDrvTable {
  PFN_DrvEnablePDEV EnablePDEV;
  PFN_DrvCompletePDEV CompletePDEV;
  PFN_DrvDisablePDEV DisablePDEV;
  PFN_DrvEnableSurface EnableSurface;
  PFN_DrvDisableSurface DisableSurface;
  PFN_DrvResetPDEV ResetPDEV;
  PFN_DrvRealizeBrush RealizeBrush;
  PFN_DrvStrokePath StrokePath;
  PFN_DrvFillPath FillPath;
  PFN_DrvStrokeAndFillPath StrokeAndFillPath;
  PFN_DrvBitBlt BitBlt;
  PFN_DrvCopyBits CopyBits;
  PFN_DrvStretchBlt StretchBlt;
  PFN_DrvTextOut TextOut;
  PFN_DrvEscape Escape;
  PFN_DrvQueryFont QueryFont;
  PFN_DrvQueryFontTree QueryFontTree;
  PFN_DrvQueryFontData QueryFontData;
  PFN_DrvSendPage SendPage;
  PFN_DrvStartPage StartPage;
  PFN_DrvEndDoc EndDoc;
  PFN_DrvStartDoc StartDoc;
  PFN_DrvGetGlyphMode GetGlyphMode;
  PFN_DrvQueryAdvanceWidths QueryAdvanceWidths;
  PFN_DrvStretchBltROP StretchBltROP;
};

// Fills *table from a driver's DRVFN entries; false when an index repeats
// or lies beyond INDEX_LAST, or an entry has no function.
bool zk_drv_resolve_table(const DRVFN* entries, ULONG count, ZkDrvTable* table);
