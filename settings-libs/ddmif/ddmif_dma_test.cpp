// The devmode-access back end as an outside program meets it: qrxddmif.dll
// loaded by name connects to sample-model printers through the printer's
// devmode-access library, reads and writes settings, saves them for a fresh
// process and the core, moves handle images and settings blobs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/devmode/cddd.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/stores/nondev.h"
#include "core/stores/pd_printerdata.h"
#include "core/stores/pd_registry.h"
#include "core/upgrade/convert_devmode.h"
#include "platform/base/memory.h"
#include "platform/spooler/spooler.h"
#include "platform/system/sysroot.h"
#include "platform/testing/spawn_self.h"
#include "settings-libs/ddmif/ddmif_blob.h"
#include "settings-libs/ddmif/ddmif_dma.h"
#include "settings-libs/ddmif/ddmif_image.h"
#include "settings-libs/ddmif/testing/ddmif_fixture.h"
#include "settings-libs/dma/dma_ids.h"

namespace {

// Exercises the library through its loaded entry points, on two sample printers that the fixture
// installs for each of its tests. Where return codes do not tell enough, a test casts the handle
// to DdmDmaConn and looks at the state behind it. To prove that settings were really stored, a
// test saves, ends the connection and starts this same program again with an environment variable
// set. A static object sees the variable during start-up, runs the reading function and exits with
// its status before any test begins, so the parent needs just the exit code.
constexpr WORD kOrientation = 7;

class DdmifDma : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ddmifTest_InstallSample(u"Sample A", &error)) << error;
    ASSERT_TRUE(ddmifTest_InstallSample(u"Sample B", &error)) << error;
    lib = ddmifTest_Load(&error);
    // The number of entry points bound; the child processes check for the same 30 before they call
    // any of them.
    ASSERT_EQ(lib.bound, 30) << error;
  }
  void* open(const char* printer, DWORD mode = 0) { return lib.initializeEx(printer, mode); }

  // A string setting of the non-devmode block (a fax sender's name).
  WORD stringId(void*) { return 539; }
  // A refused read comes back as a text of its own, so a comparison cannot mistake it for an empty
  // string.
  std::string text(void* h, WORD id) {
    char buffer[600] = {};
    DWORD size = sizeof buffer;
    return lib.getStringData(h, id, buffer, &size) == DDMIF_OK ? std::string(buffer) : "<refused>";
  }

  // Members are built before SetUp runs, so the root exists when the printers are installed; lib,
  // declared after it, is destroyed first.
  TempSysroot root;
  DdmifExports lib;
};

TEST_F(DdmifDma, ConnectsThroughTheDevmodeAccessLibraryAndAnswersItsOwnVersion) {
  void* h = open("Sample A");
  ASSERT_NE(h, nullptr);
  // The first two bytes of the handle must differ from the escape tag, which shows that the
  // connection went through the devmode-access library.
  WORD tag = 0;
  std::memcpy(&tag, h, 2);
  EXPECT_NE(tag, DDMIF_ESCAPE_TAG);
  DWORD v = 0;
  EXPECT_EQ(lib.getValue(h, DDMIF_ID_LIBRARY_VERSION, &v), DDMIF_OK);
  EXPECT_EQ(v, DDMIF_LIBRARY_VERSION);
  EXPECT_EQ(lib.getValue(h, kOrientation, &v), DDMIF_OK);
  EXPECT_EQ(lib.setValue(h, kOrientation, 2), DDMIF_OK);
  EXPECT_EQ(lib.getValue(h, kOrientation, &v), DDMIF_OK);
  EXPECT_EQ(v, 2u);
  EXPECT_EQ(lib.termination(h), DDMIF_OK);
  EXPECT_EQ(lib.termination(nullptr), DDMIF_ERR_ARG);
  // Mode 2 is refused by both back ends.
  EXPECT_EQ(open("Sample A", 2), nullptr);
  EXPECT_EQ(open("No Such Printer"), nullptr);
}

