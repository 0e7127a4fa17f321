// Form registration output: between FF DE and FF DD the job's bytes go both
// to the printer and to a form file in the form directory of the settings.
#pragma once

#include "platform/base/wintypes.h"
#include "spool-gen/fax/formdir.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/spl_job.h"

// The form file of the folder and registration name of the settings, for
// both builds' output: checks both, makes the folder (asking the user when a
// level cannot be made), then sends every byte of the sink to the printer and
// the file. 0 with the file's path in path (FORMDIR_MAX_PATH + 1 characters),
// or 0 with path empty when the folder cannot be made and the user goes on
// (printer only); -1 when refused, cancelled or the file cannot be opened.
int formReg_StartFormFile(JobData* sink, const WCHAR* directory, const WCHAR* name, WCHAR* path);

// FF DE: 0, or -1 (the job stops). A directory the user lets go (OK after the
// warning) gives 0 without a form file.
int jobOutput_changeSpool_forFormRegister(SplJob* job);
int jobOutput_changeSpool_forFormRegister_pdl(SplJob* job);
// FF DD: ends the file output; 0, or -1 when a write to the printer or the
// file failed (the form file is then removed).
int jobOutput_stopSpool_forFormRegister(SplJob* job);
// Ends a form file still being written and removes the job's form file, if
// any: a form file that may miss bytes the printer got would register a
// broken form.
void formReg_RemoveFormFile(SplJob* job);

// The handler of FF DE and FF DD (no payload); nonzero on success.
int splFormReg_Parse(SplJob* job, WORD code, DWORD length);
