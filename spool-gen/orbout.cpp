#include "spool-gen/orbout.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "core/bindings/qzorb_binding.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/outside/lvdm_jobdata.h"
#include "core/trace/logout_trace.h"
#include "platform/base/codepage.h"
#include "platform/base/unicode.h"
#include "platform/system/timeutil.h"
#include "spool-gen/drvio.h"
#include "spool-gen/faxout.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/joboutput.h"
#include "spool-gen/spl_hooks.h"
#include "spool-gen/spl_settings.h"
#include "spool-gen/tempfile.h"

namespace {

constexpr WORD kDdmModelName = 0x0103;

bool local_ansi(const WCHAR* text, char* out, int capacity) {
  out[0] = 0;
  if (!text) return false;
  const int units = static_cast<int>(u16_len(text));
  if (units == 0) return true;
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, 0, text, units, out, capacity - 1, nullptr, &lossy);
  if (n <= 0 || lossy) {
    out[0] = 0;
    return false;
  }
  out[n] = 0;
  return true;
}

}  // namespace

bool outORB_CopyMarkedFile(JobData* sink, HANDLE file, BYTE* buffer) {
  for (;;) {
    DWORD got = 0;
    if (!drvio_file_read(file, buffer, ORB_COPY_PIECE, &got)) return false;
    if (got > 0 && jobData_spool_write(sink, got, buffer) < 0) return false;
    if (got < ORB_COPY_PIECE) return true;
  }
}

DWORD local_ExtractORBNumOfSerial(const OrbCtrlHandle* handle) { return handle ? handle->numOfSerial : 0; }

int orb_ctrl_RegisterJobAttr(OrbCtrlHandle* handle, int level, const WCHAR* document, const WCHAR* printer,
                             const WCHAR* port, const WCHAR* user) {
  if (!handle || !document || !printer || !port || !user) return ORB_ERR_ARGUMENT;
  if (!handle->tool) return ORB_ERR_NO_HANDLE;
  if (level != 1) return -9;
  OrbJobInfo info{};
  if (!local_ansi(document, info.document, 256) || !local_ansi(printer, info.printer, 256) ||
      !local_ansi(port, info.port, 256) || !local_ansi(user, info.user, 256))
    return ORB_ERR_TEXT;
  return QZORB_SetJobInfo(handle->tool, &info) != 0 ? ORB_OK : ORB_ERR_REFUSED;
}

int orb_ctrl_AddTM(OrbCtrlHandle* handle, DWORD output, const WCHAR* spoolFile, const WCHAR* outputFile,
                   const void* accountingRecord) {
  if (!handle || !spoolFile || !outputFile) return ORB_ERR_ARGUMENT;
  if (!handle->tool) return ORB_ERR_NO_HANDLE;
  if (output > local_ExtractORBNumOfSerial(handle)) return -11;
  char spool[520], out[520];
  if (!local_ansi(spoolFile, spool, 520) || !local_ansi(outputFile, out, 520)) return ORB_ERR_TEXT;
  return QZORB_AddTM(handle->tool, spool, out, accountingRecord, static_cast<int>(output)) != 0 ? ORB_OK
                                                                                                 : ORB_ERR_REFUSED;
}

OrbCtrlHandle* outORB_GetORBHandle(SplJob* job) {
  WCHAR model[129] = {};
  spl_setting_string(job, kDdmModelName, model, 129, true);
  Finfo* finfo = cddd_Open(job->printer);
  if (!finfo) return nullptr;
  ULONGLONG caps = 0;
  const bool haveCaps = qzLib_GetDDDCapabilities(finfo->main, &caps);
  cddd_Close(finfo);
  if (!haveCaps || orb_ctrl_IsAvailable(caps, model) != 1) return nullptr;
  OrbCtrlHandle* handle = nullptr;
  if (orb_ctrl_GetHandle(job->printerName, model, 0, &handle) != ORB_OK) return nullptr;
  return handle;
}

int outORB_SetORBSetting(OrbCtrlHandle* handle, SplJob* job) {
  if (!handle || job->tmData.size == 0 || !job->tmData.data) return -1;
  // FF D1's block, its size word checked and dropped on receipt.
  OrbSettings settings{job->tmData.size, job->tmData.data, 0, 0};
  DWORD count = 0;
  if (orb_ctrl_GetNumOfSerial(handle, &settings, &count) != ORB_OK) return -1;
  if (count != spl_word(job->jobInfo, SPL_JI_MARKED_OUTPUTS)) {
    Logout_OutputString(u"Marking: the tool announces %lu outputs, the job %lu; nothing is sent",
                        static_cast<unsigned long>(count),
                        static_cast<unsigned long>(spl_word(job->jobInfo, SPL_JI_MARKED_OUTPUTS)));
    return -1;
  }
  OrbAttrList* list = nullptr;
  int result = -1;
  {
    std::vector<BYTE> devmode(KVT_DEVMODE_SIZE);
    {
      std::lock_guard<std::mutex> lock(job->devmodeLock);
      std::memcpy(devmode.data(), job->devmodeSnapshot, KVT_DEVMODE_SIZE);
    }
    if (orb_ctrl_CreateDrvAttrList(handle, devmode.data(), job->printerData, &list) == ORB_OK &&
        orb_ctrl_ValidateSetting(nullptr, handle, &settings, &settings) == ORB_OK &&
        orb_ctrl_RegisterDrvAttrList(handle, list) == ORB_OK) {
      WCHAR user[257] = {};
      DWORD size = 257;
      if (!GetUserNameW(user, &size)) user[0] = 0;
      if (orb_ctrl_RegisterJobAttr(handle, 1, job->documentName, job->printerName, job->portName, user) == ORB_OK)
        result = 0;
    }
  }
  if (list) orb_ctrl_DeleteDrvAttrList(list);
  return result;
}

