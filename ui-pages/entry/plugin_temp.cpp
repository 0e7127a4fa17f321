/*
 * Makes the names of the package's temporary files and recognises them again when they come back
 * from a devmode. Making and checking both get the folder from plugin_TempFolder and nothing is
 * cached, so a name is accepted only while that call still gives the folder the file was made in.
 */
#include "ui-pages/entry/plugin_temp.h"

#include <string>

#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/sysroot.h"

namespace {

bool endsInSeparator(const std::u16string& s) { return !s.empty() && (s.back() == u'\\' || s.back() == u'/'); }

char16_t upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

bool sameNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

}  // namespace

BOOL plugin_TempFolder(WCHAR* buffer, int units) {
  if (buffer == nullptr || units < PLUGIN_TEMP_UNITS) return FALSE;
  WCHAR dir[PLUGIN_TEMP_UNITS + 1] = {};
  const DWORD room = PLUGIN_TEMP_UNITS;
  // On success these calls return the length without the terminator, on failure 0, and for a
  // buffer that is too small the size needed. One test therefore covers both reasons to try the
  // next folder.
  DWORD n = GetTempPathW(room, dir);
  if (n == 0 || n >= room) n = GetWindowsDirectoryW(dir, room);
  if (n == 0 || n >= room) n = GetSystemDirectoryW(dir, room);
  if (n == 0 || n >= room) n = GetCurrentDirectoryW(room, dir);
  if (n == 0 || n >= room) {
    buffer[0] = 0;
    return FALSE;
  }
  std::u16string folder(dir, n);
  if (!endsInSeparator(folder)) folder += u'\\';
  // The added separator can take the last unit: a 259-unit path grows to 260, which is refused for
  // units 260 but fits the 261 that the callers here pass.
  if (folder.size() >= static_cast<std::size_t>(units)) {
    buffer[0] = 0;
    return FALSE;
  }
  u16_copy(buffer, static_cast<std::size_t>(units), folder);
  return TRUE;
}

BOOL MakeTempFileName(WCHAR* buffer, int) {
  if (buffer == nullptr) return FALSE;
  WCHAR folder[PLUGIN_TEMP_UNITS + 1] = {};
  WCHAR name[MAX_PATH + 1] = {};
  // With 0 as its number GetTempFileNameW creates the file as well, which keeps the name from
  // being given out twice.
  if (!plugin_TempFolder(folder, PLUGIN_TEMP_UNITS + 1) || GetTempFileNameW(folder, u"QZF", 0, name) == 0 ||
      u16_nlen(name, MAX_PATH) >= static_cast<std::size_t>(PLUGIN_TEMP_UNITS)) {
    buffer[0] = 0;
    return FALSE;
  }
  u16_copy(buffer, PLUGIN_TEMP_UNITS, std::u16string_view(name, u16_nlen(name, MAX_PATH)));
  return TRUE;
}

bool plugin_IsPackageTempName(const WCHAR* name, std::size_t units) {
  if (name == nullptr) return false;
  const std::size_t length = u16_nlen(name, units);
  if (length == 0 || length >= units) return false;
  WCHAR folderBuf[PLUGIN_TEMP_UNITS + 1] = {};
  if (!plugin_TempFolder(folderBuf, PLUGIN_TEMP_UNITS + 1)) return false;
  const std::u16string_view folder(folderBuf, u16_nlen(folderBuf, PLUGIN_TEMP_UNITS));
  const std::u16string_view full(name, length);
  if (full.size() <= folder.size() || !sameNoCase(full.substr(0, folder.size()), folder)) return false;
  std::u16string_view file = full.substr(folder.size());
  // At least 8 units keep the count below positive: QZF1A2.TMP has 10, so digits is the 3 units
  // 1A2. A backslash is no hexadecimal digit, so a subfolder cannot hide there.
  if (file.size() < 3 + 1 + 4 || !sameNoCase(file.substr(0, 3), u"QZF") ||
      !sameNoCase(file.substr(file.size() - 4), u".TMP"))
    return false;
  const std::u16string_view digits = file.substr(3, file.size() - 7);
  if (digits.empty() || digits.size() > 4) return false;
  for (char16_t c : digits) {
    const char16_t u = upper(c);
    if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F'))) return false;
  }
  return true;
}
