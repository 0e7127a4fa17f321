// Private-profile (INI) files, through the system root's path mapping. A file
// name without a directory is taken from the Windows directory.
// Behaviour, fixed here because callers depend on it:
// - sections "[name]" and keys compare case-insensitively; blanks around
//   section names, keys, '=' and values are dropped;
// - lines starting with ';' are comments and are skipped everywhere;
// - GetPrivateProfileStringW strips one pair of double quotes around a value;
//   GetPrivateProfileSectionW returns the section's lines as they stand
//   (blanks trimmed), repeated keys and lines without '=' included;
// - the file is text in the ANSI code page, or UTF-16LE / UTF-8 with a byte
//   order mark; NUL bytes end a line; lines may be of any length; a file that
//   cannot be read is treated as empty (the default is returned);
// - WritePrivateProfileStringW keeps the file's other lines and its encoding
//   (ANSI for a new file) and replaces the file in one step, through a new
//   temporary file beside it (never a link or a file that was there); writes
//   of all processes to files of one directory take turns (a lock on the
//   directory), so none loses another's keys.
#pragma once

#include "platform/base/wintypes.h"

// Copies at most nSize-1 characters and a terminator; returns the count
// copied. lpAppName null lists the section names, lpKeyName null the keys of
// the section, each terminated and the list double-terminated (a cut list
// returns nSize-2).
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName);
// A decimal value (or 0x hex) at the start of the value; nDefault when missing.
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName);
// "key=value" lines of the section, each terminated, the list double-terminated;
// a cut list returns nSize-2.
DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                LPCWSTR lpFileName);
DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName);
// lpString null deletes the key, lpKeyName null the section.
BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName);
