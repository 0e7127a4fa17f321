// A favourites file of any bytes, read as a new favourite. A refused file must
// leave the store and the order list as they were; an accepted favourite holds
// only values that pass their settings' checks and none of the sections the
// writer leaves out. The accepted favourite is removed again for the next run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/devmode/cdm_handler.h"
#include "core/devmode/kvtdevmode.h"
#include "core/favorites/favorite_store.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "core/stores/curuser.h"
#include "core/stores/ppmgn.h"
#include "core/common/qzlib_module.h"
#include "core/testing/fuzz_printer.h"
#include "platform/system/module.h"
#include "platform/system/registry.h"
#include "platform/system/resource_file.h"
#include "platform/system/sysroot.h"
#include "ui-pages/favorites/favorite_file.h"

namespace {

constexpr DWORD kMax = 8;
constexpr WCHAR kPath[] = u"C:\\Fav\\fuzz.ini";

struct Target {
  HANDLE printer = nullptr;  // all access: the per-user key is made through it
  std::string host;
  std::vector<BYTE> reference = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
};

void writeResources(const std::u16string& path, const std::map<UINT, std::u16string>& strings)
{
  std::string host;
  if (!zk_path_to_host(path, &host)) std::abort();
  const std::vector<std::uint8_t> bytes = zk_res_build(strings);
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

// The character tables of the names' and comments' rules, as the driver's
// resource file holds them, announced through a stand-in driver module.
void installStrings()
{
  const std::u16string dir = zk_driver_directory();
  const std::u16string resources = dir + u"\\zkfavres.qrs", driver = dir + u"\\zkfavdrv.qrs";
  writeResources(resources, {{9235, u"30, 39, 41, 5A, 61, 7A"},
                             {9220, u"20, 2F, 3A, 40, 5B, 60, 7B, 7E"},
                             {9221, u"A1, DF"},
                             {9222, u"81, 40, 9F, FC"},
                             {9231, u"0A, 0A, 0D, 0D"}});
  writeResources(driver, {{QZLIB_IDS_RESOURCE_FILE, u"zkfavres.qrs"}});
  HINSTANCE module = LoadLibraryExW(driver.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) std::abort();
  driver_set_hInstance(module);
}

const Target& target()
{
  static const Target* made = [] {
    const FuzzPrinter& p = fuzz_SamplePrinter();
    installStrings();
    auto* t = new Target;
    std::u16string name = u"ZEKOR Fuzz Printer";
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name.data(), &t->printer, &all)) std::abort();
    const DWORD flag = 1;
    const WORD list[kMax] = {1, 0};
    if (!SaveCurrentUserUserSel(t->printer, p.finfo, 1, p.devmode.data(), u"Default", u"", &flag) ||
        !SaveCurrentUserUserInfo(t->printer, p.finfo, list, kMax) ||
        !LoadCurrentUserUserSel(t->printer, p.finfo, p.devmode.data(), nullptr, 1, t->reference.data(), nullptr, 0,
                                nullptr, 0, nullptr, kMax) ||
        !zk_path_to_host(kPath, &t->host))
      std::abort();
    std::filesystem::create_directories(std::filesystem::path(t->host).parent_path());
    return t;
  }();
  return *made;
}

bool slotExists(const FuzzPrinter& p, DWORD n)
{
  std::vector<BYTE> dm(KVTDM_FULL_SIZE, 0);
  return LoadCurrentUserUserSel(target().printer, p.finfo, p.devmode.data(), nullptr, n, dm.data(), nullptr, 0, nullptr, 0,
                                nullptr, kMax);
}

void removeSlot(const FuzzPrinter& p, DWORD n)
{
  DeleteCurrentUserUserSelPpMgn(target().printer, p.finfo, n);
  HKEY key = nullptr;
  if (!OpenCurrentUser(target().printer, p.finfo, FAVORITE_KEY, &key)) std::abort();
  WCHAR name[32] = {};
  if (!favorite_KeyName(n, name, 32)) std::abort();
  // The key name is "Favorite\UserSel%02d"; below "Favorite" it is the part after the separator.
  const WCHAR* leaf = name;
  for (const WCHAR* c = name; *c; ++c)
    if (*c == u'\\') leaf = c + 1;
  RegDeleteKeyW(key, leaf);
  RegCloseKey(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size > 16 * 1024) return 0;
  const FuzzPrinter& p = fuzz_SamplePrinter();
  const Target& t = target();
  {
    std::ofstream out(t.host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const WORD used[kMax] = {1, 0};
  std::vector<BYTE> dm(KVTDM_FULL_SIZE, 0);
  WCHAR name[FAVFILE_NAME_CHARS] = {};
  WCHAR comment[FAVFILE_COMMENT_CHARS] = {};
  DWORD number = 0;
  const BOOL ok = local_CheckUserSelFile(target().printer, p.finfo, p.devmode.data(), nullptr, used, kMax, kPath, dm.data(),
                                         name, comment, &number);
  WORD list[kMax] = {};
  if (!LoadCurrentUserUserInfo(target().printer, p.finfo, list, kMax) || list[0] != 1 || list[1] != 0) std::abort();
  if (!ok) {
    if (slotExists(p, 2) || GetCurrentUserUserSelPpMgnNum(target().printer, p.finfo, 2) != 0) std::abort();
    return 0;
  }
  if (number != 2 || !slotExists(p, 2)) std::abort();
  // The sections the writer leaves out are never taken from a file.
  for (WORD id : {WORD{0x0006}, WORD{0x0104}, WORD{0x0105}, WORD{0x0176}, WORD{0x01B7}, WORD{0x01BA}}) {
    WORD ta = 0, tb = 0;
    DWORD sa = 0, sb = 0;
    DWORD_PTR a = 0, b = 0;
    if (ddm_GetValue(id, dm.data(), nullptr, &ta, &sa, &a) != DDM_OK ||
        ddm_GetValue(id, t.reference.data(), nullptr, &tb, &sb, &b) != DDM_OK || cdmCompare(ta, &a, &b) != 0)
      std::abort();
  }
  // The public fields pass what an application's devmode is checked for,
  // wherever the reference passes.
  for (WORD id = 0x0001; id <= 0x0019; ++id) {
    if (cdmPublicDataCheck(p.finfo, t.reference.data(), t.reference.size(), nullptr, id, CDM_MODE_CHECK) == 1 &&
        cdmPublicDataCheck(p.finfo, dm.data(), dm.size(), nullptr, id, CDM_MODE_CHECK) != 1)
      std::abort();
  }
  removeSlot(p, 2);
  if (slotExists(p, 2)) std::abort();
  return 0;
}
