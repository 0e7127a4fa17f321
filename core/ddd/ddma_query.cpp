// The records of a setting (a DDM ID): its option and choices, their names,
// values and icons, its default with the locale rules, and its default bit.
#include <cstring>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/ddd/qzlib_device.h"

namespace {

struct MapRow {
  WORD first;
  WORD last;
  WORD category;
  WORD recordId;  // 0: the DDM ID itself; kByValue: the caller's value
};

constexpr WORD kByValue = 0xFFFF;
constexpr WORD kAboveFixed = 0x011E;  // "any other above 0x011D"

// First matching row wins.
constexpr MapRow kMap[] = {
    {0x1021, 0x1021, 4, 0},          {0x110B, 0x110D, 4, 0},      {0x1001, 0x110F, 3, 0},
    {0x8001, 0x8001, 10, kByValue},  {0x8002, 0x8002, 5, kByValue}, {0x8003, 0x8003, 6, kByValue},
    {0x800B, 0x800B, 19, kByValue},  {kAboveFixed, 0xFFFF, 4, 0},  {0x011A, 0x011D, 4, 0x011A},
    {0x0001, 0x0001, 1, 0},          {0x0103, 0x0103, 1, 0},       {0x0112, 0x0115, 4, 0x0112},
    {0x0116, 0x0119, 4, 0x0116},
};

WORD local_Word(const void* p) {
  const auto* b = static_cast<const BYTE*>(p);
  return static_cast<WORD>(b[0] | (b[1] << 8));
}

DWORD local_Dword(const void* p) {
  DWORD v = 0;
  std::memcpy(&v, p, 4);
  return v;
}

// The caller's value equals the item's, compared by the item's value type.
bool local_ValueEquals(const DddValue& item, const void* value) {
  if (item.data == nullptr || value == nullptr) return false;
  switch (item.type) {
    case DDD_VT_FLAG:
    case DDD_VT_LONG:
    case DDD_VT_DWORD:
    case DDD_VT_LOGFONT_LONG: return item.size >= 4 && local_Dword(item.data) == local_Dword(value);
    case DDD_VT_SHORT:
    case DDD_VT_WORD: return item.size >= 2 && local_Word(item.data) == local_Word(value);
    case DDD_VT_STRING: {
      const auto* a = static_cast<const WCHAR*>(item.data);
      const auto* b = static_cast<const WCHAR*>(value);
      std::size_t n = dddWideLength(a);
      return n == dddWideLength(b) && std::memcmp(a, b, n * sizeof(WCHAR)) == 0;
    }
    case DDD_VT_FLOAT: {
      if (item.size < 4) return false;
      float x, y;
      std::memcpy(&x, item.data, 4);
      std::memcpy(&y, value, 4);
      return x == y;
    }
    case DDD_VT_BYTE: return item.size >= 1 && *static_cast<const BYTE*>(item.data) == *static_cast<const BYTE*>(value);
    default: return false;
  }
}

WORD local_ModelName(DddFile* mainFile, void** record) {
  DddFileInfo* info = nullptr;
  WORD status = ddd_GetFileInfo(mainFile, &info);
  if (status != DDD_OK) return status;
  WCHAR* copy = dddWideDup(info->modelName);
  ddd_Free(&info, DDD_KIND_FILEINFO);
  if (copy == nullptr) return DDD_ERR_NOMEM;
  *record = copy;
  return DDD_OK;
}

// Sets a 16- or 8-bit default in a value block that is large enough.
void local_SetWord(void* value, WORD size, WORD v) {
  if (value != nullptr && size >= 2) {
    auto* b = static_cast<BYTE*>(value);
    b[0] = static_cast<BYTE>(v);
    b[1] = static_cast<BYTE>(v >> 8);
  }
}

void local_SetByte(void* value, WORD size, BYTE v) {
  if (value != nullptr && size >= 1) *static_cast<BYTE*>(value) = v;
}

}  // namespace

void DDMIDtoCategory(WORD ddmId, const void* value, WORD* category, WORD* recordId) {
  WORD cat = 4;
  WORD id = ddmId;
  for (const auto& row : kMap) {
    if (ddmId < row.first || ddmId > row.last) continue;
    cat = row.category;
    if (row.recordId == kByValue) {
      id = value ? local_Word(value) : 0;
    } else if (row.recordId != 0) {
      id = row.recordId;
    }
    break;
  }
  if (category) *category = cat;
  if (recordId) *recordId = id;
}

