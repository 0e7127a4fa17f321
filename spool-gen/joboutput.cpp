#include "spool-gen/joboutput.h"

#include <bit>
#include <cstring>

#include "core/common/qzlib_module.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "spool-gen/cgs_cache.h"
#include "spool-gen/color/fewcolor.h"
#include "spool-gen/formreg.h"
#include "spool-gen/hbout.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/out_writer.h"
#include "spool-gen/pagestore.h"
#include "spool-gen/qf_support.h"
#include "spool-gen/qjclcmnt.h"
#include "spool-gen/colorpipe.h"
#include "spool-gen/tempfile.h"

namespace {

DWORD local_state(const SplJob* job) { return spl_word(job->pageCtrl, SPL_PC_OUTPUT_STATE); }
void local_set_store_state(SplJob* job, DWORD value) { spl_set_word(job->pageCtrl, SPL_PC_STORE_STATE, value); }

// The page-storing state bits that send a page record to the page store.
constexpr DWORD kStoreStartPage = 0x8005;
constexpr DWORD kStoreCoordinate = 0x8021;
constexpr DWORD kStoreShowPage = 0x8009;
constexpr DWORD kStoreEndPage = 0x8011;

bool local_storing(const SplJob* job, DWORD bits)
{
  return (spl_word(job->pageCtrl, SPL_PC_STORE_STATE) & bits) == bits;
}

}  // namespace

int jobOutput_enable(SplJob* job)
{
  local_set_store_state(job, 0);
  if (job->sink) return 0;
  job->sink = jobData_enable(resource_get_hInstance(), job->tempRegRoot);
  return job->sink ? 0 : -1;
}

// A job released with its output still open stopped before its end: its form file may be cut short.
int jobOutput_disable(SplJob* job)
{
  formReg_RemoveFormFile(job);
  local_set_store_state(job, 0);
  job->outputOpen = false;
  if (job->sink) jobData_disable(job->sink);
  job->sink = nullptr;
  return 0;
}

int jobOutput_open(SplJob* job, HANDLE printer, const WCHAR* name)
{
  if (!job->sink) return -1;
  spl_set_word(job->pageCtrl, SPL_PC_OUTPUT_STATE, local_state(job) | SPL_OUTPUT_OPEN);
  local_set_store_state(job, 0);
  ColorJudge_ResetPage(job);
  const int result = jobData_open(job->sink, printer, name, 0);
  job->outputOpen = result == 0;
  return result;
}

int jobOutput_close(SplJob* job, int endFlag)
{
  job->outputOpen = false;
  int closed = 0;
  if (job->sink && jobData_isOpened(job->sink)) closed = jobData_close(job->sink, endFlag);
  // A failed job keeps no form file; one that ends well keeps it for good.
  if (endFlag == 0 || closed != 0) formReg_RemoveFormFile(job);
  job->formFile[0] = 0;
  spl_set_word(job->pageCtrl, SPL_PC_OUTPUT_STATE, local_state(job) & ~SPL_OUTPUT_OPEN);
  return 0;
}

int jobOutput_isOpened(const SplJob* job)
{
  if (!job) return -1;
  return job->sink && jobData_isOpened(job->sink) ? 1 : 0;
}

int jobOutput_spool_write(SplJob* job, DWORD count, const void* bytes)
{
  if (!(local_state(job) & 0x2) || !job->sink) return -1;
  return jobData_spool_write(job->sink, count, bytes) == static_cast<int>(count) ? 0 : -1;
}

int jobOutput_changeSpool_toTmpFile(SplJob* job)
{
  if (!job->sink || job->redirectFile) return -1;
  WCHAR name[DRVIO_TMPNAME_CHARS] = {};
  if (!drvio_tmpFileName_make(name)) return -1;
  DWORD end = 0;
  if (jobData_openOutfile(job->sink, name, &end, DRVIO_CREATE_NEW_FILE) != 0) {
    drvio_file_delete(name);
    return -1;
  }
  const std::size_t n = u16_len(name);
  job->redirectFile = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
  if (!job->redirectFile) return -1;
  std::memcpy(job->redirectFile, name, (n + 1) * sizeof(WCHAR));
  return 0;
}

