// PNG files of pixels read back from bitmaps and windows, for a person to
// look at and for tests to compare, through libpng.
#include "platform/gdi/gdi.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Closes the file on whichever path leaves the function. Code that closes it by hand must set f to
// null, or the destructor would close it a second time.
struct File {
  std::FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
};

}  // namespace

// Writes to a temporary name beside the target and renames it at the end, so a failed encode does
// not leave a partial file under path. The reason text is optional: why may be null.
bool zk_png_save(const ZkPixels& pixels, const std::string& path, std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.px.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height))
    return fail("no pixels");
  std::string tmp = path + ".tmp";
  File file;
  file.f = std::fopen(tmp.c_str(), "wb");
  if (!file.f) return fail(std::strerror(errno));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::remove(tmp.c_str());
    return fail("out of memory");
  }
  // Allocated before setjmp because libpng reports errors by longjmp, which must not skip the
  // destructor of an object created after that point.
  std::vector<png_byte> row(static_cast<size_t>(pixels.width) * 3);
  // Returns 0 when first called; a libpng error in a later call jumps back here with a non-zero
  // value, and this branch cleans up.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file.f);
    file.f = nullptr;
    std::remove(tmp.c_str());
    return fail("write error");
  }
  png_init_io(png, file.f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      COLORREF c = pixels.at(x, y);
      row[3 * static_cast<size_t>(x)] = GetRValue(c);
      row[3 * static_cast<size_t>(x) + 1] = GetGValue(c);
      row[3 * static_cast<size_t>(x) + 2] = GetBValue(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only now, so a full disk can first show here; the rename
  // waits for this result.
  int closed = std::fclose(file.f);
  file.f = nullptr;
  if (closed != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return fail("cannot write " + path);
  }
  return true;
}

// Fills out only after the whole image has been decoded, so a failure leaves it unchanged.
bool zk_png_load(const std::string& path, ZkPixels* out, std::string* why) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    if (why) *why = image.message;
    return false;
  }
  // Asks libpng to convert whatever the file holds to three 8-bit channels, which is why the loop
  // below reads three bytes per pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) {
    if (why) *why = image.message;
    png_image_free(&image);
    return false;
  }
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  // Marks the pixels as direct COLORREF values, whatever depth the saved image had.
  out->bpp = 32;
  out->px.resize(static_cast<size_t>(out->width) * out->height);
  for (size_t i = 0; i < out->px.size(); ++i) out->px[i] = RGB(buf[3 * i], buf[3 * i + 1], buf[3 * i + 2]);
  return true;
}
