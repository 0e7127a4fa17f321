/*
 * Turns wide text into 8-bit text for the job header, strips characters that could break a line or
 * a quoted value, and shortens text without splitting a double-byte character.
 */
#include "core/jobheader/qjcl_text.h"

#include <algorithm>
#include <new>

#include "core/common/cpconv_codepage.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"

std::size_t qjclText_WideLength(const WCHAR* text, std::size_t maxChars) {
  if (text == nullptr) return 0;
  std::size_t n = 0;
  while (n < maxChars && text[n] != 0) ++n;
  return n;
}

// Null or empty text succeeds with an empty result; false means the conversion or an allocation
// failed.
bool qjclText_WideToAnsi(const WCHAR* text, std::size_t maxChars, std::string& out) {
  out.clear();
  std::size_t n = qjclText_WideLength(text, maxChars);
  if (n == 0) return true;
  try {
    // A field may fill its capacity without a terminator: convert a terminated copy.
    std::u16string bounded(text, n);
    char* ansi = allocAndCopyWC2MB(0, bounded.c_str());
    if (ansi == nullptr) return false;
    out.assign(ansi);
    GlobalFree(ansi);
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

bool qjclText_IsLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != 0; }

// Walks from the start, since a byte's value alone may not tell a trail byte from a lead byte. For
// a two-byte character, a limit of 1 leaves nothing and 2 keeps it whole.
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