TEST_F(DdmifDma, NameListsAndRecordKinds) {
  void* h = open("Sample A");
  ASSERT_NE(h, nullptr);
  // Filled with ones, so the two zeros checked below must have been written by the call.
  char names[8] = {1, 1};
  DWORD size = 1;
  // One byte is too little even for an empty list, which is two zeros. The call raises size to 2,
  // and the next call passes that same size and succeeds.
  EXPECT_EQ(lib.getSupportNameList(h, 5, &size, names), DDMIF_ERR_BUFFER);
  EXPECT_EQ(size, 2u);
  EXPECT_EQ(lib.getSupportNameList(h, 5, &size, names), DDMIF_OK);
  EXPECT_EQ(names[0], 0);
  EXPECT_EQ(names[1], 0);
  size = sizeof names;
  // The buffer now has room, so the error can come from the unknown kind alone.
  EXPECT_EQ(lib.getSupportNameList(h, 9, &size, names), DDMIF_ERR_KIND);
  // Kind 2, the stamps, cannot be cleared as a whole, while kind 5, the fax addresses, can.
  EXPECT_EQ(lib.deleteAllData(h, 2), DDMIF_ERR_KIND);
  EXPECT_EQ(lib.deleteAllData(h, 5), DDMIF_OK);
  // A stamp that does not exist yet is added: the list grows by one.
  auto* c = static_cast<DdmDmaConn*>(h);
  // Counted beforehand, so the checks hold however many stamps the connection starts with.
  const DWORD before = c->s.lists[ddm_ListIndex(2)].count();
  // Ten bytes are the nine characters and the closing zero.
  ASSERT_EQ(lib.setStringData(h, 297, "New Stamp", 10), DDMIF_OK);
  EXPECT_EQ(lib.applyData(h, 2, "New Stamp", 0), DDMIF_OK);
  EXPECT_EQ(c->s.lists[ddm_ListIndex(2)].count(), before + 1);
  EXPECT_EQ(lib.applyData(h, 2, "New Stamp", 0), DDMIF_OK);
  EXPECT_EQ(c->s.lists[ddm_ListIndex(2)].count(), before + 1) << "the named record is found the second time";
  // Font table: the stored table as 8-bit strings; a table without its end is refused.
  size = 0;
  // A size of 0 without a buffer asks how much room is needed; the error is the expected answer
  // and carries the size.
  ASSERT_EQ(lib.getFontTable(h, &size, nullptr), DDMIF_ERR_BUFFER);
  std::vector<char> table(size);
  ASSERT_EQ(lib.getFontTable(h, &size, table.data()), DDMIF_OK);
  // Twelve bytes are written out and the literal adds one more zero, so the table is 13 bytes and
  // ends in two zeros. The size read back below must be 13 again.
  const char fresh[] = "Arial\0Swiss\0";
  EXPECT_EQ(lib.setFontTable(h, sizeof fresh, fresh), DDMIF_OK);
  // Five bytes take in the letters but no zero at all, so the table has no end.
  EXPECT_EQ(lib.setFontTable(h, 5, "Arial"), DDMIF_ERR_ARG);
  size = 0;
  ASSERT_EQ(lib.getFontTable(h, &size, nullptr), DDMIF_ERR_BUFFER);
  EXPECT_EQ(size, sizeof fresh);
  lib.termination(h);
}

TEST_F(DdmifDma, EncryptStringSizesAndSchemes) {
  void* h = open("Sample A");
  ASSERT_NE(h, nullptr);
  char out[32] = {};
  WORD size = 0;
  // The other arguments are good, so the refusal comes from the scheme number 1.
  EXPECT_EQ(lib.encryptString(h, 1, 0, "abcde", 6, out, &size), DDMIF_ERR_ARG);
  EXPECT_EQ(lib.encryptString(nullptr, 0, 0, "abcde", 6, out, &size), DDMIF_ERR_ARG);
  EXPECT_EQ(lib.encryptString(h, 0, 0, "abcde", 5, out, &size), DDMIF_ERR_ARG) << "no room for the zero";
  size = 0;
  // With no buffer and a size of 0 this asks for the room needed: the eight characters counted
  // further down plus a zero make 9.
  EXPECT_EQ(lib.encryptString(h, 0, 0, "abcde", 6, nullptr, &size), DDMIF_ERR_BUFFER);
  EXPECT_EQ(size, 9);
  // A size other than 0 promises a buffer, so a null one is then an error and no longer a
  // question.
  size = 3;
  EXPECT_EQ(lib.encryptString(h, 0, 0, "abcde", 6, nullptr, &size), DDMIF_ERR_ARG);
  // One byte short of the 9 needed.
  size = 8;
  EXPECT_EQ(lib.encryptString(h, 0, 0, "abcde", 6, out, &size), DDMIF_ERR_BUFFER);
  size = sizeof out;
  EXPECT_EQ(lib.encryptString(h, 0, 0, "abcde", 6, out, &size), DDMIF_OK);
  EXPECT_EQ(std::strlen(out), 8u);
  size = sizeof out;
  // An empty string is accepted and gives an empty result, not an error.
  EXPECT_EQ(lib.encryptString(h, 0, 0, "", 1, out, &size), DDMIF_OK);
  EXPECT_EQ(out[0], 0);
  lib.termination(h);
}

