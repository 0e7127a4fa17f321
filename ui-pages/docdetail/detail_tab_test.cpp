// The Detail tab and the header print dialog: tables against templates, the
// range message's decimal limits, the empty mail address kept from leaving
// the page and from opening the font dialog, and every header control
// dimmed (double clicks refused) while the administrator's lock holds.
#include "ui-pages/docdetail/detail_tab.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/devmode/preconfig_file.h"
#include "platform/base/memory.h"
#include "platform/system/timeutil.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/doctest/model_variants.h"
#include "ui-pages/doctest/page_pixels.h"
#include "ui-pages/doctest/template_check.h"

namespace {

constexpr int kHeaderButton = 2601;
const UiIdTbl kOpenerTable[] = {
    {kHeaderButton, 0, nullptr, UI_CT_BUTTON, nullptr, &ButtonStpHeaderPrint, UI_NONE, UI_NONE, nullptr}};
const uiControlInfo kOpenerInfo{kOpenerTable, 1, 0, nullptr, nullptr, 0};
const uiWndInfo* const kOpenerSubs[] = {&uiWndInfoHeaderPrint};
const uiTabSheet kOpenerTab{6191, uiDlgProc<17, UI_WND_ROOT>, 17, UI_NONE, 0, kOpenerSubs, 1, 0};
const uiWndInfo kOpener{17, &kOpenerInfo, &kOpenerTab};

TEST(DetailTables, EveryControlIsInItsTemplate) {
  const auto templates = zkReadTemplates(zkSourceFile("ui-pages/docdetail/detail_templates.txt"));
  zkExpectTableInTemplate(templates, DTL_TMPL, uiWndInfoDetail);
  zkExpectTableInTemplate(templates, HDR_TMPL, uiWndInfoHeaderPrint);
  EXPECT_EQ(uiWndInfoDetail.controlInfo->count, 14u);
  EXPECT_EQ(uiWndInfoHeaderPrint.controlInfo->count, 16u);
  EXPECT_EQ(uiWndInfoDetail.controlInfo->table[6].dspCount, 40u);
}

class DetailSheet : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    resources.reset();
    const char* b = std::getenv("ZK_BUILD_DIR");
    resources = std::make_unique<ZkSheetResources>(std::string(b != nullptr ? b : ".") +
                                                   "/ui-pages/docdetail/docdetail_test.qrs");
    ASSERT_TRUE(resources->ok());
  }
  void TearDown() override {
    zk_identity_set_admin(true);
    SheetTest::TearDown();
  }
  LONG RunList(const uiWndInfo* const* list, int count, const std::function<void(ZkSheetDriver&)>& body,
               WORD sheetMode = 33) {
    ZkSheetOpen o = Open();
    o.list = list;
    o.count = count;
    o.sheetMode = sheetMode;
    return zkTestSheetRun(o, body);
  }
};

TEST_F(DetailSheet, RangeMessageShowsTheLimitsAsDecimals) {
  WCHAR* text = dtl_RangeMessage(u"Zoom", -25, 400);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"Zoom takes values from -25 to 400.");
  GlobalFree(text);
}

