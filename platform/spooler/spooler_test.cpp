/*
 * Exercises the print spooler through its Win32-style calls and checks what lands in the registry,
 * the job list and the queue folders. A test starts from a fresh TempSysroot, puts a printer in it
 * with install() where it needs one, and then opens that printer with either administrator or user
 * rights, which decides what the handle may change. Printers and jobs are rows in a database file
 * under the root, so tamper() can alter them behind the spooler's back. The same program also
 * serves as its own second process: with ZK_SPL_WRITER set, a static initialiser writes printer
 * data and exits before any test runs.
 */
#include "platform/base/fault.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/files.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/spawn_self.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

// Not const, because the spooler calls take a pointer to writable characters. It must stay above
// g_child: initialisers in one source file run in order of definition, and the child process opens
// the printer by this name while g_child is being initialised.
std::u16string kName = u"ZEKOR Test Printer";

// Writes the two source files before asking the fixture to install the printer, which is given
// their host paths. An empty devmode leaves the printer without one, as the level 8 test relies
// on. ASSERT_TRUE leaves just this function on failure, so the calling test is marked failed but
// keeps running.
void install(const TempSysroot& root, std::vector<BYTE> devmode = {}) {
  root.write_file(u"C:\\src\\QRVTWJ00.DDD", "DDD");
  root.write_file(u"C:\\src\\QRVTWJ00.QPD", "companion");
  ZkTestPrinter p;
  p.data_file = root.host(u"C:\\src\\QRVTWJ00.DDD");
  p.extra_files = {root.host(u"C:\\src\\QRVTWJ00.QPD")};
  p.devmode = std::move(devmode);
  std::string error;
  ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
}

// Returns a value, so it has to use EXPECT rather than ASSERT; a failed open is reported and a
// null handle goes back to the caller. The default asks for administrator rights. Tests that check
// what an ordinary user may do pass PRINTER_ACCESS_USE.
HANDLE open(ACCESS_MASK access = PRINTER_ALL_ACCESS) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE h = nullptr;
  EXPECT_TRUE(OpenPrinterW(kName.data(), &h, &defaults)) << GetLastError();
  return h;
}

// Runs one statement on the root's database from outside the platform, as
// another program or a damaged disk could change it.
void tamper(const TempSysroot& root, const std::string& sql, std::span<const BYTE> blob = {}) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((root.path() + "/zekor-platform.db").c_str(), &db), SQLITE_OK);
  // The platform may hold its own connection to this file, so a lock is waited out for up to five
  // seconds instead of failing the statement at once.
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // The bytes go to parameter 1, so a statement given a blob needs one question mark.
  // SQLITE_TRANSIENT makes SQLite take its own copy of them.
  if (!blob.empty()) sqlite3_bind_blob(s, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
  // SQLITE_DONE means the statement ran to its end without producing a row, so this suits updates
  // and not queries. An update whose WHERE matches nothing also ends this way, so the caller has
  // to know that its rows exist.
  EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One whole job: its bytes, then EndDocPrinter. Returns the job id, 0 on failure.
DWORD print_job(HANDLE h, const std::string& bytes) {
  std::u16string doc = u"d";
  DOC_INFO_1W info{doc.data(), nullptr, nullptr};
  DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&info));
  if (!id) return 0;
  DWORD written = 0;
  // WritePrinter takes a pointer to writable bytes, hence the cast. A failure here returns without
  // ending the job, so it is still open on the handle.
  if (!WritePrinter(h, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written)) return 0;
  return EndDocPrinter(h) ? id : 0;
}

// Child side of the two-process test: started as this same program with
// ZK_SPL_WRITER=<tag> in the environment, it writes its values and exits.
const int kChildWrites = 150;
// Returns 0 at once in an ordinary test run, where the variable is not set. In a child it does not
// return: it stores tag_0 to tag_149, each holding its own index, and leaves through _exit, which
// skips destructors and exit handlers. Exit code 2 means the printer could not be opened, 3 that a
// write failed, and the parent expects 0.
int run_writer_child() {
  const char* tag = std::getenv("ZK_SPL_WRITER");
  if (!tag) return 0;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  if (!OpenPrinterW(kName.data(), &h, &defaults)) _exit(2);
  for (int i = 0; i < kChildWrites; ++i) {
    std::u16string name = utf8_to_u16(std::string(tag) + "_" + std::to_string(i));
    DWORD v = static_cast<DWORD>(i);
    if (SetPrinterDataW(h, name.data(), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != ERROR_SUCCESS) _exit(3);
  }
  ClosePrinter(h);
  _exit(0);
}
// Exists for its initialiser, which runs ahead of main and so ahead of the test runner. That is
// what lets a child do its writes without running the tests again.
const int g_child = run_writer_child();

}  // namespace

