// Stages whose Parts arrive with later work, as pass-through seams: the
// colour pipeline (conversion, the outside colour module's image-link queue,
// rotation and compression), colour judging, the temporary-file list and the
// document monitor. Each succeeds and changes nothing, except that the
// colour stage still reads the pattern pixels that follow a raster pattern's
// head, so the record is read whole.
#pragma once

#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

// The first pipeline stage: runs the rest of the pipeline down to the
// attribute cache and the output function; its result.
int ColorConv(SplJob* job, BYTE* object);

int ColorConv_CreateParam(SplJob* job);
void ColorConv_DeleteParam(SplJob* job);
int ColorJudge_Create(SplJob* job);
void ColorJudge_Delete(SplJob* job);
void ColorJudge_ResetPage(SplJob* job);

// Temporary-file list of the driver's registry path: the root is the job's.
void TFReg_SetRegRoot(SplJob* job, const WCHAR* root);
void TFReg_TryAllDelete(SplJob* job);
void TFReg_Entry(SplJob* job, const WCHAR* name);

// The document-monitor client: not installed here.
bool lvdm_IsValid();
