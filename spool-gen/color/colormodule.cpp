// The outside colour module.
#include "spool-gen/color/colormodule.h"

#include <cstring>

DWORD ColorModule_Load(ColorModule* module, const WCHAR* modulePath, const WCHAR* dataPath) {
  if (module == nullptr) return 0;
  // Clears without unloading, so a module still loaded in this struct must go through
  // ColorModule_Unload first.
  std::memset(module, 0, sizeof *module);
  if (modulePath == nullptr || *modulePath == 0) return 0;
  const HMODULE lib = LoadLibraryW(modulePath);
  if (lib == nullptr) return 0;
  FARPROC entries[7];
  bool all = true;
  // The lookup stands before "&& all", so each entry is fetched even after a miss, while one miss
  // keeps all false.
  for (int i = 0; i < 7; ++i) all = (entries[i] = GetProcAddress(lib, VUX_ENTRY_NAMES[i])) != nullptr && all;
  if (!all || dataPath == nullptr) {
    FreeLibrary(lib);
    return 0;
  }
  ColorModule m{};
  m.library = lib;
  // The indexes follow the order of VUX_ENTRY_NAMES; changing one side alone would bind a function
  // to the wrong type.
  m.load = reinterpret_cast<VUX_LoadVUX32_Fn>(entries[0]);
  m.free = reinterpret_cast<VUX_FreeVUX32_Fn>(entries[1]);
  m.begin = reinterpret_cast<VUX_CreateParam_Begin32_Fn>(entries[2]);
  m.param = reinterpret_cast<VUX_CreateParam32_Fn>(entries[3]);
  m.end = reinterpret_cast<VUX_CreateParam_End32_Fn>(entries[4]);
  m.deleteParam = reinterpret_cast<VUX_DeleteParam32_Fn>(entries[5]);
  m.convert = reinterpret_cast<VUX_ColorConvert32_Fn>(entries[6]);
  // Works on the local copy, so a refused start leaves *module zeroed.
  m.handle = m.load(dataPath);
  if (m.handle == 0) {
    FreeLibrary(lib);
    return 0;
  }
  *module = m;
  return m.handle;
}

void ColorModule_Unload(ColorModule* module) {
  if (module == nullptr) return;
  // The handle is released before the library, because both functions live in that library.
  if (module->handle != 0) {
    if (module->deleteParam) module->deleteParam(module->handle);
    if (module->free) module->free(module->handle);
  }
  if (module->library != nullptr) FreeLibrary(module->library);
  std::memset(module, 0, sizeof *module);
}
