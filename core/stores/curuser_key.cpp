#include "core/stores/curuser.h"

#include <nettle/md5.h>

#include <cstring>
#include <string>

#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/stores/curuser_internal.h"
#include "core/stores/pd_registry.h"
#include "core/stores/pd_system.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/timeutil.h"
#include "platform/system/transaction.h"

namespace {

constexpr const WCHAR* kPrnIdValue = u"PRNID";
constexpr const WCHAR* kUserSettingInfo = u"UserSettingInfo";

// The printer's attribute word: level 4, or level 5 when 4 cannot be read.
bool printerAttributes(HANDLE printer, DWORD* attributes) {
  if (BYTE* info = MyGetPrinter(printer, 4)) {
    *attributes = reinterpret_cast<PRINTER_INFO_4W*>(info)->Attributes;
    GlobalFree(info);
    return true;
  }
  if (BYTE* info = MyGetPrinter(printer, 5)) {
    *attributes = reinterpret_cast<PRINTER_INFO_5W*>(info)->Attributes;
    GlobalFree(info);
    return true;
  }
  return false;
}

// Writes the printer's attribute word into the key's default value when it has
// none yet; true when the value is there afterwards.
bool attributeStep(HANDLE printer, HKEY key) {
  DWORD size = 0;
  LSTATUS e = RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size);
  if (e == ERROR_SUCCESS) return true;
  if (e != ERROR_FILE_NOT_FOUND) return false;
  DWORD attributes = 0;
  if (!printerAttributes(printer, &attributes)) return false;
  return RegSetValueExW(key, nullptr, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&attributes), 4) == ERROR_SUCCESS;
}

// Rewrites the printer's "PrinterData" as it is, so that the printer's data
// carries a change the spooler passes on. Failures do not matter.
void touchPrinterData(HANDLE printer) {
  DWORD size = 0;
  if (!qzGetPrinterDataFromRegistry(printer, PD_KIND_PRINTERDATA, nullptr, &size)) return;
  std::vector<BYTE> block(size);
  if (qzGetPrinterDataFromRegistry(printer, PD_KIND_PRINTERDATA, block.data(), &size))
    qzSavePrinterDataToRegistry(printer, block.data(), size, PD_KIND_PRINTERDATA, 0);
}

// Opens the key of a name for reading; ERROR_SUCCESS, ERROR_FILE_NOT_FOUND or another error.
LSTATUS openForReading(const std::u16string& name, HKEY* key) {
  return RegOpenKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, KEY_READ, key);
}

}  // namespace

// ---- Printer ID --------------------------------------------------------------

BOOL CreatePRNID(HANDLE printer, BYTE* id) {
  if (id == nullptr) return FALSE;
  BYTE* info = MyGetPrinter(printer, 1);
  if (info == nullptr) return FALSE;
  const WCHAR* name = reinterpret_cast<PRINTER_INFO_1W*>(info)->pName;
  std::int32_t now = _time32(nullptr);
  BYTE seconds[4] = {static_cast<BYTE>(now), static_cast<BYTE>(now >> 8), static_cast<BYTE>(now >> 16),
                     static_cast<BYTE>(now >> 24)};
  // The digest state lives on this call's stack, so threads may make IDs at once.
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, sizeof seconds, seconds);
  if (name != nullptr) md5_update(&ctx, u16_len(name) * sizeof(WCHAR), reinterpret_cast<const uint8_t*>(name));
  md5_digest(&ctx, MD5_DIGEST_SIZE, id);
  GlobalFree(info);
  static_assert(MD5_DIGEST_SIZE == PRNID_BYTES);
  return TRUE;
}

BOOL getPRNID(HANDLE printer, BYTE* id) {
  if (printer == nullptr || id == nullptr) return FALSE;
  BYTE value[PRNID_BYTES];
  DWORD type = 0, needed = 0;
  DWORD e = GetPrinterDataW(printer, const_cast<LPWSTR>(kPrnIdValue), &type, value, sizeof value, &needed);
  if (e != ERROR_SUCCESS || needed != PRNID_BYTES) return FALSE;
  std::memcpy(id, value, PRNID_BYTES);
  return TRUE;
}

BOOL setPRNID(HANDLE printer, const BYTE* id) {
  if (printer == nullptr || id == nullptr) return FALSE;
  // Checked and written in one unit, so of two processes making an ID at the
  // same moment the first one to write keeps it.
  DWORD r = zk_transaction(true, [&]() -> DWORD {
    DWORD type = 0, needed = 0;
    DWORD e = GetPrinterDataW(printer, const_cast<LPWSTR>(kPrnIdValue), &type, nullptr, 0, &needed);
    if (e == ERROR_MORE_DATA) return ERROR_SUCCESS;
    return SetPrinterDataW(printer, const_cast<LPWSTR>(kPrnIdValue), REG_BINARY, const_cast<BYTE*>(id), PRNID_BYTES);
  });
  return r == ERROR_SUCCESS;
}

