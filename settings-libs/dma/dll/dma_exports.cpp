// The devmode-access library's exports, compiled once per deliverable:
// DMA_BUILD_X86 gives qrvtwjdm, DMA_BUILD_X64 qrvtwkdm, DMA_BUILD_NARROW
// qrvtwedm. Programs load it by name and find its functions with
// GetProcAddress, so every export has C linkage.
#include "core/settings/ddm_value.h"
#include "platform/base/wintypes.h"
#include "settings-libs/dma/dma_access.h"
#include "settings-libs/dma/dma_api.h"
#include "settings-libs/dma/dma_build.h"

// Forwards flat C calls to the shared dmaAccess_* and dma_*In functions, adding the one argument a
// caller has no way to give: the DmaBuild that says how the caller's structures are laid out.
// build() fixes that choice at compile time, so a binary serves a single layout. Arguments and
// results pass through unchanged, and their checks are left to the callee, except that the two Ex
// exports test their descriptor for null and unpack it into DmaBlocks before forwarding.
#define DMA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// DMA_BUILD_X64 is tested first, so it wins if both macros are set; with neither set, the x86
// layout is the fallback.
const DmaBuild& build() {
#if defined(DMA_BUILD_X64)
  return dma_BuildX64();
#elif defined(DMA_BUILD_NARROW)
  return dma_BuildNarrow();
#else
  return dma_BuildX86();
#endif
}

}  // namespace

