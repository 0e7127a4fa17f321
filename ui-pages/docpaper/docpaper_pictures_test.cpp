// The icons of the margin sheet and of the poster/booklet dialog follow their
// settings: the icon each control holds, the colour it paints (the icons are
// placeholders of their own colour), and a PNG of each page shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ui-framework/testing/client_pixels.h"
#include "ui-pages/docpaper/docpaper_margin.h"
#include "ui-pages/docpaper/docpaper_poster.h"
#include "ui-pages/docpaper/docpaper_sheet.h"

namespace {

void Shot(HWND window, const std::string& name) {
  const std::string dir = docpageBuildFile("ui-pages/docpaper/shots");
  std::filesystem::create_directories(dir);
  std::string why;
  EXPECT_TRUE(zk_window_save_png(window, dir + "/" + name + ".png", &why)) << why;
}

UINT IconOf(HWND control) {
  return zk_cursor_id(reinterpret_cast<HCURSOR>(SendMessageW(control, STM_GETICON, 0, 0)));
}

// The control holds the icon and paints it from its top-left corner.
void ExpectIcon(const ZkSheetDriver& s, int control, UINT icon, const std::string& row) {
  EXPECT_EQ(IconOf(s.item(control)), icon) << row << " control " << control;
  const ZkPixels shown = zkClientPixels(s.item(control));
  ASSERT_GT(shown.width, 8) << row << " control " << control;
  EXPECT_EQ(shown.at(6, 6), zk_placeholder_colour(icon)) << row << " control " << control;
}

// The print-position page's origin gets five choices (0 to 4).
constexpr const char* kOrigins =
    "record 4 0x017E\n  name \"Origin\"\n  option_field 2\n  default 1\n  items [79, 80, 81, 82, 83]\nend\n"
    "record 14 79\n  name \"Top left\"\n  value 3:0\nend\n"
    "record 14 80\n  name \"Top right\"\n  value 3:1\nend\n"
    "record 14 81\n  name \"Bottom left\"\n  value 3:2\nend\n"
    "record 14 82\n  name \"Bottom right\"\n  value 3:3\nend\n"
    "record 14 83\n  name \"Centre\"\n  value 3:4\nend\n";

class MarginIcons : public DocPageSheet {
 public:
  MarginIcons() { Variant({}, kOrigins); }
  // Runs `body` in the Paper tab's margin sheet, then cancels both.
  void InMarginSheet(const std::function<void(ZkSheetDriver&)>& body) {
    RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
      zkExpectSheet([&](ZkSheetDriver& s) {
        body(s);
        EXPECT_TRUE(s.cancel());
      });
      EXPECT_TRUE(d.click(DOCPAPER_MARGIN_BTN));
      EXPECT_TRUE(d.cancel());
    });
  }
};

// Binding-margin page: the margin icon by margin side and rotation; the
// orientation icon only while a margin side is chosen.
TEST_F(MarginIcons, TheBindingMarginIconsFollowSideAndRotation) {
  const struct {
    const char* name;
    std::vector<std::string> settings;
    UINT margin, orientation;  // orientation 0: hidden
  } rows[] = {
      {"left-upright", {"0x01B5=0", "0x010B=2"}, 360, 365},
      {"rotated-three", {"0x01B5=3", "0x010B=7"}, 997, 370},
      {"no-side", {"0x01B5=0", "0x010B=0"}, 0, 0},
  };
  for (const auto& r : rows) {
    Set(r.settings);
    InMarginSheet([&](ZkSheetDriver& s) {
      ASSERT_TRUE(s.tab(0));
      if (r.margin != 0) ExpectIcon(s, 1199, r.margin, r.name);
      EXPECT_EQ(s.visible(1205), r.orientation != 0) << r.name;
      if (r.orientation != 0) ExpectIcon(s, 1205, r.orientation, r.name);
      Shot(s.page(), std::string("margin-icons-") + r.name);
    });
  }
}

// Full-scale page: each side's icon by the orientation's position among its
// two choices.
TEST_F(MarginIcons, TheSpaceIconsFollowTheOrientation) {
  const struct {
    const char* value;
    UINT left, right, top, bottom;
  } rows[] = {{"0x0007=1", 876, 882, 884, 880}, {"0x0007=2", 900, 881, 883, 879}};
  for (const auto& r : rows) {
    Set({r.value});
    InMarginSheet([&](ZkSheetDriver& s) {
      ASSERT_TRUE(s.tab(2));
      ExpectIcon(s, 1661, r.left, r.value);
      ExpectIcon(s, 1662, r.right, r.value);
      ExpectIcon(s, 1663, r.top, r.value);
      ExpectIcon(s, 1664, r.bottom, r.value);
      Shot(s.page(), std::string("full-scale-icons-") + (r.left == 876 ? "portrait" : "landscape"));
    });
  }
  EXPECT_EQ(docpaper_SpaceIcon(1661, 2), 0);
  EXPECT_EQ(docpaper_SpaceIcon(1665, 0), 0);
}

// Print-position page: the two origin icons by origin and rotation; an
// origin beyond the choices keeps the icons as they were.
TEST_F(MarginIcons, TheOriginIconsFollowOriginAndRotation) {
  const struct {
    std::vector<std::string> settings;
    UINT first, second;
  } rows[] = {{{"0x017E=2", "0x01B5=3"}, 1004, 895}, {{"0x017E=0", "0x01B5=0"}, 893, 891},
              {{"0x017E=4", "0x01B5=1"}, 887, 886}};
  for (const auto& r : rows) {
    Set(r.settings);
    const std::string name = r.settings[0] + " " + r.settings[1];
    InMarginSheet([&](ZkSheetDriver& s) {
      ASSERT_TRUE(s.tab(1));
      ExpectIcon(s, 1645, r.first, name);
      ExpectIcon(s, 1646, r.second, name);
      if (r.first == 1004) Shot(s.page(), "print-position-icons");
    });
  }
}

// Poster/booklet dialog: the booklet icons by the margin flag and binding
// direction, shown for a booklet only.
TEST_F(MarginIcons, TheBookletIconsFollowMarginAndDirection) {
  const struct {
    std::vector<std::string> settings;
    UINT first, second;
  } rows[] = {{{"0x050B=1", "0x0142=1"}, 802, 803}, {{"0x050B=0", "0x0142=0"}, 807, 806},
              {{"0x050B=1", "0x0142=0"}, 808, 804}};
  for (const auto& r : rows) {
    Set({"0x0141=2"});
    Set(r.settings);
    const std::string name = r.settings[0] + " " + r.settings[1];
    bool opened = false;
    zkExpectDialog(DOCPAPER_TMPL_POSTER, [&](ZkSheetDriver& s) {
      opened = true;
      ExpectIcon(s, 1531, r.first, name);
      ExpectIcon(s, 1508, r.second, name);
      if (r.first == 802) Shot(s.page(), "poster-booklet-icons");
      EXPECT_TRUE(s.click(1091));
    });
    RunPages({&uiWndInfoPaper}, [&](ZkSheetDriver& d) {
      EXPECT_TRUE(d.click(DOCPAPER_POSTER_BTN));
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_TRUE(opened) << name;
  }
}

}  // namespace
