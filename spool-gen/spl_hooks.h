// The seven spooler hooks' workers and the hand-off of the spooler's buffers
// to the job's parser thread: DrvSplWritePrinter publishes a buffer and waits
// until the parser has copied its last byte; the parser reads exactly the
// bytes each record asks for, across any number of buffers.
#pragma once

#include "core/devmode/cddd.h"
#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

HANDLE DDI_DrvSplStartDoc(HANDLE printer, DWORD jobId);
BOOL DDI_DrvSplWritePrinter(HANDLE job, LPVOID buffer, DWORD count, LPDWORD written);
BOOL DDI_DrvSplStartPage(HANDLE job);
BOOL DDI_DrvSplEndPage(HANDLE job);
void DDI_DrvSplEndDoc(HANDLE job);
void DDI_DrvSplClose(HANDLE job);
void DDI_DrvSplAbort(HANDLE job);

// Spooler side of the hand-off: the health flag (TRUE while the job is sound).
BOOL DataAvail(SplJob* job, const BYTE* buffer, DWORD count, DWORD* written);
// Parser side: copies n bytes; fewer only at the end of input or after the
// parser has stopped.
DWORD GetData(SplJob* job, BYTE* destination, DWORD n);
// Stops the job: health 0, the output disabled, a waiting writer released.
void spl_job_fail(SplJob* job);

// Releases the colour conversion parameters, the colour judging information
// and the outside compressor handles (at the end-job record and at abort).
void spl_release_colour_and_compressors(SplJob* job);

// The document-monitor job: 1 reset, 3 when the monitor failed, 6 for none.
int lvdm_Reset(HANDLE monitorJob);
// Announces the job to the document monitor when the printer (0x2009) and
// the job (0x0529) both ask for it and the monitor is installed: the monitor
// job (null when none) and its identifier text (LVDM_ID_BYTES bytes).
// index and count name the fax destinations the monitor job covers.
HANDLE spl_monitor_ready(SplJob* job, Finfo* finfo, const WCHAR* userName, WORD index, WORD count,
                         char* identifier);