int jobOutput_stopSpool_toTmpFile(SplJob* job)
{
  if (!job->sink) return -1;
  DWORD length = 0;
  return jobData_closeOutfile(job->sink, &length);
}

int jobOutput_releasejobOutInfo(SplJob* job)
{
  if (job->redirectFile) {
    if (!drvio_file_delete(job->redirectFile)) TFReg_Entry(job->tempRegRoot, job->redirectFile);
    GlobalFree(job->redirectFile);
    job->redirectFile = nullptr;
  }
  return 0;
}

int _spoolout_startpage(SplJob* job, BYTE colorMode, BYTE inputBin, BYTE paper, float width, float height,
                        DWORD direction)
{
  hb_KeepStartPage(job, &colorMode, &inputBin, &paper, &width, &height, direction);
  const bool due = Qf_IsSupportFunction(job, QF_PAPER_DIRECTION) && direction >= 1 && direction <= 4;
  int result = parser_OutPageInitF(job, colorMode, inputBin, paper, width, height);
  if (result == 0 && due) result = parser_OutPaperDirection(job, direction);
  if (result == 0 && qjclcmnt_setPageInfo(job, paper == 81) != 0) result = -1;
  return result;
}

// ---- page storing ----

namespace {

DWORD local_store_state(const SplJob* job) { return spl_word(job->pageCtrl, SPL_PC_STORE_STATE); }
BYTE* local_color_info(SplJob* job) { return job->pageCtrl + SPL_PC_COLOR_INFO; }

constexpr std::size_t kPageInfoColor = 36;
constexpr std::size_t kPageInfoMode = 112;
constexpr std::size_t kColorInfoBytes = SPL_PC_COLOR_INFO_WORDS * 4;
static_assert(sizeof(FewColorInfo) == kColorInfoBytes);

// Rewrite flags of a replay, one per command-block kind.
constexpr DWORD kRewriteStart = 0x1, kRewriteShow = 0x2, kRewriteEnd = 0x4, kRewriteCoord = 0x8;

float local_f32(const BYTE* p) { return std::bit_cast<float>(le_get32(p)); }
void local_put_f32(BYTE* p, float v) { le_put32(p, std::bit_cast<std::uint32_t>(v)); }

}  // namespace

int jobOutput_pageStoring_init(SplJob* job, WORD firstPage, WORD count)
{
  if (!job->sink || !(local_state(job) & 0x2) || local_store_state(job) != 0) return -1;
  if (jobData_page_startToUse(job->sink, firstPage, SPL_PAGEINFO_SIZE, count ? count : 1) != 0) return -1;
  local_set_store_state(job, SPL_STORE_IN_USE);
  return 0;
}

int jobOutput_pageStoring_start(SplJob* job, WORD page, DWORD colorMode, DWORD kind, DWORD value1, WORD value2,
                                DWORD value3)
{
  const DWORD state = local_store_state(job);
  if (!(state & SPL_STORE_IN_USE)) return 0;
  if (state != SPL_STORE_IN_USE || (kind & SPL_STORE_KIND_BITS) == 0 || (kind & ~SPL_STORE_KIND_BITS) != 0) return -1;
  spl_set_word(job->pageCtrl, SPL_PC_COLOR_MODE, colorMode);
  // A limit the record cannot have leaves the page uncounted.
  FewColorInfo info{};
  if (fewColor_init(&info, value1, value2, value3) != 0) fewColor_init(&info, 0, 0, 0);
  std::memcpy(local_color_info(job), &info, sizeof info);
  if (jobData_page_startToStore(job->sink, page) != 0) return -1;
  local_set_store_state(job, kind | SPL_STORE_STORING);
  return 0;
}

