/*
 * Installs printer drivers and adds or deletes printers, as rows in the system database plus
 * registry keys and spool files. A driver comes first, because adding a printer looks its driver
 * up by folded name. Each call checks its arguments and the caller's rights, then does its
 * database work in one zk_db_run call whose error code becomes the last error. Deleting a printer
 * touches the disk only after that work has succeeded.
 */
#include "platform/spooler/spooler.h"

#include "platform/spooler/spooler_internal.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"

#include <sys/stat.h>

using namespace zk_spl;

namespace {

constexpr DWORD ERROR_UNKNOWN_PORT = 1796;

// Both separators count: C:\dir/a.dll gives a.dll. A path that ends in a separator gives an empty
// string.
std::u16string file_part(std::u16string_view path) {
  std::size_t cut = path.find_last_of(u"\\/");
  return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

// A printer's name is its key and names its queue folder: "." and ".."
// would put its jobs outside a folder of its own.
bool valid_printer_name(std::u16string_view name) {
  if (name.empty() || name.size() > 220 || name == u"." || name == u".." || !u16_well_formed(name)) return false;
  // The name is one component of the printer's registry path, which a backslash would split in
  // two.
  for (char16_t c : name)
    if (c == u'\\' || c == u',' || c == u'!' || c < 0x20) return false;
  return true;
}

}  // namespace

BOOL AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo) {
  if (pName && *pName) return fail(ERROR_INVALID_NAME);
  if (Level != 2 && Level != 3) return fail(ERROR_INVALID_LEVEL);
  if (!pDriverInfo) return fail(ERROR_INVALID_PARAMETER);
  if (!zk_identity_is_admin()) return fail(ERROR_ACCESS_DENIED);
  // DRIVER_INFO_3W begins with the fields of DRIVER_INFO_2W, so d2 reads either level. d3 stays
  // null at level 2 and guards the fields only level 3 has.
  const auto* d2 = reinterpret_cast<const DRIVER_INFO_2W*>(pDriverInfo);
  const auto* d3 = Level == 3 ? reinterpret_cast<const DRIVER_INFO_3W*>(pDriverInfo) : nullptr;
  std::u16string name(u16_view(d2->pName));
  if (name.empty() || !u16_well_formed(name) || !d2->pDriverPath || !d2->pDataFile || !d2->pConfigFile) return fail(ERROR_INVALID_PARAMETER);
  // A null or empty environment counts as x64.
  const bool x86 = d2->pEnvironment && u16_ieq(u16_view(d2->pEnvironment), ZK_SPL_ENVIRONMENT_X86);
  if (d2->pEnvironment && *d2->pEnvironment && !x86 && !u16_ieq(u16_view(d2->pEnvironment), ZK_SPL_ENVIRONMENT))
    return fail(ERROR_INVALID_ENVIRONMENT);
  // The caller's folder is dropped: the file is looked for in the driver directory, where it must
  // already be.
  std::u16string data = file_part(u16_view(d2->pDataFile));
  if (!data.empty()) {
    std::string host;
    struct stat st;
    if (!zk_path_to_host(zk_driver_directory() + u"\\" + data, &host) || stat(host.c_str(), &st) != 0)
      return fail(ERROR_FILE_NOT_FOUND);
  }
  std::u16string dependent;
  if (d3 && d3->pDependentFiles) {
    // The list ends at an empty string. Names are joined by newlines: a.dll, b.dll becomes
    // "a.dll\nb.dll" in one column.
    for (const WCHAR* f = d3->pDependentFiles; *f; f += u16_len(f) + 1) {
      if (!dependent.empty()) dependent += u'\n';
      dependent += file_part(u16_view(f));
    }
  }
  DWORD r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    // REPLACE drops a clashing row whole, so installing again at level 2 empties the help file,
    // dependent files, monitor and data type that a level 3 call had stored.
    ZkStmt s(db,
             "INSERT OR REPLACE INTO spl_driver(fold, name, version, environment, driver_file, data_file, config_file,"
             " help_file, dependent_files, monitor, datatype) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.bind(1, fold(name)).bind(2, name).bind(3, d2->cVersion ? d2->cVersion : ZK_SPL_DRIVER_VERSION)
        .bind(4, x86 ? ZK_SPL_ENVIRONMENT_X86 : ZK_SPL_ENVIRONMENT)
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

HANDLE AddPrinterW(LPWSTR pName, DWORD Level, LPBYTE pPrinter) {
  // fail records the error; the comma discards its BOOL so that the function can return a null
  // handle.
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
  // The driver check, the printer's row and its registry key belong to one transaction, so that a
  // printer isn't left without its key.
  DWORD r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    ZkStmt drv(db, "SELECT name FROM spl_driver WHERE fold = ?");
    drv.bind(1, fold(u16_view(info->pDriverName)));
    int rc = drv.step();
    if (rc == SQLITE_DONE) return ERROR_UNKNOWN_PRINTER_DRIVER;
    if (rc != SQLITE_ROW) return ERROR_CAN_NOT_COMPLETE;
    // The row keeps the driver's name as it was installed, not as this caller spelled it.
    std::u16string driver = drv.text(0);
    ZkStmt s(db,
             "INSERT INTO spl_printer(fold, name, driver, port, share, comment, location, sepfile, print_processor,"
             " datatype, parameters, attributes, priority, default_priority, start_time, until_time, status, devmode)"
             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?) ON CONFLICT(fold) DO NOTHING");
    s.bind(1, fold(name)).bind(2, name).bind(3, driver).bind(4, u16_view(info->pPortName))
        .bind(5, u16_view(info->pShareName)).bind(6, u16_view(info->pComment)).bind(7, u16_view(info->pLocation))
        .bind(8, u16_view(info->pSepFile))
        .bind(9, info->pPrintProcessor ? u16_view(info->pPrintProcessor) : std::u16string_view(u"WinPrint"))
        .bind(10, info->pDatatype ? u16_view(info->pDatatype) : std::u16string_view(u"RAW"))
        .bind(11, u16_view(info->pParameters))
        .bind(12, static_cast<std::int64_t>(info->Attributes))
        .bind(13, info->Priority ? info->Priority : 1)
        .bind(14, info->DefaultPriority).bind(15, info->StartTime).bind(16, info->UntilTime);
    // NULL records that the printer has no devmode, which differs from an empty blob.
    if (info->pDevMode) s.bind_blob(17, devmode);
    else s.bind_null(17);
    if (s.step() != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
    // With DO NOTHING a taken name still ends in SQLITE_DONE; only the change count of 0 tells it
    // from a new row.
    if (!sqlite3_changes(db)) return ERROR_PRINTER_ALREADY_EXISTS;
    // Read after the duplicate check, since a skipped insert leaves an older rowid here, and
    // before printer_key, which may insert rows of its own.
    id = sqlite3_last_insert_rowid(db);
    std::int64_t key = 0;
    return printer_key(db, name, kDriverDataKey, true, &key);
  });
  if (r != ERROR_SUCCESS) return fail(r), nullptr;
  auto p = std::make_shared<Printer>();
  p->id = id;
  // Full access needs no further check, as the caller was found to be an administrator above.
  p->access = PRINTER_ALL_ACCESS;
  return zk_handle_insert(p);
}

// A handle on the local server names no printer and is refused. Rows and registry keys go first
// and files last, so a failed transaction leaves the job files in place.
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
    // The file names are collected before the job rows go, because afterwards nothing ties the
    // files to this printer.
    ZkStmt files(db, "SELECT file FROM spl_job WHERE printer = ?");
    files.bind(1, p->id);
    int rc;
    while ((rc = files.step()) == SQLITE_ROW) job_files.push_back(job_file_host(files.text(0)));
    if (rc != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
    std::int64_t key = 0;
    // The empty key name asks for the printer's own key, so the whole tree below it goes, not just
    // the driver data. A missing key counts as already deleted.
    e = printer_key(db, row.name, u"", false, &key);
    if (e == ERROR_SUCCESS) e = zk_reg_store_delete_tree(db, key);
    else if (e == ERROR_FILE_NOT_FOUND) e = ERROR_SUCCESS;
    if (e != ERROR_SUCCESS) return e;
    ZkStmt jobs(db, "DELETE FROM spl_job WHERE printer = ?");
    jobs.bind(1, p->id);
    ZkStmt s(db, "DELETE FROM spl_printer WHERE id = ?");
    s.bind(1, p->id);
    // The printer's row is deleted only once its jobs are gone, as && stops at the first failure.
    return jobs.step() == SQLITE_DONE && s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
  });
  if (r != ERROR_SUCCESS) return fail(r);
  // Only this printer's own job files go: printers whose names differ only in
  // characters a folder name cannot keep share one queue folder.
  for (const auto& file : job_files)
    if (!file.empty()) unlink(file.c_str());
  std::string dir = queue_dir(name);
  // rmdir removes only an empty folder, so one that still holds another printer's jobs stays. Its
  // failure is ignored: the printer is already deleted.
  if (!dir.empty()) rmdir(dir.c_str());
  return TRUE;
}
