// Any sizes, line lengths and depths through the resolution converter: every
// call either works within its buffers or is refused.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "thunk-libs/resoconv.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  unsigned take(unsigned bytes) {
    unsigned v = 0;
    for (unsigned i = 0; i < bytes && size > 0; ++i, ++data, --size) v = (v << 8) | *data;
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  ResoConvState* h = ResoConv_GetHandle();
  if (!h) return 0;
  ResoConv_Init(h, in.take(1) % 3, in.take(2), in.take(2), in.take(2));
  UINT w = 0, hgt = 0;
  ResoConv_GetNewSize(h, in.take(2), in.take(2), in.take(2), in.take(2), &w, &hgt);
  const UINT sw = in.take(2) % 700, sh = in.take(1), tw = in.take(2) % 700, th = in.take(1);
  ResoConv_CreateConvParam(h, sw, sh, tw, th);
  std::vector<std::uint8_t> line(2200, 0x77), out(2200);
  while (in.size > 0) {
    const unsigned op = in.take(1);
    if (op % 8 == 0) {
      ResoConv_GetLineData(h, out.data(), in.take(2) % static_cast<unsigned>(out.size() + 1));
    } else if (op % 8 == 1) {
      ResoConv_CreateConvParam(h, in.take(2) % 700, in.take(1), in.take(2) % 700, in.take(1));
    } else {
      const UINT bytes = in.take(2) % static_cast<unsigned>(line.size() + 1);
      const UINT bpp = op & 0x10 ? 24 : (op & 0x20 ? 8 : op);
      ResoConv_ConvertData(h, line.data(), bytes, 0, bpp);
    }
  }
  ResoConv_FreeHandle(h);
  return 0;
}
