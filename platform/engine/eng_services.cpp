// Engine services that are not drawing: memory, semaphores, last error, the
// printer (data, forms, output), modules and resources, code pages, the
// debugger, EngMulDiv.
#include "platform/engine/engine.h"

#include "platform/base/codepage.h"
#include "platform/base/fault.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/engine/host.h"
#include "platform/spooler/spooler.h"
#include "platform/system/files.h"
#include "platform/system/module.h"
#include "platform/system/msgbox.h"
#include "platform/system/resource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <span>
#include <vector>

// --- memory ------------------------------------------------------------------------------
namespace {
// Every block carries its size in front, so EngFreeMem needs nothing else.
struct BlockHead {
  std::size_t size;
  std::size_t pad;  // keeps the caller's memory 16-aligned
};
}  // namespace

PVOID EngAllocMem(ULONG Flags, ULONG MemSize, ULONG /*Tag*/) {
  if (MemSize == 0) return nullptr;
  DWORD injected;
  if (zk_fault_take("EngAllocMem", &injected)) return nullptr;
  auto* head = static_cast<BlockHead*>(std::malloc(sizeof(BlockHead) + MemSize));
  if (!head) return nullptr;
  head->size = MemSize;
  void* mem = head + 1;
  std::memset(mem, (Flags & FL_ZERO_MEMORY) ? 0 : 0xCD, MemSize);
  return mem;
}

void EngFreeMem(PVOID Mem) {
  if (!Mem) return;
  std::free(static_cast<BlockHead*>(Mem) - 1);
}

// --- semaphores ----------------------------------------------------------------------------
namespace {
struct Semaphore {
  std::recursive_mutex mutex;
};
}  // namespace

HSEMAPHORE EngCreateSemaphore() { return reinterpret_cast<HSEMAPHORE>(new (std::nothrow) Semaphore); }
void EngAcquireSemaphore(HSEMAPHORE hsem) {
  if (hsem) reinterpret_cast<Semaphore*>(hsem)->mutex.lock();
}
void EngReleaseSemaphore(HSEMAPHORE hsem) {
  if (hsem) reinterpret_cast<Semaphore*>(hsem)->mutex.unlock();
}
void EngDeleteSemaphore(HSEMAPHORE hsem) { delete reinterpret_cast<Semaphore*>(hsem); }

// --- last error ------------------------------------------------------------------------------
void EngSetLastError(ULONG iError) { SetLastError(iError); }
ULONG EngGetLastError() { return GetLastError(); }

// --- the printer -------------------------------------------------------------------------------
DWORD EngGetPrinterData(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD cjSize,
                        LPDWORD pcjNeeded) {
  return GetPrinterDataW(hPrinter, pValueName, pType, pData, cjSize, pcjNeeded);
}

BOOL EngEnumForms(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned) {
  return EnumFormsW(hPrinter, Level, pForm, cbBuf, pcbNeeded, pcReturned);
}

BOOL EngGetForm(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded) {
  return GetFormW(hPrinter, pFormName, Level, pForm, cbBuf, pcbNeeded);
}

BOOL EngWritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  return WritePrinter(hPrinter, pBuf, cbBuf, pcWritten);
}

LPWSTR EngGetDriverName(HDEV hdev) {
  ZkEngDevice* dev = zk_eng_device_from_hdev(hdev);
  return dev ? dev->driver_path.data() : nullptr;
}

LPWSTR EngGetPrinterDataFileName(HDEV hdev) {
  ZkEngDevice* dev = zk_eng_device_from_hdev(hdev);
  return dev ? dev->data_file.data() : nullptr;
}

// --- modules and resources ---------------------------------------------------------------------
namespace {
struct EngModule {
  std::vector<BYTE> bytes;
  HMODULE library = nullptr;  // a shared library's own resources
};
std::mutex g_modules_mutex;
std::map<HANDLE, std::unique_ptr<EngModule>> g_modules;
std::uintptr_t g_next_module = 1;

EngModule* find_module(HANDLE h) {
  auto it = g_modules.find(h);
  return it == g_modules.end() ? nullptr : it->second.get();
}
}  // namespace

