// The tool as a person runs it: a layout, a printer and a colour-mode picture
// of the test sheet's model, each with its parts list and PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/testing/temp_sysroot.h"

namespace {

std::string bin(const char* tool) { return std::string(std::getenv("ZK_BUILD_DIR")) + "/bin/" + tool; }

std::string read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PictureShotTool, WritesThePartsAndThePicture) {
  TempSysroot root;
  struct Run {
    const char* name;
    const char* options;
    const char* text;  // a line of the listing
    int width;
  } runs[] = {
      {"layout-duplex", "--control 1186 0x0010=2 0x0127=1", "part 7495 at 156,7 source 2", 220},
      {"layout-duplex-8", "--depth 8 --control 1186 0x0010=2 0x0127=1", "part 7495 at 156,7 source 2", 220},
      {"printer-duplex", "--control 1187 0x0010=2", "at 10,20", 64},
      {"printer-simplex", "--control 1187 0x0010=1", "result 0", 64},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.name);
    const std::string out = root.path() + "/" + r.name;
    ASSERT_EQ(std::system((bin("picture-shot") + " --out " + out + " " + r.options).c_str()), 0);
    const std::string text = read(out + ".txt");
    EXPECT_NE(text.find(r.text), std::string::npos) << text;
    ZkPixels px;
    ASSERT_TRUE(zk_png_load(out + ".png", &px));
    EXPECT_EQ(px.width, r.width);
  }
  // The same layout at 8 and 32 bits: the paper's placeholder lies at the same place.
  ZkPixels p32, p8;
  ASSERT_TRUE(zk_png_load(root.path() + "/layout-duplex.png", &p32));
  ASSERT_TRUE(zk_png_load(root.path() + "/layout-duplex-8.png", &p8));
  EXPECT_EQ(p32.at(97, 17), zk_placeholder_colour(7000)) << std::hex << p32.at(97, 17);
  EXPECT_EQ(p8.width, p32.width);
  EXPECT_EQ(read(root.path() + "/printer-simplex.txt").find("at 10,20"), std::string::npos);
  EXPECT_NE(std::system((bin("picture-shot") + " --out " + root.path() + "/x --control 9999").c_str()), 0);
  EXPECT_NE(std::system((bin("picture-shot") + " --control 1186").c_str()), 0);
}

}  // namespace
