// Per-user settings and the printer ID. Each printer has an identifier, the
// PRNID: the MD5 digest of its creation time and name, kept in its printer
// data ("PRNID", 16 bytes) and made once. The current user's settings for the
// printer live under HKEY_CURRENT_USER in the key named by the device
// description's registry path followed by the PRNID's 32 hexadecimal digits;
// its sub keys hold favourites, stamps and paper margins, and its value
// "UserSettingInfo" the 980-byte per-user settings record.
#pragma once

#include "core/devmode/cddd.h"
#include "core/devmode/kvtdevmode.h"
#include "platform/system/registry.h"

inline constexpr DWORD PRNID_BYTES = 16;
inline constexpr DWORD PRNID_DIGITS = 32;
// Every per-user key name, with its sub key, fits in this many characters
// with the terminator; a name that would not is an error, never cut.
inline constexpr DWORD CURUSER_KEY_CCH = 260;

// ---- Printer ID --------------------------------------------------------------

// The digest of the current time (4 bytes, little-endian seconds since 1970)
// followed by the printer's name (GetPrinterW level 1, UTF-16 without the
// terminator). 1, or 0 when the name cannot be read or id is null.
BOOL CreatePRNID(HANDLE printer, BYTE* id);
// 1 when "PRNID" holds exactly 16 bytes, copied to id.
BOOL getPRNID(HANDLE printer, BYTE* id);
// Stores id as "PRNID" unless the printer has one already (the first writer
// wins; checked and written in one unit). 1 when the printer has an ID after
// the call.
BOOL setPRNID(HANDLE printer, const BYTE* id);
// The 32 upper-case hexadecimal digits of id, high nibble first, terminated;
// out holds at least 33 characters. *length (when given) receives 32.
BOOL createPRNIDString(const BYTE* id, WCHAR* out, DWORD* length);
// registryPath + digits [+ "\" + subKey] into out (outChars characters). 0 when
// the name with its terminator does not fit in 260 characters or in out.
BOOL local_CreatePRNIDKey(LPCWSTR registryPath, const BYTE* id, LPCWSTR subKey, WCHAR* out, DWORD outChars);

// ---- The per-user key ----------------------------------------------------------
// The functions that write or open for writing make the printer's ID when it
// has none (failing when it cannot be stored); the readers (LoadCurrentUserData,
// local_LoadCurrentUserData, DeleteCurrentUserSettingInfo,
// CurrentUserSettingInfoRegCheck, purgeCurrentUserInfo) never do.

// Opens the key or its sub key, creating it when missing. 1 on success.
BOOL OpenCurrentUser(HANDLE printer, Finfo* finfo, LPCWSTR subKey, HKEY* key);
// Deletes that key (which must have no sub keys). 1 on success.
BOOL DeleteCurrentUser(HANDLE printer, Finfo* finfo, LPCWSTR subKey);
// The key name with the sub key "Stamps" (which 0) or "Stamps\Others" (which
// 1), or "Paper Margin". 0 for another which or a name that does not fit.
BOOL GetCurrentUserStampKey(HANDLE printer, Finfo* finfo, WCHAR* out, DWORD outChars, int which);
BOOL GetCurrentUserPpMgnKey(HANDLE printer, Finfo* finfo, WCHAR* out, DWORD outChars);

// Writes one value of the key (or sub key) in one unit: opens or creates the
// key, purges the keys of printers known to be gone, writes the value, puts
// the printer's attribute word into the key's default value when it has none,
// and rewrites the printer's "PrinterData" so the printer's data carries a
// change. 1 when the value was written and the attribute word is there, else 0.
BOOL SaveCurrentUserData(HANDLE printer, Finfo* finfo, const void* data, DWORD size, DWORD type, LPCWSTR subKey,
                         LPCWSTR valueName);
// 0 and the value copied into buffer; 1 when there is no printer ID, key or
// value, or the value is larger than bufferSize; -1 for a null buffer, a
// missing registry path or short memory.
int LoadCurrentUserData(HANDLE printer, Finfo* finfo, void* buffer, DWORD bufferSize, LPCWSTR subKey,
                        LPCWSTR valueName);
// The same with a new copy (release with GlobalFree), its size and type.
int local_LoadCurrentUserData(HANDLE printer, Finfo* finfo, BYTE** data, DWORD* size, DWORD* type, LPCWSTR subKey,
                              LPCWSTR valueName);

// ---- The per-user settings record ("UserSettingInfo") ------------------------------