HANDLE EngLoadModule(LPWSTR pwsz) {
  if (!pwsz) return nullptr;
  auto module = std::make_unique<EngModule>();
  HANDLE file = CreateFileW(pwsz, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    bool ok = size != INVALID_FILE_SIZE && high == 0;
    if (ok) {
      module->bytes.resize(size);
      DWORD got = 0;
      ok = size == 0 || (ReadFile(file, module->bytes.data(), size, &got, nullptr) && got == size);
    }
    CloseHandle(file);
    if (!ok) return nullptr;
  }
  // A library ("qrvtwjhk.dll" is the built libqrvtwjhk.so) is found by the
  // module loader, which also knows where it keeps its resources.
  static constexpr BYTE kElf[4] = {0x7F, 'E', 'L', 'F'};
  bool elf = module->bytes.size() >= 4 && std::memcmp(module->bytes.data(), kElf, 4) == 0;
  if (file == INVALID_HANDLE_VALUE || elf) {
    module->library = LoadLibraryExW(pwsz, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module->library) return nullptr;
    module->bytes.clear();
  }
  std::lock_guard lock(g_modules_mutex);
  HANDLE h = reinterpret_cast<HANDLE>(g_next_module++);
  g_modules[h] = std::move(module);
  return h;
}

void EngFreeModule(HANDLE h) {
  std::unique_ptr<EngModule> module;
  {
    std::lock_guard lock(g_modules_mutex);
    auto it = g_modules.find(h);
    if (it == g_modules.end()) return;
    module = std::move(it->second);
    g_modules.erase(it);
  }
  if (module->library) FreeLibrary(module->library);
}

PVOID EngMapModule(HANDLE h, PULONG pSize) {
  std::lock_guard lock(g_modules_mutex);
  EngModule* module = find_module(h);
  if (!module || module->library) return nullptr;
  if (pSize) *pSize = static_cast<ULONG>(module->bytes.size());
  return module->bytes.data();
}

PVOID EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize) {
  std::lock_guard lock(g_modules_mutex);
  EngModule* module = find_module(h);
  if (!module || iName < 0 || iType < 0) return nullptr;
  std::span<const std::uint8_t> bytes;
  if (module->library) {
    std::size_t size = 0;
    const BYTE* res = zk_module_resources(module->library, &size);
    if (!res) return nullptr;
    bytes = {res, size};
  } else {
    bytes = module->bytes;
  }
  if (!zk_res_validate(bytes)) return nullptr;
  ZkResView view;
  if (!zk_res_find(bytes, static_cast<std::uint32_t>(iType), static_cast<std::uint32_t>(iName), &view)) {
    return nullptr;
  }
  if (pulSize) *pulSize = static_cast<ULONG>(view.data.size());
  return const_cast<std::uint8_t*>(view.data.data());
}

// --- code pages -------------------------------------------------------------------------------------
void EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage) {
  if (OemCodePage) *OemCodePage = static_cast<USHORT>(GetOEMCP());
  if (AnsiCodePage) *AnsiCodePage = static_cast<USHORT>(GetACP());
}

namespace {
// Converts to UTF-16 with a code page, cutting at the output size; the byte count written.
ULONG to_unicode(UINT cp, LPWSTR out, ULONG max_bytes, const char* in, ULONG in_bytes) {
  if (!in || in_bytes == 0 || !out || max_bytes < 2) return 0;
  int need = MultiByteToWideChar(cp, 0, in, static_cast<int>(in_bytes), nullptr, 0);
  if (need <= 0) return 0;
  std::vector<WCHAR> all(static_cast<std::size_t>(need));
  MultiByteToWideChar(cp, 0, in, static_cast<int>(in_bytes), all.data(), need);
  std::size_t units = std::min<std::size_t>(all.size(), max_bytes / 2);
  std::memcpy(out, all.data(), units * 2);
  return static_cast<ULONG>(units * 2);
}

ULONG to_multibyte(UINT cp, char* out, ULONG max_bytes, const WCHAR* in, ULONG in_bytes) {
  if (!in || in_bytes < 2 || !out || max_bytes == 0) return 0;
  int units = static_cast<int>(in_bytes / 2);
  int need = WideCharToMultiByte(cp, 0, in, units, nullptr, 0, nullptr, nullptr);
  if (need <= 0) return 0;
  std::vector<char> all(static_cast<std::size_t>(need));
  WideCharToMultiByte(cp, 0, in, units, all.data(), need, nullptr, nullptr);
  std::size_t n = std::min<std::size_t>(all.size(), max_bytes);
  // A double-byte character cut in half is left out whole.
  if (n < all.size() && n > 0) {
    std::size_t i = 0;
    while (i < n) {
      std::size_t step = IsDBCSLeadByteEx(cp, static_cast<BYTE>(all[i])) ? 2 : 1;
      if (i + step > n) break;
      i += step;
    }
    n = i;
  }
  std::memcpy(out, all.data(), n);
  return static_cast<ULONG>(n);
}
}  // namespace

void EngMultiByteToUnicodeN(LPWSTR UnicodeString, ULONG MaxBytesInUnicodeString, PULONG BytesInUnicodeString,
                            PCHAR MultiByteString, ULONG BytesInMultiByteString) {
  ULONG n = to_unicode(GetACP(), UnicodeString, MaxBytesInUnicodeString, MultiByteString, BytesInMultiByteString);
  if (BytesInUnicodeString) *BytesInUnicodeString = n;
}

