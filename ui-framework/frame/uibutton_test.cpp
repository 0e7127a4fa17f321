// Buttons of the test sheet: the sub-dialog and the sub-sheet over a private
// copy of the page's settings (OK copies back, Cancel does not), the file
// button's length checks (a name over its limit reopens the dialog after
// message 448), the web button's address check, and what a user without
// change permission may still press.
#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "core/settings/ddm_value.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

using Buttons = SheetTest;

constexpr int kSubOk = 1092;
constexpr int kSubCancel = 1091;
constexpr int kSubHelp = 1341;

TEST_F(Buttons, SubDialogOkCopiesBackAndCancelDoesNot) {
  Run([&](ZkSheetDriver& s) {
    zkExpectDialog(ZK_TS_TMPL_MARGINS, [](ZkSheetDriver& d) {
      EXPECT_EQ(d.text(ZK_TS_SUB_TRAY), u"Tray 1");
      ASSERT_TRUE(d.select(ZK_TS_SUB_TRAY, 1));
      EXPECT_EQ(d.value(0x0109), 2u);
      EXPECT_TRUE(d.click(kSubOk));
    });
    ASSERT_TRUE(s.click(ZK_TS_MARGINS_BTN));
    EXPECT_EQ(s.value(0x0109), 2u);
    EXPECT_TRUE(s.applyEnabled());

    zkExpectDialog(ZK_TS_TMPL_MARGINS, [](ZkSheetDriver& d) {
      EXPECT_EQ(d.text(ZK_TS_SUB_TRAY), u"Bypass Tray") << "the dialog opens on the page's settings";
      ASSERT_TRUE(d.select(ZK_TS_SUB_TRAY, 0));
      ASSERT_TRUE(d.retype(ZK_TS_SUB_TOP, u"12.0"));
      EXPECT_TRUE(d.click(kSubCancel));
    });
    ASSERT_TRUE(s.click(ZK_TS_MARGINS_BTN));
    EXPECT_EQ(s.value(0x0109), 2u);
    EXPECT_EQ(s.value(0x01CD), 0u);
    EXPECT_TRUE(s.ok());
  });
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR tray = 0;
  ASSERT_EQ(ddm_GetValue(0x0109, devmode.data(), printerData.data(), &type, &size, &tray), DDM_OK);
  EXPECT_EQ(tray, 2u);
}

TEST_F(Buttons, SubSheetOkCopiesBackAndCancelDoesNot) {
  Run([&](ZkSheetDriver& s) {
    zkExpectSheet([](ZkSheetDriver& sub) {
      EXPECT_EQ(sub.pageCount(), 2);
      ASSERT_TRUE(sub.select(ZK_TS_SUB_RESOLUTION, 1));
      ASSERT_TRUE(sub.tab(1));
      ASSERT_TRUE(sub.select(ZK_TS_SUB_LAYOUT, 2));
      EXPECT_TRUE(sub.ok());
    });
    ASSERT_TRUE(s.click(ZK_TS_MORE_BTN));
    EXPECT_EQ(s.value(0x000E), 0x04B004B0u);
    EXPECT_EQ(s.value(0x0141), 2u);

    zkExpectSheet([](ZkSheetDriver& sub) {
      ASSERT_TRUE(sub.select(ZK_TS_SUB_RESOLUTION, 0));
      EXPECT_TRUE(sub.cancel());
    });
    ASSERT_TRUE(s.click(ZK_TS_MORE_BTN));
    EXPECT_EQ(s.value(0x000E), 0x04B004B0u);
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(Buttons, AFileNameOverItsLimitReopensTheDialogWithItsMessage) {
  Run([&](ZkSheetDriver& s) {
    std::vector<std::u16string> boxes;
    zk_modal_expect(ZkModalMatch{ZkModal::open_file, 0, {}}, zk_file_answer(u"C:\\docs\\a-name-too-long.txt"));
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { boxes.push_back(box.text); });
    zk_modal_expect(ZkModalMatch{ZkModal::open_file, 0, {}}, zk_file_answer(u"C:\\docs\\short.txt"));
    ASSERT_TRUE(s.click(ZK_TS_BROWSE_BTN));
    ASSERT_EQ(boxes.size(), 1u);
    // String 448 with the folder's limits and the file name's.
    EXPECT_NE(boxes[0].find(u"the file name at most 12"), std::u16string::npos) << u16_to_utf8(boxes[0]);
    EXPECT_EQ(s.textValue(0x0728), u"short.txt");
    EXPECT_EQ(s.textValue(0x0729), u"C:\\docs");
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(Buttons, TheWebButtonOpensOnlyAnHttpAddressWithAHost) {
  Run([&](ZkSheetDriver& s) {
    const size_t before = zk_shell_calls().size();
    ASSERT_TRUE(s.click(ZK_TS_WEB_BTN));
    const std::vector<ZkShellCall> calls = zk_shell_calls();
    ASSERT_EQ(calls.size(), before + 1);
    EXPECT_EQ(calls.back().verb, u"open");
    EXPECT_EQ(calls.back().file, u"http://printer.example/setup");
    EXPECT_TRUE(s.cancel());
  });
  for (const char16_t* url : {u"http://printer.example/setup", u"https://a.example", u"HTTPS://b.example/x"})
    EXPECT_TRUE(uiButton_IsOpenableUrl(url)) << u16_to_utf8(url);
  for (const char16_t* url : {u"", u"file:///etc/passwd", u"C:\\evil.exe", u"http://", u"https:///path",
                              u"javascript:alert(1)", u"http//printer.example", u" http://printer.example"})
    EXPECT_FALSE(uiButton_IsOpenableUrl(url)) << u16_to_utf8(url);
}

TEST_F(Buttons, WithoutPermissionOkCancelAndHelpStayEnabledAndDefaultIsDimmed) {
  permission = false;
  Run([&](ZkSheetDriver& s) {
    EXPECT_FALSE(s.enabled(ZK_TS_DEFAULT_BTN));
    EXPECT_FALSE(s.enabled(ZK_TS_PAPERSIZE));
    EXPECT_FALSE(s.enabled(ZK_TS_SOURCE));
    // Records whose permission word allows it stay enabled (copies, the margins button).
    EXPECT_TRUE(s.enabled(ZK_TS_COPIES));
    EXPECT_TRUE(s.enabled(ZK_TS_MARGINS_BTN));
    zkExpectDialog(ZK_TS_TMPL_MARGINS, [](ZkSheetDriver& d) {
      EXPECT_TRUE(d.enabled(kSubOk));
      EXPECT_TRUE(d.enabled(kSubCancel));
      EXPECT_TRUE(d.enabled(kSubHelp));
      EXPECT_FALSE(d.enabled(ZK_TS_SUB_TRAY));
      EXPECT_TRUE(d.click(kSubCancel));
    });
    ASSERT_TRUE(s.click(ZK_TS_MARGINS_BTN));
    EXPECT_TRUE(s.cancel());
  });
}

}  // namespace
