// The plug-in's side of the system TrueType font list (its file and reader:
// systtf_file.h): enumerating the installed faces and writing the file.
#pragma once

#include "core/stores/systtf_file.h"
#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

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

// Creates the file anew (no sharing while it is open). 1 on success.
BOOL OpenSysTTFListFile(HANDLE* file, LPCWSTR fileName);
void CloseSysTTFListFile(HANDLE file);
