/*
 * Holds a print job's data in a temporary file and records the file's name in the registry, so
 * that files left behind can be found and removed later. An object goes through init, open, any
 * reads, writes and seeks, and then closeAndDelete; init must come first because open looks at the
 * handle and name to see whether an earlier file has to go. Reading and writing share one position
 * and a length in the object, and are refused unless the file is open and accessible. The sweep,
 * run by init on request, walks the registry list and leaves alone files that a job still holds.
 */
#include "spool-gen/tempfile.h"

#include <cstring>
#include <string>

#include "platform/base/format.h"
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/msgbox.h"
#include "platform/system/registry.h"
#include "platform/system/resource.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"
#include "platform/window/window.h"
#include "spool-gen/drvio.h"

namespace {

constexpr UINT kIdsWriteErrorText = 5;
constexpr UINT kIdsWriteErrorCaption = 6;
constexpr WCHAR kListKey[] = u"TempFile\\";
constexpr WCHAR kFallbackTemp[] = u"c:\\qkvt.tmp";

// The byte a job locks in each of its open files: another job's sweep, in
// this process or another, finds the lock and leaves the file alone.
constexpr DWORD kOwnerLockOffset = 0xFFFFFFFE;

// A null or empty root selects the default. The result ends in a backslash, so callers append a
// key name directly.
std::u16string local_list_path(const WCHAR* root)
{
  std::u16string path(root && root[0] ? u16_view(root) : std::u16string_view(TFREG_DEFAULT_ROOT));
  if (path.back() != u'\\') path += u'\\';
  path += kListKey;
  return path;
}

// Forgets the file without closing or deleting it, so callers deal with the handle first. The
// resource module and registry root stay set for the next open.
void local_reset(TempFile* tf)
{
  tf->file = INVALID_HANDLE_VALUE;
  std::memset(tf->name, 0, sizeof tf->name);
  tf->length = 0;
  tf->position = 0;
  tf->accessible = 0;
}

bool local_usable(const TempFile* tf) { return tf && tf->file != INVALID_HANDLE_VALUE && tf->accessible == 1; }

WCHAR local_upper(WCHAR c) { return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - 32) : c; }

bool local_is_hex(WCHAR c)
{
  const WCHAR u = local_upper(c);
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F');
}

// A folder this driver makes its temporary files in (drvio_tmpFileName_make).
bool local_is_temp_folder(std::u16string_view folder)
{
  using DirFn = DWORD (*)(WCHAR*, DWORD);
  // The system calls disagree on whether the buffer or its size comes first; the small wrappers
  // give them one signature.
  static const DirFn kDirs[] = {
      [](WCHAR* b, DWORD n) -> DWORD { return GetTempPathW(n, b); },
      [](WCHAR* b, DWORD n) -> DWORD { return GetWindowsDirectoryW(b, n); },
      [](WCHAR* b, DWORD n) -> DWORD { return GetSystemDirectoryW(b, n); },
      [](WCHAR* b, DWORD n) -> DWORD { return GetCurrentDirectoryW(n, b); },
  };
  // GetTempPathW ends its result in a backslash and the others normally do not, so both sides are
  // trimmed before comparing.
  auto trimmed = [](std::u16string_view s) {
    while (!s.empty() && s.back() == u'\\') s.remove_suffix(1);
    return s;
  };
  for (DirFn fn : kDirs) {
    WCHAR dir[MAX_PATH] = {};
    const DWORD n = fn(dir, MAX_PATH);
    // Zero means the call failed, and MAX_PATH or more that the buffer was too small, so there is
    // no usable path to compare.
    if (n == 0 || n >= MAX_PATH) continue;
    if (u16_ieq(trimmed(u16_view(dir)), trimmed(folder))) return true;
  }
  return false;
}

// Whether a listed name is one of this driver's temporary files: "QZP" and
// hexadecimal digits with ".tmp", in one of its temporary folders, or the
// one fallback name.
bool local_is_our_file(const WCHAR* name)
{
  const std::u16string_view full = u16_view(name);
  if (u16_ieq(full, kFallbackTemp)) return true;
  const std::size_t slash = full.rfind(u'\\');
  if (slash == std::u16string_view::npos) return false;
  const std::u16string_view base = full.substr(slash + 1);
  // "QZP" and ".tmp" take 7 characters, which leaves 1 to 8 digits. The lower limit also keeps the
  // substr calculations below from wrapping.
  if (base.size() < 8 || base.size() > 15) return false;
  if (!u16_ieq(base.substr(0, 3), u"QZP") || !u16_ieq(base.substr(base.size() - 4), u".tmp")) return false;
  for (WCHAR c : base.substr(3, base.size() - 7))
    if (!local_is_hex(c)) return false;
  return local_is_temp_folder(full.substr(0, slash));
}

