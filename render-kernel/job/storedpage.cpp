/*
 * Keeps a job's pages in a store reached through the job writer and sends them once the job is
 * complete, in either order, with covers and repeated passes. The store is set up at the first
 * page, each page is started and stopped in turn, and the finish step replays them; disposal comes
 * last. The flags, first page and count in pageCtrl decide which step is allowed. A form to
 * register takes its own path, with its own header and footer. Results are joined with OR, and
 * nonzero means failure.
 */
#include "render-kernel/job/storedpage.h"

#include "render-kernel/job/booklet_poster.h"

#include "core/trace/logout_trace.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/kvt_jobwriter.h"
#include "render-kernel/job/pagectl.h"
#include "render-kernel/job/paper_decide.h"

namespace {

const KvtJobWriter* W(const KvtJob* job) { return kvtJob_Writer(job); }
// Compares with the whole mask, so a partly set state does not count as storing.
bool storing(const KvtJob* job) { return (job->pageCtrl.storeFlags & KVT_STORE_STORING) == KVT_STORE_STORING; }
bool setUp(const KvtJob* job) { return (job->pageCtrl.storeFlags & KVT_STORE_SETUP) != 0; }

// The blank front cover and the white back face that follows it where the model needs one.
int frontCover(KvtJob* job) {
  const KvtJobInfo& ji = job->jobInfo;
  int r = output_WhitePage(job, ji.frontCoverTray);
  // The second call runs even if the first failed; both results are joined.
  return r | outputWhitePage_pdl(job, ji.frontCoverTray);
}

int backCoverFirst(KvtJob* job) {
  const KvtJobInfo& ji = job->jobInfo;
  jobCtrl_initCGS(job, FALSE);
  int r = output_WhitePage(job, ji.backCoverTray);
  return r | outputWhitePage_pdl(job, ji.backCoverTray);
}

int backCoverLast(KvtJob* job) {
  const KvtJobInfo& ji = job->jobInfo;
  jobCtrl_initCGS(job, FALSE);
  int r = 0;
  // Only when the cover shares the body's tray does a white page go out ahead of it.
  if (ji.backCoverTray == job->layoutInfo.inputTray) r |= outputWhitePage_pdl(job, ji.backCoverTray);
  return r | output_WhitePage(job, ji.backCoverTray);
}

int frontCoverLast(KvtJob* job) {
  const KvtJobInfo& ji = job->jobInfo;
  int r = output_WhitePage(job, ji.frontCoverTray);
  // The extra white page is needed only where the printer cannot skip a section itself.
  if (!Qf_IsSupportFunction(job, KVT_PDL_SKIP_SECTION) && isNeed_InsertWhitePage(job, 2))
    r |= output_WhitePage(job, ji.frontCoverTray);
  return r;
}

}  // namespace

// The current physical page number becomes the store's first page.
int storeAllPage_start(KvtJob* job) {
  if (storing(job) || !job->jobInfo.storeAll) return -1;
  return W(job)->storeInit(job, job->pageCtrl.physicalCount, KVT_STORE_WHOLE_JOB);
}

int storeAllPage_startPage(KvtJob* job) {
  const KvtJobInfo& ji = job->jobInfo;
  KvtPageCtrl& pc = job->pageCtrl;
  if (ji.booklet || ji.poster || storing(job)) return -1;
  // The store is set up lazily, on the first page. After that, with first page 1 and two pages
  // stored, only page 3 is accepted.
  if (!setUp(job)) {
    const int r = storeAllPage_start(job);
    if (r != 0) return r;
  }
  // Pages are stored one after the other: a gap would leave the store unable to send them.
  if (pc.physicalCount != static_cast<WORD>(pc.storeFirstPage + pc.storeCount)) return -1;
  return W(job)->storeStart(job, pc.physicalCount, pc.pageColorMode, KVT_STORE_KIND_ALLPAGES, ji.autoColorDetect,
                           static_cast<WORD>(ji.autoColorLevel), ji.autoColorKind);
}

