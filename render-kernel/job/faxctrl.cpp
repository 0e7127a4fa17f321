// Fax job control.
#include "render-kernel/job/faxctrl.h"

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_query.h"
#include "core/trace/logout_trace.h"
#include "platform/base/byteorder.h"
#include "render-kernel/job/form_paper.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/kvt_jobwriter.h"
#include "render-kernel/job/pagectl.h"
#include "render-kernel/job/pagemat.h"
#include "render-kernel/job/paper_decide.h"
#include "render-kernel/job/storedpage.h"

#include <cstring>

namespace {
constexpr WORD kDdmSendSheet = 0x0178;     // 376
constexpr WORD kDdmUserForm = 0x0179;      // 377
constexpr WORD kDdmOneSheetAll = 0x017B;   // 379: one job for all destinations
constexpr WORD kDdmDestinations = 0x017C;  // 380
constexpr WORD kDdmFaxMode = 0x017D;       // 381
constexpr WORD kDdmFlag1800 = 0x0708;      // 1800
constexpr WORD kSheetResolution = 600;
constexpr WORD kSheetTray = 7;

const KvtJobWriter* W(const KvtJob* job) { return kvtJob_Writer(job); }

int mark(KvtJob* job, KvtMark point) { return timestamp_show(job, static_cast<int>(point)); }

// Writes the bit pattern of the float, low byte first: 1.0 is 0x3F800000 and goes out as 00 00 80
// 3F. Copying through memcpy avoids reading a float through an integer pointer.
void putFloat(BYTE* at, float f) {
  DWORD bits = 0;
  std::memcpy(&bits, &f, 4);
  le_put32(at, bits);
}

// Writes 16 words, 32 bytes, and the caller must provide that room. The order of the list is the
// order in the record, so a field may not be moved here without changing what the receiver reads.
void putPaper(BYTE* at, const KvtPaperRec& p) {
  const WORD fields[16] = {p.paperId,    p.width,       p.height,    p.printWidth,   p.printHeight, p.xOffset,
                           p.yOffset,    p.zero14,      p.zero16,    p.marginLeft,   p.marginRight, p.marginTop,
                           p.marginBottom, p.reserved26, p.duplexable, p.reserved30};
  for (int i = 0; i < 16; ++i) le_put16(at + 2 * i, fields[i]);
}
}  // namespace

// Derives the job's fax state from its settings. The order matters: sheetKind needs sendSheet, and
// perDestination needs active, sendSheet and destinations.
int faxctrl_initJobStart(KvtJob* job) {
  if (job == nullptr) return -1;
  KvtFaxCtrl& f = job->faxCtrl;
  f.active = DDMS_GetShort(job, kDdmFaxMode) == 1 ? 1 : 0;
  f.sendSheet = DDMS_GetShort(job, kDdmSendSheet) == 1 ? 1 : 0;
  // 0 is no send sheet, 1 the default sheet and 2 the user's form. faxctrl_SendSheetPage chooses
  // its paper and its records by this value.
  f.sheetKind = f.sendSheet ? (DDMS_GetShort(job, kDdmUserForm) != 0 ? 2 : 1) : 0;
  f.destinations = DDMS_GetShort(job, kDdmDestinations);
  // Set only when the setting for one job is 0, a sheet is sent, active is 0 and there are at
  // least two destinations. Three destinations with a sheet give 1; a single one gives 0.
  f.perDestination =
      (DDMS_GetShort(job, kDdmOneSheetAll) == 0 && f.destinations >= 2 && f.sendSheet && !f.active) ? 1 : 0;
  f.flag1800 = DDMS_GetShort(job, kDdmFlag1800) == 1 ? 1 : 0;
  return 0;
}

void faxctrl_Record(const KvtJob* job, BYTE out[KVT_FAX_RECORD_SIZE]) {
  const KvtFaxCtrl& f = job->faxCtrl;
  // Clearing first gives the bytes that no field covers, such as 0 to 3, 22 to 23 and 61 to 63, a
  // fixed value. The paper takes 28 to 59, just before the letter at 60.
  std::memset(out, 0, KVT_FAX_RECORD_SIZE);
  le_put32(out + 4, f.isFaxDevice);
  le_put32(out + 8, f.active);
  le_put32(out + 12, f.sendSheet);
  le_put32(out + 16, f.sheetKind);
  le_put16(out + 20, f.destinations);
  le_put32(out + 24, f.perDestination);
  putPaper(out + 28, f.firstPaper);
  out[60] = f.firstLetter;
  putFloat(out + 64, f.firstWidthMM);
  putFloat(out + 68, f.firstHeightMM);
  le_put32(out + 72, f.flag1800);
}

int faxCtrl_setFaxInfo(KvtJob* job, DWORD size, const void* list) {
  // A null list is accepted only together with size 0.
  if (job == nullptr || (list == nullptr && size > 0)) return -1;
  if (!job->faxCtrl.isFaxDevice) return 0;
  // The state must be read from the settings before the record is built from it, or the record
  // would carry the values of an earlier call.
  int r = faxctrl_initJobStart(job);
  BYTE record[KVT_FAX_RECORD_SIZE];
  faxctrl_Record(job, record);
  const KvtJobWriter* w = W(job);
  // Results are joined with or, so a failed send does not hold back the later ones but still shows
  // in the return value.
  r |= w->sendStruct(job, KvtStruct::Devmode);
  r |= w->fax(job, KvtFaxRec::FaxInfo, 0, record, sizeof record);
  r |= w->fax(job, KvtFaxRec::AddressList, 0, list, size);
  return r;
}

