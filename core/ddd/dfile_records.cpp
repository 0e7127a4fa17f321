// The category readers of the device description and the look-up of a
// record by ID or position. Format-dependent fields follow the format
// version of the file the record is read from.
#include <cstring>
#include <initializer_list>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"

namespace {

template <typename T>
WORD local_Begin(DddFile* file, WORD kind, T** record) {
  *record = nullptr;
  if (file == nullptr) return DDD_ERR_READ;
  auto* rec = static_cast<T*>(DALLOC_AllocData(file, kind));
  if (rec == nullptr) return DDD_ERR_NOMEM;
  WORD status = DFILE_Seek(file, 1, 4);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &rec->hdr.id);
  if (status != DDD_OK) {
    ddd_Free(&rec, kind);
    return status;
  }
  *record = rec;
  return DDD_OK;
}

template <typename T>
WORD local_End(WORD status, T** record) {
  if (status != DDD_OK) ddd_Free(record, DDD_KIND_FROM_HEADER);
  return status;
}

WORD local_ReadU8As16(DddFile* file, WORD* value) {
  BYTE b = 0;
  WORD status = DFILE_ReadU8(file, &b);
  if (status == DDD_OK) *value = b;
  return status;
}

BOOL local_From(const DddFile* file, LONG version) { return file->formatVersion >= version; }

// A name list of a font: count, the lengths, then the stored bytes.
WORD local_ReadNameArray(DddFile* file, WORD* count, WCHAR*** names) {
  *count = 0;
  *names = nullptr;
  WORD n = 0;
  WORD status = DFILE_ReadU16(file, &n);
  if (status != DDD_OK || n == 0) return status;
  if (static_cast<DWORD>(n) * 2 > file->size - file->position) return DDD_ERR_READ;
  BYTE* lengths = nullptr;
  status = LOCAL_ReferFile(file, static_cast<DWORD>(n) * 2, &lengths);
  if (status != DDD_OK) return status;
  auto* array = static_cast<WCHAR**>(dddAllocBlock(sizeof(WCHAR*) * n));
  if (array == nullptr) return DDD_ERR_NOMEM;
  for (WORD i = 0; i < n && status == DDD_OK; ++i) {
    WORD length = static_cast<WORD>(lengths[2 * i] | (lengths[2 * i + 1] << 8));
    if (length != 0) status = DFILE_ReadNegativeString(file, &array[i], &length);
  }
  if (status != DDD_OK) {
    for (WORD i = 0; i < n; ++i) dddFreeBlock(array[i]);
    dddFreeBlock(array);
    return status;
  }
  *count = n;
  *names = array;
  return DDD_OK;
}

WORD local_SkipBlock16(DddFile* file) {
  WORD length = 0;
  WORD status = DFILE_ReadU16(file, &length);
  if (status == DDD_OK && length != 0) status = DFILE_Seek(file, 1, length);
  return status;
}

}  // namespace

WORD LOCAL_GetOptionData(WORD mode, DddFile* file, WORD category, DddOption** record) {
  (void)mode;
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddOption* r = *record;
  status = DFILE_GetReadableString(file, &r->name);
  if (status == DDD_OK) status = local_ReadU8As16(file, &r->optionField);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->defaultPos);
  if (status == DDD_OK) status = DFILE_ReadID(file, &r->elemA);
  if (status == DDD_OK) status = LOCAL_ReadListOf(DDD_KIND_ID, file, &r->items);
  if (status == DDD_OK) status = LOCAL_ReadListOf(DDD_KIND_ID, file, &r->listB);
  if (status == DDD_OK) status = LOCAL_ReadListOf(DDD_KIND_ID, file, &r->listC);
  if (status == DDD_OK) status = DFILE_ReadID(file, &r->icon);
  if (status == DDD_OK && local_From(file, 0x400)) status = DFILE_GetReadableString(file, &r->name2);
  return local_End(status, record);
}

