#include "spool-gen/qf_support.h"

#include "core/common/qzlib_util.h"

int Qf_IsSupportFunction(const SplJob* job, DWORD version)
{
  return job && qzLib_IsSupportFuncWithVersion(spl_word(job->jobInfo, 0), version) ? 1 : 0;
}