// A value and a string written and saved for all users read back the same in
// a fresh process, and the core reads the stored value.
int childReadsSaved(const char* printer, DWORD orientation, WORD stringId, const std::string& textValue) {
  // Runs in the child process. Each step that can fail has its own exit status from 10 to 13, so
  // the parent's failure message shows how far the child came.
  std::string error;
  DdmifExports lib = ddmifTest_Load(&error);
  if (lib.bound != 30) return 10;
  void* h = lib.initializeEx(printer, 0);
  if (h == nullptr) return 11;
  DWORD v = 0;
  char buffer[600] = {};
  DWORD size = sizeof buffer;
  int status = 0;
  if (lib.getValue(h, kOrientation, &v) != DDMIF_OK || v != orientation) status = 12;
  else if (lib.getStringData(h, stringId, buffer, &size) != DDMIF_OK || textValue != buffer) status = 13;
  lib.termination(h);
  return status;
}

// A static object's constructor runs before main, so the child exits before the test framework
// starts. In a normal run the variable is not set and the constructor returns at once.
struct ChildCheck {
  ChildCheck() {
    const char* request = std::getenv("ZK_DDMIF_CHILD");
    if (request == nullptr) return;
    // "orientation:stringId:text"
    const std::string s(request);
    // For "2:539:Saved1" the colons are at 1 and 5, which gives orientation 2, id 539 and the text
    // "Saved1". The text is everything behind the second colon, so it may hold colons itself.
    const std::size_t a = s.find(':'), b = s.find(':', a + 1);
    std::exit(childReadsSaved("Sample A", static_cast<DWORD>(std::stoul(s.substr(0, a))),
                              static_cast<WORD>(std::stoul(s.substr(a + 1, b - a - 1))), s.substr(b + 1)));
  }
} g_child;

TEST_F(DdmifDma, SavedSettingsReadBackInAFreshProcessAndThroughTheCore) {
  void* h = open("Sample A");
  ASSERT_NE(h, nullptr);
  const WORD sid = stringId(h);
  ASSERT_NE(sid, 0);
  ASSERT_EQ(lib.setValue(h, kOrientation, 2), DDMIF_OK);
  ASSERT_EQ(lib.setStringData(h, sid, "Saved1", 7), DDMIF_OK);
  // A setting stored outside the devmode; the core check at the end expects this 1 in the printer
  // data.
  ASSERT_EQ(lib.setValue(h, 769, 1), DDMIF_OK);
  ASSERT_EQ(lib.saveData(h), DDMIF_OK);
  // The connection ends before the child starts, so the child can find nothing but what was saved.
  lib.termination(h);
  EXPECT_EQ(zk_test_wait(zk_test_spawn_self("ZK_DDMIF_CHILD=2:" + std::to_string(sid) + ":Saved1")), 0);

  // The core's reading of the printer's stored devmode.
  HANDLE printer = nullptr;
  std::u16string name = u"Sample A";
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  Finfo* finfo = cddd_Open(printer);
  ASSERT_NE(finfo, nullptr);
  // One buffer for both parts: the devmode is filled first, then the NonDevDat is loaded at its
  // own offset behind it.
  std::vector<BYTE> devmode(KVTDM_FULL_SIZE);
  DWORD size = KVTDM_APP_SIZE;
  BOOL ok = FALSE;
  // The returned printer info is allocated for the caller, who frees it with GlobalFree; ok
  // reports separately whether the devmode was made.
  PRINTER_INFO_2W* info = wNTc_MakeEnvironment(printer, finfo, devmode.data(), &size, &ok);
  ASSERT_NE(info, nullptr);
  GlobalFree(info);
  EXPECT_TRUE(ok);
  std::vector<BYTE> printerData(KVTDM_PRINTERDATA_SIZE);
  ASSERT_TRUE(nonDev_LoadNonDevDat(printer, finfo, nullptr, NONDEV_LOCATION_PRINTER, nullptr,
                                   devmode.data() + KVTDM_NONDEVDAT_OFFSET, nullptr, nullptr));
  ASSERT_TRUE(pd_GetPrinterData(printer, printerData.data(), finfo));
  auto core = [&](WORD ddmId) {
    WORD type = 0;
    // Starts with a value that no check expects, so a call that succeeds without writing a result
    // still fails the test.
    DWORD valueSize = 0, value = 0xDEADBEEF;
    EXPECT_EQ(dma_GetValue(ddmId, devmode.data(), printerData.data(), &type, &valueSize, &value, nullptr), DDM_OK);
    return value;
  };
  EXPECT_EQ(core(0x0007), 2u) << "the devmode";
  EXPECT_EQ(core(0x1001), 1u) << "the printer data";
  cddd_Close(finfo);
  ClosePrinter(printer);
}

