#include "core/bindings/bindings_internal.h"

#include "platform/base/winerror.h"
#include "platform/system/files.h"

bool bindings_IsFullPath(const WCHAR* path)
{
  if (!path) return false;
  const WCHAR drive = path[0];
  const bool letter = (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
  return letter && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/');
}

bool bindings_FileExists(const WCHAR* path)
{
  if (!path || !path[0]) return false;
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool bindings_ReadString(LPCWSTR keyPath, LPCWSTR name, WCHAR* out, DWORD capacityChars)
{
  if (!out || capacityChars == 0) return false;
  out[0] = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD bytes = (capacityChars - 1) * sizeof(WCHAR);
  const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(out), &bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) {
    out[0] = 0;
    return false;
  }
  // A stored value need not carry its terminator.
  out[bytes / sizeof(WCHAR)] = 0;
  return true;
}
