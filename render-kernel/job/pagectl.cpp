// Page sequencing and the deferred job header.
#include "render-kernel/job/pagectl.h"

#include "core/ddd/qzlib_device.h"
#include "core/trace/logout_trace.h"
#include "render-kernel/job/booklet_poster.h"
#include "render-kernel/job/faxctrl.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/jobinfo_fill.h"
#include "render-kernel/job/kvt_jobwriter.h"
#include "render-kernel/job/pagemat.h"
#include "render-kernel/job/paper_decide.h"
#include "render-kernel/job/storedpage.h"

namespace {
// FormName::text has one element more than this, which stays zero as the terminator.
constexpr int kFormNameChars = 9;

const KvtJobWriter* W(const KvtJob* job) { return kvtJob_Writer(job); }
bool aborted(const KvtJob* job) { return (job->pageCtrl.flags & KVT_PC_ABORTED) != 0; }
// The whole mask has to match. A store that is set up but between two pages must not count as
// storing, or the next page would not open its record.
bool storing(const KvtJob* job) { return (job->pageCtrl.storeFlags & KVT_STORE_STORING) == KVT_STORE_STORING; }
WORD sidesPerSheet(const KvtJob* job) { return job->jobInfo.duplex == 2 ? 2 : 1; }
bool autoColor(const KvtJob* job) { return job->jobInfo.colorMode == 0 || job->jobInfo.autoColorDetect; }

// A form name setting, at most nine characters.
struct FormName {
  WCHAR text[kFormNameChars + 1] = {};
};
FormName formName(KvtJob* job, WORD ddmId) {
  FormName n;
  const WCHAR* s = DDMS_GetPStr(job, ddmId);
  // A null setting leaves the name empty, and of a twelve-character name the first nine are kept.
  // The last element is never written, so the string stays terminated.
  for (int i = 0; s != nullptr && i < kFormNameChars && s[i] != 0; ++i) n.text[i] = s[i];
  return n;
}

// surfaceIndex is not wrapped here. After the front of a duplex sheet it is 1, which tells
// skip_backfaceInDuplex that a back face is open; after the back it is 2, and StartPage_Physical
// turns that into surface 0 of the next sheet.
void advancePhysical(KvtJob* job) {
  KvtPageCtrl& pc = job->pageCtrl;
  pc.logicalIndex = 0;
  ++pc.physicalCount;
  ++pc.surfaceIndex;
}

// Derives the job's state in order of dependence. Overrides go into the devmode first, because
// jobInfo is filled from it; the layout comes after the papers and the tray it is built on.
int setJobCtrl_atJobStart(KvtJob* job) {
  // An override the model has no setting for leaves that setting as it is; the job goes on.
  if (pesc_ctl_forceDevMode(job) != 0) Logout_OutputString(u"page control: an override of the private escapes did not apply");
  if (!qzLib_GetDDDCapabilities(job->dddMain, &job->capabilities)) return -1;
  DWORD version = jobCtrl_GetPDLVersion(job);
  if (jobInfo_jobInfo_initAtJobStart(&job->jobInfo, version, &job->devmode, job->printerData, job->capabilities,
                                     &job->rules) != 0) {
    return -1;
  }
  KvtLayoutInfo& l = job->layoutInfo;
  l.appMargin = {job->appMargin.left, job->appMargin.right, job->appMargin.top, job->appMargin.bottom,
                 job->appMargin.paperId};
  if (getInputPaper(job) != 0 || getOutputPaper(job) != 0) return -1;
  WORD tray = 0;
  if (getInputTray(job, &tray) != 0) return -1;
  l.inputTray = tray;
  if (jobInfo_layoutInfo_initAtJobStart(&l, &job->jobInfo, &job->devmode, job->printerData, job->capabilities) != 0) {
    return -1;
  }
  pageCtrl_initAtJobStart(&job->pageCtrl);
  return get_PaperDirection(job, &job->pageCtrl.paperDirection, TRUE);
}

// Results are ORed, so the later records are still attempted after a failed one and the failure
// stays in the answer.
int sendJobStartRecords(KvtJob* job) {
  const KvtJobWriter* w = W(job);
  int r = w->startJobInfo(job);
  r |= w->sendStruct(job, KvtStruct::PrinterData);
  r |= w->sendStruct(job, KvtStruct::JobInfo);
  r |= w->sendStruct(job, KvtStruct::LayoutInfo);
  r |= w->sendStruct(job, KvtStruct::PageCtrl);
  return r;
}
}  // namespace

