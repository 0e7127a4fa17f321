// The sheet entry: document properties with and without a sheet (sizes, the
// short public-only devmode, OK and Cancel, the non-devmode data in a file of
// the package or, for the user's default, in the printer), the printer sheet
// with and without change permission, and the platform's document-properties
// call routed to the printer's plug-in.
#include "ui-pages/entry/plugin_sheet.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/stores/pd_printerdata.h"
#include "core/stores/pd_registry.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/timeutil.h"
#include "platform/testing/printer_fixture.h"
#include "ui-framework/data/uidata.h"
#include "ui-framework/data/uitabdef.h"
#include "ui-framework/testing/sheet_fixture.h"
#include "ui-pages/entry/plugin_temp.h"

namespace {

// The sheet callback type has no build argument, so the build is fixed here. Each wrapper passes
// its own DmBuild on with the info and param it is given.
LONG DocumentSheets(PROPSHEETUI_INFO* info, LPARAM param) {
  return plugin_DocumentPropertySheets(info, param, DmBuild::Older);
}
LONG NewerDocumentSheets(PROPSHEETUI_INFO* info, LPARAM param) {
  return plugin_DocumentPropertySheets(info, param, DmBuild::Newer);
}
LONG DeviceSheets(PROPSHEETUI_INFO* info, LPARAM param) {
  return plugin_DevicePropertySheets(info, param, DmBuild::Older);
}

// Runs the sheet entry against the fixture's printer. The tests pass a devmode in, optionally
// script the sheet, then read single values back out of the returned devmode by id.
class PluginSheet : public SheetTest {
 protected:
  // The base set-up runs first because the registry check below needs the open printer. Page slots
  // must be filled before a test opens a sheet.
  void SetUp() override {
    SheetTest::SetUp();
    // The test sheet's pages stand in for the plug-in's own in their slots.
    int count = 0;
    const uiWndInfo* const* list = zkTestSheetWndInfo(&count);
    uiTabDef_SetPage(UiTabPage::Paper, list[0]);
    uiTabDef_SetPage(UiTabPage::Output, list[4]);
    // The first test page fills two slots, Paper and Init, so a control found on it can belong to
    // either page.
    uiTabDef_SetPage(UiTabPage::Init, list[0]);
    // The sheet's registry check finds the printer's values in order.
    ValidateRegistryData(printer, PD_CHECK_SPLUMNAME, DmBuild::Older);
    name = kPrinterName;
  }
  void TearDown() override {
    // Every slot is cleared, not just the three set above, so no page pointer set here stays in
    // the shared table for a later test.
    for (int i = 0; i < static_cast<int>(UiTabPage::Count); ++i) uiTabDef_SetPage(static_cast<UiTabPage>(i), nullptr);
    SheetTest::TearDown();
  }
  // Goes through the public entry with the Older build named twice: once inside the callback and
  // once as the argument. The two have to agree.
  LONG Properties(DEVMODEW* out, DEVMODEW* in, DWORD mode) {
    return plugin_DocumentProperties(nullptr, printer, name.data(), out, in, mode, DocumentSheets, DmBuild::Older);
  }
  // Copies the devmode into a zeroed buffer of the full size first, since the tests hold only
  // KVTDM_APP_SIZE bytes and a short one must not be read past its end. If the getter writes
  // nothing the result stays 0xFFFFFFFF, which matches neither 0 nor 1 in the checks.
  DWORD Number(const std::vector<BYTE>& dm, WORD id) {
    DWORD v = 0xFFFFFFFF;
    std::vector<BYTE> full(KVTDM_FULL_SIZE, 0);
    std::memcpy(full.data(), dm.data(), std::min(dm.size(), full.size()));
    cdm_GetNumber(id, full.data(), KVTDM_APP_SIZE, printerData.data(), &v);
    return v;
  }
  // Value 0x0176 comes back as a pointer to text. It is copied into a string at once, reading at
  // most 129 characters, so a missing terminator cannot run on. The question mark stands for a
  // failed read or a null pointer.
  std::u16string FileName(const std::vector<BYTE>& dm) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR value = 0;
    if (cdm_ReadValue(0x0176, dm.data(), dm.size(), nullptr, &type, &size, &value) != 0 || value == 0) return u"?";
    const auto* text = reinterpret_cast<const WCHAR*>(value);
    return std::u16string(text, u16_nlen(text, 129));
  }
  // Held as a writable string because the calls take a non-const LPWSTR.
  std::u16string name;
};

