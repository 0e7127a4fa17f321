// Page-language version tests of the spooler side.
#pragma once

#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

inline constexpr DWORD QF_COMPRESSED_BITMAP_FONTS = 0x01010801;
inline constexpr DWORD QF_OUTSIDE_IMAGE_COMPRESSION = 0x01010901;
inline constexpr DWORD QF_PAPER_DIRECTION = 0x01020006;

// 1 when the job's page-language version (job-information word 0) is at
// least version, else 0.
int Qf_IsSupportFunction(const SplJob* job, DWORD version);
