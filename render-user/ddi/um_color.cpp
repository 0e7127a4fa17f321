// Colour front of the user-mode renderer.
#include "render-user/ddi/um_color.h"

#include <cstring>
#include <iterator>

#include "core/common/qzlib_module.h"
#include "core/trace/logout_trace.h"
#include "platform/base/memory.h"
#include "platform/system/resource.h"
#include "render-user/ddi/um_pagestore.h"
#include "render-user/zekor_enc.h"
#include "spool-gen/color/colorconv.h"
#include "spool-gen/color/colorjudge.h"
#include "spool-gen/color/colorjudge_object.h"
#include "spool-gen/drvio.h"

namespace {
constexpr WORD kModuleKind = 4;      // the device description's library of the colour module
constexpr WORD kModuleDataKind = 1;  // and of its data file
constexpr UINT kProfileMessage = 1;  // resource string of the profile box

// These functions adapt the job output's calls to the untyped callbacks of ColorJudgePage. The
// pointer they receive is the UmPdev that um_JudgeObjectColor puts first in that structure, so the
// casts hold only for pages built there.
bool local_IsFixed(void* pdev) { return jobOutput_isFixedAutoColorMode(static_cast<UmPdev*>(pdev)); }
// Setting 1289 off asks for the strict grey test.
bool local_IsStrict(void* pdev) {
  // A page whose colour is fixed is never strict, whatever setting 1289 says.
  return !local_IsFixed(pdev) && static_cast<UmPdev*>(pdev)->job.jobInfo.flag1289 == 0;
}
int local_ToColor(void* pdev) { return jobOutput_setColorModeToColor(static_cast<UmPdev*>(pdev)); }
}  // namespace

int um_JudgeObjectColor(UmPdev* pdev, const BYTE* data, DWORD width, DWORD height, const BYTE* palette, DWORD entries,
                        DWORD colorSpace, DWORD bitsPerPixel) {
  if (pdev == nullptr) return -1;
  // Nothing is judged before the job's colour work started.
  if (pdev->colorJudge == nullptr) return 0;
  // Nor once the page's colour is known; then the grey test of grey output
  // must look at this object, not at the last one judged.
  if (jobOutput_isFixedAutoColorMode(pdev)) {
    *pdev->colorJudge = COLORJUDGE_NOT_JUDGED;
    return 0;
  }
  // The page description lives only for this call. What must last from object to object, the
  // verdict and the few-colour count, is kept in the PDEV and passed by pointer.
  const ColorJudgePage page{pdev, local_IsFixed, local_IsStrict, local_ToColor};
  return ColorJudge_JudgeObjectColor(pdev->colorJudge, &pdev->pageColour.few, &page, data, width, height, palette,
                                     entries, colorSpace, bitsPerPixel);
}

int um_CreateColorParam(UmPdev* pdev) {
  if (pdev == nullptr) return COLORCONV_ERR_ARG;
  // An earlier conversion is given up first, so the function can be called again on the same PDEV.
  ColorConv_DisposeParam(&pdev->color);
  WCHAR* modulePath = MakeDllFullPath(pdev->job.hPrinter, kModuleKind);
  WCHAR* dataPath = MakeDllFullPath(pdev->job.hPrinter, kModuleDataKind);
  WCHAR message[512] = {};
  const HINSTANCE resources = resource_get_hInstance();
  const bool hasMessage =
      resources != nullptr && LoadStringW(resources, kProfileMessage, message, static_cast<int>(std::size(message))) > 0;
  // The setup only borrows the two paths and the message. The paths are therefore freed after the
  // conversion has been created, whether or not that worked. Without the string resource the
  // message is null rather than an empty text.
  const ColorConvSetup setup{modulePath, dataPath, hasMessage ? message : nullptr};
  const int r = ColorConv_CreateParamEx(&pdev->color, &pdev->job.devmode, pdev->job.printerData, &setup);
  if (modulePath != nullptr) GlobalFree(modulePath);
  if (dataPath != nullptr) GlobalFree(dataPath);
  if (r != 0) Logout_OutputString(u"colour conversion did not start: %d", r);
  return r;
}

int um_ConvertSolidColor(UmPdev* pdev, ULONG deviceColour, UmColor* out, bool judge) {
  if (pdev == nullptr || out == nullptr) return COLORCONV_ERR_ARG;
  // Splits the colour low byte first: 0x00112233 becomes 33 22 11, which is blue, green, red.
  const BYTE bgr[3] = {static_cast<BYTE>(deviceColour), static_cast<BYTE>(deviceColour >> 8),
                       static_cast<BYTE>(deviceColour >> 16)};
  // The colour is judged as an image of one pixel, before the conversion, which is handed the same
  // colorJudge.
  if (judge && um_JudgeObjectColor(pdev, bgr, 1, 1, nullptr, 0, 4, 24) != 0) return COLORCONV_ERR_ARG;
  BYTE converted[3] = {};
  const int r = ColorConv_ConvertTextGraph(pdev->color, pdev->colorJudge, &pdev->job.devmode, pdev->job.printerData,
                                           bgr, converted, 1, 1, COLORCONV_GRAPHICS, 0);
  // The conversion decides between grey and colour. Grey uses only the first byte; colour is
  // turned from blue-green-red into the red-green-blue order of the operands.
  if (r == COLORCONV_RESULT_GRAY) {
    *out = {ZK_VALUE_GREY, {converted[0], 0, 0}};
    return 0;
  }
  if (r == COLORCONV_RESULT_COLOR) {
    *out = {ZK_VALUE_RGB, {converted[2], converted[1], converted[0]}};
    return 0;
  }
  // Any other result that is not negative becomes an error, so 0 always means that *out was
  // filled.
  return r < 0 ? r : COLORCONV_ERR_ARG;
}

int um_ConvertPatternPixels(UmPdev* pdev, const BYTE* bgr, DWORD width, DWORD height, std::vector<BYTE>* rgb,
                            BYTE* valueType) {
  if (pdev == nullptr || bgr == nullptr || rgb == nullptr || valueType == nullptr || pdev->color == nullptr) return -1;
  const std::size_t pixels = std::size_t{width} * height;
  if (um_JudgeObjectColor(pdev, bgr, width, height, nullptr, 0, 4, 24) != 0) return -1;
  // The conversion writes over its input, so it works on a copy and the caller's pixels stay as
  // they are.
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
  // *rgb and *valueType are written only on this path; the early returns leave both untouched.
  return 0;
}
