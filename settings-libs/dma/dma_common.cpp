// The handle view, item access and text conversion of the library.
#include "settings-libs/dma/dma_internal.h"

#include <cstring>
#include <vector>

#include "platform/base/codepage.h"
#include "settings-libs/dma/dma_api.h"
#include "settings-libs/dma/dma_ids.h"

namespace {

BYTE* loadPointer(const BYTE* at) {
  BYTE* p = nullptr;
  std::memcpy(&p, at, sizeof p);
  return p;
}

int listIndex(DWORD kind) {
  switch (kind) {
    case DMA_KIND_FAX_ADDRESS: return 0;
    case DMA_KIND_PAPER_MARGIN: return 1;
    case DMA_KIND_STAMP: return 2;
    case DMA_KIND_FAX_SENDER: return 3;
    default: return -1;
  }
}

}  // namespace

bool dma_View(const DmaBuild& build, void* handle, DmaView* view) {
  if (handle == nullptr) return false;
  BYTE* h = static_cast<BYTE*>(handle);
  view->build = &build;
  view->handle = h;
  view->devmode = loadPointer(h + build.handle.devmode);
  view->printerData = loadPointer(h + build.handle.printerData);
  view->faxHeader = loadPointer(h + build.handle.faxHeader);
  return true;
}

bool dma_GetList(const DmaView& view, DWORD kind, DmaDataList* list) {
  const int i = listIndex(kind);
  if (i < 0) return false;
  std::memcpy(list, view.handle + view.build->handle.lists[i], sizeof *list);
  return true;
}

void dma_PutList(const DmaView& view, DWORD kind, const DmaDataList& list) {
  const int i = listIndex(kind);
  if (i >= 0) std::memcpy(view.handle + view.build->handle.lists[i], &list, sizeof list);
}

std::string dma_DriverName(const DmaView& view) {
  return dma_NarrowText(view.handle + DMA_HANDLE_DRIVER_NAME, DMA_HANDLE_DRIVER_NAME_SIZE);
}

WORD dma_Info(const DmaView& view, WORD ddmId, DmaItemInfo* info) {
  return dma_GetInfoIn(*view.build->engine, ddmId, &info->type, &info->apiType, &info->typeSize, &info->capacity,
                       view.devmode, view.printerData, &info->at, nullptr, &info->kind);
}

bool dma_IsNarrowField(const DmaView& view, WORD ddmId) {
  return view.build->charSize == 1 || ddmId == DMA_DDM_NARROW_STRING;
}

WORD dma_ReadNumber(const DmaView& view, WORD ddmId, DWORD* value) {
  WORD type = 0;
  DWORD size = 0;
  return dma_GetValueIn(*view.build->engine, ddmId, view.devmode, view.printerData, &type, &size, value, nullptr);
}

WORD dma_WriteNumber(const DmaView& view, WORD ddmId, DWORD value) {
  DmaItemInfo info;
  const WORD st = dma_Info(view, ddmId, &info);
  if (st != DDM_OK) return st;
  WORD type = info.type;
  DWORD size = info.typeSize;
  if (info.apiType != DDM_TYPE_NONE) {
    type = info.apiType;
    dma_GetDataSize(ddmId, type, &size);
  }
  return dma_SetValueIn(*view.build->engine, ddmId, view.devmode, view.printerData, type, size, &value);
}

bool dma_WideToAcp(const BYTE* field, DWORD maxChars, std::string* out) {
  std::u16string text;
  for (DWORD i = 0; i < maxChars; ++i) {
    WCHAR c;
    std::memcpy(&c, field + 2 * i, sizeof c);
    if (c == 0) break;
    text.push_back(c);
  }
  out->clear();
  if (text.empty()) return true;
  const int n =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  out->resize(static_cast<std::size_t>(n));
  return WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out->data(), n, nullptr, nullptr) ==
         n;
}

bool dma_AcpToWide(const char* text, std::size_t bytes, std::u16string* out) {
  out->clear();
  if (bytes == 0) return true;
  const int n = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(bytes), nullptr, 0);
  if (n <= 0) return false;
  out->resize(static_cast<std::size_t>(n));
  return MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(bytes), out->data(), n) == n;
}

std::string dma_NarrowText(const BYTE* field, DWORD maxBytes) {
  const char* p = reinterpret_cast<const char*>(field);
  return std::string(p, strnlen(p, maxBytes));
}

bool dma_FieldToAcp(const DmaView& view, const BYTE* field, DWORD fieldBytes, std::string* out) {
  if (view.build->charSize == 1) {
    *out = dma_NarrowText(field, fieldBytes);
    return true;
  }
  return dma_WideToAcp(field, fieldBytes / 2, out);
}

bool dma_AcpToField(const DmaView& view, const std::string& text, BYTE* field, DWORD fieldBytes) {
  if (view.build->charSize == 1) {
    if (text.size() + 1 > fieldBytes) return false;
    std::memset(field, 0, fieldBytes);
    std::memcpy(field, text.data(), text.size());
    return true;
  }
  std::u16string wide;
  if (!dma_AcpToWide(text.data(), text.size(), &wide)) return false;
  if ((wide.size() + 1) * 2 > fieldBytes) return false;
  std::memset(field, 0, fieldBytes);
  std::memcpy(field, wide.data(), wide.size() * 2);
  return true;
}

void dma_PutTag(const DmaView& view, BYTE* at, DWORD tagBytes, const char* tag) {
  std::memset(at, 0, tagBytes);
  const DWORD charSize = view.build->charSize;
  for (DWORD i = 0; tag[i] != 0 && (i + 1) * charSize <= tagBytes; ++i) at[i * charSize] = static_cast<BYTE>(tag[i]);
}

bool dma_HasTag(const DmaBuild& build, const BYTE* at, DWORD tagBytes, const char* tag) {
  const DWORD chars = tagBytes / build.charSize;
  for (DWORD i = 0; i < chars; ++i) {
    WORD c = at[i * build.charSize];
    if (build.charSize == 2) c = static_cast<WORD>(c | (at[i * 2 + 1] << 8));
    const char want = i < std::strlen(tag) ? tag[i] : 0;
    if (c != static_cast<BYTE>(want)) return false;
    if (want == 0) return true;
  }
  return false;
}
