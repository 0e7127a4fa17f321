// Test support for the settings-data interface library: sample-model printers
// installed with the driver's table file and the libraries the connection
// loads, and qrxddmif.dll loaded by name with its exports bound. Header only.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/testing/ddd_model_support.h"
#include "platform/base/wintypes.h"
#include "platform/system/module.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "settings-libs/ddmif/ddmif_api.h"

// The exports as typed pointers, each null until ddmifTest_Load finds its name. Nothing here frees
// the module, so a copy of the structure can be passed around freely while the library stays
// loaded.
struct DdmifExports {
  HMODULE module = nullptr;
  PFN_DdmDLL_InitializeEx initializeEx = nullptr;
  PFN_DdmDLL_Termination termination = nullptr;
  PFN_DdmDLL_SaveData saveData = nullptr;
  PFN_DdmDLL_SaveData saveDataForUser = nullptr;
  PFN_DdmDLL_GetValue getValue = nullptr;
  PFN_DdmDLL_SetValue setValue = nullptr;
  PFN_DdmDLL_GetData getStringData = nullptr;
  PFN_DdmDLL_SetData setStringData = nullptr;
  PFN_DdmDLL_GetData getLogFontData = nullptr;
  PFN_DdmDLL_SetData setLogFontData = nullptr;
  PFN_DdmDLL_Extract extractDevmode = nullptr;
  PFN_DdmDLL_ExtractEx extractDevmodeEx = nullptr;
  PFN_DdmDLL_Replace replaceDevmode = nullptr;
  PFN_DdmDLL_ReplaceEx replaceDevmodeEx = nullptr;
  PFN_DdmDLL_Extract extractData = nullptr;
  PFN_DdmDLL_Replace replaceData = nullptr;
  PFN_DdmDLL_Extract getOrbData = nullptr;
  PFN_DdmDLL_Replace setOrbData = nullptr;
  PFN_DdmDLL_DeleteAllData deleteAllData = nullptr;
  PFN_DdmDLL_Extract getFontTable = nullptr;
  PFN_DdmDLL_Replace setFontTable = nullptr;
  PFN_DdmDLL_GetSupportIDList getSupportIdList = nullptr;
  PFN_DdmDLL_GetSupportNameList getSupportNameList = nullptr;
  PFN_DdmDLL_Record accessibleData = nullptr;
  PFN_DdmDLL_Record applyData = nullptr;
  PFN_DdmDLL_Record deleteData = nullptr;
  PFN_DdmDLL_Extract getDdmSetting = nullptr;
  PFN_DdmDLL_Replace setDdmSetting = nullptr;
  PFN_DdmDLL_EncryptString encryptString = nullptr;
  // Counts the names found, including the one that has no member here, so a complete library gives
  // 30 and not the number of pointers above.
  int bound = 0;
};

