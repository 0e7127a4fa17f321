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
// graphics object, judged for the page's colour first unless told not to
// (a colour that paints nothing). 0, or the conversion's negative result.
int um_ConvertSolidColor(UmPdev* pdev, ULONG deviceColour, UmColor* out, bool judge = true);
// Colour judging of an object while automatic colour has not decided the
// page: a coloured object makes the page colour, and the page's few-colour
// count sees its colours. Colour space 4 is three bytes a pixel (24 bits),
// 11 indices of 1, 4 or 8 bits into a palette of three-byte entries. 0 when
// handled (nothing to judge included), -1 when the object cannot be judged.
int um_JudgeObjectColor(UmPdev* pdev, const BYTE* data, DWORD width, DWORD height, const BYTE* palette, DWORD entries,
                        DWORD colorSpace, DWORD bitsPerPixel);
// Blue-green-red pattern pixels judged and converted as an image, as
// red-green-blue bytes (value type 4). 0, or -1 when the conversion cannot be made.
int um_ConvertPatternPixels(UmPdev* pdev, const BYTE* bgr, DWORD width, DWORD height, std::vector<BYTE>* rgb,
                            BYTE* valueType);
