#include "platform/base/codepage.h"

#include "platform/base/reset.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"

#include <iconv.h>

#include <array>
#include <iterator>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct LeadRange {
  BYTE first, last;
};

// The code pages the stand-in knows. iconv supplies each one's mapping once;
// the lead-byte ranges are the code pages' own.
struct CodePageEntry {
  UINT cp;
  const char* iconv_name;  // null: built without iconv
  LeadRange lead[2];
  char16_t unicode_default;  // what an undecodable byte becomes
  bool holes_map_to_c1;      // undefined single bytes decode to U+0080..U+009F
};

constexpr CodePageEntry kCodePages[] = {
    {437, "CP437", {}, u'?', false},
    {850, "CP850", {}, u'?', false},
    {932, "CP932", {{0x81, 0x9F}, {0xE0, 0xFC}}, u'\x30FB', false},
    {936, "CP936", {{0x81, 0xFE}, {}}, u'?', false},
    {949, "CP949", {{0x81, 0xFE}, {}}, u'?', false},
    {950, "CP950", {{0x81, 0xFE}, {}}, u'?', false},
    {1250, "CP1250", {}, u'?', true},
    {1251, "CP1251", {}, u'?', true},
    {1252, "CP1252", {}, u'?', true},
    {20127, "ASCII", {}, u'?', false},
    {28591, "ISO-8859-1", {}, u'?', false},
    {CP_SYMBOL, nullptr, {}, u'?', false},
};

constexpr std::uint32_t kUnmapped = 0xFFFFFFFF;

struct Table {
  const CodePageEntry* entry;
  bool is_lead[256] = {};
  std::array<std::uint32_t, 256> single;                                  // byte -> UTF-16 or kUnmapped
  std::unordered_map<BYTE, std::array<std::uint32_t, 256>> pairs;        // lead -> trail -> UTF-16
  std::vector<std::uint32_t> encode = std::vector<std::uint32_t>(65536, kUnmapped);  // UTF-16 -> bytes
};

struct State {
  std::mutex mutex;
  UINT acp = 1252;
  UINT oemcp = 437;
  ZkLocale locale{0x0409, 1, 1, 0};
  std::unordered_map<UINT, std::unique_ptr<Table>> tables;
  std::unordered_map<UINT, bool> failed;
};

State& state() {
  static State* s = new State;
  return *s;
}

void reset() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.acp = 1252;
  s.oemcp = 437;
  s.locale = ZkLocale{0x0409, 1, 1, 0};
}

const bool registered = (zk_platform_register_reset(reset), true);

const CodePageEntry* find_entry(UINT cp) {
  for (const auto& entry : kCodePages)
    if (entry.cp == cp) return &entry;
  return nullptr;
}

std::uint32_t convert_one(iconv_t cd, const BYTE* bytes, std::size_t n) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[2];
  std::memcpy(in, bytes, n);
  char out[8];
  char* inp = in;
  char* outp = out;
  std::size_t inleft = n, outleft = sizeof out;
  if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1) || inleft != 0) return kUnmapped;
  if (sizeof out - outleft != 2) return kUnmapped;  // nothing, or more than one unit
  return static_cast<std::uint32_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