int timestamp_show(KvtJob* job, int point) {
  // BackfaceSkipped is the last mark, so it bounds the range: point 8 passes, 9 is refused before
  // anything reaches the writer.
  if (point < 0 || point > static_cast<int>(KvtMark::BackfaceSkipped)) return -1;
  return W(job)->mark(job, static_cast<KvtMark>(point));
}

int kvtJob_sendPatternRes(KvtJob* job) {
  // Setting 0x0182 at 1 takes the resolution from 0x000E, otherwise the job's own value is used;
  // zero becomes 200. The result is kept in the job, so the repeat for a later host-based page
  // starts from the value last sent.
  WORD res = DDMS_GetShort(job, 0x0182) == 1 ? DDMS_GetShort(job, 0x000E) : job->patternRes;
  if (res == 0) res = 200;
  job->patternRes = res;
  return W(job)->patternRes(job, res);
}

// Called at the job start, or from jobCtrl_EndDoc when the header was deferred. It stops at the
// first failure, so headerEnd is not written behind an incomplete header.
int sendJobHeader(KvtJob* job, DWORD) {
  const KvtJobWriter* w = W(job);
  int r = w->startJob(job, 2, 1, job->fontCacheOn ? 1 : 0);
  if (r != 0) return r;
  if (job->jobInfo.formRegistration == 1) {
    r = w->formRegisterBegin(job, formName(job, 0x0152).text);
    if (r != 0) return r;
  }
  const DWORD declaration = job->rules.userMode ? KVT_PDL_UM_FORM_DECLARATION : KVT_PDL_FORM_DECLARATION;
  if (job->jobInfo.formOverlay == 1 && Qf_IsSupportFunction(job, declaration)) {
    r = w->formDeclaration(job, formName(job, 0x0154).text);
    if (r != 0) return r;
  }
  // The header of a form being registered carries no pattern resolution. r is 0 at this point, so
  // headerEnd still runs for it.
  if (job->jobInfo.formRegistration != 1) r = kvtJob_sendPatternRes(job);
  if (r == 0) r = w->headerEnd(job);
  return r;
}

int sendJobFooter(KvtJob* job) {
  int r = timestamp_show(job, static_cast<int>(KvtMark::JobFooter));
  return r | W(job)->endJob(job);
}

// Answers 0 in every case, so callers do not learn of a failed record from the result. Such a
// failure also skips the reset of the graphics state.
int initCGS(KvtJob* job, BOOL withRecords) {
  if (withRecords) {
    // A failed record is carried by the broken-output flag.
    if (W(job)->sendStruct(job, KvtStruct::Devmode) != 0 || W(job)->sendStruct(job, KvtStruct::DocName) != 0) {
      return 0;
    }
  }
  // The renderer's reset renews its character memory for jobs whose pages go out of order.
  W(job)->resetGraphicsState(job);
  return 0;
}

