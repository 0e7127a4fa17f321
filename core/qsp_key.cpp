/*
 * Caches one DWORD until a reset. The flag is stored with release after the value, so a thread
 * that sees it set also sees the value.
 */
#include "core/qsp_key.h"

#include <atomic>

namespace {

std::atomic<bool> g_read{false};
std::atomic<DWORD> g_value{QSP_DEFAULT_SCRAMBLE_VALUE};

DWORD local_ReadScrambleValue() { return QSP_DEFAULT_SCRAMBLE_VALUE; }

}  // namespace

DWORD QSPGetScrambleValue() {
  if (!g_read.load(std::memory_order_acquire)) {
    g_value.store(local_ReadScrambleValue(), std::memory_order_relaxed);
    g_read.store(true, std::memory_order_release);
  }
  return g_value.load(std::memory_order_relaxed);
}

void QSPResetScrambleValue() { g_read.store(false, std::memory_order_release); }
