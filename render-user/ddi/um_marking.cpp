#include "render-user/ddi/um_marking.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/bindings/qzorb_binding.h"
#include "core/common/qzlib_module.h"
#include "core/common/qzlib_system.h"
#include "core/ddd/qzlib_device.h"
#include "core/outside/lvdm_jobdata.h"
#include "core/outside/orb_ctrl.h"
#include "core/stores/pd_system.h"
#include "core/stores/regfile_tmp.h"
#include "core/trace/logout_trace.h"
#include "platform/base/memory.h"
#include "platform/base/byteorder.h"
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/registry.h"
#include "platform/system/timeutil.h"
#include "platform/spooler/spooler.h"
#include "render-kernel/job/kvt_job.h"
#include "render-user/ddi/um_escape.h"
#include "render-user/ddi/um_pdev.h"
#include "spool-gen/drvio.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/orbout.h"
#include "spool-gen/spl_hooks.h"

namespace {

constexpr WORD kDdmModelName = 0x0103;
constexpr WORD kDdmMonitorPrinter = 0x2009, kDdmMonitorJob = 0x0529;
constexpr WORD kDdmFaxAddressFile = 375;

struct JobNames {
  std::u16string printer, port, user;
};

JobNames local_Names(HANDLE printer) {
  JobNames names;
  if (BYTE* info = MyGetPrinter(printer, 5)) {
    const auto* i5 = reinterpret_cast<const PRINTER_INFO_5W*>(info);
    names.printer = u16_view(i5->pPrinterName);
    names.port = u16_view(i5->pPortName);
    GlobalFree(info);
  }
  WCHAR user[257] = {};
  DWORD size = 257;
  if (GetUserNameW(user, &size)) names.user = user;
  return names;
}

OrbCtrlHandle* local_Handle(UmPdev* pdev) {
  KvtJob& job = pdev->job;
  const WCHAR* model = DDMS_GetPStr(&job, kDdmModelName);
  ULONGLONG caps = 0;
  if (!model || !job.dddMain || !qzLib_GetDDDCapabilities(job.dddMain, &caps)) return nullptr;
  if (orb_ctrl_IsAvailable(caps, model) != 1) return nullptr;
  const JobNames names = local_Names(job.hPrinter);
  OrbCtrlHandle* handle = nullptr;
  if (orb_ctrl_GetHandle(names.printer.c_str(), model, 0, &handle) != ORB_OK) return nullptr;
  return handle;
}

// The tool's serial count for the job's settings block must be the job's
// output count; then the attribute list, its check and the job's texts.
int local_Prepare(UmPdev* pdev, OrbCtrlHandle* handle) {
  const UmEscapeData* esc = pdev->esc;
  OrbSettings settings{esc->blocks.orbDataSize, esc->blocks.orbData, 0, 0};
  DWORD count = 0;
  if (orb_ctrl_GetNumOfSerial(handle, &settings, &count) != ORB_OK) return -1;
  if (count != pdev->marking.outputs) {
    Logout_OutputString(u"Marking: the tool announces %lu outputs, the job %lu; nothing is sent",
                        static_cast<unsigned long>(count), static_cast<unsigned long>(pdev->marking.outputs));
    return -1;
  }
  OrbAttrList* list = nullptr;
  int result = -1;
  const JobNames names = local_Names(pdev->job.hPrinter);
  if (orb_ctrl_CreateDrvAttrList(handle, &pdev->job.devmode, pdev->job.printerData, &list) == ORB_OK &&
      orb_ctrl_ValidateSetting(nullptr, handle, &settings, &settings) == ORB_OK &&
      orb_ctrl_RegisterDrvAttrList(handle, list) == ORB_OK &&
      orb_ctrl_RegisterJobAttr(handle, 1, pdev->job.jobInfo.docName, names.printer.c_str(), names.port.c_str(),
                               names.user.c_str()) == ORB_OK)
    result = 0;
  if (list) orb_ctrl_DeleteDrvAttrList(list);
  return result;
}

// The accounting record of output (1-based): the plug-in's list when it sent
// one (a record it does not hold is none), else the output announced to the
// document monitor when the printer and the job ask for it; *accounting is
// the monitor job to finish.
const BYTE* local_Record(UmPdev* pdev, DWORD output, HANDLE* accounting, BYTE* own) {
  *accounting = nullptr;
  const UmEscapeData* esc = pdev->esc;
  if (esc->blocks.orbJcid && esc->blocks.orbJcidSize > 0) {
    if (std::uint64_t{UM_MARKING_RECORD} * output > esc->blocks.orbJcidSize) {
      Logout_OutputString(u"Marking: no accounting record %lu in the list", static_cast<unsigned long>(output));
      return nullptr;
    }
    return esc->blocks.orbJcid + UM_MARKING_RECORD * (output - 1);
  }
  KvtJob& job = pdev->job;
  if (DDMS_GetBool(&job, kDdmMonitorPrinter) == 0 || DDMS_GetBool(&job, kDdmMonitorJob) == 0 || !lvdm_IsValid())
    return nullptr;
  const JobNames names = local_Names(job.hPrinter);
  LvdmJobInfo info{};
  info.resource = resource_get_hInstance();
  info.printer = job.hPrinter;
  info.finfo = job.ddd;
  info.devmode = &job.devmode;
  info.printerData = job.printerData;
  info.userName = names.user.c_str();
  info.documentName = job.jobInfo.docName;
  info.portName = names.port.c_str();
  info.printerName = names.printer.c_str();
  info.destinationIndex = static_cast<WORD>(output - 1);
  info.destinationCount = 1;
  std::memset(own, 0, LVDM_ID_BYTES);
  *accounting = Lumenvale_Ready(&info, reinterpret_cast<char*>(own));
  return *accounting ? own : nullptr;
}

int local_Outputs(UmPdev* pdev, OrbCtrlHandle* handle) {
  const DWORD n = pdev->marking.outputs;
  WCHAR marked[DRVIO_TMPNAME_CHARS] = {};
  if (!drvio_tmpFileName_make(marked)) return -1;
  std::vector<BYTE> buffer(ORB_COPY_PIECE);
  BYTE own[LVDM_ID_BYTES] = {};
  KvtJob& job = pdev->job;
  bool all = true;
  for (DWORD i = 1; i <= n && all; ++i) {
    HANDLE accounting = nullptr;
    const BYTE* record = local_Record(pdev, i, &accounting, own);
    // A file the tool leaves unwritten must not resend the previous output.
    drvio_file_delete(marked);
    bool ok = orb_ctrl_AddTM(handle, i, pdev->marking.spoolFile, marked, record) == ORB_OK;
    HANDLE file = ok ? drvio_file_open(marked, DRVIO_READ_ONLY) : INVALID_HANDLE_VALUE;
    ok = ok && file != INVALID_HANDLE_VALUE;
    if (ok && n > 1) ok = jobData_openPrinter(pdev->stream, job.hPrinter, job.jobInfo.docName) == 0;
    if (ok) {
      ok = outORB_CopyMarkedFile(pdev->stream, file, buffer.data());
      if (n > 1) ok = jobData_closePrinter(pdev->stream) == 0 && ok;
    }
    if (file != INVALID_HANDLE_VALUE) drvio_file_close(file);
    drvio_file_delete(marked);
    if (!ok) Logout_OutputString(u"Marking: output %lu was not sent", static_cast<unsigned long>(i));
    if (accounting) {
      const int step = ok ? lvdm_Go(accounting) : lvdm_Reset(accounting);
      if (step != LVDM_OK) ok = false;
    }
    all = ok;
  }
  // The job's own spooler job stays the stream's printer for its close.
  if (n > 1 && jobData_open(pdev->stream, job.hPrinter, job.jobInfo.docName, 0) != 0) all = false;
  return all ? 0 : -1;
}

}  // namespace

