// The user-setting block: the per-user part of the printer data as one
// record, made from the settings and written back into them.
#include "settings-libs/dma/dma_access.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "settings-libs/dma/dma_api.h"
#include "settings-libs/dma/dma_ids.h"
#include "settings-libs/dma/dma_internal.h"

namespace {

constexpr WORD kBlockVersion = 4;
constexpr WORD kAllParts = 7;

// Copying bytes lets the word stand at any offset of the block, aligned or not.
void putWord(BYTE* at, WORD v) { std::memcpy(at, &v, sizeof v); }

// Characters of a string at p before its zero, at most maxChars.
DWORD textChars(const BYTE* p, DWORD maxChars, DWORD charSize) {
  for (DWORD i = 0; i < maxChars; ++i) {
    // A wide character ends the text only when both of its bytes are 0; the letter A, stored as 41
    // 00, does not. A result equal to maxChars means that no zero was found.
    if (p[i * charSize] == 0 && (charSize == 1 || p[i * charSize + 1] == 0)) return i;
  }
  return maxChars;
}

// A setting's string into a block field, always ended inside the field.
bool readText(const DmaView& view, const CurUserField& f, BYTE* block) {
  DmaItemInfo info;
  if (dma_Info(view, f.ddmId, &info) != DDM_OK || info.type != DDM_TYPE_STRING) return false;
  const DWORD charSize = view.build->charSize;
  // One character is kept back for the zero, so a 64-byte wide field has room for 31. The field
  // must hold at least one character, or the subtraction would wrap.
  const DWORD room = f.size / charSize - 1;
  const DWORD fieldChars = info.capacity / charSize;
  const DWORD chars = textChars(info.at, fieldChars < room ? fieldChars : room, charSize);
  // The zero itself is not copied: the text ends because dmaAccess_GetUserSettingInfo hands in a
  // zero-filled block.
  std::memcpy(block + f.offset, info.at, chars * charSize);
  return true;
}

bool readFields(const DmaView& view, const CurUserField* fields, BYTE* block) {
  // An entry with the ID 0 ends each list, so every list needs one.
  for (const CurUserField* f = fields; f->ddmId != 0; ++f) {
    if (f->type == DDM_TYPE_STRING) {
      if (!readText(view, *f, block)) return false;
      continue;
    }
    DWORD value = 0;
    if (dma_ReadNumber(view, f->ddmId, &value) != DDM_OK) return false;
    // A short field takes the low bytes of the number, as the platform is little-endian:
    // 0x00000102 goes into a 2-byte field as 02 01. A field wider than 4 bytes keeps zeros after
    // the number.
    std::memcpy(block + f->offset, &value, f->size < 4 ? f->size : 4);
  }
  return true;
}

// Every string of the lists ends inside its field.
bool stringsEnded(const DmaBuild& b, const BYTE* block) {
  // Lists 1 to 3 are the ones written back. writeFields counts one character beyond the text for
  // its zero, and would read past a field that has none.
  for (int list = 1; list < 4; ++list) {
    for (const CurUserField* f = b.user.lists[list]; f->ddmId != 0; ++f) {
      if (f->type != DDM_TYPE_STRING) continue;
      const DWORD chars = f->size / b.charSize;
      if (textChars(block + f->offset, chars, b.charSize) == chars) return false;
    }
  }
  return true;
}

bool writeFields(const DmaView& view, const CurUserField* fields, const BYTE* block) {
  for (const CurUserField* f = fields; f->ddmId != 0; ++f) {
    WORD st = DDM_OK;
    if (f->type == DDM_TYPE_STRING) {
      const DWORD charSize = view.build->charSize;
      // The count includes the zero: "ABC" in a wide build gives (3 + 1) * 2 = 8 bytes.
      const DWORD bytes = (textChars(block + f->offset, f->size / charSize, charSize) + 1) * charSize;
      const BYTE* text = block + f->offset;
      // For a string the engine receives the address of a pointer to the text, not the text's own
      // address.
      st = dma_SetValueIn(*view.build->engine, f->ddmId, view.devmode, view.printerData, DDM_TYPE_STRING, bytes, &text);
    } else {
      DWORD value = 0;
      // The value starts at 0, so a 2-byte field arrives zero-extended.
      std::memcpy(&value, block + f->offset, f->size < 4 ? f->size : 4);
      st = dma_WriteNumber(view, f->ddmId, value);
    }
    // The first failure ends the work; fields written before it keep their new values.
    if (st != DDM_OK) return false;
  }
  return true;
}

}  // namespace

