// ddd-dump: lists a device description through the driver's own reader:
// header, versions, printer-information items, categories and every record.
//
//   ddd-dump <path of the .DDD file>
//
// The reader opens Windows paths of the system root, as the driver does. The
// tool therefore installs the file's directory (the main file, its companion
// and any resource library beside them) into the driver directory of a fresh
// temporary system root and opens it from there.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/base/unicode.h"
#include "platform/system/sysroot.h"

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"

namespace {

std::string narrow(const WCHAR* s) {
  if (s == nullptr) return "(none)";
  std::string out = "\"";
  for (; *s; ++s) {
    char32_t c = *s;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
      out += buf;
    }
  }
  return out + "\"";
}

std::string name(const DddName& n) { return narrow(n.text); }

std::string hexBytes(const BYTE* p, std::size_t n, std::size_t limit = 32) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < n && i < limit; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", p[i]);
    out += buf;
  }
  if (n > limit) out += "...";
  return out;
}

std::string value(const DddValue& v) {
  char buf[64];
  if (v.data == nullptr) {
    std::snprintf(buf, sizeof buf, "%u:-", v.type);
    return buf;
  }
  const auto* b = static_cast<const BYTE*>(v.data);
  std::string out = std::to_string(v.type) + ":";
  switch (v.type) {
    case DDD_VT_STRING: return out + narrow(static_cast<const WCHAR*>(v.data));
    case DDD_VT_SHORT:
    case DDD_VT_WORD:
    case DDD_VT_GROUPED:
      if (v.size >= 2) return out + std::to_string(b[0] | (b[1] << 8));
      break;
    case DDD_VT_FLAG:
    case DDD_VT_LONG:
    case DDD_VT_DWORD:
    case DDD_VT_LOGFONT_LONG:
      if (v.size >= 4) {
        std::snprintf(buf, sizeof buf, "0x%08X",
                      static_cast<unsigned>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<unsigned>(b[3]) << 24)));
        return out + buf;
      }
      break;
    case DDD_VT_BYTE:
      if (v.size >= 1) return out + std::to_string(b[0]);
      break;
    default: break;
  }
  return out + "x:" + hexBytes(b, v.size);
}

std::string slot(WORD type, WORD size, const DddSlot& s) {
  DddValue v{type, size, nullptr, 1, 0};
  v.data = type == DDD_VT_STRING ? static_cast<void*>(s.text) : const_cast<BYTE*>(s.bytes);
  if (size == 0) v.data = nullptr;
  return value(v);
}

std::string ids(const DddIdList& l) {
  std::string out = "[";
  for (WORD i = 0; i < l.count; ++i) out += (i ? ", " : "") + std::to_string(l.items[i].value);
  return out + "]";
}

std::string cond(const DddCondition& c, bool connector) {
  std::string out = "(" + std::to_string(c.first) + ", " + std::to_string(c.compare) + ", ";
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%04X", c.setting);
  out += buf;
  out += ", " + value(c.value);
  if (connector) out += ", " + std::to_string(c.connector);
  return out + ")";
}

std::string conds(const DddCondList& l, bool connector) {
  std::string out = "[";
  for (WORD i = 0; i < l.count; ++i) out += (i ? ", " : "") + cond(l.items[i], connector);
  return out + "]";
}