int jobCtrl_SetDocInfo(KvtJob* job) {
  if (job == nullptr || aborted(job) || !jobCtrl_isJobStarted(job) || storing(job)) return -1;
  job->pageCtrl.flags |= KVT_PC_OPENED;
  int r = setJobCtrl_atJobStart(job);
  if (r == 0) r = sendJobStartRecords(job);
  if (r == 0) r = initCGS(job, TRUE);
  const KvtFaxCtrl& fax = job->faxCtrl;
  if (r == 0 && fax.isFaxDevice && fax.sendSheet) r = faxSheetPaper_pdl(job);
  if (r == 0) {
    // Form registration is asked first and so wins over a per-destination fax. Setting storeAll in
    // these two branches makes StartPage_Physical keep the pages until jobCtrl_EndDoc.
    if (job->jobInfo.formRegistration) {
      // The form is stored and goes out, wrapped in its header, at the end of the document.
      job->jobInfo.storeAll = 1;
    } else if (fax.isFaxDevice && fax.perDestination) {
      // Each destination's header goes out at the end, the pages stored until then.
      r = faxctrl_setFirstPaper(job);
      job->jobInfo.storeAll = 1;
    } else {
      if (!job->jobInfo.headerDeferred) r = sendJobHeader(job, 0);
      if (r == 0 && fax.isFaxDevice && fax.sendSheet) {
        r = kvtJob_Writer(job)->fax(job, KvtFaxRec::GetAddress, 0, nullptr, 0);
        // A failed sheet has aborted the job already.
        if (r == 0 && faxctrl_SendSheetPage(job) != 0) return -1;
      }
      // jobCtrl_EndDoc writes the footer when logicalCount is at least 1. Counting one here lets
      // an active fax without a drawn page still get its footer.
      if (r == 0 && fax.active) ++job->pageCtrl.logicalCount;
      if (r == 0 && job->jobInfo.frontCoverMode == 2 && !job->jobInfo.storeAll) {
        r = outputWhitePage_pdl(job, job->jobInfo.frontCoverTray);
      }
    }
  }
  if (r != 0) jobCtrl_AbortDoc(job);
  return r;
}

// --- page start -------------------------------------------------------------------------------------------
int StartPage_Common(KvtJob* job) {
  if (job->pageCtrl.flags & KVT_PC_LOGICAL) return -1;
  // After a device reset the paper is read again, before StartPage_Physical checks for a change.
  // EndPage_Logical clears the flag, so this holds for one page.
  if (job->pageCtrl.flags & KVT_PC_RESET_DC) {
    if (getInputPaper(job) != 0) return -1;
    if (job->jobInfo.outputFollowsInput && job->pageCtrl.noPaperCommand && getOutputPaper(job) != 0) return -1;
  }
  return 0;
}

