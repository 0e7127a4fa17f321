// The stub layer over the model's outside device-configuration library: the
// library is named by the device description (a plain file name in the
// driver directory), loaded when a device is opened and freed when it is
// closed; each stub calls the library's entry of the same name. The library
// answers 0 for success; when it, or an entry, is missing, OpenDevice gives
// no device and every other stub answers 1 (a failure).
#pragma once

#include "platform/base/wintypes.h"

// The library's entries (8-bit texts in the system code page).
using QzzAdcOpenDeviceFn = HANDLE (*)(const char* configFile1, const char* configFile2, DWORD reserved);
using QzzAdcCloseDeviceFn = int (*)(HANDLE device);
using QzzAdcSelectDeviceFn = int (*)(HANDLE device, HWND window, const char* portName, const char* modelName,
                                     const char* printerInfo);
using QzzAdcSetAttributeFn = int (*)(HANDLE device, const char* name, const char* value);
using QzzAdcGetValueBooleanFn = int (*)(HANDLE device, const char* name, int index, BOOL* value);
using QzzAdcGetValueIntegerFn = int (*)(HANDLE device, const char* name, int index, LONG* value);
using QzzAdcGetValueUIntegerFn = int (*)(HANDLE device, const char* name, int index, DWORD* value);
// Fills value (size bytes) with a terminated text.
using QzzAdcGetValueStringFn = int (*)(HANDLE device, const char* name, int index, char* value, DWORD size);

inline constexpr std::size_t QZZADC_PATH_BYTES = 260;

// Keeps the library's path for the process: the first call stores it (at
// most 260 bytes) and answers 1; later calls answer 1 only for the same path.
int QZZADC_StubInit(const char* libraryPath);
HANDLE QZZADC_OpenDevice(const char* configFile1, const char* configFile2, DWORD reserved);
int QZZADC_CloseDevice(HANDLE device);
int QZZADC_SelectDevice(HANDLE device, HWND window, const char* portName, const char* modelName,
                        const char* printerInfo);
int QZZADC_SetAttribute(HANDLE device, const char* name, const char* value);
int QZZADC_GetValueBoolean(HANDLE device, const char* name, int index, BOOL* value);
int QZZADC_GetValueInteger(HANDLE device, const char* name, int index, LONG* value);
int QZZADC_GetValueUInteger(HANDLE device, const char* name, int index, DWORD* value);
int QZZADC_GetValueString(HANDLE device, const char* name, int index, char* value, DWORD size);

// Forgets the kept path and frees a library still loaded (for tests).
void QZZADC_StubReset();
