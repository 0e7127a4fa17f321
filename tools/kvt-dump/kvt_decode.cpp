// Decoder of the KVT record stream.
#include "tools/kvt-dump/kvt_decode.h"

#include "core/kvtstream/kvt_records.h"
#include "core/kvtstream/kvt_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

namespace {
using Bytes = std::span<const std::uint8_t>;

// Puts the value together byte by byte, so neither the host's byte order nor the alignment of p
// matters: the bytes 34 12 give 0x1234. The caller has to make sure that two bytes are there.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened to 32 unsigned bits before the shift; a plain int would be shifted into its
// sign bit when the top byte is 0x80 or more.
std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// std::to_chars writes the shortest text that reads back as the same float and ignores the locale,
// so a listing is the same on each machine. It adds no terminator, hence the string is built up to
// r.ptr.
std::string floatText(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The number of digits is a minimum, filled with zeros: hex(0x1F, 4) gives 0x001F.
std::string hex(std::uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
  return buf;
}

std::string hexBytes(Bytes b) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (std::uint8_t c : b) {
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

// A string in quotes; characters outside printable ASCII as \uXXXX.
std::string quoted(const std::u16string& s) {
  std::string out = "\"";
  for (char16_t c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out + "\"";
}

// Reads a payload field by field; any read past the end marks it bad.
struct Fields {
  Bytes p;
  // Never passes p.size(), because the readers go through has() before they advance it. The
  // subtractions p.size() - pos rely on that, as they would wrap around otherwise.
  std::size_t pos = 0;
  std::string text;
  // Holds the first error and doubles as the stop flag: once it is set, has() refuses further
  // reads and the readers return 0 or an empty span. Decoders can therefore run on without
  // checking each read, and kvtDump_parse drops the text of a failed record.
  std::string error;

  explicit Fields(Bytes payload) : p(payload) {}

  // Compares with the bytes left and not with pos + n, so a huge length taken from the stream
  // can't overflow the sum.
  bool has(std::size_t n) {
    if (!error.empty()) return false;
    if (n > p.size() - pos) {
      error = "payload too short";
      return false;
    }
    return true;
  }
  void put(const char* name, const std::string& value) {
    if (!text.empty()) text += ' ';
    text += name;
    text += '=';
    text += value;
  }
  // Like the other number readers, it takes a null name to mean that the value is read but not
  // listed. Decoders use this for offsets and counts which they check with expect() or print in
  // another form.
  std::uint32_t u8(const char* name) {
    if (!has(1)) return 0;
    std::uint32_t v = p[pos++];
    if (name) put(name, std::to_string(v));
    return v;
  }
  std::uint32_t u16(const char* name) {
    if (!has(2)) return 0;
    std::uint32_t v = le16(p.data() + pos);
    pos += 2;
    if (name) put(name, std::to_string(v));
    return v;
  }
  // The cast to 16 signed bits comes before the widening, so the bytes FF FF are listed as -1 and
  // not as 65535.
  std::int32_t i16(const char* name) {
    if (!has(2)) return 0;
    auto v = static_cast<std::int16_t>(le16(p.data() + pos));
    pos += 2;
    if (name) put(name, std::to_string(v));
    return v;
  }
  std::uint32_t u32(const char* name) {
    if (!has(4)) return 0;
    std::uint32_t v = le32(p.data() + pos);
    pos += 4;
    if (name) put(name, std::to_string(v));
    return v;
  }
  std::int32_t i32(const char* name) {
    auto v = static_cast<std::int32_t>(u32(nullptr));
    if (name && error.empty()) put(name, std::to_string(v));
    return v;
  }
  // Reads through u32 without a name and then prints eight hex digits. The error test stands in
  // for has(), so a failed read leaves no field in the text.
  std::uint32_t x32(const char* name) {
    std::uint32_t v = u32(nullptr);
    if (name && error.empty()) put(name, hex(v, 8));
    return v;
  }
  float f32(const char* name) {
    if (!has(4)) return 0;
    float v = std::bit_cast<float>(le32(p.data() + pos));
    pos += 4;
    if (name) put(name, floatText(v));
    return v;
  }
  // Value type 4 and three colour bytes, lowest first, then a reserved byte.
  void color(const char* name) {
    // The type is listed only when it differs from 4, and the reserved byte only when it isn't
    // zero, so the usual colour takes one field. The bytes 04 10 20 30 00 become 0x302010.
    std::uint32_t type = u8(nullptr);
    if (!has(4)) return;
    std::uint32_t v = p[pos] | (p[pos + 1] << 8) | (p[pos + 2] << 16);
    std::uint32_t reserved = p[pos + 3];
    pos += 4;
    if (type != 4) put("type", std::to_string(type));
    put(name, hex(v, 6));
    if (reserved != 0) put("reserved", std::to_string(reserved));
  }
  // Does not stop the decoder, it only records the mismatch. An earlier error is kept, so a value
  // of 0 from a failed read doesn't replace "payload too short" with a misleading message.
  void expect(std::uint32_t got, std::uint32_t want, const char* what) {
    if (error.empty() && got != want)
      error = std::string(what) + " is " + std::to_string(got) + ", not " + std::to_string(want);
  }
  Bytes take(std::size_t n) {
    if (!has(n)) return {};
    Bytes b = p.subspan(pos, n);
    pos += n;
    return b;
  }
  // Up to 64 bytes are listed in hex. Longer data is reduced to its length under the name with
  // "Bytes" added, for example dataBytes=1000, but is still consumed so that done() finds the end.
  void blob(const char* name, std::size_t n) {
    Bytes b = take(n);
    if (!error.empty()) return;
    if (n <= 64) {
      put(name, hexBytes(b));
    } else {
      put((std::string(name) + "Bytes").c_str(), std::to_string(n));
    }
  }
  // Takes units * 2 bytes in one step, so a short payload gives an empty string and an error, not
  // half a name. Zero units are kept; callers deal with terminators.
  std::u16string utf16(std::size_t units) {
    std::u16string s;
    Bytes b = take(units * 2);
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) s += static_cast<char16_t>(le16(b.data() + i));
    return s;
  }
  // The final check of each record: a payload has to be used up exactly. A decoder that reads by
  // offset has to set pos to the end itself, or its whole payload would be reported as surplus.
  bool done() {
    if (error.empty() && pos != p.size()) error = std::to_string(p.size() - pos) + " bytes after the last field";
    return error.empty();
  }
  std::size_t left() const { return p.size() - pos; }
};

using Decode = void (*)(Fields&);

// For records without a payload. It reads nothing, so done() rejects the record if there are bytes
// after all.
void none(Fields&) {}

void origin16(Fields& f) {
  f.i16("x");
  f.i16("y");
}
void originF(Fields& f) {
  f.f32("x");
  f.f32("y");
}

void rect16(Fields& f) {
  f.i16("left");
  f.i16("top");
  f.i16("right");
  f.i16("bottom");
}
void rectF(Fields& f) {
  f.f32("left");
  f.f32("top");
  f.f32("right");
  f.f32("bottom");
}

// Consumes n pairs of x and y and lists them as one field, for example points=(1,2) (3,4). The
// loop ends at the first failed read, so a count larger than the payload doesn't run on.
void points16(Fields& f, std::size_t n, const char* name) {
  std::string s;
  for (std::size_t i = 0; i < n && f.error.empty(); ++i) {
    std::int32_t x = f.i16(nullptr), y = f.i16(nullptr);
    if (!s.empty()) s += ' ';
    s += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  }
  if (f.error.empty()) f.put(name, s);
}
void pointsF(Fields& f, std::size_t n, const char* name) {
  std::string s;
  for (std::size_t i = 0; i < n && f.error.empty(); ++i) {
    float x = f.f32(nullptr), y = f.f32(nullptr);
    if (!s.empty()) s += ' ';
    s += "(" + floatText(x) + "," + floatText(y) + ")";
  }
  if (f.error.empty()) f.put(name, s);
}

void lineStyle(Fields& f, bool isFloat) {
  std::uint32_t style = f.u8("style");
  // Style 1 has the same head as the dashed form with all its other bytes zero: offset, count and
  // dash offset take 2 + 1 + 4 = 7 bytes, or 4 + 1 + 4 = 9 with a float offset.
  if (style == 1) {
    Bytes rest = f.take(isFloat ? 9 : 7);
    for (std::uint8_t b : rest) f.expect(b, 0, "a solid style byte");
    return;
  }
  f.expect(style, 6, "the style");
  if (isFloat)
    f.f32("offset");
  else
    f.i16("offset");
  std::uint32_t count = f.u8("count");
  // The dashes follow the head directly: 1 + 2 + 1 + 4 = 8 bytes, or 10 when the offset is a
  // float.
  f.expect(f.u32(nullptr), isFloat ? 10 : 8, "the dash offset");
  std::size_t each = isFloat ? 4 : 2;
  // The number of dashes comes from the bytes left, because the count field is one byte and is
  // compared with the low eight bits only: 300 dashes go with a count of 44. A remainder that is
  // no whole dash is left for done() to report.
  std::size_t n = f.left() / each;
  f.expect(static_cast<std::uint32_t>(n & 0xFF), count, "the dash count");
  std::string s;
  for (std::size_t i = 0; i < n && f.error.empty(); ++i) {
    if (!s.empty()) s += ',';
    s += isFloat ? floatText(f.f32(nullptr)) : std::to_string(f.i16(nullptr));
  }
  if (f.error.empty()) f.put("dashes", s);
}

void maskPattern(Fields& f, bool isFloat) {
  if (isFloat)
    originF(f);
  else
    origin16(f);
  f.u8("object");
  f.color("color");
  f.expect(f.u8(nullptr), 1, "the mask kind");
  std::uint32_t w = f.u16("width"), h = f.u16("height");
  // The head up to here is the origin (4 bytes, or 8 as floats), object 1, colour 5, mask kind 1,
  // size 4 and this offset 4, so 19 or 23. The rows have to start right behind it, which is why
  // they can simply be read next.
  f.expect(f.u32(nullptr), isFloat ? 23 : 19, "the row offset");
  // One bit per pixel with each row filled up to whole bytes: a mask 10 wide and 3 high has (10 +
  // 7) / 8 = 2 bytes per row and 6 in all.
  f.blob("rows", static_cast<std::size_t>(h) * ((w + 7) / 8));
}

void rasterPattern(Fields& f, bool isFloat) {
  if (isFloat)
    originF(f);
  else
    origin16(f);
  f.u8("object");
  f.expect(f.u8(nullptr), 4, "the colour kind");
  f.expect(f.u8(nullptr), 8, "the pixel depth");
  std::uint32_t w = f.u16("width"), h = f.u16("height");
  f.expect(f.u8(nullptr), 1, "the pattern kind");
  std::uint32_t bytes = f.u32(nullptr);
  // Three bytes per pixel and no row padding: an 8 by 8 pattern has 3 * 8 * 8 = 192 bytes.
  f.expect(bytes, 3 * w * h, "the pixel bytes");
  f.expect(f.u32(nullptr), isFloat ? 24 : 20, "the pixel offset");
  f.blob("pixels", bytes);
}

// "CQ"/"Cq": the image header, then the mask rows, the palette and the rows,
// each where its offset says and as long as its field says.
void drawImage(Fields& f, bool isFloat) {
  // The length of all fields before the image data. The eight leading values take 16 bytes as
  // integers and 32 as floats, and the other fields take 42, which gives 58 or 74. Adding a field
  // below means changing both numbers.
  const std::uint32_t head = isFloat ? 74 : 58;
  for (const char* n : {"x", "y", "m0", "m1", "m2", "m3", "m4", "m5"}) isFloat ? (void)f.f32(n) : (void)f.i16(n);
  f.u16("width");
  f.u16("height");
  const std::uint32_t mask = f.u8("mask");
  f.expect(f.u8(nullptr), 0, "the byte after the mask kind");
  const std::uint32_t maskBytes = f.u32("maskBytes");
  f.u8("image");
  f.u8("space");
  f.u8("entryBits");
  f.u16("entries");
  const std::uint32_t paletteBytes = f.u16("paletteBytes");
  // The offsets are checked against the order mask, palette, data without gaps. That is what
  // allows the three blocks to be read one after another at the end instead of by offset.
  f.expect(f.u32(nullptr), head + maskBytes, "the palette offset");
  f.expect(f.u8(nullptr), 1, "the byte before the depth");
  f.u8("bits");
  f.u8("method");
  const std::uint32_t dataBytes = f.u32("dataBytes");
  // Only mask kind 2 has its rows in the record, directly behind the header; for the other kinds
  // this offset has to be 0.
  f.expect(f.u32(nullptr), mask == 2 ? head : 0, "the mask offset");
  f.expect(f.u32(nullptr), head + maskBytes + paletteBytes, "the data offset");
  f.u16("request");
  f.u32("rotation");
  // Blocks of length zero are skipped, so the listing shows no empty mask or palette field.
  if (maskBytes) f.blob("mask", maskBytes);
  if (paletteBytes) f.blob("palette", paletteBytes);
  f.blob("data", dataBytes);
}

// "CP"/"Cp": an image mask painted with the brush.
void drawImageMask(Fields& f, bool isFloat) {
  isFloat ? (void)f.f32("x") : (void)f.i16("x");
  isFloat ? (void)f.f32("y") : (void)f.i16("y");
  const std::uint32_t w = f.u16("width"), h = f.u16("height");
  f.u8("invert");
  for (const char* n : {"m0", "m1", "m2", "m3", "m4", "m5"}) isFloat ? (void)f.f32(n) : (void)f.i16(n);
  const std::uint32_t bytes = f.u32(nullptr);
  // Rows are padded to whole bytes, so the width is rounded up before it is multiplied by the
  // height: 9 by 2 pixels need 2 * 2 = 4 bytes.
  f.expect(bytes, (w + 7) / 8 * h, "the row bytes");
  f.expect(f.u32(nullptr), isFloat ? 45 : 29, "the row offset");
  f.blob("rows", bytes);
}

// --- text and glyph records ---------------------------------------------------------------------------
// Character codes as four hex digits each, comma-separated (the first 512).
void codes(Fields& f, std::size_t n) {
  std::string s;
  // All n codes are read even though 512 at most are listed; stopping early would make done()
  // report the rest as surplus bytes.
  for (std::size_t i = 0; i < n && f.error.empty(); ++i) {
    const std::uint32_t c = f.u16(nullptr);
    if (i < 512) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%s%04X", i ? "," : "", c);
      s += buf;
    }
  }
  if (n > 512) s += ",...";
  if (f.error.empty()) f.put("codes", s);
}

// Signed values of 16 bits or floats as a comma-separated list.
void values(Fields& f, std::size_t n, bool isFloat, const char* name) {
  std::string s;
  for (std::size_t i = 0; i < n && f.error.empty(); ++i) {
    if (i) s += ',';
    s += isFloat ? floatText(f.f32(nullptr)) : std::to_string(f.i16(nullptr));
  }
  if (f.error.empty()) f.put(name, s);
}

// "DC"/"Dc": codes at one position, one or at a fixed pitch.
void drawString(Fields& f, bool isFloat) {
  isFloat ? (void)f.f32("x") : (void)f.i16("x");
  isFloat ? (void)f.f32("y") : (void)f.i16("y");
  const std::uint32_t placement = f.u8("placement");
  isFloat ? (void)f.f32("pitch") : (void)f.i16("pitch");
  const std::uint32_t bytes = f.u16(nullptr);
  f.expect(f.u32(nullptr), isFloat ? KVT_Dc_HEAD : KVT_DC_HEAD, "the code offset");
  // The count is in bytes while codes have two bytes each, so an odd count can't be right, and a
  // string without codes is rejected too. The checks wait for an error-free state so that they
  // don't hide an earlier message.
  if (f.error.empty() && (bytes % 2 != 0 || bytes == 0)) f.error = "a code byte count of " + std::to_string(bytes);
  if (f.error.empty() && placement == KVT_PLACE_ONE && bytes != 2) f.error = "one-character placement with more codes";
  f.put("n", std::to_string(bytes / 2));
  codes(f, bytes / 2);
}

// "DD"/"Dd": codes with an advance for each after the first.
void drawStringPitch(Fields& f, bool isFloat) {
  isFloat ? (void)f.f32("x") : (void)f.i16("x");
  isFloat ? (void)f.f32("y") : (void)f.i16("y");
  f.expect(f.u8(nullptr), 1, "the byte after the position");
  const std::uint32_t advances = f.u16(nullptr);
  f.expect(f.u32(nullptr), isFloat ? KVT_Dd_HEAD : KVT_DD_HEAD, "the advance offset");
  const std::uint32_t bytes = f.u16(nullptr);
  // The first code stands at the position itself and needs no advance, so there is one code more
  // than advances: 3 advances go with 4 codes, or 8 bytes.
  f.expect(bytes, 2 * (advances + 1), "the code byte count");
  const std::uint32_t head = isFloat ? KVT_Dd_HEAD : KVT_DD_HEAD;
  // The advances lie between the head and the codes: with 3 advances of 16 bits the codes start 6
  // bytes behind the head, with floats 12.
  f.expect(f.u32(nullptr), head + (isFloat ? 4 : 2) * advances, "the code offset");
  f.put("n", std::to_string(advances + 1));
  values(f, advances, isFloat, "advances");
  codes(f, advances + 1);
}

// Glyph data of d bytes: each glyph as B<width>x<height> (z: compressed) or
// O<points>p<types>t (f: float points, g: grey, b: bold), with its total.
void glyphData(Fields& f, std::uint32_t d) {
  Bytes data = f.take(d);
  if (!f.error.empty()) return;
  std::string s;
  std::size_t pos = 0;
  int n = 0;
  while (pos < data.size()) {
    KvtGlyphView g;
    // A glyph of size 0 counts as an error, since pos would stand still and the loop would never
    // end. kvt_glyph_read is given just the bytes left, not the whole block.
    if (!kvt_glyph_read(data.data() + pos, data.size() - pos, false, &g) || g.size == 0) {
      f.error = "glyph " + std::to_string(n + 1) + " does not add up";
      return;
    }
    // Only the first 64 glyphs are described, but the loop goes on to check and count the rest, so
    // glyphCount is the true total.
    if (n < 64) {
      if (!s.empty()) s += ',';
      if (g.bitmap) {
        s += "B" + std::to_string(g.width) + "x" + std::to_string(g.height) + (g.compressed ? "z" : "");
      } else {
        s += "O" + std::to_string(g.points) + "p" + std::to_string(g.types) + "t";
        if (g.word & KVT_GLYPH_FLOAT) s += 'f';
        if (g.word & KVT_GLYPH_GREY) s += 'g';
        if (g.word & KVT_GLYPH_BOLD) s += 'b';
      }
      s += ":" + std::to_string(g.size);
    }
    pos += g.size;
    ++n;
  }
  if (n > 64) s += ",...";
  f.put("glyphCount", std::to_string(n));
  f.put("glyphs", s);
}

// "DE"/"De": one glyph inline.
void drawData(Fields& f, bool isFloat) {
  isFloat ? (void)f.f32("x") : (void)f.i16("x");
  isFloat ? (void)f.f32("y") : (void)f.i16("y");
  f.expect(f.u8(nullptr), 1, "the byte after the position");
  if (isFloat) {
    f.expect(f.u32(nullptr), 0, "the first reserved value");
    f.expect(f.u32(nullptr), 0, "the second reserved value");
  } else {
    // The cast keeps any non-zero value non-zero, so a negative one fails the check as well,
    // though the message shows it as a large unsigned number: -1 appears as 4294967295.
    f.expect(static_cast<std::uint32_t>(f.i16(nullptr)), 0, "the first reserved value");
    f.expect(static_cast<std::uint32_t>(f.i16(nullptr)), 0, "the second reserved value");
  }
  f.expect(f.u16(nullptr), 1, "the glyph count");
  f.expect(f.u32(nullptr), isFloat ? KVT_De_HEAD : KVT_DE_HEAD, "the data offset");
  glyphData(f, f.u32(nullptr));
}

// "DF"/"Df": a run of glyphs inline with their position deltas.
void drawDataRun(Fields& f, bool isFloat) {
  isFloat ? (void)f.f32("x") : (void)f.i16("x");
  isFloat ? (void)f.f32("y") : (void)f.i16("y");
  f.expect(f.u8(nullptr), 1, "the byte after the position");
  const std::uint32_t mode = f.u8("mode");
  const std::uint32_t m = f.u16(nullptr);
  const std::uint32_t head = isFloat ? KVT_Df_HEAD : KVT_DF_HEAD;
  f.expect(f.u32(nullptr), head, "the delta offset");
  // The glyph data follows the m deltas, so its offset grows with them: 4 deltas of 16 bits put it
  // 8 bytes behind the head, float deltas 16.
  f.expect(f.u32(nullptr), head + (isFloat ? 4 : 2) * m, "the data offset");
  const std::uint32_t d = f.u32(nullptr);
  // Mode 3 needs an even number of deltas, the other two modes take any number. Both limits are
  // checked before the deltas are read.
  if (f.error.empty() && (mode < 1 || mode > 3 || (mode == 3 && m % 2 != 0)))
    f.error = "position mode " + std::to_string(mode) + " with " + std::to_string(m) + " deltas";
  values(f, m, isFloat, "deltas");
  glyphData(f, d);
}

// "DH"/"DL": a glyph registered in the character memory.
void download(Fields& f, bool b) {
  if (b) {
    // The short form stores the address in 16 bits as a multiple of KVT_CHARMEM_UNIT. It is
    // multiplied out, so the listing shows addresses that can be compared with those of the 32-bit
    // form.
    f.put("address", std::to_string(f.u16(nullptr) * KVT_CHARMEM_UNIT));
  } else {
    f.u32("address");
  }
  const std::uint32_t d = f.u32(nullptr);
  f.expect(f.u32(nullptr), b ? KVT_DL_HEAD : KVT_DH_HEAD, "the data offset");
  glyphData(f, d);
}

// The two flags are independent: isFloat picks the type of the position and b the width of the
// address, so this one function serves four record codes.
void showFont(Fields& f, bool isFloat, bool b) {
  isFloat ? (void)f.f32("x") : (void)f.i16("x");
  isFloat ? (void)f.f32("y") : (void)f.i16("y");
  if (b) {
    f.put("address", std::to_string(f.u16(nullptr) * KVT_CHARMEM_UNIT));
  } else {
    f.u32("address");
  }
}

void moveGlyph(Fields& f, bool b) {
  std::string s;
  const std::size_t entry = b ? KVT_DN_ENTRY : KVT_DJ_ENTRY;
  // The list has no count of its own; its length has to be a whole number of entries. Checking
  // this first means that the loop ends exactly at the end of the payload.
  if (f.left() % entry != 0) f.error = "a move list of " + std::to_string(f.left()) + " bytes";
  while (f.error.empty() && f.left() > 0) {
    // Source and target are read in separate statements because their order in the entry matters.
    // They are listed as from>to in the same address unit for both forms.
    const std::uint32_t from = b ? f.u16(nullptr) * KVT_CHARMEM_UNIT : f.u32(nullptr);
    const std::uint32_t to = b ? f.u16(nullptr) * KVT_CHARMEM_UNIT : f.u32(nullptr);
    if (!s.empty()) s += ',';
    s += std::to_string(from) + ">" + std::to_string(to);
  }
  if (f.error.empty()) f.put("moves", s);
}

// "B0": relative points as variable-length integers.
bool varint(Bytes d, std::size_t* pos, std::int32_t* out) {
  if (*pos >= d.size()) return false;
  std::uint8_t b = d[(*pos)++];
  // Only the first byte carries a sign, in bit 6, which leaves it six bits of value. Later bytes
  // carry seven, and bit 7 says in each that another byte follows.
  bool negative = b & 0x40;
  std::uint32_t m = b & 0x3F;
  int n = 1;
  while (b & 0x80) {
    // At most four bytes belong to a number, which gives 6 + 3 * 7 = 27 bits, so neither the shift
    // nor the negation below can overflow.
    if (*pos >= d.size() || ++n > 4) return false;
    b = d[(*pos)++];
    // The most significant part comes first. C1 05 reads as follows: C1 has the continuation and
    // sign bits and the value 1, then 1 << 7 | 5 = 133, so the result is -133.
    m = (m << 7) | (b & 0x7F);
  }
  *out = negative ? -static_cast<std::int32_t>(m) : static_cast<std::int32_t>(m);
  return true;
}

void linetoV(Fields& f) {
  std::uint32_t n = f.u16("n");
  std::uint32_t d = f.u32(nullptr);
  // The head has 2 bytes for the count, 4 for the data length and 4 for this offset, so the data
  // starts at 10.
  f.expect(f.u32(nullptr), 10, "the data offset");
  Bytes data = f.take(d);
  if (!f.error.empty()) return;
  std::string s;
  std::size_t pos = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::int32_t dx, dy;
    // The point count and the byte length are stored separately and have to agree. Here the data
    // ends too early or holds a number that is too long; data left over is caught after the loop.
    if (!varint(data, &pos, &dx) || !varint(data, &pos, &dy)) {
      f.error = "relative point " + std::to_string(i) + " cannot be read";
      return;
    }
    if (!s.empty()) s += ' ';
    s += "(" + std::to_string(dx) + "," + std::to_string(dy) + ")";
  }
  if (pos != data.size()) f.error = "point data longer than its points";
  f.put("deltas", s);
}

void startPage(Fields& f) {
  f.u8("color");
  f.u8("bin");
  f.u8("paper");
  f.f32("width");
  f.f32("length");
  f.u32("direction");
}

void docName(Fields& f) {
  // The name has no length field and fills the whole payload. Asking for at least two bytes also
  // makes sure that s.back() below is never called on an empty string.
  if (f.left() % 2 != 0 || f.left() < 2) {
    f.error = "a name needs whole UTF-16 units and its terminator";
    return;
  }
  std::u16string s = f.utf16(f.left() / 2);
  if (s.back() != 0) {
    f.error = "the name has no terminator";
    return;
  }
  s.pop_back();
  f.put("name", quoted(s));
}

void ansiName(Fields& f, std::size_t n) {
  Bytes b = f.take(n);
  std::u16string s(b.begin(), b.end());
  if (f.error.empty()) f.put("name", quoted(s));
}

// Whole structures: fields by offset and size, little-endian, in layout order.
struct Field {
  // Counted from the start of the payload. structFields reads offset and size without a bounds
  // check, so an entry must lie within the length of its record.
  std::uint32_t offset;
  std::uint8_t size;  // 1, 2, 4; 0 for a UTF-16 name of 261 units
  const char* name;
};

// Ranges without an entry are simply not listed, such as the bytes 8 to 11. The two names take 261
// * 2 = 522 bytes each, which leads from 236 to 758 and on to 1280.
constexpr Field kJobInfo[] = {
    {0, 4, "pdlVersion"},
    {4, 4, "osVersion"},
    {12, 4, "colorMode"},
    {16, 4, "flag1289"},
    {20, 4, "autoColorDetect"},
    {24, 4, "autoColorLevel"},
    {28, 4, "autoColorKind"},
    {32, 2, "duplex"},
    {34, 2, "nup"},
    {36, 2, "headerDeferred"},
    {40, 4, "skipBlankPages"},
    {48, 4, "poster"},
    {52, 2, "posterColumns"},
    {54, 2, "posterRows"},
    {56, 4, "posterCropMarks"},
    {60, 4, "booklet"},
    {64, 4, "bookletDivision"},
    {68, 4, "bookletSheetsPerPart"},
    {72, 4, "bookletDriverOrder"},
    {76, 4, "coverNoDuplex"},
    {80, 4, "bookletByDriver"},
    {84, 4, "stampPhysical"},
    {88, 4, "stampLogical"},
    {92, 4, "stampFirstPageOnly"},
    {96, 4, "stampTransparent"},
    {100, 4, "outputFollowsInput"},
    {104, 4, "trayMayChange"},
    {112, 4, "duplexMayChange"},
    {120, 4, "thinLineMode"},
    {124, 4, "subPathMode"},
    {128, 4, "formRegistration"},
    {132, 4, "formOverlay"},
    {136, 4, "frontCoverMode"},
    {140, 4, "headerPrinting"},
    {144, 4, "headerOnBooklet"},
    {148, 2, "headerPosition1"},
    {150, 2, "headerPosition2"},
    {152, 2, "headerPosition3"},
    {154, 2, "headerPosition4"},
    {156, 2, "headerPosition5"},
    {158, 2, "headerPosition6"},
    {160, 4, "imageRotation"},
    {164, 2, "finishing1"},
    {166, 2, "finishing2"},
    {168, 4, "wholePaper"},
    {172, 4, "appMargins"},
    {176, 2, "copies"},
    {180, 4, "storeAll"},
    {184, 4, "collateByStoring"},
    {188, 4, "reverseOrder"},
    {192, 4, "viaTempFile"},
    {196, 2, "frontCoverTray"},
    {198, 2, "firstTray"},
    {208, 2, "escapeStatus"},
    {212, 4, "formFileDisabled"},
    {216, 4, "capability18"},
    {220, 4, "collate"},
    {224, 4, "flag1320"},
    {228, 4, "printType"},
    {232, 4, "slipSheets"},
    {236, 0, "docName"},
    {758, 0, "outputName"},
    {1280, 4, "printer"},
    {1284, 4, "openArg"},
    {1288, 4, "markingStatus1"},
    {1292, 4, "markingStatus2"},
    {1296, 4, "backCover"},
    {1300, 4, "insertSheets"},
    {1304, 2, "backCoverTray"},
    {1306, 2, "insertTray"},
    {1348, 4, "hostBased"},
};

// The position in the array is the position of the 16-bit value, so marginLeft at index 9 lies at
// byte 18 of its block. A null entry keeps the place of a value that is not listed; removing one
// would shift the names behind it. paperFields walks 16 entries.
constexpr const char* kPaperFields[] = {"paperId",      "width", "height",     "printWidth", "printHeight", "xOffset",
                                        "yOffset",      nullptr, nullptr,      "marginLeft", "marginRight", "marginTop",
                                        "marginBottom", nullptr, "duplexable", nullptr};

// Lists the fields outside the two paper blocks, which take the bytes 0 to 31 and 36 to 67 and are
// printed by paperFields.
constexpr Field kLayoutInfo[] = {
    {32, 4, "landscape"},
    {68, 4, "rotate180"},
    {72, 4, "duplexBinding"},
    {76, 4, "bindingSide"},
    {80, 2, "bindingMargin1"},
    {82, 2, "bindingMargin2"},
    {84, 4, "zoomOn"},
    {88, 2, "zoomPercent"},
    {92, 4, "keepSize"},
    {96, 2, "inputTray"},
    {100, 4, "nupOrder"},
    {104, 4, "nupNumber"},
    {108, 4, "nupTurn"},
    {112, 2, "pagesAcross"},
    {114, 2, "pagesDown"},
    {116, 4, "orientation"},
    {120, 4, "nupOutputTurned"},
    {124, 2, "xResolution"},
    {126, 2, "yResolution"},
    {128, 4, "booklet1291"},
    {132, 4, "booklet1292"},
    {136, 2, "booklet324"},
    {140, 4, "bookletBinding"},
    {144, 2, "posterColumns"},
    {146, 2, "posterRows"},
    {148, 4, "printOrigin"},
    {152, 2, "appMarginLeft"},
    {154, 2, "appMarginRight"},
    {156, 2, "appMarginTop"},
    {158, 2, "appMarginBottom"},
    {160, 2, "appMarginPaperId"},
    {164, 4, "adjustPosition"},
    {168, 2, "adjustX"},
    {170, 2, "adjustY"},
    {172, 4, "posterHalfTurn"},
};

constexpr Field kPageCtrl[] = {
    {0, 4, "flags"},           {4, 4, "storeFlags"},       {8, 4, "pageColorMode"},
    {88, 2, "sheetCount"},     {90, 2, "physicalCount"},   {92, 2, "logicalCount"},
    {94, 2, "logicalIndex"},   {96, 2, "surfaceIndex"},    {100, 2, "storeFirstPage"},
    {102, 2, "storeCount"},    {104, 4, "stampMode"},      {116, 4, "headerMode"},
    {120, 4, "imageRotation"}, {124, 4, "noPaperCommand"}, {130, 2, "lastTray"},
    {132, 4, "chargeKind"},    {136, 4, "paperDirection"}, {140, 4, "duplexSetting"},
};

void structFields(Fields& f, std::span<const Field> table) {
  for (const Field& d : table) {
    // Reads directly from the payload without has(). For a kind with a fixed length, kvtDump_parse
    // has compared the length before the decoder runs, so that length has to cover the last entry
    // of the table: 1348 + 4 = 1352 bytes for kJobInfo.
    const std::uint8_t* p = f.p.data() + d.offset;
    if (d.size == 0) {
      std::u16string s;
      // The name ends at its first zero unit, or after 261 units if there is none, so the loop
      // can't run into the next field.
      for (int i = 0; i < 261; ++i) {
        char16_t c = static_cast<char16_t>(le16(p + 2 * i));
        if (c == 0) break;
        s += c;
      }
      f.put(d.name, quoted(s));
    } else {
      std::uint32_t v = d.size == 1 ? p[0] : d.size == 2 ? le16(p) : le32(p);
      // Decided by position, not by name: only a four-byte field at offset 0 is listed in hex.
      // Other four-byte fields are listed as signed and shorter ones as unsigned, so FF FF FF FF
      // gives -1 and FF FF gives 65535.
      bool isHex = d.offset == 0 && d.size == 4;  // the version word or the flag words
      if (isHex) {
        f.put(d.name, hex(v, 8));
      } else if (d.size == 4) {
        f.put(d.name, std::to_string(static_cast<std::int32_t>(v)));
      } else {
        f.put(d.name, std::to_string(v));
      }
    }
  }
  // Nothing was read through the cursor, so it is moved to the end here; otherwise done() would
  // report the whole payload as left over. Ranges without a table entry are passed over in
  // silence.
  f.pos = f.p.size();
}

// Lists one block of 16 values of two bytes that starts at the given offset. The prefix keeps the
// two blocks of a record apart, as in in.width and out.width. It doesn't move pos; the
// structFields call after it does.
void paperFields(Fields& f, std::uint32_t offset, const char* prefix) {
  for (int i = 0; i < 16; ++i) {
    if (kPaperFields[i] == nullptr) continue;
    std::string name = std::string(prefix) + kPaperFields[i];
    f.put(name.c_str(), std::to_string(le16(f.p.data() + offset + 2 * i)));
  }
}

void jobInfo(Fields& f) { structFields(f, kJobInfo); }
void layoutInfo(Fields& f) {
  paperFields(f, 0, "in.");
  paperFields(f, 36, "out.");
  structFields(f, kLayoutInfo);
}
void pageCtrl(Fields& f) { structFields(f, kPageCtrl); }

// The offsets up to 94 are those of the Windows DEVMODEW structure, whose public part is 220 bytes
// long; the fields from 220 on belong to the driver. Like structFields it reads without bounds
// checks, so the payload has to reach the end of the model name at 224 + 64 = 288.
void devmode(Fields& f) {
  const std::uint8_t* p = f.p.data();
  f.put("dmSize", std::to_string(le16(p + 68)));
  f.put("dmDriverExtra", std::to_string(le16(p + 70)));
  f.put("dmFields", hex(le32(p + 72), 8));
  f.put("orientation", std::to_string(static_cast<std::int16_t>(le16(p + 76))));
  f.put("paperSize", std::to_string(static_cast<std::int16_t>(le16(p + 78))));
  f.put("copies", std::to_string(static_cast<std::int16_t>(le16(p + 86))));
  f.put("defaultSource", std::to_string(static_cast<std::int16_t>(le16(p + 88))));
  // Read as signed because Windows uses negative values here for the predefined qualities: FC FF
  // is listed as -4 (DMRES_HIGH), while a positive value is a resolution.
  f.put("printQuality", std::to_string(static_cast<std::int16_t>(le16(p + 90))));
  f.put("color", std::to_string(static_cast<std::int16_t>(le16(p + 92))));
  f.put("duplex", std::to_string(static_cast<std::int16_t>(le16(p + 94))));
  f.put("structVersion", hex(le16(p + 220), 4));
  f.put("driverVersion", hex(le16(p + 222), 4));
  std::u16string model;
  for (int i = 0; i < 32; ++i) {
    char16_t c = static_cast<char16_t>(le16(p + 224 + 2 * i));
    if (c == 0) break;
    model += c;
  }
  f.put("model", quoted(model));
  f.pos = f.p.size();
}

// The size is the length of the data behind it, without its own four bytes. If it is larger than
// the rest, take() fails; if it is smaller, done() reports the surplus.
void sizedBlock(Fields& f) {
  std::uint32_t n = f.u32("size");
  f.blob("data", n);
}

// A record kind of the shared table with its field decoder.
struct Kind {
  // Points into kKvtRecordKinds, which also supplies the name and the fixed length.
  const KvtRecordKind* kind;
  std::function<void(Fields&)> decode;
};

// Every code of the shared table; codes this writer does not send yet are
// listed with their payload as one blob.
const std::vector<Kind>& kinds() {
  // Built on the first call and then shared by all later ones. The static initialisation runs once
  // even if several threads get here together.
  static const std::vector<Kind> table = [] {
    std::map<std::uint16_t, std::function<void(Fields&)>> decoders;
    // emplace keeps an entry that is already there, so if a code is added twice the first decoder
    // stays in force and the second is dropped without a message.
    auto add = [&](std::uint16_t code, std::function<void(Fields&)> d) { decoders.emplace(code, std::move(d)); };
    // Graphics state.
    add(KVT_FF, [](Fields& f) { f.u8("mode"); });
    add(KVT_AI, [](Fields& f) { f.u8("thin"); });
    add(KVT_AB, rect16);
    add(KVT_Ab, rectF);
    add(KVT_AC, none);
    add(KVT_AR, none);
    add(KVT_AD, [](Fields& f) { f.i16("width"); });
    add(KVT_Ad, [](Fields& f) { f.f32("width"); });
    add(KVT_AE, [](Fields& f) { f.u8("cap"); });
    add(KVT_AF, [](Fields& f) { f.u8("join"); });
    add(KVT_AG, [](Fields& f) { f.u8("limit"); });
    add(KVT_Ag, [](Fields& f) { f.f32("limit"); });
    add(KVT_AH, [](Fields& f) { lineStyle(f, false); });
    add(KVT_Ah, [](Fields& f) { lineStyle(f, true); });
    add(KVT_AJ, [](Fields& f) { f.u8("mode"); });
    add(KVT_AK, [](Fields& f) { f.u8("mode"); });
    add(KVT_AL, [](Fields& f) {
      f.u8("kind");
      f.u32("code");
    });
    add(KVT_Aa, [](Fields& f) {
      for (const char* n : {"m11", "m12", "m21", "m22", "dx", "dy"}) f.f32(n);
    });
    add(KVT_AM, [](Fields& f) {
      f.u8("kind");
      f.u8("object");
      f.color("color");
    });
    add(KVT_AQ, [](Fields& f) {
      f.u8("object");
      f.u8("mode");
      f.color("color");
    });
    add(KVT_AN, [](Fields& f) {
      origin16(f);
      f.u8("object");
      f.color("color");
      f.u8("hatch");
    });
    add(KVT_An, [](Fields& f) {
      originF(f);
      f.u8("object");
      f.color("color");
      f.u8("hatch");
    });
    add(KVT_AO, [](Fields& f) { maskPattern(f, false); });
    add(KVT_Ao, [](Fields& f) { maskPattern(f, true); });
    add(KVT_AP, [](Fields& f) { rasterPattern(f, false); });
    add(KVT_Ap, [](Fields& f) { rasterPattern(f, true); });
    // Paths and shapes.
    add(KVT_BA, none);
    add(KVT_BB, origin16);
    add(KVT_Bb, originF);
    add(KVT_BC, none);
    add(KVT_BD, none);
    add(KVT_BP, [](Fields& f) {
      std::uint32_t n = f.u16("n");
      f.expect(f.u32(nullptr), 6, "the point offset");
      points16(f, n, "points");
    });
    add(KVT_Bp, [](Fields& f) {
      std::uint32_t n = f.u16("n");
      f.expect(f.u32(nullptr), 6, "the point offset");
      pointsF(f, n, "points");
    });
    add(KVT_B0, linetoV);
    add(KVT_BU, [](Fields& f) {
      std::uint32_t k = f.u16("curves");
      f.expect(f.u32(nullptr), 6, "the point offset");
      // Each curve has three points, so 2 curves are read as 6 pairs. The widening keeps the
      // product in size_t.
      points16(f, 3 * static_cast<std::size_t>(k), "points");
    });
    add(KVT_Bu, [](Fields& f) {
      std::uint32_t k = f.u16("curves");
      f.expect(f.u32(nullptr), 6, "the point offset");
      pointsF(f, 3 * static_cast<std::size_t>(k), "points");
    });
    add(KVT_CC, [](Fields& f) {
      for (const char* n : {"cx", "cy", "rx", "ry", "start", "end"}) f.i16(n);
    });
    add(KVT_Cc, [](Fields& f) {
      for (const char* n : {"cx", "cy", "rx", "ry", "start", "end"}) f.f32(n);
    });
    add(KVT_CQ, [](Fields& f) { drawImage(f, false); });
    add(KVT_Cq, [](Fields& f) { drawImage(f, true); });
    add(KVT_CP, [](Fields& f) { drawImageMask(f, false); });
    add(KVT_Cp, [](Fields& f) { drawImageMask(f, true); });
    add(KVT_CG, rect16);
    add(KVT_Cg, rectF);
    // Text and glyphs.
    add(KVT_DA, [](Fields& f) { f.put("font", hex(f.u16(nullptr), 4)); });
    add(KVT_DB, [](Fields& f) { values(f, 6, false, "matrix"); });
    add(KVT_Db, [](Fields& f) { values(f, 6, true, "matrix"); });
    add(KVT_DC, [](Fields& f) { drawString(f, false); });
    add(KVT_Dc, [](Fields& f) { drawString(f, true); });
    add(KVT_DD, [](Fields& f) { drawStringPitch(f, false); });
    add(KVT_Dd, [](Fields& f) { drawStringPitch(f, true); });
    add(KVT_DE, [](Fields& f) { drawData(f, false); });
    add(KVT_De, [](Fields& f) { drawData(f, true); });
    add(KVT_DF, [](Fields& f) { drawDataRun(f, false); });
    add(KVT_Df, [](Fields& f) { drawDataRun(f, true); });
    add(KVT_DH, [](Fields& f) { download(f, false); });
    add(KVT_DL, [](Fields& f) { download(f, true); });
    add(KVT_DI, [](Fields& f) { showFont(f, false, false); });
    add(KVT_Di, [](Fields& f) { showFont(f, true, false); });
    add(KVT_DM, [](Fields& f) { showFont(f, false, true); });
    add(KVT_Dm, [](Fields& f) { showFont(f, true, true); });
    add(KVT_DJ, [](Fields& f) { moveGlyph(f, false); });
    add(KVT_DN, [](Fields& f) { moveGlyph(f, true); });
    // Job and form records.
    add(KVT_EA, [](Fields& f) { f.put("value", hex(f.u8(nullptr), 2)); });
    add(KVT_EP, [](Fields& f) {
      f.u8("kind");
      f.u8("reserved");
      f.u32("value");
    });
    add(KVT_EB, none);
    add(KVT_EH, [](Fields& f) {
      f.u16("kind");
      // The kind is read in the statement before, so the length read here is the second field of
      // the payload, and the name follows it.
      ansiName(f, f.u16(nullptr));
    });
    add(KVT_EE, [](Fields& f) { ansiName(f, f.u16(nullptr)); });
    add(KVT_EF, none);
    add(KVT_Eg, [](Fields& f) {
      // The length of the name comes first but is needed only after the matrix and the ten
      // reserved bytes. It counts UTF-16 units, not bytes, and the name has no terminator that
      // would be stripped.
      std::uint32_t n = f.u16(nullptr);
      for (const char* m : {"m11", "m12", "m21", "m22", "dx", "dy"}) f.f32(m);
      for (std::uint8_t b : f.take(10)) f.expect(b, 0, "a reserved byte");
      std::u16string s = f.utf16(n);
      if (f.error.empty()) f.put("name", quoted(s));
    });
    add(KVT_FA, [](Fields& f) {
      f.u8("kind");
      f.u16("resolution");
    });
    add(KVT_FC, none);
    add(KVT_FE, [](Fields& f) { f.u8("value"); });
    add(KVT_FH, [](Fields& f) {
      f.u8("first");
      f.u8("second");
    });
    add(KVT_FI, [](Fields& f) { f.u8("orientation"); });
    // Whole structures.
    add(KVT_FF_FC, devmode);
    add(KVT_FF_FB, docName);
    add(KVT_FF_DB, [](Fields& f) { f.blob("data", f.left()); });
    add(KVT_FF_D6, jobInfo);
    add(KVT_FF_D5, layoutInfo);
    add(KVT_FF_D4, pageCtrl);
    add(KVT_FF_D0, [](Fields& f) { f.blob("data", f.left()); });
    add(KVT_FF_D7, [](Fields& f) { f.blob("data", f.left()); });
    add(KVT_FF_D1, sizedBlock);
    add(KVT_FF_CE, sizedBlock);
    add(KVT_FF_CF, sizedBlock);
    add(KVT_FF_D9, [](Fields& f) { f.blob("data", f.left()); });
    add(KVT_FF_DF, [](Fields& f) {
      std::string s;
      // Expects 19 values of four bytes, 76 in all, and lists them by position only. With a
      // shorter payload the later reads return 0, and the error set by has() rejects the record.
      for (int i = 0; i < 19; ++i) s += (i ? "," : "") + std::to_string(f.u32(nullptr));
      f.put("values", s);
    });
    add(KVT_FF_E0, [](Fields& f) {
      std::string s;
      for (int i = 0; i < 8; ++i) s += (i ? "," : "") + std::to_string(f.u32(nullptr));
      f.put("values", s);
    });
    // Job control.
    add(KVT_FF_F6, none);
    add(KVT_FF_F5, none);
    add(KVT_FF_F4, [](Fields& f) {
      // This record may come without a name. docName would reject an empty payload, so it is
      // called only when there is something to read.
      if (f.left() > 0) docName(f);
    });
    add(KVT_FF_F3, none);
    add(KVT_FF_DC, none);
    add(KVT_FF_E6, none);
    add(KVT_FF_E5, [](Fields& f) { f.u32("succeeded"); });
    add(KVT_FF_E4, [](Fields& f) { f.u16("index"); });
    add(KVT_FF_DA, none);
    add(KVT_FF_E3, none);
    add(KVT_FF_E2, none);
    add(KVT_FF_E1, none);
    add(KVT_FF_DE, none);
    add(KVT_FF_DD, none);
    add(KVT_FF_D3, none);
    add(KVT_FF_D2, none);
    add(KVT_FF_BE, none);
    add(KVT_FF_BD, none);
    add(KVT_FF_FA, none);
    add(KVT_FF_F9, none);
    add(KVT_FF_F8, none);
    add(KVT_FF_F7, none);
    // Pages.
    add(KVT_FF_E7, [](Fields& f) {
      f.u16("mode");
      f.u32("value");
    });
    add(KVT_FF_ED, startPage);
    add(KVT_FF_EC, [](Fields& f) {
      for (const char* n : {"m11", "m12", "m21", "m22", "dx", "dy"}) f.f32(n);
      f.x32("store");
    });
    add(KVT_FF_EB, none);
    add(KVT_FF_EA, none);
    add(KVT_FF_F2, [](Fields& f) {
      f.u16("page");
      f.u16("size");
    });
    add(KVT_FF_F1, [](Fields& f) {
      f.u16("page");
      f.u32("colorMode");
      f.u32("kind");
      f.u32("value1");
      f.u16("value2");
      f.u32("value3");
    });
    add(KVT_FF_F0, [](Fields& f) { f.u16("page"); });
    add(KVT_00_EF, none);
    add(KVT_00_EE, [](Fields& f) {
      f.i16("page");
      f.u32("kind");
      for (const char* n : {"m11", "m12", "m21", "m22", "dx", "dy"}) f.f32(n);
      f.i16("other");
      f.u32("colorMode");
      f.u16("bin");
    });
    std::vector<Kind> k;
    // Follows the order of kKvtRecordKinds and adds exactly one entry per row, because
    // kvtDump_parse uses the position of a row there as the index here. Sorting or skipping
    // entries would pair codes with the wrong decoders.
    for (const KvtRecordKind& kind : kKvtRecordKinds) {
      auto d = decoders.find(kind.code);
      // A row without a decoder gets one that lists the entire payload as data, so a code newly
      // added to the shared table can be dumped at once. A decoder whose code is not in that table
      // is never reached.
      k.push_back({&kind, d != decoders.end() ? d->second : [](Fields& f) { f.blob("data", f.left()); }});
    }
    return k;
  }();
  return table;
}

// Two printable bytes are shown as letters, such as DC, and other pairs as hex, such as FF FC.
// Both bytes have to be printable; if only one is, the pair is still shown in hex.
std::string codeText(std::uint8_t a, std::uint8_t b) {
  char buf[8];
  if (a >= 0x20 && a < 0x7F && b >= 0x20 && b < 0x7F) {
    std::snprintf(buf, sizeof buf, "%c%c", a, b);
  } else {
    std::snprintf(buf, sizeof buf, "%02X %02X", a, b);
  }
  return buf;
}
}  // namespace

