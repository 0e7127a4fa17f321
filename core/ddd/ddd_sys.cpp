#include "core/ddd/ddd_sys.h"

#include <cstring>
#include <string>

#include "core/common/qzlib_module.h"
#include "platform/base/codepage.h"
#include "platform/base/handle.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/module.h"
#include "platform/system/resource.h"

void* dddAllocBlock(std::size_t size) { return GlobalAlloc(GPTR, size == 0 ? 1 : size); }

void dddFreeBlock(void* block) {
  if (block != nullptr) GlobalFree(block);
}

WORD dddReadWholeFile(LPCWSTR path, BYTE** image, DWORD* size) {
  *image = nullptr;
  *size = 0;
  // Opened with read sharing, mapped, copied whole and closed again at once.
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return DDD_ERR_READ;
  DWORD high = 0;
  DWORD length = GetFileSize(file, &high);
  if (length == INVALID_FILE_SIZE || high != 0 || length == 0 || length > 0x7FFFFFFF) {
    CloseHandle(file);
    return DDD_ERR_READ;
  }
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  const void* view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  WORD status = DDD_OK;
  BYTE* block = nullptr;
  if (view == nullptr) {
    status = DDD_ERR_READ;
  } else {
    block = static_cast<BYTE*>(dddAllocBlock(length));
    if (block == nullptr) {
      status = DDD_ERR_NOMEM;
    } else {
      std::memcpy(block, view, length);
    }
    UnmapViewOfFile(view);
  }
  if (mapping != nullptr) CloseHandle(mapping);
  CloseHandle(file);
  if (status != DDD_OK) return status;
  *image = block;
  *size = length;
  return DDD_OK;
}

WORD dddAnsiToWide(const BYTE* text, std::size_t length, WCHAR** wide, WORD* bytes) {
  *wide = nullptr;
  if (bytes) *bytes = 0;
  std::size_t n = 0;
  while (n < length && text[n] != 0) ++n;
  // A double-byte character cut by the end is dropped, not half-converted.
  std::size_t whole = 0;
  for (std::size_t i = 0; i < n;) {
    std::size_t step = IsDBCSLeadByte(text[i]) ? 2 : 1;
    if (i + step > n) break;
    i += step;
    whole = i;
  }
  int chars = 0;
  if (whole > 0) {
    chars = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(text), static_cast<int>(whole), nullptr, 0);
    if (chars <= 0) return DDD_ERR_NOMEM;
  }
  if (chars > 32766) return DDD_ERR_NOMEM;
  auto* out = static_cast<WCHAR*>(dddAllocBlock((static_cast<std::size_t>(chars) + 1) * sizeof(WCHAR)));
  if (out == nullptr) return DDD_ERR_NOMEM;
  if (chars > 0 &&
      MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(text), static_cast<int>(whole), out, chars) != chars) {
    dddFreeBlock(out);
    return DDD_ERR_NOMEM;
  }
  *wide = out;
  if (bytes) *bytes = static_cast<WORD>(2 * chars + 2);
  return DDD_OK;
}

std::size_t dddWideLength(const WCHAR* text) { return u16_len(text); }

WCHAR* dddWideDup(const WCHAR* text) {
  if (text == nullptr) return nullptr;
  std::size_t n = dddWideLength(text);
  auto* out = static_cast<WCHAR*>(dddAllocBlock((n + 1) * sizeof(WCHAR)));
  if (out) std::memcpy(out, text, n * sizeof(WCHAR));
  return out;
}

BOOL dddIsPlainFileName(const WCHAR* name) {
  if (name == nullptr || name[0] == 0) return FALSE;
  for (std::size_t i = 0; name[i] != 0; ++i) {
    WCHAR c = name[i];
    if (c == u'\\' || c == u'/' || c == u':') return FALSE;
    if (c == u'.' && name[i + 1] == u'.') return FALSE;
  }
  return TRUE;
}

HMODULE dddLoadResourceLibrary(const WCHAR* fileName) {
  if (!dddIsPlainFileName(fileName)) return nullptr;
  WCHAR path[MAX_PATH] = {};
  if (!qzlib_GetDriverDirectory(path, sizeof path)) return nullptr;
  std::size_t dir = dddWideLength(path);
  std::size_t name = dddWideLength(fileName);
  // Directory and name together stay below MAX_PATH characters.
  if (dir + name >= MAX_PATH) return nullptr;
  std::memcpy(path + dir, fileName, name * sizeof(WCHAR));
  path[dir + name] = 0;
  return LoadLibraryExW(path, nullptr, DONT_RESOLVE_DLL_REFERENCES | LOAD_WITH_ALTERED_SEARCH_PATH);
}

void dddFreeResourceLibrary(HMODULE module) {
  if (module != nullptr) FreeLibrary(module);
}

int dddLoadString(HMODULE module, UINT id, WCHAR* buf, int capacity) {
  if (buf == nullptr || capacity <= 0) return 0;
  buf[0] = 0;
  if (module == nullptr) return 0;
  int n = LoadStringW(module, id, buf, capacity);
  return n > 0 ? n : 0;
}