// Keeps the output paper of the current layout. faxctrl_SendSheetPage uses it when perDestination
// is set, so this has to run before the sheets go out.
int faxctrl_setFirstPaper(KvtJob* job) {
  KvtFaxCtrl& f = job->faxCtrl;
  f.firstPaper = job->layoutInfo.outPaper;
  return get_paperArg_forStartpage_current(job, &f.firstLetter, &f.firstWidthMM, &f.firstHeightMM);
}

int faxctrl_GetSheetPaperInfo(KvtJob* job, KvtPaperRec* paper, BYTE* letter, float* widthMM, float* heightMM) {
  if (job == nullptr || paper == nullptr || letter == nullptr || widthMM == nullptr || heightMM == nullptr) return -1;
  void* rec = nullptr;
  if (ddd_GetDataByIDX(DDD_READ_ALL, job->dddMain, job->dddCompanion, 10, KVT_FAX_SHEET_PAPER_ID, 0, &rec) != DDD_OK ||
      rec == nullptr) {
    Logout_OutputString(u"fax: the model has no send-sheet paper");
    return -1;
  }
  const DddPaper* p = static_cast<const DddPaper*>(rec);
  KvtPaperRec r{};
  r.paperId = KVT_FAX_SHEET_PAPER_ID;
  r.width = static_cast<WORD>(p->paperLower.x);
  r.height = static_cast<WORD>(p->paperLower.y);
  r.printWidth = static_cast<WORD>(p->imageableLower.x);
  r.printHeight = static_cast<WORD>(p->imageableLower.y);
  // Centres the printable area, with odd differences rounded up: width 4960 and printable width
  // 4721 differ by 239, which gives an offset of 120.
  r.xOffset = static_cast<WORD>((r.width - r.printWidth + 1) / 2);
  r.yOffset = static_cast<WORD>((r.height - r.printHeight + 1) / 2);
  r.marginLeft = static_cast<WORD>(p->marginLower.x);   // A1
  r.marginRight = static_cast<WORD>(p->marginUpper.x);  // B1
  r.marginTop = static_cast<WORD>(p->marginUpper.y);    // B2
  r.marginBottom = static_cast<WORD>(p->marginLower.y); // A2
  // p points into the record, so the command has to be read before the record is freed. If there
  // is no usable command the letter is 'Q'. The caller's values are written only after that, so a
  // failure leaves them unchanged.
  const WORD command = kvtPaper_Command(p);
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  *paper = r;
  *letter = (command != 0 && command != KVT_NO_PAPER_COMMAND) ? static_cast<BYTE>(command) : 'Q';
  *widthMM = 0;
  *heightMM = 0;
  return 0;
}

int faxSheetPaper_pdl(KvtJob* job) {
  KvtPaperRec paper;
  BYTE letter = 0;
  float w = 0, h = 0;
  if (faxctrl_GetSheetPaperInfo(job, &paper, &letter, &w, &h) != 0) return -1;
  BYTE bytes[KVT_FAX_SHEET_PAPER_SIZE];
  putPaper(bytes, paper);
  return W(job)->fax(job, KvtFaxRec::SheetPaper, 0, bytes, sizeof bytes);
}

