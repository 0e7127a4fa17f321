// The tool as a person runs it: each test page saved in millimetres, in
// inches and without permission, with listings that show the difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// Runs the built sheet-shot program through the shell with three sets of options and checks the
// pictures and listings it leaves. Each run writes to its own folder under a temporary system
// root, so no run can pass on another's files. Two last runs must fail. ZK_BUILD_DIR has to be
// set, since its value goes straight into a string.
std::string bin(const char* tool) { return std::string(std::getenv("ZK_BUILD_DIR")) + "/bin/" + tool; }

std::string read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SheetShotTool, SavesEachPageInMillimetresInInchesAndWithoutPermission) {
  TempSysroot root;
  struct Run {
    const char* name;
    const char* options;
  };
  // The first two runs share one value, so only the unit differs: 254 shows as 25.4 mm or 1.00
  // inch.
  for (const Run& r : {Run{"mm", "0x01CC=254"}, Run{"inch", "--inch 0x01CC=254"},
                       Run{"viewer", "--no-permission 0x0008=8"}}) {
    SCOPED_TRACE(r.name);
    const std::string out = root.path() + "/shots-" + r.name;
    ASSERT_EQ(std::system((bin("sheet-shot") + " --out " + out + " " + r.options).c_str()), 0);
    const bool viewer = std::string(r.name) == "viewer";
    for (const char* stem : {"page-0", "page-1", "page-2", "margins", "more-0", "more-1"}) {
      // Without permission the sub-sheet's button is dimmed.
      if (viewer && std::string(stem).rfind("more", 0) == 0) {
        EXPECT_FALSE(std::filesystem::exists(out + "/" + stem + ".png")) << stem;
        continue;
      }
      ZkPixels px;
      EXPECT_TRUE(zk_png_load(out + "/" + stem + ".png", &px)) << stem;
      EXPECT_GT(px.width, 100) << stem;
      EXPECT_FALSE(read(out + "/" + stem + ".txt").empty()) << stem;
    }
    const std::string lengths = read(out + "/page-2.txt"), paper = read(out + "/page-0.txt");
    if (std::string(r.name) == "mm") {
      EXPECT_NE(lengths.find("2201 EDIT \"25.4\""), std::string::npos) << lengths;
      EXPECT_NE(lengths.find("\"0.0 - 50.0 mm\""), std::string::npos) << lengths;
      EXPECT_EQ(paper.find("1090 BUTTON \"Default\" disabled"), std::string::npos) << paper;
    } else if (std::string(r.name) == "inch") {
      EXPECT_NE(lengths.find("2201 EDIT \"1.00\""), std::string::npos) << lengths;
      // The same upper limit as in the millimetre run: 50.0 / 25.4 is 1.97 when rounded.
      EXPECT_NE(lengths.find("\"0.00 - 1.97 inch\""), std::string::npos) << lengths;
    } else {
      // The millimetre run requires this text to be absent, so the pair shows that the option
      // caused it.
      EXPECT_NE(paper.find("1090 BUTTON \"Default\" disabled"), std::string::npos) << paper;
      EXPECT_NE(paper.find("2001 COMBOBOX \"A3\" disabled"), std::string::npos) << paper;
    }
  }
  // The first argument lacks '=' and is refused as usage; the second is well formed but must fail
  // on its ID.
  EXPECT_NE(std::system((bin("sheet-shot") + " --out " + root.path() + "/bad 0x0008 2>/dev/null").c_str()), 0);
  EXPECT_NE(std::system((bin("sheet-shot") + " --out " + root.path() + "/bad 0x7777=1 2>/dev/null").c_str()), 0);
}

}  // namespace
