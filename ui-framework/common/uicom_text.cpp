/*
 * Prepares, converts and checks dialog text, with lengths and limits counted in bytes of the input
 * code page rather than in UTF-16 units. Wide text is converted to multibyte, walked by lead byte
 * so that a two-byte character is never split, and converted back where the caller's buffer is to
 * change. Validation in uiIsStr builds on this: sign and decimal point are taken out first, then
 * each character is held against byte tables parsed from string resources. The number functions
 * turn digits into values and scaled integers into text. Blocks allocated here with GlobalAlloc
 * and handed out through a pointer belong to the caller, while temporary ones are freed before
 * return.
 */
#include "ui-framework/common/uicom_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/cpconv_codepage.h"
#include "core/common/ordered_sprintf.h"
#include "core/common/qzlib_codepage.h"
#include "core/common/qzlib_module.h"
#include "core/selectitem/cdm_selectitem.h"
#include "core/settings/cdm_value.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/msgbox.h"
#include "platform/system/resource.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"

namespace {

// Passed as an id to uiMsgWindow, it means that the string comes from the pointer argument instead
// of a resource; other negative ids are errors there.
constexpr int kNone = -3;

// Conversions and lead-byte tests both take their code page from here. They have to agree, since a
// buffer converted in one code page and walked with the lead bytes of another would be split in
// the wrong places.
UINT local_InputCodePage() { return GetValidCodePage(0); }

// A resource longer than the capacity arrives cut, so one string of a code table can hold at most
// 1024 characters by default; longer tables are spread over several ids.
bool local_LoadString(UINT id, std::u16string* out, int capacity = 1024) {
  return uiCom_LoadString(resource_get_hInstance(), id, out, capacity);
}

// GPTR zero-fills the block and one extra unit is allocated, so the copy is terminated without
// writing the zero. An empty text still gives a valid block; null means only that the allocation
// failed.
WCHAR* local_NewText(const std::u16string& text) {
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (text.size() + 1) * sizeof(WCHAR)));
  if (out != nullptr && !text.empty()) std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
  return out;
}

bool local_IsLead(BYTE b) { return IsDBCSLeadByteEx(local_InputCodePage(), b) != FALSE; }

// Hexadecimal byte values separated by commas, blanks and tabs around them skipped.
bool local_StrToLimitData(const std::u16string& text, std::vector<BYTE>* out) {
  // "41, 0x5A" gives the bytes 41 and 5A, and empty items as in "41,,42" are skipped. Bytes parsed
  // before a fault stay in the output, so the result counts only when true is returned.
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u',')) ++i;
    if (i >= text.size()) break;
    unsigned v = 0;
    int digits = 0;
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) i += 2;
    while (i < text.size()) {
      const char16_t c = text[i];
      int d = -1;
      if (c >= u'0' && c <= u'9') d = c - u'0';
      else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
      else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
      if (d < 0) break;
      v = v * 16 + static_cast<unsigned>(d);
      ++digits;
      ++i;
    }
    // A bare "0x" has no digits and "123" has too many; either one refuses the whole text, not
    // just the item.
    if (digits == 0 || digits > 2) return false;
    out->push_back(static_cast<BYTE>(v));
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    // Blanks may surround a value but do not separate two of them: "41 42" is refused, "41 ,42" is
    // accepted.
    if (i < text.size() && text[i] != u',') return false;
  }
  return true;
}

// The tables of one uiIsStr call. The have flags are true only when a table was asked for and
// loaded, which lets the caller tell "no check wanted" from "table could not be read".
struct Tables {
  std::vector<BYTE> singleAllowed, doubleAllowed, singleForbidden, doubleForbidden, doubleSpace;
  bool haveSA = false, haveDA = false, haveSF = false, haveDF = false;
};

// Moves the block of local_GetCodeTable into a vector and frees it, so that the early returns in
// uiIsStr have nothing to release. The size includes the four closing zero bytes, which the table
// walks below use as their end mark.
bool local_Table(const UINT* ids, std::vector<BYTE>* out) {
  int bytes = 0;
  BYTE* block = local_GetCodeTable(ids, &bytes);
  if (block == nullptr) return false;
  out->assign(block, block + bytes);
  GlobalFree(block);
  return true;
}

