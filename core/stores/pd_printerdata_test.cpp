/*
 * Tests for loading, storing and exporting the printer's 4,744-byte block, run against an
 * installed sample printer. Expected blocks mostly come from modelDefaults, and damaged or foreign
 * ones are put in place with qzSavePrinterDataToRegistry, which stores bytes as given, while
 * pd_SetPrinterData swaps the per-user settings for defaults. Loads then go through
 * pd_GetPrinterData, and single settings are compared by ID with stringOf. One test starts this
 * same executable again as a child process, so that nothing kept in memory can help the reload.
 */
#include "core/stores/pd_printerdata.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/devmode/dm_devmode.h"
#include "core/settings/ddm_blocks.h"
#include "core/settings/ddm_value.h"
#include "core/stores/curuser.h"
#include "core/stores/pd_registry.h"
#include "core/stores/pd_system.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/fault.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/msgbox.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"
#include "platform/testing/spawn_self.h"
#include "platform/testing/temp_sysroot.h"

namespace {

std::u16string stringOf(const BYTE* block, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(id, nullptr, block, &type, &size, &value) != DDM_OK) return u"<none>";
  return std::u16string(reinterpret_cast<const char16_t*>(value));
}

// The size is in bytes and includes the terminator: "kept" gives (4 + 1) * 2 = 10. The setter
// takes the address of the text pointer, not the text itself. A failing ASSERT leaves only this
// helper, and the calling test goes on.
void setString(BYTE* block, WORD id, const WCHAR* text) {
  DWORD size = static_cast<DWORD>((u16_len(text) + 1) * 2);
  ASSERT_EQ(ddm_SetValue(id, nullptr, block, DDM_TYPE_STRING, size, &text), DDM_OK);
}

// The sample model's default printer data, as cdm_SetDefaultDevmode makes it.
std::vector<BYTE> modelDefaults(Finfo* finfo) {
  // cdm_SetDefaultDevmode fills a devmode along with the block; only the block matters here and
  // the devmode is dropped.
  std::vector<BYTE> devmode(DDM_DEVMODE_FULL_SIZE), block(DDM_PRINTERDATA_SIZE);
  EXPECT_EQ(cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), block.data(), u"DummyName"), 1);
  return block;
}

// An empty result means that the printer has no readable ID, which the tests use to show that none
// was made.
std::u16string idOf(HANDLE printer) {
  BYTE id[PRNID_BYTES];
  if (!getPRNID(printer, id)) return u"";
  WCHAR digits[PRNID_DIGITS + 1];
  createPRNIDString(id, digits, nullptr);
  return digits;
}

// Child side of the reload test: a new process that loads the printer data
// and checks the user's owner name in it.
int run_reload_child() {
  // Without the variable this is the ordinary test run, and start-up simply continues.
  const char* expected = std::getenv("ZK_PD_RELOAD");
  if (!expected) return 0;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  std::u16string name = u"ZEKOR Test Printer";
  // Each failing step has its own exit code, 2 to 5, so the status the parent receives tells how
  // far the child came. Code 5 means the block loaded but held another owner name.
  if (!OpenPrinterW(name.data(), &h, &defaults)) _exit(2);
  Finfo* finfo = cddd_Open(h);
  if (finfo == nullptr) _exit(3);
  std::vector<BYTE> block(DDM_PRINTERDATA_SIZE);
  if (!pd_GetPrinterData(h, block.data(), finfo)) _exit(4);
  if (stringOf(block.data(), 0x1409) != utf8_to_u16(expected)) _exit(5);
  cddd_Close(finfo);
  ClosePrinter(h);
  // _exit ends the child here, so it never goes on to run the test suite itself.
  _exit(0);
}
// The initializer runs during static initialization, before the tests start. That is what turns a
// process started with ZK_PD_RELOAD set into the child.
const int g_child = run_reload_child();

int runReloadChild(const std::string& expected) { return zk_test_wait(zk_test_spawn_self("ZK_PD_RELOAD=" + expected)); }

class PrinterDataBlock : public StoresSampleTest {};

}  // namespace

