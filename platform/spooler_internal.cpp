/*
 * Implements the Win32 printer API on a Unix host, keeping printers, drivers, forms and jobs as
 * SQLite rows, printer data as registry values and job bytes as spool files. A handle leads to a
 * Printer object that holds an id, the granted rights and the open job, so calls reload the
 * printer's row by id when they need its settings. Queries run one packing routine twice, first
 * without a buffer to measure, then into the caller's memory. A document runs from
 * StartDocPrinterW through WritePrinter to EndDocPrinter or AbortPrinter, and both endings, like
 * closing the handle early, go through finish_job.
 */
#include "platform/spooler.h"

#include "platform/db.h"
#include "platform/fault.h"
#include "platform/registry.h"
#include "platform/sysroot.h"
#include "platform/timeutil.h"
#include "platform/unicode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* kPrintersKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
// The key that the data calls without a key parameter work on; AddPrinterW creates it along with
// the printer.
constexpr const char16_t* kDriverDataKey = u"PrinterDriverData";
constexpr DWORD ERROR_INVALID_PRINTER_STATE = 1906;
constexpr DWORD ERROR_UNKNOWN_PORT = 1796;
constexpr DWORD ERROR_INVALID_USER_BUFFER = 1784;

// The built-in forms, in the order of their DMPAPER numbers (Letter is 1), sizes in 0.001 mm.
struct BuiltinForm {
  const char16_t* name;
  LONG cx, cy;
};
// The order matters beyond this table: zk_spl_seed_forms inserts the rows in sequence and
// load_forms lists them by id, so an entry put in the middle would shift those after it. A4 is the
// ninth entry, 210000 by 297000, which is 210 by 297 mm.
constexpr BuiltinForm kBuiltinForms[] = {
    {u"Letter", 215900, 279400},
    {u"Letter Small", 215900, 279400},
    {u"Tabloid", 279400, 431800},
    {u"Ledger", 431800, 279400},
    {u"Legal", 215900, 355600},
    {u"Statement", 139700, 215900},
    {u"Executive", 184150, 266700},
    {u"A3", 297000, 420000},
    {u"A4", 210000, 297000},
    {u"A4 Small", 210000, 297000},
    {u"A5", 148000, 210000},
    {u"B4 (JIS)", 257000, 364000},
    {u"B5 (JIS)", 182000, 257000},
    {u"Folio", 215900, 330200},
    {u"Quarto", 215000, 275000},
    {u"10x14", 254000, 355600},
    {u"11x17", 279400, 431800},
    {u"Note", 215900, 279400},
    {u"Envelope #9", 98425, 225425},
    {u"Envelope #10", 104775, 241300},
    {u"Envelope #11", 114300, 263525},
    {u"Envelope #12", 120650, 279400},
    {u"Envelope #14", 127000, 292100},
    {u"C size sheet", 431800, 558800},
    {u"D size sheet", 558800, 863600},
    {u"E size sheet", 863600, 1117600},
    {u"Envelope DL", 110000, 220000},
    {u"Envelope C5", 162000, 229000},
    {u"Envelope C3", 324000, 458000},
    {u"Envelope C4", 229000, 324000},
    {u"Envelope C6", 114000, 162000},
    {u"Envelope C65", 114000, 229000},
    {u"Envelope B4", 250000, 353000},
    {u"Envelope B5", 176000, 250000},
    {u"Envelope B6", 176000, 125000},
    {u"Envelope", 110000, 230000},
    {u"Envelope Monarch", 98425, 190500},
    {u"6 3/4 Envelope", 92075, 165100},
    {u"US Std Fanfold", 377825, 279400},
    {u"German Std Fanfold", 215900, 304800},
    {u"German Legal Fanfold", 215900, 330200},
    {u"B4 (ISO)", 250000, 353000},
    {u"Japanese Postcard", 100000, 148000},
    {u"9x11", 228600, 279400},
    {u"10x11", 254000, 279400},
    {u"15x11", 381000, 279400},
    {u"Envelope Invite", 220000, 220000},
};

// StartDocPrinterW compares a document's data type with these through u16_ieq and refuses anything
// that is not listed.
constexpr const char16_t* kDatatypes[] = {u"RAW", u"RAW [FF appended]", u"RAW [FF auto]", u"NT EMF 1.003",
                                          u"NT EMF 1.006", u"NT EMF 1.007", u"NT EMF 1.008", u"TEXT"};

// The object behind a printer handle. job is nonzero while a document is open, and job_fd and
// job_path then belong to that document.
struct Printer : ZkObject {
  Printer() : ZkObject(ZkObjectKind::printer) {}
  ~Printer() override {
    // Covers an object dropped with its file still open. finish_job sets job_fd back to -1 after
    // closing, so the descriptor is not closed twice.
    if (job_fd >= 0) close(job_fd);
  }
  // Set when OpenPrinterW gets no printer name. Such a handle has id 0, so calls that need a
  // printer row must test this flag before using id.
  bool server = false;
  std::int64_t id = 0;
  ACCESS_MASK access = 0;
  // The data type given at open, used for documents that name none themselves.
  std::u16string datatype;
  // The open job, if any.
  DWORD job = 0;
  // Zero is a valid descriptor, so -1 marks the absence of a file.
  int job_fd = -1;
  // Kept so that finish_job can delete the file of an aborted job without asking the database.
  std::string job_path;
  bool in_page = false;
  // Counted up by EndPagePrinter and stored in the job's row when the job ends.
  DWORD pages = 0;
  // Bytes that write accepted, including the part of a failed WritePrinter that got through.
  std::uint64_t bytes = 0;
};

// Callers test the result for null to detect a bad handle. The shared pointer keeps the object
// alive for the rest of the call even if the handle is closed meanwhile. The static cast relies on
// the kind passed to zk_handle_get.
std::shared_ptr<Printer> printer_of(HANDLE h) {
  return std::static_pointer_cast<Printer>(zk_handle_get(h, ZkObjectKind::printer));
}

// Returning false lets a BOOL function set the last error and leave in one statement. Functions
// with another return type use the comma operator, as in fail(r), nullptr.
bool fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Gives the form of a name kept in the fold columns. Both the stored name and the searched one
// must pass through here, or a lookup would miss its row.
std::u16string fold(std::u16string_view s) { return u16_folded(s); }

// Accepts either separator: C:\drv/a.dll gives a.dll. A path with no separator comes back whole,
// and one that ends in a separator gives an empty string.
std::u16string file_part(std::u16string_view path) {
  std::size_t cut = path.find_last_of(u"\\/");
  return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

// A backslash would split the name into two key levels when printer_key builds the registry path,
// and a comma would blur the comma-separated description of level 1. The length is limited to 220
// UTF-16 units.
bool valid_printer_name(std::u16string_view name) {
  if (name.empty() || name.size() > 220) return false;
  for (char16_t c : name)
    if (c == u'\\' || c == u',' || c == u'!' || c < 0x20) return false;
  return true;
}

// Packs a spooler structure and its strings into a caller's buffer: the
// fixed part first, then the variable data, as the spooler does. Run once to
// measure (base null) and once to write.
class Packer {
 public:
  // Offsets start just past the fixed part, so the first string or block follows the structures.
  // With a null base the offsets still advance but nothing is written.
  Packer(BYTE* base, std::size_t fixed) : base_(base), off_(fixed) {}
  // Returns the address the string gets, or null while measuring. An empty string still takes a
  // two-byte terminator unless null_if_empty is set, in which case it takes no space and the
  // pointer is null.
  LPWSTR str(std::u16string_view s, bool null_if_empty = false) {
    if (null_if_empty && s.empty()) return nullptr;
    align(2);
    auto* p = reinterpret_cast<LPWSTR>(base_ ? base_ + off_ : nullptr);
    if (base_) {
      std::memcpy(base_ + off_, s.data(), s.size() * 2);
      std::memset(base_ + off_ + s.size() * 2, 0, 2);
    }
    // Advances in both passes, which makes the measured size match what is written. With a fixed
    // part of 100 bytes, A4 lands at 100 and takes (2 + 1) * 2 = 6 bytes, leaving the offset at
    // 106.
    off_ += (s.size() + 1) * 2;
    return p;
  }
  // Used for devmodes, which are structures and need wider alignment than strings. Unlike str it
  // adds no terminator.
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
    // Rounds the offset up to a multiple of a: 101 with a = 8 gives 108 / 8 * 8 = 104, and 104
    // stays 104. It aligns the offset and not the address, so the measured size does not depend on
    // where the caller's buffer lies.
    off_ = (off_ + a - 1) / a * a;
  }
  BYTE* base_;
  std::size_t off_;
};

