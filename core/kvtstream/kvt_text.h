// Layouts of the KVT stream's text and glyph records, shared by the writer,
// the spooler-side reader and the dump tool: the fixed part of each record,
// where its offset fields sit, and the big-endian glyph data that the inline
// and download records carry (one checked reader for it).
//
// Record payloads are little-endian; glyph data are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/byteorder.h"

// --- fixed sizes (the whole payload, or the part before the variable data) ---------------------------
inline constexpr std::uint32_t KVT_DA_SIZE = 2;   // u16 device font number
inline constexpr std::uint32_t KVT_DB_SIZE = 12;  // six i16
inline constexpr std::uint32_t KVT_Db_SIZE = 24;  // six f32
inline constexpr std::uint32_t KVT_DC_HEAD = 13;  // then n x u16 codes
inline constexpr std::uint32_t KVT_Dc_HEAD = 19;
inline constexpr std::uint32_t KVT_DD_HEAD = 17;  // then (n-1) x i16 advances, n x u16 codes
inline constexpr std::uint32_t KVT_Dd_HEAD = 21;  // then (n-1) x f32 advances, n x u16 codes
inline constexpr std::uint32_t KVT_DE_HEAD = 19;  // then the glyph data
inline constexpr std::uint32_t KVT_De_HEAD = 27;
inline constexpr std::uint32_t KVT_DF_HEAD = 20;  // then m x i16 deltas, the glyph data
inline constexpr std::uint32_t KVT_Df_HEAD = 24;  // then m x f32 deltas, the glyph data
inline constexpr std::uint32_t KVT_DH_HEAD = 12;  // u32 address, u32 d, u32 12, glyph data
inline constexpr std::uint32_t KVT_DL_HEAD = 10;  // u16 address / 64, u32 d, u32 10, glyph data
inline constexpr std::uint32_t KVT_DI_SIZE = 8;
inline constexpr std::uint32_t KVT_Di_SIZE = 12;
inline constexpr std::uint32_t KVT_DM_SIZE = 6;
inline constexpr std::uint32_t KVT_Dm_SIZE = 10;
inline constexpr std::uint32_t KVT_DJ_ENTRY = 8;  // u32 old, u32 new address
inline constexpr std::uint32_t KVT_DN_ENTRY = 4;  // u16 old, u16 new address / 64

// --- offset fields (payload offsets of the u32 fields that hold an offset) -----------------------------
inline constexpr std::uint32_t KVT_DC_CODES_AT = 9;     // holds 13
inline constexpr std::uint32_t KVT_Dc_CODES_AT = 15;    // holds 19
inline constexpr std::uint32_t KVT_DD_ADVANCES_AT = 7;  // holds 17
inline constexpr std::uint32_t KVT_DD_CODES_AT = 13;    // holds 15 + 2n
inline constexpr std::uint32_t KVT_Dd_ADVANCES_AT = 11;  // holds 21
inline constexpr std::uint32_t KVT_Dd_CODES_AT = 17;     // holds 17 + 4n
inline constexpr std::uint32_t KVT_DE_DATA_AT = 11;      // holds 19
inline constexpr std::uint32_t KVT_De_DATA_AT = 19;      // holds 27
inline constexpr std::uint32_t KVT_DF_DELTAS_AT = 8;     // holds 20
inline constexpr std::uint32_t KVT_DF_DATA_AT = 12;      // holds 20 + 2m
inline constexpr std::uint32_t KVT_Df_DELTAS_AT = 12;    // holds 24
inline constexpr std::uint32_t KVT_Df_DATA_AT = 16;      // holds 24 + 4m
inline constexpr std::uint32_t KVT_DL_DATA_AT = 6;       // holds 10
inline constexpr std::uint32_t KVT_DH_DATA_AT = 8;       // holds 12

