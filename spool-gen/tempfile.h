// Temporary files of a job (the page store, the redirect file) and the
// registry list that lets a later job remove the ones a stopped spooler left
// behind. Every file is listed under HKLM <root>TempFile\ by its full path with
// slashes for backslashes; the root is the job's own (its device
// description's registry path), never one shared by every job of the process.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr DWORD TEMPFILE_NAME_CHARS = 260;
inline constexpr DWORD TFREG_ROOT_CHARS = 260;

// The root used when the device description names none.
inline constexpr WCHAR TFREG_DEFAULT_ROOT[] = u"Software\\Quenby Talvoro\\QZ KVT Printer Driver\\";

struct TempFile {
  HMODULE resourceModule;          // string table of the write-error texts
  HANDLE file;                     // INVALID_HANDLE_VALUE while closed
  WCHAR name[TEMPFILE_NAME_CHARS]; // empty while unnamed
  DWORD length;                    // highest offset written
  DWORD position;                  // current offset
  DWORD accessible;                // 1 from a good open until the user cancels a write
  const WCHAR* regRoot;            // the job's list root (null or empty: the default)
};

// Results 0 or -1 unless stated.
int tempFile_init(TempFile* tf, int deleteStale, HMODULE resourceModule, const WCHAR* regRoot);
int tempFile_open(TempFile* tf);
int tempFile_closeAndDelete(TempFile* tf);
int tempFile_stop_access(TempFile* tf);
int tempFile_write(TempFile* tf, const void* bytes, DWORD count);  // bytes written, or -1
int tempFile_read(TempFile* tf, void* buffer, DWORD count);        // bytes read, or -1
int tempFile_seekSet(TempFile* tf, DWORD offset);                  // new position, or -1
int tempFile_seekLast(TempFile* tf);                               // end offset, or -1
int tempFile_status(const TempFile* tf);                           // 1 open and accessible, else -1
int tempFile_getWritten(const TempFile* tf);                       // the length, or -1
int tempFile_flush(const TempFile* tf);
// The write-error question; IDOK retries. Without an object the answer is IDCANCEL.
int _tempFile_writeErrorMessageBox(const TempFile* tf);

// The root a job lists its files under: root copied into out (at most 259
// units); -1 for no root.
int TFReg_SetRegRoot(WCHAR out[TFREG_ROOT_CHARS], const WCHAR* root);
int TFReg_Entry(const WCHAR* root, const WCHAR* fileName);
int TFReg_Delete(const WCHAR* root, const WCHAR* fileName);
// Removes the listed files that are stale: only files this driver makes (its
// "QZP" temporary names), never one still held by a job of any process; keys
// naming other files are dropped without touching the files.
int TFReg_TryAllDelete(const WCHAR* root);
void ConvertEntoSura(WCHAR* name);
void ConvertSuratoEn(WCHAR* name);
int IsTempFile(const WCHAR* fileName);
int TempFileDelete(const WCHAR* fileName);
