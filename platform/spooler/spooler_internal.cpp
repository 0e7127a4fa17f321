#include "platform/spooler/spooler_internal.h"

#include "platform/system/registry.h"
#include "platform/system/sysroot.h"

#include <string>

namespace zk_spl {

namespace {

constexpr const char16_t* kPrintersKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";

}  // namespace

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
  r->has_devmode = !s.is_null(17);
  if (r->has_devmode) r->devmode = s.blob(17);
}

std::shared_ptr<Printer> printer_of(HANDLE h) {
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
  if (!dm) return true;
  if (dm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || dm->dmSize > sizeof(DEVMODEW)) return false;
  std::size_t total = static_cast<std::size_t>(dm->dmSize) + dm->dmDriverExtra;
  const auto* p = reinterpret_cast<const BYTE*>(dm);
  out->assign(p, p + total);
  return true;
}

std::string queue_dir(std::u16string_view printer_name) {
  std::u16string folder;
  for (char16_t c : printer_name) {
    bool safe = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ' ||
                c == u'-' || c == u'_' || c == u'.';
    folder += safe ? c : u'_';
  }
  std::string host;
  zk_path_to_host(zk_spool_directory() + u"\\" + folder, &host);
  return host;
}

DWORD printer_key(sqlite3* db, std::u16string_view printer_name, std::u16string_view sub, bool create, std::int64_t* key) {
  std::u16string path = std::u16string(kPrintersKey) + u"\\" + std::u16string(printer_name);
  if (!sub.empty()) path += u"\\" + std::u16string(sub);
  return zk_reg_store_walk(db, ZK_REG_ROOT_HKLM, path, create, key, nullptr);
}

bool admin_access(const Printer& p) { return (p.access & PRINTER_ACCESS_ADMINISTER) != 0; }

}  // namespace zk_spl