struct PrinterRow {
  std::int64_t id = 0;
  std::u16string name, driver, port, share, comment, location, sepfile, processor, datatype, parameters;
  DWORD attributes = 0, priority = 1, default_priority = 0, start = 0, until = 0, status = 0;
  // Tells a NULL column from a stored devmode. pack_printer looks at this flag and not at the
  // vector, whose bytes may be left over when the flag is false.
  bool has_devmode = false;
  std::vector<BYTE> devmode;
};

// The order is a contract with read_printer_row, which reads by position from id at 0 to devmode
// at 17. A new column must be added at the same place in both.
constexpr const char* kPrinterColumns =
    "id, name, driver, port, share, comment, location, sepfile, print_processor, datatype, parameters,"
    " attributes, priority, default_priority, start_time, until_time, status, devmode";

// The statement must stand on a row and must have selected kPrinterColumns first, in that order.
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

// Must run inside a zk_db_run callback. Rereading by id means that a change made through one
// handle shows up in the next call on another, and a printer deleted elsewhere is noticed here.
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

// State 0 is kSpooling, so printed and aborted jobs do not count: three jobs in states 0, 1 and 2
// give 1.
DWORD count_jobs(sqlite3* db, std::int64_t printer, DWORD* n) {
  ZkStmt s(db, "SELECT COUNT(*) FROM spl_job WHERE printer = ? AND state = 0");
  s.bind(1, printer);
  if (s.step() != SQLITE_ROW) return ERROR_CAN_NOT_COMPLETE;
  *n = static_cast<DWORD>(s.int64(0));
  return ERROR_SUCCESS;
}

// A devmode from a caller: its public and private parts, after checking the sizes it claims.
bool devmode_bytes(const DEVMODEW* dm, std::vector<BYTE>* out) {
  // No devmode is valid and leaves out untouched, so callers must look at the pointer, not at the
  // vector, to tell whether one was given.
  if (!dm) return true;
  // The claimed public part must reach at least through dmFields and may not exceed the structure
  // known here. This runs before the sizes are used to copy.
  if (dm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || dm->dmSize > sizeof(DEVMODEW)) return false;
  // The driver's private bytes directly follow the public part, so one copy takes both: dmSize 220
  // and dmDriverExtra 100 copy 320 bytes. The caller's memory must really hold that many.
  std::size_t total = static_cast<std::size_t>(dm->dmSize) + dm->dmDriverExtra;
  const auto* p = reinterpret_cast<const BYTE*>(dm);
  out->assign(p, p + total);
  return true;
}

// Zero means an unsupported level, and the callers use that as their level check. A new level
// needs a case here as well as in pack_printer.
std::size_t printer_fixed_size(DWORD level) {
  switch (level) {
    case 1: return sizeof(PRINTER_INFO_1W);
    case 2: return sizeof(PRINTER_INFO_2W);
    case 4: return sizeof(PRINTER_INFO_4W);
    case 5: return sizeof(PRINTER_INFO_5W);
    case 8: return sizeof(PRINTER_INFO_8W);
    case 9: return sizeof(PRINTER_INFO_9W);
    default: return 0;
  }
}

// Packs one printer at a level: its structure at dst (when writing), its
// strings and devmode through pk.
void pack_printer(const PrinterRow& r, DWORD jobs, DWORD level, BYTE* dst, Packer& pk) {
  switch (level) {
    case 1: {
      PRINTER_INFO_1W info{};
      info.Flags = 0x00800000;  // PRINTER_ENUM_ICON8
      // Joins name, driver and location with commas, for example Laser,PCL,Room 2. With an empty
      // location the second comma stays at the end.
      info.pDescription = pk.str(r.name + u"," + r.driver + u"," + r.location);
      info.pName = pk.str(r.name);
      info.pComment = pk.str(r.comment);
      if (dst) std::memcpy(dst, &info, sizeof info);
      break;
    }
    case 2: {
      PRINTER_INFO_2W info{};
      info.pServerName = nullptr;
      info.pPrinterName = pk.str(r.name);
      info.pShareName = pk.str(r.share);
      info.pPortName = pk.str(r.port);
      info.pDriverName = pk.str(r.driver);
      info.pComment = pk.str(r.comment);
      info.pLocation = pk.str(r.location);
      info.pDevMode = r.has_devmode ? reinterpret_cast<LPDEVMODEW>(pk.bytes(r.devmode)) : nullptr;
      info.pSepFile = pk.str(r.sepfile);
      info.pPrintProcessor = pk.str(r.processor);
      info.pDatatype = pk.str(r.datatype);
      info.pParameters = pk.str(r.parameters);
      info.pSecurityDescriptor = nullptr;
      info.Attributes = r.attributes;
      info.Priority = r.priority;
      info.DefaultPriority = r.default_priority;
      info.StartTime = r.start;
      info.UntilTime = r.until;
      info.Status = r.status;
      // Comes from count_jobs, so it counts only jobs that are still spooling.
      info.cJobs = jobs;
      info.AveragePPM = 0;
      if (dst) std::memcpy(dst, &info, sizeof info);
      break;
    }
    case 4: {
      PRINTER_INFO_4W info{};
      info.pPrinterName = pk.str(r.name);
      info.pServerName = nullptr;
      info.Attributes = r.attributes;
      if (dst) std::memcpy(dst, &info, sizeof info);
      break;
    }
    case 5: {
      PRINTER_INFO_5W info{};
      info.pPrinterName = pk.str(r.name);
      info.pPortName = pk.str(r.port);
      info.Attributes = r.attributes;
      // Both timeouts are constants reported alike for all printers; no column holds them.
      info.DeviceNotSelectedTimeout = 15000;
      info.TransmissionRetryTimeout = 45000;
      if (dst) std::memcpy(dst, &info, sizeof info);
      break;
    }
    // Both levels consist of one devmode pointer, so a single structure type serves for the two.
    case 8:
    case 9: {
      // Level 9 rows carry the user's devmode in place of the printer's.
      PRINTER_INFO_8W info{r.has_devmode ? reinterpret_cast<LPDEVMODEW>(pk.bytes(r.devmode)) : nullptr};
      if (dst) std::memcpy(dst, &info, sizeof info);
      break;
    }
    default: break;
  }
}

// Packs printers at a level into buf (null: only measures): all structures
// first, then all their data. Returns the size needed.
std::size_t pack_printers(const std::vector<PrinterRow>& rows, const std::vector<DWORD>& jobs, DWORD level, BYTE* buf) {
  std::size_t fixed = printer_fixed_size(level);
  // Variable data starts after the last structure. With 3 rows of 24 bytes each, the structures
  // sit at 0, 24 and 48 and the first string at 72. One Packer runs through all rows, so their
  // data follows in row order.
  Packer pk(buf, fixed * rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) pack_printer(rows[i], jobs[i], level, buf ? buf + i * fixed : nullptr, pk);
  return pk.size();
}

// Turns the printer name into a folder name under the spool directory. The mapping is not one to
// one: Lab/1 and Lab:1 both become Lab_1, so a folder may hold jobs of several printers and must
// not be emptied wholesale.
std::string queue_dir(std::u16string_view printer_name) {
  std::u16string folder;
  for (char16_t c : printer_name) {
    // Only ASCII letters, digits and four punctuation characters are kept. Any other UTF-16 unit,
    // accented letters included, turns into an underscore, so the folder name keeps the printer
    // name's length.
    bool safe = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ' ||
                c == u'-' || c == u'_' || c == u'.';
    folder += safe ? c : u'_';
  }
  std::string host;
  zk_path_to_host(zk_spool_directory() + u"\\" + folder, &host);
  return host;
}

// Builds the path from the printer's name, so callers load the row first to get the name as
// stored. An empty sub addresses the printer's own key, which DeletePrinter uses to remove the
// whole tree.
DWORD printer_key(sqlite3* db, std::u16string_view printer_name, std::u16string_view sub, bool create, std::int64_t* key) {
  std::u16string path = std::u16string(kPrintersKey) + u"\\" + std::u16string(printer_name);
  if (!sub.empty()) path += u"\\" + std::u16string(sub);
  return zk_reg_store_walk(db, ZK_REG_ROOT_HKLM, path, create, key, nullptr);
}

// Looks at the rights granted when the handle was opened, not at who is calling now. A handle
// opened for plain use stays refused even for an administrator.
bool admin_access(const Printer& p) { return (p.access & PRINTER_ACCESS_ADMINISTER) != 0; }

// Lies under the current user's root and holds one value per printer, named after the printer,
// with that user's devmode as binary data.
constexpr const char16_t* kPerUserKey = u"Printers\\DevModePerUser";

