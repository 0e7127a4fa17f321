#include "core/ddd/qzlib_jobowner.h"

#include "core/ddd/qzlib_device.h"
#include "platform/system/com.h"

namespace {

constexpr CLSID kJobOwnerToolClass = {0xA3514640, 0xF49F, 0x425B, {0xBA, 0x11, 0xB7, 0x7F, 0x55, 0x30, 0x0F, 0xE2}};
constexpr IID kJobOwnerToolInterface = {0xC451F8D5, 0x6098, 0x4E62, {0xB2, 0x28, 0xA8, 0x1B, 0x3B, 0xCA, 0xF0, 0x09}};
constexpr DWORD kCapabilityAltVrk = 43;

}  // namespace

BOOL qzLib_IsEnableAltVRK(DddFile* device, DWORD* enabled) {
  if (!device || !enabled) return FALSE;
  *enabled = 0;
  if (!qzLib_CheckCapability_Indirect(device, qzLib_CapabilityBit(kCapabilityAltVrk))) return TRUE;
  void* instance = nullptr;
  if (SUCCEEDED(CoCreateInstance(kJobOwnerToolClass, nullptr, CLSCTX_INPROC_SERVER, kJobOwnerToolInterface,
                                 &instance)) &&
      instance) {
    static_cast<IUnknown*>(instance)->Release();
    *enabled = 1;
  }
  return TRUE;
}