TEST(Spooler, MissingPrinterFailsWithInvalidPrinterName) {
  TempSysroot root;
  // Starts as a non-null value so that the check below shows the failed open cleared the handle,
  // rather than finding a null that was there before.
  HANDLE h = reinterpret_cast<HANDLE>(1);
  std::u16string name = u"No Such Printer";
  EXPECT_FALSE(OpenPrinterW(name.data(), &h, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_EQ(h, nullptr);
  EXPECT_FALSE(ClosePrinter(reinterpret_cast<HANDLE>(0x4321)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Takes a devmode with a private part through install and back, then removes it with an
// administrator's handle. Along the way it covers the size query, a buffer one byte too small, the
// other levels and an unknown one.
TEST(Spooler, GetPrinterLevel2WithAndWithoutDevmode) {
  TempSysroot root;
  std::vector<BYTE> dm(sizeof(DEVMODEW) + 16);
  auto* devmode = reinterpret_cast<DEVMODEW*>(dm.data());
  u16_copy(devmode->dmDeviceName, 32, kName);
  devmode->dmSize = sizeof(DEVMODEW);
  devmode->dmDriverExtra = 16;
  devmode->dmPaperSize = 9;
  // Marks the last of the 16 private bytes. If just the public part were stored or copied out,
  // this byte would be lost and the check on the returned devmode would fail.
  dm[sizeof(DEVMODEW) + 15] = 0x5A;
  install(root, dm);
  HANDLE h = open(PRINTER_ACCESS_USE);
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // Strictly greater, because the strings share the buffer with the structure and the devmode.
  ASSERT_GT(needed, sizeof(PRINTER_INFO_2W) + dm.size());
  std::vector<BYTE> buf(needed);
  EXPECT_FALSE(GetPrinterW(h, 2, buf.data(), needed - 1, &needed));
  ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), needed, &needed));
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  EXPECT_EQ(std::u16string(info->pPrinterName), kName);
  EXPECT_EQ(std::u16string(info->pPortName), u"FILE:");
  EXPECT_EQ(info->Attributes, PRINTER_ATTRIBUTE_LOCAL);
  ASSERT_NE(info->pDevMode, nullptr);
  EXPECT_EQ(info->pDevMode->dmPaperSize, 9);
  EXPECT_EQ(reinterpret_cast<BYTE*>(info->pDevMode)[sizeof(DEVMODEW) + 15], 0x5A);
  // Every pointer lands inside the caller's buffer.
  EXPECT_GE(reinterpret_cast<BYTE*>(info->pDatatype), buf.data());
  EXPECT_LT(reinterpret_cast<BYTE*>(info->pDatatype), buf.data() + needed);

  // A shallow copy: its string pointers still lead into buf, so buf has to stay unchanged until
  // SetPrinterW has read them. The null devmode asks for the stored one to be removed, which the
  // level 2 read after the administrator's call confirms.
  PRINTER_INFO_2W change = *info;
  change.pDevMode = nullptr;
  EXPECT_FALSE(SetPrinterW(h, 2, reinterpret_cast<BYTE*>(&change), 0));  // a user handle
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ClosePrinter(h);
  h = open();
  ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<BYTE*>(&change), 0));
  ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), static_cast<DWORD>(buf.size()), &needed));
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode, nullptr);

  for (DWORD level : {1u, 4u, 5u}) {
    // Expected to fail for want of a buffer; it is called for the size it leaves in needed.
    GetPrinterW(h, level, nullptr, 0, &needed);
    std::vector<BYTE> b(needed);
    EXPECT_TRUE(GetPrinterW(h, level, b.data(), needed, &needed)) << level;
  }
  // Points at the same storage as the earlier level 2 result, so it is meaningful only after the
  // next call has filled buf. That storage was sized for level 2 with a devmode, which leaves
  // ample room for level 5.
  auto* p5 = reinterpret_cast<PRINTER_INFO_5W*>(buf.data());
  ASSERT_TRUE(GetPrinterW(h, 5, buf.data(), static_cast<DWORD>(buf.size()), &needed));
  EXPECT_EQ(std::u16string(p5->pPortName), u"FILE:");
  EXPECT_FALSE(GetPrinterW(h, 7, buf.data(), static_cast<DWORD>(buf.size()), &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  ClosePrinter(h);
}

TEST(Spooler, DriverLevel2NamesFullPathsInTheDriverDirectory) {
  TempSysroot root;
  install(root);
  HANDLE h = open(PRINTER_ACCESS_USE);
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(h, nullptr, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(GetPrinterDriverW(h, nullptr, 2, buf.data(), needed, &needed));
  auto* info = reinterpret_cast<DRIVER_INFO_2W*>(buf.data());
  // install() names just the data file and its companion, so the two DLL names expected below come
  // from the fixture. The trailing backslash is for joining file names; GetPrinterDriverDirectoryW
  // returns the folder without it, which is why one is added before the comparison further down.
  const std::u16string dir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
  EXPECT_EQ(std::u16string(info->pDataFile), dir + u"QRVTWJ00.DDD");
  EXPECT_EQ(std::u16string(info->pDriverPath), dir + u"qrvtwjhk.dll");
  EXPECT_EQ(std::u16string(info->pConfigFile), dir + u"qrvtwjhu.dll");
  // The path must name a real file and not merely be well formed: installing has to have copied
  // the data file from C:\src into the driver directory.
  EXPECT_NE(GetFileAttributesW(info->pDataFile), INVALID_FILE_ATTRIBUTES);
  GetPrinterDriverW(h, nullptr, 3, nullptr, 0, &needed);
  buf.resize(needed);
  EXPECT_TRUE(GetPrinterDriverW(h, nullptr, 3, buf.data(), needed, &needed));
  WCHAR dirbuf[MAX_PATH];
  // The size is given in bytes, not characters, so sizeof the whole array is the right argument.
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dirbuf), sizeof dirbuf, &needed));
  EXPECT_EQ(std::u16string(dirbuf) + u"\\", dir);
  ClosePrinter(h);
}

