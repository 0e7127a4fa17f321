// Pictures of the device description are outside bytes: a damaged one is
// refused by its checks without reading past its length; one that passes
// converts and composes as a transparent layer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui-framework/preview/preview_draw.h"

namespace {
// The instance is only asked for the pattern background, which is not drawn here.
int instanceTag;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<BYTE> dib(data, data + size);  // an exact copy, so reads past it are caught
  BmpDibInfo info;
  if (!bmp_CheckDib(dib.data(), dib.size(), &info)) return 0;
  const long long rows = info.height < 0 ? -static_cast<long long>(info.height) : info.height;
  if (info.width * rows > (1 << 18)) return 0;  // large but valid pictures only cost time
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&instanceTag);
  HPALETTE palette = nullptr;
  HBITMAP bitmap = nullptr;
  if (bmp_CreateDIBitmap(instance, nullptr, dib.data(), dib.size(), &palette, &bitmap) == BMP_OK) {
    BmpLayer* layers = bmp_AllocLayers(2);
    if (layers != nullptr) {
      layers[0] = BmpLayer{bitmap, 3, 2};
      HDC screen = GetDC(nullptr);
      HDC dc = CreateCompatibleDC(screen);
      HBITMAP target = CreateCompatibleBitmap(screen, 32, 24);
      HGDIOBJ old = SelectObject(dc, target);
      const RECT rect{0, 0, 32, 24};
      bmp_DrawLayerOnSpecifiedDC(instance, nullptr, dc, &rect, layers, palette, TRUE, FALSE, 0);
      SelectObject(dc, old);
      DeleteObject(target);
      DeleteDC(dc);
      ReleaseDC(nullptr, screen);
      bmp_FreeBitmap(layers);
    } else {
      DeleteObject(bitmap);
    }
  }
  if (palette != nullptr) DeleteObject(palette);
  return 0;
}