// Whether a job still holds the file: a handle of this process that shares
// nothing, or the owner's lock byte (any process).
bool local_in_use(const WCHAR* name)
{
  // Asks for shared access, yet the open still fails while tempFile_open's handle exists, as that
  // one shares nothing. A failed open therefore counts as in use if the file is there, and as free
  // if it is gone.
  HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES;
  // LockFile returns at once instead of waiting. A lock obtained here was just a test and is given
  // back.
  const bool locked = !LockFile(h, kOwnerLockOffset, 0, 1, 0);
  if (!locked) UnlockFile(h, kOwnerLockOffset, 0, 1, 0);
  CloseHandle(h);
  return locked;
}

}  // namespace

// ---- the temporary file object ----

int tempFile_init(TempFile* tf, int deleteStale, HMODULE resourceModule, const WCHAR* regRoot)
{
  if (!tf) return -1;
  if (deleteStale) TFReg_TryAllDelete(regRoot);
  tf->resourceModule = resourceModule;
  // Kept as a pointer, so the string has to outlive the object.
  tf->regRoot = regRoot;
  local_reset(tf);
  return 0;
}

int tempFile_open(TempFile* tf)
{
  if (!tf) return -1;
  // Opening an object again first removes its previous file, which would otherwise lose its handle
  // and name.
  if (tf->file != INVALID_HANDLE_VALUE || tf->name[0]) tempFile_closeAndDelete(tf);
  WCHAR name[DRVIO_TMPNAME_CHARS] = {};
  if (!drvio_tmpFileName_make(name)) {
    local_reset(tf);
    return -1;
  }
  HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be marked as owned is given up, since a sweep could not tell it is in use.
  // The locked byte lies beyond the 0x7FFFFFFF limit that tempFile_write enforces, so it does not
  // overlap data.
  if (h == INVALID_HANDLE_VALUE || !LockFile(h, kOwnerLockOffset, 0, 1, 0)) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    DeleteFileW(name);
    local_reset(tf);
    return -1;
  }
  tf->file = h;
  // Copies as many bytes as tf->name holds, so the local buffer must be at least that large.
  std::memcpy(tf->name, name, sizeof tf->name);
  // The result is not looked at: the job goes on even if the file could not be listed.
  TFReg_Entry(tf->regRoot, tf->name);
  tf->accessible = 1;
  tf->length = 0;
  tf->position = 0;
  return 0;
}

int tempFile_closeAndDelete(TempFile* tf)
{
  if (!tf) return -1;
  int result = 0;
  // The handle shares nothing, so it must be closed before the file can be deleted.
  if (tf->file != INVALID_HANDLE_VALUE && !CloseHandle(tf->file)) result = -1;
  tf->file = INVALID_HANDLE_VALUE;
  if (tf->name[0]) {
    // The registry entry goes once the file is gone. If deletion fails the entry stays, and a
    // later sweep can try again.
    if (TempFileDelete(tf->name) == 0)
      TFReg_Delete(tf->regRoot, tf->name);
    else
      result = -1;
  }
  local_reset(tf);
  return result;
}

int tempFile_stop_access(TempFile* tf)
{
  if (!tf || tf->file == INVALID_HANDLE_VALUE) return -1;
  // Later reads, writes and seeks fail, but handle and name remain so that closeAndDelete can
  // still clean up.
  tf->accessible = 0;
  return 0;
}

