// The driver's private devmode: the public DEVMODEW followed by the private
// part, in its three forms (application 1,556, full 5,380, extended 5,404 bytes).
// Offsets are part of the stored format: documents and older drivers keep them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/wintypes.h"

// Sizes of the three forms and their parts.
inline constexpr std::size_t KVTDM_PUBLIC_SIZE = 220;
inline constexpr std::size_t KVTDM_PRIVATE_SIZE = 1336;
inline constexpr std::size_t KVTDM_APP_SIZE = 1556;
inline constexpr std::size_t KVTDM_NONDEVDAT_OFFSET = 1556;
inline constexpr std::size_t KVTDM_NONDEVDAT_SIZE = 3824;
inline constexpr std::size_t KVTDM_FULL_SIZE = 5380;
inline constexpr std::size_t KVTDM_TAIL_OFFSET = 5380;
inline constexpr std::size_t KVTDM_TAIL_SIZE = 24;
inline constexpr std::size_t KVTDM_EXT_SIZE = 5404;
inline constexpr std::size_t KVTDM_PRINTERDATA_SIZE = 4744;

// Form selector of the dm* operations: 1 the application form, anything else the full form.
inline constexpr WORD KVTDM_FORM_APP = 1;
inline constexpr WORD KVTDM_FORM_FULL = 2;

// Identity values.
inline constexpr WORD KVTDM_SPEC_VERSION = 0x0401;
inline constexpr WORD KVTDM_DM_DRIVER_VERSION = 0x5120;
inline constexpr WORD KVTDM_STRUCT_VERSION = 0x5120;
inline constexpr WORD KVTDM_DRIVER_VERSION_OLDER = 0x1006;
inline constexpr WORD KVTDM_DRIVER_VERSION_NEWER = 0x100A;
inline constexpr WORD KVTDM_DM_SIZE = 220;
inline constexpr WORD KVTDM_DM_SIZE_SHORT = 212;
inline constexpr WORD KVTDM_DRIVER_EXTRA = 1336;
inline constexpr WORD KVTDM_DRIVER_EXTRA_EXT = 5184;
inline constexpr WORD KVTDM_TAIL_SIZE_WORD = 24;
inline constexpr int KVTDM_MODEL_NAME_CHARS = 32;

// The private part, offsets counted from the start of the whole devmode. Only the
// identity fields and the three flag words are named here; every other setting
// is reached by its DDM ID through the item tables.
struct KVTPRIVATE {
  WORD DmStructVersion;                        // 220, DDM 0x0101
  WORD DriverVersion;                          // 222, DDM 0x0102
  WCHAR ModelName[KVTDM_MODEL_NAME_CHARS];     // 224, DDM 0x0103
  DWORD BitFlag1;                              // 288, DDM 0x0104: flags 0x0501-0x0520
  DWORD BitFlag2;                              // 292, DDM 0x0105: flags 0x0521-0x0540
  BYTE Settings1[1516 - 296];                  // 296..1515
  DWORD BitFlag3;                              // 1516, DDM 0x01CE: flags 0x0541-0x0560
  BYTE Settings2[1550 - 1520];                 // 1520..1549 (last used byte 1549, DDM 0x01D3)
  BYTE Reserved[6];                            // 1550..1555, zero
};

// Application form: what applications and DrvConvertDevMode see.
struct KVTDEVMODE {
  DEVMODEW dm;
  KVTPRIVATE priv;
};

// The 24-byte tail of the extended form.
struct KVTDEVMODE_TAIL {
  WORD wSize;              // 5380: 24
  WORD wFormNumber;        // 5382: dmPaperSize whose margins follow, or 0
  WORD wPaperID;           // 5384: the device description's paper ID of that form
  WORD wMargin[4];         // 5386: application margins of that paper
  WORD wZero;              // 5394
  DWORD dwFormsDatabase;   // 5396: 1 when forms-database paper support is on
  DWORD dwColorEnforced;   // 5400: 1 when the colour mode is enforced by pre-configuration
};

// Full form: what the driver keeps in memory.
struct KVTDEVMODE_FULL {
  KVTDEVMODE kvt;
  BYTE NonDevDat[KVTDM_NONDEVDAT_SIZE];
};

// Extended form: handed to the rendering library.
struct KVTDEVMODE_EXT {
  KVTDEVMODE_FULL full;
  KVTDEVMODE_TAIL tail;
};

