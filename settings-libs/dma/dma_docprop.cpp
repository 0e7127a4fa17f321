// The document-properties file (the settings, marking-data and fax blocks
// that go with a devmode) and the one-time file (the fax block alone), both
// named by the devmode.
#include "settings-libs/dma/dma_access.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/stores/nondev.h"
#include "platform/base/handle.h"
#include "platform/base/winerror.h"
#include "platform/system/files.h"
#include "settings-libs/dma/dma_api.h"
#include "settings-libs/dma/dma_ids.h"
#include "settings-libs/dma/dma_internal.h"

namespace {

DWORD loadU32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The file name a string item holds: DMA_OK with the name (empty for none),
// or DMA_ERR_ARG when it cannot be read.
int fileName(const DmaView& view, WORD ddmId, std::u16string* name) {
  DmaItemInfo info;
  if (dma_Info(view, ddmId, &info) != DDM_OK || info.type != DDM_TYPE_STRING) return DMA_ERR_ARG;
  const DWORD charSize = view.build->charSize;
  const DWORD chars = info.capacity / charSize;
  name->clear();
  for (DWORD i = 0; i < chars; ++i) {
    WCHAR c = info.at[i * charSize];
    if (charSize == 2) c = static_cast<WCHAR>(c | (info.at[i * 2 + 1] << 8));
    if (c == 0) {
      if (charSize == 2) return DMA_OK;
      const std::string narrow(reinterpret_cast<const char*>(info.at), i);
      return dma_AcpToWide(narrow.data(), narrow.size(), name) ? DMA_OK : DMA_ERR_ARG;
    }
    name->push_back(c);
  }
  return DMA_ERR_ARG;  // no zero inside the field
}

// A devmode from outside names the file: only the package's own temporary
// files are written or read, as the non-devmode store does.
HANDLE openNamed(const std::u16string& name, bool write) {
  if (!nonDev_IsDocPropFileName(name.c_str())) return INVALID_HANDLE_VALUE;
  return write ? CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
               : CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
}

// Writes the blocks that have data, in order.
int writeFile(const DmaView& view, WORD ddmId, const DmaBlocks& blocks, int first, int openError, int writeError) {
  std::u16string name;
  const int r = fileName(view, ddmId, &name);
  if (r != DMA_OK) return r;
  if (name.empty()) return DMA_OK;
  HANDLE file = openNamed(name, true);
  if (file == INVALID_HANDLE_VALUE) return openError;
  bool ok = true;
  for (int i = first; i < 3 && ok; ++i) {
    if (blocks.data[i] == nullptr || blocks.size[i] == 0) continue;
    DWORD written = 0;
    ok = WriteFile(file, blocks.data[i], blocks.size[i], &written, nullptr) && written == blocks.size[i];
  }
  ok = CloseHandle(file) && ok;
  return ok ? DMA_OK : writeError;
}

}  // namespace

DmaBlocks dmaAccess_ReadDescriptor(const DmaBuild& b, const void* descriptor) {
  DmaBlocks blocks{};
  const BYTE* d = static_cast<const BYTE*>(descriptor);
  for (int i = 0; i < 3; ++i) {
    const BYTE* pair = d + i * b.handle.pairStride;
    std::memcpy(&blocks.data[i], pair, sizeof(void*));
    std::memcpy(&blocks.size[i], pair + sizeof(void*), sizeof(DWORD));
  }
  return blocks;
}

int dmaAccess_ExtractDocProp(const DmaBuild& b, void* handle, const DmaBlocks& blocks) {
  DmaView view;
  if (!dma_View(b, handle, &view) || blocks.data[0] == nullptr || blocks.data[1] == nullptr) return DMA_ERR_ARG;
  return writeFile(view, DMA_DDM_DOCPROP_FILE, blocks, 0, DMA_ERR_FILE_OPEN, DMA_ERR_FILE_WRITE);
}

int dmaAccess_ExtractOneTime(const DmaBuild& b, void* handle, const DmaBlocks& blocks) {
  DmaView view;
  if (!dma_View(b, handle, &view) || blocks.data[2] == nullptr) return DMA_ERR_ARG;
  return writeFile(view, DMA_DDM_ONETIME_FILE, blocks, 2, DMA_ERR_ONETIME_OPEN, DMA_ERR_ONETIME_WRITE);
}