// The C names of the settings engine's own functions: the exports live in a
// namespace of their own so that they do not redeclare the engine's.
namespace dma_exports {

// Internal DDM IDs over the caller's devmode and printer data, as the
// renderer of the newer build calls them.
DMA_EXPORT WORD dma_GetValue(WORD id, const void* devmode, const void* printerData, WORD* type, DWORD* size,
                             DWORD* value, WORD* kind) {
  // Only the build's engine goes along, since internal IDs bypass the public ID map. The engine's
  // WORD comes back as it is: being unsigned, it can't be compared with the negative DMA_ERR_*
  // codes.
  return ::dma_GetValueIn(*build().engine, id, devmode, printerData, type, size, value, kind);
}

DMA_EXPORT WORD dma_SetValue(WORD id, void* devmode, void* printerData, WORD type, DWORD size, const void* data) {
  return ::dma_SetValueIn(*build().engine, id, devmode, printerData, type, size, data);
}

// Differs from dma_GetValue only in the case of its name, which GetProcAddress respects. This one
// takes a handle and a public ID.
DMA_EXPORT int DMA_GetValue(void* handle, WORD id, DWORD* value) {
  return dmaAccess_GetValue(build(), handle, id, value);
}
DMA_EXPORT int DMA_SetValue(void* handle, WORD id, DWORD value) {
  return dmaAccess_SetValue(build(), handle, id, value);
}
// With 3 addresses stored, a count of 2 asks for 5 when relative is nonzero and for 2 when it is
// zero.
DMA_EXPORT int DMA_SetFaxAddressNum(void* handle, LONG count, BOOL relative) {
  return dmaAccess_SetFaxAddressNum(build(), handle, count, relative);
}
DMA_EXPORT int DMA_GetFaxAddressNum(const void* faxHeader, WORD* count) {
  return dmaAccess_GetFaxAddressNum(build(), faxHeader, count);
}

DMA_EXPORT int DMA_GetStringData(void* handle, WORD id, char* buffer, DWORD* size) {
  return dmaAccess_GetStringData(build(), handle, id, buffer, size);
}
DMA_EXPORT int DMA_SetStringData(void* handle, WORD id, const char* text, DWORD size) {
  return dmaAccess_SetStringData(build(), handle, id, text, size);
}
// Shares its pointer type with DMA_GetStringData, so the compiler won't notice if the two are
// swapped in a function table.
DMA_EXPORT int DMA_GetStringData_StrLength(void* handle, WORD id, char* buffer, DWORD* size) {
  return dmaAccess_GetStringDataStrLength(build(), handle, id, buffer, size);
}
DMA_EXPORT int DMA_SetStringData_StrLength(void* handle, WORD id, const char* text, DWORD length) {
  return dmaAccess_SetStringDataStrLength(build(), handle, id, text, length);
}
DMA_EXPORT int DMA_GetLogFontData(void* handle, WORD id, void* buffer, DWORD* size) {
  return dmaAccess_GetLogFontData(build(), handle, id, buffer, size);
}
DMA_EXPORT int DMA_SetLogFontData(void* handle, WORD id, const void* buffer, DWORD size) {
  return dmaAccess_SetLogFontData(build(), handle, id, buffer, size);
}

DMA_EXPORT int DMA_GetUserSettingInfo(void* handle, void* buffer, DWORD* size) {
  return dmaAccess_GetUserSettingInfo(build(), handle, buffer, size);
}
// Items are written one by one, so after an error code the items before the failing one have
// already changed.
DMA_EXPORT int DMA_SetUserSettingInfo(void* handle, const void* block, DWORD size) {
  return dmaAccess_SetUserSettingInfo(build(), handle, block, size);
}

DMA_EXPORT DWORD DMA_QueryStructSize(DWORD kind) { return dmaAccess_QueryStructSize(build(), kind); }
DMA_EXPORT int DMA_GetNameFromInfo(const void* record, DWORD kind, DWORD* size, char* name) {
  return dmaAccess_GetNameFromInfo(build(), record, kind, size, name);
}
// For DMA_KIND_FAX_ADDRESS, name carries an index, not an address: index 3 arrives as the pointer
// value 3. It must not be dereferenced before kind is known.
DMA_EXPORT int DMA_AccessibleData(void* handle, DWORD kind, const char* name) {
  return dmaAccess_AccessibleData(build(), handle, kind, name);
}
DMA_EXPORT int DMA_ApplyData(void* handle, DWORD kind, DWORD mode, const char* name) {
  return dmaAccess_ApplyData(build(), handle, kind, mode, name);
}
DMA_EXPORT int DMA_DeleteData(void* handle, DWORD kind, const char* name) {
  return dmaAccess_DeleteData(build(), handle, kind, name);
}
DMA_EXPORT int DMA_EnumDMAID_ByTargetInfo(void* handle, DWORD kind, SHORT* count, DWORD* list) {
  return dmaAccess_EnumDmaIdByTargetInfo(build(), handle, kind, count, list);
}

DMA_EXPORT int DMA_ExtractDocPropEx(void* handle, const void* descriptor) {
  // The descriptor is read while the arguments of the next call are built, so a check inside
  // dmaAccess_ExtractDocProp would come too late.
  if (descriptor == nullptr) return DMA_ERR_ARG;
  return dmaAccess_ExtractDocProp(build(), handle, dmaAccess_ReadDescriptor(build(), descriptor));
}
DMA_EXPORT int DMA_ExtractDocProp(void* handle, const void* data1, DWORD size1, const void* data2, DWORD size2,
                                  const void* data3, DWORD size3) {
  // DmaBlocks holds the three pointers first, then the three sizes, so each pair is split across
  // the two lists: data2 and size2 both land at index 1, the marking data.
  return dmaAccess_ExtractDocProp(build(), handle, DmaBlocks{{data1, data2, data3}, {size1, size2, size3}});
}
DMA_EXPORT int DMA_ExtractOneTimeEx(void* handle, const void* descriptor) {
  if (descriptor == nullptr) return DMA_ERR_ARG;
  return dmaAccess_ExtractOneTime(build(), handle, dmaAccess_ReadDescriptor(build(), descriptor));
}
DMA_EXPORT int DMA_ExtractOneTime(void* handle, const void* data1, DWORD size1, const void* data2, DWORD size2,
                                  const void* data3, DWORD size3) {
  return dmaAccess_ExtractOneTime(build(), handle, DmaBlocks{{data1, data2, data3}, {size1, size2, size3}});
}
// The descriptor goes on unread and non-const, so the callee can write through it, which a
// DmaBlocks copy would not allow.
DMA_EXPORT int DMA_ReplaceDocProp(void* handle, void* descriptor) {
  return dmaAccess_ReplaceDocProp(build(), handle, descriptor);
}

// The library keeps no state: loading and unloading do nothing.
DMA_EXPORT BOOL DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // namespace dma_exports
