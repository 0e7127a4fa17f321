/*
 * Keeps the current user's stamps as fixed-size binary registry values and lists, finds, counts,
 * compares, adds and removes them. Calls that work on the stored collection get their key from
 * qzStamp_OpenSubKey, which creates the collection on first use, and close it themselves. Lookups
 * and lists read through local_EachRecord, which lets only whole records pass, and they go by the
 * name inside the record rather than the value name. Built-in stamps are made from a table, and
 * their names can be neither registered nor eliminated. Creation and registration write inside a
 * transaction, so their checks and writes belong together.
 */
#include "core/stores/stamp_store.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/stores/curuser.h"
#include "platform/base/byteorder.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/transaction.h"

namespace {

// This value is written to the second key, beside the stamps and not among them, so it is never
// enumerated as a stamp.
constexpr WCHAR kVersionValue[] = u"Stamp Version";
// Value names of "Stamps" are stamp names: 32 characters at most, and a value
// whose name or data do not fit the buffers is passed over.
constexpr DWORD kNameChars = 67;

using Name = std::array<WCHAR, STAMP_NAME_CHARS>;

// Reads 16-bit little-endian units up to the first zero. An empty field and one without a
// terminator both give an empty string, so callers need a single test for a record without a
// usable name.
std::u16string local_FieldText(const BYTE* record, DWORD offset, DWORD chars)
{
  std::u16string text;
  for (DWORD i = 0; i < chars; ++i) {
    const WCHAR c = static_cast<WCHAR>(le_get16(record + offset + 2 * i));
    if (c == 0) return text;
    text += c;
  }
  return {};  // no terminator in the field: no text
}

// Each table row is expanded into a record and its name read back, so built-in names obey the same
// field limit as stored ones.
std::array<std::u16string, STAMP_BUILTIN_COUNT> local_GetDefaultStampNameList()
{
  std::array<std::u16string, STAMP_BUILTIN_COUNT> names;
  BYTE record[STAMP_RECORD_BYTES];
  for (int i = 0; i < STAMP_BUILTIN_COUNT; ++i) {
    SetValueStampInfo(record, QzStampValue[i]);
    names[i] = local_FieldText(record, STAMP_OFF_NAME, STAMP_NAME_CHARS);
  }
  return names;
}

// The last argument selects the key: 0 for the stamps, 1 for the companion key. Neither output is
// touched unless both paths were obtained.
bool local_KeyNames(HANDLE printer, Finfo* finfo, std::u16string* stamps, std::u16string* others)
{
  WCHAR a[CURUSER_KEY_CCH];
  WCHAR b[CURUSER_KEY_CCH];
  if (!GetCurrentUserStampKey(printer, finfo, a, CURUSER_KEY_CCH, 0) ||
      !GetCurrentUserStampKey(printer, finfo, b, CURUSER_KEY_CCH, 1)) {
    return false;
  }
  *stamps = a;
  *others = b;
  return true;
}

// Calls visit(value name, record) for every stored record; visit returns
// false to stop. 1, or 9 when the enumeration fails.
template <typename Visit>
int local_EachRecord(HKEY key, Visit visit)
{
  // The visitor must not add or delete values, since that would shift the indexes still to come.
  // Stopping early and reaching the end return the same code, so a caller that needs to know which
  // it was has to record it.
  for (DWORD index = 0;; ++index) {
    WCHAR name[kNameChars];
    // Both sizes are set anew for each value because RegEnumValueW overwrites them with the
    // lengths it found.
    DWORD chars = kNameChars;
    BYTE record[STAMP_RECORD_BYTES];
    DWORD bytes = sizeof(record);
    DWORD type = 0;
    const LSTATUS e = RegEnumValueW(key, index, name, &chars, nullptr, &type, record, &bytes);
    if (e == ERROR_NO_MORE_ITEMS) return QZSTAMP_OK;
    // The index still moves on, so one oversized value neither ends the enumeration nor repeats.
    if (e == ERROR_MORE_DATA) continue;
    if (e != ERROR_SUCCESS) return QZSTAMP_ERR_ENUM;
    // Only whole records count: a shorter value would be read past its end.
    if (type != REG_BINARY || bytes != STAMP_RECORD_BYTES) continue;
    if (!visit(std::u16string(name, chars), record)) return QZSTAMP_OK;
  }
}

// The stored record whose name field is name: 1 (record and value name
// copied out), 99 none, 9.
int local_Find(HKEY key, const std::u16string& name, BYTE* record, std::u16string* valueName)
{
  // Needed because the enumeration returns QZSTAMP_OK with or without a match.
  bool found = false;
  const int r = local_EachRecord(key, [&](const std::u16string& value, const BYTE* stored) {
    // Compares the name field exactly, case included. The value name may differ from it, which is
    // why it is handed out separately for deletion.
    if (local_FieldText(stored, STAMP_OFF_NAME, STAMP_NAME_CHARS) != name) return true;
    if (record) std::memcpy(record, stored, STAMP_RECORD_BYTES);
    if (valueName) *valueName = value;
    found = true;
    return false;
  });
  if (r != QZSTAMP_OK) return r;
  return found ? QZSTAMP_OK : QZSTAMP_ERR;
}

// Goes by type alone and never fetches the data, so a binary value of the wrong length also takes
// up a place towards the limit, although the lists pass it over.
int local_Count(HKEY key, DWORD* count)
{
  *count = 0;
  for (DWORD index = 0;; ++index) {
    DWORD type = 0;
    WCHAR name[kNameChars];
    DWORD chars = kNameChars;
    const LSTATUS e = RegEnumValueW(key, index, name, &chars, nullptr, &type, nullptr, nullptr);
    if (e == ERROR_NO_MORE_ITEMS) return QZSTAMP_OK;
    if (e == ERROR_MORE_DATA) continue;
    if (e != ERROR_SUCCESS) return QZSTAMP_ERR_ENUM;
    if (type == REG_BINARY) ++*count;
  }
}

// Asks only for the size, so a value of any type or length counts. The registry ignores case in
// value names: "Draft" is found when "DRAFT" is stored, unlike in local_Find.
bool local_ValueExists(HKEY key, const std::u16string& name)
{
  DWORD bytes = 0;
  return RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, &bytes) == ERROR_SUCCESS;
}