int dmaAccess_SplitDocProp(const DmaBuild& b, const BYTE* bytes, DWORD fileSize, DmaDocPropSplit* split) {
  *split = {};
  const DmaDocPropLayout& h = b.docProp;
  const LONGLONG size = fileSize;
  LONGLONG at = 0;
  // Shorter than a settings head: no settings block (a marking block may follow at 0).
  if (size >= h.settingsHead) {
    if (!dma_HasTag(b, bytes, h.versionAt, DMA_TAG_SETTINGS) || loadU32(bytes + h.versionAt) != DMA_SETTINGS_VERSION) {
      return DMA_ERR_FILE_FORMAT;
    }
    const LONGLONG end = LONGLONG{h.settingsHead} + loadU32(bytes + h.settingsLengthAt);
    if (end > size) return DMA_ERR_FILE_FORMAT;
    split->offset[0] = 0;
    split->size[0] = static_cast<DWORD>(end);
    at = end;
  }
  if (size >= at + h.markingHead) {
    const BYTE* m = bytes + at;
    if (!dma_HasTag(b, m, h.markingLengthAt, DMA_TAG_MARKING)) return DMA_ERR_FILE_FORMAT;
    const LONGLONG end = at + h.markingHead + loadU32(m + h.markingLengthAt);
    if (end > size) return DMA_ERR_FILE_FORMAT;
    split->offset[1] = static_cast<DWORD>(at);
    split->size[1] = static_cast<DWORD>(end - at);
    at = end;
  }
  const DmaFaxHeaderLayout& fax = b.faxHeader;
  const DWORD recordSize = dma_RecordSize(b, DMA_KIND_FAX_ADDRESS);
  if (size >= at + fax.size) {
    const BYTE* f = bytes + at;
    if (!dma_HasTag(b, f, fax.tagBytes, DMA_TAG_FAX)) return DMA_ERR_FILE_FORMAT;
    WORD count = 0;
    std::memcpy(&count, f + fax.countAt, sizeof count);
    const LONGLONG end = at + fax.size + LONGLONG{count} * recordSize;
    if (end > size) return DMA_ERR_FILE_FORMAT;
    split->offset[2] = static_cast<DWORD>(at);
    split->size[2] = static_cast<DWORD>(end - at);
  }
  return DMA_OK;
}

int dmaAccess_ReplaceDocProp(const DmaBuild& b, void* handle, void* descriptor) {
  DmaView view;
  if (!dma_View(b, handle, &view) || descriptor == nullptr) return DMA_ERR_ARG;
  std::u16string name;
  const int r = fileName(view, DMA_DDM_DOCPROP_FILE, &name);
  if (r != DMA_OK) return r;
  if (name.empty()) return DMA_OK;

  HANDLE file = openNamed(name, false);
  if (file == INVALID_HANDLE_VALUE) return DMA_ERR_FILE_OPEN;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  std::vector<BYTE> bytes;
  bool ok = size != INVALID_FILE_SIZE && high == 0;
  if (ok) {
    bytes.resize(size);
    DWORD read = 0;
    ok = size == 0 || (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size);
  }
  CloseHandle(file);
  if (!ok) return DMA_ERR_FILE_READ;

  DmaDocPropSplit split;
  const int checked = dmaAccess_SplitDocProp(b, bytes.data(), size, &split);
  if (checked != DMA_OK) return checked;
  const DmaBlocks have = dmaAccess_ReadDescriptor(b, descriptor);
  bool fits = true;
  for (int i = 0; i < 3; ++i) {
    if (split.size[i] != 0 && (have.data[i] == nullptr || have.size[i] < split.size[i])) fits = false;
  }
  BYTE* d = static_cast<BYTE*>(descriptor);
  if (!fits) {
    for (int i = 0; i < 3; ++i) std::memcpy(d + i * b.handle.pairStride + sizeof(void*), &split.size[i], sizeof(DWORD));
    return DMA_ERR_BUFFER;
  }
  for (int i = 0; i < 3; ++i) {
    if (split.size[i] != 0) std::memcpy(const_cast<void*>(have.data[i]), bytes.data() + split.offset[i], split.size[i]);
    std::memcpy(d + i * b.handle.pairStride + sizeof(void*), &split.size[i], sizeof(DWORD));
  }
  return DMA_OK;
}
