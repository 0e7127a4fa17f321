// Shared between the trace log's line writer and its settings dumps.
#pragma once

#include <cstdarg>

#include "platform/base/wintypes.h"

// Tracing is on and, when bits is not 0, one of the mask bits is set.
bool logout_Enabled(DWORD bits);
DWORD logout_Mask();
// Writes one line (masked, dropped at 514 characters or more).
bool logout_WriteLine(const WCHAR* text);
bool logout_Format(const WCHAR* format, ...);
// The extra IDs of the "LOGOUT.DDMID=" lines.
int logout_ExtraIds(const WORD** ids);
