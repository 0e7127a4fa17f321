// Queries of the device description on one file pair: library names,
// registry paths, pictures and the parts of records.
#include "core/ddd/ddd_query.h"

#include <cstring>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_sys.h"

namespace {

template <typename T>
T* local_As(const void* record, WORD a, WORD b = 0xFFFF) {
  if (record == nullptr) return nullptr;
  WORD k = static_cast<const DddRecord*>(record)->kind;
  return k == a || k == b ? static_cast<T*>(const_cast<void*>(record)) : nullptr;
}

WORD local_Numbered(WORD n, WORD count) {
  if (n == 0) return DDD_ERR_READ;
  if (n > count) return DDD_ERR_NOTFOUND;
  return DDD_OK;
}

}  // namespace

LONG ddd_RecordFormatVersion(const void* record) {
  const auto* hdr = static_cast<const DddRecord*>(record);
  if (hdr != nullptr && hdr->dddFile != nullptr) return hdr->dddFile->formatVersion;
  return ddd_GetLastFormatVersion();
}

WORD ddd_GetDLLName(DddFile* file, WORD kind, WCHAR** name) {
  if (name == nullptr) return DDD_ERR_READ;
  *name = nullptr;
  if (file == nullptr) return DDD_ERR_READ;
  if (kind <= 5) return ddd_GetPrinterInfo_orderedString(file, static_cast<WORD>(17 + kind), 0, name);
  if (kind <= 11) return ddd_GetPrinterInfo_orderedString(file, 36, static_cast<WORD>(kind - 6), name);
  if (kind >= 14 && kind <= 22) return ddd_GetPrinterInfo_orderedString(file, 36, static_cast<WORD>(kind - 8), name);
  return DDD_ERR_READ;
}

WORD ddd_GetRegistry(DddFile* file, WORD kind, WCHAR** path) {
  if (path == nullptr) return DDD_ERR_READ;
  *path = nullptr;
  if (kind == 0) return ddd_GetPrinterInfo_orderedString(file, 30, 0, path);
  if (kind == 1) return ddd_GetPrinterInfo_orderedString(file, 33, 0, path);
  return DDD_ERR_READ;
}

BYTE* ddd_GetPrinterBitmap(DddFile* mainFile, DddFile* companion, WORD item, WORD* width, WORD* height) {
  WORD imageId = 0;
  if (ddd_GetPrinterInfo_orderedItem(mainFile, item, 2, 0, &imageId) != DDD_OK) return nullptr;
  void* rec = nullptr;
  if (ddd_GetDataByIDX(DDD_READ_ALL, mainFile, companion, 12, imageId, 0, &rec) != DDD_OK) return nullptr;
  auto* image = static_cast<DddImage*>(rec);
  BYTE* bitmap = image->bitmap;
  image->bitmap = nullptr;
  if (width) *width = image->width;
  if (height) *height = image->height;
  ddd_Free(&rec, 12);
  return bitmap;
}

WORD ddd_GetItemDataByIndexX(WORD mode, BOOL useDefault, DddFile* mainFile, DddFile* companion, const void* option,
                             WORD position, WORD* category, void** record) {
  if (record == nullptr) return DDD_ERR_READ;
  *record = nullptr;
  if (category) *category = 0;
  auto* opt = local_As<DddOption>(option, 3, 4);
  if (opt == nullptr || (!useDefault && position == 0)) return DDD_ERR_READ;
  if (useDefault) position = opt->defaultPos;
  if (position == 0 || position > opt->items.count) return DDD_ERR_NOTFOUND;
  WORD itemCategory = static_cast<WORD>(opt->hdr.kind + 10);
  WORD status = ddd_GetDataByIDX(mode, mainFile, companion, itemCategory, opt->items.items[position - 1].value, 0,
                                 record);
  if (status == DDD_OK && category) *category = itemCategory;
  return status;
}

WCHAR* ddd_GetNameFromData(const void* record) {
  if (record == nullptr) return nullptr;
  switch (static_cast<const DddRecord*>(record)->kind) {
    case 3:
    case 4: return static_cast<const DddOption*>(record)->name.text;
    case 5:
    case 6: return static_cast<const DddTray*>(record)->name.text;
    case 10: return static_cast<const DddPaper*>(record)->name.text;
    case 11: return static_cast<const DddFont*>(record)->name.text;
    case 13:
    case 14: return static_cast<const DddOptionItem*>(record)->name.text;
    default: return nullptr;
  }
}

