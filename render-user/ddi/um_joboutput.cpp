// Job and page output of the user-mode renderer.
#include "render-user/ddi/um_joboutput.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/common/qzlib_system.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_types.h"
#include "core/fonts/font_subst.h"
#include "core/jobheader/ij_comment.h"
#include "core/jobheader/qjcl_header.h"
#include "core/settings/coreddm_value.h"
#include "core/settings/ddm_value.h"
#include "core/stores/pd_system.h"
#include "core/trace/logout_trace.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/timeutil.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/imposition.h"
#include "render-user/ddi/um_color.h"
#include "render-user/ddi/um_draw.h"
#include "render-user/ddi/um_image.h"
#include "render-user/ddi/um_marking.h"
#include "render-user/ddi/um_pagestore.h"
#include "render-user/ddi/um_process.h"
#include "render-user/ddi/um_text.h"
#include "render-user/zekor_cmd.h"
#include "spool-gen/color/colorconv.h"
#include "spool-gen/color/colorjudge.h"
#include "spool-gen/fax/formdir.h"
#include "spool-gen/formreg.h"
#include "spool-gen/jobdata.h"

namespace {

constexpr DWORD kCommentPiece = 255;  // text bytes of one "EP"
constexpr int kNameBytes = 260;       // document, port and comment texts in the ANSI code page
constexpr DWORD kHeaderVersionDefault = 0x1010501;
constexpr DWORD kPaperDirectionVersion = 0x1020006;
constexpr WORD kGlyphMemoryOff = 336;  // setting: no glyph memory
constexpr WORD kBackColorUncached = 0x053F;

UmPdev* P(KvtJob* job) { return um_PdevOfJob(job); }

std::string local_printf(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n < static_cast<int>(sizeof buffer) ? n : sizeof buffer - 1));
}

// A wide text in the ANSI code page, at most kNameBytes bytes.
std::string local_ansi(const WCHAR* text) {
  if (text == nullptr || text[0] == 0) return {};
  char out[kNameBytes + 1] = {};
  const int n =
      WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(u16_len(text)), out, kNameBytes, nullptr, nullptr);
  return n > 0 ? std::string(out, static_cast<std::size_t>(n)) : std::string();
}

// Raw bytes into the job (job-control lines, text header lines).
int local_raw(UmPdev* pdev, const void* bytes, std::size_t length) {
  if (length == 0) return 0;
  if (length > 0x7FFFFFFF) return -1;
  return jobData_spool_write(pdev->stream, static_cast<std::uint32_t>(length), bytes) < 0 ? -1 : 0;
}

std::u16string local_PortName(HANDLE printer) {
  std::u16string port;
  if (BYTE* info = MyGetPrinter(printer, 5)) {
    port = u16_view(reinterpret_cast<PRINTER_INFO_5W*>(info)->pPortName);
    GlobalFree(info);
  }
  return port;
}

// The driver's data file name after its last backslash, or empty when its path has none.
std::u16string local_DataFileName(HANDLE printer) {
  std::u16string name;
  if (BYTE* info = MyGetPrinterDriver(printer, 2)) {
    std::u16string path(u16_view(reinterpret_cast<DRIVER_INFO_2W*>(info)->pDataFile));
    const std::size_t slash = path.rfind(u'\\');
    if (slash != std::u16string::npos) name = path.substr(slash + 1);
    GlobalFree(info);
  }
  return name;
}