// A fresh process's connection (mode in the variable) finds the font, the
// stamp and the margin record saved before.
int childReadsRecords(DWORD mode, WORD fontId) {
  // Runs in the child process, with statuses from 20 upwards to tell its failures from those of
  // childReadsSaved.
  std::string error;
  DdmifExports lib = ddmifTest_Load(&error);
  if (lib.bound != 30) return 20;
  void* h = lib.initializeEx("Sample A", mode);
  if (h == nullptr) return 21;
  std::vector<BYTE> font(60);
  DWORD size = 60;
  int status = 0;
  // The buffer starts as 60 zeros and the whole record is compared, so a font stored in part is
  // noticed too.
  if (lib.getLogFontData(h, fontId, font.data(), &size) != DDMIF_OK || font != ddmifTest_Font()) status = 22;
  else if (!ddmifTest_HasName(lib, h, 2, "Stamp One")) status = 23;
  else if (!ddmifTest_HasName(lib, h, 4, "262")) status = 24;
  lib.termination(h);
  return status;
}

struct RecordsChild {
  RecordsChild() {
    const char* request = std::getenv("ZK_DDMIF_RECORDS");
    if (request == nullptr) return;
    const std::string s(request);
    // For "1:812" the first character is the mode and the text from position 2 is the font's id.
    // This relies on the mode being a single digit.
    std::exit(childReadsRecords(static_cast<DWORD>(std::stoul(s.substr(0, 1))),
                                static_cast<WORD>(std::stoul(s.substr(2)))));
  }
} g_records;

TEST_F(DdmifDma, AFontAStampAndAMarginRecordSavedForAllUsersAndForTheUserReadBackInAFreshProcess) {
  // Mode 0 goes through the save for all users and mode 1 through the save for the user. The trace
  // adds the mode to a failure message.
  for (const DWORD mode : {DWORD{0}, DWORD{1}}) {
    SCOPED_TRACE(mode);
    void* h = open("Sample A", mode);
    ASSERT_NE(h, nullptr);
    WORD fontId = 0;
    // No font id is written down here: the ids are tried in turn, and the first that getValue
    // refuses as a font item is used. If none is found, fontId stays 0 and the check below stops
    // the test.
    for (WORD id = 1; id < 4000 && fontId == 0; ++id) {
      DWORD v = 0;
      if (lib.getValue(h, id, &v) == DDMIF_ERR_LOGFONT_ITEM) fontId = id;
    }
    ASSERT_NE(fontId, 0);
    const std::vector<BYTE> font = ddmifTest_Font();
    ASSERT_EQ(lib.setLogFontData(h, fontId, font.data(), 60), DDMIF_OK);
    ASSERT_EQ(lib.setStringData(h, 297, "Stamp One", 10), DDMIF_OK) << "the stamp's name";
    EXPECT_EQ(lib.applyData(h, 2, "Stamp One", 0), DDMIF_OK);
    EXPECT_EQ(lib.applyData(h, 4, "262", 0), DDMIF_OK);
    // Checked in this connection first, so a failure in the child points to saving or loading and
    // not to adding the records.
    EXPECT_TRUE(ddmifTest_HasName(lib, h, 2, "Stamp One"));
    EXPECT_TRUE(ddmifTest_HasName(lib, h, 4, "262"));
    ASSERT_EQ(mode == 0 ? lib.saveData(h) : lib.saveDataForUser(h), DDMIF_OK);
    if (mode == 0) {
      // Matches the early refusal in ddmDma_Save for version 3 in mode 0; the save for all users
      // has already succeeded.
      EXPECT_EQ(lib.saveDataForUser(h), DDMIF_ERR_ARG) << "printer-wide: all users only";
    }
    lib.termination(h);
    EXPECT_EQ(zk_test_wait(zk_test_spawn_self("ZK_DDMIF_RECORDS=" + std::to_string(mode) + ":" +
                                              std::to_string(fontId))),
              0);
  }
}

