// Job headers built from a device description written by ddd-build (the
// sample model with its own QJCL command list), read through the driver's
// reader and settings layer, with a fixed clock and user name. Each expected
// text is a listing written by hand from the command records below.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/common/qzlib_util.h"
#include "core/ddd/ddd_file.h"
#include "core/devmode/kvtdevmode.h"
#include "core/jobheader/fax_address.h"
#include "core/jobheader/qjcl_header.h"
#include "core/settings/ddm_value.h"
#include "core/testing/ddd_model_support.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"
#include "platform/system/timeutil.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// The command list of the header model: a fixed JOBATTR line, the copies,
// a colour line of which one of two conditions holds, the built-in block, the
// login user, and two lines for secure printing.
const char kCommands[] = R"(
record 15 1
  setting 0
  command "@PJL SET JOBATTR="
  argument "\"@JOBNAME=ZK\""
end
record 15 2
  setting 0x000C
  command "@PJL SET QTY="
end
record 15 3
  setting 0
  conditions [(0, 1, 0x010E, 3:2, 4)]
  command "@PJL SET JOBATTR="
  argument "\"@COLOR=ON\""
end
record 15 4
  setting 0
  conditions [(0, 2, 0x010E, 3:2, 4)]
  command "@PJL SET JOBATTR="
  argument "\"@COLOR=OFF\""
end
record 15 5
  setting 0
  command "%"
end
record 15 6
  setting 0x2001
  command "@PJL SET JOBATTR="
  argument "@LUNA="
end
record 15 7
  setting 0
  conditions [(0, 1, 0x014E, 3:1, 4)]
  command "@PJL SET JOBATTR="
  argument "\"@JOBK=SECURE\""
end
record 15 8
  setting 0x0727
  conditions [(0, 1, 0x014E, 3:1, 4)]
  command "@PJL SET JOBATTR="
  argument "@SDNM="
end
record 15 9
  setting 0x0708
  conditions [(0, 1, 0x0708, 3:1, 4)]
  command "@PJL SET JOBATTR="
  argument "@DLTM="
end
)";

// The sample model's source with its QJCL records replaced by `commands`
// and some printer-information items changed.
std::string modelSource(const std::vector<std::pair<int, std::string>>& items, const std::string& commands) {
  // The source root: ZK_SOURCE_DIR, or the root this file was compiled from.
  const char* env = std::getenv("ZK_SOURCE_DIR");
  std::string root = env != nullptr ? env : __FILE__;
  if (env == nullptr) root = root.substr(0, root.rfind("/core/jobheader/"));
  std::ifstream in(root + "/testdata/models/sample.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  EXPECT_FALSE(text.empty());
  text = std::regex_replace(text, std::regex("record 15 [0-9]+\\n(.*\\n)*?end\\n"), "");
  for (const auto& [item, value] : items) {
    std::regex line("(^|\\n)item " + std::to_string(item) + " [^\\n]*");
    std::string replacement = "$1item " + std::to_string(item) + " " + value;
    if (std::regex_search(text, line))
      text = std::regex_replace(text, line, replacement);
    else
      text += "\nitem " + std::to_string(item) + " " + value + "\n";
  }
  return text + commands;
}

const std::string kUel = "\x1b%-12345X";
const std::string kComments = "@PJL COMMENT DATE=03/07/2011\n@PJL COMMENT TIME=09:05:03\n";

class QjclModel : public ::testing::Test {
 protected:
  void open(const std::vector<std::pair<int, std::string>>& items) {
    std::u16string path = dddTestBuild(modelSource(items, kCommands));
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(ddd_OpenFile(path.c_str(), 0, &main, &companion), DDD_OK);
    zk_clock_fix(SYSTEMTIME{2011, 3, 1, 7, 9, 5, 3, 0});
    zk_identity_set_user(u"alice");
    ctx.devmode = devmode.data();
    ctx.printerData = printerData.data();
    ctx.builtinOn = 1;
  }
  void TearDown() override {
    if (main.open) ddd_CloseFile(&main, &companion);
  }

  void set(WORD id, long long v) {
    WORD type = 0, exposed = 0;
    DWORD typeSize = 0, capacity = 0;
    ASSERT_EQ(dma_GetInfo(id, &type, &exposed, &typeSize, &capacity, devmode.data(), printerData.data(), nullptr,
                          nullptr, nullptr),
              DDM_OK);
    if (exposed != 0) type = exposed;
    DWORD size = 0;
    dma_GetDataSize(id, type, &size);
    auto n = static_cast<std::uint32_t>(v);
    ASSERT_EQ(ddm_SetValue(id, devmode.data(), printerData.data(), type, size, &n), DDM_OK) << std::hex << id;
  }
  void setText(WORD id, const std::u16string& text) {
    const WCHAR* p = text.c_str();
    ASSERT_EQ(ddm_SetValue(id, devmode.data(), printerData.data(), 6, static_cast<DWORD>((text.size() + 1) * 2), &p),
              DDM_OK);
  }

  std::string head() {
    QjclDevice device{&main, &companion, nullptr};
    int size = qjcl_bufferSizeHead(device);
    EXPECT_GT(size, 0);
    if (size <= 0) return {};
    std::vector<char> buf(static_cast<std::size_t>(size));
    int n = qjcl_getQJCLCommandsHead(device, &ctx, buf.data(), buf.size());
    EXPECT_GE(n, 0);
    return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
  }
  std::string tail() {
    QjclDevice device{&main, &companion, nullptr};
    std::vector<char> buf(static_cast<std::size_t>(qjcl_bufferSizeTail(device)));
    int n = qjcl_getQJCLCommandsTail(device, buf.data(), buf.size());
    return n > 0 ? std::string(buf.data(), static_cast<std::size_t>(n)) : std::string();
  }

  TempSysroot root;
  DddFile main{};
  DddFile companion{};
  std::vector<BYTE> devmode = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
  std::vector<BYTE> printerData = std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0);
  QjclJobContext ctx;
};