// Links the built libraries into the driver directory and binds every export
// of qrxddmif.dll by name.
inline DdmifExports ddmifTest_Load(std::string* error) {
  DdmifExports e;
  // All four libraries are linked before the load, because a connection looks for the others at
  // run time. On a failure the returned module is null and the error text is left to the helper.
  for (const char* lib : {"qrxddmif", "qrvtwjdm", "qrvtwkdm", "qrvtwjhu"})
    if (!zk_test_link_library(lib, error)) return e;
  e.module = LoadLibraryW(u"qrxddmif.dll");
  if (e.module == nullptr) {
    *error = "LoadLibraryW(qrxddmif.dll) failed";
    return e;
  }
  // The order must follow DDMIF_EXPORT_NAMES index by index. The casts hide the types, so two
  // swapped rows would still compile and bind a function to the wrong signature. The null slot
  // marks a name that is looked up and counted but not kept.
  void** slots[] = {
      reinterpret_cast<void**>(&e.initializeEx),     nullptr,
      reinterpret_cast<void**>(&e.termination),      reinterpret_cast<void**>(&e.saveData),
      reinterpret_cast<void**>(&e.saveDataForUser),  reinterpret_cast<void**>(&e.getValue),
      reinterpret_cast<void**>(&e.setValue),         reinterpret_cast<void**>(&e.getStringData),
      reinterpret_cast<void**>(&e.setStringData),    reinterpret_cast<void**>(&e.getLogFontData),
      reinterpret_cast<void**>(&e.setLogFontData),   reinterpret_cast<void**>(&e.extractDevmode),
      reinterpret_cast<void**>(&e.extractDevmodeEx), reinterpret_cast<void**>(&e.replaceDevmode),
      reinterpret_cast<void**>(&e.replaceDevmodeEx), reinterpret_cast<void**>(&e.extractData),
      reinterpret_cast<void**>(&e.replaceData),      reinterpret_cast<void**>(&e.getOrbData),
      reinterpret_cast<void**>(&e.setOrbData),       reinterpret_cast<void**>(&e.deleteAllData),
      reinterpret_cast<void**>(&e.getFontTable),     reinterpret_cast<void**>(&e.setFontTable),
      reinterpret_cast<void**>(&e.getSupportIdList), reinterpret_cast<void**>(&e.getSupportNameList),
      reinterpret_cast<void**>(&e.accessibleData),   reinterpret_cast<void**>(&e.applyData),
      reinterpret_cast<void**>(&e.deleteData),       reinterpret_cast<void**>(&e.getDdmSetting),
      reinterpret_cast<void**>(&e.setDdmSetting),    reinterpret_cast<void**>(&e.encryptString),
  };
  for (std::size_t i = 0; i < 30; ++i) {
    FARPROC proc = GetProcAddress(e.module, DDMIF_EXPORT_NAMES[i]);
    // A missing export is no error here: its member stays null and bound falls short of 30, which
    // the test can check.
    if (proc == nullptr) continue;
    ++e.bound;
    // The pointer is copied as bytes, since the slot really holds a function pointer of another
    // type than void*.
    if (slots[i] != nullptr) std::memcpy(slots[i], &proc, sizeof proc);
  }
  return e;
}

// A printer of the sample model with the driver's table file.
inline bool ddmifTest_InstallSample(const std::u16string& name, std::string* error) {
  ZkTestPrinter p;
  p.name = name;
  const std::string dir = dddTestBuildDir() + "/testdata/models/sample";
  p.data_file = dir + "/QRVTWJ00.DDD";
  p.extra_files = {dir + "/QRVTWJ00.DDC"};
  // The table file goes in as a dependent file of the driver; it is what maps the driver name to
  // its library.
  p.dependent_files = {dir + "/QRVTWJ00.TBL"};
  return zk_test_install_printer(p, error);
}

// A LOGFONT in the caller's 60-byte form with recognisable members.
inline std::vector<BYTE> ddmifTest_Font() {
  std::vector<BYTE> font(60, 0);
  // Height, width, escapement, orientation and weight fill the first 20 bytes. The eight
  // single-byte members up to offset 28 stay 0.
  const LONG values[5] = {-17, 0, 0, 0, 700};
  std::memcpy(font.data(), values, sizeof values);
  // The face name starts at 28 and has 32 bytes. Only its 10 characters are copied; the zero fill
  // of the vector ends it.
  std::memcpy(font.data() + 28, "Fuzzy Face", 10);
  return font;
}

// Asks for the size first, then for the list itself. A failure of either call reads as "not
// there", so a false answer alone does not prove that the list could be read.
inline bool ddmifTest_HasName(DdmifExports& lib, void* h, DWORD kind, const std::string& name) {
  DWORD size = 0;
  if (lib.getSupportNameList(h, kind, &size, nullptr) != DDMIF_ERR_BUFFER) return false;
  std::vector<char> names(size);
  if (lib.getSupportNameList(h, kind, &size, names.data()) != DDMIF_OK) return false;
  // Steps from name to name by length plus its zero, and stops at the closing empty string or at
  // the end of the buffer.
  for (const char* n = names.data(); n < names.data() + size && *n != 0; n += std::strlen(n) + 1)
    if (name == n) return true;
  return false;
}
