/*
 * Converts wide texts to the ANSI code page and trims the resulting byte strings without splitting
 * a double-byte character. Lengths are bounded by the caller, and a failed conversion leaves an
 * empty string.
 */
#include "core/qjcl_text.h"

#include <algorithm>
#include <new>

#include "platform/codepage.h"

std::size_t qjclText_WideLength(const WCHAR* text, std::size_t maxChars) {
  if (text == nullptr) return 0;
  std::size_t n = 0;
  while (n < maxChars && text[n] != 0) ++n;
  return n;
}

bool qjclText_WideToAnsi(const WCHAR* text, std::size_t maxChars, std::string& out) {
  out.clear();
  // The length excludes the terminator, so the converted bytes contain none and the string's size
  // is exact.
  std::size_t n = qjclText_WideLength(text, maxChars);
  if (n == 0) return true;
  if (n > 0x7FFFFFF) return false;
  // A character without an ANSI form becomes the code page's default
  // character, as the system's conversion does.
  int need = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  if (need <= 0) return false;
  try {
    out.resize(static_cast<std::size_t>(need));
  } catch (const std::bad_alloc&) {
    return false;
  }
  int got = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(n), out.data(), need, nullptr, nullptr);
  if (got <= 0) {
    out.clear();
    return false;
  }
  out.resize(static_cast<std::size_t>(got));
  return true;
}

void qjclText_Sanitize(std::string& text, bool quoted) {
  auto unsafe = [quoted](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7F || (quoted && c == '"');
  };
  text.erase(std::remove_if(text.begin(), text.end(), unsafe), text.end());
}

bool qjclText_IsLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != 0; }

// Walks whole characters from the start, since a trail byte cannot be told apart alone. With one
// single-byte and two double-byte characters and a limit of 4, it stops at 1 + 2 = 3 bytes.
void qjclText_CutAtCharBoundary(std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return;
  std::size_t i = 0;
  while (i < maxBytes) {
    std::size_t step = qjclText_IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (i + step > maxBytes) break;
    i += step;
  }
  text.resize(i);
}
