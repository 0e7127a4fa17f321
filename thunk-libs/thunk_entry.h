// Entry point logic shared by the three thunk libraries: connect the flat
// thunk with the 16-bit partner on attach and refuse to load when that fails.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/system/thunk.h"

// TRUE when the library may stay loaded. On a failed attach, failureTrace
// (when not null) goes to the debugger.
BOOL thunk_DllEntry(const ZkThunkData32* thunkData, LPCSTR partner16, LPCSTR self32, HINSTANCE instance,
                    DWORD reason, LPCWSTR failureTrace);
