// The job-data stream over a printer of the stand-in spooler: bytes arrive
// whole and in order through the 2,048-byte buffer and the 1,000,000-byte
// pieces, and every failed write is reported; the output-file directions
// with their write-error dialogue, second spooler jobs, temporary names and
// the driver's library paths.
#include "spool-gen/jobdata.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/fault.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/files.h"
#include "platform/system/msgbox.h"
#include "platform/system/sysroot.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "spool-gen/drvio.h"

namespace {

// Gives each test a fresh system root, an installed printer and a started RAW job on it. Tests
// write through the printer handle, either by a stream or by drvio calls, and then compare what
// job_bytes reads back.
class JobDataSpooler : public ::testing::Test {
protected:
  // Declared before the printer fixture, so it is constructed first and destroyed last.
  TempSysroot root;
  ZkTestPrinter fixture;
  HANDLE printer = nullptr;
  DWORD job = 0;

  void SetUp() override
  {
    std::string error;
    ASSERT_TRUE(zk_test_install_printer(fixture, &error)) << error;
    // The spooler calls take non-const strings, hence the local copies passed by data().
    std::u16string name = fixture.name;
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    std::u16string doc = u"stream test", type = u"RAW";
    DOC_INFO_1W info{doc.data(), nullptr, type.data()};
    job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info));
    ASSERT_NE(job, 0u);
  }
  void TearDown() override
  {
    // Faults are cleared first, so one that a test left armed cannot hit the ClosePrinter below or
    // the next test.
    zk_fault_clear();
    if (printer) ClosePrinter(printer);
  }
  // Ends the spooler job and reads back its bytes.
  std::vector<BYTE> job_bytes()
  {
    // This ends the job, so call it once, after the stream has flushed everything the test expects
    // to find.
    EXPECT_TRUE(EndDocPrinter(printer));
    std::vector<BYTE> bytes;
    EXPECT_TRUE(zk_spl_job_bytes(fixture.name, job, &bytes));
    return bytes;
  }
};

// Makes n repeatable bytes from a seed by a linear congruential step, keeping the top eight bits
// of each state. Different seeds give different sequences, so lost or swapped blocks show up in a
// comparison.
std::vector<std::uint8_t> pattern(std::size_t n, std::uint32_t seed)
{
  std::vector<std::uint8_t> v(n);
  std::uint32_t x = seed;
  for (auto& b : v) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return v;
}

TEST_F(JobDataSpooler, SmallAndLargeWritesArriveWholeAndInOrder)
{
  JobData* sink = jobData_enable(nullptr);
  ASSERT_NE(sink, nullptr);
  ASSERT_EQ(jobData_open(sink, printer, u"stream test", 0), 0);
  std::vector<std::uint8_t> expected;
  // An ASSERT inside the lambda leaves only the lambda, not the test; the failed block is then
  // also missing from expected.
  auto write = [&](const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(jobData_spool_write(sink, static_cast<std::uint32_t>(bytes.size()), bytes.data()),
              static_cast<int>(bytes.size()));
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  };
  // Many small writes pass through the buffer several times over.
  for (std::uint32_t i = 0; i < 1500; ++i) write(pattern(1 + i % 7, i));
  // A write of more than 1,000,000 bytes goes out directly, in pieces.
  write(pattern(2500000, 77));
  // Exactly fills the buffer that the large write left empty. The 2,049 bytes after it force a
  // flush and go out directly, and the last 3 wait for the close.
  write(pattern(2048, 5));
  write(pattern(2049, 6));
  write(pattern(3, 7));
  ASSERT_EQ(jobData_close(sink, 1), 0);
  ASSERT_EQ(jobData_disable(sink), 0);
  const auto bytes = job_bytes();
  ASSERT_EQ(bytes.size(), expected.size());
  EXPECT_TRUE(bytes == expected);
}

