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
#include "platform/gdi/gdi.h"

inline constexpr DWORD SYSTTF_MAX_LIST_BYTES = 1048576;

// The font enumeration record of the plug-in's user-interface data.
struct UiFontNameNode {
  UiFontNameNode* next;
  WCHAR name[LF_FULLFACESIZE];
  DWORD length;  // characters, kept so the duplicate check stays cheap
};
struct UiFontInfo {
  HDC dc;                // the desktop's, during the enumeration
  DWORD count;           // names in the list
  UiFontNameNode* head;  // in enumeration order
  DWORD totalBytes;      // the names' bytes with their terminators
  BOOL valid;            // cleared when memory ran short
};

// The plug-in's entry point: at process attach (reason 1) keeps the module
// handle for the resource functions and writes the font list. Always 1.
BOOL DllInitialize(HINSTANCE module, DWORD reason, LPVOID reserved);

// Enumerates the installed TrueType faces into the record and writes the
// file. 1 when the length and the list were written whole.
BOOL SetSystemTrueTypeFontList(UiFontInfo* info);
// The enumeration callbacks: TrueType families, then each TrueType face's full name once.
int uiEnumFontFamilyProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM info);
int uiEnumFontFaceProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM info);
// Frees the record's name list and clears the record.
void uiFreeFontInfo(UiFontInfo* info);

// "\\?\" + the system directory + "\qzlttkvt.tmp" in a new block (release with
// GlobalFree), or null.
WCHAR* GetSysTTFListFileName();
// Creates the file anew (no sharing while it is open). 1 on success.
BOOL OpenSysTTFListFile(HANDLE* file, LPCWSTR fileName);
void CloseSysTTFListFile(HANDLE file);

// The one reader of the file's bytes: the list of names when the bytes hold
// exactly a length L (at most 1,048,576) and L bytes of zero-terminated
// names ended by an empty one; *listBytes receives L. Null for anything else.
const WCHAR* SysTTFList_Parse(const BYTE* bytes, DWORD size, DWORD* listBytes);
// The list of the file (mapped and checked) in a new GlobalAlloc block, its
// byte length in *listBytes; null when the file is missing or its bytes are not a list.
WCHAR* SysTTFList_Read(LPCWSTR fileName, DWORD* listBytes);
// True when a parsed list holds a name of exactly that length and text.
BOOL SysTTFList_Contains(const WCHAR* list, DWORD listBytes, const WCHAR* name, DWORD length);
