// Font metric records come from the device description and the glyph-set
// resource from the driver's resource file: any bytes must give a metrics
// block whose parts lie inside it, or a glyph set whose runs stay inside the
// resource, or nothing.
#include "render-kernel/job/devfont.h"

#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  const std::vector<BYTE> bytes(data + 1, data + size);  // exact copy: a read past it is seen
  const auto n = static_cast<DWORD>(bytes.size());
  if (data[0] & 1) {
    FD_GLYPHSET* set = kvtFont_ParseGlyphSet(bytes.data(), n);
    if (set == nullptr) return 0;
    // Every run's handles lie inside the set's block.
    const auto* end = reinterpret_cast<const BYTE*>(set) + set->cjThis;
    ULONG glyphs = 0;
    for (ULONG r = 0; r < set->cRuns; ++r) {
      const WCRUN& run = set->awcrun[r];
      if (run.cGlyphs && reinterpret_cast<const BYTE*>(run.phg + run.cGlyphs) > end) __builtin_trap();
      glyphs += run.cGlyphs;
    }
    if (glyphs != set->cGlyphsSupported) __builtin_trap();
    EngFreeMem(set);
    return 0;
  }
  BYTE* block = pntfmConvertXfmToNtm(bytes.data(), n);
  if (block == nullptr) return 0;
  const KvtNtmHeader* h = kvtFont_Header(block);
  const auto* ifi = reinterpret_cast<const IFIMETRICS*>(block + h->ifiOffset);
  if (h->xfmOffset + h->xfmSize != h->size || h->ifiOffset + ifi->cjThis > h->size) __builtin_trap();
  KvtDevFont font{};
  font.block = block;
  setKvtFontInfo(block + h->xfmOffset, &font.widths, h->xfmSize);
  for (DWORD code : {0u, 0x41u, 0xFFu, 0x8140u, 0x889Fu, 0xFFFFu}) kvtFont_CharWidth(&font, code);
  EngFreeMem(block);
  return 0;
}