// Walks the stream record by record: read the header, look up the code, check the length, decode
// the payload, and go on behind it. It stops at the first error, as the start of the next record
// is known only from a header that can be relied on. The records decoded up to then stay in the
// result, and errorOffset gives the start of the failing record, not the position of the bad
// field.
KvtDumpResult kvtDump_parse(std::span<const std::uint8_t> bytes) {
  KvtDumpResult result;
  std::size_t pos = 0;
  auto fail = [&](std::size_t at, std::string why) {
    result.ok = false;
    result.errorOffset = at;
    result.error = std::move(why);
  };
  while (pos < bytes.size()) {
    // The loop condition makes sure that pos is inside the data, so this subtraction can't wrap
    // around. kvt_header_get is called only once a whole header is there.
    if (bytes.size() - pos < KVT_HEADER_SIZE) {
      fail(pos, "record header cut after " + std::to_string(bytes.size() - pos) + " bytes");
      break;
    }
    std::uint16_t code = 0;
    std::uint32_t length = 0;
    kvt_header_get(bytes.data() + pos, &code, &length);
    const std::uint8_t a = kvt_code_first(code), b = kvt_code_second(code);
    const KvtRecordKind* known = kvt_record_kind(code);
    // The distance of the found row from the start of the shared table is the index into kinds(),
    // which is built in the same order.
    const Kind* kind = known != nullptr ? &kinds()[static_cast<std::size_t>(known - kKvtRecordKinds)] : nullptr;
    if (kind == nullptr) {
      fail(pos, "unknown record code " + codeText(a, b));
      break;
    }
    // The length comes from the stream, so it is compared with the bytes left before subspan is
    // called, whose behaviour is undefined beyond the end. Subtracting also avoids an overflow in
    // pos + length.
    if (length > bytes.size() - pos - KVT_HEADER_SIZE) {
      fail(pos, codeText(a, b) + " claims " + std::to_string(length) + " payload bytes, " +
                    std::to_string(bytes.size() - pos - KVT_HEADER_SIZE) + " remain");
      break;
    }
    const std::int32_t fixed = kind->kind->fixedLength;
    // Has to come before the decoder is called: the decoders of whole structures read at fixed
    // offsets and leave the length check of fixed-length kinds to this line. Kinds marked
    // KVT_VARIABLE pass with any length.
    if (fixed != KVT_VARIABLE && length != static_cast<std::uint32_t>(fixed)) {
      fail(pos, codeText(a, b) + " has " + std::to_string(length) + " payload bytes, not " + std::to_string(fixed));
      break;
    }
    KvtDumpRecord r;
    r.offset = pos;
    r.code[0] = a;
    r.code[1] = b;
    r.codeText = codeText(a, b);
    r.name = kind->kind->name;
    r.payload = bytes.subspan(pos + KVT_HEADER_SIZE, length);
    Fields f(r.payload);
    kind->decode(f);
    // One place for all decoder errors: a short payload, an unexpected value and leftover bytes
    // all end up here. The record is then not added, so its partial field text is never shown.
    if (!f.done()) {
      fail(pos, r.codeText + ": " + f.error);
      break;
    }
    r.fields = std::move(f.text);
    result.records.push_back(std::move(r));
    // Moves on by the length in the header. Since done() has confirmed that the decoder used
    // exactly that many bytes, both agree on where the next record starts.
    pos += KVT_HEADER_SIZE + length;
  }
  return result;
}

// Writes one line per record: code, name and, unless brief is set, the fields. An error is added
// as the last line in both forms, so a broken stream shows its good records first and then the
// reason it stopped.
std::string kvtDump_listing(const KvtDumpResult& result, bool brief) {
  std::string out;
  for (const KvtDumpRecord& r : result.records) {
    out += r.codeText + ' ' + r.name;
    if (!brief && !r.fields.empty()) out += ' ' + r.fields;
    out += '\n';
  }
  if (!result.ok) out += "error at offset " + std::to_string(result.errorOffset) + ": " + result.error + '\n';
  return out;
}

// Parses and lists in one step. A caller that also needs the records or the error offset should
// call kvtDump_parse itself and pass on the result.
std::string kvtDump_listing(std::span<const std::uint8_t> bytes, bool brief) {
  return kvtDump_listing(kvtDump_parse(bytes), brief);
}

// Gives the sequence of codes in stream order, repeats included. It carries no sign of an error:
// for a broken stream it ends with the last good record, so the caller has to look at result.ok as
// well.
std::vector<std::string> kvtDump_codes(const KvtDumpResult& result) {
  std::vector<std::string> codes;
  for (const KvtDumpRecord& r : result.records) codes.push_back(r.codeText);
  return codes;
}