// The counterpart of devmode_bytes for stored data: here the real length is known, so the claimed
// sizes can be held against it.
bool stored_devmode_fits(const std::vector<BYTE>& bytes) {
  // Must come first: it ensures that both size fields lie inside the data before they are read.
  if (bytes.size() < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return false;
  WORD size = 0;
  WORD extra = 0;
  // Copied out field by field because the bytes are not yet known to form a whole DEVMODEW.
  std::memcpy(&size, bytes.data() + offsetof(DEVMODEW, dmSize), sizeof size);
  std::memcpy(&extra, bytes.data() + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
  if (size < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) || size > sizeof(DEVMODEW)) return false;
  // Spare bytes at the end are accepted, missing ones are not: sizes of 220 and 100 need 320
  // bytes, so 330 pass and 300 fail.
  return static_cast<std::size_t>(size) + extra <= bytes.size();
}

// Reads the current user's devmode for a printer. A missing key or value counts as success with
// found false, and so does a value whose sizes do not fit. GetPrinterW then reports a null devmode
// at level 9 and does not fall back to the printer's own.
DWORD user_devmode(sqlite3* db, std::u16string_view printer, bool* found, std::vector<BYTE>* devmode) {
  std::int64_t key = 0;
  DWORD e = zk_reg_store_walk(db, ZK_REG_ROOT_HKCU, kPerUserKey, false, &key, nullptr);
  *found = false;
  if (e == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (e != ERROR_SUCCESS) return e;
  DWORD type = 0;
  e = zk_reg_store_get(db, key, printer, &type, devmode);
  if (e == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  // A stored value is a devmode only when the sizes it claims fit inside it:
  // callers read dmSize + dmDriverExtra bytes from what they get back.
  *found = e == ERROR_SUCCESS && stored_devmode_fits(*devmode);
  return e;
}

}  // namespace

// Expects a table without these names. AddFormW's ON CONFLICT(fold) needs fold to be unique, and
// this insert has no conflict clause, so a second run would stop at the first form with
// ERROR_CAN_NOT_COMPLETE.
DWORD zk_spl_seed_forms(sqlite3* db) {
  ZkStmt s(db,
           "INSERT INTO spl_form(name, fold, flags, cx, cy, area_left, area_top, area_right, area_bottom)"
           " VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?)");
  for (const auto& f : kBuiltinForms) {
    // One prepared statement serves for all forms. SQLite refuses new bindings on a statement that
    // has been stepped and not reset.
    s.reset();
    // The printable area is the full sheet: it starts at 0, 0 and its right and bottom edges equal
    // cx and cy.
    s.bind(1, f.name).bind(2, fold(f.name)).bind(3, FORM_BUILTIN).bind(4, f.cx).bind(5, f.cy).bind(6, f.cx).bind(7, f.cy);
    if (s.step() != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
  }
  return ERROR_SUCCESS;
}

// --- printers -----------------------------------------------------------------------

BOOL OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
  // Only this check returns before the output handle is cleared; later failures leave the caller
  // with null instead of an old value.
  if (!phPrinter) return fail(ERROR_INVALID_PARAMETER);
  *phPrinter = nullptr;
  DWORD injected;
  // When zk_fault_take reports an error for this name, the call fails with that error before it
  // has touched the database. The other entry points that use it work the same way.
  if (zk_fault_take("OpenPrinterW", &injected)) return fail(injected);
  // A requested access of zero counts as not given and becomes plain use.
  ACCESS_MASK access = pDefault && pDefault->DesiredAccess ? pDefault->DesiredAccess : PRINTER_ACCESS_USE;
  auto p = std::make_shared<Printer>();
  if (pDefault && pDefault->pDatatype) p->datatype = u16_view(pDefault->pDatatype);
  // Either administer bit asks for administration. The standard rights count only as a full set,
  // hence the comparison with the whole mask: READ_CONTROL alone passes as ordinary use.
  bool wants_admin = (access & (PRINTER_ACCESS_ADMINISTER | SERVER_ACCESS_ADMINISTER)) != 0 ||
                     (access & STANDARD_RIGHTS_REQUIRED) == STANDARD_RIGHTS_REQUIRED;
  if (wants_admin && !zk_identity_is_admin()) return fail(ERROR_ACCESS_DENIED);
  // No name means the print server itself. No row is looked up, so id stays 0, and the form calls
  // accept such a handle.
  if (!pPrinterName || !*pPrinterName) {
    p->server = true;
    p->access = access;
    *phPrinter = zk_handle_insert(p);
    return TRUE;
  }
  std::u16string name(u16_view(pPrinterName));
  // The name is needed only for this lookup. From here on the handle knows the printer by id.
  DWORD r = zk_db_run(false, [&](sqlite3* db) -> DWORD {
    ZkStmt s(db, "SELECT id FROM spl_printer WHERE fold = ?");
    s.bind(1, fold(name));
    int rc = s.step();
    if (rc == SQLITE_DONE) return ERROR_INVALID_PRINTER_NAME;
    if (rc != SQLITE_ROW) return ERROR_CAN_NOT_COMPLETE;
    p->id = s.int64(0);
    return ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return fail(r);
  p->access = access;
  *phPrinter = zk_handle_insert(p);
  return TRUE;
}

namespace {
// Declared ahead because ClosePrinter uses it before the job code and its state values are
// defined.
void abandon_job(Printer& p);
}

// Ending an open job here deletes its spool file and marks its row aborted. The object itself goes
// away when the last shared pointer to it does.
BOOL ClosePrinter(HANDLE hPrinter) {
  auto p = printer_of(hPrinter);
  if (!p) return fail(ERROR_INVALID_HANDLE);
  // A job that was never ended did not print.
  if (p->job) abandon_job(*p);
  zk_handle_close(hPrinter, ZkObjectKind::printer);
  return TRUE;
}

BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  auto p = printer_of(hPrinter);
  if (!p || p->server) return fail(ERROR_INVALID_HANDLE);
  if (!pcbNeeded) return fail(ERROR_INVALID_PARAMETER);
  // A null buffer is allowed only with size 0. That is the way to ask for the size: the call fails
  // with ERROR_INSUFFICIENT_BUFFER after setting pcbNeeded.
  if (!pPrinter && cbBuf) return fail(ERROR_INVALID_USER_BUFFER);
  DWORD injected;
  if (zk_fault_take("GetPrinterW", &injected)) return fail(injected);
  PrinterRow row;
  DWORD jobs = 0;
  if (!printer_fixed_size(Level)) return fail(ERROR_INVALID_LEVEL);
  DWORD r = zk_db_run(false, [&](sqlite3* db) {
    DWORD e = load_printer(db, p->id, &row);
    // Swaps the user's devmode into the row before packing. All other fields come from the
    // printer, and the lookup uses the name just loaded.
    if (e == ERROR_SUCCESS && Level == 9) e = user_devmode(db, row.name, &row.has_devmode, &row.devmode);
    return e == ERROR_SUCCESS ? count_jobs(db, p->id, &jobs) : e;
  });
  if (r != ERROR_SUCCESS) return fail(r);
  // Wraps the single printer in vectors so that it shares pack_printers with EnumPrintersW.
  std::vector<PrinterRow> rows{row};
  std::vector<DWORD> counts{jobs};
  std::size_t size = pack_printers(rows, counts, Level, nullptr);
  *pcbNeeded = static_cast<DWORD>(size);
  // Both passes pack the same copy in memory, so a change in the database between them cannot make
  // the second need more room than was measured.
  if (cbBuf < size || !pPrinter) return fail(ERROR_INSUFFICIENT_BUFFER);
  pack_printers(rows, counts, Level, pPrinter);
  return TRUE;
}

// Level 2 updates port, comment, location, attributes and devmode and ignores the other fields;
// level 8 sets only the printer's devmode and level 9 only the current user's. At each level a
// null devmode removes the stored one.
BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  auto p = printer_of(hPrinter);
  if (!p || p->server) return fail(ERROR_INVALID_HANDLE);
  if (Level != 2 && Level != 8 && Level != 9) return fail(ERROR_INVALID_LEVEL);
  if (!pPrinter || Command != 0) return fail(ERROR_INVALID_PARAMETER);
  // Level 9 touches nothing but the user's own registry value, so it needs no administer right on
  // the handle.
  if (Level != 9 && !admin_access(*p)) return fail(ERROR_ACCESS_DENIED);
  // Levels 8 and 9 have the same layout, one devmode pointer, so the 8 structure reads both.
  const LPDEVMODEW dm = Level == 2 ? reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter)->pDevMode
                                   : reinterpret_cast<const PRINTER_INFO_8W*>(pPrinter)->pDevMode;
  std::vector<BYTE> devmode;
  if (!devmode_bytes(dm, &devmode)) return fail(ERROR_INVALID_PARAMETER);
  DWORD r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    PrinterRow row;
    // Supplies the name for level 9 and the present port for level 2. It also catches a deleted
    // printer: an UPDATE that matches no row still ends in SQLITE_DONE and would look like
    // success.
    DWORD e = load_printer(db, p->id, &row);
    if (e != ERROR_SUCCESS) return e;
    if (Level == 9) {
      std::int64_t key = 0;
      e = zk_reg_store_walk(db, ZK_REG_ROOT_HKCU, kPerUserKey, true, &key, nullptr);
      if (e != ERROR_SUCCESS) return e;
      if (!dm) {
        // Removing a setting that was not there leaves the wanted state, so ERROR_FILE_NOT_FOUND
        // is turned into success.
        e = zk_reg_store_delete_value(db, key, row.name);
        return e == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : e;
      }
      return zk_reg_store_set(db, key, row.name, REG_BINARY, devmode);
    }
    if (Level == 8) {
      ZkStmt s(db, "UPDATE spl_printer SET devmode = ? WHERE id = ?");
      if (dm) s.bind_blob(1, devmode);
      else s.bind_null(1);
      s.bind(2, p->id);
      return s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
    }
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
    ZkStmt s(db, "UPDATE spl_printer SET port = ?, comment = ?, location = ?, attributes = ?, devmode = ? WHERE id = ?");
    // A null port keeps the stored one. The port is the only field with such a fallback.
    s.bind(1, info->pPortName ? u16_view(info->pPortName) : std::u16string_view(row.port))
        .bind(2, u16_view(info->pComment))
        .bind(3, u16_view(info->pLocation))
        .bind(4, static_cast<std::int64_t>(info->Attributes));
    // Parameter 5 needs a value either way: the blob, or NULL so that read_printer_row later
    // reports no devmode.
    if (dm) s.bind_blob(5, devmode);
    else s.bind_null(5);
    s.bind(6, p->id);
    return s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
  });
  return r == ERROR_SUCCESS ? TRUE : fail(r);
}

