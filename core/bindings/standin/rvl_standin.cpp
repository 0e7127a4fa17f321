// Stand-in for the document monitor's API library, for tests. It records
// every call in its log and answers from the switches of its control key
// (local machine) "SOFTWARE\Talvoro\Lumenvale\Client\Ravlet\StandIn":
//   "Log"       Windows path of the log: one line per call, "<entry> <argument>"
//               where a job handle prints as "#<n>" (n counts from 1 per load)
//   "Refuse"    entries (comma-separated) that answer 0
//   "ClientId", "JobId"   the identifiers handed out (default "CL0001", "JB0001")
// The last record of RvlSetRvlData(Ex) is written whole to the log's path
// followed by ".rec". Built once per variant: OMIT_<entry> leaves that entry out.
#include <cstring>
#include <string>

#include "core/bindings/outside_abi.h"
#include "core/bindings/standin/standin_control.h"

namespace {

constexpr WCHAR kControl[] = u"SOFTWARE\\Talvoro\\Lumenvale\\Client\\Ravlet\\StandIn";
constexpr ULONG_PTR kHandleBase = 0x5A000;
ULONG_PTR g_jobs = 0;

std::string handleText(RvlHandle handle)
{
  const auto value = reinterpret_cast<ULONG_PTR>(handle);
  if (value > kHandleBase && value <= kHandleBase + g_jobs) return "#" + std::to_string(value - kHandleBase);
  return std::to_string(value);
}

int record(const char* entry, RvlHandle handle)
{
  standin::Log(kControl, std::string(entry) + " " + handleText(handle));
  return standin::Refuses(kControl, entry) ? 0 : 1;
}

int createId(const char* entry, const WCHAR* value, const char* fallback, RvlHandle handle, char* text)
{
  if (!record(entry, handle)) return 0;
  std::string id = u16_to_utf8(standin::ReadString(kControl, value));
  if (id.empty()) id = fallback;
  const std::size_t n = id.size() < RVL_ID_BYTES ? id.size() : RVL_ID_BYTES - 1;
  std::memcpy(text, id.data(), n);
  text[n] = 0;
  return 1;
}

int setData(const char* entry, RvlHandle handle, const BYTE* data, DWORD bytes)
{
  standin::Log(kControl, std::string(entry) + " " + handleText(handle) + " " + std::to_string(bytes));
  const std::u16string log = standin::ReadString(kControl, u"Log");
  if (!log.empty()) {
    if (FILE* f = _wfopen((log + u".rec").c_str(), u"wb")) {
      std::fwrite(data, 1, bytes, f);
      std::fclose(f);
    }
  }
  return standin::Refuses(kControl, entry) ? 0 : 1;
}

}  // namespace

#define RVL_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef OMIT_RvlInitializeRavlet
RVL_EXPORT RvlHandle RvlInitializeRavlet(RvlHandle value)
{
  standin::Log(kControl, "RvlInitializeRavlet " + std::to_string(reinterpret_cast<ULONG_PTR>(value)));
  if (standin::Refuses(kControl, "RvlInitializeRavlet")) return nullptr;
  return reinterpret_cast<RvlHandle>(kHandleBase + ++g_jobs);
}
#endif
#ifndef OMIT_RvlUnInitializeRavlet
RVL_EXPORT int RvlUnInitializeRavlet(RvlHandle handle) { return record("RvlUnInitializeRavlet", handle); }
#endif
#ifndef OMIT_RvlExecRavlet
RVL_EXPORT int RvlExecRavlet(RvlHandle handle) { return record("RvlExecRavlet", handle); }
#endif
#ifndef OMIT_RvlCreateClientId
RVL_EXPORT int RvlCreateClientId(RvlHandle handle, char* text)
{
  return createId("RvlCreateClientId", u"ClientId", "CL0001", handle, text);
}
#endif
#ifndef OMIT_RvlCreateJobId
RVL_EXPORT int RvlCreateJobId(RvlHandle handle, char* text)
{
  return createId("RvlCreateJobId", u"JobId", "JB0001", handle, text);
}
#endif
#ifndef OMIT_RvlSetRvlData
RVL_EXPORT int RvlSetRvlData(RvlHandle handle, const BYTE* data, DWORD bytes)
{
  return setData("RvlSetRvlData", handle, data, bytes);
}
#endif
#ifndef OMIT_RvlSetRvlDataEx
RVL_EXPORT int RvlSetRvlDataEx(RvlHandle handle, const BYTE* data, DWORD bytes)
{
  return setData("RvlSetRvlDataEx", handle, data, bytes);
}
#endif

// Entries the driver binds but does not call.
#define RVL_OTHER(name) \
  RVL_EXPORT int name(RvlHandle handle, ULONG_PTR) { return record(#name, handle); }
#ifndef OMIT_RvlSetGroupStyle
RVL_OTHER(RvlSetGroupStyle)
#endif
#ifndef OMIT_RvlSetJobId
RVL_OTHER(RvlSetJobId)
#endif
#ifndef OMIT_RvlSetDestinationCount
RVL_OTHER(RvlSetDestinationCount)
#endif
#ifndef OMIT_RvlSetPortName
RVL_OTHER(RvlSetPortName)
#endif
#ifndef OMIT_RvlSetFriendlyName
RVL_OTHER(RvlSetFriendlyName)
#endif
#ifndef OMIT_RvlSetParamStyle
RVL_OTHER(RvlSetParamStyle)
#endif
#ifndef OMIT_RvlExecRavletPreferences
RVL_OTHER(RvlExecRavletPreferences)
#endif
#ifndef OMIT_RvlSetJobDestinations
RVL_OTHER(RvlSetJobDestinations)
#endif
#ifndef OMIT_RvlExecRavletWithStatus
RVL_OTHER(RvlExecRavletWithStatus)
#endif
#ifndef OMIT_RvlExecRavletPreferencesWithStatus
RVL_OTHER(RvlExecRavletPreferencesWithStatus)
#endif
