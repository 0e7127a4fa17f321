// What the two stand-in outside libraries share: their switches, read from a
// control key of the local machine at every call, and their call log, one
// line per call appended to the file the key's "Log" value names.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/files.h"
#include "platform/system/registry.h"

namespace standin {

inline std::u16string ReadString(const WCHAR* key, const WCHAR* name)
{
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return {};
  WCHAR buffer[512] = {};
  DWORD type = 0;
  DWORD bytes = sizeof(buffer) - sizeof(WCHAR);
  const bool ok = RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) ==
                      ERROR_SUCCESS &&
                  type == REG_SZ;
  RegCloseKey(k);
  return ok ? std::u16string(buffer) : std::u16string();
}

inline DWORD ReadNumber(const WCHAR* key, const WCHAR* name, DWORD fallback)
{
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return fallback;
  DWORD value = 0;
  DWORD type = 0;
  DWORD bytes = sizeof(value);
  const bool ok = RegQueryValueExW(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) ==
                      ERROR_SUCCESS &&
                  type == REG_DWORD;
  RegCloseKey(k);
  return ok ? value : fallback;
}

// The entry is named in the comma-separated "Refuse" list.
inline bool Refuses(const WCHAR* key, std::string_view entry)
{
  const std::string list = "," + u16_to_utf8(ReadString(key, u"Refuse")) + ",";
  return list.find("," + std::string(entry) + ",") != std::string::npos;
}

inline void Log(const WCHAR* key, const std::string& line)
{
  const std::u16string path = ReadString(key, u"Log");
  if (path.empty()) return;
  if (FILE* f = _wfopen(path.c_str(), u"ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

}  // namespace standin
