// Formats come from resource strings: any wide text must format within the
// stated size, with any argument values.
#include "core/common/ordered_sprintf.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int outSize = data[0] % 40;  // 0 = no limit
  std::vector<WCHAR> format((size - 1) / 2 + 1, 0);
  std::memcpy(format.data(), data + 1, (size - 1) / 2 * 2);
  static const WCHAR kLong[] = u"a somewhat longer argument string";
  OrderedArg args[12];
  for (int i = 0; i < 12; ++i) args[i] = OrderedArg{(i % 3) ? kLong + i : nullptr, i * -123457};
  // Unlimited output is bounded by the token limits: 20 tokens of at most the
  // format's length or an argument's length.
  std::vector<WCHAR> out((outSize ? outSize : format.size() * 20 + 20 * 40) + 1, 0);
  const int n = OrderedSprintfArgs(out.data(), outSize, format.data(), args, 12);
  if (outSize && n >= outSize) __builtin_trap();
  if (out[static_cast<size_t>(n)] != 0) __builtin_trap();
  return 0;
}