BOOL EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                   LPDWORD pcReturned) {
  if (!pcbNeeded || !pcReturned) return fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  if (Name && *Name) return fail(ERROR_INVALID_NAME);  // only the local machine is here
  // None of the requested kinds can exist, so the answer is an empty list and success, not an
  // error.
  if (!(Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_DEFAULT | PRINTER_ENUM_NAME))) {
    *pcbNeeded = 0;
    return TRUE;  // no connections or network printers exist here
  }
  std::vector<PrinterRow> rows;
  std::vector<DWORD> jobs;
  DWORD r = zk_db_run(false, [&](sqlite3* db) -> DWORD {
    std::string sql = std::string("SELECT ") + kPrinterColumns + " FROM spl_printer ORDER BY fold";
    ZkStmt s(db, sql.c_str());
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
      rows.emplace_back();
      read_printer_row(s, &rows.back());
    }
    if (rc != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
    // Counts are taken after the listing has finished, in the same order, so jobs[i] belongs to
    // rows[i] as pack_printers expects.
    for (const auto& row : rows) {
      DWORD n = 0;
      if (count_jobs(db, row.id, &n) != ERROR_SUCCESS) return ERROR_CAN_NOT_COMPLETE;
      jobs.push_back(n);
    }
    return ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return fail(r);
  if (!printer_fixed_size(Level)) return fail(ERROR_INVALID_LEVEL);
  std::size_t total = pack_printers(rows, jobs, Level, nullptr);
  *pcbNeeded = static_cast<DWORD>(total);
  // With no printers total is 0, so a null buffer of size 0 succeeds and reports zero printers.
  // Otherwise this is the size query, and pcReturned stays 0.
  if (cbBuf < total || (!pPrinterEnum && total)) return fail(ERROR_INSUFFICIENT_BUFFER);
  if (total) pack_printers(rows, jobs, Level, pPrinterEnum);
  *pcReturned = static_cast<DWORD>(rows.size());
  return TRUE;
}

// Goes from the handle to the printer row, and from the driver name in that row to the driver row.
// The result is gathered in local strings first, so packing happens after the database work is
// done.
BOOL GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded) {
  auto p = printer_of(hPrinter);
  if (!p || p->server) return fail(ERROR_INVALID_HANDLE);
  if (!pcbNeeded) return fail(ERROR_INVALID_PARAMETER);
  if (pEnvironment && *pEnvironment && !u16_ieq(u16_view(pEnvironment), ZK_SPL_ENVIRONMENT))
    return fail(ERROR_UNKNOWN_PRINTER_DRIVER);
  if (Level < 1 || Level > 3) return fail(ERROR_INVALID_LEVEL);
  DWORD injected;
  if (zk_fault_take("GetPrinterDriverW", &injected)) return fail(injected);
  std::u16string name, env, driver, data, config, help, dependent, monitor, datatype;
  DWORD version = 0;
  DWORD r = zk_db_run(false, [&](sqlite3* db) -> DWORD {
    PrinterRow row;
    DWORD e = load_printer(db, p->id, &row);
    if (e != ERROR_SUCCESS) return e;
    ZkStmt s(db,
             "SELECT name, version, environment, driver_file, data_file, config_file, help_file, dependent_files,"
             " monitor, datatype FROM spl_driver WHERE fold = ?");
    s.bind(1, fold(row.driver));
    int rc = s.step();
    // The printer exists but no driver row carries its driver's name.
    if (rc == SQLITE_DONE) return ERROR_UNKNOWN_PRINTER_DRIVER;
    if (rc != SQLITE_ROW) return ERROR_CAN_NOT_COMPLETE;
    name = s.text(0);
    version = static_cast<DWORD>(s.int64(1));
    env = s.text(2);
    driver = s.text(3);
    data = s.text(4);
    config = s.text(5);
    help = s.text(6);
    dependent = s.text(7);
    monitor = s.text(8);
    datatype = s.text(9);
    return ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return fail(r);
  const std::u16string dir = zk_driver_directory() + u"\\";
  // The table holds bare file names, so the driver directory is put back in front. An empty name
  // stays empty, or it would come out as the directory itself.
  auto full = [&](const std::u16string& f) { return f.empty() ? std::u16string() : dir + f; };
  // Called twice like the other packers. The fixed part depends on the level and must be the same
  // in both calls, since the first string starts right behind it.
  auto pack = [&](BYTE* base) -> std::size_t {
    std::size_t fixed = Level == 1 ? sizeof(DRIVER_INFO_1W) : Level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
    Packer pk(base, fixed);
    if (Level == 1) {
      DRIVER_INFO_1W info{pk.str(name)};
      if (base) std::memcpy(base, &info, sizeof info);
      return pk.size();
    }
    // Level 2 has the same leading fields as level 3, so one structure is filled for both and only
    // the first fixed bytes are copied out below.
    DRIVER_INFO_3W info{};
    info.cVersion = version;
    info.pName = pk.str(name);
    info.pEnvironment = pk.str(env);
    info.pDriverPath = pk.str(full(driver));
    info.pDataFile = pk.str(full(data));
    info.pConfigFile = pk.str(full(config));
    if (Level == 3) {
      info.pHelpFile = pk.str(full(help), true);
      // Dependent files: a list of full paths, each terminated, the list double-terminated.
      std::u16string list;
      // The stored names are separated by newlines. For a.dll and b.dll the loop builds two full
      // paths, each followed by a null; the last name has no newline after it, so its end is taken
      // from the string's length.
      std::size_t i = 0;
      while (i < dependent.size()) {
        std::size_t end = dependent.find(u'\n', i);
        if (end == std::u16string::npos) end = dependent.size();
        list += dir + dependent.substr(i, end - i);
        list += u'\0';
        i = end + 1;
      }
      // str copies by length, so the nulls inside the list survive, and the terminator it adds is
      // the second null that closes the list. With no dependent files the pointer leads to a
      // single null.
      info.pDependentFiles = pk.str(list);
      info.pMonitorName = pk.str(monitor, true);
      info.pDefaultDataType = pk.str(datatype, true);
    }
    if (base) std::memcpy(base, &info, fixed);
    return pk.size();
  };
  std::size_t size = pack(nullptr);
  *pcbNeeded = static_cast<DWORD>(size);
  if (cbBuf < size || !pDriverInfo) return fail(ERROR_INSUFFICIENT_BUFFER);
  pack(pDriverInfo);
  return TRUE;
}

BOOL GetPrinterDriverDirectoryW(LPWSTR pName, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory, DWORD cbBuf,
                                LPDWORD pcbNeeded) {
  if (!pcbNeeded) return fail(ERROR_INVALID_PARAMETER);
  if (pName && *pName) return fail(ERROR_INVALID_NAME);
  if (pEnvironment && *pEnvironment && !u16_ieq(u16_view(pEnvironment), ZK_SPL_ENVIRONMENT))
    return fail(ERROR_INVALID_ENVIRONMENT);
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  zk_sysroot();
  std::u16string dir = zk_driver_directory();
  // Counts bytes, not characters, and includes the terminator: a directory of 10 characters needs
  // (10 + 1) * 2 = 22. The memcpy below relies on c_str for that terminator.
  DWORD need = static_cast<DWORD>((dir.size() + 1) * sizeof(WCHAR));
  *pcbNeeded = need;
  if (!pDriverDirectory || cbBuf < need) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(pDriverDirectory, dir.c_str(), need);
  return TRUE;
}

// --- printer data ---------------------------------------------------------------------

DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                        LPDWORD pcbNeeded) {
  // The printer data calls return their error code directly and do not set the last error, unlike
  // the BOOL functions above.
  auto p = printer_of(hPrinter);
  if (!p) return ERROR_INVALID_HANDLE;
  if (p->server) return ERROR_NOT_SUPPORTED;
  if (!pcbNeeded || !pKeyName || !*pKeyName || (!pData && nSize)) return ERROR_INVALID_PARAMETER;
  DWORD injected;
  // The name without Ex is used because GetPrinterDataW forwards here, so one entry covers both
  // calls.
  if (zk_fault_take("GetPrinterDataW", &injected)) return injected;
  DWORD type = 0;
  std::vector<BYTE> data;
  DWORD r = zk_db_run(false, [&](sqlite3* db) -> DWORD {
    PrinterRow row;
    DWORD e = load_printer(db, p->id, &row);
    if (e != ERROR_SUCCESS) return e;
    std::int64_t key = 0;
    // Reading must not create anything, so a key that does not exist comes back as the walk's
    // error.
    e = printer_key(db, row.name, u16_view(pKeyName), false, &key);
    if (e != ERROR_SUCCESS) return e;
    return zk_reg_store_get(db, key, u16_view(pValueName), &type, &data);
  });
  if (r != ERROR_SUCCESS) return r;
  // Type and size are handed out before the buffer is checked, so a caller with too small a buffer
  // learns both from one call.
  if (pType) *pType = type;
  *pcbNeeded = static_cast<DWORD>(data.size());
  // Too small a buffer gives ERROR_MORE_DATA here, not the ERROR_INSUFFICIENT_BUFFER of the
  // structure queries. A value of zero bytes succeeds even with a null buffer.
  if (nSize < data.size()) return ERROR_MORE_DATA;
  if (!data.empty()) std::memcpy(pData, data.data(), data.size());
  return ERROR_SUCCESS;
}

DWORD GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
  return GetPrinterDataExW(hPrinter, kDriverDataKey, pValueName, pType, pData, nSize, pcbNeeded);
}