const BYTE* outORB_LumenvaleReady(SplJob* job, DWORD output, HANDLE* accounting, BYTE* own) {
  *accounting = nullptr;
  const SplHeldBlock& ids = job->jcids;
  if (ids.data && ids.size >= ORB_JCID_HEAD) {
    const std::uint64_t end = ORB_JCID_HEAD + std::uint64_t{ORB_JCID_RECORD} * (std::uint64_t{output} + 1);
    if (end > ids.size) {
      Logout_OutputString(u"Marking: no accounting record %lu in the block", static_cast<unsigned long>(output));
      return nullptr;
    }
    return ids.data + ORB_JCID_HEAD + ORB_JCID_RECORD * output;
  }
  if (output == 0 || !own) return nullptr;
  Finfo* finfo = cddd_Open(job->printer);
  if (!finfo) return nullptr;
  WCHAR user[257] = {};
  DWORD size = 257;
  if (!GetUserNameW(user, &size)) user[0] = 0;
  static_assert(ORB_MONITOR_RECORD == LVDM_ID_BYTES);
  std::memset(own, 0, ORB_MONITOR_RECORD);
  *accounting = spl_monitor_ready(job, finfo, user, 0, static_cast<WORD>(job->faxInfo[SPLFAX_DESTINATIONS] & 0xFFFF),
                                  reinterpret_cast<char*>(own));
  cddd_Close(finfo);
  return *accounting ? own : nullptr;
}

int outORB_LumenvaleGo(SplJob*, const BYTE*, DWORD, HANDLE* accounting, bool go) {
  if (!accounting || !*accounting) return 0;
  const int step = go ? lvdm_Go(*accounting) : lvdm_Reset(*accounting);
  *accounting = nullptr;
  return step == 1 ? 0 : -1;
}

int outORB_outORBJobs(OrbCtrlHandle* handle, DWORD outputs, const WCHAR* spoolFile, SplJob* job) {
  WCHAR marked[DRVIO_TMPNAME_CHARS] = {};
  if (!drvio_tmpFileName_make(marked)) return -1;
  TFReg_Entry(job->tempRegRoot, marked);
  std::vector<BYTE> buffer(ORB_COPY_PIECE);
  BYTE own[ORB_MONITOR_RECORD] = {};
  bool all = true;
  bool opened = false;
  HANDLE accounting = nullptr;
  for (DWORD i = 0; i < outputs && all; ++i) {
    const BYTE* record = outORB_LumenvaleReady(job, i, &accounting, own);
    // A file the tool leaves unwritten must not resend the previous output.
    drvio_file_delete(marked);
    bool ok = orb_ctrl_AddTM(handle, i + 1, spoolFile, marked, record) == ORB_OK;
    HANDLE file = ok ? drvio_file_open(marked, DRVIO_READ_ONLY) : INVALID_HANDLE_VALUE;
    ok = ok && file != INVALID_HANDLE_VALUE;
    if (ok && !opened) {
      ok = jobOutput_enable(job) == 0 && (outputs > 1 || jobOutput_open(job, job->printer, job->documentName) == 0);
      opened = ok;
    }
    if (ok && outputs > 1) ok = jobData_openPrinter(job->sink, job->printer, job->documentName) == 0;
    if (ok) {
      ok = outORB_CopyMarkedFile(job->sink, file, buffer.data());
      if (outputs > 1) ok = jobData_closePrinter(job->sink) == 0 && ok;
    }
    if (file != INVALID_HANDLE_VALUE) drvio_file_close(file);
    if (!ok) Logout_OutputString(u"Marking: output %lu was not sent", static_cast<unsigned long>(i + 1));
    if (outORB_LumenvaleGo(job, record, i, &accounting, ok) != 0) ok = false;
    all = all && ok;
  }
  if (opened) {
    if (outputs == 1) jobOutput_close(job, all ? 1 : 0);
    jobOutput_disable(job);
  }
  if (drvio_file_delete(marked)) TFReg_Delete(job->tempRegRoot, marked);
  if (accounting) outORB_LumenvaleGo(job, nullptr, 0, &accounting, false);
  return all ? 0 : -1;
}

int jobOutput_ForOrlisk(SplJob* job) {
  const DWORD outputs = spl_word(job->jobInfo, SPL_JI_MARKED_OUTPUTS);
  if (!job->redirectFile || outputs == 0) return -1;
  OrbCtrlHandle* handle = outORB_GetORBHandle(job);
  if (!handle) return -1;
  int result = outORB_SetORBSetting(handle, job);
  if (result == 0) result = outORB_outORBJobs(handle, outputs, job->redirectFile, job);
  if (orb_ctrl_ReleaseHandle(handle) != ORB_OK) result = -1;
  return result;
}