// Entries are four bytes: lead and trail of the low end, then of the high end, both inclusive.
// They are compared as 16-bit numbers, so 81 40 81 7E admits 0x8140 to 0x817E, and a range over
// several leads admits every trail value for the leads in between.
bool local_DoubleAllowed(const std::vector<BYTE>& t, BYTE lead, BYTE trail) {
  const unsigned v = (lead << 8) | trail;
  for (std::size_t i = 0; i + 3 < t.size() && t[i] != 0; i += 4) {
    const unsigned low = (t[i] << 8) | t[i + 1], high = (t[i + 2] << 8) | t[i + 3];
    if (v >= low && v <= high) return true;
  }
  return false;
}

// Entries are single characters of two bytes, not ranges; a zero lead byte ends the table.
bool local_DoubleForbidden(const std::vector<BYTE>& t, BYTE lead, BYTE trail) {
  for (std::size_t i = 0; i + 1 < t.size() && t[i] != 0; i += 2)
    if (t[i] == lead && t[i + 1] == trail) return true;
  return false;
}

// Entries are inclusive pairs of low and high. Only a pair of two zeros ends the table, so a range
// may start at 0, as in 00 1F.
bool local_SingleAllowed(const std::vector<BYTE>& t, BYTE b) {
  for (std::size_t i = 0; i + 1 < t.size() && (t[i] != 0 || t[i + 1] != 0); i += 2)
    if (b >= t[i] && b <= t[i + 1]) return true;
  return false;
}

// One byte per entry. Zero is the end mark, so the value 0 cannot be listed as forbidden.
bool local_SingleForbidden(const std::vector<BYTE>& t, BYTE b) {
  for (std::size_t i = 0; i < t.size() && t[i] != 0; ++i)
    if (t[i] == b) return true;
  return false;
}

// The first byte of a one-character string resource in the input code page, or 0.
BYTE local_CharOf(UINT id) {
  // The result 0 covers a missing string, an empty one and a failed conversion;
  // local_NumTypeSignCheck takes it as "no such character" and leaves out the comparison.
  std::u16string s;
  if (!local_LoadString(id, &s, 8) || s.empty()) return 0;
  char* mb = nullptr;
  int n = 0;
  if (!uiComWideCharToMultiByte(s.c_str(), &mb, &n) || n < 1) return 0;
  const BYTE b = static_cast<BYTE>(mb[0]);
  GlobalFree(mb);
  return b;
}

}  // namespace

// ---- Messages ---------------------------------------------------------------------------

bool uiCom_LoadString(HINSTANCE module, UINT id, std::u16string* out, int capacity) {
  // LoadStringW counts the terminator in its size, hence the extra unit: capacity is the number of
  // characters without it.
  std::vector<WCHAR> buf(static_cast<std::size_t>(capacity) + 1, 0);
  const int n = LoadStringW(module, id, buf.data(), capacity + 1);
  // An empty resource string is treated like a missing one, and the caller's string keeps its old
  // content.
  if (n <= 0) return false;
  out->assign(buf.data(), static_cast<std::size_t>(n));
  return true;
}

// Formats a string resource into a new block of the full size in characters, not just the length
// of the text. With size 256, a text of 254 characters is returned and one of 255 gives 0 and a
// null pointer.
int uiMakeMsgV(HINSTANCE module, WCHAR** text, int size, UINT stringId, va_list args) {
  if (text == nullptr) return 0;
  *text = nullptr;
  std::u16string format;
  if (!uiCom_LoadString(module, stringId, &format)) return 0;
  // Formatted with room to spare, so that a text too long for the caller's size is seen, not cut.
  std::vector<WCHAR> wide(static_cast<std::size_t>(size) + 4096, 0);
  const int n = OrderedVSprintf(wide.data(), static_cast<int>(wide.size()), format.c_str(), args);
  if (n + 1 >= size) return 0;
  // The zero fill supplies the terminator, as the copy below moves only the n characters of the
  // text.
  auto* block = static_cast<WCHAR*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(size) * sizeof(WCHAR)));
  if (block == nullptr) return 0;
  std::memcpy(block, wide.data(), static_cast<std::size_t>(n) * sizeof(WCHAR));
  *text = block;
  return 1;
}

int uiMakeMsg(WCHAR** text, int size, UINT stringId, ...) {
  va_list args;
  va_start(args, stringId);
  const int rc = uiMakeMsgV(resource_get_hInstance(), text, size <= 0 ? 256 : size, stringId, args);
  va_end(args);
  return rc;
}