WORD ddma_GetItemDataByDEVMODE(WORD mode, DddFile* mainFile, DddFile* companion, const void* option,
                               const void* value, WORD* category, void** record) {
  if (record == nullptr) return DDD_ERR_READ;
  *record = nullptr;
  if (category) *category = 0;
  const DddOption* opt = nullptr;
  if (option != nullptr) {
    WORD k = static_cast<const DddRecord*>(option)->kind;
    if (k == 3 || k == 4) opt = static_cast<const DddOption*>(option);
  }
  if (opt == nullptr) return DDD_ERR_READ;
  if (opt->items.count == 0) return DDD_ERR_NOTFOUND;
  WORD itemCategory = static_cast<WORD>(opt->hdr.kind + 10);
  for (WORD k = 0; k < opt->items.count; ++k) {
    void* rec = nullptr;
    WORD status = ddd_GetDataByIndexX(mode, mainFile, companion, itemCategory, opt->items.items[k].value, &rec);
    if (status != DDD_OK) return status;
    if (local_ValueEquals(static_cast<DddOptionItem*>(rec)->value, value)) {
      *record = rec;
      if (category) *category = itemCategory;
      return DDD_OK;
    }
    ddd_Free(&rec, itemCategory);
  }
  return DDD_ERR_NOTFOUND;
}

WORD ddma_GetDataX(WORD mode, DddFile* mainFile, DddFile* companion, WORD ddmId, const void* value, WORD* category,
                   void** record) {
  if (record == nullptr) return DDD_ERR_READ;
  *record = nullptr;
  if (category) *category = 0;
  if (mainFile == nullptr || companion == nullptr) return DDD_ERR_READ;
  WORD cat = 0, id = 0;
  DDMIDtoCategory(ddmId, value, &cat, &id);
  if (cat == 1) return local_ModelName(mainFile, record);
  WORD status;
  WORD outCat = cat;
  if ((cat == 3 || cat == 4) && value != nullptr) {
    void* option = nullptr;
    status = ddd_GetDataByIDX(DDD_READ_ALL, mainFile, companion, cat, id, 0, &option);
    if (status != DDD_OK) return status;
    status = ddma_GetItemDataByDEVMODE(mode, mainFile, companion, option, value, &outCat, record);
    ddd_Free(&option, cat);
  } else {
    status = ddd_GetDataByIDX(mode, mainFile, companion, cat, id, 0, record);
  }
  if (status != DDD_OK) {
    *record = nullptr;
    return status;
  }
  if (category) *category = outCat;
  return DDD_OK;
}

WORD ddma_GetItemDataX(WORD mode, DddFile* mainFile, DddFile* companion, WORD ddmId, WORD position, WORD* category,
                       void** record) {
  if (record == nullptr) return DDD_ERR_READ;
  *record = nullptr;
  if (category) *category = 0;
  WORD cat = 0, id = 0;
  DDMIDtoCategory(ddmId, nullptr, &cat, &id);
  if (cat == 3 || cat == 4) {
    void* option = nullptr;
    WORD status = ddd_GetDataByIDX(DDD_READ_ALL, mainFile, companion, cat, id, 0, &option);
    if (status != DDD_OK) return status;
    status = ddd_GetItemDataByIndexX(mode, FALSE, mainFile, companion, option, position, category, record);
    ddd_Free(&option, cat);
    return status;
  }
  if (cat == 5 || cat == 6 || cat == 10) {
    WORD status = ddd_GetDataByIndexX(mode, mainFile, companion, cat, position, record);
    if (status == DDD_OK && category) *category = cat;
    return status;
  }
  return DDD_ERR_NOTFOUND;
}

WORD ddma_GetRefDataX(WORD mode, DddFile* mainFile, DddFile* companion, const void* item, WORD* kind,
                      void** record) {
  if (record == nullptr) return DDD_ERR_READ;
  *record = nullptr;
  if (kind) *kind = 0;
  if (item == nullptr) return DDD_ERR_READ;
  WORD k = static_cast<const DddRecord*>(item)->kind;
  if (k != 13 && k != 14) return DDD_ERR_READ;
  const auto* it = static_cast<const DddOptionItem*>(item);
  WORD status = ddd_GetDataByIDX(mode, mainFile, companion, it->refCategory, it->refId.value, 0, record);
  if (status == DDD_OK && kind) *kind = static_cast<DddRecord*>(*record)->kind;
  return status;
}

WORD ddma_GetNameFromDDD(DddFile* mainFile, DddFile* companion, WORD ddmId, const void* value, WCHAR** name) {
  if (name == nullptr) return DDD_ERR_READ;
  *name = nullptr;
  WORD cat = 0;
  DDMIDtoCategory(ddmId, value, &cat, nullptr);
  void* rec = nullptr;
  WORD status = ddma_GetDataX(DDD_READ_BRIEF, mainFile, companion, ddmId, value, nullptr, &rec);
  if (status != DDD_OK) return status;
  if (cat == 1) {
    *name = static_cast<WCHAR*>(rec);
    return DDD_OK;
  }
  WCHAR* text = ddd_GetNameFromData(rec);
  if (text == nullptr) {
    ddd_Free(&rec, DDD_KIND_FROM_HEADER);
    return DDD_ERR_READ;
  }
  *name = dddWideDup(text);
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  return *name != nullptr ? DDD_OK : DDD_ERR_NOMEM;
}

