// Arbitrary handle images against both back ends' DdmDLL_ReplaceData: only
// an image the connection handed out, byte for byte, is taken; anything else
// leaves the connection as it was. First byte: 0 the input is the image; 1
// the connection's own image with the input's bytes laid over it from the
// offset in the next two bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "settings-libs/ddmif/ddmif_dma.h"

namespace {

std::vector<BYTE> imageFor(const std::uint8_t* data, std::size_t size, const std::vector<BYTE>& own) {
  if (size < 1) return {};
  if (data[0] % 2 == 0) return std::vector<BYTE>(data + 1, data + size);
  std::vector<BYTE> image = own;
  if (size < 3) return image;
  const std::size_t at = (std::size_t{data[1]} | std::size_t{data[2]} << 8) % (image.size() + 1);
  for (std::size_t i = 3; i < size && at + i - 3 < image.size(); ++i) image[at + i - 3] = data[i];
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto* c = new DdmDmaConn();
  std::memset(&c->h, 0, sizeof c->h);
  c->x64Layout = true;
  c->s.devmode.assign(1556 + 3824, 1);
  c->s.printerData.assign(4744, 2);
  c->s.lists[2].recordSize = 8;
  c->s.lists[2].flags.assign(2, 1);
  c->s.lists[2].records.assign(16, 3);
  ddmDma_Sync(c);
  std::vector<BYTE> own(DDMIF_DMA_IMAGE_SIZE);
  DWORD bytes = DDMIF_DMA_IMAGE_SIZE;
  if (ddmDma_ExtractImage(c, &bytes, own.data()) != 1) __builtin_trap();
  c->s.devmode[0] = 9;  // a change the image's snapshot does not have
  const std::vector<BYTE> image = imageFor(data, size, own);
  if (!image.empty()) {
    const int r = ddmDma_ReplaceImage(c, static_cast<DWORD>(image.size()), image.data());
    if (r == 1 && image != own) __builtin_trap();
    if (r != 1 && c->s.devmode[0] != 9) __builtin_trap();
    if (c->h.x64.devmode != c->s.devmode.data() && r == 1) __builtin_trap();
  }
  delete c;

  auto* e = new DdmEscConn();
  e->printerName = "Fuzz";
  e->settings.assign(8, 0);
  std::vector<BYTE> escOwn(DDMIF_ESC_IMAGE_SIZE);
  bytes = DDMIF_ESC_IMAGE_SIZE;
  if (ddmEscOps.extractData(e, &bytes, escOwn.data()) != 1) __builtin_trap();
  const std::vector<BYTE> escImage = imageFor(data, size, escOwn);
  if (!escImage.empty()) {
    const int r = ddmEscOps.replaceData(e, static_cast<DWORD>(escImage.size()), escImage.data());
    if (r == 1 && escImage != escOwn) __builtin_trap();
  }
  ddmEsc_Close(e);
  return 0;
}
