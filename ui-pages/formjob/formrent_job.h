// The form-registration job: a form file made on the client goes to the
// printer in a spooler job of the plug-in's own, as raw bytes: a QJCL job
// header asking the printer to register a form, the file's form data, and a
// trailer when the file does not bring the printer's own. Any failure after
// the printer was opened aborts the spooler job, so no half form is sent.
#pragma once

#include <cstddef>

#include "core/devmode/cddd.h"
#include "platform/base/wintypes.h"
#include "ui-pages/jobacct/vrk_dialog.h"
#include "ui-pages/jobacct/vrk_popup.h"

inline constexpr int FORMRENT_OK = 0;
inline constexpr int FORMRENT_FAILED = -1;
inline constexpr int FORMRENT_NO_FILE = -2;  // the form file cannot be opened; nothing was sent

inline constexpr std::size_t FORMRENT_JOB_ID_BYTES = 50;
inline constexpr std::size_t FORMRENT_COMMENT_BYTES = 1025;
inline constexpr std::size_t FORMRENT_COPY_BLOCK = 512;

// Printer kinds: 3 takes a file with its own job end; 1 needs the QJCL trailer.
inline constexpr int FORMRENT_PRINTER_PLAIN = 1;
inline constexpr int FORMRENT_PRINTER_JOBEND = 3;

// Sends the form file to the printer. devmode is the full 5,380-byte form,
// printerData the 4,744-byte block (neither is changed). With popup, the
// job-accounting popup decides first, through the driver's own dialog unless
// another is given (null stops a job that asks for the values). 0, -1 (failed; the spooler job aborted, no monitor record), or -2.
int FormReEntry_NT(Finfo* ddd, const BYTE* devmode, const BYTE* printerData, const WCHAR* formFile,
                   const WCHAR* printerName, const WCHAR* portName, BOOL popup, VrkDialogFn dialog = OpenVRKDialog);

// 3 when the model's capability bit 0x40000 is set, else 1.
int formRent_PrinterKind(Finfo* ddd);

// Mode 0: the QJCL head for a form registration (with the monitor's job ID
// when jobId is given); mode 1: the tail for the printer kind. TRUE when every
// byte was written.
BOOL local_FormREnt_WriteQJCLCommands(Finfo* ddd, const BYTE* devmode, const BYTE* printerData, HANDLE printer,
                                      const char* jobId, int mode, int printerKind);
// The job-information comment of a form job into a buffer of
// FORMRENT_COMMENT_BYTES; its length, or -1 when it cannot be built or does
// not fit.
int local_FormRent_getQJCLComment(const BYTE* devmode, const BYTE* printerData, char* buffer);
// Registers the form job with the document monitor (record kind 8) and fills
// the FORMRENT_JOB_ID_BYTES job ID; the monitor handle, or null.
HANDLE local_FormRent_GetJCID(char* jobId, const BYTE* devmode, const BYTE* printerData, const WCHAR* printerName,
                              const WCHAR* portName);
// Bytes written (length only when the whole write succeeded).
DWORD local_FormRent_WritePrinter(HANDLE printer, const void* bytes, DWORD length);
