// Job and page output of the user-mode renderer: the job-data stream of a
// job, the command writer made at its start, the job header written at its
// first drawing call (job-control lines, the two text header lines, "EA",
// forms, pattern resolution, driver-information comments), the "EP" trace
// comments, the page commands, the job footer and the release of the job's
// resources. The page control (render-kernel/job) decides what is written
// and when; it reaches this output through um_JobWriter().
#pragma once

#include "platform/base/wintypes.h"
#include "render-kernel/job/kvt_jobwriter.h"
#include "render-user/ddi/um_pdev.h"

// The user-mode renderer's writer of the page-control seam.
const KvtJobWriter* um_JobWriter();

// The output stream of the job (job-data stream on the PDEV's printer).
int pdl_ctrl_enable(UmPdev* pdev);
int pdl_ctrl_disable(UmPdev* pdev);
int pdl_ctrl_open(UmPdev* pdev, HANDLE printer, const WCHAR* documentName);
int pdl_ctrl_close(UmPdev* pdev, BOOL succeeded);
// Ends and deletes the form file this job is writing or wrote, if any.
void um_RemoveFormFile(UmPdev* pdev);

// The version the first text header line shows: setting 0x200D above
// 0x01010100, at most 0x01020009; otherwise 0x01010501.
DWORD um_HeaderVersion(KvtJob* job);
// The two text header lines.
int OutputHeader(UmPdev* pdev);

// Trace comments: the four parts (local time, "[document][port]", elapsed
// milliseconds, the text) in double quotes, as "EP" commands of at most 255
// bytes each. Flags: restart the clock; add the elapsed time; add the time
// and the document and port names.
inline constexpr DWORD UM_COMMENT_RESTART = 1;
inline constexpr DWORD UM_COMMENT_ELAPSED = 2;
inline constexpr DWORD UM_COMMENT_STAMP = 4;
int um_Comment(UmPdev* pdev, const char* text, DWORD flags);
// Writes text as "EP" commands of at most 255 bytes.
int um_CommentBytes(UmPdev* pdev, const char* text, DWORD length);
// The labels of the page control's points (1 "StartPage" ... 8 "skip backface
// of duplex"); -1 without writing for any other code.
int _timestamp_show(UmPdev* pdev, int label);
int _send_DriverInfoComment(UmPdev* pdev);

// Releases what the job holds (command writer, colour conversion, stream);
// -1 when a step failed.
int _releaseAllocatedResourceAtJob(UmPdev* pdev);
