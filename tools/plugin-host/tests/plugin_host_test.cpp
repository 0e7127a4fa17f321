// plugin-host on a fresh printer of the sample model, through both plug-ins:
// the printer's ID is made once and kept, the missing forms are added once,
// every event, the upgrade, every DC_ code and the document properties answer.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/temp_sysroot.h"

namespace {

struct Output {
  int status = -1;
  std::string text;
};

Output RunTool(const std::string& args) {
  const std::string build = std::getenv("ZK_BUILD_DIR") != nullptr ? std::getenv("ZK_BUILD_DIR") : ".";
  const std::string cmd = build + "/bin/plugin-host " + args + " 2>&1";
  Output out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  std::array<char, 4096> buf;
  std::size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.text.append(buf.data(), n);
  const int status = pclose(p);
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Model() { return std::string(std::getenv("ZK_BUILD_DIR")) + "/testdata/models/sample"; }

class PluginHostTool : public ::testing::TestWithParam<const char*> {
 protected:
  TempSysroot root;
};

TEST_P(PluginHostTool, AFreshPrinterAnswersEveryCall) {
  const Output out = RunTool(std::string("--printer 'Plugin Host Printer' --build ") + GetParam() + " --install " + Model());
  ASSERT_EQ(out.status, 0) << out.text;
  const auto lines = Lines(out.text);
  ASSERT_GE(lines.size(), 27u) << out.text;
  // Two initialisations: the same ID, forms added only the first time.
  ASSERT_EQ(lines[1].rfind("event 3: 1 prnid=", 0), 0u) << lines[1];
  const std::string id = lines[1].substr(17, 32);
  EXPECT_EQ(lines[2], "event 3: 1 prnid=" + id + " forms-added=0");
  EXPECT_NE(lines[1], lines[2]) << "the first initialisation adds the model's missing forms";
  EXPECT_EQ(lines[3], "event 1: 1");
  EXPECT_EQ(lines[4], "event 2: 1");
  EXPECT_EQ(lines[5], "event 4: 1");
  EXPECT_EQ(lines[6], "upgrade 1: 1");
  for (int code = 1; code <= 18; ++code)
    EXPECT_EQ(lines[6 + code].rfind("DC " + std::to_string(code) + ": 0x", 0), 0u) << lines[6 + code];
  EXPECT_NE(out.text.find("DC 2: 0x"), std::string::npos);
  EXPECT_EQ(lines[25], "docprops size: 1556");
  EXPECT_EQ(lines[26].rfind("docprops copy: 1 paper=", 0), 0u) << lines[26];
}

TEST_P(PluginHostTool, RefusesAMissingPrinter) {
  const Output out = RunTool(std::string("--printer 'Nobody' --build ") + GetParam());
  EXPECT_EQ(out.status, 2) << out.text;
}

// The sheets are made from the installed resource file: the document sheet
// with every tab the plug-in registers and the printer sheet's tabs, each page
// with its template's controls. Without the resource file no sheet comes up.
TEST_P(PluginHostTool, TheSheetsComeFromTheInstalledResourceFile) {
  const Output out = RunTool(std::string("--printer 'Plugin Host Printer' --build ") + GetParam() + " --install " +
                             Model() + " --sheets");
  ASSERT_EQ(out.status, 0) << out.text;
  int document = 0, printer = 0;
  for (const std::string& line : Lines(out.text)) {
    const bool doc = line.rfind("sheet document page ", 0) == 0, prn = line.rfind("sheet printer page ", 0) == 0;
    if (!doc && !prn) continue;
    (doc ? document : printer)++;
    EXPECT_EQ(line.find(" controls=0"), std::string::npos) << line;
  }
  EXPECT_GE(document, 5) << out.text;  // a model without fax has no fax tab
  EXPECT_GE(printer, 2) << out.text;
  EXPECT_NE(out.text.find("sheet document: 2 pages="), std::string::npos) << out.text;

  const std::string bare = root.path() + "/bare-model";
  std::filesystem::create_directories(bare);
  for (const auto& f : std::filesystem::directory_iterator(Model()))
    if (f.is_regular_file() && f.path().extension() != ".qrs")
      std::filesystem::copy_file(f.path(), bare + "/" + f.path().filename().string());
  TempSysroot fresh;
  const Output without =
      RunTool(std::string("--printer 'Bare Printer' --build ") + GetParam() + " --install " + bare + " --sheets");
  EXPECT_EQ(without.status, 1) << without.text;
  EXPECT_EQ(without.text.find("sheet document page "), std::string::npos) << without.text;
}

INSTANTIATE_TEST_SUITE_P(Both, PluginHostTool, ::testing::Values("older", "newer"));

TEST(PluginHostUsage, WithoutABuildItShowsItsUsage) {
  const Output out = RunTool("--printer X");
  EXPECT_EQ(out.status, 2);
  EXPECT_NE(out.text.find("usage:"), std::string::npos);
}

}  // namespace
