/*
 * Implements the registry calls on two SQLite tables, reg_key for the tree of keys and reg_value
 * for their values. A Windows call turns its handle into a row id and access rights with resolve,
 * then does its database work inside one zk_db_run callback, which checks that the key still
 * exists before touching anything else. The zk_reg_store_ functions do the lookups and changes on
 * an open database and know nothing of handles or rights, so the checks on those belong to the
 * callers. Results are gathered in locals during the callback and copied to the caller's buffers
 * after it succeeds.
 */
#include "platform/system/registry.h"

#include "platform/base/fault.h"
#include "platform/base/handle.h"
#include "platform/base/unicode.h"
#include "platform/system/db_internal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What an open handle stands for: a reg_key row id and the rights given when it was opened. It
// does not keep the row alive; another handle or process may delete the key while this object
// exists, hence key_alive.
struct Key : ZkObject {
  Key(std::int64_t i, REGSAM s) : ZkObject(ZkObjectKind::key), id(i), sam(s) {}
  std::int64_t id;
  REGSAM sam;
};

// A copy of the id and rights, so that a call need not hold on to the Key object while the
// database works.
struct Resolved {
  std::int64_t id = 0;
  REGSAM sam = 0;
};

// The key behind a handle: a predefined root or an open key.
DWORD resolve(HKEY h, Resolved* out) {
  // The predefined roots are fixed handle values, not table entries, so they are matched before
  // the handle table is asked. They carry full rights.
  if (h == HKEY_LOCAL_MACHINE) {
    *out = {ZK_REG_ROOT_HKLM, KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  if (h == HKEY_CURRENT_USER) {
    *out = {ZK_REG_ROOT_HKCU, KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  // These two roots have no tree behind them, which is reported differently from a bad handle.
  if (h == HKEY_CLASSES_ROOT || h == HKEY_USERS) return ERROR_CALL_NOT_IMPLEMENTED;
  // The pointer cast checks nothing by itself; it relies on the kind passed to zk_handle_get.
  auto key = std::static_pointer_cast<Key>(zk_handle_get(reinterpret_cast<HANDLE>(h), ZkObjectKind::key));
  if (!key) return ERROR_INVALID_HANDLE;
  *out = {key->id, key->sam};
  return ERROR_SUCCESS;
}

// Run this in the same zk_db_run as the work it guards, or the key could vanish between the two.
// No row means the key was deleted; any other result than a row is a database failure. The
// predefined roots pass through here too, so they need rows of their own.
DWORD key_alive(sqlite3* db, std::int64_t id) {
  ZkStmt s(db, "SELECT 1 FROM reg_key WHERE id = ?");
  s.bind(1, id);
  int rc = s.step();
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  return rc == SQLITE_DONE ? ERROR_KEY_DELETED : ERROR_CAN_NOT_COMPLETE;
}

// The one folding used both for the stored fold columns and for searching them. If the two ever
// differed, existing names would no longer be found.
std::u16string fold(std::u16string_view s) { return u16_folded(s); }

// Empty components are dropped, so "A\\B", "\\A\\B" and "A\\\\B\\" all give A and B, and an empty
// path gives no parts. On false, parts may hold the components before the bad one.
bool split_path(std::u16string_view path, std::vector<std::u16string>* parts) {
  parts->clear();
  std::size_t i = 0;
  // The bound includes path.size() and still ends: for "ab\c" (size 4) i goes 0, 3, 5. With a
  // trailing separator the last round sees an empty part and skips it.
  while (i <= path.size()) {
    std::size_t sep = path.find(u'\\', i);
    if (sep == std::u16string_view::npos) sep = path.size();
    std::u16string_view part = path.substr(i, sep - i);
    i = sep + 1;
    if (part.empty()) continue;
    if (part.size() > ZK_REG_MAX_KEY_NAME || !u16_well_formed(part)) return false;
    parts->emplace_back(part);
  }
  return true;
}

// Each call makes a Key of its own, so two handles to one row can have different rights and are
// closed separately.
HKEY new_handle(std::int64_t id, REGSAM sam) {
  return reinterpret_cast<HKEY>(zk_handle_insert(std::make_shared<Key>(id, sam)));
}

// Copies a name into a caller's buffer of *cch characters (terminator included).
DWORD put_name(const std::u16string& name, LPWSTR buf, LPDWORD cch) {
  // On any failure *cch is left as it was, so the needed size is not reported.
  if (!buf || !cch) return ERROR_INVALID_PARAMETER;
  // Equality fails too, because the terminator needs a place: "Mask" needs a capacity of 5, and
  // *cch then becomes 4.
  if (*cch <= name.size()) return ERROR_MORE_DATA;
  u16_copy(buf, *cch, name);
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

}  // namespace

// --- store ------------------------------------------------------------------------

DWORD zk_reg_store_walk(sqlite3* db, std::int64_t parent, std::u16string_view path, bool create, std::int64_t* key,
                        bool* created) {
  // The whole path is checked before the first query, so a bad component late in it can't leave
  // earlier ones created. An empty path yields the parent itself, and *key is set only on success.
  std::vector<std::u16string> parts;
  if (!split_path(path, &parts)) return ERROR_INVALID_PARAMETER;
  if (created) *created = false;
  std::int64_t id = parent;
  for (const auto& part : parts) {
    // Goes down one level per component, with id as the parent for the next lookup.
    ZkStmt find(db, "SELECT id FROM reg_key WHERE parent = ? AND fold = ?");
    find.bind(1, id).bind(2, fold(part));
    int rc = find.step();
    if (rc == SQLITE_ROW) {
      id = find.int64(0);
      continue;
    }
    if (rc != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
    if (!create) return ERROR_FILE_NOT_FOUND;
    // The name is stored in the caller's case and the folded form beside it, which is what lookups
    // match.
    ZkStmt add(db, "INSERT INTO reg_key(parent, name, fold) VALUES (?, ?, ?)");
    add.bind(1, id).bind(2, part).bind(3, fold(part));
    if (add.step() != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
    // The new row becomes the parent of the next component. It has no children yet, so the rest of
    // the path is inserted as well.
    id = sqlite3_last_insert_rowid(db);
    // Set if even one component was added: creating "A\B" where A exists still counts as created.
    if (created) *created = true;
  }
  *key = id;
  return ERROR_SUCCESS;
}

// Either output may be null when the caller doesn't need it. An empty name is looked up like any
// other.
DWORD zk_reg_store_get(sqlite3* db, std::int64_t key, std::u16string_view name, DWORD* type, std::vector<BYTE>* data) {
  if (!u16_well_formed(name)) return ERROR_FILE_NOT_FOUND;  // no such name can be stored
  ZkStmt s(db, "SELECT type, data FROM reg_value WHERE key = ? AND fold = ?");
  s.bind(1, key).bind(2, fold(name));
  int rc = s.step();
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return ERROR_CAN_NOT_COMPLETE;
  if (type) *type = static_cast<DWORD>(s.int64(0));
  if (data) *data = s.blob(1);
  return ERROR_SUCCESS;
}

DWORD zk_reg_store_set(sqlite3* db, std::int64_t key, std::u16string_view name, DWORD type, std::span<const BYTE> data) {
  if (name.size() > ZK_REG_MAX_VALUE_NAME || !u16_well_formed(name)) return ERROR_INVALID_PARAMETER;
  // The first value of a key gets seq 1 and later ones the highest plus one. With 1, 2 and 3 in
  // place, rewriting the second keeps its 2 and a new value gets 4. The update touches only type
  // and data, so the name keeps its first spelling too. This depends on (key, fold) being unique
  // in the table.
  ZkStmt s(db,
           "INSERT INTO reg_value(key, name, fold, type, data, seq) VALUES (?1, ?2, ?3, ?4, ?5,"
           " (SELECT IFNULL(MAX(seq), 0) + 1 FROM reg_value WHERE key = ?1))"
           " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
  s.bind(1, key).bind(2, name).bind(3, fold(name)).bind(4, static_cast<std::int64_t>(type)).bind_blob(5, data);
  return s.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
}

DWORD zk_reg_store_delete_value(sqlite3* db, std::int64_t key, std::u16string_view name) {
  if (!u16_well_formed(name)) return ERROR_FILE_NOT_FOUND;
  ZkStmt s(db, "DELETE FROM reg_value WHERE key = ? AND fold = ?");
  s.bind(1, key).bind(2, fold(name));
  if (s.step() != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
  // A DELETE that matches nothing still finishes normally, so the row count is what tells a
  // missing value apart.
  return sqlite3_changes(db) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// Removes a key, its values and everything below it, children first. It recurses once per level of
// the tree.
DWORD zk_reg_store_delete_tree(sqlite3* db, std::int64_t key) {
  std::vector<std::int64_t> children;
  {
    // The ids are collected and the statement goes out of scope before the recursion, so no query
    // is still walking reg_key while its rows are deleted.
    ZkStmt s(db, "SELECT id FROM reg_key WHERE parent = ?");
    s.bind(1, key);
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) children.push_back(s.int64(0));
    if (rc != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
  }
  for (auto child : children) {
    DWORD r = zk_reg_store_delete_tree(db, child);
    if (r != ERROR_SUCCESS) return r;
  }
  ZkStmt values(db, "DELETE FROM reg_value WHERE key = ?");
  values.bind(1, key);
  ZkStmt self(db, "DELETE FROM reg_key WHERE id = ?");
  self.bind(1, key);
  // The key row is deleted only if its values went first; && stops at a failure.
  return values.step() == SQLITE_DONE && self.step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_CAN_NOT_COMPLETE;
}

// --- Windows calls -------------------------------------------------------------------

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                        const SECURITY_ATTRIBUTES*, PHKEY phkResult, LPDWORD lpdwDisposition) {
  DWORD injected;
  // Lets a test make the call fail with a chosen code. It comes before any other work, so
  // *phkResult is not even cleared then.
  if (zk_fault_take("RegCreateKeyExW", &injected)) return static_cast<LSTATUS>(injected);
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  Resolved parent;
  DWORD r = resolve(hKey, &parent);
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  std::int64_t id = 0;
  bool created = false;
  // The first argument is true in the calls that may change the database and false in those that
  // only read.
  r = zk_db_run(true, [&](sqlite3* db) {
    DWORD alive = key_alive(db, parent.id);
    if (alive != ERROR_SUCCESS) return alive;
    // Looks before creating, so an existing key opens even if the parent handle lacks
    // KEY_CREATE_SUB_KEY; the right matters only when something has to be added. Both walks share
    // one callback, which keeps other writers from getting in between.
    DWORD found = zk_reg_store_walk(db, parent.id, u16_view(lpSubKey), false, &id, nullptr);
    if (found == ERROR_FILE_NOT_FOUND) {
      if (!(parent.sam & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
      return zk_reg_store_walk(db, parent.id, u16_view(lpSubKey), true, &id, &created);
    }
    return found;
  });
  // The handle is made only after the database work succeeded, so a failed call leaves none to
  // close. A samDesired of zero becomes KEY_ALL_ACCESS here, while RegOpenKeyExW stores it
  // unchanged.
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  *phkResult = new_handle(id, samDesired ? samDesired : KEY_ALL_ACCESS);
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

// Goes through RegCreateKeyExW, so a fault set under that name hits this call as well.
LSTATUS RegCreateKeyW(HKEY hKey, LPCWSTR lpSubKey, PHKEY phkResult) {
  return RegCreateKeyExW(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, phkResult,
                         nullptr);
}

// Never creates: a missing component gives ERROR_FILE_NOT_FOUND. An empty sub key path opens a
// second handle to the same key with its own rights.
LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  DWORD injected;
  if (zk_fault_take("RegOpenKeyExW", &injected)) return static_cast<LSTATUS>(injected);
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  Resolved parent;
  DWORD r = resolve(hKey, &parent);
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  std::int64_t id = 0;
  r = zk_db_run(false, [&](sqlite3* db) {
    DWORD alive = key_alive(db, parent.id);
    if (alive != ERROR_SUCCESS) return alive;
    return zk_reg_store_walk(db, parent.id, u16_view(lpSubKey), false, &id, nullptr);
  });
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  *phkResult = new_handle(id, samDesired);
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  DWORD injected;
  if (zk_fault_take("RegQueryValueExW", &injected)) return static_cast<LSTATUS>(injected);
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  Resolved key;
  DWORD r = resolve(hKey, &key);
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  // Rights are bit masks: KEY_READ (0x20019) contains 0x0001 and passes, KEY_WRITE (0x20006) does
  // not.
  if (!(key.sam & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  DWORD type = 0;
  std::vector<BYTE> data;
  r = zk_db_run(false, [&](sqlite3* db) {
    DWORD alive = key_alive(db, key.id);
    if (alive != ERROR_SUCCESS) return alive;
    return zk_reg_store_get(db, key.id, u16_view(lpValueName), &type, &data);
  });
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  // Set before the size check, so the caller learns the type even when the call ends in
  // ERROR_MORE_DATA.
  if (lpType) *lpType = type;
  if (!lpcbData) return ERROR_SUCCESS;
  DWORD size = static_cast<DWORD>(data.size());
  // Nothing is copied in part: 4 stored bytes and room for 2 give ERROR_MORE_DATA with 4 in
  // *lpcbData. A null lpData skips this and just reports the size.
  if (lpData && *lpcbData < size) {
    *lpcbData = size;
    return ERROR_MORE_DATA;
  }
  // An empty value may have a null data pointer, which memcpy must not be given.
  if (lpData && size) std::memcpy(lpData, data.data(), size);
  *lpcbData = size;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  DWORD injected;
  if (zk_fault_take("RegSetValueExW", &injected)) return static_cast<LSTATUS>(injected);
  // A null pointer is fine with a count of zero and stores an empty value.
  if (!lpData && cbData) return ERROR_NOACCESS;
  if (u16_len(lpValueName) > ZK_REG_MAX_VALUE_NAME) return ERROR_INVALID_PARAMETER;
  Resolved key;
  DWORD r = resolve(hKey, &key);
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  if (!(key.sam & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  r = zk_db_run(true, [&](sqlite3* db) {
    DWORD alive = key_alive(db, key.id);
    if (alive != ERROR_SUCCESS) return alive;
    // Type and bytes are stored as given; a string gets no terminator added and its length is not
    // checked against the type.
    return zk_reg_store_set(db, key.id, u16_view(lpValueName), dwType, std::span<const BYTE>(lpData, cbData));
  });
  return static_cast<LSTATUS>(r);
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  Resolved key;
  DWORD r = resolve(hKey, &key);
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  if (!(key.sam & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
  r = zk_db_run(false, [&](sqlite3* db) -> DWORD {
    DWORD alive = key_alive(db, key.id);
    if (alive != ERROR_SUCCESS) return alive;
    // dwIndex is a position, not an id. Deleting the value at 0 moves the others down, so a loop
    // that then asks for 1 skips one; delete from the highest index down or keep asking for 0.
    ZkStmt s(db, "SELECT name, type, data FROM reg_value WHERE key = ? ORDER BY seq LIMIT 1 OFFSET ?");
    s.bind(1, key.id).bind(2, static_cast<std::int64_t>(dwIndex));
    int rc = s.step();
    if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
    if (rc != SQLITE_ROW) return ERROR_CAN_NOT_COMPLETE;
    name = s.text(0);
    type = static_cast<DWORD>(s.int64(1));
    data = s.blob(2);
    return ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  // The name goes out before the data is checked. If the data buffer then proves too small,
  // *lpcchValueName already holds the length, so set it back to the capacity before trying again:
  // "Mask" leaves 4, which is too small for itself.
  r = put_name(name, lpValueName, lpcchValueName);
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  if (lpType) *lpType = type;
  if (lpcbData) {
    DWORD size = static_cast<DWORD>(data.size());
    if (lpData && *lpcbData < size) {
      *lpcbData = size;
      return ERROR_MORE_DATA;
    }
    if (lpData && size) std::memcpy(lpData, data.data(), size);
    *lpcbData = size;
  }
  return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                      LPDWORD lpcchClass, FILETIME* lpftLastWriteTime) {
  Resolved key;
  DWORD r = resolve(hKey, &key);
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  if (!(key.sam & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  std::u16string name;
  r = zk_db_run(false, [&](sqlite3* db) -> DWORD {
    DWORD alive = key_alive(db, key.id);
    if (alive != ERROR_SUCCESS) return alive;
    // Sorted by folded name, so case does not affect the order. A key added or removed during a
    // loop shifts the positions after it.
    ZkStmt s(db, "SELECT name FROM reg_key WHERE parent = ? ORDER BY fold LIMIT 1 OFFSET ?");
    s.bind(1, key.id).bind(2, static_cast<std::int64_t>(dwIndex));
    int rc = s.step();
    if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
    if (rc != SQLITE_ROW) return ERROR_CAN_NOT_COMPLETE;
    name = s.text(0);
    return ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  r = put_name(name, lpName, lpcchName);
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  // Keys have no stored class or write time, so callers get an empty class and a zero time. The
  // terminator is written only if the class buffer has room for it.
  if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
  if (lpcchClass) *lpcchClass = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         FILETIME* lpftLastWriteTime) {
  Resolved key;
  DWORD r = resolve(hKey, &key);
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  DWORD subkeys = 0, max_subkey = 0, values = 0, max_name = 0, max_data = 0;
  r = zk_db_run(false, [&](sqlite3* db) -> DWORD {
    DWORD alive = key_alive(db, key.id);
    if (alive != ERROR_SUCCESS) return alive;
    ZkStmt k(db, "SELECT name FROM reg_key WHERE parent = ?");
    k.bind(1, key.id);
    while (k.step() == SQLITE_ROW) {
      ++subkeys;
      // Counted in characters without the terminator, although the parameter is named lpcb; a
      // caller sizing a buffer must add one. Value names below work the same way.
      max_subkey = std::max(max_subkey, static_cast<DWORD>(k.text(0).size()));
    }
    ZkStmt v(db, "SELECT name, length(data) FROM reg_value WHERE key = ?");
    v.bind(1, key.id);
    while (v.step() == SQLITE_ROW) {
      ++values;
      max_name = std::max(max_name, static_cast<DWORD>(v.text(0).size()));
      // For a blob, length() counts bytes, so this one is a byte size.
      max_data = std::max(max_data, static_cast<DWORD>(v.int64(1)));
    }
    return ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
  if (lpcchClass) *lpcchClass = 0;
  // Each output is optional and is written only after the queries ran.
  if (lpcSubKeys) *lpcSubKeys = subkeys;
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = max_subkey;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = values;
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = max_name;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = max_data;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  Resolved key;
  DWORD r = resolve(hKey, &key);
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  if (!(key.sam & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  r = zk_db_run(true, [&](sqlite3* db) {
    DWORD alive = key_alive(db, key.id);
    if (alive != ERROR_SUCCESS) return alive;
    return zk_reg_store_delete_value(db, key.id, u16_view(lpValueName));
  });
  return static_cast<LSTATUS>(r);
}

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  Resolved parent;
  DWORD r = resolve(hKey, &parent);
  if (r != ERROR_SUCCESS) return static_cast<LSTATUS>(r);
  r = zk_db_run(true, [&](sqlite3* db) -> DWORD {
    DWORD alive = key_alive(db, parent.id);
    if (alive != ERROR_SUCCESS) return alive;
    std::int64_t id = 0;
    DWORD found = zk_reg_store_walk(db, parent.id, u16_view(lpSubKey), false, &id, nullptr);
    if (found != ERROR_SUCCESS) return found;
    // A path with no components names the handle's own key, which may be a root; the roots must
    // stay, since calls on the predefined handles look for their rows.
    if (id == ZK_REG_ROOT_HKLM || id == ZK_REG_ROOT_HKCU) return ERROR_ACCESS_DENIED;
    ZkStmt children(db, "SELECT 1 FROM reg_key WHERE parent = ? LIMIT 1");
    children.bind(1, id);
    int rc = children.step();
    if (rc == SQLITE_ROW) return ERROR_ACCESS_DENIED;  // only keys without sub keys
    if (rc != SQLITE_DONE) return ERROR_CAN_NOT_COMPLETE;
    // The key has no children at this point, so this removes just its values and its own row.
    // Handles still open on it fail in key_alive from then on.
    return zk_reg_store_delete_tree(db, id);
  });
  return static_cast<LSTATUS>(r);
}

LSTATUS RegCloseKey(HKEY hKey) {
  // These handles were never put in the handle table, so closing them does nothing and they stay
  // usable.
  if (hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CURRENT_USER) return ERROR_SUCCESS;
  return zk_handle_close(reinterpret_cast<HANDLE>(hKey), ZkObjectKind::key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