int jobOutput_pageStoring_stop(SplJob* job, WORD page)
{
  const DWORD state = local_store_state(job);
  if ((state & SPL_STORE_STORING) != SPL_STORE_STORING) return 0;
  JobData* sink = job->sink;
  if (!sink || page != std::uint32_t{sink->firstStoredPage} + sink->storedPageCount) return -1;
  BYTE record[SPL_PAGEINFO_SIZE] = {};
  std::memcpy(record + kPageInfoColor, local_color_info(job), kColorInfoBytes);
  le_put32(record + kPageInfoMode, spl_word(job->pageCtrl, SPL_PC_COLOR_MODE));
  if (jobData_page_setPageInfo(sink, page, SPL_PAGEINFO_SIZE, record) != 0) return -1;
  if (jobData_page_endToStore(sink) != 0) return -1;
  const DWORD rest = state & ~(SPL_STORE_KIND_BITS | 0x1u);
  local_set_store_state(job, rest);
  return rest == SPL_STORE_IN_USE ? 0 : -1;
}

int jobOutput_pageStoring_dispose(SplJob* job)
{
  const DWORD state = local_store_state(job);
  if (!(state & SPL_STORE_IN_USE)) return 0;
  if (state != SPL_STORE_IN_USE) return -1;
  const int result = jobData_page_endToUse(job->sink);
  local_set_store_state(job, 0);
  return result;
}

int _pageStoring_getColorInfo(SplJob* job, DWORD* colorMode, BYTE info[SPL_PC_COLOR_INFO_WORDS * 4], WORD page)
{
  BYTE record[SPL_PAGEINFO_SIZE];
  if (jobData_page_getPageInfo(job->sink, page, SPL_PAGEINFO_SIZE, record) != 0) return -1;
  *colorMode = le_get32(record + kPageInfoMode);
  std::memcpy(info, record + kPageInfoColor, kColorInfoBytes);
  return 0;
}

int _concat_kvtXform(float out[6], const float a[6], const float b[6])
{
  const float r[6] = {
      a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],        a[2] * b[0] + a[3] * b[2],
      a[2] * b[1] + a[3] * b[3],        a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5],
  };
  std::memcpy(out, r, sizeof r);
  return 0;
}

int _get_colorModeArg_forStartpage(DWORD kind, DWORD jobColorMode, BYTE* colorArg)
{
  if (jobColorMode != 0) {
    *colorArg = jobColorMode == 2 ? 2 : jobColorMode == 1 ? 1 : 3;
    return 0;
  }
  if (kind == 0 || kind == 1) {
    *colorArg = 1;
    return 0;
  }
  if (kind == 2) {
    *colorArg = 2;
    return 0;
  }
  return -1;
}

int _get_margedColorModeArg(SplJob* job, SHORT page, SHORT otherPage, DWORD jobColorMode, BYTE* colorArg)
{
  DWORD kind = 1;
  BYTE raw[kColorInfoBytes] = {};
  FewColorInfo info{};
  bool withInfo = true;
  if (page < 0 && otherPage < 0) {
    withInfo = false;
  } else if (page < 0 || otherPage < 0) {
    const SHORT only = page < 0 ? otherPage : page;
    if (_pageStoring_getColorInfo(job, &kind, raw, static_cast<WORD>(only)) != 0) return -1;
    std::memcpy(&info, raw, sizeof info);
  } else {
    DWORD modeA = 0, modeB = 0;
    FewColorInfo other{};
    if (_pageStoring_getColorInfo(job, &modeA, raw, static_cast<WORD>(page)) != 0) return -1;
    std::memcpy(&info, raw, sizeof info);
    if (_pageStoring_getColorInfo(job, &modeB, raw, static_cast<WORD>(otherPage)) != 0) return -1;
    std::memcpy(&other, raw, sizeof other);
    if (fewColor_margeInfo(&info, &other) != 0) return -1;
    kind = modeA == 2 || modeB == 2 ? 2 : 1;
  }
  BYTE arg = 0;
  if (_get_colorModeArg_forStartpage(kind, jobColorMode, &arg) != 0) return -1;
  if (withInfo && fewColor_addColorCountBits(&info, arg, &arg) != 0) return -1;
  *colorArg = arg;
  spl_set_word(job->pageCtrl, SPL_PC_COLOR_MODE, kind);
  le_put16(job->pageCtrl + SPL_PC_COLOR_COUNT, info.on != 0 ? info.found : 0);
  return 0;
}

