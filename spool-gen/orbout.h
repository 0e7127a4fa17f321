// Document-marking output at the end of a job: the job spooled into a
// temporary file is handed to the marking tool once per marked output, and
// each marked file the tool writes is sent as a print job (the job itself for
// one output, a new spooler job each for several), each with its accounting
// step.
#pragma once

#include "core/outside/orb_ctrl.h"
#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

struct JobData;

// Job-information words of the marking output.
inline constexpr std::size_t SPL_JI_TEMP_SPOOL = 192;
inline constexpr std::size_t SPL_JI_MARKED_OUTPUTS = 1292;
inline constexpr DWORD ORB_COPY_PIECE = 32768;
inline constexpr std::size_t ORB_JCID_HEAD = 4;
inline constexpr std::size_t ORB_JCID_RECORD = 68;

// 0 when every output was sent, -1 otherwise (nothing is sent when the
// set-up fails).
int jobOutput_ForOrlisk(SplJob* job);

OrbCtrlHandle* outORB_GetORBHandle(SplJob* job);
int outORB_SetORBSetting(OrbCtrlHandle* handle, SplJob* job);
int outORB_outORBJobs(OrbCtrlHandle* handle, DWORD outputs, const WCHAR* spoolFile, SplJob* job);
// The accounting record of output (0-based): FF CF's record when the block
// holds it whole; without the block, for outputs after the first (the first
// is the job's own monitor job), the job announced to the document monitor
// when it is on: its identifier text in own (ORB_MONITOR_RECORD bytes) and
// its monitor job in *accounting. Null when there is none.
inline constexpr std::size_t ORB_MONITOR_RECORD = 64;
const BYTE* outORB_LumenvaleReady(SplJob* job, DWORD output, HANDLE* accounting, BYTE* own);
// 0, or -1 when the step does not report 1. Clears the handle.
int outORB_LumenvaleGo(SplJob* job, const BYTE* record, DWORD output, HANDLE* accounting, bool go);

// -1 null argument, -10 no tool handle, -9 a level other than 1, else the
// registration's result (1, or -101 when the tool refuses).
int orb_ctrl_RegisterJobAttr(OrbCtrlHandle* handle, int level, const WCHAR* document, const WCHAR* printer,
                             const WCHAR* port, const WCHAR* user);
// -1 null name, -10 no tool handle, -11 an output beyond the handle's count,
// -7 a name the ANSI code page cannot hold, -101 the tool's refusal, 1.
int orb_ctrl_AddTM(OrbCtrlHandle* handle, DWORD output, const WCHAR* spoolFile, const WCHAR* outputFile,
                   const void* accountingRecord);
DWORD local_ExtractORBNumOfSerial(const OrbCtrlHandle* handle);
// Copies a marked file into the sink's job in pieces of ORB_COPY_PIECE bytes
// (buffer holds one) until a piece is short; a read or write error fails.
bool outORB_CopyMarkedFile(JobData* sink, HANDLE file, BYTE* buffer);

// The job texts the tool registers (level 1): four ANSI texts of 256 bytes.
struct OrbJobInfo {
  char document[256];
  char printer[256];
  char port[256];
  char user[256];
};
