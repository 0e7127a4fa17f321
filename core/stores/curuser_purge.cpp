#include "core/stores/curuser.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/stores/curuser_internal.h"
#include "core/stores/pd_system.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/transaction.h"

namespace {

// True when the key's default value holds an attribute word of a local printer.
bool isLocalPrinterKey(HKEY parent, const std::u16string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD attributes = 0, size = sizeof attributes, type = 0;
  LSTATUS e = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&attributes), &size);
  RegCloseKey(key);
  return e == ERROR_SUCCESS && size == sizeof attributes && (attributes & PRINTER_ATTRIBUTE_LOCAL) != 0;
}

// The 32-digit IDs of every local printer. False when the list is not known to
// be whole: the enumeration failed, or a printer could not be opened or its ID
// could not be read for another reason than that it has none.
bool livePrinterIds(std::set<std::u16string>* ids) {
  DWORD needed = 0, count = 0;
  if (EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count)) return true;  // no printers
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count)) return false;
  const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(printers[i].pPrinterName, &h, nullptr)) return false;
    BYTE id[PRNID_BYTES];
    DWORD type = 0, size = 0;
    DWORD e = GetPrinterDataW(h, const_cast<LPWSTR>(u"PRNID"), &type, id, sizeof id, &size);
    ClosePrinter(h);
    if (e == ERROR_FILE_NOT_FOUND) continue;  // a printer without an ID has no key
    if (e != ERROR_SUCCESS || size != PRNID_BYTES) return false;
    WCHAR digits[PRNID_DIGITS + 1];
    createPRNIDString(id, digits, nullptr);
    ids->insert(digits);
  }
  return true;
}

// Keys below the registry path whose names are 32 characters and not in ids.
std::vector<std::u16string> orphanKeys(HKEY parent, const std::set<std::u16string>& ids) {
  std::vector<std::u16string> orphans;
  for (DWORD index = 0;; ++index) {
    WCHAR name[PRNID_DIGITS + 1];
    DWORD cch = PRNID_DIGITS + 1;
    LSTATUS e = RegEnumKeyExW(parent, index, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_MORE_DATA) continue;  // longer than an ID: not a printer's key
    if (e != ERROR_SUCCESS) break;
    // Compared without case, as the registry compares names.
    bool live = false;
    for (const std::u16string& id : ids) live = live || u16_ieq(id, u16_view(name));
    if (cch == PRNID_DIGITS && !live) orphans.emplace_back(name);
  }
  return orphans;
}

}  // namespace

int purgeCurrentUserInfo(HANDLE printer, Finfo* finfo) {
  std::u16string path;
  if (!curuser_RegistryPath(finfo, &path)) return 0;
  int deleted = 0;
  // One unit: a printer installed by another process meanwhile is either in
  // the list or has not written its key yet.
  zk_transaction(true, [&]() -> DWORD {
    HKEY parent = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &parent) != ERROR_SUCCESS)
      return ERROR_SUCCESS;
    std::vector<std::u16string> doomed;
    if (printer != nullptr) {
      BYTE id[PRNID_BYTES];
      WCHAR digits[PRNID_DIGITS + 1];
      if (getPRNID(printer, id) && createPRNIDString(id, digits, nullptr)) doomed.emplace_back(digits);
    } else {
      std::set<std::u16string> ids;
      if (livePrinterIds(&ids)) doomed = orphanKeys(parent, ids);
    }
    for (const std::u16string& name : doomed)
      if (isLocalPrinterKey(parent, name) && curuser_DeleteTree(parent, name.c_str()) == ERROR_SUCCESS) ++deleted;
    RegCloseKey(parent);
    return ERROR_SUCCESS;
  });
  return deleted;
}

BOOL RegCopyAll(HKEY destination, HKEY source) {
  if (destination == nullptr || source == nullptr) return FALSE;
  for (DWORD index = 0;; ++index) {
    WCHAR name[CURUSER_KEY_CCH + 1];
    DWORD cch = CURUSER_KEY_CCH + 1, type = 0, size = 0;
    LSTATUS e = RegEnumValueW(source, index, name, &cch, nullptr, &type, nullptr, &size);
    if (e == ERROR_NO_MORE_ITEMS) break;
    if (e != ERROR_SUCCESS) return FALSE;
    std::vector<BYTE> data(size);
    e = RegQueryValueExW(source, cch == 0 ? nullptr : name, nullptr, &type, data.data(), &size);
    if (e != ERROR_SUCCESS ||
        RegSetValueExW(destination, cch == 0 ? nullptr : name, 0, type, data.data(), size) != ERROR_SUCCESS)
      return FALSE;
  }
  for (DWORD index = 0;; ++index) {
    WCHAR name[ZK_REG_MAX_KEY_NAME + 1];
    DWORD cch = ZK_REG_MAX_KEY_NAME + 1;
    LSTATUS e = RegEnumKeyExW(source, index, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_NO_MORE_ITEMS) break;
    if (e != ERROR_SUCCESS) return FALSE;
    HKEY to = nullptr, from = nullptr;
    if (RegCreateKeyExW(destination, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &to,
                        nullptr) != ERROR_SUCCESS)
      return FALSE;
    if (RegOpenKeyExW(source, name, 0, KEY_READ, &from) != ERROR_SUCCESS) {
      RegCloseKey(to);
      return FALSE;
    }
    BOOL ok = RegCopyAll(to, from);
    RegCloseKey(to);
    RegCloseKey(from);
    if (!ok) return FALSE;
  }
  return TRUE;
}
