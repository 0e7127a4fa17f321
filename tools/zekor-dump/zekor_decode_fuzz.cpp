// zekor-dump's decoder on arbitrary bytes: as a whole job and as bare commands
// of either writer. It must stop with an error, never read out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "tools/zekor-dump/zekor_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::span<const std::uint8_t> bytes(data, size);
  std::string listing;
  ZekorDumpError error;
  ZekorDumpOptions options;
  options.offsets = size % 2 == 1;
  zekorDump_job(bytes, options, &listing, &error);
  zekorDump_commands(bytes, ZekorWriter::newer, options, &listing, &error);
  zekorDump_commands(bytes, ZekorWriter::older, options, &listing, &error);
  return 0;
}
