// Fax control records and the fax output of a job: the fax information and
// destination list, the send-sheet layers written into the job, and one
// spooler job per destination (the header part of each destination kept in
// one temporary file, the common pages in another, both sent at the job's
// end: the first destination on the job's own spooler handle, the others as
// new spooler jobs on the same printer).
#pragma once

#include "platform/base/wintypes.h"
#include "spool-gen/fax/faxsheet.h"
#include "spool-gen/spl_job.h"

// A destination's header part in the header file and its monitor job.
struct SplFaxSegment {
  DWORD offset = 0;
  DWORD length = 0;
  HANDLE monitorJob = nullptr;
  bool recorded = false;  // the destination's output ended with its segment written
};

struct SplFaxJob {
  FaxAddressInfo* addresses = nullptr;
  DWORD sheetPaper[8] = {};
  FaxDestRecord current = {};
  bool haveCurrent = false;
  WORD segmentCount = 0;
  WORD segmentRoom = 0;  // entries of segments
  DWORD segmentStart = 0;
  WCHAR* headerFile = nullptr;
  WCHAR* bodyFile = nullptr;
  SplFaxSegment* segments = nullptr;
  int openFile = 0;  // 1 header file, 2 body file open as the output file
};

// Fax words of the FF DF record (SplJob::faxInfo).
inline constexpr int SPLFAX_IS_FAX = 1;
inline constexpr int SPLFAX_KIND = 2;
inline constexpr int SPLFAX_SHEET_ON = 3;
inline constexpr int SPLFAX_DESTINATIONS = 5;  // the u16 at byte 20
inline constexpr int SPLFAX_PER_DESTINATION = 6;

// The handler of FF DF, FF E0, FF D9, FF E4, FF E6, FF DA, FF E5, FF E3, FF E2
// and FF E1: reads exactly the record's payload; nonzero on success.
int splFax_Parse(SplJob* job, WORD code, DWORD length);

// End of job: a fax job sent once per destination sends its destinations;
// the fax data is released (files deleted) in every case. 1.
int PDL_CloseINIDRIVER(SplJob* job);
// Abort: the fax data is released without sending. 1.
int PDL_AbortINIDRIVER(SplJob* job);

// Sends every destination: 1 when all were sent, else 0.
int _output_MultiFaxJob(HANDLE printer, SplFaxJob* fax, const WCHAR* documentName);
// Copies length bytes of file to the printer in pieces of at most 2,048
// bytes; with toEnd, everything up to the end of the file. A failed or
// short read before length, or a failed or short write, fails.
BOOL _copy_file2printer(HANDLE printer, HANDLE file, DWORD length, bool toEnd);
int _release_MultiFaxJobData(SplJob* job);

// The job's fax address information.
int faxctrl_InitAddressInfo(SplJob* job);
int faxctrl_CreateAddressInfoFromMem(SplJob* job, DWORD size, const void* block);
int faxctrl_GetAddressInfo(SplJob* job, WORD number, FaxDestRecord* record);
int faxctrl_GetCoverSheetInfo(SplJob* job, FaxCoverSheetInfo* cover);
int faxctrl_GetLineKitInfo(SplJob* job, FaxLineKitInfo* kit);
int faxctrl_GetSheetPaperInfo(SplJob* job, DWORD out[8]);

// The send-sheet layers into the job: 0 (also when a layer has nothing to
// write) or -1.
int jobOutput_SendsheetUserForm(SplJob* job);
int jobOutput_SendsheetDefault(SplJob* job);
int jobOutput_SendsheetString(SplJob* job);
