// The device-description handle: opening a printer's data file pair with its
// pre-configuration, and the handle-level conveniences.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/common/qzlib_system.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/devmode/cddd.h"
#include "core/devmode/dme_table.h"
#include "core/devmode/preconfig_file.h"
#include "platform/base/memory.h"
#include "platform/spooler/spooler.h"

namespace {

BOOL local_Fail(WORD* error, WORD status) {
  if (error) *error = cdddErrSet(status);
  return FALSE;
}

BOOL local_HasFiles(const Finfo* finfo) { return finfo != nullptr && finfo->main != nullptr && finfo->companion != nullptr; }

WORD local_Lower(const DddPaper* paper, WORD* width, WORD* height) {
  if (width) *width = paper->paperLower.x;
  if (height) *height = paper->paperLower.y;
  return DDD_OK;
}

}  // namespace

WORD cdddErrSet(WORD status) {
  switch (status) {
    case DDD_OK: return CDDD_ERR_NONE;
    case DDD_ERR_NOTFOUND: return CDDD_ERR_NOTFOUND;
    case DDD_ERR_NOMEM: return CDDD_ERR_NOMEM;
    default: return CDDD_ERR_GENERAL;
  }
}

Finfo* cdddAllocFinfo() {
  auto* finfo = static_cast<Finfo*>(dddAllocBlock(sizeof(Finfo)));
  if (finfo == nullptr) return nullptr;
  finfo->main = static_cast<DddFile*>(dddAllocBlock(sizeof(DddFile)));
  finfo->companion = static_cast<DddFile*>(dddAllocBlock(sizeof(DddFile)));
  if (finfo->main == nullptr || finfo->companion == nullptr) {
    dddFreeBlock(finfo->main);
    dddFreeBlock(finfo->companion);
    dddFreeBlock(finfo);
    return nullptr;
  }
  return finfo;
}

void cddd_HandleFree(Finfo* finfo) {
  if (finfo == nullptr) return;
  dddFreeBlock(finfo->main);
  dddFreeBlock(finfo->companion);
  if (finfo->preConfig != nullptr) PreConfig_CloseFileEx(finfo->preConfig);
  if (finfo->dme != nullptr) DMETbl_DestroyDmeHandle(finfo->dme);
  dddFreeBlock(finfo);
}

WCHAR* cdddGetFileName(HANDLE printer) {
  if (printer == nullptr) return nullptr;
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_2W)) return nullptr;
  std::vector<BYTE> buf(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buf.data(), needed, &needed)) return nullptr;
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
  if (info->pDataFile == nullptr || info->pDataFile[0] == 0) return nullptr;
  return dddWideDup(info->pDataFile);
}

Finfo* cddd_Open(HANDLE printer) {
  if (printer == nullptr) return nullptr;
  Finfo* finfo = cdddAllocFinfo();
  if (finfo == nullptr) return nullptr;
  WCHAR* path = cdddGetFileName(printer);
  if (path == nullptr || ddd_OpenFile(path, 0, finfo->main, finfo->companion) != DDD_OK) {
    dddFreeBlock(path);
    cddd_HandleFree(finfo);
    return nullptr;
  }
  dddFreeBlock(path);

  // The pre-configuration file is optional: without one the handle has none.
  WCHAR* cfgPath = PreConfig_GetPreConfigFileName(finfo);
  WORD error = 0;
  WCHAR* model = cdddGetModelName(finfo, &error);
  if (cfgPath != nullptr && model != nullptr) {
    finfo->preConfig = PreConfig_OpenFileEx(model, cfgPath);
    finfo->dme = DMETbl_CreateDmeHandle(cfgPath, 1);
  }
  std::free(cfgPath);
  dddFreeBlock(model);
  return finfo;
}

BOOL cddd_Close(Finfo* finfo) {
  if (!local_HasFiles(finfo)) return FALSE;
  WORD status = ddd_CloseFile(finfo->main, finfo->companion);
  // A pair without a companion reports 1 for the companion alone.
  BOOL ok = (status & ~DDD_ERR_READ) == 0;
  cddd_HandleFree(finfo);
  return ok;
}

BOOL cdddGetDefaultDataInfo(Finfo* finfo, WORD ddmId, DWORD_PTR* value, WORD* type, WORD* error) {
  if (error) *error = 0;
  if (!local_HasFiles(finfo) || value == nullptr || type == nullptr) return local_Fail(error, DDD_ERR_READ);
  void* block = nullptr;
  WORD size = 0;
  WORD status = ddma_GetDefaultPDEV(finfo->main, finfo->companion, ddmId, &block, type, &size);
  if (status != DDD_OK) return local_Fail(error, status);
  if (*type == DDD_VT_STRING) {
    *value = reinterpret_cast<DWORD_PTR>(block);
    return TRUE;
  }
  DWORD v = 0;
  if (block != nullptr) std::memcpy(&v, block, size < 4 ? size : 4);
  dddFreeBlock(block);
  *value = v;
  return TRUE;
}

