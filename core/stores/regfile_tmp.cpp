/*
 * Keeps lists of temporary files in the current user's registry, one binary value per file with
 * its path, owner window and module, and clears away what is no longer needed. Registering a file
 * first sweeps both lists and then adds the file to the second; the delete call does the two
 * sweeps alone. A sweep drops an entry when its file cannot be opened, or when the owner is gone
 * and the check with TFAX_KEEP_SECONDS lets the file go. The file itself is deleted just when its
 * path marks it as one of ours.
 */
#include "core/stores/regfile_tmp.h"

#include <cstring>
#include <set>
#include <vector>

#include "core/common/qzlib_system.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "platform/base/byteorder.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/files.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "platform/system/transaction.h"
#include "platform/window/window.h"

namespace {

// Value names longer than this are no entries of ours and are passed over.
constexpr DWORD kNameChars = 64;
constexpr std::u16string_view kPrefix = TFAX_VALUE_PREFIX;
constexpr std::u16string_view kOwnPrefix = u"QZF";
constexpr std::u16string_view kOwnExtension = u".tmp";
// Where the fax sheet puts its files when no temporary name can be made.
constexpr const WCHAR* kFallbackNames[] = {u"C:\\qzfdp.tmp", u"C:\\qzfot.tmp"};

// The handles are kept as 32-bit numbers, as in the stored record, so a live handle must be cut
// the same way before it is compared.
struct Entry {
  std::u16string path;
  DWORD window;
  DWORD module;
};

// The caller must have checked that data holds TFAX_RECORD_BYTES. The entry is filled once the
// path's terminator is found and is left untouched otherwise.
bool local_Decode(const BYTE* data, Entry* entry)
{
  std::u16string path;
  for (DWORD i = 0; i < TFAX_PATH_CHARS; ++i) {
    const WCHAR c = static_cast<WCHAR>(le_get16(data + 2 * i));
    if (c == 0) {
      entry->path = path;
      entry->window = le_get32(data + TFAX_OFF_WINDOW);
      entry->module = le_get32(data + TFAX_OFF_MODULE);
      return true;
    }
    path += c;
  }
  return false;  // a path without its terminator is no entry
}

DWORD local_Number32(const void* handle) { return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(handle)); }

// The window still exists and still belongs to the module.
bool local_OwnerAlive(const Entry& entry)
{
  HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(entry.window));
  if (!entry.window || !IsWindow(window)) return false;
  // Windows can give a closed window's handle to a new one, so the handle alone does not prove the
  // owner; the instance must match too.
  return local_Number32(reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_HINSTANCE))) == entry.module;
}

// The number of an entry's name, 0 when it has none.
DWORD local_EntryNumber(std::u16string_view name)
{
  // Ten digits are the length of 4294967295, so n cannot overflow its 64 bits below. Ten digits
  // can still exceed 32 bits: 4294967296 ends as 0.
  if (name.size() <= kPrefix.size() || name.size() > kPrefix.size() + 10) return 0;
  ULONGLONG n = 0;
  for (char16_t c : name.substr(kPrefix.size())) {
    if (c < u'0' || c > u'9') return 0;
    n = n * 10 + (c - u'0');
  }
  return n > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(n);
}

bool local_EndsWith(std::u16string_view text, std::u16string_view end)
{
  return text.size() >= end.size() && u16_ieq(text.substr(text.size() - end.size()), end);
}

}  // namespace

// The prefix must match in case. A name that is the prefix alone passes here too, and
// local_EntryNumber gives it 0.
bool IsTFaxInfoEntry(LPCWSTR valueName)
{
  const std::u16string_view name = u16_view(valueName);
  return name.size() >= kPrefix.size() && name.substr(0, kPrefix.size()) == kPrefix;
}

bool IsThereFile(LPCWSTR path)
{
  if (!path || !path[0]) return false;
  HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  CloseHandle(f);
  return true;
}