// Passes create as true, unlike the reading call, so a caller may store under a key that has not
// been used before. The handle must have been opened with the administer right.
DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  auto p = printer_of(hPrinter);
  if (!p) return ERROR_INVALID_HANDLE;
  if (p->server) return ERROR_NOT_SUPPORTED;
  if (!pKeyName || !*pKeyName || (!pData && cbData)) return ERROR_INVALID_PARAMETER;
  if (!admin_access(*p)) return ERROR_ACCESS_DENIED;
  DWORD injected;
  if (zk_fault_take("SetPrinterDataW", &injected)) return injected;
  return zk_db_run(true, [&](sqlite3* db) -> DWORD {
    PrinterRow row;
    DWORD e = load_printer(db, p->id, &row);
    if (e != ERROR_SUCCESS) return e;
    std::int64_t key = 0;
    e = printer_key(db, row.name, u16_view(pKeyName), true, &key);
    if (e != ERROR_SUCCESS) return e;
    // The span refers to the caller's memory without copying. Null data with length 0 has passed
    // the check above and stores an empty value.
    return zk_reg_store_set(db, key, u16_view(pValueName), Type, std::span<const BYTE>(pData, cbData));
  });
}

DWORD SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  return SetPrinterDataExW(hPrinter, kDriverDataKey, pValueName, Type, pData, cbData);
}

// Works only on the default data key. A missing key or value is returned as an error, whereas
// SetPrinterW treats a missing user devmode as already removed.
DWORD DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName) {
  auto p = printer_of(hPrinter);
  if (!p || p->server) return ERROR_INVALID_HANDLE;
  if (!admin_access(*p)) return ERROR_ACCESS_DENIED;
  return zk_db_run(true, [&](sqlite3* db) -> DWORD {
    PrinterRow row;
    DWORD e = load_printer(db, p->id, &row);
    if (e != ERROR_SUCCESS) return e;
    std::int64_t key = 0;
    e = printer_key(db, row.name, kDriverDataKey, false, &key);
    if (e != ERROR_SUCCESS) return e;
    return zk_reg_store_delete_value(db, key, u16_view(pValueName));
  });
}

// --- forms ------------------------------------------------------------------------------

namespace {

// Lengths use the unit of the built-in table, 0.001 mm. The area is measured from the sheet's top
// left corner and gives edges, not a width and height.
struct FormRow {
  std::u16string name;
  DWORD flags;
  SIZEL size;
  RECTL area;
};

// Forms belong to no single printer, so any live printer handle will do, including a server
// handle. The handle serves only as proof of an open connection.
DWORD forms_usable(HANDLE h) {
  auto p = printer_of(h);
  if (!p) return ERROR_INVALID_HANDLE;
  return ERROR_SUCCESS;
}

// An empty only lists all forms in id order, so callers that mean one form must not pass an empty
// name by accident. A name that matches nothing is no error here: rows stays empty and the caller
// chooses the error code.
DWORD load_forms(sqlite3* db, std::vector<FormRow>* rows, std::u16string_view only = {}) {
  ZkStmt s(db, only.empty()
                   ? "SELECT name, flags, cx, cy, area_left, area_top, area_right, area_bottom FROM spl_form ORDER BY id"
                   : "SELECT name, flags, cx, cy, area_left, area_top, area_right, area_bottom FROM spl_form WHERE fold = ?");
  // Only the second query has a parameter to bind.
  if (!only.empty()) s.bind(1, fold(only));
  int rc;
  while ((rc = s.step()) == SQLITE_ROW) {
    rows->push_back(FormRow{s.text(0), static_cast<DWORD>(s.int64(1)),
                            SIZEL{static_cast<LONG>(s.int64(2)), static_cast<LONG>(s.int64(3))},
                            RECTL{static_cast<LONG>(s.int64(4)), static_cast<LONG>(s.int64(5)),
                                  static_cast<LONG>(s.int64(6)), static_cast<LONG>(s.int64(7))}});
  }
  return rc == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
}

// Uses the same layout and the same two passes as pack_printers, with a null base for measuring.
// Two forms put the names after 2 * sizeof(FORM_INFO_1W) bytes.
std::size_t pack_forms(const std::vector<FormRow>& rows, BYTE* base) {
  Packer pk(base, rows.size() * sizeof(FORM_INFO_1W));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    FORM_INFO_1W info{rows[i].flags, pk.str(rows[i].name), rows[i].size, rows[i].area};
    if (base) std::memcpy(base + i * sizeof info, &info, sizeof info);
  }
  return pk.size();
}

// Accepts names of 1 to 63 UTF-16 units. The caller must have checked f itself for null.
DWORD check_form(const FORM_INFO_1W* f) {
  std::u16string_view name = u16_view(f->pName);
  if (name.empty() || name.size() >= 64) return ERROR_INVALID_FORM_NAME;
  // The area must lie within the sheet and have some width and height. On a 210000 by 297000 sheet
  // an area from 5000, 5000 to 205000, 292000 passes; a right edge of 211000 fails, and so does a
  // left edge equal to the right one.
  if (f->Size.cx <= 0 || f->Size.cy <= 0 || f->ImageableArea.left < 0 || f->ImageableArea.top < 0 ||
      f->ImageableArea.left >= f->ImageableArea.right || f->ImageableArea.top >= f->ImageableArea.bottom ||
      f->ImageableArea.right > f->Size.cx || f->ImageableArea.bottom > f->Size.cy)
    return ERROR_INVALID_FORM_SIZE;
  return ERROR_SUCCESS;
}

}  // namespace

BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  DWORD r = forms_usable(hPrinter);
  if (r != ERROR_SUCCESS) return fail(r);
  if (!pcbNeeded || !pcReturned) return fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  DWORD injected;
  if (zk_fault_take("EnumFormsW", &injected)) return fail(injected);
  std::vector<FormRow> rows;
  r = zk_db_run(false, [&](sqlite3* db) { return load_forms(db, &rows); });
  if (r != ERROR_SUCCESS) return fail(r);
  std::size_t size = pack_forms(rows, nullptr);
  *pcbNeeded = static_cast<DWORD>(size);
  // The size query ends here, with pcbNeeded set and pcReturned still 0.
  if (cbBuf < size || !pForm) return fail(ERROR_INSUFFICIENT_BUFFER);
  pack_forms(rows, pForm);
  *pcReturned = static_cast<DWORD>(rows.size());
  return TRUE;
}

