// Stages whose Parts arrive with later work, as pass-through seams: the
// temporary-file list and the document monitor. Each succeeds and changes
// nothing.
#pragma once

#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

// Temporary-file list of the driver's registry path: the root is the job's.
void TFReg_SetRegRoot(SplJob* job, const WCHAR* root);
void TFReg_TryAllDelete(SplJob* job);
void TFReg_Entry(SplJob* job, const WCHAR* name);

// The document-monitor client: not installed here.
bool lvdm_IsValid();
