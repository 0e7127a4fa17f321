// devmode-dump: prints a devmode file (application 1,556, full 5,380 or
// extended 5,404 bytes) as its settings by DDM ID, one per line, read through
// the driver's own settings readers.
//
//   devmode-dump [--nonzero] FILE
//   devmode-dump --make-default MODEL.DDD OUT [--cfg FILE.cfg] [--newer]
//
// The second form opens a device description (and its companion beside it) in
// a temporary system root, fills a full-form devmode with the model's defaults
// (and the pre-configuration file's, when given), checks it and writes it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/ddd/ddd_file.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/dm_devmode.h"
#include "core/devmode/dme_table.h"
#include "core/devmode/kvtdevmode.h"
#include "core/devmode/preconfig_file.h"
#include "core/devmode/wntc_devmode.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/sysroot.h"

namespace {

// Prints a devmode as readable settings, or builds a default one from a model description, as the
// first argument chooses. To print, main loads the whole file, refuses one shorter than the public
// part, reports its header, then walks the ID tables and hands each ID to local_PrintSetting,
// which reads the value and formats it by type. To build, local_MakeDefault sets up a temporary
// system root, copies the model's files into it, opens them, fills and checks the devmode, writes
// it and removes the root. The form name depends on the exact file size alone and does not steer
// the reading.
const char* local_FormName(std::size_t size) {
  if (size == KVTDM_APP_SIZE) return "application";
  if (size == KVTDM_FULL_SIZE) return "full";
  if (size == KVTDM_EXT_SIZE) return "extended";
  return "unknown";
}

// The text of a string field, at most maxChars units. Some fields lie at odd
// offsets (0x0149 at 693), so the units are copied out, not read in place.
std::u16string local_FieldText(const void* field, std::size_t maxChars) {
  std::u16string text;
  const auto* p = static_cast<const BYTE*>(field);
  // A null field gives an empty text. A text that fills its field has no terminator, so maxChars
  // is what ends the loop then.
  for (std::size_t i = 0; p != nullptr && i < maxChars; ++i) {
    WCHAR c;
    std::memcpy(&c, p + 2 * i, sizeof c);
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

// Quotes and backslashes are escaped after the conversion to UTF-8. That can't split a character,
// since neither byte occurs inside a multi-byte sequence.
std::string local_Quoted(std::u16string_view text) {
  std::string out = "\"";
  for (char c : u16_to_utf8(text)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// One setting's line; false when the file does not hold it.
bool local_PrintSetting(WORD id, const BYTE* dm, std::size_t size, bool nonzeroOnly) {
  WORD type = 0;
  DWORD valueSize = 0;
  DWORD_PTR value = 0;
  // False tells main to give up the current table, so it is returned only here. An unreadable
  // setting, or one hidden by nonzeroOnly, returns true and the walk goes on.
  if (!cdm_DevmodeHolds(id, size)) return false;
  const WORD status = cdm_ReadValue(id, dm, size, nullptr, &type, &valueSize, &value);
  // This comes before the nonzeroOnly tests, so a setting that can't be read is reported even with
  // --nonzero.
  if (status != DDM_OK) {
    std::printf("0x%04X unreadable (status %u)\n", id, status);
    return true;
  }
  // The capacity is in bytes and is halved below to count UTF-16 units: 64 bytes allow 32 units.
  // If it stays 0, the text comes out empty.
  DWORD capacity = 0;
  dma_GetInfo(id, nullptr, nullptr, nullptr, &capacity, const_cast<BYTE*>(dm), nullptr, nullptr, nullptr, nullptr);
  if (type == CDM_TYPE_STRING) {
    // For strings and fonts the value holds the address of the field, not a number, so it must not
    // reach the numeric code below.
    const void* field = reinterpret_cast<const void*>(value);
    const std::u16string text = local_FieldText(field, capacity / 2);
    if (nonzeroOnly && text.empty()) return true;
    std::printf("0x%04X string %s\n", id, field != nullptr ? local_Quoted(text).c_str() : "(none)");
    return true;
  }
  if (type == CDM_TYPE_LOGFONT) {
    LOGFONTW f;
    // The font is copied out because its address need not be aligned for a LOGFONTW.
    std::memcpy(&f, reinterpret_cast<const void*>(value), sizeof f);
    if (nonzeroOnly && f.lfHeight == 0 && f.lfWeight == 0 && f.lfFaceName[0] == 0) return true;
    std::printf("0x%04X logfont height=%d width=%d escapement=%d orientation=%d weight=%d italic=%u charset=%u face=%s\n",
                id, f.lfHeight, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight, f.lfItalic, f.lfCharSet,
                local_Quoted(local_FieldText(f.lfFaceName, LF_FACESIZE)).c_str());
    return true;
  }
  // DWORD_PTR can be 64 bits wide; numeric settings use the low 32.
  const DWORD number = static_cast<DWORD>(value & 0xFFFFFFFF);
  if (nonzeroOnly && number == 0) return true;
  // The casts bring back the sign that the unsigned number lost: a short stored as 0xFFFF arrives
  // as 65535 and is printed as -1.
  if (type == CDM_TYPE_SHORT) std::printf("0x%04X short %d\n", id, static_cast<SHORT>(number));
  else if (type == CDM_TYPE_LONG || type == CDM_TYPE_FONTMEMBER) std::printf("0x%04X long %d\n", id, static_cast<INT>(number));
  else if (type == CDM_TYPE_FLAG) std::printf("0x%04X flag %u\n", id, number);
  else std::printf("0x%04X %s %u (0x%X)\n", id, type == CDM_TYPE_BYTE ? "byte" : type == CDM_TYPE_WORD ? "word" : "dword",
                   number, number);
  return true;
}

// Copies a host file into the driver directory of the current system root.
bool local_Install(const std::filesystem::path& source, const std::u16string& driverDir, std::u16string* path) {
  namespace fs = std::filesystem;
  std::string hostDir;
  std::error_code ec;
  // The comma expression creates the directory first and then tests ec, so either a path that
  // can't be mapped or a directory that can't be made ends the copy. *path is set only after the
  // copy succeeded.
  if (!zk_path_to_host(driverDir, &hostDir) || (fs::create_directories(hostDir, ec), ec)) return false;
  fs::copy_file(source, fs::path(hostDir) / source.filename(), fs::copy_options::overwrite_existing, ec);
  if (ec) return false;
  *path = driverDir + u"\\" + u16(source.filename().string());
  return true;
}

int local_MakeDefault(const char* dddPath, const char* outPath, const char* cfgPath, DmBuild build) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The path is made absolute because its parent directory is listed below, and a bare file name
  // such as MODEL.DDD has an empty parent.
  const fs::path source = fs::absolute(dddPath, ec);
  if (ec || !fs::is_regular_file(source, ec)) {
    std::fprintf(stderr, "devmode-dump: no file %s\n", dddPath);
    return 1;
  }
  std::string root = (fs::temp_directory_path(ec) / "devmode-dump-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, so root holds the real directory name from
  // here on. The returns up to this point leave nothing to clean up.
  if (mkdtemp(root.data()) == nullptr) {
    std::fprintf(stderr, "devmode-dump: cannot make a temporary system root\n");
    return 1;
  }
  // The variable must be set before the reset and before the driver directory is asked for, so
  // that the copies below land in the temporary root.
  setenv("ZEKOR_SYSROOT", root.c_str(), 1);
  zk_platform_reset();
  int rc = 1;
  const std::u16string driverDir = zk_driver_directory();
  std::u16string path;
  bool installed = local_Install(source, driverDir, &path);
  // The other regular files beside the model are copied too, so the companion is found without
  // working out its name. After one failed copy, installed stays false and the remaining files are
  // not copied.
  for (const auto& entry : fs::directory_iterator(source.parent_path(), ec)) {
    std::u16string ignored;
    if (entry.is_regular_file() && entry.path() != source) installed = installed && local_Install(entry.path(), driverDir, &ignored);
  }
  Finfo* finfo = installed ? cdddAllocFinfo() : nullptr;
  if (finfo != nullptr && ddd_OpenFile(path.c_str(), 0, finfo->main, finfo->companion) == DDD_OK) {
    WORD error = 0;
    WCHAR* model = cdddGetModelName(finfo, &error);
    std::u16string cfg;
    // The pre-configuration is looked up by model name, so it is opened only when the model gave
    // one. It has to be attached to finfo before the defaults are filled in. A null result only
    // prints a warning, and the model's own defaults are still written.
    if (cfgPath != nullptr && model != nullptr && local_Install(fs::absolute(cfgPath, ec), driverDir, &cfg)) {
      finfo->preConfig = PreConfig_OpenFileEx(model, cfg.c_str());
      finfo->dme = DMETbl_CreateDmeHandle(cfg.c_str(), 1);
      if (finfo->preConfig == nullptr) std::fprintf(stderr, "devmode-dump: the pre-configuration file gives nothing\n");
    }
    GlobalFree(model);
    // The buffer starts zeroed, so a field the defaults do not fill is written as 0.
    std::vector<BYTE> dm(KVTDM_FULL_SIZE, 0);
    const int filled = cdm_SetDefaultDevmode(finfo, dm.data(), dm.size(), nullptr, u"DummyName", build);
    const int ours = cdm_IsDevmode(finfo, dm.data(), dm.size(), nullptr, build);
    std::printf("default devmode of %s: filled %s, driver's own %s\n", dddPath, filled ? "completely" : "with failures",
                ours ? "yes" : "no");
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(dm.data()), static_cast<std::streamsize>(dm.size()));
    // The file is written even if filling or the check failed; the exit status is 0 only when the
    // write, the fill and the check all succeeded.
    rc = out && filled == 1 && ours == 1 ? 0 : 1;
    if (!out) std::fprintf(stderr, "devmode-dump: cannot write %s\n", outPath);
    cddd_Close(finfo);
  } else {
    std::fprintf(stderr, "devmode-dump: cannot open %s\n", dddPath);
    // A handle whose files did not open is released with cddd_HandleFree; cddd_Close is for one
    // that was opened.
    if (finfo != nullptr) cddd_HandleFree(finfo);
  }
  // The platform is reset again before its root directory is deleted, and both steps run on
  // success and failure alike.
  zk_platform_reset();
  fs::remove_all(root, ec);
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "--make-default") == 0) {
    const char* cfg = nullptr;
    DmBuild build = DmBuild::Older;
    for (int i = 4; i < argc; ++i) {
      if (std::strcmp(argv[i], "--cfg") == 0 && i + 1 < argc) cfg = argv[++i];
      else if (std::strcmp(argv[i], "--newer") == 0) build = DmBuild::Newer;
    }
    return local_MakeDefault(argv[2], argv[3], cfg, build);
  }
  bool nonzeroOnly = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--nonzero") == 0) nonzeroOnly = true;
    else path = argv[i];
  }
  if (path == nullptr) {
    std::fprintf(stderr,
                 "usage: devmode-dump [--nonzero] FILE\n"
                 "       devmode-dump --make-default MODEL.DDD OUT [--cfg FILE.cfg] [--newer]\n");
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "devmode-dump: cannot read %s\n", path);
    return 1;
  }
  const std::vector<BYTE> dm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t size = dm.size();
  // The direct reads at offsets 68 and 70 below need at least the public part to be present.
  if (size < KVTDM_PUBLIC_SIZE) {
    std::fprintf(stderr, "devmode-dump: %zu bytes is shorter than a public devmode\n", size);
    return 1;
  }
  std::printf("file %s: %zu bytes, %s form\n", path, size, local_FormName(size));
  // The claimed size comes from the file's own header and is only reported. The walk below is
  // bounded by the real size, so a header that claims too much does not widen it.
  std::printf("dmSize %u, dmDriverExtra %u, claims %zu bytes%s\n", kvtdm_ReadWord(dm.data(), 68),
              kvtdm_ReadWord(dm.data(), 70), kvtdm_ClaimedSize(dm.data()),
              kvtdm_ClaimedSize(dm.data()) > size ? " (more than the file holds)" : "");
  // Both builds are tried, and the older one is named if both accept the file.
  const bool older = wNTc_IsDevmodeOurs(dm.data(), size, DmBuild::Older) == 1;
  const bool newer = wNTc_IsDevmodeOurs(dm.data(), size, DmBuild::Newer) == 1;
  std::printf("driver's own devmode: %s\n", older ? "yes (older build)" : newer ? "yes (newer build)" : "no");