int joboutKVT_SetDuplex(SplJob* job, DWORD mode)
{
  switch (mode) {
  case 1: return parser_OutSetDuplex(job, 0, 2);
  case 2: return parser_OutSetDuplex(job, 1, 2);
  case 3: return parser_OutSetDuplex(job, 1, 1);
  default: return 0;
  }
}

int _spoolout_setduplex(SplJob* job, const BYTE* params)
{
  const BYTE* info = params + 12;
  const DWORD mode = le_get32(params + 56);
  const bool sameInfo = std::memcmp(info, job->outDuplexInfo, SPL_DUPLEX_INFO_BYTES) == 0;
  const bool sameMode = mode == job->outDuplexMode;
  if (sameInfo && sameMode) return 0;
  int result = 0;
  if (sameInfo || le_get16(job->outDuplexInfo) != 0) result = parser_OutSkipNewSection(job);
  std::memcpy(job->outDuplexInfo, info, SPL_DUPLEX_INFO_BYTES);
  if (result == 0 && !sameMode) {
    result = joboutKVT_SetDuplex(job, mode);
    job->outDuplexMode = mode;
  }
  return result;
}

namespace {

int local_replay_startpage(SplJob* job, DWORD length, bool rewrite, BYTE colorArg, WORD inputBin)
{
  BYTE p[CMDBLOCK_STARTPAGE_PARAM];
  if (length != CMDBLOCK_STARTPAGE_PARAM || jobData_page_readCmdBlockParam(job->sink, length, p) != 0) return -1;
  if (!rewrite) return 0;
  le_put16(job->pageCtrl + SPL_PC_INPUT_TRAY, le_get16(p + 44));
  spl_set_word(job->pageCtrl, SPL_PC_COLOR_WORD, le_get32(p + 48));
  spl_set_word(job->pageCtrl, SPL_PC_PAPER_DIRECTION, le_get32(p + 52));
  spl_set_word(job->pageCtrl, SPL_PC_DUPLEX_MODE, le_get32(p + 56));
  std::memcpy(job->layoutInfo + SPL_LI_DUPLEX_INFO, p + 12, SPL_DUPLEX_INFO_BYTES);
  if (spl_word(job->jobInfo, 112) != 0 && spl_word(job->jobInfo, 180) != 0 && _spoolout_setduplex(job, p) != 0)
    return -1;
  cgs_init_atPage(job);
  // A drawn page of a host-based job goes into its page file for the decoder.
  if (hb_IsHostBased(job) && le_get32(p + 48) == 2 && jobOutput_HB_HostBasedModeStart(job) != 0) return -1;
  const BYTE bin = inputBin != 0xFFFF ? static_cast<BYTE>(inputBin) : p[1];
  return _spoolout_startpage(job, colorArg, bin, p[2], local_f32(p + 4), local_f32(p + 8), le_get32(p + 52));
}

// The end of a replayed page; a host-based page is then decoded and sent.
int local_replay_endpage(SplJob* job, DWORD length, bool rewrite)
{
  if (length != 0) return -1;
  if (!rewrite) return 0;
  int r = parser_OutPageEnd(job);
  if (hb_IsHostBased(job) && spl_word(job->pageCtrl, SPL_PC_COLOR_WORD) == 2) {
    if (jobOutput_HB_HostBasedModeEnd(job) != 0) r = -1;
    cgs_init_atPage(job);
    if (r == 0) r = jobOutput_ForHostBased(job);
  }
  return r;
}

int local_replay_setcoordinate(SplJob* job, DWORD length, bool rewrite, const float* matrix)
{
  BYTE p[CMDBLOCK_SETCOORDINATE_PARAM];
  if (length != CMDBLOCK_SETCOORDINATE_PARAM || jobData_page_readCmdBlockParam(job->sink, length, p) != 0) return -1;
  if (!rewrite) return 0;
  float stored[6];
  for (int i = 0; i < 6; ++i) stored[i] = local_f32(p + 4 * i);
  float out[6];
  std::memcpy(out, stored, sizeof out);
  if (!hb_IsHostBased(job)) {
    if (matrix) _concat_kvtXform(out, stored, matrix);
    return parser_OutCoordF(job, out);
  }
  // Host-based pages are drawn in device pixels, y down from the page's top.
  if (le_get32(p + 24) != 1 && matrix) _concat_kvtXform(out, stored, matrix);
  const float h = static_cast<float>(le_get16(job->layoutInfo + 124));
  const float v = static_cast<float>(le_get16(job->layoutInfo + 126));
  const float height = static_cast<float>(le_get16(job->layoutInfo + 40));
  const float scaled[6] = {out[0] * h / 72, out[1] * -v / 72, out[2] * h / 72, out[3] * -v / 72, out[4] * h / 72,
                           height * v / 254 - v * out[5] / 72};
  return parser_OutCoordF(job, scaled);
}

}  // namespace