WORD LOCAL_GetOptionItemData(WORD mode, DddFile* file, WORD category, DddOptionItem** record) {
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddOptionItem* r = *record;
  status = DFILE_GetReadableString(file, &r->name);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->refCategory);
  if (status == DDD_OK) status = DFILE_ReadID(file, &r->refId);
  if (mode == DDD_READ_BRIEF) {
    if (status == DDD_OK) status = DFILE_Seek(file, 1, 2);
    if (status == DDD_OK) status = LOCAL_SkipList(file);
    if (status == DDD_OK) status = LOCAL_SkipList(file);
  } else {
    if (status == DDD_OK) status = DFILE_ReadID(file, &r->elemD);
    if (status == DDD_OK) status = LOCAL_ReadListOf(DDD_KIND_ID, file, &r->listE);
    if (status == DDD_OK) status = LOCAL_ReadListOf(DDD_KIND_ID, file, &r->listF);
  }
  if (status == DDD_OK) status = LOCAL_ReadDEVValue_refer(file, &r->value);
  if (status == DDD_OK) r->valueOwned = r->value.owned;
  if (status == DDD_OK) status = DFILE_ReadID(file, &r->icon);
  return local_End(status, record);
}

WORD LOCAL_GetTrayData(WORD mode, DddFile* file, WORD category, DddTray** record) {
  (void)mode;
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddTray* r = *record;
  status = DFILE_GetReadableString(file, &r->name);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->sizeId);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->trayField);
  if (status == DDD_OK) status = LOCAL_ReadListOf(DDD_KIND_ID, file, &r->papers);
  if (status == DDD_OK) status = LOCAL_ReadListOf(DDD_KIND_ID, file, &r->feeds);
  if (status == DDD_OK && local_From(file, 0x200)) status = DFILE_ReadU8(file, &r->trayByte);
  if (status == DDD_OK && local_From(file, 0x400)) status = DFILE_GetReadableString(file, &r->name2);
  r->lower.hdr.kind = r->upper.hdr.kind = DDD_KIND_POINT;
  return local_End(status, record);
}

WORD LOCAL_GetConstraintsData(WORD mode, DddFile* file, WORD category, DddConstraint** record) {
  (void)mode;
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddConstraint* r = *record;
  status = DFILE_ReadITEM(file, DDD_KIND_ITEM, &r->subject);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->constraintField);
  if (status == DDD_OK) status = DFILE_GetReadableString(file, &r->text);
  if (status == DDD_OK) status = LOCAL_ReadListOf(DDD_KIND_ITEM_CONN, file, &r->conditions);
  if (status == DDD_OK) status = LOCAL_ReadListOf(DDD_KIND_ITEM, file, &r->solutions);
  return local_End(status, record);
}

WORD LOCAL_GetImConditionData(WORD mode, DddFile* file, WORD category, DddImCondition** record) {
  (void)mode;
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddImCondition* r = *record;
  status = LOCAL_ReadListOf(DDD_KIND_ITEM_CONN, file, &r->conditions);
  if (status == DDD_OK) status = DFILE_ReadImStruct(file, &r->image);
  return local_End(status, record);
}

WORD LOCAL_GetPaperData(WORD mode, DddFile* file, WORD category, DddPaper** record) {
  (void)mode;
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddPaper* r = *record;
  status = DFILE_GetReadableString(file, &r->name);
  if (status == DDD_OK) status = local_ReadU8As16(file, &r->paperByte);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->sizeIdA);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->sizeIdC);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->sizeIdB);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->field1);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->field2);
  if (status == DDD_OK && local_From(file, 0x200)) status = DFILE_ReadU8(file, &r->field3);
  if (status == DDD_OK && local_From(file, 0x200)) status = DFILE_ReadU16(file, &r->sizeIdD);
  if (status == DDD_OK && local_From(file, 0x500)) status = DFILE_ReadU16(file, &r->additionalFlags);
  for (DddPoint* p : {&r->paperLower, &r->paperUpper, &r->marginLower, &r->marginUpper, &r->imageableLower,
                      &r->imageableUpper, &r->sizeDLower, &r->sizeDUpper})
    p->hdr.kind = DDD_KIND_POINT;
  return local_End(status, record);
}