TEST_F(PrinterDataBlock, FreshPrinterGetsTheDefaultsAndItsIdOnce) {
  std::vector<BYTE> defaults = modelDefaults(finfo);
  // The 0xEE filling makes bytes that the load leaves untouched show up in the comparison.
  std::vector<BYTE> block(DDM_PRINTERDATA_SIZE, 0xEE);
  ASSERT_TRUE(pd_GetPrinterData(printer, block.data(), finfo));
  EXPECT_EQ(block, defaults);
  // Installing stores the defaults; the first load then makes the ID.
  ASSERT_TRUE(pd_SetPrinterData(printer, block.data(), finfo, TRUE));
  // The load above ran before anything was stored and left no ID, and storing alone makes none
  // either. Only the next load, which finds a stored block, creates it.
  EXPECT_EQ(idOf(printer), u"");
  ASSERT_TRUE(pd_GetPrinterData(printer, block.data(), finfo));
  EXPECT_EQ(block, defaults);
  std::u16string first = idOf(printer);
  EXPECT_EQ(first.size(), 32u);
  zk_clock_fix({2030, 6, 1, 1, 12, 0, 0, 0});  // another time would give another digest
  ASSERT_TRUE(pd_GetPrinterData(printer, block.data(), finfo));
  EXPECT_EQ(idOf(printer), first);
  zk_clock_release();

  storesInstallSample(u"Second");
  HANDLE second = storesOpen(u"Second");
  ASSERT_TRUE(pd_SetPrinterData(second, defaults.data(), finfo, TRUE));
  ASSERT_TRUE(pd_GetPrinterData(second, block.data(), finfo));
  EXPECT_EQ(idOf(second).size(), 32u);
  // The ID belongs to one printer: a second installation of the same model with the same block
  // gets a different one.
  EXPECT_NE(idOf(second), first);
  ClosePrinter(second);
}

TEST_F(PrinterDataBlock, TheUsersValuesSurviveASaveAndAReloadInANewProcess) {
  std::vector<BYTE> block = modelDefaults(finfo);
  setString(block.data(), 0x1409, u"Ann Owner");
  std::vector<BYTE> before = block;
  BYTE record[CURUSER_RECORD_BYTES];
  // The user's values are taken from the block and saved as a record before the block is stored.
  // The stored block loses them, so without this record the child would find the model's default
  // owner name.
  ASSERT_TRUE(GetCurrentUserSettingInfo(printer, finfo, block.data(), record));
  ASSERT_TRUE(SaveCurrentUserSettingInfo(printer, finfo, record, CURUSER_PARTS_ALL));
  ASSERT_TRUE(pd_SetPrinterData(printer, block.data(), finfo, TRUE));
  EXPECT_EQ(block, before);  // the caller's block keeps the user's values
  // The stored block holds the model's default in place of the user's.
  std::vector<BYTE> stored;
  // The stored bytes are read directly because pd_GetPrinterData would merge the user's record
  // back in and hide what was really stored.
  ASSERT_TRUE(pdChunk_ReadAll(printer, u"PrinterData", u"PrinterDataSize", &stored));
  EXPECT_EQ(stringOf(stored.data(), 0x1409), stringOf(modelDefaults(finfo).data(), 0x1409));
  EXPECT_EQ(runReloadChild("Ann Owner"), 0);
}