// Writes the built-in stamps into the (new) keys; an error code.
DWORD local_WriteDefaults(const std::u16string& stamps, const std::u16string& others)
{
  // Each step runs only while e is still ERROR_SUCCESS, and the first failure is what the caller
  // gets. Nothing is undone here; callers run this inside a transaction for that.
  HKEY key = nullptr;
  HKEY other = nullptr;
  LSTATUS e = RegCreateKeyExW(HKEY_CURRENT_USER, stamps.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr);
  if (e == ERROR_SUCCESS) {
    e = RegCreateKeyExW(HKEY_CURRENT_USER, others.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &other, nullptr);
  }
  if (e == ERROR_SUCCESS) {
    e = RegSetValueExW(other, kVersionValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(STAMP_VERSION),
                       sizeof(STAMP_VERSION));
  }
  for (int i = 0; i < STAMP_BUILTIN_COUNT && e == ERROR_SUCCESS; ++i) {
    BYTE record[STAMP_RECORD_BYTES];
    WCHAR name[STAMP_NAME_CHARS];
    SetValueStampInfo(record, QzStampValue[i]);
    // A row without a usable name ends the loop with an error instead of writing a value with an
    // empty name.
    e = local_MakeRegName(record, name) ? RegSetValueExW(key, name, 0, REG_BINARY, record, sizeof(record))
                                        : ERROR_INVALID_DATA;
  }
  if (other) RegCloseKey(other);
  if (key) RegCloseKey(key);
  return e;
}

// Whatever lies behind the terminators is ignored, so leftovers in the fields do not make equal
// texts differ.
bool local_SameText(const BYTE* a, const BYTE* b, DWORD offset, DWORD chars)
{
  return local_FieldText(a, offset, chars) == local_FieldText(b, offset, chars);
}

