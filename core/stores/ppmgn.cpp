/*
 * Keeps paper margins in the registry, under the user's key for a printer and as a copy with each
 * favourite. Margins in a caller's layout pass through PpMgn_TranslateMargin on the way in and
 * out, so the registry holds a single order. Reading and writing a printer's margin both go
 * through local_OpenSubkey, which may create and fill the key, so even a read can change the
 * registry. Saving a favourite takes the margin in effect for each paper, leaves out the defaults
 * and replaces the old copy in one transaction.
 */
#include "core/stores/ppmgn.h"

#include <cstring>
#include <string>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/stores/curuser.h"
#include "core/stores/curuser_internal.h"
#include "core/stores/ppmgn_array.h"
#include "platform/base/byteorder.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/transaction.h"

namespace {

// caller[i] = stored[kFromStore[layout - 1][i]]; the tables are their own inverse.
constexpr int kFromStore[2][PPMGN_SIDES] = {{0, 1, 3, 2}, {2, 3, 0, 1}};
constexpr WCHAR kNum[] = u"Num";

// Value names are the paper ID in decimal, without padding: paper 9 is stored under "9".
std::u16string local_PaperName(DWORD paperId) { return u16(std::to_string(paperId)); }

// No backslash is put between the two parts, so the location must end with one for the result to
// name a sub key.
bool local_OlderName(LPCWSTR olderLocation, std::u16string* name)
{
  if (!olderLocation) return false;
  *name = std::u16string(u16_view(olderLocation)) + PPMGN_SUBKEY;
  // Strictly less, which leaves room for the terminating null in a buffer of CURUSER_KEY_CCH
  // characters.
  return name->size() < CURUSER_KEY_CCH;
}

// The favourite's margin key for reading, without making a printer ID or key.
LSTATUS local_OpenFavoriteForReading(HANDLE printer, Finfo* finfo, DWORD number, HKEY* key)
{
  // The longest name has 16 + 10 + 12 = 38 characters (a ten-digit number), so 64 are enough.
  WCHAR sub[64];
  std::u16string name;
  if (!ppmgn_FavoriteKeyName(number, sub, 64) || !curuser_KeyName(printer, finfo, sub, false, &name)) {
    return ERROR_FILE_NOT_FOUND;
  }
  return RegOpenKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, KEY_READ, key);
}

// Type and length must both match before the bytes are used. "Num" is a REG_DWORD of 4 bytes, so
// it is turned away here when an enumeration meets it.
BOOL local_ReadFavoriteMargin(const BYTE* data, DWORD type, DWORD bytes, int layout, DWORD* caller)
{
  if (type != REG_BINARY || bytes != PPMGN_FAVORITE_BYTES) return FALSE;
  DWORD stored[PPMGN_SIDES];
  for (int i = 0; i < PPMGN_SIDES; ++i) stored[i] = le_get32(data + 4 * i);
  return PpMgn_TranslateMargin(PPMGN_FROM_STORE, layout, stored, caller) == PPMGN_OK;
}

}  // namespace

SHORT PpMgn_GetDefaultMargin(DWORD* stored)
{
  if (!stored) return PPMGN_ERR_LAYOUT;
  for (int i = 0; i < PPMGN_SIDES; ++i) stored[i] = PPMGN_DEFAULT;
  return PPMGN_OK;
}

// All four sides are equal, so the translation moves nothing visible; it is what rejects a bad
// layout or a null caller.
SHORT PpMgn_GetDefaultUiMargin(DWORD* caller, int layout)
{
  DWORD stored[PPMGN_SIDES];
  PpMgn_GetDefaultMargin(stored);
  return PpMgn_TranslateMargin(PPMGN_FROM_STORE, layout, stored, caller);
}

// One table serves both directions because applying it twice restores the order. With stored {10,
// 20, 30, 40}, layout 1 gives the caller {10, 20, 40, 30} and layout 2 gives {30, 40, 10, 20};
// sending the latter back picks elements 2, 3, 0, 1 and yields {10, 20, 30, 40} again.
SHORT PpMgn_TranslateMargin(int direction, int layout, DWORD* stored, DWORD* caller)
{
  if ((layout != 1 && layout != 2) || (direction != PPMGN_TO_STORE && direction != PPMGN_FROM_STORE) || !stored ||
      !caller) {
    return PPMGN_ERR_LAYOUT;
  }
  const int* map = kFromStore[layout - 1];
  // The result is collected here first, so stored and caller may be the same array.
  DWORD out[PPMGN_SIDES];
  for (int i = 0; i < PPMGN_SIDES; ++i) {
    out[i] = direction == PPMGN_FROM_STORE ? stored[map[i]] : caller[map[i]];
  }
  std::memcpy(direction == PPMGN_FROM_STORE ? caller : stored, out, sizeof(out));
  return PPMGN_OK;
}