TEST(Spooler, PrinterDataSizeQueryAndPersistence) {
  TempSysroot root;
  install(root);
  HANDLE admin = open();
  std::vector<BYTE> piece(768);
  // The cast wraps at 256, so the 768 bytes are three runs of 0 to 255. Zero bytes and high values
  // are among them, which would show if the data were handled as text.
  for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<BYTE>(i);
  std::u16string value = u"PrinterData1";
  ASSERT_EQ(SetPrinterDataW(admin, value.data(), REG_BINARY, piece.data(), 768), ERROR_SUCCESS);
  ClosePrinter(admin);
  // Drops what this process holds in memory, so the reads below have to come from what was stored.
  // Handles are closed before it and opened again after it.
  zk_platform_reset();  // a later process

  HANDLE user = open(PRINTER_ACCESS_USE);
  DWORD type = 0, needed = 0;
  // The printer data calls return their error code directly instead of setting the last error. A
  // query without a buffer gives ERROR_MORE_DATA here, where GetPrinterW reports
  // ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetPrinterDataW(user, value.data(), &type, nullptr, 0, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(needed, 768u);
  std::vector<BYTE> got(needed);
  EXPECT_EQ(GetPrinterDataW(user, value.data(), &type, got.data(), needed, &needed), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(got, piece);
  std::u16string missing = u"N_Dev";
  EXPECT_EQ(GetPrinterDataW(user, missing.data(), &type, got.data(), needed, &needed), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(SetPrinterDataW(user, value.data(), REG_BINARY, piece.data(), 4), ERROR_ACCESS_DENIED);
  // The same value is in the registry where settings tools look for it.
  HKEY key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                          u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\ZEKOR Test Printer\\PrinterDriverData",
                          0, KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, value.c_str(), nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 768u);
  RegCloseKey(key);
  ClosePrinter(user);
}

// Asking for full access as a non-administrator must fail at the open itself, not at a later
// change. Passing no defaults still succeeds for the same identity, so printing remains possible.
TEST(Spooler, NonAdministratorsCannotOpenForAllAccess) {
  TempSysroot root;
  install(root);
  zk_identity_set_admin(false);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE h = nullptr;
  EXPECT_FALSE(OpenPrinterW(kName.data(), &h, &defaults));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(OpenPrinterW(kName.data(), &h, nullptr));
  ClosePrinter(h);
}

// Two children and this process each store 150 values under their own prefix, such as A_0 and P_0,
// in one printer's data. No name is written twice, so any of the 450 values missing afterwards was
// lost to a clash between the writers.
TEST(Spooler, TwoProcessesWritingPrinterDataLoseNothing) {
  TempSysroot root;
  install(root);
  std::vector<pid_t> pids;
  for (const char* tag : {"A", "B"}) {
    // Started after install(), because a child opens the printer straight away and exits with code
    // 2 if it is not there.
    pid_t pid = zk_test_spawn_self(std::string("ZK_SPL_WRITER=") + tag);
    ASSERT_GT(pid, 0);
    pids.push_back(pid);
  }
  // This process writes too, at the same time.
  HANDLE h = open();
  for (int i = 0; i < kChildWrites; ++i) {
    std::u16string name = u"P_" + utf8_to_u16(std::to_string(i));
    DWORD v = static_cast<DWORD>(i);
    ASSERT_EQ(SetPrinterDataW(h, name.data(), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  }
  // Both children must have finished before the values are read back, or a value not yet written
  // would look like a lost one.
  for (pid_t pid : pids) EXPECT_EQ(zk_test_wait(pid), 0);
  for (const char* tag : {"A", "B", "P"}) {
    for (int i = 0; i < kChildWrites; ++i) {
      std::u16string name = utf8_to_u16(std::string(tag) + "_" + std::to_string(i));
      // The stored values run from 0 to 149, so 0xFFFF cannot be mistaken for one: a read that
      // succeeds without filling v fails the comparison.
      DWORD v = 0xFFFF, needed = 0, type = 0;
      ASSERT_EQ(GetPrinterDataW(h, name.data(), &type, reinterpret_cast<BYTE*>(&v), 4, &needed), ERROR_SUCCESS)
          << u16_to_utf8(name);
      EXPECT_EQ(v, static_cast<DWORD>(i));
    }
  }
  ClosePrinter(h);
}

// Position matters because a form's number is its index plus one: A4 at index 8 is number 9, the
// paper size the devmode test uses. Forms added later must go to the end so that the built-in
// numbers do not shift.
TEST(Spooler, FormsComeInAFixedOrder) {
  TempSysroot root;
  install(root);
  HANDLE h = open();
  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumFormsW(h, 1, nullptr, 0, &needed, &count));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(EnumFormsW(h, 1, buf.data(), needed, &needed, &count));
  auto* forms = reinterpret_cast<FORM_INFO_1W*>(buf.data());
  ASSERT_GE(count, 47u);
  EXPECT_EQ(std::u16string(forms[0].pName), u"Letter");  // position 1
  EXPECT_EQ(std::u16string(forms[8].pName), u"A4");      // position 9
  // Form sizes are in thousandths of a millimetre: 210000 is 210 mm.
  EXPECT_EQ(forms[8].Size.cx, 210000);
  EXPECT_EQ(forms[8].ImageableArea.bottom, 297000);
  EXPECT_EQ(forms[8].Flags, FORM_BUILTIN);

  std::u16string name = u"User 100x200";
  FORM_INFO_1W add{FORM_USER, name.data(), {100000, 200000}, {0, 0, 100000, 200000}};
  ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&add)));
  EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&add)));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  FORM_INFO_1W bad = add;
  bad.Size.cx = 0;
  EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&bad)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FORM_SIZE);
  EnumFormsW(h, 1, nullptr, 0, &needed, &count);
  buf.resize(needed);
  ASSERT_TRUE(EnumFormsW(h, 1, buf.data(), needed, &needed, &count));
  // Resizing may have moved the vector's storage, so the pointer is taken again instead of reusing
  // the one from the first enumeration.
  forms = reinterpret_cast<FORM_INFO_1W*>(buf.data());
  EXPECT_EQ(std::u16string(forms[count - 1].pName), name);  // added forms come last

  // Lower case on purpose: the built-in form is called A4, and the lookup has to find it
  // regardless of case.
  std::u16string a4 = u"a4";
  GetFormW(h, a4.data(), 1, nullptr, 0, &needed);
  buf.resize(needed);
  ASSERT_TRUE(GetFormW(h, a4.data(), 1, buf.data(), needed, &needed));
  EXPECT_EQ(reinterpret_cast<FORM_INFO_1W*>(buf.data())->Size.cy, 297000);
  EXPECT_FALSE(DeleteFormW(h, a4.data()));  // built in
  EXPECT_TRUE(DeleteFormW(h, name.data()));
  EXPECT_FALSE(DeleteFormW(h, name.data()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FORM_NAME);

  // buf was last sized for a single form, so the enumeration would fail even without the fault,
  // but with ERROR_INSUFFICIENT_BUFFER. The last error is what shows that the injected failure
  // came through.
  zk_fault_set("EnumFormsW", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_FALSE(EnumFormsW(h, 1, buf.data(), static_cast<DWORD>(buf.size()), &needed, &count));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  ClosePrinter(h);
}

TEST(Spooler, EachJobLandsInItsOwnQueueFile) {
  TempSysroot root;
  install(root);
  HANDLE h = open(PRINTER_ACCESS_USE);
  BYTE junk[1] = {0};
  // Starts at a value no one-byte write could give, so the zero expected below shows that the
  // refused write set the count itself.
  DWORD written = 99;
  EXPECT_FALSE(WritePrinter(h, junk, 1, &written));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
  EXPECT_EQ(written, 0u);

  std::u16string doc = u"Report", raw = u"RAW";
  DOC_INFO_1W info{doc.data(), nullptr, raw.data()};
  DWORD first = StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&info));
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(StartPagePrinter(h));
  // The escape character and the eight after it make 9 bytes; with the 4 of the next write the job
  // is 13 bytes long, the size checked in the job list.
  EXPECT_TRUE(WritePrinter(h, const_cast<char*>("\x1B%-12345X"), 9, &written));
  EXPECT_EQ(written, 9u);
  EXPECT_TRUE(WritePrinter(h, const_cast<char*>("@PJL"), 4, &written));
  EXPECT_TRUE(EndPagePrinter(h));
  EXPECT_TRUE(EndDocPrinter(h));

  std::u16string fax = u"Fax 2";
  DOC_INFO_1W second{fax.data(), nullptr, nullptr};
  DWORD id2 = StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&second));
  ASSERT_NE(id2, 0u);
  WritePrinter(h, const_cast<char*>("xyz"), 3, &written);
  EXPECT_TRUE(AbortPrinter(h));

  std::u16string emf = u"NT EMF 9.9";
  DOC_INFO_1W third{doc.data(), nullptr, emf.data()};
  // A refused datatype yields id 0 and leaves no trace in the list, so exactly two jobs are
  // expected afterwards although three were started.
  EXPECT_EQ(StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&third)), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATATYPE);
  ClosePrinter(h);

  auto jobs = zk_spl_jobs(kName);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].id, first);
  EXPECT_EQ(jobs[0].document, u"Report");
  EXPECT_EQ(jobs[0].datatype, u"RAW");
  EXPECT_EQ(jobs[0].state, ZkJobState::printed);
  EXPECT_EQ(jobs[0].pages, 1u);
  EXPECT_EQ(jobs[0].size, 13u);
  EXPECT_EQ(jobs[1].state, ZkJobState::aborted);
  std::vector<BYTE> bytes;
  // The printer is named in lower case here, so this also checks that jobs are found whatever the
  // case of the name.
  ASSERT_TRUE(zk_spl_job_bytes(u"zekor test printer", first, &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\x1B%-12345X@PJL");
  EXPECT_FALSE(zk_spl_job_bytes(kName, id2, &bytes));
  EXPECT_NE(jobs[0].host_path.find("/spool/PRINTERS/ZEKOR Test Printer/"), std::string::npos);
}

TEST(Spooler, APrintedJobsSpoolFileGoesWhenItHasReachedTheDeviceUnlessThePrinterKeepsIt) {
  TempSysroot root;
  install(root);
  HANDLE h = open();
  // Starts a job and writes to it but leaves it open. The caller decides whether it is ended or
  // aborted, or tries a job command while it is still spooling.
  auto print = [&](const char* text) {
    std::u16string doc = u"d";
    DOC_INFO_1W info{doc.data(), nullptr, nullptr};
    const DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&info));
    DWORD written = 0;
    EXPECT_TRUE(WritePrinter(h, const_cast<char*>(text), static_cast<DWORD>(std::strlen(text)), &written));
    return job;
  };
  auto file_of = [&](DWORD job) {
    for (const ZkSplJob& j : zk_spl_jobs(kName))
      if (j.id == job) return j.host_path;
    return std::string("(not listed)");
  };
  const DWORD job = print("secret");
  // Still spooling: nothing has reached the device.
  EXPECT_FALSE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_SENT_TO_PRINTER));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_STATE);
  ASSERT_TRUE(EndDocPrinter(h));
  const std::string path = file_of(job);
  ASSERT_TRUE(std::filesystem::exists(path));
  // Two more refusals on a finished job: a command number that is not known, and a job id that
  // does not exist. The last error checked after them belongs to the second.
  EXPECT_FALSE(SetJobW(h, job, 0, nullptr, 99));
  EXPECT_FALSE(SetJobW(h, job + 100, 0, nullptr, JOB_CONTROL_SENT_TO_PRINTER));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ASSERT_TRUE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_SENT_TO_PRINTER));
  EXPECT_FALSE(std::filesystem::exists(path));
  std::vector<BYTE> bytes;
  EXPECT_FALSE(zk_spl_job_bytes(kName, job, &bytes));
  // Only the spool file goes. The job stays in the list and still counts as printed.
  ASSERT_EQ(zk_spl_jobs(kName).size(), 1u);
  EXPECT_EQ(zk_spl_jobs(kName)[0].state, ZkJobState::printed);
  EXPECT_TRUE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_LAST_PAGE_EJECTED));  // once gone, it stays gone

  // An aborted job leaves no file either.
  const DWORD aborted = print("secret");
  const std::string abortedPath = file_of(aborted);
  ASSERT_TRUE(AbortPrinter(h));
  EXPECT_FALSE(std::filesystem::exists(abortedPath));

  // A printer told to keep its printed jobs keeps the bytes.
  DWORD needed = 0;
  // SetPrinterW at level 2 takes the whole structure, so the current settings are read first and
  // one attribute bit is added to them. Sending a fresh structure would replace the driver, port
  // and other settings too.
  GetPrinterW(h, 2, nullptr, 0, &needed);
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(GetPrinterW(h, 2, buf.data(), needed, &needed));
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
  info->Attributes |= PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS;
  ASSERT_TRUE(SetPrinterW(h, 2, buf.data(), 0));
  const DWORD kept = print("kept");
  ASSERT_TRUE(EndDocPrinter(h));
  ASSERT_TRUE(SetJobW(h, kept, 0, nullptr, JOB_CONTROL_SENT_TO_PRINTER));
  ASSERT_TRUE(zk_spl_job_bytes(kName, kept, &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "kept");
  ClosePrinter(h);
}

