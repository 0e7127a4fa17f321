// What the devmode code asks of the device description, the operating system
// and the resource file, gathered in one place so that each question has one
// answer path. Every function fails (as documented) when its service cannot
// answer, a null Finfo included; none invents a value.
#pragma once

#include "platform/base/wintypes.h"

struct Finfo;
struct PreConfigHandle;
struct DmeHandle;

// A default value: a number, or for types 6 and 9 an allocated block.
struct CdmValue {
  WORD type = 0;
  DWORD size = 0;
  DWORD number = 0;
  void* block = nullptr;
  WORD origin = 0;  // CDM_ORIGIN_*: who releases the block
};
inline constexpr WORD CDM_ORIGIN_NONE = 0;
inline constexpr WORD CDM_ORIGIN_DRIVER = 1;  // released with free()
inline constexpr WORD CDM_ORIGIN_DDD = 2;     // released by the device-description reader

// The device description's default of an ID: 1 found, 2 the ID has no default, -1 failure.
int cdm_DddGetDefault(Finfo* finfo, WORD id, CdmValue* out);
void cdm_DddFreeDefault(CdmValue* value);
// 1 when the value is one of the setting's choices in the device description.
int cdm_DddSearchItem(Finfo* finfo, WORD id, DWORD value);
// Printer-information maximum copies; 0 when unknown.
DWORD cdm_DddMaxCopies(Finfo* finfo);
// Lower size (0.1 mm) of the default paper of setting 0x0008; 1 or 0.
int cdm_DddDefaultPaperSize(Finfo* finfo, WORD* width, WORD* length);
// Lower size of a paper code among the choices of setting 0x0008; 1 or 0.
int cdm_DddPaperSize(Finfo* finfo, DWORD paperCode, WORD* width, WORD* length);
// Allocated copies (free()) of the default paper's name and the model name, or null.
WCHAR* cdm_DddDefaultPaperName(Finfo* finfo);
WCHAR* cdm_DddModelName(Finfo* finfo);
// ICM version of the model; 0xFFFF when unknown.
WORD cdm_DddICMVersion(Finfo* finfo);
// The handles the opened device description carries (null when none).
PreConfigHandle* cdm_FinfoPreConfig(Finfo* finfo);
DmeHandle* cdm_FinfoDme(Finfo* finfo);

// An allocated copy (free()) of the companion file's name from the device
// description's header, or null.
WCHAR* cdm_FinfoCompanionName(Finfo* finfo);
// The driver directory, ending in a backslash; 1, or 0 when unknown.
int cdm_GetDriverDirectory(WCHAR* buffer, DWORD capacityChars);
// Reads the trace switch again (after a pre-configuration file was opened).
void cdm_RefreshTraceSwitch();

// Operating system kind: 0x0101 Windows 95, 0x0102 Windows 98/Me, 0x0201 NT 4,
// 0x0202 Windows 2000 and later; 1 and the kind, 0 when the query fails.
int cdm_GetOsKind(WORD* kind);

// A string of the resource file into buf (capacity in characters); its length, 0 when missing.
int cdm_LoadResourceString(UINT id, WCHAR* buf, int capacity);
