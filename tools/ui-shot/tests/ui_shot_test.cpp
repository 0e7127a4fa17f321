// The tool as a person runs it: a compiled resource source in, PNG files out.
#include "platform/gdi/gdi.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Writes a small resource source, compiles it with qrs-build, then has ui-shot paint each of the
// three resources and checks the PNG by size or pixel colour. The steps depend on each other, so a
// failed one ends the test.
std::string bin(const char* tool) { return std::string(std::getenv("ZK_BUILD_DIR")) + "/bin/" + tool; }

TEST(UiShotTool, PaintsDialogsAndPictures) {
  TempSysroot root;
  std::string dir = root.path() + "/shots";
  std::filesystem::create_directories(dir);
  // The unnamed stream closes at the end of this statement, so the file is complete before
  // qrs-build reads it.
  std::ofstream(dir + "/ui.txt") << "dialog 10 0 0 120 40 caption \"Shot\"\n"
                                    "  control BUTTON 1 \"OK\" 60 20 50 14 style BS_DEFPUSHBUTTON\n"
                                    "end\n"
                                    "placeholder bitmap 20 16 8\n"
                                    "placeholder icon 30\n";
  ASSERT_EQ(std::system((bin("qrs-build") + " " + dir + "/ui.txt -o " + dir + "/ui.qrs").c_str()), 0);
  for (const char* what : {"dialog 10", "bitmap 20", "icon 30"}) {
    std::string png = dir + "/shot.png";
    // All three rounds share one file name; without the removal an earlier picture could pass for
    // a new one.
    std::filesystem::remove(png);
    ASSERT_EQ(std::system((bin("ui-shot") + " " + dir + "/ui.qrs " + what + " " + png).c_str()), 0) << what;
    ZkPixels px;
    ASSERT_TRUE(zk_png_load(png, &px)) << what;
    if (std::string(what) == "bitmap 20") {
      EXPECT_EQ(px.width, 16);
      EXPECT_EQ(px.at(8, 4), zk_placeholder_colour(20));
    }
    if (std::string(what) == "icon 30") {
      EXPECT_EQ(px.at(16, 16), zk_placeholder_colour(30));
    }
    if (std::string(what) == "dialog 10") {
      EXPECT_EQ(px.width, 180 + 6);  // 120 dialog units and the frame
    }
  }
  // The source defines no dialog 11, so the tool must report failure.
  EXPECT_NE(std::system((bin("ui-shot") + " " + dir + "/ui.qrs dialog 11 " + dir + "/none.png 2>/dev/null").c_str()), 0);
}

}  // namespace