// Caption and text are each chosen separately, from a resource or from a pointer. A caption may be
// absent and is then empty, but without a text no box is shown and the answer is -1; otherwise it
// is the button code of MessageBoxW.
int uiMsgWindow(HWND owner, int captionId, LPCWSTR caption, UINT style, int textId, LPCWSTR text) {
  std::u16string c, t;
  if (captionId != kNone) {
    if (captionId < 0 || !local_LoadString(static_cast<UINT>(captionId), &c, 128)) return -1;
  } else if (caption != nullptr) {
    c = caption;
  }
  if (textId != kNone) {
    if (textId < 0 || !local_LoadString(static_cast<UINT>(textId), &t, 256)) return -1;
  } else if (text != nullptr) {
    t = text;
  } else {
    return -1;
  }
  return MessageBoxW(owner, t.c_str(), c.c_str(), style);
}

// ---- Conversions and lengths ------------------------------------------------------------

int uiComWideCharToMultiByte_forUserInputStr(const WCHAR* text, char** out, int* length) {
  return uiComWideCharToMultiByte(text, out, length);
}

int uiComWideCharToMultiByte(const WCHAR* text, char** out, int* length) {
  if (text == nullptr || out == nullptr || length == nullptr) return 0;
  return qzlib_WideCharToMultiByte(text, out, length, local_InputCodePage()) ? 1 : 0;
}

int uiComMultiByteToWideChar(const char* text, WCHAR** out, int* length) {
  if (text == nullptr || out == nullptr || length == nullptr) return 0;
  return qzlib_MultiByteToWideChar(text, out, length, local_InputCodePage()) ? 1 : 0;
}

// The length is in bytes of the input code page, so a two-byte character counts as 2. A failed
// conversion also gives 0 and cannot be told from an empty text.
int uiCom_GetStringLength(const WCHAR* text) {
  char* mb = nullptr;
  int n = 0;
  if (!uiComWideCharToMultiByte(text, &mb, &n)) return 0;
  GlobalFree(mb);
  return n;
}

// Shortens the text in place to at most limit bytes without splitting a two-byte character. On 0
// the text is unchanged; on 1 the cut flag says whether anything was removed.
int uiCom_CutString(int limit, WCHAR* text, BOOL* cut) {
  if (cut != nullptr) *cut = FALSE;
  if (text == nullptr || limit < 0) return 0;
  char* mb = nullptr;
  int n = 0;
  if (!uiComWideCharToMultiByte(text, &mb, &n)) return 0;
  if (n <= limit) {
    GlobalFree(mb);
    return 1;
  }
  int keep = 0;
  while (keep < n) {
    // A lead byte that is the last byte has no partner and counts as one. With two characters of
    // two bytes each and limit 3, the first step gives keep 2, the second would reach 4, and the
    // cut is made at 2.
    const int step = local_IsLead(static_cast<BYTE>(mb[keep])) && keep + 1 < n ? 2 : 1;
    if (keep + step > limit) break;
    keep += step;
  }
  mb[keep] = 0;
  WCHAR* wide = nullptr;
  int chars = 0;
  const int ok = uiComMultiByteToWideChar(mb, &wide, &chars);
  GlobalFree(mb);
  if (!ok) return 0;
  const int count = lstrlenW(wide);
  std::memcpy(text, wide, static_cast<std::size_t>(count + 1) * sizeof(WCHAR));
  GlobalFree(wide);
  if (cut != nullptr) *cut = TRUE;
  return 1;
}

// Capacity is the whole target buffer in characters, terminator included. Text that does not fit
// is cut, and the answer is still 1: with capacity 8, "abcde" plus "xyz" becomes "abcdexy".
int uiCom_StrCat_toMax(WCHAR* target, const WCHAR* text, int capacity) {
  if (target == nullptr || text == nullptr || capacity <= 0) return 0;
  const int tl = lstrlenW(target), xl = lstrlenW(text);
  if (tl + xl < capacity) {
    std::memcpy(target + tl, text, static_cast<std::size_t>(xl + 1) * sizeof(WCHAR));
    return 1;
  }
  const int room = capacity - tl - 1;
  if (room > 0) {
    std::memcpy(target + tl, text, static_cast<std::size_t>(room) * sizeof(WCHAR));
    target[tl + room] = 0;
  }
  return 1;
}

