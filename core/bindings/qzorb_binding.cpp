#include "core/bindings/qzorb_binding.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/bindings/bindings_internal.h"
#include "platform/base/codepage.h"
#include "platform/base/winerror.h"
#include "platform/system/msgbox.h"

namespace {

// The one loaded library and the handles created on it. Dialog and printing
// threads may both reach it, so it is kept under a lock; the calls into the
// library are made outside it.
struct OrbState {
  std::mutex lock;
  HMODULE library = nullptr;
  DWORD count = 0;
};

OrbState& state()
{
  static OrbState s;
  return s;
}

FARPROC local_Entry(const char* name)
{
  OrbState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.library ? GetProcAddress(s.library, name) : nullptr;
}

template <typename Fn>
Fn local_EntryOf(const char* name)
{
  return reinterpret_cast<Fn>(local_Entry(name));
}

bool local_ReadInstallPath(WCHAR* path)
{
  return bindings_ReadString(QZORB_KEY, QZORB_PATH_VALUE, path, QZORB_PATH_CCH) && bindings_IsFullPath(path);
}

void local_ShowError(HWND window)
{
  if (window) MessageBoxW(window, QZORB_ERROR_TEXT, QZORB_ERROR_CAPTION, MB_OK | MB_ICONEXCLAMATION);
}

// The first "TYPE_" in the value's name followed by a digit.
bool local_IsTypeName(const WCHAR* name)
{
  const std::u16string_view text(name);
  const std::size_t at = text.find(u"TYPE_");
  return at != std::u16string_view::npos && at + 5 < text.size() && text[at + 5] >= u'0' && text[at + 5] <= u'9';
}

// The model in double quotes, not at the very start; every occurrence is
// looked at, so a name that begins another listed name does not hide it.
bool local_DataListsModel(const std::string& data, const std::string& model)
{
  if (model.empty()) return false;
  for (std::size_t at = data.find(model, 1); at != std::string::npos; at = data.find(model, at + 1)) {
    const std::size_t after = at + model.size();
    if (data[at - 1] == '"' && after < data.size() && data[after] == '"') return true;
  }
  return false;
}

std::string local_Ansi(const WCHAR* text, std::size_t chars)
{
  if (chars == 0) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(chars), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(chars), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

BOOL QZORB_IsInstalled()
{
  WCHAR path[QZORB_PATH_CCH];
  return local_ReadInstallPath(path) && bindings_FileExists(path);
}

BOOL QZORB_IsAvailableModel(LPCSTR modelName)
{
  if (!modelName || !modelName[0]) return FALSE;
  const std::string model(modelName);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, QZORB_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  HKEY printers = nullptr;
  const LSTATUS opened = RegOpenKeyExW(key, QZORB_PRINTERS_KEY, 0, KEY_READ, &printers);
  RegCloseKey(key);
  if (opened != ERROR_SUCCESS) return FALSE;

  DWORD longestName = 0;
  DWORD longestData = 0;
  BOOL found = FALSE;
  if (RegQueryInfoKeyW(printers, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                       &longestData, nullptr, nullptr) == ERROR_SUCCESS) {
    std::vector<WCHAR> name(std::size_t{longestName} + 1);
    std::vector<BYTE> data(std::size_t{longestData} + sizeof(WCHAR));
    for (DWORD index = 0; !found; ++index) {
      DWORD nameChars = longestName + 1;
      DWORD type = 0;
      DWORD bytes = longestData;
      const LSTATUS status =
          RegEnumValueW(printers, index, name.data(), &nameChars, nullptr, &type, data.data(), &bytes);
      if (status == ERROR_MORE_DATA) continue;
      if (status != ERROR_SUCCESS) break;
      if (type != REG_SZ || !local_IsTypeName(name.data())) continue;
      const auto* text = reinterpret_cast<const WCHAR*>(data.data());
      std::size_t chars = bytes / sizeof(WCHAR);
      while (chars > 0 && text[chars - 1] == 0) --chars;
      found = local_DataListsModel(local_Ansi(text, chars), model);
    }
  }
  RegCloseKey(printers);
  return found;
}

OrbHandle QZORB_CreateHandle(LPCSTR first, LPCSTR second, LPCSTR product, LANGID language)
{
  WCHAR path[QZORB_PATH_CCH];
  if (!local_ReadInstallPath(path)) return nullptr;
  HMODULE library = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) return nullptr;
  auto create = reinterpret_cast<OrbCreateHandleFn>(GetProcAddress(library, "QZORB_CreateHandle"));
  OrbHandle handle = create ? create(first, second, product, language) : nullptr;
  if (!handle) {
    FreeLibrary(library);
    return nullptr;
  }
  OrbState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.library && s.library != library) {
    // Another library is in use: this one cannot be reached by the other
    // calls, so it is given back with its handle.
    auto release = reinterpret_cast<OrbHandleFn>(GetProcAddress(library, "QZORB_ReleaseHandle"));
    if (release) release(handle);
    FreeLibrary(library);
    return nullptr;
  }
  s.library = library;
  ++s.count;
  return handle;
}

