#include "spool-gen/fax/cfax.h"

#include <bit>
#include <cstring>
#include <vector>

#include "platform/base/codepage.h"

namespace {

constexpr std::size_t kFormNameBytes = 256;

int local_Put(CfaxBuf* b, const BYTE* bytes, std::size_t n) {
  if (b == nullptr || b->data == nullptr || b->used > b->capacity || b->capacity - b->used < n) return -1;
  std::memcpy(b->data + b->used, bytes, n);
  b->used += n;
  return static_cast<int>(n);
}

std::vector<char> local_LineAnsi(const FaxLine& line) {
  std::size_t units = 0;
  while (units < FAX_LINE_CHARS && line.text[units] != 0) ++units;
  std::vector<char> out(units * 2 + 1, 0);
  const int n = fax_ToAnsi(line.text, static_cast<int>(units), out.data(), static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

std::vector<char> local_FormName(const WCHAR* path) {
  WCHAR name[261] = {};
  _cfax_GetFormname(path, name, 261);
  std::size_t units = 0;
  while (name[units] != 0) ++units;
  std::vector<char> out(kFormNameBytes, 0);
  const int n = fax_ToAnsi(name, static_cast<int>(units), out.data(), static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

}  // namespace

int _cfax_putbyte(CfaxBuf* b, BYTE value) { return local_Put(b, &value, 1); }

int _cfax_putcmd(CfaxBuf* b, const char code[2]) {
  const BYTE bytes[2] = {static_cast<BYTE>(code[0]), static_cast<BYTE>(code[1])};
  return local_Put(b, bytes, 2);
}

int _cfax_putword(CfaxBuf* b, WORD value) {
  const BYTE bytes[2] = {static_cast<BYTE>(value >> 8), static_cast<BYTE>(value)};
  return local_Put(b, bytes, 2);
}

int _cfax_putdword(CfaxBuf* b, DWORD value) {
  const BYTE bytes[4] = {static_cast<BYTE>(value >> 24), static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8),
                         static_cast<BYTE>(value)};
  return local_Put(b, bytes, 4);
}

int _cfax_putfloat(CfaxBuf* b, float value) { return _cfax_putdword(b, std::bit_cast<DWORD>(value)); }

int _cfax_putstringbytes(CfaxBuf* b, const void* bytes, std::size_t count) {
  return local_Put(b, static_cast<const BYTE*>(bytes), count);
}

LONG cfax_SendSheetStringSize(const FaxLine* lines, int count) {
  if (lines == nullptr && count > 0) return -1;
  LONG size = 19;
  int lastKind = -1;
  WORD lastSize = 0;
  for (int i = 0; i < count; ++i) {
    if (lines[i].fontKind != lastKind) size += 4;
    if (lines[i].size != lastSize) size += 26;
    lastKind = lines[i].fontKind;
    lastSize = lines[i].size;
    size += 15 + 5 * static_cast<LONG>(local_LineAnsi(lines[i]).size());
  }
  return size;
}

LONG cfax_getSendSheetString(const FaxLine* lines, int count, CfaxResolution res, CfaxFontFn fonts, void* ctx,
                             BYTE* out, std::size_t capacity) {
  if ((lines == nullptr && count > 0) || fonts == nullptr || out == nullptr) return -1;
  CfaxBuf b{out, capacity};
  // Clip to the page, draw mode, raster operation 13, solid black.
  if (_cfax_putcmd(&b, "AR") < 0 || _cfax_putcmd(&b, "AK") < 0 || _cfax_putbyte(&b, 0x02) < 0 ||
      _cfax_putcmd(&b, "AL") < 0 || _cfax_putbyte(&b, 0x01) < 0 || _cfax_putdword(&b, 0x0000000D) < 0 ||
      _cfax_putcmd(&b, "AM") < 0)
    return -1;
  const BYTE black[5] = {0x02, 0x04, 0x00, 0x00, 0x00};
  if (_cfax_putstringbytes(&b, black, 5) < 0) return -1;
  bool haveFont = false;
  WORD lastFont = 0;
  WORD lastSize = 0;
  for (int i = 0; i < count; ++i) {
    const FaxLine& line = lines[i];
    const std::vector<char> ansi = local_LineAnsi(line);
    WORD fontId = 0;
    KvtFontInfo info{};
    if (!fonts(ctx, line.fontKind, &fontId, &info)) return -1;
    if (ansi.empty()) continue;
    if (!haveFont || fontId != lastFont) {
      if (_cfax_putcmd(&b, "DA") < 0 || _cfax_putword(&b, static_cast<WORD>(fontId | 2)) < 0) return -1;
      haveFont = true;
      lastFont = fontId;
    }
    if (line.size != lastSize) {
      const float sx = static_cast<float>(line.size * static_cast<double>(res.x) / 720.0);
      const float sy = static_cast<float>(-(line.size * static_cast<double>(res.y) / 720.0));
      if (_cfax_putcmd(&b, "Db") < 0 || _cfax_putfloat(&b, sx) < 0 || _cfax_putfloat(&b, 0) < 0 ||
          _cfax_putfloat(&b, 0) < 0 || _cfax_putfloat(&b, sy) < 0 || _cfax_putfloat(&b, 0) < 0 ||
          _cfax_putfloat(&b, 0) < 0)
        return -1;
      lastSize = line.size;
    }
    // Advances, one per character (a double-byte character is one).
    std::vector<float> advances;
    for (std::size_t at = 0; at < ansi.size();) {
      const BYTE lead = static_cast<BYTE>(ansi[at]);
      DWORD code = lead;
      std::size_t width = 1;
      if (at + 1 < ansi.size() && IsDBCSLeadByteEx(GetACP(), lead)) {
        code = static_cast<DWORD>(lead) << 8 | static_cast<BYTE>(ansi[at + 1]);
        width = 2;
      }
      const LONG w = xfm_getCharWidth(&info, code);
      if (w < 0) return -1;
      advances.push_back(
          static_cast<float>(static_cast<double>(w) * line.size * 0.001 * static_cast<double>(res.x) * 0.013888889 * 0.1));
      at += width;
    }
    if (ansi.size() > 0xFFFF) return -1;
    const float x = static_cast<float>(line.x * static_cast<double>(res.x) * 0.003937008);
    const float y = static_cast<float>(line.y * static_cast<double>(res.y) * 0.003937008);
    if (_cfax_putcmd(&b, "Dd") < 0 || _cfax_putfloat(&b, x) < 0 || _cfax_putfloat(&b, y) < 0 ||
        _cfax_putbyte(&b, 0x02) < 0 || _cfax_putword(&b, static_cast<WORD>(advances.size())) < 0)
      return -1;
    for (float a : advances)
      if (_cfax_putfloat(&b, a) < 0) return -1;
    if (_cfax_putword(&b, static_cast<WORD>(ansi.size())) < 0 || _cfax_putstringbytes(&b, ansi.data(), ansi.size()) < 0)
      return -1;
  }
  return static_cast<LONG>(b.used);
}

void _cfax_GetFormname(const WCHAR* path, WCHAR* name, std::size_t capacity) {
  if (name == nullptr || capacity == 0) return;
  name[0] = 0;
  if (path == nullptr) return;
  std::size_t start = 0, end = 0;
  for (std::size_t i = 0; path[i] != 0; ++i) {
    if (path[i] == u'\\' || path[i] == u'/' || path[i] == u':') start = i + 1;
    end = i + 1;
  }
  std::size_t stop = end;
  for (std::size_t i = end; i > start; --i)
    if (path[i - 1] == u'.') {
      stop = i - 1;
      break;
    }
  std::size_t n = 0;
  for (std::size_t i = start; i < stop && n + 1 < capacity; ++i) name[n++] = path[i];
  name[n] = 0;
}

LONG cfax_FaxFormSize(const WCHAR* path) {
  if (path == nullptr || path[0] == 0) return 0;
  return 29 + static_cast<LONG>(local_FormName(path).size());
}

LONG cfax_getFaxForm(const WCHAR* path, BYTE* out, std::size_t capacity) {
  if (path == nullptr || path[0] == 0) return 0;
  const std::vector<char> name = local_FormName(path);
  CfaxBuf b{out, capacity};
  const float m[6] = {1, 0, 0, 1, 0, 0};
  if (_cfax_putcmd(&b, "Eg") < 0 || _cfax_putword(&b, static_cast<WORD>(name.size())) < 0 ||
      _cfax_putstringbytes(&b, name.data(), name.size()) < 0)
    return -1;
  for (float v : m)
    if (_cfax_putfloat(&b, v) < 0) return -1;
  if (_cfax_putbyte(&b, 0) < 0) return -1;
  return static_cast<LONG>(b.used);
}
