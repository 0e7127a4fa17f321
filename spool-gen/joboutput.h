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

// Page storing (the page store itself: pagestore.h). Results 0 or -1.
inline constexpr DWORD SPL_STORE_IN_USE = 0x8000;
inline constexpr DWORD SPL_STORE_STORING = 0x8001;
inline constexpr DWORD SPL_STORE_KIND_BITS = 0x003E;
inline constexpr DWORD SPL_STORE_KEEP_PAGE = 0x0002;
inline constexpr WORD SPL_PAGEINFO_SIZE = 116;
int jobOutput_pageStoring_init(SplJob* job, WORD firstPage, WORD count);
int jobOutput_pageStoring_start(SplJob* job, WORD page, DWORD colorMode, DWORD kind, DWORD value1, WORD value2,
                                DWORD value3);
int jobOutput_pageStoring_stop(SplJob* job, WORD page);
int jobOutput_pageStoring_dispose(SplJob* job);
int _pageStoring_getColorInfo(SplJob* job, DWORD* colorMode, BYTE info[SPL_PC_COLOR_INFO_WORDS * 4], WORD page);

// Replay of a stored page (00 EE): matrix null for none, other page negative
// for none, input bin 0xFFFF for the page's own.
int jobOutput_output_aStoredPage_withOtherPageColor(SplJob* job, SHORT page, DWORD kind, const float* matrix,
                                                    SHORT otherPage, DWORD jobColorMode, WORD inputBin);
int _output_aStoredPage(SplJob* job, SHORT page, DWORD flags, BYTE colorArg, const float* matrix, WORD inputBin);
int _get_margedColorModeArg(SplJob* job, SHORT page, SHORT otherPage, DWORD jobColorMode, BYTE* colorArg);
int _get_colorModeArg_forStartpage(DWORD kind, DWORD jobColorMode, BYTE* colorArg);
int _concat_kvtXform(float out[6], const float a[6], const float b[6]);
int _spoolout_setduplex(SplJob* job, const BYTE* startPageParams);
int joboutKVT_SetDuplex(SplJob* job, DWORD mode);
int jobOutput_flushCurrentPage_forColors(SplJob* job);

// Live page records: written now, or kept as command blocks of a stored page.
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
