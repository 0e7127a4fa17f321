/*
 * Builds the printer picture in two steps. bmp_CollectHardwareParts reads the image records in
 * order, has bmp_WalkImageConditions judge each one through the EvalTerm callback, and stores the
 * pictures of those that hold in a HardwareParts, which owns the DIB blocks. bmp_HardwareLayers
 * then converts these parts into a layer array closed by an entry with a null bitmap. The parts
 * must stay alive until that conversion is done, and the caller releases the layers and the
 * palette separately.
 */
#include "ui-framework/preview/preview_hardware.h"

#include <cstring>
#include <limits>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "ui-framework/preview/preview_condition.h"

namespace {

constexpr WORD kImageRecords = 9;
constexpr WORD kPictures = 12;
constexpr std::size_t kFirstCapacity = 10;
constexpr std::size_t kGrowth = 5;

// The picture of an image record with its length (the record's own copy is handed over).
WORD local_GetImage(DddFile* mainFile, DddFile* companion, const DddImCondition* record, HardwarePart* out) {
  void* rec = nullptr;
  const WORD status =
      ddd_GetDataByIDX(DDD_READ_ALL, mainFile, companion, kPictures, record->image.image.value, 0, &rec);
  if (status != DDD_OK) return status;
  auto* image = static_cast<DddImage*>(rec);
  out->x = record->image.x;
  out->y = record->image.y;
  out->dib = image->bitmap;
  // A picture without a bitmap still counts as read: the part then has a null dib and size 0.
  out->size = image->bitmap != nullptr ? image->bitmapSize : 0;
  // Ownership moves to the part, so the record must not still point to the block when ddd_Free
  // releases it.
  image->bitmap = nullptr;
  ddd_Free(&rec, kPictures);
  return DDD_OK;
}

// Carries what EvalTerm needs through the walker's untyped context pointer. It only borrows the
// record, so it must not be used after the record is freed.
struct TermContext {
  const DddImCondition* record;
  const void* devmode;
  const void* printerData;
};

int EvalTerm(void* context, std::size_t index) {
  const auto* c = static_cast<const TermContext*>(context);
  // Guards the array access; -2 is the same code as for a missing argument.
  if (index >= c->record->conditions.count) return -2;
  return local_CheckImageCondition(&c->record->conditions.items[index], c->devmode, c->printerData);
}

}  // namespace

HardwareParts::~HardwareParts() { Clear(); }

// Emptying the vector after the frees means that a second call, or the destructor after it, frees
// no block twice.
void HardwareParts::Clear() {
  for (HardwarePart& p : parts)
    if (p.dib != nullptr) dddFreeBlock(p.dib);
  parts.clear();
}

DWORD bmp_HardwarePrinterFlags(DddFile* mainFile) {
  return mainFile != nullptr ? ddd_GetPrinterInfo_orderedItem_Indirect(mainFile, 26, 4, 4) : 0;
}

int local_CheckImageCondition(const DddCondition* condition, const void* devmode, const void* printerData) {
  if (condition == nullptr || devmode == nullptr) return -2;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(condition->setting, devmode, printerData, &type, &size, &value) != 0) return -1;
  // The condition's own copy, so expanding a grouped list leaves the record as it is.
  DddValue listed = condition->value;
  // Cleared so that a non-zero flag after the expansion marks a block that belongs to this copy;
  // only such a block is freed at the end, never the record's own data.
  listed.owned = 0;
  if (DFILE_ExpandGroupedDevmodeValues(condition->hdr.dddFile, &listed) != DDD_OK) return 0;
  int result;
  const BYTE op = condition->compare;
  // Without listed values there is nothing to compare: operator 1 is not satisfied, any other
  // operator is.
  if (listed.count == 0 || listed.data == nullptr) {
    result = op == 1 ? 1 : 0;
  } else {
    // The current value: a number at its width, or the settings' own text.
    DWORD number = static_cast<DWORD>(value);
    const void* current = &number;
    std::size_t currentSize = sizeof number;
    const WCHAR* text = reinterpret_cast<const WCHAR*>(value);
    if (type == IMGCOND_TYPE_TEXT) {
      if (text == nullptr) return -1;
      current = text;
      currentSize = size;
    }
    // The answer if no item matches: satisfied for "none of", not satisfied otherwise. The first
    // equal item reverses it and ends the loop.
    result = op == IMGCOND_OP_NONE_OF ? 0 : 1;
    // A text setting is compared once with the whole listed text; a number is compared with each
    // listed item.
    const WORD n = type == IMGCOND_TYPE_TEXT ? 1 : listed.count;
    for (WORD i = 0; i < n; ++i) {
      const void* item;
      std::size_t itemSize;
      if (listed.type == IMGCOND_TYPE_TEXT) {
        item = listed.data;
        itemSize = listed.size;
      } else {
        // Items lie back to back, so with a size of 2 the third item starts at byte 4.
        item = static_cast<const BYTE*>(listed.data) + std::size_t{i} * listed.size;
        itemSize = listed.size;
      }
      const int same = local_CompareDevmode(1, type, item, itemSize, current, currentSize);
      // A comparison result other than 0 or 1 is neither match nor mismatch; it ends the loop and
      // is returned as it is.
      if (same != 0 && same != 1) {
        result = same;
        break;
      }
      if (same == 0) {  // equal
        result = op == IMGCOND_OP_NONE_OF ? 1 : 0;
        break;
      }
    }
  }
  if (listed.owned != 0 && listed.data != nullptr) dddFreeBlock(listed.data);
  return result;
}

