// Typed values, list framing and the small parts records are made of.
#include <cstring>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"

namespace {

void local_InitPart(DddRecord* hdr, DddFile* file, WORD kind) {
  hdr->id = 0;
  hdr->kind = kind;
  hdr->file = file->which;
  hdr->dddFile = file;
}

// Smallest number of bytes one element of a kind takes on file; a count that
// cannot fit the list's length is refused before anything is allocated.
DWORD local_MinElementSize(WORD kind) {
  switch (kind) {
    case DDD_KIND_ID: return 2;
    case DDD_KIND_ITEM: return 8;
    case DDD_KIND_ITEM_CONN: return 9;
    case DDD_KIND_IMSTRUCT: return 6;
    case DDD_KIND_POINT: return 4;
    case DDD_KIND_STRDATA: return 2;
    case DDD_KIND_INDEXED_TRAY: return 6;
    case DDD_KIND_TYPED_VALUE: return 3;
    default: return 0;
  }
}

std::size_t local_ElementBytes(WORD kind) {
  switch (kind) {
    case DDD_KIND_ID: return sizeof(DddIdElem);
    case DDD_KIND_ITEM:
    case DDD_KIND_ITEM_CONN: return sizeof(DddCondition);
    case DDD_KIND_IMSTRUCT: return sizeof(DddImStruct);
    case DDD_KIND_POINT: return sizeof(DddPoint);
    case DDD_KIND_STRDATA: return sizeof(DddStrData);
    case DDD_KIND_INDEXED_TRAY: return sizeof(DddIndexedTray);
    case DDD_KIND_TYPED_VALUE: return sizeof(DddSlotValue);
    default: return 0;
  }
}

WORD local_ReadElement(WORD kind, DddFile* file, void* element) {
  switch (kind) {
    case DDD_KIND_ID: return DFILE_ReadID(file, static_cast<DddIdElem*>(element));
    case DDD_KIND_ITEM:
    case DDD_KIND_ITEM_CONN: return DFILE_ReadITEM(file, kind, static_cast<DddCondition*>(element));
    case DDD_KIND_IMSTRUCT: return DFILE_ReadImStruct(file, static_cast<DddImStruct*>(element));
    case DDD_KIND_POINT: return DFILE_ReadPOINT(file, static_cast<DddPoint*>(element));
    case DDD_KIND_STRDATA: return LOCAL_ReadStrData(file, static_cast<DddStrData*>(element));
    case DDD_KIND_INDEXED_TRAY: return LOCAL_ReadIndexedTray(file, static_cast<DddIndexedTray*>(element));
    case DDD_KIND_TYPED_VALUE: return LOCAL_ReadTypeSizeValue(file, static_cast<DddSlotValue*>(element));
    default: return DDD_ERR_READ;
  }
}

void local_ReleaseElement(WORD kind, void* element) {
  switch (kind) {
    case DDD_KIND_ITEM:
    case DDD_KIND_ITEM_CONN: DFREE_FreeConditionValue(static_cast<DddCondition*>(element)); break;
    case DDD_KIND_STRDATA: DFREE_FreeName(&static_cast<DddStrData*>(element)->text); break;
    case DDD_KIND_TYPED_VALUE: {
      auto* v = static_cast<DddSlotValue*>(element);
      if (v->owned) dddFreeBlock(v->slot.text);
      v->owned = 0;
      break;
    }
    default: break;
  }
}

}  // namespace

WORD LOCAL_ReadDEVValue_refer(DddFile* file, DddValue* value) {
  *value = DddValue{};
  BYTE type = 0;
  WORD size = 0;
  WORD status = DFILE_ReadU8(file, &type);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &size);
  if (status != DDD_OK) return status;
  value->type = type;
  if (size == 0) return DDD_OK;  // absent
  switch (type) {
    case DDD_VT_FLAG:
    case DDD_VT_LOGFONT_LONG: {
      // A flag takes exactly one byte and a type-10 number exactly four,
      // whatever the size field says.
      BYTE raw[4] = {0, 0, 0, 0};
      status = DFILE_ReadFile(file, raw, type == DDD_VT_FLAG ? 1 : 4);
      if (status != DDD_OK) return status;
      auto* data = static_cast<BYTE*>(dddAllocBlock(4));
      if (data == nullptr) return DDD_ERR_NOMEM;
      if (type == DDD_VT_FLAG) {
        data[0] = raw[0] != 0 ? 1 : 0;
      } else {
        std::memcpy(data, raw, 4);
      }
      value->data = data;
      value->size = 4;
      break;
    }
    case DDD_VT_STRING: {
      // The size field is the stored string's length; its bytes follow.
      WCHAR* text = nullptr;
      WORD length = size;
      status = DFILE_ReadNegativeString(file, &text, &length);
      if (status != DDD_OK) return status;
      value->data = text;
      value->size = length;
      break;
    }
    default: {
      BYTE* data = nullptr;
      status = LOCAL_ReferFile(file, size, &data);
      if (status != DDD_OK) return status;
      value->data = data;
      value->size = size;
      value->count = 1;
      return DDD_OK;
    }
  }
  value->count = 1;
  value->owned = 1;
  return DDD_OK;
}

