// Feeds arbitrary bytes to the device-description reader as a main file (and,
// when its header names a plain companion, as that companion too), then reads
// every printer-information item and every record of every category.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/devmode/cddd.h"
#include "platform/base/unicode.h"
#include "platform/system/sysroot.h"

namespace {

// Runs the reader in a private directory tree under the system's temporary directory.
// LLVMFuzzerInitialize sets up the tree once and stores its paths in the two globals; each input
// is then written there as FUZZ.DDD, opened as a pair and read through the item, record and
// setting queries. What a query hands out is released before the next one, so that leaks and
// double releases show up. Loops driven by counts from the input are capped to keep a run short.
std::string g_driverDir;
std::string g_root;

// Uses the error_code overload because this runs at process exit, where a filesystem error must
// not throw.
void removeRoot() {
  std::error_code ec;
  std::filesystem::remove_all(g_root, ec);
}

// Holds 3 to 23 once each, with 17 moved up between 6 and 7.
constexpr WORD kCategories[] = {3, 4, 5, 6, 17, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23};

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Each value is expanded against the file its own record came from, which may be the companion,
// because the grouped-values record is looked up there.
void expandConditions(DddCondList& list) {
  for (WORD i = 0; i < list.count; ++i) DFILE_ExpandGroupedDevmodeValues(list.items[i].hdr.dddFile, &list.items[i].value);
}

// The category selects the cast, so it must be the one the record was read with; categories
// without conditions fall through to the default.
void exercise(WORD category, void* rec) {
  switch (category) {
    case 7:
    case 8: {
      auto* c = static_cast<DddConstraint*>(rec);
      DFILE_ExpandGroupedDevmodeValues(c->hdr.dddFile, &c->subject.value);
      expandConditions(c->conditions);
      expandConditions(c->solutions);
      break;
    }
    case 9: expandConditions(static_cast<DddImCondition*>(rec)->conditions); break;
    case 15: expandConditions(static_cast<DddQJCL*>(rec)->conditions); break;
    case 16: expandConditions(static_cast<DddKVT*>(rec)->conditions); break;
    case 23: expandConditions(static_cast<DddTrayIndex*>(rec)->conditions); break;
    default: break;
  }
}

// The queries of a setting: choices, values, names, icons and defaults.
void queries(DddFile* main, DddFile* comp, WORD ddmId) {
  void* value = nullptr;
  WORD type = 0, size = 0;
  if (ddma_GetDefaultPDEV(main, comp, ddmId, &value, &type, &size) == DDD_OK) {
    void* rec = nullptr;
    WORD cat = 0;
    // The value block is at least 4 bytes wide for the comparison.
    BYTE wide[8] = {};
    // At most 8 bytes are copied and the rest stay zero, so a 1-byte value can be compared at full
    // width. Strings are passed on in their own block, as this copy would cut them.
    if (value != nullptr && type != DDD_VT_STRING) std::memcpy(wide, value, size < 8 ? size : 8);
    const void* probe = type == DDD_VT_STRING ? value : wide;
    if (value != nullptr && ddma_GetDataX(DDD_READ_BRIEF, main, comp, ddmId, probe, &cat, &rec) == DDD_OK)
      ddd_Free(&rec, DDD_KIND_FROM_HEADER);
    dddFreeBlock(value);
  }
  for (WORD pos = 0; pos <= 3; ++pos) {
    DddGUIData* gui = nullptr;
    if (ddma_GetGUIData(main, comp, ddmId, pos, &gui) == DDD_OK) ddd_Free(&gui, DDD_KIND_GUIDATA);
    WCHAR* name = nullptr;
    void* v = nullptr;
    // Position 0 is tried with ddma_GetGUIData only; names and values are asked for from position
    // 1.
    if (pos > 0 && ddma_GetNameAndDEVMODE(main, comp, ddmId, pos, &name, &v, &type) == DDD_OK) {
      dddFreeBlock(name);
      dddFreeBlock(v);
    }
  }
  ddma_IsDefaultOption(main, comp, ddmId);
}

// The handle-level paper look-ups of a setting, which match each choice's
// value against the others (choices of few items only, to keep runs short).
void handleQueries(Finfo* finfo, WORD ddmId) {
  DddOption* option = nullptr;
  DWORD count = 0;
  WORD error = 0;
  // This first call supplies the number of choices for the limit below; its option is released at
  // once.
  if (!cdddGetSelectItemInfo(finfo, ddmId, nullptr, &count, nullptr, &option, &error)) return;
  cdddSelectItemInfoFree(option);
  if (count > 8) return;
  WORD w = 0, h = 0;
  cdddGetDefaultPaperSize(finfo, ddmId, &w, &h, &error);
  dddFreeBlock(cdddGetDefaultPaperName(finfo, ddmId, &error));
  for (WORD mode : {CDDD_MATCH_ID, CDDD_MATCH_SIZE}) {
    CdddPaperKey key{9, 2100, 2970, nullptr};
    CdddPaperKey result{};
    if (cdddSamePaper(finfo, ddmId, mode, &key, &result, &error)) cdddSamePaperFree(&result);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The process ID in the name keeps parallel fuzzing processes out of each other's files.
  std::string root = (std::filesystem::temp_directory_path() / ("ddd-fuzz-" + std::to_string(getpid()))).string();
  g_root = root;
  std::atexit(removeRoot);
  // The variable is set before the platform reset and the path lookup, so that both run with the
  // new root in place.
  setenv("ZEKOR_SYSROOT", root.c_str(), 1);
  zk_platform_reset();
  zk_path_to_host(zk_driver_directory(), &g_driverDir);
  std::filesystem::create_directories(g_driverDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  writeFile(g_driverDir + "/FUZZ.DDD", data, size);
  // The companion name takes 64 bytes at offset 160, so it is complete only in inputs of at least
  // 160 + 64 = 224 bytes.
  if (size >= 224) {
    std::string name(reinterpret_cast<const char*>(data) + 160, 64);
    name = name.substr(0, name.find('\0'));
    std::u16string wide = utf8_to_u16(name);
    bool plain = !name.empty() && dddIsPlainFileName(reinterpret_cast<const WCHAR*>(wide.c_str()));
    // Narrows the name to visible ASCII without wildcard, quote or pipe characters, because it
    // becomes part of a host file name.
    for (char c : name) plain = plain && c >= 0x21 && c < 0x7F && c != '*' && c != '?' && c != '"' && c != '<' &&
                                c != '>' && c != '|';
    // The companion gets the same bytes as the main file, so one input drives both readers.
    if (plain) writeFile(g_driverDir + "/" + name, data, size);
  }
  DddFile main{}, comp{};
  std::u16string path = zk_driver_directory() + u"\\FUZZ.DDD";
  if (ddd_OpenFile(reinterpret_cast<const WCHAR*>(path.c_str()), 0, &main, &comp) != DDD_OK) return 0;

  for (WORD k = 0; k < DDD_PRINTER_INFO_ITEMS; ++k) {
    const DddPrinterInfoDef* def = ddd_PrinterInfoDef(k);
    WORD n = ddd_GetPrinterInfo_numOfItem(&main, k);
    // A stored count can reach 65535, so only the first 16 elements are read one by one;
    // ddd_GetPrinterInfo_allItems covers the full count.
    for (WORD e = 0; e < n && e < 16; ++e) {
      if (def->elementSize == DDD_PI_STRING) {
        dddFreeBlock(ddd_GetPrinterInfo_orderedString_Indirect(&main, k, e));
      } else {
        ddd_GetPrinterInfo_orderedItem_Indirect(&main, k, def->elementSize, e);
      }
    }
    if (def->elementSize != DDD_PI_STRING) {
      WORD count = 0;
      void* all = nullptr;
      if (ddd_GetPrinterInfo_allItems(&main, k, def->elementSize, &count, &all) == DDD_OK) dddFreeBlock(all);
    }
  }
  Finfo finfo{&main, &comp, nullptr, nullptr, nullptr};
  // The model-name settings answer with a plain string, not a record.
  for (WORD id : {WORD{0x0001}, WORD{0x0103}}) handleQueries(&finfo, id);
  for (WORD c : kCategories) {
    WORD n = ddd_GetNumOfData(&main, c);
    for (WORD i = 1; i <= n && i <= 32; ++i) {
      for (WORD mode : {DDD_READ_BRIEF, DDD_READ_ALL}) {
        void* rec = nullptr;
        if (ddd_GetDataByIndexX(mode, &main, &comp, c, i, &rec) == DDD_OK) {
          exercise(c, rec);
          // The ID is saved before the record is released. Looking it up may lead to a different
          // record, as IDs can repeat and the first entry wins.
          WORD id = static_cast<DddRecord*>(rec)->id;
          ddd_Free(&rec, DDD_KIND_FROM_HEADER);
          if (ddd_GetDataByIDX(mode, &main, &comp, c, id, 0, &rec) == DDD_OK) ddd_Free(&rec, DDD_KIND_FROM_HEADER);
          if (c == 3 || c == 4) {
            for (WORD item = 1; item <= 4; ++item)
              if (ddd_GetDataByIDX(mode, &main, &comp, c, id, item, &rec) == DDD_OK) ddd_Free(&rec, DDD_KIND_FROM_HEADER);
            // Runs in one of the two modes only, so the setting queries are not repeated for the
            // same record.
            if (mode == DDD_READ_ALL) {
              queries(&main, &comp, id);
              handleQueries(&finfo, id);
            }
          }
        }
      }
    }
  }
  for (WORD kind = 0; kind <= 23; ++kind) {
    WCHAR* name = nullptr;
    if (ddd_GetDLLName(&main, kind, &name) == DDD_OK) dddFreeBlock(name);
  }
  WORD w = 0, h = 0;
  dddFreeBlock(ddd_GetPrinterBitmap(&main, &comp, 3, &w, &h));
  ddd_CloseFile(&main, &comp);
  return 0;
}