// PJL framing (bit 18) and BKTP (bit 26).
const std::vector<std::pair<int, std::string>> kPjlModel = {{26, "0x04040000"}};

TEST_F(QjclModel, PlainJob) {
  open(kPjlModel);
  set(0x000C, 2);
  set(0x010E, 2);
  ctx.documentName = u"report.txt";
  EXPECT_EQ(head(), kUel + kComments +
                        "@PJL COMMENT DNAME=report.txt\n"
                        "@PJL SET JOBATTR=\"@JOBNAME=ZK\"\n"
                        "@PJL SET QTY=2\n"
                        "@PJL SET JOBATTR=\"@COLOR=ON\"\n"
                        "@PJL SET JOBATTR=\"@LUNA=alice\"\n");
  EXPECT_EQ(ctx.bktpOffset, 0u);
  EXPECT_EQ(tail(), kUel + "@PJL EOJ\n");
}

TEST_F(QjclModel, ConditionsThatHoldAndFail) {
  open(kPjlModel);
  set(0x000C, 1);
  set(0x010E, 1);  // the colour-on condition fails, the colour-off one holds
  EXPECT_EQ(head(), kUel + kComments +
                        "@PJL SET JOBATTR=\"@JOBNAME=ZK\"\n"
                        "@PJL SET QTY=1\n"
                        "@PJL SET JOBATTR=\"@COLOR=OFF\"\n"
                        "@PJL SET JOBATTR=\"@LUNA=alice\"\n");
}

TEST_F(QjclModel, SecurePrintJobWithBktpPlaceholder) {
  open(kPjlModel);
  set(0x000C, 1);
  set(0x010E, 2);
  set(0x014E, 1);  // secure job
  set(0x014F, 1);  // automatic security document name
  set(0x0141, 2);  // BKTP: booklet layout, switched on
  set(0x01BE, 1);
  set(0x0530, 1);
  ctx.documentName = u"payroll.xls";
  const std::string before = kUel + kComments +
                             "@PJL COMMENT DNAME=payroll.xls\n"
                             "@PJL SET JOBATTR=\"@JOBNAME=ZK\"\n"
                             "@PJL SET QTY=1\n"
                             "@PJL SET JOBATTR=\"@COLOR=ON\"\n";
  std::string text = head();
  EXPECT_EQ(text, before + std::string(38, ' ') + "\n" +
                      "@PJL SET JOBATTR=\"@LUNA=alice\"\n"
                      "@PJL SET JOBATTR=\"@JOBK=SECURE\"\n"
                      "@PJL SET JOBATTR=\"@SDNM=payroll.xls\"\n");
  EXPECT_EQ(ctx.bktpOffset, before.size());
  std::vector<char> bytes(text.begin(), text.end());
  ASSERT_EQ(qjcl_WriteBKTP(bytes.data(), bytes.size(), ctx.bktpOffset, true, 3), 1);
  EXPECT_EQ(std::string(bytes.data() + before.size(), 39), "@PJL SET JOBATTR=\"@BKTP=3\"" + std::string(12, ' ') + "\n");
}

