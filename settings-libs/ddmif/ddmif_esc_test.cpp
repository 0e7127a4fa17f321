// The escape back end against a driver of the other family (zkescdrv.dll,
// built from tests/escape_driver.cpp): a sample-model printer served by it
// answers every public ID as the devmode-access back end answers it for a
// printer of this family, saves through the driver, and bad answers of the
// driver fail the connection or the call.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/devmode/cddd.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/stores/curuser.h"
#include "core/upgrade/convert_devmode.h"
#include "platform/base/memory.h"
#include "platform/spooler/spooler.h"
#include "platform/system/registry.h"
#include "platform/testing/spawn_self.h"
#include "settings-libs/ddmif/ddmif_image.h"
#include "settings-libs/ddmif/testing/ddmif_fixture.h"

namespace {

// The tests read 1 here on a fresh printer and write 2, so a changed value can be told from the
// default.
constexpr WORD kOrientation = 7;
constexpr WORD kSenderName = 539;

// Installs a printer with the sample model's data files but served by the escape driver, so its
// answers can be compared with those of Sample A, which uses the same model.
bool installEscapePrinter(const std::u16string& name, std::string* error) {
  ZkTestPrinter p;
  p.name = name;
  p.driver_name = u"Other Family Driver";
  p.driver_library = u"zkescdrv.dll";
  const std::string dir = dddTestBuildDir() + "/testdata/models/sample";
  p.data_file = dir + "/QRVTWJ00.DDD";
  p.extra_files = {dir + "/QRVTWJ00.DDC"};
  p.libraries = {"zkescdrv"};
  return zk_test_install_printer(p, error);
}

// Writes the printer data value that tells the test driver how to misbehave. It must be set before
// the connection that is to feel it is opened. A failed assertion here ends only this function,
// not the test that called it.
void setSwitch(const char16_t* printer, const char16_t* value) {
  std::u16string name = printer;
  HANDLE h = nullptr;
  // Writing printer data needs more than the default access to the printer.
  PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, &admin));
  std::u16string v = value;
  // The byte count includes the closing zero: "short" takes (5 + 1) * 2 = 12 bytes.
  ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"EscapeSwitch"), REG_SZ, reinterpret_cast<LPBYTE>(v.data()),
                            static_cast<DWORD>((v.size() + 1) * 2)),
            ERROR_SUCCESS);
  ClosePrinter(h);
}

// Runs in a spawned process and returns 0 or a number that names the step that failed, which the
// parent sees as the exit status.
int childReadsEscapeSaved() {
  std::string error;
  DdmifExports lib = ddmifTest_Load(&error);
  if (lib.bound != 30) return 10;
  void* h = lib.initializeEx("Sample E", 0);
  if (h == nullptr) return 11;
  DWORD v = 0;
  char text[64] = {};
  DWORD size = sizeof text;
  int status = 0;
  if (lib.getValue(h, kOrientation, &v) != DDMIF_OK || v != 2) status = 12;
  else if (lib.getStringData(h, kSenderName, text, &size) != DDMIF_OK || std::string(text) != "Esc1") status = 13;
  lib.termination(h);
  return status;
}

// The global's constructor runs before main, so a process started with the variable does its check
// and exits without running any test. Without the variable it does nothing.
struct EscapeChild {
  EscapeChild() {
    if (std::getenv("ZK_DDMIF_ESC_CHILD") != nullptr) std::exit(childReadsEscapeSaved());
  }
} g_child;

