// Every control kind of the test sheet as a user drives it: the action, the
// setting it writes through the write path, and what the control and the
// others showing that setting show afterwards; then the constraint boxes
// answered by the script: an accepted warning writes the value and its
// solutions, a refused one and a dimmed item leave the old value shown, and
// a second write while a box is open is refused; and a record that calls
// another keeps its own type handler.
#include <functional>
#include <string>
#include <vector>

#include "core/settings/ddm_value.h"
#include "platform/base/unicode.h"
#include "ui-framework/frame/uiframe.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

class Controls : public SheetTest {
 protected:
  DWORD Get(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    EXPECT_EQ(ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &v), DDM_OK) << std::hex << id;
    return static_cast<DWORD>(v);
  }
};

struct Shown {
  int ctlId;
  std::u16string text;
};

struct Case {
  const char* kind;
  int page;
  std::function<bool(ZkSheetDriver&)> act;
  WORD id;
  DWORD value;
  std::vector<Shown> shows;
  std::function<void(ZkSheetDriver&)> also = {};
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"combo box", 0, [](ZkSheetDriver& s) { return s.select(ZK_TS_PAPERSIZE, 1); }, 0x0008, 8,
       {{ZK_TS_PAPERSIZE, u"A3"}, {ZK_TS_PAPERNAME, u"A3"}}},
      {"list box", 0, [](ZkSheetDriver& s) { return s.select(ZK_TS_SOURCE, 1); }, 0x000D, 257, {}},
      {"edit", 0,
       [](ZkSheetDriver& s) { return s.retype(ZK_TS_COPIES, u"5") && s.focus(ZK_TS_SOURCE); }, 0x000C, 5,
       {{ZK_TS_COPIES, u"5"}}},
      {"spin", 0, [](ZkSheetDriver& s) { return s.spin(ZK_TS_COPIES_SPIN, 1); }, 0x000C, 2,
       {{ZK_TS_COPIES, u"2"}}, [](ZkSheetDriver& s) { EXPECT_EQ(s.position(ZK_TS_COPIES_SPIN), 2); }},
      {"radio button", 0, [](ZkSheetDriver& s) { return s.click(ZK_TS_COLOUR_GREY); }, 0x010E, 1, {},
       [](ZkSheetDriver& s) {
         EXPECT_EQ(s.checked(ZK_TS_COLOUR_GREY), BST_CHECKED);
         EXPECT_EQ(s.checked(ZK_TS_COLOUR_COLOUR), BST_UNCHECKED);
       }},
      {"check box", 0, [](ZkSheetDriver& s) { return s.click(ZK_TS_TONER); }, 0x0509, 1, {},
       [](ZkSheetDriver& s) { EXPECT_EQ(s.checked(ZK_TS_TONER), BST_CHECKED); }},
      {"combo box with item icons", 1, [](ZkSheetDriver& s) { return s.select(ZK_TS_DUPLEX, 1); }, 0x0010, 2,
       {{ZK_TS_DUPLEX, u"Long Edge"}},
       // The function list shows the new item on its line.
       [](ZkSheetDriver& s) { EXPECT_EQ(s.lines(ZK_TS_FUNCLIST)[0], u"Duplex\tLong Edge"); }},
      {"slider", 1, [](ZkSheetDriver& s) { return s.slide(ZK_TS_BRIGHTNESS, 3); }, 0x0112, 3,
       {{ZK_TS_BRIGHTNESS_EDIT, u"3"}}},
      // From the minimum, one line up (the larger end).
      {"scroll bar", 1, [](ZkSheetDriver& s) { return s.scroll(ZK_TS_SATURATION, SB_LINEUP); }, 0x0116,
       static_cast<DWORD>(static_cast<WORD>(-9)), {{ZK_TS_SATURATION_EDIT, u"-9"}}},
      {"signed edit", 1,
       [](ZkSheetDriver& s) { return s.retype(ZK_TS_BRIGHTNESS_EDIT, u"-4") && s.focus(ZK_TS_DUPLEX); }, 0x0112,
       static_cast<DWORD>(static_cast<WORD>(-4)), {}},
      {"length edit", 2,
       [](ZkSheetDriver& s) { return s.retype(ZK_TS_LEFT, u"12.5") && s.focus(ZK_TS_TOP); }, 0x01CC, 125,
       {{ZK_TS_LEFT, u"12.5"}}},
  };
  return cases;
}

TEST_F(Controls, EachKindShowsItsSettingAndWritesItBack) {
  const std::vector<BYTE> startDevmode = devmode, startPrinterData = printerData;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.kind);
    devmode = startDevmode;
    printerData = startPrinterData;
    DWORD before = 0;
    Run([&](ZkSheetDriver& s) {
      ASSERT_TRUE(s.tab(c.page));
      before = s.value(c.id);
      ASSERT_TRUE(c.act(s)) << s.listing();
      if (c.value != 0xFFFF) {
        EXPECT_EQ(s.value(c.id), c.value);
      }
      EXPECT_NE(s.value(c.id), before);
      for (const Shown& w : c.shows) EXPECT_EQ(s.text(w.ctlId), w.text) << w.ctlId;
      if (c.also) c.also(s);
      EXPECT_TRUE(s.ok());
    });
    EXPECT_EQ(Get(c.id), c.value) << "OK copies the setting back";
  }
}