static_assert(sizeof(KVTPRIVATE) == KVTDM_PRIVATE_SIZE);
static_assert(sizeof(KVTDEVMODE) == KVTDM_APP_SIZE);
static_assert(sizeof(KVTDEVMODE_FULL) == KVTDM_FULL_SIZE);
static_assert(sizeof(KVTDEVMODE_TAIL) == KVTDM_TAIL_SIZE);
static_assert(sizeof(KVTDEVMODE_EXT) == KVTDM_EXT_SIZE);
static_assert(KVTDM_PUBLIC_SIZE + KVTDM_PRIVATE_SIZE == KVTDM_APP_SIZE);
static_assert(KVTDM_APP_SIZE + KVTDM_NONDEVDAT_SIZE == KVTDM_FULL_SIZE);
static_assert(KVTDM_PUBLIC_SIZE + KVTDM_DRIVER_EXTRA_EXT == KVTDM_EXT_SIZE);
static_assert(offsetof(KVTDEVMODE, priv) == 220);
static_assert(offsetof(KVTDEVMODE, priv) + offsetof(KVTPRIVATE, DmStructVersion) == 220);
static_assert(offsetof(KVTDEVMODE, priv) + offsetof(KVTPRIVATE, DriverVersion) == 222);
static_assert(offsetof(KVTDEVMODE, priv) + offsetof(KVTPRIVATE, ModelName) == 224);
static_assert(offsetof(KVTDEVMODE, priv) + offsetof(KVTPRIVATE, BitFlag1) == 288);
static_assert(offsetof(KVTDEVMODE, priv) + offsetof(KVTPRIVATE, BitFlag2) == 292);
static_assert(offsetof(KVTDEVMODE, priv) + offsetof(KVTPRIVATE, BitFlag3) == 1516);
static_assert(offsetof(KVTDEVMODE, priv) + offsetof(KVTPRIVATE, Reserved) == 1550);
static_assert(offsetof(KVTDEVMODE_FULL, NonDevDat) == KVTDM_NONDEVDAT_OFFSET);
static_assert(offsetof(KVTDEVMODE_EXT, tail) == KVTDM_TAIL_OFFSET);
static_assert(offsetof(KVTDEVMODE_EXT, tail) + offsetof(KVTDEVMODE_TAIL, wFormNumber) == 5382);
static_assert(offsetof(KVTDEVMODE_EXT, tail) + offsetof(KVTDEVMODE_TAIL, wPaperID) == 5384);
static_assert(offsetof(KVTDEVMODE_EXT, tail) + offsetof(KVTDEVMODE_TAIL, wMargin) == 5386);
static_assert(offsetof(KVTDEVMODE_EXT, tail) + offsetof(KVTDEVMODE_TAIL, wZero) == 5394);
static_assert(offsetof(KVTDEVMODE_EXT, tail) + offsetof(KVTDEVMODE_TAIL, dwFormsDatabase) == 5396);
static_assert(offsetof(KVTDEVMODE_EXT, tail) + offsetof(KVTDEVMODE_TAIL, dwColorEnforced) == 5400);

// Which of the two builds' differences apply: the newer build writes and checks
// driver version 0x100A and tests the structure version 0x0101 in place of 0x0102.
// Functions that differ take the build as their last argument; its default is
// the build of the calling source file (ZK_NEWER_BUILD defined for the newer
// build). kDmBuild has internal linkage, so both builds may meet in one program.
enum class DmBuild : int { Older = 0, Newer = 1 };
#if defined(ZK_NEWER_BUILD)
constexpr DmBuild kDmBuild = DmBuild::Newer;
#else
constexpr DmBuild kDmBuild = DmBuild::Older;
#endif

inline constexpr WORD kvtdm_DriverVersion(DmBuild build) {
  return build == DmBuild::Newer ? KVTDM_DRIVER_VERSION_NEWER : KVTDM_DRIVER_VERSION_OLDER;
}

// Little-endian field access at a fixed offset of a byte buffer, for readers of
// outside devmodes that must not assume alignment. The caller has checked the bounds.
inline WORD kvtdm_ReadWord(const BYTE* p, std::size_t off) {
  return static_cast<WORD>(p[off] | (p[off + 1] << 8));
}
inline DWORD kvtdm_ReadDword(const BYTE* p, std::size_t off) {
  return static_cast<DWORD>(p[off]) | (static_cast<DWORD>(p[off + 1]) << 8) |
         (static_cast<DWORD>(p[off + 2]) << 16) | (static_cast<DWORD>(p[off + 3]) << 24);
}

// The size a devmode claims for itself: dmSize + dmDriverExtra (needs 72 bytes to read).
inline std::size_t kvtdm_ClaimedSize(const BYTE* p) {
  return static_cast<std::size_t>(kvtdm_ReadWord(p, 68)) + kvtdm_ReadWord(p, 70);
}

// The size of a devmode from outside whose caller does not know how many bytes
// it has: its own dmSize + dmDriverExtra are then the bound.
inline constexpr std::size_t KVTDM_SIZE_UNKNOWN = static_cast<std::size_t>(-1);
// Bytes of the public fields up to and including dmSize and dmDriverExtra.
inline constexpr std::size_t KVTDM_SIZE_FIELDS_END = 72;

// How many bytes of an outside devmode may be read: what it claims, and no
// more than the caller has (bytes, or KVTDM_SIZE_UNKNOWN). 0 when not even its
// size fields are there or it claims less than them.
inline std::size_t kvtdm_ReadableSize(const BYTE* p, std::size_t bytes) {
  if (p == nullptr || bytes < KVTDM_SIZE_FIELDS_END) return 0;
  const std::size_t claimed = kvtdm_ClaimedSize(p);
  if (claimed < KVTDM_SIZE_FIELDS_END) return 0;
  return claimed < bytes ? claimed : bytes;
}
