// Private to the spooler's files: the printer handle, the helpers every part
// of the spooler shares, and the packing of structures into a caller's buffer.
#pragma once

#include "platform/base/handle.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/db_internal.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zk_spl {

constexpr const char16_t* kDriverDataKey = u"PrinterDriverData";

struct Printer : ZkObject {
  Printer() : ZkObject(ZkObjectKind::printer) {}
  ~Printer() override {
    if (job_fd >= 0) close(job_fd);
  }
  bool server = false;
  std::int64_t id = 0;
  ACCESS_MASK access = 0;
  std::u16string datatype;
  // The open job, if any.
  DWORD job = 0;
  int job_fd = -1;
  std::string job_path;
  bool in_page = false;
  DWORD pages = 0;
  std::uint64_t bytes = 0;
  // Small writes collect here and reach the job's file in large pieces (at
  // the latest at the page's or the job's end). Bytes a caller was told were
  // written and that later fail to reach the file make the job lost.
  std::vector<BYTE> pending;
  bool pending_lost = false;
};

// A job's state in the job list.
enum JobStateCode : std::int64_t { kSpooling = 0, kPrinted = 1, kAborted = 2 };

std::shared_ptr<Printer> printer_of(HANDLE h);
// Ends the handle's open job as aborted and drops its bytes.
void abandon_job(Printer& p);
// Sets the last error and returns false.
bool fail(DWORD error);
std::u16string fold(std::u16string_view s);

// Packs a spooler structure and its strings into a caller's buffer: the
// fixed part first, then the variable data, as the spooler does. Run once to
// measure (base null) and once to write.
class Packer {
 public:
  Packer(BYTE* base, std::size_t fixed) : base_(base), off_(fixed) {}
  LPWSTR str(std::u16string_view s, bool null_if_empty = false) {
    if (null_if_empty && s.empty()) return nullptr;
    align(2);
    auto* p = reinterpret_cast<LPWSTR>(base_ ? base_ + off_ : nullptr);
    if (base_) {
      std::memcpy(base_ + off_, s.data(), s.size() * 2);
      std::memset(base_ + off_ + s.size() * 2, 0, 2);
    }
    off_ += (s.size() + 1) * 2;
    return p;
  }
  BYTE* bytes(std::span<const BYTE> b) {
    align(8);
    BYTE* p = base_ ? base_ + off_ : nullptr;
    if (base_ && !b.empty()) std::memcpy(p, b.data(), b.size());
    off_ += b.size();
    return p;
  }
  std::size_t size() const { return off_; }

 private:
  void align(std::size_t a) {
    off_ = (off_ + a - 1) / a * a;
  }
  BYTE* base_;
  std::size_t off_;
};

struct PrinterRow {
  std::int64_t id = 0;
  std::u16string name, driver, port, share, comment, location, sepfile, processor, datatype, parameters;
  DWORD attributes = 0, priority = 1, default_priority = 0, start = 0, until = 0, status = 0;
  bool has_devmode = false;
  std::vector<BYTE> devmode;
};

// The columns read_printer_row reads, in its order.
constexpr const char* kPrinterColumns =
    "id, name, driver, port, share, comment, location, sepfile, print_processor, datatype, parameters,"
    " attributes, priority, default_priority, start_time, until_time, status, devmode";
void read_printer_row(const ZkStmt& s, PrinterRow* r);
// The stored printer of a row id (ERROR_INVALID_PRINTER_NAME when it was deleted).
DWORD load_printer(sqlite3* db, std::int64_t id, PrinterRow* row);
// A devmode from a caller: its public and private parts, after checking the sizes it claims.
bool devmode_bytes(const DEVMODEW* dm, std::vector<BYTE>* out);
// Whether stored bytes are a devmode: the sizes it claims fit inside them.
// Callers read dmSize + dmDriverExtra bytes from what they get back.
bool stored_devmode_fits(const std::vector<BYTE>& bytes);
// Host path of the printer's queue folder (empty when the root is refused).
std::string queue_dir(std::u16string_view printer_name);
// The job list keeps a job's file relative to the root, so that the list
// names no place outside it: the stored form of a host path, and the host
// path of a stored one, empty unless it lies in a folder of the spool
// folder (what a damaged or altered list names elsewhere is never touched).
std::u16string job_file_stored(const std::string& host);
std::string job_file_host(std::u16string_view stored);
// The printer's registry key, or the key sub below it.
DWORD printer_key(sqlite3* db, std::u16string_view printer_name, std::u16string_view sub, bool create, std::int64_t* key);
bool admin_access(const Printer& p);

}  // namespace zk_spl