WORD local_SetNameAndDevmode(DddFile* mainFile, DddFile* companion, const void* record, WCHAR** name, void** value,
                             WORD* type) {
  (void)mainFile;
  (void)companion;
  if (name) *name = nullptr;
  if (value) *value = nullptr;
  if (type) *type = 0;
  if (record == nullptr || name == nullptr || value == nullptr || type == nullptr) return DDD_ERR_READ;
  const auto* hdr = static_cast<const DddRecord*>(record);
  WCHAR* text = ddd_GetNameFromData(record);
  WCHAR* nameCopy = nullptr;
  if (text != nullptr && (nameCopy = dddWideDup(text)) == nullptr) return DDD_ERR_NOMEM;
  switch (hdr->kind) {
    case 3:
    case 4: break;
    case 5:
    case 6:
    case 10: {
      auto* v = static_cast<BYTE*>(dddAllocBlock(2));
      if (v == nullptr) {
        dddFreeBlock(nameCopy);
        return DDD_ERR_NOMEM;
      }
      local_SetWord(v, 2, hdr->id);
      *value = v;
      *type = DDD_VT_WORD;
      break;
    }
    case 13:
    case 14: {
      const DddValue& iv = static_cast<const DddOptionItem*>(record)->value;
      if (iv.data != nullptr) {
        void* v = dddAllocBlock(iv.size);
        if (v == nullptr) {
          dddFreeBlock(nameCopy);
          return DDD_ERR_NOMEM;
        }
        std::memcpy(v, iv.data, iv.size);
        *value = v;
      }
      *type = iv.type;
      break;
    }
    default: dddFreeBlock(nameCopy); return DDD_ERR_READ;
  }
  *name = nameCopy;
  return DDD_OK;
}

WORD ddma_GetNameAndDEVMODE(DddFile* mainFile, DddFile* companion, WORD ddmId, WORD position, WCHAR** name,
                            void** value, WORD* type) {
  if (name) *name = nullptr;
  if (value) *value = nullptr;
  if (position == 0) return DDD_ERR_READ;
  void* rec = nullptr;
  WORD status = ddma_GetItemDataX(DDD_READ_ALL, mainFile, companion, ddmId, position, nullptr, &rec);
  if (status != DDD_OK) return status;
  status = local_SetNameAndDevmode(mainFile, companion, rec, name, value, type);
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  return status;
}

WORD ddma_GetIconData(DddFile* mainFile, DddFile* companion, const void* record, DddIconRaw** icon) {
  if (icon == nullptr) return DDD_ERR_READ;
  *icon = nullptr;
  if (record == nullptr) return DDD_ERR_READ;
  WORD iconId = 0;
  switch (static_cast<const DddRecord*>(record)->kind) {
    case 3:
    case 4: iconId = static_cast<const DddOption*>(record)->icon.value; break;
    case 13:
    case 14: iconId = static_cast<const DddOptionItem*>(record)->icon.value; break;
    default: return DDD_ERR_READ;
  }
  if (iconId == 0) return DDD_ERR_NOTFOUND;
  void* rec = nullptr;
  WORD status = ddd_GetDataByIDX(DDD_READ_ALL, mainFile, companion, 18, iconId, 0, &rec);
  if (status != DDD_OK) return status;
  auto* ic = static_cast<DddIcon*>(rec);
  *icon = ic->raw;
  ic->raw = nullptr;
  ddd_Free(&rec, 18);
  return DDD_OK;
}

WORD ddma_GetGUIData(DddFile* mainFile, DddFile* companion, WORD ddmId, WORD position, DddGUIData** data) {
  if (data == nullptr) return DDD_ERR_READ;
  *data = nullptr;
  void* rec = nullptr;
  WORD status = position == 0 ? ddma_GetDataX(DDD_READ_ALL, mainFile, companion, ddmId, nullptr, nullptr, &rec)
                              : ddma_GetItemDataX(DDD_READ_ALL, mainFile, companion, ddmId, position, nullptr, &rec);
  if (status != DDD_OK) return status;
  WORD cat = 0;
  DDMIDtoCategory(ddmId, nullptr, &cat, nullptr);
  if (cat == 1) {
    // The model name is a plain string, not a record.
    ddd_Free(&rec, DDD_KIND_PLAIN);
    return DDD_ERR_READ;
  }
  auto* gui = static_cast<DddGUIData*>(DALLOC_AllocData(mainFile, DDD_KIND_GUIDATA));
  if (gui == nullptr) {
    ddd_Free(&rec, DDD_KIND_FROM_HEADER);
    return DDD_ERR_NOMEM;
  }
  status = local_SetNameAndDevmode(mainFile, companion, rec, &gui->name, &gui->value, &gui->type);
  if (status == DDD_OK) {
    WORD kind = static_cast<DddRecord*>(rec)->kind;
    if (kind == 3 || kind == 4 || kind == 13 || kind == 14) {
      WORD iconStatus = ddma_GetIconData(mainFile, companion, rec, &gui->icon);
      if (iconStatus != DDD_OK && iconStatus != DDD_ERR_NOTFOUND) status = iconStatus;
    }
  }
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  if (status != DDD_OK) {
    ddd_Free(&gui, DDD_KIND_GUIDATA);
    return status;
  }
  *data = gui;
  return DDD_OK;
}

