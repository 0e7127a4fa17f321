#include "ui-framework/constraint/cnst_setdev.h"
#include "ui-framework/constraint/cnst_sheet.h"
#include "ui-framework/data/uidata_testpage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/testing/driver_resources.h"
#include "core/testing/sample_printer.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/msgbox.h"
#include "platform/window/window.h"

namespace {

// The numbered strings of testdata/ui/strings.txt.
std::map<UINT, std::u16string> UiStrings() {
  const char* src = std::getenv("ZK_SOURCE_DIR");
  std::ifstream in(std::string(src != nullptr ? src : ".") + "/testdata/ui/strings.txt");
  std::map<UINT, std::u16string> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("string ", 0) != 0) continue;
    std::istringstream fields(line.substr(7));
    UINT id = 0;
    fields >> id;
    const std::size_t open = line.find('"'), close = line.rfind('"');
    std::string text = line.substr(open + 1, close - open - 1), plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) {
        const char e = text[++i];
        plain.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
      } else {
        plain.push_back(text[i]);
      }
    }
    out[id] = u16(plain);
  }
  return out;
}

class SetDevTest : public SamplePrinter {
 protected:
  void SetUp() override {
    SamplePrinter::SetUp();
    resources = std::make_unique<ZkTestDriverResources>(UiStrings());
    data = const_AllocConstData();
    zk_msgbox_clear();
  }
  void TearDown() override {
    const_FreeConstData(data);
    resources.reset();
    SamplePrinter::TearDown();
  }
  // The check the framework makes first, then the procedure.
  WORD Change(WORD id, WORD type, const void* value, std::vector<WORD>* changed) {
    cnstUtil_ClearConstInfo(data);
    EXPECT_EQ(const_UpdateConstDataX(0, printer, finfo, devmode.data(), printerData.data(), nullptr, id, type, value,
                                     data, nullptr, 0),
              0);
    WORD* list = nullptr;
    const WORD rc = const_CheckCnst_CnfmMsg_SetDev(GetDesktopWindow(), printer, 0, finfo, devmode.data(),
                                                   printerData.data(), id, type, value, &list, data,
                                                   resources->module(), &unit);
    changed->clear();
    for (const WORD* p = list; p != nullptr && *p != 0; ++p) changed->push_back(*p);
    if (list != nullptr) GlobalFree(list);
    return rc;
  }
  std::vector<ZkMessageBoxCall> Boxes() { return zk_msgbox_calls(); }

  std::unique_ptr<ZkTestDriverResources> resources;
  ConstData* data = nullptr;
  CnsUnitInfo unit;
};

TEST_F(SetDevTest, AnAcceptedWarningWritesTheValueAndItsSolutions) {
  Set(0x0184, devmode, 2);
  zk_msgbox_script({IDOK});
  const WORD duplex = 3;
  std::vector<WORD> changed;
  ASSERT_EQ(Change(0x0010, 2, &duplex, &changed), CNSTDEV_WRITTEN);
  EXPECT_EQ(changed, (std::vector<WORD>{0x0010, 0x0184}));
  EXPECT_EQ(Get(0x0010, devmode), 3u);  // the user's choice stands
  EXPECT_EQ(Get(0x0184, devmode), 1u);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"ZEKOR Printer Driver");
  EXPECT_EQ(boxes[0].type, 0x41u);
  EXPECT_EQ(boxes[0].text,
            u"Setting Duplex to Short Edge conflicts with:\n  Paper Type: Thick\n\n"
            u"These settings will be changed:\n  Paper Type: Plain\n\nContinue?");
}

TEST_F(SetDevTest, ACancelledWarningWritesNothing) {
  Set(0x0184, devmode, 2);
  zk_msgbox_script({IDCANCEL});
  const WORD duplex = 3;
  std::vector<WORD> changed;
  EXPECT_EQ(Change(0x0010, 2, &duplex, &changed), CNSTDEV_REFUSED);
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(Get(0x0010, devmode), 1u);
  EXPECT_EQ(Get(0x0184, devmode), 2u);
}