BOOL cdddGetDefaultDataFree(DWORD_PTR value, WORD type) {
  if (type != DDD_VT_STRING) return FALSE;
  dddFreeBlock(reinterpret_cast<void*>(value));
  return TRUE;
}

BOOL cdddGetDefaultPDEV(Finfo* finfo, WORD ddmId, void** value, WORD* error) {
  if (error) *error = 0;
  if (value) *value = nullptr;
  if (!local_HasFiles(finfo) || value == nullptr) return local_Fail(error, DDD_ERR_READ);
  WORD type = 0;
  WORD status = ddma_GetDefaultPDEV(finfo->main, finfo->companion, ddmId, value, &type);
  if (status != DDD_OK) return local_Fail(error, status);
  return *value != nullptr;
}

void cdddGetDefaultPDEVFree(void* value) { dddFreeBlock(value); }

BOOL cdddGetSelectItemInfo(Finfo* finfo, WORD ddmId, WORD* optionField, DWORD* itemCount, WCHAR** name,
                           DddOption** option, WORD* error) {
  if (error) *error = 0;
  if (option) *option = nullptr;
  if (!local_HasFiles(finfo) || option == nullptr) return local_Fail(error, DDD_ERR_READ);
  void* rec = nullptr;
  WORD category = 0;
  WORD status = ddma_GetDataX(DDD_READ_ALL, finfo->main, finfo->companion, ddmId, nullptr, &category, &rec);
  if (status != DDD_OK) return local_Fail(error, status);
  // The model name (no category) is a plain string without a record header.
  if (category != 3 && category != 4) {
    ddd_Free(&rec, category == 0 ? DDD_KIND_PLAIN : DDD_KIND_FROM_HEADER);
    return local_Fail(error, DDD_ERR_READ);
  }
  auto* opt = static_cast<DddOption*>(rec);
  if (optionField) *optionField = opt->optionField;
  if (itemCount) *itemCount = opt->items.count;
  if (name) *name = opt->name.text;
  *option = opt;
  return TRUE;
}

BOOL cdddSelectItemInfoFree(DddOption* option) {
  if (option == nullptr) return FALSE;
  return ddd_Free(&option, DDD_KIND_FROM_HEADER) == 0;
}

BOOL cdddGetSelectItemData(Finfo* finfo, WORD ddmId, WORD position, DddGUIData** data, WORD* error) {
  if (error) *error = 0;
  if (data) *data = nullptr;
  if (!local_HasFiles(finfo) || data == nullptr) return local_Fail(error, DDD_ERR_READ);
  WORD status = ddma_GetGUIData(finfo->main, finfo->companion, ddmId, position, data);
  if (status != DDD_OK) return local_Fail(error, status);
  return TRUE;
}

BOOL cdddSelectItemDataFree(DddGUIData** data) {
  if (data == nullptr || *data == nullptr) return TRUE;
  ddd_Free(data, DDD_KIND_GUIDATA);
  return TRUE;
}

BOOL cdddGetSelectItemForDataTbl(const DddGUIData* data, void** value, WCHAR** name, WORD* type, DddIconRaw** icon) {
  if (data == nullptr) return FALSE;
  if (value) *value = data->value;
  if (name) *name = data->name;
  if (type) *type = data->type;
  if (icon) *icon = data->icon;
  return TRUE;
}

BOOL cdddSearchItemData(Finfo* finfo, WORD ddmId, const void* value) {
  if (!local_HasFiles(finfo) || value == nullptr) return FALSE;
  void* rec = nullptr;
  WORD category = 0;
  if (ddma_GetDataX(DDD_READ_BRIEF, finfo->main, finfo->companion, ddmId, value, &category, &rec) != DDD_OK)
    return FALSE;
  // The model name (no category) is a plain string without a record header.
  ddd_Free(&rec, category == 0 ? DDD_KIND_PLAIN : DDD_KIND_FROM_HEADER);
  return category == 13 || category == 14;
}

WORD cdddGetMaxCopies(Finfo* finfo) {
  if (!local_HasFiles(finfo)) return 0;
  return static_cast<WORD>(ddd_GetPrinterInfo_orderedItem_Indirect(finfo->main, 4, 2, 0));
}

