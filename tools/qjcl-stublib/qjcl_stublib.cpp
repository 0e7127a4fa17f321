// A stand-in command library with fixed answers:
//   NLPP  "@NLPP=<code>"
//   HOAD  "@HOAD=192.0.2.10"
//   JOAU  "@JOAU=<mode>:<owner>:<pages per sheet>:<bin flag>"
//         (from user and host: owner "zkuser@zkhost")
//   CNAM  "@CNAM=ZKHOST"
// A text that does not fit the caller's buffer is refused (FALSE).
#include <cstdio>
#include <cstring>

#include "core/jobheader/qjcl_library.h"

// Exports five C functions that format a short answer and pass it to put, which copies it to the
// caller or refuses. A status pointer, when given, receives 0 before the copy, so a refusal shows
// only in the return value. No state is kept between calls. C linkage leaves the names unmangled
// for lookup by name.
#define ZK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The terminator counts: "@CNAM=ZKHOST" has 12 characters and needs a size of 13. *size is only
// read, and a refused buffer is left untouched.
BOOL put(char* buffer, DWORD* size, const char* text) {
  if (buffer == nullptr || size == nullptr) return FALSE;
  std::size_t n = std::strlen(text);
  if (n + 1 > *size) return FALSE;
  std::memcpy(buffer, text, n + 1);
  return TRUE;
}

}  // namespace

ZK_EXPORT BOOL MWGetQJCLStringOfNup(WORD nupCode, char* buffer, DWORD* size, WORD* status) {
  if (status != nullptr) *status = 0;
  char text[32];
  std::snprintf(text, sizeof text, "@NLPP=%u", nupCode);
  return put(buffer, size, text);
}

ZK_EXPORT BOOL MWGetQJCLStringOfHostAddress(char* buffer, DWORD* size, WORD* status) {
  if (status != nullptr) *status = 0;
  return put(buffer, size, "@HOAD=192.0.2.10");
}

ZK_EXPORT BOOL MWGetQJCLStringOfJobOwnerFromInputA(WORD mode, const char* owner, WORD pagesPerSheet, WORD binFlag,
                                                   char* buffer, DWORD* size, WORD* status) {
  if (status != nullptr) *status = 0;
  char text[128];
  // A null owner becomes empty text: mode 1 with 2 pages and flag 0 gives "@JOAU=1::2:0". Longer
  // results are cut to 127 characters.
  std::snprintf(text, sizeof text, "@JOAU=%u:%s:%u:%u", mode, owner != nullptr ? owner : "", pagesPerSheet,
                binFlag);
  return put(buffer, size, text);
}

ZK_EXPORT BOOL MWGetQJCLStringOfJobOwnerStringFromUserHostName(WORD mode, WORD pagesPerSheet, WORD binFlag,
                                                               char* buffer, DWORD* size, WORD* status) {
  if (status != nullptr) *status = 0;
  char text[128];
  std::snprintf(text, sizeof text, "@JOAU=%u:zkuser@zkhost:%u:%u", mode, pagesPerSheet, binFlag);
  return put(buffer, size, text);
}

ZK_EXPORT BOOL MWGetQJCLStringOfHostNameEx(DWORD, char* buffer, DWORD* size, DWORD, WORD* status) {
  if (status != nullptr) *status = 0;
  return put(buffer, size, "@CNAM=ZKHOST");
}