TEST_F(PrinterDataBlock, StoredBlocksOfAnotherLayoutAreConvertedAndShortOnesGiveTheDefaults) {
  std::vector<BYTE> defaults = modelDefaults(finfo);
  std::vector<BYTE> mine = defaults;
  // Being outside the per-user settings, this text can reach the loaded block only from the stored
  // one, so it shows whether the stored block was used.
  setString(mine.data(), 0x1401, u"kept");  // not a per-user setting
  struct Case {
    const char* what;
    WORD layout;
    DWORD bytes;
    bool kept;
  };
  // A longer block is accepted and its surplus ignored, while one missing a single byte is not
  // used. An older layout is converted, a newer one gives the defaults.
  for (Case c : {Case{"this layout", 0x1006, DDM_PRINTERDATA_SIZE, true}, Case{"longer", 0x1006, 5000, true},
                 Case{"older layout, converted", 0x1005, DDM_PRINTERDATA_SIZE, true},
                 Case{"newer layout", 0x1007, DDM_PRINTERDATA_SIZE, false},
                 Case{"short", 0x1006, DDM_PRINTERDATA_SIZE - 1, false}, Case{"header only", 0x1006, 4, false}}) {
    std::vector<BYTE> stored = mine;
    // The layout word is stored low byte first at offset 4: 0x1005 becomes 05 10.
    stored[4] = static_cast<BYTE>(c.layout);
    stored[5] = static_cast<BYTE>(c.layout >> 8);
    // Growing to 5,000 bytes appends zeros; the short cases cut the block at its end.
    stored.resize(c.bytes, 0);
    ASSERT_TRUE(qzSavePrinterDataToRegistry(printer, stored.data(), c.bytes, PD_KIND_PRINTERDATA, 0));
    std::vector<BYTE> block(DDM_PRINTERDATA_SIZE);
    // The load must succeed in each case, even when the stored block is unusable; only the text at
    // 0x1401 tells the two outcomes apart.
    ASSERT_TRUE(pd_GetPrinterData(printer, block.data(), finfo)) << c.what;
    EXPECT_EQ(stringOf(block.data(), 0x1401), c.kept ? u"kept" : stringOf(defaults.data(), 0x1401)) << c.what;
  }
}

TEST_F(PrinterDataBlock, AnOlderWritersPerUserSettingsBecomeTheUsersRecord) {
  std::vector<BYTE> stored = modelDefaults(finfo);
  stored[2] = 0x00;  // 0x200C: written by structure version 0x4000
  stored[3] = 0x40;
  setString(stored.data(), 0x1409, u"Old Owner");
  ASSERT_TRUE(qzSavePrinterDataToRegistry(printer, stored.data(), DDM_PRINTERDATA_SIZE, PD_KIND_PRINTERDATA, 0));
  // There must be no user record yet, otherwise the load would take the owner name from it and
  // nothing would be carried over from the block.
  EXPECT_FALSE(CurrentUserSettingInfoRegCheck(printer, finfo));
  std::vector<BYTE> block(DDM_PRINTERDATA_SIZE);
  ASSERT_TRUE(pd_GetPrinterData(printer, block.data(), finfo));
  EXPECT_EQ(stringOf(block.data(), 0x1409), u"Old Owner");
  // The load itself has created the record, as nothing else in this test saves one.
  ASSERT_TRUE(CurrentUserSettingInfoRegCheck(printer, finfo));
  BYTE record[CURUSER_RECORD_BYTES];
  ASSERT_TRUE(LoadCurrentUserSettingInfo(printer, finfo, record, CURUSER_PARTS_ALL, FALSE));
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record + CURUSER_OFF_DOC)), u"Old Owner");

  // From then on the user's record wins over what the block holds.
  setString(stored.data(), 0x1409, u"Someone Else");
  // The block still carries the old writer's version, so this also shows that the carry-over does
  // not happen again once a record exists.
  ASSERT_TRUE(qzSavePrinterDataToRegistry(printer, stored.data(), DDM_PRINTERDATA_SIZE, PD_KIND_PRINTERDATA, 0));
  ASSERT_TRUE(pd_GetPrinterData(printer, block.data(), finfo));
  EXPECT_EQ(stringOf(block.data(), 0x1409), u"Old Owner");
}

TEST_F(PrinterDataBlock, PreConfigurationIsAppliedToStoredAndDefaultBlocks) {
  // The device description is closed and opened again around the writing of the file; the check on
  // preConfig below confirms that the new one has picked it up.
  cddd_Close(finfo);
  ASSERT_TRUE(root.write_file(zk_driver_directory() + u"\\QRVTWJ00.cfg",
                              "[ZK_C5500_Colour]\r\nOption_HardDisk.enforced=1\r\n"));
  finfo = cddd_Open(printer);
  ASSERT_NE(finfo, nullptr);
  ASSERT_NE(finfo->preConfig, nullptr);
  std::vector<BYTE> block(DDM_PRINTERDATA_SIZE);
  ASSERT_TRUE(pd_GetPrinterData(printer, block.data(), finfo));
  EXPECT_EQ(block[8] & (1u << 2), 1u << 2);  // 0x1003, bit 2 of the option word
  std::vector<BYTE> stored = modelDefaults(finfo);
  // The bit is cleared in the stored block, so finding it set after the load proves that the
  // enforced entry overrides stored data and not just defaults.
  stored[8] &= static_cast<BYTE>(~(1u << 2));
  ASSERT_TRUE(qzSavePrinterDataToRegistry(printer, stored.data(), DDM_PRINTERDATA_SIZE, PD_KIND_PRINTERDATA, 0));
  ASSERT_TRUE(pd_GetPrinterData(printer, block.data(), finfo));
  EXPECT_EQ(block[8] & (1u << 2), 1u << 2);
}