  // Public fields first, then the private tables, the bit flags and NonDevDat.
  static constexpr int kRows[] = {11, 0, 1, 2, 3, 4, 5, 6};
  for (int row : kRows) {
    // ID 0 ends a table. The break for a setting the file does not hold leaves only this table,
    // and the next row is still tried, so a short file prints the parts it has.
    for (int i = 0;; ++i) {
      const WORD id = dmGetDevmodeDdmID(row, i);
      if (id == 0) break;
      if (!local_PrintSetting(id, dm.data(), size, nonzeroOnly)) break;  // the file ends before this table
    }
  }
  // Only the extended form has the tail: at 5,404 bytes it is 24 longer than the full form's
  // 5,380. The tail is printed whether or not --nonzero was given.
  if (size >= KVTDM_EXT_SIZE) {
    KVTDEVMODE_TAIL tail;
    std::memcpy(&tail, dm.data() + KVTDM_TAIL_OFFSET, sizeof tail);
    std::printf("tail size=%u form=%u paper=%u margins=%u,%u,%u,%u formsdb=%u color-enforced=%u\n", tail.wSize,
                tail.wFormNumber, tail.wPaperID, tail.wMargin[0], tail.wMargin[1], tail.wMargin[2], tail.wMargin[3],
                tail.dwFormsDatabase, tail.dwColorEnforced);
  }
  return 0;
}