// The order matters: inserts are matched against the sheet count updated just before them, and the
// store has to be open before output_startpage_current writes the page.
int StartPage_Physical(KvtJob* job) {
  KvtPageCtrl& pc = job->pageCtrl;
  KvtJobInfo& ji = job->jobInfo;
  pc.flags |= KVT_PC_PHYSICAL;
  // A page colour mode from the private escapes takes precedence over the job's. Modes 0 to 3 are
  // accepted; a larger one fails the page before its colour record is sent.
  DWORD mode = job->pescStatus.pageColorModeEnabled ? job->pescStatus.pageColorMode : ji.colorMode;
  if (mode > 3) return -1;
  pc.pageColorMode = mode;
  int r = W(job)->colorMode(job, static_cast<WORD>(mode), ji.flag1289);
  if (r != 0) return r;
  jobCtrl_initCGS(job, FALSE);
  get_PaperDirection(job, &pc.paperDirection, FALSE);

  DWORD duplexBefore = pc.duplexSetting;
  BOOL changed = FALSE, autoTrayPaper = FALSE, duplexChanged = FALSE;
  checkChangingPaperOrTray(job, &changed, &autoTrayPaper, &duplexChanged);
  // New paper cannot continue on the back of the old sheet, so an open back face is passed over
  // first. output_WhitePage may clear KVT_PC_PHYSICAL on the way, so the flag is set again.
  if (changed && ji.duplex == 2) {
    r = skip_backfaceInDuplex(job, isNeed_InsertWhitePage(job, 0));
    pc.flags |= KVT_PC_PHYSICAL;
    if (r != 0) return r;
  }
  // sheetCount is the index of the current sheet. In duplex on unchanged paper, page 2 finds
  // surfaceIndex 1 and stays on sheet 0; page 3 finds 2, moves to sheet 1 and returns to surface
  // 0.
  if (pc.physicalCount >= 1) {
    if (changed) {
      ++pc.sheetCount;
      if (pc.surfaceIndex >= sidesPerSheet(job)) pc.surfaceIndex = 0;
    } else if (pc.surfaceIndex >= sidesPerSheet(job)) {
      ++pc.sheetCount;
      pc.surfaceIndex = 0;
    }
  }
  if (ji.insertSheets) {
    // In reverse order the inserts follow their pages, so this page is stored first.
    r = ji.reverseOrder ? storeAllPage_startPage(job) : OutputInsertSheet(job, TRUE);
    if (r != 0) return r;
  }
  // None of these branches opens a store when the insert step has already opened one.
  if (ji.booklet && !storing(job)) {
    // Only with N-up 1; the layout information makes it so for booklets.
    r = booklet_startBook(job);
    if (r == 0) r = booklet_startPage(job);
    if (r != 0) return r;
  } else if (ji.poster && !storing(job)) {
    r = poster_start(job);
    if (r != 0) return r;
  } else if (autoColor(job) && !storing(job)) {
    r = autoColor_start(job);
    if (r != 0) return r;
  } else if (ji.storeAll && !storing(job)) {
    r = storeAllPage_startPage(job);
    if (r != 0) return r;
  }
  // A host-based page is written under its own PDL version, announced through JobInfo.
  // EndPage_Physical puts the job's version back.
  if (ji.hostBased && ji.pdlVersion >= KVT_PDL_FORM_DECLARATION) {
    ji.pdlVersion = KVT_PDL_HOSTBASED;
    r = W(job)->sendStruct(job, KvtStruct::JobInfo);
    if (r != 0) return r;
  }
  // The section is skipped before the new duplex setting is sent, and only if duplex was set
  // before the check above.
  if (ji.duplexMayChange && !ji.storeAll && (autoTrayPaper || duplexChanged)) {
    if (duplexBefore != 0) r = W(job)->skipNewSection(job);
    if (r == 0 && duplexChanged) r = output_SetDuplex(job, pc.duplexSetting);
    if (r != 0) return r;
  }
  return output_startpage_current(job);
}

// The arguments are worked out before the first record, so a colour, tray or paper that cannot be
// resolved fails the page with nothing written here.
int output_startpage_current(KvtJob* job) {
  if (!jobCtrl_isJobOpened(job)) return -1;
  KvtStartPageArgs a{};
  if (get_colorModeArg_forStartpage_current(job, &a.colorArg) != 0) return -1;
  if (get_inputBinArg_forStartpage_current(job, job->layoutInfo.inputTray, &a.binArg) != 0) return -1;
  if (get_paperArg_forStartpage_current(job, &a.paperArg, &a.widthMM, &a.lengthMM) != 0) return -1;
  a.direction = job->pageCtrl.paperDirection;
  const KvtJobWriter* w = W(job);
  int r = w->sendStruct(job, KvtStruct::LayoutInfo);
  r |= w->sendStruct(job, KvtStruct::PageCtrl);
  r |= w->startPage(job, &a);
  if (r == 0 && job->jobInfo.hostBased) {
    r = jobCtrl_initCGS(job, TRUE);
    r |= kvtJob_sendPatternRes(job);
  }
  return r;
}