int _output_aStoredPage(SplJob* job, SHORT page, DWORD flags, BYTE colorArg, const float* matrix, WORD inputBin)
{
  JobData* sink = job->sink;
  // The replay reads the store while writing to the job: never into the store itself.
  if (!sink || !jobData_page_isEnable(sink) || sink->direction == JOBDATA_DIR_PAGESTORE || page < 0) return -1;
  if (jobData_page_startToRead(sink, static_cast<WORD>(page)) != 0) return -1;
  for (;;) {
    if (jobData_page_copyToNextCmdBlock(sink) != 0) return -1;
    CmdBlockHeader h{};
    const int r = jobData_page_readCmdBlockHeader(sink, &h);
    if (r == 3) return 0;
    if (r != 0) return -1;
    int result = -1;
    switch (h.kind) {
    case CMDBLOCK_STARTPAGE:
      result = local_replay_startpage(job, h.length, flags & kRewriteStart, colorArg, inputBin);
      break;
    case CMDBLOCK_SHOWPAGE:
      result = h.length != 0 ? -1 : (flags & kRewriteShow) ? parser_OutShowPage(job) : 0;
      break;
    case CMDBLOCK_ENDPAGE: result = local_replay_endpage(job, h.length, flags & kRewriteEnd); break;
    case CMDBLOCK_SETCOORDINATE:
      result = local_replay_setcoordinate(job, h.length, flags & kRewriteCoord, matrix);
      break;
    default: break;
    }
    if (result != 0) return -1;
  }
}

int jobOutput_output_aStoredPage_withOtherPageColor(SplJob* job, SHORT page, DWORD kind, const float* matrix,
                                                    SHORT otherPage, DWORD jobColorMode, WORD inputBin)
{
  if (!(local_state(job) & 0x2)) return -1;
  if (!(local_store_state(job) & SPL_STORE_IN_USE)) return 0;
  if (page >= 0 && page == otherPage) return -1;
  BYTE colorArg = 0;
  if (_get_margedColorModeArg(job, page, otherPage, jobColorMode, &colorArg) != 0) return -1;
  DWORD flags = kind;
  if (hb_IsHostBased(job)) {
    flags |= kRewriteCoord;
    if (spl_word(job->jobInfo, 60) == 0) flags |= kRewriteStart | kRewriteEnd;
  }
  return _output_aStoredPage(job, page, flags, colorArg, matrix, inputBin);
}

int jobOutput_flushCurrentPage_forColors(SplJob* job)
{
  JobData* sink = job->sink;
  if (!sink || sink->storedPageCount != 0) return 0;
  const WORD page = sink->firstStoredPage;
  if (jobOutput_pageStoring_stop(job, page) != 0) return -1;
  if (jobOutput_output_aStoredPage_withOtherPageColor(job, static_cast<SHORT>(page), kRewriteStart, nullptr, -1, 0,
                                                      0xFFFF) != 0)
    return -1;
  return jobOutput_pageStoring_dispose(job);
}

