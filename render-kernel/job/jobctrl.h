// Job control and page sequencing: the state of one print job in the device
// state (started, opened with its job header, physical and logical pages,
// stamp and header drawing, aborted), pages started lazily at the first
// drawing call, the job header deferred to the first page, N-up sheets,
// duplex back faces, white pages and the end of the document. Everything it
// writes goes through the job's writer (kvt_jobwriter.h).
//
// The functions answer 0 for success and -1 (or another non-zero value, the
// OR of failed steps) for failure.
#pragma once

#include "platform/base/wintypes.h"
#include "render-kernel/job/kvt_job.h"

// PDL version thresholds of the model's functions.
inline constexpr DWORD KVT_PDL_MIN = 0x1010501;
inline constexpr DWORD KVT_PDL_MAX = 0x1020009;
inline constexpr DWORD KVT_PDL_DRAWMODES = 0x1010701;
inline constexpr DWORD KVT_PDL_FORM_DECLARATION = 0x1010902;
inline constexpr DWORD KVT_PDL_HOSTBASED = 0x1010901;
inline constexpr DWORD KVT_PDL_SKIP_SECTION = 0x1010903;
inline constexpr DWORD KVT_PDL_UNCHARGED = 0x1020000;
inline constexpr DWORD KVT_PDL_DUPLEX_CHANGE = 0x1020008;
// The user-mode renderer's rule: a version above the floor, capped at
// KVT_PDL_MAX, else the default; its form declaration needs its own version.
inline constexpr DWORD KVT_PDL_UM_FLOOR = 0x1010100;
inline constexpr DWORD KVT_PDL_UM_DEFAULT = 0x1010101;
inline constexpr DWORD KVT_PDL_UM_FORM_DECLARATION = 0x1010802;

// The job's PDL version: printer-data DDM 8205 within 0x1010501-0x1020009
// (the user-mode renderer: above 0x1010100 and at most 0x1020009, else 0x1010101).
DWORD jobCtrl_GetPDLVersion(KvtJob* job);
// Whether the job's PDL version reaches a threshold.
BOOL Qf_IsSupportFunction(const KvtJob* job, DWORD threshold);

// Job life cycle (the document and page entry points call these).
int jobCtrl_Enable(KvtJob* job, HANDLE printer);
int jobCtrl_StartDoc(KvtJob* job, const WCHAR* docName, const WCHAR* outputName);
int jobCtrl_StartPage(KvtJob* job);
int jobCtrl_EndPage(KvtJob* job);
int jobCtrl_EndDoc(KvtJob* job);
int jobCtrl_AbortDoc(KvtJob* job);
int jobCtrl_Disable(KvtJob* job);
int jobCtrl_SetDocInfo(KvtJob* job);
// The fax destination list of the plug-in's escape (faxctrl.h); -1 for a missing argument.
int jobCtrl_setFaxInfo(KvtJob* job, DWORD size, const void* list);
// Before every drawing call: 0 draw, -1 do not (the broken-output flag is set
// when the job is not started or the page could not be started).
int jobCtrl_informStartDDI(KvtJob* job);
int jobCtrl_ResetDC(KvtJob* newJob, KvtJob* oldJob);
// A device reset during a document (DrvResetPDEV): the new device's job takes
// over the old one's blocks, flags and escape state; once the job is opened
// its settings stay, with only what a reset may change (orientation, paper,
// form, source, duplex when it may follow) from the new devmode. 0, or -1
// when a setting could not be carried or the reset is refused.
int jobCtrl_TakeOverDocument(KvtJob* newJob, KvtJob* oldJob);
// The per-page state reset; with records the devmode and document name first.
int jobCtrl_initCGS(KvtJob* job, BOOL withRecords);

// Stamp and header drawing.
int jobCtrl_setStampDrawMode(KvtJob* job, DWORD stamp, DWORD header);
BOOL jobCtrl_isStampDrawMode(const KvtJob* job);
BOOL jobCtrl_isPhysicalStampMode(const KvtJob* job);
BOOL jobCtrl_isStampTransparency(const KvtJob* job);
BOOL jobCtrl_isJobStarted(const KvtJob* job);
BOOL jobCtrl_isJobOpened(const KvtJob* job);

// Private-escape status, set when the device capabilities are filled.
int jobCtrl_privateEscape_init(KvtJob* job);
// The overrides of the outside applications' escapes applied to the devmode
// at the job's start, and the devmode's own values back at its end.
int pesc_ctl_forceDevMode(KvtJob* job);
int pesc_ctl_restoreDevMode(KvtJob* job);