BOOL GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded) {
  DWORD r = forms_usable(hPrinter);
  if (r != ERROR_SUCCESS) return fail(r);
  if (!pcbNeeded || !pFormName) return fail(ERROR_INVALID_PARAMETER);
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  DWORD injected;
  if (zk_fault_take("GetFormW", &injected)) return fail(injected);
  std::vector<FormRow> rows;
  r = zk_db_run(false, [&](sqlite3* db) -> DWORD {
    // Without this check an empty name would make load_forms return the whole table.
    if (!*pFormName) return ERROR_INVALID_FORM_NAME;
    DWORD e = load_forms(db, &rows, u16_view(pFormName));
    return e == ERROR_SUCCESS && rows.empty() ? ERROR_INVALID_FORM_NAME : e;
  });
  if (r != ERROR_SUCCESS) return fail(r);
  std::size_t size = pack_forms(rows, nullptr);
  *pcbNeeded = static_cast<DWORD>(size);
  if (cbBuf < size || !pForm) return fail(ERROR_INSUFFICIENT_BUFFER);
  pack_forms(rows, pForm);
  return TRUE;
}

BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm) {
  DWORD r = forms_usable(hPrinter);
  if (r != ERROR_SUCCESS) return fail(r);
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  if (!pForm) return fail(ERROR_INVALID_PARAMETER);
  // Tests the current identity and not the handle's rights, so a handle opened for plain use is
  // enough for an administrator. SetFormW and DeleteFormW do the same.
  if (!zk_identity_is_admin()) return fail(ERROR_ACCESS_DENIED);
  const auto* f = reinterpret_cast<const FORM_INFO_1W*>(pForm);
  if ((r = check_form(f)) != ERROR_SUCCESS) return fail(r);
  r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    ZkStmt s(db,
             "INSERT INTO spl_form(name, fold, flags, cx, cy, area_left, area_top, area_right, area_bottom)"
             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(fold) DO NOTHING");
    // The stored flag is reduced to either FORM_PRINTER or FORM_USER, so a caller cannot create a
    // form marked built-in, which SetFormW and DeleteFormW would then refuse to touch.
    s.bind(1, u16_view(f->pName)).bind(2, fold(u16_view(f->pName)))
        .bind(3, (f->Flags & FORM_PRINTER) ? FORM_PRINTER : FORM_USER)
        .bind(4, f->Size.cx).bind(5, f->Size.cy)
        .bind(6, f->ImageableArea.left).bind(7, f->ImageableArea.top)
        .bind(8, f->ImageableArea.right).bind(9, f->ImageableArea.bottom);
    if (s.step() != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
    // A name already taken makes the insert do nothing and still finish normally, so the change
    // count is the only sign: 1 for a new form, 0 for an existing one.
    return sqlite3_changes(db) ? ERROR_SUCCESS : ERROR_FILE_EXISTS;
  });
  return r == ERROR_SUCCESS ? TRUE : fail(r);
}

BOOL SetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm) {
  DWORD r = forms_usable(hPrinter);
  if (r != ERROR_SUCCESS) return fail(r);
  if (Level != 1) return fail(ERROR_INVALID_LEVEL);
  if (!pForm || !pFormName) return fail(ERROR_INVALID_PARAMETER);
  if (!zk_identity_is_admin()) return fail(ERROR_ACCESS_DENIED);
  const auto* f = reinterpret_cast<const FORM_INFO_1W*>(pForm);
  // The form is named by pFormName, and the name inside the structure is ignored. The copy lets
  // check_form test the right name without writing to the caller's memory; the form is not
  // renamed.
  FORM_INFO_1W checked = *f;
  checked.pName = pFormName;
  if ((r = check_form(&checked)) != ERROR_SUCCESS) return fail(r);
  r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    std::vector<FormRow> rows;
    DWORD e = load_forms(db, &rows, u16_view(pFormName));
    if (e != ERROR_SUCCESS) return e;
    // Checked before the UPDATE because an UPDATE that matches no row would still report success.
    if (rows.empty()) return ERROR_INVALID_FORM_NAME;
    if (rows[0].flags & FORM_BUILTIN) return ERROR_INVALID_PARAMETER;
    ZkStmt s(db,
             "UPDATE spl_form SET cx = ?, cy = ?, area_left = ?, area_top = ?, area_right = ?, area_bottom = ?"
             " WHERE fold = ?");
    s.bind(1, f->Size.cx).bind(2, f->Size.cy).bind(3, f->ImageableArea.left).bind(4, f->ImageableArea.top)
        .bind(5, f->ImageableArea.right).bind(6, f->ImageableArea.bottom).bind(7, fold(u16_view(pFormName)));
    return s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
  });
  return r == ERROR_SUCCESS ? TRUE : fail(r);
}

BOOL DeleteFormW(HANDLE hPrinter, LPWSTR pFormName) {
  DWORD r = forms_usable(hPrinter);
  if (r != ERROR_SUCCESS) return fail(r);
  if (!pFormName) return fail(ERROR_INVALID_PARAMETER);
  if (!zk_identity_is_admin()) return fail(ERROR_ACCESS_DENIED);
  r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    std::vector<FormRow> rows;
    DWORD e = load_forms(db, &rows, u16_view(pFormName));
    if (e != ERROR_SUCCESS) return e;
    if (rows.empty()) return ERROR_INVALID_FORM_NAME;
    // Built-in forms are fixed: the listing order and the paper numbers depend on them.
    if (rows[0].flags & FORM_BUILTIN) return ERROR_INVALID_PARAMETER;
    ZkStmt s(db, "DELETE FROM spl_form WHERE fold = ?");
    s.bind(1, fold(u16_view(pFormName)));
    return s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
  });
  return r == ERROR_SUCCESS ? TRUE : fail(r);
}

// --- jobs ---------------------------------------------------------------------------------

namespace {

// These numbers are stored in spl_job.state. Some SQL text spells them out as 0 and 2, in
// count_jobs and StartDocPrinterW, so a change here must reach those queries and the existing rows
// too.
enum JobStateCode : std::int64_t { kSpooling = 0, kPrinted = 1, kAborted = 2 };

// Closes the file, frees the handle for a new document and records the outcome. A job that should
// print but loses data is stored as aborted, and the caller gets ERROR_WRITE_FAULT. If updating
// the row fails as well, the database error is returned instead.
DWORD finish_job(Printer& p, JobStateCode state) {
  // A job whose bytes cannot be flushed did not print, and its caller must hear so.
  bool lost = false;
  if (p.job_fd >= 0) {
    DWORD injected;
    // Only a job meant to print is flushed; the file of an aborted one is about to be deleted. An
    // injected error skips the fsync.
    if (state == kPrinted && (zk_fault_take("EndDocPrinter", &injected) || fsync(p.job_fd) != 0)) lost = true;
    // The close stands first so that it runs for both outcomes. Its result matters only for
    // printing, since a delayed write error can surface here.
    if (close(p.job_fd) != 0 && state == kPrinted) lost = true;
    if (lost) state = kAborted;
    p.job_fd = -1;
  }
  // Comes after the lost check, so the file of a job that failed to flush is removed as well.
  if (state == kAborted) unlink(p.job_path.c_str());
  DWORD job = p.job;
  // An aborted job has no file left and records size 0, while the pages counted so far are kept.
  std::uint64_t size = state == kAborted ? 0 : p.bytes;
  DWORD pages = p.pages;
  // Cleared before the database is touched, so the handle can start a new document even if the
  // update fails. The id was copied above because the query still needs it.
  p.job = 0;
  p.in_page = false;
  DWORD r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    ZkStmt s(db, "UPDATE spl_job SET state = ?, pages = ?, size = ? WHERE id = ?");
    s.bind(1, state).bind(2, pages).bind(3, static_cast<std::int64_t>(size)).bind(4, job);
    return s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
  });
  return r == ERROR_SUCCESS && lost ? ERROR_WRITE_FAULT : r;
}

// Drops the result: ClosePrinter, which calls this, closes the handle and reports success either
// way.
void abandon_job(Printer& p) { finish_job(p, kAborted); }

// Sets the last error itself, so callers only have to return 0 or FALSE when they get null.
std::shared_ptr<Printer> job_printer(HANDLE h) {
  auto p = printer_of(h);
  if (!p || p->server) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return p;
}

}  // namespace

