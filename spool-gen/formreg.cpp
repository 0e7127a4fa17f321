#include "spool-gen/formreg.h"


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

int jobOutput_changeSpool_forFormRegister_pdl(SplJob* job) {
  if (!job->sink) return -1;
  WCHAR directory[FORMDIR_MAX_PATH + 1] = {};
  WCHAR name[FORMDIR_MAX_PATH + 1] = {};
  spl_setting_string(job, kDdmFormDirectory, directory, FORMDIR_MAX_PATH + 1);
  spl_setting_string(job, kDdmFormName, name, FORMDIR_MAX_PATH + 1);
  // Both come from the devmode and are used with the spooler's rights.
  if (!formDir_IsSafeDirectory(directory) || !formDir_IsSafeName(name)) {
    Logout_OutputString(u"Form registration: the form folder or name is not a plain absolute path; refused");
    return -1;
  }
  const int made = _CreateFormDirectory(job->sink->resourceModule, directory);
  if ((made & 0xFFFF) == 0xFFFE) return -1;  // Cancel
  if (made != 0) {
    Logout_OutputString(u"Form registration: the form folder cannot be made; the form goes to the printer only");
    return 0;
  }
  WCHAR extension[4] = {};
  if (!job->sink->resourceModule || LoadStringW(job->sink->resourceModule, kIdsFormExtension, extension, 4) <= 0) {
    extension[0] = u'f';
    extension[1] = u'r';
    extension[2] = u'm';
  }
  WCHAR shortPath[FORMDIR_MAX_PATH + 1] = {};
  const DWORD n = GetShortPathNameW(directory, shortPath, FORMDIR_MAX_PATH + 1);
  if (n == 0 || n > FORMDIR_MAX_PATH) return -1;
  WCHAR path[FORMDIR_MAX_PATH + 1] = {};
  if (!formDir_MakeFilePath(shortPath, name, extension, path)) {
    Logout_OutputString(u"Form registration: the form file's path is longer than 260 characters");
    return -1;
  }
  job->sink->errorTextId = kIdsFormWriteError;
  return jobData_startOutputPrinterAndFile(job->sink, path) == 0 ? 0 : -1;
}

int jobOutput_changeSpool_forFormRegister(SplJob* job) { return jobOutput_changeSpool_forFormRegister_pdl(job); }

int jobOutput_stopSpool_forFormRegister(SplJob* job) {
  if (!job->sink) return -1;
  if (job->sink->direction != JOBDATA_DIR_PRINTER_AND_FILE) return 0;
  return jobData_finishOutputPrinterAndFile(job->sink);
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
