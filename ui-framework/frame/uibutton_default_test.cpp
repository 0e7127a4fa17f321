// The Default button: the page's settings take their defaults, written and
// shown without a box when every rule holds; a rule that the defaults break
// asks first, and a refusal leaves every setting as it was.
#include <string>
#include <vector>

#include "core/settings/ddm_value.h"
#include "platform/base/unicode.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

using DefaultButton = SheetTest;

TEST_F(DefaultButton, DefaultsThatHoldAreWrittenWithoutABox) {
  Set({"0x0008=8", "0x000C=5", "0x010E=1"});
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.click(ZK_TS_DEFAULT_BTN));
    EXPECT_EQ(s.value(0x0008), 9u);
    EXPECT_EQ(s.value(0x000C), 1u);
    EXPECT_EQ(s.value(0x010E), 2u);
    EXPECT_EQ(s.text(ZK_TS_PAPERSIZE), u"A4");
    EXPECT_EQ(s.text(ZK_TS_COPIES), u"1");
    EXPECT_EQ(s.checked(ZK_TS_COLOUR_COLOUR), BST_CHECKED);
    EXPECT_TRUE(s.cancel());
  });
}

// Both blocks the page edits, byte for byte.
std::vector<BYTE> Settings(const ZkSheetDriver& s) {
  const LParamTbl* t = uiTabGetUiLParamTblPtr(s.page());
  if (t == nullptr || t->current == nullptr) return {};
  std::vector<BYTE> out(t->current->devmode, t->current->devmode + KVTDM_FULL_SIZE);
  out.insert(out.end(), t->current->printerData, t->current->printerData + KVTDM_PRINTERDATA_SIZE);
  return out;
}

// A model whose default duplex is long edge: Default on the Output page
// turns duplex on while the Paper page feeds from the bypass tray, which the
// rule "Duplex cannot be used with the bypass tray" forbids; the pass over
// every setting sets the tray back to its default and the box asks.
class DefaultWithDuplex : public SheetTest {
 public:
  DWORD Get(WORD id) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    EXPECT_EQ(ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &v), DDM_OK) << std::hex << id;
    return static_cast<DWORD>(v);
  }
  DefaultWithDuplex() {
    sourceEdits = {{"name \"Duplex\"\n  option_field 2\n  default 1", "name \"Duplex\"\n  option_field 2\n  default 2"}};
  }
};

TEST_F(DefaultWithDuplex, ARejectedConfirmationRestoresEverySetting) {
  Set({"0x0010=1", "0x000D=258", "0x0184=3", "0x0141=2", "0x0112=4"});
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.tab(1));
    const std::vector<BYTE> before = Settings(s);
    ASSERT_FALSE(before.empty());
    std::u16string said;
    zkAnswerBox(IDCANCEL, [&](const ZkModalCall& box) {
      said = box.text;
      // The box is shown on the defaults and the solution.
      EXPECT_EQ(s.value(0x0010), 2u);
      EXPECT_EQ(s.value(0x000D), 7u);
    });
    s.click(ZK_TS_DEFAULT_BTN);
    EXPECT_NE(said.find(u"Paper Source"), std::u16string::npos) << u16_to_utf8(said);
    EXPECT_TRUE(Settings(s) == before) << "every setting as before Default";
    EXPECT_EQ(s.text(ZK_TS_DUPLEX), u"Off");
    EXPECT_EQ(s.text(ZK_TS_PAPERTYPE), u"Recycled");
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(DefaultWithDuplex, AnAcceptedConfirmationKeepsTheDefaultsAndTheSolution) {
  Set({"0x0010=1", "0x000D=258", "0x0184=3"});
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.tab(1));
    zkAnswerBox(IDOK);
    ASSERT_TRUE(s.click(ZK_TS_DEFAULT_BTN));
    EXPECT_EQ(s.value(0x0010), 2u);
    EXPECT_EQ(s.value(0x0184), 1u);
    EXPECT_EQ(s.value(0x000D), 7u) << "the tray the rule set back";
    EXPECT_EQ(s.text(ZK_TS_DUPLEX), u"Long Edge");
    EXPECT_TRUE(s.ok());
  });
  EXPECT_EQ(Get(0x000D), 7u);
  EXPECT_EQ(Get(0x0010), 2u);
}

// Defaults that break the rule pair "Thick paper cannot be printed on both
// sides" / "Thick paper turns duplex off" from both sides: long-edge duplex,
// thick paper and the bypass tray. Each pass reports one of the two settings
// again, since setting a default never mends a default; the skip array steps
// over each once it came twice in a row, so Default ends.
class DefaultWithRulePair : public SheetTest {
 public:
  DefaultWithRulePair() {
    sourceEdits = {
        {"name \"Duplex\"\n  option_field 2\n  default 1", "name \"Duplex\"\n  option_field 2\n  default 2"},
        {"name \"Paper Type\"\n  option_field 2\n  default 1", "name \"Paper Type\"\n  option_field 2\n  default 2"},
    };
  }
};

TEST_F(DefaultWithRulePair, RulesThatKeepFiringEndTheDefaultStep) {
  Set({"0x0010=1", "0x0184=1"});
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.tab(1));
    ASSERT_TRUE(s.click(ZK_TS_DEFAULT_BTN));
    // Nothing the rules named changed by its default, so no box: the page
    // shows its defaults.
    EXPECT_EQ(s.value(0x0010), 2u);
    EXPECT_EQ(s.value(0x0184), 2u);
    EXPECT_EQ(s.text(ZK_TS_DUPLEX), u"Long Edge");
    EXPECT_EQ(s.text(ZK_TS_PAPERTYPE), u"Thick");
    EXPECT_TRUE(s.cancel());
  });
}

}  // namespace
