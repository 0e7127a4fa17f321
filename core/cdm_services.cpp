/*
 * Answers questions about the device, the operating system and the resource file. The device
 * lookups give fixed answers whatever handle they get; the driver directory, trace switch, system
 * kind and string loading are forwarded to other modules.
 */
#include "core/cdm_services.h"

#include "core/logout_trace.h"
#include "core/qzlib_module.h"
#include "core/qzlib_system.h"
#include "platform/resource.h"

// The device-description handle layer, the operating-system query and the
// resource file are connected here; until a service exists its questions fail.

int cdm_DddGetDefault(Finfo* finfo, WORD, CdmValue* out) {
  // Cleared even though the call fails, so the caller is not left with stale contents.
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
  // Capacity counts characters but the call below takes bytes: 260 characters become 520.
  if (buffer == nullptr || capacityChars < MAX_PATH) return 0;
  return qzlib_GetDriverDirectory(buffer, capacityChars * sizeof(WCHAR)) ? 1 : 0;
}

void cdm_RefreshTraceSwitch() { Logout_SetLogoutStatus(); }

int cdm_GetOsKind(WORD* kind) {
  if (kind == nullptr) return 0;
  WORD os = 0;
  // The answer lands in a local first, so a failure leaves *kind untouched.
  if (osVer_GetOS(&os) != 1) return 0;
  *kind = os;
  return 1;
}

int cdm_LoadResourceString(UINT id, WCHAR* buf, int capacity) {
  if (buf == nullptr || capacity <= 0) return 0;
  // Terminated before the module lookup, so a failure there still leaves an empty string.
  buf[0] = 0;
  HINSTANCE resources = resource_get_hInstance();
  if (resources == nullptr) return 0;
  const int n = LoadStringW(resources, id, buf, capacity);
  return n > 0 ? n : 0;
}
