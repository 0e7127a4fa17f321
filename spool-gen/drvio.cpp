#include "spool-gen/drvio.h"

#include <cstring>
#include <vector>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_query.h"
#include "core/devmode/cddd.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/files.h"
#include "platform/system/sysroot.h"

namespace {

constexpr WCHAR kFallbackTemp[] = u"c:\\qkvt.tmp";

WCHAR* local_dup(std::u16string_view text)
{
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (text.size() + 1) * sizeof(WCHAR)));
  if (!out) return nullptr;
  std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
  out[text.size()] = 0;
  return out;
}

}  // namespace

HANDLE drvio_file_open(const WCHAR* name, DWORD mode)
{
  if (!name) return INVALID_HANDLE_VALUE;
  const DWORD access = (mode & DRVIO_READ_ONLY) ? GENERIC_READ : (GENERIC_READ | GENERIC_WRITE);
  const DWORD disposition = (mode & DRVIO_CREATE_NEW_FILE) ? CREATE_ALWAYS : OPEN_ALWAYS;
  return CreateFileW(name, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL drvio_file_close(HANDLE file)
{
  if (file == INVALID_HANDLE_VALUE || !file) return FALSE;
  return CloseHandle(file);
}

BOOL drvio_file_read(HANDLE file, void* buffer, DWORD count, DWORD* done)
{
  if (done) *done = 0;
  if (count == 0) return TRUE;
  if (file == INVALID_HANDLE_VALUE || !file || !buffer) return FALSE;
  DWORD n = 0;
  if (!ReadFile(file, buffer, count, &n, nullptr)) return FALSE;
  if (done) *done = n;
  return TRUE;
}

BOOL drvio_file_write(HANDLE file, const void* buffer, DWORD count, DWORD* done)
{
  if (done) *done = 0;
  if (count == 0) return TRUE;
  if (file == INVALID_HANDLE_VALUE || !file || !buffer) return FALSE;
  DWORD n = 0;
  if (!WriteFile(file, buffer, count, &n, nullptr)) return FALSE;
  if (done) *done = n;
  return TRUE;
}

LONG drvio_file_seekSet(HANDLE file, LONG position)
{
  const DWORD r = SetFilePointer(file, position, nullptr, FILE_BEGIN);
  return r == INVALID_SET_FILE_POINTER ? -1 : static_cast<LONG>(r);
}

LONG drvio_file_seekLast(HANDLE file, LONG distance)
{
  const DWORD r = SetFilePointer(file, distance, nullptr, FILE_END);
  return r == INVALID_SET_FILE_POINTER ? -1 : static_cast<LONG>(r);
}

BOOL drvio_tmpFileName_make(WCHAR name[DRVIO_TMPNAME_CHARS])
{
  using DirFn = DWORD (*)(WCHAR*, DWORD);
  static const DirFn kDirs[] = {
      [](WCHAR* b, DWORD n) -> DWORD { return GetTempPathW(n, b); },
      [](WCHAR* b, DWORD n) -> DWORD { return GetWindowsDirectoryW(b, n); },
      [](WCHAR* b, DWORD n) -> DWORD { return GetSystemDirectoryW(b, n); },
      [](WCHAR* b, DWORD n) -> DWORD { return GetCurrentDirectoryW(n, b); },
  };
  WCHAR dir[DRVIO_TMPNAME_CHARS];
  WCHAR made[MAX_PATH];
  for (DirFn fn : kDirs) {
    const DWORD n = fn(dir, DRVIO_TMPNAME_CHARS);
    if (n == 0 || n >= DRVIO_TMPNAME_CHARS) continue;
    if (GetTempFileNameW(dir, u"QZP", 0, made) == 0) continue;
    if (u16_len(made) >= DRVIO_TMPNAME_CHARS) {
      DeleteFileW(made);
      continue;
    }
    std::memcpy(name, made, (u16_len(made) + 1) * sizeof(WCHAR));
    return TRUE;
  }
  // One name for every job: only the job that made it may use it.
  std::memcpy(name, kFallbackTemp, sizeof kFallbackTemp);
  HANDLE h = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(h);
  return TRUE;
}

HANDLE drvio_printer_open(HANDLE printer) { return printer; }

BOOL drvio_printer_write(HANDLE printer, const void* bytes, DWORD count, DWORD* written)
{
  if (written) *written = 0;
  if (!printer) return FALSE;
  if (count == 0) return TRUE;
  if (!bytes) return FALSE;
  auto* p = static_cast<const BYTE*>(bytes);
  DWORD remaining = count;
  while (remaining > DRVIO_PRINTER_PIECE) {
    DWORD done = 0;
    if (!WritePrinter(printer, const_cast<BYTE*>(p), DRVIO_PRINTER_PIECE, &done) || done != DRVIO_PRINTER_PIECE)
      return FALSE;
    p += DRVIO_PRINTER_PIECE;
    remaining -= DRVIO_PRINTER_PIECE;
  }
  DWORD done = 0;
  if (!WritePrinter(printer, const_cast<BYTE*>(p), remaining, &done) || done != remaining) return FALSE;
  if (written) *written = count;
  return TRUE;
}

BOOL drvio_printer_close(HANDLE printer) { return printer ? TRUE : FALSE; }

HANDLE drvio_printer_force_open(HANDLE printer, const WCHAR* documentName)
{
  DWORD need = 0;
  GetPrinterW(printer, 1, nullptr, 0, &need);
  if (need == 0) return nullptr;
  std::vector<BYTE> info(need);
  if (!GetPrinterW(printer, 1, info.data(), need, &need)) return nullptr;
  const auto* pi = reinterpret_cast<const PRINTER_INFO_1W*>(info.data());
  if (!pi->pName) return nullptr;
  std::u16string name(u16_view(pi->pName));
  HANDLE job = nullptr;
  if (!OpenPrinterW(name.data(), &job, nullptr)) return nullptr;
  std::u16string doc(documentName ? u16_view(documentName) : std::u16string_view(u"unknown document"));
  std::u16string type = u"RAW";
  DOC_INFO_1W di{doc.data(), nullptr, type.data()};
  if (!StartDocPrinterW(job, 1, reinterpret_cast<LPBYTE>(&di))) {
    ClosePrinter(job);
    return nullptr;
  }
  if (!StartPagePrinter(job)) {
    EndDocPrinter(job);
    ClosePrinter(job);
    return nullptr;
  }
  return job;
}

BOOL drvio_printer_force_close(HANDLE job)
{
  if (!job) return FALSE;
  const BOOL page = EndPagePrinter(job);
  const BOOL doc = EndDocPrinter(job);
  const BOOL closed = ClosePrinter(job);
  return page && doc && closed;
}

WCHAR* MyGetDriverDirectory(HANDLE printer)
{
  DWORD need = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &need);
  if (need == 0) return nullptr;
  std::vector<BYTE> info(need);
  if (!GetPrinterDriverW(printer, nullptr, 2, info.data(), need, &need)) return nullptr;
  const auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  if (!di->pDriverPath) return nullptr;
  std::u16string path(u16_view(di->pDriverPath));
  // Cut after the last backslash before the first ".DLL".
  std::u16string upper = path;
  for (auto& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  std::size_t dll = upper.find(u".DLL");
  std::size_t slash = path.rfind(u'\\', dll == std::u16string::npos ? std::u16string::npos : dll);
  if (slash == std::u16string::npos) return nullptr;
  return local_dup(std::u16string_view(path).substr(0, slash + 1));
}

WCHAR* MakeDllFullPath(HANDLE printer, WORD kind)
{
  WCHAR* dir = MyGetDriverDirectory(printer);
  if (!dir) return nullptr;
  WCHAR* result = nullptr;
  if (Finfo* finfo = cddd_Open(printer)) {
    WCHAR* name = nullptr;
    if (ddd_GetDLLName(finfo->main, kind, &name) == 0 && name && name[0]) {
      std::u16string full(u16_view(dir));
      full += u16_view(name);
      result = local_dup(full);
    }
    if (name) ddd_Free(&name, 0);
    cddd_Close(finfo);
  }
  GlobalFree(dir);
  return result;
}
