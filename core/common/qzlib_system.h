// Common library: the user name for job data, the operating-system version,
// the log directory and small file and memory helpers.
#pragma once

#include "platform/base/wintypes.h"

// The logged-on user; "System" or a failure falls back to the machine's
// Winlogon "DefaultUserName"; no name, or one of spaces and ideographic
// spaces only, gives "UnknownUser". *size: capacity in characters in, the
// length with the terminator out. FALSE (with the needed size) when the
// buffer is too small or an argument is null.
BOOL qzLib_GetUserName(WCHAR* buffer, DWORD* size);

// Operating-system codes of osVer_GetOS.
inline constexpr WORD OSVER_9X = 0x0100;
inline constexpr WORD OSVER_9X_40 = 0x0101;
inline constexpr WORD OSVER_9X_LATER = 0x0102;
inline constexpr WORD OSVER_NT = 0x0200;
inline constexpr WORD OSVER_NT_4 = 0x0201;
inline constexpr WORD OSVER_NT_5_OR_LATER = 0x0202;

// 1 and the code (0 for other platforms), -1 when the version cannot be read.
int osVer_GetOS(WORD* code);
// 1 with 0x0200 when colour management is available; 0 on 9x 0x0100/0x0101
// and NT 0x0200/0x0201; -1 on failure.
int osVer_IsAvaliableICM(WORD* version);

// Whether the process runs in the browser's protected mode (asked of
// "ieframe.dll" where it exists); 0 where it does not.
BOOL qzlib_IsIEProtectedProcess();

// <system drive>\DEBUG_LOG\WINNT, each level created when missing. path holds
// MAX_PATH characters. 1 or 0.
BOOL qzlib_CreateDrvLogDirectory(WCHAR* path);

// The size of the global block that holds memory; 0 when none does.
SIZE_T qzLib_GetGlobalSize(const void* memory);
// The file's size, 0 when it cannot be opened.
DWORD qzLib_GetFileSizeByFileName(const WCHAR* name);
// TRUE when the file's last write lies at least seconds in the past.
BOOL qzlib_isFilePassage(const WCHAR* name, DWORD seconds);
BOOL drvio_file_delete(const WCHAR* name);
