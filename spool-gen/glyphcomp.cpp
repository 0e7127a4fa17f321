#include "spool-gen/glyphcomp.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/kvtstream/kvt_text.h"
#include "platform/base/byteorder.h"
#include "thunk-libs/compress_loader.h"
#include "thunk-libs/qzcmp.h"

bool glyph_compress_bitmap(CompressHandle* compressor, BYTE* data, DWORD* length)
{
  if (!compressor || !data || !length || *length < KVT_GLYPH_BITMAP_HEAD) return false;
  const std::uint32_t word = be_get32(data);
  if (!(word & KVT_GLYPH_BITMAP) || (word & KVT_GLYPH_COMPRESSED)) return false;
  const DWORD lines = be_get16(data + 12);
  const DWORD width = be_get16(data + 14);
  const DWORD bytesPerLine = data[16];
  if (lines == 0 || width == 0 || bytesPerLine < (width + 7) / 8) return false;
  const std::uint64_t rows = std::uint64_t{lines} * bytesPerLine;
  if (rows > *length - KVT_GLYPH_BITMAP_HEAD) return false;

  if (Compress_InitBitmap32(compressor, QZCMP_KIND_MMR, width, lines, bytesPerLine) != 0) return false;
  DWORD compressed = 0;
  BYTE* const bitmap = data + KVT_GLYPH_BITMAP_HEAD;
  bool ok = Compress_CompressBitmap32(compressor, bitmap, lines, &compressed) == 0;
  const std::uint64_t total = (KVT_GLYPH_BITMAP_HEAD + std::uint64_t{compressed} + 3) / 4 * 4;
  // The new glyph must fit where the old one was and in the word's 18 bits.
  ok = ok && compressed <= rows && total <= *length && total <= KVT_GLYPH_SIZE_MASK;
  std::vector<BYTE> out;
  if (ok) {
    // Taken into a buffer of its own first: a compressor that fails half way
    // must not leave a glyph that is neither form.
    out.resize(compressed ? compressed : 1);
    ok = Compress_GetBitmap32(compressor, out.data()) == 0;
  }
  Compress_FinishBitmap32(compressor);
  if (!ok) return false;
  std::memcpy(bitmap, out.data(), compressed);
  std::memset(bitmap + compressed, KVT_GLYPH_BITMAP_FILL, static_cast<std::size_t>(total) - KVT_GLYPH_BITMAP_HEAD - compressed);
  be_put32(data, (word & ~KVT_GLYPH_SIZE_MASK) | static_cast<std::uint32_t>(total) | KVT_GLYPH_COMPRESSED);
  *length = static_cast<DWORD>(total);
  return true;
}
