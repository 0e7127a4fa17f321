// UTF-16 string helpers: the Windows string calls the driver makes (lstr*W,
// CharUpperW) and the project's own helpers (u16_*), plus conversion between
// UTF-16 and UTF-8 for tests, tools and host paths. Strings are WCHAR
// (char16_t) and zero-terminated unless a length is given.
#pragma once

#include "platform/base/format.h"
#include "platform/base/wintypes.h"

#include <cstddef>
#include <string>
#include <string_view>

// --- Windows names -----------------------------------------------------------
int lstrlenW(LPCWSTR s);                                // 0 for a null pointer
LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src);
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int cchMax);  // copies at most cchMax-1, always terminates
LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src);
int lstrcmpW(LPCWSTR a, LPCWSTR b);                     // <0, 0, >0
int lstrcmpiW(LPCWSTR a, LPCWSTR b);                    // case-insensitive (u16_fold)
// In place on a string, or, when the pointer's value is below 0x10000, on the
// single character it carries (the Windows dual use).
LPWSTR CharUpperW(LPWSTR s);
LPWSTR CharLowerW(LPWSTR s);

// --- project helpers ---------------------------------------------------------
// Length in code units, 0 for a null pointer.
std::size_t u16_len(const WCHAR* s);
// Bounded length: at most max units are looked at.
std::size_t u16_nlen(const WCHAR* s, std::size_t max);
// Copies src into dst of capacity cap units, always terminating when cap > 0.
// Returns false when src did not fit (dst then holds the first cap-1 units).
bool u16_copy(WCHAR* dst, std::size_t cap, const WCHAR* src);
bool u16_copy(WCHAR* dst, std::size_t cap, std::u16string_view src);
// Ordinal and case-insensitive comparisons (<0, 0, >0).
int u16_cmp(std::u16string_view a, std::u16string_view b);
int u16_icmp(std::u16string_view a, std::u16string_view b);
bool u16_ieq(std::u16string_view a, std::u16string_view b);
// Simple case folding used by every case-insensitive compare of the stand-in
// (registry names, paths, profile keys): ASCII, Latin-1, Latin Extended-A,
// Greek, Cyrillic and the full-width Latin letters.
char16_t u16_fold(char16_t c);
char16_t u16_upper(char16_t c);
std::u16string u16_folded(std::u16string_view s);
// Whether every surrogate is paired: only such text converts to UTF-8 and
// back unchanged. Stores that key on a name refuse the others, so that two
// names never come down to one.
bool u16_well_formed(std::u16string_view s);
// UTF-16 <-> UTF-8. Unpaired surrogates and invalid UTF-8 become U+FFFD.
std::string u16_to_utf8(std::u16string_view s);
std::string u16_to_utf8(const WCHAR* s);
std::u16string utf8_to_u16(std::string_view s);
// Shorthand for tests and tools: u16("text") == u"text" for UTF-8 input.
inline std::u16string u16(std::string_view utf8) { return utf8_to_u16(utf8); }
// A view of a zero-terminated string (empty for a null pointer).
inline std::u16string_view u16_view(const WCHAR* s) { return s ? std::u16string_view(s, u16_len(s)) : std::u16string_view(); }
