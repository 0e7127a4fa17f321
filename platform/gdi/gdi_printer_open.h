// How CreateDCW opens a device context on an installed printer: another area
// (the engine host) registers an opener that loads the printer's rendering
// library; the DC then owns what the opener made, and ExtEscape goes to it.
// This header stays free of gdi.h, so the engine's sources can include it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

struct ZkOpenedPrinterDc {
  std::shared_ptr<void> owner;  // released when the DC is deleted
  std::function<int(int escape, std::span<const std::uint8_t> in, std::span<std::uint8_t> out)> escape;
};
// devmode: the caller's DEVMODEW or null. False when the printer or its
// library cannot be opened (the opener sets the last error).
using ZkPrinterDcOpener = bool (*)(std::u16string_view device, const void* devmode, ZkOpenedPrinterDc* out);
void zk_gdi_set_printer_opener(ZkPrinterDcOpener opener);
