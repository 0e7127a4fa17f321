// Client of the document monitor (an outside product): finds its API library
// through the registry, loads it by its full path, binds its entry points and
// forwards the calls the job-data code makes. Without the monitor every call
// answers 0 and printing goes on without it.
//
// Registry, local machine, "SOFTWARE\Talvoro\Lumenvale\Client\Ravlet": the
// default value names the monitor's file, which must exist; "RvlApi" is the
// full path of the API library (a relative or empty path counts as not
// installed).
#pragma once

#include "core/bindings/outside_abi.h"
#include "platform/system/module.h"

inline constexpr WCHAR RAVLET_KEY[] = u"SOFTWARE\\Talvoro\\Lumenvale\\Client\\Ravlet";
inline constexpr WCHAR RAVLET_API_VALUE[] = u"RvlApi";
// Characters of the two registry values, terminator included.
inline constexpr DWORD RAVLET_FILE_CCH = 260;
inline constexpr DWORD RAVLET_API_CCH = 128;
// Error of LoadRvlApi when a required entry is missing.
inline constexpr int RAVLET_ERR_MISSING_ENTRY = -996;

// Loads the library when the platform is supported and the monitor installed,
// counts one more load and returns the monitor's initialisation result for
// value (the job handle). 0 when anything is missing; a refused initialisation
// is unloaded again, so the load count is as before.
RvlHandle InitializeRavlet(RvlHandle value);
// Ends the job without running it, unloads the library once and counts one
// load less (all entries are forgotten at 0). The monitor's result; 0 when
// nothing is loaded.
int UnInitializeRavlet(RvlHandle handle);
// Runs the job; 0 when the library is not loaded.
int ExecRavlet(RvlHandle handle);
// The monitor writes an identifier into text (RVL_ID_BYTES bytes). Non-zero on
// success, 0 when the library is not loaded.
int CreateClientId(RvlHandle handle, char* text);
int CreateJobId(RvlHandle handle, char* text);
// Hands the newer job record (bytes long, see outside_abi.h) to the monitor's
// extended entry, or converted to the older form to its older entry. The
// monitor's result; 0 when the library is not loaded, the record is malformed
// or memory is short.
int SetRvlDataEx(RvlHandle handle, const BYTE* record, DWORD bytes);

// Steps, for tests.
// 2 on the 9x platform, 3 on the NT platform, else 0 (also when the version
// cannot be read).
int GetOsVersion();
// For system kinds 2 and 3: 2 when the registry check passes; else 0.
int RavletInstalled(int systemKind);
// Opens the key, checks that its default value names an existing file and
// keeps "RvlApi" as the library path when it is a full path. 1 or 0.
BOOL VerifyRavletRegistry();
// Loads the kept path and binds the entries: a missing required one unloads
// the library again and sets *error to RAVLET_ERR_MISSING_ENTRY. The
// library, or null.
HMODULE LoadRvlApi(int* error);
void UnloadRvlApi(HMODULE library);
// The older record of a newer one: newerBytes must hold the head and the
// destination records it announces, olderBytes RvlOldRecordBytes(count).
// 1, or 0 for a malformed record or a short buffer (nothing written then).
BOOL ConvertRvl4To3(const BYTE* newer, DWORD newerBytes, BYTE* older, DWORD olderBytes);
// Loads the binding holds now (0 when the library is not loaded).
DWORD RavletLoadCount();
