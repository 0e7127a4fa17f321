// The sink's file and second-job directions, the write-error dialogue, temp
// names and the driver's library paths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/fault.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/files.h"
#include "platform/system/msgbox.h"
#include "platform/system/sysroot.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "spool-gen/drvio.h"
#include "spool-gen/jobdata.h"

namespace {

class SinkTest : public ::testing::Test {
 protected:
  TempSysroot root;
  ZkTestPrinter fixture;
  HANDLE printer = nullptr;
  DWORD job = 0;

  void SetUp() override
  {
    std::string error;
    ASSERT_TRUE(zk_test_install_printer(fixture, &error)) << error;
    std::u16string name = fixture.name;
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    std::u16string doc = u"sink test", type = u"RAW";
    DOC_INFO_1W info{doc.data(), nullptr, type.data()};
    job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info));
    ASSERT_NE(job, 0u);
    zk_msgbox_clear();
  }
  void TearDown() override
  {
    zk_fault_clear();
    if (printer) ClosePrinter(printer);
  }
  std::vector<BYTE> job_bytes()
  {
    EXPECT_TRUE(EndDocPrinter(printer));
    std::vector<BYTE> bytes;
    EXPECT_TRUE(zk_spl_job_bytes(fixture.name, job, &bytes));
    return bytes;
  }
  std::string file_text(const std::u16string& name)
  {
    HANDLE f = drvio_file_open(name.c_str(), DRVIO_READ_ONLY);
    EXPECT_NE(f, INVALID_HANDLE_VALUE);
    char buf[8192];
    DWORD n = 0;
    drvio_file_read(f, buf, sizeof buf, &n);
    drvio_file_close(f);
    return std::string(buf, n);
  }
};

TEST_F(SinkTest, OutputFileAndPrinterAndFileDirections)
{
  JobData* sink = jobData_enable(nullptr);
  ASSERT_EQ(jobData_open(sink, printer, nullptr, 0), 0);
  const std::u16string file = u"C:\\out.prn";
  EXPECT_EQ(jobData_spool_write(sink, 3, "one"), 3);
  DWORD end = 99;
  ASSERT_EQ(jobData_openOutfile(sink, file.c_str(), &end, DRVIO_CREATE_NEW_FILE), 0);
  EXPECT_EQ(end, 0u);
  EXPECT_EQ(sink->direction, JOBDATA_DIR_FILE);
  EXPECT_EQ(jobData_spool_write(sink, 3, "two"), 3);
  DWORD length = 0;
  ASSERT_EQ(jobData_closeOutfile(sink, &length), 0);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(sink->direction, JOBDATA_DIR_PRINTER);
  const std::u16string both = u"C:\\both.prn";
  ASSERT_EQ(jobData_startOutputPrinterAndFile(sink, both.c_str()), 0);
  EXPECT_EQ(sink->direction, JOBDATA_DIR_PRINTER_AND_FILE);
  EXPECT_EQ(jobData_spool_write(sink, 5, "three"), 5);
  ASSERT_EQ(jobData_finishOutputPrinterAndFile(sink), 0);
  EXPECT_EQ(sink->direction, JOBDATA_DIR_PRINTER);
  EXPECT_EQ(jobData_close(sink, 1), 0);
  jobData_disable(sink);
  EXPECT_EQ(file_text(file), "two");
  EXPECT_EQ(file_text(both), "three");
  const std::vector<BYTE> bytes = job_bytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "onethree");
}

TEST_F(SinkTest, ClosingTheOutputFileReturnsToThePrinterFromBothDirections)
{
  JobData* sink = jobData_enable(nullptr);
  ASSERT_EQ(jobData_open(sink, printer, nullptr, 0), 0);
  const std::u16string both = u"C:\\both.prn";
  ASSERT_EQ(jobData_startOutputPrinterAndFile(sink, both.c_str()), 0);
  DWORD length = 0;
  EXPECT_EQ(jobData_closeOutfile(sink, &length), 0);
  EXPECT_EQ(sink->direction, JOBDATA_DIR_PRINTER);
  jobData_disable(sink);
}

struct DialogueCase {
  const char* name;
  std::vector<int> answers;
  int result;  // of the write
};

