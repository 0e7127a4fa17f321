// Stand-in for the outside colour module, built only for tests. Its
// conversion inverts every byte (RGB 255 - v), so a picture shows which
// images went through it. Switches, read at every call from the local
// machine's key below: "Refuse" names entries (without "VUX_" and "32",
// e.g. "LoadVUX,ColorConvert") that answer non-zero (VUX_LoadVUX32: 0);
// "Log" names a file that gets one line per call. VUX_LoadVUX32 also
// answers 0 when its data file does not exist. Built in variants that
// leave one entry out (OMIT_<entry>).
#include <string>

#include "core/bindings/standin/standin_control.h"
#include "platform/system/files.h"

#define VUX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr WCHAR kKey[] = u"SOFTWARE\\ZekorTest\\ColourModule";
constexpr DWORD kHandle = 0x00565558;

int Answer(const char* entry, const std::string& line) {
  standin::Log(kKey, line);
  return standin::Refuses(kKey, entry) ? 1 : 0;
}

}  // namespace

#ifndef OMIT_LoadVUX
VUX_EXPORT DWORD VUX_LoadVUX32(const WCHAR* dataFile) {
  const std::string name = dataFile ? u16_to_utf8(dataFile) : "(null)";
  if (Answer("LoadVUX", "LoadVUX " + name) != 0) return 0;
  if (dataFile == nullptr || GetFileAttributesW(dataFile) == INVALID_FILE_ATTRIBUTES) return 0;
  return kHandle;
}
#endif
#ifndef OMIT_FreeVUX
VUX_EXPORT int VUX_FreeVUX32(DWORD handle) { return Answer("FreeVUX", "FreeVUX " + std::to_string(handle)); }
#endif
#ifndef OMIT_CreateParam_Begin
VUX_EXPORT int VUX_CreateParam_Begin32(DWORD, BYTE value) {
  return Answer("CreateParam_Begin", "CreateParam_Begin " + std::to_string(value));
}
#endif
#ifndef OMIT_CreateParam
VUX_EXPORT int VUX_CreateParam32(DWORD, const BYTE*, DWORD width, DWORD height) {
  return Answer("CreateParam", "CreateParam " + std::to_string(width) + "x" + std::to_string(height));
}
#endif
#ifndef OMIT_CreateParam_End
VUX_EXPORT int VUX_CreateParam_End32(DWORD) { return Answer("CreateParam_End", "CreateParam_End"); }
#endif
#ifndef OMIT_DeleteParam
VUX_EXPORT int VUX_DeleteParam32(DWORD) { return Answer("DeleteParam", "DeleteParam"); }
#endif
#ifndef OMIT_ColorConvert
VUX_EXPORT int VUX_ColorConvert32(DWORD, const BYTE* pixels, BYTE* out, DWORD width, DWORD height) {
  if (Answer("ColorConvert", "ColorConvert " + std::to_string(width) + "x" + std::to_string(height)) != 0) return 1;
  if (pixels == nullptr || out == nullptr) return 1;
  const std::size_t n = std::size_t{width} * height * 3;
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<BYTE>(255 - pixels[i]);
  return 0;
}
#endif