// --- field values ------------------------------------------------------------------------------------
// Placement of "DC"/"Dc".
inline constexpr std::uint8_t KVT_PLACE_PITCH = 1;  // n characters at a fixed x pitch
inline constexpr std::uint8_t KVT_PLACE_ONE = 2;    // one character, pitch 0
// Position modes of "DF"/"Df".
inline constexpr std::uint8_t KVT_POSMODE_X = 1;     // shared y, m = n-1 x deltas
inline constexpr std::uint8_t KVT_POSMODE_Y = 2;     // shared x, m = n-1 y deltas
inline constexpr std::uint8_t KVT_POSMODE_FREE = 3;  // m = 2n-2: an x and a y delta per glyph after the first
// A string record carries at most this many characters: its byte count is a
// u16, so 2n must fit.
inline constexpr std::uint32_t KVT_STRING_MAX_CHARS = 32767;
// The device font number of "DA" always has bit 0 set.
inline constexpr std::uint16_t KVT_DA_FLAG = 0x0001;

// The "b" forms ("DL", "DM"/"Dm", "DN") from this page-language version on.
inline constexpr std::uint32_t KVT_VERSION_B_FORMS = 0x01010801;
// Character memory addresses are multiples of this; the "b" forms send address / 64.
inline constexpr std::uint32_t KVT_CHARMEM_UNIT = 64;
// With 16-bit addresses / 64 the memory is at most 65,536 x 64 bytes.
inline constexpr std::uint64_t KVT_CHARMEM_B_MAX = 65536ull * 64;

// --- glyph data ---------------------------------------------------------------------------------------
// Glyph kinds of the character memory.
inline constexpr std::uint8_t KVT_GLYPH_KIND_OUTLINE = 17;
inline constexpr std::uint8_t KVT_GLYPH_KIND_BITMAP = 33;

// The first big-endian u32 of a glyph.
inline constexpr std::uint32_t KVT_GLYPH_SIZE_MASK = 0x0003FFFF;   // total size t of this glyph's data
inline constexpr std::uint32_t KVT_GLYPH_FLOAT = 0x00200000;       // outline: f32 points (else 16-bit)
inline constexpr std::uint32_t KVT_GLYPH_BITMAP = 0x00400000;      // a bitmap glyph
inline constexpr std::uint32_t KVT_GLYPH_GREY = 0x01000000;        // outline: drawn grey
inline constexpr std::uint32_t KVT_GLYPH_COMPRESSED = 0x02000000;  // bitmap: rows compressed (spooler side)
inline constexpr std::uint32_t KVT_GLYPH_BOLD = 0x38000000;        // outline: emboldened by simulation
inline constexpr std::uint32_t KVT_GLYPH_MAX_SIZE = KVT_GLYPH_SIZE_MASK;

// Bitmap glyph: u32 word, f32 origin x, f32 origin y, u16 height, u16 width,
// u8 bytes per row, u8 1, the rows (MSB left, top row first), filler 0x11.
inline constexpr std::uint32_t KVT_GLYPH_BITMAP_HEAD = 18;
inline constexpr std::uint8_t KVT_GLYPH_BITMAP_FILL = 0x11;
// Outline glyph: u32 word, u16 points P, u16 types T, [four f32 point sizes in
// a host-based job], the points (f32 x, y or two 16-bit 10.6 values), the
// types two per byte (first in the high nibble), filler 0x22.
inline constexpr std::uint32_t KVT_GLYPH_OUTLINE_HEAD = 8;
inline constexpr std::uint32_t KVT_GLYPH_OUTLINE_HOST_HEAD = 24;
inline constexpr std::uint8_t KVT_GLYPH_OUTLINE_FILL = 0x22;
inline constexpr std::uint8_t KVT_GLYPH_HOST_TYPES = 0x15;  // two such bytes open a host-based glyph's types
// Point types.
inline constexpr std::uint8_t KVT_PT_START = 1;
inline constexpr std::uint8_t KVT_PT_LINE = 2;
inline constexpr std::uint8_t KVT_PT_BEZIER = 4;  // the next three points
inline constexpr std::uint8_t KVT_PT_CLOSE = 5;
inline constexpr std::uint8_t KVT_PT_END = 6;