std::string pt(const DddPoint& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

void field(const char* n, const std::string& v) { std::printf("    %-13s %s\n", n, v.c_str()); }
void field(const char* n, unsigned v) { std::printf("    %-13s %u\n", n, v); }

void dumpRecord(WORD category, void* rec) {
  switch (category) {
    case 3:
    case 4: {
      auto* r = static_cast<DddOption*>(rec);
      field("name", name(r->name));
      field("option_field", r->optionField);
      field("default", r->defaultPos);
      field("elem_a", r->elemA.value);
      field("items", ids(r->items));
      field("list_b", ids(r->listB));
      field("list_c", ids(r->listC));
      field("icon", r->icon.value);
      field("name2", name(r->name2));
      break;
    }
    case 13:
    case 14: {
      auto* r = static_cast<DddOptionItem*>(rec);
      field("name", name(r->name));
      field("ref_category", r->refCategory);
      field("ref_id", r->refId.value);
      field("elem_d", r->elemD.value);
      field("list_e", ids(r->listE));
      field("list_f", ids(r->listF));
      field("value", value(r->value));
      field("icon", r->icon.value);
      break;
    }
    case 5:
    case 6: {
      auto* r = static_cast<DddTray*>(rec);
      field("name", name(r->name));
      field("name2", name(r->name2));
      field("size_id", r->sizeId);
      field("smallest", pt(r->lower));
      field("largest", pt(r->upper));
      field("tray_field", r->trayField);
      field("papers", ids(r->papers));
      field("feeds", ids(r->feeds));
      field("tray_byte", r->trayByte);
      break;
    }
    case 7:
    case 8: {
      auto* r = static_cast<DddConstraint*>(rec);
      field("subject", cond(r->subject, false));
      field("field", r->constraintField);
      field("text", name(r->text));
      field("conditions", conds(r->conditions, true));
      field("solutions", conds(r->solutions, false));
      break;
    }
    case 9: {
      auto* r = static_cast<DddImCondition*>(rec);
      field("conditions", conds(r->conditions, true));
      field("x", r->image.x);
      field("y", r->image.y);
      field("image", r->image.image.value);
      break;
    }
    case 10: {
      auto* r = static_cast<DddPaper*>(rec);
      field("name", name(r->name));
      field("paper_byte", r->paperByte);
      field("size", pt(r->paperLower) + " - " + pt(r->paperUpper));
      field("margins", pt(r->marginLower) + " - " + pt(r->marginUpper));
      field("imageable", pt(r->imageableLower) + " - " + pt(r->imageableUpper));
      field("field1", r->field1);
      field("field2", r->field2);
      field("field3", r->field3);
      field("size_d", r->sizeIdD == 0 ? std::string("none") : pt(r->sizeDLower) + " - " + pt(r->sizeDUpper));
      field("flags", r->additionalFlags);
      break;
    }
    case 11: {
      auto* r = static_cast<DddFont*>(rec);
      field("name", name(r->name));
      field("name2", narrow(r->name2));
      std::string s = "[";
      for (WORD i = 0; i < r->substCount; ++i) s += (i ? ", " : "") + narrow(r->substNames[i]);
      field("subst", s + "]");
      s = "[";
      for (WORD i = 0; i < r->secondCount; ++i) s += (i ? ", " : "") + narrow(r->secondNames[i]);
      field("second", s + "]");
      field("metrics", std::to_string(r->metricsSize) + " bytes");
      field("flags", r->additionalFlags);
      s = "[";
      for (WORD i = 0; i < r->valueCount; ++i)
        s += (i ? ", " : "") + slot(r->values[i].type, r->values[i].size, r->values[i].slot);
      field("values", s + "]");
      break;
    }
    case 12: {
      auto* r = static_cast<DddImage*>(rec);
      field("width", r->width);
      field("height", r->height);
      field("bitmap", std::to_string(r->bitmapSize) + " bytes");
      break;
    }
    case 15: {
      auto* r = static_cast<DddQJCL*>(rec);
      char buf[16];
      std::snprintf(buf, sizeof buf, "0x%04X", r->valueSetting);
      field("setting", buf);
      field("conditions", conds(r->conditions, true));
      field("command", name(r->command));
      field("argument", name(r->argument));
      field("flags", r->additionalFlags);
      break;
    }
    case 16: {
      auto* r = static_cast<DddKVT*>(rec);
      field("conditions", conds(r->conditions, true));
      field("byte1", r->byte1);
      field("byte2", r->byte2);
      field("data", "x:" + hexBytes(r->data, r->dataSize));
      break;
    }
    case 17: {
      auto* r = static_cast<DddSize*>(rec);
      field("lower", pt(r->lower));
      field("upper", pt(r->upper));
      break;
    }
    case 18: {
      auto* r = static_cast<DddIcon*>(rec);
      field("icon", "x:" + hexBytes(r->raw->bytes, r->raw->size));
      break;
    }
    case 19: {
      auto* r = static_cast<DddPaperType*>(rec);
      field("name", name(r->name));
      field("name2", name(r->name2));
      field("duplex", r->duplex);
      break;
    }
    case 20: {
      auto* r = static_cast<DddGroupedValues*>(rec);
      field("group_field", r->groupField);
      field("element_type", r->elementType);
      field("element_size", r->elementSize);
      field("elements",
            std::to_string(r->elementCount) + " x:" + hexBytes(r->elements, std::size_t{r->elementCount} * r->elementSize));
      break;
    }
    case 21: {
      auto* r = static_cast<DddFavorite*>(rec);
      field("name", name(r->name));
      std::string s = "[";
      for (WORD i = 0; i < r->settingCount; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%04X", r->settings[i].setting);
        s += (i ? ", (" : "(") + std::string(buf) + ", " +
             slot(r->settings[i].type, r->settings[i].size, r->settings[i].slot) + ")";
      }
      field("settings", s + "]");
      break;
    }
    case 22: {
      auto* r = static_cast<DddAdcQuery*>(rec);
      field("field1", r->field1);
      field("field2", r->field2);
      field("type_a", r->typeA);
      field("size_a", r->sizeA);
      field("type_b", r->typeB);
      field("flags", r->additionalFlags);
      field("field3", r->field3);
      std::string s = "[";
      for (WORD i = 0; i < r->strings.count; ++i) s += (i ? ", " : "") + name(r->strings.items[i].text);
      field("strings", s + "]");
      s = "[";
      for (WORD i = 0; i < r->values.count; ++i)
        s += (i ? ", " : "") + slot(r->values.items[i].type, r->values.items[i].size, r->values.items[i].slot);
      field("values", s + "]");
      break;
    }
    case 23: {
      auto* r = static_cast<DddTrayIndex*>(rec);
      field("conditions", conds(r->conditions, true));
      std::string s = "[";
      for (WORD i = 0; i < r->trays.count; ++i)
        s += (i ? ", (" : "(") + std::to_string(r->trays.items[i].a) + ", " + std::to_string(r->trays.items[i].b) +
             ", " + std::to_string(r->trays.items[i].c) + ")";
      field("trays", s + "]");
      break;
    }
    default: break;
  }
}

constexpr WORD kCategories[] = {3, 4, 5, 6, 17, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23};

void dumpHeader(const char* title, DddFile* f) {
  DddFileInfo* info = nullptr;
  if (ddd_GetFileInfo(f, &info) != DDD_OK) {
    std::printf("%s: header unreadable\n", title);
    return;
  }
  std::printf("%s\n", title);
  std::printf("  header text     %s\n", narrow(info->headerText).c_str());
  std::printf("  version         %u.%u.%u (packed 0x%08X)\n", info->versionMajor, info->versionMinor,
              info->versionBuild, f->packedVersion);
  std::printf("  format version  0x%08X\n", static_cast<unsigned>(info->formatVersion));
  std::printf("  model           %s\n", narrow(info->modelName).c_str());
  std::printf("  companion       %s\n", info->companionName[0] ? narrow(info->companionName).c_str() : "(none)");
  std::printf("  size            %u bytes\n", f->size);
  ddd_Free(&info, DDD_KIND_FILEINFO);
}

void dumpItems(DddFile* f) {
  std::printf("printer information\n");
  for (WORD k = 0; k < DDD_PRINTER_INFO_ITEMS; ++k) {
    const DddPrinterInfoDef* def = ddd_PrinterInfoDef(k);
    WORD count = ddd_GetPrinterInfo_numOfItem(f, k);
    std::string out;
    for (WORD e = 0; e < count; ++e) {
      if (e) out += ", ";
      if (def->elementSize == DDD_PI_STRING) {
        WCHAR* s = ddd_GetPrinterInfo_orderedString_Indirect(f, k, e);
        out += s ? narrow(s) : std::string("(unreadable)");
        dddFreeBlock(s);
      } else {
        char buf[16];
        std::snprintf(buf, sizeof buf, def->elementSize == 4 ? "0x%08X" : "%u",
                      ddd_GetPrinterInfo_orderedItem_Indirect(f, k, def->elementSize, e));
        out += buf;
      }
    }
    if (def->count == DDD_PI_COUNTED) out = "[" + out + "]";
    std::printf("  item %-2u  %s\n", k, out.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ddd-dump <file.DDD>\n");
    return 2;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path source = fs::absolute(argv[1], ec);
  if (ec || !fs::is_regular_file(source, ec)) {
    std::fprintf(stderr, "ddd-dump: no file %s\n", argv[1]);
    return 1;
  }
  std::string rootTemplate = (fs::temp_directory_path(ec) / "ddd-dump-XXXXXX").string();
  if (mkdtemp(rootTemplate.data()) == nullptr) {
    std::fprintf(stderr, "ddd-dump: cannot make a temporary system root\n");
    return 1;
  }
  setenv("ZEKOR_SYSROOT", rootTemplate.c_str(), 1);
  zk_platform_reset();
  std::u16string driverDir = zk_driver_directory();
  std::string hostDir;
  if (!zk_path_to_host(driverDir, &hostDir) || (fs::create_directories(hostDir, ec), ec)) {
    std::fprintf(stderr, "ddd-dump: cannot make the driver directory\n");
    fs::remove_all(rootTemplate, ec);
    return 1;
  }
  for (const auto& entry : fs::directory_iterator(source.parent_path(), ec))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), fs::path(hostDir) / entry.path().filename(), ec);
  std::u16string path = driverDir + u"\\" + utf8_to_u16(source.filename().string());
  DddFile mainFile{};
  DddFile companion{};
  WORD status = ddd_OpenFile(reinterpret_cast<LPCWSTR>(path.c_str()), 0, &mainFile, &companion);
  if (status != DDD_OK) {
    std::fprintf(stderr, "ddd-dump: cannot open %s (status %u)\n", argv[1], status);
    zk_platform_reset();
    fs::remove_all(rootTemplate, ec);
    return 1;
  }
  dumpHeader("main file", &mainFile);
  if (companion.open) dumpHeader("companion file", &companion);
  dumpItems(&mainFile);
  int failures = 0;
  for (WORD c : kCategories) {
    WORD n = ddd_GetNumOfData(&mainFile, c);
    std::printf("category %u: %u record%s\n", c, n, n == 1 ? "" : "s");
    for (WORD i = 1; i <= n; ++i) {
      BYTE fileByte = 0;
      WORD id = 0;
      DWORD offset = 0;
      DFILE_GetDataEntry(&mainFile, c, i, &fileByte, &id, &offset);
      void* rec = nullptr;
      status = ddd_GetDataByIndexX(DDD_READ_ALL, &mainFile, &companion, c, i, &rec);
      std::printf("  record %u: id 0x%04X (%u) in %s at %u", i, id, id, fileByte == DDD_FILE_MAIN ? "main" : "companion",
                  offset);
      if (status != DDD_OK) {
        std::printf(": unreadable (status %u)\n", status);
        ++failures;
        continue;
      }
      std::printf("\n");
      dumpRecord(c, rec);
      ddd_Free(&rec, DDD_KIND_FROM_HEADER);
    }
  }
  ddd_CloseFile(&mainFile, &companion);
  zk_platform_reset();
  fs::remove_all(rootTemplate, ec);
  return failures == 0 ? 0 : 1;
}