WORD bmp_CollectHardwareParts(DddFile* mainFile, DddFile* companion, WORD controlId, DWORD printerFlags,
                              const void* devmode, const void* printerData, HardwareParts* out) {
  if (out == nullptr) return BMP_ERR_ARGUMENT;
  // Emptied before the remaining checks, so a call that fails on them leaves no old parts behind.
  out->Clear();
  if (mainFile == nullptr || devmode == nullptr) return BMP_ERR_ARGUMENT;
  WORD result = BMP_OK;
  // Record indexes start at 1. The test for 0 stops the loop when the WORD wraps after 65535,
  // instead of reading the records again.
  for (WORD index = 1; result == BMP_OK && index != 0; ++index) {
    void* rec = nullptr;
    const WORD status = ddd_GetDataByIndexX(DDD_READ_ALL, mainFile, companion, kImageRecords, index, &rec);
    if (status == DDD_ERR_NOTFOUND) break;
    if (status != DDD_OK || rec == nullptr) {
      result = BMP_ERR_DDD;
      break;
    }
    const auto* record = static_cast<const DddImCondition*>(rec);
    // The terms keep the order of the conditions, because EvalTerm uses the walker's index to find
    // the condition in the record.
    std::vector<ImageTerm> terms(record->conditions.count);
    for (WORD i = 0; i < record->conditions.count; ++i)
      terms[i] = ImageTerm{record->conditions.items[i].setting, record->conditions.items[i].connector};
    TermContext context{record, devmode, printerData};
    bool shown = false;
    const WORD walk =
        bmp_WalkImageConditions(terms.data(), terms.size(), controlId, printerFlags, EvalTerm, &context, &shown);
    if (walk != 0) {
      result = walk;
    } else if (shown) {
      // A part has no destructor, so the copy put into the list becomes the sole owner of the
      // block.
      HardwarePart part;
      const WORD image = local_GetImage(mainFile, companion, record, &part);
      // Only a read error fails the whole picture; with another status, such as a missing picture,
      // the record is skipped.
      if (image == DDD_ERR_READ) result = BMP_ERR_DDD;
      else if (image == DDD_OK) out->parts.push_back(part);
    }
    ddd_Free(&rec, kImageRecords);
  }
  if (result != BMP_OK) out->Clear();
  return result;
}

WORD local_AddDispList(HINSTANCE instance, HWND window, const BYTE* dib, std::size_t size, WORD x, WORD y,
                       BmpLayer** layers, std::size_t* capacity, std::size_t* count, HPALETTE* palette) {
  if (layers == nullptr || *layers == nullptr || capacity == nullptr || count == nullptr) return BMP_ERR_ARGUMENT;
  HBITMAP bitmap = nullptr;
  if (bmp_CreateDIBitmap(instance, window, dib, size, palette, &bitmap) != BMP_OK) return BMP_ERR_BITMAP;
  // One entry stays reserved for the end mark. With capacity 10, nine layers fit; adding the tenth
  // gives 10 > 9 and grows the array to 15.
  if (*count + 1 > *capacity - 1) {
    BmpLayer* grown = bmp_AllocLayers(*capacity + kGrowth);
    if (grown == nullptr) {
      // The bitmap is not in the list yet, so it has to be deleted here. The caller's array is
      // still the old one and remains valid.
      DeleteObject(bitmap);
      return BMP_ERR_MEMORY;
    }
    // The old end mark is not copied, since a new one is written behind the added layer below.
    std::memcpy(grown, *layers, *count * sizeof(BmpLayer));
    GlobalFree(*layers);
    *layers = grown;
    *capacity += kGrowth;
  }
  (*layers)[*count] = BmpLayer{bitmap, x, y};
  ++*count;
  (*layers)[*count] = BmpLayer{nullptr, 0, 0};
  return BMP_OK;
}

WORD bmp_HardwareLayers(HINSTANCE instance, HWND window, const HardwareParts& parts, BmpLayer** layers,
                        HPALETTE* palette) {
  if (layers == nullptr || palette == nullptr) return BMP_ERR_ARGUMENT;
  *layers = bmp_AllocLayers(kFirstCapacity);
  if (*layers == nullptr) return BMP_ERR_MEMORY;
  std::size_t capacity = kFirstCapacity, count = 0;
  for (const HardwarePart& p : parts.parts) {
    // A picture that cannot be converted is left out; only memory ends the list.
    if (local_AddDispList(instance, window, p.dib, p.size, p.x, p.y, layers, &capacity, &count, palette) ==
        BMP_ERR_MEMORY) {
      // The layers converted so far are released and the pointer is cleared, so the caller gets no
      // partial list. The palette is left to the caller.
      bmp_FreeBitmap(*layers);
      *layers = nullptr;
      return BMP_ERR_MEMORY;
    }
  }
  return BMP_OK;
}
