// plugin-host: loads a user-interface plug-in by its Windows name and makes
// the spooler's calls on a printer as the spooler and the printing dialogs
// make them, printing one line per answer:
//
//   plugin-host --printer NAME --build older|newer [--install MODEL_DIR [--lib-dir DIR]] [--sheets]
//
// The calls, in order: printer initialisation (event 3) twice, with the
// printer's ID after each and the forms it added; connection events 1 and 2
// and deletion 4; upgrade level 1; every DC_ code (the count, then the
// answers for codes with a list); document properties of size, and the
// sheetless copy of the printer's current devmode with its paper, copies and
// resolution. With --sheets the document and printer property sheets are
// then shown headless: every page is visited and listed with its title and
// its number of controls (made from the templates of the installed resource
// file), and the sheet is cancelled. Exit status: 0 every call answered as expected, 1 some did not,
// 2 a usage, printer or plug-in error.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/devcaps/devcaps.h"
#include "core/devmode/kvtdevmode.h"
#include "core/stores/curuser.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "tools/plugin-host/plugin_sheets.h"
#include "tools/print-host/print_job.h"

namespace {

using EventFn = BOOL (*)(LPWSTR, int, DWORD, LPARAM);
using UpgradeFn = BOOL (*)(DWORD, LPBYTE);
using CapsFn = DWORD (*)(HANDLE, LPWSTR, WORD, void*, DEVMODEW*);
using DocPropsFn = LONG (*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD);
using PrinterPropsFn = BOOL (*)(HWND, HANDLE);

constexpr DWORD kOutBuffer = 2, kInPrompt = 4;

int usage() {
  std::fprintf(
      stderr,
      "usage: plugin-host --printer NAME --build older|newer [--install MODEL_DIR [--lib-dir DIR]] [--sheets]\n");
  return 2;
}

std::string Hex(const BYTE* p, std::size_t n) {
  std::string s;
  char b[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X", p[i]);
    s += b;
  }
  return s;
}

std::size_t FormCount(HANDLE printer) {
  DWORD needed = 0, count = 0;
  EnumFormsW(printer, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed + 1);
  if (!EnumFormsW(printer, 1, buffer.data(), needed, &needed, &count)) return 0;
  return count;
}

// Bytes of one entry of a code's list, 0 for a code that answers a number only.
std::size_t EntryBytes(WORD code) {
  switch (code) {
    case DC_PAPERS:
    case DC_BINS: return sizeof(WORD);
    case DC_PAPERSIZE:
    case DC_ENUMRESOLUTIONS: return 2 * sizeof(DWORD);
    case DC_PAPERNAMES: return DEVCAPS_PAPERNAME_CHARS * sizeof(WCHAR);
    case DC_BINNAMES: return DEVCAPS_BINNAME_CHARS * sizeof(WCHAR);
    case DC_FILEDEPENDENCIES: return 64 * sizeof(WCHAR);
    default: return 0;
  }
}

std::string Narrow(const WCHAR* text, std::size_t max) { return u16_to_utf8(std::u16string_view(text, u16_nlen(text, max))); }

std::string ListText(WORD code, const std::vector<BYTE>& list, DWORD count) {
  std::string s;
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* e = list.data() + i * EntryBytes(code);
    DWORD a = 0, b = 0;
    WORD w = 0;
    s += i == 0 ? " " : ",";
    switch (code) {
      case DC_PAPERS:
      case DC_BINS:
        std::memcpy(&w, e, 2);
        s += std::to_string(w);
        break;
      case DC_PAPERSIZE:
      case DC_ENUMRESOLUTIONS:
        std::memcpy(&a, e, 4);
        std::memcpy(&b, e + 4, 4);
        s += std::to_string(a) + "x" + std::to_string(b);
        break;
      case DC_PAPERNAMES: s += Narrow(reinterpret_cast<const WCHAR*>(e), DEVCAPS_PAPERNAME_CHARS); break;
      case DC_BINNAMES: s += Narrow(reinterpret_cast<const WCHAR*>(e), DEVCAPS_BINNAME_CHARS); break;
      default: s += Narrow(reinterpret_cast<const WCHAR*>(e), 64); break;
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string printerName, build, install, libDir;
  bool sheets = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--printer" && v) printerName = argv[++i];
    else if (a == "--build" && v) build = argv[++i];
    else if (a == "--install" && v) install = argv[++i];
    else if (a == "--lib-dir" && v) libDir = argv[++i];
    else if (a == "--sheets") sheets = true;
    else return usage();
  }
  if (printerName.empty() || (build != "older" && build != "newer")) return usage();
  const std::u16string name = utf8_to_u16(printerName);
  const bool newer = build == "newer";
  if (!install.empty()) {
    if (libDir.empty()) {
      std::error_code ec;
      libDir = (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "lib").string();
    }
    std::string error;
    if (!zk_print_install(name, install, libDir, newer ? u"qrvtwjim.dll" : u"qrvtwjhk.dll", u"qrvtwjhm.dll",
                          &error)) {
      std::fprintf(stderr, "plugin-host: %s\n", error.c_str());
      return 2;
    }
  }
  const char16_t* file = newer ? u"qrvtwjiu.dll" : u"qrvtwjhu.dll";
  HMODULE plugin = LoadLibraryW(file);
  if (plugin == nullptr) {
    std::fprintf(stderr, "plugin-host: cannot load %s\n", newer ? "qrvtwjiu.dll" : "qrvtwjhu.dll");
    return 2;
  }
  auto event = reinterpret_cast<EventFn>(GetProcAddress(plugin, "DrvPrinterEvent"));
  auto upgrade = reinterpret_cast<UpgradeFn>(GetProcAddress(plugin, "DrvUpgradePrinter"));
  auto caps = reinterpret_cast<CapsFn>(GetProcAddress(plugin, "DrvDeviceCapabilities"));
  auto docprops = reinterpret_cast<DocPropsFn>(GetProcAddress(plugin, "DrvDocumentProperties"));
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  std::u16string n = name;
  if (!event || !upgrade || !caps || !docprops || !OpenPrinterW(n.data(), &printer, &all)) {
    std::fprintf(stderr, "plugin-host: missing export or printer\n");
    FreeLibrary(plugin);
    return 2;
  }
  bool good = true;
  std::printf("plugin %s\n", newer ? "qrvtwjiu.dll" : "qrvtwjhu.dll");

  // Printer initialisation: one ID, kept on repeat; the missing forms added once.
  BYTE ids[2][PRNID_BYTES] = {};
  for (int round = 0; round < 2; ++round) {
    const std::size_t before = FormCount(printer);
    const BOOL r = event(n.data(), 3, 0, 0);
    const BOOL got = getPRNID(printer, ids[round]);
    const std::size_t added = FormCount(printer) - before;
    std::printf("event 3: %d prnid=%s forms-added=%zu\n", r, got ? Hex(ids[round], PRNID_BYTES).c_str() : "none", added);
    good = good && r && got && (round == 0 || added == 0);
  }
  if (std::memcmp(ids[0], ids[1], PRNID_BYTES) != 0) {
    std::printf("event 3: the ID changed\n");
    good = false;
  }
  for (int e : {1, 2, 4}) {
    const BOOL r = event(n.data(), e, 0, 0);
    std::printf("event %d: %d\n", e, r);
    good = good && r;
  }
  LPWSTR info[2] = {n.data(), nullptr};
  const BOOL up = upgrade(1, reinterpret_cast<LPBYTE>(info));
  std::printf("upgrade 1: %d\n", up);
  good = good && up;

  // Every DC_ code: the count, then the list for codes that have one.
  for (WORD code = DC_FIELDS; code <= DC_COPIES; ++code) {
    const DWORD count = caps(printer, n.data(), code, nullptr, nullptr);
    std::string line = "DC " + std::to_string(code) + ": ";
    char number[16];
    std::snprintf(number, sizeof number, "0x%08X", count);
    line += number;
    if (count != DEVCAPS_FAILED && EntryBytes(code) != 0 && count > 0 && count < 4096) {
      std::vector<BYTE> list(static_cast<std::size_t>(count) * EntryBytes(code), 0);
      const DWORD again = caps(printer, n.data(), code, list.data(), nullptr);
      line += ListText(code, list, again == count ? count : 0);
      if (again != count) {
        line += " (list answered " + std::to_string(again) + ")";
        good = false;
      }
    }
    std::printf("%s\n", line.c_str());
  }

  // Document properties without a sheet.
  const LONG size = docprops(nullptr, printer, n.data(), nullptr, nullptr, 0);
  std::printf("docprops size: %d\n", static_cast<int>(size));
  std::vector<BYTE> dm(KVTDM_APP_SIZE, 0);
  const LONG copied = docprops(nullptr, printer, n.data(), reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, kOutBuffer);
  const auto* d = reinterpret_cast<const DEVMODEW*>(dm.data());
  std::printf("docprops copy: %d paper=%d copies=%d resolution=%dx%d\n", static_cast<int>(copied), d->dmPaperSize, d->dmCopies,
              d->dmPrintQuality, d->dmYResolution);
  good = good && size == static_cast<LONG>(KVTDM_APP_SIZE) && copied == 1;

  if (sheets) {
    auto printerProps = reinterpret_cast<PrinterPropsFn>(GetProcAddress(plugin, "PrinterProperties"));
    std::vector<BYTE> out(KVTDM_APP_SIZE, 0);
    good = plugin_ShowSheet(
               "document",
               [&] {
                 return static_cast<long>(docprops(nullptr, printer, n.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                                   nullptr, kInPrompt | kOutBuffer));
               }) &&
           good;
    good = printerProps != nullptr &&
           plugin_ShowSheet("printer", [&] { return static_cast<long>(printerProps(nullptr, printer)); }) && good;
  }
  ClosePrinter(printer);
  FreeLibrary(plugin);
  return good ? 0 : 1;
}
