// Colour front of the user-mode renderer: the device colours of solid
// brushes and brush patterns through the job's colour conversion, in the
// form the colour operands take (red, green, blue, or one grey byte).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/wintypes.h"
#include "render-user/ddi/um_pdev.h"

struct UmColor {
  BYTE valueType;  // ZK_VALUE_RGB (4) or ZK_VALUE_GREY (3)
  BYTE bytes[3];   // red, green, blue; a grey value in the first byte
};

// The job's colour conversion: its settings, the profiles they name (a
// profile that cannot be used asks whether to print without it) and the
// outside colour module of the device description. 0, or the result of
// ColorConv_CreateParamEx (-3 or -4 when the user chose not to print).
int um_CreateColorParam(UmPdev* pdev);
// A device colour (0x00RRGGBB, the device palette's blue-low order) of a
// graphics object. 0, or the conversion's negative result.
int um_ConvertSolidColor(UmPdev* pdev, ULONG deviceColour, UmColor* out);
// Blue-green-red pattern pixels converted as an image, as red-green-blue
// bytes (value type 4). 0, or -1 when the conversion cannot be made.
int um_ConvertPatternPixels(UmPdev* pdev, const BYTE* bgr, DWORD width, DWORD height, std::vector<BYTE>* rgb,
                            BYTE* valueType);
