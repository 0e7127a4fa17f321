#include "spool-gen/spl_hooks.h"

#include "spool-gen/faxout.h"
#include "spool-gen/hbout.h"
#include "spool-gen/orbout.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/bindings/ravlet_client.h"
#include "core/common/qzlib_module.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_file.h"
#include "core/devmode/cddd.h"
#include "core/jobheader/ij_comment.h"
#include "core/outside/lvdm_jobdata.h"
#include "core/stores/pd_printerdata.h"
#include "core/trace/logout_trace.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/sync.h"
#include "spool-gen/joboutput.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/qjclcmnt.h"
#include "spool-gen/spl_parse.h"
#include "spool-gen/spl_settings.h"
#include "spool-gen/colorpipe.h"
#include "spool-gen/tempfile.h"
#include "thunk-libs/compress_loader.h"

namespace {

// Printer-information string of the driver's own registry path.
constexpr WORD kPiRegistryPath = 30;

SplJob* local_job(HANDLE handle)
{
  auto* job = static_cast<SplJob*>(handle);
  return job && job->magic == SPL_JOB_MAGIC ? job : nullptr;
}

void local_copy_name(WCHAR* out, std::size_t capacity, const WCHAR* in)
{
  std::memset(out, 0, capacity * sizeof(WCHAR));
  if (!in) return;
  const std::size_t n = std::min(u16_len(in), capacity - 1);
  std::memcpy(out, in, n * sizeof(WCHAR));
}

void local_read_names(SplJob* job)
{
  DWORD need = 0;
  GetPrinterW(job->printer, 2, nullptr, 0, &need);
  if (need == 0) return;
  void* block = HeapAlloc(job->heap, HEAP_ZERO_MEMORY, need);
  if (!block) return;
  if (GetPrinterW(job->printer, 2, static_cast<BYTE*>(block), need, &need)) {
    const auto* info = static_cast<const PRINTER_INFO_2W*>(block);
    local_copy_name(job->portName, SPL_PORTNAME_CHARS, info->pPortName);
    local_copy_name(job->printerName, SPL_PRINTERNAME_CHARS, info->pPrinterName);
  }
  HeapFree(job->heap, 0, block);
}

void local_free_held(SplJob*, SplHeldBlock* block)
{
  if (block->data) GlobalFree(block->data);
  block->data = nullptr;
  block->size = 0;
}

void local_free_job(SplJob* job)
{
  PDL_AbortINIDRIVER(job);
  jobOutput_HB_Finalize(job);
  if (job->heap) HeapDestroy(job->heap);
  if (job->thread) CloseHandle(job->thread);
  if (job->dataReady) CloseHandle(job->dataReady);
  if (job->consumed) CloseHandle(job->consumed);
  job->magic = 0;
  delete job;
}

// Posts the end of input and waits for the parser thread to end.
void local_end_input(SplJob* job)
{
  job->remaining = -1;
  SetEvent(job->dataReady);
  if (job->thread) WaitForSingleObject(job->thread, INFINITE);
}

// What the end of the job and an abort release alike.
void local_release_job_state(SplJob* job)
{
  spl_release_colour_and_compressors(job);
  local_free_held(job, &job->qjclHeaders);
  qjclcmnt_endQJCLComment(job);
}

}  // namespace

void spl_release_colour_and_compressors(SplJob* job)
{
  ColorConv_DeleteParam(job);
  ColorJudge_Delete(job);
  if (job->compressor[1] && job->compressor[1] != job->compressor[0]) Compress_FreeCompress32(job->compressor[1]);
  if (job->compressor[0]) Compress_FreeCompress32(job->compressor[0]);
  job->compressor[0] = job->compressor[1] = nullptr;
}

void spl_job_fail(SplJob* job)
{
  job->health = 0;
  if (job->monitorJob) {
    lvdm_Reset(job->monitorJob);
    job->monitorJob = nullptr;
  }
  jobOutput_disable(job);
  SetEvent(job->consumed);
}

int lvdm_Reset(HANDLE monitorJob)
{
  if (!monitorJob) return LVDM_ERR_ARGUMENT;
  return UnInitializeRavlet(monitorJob) ? LVDM_OK : LVDM_ERR_MONITOR;
}

HANDLE spl_monitor_ready(SplJob* job, Finfo* finfo, const WCHAR* userName, WORD index, WORD count,
                         char* identifier)
{
  constexpr WORD kDdmMonitorPrinter = 0x2009, kDdmMonitorJob = 0x0529;
  if (spl_setting_number(job, kDdmMonitorPrinter) == 0 || spl_setting_number(job, kDdmMonitorJob) == 0 ||
      !lvdm_IsValid())
    return nullptr;
  LvdmJobInfo info{};
  info.resource = resource_get_hInstance();
  info.printer = job->printer;
  info.finfo = finfo;
  info.devmode = job->devmodeSnapshot;
  info.printerData = job->printerData;
  info.fax = job->faxInfo[SPLFAX_IS_FAX] != 0 ? 1 : 0;
  info.userName = userName;
  info.documentName = job->documentName;
  info.portName = job->portName;
  info.printerName = job->printerName;
  info.faxAddress = job->fax ? job->fax->addresses : nullptr;
  info.destinationIndex = index;
  info.destinationCount = count;
  return Lumenvale_Ready(&info, identifier);
}

