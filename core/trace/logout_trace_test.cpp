/*
 * Runs the trace log in a temporary system root and compares the exact bytes of the log file, or
 * the lines the debugger received. The log's state lives as long as the process, so each test
 * starts with a TraceRoot, which writes the cfg file and has the switch read again. The tests
 * cover the switch, line output and its limits, the two devmode dumps, password masking and the
 * extra IDs.
 */
#include "core/trace/logout_trace.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/unicode.h"
#include "platform/system/msgbox.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"
#include "platform/testing/temp_sysroot.h"

namespace {

const char16_t kLogPath[] = u"C:\\DEBUG_LOG\\WINNT\\DDI_PRNUI_TRACE_LOG.txt";

// A fresh root with the switch file and a fixed clock: the log's lines carry
// no time, so the same calls always give the same bytes.
struct TraceRoot {
  TempSysroot root;
  // An empty cfg writes no file at all, which gives the case of a missing switch file.
  explicit TraceRoot(const std::string& cfg) {
    if (!cfg.empty()) {
      EXPECT_TRUE(root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", cfg));
    }
    zk_clock_fix(SYSTEMTIME{2026, 12, 6, 26, 9, 30, 0, 0});
    // Without this a test would run with the mask that the test before it left in the process.
    Logout_SetLogoutStatus();
  }
  ~TraceRoot() { zk_clock_release(); }
  std::string Log() const {
    // Opened as binary, so the line ends are compared as they were written. A missing file gives
    // an empty string.
    std::ifstream f(root.host(kLogPath), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool LogExists() const { return std::filesystem::exists(root.host(kLogPath)); }
  bool LogDirectoryExists() const { return std::filesystem::exists(root.host(u"C:\\DEBUG_LOG")); }
};

// Goes once through the open/close pair, the entry and exit lines, a plain line and both dumps;
// the mask decides which of them leave a trace.
void CallEverything() {
  Logout_OpenFile();
  Logout_InDDIFunctionTraceLog(u"DrvDocumentEvent");
  Logout_OutputString(u"value %d", 5);
  DEVMODEW dm{};
  Logout_OutputPublicDevmode(nullptr, &dm);
  Logout_OutputdmFields(nullptr, &dm);
  Logout_OutDDIFunctionTraceLog(u"DrvDocumentEvent RetValue = %d", 1);
  Logout_CloseFile();
}

}  // namespace

// Each value fails for its own reason: 0x2 lacks bit 0, 0x000000003 has nine digits after the
// prefix, and 2147483651 is 0x80000003 written with ten decimal digits, so only the hexadecimal
// form can set bit 31.
TEST(LogoutSwitch, OffWritesNothingAnywhere) {
  for (const char* cfg : {"", "[LOG]\r\nLog=0\r\n", "[LOG]\r\nLog=0x2\r\n", "[LOG]\r\nLog=123456789\r\n",
                          "[LOG]\r\nLog=0x000000003\r\n", "[LOG]\r\nLog=2147483651\r\n",
                          "[LOG]\r\nLog=abc\r\n", "[LOG]\r\nLog=-3\r\n", "[OTHER]\r\nLog=3\r\n"}) {
    TraceRoot t(cfg);
    zk_msgbox_clear();
    CallEverything();
    EXPECT_FALSE(Logout_OutputString(u"x"));
    EXPECT_FALSE(t.LogDirectoryExists()) << cfg;
    EXPECT_TRUE(zk_debug_output().empty()) << cfg;
  }
}

TEST(LogoutSwitch, MasksOfUpToEightDigitsAreRead) {
  TraceRoot t("[LOG]\r\nLog=0x800003\r\n");
  EXPECT_EQ(Logout_GetMask(), 0x800003u);
  // Eight digits, the most that are accepted.
  ASSERT_TRUE(t.root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", "[LOG]\r\nLog=12345679\r\n"));
  EXPECT_EQ(Logout_GetMask(), 0x800003u);  // read once
  Logout_SetLogoutStatus();
  EXPECT_EQ(Logout_GetMask(), 12345679u);
  // Section and key are written in another case here and must still be found.
  ASSERT_TRUE(t.root.write_file(zk_driver_directory() + u"\\qrvtwj.cfg", "[log]\r\nLOG=0x8000FFFF\r\n"));
  Logout_SetLogoutStatus();
  EXPECT_EQ(Logout_GetMask(), 0x8000FFFFu);
}

// Mask 3 is bit 0 and the entry/exit bit, so the two dumps stay silent. The last line ends with
// two line feeds, one from the OUT format and one from the writer.
TEST(LogoutLines, EntryAndExitLinesOnlyWithMask3) {
  TraceRoot t("[LOG]\r\nLog=3\r\n");
  CallEverything();
  EXPECT_EQ(t.Log(),
            "IN <<DrvDocumentEvent\n"
            "value 5\n"
            "OUT>>DrvDocumentEvent RetValue = 1\n\n");
}

TEST(LogoutLines, Bit31SendsLinesToTheDebuggerAndNeverCreatesTheFile) {
  TraceRoot t("[LOG]\r\nLog=0x80000003\r\n");
  zk_msgbox_clear();
  CallEverything();
  EXPECT_FALSE(t.LogExists());
  EXPECT_FALSE(t.LogDirectoryExists());
  const auto lines = zk_debug_output();
  // Only the last three lines are compared, so anything sent to the debugger earlier does not
  // matter.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], u"IN <<DrvDocumentEvent\n");
  EXPECT_EQ(lines[lines.size() - 2], u"value 5\n");
  EXPECT_EQ(lines[lines.size() - 1], u"OUT>>DrvDocumentEvent RetValue = 1\n\n");
}

// Checks both sides of the limit: the line of 513 characters is in the log, and nothing of the
// longer two is, not even a cut line.
TEST(LogoutLines, LinesOf514CharactersOrMoreAreDropped) {
  TraceRoot t("[LOG]\r\nLog=1\r\n");
  const std::u16string l513(513, u'a'), l514(514, u'b'), l600(600, u'c');
  EXPECT_TRUE(Logout_OutputString(u"%s", l513.c_str()));
  EXPECT_FALSE(Logout_OutputString(u"%s", l514.c_str()));
  EXPECT_FALSE(Logout_OutputString(u"%s", l600.c_str()));
  EXPECT_EQ(t.Log(), std::string(513, 'a') + "\n");
}

TEST(LogoutLines, AnsiConversionAndAppending) {
  TraceRoot t("[LOG]\r\nLog=1\r\n");
  ASSERT_TRUE(t.root.write_file(kLogPath, "earlier\n"));
  Logout_OutputString(u"caf\u00e9 %s=%X", u"mask", 0xABCu);
  // The accented letter becomes the single byte E9, and the line already in the file stays in
  // front.
  EXPECT_EQ(t.Log(), "earlier\ncaf\xe9 mask=ABC\n");
}

// Several processes tracing at once: the file ends with every line of each.
TEST(LogoutLines, LinesOfSeveralProcessesAreAllKept) {
  TraceRoot t("[LOG]\r\nLog=1\r\n");
  constexpr int kProcesses = 4, kLines = 500;
  // Written before the fork, so the file exists and its path is built when the children start. The
  // handle is closed again after this line, so each child opens its own.
  ASSERT_TRUE(Logout_OutputString(u"start"));
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Logout_OpenFile();
      for (int k = 0; k < kLines; ++k)
        if (!Logout_OutputString(u"process %d line %d", i, k)) _exit(2);
      Logout_CloseFile();
      // _exit ends the child at once, without running the destructors of the parent's objects or
      // the remaining tests.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string log = t.Log();
  std::size_t lines = 0;
  for (char c : log) lines += c == '\n';
  // One start line and 4 times 500 lines make 2001.
  EXPECT_EQ(lines, 1u + kProcesses * kLines);
  EXPECT_NE(log.find("\nprocess 3 line 499\n"), std::string::npos);
}

// The count goes 1, 2, 1, 0: "two" is still written through the held handle, the third close finds
// 0, and "three" opens the file for itself.
TEST(LogoutLines, OpenFileKeepsOneHandleAcrossLines) {
  TraceRoot t("[LOG]\r\nLog=1\r\n");
  Logout_OpenFile();
  Logout_OpenFile();
  Logout_OutputString(u"one");
  Logout_CloseFile();
  Logout_OutputString(u"two");
  Logout_CloseFile();
  Logout_CloseFile();  // one close too many does nothing
  Logout_OutputString(u"three");
  EXPECT_EQ(t.Log(), "one\ntwo\nthree\n");
}

TEST(LogoutDumps, PublicDevmodeLines) {
  TraceRoot t("[LOG]\r\nLog=5\r\n");
  DEVMODEW dm{};
  // Fills all 32 characters, so the dump has to stop at the end of the field, not at a terminator.
  for (WCHAR& c : dm.dmDeviceName) c = u'N';  // no terminator within the field
  u16_copy(dm.dmFormName, CCHFORMNAME, u"A4");
  dm.dmSpecVersion = 0x0401;
  dm.dmFields = 0x1A2B;
  dm.dmOrientation = 1;
  dm.dmPaperSize = 9;
  dm.dmPrintQuality = -3;
  dm.dmPanningHeight = 77;
  Logout_OutputPublicDevmode(nullptr, &dm);
  Logout_OutputPublicDevmode(u"<Mine>", nullptr);
  const std::string log = t.Log();
  // rfind with position 0 finds a match only at the very start, so this checks how the log begins.
  // 0x0401 appears as 1025 because only dmFields is printed in hexadecimal.
  EXPECT_EQ(log.rfind("\n<PublicDevmode>\ndmDeviceName       =" + std::string(32, 'N') +
                          "\ndmSpecVersion      =1025\ndmDriverVersion    =0\n",
                      0),
            0u);
  EXPECT_NE(log.find("\ndmFields           =1A2B\ndmOrientation      =1\ndmPaperSize        =9\n"),
            std::string::npos);
  EXPECT_NE(log.find("\ndmPrintQuality     =-3\n"), std::string::npos);
  EXPECT_NE(log.find("\ndmFormName         =A4\n"), std::string::npos);
  EXPECT_NE(log.find("\ndmDisplayFrequency =0\n"), std::string::npos);
  EXPECT_NE(log.find("\ndmPanningHeight    =77\n<Mine>\nlpdevmode = NULL\n"), std::string::npos);
}

TEST(LogoutDumps, FieldMaskLinesInTheirOrder) {
  // Mask 9 is bit 0 and bit 3, so only the field dump is on.
  TraceRoot t("[LOG]\r\nLog=9\r\n");
  DEVMODEW dm{};
  dm.dmFields = 0x1 | 0x800000 | 0x10000000;
  Logout_OutputdmFields(nullptr, &dm);
  Logout_OutputdmFields(nullptr, nullptr);
  const std::string log = t.Log();
  EXPECT_EQ(log.rfind("\n<dmFields>\ndmOrientation = ON\ndmPaperSize = OFF\n", 0), 0u);
  EXPECT_NE(log.find("dmDisplayFrequen = OFF\ndmICMMetHod = OFF\ndmICMintent = OFF\ndmMediaType = OFF\n"
                     "dmDitherType = ON\ndmPanningWidth = ON\ndmPanningHeight = OFF\n\n<dmFields>\n"
                     "lpDevmode = NULL\n"),
            std::string::npos);
  size_t lines = 0;
  for (char c : log) lines += c == '\n';
  // The first title takes two lines because it starts with a line feed, then come 26 fields, then
  // the second title and its NULL line.
  EXPECT_EQ(lines, 2u + 26u + 3u);
}

TEST(LogoutMasking, FaxLinePasswordGroupsAreMasked) {
  TraceRoot t("[LOG]\r\nLog=1\r\n");
  Logout_OutputString(u"@PJL SET JOBATTR=\"@FAEN=9123456{400421Zm9vYg==}{20}{30}{5F-77}{6secret}\"");
  // The group holds just the four mailbox digits, so nothing is left to mask.
  Logout_OutputString(u"@FANU=555{40007}{20}{30}");  // a mailbox without a password
  Logout_OutputString(u"not a fax line {6keep}");
  // The second command is masked too, because the scan runs on to the end of the line from the
  // first one.
  Logout_OutputString(u"@FAEN=1{6first} @FANU=2{6second}");  // both forms in one text
  EXPECT_EQ(t.Log(),
            "@PJL SET JOBATTR=\"@FAEN=9123456{40042*********}{20}{30}{5F-77}{6******}\"\n"
            "@FANU=555{40007}{20}{30}\n"
            "not a fax line {6keep}\n"
            "@FAEN=1{6*****} @FANU=2{6******}\n");
}

// The fax commands in any case, and 8-bit lines in a double-byte code page
// whose characters end in the byte of '}': the whole password stays masked.
TEST(LogoutMasking, FaxLinesInAnyCaseAndDoubleByteTextAreMasked) {
  TraceRoot t("[LOG]\r\nLog=1\r\n");
  Logout_OutputString(u"@fanu=1{6lower} @FaEn=2{400421secret}");
  // The %hs argument is widened through this code page, so the two bytes must become one character
  // before the search for the closing brace.
  ASSERT_TRUE(zk_codepage_set_acp(932));
  // 0x83 0x7D is one character (U+30DE) whose second byte is the code of '}'.
  Logout_OutputString(u"%hs", "@FANU=555{40007ab\x83\x7d" "cd}{6pw\x83\x7dsecret}");
  // The code page is process-wide, so it is set back for the tests that follow.
  zk_codepage_set_acp(1252);
  const std::string log = t.Log();
  // Five stars stand for a, b, the double-byte character, c and d; nine stand for p, w, that
  // character and the six letters of "secret".
  EXPECT_EQ(log, "@fanu=1{6*****} @FaEn=2{40042*******}\n@FANU=555{40007*****}{6*********}\n");
  for (const char* secret : {"lower", "secret", "cd"}) EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST(LogoutSwitch, ExtraIdsAreReadInOrderWithoutRepeats) {
  TraceRoot t("[LOG]\r\nLog=1\r\nLOGOUT.DDMID=0x0101\r\nlogout.ddmid=300\r\nLOGOUT.DDMID=257\r\n"
              "LOGOUT.DDMID=junk\r\nLOGOUT.DDMID=0x10000\r\nLOGOUT.DDMIDX=5\r\nLOGOUT.DDMID=0x140A\r\n");
  // 257 repeats 0x0101, "junk" is no number, 0x10000 does not fit a WORD and LOGOUT.DDMIDX is
  // another key, so three IDs remain.
  WORD ids[8] = {};
  ASSERT_EQ(Logout_GetExtraDdmIds(ids, 8), 3);
  EXPECT_EQ(ids[0], 0x0101);
  EXPECT_EQ(ids[1], 300);
  EXPECT_EQ(ids[2], 0x140A);
}
