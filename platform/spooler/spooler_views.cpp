/*
 * Reads spooled jobs back from the database and removes those that are no longer spooling. The job
 * list feeds the other two functions: one finds a single job in it and loads that job's spool
 * file, the other walks it and deletes files and rows. The list is complete before either starts,
 * so rows can be deleted during the walk.
 */
#include "platform/spooler/spooler.h"

#include "platform/spooler/spooler_internal.h"

#include <fstream>

using namespace zk_spl;

std::vector<ZkSplJob> zk_spl_jobs(std::u16string_view printer, DWORD first_id) {
  std::vector<ZkSplJob> jobs;
  zk_db_run(false, [&](sqlite3* db) -> DWORD {
    ZkStmt s(db,
             "SELECT j.id, j.document, j.datatype, j.output_file, j.state, j.pages, j.size, j.file FROM spl_job j"
             " JOIN spl_printer p ON p.id = j.printer WHERE p.fold = ? AND j.id >= ? ORDER BY j.id");
    s.bind(1, fold(printer)).bind(2, static_cast<std::int64_t>(first_id));
    while (s.step() == SQLITE_ROW) {
      ZkSplJob j;
      j.id = static_cast<DWORD>(s.int64(0));
      j.document = s.text(1);
      j.datatype = s.text(2);
      j.output_file = s.text(3);
      std::int64_t st = s.int64(4);
      j.state = st == kPrinted ? ZkJobState::printed : st == kAborted ? ZkJobState::aborted : ZkJobState::spooling;
      j.pages = static_cast<DWORD>(s.int64(5));
      j.size = static_cast<std::uint64_t>(s.int64(6));
      j.host_path = job_file_host(s.text(7));
      jobs.push_back(std::move(j));
    }
    return ERROR_SUCCESS;
  });
  return jobs;
}

bool zk_spl_job_bytes(std::u16string_view printer, DWORD job_id, std::vector<BYTE>* bytes) {
  // Starting at job_id puts the wanted job first if it exists; the id test rejects a later job
  // when it does not.
  for (const auto& j : zk_spl_jobs(printer, job_id)) {
    if (j.id != job_id || j.state == ZkJobState::aborted) continue;
    // Opened at the end so that tellg gives the file's size.
    std::ifstream in(j.host_path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // Read whole: a job can hold hundreds of megabytes of images.
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    bytes->resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes->data()), size));
  }
  return false;
}

void zk_spl_purge_jobs(std::u16string_view printer) {
  for (const auto& j : zk_spl_jobs(printer)) {
    // A spooling job's file may still be open for writing.
    if (j.state == ZkJobState::spooling) continue;
    if (!j.host_path.empty()) unlink(j.host_path.c_str());
    zk_db_run(true, [&](sqlite3* db) -> DWORD {
      ZkStmt s(db, "DELETE FROM spl_job WHERE id = ?");
      s.bind(1, j.id);
      return s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
    });
  }
}