// The older location is required even when the user's key already exists: a null or overlong one
// ends in PPMGN_ERR_NAME before the registry is touched. On success the caller owns *key and, when
// asked for, *name; on failure both stay null.
SHORT local_OpenSubkey(HANDLE printer, Finfo* finfo, LPCWSTR olderLocation, HKEY* key, WCHAR** name)
{
  if (!key) return PPMGN_ERR_KEY;
  *key = nullptr;
  if (name) *name = nullptr;
  WCHAR own[CURUSER_KEY_CCH];
  std::u16string older;
  if (!GetCurrentUserPpMgnKey(printer, finfo, own, CURUSER_KEY_CCH) || !local_OlderName(olderLocation, &older)) {
    return PPMGN_ERR_NAME;
  }
  // Made and filled in one unit: another process never sees the key half copied.
  HKEY opened = nullptr;
  const DWORD r = zk_transaction(true, [&]() -> DWORD {
    DWORD disposition = 0;
    LSTATUS e = RegCreateKeyExW(HKEY_CURRENT_USER, own, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &opened, &disposition);
    // Only a key made by this very call is filled. An existing key, even an empty one, is opened
    // as it is, so margins the user has changed or cleared are not overwritten by the older ones.
    if (e != ERROR_SUCCESS || disposition != REG_CREATED_NEW_KEY) return e;
    HKEY source = nullptr;
    // A missing older key is no error; the user then starts with an empty key and the default
    // margins.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, older.c_str(), 0, KEY_READ, &source) != ERROR_SUCCESS) return ERROR_SUCCESS;
    const BOOL copied = RegCopyAll(opened, source);
    RegCloseKey(source);
    if (copied) return ERROR_SUCCESS;
    // The handle is closed and cleared before the error is returned, so the code after the
    // transaction does not close it a second time.
    RegCloseKey(opened);
    opened = nullptr;
    return ERROR_WRITE_FAULT;
  });
  // The transaction can still fail after the key was opened, so the handle may be set together
  // with an error.
  if (r != ERROR_SUCCESS || !opened) {
    if (opened) RegCloseKey(opened);
    return PPMGN_ERR_KEY;
  }
  if (name) {
    const std::size_t chars = u16_len(own) + 1;
    *name = static_cast<WCHAR*>(GlobalAlloc(GPTR, chars * sizeof(WCHAR)));
    // The key stays in the registry here; only the handle is given up, and *key is still null.
    if (!*name) {
      RegCloseKey(opened);
      return PPMGN_ERR_MEMORY;
    }
    std::memcpy(*name, own, chars * sizeof(WCHAR));
  }
  *key = opened;
  return PPMGN_OK;
}

// The value is the paper ID followed by the four sides at offsets 4, 8, 12 and 16, all
// little-endian. Since local_OpenSubkey creates a missing key, the first read for a printer may
// also bring in the older margins. On failure the output is left untouched.
SHORT PpMgn_GetMargin(HANDLE printer, Finfo* finfo, LPCWSTR olderLocation, DWORD paperId, DWORD* stored)
{
  if (!stored) return PPMGN_ERR_NO_MARGIN;
  HKEY key = nullptr;
  const SHORT opened = local_OpenSubkey(printer, finfo, olderLocation, &key, nullptr);
  if (opened != PPMGN_OK) return opened;
  BYTE value[PPMGN_VALUE_BYTES];
  DWORD type = 0;
  // A value longer than 20 bytes makes the query fail, which counts as no margin.
  DWORD bytes = sizeof(value);
  const LSTATUS e = RegQueryValueExW(key, local_PaperName(paperId).c_str(), nullptr, &type, value, &bytes);
  RegCloseKey(key);
  // A value of another form, or for another paper, is no margin of this paper.
  if (e != ERROR_SUCCESS || type != REG_BINARY || bytes != PPMGN_VALUE_BYTES || le_get32(value) != paperId) {
    return PPMGN_ERR_NO_MARGIN;
  }
  for (int i = 0; i < PPMGN_SIDES; ++i) stored[i] = le_get32(value + 4 + 4 * i);
  return PPMGN_OK;
}