int StartPage_Logical(KvtJob* job) {
  KvtPageCtrl& pc = job->pageCtrl;
  const KvtJobInfo& ji = job->jobInfo;
  const KvtJobWriter* w = W(job);
  pc.flags |= KVT_PC_LOGICAL;
  int r = timestamp_show(job, static_cast<int>(KvtMark::LogicalStart));
  if (r != 0) return r;
  if (ji.formOverlay) {
    static constexpr float kUnit[6] = {1, 0, 0, 1, 0, 0};
    r = w->formOverlay(job, formName(job, 0x0154).text, kUnit);
    if (r != 0) return r;
  }
  FLOATOBJ_XFORM m;
  // A page being stored with flag 0x20 is drawn in the base matrix. Host-based pages are the
  // exception and get the page matrix, unless they belong to a poster or booklet.
  bool storedPlaced = storing(job) && (pc.storeFlags & 0x20) && (!ji.hostBased || ji.poster || ji.booklet);
  if (storedPlaced) {
    pagemat_setBaseMatrix(&m);
  } else if (pagemat_setPageMatrix_current(job, &m) != 0) {
    return -1;
  }
  r = w->setCoordinate(job, &m);
  if (r != 0) return r;
  // A -1 in either field leaves both modes out.
  if (ji.thinLineMode != -1 && ji.subPathMode != -1) {
    r = w->drawModes(job, ji.thinLineMode == 1, ji.subPathMode == 1);
    if (r != 0) return r;
  }
  if (ji.imageRotation) get_ImageRotation_Flag(job, &pc.imageRotation);
  return 0;
}

// --- page end -----------------------------------------------------------------------------------------------
int EndPage_Logical(KvtJob* job) {
  KvtPageCtrl& pc = job->pageCtrl;
  // No logical page is open, so nothing was drawn. The page is either dropped uncounted or started
  // here and ended at once as a blank one.
  if (!(pc.flags & KVT_PC_LOGICAL)) {
    if (job->jobInfo.skipBlankPages) return 0;
    if (jobCtrl_StartPage(job) != 0) return -1;
  }
  int r = timestamp_show(job, static_cast<int>(KvtMark::LogicalEnd));
  pc.flags &= ~(KVT_PC_LOGICAL | KVT_PC_RESET_DC);
  ++pc.logicalCount;
  // With N-up 2 and three pages, the second brings the index to 2 and ends the physical page,
  // which sets it back to 0. The third leaves it at 1, and jobCtrl_EndDoc closes the half-filled
  // page.
  ++pc.logicalIndex;
  pc.clearedAtLogicalEnd = 0;
  // A physical page that cannot be ended fails the logical page too, so the job ends with a failure.
  if (pc.logicalIndex >= job->layoutInfo.nupNumber) r |= EndPage_Physical(job);
  return r;
}

// Crop marks, show page, page end and reverse-order inserts all come before the store is closed,
// so they are part of the stored page. Failures are collected, so the store is still closed and
// the counters still advance.
int EndPage_Physical(KvtJob* job) {
  KvtPageCtrl& pc = job->pageCtrl;
  KvtJobInfo& ji = job->jobInfo;
  const KvtJobWriter* w = W(job);
  if (pc.flags & KVT_PC_LOGICAL) return -1;
  int r = 0;
  if (ji.poster && ji.posterCropMarks && storing(job)) r |= drawPosterTonbo(job);
  if (!ji.formRegistration) r |= w->showPage(job);
  r |= w->endPage(job);
  r |= timestamp_show(job, static_cast<int>(KvtMark::PhysicalEnd));
  if (ji.hostBased) {
    ji.pdlVersion = jobCtrl_GetPDLVersion(job);
    r |= w->sendStruct(job, KvtStruct::JobInfo);
  }
  if (ji.insertSheets && ji.reverseOrder) r |= OutputInsertSheet(job, FALSE);
  // storeAll is tested before automatic colour because autoColor_start hands such a job to
  // storeAllPage_startPage. autoColor_endPage would replay the page and dispose of the shared
  // store at once.
  if (storing(job)) {
    if (ji.booklet) {
      r |= booklet_endPage(job);
    } else if (ji.poster) {
      r |= poster_endPage(job);
    } else if (ji.storeAll) {
      r |= storeAllPage_endPage(job);
    } else if (autoColor(job) && !ji.poster && !ji.booklet) {
      r |= autoColor_endPage(job);
    } else {
      r = -1;
    }
  }
  // autoColor_endPage numbers the page by physicalCount, so the count moves on after it.
  advancePhysical(job);
  pc.flags &= ~KVT_PC_PHYSICAL;
  return r;
}

