/*
 * Looks up one setting by id under the job's devmode lock and copies the result out before
 * unlocking, so callers get no pointer into shared data.
 */
#include "spool-gen/spl_settings.h"

#include <mutex>

#include "core/settings/ddm_value.h"

DWORD spl_setting_number(SplJob* job, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  std::lock_guard<std::mutex> lock(job->devmodeLock);
  return ddm_GetValue(id, job->devmode, job->printerData, &type, &size, &v) == 0 ? static_cast<DWORD>(v) : 0;
}

void spl_setting_string(SplJob* job, WORD id, WCHAR* out, std::size_t capacity, bool snapshot) {
  if (!out || capacity == 0) return;
  out[0] = 0;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  std::lock_guard<std::mutex> lock(job->devmodeLock);
  const BYTE* devmode = snapshot ? job->devmodeSnapshot : job->devmode;
  if (ddm_GetValue(id, devmode, job->printerData, &type, &size, &v) != 0 || v == 0) return;
  const auto* text = reinterpret_cast<const WCHAR*>(v);
  std::size_t n = 0;
  // size is in bytes: 8 allows 4 characters, but with capacity 4 the copy stops at 3, leaving room
  // for the terminator.
  for (; n + 1 < capacity && n < size / 2 && text[n] != 0; ++n) out[n] = text[n];
  out[n] = 0;
}
