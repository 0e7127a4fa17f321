// Form registration through the built generator: the bytes between FF DE
// and FF DD go to the printer and into the form file, in a directory made
// level by level; hostile folders and names are refused.
#include "spool-gen/formreg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/settings/ddm_tables.h"
#include "core/settings/ddm_value.h"
#include "platform/base/fault.h"
#include "platform/system/files.h"
#include "platform/system/msgbox.h"
#include "platform/testing/temp_sysroot.h"
#include "spool-gen/testing/kvt_stream.h"

namespace {

const std::u16string kPrinter = u"ZEKOR Form Printer";
constexpr std::uint32_t kVersion = 0x01020009;

class FormRegTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(spl_test_install(kPrinter, &error)) << error;
    devmode = spl_test_devmode(kPrinter);
    printerData = spl_test_printerdata(kPrinter);
  }
  void SetText(WORD id, const std::u16string& text) {
    std::u16string t = text;
    t.push_back(0);
    const WCHAR* text16 = t.data();  // strings go by the address of their pointer
    ASSERT_EQ(ddm_SetValue(id, devmode.data(), nullptr, DDM_TYPE_STRING, static_cast<DWORD>(t.size() * 2), &text16), 0)
        << std::hex << id;
  }
  // The form's records; a job that stops early leaves out the form's end or the job's close.
  enum class Cut { none, beforeFormEnd, beforeClose };
  SplStream Job(Cut cut = Cut::none) {
    SplStream s = spl_test_job_start(devmode, printerData, kVersion);
    SplStream body;
    body.rec(KVT_AD, SplPayload().u16(777));
    s.rec(KVT_FF_DE).append(spl_test_page(body));
    if (cut == Cut::beforeFormEnd) return s;
    s.rec(KVT_FF_DD);
    if (cut == Cut::beforeClose) return s.rec(KVT_EB);
    s.append(spl_test_job_end());
    return s;
  }
  bool Run(SplTestRun* run, Cut cut = Cut::none, bool abort = false) {
    std::string error;
    EXPECT_TRUE(spl_test_run(kPrinter, Job(cut).bytes, {}, run, &error, abort)) << error;
    return !run->result.writes.empty() && run->result.writes.back();
  }
  std::vector<BYTE> FileBytes(const std::u16string& path) {
    std::vector<BYTE> bytes;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return bytes;
    BYTE buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) bytes.insert(bytes.end(), buf, buf + got);
    CloseHandle(f);
    return bytes;
  }
  TempSysroot root;
  std::vector<std::uint8_t> devmode;
  std::vector<std::uint8_t> printerData;
};

TEST_F(FormRegTest, TheFormFileHoldsTheBytesTheFormSent) {
  SetText(0x0725, u"C:\\Forms\\Sub");
  SetText(0x0152, u"Invoice");
  SplTestRun run;
  ASSERT_TRUE(Run(&run));
  const std::vector<BYTE> form = FileBytes(u"C:\\Forms\\Sub\\Invoice.frm");
  ASSERT_FALSE(form.empty());
  // The same bytes went to the printer, in one piece.
  EXPECT_NE(std::search(run.job.begin(), run.job.end(), form.begin(), form.end()), run.job.end());
  const BYTE page[4] = {'A', 'D', 0x03, 0x09};
  EXPECT_NE(std::search(form.begin(), form.end(), page, page + 4), form.end());
  // The header before FF DE is not in the file.
  EXPECT_LT(form.size(), run.job.size());
}

TEST_F(FormRegTest, ATrailingSeparatorGivesTheSamePathAndUncLevels) {
  SetText(0x0725, u"C:\\Forms\\");
  SetText(0x0152, u"Memo");
  SplTestRun run;
  ASSERT_TRUE(Run(&run));
  EXPECT_FALSE(FileBytes(u"C:\\Forms\\Memo.frm").empty());
}

TEST_F(FormRegTest, HostileFoldersAndNamesAreRefused) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"C:\\Forms\\..\\Windows", u"Invoice"}, {u"Forms", u"Invoice"},   {u"C:\\Forms", u"..\\x"},
      {u"C:\\Forms", u"a/b"},                  {u"C:\\Forms", u""},       {u"", u"Invoice"},
  };
  for (const auto& [dir, name] : cases) {
    SetText(0x0725, dir);
    SetText(0x0152, name);
    SplTestRun run;
    EXPECT_FALSE(Run(&run)) << std::string(dir.begin(), dir.end()) << " " << std::string(name.begin(), name.end());
  }
  EXPECT_EQ(GetFileAttributesW(u"C:\\Windows\\Invoice.frm"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FormRegTest, AFolderThatCannotBeMadeAsksTheUser) {
  HANDLE f = CreateFileW(u"C:\\Blocked", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
  SetText(0x0725, u"C:\\Blocked\\Forms");
  SetText(0x0152, u"Invoice");
  zk_msgbox_script({IDOK});
  SplTestRun ok;
  EXPECT_TRUE(Run(&ok));  // printed without a kept copy
  zk_msgbox_script({IDCANCEL});
  SplTestRun cancel;
  EXPECT_FALSE(Run(&cancel));
}

// A form file missing bytes the printer got would register a broken form: a job whose form file may be cut
// short keeps none.
TEST_F(FormRegTest, AJobThatFailsOrStopsWhileTheFormIsWrittenKeepsNoFormFile) {
  SetText(0x0725, u"C:\\Forms");
  SetText(0x0152, u"Invoice");
  struct Case {
    const char* what;
    Cut cut;
    bool abort;
    bool failWrites;
  };
  const Case cases[] = {
      {"a failed write", Cut::none, false, true},
      {"released inside the form", Cut::beforeFormEnd, false, false},
      {"aborted inside the form", Cut::beforeFormEnd, true, false},
      {"released after the form, never closed", Cut::beforeClose, false, false},
  };
  for (const Case& c : cases) {
    if (c.failWrites) {
      zk_fault_set("WriteFile", ERROR_WRITE_FAULT, -1);
      zk_msgbox_script(std::vector<int>(20, IDCANCEL));  // no retry of the short write
    }
    SplTestRun run;
    const bool printed = Run(&run, c.cut, c.abort);
    zk_fault_clear();
    EXPECT_TRUE(!c.failWrites || !printed) << c.what;  // a failed write fails the job
    EXPECT_TRUE(GetFileAttributesW(u"C:\\Forms") != INVALID_FILE_ATTRIBUTES) << c.what;
    EXPECT_EQ(GetFileAttributesW(u"C:\\Forms\\Invoice.frm"), INVALID_FILE_ATTRIBUTES) << c.what;
  }
  // A job that ends well keeps its form.
  SplTestRun run;
  ASSERT_TRUE(Run(&run));
  EXPECT_FALSE(FileBytes(u"C:\\Forms\\Invoice.frm").empty());
}

}  // namespace
