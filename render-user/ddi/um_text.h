// Text of the user-mode renderer: DrvTextOut's glyphs go to the printer as
// bitmap glyphs, downloaded once into its glyph memory ("DH"/"DL") and shown
// by offset ("DI"/"Di", "DM"/"Dm"), or drawn inline ("DE"/"De") when the
// printer has no glyph memory or a glyph is too large for it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "render-user/ddi/um_pdev.h"

struct KvtContext;

namespace um {
BOOL DDI_DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                    BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
}  // namespace um

// Gives a new command writer the job's glyph memory of its configured size
// (nothing when it has none); the writer frees it.
void um_AttachGlyphMemory(KvtContext* writer);
// At the job's start: the outside bitmap compressor of the model (its
// library of kind 5) for downloaded bitmap glyphs, when the job's version
// has compressed bitmap fonts and the job is not host-based; kept with the
// writer's glyph memory and freed with it. Nothing when it does not load.
void um_LoadGlyphCompressor(UmPdev* pdev);

// One glyph at its position (device pixels) in the bitmap form: shown from
// the glyph memory (downloaded first when it is not held; compressed when the
// compressor takes it), or drawn inline without a memory, for a glyph number
// above 16 bits and for a glyph the memory cannot hold. fontUniq tells the
// realized fonts apart. FALSE when a write failed.
BOOL um_DrawGlyph(KvtContext* writer, const GLYPHBITS* gb, HGLYPH hg, ULONG fontUniq, POINTL at);

// How an outline glyph is written: 16-bit points (else floats), drawn grey,
// emboldened by simulation.
struct UmOutlineStyle {
  bool fix16;
  bool grey;
  bool bold;
};
// The same in the outline form (points in 28.4 from the engine's path, point
// types KVT_PT_*); the memory keys it apart from the glyph's bitmap form.
// FALSE when a write failed or the outline does not fit the form's 18-bit
// size (nothing written then).
BOOL um_DrawOutlineGlyph(KvtContext* writer, const std::vector<POINTFIX>& points, const std::vector<BYTE>& types,
                         const UmOutlineStyle& style, HGLYPH hg, ULONG fontUniq, POINTL at);
// The total size of an outline glyph of that many points and types.
std::uint32_t um_OutlineGlyphSize(std::size_t points, std::size_t types, bool fix16);

// The bitmap glyph as it is downloaded: the 18-byte header (the identifier
// word: total size with bit 22; origin; height; width; bytes per row; 1),
// the rows, filler 0x11 up to the total size, a multiple of 4.
std::uint32_t um_BitmapGlyphSize(std::uint32_t width, std::uint32_t height);