SHORT PpMgn_SetMargin(HANDLE printer, Finfo* finfo, LPCWSTR olderLocation, DWORD paperId, const DWORD* stored)
{
  if (!stored) return PPMGN_ERR_WRITE;
  HKEY key = nullptr;
  const SHORT opened = local_OpenSubkey(printer, finfo, olderLocation, &key, nullptr);
  if (opened != PPMGN_OK) return opened;
  BYTE value[PPMGN_VALUE_BYTES];
  // The ID is repeated inside the value because PpMgn_GetMargin compares it with the paper it was
  // asked for.
  le_put32(value, paperId);
  for (int i = 0; i < PPMGN_SIDES; ++i) le_put32(value + 4 + 4 * i, stored[i]);
  const LSTATUS e = RegSetValueExW(key, local_PaperName(paperId).c_str(), 0, REG_BINARY, value, sizeof(value));
  RegCloseKey(key);
  return e == ERROR_SUCCESS ? PPMGN_OK : PPMGN_ERR_WRITE;
}

SHORT PpMgn_GetUiMargin(HANDLE printer, Finfo* finfo, DWORD paperId, DWORD* caller, LPCWSTR olderLocation,
                        int layout)
{
  // Checked before the key is opened, so a call with a bad layout does not create the key.
  if (layout != 1 && layout != 2) return PPMGN_ERR_LAYOUT;
  DWORD stored[PPMGN_SIDES];
  const SHORT r = PpMgn_GetMargin(printer, finfo, olderLocation, paperId, stored);
  return r == PPMGN_OK ? PpMgn_TranslateMargin(PPMGN_FROM_STORE, layout, stored, caller) : r;
}

SHORT PpMgn_SetUiMargin(HANDLE printer, Finfo* finfo, DWORD paperId, const DWORD* caller, LPCWSTR olderLocation,
                        int layout)
{
  DWORD stored[PPMGN_SIDES];
  DWORD copy[PPMGN_SIDES];
  if (!caller) return PPMGN_ERR_LAYOUT;
  // PpMgn_TranslateMargin takes both arrays as writable, so the caller's const numbers are copied
  // instead of casting the const away.
  std::memcpy(copy, caller, sizeof(copy));
  const SHORT r = PpMgn_TranslateMargin(PPMGN_TO_STORE, layout, stored, copy);
  return r == PPMGN_OK ? PpMgn_SetMargin(printer, finfo, olderLocation, paperId, stored) : r;
}

SHORT PpMgn_GetUiMargin_Priority(HANDLE printer, Finfo* finfo, DWORD paperId, DWORD* caller, LPCWSTR olderLocation,
                                 int layout)
{
  const SHORT r = PpMgn_GetUiMargin(printer, finfo, paperId, caller, olderLocation, layout);
  // A missing value, a key that cannot be opened and a name that cannot be built all lead to the
  // default. What can still fail is a bad layout or a null caller.
  return r == PPMGN_OK ? r : PpMgn_GetDefaultUiMargin(caller, layout);
}

// The older location is not read, but it must be valid, as for local_OpenSubkey.
SHORT PpMgn_DeleteRegData(HANDLE printer, Finfo* finfo, LPCWSTR olderLocation)
{
  WCHAR own[CURUSER_KEY_CCH];
  std::u16string older;
  if (!GetCurrentUserPpMgnKey(printer, finfo, own, CURUSER_KEY_CCH) || !local_OlderName(olderLocation, &older)) {
    return PPMGN_ERR_NAME;
  }
  const DWORD r = zk_transaction(true, [&]() -> DWORD {
    const LSTATUS e = curuser_DeleteTree(HKEY_CURRENT_USER, own);
    if (e != ERROR_SUCCESS && e != ERROR_FILE_NOT_FOUND) return e;
    HKEY key = nullptr;
    // The empty key has to exist again: if it were missing, the next local_OpenSubkey would create
    // it and copy the older margins back. Deleting and creating share one transaction, so no other
    // call finds the key absent in between.
    const LSTATUS made = RegCreateKeyExW(HKEY_CURRENT_USER, own, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                         nullptr, &key, nullptr);
    if (made == ERROR_SUCCESS) RegCloseKey(key);
    return made;
  });
  return r == ERROR_SUCCESS ? PPMGN_OK : PPMGN_ERR_KEY;
}

