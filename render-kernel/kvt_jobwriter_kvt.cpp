// The page-control seam of the kernel-mode renderer: every page-control
// decision becomes its KVT record.
#include "render-kernel/kvt_ctrl.h"

#include "platform/base/byteorder.h"
#include "render-kernel/job/imposition.h"
#include "render-kernel/kvt_draw.h"
#include "render-kernel/kvt_emit.h"
#include "render-kernel/kvt_path.h"
#include "render-kernel/kvt_text.h"

#include <cstring>

// The job keeps its device as an untyped `writerContext`, which must have been set to a PDEV. A
// null job gives a null device.
PDEV* kvt_PdevOfJob(KvtJob* job) { return job ? static_cast<PDEV*>(job->writerContext) : nullptr; }

namespace {
PDEV* P(KvtJob* job) { return kvt_PdevOfJob(job); }
// The table's functions return 0 for success and -1 for failure. Calls that return a BOOL are
// turned round here; the pdl_ctrl_ calls already return an int, which is passed on as it is.
int R(BOOL ok) { return ok ? 0 : -1; }

int kw_enable(KvtJob* job) { return pdl_ctrl_enable(P(job)); }
int kw_disable(KvtJob* job) { return pdl_ctrl_disable(P(job)); }
int kw_open(KvtJob* job, const WCHAR* name) { return pdl_ctrl_open(P(job), job->hPrinter, name); }
int kw_close(KvtJob* job, BOOL succeeded) { return pdl_ctrl_close(P(job), succeeded); }

int kw_sendStruct(KvtJob* job, KvtStruct which) {
  // Each case sends the record from the current contents of the device data, so the caller has to
  // fill in the structure before asking for it. A value outside the enumeration falls through to
  // -1.
  PDEV* pdev = P(job);
  switch (which) {
    case KvtStruct::Devmode: return R(kvt_setdevmode(pdev));
    case KvtStruct::DocName: return R(kvt_setdocname(pdev));
    case KvtStruct::PrinterData: return R(kvt_setprinterdata(pdev));
    case KvtStruct::JobInfo: return R(kvt_setjobinfo(pdev));
    case KvtStruct::LayoutInfo: return R(kvt_setlayoutinfo(pdev));
    case KvtStruct::PageCtrl: return R(kvt_setpagectrl(pdev));
  }
  return -1;
}

int kw_startJobInfo(KvtJob* job) { return pdl_ctrl_startjob(P(job)); }
int kw_startJob(KvtJob* job, BYTE first, BYTE second, BYTE third) {
  // The first two bytes change places: the record function takes `second` before `first`.
  return R(kvt_startjob(P(job), second, first, third));
}
int kw_endJob(KvtJob* job) { return R(kvt_endjob(P(job))); }

// Timeout kinds of the marks; 0 writes no record.
int kw_mark(KvtJob* job, KvtMark point) {
  // The array is indexed by the numeric value of the mark, so its order has to follow the
  // declaration of `KvtMark`. Mark 0 gives kind 1 and mark 5 gives kind 6, while marks 4, 6 and 7
  // share kind 5.
  static constexpr BYTE kKinds[] = {1, 2, 3, 4, 5, 6, 5, 5, 0};
  int i = static_cast<int>(point);
  // `sizeof` equals the number of entries because they are bytes. A mark added without an entry
  // here is refused instead of read past the end.
  if (i < 0 || i >= static_cast<int>(sizeof kKinds)) return -1;
  if (kKinds[i] == 0) return 0;
  return R(kvt_timeout(P(job), kKinds[i]));
}

int kw_formRegisterBegin(KvtJob* job, const WCHAR* name) { return R(kvt_formregister_begin(P(job), name)); }
int kw_formRegisterEnd(KvtJob* job) { return R(kvt_formregister_end(P(job))); }
int kw_formDeclaration(KvtJob* job, const WCHAR* name) { return R(kvt_formdeclaration(P(job), name)); }
int kw_formOverlay(KvtJob* job, const WCHAR* name, const float matrix[6]) {
  return R(kvt_formoverlayF(P(job), name, matrix));
}
int kw_patternRes(KvtJob* job, WORD resolution) { return R(kvt_patternres(P(job), resolution)); }
int kw_colorMode(KvtJob* job, WORD mode, DWORD value) { return pdl_ctrl_setcolormode(P(job), mode, value); }
int kw_startPage(KvtJob* job, const KvtStartPageArgs* a) {
  return pdl_ctrl_startpage(P(job), a->colorArg, a->binArg, a->paperArg, &a->widthMM, &a->lengthMM, a->direction);
}
int kw_setCoordinate(KvtJob* job, const FLOATOBJ_XFORM* m) {
  // The engine's FLOATOBJ values are converted one by one into the six-float order that the
  // coordinate record takes: m11, m12, m21, m22, dx, dy.
  const float f[6] = {FLOATOBJ_GetFloat(&m->eM11), FLOATOBJ_GetFloat(&m->eM12), FLOATOBJ_GetFloat(&m->eM21),
                      FLOATOBJ_GetFloat(&m->eM22), FLOATOBJ_GetFloat(&m->eDx),  FLOATOBJ_GetFloat(&m->eDy)};
  return pdl_ctrl_setcoordinate(P(job), f);
}
int kw_showPage(KvtJob* job) { return pdl_ctrl_showpage(P(job)); }
int kw_unchargedShowPage(KvtJob* job, BYTE value) { return R(kvt_unchargedshowpage(P(job), value)); }
int kw_endPage(KvtJob* job) { return pdl_ctrl_endpage(P(job)); }
int kw_skipNewSection(KvtJob* job) { return R(kvt_skipnewsection(P(job))); }
int kw_setDuplex(KvtJob* job, DWORD kind) { return R(kvt_setduplex(P(job), kind)); }
int kw_drawModes(KvtJob* job, BOOL thinLines, BOOL) {
  BOOL ok = kvt_SetCureDrawMode(P(job));
  // The call stands to the left of `&&`, so the stroke record is attempted even when the draw mode
  // record failed, and either failure is reported.
  ok = kvt_setstroke(P(job), thinLines) && ok;
  return R(ok);
}
// Pages of a poster, a booklet or a reverse-order job reach the printer in
// another order than they are drawn: each starts with an empty character
// memory, so that none shows a glyph another page downloaded.
void kw_resetGraphicsState(KvtJob* job) {
  const KvtJobInfo& ji = job->jobInfo;
  // If the font cache cannot be set up again, the flag drops to 0. This condition tests the flag
  // first, so later pages do not try again here.
  if (job->fontCacheOn && (ji.poster || ji.booklet || ji.reverseOrder)) job->fontCacheOn = InitFontCache(P(job)) ? 1 : 0;
  init_cgs(P(job));
}
int kw_storeInit(KvtJob* job, WORD page, WORD expected) { return pdl_ctrl_pageStoring_init(P(job), page, expected); }
int kw_storeStart(KvtJob* job, WORD page, DWORD colorMode, DWORD kind, DWORD v1, WORD v2, DWORD v3) {
  return pdl_ctrl_pageStoring_start(P(job), page, colorMode, kind, v1, v2, v3);
}
int kw_storeStop(KvtJob* job, WORD page) { return pdl_ctrl_pageStoring_stop(P(job), page); }
int kw_storeOutput(KvtJob* job, SHORT page, DWORD kind, const float* matrix, SHORT other, DWORD colorMode,
                   WORD binArg) {
  return pdl_ctrl_output_aStoredPage_withOtherPageColor(P(job), page, kind, matrix, other, colorMode, binArg);
}
int kw_storeDispose(KvtJob* job) { return pdl_ctrl_pageStoring_dispose(P(job)); }
// Nothing is written at the end of the header; the function fills its place in the table and
// reports success.
int kw_headerEnd(KvtJob*) { return 0; }

// A paper record is eight 32-bit values in the store's page information.
static_assert(sizeof(KvtPaperRec) == 8 * sizeof(DWORD));
int kw_storePaper(KvtJob* job, WORD page, const KvtPaperRec* paper, DWORD landscape) {
  if (paper == nullptr) return -1;
  DWORD info[8];
  // The record is copied as raw bytes into eight 32-bit values; the size assertion above keeps the
  // copy from reading past `paper`.
  std::memcpy(info, paper, sizeof info);
  return pdl_ctrl_setPaperInfo(P(job), info, landscape, page);
}
int kw_storedPaper(KvtJob* job, WORD page, KvtPaperRec* paper, DWORD* landscape) {
  if (paper == nullptr || landscape == nullptr) return -1;
  DWORD info[8];
  // `paper` is written only after the store has answered with 0, so on failure the caller's record
  // keeps its old contents.
  if (pdl_ctrl_getPaperInfo(P(job), info, landscape, page) != 0) return -1;
  std::memcpy(paper, info, sizeof info);
  return 0;
}
int kw_cropMarks(KvtJob* job, const float matrix[6], const KvtTonboPen* pen, const KvtTonboLine* lines, int count) {
  // A count of 0 is accepted: the pen is set up and the matrix put back with no line between them.
  // `lines` must be non-null even then.
  if (matrix == nullptr || pen == nullptr || lines == nullptr || count < 0) return -1;
  PDEV* pdev = P(job);
  // From here on each call comes before `&& ok`, so all setup records are attempted even after one
  // has failed, and `ok` remembers the failure.
  BOOL ok = pdl_setcoordinate(pdev, matrix);
  init_cgs(pdev);
  ok = pdl_initclip(pdev) && ok;
  ok = kvt_setlinewidth(pdev, pen->lineWidth) && ok;
  ok = kvt_setlinejoin(pdev, JOIN_ROUND) && ok;   // record value 2
  ok = kvt_setlinecap(pdev, ENDCAP_ROUND) && ok;  // record value 2
  // Dashed style 2 with one dash and one gap.
  BYTE style[12] = {2, 0, 0, 2};
  le_put32(style + 4, 8);
  // Dash and gap are stored as 16-bit little-endian values: a dash of 40 and a gap of 20 end the
  // record with the bytes 28 00 14 00. Larger values lose their upper bits.
  le_put16(style + 8, static_cast<WORD>(pen->dash));
  le_put16(style + 10, static_cast<WORD>(pen->gap));
  // The header announces the length of the body, so exactly these 12 bytes have to follow it with
  // no other record in between.
  ok = kvt_putheader(pdev, KVT_AH, sizeof style) && ok;
  ok = pswrite(pdev, style, sizeof style) && ok;
  ok = kvt_setdrawmode(pdev, 1) && ok;
  ok = kvt_setropmode(pdev, 1, 13) && ok;
  ok = kvt_setsolidcolor(pdev, 1, KVT_OBJ_PEN, 0) && ok;
  // Unlike the setup, the lines stop at the first failure. Each line is a path of its own: move,
  // one line segment, draw.
  for (int i = 0; i < count && ok; ++i) {
    const POINTL to{lines[i].x1, lines[i].y1};
    ok = kvt_moveto(pdev, {lines[i].x0, lines[i].y0}) && kvt_lineto(pdev, 1, &to) && kvt_drawpath(pdev);
  }
  static constexpr float kIdentity[6] = {1, 0, 0, 1, 0, 0};
  // The identity matrix is sent even if the lines failed, so that the marks' matrix does not stay
  // in force for what is drawn next.
  ok = pdl_setcoordinate(pdev, kIdentity) && ok;
  init_cgs(pdev);
  return R(ok);
}

int kw_fax(KvtJob* job, KvtFaxRec which, DWORD value, const void* payload, DWORD size) {
  PDEV* pdev = P(job);
  const BYTE* bytes = static_cast<const BYTE*>(payload);
  switch (which) {
    case KvtFaxRec::FaxInfo:
    case KvtFaxRec::SheetPaper: {
      const DWORD words = which == KvtFaxRec::FaxInfo ? 19 : 8;
      // The size has to match exactly: 19 values make 76 bytes and 8 values make 32. Shorter and
      // longer payloads are both refused.
      if (bytes == nullptr || size != 4 * words) return -1;
      DWORD values[19] = {};
      // The values are read byte by byte as little-endian, so the payload needs no alignment. The
      // array is sized for the larger record and also serves the smaller one.
      for (DWORD i = 0; i < words; ++i) values[i] = le_get32(bytes + 4 * i);
      return which == KvtFaxRec::FaxInfo ? pdl_ctrl_SetFaxInfo(pdev, values) : pdl_ctrl_SetSheetPaper(pdev, values);
    }
    case KvtFaxRec::AddressList: return pdl_ctrl_CreateAddressInfo(pdev, payload, size);
    // A value that does not fit 16 bits is refused, because the cast would turn 0x10001 into 1 and
    // ask for another address.
    case KvtFaxRec::GetAddress: return value > 0xFFFF ? -1 : pdl_ctrl_GetAddressInfo(pdev, static_cast<WORD>(value));
    case KvtFaxRec::OpenPrinter: return pdl_ctrl_openPrinter(pdev);
    case KvtFaxRec::CloseHeader: return pdl_ctrl_closeFaxHeader(pdev);
    case KvtFaxRec::ClosePrinter: return pdl_ctrl_closePrinter(pdev, value != 0);
    case KvtFaxRec::SheetUserForm: return pdl_ctrl_SendsheetUserForm(pdev);
    case KvtFaxRec::SheetDefault: return pdl_ctrl_SendsheetDefault(pdev);
    case KvtFaxRec::SheetString: return pdl_ctrl_SendsheetString(pdev);
  }
  return -1;
}

int kw_hostBased(KvtJob* job, BOOL start) {
  return start ? pdl_ctrl_HB_Initialize(P(job)) : pdl_ctrl_HB_Finalize(P(job));
}

int kw_spool(KvtJob* job, KvtSpool target, BOOL start) {
  PDEV* pdev = P(job);
  // Only the form file is tested for; any other target is taken as the temporary file. Start and
  // stop have to be called with the same target, as each has its own pair of functions.
  if (target == KvtSpool::FormFile) {
    return start ? pdl_ctrl_changeSpool_forFormRegister(pdev) : pdl_ctrl_stopSpool_forFormRegister(pdev);
  }
  return start ? pdl_ctrl_changeSpool_toTmpFile(pdev) : pdl_ctrl_stopSpool_toTmpFile(pdev);
}

// The entries are matched by position, so their order must follow the fields of `KvtJobWriter`.
// Many share one signature, such as `kw_showPage` and `kw_endPage`, and the compiler would not
// notice if two of those changed places.
constexpr KvtJobWriter kKvtWriter = {
    kw_enable,
    kw_disable,
    kw_open,
    kw_close,
    kw_sendStruct,
    kw_startJobInfo,
    kw_startJob,
    kw_endJob,
    kw_mark,
    kw_formRegisterBegin,
    kw_formRegisterEnd,
    kw_formDeclaration,
    kw_formOverlay,
    kw_patternRes,
    kw_colorMode,
    kw_startPage,
    kw_setCoordinate,
    kw_showPage,
    kw_unchargedShowPage,
    kw_endPage,
    kw_skipNewSection,
    kw_setDuplex,
    kw_drawModes,
    kw_resetGraphicsState,
    kw_storeInit,
    kw_storeStart,
    kw_storeStop,
    kw_storeOutput,
    kw_storeDispose,
    kw_headerEnd,
    kw_storePaper,
    kw_storedPaper,
    kw_cropMarks,
    kw_fax,
    kw_hostBased,
    kw_spool,
};
}  // namespace

// The table is constant and lives as long as the module, so callers share this one pointer and
// never free it. All state sits in the job passed to each function.
const KvtJobWriter* kvt_JobWriter() { return &kKvtWriter; }
