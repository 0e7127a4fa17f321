#include "platform/spooler/spooler.h"

#include "platform/base/fault.h"
#include "platform/spooler/spooler_internal.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

using namespace zk_spl;

namespace {


constexpr const char16_t* kDatatypes[] = {u"RAW", u"RAW [FF appended]", u"RAW [FF auto]", u"NT EMF 1.003",
                                          u"NT EMF 1.006", u"NT EMF 1.007", u"NT EMF 1.008", u"TEXT"};

}  // namespace

namespace {

// The most a job holds back from its file: writers such as the renderers'
// byte emitters write a few kilobytes at a time, and a call into the file
// system for each piece costs more than the copy.
constexpr std::size_t kJobBuffer = std::size_t{1} << 20;

// Writes all of n bytes to the job's file; the error (0 when all went) and
// how many bytes went.
DWORD write_all(int fd, const BYTE* bytes, std::size_t n, std::size_t* done) {
  *done = 0;
  while (*done < n) {
    ssize_t w = write(fd, bytes + *done, n - *done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return w < 0 && errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
    *done += static_cast<std::size_t>(w);
  }
  return 0;
}

// The held-back bytes to the file. They were reported written already, so
// failing here loses the job.
DWORD flush_pending(Printer& p) {
  if (p.pending.empty() || p.job_fd < 0) return 0;
  std::size_t done = 0;
  DWORD error = write_all(p.job_fd, p.pending.data(), p.pending.size(), &done);
  p.pending.clear();
  if (error) p.pending_lost = true;
  return error;
}

DWORD finish_job(Printer& p, JobStateCode state) {
  // A job whose bytes cannot be flushed did not print, and its caller must hear so.
  // Every write was checked as it came; like any spooler this one does not
  // wait for the disk at the job's end (a sync cost a third of a second per
  // 60 MB of images).
  bool lost = false;
  if (p.job_fd >= 0) {
    DWORD injected;
    if (state == kPrinted && (flush_pending(p) != 0 || p.pending_lost)) lost = true;
    if (state == kPrinted && zk_fault_take("EndDocPrinter", &injected)) lost = true;
    if (close(p.job_fd) != 0 && state == kPrinted) lost = true;
    if (lost) state = kAborted;
    p.job_fd = -1;
  }
  if (state == kAborted) unlink(p.job_path.c_str());
  p.pending.clear();
  p.pending.shrink_to_fit();
  p.pending_lost = false;
  DWORD job = p.job;
  std::uint64_t size = state == kAborted ? 0 : p.bytes;
  DWORD pages = p.pages;
  p.job = 0;
  p.in_page = false;
  DWORD r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    ZkStmt s(db, "UPDATE spl_job SET state = ?, pages = ?, size = ? WHERE id = ?");
    s.bind(1, state).bind(2, pages).bind(3, static_cast<std::int64_t>(size)).bind(4, job);
    return s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
  });
  return r == ERROR_SUCCESS && lost ? ERROR_WRITE_FAULT : r;
}

// A new job's file: never through a link and never an existing file. What
// lies at the job's name was left by no job of this list (ids are never
// reused): its name goes, and the file is made anew.
int create_job_file(const std::string& path) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = open(path.c_str(), kFlags, 0666);
  if (fd < 0 && errno == EEXIST && unlink(path.c_str()) == 0) fd = open(path.c_str(), kFlags, 0666);
  return fd;
}

std::shared_ptr<Printer> job_printer(HANDLE h) {
  auto p = printer_of(h);
  if (!p || p->server) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return p;
}

}  // namespace

void zk_spl::abandon_job(Printer& p) { finish_job(p, kAborted); }

DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  auto p = job_printer(hPrinter);
  if (!p) return 0;
  if (Level != 1) return fail(ERROR_INVALID_LEVEL), 0;
  if (!pDocInfo) return fail(ERROR_INVALID_PARAMETER), 0;
  if (p->job) return fail(ERROR_INVALID_PRINTER_STATE), 0;
  DWORD injected;
  if (zk_fault_take("StartDocPrinterW", &injected)) return fail(injected), 0;
  const auto* doc = reinterpret_cast<const DOC_INFO_1W*>(pDocInfo);
  std::u16string datatype = doc->pDatatype ? std::u16string(u16_view(doc->pDatatype))
                            : !p->datatype.empty() ? p->datatype
                                                   : std::u16string(u"RAW");
  bool known = false;
  for (const auto* d : kDatatypes) known = known || u16_ieq(d, datatype);
  if (!known) return fail(ERROR_INVALID_DATATYPE), 0;
  std::u16string document(u16_view(doc->pDocName));
  std::u16string output(u16_view(doc->pOutputFile));
  DWORD job = 0;
  std::string path;
  DWORD r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    PrinterRow row;
    DWORD e = load_printer(db, p->id, &row);
    if (e != ERROR_SUCCESS) return e;
    ZkStmt s(db,
             "INSERT INTO spl_job(printer, document, datatype, output_file, state, pages, size, file)"
             " VALUES (?, ?, ?, ?, 0, 0, 0, '')");
    s.bind(1, p->id).bind(2, document).bind(3, datatype).bind(4, output);
    if (s.step() != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
    job = static_cast<DWORD>(sqlite3_last_insert_rowid(db));
    std::string dir = queue_dir(row.name);
    if (dir.empty()) return ERROR_ACCESS_DENIED;
    mkdir(dir.c_str(), 0700);
    // The queue folder must be a folder of its own, not a link to elsewhere.
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
    char name[32];
    std::snprintf(name, sizeof name, "/%05u.spl", job);
    path = dir + name;
    ZkStmt f(db, "UPDATE spl_job SET file = ? WHERE id = ?");
    f.bind(1, job_file_stored(path)).bind(2, job);
    return f.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
  });
  if (r != ERROR_SUCCESS) return fail(r), 0;
  int fd = create_job_file(path);
  if (fd < 0) {
    const int open_error = errno;
    zk_db_run(true, [&](sqlite3* db) -> DWORD {
      ZkStmt s(db, "UPDATE spl_job SET state = 2 WHERE id = ?");
      s.bind(1, job);
      return s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
    });
    return fail(open_error == ENOSPC ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED), 0;
  }
  p->job = job;
  p->job_fd = fd;
  p->job_path = path;
  p->pages = 0;
  p->bytes = 0;
  p->in_page = false;
  return job;
}

