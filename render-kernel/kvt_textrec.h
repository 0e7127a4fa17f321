// Text and glyph records of the KVT stream (layouts in core/kvtstream/kvt_text.h):
// device-font strings ("DA", "DB"/"Db", "DC"/"Dc", "DD"/"Dd"), inline glyphs
// ("DE"/"De", "DF"/"Df") and the character memory's register and show
// records ("DH"/"DL", "DI"/"Di", "DM"/"Dm"), with the big-endian glyph data.
#pragma once

#include "core/kvtstream/kvt_text.h"
#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "render-kernel/job/textform.h"
#include "render-kernel/kvt_pdev.h"

#include <vector>

// Device fonts.
BOOL kvt_setfont(PDEV* pdev, WORD number);  // bit 0 is set on the wire
BOOL kvt_setfontscale(PDEV* pdev, const LONG matrix[6]);
BOOL kvt_setfontscaleF(PDEV* pdev, const float matrix[6]);
// n codes from origin: placement KVT_PLACE_ONE (pitch 0) or KVT_PLACE_PITCH.
// More than KVT_STRING_MAX_CHARS codes go out as several records, each from
// its first character's position.
BOOL kvt_drawstringA(PDEV* pdev, POINTL origin, BYTE placement, LONG pitch, ULONG n, const WORD* codes);
BOOL kvt_drawstringAF(PDEV* pdev, float x, float y, BYTE placement, float pitch, ULONG n, const WORD* codes);
// n codes at the glyph positions; the advances are the x positions less the
// first one's (y positions when vertical).
BOOL kvt_drawstringB(PDEV* pdev, BOOL vertical, const GLYPHPOS* glyphs, ULONG n, const WORD* codes);
BOOL kvt_drawstringBF(PDEV* pdev, BOOL vertical, const GLYPHPOS* glyphs, ULONG n, const WORD* codes);

// How the glyph data of a run are written.
struct KvtGlyphStyle {
  BOOL hostBased;
  BOOL fix16;       // 16-bit outline points (IsFIX16Outline)
  BOOL bold;        // emboldened by simulation
  float pointSize;  // host-based glyphs: the size in points
};

// Sizes of glyph data: a bitmap glyph's from its bits, an outline's from its
// counts. 0 when the engine gives no glyph.
DWORD kvt_BitmapGlyphSize(FONTOBJ* pfo, HGLYPH hg);
DWORD kvt_OutlineGlyphSize(const KvtOutline& outline, const KvtGlyphStyle& style);

// The glyph data of one glyph, big-endian. FALSE when the engine gives no
// glyph (nothing written then).
BOOL kvt_drawbitmapdata(PDEV* pdev, FONTOBJ* pfo, HGLYPH hg);
BOOL kvt_drawoutlinedata(PDEV* pdev, const KvtOutline& outline, const KvtGlyphStyle& style);

// Inline glyph records for n glyphs of one position mode ("DE"/"De" for one,
// "DF"/"Df" for a run), bitmaps or outlines. Every glyph's data are taken
// before the header goes out: FALSE with nothing written when one cannot be.
BOOL kvt_drawbitmapB(PDEV* pdev, FONTOBJ* pfo, BYTE mode, ULONG n, const GLYPHPOS* glyphs);
BOOL kvt_drawoutlineB(PDEV* pdev, BYTE mode, ULONG n, const GLYPHPOS* glyphs, const KvtOutline* outlines,
                      const KvtGlyphStyle& style);

// The character memory: register size bytes of glyph data at an address
// (the caller writes the data right after), show one by address.
BOOL kvt_registchar(PDEV* pdev, DWORD address, DWORD size);
BOOL kvt_registcharb(PDEV* pdev, DWORD address, DWORD size);
BOOL kvt_showchar(PDEV* pdev, DWORD address, LONG x, LONG y);
BOOL kvt_showcharF(PDEV* pdev, DWORD address, float x, float y);
BOOL kvt_showcharb(PDEV* pdev, DWORD address, LONG x, LONG y);
BOOL kvt_showcharbF(PDEV* pdev, DWORD address, float x, float y);
