// Filling the job information, layout information and page control blocks
// (kvt_blocks.h) from the devmode, the printer data and the model's
// capability bits when a job starts. Settings are read through their
// availability rules (CoreDDM_GetValueEx).
#pragma once

#include "render-kernel/job/kvt_blocks.h"

// Zero a block; -1 for a null pointer, else 0.
int jobInfo_jobInfo_init(KvtJobInfo* block);
int jobInfo_layoutInfo_init(KvtLayoutInfo* block);
int pageCtrl_init(KvtPageCtrl* block);

// Fills the job information fields that come from the settings, in their
// dependency order. Fields that other code fills (document and output names,
// printer handle and open argument, escape status, form-file switch, marking
// status words, first tray, cover duplex flag) are left as they are. 0, or -1
// when a setting is out of range (the duplex setting).
int jobInfo_jobInfo_initAtJobStart(KvtJobInfo* block, DWORD pdlVersion, const void* devmode, const void* printerData,
                                   ULONGLONG capabilities);
// The same by a renderer's rules (null: the kernel-mode renderer's). The
// user-mode renderer fills the system version, takes an unavailable duplex
// setting (0 or unreadable) as simplex instead of failing, and keeps output
// through a temporary file for jobs whose accounting the document monitor keeps.
struct KvtJobRules;
int jobInfo_jobInfo_initAtJobStart(KvtJobInfo* block, DWORD pdlVersion, const void* devmode, const void* printerData,
                                   ULONGLONG capabilities, const KvtJobRules* rules);
// Fills layout offsets 68 to 148 and 164 to 171; -1 for an out-of-range setting.
int jobInfo_layoutInfo_initAtJobStart(KvtLayoutInfo* layout, const KvtJobInfo* jobInfo, const void* devmode,
                                      const void* printerData, ULONGLONG capabilities);
// Clears the counters (offsets 88 to 97) and offsets 100, 102, 104, 116, 120 and 140.
int pageCtrl_initAtJobStart(KvtPageCtrl* block);
// The PDL version for outside applications: the version when DDM 1332 is
// non-zero, else 0x1010501.
DWORD jobInfo_getPDLVersion_forApplink(DWORD version, const void* devmode, const void* printerData);
