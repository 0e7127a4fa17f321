// The outside command library (device-description library kind 3): the five
// entries the header builder resolves by name. Each writes 8-bit text into
// the caller's buffer, takes the buffer size by reference and returns
// nonzero on success; the status word is not read.
#pragma once

#include "platform/base/wintypes.h"

extern "C" {
using MWGetQJCLStringOfNup_t = BOOL (*)(WORD nupCode, char* buffer, DWORD* size, WORD* status);
using MWGetQJCLStringOfHostAddress_t = BOOL (*)(char* buffer, DWORD* size, WORD* status);
using MWGetQJCLStringOfJobOwnerFromInputA_t = BOOL (*)(WORD mode, const char* owner, WORD pagesPerSheet,
                                                       WORD binFlag, char* buffer, DWORD* size, WORD* status);
using MWGetQJCLStringOfJobOwnerStringFromUserHostName_t = BOOL (*)(WORD mode, WORD pagesPerSheet, WORD binFlag,
                                                                   char* buffer, DWORD* size, WORD* status);
using MWGetQJCLStringOfHostNameEx_t = BOOL (*)(DWORD kind, char* buffer, DWORD* size, DWORD reserved,
                                               WORD* status);
}

// Buffer sizes the builder passes.
inline constexpr DWORD QJCL_LIB_NUP_BYTES = 18;
inline constexpr DWORD QJCL_LIB_HOST_ADDRESS_BYTES = 28;
inline constexpr DWORD QJCL_LIB_OWNER_BYTES = 47;
inline constexpr DWORD QJCL_LIB_HOST_NAME_BYTES = 47;