bool um_MarkingActive(UmPdev* pdev) {
  const UmEscapeData* esc = pdev ? pdev->esc : nullptr;
  return esc && esc->blocks.orbData && esc->blocks.orbDataSize > 0 && pdev->job.jobInfo.markingStatus1 != 0 &&
         pdev->job.jobInfo.markingStatus2 > 0;
}

int um_MarkingStartSpool(UmPdev* pdev) {
  if (pdev->marking.spooling || !um_MarkingActive(pdev)) return 0;
  WCHAR name[DRVIO_TMPNAME_CHARS] = {};
  if (!drvio_tmpFileName_make(name)) return -1;
  const std::size_t units = u16_len(name) + 1;
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, units * sizeof(WCHAR)));
  if (!copy) {
    drvio_file_delete(name);
    return -1;
  }
  std::memcpy(copy, name, units * sizeof(WCHAR));
  DWORD end = 0;
  if (jobData_openOutfile(pdev->stream, copy, &end, DRVIO_CREATE_NEW_FILE) != 0) {
    drvio_file_delete(copy);
    GlobalFree(copy);
    return -1;
  }
  um_MarkingRelease(pdev);
  pdev->marking.spoolFile = copy;
  pdev->marking.spooling = 1;
  pdev->marking.outputs = pdev->job.jobInfo.markingStatus2;
  return 0;
}

