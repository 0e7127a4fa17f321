// Arbitrary document-properties files, data-set records, user-setting blocks
// and fax headers against the library's readers, in each build's layout.
// First byte: the build (mod 3); second: what the rest is (mod 6):
// 0 a document-properties file, 1-4 a record of kind 2-5 read into the
// settings, 5 a user-setting block. Reads must stay inside the input and a
// refused input must leave the settings as they were.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "settings-libs/dma/dma_access.h"
#include "settings-libs/dma/testing/dma_fixture.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void docProp(const DmaBuild& b, const std::uint8_t* data, std::size_t size) {
  // Exactly the input's bytes, so that a read past the file shows.
  std::vector<BYTE> file(data, data + size);
  DmaDocPropSplit split;
  if (dmaAccess_SplitDocProp(b, file.data(), static_cast<DWORD>(file.size()), &split) != DMA_OK) return;
  DWORD end = 0;
  for (int i = 0; i < 3; ++i) {
    if (split.size[i] == 0) continue;
    check(split.offset[i] >= end && std::uint64_t{split.offset[i]} + split.size[i] <= size);
    end = split.offset[i] + split.size[i];
  }
}

void record(const DmaTestBuild& t, DWORD kind, const std::uint8_t* data, std::size_t size) {
  DmaTestHandle h(t);
  const DmaBuild& b = h.build();
  const DWORD recordSize = dma_RecordSize(b, kind);
  h.setList(kind, 1, size > 0 ? data[0] : 1);
  std::memcpy(h.record(kind, 0), data, size < recordSize ? size : recordSize);
  h.coreSet(0x0007, size > 1 ? data[1] % 3 : 1);
  const auto devmode = h.devmode;
  const auto printerData = h.printerData;
  char name[64] = {};
  DWORD nameSize = sizeof name;
  const int named = dmaAccess_GetNameFromInfo(b, h.record(kind, 0), kind, &nameSize, name);
  const char* key = kind == DMA_KIND_FAX_ADDRESS ? dma_IndexAsName(1) : name;
  if (kind != DMA_KIND_FAX_ADDRESS && named != DMA_OK) return;
  const int r = dmaAccess_AccessibleData(b, h.handle(), kind, key);
  // A record refused before its first item leaves the settings untouched.
  if (r != DMA_OK && r != DMA_ERR_ARG) check(h.devmode == devmode && h.printerData == printerData);
  dmaAccess_ApplyData(b, h.handle(), kind, DMA_APPLY_LAST, key);
}

void userBlock(const DmaTestBuild& t, const std::uint8_t* data, std::size_t size) {
  DmaTestHandle h(t);
  std::vector<BYTE> block(data, data + size);
  h.coreSet(0x142B, size > 2 ? data[2] & 1 : 0);
  const auto printerData = h.printerData;
  if (dmaAccess_SetUserSettingInfo(h.build(), h.handle(), block.data(), static_cast<DWORD>(block.size())) != DMA_OK) {
    check(h.printerData == printerData);
  }
  WORD count = 0;
  if (size >= h.build().faxHeader.size) dmaAccess_GetFaxAddressNum(h.build(), block.data(), &count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const DmaTestBuild& t = kDmaTestBuilds[data[0] % 3];
  const int what = data[1] % 6;
  data += 2;
  size -= 2;
  if (what == 0)
    docProp(t.build(), data, size);
  else if (what <= 4)
    record(t, DMA_KIND_STAMP + static_cast<DWORD>(what - 1), data, size);
  else
    userBlock(t, data, size);
  return 0;
}
