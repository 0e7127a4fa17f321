// kvt-dump: lists a KVT record stream, one record a line.
//
//   kvt-dump [--brief] <file>    (- or no file: standard input)
//
// Exit status 0 when every record was read, 1 when the listing stops at a
// record that cannot be read, 2 for a bad command line or an unreadable file.
#include "tools/kvt-dump/kvt_decode.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  bool brief = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--brief") == 0) {
      brief = true;
    } else if (path == nullptr) {
      path = argv[i];
    } else {
      std::fprintf(stderr, "usage: kvt-dump [--brief] [file]\n");
      return 2;
    }
  }
  std::vector<std::uint8_t> bytes;
  if (path == nullptr || std::strcmp(path, "-") == 0) {
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "kvt-dump: cannot read %s\n", path);
      return 2;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  KvtDumpResult result = kvtDump_parse(bytes);
  std::fputs(kvtDump_listing(result, brief).c_str(), stdout);
  return result.ok ? 0 : 1;
}
