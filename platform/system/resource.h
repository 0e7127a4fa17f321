// Resources: numbered strings now, dialogs, icons and bitmaps later, in a
// resource file of this project's own format, and the Windows calls that read
// them from a module (LoadStringW, FindResourceW ...).
// The file format is in resource_file.h.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/system/resource_file.h"

using HRSRC = struct zk_hrsrc_*;

inline LPCWSTR MAKEINTRESOURCEW(UINT_PTR id) { return reinterpret_cast<LPCWSTR>(id & 0xFFFF); }
inline bool IS_INTRESOURCE(LPCWSTR p) { return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0; }
#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)

// cchBufferMax 0: *lpBuffer receives a read-only pointer to the string (not
// terminated) and the return is its length. Otherwise at most cchBufferMax-1
// characters are copied and terminated; the return is the count copied.
// A missing string returns 0 (and an empty buffer).
int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);
// Numbered names and types only (MAKEINTRESOURCEW); named ones are not found.
HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
