/*
 * Keeps a user's numbered favourites in the per-user store. Each has its own subkey with a
 * devmode, name, comment and flag, and a separate list of numbers says which exist and in what
 * order; the list ends at its first zero or at its capacity. Built-in favourites are made from the
 * model's data and found again by name and flag, so a repeated run reuses their numbers. Loading a
 * built-in favourite that was saved for another model sets off that creation again for the current
 * one.
 */
#include "core/favorites/favorite_store.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/stores/curuser.h"
#include "core/upgrade/upgrade_devmode.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/registry.h"

namespace {

constexpr WCHAR kDevmode[] = u"DEVMODE";
constexpr WCHAR kName[] = u"Name";
constexpr WCHAR kComment[] = u"Comment";
constexpr WCHAR kFlag[] = u"Flag";
constexpr WORD kModelName = 0x0103;
// A carriage return. In a built-in favourite's display text, what follows the last one is the
// comment.
constexpr WCHAR kCommentSeparator = 13;

// An empty string means the key name could not be made, and callers test for that. The longest
// name needs 16 characters, 10 digits and a terminator, 27 in all, so 40 is enough for every
// DWORD.
std::u16string local_Sub(DWORD number)
{
  WCHAR sub[40];
  return favorite_KeyName(number, sub, 40) ? std::u16string(sub) : std::u16string();
}

// The stored bytes of one value of the favourite: 0 and a copy, or the
// per-user store's result (1 missing, -1 failure).
int local_Load(HANDLE printer, Finfo* finfo, DWORD number, LPCWSTR value, std::vector<BYTE>* out, DWORD* type)
{
  const std::u16string sub = local_Sub(number);
  if (sub.empty()) return -1;
  BYTE* data = nullptr;
  DWORD size = 0;
  const int r = local_LoadCurrentUserData(printer, finfo, &data, &size, type, sub.c_str(), value);
  // The buffer is copied and freed here, so callers own just the vector. On other results out is
  // left as it was.
  if (r == 0) {
    out->assign(data, data + size);
    GlobalFree(data);
  }
  return r;
}

bool local_LoadFlag(HANDLE printer, Finfo* finfo, DWORD number, DWORD* flag)
{
  std::vector<BYTE> bytes;
  DWORD type = 0;
  // The type and exact size are checked before the copy; on false the caller's flag keeps its old
  // value.
  if (local_Load(printer, finfo, number, kFlag, &bytes, &type) != 0 || type != REG_DWORD || bytes.size() != 4) {
    return false;
  }
  std::memcpy(flag, bytes.data(), 4);
  return true;
}

// A stored text into out (chars with the terminator); false when it is
// missing, of another type or too long.
bool local_LoadText(HANDLE printer, Finfo* finfo, DWORD number, LPCWSTR value, WCHAR* out, DWORD chars)
{
  std::vector<BYTE> bytes;
  DWORD type = 0;
  if (local_Load(printer, finfo, number, value, &bytes, &type) != 0 || type != REG_SZ || chars == 0) return false;
  std::size_t n = bytes.size() / sizeof(WCHAR);
  const auto* text = reinterpret_cast<const WCHAR*>(bytes.data());
  std::vector<WCHAR> copy(text, text + n);
  // The stored text may lack a terminator, so the search for one stops at the stored size. The
  // division above drops an odd last byte.
  n = u16_nlen(copy.data(), n);
  // A text that doesn't fit is refused rather than cut: 10 characters need chars to be at least
  // 11.
  if (n + 1 > chars) return false;
  std::memcpy(out, copy.data(), n * sizeof(WCHAR));
  out[n] = 0;
  return true;
}

bool local_SaveText(HANDLE printer, Finfo* finfo, const std::u16string& sub, LPCWSTR value, LPCWSTR text)
{
  // The terminator is counted, so an empty text is stored as 2 bytes.
  const DWORD bytes = static_cast<DWORD>((u16_len(text) + 1) * sizeof(WCHAR));
  return SaveCurrentUserData(printer, finfo, text, bytes, REG_SZ, sub.c_str(), value);
}

// The model name of a full devmode; empty on failure.
bool local_ModelName(const BYTE* devmode, std::u16string* name)
{
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  // For type 6, value carries the address of the text, not the text itself, so a zero there is a
  // failure too.
  if (!devmode || ddm_GetValue(kModelName, devmode, nullptr, &type, &size, &value) != DDM_OK || type != 6 || !value) {
    return false;
  }
  const auto* text = reinterpret_cast<const WCHAR*>(value);
  *name = std::u16string(text, u16_nlen(text, size / sizeof(WCHAR)));
  return true;
}

// Counts the numbers before the first zero. A full list has no zero, so maxCount is what stops the
// loop.
DWORD local_Count(const WORD* list, DWORD maxCount)
{
  DWORD n = 0;
  while (n < maxCount && list[n] != 0) ++n;
  return n;
}

// The 16-bit record ID a select item's value names.
WORD local_ItemId(const void* value, WORD type)
{
  if (!value) return 0;
  const auto* b = static_cast<const BYTE*>(value);
  // Type 8 is a single byte; for other types two bytes are read, low byte first, so 0x34 0x12
  // gives 0x1234.
  return type == 8 ? b[0] : static_cast<WORD>(b[0] | (b[1] << 8));
}

// Applies the favourite record's settings to the devmode; a setting the
// devmode cannot take is passed over.
void local_ApplySettings(void* record, BYTE* devmode)
{
  WORD count = 0;
  // If the count can't be read, the devmode simply keeps what it had.
  if (ddd_GetFavoriteSettingNum(record, &count) != DDD_OK) return;
  for (WORD n = 1; n <= count; ++n) {
    WORD setting = 0;
    WORD size = 0;
    WORD type = 0;
    DddSlot* slot = nullptr;
    if (ddd_GetFavoriteSetting(record, n, &setting, &size, &type, &slot) != DDD_OK || !slot) continue;
    if (type == 6) {
      // Text goes in by the address of its pointer, with a size worked out from the text itself
      // instead of the record's size. A missing text is set as an empty one.
      const WCHAR* text = slot->text ? slot->text : u"";
      ddm_SetValue(setting, devmode, nullptr, type, static_cast<DWORD>((u16_len(text) + 1) * sizeof(WCHAR)), &text);
    } else {
      ddm_SetValue(setting, devmode, nullptr, type, size, slot->bytes);
    }
  }
}

}  // namespace