// Checks both sides of the limit: 2,048 bytes fit an empty buffer exactly, while 2,049 can never
// be buffered.
TEST_F(JobDataSpooler, BufferTakesUpTo2048Bytes)
{
  JobData* sink = jobData_enable(nullptr);
  ASSERT_EQ(jobData_open(sink, printer, nullptr, 0), 0);
  const auto a = pattern(2048, 1), b = pattern(2049, 2);
  EXPECT_EQ(jobData_spool_write(sink, 2048, a.data()), 2048);
  EXPECT_EQ(sink->pending, 2048u);
  // An empty write returns 0 even with the buffer full, and must not cause a flush.
  EXPECT_EQ(jobData_spool_write(sink, 0, a.data()), 0);
  EXPECT_EQ(sink->pending, 2048u);
  // The full buffer goes first, then the 2,049 bytes directly.
  EXPECT_EQ(jobData_spool_write(sink, 2049, b.data()), 2049);
  EXPECT_EQ(sink->pending, 0u);
  // The stream is still open here, so jobData_disable closes it itself and returns that close's
  // result.
  EXPECT_EQ(jobData_disable(sink), 0);
  auto expected = a;
  expected.insert(expected.end(), b.begin(), b.end());
  EXPECT_TRUE(job_bytes() == expected);
}

TEST_F(JobDataSpooler, PrinterWriteGoesInPiecesOfOneMillionBytes)
{
  const auto data = pattern(2500000, 9);
  // Starts at a nonzero value so the later check proves the call set it to 0, even though two
  // pieces had already reached the job.
  DWORD written = 7;
  // The third call fails: the first two pieces of exactly 1,000,000 landed.
  zk_fault_set("WritePrinter", ERROR_WRITE_FAULT, 1, 2);
  EXPECT_FALSE(drvio_printer_write(printer, data.data(), 2500000, &written));
  EXPECT_EQ(written, 0u);
  const auto bytes = job_bytes();
  ASSERT_EQ(bytes.size(), 2000000u);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), data.begin()));
}

TEST_F(JobDataSpooler, ShortOrFailedPrinterWriteFails)
{
  const auto data = pattern(1000, 3);
  DWORD written = 0;
  zk_fault_set("WritePrinter:short", 0);
  EXPECT_FALSE(drvio_printer_write(printer, data.data(), 1000, &written));
  EXPECT_EQ(written, 0u);
  zk_fault_set("WritePrinter", ERROR_WRITE_FAULT);
  EXPECT_FALSE(drvio_printer_write(printer, data.data(), 1000, &written));
  // Writing nothing succeeds and reports 0 bytes.
  EXPECT_TRUE(drvio_printer_write(printer, data.data(), 0, &written));
  EXPECT_EQ(written, 0u);
  EXPECT_FALSE(drvio_printer_write(nullptr, data.data(), 10, &written));
  EXPECT_FALSE(drvio_printer_write(printer, nullptr, 10, &written));
  // No fault is cleared before this write, so it also relies on the two faults above having been
  // used up.
  EXPECT_TRUE(drvio_printer_write(printer, data.data(), 1000, &written));
  EXPECT_EQ(written, 1000u);
}

// Follows the buffer through two failures: a flush forced by a large write, then a short write
// during the close.
TEST_F(JobDataSpooler, FailedFlushIsReportedAndNothingFollowsIt)
{
  JobData* sink = jobData_enable(nullptr);
  ASSERT_EQ(jobData_open(sink, printer, nullptr, 0), 0);
  const auto a = pattern(100, 1), b = pattern(3000, 2);
  // Accepted into the buffer; the failure shows on the write that flushes.
  EXPECT_EQ(jobData_spool_write(sink, 100, a.data()), 100);
  zk_fault_set("WritePrinter", ERROR_WRITE_FAULT);
  // 3,000 bytes do not fit beside the 100 pending, so the flush runs first and fails. The 3,000
  // are never sent, and the 100 are dropped from the buffer.
  EXPECT_EQ(jobData_spool_write(sink, 3000, b.data()), -1);
  // Accepted because the failed flush left the buffer empty; these 10 bytes are what the close
  // tries to send.
  EXPECT_EQ(jobData_spool_write(sink, 10, a.data()), 10);
  zk_fault_set("WritePrinter:short", 0);
  EXPECT_EQ(jobData_close(sink, 1), -1);
  EXPECT_EQ(jobData_spool_write(sink, 10, a.data()), -1) << "a closed stream refuses writes";
  // Returns 0 because the stream is already closed; the failure was reported by jobData_close.
  EXPECT_EQ(jobData_disable(sink), 0);
  // Only the half that the short write took reached the job.
  EXPECT_TRUE(job_bytes() == std::vector<BYTE>(a.begin(), a.begin() + 5));
}