TEST_F(DdmifDma, TheDocumentPropertiesFileIsPrivateAndGoesAtTermination) {
  void* h = open("Sample A");
  ASSERT_NE(h, nullptr);
  DWORD size = 0;
  // Asks for the size first, then the second call extracts into a buffer of that size.
  ASSERT_EQ(lib.extractDevmodeEx(h, &size, nullptr, 2, 0), DDMIF_ERR_BUFFER);
  std::vector<BYTE> devmode(size);
  ASSERT_EQ(lib.extractDevmodeEx(h, &size, devmode.data(), 2, 0), DDMIF_OK);
  auto* c = static_cast<DdmDmaConn*>(h);
  // Copied, because the connection and its state are gone when the name is needed after
  // termination.
  const std::string name = c->s.docPropFileName;
  ASSERT_FALSE(name.empty());
  // The prefix that ddmDma_MakeDocPropFile gives to GetTempFileNameA.
  EXPECT_NE(name.find("\\ddm"), std::string::npos) << name;
  std::string host;
  ASSERT_TRUE(zk_path_to_host(std::u16string(name.begin(), name.end()), &host));
  struct stat st {};
  // Unlike stat, lstat does not follow a link, so a symbolic link in the file's place would fail
  // the regular-file check.
  ASSERT_EQ(::lstat(host.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_GT(st.st_size, 0) << "the library wrote the blocks";
  // The devmode names the file only while the call runs: item 374 has its old text back.
  char text[300] = {};
  DWORD textSize = sizeof text;
  ASSERT_EQ(lib.getStringData(h, 374, text, &textSize), DDMIF_OK);
  EXPECT_EQ(std::string(text).find("ddm"), std::string::npos) << text;
  // A second call reuses the file; termination removes it.
  ASSERT_EQ(lib.extractDevmodeEx(h, &size, devmode.data(), 2, 0), DDMIF_OK);
  EXPECT_EQ(c->s.docPropFileName, name);
  lib.termination(h);
  // The call must fail now, as the file no longer exists.
  EXPECT_NE(::lstat(host.c_str(), &st), 0);
}

TEST_F(DdmifDma, ExtractChangeReplaceRestoresAndTamperedImagesAreRefused) {
  void* h = open("Sample A");
  ASSERT_NE(h, nullptr);
  DWORD v = 0;
  // The image below is taken with orientation 1, so bringing it back can be told from the 2 that
  // is set afterwards.
  ASSERT_EQ(lib.setValue(h, kOrientation, 1), DDMIF_OK);
  DWORD size = 0;
  EXPECT_EQ(lib.extractData(h, &size, nullptr), DDMIF_ERR_BUFFER);
  ASSERT_EQ(size, DDMIF_DMA_IMAGE_SIZE);
  std::vector<BYTE> image(size);
  ASSERT_EQ(lib.extractData(h, &size, image.data()), DDMIF_OK);
  DdmDmaImage im;
  // Copied into the structure so the fields can be looked at one by one.
  std::memcpy(&im, image.data(), sizeof im);
  EXPECT_EQ(im.library, 0u) << "no module handle in an image";
  for (DWORD f : im.functions) EXPECT_EQ(f, 0u) << "no entry point in an image";
  EXPECT_NE(im.devmode, 0u);
  EXPECT_EQ(im.devmode, im.printerData) << "one snapshot number, not addresses";

  ASSERT_EQ(lib.setValue(h, kOrientation, 2), DDMIF_OK);
  // Putting the image back returns the connection to the moment of the extraction, so the 2 set
  // just before is lost.
  ASSERT_EQ(lib.replaceData(h, size, image.data()), DDMIF_OK);
  ASSERT_EQ(lib.getValue(h, kOrientation, &v), DDMIF_OK);
  EXPECT_EQ(v, 1u);

  // Set apart from the image's 1 again, so a refused image that was applied in part would show.
  ASSERT_EQ(lib.setValue(h, kOrientation, 2), DDMIF_OK);
  // One change to an image: four bytes at an offset are overwritten with the value.
  struct Tamper {
    const char* what;
    std::size_t offset;
    DWORD value;
  };
  const Tamper cases[] = {
      {"devmode pointer", offsetof(DdmDmaImage, devmode), 0x7fff0000},
      {"snapshot number", offsetof(DdmDmaImage, devmode), 999},
      {"printer data pointer", offsetof(DdmDmaImage, printerData), 0x1000},
      {"module handle", offsetof(DdmDmaImage, library), 0x400000},
      {"entry point", offsetof(DdmDmaImage, functions) + 4, 0x401000},
      {"list records", offsetof(DdmDmaImage, stamps) + 12, 0x2000},
      {"list count", offsetof(DdmDmaImage, stamps), 1000},
      {"printer name", offsetof(DdmDmaImage, printerName), 0x58585858},
      {"versions", 0, 0x12345678},
      {"devmode size", offsetof(DdmDmaImage, devmodeSize), 99999},
  };
  for (const Tamper& t : cases) {
    // Each case starts from a fresh copy of the good image, so the refusal comes from that one
    // change.
    std::vector<BYTE> bad = image;
    std::memcpy(bad.data() + t.offset, &t.value, 4);
    EXPECT_EQ(lib.replaceData(h, size, bad.data()), DDMIF_ERR_OTHER) << t.what;
    ASSERT_EQ(lib.getValue(h, kOrientation, &v), DDMIF_OK);
    EXPECT_EQ(v, 2u) << t.what << ": the handle is unchanged";
  }
  // The image itself is good here, so the error is about the length passed in.
  EXPECT_EQ(lib.replaceData(h, 781, image.data()), DDMIF_ERR_SIZE);
  EXPECT_EQ(lib.replaceData(h, size, nullptr), DDMIF_ERR_ARG);

  // An image of another connection, even of the same printer, is refused.
  void* other = open("Sample A");
  // A second connection to the same printer, so nothing but the connection differs between the two
  // images.
  ASSERT_NE(other, nullptr);
  std::vector<BYTE> otherImage(size);
  ASSERT_EQ(lib.extractData(other, &size, otherImage.data()), DDMIF_OK);
  EXPECT_EQ(lib.replaceData(h, size, otherImage.data()), DDMIF_ERR_OTHER);
  // The same image twice, then termination: every block freed once (asan).
  EXPECT_EQ(lib.replaceData(h, size, image.data()), DDMIF_OK);
  EXPECT_EQ(lib.replaceData(h, size, image.data()), DDMIF_OK);
  lib.termination(other);
  lib.termination(h);
}

TEST_F(DdmifDma, ABlobFromOnePrinterGivesASecondTheSameSettingsAndNoWriteOnlySetting) {
  // Printer A has a secure-print block: {20-byte head, length at 16} and its data.
  std::vector<BYTE> spInfo(20, 0);
  // Six bytes follow the 20-byte head, so the block is 26 bytes long and its length field agrees
  // with ddmDma_BlockHeadFits: 26 - 20 = 6.
  const DWORD spLength = 6;
  std::memcpy(spInfo.data() + 16, &spLength, 4);
  spInfo.insert(spInfo.end(), {'S', 'P', 'D', 'A', 'T', 'A'});
  {
    HANDLE printer = nullptr;
    std::u16string name = u"Sample A";
    // Writing printer data needs more than the right to use the printer, so full access is asked
    // for.
    PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &admin));
    ASSERT_TRUE(pdChunk_Write(printer, spInfo.data(), static_cast<DWORD>(spInfo.size()), u"SPInfo", u"SPInfoSize"));
    ClosePrinter(printer);
  }
  // Opened after the block is written, so A's connection can find it in the printer's data.
  void* a = open("Sample A");
  void* b = open("Sample B");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  const WORD sid = stringId(a);
  ASSERT_EQ(lib.setValue(a, kOrientation, 2), DDMIF_OK);
  ASSERT_EQ(lib.setStringData(a, sid, "FromA", 6), DDMIF_OK);
  // A write-only secure string takes a value but never leaves in a blob.
  ASSERT_EQ(lib.setStringData(a, DMA_SECURE_FIRST, "pw1234", 7), DDMIF_OK);
  DWORD size = 0;
  ASSERT_EQ(lib.getDdmSetting(a, &size, nullptr), DDMIF_ERR_BUFFER);
  std::vector<BYTE> blob(size);
  ASSERT_EQ(lib.getDdmSetting(a, &size, blob.data()), DDMIF_OK);
  DdmBlobView view;
  ASSERT_TRUE(ddmBlob_Parse(blob.data(), blob.size(), &view));
  // Counted so that the loop proves something: a blob with no items would pass the secure checks
  // without one being made.
  int items = 0;
  for (const DdmBlobRecord& rec : view.records)
    for (const DdmBlobItem& item : rec.items) {
      ++items;
      DWORD limit = 0;
      // Each id is tried in both numberings, as it stands in the blob and as the internal id it
      // maps to.
      EXPECT_FALSE(dmaId_IsSecureId(item.head.id, &limit) ||
                   dmaId_IsSecureItem(dmaId_ToInternal(item.head.id), &limit))
          << item.head.id;
    }
  EXPECT_GT(items, 100);
  // The loop checks the block if it is there; the flag catches a blob that has none.
  bool secureBlock = false;
  for (const DdmBlobRecord& rec : view.records) {
    if (rec.head.kind != DDMIF_KIND_SECURE_PRINT) continue;
    secureBlock = true;
    // The item holds the block with its head, all 26 bytes, and not just the six bytes of data.
    ASSERT_EQ(rec.items.size(), 1u);
    EXPECT_EQ(std::vector<BYTE>(rec.items[0].data, rec.items[0].data + rec.items[0].head.size), spInfo);
  }
  EXPECT_TRUE(secureBlock) << "the secure-print block goes as it is stored";

  // A fax address on B: a blob refused later keeps it.
  ASSERT_EQ(lib.applyData(b, 5, nullptr, 0), DDMIF_OK);
  auto* cb = static_cast<DdmDmaConn*>(b);
  // One address is in place before the faulty blob is tried, so an early clearing would show as a
  // count of 0.
  ASSERT_EQ(cb->s.lists[0].count(), 1u);
  std::vector<BYTE> lateFault = blob;
  // The last record's last byte sits past the total that the head now gives.
  DWORD total = 0;
  // The head keeps the blob's total size in the four bytes at 276. With one taken off, the records
  // still parse up to the last one, which now ends one byte too far.
  std::memcpy(&total, lateFault.data() + 276, 4);
  total -= 1;
  std::memcpy(lateFault.data() + 276, &total, 4);
  EXPECT_EQ(lib.setDdmSetting(b, size, lateFault.data()), DDMIF_ERR_ARG);
  EXPECT_EQ(cb->s.lists[0].count(), 1u) << "checked whole before the fax addresses go";

  ASSERT_EQ(lib.setDdmSetting(b, size, blob.data()), DDMIF_OK);
  // Applying a blob replaces the fax addresses and does not merge them, so B's own address goes.
  EXPECT_EQ(cb->s.lists[0].count(), 0u) << "A has none";
  ASSERT_TRUE(cb->s.spInfo.has_value());
  // B never had this block, so it can have come from A's blob alone.
  EXPECT_EQ(*cb->s.spInfo, spInfo);
  DWORD v = 0;
  ASSERT_EQ(lib.getValue(b, kOrientation, &v), DDMIF_OK);
  EXPECT_EQ(v, 2u);
  EXPECT_EQ(text(b, sid), "FromA");

  // A bad head, a record past the total, a string without its zero: -24 or
  // -10, and the settings stay.
  std::vector<BYTE> bad = blob;
  // The low byte comes first: 23 + 1 * 256 = 279.
  bad[0] = 23;  // head size 279
  bad[1] = 1;
  EXPECT_EQ(lib.setDdmSetting(b, size, bad.data()), DDMIF_ERR_BLOB);
  // The blob carries orientation 2, so a 1 that is still there afterwards shows that the shortened
  // blob changed nothing.
  ASSERT_EQ(lib.setValue(b, kOrientation, 1), DDMIF_OK);
  // The bytes are good, but the size passed is one less than the total in the head.
  EXPECT_EQ(lib.setDdmSetting(b, size - 1, blob.data()), DDMIF_ERR_ARG);
  ASSERT_EQ(lib.getValue(b, kOrientation, &v), DDMIF_OK);
  EXPECT_EQ(v, 1u);
  lib.termination(a);
  lib.termination(b);
}

