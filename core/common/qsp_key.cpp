/*
 * Supplies the scramble value from a process-wide cache that is filled from the configuration on
 * first use. A reset clears only the flag, so the next call reads again and replaces the value.
 */
#include "core/common/qsp_key.h"

#include <atomic>

#include "core/common/qzlib_module.h"
#include "core/common/qzlib_util.h"
#include "platform/base/unicode.h"
#include "platform/system/profile.h"

namespace {

std::atomic<bool> g_read{false};
std::atomic<DWORD> g_value{QSP_DEFAULT_SCRAMBLE_VALUE};

// A missing, malformed or zero value (which would leave the text plain) keeps
// the default.
DWORD local_ReadScrambleValue() {
  WCHAR cfg[MAX_PATH] = {};
  if (!qzlib_GetDriverDirectory(cfg, sizeof cfg)) return QSP_DEFAULT_SCRAMBLE_VALUE;
  // The directory already ends in a backslash, so the name is appended directly.
  const size_t n = u16_len(cfg);
  if (!u16_copy(cfg + n, MAX_PATH - n, u"qrvtwj.cfg")) return QSP_DEFAULT_SCRAMBLE_VALUE;
  WCHAR value[32] = {};
  GetPrivateProfileStringW(u"QSP", u"ScrambleValue", u"", value, 32, cfg);
  DWORD v = 0;
  if (!qzLib_StringToDWORD(value, &v) || v == 0) return QSP_DEFAULT_SCRAMBLE_VALUE;
  return v;
}

}  // namespace

DWORD QSPGetScrambleValue() {
  // Acquire pairs with the release store below: a thread that sees the flag set also sees the
  // value stored before it.
  if (!g_read.load(std::memory_order_acquire)) {
    g_value.store(local_ReadScrambleValue(), std::memory_order_relaxed);
    g_read.store(true, std::memory_order_release);
  }
  return g_value.load(std::memory_order_relaxed);
}

void QSPResetScrambleValue() { g_read.store(false, std::memory_order_release); }