// Stops the page under the counter's present value, so physicalCount must not move between start
// and end.
int storeAllPage_endPage(KvtJob* job) {
  if (!storing(job)) return -1;
  return W(job)->storeStop(job, job->pageCtrl.physicalCount);
}

int outputStoredPage_allPage(KvtJob* job) {
  const KvtJobInfo& ji = job->jobInfo;
  const KvtPageCtrl& pc = job->pageCtrl;
  int r = 0;
  for (WORD i = 0; i < pc.storeCount; ++i) {
    // With three pages from page 1, reverse order gives k = 2, 1, 0 and so pages 3, 2, 1.
    const WORD k = ji.reverseOrder ? static_cast<WORD>(pc.storeCount - 1 - i) : i;
    const WORD page = static_cast<WORD>(pc.storeFirstPage + k);
    if (ji.poster) {
      r |= outputStoredPage_forPosterWithPage(job, page);
    } else {
      r |= W(job)->storeOutput(job, static_cast<SHORT>(page), 1, nullptr, -1, ji.colorMode, 0xFFFF);
    }
    if (r != 0) break;
  }
  return r;
}

// Needs a store that is set up and whose last page has been stopped. Within a pass each step runs
// even after a failure, but no further pass begins.
int storeAllPage_finish(KvtJob* job) {
  const KvtJobInfo& ji = job->jobInfo;
  if (!setUp(job) || storing(job)) return -1;
  // Collating by storing sends the whole set once per copy: 3 copies make 3 passes, with a surface
  // skipped before the second and third.
  const WORD passes = ji.collateByStoring && ji.copies > 1 ? ji.copies : 1;
  int r = 0;
  for (WORD pass = 0; pass < passes && r == 0; ++pass) {
    if (pass > 0) r |= skipNextSurface_pdl(job);
    // Covers swap ends with the page order: in reverse the back cover leads and the front cover
    // closes the pass.
    if (!ji.reverseOrder && ji.frontCoverMode == 2) r |= frontCover(job);
    if (ji.reverseOrder && ji.backCover) r |= backCoverFirst(job);
    r |= ji.booklet ? outputStoredPage_forBooklet(job) : outputStoredPage_allPage(job);
    if (!ji.reverseOrder && ji.backCover) r |= backCoverLast(job);
    if (ji.reverseOrder && ji.frontCoverMode == 2) r |= frontCoverLast(job);
  }
  return r;
}

int outputStoredPage_forFormRegister(KvtJob* job) {
  const KvtJobWriter* w = W(job);
  // The header carries the form-register begin record, so the form is page 0 between it and the end record.
  int r = sendJobHeader(job, 0);
  if (r == 0) r = w->storeOutput(job, 0, 1, nullptr, -1, job->jobInfo.colorMode, 0xFFFF);
  if (r == 0) r = w->formRegisterEnd(job);
  // The footer is sent even after a failure, so a header already sent is not left without its end.
  return r | sendJobFooter(job);
}

int formRegister_finish(KvtJob* job) {
  const KvtJobWriter* w = W(job);
  int r = 0;
  // The form's page may still be open here; it must be stopped before it can be sent.
  if (storing(job)) r = w->storeStop(job, job->pageCtrl.physicalCount);
  // Unless an application turned it off, the form's bytes go to the form file as well as to the printer.
  const bool toFormFile = job->jobInfo.formFileDisabled == 0;
  if (r == 0 && toFormFile) r = w->spool(job, KvtSpool::FormFile, TRUE);
  if (r != 0) return r;
  r = outputStoredPage_forFormRegister(job);
  // Spooling is switched off whatever the output returned, so later data does not run into the
  // form file.
  if (toFormFile) r |= w->spool(job, KvtSpool::FormFile, FALSE);
  return r;
}

int pageStoring_dispose(KvtJob* job) {
  // With no store set up there is nothing to release, and that counts as success.
  if (!setUp(job)) return 0;
  return W(job)->storeDispose(job);
}
