// Process-wide state of the user-mode renderer.
#include "render-user/ddi/um_process.h"

#include "core/common/qzlib_lock.h"
#include "core/common/qzlib_module.h"
#include "core/settings/ddm_value.h"
#include "platform/base/unicode.h"
#include "platform/system/module.h"
#include "platform/system/resource.h"
#include "platform/system/sync.h"
#include "platform/system/timeutil.h"

namespace {

// The devmode-access binding, under slot 4.
HMODULE g_dmaModule = nullptr;
WORD g_dmaCount = 0;

CRITICAL_SECTION g_fontLock{};
bool g_fontLockCreated = false;

// Cached version tests: 0 not computed, 1 no, 2 yes.
int g_xpOrLater = 0;
int g_vistaOrLater = 0;

bool local_Validate(int slot) { return slot >= 0 && slot < UM_CS_SLOTS && um_IsSectionCreated(slot); }

// The version reported by the system is at least major.minor.
bool local_VersionAtLeast(DWORD major, DWORD minor) {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExW(&v)) return false;
  return v.dwMajorVersion > major || (v.dwMajorVersion == major && v.dwMinorVersion >= minor);
}

BOOL local_CachedTest(int* cache, DWORD major, DWORD minor) {
  um_EnterCS(UM_CS_OSVERSION);
  if (*cache == 0) *cache = local_VersionAtLeast(major, minor) ? 2 : 1;
  const BOOL result = *cache == 2 ? TRUE : FALSE;
  um_LeaveCS(UM_CS_OSVERSION);
  return result;
}

}  // namespace

void um_EnterCS(int slot) {
  if (local_Validate(slot)) qzlib_EnterCriticalSection(slot);
}

void um_LeaveCS(int slot) {
  if (local_Validate(slot)) qzlib_LeaveCriticalSection(slot);
}

void um_CreateSections() {
  for (int slot = 0; slot < UM_CS_SLOTS; ++slot) qzlib_InitializeCriticalSection(slot);
}

BOOL um_IsSectionCreated(int slot) { return qzlib_IsCriticalSectionCreated(slot); }

BOOL local_LoadDmaLibrary() {
  um_EnterCS(UM_CS_DMA);
  if (g_dmaCount++ != 0) {
    um_LeaveCS(UM_CS_DMA);
    return TRUE;
  }
  BOOL ok = FALSE;
  WCHAR path[MAX_PATH + 1] = {};
  WCHAR name[MAX_PATH + 1] = {};
  if (qzlib_GetDriverDirectory(path, sizeof path) &&
      LoadStringW(driver_get_hInstance(), UM_IDS_DMA_LIBRARY, name, MAX_PATH + 1) > 0 &&
      u16_len(path) + u16_len(name) <= MAX_PATH) {
    u16_copy(path + u16_len(path), MAX_PATH + 1 - u16_len(path), name);
    g_dmaModule = LoadLibraryW(path);
    if (g_dmaModule != nullptr) {
      auto get = reinterpret_cast<DdmGetValueFn>(GetProcAddress(g_dmaModule, "dma_GetValue"));
      auto set = reinterpret_cast<DdmSetValueFn>(GetProcAddress(g_dmaModule, "dma_SetValue"));
      if (get != nullptr && set != nullptr) {
        ddm_BindAccessLibrary(get, set);
        ok = TRUE;
      }
    }
  }
  if (!ok) {
    // The next caller tries again from the start.
    if (g_dmaModule != nullptr) FreeLibrary(g_dmaModule);
    g_dmaModule = nullptr;
    g_dmaCount = 0;
  }
  um_LeaveCS(UM_CS_DMA);
  return ok;
}

void local_UnloadDmaLibrary() {
  um_EnterCS(UM_CS_DMA);
  if (g_dmaCount > 0 && --g_dmaCount == 0) {
    ddm_BindAccessLibrary(nullptr, nullptr);
    if (g_dmaModule != nullptr) FreeLibrary(g_dmaModule);
    g_dmaModule = nullptr;
  }
  um_LeaveCS(UM_CS_DMA);
}

WORD um_DmaLoadCount() {
  um_EnterCS(UM_CS_DMA);
  const WORD n = g_dmaCount;
  um_LeaveCS(UM_CS_DMA);
  return n;
}

// The model's device fonts are not offered yet, so the tree the lock guards stays empty.
void um_EnableDeviceFonts() {
  if (g_fontLockCreated) return;
  g_fontLockCreated = InitializeCriticalSectionAndSpinCount(&g_fontLock, UM_CS_SPIN_COUNT) != FALSE;
}

void um_DisableDeviceFonts() {
  if (!g_fontLockCreated) return;
  EnterCriticalSection(&g_fontLock);
  LeaveCriticalSection(&g_fontLock);
  DeleteCriticalSection(&g_fontLock);
  g_fontLockCreated = false;
}

BOOL um_IsDeviceFontLockCreated() { return g_fontLockCreated ? TRUE : FALSE; }

BOOL um_IsWindowsXPOrLater() { return local_CachedTest(&g_xpOrLater, 5, 1); }
BOOL um_IsWindowsVistaOrLater() { return local_CachedTest(&g_vistaOrLater, 6, 0); }

void um_ResetVersionTests() {
  um_EnterCS(UM_CS_OSVERSION);
  g_xpOrLater = g_vistaOrLater = 0;
  um_LeaveCS(UM_CS_OSVERSION);
}
