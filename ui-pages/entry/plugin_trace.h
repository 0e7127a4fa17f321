// The plug-in's devmode dumps to the trace log: an application's devmode is
// copied into a zero-filled block of the full form first, so the dump reads
// only the bytes the devmode claims (and has).
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

// "<INPUT  DEVMODE>" and "<OUTPUT DEVMODE>" under the category (mask
// 0x30000 or 0x40000); a null devmode is left out. Sizes: the bytes each
// block holds at most (the claimed size counts when it is smaller).
void plugin_DumpDevmodes(DWORD category, const void* input, std::size_t inputBytes, const void* output,
                         std::size_t outputBytes, const BYTE* printerData);
