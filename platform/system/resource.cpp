/*
 * Looks up strings and numbered resources in the bytes that zk_module_resources returns for a
 * module. FindResourceW hands out the address of a directory entry as the HRSRC; LoadResource and
 * SizeofResource turn it back into an entry through entry_of, and LockResource passes the data
 * pointer on. Nothing is copied except the text that LoadStringW writes, so the pointers handed
 * out are good only as long as the module's bytes. Failed lookups set the last error and return
 * zero or null.
 */
#include "platform/system/resource.h"

#include "platform/base/winerror.h"
#include "platform/system/module.h"
#include "platform/system/resource_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer || cchBufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t size = 0;
  const BYTE* res = zk_module_resources(hInstance, &size);
  std::u16string_view text;
  bool found = res && zk_res_string(std::span<const std::uint8_t>(res, size), uID, &text);
  if (cchBufferMax == 0) {
    *reinterpret_cast<LPCWSTR*>(lpBuffer) = found ? text.data() : nullptr;
    if (!found) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return found ? static_cast<int>(text.size()) : 0;
  }
  if (!found) {
    lpBuffer[0] = 0;
    SetLastError(res ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  // cchBufferMax is at least 1 here, so the subtraction cannot wrap. A buffer of 5 takes 4
  // characters of a longer string, and the terminator goes in the fifth place.
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(cchBufferMax) - 1);
  std::memcpy(lpBuffer, text.data(), n * sizeof(WCHAR));
  lpBuffer[n] = 0;
  return static_cast<int>(n);
}

namespace {
// A found resource is known by the address of its directory entry in the module's bytes.
bool entry_of(HMODULE hModule, HRSRC h, ZkResView* entry) {
  std::size_t size = 0;
  const BYTE* res = zk_module_resources(hModule, &size);
  if (!res || !h) return false;
  auto addr = reinterpret_cast<const BYTE*>(h);
  ZkResDir d = zk_res_directory(std::span<const std::uint8_t>(res, size));
  if (addr < res + d.offset || addr >= res + d.offset + static_cast<std::size_t>(d.count) * ZK_RES_ENTRY_SIZE) return false;
  std::size_t off = static_cast<std::size_t>(addr - res);
  // The address must also fall on the start of an entry. With the directory at 32, offset 64 gives
  // (64 - 32) / 16 = entry 2, while 70 leaves a remainder and is refused.
  if ((off - d.offset) % ZK_RES_ENTRY_SIZE) return false;
  *entry = d.entry(static_cast<std::uint32_t>((off - d.offset) / ZK_RES_ENTRY_SIZE));
  return true;
}
}  // namespace

HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  if (!IS_INTRESOURCE(lpName) || !IS_INTRESOURCE(lpType)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);  // named resources are not kept
    return nullptr;
  }
  std::size_t size = 0;
  const BYTE* res = zk_module_resources(hModule, &size);
  if (!res) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  std::span<const std::uint8_t> b(res, size);
  // The check at the top keeps both values under 65536, so narrowing to 32 bits loses nothing.
  auto type = static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(lpType));
  auto id = static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(lpName));
  ZkResDir d = zk_res_directory(b);
  for (std::uint32_t i = 0; i < d.count; ++i) {
    ZkResView e = d.entry(i);
    if (e.type == type && e.id == id)
      return reinterpret_cast<HRSRC>(const_cast<BYTE*>(res + d.offset + static_cast<std::size_t>(i) * ZK_RES_ENTRY_SIZE));
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo) {
  ZkResView entry;
  if (!entry_of(hModule, hResInfo, &entry)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return const_cast<std::uint8_t*>(entry.data.data());
}

LPVOID LockResource(HGLOBAL hResData) { return hResData; }

DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  ZkResView entry;
  if (!entry_of(hModule, hResInfo, &entry)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return static_cast<DWORD>(entry.data.size());
}
