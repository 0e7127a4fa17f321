// Any bytes as a stored page: the first byte says where the first command
// block header is (0xFF: none), the rest is the page. Reading it back follows
// the header chain; nothing may be read outside the page or the buffers.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/byteorder.h"
#include "platform/base/reset.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/pagestore.h"

namespace {

bool local_setup()
{
  std::string templ = (std::filesystem::temp_directory_path() / "zk-store-fuzz-XXXXXX").string();
  if (!mkdtemp(templ.data())) return false;
  setenv("ZEKOR_SYSROOT", templ.c_str(), 1);
  zk_platform_reset();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const bool ready = local_setup();
  if (!ready) std::abort();
  if (size == 0 || size > 1 << 20) return 0;
  JobData* sink = jobData_enable(nullptr);
  if (!sink) std::abort();
  sink->direction = JOBDATA_DIR_PRINTER;
  if (jobData_page_startToUse(sink, 0, 116, 1) != 0 || jobData_page_startToStore(sink, 0) != 0) std::abort();
  const auto pageBytes = static_cast<std::uint32_t>(size - 1);
  if (jobData_page_writeStream(sink, pageBytes, data + 1) != 0 || jobData_page_endToStore(sink) != 0) std::abort();
  // Point the page's first header where the input says.
  std::uint8_t raw[PAGE_POSITION_SIZE];
  variableArray_getItem(&sink->store.positions, 0, raw);
  le_put32(raw + 8, data[0] == 0xFF ? 0xFFFFFFFFu : data[0]);
  variableArray_setItem(&sink->store.positions, 0, raw);
  for (int pass = 0; pass < 2; ++pass) {
    if (jobData_page_startToRead(sink, 0) != 0) break;
    std::vector<std::uint8_t> buffer(65536);
    bool done = false;
    while (!done) {
      int n;
      while ((n = jobData_page_readToNextCmdBlock(sink, 1024, buffer.data())) > 0) {
      }
      if (n < 0) break;
      CmdBlockHeader h{};
      const int r = jobData_page_readCmdBlockHeader(sink, &h);
      if (r != 0) break;
      if (jobData_page_readCmdBlockParam(sink, h.length, buffer.data()) != 0) done = true;
    }
  }
  jobData_page_endToUse(sink);
  jobData_disable(sink);
  return 0;
}
