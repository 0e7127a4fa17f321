// The registry of the fax sheet's temporary files: each file the plug-in
// writes for a fax job is listed under the current user's registry with the
// window and module that own it, and every new registration first sweeps the
// lists: entries of files that are gone are removed, and a file whose owner
// has gone and that is a week old is deleted with its entry.
//
// Lists (HKEY_CURRENT_USER): key A, the device description's registry path
// of kind 0 followed by "Telvane\TempFile"; key B, the path of kind 1
// followed by "TempFile". Entries are "TFaxInfo_<n>" values of 532 bytes.
// Only values of that name are read or touched.
//
// A file is deleted only when it is one of this package's own: a "QZF*.tmp"
// file of the temporary folder, or one of its two fixed fallback names. An
// entry naming any other file is removed without touching the file.
#pragma once

#include <string>

#include "core/devmode/cddd.h"
#include "platform/base/wintypes.h"

inline constexpr DWORD TFAX_RECORD_BYTES = 532;
inline constexpr DWORD TFAX_PATH_CHARS = 262;          // 261 and the terminator
inline constexpr DWORD TFAX_OFF_WINDOW = 524;          // top-level owner window (32-bit handle number)
inline constexpr DWORD TFAX_OFF_MODULE = 528;          // its instance handle, low 32 bits
inline constexpr WCHAR TFAX_VALUE_PREFIX[] = u"TFaxInfo_";
// A file whose owner has gone is kept this long after its last write.
inline constexpr DWORD TFAX_KEEP_SECONDS = 604800;

// Sweeps key A, then key B, then lists file under key B for the top-level
// ancestor of window and that window's instance handle. The registry result
// of the listing; ERROR_INVALID_PARAMETER when a key path or the file is
// missing (nothing is done then).
DWORD RegFile_SetTmpFile(Finfo* device, HWND window, LPCWSTR file, DWORD unused);
// Sweeps key A, then key B. A given base path replaces the device
// description's path of that kind; without a device both must be given.
// 1, or 0 when a key path cannot be made.
BOOL RegFile_DeleteTmpFile(Finfo* device, LPCWSTR baseA, LPCWSTR baseB);

// Steps.
// The key path of kind 0 or 1 followed by suffix; false when there is none.
bool RegTempFile_MakeRegistryKey(Finfo* device, WORD kind, LPCWSTR suffix, std::u16string* key);
void RegTempFile_TryAllDelete(const std::u16string& key);
DWORD RegTempFile_Add(const std::u16string& key, LPCWSTR file, HWND window, HINSTANCE module);
bool IsTFaxInfoEntry(LPCWSTR valueName);
bool IsThereFile(LPCWSTR path);
// Whether the sweep may delete the file: this package's own temporary file.
bool IsOwnTempFile(LPCWSTR path);
