// Page sequencing and the deferred job header: what the job writes between
// its first drawing call and the end of the document. The functions answer 0
// for success and a non-zero value (-1, or the OR of failed results) otherwise.
#pragma once

#include "platform/base/wintypes.h"
#include "render-kernel/job/kvt_job.h"

int sendJobHeader(KvtJob* job, DWORD destination);
int sendJobFooter(KvtJob* job);
int initCGS(KvtJob* job, BOOL withRecords);
int StartPage_Common(KvtJob* job);
int StartPage_Physical(KvtJob* job);
int StartPage_Logical(KvtJob* job);
int EndPage_Logical(KvtJob* job);
int EndPage_Physical(KvtJob* job);
int skip_backfaceInDuplex(KvtJob* job, BOOL forced);
int output_WhitePage(KvtJob* job, WORD tray);
int outputWhitePage_pdl(KvtJob* job, WORD tray);
int skipNextSurface_pdl(KvtJob* job);
int OutputInsertSheet(KvtJob* job, BOOL first);
BOOL isNeed_InsertWhitePage(KvtJob* job, int kind);
int output_startpage_current(KvtJob* job);
int output_startpage_forWhitePage(KvtJob* job, WORD tray);
// Timeout marks at the points of the job; -1 for an unknown point.
int timestamp_show(KvtJob* job, int point);
// Pattern resolution of the job header.
int kvtJob_sendPatternRes(KvtJob* job);

// Pages whose colour is decided after they are drawn go through the spooler
// side's page store, one page at a time.
int autoColor_start(KvtJob* job);
int autoColor_endPage(KvtJob* job);
