// Temporary files of a document's non-devmode data: the sheet saves them to a
// file the package names, registers it for deletion, and STARTDOC reads it
// back by the name kept in the devmode (DDM 0x0176).
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

inline constexpr int PLUGIN_TEMP_UNITS = 260;  // room the callers give a name
inline constexpr int PLUGIN_TEMP_FAX = 4;      // kind of the fax destination file

// The folder temporary files go to: the temporary path, else the Windows,
// the system or the current directory (each must fit 260 units), ending in a
// backslash. False when none is available.
BOOL plugin_TempFolder(WCHAR* buffer, int units);

// Makes a new "QZF" file in that folder and writes its name into buffer (at
// least 260 units). When no name can be made the buffer is empty and the
// answer is FALSE: the caller's save fails, rather than every document sharing
// one fixed name.
BOOL MakeTempFileName(WCHAR* buffer, int kind);

// True when name (at most `units` units, ended inside them) is a name
// MakeTempFileName makes: the temporary folder, "QZF", 1 to 4 hexadecimal
// digits and ".TMP". A name from a devmode that is not one counts as empty,
// so an application's devmode cannot make the plug-in read or delete another file.
bool plugin_IsPackageTempName(const WCHAR* name, std::size_t units);
