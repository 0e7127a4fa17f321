// The retrieval against the stand-in device-configuration library on a
// printer of the sample model (its query records readable, one tray table
// without conditions): the address, the query items, the trays mapped to the
// model's bins, the attributes it opens the device with; and the failures:
// a second library path, a missing library or entry, a refused call, a
// device that reports too many trays. Then the trays' paper sizes and
// orientations as a table, and the web page only for a host or an address.
#include "ui-pages/devconfig/adc_ctl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/testing/sample_printer.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "platform/window/commdlg.h"
#include "ui-pages/devconfig/adc_display.h"
#include "ui-pages/devconfig/adc_stub.h"

namespace {

constexpr char16_t kAnswers[] = u"C:\\adc\\answers.txt";
constexpr char16_t kLog[] = u"C:\\adc\\log.txt";

const char kQueries[] =
    "record 22 2\n  field1 0x1001\n  field2 3\n  type_a 3\n  size_a 2\n  type_b 5\n  flags 0x0000\n  field3 0\n"
    "  strings [\"HardDisk\"]\n  values [5:0, 3:0]\nend\n"
    "record 22 3\n  field1 0x1002\n  field2 1\n  type_a 3\n  size_a 2\n  type_b 129\n  flags 0x0040\n  field3 0\n"
    "  strings [\"FwMajor\", \"FwMinor\", \"FwBuild\"]\n  values [5:133637, 3:1, 5:200000, 3:2]\nend\n"
    "record 23 1\n";

std::string readHost(const std::u16string& windowsPath) {
  std::string host;
  if (!zk_path_to_host(windowsPath, &host)) return {};
  std::ifstream in(host, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class AdcRetrieval : public SamplePrinter {
 protected:
  AdcRetrieval() {
    sourceEdits = {{"format    0x500", "format    0x1600"},
                   {"record 23 1\n", kQueries},
                   {"  conditions [(0, 1, 0x0010, 2:2, 0)]\n  trays", "  trays"}};
  }
  void SetUp() override {
    SamplePrinter::SetUp();
    QZZADC_StubReset();
    Library("zkadcdev");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZK\\QZZADC\\StandIn", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (auto [name, value] : {std::pair{u"Answers", kAnswers}, std::pair{u"Log", kLog}})
      RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                     static_cast<DWORD>((std::u16string(value).size() + 1) * 2));
    RegCloseKey(key);
    Answers(
        "_QZZADC_NetworkAddress 0 192.168.1.20\nHardDisk 0 1\nFwMajor 0 2\nFwMinor 0 10\nFwBuild 0 5\n"
        "NumberOfInputTray 0 2\n"
        "InputTrayIndex 0 1\nInputTrayMediaDirection 0 1\nInputTrayMediaDimFeedDirChosen 0 210600\n"
        "InputTrayMediaDimXFeedDirChosen 0 297400\nInputTrayMediaType 0 Thick\n"
        "InputTrayIndex 1 2\nInputTrayMediaDirection 1 2\nInputTrayMediaDimFeedDirChosen 1 210000\n"
        "InputTrayMediaDimXFeedDirChosen 1 297000\nInputTrayMediaType 1 Plain\n");
    ASSERT_TRUE(root.write_file(kLog, ""));
  }
  void TearDown() override {
    QZZADC_StubReset();
    SamplePrinter::TearDown();
  }
  void Library(const std::string& built) {
    std::string host;
    ASSERT_TRUE(zk_path_to_host(zk_driver_directory() + u"\\QZZADC1.CFG", &host));
    std::filesystem::remove(host);
    std::filesystem::create_symlink(std::string(std::getenv("ZK_BUILD_DIR")) + "/lib/lib" + built + ".so", host);
  }
  void Answers(const std::string& text) { ASSERT_TRUE(root.write_file(kAnswers, text)); }
  void Refuse(const std::u16string& entries) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\ZK\\QZZADC\\StandIn", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    RegSetValueExW(key, u"Refuse", 0, REG_SZ, reinterpret_cast<const BYTE*>(entries.c_str()),
                   static_cast<DWORD>((entries.size() + 1) * 2));
    RegCloseKey(key);
  }
  BOOL Get(AdcInfo** info) {
    return AdcCtl_GetInfo(nullptr, finfo, u"IP_192.168.1.20", u"ZK C5500", kPrinterName, 0, nullptr, printerData.data(),
                          info);
  }
  static const AdcItem* Find(const AdcItem* items, WORD count, WORD id) {
    for (WORD i = 0; i < count; ++i)
      if (items[i].id == id) return &items[i];
    return nullptr;
  }
};

