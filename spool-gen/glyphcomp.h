// Compression of a downloaded bitmap glyph (DL/DH records) through the
// outside bitmap compressor: the rows after the 18-byte glyph header are
// replaced in place by their MMR form, the glyph word gets bit 25 and its
// new total size.
#pragma once

#include "platform/base/wintypes.h"

struct CompressHandle;

// data holds *length bytes of glyph data, one glyph. Compresses a bitmap
// glyph whose header and rows lie inside it; true when the glyph was
// rewritten (*length is then its new total, a multiple of 4). The glyph
// stays byte for byte as it came (false) without a compressor, for an
// outline or an already compressed glyph, for a header that does not add
// up, on any compressor failure, and when the compressed glyph would not be
// shorter than or as long as the space it came in.
bool glyph_compress_bitmap(CompressHandle* compressor, BYTE* data, DWORD* length);