// ---- constraint boxes -------------------------------------------------------------------------

// Duplex on, then thick paper: the rule "Thick paper turns duplex off" asks.
TEST_F(Controls, AnAcceptedWarningWritesTheValueAndItsSolutions) {
  Set({"0x0010=2"});
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.tab(1));
    std::u16string said;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
    ASSERT_TRUE(s.select(ZK_TS_PAPERTYPE, 1));
    // The box names the change, the conflicting setting and the solution.
    for (const char16_t* part : {u"Paper Type to Thick", u"Duplex: Long Edge", u"Duplex: Off"})
      EXPECT_NE(said.find(part), std::u16string::npos) << u16_to_utf8(said);
    EXPECT_EQ(s.value(0x0184), 2u);
    EXPECT_EQ(s.value(0x0010), 1u);
    EXPECT_EQ(s.text(ZK_TS_DUPLEX), u"Off");
    EXPECT_EQ(s.lines(ZK_TS_FUNCLIST)[0], u"Duplex\tOff");
    EXPECT_EQ(s.lines(ZK_TS_FUNCLIST)[1], u"Paper Type\tThick");
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(Controls, ARefusedWarningShowsTheOldValue) {
  Set({"0x0010=2"});
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.tab(1));
    zkAnswerBox(IDCANCEL);
    s.select(ZK_TS_PAPERTYPE, 1);
    EXPECT_EQ(s.value(0x0184), 1u);
    EXPECT_EQ(s.value(0x0010), 2u);
    EXPECT_EQ(s.text(ZK_TS_PAPERTYPE), u"Plain");
    EXPECT_EQ(s.selection(ZK_TS_PAPERTYPE), 0);
    EXPECT_EQ(s.text(ZK_TS_DUPLEX), u"Long Edge");
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(Controls, ASecondWriteWhileABoxIsOpenIsRefused) {
  Set({"0x0010=2"});
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.tab(1));
    zkAnswerBox(IDOK, [&](const ZkModalCall&) {
      // The user reaches another control of the page while the box waits.
      s.select(ZK_TS_DUPLEX, 2);
      EXPECT_EQ(s.value(0x0010), 2u);
    });
    ASSERT_TRUE(s.select(ZK_TS_PAPERTYPE, 1));
    EXPECT_EQ(s.value(0x0184), 2u);
    EXPECT_EQ(s.value(0x0010), 1u) << "the box's solution, not the refused write";
    EXPECT_EQ(s.text(ZK_TS_DUPLEX), u"Off");
    EXPECT_TRUE(s.cancel());
  });
}

// Long-edge duplex cannot be chosen while the bypass tray feeds: the dimmed
// item is not offered, so the old value stays shown.
TEST_F(Controls, ADimmedItemShowsTheOldValue) {
  Set({"0x000D=258"});
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.tab(1));
    EXPECT_EQ(s.lines(ZK_TS_DUPLEX), (std::vector<std::u16string>{u"Off", u"Short Edge"}));
    EXPECT_FALSE(s.selectText(ZK_TS_DUPLEX, u"Long Edge"));
    EXPECT_EQ(s.value(0x0010), 1u);
    EXPECT_EQ(s.text(ZK_TS_DUPLEX), u"Off");
    // Back on the paper page another source lifts the rule.
    ASSERT_TRUE(s.tab(0));
    ASSERT_TRUE(s.select(ZK_TS_SOURCE, 0));
    ASSERT_TRUE(s.tab(1));
    EXPECT_EQ(s.lines(ZK_TS_DUPLEX).size(), 3u);
    EXPECT_TRUE(s.cancel());
  });
}

// A display procedure that calls another record first still forwards to its
// own type handler afterwards, and the caller's handler is back at the end.
UiCtlProc g_seen[2] = {};

LRESULT InnerRecord(MsgInfo* info, UINT, WPARAM, LPARAM, const UiIdTbl*, const void*) {
  g_seen[1] = info->typeHandler;
  return 0;
}

const UiIdTbl kInner{2, 0, nullptr, UI_CT_DUMMY, InnerRecord, nullptr, UI_NONE, UI_NONE, nullptr};

LRESULT OuterRecord(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl*, const void*) {
  uiCallRecord(info, message, wParam, lParam, &kInner);
  g_seen[0] = info->typeHandler;
  return 7;
}

TEST(CallRecord, ANestedRecordLeavesTheCallersTypeHandler) {
  const UiIdTbl outer{1, 0, nullptr, UI_CT_STATICTEXT, OuterRecord, nullptr, UI_NONE, UI_NONE, nullptr};
  MsgInfo info{};
  EXPECT_EQ(uiCallRecord(&info, WM_NULL, 0, 0, &outer), 7);
  EXPECT_EQ(g_seen[1], uiSearchControlFunc(UI_CT_DUMMY));
  EXPECT_EQ(g_seen[0], uiSearchControlFunc(UI_CT_STATICTEXT));
  EXPECT_NE(g_seen[0], nullptr);
  EXPECT_EQ(info.typeHandler, nullptr);
}

}  // namespace