TEST_F(QjclModel, DocumentNameCannotAddItsOwnLines) {
  open(kPjlModel);
  set(0x000C, 1);
  set(0x010E, 2);
  set(0x014E, 1);
  set(0x014F, 1);
  ctx.documentName = u"a\r\n@PJL SET QTY=99\r\n";
  EXPECT_EQ(head(), kUel + kComments +
                        "@PJL SET JOBATTR=\"@JOBNAME=ZK\"\n"
                        "@PJL SET QTY=1\n"
                        "@PJL SET JOBATTR=\"@COLOR=ON\"\n"
                        "@PJL SET JOBATTR=\"@LUNA=alice\"\n"
                        "@PJL SET JOBATTR=\"@JOBK=SECURE\"\n");
}

TEST_F(QjclModel, FaxJob) {
  // A fax device (item 23 = 1) with room for 4 lines of 256 bytes.
  open({{26, "0x00040000"}, {23, "1"}, {24, "4"}, {25, "256"}});
  set(0x000C, 1);
  set(0x010E, 1);
  set(0x017C, 2);
  setText(0x1417, u"9");
  set(0x1418, 0);
  set(0x0708, 1);
  set(0x0709, 22);
  set(0x070A, 15);

  std::vector<std::uint8_t> list(FAX_HEADER_BYTES + 2 * FAX_ENTRY_BYTES, 0);
  FaxListHeader h{};
  std::memcpy(h.tag, u"TFAX001", 16);
  h.count = 2;
  std::memcpy(list.data(), &h, sizeof h);
  const char16_t* numbers[] = {u"123456", u"777"};
  for (int i = 0; i < 2; ++i) {
    FaxEntry e{};
    std::memcpy(e.number, numbers[i], std::char_traits<char16_t>::length(numbers[i]) * 2);
    e.line = 1;
    e.comMode = static_cast<WORD>(i);
    std::memcpy(list.data() + FAX_HEADER_BYTES + i * FAX_ENTRY_BYTES, &e, sizeof e);
  }
  FaxAddressInfo* info =
      CreateFaxAddressInfoFromMem(nullptr, nullptr, static_cast<DWORD>(list.size()), list.data(), nullptr);
  ASSERT_NE(info, nullptr);
  QjclFaxRange range{0, 1, info};
  ctx.faxRange = &range;
  EXPECT_EQ(head(), kUel + kComments +
                        "@PJL SET JOBATTR=\"@JOBNAME=ZK\"\n"
                        "@PJL SET QTY=1\n"
                        "@PJL SET JOBATTR=\"@COLOR=OFF\"\n"
                        "@PJL SET JOBATTR=\"@FANU=9123456{20}{30}\"\r\n"
                        "@PJL SET JOBATTR=\"@FANU=9777{20}{32}\"\r\n"
                        "@PJL SET JOBATTR=\"@LUNA=alice\"\n"
                        "@PJL SET JOBATTR=\"@DLTM=22:15\"\n");
  // One header per destination, as the plug-in builds them.
  range = QjclFaxRange{1, 1, info};
  std::string second = head();
  EXPECT_EQ(second.find("9123456"), std::string::npos);
  EXPECT_NE(second.find("@FANU=9777{20}{32}"), std::string::npos);
  DeleteFaxAddressInfo(info);
}

}  // namespace

