// The system root's database: one SQLite file (<root>/zekor-platform.db) that
// holds the registry, printers, drivers, forms and the job list. Each process
// keeps one connection (reopened after a fork or a change of root); every
// public call runs in one transaction, so a failed call leaves nothing behind
// and other processes see either all of a call's writes or none.
// For the platform's own modules only.
#pragma once

#include "platform/base/wintypes.h"

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Runs fn in one transaction (BEGIN IMMEDIATE when it writes). fn returns a
// Windows error code; anything but ERROR_SUCCESS rolls the transaction back.
// Database failures come back as ERROR_CAN_NOT_COMPLETE (ERROR_DISK_FULL when
// the disk is full). Calls nest: an inner call joins the outer transaction in
// a savepoint of its own, so an inner call that fails keeps none of its writes.
DWORD zk_db_run(bool write, const std::function<DWORD(sqlite3*)>& fn);
// Modules whose tables need rows in a new database register a seed once (from
// a static object); seeds run in the transaction that creates the schema, and
// one that fails refuses the database.
void zk_db_register_seed(DWORD (*seed)(sqlite3*));

// A prepared statement with bind-by-position helpers; steps report SQLITE_ROW,
// SQLITE_DONE or an error.
class ZkStmt {
 public:
  ZkStmt(sqlite3* db, const char* sql);
  ~ZkStmt();
  ZkStmt(const ZkStmt&) = delete;
  ZkStmt& operator=(const ZkStmt&) = delete;
  bool ok() const { return stmt_ != nullptr; }
  ZkStmt& bind(int i, std::int64_t v);
  ZkStmt& bind(int i, std::u16string_view text);  // stored as UTF-8
  ZkStmt& bind_blob(int i, std::span<const BYTE> bytes);
  ZkStmt& bind_null(int i);
  int step();
  void reset();
  std::int64_t int64(int col) const;
  std::u16string text(int col) const;
  std::vector<BYTE> blob(int col) const;
  bool is_null(int col) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// The registry's store, for callers already inside zk_db_run. It holds the
// registry's limits (ZK_REG_MAX_KEY_NAME per key name, ZK_REG_MAX_VALUE_NAME
// per value name) and stores names exactly: a name with an unpaired surrogate
// is refused (ERROR_INVALID_PARAMETER; reads find nothing by it).
inline constexpr std::int64_t ZK_REG_ROOT_HKLM = 1;
inline constexpr std::int64_t ZK_REG_ROOT_HKCU = 2;
// Walks (and with create, makes) the key path below parent. Returns
// ERROR_SUCCESS, ERROR_FILE_NOT_FOUND or ERROR_INVALID_PARAMETER.
DWORD zk_reg_store_walk(sqlite3* db, std::int64_t parent, std::u16string_view path, bool create, std::int64_t* key,
                        bool* created);
DWORD zk_reg_store_get(sqlite3* db, std::int64_t key, std::u16string_view name, DWORD* type, std::vector<BYTE>* data);
DWORD zk_reg_store_set(sqlite3* db, std::int64_t key, std::u16string_view name, DWORD type, std::span<const BYTE> data);
DWORD zk_reg_store_delete_value(sqlite3* db, std::int64_t key, std::u16string_view name);
// Deletes a key with everything below it.
DWORD zk_reg_store_delete_tree(sqlite3* db, std::int64_t key);
