// Flat-thunk connection of a 32-bit library with its 16-bit partner.
// There is no 16-bit side here: ThunkConnect32 checks the thunk data the
// library carries (what the thunk compiler would have generated) and the
// names it is called with, so a library's load and refusal paths both run.
#pragma once

#include "platform/base/wintypes.h"

// Thunk data of one library: a tag, and the 16-bit partner it belongs to.
struct ZkThunkData32 {
  DWORD signature;      // ZK_THUNK_SIGNATURE
  char partner16[16];   // the 16-bit partner's module name, e.g. "QRVZVKIF"
};
inline constexpr DWORD ZK_THUNK_SIGNATURE = 0x33544B5A;  // "ZKT3"

// TRUE when pThunkData holds the tag and names pszDll16 as its partner
// (case-insensitive) and both names are given. Detach (reason 0) always
// succeeds. Otherwise FALSE with ERROR_INVALID_PARAMETER.
BOOL ThunkConnect32(const void* pThunkData, LPCSTR pszDll16, LPCSTR pszDll32, HINSTANCE hInst, DWORD dwReason);
