// Lines of the settings tree that follow other settings: the stamp position
// and scale hidden by their switches, and the colour profiles named and
// marked by their switches with the profile's file name or what the switch
// means, and the stamp font by its face.
#include "ui-pages/favorites/favorite_treesrc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui-framework/data/uidata.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

constexpr const char* kProfileRecords = R"(
record 4 0x0517
  name "Monitor Profile"
  option_field 2
  default 1
  items [701, 702]
end
record 4 0x0518
  name "Image Profile"
  option_field 2
  default 1
  items [701, 702]
end
record 4 0x0519
  name "Application Profile"
  option_field 2
  default 1
  items [701, 702]
end
record 14 701
  name "Off"
  value 1:0
end
record 14 702
  name "On"
  value 1:1
end
)";

class FavTreeLines : public SheetTest {
 protected:
  void SetUp() override {
    sourceEdits = {{"item 29 \"http://printer.example/setup\"",
                    std::string("item 29 \"http://printer.example/setup\"\n") + kProfileRecords}};
    SheetTest::SetUp();
  }
  std::vector<std::u16string> Lines(WORD id) {
    FavTreeContext c{printer, finfo, uiGetDlgHInst(), devmode.data(), printerData.data(), 0, 0};
    FavDddTreeSource source(c);
    FavTreeNode parent;
    bool differs = false;
    source.settingLines(FavTreeRecord{0, id, nullptr}, &parent, &differs);
    std::vector<std::u16string> out;
    for (const FavTreeNode& n : parent.children) out.push_back(n.text);
    EXPECT_EQ(differs, !out.empty() && out[0][0] == u'*');
    return out;
  }
};

TEST_F(FavTreeLines, LinesThatFollowTheirSwitches) {
  struct Case {
    std::vector<std::string> settings;
    WORD id;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {{"0x0508=1"}, 0x012F, {}},
      {{"0x0517=0", "0x0728=C:\\colour\\mon.icm"}, 0x0728, {u"Monitor Profile : "}},
      {{"0x0517=1", "0x0728=C:\\colour\\mon.icm"}, 0x0728, {u"*Monitor Profile : mon.icm"}},
      {{"0x0518=1", "0x0519=1", "0x0729=C:\\colour\\img.icm"}, 0x0729, {u"*Image Profile : "}},
      {{"0x0518=1", "0x0519=0", "0x0729=C:\\colour\\img.icm"}, 0x0729, {u"Image Profile : img.icm"}},
      {{"0x0518=0", "0x0519=0"}, 0x0729, {u"Image Profile : "}},
  };
  // Strings 79 and 80 (a profile that is off, the application's) belong to
  // the Graphics tab's resources, not to this test's: those values show empty.
  for (const Case& c : cases) {
    Set(c.settings);
    EXPECT_EQ(Lines(c.id), c.lines) << c.settings[0] << " " << std::hex << c.id;
  }
}

TEST_F(FavTreeLines, TheStampFontShowsItsFaceMarkedAgainstTheDefaultFace) {
  const std::vector<std::u16string> byDefault = Lines(0x0131);
  ASSERT_EQ(byDefault.size(), 1u);
  EXPECT_EQ(byDefault[0].rfind(u"Font : ", 0), 0u) << "the default face is not marked";
  Set({"0x0131=Zekor Serif"});
  EXPECT_EQ(Lines(0x0131), std::vector<std::u16string>{u"*Font : Zekor Serif"});
}

}  // namespace