// Takes what lies between the first opening and the last closing mark, so nested marks stay in the
// result: "a(b(c)d)e" gives "b(c)d" with length 5. Nothing between the marks is a success with an
// empty block, while missing or reversed marks give 0 and null.
int uiCom_CutOutString(WCHAR** out, int* length, const WCHAR* text, WCHAR open, WCHAR close) {
  if (out != nullptr) *out = nullptr;
  if (length != nullptr) *length = 0;
  if (out == nullptr || length == nullptr || text == nullptr) return 0;
  const std::u16string s(text);
  if (s.size() < 2) return 0;
  const std::size_t p = s.find(open);
  if (p == std::u16string::npos) return 0;
  if (p + 2 == s.size() && s[p + 1] == close) {
    *out = local_NewText(u"");
    return *out != nullptr ? 1 : 0;
  }
  const std::size_t q = s.rfind(close);
  if (q == std::u16string::npos || q <= p) return 0;
  *out = local_NewText(s.substr(p + 1, q - p - 1));
  if (*out == nullptr) return 0;
  *length = static_cast<int>(q - p - 1);
  return 1;
}

// Kinds 0 and 1 drop everything from the last "(" to the end, and kind 1 also drops one character
// before it if it equals string 2009. Kind 2 removes only the last bracketed part and keeps what
// follows: "A (B) C" becomes "A  C" with both blanks. Text without brackets is left alone and
// counts as success.
int uiCom_CutParenthesis(WCHAR* text, int kind) {
  if (text == nullptr) return 0;
  std::u16string s(text);
  const std::size_t open = s.rfind(u'(');
  if (kind == 0 || kind == 1) {
    if (open == std::u16string::npos) return 1;
    s.erase(open);
    std::u16string mark;
    if (kind == 1 && !s.empty() && local_LoadString(2009, &mark, 4) && mark.size() == 1 && s.back() == mark[0])
      s.pop_back();
  } else if (kind == 2) {
    const std::size_t close = s.rfind(u')');
    if (open == std::u16string::npos || close == std::u16string::npos || close < open) return 1;
    s.erase(open, close - open + 1);
  } else {
    return 0;
  }
  std::memcpy(text, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
  return 1;
}

// Removes the forbidden characters in place. Both strings are compared as bytes, and the text is
// changed only after both conversions have worked.
int uiComNotFileChar(WCHAR* text, const WCHAR* forbidden) {
  if (text == nullptr || forbidden == nullptr) return 0;
  char* mb = nullptr;
  int n = 0;
  if (!uiComWideCharToMultiByte(text, &mb, &n)) return 0;
  char* bad = nullptr;
  int badCount = 0;
  if (!uiComWideCharToMultiByte(forbidden, &bad, &badCount)) {
    GlobalFree(mb);
    return 0;
  }
  std::string kept;
  for (int i = 0; i < n; ++i) {
    // Two-byte characters are copied whole without a comparison, because a trail byte can have the
    // value of a forbidden single-byte character; in code page 932 a trail byte may be 0x5C, the
    // backslash.
    if (local_IsLead(static_cast<BYTE>(mb[i])) && i + 1 < n) {
      kept.push_back(mb[i]);
      kept.push_back(mb[++i]);
      continue;
    }
    bool drop = false;
    for (int k = 0; k < badCount && !drop; ++k) drop = mb[i] == bad[k];
    if (!drop) kept.push_back(mb[i]);
  }
  GlobalFree(mb);
  GlobalFree(bad);
  WCHAR* wide = nullptr;
  int chars = 0;
  if (!uiComMultiByteToWideChar(kept.c_str(), &wide, &chars)) return 0;
  std::memcpy(text, wide, static_cast<std::size_t>(lstrlenW(wide) + 1) * sizeof(WCHAR));
  GlobalFree(wide);
  return 1;
}

// ---- Text validation ---------------------------------------------------------------------

BYTE* local_GetCodeTable(const UINT* ids, int* bytes) {
  if (bytes != nullptr) *bytes = 0;
  if (ids == nullptr || bytes == nullptr) return nullptr;
  std::u16string joined;
  // The id list ends with 0. One unreadable string fails the whole table, so that a check never
  // runs on part of its ranges.
  for (const UINT* id = ids; *id != 0; ++id) {
    std::u16string s;
    if (!local_LoadString(*id, &s)) return nullptr;
    // The comma keeps the last value of one string apart from the first of the next; "41" and "42"
    // would otherwise join to "4142" and be refused.
    if (!joined.empty()) joined += u",";
    joined += s;
  }
  std::vector<BYTE> data;
  if (!local_StrToLimitData(joined, &data)) return nullptr;
  // Four zeros, the size of the longest entry, so that each of the table walks meets its end mark
  // at an entry boundary.
  data.insert(data.end(), 4, 0);
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, data.size()));
  if (block == nullptr) return nullptr;
  std::memcpy(block, data.data(), data.size());
  *bytes = static_cast<int>(data.size());
  return block;
}