// --- job start --------------------------------------------------------------------------------------------------
// The rest of the job's start: the command writer, colour conversion, trace clock and open output.
int local_StartDocOutput(UmPdev* pdev) {
  KvtJob& job = pdev->job;
  pdev->pageFlag = 0;
  pdev->headerSent = 0;
  const DWORD glyphMemory =
      DDMS_GetShort(&job, kGlyphMemoryOff) == 1 ? 0 : ddd_GetPrinterInfo_orderedItem_Indirect(job.dddMain, 6, 4, 0);
  KvtContextSetup setup{};
  setup.stream = pdev->stream;
  setup.use64Units = Qf_IsSupportFunction(&job, 0x1010801) ? 1 : 0;
  setup.backColorUncached = DDMS_GetBool(&job, kBackColorUncached) ? 1 : 0;
  setup.glyphMemorySize = glyphMemory;
  setup.jobVersion = job.jobInfo.pdlVersion;
  kvt_deleteContext(pdev->writer);
  pdev->writer = kvt_createContext(&setup);
  if (pdev->writer == nullptr) return -1;
  um_AttachGlyphMemory(pdev->writer);
  um_LoadGlyphCompressor(pdev);
  kvt_setjobinfo(pdev->writer, job.jobInfo.pdlVersion);
  ColorConv_DisposeParam(&pdev->color);
  if (um_CreateColorParam(pdev) != 0) return -1;
  ColorJudge_DisposeColorJudgeInfo(&pdev->colorJudge);
  if (ColorJudge_InitColorJudgeInfo(&pdev->colorJudge) != 0) return -1;
  pdev->traceClock = GetTickCount();
  return pdl_ctrl_open(pdev, job.hPrinter, job.jobInfo.docName);
}

// --- job header and footer ---------------------------------------------------------------------------------------
QjclDevice local_Device(UmPdev* pdev) { return QjclDevice{pdev->job.dddMain, pdev->job.dddCompanion, nullptr}; }

int _send_Qjcl_header(UmPdev* pdev) {
  const QjclDevice device = local_Device(pdev);
  const int size = qjcl_bufferSizeHead(device);
  if (size <= 0) return -1;
  std::vector<char> header(static_cast<std::size_t>(size) + 1, 0);
  QjclJobContext context;
  context.devmode = &pdev->job.devmode;
  context.printerData = pdev->job.printerData;
  context.documentName = pdev->job.jobInfo.docName;
  context.builtinOn = 1;
  context.caller = pdev->job.hPrinter;
  DWORD units = QJCL_USER_NAME_CHARS;
  if (!qzLib_GetUserName(context.userName, &units)) context.userName[0] = 0;
  context.userName[QJCL_USER_NAME_CHARS] = 0;
  const int n = qjcl_getQJCLCommandsHead(device, &context, header.data(), header.size());
  if (n < 0) return -1;
  return local_raw(pdev, header.data(), static_cast<std::size_t>(n));
}

// The job-information comment: the page-language type with the job's version and the job type.
int local_JobInfoComment(UmPdev* pdev) {
  IjJobInfo* info = IJ_lInit(10, 10);
  if (info == nullptr) return -1;
  IJ_lSetCRPut(info, false);
  const DWORD v = pdev->job.jobInfo.pdlVersion;
  const std::string version = local_printf("%d.%d.%d", static_cast<int>((v >> 16) & 0xFF),
                                           static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF));
  IJ_lSetPdlType(info, 1, version.c_str());
  IJ_lSetJobType(info, pdev->job.jobInfo.formRegistration ? 3 : pdev->job.faxCtrl.active ? 1 : 0);
  std::vector<char> buffer(static_cast<std::size_t>(qjcl_bufferSizeUniversalExit()) + 1, 0);
  int r = -1;
  int n = qjcl_getQJCLCommandsUniversalExit(buffer.data(), buffer.size());
  if (n >= 0 && local_raw(pdev, buffer.data(), static_cast<std::size_t>(n)) == 0) {
    char lines[513];
    int more = 1;
    r = 0;
    while (r == 0 && more) {
      std::uint32_t status = 0;
      const std::size_t got = IJ_lGetComment(info, lines, sizeof lines, &more, &status);
      if (got == 0 && more) r = -1;
      if (r == 0) r = local_raw(pdev, lines, got);
    }
  }
  IJ_lEnd(info);
  return r;
}

int local_Trailer(UmPdev* pdev) {
  const QjclDevice device = local_Device(pdev);
  const int size = qjcl_bufferSizeTail(device);
  if (size <= 0) return -1;
  std::vector<char> tail(static_cast<std::size_t>(size) + 1, 0);
  const int n = qjcl_getQJCLCommandsTail(device, tail.data(), tail.size());
  if (n < 0) return -1;
  return local_raw(pdev, tail.data(), static_cast<std::size_t>(n));
}