BOOL StartPagePrinter(HANDLE hPrinter) {
  auto p = job_printer(hPrinter);
  if (!p) return FALSE;
  if (!p->job) return fail(ERROR_SPL_NO_STARTDOC);
  p->in_page = true;
  return TRUE;
}

BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  if (pcWritten) *pcWritten = 0;
  auto p = job_printer(hPrinter);
  if (!p) return FALSE;
  if (!pcWritten || (!pBuf && cbBuf)) return fail(ERROR_INVALID_PARAMETER);
  if (!p->job) return fail(ERROR_SPL_NO_STARTDOC);
  DWORD injected;
  if (zk_fault_take("WritePrinter", &injected)) return fail(injected);
  DWORD want = cbBuf;
  if (zk_fault_take("WritePrinter:short", &injected)) want = cbBuf / 2;
  const auto* bytes = static_cast<const BYTE*>(pBuf);
  if (p->pending.size() + want > kJobBuffer) {
    if (DWORD error = flush_pending(*p)) return fail(error);
  }
  if (want >= kJobBuffer) {
    // Large pieces go straight to the file; a failure there is the caller's to hear.
    std::size_t done = 0;
    DWORD error = write_all(p->job_fd, bytes, want, &done);
    *pcWritten = static_cast<DWORD>(done);
    p->bytes += done;
    return error ? fail(error) : TRUE;
  }
  if (p->pending.capacity() < kJobBuffer) p->pending.reserve(kJobBuffer);
  p->pending.insert(p->pending.end(), bytes, bytes + want);
  *pcWritten = want;
  p->bytes += want;
  return TRUE;
}

BOOL EndPagePrinter(HANDLE hPrinter) {
  auto p = job_printer(hPrinter);
  if (!p) return FALSE;
  if (!p->job) return fail(ERROR_SPL_NO_STARTDOC);
  ++p->pages;
  p->in_page = false;
  // A finished page is in the job's file.
  if (DWORD error = flush_pending(*p)) return fail(error);
  return TRUE;
}

BOOL EndDocPrinter(HANDLE hPrinter) {
  auto p = job_printer(hPrinter);
  if (!p) return FALSE;
  if (!p->job) return fail(ERROR_SPL_NO_STARTDOC);
  DWORD r = finish_job(*p, kPrinted);
  return r == ERROR_SUCCESS ? TRUE : fail(r);
}

BOOL AbortPrinter(HANDLE hPrinter) {
  auto p = job_printer(hPrinter);
  if (!p) return FALSE;
  if (!p->job) return fail(ERROR_SPL_NO_STARTDOC);
  DWORD r = finish_job(*p, kAborted);
  return r == ERROR_SUCCESS ? TRUE : fail(r);
}

BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  auto p = job_printer(hPrinter);
  if (!p) return FALSE;
  if (Level != 0 || pJob || (Command != JOB_CONTROL_SENT_TO_PRINTER && Command != JOB_CONTROL_LAST_PAGE_EJECTED))
    return fail(ERROR_INVALID_PARAMETER);
  DWORD r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    PrinterRow row;
    DWORD e = load_printer(db, p->id, &row);
    if (e != ERROR_SUCCESS) return e;
    ZkStmt s(db, "SELECT state, file FROM spl_job WHERE id = ? AND printer = ?");
    s.bind(1, JobId).bind(2, p->id);
    if (s.step() != SQLITE_ROW) return ERROR_INVALID_PARAMETER;
    const std::int64_t state = s.int64(0);
    const std::string host = job_file_host(s.text(1));
    if (state == kSpooling) return ERROR_INVALID_PRINTER_STATE;
    // A printed job's bytes stay on disk only when the printer keeps its printed jobs.
    if (state != kPrinted || (row.attributes & PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS) != 0) return ERROR_SUCCESS;
    if (!host.empty() && unlink(host.c_str()) != 0 && errno != ENOENT) return ERROR_ACCESS_DENIED;
    ZkStmt f(db, "UPDATE spl_job SET file = '' WHERE id = ?");
    f.bind(1, JobId);
    return f.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
  });
  return r == ERROR_SUCCESS ? TRUE : fail(r);
}