// Compares field by field, since a plain memory comparison would also see the bytes after the
// terminators of the text and the face name. The stamp's name is left to the caller, which has
// already matched it, and lfQuality takes no part.
bool local_SameSettings(const BYTE* a, const BYTE* b)
{
  LOGFONTW fa{};
  LOGFONTW fb{};
  std::memcpy(&fa, a + STAMP_OFF_FONT, sizeof(fa));
  std::memcpy(&fb, b + STAMP_OFF_FONT, sizeof(fb));
  // The length is capped at LF_FACESIZE, so a face name without a terminator is not read past its
  // array.
  const bool face = std::u16string(fa.lfFaceName, u16_nlen(fa.lfFaceName, LF_FACESIZE)) ==
                    std::u16string(fb.lfFaceName, u16_nlen(fb.lfFaceName, LF_FACESIZE));
  return local_SameText(a, b, STAMP_OFF_TEXT, STAMP_TEXT_CHARS) &&
         le_get32(a + STAMP_OFF_COLOR) == le_get32(b + STAMP_OFF_COLOR) &&
         le_get16(a + STAMP_OFF_012C) == le_get16(b + STAMP_OFF_012C) &&
         le_get32(a + STAMP_OFF_0507) == le_get32(b + STAMP_OFF_0507) &&
         le_get16(a + STAMP_OFF_012E) == le_get16(b + STAMP_OFF_012E) &&
         le_get16(a + STAMP_OFF_012F) == le_get16(b + STAMP_OFF_012F) &&
         le_get32(a + STAMP_OFF_0508) == le_get32(b + STAMP_OFF_0508) && fa.lfHeight == fb.lfHeight &&
         fa.lfWidth == fb.lfWidth && fa.lfEscapement == fb.lfEscapement && fa.lfOrientation == fb.lfOrientation &&
         fa.lfWeight == fb.lfWeight && fa.lfItalic == fb.lfItalic && fa.lfUnderline == fb.lfUnderline &&
         fa.lfStrikeOut == fb.lfStrikeOut && fa.lfCharSet == fb.lfCharSet &&
         fa.lfOutPrecision == fb.lfOutPrecision && fa.lfClipPrecision == fb.lfClipPrecision &&
         fa.lfPitchAndFamily == fb.lfPitchAndFamily && face;
}

// The names as a list of terminated strings and one more zero.
int local_WriteList(const std::vector<std::u16string>& names, WCHAR* buffer, DWORD* count, DWORD* size, int ok)
{
  // Starts at 1 for the closing zero. "AB" and "C" need 1 + 3 + 2 = 6 characters, or 12 bytes; an
  // empty list needs 2 bytes.
  DWORD chars = 1;
  for (const std::u16string& n : names) chars += static_cast<DWORD>(n.size()) + 1;
  const DWORD needed = chars * sizeof(WCHAR);
  if (count) *count = static_cast<DWORD>(names.size());
  // Without a buffer this is a size query: it reports the bytes needed and returns the caller's
  // success code, which is QZSTAMP_NO_STORE for the fallback list.
  if (!buffer) {
    if (size) *size = needed;
    return ok;
  }
  // Nothing is copied when the buffer is too small, but the count and the needed size are
  // reported, so the caller can enlarge it and call again.
  if (!size || *size < needed) {
    if (size) *size = needed;
    return QZSTAMP_ERR_BUFFER;
  }
  WCHAR* at = buffer;
  for (const std::u16string& n : names) {
    std::memcpy(at, n.c_str(), (n.size() + 1) * sizeof(WCHAR));
    at += n.size() + 1;
  }
  *at = 0;
  *size = needed;
  return ok;
}

}  // namespace

