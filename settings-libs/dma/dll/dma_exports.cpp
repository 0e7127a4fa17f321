// qrvtwjdm: the devmode-access library. Programs load it by name and find
// its functions with GetProcAddress, so every export has C linkage.
#include "core/settings/ddm_value.h"
#include "platform/base/wintypes.h"

#define DMA_EXPORT extern "C" __attribute__((visibility("default")))

// The C names of the settings engine's own functions: the exports live in a
// namespace of their own so that they do not redeclare the engine's.
namespace dma_exports {

// Internal DDM IDs over the caller's devmode and printer data, as the
// renderer of the newer build calls them.
DMA_EXPORT WORD dma_GetValue(WORD id, const void* devmode, const void* printerData, WORD* type, DWORD* size,
                             DWORD* value, WORD* kind) {
  return ::dma_GetValue(id, devmode, printerData, type, size, value, kind);
}

DMA_EXPORT WORD dma_SetValue(WORD id, void* devmode, void* printerData, WORD type, DWORD size, const void* data) {
  return ::dma_SetValue(id, devmode, printerData, type, size, data);
}

// The library keeps no state: loading and unloading do nothing.
DMA_EXPORT BOOL DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // namespace dma_exports
