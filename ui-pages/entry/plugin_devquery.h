// The spooler's check before it prints a job: whether the job's devmode is
// one this driver can print, with a message for the queue when it is not.
#pragma once

#include <cstdarg>

#include "core/devmode/kvtdevmode.h"
#include "platform/base/wintypes.h"

// The query record the spooler passes (native widths: it lives only in memory).
struct DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
};

// FALSE without a record, or with a devmode that is not this driver's (then
// "Invalid DEVMODE structure." goes into the error text); else TRUE.
BOOL plugin_DevQueryPrintEx(DEVQUERYPRINT_INFO* info, DmBuild build);

// Formats into buffer (size in characters): %s a wide string, %d %u %x %X a
// 32-bit number, %c a character, %! the resource string whose number is the
// argument (at most 256 characters); any other character after % stands as
// it is. At most size - 1 characters and a terminator; *needed (when given)
// gets all characters + 1. Returns the characters written.
int DQPsprintf(HINSTANCE module, LPWSTR buffer, DWORD size, DWORD* needed, LPCWSTR format, ...);
int DQPvsprintf(HINSTANCE module, LPWSTR buffer, DWORD size, DWORD* needed, LPCWSTR format, va_list args);
