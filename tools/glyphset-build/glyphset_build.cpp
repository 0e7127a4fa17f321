// glyphset-build: the glyph-set resource of a double-byte code page, for the
// driver's resource file. Every UTF-16 character the code page maps and maps
// back unchanged becomes a glyph whose handle is its code (single byte, or
// lead << 8 | trail), in runs of consecutive characters.
//
//   glyphset-build CODEPAGE OUT.bin
//
// Resource layout (little-endian): u32 size, u32 acceleration flags (0),
// u32 glyphs, u32 runs, per run {u16 first character, u16 glyph count, u32 0},
// then the handles of all runs, u32 each.
#include "platform/base/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {
void put16(std::string* out, unsigned v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string* out, unsigned long v) {
  put16(out, v & 0xFFFF);
  put16(out, (v >> 16) & 0xFFFF);
}

// The code of a character in the code page, or -1 when it has none or it
// does not come back as the same character.
long codeOf(UINT codePage, WCHAR c) {
  char bytes[4] = {};
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, &c, 1, bytes, sizeof bytes, nullptr, &usedDefault);
  if (n <= 0 || n > 2 || usedDefault) return -1;
  WCHAR back = 0;
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, n, &back, 1) != 1 || back != c) return -1;
  const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
  return n == 1 ? long{b0} : long{b0} << 8 | b1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: glyphset-build CODEPAGE OUT.bin\n");
    return 2;
  }
  const auto codePage = static_cast<UINT>(std::strtoul(argv[1], nullptr, 10));
  if (!IsValidCodePage(codePage)) {
    std::fprintf(stderr, "glyphset-build: code page %s is not installed\n", argv[1]);
    return 1;
  }
  struct Run {
    unsigned first;
    std::vector<unsigned long> handles;
  };
  std::vector<Run> runs;
  for (unsigned c = 0; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates are no characters of their own
    const long code = codeOf(codePage, static_cast<WCHAR>(c));
    if (code < 0) continue;
    // A run holds at most 65,535 glyphs (its count is 16 bits).
    if (runs.empty() || runs.back().first + runs.back().handles.size() != c || runs.back().handles.size() == 0xFFFF)
      runs.push_back({c, {}});
    runs.back().handles.push_back(static_cast<unsigned long>(code));
  }
  std::string out;
  unsigned long glyphs = 0;
  for (const Run& r : runs) glyphs += r.handles.size();
  const unsigned long size = 16 + runs.size() * 8 + glyphs * 4;
  put32(&out, size);
  put32(&out, 0);
  put32(&out, glyphs);
  put32(&out, runs.size());
  for (const Run& r : runs) {
    put16(&out, r.first);
    put16(&out, static_cast<unsigned>(r.handles.size()));
    put32(&out, 0);
  }
  for (const Run& r : runs)
    for (unsigned long h : r.handles) put32(&out, h);
  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  if (!file.write(out.data(), static_cast<std::streamsize>(out.size()))) {
    std::fprintf(stderr, "glyphset-build: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
