#include "platform/transaction.h"

#include "platform/db.h"

DWORD zk_transaction(bool write, const std::function<DWORD()>& fn) {
  return zk_db_run(write, [&](sqlite3*) { return fn(); });
}
