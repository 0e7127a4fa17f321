/*
 * Reads, writes and deletes the configuration values kept for a printer in the registry store.
 * Each call turns the handle into a Printer, loads that printer's row by id to get its current
 * name, finds the registry key under that name, and then works on a single value. The two calls
 * without a key name use the fixed driver data key and forward to the Ex forms, while deletion
 * does its own lookup.
 */
#include "platform/spooler/spooler.h"

#include "platform/base/fault.h"
#include "platform/spooler/spooler_internal.h"
#include "platform/system/registry.h"

using namespace zk_spl;

DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                        LPDWORD pcbNeeded) {
  auto p = printer_of(hPrinter);
  if (!p) return ERROR_INVALID_HANDLE;
  if (p->server) return ERROR_NOT_SUPPORTED;
  if (!pcbNeeded || !pKeyName || !*pKeyName || (!pData && nSize)) return ERROR_INVALID_PARAMETER;
  DWORD injected;
  if (zk_fault_take("GetPrinterDataW", &injected)) return injected;
  DWORD type = 0;
  std::vector<BYTE> data;
  // The value is copied into a local vector inside the database run, so the caller's buffer is
  // touched only after the whole lookup has succeeded.
  DWORD r = zk_db_run(false, [&](sqlite3* db) -> DWORD {
    PrinterRow row;
    DWORD e = load_printer(db, p->id, &row);
    if (e != ERROR_SUCCESS) return e;
    std::int64_t key = 0;
    e = printer_key(db, row.name, u16_view(pKeyName), false, &key);
    if (e != ERROR_SUCCESS) return e;
    return zk_reg_store_get(db, key, u16_view(pValueName), &type, &data);
  });
  if (r != ERROR_SUCCESS) return r;
  if (pType) *pType = type;
  *pcbNeeded = static_cast<DWORD>(data.size());
  // Type and size are already set here, so a caller can ask with nSize 0 and retry. For a 10-byte
  // value and nSize 4, pcbNeeded becomes 10 and nothing is copied.
  if (nSize < data.size()) return ERROR_MORE_DATA;
  // A null pData is allowed when nSize is 0, so an empty value must skip the copy.
  if (!data.empty()) std::memcpy(pData, data.data(), data.size());
  return ERROR_SUCCESS;
}

DWORD GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
  return GetPrinterDataExW(hPrinter, kDriverDataKey, pValueName, pType, pData, nSize, pcbNeeded);
}

DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  auto p = printer_of(hPrinter);
  if (!p) return ERROR_INVALID_HANDLE;
  if (p->server) return ERROR_NOT_SUPPORTED;
  if (!pKeyName || !*pKeyName || (!pData && cbData)) return ERROR_INVALID_PARAMETER;
  // The right comes from the access mask held by the handle, so it is fixed per handle and not
  // looked up again here.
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
    return zk_reg_store_set(db, key, u16_view(pValueName), Type, std::span<const BYTE>(pData, cbData));
  });
}

DWORD SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
  return SetPrinterDataExW(hPrinter, kDriverDataKey, pValueName, Type, pData, cbData);
}

DWORD DeletePrinterDataW(HANDLE hPrinter, LPWSTR pValueName) {
  auto p = printer_of(hPrinter);
  // A server handle gets ERROR_INVALID_HANDLE here, where the get and set calls answer
  // ERROR_NOT_SUPPORTED.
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