// A fresh process's connection (mode in the variable) finds the font, the
// stamp and the margin set saved through the driver before.
int childReadsEscapeRecords(DWORD mode, WORD fontId) {
  std::string error;
  DdmifExports lib = ddmifTest_Load(&error);
  if (lib.bound != 30) return 20;
  void* h = lib.initializeEx("Sample E", mode);
  if (h == nullptr) return 21;
  std::vector<BYTE> font(60);
  DWORD size = 60, v = 0;
  int status = 0;
  if (lib.getLogFontData(h, fontId, font.data(), &size) != DDMIF_OK || font != ddmifTest_Font())
    status = 22;
  else if (!ddmifTest_HasName(lib, h, 2, "Stamp One") || lib.accessibleData(h, 2, "Stamp One", 0) != DDMIF_OK)
    status = 23;
  else if (!ddmifTest_HasName(lib, h, 4, "M1") || lib.accessibleData(h, 4, "M1", 0) != DDMIF_OK)
    status = 24;
  else if (lib.getValue(h, 545, &v) != DDMIF_OK || v != 10)
    status = 25;
  else if (lib.getValue(h, 548, &v) != DDMIF_OK || v != 40)
    status = 26;
  lib.termination(h);
  return status;
}

struct EscapeRecordsChild {
  EscapeRecordsChild() {
    const char* request = std::getenv("ZK_DDMIF_ESC_RECORDS");
    if (request == nullptr) return;
    const std::string s(request);
    // The request is one digit for the mode, a separator and the font ID: "1:77" gives mode 1 and
    // ID 77. A mode of two digits would break this split.
    std::exit(childReadsEscapeRecords(static_cast<DWORD>(std::stoul(s.substr(0, 1))),
                                      static_cast<WORD>(std::stoul(s.substr(2)))));
  }
} g_escRecords;

class DdmifEscape : public ::testing::Test {
 protected:
  // Sample A goes through the devmode-access back end, E and F through the escape driver. Each
  // test gets a new fixture, so the printers are installed again and no test sees another's
  // changes.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ddmifTest_InstallSample(u"Sample A", &error)) << error;
    ASSERT_TRUE(installEscapePrinter(u"Sample E", &error)) << error;
    ASSERT_TRUE(installEscapePrinter(u"Sample F", &error)) << error;
    lib = ddmifTest_Load(&error);
    ASSERT_EQ(lib.bound, 30) << error;
  }
  TempSysroot root;
  DdmifExports lib;
};

// Compares the two back ends ID by ID. The ID list comes from the escape connection, and the
// result of getValue tells the type of each item: DDMIF_OK is a number, and the error otherwise
// says whether to read a string or a font.
TEST_F(DdmifEscape, EveryPublicIdReadsWhatTheDevmodeAccessBackEndReads) {
  void* e = lib.initializeEx("Sample E", 0);
  void* a = lib.initializeEx("Sample A", 0);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(a, nullptr);
  WORD tag = 0;
  // The tag is the first word of the connection itself, which shows that the escape back end was
  // chosen for this printer.
  std::memcpy(&tag, e, 2);
  EXPECT_EQ(tag, DDMIF_ESCAPE_TAG);
  DWORD v = 0;
  EXPECT_EQ(lib.getValue(e, DDMIF_ID_LIBRARY_VERSION, &v), DDMIF_OK);
  EXPECT_EQ(v, DDMIF_LIBRARY_VERSION);
  EXPECT_EQ(lib.getValue(e, 547, &v), DDMIF_OK);
  EXPECT_EQ(v, 46u);
  char text[600] = {};
  DWORD size = sizeof text;
  // Reading with the wrong type is also checked: a margin counts as a number that is no string,
  // and the orientation comes from the block's entries.
  EXPECT_EQ(lib.getStringData(e, 545, text, &size), DDMIF_ERR_STRING_ITEM);
  EXPECT_EQ(lib.getStringData(e, kOrientation, text, &size), DDMIF_ERR_NOT_STRING);

  size = 0;
  WORD count = 0;
  ASSERT_EQ(lib.getSupportIdList(e, 1, &size, &count, nullptr), DDMIF_ERR_BUFFER);
  // The size is in bytes and an ID takes two, so the first call's answer is halved.
  std::vector<WORD> ids(size / 2);
  ASSERT_EQ(lib.getSupportIdList(e, 1, &size, &count, ids.data()), DDMIF_OK);
  ASSERT_GT(ids.size(), 500u);
  int numbers = 0, strings = 0, fonts = 0;
  for (const WORD id : ids) {
    // The four margins are kept apart from the block by the escape back end, so they are left out
    // of this comparison.
    if (id >= 545 && id <= 548) continue;
    SCOPED_TRACE(id);
    DWORD ve = 0, va = 0;
    const int re = lib.getValue(e, id, &ve), ra = lib.getValue(a, id, &va);
    // Both back ends must agree on the error as well as the value, since the error carries the
    // item's type.
    ASSERT_EQ(re, ra);
    if (re == DDMIF_OK) {
      EXPECT_EQ(ve, va);
      ++numbers;
      continue;
    }
    BYTE be[600] = {}, ba[600] = {};
    DWORD se = sizeof be, sa = sizeof ba;
    if (re == DDMIF_ERR_STRING_ITEM) {
      ASSERT_EQ(lib.getStringData(e, id, be, &se), DDMIF_OK);
      ASSERT_EQ(lib.getStringData(a, id, ba, &sa), DDMIF_OK);
      if (id == 1) {  // the device name: each printer's own
        EXPECT_STREQ(reinterpret_cast<char*>(be), "Sample E");
        EXPECT_STREQ(reinterpret_cast<char*>(ba), "Sample A");
      } else {
        EXPECT_STREQ(reinterpret_cast<char*>(be), reinterpret_cast<char*>(ba));
      }
      ++strings;
    } else {
      ASSERT_EQ(re, DDMIF_ERR_LOGFONT_ITEM);
      ASSERT_EQ(lib.getLogFontData(e, id, be, &se), DDMIF_OK);
      ASSERT_EQ(lib.getLogFontData(a, id, ba, &sa), DDMIF_OK);
      EXPECT_EQ(std::memcmp(be, ba, 60), 0);
      ++fonts;
    }
  }
  // Lower bounds on the counts keep the loop from passing because it met too few items of a type.
  EXPECT_GT(numbers, 300);
  EXPECT_GT(strings, 20);
  EXPECT_EQ(fonts, 2);
  lib.termination(a);
  lib.termination(e);
}