TEST_F(PrinterDataBlock, AUserWithoutRightsStillGetsTheBlockAndMakesNoId) {
  std::vector<BYTE> defaults = modelDefaults(finfo);
  ASSERT_TRUE(pd_SetPrinterData(printer, defaults.data(), finfo, TRUE));
  zk_identity_set_admin(false);
  // The handle is opened after the administrator right is taken away and asks only for use access,
  // so writes through it are refused.
  HANDLE user = storesOpen(u"ZEKOR Test Printer", PRINTER_ACCESS_USE);
  std::vector<BYTE> block(DDM_PRINTERDATA_SIZE);
  EXPECT_TRUE(pd_GetPrinterData(user, block.data(), finfo));
  EXPECT_EQ(block, defaults);
  // Failing to write an ID must not fail the load: the block above arrived complete although the
  // printer still has none.
  EXPECT_EQ(idOf(user), u"");
  EXPECT_FALSE(pd_SetPrinterData(user, block.data(), finfo, TRUE));
  ClosePrinter(user);
  zk_identity_set_admin(true);
}

TEST_F(PrinterDataBlock, FailedStoreLeavesTheCallersBlockAndTheStoredOneAsTheyWere) {
  std::vector<BYTE> block = modelDefaults(finfo);
  ASSERT_TRUE(pd_SetPrinterData(printer, block.data(), finfo, TRUE));
  std::vector<BYTE> stored;
  ASSERT_TRUE(pdChunk_ReadAll(printer, u"PrinterData", u"PrinterDataSize", &stored));
  // One per-user and one ordinary setting are changed. The first would be replaced by its default
  // in any case, so it is the second that would make the stored block differ if the write got
  // through.
  setString(block.data(), 0x1409, u"Not stored");
  setString(block.data(), 0x1401, u"Not stored");
  std::vector<BYTE> before = block;
  // Four calls pass and the fifth fails, which is the third piece. By then 2 * 768 = 1,536 new
  // bytes were written, and all of them must be undone.
  zk_fault_set("SetPrinterDataW", ERROR_DISK_FULL, 1, 4);  // the name value, the size value, then 2 pieces
  EXPECT_FALSE(pd_SetPrinterData(printer, block.data(), finfo, TRUE));
  zk_fault_clear();
  EXPECT_EQ(block, before);
  std::vector<BYTE> after;
  ASSERT_TRUE(pdChunk_ReadAll(printer, u"PrinterData", u"PrinterDataSize", &after));
  EXPECT_EQ(after, stored);
  // Without save the answer is 0 although nothing went wrong, so callers cannot read that 0 as an
  // error.
  EXPECT_FALSE(pd_SetPrinterData(printer, block.data(), finfo, FALSE));  // no save asked
  EXPECT_FALSE(pd_SetPrinterData(printer, nullptr, finfo, TRUE));
}

TEST_F(PrinterDataBlock, ExportNegotiatesTheSize) {
  DWORD size = 0;
  EXPECT_TRUE(GetUpgradedPrinterData(printer, nullptr, &size, 0));
  EXPECT_EQ(size, DDM_PRINTERDATA_SIZE);
  // A null buffer counts as a size query only when the size is 0 on entry; any other value is
  // refused.
  size = 10;
  EXPECT_FALSE(GetUpgradedPrinterData(printer, nullptr, &size, 0));
  std::vector<BYTE> block(DDM_PRINTERDATA_SIZE, 0xEE);
  size = DDM_PRINTERDATA_SIZE - 1;
  EXPECT_FALSE(GetUpgradedPrinterData(printer, block.data(), &size, 0));
  // A buffer one byte short is left untouched, not partly filled.
  EXPECT_EQ(block, std::vector<BYTE>(DDM_PRINTERDATA_SIZE, 0xEE));
  size = DDM_PRINTERDATA_SIZE;
  EXPECT_TRUE(GetUpgradedPrinterData(printer, block.data(), &size, 0));
  // Nothing has been stored for this printer, so the export gives the defaults, as a load does.
  EXPECT_EQ(block, modelDefaults(finfo));
  EXPECT_FALSE(GetUpgradedPrinterData(printer, block.data(), nullptr, 0));
}

