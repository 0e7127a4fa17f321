/*
 * Checks the text that the settings dumps write to the trace log: which IDs appear, how numbers
 * are printed and that secrets are masked. Each test gives DumpFixture a configuration, calls a
 * dump on the fixture's devmode and printer data, and compares the log file. The Log value in the
 * configuration selects the output, and LOGOUT.DDMID lines add single settings.
 */
#include "core/trace/logout_trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings/ddm_blocks.h"
#include "core/settings/ddm_value.h"
#include "platform/base/unicode.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"
#include "platform/testing/temp_sysroot.h"

namespace {

const char16_t kLogPath[] = u"C:\\DEBUG_LOG\\WINNT\\DDI_PRNUI_TRACE_LOG.txt";
// Must stay as long as the dashed line that Logout_OutputDDM writes.
const std::string kDashes(69, '-');

struct DumpFixture {
  TempSysroot root;
  std::vector<BYTE> devmode = std::vector<BYTE>(DDM_DEVMODE_FULL_SIZE, 0);
  std::vector<BYTE> printerData = std::vector<BYTE>(DDM_PRINTERDATA_SIZE, 0);

  // The configuration is written before Logout_SetLogoutStatus is called, so that the switches
  // under test are in place. The clock is fixed here and released in the destructor.
  explicit DumpFixture(const std::string& cfg) {
    EXPECT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", cfg));
    zk_clock_fix(SYSTEMTIME{2026, 12, 6, 26, 9, 30, 0, 0});
    Logout_SetLogoutStatus();
    auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
    u16_copy(dm->dmDeviceName, CCHDEVICENAME, u"Printer");
    dm->dmFields = 0x1F;
    dm->dmOrientation = 2;
    // A negative number shows that signed settings are printed with their sign.
    dm->dmPaperLength = -5;
    SetText(0x140A, u"1234");
    SetText(0x1427, u"c2VjcmV0");
    SetText(0x01B4, u"9876");
    SetText(0x1436, u"alice");
  }
  ~DumpFixture() { zk_clock_release(); }
  // ddm_SetValue takes the address of the string pointer and a size in bytes with the terminator:
  // four characters give 10.
  void SetText(WORD id, const char16_t* text) {
    const WCHAR* p = text;
    EXPECT_EQ(ddm_SetValue(id, devmode.data(), printerData.data(), 6, DWORD((u16_len(text) + 1) * 2), &p),
              DDM_OK);
  }
  // A log that was never written reads as an empty string, which is how tests check that nothing
  // was dumped.
  std::string Log() const {
    std::ifstream f(root.host(kLogPath), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

}  // namespace

TEST(LogoutDdm, PublicSettingsBetweenDashedLines) {
  DumpFixture t("[LOG]\r\nLog=0x11\r\n");
  Logout_OutputDDM(LOGOUT_CATEGORY_INPUT, u"<INPUT  DEVMODE>", t.devmode.data(), t.printerData.data());
  const std::string log = t.Log();
  // rfind with position 0 matches only at the start, so the title must be the first thing in the
  // log.
  EXPECT_EQ(log.rfind("<INPUT  DEVMODE>\n" + kDashes + "\n[0x0001] = [Printer]\n[0x0002] = [0x00]\n", 0), 0u);
  EXPECT_NE(log.find("\n[0x0006] = [0x001f]\n[0x0007] = [2]\n[0x0008] = [0]\n[0x0009] = [-5]\n"),
            std::string::npos);
  EXPECT_NE(log.find("\n[0x0019] = [0x0000]\n" + kDashes + "\n"), std::string::npos);
  EXPECT_EQ(log.find("[0x0101]"), std::string::npos);  // private settings need bit 5
}

// Log=1 selects neither range, so only the extra IDs appear. 0x140A is listed twice but printed
// once, and the empty secret 0x1429 prints as [] because only non-empty text is masked.
TEST(LogoutDdm, ExtraIdsAreDumpedWithSecretsMasked) {
  DumpFixture t("[LOG]\r\nLog=1\r\nLOGOUT.DDMID=0x140A\r\nLOGOUT.DDMID=0x1427\r\nLOGOUT.DDMID=0x01B4\r\n"
                "LOGOUT.DDMID=0x1436\r\nLOGOUT.DDMID=0x140A\r\nLOGOUT.DDMID=0x1429\r\n");
  Logout_OutputDDM(LOGOUT_CATEGORY_OUTPUT, nullptr, t.devmode.data(), t.printerData.data());
  EXPECT_EQ(t.Log(), kDashes + "\n[0x140a] = [********]\n[0x1427] = [********]\n[0x01b4] = [********]\n"
                               "[0x1436] = [alice]\n[0x1429] = []\n" + kDashes + "\n");
  EXPECT_EQ(t.Log().find("1234"), std::string::npos);
  EXPECT_EQ(t.Log().find("c2VjcmV0"), std::string::npos);
}

// Every secret setting, each holding a value, is masked wherever a dump
// shows it: as an extra ID, as a private item and in the private range.
TEST(LogoutDdm, EverySecretSettingIsMasked) {
  constexpr WORD kSecrets[] = {0x01B4, 0x0742, 0x140A, 0x141C, 0x1420, 0x1427, 0x1428, 0x1429,
                               0x142E, 0x142F, 0x1437, 0x1438, 0x143D, 0x143E, 0x1441};
  // 0x20 turns on the private range and 0x04 the private items, so one log covers all three ways
  // of showing a setting.
  std::string cfg = "[LOG]\r\nLog=0x25\r\n";
  for (WORD id : kSecrets) cfg += "LOGOUT.DDMID=" + std::to_string(id) + "\r\n";
  DumpFixture t(cfg);
  std::vector<std::string> values;
  for (WORD id : kSecrets) {
    EXPECT_TRUE(Logout_IsSecretDdmId(id)) << id;
    // Each secret gets its own text, Zqaa, Zqbb and so on, so a leaked value points to one
    // setting.
    const char tag = static_cast<char>('a' + values.size());
    values.push_back(std::string("Zq") + tag + tag);  // four characters: the shortest fields hold no more
    t.SetText(id, u16(values.back()).c_str());
  }
  Logout_OutputDDM(LOGOUT_CATEGORY_INPUT, nullptr, t.devmode.data(), t.printerData.data());
  // An ID that cannot be read from the devmode alone writes nothing here; its masked line comes
  // from the dump above.
  for (WORD id : kSecrets) Logout_OutputPrivateDevmode(nullptr, t.devmode.data(), id);
  const std::string log = t.Log();
  for (std::size_t i = 0; i < std::size(kSecrets); ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "\n[0x%04x] = [********]\n", kSecrets[i]);
    EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find(values[i]), std::string::npos) << values[i];
  }
  // This ID lies between secret ones, so it shows that the match is by exact ID and not by range.
  EXPECT_FALSE(Logout_IsSecretDdmId(0x1436));
}

TEST(LogoutDdm, CategoryFilterAndNothingToDump) {
  {
    // 0x10 selects the public settings and 0x40000 is the category filter. A call is dumped only
    // if its category shares that bit: 0x30000 & 0x40000 is 0, so it is dropped.
    DumpFixture t("[LOG]\r\nLog=0x40011\r\n");
    Logout_OutputDDM(LOGOUT_CATEGORY_INPUT & ~0x40000u, nullptr, t.devmode.data(), t.printerData.data());
    Logout_OutputDDM(0x30000, nullptr, t.devmode.data(), t.printerData.data());
    EXPECT_EQ(t.Log(), "");
    Logout_OutputDDM(LOGOUT_CATEGORY_OUTPUT, nullptr, t.devmode.data(), t.printerData.data());
    EXPECT_NE(t.Log().find("[0x0007] = [2]"), std::string::npos);
  }
  {
    DumpFixture t("[LOG]\r\nLog=0x7\r\n");  // no dump bits and no extra IDs
    // With nothing selected the dump returns before writing even the dashed lines.
    Logout_OutputDDM(0, nullptr, t.devmode.data(), t.printerData.data());
    Logout_OutputDDM(0, nullptr, nullptr, nullptr);
    EXPECT_EQ(t.Log(), "");
  }
}

// A null title gives the default heading with its leading line break. The unreadable item leaves
// out its title too, since the value is read before anything is written.
TEST(LogoutDdm, PrivateItemLines) {
  DumpFixture t("[LOG]\r\nLog=5\r\n");
  Logout_OutputPrivateDevmode(nullptr, t.devmode.data(), 0x01B4);
  Logout_OutputPrivateDevmode(u"<One>", t.devmode.data(), 0x0007);
  Logout_OutputPrivateDevmode(u"<Unread>", t.devmode.data(), 0x1436);  // printer data: not in the devmode
  EXPECT_EQ(t.Log(),
            "\n<PrivateDevmode>\nFunctionID:436(0x1B4)       = ********\n"
            "<One>\nFunctionID:7(0x7)       = 2\n");
}

// Looks for the first and last IDs of the private range, 0x0101 and 0x01D3, with the masked
// mailbox password between them.
TEST(LogoutDdm, PrivateRangeMasksTheMailboxPassword) {
  DumpFixture t("[LOG]\r\nLog=0x21\r\n");
  Logout_OutputDDM(LOGOUT_CATEGORY_INPUT, nullptr, t.devmode.data(), t.printerData.data());
  const std::string log = t.Log();
  EXPECT_NE(log.find("\n[0x0101] = ["), std::string::npos);
  EXPECT_NE(log.find("\n[0x01b4] = [********]\n"), std::string::npos);
  EXPECT_NE(log.find("\n[0x01d3] = ["), std::string::npos);
  EXPECT_EQ(log.find("9876"), std::string::npos);
  EXPECT_EQ(log.find("[0x0007]"), std::string::npos);  // public settings need bit 4
}