// A driver of the x86 environment names its devmode-access library in string
// 32766 of its configuration library (qrvtwjdm.dll, the x86 handle layout).
TEST_F(DdmifDma, AnX86DriverNamesItsLibraryInItsConfigurationLibrary) {
  ZkTestPrinter p;
  p.name = u"Sample X86";
  p.driver_name = u"ZEKOR X86 Driver";
  // The environment is what sets this printer apart from the samples of the fixture, and it leads
  // to the x86 handle layout checked below.
  p.environment = u"Windows NT x86";
  const std::string dir = dddTestBuildDir() + "/testdata/models/sample";
  p.data_file = dir + "/QRVTWJ00.DDD";
  p.extra_files = {dir + "/QRVTWJ00.DDC"};
  p.dependent_files = {dir + "/QRVTWJ00.TBL"};  // no key for this driver: unused
  std::string error;
  ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
  void* h = open("Sample X86");
  ASSERT_NE(h, nullptr);
  auto* c = static_cast<DdmDmaConn*>(h);
  EXPECT_FALSE(c->x64Layout);
  EXPECT_EQ(c->environment, "Windows NT x86");
  // The handle states its own size, which equals that of the image that extractData hands out.
  EXPECT_EQ(c->h.x86.handleSize, DDMIF_DMA_IMAGE_SIZE);
  DWORD v = 0;
  ASSERT_EQ(lib.setValue(h, kOrientation, 2), DDMIF_OK);
  ASSERT_EQ(lib.getValue(h, kOrientation, &v), DDMIF_OK);
  EXPECT_EQ(v, 2u);
  BYTE* devmode = nullptr;  // copied out: the x86 layout packs its pointers at 4 bytes
  std::memcpy(&devmode, reinterpret_cast<BYTE*>(&c->h.x86) + offsetof(DdmAccessHandleX86, devmode), sizeof devmode);
  // The handle points straight at the buffer in the connection's state, so both see the same
  // devmode.
  EXPECT_EQ(devmode, c->s.devmode.data()) << "the x86 layout's pointer";
  lib.termination(h);
  // The x64 driver's table file names the x64 build.
  h = open("Sample A");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(static_cast<DdmDmaConn*>(h)->x64Layout);
  lib.termination(h);
}

TEST(DdmifTable, KeyNamesAndLibraryNames) {
  // Spaces in a model name become underscores in the key.
  EXPECT_EQ(ddm_TableKey("QZ Printer A"), "QZ_Printer_A");
  EXPECT_TRUE(ddm_IsPlainFileName("qrvtwkdm.dll"));
  // A plain name is a bare file name: empty names, "..", drive letters and both kinds of path
  // separator are refused, so a library name cannot lead to another directory.
  for (const char* bad : {"", "..", "a\\b.dll", "c:x.dll", "../x.dll", "a/b"}) EXPECT_FALSE(ddm_IsPlainFileName(bad)) << bad;
}

}  // namespace
