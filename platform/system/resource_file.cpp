/*
 * Turns a text source into a packed resource file, and checks and reads such files in place.
 * Compiling runs from zk_res_compile_parts, which splits the text into lines and reads them with a
 * ZkResLexer, to zk_res_build, which lays out header, directory and data. On the reading side
 * zk_res_validate has to accept the bytes first: zk_res_find, zk_res_string and ZkResDir::entry
 * use the stored offsets without checking them again. Lookups give views into the caller's bytes,
 * which must outlive them.
 */
#include "platform/system/resource_file.h"

#include "platform/base/byteorder.h"
#include "platform/base/unicode.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// Little-endian fields at an offset the caller has checked.
std::uint32_t rd32(std::span<const std::uint8_t> b, std::size_t off) { return le_get32(b.data() + off); }

std::uint16_t rd16(std::span<const std::uint8_t> b, std::size_t off) { return le_get16(b.data() + off); }

void wr32(std::vector<std::uint8_t>& b, std::size_t off, std::uint32_t v) { le_put32(b.data() + off, v); }

constexpr std::uint8_t kMagic[4] = {'Z', 'K', 'R', 'S'};

// Checks one string block: 16 entries, each a length and that many units, within the blob.
bool string_block_ok(std::span<const std::uint8_t> blob) {
  std::size_t off = 0;
  for (int e = 0; e < 16; ++e) {
    // off stays within the blob, so the subtractions here cannot wrap. The length is compared in
    // units, not bytes: with 5 bytes left an entry may claim at most 2 units.
    if (blob.size() - off < 2) return false;
    std::size_t len = rd16(blob, off);
    off += 2;
    if ((blob.size() - off) / 2 < len) return false;
    off += len * 2;
  }
  return true;
}

using Dir = ZkResDir;

Dir dir_of(std::span<const std::uint8_t> bytes) { return zk_res_directory(bytes); }

}  // namespace

// Needs i below count; neither the index nor the offsets read are checked here.
ZkResView ZkResDir::entry(std::uint32_t i) const {
  std::size_t at = offset + static_cast<std::size_t>(i) * ZK_RES_ENTRY_SIZE;
  std::uint32_t off = rd32(bytes, at + 8), size = rd32(bytes, at + 12);
  return ZkResView{rd32(bytes, at), rd32(bytes, at + 4), bytes.subspan(off, size)};
}

ZkResDir zk_res_directory(std::span<const std::uint8_t> bytes) { return ZkResDir{bytes, rd32(bytes, 12), rd32(bytes, 16)}; }

bool zk_res_is_resource_file(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), kMagic, 4) == 0;
}

bool zk_res_validate(std::span<const std::uint8_t> bytes, std::string* why) {
  auto bad = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (bytes.size() < ZK_RES_HEADER_SIZE) return bad("shorter than the header");
  if (!zk_res_is_resource_file(bytes)) return bad("not a resource file");
  if (rd16(bytes, 4) != ZK_RES_VERSION) return bad("unknown format version");
  if (rd16(bytes, 6) != ZK_RES_HEADER_SIZE) return bad("bad header size");
  if (rd32(bytes, 8) != bytes.size()) return bad("size field does not match the file");
  for (std::size_t i = 20; i < ZK_RES_HEADER_SIZE; ++i)
    if (bytes[i]) return bad("reserved header bytes are not zero");
  std::uint32_t dir = rd32(bytes, 12), count = rd32(bytes, 16);
  // Testing dir against the file size first keeps the next subtraction from wrapping. The count is
  // then compared by division, so a huge count cannot overflow a product: a 64-byte file with its
  // directory at 32 has room for (64 - 32) / 16 = 2 entries.
  if (dir % 4 || dir < ZK_RES_HEADER_SIZE || dir > bytes.size()) return bad("bad directory offset");
  if (count > (bytes.size() - dir) / ZK_RES_ENTRY_SIZE) return bad("directory runs past the end");
  std::uint64_t prev_key = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t at = dir + static_cast<std::size_t>(i) * ZK_RES_ENTRY_SIZE;
    std::uint32_t type = rd32(bytes, at), id = rd32(bytes, at + 4), off = rd32(bytes, at + 8), size = rd32(bytes, at + 12);
    if (off % 4 || off < ZK_RES_HEADER_SIZE || off > bytes.size() || size > bytes.size() - off)
      return bad("resource data outside the file");
    // Type in the upper half and id in the lower makes one comparison order entries by type, then
    // id. Demanding a strict rise rules out duplicates and gives zk_res_find the order its binary
    // search needs.
    std::uint64_t key = (static_cast<std::uint64_t>(type) << 32) | id;
    if (i > 0 && key <= prev_key) return bad("directory not sorted or duplicated");
    prev_key = key;
    if (type == ZK_RT_STRING && !string_block_ok(bytes.subspan(off, size))) return bad("bad string block");
  }
  return true;
}