// The caller's buffer must hold STAMP_NAME_CHARS characters. The text was terminated inside a
// field of that length, so the copy with its terminator fits.
bool local_MakeRegName(const BYTE* record, WCHAR* name)
{
  if (!record || !name) return false;
  const std::u16string text = local_FieldText(record, STAMP_OFF_NAME, STAMP_NAME_CHARS);
  if (text.empty()) return false;
  std::memcpy(name, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return true;
}

BOOL qzStamp_IsDefaultStamp(LPCWSTR name)
{
  if (!name) return FALSE;
  for (const std::u16string& builtin : local_GetDefaultStampNameList()) {
    // An empty entry is skipped, so an empty name is never taken for a built-in stamp.
    if (!builtin.empty() && builtin == name) return TRUE;
  }
  return FALSE;
}

// The output record is written only on a match; otherwise it keeps its contents.
bool local_GetDefaultStampInfo(LPCWSTR name, BYTE* record)
{
  if (!name || !record) return false;
  for (const StampRow& row : QzStampValue) {
    BYTE made[STAMP_RECORD_BYTES];
    SetValueStampInfo(made, row);
    if (local_FieldText(made, STAMP_OFF_NAME, STAMP_NAME_CHARS) == name) {
      std::memcpy(record, made, sizeof(made));
      return true;
    }
  }
  return false;
}

// Runs whether or not the keys exist: built-in values already there are overwritten, and values
// with other names stay.
int qzStamp_CreateDefaultStamps(HANDLE printer, Finfo* finfo)
{
  std::u16string stamps;
  std::u16string others;
  if (!local_KeyNames(printer, finfo, &stamps, &others)) return QZSTAMP_ERR_WRITE;
  return zk_transaction(true, [&] { return local_WriteDefaults(stamps, others); }) == ERROR_SUCCESS
             ? QZSTAMP_OK
             : QZSTAMP_ERR_WRITE;
}

// On success the caller owns the key and must close it; on failure it is null.
int qzStamp_OpenSubKey(HANDLE printer, Finfo* finfo, HKEY* key)
{
  if (!key) return QZSTAMP_ERR_WRITE;
  *key = nullptr;
  std::u16string stamps;
  std::u16string others;
  if (!finfo || !finfo->main || !local_KeyNames(printer, finfo, &stamps, &others)) return QZSTAMP_ERR_WRITE;
  // The usual case, which needs no transaction.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, stamps.c_str(), 0, KEY_ALL_ACCESS, key) == ERROR_SUCCESS) return QZSTAMP_OK;
  WCHAR* base = nullptr;
  std::u16string older;
  if (ddd_GetRegistry(finfo->main, 0, &base) == DDD_OK && base) {
    // The path is copied so that the block can be freed at once. It leads to a machine-wide
    // collection, which is preferred to the built-in stamps as the source.
    older = std::u16string(u16_view(base)) + u"Stamps";
    dddFreeBlock(base);
  }
  // Made in one unit: a failure leaves neither key behind, and of two
  // processes only the first makes them.
  const DWORD r = zk_transaction(true, [&]() -> DWORD {
    HKEY existing = nullptr;
    // Looks again inside the transaction, because another process may have created the key since
    // the first attempt; its stamps must not be overwritten.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, stamps.c_str(), 0, KEY_READ, &existing) == ERROR_SUCCESS) {
      RegCloseKey(existing);
      return ERROR_SUCCESS;
    }
    HKEY source = nullptr;
    if (older.empty() || RegOpenKeyExW(HKEY_LOCAL_MACHINE, older.c_str(), 0, KEY_READ, &source) != ERROR_SUCCESS) {
      return local_WriteDefaults(stamps, others);
    }
    HKEY made = nullptr;
    LSTATUS e = RegCreateKeyExW(HKEY_CURRENT_USER, stamps.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_ALL_ACCESS, nullptr, &made, nullptr);
    // A failed copy is turned into an error code, since the code returned here decides whether the
    // new key is kept.
    if (e == ERROR_SUCCESS && !RegCopyAll(made, source)) e = ERROR_WRITE_FAULT;
    if (made) RegCloseKey(made);
    RegCloseKey(source);
    return e;
  });
  if (r != ERROR_SUCCESS) return QZSTAMP_ERR_WRITE;
  return RegOpenKeyExW(HKEY_CURRENT_USER, stamps.c_str(), 0, KEY_ALL_ACCESS, key) == ERROR_SUCCESS
             ? QZSTAMP_OK
             : QZSTAMP_ERR_WRITE;
}

