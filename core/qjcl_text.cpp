#include "core/qjcl_text.h"

#include <algorithm>

std::size_t qjclText_WideLength(const WCHAR* text, std::size_t maxChars) {
  if (text == nullptr) return 0;
  std::size_t n = 0;
  while (n < maxChars && text[n] != 0) ++n;
  return n;
}

bool qjclText_WideToAnsi(const WCHAR* text, std::size_t maxChars, std::string& out) {
  out.clear();
  std::size_t n = qjclText_WideLength(text, maxChars);
  try {
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      // Until the platform's code-page tables are connected, only the
      // characters every ANSI code page shares convert; others fail.
      if (text[i] >= 0x80) {
        out.clear();
        return false;
      }
      out.push_back(static_cast<char>(text[i]));
    }
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
  return true;
}

void qjclText_Sanitize(std::string& text, bool quoted) {
  auto unsafe = [quoted](char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7F || (quoted && c == '"');
  };
  text.erase(std::remove_if(text.begin(), text.end(), unsafe), text.end());
}

bool qjclText_IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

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