std::unique_ptr<Table> build_table(const CodePageEntry& entry) {
  auto t = std::make_unique<Table>();
  t->entry = &entry;
  for (const auto& r : entry.lead)
    if (r.first)
      for (int b = r.first; b <= r.last; ++b) t->is_lead[b] = true;
  t->single.fill(kUnmapped);
  if (!entry.iconv_name) {
    // The symbol page: control bytes stay, the rest lands in the private-use row F0xx.
    for (int b = 0; b < 256; ++b) t->single[b] = b < 0x20 ? static_cast<std::uint32_t>(b) : 0xF000u + b;
  } else {
    iconv_t cd = iconv_open("UTF-16LE", entry.iconv_name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    for (int b = 0; b < 256; ++b) {
      BYTE in[2] = {static_cast<BYTE>(b), 0};
      if (t->is_lead[b]) {
        auto& row = t->pairs[static_cast<BYTE>(b)];
        row.fill(kUnmapped);
        for (int tr = 1; tr < 256; ++tr) {
          in[1] = static_cast<BYTE>(tr);
          row[tr] = convert_one(cd, in, 2);
        }
      } else {
        t->single[b] = convert_one(cd, in, 1);
        if (t->single[b] == kUnmapped && entry.holes_map_to_c1 && b >= 0x80 && b <= 0x9F)
          t->single[b] = static_cast<std::uint32_t>(b);
      }
    }
    iconv_close(cd);
  }
  // Reverse map: the first byte sequence for a character wins.
  for (int b = 0; b < 256; ++b)
    if (t->single[b] != kUnmapped && t->encode[t->single[b]] == kUnmapped) t->encode[t->single[b]] = static_cast<std::uint32_t>(b);
  for (auto& [lead, row] : t->pairs)
    for (int tr = 0; tr < 256; ++tr)
      if (row[tr] != kUnmapped && t->encode[row[tr]] == kUnmapped)
        t->encode[row[tr]] = (static_cast<std::uint32_t>(lead) << 8) | static_cast<std::uint32_t>(tr);
  return t;
}

UINT resolve(UINT cp) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (cp == CP_ACP || cp == CP_THREAD_ACP) return s.acp;
  if (cp == CP_OEMCP) return s.oemcp;
  if (cp == CP_MACCP) return 10000;
  return cp;
}

// The table of an installed single- or double-byte code page, else null.
const Table* table_for(UINT cp) {
  (void)registered;
  const CodePageEntry* entry = find_entry(cp);
  if (!entry) return nullptr;
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.tables.find(cp);
  if (it != s.tables.end()) return it->second.get();
  if (s.failed[cp]) return nullptr;
  auto t = build_table(*entry);
  if (!t) {
    s.failed[cp] = true;
    return nullptr;
  }
  return (s.tables[cp] = std::move(t)).get();
}

bool installed(UINT cp) { return cp == CP_UTF8 || table_for(cp) != nullptr; }

// UTF-8 decoding with the invalid-sequence flag.
bool decode_utf8(const unsigned char* p, std::size_t n, std::u16string* out) {
  bool clean = true;
  std::string_view sv(reinterpret_cast<const char*>(p), n);
  std::u16string u = utf8_to_u16(sv);
  // utf8_to_u16 marks invalid input with U+FFFD; tell those apart from a real U+FFFD.
  std::string back = u16_to_utf8(u);
  if (back != sv) clean = false;
  *out = std::move(u);
  return clean;
}

int finish_wide(const std::u16string& out, LPWSTR dst, int cch) {
  if (cch == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<std::size_t>(cch)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, out.data(), out.size() * sizeof(char16_t));
  return static_cast<int>(out.size());
}

int finish_bytes(const std::string& out, LPSTR dst, int cb) {
  if (cb == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<std::size_t>(cb)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(dst, out.data(), out.size());
  return static_cast<int>(out.size());
}

}  // namespace

UINT GetACP() {
  (void)registered;
  std::lock_guard lock(state().mutex);
  return state().acp;
}

UINT GetOEMCP() {
  std::lock_guard lock(state().mutex);
  return state().oemcp;
}

BOOL IsValidCodePage(UINT CodePage) {
  if (CodePage == CP_ACP || CodePage == CP_OEMCP || CodePage == CP_MACCP || CodePage == CP_THREAD_ACP) return FALSE;
  return installed(CodePage) ? TRUE : FALSE;
}

