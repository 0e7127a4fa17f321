// Whether a job asks for the job-accounting values before it prints, and
// through what: nothing, the outside job-owner tool, or the driver's own
// dialog. A false answer stops the job.
#pragma once

#include "core/devmode/cddd.h"
#include "platform/base/wintypes.h"

// The driver's own dialog (OpenVRKDialog's form): 1 confirmed (the caller's
// blocks updated), 2 cancelled, -1 when it cannot run.
using VrkDialogFn = int (*)(HANDLE printer, BYTE* devmode, BYTE* printerData, Finfo* finfo, BOOL fax, BOOL configA,
                            BOOL skipUserValues);

// 1 to go on with the job, 0 to stop it. Only a confirmed dialog (1) lets a
// job that asks go on: a cancel, a dialog that cannot run (-1, or no dialog
// given) and a failing tool stop it. faxCheck: the document events pass 1,
// the form-registration job 0; it is also the dialog's skip flag.
BOOL PopupVRK(HANDLE printer, BYTE* devmode, BYTE* printerData, Finfo* finfo, BOOL faxCheck, VrkDialogFn dialog);