// ---- Favourites' margins -------------------------------------------------------------

bool ppmgn_FavoriteKeyName(DWORD number, WCHAR* out, DWORD outChars)
{
  const std::string digits = number < 10 ? "0" + std::to_string(number) : std::to_string(number);
  return u16_copy(out, outChars, u"Favorite\\UserSel" + u16(digits) + u"\\PaperMargin");
}

BOOL OpenCurrentUserUserSelPpMgn(HANDLE printer, Finfo* finfo, HKEY* key, DWORD number)
{
  WCHAR sub[64];
  if (!key || !ppmgn_FavoriteKeyName(number, sub, 64)) return FALSE;
  return OpenCurrentUser(printer, finfo, sub, key);
}

BOOL DeleteCurrentUserUserSelPpMgn(HANDLE printer, Finfo* finfo, DWORD number)
{
  WCHAR sub[64];
  std::u16string name;
  if (!ppmgn_FavoriteKeyName(number, sub, 64) || !curuser_KeyName(printer, finfo, sub, true, &name)) return FALSE;
  const LSTATUS e = curuser_DeleteTree(HKEY_CURRENT_USER, name.c_str());
  // An absent key counts as deleted, which lets the first save of a favourite pass through the
  // same steps as a later one.
  return e == ERROR_SUCCESS || e == ERROR_FILE_NOT_FOUND;
}

// Unlike the printer's own value, this one holds only the four sides, so the value name alone
// tells which paper it belongs to. The translation runs before the key is opened, so a bad layout
// leaves the registry alone.
BOOL SaveCurrentUserUserSelPpMgnbyPaperID(HANDLE printer, Finfo* finfo, DWORD number, int layout, LPCWSTR valueName,
                                          const DWORD* caller)
{
  if (!valueName || !caller) return FALSE;
  DWORD stored[PPMGN_SIDES];
  DWORD copy[PPMGN_SIDES];
  std::memcpy(copy, caller, sizeof(copy));
  if (PpMgn_TranslateMargin(PPMGN_TO_STORE, layout, stored, copy) != PPMGN_OK) return FALSE;
  BYTE value[PPMGN_FAVORITE_BYTES];
  for (int i = 0; i < PPMGN_SIDES; ++i) le_put32(value + 4 * i, stored[i]);
  HKEY key = nullptr;
  if (!OpenCurrentUserUserSelPpMgn(printer, finfo, &key, number)) return FALSE;
  const LSTATUS e = RegSetValueExW(key, valueName, 0, REG_BINARY, value, sizeof(value));
  RegCloseKey(key);
  return e == ERROR_SUCCESS;
}

BOOL SaveCurrentUserUserSelPpMgnNum(HANDLE printer, Finfo* finfo, DWORD number, DWORD count)
{
  HKEY key = nullptr;
  if (!OpenCurrentUserUserSelPpMgn(printer, finfo, &key, number)) return FALSE;
  const LSTATUS e = RegSetValueExW(key, kNum, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof(count));
  RegCloseKey(key);
  return e == ERROR_SUCCESS;
}

// A result of 0 can mean an empty favourite, a missing key or a "Num" of the wrong type or length.
DWORD GetCurrentUserUserSelPpMgnNum(HANDLE printer, Finfo* finfo, DWORD number)
{
  HKEY key = nullptr;
  if (local_OpenFavoriteForReading(printer, finfo, number, &key) != ERROR_SUCCESS) return 0;
  DWORD count = 0;
  DWORD type = 0;
  DWORD bytes = sizeof(count);
  const LSTATUS e = RegQueryValueExW(key, kNum, nullptr, &type, reinterpret_cast<BYTE*>(&count), &bytes);
  RegCloseKey(key);
  return e == ERROR_SUCCESS && type == REG_DWORD && bytes == sizeof(count) ? count : 0;
}