TEST_F(SetDevTest, TheSameValueAgainIsNoChange) {
  const WORD duplex = 1;
  std::vector<WORD> changed;
  EXPECT_EQ(Change(0x0010, 2, &duplex, &changed), CNSTDEV_REFUSED);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SetDevTest, ADimmedValueIsAFailure) {
  Set(0x000D, devmode, 258);
  const WORD duplex = 2;
  std::vector<WORD> changed;
  EXPECT_EQ(Change(0x0010, 2, &duplex, &changed), CNST_FAIL);
  EXPECT_EQ(Get(0x0010, devmode), 1u);
}

TEST_F(SetDevTest, ARuleThatAcceptsListsItsChanges) {
  const WORD poster = 1;
  Set(0x0010, devmode, 2);
  std::vector<WORD> changed;
  ASSERT_EQ(Change(0x0141, 3, &poster, &changed), CNSTDEV_WRITTEN);
  EXPECT_EQ(changed, (std::vector<WORD>{0x0141, 0x0010}));
  EXPECT_EQ(Get(0x0010, devmode), 1u);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);  // the change confirmation
  EXPECT_EQ(boxes[0].text.rfind(u"These settings were changed:", 0), 0u);
}

TEST_F(SetDevTest, AFixedRangeWithoutAnEditControl) {
  const SHORT angle = 901;
  std::vector<WORD> changed;
  EXPECT_EQ(Change(0x0135, 2, &angle, &changed), CNSTDEV_REFUSED);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Angle takes values from -90 to 90.");
  EXPECT_EQ(boxes[0].type, 0x30u);
}

TEST(CheckTypeTest, KindsByTable) {
  WORD kind = 0;
  const WORD v = 1;
  struct Case {
    WORD id;
    const void* value;
    WORD kind;
  } cases[] = {{0x000C, &v, 0x0C}, {0x0135, &v, 0x08}, {0x9001, nullptr, 0x10}, {0x0128, nullptr, 0x24},
               {0x0128, &v, 0x44}, {0x0008, &v, 0x64}, {0x0007, nullptr, 0x01}, {0x0007, &v, 0x84},
               {0x0010, &v, 0x04}};
  for (const Case& c : cases) {
    ASSERT_EQ(local_GetConstCheckType(c.id, c.value, &kind), 1);
    EXPECT_EQ(kind, c.kind) << std::hex << c.id;
  }
  EXPECT_EQ(local_GetConstCheckType(0, &v, &kind), 0);
}

// Copies with a range in the device description.
class SetDevCopiesTest : public SetDevTest {
 protected:
  void SetUp() override {
    sourceEdits = {
        {"# ---- Options of printer-data settings",
         "record 4 0x000C\n  name \"Copies\"\n  option_field 4\n  default 1\n  items [24, 25]\nend\n"
         "record 14 24\n  name \"1\"\n  value 2:1\nend\nrecord 14 25\n  name \"99\"\n  value 2:99\nend\n"
         "# ---- Options of printer-data settings"},
    };
    SetDevTest::SetUp();
  }
};

TEST_F(SetDevCopiesTest, OutOfTheRangeShowsTheRangeBox) {
  const SHORT copies = 150;
  std::vector<WORD> changed;
  EXPECT_EQ(Change(0x000C, 2, &copies, &changed), CNSTDEV_REFUSED);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Copies takes values from 1 to 99.");
  const SHORT five = 5;
  ASSERT_EQ(Change(0x000C, 2, &five, &changed), CNSTDEV_WRITTEN);
  EXPECT_EQ(Get(0x000C, devmode), 5u);
}

// The sample's own ranges: copies up to the model's most, the user-defined size
// within its size record.
TEST_F(SetDevTest, TheSamplesRangesBoundTheCopiesAndTheUserDefinedSize) {
  struct Case {
    WORD id;
    SHORT value;
    WORD result;
    std::u16string box;  // empty: none
  } cases[] = {
      {0x000C, 1000, CNSTDEV_REFUSED, u"Copies takes values from 1 to 999."},
      {0x000C, 999, CNSTDEV_WRITTEN, u""},
      {0x0747, 999, CNSTDEV_REFUSED, u"Width takes values from 1000 to 2970."},
      {0x0747, 2970, CNSTDEV_WRITTEN, u""},
      {0x0748, 4319, CNSTDEV_REFUSED, u"Length takes values from 1480 to 4318."},
      {0x0748, 4318, CNSTDEV_WRITTEN, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.id << std::dec << " " << c.value);
    zk_msgbox_clear();
    std::vector<WORD> changed;
    EXPECT_EQ(Change(c.id, 2, &c.value, &changed), c.result);
    const auto boxes = Boxes();
    EXPECT_EQ(boxes.empty() ? std::u16string() : boxes[0].text, c.box);
    if (c.result == CNSTDEV_WRITTEN) {
      EXPECT_EQ(Get(c.id, devmode), static_cast<DWORD>(c.value));
    }
  }
}

}  // namespace

