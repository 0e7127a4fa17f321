// Graphics-state attribute cache: the last stage before an object's output
// function keeps, per attribute, the object written last in the page and
// drops a new one whose bytes equal it.
#pragma once

#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

inline constexpr int SPL_CGS_NOT_CACHED = 18;
inline constexpr int SPL_CGS_BOTH_COLOR = 19;
inline constexpr int SPL_CGS_BOTH_BACK = 20;

// The result of the object's output function, 1 when dropped as unchanged,
// 0 on failure. The cache owns the object afterwards.
int CGSPutObject(SplJob* job, BYTE* object);
int CGSPutAttrObject(SplJob* job, BYTE* object, int slot);
bool IsSameAttr(SplJob* job, const BYTE* cached, const BYTE* object);
int GetAttrID(const BYTE* object);
// Empties the slots, the palette cache and the last raster operation.
int cgs_init_atPage(SplJob* job);
// Empties the slots only.
int cgs_dispose_atPage(SplJob* job);

BYTE* MakeCopySolidColorObj(SplJob* job, const BYTE* object);
BYTE* MakeCopyMaskPatternObj(SplJob* job, const BYTE* object);
BYTE* MakeCopyMaskPatternFObj(SplJob* job, const BYTE* object);
BYTE* MakeCopyRasterPatternObj(SplJob* job, const BYTE* object);
BYTE* MakeCopyRasterPatternFObj(SplJob* job, const BYTE* object);