DddPaper* cdddGetPaperSizeInfo(Finfo* finfo, WORD ddmId, const void* value, WORD* category, WORD* error) {
  if (error) *error = 0;
  if (category) *category = 0;
  if (!local_HasFiles(finfo) || value == nullptr) {
    local_Fail(error, DDD_ERR_READ);
    return nullptr;
  }
  void* item = nullptr;
  WORD itemCategory = 0;
  WORD status = ddma_GetDataX(DDD_READ_BRIEF, finfo->main, finfo->companion, ddmId, value, &itemCategory, &item);
  if (status != DDD_OK) {
    local_Fail(error, status);
    return nullptr;
  }
  if (itemCategory == 0) {
    // The model name: a plain string, no choice that refers to a paper.
    ddd_Free(&item, DDD_KIND_PLAIN);
    local_Fail(error, DDD_ERR_READ);
    return nullptr;
  }
  void* paper = nullptr;
  WORD kind = 0;
  status = ddma_GetRefDataX(DDD_READ_ALL, finfo->main, finfo->companion, item, &kind, &paper);
  ddd_Free(&item, DDD_KIND_FROM_HEADER);
  if (status == DDD_OK && kind != 10) {
    ddd_Free(&paper, DDD_KIND_FROM_HEADER);
    status = DDD_ERR_READ;
  }
  if (status != DDD_OK) {
    local_Fail(error, status);
    return nullptr;
  }
  if (category) *category = 10;
  return static_cast<DddPaper*>(paper);
}

void cdddGetPaperSizeInfoFree(DddPaper* paper) {
  if (paper != nullptr) ddd_Free(&paper, 10);
}

BOOL cdddGetPaperSize(Finfo* finfo, WORD ddmId, const void* value, WORD* lowerWidth, WORD* lowerHeight,
                      WORD* upperWidth, WORD* upperHeight, WORD* error) {
  if (error) *error = 0;
  DddPaper* paper = cdddGetPaperSizeInfo(finfo, ddmId, value, nullptr, error);
  if (paper == nullptr) {
    if (error) *error = CDDD_ERR_GENERAL;
    return FALSE;
  }
  local_Lower(paper, lowerWidth, lowerHeight);
  if (upperWidth) *upperWidth = paper->paperUpper.x;
  if (upperHeight) *upperHeight = paper->paperUpper.y;
  cdddGetPaperSizeInfoFree(paper);
  return TRUE;
}

namespace {

// Matching reads as many bytes as each choice's own value type needs, and the
// choices need not share one type: match with a zero-padded copy of the value.
DddPaper* local_PaperOfValue(Finfo* finfo, WORD ddmId, const void* value, std::size_t size, WORD* error) {
  std::vector<BYTE> probe(size + 8, 0);
  std::memcpy(probe.data(), value, size);
  return cdddGetPaperSizeInfo(finfo, ddmId, probe.data(), nullptr, error);
}

DddPaper* local_DefaultPaper(Finfo* finfo, WORD ddmId, WORD* error) {
  void* value = nullptr;
  WORD type = 0;
  WORD size = 0;
  if (!local_HasFiles(finfo)) {
    local_Fail(error, DDD_ERR_READ);
    return nullptr;
  }
  WORD status = ddma_GetDefaultPDEV(finfo->main, finfo->companion, ddmId, &value, &type, &size);
  if (status != DDD_OK || value == nullptr) {
    local_Fail(error, status != DDD_OK ? status : DDD_ERR_NOTFOUND);
    return nullptr;
  }
  DddPaper* paper = local_PaperOfValue(finfo, ddmId, value, size, error);
  dddFreeBlock(value);
  return paper;
}

}  // namespace

BOOL cdddGetDefaultPaperSize(Finfo* finfo, WORD ddmId, WORD* width, WORD* height, WORD* error) {
  if (error) *error = 0;
  DddPaper* paper = local_DefaultPaper(finfo, ddmId, error);
  if (paper == nullptr) return FALSE;
  local_Lower(paper, width, height);
  cdddGetPaperSizeInfoFree(paper);
  return TRUE;
}

WCHAR* cdddGetDefaultPaperName(Finfo* finfo, WORD ddmId, WORD* error) {
  if (error) *error = 0;
  DddPaper* paper = local_DefaultPaper(finfo, ddmId, error);
  if (paper == nullptr) return nullptr;
  WCHAR* copy = paper->name.text ? dddWideDup(paper->name.text) : nullptr;
  if (paper->name.text != nullptr && copy == nullptr && error) *error = CDDD_ERR_NOMEM;
  if (paper->name.text == nullptr && error) *error = CDDD_ERR_GENERAL;
  cdddGetPaperSizeInfoFree(paper);
  return copy;
}