#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/stores/ppmgn.h"
#include "core/stores/ppmgn_array.h"
#include "ui-framework/constraint/cnst_alldev.h"

namespace {

TEST_F(SetDevTest, TheAllConstraintsCheckHoldsItsTexts) {
  UiComAllConstCheck* check = nullptr;
  ASSERT_EQ(uiComAllConstCheckCreate(resources->module(), printer, finfo, devmode.data(), 0, printerData.data(), 0,
                                     ALLCHECK_DEVMODE | ALLCHECK_POSTER, FALSE, -3, &unit, &check),
            1);
  EXPECT_EQ(check, nullptr);  // a consistent devmode: nothing to tell
  Set(0x0010, devmode, 2);
  Set(0x000D, devmode, 258);
  ASSERT_EQ(uiComAllConstCheckCreate(resources->module(), printer, finfo, devmode.data(), 0, printerData.data(), 0,
                                     ALLCHECK_DEVMODE, FALSE, -3, &unit, &check),
            1);
  ASSERT_NE(check, nullptr);
  BOOL end = TRUE;
  EXPECT_EQ(std::u16string(uiComAllConstCheckStrGet(check, 0, &end)), u"  Duplex: Off\n");
  EXPECT_FALSE(end);
  EXPECT_EQ(uiComAllConstCheckStrGet(check, 1, &end), nullptr);
  EXPECT_EQ(uiComAllConstCheckStrGet(check, 2, &end), nullptr);
  EXPECT_TRUE(end);
  EXPECT_EQ(Get(0x0010, devmode), 1u);
  EXPECT_EQ(uiComAllConstCheckDestroy(&check), 1);
  EXPECT_EQ(check, nullptr);
}

TEST_F(SetDevTest, MarginsAgainstTheImageableArea) {
  const CnstContext ctx{finfo, devmode.data(), printerData.data()};
  const LONG reach[4] = {1000, 0, 1100, 0};
  const LONG fit[4] = {1000, 0, 1099, 0};
  Set(0x0007, devmode, 1);  // portrait: margins 0 and 2 lie across the width
  EXPECT_EQ(local_Const_CheckImageableArea(printer, &ctx, 9, 0, reach, nullptr, 0), -1);  // 2100 <= 2100
  EXPECT_EQ(local_Const_CheckImageableArea(printer, &ctx, 9, 0, fit, nullptr, 0), 1);
  // In landscape the same margins lie across the length.
  Set(0x0007, devmode, 2);
  EXPECT_EQ(local_Const_CheckImageableArea(printer, &ctx, 9, 0, reach, nullptr, 0), 1);
  EXPECT_EQ(local_Const_CheckImageableArea(printer, &ctx, 9, 4, reach, nullptr, 0), 0);
}

// The newer plug-in's host answer names where a user-defined paper's stored
// margins are: 0 the printer's array, any other the user's store first, and
// the older plug-in (-1) only the user's. Resetting margins that no longer
// fit writes the same store and leaves the other alone.
TEST_F(SetDevTest, TheHostAnswerChoosesTheStoreOfUserPaperMargins) {
  constexpr WORD kUserSize = 0x0100;
  WCHAR* key = nullptr;
  ASSERT_EQ(ddd_GetRegistry(finfo->main, 0, &key), DDD_OK);
  const std::u16string path = key;
  dddFreeBlock(key);
  Set(0x0007, devmode, 1);
  // A printer-wide sheet opens its printer with all rights: both stores can be written.
  PRINTER_DEFAULTSW rights{nullptr, nullptr, PRINTER_ALL_ACCESS};
  std::u16string name = kPrinterName;
  HANDLE admin = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &admin, &rights));
  const DWORD mine[4] = {50, 50, 50, 50}, shared[4] = {1500, 1500, 1500, 1500};
  ASSERT_EQ(PpMgn_SetUiMargin(admin, finfo, kUserSize, mine, path.c_str(), 1), PPMGN_OK);
  PpMgnArray* array = PpMgn_CreateMarginArray(admin);
  ASSERT_NE(array, nullptr);
  ASSERT_EQ(PpMgn_SetUiMarginToArray(admin, kUserSize, shared, array, 1), PPMGN_OK);
  ASSERT_EQ(PpMgn_SaveMarginArray(admin, array), PPMGN_OK);
  PpMgn_FreeMarginArray(array);

  const WORD size[2] = {2000, 2000};  // 50 + 50 fit, 1500 + 1500 do not
  const struct {
    int host;
    int verdict;
  } cases[] = {{-1, 1}, {1, 1}, {3, 1}, {0, -1}};
  for (const auto& c : cases) {
    CnstContext ctx{finfo, devmode.data(), printerData.data()};
    ctx.hostAnswer = c.host;
    for (int direction = 0; direction < 2; ++direction)
      EXPECT_EQ(local_Const_CheckImageableArea(admin, &ctx, kUserSize, direction, nullptr, size, 1), c.verdict)
          << "host " << c.host << " direction " << direction;
  }

  CnstContext wide{finfo, devmode.data(), printerData.data()};
  wide.hostAnswer = 0;
  WORD listed[CNSTIA_PAPERS] = {kUserSize};
  ASSERT_EQ(uiCnstIA_SetUsrDfnPprMrgn_Default(admin, &wide, listed), 1);
  DWORD got[4] = {};
  array = PpMgn_CreateMarginArray(admin);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(PpMgn_GetUiMarginFromArray(admin, kUserSize, got, array, 1), PPMGN_OK);
  PpMgn_FreeMarginArray(array);
  EXPECT_EQ(std::vector<DWORD>(got, got + 4), std::vector<DWORD>(4, 46));
  ASSERT_EQ(PpMgn_GetUiMargin(admin, finfo, kUserSize, got, path.c_str(), 1), PPMGN_OK);
  EXPECT_EQ(std::vector<DWORD>(got, got + 4), std::vector<DWORD>(mine, mine + 4));
  ClosePrinter(admin);
}

}  // namespace