// Numbers below 10 get a leading zero: 7 ends in 07, 12 in 12 and 123 in 123. Saving and loading
// both come through here, so changing the form would lose track of favourites already stored.
bool favorite_KeyName(DWORD number, WCHAR* out, DWORD outChars)
{
  const std::string digits = number < 10 ? "0" + std::to_string(number) : std::to_string(number);
  return out && u16_copy(out, outChars, u"Favorite\\UserSel" + u16(digits));
}

// A null part is skipped and its stored value stays as it was. The parts are written one after
// another, so a failure can leave the earlier ones already replaced. The list of numbers isn't
// touched; the caller saves it separately.
BOOL SaveCurrentUserUserSel(HANDLE printer, Finfo* finfo, DWORD number, const BYTE* devmode, LPCWSTR name,
                            LPCWSTR comment, const DWORD* flag)
{
  const std::u16string sub = local_Sub(number);
  if (sub.empty()) return FALSE;
  // devmode must point to KVTDM_FULL_SIZE readable bytes, whatever size it states itself.
  if (devmode &&
      !SaveCurrentUserData(printer, finfo, devmode, KVTDM_FULL_SIZE, REG_BINARY, sub.c_str(), kDevmode)) {
    return FALSE;
  }
  if (name && !local_SaveText(printer, finfo, sub, kName, name)) return FALSE;
  if (comment && !local_SaveText(printer, finfo, sub, kComment, comment)) return FALSE;
  if (flag && !SaveCurrentUserData(printer, finfo, flag, sizeof(DWORD), REG_DWORD, sub.c_str(), kFlag)) return FALSE;
  return TRUE;
}

// Stores all maxCount words, with whatever follows the ending zero. No list counts as success, as
// it does when loading.
BOOL SaveCurrentUserUserInfo(HANDLE printer, Finfo* finfo, const WORD* list, DWORD maxCount)
{
  if (!list) return TRUE;
  return SaveCurrentUserData(printer, finfo, list, maxCount * sizeof(WORD), REG_BINARY, FAVORITE_KEY,
                             FAVORITE_INDEX_VALUE);
}

BOOL LoadCurrentUserUserInfo(HANDLE printer, Finfo* finfo, WORD* list, DWORD maxCount)
{
  if (!list) return TRUE;
  BYTE* data = nullptr;
  DWORD size = 0;
  // A missing list fails just like a store error, and the caller's list is left unchanged.
  if (local_LoadCurrentUserData(printer, finfo, &data, &size, nullptr, FAVORITE_KEY, FAVORITE_INDEX_VALUE) != 0) {
    return FALSE;
  }
  // Clearing first ends a shorter stored list with zeros: 6 stored bytes and maxCount 10 give
  // three numbers and seven zeros. A longer one is cut to maxCount.
  std::memset(list, 0, maxCount * sizeof(WORD));
  std::memcpy(list, data, std::min<std::size_t>(size / sizeof(WORD), maxCount) * sizeof(WORD));
  GlobalFree(data);
  return TRUE;
}

