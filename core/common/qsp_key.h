// The scramble value of the secure-print encoder. It is a setting of the
// driver: read once per process from "qrvtwj.cfg" in the driver directory
// (section "QSP", key "ScrambleValue", decimal or 0x hexadecimal), with
// QSP_DEFAULT_SCRAMBLE_VALUE when the file or the key is missing or invalid.
// Every module of one installation reads the same file, so they agree.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr DWORD QSP_DEFAULT_SCRAMBLE_VALUE = 0x5A3C96E1u;

// The value in force (read on first use).
DWORD QSPGetScrambleValue();

// Forgets the value read, so that the next use reads the configuration again.
void QSPResetScrambleValue();