// --- back faces and white pages ------------------------------------------------------------------------------
BOOL isNeed_InsertWhitePage(KvtJob* job, int kind) {
  // kind 0 is a change of paper, 1 the end of the document, 2 a cover or insert sheet. Kind 2 is
  // answered before the surface test because it does not depend on the current surface.
  const KvtJobInfo& ji = job->jobInfo;
  if (ji.duplex != 2) return FALSE;
  if (kind == 2) return queryDup_isEnableDuplex(job, &job->layoutInfo.outPaper, ji.frontCoverTray);
  if (job->pageCtrl.surfaceIndex != 1 || ji.booklet) return FALSE;
  if (!queryDup_isEnableDuplex(job, &job->layoutInfo.outPaper, job->layoutInfo.inputTray)) return FALSE;
  return ji.reverseOrder || (kind == 1 && ji.collateByStoring && ji.pdlVersion < KVT_PDL_SKIP_SECTION);
}

// Without forced or reverse order no white page is written: the counters move on, and
// StartPage_Physical then finds surfaceIndex 2 and begins a new sheet.
int skip_backfaceInDuplex(KvtJob* job, BOOL forced) {
  if (job->pageCtrl.surfaceIndex != 1) return 0;
  const BOOL storeAll = job->jobInfo.storeAll;
  int r = 0;
  // The white back face is a page of the job like any other: stored with the rest.
  if (storeAll) {
    if (!(job->pageCtrl.storeFlags & KVT_STORE_SETUP) || storing(job)) return -1;
    r = kvtJob_Writer(job)->storeStart(job, job->pageCtrl.physicalCount, job->pageCtrl.pageColorMode,
                                       KVT_STORE_KIND_ALLPAGES, job->jobInfo.autoColorDetect,
                                       static_cast<WORD>(job->jobInfo.autoColorLevel), job->jobInfo.autoColorKind);
    if (r != 0) return r;
  }
  if (job->jobInfo.reverseOrder || forced) r = output_WhitePage(job, job->layoutInfo.inputTray);
  r |= timestamp_show(job, static_cast<int>(KvtMark::BackfaceSkipped));
  if (storeAll) r |= storeAllPage_endPage(job);
  advancePhysical(job);
  return r;
}

// Clears KVT_PC_PHYSICAL at its end even if it was set on entry, so a caller in the middle of a
// page start has to set it again.
int output_WhitePage(KvtJob* job, WORD tray) {
  KvtPageCtrl& pc = job->pageCtrl;
  const KvtJobWriter* w = W(job);
  pc.flags |= KVT_PC_PHYSICAL;
  int r = output_startpage_forWhitePage(job, tray);
  FLOATOBJ_XFORM base;
  pagemat_setBaseMatrix(&base);
  r |= w->setCoordinate(job, &base);
  r |= Qf_IsSupportFunction(job, KVT_PDL_UNCHARGED) ? w->unchargedShowPage(job, 17) : w->showPage(job);
  r |= w->endPage(job);
  pc.flags &= ~KVT_PC_PHYSICAL;
  return r;
}

int output_startpage_forWhitePage(KvtJob* job, WORD tray) {
  if (!jobCtrl_isJobOpened(job)) return -1;
  int r = l_output_setduplex_forWhitePage(job);
  KvtStartPageArgs a{};
  get_colorModeArg_forStartpage_forWhitePage(job, &a.colorArg);
  if (get_inputBinArg_forStartpage_current(job, tray, &a.binArg) != 0) return -1;
  if (get_paperArg_forStartpage_current(job, &a.paperArg, &a.widthMM, &a.lengthMM) != 0) return -1;
  a.direction = job->pageCtrl.paperDirection;
  const KvtJobWriter* w = W(job);
  r |= w->sendStruct(job, KvtStruct::LayoutInfo);
  r |= w->sendStruct(job, KvtStruct::PageCtrl);
  r |= w->startPage(job, &a);
  return r;
}

