// Helpers the two bindings share: reading an installed path from the
// registry and telling whether it may be loaded.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/system/registry.h"

// A full Windows path: a drive letter, a colon and a backslash (or slash).
// Relative, drive-relative, network and empty paths are not.
bool bindings_IsFullPath(const WCHAR* path);
// An existing file that is not a directory.
bool bindings_FileExists(const WCHAR* path);
// The string value (REG_SZ) name of the local-machine key, opened for
// reading, into out (capacityChars characters with the terminator). A value
// of name null is the key's default value. False when the key or value is
// missing, is of another type or does not fit.
bool bindings_ReadString(LPCWSTR keyPath, LPCWSTR name, WCHAR* out, DWORD capacityChars);
