// Printer-data blocks written by other versions of this driver family: a block
// is recognised by its key (layout version 0x200B, structure version 0x200C,
// size 0x200A, model ID 0x1411) and copied as it is, upgraded member by
// member, translated from an older layout (structure versions below 0x5000)
// or replaced by the defaults.
#pragma once

#include <cstddef>

#include "core/devmode/kvtdevmode.h"

struct Finfo;

// Results of the upgrades (devmodes and printer data alike).
inline constexpr int UPGRADE_UPGRADED = 0;
inline constexpr int UPGRADE_COPIED = 1;
inline constexpr int UPGRADE_DEFAULTS = 2;
inline constexpr int UPGRADE_FAILED = -1;

struct PdKey {
  WORD driverVersion;    // 0x200B
  WORD structVersion;    // 0x200C
  WORD size;             // 0x200A
  WORD modelId;          // 0x1411
};

// The version decision of two keys.
enum class PdVersion { Identical, Upgradable, Legacy, Incompatible };
PdVersion local_VersionUpCheck_PD(const PdKey& old, const PdKey& current);

// The current key from the defaults and the device description's model ID; 1 or 0.
int local_GetCurrentPrinterDataKey(Finfo* finfo, PdKey* key, DmBuild build = kDmBuild);
// The key of a stored block of oldBytes bytes; 1, or 0 when it cannot be read.
// The current model ID stands in for the stored one where older writers did
// not keep it.
int local_GetPrinterDataKeyValue(const BYTE* old, std::size_t oldBytes, const PdKey& current, PdKey* key);

// Converts the stored block old (oldBytes long, which bounds every read
// together with the block's own size 0x200A) into output (4,744 bytes).
// Returns UPGRADE_UPGRADED, _COPIED, _DEFAULTS, or _FAILED for a null
// argument or when not even the defaults can be made.
int CommonConvertPrinterData(const BYTE* old, std::size_t oldBytes, BYTE* output, Finfo* finfo,
                             DmBuild build = kDmBuild);
