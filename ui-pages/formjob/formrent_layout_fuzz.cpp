// Form files of any bytes: a layout the reader accepts lies inside the file,
// its data start no later than their end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ui-pages/formjob/formrent_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FormRentLayout layout;
  if (!formRent_GetLayout({data, size}, &layout)) return 0;
  if (layout.size != size || layout.dataStart > layout.dataEnd || layout.dataEnd >= size) std::abort();
  if (layout.kind < 1 || layout.kind > 3) std::abort();
  return 0;
}
