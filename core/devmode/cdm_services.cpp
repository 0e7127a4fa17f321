/*
 * Turns calls into the description, system and resource layers into simple results: a null handle
 * gives a failure value, and error codes shrink to small integers. Ownership differs by function.
 * A default from cdm_DddGetDefault goes back through cdm_DddFreeDefault, the name functions return
 * calloc copies that the caller releases with free, and the preConfig and dme handles still belong
 * to the Finfo.
 */
#include "core/devmode/cdm_services.h"

#include <cstdlib>
#include <cstring>

#include "core/common/qzlib_module.h"
#include "core/common/qzlib_system.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"
#include "core/devmode/cddd.h"
#include "core/settings/cdm_value.h"
#include "core/trace/logout_trace.h"
#include "platform/system/resource.h"

// The device-description handle layer, the common library and the resource
// file answer the devmode code's questions here.

namespace {

// Moves a string from the description layer's allocator to the C heap. The source is released even
// when the copy fails, so callers must not use it afterwards.
WCHAR* local_DupAndRelease(WCHAR* dddString) {
  if (dddString == nullptr) return nullptr;
  std::size_t n = 0;
  while (dddString[n] != 0) ++n;
  auto* copy = static_cast<WCHAR*>(std::calloc(n + 1, sizeof(WCHAR)));
  if (copy != nullptr) std::memcpy(copy, dddString, n * sizeof(WCHAR));
  dddFreeBlock(dddString);
  return copy;
}

}  // namespace

// Returns 1 with the value, 2 when the description has no such setting, and -1 for other failures.
// *out is reset first, so it can be released after any result.
int cdm_DddGetDefault(Finfo* finfo, WORD id, CdmValue* out) {
  if (out == nullptr) return -1;
  *out = CdmValue{};
  if (finfo == nullptr) return -1;
  DWORD_PTR value = 0;
  WORD type = 0;
  WORD error = 0;
  if (!cdddGetDefaultDataInfo(finfo, id, &value, &type, &error)) return error == CDDD_ERR_NOTFOUND ? 2 : -1;
  out->type = type;
  if (type == CDM_TYPE_STRING) {
    const auto* text = reinterpret_cast<const WCHAR*>(value);
    std::size_t n = 0;
    if (text != nullptr)
      while (text[n] != 0) ++n;
    // The text is not copied: the block still belongs to the description layer, and the origin
    // mark tells cdm_DddFreeDefault to hand it back. The size is in bytes with the terminator, so
    // "A4" gives 6.
    out->block = reinterpret_cast<void*>(value);
    out->size = static_cast<DWORD>(n * 2 + 2);
    out->origin = CDM_ORIGIN_DDD;
  } else {
    out->number = static_cast<DWORD>(value);
    out->size = cdm_TypeSize(type);
  }
  return 1;
}

void cdm_DddFreeDefault(CdmValue* value) {
  if (value == nullptr) return;
  // Blocks of another origin are not released here. The reset afterwards makes a second call
  // harmless.
  if (value->origin == CDM_ORIGIN_DDD && value->block != nullptr)
    cdddGetDefaultDataFree(reinterpret_cast<DWORD_PTR>(value->block), value->type);
  *value = CdmValue{};
}

namespace {
// The choices of a setting may be of any value type, and text choices read the
// probe as a terminated wide string: the number is followed by zeros.
struct NumberProbe {
  // 0x41414141, for example, reads as the text "AA" and then meets the zeros.
  DWORD value;
  DWORD zeros[2];
};
}  // namespace

int cdm_DddSearchItem(Finfo* finfo, WORD id, DWORD value) {
  NumberProbe probe{value, {0, 0}};
  return finfo != nullptr && cdddSearchItemData(finfo, id, &probe) ? 1 : 0;
}

DWORD cdm_DddMaxCopies(Finfo* finfo) { return finfo != nullptr ? cdddGetMaxCopies(finfo) : 0; }

int cdm_DddDefaultPaperSize(Finfo* finfo, WORD* width, WORD* length) {
  WORD error = 0;
  return finfo != nullptr && cdddGetDefaultPaperSize(finfo, 0x0008, width, length, &error) ? 1 : 0;
}

int cdm_DddPaperSize(Finfo* finfo, DWORD paperCode, WORD* width, WORD* length) {
  WORD error = 0;
  NumberProbe probe{paperCode, {0, 0}};
  return finfo != nullptr && cdddGetPaperSize(finfo, 0x0008, &probe, width, length, nullptr, nullptr, &error) ? 1 : 0;
}

WCHAR* cdm_DddDefaultPaperName(Finfo* finfo) {
  WORD error = 0;
  return finfo != nullptr ? local_DupAndRelease(cdddGetDefaultPaperName(finfo, 0x0008, &error)) : nullptr;
}

WCHAR* cdm_DddModelName(Finfo* finfo) {
  WORD error = 0;
  return finfo != nullptr ? local_DupAndRelease(cdddGetModelName(finfo, &error)) : nullptr;
}

WORD cdm_DddICMVersion(Finfo* finfo) { return finfo != nullptr ? cdddGetICMVersion(finfo) : 0xFFFF; }

PreConfigHandle* cdm_FinfoPreConfig(Finfo* finfo) { return finfo != nullptr ? finfo->preConfig : nullptr; }

DmeHandle* cdm_FinfoDme(Finfo* finfo) { return finfo != nullptr ? finfo->dme : nullptr; }

WCHAR* cdm_FinfoCompanionName(Finfo* finfo) {
  if (finfo == nullptr || finfo->main == nullptr) return nullptr;
  DddFileInfo* info = nullptr;
  if (ddd_GetFileInfo(finfo->main, &info) != DDD_OK || info == nullptr) return nullptr;
  WCHAR* copy = nullptr;
  if (info->companionName != nullptr) {
    std::size_t n = 0;
    while (info->companionName[n] != 0) ++n;
    copy = static_cast<WCHAR*>(std::calloc(n + 1, sizeof(WCHAR)));
    if (copy != nullptr) std::memcpy(copy, info->companionName, n * sizeof(WCHAR));
  }
  // Frees the file information together with its name, which is why the name is copied first.
  ddd_Free(&info, DDD_KIND_FILEINFO);
  return copy;
}

int cdm_GetDriverDirectory(WCHAR* buffer, DWORD capacityChars) {
  // The capacity is in characters but is passed on in bytes; buffers under MAX_PATH characters are
  // refused.
  if (buffer == nullptr || capacityChars < MAX_PATH) return 0;
  return qzlib_GetDriverDirectory(buffer, capacityChars * sizeof(WCHAR)) ? 1 : 0;
}

void cdm_RefreshTraceSwitch() { Logout_SetLogoutStatus(); }

int cdm_GetOsKind(WORD* kind) {
  if (kind == nullptr) return 0;
  WORD os = 0;
  if (osVer_GetOS(&os) != 1) return 0;
  *kind = os;
  return 1;
}

int cdm_LoadResourceString(UINT id, WCHAR* buf, int capacity) {
  // LoadStringW treats a buffer size of 0 as a request for a pointer to the resource, so such
  // capacities are stopped here.
  if (buf == nullptr || capacity <= 0) return 0;
  buf[0] = 0;
  HINSTANCE resources = resource_get_hInstance();
  if (resources == nullptr) return 0;
  const int n = LoadStringW(resources, id, buf, capacity);
  return n > 0 ? n : 0;
}
