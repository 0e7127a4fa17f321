// Classification of the window that hosts a sheet: title matching, the sheet
// modes that are looked at, and the parent chain whose title is examined.
#include "ui-x64/host/uihostwnd.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/system/registry.h"
#include "platform/system/timeutil.h"
#include "platform/testing/temp_sysroot.h"
#include "platform/window/window.h"

namespace {

TEST(HostTitle, MatchTable) {
  struct Case {
    const char16_t* title;
    const char16_t* pattern;
    const char16_t* printer;
    BOOL match;
  };
  const Case cases[] = {
      {u"ZEKOR C1 Printing Preferences", u"Printing Preferences", u"ZEKOR C1", TRUE},
      {u"ZEKOR C1 Properties", u"Printing Preferences", u"ZEKOR C1", FALSE},
      // The printer's own name holds the title: one occurrence is only the name.
      {u"Printing Preferences Lab Properties", u"Printing Preferences", u"Printing Preferences Lab", FALSE},
      {u"Printing Preferences Lab Printing Preferences", u"Printing Preferences", u"Printing Preferences Lab", TRUE},
      {u"", u"Printing Preferences", u"x", FALSE},
      {u"anything", u"", u"x", FALSE},
      {nullptr, u"a", nullptr, FALSE},
      {u"a", u"a", nullptr, TRUE},
      {u"印刷設定", u"印刷設定", u"プリンタ", TRUE},
  };
  for (const Case& c : cases)
    EXPECT_EQ(uiHostWnd_MatchTitle(c.title, c.pattern, c.printer), c.match)
        << std::string(c.title ? std::u16string(c.title).begin() : std::u16string().begin(),
                       c.title ? std::u16string(c.title).end() : std::u16string().end());
  int count = 0;
  const WCHAR* const* titles = uiHostWnd_BuiltinTitles(&count);
  ASSERT_EQ(count, 28);
  EXPECT_EQ(std::u16string(titles[1]), u"Printing Preferences");
  EXPECT_EQ(std::u16string(titles[27]), u"utskriftsinnstillinger");
}

class HostCheck : public ::testing::Test {
 protected:
  TempSysroot root;
  HWND owner = nullptr, sheet = nullptr, page = nullptr;
  void Open(const char16_t* title) {
    owner = CreateWindowExW(0, u"#32770", u"Application", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    sheet = CreateWindowExW(0, u"#32770", title, WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
    page = CreateWindowExW(0, u"#32770", u"Paper", WS_CHILD, 0, 0, 10, 10, sheet, nullptr, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    for (HWND w : {page, sheet, owner})
      if (w != nullptr && IsWindow(w)) DestroyWindow(w);
  }
};

TEST_F(HostCheck, AnApplicationsDocumentSheetIsNotLookedAt) {
  Open(u"ZEKOR C1 Printing Preferences");
  EXPECT_EQ(uiHostWnd_Check(page, u"ZEKOR C1", 33), UIHOST_NOT_CHECKED);
  EXPECT_EQ(uiHostWnd_Check(page, u"ZEKOR C1", 17), UIHOST_BUILTIN_TITLE);
  EXPECT_EQ(uiHostWnd_Check(sheet, u"ZEKOR C1", 18), UIHOST_BUILTIN_TITLE);
  EXPECT_EQ(uiHostWnd_Check(owner, u"ZEKOR C1", 18), UIHOST_NO_MATCH) << "a window without a parent has no title to examine";
}

TEST_F(HostCheck, APrinterNamedAfterTheTitleNeedsItTwice) {
  Open(u"Printing Preferences Lab Properties");
  EXPECT_EQ(uiHostWnd_Check(page, u"Printing Preferences Lab", 18), UIHOST_NO_MATCH);
  SetWindowTextW(sheet, u"Printing Preferences Lab Printing Preferences");
  EXPECT_EQ(uiHostWnd_Check(page, u"Printing Preferences Lab", 18), UIHOST_BUILTIN_TITLE);
}

TEST_F(HostCheck, WithoutPrintUiResourcesNothingElseMatches) {
  Open(u"Some Other Sheet");
  WCHAR text[64] = {};
  EXPECT_FALSE(uiHostWnd_GetMUILangID(text, 64));
  EXPECT_EQ(uiHostWnd_LoadPrintUIString(text, 64), 0);
  EXPECT_EQ(uiHostWnd_Check(page, u"ZEKOR C1", 18), UIHOST_NO_MATCH);
  EXPECT_EQ(uiHostWnd_Check(nullptr, u"ZEKOR C1", 18), UIHOST_NO_MATCH);
}

TEST(HostVersion, AnswersFollowTheReportedVersion) {
  TempSysroot root;
  zk_version_set(2, 5, 1, 2600);
  EXPECT_TRUE(osVer_IsXPOrLater());
  EXPECT_FALSE(osVer_IsVistaOrLater());
  zk_version_set(2, 6, 2, 9200);
  EXPECT_TRUE(osVer_IsWin8OrLater());
  zk_version_set(2, 5, 0, 2195);
  EXPECT_FALSE(osVer_IsXPOrLater());
  // Before XP: only a sheet whose top window belongs to the shell is looked at.
  EXPECT_EQ(uiHostWnd_Check(nullptr, u"x", 18), UIHOST_NOT_CHECKED);
}

}  // namespace
