// A stand-in of the outside phone-book library for tests: uiPhonebook
// records each call (the window and the subkey name) for the test to read
// back; built a second time without the export (PHONEBOOK_NO_EXPORT).
#include <string>

#include "platform/base/wintypes.h"

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int g_calls = 0;
HWND g_window = nullptr;
std::u16string g_subkey;
}  // namespace

#if !PHONEBOOK_NO_EXPORT
STANDIN_EXPORT void uiPhonebook(HWND window, LPCWSTR subkey) {
  ++g_calls;
  g_window = window;
  g_subkey = subkey != nullptr ? subkey : u"";
}
#endif

STANDIN_EXPORT int zk_phonebook_calls() { return g_calls; }
STANDIN_EXPORT HWND zk_phonebook_window() { return g_window; }
STANDIN_EXPORT const char16_t* zk_phonebook_subkey() { return g_subkey.c_str(); }
