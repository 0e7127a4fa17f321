// The non-devmode store: the 3,824-byte NonDevDat block with its two optional
// companions, the marking-tool settings block and the fax destination list
// (TFAX001). They live in printer data ("N_Dev" with the fax list appended,
// and "ORBInfo", each a chunked value, both written in one unit) or in a
// document-properties file named by the devmode.
//
//   "N_Dev":   tag "NDEV001" (16 bytes, UTF-16), version 0x5120, length n,
//              n bytes of NonDevDat, then the fax list (1,442 + 742 x count bytes)
//   "ORBInfo": tag "ORBINFO", length m, m bytes of marking settings
//   file:      the N_Dev header and NonDevDat, the ORBInfo block, the fax list
//
// Readers check every stored length and count against the bytes actually
// there; a load that fails leaves the caller's block and outputs as they were
// (the outputs cleared) so the callers fall back to the defaults.
#pragma once

#include "core/devmode/cddd.h"
#include "core/stores/fax_list.h"
#include "platform/base/wintypes.h"

inline constexpr DWORD NONDEV_HEADER_BYTES = 24;
inline constexpr DWORD NONDEV_VERSION = 0x5120;
inline constexpr DWORD ORBINFO_HEADER_BYTES = 20;
// Store locations the callers pass: printer data and the per-user key.
inline constexpr int NONDEV_LOCATION_PRINTER = 2;
inline constexpr int NONDEV_LOCATION_USER = 3;

// With a file name writes the document-properties file (an existing file of
// the package's temporary names only, see nonDev_IsDocPropFileName); without
// one writes "N_Dev" and "ORBInfo". The location is not used. Refuses a null
// NonDevDat, and a marking block or fax list pointer with a size of 0.
BOOL nonDev_SaveNonDevDat(HANDLE printer, Finfo* finfo, LPCWSTR fileName, int location, const BYTE* faxList,
                          DWORD faxListSize, const BYTE* nonDevDat, const BYTE* marking, DWORD markingSize);
// Loads from the file or from printer data. The fax list and the marking block
// come back in GlobalAlloc blocks (null when there is none); a null out
// pointer means that part is not wanted. A stored block older than 0x5120 is
// laid over the printer's defaults. 1 on success.
BOOL nonDev_LoadNonDevDat(HANDLE printer, Finfo* finfo, LPCWSTR fileName, int location, BYTE** faxList, BYTE* nonDevDat,
                          BYTE** marking, DWORD* markingSize);
// The 3,824 bytes of a default full devmode of the printer. 1, or 0 on any failure.
BOOL nonDev_SetDefaultData(HANDLE printer, BYTE* nonDevDat);
// The older fax list "FaxSendList" (chunked) in a new GlobalAlloc block.
BOOL nonDev_LoadFaxData_v1(HANDLE printer, BYTE** data, DWORD* size);

// The same with the fax sheet's destination record in place of the array.
BOOL uiNonDev_SaveNonDevDat(HANDLE printer, Finfo* finfo, LPCWSTR fileName, int location, const FaxDialogData* sheet,
                            const BYTE* nonDevDat, const BYTE* marking, DWORD markingSize);
BOOL uiNonDev_LoadNonDevDat(HANDLE printer, Finfo* finfo, LPCWSTR fileName, int location, FaxDialogData* sheet,
                            BYTE* nonDevDat, BYTE** marking, DWORD* markingSize);

// ---- Value layer ------------------------------------------------------------------
// One chunked printer-data value, or (CurrentUser) the same value whole with its
// size value in the printer's per-user key. Loads return a GlobalAlloc block.
BOOL local_SaveRegistryLocalMachine(HANDLE printer, const void* data, DWORD size, LPCWSTR valueName, LPCWSTR sizeName);
BOOL local_LoadRegistryLocalMachine(HANDLE printer, BYTE** data, DWORD* size, LPCWSTR valueName, LPCWSTR sizeName);
BOOL local_SaveRegistryCurrentUser(HANDLE printer, Finfo* finfo, const void* data, DWORD size, LPCWSTR valueName,
                                   LPCWSTR sizeName);
BOOL local_LoadRegistryCurrentUser(HANDLE printer, Finfo* finfo, BYTE** data, DWORD* size, LPCWSTR valueName,
                                   LPCWSTR sizeName);
// Location 2 printer data, 3 the per-user key.
BOOL local_SaveRegistry(int location, HANDLE printer, Finfo* finfo, const void* data, DWORD size, LPCWSTR valueName,
                        LPCWSTR sizeName);
BOOL local_LoadRegistry(int location, HANDLE printer, Finfo* finfo, BYTE** data, DWORD* size, LPCWSTR valueName,
                        LPCWSTR sizeName);

// ---- Readers of the stored forms (also the fuzz targets' entries) ------------------
// A whole "N_Dev" value: NonDevDat into nonDevDat (3,824 bytes) and, when
// faxList is given and bytes remain, the fax list. printer serves the defaults
// under an older block; without one such a block is refused.
BOOL nonDev_ParseNDev(HANDLE printer, const BYTE* value, DWORD size, BYTE* nonDevDat, BYTE** faxList);
// A whole "ORBInfo" value: the marking block (null for a length of 0).
BOOL nonDev_ParseOrbInfo(const BYTE* value, DWORD size, BYTE** marking, DWORD* markingSize);
// A whole document-properties file.
BOOL nonDev_ParseDocPropFile(HANDLE printer, const BYTE* bytes, DWORD size, BYTE* nonDevDat, BYTE** faxList,
                             BYTE** marking, DWORD* markingSize);

// True for a name of the package's own temporary files: "QZF" or "ddm"
// followed by up to four hexadecimal digits and ".TMP" in the temporary,
// Windows, system or current directory (or the fallback names qzfdp.tmp and
// qzfot.tmp in the root of C:), naming an existing regular file that is not a
// link. A document-properties file named by a devmode comes from outside:
// any other path is refused.
BOOL nonDev_IsDocPropFileName(LPCWSTR fileName);
