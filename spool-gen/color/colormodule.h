// The outside colour module of a job: its library in the driver directory,
// its seven entries bound by name and its handle from VUX_LoadVUX32 over the
// module's data file. The module is used only when all seven exist and the
// handle is not 0.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/system/module.h"
#include "spool-gen/color/vux_abi.h"

struct ColorModule {
  HMODULE library;
  VUX_LoadVUX32_Fn load;
  VUX_FreeVUX32_Fn free;
  VUX_CreateParam_Begin32_Fn begin;
  VUX_CreateParam32_Fn param;
  VUX_CreateParam_End32_Fn end;
  VUX_DeleteParam32_Fn deleteParam;
  VUX_ColorConvert32_Fn convert;
  DWORD handle;  // 0: no module
};

// Loads the module library (full path) and, when all seven entries exist,
// starts it over the data file (full path). Returns the handle; 0 leaves
// *module empty (library unloaded) for a missing module, entry or data file,
// or a module that refuses to start.
DWORD ColorModule_Load(ColorModule* module, const WCHAR* modulePath, const WCHAR* dataPath);
// VUX_DeleteParam32 and VUX_FreeVUX32 with the handle when one exists, then
// unloads the library and empties *module.
void ColorModule_Unload(ColorModule* module);
