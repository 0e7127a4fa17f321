// The front end: the 30 exports of qrxddmif, dispatching on the handle's
// first word (7583: the escape back end, else the devmode-access one).
#pragma once

#include "platform/base/wintypes.h"

// Returns null for a null printer name. A handle obtained here is given up with ddmif_Termination
// and must not be used afterwards.
void* ddmif_InitializeEx(const char* printer, DWORD mode);
int ddmif_Termination(void* handle);
int ddmif_SaveData(void* handle, bool forUser);
int ddmif_GetValue(void* handle, WORD id, DWORD* value);
int ddmif_SetValue(void* handle, WORD id, DWORD value);
// Here and in the other reading calls, size is a pointer because it carries the buffer's capacity
// in and the byte count out.
int ddmif_GetStringData(void* handle, WORD id, void* buffer, DWORD* size);
int ddmif_SetStringData(void* handle, WORD id, const void* buffer, DWORD size);
int ddmif_GetLogFontData(void* handle, WORD id, void* buffer, DWORD* size);
int ddmif_SetLogFontData(void* handle, WORD id, const void* buffer, DWORD size);
int ddmif_ExtractDevmode(void* handle, DWORD* size, void* buffer, DWORD flags, bool ex);
int ddmif_ReplaceDevmode(void* handle, DWORD size, const void* devmode, DWORD flags, bool ex);
int ddmif_ExtractData(void* handle, DWORD* size, void* buffer);
// A null image is refused with the argument error, whichever back end the handle belongs to.
int ddmif_ReplaceData(void* handle, DWORD size, const void* image);
int ddmif_GetORBData(void* handle, DWORD* size, void* buffer);
int ddmif_SetORBData(void* handle, DWORD size, const void* data);
int ddmif_DeleteAllData(void* handle, DWORD kind);
int ddmif_GetFontTable(void* handle, DWORD* size, void* buffer);
int ddmif_SetFontTable(void* handle, DWORD size, const void* table);
int ddmif_GetSupportIDList(void* handle, DWORD kind, DWORD* size, WORD* count, WORD* ids);
int ddmif_GetSupportNameList(void* handle, DWORD kind, DWORD* size, char* names);
int ddmif_AccessibleData(void* handle, DWORD kind, const char* name);
int ddmif_ApplyData(void* handle, DWORD kind, const char* name);
int ddmif_DeleteData(void* handle, DWORD kind, const char* name);
int ddmif_GetDDMSetting(void* handle, DWORD* size, void* buffer);
int ddmif_SetDDMSetting(void* handle, DWORD size, const void* blob);
// Only scheme 0 is accepted. textSize must cover the terminator, and outputSize counts it too. A
// null output with *outputSize 0 asks for the needed size, which comes back with the buffer error.
int ddmif_EncryptString(void* handle, WORD scheme, const char* text, WORD textSize, char* output, WORD* outputSize);