// --- the seam ----------------------------------------------------------------------------------------------------
// The job's capabilities choose the name-family table of font substitution
// (process-wide, under its lock) before the output is made.
int uw_enable(KvtJob* job) {
  common_set_Fontset(common_FontsetForCapabilities(job->capabilities));
  return pdl_ctrl_enable(P(job));
}
int uw_disable(KvtJob* job) { return _releaseAllocatedResourceAtJob(P(job)); }
int uw_open(KvtJob* job, const WCHAR*) {
  P(job)->formFilePath[0] = 0;
  return local_StartDocOutput(P(job));
}
// A marked job's marked outputs go out before the job's own output closes; a failed job keeps no form file,
// as its form may be cut short.
int uw_close(KvtJob* job, BOOL succeeded) {
  UmPdev* pdev = P(job);
  const int marked = um_MarkingFinish(pdev, succeeded);
  const int closed = pdl_ctrl_close(pdev, succeeded);
  if (!succeeded || marked != 0 || closed != 0) um_RemoveFormFile(pdev);
  pdev->formFilePath[0] = 0;
  return marked != 0 ? -1 : closed;
}

// The job's blocks stay in this process; only the job version reaches the command writer.
int uw_sendStruct(KvtJob* job, KvtStruct which) {
  if (which == KvtStruct::JobInfo) kvt_setjobinfo(P(job)->writer, job->jobInfo.pdlVersion);
  return 0;
}
int uw_startJobInfo(KvtJob*) { return 0; }

int uw_startJob(KvtJob* job, BYTE, BYTE, BYTE) {
  UmPdev* pdev = P(job);
  // A marked job goes into its temporary file from its header on.
  if (um_MarkingStartSpool(pdev) != 0) return -1;
  if (_send_Qjcl_header(pdev) != 0 || OutputHeader(pdev) != 0) return -1;
  if (kvt_startjob(pdev->writer, 2, 1, static_cast<int>(pdev->letterPaper & 1)) != 0) return -1;
  pdev->headerSent = 1;
  return 0;
}

int uw_endJob(KvtJob* job) {
  UmPdev* pdev = P(job);
  if (kvt_endjob(pdev->writer) != 0) return -1;
  if (local_JobInfoComment(pdev) != 0) return -1;
  return local_Trailer(pdev);
}

int uw_mark(KvtJob* job, KvtMark point) { return _timestamp_show(P(job), static_cast<int>(point)); }

constexpr std::uint32_t kFormNameChars = 9;
int uw_formRegisterBegin(KvtJob* job, const WCHAR* name) {
  return kvt_formregister_begin(P(job)->writer, name, kFormNameChars);
}
int uw_formRegisterEnd(KvtJob* job) { return kvt_formregister_end(P(job)->writer); }
int uw_formDeclaration(KvtJob* job, const WCHAR* name) {
  return kvt_formdeclaration(P(job)->writer, name, kFormNameChars);
}
int uw_formOverlay(KvtJob* job, const WCHAR* name, const float matrix[6]) {
  return kvt_formoverlayF(P(job)->writer, name, kFormNameChars, matrix, 1, 0, 0, 0);
}
int uw_patternRes(KvtJob* job, WORD resolution) {
  return kvt_patternres(P(job)->writer, 1, static_cast<std::int16_t>(resolution));
}
// The page's colour mode travels in the page start.
int uw_colorMode(KvtJob*, WORD, DWORD) { return 0; }

int uw_startPage(KvtJob* job, const KvtStartPageArgs* a) {
  UmPdev* pdev = P(job);
  // The printer's clip is unknown at a new page.
  if (pdev->clip.records != nullptr) HeapFree(pdev->heap, 0, pdev->clip.records);
  pdev->clip = UmClipState{};
  pdev->clip.kind = UM_CLIP_UNKNOWN;
  um_DiscardImages(pdev);
  int stored = 0;
  if (um_storeStartPage(pdev, a, &stored)) return stored;
  return um_writeStartPage(pdev, a);
}

}  // namespace

