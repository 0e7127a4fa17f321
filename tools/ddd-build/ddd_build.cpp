// ddd-build: writes a device description (main file) and its companion file
// from a readable text source.
//
//   ddd-build <source.txt> <output directory>
//
// Source format (one statement a line, '#' starts a comment):
//
//   file      "QRVTWJ00.DDD"          main file name (extension DDD)
//   header    "text"                  64-byte header text
//   version   "name:1.0.3"            version text (24 bytes)
//   format    0x500                   format version, written big-endian at offset 92
//   model     "name"                  model name
//   companion "QRVTWJ00.DDC" | none   companion file name (none: no companion)
//   companion.header/.version/.format/.model   the companion's own header fields
//   item <n> <value>                  printer-information item n (1-41; item 0 is computed)
//   companion.item <n> <value>        the companion's item (default: the main file's)
//   record <category> <id> [main|companion]
//     <field> <value>                 fields by name (table kFields below), in any order
//   end
//   rawrecord <category> <id> [main|companion] x:HEX   record body given as bytes
//   entry <category> <id> <file byte> <offset>         extra data-table entry (main file)
//   raw.item0 <n>                     stored distance to the category table instead of the real one
//   raw.repeats                       a record given again is written again (two entries of one ID)
//   truncate <n> / companion.truncate <n>              cut the written file to n bytes
//   companion.nofile                  name the companion in the header but write no file
//
// Values:
//   integers          12, -3, 0x1A
//   stored strings    "text" (inverted, with its inverted terminator), none (length 0),
//                     res(module, id, "fallback"), rawstr(x:HEX)
//   byte blocks       x:0102FF, zeros(n), bmp(width, height[, 0xRRGGBB]) (a 24-bit bitmap file,
//                     patterned or of one colour),
//                     xfm(name=value, ...) font metrics (below)
//   lists             [a, b, ...]; len=N [..] stores N as the list's byte length
//   conditions        (first, compare, setting, value) and (first, compare, setting, value, connector)
//   typed values      T:data or T/S:data (S overrides the size field); T:- is an absent value.
//                     Data by type: 1 one byte; 2, 3 two bytes; 4, 5, 10 four bytes; 7 a float;
//                     8 one byte; 6 a stored string; 128 a 16-bit group position; any type
//                     takes x:HEX for raw bytes.
//   points            (x, y)
//   A value whose ( or [ brackets are open continues on the next lines.
//
// Font metrics, xfm(...), at 1000 units per em (every field optional):
//   aspect=(x, y) [600, 600]   ascender, descender (Windows descent), line_gap
//   italic underline strikeout (0/1)   weight [400]   charset   pitch_family
//   avg_width max_width   first [32] last [255] default_char break_char (relative to first)
//   face="..." family="..." (8-bit)   widths=[one per code first..last]
//   kern=[(code, code, amount), ...]   id="hex digits"
//   lowest_size cap_height x_height strikeout_pos italic_angle sup_offset sub_offset
//   sup_size sub_size underscore_size strikeout_size
//   width extension (any of these adds it): ext_value, ranges=[(first, last, width), ...],
//   areas=[(first, last, [widths of first..last]), ...] with area_value,
//   chars=[(code, width), ...] in ascending code order
// Layout: bytes 10-38 the fixed fields (aspect y at 10, x at 12, ascender 14,
// descender - 1000 + ascender at 16, that + line gap at 18, flags 20-22,
// weight 23, charset 25, pitch and family 30, widths 31 and 33, codes 35-38),
// 41 the metrics offset, then 32-bit offsets counted from byte 6: names 45,
// metrics 59 (81), width table 63, kerning pairs 71, identifier 79, width
// extension 83 (0 without one; its offsets are 32-bit like the others). The thirteen metric words follow at 6 + 81:
// m2 lowest size, m3 cap height << 16, m4 x height | strike-out position << 16,
// m5 italic angle << 16, m6 superscript | subscript offset << 16, m7 the sizes
// likewise, m8 underscore size << 16, m11 strike-out size << 16. Then the face
// and family names, the widths (u16 each), the kerning pairs (u16 count, then
// two codes and an i16 amount each), the identifier and the width extension
// (u32 ext_value, two zero bytes, then 32-bit offsets from byte 6 of the range
// table at +6, the area table at +10 and the character table at +14, each 0
// when absent; range table: u16 count, {first, last, width} u16 each; area
// table: u32 area_value, u16 count, {u16 first, u16 last, u32 offset of the
// area's u16 widths}, the widths behind the table; character table: u16
// count, {u16 code, u16 width}), in that order.
//
// Choices this format makes where the reader leaves the writer free:
//   - A type-6 value is its 8-bit type, a 16-bit size that is the stored string's byte
//     length, then the stored (inverted) bytes; there is no second length field.
//   - The module number and string ID of a resource reference are stored as plain
//     little-endian numbers, not inverted; only the text bytes are inverted. The
//     fallback text before them keeps its inverted terminator, so an unresolved
//     reference decodes to the fallback text alone (the reader also stops before the
//     module number when no terminator is there).
//   - The companion file has the same header layout (its own version text and format
//     version, an empty companion name), a printer-information area of items 0-41
//     (item 35 names the resource libraries of its own strings) and a category table
//     of all 21 categories whose data tables list the same records at the same
//     positions as the main file's, so a look-up through either table finds the same
//     record. Grouped-value records (category 20) are written into both files and each
//     file's table points at its own copy, because a grouped value is expanded from
//     the file it came from.
//   - Rule references: an option (categories 3, 4) names the constraint records (by ID)
//     of its setting in list_b (category 7) and list_c (category 8) and its size number
//     in elem_a; an option item (13, 14) does the same in list_e, list_f and elem_d.
//   - A record given again (same category and ID) replaces the earlier one in its place
//     (raw.repeats keeps both).
//   - Choices (categories 13 and 14) are listed by ID, choice n at position n, since an
//     option's item list is read both as IDs and as positions; IDs no choice has get an
//     empty choice that matches no value.
//   - The version text's packed value M<<24 | m<<16 | b is unsigned: every version the
//     text can spell (up to 255.255.65535) is in range.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void fail(int line, const std::string& msg) {
  std::fprintf(stderr, "ddd-build: line %d: %s\n", line, msg.c_str());
  std::exit(2);
}

// ---- Value tree -------------------------------------------------------------

struct Node {
  enum Kind { Int, Str, Res, RawStr, Hex, Zeros, Bmp, Xfm, List, Tuple, Typed, NoneV, Absent } kind = Int;
  long long i = 0;
  std::string s;
  Bytes bytes;
  std::vector<Node> kids;
  std::optional<long long> len;  // list length override
  int vtype = 0;                 // typed value
  std::optional<long long> vsize;
  std::vector<std::string> names;  // xfm(): the argument names, one per kid
};

Node mk(Node::Kind k) {
  Node n;
  n.kind = k;
  return n;
}
Node mkInt(long long v) {
  Node n;
  n.i = v;
  return n;
}
Node mkStr(Node::Kind k, std::string s) {
  Node n = mk(k);
  n.s = std::move(s);
  return n;
}
Node mkBytes(Node::Kind k, Bytes b) {
  Node n = mk(k);
  n.bytes = std::move(b);
  return n;
}

