// The system TrueType font list: the full names of every TrueType face
// installed on the machine, written by the older plug-in each time it is
// loaded to the file "qzlttkvt.tmp" in the system directory, because the
// kernel-mode renderer cannot enumerate fonts and reads the file instead.
//
//   file: u32 byte length L (at most 1,048,576), then L bytes: the names, each
//         a zero-terminated UTF-16 string, without duplicates, in enumeration
//         order, followed by one more zero character.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr DWORD SYSTTF_MAX_LIST_BYTES = 1048576;

// "\\?\" + the system directory + "\qzlttkvt.tmp" in a new block (release with
// GlobalFree), or null.
WCHAR* GetSysTTFListFileName();

// The one reader of the file's bytes: the list of names when the bytes hold
// exactly a length L (at most 1,048,576) and L bytes of zero-terminated
// names ended by an empty one; *listBytes receives L. Null for anything else.
const WCHAR* SysTTFList_Parse(const BYTE* bytes, DWORD size, DWORD* listBytes);
// The list of the file (mapped and checked) in a new GlobalAlloc block, its
// byte length in *listBytes; null when the file is missing or its bytes are not a list.
WCHAR* SysTTFList_Read(LPCWSTR fileName, DWORD* listBytes);
// True when a parsed list holds a name of exactly that length and text.
BOOL SysTTFList_Contains(const WCHAR* list, DWORD listBytes, const WCHAR* name, DWORD length);