BOOL GetCPInfo(UINT CodePage, LPCPINFO info) {
  UINT cp = resolve(CodePage);
  if (!info || !installed(cp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memset(info, 0, sizeof *info);
  info->DefaultChar[0] = '?';
  if (cp == CP_UTF8) {
    info->MaxCharSize = 4;
    return TRUE;
  }
  const CodePageEntry* entry = find_entry(cp);
  info->MaxCharSize = entry->lead[0].first ? 2 : 1;
  int k = 0;
  for (const auto& r : entry->lead)
    if (r.first) {
      info->LeadByte[k++] = r.first;
      info->LeadByte[k++] = r.last;
    }
  return TRUE;
}

BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
  UINT cp = resolve(CodePage);
  if (cp == CP_UTF8) return FALSE;
  const Table* t = table_for(cp);
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return t->is_lead[TestChar] ? TRUE : FALSE;
}

BOOL IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR src, int cbMultiByte, LPWSTR dst, int cchWideChar) {
  UINT cp = resolve(CodePage);
  if (!src || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 || (cchWideChar > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const DWORD allowed = cp == CP_UTF8 || cp == CP_SYMBOL
                            ? MB_ERR_INVALID_CHARS
                            : MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
  if (dwFlags & ~allowed) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
  std::size_t n = cbMultiByte == -1 ? std::strlen(src) + 1 : static_cast<std::size_t>(cbMultiByte);
  const auto* p = reinterpret_cast<const unsigned char*>(src);
  std::u16string out;
  if (cp == CP_UTF8) {
    if (!decode_utf8(p, n, &out) && strict) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
    return finish_wide(out, dst, cchWideChar);
  }
  const Table* t = table_for(cp);
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    BYTE b = p[i];
    std::uint32_t u = kUnmapped;
    if (t->is_lead[b]) {
      // A lead byte and its trail are one character; a bad trail is left for
      // the next round, so a terminator after a lone lead byte survives.
      if (i + 1 < n) {
        std::uint32_t v = t->pairs.at(b)[p[i + 1]];
        if (v != kUnmapped) {
          u = v;
          ++i;
        }
      }
    } else {
      u = t->single[b];
    }
    if (u == kUnmapped) {
      if (strict) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
      }
      u = t->entry->unicode_default;
    }
    out += static_cast<char16_t>(u);
  }
  return finish_wide(out, dst, cchWideChar);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR src, int cchWideChar, LPSTR dst, int cbMultiByte,
                        LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  UINT cp = resolve(CodePage);
  if (!src || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 || (cbMultiByte > 0 && !dst)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t n = cchWideChar == -1 ? u16_len(src) + 1 : static_cast<std::size_t>(cchWideChar);
  std::u16string_view in(src, n);
  if (cp == CP_UTF8) {
    if (lpDefaultChar || lpUsedDefaultChar) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    if (dwFlags & ~WC_ERR_INVALID_CHARS) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    std::string out = u16_to_utf8(in);
    if ((dwFlags & WC_ERR_INVALID_CHARS) && utf8_to_u16(out) != in) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
    return finish_bytes(out, dst, cbMultiByte);
  }
  const Table* t = table_for(cp);
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (dwFlags & ~(WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR | WC_NO_BEST_FIT_CHARS)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  std::string fallback = "?";
  if (lpDefaultChar && *lpDefaultChar) {
    std::size_t len = t->is_lead[static_cast<BYTE>(lpDefaultChar[0])] && lpDefaultChar[1] ? 2 : 1;
    fallback.assign(lpDefaultChar, len);
  }
  bool used = false;
  std::string out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    char16_t c = in[i];
    std::uint32_t v = t->encode[c];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      ++i;  // a pair is one character, and none of these code pages holds it
      v = kUnmapped;
    }
    if (v == kUnmapped) {
      used = true;
      out += fallback;
    } else if (v > 0xFF) {
      out += static_cast<char>(v >> 8);
      out += static_cast<char>(v & 0xFF);
    } else {
      out += static_cast<char>(v);
    }
  }
  if (lpUsedDefaultChar) *lpUsedDefaultChar = used ? TRUE : FALSE;
  return finish_bytes(out, dst, cbMultiByte);
}

// --- locale -----------------------------------------------------------------------

LCID GetUserDefaultLCID() {
  std::lock_guard lock(state().mutex);
  return state().locale.lcid;
}
LCID GetSystemDefaultLCID() { return GetUserDefaultLCID(); }
LANGID GetUserDefaultLangID() { return static_cast<LANGID>(GetUserDefaultLCID() & 0xFFFF); }
LANGID GetSystemDefaultLangID() { return GetUserDefaultLangID(); }
LANGID GetUserDefaultUILanguage() { return GetUserDefaultLangID(); }

