// The engine's device capabilities (GDIINFO) and device information
// (DEVINFO) of a device: resolution, page and imageable area from the job's
// forms and settings, colour depth, halftone and style steps, the default
// palette. Both renderers answer DrvEnablePDEV with them.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "render-kernel/job/kvt_job.h"

// Fills GDIINFO (at most size bytes) from the job's current form and settings
// and sets the private-escape status. FALSE when the form's size cannot be read.
BOOL kvtDev_FillGdiInfo(KvtJob* job, LONG logicalDpi, GDIINFO* out, ULONG size);
// Fills DEVINFO (at most size bytes); *palette is replaced by a new default
// palette (the old one deleted). FALSE when the palette cannot be made.
BOOL kvtDev_FillDevInfo(KvtJob* job, HPALETTE* palette, DEVINFO* out, ULONG size);
