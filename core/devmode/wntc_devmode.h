// The reduced test of the driver's own devmode, without a device description.
#pragma once

#include <cstddef>

#include "core/devmode/kvtdevmode.h"

// 1 when dmSpecVersion, dmSize, dmDriverExtra and the private driver version
// are the driver's and the devmode claims no more than devmodeBytes; else 0.
int wNTc_IsDevmodeOurs(const BYTE* devmode, std::size_t devmodeBytes, DmBuild build = kDmBuild);
