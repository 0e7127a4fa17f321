// System helpers of the printer-data store: printer and driver information in
// new blocks, the administrator test and a read-only mapping of a whole file.
#pragma once

#include "platform/base/wintypes.h"

// GetPrinterW / GetPrinterDriverW of a level into a new zero-filled block
// (release with GlobalFree), or null. The first call, without a buffer, must
// fail with ERROR_INSUFFICIENT_BUFFER and give the size; any other answer gives null.
BYTE* MyGetPrinter(HANDLE printer, DWORD level);
BYTE* MyGetPrinterDriver(HANDLE printer, DWORD level);

// TRUE when the process token's groups hold the built-in Administrators group
// (S-1-5-32-544); FALSE on any failure.
BOOL uiGetUserPermission();

// Maps a whole file read-only (opened for shared reading); the file and
// mapping handles are closed at once and the view stays valid until
// UnmapViewOfFile. Both view outputs receive its address, *size (when given)
// the file's size. 1, or 0 with the outputs cleared.
BOOL MAPFILE(LPCWSTR fileName, void** view, void** secondView, DWORD* size);
