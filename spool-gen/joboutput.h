// The job's output layer over its sink: opened and closed by the job's
// control records, refusing writes while closed; the live page commands and
// the redirect into a temporary file.
#pragma once

#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

int jobOutput_enable(SplJob* job);
int jobOutput_disable(SplJob* job);
int jobOutput_open(SplJob* job, HANDLE printer, const WCHAR* name);
int jobOutput_close(SplJob* job, int endFlag);
int jobOutput_isOpened(const SplJob* job);
// 0 when the output is open for writing and the sink took the bytes, else -1.
int jobOutput_spool_write(SplJob* job, DWORD count, const void* bytes);
int jobOutput_changeSpool_toTmpFile(SplJob* job);
int jobOutput_stopSpool_toTmpFile(SplJob* job);
int jobOutput_releasejobOutInfo(SplJob* job);

// Live page records (the page store's half comes with stored pages).
int jobOutput_redirect_startpage(SplJob* job, BYTE colorMode, BYTE inputBin, BYTE paper, float width,
                                 float height, DWORD direction);
int jobOutput_redirect_setcoordinate(SplJob* job, const float matrix[6]);
int jobOutput_redirect_showpage(SplJob* job);
int jobOutput_redirect_endpage(SplJob* job);
int _spoolout_startpage(SplJob* job, BYTE colorMode, BYTE inputBin, BYTE paper, float width, float height,
                        DWORD direction);
int jobOutput_informEndDDI(SplJob* job);

bool jobOutput_isFixedAutoColorMode(const SplJob* job);
bool jobOutput_isFixedVagueAutoColor(const SplJob* job);
int jobOutput_setColorModeToColor(SplJob* job);
