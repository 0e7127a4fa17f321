// Bitmaps and icons come from resource files and device descriptions as
// packed DIBs: a damaged one is refused without reading past its bytes, and
// one that is accepted converts to a bitmap and back.
#include "platform/gdi/gdi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> dib(data, data + size);  // an exact copy, so reads past it are caught
  if (!zk_dib_check(dib)) return 0;
  const auto* bmi = reinterpret_cast<const BITMAPINFO*>(dib.data());
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (static_cast<long long>(h.biWidth) * (h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight) > (1 << 20))
    return 0;  // large but valid pictures only cost time
  // The colour table as the reader counts it.
  size_t colours;
  if (h.biBitCount <= 8) colours = h.biClrUsed && h.biClrUsed < (1u << h.biBitCount) ? h.biClrUsed : (1u << h.biBitCount);
  else colours = h.biCompression == BI_BITFIELDS ? 0 : (h.biClrUsed < 256 ? h.biClrUsed : 256);
  size_t table = colours * 4 + (h.biCompression == BI_BITFIELDS && h.biSize < 52 ? 12 : 0);
  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP bm = CreateDIBitmap(screen, &h, CBM_INIT, dib.data() + h.biSize + table, bmi, DIB_RGB_COLORS);
  if (bm) {
    std::vector<std::uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
    auto* out = reinterpret_cast<BITMAPINFO*>(info.data());
    out->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    out->bmiHeader.biBitCount = 8;
    std::vector<std::uint8_t> bits(static_cast<size_t>((h.biWidth + 3) / 4 * 4) *
                                   static_cast<size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight));
    GetDIBits(screen, bm, 0, 0xFFFF, bits.data(), out, DIB_RGB_COLORS);
    DeleteObject(bm);
  }
  DeleteDC(screen);
  return 0;
}
