// Forms and papers of a device: the current form (the paper the application
// lays its page out on) and the output form (the paper that goes to the
// printer), each matched against the spooler's forms database and the device
// description's papers, with its imageable area from the device
// description's default margins, the forms database or the model's
// custom-size rules. Lengths of a form are PSReal units (1/18,432 inch);
// paper and margin sizes elsewhere are 0.1 mm.
//
// Functions answering 1/0 give 1 for success. Lookups answering a status give
// 0 found, 2 not found (the device-description reader's codes).
#pragma once

#include "core/ddd/ddd_records.h"
#include "render-kernel/job/kvt_job.h"

// Unit conversions (exact integer arithmetic, truncating).
LONG kvt_MicronsToPSReal(LONG microns);
LONG kvt_PSRealToMicrons(LONG psreal);
LONG kvt_PSRealToPixels(LONG psreal, LONG dpi);
LONG kvt_PSRealToTenthMM(LONG psreal);  // rounded: (v x 254 + 9,216) / 18,432

// The current form, then the output form, then the landscape turn of the
// current form, into job->curForm and job->outForm (their earlier papers freed).
BOOL SetFormMetrics(KvtJob* job);
BOOL GetCurForm(KvtJob* job, KvtForm* form);
BOOL GetOutForm(KvtJob* job, KvtForm* form);
BOOL GetDefaultPrinterForm(KvtJob* job, KvtForm* form);
BOOL AdjustPrinterFormLandscape(KvtJob* job);
// Releases the form's device-description paper and clears the pointer.
void kvtForm_FreePaper(KvtForm* form);

// A forms-database entry by name, or by 1-based index when name is null:
// out = width, height, left, top, right, bottom in 0.1 mm. 1 found, 2 not
// found, 3 no forms, 10 bad argument or no memory.
WORD form_GetPaperSize(HANDLE printer, const WCHAR* name, WORD index, WORD out[6]);

// Device-description papers (release with cdddGetPaperSizeInfoFree).
WORD GetDddPaperByFormName(KvtJob* job, const WCHAR* name, DddPaper** paper);
WORD GetSameDddPaper(KvtJob* job, WORD width, WORD height, DddPaper** paper);
WORD GetDefaultDddPaper(KvtJob* job, DddPaper** paper);
BOOL IsCustomDddPaper(const DddPaper* paper);
BOOL IsValidSize(const DddPaper* paper, WORD width, WORD height);
BOOL IsValidCommand(const DddPaper* paper);
BOOL IsCutSize(const DddPaper* paper, WORD width, WORD height);

// Fields of a device-description paper and tray record as the page code reads
// them; the duplex and argument fields exist only from format version 0x200.
inline constexpr WORD KVT_NO_PAPER_COMMAND = 0xFFFF;  // page-language paper argument -1
WORD kvtPaper_Command(const DddPaper* paper);         // the page-language paper argument