// Follows two edits through the driver's save and reads them back in two independent ways: over a
// new connection in another process, and from the devmode the core builds for the printer.
TEST_F(DdmifEscape, WrittenAndSavedSettingsReadBackInAFreshProcessAndThroughTheCore) {
  void* e = lib.initializeEx("Sample E", 0);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(lib.setValue(e, kOrientation, 2), DDMIF_OK);
  // The length counts the closing zero, so four letters make 5 bytes.
  ASSERT_EQ(lib.setStringData(e, kSenderName, "Esc1", 5), DDMIF_OK);
  // The refused string must leave the earlier one in place; the child later expects "Esc1".
  EXPECT_EQ(lib.setStringData(e, kSenderName, std::string(700, 'x').c_str(), 701), DDMIF_ERR_TOO_LONG);
  ASSERT_EQ(lib.saveData(e), DDMIF_OK);
  // The connection ends before the child starts, so what the child reads must have been stored by
  // the driver and not held in this process.
  lib.termination(e);
  EXPECT_EQ(zk_test_wait(zk_test_spawn_self("ZK_DDMIF_ESC_CHILD=1")), 0);

  HANDLE printer = nullptr;
  std::u16string name = u"Sample E";
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  Finfo* finfo = cddd_Open(printer);
  ASSERT_NE(finfo, nullptr);
  std::vector<BYTE> devmode(KVTDM_FULL_SIZE), printerData(KVTDM_PRINTERDATA_SIZE);
  DWORD size = KVTDM_APP_SIZE;
  BOOL ok = FALSE;
  PRINTER_INFO_2W* info = wNTc_MakeEnvironment(printer, finfo, devmode.data(), &size, &ok);
  ASSERT_NE(info, nullptr);
  // Only the devmode filled in by the call is needed, so the returned block is freed at once.
  GlobalFree(info);
  WORD type = 0;
  DWORD valueSize = 0, value = 0;
  // Reads the same ID as kOrientation, now straight from the core's devmode with no back end
  // between.
  EXPECT_EQ(dma_GetValue(0x0007, devmode.data(), printerData.data(), &type, &valueSize, &value, nullptr), DDM_OK);
  EXPECT_EQ(value, 2u);
  cddd_Close(finfo);
  ClosePrinter(printer);
}