TEST(Spooler, InjectedShortWriteIsReported) {
  TempSysroot root;
  install(root);
  HANDLE h = open(PRINTER_ACCESS_USE);
  std::u16string doc = u"d";
  DOC_INFO_1W info{doc.data(), nullptr, nullptr};
  ASSERT_NE(StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&info)), 0u);
  // The short fault makes a write succeed but take half the bytes, 3 of 6. The return value alone
  // therefore does not tell a caller that its data was accepted; it has to compare the count as
  // well.
  zk_fault_set("WritePrinter:short", 0);
  DWORD written = 0;
  EXPECT_TRUE(WritePrinter(h, const_cast<char*>("abcdef"), 6, &written));
  EXPECT_EQ(written, 3u);
  zk_fault_set("WritePrinter", ERROR_PRINT_CANCELLED);
  EXPECT_FALSE(WritePrinter(h, const_cast<char*>("abcdef"), 6, &written));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
  EndDocPrinter(h);
  ClosePrinter(h);
}

// Small writes are held back and reach the file in large pieces: bytes a
// caller was told were written but that the file then refuses lose the job,
// and a job of small pieces otherwise arrives whole and in order.
TEST(Spooler, HeldBackBytesArriveWholeOrTheJobIsLost) {
  TempSysroot root;
  install(root);
  // Prints a job of total bytes in pieces of 4096 and returns whether its end succeeded; refused
  // tells whether an earlier call already failed. Whole pieces are written, so total has to be a
  // multiple of 4096 or the job comes out longer.
  auto print = [&](std::size_t total, DWORD* job, bool* refused) {
    HANDLE h = open(PRINTER_ACCESS_USE);
    std::u16string doc = u"d";
    DOC_INFO_1W info{doc.data(), nullptr, nullptr};
    *job = StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&info));
    EXPECT_NE(*job, 0u);
    *refused = false;
    std::vector<BYTE> piece(4096);
    for (std::size_t at = 0; at < total; at += piece.size()) {
      // Each byte follows from its offset in the whole job, so a reader can work out what belongs
      // there: offset 10 gives 14, and offset 4097 gives 5735, stored as 103. Neighbouring pieces
      // differ, so swapping two of them would show.
      for (std::size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<BYTE>((at + i) * 7 / 5);
      DWORD written = 0;
      if (!WritePrinter(h, piece.data(), static_cast<DWORD>(piece.size()), &written)) *refused = true;
      // Ends a page after the first piece and then after each further 64 pieces, that is every 256
      // KB, so page ends fall among the held-back writes as well.
      if (at % (64 * 4096) == 0 && !EndPagePrinter(h)) *refused = true;
    }
    BOOL ended = EndDocPrinter(h);
    if (!ended) {
      // Read before ClosePrinter, which could change the last error.
      EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
    }
    ClosePrinter(h);
    return ended;
  };
  DWORD job = 0;
  bool refused = false;
  ASSERT_TRUE(print(3 << 20, &job, &refused));
  std::vector<BYTE> bytes;
  ASSERT_TRUE(zk_spl_job_bytes(kName, job, &bytes));
  ASSERT_EQ(bytes.size(), std::size_t{3} << 20);
  // Mismatches are counted and checked once, because a check per byte would mean three million of
  // them and as many messages on a failure.
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) wrong += bytes[i] != static_cast<BYTE>(i * 7 / 5);
  EXPECT_EQ(wrong, 0u);

  // Files may not grow past 1.5 MB: the held-back bytes cannot all arrive.
  struct rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // The system answers a write past the limit with SIGXFSZ, which by default ends the process.
  // Ignoring it turns the event into an ordinary failed write that the spooler can report.
  auto* old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Lowers the soft limit to 1572864 bytes, half of the 3 MB job. The hard limit is left alone so
  // that the old soft limit can be put back afterwards.
  small.rlim_cur = 3 << 19;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const BOOL ended = print(3 << 20, &job, &refused);
  // The limit covers the whole process, so it and the signal handler are restored before any check
  // that could leave the test early.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(ended);
  EXPECT_TRUE(refused);
  auto jobs = zk_spl_jobs(kName, job);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].id, job);
  EXPECT_EQ(jobs[0].state, ZkJobState::aborted);
  EXPECT_FALSE(zk_spl_job_bytes(kName, job, &bytes));
  EXPECT_EQ(zk_spl_jobs(kName).size(), 2u);
}

