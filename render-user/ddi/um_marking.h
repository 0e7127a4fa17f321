// Document-marking output of the user-mode renderer: a job the outside
// marking tool marks is spooled into a temporary file from its job header on;
// at the job's end the tool makes one marked file per output (serial) from
// it, and each goes into the job itself (one output) or into a spooler job of
// its own (several), around the accounting record of that output.
#pragma once

#include "platform/base/wintypes.h"

struct UmPdev;

// The job's marking state (in the PDEV; moved along by a reset).
struct UmMarking {
  WCHAR* spoolFile;  // the temporary file the job is spooled into, null when none
  DWORD spooling;    // the job's output goes into spoolFile
  DWORD outputs;     // the outputs the marking status announced
};

// A record of the plug-in's accounting list (escape ESC_SetORBJCID): the
// output's number and the monitor's identifier text.
inline constexpr DWORD UM_MARKING_RECORD = 68;

// Whether the job is marked: the plug-in's escapes gave the tool's settings
// block and a marking status naming the tool available with outputs.
bool um_MarkingActive(UmPdev* pdev);
// At the job header of a marked job: the job's output goes into a new
// temporary file from here on. 0 (also for a job that is not marked) or -1.
int um_MarkingStartSpool(UmPdev* pdev);
// At the job's close: the output goes back to the printer; when the job
// succeeded, the marked outputs are made and sent (outORB_EndDoc). 0, or -1
// when the marking output failed.
int um_MarkingFinish(UmPdev* pdev, BOOL succeeded);
// The end-of-job marking output: -1 without a spooled file or outputs, when
// the tool cannot be had, its serial count is not the job's, a set-up step
// fails, or an output fails (the loop stops there); else 0.
int outORB_EndDoc(UmPdev* pdev);
// Deletes the spooled file (job end, abort, release).
void um_MarkingRelease(UmPdev* pdev);

// At the job's end: the fax address file the job's setting 375 names is
// deleted, but only when the fax temporary-file registry lists it and it is
// one of this package's own temporary files (the name comes with the
// application's devmode). 1 when a file was deleted, else 0.
int _faxctrl_DeleteAddressFile(UmPdev* pdev);