// Inserts the row first, because the new id names the file, and opens the file once the database
// run is over. Returns the job id, or 0 on failure.
DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  auto p = job_printer(hPrinter);
  if (!p) return 0;
  if (Level != 1) return fail(ERROR_INVALID_LEVEL), 0;
  if (!pDocInfo) return fail(ERROR_INVALID_PARAMETER), 0;
  // A handle carries one document at a time; the open one must be ended or aborted first.
  if (p->job) return fail(ERROR_INVALID_PRINTER_STATE), 0;
  DWORD injected;
  if (zk_fault_take("StartDocPrinterW", &injected)) return fail(injected), 0;
  const auto* doc = reinterpret_cast<const DOC_INFO_1W*>(pDocInfo);
  // The document's own type wins, then the one given at open, then RAW. Only a null pointer counts
  // as not given: an empty string is taken as a type and fails the check below.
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
    // The file column starts out empty because the path contains the id, which SQLite assigns in
    // this insert. The second statement fills it in.
    ZkStmt s(db,
             "INSERT INTO spl_job(printer, document, datatype, output_file, state, pages, size, file)"
             " VALUES (?, ?, ?, ?, 0, 0, 0, '')");
    s.bind(1, p->id).bind(2, document).bind(3, datatype).bind(4, output);
    if (s.step() != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
    job = static_cast<DWORD>(sqlite3_last_insert_rowid(db));
    std::string dir = queue_dir(row.name);
    // The error code variant does not throw. A folder that could not be made shows up later, when
    // opening the file fails.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    char name[32];
    // Pads the id to at least five digits: job 42 becomes /00042.spl. Longer ids are not cut, and
    // even ten digits fit in the 32 bytes.
    std::snprintf(name, sizeof name, "/%05u.spl", job);
    path = dir + name;
    ZkStmt f(db, "UPDATE spl_job SET file = ? WHERE id = ?");
    f.bind(1, utf8_to_u16(path)).bind(2, job);
    return f.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
  });
  if (r != ERROR_SUCCESS) return fail(r), 0;
  // O_TRUNC empties a leftover file of the same name, so old bytes cannot end up in the new job.
  // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    // The row is already stored as spooling, so it is set to aborted here; otherwise count_jobs
    // would go on counting a job that nobody can finish.
    zk_db_run(true, [&](sqlite3* db) -> DWORD {
      ZkStmt s(db, "UPDATE spl_job SET state = 2 WHERE id = ?");
      s.bind(1, job);
      return s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
    });
    return fail(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED), 0;
  }
  // The handle takes on the job only after row and file both exist, so the failures above leave it
  // free for another attempt. The counters restart because the object may have carried an earlier
  // document.
  p->job = job;
  p->job_fd = fd;
  p->job_path = path;
  p->pages = 0;
  p->bytes = 0;
  p->in_page = false;
  return job;
}

// Requires an open document. The page is not counted here but in EndPagePrinter, so a page that is
// started and not ended does not add to the total.
BOOL StartPagePrinter(HANDLE hPrinter) {
  auto p = job_printer(hPrinter);
  if (!p) return FALSE;
  if (!p->job) return fail(ERROR_SPL_NO_STARTDOC);
  p->in_page = true;
  return TRUE;
}

BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  // Cleared before the handle is checked, so a caller that looks at the count after a failure does
  // not see an old value.
  if (pcWritten) *pcWritten = 0;
  auto p = job_printer(hPrinter);
  if (!p) return FALSE;
  if (!pcWritten || (!pBuf && cbBuf)) return fail(ERROR_INVALID_PARAMETER);
  if (!p->job) return fail(ERROR_SPL_NO_STARTDOC);
  DWORD injected;
  if (zk_fault_take("WritePrinter", &injected)) return fail(injected);
  DWORD want = cbBuf;
  // This fault shortens the write instead of failing it: 9 bytes become 4, and the call still
  // returns TRUE. Callers must therefore compare pcWritten with what they asked for.
  if (zk_fault_take("WritePrinter:short", &injected)) want = cbBuf / 2;
  DWORD done = 0;
  // write may take fewer bytes than asked, so the loop goes on from done until the rest is out.
  while (done < want) {
    ssize_t w = write(p->job_fd, static_cast<const char*>(pBuf) + done, want - done);
    // Interrupted by a signal before anything was written, so the same piece is tried again.
    if (w < 0 && errno == EINTR) continue;
    // A result of 0 counts as a failure too, or the loop would spin without progress. What got
    // through earlier is still reported and added to the job's size, and the job stays open for
    // the caller to end or abort.
    if (w <= 0) {
      *pcWritten = done;
      p->bytes += done;
      return fail(w < 0 && errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
    }
    done += static_cast<DWORD>(w);
  }
  *pcWritten = done;
  p->bytes += done;
  return TRUE;
}

BOOL EndPagePrinter(HANDLE hPrinter) {
  auto p = job_printer(hPrinter);
  if (!p) return FALSE;
  if (!p->job) return fail(ERROR_SPL_NO_STARTDOC);
  ++p->pages;
  p->in_page = false;
  return TRUE;
}

// The document is over whatever the result: on failure too the handle has no job any more, and a
// second call gets ERROR_SPL_NO_STARTDOC.
BOOL EndDocPrinter(HANDLE hPrinter) {
  auto p = job_printer(hPrinter);
  if (!p) return FALSE;
  if (!p->job) return fail(ERROR_SPL_NO_STARTDOC);
  DWORD r = finish_job(*p, kPrinted);
  return r == ERROR_SUCCESS ? TRUE : fail(r);
}

// Deletes the spool file but keeps the row, marked aborted with size 0, so the job still shows in
// zk_spl_jobs until it is purged.
BOOL AbortPrinter(HANDLE hPrinter) {
  auto p = job_printer(hPrinter);
  if (!p) return FALSE;
  if (!p->job) return fail(ERROR_SPL_NO_STARTDOC);
  DWORD r = finish_job(*p, kAborted);
  return r == ERROR_SUCCESS ? TRUE : fail(r);
}

// --- administration ----------------------------------------------------------------------

BOOL AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  if (pName && *pName) return fail(ERROR_INVALID_NAME);
  if (Level != 2 && Level != 3) return fail(ERROR_INVALID_LEVEL);
  if (!pDriverInfo) return fail(ERROR_INVALID_PARAMETER);
  if (!zk_identity_is_admin()) return fail(ERROR_ACCESS_DENIED);
  // Both levels begin with the same fields, so d2 reads the shared ones for either. d3 is null at
  // level 2, and the level 3 fields must go through it.
  const auto* d2 = reinterpret_cast<const DRIVER_INFO_2W*>(pDriverInfo);
  const auto* d3 = Level == 3 ? reinterpret_cast<const DRIVER_INFO_3W*>(pDriverInfo) : nullptr;
  std::u16string name(u16_view(d2->pName));
  if (name.empty() || !d2->pDriverPath || !d2->pDataFile || !d2->pConfigFile) return fail(ERROR_INVALID_PARAMETER);
  if (d2->pEnvironment && *d2->pEnvironment && !u16_ieq(u16_view(d2->pEnvironment), ZK_SPL_ENVIRONMENT))
    return fail(ERROR_INVALID_ENVIRONMENT);
  // Only the data file is checked, and it must already lie in the driver directory under its bare
  // name; the folder the caller gives is dropped. Nothing is copied here, so the files have to be
  // in place before the call.
  std::u16string data = file_part(u16_view(d2->pDataFile));
  if (!data.empty()) {
    std::string host;
    struct stat st;
    if (!zk_path_to_host(zk_driver_directory() + u"\\" + data, &host) || stat(host.c_str(), &st) != 0)
      return fail(ERROR_FILE_NOT_FOUND);
  }
  std::u16string dependent;
  if (d3 && d3->pDependentFiles) {
    // The list ends at an empty string. For a.dll, b.dll the pointer moves 5 + 1 = 6 units to the
    // second name, then 6 more to the closing null. The names are stored joined by a newline,
    // which GetPrinterDriverW splits again.
    for (const WCHAR* f = d3->pDependentFiles; *f; f += u16_len(f) + 1) {
      if (!dependent.empty()) dependent += u'\n';
      dependent += file_part(u16_view(f));
    }
  }
  DWORD r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    // Installing a driver under the same folded name replaces its row. Printers refer to drivers
    // by name and not by row id, so they find the new entry.
    ZkStmt s(db,
             "INSERT OR REPLACE INTO spl_driver(fold, name, version, environment, driver_file, data_file, config_file,"
             " help_file, dependent_files, monitor, datatype) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // A version of 0 is stored as ZK_SPL_DRIVER_VERSION. Paths are cut to file names because
    // GetPrinterDriverW puts its own directory in front.
    s.bind(1, fold(name)).bind(2, name).bind(3, d2->cVersion ? d2->cVersion : ZK_SPL_DRIVER_VERSION)
        .bind(4, ZK_SPL_ENVIRONMENT)
        .bind(5, file_part(u16_view(d2->pDriverPath)))
        .bind(6, data)
        .bind(7, file_part(u16_view(d2->pConfigFile)))
        .bind(8, d3 ? file_part(u16_view(d3->pHelpFile)) : std::u16string())
        .bind(9, dependent)
        .bind(10, d3 ? u16_view(d3->pMonitorName) : std::u16string_view())
        .bind(11, d3 ? u16_view(d3->pDefaultDataType) : std::u16string_view());
    return s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
  });
  return r == ERROR_SUCCESS ? TRUE : fail(r);
}