// The write reports success and the failure comes at the end of the job. EndDocPrinter must pass
// it on and mark the job aborted, so that a caller does not take the earlier success as proof that
// the bytes were kept.
TEST(Spooler, JobWhoseBytesCannotBeFlushedFailsAtItsEnd) {
  TempSysroot root;
  install(root);
  HANDLE h = open(PRINTER_ACCESS_USE);
  std::u16string doc = u"d";
  DOC_INFO_1W info{doc.data(), nullptr, nullptr};
  DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&info));
  ASSERT_NE(job, 0u);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(h, const_cast<char*>("abcdef"), 6, &written));
  zk_fault_set("EndDocPrinter", ERROR_WRITE_FAULT);
  EXPECT_FALSE(EndDocPrinter(h));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
  auto jobs = zk_spl_jobs(kName);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].state, ZkJobState::aborted);
  std::vector<BYTE> bytes;
  EXPECT_FALSE(zk_spl_job_bytes(kName, job, &bytes));
  EXPECT_FALSE(EndDocPrinter(h));  // the job is over either way
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
  ClosePrinter(h);
}

TEST(Spooler, DeletingAPrinterKeepsTheJobsOfAPrinterSharingItsQueueFolder) {
  TempSysroot root;
  install(root);
  // Both names come down to the same folder name; the printers stay apart.
  std::u16string first = u"\u4E8B\u52D9\u6240", second = u"\u7D4C\u7406\u90E8";
  // The driver is the one install() registered; without it AddPrinterW would fail with
  // ERROR_UNKNOWN_PRINTER_DRIVER.
  std::u16string driver = u"ZEKOR Test Driver", port = u"LPT1:";
  PRINTER_INFO_2W pi{};
  pi.pDriverName = driver.data();
  pi.pPortName = port.data();
  pi.pPrinterName = first.data();
  HANDLE a = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&pi));
  ASSERT_NE(a, nullptr) << GetLastError();
  pi.pPrinterName = second.data();
  HANDLE b = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&pi));
  ASSERT_NE(b, nullptr) << GetLastError();
  std::u16string doc = u"d";
  DOC_INFO_1W info{doc.data(), nullptr, nullptr};
  DWORD kept = StartDocPrinterW(b, 1, reinterpret_cast<BYTE*>(&info));
  ASSERT_NE(kept, 0u);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(b, const_cast<char*>("kept"), 4, &written));
  ASSERT_TRUE(EndDocPrinter(b));
  DWORD gone = StartDocPrinterW(a, 1, reinterpret_cast<BYTE*>(&info));
  ASSERT_NE(gone, 0u);
  ASSERT_TRUE(WritePrinter(a, const_cast<char*>("gone"), 4, &written));
  ASSERT_TRUE(EndDocPrinter(a));
  std::string gone_file = zk_spl_jobs(first).at(0).host_path;
  // Cuts both paths at the last slash and compares the folders. If the two printers did not share
  // one, the rest of the test would prove nothing about shared folders, so this has to hold first.
  ASSERT_EQ(zk_spl_jobs(second).at(0).host_path.substr(0, gone_file.rfind('/')), gone_file.substr(0, gone_file.rfind('/')));
  ASSERT_TRUE(DeletePrinter(a));
  std::vector<BYTE> bytes;
  ASSERT_TRUE(zk_spl_job_bytes(second, kept, &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "kept");
  // access returns nonzero when the file is missing: the deleted printer's own job file must go
  // while its neighbour in the same folder stays.
  EXPECT_NE(access(gone_file.c_str(), F_OK), 0);
  ClosePrinter(a);
  ClosePrinter(b);
}

