// The Graphics pages' test sheet: the test model with the pages' additions,
// their resource file, the wnd-info list of the colour tab with its sheet,
// and pictures of a page's windows.
#pragma once

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window/window.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/doctest/page_pixels.h"
#include "ui-pages/docgraphics/graphics_tab.h"

// Drives the Graphics pages in a test sheet and saves pictures of their windows. SetUp adds the
// pages' model text and swaps in their resources; a test then calls RunPages with a body that
// works the open sheet and can save pictures from inside it. Paths come from two environment
// variables, or start at the current directory when one is unset.
inline std::string GrpBuildFile(const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-pages/docgraphics/" + name;
}

inline std::string GrpSourceFile(const std::string& name) {
  const char* s = std::getenv("ZK_SOURCE_DIR");
  return std::string(s != nullptr ? s : ".") + "/ui-pages/docgraphics/" + name;
}

inline ZkPixels GrpPagePixels(HWND window) { return zkPagePixels(window); }

class GraphicsSheet : public SheetTest {
 protected:
  void SetUp() override {
    sourceEdits.push_back(zkModelAdditionAtEnd("ui-pages/docgraphics/graphics_model.txt"));
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    // Destroys the old resources before the new ones are built; the assignment alone would build
    // the new object first.
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(GrpBuildFile("docgraphics_test.qrs"));
    ASSERT_TRUE(resources->ok());
  }
  LONG RunPages(const std::function<void(ZkSheetDriver&)>& body, bool mono = false) {
    static const uiWndInfo* const colour[] = {&uiWndInfoGraphicsColor, &uiWndInfoLCCColor, &uiWndInfoBalance,
                                              &uiWndInfoICCProfile};
    static const uiWndInfo* const monochrome[] = {&uiWndInfoGrpMono};
    ZkSheetOpen o = Open();
    // The count must match the chosen array: four entries for colour, one for monochrome.
    o.list = mono ? monochrome : colour;
    o.count = mono ? 1 : 4;
    return zkTestSheetRun(o, body);
  }
  static ZkPixels PagePixels(HWND window) { return GrpPagePixels(window); }
  void SavePicture(HWND window, const std::string& name) {
    std::string why;
    EXPECT_TRUE(zk_png_save(PagePixels(window), GrpBuildFile(name), &why)) << why;
  }
};
