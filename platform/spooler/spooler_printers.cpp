/*
 * Opens printers and answers or changes their settings from rows in an SQLite database.
 * OpenPrinterW resolves a name to a row id once and keeps it in the object behind the handle;
 * calls on a printer handle load the row again by that id, so they see changes made through other
 * handles. Answers are packed twice by the same code, first with a null buffer to measure and then
 * into the caller's memory, fixed structures ahead of the data they point to. Database callbacks
 * return error codes, which are handed to fail() only after zk_db_run is over.
 */
#include "platform/spooler/spooler.h"

#include "platform/base/fault.h"
#include "platform/spooler/spooler_internal.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"

using namespace zk_spl;

namespace {

// GetPrinterW's answer to a null buffer that comes with a length other than zero.
constexpr DWORD ERROR_INVALID_USER_BUFFER = 1784;

// Counts only jobs in state 0. A COUNT query yields one row even when nothing matches, so any
// result but a row is a failure, and n is then left as it was.
DWORD count_jobs(sqlite3* db, std::int64_t printer, DWORD* n) {
  ZkStmt s(db, "SELECT COUNT(*) FROM spl_job WHERE printer = ? AND state = 0");
  s.bind(1, printer);
  if (s.step() != SQLITE_ROW) return ERROR_CAN_NOT_COMPLETE;
  *n = static_cast<DWORD>(s.int64(0));
  return ERROR_SUCCESS;
}

// Zero marks a level that is not supported, and callers turn it into ERROR_INVALID_LEVEL. A new
// level needs a case both here and in pack_printer.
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
  // The pk calls run whether or not dst is null, since they also do the measuring; only the copy
  // of the structure depends on dst. Their order fixes where the data lies, so it must not differ
  // between the passes.
  switch (level) {
    case 1: {
      PRINTER_INFO_1W info{};
      info.Flags = 0x00800000;  // PRINTER_ENUM_ICON8
      // The commas stay when a part is empty: name "P", driver "D" and no location give "P,D,".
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
      // has_devmode decides, not the bytes: at level 9 the row may still hold the printer's
      // devmode when the user has none.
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
      info.DeviceNotSelectedTimeout = 15000;
      info.TransmissionRetryTimeout = 45000;
      if (dst) std::memcpy(dst, &info, sizeof info);
      break;
    }
    // Both structures consist of a single devmode pointer, so one type serves the two levels.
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
  // jobs must run parallel to rows. With three rows and a structure of 136 bytes, the structures
  // go to 0, 136 and 272 and the shared data starts at 408; with no rows the size is 0.
  std::size_t fixed = printer_fixed_size(level);
  Packer pk(buf, fixed * rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) pack_printer(rows[i], jobs[i], level, buf ? buf + i * fixed : nullptr, pk);
  return pk.size();
}

// Holds one value per printer, named after the printer. Reading and writing both use row.name, so
// a value is found again whatever case the printer was opened with.
constexpr const char16_t* kPerUserKey = u"Printers\\DevModePerUser";

// Looks up the current user's devmode for a printer. A missing key or value is not an error: the
// answer is success with found false, and level 9 then reports a null devmode instead of falling
// back to the printer's own.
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

BOOL OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
  if (!phPrinter) return fail(ERROR_INVALID_PARAMETER);
  *phPrinter = nullptr;
  DWORD injected;
  if (zk_fault_take("OpenPrinterW", &injected)) return fail(injected);
  // No defaults, or an access of 0, mean plain use of the printer.
  ACCESS_MASK access = pDefault && pDefault->DesiredAccess ? pDefault->DesiredAccess : PRINTER_ACCESS_USE;
  auto p = std::make_shared<Printer>();
  if (pDefault && pDefault->pDatatype) p->datatype = u16_view(pDefault->pDatatype);
  // All bits of STANDARD_RIGHTS_REQUIRED must be present to count as administration.
  // PRINTER_ALL_ACCESS contains them and qualifies; a single standard right such as READ_CONTROL
  // does not.
  bool wants_admin = (access & (PRINTER_ACCESS_ADMINISTER | SERVER_ACCESS_ADMINISTER)) != 0 ||
                     (access & STANDARD_RIGHTS_REQUIRED) == STANDARD_RIGHTS_REQUIRED;
  if (wants_admin && !zk_identity_is_admin()) return fail(ERROR_ACCESS_DENIED);
  // A null or empty name opens the server. Such a handle has no row id, which is why the calls
  // that need a printer refuse it.
  if (!pPrinterName || !*pPrinterName) {
    p->server = true;
    p->access = access;
    *phPrinter = zk_handle_insert(p);
    return TRUE;
  }
  std::u16string name(u16_view(pPrinterName));
  if (!u16_well_formed(name)) return fail(ERROR_INVALID_PRINTER_NAME);  // no printer can have such a name
  DWORD r = zk_db_run(false, [&](sqlite3* db) -> DWORD {
    ZkStmt s(db, "SELECT id FROM spl_printer WHERE fold = ?");
    // The lookup uses the folded name, so the fold column has to be written with the same folding
    // or the printer cannot be found.
    s.bind(1, fold(name));
    int rc = s.step();
    // Finishing without a row means the printer does not exist; any other result than a row is a
    // database failure and gets its own error.
    if (rc == SQLITE_DONE) return ERROR_INVALID_PRINTER_NAME;
    if (rc != SQLITE_ROW) return ERROR_CAN_NOT_COMPLETE;
    p->id = s.int64(0);
    return ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return fail(r);
  // The handle is made only after the lookup has succeeded, so every failure past the first check
  // leaves the caller's handle null.
  p->access = access;
  *phPrinter = zk_handle_insert(p);
  return TRUE;
}

BOOL ClosePrinter(HANDLE hPrinter) {
  // p keeps the object alive through the whole call, so the job can be abandoned before the handle
  // goes.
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
  if (!pPrinter && cbBuf) return fail(ERROR_INVALID_USER_BUFFER);
  DWORD injected;
  if (zk_fault_take("GetPrinterW", &injected)) return fail(injected);
  PrinterRow row;
  DWORD jobs = 0;
  // Checked before the database is read, and also what keeps the structure size used for packing
  // from being zero.
  if (!printer_fixed_size(Level)) return fail(ERROR_INVALID_LEVEL);
  DWORD r = zk_db_run(false, [&](sqlite3* db) {
    DWORD e = load_printer(db, p->id, &row);
    // At level 9 the user's devmode replaces the printer's in the row, and packing goes on as for
    // level 8. The printer's row has to be loaded first because its name is the key.
    if (e == ERROR_SUCCESS && Level == 9) e = user_devmode(db, row.name, &row.has_devmode, &row.devmode);
    return e == ERROR_SUCCESS ? count_jobs(db, p->id, &jobs) : e;
  });
  if (r != ERROR_SUCCESS) return fail(r);
  std::vector<PrinterRow> rows{row};
  std::vector<DWORD> counts{jobs};
  std::size_t size = pack_printers(rows, counts, Level, nullptr);
  *pcbNeeded = static_cast<DWORD>(size);
  // The size is never 0 here, so the usual first call with a null buffer and length 0 ends at this
  // point with pcbNeeded set.
  if (cbBuf < size || !pPrinter) return fail(ERROR_INSUFFICIENT_BUFFER);
  pack_printers(rows, counts, Level, pPrinter);
  return TRUE;
}

BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  auto p = printer_of(hPrinter);
  if (!p || p->server) return fail(ERROR_INVALID_HANDLE);
  if (Level != 2 && Level != 8 && Level != 9) return fail(ERROR_INVALID_LEVEL);
  if (!pPrinter || Command != 0) return fail(ERROR_INVALID_PARAMETER);
  // Level 9 changes only the calling user's own settings, so it needs no administer access.
  if (Level != 9 && !admin_access(*p)) return fail(ERROR_ACCESS_DENIED);
  const LPDEVMODEW dm = Level == 2 ? reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter)->pDevMode
                                   : reinterpret_cast<const PRINTER_INFO_8W*>(pPrinter)->pDevMode;
  std::vector<BYTE> devmode;
  // A devmode that is refused here leaves the database untouched. From now on the copy is what
  // gets stored, and dm only tells whether one was given.
  if (!devmode_bytes(dm, &devmode)) return fail(ERROR_INVALID_PARAMETER);
  DWORD r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    PrinterRow row;
    // The stored row supplies the value name for level 9 and the port to keep at level 2.
    DWORD e = load_printer(db, p->id, &row);
    if (e != ERROR_SUCCESS) return e;
    if (Level == 9) {
      std::int64_t key = 0;
      e = zk_reg_store_walk(db, ZK_REG_ROOT_HKCU, kPerUserKey, true, &key, nullptr);
      if (e != ERROR_SUCCESS) return e;
      // A null devmode removes the user's value. One that is already gone counts as success, so
      // clearing twice is harmless.
      if (!dm) {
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
    // Only these five columns can be changed at level 2; a different name, share, driver or
    // priority in the structure is ignored. A null port keeps the stored one, but a null devmode
    // clears the stored devmode, so a caller that wants to keep it must pass it back.
    ZkStmt s(db, "UPDATE spl_printer SET port = ?, comment = ?, location = ?, attributes = ?, devmode = ? WHERE id = ?");
    s.bind(1, info->pPortName ? u16_view(info->pPortName) : std::u16string_view(row.port))
        .bind(2, u16_view(info->pComment))
        .bind(3, u16_view(info->pLocation))
        .bind(4, static_cast<std::int64_t>(info->Attributes));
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
  // Other flags get an empty list and success, before the level is looked at.
  if (!(Flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_DEFAULT | PRINTER_ENUM_NAME))) {
    *pcbNeeded = 0;
    return TRUE;  // no connections or network printers exist here
  }
  std::vector<PrinterRow> rows;
  std::vector<DWORD> jobs;
  DWORD r = zk_db_run(false, [&](sqlite3* db) -> DWORD {
    // Sorting by the folded name makes the order independent of upper and lower case.
    std::string sql = std::string("SELECT ") + kPrinterColumns + " FROM spl_printer ORDER BY fold";
    ZkStmt s(db, sql.c_str());
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) {
      rows.emplace_back();
      read_printer_row(s, &rows.back());
    }
    if (rc != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
    // Counting in the order of rows keeps jobs[i] with rows[i], as pack_printers expects.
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
  // With no printers the total is 0, so even a null buffer succeeds and nothing is written. Until
  // success pcReturned stays 0.
  if (cbBuf < total || (!pPrinterEnum && total)) return fail(ERROR_INSUFFICIENT_BUFFER);
  if (total) pack_printers(rows, jobs, Level, pPrinterEnum);
  *pcReturned = static_cast<DWORD>(rows.size());
  return TRUE;
}

BOOL GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                       LPDWORD pcbNeeded) {
  auto p = printer_of(hPrinter);
  if (!p || p->server) return fail(ERROR_INVALID_HANDLE);
  if (!pcbNeeded) return fail(ERROR_INVALID_PARAMETER);
  // Null and empty both mean the one environment there is; any other name is answered as an
  // unknown driver.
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
    // The printer row names its driver, and the folded name finds the driver row. The columns are
    // copied into locals because packing happens after the database run.
    s.bind(1, fold(row.driver));
    int rc = s.step();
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
  // An empty file name stays empty; otherwise it would come out as the bare driver folder.
  auto full = [&](const std::u16string& f) { return f.empty() ? std::u16string() : dir + f; };
  auto pack = [&](BYTE* base) -> std::size_t {
    std::size_t fixed = Level == 1 ? sizeof(DRIVER_INFO_1W) : Level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
    Packer pk(base, fixed);
    if (Level == 1) {
      DRIVER_INFO_1W info{pk.str(name)};
      if (base) std::memcpy(base, &info, sizeof info);
      return pk.size();
    }
    // Levels 2 and 3 share this structure, since the level 2 fields are the beginning of level 3.
    // The final copy takes only the fixed size of the level asked for, so a level 2 buffer is not
    // overrun.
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
      std::size_t i = 0;
      // Names are separated by line feeds: "A\nB" gives entries from 0 to 1 and from 2 to 3, then
      // i is 4 and the loop ends. A line feed at the very end adds no entry. The list itself ends
      // in one zero; the closing one is left to pk.str.
      while (i < dependent.size()) {
        std::size_t end = dependent.find(u'\n', i);
        if (end == std::u16string::npos) end = dependent.size();
        list += dir + dependent.substr(i, end - i);
        list += u'\0';
        i = end + 1;
      }
      info.pDependentFiles = pk.str(list);
      info.pMonitorName = pk.str(monitor, true);
      info.pDefaultDataType = pk.str(datatype, true);
    }
    if (base) std::memcpy(base, &info, fixed);
    return pk.size();
  };
  std::size_t size = pack(nullptr);
  *pcbNeeded = static_cast<DWORD>(size);
  // pcbNeeded is already set, so a short or null buffer still learns the size; nothing is written
  // to it.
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
  // Counted in bytes with the terminator: a path of 10 characters needs 22. The copy below uses
  // the same number and so brings the zero along.
  DWORD need = static_cast<DWORD>((dir.size() + 1) * sizeof(WCHAR));
  *pcbNeeded = need;
  if (!pDriverDirectory || cbBuf < need) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(pDriverDirectory, dir.c_str(), need);
  return TRUE;
}