inline constexpr DWORD CURUSER_RECORD_BYTES = 980;
inline constexpr WORD CURUSER_RECORD_VERSION = 4;
inline constexpr DWORD CURUSER_OFF_VERSION = 0;
inline constexpr DWORD CURUSER_OFF_MODEL = 8;
inline constexpr DWORD CURUSER_MODEL_CCH = 32;
inline constexpr DWORD CURUSER_OFF_PARTS = 72;
inline constexpr DWORD CURUSER_OFF_DOC_LENGTH = 74;
inline constexpr DWORD CURUSER_OFF_DOC = 76;
inline constexpr DWORD CURUSER_DOC_BYTES = 354;
inline constexpr DWORD CURUSER_OFF_PRN_LENGTH = 430;
inline constexpr DWORD CURUSER_OFF_PRN = 432;
inline constexpr DWORD CURUSER_PRN_BYTES = 296;
inline constexpr DWORD CURUSER_OFF_POPUP_LENGTH = 728;
inline constexpr DWORD CURUSER_OFF_POPUP = 730;
inline constexpr DWORD CURUSER_POPUP_BYTES = 250;
static_assert(CURUSER_OFF_DOC + CURUSER_DOC_BYTES == CURUSER_OFF_PRN_LENGTH);
static_assert(CURUSER_OFF_PRN + CURUSER_PRN_BYTES == CURUSER_OFF_POPUP_LENGTH);
static_assert(CURUSER_OFF_POPUP + CURUSER_POPUP_BYTES == CURUSER_RECORD_BYTES);

// Parts of the record (the word at 72 and the masks of the calls).
inline constexpr DWORD CURUSER_PART_PRINTER = 1;
inline constexpr DWORD CURUSER_PART_DOCUMENT = 2;
inline constexpr DWORD CURUSER_PART_POPUP = 4;
inline constexpr DWORD CURUSER_PARTS_ALL = 7;
// Newer build: save to, or load from, the printer-wide copy in printer data.
inline constexpr DWORD CURUSER_PRINTER_WIDE = 0x100;

// One field of the record: {DDM ID, value type, offset in the record, size}.
struct CurUserField {
  WORD ddmId;
  WORD type;
  DWORD offset;
  DWORD size;
};
static_assert(sizeof(CurUserField) == 12);
// Each table ends with a zero row.
extern const CurUserField CurUser_HeaderDataTable[];
extern const CurUserField CurUser_DocDataTable[];
extern const CurUserField CurUser_PrnDataTable[];
extern const CurUserField CurUser_PopupDataTable[];

// True for the settings of the document, printer and pop-up parts.
BOOL IsCurrentUserDdmId(WORD id);

// Builds a version-4 record from a 4,744-byte printer-data block and the
// model name of the device description. 1 when every field and the name were read.
BOOL GetCurrentUserSettingInfo(HANDLE printer, Finfo* finfo, const BYTE* printerData, BYTE* record);
// Writes the parts named by mask into the block. 1, or 0 at the first failed
// write (fields written before stay) or for a field type other than 1, 3, 6, 8.
BOOL SetCurrentUserSettingInfo(BYTE* printerData, const BYTE* record, DWORD mask);
// A record of the device description's defaults, parts mask 7.
BOOL SetDefaultCurrentUserSettingInfo(HANDLE printer, Finfo* finfo, BYTE* record);
// Brings a stored record (storedSize bytes, any version 1-4) over record,
// which holds the defaults: version 4 is copied whole, versions 1-3 move their
// fields; with accountMode, versions 1 and 2 get 0x143A = 7. 0 for another
// version or a stored record too short for its version's fields.
BOOL VersionUpCurrentUserSettingInfo(const BYTE* stored, DWORD storedSize, BYTE* record, BOOL accountMode);

// Stores the record: the parts that mask does not name come from the stored
// record (read, merged and written in one unit). Newer build with
// CURUSER_PRINTER_WIDE: writes the printer-wide copy instead, its parts word
// set to the mask's low byte.
BOOL SaveCurrentUserSettingInfo(HANDLE printer, Finfo* finfo, const BYTE* record, DWORD mask, DmBuild build = kDmBuild);
// Loads the record over the defaults, converting older versions; the parts the
// stored record lacks keep the defaults. Newer build: without a record of the
// user (or with CURUSER_PRINTER_WIDE) the printer-wide copy is read and counts
// as the document part only; with CURUSER_PART_DOCUMENT a record without that
// part takes it from the printer-wide copy (or the defaults).
BOOL LoadCurrentUserSettingInfo(HANDLE printer, Finfo* finfo, BYTE* record, DWORD mask, BOOL accountMode,
                                DmBuild build = kDmBuild);
BOOL DeleteCurrentUserSettingInfo(HANDLE printer, Finfo* finfo);
// 1 when the printer has an ID and its key holds "UserSettingInfo".
BOOL CurrentUserSettingInfoRegCheck(HANDLE printer, Finfo* finfo);
// When 0x1430 or 0x1431 of the block differ from the stored printer data's,
// empties the pop-up strings of the block and sets *changed to 1. 1, or 0 when
// a load or read fails.
BOOL ClearVRKSettingforPopup(HANDLE printer, Finfo* finfo, BYTE* printerData, BOOL* changed, DmBuild build = kDmBuild);

// ---- Housekeeping ---------------------------------------------------------------

// With a printer: deletes its key (when its default value holds an attribute
// word with PRINTER_ATTRIBUTE_LOCAL). With null: deletes the keys of local
// printers known to be gone: when any local printer cannot be opened or its
// ID cannot be read, nothing is deleted, since its key cannot be told apart.
// Returns the number of keys deleted.
int purgeCurrentUserInfo(HANDLE printer, Finfo* finfo);
// Copies every value and, recursively, every sub key. 1 on success.
BOOL RegCopyAll(HKEY destination, HKEY source);