TEST_F(PrinterDataBlock, SpoolerSideGeneratorNameIsWrittenAndChecked) {
  WCHAR* name = MakeUMDllName(printer);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::u16string(name), u"qrvtwjhm.dll");
  GlobalFree(name);
  zk_msgbox_clear();
  // The name has not been written yet, so the check reports its own flag back and shows two
  // warnings.
  EXPECT_EQ(CheckRegistryData(printer, nullptr, PD_CHECK_SPLUMNAME, 0), PD_CHECK_SPLUMNAME);
  auto calls = zk_msgbox_calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].type, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(CheckRegistryData(printer, nullptr, 0, 0), 0u);
  // The value is still missing at this point, so the 0 comes from the newer build skipping the
  // check and not from a check that passed.
  EXPECT_EQ(CheckRegistryData(printer, nullptr, PD_CHECK_SPLUMNAME, 0, DmBuild::Newer), 0u);

  EXPECT_TRUE(ValidateRegistryData(printer, PD_CHECK_SPLUMNAME));
  WCHAR value[64] = {};
  DWORD type = 0, needed = 0;
  std::u16string valueName = u"SPLUserModePrinterDriver";
  ASSERT_EQ(GetPrinterDataW(printer, valueName.data(), &type, reinterpret_cast<BYTE*>(value), sizeof value, &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // The count is in bytes and includes the terminator: 12 characters and the null make 13 * 2 =
  // 26.
  EXPECT_EQ(needed, 26u);
  EXPECT_EQ(std::u16string(value), u"qrvtwjhm.dll");
  zk_msgbox_clear();
  // The same check that failed before now passes without a message, because ValidateRegistryData
  // has written the value in between.
  EXPECT_EQ(CheckRegistryData(printer, nullptr, PD_CHECK_SPLUMNAME, 0), 0u);
  EXPECT_TRUE(zk_msgbox_calls().empty());
  EXPECT_TRUE(ValidateRegistryData(printer, 0));
  EXPECT_FALSE(ValidateRegistryData(nullptr, PD_CHECK_SPLUMNAME));
}

TEST_F(PrinterDataBlock, SystemHelpers) {
  EXPECT_TRUE(uiGetUserPermission());
  zk_identity_set_admin(false);
  EXPECT_FALSE(uiGetUserPermission());
  zk_identity_set_admin(true);

  BYTE* info = MyGetPrinter(printer, 2);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(info)->pPrinterName), u"ZEKOR Test Printer");
  // The helper returns a block that its caller must release with GlobalFree.
  GlobalFree(info);
  info = MyGetPrinterDriver(printer, 3);
  ASSERT_NE(info, nullptr);
  GlobalFree(info);
  zk_fault_set("GetPrinterW", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(MyGetPrinter(printer, 2), nullptr);
  zk_fault_clear();

  ASSERT_TRUE(root.write_file(u"C:\\data\\map.bin", "mapped bytes"));
  void* view = nullptr;
  void* second = nullptr;
  DWORD size = 0;
  ASSERT_TRUE(MAPFILE(u"C:\\data\\map.bin", &view, &second, &size));
  // Both out pointers receive the same address, so a single unmap below releases the view.
  EXPECT_EQ(view, second);
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(std::string(static_cast<const char*>(view), size), "mapped bytes");
  EXPECT_TRUE(UnmapViewOfFile(view));
  // view still holds the address unmapped above, so the null found afterwards was set by the
  // failing call.
  EXPECT_FALSE(MAPFILE(u"C:\\data\\missing.bin", &view, &second, nullptr));
  EXPECT_EQ(view, nullptr);
}