bool IsOwnTempFile(LPCWSTR path)
{
  if (!path || !path[0]) return false;
  const std::u16string full = zk_path_full(u16_view(path));
  for (const WCHAR* fallback : kFallbackNames) {
    if (u16_ieq(full, zk_path_full(fallback))) return true;
  }
  WCHAR temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  // A result above MAX_PATH is the length the call would have needed, not that of a path in temp.
  if (n == 0 || n > MAX_PATH) return false;
  // The folder cut from the full path below has no trailing backslash, so this one must lose its
  // own before the two are compared.
  std::u16string folder = zk_path_full(std::u16string_view(temp, n));
  while (!folder.empty() && folder.back() == u'\\') folder.pop_back();
  const std::size_t slash = full.find_last_of(u'\\');
  if (slash == std::u16string::npos || !u16_ieq(std::u16string_view(full).substr(0, slash), folder)) return false;
  const std::u16string_view name = std::u16string_view(full).substr(slash + 1);
  return name.size() > kOwnPrefix.size() + kOwnExtension.size() && u16_ieq(name.substr(0, kOwnPrefix.size()), kOwnPrefix) &&
         local_EndsWith(name, kOwnExtension);
}

bool RegTempFile_MakeRegistryKey(Finfo* device, WORD kind, LPCWSTR suffix, std::u16string* key)
{
  if (!device || !device->main || !key || !suffix) return false;
  WCHAR* path = nullptr;
  if (ddd_GetRegistry(device->main, kind, &path) != DDD_OK || !path) return false;
  *key = std::u16string(u16_view(path)) + suffix;
  dddFreeBlock(path);
  // An empty base path is refused; the suffix alone would name a key directly under the current
  // user's root.
  return key->size() > u16_len(suffix);
}

void RegTempFile_TryAllDelete(const std::u16string& keyPath)
{
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  for (DWORD index = 0;;) {
    WCHAR name[kNameChars];
    DWORD chars = kNameChars;
    BYTE data[TFAX_RECORD_BYTES];
    DWORD bytes = sizeof(data);
    DWORD type = 0;
    const LSTATUS e = RegEnumValueW(key, index, name, &chars, nullptr, &type, data, &bytes);
    // The name or the data does not fit its buffer, so this is no entry; the value is stepped over
    // and left in place.
    if (e == ERROR_MORE_DATA) {
      ++index;
      continue;
    }
    if (e != ERROR_SUCCESS) break;
    Entry entry;
    if (!IsTFaxInfoEntry(name) || type != REG_BINARY || bytes != TFAX_RECORD_BYTES || !local_Decode(data, &entry)) {
      ++index;
      continue;
    }
    const bool exists = IsThereFile(entry.path.c_str());
    // A file that is there stays while its owner lives, and after that until the passage check
    // agrees. An entry without a file is never kept.
    const bool keep = exists && (local_OwnerAlive(entry) || !qzlib_isFilePassage(entry.path.c_str(), TFAX_KEEP_SECONDS));
    // A value that cannot be deleted must be stepped over as well, or the loop would meet it
    // forever.
    if (keep || RegDeleteValueW(key, name) != ERROR_SUCCESS) {
      ++index;
      continue;
    }
    // The entry goes first and the file second. A file that is not ours loses its entry but stays
    // on disk.
    if (exists && IsOwnTempFile(entry.path.c_str())) DeleteFileW(entry.path.c_str());
    // Values may have moved: start again from the first.
    index = 0;
  }
  RegCloseKey(key);
}