int jobOutput_informEndDDI(SplJob* job)
{
  const DWORD state = local_store_state(job);
  if ((state & SPL_STORE_STORING) != SPL_STORE_STORING || (state & SPL_STORE_KEEP_PAGE)) return 0;
  if (spl_word(job->pageCtrl, SPL_PC_COLOR_MODE) == 0 || le_get32(local_color_info(job)) != 0) return 0;
  return jobOutput_flushCurrentPage_forColors(job);
}

// ---- live page records ----

int jobOutput_redirect_startpage(SplJob* job, BYTE colorMode, BYTE inputBin, BYTE paper, float width,
                                 float height, DWORD direction)
{
  cgs_init_atPage(job);
  if (!local_storing(job, kStoreStartPage))
    return _spoolout_startpage(job, colorMode, inputBin, paper, width, height, direction);
  BYTE p[CMDBLOCK_STARTPAGE_PARAM] = {};
  p[0] = colorMode;
  p[1] = inputBin;
  p[2] = paper;
  local_put_f32(p + 4, width);
  local_put_f32(p + 8, height);
  std::memcpy(p + 12, job->layoutInfo + SPL_LI_DUPLEX_INFO, SPL_DUPLEX_INFO_BYTES);
  le_put16(p + 44, le_get16(job->pageCtrl + SPL_PC_INPUT_TRAY));
  le_put32(p + 48, spl_word(job->pageCtrl, SPL_PC_COLOR_WORD));
  le_put32(p + 52, direction);
  le_put32(p + 56, spl_word(job->pageCtrl, SPL_PC_DUPLEX_MODE));
  return jobData_page_writeCmdBlock(job->sink, CMDBLOCK_STARTPAGE, CMDBLOCK_STARTPAGE_PARAM, p);
}

int jobOutput_redirect_setcoordinate(SplJob* job, const float matrix[6])
{
  if ((local_state(job) & 0x7) != 0x7) return 0;
  if (!local_storing(job, kStoreCoordinate)) return parser_OutCoordF(job, matrix) == 0 ? 0 : -1;
  BYTE p[CMDBLOCK_SETCOORDINATE_PARAM] = {};
  for (int i = 0; i < 6; ++i) local_put_f32(p + 4 * i, matrix[i]);
  le_put32(p + 24, (local_store_state(job) & 0x40) ? 1 : 0);
  return jobData_page_writeCmdBlock(job->sink, CMDBLOCK_SETCOORDINATE, CMDBLOCK_SETCOORDINATE_PARAM, p);
}

int jobOutput_redirect_showpage(SplJob* job)
{
  if (!(local_state(job) & 0x2)) return -1;
  if (local_storing(job, kStoreShowPage)) return jobData_page_writeCmdBlock(job->sink, CMDBLOCK_SHOWPAGE, 0, nullptr);
  return parser_OutShowPage(job);
}

int jobOutput_redirect_endpage(SplJob* job)
{
  if (!(local_state(job) & 0x2)) return -1;
  if (local_storing(job, kStoreEndPage)) return jobData_page_writeCmdBlock(job->sink, CMDBLOCK_ENDPAGE, 0, nullptr);
  return parser_OutPageEnd(job);
}

bool jobOutput_isFixedAutoColorMode(const SplJob* job)
{
  return !((local_state(job) & 0x7) == 0x7 && spl_word(job->pageCtrl, SPL_PC_COLOR_MODE) == 0);
}

bool jobOutput_isFixedVagueAutoColor(const SplJob* job)
{
  if (jobOutput_isFixedAutoColorMode(job)) return false;
  return spl_word(job->jobInfo, 16) == 0;
}

int jobOutput_setColorModeToColor(SplJob* job)
{
  if (jobOutput_isFixedAutoColorMode(job)) return -1;
  spl_set_word(job->pageCtrl, SPL_PC_COLOR_MODE, 2);
  return 0;
}
