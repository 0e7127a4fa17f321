/*
 * Makes a form directory level by level, and checks and joins the strings that name a form file.
 * formDir_Walk cuts the path into growing prefixes and hands each to a callback;
 * _CreateFormDirectory supplies one that calls CreateDirectoryW and asks the user when that fails,
 * and the user's answer comes back as the walk's result. The checks and formDir_MakeFilePath work
 * on strings alone. Neither the walk nor the join runs the checks, so a caller that needs them
 * must call them first.
 */
#include "spool-gen/fax/formdir.h"

#include <vector>

#include "platform/base/winerror.h"
#include "platform/system/files.h"
#include "platform/system/msgbox.h"
#include "platform/system/resource.h"

namespace {

bool local_IsSep(WCHAR c) { return c == u'/' || c == u'\\' || c == FORMDIR_YEN; }

std::size_t local_Len(const WCHAR* s) {
  std::size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

bool local_BadChar(WCHAR c) {
  return c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*';
}

int local_CreateLevel(void* module, const WCHAR* level) {
  return _CreateDirectoryForForm(static_cast<HMODULE>(module), level);
}

}  // namespace

int formDir_Walk(const WCHAR* path, FormDirLevelFn fn, void* ctx) {
  if (path == nullptr || fn == nullptr || path[0] == 0) return 0;
  const std::size_t n = local_Len(path);
  // One buffer is reused for every prefix, so a callback must copy a level it wants to keep.
  std::vector<WCHAR> level(n + 1, 0);
  // Separators that are not levels: position 0, a UNC path's server and share,
  // the one after a drive's colon.
  std::size_t skipUpTo = 0;  // every separator at or before this index is skipped
  bool skipping = false;
  // In \\server\share\forms the second separator after the leading pair is at index 14. Everything
  // up to there is skipped, and only the whole path reaches fn.
  if (n >= 2 && local_IsSep(path[0]) && local_IsSep(path[1])) {
    int found = 0;
    for (std::size_t i = 2; i < n; ++i)
      if (local_IsSep(path[i]) && ++found == 2) {
        skipUpTo = i;
        break;
      }
    if (found < 2) skipUpTo = n;  // only the share itself: nothing to make below it
    skipping = true;
  }
  const bool drive = n >= 2 && path[1] == u':';
  for (std::size_t i = 0; i < n; ++i) {
    if (!local_IsSep(path[i])) continue;
    // For C:\Forms\Sub index 2 is skipped, index 8 gives C:\Forms, and the whole path follows
    // after the loop.
    if (i == 0 || (skipping && i <= skipUpTo) || (drive && i == 2)) continue;
    for (std::size_t k = 0; k < i; ++k) level[k] = path[k];
    level[i] = 0;
    const int r = fn(ctx, level.data());
    if (r != 0) return r;
  }
  // A path ending in a separator had its last level handed out inside the loop, so calling fn here
  // would repeat it.
  if (local_IsSep(path[n - 1]) || (skipping && skipUpTo >= n)) return 0;
  return fn(ctx, path);
}

int _FormWarningMsg(const WCHAR* text, const WCHAR* caption) {
  const int answer = MessageBoxW(nullptr, text, caption, MB_OKCANCEL | MB_ICONWARNING | MB_SETFOREGROUND);
  // Any answer but IDOK means stop, which includes the 0 MessageBoxW returns when it fails.
  return answer == IDOK ? -1 : -2;
}

int _CreateDirectoryForForm(HMODULE module, const WCHAR* level) {
  if (CreateDirectoryW(level, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return 0;
  WCHAR text[256] = {};
  WCHAR caption[128] = {};
  if (LoadStringW(module, 2, text, 256) <= 0) {
    const char16_t* fallback = u"The form folder cannot be made.";
    // At most 255 units go into the zeroed buffer of 256, so the text stays terminated.
    for (int i = 0; fallback[i] != 0 && i < 255; ++i) text[i] = fallback[i];
  }
  LoadStringW(module, 6, caption, 128);
  return _FormWarningMsg(text, caption);
}

int _CreateFormDirectory(HMODULE module, const WCHAR* path) {
  if (path == nullptr || path[0] == 0) return 0;
  return formDir_Walk(path, local_CreateLevel, module);
}

bool formDir_IsSafeDirectory(const WCHAR* path) {
  if (path == nullptr) return false;
  const std::size_t n = local_Len(path);
  // The shortest accepted form is a drive root such as C:\, three characters.
  if (n < 3 || n > FORMDIR_MAX_PATH) return false;
  std::size_t rest = 0;
  if (((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) && path[1] == u':' &&
      local_IsSep(path[2])) {
    rest = 3;
  } else if (local_IsSep(path[0]) && local_IsSep(path[1])) {
    // \\server\share: both named.
    std::size_t i = 2, parts = 0;
    while (i < n && parts < 2) {
      const std::size_t start = i;
      while (i < n && !local_IsSep(path[i])) ++i;
      if (i == start) return false;
      ++parts;
      if (i < n) ++i;
    }
    if (parts < 2) return false;
    // Starting at 2 and not after the share puts the server and share names through the same
    // checks, so \\..\share is refused.
    rest = 2;
  } else {
    return false;
  }
  std::size_t start = rest;
  // The loop runs to n inclusive so that a last level without a trailing separator is checked too;
  // the i < n tests keep the terminator out of the character checks.
  for (std::size_t i = rest; i <= n; ++i) {
    if (i < n && path[i] == u':') return false;
    if (i < n && local_BadChar(path[i])) return false;
    if (i == n || local_IsSep(path[i])) {
      const std::size_t len = i - start;
      if ((len == 1 && path[start] == u'.') || (len == 2 && path[start] == u'.' && path[start + 1] == u'.'))
        return false;
      start = i + 1;
    }
  }
  return true;
}

bool formDir_IsSafeName(const WCHAR* name) {
  if (name == nullptr || name[0] == 0) return false;
  std::size_t n = 0;
  for (; name[n] != 0; ++n)
    if (local_IsSep(name[n]) || name[n] == u':' || local_BadChar(name[n])) return false;
  if (n > FORMDIR_MAX_PATH) return false;
  return !((n == 1 && name[0] == u'.') || (n == 2 && name[0] == u'.' && name[1] == u'.'));
}

bool formDir_MakeFilePath(const WCHAR* directory, const WCHAR* name, const WCHAR* extension, WCHAR* out) {
  if (directory == nullptr || name == nullptr || extension == nullptr || out == nullptr) return false;
  std::size_t n = 0;
  auto add = [&](const WCHAR* s) {
    for (std::size_t i = 0; s[i] != 0; ++i) {
      if (n >= FORMDIR_MAX_PATH) return false;
      out[n++] = s[i];
    }
    return true;
  };
  const WCHAR sep[2] = {u'\\', 0};
  const WCHAR dot[2] = {u'.', 0};
  const std::size_t dirLength = local_Len(directory);
  bool ok = add(directory);
  if (ok && (dirLength == 0 || !local_IsSep(directory[dirLength - 1]))) ok = add(sep);
  ok = ok && add(name) && add(dot) && add(extension);
  // n is at most 260, so the terminator fits in the last of the 261 units. A path that does not
  // fit leaves an empty string, not a cut one.
  out[ok ? n : 0] = 0;
  return ok;
}
