// Job control: the job's life from DrvStartDoc to DrvEndDoc.
#include "render-kernel/job/jobctrl.h"

#include <cstring>

#include "core/ddd/ddd_file.h"
#include "core/ddd/qzlib_device.h"
#include "core/settings/coreddm_value.h"
#include "core/settings/ddm_value.h"
#include "core/trace/logout_trace.h"
#include "render-kernel/job/faxctrl.h"
#include "render-kernel/job/form_paper.h"
#include "render-kernel/job/jobinfo_fill.h"
#include "render-kernel/job/kvt_jobwriter.h"
#include "render-kernel/job/pagectl.h"

namespace {
bool aborted(const KvtJob* job) { return (job->pageCtrl.flags & KVT_PC_ABORTED) != 0; }

// A null name becomes an empty one and a long name is cut. Zeros fill the rest of the array, so
// the copy ends in a zero and nothing of an earlier name stays behind it.
void copyName(WCHAR* to, const WCHAR* from) {
  int i = 0;
  for (; from != nullptr && i < KVT_JOBINFO_NAME_UNITS - 1 && from[i] != 0; ++i) to[i] = from[i];
  for (; i < KVT_JOBINFO_NAME_UNITS; ++i) to[i] = 0;
}

// What a job holds only while it runs.
void releaseJobResources(KvtJob* job) { job->startDocFlag = 0; }
}  // namespace

// A missing value counts as 0 and so ends at the lower default of either branch. In user mode,
// versions at or below the floor become KVT_PDL_UM_DEFAULT; otherwise, those up to 0x1010500
// become KVT_PDL_MIN. Both branches cap at KVT_PDL_MAX.
DWORD jobCtrl_GetPDLVersion(KvtJob* job) {
  DWORD_PTR v = CoreDDM_GetValueEx(&job->devmode, job->printerData, 0x200D, 0);
  DWORD version = v == COREDDM_NO_VALUE ? 0 : static_cast<DWORD>(v);
  if (job->rules.userMode) {
    if (version <= KVT_PDL_UM_FLOOR) return KVT_PDL_UM_DEFAULT;
    return version > KVT_PDL_MAX ? KVT_PDL_MAX : version;
  }
  if (version <= 0x1010500) version = KVT_PDL_MIN;
  if (version > KVT_PDL_MAX) version = KVT_PDL_MAX;
  return version;
}

BOOL Qf_IsSupportFunction(const KvtJob* job, DWORD threshold) { return job->jobInfo.pdlVersion >= threshold; }

BOOL jobCtrl_isJobStarted(const KvtJob* job) { return job && (job->pageCtrl.flags & KVT_PC_STARTED) != 0; }
BOOL jobCtrl_isJobOpened(const KvtJob* job) { return job && (job->pageCtrl.flags & KVT_PC_OPENED) != 0; }

// The order matters: the capabilities and the version must be known before the job information is
// built from them. A failure returns before the writer is enabled.
int jobCtrl_Enable(KvtJob* job, HANDLE printer) {
  if (job == nullptr) return -1;
  jobInfo_jobInfo_init(&job->jobInfo);
  if (!qzLib_GetDDDCapabilities(job->dddMain, &job->capabilities)) return -1;
  DWORD version = jobCtrl_GetPDLVersion(job);
  if (jobInfo_jobInfo_initAtJobStart(&job->jobInfo, version, &job->devmode, job->printerData, job->capabilities,
                                     &job->rules) != 0) {
    return -1;
  }
  jobInfo_layoutInfo_init(&job->layoutInfo);
  pageCtrl_init(&job->pageCtrl);
  // Only the low 32 bits of the handle are kept.
  job->jobInfo.hPrinter = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(printer));
  job->jobInfo.openArg = 0;
  return kvtJob_Writer(job)->enable(job);
}

int jobCtrl_StartDoc(KvtJob* job, const WCHAR* docName, const WCHAR* outputName) {
  if (job == nullptr) return -1;
  job->pageCtrl.storeFlags = 0;
  // An assignment, not an OR: it drops the page flags of the previous document, including the
  // aborted one, so a job can start again after an abort.
  job->pageCtrl.flags = KVT_PC_STARTED;
  copyName(job->jobInfo.docName, docName);
  copyName(job->jobInfo.outputName, outputName);
  return kvtJob_Writer(job)->open(job, outputName);
}

