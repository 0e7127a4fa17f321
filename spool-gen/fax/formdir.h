// The form directory of form registration: the level-by-level creation of the
// directory, and the form file's path from the directory and registration
// name the settings give (both written with the spooler's rights, so only an
// absolute directory without ".." and a plain file name are accepted).
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

inline constexpr WCHAR FORMDIR_YEN = 0x00A5;
inline constexpr std::size_t FORMDIR_MAX_PATH = 260;

// Creates one level; 0, or -1 (go on without a form file) / -2 (stop).
using FormDirLevelFn = int (*)(void* ctx, const WCHAR* level);

// Walks the path and calls fn for every level to be made, in order: at each
// separator (slash, backslash, yen sign) not skipped, the path before it; at
// the end the whole path unless it ends in a separator. Skipped: position 0,
// a UNC path's separators up to the one that ends the share name, the
// separator after a drive's colon. The first non-zero answer ends the walk.
int formDir_Walk(const WCHAR* path, FormDirLevelFn fn, void* ctx);

// _CreateDirectoryForForm / _CreateFormDirectory: the levels made with
// CreateDirectoryW (an existing level is fine); a level that cannot be made
// asks the user (strings 2 and 6 of module): OK -1, Cancel -2.
int _CreateDirectoryForForm(HMODULE module, const WCHAR* level);
int _CreateFormDirectory(HMODULE module, const WCHAR* path);
// -1 for OK, -2 otherwise.
int _FormWarningMsg(const WCHAR* text, const WCHAR* caption);

// An absolute directory ("X:\..." or "\\server\share\..."), no "." or ".."
// level, no character a path may not hold.
bool formDir_IsSafeDirectory(const WCHAR* path);
// A plain file name: not empty, no separator, colon or wildcard, not "." or "..".
bool formDir_IsSafeName(const WCHAR* name);
// directory + "\" (unless it ends in a separator) + name + "." + extension
// into out (FORMDIR_MAX_PATH + 1 characters); false when longer than 260.
bool formDir_MakeFilePath(const WCHAR* directory, const WCHAR* name, const WCHAR* extension, WCHAR* out);