// FALSE stands for the end of the enumeration as well as for a value that is not a margin, so a
// caller cannot use it alone to detect the end. The name may already be filled when FALSE is
// returned.
BOOL GetCurrentUserUserSelPpMgnbyIndex(DWORD, HKEY key, DWORD index, int layout, WCHAR* name, DWORD* caller)
{
  if (!key || !name || !caller) return FALSE;
  BYTE data[PPMGN_FAVORITE_BYTES];
  // Room for 256 characters and the null; the caller's name buffer must hold all 257.
  DWORD chars = 257;
  DWORD type = 0;
  DWORD bytes = sizeof(data);
  if (RegEnumValueW(key, index, name, &chars, nullptr, &type, data, &bytes) != ERROR_SUCCESS) return FALSE;
  return local_ReadFavoriteMargin(data, type, bytes, layout, caller);
}

BOOL GetCurrentUserUserSelPpMgnbyPaperID(DWORD, HKEY key, LPCWSTR valueName, int layout, DWORD* caller)
{
  if (!key || !valueName || !caller) return FALSE;
  BYTE data[PPMGN_FAVORITE_BYTES];
  DWORD type = 0;
  DWORD bytes = sizeof(data);
  if (RegQueryValueExW(key, valueName, nullptr, &type, data, &bytes) != ERROR_SUCCESS) return FALSE;
  return local_ReadFavoriteMargin(data, type, bytes, layout, caller);
}

// The defaults are fetched in the caller's layout, the same one the margins are read in, so the
// two can be compared byte for byte.
BOOL SaveCurrentUserUserSelPpMgn(HANDLE printer, Finfo* finfo, DWORD number, int layout, int hostAnswer)
{
  DWORD defaults[PPMGN_SIDES];
  WCHAR* older = nullptr;
  if (!finfo || !finfo->main || PpMgn_GetDefaultUiMargin(defaults, layout) != PPMGN_OK ||
      ddd_GetRegistry(finfo->main, 0, &older) != DDD_OK || !older) {
    return FALSE;
  }
  // The newer plug-in's printer-wide margins, read once for every paper.
  PpMgnArray* array = hostAnswer >= 0 ? PpMgn_CreateMarginArray(printer) : nullptr;
  // A null array selects the reading of the user's margins alone further down, so a failed
  // allocation must end the call here instead of saving the wrong set.
  if (hostAnswer >= 0 && array == nullptr) {
    dddFreeBlock(older);
    return FALSE;
  }
  // One unit: the favourite holds the old margins or all the new ones.
  const DWORD r = zk_transaction(true, [&]() -> DWORD {
    // The old values go first; otherwise a paper that has returned to the default would keep its
    // former margin.
    if (!DeleteCurrentUserUserSelPpMgn(printer, finfo, number)) return ERROR_WRITE_FAULT;
    DWORD count = 0;
    const WORD papers = ddd_GetNumOfData(finfo->main, 10);
    // Record indexes start at 1, so the last one equals the number of papers.
    for (WORD i = 1; i <= papers; ++i) {
      void* record = nullptr;
      if (ddd_GetDataByIndexX(DDD_READ_BRIEF, finfo->main, finfo->companion, 10, i, &record) != DDD_OK) {
        return ERROR_INVALID_DATA;
      }
      const DWORD paperId = static_cast<DddPaper*>(record)->hdr.id;
      // Only the ID is needed, so the record is released at once, before the exits below.
      ddd_Free(&record, DDD_KIND_FROM_HEADER);
      DWORD margin[PPMGN_SIDES];
      const SHORT read = array == nullptr ? PpMgn_GetUiMargin_Priority(printer, finfo, paperId, margin, older, layout)
                                          : PpMgn_GetUiMargin_Priority(printer, finfo, paperId, margin, older, array,
                                                                       ppmgn_UsesPrinterArray(hostAnswer) ? FALSE : TRUE,
                                                                       layout);
      if (read != PPMGN_OK) return ERROR_INVALID_DATA;
      // Papers at the default get no value and are not counted: with three papers of which one
      // differs, one value is written and "Num" is 1.
      if (std::memcmp(margin, defaults, sizeof(margin)) == 0) continue;
      if (!SaveCurrentUserUserSelPpMgnbyPaperID(printer, finfo, number, layout, local_PaperName(paperId).c_str(),
                                                margin)) {
        return ERROR_WRITE_FAULT;
      }
      ++count;
    }
    // "Num" last, so an enumeration of 0 .. Num - 1 meets the margins.
    return SaveCurrentUserUserSelPpMgnNum(printer, finfo, number, count) ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
  });
  // Reached after success and failure alike; the array may be null here.
  PpMgn_FreeMarginArray(array);
  dddFreeBlock(older);
  return r == ERROR_SUCCESS;
}
