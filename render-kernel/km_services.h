// The kernel-mode layer under the renderer and the core code compiled into
// it: a private heap per PDEV, zero-filled engine memory, strings and code
// pages through the engine, string resources, file mapping and the data
// file's name. Only the graphics engine's services are called here.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"

// A private heap: a singly linked list of engine blocks, each with a link
// word before the caller's memory.
struct KvtHeap;
KvtHeap* HEAPCREATE();
void* HEAPALLOC(KvtHeap* heap, ULONG size, BOOL zero);
// Frees a block of this heap; a block of another heap is left alone.
void HEAPFREE(KvtHeap* heap, void* block);
void HEAPDESTROY(KvtHeap* heap);

inline constexpr ULONG KVT_TAG_HEAP = 0x68737044;
inline constexpr ULONG KVT_TAG_SHARED = 0x6D737044;
// Zero-filled engine memory (release with EngFreeMem), or null.
void* NTKernel_MAlloc(ULONG size);

UINT MyGetACP();
UINT GetValidCodePage(UINT any);
// Converts with the ANSI code page; *count receives the bytes written.
void MyMultiByteToUnicode(WCHAR* dst, ULONG dstBytes, ULONG* count, const char* src, ULONG srcBytes);
// Converts a zero-terminated 8-bit string (all of it when units <= 0) and terminates.
void CopyStr2Unicode(WCHAR* dst, const char* src, int units);
// Copies at most units - 1 characters and zero-fills the rest.
void CopyStringW(WCHAR* dst, const WCHAR* src, int units);
BOOL IsDBCSCodePage(UINT cp);
BOOL MyIsDBCSLeadByteEx(UINT cp, BYTE b);
// kind 1 looks a character set up, kind 2 a code page; out = {character set, code page}.
BOOL MyTranslateCharsetInfo(DWORD value, DWORD out[2], DWORD kind);

// String id of the module's string table (at most units - 1 characters,
// terminated); the length, 0 when missing.
int km_LoadString(HANDLE module, UINT id, WCHAR* buffer, int units);
// Loads a file as an engine module and maps it; 1 or 0. In a namespace of its
// own: the stores' MAPFILE (file view, second view) has the same parameter
// types, and a deliverable linking both got whichever its archives gave first.
namespace km {
BOOL MAPFILE(const WCHAR* name, HANDLE* module, void** view, ULONG* size);
}  // namespace km
