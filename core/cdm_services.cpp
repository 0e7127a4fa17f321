#include "core/cdm_services.h"

#include "platform/timeutil.h"

// The device-description handle layer, the operating-system query and the
// resource file are connected here; until a service exists its questions fail.

int cdm_DddGetDefault(Finfo* finfo, WORD, CdmValue* out) {
  if (out != nullptr) *out = CdmValue{};
  return finfo == nullptr ? -1 : -1;
}

void cdm_DddFreeDefault(CdmValue* value) {
  if (value != nullptr) *value = CdmValue{};
}

int cdm_DddSearchItem(Finfo*, WORD, DWORD) { return 0; }

DWORD cdm_DddMaxCopies(Finfo*) { return 0; }

int cdm_DddDefaultPaperSize(Finfo*, WORD*, WORD*) { return 0; }

int cdm_DddPaperSize(Finfo*, DWORD, WORD*, WORD*) { return 0; }

WCHAR* cdm_DddDefaultPaperName(Finfo*) { return nullptr; }

WCHAR* cdm_DddModelName(Finfo*) { return nullptr; }

WORD cdm_DddICMVersion(Finfo*) { return 0xFFFF; }

PreConfigHandle* cdm_FinfoPreConfig(Finfo*) { return nullptr; }

DmeHandle* cdm_FinfoDme(Finfo*) { return nullptr; }

WCHAR* cdm_FinfoCompanionName(Finfo*) { return nullptr; }

int cdm_GetDriverDirectory(WCHAR* buffer, DWORD capacityChars) {
  if (buffer != nullptr && capacityChars > 0) buffer[0] = 0;
  return 0;
}

void cdm_RefreshTraceSwitch() {}

int cdm_GetOsKind(WORD* kind) {
  if (kind == nullptr) return 0;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return 0;
  WORD os = 0;
  if (info.dwPlatformId == 1) {
    if (info.dwMajorVersion == 4 && info.dwMinorVersion == 0) os = 0x0101;
    else if (info.dwMajorVersion > 4 || (info.dwMajorVersion == 4 && info.dwMinorVersion > 0)) os = 0x0102;
    else os = 0x0100;
  } else if (info.dwPlatformId == 2) {
    os = info.dwMajorVersion == 4 ? 0x0201 : (info.dwMajorVersion > 4 ? 0x0202 : 0x0200);
  }
  *kind = os;
  return 1;
}

int cdm_LoadResourceString(UINT, WCHAR* buf, int capacity) {
  if (buf != nullptr && capacity > 0) buf[0] = 0;
  return 0;
}