HANDLE DDI_DrvSplStartDoc(HANDLE printer, DWORD jobId)
{
  auto* job = new (std::nothrow) SplJob;
  if (!job) return nullptr;
  job->printer = printer;
  job->jobId = jobId;
  job->status = SPL_STATUS_CREATED;
  job->heap = HeapCreate(0, 1, 0);
  if (!job->heap) {
    local_free_job(job);
    return nullptr;
  }
  local_read_names(job);
  job->dataReady = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  job->consumed = job->dataReady ? CreateEventW(nullptr, FALSE, FALSE, nullptr) : nullptr;
  if (!job->consumed) {
    local_free_job(job);
    return nullptr;
  }
  Finfo* finfo = cddd_Open(printer);
  if (!finfo) {
    local_free_job(job);
    return nullptr;
  }
  if (!pd_GetPrinterData(printer, job->printerData, finfo)) {
    cddd_Close(finfo);
    local_free_job(job);
    return nullptr;
  }
  WCHAR* root = nullptr;
  if (ddd_GetPrinterInfo_orderedString(finfo->main, kPiRegistryPath, 0, &root) == 0 && root) {
    TFReg_SetRegRoot(job->tempRegRoot, root);
  }
  if (root) ddd_Free(&root, 0);
  cddd_Close(finfo);
  job->thread = CreateThread(nullptr, 0, Parser, job, 0, nullptr);
  if (!job->thread) {
    local_free_job(job);
    return nullptr;
  }
  return job;
}

BOOL DDI_DrvSplWritePrinter(HANDLE handle, LPVOID buffer, DWORD count, LPDWORD written)
{
  SplJob* job = local_job(handle);
  if (!job) {
    if (written) *written = 0;
    return FALSE;
  }
  DWORD done = 0;
  const BOOL ok = DataAvail(job, static_cast<const BYTE*>(buffer), count, &done);
  if (written) *written = done;
  return ok;
}

BOOL DataAvail(SplJob* job, const BYTE* buffer, DWORD count, DWORD* written)
{
  *written = 0;
  if (job->health == 0) return FALSE;
  if (count == 0) return TRUE;
  if (!buffer || count > 0x7FFFFFFFu) return FALSE;
  job->buffer = buffer;
  job->remaining = static_cast<LONG>(count);
  SetEvent(job->dataReady);
  WaitForSingleObject(job->consumed, INFINITE);
  const DWORD health = job->health;
  *written = health == 1 ? count : 0;
  return health == 1 ? TRUE : FALSE;
}

DWORD GetData(SplJob* job, BYTE* destination, DWORD n)
{
  if (job->health == 0) return 0;
  if (job->status & SPL_STATUS_ABORTED) {
    if (job->monitorJob) {
      lvdm_Reset(job->monitorJob);
      job->monitorJob = nullptr;
    }
  }
  DWORD total = 0;
  while (n > 0) {
    if (!job->bufferTaken) {
      WaitForSingleObject(job->dataReady, INFINITE);
      job->bufferTaken = 1;
    }
    if (job->remaining < 0) {
      // End of input: every later call returns at once.
      job->bufferTaken = 1;
      if (job->monitorJob) {
        lvdm_Go(job->monitorJob);
        job->monitorJob = nullptr;
      }
      return total;
    }
    const DWORD take = std::min(n, static_cast<DWORD>(job->remaining));
    if (take) std::memcpy(destination + total, job->buffer, take);
    job->buffer += take;
    job->remaining -= static_cast<LONG>(take);
    total += take;
    n -= take;
    if (job->remaining == 0) {
      job->bufferTaken = 0;
      SetEvent(job->consumed);
    }
  }
  return total;
}

BOOL DDI_DrvSplStartPage(HANDLE handle)
{
  SplJob* job = local_job(handle);
  if (!job) return TRUE;
  if (++job->startPageCount == 1) {
    std::lock_guard<std::mutex> lock(job->devmodeLock);
    std::memcpy(job->devmodeSnapshot, job->devmode, KVT_DEVMODE_SIZE);
  }
  return TRUE;
}

BOOL DDI_DrvSplEndPage(HANDLE) { return TRUE; }

void DDI_DrvSplEndDoc(HANDLE handle)
{
  if (SplJob* job = local_job(handle)) job->status |= SPL_STATUS_ENDDOC;
}

void DDI_DrvSplClose(HANDLE handle)
{
  SplJob* job = local_job(handle);
  if (!job) return;
  local_end_input(job);
  PDL_CloseINIDRIVER(job);
  if (spl_word(job->jobInfo, SPL_JI_TEMP_SPOOL) != 0 && job->health == 1 && !(job->status & SPL_STATUS_ABORTED))
    jobOutput_ForOrlisk(job);
  // Marked outputs and second fax jobs come with their own work; what they
  // would read is released here.
  local_free_held(job, &job->tmData);
  local_free_held(job, &job->extTmData);
  local_free_held(job, &job->jcids);
  jobOutput_releasejobOutInfo(job);
  local_release_job_state(job);
  jobOutput_disable(job);
  local_free_job(job);
}

void DDI_DrvSplAbort(HANDLE handle)
{
  SplJob* job = local_job(handle);
  if (!job) return;
  job->status |= SPL_STATUS_ABORTED;
  if (!job->outputOpen) return;
  local_end_input(job);
  PDL_AbortINIDRIVER(job);
  local_release_job_state(job);
  local_free_held(job, &job->tmData);
  local_free_held(job, &job->extTmData);
  local_free_held(job, &job->jcids);
  jobOutput_releasejobOutInfo(job);
  jobOutput_close(job, 0);
  jobOutput_disable(job);
}
