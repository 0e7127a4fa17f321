// Device contexts on installed printers (CreateDCW with the printer's name):
// the printer's rendering library (its driver file) is loaded and enabled by
// the engine host for the printer's devmode, and the DC's escapes go to the
// library's DrvEscape. The input buffer is the caller's own, so a driver that
// answers in it (as some drivers' setting exchanges do) is seen by the caller.
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/engine/host.h"
#include "platform/gdi/gdi_printer_open.h"
#include "platform/spooler/spooler.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct OpenedDevice {
  ZkEngDriver driver;
  std::unique_ptr<ZkEngDevice> dev;
  ~OpenedDevice() {
    if (dev) zk_eng_delete_dc(std::move(dev));
    zk_eng_unload_driver(&driver);
  }
};

// The printer's devmode for the device: the caller's, else the printer's own,
// else a bare public part.
std::vector<BYTE> devmode_for(HANDLE printer, const void* given) {
  std::vector<BYTE> out;
  if (given != nullptr) {
    const auto* dm = static_cast<const DEVMODEW*>(given);
    out.assign(static_cast<const BYTE*>(given), static_cast<const BYTE*>(given) + dm->dmSize + dm->dmDriverExtra);
    return out;
  }
  DWORD need = 0;
  GetPrinterW(printer, 8, nullptr, 0, &need);
  if (need >= sizeof(PRINTER_INFO_8W)) {
    std::vector<BYTE> info(need);
    if (GetPrinterW(printer, 8, info.data(), need, &need)) {
      const auto* dm = reinterpret_cast<const PRINTER_INFO_8W*>(info.data())->pDevMode;
      if (dm != nullptr && dm->dmSize >= offsetof(DEVMODEW, dmFields) + 4) {
        const auto* bytes = reinterpret_cast<const BYTE*>(dm);
        const std::size_t size = std::size_t{dm->dmSize} + dm->dmDriverExtra;
        if (bytes + size <= info.data() + info.size()) return std::vector<BYTE>(bytes, bytes + size);
      }
    }
  }
  out.assign(sizeof(DEVMODEW), 0);
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  dm->dmSize = sizeof(DEVMODEW);
  return out;
}

bool open_printer_dc(std::u16string_view device, const void* devmode, ZkOpenedPrinterDc* out) {
  std::u16string name(device);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return false;
  DWORD need = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &need);
  std::vector<BYTE> info(need > sizeof(DRIVER_INFO_2W) ? need : sizeof(DRIVER_INFO_2W));
  std::u16string library;
  if (GetPrinterDriverW(printer, nullptr, 2, info.data(), static_cast<DWORD>(info.size()), &need)) {
    const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
    if (di->pDriverPath != nullptr) {
      std::u16string_view path = u16_view(di->pDriverPath);
      const std::size_t slash = path.find_last_of(u"\\/");
      library.assign(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
    }
  }
  const std::vector<BYTE> dm = devmode_for(printer, devmode);
  ClosePrinter(printer);
  if (library.empty()) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return false;
  }
  auto opened = std::make_shared<OpenedDevice>();
  std::string error;
  if (!zk_eng_load_driver(library, ZK_ENGINE_VERSION, &opened->driver, &error)) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return false;
  }
  opened->dev = zk_eng_create_dc(&opened->driver, device, dm, &error);
  if (!opened->dev) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return false;
  }
  ZkEngDevice* dev = opened->dev.get();
  out->escape = [dev](int escape, std::span<const std::uint8_t> in, std::span<std::uint8_t> answer) -> int {
    if (dev->driver->table.Escape == nullptr) return 0;
    return static_cast<int>(dev->driver->table.Escape(
        dev->so, static_cast<ULONG>(escape), static_cast<ULONG>(in.size()),
        in.empty() ? nullptr : const_cast<std::uint8_t*>(in.data()), static_cast<ULONG>(answer.size()),
        answer.empty() ? nullptr : answer.data()));
  };
  out->owner = std::move(opened);
  return true;
}

struct Registration {
  Registration() { zk_gdi_set_printer_opener(open_printer_dc); }
  ~Registration() { zk_gdi_set_printer_opener(nullptr); }
} g_registration;

}  // namespace
