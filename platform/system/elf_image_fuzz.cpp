// A library read as data is outside bytes until its table is found: any file
// must be refused or answered with a table that lies inside it.
#include "platform/system/elf_image.h"

#include "platform/system/resource_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> file(data, size);
  std::span<const std::uint8_t> res;
  if (!zk_elf_embedded_resources(file, &res)) return 0;
  if (res.data() < data || res.size() > size || static_cast<std::size_t>(res.data() - data) > size - res.size())
    std::abort();
  zk_res_validate(res);
  return 0;
}
