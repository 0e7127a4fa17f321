/*
 * Fetches printer and driver information, tests the process for administrator membership and maps
 * files for reading; the functions share no state. Both printer queries go through one helper that
 * asks for the size first and then fills a block, which the caller must release. Handles opened
 * here are closed here, on failure as well as on success.
 */
#include "core/stores/pd_system.h"

#include "platform/base/handle.h"
#include "platform/base/memory.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/files.h"
#include "platform/system/security.h"

namespace {

// The information structures point to strings inside the same block, so it has to be kept and
// released as a whole. If the data grows between the two calls, the second one fails and the
// answer is null.
template <typename Query>
BYTE* queryIntoBlock(Query query) {
  DWORD needed = 0;
  // The error code is read directly after the failed call, before another API call can replace it.
  if (query(nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return nullptr;
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, needed));
  if (block == nullptr) return nullptr;
  if (!query(block, needed, &needed)) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

}  // namespace

BYTE* MyGetPrinter(HANDLE printer, DWORD level) {
  if (printer == nullptr) return nullptr;
  return queryIntoBlock(
      [&](BYTE* buffer, DWORD size, DWORD* needed) { return GetPrinterW(printer, level, buffer, size, needed); });
}

// The null environment argument selects the driver for the current platform.
BYTE* MyGetPrinterDriver(HANDLE printer, DWORD level) {
  if (printer == nullptr) return nullptr;
  return queryIntoBlock([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return GetPrinterDriverW(printer, nullptr, level, buffer, size, needed);
  });
}

BOOL uiGetUserPermission() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | STANDARD_RIGHTS_READ, &token)) return FALSE;
  // A first buffer of 1,024 bytes, a larger one when the groups need more.
  DWORD size = 1024;
  auto* groups = static_cast<TOKEN_GROUPS*>(GlobalAlloc(GPTR, size));
  DWORD needed = 0;
  BOOL ok = groups != nullptr && GetTokenInformation(token, TokenGroups, groups, size, &needed);
  // Only a lack of space is retried, and only once; after another error ok stays FALSE and so does
  // the answer.
  if (!ok && groups != nullptr && GetLastError() == ERROR_INSUFFICIENT_BUFFER && needed > size) {
    GlobalFree(groups);
    size = needed;
    groups = static_cast<TOKEN_GROUPS*>(GlobalAlloc(GPTR, size));
    ok = groups != nullptr && GetTokenInformation(token, TokenGroups, groups, size, &needed);
  }
  BOOL admin = FALSE;
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (ok && AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                     &administrators)) {
    for (DWORD i = 0; i < groups->GroupCount && !admin; ++i) admin = EqualSid(groups->Groups[i].Sid, administrators);
    FreeSid(administrators);
  }
  if (groups != nullptr) GlobalFree(groups);
  CloseHandle(token);
  return admin;
}

BOOL MAPFILE(LPCWSTR fileName, void** view, void** secondView, DWORD* size) {
  if (view != nullptr) *view = nullptr;
  if (secondView != nullptr) *secondView = nullptr;
  if (fileName == nullptr || view == nullptr || secondView == nullptr) return FALSE;
  HANDLE file =
      CreateFileW(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD high = 0;
  DWORD length = GetFileSize(file, &high);
  // The length is handed out as one DWORD, so a file of 4 GiB or more (high not 0) is refused.
  if (length == INVALID_FILE_SIZE || high != 0) {
    CloseHandle(file);
    return FALSE;
  }
  // CreateFileMappingW fails for a file of length 0, so an empty file gives FALSE.
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  void* address = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  if (mapping != nullptr) CloseHandle(mapping);
  CloseHandle(file);
  if (address == nullptr) return FALSE;
  *view = address;
  *secondView = address;
  if (size != nullptr) *size = length;
  return TRUE;
}