int um_writeStartPage(UmPdev* pdev, const KvtStartPageArgs* a) {
  KvtJob* job = &pdev->job;
  if (kvt_pageinit(pdev->writer, a->colorArg, a->binArg, a->paperArg, a->widthMM, a->lengthMM) != 0) return -1;
  if (Qf_IsSupportFunction(job, kPaperDirectionVersion) && a->direction >= 1 && a->direction <= 4) {
    return kvt_setpaperdirection(pdev->writer, static_cast<int>(a->direction));
  }
  return 0;
}
int um_writeCoordinate(UmPdev* pdev, const float matrix[6]) { return kvt_setcoordinate(pdev->writer, matrix); }
int um_writeShowPage(UmPdev* pdev) { return kvt_showpage(pdev->writer); }
int um_writeEndPage(UmPdev* pdev) { return kvt_pageend(pdev->writer); }

namespace {

int uw_setCoordinate(KvtJob* job, const FLOATOBJ_XFORM* m) {
  const float f[6] = {FLOATOBJ_GetFloat(&m->eM11), FLOATOBJ_GetFloat(&m->eM12), FLOATOBJ_GetFloat(&m->eM21),
                      FLOATOBJ_GetFloat(&m->eM22), FLOATOBJ_GetFloat(&m->eDx),  FLOATOBJ_GetFloat(&m->eDy)};
  int stored = 0;
  if (um_storeCoordinate(P(job), f, &stored)) return stored;
  return um_writeCoordinate(P(job), f);
}
int uw_showPage(KvtJob* job) {
  int stored = 0;
  if (um_storeShowPage(P(job), &stored)) return stored;
  return um_writeShowPage(P(job));
}
int uw_unchargedShowPage(KvtJob* job, BYTE value) { return kvt_unchargedshowpage(P(job)->writer, value); }
int uw_endPage(KvtJob* job) {
  int stored = 0;
  if (um_storeEndPage(P(job), &stored)) return stored;
  return um_writeEndPage(P(job));
}
int uw_skipNewSection(KvtJob* job) { return kvt_skipnewsection(P(job)->writer); }

// Duplex kinds 1 to 3 as (kind, binding) of "FH"; other kinds write nothing.
int uw_setDuplex(KvtJob* job, DWORD kind) {
  static constexpr int kPairs[3][2] = {{0, 2}, {1, 2}, {1, 1}};
  if (kind < 1 || kind > 3) return 0;
  return kvt_setduplex(P(job)->writer, kPairs[kind - 1][0], kPairs[kind - 1][1]);
}

int uw_drawModes(KvtJob* job, BOOL thinLines, BOOL subPaths) {
  KvtContext* w = P(job)->writer;
  if (kvt_SetCureDrawMode(w, thinLines ? 1 : 0, subPaths ? 1 : 0) != 0) return -1;
  return kvt_setstroke(w, thinLines ? 1 : 0);
}

void uw_resetGraphicsState(KvtJob* job) {
  UmPdev* pdev = P(job);
  const KvtJobInfo& ji = job->jobInfo;
  if (ji.formOverlay) kvt_resetFontCache(pdev->writer);
  kvt_initContext(pdev->writer, 1, ji.nup > 1 || ji.formOverlay || ji.storeAll);
  init_cgs(pdev->writer);
}

// The page store is this process's own (um_pagestore.h): the older build's page-store records have no use here.
int uw_storeInit(KvtJob* job, WORD page, WORD expected) { return um_storeInit(P(job), page, expected); }
int uw_storeStart(KvtJob* job, WORD page, DWORD colorMode, DWORD kind, DWORD countOn, WORD limit, DWORD countMode) {
  return um_storeStart(P(job), page, kind, colorMode, countOn, limit, countMode);
}
int uw_storeStop(KvtJob* job, WORD page) { return um_storeStop(P(job), page); }
int uw_storeOutput(KvtJob* job, SHORT page, DWORD kind, const float* matrix, SHORT otherPage, DWORD jobColorMode,
                   WORD binArg) {
  return um_storeOutput(P(job), page, kind, matrix, otherPage, jobColorMode, binArg);
}
int uw_storeDispose(KvtJob* job) { return um_storeDispose(P(job)); }
int uw_headerEnd(KvtJob* job) { return _send_DriverInfoComment(P(job)); }
int uw_storePaper(KvtJob* job, WORD page, const KvtPaperRec* paper, DWORD landscape) {
  return um_storePaper(P(job), page, paper, landscape);
}
int uw_storedPaper(KvtJob* job, WORD page, KvtPaperRec* paper, DWORD* landscape) {
  return um_storedPaper(P(job), page, paper, landscape);
}
int uw_cropMarks(KvtJob* job, const float matrix[6], const KvtTonboPen* pen, const KvtTonboLine* lines, int count) {
  if (matrix == nullptr || pen == nullptr || lines == nullptr || count < 0) return -1;
  KvtContext* w = P(job)->writer;
  static constexpr BYTE kBlack[3] = {0, 0, 0};
  const float dashes[2] = {static_cast<float>(pen->dash), static_cast<float>(pen->gap)};
  int r = kvt_setcoordinate(w, matrix);
  init_cgs(w);
  r |= kvt_initclip(w);
  r |= kvt_setlinewidth(w, static_cast<float>(pen->lineWidth));
  r |= kvt_setlinejoin(w, 2);
  r |= kvt_setlinecap(w, 2);
  r |= kvt_setlinestyle(w, 2, 0, 2, dashes);
  r |= kvt_setdrawmode(w, UM_DRAW_STROKE);
  r |= kvt_setropmode(w, 1, 13);
  r |= kvt_setsolidcolor(w, UM_DRAW_STROKE, ZK_VALUE_RGB, kBlack);
  // Points in 28.4 fixed point, as the path writer takes them.
  for (int i = 0; i < count && r == 0; ++i) {
    const POINTL to{lines[i].x1 * 16, lines[i].y1 * 16};
    r |= kvt_newpath(w);
    r |= kvt_moveto(w, POINTL{lines[i].x0 * 16, lines[i].y0 * 16});
    r |= kvt_lineto(w, 1, &to);
    r |= kvt_drawpath(w);
  }
  static constexpr float kIdentity[6] = {1, 0, 0, 1, 0, 0};
  r |= kvt_setcoordinate(w, kIdentity);
  init_cgs(w);
  return r != 0 ? -1 : 0;
}

// This build sends no fax job: its record fails the job, with a line in the trace.
int uw_fax(KvtJob*, KvtFaxRec, DWORD, const void*, DWORD) {
  Logout_OutputString(u"fax jobs are not sent by this build");
  return -1;
}

// The spooler side's host-based set-up has no counterpart in this build's own output.
int uw_hostBased(KvtJob*, BOOL) { return 0; }

// A devmode text setting, empty when it cannot be read.
void local_SettingText(KvtJob* job, WORD id, WCHAR* out, std::size_t capacity) {
  out[0] = 0;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, &job->devmode, job->printerData, &type, &size, &v) != 0 || v == 0) return;
  const auto* text = reinterpret_cast<const WCHAR*>(v);
  std::size_t n = 0;
  for (; n + 1 < capacity && n < size / 2 && text[n] != 0; ++n) out[n] = text[n];
  out[n] = 0;
}