namespace {

struct NameOf {
  DWORD key;
  const char16_t* name;
};
constexpr NameOf kLanguages[] = {{0x04, u"zh"}, {0x07, u"de"}, {0x09, u"en"}, {0x0A, u"es"}, {0x0C, u"fr"},
                                 {0x10, u"it"}, {0x11, u"ja"}, {0x12, u"ko"}, {0x13, u"nl"}, {0x16, u"pt"}};
constexpr NameOf kCountries[] = {{1, u"US"},  {33, u"FR"}, {34, u"ES"}, {39, u"IT"}, {44, u"GB"},
                                 {49, u"DE"}, {81, u"JP"}, {82, u"KR"}, {86, u"CN"}, {886, u"TW"}};

const char16_t* name_of(const NameOf* table, std::size_t n, DWORD key) {
  for (std::size_t i = 0; i < n; ++i)
    if (table[i].key == key) return table[i].name;
  return nullptr;
}

}  // namespace

int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
  ZkLocale loc;
  UINT acp, oemcp;
  {
    std::lock_guard lock(state().mutex);
    loc = state().locale;
    acp = state().acp;
    oemcp = state().oemcp;
  }
  if (cchData < 0 || (cchData > 0 && !lpLCData) ||
      (Locale != LOCALE_USER_DEFAULT && Locale != LOCALE_SYSTEM_DEFAULT && Locale != loc.lcid)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool as_number = (LCType & LOCALE_RETURN_NUMBER) != 0;
  LCTYPE type = LCType & ~LOCALE_RETURN_NUMBER;
  std::u16string text;
  DWORD number = 0;
  bool numeric = true;
  switch (type) {
    case LOCALE_ILANGUAGE: {
      number = loc.lcid & 0xFFFF;
      WCHAR buf[8];
      wsprintfW(buf, u"%04x", number);
      text = buf;
      break;
    }
    case LOCALE_ICOUNTRY: number = loc.country; break;
    case LOCALE_IMEASURE: number = loc.measure; break;
    case LOCALE_IDATE: number = loc.date_order; break;
    case LOCALE_IDEFAULTANSICODEPAGE: number = acp; break;
    case LOCALE_IDEFAULTCODEPAGE: number = oemcp; break;
    case LOCALE_SISO639LANGNAME:
    case LOCALE_SISO3166CTRYNAME: {
      numeric = false;
      const char16_t* name = type == LOCALE_SISO639LANGNAME
                                 ? name_of(kLanguages, std::size(kLanguages), loc.lcid & 0x3FF)
                                 : name_of(kCountries, std::size(kCountries), loc.country);
      if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      text = name;
      break;
    }
    default:
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
  }
  if (as_number) {
    if (!numeric) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    constexpr int kUnits = sizeof(DWORD) / sizeof(WCHAR);
    if (cchData == 0) return kUnits;
    if (cchData < kUnits) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(lpLCData, &number, sizeof number);
    return kUnits;
  }
  if (numeric && text.empty()) {
    WCHAR buf[16];
    wsprintfW(buf, u"%u", number);
    text = buf;
  }
  int need = static_cast<int>(text.size() + 1);
  if (cchData == 0) return need;
  if (cchData < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  u16_copy(lpLCData, static_cast<std::size_t>(cchData), text);
  return need;
}

bool zk_codepage_set_acp(UINT acp) {
  if (acp == CP_UTF8 || acp == CP_SYMBOL || !table_for(acp)) return false;
  std::lock_guard lock(state().mutex);
  state().acp = acp;
  return true;
}

void zk_codepage_set_oemcp(UINT oemcp) {
  std::lock_guard lock(state().mutex);
  state().oemcp = oemcp;
}

void zk_locale_set(const ZkLocale& locale) {
  (void)registered;
  std::lock_guard lock(state().mutex);
  state().locale = locale;
}

ZkLocale zk_locale_get() {
  std::lock_guard lock(state().mutex);
  return state().locale;
}

bool zk_acp_to_u16(std::string_view text, std::u16string* out) {
  out->clear();
  if (text.empty()) return true;
  const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return false;
  out->resize(static_cast<std::size_t>(n));
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out->data(), n) ==
         n;
}

bool zk_u16_to_acp(std::u16string_view text, std::string* out) {
  out->clear();
  if (text.empty()) return true;
  BOOL lossy = FALSE;
  const int n =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, &lossy);
  if (n <= 0 || lossy) return false;
  out->resize(static_cast<std::size_t>(n));
  return WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out->data(), n, nullptr,
                             nullptr) == n;
}