DddPoint* ddd_GetTrayLowerPaper(void* tray) {
  auto* t = local_As<DddTray>(tray, 5, 6);
  return t ? &t->lower : nullptr;
}
DddPoint* ddd_GetTrayUpperPaper(void* tray) {
  auto* t = local_As<DddTray>(tray, 5, 6);
  return t ? &t->upper : nullptr;
}
DddPoint* ddd_GetPaperLower(void* paper) {
  auto* p = local_As<DddPaper>(paper, 10);
  return p ? &p->paperLower : nullptr;
}
DddPoint* ddd_GetPaperUpper(void* paper) {
  auto* p = local_As<DddPaper>(paper, 10);
  return p ? &p->paperUpper : nullptr;
}
DddPoint* ddd_GetImageableSizeLower(void* paper) {
  auto* p = local_As<DddPaper>(paper, 10);
  return p ? &p->imageableLower : nullptr;
}
DddPoint* ddd_GetImageableSizeUpper(void* paper) {
  auto* p = local_As<DddPaper>(paper, 10);
  return p ? &p->imageableUpper : nullptr;
}
BYTE* ddd_GetXFMData(void* font) {
  auto* f = local_As<DddFont>(font, 11);
  return f ? f->metrics : nullptr;
}
DddName* ddd_GetQJCLCommand(void* qjcl) {
  auto* q = local_As<DddQJCL>(qjcl, 15);
  return q ? &q->command : nullptr;
}
DddName* ddd_GetQJCLArgument(void* qjcl) {
  auto* q = local_As<DddQJCL>(qjcl, 15);
  return q ? &q->argument : nullptr;
}

WORD ddd_GetMarginDefault(void* paper, DddPoint* lower, DddPoint* upper) {
  auto* p = local_As<DddPaper>(paper, 10);
  if (p == nullptr || lower == nullptr || upper == nullptr) return DDD_ERR_READ;
  *lower = p->marginLower;
  *upper = p->marginUpper;
  return DDD_OK;
}

WORD ddd_GetImageFromImageCondition(DddFile* mainFile, DddFile* companion, const void* imCondition, WORD* x,
                                    WORD* y, BYTE** bitmap) {
  if (bitmap) *bitmap = nullptr;
  auto* c = local_As<DddImCondition>(imCondition, 9);
  if (c == nullptr || x == nullptr || y == nullptr || bitmap == nullptr) return DDD_ERR_READ;
  *x = c->image.x;
  *y = c->image.y;
  void* rec = nullptr;
  WORD status = ddd_GetDataByIDX(DDD_READ_ALL, mainFile, companion, 12, c->image.image.value, 0, &rec);
  if (status != DDD_OK) return status;
  auto* image = static_cast<DddImage*>(rec);
  *bitmap = image->bitmap;
  image->bitmap = nullptr;
  ddd_Free(&rec, 12);
  return DDD_OK;
}

WORD ddd_GetAcceptablePaperID(void* tray, WORD n, DddIdElem** id) {
  if (id) *id = nullptr;
  auto* t = local_As<DddTray>(tray, 5, 6);
  if (t == nullptr || id == nullptr) return DDD_ERR_READ;
  WORD status = local_Numbered(n, t->papers.count);
  if (status == DDD_OK) *id = &t->papers.items[n - 1];
  return status;
}

WORD ddd_GetAcceptableFeedID(void* tray, WORD n, WORD* id) {
  auto* t = local_As<DddTray>(tray, 5, 6);
  if (t == nullptr || id == nullptr) return DDD_ERR_READ;
  WORD status = local_Numbered(n, t->feeds.count);
  if (status == DDD_OK) *id = t->feeds.items[n - 1].value;
  return status;
}

WORD ddd_GetSubstFontName(void* font, WORD n, WCHAR** name) {
  if (name) *name = nullptr;
  auto* f = local_As<DddFont>(font, 11);
  if (f == nullptr || name == nullptr) return DDD_ERR_READ;
  WORD status = local_Numbered(n, f->substCount);
  if (status == DDD_OK) *name = f->substNames[n - 1];
  return status;
}