TEST(Spooler, AdministrationAndEnumeration) {
  TempSysroot root;
  install(root);
  std::u16string name = u"Bad,Name", driver = u"ZEKOR Test Driver", port = u"LPT1:";
  PRINTER_INFO_2W pi{};
  pi.pPrinterName = name.data();
  pi.pDriverName = driver.data();
  pi.pPortName = port.data();
  EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&pi)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  // The structure points into name, so the new text is what the next AddPrinterW asks for. A
  // longer name could move the string's buffer, and pPrinterName would then have to be set again.
  name = u"Second";
  HANDLE second = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&pi));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&pi)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PRINTER_ALREADY_EXISTS);
  std::u16string nodriver = u"Nope";
  pi.pDriverName = nodriver.data();
  name = u"Third";
  EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&pi)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PRINTER_DRIVER);

  DWORD needed = 0, count = 0;
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count));
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buf.data(), needed, &needed, &count));
  // The test printer and Second: the refused attempts must not have left a printer behind.
  ASSERT_EQ(count, 2u);
  auto* p4 = reinterpret_cast<PRINTER_INFO_4W*>(buf.data());
  // Second was added after the test printer yet is listed first, so the order is not that of
  // creation. It fits an order by name.
  EXPECT_EQ(std::u16string(p4[0].pPrinterName), u"Second");
  EXPECT_EQ(std::u16string(p4[1].pPrinterName), kName);
  EXPECT_EQ(p4[1].Attributes & PRINTER_ATTRIBUTE_LOCAL, PRINTER_ATTRIBUTE_LOCAL);
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  buf.resize(needed);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), needed, &needed, &count));
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())[1].pDriverName), driver);

  HANDLE other = open();
  std::u16string v = u"x";
  DWORD d = 1;
  std::u16string second_name = u"Second";
  HANDLE user = nullptr;
  // Opened while the printer still exists, so that after the deletion there is a handle whose
  // printer is gone. Using it must then report an invalid printer name instead of returning the
  // value that was stored a moment earlier.
  ASSERT_TRUE(OpenPrinterW(second_name.data(), &user, nullptr));
  EXPECT_FALSE(DeletePrinter(user));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetPrinterDataW(second, v.data(), REG_DWORD, reinterpret_cast<BYTE*>(&d), 4), ERROR_SUCCESS);
  EXPECT_TRUE(DeletePrinter(second));
  EXPECT_EQ(GetPrinterDataW(user, v.data(), nullptr, reinterpret_cast<BYTE*>(&d), 4, &needed),
            ERROR_INVALID_PRINTER_NAME);
  EXPECT_FALSE(OpenPrinterW(second_name.data(), &user, nullptr));
  ClosePrinter(second);
  ClosePrinter(other);
  ClosePrinter(user);
}

TEST(Spooler, PrinterAndUserDevmodesAtLevels8And9) {
  TempSysroot root;
  install(root);
  HANDLE user = open(PRINTER_ACCESS_USE);
  DWORD needed = 0;
  std::vector<BYTE> buf(4096);
  ASSERT_TRUE(GetPrinterW(user, 9, buf.data(), static_cast<DWORD>(buf.size()), &needed));
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode, nullptr);
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  dm.dmCopies = 3;
  // Holds a pointer to dm rather than a copy, so the later changes to dmCopies and dmSize take
  // effect in the next call without touching mine. Levels 8 and 9 both pass a single devmode
  // pointer, which is why it serves for either.
  PRINTER_INFO_9W mine{&dm};
  EXPECT_FALSE(SetPrinterW(user, 8, reinterpret_cast<BYTE*>(&mine), 0));  // the printer's needs administration
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(SetPrinterW(user, 9, reinterpret_cast<BYTE*>(&mine), 0));
  ASSERT_TRUE(GetPrinterW(user, 9, buf.data(), static_cast<DWORD>(buf.size()), &needed));
  ASSERT_NE(reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode, nullptr);
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode->dmCopies, 3);
  ASSERT_TRUE(GetPrinterW(user, 8, buf.data(), static_cast<DWORD>(buf.size()), &needed));
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_8W*>(buf.data())->pDevMode, nullptr);  // the printer still has none
  HANDLE admin = open();
  dm.dmCopies = 5;
  ASSERT_TRUE(SetPrinterW(admin, 8, reinterpret_cast<BYTE*>(&mine), 0));
  ASSERT_TRUE(GetPrinterW(user, 2, buf.data(), static_cast<DWORD>(buf.size()), &needed));
  // Level 2 gives the printer's own devmode with 5 copies, even through the handle of the user
  // whose level 9 devmode says 3.
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode->dmCopies, 5);
  dm.dmSize = 12;  // not a devmode
  EXPECT_FALSE(SetPrinterW(user, 9, reinterpret_cast<BYTE*>(&mine), 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  ClosePrinter(admin);
  ClosePrinter(user);
}

// The user's devmode is a registry value anyone can write: one whose own sizes
// run past the stored bytes is no devmode, so no caller reads beyond it.
TEST(Spooler, UserDevmodeWhoseSizesDoNotFitIsNone) {
  TempSysroot root;
  install(root);
  // stored is the number of bytes put in the registry; size and extra are what those bytes claim
  // as the lengths of the public and private parts.
  struct Case {
    const char* what;
    std::size_t stored;
    WORD size;
    WORD extra;
    bool is_devmode;
  };
  // A value counts as a devmode when its public size is plausible and both parts fit in the stored
  // bytes. 100 + 20 just fits in 120, while 100 + 1000 runs past 100. The last two rows would fit
  // their bytes and fail on the public size alone: 12 is too short and 260 too long.
  const Case cases[] = {
      {"whole public part", 100, 100, 0, true},
      {"public part and private part", 120, 100, 20, true},
      {"public part longer than the value", 100, 220, 0, false},
      {"private part past the value", 100, 100, 1000, false},
      {"public part shorter than a devmode", 100, 12, 0, false},
      {"public part longer than a devmode", 300, 260, 0, false},
  };
  HANDLE user = open(PRINTER_ACCESS_USE);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Printers\\DevModePerUser", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> value(c.stored);
    // The sizes are copied in at their offsets because the buffer may be shorter than a whole
    // DEVMODEW and so is not treated as one.
    std::memcpy(value.data() + offsetof(DEVMODEW, dmSize), &c.size, sizeof c.size);
    std::memcpy(value.data() + offsetof(DEVMODEW, dmDriverExtra), &c.extra, sizeof c.extra);
    ASSERT_EQ(RegSetValueExW(key, kName.data(), 0, REG_BINARY, value.data(), static_cast<DWORD>(value.size())),
              ERROR_SUCCESS);
    DWORD needed = 0;
    std::vector<BYTE> buf(4096);
    ASSERT_TRUE(GetPrinterW(user, 9, buf.data(), static_cast<DWORD>(buf.size()), &needed));
    const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode;
    EXPECT_EQ(dm != nullptr, c.is_devmode);
    if (dm) {
      // Adds up the sizes the devmode itself claims, as a caller would, and checks that its end
      // lies within the bytes the call said it used.
      EXPECT_LE(reinterpret_cast<const BYTE*>(dm) + dm->dmSize + dm->dmDriverExtra, buf.data() + needed);
    }
  }
  RegCloseKey(key);
  ClosePrinter(user);
}

