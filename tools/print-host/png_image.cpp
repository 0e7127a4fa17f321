// Reading PNG files into engine bitmaps.
#include "tools/print-host/png_image.h"

#include <png.h>

#include <cstring>
#include <vector>

// Decodes the PNG through libpng's simplified read calls into a packed pixel buffer, then copies
// it row by row into a new engine surface. Any failure frees libpng's state and returns false with
// the path in the error; on success the surface belongs to the caller.
bool zk_png_load(const std::string& path, ZkImage* image, std::string* error) {
  *image = {};
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    png_image_free(&png);
    return false;
  };
  if (!png_image_begin_read_from_file(&png, path.c_str())) return fail(png.message);
  if (png.width == 0 || png.height == 0 || png.width > 20000 || png.height > 20000) return fail("unsupported size");
  // A palette image with transparency takes the 24-bit path, as its colours must first be blended
  // with white.
  bool indexed = (png.format & PNG_FORMAT_FLAG_COLORMAP) && !(png.format & PNG_FORMAT_FLAG_ALPHA);
  png.format = indexed ? PNG_FORMAT_BGR_COLORMAP : PNG_FORMAT_BGR;
  LONG w = static_cast<LONG>(png.width), h = static_cast<LONG>(png.height);
  // Rows here have no padding: 5 pixels at 24 bits take 15 bytes, while a bitmap row takes 16.
  std::size_t row = indexed ? static_cast<std::size_t>(w) : static_cast<std::size_t>(w) * 3;
  std::vector<png_byte> pixels(row * static_cast<std::size_t>(h));
  std::vector<png_byte> colormap(indexed ? PNG_IMAGE_COLORMAP_SIZE(png) : 0);
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&png, &white, pixels.data(), static_cast<png_int_32>(row),
                             indexed ? colormap.data() : nullptr)) {
    return fail(png.message);
  }
  image->width = w;
  image->height = h;
  image->surface = EngCreateBitmap({w, h}, 0, indexed ? BMF_8BPP : BMF_24BPP, 0, nullptr);
  SURFOBJ* so = EngLockSurface(image->surface);
  if (!so) return fail("no memory for the bitmap");
  for (LONG y = 0; y < h; ++y) {
    // Stepping by lDelta from pvScan0 handles both row padding and bottom-up order.
    std::memcpy(static_cast<BYTE*>(so->pvScan0) + static_cast<std::ptrdiff_t>(y) * so->lDelta,
                pixels.data() + static_cast<std::size_t>(y) * row, row);
  }
  if (indexed) {
    image->palette.mode = PAL_INDEXED;
    for (unsigned i = 0; i < png.colormap_entries; ++i) {
      const png_byte* e = colormap.data() + 3 * i;  // blue, green, red
      // Blue 1, green 2, red 3 becomes 0x030201.
      image->palette.colors.push_back(static_cast<ULONG>(e[2]) << 16 | static_cast<ULONG>(e[1]) << 8 | e[0]);
    }
  } else {
    image->palette.mode = PAL_BGR;
  }
  png_image_free(&png);
  return true;
}