WORD ddd_GetQueryString(void* query, WORD n, DddName** text) {
  if (text) *text = nullptr;
  auto* q = local_As<DddAdcQuery>(query, 22);
  if (q == nullptr || text == nullptr || n == 0 || n > q->strings.count) return DDD_ERR_READ;
  *text = &q->strings.items[n - 1].text;
  return DDD_OK;
}

WORD ddd_GetFavoriteSettingNum(void* favorite, WORD* count) {
  auto* f = local_As<DddFavorite>(favorite, 21);
  if (f == nullptr || count == nullptr || ddd_RecordFormatVersion(f) < 0x300) return DDD_ERR_READ;
  *count = f->settingCount;
  return DDD_OK;
}

WORD ddd_GetFavoriteSetting(void* favorite, WORD n, WORD* setting, WORD* size, WORD* type, DddSlot** slot) {
  auto* f = local_As<DddFavorite>(favorite, 21);
  if (f == nullptr || setting == nullptr || size == nullptr || type == nullptr || slot == nullptr ||
      ddd_RecordFormatVersion(f) < 0x300)
    return DDD_ERR_READ;
  WORD status = local_Numbered(n, f->settingCount);
  if (status != DDD_OK) return status;
  DddFavoriteSetting& s = f->settings[n - 1];
  *setting = s.setting;
  *size = s.size;
  *type = s.type;
  *slot = &s.slot;
  return DDD_OK;
}

WORD ddd_GetNumOfDataEx(void* record, WORD* count) {
  if (count == nullptr || record == nullptr) return DDD_ERR_READ;
  if (auto* f = local_As<DddFont>(record, 11)) {
    *count = f->valueCount;
    return DDD_OK;
  }
  if (auto* q = local_As<DddAdcQuery>(record, 22)) {
    *count = q->values.count;
    return DDD_OK;
  }
  return DDD_ERR_READ;
}

WORD ddd_GetDataEx(void* record, WORD n, WORD* size, WORD* type, void** value) {
  if (size == nullptr || type == nullptr || value == nullptr) return DDD_ERR_READ;
  *value = nullptr;
  DddSlotValue* values = nullptr;
  WORD count = 0;
  if (auto* f = local_As<DddFont>(record, 11)) {
    values = f->values;
    count = f->valueCount;
  } else if (auto* q = local_As<DddAdcQuery>(record, 22)) {
    values = q->values.items;
    count = q->values.count;
  } else {
    return DDD_ERR_READ;
  }
  WORD status = local_Numbered(n, count);
  if (status != DDD_OK) return status;
  DddSlotValue& v = values[n - 1];
  *size = v.size;
  *type = v.type;
  *value = v.type == DDD_VT_STRING ? static_cast<void*>(v.slot.text) : static_cast<void*>(v.slot.bytes);
  return DDD_OK;
}

WORD ddd_GetAdditionalFlag(void* record, WORD* flags) {
  if (record == nullptr || flags == nullptr) return DDD_ERR_READ;
  LONG version = ddd_RecordFormatVersion(record);
  switch (static_cast<DddRecord*>(record)->kind) {
    case 10:
      if (version < 0x500) return DDD_ERR_READ;
      *flags = static_cast<DddPaper*>(record)->additionalFlags;
      return DDD_OK;
    case 11:
      if (version < 0x100) return DDD_ERR_READ;
      *flags = static_cast<DddFont*>(record)->additionalFlags;
      return DDD_OK;
    case 15:
      if (version < 0x500) return DDD_ERR_READ;
      *flags = static_cast<DddQJCL*>(record)->additionalFlags;
      return DDD_OK;
    case 22:
      if (version < 0x1000) return DDD_ERR_READ;
      *flags = static_cast<DddAdcQuery*>(record)->additionalFlags;
      return DDD_OK;
    default: return DDD_ERR_READ;
  }
}

WORD ddd_GetPaperTypeDuplexAvailability(void* paperType, BYTE* duplex) {
  auto* p = local_As<DddPaperType>(paperType, 19);
  if (p == nullptr || duplex == nullptr || ddd_RecordFormatVersion(p) < 0x200) return DDD_ERR_READ;
  *duplex = p->duplex;
  return DDD_OK;
}