// Gives the lowest number from 1 to maxCount that the list doesn't hold: 1, 2, 4 gives 3. Only the
// list is consulted, so a number dropped from it is free again even if its subkey is still stored.
DWORD CreateFavoriteIndex(const WORD* list, DWORD maxCount)
{
  if (!list || maxCount == 0) return FAVORITE_NO_NUMBER;
  const DWORD n = local_Count(list, maxCount);
  for (DWORD candidate = 1; candidate <= maxCount; ++candidate) {
    bool taken = false;
    for (DWORD i = 0; i < n && !taken; ++i) taken = list[i] == candidate;
    if (!taken) return candidate;
  }
  return FAVORITE_NO_NUMBER;
}

// Returns the favourite's number, not its place in the list, or -1. Both flag and name must match,
// so a user's favourite with the same name as a built-in one isn't taken for it.
int local_SearchCurrentUserUserSel(HANDLE printer, Finfo* finfo, const BYTE*, const WORD* list, DWORD maxCount,
                                   LPCWSTR name, DWORD flag)
{
  if (!list || !name) return -1;
  const DWORD n = local_Count(list, maxCount);
  for (DWORD i = 0; i < n; ++i) {
    DWORD stored = 0;
    // Room for one character more than the name and a terminator. A longer stored name either
    // fails to load or compares unequal, so it can't pass as a match by being cut.
    std::vector<WCHAR> text(u16_len(name) + 2);
    if (local_LoadFlag(printer, finfo, list[i], &stored) && stored == flag &&
        local_LoadText(printer, finfo, list[i], kName, text.data(), static_cast<DWORD>(text.size())) &&
        std::u16string(text.data()) == name) {
      return list[i];
    }
  }
  return -1;
}

// Makes or refreshes this model's built-in favourites. list is both input and output: numbers
// already in it keep their places and new ones are added at the end.
BOOL CreateCurrentUserBaseSel(HANDLE printer, Finfo* finfo, LPCWSTR deviceName, WORD* list, DWORD maxCount)
{
  if (!finfo || !finfo->main || !list || maxCount == 0) return FALSE;
  DWORD n = local_Count(list, maxCount);
  // Made once and copied for each favourite below, so the settings of one don't carry over into
  // the next.
  std::vector<BYTE> defaults(KVTDM_FULL_SIZE, 0);
  if (cdm_SetDefaultDevmode(finfo, defaults.data(), defaults.size(), nullptr, deviceName) != 1) return FALSE;

  WORD field = 0;
  DWORD items = 0;
  WCHAR* optionName = nullptr;
  DddOption* option = nullptr;
  WORD error = 0;
  if (cdddGetSelectItemInfo(finfo, FAVORITE_SELECT_ITEM, &field, &items, &optionName, &option, &error)) {
    // Just the item count is needed from this call, so the option is released at once.
    cdddSelectItemInfoFree(option);
  } else if (error == CDDD_ERR_NOTFOUND) {
    items = 0;  // the model has no built-in favourites
  } else {
    return FALSE;
  }

  // Item 0 is no favourite; item k is the select item's choice k + 1.
  for (DWORD k = 1; k < items; ++k) {
    DddGUIData* gui = nullptr;
    if (!cdddGetSelectItemData(finfo, FAVORITE_SELECT_ITEM, static_cast<WORD>(k + 1), &gui, &error)) return FALSE;
    void* value = nullptr;
    WCHAR* text = nullptr;
    WORD type = 0;
    cdddGetSelectItemForDataTbl(gui, &value, &text, &type, nullptr);
    const std::u16string display = text ? std::u16string(text) : std::u16string();
    const WORD id = local_ItemId(value, type);
    // Value and text came from gui, so the id and display text are taken from them before it is
    // freed.
    cdddSelectItemDataFree(&gui);
    // The last separator counts: with two of them, the first stays in the name. Without one, the
    // whole text is the name and the comment is empty.
    const std::size_t cut = display.rfind(kCommentSeparator);
    const std::u16string name = cut == std::u16string::npos ? display : display.substr(0, cut);
    const std::u16string comment = cut == std::u16string::npos ? std::u16string() : display.substr(cut + 1);

    void* record = nullptr;
    if (ddd_GetDataByIDX(DDD_READ_ALL, finfo->main, finfo->companion, 21, id, 0, &record) != DDD_OK) return FALSE;
    std::vector<BYTE> devmode = defaults;
    local_ApplySettings(record, devmode.data());
    ddd_Free(&record, DDD_KIND_FROM_HEADER);

    int number = local_SearchCurrentUserUserSel(printer, finfo, devmode.data(), list, maxCount, name.c_str(),
                                                FAVORITE_FLAG_BUILTIN);
    // Not stored yet under this name, so it gets a free number and a place at the end of the list.
    if (number < 0) {
      const DWORD made = CreateFavoriteIndex(list, maxCount);
      if (made == FAVORITE_NO_NUMBER || n >= maxCount) return FALSE;
      list[n++] = static_cast<WORD>(made);
      // Keeps the list terminated for the next round, whose search and number choice count up to
      // the first zero.
      if (n < maxCount) list[n] = 0;
      number = static_cast<int>(made);
    }
    const DWORD flag = FAVORITE_FLAG_BUILTIN;
    // An empty comment is written as well, which replaces an older comment when a number is
    // reused.
    if (!SaveCurrentUserUserSel(printer, finfo, static_cast<DWORD>(number), devmode.data(), name.c_str(),
                                comment.c_str(), &flag)) {
      return FALSE;
    }
  }
  if (n < maxCount) list[n] = 0;
  // Saved last, when every favourite added above is in the store. After an earlier failure the
  // stored list is unchanged, though the caller's copy may already have grown.
  return SaveCurrentUserUserInfo(printer, finfo, list, maxCount);
}