// A link or a file planted at the name of the next job's file changes
// nothing outside the queue folder: the job gets a file of its own.
TEST(Spooler, PlantedJobFileIsNeverFollowedOrReused) {
  for (bool hard_link : {false, true}) {
    SCOPED_TRACE(hard_link ? "hard link" : "symbolic link");
    TempSysroot elsewhere;
    TempSysroot root;
    install(root);
    const std::string victim = elsewhere.path() + "/precious.txt";
    { std::ofstream(victim) << "precious"; }
    const std::string queue = root.host(u"C:\\Windows\\System32\\spool\\PRINTERS\\" + kName);
    // No job has been printed yet, so the queue folder has to be made by hand before anything can
    // be planted in it.
    ASSERT_EQ(mkdir(queue.c_str(), 0700), 0);
    const std::string planted = queue + "/00001.spl";
    // Hard links cannot cross file systems, so both roots have to be on the same one.
    ASSERT_EQ(hard_link ? link(victim.c_str(), planted.c_str()) : symlink(victim.c_str(), planted.c_str()), 0);
    HANDLE h = open(PRINTER_ACCESS_USE);
    DWORD id = print_job(h, "job bytes");
    // The planted name is the one for job 1. With any other id the job would not have met the
    // planted file and the checks below would show nothing.
    ASSERT_EQ(id, 1u);
    ClosePrinter(h);
    EXPECT_EQ(read_all(victim), "precious");
    std::vector<BYTE> bytes;
    ASSERT_TRUE(zk_spl_job_bytes(kName, id, &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "job bytes");
    struct stat st;
    // lstat looks at the entry itself, where stat would follow a symbolic link. A regular file
    // with a link count of 1 shows that the planted entry was replaced by a new file that shares
    // nothing with the outside one.
    ASSERT_EQ(lstat(planted.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 1u);
  }
}

// The job list keeps its files relative to the root; a list altered to name
// files elsewhere makes DeletePrinter and the purge delete nothing there.
TEST(Spooler, AlteredJobListDeletesNothingOutsideTheQueueFolders) {
  TempSysroot elsewhere;
  TempSysroot root;
  install(root);
  HANDLE h = open();
  ASSERT_NE(print_job(h, "one"), 0u);
  ASSERT_NE(print_job(h, "two"), 0u);
  ASSERT_NE(print_job(h, "three"), 0u);
  auto jobs = zk_spl_jobs(kName);
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(jobs[0].host_path, root.path() + "/c/Windows/System32/spool/PRINTERS/ZEKOR Test Printer/00001.spl");
  const std::string outside = elsewhere.path() + "/keep.txt";
  { std::ofstream(outside) << "keep"; }
  root.write_file(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\keep.dll", "keep");
  const std::string driver_file = root.host(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\keep.dll");
  tamper(root, "UPDATE spl_job SET file = '" + outside + "' WHERE id = 1");
  // This path begins inside the PRINTERS folder and then climbs out through the two dots to the
  // driver directory. A check on the beginning of the text alone would accept it.
  tamper(root, "UPDATE spl_job SET file = 'c/Windows/System32/spool/PRINTERS/../drivers/x64/3/keep.dll' WHERE id = 2");
  // A list written before paths were relative names the full path; inside the root it still works.
  tamper(root, "UPDATE spl_job SET file = '" + root.path() + "/' || file WHERE id = 3");
  jobs = zk_spl_jobs(kName);
  // A path that leads outside the queue folders is given as an empty string, while the job itself
  // stays in the list.
  EXPECT_EQ(jobs[0].host_path, "");
  EXPECT_EQ(jobs[1].host_path, "");
  EXPECT_EQ(jobs[2].host_path, root.path() + "/c/Windows/System32/spool/PRINTERS/ZEKOR Test Printer/00003.spl");
  zk_spl_purge_jobs(kName);
  EXPECT_EQ(read_all(outside), "keep");
  EXPECT_EQ(read_all(driver_file), "keep");
  // The third job's path was acceptable, so its file must be gone. This shows that the purge did
  // delete files and did not simply skip them all.
  EXPECT_NE(access(jobs[2].host_path.c_str(), F_OK), 0);

  ASSERT_NE(print_job(h, "four"), 0u);
  // Deleting the printer removes job files by a separate call from the purge, so it gets an
  // altered path of its own. There is no WHERE, so the change reaches whatever jobs are listed.
  tamper(root, "UPDATE spl_job SET file = '" + outside + "'");
  ASSERT_TRUE(DeletePrinter(h));
  ClosePrinter(h);
  EXPECT_EQ(read_all(outside), "keep");
  EXPECT_EQ(read_all(driver_file), "keep");
}

// The printer's own devmode is checked like the user's before it is handed
// out at levels 2 and 8 and in the enumeration.
TEST(Spooler, StoredPrinterDevmodeWhoseSizesDoNotFitIsNone) {
  TempSysroot root;
  install(root);
  std::vector<BYTE> value(100);
  const WORD size = 220, extra = 1000;
  std::memcpy(value.data() + offsetof(DEVMODEW, dmSize), &size, sizeof size);
  std::memcpy(value.data() + offsetof(DEVMODEW, dmDriverExtra), &extra, sizeof extra);
  // Written straight into the table, because the spooler should not be relied on to store such a
  // value. The devmode claims 220 + 1000 bytes while 100 are stored.
  tamper(root, "UPDATE spl_printer SET devmode = ?", value);
  HANDLE user = open(PRINTER_ACCESS_USE);
  std::vector<BYTE> buf(8192);
  DWORD needed = 0, returned = 0;
  ASSERT_TRUE(GetPrinterW(user, 2, buf.data(), static_cast<DWORD>(buf.size()), &needed));
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode, nullptr);
  ASSERT_TRUE(GetPrinterW(user, 8, buf.data(), static_cast<DWORD>(buf.size()), &needed));
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_8W*>(buf.data())->pDevMode, nullptr);
  ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), static_cast<DWORD>(buf.size()), &needed, &returned));
  ASSERT_EQ(returned, 1u);
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pDevMode, nullptr);
  ClosePrinter(user);
}