bool zk_res_find(std::span<const std::uint8_t> bytes, std::uint32_t type, std::uint32_t id, ZkResView* out) {
  Dir d = dir_of(bytes);
  std::uint32_t lo = 0, hi = d.count;
  // The match, if there is one, stays within lo to hi - 1. An empty directory starts with lo equal
  // to hi and returns false at once.
  while (lo < hi) {
    std::uint32_t mid = lo + (hi - lo) / 2;
    ZkResView e = d.entry(mid);
    if (e.type == type && e.id == id) {
      if (out) *out = e;
      return true;
    }
    if (e.type < type || (e.type == type && e.id < id)) lo = mid + 1;
    else hi = mid;
  }
  return false;
}

bool zk_res_string(std::span<const std::uint8_t> bytes, UINT id, std::u16string_view* out) {
  ZkResView block;
  // Id 37 is in block 37 / 16 + 1 = 3, entry 37 % 16 = 5. The entries have varying lengths, so the
  // loop has to step over the five before it.
  if (!zk_res_find(bytes, ZK_RT_STRING, id / 16 + 1, &block)) return false;
  std::size_t off = 0;
  for (UINT e = 0; e < 16; ++e) {
    std::size_t len = rd16(block.data, off);
    off += 2;
    if (e == id % 16) {
      if (len == 0) return false;
      *out = std::u16string_view(reinterpret_cast<const char16_t*>(block.data.data() + off), len);
      return true;
    }
    off += len * 2;
  }
  return false;
}