TEST_F(JobDataSpooler, ClosedStreamsAndDirections)
{
  JobData* sink = jobData_enable(nullptr);
  const auto a = pattern(10, 1);
  EXPECT_EQ(jobData_spool_write(sink, 10, a.data()), -1);
  EXPECT_EQ(jobData_open(sink, nullptr, nullptr, 0), -1);
  EXPECT_EQ(sink->direction, JOBDATA_DIR_CLOSED);
  EXPECT_FALSE(jobData_isOpened(sink));
  ASSERT_EQ(jobData_open(sink, printer, nullptr, 0), 0);
  EXPECT_TRUE(jobData_isOpened(sink));
  EXPECT_EQ(jobData_spool_write(sink, 10, nullptr), -1);
  EXPECT_EQ(jobData_spool_write(sink, 10, a.data()), 10);
  // A change of direction flushes first; an unknown direction is refused.
  EXPECT_EQ(_jobData_spool_setDirection(sink, 6), -1);
  EXPECT_EQ(sink->direction, JOBDATA_DIR_PRINTER);
  EXPECT_EQ(_jobData_spool_setDirection(sink, JOBDATA_DIR_PAGESTORE), 0);
  EXPECT_EQ(sink->pending, 0u);
  // No page store behind this stream: its writes fail, never vanish.
  EXPECT_EQ(jobData_spool_write(sink, 10, a.data()), 10);
  // The buffered write above could be accepted, so its failure only shows in this flush. The
  // direction changes to the printer all the same, with nothing pending.
  EXPECT_EQ(_jobData_spool_setDirection(sink, JOBDATA_DIR_PRINTER), -1);
  const auto big = pattern(5000, 4);
  // Setting the direction opens no file, so the 5,000-byte write below fails at once, without a
  // retry box.
  EXPECT_EQ(_jobData_spool_setDirection(sink, JOBDATA_DIR_FILE), 0);
  EXPECT_EQ(jobData_spool_write(sink, 5000, big.data()), -1);
  EXPECT_EQ(_jobData_spool_setDirection(sink, JOBDATA_DIR_PRINTER), 0);
  EXPECT_EQ(jobData_close(sink, 1), 0);
  EXPECT_EQ(jobData_disable(sink), 0);
  EXPECT_EQ(jobData_disable(nullptr), 0);
  // Only the first 10 bytes were flushed while the printer was the destination.
  EXPECT_TRUE(job_bytes() == a);
}


// The bytes of a file of the system root.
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

TEST_F(JobDataSpooler, OutputFileAndPrinterAndFileDirections)
{
  JobData* sink = jobData_enable(nullptr);
  ASSERT_EQ(jobData_open(sink, printer, nullptr, 0), 0);
  const std::u16string file = u"C:\\out.prn";
  // Still buffered when the output file is opened; the flush inside jobData_openOutfile sends it
  // to the printer, so it must not appear in the file.
  EXPECT_EQ(jobData_spool_write(sink, 3, "one"), 3);
  // A nonzero start shows that the call really stored the position, which is 0 for a new file.
  DWORD end = 99;
  ASSERT_EQ(jobData_openOutfile(sink, file.c_str(), &end, DRVIO_CREATE_NEW_FILE), 0);
  EXPECT_EQ(end, 0u);
  EXPECT_EQ(sink->direction, JOBDATA_DIR_FILE);
  EXPECT_EQ(jobData_spool_write(sink, 3, "two"), 3);
  DWORD length = 0;
  ASSERT_EQ(jobData_closeOutfile(sink, &length), 0);
  // The 3 bytes were only buffered until the close, so this length proves the flush happens before
  // the file is measured.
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
  // "two" went to the file alone, while "three" went to both destinations.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "onethree");
}