TEST_F(PluginSheet, ModeZeroOrNoOutputAnswersTheDevmodeSize) {
  std::vector<BYTE> out(KVTDM_APP_SIZE, 0xCD);
  // Mode 0 asks for the size even though an output buffer is passed. The next call has the copy
  // bit but no buffer and gets the same answer.
  EXPECT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()), nullptr, 0), 1556);
  EXPECT_EQ(Properties(nullptr, nullptr, DM_OUT_BUFFER), 1556);
  EXPECT_EQ(out[0], 0xCD) << "nothing is shown or written";
  DOCUMENTPROPERTYHEADER h{};
  h.hPrinter = printer;
  h.fMode = DM_PROMPT;  // neither update nor copy
  h.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
  // DM_PROMPT is 4, so neither bit 1 (update) nor bit 2 (copy) is set and the call answers -1. The
  // needed size is still put in cbOut.
  EXPECT_EQ(SimpleDocumentProperties(&h, DmBuild::Older), -1);
  EXPECT_EQ(h.cbOut, 1556u);
  EXPECT_EQ(plugin_DocumentPropertySheets(nullptr, 0, DmBuild::Older), -1);
}

TEST_F(PluginSheet, SheetlessCopyMergesTheInputAndKeepsAShortInputShort) {
  std::vector<BYTE> in(KVTDM_APP_SIZE, 0);
  std::memcpy(in.data(), devmode.data(), KVTDM_APP_SIZE);
  auto* dmIn = reinterpret_cast<DEVMODEW*>(in.data());
  // Seven copies marks the input, so its value can be told from the printer's own, which is 1 in
  // the last check of this test.
  dmIn->dmCopies = 7;
  std::vector<BYTE> out(KVTDM_APP_SIZE, 0xCD);
  // The mode is 8 | 2 = 10. Without the prompt bit, 4, no sheet opens, so none is scripted here.
  EXPECT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()), dmIn, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  auto* dmOut = reinterpret_cast<DEVMODEW*>(out.data());
  EXPECT_EQ(dmOut->dmCopies, 7);
  EXPECT_EQ(dmOut->dmDriverExtra, KVTDM_DRIVER_EXTRA);

  // An application's devmode of the public fields only gets the same back.
  dmIn->dmDriverExtra = 0;
  // Cut after dmDriverExtra was set to 0, so the header agrees with the 220 bytes that really
  // exist in this vector.
  std::vector<BYTE> shortIn(in.begin(), in.begin() + KVTDM_PUBLIC_SIZE);
  // The fill is renewed because the previous call wrote the whole buffer. Only then does the byte
  // at offset 220 show whether the copy stopped there.
  std::fill(out.begin(), out.end(), BYTE{0xCD});
  EXPECT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()), reinterpret_cast<DEVMODEW*>(shortIn.data()),
                       DM_IN_BUFFER | DM_OUT_BUFFER),
            1);
  EXPECT_EQ(dmOut->dmDriverExtra, 0);
  EXPECT_EQ(dmOut->dmCopies, 7);
  EXPECT_EQ(out[KVTDM_PUBLIC_SIZE], 0xCD) << "220 bytes only";

  // With the user's default the input is not merged.
  std::fill(out.begin(), out.end(), BYTE{0xCD});
  // The input still says 7 copies, but bit 0x40 keeps it out of the merge, so the printer's 1
  // comes back.
  EXPECT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()), dmIn, DM_IN_BUFFER | DM_OUT_BUFFER | DM_USER_DEFAULT),
            1);
  EXPECT_EQ(dmOut->dmCopies, 1);
}

TEST_F(PluginSheet, OkCopiesTheEditedDevmodeAndKeepsTheNonDevmodeDataInAPackageFile) {
  std::vector<BYTE> out(KVTDM_APP_SIZE, 0xCD);
  std::vector<BYTE> in(devmode.begin(), devmode.begin() + KVTDM_APP_SIZE);
  // The script is registered before the call, because Properties returns only once the sheet has
  // been closed.
  zkExpectSheet([](ZkSheetDriver& s) {
    EXPECT_EQ(s.pageCount(), 2);
    // A failed ASSERT leaves only this lambda, so the ok() below would not be reached and the
    // sheet would not be confirmed.
    ASSERT_TRUE(s.select(ZK_TS_SOURCE, 1));
    EXPECT_TRUE(s.ok());
  });
  EXPECT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()), reinterpret_cast<DEVMODEW*>(in.data()),
                       DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
            1);
  EXPECT_NE(Number(out, 0x000D), Number(in, 0x000D)) << "the tray chosen in the sheet";
  EXPECT_EQ(Number(out, 0x01B7), 1u);
  const std::u16string file = FileName(out);
  // The length passed counts the terminator, hence size() + 1.
  EXPECT_TRUE(plugin_IsPackageTempName(file.c_str(), file.size() + 1)) << u16_to_utf8(file);
  // The file has to outlive the sheet, since the returned devmode only carries its name.
  EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);

  // The next sheet reuses the document's file.
  std::vector<BYTE> again(KVTDM_APP_SIZE, 0);
  zkExpectSheet([](ZkSheetDriver& s) { EXPECT_TRUE(s.ok()); });
  // The first result is the input now, so the file name travels from one sheet to the next inside
  // the devmode.
  EXPECT_EQ(Properties(reinterpret_cast<DEVMODEW*>(again.data()), reinterpret_cast<DEVMODEW*>(out.data()),
                       DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
            1);
  EXPECT_EQ(FileName(again), file);
}