int local_FormFileStart(UmPdev* pdev) {
  constexpr WORD kDdmFormDirectory = 0x0725;
  constexpr WORD kDdmFormName = 0x0152;
  WCHAR directory[FORMDIR_MAX_PATH + 1];
  WCHAR name[FORMDIR_MAX_PATH + 1];
  local_SettingText(&pdev->job, kDdmFormDirectory, directory, FORMDIR_MAX_PATH + 1);
  local_SettingText(&pdev->job, kDdmFormName, name, FORMDIR_MAX_PATH + 1);
  return formReg_StartFormFile(pdev->stream, directory, name, pdev->formFilePath);
}

// A form file missing bytes the printer got would register a broken form: a failed write removes it.
int local_FormFileStop(UmPdev* pdev) {
  if (pdev->stream == nullptr || pdev->stream->direction != JOBDATA_DIR_PRINTER_AND_FILE) return 0;
  const int finished = jobData_finishOutputPrinterAndFile(pdev->stream);
  if (finished == 0 && pdev->stream->writeFailed == 0) return 0;
  um_RemoveFormFile(pdev);
  return -1;
}

// This build writes the job straight to the spooler: a temporary file would hold the same bytes. A form
// registration's form file gets every byte the spooler gets between the start and the stop.
int uw_spool(KvtJob* job, KvtSpool target, BOOL start) {
  if (target == KvtSpool::TempFile) return 0;
  return start ? local_FormFileStart(P(job)) : local_FormFileStop(P(job));
}

