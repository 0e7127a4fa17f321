// The form-registration job on printers of the sample model: form files of
// each kind on a printer without (kind 1) and with (kind 3) its own job end
// give the head, the form data and the right end; a file that cannot be
// opened or has no head line sends nothing; the document monitor hears of a
// form only when it reached the printer.
#include "ui-pages/formjob/formrent_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/jobheader/qjcl_header.h"
#include "core/testing/outside_standins.h"
#include "core/testing/sample_printer.h"
#include "platform/spooler/spooler.h"

namespace {

constexpr char16_t kFormPath[] = u"C:\\Forms\\logo.frm";
const std::string kUel = "\x1b%-12345X";
const std::string kData = std::string("FORMDATA\x00\x01\x02", 11) + std::string(1500, 'x') + "END";

// The three kinds of form file the rendering library writes.
std::string FormFile(int kind) {
  const std::string head = kind == 1 ? "@PJL JOB\n@PL>ZEKOR\n" : "@PJL JOB\r\n@PJL ENTER LANGUAGE=ZEKOR\n";
  std::string file = kUel + head + kData + kUel + "@PJL EOJ\n";
  if (kind == 3) file += "@PJL COMMENT QZJOBINFO BEGIN\n@PJL COMMENT QZJOBINFO END\n";
  return file;
}


class FormJob : public SamplePrinter {
 protected:
  void Kind3Printer() { sourceEdits = {{"item 26 0x00400000", "item 26 0x00440000"}}; }
  int Send(const std::string& file, BOOL popup = FALSE) {
    EXPECT_TRUE(root.write_file(kFormPath, file));
    return FormReEntry_NT(finfo, devmode.data(), printerData.data(), kFormPath, kPrinterName, u"FILE:", popup);
  }
  std::vector<BYTE> LastJob() {
    const auto jobs = zk_spl_jobs(kPrinterName);
    std::vector<BYTE> bytes;
    if (jobs.empty() || !zk_spl_job_bytes(kPrinterName, jobs.back().id, &bytes)) return {};
    return bytes;
  }
  std::string Tail() {
    const QjclDevice device{finfo->main, finfo->companion, nullptr};
    std::vector<char> b(static_cast<std::size_t>(qjcl_bufferSizeTail(device)) + 1);
    const int n = qjcl_getQJCLCommandsTail(device, b.data(), b.size());
    return n > 0 ? std::string(b.data(), n) : std::string();
  }
  // Splits a job at the form data: what came before it and what after.
  static bool Split(const std::vector<BYTE>& job, std::string* before, std::string* after) {
    const std::string s(job.begin(), job.end());
    const std::size_t at = s.find(kData);
    if (at == std::string::npos || s.find(kData, at + 1) != std::string::npos) return false;
    *before = s.substr(0, at);
    *after = s.substr(at + kData.size());
    return true;
  }
};

TEST_F(FormJob, KindsOnAPlainPrinter) {
  ASSERT_EQ(formRent_PrinterKind(finfo), FORMRENT_PRINTER_PLAIN);
  const std::string tail = Tail();
  ASSERT_FALSE(tail.empty());
  struct Case {
    int kind;
    std::string after;  // what follows the form data
  };
  const Case cases[] = {
      {1, kUel + "@PJL EOJ\n"},  // the printer's own kind: the file to its last byte, no trailer
      {2, tail},                 // cut before the last universal exit, with the QJCL trailer
      {3, tail},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Send(FormFile(c.kind)), FORMRENT_OK) << c.kind;
    std::string before, after;
    const std::vector<BYTE> job = LastJob();
    ASSERT_TRUE(Split(job, &before, &after)) << c.kind;
    EXPECT_EQ(after, c.after) << c.kind;
    // The job starts with its own QJCL head, not the file's.
    EXPECT_EQ(before.rfind(kUel, 0), 0u) << before;
    EXPECT_NE(before.find("@PJL COMMENT DATE="), std::string::npos) << before;
    EXPECT_NE(before.find("@FAEN="), std::string::npos) << before;  // the job's settings
    EXPECT_EQ(before.find("@PL>"), std::string::npos) << before;
    EXPECT_EQ(before.find("ENTER LANGUAGE"), std::string::npos) << before;
    EXPECT_EQ(zk_spl_jobs(kPrinterName).back().document, u"logo.frm");
    EXPECT_EQ(zk_spl_jobs(kPrinterName).back().state, ZkJobState::printed);
  }
}

class FormJobKind3 : public FormJob {
 protected:
  FormJobKind3() { Kind3Printer(); }
};