int um_MarkingFinish(UmPdev* pdev, BOOL succeeded) {
  if (!pdev->marking.spooling) return 0;
  pdev->marking.spooling = 0;
  DWORD length = 0;
  int r = jobData_closeOutfile(pdev->stream, &length);
  if (r == 0 && succeeded) r = outORB_EndDoc(pdev);
  um_MarkingRelease(pdev);
  return r;
}

int outORB_EndDoc(UmPdev* pdev) {
  if (!pdev->marking.spoolFile || pdev->marking.outputs == 0 || !pdev->esc) return -1;
  OrbCtrlHandle* handle = local_Handle(pdev);
  if (!handle) return -1;
  int result = local_Prepare(pdev, handle);
  if (result == 0) result = local_Outputs(pdev, handle);
  if (orb_ctrl_ReleaseHandle(handle) != ORB_OK) result = -1;
  return result;
}

void um_MarkingRelease(UmPdev* pdev) {
  if (!pdev) return;
  if (pdev->marking.spooling) {
    DWORD length = 0;
    jobData_closeOutfile(pdev->stream, &length);
    pdev->marking.spooling = 0;
  }
  if (!pdev->marking.spoolFile) return;
  drvio_file_delete(pdev->marking.spoolFile);
  GlobalFree(pdev->marking.spoolFile);
  pdev->marking.spoolFile = nullptr;
}

int _faxctrl_DeleteAddressFile(UmPdev* pdev) {
  if (!pdev || !pdev->job.ddd) return 0;
  const WCHAR* named = DDMS_GetPStr(&pdev->job, kDdmFaxAddressFile);
  if (!named || !named[0]) return 0;
  const std::u16string file(named);
  if (!IsOwnTempFile(file.c_str())) {
    Logout_OutputString(u"Fax: the address file the settings name is not one of ours; it stays");
    return 0;
  }
  std::u16string keyPath;
  if (!RegTempFile_MakeRegistryKey(pdev->job.ddd, 1, u"TempFile", &keyPath)) return 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
  int deleted = 0;
  for (DWORD index = 0; !deleted; ++index) {
    WCHAR name[64];
    DWORD chars = 64;
    BYTE data[TFAX_RECORD_BYTES];
    DWORD bytes = sizeof(data);
    DWORD type = 0;
    const LSTATUS e = RegEnumValueW(key, index, name, &chars, nullptr, &type, data, &bytes);
    if (e == ERROR_MORE_DATA) continue;
    if (e != ERROR_SUCCESS) break;
    if (!IsTFaxInfoEntry(name) || type != REG_BINARY || bytes != TFAX_RECORD_BYTES) continue;
    std::u16string listed;
    bool terminated = false;
    for (DWORD i = 0; i < TFAX_PATH_CHARS && !terminated; ++i) {
      const WCHAR c = static_cast<WCHAR>(le_get16(data + 2 * i));
      terminated = c == 0;
      if (!terminated) listed += c;
    }
    if (!terminated || !u16_ieq(listed, file)) continue;
    if (DeleteFileW(file.c_str())) deleted = 1;
    RegDeleteValueW(key, name);
    break;
  }
  RegCloseKey(key);
  return deleted;
}
