// Form registration output: between FF DE and FF DD the job's bytes go both
// to the printer and to a form file in the form directory of the settings.
#pragma once

#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

// FF DE: 0, or -1 (the job stops). A directory the user lets go (OK after the
// warning) gives 0 without a form file.
int jobOutput_changeSpool_forFormRegister(SplJob* job);
int jobOutput_changeSpool_forFormRegister_pdl(SplJob* job);
// FF DD: ends the file output; 0 or -1.
int jobOutput_stopSpool_forFormRegister(SplJob* job);

// The handler of FF DE and FF DD (no payload); nonzero on success.
int splFormReg_Parse(SplJob* job, WORD code, DWORD length);
