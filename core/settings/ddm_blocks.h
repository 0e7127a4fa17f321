// Sizes and kinds of the three settings blocks that callers own and pass to
// the settings layer by pointer: the devmode, the non-devmode block that
// follows it in the full form, and the printer-data block.
#pragma once

#include "platform/base/wintypes.h"

// Devmode as applications see it: public DEVMODEW and the private part.
inline constexpr DWORD DDM_DEVMODE_PUBLIC_SIZE = 220;
inline constexpr DWORD DDM_DEVMODE_PRIVATE_SIZE = 1336;
inline constexpr DWORD DDM_DEVMODE_SIZE = DDM_DEVMODE_PUBLIC_SIZE + DDM_DEVMODE_PRIVATE_SIZE;  // 1,556

// NonDevDat follows the 1,556-byte devmode in the full form.
inline constexpr DWORD DDM_NONDEVDAT_OFFSET = DDM_DEVMODE_SIZE;
inline constexpr DWORD DDM_NONDEVDAT_SIZE = 3824;
inline constexpr DWORD DDM_DEVMODE_FULL_SIZE = DDM_DEVMODE_SIZE + DDM_NONDEVDAT_SIZE;  // 5,380

// The extended form handed to the renderer adds a 24-byte tail.
inline constexpr DWORD DDM_DEVMODE_TAIL_SIZE = 24;
inline constexpr DWORD DDM_DEVMODE_EXT_SIZE = DDM_DEVMODE_FULL_SIZE + DDM_DEVMODE_TAIL_SIZE;  // 5,404

inline constexpr DWORD DDM_PRINTERDATA_SIZE = 4744;

static_assert(DDM_DEVMODE_SIZE == 1556);
static_assert(DDM_DEVMODE_FULL_SIZE == 5380);
static_assert(DDM_DEVMODE_EXT_SIZE == 5404);

// Block kind of a range of DDM IDs: which block holds its values.
inline constexpr WORD DDM_KIND_DEVMODE = 0;      // base: first byte of the devmode
inline constexpr WORD DDM_KIND_NONDEVDAT = 1;    // base: devmode + 1,556 (full form required)
inline constexpr WORD DDM_KIND_PRINTERDATA = 2;  // base: first byte of the printer data

// Bytes addressable from a kind's base.
inline constexpr DWORD ddm_BlockSize(WORD kind) {
  return kind == DDM_KIND_DEVMODE       ? DDM_DEVMODE_SIZE
         : kind == DDM_KIND_NONDEVDAT   ? DDM_NONDEVDAT_SIZE
         : kind == DDM_KIND_PRINTERDATA ? DDM_PRINTERDATA_SIZE
                                        : 0;
}
