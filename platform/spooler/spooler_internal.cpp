/*
 * Gives the spooler's other code its shared steps: resolving handles, loading printer rows,
 * checking devmode sizes, and mapping printers to queue folders and registry keys. Job files are
 * stored as paths relative to the system root and turned back into host paths on demand. The way
 * back resolves links and yields a path only for a file directly inside a queue folder, so callers
 * must treat an empty string as a refusal.
 */
#include "platform/spooler/spooler_internal.h"

#include "platform/system/registry.h"
#include "platform/system/sysroot.h"

#include <cstdlib>
#include <string>

namespace zk_spl {

namespace {

constexpr const char16_t* kPrintersKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";

}  // namespace

// The indexes follow the column order of kPrinterColumns, so a column added or moved there must be
// changed here too.
void read_printer_row(const ZkStmt& s, PrinterRow* r) {
  r->id = s.int64(0);
  r->name = s.text(1);
  r->driver = s.text(2);
  r->port = s.text(3);
  r->share = s.text(4);
  r->comment = s.text(5);
  r->location = s.text(6);
  r->sepfile = s.text(7);
  r->processor = s.text(8);
  r->datatype = s.text(9);
  r->parameters = s.text(10);
  r->attributes = static_cast<DWORD>(s.int64(11));
  r->priority = static_cast<DWORD>(s.int64(12));
  r->default_priority = static_cast<DWORD>(s.int64(13));
  r->start = static_cast<DWORD>(s.int64(14));
  r->until = static_cast<DWORD>(s.int64(15));
  r->status = static_cast<DWORD>(s.int64(16));
  // The printer's devmode is handed out as a devmode only when its sizes fit.
  if (!s.is_null(17)) r->devmode = s.blob(17);
  // Bytes that do not fit their claimed sizes remain in devmode, so has_devmode is the flag to
  // test before using them.
  r->has_devmode = !s.is_null(17) && stored_devmode_fits(r->devmode);
}

std::shared_ptr<Printer> printer_of(HANDLE h) {
  // The static cast relies on the kind passed to the lookup: Printer's constructor sets that same
  // kind.
  return std::static_pointer_cast<Printer>(zk_handle_get(h, ZkObjectKind::printer));
}

bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

std::u16string fold(std::u16string_view s) { return u16_folded(s); }

DWORD load_printer(sqlite3* db, std::int64_t id, PrinterRow* row) {
  std::string sql = std::string("SELECT ") + kPrinterColumns + " FROM spl_printer WHERE id = ?";
  ZkStmt s(db, sql.c_str());
  s.bind(1, id);
  int rc = s.step();
  if (rc == SQLITE_DONE) return ERROR_INVALID_PRINTER_NAME;  // deleted while open
  if (rc != SQLITE_ROW) return ERROR_CAN_NOT_COMPLETE;
  read_printer_row(s, row);
  return ERROR_SUCCESS;
}

// A devmode from a caller: its public and private parts, after checking the sizes it claims.
bool devmode_bytes(const DEVMODEW* dm, std::vector<BYTE>* out) {
  // No devmode is a valid answer, and out is then left as it was.
  if (!dm) return true;
  // The lower bound reaches through dmFields, so both size fields lie inside the claimed public
  // part. With 2-byte characters that is 72 + 4 = 76 bytes.
  if (dm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || dm->dmSize > sizeof(DEVMODEW)) return false;
  std::size_t total = static_cast<std::size_t>(dm->dmSize) + dm->dmDriverExtra;
  const auto* p = reinterpret_cast<const BYTE*>(dm);
  out->assign(p, p + total);
  return true;
}

bool stored_devmode_fits(const std::vector<BYTE>& bytes) {
  // This length test must come first, since the two copies below read the size fields from inside
  // the bytes.
  if (bytes.size() < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return false;
  WORD size = 0;
  WORD extra = 0;
  std::memcpy(&size, bytes.data() + offsetof(DEVMODEW, dmSize), sizeof size);
  std::memcpy(&extra, bytes.data() + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
  if (size < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || size > sizeof(DEVMODEW)) return false;
  // Extra trailing bytes are accepted, missing ones are not: a dmSize of 220 with 100 driver bytes
  // needs at least 320 stored bytes.
  return static_cast<std::size_t>(size) + extra <= bytes.size();
}

std::string queue_dir(std::u16string_view printer_name) {
  std::u16string folder;
  // Everything outside the listed ASCII characters becomes an underscore, including path
  // separators, so "Lab 2/A" gives "Lab 2_A". Different names can share a folder; job files there
  // are told apart by job id.
  for (char16_t c : printer_name) {
    bool safe = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ' ||
                c == u'-' || c == u'_' || c == u'.';
    folder += safe ? c : u'_';
  }
  // A name of dots alone would name the spool folder or its parent.
  if (folder.find_first_not_of(u'.') == std::u16string::npos) folder.assign(folder.size(), u'_');
  std::string host;
  if (!zk_path_to_host(zk_spool_directory() + u"\\" + folder, &host)) return {};
  return host;
}

std::u16string job_file_stored(const std::string& host) {
  std::string root = zk_sysroot();
  // Comparing with the slash included keeps a sibling such as /srv/root2 from matching the root
  // /srv/root. The host path /srv/root/spool/a.spl is stored as spool/a.spl.
  if (root.empty() || host.compare(0, root.size() + 1, root + "/") != 0) return {};
  return utf8_to_u16(std::string_view(host).substr(root.size() + 1));
}

std::string job_file_host(std::u16string_view stored) {
  std::string root = zk_sysroot();
  if (root.empty() || stored.empty()) return {};
  std::string rel = u16_to_utf8(stored);
  // Lists written before paths were kept relative hold the full host path.
  if (rel[0] == '/') {
    if (rel.compare(0, root.size() + 1, root + "/") != 0) return {};
    rel.erase(0, root.size() + 1);
  }
  std::string spool;
  if (!zk_path_to_host(zk_spool_directory(), &spool)) return {};
  std::string host = root + "/" + rel;
  // The last component is split off because only the folder gets resolved. The file itself may be
  // gone already, and realpath would fail on it.
  std::size_t cut = host.rfind('/');
  std::string file = host.substr(cut + 1);
  if (file.empty() || file == "." || file == "..") return {};
  // The folder the name lies in, with every link and ".." resolved, must be
  // a queue folder: one level below the spool folder.
  char* real_dir = realpath(host.substr(0, cut).c_str(), nullptr);
  char* real_spool = realpath(spool.c_str(), nullptr);
  bool inside = false;
  if (real_dir && real_spool) {
    std::string d = real_dir, sp = std::string(real_spool) + "/";
    // For the spool folder /r/spool, the folder /r/spool/Lab passes, while /r/spool itself and
    // /r/spool/Lab/x do not.
    inside = d.compare(0, sp.size(), sp) == 0 && d.size() > sp.size() && d.find('/', sp.size()) == std::string::npos;
  }
  std::string result = inside ? std::string(real_dir) + "/" + file : std::string();
  // realpath allocates its result when given no buffer, and free accepts the null it returns on
  // failure.
  std::free(real_dir);
  std::free(real_spool);
  return result;
}

// For printer Lab and sub PrinterDriverData the path ends in Printers\Lab\PrinterDriverData; an
// empty sub gives the printer's own key. The create flag goes on to the registry walk.
DWORD printer_key(sqlite3* db, std::u16string_view printer_name, std::u16string_view sub, bool create, std::int64_t* key) {
  std::u16string path = std::u16string(kPrintersKey) + u"\\" + std::u16string(printer_name);
  if (!sub.empty()) path += u"\\" + std::u16string(sub);
  return zk_reg_store_walk(db, ZK_REG_ROOT_HKLM, path, create, key, nullptr);
}

bool admin_access(const Printer& p) { return (p.access & PRINTER_ACCESS_ADMINISTER) != 0; }

}  // namespace zk_spl
