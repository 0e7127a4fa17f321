// The printer picture: the device description's image records (category 9)
// whose conditions hold, in record order, each a packed DIB at its place; and
// their conversion into layers.
#pragma once

#include <cstddef>
#include <vector>

#include "core/ddd/ddd_records.h"
#include "platform/base/wintypes.h"
#include "ui-framework/preview/preview_draw.h"

struct HardwarePart {
  WORD x = 0;
  WORD y = 0;
  BYTE* dib = nullptr;  // the device description's copy (dddFreeBlock)
  DWORD size = 0;       // bytes at dib
};

struct HardwareParts {
  std::vector<HardwarePart> parts;
  HardwareParts() = default;
  HardwareParts(const HardwareParts&) = delete;
  HardwareParts& operator=(const HardwareParts&) = delete;
  ~HardwareParts();
  void Clear();
};

// Item 4 of printer information 26.
DWORD bmp_HardwarePrinterFlags(DddFile* mainFile);

// One condition against the settings: 0 satisfied, 1 not, -1 the setting
// cannot be read, -2 an argument is missing.
int local_CheckImageCondition(const DddCondition* condition, const void* devmode, const void* printerData);

// The pictures the settings show: 0, 1 (an argument is missing or a
// condition cannot be evaluated), 3 (a setting cannot be read), 4 (a record
// or picture cannot be read). On failure the list is empty.
WORD bmp_CollectHardwareParts(DddFile* mainFile, DddFile* companion, WORD controlId, DWORD printerFlags,
                              const void* devmode, const void* printerData, HardwareParts* out);

// Appends a picture as a layer at (x, y), growing the list by 5 entries when
// full: 0, 2 (no memory; the new bitmap is deleted) or 5 (the DIB cannot be converted).
WORD local_AddDispList(HINSTANCE instance, HWND window, const BYTE* dib, std::size_t size, WORD x, WORD y,
                       BmpLayer** layers, std::size_t* capacity, std::size_t* count, HPALETTE* palette);

// The layers of the parts (a list of 10 entries to start with); a picture
// that cannot be converted is left out. 0, 1 or 2.
WORD bmp_HardwareLayers(HINSTANCE instance, HWND window, const HardwareParts& parts, BmpLayer** layers,
                        HPALETTE* palette);