BOOL createPRNIDString(const BYTE* id, WCHAR* out, DWORD* length) {
  if (id == nullptr || out == nullptr) return FALSE;
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  for (DWORD i = 0; i < PRNID_BYTES; ++i) {
    out[2 * i] = kDigits[id[i] >> 4];
    out[2 * i + 1] = kDigits[id[i] & 0x0F];
  }
  out[PRNID_DIGITS] = 0;
  if (length != nullptr) *length = PRNID_DIGITS;
  return TRUE;
}

BOOL local_CreatePRNIDKey(LPCWSTR registryPath, const BYTE* id, LPCWSTR subKey, WCHAR* out, DWORD outChars) {
  if (registryPath == nullptr || id == nullptr || out == nullptr || outChars == 0) return FALSE;
  WCHAR digits[PRNID_DIGITS + 1];
  createPRNIDString(id, digits, nullptr);
  // A name that does not fit is refused: without the digits it would name the
  // registry path itself (one key for every printer), without the sub key the
  // printer's own key.
  std::u16string name(u16_view(registryPath));
  if (name.size() + PRNID_DIGITS + 1 >= CURUSER_KEY_CCH) return FALSE;
  name += digits;
  if (subKey != nullptr) {
    std::size_t sub = u16_len(subKey);
    if (name.size() + sub + 1 >= CURUSER_KEY_CCH) return FALSE;
    name += u'\\';
    name += std::u16string_view(subKey, sub);
  }
  if (name.size() + 1 > outChars) return FALSE;
  return u16_copy(out, outChars, name);
}

// ---- Private helpers -------------------------------------------------------------

bool curuser_RegistryPath(Finfo* finfo, std::u16string* path) {
  if (finfo == nullptr || finfo->main == nullptr) return false;
  WCHAR* text = nullptr;
  if (ddd_GetRegistry(finfo->main, 1, &text) != DDD_OK || text == nullptr) return false;
  *path = std::u16string(u16_view(text));
  dddFreeBlock(text);
  return !path->empty();
}

bool curuser_PrinterId(HANDLE printer, bool create, BYTE* id) {
  if (getPRNID(printer, id)) return true;
  if (!create) return false;
  BYTE made[PRNID_BYTES];
  if (!CreatePRNID(printer, made) || !setPRNID(printer, made)) return false;
  // Another process may have stored its ID first: that one names the key.
  return getPRNID(printer, id);
}

bool curuser_KeyName(HANDLE printer, Finfo* finfo, LPCWSTR subKey, bool create, std::u16string* name) {
  std::u16string path;
  BYTE id[PRNID_BYTES];
  if (!curuser_RegistryPath(finfo, &path) || !curuser_PrinterId(printer, create, id)) return false;
  WCHAR buffer[CURUSER_KEY_CCH];
  if (!local_CreatePRNIDKey(path.c_str(), id, subKey, buffer, CURUSER_KEY_CCH)) return false;
  *name = buffer;
  return true;
}

LSTATUS curuser_DeleteTree(HKEY parent, LPCWSTR name) {
  HKEY key = nullptr;
  LSTATUS e = RegOpenKeyExW(parent, name, 0, KEY_ALL_ACCESS, &key);
  if (e != ERROR_SUCCESS) return e;
  // Sub keys first: a key with sub keys cannot be deleted.
  for (;;) {
    WCHAR child[ZK_REG_MAX_KEY_NAME + 1];
    DWORD cch = ZK_REG_MAX_KEY_NAME + 1;
    e = RegEnumKeyExW(key, 0, child, &cch, nullptr, nullptr, nullptr, nullptr);
    if (e == ERROR_NO_MORE_ITEMS) break;
    if (e == ERROR_SUCCESS) e = curuser_DeleteTree(key, child);
    if (e != ERROR_SUCCESS) {
      RegCloseKey(key);
      return e;
    }
  }
  RegCloseKey(key);
  return RegDeleteKeyW(parent, name);
}

// ---- The per-user key ----------------------------------------------------------

BOOL OpenCurrentUser(HANDLE printer, Finfo* finfo, LPCWSTR subKey, HKEY* key) {
  if (key == nullptr) return FALSE;
  *key = nullptr;
  std::u16string name;
  if (printer == nullptr || !curuser_KeyName(printer, finfo, subKey, true, &name)) return FALSE;
  return RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                         key, nullptr) == ERROR_SUCCESS;
}

BOOL DeleteCurrentUser(HANDLE printer, Finfo* finfo, LPCWSTR subKey) {
  std::u16string name;
  if (printer == nullptr || !curuser_KeyName(printer, finfo, subKey, true, &name)) return FALSE;
  return RegDeleteKeyW(HKEY_CURRENT_USER, name.c_str()) == ERROR_SUCCESS;
}

BOOL GetCurrentUserStampKey(HANDLE printer, Finfo* finfo, WCHAR* out, DWORD outChars, int which) {
  if (out == nullptr || (which != 0 && which != 1)) return FALSE;
  std::u16string name;
  if (printer == nullptr || !curuser_KeyName(printer, finfo, which == 0 ? u"Stamps" : u"Stamps\\Others", true, &name))
    return FALSE;
  return u16_copy(out, outChars, name);
}