namespace {

// A page of a sheet: a window with the dialog slots holding its page table.
class SheetPageTest : public SetDevTest {
 protected:
  void SetUp() override {
    SetDevTest::SetUp();
    sheetPage = std::make_unique<UiTestPage>(printer, finfo, nullptr, nullptr);
    page = sheetPage->window;
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    sheetPage.reset();
    SetDevTest::TearDown();
  }
  std::unique_ptr<UiTestPage> sheetPage;
  HWND page = nullptr;
};

TEST_F(SheetPageTest, TheChangeConfirmationTakesItsUnitFromTheOwnersSheet) {
  const WORD changed[] = {0x0184, 0};
  zk_msgbox_script({IDCANCEL});
  EXPECT_EQ(const_ShowChengeDevmodeConfirm(page, finfo, devmode.data(), printerData.data(), changed, 1), 8);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].type, 0x41u);
  zk_msgbox_clear();
  zk_msgbox_script({IDOK});
  EXPECT_EQ(const_ShowChengeDevmodeConfirm(page, finfo, devmode.data(), printerData.data(), changed, 1), 0);
  // No sheet behind the owner, no list, or a count of 0: failure without a box.
  zk_msgbox_clear();
  EXPECT_EQ(const_ShowChengeDevmodeConfirm(GetDesktopWindow(), finfo, devmode.data(), printerData.data(), changed, 1),
            1);
  EXPECT_EQ(const_ShowChengeDevmodeConfirm(page, finfo, devmode.data(), printerData.data(), changed, 0), 1);
  EXPECT_EQ(const_ShowChengeDevmodeConfirm(page, nullptr, devmode.data(), printerData.data(), changed, 1), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SheetPageTest, TheChangedSettingProcedureOfAPageAsksWithTheSheetsUnit) {
  Set(0x0184, devmode, 2);
  cnstUtil_ClearConstInfo(data);
  const WORD duplex = 3;
  ASSERT_EQ(const_UpdateConstDataX(0, printer, finfo, devmode.data(), printerData.data(), nullptr, 0x0010, 2, &duplex,
                                   data, nullptr, 0),
            0);
  zk_msgbox_script({IDOK});
  WORD* list = nullptr;
  EXPECT_EQ(const_CheckCnst_CnfmMsg_SetDev(page, printer, 0, finfo, devmode.data(), printerData.data(), 0x0010, 2,
                                           &duplex, &list, data),
            CNSTDEV_WRITTEN);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[0], 0x0010);
  GlobalFree(list);
  EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace

