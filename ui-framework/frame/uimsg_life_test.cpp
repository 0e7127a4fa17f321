// The life of the test sheet's pages: tab switches, OK, Apply and Cancel, the
// results that reach the sheet through DWL_MSGRESULT, the marking tool's check
// at Apply and a page that an invalid entry keeps.
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "core/stores/curuser.h"
#include "core/testing/outside_standins.h"
#include "platform/base/unicode.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

using Sheet = SheetTest;

DWORD Get(const std::vector<BYTE>& devmode, const std::vector<BYTE>& printerData, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  EXPECT_EQ(ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &v), DDM_OK) << std::hex << id;
  return static_cast<DWORD>(v);
}

TEST_F(Sheet, OkCopiesTheSettingsBackAndReportsOk) {
  DWORD result = 0;
  const LONG answer = Run(
      [&](ZkSheetDriver& s) {
        EXPECT_EQ(s.pageCount(), 3);
        EXPECT_EQ(s.lines(ZK_TS_PAPERSIZE).size(), 4u);
        ASSERT_TRUE(s.select(ZK_TS_PAPERSIZE, 1));  // A3
        EXPECT_EQ(s.value(0x0008), 8u);
        EXPECT_EQ(s.text(ZK_TS_PAPERNAME), u"A3");
        EXPECT_TRUE(s.applyEnabled());
        ASSERT_TRUE(s.tab(1));
        ASSERT_TRUE(s.tab(2));
        ASSERT_TRUE(s.tab(0));
        EXPECT_EQ(s.selection(ZK_TS_PAPERSIZE), 1);
        // The icon control is subclassed once however often its page comes back:
        // a paint reaches the static's own procedure.
        SendMessageW(s.item(ZK_TS_PAPERICON), WM_PAINT, 0, 0);
        EXPECT_TRUE(s.ok());
      },
      &result);
  EXPECT_EQ(answer, CPSUI_OK);
  EXPECT_EQ(result, static_cast<DWORD>(CPSUI_OK));
  EXPECT_EQ(Get(devmode, printerData, 0x0008), 8u);
}

// The newer build checks a printer-wide sheet's settings with the stored
// printer-wide copy of the user settings in them; a per-user sheet keeps its own.
TEST_F(Sheet, TheNewerBuildsPrinterWideSheetTakesThePrinterWideUserSettings) {
  std::vector<BYTE> dm = devmode, wide = printerData;
  ASSERT_TRUE(zkTestSheetApplySettings({"0x1409=wide"}, &dm, &wide, nullptr));
  BYTE record[CURUSER_RECORD_BYTES];
  ASSERT_TRUE(GetCurrentUserSettingInfo(printer, finfo, wide.data(), record));
  ASSERT_TRUE(
      SaveCurrentUserSettingInfo(printer, finfo, record, CURUSER_PRINTER_WIDE | CURUSER_PART_DOCUMENT, DmBuild::Newer));
  struct Case {
    WORD sheetMode;
    int (*host)(const UiData*, HWND);
    const char* saved;
    bool takes;
  };
  const Case cases[] = {
      {17, [](const UiData*, HWND) { return 0; }, "1", true},
      {17, [](const UiData*, HWND) { return 3; }, "0", false},
      {18, [](const UiData*, HWND) { return 3; }, "0", true},
      {18, [](const UiData*, HWND) { return 0; }, "1", false},
  };
  const std::vector<BYTE> startDm = devmode, startPd = printerData;
  for (const Case& c : cases) {
    devmode = startDm;
    printerData = startPd;
    Set({"0x1409=mine", std::string("0x01B7=") + c.saved});
    ZkSheetOpen o = Open();
    o.sheetMode = c.sheetMode;
    o.hostCheck = c.host;
    zkTestSheetRun(o, [&](ZkSheetDriver& s) { EXPECT_TRUE(s.ok()); });
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    ASSERT_EQ(ddm_GetValue(0x1409, devmode.data(), printerData.data(), &type, &size, &v), DDM_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(v)), c.takes ? u"wide" : u"mine")
        << "mode " << c.sheetMode << " 0x01B7 " << c.saved;
  }
}

