// Trace log: a diagnostic trace a service engineer switches on with
// "qrvtwj.cfg" beside the driver (section "LOG", key "Log" = mask, decimal or
// 0x hexadecimal; "LOGOUT.DDMID=" lines name extra settings to dump). Lines go
// to <system drive>\DEBUG_LOG\WINNT\DDI_PRNUI_TRACE_LOG.txt (the plug-ins) or
// DDI_UM_TRACE_LOG.txt (spooler side and user-mode renderer), or with mask bit
// 31 to the debugger. With tracing off nothing is written and nothing created.
//
// Secrets never reach the log in the clear: password, PIN and mailbox-code
// settings are masked in every dump, and the password groups of fax number
// lines ("@FANU=", "@FAEN=", in any case) are masked in every line; 8-bit
// arguments (%hs) are widened through the ANSI code page first, so a
// double-byte character never passes for the '}' that ends a group.
#pragma once

#include "platform/base/wintypes.h"

// Mask bits.
inline constexpr DWORD LOGOUT_ON = 0x1;
inline constexpr DWORD LOGOUT_DDI = 0x2;
inline constexpr DWORD LOGOUT_DEVMODE = 0x4;
inline constexpr DWORD LOGOUT_DMFIELDS = 0x8;
inline constexpr DWORD LOGOUT_DDM_PUBLIC = 0x10;
inline constexpr DWORD LOGOUT_DDM_PRIVATE = 0x20;
inline constexpr DWORD LOGOUT_CATEGORY_MASK = 0x1F0000;
inline constexpr DWORD LOGOUT_DEBUGGER = 0x80000000;

// Categories the callers pass to Logout_OutputDDM around a conversion.
inline constexpr DWORD LOGOUT_CATEGORY_INPUT = 0x30000;
inline constexpr DWORD LOGOUT_CATEGORY_OUTPUT = 0x40000;

inline constexpr int LOGOUT_MAX_EXTRA_IDS = 256;
inline constexpr int LOGOUT_MAX_LINE = 514;  // lines of this many characters or more are dropped

// Which log file this deliverable writes: the plug-ins' by default; the
// spooler-side generator and the user-mode renderer write
// LOGOUT_USE_UM_TRACE_LOG() once in one of their sources.
const WCHAR* Logout_GetLogFileName();
#define LOGOUT_USE_UM_TRACE_LOG() \
  const WCHAR* Logout_GetLogFileName() { return u"DDI_UM_TRACE_LOG.txt"; }

// Reads the switch file again (also done on first use).
void Logout_SetLogoutStatus();
// The mask in force (read on first use).
DWORD Logout_GetMask();

// Keep the log file open across several lines; counted. Nothing happens when
// tracing is off or goes to the debugger.
void Logout_OpenFile();
void Logout_CloseFile();

// One formatted line (wsprintf conversions). 1 when written, else 0.
BOOL Logout_OutputString(const WCHAR* format, ...);

// "IN <<" and the entry point's name; "OUT>>" and the caller's text followed
// by an empty line (mask bit 1).
void Logout_InDDIFunctionTraceLog(const WCHAR* name);
void Logout_OutDDIFunctionTraceLog(const WCHAR* format, ...);

// Dumps (mask bit 2, bit 3): the public devmode members; one private setting;
// the field mask. A null title gives the default one.
void Logout_OutputPublicDevmode(const WCHAR* title, const DEVMODEW* devmode);
void Logout_OutputPrivateDevmode(const WCHAR* title, const void* devmode, WORD ddmId);
void Logout_OutputdmFields(const WCHAR* title, const DEVMODEW* devmode);

// Settings dump (mask bits 4 and 5, extra IDs, category filter).
void Logout_OutputDDM(DWORD category, const WCHAR* title, const void* devmode, const void* printerData);

// Whether a setting holds a secret that dumps mask.
BOOL Logout_IsSecretDdmId(WORD ddmId);
// Masks the password groups of a fax number line in place ({4} after the
// mailbox number, {6} whole); other text is left as it is.
void Logout_MaskFaxLine(WCHAR* line);

// For tests: the extra IDs read from the switch file.
int Logout_GetExtraDdmIds(WORD* ids, int capacity);
