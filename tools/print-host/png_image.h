// PNG files as engine bitmaps, read through libpng: palette images become
// 8-bit bitmaps with their palette, all others 24-bit (blue, green, red),
// transparency laid over white. Bitmaps are bottom-up, as applications' are.
#pragma once

#include "platform/engine/engine_internal.h"

#include <string>

struct ZkImage {
  HSURF surface = nullptr;  // delete with EngDeleteSurface
  ZkPalette palette;
  LONG width = 0;
  LONG height = 0;
};

bool zk_png_load(const std::string& path, ZkImage* image, std::string* error);
