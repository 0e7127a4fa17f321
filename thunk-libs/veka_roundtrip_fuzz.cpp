// Any image lines through the VEKA encoder: the stream decodes back to the
// lines, equals the first encoder's call by call, and a call given too little
// room fails without writing past it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "thunk-libs/testing/veka_decode.h"
#include "thunk-libs/testing/veka_enc_reference.h"
#include "thunk-libs/veka_enc.h"

namespace {

// Fill byte for the output buffer. Whatever lies at or past the capacity handed to the encoder
// must still hold it after the call.
constexpr std::uint8_t kGuard = 0xA5;

// Traps instead of returning an error, so a broken expectation ends the process and the fuzzer
// keeps the input.
void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

// The first four bytes choose the setup and the rest is pixels. Bytes 1 and 2 give a width of 1 to
// 1024, for example 0xFF and 0x03 give 1 + 255 + 768 = 1024.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const unsigned bpp = data[0] % 3 == 0 ? 8 : data[0] % 3 == 1 ? 24 : 32;
  const unsigned p = bpp / 8;
  const unsigned width = 1 + (static_cast<unsigned>(data[1]) | (static_cast<unsigned>(data[2] & 0x03) << 8));
  const unsigned tight = data[3];  // nonzero: every call gets only this many bytes
  data += 4;
  size -= 4;
  const std::size_t lineBytes = static_cast<std::size_t>(width) * p;
  // Whole lines only, at most 64; a trailing part of a line is ignored. The width is at least 1,
  // so the divisor is not zero.
  const std::size_t count = std::min<std::size_t>(size / lineBytes, 64);

  std::vector<std::uint8_t> out(lineBytes * 2 + 64 + 16);
  // Byte 0 serves twice: 4 gives 4 % 3 = 1, so 24 bits, and 4 / 3 = 1, so baseline only.
  vekaEncUseBaselineOnly(((data[-4] / 3) & 1) != 0);  // both instruction sets
  VekaEncoder* enc = vekaEncInit(width, 0, bpp);
  check(enc != nullptr);
  veka_reference::Encoder* ref = veka_reference::encInit(width, 0, bpp);
  std::vector<std::uint8_t> refOut(out.size());
  std::vector<std::uint8_t> stream;
  std::vector<std::vector<std::uint8_t>> lines;
  for (std::size_t y = 0; y < count; ++y) {
    const std::uint8_t* line = data + y * lineBytes;
    const UINT capacity = tight ? tight : static_cast<UINT>(out.size() - 16);
    // Refilled for each line, or bytes left by the previous one would look like an overrun.
    std::memset(out.data(), kGuard, out.size());
    const int n = vekaEncLine(enc, line, out.data(), capacity);
    for (std::size_t i = capacity; i < out.size(); ++i) check(out[i] == kGuard);
    const int refN = veka_reference::encLine(ref, line, refOut.data(), capacity);
    // The bytes are compared only when n is not negative, since a negative n cast to size_t would
    // be a huge length.
    check(n == refN && (n < 0 || std::memcmp(out.data(), refOut.data(), static_cast<std::size_t>(n)) == 0));
    // Failure is allowed only under a tight capacity. Both encoders are still terminated, and
    // nothing is decoded because the stream is incomplete.
    if (n < 0) {
      check(tight != 0 && vekaEncStatus(enc) == VEKA_STATUS_OVERFLOW);
      check(vekaEncTerminate(enc, out.data(), static_cast<UINT>(out.size())) == -1);
      veka_reference::encTerminate(ref, nullptr, 0);
      return 0;
    }
    check(static_cast<UINT>(n) <= capacity);
    stream.insert(stream.end(), out.begin(), out.begin() + n);
    lines.emplace_back(line, line + lineBytes);
  }
  // Terminating must give bytes even when no line was encoded; the decoder needs them at the end
  // of the stream.
  const int t = vekaEncTerminate(enc, out.data(), static_cast<UINT>(out.size()));
  check(t > 0);
  check(veka_reference::encTerminate(ref, refOut.data(), static_cast<UINT>(refOut.size())) == t &&
        std::memcmp(out.data(), refOut.data(), static_cast<std::size_t>(t)) == 0);
  stream.insert(stream.end(), out.begin(), out.begin() + t);
  const VekaDecoded d = vekaDecode(stream, width, bpp);
  check(d.ok && d.lines == lines);
  return 0;
}