class Parser {
 public:
  Parser(const std::string& text, int line) : t_(text), line_(line) {}

  Node parse() {
    Node n = value();
    skip();
    if (p_ != t_.size()) fail(line_, "unexpected text: " + t_.substr(p_));
    return n;
  }

  bool atEnd() {
    skip();
    return p_ >= t_.size();
  }

  Node value() {
    skip();
    if (p_ >= t_.size()) fail(line_, "value expected");
    char c = t_[p_];
    if (c == '"') return mkStr(Node::Str, quoted());
    if (c == '[') return list(std::nullopt);
    if (c == '(') return tuple();
    if (startsWord("len=")) {
      p_ += 4;
      long long n = integer();
      skip();
      if (p_ >= t_.size() || t_[p_] != '[') fail(line_, "list expected after len=");
      return list(n);
    }
    if (startsWord("x:")) {
      p_ += 2;
      return mkBytes(Node::Hex, hex());
    }
    if (startsWord("none")) {
      p_ += 4;
      return mk(Node::NoneV);
    }
    if (startsWord("zeros(")) {
      p_ += 6;
      Node n = mk(Node::Zeros);
      n.i = integer();
      expect(')');
      return n;
    }
    if (startsWord("bmp(")) {
      p_ += 4;
      Node n = mk(Node::Bmp);
      n.kids.push_back(mkInt(integer()));
      expect(',');
      n.kids.push_back(mkInt(integer()));
      skip();
      if (p_ < t_.size() && t_[p_] == ',') {
        ++p_;
        skip();
        n.kids.push_back(mkInt(integer()));  // a solid colour 0xRRGGBB
      }
      expect(')');
      return n;
    }
    if (startsWord("xfm(")) {
      p_ += 4;
      Node n = mk(Node::Xfm);
      skip();
      while (p_ < t_.size() && t_[p_] != ')') {
        std::size_t start = p_;
        while (p_ < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[p_])) || t_[p_] == '_')) ++p_;
        if (p_ == start) fail(line_, "xfm argument name expected");
        n.names.push_back(t_.substr(start, p_ - start));
        expect('=');
        n.kids.push_back(value());
        skip();
        if (p_ < t_.size() && t_[p_] == ',') {
          ++p_;
          skip();
        }
      }
      expect(')');
      return n;
    }
    if (startsWord("res(")) {
      p_ += 4;
      Node n = mk(Node::Res);
      n.kids.push_back(mkInt(integer()));
      expect(',');
      n.kids.push_back(mkInt(integer()));
      expect(',');
      skip();
      n.s = quoted();
      expect(')');
      return n;
    }
    if (startsWord("rawstr(")) {
      p_ += 7;
      skip();
      if (!startsWord("x:")) fail(line_, "rawstr(x:HEX) expected");
      p_ += 2;
      Node n = mkBytes(Node::RawStr, hex());
      expect(')');
      return n;
    }
    long long v = integer();
    skip();
    if (p_ < t_.size() && (t_[p_] == ':' || t_[p_] == '/')) {
      Node n = mk(Node::Typed);
      n.vtype = static_cast<int>(v);
      if (t_[p_] == '/') {
        ++p_;
        n.vsize = integer();
        skip();
        if (p_ >= t_.size() || t_[p_] != ':') fail(line_, "':' expected in typed value");
      }
      ++p_;
      skip();
      if (p_ < t_.size() && t_[p_] == '-' && !(p_ + 1 < t_.size() && std::isdigit(static_cast<unsigned char>(t_[p_ + 1])))) {
        ++p_;
        n.kids.push_back(mk(Node::Absent));
      } else {
        n.kids.push_back(value());
      }
      return n;
    }
    return mkInt(v);
  }

 private:
  void skip() {
    while (p_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[p_]))) ++p_;
  }
  bool startsWord(const char* w) { return t_.compare(p_, std::strlen(w), w) == 0; }
  void expect(char c) {
    skip();
    if (p_ >= t_.size() || t_[p_] != c) fail(line_, std::string("'") + c + "' expected");
    ++p_;
  }
  long long integer() {
    skip();
    std::size_t start = p_;
    if (p_ < t_.size() && (t_[p_] == '-' || t_[p_] == '+')) ++p_;
    while (p_ < t_.size() && std::isalnum(static_cast<unsigned char>(t_[p_]))) ++p_;
    std::string tok = t_.substr(start, p_ - start);
    if (tok.empty()) fail(line_, "number expected at: " + t_.substr(start));
    char* end = nullptr;
    long long v = std::strtoll(tok.c_str(), &end, 0);
    if (*end != 0) fail(line_, "bad number: " + tok);
    return v;
  }
  Bytes hex() {
    Bytes out;
    std::string digits;
    while (p_ < t_.size() && std::isxdigit(static_cast<unsigned char>(t_[p_]))) digits += t_[p_++];
    if (digits.size() % 2 != 0) fail(line_, "odd number of hex digits");
    for (std::size_t k = 0; k < digits.size(); k += 2)
      out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(k, 2), nullptr, 16)));
    return out;
  }
  std::string quoted() {
    if (t_[p_] != '"') fail(line_, "string expected");
    ++p_;
    std::string out;
    while (p_ < t_.size() && t_[p_] != '"') {
      char c = t_[p_++];
      if (c == '\\' && p_ < t_.size()) {
        char e = t_[p_++];
        if (e == 'n') out += '\n';
        else if (e == 'r') out += '\r';
        else if (e == 'x' && p_ + 2 <= t_.size()) {
          out += static_cast<char>(std::stoi(t_.substr(p_, 2), nullptr, 16));
          p_ += 2;
        } else out += e;
      } else {
        out += c;
      }
    }
    if (p_ >= t_.size()) fail(line_, "unterminated string");
    ++p_;
    return out;
  }
  Node list(std::optional<long long> len) {
    expect('[');
    Node n = mk(Node::List);
    n.len = len;
    skip();
    if (p_ < t_.size() && t_[p_] == ']') {
      ++p_;
      return n;
    }
    for (;;) {
      n.kids.push_back(value());
      skip();
      if (p_ < t_.size() && t_[p_] == ',') {
        ++p_;
        continue;
      }
      expect(']');
      return n;
    }
  }
  Node tuple() {
    expect('(');
    Node n = mk(Node::Tuple);
    for (;;) {
      n.kids.push_back(value());
      skip();
      if (p_ < t_.size() && t_[p_] == ',') {
        ++p_;
        continue;
      }
      expect(')');
      return n;
    }
  }

  const std::string& t_;
  std::size_t p_ = 0;
  int line_;
};

// ---- Byte writers -----------------------------------------------------------

void put8(Bytes& b, long long v) { b.push_back(static_cast<std::uint8_t>(v)); }
void put16(Bytes& b, long long v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, long long v) {
  put16(b, v & 0xFFFF);
  put16(b, (v >> 16) & 0xFFFF);
}
void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

long long asInt(const Node& n, int line) {
  if (n.kind != Node::Int) fail(line, "number expected");
  return n.i;
}