// Loads the parts whose output pointer isn't null. The devmode comes first because it can cause
// the built-in favourites to be rewritten, possibly under this same number; name, comment and flag
// are read afterwards and so show what is stored then.
BOOL LoadCurrentUserUserSel(HANDLE printer, Finfo* finfo, const BYTE* currentDevmode, const BYTE*, DWORD number,
                            BYTE* devmode, WCHAR* name, DWORD nameChars, WCHAR* comment, DWORD commentChars,
                            DWORD* flag, DWORD maxCount)
{
  if (devmode) {
    std::vector<BYTE> stored;
    DWORD type = 0;
    if (local_Load(printer, finfo, number, kDevmode, &stored, &type) != 0) return FALSE;
    if (UpgradeUserSelDevmode(printer, stored.data(), stored.size(), devmode, KVTDM_FULL_SIZE) == UPGRADE_FAILED) {
      return FALSE;
    }
    // The model the favourite was saved for: its own devmode's, before the
    // upgrade (which gives another model's devmode the defaults of this one).
    std::vector<BYTE> padded(KVTDM_FULL_SIZE, 0);
    // The model name is read from a full-size devmode, so a shorter stored one is filled with
    // zeros and a longer one cut.
    std::memcpy(padded.data(), stored.data(), std::min(stored.size(), padded.size()));
    std::u16string current;
    std::u16string loaded;
    if (!local_ModelName(currentDevmode, &current) || !local_ModelName(padded.data(), &loaded)) return FALSE;
    if (current != loaded) {
      DWORD storedFlag = 0;
      // A user's favourite of another model is not offered.
      if (!local_LoadFlag(printer, finfo, number, &storedFlag) || storedFlag != FAVORITE_FLAG_BUILTIN) return FALSE;
      // The built-in favourites of this model are made again over the
      // user's own, which keep their numbers and places.
      std::vector<WORD> list(maxCount, 0);
      std::vector<WORD> kept(maxCount, 0);
      // Without a readable list, the built-in favourites are made as if none were listed.
      if (maxCount == 0 || !LoadCurrentUserUserInfo(printer, finfo, list.data(), maxCount)) list.assign(maxCount, 0);
      DWORD k = 0;
      for (DWORD i = 0; i < maxCount && list[i] != 0; ++i) {
        DWORD listedFlag = 0;
        // A number whose flag can't be read is kept as the user's own. With 1, 2, 3 listed and 1
        // and 3 built-in, kept holds 2, and new built-in favourites get 1, 3 and then 4.
        if (!local_LoadFlag(printer, finfo, list[i], &listedFlag) || listedFlag != FAVORITE_FLAG_BUILTIN) {
          kept[k++] = list[i];
        }
      }
      // Also stores the new list, in which the kept numbers come first, followed by the built-in
      // ones.
      if (!CreateCurrentUserBaseSel(printer, finfo, current.c_str(), kept.data(), maxCount)) return FALSE;
    }
  }
  // A part that was asked for but is missing, of the wrong type or too long fails the whole call,
  // though outputs filled before it stay filled.
  if (name && !local_LoadText(printer, finfo, number, kName, name, nameChars)) return FALSE;
  if (comment && !local_LoadText(printer, finfo, number, kComment, comment, commentChars)) return FALSE;
  if (flag && !local_LoadFlag(printer, finfo, number, flag)) return FALSE;
  return TRUE;
}