WORD LOCAL_GetFontData(WORD mode, DddFile* file, WORD category, DddFont** record) {
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddFont* r = *record;
  status = DFILE_GetReadableString(file, &r->name);
  DddName second{};
  if (status == DDD_OK) status = DFILE_GetReadableString(file, &second);
  r->name2 = second.text;
  r->name2Size = second.size;
  if (status == DDD_OK) status = local_ReadNameArray(file, &r->substCount, &r->substNames);
  if (status == DDD_OK) status = local_ReadNameArray(file, &r->secondCount, &r->secondNames);
  if (status == DDD_OK) status = local_SkipBlock16(file);
  if (status == DDD_OK) status = DFILE_ReadU32(file, &r->metricsSize);
  if (status == DDD_OK && r->metricsSize > file->size - file->position) status = DDD_ERR_READ;
  if (status == DDD_OK && r->metricsSize > 0) {
    if (mode == DDD_READ_BRIEF) {
      status = DFILE_Seek(file, 1, r->metricsSize);
    } else {
      r->metrics = static_cast<BYTE*>(dddAllocBlock(r->metricsSize));
      status = r->metrics == nullptr ? DDD_ERR_NOMEM : DFILE_ReadFile(file, r->metrics, r->metricsSize);
    }
  }
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->additionalFlags);
  if (status == DDD_OK && local_From(file, 0x400)) {
    WORD n = 0;
    status = DFILE_ReadU16(file, &n);
    if (status == DDD_OK && static_cast<DWORD>(n) * 3 > file->size - file->position) status = DDD_ERR_READ;
    if (status == DDD_OK && n > 0) {
      r->values = static_cast<DddSlotValue*>(dddAllocBlock(sizeof(DddSlotValue) * n));
      if (r->values == nullptr) status = DDD_ERR_NOMEM;
      for (WORD i = 0; i < n && status == DDD_OK; ++i) {
        status = LOCAL_ReadTypeSizeValue(file, &r->values[i]);
        if (status == DDD_OK) r->valueCount = static_cast<WORD>(i + 1);
      }
    }
  }
  return local_End(status, record);
}

WORD LOCAL_GetImageData(WORD mode, DddFile* file, WORD category, DddImage** record) {
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddImage* r = *record;
  BYTE format = 0;
  status = DFILE_ReadU8(file, &format);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->width);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->height);
  if (status == DDD_OK) status = local_SkipBlock16(file);
  if (status != DDD_OK || mode == DDD_READ_BRIEF) return local_End(status, record);
  if (format != 1 && format != 2) return local_End<DddImage>(DDD_ERR_READ, record);
  DWORD dataSize = 0;
  status = DFILE_ReadU32(file, &dataSize);
  // The data is a bitmap file: at least its 14-byte file header, inside the file.
  if (status == DDD_OK && (dataSize < 14 || dataSize > file->size - file->position)) status = DDD_ERR_READ;
  if (status == DDD_OK) status = DFILE_Seek(file, 1, 14);
  if (status == DDD_OK && dataSize > 14) {
    r->bitmapSize = dataSize - 14;
    r->bitmap = static_cast<BYTE*>(dddAllocBlock(r->bitmapSize));
    status = r->bitmap == nullptr ? DDD_ERR_NOMEM : DFILE_ReadFile(file, r->bitmap, r->bitmapSize);
  }
  return local_End(status, record);
}

WORD LOCAL_GetQJCLData(WORD mode, DddFile* file, WORD category, DddQJCL** record) {
  (void)mode;
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddQJCL* r = *record;
  status = DFILE_ReadU16(file, &r->valueSetting);
  if (status == DDD_OK) status = LOCAL_ReadListOf(DDD_KIND_ITEM_CONN, file, &r->conditions);
  if (status == DDD_OK) status = DFILE_GetReadableString(file, &r->command);
  if (status == DDD_OK) status = DFILE_GetReadableString(file, &r->argument);
  if (status == DDD_OK && local_From(file, 0x500)) status = DFILE_ReadU16(file, &r->additionalFlags);
  return local_End(status, record);
}

