// Any sizes, line lengths and depths through the resolution converter: every
// call either works within its buffers or is refused, and gives what the
// first converter gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "thunk-libs/resoconv.h"
#include "thunk-libs/testing/resoconv_reference.h"

namespace {

// Values come off the front, high byte first: 01 02 gives 258 for take(2). When the data runs out,
// the bytes read so far form the value (01 alone gives 1, nothing gives 0), so no read passes the
// end.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  unsigned take(unsigned bytes) {
    unsigned v = 0;
    for (unsigned i = 0; i < bytes && size > 0; ++i, ++data, --size) v = (v << 8) | *data;
    return v;
  }
};

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  ResoConv_UseBaselineOnly(size % 2 != 0);  // both instruction sets
  ResoConvState* h = ResoConv_GetHandle();
  resoconv_reference::State* ref = resoconv_reference::getHandle();
  if (!h || !ref) return 0;
  const UINT mode = in.take(1) % 3, xres = in.take(2), yres = in.take(2), tres = in.take(2);
  check(ResoConv_Init(h, mode, xres, yres, tres) == resoconv_reference::init(ref, mode, xres, yres, tres));
  UINT w = 0, hgt = 0;
  ResoConv_GetNewSize(h, in.take(2), in.take(2), in.take(2), in.take(2), &w, &hgt);
  // Widths stay below 700 pixels, at most 2,097 bytes at 24 bits, so a whole target line fits the
  // 2,200-byte buffers below.
  const UINT sw = in.take(2) % 700, sh = in.take(1), tw = in.take(2) % 700, th = in.take(1);
  check(ResoConv_CreateConvParam(h, sw, sh, tw, th) == resoconv_reference::createConvParam(ref, sw, sh, tw, th));
  // The source bytes vary, and a line is given exactly as long as stated.
  std::vector<std::uint8_t> pattern(2200), out(2200), refOut(2200);
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i * 7 + (i >> 5) * 13);
  // Each round takes at least the operation byte, so the loop ends.
  while (in.size > 0) {
    const unsigned op = in.take(1);
    if (op % 8 == 0) {
      const UINT n = in.take(2) % static_cast<unsigned>(out.size() + 1);
      const INT got = ResoConv_GetLineData(h, out.data(), n);
      check(got == resoconv_reference::getLineData(ref, refOut.data(), n));
      // All n bytes are compared, even those past the target line; both buffers start zeroed, so a
      // stray write by one converter can show.
      check(got == 0 || std::memcmp(out.data(), refOut.data(), n) == 0);
    } else if (op % 8 == 1) {
      const UINT a = in.take(2) % 700, b = in.take(1), c = in.take(2) % 700, d = in.take(1);
      check(ResoConv_CreateConvParam(h, a, b, c, d) == resoconv_reference::createConvParam(ref, a, b, c, d));
    } else {
      const UINT bytes = in.take(2) % static_cast<unsigned>(pattern.size() + 1);
      // Without bit 0x10 or 0x20 the operation byte itself is the depth. It is never 8 or 24 here,
      // since 8 goes to the fetch branch and 24 has bit 0x10, so this tries unsupported depths.
      const UINT bpp = op & 0x10 ? 24 : (op & 0x20 ? 8 : op);
      const std::size_t shift = op % 64;
      // The slice stops at the end of the pattern and the resize fills the rest: shift 63 with
      // 2,200 bytes gives 2,137 pattern bytes and 63 fillers.
      std::vector<std::uint8_t> line(
          pattern.begin() + static_cast<std::ptrdiff_t>(shift),
          pattern.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(pattern.size(), shift + bytes)));
      line.resize(bytes, 0x77);
      check(ResoConv_ConvertData(h, line.data(), bytes, 0, bpp) ==
            resoconv_reference::convertData(ref, line.data(), bytes, 0, bpp));
    }
  }
  ResoConv_FreeHandle(h);
  resoconv_reference::freeHandle(ref);
  return 0;
}
