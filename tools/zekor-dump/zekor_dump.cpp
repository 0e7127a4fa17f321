// zekor-dump: decodes a ZEKOR job into one item a line.
//   zekor-dump [--offsets] [--commands=newer|older] FILE
// --commands reads bare commands without job-control text and header lines.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/zekor-dump/zekor_decode.h"

// Exit status 0 means the whole file decoded, 1 that decoding stopped at an error, 2 that the
// arguments or the file could not be used.
int main(int argc, char** argv)
{
  ZekorDumpOptions options;
  bool bare = false;
  ZekorWriter writer = ZekorWriter::newer;
  const char* path = nullptr;
  // Options and the file name may come in any order and the last --commands wins; a second file
  // name or an unknown option ends in the usage text.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--offsets") == 0) options.offsets = true;
    else if (std::strcmp(argv[i], "--commands=newer") == 0) bare = true, writer = ZekorWriter::newer;
    else if (std::strcmp(argv[i], "--commands=older") == 0) bare = true, writer = ZekorWriter::older;
    else if (!path && argv[i][0] != '-') path = argv[i];
    else {
      std::fprintf(stderr, "usage: zekor-dump [--offsets] [--commands=newer|older] FILE\n");
      return 2;
    }
  }
  if (!path) {
    std::fprintf(stderr, "usage: zekor-dump [--offsets] [--commands=newer|older] FILE\n");
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zekor-dump: cannot open %s\n", path);
    return 2;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string listing;
  ZekorDumpError error;
  const int r = bare ? zekorDump_commands(bytes, writer, options, &listing, &error)
                     : zekorDump_job(bytes, options, &listing, &error);
  // The listing goes out before the result is looked at, so the items decoded before a failure are
  // still printed; the error goes to stderr and does not mix with them.
  std::fwrite(listing.data(), 1, listing.size(), stdout);
  if (r != 0) {
    std::fprintf(stderr, "zekor-dump: offset 0x%zx: %s\n", error.offset, error.message.c_str());
    return 1;
  }
  return 0;
}
