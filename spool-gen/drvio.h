// The thin layer between the job output and Windows: files through
// CreateFileW and its companions, the spooler through WritePrinter in pieces
// of at most 1,000,000 bytes, temporary names, and the paths of the driver's
// own libraries. Failures are FALSE, -1 or an invalid handle; nothing here
// shows a message.
#pragma once

#include "core/common/qzlib_system.h"
#include "platform/base/wintypes.h"

// Mode bits of drvio_file_open.
inline constexpr DWORD DRVIO_CREATE_NEW_FILE = 0x1;  // create anew (else open or create)
inline constexpr DWORD DRVIO_READ_ONLY = 0x2;        // read only (else read and write)

inline constexpr DWORD DRVIO_TMPNAME_CHARS = 260;
// WritePrinter never gets more than this in one call.
inline constexpr DWORD DRVIO_PRINTER_PIECE = 1000000;

HANDLE drvio_file_open(const WCHAR* name, DWORD mode);
BOOL drvio_file_close(HANDLE file);
// A count of 0 succeeds without a call; *done is 0 on failure.
BOOL drvio_file_read(HANDLE file, void* buffer, DWORD count, DWORD* done);
BOOL drvio_file_write(HANDLE file, const void* buffer, DWORD count, DWORD* done);
// The new position from the start, or -1.
LONG drvio_file_seekSet(HANDLE file, LONG position);
// The new position (from the start) after moving distance from the end, or -1.
LONG drvio_file_seekLast(HANDLE file, LONG distance);
// drvio_file_delete belongs to the common library (core/common/qzlib_system.h).

// A new temporary file's name ("QZP" prefix) in the first of the temporary,
// Windows, system and current directories that takes one; the file exists,
// empty, afterwards, so no other job gets the same name. When none works the
// name is c:\qkvt.tmp, created exclusively: FALSE when that file exists.
BOOL drvio_tmpFileName_make(WCHAR name[DRVIO_TMPNAME_CHARS]);

// The spooler job's own handle, unchanged.
HANDLE drvio_printer_open(HANDLE printer);
// WritePrinter in pieces of exactly 1,000,000 bytes while more remain, then
// the rest. A failed or short piece fails the whole call with 0 written.
BOOL drvio_printer_write(HANDLE printer, const void* bytes, DWORD count, DWORD* written);
// TRUE when the handle is not null (the spooler job belongs to the spooler).
BOOL drvio_printer_close(HANDLE printer);
// A second spooler job on the same printer (StartDocPrinterW level 1, data
// type "RAW", StartPagePrinter), or null when the printer's name cannot be
// read or the job cannot be started.
HANDLE drvio_printer_force_open(HANDLE printer, const WCHAR* documentName);
// Ends a job of drvio_printer_force_open: TRUE when EndPagePrinter,
// EndDocPrinter and ClosePrinter all succeeded; FALSE for null.
BOOL drvio_printer_force_close(HANDLE job);

// The driver directory with its trailing backslash, from the printer's
// driver path, in a new GlobalAlloc block (GlobalFree), or null.
WCHAR* MyGetDriverDirectory(HANDLE printer);
// The driver directory followed by the file name that the device
// description gives for a library kind, in a new GlobalAlloc block, or null.
WCHAR* MakeDllFullPath(HANDLE printer, WORD kind);