int QZORB_ReleaseHandle(OrbHandle handle)
{
  auto release = local_EntryOf<OrbHandleFn>("QZORB_ReleaseHandle");
  const int result = release ? release(handle) : 0;
  HMODULE library = nullptr;
  {
    OrbState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.count == 0) return result;
    library = s.library;
    if (--s.count == 0) s.library = nullptr;
  }
  FreeLibrary(library);
  return result;
}

int QZORB_DisplayUI(OrbHandle handle, HWND parent, BYTE* buffer, DWORD bufferBytes, DWORD* changed)
{
  auto display = local_EntryOf<OrbDisplayUIFn>("QZORB_DisplayUI");
  const int result = display ? display(handle, parent, buffer, bufferBytes, changed) : -1;
  if (result == -1) local_ShowError(parent);
  return result;
}

int QZORB_CheckConflict(OrbHandle handle, const BYTE* first, const BYTE* second, DWORD secondBytes, HWND window)
{
  auto check = local_EntryOf<OrbCheckConflictFn>("QZORB_CheckConflict");
  const int result = check ? check(handle, first, second, secondBytes, window) : -1;
  if (result == -1) local_ShowError(window);
  return result;
}

int QZORB_GetSizeOfSettings(OrbHandle handle)
{
  auto entry = local_EntryOf<OrbHandleFn>("QZORB_GetSizeOfSettings");
  return entry ? entry(handle) : -1;
}

int QZORB_GetNumOfIDs(OrbHandle handle)
{
  auto entry = local_EntryOf<OrbHandleFn>("QZORB_GetNumOfIDs");
  return entry ? entry(handle) : -1;
}

int QZORB_GetNumOfOutputs(OrbHandle handle)
{
  auto entry = local_EntryOf<OrbHandleFn>("QZORB_GetNumOfOutputs");
  return entry ? entry(handle) : -1;
}

int QZORB_SetORBSettings(OrbHandle handle, const BYTE* data, DWORD bytes, DWORD value1, DWORD value2)
{
  auto entry = local_EntryOf<OrbSetSettingsFn>("QZORB_SetORBSettings");
  return entry ? entry(handle, data, bytes, value1, value2) : 0;
}

int QZORB_GetIDList(OrbHandle handle, OrbAttrEntry* entries)
{
  auto entry = local_EntryOf<OrbGetIDListFn>("QZORB_GetIDList");
  return entry ? entry(handle, entries) : 0;
}

int QZORB_SetDriverSettings(OrbHandle handle, const OrbAttrEntry* entries)
{
  auto entry = local_EntryOf<OrbSetDriverSettingsFn>("QZORB_SetDriverSettings");
  return entry ? entry(handle, entries) : 0;
}

int QZORB_SetJobInfo(OrbHandle handle, const void* jobInfo)
{
  auto entry = local_EntryOf<OrbSetJobInfoFn>("QZORB_SetJobInfo");
  return entry ? entry(handle, jobInfo) : 0;
}

int QZORB_AddTM(OrbHandle handle, LPCSTR spoolFile, LPCSTR outputFile, const void* accountingRecord,
                int outputNumber)
{
  auto entry = local_EntryOf<OrbAddTMFn>("QZORB_AddTM");
  return entry ? entry(handle, spoolFile, outputFile, accountingRecord, outputNumber) : 0;
}

DWORD QZORB_LoadCount()
{
  OrbState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.count;
}