WORD DFILE_ReadDEVValue(DddFile* file, WORD* type, WORD* size, void** data) {
  if (type == nullptr || size == nullptr || data == nullptr) return DDD_ERR_READ;
  *data = nullptr;
  *size = 0;
  DddValue v{};
  WORD status = LOCAL_ReadDEVValue_refer(file, &v);
  if (status != DDD_OK) return status;
  *type = v.type;
  if (v.data == nullptr) return DDD_OK;
  if (v.owned) {
    *data = v.data;
  } else {
    void* copy = dddAllocBlock(v.size);
    if (copy == nullptr) return DDD_ERR_NOMEM;
    std::memcpy(copy, v.data, v.size);
    *data = copy;
  }
  *size = v.size;
  return DDD_OK;
}

WORD LOCAL_ReadDEVValue_toAnyType(DddFile* file, WORD* type, WORD* size, DddSlot* slot, BYTE* owned) {
  *slot = DddSlot{};
  *owned = 0;
  DddValue v{};
  WORD status = LOCAL_ReadDEVValue_refer(file, &v);
  if (status != DDD_OK) return status;
  *type = v.type;
  *size = v.size;
  if (v.data == nullptr) return DDD_OK;
  if (v.type == DDD_VT_STRING) {
    slot->text = static_cast<WCHAR*>(v.data);
    *owned = 1;
    return DDD_OK;
  }
  if (v.size > sizeof slot->bytes) {
    DFREE_FreeDevmodeValue(&v);
    return DDD_ERR_READ;
  }
  std::memcpy(slot->bytes, v.data, v.size);
  DFREE_FreeDevmodeValue(&v);
  return DDD_OK;
}

WORD DFILE_ReadID(DddFile* file, DddIdElem* element) {
  local_InitPart(&element->hdr, file, DDD_KIND_ID);
  return DFILE_ReadU16(file, &element->value);
}

WORD DFILE_ReadPOINT(DddFile* file, DddPoint* point) {
  local_InitPart(&point->hdr, file, DDD_KIND_POINT);
  WORD status = DFILE_ReadU16(file, &point->x);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &point->y);
  return status;
}

WORD DFILE_ReadITEM(DddFile* file, WORD kind, DddCondition* item) {
  local_InitPart(&item->hdr, file, kind);
  WORD status = DFILE_ReadU16(file, &item->first);
  if (status == DDD_OK) status = DFILE_ReadU8(file, &item->compare);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &item->setting);
  if (status == DDD_OK) status = LOCAL_ReadDEVValue_refer(file, &item->value);
  if (status == DDD_OK && kind == DDD_KIND_ITEM_CONN) {
    status = DFILE_ReadU8(file, &item->connector);
    if (status != DDD_OK) DFREE_FreeConditionValue(item);
  }
  return status;
}

WORD DFILE_ReadImStruct(DddFile* file, DddImStruct* image) {
  local_InitPart(&image->hdr, file, DDD_KIND_IMSTRUCT);
  WORD status = DFILE_ReadU16(file, &image->x);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &image->y);
  if (status == DDD_OK) status = DFILE_ReadID(file, &image->image);
  return status;
}

WORD LOCAL_ReadStrData(DddFile* file, DddStrData* element) {
  local_InitPart(&element->hdr, file, DDD_KIND_STRDATA);
  return DFILE_GetReadableString(file, &element->text);
}

WORD LOCAL_ReadIndexedTray(DddFile* file, DddIndexedTray* tray) {
  local_InitPart(&tray->hdr, file, DDD_KIND_INDEXED_TRAY);
  WORD status = DFILE_ReadU16(file, &tray->a);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &tray->b);
  if (status == DDD_OK) status = DFILE_ReadU16(file, &tray->c);
  return status;
}

WORD LOCAL_ReadTypeSizeValue(DddFile* file, DddSlotValue* value) {
  local_InitPart(&value->hdr, file, DDD_KIND_TYPED_VALUE);
  return LOCAL_ReadDEVValue_toAnyType(file, &value->type, &value->size, &value->slot, &value->owned);
}

