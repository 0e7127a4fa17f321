// Resource files come from the driver directory: the reader must refuse any
// damaged one without reading outside it, and a file it accepts must answer
// every lookup safely.
#include "platform/system/resource_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  if (!zk_res_validate(bytes)) return 0;
  std::u16string_view s;
  volatile std::size_t total = 0;
  for (UINT id = 0; id < 0x200; ++id)
    if (zk_res_string(bytes, id, &s)) total = total + s.size() + (s.empty() ? 0 : s[0]);
  ZkResView v;
  for (std::uint32_t type = 0; type < 12; ++type)
    if (zk_res_find(bytes, type, 1, &v) && !v.data.empty()) total = total + v.data[0];
  return 0;
}
