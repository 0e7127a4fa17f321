// dma-get: reads or writes one setting of a printer by its public DMA ID
// through the built devmode-access library, as an outside program does: it
// takes the printer's current devmode, non-devmode data and printer data,
// builds a connection handle over them, loads the library by its Windows
// name from the driver directory and calls its DMA_* functions. With a value
// it writes the setting and stores the printer's settings again.
//
//   dma-get [--library NAME.dll] PRINTER ID [VALUE]
//
// The library is qrvtwjdm.dll unless another is named (qrvtwkdm.dll takes the
// x64 handle). Numbers are read and written in decimal (VALUE may be 0x...),
// strings as text, fonts are shown. The write-only secure strings
// (36865-36872) can be written but not read. Exit status: 0 done, 1 the
// library refused, 2 a usage, printer or library error.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/devmode/cddd.h"
#include "core/devmode/kvtdevmode.h"
#include "core/stores/curuser.h"
#include "core/stores/fax_list.h"
#include "core/stores/nondev.h"
#include "core/stores/pd_printerdata.h"
#include "core/upgrade/convert_devmode.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "settings-libs/dma/dma_api.h"
#include "settings-libs/dma/dma_handle.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: dma-get [--library NAME.dll] PRINTER ID [VALUE]\n");
  return 2;
}

int fail(const char* what) {
  std::fprintf(stderr, "dma-get: %s\n", what);
  return 2;
}

const char* meaning(int result) {
  switch (result) {
    case DMA_ERR_UNKNOWN_ID: return "no such public ID";
    case DMA_ERR_NOT_STRING: return "not a string setting";
    case DMA_ERR_TOO_LONG: return "the text is too long for the setting";
    case DMA_ERR_ARG: return "refused";
    default: return "refused";
  }
}

bool parseNumber(const char* text, unsigned long long max, unsigned long long* out) {
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 0);
  if (errno != 0 || end == text || *end != 0 || text[0] == '-' || v > max) return false;
  *out = v;
  return true;
}

std::string toAcp(std::u16string_view text) {
  if (text.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0)
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// The printer's settings as the library's caller owns them.
struct Settings {
  HANDLE printer = nullptr;
  Finfo* finfo = nullptr;
  std::vector<BYTE> devmode = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
  std::vector<BYTE> printerData = std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0);
  std::vector<BYTE> faxHeader = std::vector<BYTE>(FAX_HEADER_BYTES, 0);
  BYTE* faxList = nullptr;
  BYTE* marking = nullptr;
  DWORD markingSize = 0;
  std::string driverName;

  ~Settings() {
    if (faxList != nullptr) GlobalFree(faxList);
    if (marking != nullptr) GlobalFree(marking);
    if (finfo != nullptr) cddd_Close(finfo);
    if (printer != nullptr) ClosePrinter(printer);
  }

  bool load(std::u16string name) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name.data(), &printer, &defaults) && !OpenPrinterW(name.data(), &printer, nullptr)) return false;
    finfo = cddd_Open(printer);
    if (finfo == nullptr) return false;
    DWORD size = KVTDM_APP_SIZE;
    BOOL ok = FALSE;
    PRINTER_INFO_2W* info = wNTc_MakeEnvironment(printer, finfo, devmode.data(), &size, &ok);
    if (info == nullptr) return false;
    driverName = toAcp(u16_view(info->pDriverName));
    GlobalFree(info);
    if (!ok) return false;
    // A printer that has stored no non-devmode data yet has its defaults.
    if (!nonDev_LoadNonDevDat(printer, finfo, nullptr, NONDEV_LOCATION_PRINTER, &faxList,
                              devmode.data() + KVTDM_NONDEVDAT_OFFSET, &marking, &markingSize) &&
        !nonDev_SetDefaultData(printer, devmode.data() + KVTDM_NONDEVDAT_OFFSET)) {
      return false;
    }
    if (faxList != nullptr) std::memcpy(faxHeader.data(), faxList, FAX_HEADER_BYTES);
    return pd_GetPrinterData(printer, printerData.data(), finfo) == TRUE;
  }

  // userBlock: the library's user-setting block, stored per user as the
  // printer data's per-user part is loaded from there.
  bool store(const std::vector<BYTE>& userBlock) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> block(needed);
    if (needed == 0 || !GetPrinterW(printer, 2, block.data(), needed, &needed)) return false;
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block.data());
    info->pDevMode = reinterpret_cast<LPDEVMODEW>(devmode.data());
    if (!SetPrinterW(printer, 2, block.data(), 0)) return false;
    DWORD faxBytes = 0;
    if (faxList != nullptr) {
      WORD count = 0;
      std::memcpy(&count, faxList + offsetof(FaxListHeader, count), sizeof count);
      faxBytes = static_cast<DWORD>(FAX_HEADER_BYTES + count * FAX_ENTRY_BYTES);
    }
    return nonDev_SaveNonDevDat(printer, finfo, nullptr, NONDEV_LOCATION_PRINTER, faxList, faxBytes,
                                devmode.data() + KVTDM_NONDEVDAT_OFFSET, marking, markingSize) &&
           pd_SetPrinterData(printer, printerData.data(), finfo, TRUE) &&
           SaveCurrentUserSettingInfo(printer, finfo, userBlock.data(), CURUSER_PARTS_ALL);
  }
};

