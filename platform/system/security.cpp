/*
 * Builds a token for the calling process from fixed SIDs and hands its groups out in the Windows
 * memory layout. OpenProcessToken fills a Token and puts it behind a handle; GetTokenInformation
 * finds it by that handle and copies the groups into the caller's buffer, where EqualSid can
 * compare them with a SID made by AllocateAndInitializeSid. The groups are fixed when the token is
 * opened, so a later change of the administrator switch shows only in tokens opened after it.
 */
#include "platform/system/security.h"

#include "platform/base/winerror.h"
#include "platform/system/timeutil.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Token : ZkObject {
  Token() : ZkObject(ZkObjectKind::token) {}
  std::vector<std::vector<BYTE>> groups;  // binary SIDs
};

// Sub-authorities are copied in host byte order behind the 8-byte header. For kNt and {32, 545}
// this gives 8 + 4 * 2 = 16 bytes with a count byte of 2.
std::vector<BYTE> make_sid(const BYTE (&authority)[6], std::initializer_list<DWORD> subs) {
  std::vector<BYTE> sid(8 + 4 * subs.size());
  sid[0] = SID_REVISION;
  sid[1] = static_cast<BYTE>(subs.size());
  std::memcpy(&sid[2], authority, 6);
  std::size_t at = 8;
  for (DWORD s : subs) {
    std::memcpy(&sid[at], &s, 4);
    at += 4;
  }
  return sid;
}

constexpr BYTE kWorld[6] = {0, 0, 0, 0, 0, 1};
constexpr BYTE kNt[6] = {0, 0, 0, 0, 0, 5};

}  // namespace

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, LPHANDLE TokenHandle) {
  if (!TokenHandle) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *TokenHandle = nullptr;
  if (ProcessHandle != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_HANDLE);  // only the calling process is known here
    return FALSE;
  }
  if (!(DesiredAccess & TOKEN_QUERY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto token = std::make_shared<Token>();
  token->groups.push_back(make_sid(kWorld, {0}));
  token->groups.push_back(make_sid(kNt, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS}));
  token->groups.push_back(make_sid(kNt, {SECURITY_AUTHENTICATED_USER_RID}));
  if (zk_identity_is_admin()) token->groups.push_back(make_sid(kNt, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}));
  *TokenHandle = zk_handle_insert(token);
  return TRUE;
}

BOOL GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass, LPVOID TokenInformation,
                         DWORD TokenInformationLength, LPDWORD ReturnLength) {
  auto token = std::static_pointer_cast<Token>(zk_handle_get(TokenHandle, ZkObjectKind::token));
  if (!token) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!ReturnLength || TokenInformationClass != TokenGroups) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The SIDs start right behind the last array entry. With 8-byte pointers, three groups need 8 +
  // 3 * 16 = 56 bytes, and their SIDs add 12 + 16 + 12, so total is 96.
  std::size_t header = offsetof(TOKEN_GROUPS, Groups) + token->groups.size() * sizeof(SID_AND_ATTRIBUTES);
  std::size_t total = header;
  for (const auto& g : token->groups) total += g.size();
  *ReturnLength = static_cast<DWORD>(total);
  if (!TokenInformation || TokenInformationLength < total) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* base = static_cast<BYTE*>(TokenInformation);
  auto* groups = static_cast<TOKEN_GROUPS*>(TokenInformation);
  groups->GroupCount = static_cast<DWORD>(token->groups.size());
  std::size_t at = header;
  for (std::size_t i = 0; i < token->groups.size(); ++i) {
    std::memcpy(base + at, token->groups[i].data(), token->groups[i].size());
    // Points into the caller's own buffer: the SID lives as long as that buffer and must not go to
    // FreeSid.
    groups->Groups[i].Sid = base + at;
    groups->Groups[i].Attributes = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;
    at += token->groups[i].size();
  }
  return TRUE;
}

BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD s0, DWORD s1, DWORD s2, DWORD s3,
                              DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* pSid) {
  if (!authority || !pSid || count > 8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Only the first count values reach the SID; the rest are ignored.
  const DWORD subs[8] = {s0, s1, s2, s3, s4, s5, s6, s7};
  auto* sid = static_cast<BYTE*>(std::calloc(8 + 4 * static_cast<std::size_t>(count), 1));
  if (!sid) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  sid[0] = SID_REVISION;
  sid[1] = count;
  std::memcpy(sid + 2, authority->Value, 6);
  std::memcpy(sid + 8, subs, 4 * static_cast<std::size_t>(count));
  *pSid = sid;
  return TRUE;
}

PVOID FreeSid(PSID pSid) {
  std::free(pSid);
  return nullptr;
}

BOOL IsValidSid(PSID pSid) {
  auto* sid = static_cast<const BYTE*>(pSid);
  // At most 15 sub-authorities, so a valid SID is never longer than 8 + 4 * 15 = 68 bytes.
  return sid && sid[0] == SID_REVISION && sid[1] <= 15 ? TRUE : FALSE;
}

DWORD GetLengthSid(PSID pSid) { return IsValidSid(pSid) ? 8u + 4u * static_cast<const BYTE*>(pSid)[1] : 0u; }

BOOL EqualSid(PSID pSid1, PSID pSid2) {
  if (!IsValidSid(pSid1) || !IsValidSid(pSid2)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD n = GetLengthSid(pSid1);
  // Lets a caller tell FALSE for two valid but different SIDs from FALSE for an invalid one. The
  // lengths are compared first, so memcmp stays within both.
  SetLastError(ERROR_SUCCESS);
  return n == GetLengthSid(pSid2) && std::memcmp(pSid1, pSid2, n) == 0 ? TRUE : FALSE;
}
