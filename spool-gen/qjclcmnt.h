// Spooler-side job information: the job-information comment's record and
// page list, filled from the job information, layout information and
// page-control blocks the renderer sends, and written at the job's end.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

inline constexpr std::size_t QJCLCMNT_BUFFER = 513;

int qjclcmnt_initQJCLComment(SplJob* job);
void qjclcmnt_endQJCLComment(SplJob* job);
void qjclcmnt_setJobInfo(SplJob* job);
int qjclcmnt_setPageInfo(SplJob* job, bool customSize);
int qjclcmnt_bufferSizeComment();
// IJ_lGetComment into a buffer of 513 bytes; -1 without a record.
int qjclcmnt_getQJCLComment(SplJob* job, char* buffer, int* more);
