/*
 * Walks a binary print-command stream and turns it into a text listing, a sequence of decoded
 * commands for a sink, or both. A job begins as lines of text: two header lines switch the walk to
 * binary commands and name the writer, whose dialect decides which opcodes exist and how several
 * operands are laid out. For each command the opcode is looked up in a table, then a format string
 * or a decoder function consumes the operands in stream order. All of them work on one shared Dec,
 * which holds the read position, the output line, the command for the sink and the error report.
 * Nothing can resynchronise after a failure, since commands carry no overall length, so the first
 * error ends the run.
 */
#include "tools/zekor-dump/zekor_decode.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/base/byteorder.h"

namespace {

// Bits, not plain values: local_find tests a table entry's writers against the bit of the current
// writer, so W_BOTH matches either.
enum : unsigned { W_NEW = 1, W_OLD = 2, W_BOTH = 3 };

// Longest job-control line accepted before the text is taken as binary.
constexpr std::size_t kMaxTextLine = 65536;

// Formats through a fixed buffer, so a result is cut at 511 characters. Operand text of unbounded
// length is therefore appended piece by piece to a string and does not pass through here whole.
// The attribute lets the compiler check arguments against the format.
std::string local_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string local_format(const char* format, ...)
{
  char buf[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// Gives the shortest decimal text that reads back as the same float, so 0.1f is listed as 0.1 and
// no precision is lost. The longest such text fits the 32 bytes, which is why the error code is
// not looked at.
std::string local_float(float v)
{
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// Text with everything but printable ASCII escaped, so a listing stays one
// line per item.
std::string local_escape(std::span<const std::uint8_t> text)
{
  std::string s;
  for (std::uint8_t c : text) {
    if (c == 0x1B) s += "<ESC>";
    else if (c == '\\') s += "\\\\";
    else if (c == '"') s += "\\\"";
    else if (c >= 0x20 && c < 0x7F) s += static_cast<char>(c);
    else if (c == '\r') s += "\\r";
    else if (c == '\t') s += "\\t";
    else s += local_format("\\x%02X", c);
  }
  return s;
}

// State of one run. The operand readers below share a pattern: check the length with need, advance
// r, append text to line, add the value to cmd when there is a sink, and hand the value back if
// the caller wants it. They return false once an error is recorded, so decoders can chain them
// with && and the chain order is the byte order.
struct Dec {
  BeReader r;
  ZekorWriter writer = ZekorWriter::newer;
  const ZekorDumpOptions* options = nullptr;
  std::string* out = nullptr;
  ZekorDumpError* error = nullptr;
  ZekorSink* sink = nullptr;
  ZekorCommand cmd;  // the command being decoded, for the sink
  std::size_t cmdStart = 0;
  // Two opcode letters and a terminating zero, because the error messages print it with %s.
  char op[3] = {0, 0, 0};
  std::string line;

  bool older() const { return writer == ZekorWriter::older; }

  // Returns false in every case, so a caller can record the error and leave in one statement. The
  // error argument may be null, and it is written only on failure, so a caller must go by the
  // return code.
  bool fail(std::size_t offset, const std::string& message)
  {
    if (error) {
      error->offset = offset;
      error->message = message;
    }
    return false;
  }

  // Checks without consuming. The readers call it before they touch r, which is why they ignore
  // what the reads themselves return, and on failure the reported offset is still the start of the
  // operand that did not fit.
  bool need(std::size_t n, const char* what)
  {
    if (r.has(n)) return true;
    return fail(r.pos, local_format("\"%s\" at offset 0x%zx: %s needs %zu bytes, %zu left", op, cmdStart, what, n,
                                    r.remaining()));
  }

  // A value that cannot be decoded; at names where it starts.
  bool bad(const std::string& what, std::size_t at)
  {
    return fail(at, local_format("\"%s\" at offset 0x%zx: %s", op, cmdStart, what.c_str()));
  }
  bool bad(const std::string& what) { return bad(what, r.pos); }

  void field(const char* name, const std::string& value)
  {
    line += ' ';
    line += name;
    line += '=';
    line += value;
  }
  // The same operand as values, when a sink takes them.
  void number(const char* name, double v)
  {
    // A double holds 8-, 16- and 32-bit integers and floats exactly, so one value type serves all
    // the numeric operands.
    if (sink) cmd.operands.push_back({name, {v}, {}, false});
  }
  void numbers(const char* name, std::vector<double> v)
  {
    if (sink) cmd.operands.push_back({name, std::move(v), {}, false});
  }
  void data(const char* name, std::span<const std::uint8_t> s)
  {
    // The last member tells raw data from numbers; such an operand has no values, and
    // ZekorCommand::number gives the fallback for it.
    if (sink) cmd.operands.push_back({name, {}, s, true});
  }

  // Called once per finished command or text line. The offset is that of the item's first byte, as
  // at least eight hexadecimal digits. Without a listing it does nothing, though line has been
  // built all the same.
  void emit(std::size_t offset, const std::string& text)
  {
    if (!out) return;
    if (options && options->offsets) *out += local_format("%08zx ", offset);
    *out += text;
    *out += '\n';
  }

  bool b(const char* name, std::uint8_t* v = nullptr)
  {
    std::uint8_t x;
    if (!need(1, name)) return false;
    r.u8(x);
    field(name, std::to_string(x));
    number(name, x);
    if (v) *v = x;
    return true;
  }
  bool s16(const char* name, std::int16_t* v = nullptr)
  {
    std::uint16_t x;
    if (!need(2, name)) return false;
    r.u16(x);
    // The reader delivers unsigned 16-bit units; the cast restores the sign, so 0xFFFF becomes -1.
    const auto s = static_cast<std::int16_t>(x);
    field(name, std::to_string(s));
    number(name, s);
    if (v) *v = s;
    return true;
  }
  bool w16(const char* name, std::uint16_t* v = nullptr)
  {
    std::uint16_t x;
    if (!need(2, name)) return false;
    r.u16(x);
    field(name, std::to_string(x));
    number(name, x);
    if (v) *v = x;
    return true;
  }
  bool d32(const char* name, std::uint32_t* v = nullptr, bool hex = false)
  {
    std::uint32_t x;
    if (!need(4, name)) return false;
    r.u32(x);
    field(name, hex ? local_format("0x%08X", x) : std::to_string(x));
    number(name, x);
    if (v) *v = x;
    return true;
  }
  bool i32(const char* name)
  {
    std::uint32_t x;
    if (!need(4, name)) return false;
    r.u32(x);
    field(name, std::to_string(static_cast<std::int32_t>(x)));
    number(name, static_cast<std::int32_t>(x));
    return true;
  }
  bool f(const char* name, float* v = nullptr)
  {
    float x;
    if (!need(4, name)) return false;
    r.f32(x);
    field(name, local_float(x));
    number(name, x);
    if (v) *v = x;
    return true;
  }
  // Raw bytes: their count and the first ones in hexadecimal.
  bool bytes(const char* name, std::size_t n)
  {
    std::span<const std::uint8_t> s;
    if (!need(n, name)) return false;
    r.bytes(n, s);
    // Twenty bytes are shown as "20:", sixteen hexadecimal pairs and "...", while an empty run is
    // just "0". The sink gets the whole run whatever its length.
    std::string v = std::to_string(n);
    if (n) {
      v += ':';
      const std::size_t shown = n < 16 ? n : 16;
      for (std::size_t i = 0; i < shown; ++i) v += local_format("%02X", s[i]);
      if (shown < n) v += "...";
    }
    field(name, v);
    data(name, s);
    return true;
  }
  bool text(const char* name, std::size_t n)
  {
    std::span<const std::uint8_t> s;
    if (!need(n, name)) return false;
    r.bytes(n, s);
    field(name, "\"" + local_escape(s) + "\"");
    data(name, s);
    return true;
  }
  // A list of n items read by one reader, shown as [a,b,...]; each item
  // appends its text and its values.
  template <typename Read>
  bool list(const char* name, std::size_t n, std::size_t width, Read read)
  {
    // The whole list is checked at once, so the item readers need no checks of their own. This
    // holds only if read consumes exactly width bytes per call. An empty list needs no input and
    // is shown as "[]".
    if (n && !need(n * width, name)) return false;
    std::string v = "[";
    std::vector<double> values;
    for (std::size_t i = 0; i < n; ++i) {
      if (i) v += ',';
      read(v, values);
    }
    v += ']';
    field(name, v);
    numbers(name, std::move(values));
    return true;
  }
  // Item reader for list; it relies on the length check made there and must not be called without
  // one.
  void next_s16(std::string& text, std::vector<double>& values)
  {
    std::uint16_t x = 0;
    r.u16(x);
    text += std::to_string(static_cast<std::int16_t>(x));
    values.push_back(static_cast<std::int16_t>(x));
  }
  void next_f32(std::string& text, std::vector<double>& values)
  {
    float x = 0;
    r.f32(x);
    text += local_float(x);
    values.push_back(x);
  }
  bool s16_list(const char* name, std::size_t n)
  {
    return list(name, n, 2, [&](std::string& t, std::vector<double>& v) { next_s16(t, v); });
  }
  bool f32_list(const char* name, std::size_t n)
  {
    return list(name, n, 4, [&](std::string& t, std::vector<double>& v) { next_f32(t, v); });
  }
  // n points of two values each, shown as [(x,y),...].
  bool points(const char* name, std::size_t n, bool asFloat)
  {
    // Bytes per point, both coordinates together. The values reach the sink flat, as x0, y0, x1,
    // y1, so their number is twice n.
    const std::size_t width = asFloat ? 8 : 4;
    return list(name, n, width, [&](std::string& t, std::vector<double>& v) {
      t += '(';
      asFloat ? next_f32(t, v) : next_s16(t, v);
      t += ',';
      asFloat ? next_f32(t, v) : next_s16(t, v);
      t += ')';
    });
  }
};

// Fixed operand lists: "kind:name" tokens, kinds b u8, s i16, w u16, d u32,
// x u32 in hexadecimal, i i32, f f32.
bool local_run_format(Dec& d, const char* format)
{
  const char* p = format;
  while (*p) {
    while (*p == ' ') ++p;
    if (!*p) break;
    const char kind = *p;
    p += 2;  // kind and ':'
    // Holds at most 31 characters of a name. A longer name in the table would be split and its
    // rest parsed as a new token, so names there must stay shorter than this.
    char name[32];
    std::size_t n = 0;
    while (*p && *p != ' ' && n + 1 < sizeof name) name[n++] = *p++;
    name[n] = '\0';
    bool ok = false;
    switch (kind) {
    case 'b': ok = d.b(name); break;
    case 's': ok = d.s16(name); break;
    case 'w': ok = d.w16(name); break;
    case 'd': ok = d.d32(name); break;
    case 'x': ok = d.d32(name, nullptr, true); break;
    case 'i': ok = d.i32(name); break;
    case 'f': ok = d.f(name); break;
    // Reached through a wrong kind letter in a format string of this program, not through input.
    default: return d.bad("internal operand table error");
    }
    if (!ok) return false;
  }
  return true;
}

// Colour of a colour operand by its value type. The newer writer knows grey
// (3) and RGB (4) only; the older one also writes four-byte colours (1, 2)
// and three bytes for any other type.
bool local_colour(Dec& d, std::uint8_t type, bool asFloat)
{
  int count;
  if (d.older()) {
    if (type == 1) count = 4;
    else if (type == 2) count = asFloat ? 1 : 4;
    else if (type == 3) count = 1;
    else count = 3;
  } else {
    if (type == 3) count = 1;
    else if (type == 4) count = 3;
    else return d.bad(local_format("colour value type %u is not written by this writer", type), d.r.pos - 1);
  }
  if (asFloat) return d.f32_list("colour", static_cast<std::size_t>(count));
  return d.list("colour", static_cast<std::size_t>(count), 1, [&](std::string& t, std::vector<double>& v) {
    std::uint8_t x = 0;
    d.r.u8(x);
    t += std::to_string(x);
    v.push_back(x);
  });
}

// Only style 6 carries a dash list; for other styles the command ends after the style byte, and
// reading on would eat the next opcode. cmd_Ah is the same with floats.
bool cmd_AH(Dec& d)
{
  std::uint8_t style, count;
  if (!d.b("style", &style)) return false;
  if (style != 6) return true;
  if (!d.s16("offset") || !d.b("count", &count)) return false;
  return d.s16_list("dashes", count);
}

bool cmd_Ah(Dec& d)
{
  std::uint8_t style, count;
  if (!d.b("style", &style)) return false;
  if (style != 6) return true;
  if (!d.f("offset") || !d.b("count", &count)) return false;
  return d.f32_list("dashes", count);
}

bool cmd_AM(Dec& d)
{
  std::uint8_t type;
  return d.b("space") && d.b("type", &type) && local_colour(d, type, false);
}

bool cmd_AQ(Dec& d)
{
  std::uint8_t type;
  return d.b("space") && d.b("mode") && d.b("type", &type) && local_colour(d, type, false);
}

// Position, pattern and colour, with the style byte after the colour. The colour's length varies,
// so the style can only be found once the type has been decoded.
bool local_hatch(Dec& d, bool asFloat)
{
  std::uint8_t type;
  if (!(asFloat ? d.f("x") && d.f("y") : d.s16("x") && d.s16("y"))) return false;
  return d.b("hatch") && d.b("type", &type) && local_colour(d, type, asFloat) && d.b("style");
}
bool cmd_AN(Dec& d) { return local_hatch(d, false); }
bool cmd_An(Dec& d) { return local_hatch(d, true); }

bool local_mask(Dec& d, bool asFloat)
{
  std::uint8_t type;
  std::uint16_t w, h;
  if (!(asFloat ? d.f("x") && d.f("y") : d.s16("x") && d.s16("y"))) return false;
  if (!d.b("space") || !d.b("type", &type) || !local_colour(d, type, asFloat) || !d.b("depth")) return false;
  if (!d.w16("width", &w) || !d.w16("height", &h)) return false;
  // Rows are padded to whole bytes at one bit per pixel: width 10 and height 3 give (10 + 7) / 8 =
  // 2 bytes a row and 6 in all. Widening w to size_t first keeps the product from overflowing int.
  // The depth byte does not enter the size.
  return d.bytes("mask", ((std::size_t{w} + 7) / 8) * h);
}
bool cmd_AO(Dec& d) { return local_mask(d, false); }
bool cmd_Ao(Dec& d) { return local_mask(d, true); }

// The pattern's size comes from the length operand and not from width, height and bits, so those
// are listed without being checked against it.
bool local_raster(Dec& d, bool asFloat)
{
  std::uint32_t n;
  if (!(asFloat ? d.f("x") && d.f("y") : d.s16("x") && d.s16("y"))) return false;
  if (!local_run_format(d, "b:space b:type b:bits w:width w:height b:kind")) return false;
  return d.d32("length", &n) && d.bytes("pattern", n);
}
bool cmd_AP(Dec& d) { return local_raster(d, false); }
bool cmd_Ap(Dec& d) { return local_raster(d, true); }

bool cmd_AV(Dec& d)
{
  // Gives the size of the table in bytes. The entries operand is only listed and plays no part in
  // the size.
  std::uint16_t n;
  return d.b("type") && d.b("kind") && d.w16("entries") && d.w16("bytes", &n) && d.bytes("table", n);
}

// Variable-length number: sign in bit 6 of the first byte, 6 bits there and
// 7 in each later byte, bit 7 set on every byte but the last. Longer forms
// than needed (the older writer's) read the same.
bool local_varint(Dec& d, std::int64_t* value)
{
  std::uint8_t c;
  if (!d.need(1, "variable-length number")) return false;
  d.r.u8(c);
  const bool negative = c & 0x40;
  std::uint64_t m = c & 0x3F;
  int length = 1;
  while (c & 0x80) {
    // Tested before the next byte is read, so a fifth byte that still has bit 7 set is refused,
    // and the offset names that byte.
    if (length == 5) return d.bad("variable-length number longer than 5 bytes", d.r.pos - 1);
    if (!d.need(1, "variable-length number")) return false;
    d.r.u8(c);
    m = (m << 7) | (c & 0x7F);
    ++length;
  }
  *value = negative ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
  return true;
}

// Reads count pairs of variable-length numbers. The total size is not known beforehand, so list
// cannot be used and local_varint checks byte by byte. The field is added only when all pairs have
// been read.
bool cmd_B0(Dec& d)
{
  std::uint16_t n;
  if (!d.w16("count", &n)) return false;
  std::string v = "[";
  std::vector<double> values;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::int64_t dx, dy;
    if (!local_varint(d, &dx) || !local_varint(d, &dy)) return false;
    if (i) v += ',';
    v += "(" + std::to_string(dx) + "," + std::to_string(dy) + ")";
    values.push_back(static_cast<double>(dx));
    values.push_back(static_cast<double>(dy));
  }
  d.field("deltas", v + "]");
  d.numbers("deltas", std::move(values));
  return true;
}

// perCount is the number of points per counted item: 3 for segments, so a count of 2 means 6
// points, which is 24 bytes as 16-bit values and 48 as floats.
bool local_line(Dec& d, bool asFloat, std::size_t perCount, const char* countName)
{
  std::uint16_t n;
  return d.w16(countName, &n) && d.points("points", perCount * n, asFloat);
}
bool cmd_BP(Dec& d) { return local_line(d, false, 1, "count"); }
bool cmd_Bp(Dec& d) { return local_line(d, true, 1, "count"); }
bool cmd_BU(Dec& d) { return local_line(d, false, 3, "segments"); }
bool cmd_Bu(Dec& d) { return local_line(d, true, 3, "segments"); }

// Image header, its tail and the bytes that follow it.
bool local_image_rest(Dec& d)
{
  std::uint8_t mask, dataKind, colour = 0;
  std::uint32_t maskLength = 0, dataLength = 0;
  if (!d.b("mask", &mask)) return false;
  // The mask's length stands here but its bytes come later, so it has to be kept until the image
  // header is done.
  if (mask == 2 && !(d.b("zero") && d.d32("masklength", &maskLength))) return false;
  if (!d.b("data", &dataKind)) return false;
  // Without image data the newer writer still writes the tail for a
  // compressed image; a colour type (at most 15) cannot begin a command,
  // whose first byte is a letter.
  bool tail = dataKind == 2;
  // Looks at the next byte without consuming it. At the end of the input there is nothing to look
  // at and no tail is assumed. The older writer is left out of this test, so there only data kind
  // 2 brings a tail.
  if (!tail && !d.older() && d.r.has(1) && d.r.data[d.r.pos] <= 15) tail = true;
  if (tail) {
    if (!d.b("colour", &colour)) return false;
    // These colour types have a table between the colour byte and the rest of the tail; skipping
    // this would misread the table as the image length.
    if (colour >= 8 && colour <= 11) {
      std::uint16_t n;
      if (!d.b("tablekind") || !d.w16("entries") || !d.w16("tablebytes", &n) || !d.bytes("table", n)) return false;
    }
    if (!d.b("one") || !d.b("bits") || !d.b("method") || !d.d32("length", &dataLength)) return false;
  }
  // The older writer sends the mask before the image, the newer one after it.
  const bool withMask = mask == 2;
  if (d.older()) {
    if (withMask && !d.bytes("maskdata", maskLength)) return false;
    if (tail && !d.bytes("imagedata", dataLength)) return false;
  } else {
    if (tail && !d.bytes("imagedata", dataLength)) return false;
    if (withMask && !d.bytes("maskdata", maskLength)) return false;
  }
  return true;
}

bool cmd_Cq(Dec& d)
{
  return local_run_format(d, "f:x f:y f:a f:b f:c f:d f:e f:f w:width w:height") && local_image_rest(d);
}

bool cmd_CQ(Dec& d)
{
  return local_run_format(d, "s:x s:y s:a s:b s:c s:d s:e s:f w:width w:height") && local_image_rest(d);
}

// The mask byte stands between the size and the matrix here, unlike in Cq, where the matrix comes
// before the size. The data length is explicit, so width and height are not used for it.
bool cmd_Cp(Dec& d)
{
  std::uint32_t n;
  return local_run_format(d, "f:x f:y w:width w:height b:mask f:a f:b f:c f:d f:e f:f") && d.d32("length", &n) &&
         d.bytes("maskdata", n);
}

bool cmd_CP(Dec& d)
{
  std::uint32_t n;
  return local_run_format(d, "s:x s:y s:width s:height b:mask s:a s:b s:c s:d s:e s:f") && d.d32("length", &n) &&
         d.bytes("maskdata", n);
}

// Text: "DC"/"Dc" carry one advance, "DD"/"Dd" one per glyph but the last.
// The codes are listed as 16-bit units; text in a code page (the fax send
// sheet's) may have an odd byte count, whose last byte is listed apart.
bool local_codes(Dec& d)
{
  std::uint16_t n;
  if (!d.w16("bytes", &n)) return false;
  if (!d.list("codes", n / 2, 2, [&](std::string& t, std::vector<double>& v) {
        std::uint16_t x = 0;
        d.r.u16(x);
        t += std::to_string(x);
        v.push_back(x);
      }))
    return false;
  return n % 2 == 0 || d.bytes("lastbyte", 1);
}

bool cmd_DC(Dec& d) { return local_run_format(d, "s:x s:y b:form s:advance") && local_codes(d); }
bool cmd_Dc(Dec& d) { return local_run_format(d, "f:x f:y b:form f:advance") && local_codes(d); }

// The number of advances is read from the stream and is not compared with the number of codes that
// follow.
bool cmd_DD(Dec& d)
{
  std::uint16_t n;
  return d.s16("x") && d.s16("y") && d.b("form") && d.w16("count", &n) && d.s16_list("advances", n) && local_codes(d);
}

bool cmd_Dd(Dec& d)
{
  std::uint16_t n;
  return d.f("x") && d.f("y") && d.b("form") && d.w16("count", &n) && d.f32_list("advances", n) && local_codes(d);
}

// Glyph data after a draw-data or glyph-download command: each glyph begins
// with a word whose low 18 bits give its total size; bit 22 marks a bitmap.
bool local_glyphs(Dec& d, std::size_t count)
{
  const std::size_t start = d.r.pos;
  std::string v = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (!d.need(4, "glyph data")) return false;
    // The word is peeked, not consumed, because the size counts the word itself and the read below
    // takes the glyph from its start. The check above guarantees the four bytes.
    const std::uint32_t word = be_get32(d.r.data.data() + d.r.pos);
    const std::uint32_t size = word & 0x3FFFF;
    // A size below 4 would not even cover the word, and 0 would leave the position standing still,
    // so small sizes must stop the run.
    if (size < 8) return d.bad(local_format("glyph %zu: data size %u is below the 8-byte minimum", i, size));
    std::span<const std::uint8_t> s;
    if (!d.need(size, "glyph data")) return false;
    d.r.bytes(size, s);
    if (i) v += ',';
    // A compressed bitmap (bit 25) is marked "z".
    const bool bitmap = word & 0x400000;
    v += local_format("%s:%u%s", bitmap ? "bitmap" : "outline", size, bitmap && (word & 0x2000000) ? "z" : "");
  }
  d.field("glyphdata", v + "]");
  // The sink gets all glyphs as one run, size words included, and has to step through it by those
  // sizes itself.
  d.data("glyphdata", d.r.data.subspan(start, d.r.pos - start));
  return true;
}

// The writers agree except on the flags. With flags 2 the older writer sends a value that is
// listed as "first", the newer one as "second"; with flags 0 the older still sends one value and
// the newer none.
bool local_drawdata_A(Dec& d, bool asFloat)
{
  std::uint8_t flags;
  std::uint16_t glyphs;
  if (!(asFloat ? d.f("x") && d.f("y") : d.s16("x") && d.s16("y"))) return false;
  if (!d.b("flags", &flags)) return false;
  auto value = [&](const char* name) { return asFloat ? d.f(name) : d.s16(name); };
  if (d.older()) {
    // One value, or two for flags 3.
    if (!value("first")) return false;
    if (flags == 3 && !value("second")) return false;
  } else {
    if ((flags & 1) && !value("first")) return false;
    if ((flags & 2) && !value("second")) return false;
  }
  return d.w16("glyphs", &glyphs) && local_glyphs(d, glyphs);
}
bool cmd_DE(Dec& d) { return local_drawdata_A(d, false); }
bool cmd_De(Dec& d) { return local_drawdata_A(d, true); }

// Like local_drawdata_A but with lists of values. The older form has no glyph count of its own and
// it must be derived; the newer form states it after the lists.
bool local_drawdata_B(Dec& d, bool asFloat)
{
  std::uint8_t first, flags;
  if (!(asFloat ? d.f("x") && d.f("y") : d.s16("x") && d.s16("y"))) return false;
  if (!d.b("kind", &first) || !d.b(d.older() ? "mode" : "flags", &flags)) return false;
  if (d.older()) {
    // Position deltas; mode 3 carries a pair per glyph after the first.
    std::uint16_t m;
    if (!d.w16("count", &m)) return false;
    if (!(asFloat ? d.f32_list("deltas", m) : d.s16_list("deltas", m))) return false;
    // Deltas lie between glyphs, so there is one glyph more than steps: a count of 4 means 5
    // glyphs, or 3 in mode 3, where two values make a step. A count of 0 still leaves one glyph.
    const std::size_t glyphs = flags == 3 ? std::size_t{m} / 2 + 1 : std::size_t{m} + 1;
    return local_glyphs(d, glyphs);
  }
  std::size_t written;
  if (asFloat) {
    float c;
    if (!d.f("count", &c)) return false;
    // The upper limit is two lists of 65535 values. Written as a negated condition so that a NaN,
    // for which each comparison is false, is refused before the cast to an integer.
    if (!(c >= 0.0f && c <= 131070.0f && c == std::trunc(c)))
      return d.bad("count is not a whole 16-bit number", d.r.pos - 4);
    written = static_cast<std::size_t>(c);
  } else {
    std::uint16_t c;
    if (!d.w16("count", &c)) return false;
    written = c;
  }
  // With both lists present the count covers the two together, so 6 means 3 values in each. An odd
  // count could not be divided and would throw off all that follows.
  if (flags == 3 && written % 2) return d.bad("odd count for two lists", d.r.pos - (asFloat ? 4 : 2));
  const std::size_t n = flags == 3 ? written / 2 : written;
  if ((flags & 1) && !(asFloat ? d.f32_list("first", n) : d.s16_list("first", n))) return false;
  if ((flags & 2) && !(asFloat ? d.f32_list("second", n) : d.s16_list("second", n))) return false;
  std::uint16_t glyphs;
  return d.w16("glyphs", &glyphs) && local_glyphs(d, glyphs);
}
bool cmd_DF(Dec& d) { return local_drawdata_B(d, false); }
bool cmd_Df(Dec& d) { return local_drawdata_B(d, true); }

bool cmd_DH(Dec& d) { return d.d32("offset") && local_glyphs(d, 1); }
bool cmd_DL(Dec& d) { return d.w16("offset64") && local_glyphs(d, 1); }

// Has a decoder of its own because the format strings offer no hexadecimal byte; the listing shows
// 0x1F while the sink receives 31.
bool cmd_EA(Dec& d)
{
  std::uint8_t v;
  if (!d.need(1, "parameters")) return false;
  d.r.u8(v);
  d.field("params", local_format("0x%02X", v));
  d.number("params", v);
  return true;
}

bool cmd_EP(Dec& d)
{
  std::uint8_t n;
  return d.b("length", &n) && d.text("text", n);
}

bool cmd_EE(Dec& d)
{
  std::uint16_t n;
  return d.w16("length", &n) && d.text("name", n);
}

bool cmd_EH(Dec& d)
{
  std::uint16_t n;
  return d.w16("kind") && d.w16("length", &n) && d.text("name", n);
}

// The operands end early in two places: unless size is 2 there is no paper byte, and unless paper
// is 'Q' there are no dimensions.
bool cmd_Eg(Dec& d)
{
  std::uint16_t n;
  std::uint8_t size, paper;
  if (!d.w16("length", &n) || !d.text("name", n)) return false;
  if (!local_run_format(d, "f:a f:b f:c f:d f:e f:f") || !d.b("size", &size)) return false;
  if (size != 2) return true;
  if (!d.b("paper", &paper)) return false;
  if (paper != 'Q') return true;
  // The older writer sends the size as whole numbers.
  return d.older() ? d.i32("width") && d.i32("height") : d.f("width") && d.f("height");
}

// Declared ahead of the table because cmd_Ec looks up the opcode after it, while the table itself
// needs the address of cmd_Ec.
const struct CmdDef* local_find(std::uint8_t a, std::uint8_t b, ZekorWriter writer);

bool cmd_Ec(Dec& d)
{
  std::uint8_t paper;
  if (!d.b("colour") || !d.b("bin") || !d.b("paper", &paper)) return false;
  // For the newer writer the paper code alone decides, so no look at the following bytes is
  // needed.
  if (!d.older()) return paper == 'Q' ? d.f("width") && d.f("height") : true;
  // The older writer leaves the page size out when the renderer sent 0 by 0
  // (a paper the printer knows by its code); the size is there for a custom
  // paper, and otherwise whenever the next two bytes are no command, since a
  // page side's float does not begin with a command's two letters.
  if (paper != 'Q' && d.r.has(2) && local_find(d.r.data[d.r.pos], d.r.data[d.r.pos + 1], d.writer)) return true;
  float w, h;
  if (!d.f("width", &w) || !d.f("height", &h)) return false;
  if (w == 0.0f && h == 0.0f)
    return d.bad("page size 0 x 0: the writer leaves such a size out", d.r.pos - 8);
  return true;
}

// An entry sets either format or decode and leaves the other null; local_command takes decode when
// there is one.
struct CmdDef {
  char op[3];
  unsigned writers;
  const char* format;       // fixed operands, or
  bool (*decode)(Dec&);     // a decoder of its own
};

// Case matters in the second letter: in many pairs the capital form carries 16-bit integers and
// the small one floats. To add a command with operands of fixed number and width a format string
// is enough; a length, count or condition that decides what follows needs a decoder.
constexpr CmdDef kCommands[] = {
    {"AA", W_BOTH, "s:a s:b s:c s:d s:e s:f", nullptr},
    {"Aa", W_BOTH, "f:a f:b f:c f:d f:e f:f", nullptr},
    {"AB", W_BOTH, "s:left s:top s:right s:bottom", nullptr},
    {"Ab", W_BOTH, "f:left f:top f:right f:bottom", nullptr},
    {"AC", W_BOTH, "", nullptr},
    {"AD", W_BOTH, "s:width", nullptr},
    {"Ad", W_BOTH, "f:width", nullptr},
    {"AE", W_BOTH, "b:cap", nullptr},
    {"AF", W_BOTH, "b:join", nullptr},
    {"AG", W_BOTH, "b:limit", nullptr},
    {"Ag", W_BOTH, "f:limit", nullptr},
    {"AH", W_BOTH, nullptr, cmd_AH},
    {"Ah", W_BOTH, nullptr, cmd_Ah},
    {"AI", W_BOTH, "b:stroke", nullptr},
    {"AJ", W_BOTH, "b:mode", nullptr},
    {"AK", W_BOTH, "b:mode", nullptr},
    {"AL", W_BOTH, "b:kind x:rop", nullptr},
    {"AM", W_BOTH, nullptr, cmd_AM},
    {"AN", W_BOTH, nullptr, cmd_AN},
    {"An", W_BOTH, nullptr, cmd_An},
    {"AO", W_BOTH, nullptr, cmd_AO},
    {"Ao", W_BOTH, nullptr, cmd_Ao},
    {"AP", W_BOTH, nullptr, cmd_AP},
    {"Ap", W_OLD, nullptr, cmd_Ap},
    {"AQ", W_BOTH, nullptr, cmd_AQ},
    {"AR", W_BOTH, "", nullptr},
    {"AV", W_BOTH, nullptr, cmd_AV},
    {"BA", W_BOTH, "", nullptr},
    {"BB", W_BOTH, "s:x s:y", nullptr},
    {"Bb", W_BOTH, "f:x f:y", nullptr},
    {"BC", W_BOTH, "", nullptr},
    {"BD", W_BOTH, "", nullptr},
    {"B0", W_BOTH, nullptr, cmd_B0},
    {"BP", W_BOTH, nullptr, cmd_BP},
    {"Bp", W_BOTH, nullptr, cmd_Bp},
    {"BU", W_BOTH, nullptr, cmd_BU},
    {"Bu", W_BOTH, nullptr, cmd_Bu},
    {"BV", W_OLD, "s:x s:y", nullptr},
    {"Bv", W_OLD, "f:x f:y", nullptr},
    {"CC", W_OLD, "s:a s:b s:c s:d s:e s:f", nullptr},
    {"Cc", W_BOTH, "f:a f:b f:c f:d f:e f:f", nullptr},
    {"CG", W_BOTH, "s:left s:top s:right s:bottom", nullptr},
    {"Cg", W_BOTH, "f:left f:top f:right f:bottom", nullptr},
    {"CP", W_OLD, nullptr, cmd_CP},
    {"Cp", W_BOTH, nullptr, cmd_Cp},
    {"CQ", W_OLD, nullptr, cmd_CQ},
    {"Cq", W_BOTH, nullptr, cmd_Cq},
    {"DA", W_BOTH, "w:font", nullptr},
    {"DB", W_OLD, "s:a s:b s:c s:d s:e s:f", nullptr},
    {"Db", W_BOTH, "f:a f:b f:c f:d f:e f:f", nullptr},
    {"DC", W_BOTH, nullptr, cmd_DC},
    {"Dc", W_BOTH, nullptr, cmd_Dc},
    {"DD", W_BOTH, nullptr, cmd_DD},
    {"Dd", W_BOTH, nullptr, cmd_Dd},
    {"DE", W_BOTH, nullptr, cmd_DE},
    {"De", W_BOTH, nullptr, cmd_De},
    {"DF", W_BOTH, nullptr, cmd_DF},
    {"Df", W_BOTH, nullptr, cmd_Df},
    {"DH", W_BOTH, nullptr, cmd_DH},
    {"DI", W_BOTH, "s:x s:y d:offset", nullptr},
    {"Di", W_BOTH, "f:x f:y d:offset", nullptr},
    {"DJ", W_OLD, "d:from d:to", nullptr},
    {"DL", W_BOTH, nullptr, cmd_DL},
    {"DM", W_BOTH, "s:x s:y w:offset64", nullptr},
    {"Dm", W_BOTH, "f:x f:y w:offset64", nullptr},
    {"DN", W_OLD, "w:from64 w:to64", nullptr},
    {"EA", W_BOTH, nullptr, cmd_EA},
    {"EB", W_BOTH, "", nullptr},
    {"Ec", W_BOTH, nullptr, cmd_Ec},
    {"ED", W_BOTH, "", nullptr},
    {"EE", W_BOTH, nullptr, cmd_EE},
    {"EF", W_BOTH, "", nullptr},
    {"Eg", W_BOTH, nullptr, cmd_Eg},
    {"EH", W_BOTH, nullptr, cmd_EH},
    {"EP", W_BOTH, nullptr, cmd_EP},
    {"FA", W_BOTH, "b:kind w:resolution", nullptr},
    {"Fa", W_OLD, "b:kind f:resolution", nullptr},
    {"FB", W_BOTH, "", nullptr},
    {"FC", W_BOTH, "", nullptr},
    {"FE", W_BOTH, "b:value", nullptr},
    {"FF", W_BOTH, "b:mode", nullptr},
    {"FH", W_BOTH, "b:kind b:binding", nullptr},
    {"FI", W_BOTH, "b:orientation", nullptr},
};

// Returns null both for an unknown opcode and for one that only the other writer uses, such as
// "BV" with the newer writer. Callers treat the two alike.
const CmdDef* local_find(std::uint8_t a, std::uint8_t b, ZekorWriter writer)
{
  const unsigned mask = writer == ZekorWriter::older ? W_OLD : W_NEW;
  for (const CmdDef& c : kCommands)
    if (static_cast<std::uint8_t>(c.op[0]) == a && static_cast<std::uint8_t>(c.op[1]) == b && (c.writers & mask))
      return &c;
  return nullptr;
}

const char* local_writer_name(ZekorWriter w) { return w == ZekorWriter::older ? "older" : "newer"; }

// One command at the reader's position. Sets *endJob for "EB".
bool local_command(Dec& d, bool* endJob)
{
  d.cmdStart = d.r.pos;
  std::uint8_t a, b;
  if (!d.r.has(2)) return d.fail(d.r.pos, local_format("truncated opcode at offset 0x%zx", d.r.pos));
  d.r.u8(a);
  d.r.u8(b);
  const CmdDef* def = local_find(a, b, d.writer);
  if (!def) {
    // Puts the position back on the opcode, so that position and reported offset agree.
    d.r.pos = d.cmdStart;
    const char ca = a >= 0x20 && a < 0x7F ? static_cast<char>(a) : '.';
    const char cb = b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
    return d.fail(d.cmdStart, local_format("unknown opcode 0x%02X%02X ('%c%c') at offset 0x%zx for the %s writer", a,
                                           b, ca, cb, d.cmdStart, local_writer_name(d.writer)));
  }
  // From here on need and bad can name the command in their messages; the failures above use fail
  // directly because op still holds the previous command.
  d.op[0] = def->op[0];
  d.op[1] = def->op[1];
  d.line = def->op;
  if (d.sink) {
    d.cmd.op[0] = def->op[0];
    d.cmd.op[1] = def->op[1];
    d.cmd.offset = d.cmdStart;
    // The one cmd object is reused for the whole run, so the operands of the previous command must
    // go before new ones are added.
    d.cmd.operands.clear();
  }
  const bool ok = def->decode ? def->decode(d) : local_run_format(d, def->format);
  if (!ok) return false;
  d.emit(d.cmdStart, d.line);
  // The sink can end the run by returning false. This is reported like a decoding error, at the
  // offset of the command just delivered, which has already been listed.
  if (d.sink && !d.sink->command(d.cmd)) return d.fail(d.cmdStart, "stopped by the reader");
  *endJob = def->op[0] == 'E' && def->op[1] == 'B';
  return true;
}

bool local_starts(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// "%QZKVT-a.b.c%": three decimal numbers.
bool local_version_line(std::string_view line)
{
  if (!local_starts(line, "%QZKVT-") || line.size() < 9 || line.back() != '%') return false;
  // Drops the 7 characters of the prefix and the closing percent sign: "%QZKVT-1.0.12%" has 14
  // characters and leaves the 6 of "1.0.12".
  std::string_view v = line.substr(7, line.size() - 8);
  int parts = 0;
  std::size_t i = 0;
  // The end position is included on purpose: after a trailing dot, as in "1.2.", one more round
  // finds no digits and refuses the line.
  while (i <= v.size()) {
    std::size_t digits = 0;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i, ++digits;
    if (digits == 0 || digits > 3) return false;
    ++parts;
    if (i == v.size()) break;
    if (v[i] != '.') return false;
    ++i;
  }
  return parts == 3;
}


// Returns 0 or -1. The span must be the one d.r reads, since positions are used as indexes into
// both. Text and commands are told apart by the mode alone: header lines lead into commands, "EB"
// leads back to text.
int local_job(Dec& d, std::span<const std::uint8_t> bytes)
{
  // jcl is the text before the first header line, writerLine expects the second header line, and
  // trailer is text after "EB". A new first header line in the trailer starts another job,
  // possibly by a different writer.
  enum class Mode { jcl, writerLine, commands, trailer } mode = Mode::jcl;
  bool sawCommands = false;
  // In command mode the loop is entered even without input, so that a job that stops before "EB"
  // is reported instead of ending quietly.
  while (d.r.remaining() || mode == Mode::commands) {
    if (mode == Mode::commands) {
      if (!d.r.remaining())
        return d.fail(d.r.pos, local_format("job ends at offset 0x%zx without \"EB\"", d.r.pos)), -1;
      bool endJob = false;
      if (!local_command(d, &endJob)) return -1;
      if (endJob) mode = Mode::trailer;
      continue;
    }
    // A text line up to its line feed.
    const std::size_t start = d.r.pos;
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n') {
      const std::uint8_t c = bytes[end];
      // Bytes from 0x7F up are let through and are escaped in the listing; only control characters
      // other than escape, tab and carriage return show that this is not text.
      if (c < 0x20 && c != 0x1B && c != '\t' && c != '\r')
        return d.fail(end, local_format("byte 0x%02X at offset 0x%zx in job-control text", c, end)), -1;
      if (end - start >= kMaxTextLine)
        return d.fail(start, local_format("job-control line at offset 0x%zx has no line feed within %zu bytes",
                                          start, kMaxTextLine)),
               -1;
      ++end;
    }
    // Only the last line of the input can lack its line feed. That is accepted for ordinary text
    // and noted in the listing, but not for the two header lines.
    const bool terminated = end < bytes.size();
    const auto text = bytes.subspan(start, end - start);
    const std::string_view line(reinterpret_cast<const char*>(text.data()), text.size());
    // Steps over the line feed. After the second header line this is exactly the first opcode
    // byte, so nothing may be skipped beyond it.
    d.r.pos = terminated ? end + 1 : end;
    if (mode == Mode::writerLine) {
      const std::size_t at = line.find(",KVTDRV-");
      if (!terminated || !local_starts(line, "%") || line.size() < 2 || line.back() != '%' ||
          at == std::string_view::npos)
        return d.fail(start, local_format("second header line at offset 0x%zx is not \"%%...,KVTDRV-...%%\"", start)),
               -1;
      // The marker is 8 characters long and the closing percent sign is one more, hence 9. That
      // sign lies after the marker, so the length cannot go below zero: "%x,KVTDRV-1010.1%" has 17
      // characters, the marker at 2, and 17 - 2 - 9 = 6 for "1010.1".
      const std::string_view tag = line.substr(at + 8, line.size() - at - 9);
      // The writer has to be known before the first command is read, because the opcode table and
      // many operand layouts depend on it. An unknown tag is refused, not guessed at.
      if (tag == "1010.1") d.writer = ZekorWriter::newer;
      else if (tag == "1006.1") d.writer = ZekorWriter::older;
      else
        return d.fail(start, local_format("unknown writer \"KVTDRV-%.*s\" at offset 0x%zx",
                                          static_cast<int>(tag.size()), tag.data(), start)),
               -1;
      if (d.sink) d.sink->writer(d.writer);
      d.emit(start, "HEADER " + local_escape(text));
      mode = Mode::commands;
      sawCommands = true;
      continue;
    }
    if (local_starts(line, "%QZKVT-")) {
      if (!terminated || !local_version_line(line))
        return d.fail(start, local_format("malformed header line at offset 0x%zx", start)), -1;
      d.emit(start, "HEADER " + local_escape(text));
      mode = Mode::writerLine;
      continue;
    }
    std::string shown = (mode == Mode::trailer ? "TRAILER " : "JCL ") + local_escape(text);
    if (!terminated) shown += " (no line end)";
    d.emit(start, shown);
  }
  // The input must end in the trailer state, so at least one job ran through to "EB" and no later
  // header was left without its commands. Empty input fails here too.
  if (!sawCommands || mode == Mode::writerLine || mode == Mode::jcl)
    return d.fail(bytes.size(), "job ends before its text header lines and commands"), -1;
  return 0;
}

// For bare commands without text around them. "EB" has no special effect, is not required, and may
// be followed by more commands; empty input succeeds. The input has to end on a command boundary.
int local_commands(Dec& d)
{
  while (d.r.remaining()) {
    bool endJob = false;
    if (!local_command(d, &endJob)) return -1;
  }
  return 0;
}

}  // namespace

// The result points into operands and is valid only while that list is unchanged. The decoder
// clears the list for the next command, so a sink should not keep the pointer.
const ZekorOperand* ZekorCommand::find(std::string_view name) const
{
  for (const ZekorOperand& o : operands)
    if (o.name == name) return &o;
  return nullptr;
}

// Gives the first value only, so for a list it is the first item. The fallback also covers
// operands that exist but have no values, such as raw data or an empty list.
double ZekorCommand::number(std::string_view name, double fallback) const
{
  const ZekorOperand* o = find(name);
  return o && !o->values.empty() ? o->values[0] : fallback;
}

// The caller supplies the writer because there is no header to name it. After a failure the
// listing keeps the lines of the commands before the bad one. A null listing still checks the
// input.
int zekorDump_commands(std::span<const std::uint8_t> bytes, ZekorWriter writer, const ZekorDumpOptions& options,
                       std::string* listing, ZekorDumpError* error)
{
  if (listing) listing->clear();
  Dec d;
  d.r = BeReader{bytes};
  d.writer = writer;
  d.options = &options;
  d.out = listing;
  d.error = error;
  return local_commands(d);
}

// Needs no writer, since local_job sets it from the second header line before any command is
// decoded.
int zekorDump_job(std::span<const std::uint8_t> bytes, const ZekorDumpOptions& options, std::string* listing,
                  ZekorDumpError* error)
{
  if (listing) listing->clear();
  Dec d;
  d.r = BeReader{bytes};
  d.options = &options;
  d.out = listing;
  d.error = error;
  return local_job(d, bytes);
}

int zekorDecode_commands(std::span<const std::uint8_t> bytes, ZekorWriter writer, ZekorSink* sink,
                         ZekorDumpError* error)
{
  Dec d;
  d.r = BeReader{bytes};
  d.writer = writer;
  d.sink = sink;
  d.error = error;
  // With no header line in the input, the sink is told the writer here, before the first command,
  // as local_job does for a whole job.
  if (sink) sink->writer(writer);
  return local_commands(d);
}

// Text lines are not passed to the sink; it sees the writer of each job and then its commands.
// With a null sink the job is only checked.
int zekorDecode_job(std::span<const std::uint8_t> bytes, ZekorSink* sink, ZekorDumpError* error)
{
  Dec d;
  d.r = BeReader{bytes};
  d.sink = sink;
  d.error = error;
  return local_job(d, bytes);
}