TEST_F(PluginSheet, CancelLeavesTheOutputUntouched) {
  std::vector<BYTE> out(KVTDM_APP_SIZE, 0xCD);
  zkExpectSheet([](ZkSheetDriver& s) {
    ASSERT_TRUE(s.select(ZK_TS_SOURCE, 1));
    EXPECT_TRUE(s.cancel());
  });
  // Cancel answers 2 where OK answers 1, and the whole buffer must still hold its 0xCD fill.
  EXPECT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), 2);
  EXPECT_EQ(out, std::vector<BYTE>(KVTDM_APP_SIZE, 0xCD));
}

TEST_F(PluginSheet, TheUsersDefaultSavesTheNonDevmodeDataToThePrinter) {
  std::vector<BYTE> out(KVTDM_APP_SIZE, 0xCD);
  zkExpectSheet([](ZkSheetDriver& s) { EXPECT_TRUE(s.ok()); });
  EXPECT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                       DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT),
            1);
  // 0x01B7 is 0 when the data went to the printer and 1 when it went to a package file, as in the
  // OK test above.
  EXPECT_EQ(Number(out, 0x01B7), 0u);
  EXPECT_EQ(FileName(out), u"");
  std::vector<BYTE> stored;
  // The data is stored in chunks under N_Dev with its total length in N_DevSize, and is read back
  // whole.
  EXPECT_TRUE(pdChunk_ReadAll(printer, u"N_Dev", u"N_DevSize", &stored));
  EXPECT_GT(stored.size(), 3824u);
}

TEST_F(PluginSheet, ThePrinterSheetOfAUserWhoMayNotChangeThePrinterIsDimmedAndStoresNothing) {
  // Switched before OpenPrinterW, so the handle below is opened by a user without administrator
  // rights. The fixture's own handle was opened earlier and is not used for this sheet.
  zk_identity_set_admin(false);
  HANDLE user = nullptr;
  ASSERT_TRUE(OpenPrinterW(name.data(), &user, nullptr));
  zkExpectSheet([](ZkSheetDriver& s) {
    EXPECT_FALSE(s.enabled(ZK_TS_PAPERSIZE));
    EXPECT_FALSE(s.enabled(ZK_TS_SOURCE));
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_FALSE(plugin_PrinterProperties(nullptr, user, DeviceSheets));
  ClosePrinter(user);
  // Restored before the second half, which needs change permission for the controls to be enabled
  // and for OK to store.
  zk_identity_set_admin(true);

  // An administrator's sheet stores the printer data on OK.
  zkExpectSheet([](ZkSheetDriver& s) {
    EXPECT_TRUE(s.enabled(ZK_TS_SOURCE));
    ASSERT_TRUE(s.select(ZK_TS_SOURCE, 1));
    EXPECT_TRUE(s.ok());
  });
  EXPECT_TRUE(plugin_PrinterProperties(nullptr, printer, DeviceSheets));
  DWORD size = 0;
  // With no buffer the call reports only the stored size.
  EXPECT_TRUE(qzGetPrinterDataFromRegistry(printer, PD_KIND_PRINTERDATA, nullptr, &size));
  EXPECT_EQ(size, KVTDM_PRINTERDATA_SIZE);
}

TEST_F(PluginSheet, UnknownReasonsAndMissingHeadersFail) {
  PROPSHEETUI_INFO info{};
  // The header behind lParamInit is valid here, so the unknown reason alone leads to -1. Below it
  // is the other way round: a known reason with no header.
  info.Reason = 7;
  DOCUMENTPROPERTYHEADER h{};
  info.lParamInit = reinterpret_cast<LPARAM>(&h);
  EXPECT_EQ(CommonPropSheetProc(PLUGIN_SHEET_DOCUMENT, &info, 0, &h, DocPropSheetPageProc, DmBuild::Older), -1);
  info.lParamInit = 0;
  info.Reason = PROPSHEETUI_REASON_INIT;
  EXPECT_EQ(plugin_DocumentPropertySheets(&info, 0, DmBuild::Older), -1);
  EXPECT_EQ(plugin_DevicePropertySheets(&info, 0, DmBuild::Older), -1);
  EXPECT_EQ(FillUiLParam(nullptr, nullptr, 0, DmBuild::Older), nullptr);
}

// The platform's call reaches the printer's plug-in by its configuration file.
TEST_F(PluginSheet, DocumentPropertiesOfThePlatformGoToThePrintersPlugin) {
  std::string error;
  // Must come before the platform calls, which need the library to be found. ASSERT is used
  // because the checks below mean nothing without it.
  ASSERT_TRUE(zk_test_link_library("qrvtwjhu", &error)) << error;
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0), 1556);
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, name.data(), nullptr, nullptr, 0), 1556) << "opened by name";
  std::vector<BYTE> out(KVTDM_APP_SIZE, 0);
  std::vector<BYTE> in(devmode.begin(), devmode.begin() + KVTDM_APP_SIZE);
  reinterpret_cast<DEVMODEW*>(in.data())->dmCopies = 3;
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                reinterpret_cast<DEVMODEW*>(in.data()), DM_IN_BUFFER | DM_OUT_BUFFER),
            1);
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(out.data())->dmCopies, 3);
  // A writable array, because the device name parameter is not const.
  WCHAR missing[] = u"No Such Printer";
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, missing, nullptr, nullptr, 0), -1);
}

}  // namespace

