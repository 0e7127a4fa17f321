// Text of the user-mode renderer: DrvTextOut's glyphs go to the printer as
// bitmap glyphs, downloaded once into its glyph memory ("DH"/"DL") and shown
// by offset ("DI"/"Di", "DM"/"Dm"), or drawn inline ("DE"/"De") when the
// printer has no glyph memory or a glyph is too large for it.
#pragma once

#include <cstdint>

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

// One glyph at its position (device pixels): shown from the glyph memory
// (downloaded first when it is not held), or drawn inline without a memory,
// for a glyph number above 16 bits and for a glyph the memory cannot hold.
// fontUniq tells the realized fonts apart. FALSE when a write failed.
BOOL um_DrawGlyph(KvtContext* writer, const GLYPHBITS* gb, HGLYPH hg, ULONG fontUniq, POINTL at);

// The bitmap glyph as it is downloaded: the 18-byte header (the identifier
// word: total size with bit 22; origin; height; width; bytes per row; 1),
// the rows, filler 0x11 up to the total size, a multiple of 4.
std::uint32_t um_BitmapGlyphSize(std::uint32_t width, std::uint32_t height);
