#include "spool-gen/formreg.h"

#include <cstddef>

#include "core/trace/logout_trace.h"
#include "platform/system/files.h"
#include "platform/system/resource.h"
#include "spool-gen/fax/formdir.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/spl_hooks.h"
#include "spool-gen/spl_settings.h"

namespace {

constexpr WORD kDdmFormDirectory = 0x0725;
constexpr WORD kDdmFormName = 0x0152;
constexpr UINT kIdsFormExtension = 451;
constexpr std::uint32_t kIdsFormWriteError = 4;

bool local_skip(SplJob* job, DWORD n) {
  BYTE scratch[256];
  while (n > 0) {
    const DWORD take = n < sizeof scratch ? n : static_cast<DWORD>(sizeof scratch);
    if (GetData(job, scratch, take) != take) return false;
    n -= take;
  }
  return true;
}

}  // namespace

int formReg_StartFormFile(JobData* sink, const WCHAR* directory, const WCHAR* name, WCHAR* path) {
  if (!sink || !directory || !name || !path) return -1;
  path[0] = 0;
  // Both come from the devmode and are used with the rights of the process that writes the job.
  if (!formDir_IsSafeDirectory(directory) || !formDir_IsSafeName(name)) {
    Logout_OutputString(u"Form registration: the form folder or name is not a plain absolute path; refused");
    return -1;
  }
  const int made = _CreateFormDirectory(sink->resourceModule, directory);
  if ((made & 0xFFFF) == 0xFFFE) return -1;  // Cancel
  if (made != 0) {
    Logout_OutputString(u"Form registration: the form folder cannot be made; the form goes to the printer only");
    return 0;
  }
  WCHAR extension[4] = {};
  if (!sink->resourceModule || LoadStringW(sink->resourceModule, kIdsFormExtension, extension, 4) <= 0) {
    extension[0] = u'f';
    extension[1] = u'r';
    extension[2] = u'm';
  }
  WCHAR shortPath[FORMDIR_MAX_PATH + 1] = {};
  const DWORD n = GetShortPathNameW(directory, shortPath, FORMDIR_MAX_PATH + 1);
  if (n == 0 || n > FORMDIR_MAX_PATH) return -1;
  WCHAR filePath[FORMDIR_MAX_PATH + 1] = {};
  if (!formDir_MakeFilePath(shortPath, name, extension, filePath)) {
    Logout_OutputString(u"Form registration: the form file's path is longer than 260 characters");
    return -1;
  }
  sink->errorTextId = kIdsFormWriteError;
  if (jobData_startOutputPrinterAndFile(sink, filePath) != 0) return -1;
  for (std::size_t i = 0; i <= FORMDIR_MAX_PATH; ++i) path[i] = filePath[i];
  return 0;
}

int jobOutput_changeSpool_forFormRegister_pdl(SplJob* job) {
  if (!job->sink) return -1;
  WCHAR directory[FORMDIR_MAX_PATH + 1] = {};
  WCHAR name[FORMDIR_MAX_PATH + 1] = {};
  spl_setting_string(job, kDdmFormDirectory, directory, FORMDIR_MAX_PATH + 1);
  spl_setting_string(job, kDdmFormName, name, FORMDIR_MAX_PATH + 1);
  return formReg_StartFormFile(job->sink, directory, name, job->formFile);
}

int jobOutput_changeSpool_forFormRegister(SplJob* job) { return jobOutput_changeSpool_forFormRegister_pdl(job); }

int jobOutput_stopSpool_forFormRegister(SplJob* job) {
  if (!job->sink) return -1;
  if (job->sink->direction != JOBDATA_DIR_PRINTER_AND_FILE) return 0;
  const int finished = jobData_finishOutputPrinterAndFile(job->sink);
  if (finished == 0 && job->sink->writeFailed == 0) return 0;
  formReg_RemoveFormFile(job);
  return -1;
}

void formReg_RemoveFormFile(SplJob* job) {
  if (job->formFile[0] == 0) return;
  if (job->sink && job->sink->direction == JOBDATA_DIR_PRINTER_AND_FILE) jobData_finishOutputPrinterAndFile(job->sink);
  if (!DeleteFileW(job->formFile)) Logout_OutputString(u"Form registration: the unfinished form file stays");
  job->formFile[0] = 0;
}

int splFormReg_Parse(SplJob* job, WORD code, DWORD length) {
  if (length != 0) {
    local_skip(job, length);
    Logout_OutputString(u"Form registration: a record with a payload it does not have");
    return 0;
  }
  const int result =
      code == KVT_FF_DE ? jobOutput_changeSpool_forFormRegister(job) : jobOutput_stopSpool_forFormRegister(job);
  if (result != 0) Logout_OutputString(u"Form registration: record %04X stops the job", static_cast<unsigned>(code));
  return result == 0 ? 1 : 0;
}