// Saves a font, a stamp and a margin set in each mode, lets a child check them, then looks for the
// two records in the registry.
TEST_F(DdmifEscape, AFontAStampAndAMarginSetSavedForAllUsersAndForTheUserReadBackInAFreshProcess) {
  for (const DWORD mode : {DWORD{0}, DWORD{1}}) {
    SCOPED_TRACE(mode);
    void* e = lib.initializeEx("Sample E", mode);
    ASSERT_NE(e, nullptr);
    WORD fontId = 0;
    // Finds the font's ID by its error code instead of fixing a number, and stops at the first
    // one.
    for (WORD id = 1; id < 4000 && fontId == 0; ++id) {
      DWORD v = 0;
      if (lib.getValue(e, id, &v) == DDMIF_ERR_LOGFONT_ITEM) fontId = id;
    }
    ASSERT_NE(fontId, 0);
    const std::vector<BYTE> font = ddmifTest_Font();
    ASSERT_EQ(lib.setLogFontData(e, fontId, font.data(), 60), DDMIF_OK);
    EXPECT_EQ(lib.applyData(e, 2, "Stamp One", 0), DDMIF_OK);
    ASSERT_EQ(lib.setValue(e, 545, 10), DDMIF_OK);
    ASSERT_EQ(lib.setValue(e, 548, 40), DDMIF_OK);
    EXPECT_EQ(lib.applyData(e, 4, "M1", 0), DDMIF_OK);
    // Moves the live margin away from the stored 10. A child that reads 10 must then have got it
    // from M1 and not from a leftover margin.
    ASSERT_EQ(lib.setValue(e, 545, 46), DDMIF_OK);
    // The save call follows the mode of the connection: 0 for all users, 1 for the current user.
    ASSERT_EQ(mode == 0 ? lib.saveData(e) : lib.saveDataForUser(e), DDMIF_OK);
    lib.termination(e);
    EXPECT_EQ(zk_test_wait(zk_test_spawn_self("ZK_DDMIF_ESC_RECORDS=" + std::to_string(mode) + ":" +
                                              std::to_string(fontId))),
              0);
  }
  // Through the core: the stamp and the margin set under the user's keys of the printer.
  HANDLE printer = nullptr;
  std::u16string name = u"Sample E";
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  Finfo* finfo = cddd_Open(printer);
  ASSERT_NE(finfo, nullptr);
  WCHAR keyName[MAX_PATH];
  // The first round looks up the margin set's key and the second the stamp's.
  for (const int which : {0, 1}) {
    SCOPED_TRACE(which);
    ASSERT_TRUE(which == 0 ? GetCurrentUserPpMgnKey(printer, finfo, keyName, MAX_PATH)
                           : GetCurrentUserStampKey(printer, finfo, keyName, MAX_PATH, 0));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    // No data buffer is passed, as only the existence and the type of the value are checked.
    EXPECT_EQ(RegQueryValueExW(key, which == 0 ? u"M1" : u"Stamp One", nullptr, &type, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD{REG_BINARY});
    RegCloseKey(key);
  }
  cddd_Close(finfo);
  ClosePrinter(printer);
}

// An image restores settings and margins only on the connection that made it. Changed images,
// images of another printer and images of the other back end must be refused.
TEST_F(DdmifEscape, ImagesRestoreAndTamperedOrForeignImagesAreRefused) {
  void* e = lib.initializeEx("Sample E", 0);
  void* f = lib.initializeEx("Sample F", 0);
  void* a = lib.initializeEx("Sample A", 0);
  ASSERT_NE(e, nullptr);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(a, nullptr);
  DWORD size = 0;
  EXPECT_EQ(lib.extractData(e, &size, nullptr), DDMIF_ERR_BUFFER);
  ASSERT_EQ(size, DDMIF_ESC_IMAGE_SIZE);
  std::vector<BYTE> image(size), other(size), dma(DDMIF_DMA_IMAGE_SIZE);
  ASSERT_EQ(lib.extractData(e, &size, image.data()), DDMIF_OK);
  DdmEscImage im;
  std::memcpy(&im, image.data(), sizeof im);
  EXPECT_EQ(im.deviceContext, 0u) << "no DC in an image";
  // One edit goes to the settings block and one to the margins, so the restore has to bring back
  // both parts: 1 for the orientation and 46 for the margin.
  ASSERT_EQ(lib.setValue(e, kOrientation, 2), DDMIF_OK);
  ASSERT_EQ(lib.setValue(e, 547, 99), DDMIF_OK);
  ASSERT_EQ(lib.replaceData(e, size, image.data()), DDMIF_OK);
  DWORD v = 0;
  ASSERT_EQ(lib.getValue(e, kOrientation, &v), DDMIF_OK);
  EXPECT_EQ(v, 1u);
  ASSERT_EQ(lib.getValue(e, 547, &v), DDMIF_OK);
  EXPECT_EQ(v, 46u);

  // Leaves the orientation at 2 while the image holds 1, so a refused image that still took effect
  // would show in the loop below.
  ASSERT_EQ(lib.setValue(e, kOrientation, 2), DDMIF_OK);
  // Each entry overwrites 4 bytes at one field. The last turns the first four letters of the
  // printer name into "XXXX".
  const std::pair<std::size_t, DWORD> tampered[] = {
      {offsetof(DdmEscImage, tag), 7584},
      {offsetof(DdmEscImage, settings), 0x12345678},
      {offsetof(DdmEscImage, deviceContext), 0x1000},
      {offsetof(DdmEscImage, devmodeSize), 99},
      {offsetof(DdmEscImage, printerName), 0x58585858},
  };
  for (const auto& [offset, value] : tampered) {
    // Starts from a good copy every time, so just one field is wrong in each round.
    std::vector<BYTE> bad = image;
    std::memcpy(bad.data() + offset, &value, 4);
    EXPECT_EQ(lib.replaceData(e, size, bad.data()), DDMIF_ERR_OTHER) << offset;
    ASSERT_EQ(lib.getValue(e, kOrientation, &v), DDMIF_OK);
    EXPECT_EQ(v, 2u) << offset << ": unchanged";
  }
  EXPECT_EQ(lib.replaceData(e, 287, image.data()), DDMIF_ERR_SIZE);
  ASSERT_EQ(lib.extractData(f, &size, other.data()), DDMIF_OK);
  // The size and the tag of this image fit, so the refusal comes from the snapshot lookup and
  // comparison.
  EXPECT_EQ(lib.replaceData(e, size, other.data()), DDMIF_ERR_OTHER) << "an image of another printer";
  DWORD dmaSize = DDMIF_DMA_IMAGE_SIZE;
  ASSERT_EQ(lib.extractData(a, &dmaSize, dma.data()), DDMIF_OK);
  // The images of the two back ends differ in size, so each side refuses the other's by its
  // length.
  EXPECT_EQ(lib.replaceData(e, dmaSize, dma.data()), DDMIF_ERR_SIZE);
  EXPECT_EQ(lib.replaceData(a, size, image.data()), DDMIF_ERR_SIZE);
  lib.termination(a);
  lib.termination(f);
  lib.termination(e);
}

// Takes one connection through the block, record, table, marking and devmode calls in turn; later
// steps build on the state left by earlier ones.
TEST_F(DdmifEscape, BlocksAndRecords) {
  void* e = lib.initializeEx("Sample E", 0);
  ASSERT_NE(e, nullptr);
  DWORD size = 0;
  ASSERT_EQ(lib.getDdmSetting(e, &size, nullptr), DDMIF_ERR_BUFFER);
  std::vector<BYTE> block(size);
  ASSERT_EQ(lib.getDdmSetting(e, &size, block.data()), DDMIF_OK);
  EXPECT_TRUE(ddmInfo_Check(block.data(), block.size()));
  // A block must have exactly the size of the current one, so one byte less is refused even though
  // the content is good.
  EXPECT_EQ(lib.setDdmSetting(e, size - 1, block.data()), DDMIF_ERR_ARG);
  std::vector<BYTE> lying = block;
  const DWORD far = 0x7FFFFFF0;
  // Offset 16 is the data offset of the first entry: 8 bytes of head, then 8 bytes of ID, type and
  // size. The entry now points far past the block.
  std::memcpy(lying.data() + 16, &far, 4);
  EXPECT_EQ(lib.setDdmSetting(e, size, lying.data()), DDMIF_ERR_ARG);
  EXPECT_EQ(lib.setDdmSetting(e, size, block.data()), DDMIF_OK);
  EXPECT_EQ(lib.deleteAllData(e, 5), DDMIF_ERR_ABSENT);

  // A stamp stored, listed, selected and deleted through the driver.
  EXPECT_EQ(lib.applyData(e, 2, "Mine", 0), DDMIF_OK);
  // The size must be 0 here, because a name list is only sized when both the buffer is null and
  // the size is 0.
  size = 0;
  ASSERT_EQ(lib.getSupportNameList(e, 2, &size, nullptr), DDMIF_ERR_BUFFER);
  std::vector<char> names(size);
  ASSERT_EQ(lib.getSupportNameList(e, 2, &size, names.data()), DDMIF_OK);
  EXPECT_STREQ(names.data(), "Mine");
  EXPECT_EQ(lib.accessibleData(e, 2, "Mine", 0), DDMIF_OK);
  EXPECT_EQ(lib.deleteData(e, 2, "Mine", 0), DDMIF_OK);
  // This error comes from the driver and is passed on unchanged; the selection fails before the
  // settings are read again.
  EXPECT_EQ(lib.accessibleData(e, 2, "Mine", 0), DDMIF_ERR_NO_RECORD);
  EXPECT_EQ(lib.getSupportNameList(e, 3, &size, names.data()), DDMIF_ERR_KIND);
  // A margin set stored and selected again.
  ASSERT_EQ(lib.setValue(e, 545, 10), DDMIF_OK);
  ASSERT_EQ(lib.setValue(e, 548, 40), DDMIF_OK);
  EXPECT_EQ(lib.applyData(e, 4, "M1", 0), DDMIF_OK);
  // Overwrites the margin after storing it, so the 10 read below proves that selecting M1 loaded
  // the stored value.
  ASSERT_EQ(lib.setValue(e, 545, 46), DDMIF_OK);
  EXPECT_EQ(lib.accessibleData(e, 4, "M1", 0), DDMIF_OK);
  DWORD v = 0;
  ASSERT_EQ(lib.getValue(e, 545, &v), DDMIF_OK);
  EXPECT_EQ(v, 10u);
  // Font table and marking data.
  size = 0;
  ASSERT_EQ(lib.getFontTable(e, &size, nullptr), DDMIF_ERR_BUFFER);
  std::vector<char> table(size);
  ASSERT_EQ(lib.getFontTable(e, &size, table.data()), DDMIF_OK);
  EXPECT_STREQ(table.data(), "Arial");
  size = 0;
  // Before anything is stored the marking data has size 0, which is reported as an error of its
  // own and not as an empty buffer.
  EXPECT_EQ(lib.getOrbData(e, &size, nullptr), DDMIF_ERR_NO_MARKING);
  EXPECT_EQ(lib.setOrbData(e, 4, "ORBS"), DDMIF_OK);
  EXPECT_EQ(lib.getOrbData(e, &size, nullptr), DDMIF_ERR_BUFFER);
  EXPECT_EQ(size, 4u);
  // Devmodes: the wide one, the 8-bit one, a replacement of the wrong size.
  size = 0;
  ASSERT_EQ(lib.extractDevmode(e, &size, nullptr), DDMIF_ERR_BUFFER);
  ASSERT_EQ(size, KVTDM_APP_SIZE);
  std::vector<BYTE> devmode(size);
  ASSERT_EQ(lib.extractDevmode(e, &size, devmode.data()), DDMIF_OK);
  EXPECT_EQ(lib.replaceDevmode(e, size - 1, devmode.data()), DDMIF_ERR_SIZE);
  EXPECT_EQ(lib.replaceDevmode(e, size, devmode.data()), DDMIF_OK);
  size = KVTDM_APP_SIZE;
  ASSERT_EQ(lib.extractDevmodeEx(e, &size, devmode.data(), 1, 0), DDMIF_OK);
  // The 8-bit form is 64 bytes shorter: the device name and the form name hold 32 characters each
  // and lose one byte per character.
  EXPECT_EQ(size, KVTDM_APP_SIZE - 64);
  lib.termination(e);
}

// The first three switches must stop the connection from opening. The fourth lets it open and
// makes only the save fail.
TEST_F(DdmifEscape, DriverSwitchesFailTheConnectionOrTheSave) {
  for (const char16_t* sw : {u"unknown", u"short", u"lying"}) {
    setSwitch(u"Sample E", sw);
    // The message shows the first five letters of the switch, which is as many as the shortest of
    // them has.
    EXPECT_EQ(lib.initializeEx("Sample E", 0), nullptr) << std::string(sw, sw + 5);
  }
  setSwitch(u"Sample E", u"failsave");
  void* e = lib.initializeEx("Sample E", 0);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(lib.setValue(e, kOrientation, 2), DDMIF_OK);
  EXPECT_EQ(lib.saveData(e), DDMIF_ERR_ARG);
  lib.termination(e);
  // An empty value ends the misbehaviour, so the new connection shows what was really stored.
  setSwitch(u"Sample E", u"");
  e = lib.initializeEx("Sample E", 0);
  ASSERT_NE(e, nullptr);
  DWORD v = 0;
  ASSERT_EQ(lib.getValue(e, kOrientation, &v), DDMIF_OK);
  EXPECT_EQ(v, 1u) << "nothing was stored";
  // Modes above 1 are refused before a device context is made.
  EXPECT_EQ(lib.initializeEx("Sample E", 2), nullptr);
  lib.termination(e);
}

// Checks the layout arithmetic alone, with no printer or driver: 8 bytes of head, 12 for each
// entry, then the data.
TEST(DdmifEscapeLayout, TheSettingsBlockChecks) {
  // 3 entries and 100 data bytes make 144 bytes.
  EXPECT_EQ(ddmInfo_Size(3, 100), 144u);
  std::vector<BYTE> block(144, 0);
  const DdmInfoHead head{3, 100};
  std::memcpy(block.data(), &head, sizeof head);
  // The entries cover bytes 0 to 3, 4 to 93 and 96 to 99 of the data. The gap at 94 and 95 is
  // allowed, and the last entry ends exactly at 100.
  const DdmInfoEntry entries[3] = {{1, 1, 4, 0}, {2, 2, 90, 4}, {3, 1, 4, 96}};
  std::memcpy(block.data() + 8, entries, sizeof entries);
  EXPECT_TRUE(ddmInfo_Check(block.data(), block.size()));
  EXPECT_FALSE(ddmInfo_Check(block.data(), block.size() - 1));
  // 96 + 5 is 101, one byte past the 100 the head announces.
  DdmInfoEntry past{3, 1, 5, 96};
  std::memcpy(block.data() + 8 + 24, &past, sizeof past);
  EXPECT_FALSE(ddmInfo_Check(block.data(), block.size()));
  // The entry table alone would take 0x40000000 * 12 bytes, which is 0 in 32-bit arithmetic. The
  // check has to refuse such a head and not be misled by a wrapped size.
  const DdmInfoHead huge{0x40000000, 0xFFFFFFF0};
  std::memcpy(block.data(), &huge, sizeof huge);
  EXPECT_FALSE(ddmInfo_Check(block.data(), block.size()));
}

}  // namespace