// Makes sure a logical page is open before drawing and starts one through jobCtrl_StartPage if
// needed. Drawing outside a started job, or a page that fails to start, marks the job
// KVT_DF_BROKEN.
int jobCtrl_informStartDDI(KvtJob* job) {
  if (job == nullptr || aborted(job)) return -1;
  if (!jobCtrl_isJobStarted(job)) {
    job->flags |= KVT_DF_BROKEN;
    return -1;
  }
  // Stamp and header drawing goes on without a new logical page being opened.
  if (jobCtrl_isStampDrawMode(job)) return 0;
  if (job->pageCtrl.flags & KVT_PC_LOGICAL) return 0;
  if (jobCtrl_StartPage(job) != 0) {
    job->flags |= KVT_DF_BROKEN;
    return -1;
  }
  // StartPage can succeed without opening a logical page, as it does for an active fax, so the
  // flag decides and not its result.
  return (job->pageCtrl.flags & KVT_PC_LOGICAL) ? 0 : -1;
}

int jobCtrl_setFaxInfo(KvtJob* job, DWORD size, const void* list) {
  if (job == nullptr || list == nullptr) return -1;
  return faxCtrl_setFaxInfo(job, size, list);
}

// The document information is set up when the job is not yet opened. Then come the common,
// physical and logical steps, each only if the one before gave 0; the physical one is skipped
// while a physical page is open. A failed step aborts the document.
int jobCtrl_StartPage(KvtJob* job) {
  if (job == nullptr || aborted(job)) return -1;
  if (!jobCtrl_isJobStarted(job) || (job->pageCtrl.flags & KVT_PC_LOGICAL)) return -1;
  int result = 0;
  if (!jobCtrl_isJobOpened(job)) {
    result = jobCtrl_SetDocInfo(job);
    // The job may have been aborted during the set-up, so this is checked again. Any other failure
    // there does not stop the page but is returned at the end.
    if (aborted(job)) return -1;
  }
  if (job->faxCtrl.active) return result;
  int step = StartPage_Common(job);
  if (step == 0 && !(job->pageCtrl.flags & KVT_PC_PHYSICAL)) step = StartPage_Physical(job);
  if (step == 0) step = StartPage_Logical(job);
  if (step != 0) {
    jobCtrl_AbortDoc(job);
    return step;
  }
  return result;
}

int jobCtrl_EndPage(KvtJob* job) {
  if (job == nullptr || aborted(job)) return -1;
  if (job->faxCtrl.active) {
    // For a fax, the document information is set up here if no page has been counted and the job
    // is still not opened.
    if (job->pageCtrl.logicalCount == 0 && !jobCtrl_isJobOpened(job)) jobCtrl_SetDocInfo(job);
    return 0;
  }
  int result = EndPage_Logical(job);
  if (result != 0) jobCtrl_AbortDoc(job);
  return result;
}

int jobCtrl_AbortDoc(KvtJob* job) {
  if (job == nullptr || aborted(job) || !jobCtrl_isJobStarted(job)) return -1;
  // The aborted flag goes up before the writer closes, so a nested call to the page functions or
  // to this one is turned away. The started and opened flags are cleared only after the close; the
  // aborted one stays.
  job->pageCtrl.flags |= KVT_PC_ABORTED;
  int result = kvtJob_Writer(job)->close(job, FALSE);
  releaseJobResources(job);
  job->pageCtrl.flags &= ~(KVT_PC_STARTED | KVT_PC_OPENED);
  return result;
}

int jobCtrl_Disable(KvtJob* job) {
  if (job == nullptr) return -1;
  job->jobInfo.hPrinter = 0;
  job->pageCtrl.flags = 0;
  job->pageCtrl.storeFlags = 0;
  kvtJob_Writer(job)->disable(job);
  releaseJobResources(job);
  return 0;
}

int jobCtrl_ResetDC(KvtJob* newJob, KvtJob* oldJob) {
  if (newJob == nullptr || oldJob == nullptr || aborted(oldJob) || aborted(newJob) ||
      (newJob->pageCtrl.flags & KVT_PC_LOGICAL)) {
    return -1;
  }
  newJob->pageCtrl.flags |= KVT_PC_RESET_DC;
  return 0;
}

int jobCtrl_initCGS(KvtJob* job, BOOL withRecords) { return initCGS(job, withRecords); }

