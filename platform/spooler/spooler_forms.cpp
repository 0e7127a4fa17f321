/*
 * Keeps the spooler's paper forms in the spl_form table: new databases are seeded with a fixed
 * list, and the public calls list, read, add, change and delete rows. Each call checks the handle
 * and its arguments first, and the calls that change the table also require an administrator
 * before they start a database run. Reads collect rows into FormRow values and pack them twice,
 * once to measure and once to fill the caller's buffer. Forms are looked up by folded name, and
 * rows flagged as built-in can be neither changed nor deleted.
 */
#include "platform/spooler/spooler.h"

#include "platform/base/fault.h"
#include "platform/spooler/spooler_internal.h"
#include "platform/system/timeutil.h"

using namespace zk_spl;

namespace {

// The built-in forms, in the order of their DMPAPER numbers (Letter is 1), sizes in 0.001 mm.
struct BuiltinForm {
  const char16_t* name;
  LONG cx, cy;
};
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

DWORD seed_forms(sqlite3* db) {
  ZkStmt s(db,
           "INSERT INTO spl_form(name, fold, flags, cx, cy, area_left, area_top, area_right, area_bottom)"
           " VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?)");
  for (const auto& f : kBuiltinForms) {
    // One prepared statement serves every row, and SQLite refuses new bindings on a statement that
    // has been stepped until it is reset.
    s.reset();
    // The imageable area is the whole sheet: left and top are the zeros in the SQL, and right and
    // bottom repeat the width and height. A4 gets the area 0, 0, 210000, 297000.
    s.bind(1, f.name).bind(2, fold(f.name)).bind(3, FORM_BUILTIN).bind(4, f.cx).bind(5, f.cy).bind(6, f.cx).bind(7, f.cy);
    if (s.step() != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
  }
  return ERROR_SUCCESS;
}

// Every new database starts with the built-in forms.
const bool registered = (zk_db_register_seed(seed_forms), true);

}  // namespace

namespace {

// Holds its own copy of the name, so rows can be packed after the statement and the database run
// that produced them have ended.
struct FormRow {
  std::u16string name;
  DWORD flags;
  SIZEL size;
  RECTL area;
};

// Server handles pass as well as printer handles, because the form table is shared and its queries
// name no printer.
DWORD forms_usable(HANDLE h) {
  auto p = printer_of(h);
  if (!p) return ERROR_INVALID_HANDLE;
  return ERROR_SUCCESS;
}

// An empty name selects the whole table in id order; otherwise the folded name picks one row at
// most, since fold is the table's conflict key. Finding nothing is still ERROR_SUCCESS with no
// rows added, so callers must test for an empty result themselves.
DWORD load_forms(sqlite3* db, std::vector<FormRow>* rows, std::u16string_view only = {}) {
  if (!u16_well_formed(only)) return ERROR_SUCCESS;  // no form can have such a name
  ZkStmt s(db, only.empty()
                   ? "SELECT name, flags, cx, cy, area_left, area_top, area_right, area_bottom FROM spl_form ORDER BY id"
                   : "SELECT name, flags, cx, cy, area_left, area_top, area_right, area_bottom FROM spl_form WHERE fold = ?");
  if (!only.empty()) s.bind(1, fold(only));
  int rc;
  while ((rc = s.step()) == SQLITE_ROW) {
    rows->push_back(FormRow{s.text(0), static_cast<DWORD>(s.int64(1)),
                            SIZEL{static_cast<LONG>(s.int64(2)), static_cast<LONG>(s.int64(3))},
                            RECTL{static_cast<LONG>(s.int64(4)), static_cast<LONG>(s.int64(5)),
                                  static_cast<LONG>(s.int64(6)), static_cast<LONG>(s.int64(7))}});
  }
  // The loop also ends on a database error, and rows may then hold only part of the result, so
  // anything but SQLITE_DONE is reported as a failure.
  return rc == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
}

// Lays out an array of fixed structures followed by all the names, and returns the total size.
// With a null base it only measures. For two forms named A4 and Legal, the names start after two
// structures and take 6 and 12 bytes with their terminators. Both passes must see the same rows,
// or the measured size would not match what is written.
std::size_t pack_forms(const std::vector<FormRow>& rows, BYTE* base) {
  Packer pk(base, rows.size() * sizeof(FORM_INFO_1W));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    FORM_INFO_1W info{rows[i].flags, pk.str(rows[i].name), rows[i].size, rows[i].area};
    // The structure is built locally and copied in, so the caller's buffer needs no particular
    // alignment.
    if (base) std::memcpy(base + i * sizeof info, &info, sizeof info);
  }
  return pk.size();
}

// Accepts names of 1 to 63 UTF-16 units, a positive size, and a non-empty imageable area that lies
// within the sheet. The edges may touch: on a 210000 wide sheet a right edge of 210000 passes and
// 210001 fails.
DWORD check_form(const FORM_INFO_1W* f) {
  std::u16string_view name = u16_view(f->pName);
  if (name.empty() || name.size() >= 64 || !u16_well_formed(name)) return ERROR_INVALID_FORM_NAME;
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
  // The size is stored before the buffer is judged, so a caller can pass no buffer, read the size
  // and call again. The count stays 0 until the rows have really been written.
  std::size_t size = pack_forms(rows, nullptr);
  *pcbNeeded = static_cast<DWORD>(size);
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
    // An empty name would make load_forms return every form, so it is turned away before the
    // lookup.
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
  // Rights for forms come from the identity check, not from the access mask in the handle that
  // printer data relies on.
  if (!zk_identity_is_admin()) return fail(ERROR_ACCESS_DENIED);
  const auto* f = reinterpret_cast<const FORM_INFO_1W*>(pForm);
  if ((r = check_form(f)) != ERROR_SUCCESS) return fail(r);
  r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    ZkStmt s(db,
             "INSERT INTO spl_form(name, fold, flags, cx, cy, area_left, area_top, area_right, area_bottom)"
             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(fold) DO NOTHING");
    // The caller's flags are reduced to FORM_PRINTER or FORM_USER. A request with only
    // FORM_BUILTIN set is stored as FORM_USER, so nobody can add a form that later refuses to be
    // changed or deleted.
    s.bind(1, u16_view(f->pName)).bind(2, fold(u16_view(f->pName)))
        .bind(3, (f->Flags & FORM_PRINTER) ? FORM_PRINTER : FORM_USER)
        .bind(4, f->Size.cx).bind(5, f->Size.cy)
        .bind(6, f->ImageableArea.left).bind(7, f->ImageableArea.top)
        .bind(8, f->ImageableArea.right).bind(9, f->ImageableArea.bottom);
    if (s.step() != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
    // A name that is already taken makes the insert do nothing instead of failing, so a change
    // count of 0 is what reveals the duplicate. Names that fold to the same text count as equal.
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
  // The form is identified by pFormName, so the check runs on a copy carrying that name. The name
  // inside the caller's structure is ignored, and the update leaves name and flags alone, so a
  // form cannot be renamed this way.
  FORM_INFO_1W checked = *f;
  checked.pName = pFormName;
  if ((r = check_form(&checked)) != ERROR_SUCCESS) return fail(r);
  r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    // The row is read in the same database run as the update, because the UPDATE alone would
    // report success for a missing form and would also alter a built-in one.
    std::vector<FormRow> rows;
    DWORD e = load_forms(db, &rows, u16_view(pFormName));
    if (e != ERROR_SUCCESS) return e;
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
    // A DELETE that matches no row still ends in SQLITE_DONE, so a missing form has to be detected
    // here.
    if (rows.empty()) return ERROR_INVALID_FORM_NAME;
    if (rows[0].flags & FORM_BUILTIN) return ERROR_INVALID_PARAMETER;
    ZkStmt s(db, "DELETE FROM spl_form WHERE fold = ?");
    s.bind(1, fold(u16_view(pFormName)));
    return s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
  });
  return r == ERROR_SUCCESS ? TRUE : fail(r);
}
