#include "core/bindings/ravlet_client.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "core/bindings/bindings_internal.h"
#include "platform/base/byteorder.h"
#include "platform/system/timeutil.h"

namespace {

enum RvlEntry {
  kSetGroupStyle,
  kCreateJobId,
  kSetJobId,
  kUnInitialize,
  kInitialize,
  kSetDestinationCount,
  kSetPortName,
  kSetFriendlyName,
  kSetParamStyle,
  kCreateClientId,
  kExec,
  kExecPreferences,
  kSetJobDestinations,
  kSetRvlData,
  kRequiredEntries,
  kExecWithStatus = kRequiredEntries,
  kExecPreferencesWithStatus,
  kSetRvlDataEx,
  kEntries
};

constexpr const char* kEntryNames[kEntries] = {
    "RvlSetGroupStyle",        "RvlCreateJobId",        "RvlSetJobId",          "RvlUnInitializeRavlet",
    "RvlInitializeRavlet",     "RvlSetDestinationCount", "RvlSetPortName",      "RvlSetFriendlyName",
    "RvlSetParamStyle",        "RvlCreateClientId",     "RvlExecRavlet",        "RvlExecRavletPreferences",
    "RvlSetJobDestinations",   "RvlSetRvlData",         "RvlExecRavletWithStatus",
    "RvlExecRavletPreferencesWithStatus",               "RvlSetRvlDataEx"};

// Process-wide: the library, its entries, whether it takes the newer record,
// and how many initialisations hold it. Jobs of several threads share it, so
// it is kept under a lock; the calls into the library are made outside it.
struct RvlState {
  std::mutex lock;
  HMODULE library = nullptr;
  FARPROC entries[kEntries] = {};
  bool newLibrary = false;
  DWORD count = 0;
  WCHAR path[RAVLET_API_CCH] = {};
};

RvlState& state()
{
  static RvlState s;
  return s;
}

void local_ClearEntries(RvlState& s)
{
  std::fill(std::begin(s.entries), std::end(s.entries), nullptr);
  s.newLibrary = false;
  s.library = nullptr;
}

template <typename Fn>
Fn local_Entry(RvlEntry entry)
{
  RvlState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return reinterpret_cast<Fn>(s.entries[entry]);
}

// One load less: frees the library once and forgets everything at 0.
void local_ReleaseOne()
{
  RvlState& s = state();
  HMODULE library = nullptr;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.count == 0) return;
    library = s.library;
    if (--s.count == 0) local_ClearEntries(s);
  }
  UnloadRvlApi(library);
}

void local_CopyText(BYTE* out, const BYTE* in, DWORD bytes)
{
  DWORD n = 0;
  while (n < bytes && in[n]) ++n;
  std::memcpy(out, in, n);
  std::memset(out + n, 0, bytes - n);
}

}  // namespace

int GetOsVersion()
{
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!GetVersionExW(&version)) return 0;
  if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return 2;
  if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) return 3;
  return 0;
}

int RavletInstalled(int systemKind)
{
  if (systemKind != 2 && systemKind != 3) return 0;
  return VerifyRavletRegistry() ? 2 : 0;
}

BOOL VerifyRavletRegistry()
{
  WCHAR file[RAVLET_FILE_CCH];
  WCHAR api[RAVLET_API_CCH];
  if (!bindings_ReadString(RAVLET_KEY, nullptr, file, RAVLET_FILE_CCH) || !bindings_FileExists(file)) return FALSE;
  if (!bindings_ReadString(RAVLET_KEY, RAVLET_API_VALUE, api, RAVLET_API_CCH) || !bindings_IsFullPath(api)) {
    return FALSE;
  }
  RvlState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  std::memcpy(s.path, api, sizeof(api));
  return TRUE;
}

HMODULE LoadRvlApi(int* error)
{
  RvlState& s = state();
  WCHAR path[RAVLET_API_CCH];
  {
    std::lock_guard<std::mutex> guard(s.lock);
    std::memcpy(path, s.path, sizeof(path));
  }
  if (!bindings_IsFullPath(path)) return nullptr;
  HMODULE library = LoadLibraryW(path);
  if (!library) return nullptr;
  FARPROC entries[kEntries] = {};
  for (int i = 0; i < kEntries; ++i) entries[i] = GetProcAddress(library, kEntryNames[i]);
  for (int i = 0; i < kRequiredEntries; ++i) {
    if (!entries[i]) {
      FreeLibrary(library);
      std::lock_guard<std::mutex> guard(s.lock);
      // Entries another job still uses stay; they belong to the library it holds.
      if (s.count == 0) local_ClearEntries(s);
      if (error) *error = RAVLET_ERR_MISSING_ENTRY;
      return nullptr;
    }
  }
  std::lock_guard<std::mutex> guard(s.lock);
  s.library = library;
  std::copy(std::begin(entries), std::end(entries), std::begin(s.entries));
  s.newLibrary = entries[kSetRvlDataEx] != nullptr;
  return library;
}

void UnloadRvlApi(HMODULE library)
{
  if (library) FreeLibrary(library);
}

RvlHandle InitializeRavlet(RvlHandle value)
{
  const int kind = GetOsVersion();
  if (kind == 0 || RavletInstalled(kind) != 2) return nullptr;
  int error = 0;
  if (!LoadRvlApi(&error)) return nullptr;
  RvlInitializeFn initialize = nullptr;
  {
    RvlState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    ++s.count;
    initialize = reinterpret_cast<RvlInitializeFn>(s.entries[kInitialize]);
  }
  RvlHandle handle = initialize ? initialize(value) : nullptr;
  // Nobody uninitialises a job the monitor refused: give its load back here.
  if (!handle) local_ReleaseOne();
  return handle;
}