TEST_F(DetailSheet, AnEmptyAddressWithTheReportOnKeepsThePage) {
  static const uiWndInfo* const list[] = {&uiWndInfoDetail};
  Set({"0x141A=1"});
  const std::vector<BYTE> before = devmode;
  RunList(list, 1, [&](ZkSheetDriver& s) {
    zkSavePagePng(s.page(), "ui-pages/docdetail", "detail-tab.png");
    if (!s.enabled(DTL_CTL_ADDRESS)) {
      EXPECT_TRUE(s.cancel());
      return;  // the model hides the address: nothing to check
    }
    std::u16string shown;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { shown = box.text; });
    EXPECT_FALSE(s.ok());             // refused:
    EXPECT_TRUE(IsWindow(s.page()));  // the page stays
    EXPECT_NE(shown.find(u"is on but"), std::u16string::npos);
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(devmode, before);
}

TEST_F(DetailSheet, FontButtonWaitsForTheAddressAndVersionOpensItsDialog) {
  static const uiWndInfo* const list[] = {&uiWndInfoDetail, uiWndInfoDetail.tabSheet->subDialogs[0],
                                          uiWndInfoDetail.tabSheet->subDialogs[1]};
  Set({"0x141A=1"});
  const std::vector<BYTE> before = devmode;
  RunList(list, 3, [&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.enabled(DTL_CTL_ADDRESS));
    // No address yet: the message instead of the font dialog, the focus in the address.
    std::u16string shown;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { shown = box.text; });
    EXPECT_TRUE(s.click(DTL_CTL_FONT));
    EXPECT_NE(shown.find(u"is on but"), std::u16string::npos);
    EXPECT_EQ(GetFocus(), s.item(DTL_CTL_ADDRESS));
    EXPECT_TRUE(s.retype(DTL_CTL_ADDRESS, u"someone@example.org"));
    zkExpectDialog(6104, [&](ZkSheetDriver& d) {
      zkSavePagePng(d.page(), "ui-pages/docdetail", "font-dialog.png");
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(DTL_CTL_FONT));
    zkExpectDialog(6108, [&](ZkSheetDriver& d) {
      zkSavePagePng(d.page(), "ui-pages/docdetail", "version-dialog.png");
      EXPECT_TRUE(d.click(1092));
    });
    EXPECT_TRUE(s.focus(DTL_CTL_VERSION));
    EXPECT_TRUE(s.click(DTL_CTL_VERSION));
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(devmode, before);
}

TEST_F(DetailSheet, HeaderControlsAreDimmedUnderTheLock) {
  static const uiWndInfo* const list[] = {&kOpener, &uiWndInfoHeaderPrint};
  Set({"0x1412=1"});
  zk_identity_set_admin(false);
  RunList(list, 2, [&](ZkSheetDriver& s) {
    zkExpectDialog(HDR_TMPL, [&](ZkSheetDriver& d) {
      for (int id : {1578, 1369, 1603, 1608, 1587, 1581, 1583, 1584, 1585, 1614})
        EXPECT_FALSE(d.enabled(id)) << id;
      zkSavePagePng(d.page(), "ui-pages/docdetail", "header-dialog-locked.png");
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(kHeaderButton));
    EXPECT_TRUE(s.cancel());
  });
  // An administrator is not locked unless option bit 5 says so.
  zk_identity_set_admin(true);
  RunList(list, 2, [&](ZkSheetDriver& s) {
    zkExpectDialog(HDR_TMPL, [&](ZkSheetDriver& d) {
      EXPECT_TRUE(d.enabled(1614));
      zkSavePagePng(d.page(), "ui-pages/docdetail", "header-dialog.png");
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(kHeaderButton));
    EXPECT_TRUE(s.cancel());
  }, 1);
}

// The header list's rows name the item, its choice and, for an item that is
// on, its position; without the items in the model the list says "(none)".
class DetailModel : public DetailSheet {
 protected:
  void SetUp() override {
    sourceEdits.push_back(zkModelAdditionAtEnd("ui-pages/docdetail/detail_model.txt"));
    DetailSheet::SetUp();
  }
};

// The tab's choices are found by their values where the reader looks them up
// (at the positions their numbers name); a value without a choice finds none.
TEST_F(DetailModel, TheModelsChoicesAreFoundByValue) {
  struct Case {
    WORD id;
    DWORD value;
    std::u16string name;
  };
  const Case cases[] = {
      {0x015F, 0, u"Top Left"}, {0x015F, 1, u"Top Right"}, {0x0160, 1, u"Top Right"}, {0x0160, 2, u""},
      {0x01B8, 0, u"Fine"},     {0x01B8, 1, u"Normal"},    {0x01B8, 5, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(zkChoiceNameByValue(finfo, c.id, c.value), c.name) << c.id << " " << c.value;
}

std::vector<std::u16string> zkListRows(HWND list) {
  std::vector<std::u16string> rows;
  const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    std::u16string row(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)) + 1, u'\0');
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(row.data()));
    row.resize(row.size() - 1);
    rows.push_back(row);
  }
  return rows;
}

TEST_F(DetailModel, HeaderRowsNameItemChoiceAndPosition) {
  static const uiWndInfo* const list[] = {&kOpener, &uiWndInfoHeaderPrint};
  Set({"0x0511=1", "0x0160=1"});
  const std::vector<BYTE> before = devmode;
  RunList(list, 2, [&](ZkSheetDriver& s) {
    zkExpectDialog(HDR_TMPL, [&](ZkSheetDriver& d) {
      const std::vector<std::u16string> rows = zkListRows(d.item(HDR_CTL_ITEMS));
      EXPECT_EQ(rows, (std::vector<std::u16string>{u"User Name\tOff\t", u"Date\tOn\tTop Right"}));
      zkSavePagePng(d.page(), "ui-pages/docdetail", "header-dialog-rows.png");
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(kHeaderButton));
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(devmode, before);
}

// The position radios edit the position of the item the list shows, not
// always the first item's; OK keeps what they set.
TEST_F(DetailModel, HeaderRadiosEditTheShownItemsPosition) {
  static const uiWndInfo* const list[] = {&kOpener, &uiWndInfoHeaderPrint};
  Set({"0x0510=1", "0x0511=1"});
  RunList(list, 2, [&](ZkSheetDriver& s) {
    zkExpectDialog(HDR_TMPL, [&](ZkSheetDriver& d) {
      ASSERT_TRUE(d.select(HDR_CTL_ITEMS, 1));
      ASSERT_TRUE(d.click(1604));
      EXPECT_EQ(d.value(0x0160), 1u);
      EXPECT_EQ(d.value(0x015F), 0u);
      ASSERT_TRUE(d.select(HDR_CTL_ITEMS, 0));
      EXPECT_EQ(d.checked(1603), BST_CHECKED);
      EXPECT_EQ(d.checked(1604), BST_UNCHECKED);
      ASSERT_TRUE(d.select(HDR_CTL_ITEMS, 1));
      EXPECT_EQ(d.checked(1604), BST_CHECKED);
      EXPECT_TRUE(d.click(1092));
    });
    EXPECT_TRUE(s.click(kHeaderButton));
    EXPECT_EQ(s.value(0x0160), 1u);
    EXPECT_EQ(s.value(0x015F), 0u);
    EXPECT_TRUE(s.cancel());
  });
}

// The position pictures go with the position of the item the list shows: a
// position the pre-configuration file dims dims them, the other item's not;
// under the lock they are dimmed whatever the item.
TEST_F(DetailModel, HeaderPositionPicturesFollowTheShownItemsPosition) {
  static const uiWndInfo* const list[] = {&kOpener, &uiWndInfoHeaderPrint};
  PreConfigEntry dimmed{0x0160, 0, 0, PRECFG_FLAG_DIMMED, 0};
  PreConfigHandle config{1, 0, &dimmed, nullptr};
  finfo->preConfig = &config;
  Set({"0x0510=1", "0x0511=1"});
  RunList(list, 2, [&](ZkSheetDriver& s) {
    zkExpectDialog(HDR_TMPL, [&](ZkSheetDriver& d) {
      for (int row : {1, 0}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(d.select(HDR_CTL_ITEMS, row));
        for (int id : HDR_POSITION_PICTURES) EXPECT_EQ(d.enabled(id), row == 0) << id;
      }
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(kHeaderButton));
    EXPECT_TRUE(s.cancel());
  });
  finfo->preConfig = nullptr;
  Set({"0x1412=1"});
  zk_identity_set_admin(false);
  RunList(list, 2, [&](ZkSheetDriver& s) {
    zkExpectDialog(HDR_TMPL, [&](ZkSheetDriver& d) {
      for (int id : HDR_POSITION_PICTURES) EXPECT_FALSE(d.enabled(id)) << id;
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(kHeaderButton));
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(DetailSheet, HeaderListWithoutItemsSaysNone) {
  static const uiWndInfo* const list[] = {&kOpener, &uiWndInfoHeaderPrint};
  RunList(list, 2, [&](ZkSheetDriver& s) {
    zkExpectDialog(HDR_TMPL, [&](ZkSheetDriver& d) {
      EXPECT_EQ(zkListRows(d.item(HDR_CTL_ITEMS)), std::vector<std::u16string>{u"(none)"});
      EXPECT_TRUE(d.click(1091));
    });
    EXPECT_TRUE(s.click(kHeaderButton));
    EXPECT_TRUE(s.cancel());
  });
}

// A configuration setting whose value is none of its choices: the value box
// is emptied and dimmed and its label says so; a listed value shows as usual.
TEST_F(DetailModel, AValueWithoutAChoiceSaysItCannotBeSelected) {
  static const uiWndInfo* const list[] = {&uiWndInfoDetail};
  Set({"0x141B=someone@example.org"});
  for (int value : {1, 7}) {
    SCOPED_TRACE(value);
    Set({"0x01B8=" + std::to_string(value)});
    RunList(list, 1, [&](ZkSheetDriver& s) {
      const std::vector<std::u16string> rows = s.lines(3300);
      int row = -1;
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].rfind(u"Image Quality", 0) == 0) row = static_cast<int>(i);
      ASSERT_GE(row, 0) << s.listing();
      ASSERT_TRUE(s.select(3300, row));
      if (value == 7) {
        EXPECT_TRUE(s.lines(3303).empty());
        EXPECT_EQ(s.text(DTL_CTL_CONFIG_LABEL), u"(Cannot be selected)");
        EXPECT_FALSE(s.enabled(3303));
        EXPECT_FALSE(s.enabled(DTL_CTL_CONFIG_LABEL));
        zkSavePagePng(s.page(), "ui-pages/docdetail", "detail-tab-not-selectable.png");
      } else {
        EXPECT_EQ(s.lines(3303), (std::vector<std::u16string>{u"Fine", u"Normal"}));
        EXPECT_EQ(s.text(3303), u"Normal");
        EXPECT_TRUE(s.enabled(3303));
        EXPECT_EQ(s.text(DTL_CTL_CONFIG_LABEL), u"Image Quality:");
        EXPECT_TRUE(s.enabled(DTL_CTL_CONFIG_LABEL));
      }
      EXPECT_TRUE(s.cancel());
    });
  }
}

// The scale as a range of 25 to 400 %. A range record's default is its first
// item (the smallest scale); its items are SHORT values like the setting's.
// The reader finds a setting's choice by value at the item's position among
// the choices, so the two new choices go after all others, at the positions
// their numbers name (46 and 47).
class DetailZoomRange : public DetailSheet {
 protected:
  void SetUp() override {
    sourceEdits.push_back({"record 4 0x000B\n  name \"Scale\"\n  option_field 2\n  default 1\n  items [45]\nend\n",
                           "record 4 0x000B\n  name \"Scale\"\n  option_field 4\n  default 1\n  items [46, 47]\nend\n"});
    sourceEdits.push_back(zkModelTextAtEnd("record 14 46\n  name \"Minimum\"\n  value 2:25\nend\n"
                                           "record 14 47\n  name \"Maximum\"\n  value 2:400\nend\n"));
    DetailSheet::SetUp();
  }
};

// A scale the range no longer holds, left unchanged in the zoom edit, is told
// with string 700 when the edit loses the focus, which comes back to it; a
// scale within the range leaves the edit without a message. Leaving the page
// with the unchanged scale is refused without a second message.
TEST_F(DetailZoomRange, AnUnchangedScaleOutsideTheRangeIsToldOnFocusLoss) {
  static const uiWndInfo* const list[] = {&uiWndInfoDetail};
  EXPECT_EQ(zkDevmodeValue(0x000B, devmode, printerData), 25u);  // the range's default
  Set({"0x000B=500"});
  const std::vector<BYTE> before = devmode;
  RunList(list, 1, [&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.visible(DTL_CTL_ZOOM) && s.enabled(DTL_CTL_ZOOM)) << s.listing();
    EXPECT_EQ(s.text(DTL_CTL_ZOOM), u"500");
    int other = 0;  // a control the focus can move to
    for (int id : {3300, 3290, 1044, 3295, 3297, DTL_CTL_REPORT})
      if (other == 0 && s.visible(id) && s.enabled(id)) other = id;
    ASSERT_NE(other, 0) << s.listing();
    ASSERT_TRUE(s.focus(DTL_CTL_ZOOM));
    std::vector<std::u16string> shown;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { shown.push_back(box.text); });
    EXPECT_TRUE(s.focus(other));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], u"Scale takes values from 25 to 400.");
    EXPECT_EQ(GetFocus(), s.item(DTL_CTL_ZOOM));
    // A scale within the range: no message, the focus goes on.
    EXPECT_TRUE(s.retype(DTL_CTL_ZOOM, u"150"));
    EXPECT_TRUE(s.focus(other));
    EXPECT_EQ(GetFocus(), s.item(other));
    EXPECT_EQ(s.value(0x000B), 150u);
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(devmode, before);
}

// On every model variant, with the two check boxes' settings in the model:
// each through Apply, Cancel and OK, read by DDM ID after each step.
class DetailVariantModel : public DetailSheet, public ::testing::WithParamInterface<ZkModelVariant> {
 protected:
  void SetUp() override {
    zkModelVariantEdits(GetParam(), &sourceEdits);
    sourceEdits.push_back(zkModelAdditionAtEnd("ui-pages/docdetail/detail_model.txt"));
    DetailSheet::SetUp();
  }
};

TEST_P(DetailVariantModel, CheckBoxesThroughApplyCancelAndOk) {
  static const uiWndInfo* const list[] = {&uiWndInfoDetail};
  // The model leaves the address edit enabled: with an address the page lets the sheet go.
  Set({"0x141B=someone@example.org"});
  for (const auto& [box, id] : {std::pair<int, WORD>{3290, 0x0536}, std::pair<int, WORD>{1044, 0x0528}}) {
    SCOPED_TRACE(box);
    zkApplyOkCancelOnCheckBox([&](const std::function<void(ZkSheetDriver&)>& body) { RunList(list, 1, body); }, box,
                              id, &devmode, &printerData);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, DetailVariantModel, ::testing::ValuesIn(kZkModelVariants), zkModelVariantName);

}  // namespace
