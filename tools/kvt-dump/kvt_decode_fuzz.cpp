// Fuzz target of the KVT record decoder: any bytes are listed or refused at a
// record, never read past.
#include "tools/kvt-dump/kvt_decode.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KvtDumpResult result = kvtDump_parse({data, size});
  (void)kvtDump_listing(result);
  return 0;
}
