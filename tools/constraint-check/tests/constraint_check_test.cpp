// constraint-check on the sample model and on variants of it that each plant
// one fault in the constraint records.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/testing/ddd_model_support.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"

namespace {

std::string ToolPath() { return dddTestBuildDir() + "/bin/constraint-check"; }

// Looks below ZK_SOURCE_DIR, or the working directory when that is unset. A file that cannot be
// opened gives an empty text, on which the first edit in Model then fails.
std::string SampleSource() {
  const char* src = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(src != nullptr ? src : ".") + "/testdata/models/sample.txt");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ConstraintCheckTool : public ::testing::Test {
 protected:
  // Builds the sample with the edits (each replaces the first occurrence of its
  // text) and returns the host path of its main file.
  std::string Model(const std::vector<std::pair<std::string, std::string>>& edits) {
    // Read afresh for each model, so the edits of one case do not leak into the next. Within a
    // case every edit works on the result of the one before.
    std::string source = SampleSource();
    for (const auto& [from, to] : edits) {
      const std::size_t at = source.find(from);
      // A text that is no longer in the sample fails the test here instead of quietly building an
      // unchanged model. The fatal ASSERT form needs a void function, so callers check for the
      // empty path.
      EXPECT_NE(at, std::string::npos) << from;
      if (at == std::string::npos) return "";
      source.replace(at, from.size(), to);
    }
    if (dddTestBuild(source).empty()) return "";
    return root.host(zk_driver_directory()) + "/QRVTWJ00.DDD";
  }
  int Run(const std::string& args, std::string* output) {
    // The quotes protect the tool path from the shell, and callers quote the model path likewise.
    // Error output is merged in, so a test for empty output covers messages too.
    const std::string command = "'" + ToolPath() + "' " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) output->append(buf, n);
    const int status = ::pclose(pipe);
    // pclose gives a wait status, not the exit code. A tool killed by a signal returns -1, which
    // matches none of the expected codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  TempSysroot root;
};

// The base for the planted faults: since the unedited sample has no findings, exit code 1 in the
// next test comes from the edit.
TEST_F(ConstraintCheckTool, TheSampleModelHasNoFindings) {
  const std::string model = Model({});
  ASSERT_FALSE(model.empty());
  std::string out;
  EXPECT_EQ(Run("--lint '" + model + "'", &out), 0) << out;
  EXPECT_EQ(out, "");
}

// Each case needs exit code 1, as 2 would mean the model did not open, and its finding anywhere in
// the output, so further findings are allowed. The last case adds rule 7/6 and an item that names
// it, closing a loop with the sample's rule 7/4.
TEST_F(ConstraintCheckTool, LintFindsEachPlantedFault) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;
    const char* finding;
  } cases[] = {
      {"unknown setting", {{"(0, 1, 0x0184, 3:2, 0)", "(0, 1, 0x7777, 3:2, 0)"}},
       "rule 7/3: refused: condition 1: an unknown setting (0x7777)"},
      {"operator not valid for a text", {{"(0, 2, 0x0129, 6:\"\", 0)", "(0, 3, 0x0129, 6:\"\", 0)"}},
       "rule 7/5: refused: condition 1: an operator not valid for its value type (0x0129)"},
      {"value outside its choices", {{"(0, 1, 0x000D, 2:258, 0)", "(0, 1, 0x000D, 2:300, 0)"}},
       "rule 7/1: condition 1: value 1 of 0x000D is not one of its choices"},
      {"a rule nobody refers to", {{"  list_e [5]\n", ""}},
       "rule 7/5: never fires: no option or option item refers to it"},
      {"a trigger value no item has", {{"subject (0, 1, 0x0008, 2:256)", "subject (0, 1, 0x0008, 2:9)"}},
       "rule 7/2: never fires"},
      {"a reference to a missing record", {{"  list_e [3]\n", "  list_e [3, 9]\n"}},
       "reference to rule 7/9 from setting 0x0010: no such record"},
      {"solutions that set each other off",
       {{"  name \"Off\"\n  value 2:1\n", "  name \"Off\"\n  value 2:1\n  list_e [6]\n"},
        {"record 8 1\n",
         "record 7 6\n  subject (0, 1, 0x0010, 2:1)\n  field 0x0003\n  text \"back\"\n"
         "  conditions [(0, 1, 0x0184, 3:1, 0)]\n  solutions [(0, 1, 0x0184, 3:2)]\nend\nrecord 8 1\n"}},
       "its solutions set off each other without end: 7/4 7/6 7/4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string model = Model(c.edits);
    ASSERT_FALSE(model.empty());
    std::string out;
    EXPECT_EQ(Run("--lint '" + model + "'", &out), 1) << out;
    EXPECT_NE(out.find(c.finding), std::string::npos) << out;
  }
}

TEST_F(ConstraintCheckTool, AChangeShowsItsRulesAndWhatIsWritten) {
  const std::string model = Model({});
  ASSERT_FALSE(model.empty());
  std::string out;
  // The order matters: 0x0184 becomes 2 first, which is what the condition of rule 7/3 tests, and
  // then 0x0010=3 raises it. The solution sets 0x0184 back to 1.
  ASSERT_EQ(Run("'" + model + "' 0x0184=2 0x0010=3", &out), 0) << out;
  EXPECT_NE(out.find("0x0010=3\n  action 3: warning with OK and Cancel\n"
                     "  rule 7/3: Thick paper cannot be printed on both sides.\n"),
            std::string::npos)
      << out;
  // The warning's second solution does not undo the user's own change.
  EXPECT_NE(out.find("  written: 0x0010=3 0x0184=1\n"), std::string::npos) << out;
  // Run appends, so text left from the first run could satisfy the checks of the second.
  out.clear();
  // The condition of rule 7/1 tests 0x000D for 258. The change is refused, yet the exit code is 0.
  ASSERT_EQ(Run("'" + model + "' 0x000D=258 0x0010=2", &out), 0) << out;
  EXPECT_NE(out.find("action 1: dimmed: the value cannot be chosen\n  rule 7/1:"), std::string::npos) << out;
  EXPECT_NE(out.find("  not written\n"), std::string::npos) << out;
  out.clear();
  // Without an equals sign the argument cannot be split, which gives exit code 2.
  EXPECT_EQ(Run("'" + model + "' nonsense", &out), 2);
}

}  // namespace