TEST_F(AdcRetrieval, AddressQueriesAndTrays) {
  AdcInfo* info = nullptr;
  ASSERT_TRUE(Get(&info)) << readHost(kLog);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->address, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(info->address->value)), u"192.168.1.20");
  EXPECT_EQ(info->community, nullptr);  // the sample has no community name
  // Kind 3 goes to list A, the other kind to list C.
  ASSERT_EQ(info->countA, 1);
  EXPECT_EQ(info->listA[0].id, 0x1001);
  EXPECT_EQ(info->listA[0].value, 1u);
  ASSERT_EQ(info->countC, 1);
  EXPECT_EQ(info->listC[0].id, 0x1002);
  EXPECT_EQ(info->listC[0].value, 2u);  // firmware 2.10.5 is below the second threshold
  // Tray index 1 is bin 257; index 2's bin 258 has no configuration record and is left out.
  const AdcItem* size = Find(info->listB, info->countB, 0x1804);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->value, 9u);  // A4 on the 1,000-micrometre pass
  EXPECT_EQ(Find(info->listB, info->countB, 0x1831)->value, 2106u);
  EXPECT_EQ(Find(info->listB, info->countB, 0x1840)->value, 2974u);
  EXPECT_EQ(Find(info->listB, info->countB, 0x1813)->value, 2u);  // feed side not longer: 2
  EXPECT_EQ(Find(info->listB, info->countB, 0x1822)->value, 2u);  // "Thick" is paper type 2
  EXPECT_EQ(info->countB, 5);
  EXPECT_TRUE(AdcCtl_DelInfo(info));
  EXPECT_FALSE(AdcCtl_DelInfo(nullptr));
  const std::string log = readHost(kLog);
  for (const char* line : {"QZZADC_OpenDevice QZZADC2.CFG QZZADC3.CFG", "QZZADC_SetAttribute _QZZADC_Mode=1",
                           "QZZADC_SelectDevice IP_192.168.1.20|ZK C5500|", "QZZADC_CloseDevice"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(log.find("_QZZADC_CommunityName"), std::string::npos) << log;
}

TEST_F(AdcRetrieval, FailuresGiveNothing) {
  AdcInfo* info = reinterpret_cast<AdcInfo*>(1);
  // A refused call.
  Refuse(u"QZZADC_SelectDevice");
  EXPECT_FALSE(Get(&info));
  EXPECT_EQ(info, nullptr);
  Refuse(u"QZZADC_SetAttribute");
  EXPECT_FALSE(Get(&info));
  Refuse(u"");
  // A device that reports more trays than there can be, or a tray item it cannot read.
  Answers("_QZZADC_NetworkAddress 0 10.0.0.1\nNumberOfInputTray 0 100000\n");
  EXPECT_FALSE(Get(&info));
  Answers("_QZZADC_NetworkAddress 0 10.0.0.1\nNumberOfInputTray 0 1\nInputTrayIndex 0 1\n");
  EXPECT_FALSE(Get(&info));
  // No address.
  Answers("NumberOfInputTray 0 0\n");
  EXPECT_FALSE(Get(&info));
  // Missing entries, then a missing library.
  Answers("_QZZADC_NetworkAddress 0 10.0.0.1\nNumberOfInputTray 0 0\n");
  ASSERT_TRUE(Get(&info));
  AdcCtl_DelInfo(info);
  Library("zkadcnoselect");
  EXPECT_FALSE(Get(&info));
  Library("zkadcnoopen");
  EXPECT_FALSE(Get(&info));
  std::string host;
  ASSERT_TRUE(zk_path_to_host(zk_driver_directory() + u"\\QZZADC1.CFG", &host));
  std::filesystem::remove(host);
  EXPECT_FALSE(Get(&info));
}

TEST_F(AdcRetrieval, OneLibraryPathPerProcess) {
  EXPECT_EQ(QZZADC_StubInit("C:\\other\\adc.dll"), 1);
  AdcInfo* info = nullptr;
  EXPECT_FALSE(Get(&info));  // the model's library is another path
  EXPECT_EQ(QZZADC_StubInit("C:\\other\\adc.dll"), 1);
  EXPECT_EQ(QZZADC_StubInit(std::string(300, 'a').c_str()), 0);
  // Without a library every stub but OpenDevice answers 1 (failure).
  LONG v = 0;
  EXPECT_EQ(QZZADC_GetValueInteger(nullptr, "x", 0, &v), 1);
  EXPECT_EQ(QZZADC_OpenDevice("a", "b", 0), nullptr);
}

TEST_F(AdcRetrieval, TheWebPageOpensOnlyForAHostOrAnAddress) {
  const std::size_t before = zk_shell_calls().size();
  EXPECT_TRUE(uiAdcDsp_DispEWSWindow(nullptr, finfo, u"IP_192.168.1.20", devmode.data(), printerData.data()));
  ASSERT_EQ(zk_shell_calls().size(), before + 1);
  EXPECT_EQ(zk_shell_calls().back().file, u"http://192.168.1.20/");
  EXPECT_EQ(zk_shell_calls().back().verb, u"open");
  EXPECT_NE(readHost(kLog).find("QZZADC_SetAttribute _QZZADC_Mode=2"), std::string::npos);
  for (const char* address : {"evil.example/phish", "host?x=1", "file:c"}) {
    Answers(std::string("_QZZADC_NetworkAddress 0 ") + address + "\n");
    EXPECT_FALSE(uiAdcDsp_DispEWSWindow(nullptr, finfo, u"IP_1", devmode.data(), printerData.data())) << address;
  }
  EXPECT_EQ(zk_shell_calls().size(), before + 1);
}

TEST(AdcTrays, PaperSizesAndOrientations) {
  const std::vector<AdcPaperSize> bin = {{9, 2100, 2970}, {8, 2970, 4200}, {0x0106, 1000, 1480}};
  const std::vector<AdcPaperSize> user = {{0x0107, 1000, 1500}};
  const AdcBinRange range{true, 900, 1400, 3000, 4300};
  struct Case {
    LONG feed, cross;
    WORD paper, shortSide, longSide;
  };
  const Case cases[] = {
      {210000, 297000, 9, 2100, 2970},       // exact
      {297000, 210000, 9, 2100, 2970},       // either side feeds
      {210600, 297400, 9, 2106, 2974},       // within 1,000 micrometres
      {211100, 297000, 0x0113, 2111, 2970},  // nothing near, inside the user range
      {100500, 150800, 0x0107, 1005, 1508},  // the printer's user size, not the bin's
      {50000, 60000, 0x0111, 500, 600},      // outside the range
      {-1, 297000, 0x0111, 0, 0},            // a negative size
  };
  for (const Case& c : cases) {
    WORD s = 7, l = 7;
    EXPECT_EQ(adc_SearchPaperSizeId(c.feed, c.cross, bin, user, range, &s, &l), c.paper) << c.feed;
    EXPECT_EQ(s, c.shortSide) << c.feed;
    EXPECT_EQ(l, c.longSide) << c.feed;
  }
  EXPECT_EQ(adc_SearchPaperSizeId(211100, 297000, bin, user, AdcBinRange{}, nullptr, nullptr), 0x0111);
  EXPECT_EQ(adc_TrayOrientation(1, 210000, 297000, false), 2);
  EXPECT_EQ(adc_TrayOrientation(1, 297000, 210000, false), 1);
  EXPECT_EQ(adc_TrayOrientation(1, 210000, 210000, true), 2);
  EXPECT_EQ(adc_TrayOrientation(1, 210000, 297000, true), 1);
  EXPECT_EQ(adc_TrayOrientation(2, 0, 0, false), 2);
  EXPECT_EQ(adc_TrayOrientation(2, 0, 0, true), 1);
  EXPECT_EQ(adc_TrayOrientation(3, 0, 0, true), 2);
  EXPECT_EQ(adc_TrayOrientation(4, 0, 0, false), 1);
}

}  // namespace
