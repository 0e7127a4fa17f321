// Common library: whether the outside job-owner tool can stand in for the
// driver's own job-accounting dialog.
#pragma once

#include "core/ddd/ddd_types.h"
#include "platform/base/wintypes.h"

// 1 (0 for null arguments); *enabled is 1 only when the model has capability
// bit 43 and the job-owner tool's in-process component can be created (the
// instance is released at once), else 0.
BOOL qzLib_IsEnableAltVRK(DddFile* device, DWORD* enabled);
