#include "spool-gen/joboutput.h"

#include <cstring>

#include "core/common/qzlib_module.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "spool-gen/cgs_cache.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/out_writer.h"
#include "spool-gen/qf_support.h"
#include "spool-gen/qjclcmnt.h"
#include "spool-gen/colorpipe.h"
#include "spool-gen/spl_seams.h"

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
  job->sink = jobData_enable(resource_get_hInstance());
  return job->sink ? 0 : -1;
}

int jobOutput_disable(SplJob* job)
{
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
  if (job->sink && jobData_isOpened(job->sink)) jobData_close(job->sink, endFlag);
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
    if (!drvio_file_delete(job->redirectFile)) TFReg_Entry(job, job->redirectFile);
    GlobalFree(job->redirectFile);
    job->redirectFile = nullptr;
  }
  return 0;
}

int _spoolout_startpage(SplJob* job, BYTE colorMode, BYTE inputBin, BYTE paper, float width, float height,
                        DWORD direction)
{
  const bool due = Qf_IsSupportFunction(job, QF_PAPER_DIRECTION) && direction >= 1 && direction <= 4;
  int result = parser_OutPageInitF(job, colorMode, inputBin, paper, width, height);
  if (result == 0 && due) result = parser_OutPaperDirection(job, direction);
  if (result == 0 && qjclcmnt_setPageInfo(job, paper == 81) != 0) result = -1;
  return result;
}

int jobOutput_redirect_startpage(SplJob* job, BYTE colorMode, BYTE inputBin, BYTE paper, float width,
                                 float height, DWORD direction)
{
  cgs_init_atPage(job);
  // Stored pages arrive with the page store; until then no page is stored.
  if (local_storing(job, kStoreStartPage)) return -1;
  return _spoolout_startpage(job, colorMode, inputBin, paper, width, height, direction);
}

int jobOutput_redirect_setcoordinate(SplJob* job, const float matrix[6])
{
  if ((local_state(job) & 0x7) != 0x7) return 0;
  if (local_storing(job, kStoreCoordinate)) return -1;
  return parser_OutCoordF(job, matrix) == 0 ? 0 : -1;
}

int jobOutput_redirect_showpage(SplJob* job)
{
  if (!(local_state(job) & 0x2)) return -1;
  if (local_storing(job, kStoreShowPage)) return -1;
  return parser_OutShowPage(job);
}

int jobOutput_redirect_endpage(SplJob* job)
{
  if (!(local_state(job) & 0x2)) return -1;
  if (local_storing(job, kStoreEndPage)) return -1;
  return parser_OutPageEnd(job);
}

int jobOutput_informEndDDI(SplJob*)
{
  // A page is flushed early only while it is being stored, and no page is
  // stored on this side yet.
  return 0;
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
