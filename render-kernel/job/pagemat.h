// Layout matrices: the coordinate matrix that places the application's page
// on the output paper (application and binding margins, print-position
// adjustment, 180-degree turn, zoom, N-up cell and turn, alignment in the
// cell, and the conversion from device dots, y down, to 1/72 inch, y up).
// All arithmetic is on FLOATOBJ. A point (x, y) maps to
// (x m11 + y m21 + dx, x m12 + y m22 + dy); the product A x B applies A first.
// Functions answer 0, or -1 for a missing or out-of-range argument.
#pragma once

#include "platform/engine/floatobj.h"
#include "render-kernel/job/kvt_blocks.h"

struct KvtJob;

int pagemat_setBaseMatrix(FLOATOBJ_XFORM* matrix);  // identity
// out = a x b (a applied first); out may be a or b.
int kvtxform_Concat(FLOATOBJ_XFORM* out, const FLOATOBJ_XFORM* a, const FLOATOBJ_XFORM* b);
// The six values as 32-bit floats (m11, m12, m21, m22, dx, dy).
void kvtxform_ToFloats(const FLOATOBJ_XFORM* matrix, float out[6]);

// The page matrix of logical page index (0-31) on surface (0 front, 1 back).
int pagemat_setPageMatrix_byLayoutInfo(FLOATOBJ_XFORM* out, const KvtLayoutInfo* layout, int logicalIndex, int surface);
// The current page's matrix: the job's layout information with the logical
// index and surface of its page control block.
int pagemat_setPageMatrix_current(KvtJob* job, FLOATOBJ_XFORM* out);
// Matrices for drawing straight on the output paper (shifts in device units).
int pagemat_setPageMatrix_outputPaper(KvtJob* job, FLOATOBJ_XFORM* out, LONG xShift, LONG yShift, DWORD orientation);
int pagemat_setPageMatrix_phsycalStamppPaper(KvtJob* job, FLOATOBJ_XFORM* out, LONG xShift, LONG yShift,
                                             DWORD orientation);
// The orientation of the output paper (1 without information).
DWORD pagemat_getOutputPaperOrient(const KvtJobInfo* jobInfo, const KvtLayoutInfo* layout);
// The device conversion with the caller's resolutions, paper height and shift.
int layout_culcDeviceMatrix(const FLOATOBJ_XFORM* matrix, FLOATOBJ_XFORM* out, LONG xResolution, LONG yResolution,
                            LONG paperHeight, LONG xShift, LONG yShift);
