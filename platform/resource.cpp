/*
 * Answers resource lookups with null, zero or false and builds empty files, so no data gets from
 * here to a caller.
 */
#include "platform/resource.h"

#include "platform/winerror.h"
#include "platform/stub.inc"

int LoadStringW(HINSTANCE, UINT, LPWSTR lpBuffer, int cchBufferMax) {
  // Callers often use the buffer without checking the length, so it is made an empty string.
  if (lpBuffer && cchBufferMax > 0) lpBuffer[0] = 0;
  ZK_NOT_YET(0);
}
HRSRC FindResourceW(HMODULE, LPCWSTR, LPCWSTR) { ZK_NOT_YET(nullptr); }
HGLOBAL LoadResource(HMODULE, HRSRC) { ZK_NOT_YET(nullptr); }
LPVOID LockResource(HGLOBAL) { ZK_NOT_YET(nullptr); }
DWORD SizeofResource(HMODULE, HRSRC) { ZK_NOT_YET(0); }
bool zk_res_is_resource_file(std::span<const std::uint8_t>) { return false; }
bool zk_res_validate(std::span<const std::uint8_t>, std::string* why) {
  // The reason is optional; a caller that passes null still gets the false result.
  if (why) *why = "not implemented yet";
  return false;
}
// The view is not written on failure, so its contents mean nothing until the result has been
// tested.
bool zk_res_find(std::span<const std::uint8_t>, std::uint32_t, std::uint32_t, ZkResView*) { return false; }
bool zk_res_string(std::span<const std::uint8_t>, UINT, std::u16string_view*) { return false; }
std::vector<std::uint8_t> zk_res_build(const std::map<UINT, std::u16string>&, const std::vector<ZkResEntry>&) {
  return {};
}
bool zk_res_compile_text(std::string_view, const std::string&, std::vector<std::uint8_t>*, std::string* error) {
  if (error) *error = "not implemented yet";
  return false;
}
