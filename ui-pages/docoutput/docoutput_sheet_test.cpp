// The Paper and Output tabs in one sheet: tab switches, Apply and OK, the
// settings by DDM ID after each step, and Cancel after Apply keeping what was
// applied.
#include <gtest/gtest.h>

#include <filesystem>

#include "ui-pages/docoutput/docoutput.h"
#include "ui-pages/docpaper/docpaper_sheet.h"

namespace {

class TwoTabs : public DocPageSheet {
 public:
  TwoTabs() { qrsFile = "ui-pages/docoutput/docoutput_test.qrs"; }
};

TEST_F(TwoTabs, SwitchApplyAndOk) {
  EXPECT_EQ(RunPages({&uiWndInfoPaper, &uiWndInfoOutput},
                     [&](ZkSheetDriver& d) {
                       ASSERT_EQ(d.pageCount(), 2);
                       ASSERT_TRUE(d.select(DOCPAPER_PRINTTYPE, 4));
                       ASSERT_TRUE(d.tab(1));
                       EXPECT_EQ(d.value(DOCPAPER_PRINTTYPE_ID), 4u);
                       ASSERT_TRUE(d.select(DOCOUTPUT_SOURCE, 1));
                       EXPECT_EQ(d.value(0x0109), 2u);
                       EXPECT_TRUE(d.apply());
                       ASSERT_TRUE(d.tab(0));
                       EXPECT_EQ(d.selection(DOCPAPER_PRINTTYPE), 4);
                       ASSERT_TRUE(d.select(DOCPAPER_PRINTTYPE, 0));
                       EXPECT_TRUE(d.cancel());
                     }),
            CPSUI_OK);
  // Cancel after Apply keeps what was applied.
  EXPECT_EQ(Number(DOCPAPER_PRINTTYPE_ID), 4u);
  EXPECT_EQ(Number(0x0109), 2u);
}

// A picture of each finishing dialog the tab's buttons open.
TEST_F(TwoTabs, PicturesOfTheFinishingDialogs) {
  const std::string dir = docpageBuildFile("ui-pages/docoutput/shots");
  std::filesystem::create_directories(dir);
  const struct {
    int button;
    UINT tmpl;
    const char* name;
  } dialogs[] = {{1008, DOCOUTPUT_TMPL_APSTYPE, "paper-type-for-aps"},
                 {1001, DOCOUTPUT_TMPL_OHP, "transparencies"},
                 {DOCOUTPUT_MIXSTAPLE_BTN, DOCOUTPUT_TMPL_MIXSTAPLE, "mixed-size-staple"},
                 {DOCOUTPUT_COVER_BTN, DOCOUTPUT_TMPL_COVER, "cover-sheet"}};
  for (const auto& d : dialogs) {
    bool opened = false;
    zkExpectDialog(d.tmpl, [&](ZkSheetDriver& s) {
      opened = true;
      std::string why;
      EXPECT_TRUE(zk_window_save_png(s.page(), dir + "/" + d.name + ".png", &why)) << why;
      EXPECT_TRUE(s.click(1091));
    });
    RunPages({&uiWndInfoOutput}, [&](ZkSheetDriver& sheet) {
      EXPECT_TRUE(sheet.click(d.button));
      EXPECT_TRUE(sheet.cancel());
    });
    EXPECT_TRUE(opened) << d.name;
  }
}

}  // namespace