TEST_F(FormJobKind3, KindsOnAPrinterWithItsOwnJobEnd) {
  ASSERT_EQ(formRent_PrinterKind(finfo), FORMRENT_PRINTER_JOBEND);
  // Kind 3 file: sent to its last byte without an added trailer.
  ASSERT_EQ(Send(FormFile(3)), FORMRENT_OK);
  std::string before, after;
  ASSERT_TRUE(Split(LastJob(), &before, &after));
  const std::string file = FormFile(3);
  EXPECT_EQ(after, file.substr(file.find(kData) + kData.size()));
  // Kind 1 file: cut at its last universal exit, then the exit, the job information and the end of job.
  ASSERT_EQ(Send(FormFile(1)), FORMRENT_OK);
  ASSERT_TRUE(Split(LastJob(), &before, &after));
  char comment[FORMRENT_COMMENT_BYTES];
  const int n = local_FormRent_getQJCLComment(devmode.data(), printerData.data(), comment);
  ASSERT_GT(n, 0);
  const QjclDevice device{finfo->main, finfo->companion, nullptr};
  std::vector<char> eoj(static_cast<std::size_t>(qjcl_bufferSizeEndOfJob(device)) + 1);
  const int m = qjcl_getQJCLCommandsEndOfJob(device, eoj.data(), eoj.size());
  ASSERT_GT(m, 0);
  EXPECT_EQ(after, kUel + std::string(comment, n) + std::string(eoj.data(), m));
  EXPECT_EQ(after.find("\r"), std::string::npos) << after;  // LF line ends only
  EXPECT_NE(after.find("JOBTYPE=FORMREGISTRATION"), std::string::npos) << after;
}

TEST_F(FormJob, NothingIsSentForAFileThatCannotBeUsed) {
  // No file: -2 before the printer is opened.
  EXPECT_EQ(
      FormReEntry_NT(finfo, devmode.data(), printerData.data(), u"C:\\Forms\\none.frm", kPrinterName, u"FILE:", FALSE),
      FORMRENT_NO_FILE);
  EXPECT_TRUE(zk_spl_jobs(kPrinterName).empty());
  // No head line, a head line of 1,024 bytes without its end, no universal exit near the end: invalid, aborted.
  for (const std::string& file :
       {std::string("just some bytes\n") + kData + kUel, std::string(1024, 'a') + "\n" + kData,
        FormFile(1).substr(0, FormFile(1).rfind(kUel)) + std::string(1100, 'z')}) {
    EXPECT_EQ(Send(file), FORMRENT_FAILED);
    ASSERT_FALSE(zk_spl_jobs(kPrinterName).empty());
    EXPECT_EQ(zk_spl_jobs(kPrinterName).back().state, ZkJobState::aborted);
  }
  // An unknown printer.
  ASSERT_TRUE(root.write_file(kFormPath, FormFile(1)));
  EXPECT_EQ(FormReEntry_NT(finfo, devmode.data(), printerData.data(), kFormPath, u"No Such Printer", u"FILE:", FALSE),
            FORMRENT_FAILED);
}

TEST_F(FormJob, TheMonitorHearsOfAFormOnlyWhenItWasSent) {
  std::string error;
  ASSERT_TRUE(zk_test_install_monitor("zkrvlapi", &error)) << error;
  Set(0x0529, devmode, 1);
  ASSERT_EQ(Send(FormFile(1)), FORMRENT_OK);
  const std::vector<std::string> calls = zk_test_monitor_calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "RvlExecRavlet #1"), calls.end());
  std::string before, after;
  ASSERT_TRUE(Split(LastJob(), &before, &after));
  const std::vector<BYTE> record = zk_test_monitor_record();
  EXPECT_FALSE(record.empty());
  // A failed job registers and then withdraws: nothing runs.
  zk_test_monitor_clear_log();
  EXPECT_EQ(Send("no head line\n" + kData), FORMRENT_FAILED);
  for (const std::string& call : zk_test_monitor_calls()) EXPECT_EQ(call.find("RvlExecRavlet"), std::string::npos);
  // Without the job's own setting the monitor is not asked.
  zk_test_monitor_clear_log();
  Set(0x0529, devmode, 0);
  ASSERT_EQ(Send(FormFile(1)), FORMRENT_OK);
  EXPECT_TRUE(zk_test_monitor_calls().empty());
}

TEST_F(FormJob, HeadTailAndCommentPieces) {
  EXPECT_FALSE(local_FormREnt_WriteQJCLCommands(finfo, devmode.data(), printerData.data(), nullptr, nullptr, 2, 1));
  EXPECT_FALSE(local_FormREnt_WriteQJCLCommands(nullptr, devmode.data(), printerData.data(), nullptr, nullptr, 0, 1));
  EXPECT_EQ(local_FormRent_getQJCLComment(nullptr, nullptr, nullptr), -1);
  char comment[FORMRENT_COMMENT_BYTES];
  const int n = local_FormRent_getQJCLComment(devmode.data(), printerData.data(), comment);
  ASSERT_GT(n, 0);
  const std::string text(comment, n);
  EXPECT_NE(text.find("1.8.2"), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