namespace {

// The built-in commands through the command library the device description
// names (library kind 3, QRVZDOCM.DLL), loaded from the driver directory: the
// stand-in library built beside the tests answers with fixed texts.
TEST_F(QjclModel, BuiltInCommandsThroughTheCommandLibrary) {
  std::error_code ec;
  std::string lib = dddTestBuildDir() + "/lib/libqrvzdocm.so";
  std::string driverDir = root.host(dddTestDriverPath(u""));
  std::filesystem::create_directories(driverDir, ec);
  std::filesystem::create_symlink(lib, driverDir + "/libqrvzdocm.so", ec);
  ASSERT_FALSE(ec) << ec.message();
  // PJL framing, NLPP, HOAD and CNAM.
  open({{26, "0x0024000C"}});
  set(0x000C, 1);
  set(0x010E, 2);
  set(0x0127, 4);   // 4 pages per sheet: N-up code 2
  set(0x144B, 1);   // job accounting on
  EXPECT_EQ(head(), kUel + kComments +
                        "@PJL SET JOBATTR=\"@JOBNAME=ZK\"\n"
                        "@PJL SET QTY=1\n"
                        "@PJL SET JOBATTR=\"@COLOR=ON\"\n"
                        "@PJL SET JOBATTR=\"@NLPP=2\"\n"
                        "@PJL SET JOBATTR=\"@HOAD=192.0.2.10\"\n"
                        "@PJL SET JOBATTR=\"@JOAU=5:zkuser@zkhost:0:0\"\n"
                        "@PJL SET JOBATTR=\"@CNAM=ZKHOST\"\n"
                        "@PJL SET JOBATTR=\"@LUNA=alice\"\n");
}

// A command library named with a way out of the driver directory is never
// loaded: the built-in commands fail as for a missing library.
TEST_F(QjclModel, CommandLibraryOutsideTheDriverDirectoryIsNotLoaded) {
  std::error_code ec;
  std::string lib = dddTestBuildDir() + "/lib/libqrvzdocm.so";
  std::string driverDir = root.host(dddTestDriverPath(u""));
  std::string parent = driverDir.substr(0, driverDir.find_last_of('/', driverDir.size() - 2));
  std::filesystem::create_directories(parent, ec);
  std::filesystem::create_symlink(lib, parent + "/libqrvzdocm.so", ec);
  ASSERT_FALSE(ec) << ec.message();
  for (const char* name : {"\"..\\\\QRVZDOCM.DLL\"", "\"../QRVZDOCM.DLL\"", "\"C:QRVZDOCM.DLL\""}) {
    SCOPED_TRACE(name);
    if (main.open) ddd_CloseFile(&main, &companion);
    open({{26, "0x0024000C"}, {20, name}});
    set(0x000C, 1);
    set(0x0127, 4);
    QjclDevice device{&main, &companion, nullptr};
    std::vector<char> buf(static_cast<std::size_t>(qjcl_bufferSizeHead(device)));
    EXPECT_EQ(qjcl_getQJCLCommandsHead(device, &ctx, buf.data(), buf.size()), QJCL_ERR_LIBRARY);
    EXPECT_EQ(GetModuleHandleW(u"qrvzdocm.dll"), nullptr);
  }
}

}  // namespace

namespace {

// A user-defined insert paper takes its size from the printer form of the
// paper's default name, in whole millimetres.
TEST_F(QjclModel, UserDefinedInsertPaperFromTheFormsDatabase) {
  const char kInsert[] = R"(
record 15 1
  setting 0x019B
  command "@PJL SET JOBATTR="
  argument "@INSP="
end
)";
  std::u16string path = dddTestBuild(modelSource({{26, "0x00040000"}}, kInsert));
  ASSERT_EQ(ddd_OpenFile(path.c_str(), 0, &main, &companion), DDD_OK);
  zk_clock_fix(SYSTEMTIME{2011, 3, 1, 7, 9, 5, 3, 0});
  ctx.devmode = devmode.data();
  ctx.printerData = printerData.data();

  WCHAR name[QZLIB_USRDEF_NAME_CCH] = {};
  ASSERT_TRUE(qzLib_GetUsrDefPap_DefaultName(0, name));
  zk_identity_set_admin(true);
  HANDLE server = nullptr;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, SERVER_ACCESS_ADMINISTER};
  ASSERT_TRUE(OpenPrinterW(nullptr, &server, &admin));
  FORM_INFO_1W form{0, name, SIZEL{210040, 296960}, RECTL{0, 0, 210040, 296960}};
  ASSERT_TRUE(AddFormW(server, 1, reinterpret_cast<LPBYTE>(&form)));
  ClosePrinter(server);

  set(0x019B, qzLib_GetUsrDefPapID(0));
  set(0x0199, 4);
  set(0x019C, 1);
  EXPECT_EQ(head(), kUel + kComments + "@PJL SET JOBATTR=\"@INSP=UNFIXED:297:210\"\n");
  set(0x019C, 2);
  EXPECT_EQ(head(), kUel + kComments + "@PJL SET JOBATTR=\"@INSP=UNFIXED:210:297\"\n");
  // Another user paper without a form: the value cannot be formed and the line is left out.
  set(0x019B, qzLib_GetUsrDefPapID(1));
  EXPECT_EQ(head(), kUel + kComments);
}

}  // namespace
