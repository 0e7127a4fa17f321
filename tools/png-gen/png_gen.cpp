// png-gen: writes the small PNG pictures the sample documents show, so that
// no picture is kept in the repository.
//
//   png-gen gradient W H OUT.png     24-bit colour ramp
//   png-gen palette W H OUT.png      four-colour palette image in vertical stripes
//   png-gen gray W H OUT.png         8-bit grey ramp
//   png-gen alpha W H OUT.png        a red disc on transparent ground
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: png-gen gradient|palette|gray|alpha W H OUT.png\n");
    return 2;
  }
  std::string kind = argv[1];
  int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) {
    std::fprintf(stderr, "png-gen: size out of range\n");
    return 2;
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  std::vector<png_byte> px;
  std::vector<png_byte> colormap;
  if (kind == "gradient") {
    img.format = PNG_FORMAT_RGB;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        px.push_back(static_cast<png_byte>(x * 255 / (w > 1 ? w - 1 : 1)));
        px.push_back(static_cast<png_byte>(y * 255 / (h > 1 ? h - 1 : 1)));
        px.push_back(128);
      }
  } else if (kind == "palette") {
    img.format = PNG_FORMAT_RGB_COLORMAP;
    img.colormap_entries = 4;
    colormap = {255, 0, 0, 0, 160, 0, 0, 0, 255, 255, 255, 255};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px.push_back(static_cast<png_byte>((x * 4 / w) & 3));
  } else if (kind == "gray") {
    img.format = PNG_FORMAT_GRAY;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px.push_back(static_cast<png_byte>((x + y) * 255 / (w + h - 2 > 0 ? w + h - 2 : 1)));
  } else if (kind == "alpha") {
    img.format = PNG_FORMAT_RGBA;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        long dx = 2 * x - w + 1, dy = 2 * y - h + 1;
        bool in = dx * dx + dy * dy <= static_cast<long>(w) * w;
        px.insert(px.end(), {220, 30, 30, static_cast<png_byte>(in ? 255 : 0)});
      }
  } else {
    std::fprintf(stderr, "png-gen: unknown kind %s\n", kind.c_str());
    return 2;
  }
  if (!png_image_write_to_file(&img, argv[4], 0, px.data(), 0, colormap.empty() ? nullptr : colormap.data())) {
    std::fprintf(stderr, "png-gen: %s\n", img.message);
    return 1;
  }
  return 0;
}