namespace {

// The pictures' tooltip blocks live in the sheet's data and go with it (a
// leak check build reports them otherwise).
TEST_F(PluginSheet, TheSheetsDataTakeThePicturesTooltipBlocksWithThem) {
  // Builds the sheet's data directly, without showing a sheet, so the create and destroy pair is
  // tested alone.
  LParamTbl* table = FillUiLParam(printer, nullptr, DM_COPY, DmBuild::Older);
  ASSERT_NE(table, nullptr);
  PluginUiData* d = plugin_UiData(table);
  ASSERT_NE(d, nullptr);
  // Ownership of the block passes to the sheet's data here, so the test must not free it.
  uiData_SetLayoutToolTip(&d->ui, GlobalAlloc(GPTR, 64));
  uiData_SetTrayToolTip(&d->ui, GlobalAlloc(GPTR, 64));
  ASSERT_NE(uiData_GetLayoutToolTip(&d->ui), nullptr);
  destroyUiLParam(&table);
  EXPECT_EQ(table, nullptr);
}

}  // namespace

namespace {

// The newer build saves where the window hosting the sheet says: an
// application's sheet is not looked at and keeps its data in a package file;
// the user's default sheet, whose title is no print-preferences title here,
// saves printer-wide with 0x01B7 = 0.
TEST_F(PluginSheet, TheNewerBuildSavesWhereTheHostingWindowSays) {
  // The fixture's Properties is fixed to the Older build, so this repeats it with Newer in both
  // the callback and the argument.
  auto properties = [&](DEVMODEW* out, DEVMODEW* in, DWORD mode) {
    return plugin_DocumentProperties(nullptr, printer, name.data(), out, in, mode, NewerDocumentSheets, DmBuild::Newer);
  };
  std::vector<BYTE> out(KVTDM_APP_SIZE, 0xCD);
  std::vector<BYTE> in(devmode.begin(), devmode.begin() + KVTDM_APP_SIZE);
  zkExpectSheet([](ZkSheetDriver& s) { EXPECT_TRUE(s.ok()); });
  EXPECT_EQ(properties(reinterpret_cast<DEVMODEW*>(out.data()), reinterpret_cast<DEVMODEW*>(in.data()),
                       DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
            1);
  EXPECT_EQ(Number(out, 0x01B7), 1u);
  const std::u16string file = FileName(out);
  EXPECT_TRUE(plugin_IsPackageTempName(file.c_str(), file.size() + 1)) << u16_to_utf8(file);

  std::vector<BYTE> def(KVTDM_APP_SIZE, 0xCD);
  zkExpectSheet([](ZkSheetDriver& s) { EXPECT_TRUE(s.ok()); });
  // The mode is 4 | 2 | 0x40 = 0x46 with no input devmode. The user-default bit is what sets this
  // call apart from the application's sheet above.
  EXPECT_EQ(
      properties(reinterpret_cast<DEVMODEW*>(def.data()), nullptr, DM_IN_PROMPT | DM_OUT_BUFFER | DM_USER_DEFAULT), 1);
  EXPECT_EQ(Number(def, 0x01B7), 0u);
  EXPECT_EQ(FileName(def), u"");
  std::vector<BYTE> stored;
  EXPECT_TRUE(pdChunk_ReadAll(printer, u"N_Dev", u"N_DevSize", &stored));
}

}  // namespace