namespace {

// Each rule kind of the sample, through the procedure a page runs: the
// result, what was written, and the box the user saw.
struct ProcedureCase {
  const char* name;
  std::vector<std::pair<WORD, DWORD>> settings;
  const char16_t* stamp;
  WORD id;
  WORD type;
  DWORD candidate;
  int answer;  // the scripted button, 0 for none
  WORD result;
  std::vector<WORD> changed;
  UINT boxType;             // 0: no box
  const char16_t* text;
};

TEST_F(SetDevTest, EachRuleKindThroughTheProcedure) {
  const ProcedureCase cases[] = {
      {"duplex with the bypass tray is dimmed", {{0x000D, 258}}, nullptr, 0x0010, 2, 2, 0, CNST_FAIL, {}, 0,
       nullptr},
      {"duplex on thick paper, accepted", {{0x0184, 2}}, nullptr, 0x0010, 2, 3, IDOK, CNSTDEV_WRITTEN,
       {0x0010, 0x0184}, 0x41,
       u"Setting Duplex to Short Edge conflicts with:\n  Paper Type: Thick\n\n"
       u"These settings will be changed:\n  Paper Type: Plain\n\nContinue?"},
      {"thick paper with duplex on, cancelled", {{0x0010, 2}}, nullptr, 0x0184, 3, 2, IDCANCEL, CNSTDEV_REFUSED, {},
       0x41,
       u"Setting Paper Type to Thick conflicts with:\n  Duplex: Long Edge\n\n"
       u"These settings will be changed:\n  Duplex: Off\n\nContinue?"},
      {"a user size too large for tray 1, accepted",
       {{0x0109, 0x0102}, {0x000D, 257}, {0x0106, 0x010B}, {0x0747, 3000}, {0x0748, 4400}}, nullptr, 0x0008, 2, 256,
       IDOK, CNSTDEV_WRITTEN, {0x0008, 0x000D}, 0x41,
       u"Setting Paper Size to User Defined Size conflicts with:\n  Paper Source: Tray 1 (100-297 x 148-431 mm)\n\n"
       u"These settings will be changed:\n  Paper Source: Bypass Tray (90-304 x 127-457 mm)\n\nContinue?"},
      // The stamp's name is a text: the warning names it by itself, the empty one as "(none)".
      {"A3 with a stamp, accepted", {}, u"Secret", 0x0008, 2, 8, IDOK, CNSTDEV_WRITTEN, {0x0008, 0x0129}, 0x41,
       u"Setting Paper Size to A3 conflicts with:\n  Stamp: Secret\n\n"
       u"These settings will be changed:\n  Stamp: (none)\n\nContinue?"},
      {"poster chosen turns duplex off", {{0x0010, 2}}, nullptr, 0x0141, 3, 1, 0, CNSTDEV_WRITTEN, {0x0141, 0x0010},
       0x30, u"These settings were changed:\n  Duplex: Off\n"},
  };
  for (const ProcedureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), kPrinterName), 1);
    for (const auto& [id, v] : c.settings) Set(id, devmode, v);
    if (c.stamp != nullptr) SetText(0x0129, devmode, c.stamp);
    zk_msgbox_clear();
    if (c.answer != 0) zk_msgbox_script({c.answer});
    std::vector<WORD> changed;
    EXPECT_EQ(Change(c.id, c.type, &c.candidate, &changed), c.result);
    EXPECT_EQ(changed, c.changed);
    const auto boxes = Boxes();
    if (c.boxType == 0) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].type, c.boxType);
    EXPECT_EQ(boxes[0].text, c.text);
  }
}

}  // namespace