// The count is left as it was when the store cannot be opened, so callers have to look at the
// result first.
int qzStamp_GetEntryNum(HANDLE printer, DWORD* count, Finfo* finfo)
{
  if (!count) return QZSTAMP_ERR;
  HKEY key = nullptr;
  const int opened = qzStamp_OpenSubKey(printer, finfo, &key);
  if (opened != QZSTAMP_OK) return opened;
  const int r = local_Count(key, count);
  RegCloseKey(key);
  return r;
}

int qzStamp_GetStampInfo(HANDLE printer, LPCWSTR name, BYTE* record, BOOL builtinsOnly, Finfo* finfo)
{
  if (!record) return QZSTAMP_ERR;
  HKEY key = nullptr;
  // With builtinsOnly the store is not even opened, and so is not created as a side effect.
  const bool stored = !builtinsOnly && qzStamp_OpenSubKey(printer, finfo, &key) == QZSTAMP_OK;
  if (!stored) {
    // The same built-in record gives QZSTAMP_OK if only built-ins were asked for, and
    // QZSTAMP_NO_STORE if it stands in for a store that could not be opened.
    if (name && local_GetDefaultStampInfo(name, record)) return builtinsOnly ? QZSTAMP_OK : QZSTAMP_NO_STORE;
    SetValueStampInfo(record, DefaultStampValue);
    return QZSTAMP_NO_STORE;
  }
  const int r = name ? local_Find(key, name, record, nullptr) : QZSTAMP_ERR;
  RegCloseKey(key);
  // A null name yields the default record even though the store is open. A name that is not found
  // instead returns the error of local_Find and leaves the record untouched.
  if (!name) {
    SetValueStampInfo(record, DefaultStampValue);
    return QZSTAMP_NO_STORE;
  }
  return r;
}

int qzStamp_GetStampList(HANDLE printer, WCHAR* buffer, DWORD* count, DWORD* size, Finfo* finfo)
{
  HKEY key = nullptr;
  if (qzStamp_OpenSubKey(printer, finfo, &key) != QZSTAMP_OK) {
    const auto builtins = local_GetDefaultStampNameList();
    return local_WriteList(std::vector<std::u16string>(builtins.begin(), builtins.end()), buffer, count, size,
                           QZSTAMP_NO_STORE);
  }
  std::vector<std::u16string> names;
  // Records without a readable name are left out, and the enumeration stops once STAMP_MAX_ENTRIES
  // names are gathered.
  const int r = local_EachRecord(key, [&](const std::u16string&, const BYTE* stored) {
    const std::u16string n = local_FieldText(stored, STAMP_OFF_NAME, STAMP_NAME_CHARS);
    if (!n.empty()) names.push_back(n);
    return names.size() < STAMP_MAX_ENTRIES;
  });
  RegCloseKey(key);
  if (r != QZSTAMP_OK) return r;
  return local_WriteList(names, buffer, count, size, QZSTAMP_OK);
}

int qzStamp_RegistrationCheck(HANDLE printer, LPCWSTR name, Finfo* finfo)
{
  if (!name) return QZSTAMP_OK;
  if (qzStamp_IsDefaultStamp(name)) return QZSTAMP_EXISTS;
  HKEY key = nullptr;
  const int opened = qzStamp_OpenSubKey(printer, finfo, &key);
  if (opened != QZSTAMP_OK) return opened;
  DWORD count = 0;
  // An existing name is reported before the limit is looked at, so a full collection still answers
  // QZSTAMP_EXISTS for a stamp it holds.
  int r = local_ValueExists(key, name) ? QZSTAMP_EXISTS : local_Count(key, &count);
  if (r == QZSTAMP_OK && count >= STAMP_MAX_ENTRIES) r = QZSTAMP_FULL;
  RegCloseKey(key);
  return r;
}