int tempFile_write(TempFile* tf, const void* bytes, DWORD count)
{
  if (!local_usable(tf) || (count > 0 && !bytes)) return -1;
  if (count == 0) return 0;
  if (count > 0x7FFFFFFFu) return -1;
  // Offsets are 32 bits in the store's records; a file may not outgrow them.
  if (std::uint64_t{tf->position} + count > 0x7FFFFFFFu) return -1;
  auto* p = static_cast<const BYTE*>(bytes);
  DWORD left = count;
  // Partial writes count as progress. If 600 of 1000 bytes are written, the user is asked, and a
  // retry continues with the remaining 400 at the new position.
  while (left > 0) {
    DWORD done = 0;
    if (!WriteFile(tf->file, p, left, &done, nullptr)) done = 0;
    if (done > left) done = left;
    tf->position += done;
    if (tf->position > tf->length) tf->length = tf->position;
    p += done;
    left -= done;
    if (left == 0) break;
    // The file pointer is set back to the recorded position before a retry, as a failed write may
    // have left it elsewhere. On cancel or a failed seek the object stays unusable until it is
    // opened again.
    if (_tempFile_writeErrorMessageBox(tf) != IDOK ||
        SetFilePointer(tf->file, static_cast<LONG>(tf->position), nullptr, FILE_BEGIN) != tf->position) {
      tf->accessible = 0;
      return -1;
    }
  }
  return static_cast<int>(count);
}

int tempFile_read(TempFile* tf, void* buffer, DWORD count)
{
  if (!local_usable(tf) || (count > 0 && !buffer)) return -1;
  // A read past the end is refused as a whole: at position 90 of 100, asking for 20 returns -1 and
  // not 10 bytes. The 64-bit sum cannot wrap.
  if (std::uint64_t{tf->position} + count > tf->length) return -1;
  if (count == 0) return 0;
  DWORD done = 0;
  if (!ReadFile(tf->file, buffer, count, &done, nullptr)) return -1;
  tf->position += done;
  return static_cast<int>(done);
}

int tempFile_seekSet(TempFile* tf, DWORD offset)
{
  // An offset equal to the length is allowed, so writing can continue at the end.
  if (!local_usable(tf) || offset > tf->length) return -1;
  if (SetFilePointer(tf->file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) != offset) return -1;
  tf->position = offset;
  return static_cast<int>(offset);
}

int tempFile_seekLast(TempFile* tf)
{
  if (!local_usable(tf)) return -1;
  const DWORD end = SetFilePointer(tf->file, 0, nullptr, FILE_END);
  if (end == INVALID_SET_FILE_POINTER || end > 0x7FFFFFFFu) return -1;
  tf->position = end;
  return static_cast<int>(end);
}

int tempFile_status(const TempFile* tf) { return local_usable(tf) ? 1 : -1; }

// Gives the furthest point written, which seeking back does not reduce.
int tempFile_getWritten(const TempFile* tf) { return local_usable(tf) ? static_cast<int>(tf->length) : -1; }

// Nothing is buffered here, as tempFile_write passes its bytes straight to the system; this just
// reports whether the file is usable.
int tempFile_flush(const TempFile* tf) { return local_usable(tf) ? 0 : -1; }