constexpr KvtJobWriter kUmWriter = {
    uw_enable,
    uw_disable,
    uw_open,
    uw_close,
    uw_sendStruct,
    uw_startJobInfo,
    uw_startJob,
    uw_endJob,
    uw_mark,
    uw_formRegisterBegin,
    uw_formRegisterEnd,
    uw_formDeclaration,
    uw_formOverlay,
    uw_patternRes,
    uw_colorMode,
    uw_startPage,
    uw_setCoordinate,
    uw_showPage,
    uw_unchargedShowPage,
    uw_endPage,
    uw_skipNewSection,
    uw_setDuplex,
    uw_drawModes,
    uw_resetGraphicsState,
    uw_storeInit,
    uw_storeStart,
    uw_storeStop,
    uw_storeOutput,
    uw_storeDispose,
    uw_headerEnd,
    uw_storePaper,
    uw_storedPaper,
    uw_cropMarks,
    uw_fax,
    uw_hostBased,
    uw_spool,
};

}  // namespace

const KvtJobWriter* um_JobWriter() { return &kUmWriter; }

// --- the output stream -----------------------------------------------------------------------------------------------
int pdl_ctrl_enable(UmPdev* pdev) {
  if (pdev == nullptr) return -1;
  if (pdev->stream == nullptr) pdev->stream = jobData_enable(resource_get_hInstance());
  return pdev->stream != nullptr ? 0 : -1;
}

int pdl_ctrl_disable(UmPdev* pdev) {
  if (pdev == nullptr) return -1;
  const int r = jobData_disable(pdev->stream);
  pdev->stream = nullptr;
  return r;
}

int pdl_ctrl_open(UmPdev* pdev, HANDLE printer, const WCHAR* documentName) {
  if (pdev == nullptr || pdev->stream == nullptr) return -1;
  return jobData_open(pdev->stream, printer, documentName, 0);
}

int pdl_ctrl_close(UmPdev* pdev, BOOL) {
  if (pdev == nullptr || pdev->stream == nullptr) return -1;
  return jobData_close(pdev->stream, 1);
}

void um_RemoveFormFile(UmPdev* pdev) {
  if (pdev == nullptr || pdev->formFilePath[0] == 0) return;
  if (pdev->stream != nullptr && pdev->stream->direction == JOBDATA_DIR_PRINTER_AND_FILE) {
    jobData_finishOutputPrinterAndFile(pdev->stream);
  }
  if (!DeleteFileW(pdev->formFilePath)) Logout_OutputString(u"Form registration: the unfinished form file stays");
  pdev->formFilePath[0] = 0;
}

// --- header lines and comments -------------------------------------------------------------------------------------
DWORD um_HeaderVersion(KvtJob* job) {
  const DWORD_PTR read = CoreDDM_GetValueEx(&job->devmode, job->printerData, 0x200D, 0);
  const DWORD v = read == COREDDM_NO_VALUE ? 0 : static_cast<DWORD>(read);
  if (v <= KVT_PDL_UM_FLOOR) return kHeaderVersionDefault;
  return v > KVT_PDL_MAX ? KVT_PDL_MAX : v;
}

int OutputHeader(UmPdev* pdev) {
  const DWORD v = um_HeaderVersion(&pdev->job);
  const std::string first = local_printf("%sQZKVT-%d.%d.%d%s%c", "%", static_cast<int>((v >> 16) & 0xFF),
                                         static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF), "%", 10);
  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
  DWORD major = 5, minor = 0;
  if (GetVersionExW(&os)) {
    major = os.dwMajorVersion;
    minor = os.dwMinorVersion;
  }
  const std::string second = local_printf("%s%s%x.%x,%s%d%d%02d.%d%s%c", "%", "WINNT-", static_cast<unsigned>(major),
                                          static_cast<unsigned>(minor), "KVTDRV-", 1, 0, 10, 1, "%", 10);
  if (local_raw(pdev, first.data(), first.size()) != 0) return -1;
  return local_raw(pdev, second.data(), second.size());
}

int um_CommentBytes(UmPdev* pdev, const char* text, DWORD length) {
  if (pdev == nullptr || pdev->writer == nullptr) return -1;
  for (DWORD done = 0; done < length;) {
    const DWORD n = length - done < kCommentPiece ? length - done : kCommentPiece;
    if (kvt_comment(pdev->writer, text + done, n) != 0) return -1;
    done += n;
  }
  return 0;
}