TEST_F(SinkTest, WriteErrorDialogue)
{
  const DialogueCase cases[] = {
      {"OK retries the bytes not yet written", {IDOK}, 5000},
      {"Cancel fails the write", {IDCANCEL}, -1},
      {"a dismissed box fails the write", {IDABORT}, -1},
  };
  int n = 0;
  for (const DialogueCase& c : cases) {
    JobData* sink = jobData_enable(nullptr);
    ASSERT_EQ(jobData_open(sink, printer, nullptr, 0), 0);
    const std::u16string file = u"C:\\out" + std::u16string(1, static_cast<char16_t>(u'0' + n++)) + u".prn";
    DWORD end = 0;
    ASSERT_EQ(jobData_openOutfile(sink, file.c_str(), &end, DRVIO_CREATE_NEW_FILE), 0);
    std::vector<char> big(5000, 'x');
    zk_msgbox_clear();
    zk_msgbox_script(c.answers);
    zk_fault_set("WriteFile", ERROR_WRITE_FAULT, 1);
    EXPECT_EQ(jobData_spool_write(sink, 5000, big.data()), c.result) << c.name;
    const auto calls = zk_msgbox_calls();
    ASSERT_EQ(calls.size(), 1u) << c.name;
    EXPECT_EQ(calls[0].type, MB_OKCANCEL | MB_ICONINFORMATION | MB_SETFOREGROUND) << c.name;
    zk_fault_clear();
    jobData_closeOutfile(sink, &end);
    jobData_disable(sink);
    if (c.result > 0) {
      EXPECT_EQ(file_text(file).size(), 5000u) << c.name;
    }
  }
}

TEST_F(SinkTest, SecondSpoolerJobIsAJobOfItsOwn)
{
  JobData* sink = jobData_enable(nullptr);
  const std::u16string doc = u"second";
  ASSERT_EQ(jobData_openPrinter(sink, printer, doc.c_str()), 0);
  EXPECT_EQ(jobData_spool_write(sink, 6, "marked"), 6);
  EXPECT_EQ(jobData_closePrinter(sink), 0);
  jobData_disable(sink);
  bool found = false;
  for (const ZkSplJob& j : zk_spl_jobs(fixture.name)) {
    if (j.document != doc) continue;
    found = true;
    std::vector<BYTE> bytes;
    ASSERT_TRUE(zk_spl_job_bytes(fixture.name, j.id, &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "marked");
    EXPECT_EQ(j.datatype, u"RAW");
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(job_bytes().empty());
  EXPECT_EQ(drvio_printer_force_close(nullptr), FALSE);
}

TEST_F(SinkTest, TempNamesAreUniqueAndTheFallbackIsExclusive)
{
  WCHAR a[DRVIO_TMPNAME_CHARS], b[DRVIO_TMPNAME_CHARS];
  ASSERT_TRUE(drvio_tmpFileName_make(a));
  const bool fallback = u16_view(a) == u"c:\\qkvt.tmp";
  if (fallback) {
    // One name for every job: a second job cannot take it.
    EXPECT_FALSE(drvio_tmpFileName_make(b));
  } else {
    ASSERT_TRUE(drvio_tmpFileName_make(b));
    EXPECT_NE(u16_view(a), u16_view(b));
    EXPECT_EQ(u16_view(a).find(u"QZP") != std::u16string_view::npos, true);
  }
}

TEST_F(SinkTest, DriverDirectoryAndLibraryPaths)
{
  WCHAR* dir = MyGetDriverDirectory(printer);
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(std::u16string(u16_view(dir)), zk_driver_directory() + u"\\");
  GlobalFree(dir);
  // The test printer's description file is not a model: no library name.
  EXPECT_EQ(MakeDllFullPath(printer, 5), nullptr);
}

TEST(SinkFiles, SmallCalls)
{
  TempSysroot root;
  EXPECT_EQ(drvio_file_open(nullptr, 0), INVALID_HANDLE_VALUE);
  DWORD n = 7;
  EXPECT_TRUE(drvio_file_write(INVALID_HANDLE_VALUE, "x", 0, &n));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(drvio_file_write(INVALID_HANDLE_VALUE, "x", 1, &n));
  const std::u16string name = u"C:\\f.bin";
  HANDLE f = drvio_file_open(name.c_str(), DRVIO_CREATE_NEW_FILE);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(drvio_file_write(f, "abcdef", 6, &n));
  EXPECT_EQ(drvio_file_seekSet(f, 2), 2);
  EXPECT_EQ(drvio_file_seekLast(f, -1), 5);
  EXPECT_TRUE(drvio_file_close(f));
  EXPECT_FALSE(drvio_file_close(INVALID_HANDLE_VALUE));
  EXPECT_TRUE(drvio_file_delete(name.c_str()));
}

}  // namespace
