// Process-wide state of the user-mode renderer: its eight critical-section
// slots, the binding of the devmode-access library through which every
// setting is read, the device-font lock, and the cached system version tests.
#pragma once

#include "platform/base/wintypes.h"

// Critical-section slots (numbers 8 and above do nothing).
inline constexpr int UM_CS_DDD = 0;          // opening and closing the device description
inline constexpr int UM_CS_RESOURCE = 1;     // the resource file's reference count
inline constexpr int UM_CS_TEMPFILES = 2;    // the temporary-file list in the registry
inline constexpr int UM_CS_FONTSUBST = 3;    // the font-substitution cache
inline constexpr int UM_CS_DMA = 4;          // the devmode-access library's count and binding
inline constexpr int UM_CS_LOCALTIME = 5;    // local time of job-header and accounting texts
inline constexpr int UM_CS_OSVERSION = 6;    // the cached version tests
inline constexpr int UM_CS_LETTERPAPER = 7;  // the letter-paper flag
inline constexpr int UM_CS_SLOTS = 8;
inline constexpr DWORD UM_CS_SPIN_COUNT = 4000;

void um_EnterCS(int slot);
void um_LeaveCS(int slot);
// Creates the eight slots (DrvEnableDriver).
void um_CreateSections();
BOOL um_IsSectionCreated(int slot);

// String of this library's own table that names the devmode-access library.
inline constexpr UINT UM_IDS_DMA_LIBRARY = 32766;

// One more user of the devmode-access library: the first loads it from the
// driver directory (name from string 32766) and binds dma_GetValue and
// dma_SetValue, through which the core's settings layer then reads and writes.
// TRUE when bound; a failed load leaves nothing loaded and the count at 0.
BOOL local_LoadDmaLibrary();
// One user less; the last one unbinds and frees the library. Never below zero.
void local_UnloadDmaLibrary();
WORD um_DmaLoadCount();

// The device-font lock and tree (DrvEnableDriver, DrvDisableDriver).
void um_EnableDeviceFonts();
void um_DisableDeviceFonts();
BOOL um_IsDeviceFontLockCreated();

// Windows XP (5.1) or later, Windows Vista (6.0) or later: each computed once.
BOOL um_IsWindowsXPOrLater();
BOOL um_IsWindowsVistaOrLater();
// Forgets the cached tests (tests that change the reported version).
void um_ResetVersionTests();