// Total size of a bitmap glyph of width x height pixels.
constexpr std::uint32_t kvt_bitmap_glyph_size(std::uint32_t width, std::uint32_t height)
{
  const std::uint64_t rows = static_cast<std::uint64_t>((width + 7) / 8) * height;
  const std::uint64_t t = (KVT_GLYPH_BITMAP_HEAD + rows + 3) / 4 * 4;
  return t > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(t);
}
// Total size of an outline glyph of points / types as stored (a host-based
// glyph's counts include its two size points and four opening types);
// pointBytes 4 (16-bit) or 8 (f32).
constexpr std::uint32_t kvt_outline_glyph_size(std::uint32_t points, std::uint32_t types, std::uint32_t pointBytes)
{
  const std::uint64_t t = (static_cast<std::uint64_t>(points) * pointBytes + (types + 1ull) / 2 + 11) / 4 * 4;
  return t > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(t);
}

// One glyph of glyph data, as read by kvt_glyph_read.
struct KvtGlyphView {
  std::uint32_t word = 0;  // the first u32, flags and size
  std::uint32_t size = 0;  // t: the bytes this glyph takes
  bool bitmap = false;
  bool compressed = false;
  // bitmap
  float originX = 0, originY = 0;
  std::uint32_t height = 0, width = 0, bytesPerRow = 0;
  const std::uint8_t* rows = nullptr;  // bytesPerRow x height (compressed: size - 18 bytes)
  // outline
  std::uint32_t points = 0, types = 0, pointBytes = 0;
  const std::uint8_t* pointData = nullptr;
  const std::uint8_t* typeData = nullptr;  // (types + 1) / 2 bytes
};

// Reads the glyph at data (avail bytes left in the glyph data): its size must
// lie within avail and hold what its header announces. hostBased: an outline
// carries the four size floats. False for a glyph that does not add up.
inline bool kvt_glyph_read(const std::uint8_t* data, std::size_t avail, bool hostBased, KvtGlyphView* out)
{
  if (avail < 4) return false;
  KvtGlyphView g;
  g.word = be_get32(data);
  g.size = g.word & KVT_GLYPH_SIZE_MASK;
  if (g.size > avail || g.size % 4 != 0) return false;
  g.bitmap = (g.word & KVT_GLYPH_BITMAP) != 0;
  if (g.bitmap) {
    if (g.size < KVT_GLYPH_BITMAP_HEAD) return false;
    g.compressed = (g.word & KVT_GLYPH_COMPRESSED) != 0;
    g.originX = be_getf32(data + 4);
    g.originY = be_getf32(data + 8);
    g.height = be_get16(data + 12);
    g.width = be_get16(data + 14);
    g.bytesPerRow = data[16];
    g.rows = data + KVT_GLYPH_BITMAP_HEAD;
    if (!g.compressed) {
      if (g.bytesPerRow < (g.width + 7) / 8) return false;
      if (static_cast<std::uint64_t>(g.bytesPerRow) * g.height > g.size - KVT_GLYPH_BITMAP_HEAD) return false;
    }
  } else {
    const std::uint32_t head = hostBased ? KVT_GLYPH_OUTLINE_HOST_HEAD : KVT_GLYPH_OUTLINE_HEAD;
    if (g.size < head) return false;
    g.points = be_get16(data + 4);
    g.types = be_get16(data + 6);
    g.pointBytes = (g.word & KVT_GLYPH_FLOAT) ? 8 : 4;
    // A host-based glyph's counts include the size floats (two points) and the opening types.
    const std::uint32_t ownPoints = hostBased ? (g.points >= 2 ? g.points - 2 : 0) : g.points;
    if (hostBased && g.points < 2) return false;
    const std::uint64_t need =
        head + static_cast<std::uint64_t>(ownPoints) * g.pointBytes + (static_cast<std::uint64_t>(g.types) + 1) / 2;
    if (need > g.size) return false;
    g.pointData = data + head;
    g.typeData = g.pointData + static_cast<std::size_t>(ownPoints) * g.pointBytes;
  }
  *out = g;
  return true;
}
