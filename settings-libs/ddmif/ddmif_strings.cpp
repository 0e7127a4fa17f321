/*
 * Converts tables of zero-ended strings to vectors and back, in 8-bit and UTF-16 form. Both split
 * functions clear the output first and stop at the first empty string, so bytes behind it are not
 * looked at. After a false result the output may still hold the strings found so far.
 */
#include "settings-libs/ddmif/ddmif_strings.h"

#include <cstring>

bool ddmStr_SplitNarrow(const BYTE* table, std::size_t size, std::vector<std::string>* out) {
  out->clear();
  if (table == nullptr) return false;
  std::size_t at = 0;
  while (at < size) {
    const void* end = std::memchr(table + at, 0, size - at);
    if (end == nullptr) return false;
    const std::size_t length = static_cast<const BYTE*>(end) - (table + at);
    if (length == 0) return true;
    out->emplace_back(reinterpret_cast<const char*>(table + at), length);
    at += length + 1;
  }
  return false;
}

bool ddmStr_SplitWide(const BYTE* table, std::size_t size, std::vector<std::u16string>* out) {
  out->clear();
  if (table == nullptr || size % 2 != 0) return false;
  const std::size_t chars = size / 2;
  std::u16string current;
  for (std::size_t i = 0; i < chars; ++i) {
    char16_t c = 0;
    // Copied bytewise, as the stored bytes need not be aligned for char16_t.
    std::memcpy(&c, table + 2 * i, 2);
    if (c != 0) {
      current.push_back(c);
      continue;
    }
    if (current.empty()) return true;
    out->push_back(std::move(current));
    current.clear();
  }
  // Characters left over here belong to a string without its zero.
  return current.empty();
}

std::vector<BYTE> ddmStr_JoinNarrow(const std::vector<std::string>& strings) {
  std::vector<BYTE> out;
  for (const std::string& s : strings) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
  }
  out.push_back(0);
  if (strings.empty()) out.push_back(0);  // an empty table is two zero bytes
  return out;
}

std::vector<BYTE> ddmStr_JoinWide(const std::vector<std::u16string>& strings) {
  std::vector<BYTE> out;
  auto put = [&](char16_t c) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  };
  for (const std::u16string& s : strings) {
    for (char16_t c : s) put(c);
    put(0);
  }
  // For an empty list this one character already makes the two zero bytes.
  put(0);
  return out;
}
