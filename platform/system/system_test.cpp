// The process token and COM classes.
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/com.h"
#include "platform/system/security.h"
#include "platform/system/timeutil.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Whether the token's groups hold S-1-5-32-544, the way the driver asks.
bool token_has_administrators() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | STANDARD_RIGHTS_READ, &token)) return false;
  // Too small on purpose: the first call must fail and report the size, and the second uses
  // exactly that size.
  std::vector<BYTE> buf(16);
  DWORD needed = 0;
  bool ok = GetTokenInformation(token, TokenGroups, buf.data(), static_cast<DWORD>(buf.size()), &needed);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  buf.resize(needed);
  ok = GetTokenInformation(token, TokenGroups, buf.data(), needed, &needed);
  EXPECT_TRUE(ok);
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID admins = nullptr;
  // Two sub-authorities follow the NT authority, 32 and 544; the remaining zeros are unused slots.
  EXPECT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                       &admins));
  bool found = false;
  auto* groups = reinterpret_cast<TOKEN_GROUPS*>(buf.data());
  // Testing ok here keeps the buffer from being read as groups when the second query failed.
  for (DWORD i = 0; ok && i < groups->GroupCount; ++i) found = found || EqualSid(groups->Groups[i].Sid, admins);
  FreeSid(admins);
  CloseHandle(token);
  return found;
}

// A minimal COM object whose count can be watched. Release never deletes, because the test's
// instance is static, and the count starts at 1 for that owner.
struct Tool : IUnknown {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  ULONG refs = 1;
};

}  // namespace

TEST(Security, AdministratorsGroupFollowsTheSwitch) {
  TempSysroot root;
  EXPECT_TRUE(token_has_administrators());
  zk_identity_set_admin(false);
  EXPECT_FALSE(token_has_administrators());
  HANDLE token;
  // A handle that is not the current process gets no token.
  EXPECT_FALSE(OpenProcessToken(reinterpret_cast<HANDLE>(0x77), TOKEN_QUERY, &token));
}

TEST(Com, OnlyRegisteredClassesAreCreated) {
  TempSysroot root;
  const CLSID tool_class{0xA3514640, 0xF49F, 0x425B, {0xBA, 0x11, 0xB7, 0x7F, 0x55, 0x30, 0x0F, 0xE2}};
  const IID tool_iid{0xC451F8D5, 0x6098, 0x4E62, {0xB2, 0x28, 0xA8, 0x1B, 0x3B, 0xCA, 0xF0, 0x09}};
  // Starts non-null, so the null check after the failed call shows that the pointer was cleared.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(tool_class, nullptr, CLSCTX_INPROC_SERVER, tool_iid, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  static Tool tool;
  zk_com_register(tool_class, [&](REFIID riid, void** ppv) -> HRESULT {
    if (!(riid == tool_iid)) return E_NOINTERFACE;
    // The returned pointer carries its own reference: the count goes from 1 to 2 here, and the
    // caller's Release brings it back to 1.
    tool.AddRef();
    *ppv = &tool;
    return S_OK;
  });
  ASSERT_EQ(CoCreateInstance(tool_class, nullptr, CLSCTX_INPROC_SERVER, tool_iid, &object), S_OK);
  EXPECT_EQ(object, &tool);
  static_cast<IUnknown*>(object)->Release();
  // The class is registered but the interface differs, so the factory's own error must reach the
  // caller.
  EXPECT_EQ(CoCreateInstance(tool_class, nullptr, CLSCTX_INPROC_SERVER, IID{}, &object), E_NOINTERFACE);
  // A non-null outer object asks for aggregation, which is refused even with the right interface.
  EXPECT_EQ(CoCreateInstance(tool_class, &tool, CLSCTX_INPROC_SERVER, tool_iid, &object), CLASS_E_NOAGGREGATION);
}

