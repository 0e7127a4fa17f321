/*
 * Hands process attach and detach to ThunkConnect32, answers other reasons with TRUE before
 * looking at the thunk data, and turns a refused connection into FALSE.
 */
#include "thunk-libs/thunk_entry.h"

#include "platform/system/module.h"
#include "platform/system/msgbox.h"

BOOL thunk_DllEntry(const ZkThunkData32* thunkData, LPCSTR partner16, LPCSTR self32, HINSTANCE instance,
                    DWORD reason, LPCWSTR failureTrace) {
  if (reason != DLL_PROCESS_ATTACH && reason != DLL_PROCESS_DETACH) return TRUE;
  if (ThunkConnect32(thunkData, partner16, self32, instance, reason)) return TRUE;
  if (failureTrace) OutputDebugStringW(failureTrace);
  return FALSE;
}