// 8-bit text for the files. The sources are kept to plain ASCII so that the
// bytes mean the same in every ANSI code page.
Bytes ansi(const std::string& s, int line) {
  Bytes out;
  for (unsigned char c : s) {
    if (c >= 0x80) fail(line, "use \\xNN escapes for non-ASCII text");
    out.push_back(c);
  }
  return out;
}

Bytes inverted(Bytes b) {
  for (auto& c : b) c = static_cast<std::uint8_t>(~c);
  return b;
}

// The stored bytes of a string (without its 16-bit length).
Bytes storedBytes(const Node& n, int line) {
  switch (n.kind) {
    case Node::NoneV: return {};
    case Node::Str: {
      Bytes b = ansi(n.s, line);
      b.push_back(0);
      return inverted(b);
    }
    case Node::Res: {
      Bytes fb = ansi(n.s, line);
      fb.push_back(0);
      Bytes b = inverted(fb);
      put16(b, n.kids[0].i);
      put16(b, n.kids[1].i);
      b.push_back(0);
      return b;
    }
    case Node::RawStr: return n.bytes;
    default: fail(line, "stored string expected (\"text\", res(...), rawstr(...) or none)");
  }
}

void putString(Bytes& b, const Node& n, int line) {
  Bytes s = storedBytes(n, line);
  put16(b, static_cast<long long>(s.size()));
  append(b, s);
}