// Names the spooler and the registry key on: "." and ".." cannot name a
// queue folder of their own, a lone surrogate cannot be stored exactly, and a
// value name longer than the registry allows is refused.
TEST(Spooler, NamesThatCannotBeKeptAreRefused) {
  TempSysroot root;
  install(root);
  std::u16string driver = u"ZEKOR Test Driver", port = u"LPT1:";
  PRINTER_INFO_2W pi{};
  pi.pDriverName = driver.data();
  pi.pPortName = port.data();
  // Each has half of a surrogate pair: a high one with nothing after it and a low one with nothing
  // before it. Neither is valid UTF-16, so converting to UTF-8 and back could not return the same
  // name.
  const std::u16string high = u"P\xD800", low = u"P\xDC00";
  for (const std::u16string& bad : {std::u16string(u"."), std::u16string(u".."), high, low}) {
    std::u16string name = bad;
    pi.pPrinterName = name.data();
    // Each bad name should give the same error, so without this reset a call that failed without
    // setting one would pass on the value left by the previous round.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&pi)), nullptr) << u16_to_utf8(bad);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME) << u16_to_utf8(bad);
  }
  std::u16string dots = u"...";  // a name of its own, whose folder is not made of dots alone
  pi.pPrinterName = dots.data();
  HANDLE d = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&pi));
  ASSERT_NE(d, nullptr);
  ASSERT_NE(print_job(d, "x"), 0u);
  // Each dot becomes an underscore in the folder name, so the printer called ... gets a folder of
  // its own instead of a path that means something to the file system.
  EXPECT_NE(zk_spl_jobs(dots).at(0).host_path.find("/spool/PRINTERS/___/"), std::string::npos);
  ClosePrinter(d);
  HANDLE h = nullptr;
  std::u16string lookup = high;
  EXPECT_FALSE(OpenPrinterW(lookup.data(), &h, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);

  HANDLE admin = open();
  std::u16string huge(2000000, u'v');
  DWORD v = 1;
  EXPECT_EQ(SetPrinterDataW(admin, huge.data(), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_INVALID_PARAMETER);
  // The two sides of the limit: 16383 characters are accepted and one more is refused. The
  // two-million-character name above checks that a length far beyond it is refused in the same
  // way.
  std::u16string longest(16383, u'v'), too_long(16384, u'v');
  EXPECT_EQ(SetPrinterDataW(admin, longest.data(), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  EXPECT_EQ(SetPrinterDataW(admin, too_long.data(), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_INVALID_PARAMETER);
  // U+FFFD is the usual substitute for a character that cannot be converted. Storing a value under
  // it first means a lossy conversion would make the lone-surrogate names meet an existing value;
  // instead the write must be refused and the read must find nothing.
  std::u16string value_high = high, value_low = low, replacement = u"P\xFFFD";
  EXPECT_EQ(SetPrinterDataW(admin, replacement.data(), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  EXPECT_EQ(SetPrinterDataW(admin, value_high.data(), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_INVALID_PARAMETER);
  DWORD type = 0, got = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(admin, value_low.data(), &type, reinterpret_cast<BYTE*>(&got), 4, &needed),
            ERROR_FILE_NOT_FOUND);
  ClosePrinter(admin);
}

// A new process only reading (a fresh connection after the reset) does not
// queue behind another process that holds the database's write lock.
TEST(Spooler, ReadersDoNotWaitForAWriterOfAnotherProcess) {
  TempSysroot root;
  install(root);
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open((root.path() + "/zekor-platform.db").c_str(), &writer), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, and the open transaction keeps it held until the
  // rollback at the end.
  ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; UPDATE spl_printer SET comment = 'busy'", nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Forces the next call to open a new connection while the lock is held. Any write made while
  // connecting would then have to wait for the other writer, and the time measured from here
  // covers that step too.
  zk_platform_reset();
  const auto start = std::chrono::steady_clock::now();
  HANDLE h = nullptr;
  // EXPECT rather than ASSERT, so that a failure still reaches the end of the test, where the
  // transaction is rolled back and the writer's connection closed.
  EXPECT_TRUE(OpenPrinterW(kName.data(), &h, nullptr)) << GetLastError();
  std::vector<BYTE> buf(4096);
  DWORD needed = 0;
  EXPECT_TRUE(GetPrinterW(h, 2, buf.data(), static_cast<DWORD>(buf.size()), &needed)) << GetLastError();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  ClosePrinter(h);
  sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(writer);
}