BOOL cdddIsSamePaperSize(WORD width1, WORD height1, WORD width2, WORD height2) {
  bool landscape = width1 > height1 && width2 > height2;
  bool portrait = width1 < height1 && width2 < height2;
  int a1 = width1, b1 = height1;
  int a2 = landscape || portrait ? width2 : height2;
  int b2 = landscape || portrait ? height2 : width2;
  return std::abs(a1 - a2) <= 10 && std::abs(b1 - b2) <= 10;
}

BOOL cdddSamePaper(Finfo* finfo, WORD ddmId, WORD mode, const CdddPaperKey* key, CdddPaperKey* result, WORD* error) {
  if (error) *error = CDDD_ERR_GENERAL;
  if (result) *result = CdddPaperKey{};
  if (!local_HasFiles(finfo) || key == nullptr || result == nullptr) return FALSE;
  if (mode == CDDD_MATCH_NAME && key->name == nullptr) return FALSE;
  DddOption* option = nullptr;
  DWORD count = 0;
  WORD err = 0;
  if (!cdddGetSelectItemInfo(finfo, ddmId, nullptr, &count, nullptr, &option, &err)) {
    if (error) *error = err;
    return FALSE;
  }
  cdddSelectItemInfoFree(option);
  if (count == 0) {
    if (error) *error = CDDD_ERR_NOTFOUND;
    return FALSE;
  }
  for (DWORD k = 1; k <= count; ++k) {
    DddGUIData* gui = nullptr;
    if (!cdddGetSelectItemData(finfo, ddmId, static_cast<WORD>(k), &gui, &err)) {
      if (error) *error = err;
      return FALSE;
    }
    DddPaper* paper =
        gui->value ? local_PaperOfValue(finfo, ddmId, gui->value, qzLib_GetGlobalSize(gui->value), &err) : nullptr;
    cdddSelectItemDataFree(&gui);
    if (paper == nullptr) {
      if (error) *error = err != 0 ? err : CDDD_ERR_GENERAL;
      return FALSE;
    }
    bool match = false;
    switch (mode) {
      case CDDD_MATCH_ID: match = paper->hdr.id == key->paperId; break;
      case CDDD_MATCH_SIZE:
        match = cdddIsSamePaperSize(paper->paperLower.x, paper->paperLower.y, key->width, key->height);
        break;
      case CDDD_MATCH_NAME: {
        const WCHAR* a = paper->name.text;
        std::size_t n = dddWideLength(a);
        match = a != nullptr && n == dddWideLength(key->name) && std::memcmp(a, key->name, n * sizeof(WCHAR)) == 0;
        break;
      }
      default: break;
    }
    if (match) {
      if (paper->name.text == nullptr) {
        cdddGetPaperSizeInfoFree(paper);
        return FALSE;
      }
      result->name = dddWideDup(paper->name.text);
      if (result->name == nullptr) {
        cdddGetPaperSizeInfoFree(paper);
        if (error) *error = CDDD_ERR_NOMEM;
        return FALSE;
      }
      result->paperId = paper->hdr.id;
      result->width = paper->paperLower.x;
      result->height = paper->paperLower.y;
      cdddGetPaperSizeInfoFree(paper);
      if (error) *error = CDDD_ERR_NONE;
      return TRUE;
    }
    cdddGetPaperSizeInfoFree(paper);
  }
  if (error) *error = CDDD_ERR_NOTFOUND;
  return FALSE;
}

void cdddSamePaperFree(CdddPaperKey* result) {
  if (result == nullptr) return;
  dddFreeBlock(result->name);
  result->name = nullptr;
}

WCHAR* cdddGetModelName(Finfo* finfo, WORD* error) {
  if (error) *error = 0;
  if (!local_HasFiles(finfo)) {
    local_Fail(error, DDD_ERR_READ);
    return nullptr;
  }
  DddFileInfo* info = nullptr;
  WORD status = ddd_GetFileInfo(finfo->main, &info);
  if (status != DDD_OK) {
    local_Fail(error, status);
    return nullptr;
  }
  WCHAR* copy = dddWideDup(info->modelName);
  ddd_Free(&info, DDD_KIND_FILEINFO);
  if (copy == nullptr) local_Fail(error, DDD_ERR_NOMEM);
  return copy;
}

SHORT cdddGetPrinterColor(Finfo* finfo) {
  if (!local_HasFiles(finfo)) return -1;
  BYTE color = 0;
  if (ddd_GetPrinterInfo_orderedItem(finfo->main, 5, 1, 0, &color) != DDD_OK || color == 0) return -1;
  return color == 2 ? 2 : 1;
}

WORD cdddGetICMVersion(Finfo* finfo) {
  if (!local_HasFiles(finfo)) return 0xFFFF;
  BYTE v = 0;
  if (ddd_GetPrinterInfo_orderedItem(finfo->main, 7, 1, 0, &v) != DDD_OK) return 0xFFFF;
  return v;
}