// Font metrics (XFM data) from named fields; the layout is described in the
// header comment. Offsets of the variable parts count from byte 6.
Bytes xfmBlock(const Node& n, int line) {
  std::map<std::string, const Node*> arg;
  for (std::size_t i = 0; i < n.names.size(); ++i) {
    static const char* const known[] = {"aspect", "ascender", "descender", "line_gap", "italic", "underline",
                                        "strikeout", "weight", "charset", "pitch_family", "avg_width", "max_width",
                                        "first", "last", "default_char", "break_char", "face", "family", "widths",
                                        "kern", "id", "lowest_size", "cap_height", "x_height", "strikeout_pos",
                                        "italic_angle", "sup_offset", "sub_offset", "sup_size", "sub_size",
                                        "underscore_size", "strikeout_size", "ext_value", "ranges", "areas",
                                        "area_value", "chars"};
    bool ok = false;
    for (const char* k : known) ok |= n.names[i] == k;
    if (!ok) fail(line, "xfm has no field " + n.names[i]);
    arg[n.names[i]] = &n.kids[i];
  }
  auto num = [&](const char* name, long long fallback = 0) {
    auto it = arg.find(name);
    return it == arg.end() ? fallback : asInt(*it->second, line);
  };
  auto at16 = [](Bytes& b, std::size_t off, long long v) {
    b[off] = static_cast<std::uint8_t>(v);
    b[off + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto at32 = [&](Bytes& b, std::size_t off, long long v) {
    at16(b, off, v & 0xFFFF);
    at16(b, off + 2, (v >> 16) & 0xFFFF);
  };
  constexpr std::size_t kBase = 6, kMetrics = 81;
  Bytes b(kBase + kMetrics + 13 * 4, 0);
  long long aspectX = 600, aspectY = 600;
  if (auto it = arg.find("aspect"); it != arg.end()) {
    if (it->second->kind != Node::Tuple || it->second->kids.size() != 2) fail(line, "aspect=(x, y) expected");
    aspectX = asInt(it->second->kids[0], line);
    aspectY = asInt(it->second->kids[1], line);
  }
  long long ascender = num("ascender");
  // The record keeps the descender and line gap as sums with the ascender over the em.
  long long descenderBase = num("descender") + ascender - 1000;
  at16(b, 10, aspectY);
  at16(b, 12, aspectX);
  at16(b, 14, ascender);
  at16(b, 16, descenderBase);
  at16(b, 18, num("line_gap") + descenderBase);
  b[20] = static_cast<std::uint8_t>(num("italic"));
  b[21] = static_cast<std::uint8_t>(num("underline"));
  b[22] = static_cast<std::uint8_t>(num("strikeout"));
  at16(b, 23, num("weight", 400));
  b[25] = static_cast<std::uint8_t>(num("charset"));
  b[30] = static_cast<std::uint8_t>(num("pitch_family"));
  at16(b, 31, num("avg_width"));
  at16(b, 33, num("max_width"));
  b[35] = static_cast<std::uint8_t>(num("first", 32));
  b[36] = static_cast<std::uint8_t>(num("last", 255));
  b[37] = static_cast<std::uint8_t>(num("default_char"));
  b[38] = static_cast<std::uint8_t>(num("break_char"));
  at16(b, 41, kMetrics);
  at32(b, 59, kMetrics);
  // The thirteen metric words; the 16-bit values sit in the halves the readers take.
  auto half = [](long long low, long long high) { return (low & 0xFFFF) | ((high & 0xFFFF) << 16); };
  const long long metrics[13] = {0,
                                 0,
                                 num("lowest_size"),
                                 half(0, num("cap_height")),
                                 half(num("x_height"), num("strikeout_pos")),
                                 half(0, num("italic_angle")),
                                 half(num("sup_offset"), num("sub_offset")),
                                 half(num("sup_size"), num("sub_size")),
                                 half(0, num("underscore_size")),
                                 0,
                                 0,
                                 half(0, num("strikeout_size")),
                                 0};
  for (int i = 0; i < 13; ++i) at32(b, kBase + kMetrics + 4 * i, metrics[i]);
  auto text = [&](const char* name) {
    auto it = arg.find(name);
    if (it == arg.end()) return Bytes{0};
    if (it->second->kind != Node::Str) fail(line, std::string(name) + "=\"text\" expected");
    Bytes t = ansi(it->second->s, line);
    t.push_back(0);
    return t;
  };
  at32(b, 45, static_cast<long long>(b.size() - kBase));
  append(b, text("face"));
  append(b, text("family"));
  if (auto it = arg.find("widths"); it != arg.end()) {
    if (it->second->kind != Node::List) fail(line, "widths=[...] expected");
    if (static_cast<long long>(it->second->kids.size()) != num("last", 255) - num("first", 32) + 1)
      fail(line, "widths must hold one width per code from first to last");
    at32(b, 63, static_cast<long long>(b.size() - kBase));
    for (const Node& w : it->second->kids) put16(b, asInt(w, line));
  }
  if (auto it = arg.find("kern"); it != arg.end()) {
    if (it->second->kind != Node::List) fail(line, "kern=[(a, b, amount), ...] expected");
    at32(b, 71, static_cast<long long>(b.size() - kBase));
    put16(b, static_cast<long long>(it->second->kids.size()));
    for (const Node& k : it->second->kids) {
      if (k.kind != Node::Tuple || k.kids.size() != 3) fail(line, "kern=[(a, b, amount), ...] expected");
      put8(b, asInt(k.kids[0], line));
      put8(b, asInt(k.kids[1], line));
      put16(b, asInt(k.kids[2], line));
    }
  }
  at32(b, 79, static_cast<long long>(b.size() - kBase));
  append(b, text("id"));
  // The width extension: its head, then the range, area and character tables.
  bool extension = false;
  for (const char* k : {"ext_value", "ranges", "areas", "area_value", "chars"}) extension |= arg.count(k) > 0;
  if (!extension) return b;
  auto list = [&](const char* name, std::size_t arity) {
    std::vector<const Node*> rows;
    auto it = arg.find(name);
    if (it == arg.end()) return rows;
    if (it->second->kind != Node::List) fail(line, std::string(name) + "=[...] expected");
    for (const Node& k : it->second->kids) {
      if (k.kind != Node::Tuple || k.kids.size() != arity) fail(line, std::string(name) + ": tuples expected");
      rows.push_back(&k);
    }
    if (rows.size() > 0xFFFF) fail(line, std::string(name) + ": too many entries");
    return rows;
  };
  const std::size_t ext = b.size();
  at32(b, 83, static_cast<long long>(ext - kBase));
  b.resize(ext + 18, 0);
  at32(b, ext, num("ext_value"));
  if (auto rows = list("ranges", 3); arg.count("ranges")) {
    at32(b, ext + 6, static_cast<long long>(b.size() - kBase));
    put16(b, static_cast<long long>(rows.size()));
    for (const Node* r : rows)
      for (const Node& v : r->kids) put16(b, asInt(v, line));
  }
  if (auto rows = list("areas", 3); arg.count("areas")) {
    // Each area's widths follow the table; their offsets are known once the table is laid out.
    at32(b, ext + 10, static_cast<long long>(b.size() - kBase));
    put32(b, num("area_value"));
    put16(b, static_cast<long long>(rows.size()));
    const std::size_t entries = b.size();
    b.resize(entries + rows.size() * 8, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const long long first = asInt(rows[i]->kids[0], line), last = asInt(rows[i]->kids[1], line);
      const Node& widths = rows[i]->kids[2];
      if (widths.kind != Node::List || static_cast<long long>(widths.kids.size()) != last - first + 1)
        fail(line, "areas: one width per code from first to last expected");
      at16(b, entries + i * 8, first);
      at16(b, entries + i * 8 + 2, last);
      at32(b, entries + i * 8 + 4, static_cast<long long>(b.size() - kBase));
      for (const Node& w : widths.kids) put16(b, asInt(w, line));
    }
  }
  if (auto rows = list("chars", 2); arg.count("chars")) {
    at32(b, ext + 14, static_cast<long long>(b.size() - kBase));
    put16(b, static_cast<long long>(rows.size()));
    long long previous = -1;
    for (const Node* r : rows) {
      const long long code = asInt(r->kids[0], line);
      if (code <= previous) fail(line, "chars must be in ascending code order");
      previous = code;
      put16(b, code);
      put16(b, asInt(r->kids[1], line));
    }
  }
  return b;
}

Bytes block(const Node& n, int line) {
  switch (n.kind) {
    case Node::Hex: return n.bytes;
    case Node::Zeros: return Bytes(static_cast<std::size_t>(n.i), 0);
    case Node::Bmp: {
      long long w = n.kids[0].i, h = n.kids[1].i;
      long long row = (w * 3 + 3) / 4 * 4;
      long long image = row * h;
      Bytes b;
      b.push_back('B');
      b.push_back('M');
      put32(b, 14 + 40 + image);
      put32(b, 0);
      put32(b, 14 + 40);
      put32(b, 40);
      put32(b, w);
      put32(b, h);
      put16(b, 1);
      put16(b, 24);
      put32(b, 0);
      put32(b, image);
      put32(b, 2835);
      put32(b, 2835);
      put32(b, 0);
      put32(b, 0);
      if (n.kids.size() > 2) {
        const long long rgb = n.kids[2].i;
        for (long long y = 0; y < h; ++y)
          for (long long x = 0; x < row; ++x) {
            const long long channel = x % 3;  // blue, green, red
            b.push_back(x >= w * 3 ? 0 : static_cast<std::uint8_t>(rgb >> (8 * channel)));
          }
        return b;
      }
      for (long long y = 0; y < h; ++y)
        for (long long x = 0; x < row; ++x) b.push_back(static_cast<std::uint8_t>((x + y) * 37));
      return b;
    }
    case Node::Xfm: return xfmBlock(n, line);
    default: fail(line, "byte block expected (x:HEX, zeros(n), bmp(w, h) or xfm(...))");
  }
}

void putValue(Bytes& b, const Node& n, int line) {
  if (n.kind != Node::Typed) fail(line, "typed value T:data expected");
  const Node& d = n.kids[0];
  Bytes data;
  if (d.kind == Node::Absent) {
    // no data
  } else if (d.kind == Node::Hex) {
    data = d.bytes;
  } else {
    switch (n.vtype) {
      case 1:
      case 8: put8(data, asInt(d, line)); break;
      case 2:
      case 3:
      case 128: put16(data, asInt(d, line)); break;
      case 4:
      case 5:
      case 10: put32(data, asInt(d, line)); break;
      case 7: {
        float f = static_cast<float>(asInt(d, line));
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        put32(data, u);
        break;
      }
      case 6: data = storedBytes(d, line); break;
      default: fail(line, "give the data of value type " + std::to_string(n.vtype) + " as x:HEX");
    }
  }
  put8(b, n.vtype);
  put16(b, n.vsize ? *n.vsize : static_cast<long long>(data.size()));
  append(b, data);
}

void putCondition(Bytes& b, const Node& n, bool connector, int line) {
  if (n.kind != Node::Tuple || n.kids.size() != (connector ? 5u : 4u))
    fail(line, connector ? "condition (first, compare, setting, value, connector) expected"
                         : "condition (first, compare, setting, value) expected");
  put16(b, asInt(n.kids[0], line));
  put8(b, asInt(n.kids[1], line));
  put16(b, asInt(n.kids[2], line));
  putValue(b, n.kids[3], line);
  if (connector) put8(b, asInt(n.kids[4], line));
}

enum class Kind {
  U8, U16, U32, Str, Point, IdList, CondList, CondCList, Cond, Value, Names, Blob16, Metrics, BmpData,
  TValues, Data16, Elements, FavSettings, StrElemList, TValueList, ITrayList
};

template <typename F>
void putList(Bytes& b, const Node& n, int line, F element) {
  if (n.kind != Node::List) fail(line, "list [..] expected");
  Bytes body;
  put16(body, static_cast<long long>(n.kids.size()));
  for (const Node& k : n.kids) element(body, k);
  put32(b, n.len ? *n.len : static_cast<long long>(body.size()));
  append(b, body);
}

struct Field {
  const char* name;
  Kind kind;
  long minFormat;
};

struct CategoryDef {
  int category;
  std::vector<Field> fields;
};

const std::vector<CategoryDef>& categoryDefs() {
  static const std::vector<Field> option = {
      {"name", Kind::Str, 0},       {"option_field", Kind::U8, 0}, {"default", Kind::U16, 0},
      {"elem_a", Kind::U16, 0},     {"items", Kind::IdList, 0},    {"list_b", Kind::IdList, 0},
      {"list_c", Kind::IdList, 0},  {"icon", Kind::U16, 0},        {"name2", Kind::Str, 0x400}};
  static const std::vector<Field> item = {
      {"name", Kind::Str, 0},        {"ref_category", Kind::U16, 0}, {"ref_id", Kind::U16, 0},
      {"elem_d", Kind::U16, 0},      {"list_e", Kind::IdList, 0},    {"list_f", Kind::IdList, 0},
      {"value", Kind::Value, 0},     {"icon", Kind::U16, 0}};
  static const std::vector<Field> tray = {
      {"name", Kind::Str, 0},       {"size_id", Kind::U16, 0},       {"tray_field", Kind::U16, 0},
      {"papers", Kind::IdList, 0},  {"feeds", Kind::IdList, 0},      {"tray_byte", Kind::U8, 0x200},
      {"name2", Kind::Str, 0x400}};
  static const std::vector<Field> constraint = {
      {"subject", Kind::Cond, 0},           {"field", Kind::U16, 0},             {"text", Kind::Str, 0},
      {"conditions", Kind::CondCList, 0},   {"solutions", Kind::CondList, 0}};
  static const std::vector<CategoryDef> defs = {
      {3, option},
      {4, option},
      {5, tray},
      {6, tray},
      {7, constraint},
      {8, constraint},
      {9, {{"conditions", Kind::CondCList, 0}, {"x", Kind::U16, 0}, {"y", Kind::U16, 0}, {"image", Kind::U16, 0}}},
      {10,
       {{"name", Kind::Str, 0}, {"paper_byte", Kind::U8, 0}, {"size_a", Kind::U16, 0}, {"size_c", Kind::U16, 0},
        {"size_b", Kind::U16, 0}, {"field1", Kind::U16, 0}, {"field2", Kind::U16, 0}, {"field3", Kind::U8, 0x200},
        {"size_d", Kind::U16, 0x200}, {"flags", Kind::U16, 0x500}}},
      {11,
       {{"name", Kind::Str, 0}, {"name2", Kind::Str, 0}, {"subst", Kind::Names, 0}, {"second", Kind::Names, 0},
        {"skipped", Kind::Blob16, 0}, {"metrics", Kind::Metrics, 0}, {"flags", Kind::U16, 0},
        {"values", Kind::TValues, 0x400}}},
      {12,
       {{"format", Kind::U8, 0}, {"width", Kind::U16, 0}, {"height", Kind::U16, 0}, {"skipped", Kind::Blob16, 0},
        {"data", Kind::BmpData, 0}}},
      {13, item},
      {14, item},
      {15,
       {{"setting", Kind::U16, 0}, {"conditions", Kind::CondCList, 0}, {"command", Kind::Str, 0},
        {"argument", Kind::Str, 0}, {"flags", Kind::U16, 0x500}}},
      {16, {{"conditions", Kind::CondCList, 0}, {"byte1", Kind::U8, 0}, {"byte2", Kind::U8, 0}, {"data", Kind::Data16, 0}}},
      {17, {{"lower", Kind::Point, 0}, {"upper", Kind::Point, 0}}},
      {18, {{"icon", Kind::Data16, 0}}},
      {19, {{"name", Kind::Str, 0}, {"duplex", Kind::U8, 0}, {"name2", Kind::Str, 0x400}}},
      {20,
       {{"group_field", Kind::U16, 0}, {"element_type", Kind::U8, 0}, {"element_size", Kind::U16, 0},
        {"reserved", Kind::U32, 0}, {"elements", Kind::Elements, 0}}},
      {21, {{"name", Kind::Str, 0}, {"reserved", Kind::U32, 0}, {"settings", Kind::FavSettings, 0}}},
      {22,
       {{"field1", Kind::U16, 0}, {"field2", Kind::U16, 0}, {"type_a", Kind::U8, 0}, {"size_a", Kind::U16, 0},
        {"type_b", Kind::U8, 0}, {"flags", Kind::U16, 0}, {"field3", Kind::U16, 0},
        {"strings", Kind::StrElemList, 0}, {"values", Kind::TValueList, 0}}},
      {23, {{"conditions", Kind::CondCList, 0}, {"trays", Kind::ITrayList, 0}}},
  };
  return defs;
}

const CategoryDef* findCategory(int category) {
  for (const auto& d : categoryDefs())
    if (d.category == category) return &d;
  return nullptr;
}

void putField(Bytes& b, const Field& f, const Node* n, const std::map<std::string, Node>& all, int line) {
  static const Node kEmptyList = mk(Node::List);
  static const Node kZero = mkInt(0);
  static const Node kNone = mk(Node::NoneV);
  switch (f.kind) {
    case Kind::U8: put8(b, asInt(n ? *n : kZero, line)); break;
    case Kind::U16: put16(b, asInt(n ? *n : kZero, line)); break;
    case Kind::U32: put32(b, asInt(n ? *n : kZero, line)); break;
    case Kind::Str: putString(b, n ? *n : kNone, line); break;
    case Kind::Point: {
      if (n == nullptr) {
        put32(b, 0);
        break;
      }
      if (n->kind != Node::Tuple || n->kids.size() != 2) fail(line, "point (x, y) expected");
      put16(b, asInt(n->kids[0], line));
      put16(b, asInt(n->kids[1], line));
      break;
    }
    case Kind::IdList:
      putList(b, n ? *n : kEmptyList, line, [&](Bytes& out, const Node& k) { put16(out, asInt(k, line)); });
      break;
    case Kind::CondList:
    case Kind::CondCList: {
      bool conn = f.kind == Kind::CondCList;
      putList(b, n ? *n : kEmptyList, line, [&](Bytes& out, const Node& k) { putCondition(out, k, conn, line); });
      break;
    }
    case Kind::Cond: {
      if (n == nullptr) fail(line, std::string("field ") + f.name + " is required");
      putCondition(b, *n, false, line);
      break;
    }
    case Kind::Value: {
      if (n == nullptr) {
        put8(b, 3);
        put16(b, 0);
        break;
      }
      putValue(b, *n, line);
      break;
    }
    case Kind::Names: {
      const Node& l = n ? *n : kEmptyList;
      if (l.kind != Node::List) fail(line, "list of strings expected");
      put16(b, static_cast<long long>(l.kids.size()));
      std::vector<Bytes> parts;
      for (const Node& k : l.kids) parts.push_back(storedBytes(k, line));
      for (const Bytes& p : parts) put16(b, static_cast<long long>(p.size()));
      for (const Bytes& p : parts) append(b, p);
      break;
    }
    case Kind::Blob16:
    case Kind::Data16: {
      Bytes d = n ? block(*n, line) : Bytes{};
      put16(b, static_cast<long long>(d.size()));
      append(b, d);
      break;
    }
    case Kind::Metrics:
    case Kind::BmpData: {
      // A metrics or bitmap size may be given as (stored size, bytes) to write a
      // size that does not match the bytes.
      if (n != nullptr && n->kind == Node::Tuple && n->kids.size() == 2) {
        Bytes d = block(n->kids[1], line);
        put32(b, asInt(n->kids[0], line));
        append(b, d);
        break;
      }
      Bytes d = n ? block(*n, line) : Bytes{};
      put32(b, static_cast<long long>(d.size()));
      append(b, d);
      break;
    }
    case Kind::TValues: {
      const Node& l = n ? *n : kEmptyList;
      if (l.kind != Node::List) fail(line, "list of typed values expected");
      put16(b, static_cast<long long>(l.kids.size()));
      for (const Node& k : l.kids) putValue(b, k, line);
      break;
    }
    case Kind::Elements: {
      const Node& l = n ? *n : kEmptyList;
      if (l.kind != Node::List) fail(line, "list of elements expected");
      auto it = all.find("element_size");
      long long size = it == all.end() ? 0 : asInt(it->second, line);
      put16(b, static_cast<long long>(l.kids.size()));
      for (const Node& k : l.kids) {
        if (k.kind == Node::Hex) {
          if (static_cast<long long>(k.bytes.size()) != size) fail(line, "element of the wrong size");
          append(b, k.bytes);
          continue;
        }
        long long v = asInt(k, line);
        for (long long j = 0; j < size; ++j) b.push_back(static_cast<std::uint8_t>(j < 8 ? v >> (8 * j) : 0));
      }
      break;
    }
    case Kind::FavSettings: {
      const Node& l = n ? *n : kEmptyList;
      if (l.kind != Node::List) fail(line, "list of (setting, value) expected");
      put16(b, static_cast<long long>(l.kids.size()));
      for (const Node& k : l.kids) {
        if (k.kind != Node::Tuple || k.kids.size() != 2) fail(line, "(setting, value) expected");
        put16(b, asInt(k.kids[0], line));
        putValue(b, k.kids[1], line);
      }
      break;
    }
    case Kind::StrElemList:
      putList(b, n ? *n : kEmptyList, line, [&](Bytes& out, const Node& k) { putString(out, k, line); });
      break;
    case Kind::TValueList:
      putList(b, n ? *n : kEmptyList, line, [&](Bytes& out, const Node& k) { putValue(out, k, line); });
      break;
    case Kind::ITrayList:
      putList(b, n ? *n : kEmptyList, line, [&](Bytes& out, const Node& k) {
        if (k.kind != Node::Tuple || k.kids.size() != 3) fail(line, "indexed tray (a, b, c) expected");
        for (const Node& x : k.kids) put16(out, asInt(x, line));
      });
      break;
  }
}

// ---- Printer-information items ----------------------------------------------

struct ItemDef {
  int count;  // 0 = counted
  int size;   // 0 = string
};

constexpr ItemDef kItems[42] = {
    {1, 4}, {1, 2}, {1, 4}, {0, 2}, {1, 2}, {1, 1}, {1, 4}, {1, 1}, {1, 4}, {1, 4}, {1, 2}, {1, 4}, {1, 4}, {1, 0},
    {0, 1}, {1, 4}, {1, 2}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 2}, {1, 4}, {0, 2},
    {0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 2}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 4}, {1, 2}, {1, 2},
};

