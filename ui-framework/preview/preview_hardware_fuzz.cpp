// The printer picture over an arbitrary device description: its image
// records (conditions, places, picture references) and the pictures they
// name are outside bytes. The first bytes are settings (duplex, colour mode,
// an option of the printer data); the rest is the main file. Every record
// whose conditions hold is collected with its picture's length, and each
// picture is checked, converted and composed or left out.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ddd/ddd_file.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "platform/system/sysroot.h"
#include "ui-framework/preview/preview_hardware.h"

namespace {

std::string g_driverDir;
std::string g_root;
int g_instanceTag;

void removeRoot() {
  std::error_code ec;
  std::filesystem::remove_all(g_root, ec);
}

void Set(std::vector<BYTE>& devmode, std::vector<BYTE>& printerData, WORD id, DWORD value) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR current = 0;
  if (ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &current) != 0) return;
  ddm_SetValue(id, devmode.data(), printerData.data(), type, size, &value);
}

void Compose(const HardwareParts& parts) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&g_instanceTag);
  BmpLayer* layers = nullptr;
  HPALETTE palette = nullptr;
  if (bmp_HardwareLayers(instance, nullptr, parts, &layers, &palette) == BMP_OK && layers != nullptr) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 48, 32);
    HGDIOBJ old = SelectObject(dc, target);
    const RECT rect{0, 0, 48, 32};
    bmp_DrawLayerOnSpecifiedDC(instance, nullptr, dc, &rect, layers, palette, TRUE, FALSE, 0);
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
  bmp_FreeBitmap(layers);
  if (palette != nullptr) DeleteObject(palette);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_root = (std::filesystem::temp_directory_path() / ("preview-hw-fuzz-" + std::to_string(getpid()))).string();
  std::atexit(removeRoot);
  setenv("ZEKOR_SYSROOT", g_root.c_str(), 1);
  zk_platform_reset();
  zk_path_to_host(zk_driver_directory(), &g_driverDir);
  std::filesystem::create_directories(g_driverDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  {
    std::ofstream out(g_driverDir + "/FUZZ.DDD", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 4), static_cast<std::streamsize>(size - 4));
  }
  DddFile main{}, companion{};
  const std::u16string path = zk_driver_directory() + u"\\FUZZ.DDD";
  if (ddd_OpenFile(reinterpret_cast<const WCHAR*>(path.c_str()), 0, &main, &companion) != 0) return 0;
  std::vector<BYTE> devmode(KVTDM_FULL_SIZE, 0), printerData(KVTDM_PRINTERDATA_SIZE, 0);
  Set(devmode, printerData, 0x0010, 1 + data[0] % 3);
  Set(devmode, printerData, 0x010E, data[1] % 4);
  Set(devmode, printerData, 0x1001, data[2]);
  const DWORD flags = (data[3] & 1) != 0 ? 0x100000 : bmp_HardwarePrinterFlags(&main);
  for (WORD control : {WORD{1187}, WORD{1310}}) {
    HardwareParts parts;
    if (bmp_CollectHardwareParts(&main, &companion, control, flags, devmode.data(), printerData.data(), &parts) == 0)
      Compose(parts);
  }
  ddd_CloseFile(&main, &companion);
  return 0;
}
