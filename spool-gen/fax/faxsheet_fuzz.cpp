// The send sheet's texts come from the destination list (an escape from the
// application) and the devmode: any record and settings must give lines
// inside the sheet and a text layer inside its buffer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/codepage.h"
#include "spool-gen/fax/cfax.h"
#include "spool-gen/fax/faxsheet.h"

namespace {

int Labels(void*, UINT id, WCHAR* text, int capacity) {
  if (capacity < 3) return 0;
  text[0] = u'L';
  text[1] = static_cast<WCHAR>(u'0' + id % 10);
  text[2] = 0;
  return 2;
}

struct Font {
  const BYTE* data;
  DWORD size;
};

int AnyFont(void* ctx, WORD fontKind, WORD* fontId, KvtFontInfo* info) {
  const auto* f = static_cast<const Font*>(ctx);
  *fontId = static_cast<WORD>(fontKind * 0x100);
  return setKvtFontInfo(f->data, info, f->size) == 0 ? 1 : 0;
}

template <typename T>
void Take(const uint8_t*& data, size_t& size, T* out) {
  const size_t n = size < sizeof(T) ? size : sizeof(T);
  std::memcpy(out, data, n);
  data += n;
  size -= n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  zk_codepage_set_acp(data[0] & 1 ? 932 : 1252);
  ++data;
  --size;
  FaxDestRecord dest;
  FaxCoverSheetInfo cover;
  FaxLineKitInfo kit;
  std::memset(&dest, 0, sizeof dest);
  Take(data, size, &dest);
  Take(data, size, &cover);
  Take(data, size, &kit);
  std::vector<FaxLine> lines(FAX_MAX_LINES);
  int count = 0;
  GetCoverSheetInfo(dest, cover, kit, Labels, nullptr, lines.data(), &count);
  if (count < 0 || count > FAX_MAX_LINES) __builtin_trap();
  for (int i = 0; i < count; ++i)
    if (lines[i].text[FAX_LINE_CHARS - 1] != 0) __builtin_trap();
  // The rest is the font's metrics.
  std::vector<BYTE> xfm(data, data + size);
  Font font{xfm.data(), static_cast<DWORD>(xfm.size())};
  const LONG need = cfax_SendSheetStringSize(lines.data(), count);
  if (need < 19) __builtin_trap();
  std::vector<BYTE> out(static_cast<size_t>(need));
  const LONG wrote = cfax_getSendSheetString(lines.data(), count, {600, 600}, AnyFont, &font, out.data(), out.size());
  if (wrote > need) __builtin_trap();
  // A buffer of half the size must fail or fit, never overrun (asan sees it).
  std::vector<BYTE> half(static_cast<size_t>(need / 2));
  cfax_getSendSheetString(lines.data(), count, {600, 600}, AnyFont, &font, half.data(), half.size());
  zk_codepage_set_acp(1252);
  return 0;
}
