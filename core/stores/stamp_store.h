// The user's stamp collection: 308-byte records (core/common/stamp_record.h)
// as REG_BINARY values of the per-user sub key "Stamps", named by the stamp's
// name, and "Stamps\Others" with "Stamp Version" = "0.01". At most 32 stamps
// count; the six built-in ones are written at the first use and can be
// neither registered over nor deleted.
#pragma once

#include "core/common/stamp_record.h"
#include "core/devmode/cddd.h"
#include "platform/system/registry.h"

inline constexpr DWORD STAMP_MAX_ENTRIES = 32;
inline constexpr WCHAR STAMP_VERSION[] = u"0.01";

// Status numbers of the qzStamp_ functions.
inline constexpr int QZSTAMP_OK = 1;
inline constexpr int QZSTAMP_EXISTS = 2;          // built-in or stored (registration check)
inline constexpr int QZSTAMP_BUILTIN = 3;         // cannot be deleted
inline constexpr int QZSTAMP_FULL = 4;            // 32 stamps are stored
inline constexpr int QZSTAMP_NOT_STORED = 6;      // adjustment check
inline constexpr int QZSTAMP_DIFFERS = 7;
inline constexpr int QZSTAMP_NO_STORE = 8;        // "Stamps" cannot be opened, or no such built-in stamp
inline constexpr int QZSTAMP_ERR_ENUM = 9;
inline constexpr int QZSTAMP_ERR_WRITE = 10;
inline constexpr int QZSTAMP_ERR_DELETE = 11;
inline constexpr int QZSTAMP_ERR_BUFFER = 12;
inline constexpr int QZSTAMP_ERR = 99;            // bad argument, out of memory or not found

// The number of REG_BINARY values in "Stamps".
int qzStamp_GetEntryNum(HANDLE printer, DWORD* count, Finfo* finfo);
// The stored record of that name (1, or 99 when none). With builtinsOnly, or
// when "Stamps" cannot be opened, the built-in stamp of that name (1) or, for
// a null name or a name that is no built-in stamp, the default row's record
// (8); "Stamps" that cannot be opened always gives 8.
int qzStamp_GetStampInfo(HANDLE printer, LPCWSTR name, BYTE* record, BOOL builtinsOnly, Finfo* finfo);
// The names of up to 32 stored stamps, each terminated, then one more zero.
// *size: the buffer's bytes in, the bytes needed out; 12 when the buffer is
// too small. A null buffer only gives the size. When "Stamps" cannot be
// opened: the six built-in names (status 8).
int qzStamp_GetStampList(HANDLE printer, WCHAR* buffer, DWORD* count, DWORD* size, Finfo* finfo);
// 2 when the name is a built-in one or a value of that name is stored, 4 when
// 32 stamps are stored, else 1 (also for a null name).
int qzStamp_RegistrationCheck(HANDLE printer, LPCWSTR name, Finfo* finfo);
// Writes the record under its name (replacing one of that name): 1, 2 for a
// built-in name, 4 when the name is new and 32 are stored, 10, 99.
int qzStamp_Registration(HANDLE printer, const BYTE* record, Finfo* finfo);
// 3 for a built-in name, 1 when a record of that name is stored, 99 when not.
int qzStamp_EliminationCheck(HANDLE printer, LPCWSTR name, Finfo* finfo);
// Deletes the value whose record carries that name: 1, 3 built-in, 11, 99.
int qzStamp_Elimination(HANDLE printer, LPCWSTR name, Finfo* finfo);
// 1 when the stored record of that name equals record in every setting the
// user sees (the font's quality excepted), 7 when it differs, 6 when there is
// none.
int qzStamp_AdjustmentCheck(HANDLE printer, const BYTE* record, Finfo* finfo);

// Steps.
// Opens "Stamps": a missing one is copied from the older location (the local
// machine's key named by printer-information string 30 followed by "Stamps")
// or made with the built-in stamps, in one unit; 1 or 10.
int qzStamp_OpenSubKey(HANDLE printer, Finfo* finfo, HKEY* key);
int qzStamp_CreateDefaultStamps(HANDLE printer, Finfo* finfo);
BOOL qzStamp_IsDefaultStamp(LPCWSTR name);
// The value name of a record: its name field, terminated within the field;
// false for an empty or unterminated name.
bool local_MakeRegName(const BYTE* record, WCHAR* name);
// The built-in record of a name; false when the name is no built-in stamp.
bool local_GetDefaultStampInfo(LPCWSTR name, BYTE* record);
