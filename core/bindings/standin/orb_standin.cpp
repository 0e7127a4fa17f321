// Stand-in for the document-marking tool's driver-interface library, for
// tests. It records every call in its log and answers from the switches of
// its control key (local machine) "SOFTWARE\Quenby Talvoro\Orlisk Basic\StandIn":
//   "Log"       Windows path of the log: one line per call, "<entry> <arguments>"
//               where a tool handle prints as "#<n>" (n counts from 1 per load)
//   "Refuse"    entries (comma-separated) that answer their failure (0, or -1
//               for the dialog, the conflict check and the counts)
//   "Outputs"   the marked outputs the dialog's settings announce (default 2)
//   "IDs"       the DMA IDs the tool asks for, decimal, comma-separated
//   "Cancel"    1: the dialog is cancelled
//   "Conflict"  1: the conflict check finds a conflict
// Its settings block is 16 bytes: "ORBS", the number of outputs, two zeros.
// Each marked output is the spooled job preceded by the line
// "%ORLISK MARK <n> OF <N>" and a line feed.
// Built once per variant: OMIT_<entry> leaves that entry out.
#include <cstring>
#include <string>
#include <vector>

#include "core/bindings/outside_abi.h"
#include "core/bindings/standin/standin_control.h"
#include "platform/base/byteorder.h"

namespace {

constexpr WCHAR kControl[] = u"SOFTWARE\\Quenby Talvoro\\Orlisk Basic\\StandIn";
constexpr ULONG_PTR kHandleBase = 0x0B000;
constexpr DWORD kSettingsBytes = 16;
constexpr BYTE kMagic[4] = {'O', 'R', 'B', 'S'};
ULONG_PTR g_handles = 0;
int g_outputs = -1;  // from the settings last handed over

std::string handleText(OrbHandle handle)
{
  const auto value = reinterpret_cast<ULONG_PTR>(handle);
  if (value > kHandleBase && value <= kHandleBase + g_handles) return "#" + std::to_string(value - kHandleBase);
  return std::to_string(value);
}

void log(const std::string& line) { standin::Log(kControl, line); }
bool refuses(const char* entry) { return standin::Refuses(kControl, entry); }

std::vector<WORD> askedIds()
{
  std::vector<WORD> ids;
  const std::string list = u16_to_utf8(standin::ReadString(kControl, u"IDs"));
  std::size_t at = 0;
  while (at < list.size()) {
    std::size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    if (end > at) ids.push_back(static_cast<WORD>(std::stoul(list.substr(at, end - at))));
    at = end + 1;
  }
  return ids;
}

[[maybe_unused]] std::string text(LPCSTR s) { return s ? s : "(null)"; }

}  // namespace

#define ORB_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef OMIT_CreateHandle
ORB_EXPORT OrbHandle QZORB_CreateHandle(LPCSTR first, LPCSTR second, LPCSTR product, LANGID language)
{
  log("QZORB_CreateHandle " + text(first) + "|" + text(second) + "|" + text(product) + "|" +
      std::to_string(language));
  if (refuses("QZORB_CreateHandle")) return nullptr;
  g_outputs = -1;
  return reinterpret_cast<OrbHandle>(kHandleBase + ++g_handles);
}
#endif

#ifndef OMIT_ReleaseHandle
ORB_EXPORT int QZORB_ReleaseHandle(OrbHandle handle)
{
  log("QZORB_ReleaseHandle " + handleText(handle));
  return refuses("QZORB_ReleaseHandle") ? 0 : 1;
}
#endif

#ifndef OMIT_DisplayUI
ORB_EXPORT int QZORB_DisplayUI(OrbHandle handle, HWND parent, BYTE* buffer, DWORD bufferBytes, DWORD* changed)
{
  log("QZORB_DisplayUI " + handleText(handle) + " " + std::to_string(bufferBytes) + (parent ? " window" : ""));
  if (refuses("QZORB_DisplayUI") || !buffer || bufferBytes < kSettingsBytes || !changed) return -1;
  if (standin::ReadNumber(kControl, u"Cancel", 0)) return 2;
  std::memset(buffer, 0, bufferBytes);
  std::memcpy(buffer, kMagic, 4);
  le_put32(buffer + 4, standin::ReadNumber(kControl, u"Outputs", 2));
  *changed = 1;
  return 1;
}
#endif

#ifndef OMIT_GetSizeOfSettings
ORB_EXPORT int QZORB_GetSizeOfSettings(OrbHandle handle)
{
  log("QZORB_GetSizeOfSettings " + handleText(handle));
  return refuses("QZORB_GetSizeOfSettings") ? -1 : static_cast<int>(kSettingsBytes);
}
#endif

