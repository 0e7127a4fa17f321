// The exports of qrxddmif: C linkage, found by name with GetProcAddress.
#include "platform/base/wintypes.h"
#include "settings-libs/ddmif/ddmif_front.h"

// The C linkage keeps the names unmangled for the lookup, and the default visibility keeps them
// exported even when the library is built with hidden symbols.
#define DDMIF_EXPORT extern "C" __attribute__((visibility("default")))

DDMIF_EXPORT void* DdmDLL_InitializeEx(const char* printer, DWORD mode) { return ddmif_InitializeEx(printer, mode); }
// The short form is the extended one with mode 0, so both give handles of the same kind.
DDMIF_EXPORT void* DdmDLL_Initialize(const char* printer) { return ddmif_InitializeEx(printer, 0); }
DDMIF_EXPORT int DdmDLL_Termination(void* h) { return ddmif_Termination(h); }
// The two save exports share one implementation; the flag alone tells the user's save from the
// plain one.
DDMIF_EXPORT int DdmDLL_SaveData(void* h) { return ddmif_SaveData(h, false); }
DDMIF_EXPORT int DdmDLL_SaveDataForUser(void* h) { return ddmif_SaveData(h, true); }
DDMIF_EXPORT int DdmDLL_GetValue(void* h, WORD id, DWORD* value) { return ddmif_GetValue(h, id, value); }
DDMIF_EXPORT int DdmDLL_SetValue(void* h, WORD id, DWORD value) { return ddmif_SetValue(h, id, value); }
// In the reading calls size is a pointer, so the needed or written size can come back through it;
// the writing calls take it by value.
DDMIF_EXPORT int DdmDLL_GetStringData(void* h, WORD id, void* buffer, DWORD* size) {
  return ddmif_GetStringData(h, id, buffer, size);
}
DDMIF_EXPORT int DdmDLL_SetStringData(void* h, WORD id, const void* buffer, DWORD size) {
  return ddmif_SetStringData(h, id, buffer, size);
}
DDMIF_EXPORT int DdmDLL_GetLogFontData(void* h, WORD id, void* buffer, DWORD* size) {
  return ddmif_GetLogFontData(h, id, buffer, size);
}
DDMIF_EXPORT int DdmDLL_SetLogFontData(void* h, WORD id, const void* buffer, DWORD size) {
  return ddmif_SetLogFontData(h, id, buffer, size);
}
// The plain form passes flags 0 and false. The last argument lets the implementation tell it from
// an extended call that also has flags 0.
DDMIF_EXPORT int DdmDLL_ExtractDevmode(void* h, DWORD* size, void* buffer) {
  return ddmif_ExtractDevmode(h, size, buffer, 0, false);
}
// The last DWORD is unnamed and dropped, but it must stay in the signature: callers bind this
// export by name and pass five arguments.
DDMIF_EXPORT int DdmDLL_ExtractDevmodeEx(void* h, DWORD* size, void* buffer, DWORD flags, DWORD) {
  return ddmif_ExtractDevmode(h, size, buffer, flags, true);
}
DDMIF_EXPORT int DdmDLL_ReplaceDevmode(void* h, DWORD size, const void* devmode) {
  return ddmif_ReplaceDevmode(h, size, devmode, 0, false);
}
// As with the extended extract call, the trailing DWORD is accepted and not passed on.
DDMIF_EXPORT int DdmDLL_ReplaceDevmodeEx(void* h, DWORD size, const void* devmode, DWORD flags, DWORD) {
  return ddmif_ReplaceDevmode(h, size, devmode, flags, true);
}
DDMIF_EXPORT int DdmDLL_ExtractData(void* h, DWORD* size, void* buffer) { return ddmif_ExtractData(h, size, buffer); }
DDMIF_EXPORT int DdmDLL_ReplaceData(void* h, DWORD size, const void* image) { return ddmif_ReplaceData(h, size, image); }
DDMIF_EXPORT int DdmDLL_GetORBData(void* h, DWORD* size, void* buffer) { return ddmif_GetORBData(h, size, buffer); }
DDMIF_EXPORT int DdmDLL_SetORBData(void* h, DWORD size, const void* data) { return ddmif_SetORBData(h, size, data); }
DDMIF_EXPORT int DdmDLL_DeleteAllData(void* h, DWORD kind) { return ddmif_DeleteAllData(h, kind); }
DDMIF_EXPORT int DdmDLL_GetFontTable(void* h, DWORD* size, void* buffer) { return ddmif_GetFontTable(h, size, buffer); }
DDMIF_EXPORT int DdmDLL_SetFontTable(void* h, DWORD size, const void* table) {
  return ddmif_SetFontTable(h, size, table);
}
DDMIF_EXPORT int DdmDLL_GetSupportIDList(void* h, DWORD kind, DWORD* size, WORD* count, WORD* ids) {
  return ddmif_GetSupportIDList(h, kind, size, count, ids);
}
DDMIF_EXPORT int DdmDLL_GetSupportNameList(void* h, DWORD kind, DWORD* size, char* names) {
  return ddmif_GetSupportNameList(h, kind, size, names);
}
// The three record calls, this one, apply and delete, take a fourth argument that has no effect;
// kind and name alone choose the record.
DDMIF_EXPORT int DdmDLL_AccessibleData(void* h, DWORD kind, const char* name, DWORD) {
  return ddmif_AccessibleData(h, kind, name);
}
DDMIF_EXPORT int DdmDLL_ApplyData(void* h, DWORD kind, const char* name, DWORD) { return ddmif_ApplyData(h, kind, name); }
DDMIF_EXPORT int DdmDLL_DeleteData(void* h, DWORD kind, const char* name, DWORD) {
  return ddmif_DeleteData(h, kind, name);
}
DDMIF_EXPORT int DdmDLL_GetDDMSetting(void* h, DWORD* size, void* buffer) { return ddmif_GetDDMSetting(h, size, buffer); }
DDMIF_EXPORT int DdmDLL_SetDDMSetting(void* h, DWORD size, const void* blob) { return ddmif_SetDDMSetting(h, size, blob); }
// The unnamed DWORD sits between scheme and text, so the arguments behind it move up by one in the
// call below. Both sizes are WORDs, unlike the DWORD sizes of the other exports.
DDMIF_EXPORT int DdmDLL_EncryptString(void* h, WORD scheme, DWORD, const char* text, WORD textSize, char* output,
                                      WORD* outputSize) {
  return ddmif_EncryptString(h, scheme, text, textSize, output, outputSize);
}