void putElement(Bytes& b, int size, const Node& n, int line) {
  if (size == 0) {
    putString(b, n, line);
    return;
  }
  long long v = asInt(n, line);
  for (int j = 0; j < size; ++j) b.push_back(static_cast<std::uint8_t>(v >> (8 * j)));
}

Bytes itemBytes(int k, const Node* n, int line) {
  Bytes b;
  const ItemDef& d = kItems[k];
  static const Node kNone = mk(Node::NoneV);
  static const Node kZero = mkInt(0);
  if (d.count == 0) {
    if (n != nullptr && n->kind != Node::List) fail(line, "item " + std::to_string(k) + " takes a list [..]");
    std::size_t count = n ? n->kids.size() : 0;
    put16(b, static_cast<long long>(count));
    for (std::size_t j = 0; j < count; ++j) putElement(b, d.size, n->kids[j], line);
  } else {
    putElement(b, d.size, n ? *n : (d.size == 0 ? kNone : kZero), line);
  }
  return b;
}

// ---- Model ------------------------------------------------------------------

struct Record {
  int category = 0;
  int id = 0;
  bool companion = false;
  Bytes body;  // after the 32-bit field and the ID
  int line = 0;
};

struct FileHead {
  std::string header = "ZK device description";
  std::string version = "ZK:1.0.0";
  long long format = 0x500;
  std::string model;
  std::map<int, std::pair<Node, int>> items;
  std::optional<long long> truncate;
};

