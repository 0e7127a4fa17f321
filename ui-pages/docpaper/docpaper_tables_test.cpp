// The Paper tab's tables against its templates, and the pure rules of its
// dialogs: the print-type button rows, the copies edit's limit, the mailbox
// number's range and the print-position icons.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui-pages/docpaper/docpage_template_check.h"
#include "ui-pages/docpaper/docpaper.h"
#include "ui-pages/docpaper/docpaper_margin.h"
#include "ui-pages/docpaper/docpaper_printtype.h"

namespace {

std::string QrsPath() {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-pages/docpaper/docpaper_test.qrs";
}

TEST(DocPaperTables, EveryControlIsInItsTemplateWithAFittingClass) {
  const auto qrs = docpageReadFile(QrsPath());
  ASSERT_FALSE(qrs.empty());
  int n = 0;
  const DocPageTable* tables = docpaper_PageTables(&n);
  ASSERT_GE(n, 9);
  const auto problems = docpageCheckTables(qrs, tables, n);
  for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST(DocPaperTables, PasswordEditsArePasswordStyle) {
  const auto qrs = docpageReadFile(QrsPath());
  for (const auto& [tmpl, id] : {std::pair{DOCPAPER_TMPL_SECURE, DOCPAPER_PASSWORD},
                                 std::pair{DOCPAPER_TMPL_MAILBOX, DOCPAPER_BOXPASSWORD}}) {
    ZkResView view{};
    ZkDialogTemplate t;
    ASSERT_TRUE(zk_res_find(qrs, 5, tmpl, &view));
    ASSERT_TRUE(zk_dialog_template_parse(view.data, &t));
    bool found = false;
    for (const auto& item : t.items)
      if (item.id == id) {
        found = true;
        EXPECT_NE(item.style & ES_PASSWORD, 0u) << id;
      }
    EXPECT_TRUE(found) << id;
  }
}

// A print type without a row (5 is fax sending) acts as normal printing: the
// button opens nothing instead of reading past the table.
TEST(DocPaperTables, PrintTypeWithoutARowOpensNothing) {
  for (DWORD type : {0u, 5u, 6u, 255u, 0xFFFFFFFFu}) {
    const UiIdTbl* r = uiPap_PrintTypeButtonRecord(type);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r, uiPap_PrintTypeButtonRecord(0)) << type;
    EXPECT_EQ(static_cast<const UiButtonTable*>(r->typeTable)->kind, UI_BTN_NONE) << type;
  }
  const int dialogs[] = {DOCPAPER_DLG_SECURE, DOCPAPER_DLG_SAMPLE, DOCPAPER_DLG_MAILBOX, DOCPAPER_DLG_DELAY};
  for (DWORD type = 1; type <= 4; ++type) {
    const auto* b = static_cast<const UiButtonTable*>(uiPap_PrintTypeButtonRecord(type)->typeTable);
    ASSERT_EQ(b->kind, UI_BTN_DIALOG);
    EXPECT_EQ(static_cast<int>(static_cast<const UiButtonDialogParam*>(b->param)->dialogs[0].dlgNo), dialogs[type - 1]);
  }
}

TEST(DocPaperTables, CopiesEditTakesTheDigitsOfTheMaximum) {
  EXPECT_EQ(docpaper_DigitsOf(999), 3);
  EXPECT_EQ(docpaper_DigitsOf(9999), 4);
  EXPECT_EQ(docpaper_DigitsOf(1), 1);
  EXPECT_EQ(docpaper_DigitsOf(0), 1);
}

TEST(DocPaperTables, LargestBoxNumberIsRangeChecked) {
  struct Case {
    const char16_t* name;
    DWORD largest;
  } cases[] = {
      {nullptr, 500},         {u"", 500},           {u"Box\r100", 100}, {u"Box\r\r", 500},     {u"Box\r0", 500},
      {u"Box\r65535", 65535}, {u"Box\r65536", 500}, {u"Box\r1x", 500},  {u"Box\r-5", 500},     {u"250", 250},
      {u"Box\r99999999999999999999", 500},          {u"Box\r\x0661", 500},
  };
  for (const auto& c : cases) EXPECT_EQ(docpaper_LargestBoxNumber(c.name), c.largest);
}

TEST(DocPaperTables, BoxNumbersBetweenOneAndTheLargestPass) {
  struct Case {
    const char16_t* text;
    DWORD largest;
    int valid;
  } cases[] = {
      {u"", 500, 1},        {u"0", 500, 0},      {u"1", 500, 1},     {u"500", 500, 1},   {u"501", 500, 0},
      {u"007", 500, 1},     {u"12a", 500, 0},    {u"-1", 500, 0},    {u" 1", 500, 0},    {u"100", 99, 0},
      {u"\xFF11\xFF12", 500, 1},                 {u"\xFF10", 500, 0}, {u"99999999999999", 500, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(docpaper_BoxNumberValid(c.text, c.largest), c.valid) << u16_to_utf8(c.text);
}

TEST(DocPaperTables, PrintPositionIcons) {
  EXPECT_EQ(docpaper_PrintPositionIcon(1645, 2, 3), 1004);
  EXPECT_EQ(docpaper_PrintPositionIcon(1646, 2, 3), 895);
  EXPECT_EQ(docpaper_PrintPositionIcon(1645, 0, 0), 893);
  EXPECT_EQ(docpaper_PrintPositionIcon(1646, 4, 1), 886);
  EXPECT_EQ(docpaper_PrintPositionIcon(1645, 5, 0), 0);
}

}  // namespace
