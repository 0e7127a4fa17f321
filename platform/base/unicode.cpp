/*
 * Measures, copies, compares, case-maps and converts UTF-16 text one code unit at a time. The
 * Windows-named calls are thin layers: they turn pointers into views, where null reads as empty,
 * and pass them to the u16_* helpers. Case-insensitive comparison and lowercasing both go through
 * u16_fold, so they agree on which letters are equal. Surrogates matter only to the UTF-8
 * conversions and the well-formedness check; elsewhere they are ordinary units.
 */
#include "platform/base/unicode.h"

#include <cstdint>

std::size_t u16_len(const WCHAR* s) {
  if (!s) return 0;
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// The bound is tested before the unit is read, so s needs no terminator within its first max
// units.
std::size_t u16_nlen(const WCHAR* s, std::size_t max) {
  if (!s) return 0;
  std::size_t n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

bool u16_copy(WCHAR* dst, std::size_t cap, std::u16string_view src) {
  if (!dst || cap == 0) return false;
  // With cap 4, "abcd" gives n = 3: three units and the zero are written, and 3 != 4 returns
  // false. "abc" fits exactly.
  std::size_t n = src.size() < cap ? src.size() : cap - 1;
  for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
  dst[n] = 0;
  return n == src.size();
}

bool u16_copy(WCHAR* dst, std::size_t cap, const WCHAR* src) { return u16_copy(dst, cap, u16_view(src)); }

char16_t u16_fold(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  // 0xD7 is the multiplication sign in the middle of the capitals and has no case; u16_upper skips
  // 0xF7, the division sign, likewise.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs upper/lower on even/odd, except the shifted run 0x139-0x148 and 0x179-0x17E.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? static_cast<char16_t>(c + 1) : c;
    // The partner lies in Latin-1, outside this block, so this must come before the parity rule,
    // which would give 0x179.
    if (c == 0x178) return 0xFF;
    // These have no simple partner inside the block. The parity rule would wrongly pair them, for
    // instance 0x130 with 0x131.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c & 1) ? c : static_cast<char16_t>(c + 1);
  }
  // 0x3A2 is an unassigned gap; adding 32 would give 0x3C2, the final sigma. u16_upper leaves
  // 0x3C2 alone, so final sigma stays distinct from the ordinary one.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return static_cast<char16_t>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  // This row lies 80 below its small letters, not 32: 0x401 becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 32);
  return c;
}

char16_t u16_upper(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  // Subtracting 32 would give 0xDF, the sharp s, so this letter is mapped on its own, as the
  // inverse of the 0x178 case in u16_fold.
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : static_cast<char16_t>(c - 1);
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    return (c & 1) ? static_cast<char16_t>(c - 1) : c;
  }
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return static_cast<char16_t>(c - 32);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 32);
  return c;
}

std::u16string u16_folded(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = u16_fold(c);
  return out;
}

// Orders by code unit value, not by language; when one string is a prefix of the other, the
// shorter comes first ("ab" before "abc").
int u16_cmp(std::u16string_view a, std::u16string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int u16_icmp(std::u16string_view a, std::u16string_view b) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Letters are compared in lower case, which also decides their order against punctuation: '_'
    // (0x5F) sorts before 'A', since that folds to 0x61.
    char16_t x = u16_fold(a[i]), y = u16_fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Folding maps one unit to one unit, so strings of different length can't be equal and the cheap
// size test can go first.
bool u16_ieq(std::u16string_view a, std::u16string_view b) { return a.size() == b.size() && u16_icmp(a, b) == 0; }

bool u16_well_formed(std::u16string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    // A high surrogate counts only with a low one right after it; the pair is then skipped as a
    // whole, so the low half isn't taken for a stray one.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

std::string u16_to_utf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string u16_to_utf8(const WCHAR* s) { return u16_to_utf8(u16_view(s)); }

std::u16string utf8_to_u16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    std::uint32_t c;
    std::size_t len;
    // The smallest value that needs len bytes. It exposes overlong forms: C0 80 decodes to 0,
    // below 0x80, and is rejected.
    std::uint32_t min;
    if (b < 0x80) { c = b; len = 1; min = 0; }
    else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; len = 2; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; len = 3; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; len = 4; min = 0x10000; }
    else { out += u'\xFFFD'; ++i; continue; }
    // A sequence cut off by the end gives one U+FFFD per byte: E2 82 at the end becomes two.
    if (i + len > s.size()) { out += u'\xFFFD'; ++i; continue; }
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (t & 0x3F);
    }
    // Only the lead byte is skipped, so a good character after a broken lead survives: C3 41
    // yields U+FFFD and then 'A'.
    if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) { out += u'\xFFFD'; ++i; continue; }
    if (c >= 0x10000) {
      // The inverse of the sum in u16_to_utf8: 0x1F600 leaves 0xF600, whose upper bits 0x3D and
      // lower bits 0x200 give D83D DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += len;
  }
  return out;
}

int lstrlenW(LPCWSTR s) { return static_cast<int>(u16_len(s)); }

LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  std::size_t i = 0;
  // No capacity is known here: dst must have room for src and its terminator.
  for (; src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int cchMax) {
  if (!dst || cchMax <= 0) return dst;
  // A null src empties dst. Truncation isn't reported, because the result of u16_copy is dropped.
  u16_copy(dst, static_cast<std::size_t>(cchMax), src ? src : u"");
  return dst;
}

LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) {
  if (!dst || !src) return nullptr;
  // Starts on dst's old terminator, so dst must already be a terminated string with room for both.
  lstrcpyW(dst + u16_len(dst), src);
  return dst;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) { return u16_cmp(u16_view(a), u16_view(b)); }

int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return u16_icmp(u16_view(a), u16_view(b)); }

namespace {
template <char16_t (*Map)(char16_t)>
LPWSTR map_chars(LPWSTR s) {
  auto v = reinterpret_cast<ULONG_PTR>(s);
  // Null also takes this path: character 0 maps to 0 and null comes back, so the loop below never
  // reads through it.
  if (v < 0x10000) return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(Map(static_cast<char16_t>(v))));
  for (LPWSTR p = s; *p; ++p) *p = Map(*p);
  return s;
}
}  // namespace

LPWSTR CharUpperW(LPWSTR s) { return map_chars<u16_upper>(s); }
LPWSTR CharLowerW(LPWSTR s) { return map_chars<u16_fold>(s); }
