// A printer for fuzz targets: a system root of its own under the host's
// temporary folder, the built sample model installed as the driver's data
// file (the target is compiled with ZK_FUZZ_MODEL_DIR naming the built
// model's folder), the printer's handle, its opened device description and a
// default full devmode and printer data. Made once per process; header only.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/sysroot.h"

struct FuzzPrinter {
  HANDLE printer = nullptr;
  Finfo* finfo = nullptr;
  std::vector<BYTE> devmode = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
  std::vector<BYTE> printerData = std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0);
};

#ifndef ZK_FUZZ_MODEL_DIR
#define ZK_FUZZ_MODEL_DIR "testdata/models/sample"
#endif

inline std::string& fuzz_SysrootPath() {
  static std::string root;
  return root;
}

inline const FuzzPrinter& fuzz_SamplePrinter() {
  static const FuzzPrinter* made = [] {
    namespace fs = std::filesystem;
    auto* w = new FuzzPrinter;
    std::string& root = fuzz_SysrootPath();
    root = (fs::temp_directory_path() / "zk-fuzz-XXXXXX").string();
    if (mkdtemp(root.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(fuzz_SysrootPath(), ec);
    });
    setenv("ZEKOR_SYSROOT", root.c_str(), 1);
    const std::u16string driverDir = zk_driver_directory();
    std::string host;
    if (!zk_path_to_host(driverDir, &host)) std::abort();
    fs::create_directories(host);
    for (const char* name : {"QRVTWJ00.DDD", "QRVTWJ00.DDC"})
      fs::copy_file(fs::path(ZK_FUZZ_MODEL_DIR) / name, fs::path(host) / name, fs::copy_options::overwrite_existing);
    std::u16string driverName = u"ZEKOR Fuzz Driver", environment = ZK_SPL_ENVIRONMENT;
    std::u16string dataFile = driverDir + u"\\QRVTWJ00.DDD", driverPath = driverDir + u"\\qrvtwjhk.dll";
    std::u16string configPath = driverDir + u"\\qrvtwjhu.dll";
    DRIVER_INFO_2W di{ZK_SPL_DRIVER_VERSION, driverName.data(), environment.data(), driverPath.data(),
                      dataFile.data(), configPath.data()};
    if (!AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&di))) std::abort();
    std::u16string name = u"ZEKOR Fuzz Printer", port = u"FILE:";
    PRINTER_INFO_2W pi{};
    pi.pPrinterName = name.data();
    pi.pPortName = port.data();
    pi.pDriverName = driverName.data();
    pi.Attributes = 0x40;
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
    if (added == nullptr) std::abort();
    ClosePrinter(added);
    if (!OpenPrinterW(name.data(), &w->printer, nullptr)) std::abort();
    w->finfo = cddd_Open(w->printer);
    if (w->finfo == nullptr ||
        cdm_SetDefaultDevmode(w->finfo, w->devmode.data(), w->devmode.size(), w->printerData.data(), name.c_str()) != 1)
      std::abort();
    return w;
  }();
  return *made;
}

// A devmode of length bytes: the printer's default devmode, over which the
// (16-bit offset, byte) triples of data[start..size) are laid.
inline std::vector<BYTE> fuzz_OverDefaultDevmode(const FuzzPrinter& p, std::size_t length, const std::uint8_t* data,
                                                 std::size_t size, std::size_t start) {
  std::vector<BYTE> dm(length, 0);
  if (length != 0) std::memcpy(dm.data(), p.devmode.data(), length < p.devmode.size() ? length : p.devmode.size());
  for (std::size_t i = start; i + 2 < size; i += 3) {
    const std::size_t off = static_cast<std::size_t>(data[i] | (data[i + 1] << 8));
    if (off < dm.size()) dm[off] = data[i + 2];
  }
  return dm;
}

// A second handle on the fuzz printer with every right (printer data writes), made once.
inline HANDLE fuzz_SamplePrinterAllAccess() {
  static HANDLE printer = [] {
    fuzz_SamplePrinter();
    HANDLE h = nullptr;
    std::u16string name = u"ZEKOR Fuzz Printer";
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name.data(), &h, &all)) std::abort();
    return h;
  }();
  return printer;
}