// Carries a running document from the old job to the new one. A return of -1 does not mean that
// nothing was taken over: most state has been copied by the time a setting or jobCtrl_ResetDC
// fails.
int jobCtrl_TakeOverDocument(KvtJob* nj, KvtJob* oj) {
  if (nj == nullptr || oj == nullptr) return -1;
  if (oj->flags & KVT_DF_IN_DOC) {
    nj->patternRes = oj->patternRes;
    nj->fontCacheOn = oj->fontCacheOn;
  }
  // With no document running there is nothing more to hand over, which counts as success.
  if (!(oj->flags & KVT_DF_IN_DOC) && !oj->startDocFlag) return 0;
  bool ok = true;
  nj->jobInfo = oj->jobInfo;
  nj->layoutInfo = oj->layoutInfo;
  nj->pageCtrl = oj->pageCtrl;
  nj->faxCtrl = oj->faxCtrl;
  nj->appMargin = oj->appMargin;
  nj->stampMode = oj->stampMode;
  nj->pescStatus = oj->pescStatus;
  constexpr DWORD kOpened = KVT_PC_STARTED | KVT_PC_OPENED;
  if ((oj->pageCtrl.flags & kOpened) == kOpened) {
    // The document keeps its settings; only what a ResetDC may change comes from the new devmode.
    KVTDEVMODE_FULL fresh = nj->devmode;
    // The new devmode is overwritten here, so writeBack reads the values to keep from the copy in
    // fresh.
    nj->devmode = oj->devmode;
    auto writeBack = [&](WORD id) {
      WORD type = 0;
      DWORD size = 0;
      DWORD_PTR value = 0;
      if (ddm_GetValue(id, &fresh, nj->printerData, &type, &size, &value) != DDM_OK) return false;
      // For type 6 the value read is itself the address of the data, so it is passed on through a
      // pointer variable.
      if (type == 6) {
        const void* text = reinterpret_cast<const void*>(value);
        return ddm_SetValue(id, &nj->devmode, nj->printerData, type, size, &text) == DDM_OK;
      }
      return ddm_SetValue(id, &nj->devmode, nj->printerData, type, size, &value) == DDM_OK;
    };
    // writeBack stands before the && so that every ID is tried even after one has failed.
    for (WORD id : {WORD{7}, WORD{8}, WORD{9}, WORD{10}, WORD{19}}) ok = writeBack(id) && ok;
    if (!oj->outForm.fromFormsDb) {
      // The form's paper changes owner: the new job's own paper is freed first, and the old job's
      // pointer is cleared after the copy so that only one job holds it.
      kvtForm_FreePaper(&nj->outForm);
      nj->outForm = oj->outForm;
      oj->outForm.paper = nullptr;
    }
    ok = writeBack(13) && ok;
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR duplexFollows = 0;
    // Setting 16 comes from the new devmode only if value 0x0546 of the old job is set.
    if (ddm_GetValue(0x0546, &oj->devmode, oj->printerData, &type, &size, &duplexFollows) == DDM_OK &&
        duplexFollows) {
      ok = writeBack(16) && ok;
    }
  } else {
    // A document that is not yet opened keeps the new devmode and takes only the NonDevDat block
    // from the old one.
    std::memcpy(nj->devmode.NonDevDat, oj->devmode.NonDevDat, KVTDM_NONDEVDAT_SIZE);
  }
  nj->flags |= KVT_DF_RESET_PDEV | (oj->flags & (KVT_DF_IN_DOC | KVT_DF_OPENED_BY_PAGE));
  // This runs after pageCtrl was copied, so an open logical page or an abort inherited from the
  // old job makes it refuse.
  if (jobCtrl_ResetDC(nj, oj) != 0) ok = false;
  nj->startDocFlag = oj->startDocFlag;
  return ok ? 0 : -1;
}

// --- stamps and headers ---------------------------------------------------------------------------------
int jobCtrl_setStampDrawMode(KvtJob* job, DWORD stamp, DWORD header) {
  if (job == nullptr) return -1;
  DWORD need = KVT_PC_STARTED | KVT_PC_OPENED | KVT_PC_PHYSICAL;
  if ((job->pageCtrl.flags & need) != need) return -1;
  int result = 0;
  if (stamp != 0) {
    bool was = job->pageCtrl.stampMode != 0;
    job->pageCtrl.stampMode = 1;
    const KvtJobInfo& ji = job->jobInfo;
    if (!was && !ji.stampLogical && !ji.stampPhysical && !ji.headerPrinting) result = -1;
  } else {
    job->pageCtrl.stampMode = 0;
  }
  job->pageCtrl.headerMode = header != 0 ? 1 : 0;
  return result;
}

BOOL jobCtrl_isStampDrawMode(const KvtJob* job) {
  if (job == nullptr) return FALSE;
  // While stamp mode is on, the stamp settings alone decide and the header mode is not looked at.
  if (job->pageCtrl.stampMode) return job->jobInfo.stampLogical || job->jobInfo.stampPhysical;
  return job->pageCtrl.headerMode != 0;
}