struct ExtraEntry {
  int category, id, fileByte;
  long long offset;
};

struct Model {
  std::string fileName;
  std::optional<std::string> companionName;
  FileHead main, comp;
  std::vector<Record> records;
  std::vector<ExtraEntry> extra;
  std::optional<long long> item0;
  bool companionNoFile = false;
  bool keepRepeats = false;
};

constexpr int kCategoryOrder[] = {3, 4, 5, 6, 17, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23};

void putText(Bytes& b, const std::string& s, std::size_t field, int line) {
  Bytes t = ansi(s, line);
  if (t.size() > field) fail(line, "text longer than its field: " + s);
  t.resize(field, 0);
  append(b, t);
}

struct Placed {
  const Record* rec;
  int fileByte;
  long long offset;
};

Bytes buildFile(const Model& m, bool companion) {
  const FileHead& h = companion ? m.comp : m.main;
  Bytes out;
  putText(out, h.header, 64, 0);
  putText(out, h.version, 24, 0);
  put32(out, 0);
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(h.format >> s));
  putText(out, h.model.empty() ? m.main.model : h.model, 64, 0);
  putText(out, companion || !m.companionName ? std::string() : *m.companionName, 64, 0);

  Bytes info;
  for (int k = 1; k < 42; ++k) {
    const Node* n = nullptr;
    int line = 0;
    auto it = h.items.find(k);
    if (it != h.items.end()) {
      n = &it->second.first;
      line = it->second.second;
    } else if (companion) {
      auto mit = m.main.items.find(k);
      if (mit != m.main.items.end()) {
        n = &mit->second.first;
        line = mit->second.second;
      }
    }
    append(info, itemBytes(k, n, line));
  }
  long long catTable = 224 + 4 + static_cast<long long>(info.size());
  put32(out, m.item0 && !companion ? *m.item0 : catTable - 228);
  append(out, info);

  // Tables, then records: offsets are known once every table's size is.
  std::map<int, std::vector<const Record*>> byCategory;
  for (const Record& r : m.records) byCategory[r.category].push_back(&r);
  long long tablesStart = catTable + 4 + 2 + 7 * 21;
  std::map<int, long long> tableOffset;
  long long pos = tablesStart;
  for (int c : kCategoryOrder) {
    tableOffset[c] = pos;
    long long n = static_cast<long long>(byCategory[c].size());
    if (!companion)
      for (const ExtraEntry& e : m.extra)
        if (e.category == c) ++n;
    pos += 6 + 7 * n;
  }
  // Records of this file: those placed in it, and every grouped-values record.
  std::map<const Record*, long long> offsets;
  Bytes records;
  for (const Record& r : m.records) {
    bool here = r.category == 20 ? (companion ? m.companionName.has_value() : true) : r.companion == companion;
    if (!here) continue;
    offsets[&r] = pos + static_cast<long long>(records.size());
    put32(records, 0);
    put16(records, r.id);
    append(records, r.body);
  }
  put32(out, 0);
  put16(out, 21);
  for (int c : kCategoryOrder) {
    put8(out, 0);
    put16(out, 0);
    put32(out, tableOffset[c]);
  }
  for (int c : kCategoryOrder) {
    put32(out, 0);
    long long n = static_cast<long long>(byCategory[c].size());
    std::vector<const ExtraEntry*> extras;
    if (!companion)
      for (const ExtraEntry& e : m.extra)
        if (e.category == c) extras.push_back(&e);
    put16(out, n + static_cast<long long>(extras.size()));
    for (const Record* r : byCategory[c]) {
      int fileByte;
      long long offset;
      if (c == 20) {
        fileByte = companion ? 1 : 2;
        offset = offsets[r];
      } else {
        fileByte = r->companion ? 1 : 2;
        offset = r->companion == companion ? offsets[r] : -1;  // filled by the caller
      }
      put8(out, fileByte);
      put16(out, r->id);
      put32(out, offset);
    }
    for (const ExtraEntry* e : extras) {
      put8(out, e->fileByte);
      put16(out, e->id);
      put32(out, e->offset);
    }
  }
  append(out, records);
  return out;
}