DWORD RegTempFile_Add(const std::u16string& keyPath, LPCWSTR file, HWND window, HINSTANCE module)
{
  const std::size_t length = u16_len(file);
  if (!file || length == 0 || length >= TFAX_PATH_CHARS) return ERROR_INVALID_PARAMETER;
  Entry wanted{std::u16string(file, length), local_Number32(window), local_Number32(module)};
  // The lowest free number is found and taken in one unit.
  return zk_transaction(true, [&]() -> DWORD {
    HKEY key = nullptr;
    LSTATUS e = RegCreateKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (e != ERROR_SUCCESS) return e;
    std::set<DWORD> used;
    bool present = false;
    for (DWORD index = 0;; ++index) {
      WCHAR name[kNameChars];
      DWORD chars = kNameChars;
      e = RegEnumValueW(key, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
      if (e == ERROR_NO_MORE_ITEMS) break;
      if (e == ERROR_MORE_DATA) continue;  // a name this long is no entry
      if (e != ERROR_SUCCESS) {
        RegCloseKey(key);
        return e;
      }
      if (!IsTFaxInfoEntry(name)) continue;
      // A name without a usable number adds 0, which blocks nothing because the search below
      // starts at 1.
      used.insert(local_EntryNumber(name));
      BYTE data[TFAX_RECORD_BYTES];
      DWORD bytes = sizeof(data);
      DWORD type = 0;
      Entry entry;
      // The same path, ignoring case, with the same window and module is already registered; the
      // call then succeeds without writing a second value.
      if (RegQueryValueExW(key, name, nullptr, &type, data, &bytes) == ERROR_SUCCESS && type == REG_BINARY &&
          bytes == TFAX_RECORD_BYTES && local_Decode(data, &entry) && u16_ieq(entry.path, wanted.path) &&
          entry.window == wanted.window && entry.module == wanted.module) {
        present = true;
      }
    }
    if (!present) {
      // Gaps are filled first: with 1, 2 and 4 in use the new entry gets 3.
      DWORD number = 1;
      while (used.count(number)) ++number;
      // The record starts zeroed and the path is shorter than TFAX_PATH_CHARS, so the terminator
      // that local_Decode needs is in place.
      BYTE record[TFAX_RECORD_BYTES] = {};
      for (std::size_t i = 0; i < wanted.path.size(); ++i) le_put16(record + 2 * i, wanted.path[i]);
      le_put32(record + TFAX_OFF_WINDOW, wanted.window);
      le_put32(record + TFAX_OFF_MODULE, wanted.module);
      const std::u16string name = std::u16string(kPrefix) + u16(std::to_string(number));
      e = RegSetValueExW(key, name.c_str(), 0, REG_BINARY, record, sizeof(record));
    } else {
      e = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return e;
  });
}

DWORD RegFile_SetTmpFile(Finfo* device, HWND window, LPCWSTR file, DWORD)
{
  std::u16string a;
  std::u16string b;
  // Both keys must resolve before either list is swept, so a bad device changes nothing.
  if (!file || !RegTempFile_MakeRegistryKey(device, 0, u"Telvane\\TempFile", &a) ||
      !RegTempFile_MakeRegistryKey(device, 1, u"TempFile", &b)) {
    return ERROR_INVALID_PARAMETER;
  }
  RegTempFile_TryAllDelete(a);
  RegTempFile_TryAllDelete(b);
  // Without a window, owner and module are stored as 0. Such an entry never has a living owner, so
  // the passage check alone decides how long its file stays.
  HWND owner = window ? GetAncestor(window, GA_ROOT) : nullptr;
  HINSTANCE module = window ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)) : nullptr;
  return RegTempFile_Add(b, file, owner, module);
}

BOOL RegFile_DeleteTmpFile(Finfo* device, LPCWSTR baseA, LPCWSTR baseB)
{
  std::u16string a;
  std::u16string b;
  // A base given by the caller replaces the one read from the device, so the device is not used
  // when both are given. FALSE means that a key name could not be made, and then neither list has
  // been swept; what the sweeps achieve is not reported.
  if (baseA) {
    a = std::u16string(u16_view(baseA)) + u"Telvane\\TempFile";
  } else if (!RegTempFile_MakeRegistryKey(device, 0, u"Telvane\\TempFile", &a)) {
    return FALSE;
  }
  if (baseB) {
    b = std::u16string(u16_view(baseB)) + u"TempFile";
  } else if (!RegTempFile_MakeRegistryKey(device, 1, u"TempFile", &b)) {
    return FALSE;
  }
  RegTempFile_TryAllDelete(a);
  RegTempFile_TryAllDelete(b);
  return TRUE;
}