int UnInitializeRavlet(RvlHandle handle)
{
  auto uninitialize = local_Entry<RvlUnInitializeFn>(kUnInitialize);
  if (!uninitialize) return 0;
  const int result = uninitialize(handle);
  local_ReleaseOne();
  return result;
}

int ExecRavlet(RvlHandle handle)
{
  auto exec = local_Entry<RvlExecFn>(kExec);
  return exec ? exec(handle) : 0;
}

int CreateClientId(RvlHandle handle, char* text)
{
  auto create = local_Entry<RvlCreateIdFn>(kCreateClientId);
  return create && text ? create(handle, text) : 0;
}

int CreateJobId(RvlHandle handle, char* text)
{
  auto create = local_Entry<RvlCreateIdFn>(kCreateJobId);
  return create && text ? create(handle, text) : 0;
}

BOOL ConvertRvl4To3(const BYTE* newer, DWORD newerBytes, BYTE* older, DWORD olderBytes)
{
  if (!newer || !older || newerBytes < RVL_JOB_BYTES) return FALSE;
  const DWORD count = le_get32(newer + RVL_JOB_OFF_COUNT);
  const DWORD first = le_get32(newer + RVL_JOB_OFF_DESTINATIONS);
  const std::uint64_t end = std::uint64_t{first} + std::uint64_t{count} * RVL_DEST_BYTES;
  if (first < RVL_JOB_BYTES || end > newerBytes) return FALSE;
  if (std::uint64_t{RVL_OLD_HEAD_BYTES} + std::uint64_t{count} * RVL_OLD_DEST_BYTES > olderBytes) return FALSE;

  std::memset(older, 0, RvlOldRecordBytes(count));
  le_put32(older + RVL_OLD_OFF_COUNT, count);
  le_put32(older + RVL_OLD_OFF_KIND, le_get32(newer + RVL_JOB_OFF_KIND) == 3 ? 2 : 0);
  le_put32(older + RVL_OLD_OFF_VALUE, le_get32(newer + RVL_JOB_OFF_VALUE));
  local_CopyText(older + RVL_OLD_OFF_PRINTER, newer + RVL_JOB_OFF_PRINTER, RVL_JOB_PRINTER_BYTES);
  local_CopyText(older + RVL_OLD_OFF_PORT, newer + RVL_JOB_OFF_PORT, RVL_JOB_PORT_BYTES);
  le_put32(older + RVL_OLD_OFF_DESTINATIONS, RVL_OLD_HEAD_BYTES);
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* from = newer + first + std::size_t{i} * RVL_DEST_BYTES;
    BYTE* to = older + RVL_OLD_HEAD_BYTES + std::size_t{i} * RVL_OLD_DEST_BYTES;
    le_put32(to + RVL_OLD_DEST_OFF_SIZE, RVL_OLD_DEST_BYTES);
    le_put32(to + RVL_OLD_DEST_OFF_KIND, le_get32(from + RVL_DEST_OFF_KIND) == 6 ? 1 : 0);
    le_put32(to + RVL_OLD_DEST_OFF_VALUE, le_get32(from + RVL_DEST_OFF_TIME));
    local_CopyText(to + RVL_OLD_DEST_OFF_PRINTER, from + RVL_DEST_OFF_PRINTER, RVL_DEST_PRINTER_BYTES);
    local_CopyText(to + RVL_OLD_DEST_OFF_JOB_ID, from + RVL_DEST_OFF_JOB_ID, RVL_DEST_JOB_ID_BYTES);
    local_CopyText(to + RVL_OLD_DEST_OFF_DOCUMENT, from + RVL_DEST_OFF_DOCUMENT, RVL_DEST_DOCUMENT_BYTES);
    local_CopyText(to + RVL_OLD_DEST_OFF_RECIPIENT, from + RVL_DEST_OFF_RECIPIENT, RVL_DEST_RECIPIENT_BYTES);
    local_CopyText(to + RVL_OLD_DEST_OFF_NUMBER, from + RVL_DEST_OFF_NUMBER, RVL_DEST_NUMBER_BYTES);
  }
  return TRUE;
}

int SetRvlDataEx(RvlHandle handle, const BYTE* record, DWORD bytes)
{
  if (!record) return 0;
  RvlSetDataFn extended = nullptr;
  RvlSetDataFn plain = nullptr;
  {
    RvlState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.newLibrary) extended = reinterpret_cast<RvlSetDataFn>(s.entries[kSetRvlDataEx]);
    plain = reinterpret_cast<RvlSetDataFn>(s.entries[kSetRvlData]);
  }
  if (extended) return extended(handle, record, bytes);
  if (!plain || bytes < RVL_JOB_BYTES) return 0;
  const DWORD count = le_get32(record + RVL_JOB_OFF_COUNT);
  if (count > (bytes - RVL_JOB_BYTES) / RVL_DEST_BYTES) return 0;
  const DWORD olderBytes = RvlOldRecordBytes(count);
  std::unique_ptr<BYTE[]> older(new (std::nothrow) BYTE[olderBytes]());
  if (!older || !ConvertRvl4To3(record, bytes, older.get(), olderBytes)) return 0;
  return plain(handle, older.get(), olderBytes);
}

DWORD RavletLoadCount()
{
  RvlState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.count;
}