BOOL GetCurrentUserPpMgnKey(HANDLE printer, Finfo* finfo, WCHAR* out, DWORD outChars) {
  if (out == nullptr) return FALSE;
  std::u16string name;
  if (printer == nullptr || !curuser_KeyName(printer, finfo, u"Paper Margin", true, &name)) return FALSE;
  return u16_copy(out, outChars, name);
}

BOOL SaveCurrentUserData(HANDLE printer, Finfo* finfo, const void* data, DWORD size, DWORD type, LPCWSTR subKey,
                         LPCWSTR valueName) {
  if (printer == nullptr || finfo == nullptr || (data == nullptr && size != 0)) return FALSE;
  // One unit: a failure on the way leaves the user's key as it was.
  DWORD r = zk_transaction(true, [&]() -> DWORD {
    std::u16string name, own;
    if (!curuser_KeyName(printer, finfo, subKey, true, &name) || !curuser_KeyName(printer, finfo, nullptr, true, &own))
      return ERROR_INVALID_DATA;
    HKEY key = nullptr;
    LSTATUS e = RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr);
    if (e != ERROR_SUCCESS) return e;
    purgeCurrentUserInfo(nullptr, finfo);
    e = RegSetValueExW(key, valueName, 0, type, static_cast<const BYTE*>(data), size);
    if (e == ERROR_SUCCESS && subKey != nullptr) {
      RegCloseKey(key);
      key = nullptr;
      e = RegOpenKeyExW(HKEY_CURRENT_USER, own.c_str(), 0, KEY_ALL_ACCESS, &key);
    }
    if (e == ERROR_SUCCESS && !attributeStep(printer, key)) e = ERROR_INVALID_DATA;
    if (key != nullptr) RegCloseKey(key);
    if (e == ERROR_SUCCESS) touchPrinterData(printer);
    return e;
  });
  return r == ERROR_SUCCESS;
}

int local_LoadCurrentUserData(HANDLE printer, Finfo* finfo, BYTE** data, DWORD* size, DWORD* type, LPCWSTR subKey,
                              LPCWSTR valueName) {
  if (data == nullptr || size == nullptr) return -1;
  *data = nullptr;
  *size = 0;
  std::u16string path;
  if (printer == nullptr || !curuser_RegistryPath(finfo, &path)) return -1;
  int result = -1;
  std::vector<BYTE> bytes;
  DWORD valueType = 0;
  zk_transaction(false, [&]() -> DWORD {
    BYTE id[PRNID_BYTES];
    if (!curuser_PrinterId(printer, false, id)) {
      result = 1;
      return ERROR_SUCCESS;
    }
    std::u16string name;
    if (!curuser_KeyName(printer, finfo, subKey, false, &name)) return ERROR_INVALID_DATA;
    HKEY key = nullptr;
    LSTATUS e = openForReading(name, &key);
    DWORD stored = 0;
    if (e == ERROR_SUCCESS) e = RegQueryValueExW(key, valueName, nullptr, &valueType, nullptr, &stored);
    if (e == ERROR_SUCCESS) {
      bytes.resize(stored);
      e = RegQueryValueExW(key, valueName, nullptr, &valueType, bytes.data(), &stored);
      if (e == ERROR_SUCCESS && stored != bytes.size()) e = ERROR_INVALID_DATA;
    }
    if (key != nullptr) RegCloseKey(key);
    result = e == ERROR_SUCCESS ? 0 : e == ERROR_FILE_NOT_FOUND ? 1 : -1;
    return ERROR_SUCCESS;
  });
  if (result != 0) return result;
  auto* copy = static_cast<BYTE*>(GlobalAlloc(GPTR, bytes.empty() ? 1 : bytes.size()));
  if (copy == nullptr) return -1;
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  *data = copy;
  *size = static_cast<DWORD>(bytes.size());
  if (type != nullptr) *type = valueType;
  return 0;
}

int LoadCurrentUserData(HANDLE printer, Finfo* finfo, void* buffer, DWORD bufferSize, LPCWSTR subKey,
                        LPCWSTR valueName) {
  if (buffer == nullptr) return -1;
  BYTE* data = nullptr;
  DWORD size = 0;
  int r = local_LoadCurrentUserData(printer, finfo, &data, &size, nullptr, subKey, valueName);
  if (r != 0) return r;
  if (size > bufferSize) {
    GlobalFree(data);
    return 1;
  }
  std::memcpy(buffer, data, size);
  GlobalFree(data);
  return 0;
}

BOOL CurrentUserSettingInfoRegCheck(HANDLE printer, Finfo* finfo) {
  BYTE* data = nullptr;
  DWORD size = 0;
  int r = local_LoadCurrentUserData(printer, finfo, &data, &size, nullptr, nullptr, kUserSettingInfo);
  if (data != nullptr) GlobalFree(data);
  return r == 0;
}

BOOL DeleteCurrentUserSettingInfo(HANDLE printer, Finfo* finfo) {
  std::u16string name;
  if (printer == nullptr || !curuser_KeyName(printer, finfo, nullptr, false, &name)) return FALSE;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return FALSE;
  LSTATUS e = RegDeleteValueW(key, kUserSettingInfo);
  RegCloseKey(key);
  return e == ERROR_SUCCESS;
}
