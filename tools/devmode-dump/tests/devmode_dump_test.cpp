// The devmode-dump tool on small devmode files: string settings at odd
// offsets and in NonDevDat are printed, and a file prints only what it holds.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/devmode/kvtdevmode.h"

namespace {

std::string ToolPath() {
  const char* build = std::getenv("ZK_BUILD_DIR");
  return std::string(build != nullptr ? build : ".") + "/bin/devmode-dump";
}

// Runs the tool on bytes written to a file; its exit status and standard output.
int RunTool(const std::vector<BYTE>& bytes, std::string* output) {
  namespace fs = std::filesystem;
  const fs::path file = fs::temp_directory_path() / ("devmode-dump-test-" + std::to_string(::getpid()) + ".dm");
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const std::string command = "'" + ToolPath() + "' '" + file.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) output->append(buf, n);
  const int status = ::pclose(pipe);
  std::error_code ec;
  fs::remove(file, ec);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PutText(std::vector<BYTE>* dm, std::size_t offset, std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) std::memcpy(dm->data() + offset + 2 * i, &text[i], 2);
}

TEST(DevmodeDumpTool, PrintsStringsAtOddOffsetsAndInNonDevDat) {
  if (!std::filesystem::exists(ToolPath())) GTEST_SKIP() << "devmode-dump is not built: " << ToolPath();
  struct Case {
    std::size_t size;
    std::size_t offset;  // of the text, from the first byte of the devmode
    const char* expected;
  } cases[] = {
      // 0x0149 lies at the odd offset 693.
      {KVTDM_APP_SIZE, 693, "0x0149 string \"JC\""},
      // 0x0703 lies at NonDevDat offset 4.
      {KVTDM_FULL_SIZE, KVTDM_NONDEVDAT_OFFSET + 4, "0x0703 string \"JC\""},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> dm(c.size, 0);
    PutText(&dm, c.offset, u"JC");
    std::string output;
    EXPECT_EQ(RunTool(dm, &output), 0) << output;
    EXPECT_NE(output.find(c.expected), std::string::npos) << output;
  }
}

TEST(DevmodeDumpTool, ApplicationFormPrintsNoNonDevDatSetting) {
  if (!std::filesystem::exists(ToolPath())) GTEST_SKIP() << "devmode-dump is not built: " << ToolPath();
  std::string output;
  EXPECT_EQ(RunTool(std::vector<BYTE>(KVTDM_APP_SIZE, 0), &output), 0) << output;
  EXPECT_NE(output.find("0x01D3 "), std::string::npos) << output;
  EXPECT_EQ(output.find("0x0701 "), std::string::npos) << output;
}

}  // namespace