// Needs the driver to be installed first. On success the new printer comes back already open with
// full access, so the caller can store printer data or delete it without calling OpenPrinterW.
HANDLE AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) {
  if (pName && *pName) return fail(ERROR_INVALID_NAME), nullptr;
  if (Level != 2) return fail(ERROR_INVALID_LEVEL), nullptr;
  if (!pPrinter) return fail(ERROR_INVALID_PARAMETER), nullptr;
  if (!zk_identity_is_admin()) return fail(ERROR_ACCESS_DENIED), nullptr;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter);
  std::u16string name(u16_view(info->pPrinterName));
  if (!valid_printer_name(name)) return fail(ERROR_INVALID_PRINTER_NAME), nullptr;
  if (!info->pPortName || !*info->pPortName) return fail(ERROR_UNKNOWN_PORT), nullptr;
  std::vector<BYTE> devmode;
  if (!devmode_bytes(info->pDevMode, &devmode)) return fail(ERROR_INVALID_PARAMETER), nullptr;
  std::int64_t id = 0;
  DWORD r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    ZkStmt drv(db, "SELECT name FROM spl_driver WHERE fold = ?");
    drv.bind(1, fold(u16_view(info->pDriverName)));
    int rc = drv.step();
    if (rc == SQLITE_DONE) return ERROR_UNKNOWN_PRINTER_DRIVER;
    if (rc != SQLITE_ROW) return ERROR_CAN_NOT_COMPLETE;
    // Takes the driver's name in its stored spelling and not as the caller wrote it, so the
    // printer reports the same name as the driver does.
    std::u16string driver = drv.text(0);
    ZkStmt s(db,
             "INSERT INTO spl_printer(fold, name, driver, port, share, comment, location, sepfile, print_processor,"
             " datatype, parameters, attributes, priority, default_priority, start_time, until_time, status, devmode)"
             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?) ON CONFLICT(fold) DO NOTHING");
    // Null stands for the defaults WinPrint and RAW, and a priority of 0 becomes 1. The status is
    // a literal 0 in the SQL, so the caller's value is not used.
    s.bind(1, fold(name)).bind(2, name).bind(3, driver).bind(4, u16_view(info->pPortName))
        .bind(5, u16_view(info->pShareName)).bind(6, u16_view(info->pComment)).bind(7, u16_view(info->pLocation))
        .bind(8, u16_view(info->pSepFile))
        .bind(9, info->pPrintProcessor ? u16_view(info->pPrintProcessor) : std::u16string_view(u"WinPrint"))
        .bind(10, info->pDatatype ? u16_view(info->pDatatype) : std::u16string_view(u"RAW"))
        .bind(11, u16_view(info->pParameters))
        .bind(12, static_cast<std::int64_t>(info->Attributes))
        .bind(13, info->Priority ? info->Priority : 1)
        .bind(14, info->DefaultPriority).bind(15, info->StartTime).bind(16, info->UntilTime);
    if (info->pDevMode) s.bind_blob(17, devmode);
    else s.bind_null(17);
    if (s.step() != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
    // Must come before the row id is read: when the conflict clause skips the insert, SQLite still
    // returns the id of an earlier one.
    if (!sqlite3_changes(db)) return ERROR_PRINTER_ALREADY_EXISTS;
    id = sqlite3_last_insert_rowid(db);
    std::int64_t key = 0;
    // Creates the data key at once, so reading a value that was never set fails on the value and
    // not on a missing key.
    return printer_key(db, name, kDriverDataKey, true, &key);
  });
  if (r != ERROR_SUCCESS) return fail(r), nullptr;
  auto p = std::make_shared<Printer>();
  p->id = id;
  p->access = PRINTER_ALL_ACCESS;
  return zk_handle_insert(p);
}

BOOL DeletePrinter(HANDLE hPrinter) {
  auto p = printer_of(hPrinter);
  if (!p || p->server) return fail(ERROR_INVALID_HANDLE);
  if (!admin_access(*p)) return fail(ERROR_ACCESS_DENIED);
  std::u16string name;
  std::vector<std::string> job_files;
  DWORD r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    PrinterRow row;
    DWORD e = load_printer(db, p->id, &row);
    if (e != ERROR_SUCCESS) return e;
    name = row.name;
    // The paths must be read before the rows go, since nothing else records which files belonged
    // to this printer.
    ZkStmt files(db, "SELECT file FROM spl_job WHERE printer = ?");
    files.bind(1, p->id);
    int rc;
    while ((rc = files.step()) == SQLITE_ROW) job_files.push_back(u16_to_utf8(files.text(0)));
    if (rc != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
    std::int64_t key = 0;
    // The empty sub selects the printer's own key, so its data keys go with it. A printer without
    // a key is fine.
    e = printer_key(db, row.name, u"", false, &key);
    if (e == ERROR_SUCCESS) e = zk_reg_store_delete_tree(db, key);
    else if (e == ERROR_FILE_NOT_FOUND) e = ERROR_SUCCESS;
    if (e != ERROR_SUCCESS) return e;
    ZkStmt jobs(db, "DELETE FROM spl_job WHERE printer = ?");
    jobs.bind(1, p->id);
    ZkStmt s(db, "DELETE FROM spl_printer WHERE id = ?");
    s.bind(1, p->id);
    // The jobs go before the printer they refer to, and the second delete runs only if the first
    // succeeded.
    return jobs.step() == SQLITE_DONE && s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
  });
  // Files are deleted only after the database work has succeeded, so a failed call does not leave
  // rows pointing at missing files.
  if (r != ERROR_SUCCESS) return fail(r);
  // Only this printer's own job files go: printers whose names differ only in
  // characters a folder name cannot keep share one queue folder.
  for (const auto& file : job_files)
    if (!file.empty()) unlink(file.c_str());
  // rmdir removes only an empty directory, so a folder still holding another printer's jobs stays.
  rmdir(queue_dir(name).c_str());
  return TRUE;
}

// --- views --------------------------------------------------------------------------------

std::vector<ZkSplJob> zk_spl_jobs(std::u16string_view printer) {
  std::vector<ZkSplJob> jobs;
  zk_db_run(false, [&](sqlite3* db) -> DWORD {
    // The join finds the printer by its folded name, so an unknown printer gives an empty list.
    // Ordering by id lists the jobs in the order they were started.
    ZkStmt s(db,
             "SELECT j.id, j.document, j.datatype, j.output_file, j.state, j.pages, j.size, j.file FROM spl_job j"
             " JOIN spl_printer p ON p.id = j.printer WHERE p.fold = ? ORDER BY j.id");
    s.bind(1, fold(printer));
    while (s.step() == SQLITE_ROW) {
      ZkSplJob j;
      j.id = static_cast<DWORD>(s.int64(0));
      j.document = s.text(1);
      j.datatype = s.text(2);
      j.output_file = s.text(3);
      std::int64_t st = s.int64(4);
      // Codes other than 1 and 2 read as spooling, which is what 0 means.
      j.state = st == kPrinted ? ZkJobState::printed : st == kAborted ? ZkJobState::aborted : ZkJobState::spooling;
      j.pages = static_cast<DWORD>(s.int64(5));
      j.size = static_cast<std::uint64_t>(s.int64(6));
      j.host_path = u16_to_utf8(s.text(7));
      jobs.push_back(std::move(j));
    }
    return ERROR_SUCCESS;
  });
  return jobs;
}

// Searches only the named printer's jobs, so an id that belongs to another printer gives false.
// Aborted jobs are passed over because finish_job has deleted their files.
bool zk_spl_job_bytes(std::u16string_view printer, DWORD job_id, std::vector<BYTE>* bytes) {
  for (const auto& j : zk_spl_jobs(printer)) {
    if (j.id != job_id || j.state == ZkJobState::aborted) continue;
    std::ifstream in(j.host_path, std::ios::binary);
    if (!in) return false;
    // Replaces whatever bytes held before. An empty spool file gives an empty vector and still
    // returns true.
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
  }
  return false;
}

void zk_spl_purge_jobs(std::u16string_view printer) {
  for (const auto& j : zk_spl_jobs(printer)) {
    // A handle may still be writing to this job, and finish_job will need its row to record the
    // outcome.
    if (j.state == ZkJobState::spooling) continue;
    unlink(j.host_path.c_str());
    // Each job has its own database run, so a delete that fails does not keep the remaining jobs
    // from being purged.
    zk_db_run(true, [&](sqlite3* db) -> DWORD {
      ZkStmt s(db, "DELETE FROM spl_job WHERE id = ?");
      s.bind(1, j.id);
      return s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
    });
  }
}
