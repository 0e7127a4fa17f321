// zekor-render: paints each page of a ZEKOR job into a PNG file and lists,
// per page, what it could not paint.
//   zekor-render JOB [--dpi N] --out DIR [--antialias] [--paper WIDTHxHEIGHT]
// (--dpi 1 to 1200, default 150)
// Pages are DIR/page-001.png, ...; --paper (millimetres) is the paper of
// pages whose start does not give one (default 210x297).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/zekor-render/zekor_paint.h"

namespace {
int usage() {
  std::fprintf(stderr, "usage: zekor-render JOB [--dpi N] --out DIR [--antialias] [--paper WIDTHxHEIGHT]\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  ZekorPaintOptions options;
  std::string job, out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--dpi" && v) {
      options.dpi = std::strtod(v, nullptr);
      ++i;
    } else if (a == "--out" && v) {
      out = v;
      ++i;
    } else if (a == "--paper" && v) {
      if (std::sscanf(v, "%lfx%lf", &options.paperWidthMm, &options.paperHeightMm) != 2) return usage();
      ++i;
    } else if (a == "--antialias") {
      options.antialias = true;
    } else if (a[0] == '-' || !job.empty()) {
      return usage();
    } else {
      job = a;
    }
  }
  if (job.empty() || out.empty() || !(options.dpi >= 1 && options.dpi <= 1200) || options.paperWidthMm <= 0 ||
      options.paperHeightMm <= 0)
    return usage();
  std::ifstream in(job, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zekor-render: cannot open %s\n", job.c_str());
    return 2;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  bool written = true;
  ZekorDumpError error;
  const int r = zekorPaint_job(
      bytes, options,
      [&](ZekorPage&& page) {
        char name[32];
        std::snprintf(name, sizeof name, "page-%03d.png", page.number);
        const std::string path = (std::filesystem::path(out) / name).string();
        if (!zekorPaint_writePng(page, path)) {
          std::fprintf(stderr, "zekor-render: cannot write %s\n", path.c_str());
          written = false;
          return false;
        }
        std::printf("page %d: %s (%dx%d)\n", page.number, path.c_str(), page.width, page.height);
        for (const auto& [kind, count] : page.notes)
          std::printf("page %d: not painted: %s (%d)\n", page.number, kind.c_str(), count);
        return true;
      },
      &error);
  if (!written) return 1;
  if (r != 0) {
    std::fprintf(stderr, "zekor-render: offset 0x%zx: %s\n", error.offset, error.message.c_str());
    return 1;
  }
  return 0;
}