WORD LOCAL_GetKVTData(WORD mode, DddFile* file, WORD category, DddKVT** record) {
  (void)mode;
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddKVT* r = *record;
  status = LOCAL_ReadListOf(DDD_KIND_ITEM_CONN, file, &r->conditions);
  if (status == DDD_OK) status = DFILE_ReadU8(file, &r->byte1);
  if (status == DDD_OK) status = DFILE_ReadU8(file, &r->byte2);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->dataSize);
  if (status == DDD_OK && r->dataSize > 0) {
    r->data = static_cast<BYTE*>(dddAllocBlock(r->dataSize));
    status = r->data == nullptr ? DDD_ERR_NOMEM : DFILE_ReadFile(file, r->data, r->dataSize);
  }
  return local_End(status, record);
}

WORD LOCAL_GetSizeData(WORD mode, DddFile* file, WORD category, DddSize** record) {
  (void)mode;
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddSize* r = *record;
  status = DFILE_ReadPOINT(file, &r->lower);
  if (status == DDD_OK) status = DFILE_ReadPOINT(file, &r->upper);
  return local_End(status, record);
}

WORD LOCAL_GetIconData(WORD mode, DddFile* file, WORD category, DddIcon** record) {
  (void)mode;
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddIcon* r = *record;
  WORD size = 0;
  status = DFILE_ReadU16(file, &size);
  if (status == DDD_OK) {
    r->raw = static_cast<DddIconRaw*>(DALLOC_AllocData(file, DDD_KIND_ICONRAW));
    if (r->raw == nullptr) status = DDD_ERR_NOMEM;
  }
  if (status == DDD_OK && size > 0) {
    r->raw->bytes = static_cast<BYTE*>(dddAllocBlock(size));
    status = r->raw->bytes == nullptr ? DDD_ERR_NOMEM : DFILE_ReadFile(file, r->raw->bytes, size);
    if (status == DDD_OK) r->raw->size = size;
  }
  return local_End(status, record);
}

WORD LOCAL_GetPaperTypeData(WORD mode, DddFile* file, WORD category, DddPaperType** record) {
  (void)mode;
  *record = nullptr;
  if (file == nullptr || !local_From(file, 0x200)) return DDD_ERR_READ;
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddPaperType* r = *record;
  status = DFILE_GetReadableString(file, &r->name);
  if (status == DDD_OK) status = DFILE_ReadU8(file, &r->duplex);
  if (status == DDD_OK && local_From(file, 0x400)) status = DFILE_GetReadableString(file, &r->name2);
  return local_End(status, record);
}

WORD LOCAL_GetGroupedDevmodeValues(WORD mode, DddFile* file, WORD category, DddGroupedValues** record) {
  (void)mode;
  WORD status = local_Begin(file, category, record);
  if (status == DDD_ERR_NOMEM) return DDD_ERR_READ;
  if (status != DDD_OK) return status;
  DddGroupedValues* r = *record;
  status = DFILE_ReadU16(file, &r->groupField);
  if (status == DDD_OK) status = DFILE_ReadU8(file, &r->elementType);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->elementSize);
  if (status == DDD_OK) status = DFILE_Seek(file, 1, 4);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->elementCount);
  if (status == DDD_OK)
    status = LOCAL_ReferFile(file, static_cast<DWORD>(r->elementCount) * r->elementSize, &r->elements);
  r->owned = 0;
  return local_End(status, record);
}

WORD LOCAL_GetFavoriteData(WORD mode, DddFile* file, WORD category, DddFavorite** record) {
  (void)mode;
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddFavorite* r = *record;
  status = DFILE_GetReadableString(file, &r->name);
  if (status == DDD_OK) status = DFILE_Seek(file, 1, 4);
  WORD n = 0;
  if (status == DDD_OK) status = DFILE_ReadU16(file, &n);
  if (status == DDD_OK && static_cast<DWORD>(n) * 5 > file->size - file->position) status = DDD_ERR_READ;
  if (status == DDD_OK && n > 0) {
    r->settings = static_cast<DddFavoriteSetting*>(dddAllocBlock(sizeof(DddFavoriteSetting) * n));
    if (r->settings == nullptr) status = DDD_ERR_NOMEM;
    for (WORD i = 0; i < n && status == DDD_OK; ++i) {
      DddFavoriteSetting& s = r->settings[i];
      status = DFILE_ReadU16(file, &s.setting);
      if (status == DDD_OK) status = LOCAL_ReadDEVValue_toAnyType(file, &s.type, &s.size, &s.slot, &s.owned);
      if (status == DDD_OK) r->settingCount = static_cast<WORD>(i + 1);
    }
  }
  return local_End(status, record);
}