int um_Comment(UmPdev* pdev, const char* text, DWORD flags) {
  if (pdev == nullptr) return -1;
  if (flags & UM_COMMENT_RESTART) {
    pdev->traceClock = GetTickCount();
    if (text == nullptr) return 0;
  }
  std::string parts[4];
  if (flags & UM_COMMENT_STAMP) {
    SYSTEMTIME t{};
    um_EnterCS(UM_CS_LOCALTIME);
    GetLocalTime(&t);
    um_LeaveCS(UM_CS_LOCALTIME);
    parts[0] =
        local_printf("[%04d,%02d/%02d,%02d:%02d:%02d]", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    const std::u16string port = local_PortName(pdev->job.hPrinter);
    parts[1] = "[" + local_ansi(pdev->job.jobInfo.docName) + "][" + local_ansi(port.c_str()) + "]";
  }
  if (flags & UM_COMMENT_ELAPSED) {
    const auto ms = static_cast<long>(static_cast<std::int32_t>(GetTickCount() - pdev->traceClock));
    parts[2] = local_printf("[%ldms]", ms);
  }
  if (text != nullptr) parts[3].assign(text, std::min<std::size_t>(std::strlen(text), kNameBytes));
  const std::string comment = "\"" + parts[0] + parts[1] + parts[2] + parts[3] + "\"";
  return um_CommentBytes(pdev, comment.data(), static_cast<DWORD>(comment.size()));
}

int _timestamp_show(UmPdev* pdev, int label) {
  static constexpr const char* kLabels[] = {nullptr,
                                            "StartPage",
                                            "EndPage of Physical",
                                            "EndPage of Logical",
                                            "EndJob",
                                            nullptr,
                                            "EndJob without EndPage",
                                            "EndJob with left Nup",
                                            "skip backface of duplex"};
  if (label < 0 || label >= static_cast<int>(std::size(kLabels)) || kLabels[label] == nullptr) return -1;
  return um_Comment(pdev, kLabels[label], UM_COMMENT_ELAPSED);
}

int _send_DriverInfoComment(UmPdev* pdev) {
  if (um_Comment(pdev, "", UM_COMMENT_STAMP) != 0) return -1;
  const std::u16string file = local_DataFileName(pdev->job.hPrinter);
  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
  if (!file.empty() && GetVersionExW(&os)) {
    const DddFile* main = pdev->job.dddMain;
    const DddFile* companion = pdev->job.dddCompanion;
    const std::string text =
        local_printf("[%s:%lx:%lx][%lx:%lx:%lx:%lx:%s][%lx]", local_ansi(file.c_str()).c_str(),
                     static_cast<unsigned long>(main ? main->packedVersion : 0),
                     static_cast<unsigned long>(companion ? companion->packedVersion : 0),
                     static_cast<unsigned long>(os.dwMajorVersion), static_cast<unsigned long>(os.dwMinorVersion),
                     static_cast<unsigned long>(os.dwBuildNumber), static_cast<unsigned long>(os.dwPlatformId),
                     local_ansi(os.szCSDVersion).c_str(), static_cast<unsigned long>(pdev->job.jobInfo.pdlVersion));
    if (um_Comment(pdev, text.c_str(), UM_COMMENT_ELAPSED) != 0) return -1;
  }
  const std::string platform = local_printf("[PF%s][DRV-WIN2000]", "02060302");
  return um_Comment(pdev, platform.c_str(), UM_COMMENT_ELAPSED);
}

int _releaseAllocatedResourceAtJob(UmPdev* pdev) {
  if (pdev == nullptr) return -1;
  int r = 0;
  um_ReleaseImageWork(pdev);
  ColorJudge_DisposeColorJudgeInfo(&pdev->colorJudge);
  ColorConv_DisposeParam(&pdev->color);
  kvt_deleteContext(pdev->writer);
  pdev->writer = nullptr;
  um_MarkingRelease(pdev);
  um_RemoveFormFile(pdev);  // a job that never closed
  if (pdl_ctrl_disable(pdev) != 0) r = -1;
  return r;
}
