/*
 * Forwards each device call to the entry of the same name in a library loaded at run time.
 * QZZADC_StubInit must keep a path before QZZADC_OpenDevice can load anything. Closing frees the
 * library but keeps the path, so a later open loads it again. One lock guards the path and the
 * library handle, and it is not held while an entry of the library runs.
 */
#include "ui-pages/devconfig/adc_stub.h"

#include <cstring>
#include <mutex>
#include <string>

#include "platform/base/codepage.h"
#include "platform/system/module.h"

namespace {

std::mutex g_lock;
std::string g_path;
bool g_pathKept = false;
HMODULE g_library = nullptr;

// The library's entry, null while no library is loaded or it lacks the entry.
template <typename Fn>
Fn entry(const char* name) {
  // The lock covers the lookup only, so the returned pointer is valid just as long as the library
  // stays loaded.
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_library == nullptr) return nullptr;
  return reinterpret_cast<Fn>(GetProcAddress(g_library, name));
}

}  // namespace

int QZZADC_StubInit(const char* libraryPath) {
  if (libraryPath == nullptr) return 0;
  // Looking one byte past the limit tells a path of 260 bytes, which is accepted, from a longer
  // one without reading further.
  const std::size_t n = strnlen(libraryPath, QZZADC_PATH_BYTES + 1);
  if (n == 0 || n > QZZADC_PATH_BYTES) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  if (!g_pathKept) {
    g_path.assign(libraryPath, n);
    g_pathKept = true;
    return 1;
  }
  // The comparison is by bytes, so the same file spelled in another case answers 0.
  return g_path == std::string(libraryPath, n) ? 1 : 0;
}

HANDLE QZZADC_OpenDevice(const char* configFile1, const char* configFile2, DWORD reserved) {
  {
    // This block must end before entry() is called: entry() takes the same lock, and a std::mutex
    // cannot be locked twice by one thread.
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_pathKept) return nullptr;
    if (g_library == nullptr) {
      WCHAR wide[QZZADC_PATH_BYTES + 1] = {};
      if (MultiByteToWideChar(CP_ACP, 0, g_path.c_str(), -1, wide, QZZADC_PATH_BYTES + 1) <= 0) return nullptr;
      // The flag makes Windows look for the library's own dependencies in its directory first,
      // which requires a full path.
      g_library = LoadLibraryExW(wide, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
      if (g_library == nullptr) return nullptr;
    }
  }
  auto open = entry<QzzAdcOpenDeviceFn>("QZZADC_OpenDevice");
  // A missing entry and a refused open both end as a null device.
  HANDLE device = open != nullptr ? open(configFile1, configFile2, reserved) : nullptr;
  if (device == nullptr) {
    // Nothing opened: the library goes again.
    std::lock_guard<std::mutex> hold(g_lock);
    FreeLibrary(g_library);
    g_library = nullptr;
  }
  return device;
}

int QZZADC_CloseDevice(HANDLE device) {
  auto close = entry<QzzAdcCloseDeviceFn>("QZZADC_CloseDevice");
  const int r = close != nullptr ? close(device) : 1;
  std::lock_guard<std::mutex> hold(g_lock);
  // The library is freed even when its close entry is missing or answers a failure; r still
  // reports that answer.
  if (g_library != nullptr) FreeLibrary(g_library);
  g_library = nullptr;
  return r;
}

int QZZADC_SelectDevice(HANDLE device, HWND window, const char* portName, const char* modelName,
                        const char* printerInfo) {
  auto f = entry<QzzAdcSelectDeviceFn>("QZZADC_SelectDevice");
  return f != nullptr ? f(device, window, portName, modelName, printerInfo) : 1;
}

int QZZADC_SetAttribute(HANDLE device, const char* name, const char* value) {
  auto f = entry<QzzAdcSetAttributeFn>("QZZADC_SetAttribute");
  return f != nullptr ? f(device, name, value) : 1;
}

int QZZADC_GetValueBoolean(HANDLE device, const char* name, int index, BOOL* value) {
  auto f = entry<QzzAdcGetValueBooleanFn>("QZZADC_GetValueBoolean");
  // Without the entry, value stays as the caller set it, so it may be read only after a 0 answer.
  return f != nullptr ? f(device, name, index, value) : 1;
}

int QZZADC_GetValueInteger(HANDLE device, const char* name, int index, LONG* value) {
  auto f = entry<QzzAdcGetValueIntegerFn>("QZZADC_GetValueInteger");
  return f != nullptr ? f(device, name, index, value) : 1;
}

int QZZADC_GetValueUInteger(HANDLE device, const char* name, int index, DWORD* value) {
  auto f = entry<QzzAdcGetValueUIntegerFn>("QZZADC_GetValueUInteger");
  return f != nullptr ? f(device, name, index, value) : 1;
}

int QZZADC_GetValueString(HANDLE device, const char* name, int index, char* value, DWORD size) {
  auto f = entry<QzzAdcGetValueStringFn>("QZZADC_GetValueString");
  // A size of 0 must stop here, because size - 1 below would wrap around.
  if (f == nullptr || value == nullptr || size == 0) return 1;
  // An entry that fails without writing leaves an empty text.
  value[0] = 0;
  const int r = f(device, name, index, value, size);
  value[size - 1] = 0;  // the text ends inside the buffer whatever the library wrote
  return r;
}

void QZZADC_StubReset() {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_library != nullptr) FreeLibrary(g_library);
  g_library = nullptr;
  g_path.clear();
  // Clearing the flag lets the next QZZADC_StubInit keep a different path.
  g_pathKept = false;
}