WORD LOCAL_GetAdcQueryData(WORD mode, DddFile* file, WORD category, DddAdcQuery** record) {
  (void)mode;
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddAdcQuery* r = *record;
  status = DFILE_ReadU16(file, &r->field1);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->field2);
  if (status == DDD_OK) status = local_ReadU8As16(file, &r->typeA);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->sizeA);
  if (status == DDD_OK && r->typeA == DDD_VT_FLAG) r->sizeA = 4;
  if (status == DDD_OK) status = local_ReadU8As16(file, &r->typeB);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->additionalFlags);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &r->field3);
  if (status == DDD_OK) status = LOCAL_ReadListOf(DDD_KIND_STRDATA, file, &r->strings);
  if (status == DDD_OK) status = LOCAL_ReadListOf(DDD_KIND_TYPED_VALUE, file, &r->values);
  return local_End(status, record);
}

WORD LOCAL_GetTrayIndexData(WORD mode, DddFile* file, WORD category, DddTrayIndex** record) {
  (void)mode;
  WORD status = local_Begin(file, category, record);
  if (status != DDD_OK) return status;
  DddTrayIndex* r = *record;
  status = LOCAL_ReadListOf(DDD_KIND_ITEM_CONN, file, &r->conditions);
  if (status == DDD_OK) status = LOCAL_ReadListOf(DDD_KIND_INDEXED_TRAY, file, &r->trays);
  return local_End(status, record);
}

// ---- Locating and reading records ------------------------------------------

namespace {

using Reader = WORD (*)(WORD, DddFile*, WORD, void**);

template <typename T, WORD (*F)(WORD, DddFile*, WORD, T**)>
WORD local_Reader(WORD mode, DddFile* file, WORD category, void** record) {
  T* rec = nullptr;
  WORD status = F(mode, file, category, &rec);
  *record = rec;
  return status;
}

struct ReaderRow {
  WORD category;
  Reader read;
};

constexpr ReaderRow kReaders[] = {
    {3, local_Reader<DddOption, LOCAL_GetOptionData>},
    {4, local_Reader<DddOption, LOCAL_GetOptionData>},
    {5, local_Reader<DddTray, LOCAL_GetTrayData>},
    {6, local_Reader<DddTray, LOCAL_GetTrayData>},
    {7, local_Reader<DddConstraint, LOCAL_GetConstraintsData>},
    {8, local_Reader<DddConstraint, LOCAL_GetConstraintsData>},
    {9, local_Reader<DddImCondition, LOCAL_GetImConditionData>},
    {10, local_Reader<DddPaper, LOCAL_GetPaperData>},
    {11, local_Reader<DddFont, LOCAL_GetFontData>},
    {12, local_Reader<DddImage, LOCAL_GetImageData>},
    {13, local_Reader<DddOptionItem, LOCAL_GetOptionItemData>},
    {14, local_Reader<DddOptionItem, LOCAL_GetOptionItemData>},
    {15, local_Reader<DddQJCL, LOCAL_GetQJCLData>},
    {16, local_Reader<DddKVT, LOCAL_GetKVTData>},
    {17, local_Reader<DddSize, LOCAL_GetSizeData>},
    {18, local_Reader<DddIcon, LOCAL_GetIconData>},
    {19, local_Reader<DddPaperType, LOCAL_GetPaperTypeData>},
    {20, local_Reader<DddGroupedValues, LOCAL_GetGroupedDevmodeValues>},
    {21, local_Reader<DddFavorite, LOCAL_GetFavoriteData>},
    {22, local_Reader<DddAdcQuery, LOCAL_GetAdcQueryData>},
    {23, local_Reader<DddTrayIndex, LOCAL_GetTrayIndexData>},
};

void local_CopyPoint(DddPoint* to, const DddPoint& from) {
  to->x = from.x;
  to->y = from.y;
}

}  // namespace