// Offsets of each file's own records, found by building the file.
std::map<const Record*, long long> recordOffsets(const Model& m, bool companion, const Bytes& image) {
  std::map<const Record*, long long> out;
  // Walk the data tables of the built file: entries of records placed in this
  // file hold their offsets.
  auto rd16 = [&](std::size_t p) { return image[p] | (image[p + 1] << 8); };
  auto rd32 = [&](std::size_t p) {
    return static_cast<long long>(static_cast<std::uint32_t>(image[p] | (image[p + 1] << 8) | (image[p + 2] << 16) |
                                                             (static_cast<std::uint32_t>(image[p + 3]) << 24)));
  };
  long long cat = 228 + rd32(224);
  std::map<int, std::vector<const Record*>> byCategory;
  for (const Record& r : m.records) byCategory[r.category].push_back(&r);
  for (int i = 0; i < 21; ++i) {
    int c = kCategoryOrder[i];
    long long table = rd32(static_cast<std::size_t>(cat + 6 + 7 * i + 3));
    long long n = rd16(static_cast<std::size_t>(table + 4));
    (void)n;
    const auto& list = byCategory[c];
    for (std::size_t j = 0; j < list.size(); ++j) {
      const Record* r = list[j];
      bool here = c == 20 || r->companion == companion;
      if (here) out[r] = rd32(static_cast<std::size_t>(table + 6 + 7 * static_cast<long long>(j) + 3));
    }
  }
  return out;
}

// Fills the entries that name records of the other file.
void patchForeign(const Model& m, bool companion, Bytes& image, const std::map<const Record*, long long>& other) {
  auto rd32 = [&](std::size_t p) {
    return static_cast<long long>(static_cast<std::uint32_t>(image[p] | (image[p + 1] << 8) | (image[p + 2] << 16) |
                                                             (static_cast<std::uint32_t>(image[p + 3]) << 24)));
  };
  long long cat = 228 + rd32(224);
  std::map<int, std::vector<const Record*>> byCategory;
  for (const Record& r : m.records) byCategory[r.category].push_back(&r);
  for (int i = 0; i < 21; ++i) {
    int c = kCategoryOrder[i];
    if (c == 20) continue;
    long long table = rd32(static_cast<std::size_t>(cat + 6 + 7 * i + 3));
    const auto& list = byCategory[c];
    for (std::size_t j = 0; j < list.size(); ++j) {
      const Record* r = list[j];
      if (r->companion == companion) continue;
      auto it = other.find(r);
      long long v = it == other.end() ? 0 : it->second;
      std::size_t p = static_cast<std::size_t>(table + 6 + 7 * static_cast<long long>(j) + 3);
      for (int k = 0; k < 4; ++k) image[p + k] = static_cast<std::uint8_t>(v >> (8 * k));
    }
  }
}

std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Calls visit(i) for each character of s outside quoted strings; a visit that
// returns false ends the scan.
template <typename Visit>
void scanOutsideStrings(const std::string& s, Visit visit) {
  bool inString = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && inString) {
      ++i;
      continue;
    }
    if (s[i] == '"') inString = !inString;
    if (!inString && s[i] != '"' && !visit(i)) return;
  }
}

std::string stripComment(const std::string& s) {
  std::size_t end = s.size();
  scanOutsideStrings(s, [&](std::size_t i) {
    if (s[i] != '#') return true;
    end = i;
    return false;
  });
  return s.substr(0, end);
}

// Brackets ( and [ opened and not closed outside strings.
int openBrackets(const std::string& s) {
  int depth = 0;
  scanOutsideStrings(s, [&](std::size_t i) {
    if (s[i] == '(' || s[i] == '[') ++depth;
    if (s[i] == ')' || s[i] == ']') --depth;
    return true;
  });
  return depth;
}

std::string textArg(const std::string& rest, int line) {
  Node n = Parser(rest, line).parse();
  if (n.kind != Node::Str) fail(line, "quoted text expected");
  return n.s;
}

long long intArg(const std::string& rest, int line) { return asInt(Parser(rest, line).parse(), line); }