template <typename Handle>
void fillHandle(Handle& h, Settings& s) {
  std::memset(&h, 0, sizeof h);
  WORD version = 0;
  std::memcpy(&version, s.devmode.data() + KVTDM_PUBLIC_SIZE, sizeof version);
  h.devmodeVersion = version;
  std::memcpy(&version, s.printerData.data() + 2, sizeof version);
  h.printerDataVersion = version;
  std::memcpy(h.driverName, s.driverName.data(), s.driverName.size() < 259 ? s.driverName.size() : 259);
  h.devmode = s.devmode.data();
  h.printerData = s.printerData.data();
  h.libraryVersion = DDM_ACCESS_LIBRARY_VERSION;
  h.handleSize = sizeof h;
  h.faxHeader = s.faxHeader.data();
}

template <typename F>
F bind(HMODULE module, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(module, name));
}

}  // namespace

int main(int argc, char** argv) {
  std::string library = "qrvtwjdm.dll";
  int arg = 1;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--library") == 0) {
    library = argv[arg + 1];
    arg += 2;
  }
  if (argc - arg != 2 && argc - arg != 3) return usage();
  const char* printerName = argv[arg];
  unsigned long long id = 0;
  if (!parseNumber(argv[arg + 1], 0xFFFF, &id) || id == 0) return usage();
  const char* value = argc - arg == 3 ? argv[arg + 2] : nullptr;

  Settings s;
  if (!s.load(utf8_to_u16(printerName))) return fail("cannot read the printer's settings");

  HMODULE module = LoadLibraryW(utf8_to_u16(library).c_str());
  if (module == nullptr) return fail("cannot load the devmode-access library");
  const auto getValue = bind<PFN_DMA_GetValue>(module, "DMA_GetValue");
  const auto setValue = bind<PFN_DMA_SetValue>(module, "DMA_SetValue");
  const auto getString = bind<PFN_DMA_GetStringData>(module, "DMA_GetStringData");
  const auto setString = bind<PFN_DMA_SetStringData>(module, "DMA_SetStringData");
  const auto getFont = bind<PFN_DMA_GetLogFontData>(module, "DMA_GetLogFontData");
  const auto getUserBlock = bind<PFN_DMA_GetUserSettingInfo>(module, "DMA_GetUserSettingInfo");
  if (!getValue || !setValue || !getString || !setString || !getFont || !getUserBlock) {
    return fail("the library lacks DMA_* exports");
  }

  // qrvtwkdm is the x64 build; the others take the x86 handle.
  const bool x64 = library.find("kdm") != std::string::npos || library.find("KDM") != std::string::npos;
  DdmAccessHandleX86 h86;
  DdmAccessHandleX64 h64;
  fillHandle(h86, s);
  fillHandle(h64, s);
  void* handle = x64 ? static_cast<void*>(&h64) : static_cast<void*>(&h86);
  const WORD publicId = static_cast<WORD>(id);

  DWORD number = 0;
  const int kind = getValue(handle, publicId, &number);
  int result = kind;
  if (value == nullptr) {
    if (kind == DMA_OK) {
      std::printf("%u\n", number);
      return 0;
    }
    if (kind == DMA_ERR_STRING_ITEM) {
      DWORD size = 0;
      result = getString(handle, publicId, nullptr, &size);
      if (result == DMA_ERR_BUFFER) {
        std::vector<char> text(size + 1, '\0');
        result = getString(handle, publicId, text.data(), &size);
        if (result == DMA_OK) {
          std::printf("%s\n", text.data());
          return 0;
        }
        // The size was answered but the text is not handed out.
        std::fprintf(stderr, "dma-get: setting %u is write-only: it cannot be read\n", publicId);
        return 1;
      }
    } else if (kind == DMA_ERR_LOGFONT_ITEM) {
      BYTE font[DMA_LOGFONT_CALLER_SIZE] = {};
      DWORD size = sizeof font;
      result = getFont(handle, publicId, font, &size);
      if (result == DMA_OK) {
        LONG v[5];
        std::memcpy(v, font, sizeof v);
        char face[33] = {};
        std::memcpy(face, font + 28, 32);
        std::printf("height=%d width=%d escapement=%d orientation=%d weight=%d italic=%u charset=%u face=%s\n", v[0],
                    v[1], v[2], v[3], v[4], font[20], font[23], face);
        return 0;
      }
    }
    std::fprintf(stderr, "dma-get: setting %u: %s (%d)\n", publicId, meaning(result), result);
    return 1;
  }

  if (kind == DMA_OK) {
    unsigned long long v = 0;
    if (!parseNumber(value, 0xFFFFFFFF, &v)) return usage();
    result = setValue(handle, publicId, static_cast<DWORD>(v));
  } else if (kind == DMA_ERR_STRING_ITEM) {
    result = setString(handle, publicId, value, static_cast<DWORD>(std::strlen(value) + 1));
  } else if (kind == DMA_ERR_LOGFONT_ITEM) {
    return fail("fonts are shown, not written");
  }
  if (result != DMA_OK) {
    std::fprintf(stderr, "dma-get: setting %u: %s (%d)\n", publicId, meaning(result), result);
    return 1;
  }
  DWORD userSize = 0;
  if (getUserBlock(handle, nullptr, &userSize) != DMA_ERR_BUFFER || userSize != CURUSER_RECORD_BYTES) {
    return fail("the library's user-setting block is not this driver's");
  }
  std::vector<BYTE> userBlock(userSize);
  if (getUserBlock(handle, userBlock.data(), &userSize) != DMA_OK) return fail("cannot read the user settings");
  if (!s.store(userBlock)) return fail("cannot store the printer's settings");
  return 0;
}