int dmaAccess_GetUserSettingInfo(const DmaBuild& b, void* handle, void* buffer, DWORD* size) {
  DmaView view;
  if (!dma_View(b, handle, &view) || size == nullptr) return DMA_ERR_ARG;
  const DmaUserBlockLayout& layout = b.user;
  if (buffer == nullptr) {
    if (*size != 0) return DMA_ERR_ARG;
    *size = layout.size;
    return DMA_ERR_BUFFER;
  }
  if (*size < layout.size) return DMA_ERR_BUFFER;
  // This test follows the size query on purpose: the size depends on the layout alone and can be
  // given without printer data.
  if (view.printerData == nullptr) return DMA_ERR_ARG;

  // The record is completed here and copied out at the end, so a failure on the way leaves the
  // caller's buffer as it was. The zero fill also ends the strings.
  std::vector<BYTE> block(layout.size, 0);
  putWord(block.data(), kBlockVersion);
  // The driver name, cut to its field and ended inside it.
  std::string name = dma_DriverName(view);
  if (b.charSize == 1) {
    name.resize(std::min<std::size_t>(name.size(), layout.driverNameBytes - 1));
    std::memcpy(block.data() + layout.driverNameAt, name.data(), name.size());
  } else {
    std::u16string wide;
    if (!dma_AcpToWide(name.data(), name.size(), &wide)) return DMA_ERR_ARG;
    // The bound is in units: a name field of 64 bytes keeps 64 / 2 - 1 = 31, and the zero fill
    // supplies the end. The minimum ensures that resize can only shorten the name.
    wide.resize(std::min<std::size_t>(wide.size(), layout.driverNameBytes / 2 - 1));
    std::memcpy(block.data() + layout.driverNameAt, wide.data(), wide.size() * 2);
  }
  for (const CurUserField* list : layout.lists) {
    if (!readFields(view, list, block.data())) return DMA_ERR_ARG;
  }
  putWord(block.data() + layout.partsAt, kAllParts);
  std::memcpy(buffer, block.data(), block.size());
  return DMA_OK;
}

int dmaAccess_SetUserSettingInfo(const DmaBuild& b, void* handle, const void* block, DWORD size) {
  DmaView view;
  if (!dma_View(b, handle, &view) || block == nullptr || view.printerData == nullptr) return DMA_ERR_ARG;
  DWORD flag = 0;
  if (dma_ReadNumber(view, DMA_DDM_USER_UPGRADE_FLAG, &flag) != DDM_OK) return DMA_ERR_ARG;
  std::vector<BYTE> upgraded(b.user.size, 0);
  // The caller's block and its size go only to the upgrade function. Everything after works on the
  // result, which has this build's layout and size, and no setting changes until its strings have
  // been checked.
  if (!b.user.upgrade(static_cast<const BYTE*>(block), size, upgraded.data(), flag == 1 ? TRUE : FALSE)) {
    return DMA_ERR_ARG;
  }
  if (!stringsEnded(b, upgraded.data())) return DMA_ERR_ARG;
  // The first list (the block's own header numbers) is read only.
  for (int list = 1; list < 4; ++list) {
    if (!writeFields(view, b.user.lists[list], upgraded.data())) return DMA_ERR_ARG;
  }
  return DMA_OK;
}