WORD ddma_GetDefaultPDEV(DddFile* mainFile, DddFile* companion, WORD ddmId, void** value, WORD* type, WORD* size) {
  if (value == nullptr || type == nullptr) return DDD_ERR_READ;
  *value = nullptr;
  *type = 0;
  if (size) *size = 0;
  WORD cat = 0, id = 0;
  DDMIDtoCategory(ddmId, nullptr, &cat, &id);
  if (cat != 3 && cat != 4) return DDD_ERR_READ;
  if (id == 0) return DDD_ERR_NOTFOUND;

  void* rec = nullptr;
  WORD status = ddd_GetDataByIDX(DDD_READ_ALL, mainFile, companion, cat, id, 0, &rec);
  if (status != DDD_OK) return status;
  auto* option = static_cast<DddOption*>(rec);
  WORD position = option->defaultPos;
  if (position < 1 || position > option->items.count) {
    ddd_Free(&rec, cat);
    return DDD_ERR_READ;
  }
  WORD itemId = option->items.items[position - 1].value;
  ddd_Free(&rec, cat);

  WORD itemCategory = static_cast<WORD>(cat + 10);
  status = ddd_GetDataByIDX(DDD_READ_BRIEF, mainFile, companion, itemCategory, itemId, 0, &rec);
  if (status != DDD_OK) return status;
  auto* item = static_cast<DddOptionItem*>(rec);
  WORD vtype = item->value.type;
  WORD vsize = item->value.size;
  void* copy = nullptr;
  if (item->value.data != nullptr) {
    copy = dddAllocBlock(vsize);
    if (copy == nullptr) {
      ddd_Free(&rec, itemCategory);
      return DDD_ERR_NOMEM;
    }
    std::memcpy(copy, item->value.data, vsize);
  }
  ddd_Free(&rec, itemCategory);

  // Locale rules, only after a value was read.
  if (ddmId == 0x0008 || ddmId == 0x0720 || ddmId == 0x0147) {
    DWORD flags = ddd_GetPrinterInfo_orderedItem_Indirect(mainFile, 26, 4, 0);
    if ((flags & (1u << 22)) != 0 && driver_get_letter_flag(mainFile) == 1)
      local_SetWord(copy, vsize, ddmId == 0x0147 ? 3 : 1);
  } else if (ddmId == 0x1104) {
    if (qzLib_CheckCapability_Indirect(mainFile, qzLib_CapabilityBit(32))) {
      BYTE group = qzlib_GetPaperSizeGroupDefault(qzLib_CheckCapability_Indirect(mainFile, qzLib_CapabilityBit(39)));
      if (group != 254) local_SetByte(copy, vsize, group);
    }
  } else if (ddmId == 0x1106) {
    if (qzLib_CheckCapability_Indirect(mainFile, qzLib_CapabilityBit(33))) {
      BYTE v = qzlib_Get8K16KDefault();
      if (v != 254) local_SetByte(copy, vsize, v);
    }
  } else if (ddmId == 0x070C) {
    LANGID lang = 0;
    if (qzLib_GetLANGID(&lang) && lang != 1041) local_SetByte(copy, vsize, 1);
  }
  *value = copy;
  *type = vtype;
  if (size) *size = copy != nullptr ? vsize : 0;
  return DDD_OK;
}

BOOL optionID2optionFlag(WORD ddmId, DWORD* flag) {
  if (ddmId < 0x1001 || ddmId > 0x1040) return FALSE;
  if (flag) *flag = 1u << ((ddmId - 0x1001) % 32);
  return TRUE;
}

WORD ddma_IsDefaultOption(DddFile* mainFile, DddFile* companion, WORD ddmId) {
  (void)companion;
  if (ddmId < 0x1001 || ddmId > 0x110F) return 1;
  DWORD flag = 0;
  if (!optionID2optionFlag(ddmId, &flag)) return 1;
  DWORD bits = 0;
  if (ddd_GetPrinterInfo_orderedItem(mainFile, 12, 4, 0, &bits) != DDD_OK) return 1;
  return (bits & flag) != 0 ? 0 : 1;
}