// Strips sign and decimal point so that the tables need to cover only the digits: "-12.50" with
// two decimals, the number and decimal flags and sign removal becomes "1250". Length is the input
// size on entry and the new size on return.
int local_NumTypeSignCheck(DWORD flags, int decimals, const char* text, int* length, char** copy) {
  if (copy != nullptr) *copy = nullptr;
  if (text == nullptr || length == nullptr || copy == nullptr) return 0;
  const BYTE minus = local_CharOf(9239), plus = local_CharOf(9240), point = local_CharOf(9241);
  std::string s(text, static_cast<std::size_t>(*length));
  if ((flags & UISTR_NUMBER) && !s.empty()) {
    const BYTE first = static_cast<BYTE>(s[0]);
    // With neither the remove nor the fail flag the sign stays in the text and must then pass the
    // character tables.
    if ((minus != 0 && first == minus) || (plus != 0 && first == plus)) {
      if (flags & UISTR_SIGN_REMOVE) s.erase(0, 1);
      else if (flags & UISTR_SIGN_FAILS) return 0;
    }
  }
  if ((flags & UISTR_DECIMAL) && point != 0) {
    const std::size_t at = s.find(static_cast<char>(point));
    if (at != std::string::npos) {
      if (s.find(static_cast<char>(point), at + 1) != std::string::npos) return 0;
      const int after = static_cast<int>(s.size() - at - 1);
      if (after > decimals && !(flags & UISTR_EMPTY_PASSES)) return 0;
      s.erase(at, 1);
    }
  }
  auto* block = static_cast<char*>(GlobalAlloc(GPTR, s.size() + 1));
  if (block == nullptr) return 0;
  std::memcpy(block, s.data(), s.size());
  *copy = block;
  *length = static_cast<int>(s.size());
  // An input that was only a sign or a point is refused here, yet the copy has already been handed
  // over; the caller has to free it whatever the answer is.
  return s.empty() ? 0 : 1;
}

