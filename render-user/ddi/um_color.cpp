// Colour front of the user-mode renderer.
#include "render-user/ddi/um_color.h"

#include <cstring>

#include "render-user/zekor_enc.h"
#include "spool-gen/color/colorconv.h"

int um_ConvertSolidColor(UmPdev* pdev, ULONG deviceColour, UmColor* out) {
  if (pdev == nullptr || out == nullptr) return COLORCONV_ERR_ARG;
  const BYTE bgr[3] = {static_cast<BYTE>(deviceColour), static_cast<BYTE>(deviceColour >> 8),
                       static_cast<BYTE>(deviceColour >> 16)};
  BYTE converted[3] = {};
  const int r = ColorConv_ConvertTextGraph(pdev->color, pdev->colorJudge, &pdev->job.devmode, pdev->job.printerData,
                                           bgr, converted, 1, 1, COLORCONV_GRAPHICS, 0);
  if (r == COLORCONV_RESULT_GRAY) {
    *out = {ZK_VALUE_GREY, {converted[0], 0, 0}};
    return 0;
  }
  if (r == COLORCONV_RESULT_COLOR) {
    *out = {ZK_VALUE_RGB, {converted[2], converted[1], converted[0]}};
    return 0;
  }
  return r < 0 ? r : COLORCONV_ERR_ARG;
}

int um_ConvertPatternPixels(UmPdev* pdev, const BYTE* bgr, DWORD width, DWORD height, std::vector<BYTE>* rgb,
                            BYTE* valueType) {
  if (pdev == nullptr || bgr == nullptr || rgb == nullptr || valueType == nullptr || pdev->color == nullptr) return -1;
  const std::size_t pixels = std::size_t{width} * height;
  std::vector<BYTE> work(bgr, bgr + pixels * 3);
  // Images take the white-point and gamma transform, else the image profile's.
  const CIL_CST_PARAM* transform = pdev->color->wpGm != nullptr ? pdev->color->wpGm : pdev->color->profile2;
  cil_CST_Conv_sBGR(transform, work.data(), work.data(), static_cast<DWORD>(pixels));
  rgb->resize(pixels * 3);
  for (std::size_t i = 0; i < pixels; ++i) {
    (*rgb)[i * 3] = work[i * 3 + 2];
    (*rgb)[i * 3 + 1] = work[i * 3 + 1];
    (*rgb)[i * 3 + 2] = work[i * 3];
  }
  *valueType = ZK_VALUE_RGB;
  return 0;
}
