#include "platform/system/db_internal.h"

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/sysroot.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

std::vector<DWORD (*)(sqlite3*)>& seeds() {
  static auto* s = new std::vector<DWORD (*)(sqlite3*)>;
  return *s;
}

constexpr int kSchemaVersion = 1;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS reg_key(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER NOT NULL,
  name TEXT NOT NULL,
  fold TEXT NOT NULL,
  UNIQUE(parent, fold));
CREATE TABLE IF NOT EXISTS reg_value(
  key INTEGER NOT NULL,
  name TEXT NOT NULL,
  fold TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  seq INTEGER NOT NULL,
  PRIMARY KEY(key, fold));
CREATE TABLE IF NOT EXISTS spl_driver(
  fold TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  version INTEGER NOT NULL,
  environment TEXT NOT NULL,
  driver_file TEXT NOT NULL,
  data_file TEXT NOT NULL,
  config_file TEXT NOT NULL,
  help_file TEXT NOT NULL,
  dependent_files TEXT NOT NULL,
  monitor TEXT NOT NULL,
  datatype TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS spl_printer(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  fold TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  driver TEXT NOT NULL,
  port TEXT NOT NULL,
  share TEXT NOT NULL,
  comment TEXT NOT NULL,
  location TEXT NOT NULL,
  sepfile TEXT NOT NULL,
  print_processor TEXT NOT NULL,
  datatype TEXT NOT NULL,
  parameters TEXT NOT NULL,
  attributes INTEGER NOT NULL,
  priority INTEGER NOT NULL,
  default_priority INTEGER NOT NULL,
  start_time INTEGER NOT NULL,
  until_time INTEGER NOT NULL,
  status INTEGER NOT NULL,
  devmode BLOB);
CREATE TABLE IF NOT EXISTS spl_form(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  fold TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  flags INTEGER NOT NULL,
  cx INTEGER NOT NULL, cy INTEGER NOT NULL,
  area_left INTEGER NOT NULL, area_top INTEGER NOT NULL, area_right INTEGER NOT NULL, area_bottom INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS spl_job(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  printer INTEGER NOT NULL,
  document TEXT NOT NULL,
  datatype TEXT NOT NULL,
  output_file TEXT NOT NULL,
  state INTEGER NOT NULL,
  pages INTEGER NOT NULL,
  size INTEGER NOT NULL,
  file TEXT NOT NULL);
)sql";

struct Connection {
  std::recursive_mutex mutex;
  sqlite3* db = nullptr;
  std::string path;
  pid_t pid = 0;
  int depth = 0;
  // Statements of this connection kept prepared by their text once a call is
  // done with them: every public call runs the same few statements, and
  // preparing costs more than running them.
  std::unordered_map<std::string, std::vector<sqlite3_stmt*>> idle;
};

// This process's id, asked of the kernel once and again in a forked child:
// every statement checks that its connection is this process's own.
std::atomic<pid_t> g_pid{0};

pid_t this_process() {
  pid_t pid = g_pid.load(std::memory_order_relaxed);
  if (pid == 0) {
    static const bool watched = (pthread_atfork(nullptr, nullptr, [] { g_pid.store(0); }), true);
    (void)watched;
    pid = getpid();
    g_pid.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

Connection& conn() {
  static Connection* c = new Connection;
  return *c;
}

constexpr std::size_t kIdlePerText = 4;

// Finalizes the kept statements (before the connection closes) or, in a
// child after fork, forgets the parent's.
void drop_idle(Connection& c, bool finalize) {
  if (finalize)
    for (auto& [text, list] : c.idle)
      for (sqlite3_stmt* st : list) sqlite3_finalize(st);
  c.idle.clear();
}

// A kept statement of the current connection for this text, or a new one.
sqlite3_stmt* take_statement(sqlite3* db, const char* sql) {
  Connection& c = conn();
  std::lock_guard lock(c.mutex);
  const bool cached = db && db == c.db && c.pid == this_process();
  if (cached) {
    auto it = c.idle.find(sql);
    if (it != c.idle.end() && !it->second.empty()) {
      sqlite3_stmt* st = it->second.back();
      it->second.pop_back();
      return st;
    }
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, cached ? SQLITE_PREPARE_PERSISTENT : 0, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return nullptr;
  }
  return st;
}

// Back to the kept ones, reset and unbound, while its connection is the current one.
void give_back(sqlite3_stmt* st) {
  if (!st) return;
  Connection& c = conn();
  std::lock_guard lock(c.mutex);
  sqlite3_reset(st);
  sqlite3_clear_bindings(st);
  if (sqlite3_db_handle(st) == c.db && c.db && c.pid == this_process()) {
    auto& list = c.idle[sqlite3_sql(st)];
    if (list.size() < kIdlePerText) {
      list.push_back(st);
      return;
    }
  }
  sqlite3_finalize(st);
}

// A statement without rows (transaction control) through the kept statements.
int run_statement(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = take_statement(db, sql);
  if (!st) return sqlite3_errcode(db) != SQLITE_OK ? sqlite3_extended_errcode(db) : SQLITE_ERROR;
  int rc = sqlite3_step(st);
  give_back(st);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

DWORD error_of(int rc) {
  int primary = rc & 0xFF;
  if (primary == SQLITE_FULL) return ERROR_DISK_FULL;
  if (primary == SQLITE_NOMEM) return ERROR_NOT_ENOUGH_MEMORY;
  return ERROR_CAN_NOT_COMPLETE;
}

void close_connection() {
  Connection& c = conn();
  std::lock_guard lock(c.mutex);
  // A connection inherited over fork belongs to the parent: leave it alone.
  drop_idle(c, c.db && c.pid == this_process());
  if (c.db && c.pid == this_process()) sqlite3_close_v2(c.db);
  c.db = nullptr;
  c.path.clear();
  c.depth = 0;
}

const bool registered = (zk_platform_register_reset(close_connection), true);

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

int schema_version(sqlite3* db) {
  ZkStmt s(db, "PRAGMA user_version");
  return s.step() == SQLITE_ROW ? static_cast<int>(s.int64(0)) : -1;
}

DWORD init_schema(sqlite3* db) {
  // A database that has its schema needs no write: a new connection must not
  // queue behind another process's writer just to look.
  int found = schema_version(db);
  if (found == kSchemaVersion) return ERROR_SUCCESS;
  if (found > 0) return ERROR_BADDB;  // a database of another layout: refuse it rather than guess
  if (!exec(db, "BEGIN IMMEDIATE")) return ERROR_CAN_NOT_COMPLETE;
  DWORD result = ERROR_SUCCESS;
  int version = schema_version(db);  // another connection may have set it up meanwhile
  if (version == 0) {
    if (!exec(db, kSchema)) result = ERROR_CAN_NOT_COMPLETE;
    if (result == ERROR_SUCCESS) {
      ZkStmt roots(db, "INSERT INTO reg_key(id, parent, name, fold) VALUES (1, 0, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine'),"
                       " (2, 0, 'HKEY_CURRENT_USER', 'hkey_current_user')");
      if (roots.step() != SQLITE_DONE) result = ERROR_CAN_NOT_COMPLETE;
    }
    for (auto seed : seeds())
      if (result == ERROR_SUCCESS) result = seed(db);
    if (result == ERROR_SUCCESS &&
        !exec(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str()))
      result = ERROR_CAN_NOT_COMPLETE;
  } else if (version != kSchemaVersion) {
    result = ERROR_BADDB;  // a database of another layout: refuse it rather than guess
  }
  if (result == ERROR_SUCCESS && !exec(db, "COMMIT")) result = ERROR_CAN_NOT_COMPLETE;
  if (result != ERROR_SUCCESS) exec(db, "ROLLBACK");
  return result;
}

// The process's connection for the current root, opened on first use.
DWORD connection(sqlite3** out) {
  (void)registered;
  Connection& c = conn();
  std::string root = zk_sysroot();
  if (root.empty()) return ERROR_ACCESS_DENIED;
  std::string path = root + "/zekor-platform.db";
  if (c.db && (c.pid != this_process() || c.path != path)) {
    drop_idle(c, c.pid == this_process());
    if (c.pid == this_process()) sqlite3_close_v2(c.db);
    c.db = nullptr;
  }
  if (!c.db) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_close_v2(db);
      return ERROR_CAN_NOT_COMPLETE;
    }
    sqlite3_busy_timeout(db, 30000);
    sqlite3_extended_result_codes(db, 1);
    // Every process that opens the database first reads the write-ahead log
    // through; a short log (checkpointed every 100 pages rather than 1,000)
    // keeps that read small for the many short processes that print a job.
    if (!exec(db, "PRAGMA journal_mode=WAL") || !exec(db, "PRAGMA synchronous=NORMAL") ||
        !exec(db, "PRAGMA wal_autocheckpoint=100")) {
      sqlite3_close_v2(db);
      return ERROR_CAN_NOT_COMPLETE;
    }
    DWORD r = init_schema(db);
    if (r != ERROR_SUCCESS) {
      sqlite3_close_v2(db);
      return r;
    }
    c.db = db;
    c.path = path;
    c.pid = this_process();
    c.depth = 0;
  }
  *out = c.db;
  return ERROR_SUCCESS;
}

}  // namespace

void zk_db_register_seed(DWORD (*seed)(sqlite3*)) { seeds().push_back(seed); }

DWORD zk_db_run(bool write, const std::function<DWORD(sqlite3*)>& fn) {
  Connection& c = conn();
  std::lock_guard lock(c.mutex);
  if (c.depth > 0 && c.db && c.pid == this_process()) {
    // A nested call runs in a savepoint of the outer transaction: when it
    // fails it takes back its own writes, whatever the outer call then does.
    int rc = run_statement(c.db, "SAVEPOINT zk_nested");
    if (rc != SQLITE_OK) return error_of(rc);
    ++c.depth;
    DWORD r = fn(c.db);
    --c.depth;
    if (r != ERROR_SUCCESS) run_statement(c.db, "ROLLBACK TO zk_nested");
    rc = run_statement(c.db, "RELEASE zk_nested");
    if (r == ERROR_SUCCESS && rc != SQLITE_OK) r = error_of(rc);
    return r;
  }
  sqlite3* db = nullptr;
  DWORD r = connection(&db);
  if (r != ERROR_SUCCESS) return r;
  int rc = run_statement(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
  if (rc != SQLITE_OK) return error_of(rc);
  c.depth = 1;
  r = fn(db);
  c.depth = 0;
  if (r == ERROR_SUCCESS) {
    rc = run_statement(db, "COMMIT");
    if (rc != SQLITE_OK) {
      r = error_of(rc);
      run_statement(db, "ROLLBACK");
    }
  } else {
    run_statement(db, "ROLLBACK");
  }
  return r;
}

ZkStmt::ZkStmt(sqlite3* db, const char* sql) : stmt_(take_statement(db, sql)) {}

ZkStmt::~ZkStmt() { give_back(stmt_); }

ZkStmt& ZkStmt::bind(int i, std::int64_t v) {
  if (stmt_) sqlite3_bind_int64(stmt_, i, v);
  return *this;
}

ZkStmt& ZkStmt::bind(int i, std::u16string_view text) {
  if (stmt_) {
    std::string utf8 = u16_to_utf8(text);
    sqlite3_bind_text(stmt_, i, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
  }
  return *this;
}

ZkStmt& ZkStmt::bind_blob(int i, std::span<const BYTE> bytes) {
  if (stmt_) sqlite3_bind_blob64(stmt_, i, bytes.empty() ? "" : static_cast<const void*>(bytes.data()), bytes.size(),
                                 SQLITE_TRANSIENT);
  return *this;
}

ZkStmt& ZkStmt::bind_null(int i) {
  if (stmt_) sqlite3_bind_null(stmt_, i);
  return *this;
}

int ZkStmt::step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }

void ZkStmt::reset() {
  if (stmt_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

std::int64_t ZkStmt::int64(int col) const { return sqlite3_column_int64(stmt_, col); }

std::u16string ZkStmt::text(int col) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  int n = sqlite3_column_bytes(stmt_, col);
  return p ? utf8_to_u16(std::string_view(p, static_cast<std::size_t>(n))) : std::u16string();
}

std::vector<BYTE> ZkStmt::blob(int col) const {
  const auto* p = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, col));
  int n = sqlite3_column_bytes(stmt_, col);
  return p ? std::vector<BYTE>(p, p + n) : std::vector<BYTE>();
}

bool ZkStmt::is_null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