// A null id list switches that check off. A character must pass all checks that are on, and the
// first one that fails ends the walk with 0.
int uiIsStr(const WCHAR* text, const UINT* singleAllowed, const UINT* doubleAllowed, const UINT* singleForbidden,
            const UINT* doubleForbidden, DWORD flags, int decimals) {
  if (text == nullptr) return 0;
  char* mb = nullptr;
  int n = 0;
  if (!uiComWideCharToMultiByte(text, &mb, &n)) return 0;
  if (n == 0) {
    GlobalFree(mb);
    return (flags & UISTR_EMPTY_PASSES) ? 1 : 0;
  }
  std::string work(mb, static_cast<std::size_t>(n));
  GlobalFree(mb);
  if (flags & (UISTR_NUMBER | UISTR_DECIMAL)) {
    char* copy = nullptr;
    int length = n;
    const int ok = local_NumTypeSignCheck(flags, decimals, work.c_str(), &length, &copy);
    // The copy is released before the answer is looked at, since a refused text can come with a
    // block too.
    if (copy != nullptr) {
      work.assign(copy, static_cast<std::size_t>(length));
      GlobalFree(copy);
    }
    if (!ok) return 0;
  }
  Tables t;
  t.haveSA = singleAllowed != nullptr && local_Table(singleAllowed, &t.singleAllowed);
  t.haveDA = doubleAllowed != nullptr && local_Table(doubleAllowed, &t.doubleAllowed);
  t.haveSF = singleForbidden != nullptr && local_Table(singleForbidden, &t.singleForbidden);
  t.haveDF = doubleForbidden != nullptr && local_Table(doubleForbidden, &t.doubleForbidden);
  const UINT spaceIds[] = {9236, 0};
  // The result is not tested: without this string the table stays empty and two-byte spaces are
  // merely not counted.
  local_Table(spaceIds, &t.doubleSpace);
  // A table that was asked for but could not be loaded refuses the text instead of letting it
  // through unchecked.
  if ((singleAllowed != nullptr && !t.haveSA) || (doubleAllowed != nullptr && !t.haveDA) ||
      (singleForbidden != nullptr && !t.haveSF) || (doubleForbidden != nullptr && !t.haveDF))
    return 0;
  int spaces = 0;
  for (std::size_t i = 0; i < work.size(); ++i) {
    const BYTE b = static_cast<BYTE>(work[i]);
    if (local_IsLead(b) && i + 1 < work.size()) {
      // Stepping over the trail byte here keeps it from being tested as a single-byte character in
      // the next round.
      const BYTE trail = static_cast<BYTE>(work[++i]);
      if (t.haveDA && !local_DoubleAllowed(t.doubleAllowed, b, trail)) return 0;
      if (t.haveDF && local_DoubleForbidden(t.doubleForbidden, b, trail)) return 0;
      if (t.doubleSpace.size() >= 2 && t.doubleSpace[0] == b && t.doubleSpace[1] == trail) spaces += 2;
      continue;
    }
    if (t.haveSA && !local_SingleAllowed(t.singleAllowed, b)) return 0;
    if (t.haveSF && local_SingleForbidden(t.singleForbidden, b)) return 0;
    if (b == ' ') spaces += 1;
  }
  // Spaces are counted in bytes to match the size of the text: one two-byte space and one plain
  // blank give 3 of 3 and are refused.
  if ((flags & UISTR_NO_SPACES_ONLY) && spaces == static_cast<int>(work.size())) return 0;
  return 1;
}

// ---- Numbers ------------------------------------------------------------------------------

int uiComAtoDW(const char* text, DWORD* value) {
  // Accepts an optional sign and one to ten decimal digits, nothing else, not even blanks. A
  // negative number is stored as its two's complement, so "-1" gives 0xFFFFFFFF; on 0 the value is
  // not written.
  if (text == nullptr || value == nullptr) return 0;
  const char* p = text;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int digits = 0;
  unsigned long long v = 0;
  for (; p[digits] != 0; ++digits) {
    // Refusing an eleventh digit bounds the sum at 9999999999, which the 64-bit variable holds, so
    // overflow needs testing only once after the loop.
    if (p[digits] < '0' || p[digits] > '9' || digits >= 10) return 0;
    v = v * 10 + static_cast<unsigned>(p[digits] - '0');
  }
  if (digits == 0) return 0;
  // Nine digits always fit in either sign, so only ten-digit numbers are compared with the limit.
  if (digits == 10 && v > (negative ? 2147483648ull : 4294967295ull)) return 0;
  *value = negative ? static_cast<DWORD>(0u - static_cast<DWORD>(v)) : static_cast<DWORD>(v);
  return 1;
}

// Writes an integer as a fixed-point number: 1250 with two decimals gives "12.50". Flag 0x40 is
// required, and 0x100 drops a fraction of zero, so 1200 gives "12".
int uiCom_FloatNumtoStr(WCHAR** text, int decimals, BOOL isSigned, DWORD flags, LONG value) {
  if (text == nullptr) return 0;
  *text = nullptr;
  if (!(flags & 0x40) || decimals < 0 || decimals > 9) return 0;
  const char* sign = "";
  unsigned long long magnitude;
  if (isSigned && value < 0) {
    sign = "-";
    // Widened before negating, because the smallest LONG has no positive counterpart in 32 bits.
    // The sign is kept apart, as -5 with two decimals has the whole part 0 and would lose it in
    // "-0.05".
    magnitude = static_cast<unsigned long long>(-static_cast<long long>(value));
  } else {
    // The unsigned case goes through DWORD first; widening a negative LONG directly would extend
    // its sign into the upper 32 bits.
    magnitude = isSigned ? static_cast<unsigned long long>(value) : static_cast<DWORD>(value);
  }
  unsigned long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const unsigned long long whole = magnitude / scale, fraction = magnitude % scale;
  char buf[64];
  if ((flags & 0x100) && fraction == 0) {
    std::snprintf(buf, sizeof buf, "%s%llu", sign, whole);
  } else {
    std::snprintf(buf, sizeof buf, "%s%llu.%0*llu", sign, whole, decimals, fraction);
  }
  std::u16string out;
  for (const char* c = buf; *c != 0; ++c) out.push_back(static_cast<char16_t>(*c));
  *text = local_NewText(out);
  return *text != nullptr ? 1 : 0;
}