// A section skip replaces the white page where the PDL knows one. Otherwise a blank goes out if
// duplex allows it, and in simplex nothing is written.
int outputWhitePage_pdl(KvtJob* job, WORD tray) {
  if (Qf_IsSupportFunction(job, KVT_PDL_SKIP_SECTION)) return W(job)->skipNewSection(job);
  if (isNeed_InsertWhitePage(job, 2)) return output_WhitePage(job, tray);
  return 0;
}

int skipNextSurface_pdl(KvtJob* job) {
  return Qf_IsSupportFunction(job, KVT_PDL_SKIP_SECTION) ? W(job)->skipNewSection(job) : 0;
}

// Entries are sheet numbers from 1: entry 3 is due when sheetCount is 2, and 0 marks an unused or
// served one. first lets the first due insert open the store, so no store is opened here when none
// is due.
int OutputInsertSheet(KvtJob* job, BOOL first) {
  KvtJobInfo& ji = job->jobInfo;
  int r = 0;
  for (WORD& page : ji.insertPages) {
    if (page == 0 || page != job->pageCtrl.sheetCount + 1) continue;
    if (first) {
      if (autoColor(job) && !storing(job)) {
        r |= autoColor_start(job);
      } else if (ji.storeAll && !storing(job)) {
        r |= storeAllPage_startPage(job);
      }
      first = FALSE;
    }
    jobCtrl_initCGS(job, FALSE);
    r |= output_WhitePage(job, ji.insertTray);
    if (Qf_IsSupportFunction(job, KVT_PDL_SKIP_SECTION)) {
      r |= W(job)->skipNewSection(job);
    } else if (isNeed_InsertWhitePage(job, 2)) {
      r |= output_WhitePage(job, ji.insertTray);
    }
    // Zeroed so that the other side of the same sheet does not send the insert again.
    page = 0;
    job->pageCtrl.flags |= KVT_PC_PHYSICAL;
  }
  return r;
}

// --- automatic colour -------------------------------------------------------------------------------------------
int autoColor_start(KvtJob* job) {
  if (storing(job)) return -1;
  KvtPageCtrl& pc = job->pageCtrl;
  const KvtJobInfo& ji = job->jobInfo;
  const KvtJobWriter* w = W(job);
  // A storeAll job has one store for the document, so no separate one is set up for this page.
  if (ji.storeAll) return storeAllPage_startPage(job);
  int r = w->storeInit(job, pc.physicalCount, 1);
  if (r != 0) return r;
  return w->storeStart(job, pc.physicalCount, pc.pageColorMode, KVT_STORE_KIND_AUTOCOLOR, ji.autoColorDetect,
                       static_cast<WORD>(ji.autoColorLevel), ji.autoColorKind);
}

// Stop, replay and disposal all run whatever their results, so a failed replay does not skip the
// disposal.
int autoColor_endPage(KvtJob* job) {
  if (!autoColor(job) || job->jobInfo.poster || job->jobInfo.booklet || !storing(job)) return -1;
  const KvtJobWriter* w = W(job);
  WORD page = job->pageCtrl.physicalCount;
  int r = w->storeStop(job, page);
  r |= w->storeOutput(job, static_cast<SHORT>(page), 1, nullptr, -1, job->jobInfo.colorMode, 0xFFFF);
  r |= w->storeDispose(job);
  return r;
}

