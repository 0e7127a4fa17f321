// Any bytes as a host-based decoder's output file: the first byte picks grey
// or colour, the next four the page's width and height in pixels, the rest is
// the file. The reader takes the file whole within its bound and frames it as
// the page image; the framed command must decode as one image.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/byteorder.h"
#include "platform/base/reset.h"
#include "platform/base/unicode.h"
#include "platform/system/sysroot.h"
#include "spool-gen/hbout.h"
#include "tools/zekor-dump/zekor_decode.h"

namespace {

std::string g_host;  // the file's place on this machine
const std::u16string kFile = u"C:\\Windows\\Temp\\QZPfuzz.tmp";

bool local_setup()
{
  std::string templ = (std::filesystem::temp_directory_path() / "zk-hb-fuzz-XXXXXX").string();
  if (!mkdtemp(templ.data())) return false;
  setenv("ZEKOR_SYSROOT", templ.c_str(), 1);
  zk_platform_reset();
  if (!zk_path_to_host(kFile, &g_host)) return false;
  std::filesystem::create_directories(std::filesystem::path(g_host).parent_path());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const bool ready = local_setup();
  if (!ready || size < 5) return 0;
  const bool colour = (data[0] & 1) != 0;
  const WORD width = le_get16(data + 1), height = le_get16(data + 3);
  std::ofstream(g_host, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + 5), static_cast<std::streamsize>(size - 5));
  std::vector<BYTE> command;
  if (!hb_ReadPageImage(kFile.c_str(), width, height, colour, &command)) return 0;
  const std::string head = "%QZKVT-1.2.9%\n%WINNT-4.0,KVTDRV-1006.1%\n";
  std::vector<std::uint8_t> job(head.begin(), head.end());
  job.insert(job.end(), command.begin(), command.end());
  job.push_back('E');
  job.push_back('B');
  ZekorDumpError error;
  if (zekorDecode_job(job, nullptr, &error) != 0) std::abort();
  return 0;
}