int uiNumtoStr(WCHAR** text, int decimals, BOOL isSigned, WORD type, const void* value) {
  if (text == nullptr || value == nullptr) return 0;
  *text = nullptr;
  if (decimals > 0) {
    // The type tells the conversion how to read the bytes behind value. An unsigned value passes
    // through LONG with its bits unchanged and is turned back into a DWORD by uiCom_FloatNumtoStr.
    const LONG v = isSigned ? cdmDmConvertINT(type, value) : static_cast<LONG>(cdmDmConvertDWORD(type, value));
    return uiCom_FloatNumtoStr(text, decimals, isSigned, 0x40, v);
  }
  *text = cdmDmConvertStr(type, value);
  return *text != nullptr ? 1 : 0;
}

namespace {

// Kind 4 is handled as an edit control and the other kind as a combo box, which takes start and
// end packed into one parameter; an end of -1 means up to the end of the text.
void local_SelectAll(HWND control, int kind) {
  if (kind == 4)
    SendMessageW(control, EM_SETSEL, 0, -1);
  else
    SendMessageW(control, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
}

}  // namespace

// Holds the text of a control to a byte limit. The answer is 0 when it fits, 1 when it could not
// be checked and restoring was tried, 2 when it was cut and written back, and -1 for bad arguments
// or lack of memory. The out block is set only with 0.
int uiCom_IsValidText(HWND dialog, int ctlId, int byteLimit, LPCWSTR restore, WCHAR** out, int kind) {
  if (out != nullptr) *out = nullptr;
  if ((kind != 4 && kind != 1) || byteLimit < 0 || byteLimit > 0x7FFF) return -1;
  HWND control = GetDlgItem(dialog, ctlId);
  // Room for one character beyond the limit plus the terminator, so that too long a text is
  // noticed: with limit 10, up to 11 characters are read.
  std::vector<WCHAR> text(static_cast<std::size_t>(byteLimit) + 2, 0);
  GetWindowTextW(control, text.data(), byteLimit + 2);
  BOOL cut = FALSE;
  if (!uiCom_CutString(byteLimit, text.data(), &cut)) {
    if (restore != nullptr) {
      SetWindowTextW(control, restore);
    } else if (kind == 4 && SendMessageW(control, EM_CANUNDO, 0, 0) != 0) {
      SendMessageW(control, EM_UNDO, 0, 0);
      SendMessageW(control, EM_EMPTYUNDOBUFFER, 0, 0);
    }
    local_SelectAll(control, kind);
    return 1;
  }
  if (!cut) {
    // Accepted text becomes the new starting point, so a later undo in the failure branch cannot
    // go back past it.
    if (kind == 4) SendMessageW(control, EM_EMPTYUNDOBUFFER, 0, 0);
    if (out != nullptr) {
      const std::size_t n = u16_len(text.data()) + 1;
      *out = static_cast<WCHAR*>(GlobalAlloc(GPTR, n * sizeof(WCHAR)));
      if (*out == nullptr) return -1;
      std::memcpy(*out, text.data(), n * sizeof(WCHAR));
    }
    return 0;
  }
  SetWindowTextW(control, text.data());
  local_SelectAll(control, kind);
  return 2;
}

// Joins the first run of values other than zero with commas: zeros in front are skipped and the
// next zero ends the list, so 0, 3, 5, 0, 7 gives "3,5". A null pointer or only zeros give an
// empty text.
std::u16string uiCom_MakePositionText(const WORD* values, int count) {
  std::u16string text;
  bool written = false;
  for (int i = 0; values != nullptr && i < count; ++i) {
    if (values[i] == 0) {
      if (written) break;
      continue;
    }
    if (written) text += u',';
    for (char ch : std::to_string(values[i])) text += static_cast<char16_t>(ch);
    written = true;
  }
  return text;
}