#ifndef OMIT_SetORBSettings
ORB_EXPORT int QZORB_SetORBSettings(OrbHandle handle, const BYTE* data, DWORD bytes, DWORD value1, DWORD value2)
{
  log("QZORB_SetORBSettings " + handleText(handle) + " " + std::to_string(bytes) + " " + std::to_string(value1) +
      " " + std::to_string(value2));
  if (refuses("QZORB_SetORBSettings")) return 0;
  // A first setting (no data yet) is accepted; settings of another form are not.
  if (bytes == 0) return 1;
  if (!data || bytes < kSettingsBytes || std::memcmp(data, kMagic, 4) != 0) return 0;
  g_outputs = static_cast<int>(le_get32(data + 4));
  return 1;
}
#endif

#ifndef OMIT_CheckConflict
ORB_EXPORT int QZORB_CheckConflict(OrbHandle handle, const BYTE*, const BYTE*, DWORD secondBytes, HWND window)
{
  log("QZORB_CheckConflict " + handleText(handle) + " " + std::to_string(secondBytes) + (window ? " window" : ""));
  if (refuses("QZORB_CheckConflict")) return -1;
  return standin::ReadNumber(kControl, u"Conflict", 0) ? 0 : 1;
}
#endif

#ifndef OMIT_GetNumOfIDs
ORB_EXPORT int QZORB_GetNumOfIDs(OrbHandle handle)
{
  log("QZORB_GetNumOfIDs " + handleText(handle));
  return refuses("QZORB_GetNumOfIDs") ? -1 : static_cast<int>(askedIds().size());
}
#endif

#ifndef OMIT_GetIDList
ORB_EXPORT int QZORB_GetIDList(OrbHandle handle, OrbAttrEntry* entries)
{
  log("QZORB_GetIDList " + handleText(handle));
  if (refuses("QZORB_GetIDList") || !entries) return 0;
  const std::vector<WORD> ids = askedIds();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (entries[i].size != sizeof(OrbAttrEntry)) return 0;
    entries[i].dmaId = ids[i];
  }
  return 1;
}
#endif

#ifndef OMIT_SetDriverSettings
ORB_EXPORT int QZORB_SetDriverSettings(OrbHandle handle, const OrbAttrEntry* entries)
{
  std::string line = "QZORB_SetDriverSettings " + handleText(handle);
  if (entries) {
    const std::size_t n = askedIds().size();
    for (std::size_t i = 0; i < n; ++i) {
      line += " " + std::to_string(entries[i].dmaId) + "=" + std::to_string(entries[i].value);
    }
  }
  log(line);
  return refuses("QZORB_SetDriverSettings") || !entries ? 0 : 1;
}
#endif

#ifndef OMIT_GetNumOfOutputs
ORB_EXPORT int QZORB_GetNumOfOutputs(OrbHandle handle)
{
  log("QZORB_GetNumOfOutputs " + handleText(handle));
  return refuses("QZORB_GetNumOfOutputs") ? -1 : g_outputs;
}
#endif

#ifndef OMIT_SetJobInfo
ORB_EXPORT int QZORB_SetJobInfo(OrbHandle handle, const void* jobInfo)
{
  log("QZORB_SetJobInfo " + handleText(handle) + (jobInfo ? "" : " (null)"));
  return refuses("QZORB_SetJobInfo") || !jobInfo ? 0 : 1;
}
#endif

#ifndef OMIT_AddTM
ORB_EXPORT int QZORB_AddTM(OrbHandle handle, LPCSTR spoolFile, LPCSTR outputFile, const void*, int outputNumber)
{
  log("QZORB_AddTM " + handleText(handle) + " " + std::to_string(outputNumber));
  if (refuses("QZORB_AddTM") || !spoolFile || !outputFile) return 0;
  // "FailOutput": that output number fails; "WriteNothing": success without a file.
  if (standin::ReadNumber(kControl, u"FailOutput", 0) == static_cast<DWORD>(outputNumber)) return 0;
  if (standin::ReadNumber(kControl, u"WriteNothing", 0)) return 1;
  FILE* in = zk_fopen_ansi(spoolFile, "rb");
  if (!in) return 0;
  FILE* out = zk_fopen_ansi(outputFile, "wb");
  if (!out) {
    std::fclose(in);
    return 0;
  }
  const std::string mark =
      "%ORLISK MARK " + std::to_string(outputNumber) + " OF " + std::to_string(g_outputs) + "\n";
  bool ok = std::fwrite(mark.data(), 1, mark.size(), out) == mark.size();
  char buffer[4096];
  std::size_t n = 0;
  while (ok && (n = std::fread(buffer, 1, sizeof(buffer), in)) > 0) ok = std::fwrite(buffer, 1, n, out) == n;
  ok = !std::ferror(in) && ok;
  std::fclose(in);
  ok = std::fclose(out) == 0 && ok;
  return ok ? 1 : 0;
}
#endif