Model parseModel(std::istream& in) {
  Model m;
  std::string raw;
  int line = 0;
  Record* current = nullptr;
  std::map<std::string, Node> fields;
  const CategoryDef* def = nullptr;
  int recordLine = 0;

  auto finishRecord = [&]() {
    for (const auto& kv : fields) {
      bool known = false;
      for (const Field& f : def->fields) known |= kv.first == f.name;
      if (!known) fail(recordLine, "category " + std::to_string(def->category) + " has no field " + kv.first);
    }
    long format = current->companion ? m.comp.format : m.main.format;
    for (const Field& f : def->fields) {
      if (format < f.minFormat) continue;
      auto it = fields.find(f.name);
      putField(current->body, f, it == fields.end() ? nullptr : &it->second, fields, recordLine);
    }
    fields.clear();
    current = nullptr;
  };

  while (std::getline(in, raw)) {
    ++line;
    std::string s = trim(stripComment(raw));
    if (s.empty()) continue;
    // A value whose brackets are still open continues on the next lines.
    for (int startLine = line; openBrackets(s) > 0;) {
      if (!std::getline(in, raw)) fail(startLine, "unclosed bracket");
      ++line;
      s += " " + trim(stripComment(raw));
    }
    std::size_t sp = s.find_first_of(" \t");
    std::string key = s.substr(0, sp);
    std::string rest = sp == std::string::npos ? "" : trim(s.substr(sp));

    if (current != nullptr) {
      if (key == "end") {
        finishRecord();
        continue;
      }
      if (fields.count(key)) fail(line, "field given twice: " + key);
      fields.emplace(key, Parser(rest, line).parse());
      continue;
    }
    bool comp = key.rfind("companion.", 0) == 0;
    FileHead& head = comp ? m.comp : m.main;
    std::string k = comp ? key.substr(10) : key;
    if (k == "file") {
      m.fileName = textArg(rest, line);
    } else if (key == "companion") {
      if (rest == "none") m.companionName.reset();
      else m.companionName = textArg(rest, line);
    } else if (k == "header") {
      head.header = textArg(rest, line);
    } else if (k == "version") {
      head.version = textArg(rest, line);
    } else if (k == "format") {
      head.format = intArg(rest, line);
      if (!comp) m.comp.format = head.format;
    } else if (k == "model") {
      head.model = textArg(rest, line);
    } else if (key == "companion.nofile") {
      m.companionNoFile = true;
    } else if (k == "truncate") {
      head.truncate = intArg(rest, line);
    } else if (k == "item") {
      std::size_t sp2 = rest.find_first_of(" \t");
      if (sp2 == std::string::npos) fail(line, "item <n> <value>");
      int n = static_cast<int>(std::strtol(rest.substr(0, sp2).c_str(), nullptr, 0));
      if (n < 1 || n > 41) fail(line, "item number 1-41 expected");
      head.items[n] = {Parser(trim(rest.substr(sp2)), line).parse(), line};
    } else if (key == "raw.item0") {
      m.item0 = intArg(rest, line);
    } else if (key == "raw.repeats") {
      m.keepRepeats = true;
    } else if (key == "record" || key == "rawrecord") {
      std::istringstream ws(rest);
      std::string c, id, where;
      ws >> c >> id >> where;
      Record r;
      r.category = static_cast<int>(std::strtol(c.c_str(), nullptr, 0));
      r.id = static_cast<int>(std::strtol(id.c_str(), nullptr, 0));
      r.line = line;
      std::string tail;
      if (where == "companion") {
        r.companion = true;
      } else if (where == "main" || where.empty()) {
        r.companion = false;
      } else {
        tail = where;
      }
      std::string more;
      std::getline(ws, more);
      tail = trim(tail + more);
      if (findCategory(r.category) == nullptr) fail(line, "no category " + c);
      m.records.push_back(r);
      if (key == "rawrecord") {
        Node n = Parser(tail, line).parse();
        m.records.back().body = block(n, line);
      } else {
        current = &m.records.back();
        def = findCategory(r.category);
        recordLine = line;
      }
    } else if (key == "entry") {
      std::istringstream ws(rest);
      std::string c, id, fb, off;
      ws >> c >> id >> fb >> off;
      m.extra.push_back({static_cast<int>(std::strtol(c.c_str(), nullptr, 0)),
                         static_cast<int>(std::strtol(id.c_str(), nullptr, 0)),
                         static_cast<int>(std::strtol(fb.c_str(), nullptr, 0)), std::strtoll(off.c_str(), nullptr, 0)});
    } else {
      fail(line, "unknown statement: " + key);
    }
  }
  if (current != nullptr) fail(recordLine, "record without end");
  for (const Record& r : m.records)
    if (r.companion && !m.companionName) fail(r.line, "record placed in the companion, but there is none");
  return m;
}

// A record given again for the same category and ID replaces the earlier one
// where that one stood, so a model made of the sample and additions can
// change a record of the sample without moving the records after it.
void replaceRepeatedRecords(Model& m) {
  if (m.keepRepeats) return;
  std::map<std::pair<int, int>, std::size_t> firstAt;
  std::vector<Record> kept;
  for (Record& r : m.records) {
    auto [it, added] = firstAt.emplace(std::make_pair(r.category, r.id), kept.size());
    if (added) kept.push_back(std::move(r));
    else kept[it->second] = std::move(r);
  }
  m.records = std::move(kept);
}

// The reader takes an option's item list both as choice IDs and as positions
// in the choices' data table, so choice n must stand at position n: the
// choices (categories 13 and 14) are listed by ID, and an ID that no choice
// has gets an empty choice (no name, no value) that matches no value.
void placeChoicesByNumber(Model& m) {
  for (int category : {13, 14}) {
    std::vector<std::size_t> slots;
    std::vector<bool> present;
    for (std::size_t i = 0; i < m.records.size(); ++i) {
      const Record& r = m.records[i];
      if (r.category != category) continue;
      slots.push_back(i);
      if (r.id >= 1) {
        if (present.size() <= static_cast<std::size_t>(r.id)) present.resize(static_cast<std::size_t>(r.id) + 1);
        present[static_cast<std::size_t>(r.id)] = true;
      }
    }
    if (slots.empty()) continue;
    std::vector<Record> choices;
    for (std::size_t i : slots) choices.push_back(std::move(m.records[i]));
    Bytes emptyBody;
    for (const Field& f : findCategory(category)->fields) putField(emptyBody, f, nullptr, {}, 0);
    for (std::size_t id = 1; id < present.size(); ++id) {
      if (present[id]) continue;
      Record filler;
      filler.category = category;
      filler.id = static_cast<int>(id);
      filler.body = emptyBody;
      choices.push_back(std::move(filler));
    }
    std::stable_sort(choices.begin(), choices.end(), [](const Record& a, const Record& b) { return a.id < b.id; });
    // The first slots keep the category's place among the records; the rest
    // of the choices follow the last record.
    std::size_t k = 0;
    for (std::size_t i : slots) m.records[i] = std::move(choices[k++]);
    for (; k < choices.size(); ++k) m.records.push_back(std::move(choices[k]));
  }
}

bool writeFile(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ddd-build <source.txt> <output directory>\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "ddd-build: cannot read %s\n", argv[1]);
    return 2;
  }
  Model m = parseModel(in);
  replaceRepeatedRecords(m);
  placeChoicesByNumber(m);
  if (m.fileName.empty()) {
    std::fprintf(stderr, "ddd-build: the source names no main file (file \"NAME.DDD\")\n");
    return 2;
  }
  if (m.comp.version == "ZK:1.0.0") m.comp.version = m.main.version;
  if (m.comp.header == "ZK device description") m.comp.header = m.main.header;

  Bytes mainImage = buildFile(m, false);
  Bytes compImage;
  if (m.companionName) {
    compImage = buildFile(m, true);
    auto mainOffsets = recordOffsets(m, false, mainImage);
    auto compOffsets = recordOffsets(m, true, compImage);
    patchForeign(m, false, mainImage, compOffsets);
    patchForeign(m, true, compImage, mainOffsets);
  }
  if (m.main.truncate && *m.main.truncate < static_cast<long long>(mainImage.size()))
    mainImage.resize(static_cast<std::size_t>(*m.main.truncate));
  if (m.comp.truncate && *m.comp.truncate < static_cast<long long>(compImage.size()))
    compImage.resize(static_cast<std::size_t>(*m.comp.truncate));

  std::string dir = argv[2];
  if (!writeFile(dir + "/" + m.fileName, mainImage)) {
    std::fprintf(stderr, "ddd-build: cannot write %s/%s\n", dir.c_str(), m.fileName.c_str());
    return 1;
  }
  if (m.companionName && !m.companionNoFile && !writeFile(dir + "/" + *m.companionName, compImage)) {
    std::fprintf(stderr, "ddd-build: cannot write %s/%s\n", dir.c_str(), m.companionName->c_str());
    return 1;
  }
  return 0;
}