TEST_F(JobDataSpooler, ClosingTheOutputFileReturnsToThePrinterFromBothDirections)
{
  JobData* sink = jobData_enable(nullptr);
  ASSERT_EQ(jobData_open(sink, printer, nullptr, 0), 0);
  const std::u16string both = u"C:\\both.prn";
  ASSERT_EQ(jobData_startOutputPrinterAndFile(sink, both.c_str()), 0);
  DWORD length = 0;
  // jobData_closeOutfile needs only an open output file, so it also ends direction 4, not just
  // direction 3.
  EXPECT_EQ(jobData_closeOutfile(sink, &length), 0);
  EXPECT_EQ(sink->direction, JOBDATA_DIR_PRINTER);
  jobData_disable(sink);
}

// The printer's pending bytes go out before the file is made: when they cannot, there is no file, and a file
// of that name keeps what it held.
TEST_F(JobDataSpooler, AFailedFlushStartsNoPrinterAndFileOutput)
{
  const std::u16string both = u"C:\\both.prn";
  // The case without a file has to run first, because the second pass creates the file and leaves
  // it in the same root.
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed);
    if (existed) {
      HANDLE f = drvio_file_open(both.c_str(), DRVIO_CREATE_NEW_FILE);
      ASSERT_NE(f, INVALID_HANDLE_VALUE);
      DWORD written = 0;
      ASSERT_TRUE(drvio_file_write(f, "old", 3, &written));
      drvio_file_close(f);
    }
    JobData* sink = jobData_enable(nullptr);
    ASSERT_EQ(jobData_open(sink, printer, nullptr, 0), 0);
    EXPECT_EQ(jobData_spool_write(sink, 3, "one"), 3);
    // Armed after the write, since those 3 bytes only enter the buffer; the fault then hits the
    // flush at the start of the next call.
    zk_fault_set("WritePrinter", ERROR_WRITE_FAULT);
    EXPECT_EQ(jobData_startOutputPrinterAndFile(sink, both.c_str()), -1);
    zk_fault_clear();
    // The call returned before touching the direction or the file handle, so the stream is still
    // an ordinary printer stream.
    EXPECT_EQ(sink->direction, JOBDATA_DIR_PRINTER);
    EXPECT_EQ(sink->outputFile, INVALID_HANDLE_VALUE);
    jobData_disable(sink);
    if (existed) {
      EXPECT_EQ(file_text(both), "old");
    } else {
      EXPECT_EQ(GetFileAttributesW(both.c_str()), INVALID_FILE_ATTRIBUTES);
    }
  }
}

// One scripted run of the write-error box: the answers it gives, and what jobData_spool_write must
// then return.
struct DialogueCase {
  const char* name;
  std::vector<int> answers;
  int result;  // of the write
};

TEST_F(JobDataSpooler, WriteErrorDialogue)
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
    // The counter gives each case its own file, out0 to out2, so no case sees another's bytes.
    const std::u16string file = u"C:\\out" + std::u16string(1, static_cast<char16_t>(u'0' + n++)) + u".prn";
    DWORD end = 0;
    ASSERT_EQ(jobData_openOutfile(sink, file.c_str(), &end, DRVIO_CREATE_NEW_FILE), 0);
    // Larger than the buffer, so the file write and its box happen inside jobData_spool_write and
    // its result reflects the answer.
    std::vector<char> big(5000, 'x');
    zk_msgbox_clear();
    zk_msgbox_script(c.answers);
    zk_fault_set("WriteFile", ERROR_WRITE_FAULT, 1);
    EXPECT_EQ(jobData_spool_write(sink, 5000, big.data()), c.result) << c.name;
    const auto calls = zk_msgbox_calls();
    // Exactly one box: the fault covers one WriteFile call, so after OK the retry succeeds without
    // asking again. The ASSERT also guards the access to calls[0].
    ASSERT_EQ(calls.size(), 1u) << c.name;
    EXPECT_EQ(calls[0].type, MB_OKCANCEL | MB_ICONINFORMATION | MB_SETFOREGROUND) << c.name;
    zk_fault_clear();
    jobData_closeOutfile(sink, &end);
    jobData_disable(sink);
    if (c.result > 0) {
      // The failed call counted as zero bytes, so the retry sent all 5,000; a larger size would
      // mean bytes written twice.
      EXPECT_EQ(file_text(file).size(), 5000u) << c.name;
    }
  }
}