int _tempFile_writeErrorMessageBox(const TempFile* tf)
{
  if (!tf) return IDCANCEL;
  WCHAR drive = u' ';
  if (tf->name[0] && tf->name[1] == u':') drive = local_upper(tf->name[0]);
  WCHAR caption[256] = {};
  WCHAR format[512] = {};
  // Without a module, or if the string cannot be loaded, the built-in text is used. A loaded
  // format must likewise take the drive letter as its one argument.
  if (!tf->resourceModule || LoadStringW(tf->resourceModule, kIdsWriteErrorCaption, caption, 256) <= 0)
    u16_copy(caption, 256, u"警告");
  if (!tf->resourceModule || LoadStringW(tf->resourceModule, kIdsWriteErrorText, format, 512) <= 0)
    u16_copy(format, 512,
             u"印刷作業ファイルに書き込めませんでした。\n%cドライブに十分な空きがあるかどうか確認してください。\n\n"
             u"[OK]を押すと再試行します。\n[キャンセル]を押すと印刷を中止します。");
  WCHAR text[1024] = {};
  wsprintfW(text, format, drive);
  return MessageBoxW(GetActiveWindow(), text, caption, MB_OKCANCEL | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

// ---- the registry list ----

int TFReg_SetRegRoot(WCHAR out[TFREG_ROOT_CHARS], const WCHAR* root)
{
  if (!out || !root) return -1;
  std::memset(out, 0, TFREG_ROOT_CHARS * sizeof(WCHAR));
  // A longer root is cut to leave room for the terminator, which the zeroed buffer already
  // provides.
  for (std::size_t i = 0; root[i] && i + 1 < TFREG_ROOT_CHARS; ++i) out[i] = root[i];
  return 0;
}

int TFReg_Entry(const WCHAR* root, const WCHAR* fileName)
{
  if (!fileName || !fileName[0] || u16_len(fileName) >= TEMPFILE_NAME_CHARS) return -1;
  WCHAR keyName[TEMPFILE_NAME_CHARS];
  u16_copy(keyName, TEMPFILE_NAME_CHARS, fileName);
  // A backslash would split the path into nested keys, so C:\TEMP\QZP1.tmp is stored as the single
  // key C:/TEMP/QZP1.tmp. That key name is the record itself; the value merely holds the time.
  ConvertEntoSura(keyName);
  const std::u16string path = local_list_path(root) + keyName;
  HKEY key = nullptr;
  if (RegCreateKeyW(HKEY_LOCAL_MACHINE, path.c_str(), &key) != ERROR_SUCCESS) return -1;
  SYSTEMTIME t{};
  GetLocalTime(&t);
  WCHAR stamp[64];
  wsprintfW(stamp, u"[%04d,%02d/%02d,%02d:%02d:%02d]", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  const LSTATUS s = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(stamp),
                                   static_cast<DWORD>((u16_len(stamp) + 1) * sizeof(WCHAR)));
  RegCloseKey(key);
  return s == ERROR_SUCCESS ? 0 : -1;
}

int TFReg_Delete(const WCHAR* root, const WCHAR* fileName)
{
  if (!fileName || !fileName[0] || u16_len(fileName) >= TEMPFILE_NAME_CHARS) return -1;
  WCHAR keyName[TEMPFILE_NAME_CHARS];
  u16_copy(keyName, TEMPFILE_NAME_CHARS, fileName);
  // Has to convert exactly as TFReg_Entry does, or the key would not be found.
  ConvertEntoSura(keyName);
  const std::u16string path = local_list_path(root) + keyName;
  return RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str()) == ERROR_SUCCESS ? 0 : -1;
}

int TFReg_TryAllDelete(const WCHAR* root)
{
  HKEY list = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, local_list_path(root).c_str(), 0, KEY_ALL_ACCESS, &list) != ERROR_SUCCESS)
    return -1;
  DWORD index = 0;
  LSTATUS s = ERROR_SUCCESS;
  int result = 0;
  // index counts the entries being kept. Deleting a key shifts the ones behind it, so the walk
  // restarts at 0 after each deletion; it ends because each restart follows the removal of a key.
  for (;;) {
    WCHAR keyName[TEMPFILE_NAME_CHARS] = {};
    DWORD n = TEMPFILE_NAME_CHARS;
    s = RegEnumKeyExW(list, index, keyName, &n, nullptr, nullptr, nullptr, nullptr);
    if (s == ERROR_MORE_DATA) {  // no name of ours is that long
      ++index;
      continue;
    }
    if (s != ERROR_SUCCESS) break;
    WCHAR fileName[TEMPFILE_NAME_CHARS];
    u16_copy(fileName, TEMPFILE_NAME_CHARS, keyName);
    ConvertSuratoEn(fileName);
    if (local_is_our_file(fileName)) {
      const bool exists = GetFileAttributesW(fileName) != INVALID_FILE_ATTRIBUTES;
      // An existing file of ours keeps its entry if it is in use or cannot be deleted, so a later
      // sweep finds it again.
      if (exists && (local_in_use(fileName) || TempFileDelete(fileName) != 0)) {
        ++index;
        continue;
      }
    }
    // Gone, deleted now, or not ours (the file is left as it is): the key goes.
    if (RegDeleteKeyW(list, keyName) != ERROR_SUCCESS) {
      // Stops here, because going on would meet the same key again without end.
      result = -1;
      break;
    }
    index = 0;
  }
  RegCloseKey(list);
  if (result != 0) return -1;
  return s == ERROR_NO_MORE_ITEMS ? 0 : -1;
}

void ConvertEntoSura(WCHAR* name)
{
  for (; name && *name; ++name)
    if (*name == u'\\') *name = u'/';
}

void ConvertSuratoEn(WCHAR* name)
{
  for (; name && *name; ++name)
    if (*name == u'/') *name = u'\\';
}

int IsTempFile(const WCHAR* fileName)
{
  if (!fileName) return 0;
  // Needs read access shared with readers only, so a file that is open for writing, such as one
  // held by tempFile_open, gives 0 just like a missing one.
  HANDLE h = CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(h);
  return 1;
}

int TempFileDelete(const WCHAR* fileName) { return fileName && DeleteFileW(fileName) ? 0 : -1; }
