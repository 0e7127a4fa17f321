// Numbers by public ID and the fax address count.
#include "settings-libs/dma/dma_access.h"

#include <cstring>

#include "settings-libs/dma/dma_api.h"
#include "settings-libs/dma/dma_ids.h"
#include "settings-libs/dma/dma_internal.h"

namespace {

// The internal ID of a public ID asked for as a number, or a result code.
int numberItem(const DmaView& view, WORD id, WORD* ddmId) {
  // The header texts are answered by public ID before any translation, as strings, even if the
  // handle has no fax header.
  if (id == DMA_ID_FAX_HEADER_TEXT1 || id == DMA_ID_FAX_HEADER_TEXT2) return DMA_ERR_STRING_ITEM;
  *ddmId = dmaId_ToInternal(id);
  if (*ddmId == 0) return DMA_ERR_UNKNOWN_ID;
  DmaItemInfo info;
  if (dma_Info(view, *ddmId, &info) != DDM_OK) return DMA_ERR_ARG;
  if (info.type == DDM_TYPE_STRING) return DMA_ERR_STRING_ITEM;
  // Whatever is neither a string nor a LOGFONT counts as a number.
  if (info.type == DDM_TYPE_LOGFONT) return DMA_ERR_LOGFONT_ITEM;
  return DMA_OK;
}

}  // namespace

int dmaAccess_GetValue(const DmaBuild& b, void* handle, WORD id, DWORD* value) {
  DmaView view;
  if (!dma_View(b, handle, &view)) return DMA_ERR_ARG;
  WORD ddmId = 0;
  const int r = numberItem(view, id, &ddmId);
  if (r != DMA_OK) return r;
  // The null test follows the item test, so an unknown or non-number ID reports its own code even
  // without a place for the value.
  if (value == nullptr) return DMA_ERR_ARG;
  DWORD v = 0;
  // Reading into a local keeps the caller's value unchanged when the engine fails.
  if (dma_ReadNumber(view, ddmId, &v) != DDM_OK) return DMA_ERR_ARG;
  *value = v;
  return DMA_OK;
}

int dmaAccess_SetValue(const DmaBuild& b, void* handle, WORD id, DWORD value) {
  DmaView view;
  if (!dma_View(b, handle, &view)) return DMA_ERR_ARG;
  WORD ddmId = 0;
  const int r = numberItem(view, id, &ddmId);
  if (r != DMA_OK) return r;
  return dma_WriteNumber(view, ddmId, value) == DDM_OK ? DMA_OK : DMA_ERR_ARG;
}

int dmaAccess_SetFaxAddressNum(const DmaBuild& b, void* handle, LONG count, BOOL relative) {
  DmaView view;
  if (!dma_View(b, handle, &view)) return DMA_ERR_ARG;
  // The sum is made in 64 bits, so a signed 32-bit count and an unsigned 32-bit current value
  // cannot overflow. With 5 stored, a relative -2 gives 3, while -6 gives -1 and is refused below.
  LONGLONG total = count;
  if (relative) {
    DWORD current = 0;
    if (dma_ReadNumber(view, DMA_DDM_FAX_ADDRESS_COUNT, &current) != DDM_OK) return DMA_ERR_ARG;
    total += current;
  }
  // The count lives in 16-bit fields: a total they cannot hold changes nothing.
  if (total < 0 || total > 0xFFFF) return DMA_ERR_ARG;
  if (dma_WriteNumber(view, DMA_DDM_FAX_ADDRESS_COUNT, static_cast<DWORD>(total)) != DDM_OK) return DMA_ERR_ARG;
  // The fax header carries a second copy of the count. It is updated only after the setting was
  // stored, so a refused write changes neither.
  if (view.faxHeader != nullptr) {
    const WORD c = static_cast<WORD>(total);
    std::memcpy(view.faxHeader + b.faxHeader.countAt, &c, sizeof c);
  }
  return DMA_OK;
}

int dmaAccess_GetFaxAddressNum(const DmaBuild& b, const void* faxHeader, WORD* count) {
  if (faxHeader == nullptr || count == nullptr) return DMA_ERR_ARG;
  const BYTE* h = static_cast<const BYTE*>(faxHeader);
  // No handle is involved here, so the tag is the only sign that the pointer leads to a fax header
  // of this build; the count is read only after it matches.
  if (!dma_HasTag(b, h, b.faxHeader.tagBytes, DMA_TAG_FAX)) return DMA_ERR_ARG;
  std::memcpy(count, h + b.faxHeader.countAt, sizeof *count);
  return DMA_OK;
}