BOOL jobCtrl_isPhysicalStampMode(const KvtJob* job) {
  if (job == nullptr) return FALSE;
  const KvtJobInfo& ji = job->jobInfo;
  if (job->pageCtrl.stampMode) {
    if (!ji.stampLogical && !ji.stampPhysical) return FALSE;
    // With both modes on, the header's placement wins over the stamp's own.
    if (job->pageCtrl.headerMode) return !ji.headerOnBooklet;
    return ji.stampPhysical != 0;
  }
  return job->pageCtrl.headerMode && !ji.headerOnBooklet;
}

BOOL jobCtrl_isStampTransparency(const KvtJob* job) {
  if (job == nullptr || !job->pageCtrl.stampMode) return FALSE;
  const KvtJobInfo& ji = job->jobInfo;
  return (ji.stampLogical || ji.stampPhysical) && ji.stampTransparent;
}

int jobCtrl_privateEscape_init(KvtJob* job) {
  if (job == nullptr) return -1;
  DWORD version = jobCtrl_GetPDLVersion(job);
  version = jobInfo_getPDLVersion_forApplink(version, &job->devmode, job->printerData);
  DWORD_PTR v4103 = CoreDDM_GetValueEx(&job->devmode, job->printerData, 0x1007, 0);
  DWORD item5 = 0;
  const DddPrinterInfoDef* def = ddd_PrinterInfoDef(5);
  // The size check keeps the item from being written past the DWORD that receives it. If it is not
  // read, item5 stays 0.
  if (def != nullptr && def->elementSize > 0 && def->elementSize <= sizeof item5) {
    ddd_GetPrinterInfo_orderedItem(job->dddMain, 5, def->elementSize, 0, &item5);
  }
  item5 &= 0xFF;
  // This return comes before the status is touched, so its earlier contents survive.
  if (item5 == 0xFF) return -1;
  KvtPescStatus& s = job->pescStatus;
  s.gateOpen = 0;
  s.pdlVersion = version;
  s.value4103 = v4103 == COREDDM_NO_VALUE ? 0 : static_cast<DWORD>(v4103);
  s.colorCapable = item5 == 2 ? 1 : 0;
  s.devmodeForced = 0;
  s.pageColorModeEnabled = 0;
  for (WORD& o : s.overrides) o = KVT_PESC_NONE;
  s.pageColorMode = KVT_PESC_NONE;
  return 0;
}

namespace {
// DDM IDs of the six overrides, then the colour mode.
constexpr WORD kPescIds[KVT_PESC_OVERRIDES + 1] = {295, 264, 294, 321, 296, 16, 270};
}  // namespace

// Puts the page's overrides into the devmode and keeps the values they replace. Bit i of
// forcedMask, saved[i] and kPescIds[i] belong together: overrides 0 and 3 give mask 0x9.
int pesc_ctl_forceDevMode(KvtJob* job) {
  if (job == nullptr) return -1;
  KvtPescStatus& s = job->pescStatus;
  // Values still forced are put back first; otherwise saved would record forced values as the
  // originals.
  if (s.devmodeForced) pesc_ctl_restoreDevMode(job);
  int r = 0;
  s.forcedMask = 0;
  for (int i = 0; i <= KVT_PESC_OVERRIDES; ++i) {
    // The slot after the overrides is the colour mode, switched by pageColorModeEnabled and
    // written as 0.
    const bool forced = i < KVT_PESC_OVERRIDES ? s.overrides[i] != KVT_PESC_NONE : s.pageColorModeEnabled != 0;
    if (!forced) continue;
    s.saved[i] = DDMS_GetShort(job, kPescIds[i]);
    r |= DDMS_SetShort(job, kPescIds[i], i < KVT_PESC_OVERRIDES ? s.overrides[i] : 0);
    s.forcedMask = static_cast<WORD>(s.forcedMask | (1u << i));
  }
  s.devmodeForced = 1;
  return r;
}

// Puts back only the entries marked in forcedMask. With nothing forced it returns 0, so a repeated
// call changes nothing.
int pesc_ctl_restoreDevMode(KvtJob* job) {
  if (job == nullptr || !job->pescStatus.devmodeForced) return 0;
  KvtPescStatus& s = job->pescStatus;
  int r = 0;
  for (int i = 0; i <= KVT_PESC_OVERRIDES; ++i)
    if (s.forcedMask & (1u << i)) r |= DDMS_SetShort(job, kPescIds[i], s.saved[i]);
  s.forcedMask = 0;
  s.devmodeForced = 0;
  return r;
}
