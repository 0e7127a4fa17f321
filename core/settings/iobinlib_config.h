// The settings that describe each input tray's paper: five DDM IDs per tray,
// members of the configuration records in the printer data.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr int IOBIN_CONFIG_MEMBERS = 5;

struct IoBinConfigRow {
  WORD tray;                         // input tray number
  WORD ids[IOBIN_CONFIG_MEMBERS];    // DDM IDs of the record's members
};

extern const IoBinConfigRow InputBinConfig[16];

// 1 and the tray's five IDs; 0 (and zeros) for an unknown tray, 0 for a null output.
BOOL ioBinLib_GetInputBinConfig(WORD tray, WORD ids[IOBIN_CONFIG_MEMBERS]);

// 1 and the fourth and fifth members of the record whose first member is
// firstId; 0 (and zeros) when no record starts with it or an output is null.
BOOL ioBinLib_GetDimIdByConfigTray(WORD firstId, WORD* fourthId, WORD* fifthId);
