// Control of the document-marking tool above its interface
// (core/bindings/qzorb_binding.h): availability, the handle block, the
// driver attributes the tool asks for by public DMA ID, its settings dialog,
// the conflict check and the number of marked outputs. Results are the small
// codes below. The tool's library is loaded while a handle block holds a
// tool handle.
#pragma once

#include "core/bindings/outside_abi.h"
#include "core/ddd/ddd_types.h"
#include "platform/base/wintypes.h"

inline constexpr int ORB_OK = 1;
inline constexpr int ORB_UI_CHANGED = 2;
inline constexpr int ORB_UI_CANCELLED = 3;
inline constexpr int ORB_CONFLICT = 4;
inline constexpr int ORB_ERR_ARGUMENT = -1;
inline constexpr int ORB_ERR_NO_ID = -4;        // settings size or a DMA ID cannot be had
inline constexpr int ORB_ERR_MEMORY = -5;
inline constexpr int ORB_ERR_SETTING = -6;      // a driver setting cannot be read
inline constexpr int ORB_ERR_TEXT = -7;         // a text cannot be converted
inline constexpr int ORB_ERR_LANGUAGE = -8;
inline constexpr int ORB_ERR_NO_HANDLE = -10;   // the block holds no tool handle
inline constexpr int ORB_ERR_NO_ATTRIBUTES = -100;
inline constexpr int ORB_ERR_REFUSED = -101;

// Capability bit of the models the tool can mark.
inline constexpr DWORD ORB_CAPABILITY_BIT = 36;
// Product name the driver announces to the tool.
inline constexpr char ORB_PRODUCT[] = "ZEKOR";
// Most attributes a tool may ask for: one per 16-bit DMA ID.
inline constexpr DWORD ORB_MAX_ATTRIBUTES = 65536;

// The handle block: the tool's handle and the number of marked outputs it
// last reported. In memory only, so the handle keeps its native width.
struct OrbCtrlHandle {
  OrbHandle tool;
  DWORD numOfSerial;
};

// The driver attributes: count entries of 12 bytes.
struct OrbAttrList {
  DWORD count;
  OrbAttrEntry* entries;
};

// The tool's settings as the caller keeps them: size, data and the two
// values handed to the tool with them.
struct OrbSettings {
  DWORD size;
  BYTE* data;
  DWORD value1;
  DWORD value2;
};

// 1 when capability bit 36 is set, the tool is installed and it knows the
// model (converted to the ANSI code page); 0 otherwise; -1 for a null name.
int orb_ctrl_IsAvailable(ULONGLONG capabilities, const WCHAR* modelName);
// A new handle block in *handle: the language from string 5146 of the
// resource file (-8), both texts in the ANSI code page (-7), flags 0 (-1),
// the tool's handle (-101 when it gives none).
int orb_ctrl_GetHandle(const WCHAR* first, const WCHAR* second, DWORD flags, OrbCtrlHandle** handle);
// Releases the tool's handle and frees the block in every case: 1, -101 when
// the tool refuses, -10 without a tool handle, -1 for a null block.
int orb_ctrl_ReleaseHandle(OrbCtrlHandle* handle);
// The attributes the tool asks for, each value read by its DMA ID from the
// full devmode (5,380 bytes) and the printer data (4,744 bytes): -101 the
// tool fails, -100 it asks for none, -5 memory, -4 an unknown DMA ID, -6 a
// setting that cannot be read as a number. The list is freed on failure.
int orb_ctrl_CreateDrvAttrList(OrbCtrlHandle* handle, const void* devmode, const void* printerData,
                               OrbAttrList** list);
// Hands the attributes to the tool: 1, or -101 when it refuses them.
int orb_ctrl_RegisterDrvAttrList(OrbCtrlHandle* handle, const OrbAttrList* list);
int orb_ctrl_DeleteDrvAttrList(OrbAttrList* list);
// The tool's dialog over the current settings: 2 with *settingsOut = {size,
// new buffer (the caller's, free with GlobalFree)} and *changed 0 or 1; 3
// when cancelled; -4 no settings size, -5 memory, -101 any other answer.
int orb_ctrl_OpenUI(HWND parent, OrbCtrlHandle* handle, const OrbSettings* current, OrbSettings* settingsOut,
                    DWORD* changed);
// The tool's conflict check of a against b: 1 none, 4 conflict, -101 failure.
int orb_ctrl_ValidateSetting(HWND window, OrbCtrlHandle* handle, const OrbSettings* a, const OrbSettings* b);
// Hands the settings over and asks for the number of marked outputs, kept in
// the block too: 1, or -101.
int orb_ctrl_GetNumOfSerial(OrbCtrlHandle* handle, const OrbSettings* settings, DWORD* count);

// Steps, for tests and the fuzz target.
// count zero-filled entries with their size fields set, or null.
OrbAttrEntry* local_MakeAttributeArray(DWORD count);
// Fills the value of every entry whose DMA ID the tool set: 1, -4 or -6.
int local_FillAttributeArray(OrbAttrEntry* entries, DWORD count, const void* devmode, const void* printerData);

// The marking status of a job at its start (ORBSTATUS of the escapes): when
// the model can be marked, a tool handle for the printer and model and the
// number of outputs of the job's marking settings. 1 on success or when
// marking does not apply (status untouched), 0 when it applies and fails.
struct OrbStatus {
  DWORD availability;
  DWORD numOfSerial;
};
static_assert(sizeof(OrbStatus) == 8);
int local_FillORBSTATUS(DddFile* device, const WCHAR* printerName, const WCHAR* modelName,
                        const OrbSettings* marking, OrbStatus* status);
