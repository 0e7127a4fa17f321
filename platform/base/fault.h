// Failure injection for tests: makes a named platform call fail (or, for
// "WritePrinter:short", write only half) so that callers' failure paths can be
// tested. Names are the Windows function names. Cleared by zk_platform_reset.
// Calls that honour it: GlobalAlloc, OpenPrinterW, GetPrinterW,
// GetPrinterDriverW, EnumFormsW, GetFormW, GetPrinterDataW(Ex), SetPrinterDataW(Ex),
// StartDocPrinterW, WritePrinter, WritePrinter:short, EndDocPrinter (the job's
// bytes cannot be flushed), CreateFileW, ReadFile (also the reading of profile files),
// WriteFile, RegCreateKeyExW, RegOpenKeyExW, RegQueryValueExW, RegSetValueExW,
// LoadLibraryExW (and LoadLibraryW).
#pragma once

#include "platform/base/wintypes.h"

// The next `times` calls (after `skip` calls pass) fail with `error`; times -1: every call.
void zk_fault_set(const char* function, DWORD error, int times = 1, int skip = 0);
void zk_fault_clear();
// For the platform's own calls: whether this call must fail, and with what.
bool zk_fault_take(const char* function, DWORD* error);