WORD LOCAL_SkipList(DddFile* file) {
  DWORD length = 0;
  WORD status = DFILE_ReadU32(file, &length);
  if (status == DDD_OK) status = DFILE_Seek(file, 1, length);
  return status;
}

WORD LOCAL_ReadList(WORD kind, DddFile* file, WORD* count, void** elements) {
  *count = 0;
  *elements = nullptr;
  std::size_t elementBytes = local_ElementBytes(kind);
  if (elementBytes == 0) return DDD_ERR_READ;
  DWORD length = 0;
  WORD status = DFILE_ReadU32(file, &length);
  if (status != DDD_OK) return status;
  DWORD start = file->position;
  if (length < 2 || length > file->size - start) return DDD_ERR_READ;
  DWORD end = start + length;
  WORD n = 0;
  status = DFILE_ReadU16(file, &n);
  if (status != DDD_OK) return status;
  if (static_cast<unsigned long long>(n) * local_MinElementSize(kind) > length - 2) return DDD_ERR_READ;
  if (n == 0) return DFILE_Seek(file, 0, end);

  auto* array = static_cast<BYTE*>(dddAllocBlock(elementBytes * n));
  if (array == nullptr) return DDD_ERR_NOMEM;
  WORD done = 0;
  for (; done < n; ++done) {
    status = local_ReadElement(kind, file, array + elementBytes * done);
    if (status == DDD_OK && file->position > end) {
      // The element ran past the list's own length.
      local_ReleaseElement(kind, array + elementBytes * done);
      status = DDD_ERR_READ;
    }
    if (status != DDD_OK) break;
  }
  if (status != DDD_OK) {
    for (WORD i = 0; i < done; ++i) local_ReleaseElement(kind, array + elementBytes * i);
    dddFreeBlock(array);
    return status;
  }
  *count = n;
  *elements = array;
  return DFILE_Seek(file, 0, end);
}

WORD DFILE_ExpandGroupedDevmodeValues(DddFile* file, DddValue* value) {
  if (file == nullptr || value == nullptr) return DDD_ERR_READ;
  if (value->type != DDD_VT_GROUPED || value->data == nullptr) return DDD_OK;
  if (value->size < 2) return DDD_ERR_READ;
  const auto* raw = static_cast<const BYTE*>(value->data);
  WORD position = static_cast<WORD>(raw[0] | (raw[1] << 8));

  // Read the group from the file the value came from, without moving it.
  DddFile copy = *file;
  BYTE fileByte = 0;
  WORD id = 0;
  DWORD offset = 0;
  WORD status = DFILE_GetDataEntry(&copy, 20, position, &fileByte, &id, &offset);
  if (status == DDD_OK) status = DFILE_Seek(&copy, 0, offset);
  DddGroupedValues* group = nullptr;
  if (status == DDD_OK) status = LOCAL_GetGroupedDevmodeValues(1, &copy, 20, &group);
  if (status != DDD_OK) return status;

  DddValue result{};
  result.type = group->elementType;
  result.size = group->elementSize;
  result.count = group->elementCount;
  if (group->elementType == DDD_VT_FLAG || group->elementType == DDD_VT_LOGFONT_LONG) {
    // Converted elements are 4 bytes each, whatever the stored element size.
    if (group->elementType == DDD_VT_LOGFONT_LONG && group->elementSize < 4 && group->elementCount > 0) {
      DFREE_FreeGroupedDevmodeValues(group);
      return DDD_ERR_READ;
    }
    if (group->elementType == DDD_VT_FLAG && group->elementSize < 1 && group->elementCount > 0) {
      DFREE_FreeGroupedDevmodeValues(group);
      return DDD_ERR_READ;
    }
    auto* out = static_cast<BYTE*>(dddAllocBlock(static_cast<std::size_t>(group->elementCount) * 4));
    if (out == nullptr) {
      DFREE_FreeGroupedDevmodeValues(group);
      return DDD_ERR_NOMEM;
    }
    for (WORD i = 0; i < group->elementCount; ++i) {
      const BYTE* e = group->elements + static_cast<std::size_t>(i) * group->elementSize;
      if (group->elementType == DDD_VT_FLAG) {
        out[4 * i] = e[0] != 0 ? 1 : 0;
      } else {
        std::memcpy(out + 4 * i, e, 4);
      }
    }
    result.data = out;
    result.size = 4;
    result.owned = 1;
  } else {
    result.data = group->elements;
    result.owned = 0;
  }
  DFREE_FreeGroupedDevmodeValues(group);
  DFREE_FreeDevmodeValue(value);
  *value = result;
  return DDD_OK;
}
