#include "spool-gen/spl_seams.h"

#include <cstring>

void TFReg_SetRegRoot(SplJob* job, const WCHAR* root)
{
  std::memset(job->tempRegRoot, 0, sizeof job->tempRegRoot);
  for (std::size_t i = 0; root && root[i] && i + 1 < sizeof job->tempRegRoot / sizeof(WCHAR); ++i)
    job->tempRegRoot[i] = root[i];
}
void TFReg_TryAllDelete(SplJob*) {}
void TFReg_Entry(SplJob*, const WCHAR*) {}

bool lvdm_IsValid() { return false; }