TEST_F(JobDataSpooler, SecondSpoolerJobIsAJobOfItsOwn)
{
  JobData* sink = jobData_enable(nullptr);
  const std::u16string doc = u"second";
  // Works on a stream that never went through jobData_open, and takes it straight from closed to
  // direction 1.
  ASSERT_EQ(jobData_openPrinter(sink, printer, doc.c_str()), 0);
  EXPECT_EQ(jobData_spool_write(sink, 6, "marked"), 6);
  // Flushes "marked" before ending the job, and leaves the stream closed so that jobData_disable
  // has nothing more to close.
  EXPECT_EQ(jobData_closePrinter(sink), 0);
  jobData_disable(sink);
  bool found = false;
  for (const ZkSplJob& j : zk_spl_jobs(fixture.name)) {
    // The second job is recognised by its document name, as the fixture's own job is called
    // "stream test".
    if (j.document != doc) continue;
    found = true;
    std::vector<BYTE> bytes;
    ASSERT_TRUE(zk_spl_job_bytes(fixture.name, j.id, &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "marked");
    EXPECT_EQ(j.datatype, u"RAW");
  }
  // Without this the test would pass when no such job exists, since the checks in the loop would
  // never run.
  EXPECT_TRUE(found);
  // The fixture's job must have received nothing, which shows the bytes went only to the second
  // one.
  EXPECT_TRUE(job_bytes().empty());
  EXPECT_EQ(drvio_printer_force_close(nullptr), FALSE);
}

TEST_F(JobDataSpooler, TempNamesAreUniqueAndTheFallbackIsExclusive)
{
  WCHAR a[DRVIO_TMPNAME_CHARS], b[DRVIO_TMPNAME_CHARS];
  ASSERT_TRUE(drvio_tmpFileName_make(a));
  // Either outcome is accepted: the fixed fallback name, or a generated name that must differ on
  // the next call.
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

TEST_F(JobDataSpooler, DriverDirectoryAndLibraryPaths)
{
  WCHAR* dir = MyGetDriverDirectory(printer);
  ASSERT_NE(dir, nullptr);
  // The returned path ends in a backslash, unlike the directory it is compared with, so a file
  // name can be appended directly.
  EXPECT_EQ(std::u16string(u16_view(dir)), zk_driver_directory() + u"\\");
  // The caller owns the returned string and frees it with GlobalFree.
  GlobalFree(dir);
  // The test printer's description file is not a model: no library name.
  EXPECT_EQ(MakeDllFullPath(printer, 5), nullptr);
}

// Needs no printer, so it is a plain TEST that sets up its own system root for the file calls.
TEST(SinkFiles, SmallCalls)
{
  TempSysroot root;
  EXPECT_EQ(drvio_file_open(nullptr, 0), INVALID_HANDLE_VALUE);
  DWORD n = 7;
  // An empty write succeeds even on an invalid handle and sets the count to 0; a single byte on
  // the same handle fails.
  EXPECT_TRUE(drvio_file_write(INVALID_HANDLE_VALUE, "x", 0, &n));
  EXPECT_EQ(n, 0u);
  EXPECT_FALSE(drvio_file_write(INVALID_HANDLE_VALUE, "x", 1, &n));
  const std::u16string name = u"C:\\f.bin";
  HANDLE f = drvio_file_open(name.c_str(), DRVIO_CREATE_NEW_FILE);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(drvio_file_write(f, "abcdef", 6, &n));
  EXPECT_EQ(drvio_file_seekSet(f, 2), 2);
  // The offset counts from the end and the result from the start: 6 bytes with offset -1 give
  // position 5.
  EXPECT_EQ(drvio_file_seekLast(f, -1), 5);
  EXPECT_TRUE(drvio_file_close(f));
  EXPECT_FALSE(drvio_file_close(INVALID_HANDLE_VALUE));
  EXPECT_TRUE(drvio_file_delete(name.c_str()));
}

}  // namespace
