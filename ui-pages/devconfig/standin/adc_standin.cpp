// Stand-in for a model's device-configuration library, for tests. Switches
// under the local machine's "SOFTWARE\ZK\QZZADC\StandIn":
//   "Answers"  Windows path of a text file, one answer a line: "<item> <index> <value>"
//   "Log"      Windows path of the call log: one line per call, "<entry> <arguments>"
//   "Refuse"   entries (comma-separated) that answer 1 (a failure)
// An item without an answer fails its read. Built once per variant:
// OMIT_<entry> leaves that entry out.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "core/bindings/standin/standin_control.h"
#include "platform/base/wintypes.h"

namespace {

constexpr WCHAR kControl[] = u"SOFTWARE\\ZK\\QZZADC\\StandIn";
HANDLE const kDevice = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0xADC0));

std::map<std::pair<std::string, int>, std::string> answers() {
  std::map<std::pair<std::string, int>, std::string> out;
  const std::u16string path = standin::ReadString(kControl, u"Answers");
  FILE* f = path.empty() ? nullptr : _wfopen(path.c_str(), u"rb");
  if (f == nullptr) return out;
  char line[1024];
  while (std::fgets(line, sizeof line, f) != nullptr) {
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    const std::size_t a = s.find(' '), b = a == std::string::npos ? a : s.find(' ', a + 1);
    if (b == std::string::npos) continue;
    out[{s.substr(0, a), std::atoi(s.substr(a + 1, b - a - 1).c_str())}] = s.substr(b + 1);
  }
  std::fclose(f);
  return out;
}

int answer(const char* entry, const std::string& args) {
  standin::Log(kControl, std::string(entry) + " " + args);
  return standin::Refuses(kControl, entry) ? 1 : 0;
}

bool find(const char* name, int index, std::string* value) {
  const auto all = answers();
  const auto it = all.find({name != nullptr ? name : "", index});
  if (it == all.end()) return false;
  *value = it->second;
  return true;
}

}  // namespace

#define ADC_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef OMIT_QZZADC_OpenDevice
ADC_EXPORT HANDLE QZZADC_OpenDevice(const char* c1, const char* c2, DWORD) {
  return answer("QZZADC_OpenDevice", std::string(c1 ? c1 : "") + " " + (c2 ? c2 : "")) == 0 ? kDevice : nullptr;
}
#endif

ADC_EXPORT int QZZADC_CloseDevice(HANDLE) { return answer("QZZADC_CloseDevice", ""); }

#ifndef OMIT_QZZADC_SelectDevice
ADC_EXPORT int QZZADC_SelectDevice(HANDLE, HWND, const char* port, const char* model, const char* info) {
  return answer("QZZADC_SelectDevice",
                std::string(port ? port : "") + "|" + (model ? model : "") + "|" + (info ? info : ""));
}
#endif

ADC_EXPORT int QZZADC_SetAttribute(HANDLE, const char* name, const char* value) {
  return answer("QZZADC_SetAttribute", std::string(name ? name : "") + "=" + (value ? value : ""));
}

ADC_EXPORT int QZZADC_GetValueBoolean(HANDLE, const char* name, int index, BOOL* value) {
  std::string v;
  if (answer("QZZADC_GetValueBoolean", std::string(name ? name : "")) != 0 || !find(name, index, &v)) return 1;
  *value = std::atoi(v.c_str()) != 0;
  return 0;
}

ADC_EXPORT int QZZADC_GetValueInteger(HANDLE, const char* name, int index, LONG* value) {
  std::string v;
  if (answer("QZZADC_GetValueInteger", std::string(name ? name : "")) != 0 || !find(name, index, &v)) return 1;
  *value = static_cast<LONG>(std::strtol(v.c_str(), nullptr, 0));
  return 0;
}

ADC_EXPORT int QZZADC_GetValueUInteger(HANDLE, const char* name, int index, DWORD* value) {
  std::string v;
  if (answer("QZZADC_GetValueUInteger", std::string(name ? name : "")) != 0 || !find(name, index, &v)) return 1;
  *value = static_cast<DWORD>(std::strtoul(v.c_str(), nullptr, 0));
  return 0;
}

ADC_EXPORT int QZZADC_GetValueString(HANDLE, const char* name, int index, char* value, DWORD size) {
  std::string v;
  if (answer("QZZADC_GetValueString", std::string(name ? name : "")) != 0 || !find(name, index, &v)) return 1;
  // Writes as much as the buffer takes, like a library that does not cut its texts.
  std::memcpy(value, v.c_str(), v.size() + 1 < size ? v.size() + 1 : size);
  return 0;
}
