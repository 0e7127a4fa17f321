// Stand-in for the outside host-based decoding library (built for tests as
// libqrvzhbsd.so; a model names it as its library of kind 14). Its one entry,
// "_callHB@28" (exported as callHB: the platform finds the plain name),
// paints the page file with zekor-render's painter in the page's pixels and
// writes the page as VEKA line code with the project's encoder: 24 bits,
// blue first, for a colour page (the colour-mode byte of the page start is
// 2), else 8-bit grey.
//
// Each call is recorded beside the data file: "<data>.calls" gets one line
// "page=<name> output=<name> data=<name>" and "<data>.blocks" the ESS, BIO,
// IMG and CST blocks as they came (236 + 540 + 296 + 14,380 bytes).
//
// Switches, lines of the data file: "zero" answers 0 and writes nothing;
// "short" writes only the first half of the image; "fail N" answers 0 on the
// N-th call (from 1). HBSD_NO_ENTRY builds the library without its entry.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/byteorder.h"
#include "platform/base/unicode.h"
#include "platform/system/sysroot.h"
#include "thunk-libs/veka_enc.h"
#include "tools/zekor-render/zekor_paint.h"

namespace {
constexpr std::size_t kEss = 236, kBio = 540, kImg = 296, kCst = 14380;

std::string host(const char* windowsName) {
  std::string out;
  if (!windowsName || !zk_path_to_host(utf8_to_u16(windowsName), &out)) return {};
  return out;
}

std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Switches {
  bool zero = false;
  bool shortOutput = false;
  int failCall = 0;
};

Switches readSwitches(const std::string& dataFile) {
  Switches s;
  std::ifstream in(dataFile);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string w;
    words >> w;
    if (w == "zero") s.zero = true;
    if (w == "short") s.shortOutput = true;
    if (w == "fail") words >> s.failCall;
  }
  return s;
}

int callCount(const std::string& dataFile) {
  std::ifstream in(dataFile + ".calls");
  int n = 0;
  std::string line;
  while (std::getline(in, line)) ++n;
  return n;
}

// The page as the painter sees a job: the older writer's header lines, the
// page's commands, the end of the job.
std::vector<std::uint8_t> asJob(const std::vector<std::uint8_t>& page) {
  const std::string head = "%QZKVT-1.2.9%\n%WINNT-4.0,KVTDRV-1006.1%\n";
  // Sized once: growing a vector made from the 40-byte head trips GCC's
  // array-bounds check at -O3.
  std::vector<std::uint8_t> job(head.size() + page.size() + 2);
  std::copy(head.begin(), head.end(), job.begin());
  std::copy(page.begin(), page.end(), job.begin() + static_cast<std::ptrdiff_t>(head.size()));
  job[job.size() - 2] = 'E';
  job[job.size() - 1] = 'B';
  return job;
}

bool encode(const ZekorPage& page, bool colour, std::vector<std::uint8_t>* out) {
  const unsigned bpp = colour ? 24 : 8;
  VekaEncoder* enc = vekaEncInit(static_cast<unsigned>(page.width), static_cast<unsigned>(page.height), bpp);
  if (!enc) return false;
  const std::size_t room = static_cast<std::size_t>(page.width) * 4 + 64;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(page.width) * (colour ? 3 : 1)), buf(room);
  for (int y = 0; y < page.height; ++y) {
    const std::uint8_t* rgb = page.rgb.data() + static_cast<std::size_t>(y) * page.width * 3;
    for (int x = 0; x < page.width; ++x) {
      const std::uint8_t* p = rgb + 3 * x;
      if (colour) {
        // Blue first, as the older writer's images are.
        line[3 * static_cast<std::size_t>(x)] = p[2];
        line[3 * static_cast<std::size_t>(x) + 1] = p[1];
        line[3 * static_cast<std::size_t>(x) + 2] = p[0];
      } else {
        line[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
      }
    }
    const int n = vekaEncLine(enc, line.data(), buf.data(), static_cast<unsigned>(room));
    if (n < 0) {
      vekaEncTerminate(enc, buf.data(), static_cast<unsigned>(room));
      return false;
    }
    out->insert(out->end(), buf.begin(), buf.begin() + n);
  }
  const int n = vekaEncTerminate(enc, buf.data(), static_cast<unsigned>(room));
  if (n < 0) return false;
  out->insert(out->end(), buf.begin(), buf.begin() + n);
  return true;
}

[[maybe_unused]] int decode(const char* pageFile, const char* outputFile, const std::uint8_t* ess, const std::uint8_t* bio,
           const std::uint8_t* img, const std::uint8_t* cst, const char* dataFile) {
  const std::string data = host(dataFile), pagePath = host(pageFile), outPath = host(outputFile);
  if (data.empty() || pagePath.empty() || outPath.empty() || !ess || !bio || !img || !cst) return 0;
  const Switches sw = readSwitches(data);
  const int call = callCount(data) + 1;
  std::ofstream(data + ".calls", std::ios::app)
      << "page=" << pageFile << " output=" << outputFile << " data=" << dataFile << "\n";
  {
    std::ofstream blocks(data + ".blocks", std::ios::binary | std::ios::app);
    for (const auto& [p, n] : {std::pair{ess, kEss}, {bio, kBio}, {img, kImg}, {cst, kCst}})
      blocks.write(reinterpret_cast<const char*>(p), static_cast<std::streamsize>(n));
  }
  if (sw.zero || sw.failCall == call) return 0;
  const std::vector<std::uint8_t> page = readAll(pagePath);
  // The page start: 'Ec', colour mode, bin, paper 'Q' and the page's size in pixels.
  if (page.size() < 13 || page[0] != 'E' || page[1] != 'c' || page[4] != 'Q') return 0;
  const bool colour = page[2] == 2;
  const float w = std::bit_cast<float>(be_get32(page.data() + 5)), h = std::bit_cast<float>(be_get32(page.data() + 9));
  if (!(w >= 1 && h >= 1 && w <= 20000 && h <= 20000)) return 0;
  ZekorPaintOptions options;
  options.dpi = 72;  // a pixel of the page is a unit of the painter
  options.yDown = true;
  options.paperWidthMm = w / 72.0 * 25.4;
  options.paperHeightMm = h / 72.0 * 25.4;
  // The painter reads a page start's size in millimetres.
  std::vector<std::uint8_t> job = asJob(page);
  const std::size_t at = job.size() - page.size() - 2;
  be_put32(job.data() + at + 5, std::bit_cast<std::uint32_t>(static_cast<float>(options.paperWidthMm)));
  be_put32(job.data() + at + 9, std::bit_cast<std::uint32_t>(static_cast<float>(options.paperHeightMm)));
  std::vector<ZekorPage> painted;
  ZekorDumpError error;
  zekorPaint_job(
      job, options,
      [&](ZekorPage&& p) {
        painted.push_back(std::move(p));
        return true;
      },
      &error);
  if (painted.size() != 1) return 0;
  std::vector<std::uint8_t> coded;
  if (!encode(painted[0], colour, &coded)) return 0;
  if (sw.shortOutput) coded.resize(coded.size() / 2);
  std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(coded.data()), static_cast<std::streamsize>(coded.size()));
  return out ? 1 : 0;
}
}  // namespace

#ifndef HBSD_NO_ENTRY
extern "C" __attribute__((visibility("default"))) int callHB(const char* pageFile, const char* outputFile,
                                                             const std::uint8_t* ess, const std::uint8_t* bio,
                                                             const std::uint8_t* img, const std::uint8_t* cst,
                                                             const char* dataFile) {
  return decode(pageFile, outputFile, ess, bio, img, cst, dataFile);
}
#endif