// --- end of the document -------------------------------------------------------------------------------------------
int jobCtrl_EndDoc(KvtJob* job) {
  if (job == nullptr || aborted(job) || !jobCtrl_isJobStarted(job)) return -1;
  KvtPageCtrl& pc = job->pageCtrl;
  KvtJobInfo& ji = job->jobInfo;
  const KvtJobWriter* w = W(job);
  int r = 0;
  // What the document left open is closed first, logical then physical. A part-filled N-up page
  // needs the second step, and a flag still set afterwards means that the close was refused.
  if (pc.flags & KVT_PC_LOGICAL) {
    r |= timestamp_show(job, static_cast<int>(KvtMark::LogicalClosedAtEnd));
    r |= EndPage_Logical(job);
    if (pc.flags & KVT_PC_LOGICAL) r = -1;
  }
  if (r == 0 && (pc.flags & KVT_PC_PHYSICAL)) {
    r |= timestamp_show(job, static_cast<int>(KvtMark::PhysicalClosedAtEnd));
    r |= EndPage_Physical(job);
    if (pc.flags & KVT_PC_PHYSICAL) r = -1;
  }
  if (r == 0 && isNeed_InsertWhitePage(job, 1)) r |= skip_backfaceInDuplex(job, TRUE);
  if (r == 0) {
    // Turns the index of the last sheet into a number of sheets: index 1 becomes 2.
    ++pc.sheetCount;
    r |= w->sendStruct(job, KvtStruct::PageCtrl);
    // The spooler side decodes each stored page of a host-based job as it is sent.
    if (ji.hostBased) r |= w->hostBased(job, TRUE);
  }
  if (r == 0 && pc.logicalCount >= 1) {
    // Automatic colour disposes of its store page by page, so it does not arrive here with one.
    // Forms and per-destination faxes are asked first because jobCtrl_SetDocInfo set storeAll for
    // them too.
    if (pc.storeFlags & KVT_STORE_SETUP) {
      if (ji.formRegistration) {
        r = formRegister_finish(job);
        r |= pageStoring_dispose(job);
      } else if (job->faxCtrl.isFaxDevice && job->faxCtrl.perDestination) {
        r = faxctrl_RepeatSendJob(job);
        if (aborted(job)) return -1;  // a failed send sheet has closed the job
        r |= pageStoring_dispose(job);
      } else if (!ji.booklet && !ji.storeAll) {
        r = -1;  // a store the end of the document does not know: the job stays unclosed
      } else {
        // A job through a temporary file has all of its output, header first, written there.
        const bool viaTempFile = ji.viaTempFile != 0;
        if (viaTempFile) r = w->spool(job, KvtSpool::TempFile, TRUE);
        // If the file cannot be started nothing is sent, but the store is still disposed of. After
        // a failed replay the footer and the stop of the file are still attempted.
        if (r == 0) {
          if (ji.headerDeferred) r |= sendJobHeader(job, 0);
          if (r == 0) r |= ji.storeAll ? storeAllPage_finish(job) : booklet_finishBook(job);
          r |= sendJobFooter(job);
          if (viaTempFile) r |= w->spool(job, KvtSpool::TempFile, FALSE);
        }
        r |= pageStoring_dispose(job);
      }
    } else {
      if (ji.backCover) {
        jobCtrl_initCGS(job, FALSE);
        if (ji.backCoverTray == job->layoutInfo.inputTray) r |= outputWhitePage_pdl(job, ji.backCoverTray);
        r |= output_WhitePage(job, ji.backCoverTray);
      }
      r |= sendJobFooter(job);
    }
  }
  // The job is closed in every case; a failure is reported to the caller, which fails the document.
  r |= w->close(job, r == 0);
  // Overrides put into the devmode at the job start are taken back even when the job failed.
  r |= pesc_ctl_restoreDevMode(job);
  job->startDocFlag = 0;
  pc.flags &= ~(KVT_PC_STARTED | KVT_PC_OPENED);
  if (ji.hostBased) r |= w->hostBased(job, FALSE);
  return r;
}
