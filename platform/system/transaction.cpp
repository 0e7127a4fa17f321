/*
 * Runs fn through zk_db_run, ignoring the sqlite3 handle it passes.
 */
#include "platform/system/transaction.h"

#include "platform/system/db_internal.h"

DWORD zk_transaction(bool write, const std::function<DWORD()>& fn) {
  return zk_db_run(write, [&](sqlite3*) { return fn(); });
}
