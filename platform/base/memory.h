// Global memory blocks. Every block remembers its size (GlobalSize); GMEM_ZEROINIT
// (and GPTR/GHND) gives a zero-filled block. A fixed block's handle is its
// address; a movable block's handle is a separate value that GlobalLock turns
// into the address. Unknown handles fail with ERROR_INVALID_HANDLE.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
HGLOBAL GlobalFree(HGLOBAL hMem);  // NULL on success, hMem on failure
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);   // FALSE with NO_ERROR when the count reaches 0
SIZE_T GlobalSize(HGLOBAL hMem);   // 0 for an unknown handle
HGLOBAL GlobalHandle(LPCVOID pMem);

// The machine's memory, from the host (sizes above 4 GB are capped, as the
// 32-bit fields require).
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  SIZE_T dwTotalPhys;
  SIZE_T dwAvailPhys;
  SIZE_T dwTotalPageFile;
  SIZE_T dwAvailPageFile;
  SIZE_T dwTotalVirtual;
  SIZE_T dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;
void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer);
// Test control: GlobalMemoryStatus reports this many bytes of available
// page file until released.
void zk_memory_status_set_available_pagefile(SIZE_T bytes);
void zk_memory_status_release();

// Private heaps (HeapCreate and friends) over the same allocator.
inline constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;
HANDLE HeapCreate(DWORD flOptions, SIZE_T dwInitialSize, SIZE_T dwMaximumSize);
BOOL HeapDestroy(HANDLE hHeap);
LPVOID HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes);
LPVOID HeapReAlloc(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem, SIZE_T dwBytes);
BOOL HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem);
SIZE_T HeapSize(HANDLE hHeap, DWORD dwFlags, LPCVOID lpMem);
HANDLE GetProcessHeap();