TEST_F(Sheet, CancelLeavesTheCallersSettings) {
  const LONG answer = Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.select(ZK_TS_PAPERSIZE, 2));  // Letter
    EXPECT_EQ(s.value(0x0008), 1u);
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(answer, CPSUI_CANCEL);
  EXPECT_EQ(Get(devmode, printerData, 0x0008), 9u);
}

TEST_F(Sheet, ApplyCopiesBackAndCancelAfterItRestoresTheApplied) {
  const LONG answer = Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.select(ZK_TS_PAPERSIZE, 1));  // A3
    ASSERT_TRUE(s.apply());
    EXPECT_FALSE(s.applyEnabled());
    EXPECT_EQ(Get(devmode, printerData, 0x0008), 8u);
    // The page's state was released by Apply and built again at its activation.
    EXPECT_EQ(s.selection(ZK_TS_PAPERSIZE), 1);
    ASSERT_TRUE(s.select(ZK_TS_PAPERSIZE, 2));  // Letter, not applied
    EXPECT_EQ(s.value(0x0008), 1u);
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(answer, CPSUI_OK);
  EXPECT_EQ(Get(devmode, printerData, 0x0008), 8u);
}

TEST_F(Sheet, ResultsReachTheSheetOnlyThroughTheMessageResultRule) {
  Run([&](ZkSheetDriver& s) {
    PSHNOTIFY n{};
    n.hdr.hwndFrom = s.sheet();
    n.hdr.code = PSN_KILLACTIVE;
    // The handler leaves 1 in DWL_MSGRESULT but answers FALSE: the page may go.
    EXPECT_EQ(SendMessageW(s.page(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)), 0);
    EXPECT_EQ(GetWindowLongPtrW(s.page(), DWL_MSGRESULT), 1);
    // A notification the slots do not list is not handled.
    n.hdr.code = TCN_SELCHANGE;
    SetWindowLongPtrW(s.page(), DWL_MSGRESULT, 7);
    EXPECT_EQ(SendMessageW(s.page(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n)), 0);
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(Sheet, AnInvalidEntryKeepsThePage) {
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.retype(ZK_TS_COPIES, u"12a"));
    // The number reaches the write path as one above the maximum; the range box refuses it.
    std::u16string said;
    zkAnswerBox(IDOK, [&](const ZkModalCall& box) { said = box.text; });
    EXPECT_FALSE(s.tab(1));
    EXPECT_NE(said.find(u"1 to 999"), std::u16string::npos) << u16_to_utf8(said);
    zk_pump();
    EXPECT_EQ(s.current(), 0);
    EXPECT_EQ(s.value(0x000C), 1u);
    EXPECT_EQ(s.text(ZK_TS_COPIES), u"1");
    EXPECT_TRUE(s.tab(1));
    EXPECT_EQ(s.current(), 1);
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(Sheet, AMarkingToolRefusalKeepsThePageAndAFailureDropsTheMarking) {
  std::string error;
  ASSERT_TRUE(zk_test_install_marking("zkorbtool", {"ZK C5500 Colour"}, &error)) << error;
  Set({"0x053B=1"});
  // The tool asks for the paper size and finds a conflict.
  WORD paperDma = 0;
  ASSERT_TRUE(qzLib_ConvertFuncIDtoDmaID(0x0008, &paperDma));
  zk_test_marking_switch(u"IDs", utf8_to_u16(std::to_string(paperDma)));
  zk_test_marking_switch(u"Conflict", 1);
  Run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.select(ZK_TS_PAPERSIZE, 1));
    s.apply();
    EXPECT_EQ(s.current(), 0);
    EXPECT_TRUE(s.applyEnabled());
    EXPECT_EQ(Get(devmode, printerData, 0x0008), 9u) << "nothing was applied";
    zk_test_marking_switch(u"Conflict", 0);
    zk_test_marking_switch(u"Refuse", u"QZORB_CheckConflict");
    zkAnswerBox(IDOK);  // the tool's failure: its changes are discarded
    EXPECT_TRUE(s.ok());
  });
  EXPECT_EQ(Get(devmode, printerData, 0x0008), 8u);
  EXPECT_EQ(Get(devmode, printerData, 0x053B), 0u) << "the marking is dropped when the tool fails";
}

}  // namespace
