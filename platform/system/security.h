// The process token and security identifiers, as far as callers ask whether
// the user belongs to the Administrators group. The token's groups follow the
// stand-in's administrator switch (zk_identity_set_admin in platform/system/timeutil.h):
// Everyone, Users and Authenticated Users always, and Administrators
// (S-1-5-32-544) for an administrator.
#pragma once

#include "platform/base/handle.h"
#include "platform/base/wintypes.h"

using PSID = void*;

struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};
using PSID_IDENTIFIER_AUTHORITY = SID_IDENTIFIER_AUTHORITY*;

// Binary form of a SID: revision 1, the sub-authority count, the 6-byte
// authority (big-endian), then the sub-authorities.
struct SID {
  BYTE Revision;
  BYTE SubAuthorityCount;
  SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
  DWORD SubAuthority[1];
};
static_assert(sizeof(SID) == 12);

struct SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
};

struct TOKEN_GROUPS {
  DWORD GroupCount;
  SID_AND_ATTRIBUTES Groups[1];
};
using PTOKEN_GROUPS = TOKEN_GROUPS*;

enum TOKEN_INFORMATION_CLASS { TokenUser = 1, TokenGroups = 2 };

inline constexpr DWORD TOKEN_QUERY = 0x0008;
inline constexpr DWORD STANDARD_RIGHTS_READ = 0x00020000;
inline constexpr DWORD SE_GROUP_MANDATORY = 0x00000001;
inline constexpr DWORD SE_GROUP_ENABLED_BY_DEFAULT = 0x00000002;
inline constexpr DWORD SE_GROUP_ENABLED = 0x00000004;
inline constexpr BYTE SID_REVISION = 1;
inline constexpr DWORD SECURITY_BUILTIN_DOMAIN_RID = 32;
inline constexpr DWORD DOMAIN_ALIAS_RID_ADMINS = 544;
inline constexpr DWORD DOMAIN_ALIAS_RID_USERS = 545;
inline constexpr DWORD SECURITY_AUTHENTICATED_USER_RID = 11;
#define SECURITY_NT_AUTHORITY {{0, 0, 0, 0, 0, 5}}
#define SECURITY_WORLD_SID_AUTHORITY {{0, 0, 0, 0, 0, 1}}

// A pseudo handle that stands for the calling process.
HANDLE GetCurrentProcess();
// The token is closed with CloseHandle.
BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, LPHANDLE TokenHandle);
// TokenGroups only: a TOKEN_GROUPS with its SIDs packed behind it. A too-small
// buffer: ERROR_INSUFFICIENT_BUFFER with the size in *ReturnLength.
BOOL GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass, LPVOID TokenInformation,
                         DWORD TokenInformationLength, LPDWORD ReturnLength);
BOOL AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority, BYTE nSubAuthorityCount,
                              DWORD nSubAuthority0, DWORD nSubAuthority1, DWORD nSubAuthority2, DWORD nSubAuthority3,
                              DWORD nSubAuthority4, DWORD nSubAuthority5, DWORD nSubAuthority6, DWORD nSubAuthority7,
                              PSID* pSid);
PVOID FreeSid(PSID pSid);  // null on success
BOOL IsValidSid(PSID pSid);
DWORD GetLengthSid(PSID pSid);
BOOL EqualSid(PSID pSid1, PSID pSid2);