// Stores the record under its own name and replaces a value of that name. It makes its own checks,
// so it does not rely on an earlier qzStamp_RegistrationCheck, whose answer may be out of date by
// now.
int qzStamp_Registration(HANDLE printer, const BYTE* record, Finfo* finfo)
{
  WCHAR name[STAMP_NAME_CHARS];
  if (!local_MakeRegName(record, name)) return QZSTAMP_ERR;
  if (qzStamp_IsDefaultStamp(name)) return QZSTAMP_EXISTS;
  HKEY key = nullptr;
  const int opened = qzStamp_OpenSubKey(printer, finfo, &key);
  if (opened != QZSTAMP_OK) return opened;
  int result = QZSTAMP_OK;
  // Counted and written in one unit, so two writers never make a 33rd.
  zk_transaction(true, [&]() -> DWORD {
    DWORD count = 0;
    // Replacing adds no value, so the limit applies to new names only: a full collection can still
    // have its stamps changed.
    if (!local_ValueExists(key, name)) {
      result = local_Count(key, &count);
      if (result == QZSTAMP_OK && count >= STAMP_MAX_ENTRIES) result = QZSTAMP_FULL;
    }
    if (result == QZSTAMP_OK && RegSetValueExW(key, name, 0, REG_BINARY, record, STAMP_RECORD_BYTES) != ERROR_SUCCESS) {
      result = QZSTAMP_ERR_WRITE;
    }
    // The detailed code travels out through result; the transaction only needs to know success
    // from failure.
    return result == QZSTAMP_OK ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
  });
  RegCloseKey(key);
  return result;
}

// Returns QZSTAMP_OK when a stored record has this name and may be removed. No stamp is removed,
// though opening the store may create it.
int qzStamp_EliminationCheck(HANDLE printer, LPCWSTR name, Finfo* finfo)
{
  if (!name) return QZSTAMP_ERR;
  if (qzStamp_IsDefaultStamp(name)) return QZSTAMP_BUILTIN;
  HKEY key = nullptr;
  const int opened = qzStamp_OpenSubKey(printer, finfo, &key);
  if (opened != QZSTAMP_OK) return opened;
  const int r = local_Find(key, name, nullptr, nullptr);
  RegCloseKey(key);
  return r;
}

int qzStamp_Elimination(HANDLE printer, LPCWSTR name, Finfo* finfo)
{
  if (!name) return QZSTAMP_ERR;
  if (qzStamp_IsDefaultStamp(name)) return QZSTAMP_BUILTIN;
  HKEY key = nullptr;
  const int opened = qzStamp_OpenSubKey(printer, finfo, &key);
  if (opened != QZSTAMP_OK) return opened;
  std::u16string value;
  int r = local_Find(key, name, nullptr, &value);
  // Deletes by the value name that was found, not by the stamp's name: if value "vA" holds a
  // record named "Draft", eliminating "Draft" removes "vA".
  if (r == QZSTAMP_OK && RegDeleteValueW(key, value.c_str()) != ERROR_SUCCESS) r = QZSTAMP_ERR_DELETE;
  RegCloseKey(key);
  return r;
}

int qzStamp_AdjustmentCheck(HANDLE printer, const BYTE* record, Finfo* finfo)
{
  WCHAR name[STAMP_NAME_CHARS];
  // This also covers a null record, which local_MakeRegName refuses.
  if (!local_MakeRegName(record, name)) return QZSTAMP_NOT_STORED;
  HKEY key = nullptr;
  const int opened = qzStamp_OpenSubKey(printer, finfo, &key);
  if (opened != QZSTAMP_OK) return opened;
  BYTE stored[STAMP_RECORD_BYTES];
  const int r = local_Find(key, name, stored, nullptr);
  RegCloseKey(key);
  // Only a missing stamp becomes QZSTAMP_NOT_STORED; a failed enumeration keeps its own code, so
  // it is not mistaken for absence.
  if (r == QZSTAMP_ERR) return QZSTAMP_NOT_STORED;
  if (r != QZSTAMP_OK) return r;
  return local_SameSettings(record, stored) ? QZSTAMP_OK : QZSTAMP_DIFFERS;
}
