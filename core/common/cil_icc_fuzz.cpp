// Arbitrary bytes as an ICC profile: the reader refuses or builds a transform,
// which then converts a spread of colours inside its tables.
#include <cstddef>
#include <cstdint>

#include "core/common/cil_icc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CIL_CST_PARAM param{};
  cil_Create_CST_Param_ProfData(&param, data, size);
  BYTE px[3 * 64];
  for (int i = 0; i < 64; ++i) {
    px[3 * i] = static_cast<BYTE>(i * 4);
    px[3 * i + 1] = static_cast<BYTE>(255 - i * 4);
    px[3 * i + 2] = static_cast<BYTE>(i * 37);
  }
  px[0] = px[1] = px[2] = 255;
  cil_CST_Conv_sBGR(&param, px, px, 64);
  cil_Dispose_CST_Param(&param);
  return 0;
}