std::vector<std::uint8_t> zk_res_build(const std::map<UINT, std::u16string>& strings, const std::vector<ZkResEntry>& others) {
  // The ordered map sorts by type, then id, which is the directory order that zk_res_validate
  // demands. A later entry with the same pair replaces the earlier one.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint8_t>> items;
  std::map<UINT, std::map<UINT, const std::u16string*>> blocks;
  for (const auto& [id, text] : strings)
    if (!text.empty()) blocks[id / 16 + 1][id % 16] = &text;
  for (const auto& [block, entries] : blocks) {
    std::vector<std::uint8_t> data;
    // All 16 entries are written, with length 0 for ids that have no text, because readers find an
    // entry by stepping over those before it.
    for (UINT e = 0; e < 16; ++e) {
      auto it = entries.find(e);
      std::size_t len = it == entries.end() ? 0 : std::min<std::size_t>(it->second->size(), 0xFFFF);
      data.push_back(static_cast<std::uint8_t>(len));
      data.push_back(static_cast<std::uint8_t>(len >> 8));
      for (std::size_t k = 0; k < len; ++k) {
        char16_t c = (*it->second)[k];
        data.push_back(static_cast<std::uint8_t>(c));
        data.push_back(static_cast<std::uint8_t>(c >> 8));
      }
    }
    items[{ZK_RT_STRING, block}] = std::move(data);
  }
  for (const auto& e : others) items[{e.type, e.id}] = e.data;

  std::uint32_t dir = ZK_RES_HEADER_SIZE;
  std::size_t data_at = dir + items.size() * ZK_RES_ENTRY_SIZE;
  // The header and directory are zero-filled up front and patched later, so the data can be
  // appended behind them. The zeros also supply the reserved bytes and the high bytes of the
  // version and header size. Two items put the data at 32 + 2 * 16 = 64.
  std::vector<std::uint8_t> out(data_at, 0);
  std::size_t i = 0;
  for (const auto& [key, data] : items) {
    while (out.size() % 4) out.push_back(0);
    std::size_t at = dir + i * ZK_RES_ENTRY_SIZE;
    wr32(out, at, key.first);
    wr32(out, at + 4, key.second);
    // Must be written before the append, while out.size() is still the start of this blob.
    wr32(out, at + 8, static_cast<std::uint32_t>(out.size()));
    wr32(out, at + 12, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    ++i;
  }
  while (out.size() % 4) out.push_back(0);
  std::memcpy(out.data(), kMagic, 4);
  out[4] = static_cast<std::uint8_t>(ZK_RES_VERSION);
  out[6] = static_cast<std::uint8_t>(ZK_RES_HEADER_SIZE);
  wr32(out, 8, static_cast<std::uint32_t>(out.size()));
  wr32(out, 12, dir);
  wr32(out, 16, static_cast<std::uint32_t>(items.size()));
  return out;
}

// --- text compiler ---
void ZkResLexer::skip() {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
}
bool ZkResLexer::at_end() {
  skip();
  return pos >= line.size() || line[pos] == '#';
}
// An opening quote ends a word as blanks do, so string 5"text" needs no space between. At a quote
// or the end of the line the result is empty and the answer false.
bool ZkResLexer::word(std::string* out) {
  skip();
  std::size_t start = pos;
  while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r' && line[pos] != '"') ++pos;
  *out = std::string(line.substr(start, pos - start));
  return !out->empty();
}
bool ZkResLexer::number(std::uint32_t* out) {
  std::string w;
  if (!word(&w)) return false;
  unsigned long long v = 0;
  std::size_t i = 0;
  int base = 10;
  if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
    base = 16;
    i = 2;
  }
  if (i >= w.size()) return false;
  for (; i < w.size(); ++i) {
    int d;
    char c = w[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    // Checking after each digit keeps v within 32 bits, so the next multiplication cannot overflow
    // 64 bits.
    if (v > 0xFFFFFFFFull) return false;
  }
  *out = static_cast<std::uint32_t>(v);
  return true;
}
bool ZkResLexer::quoted(std::u16string* out, std::string* error) {
  skip();
  if (pos >= line.size() || line[pos] != '"') return *error = "expected a quoted string", false;
  ++pos;
  std::string utf8;
  std::u16string result;
  auto flush = [&] {
    result += utf8_to_u16(utf8);
    utf8.clear();
  };
  while (pos < line.size() && line[pos] != '"') {
    char c = line[pos++];
    if (c != '\\') {
      utf8 += c;
      continue;
    }
    if (pos >= line.size()) return *error = "escape at the end of the line", false;
    char e = line[pos++];
    switch (e) {
      case 'n': utf8 += '\n'; break;
      case 'r': utf8 += '\r'; break;
      case 't': utf8 += '\t'; break;
      case '\\': utf8 += '\\'; break;
      case '"': utf8 += '"'; break;
      case 'x':
      case 'u': {
        std::size_t digits = e == 'x' ? 2 : 4;
        if (line.size() - pos < digits) return *error = "short \\x or \\u escape", false;
        unsigned v = 0;
        for (std::size_t k = 0; k < digits; ++k) {
          char h = line[pos++];
          int d = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
          if (d < 0) return *error = "bad hex digit in escape", false;
          v = v * 16 + static_cast<unsigned>(d);
        }
        flush();
        result += static_cast<char16_t>(v);
        break;
      }
      default: return *error = std::string("unknown escape \\") + e, false;
    }
  }
  if (pos >= line.size()) return *error = "unterminated string", false;
  ++pos;
  flush();
  *out = std::move(result);
  return true;
}

bool zk_res_compile_parts(std::string_view text, const std::string& base_dir, const ZkResItemCompiler* more,
                          std::map<UINT, std::u16string>* strings, std::vector<ZkResEntry>* others, std::string* error) {
  std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
  // Entries from earlier sources count as seen, so a repeat across sources fails too. Items are
  // added as their lines are read, so a failure can leave strings and others partly extended.
  for (const auto& e : *others) seen.insert({e.type, e.id});
  std::vector<std::string_view> lines;
  // The bound lets an empty text yield one empty line, and text after the last newline is kept as
  // a line. Empty lines stay in the list so that index + 1 is the source line number.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::size_t line_no = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(line_no) + ": " + why;
    return false;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    line_no = i + 1;
    ZkResLexer lx{lines[i]};
    if (lx.at_end()) continue;
    std::string kind, why;
    lx.word(&kind);
    if (kind == "string") {
      std::uint32_t id;
      std::u16string value;
      if (!lx.number(&id) || id > 0xFFFF) return fail("expected a string id from 0 to 65535");
      if (!lx.quoted(&value, &why)) return fail(why);
      if (value.empty()) return fail("an empty string cannot be stored");
      // The stored length has 16 bits, so a longer string would be cut by zk_res_build.
      if (value.size() > 0xFFFF) return fail("a string holds at most 65535 characters");
      if (!strings->emplace(id, value).second) return fail("string " + std::to_string(id) + " is defined twice");
      if (!lx.at_end()) return fail("unexpected text after the item");
      continue;
    }
    ZkResEntry e{0, 0, {}};
    std::vector<ZkResEntry> added;
    if (kind == "data" || kind == "hex") {
      std::uint32_t type, id;
      if (!lx.number(&type) || !lx.number(&id)) return fail("expected a type and an id");
      if (type == ZK_RT_STRING) return fail("type 6 holds the string table; use string lines");
      e.type = type, e.id = id;
      if (kind == "data") {
        std::u16string file;
        if (!lx.quoted(&file, &why)) return fail(why);
        std::string path = u16_to_utf8(file);
        if (!path.empty() && path[0] != '/') path = base_dir + "/" + path;
        std::ifstream in(path, std::ios::binary);
        if (!in) return fail("cannot read " + path);
        e.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      } else {
        std::string w;
        while (!lx.at_end()) {
          lx.word(&w);
          if (w.size() != 2) return fail("hex bytes are written as two digits each");
          unsigned v = 0;
          for (char h : w) {
            int d = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
            if (d < 0) return fail("bad hex byte " + w);
            v = v * 16 + static_cast<unsigned>(d);
          }
          e.data.push_back(static_cast<std::uint8_t>(v));
        }
      }
      added.push_back(std::move(e));
    } else if (more && *more) {
      std::string why_more;
      int used = (*more)(kind, lines, i, base_dir, &added, &why_more);
      if (used < 0) {
        line_no = i + 1 + static_cast<std::size_t>(-used - 1);
        return fail(why_more);
      }
      if (used == 0) return fail("unknown item '" + kind + "'");
      // The loop adds the last step itself, so an item of 3 lines moves i by 2 here.
      i += static_cast<std::size_t>(used) - 1;
    } else {
      return fail("unknown item '" + kind + "'");
    }
    for (auto& x : added) {
      // Entries from the callback pass here as well, so it cannot add a block that would replace
      // one built from strings.
      if (x.type == ZK_RT_STRING) return fail("type 6 holds the string table; use string lines");
      if (!seen.insert({x.type, x.id}).second)
        return fail("resource " + std::to_string(x.type) + "/" + std::to_string(x.id) + " is defined twice");
      others->push_back(std::move(x));
    }
  }
  return true;
}

bool zk_res_compile_text(std::string_view text, const std::string& base_dir, std::vector<std::uint8_t>* out,
                         std::string* error, const ZkResItemCompiler* more) {
  std::map<UINT, std::u16string> strings;
  std::vector<ZkResEntry> others;
  if (!zk_res_compile_parts(text, base_dir, more, &strings, &others, error)) return false;
  *out = zk_res_build(strings, others);
  return true;
}
