// Text edits with character rules, as a user leaves them: an empty text where
// the setting allows no characters is taken, a character outside the rules is
// refused with the edit's message; two empty edits that both refuse emptiness
// do not take the focus from each other.
#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/window/window.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

using TextEdits = SheetTest;

// The job name's shortest length is 0: an empty text passes the character check.
TEST_F(TextEdits, AnEmptyTextIsTakenWhereTheSettingAllowsNoCharacters) {
  Set({"0x0703=Report"});
  const struct {
    const char16_t* typed;
    bool taken;
  } cases[] = {{u"", true}, {u"Memo 2", true}, {u"Tab\u00e9", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(u16_to_utf8(c.typed));
    std::vector<std::u16string> told;
    if (!c.taken) zkAnswerBox(IDOK, [&](const ZkModalCall& box) { told.push_back(box.text); });
    Run([&](ZkSheetDriver& s) {
      ASSERT_TRUE(s.tab(2));
      ASSERT_TRUE(s.retype(ZK_TS_JOBNAME_CHECKED, c.typed));
      ASSERT_TRUE(s.focus(ZK_TS_LEFT));
      EXPECT_EQ(s.textValue(0x0703), c.taken ? std::u16string(c.typed) : u"Report");
      EXPECT_EQ(GetFocus(), s.item(c.taken ? ZK_TS_LEFT : ZK_TS_JOBNAME_CHECKED));
      EXPECT_TRUE(s.cancel());
    });
    EXPECT_EQ(told.empty(), c.taken);
    if (!told.empty()) {
      EXPECT_NE(told[0].find(u"at most 32 characters"), std::u16string::npos) << u16_to_utf8(told[0]);
    }
  }
}

// Shortest length 1: both empty edits refuse. Leaving the first for the second
// tells the first's limits once and puts the focus back in it; the second,
// left only by that, is not judged until the user leaves it.
class RefusingEdits : public SheetTest {
 protected:
  void SetUp() override {
    sourceEdits.push_back({"name \"Job Name\"\n  option_field 6\n  default 3\n  items [27,",
                           "name \"Job Name\"\n  option_field 6\n  default 3\n  items [15,"});
    SheetTest::SetUp();
  }
};

TEST_F(RefusingEdits, TwoEmptyEditsDoNotTakeTheFocusFromEachOther) {
  std::vector<std::u16string> told;
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.tab(2));
    ASSERT_TRUE(s.focus(ZK_TS_JOBNAME_CHECKED));
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { told.push_back(box.text); });
    ASSERT_TRUE(s.focus(ZK_TS_JOBNAME_CHECKED2));
    EXPECT_EQ(GetFocus(), s.item(ZK_TS_JOBNAME_CHECKED));
    ASSERT_EQ(told.size(), 1u);
    // A text typed, the user goes on; the second edit is judged when it is left.
    ASSERT_TRUE(s.retype(ZK_TS_JOBNAME_CHECKED, u"Memo"));
    ASSERT_TRUE(s.focus(ZK_TS_JOBNAME_CHECKED2));
    EXPECT_EQ(s.textValue(0x0703), u"Memo");
    EXPECT_EQ(s.text(ZK_TS_JOBNAME_CHECKED2), u"Memo");
    EXPECT_TRUE(s.cancel());
  });
}

}  // namespace
