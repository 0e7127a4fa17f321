// Interface to the document-marking tool (an outside product): whether it is
// installed and knows a printer model, and the calls into its driver-
// interface library, loaded by its full path while a tool handle exists (one
// library at a time). A missing key, value, file, library or entry gives the
// "missing" result of each call, and printing goes on without marking.
//
// Registry, local machine, "SOFTWARE\Quenby Talvoro\Orlisk Basic": the value
// "DRVIFInstallPath" is the full path of the library (a relative or empty path
// counts as not installed); the sub key "PRINTERS" lists the models.
#pragma once

#include "core/bindings/outside_abi.h"
#include "platform/system/module.h"

inline constexpr WCHAR QZORB_KEY[] = u"SOFTWARE\\Quenby Talvoro\\Orlisk Basic";
inline constexpr WCHAR QZORB_PATH_VALUE[] = u"DRVIFInstallPath";
inline constexpr WCHAR QZORB_PRINTERS_KEY[] = u"PRINTERS";
// Characters of the install path, terminator included.
inline constexpr DWORD QZORB_PATH_CCH = 256;

// The message shown when the tool's dialog or conflict check fails.
inline constexpr WCHAR QZORB_ERROR_TEXT[] =
    u"An unexpected error occured.\nChanges on Orlisk Basic settings will be discarded.";
inline constexpr WCHAR QZORB_ERROR_CAPTION[] = u"Warning";

// 1 when the install path can be read and names an existing file.
BOOL QZORB_IsInstalled();
// 1 when a value of "PRINTERS" whose name holds "TYPE_" and a digit lists
// the model (8-bit, ANSI code page) in its data, in double quotes and not at
// the data's very start.
BOOL QZORB_IsAvailableModel(LPCSTR modelName);
// Loads the library and calls its creation entry. The tool's handle, or 0
// (the library unloaded again).
OrbHandle QZORB_CreateHandle(LPCSTR first, LPCSTR second, LPCSTR product, LANGID language);
// Calls the release entry and unloads the library; its result (0 when missing).
int QZORB_ReleaseHandle(OrbHandle handle);
// The tool's dialog: 1 new settings, 2 cancelled. -1 when the entry is
// missing; then, or when it answers -1, an owner window gets the error box.
int QZORB_DisplayUI(OrbHandle handle, HWND parent, BYTE* buffer, DWORD bufferBytes, DWORD* changed);
// 1 no conflict, 0 conflict; -1 and the box as for QZORB_DisplayUI.
int QZORB_CheckConflict(OrbHandle handle, const BYTE* first, const BYTE* second, DWORD secondBytes, HWND window);
// The tool's answer; -1 when the entry is missing.
int QZORB_GetSizeOfSettings(OrbHandle handle);
int QZORB_GetNumOfIDs(OrbHandle handle);
int QZORB_GetNumOfOutputs(OrbHandle handle);
// The tool's result, non-zero on success; 0 when the entry is missing.
int QZORB_SetORBSettings(OrbHandle handle, const BYTE* data, DWORD bytes, DWORD value1, DWORD value2);
int QZORB_GetIDList(OrbHandle handle, OrbAttrEntry* entries);
int QZORB_SetDriverSettings(OrbHandle handle, const OrbAttrEntry* entries);
// The spooler side's two entries (job texts; one marked output written to
// outputFile); 0 when the entry is missing.
int QZORB_SetJobInfo(OrbHandle handle, const void* jobInfo);
int QZORB_AddTM(OrbHandle handle, LPCSTR spoolFile, LPCSTR outputFile, const void* accountingRecord,
                int outputNumber);
// Handles that hold the library now (0 when it is not loaded).
DWORD QZORB_LoadCount();