void EngUnicodeToMultiByteN(PCHAR MultiByteString, ULONG MaxBytesInMultiByteString, PULONG BytesInMultiByteString,
                            PWSTR UnicodeString, ULONG BytesInUnicodeString) {
  ULONG n = to_multibyte(GetACP(), MultiByteString, MaxBytesInMultiByteString, UnicodeString, BytesInUnicodeString);
  if (BytesInMultiByteString) *BytesInMultiByteString = n;
}

INT EngMultiByteToWideChar(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString, LPSTR MultiByteString,
                           INT BytesInMultiByteString) {
  if (BytesInWideCharString < 0 || BytesInMultiByteString < 0 || !IsValidCodePage(CodePage)) return -1;
  if (BytesInMultiByteString == 0) return 0;
  return static_cast<INT>(to_unicode(CodePage, WideCharString, static_cast<ULONG>(BytesInWideCharString),
                                     MultiByteString, static_cast<ULONG>(BytesInMultiByteString)));
}

INT EngWideCharToMultiByte(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString, LPSTR MultiByteString,
                           INT BytesInMultiByteString) {
  if (BytesInWideCharString < 0 || BytesInMultiByteString < 0 || !IsValidCodePage(CodePage)) return -1;
  if (BytesInWideCharString == 0) return 0;
  return static_cast<INT>(to_multibyte(CodePage, MultiByteString, static_cast<ULONG>(BytesInMultiByteString),
                                       WideCharString, static_cast<ULONG>(BytesInWideCharString)));
}

FD_GLYPHSET* EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars) {
  if (cChars <= 0 || nFirstChar < 0 || nFirstChar + cChars > 256) return nullptr;
  UINT cp = nCodePage == 0 ? GetACP() : static_cast<UINT>(nCodePage);
  if (!IsValidCodePage(cp)) return nullptr;
  std::map<WCHAR, HGLYPH> chars;  // sorted by character
  for (INT code = nFirstChar; code < nFirstChar + cChars; ++code) {
    char byte = static_cast<char>(code);
    WCHAR wc = 0;
    // A lead byte of a double-byte code page is no character on its own: it is left out.
    if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, &byte, 1, &wc, 1) != 1) continue;
    chars.emplace(wc, static_cast<HGLYPH>(code));  // the first code of a character keeps it
  }
  std::vector<std::pair<WCHAR, std::vector<HGLYPH>>> runs;
  for (const auto& [wc, hg] : chars) {
    if (runs.empty() || runs.back().first + runs.back().second.size() != wc) runs.push_back({wc, {}});
    runs.back().second.push_back(hg);
  }
  std::size_t head = offsetof(FD_GLYPHSET, awcrun) + runs.size() * sizeof(WCRUN);
  std::size_t size = head + chars.size() * sizeof(HGLYPH);
  auto* set = static_cast<FD_GLYPHSET*>(EngAllocMem(FL_ZERO_MEMORY, static_cast<ULONG>(size), 0));
  if (!set) return nullptr;
  set->cjThis = static_cast<ULONG>(size);
  set->flAccel = 0;
  set->cGlyphsSupported = static_cast<ULONG>(chars.size());
  set->cRuns = static_cast<ULONG>(runs.size());
  auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(set) + head);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    WCRUN& run = set->awcrun[i];
    run.wcLow = runs[i].first;
    run.cGlyphs = static_cast<USHORT>(runs[i].second.size());
    run.phg = handles;
    for (HGLYPH hg : runs[i].second) *handles++ = hg;
  }
  return set;
}

// --- other -----------------------------------------------------------------------------------------------
void EngDebugPrint(PCHAR StandardPrefix, PCHAR DebugMessage, va_list ap) {
  char line[2048];
  int n = std::snprintf(line, sizeof line, "%s", StandardPrefix ? StandardPrefix : "");
  if (n < 0) n = 0;
  if (DebugMessage && static_cast<std::size_t>(n) < sizeof line) {
    std::vsnprintf(line + n, sizeof line - static_cast<std::size_t>(n), DebugMessage, ap);
  }
  std::u16string wide;
  for (const char* p = line; *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
  OutputDebugStringW(wide.c_str());
}

INT EngMulDiv(INT a, INT b, INT c) {
  if (c == 0) return -1;
  long long num = static_cast<long long>(a) * b;
  long long den = c;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  long long q = num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
  if (q > 2147483647LL || q < -2147483648LL) return -1;
  return static_cast<INT>(q);
}