// Sends the send sheet as a complete page of its own. The job's layout is replaced while this runs
// and put back at the end, also when a step fails.
int faxctrl_SendSheetPage(KvtJob* job) {
  if (job == nullptr) return -1;
  const KvtFaxCtrl& f = job->faxCtrl;
  const KvtJobWriter* w = W(job);
  KvtPageCtrl& pc = job->pageCtrl;
  const KvtLayoutInfo saved = job->layoutInfo;
  KvtLayoutInfo sheet = saved;
  KvtStartPageArgs a{};
  KvtPaperRec sheetPaper;
  float sheetW = 0, sheetH = 0;
  int r = faxctrl_GetSheetPaperInfo(job, &sheetPaper, &a.paperArg, &sheetW, &sheetH);
  // At this point neither the layout nor the page flags have been changed, so there is nothing to
  // restore before the return.
  if (r != 0) {
    jobCtrl_AbortDoc(job);
    return r;
  }
  sheet.inPaper = sheetPaper;
  pc.flags |= KVT_PC_PHYSICAL;
  // The sheet is a plain portrait page at 600 dpi whatever the job's layout.
  sheet.orientation = 0;
  sheet.landscape = 0;
  sheet.duplexBinding = 0;
  sheet.bindingSide = 0;
  sheet.rotate180 = 0;
  sheet.zoomOn = 0;
  sheet.nupOrder = 0;
  sheet.nupNumber = 1;
  sheet.pagesAcross = 1;
  sheet.pagesDown = 1;
  sheet.nupTurn = 0;
  sheet.nupOutputTurned = 0;
  sheet.xResolution = kSheetResolution;
  sheet.yResolution = kSheetResolution;
  sheet.printOrigin = 0;
  sheet.adjustPosition = 0;
  // Three choices of output paper: the sheet's own paper, the first page's paper kept by
  // faxctrl_setFirstPaper, or the paper of the job's current layout, which sheet still holds from
  // the copy.
  if (f.active || f.sheetKind == 2) {
    sheet.outPaper = sheetPaper;
    a.widthMM = sheetW;
    a.lengthMM = sheetH;
  } else if (f.perDestination) {
    sheet.outPaper = f.firstPaper;
    a.paperArg = f.firstLetter;
    a.widthMM = f.firstWidthMM;
    a.lengthMM = f.firstHeightMM;
  } else {
    // This must come before the sheet layout is stored in the job, because it works from the job's
    // current state.
    r |= get_paperArg_forStartpage_current(job, &a.paperArg, &a.widthMM, &a.lengthMM);
  }
  pc.chargeKind = 2;
  pc.pageColorMode = 1;
  pc.lastTray = kSheetTray;
  a.colorArg = 1;
  a.binArg = 0;
  a.direction = 1;
  // The writer calls below get only the job, so the sheet's layout has to be in place before the
  // first of them.
  job->layoutInfo = sheet;
  r |= w->sendStruct(job, KvtStruct::LayoutInfo);
  r |= w->sendStruct(job, KvtStruct::PageCtrl);
  r |= w->startPage(job, &a);
  const KvtJobInfo& ji = job->jobInfo;
  // -1 in either mode means that it is not set, and then neither is sent.
  if (ji.thinLineMode != -1 && ji.subPathMode != -1) r |= w->drawModes(job, ji.thinLineMode == 1, ji.subPathMode == 1);
  pc.flags |= KVT_PC_LOGICAL;
  r |= mark(job, KvtMark::LogicalStart);
  // The user's form is sent before the page matrix is set, the default sheet after it. Moving
  // either one would change the matrix it is sent under.
  if (f.sheetKind == 2) r |= w->fax(job, KvtFaxRec::SheetUserForm, 0, nullptr, 0);
  FLOATOBJ_XFORM m;
  r |= pagemat_setPageMatrix_current(job, &m);
  r |= w->setCoordinate(job, &m);
  if (f.sheetKind != 2) r |= w->fax(job, KvtFaxRec::SheetDefault, 0, nullptr, 0);
  // The text is placed at the job's resolution.
  job->layoutInfo.xResolution = saved.xResolution;
  job->layoutInfo.yResolution = saved.yResolution;
  // The matrix is computed a second time because the resolution has just changed. Without this the
  // text would go out under the 600 dpi matrix.
  r |= pagemat_setPageMatrix_current(job, &m);
  r |= w->setCoordinate(job, &m);
  r |= w->fax(job, KvtFaxRec::SheetString, 0, nullptr, 0);
  r |= mark(job, KvtMark::LogicalEnd);
  pc.flags &= ~(KVT_PC_LOGICAL | KVT_PC_RESET_DC);
  r |= w->showPage(job);
  r |= w->endPage(job);
  r |= mark(job, KvtMark::PhysicalEnd);
  pc.flags &= ~KVT_PC_PHYSICAL;
  // Later pages depend on the job's own layout, so it is restored before the result is examined.
  job->layoutInfo = saved;
  if (r != 0) jobCtrl_AbortDoc(job);
  return r;
}

// Sends the job once for each destination. With 0 destinations nothing is sent and the result is
// 0.
int faxctrl_RepeatSendJob(KvtJob* job) {
  if (job == nullptr) return -1;
  const KvtJobWriter* w = W(job);
  int r = 0;
  for (WORD i = 0; i < job->faxCtrl.destinations; ++i) {
    int step = w->fax(job, KvtFaxRec::GetAddress, i, nullptr, 0);
    step |= w->fax(job, KvtFaxRec::OpenPrinter, 0, nullptr, 0);
    step |= sendJobHeader(job, i);
    // The sheet is skipped if the address, the printer or the header failed, since the page would
    // have no job to belong to.
    if (job->faxCtrl.sendSheet && step == 0) step |= faxctrl_SendSheetPage(job);
    // Only the first destination gets the closed header, the stored pages and the footer. Later
    // ones get their own address, header and sheet.
    if (i == 0) {
      step |= w->fax(job, KvtFaxRec::CloseHeader, 0, nullptr, 0);
      step |= storeAllPage_finish(job);
      step |= sendJobFooter(job);
    }
    // The argument tells the receiver whether everything for this destination succeeded, 1 for
    // yes. The printer is closed in both cases.
    step |= w->fax(job, KvtFaxRec::ClosePrinter, step == 0 ? 1 : 0, nullptr, 0);
    r |= step;
    // A send sheet that failed aborted the job: nothing more goes out.
    if (jobCtrl_isJobStarted(job) == FALSE) break;
  }
  return r;
}

int faxctrl_DeleteAddressFile(KvtJob*) { return 0; }