WORD LOCAL_setSizeData(DddFile* mainFile, DddFile* companion, WORD sizeId, DddPoint* lower, DddPoint* upper) {
  WORD which = 0;
  WORD status = DFILE_GotoData(FALSE, mainFile, companion, DDD_FILE_MAIN, 17, sizeId, &which);
  if (status != DDD_OK) return status;
  DddSize* size = nullptr;
  status = LOCAL_GetSizeData(DDD_READ_ALL, which == DDD_FILE_MAIN ? mainFile : companion, 17, &size);
  if (status != DDD_OK) return status;
  local_CopyPoint(lower, size->lower);
  local_CopyPoint(upper, size->upper);
  ddd_Free(&size, 17);
  return DDD_OK;
}

WORD DFILE_GetData(WORD mode, WORD recordFile, DddFile* mainFile, DddFile* companion, WORD category, void** record) {
  if (record == nullptr) return DDD_ERR_READ;
  *record = nullptr;
  if (mainFile == nullptr || companion == nullptr) return DDD_ERR_READ;
  DddFile* file = recordFile == DDD_FILE_MAIN ? mainFile : companion;
  const ReaderRow* row = nullptr;
  for (const auto& r : kReaders)
    if (r.category == category) row = &r;
  if (row == nullptr) return DDD_ERR_NOTFOUND;
  void* rec = nullptr;
  WORD status = row->read(mode, file, category, &rec);
  if (status != DDD_OK) return status;

  if (category == 5 || category == 6) {
    auto* t = static_cast<DddTray*>(rec);
    status = LOCAL_setSizeData(mainFile, companion, t->sizeId, &t->lower, &t->upper);
  } else if (category == 10) {
    auto* p = static_cast<DddPaper*>(rec);
    status = LOCAL_setSizeData(mainFile, companion, p->sizeIdA, &p->paperLower, &p->paperUpper);
    if (status == DDD_OK) status = LOCAL_setSizeData(mainFile, companion, p->sizeIdB, &p->marginLower, &p->marginUpper);
    if (status == DDD_OK)
      status = LOCAL_setSizeData(mainFile, companion, p->sizeIdC, &p->imageableLower, &p->imageableUpper);
    if (status == DDD_OK && p->sizeIdD != 0)
      status = LOCAL_setSizeData(mainFile, companion, p->sizeIdD, &p->sizeDLower, &p->sizeDUpper);
  }
  if (status != DDD_OK) {
    ddd_Free(&rec, DDD_KIND_FROM_HEADER);
    return status;
  }
  static_cast<DddRecord*>(rec)->file = recordFile;
  *record = rec;
  return DDD_OK;
}

WORD DFILE_GetDataByIDX(WORD mode, DddFile* mainFile, DddFile* companion, WORD category, WORD id, WORD itemNumber,
                        void** record) {
  if (record == nullptr) return DDD_ERR_READ;
  *record = nullptr;
  WORD which = 0;
  WORD status = DFILE_GotoDataByID(mainFile, companion, DDD_FILE_MAIN, category, id, itemNumber, &which);
  if (status != DDD_OK) return status;
  WORD readCategory = itemNumber != 0 ? static_cast<WORD>(category + 10) : category;
  return DFILE_GetData(mode, which, mainFile, companion, readCategory, record);
}

WORD ddd_GetDataByIDX(WORD mode, DddFile* mainFile, DddFile* companion, WORD category, WORD id, WORD itemNumber,
                      void** record) {
  return DFILE_GetDataByIDX(mode, mainFile, companion, category, id, itemNumber, record);
}

WORD ddd_GetDataByIndexX(WORD mode, DddFile* mainFile, DddFile* companion, WORD category, WORD index, void** record) {
  if (record == nullptr) return DDD_ERR_READ;
  *record = nullptr;
  WORD which = 0;
  WORD status = DFILE_GotoData(TRUE, mainFile, companion, DDD_FILE_MAIN, category, index, &which);
  if (status != DDD_OK) return status;
  return DFILE_GetData(mode, which, mainFile, companion, category, record);
}

WORD ddd_GetNumOfData(DddFile* mainFile, WORD category) {
  if (mainFile == nullptr) return 0;
  WORD count = 0;
  if (DFILE_GetDataCount(mainFile, category, &count) != DDD_OK) return 0;
  return count;
}
