/*
 * Holds a sheet's favourites in a work area in memory and carries additions, imports and the
 * closing sheet's settings over to the per-user store. The area has to be allocated before
 * anything is added or imported, and closing frees it. In the area a favourite is found by its
 * position, in the store by its number, and each entry carries that number to link the two. Adding
 * writes the order list, the favourite and its margins in one transaction, while an import appends
 * to the area and leaves the stored order list alone.
 */
#include "ui-pages/favorites/favorite_dialogs.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/constraint/cnst_engine.h"
#include "core/constraint/cnst_solve.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/favorites/favorite_store.h"
#include "core/settings/cdm_value.h"
#include "core/settings/qzlib_settings.h"
#include "core/stores/ppmgn.h"
#include "platform/base/memory.h"
#include "platform/system/msgbox.h"
#include "platform/system/sysroot.h"
#include "platform/system/transaction.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/constraint/cnst_alldev.h"
#include "ui-pages/favorites/favorite_file.h"

namespace {

// The zeroed allocation supplies the terminator. Null text gives an empty string, so a null result
// can only mean that memory ran out.
WCHAR* local_Copy(LPCWSTR text) {
  const std::size_t n = text != nullptr ? std::char_traits<char16_t>::length(text) : 0;
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, sizeof(WCHAR) * (n + 1)));
  if (out != nullptr && n != 0) std::memcpy(out, text, sizeof(WCHAR) * n);
  return out;
}

// Copies text into room characters, cut; true when it fitted.
bool local_CopyInto(WCHAR* out, DWORD room, LPCWSTR text) {
  const std::size_t n = text != nullptr ? std::char_traits<char16_t>::length(text) : 0;
  // One character is kept for the terminator, so room must be at least 1. With 80 characters and
  // room for 34, k is 33 and out[33] gets the zero.
  const std::size_t k = n < room ? n : room - 1;
  if (k != 0) std::memcpy(out, text, sizeof(WCHAR) * k);
  out[k] = 0;
  return k == n;
}

HINSTANCE local_Module(HINSTANCE module) { return module != nullptr ? module : resource_get_hInstance(); }

std::u16string local_String(HINSTANCE module, UINT id) {
  std::u16string s;
  uiCom_LoadString(local_Module(module), id, &s);
  return s;
}

// A warning box of a message string with its arguments (string arguments as
// texts); the box's answer, or -1 when the text cannot be made.
int local_Box(HINSTANCE module, HWND owner, UINT style, UINT id, ...) {
  WCHAR* text = nullptr;
  va_list args;
  va_start(args, id);
  const int made = uiMakeMsgV(local_Module(module), &text, 1024, id, args);
  va_end(args);
  if (!made || text == nullptr) return -1;
  const int answer = uiMsgWindow(owner, FAVDLG_MSG_CAPTION, nullptr, style, -3, text);
  GlobalFree(text);
  return answer;
}

// An unreadable number gives 0, just like a stored 0, so callers cannot tell the two apart.
DWORD local_Number(const BYTE* devmode, WORD id) {
  DWORD v = 0;
  return cdm_GetNumber(id, devmode, KVTDM_FULL_SIZE, nullptr, &v) == 1 ? v : 0;
}

}  // namespace

// ---- Work area --------------------------------------------------------------------------------

UserSelWorkArea* uiUedAllocUserSelWorkArea(DWORD maxCount) {
  // Favourite numbers go up to maxCount and are kept as WORDs in the order lists, hence the upper
  // limit.
  if (maxCount == 0 || maxCount > 0xFFFF) return nullptr;
  auto* area = static_cast<UserSelWorkArea*>(GlobalAlloc(GPTR, sizeof(UserSelWorkArea)));
  if (area == nullptr) return nullptr;
  area->devmode = static_cast<BYTE*>(GlobalAlloc(GPTR, KVTDM_FULL_SIZE));
  area->entries = static_cast<FavEntry*>(GlobalAlloc(GPTR, sizeof(FavEntry) * maxCount));
  area->maxCount = maxCount;
  // A half-built area can go to the normal release, because that tests both pointers and the
  // zeroed count keeps it from visiting entries.
  if (area->devmode == nullptr || area->entries == nullptr) {
    uiUedFreeUserSelWorkArea(area);
    return nullptr;
  }
  return area;
}

void uiUedFreeUserSelWorkArea(UserSelWorkArea* area) {
  if (area == nullptr) return;
  // The comments go first, since their pointers live in the entries array that is freed next.
  for (DWORD i = 0; area->entries != nullptr && i < area->count; ++i)
    if (area->entries[i].comment != nullptr) GlobalFree(area->entries[i].comment);
  if (area->entries != nullptr) GlobalFree(area->entries);
  if (area->devmode != nullptr) GlobalFree(area->devmode);
  GlobalFree(area);
}

BOOL favdlg_InsertEntry(UserSelWorkArea* area, DWORD position, LPCWSTR name, LPCWSTR comment, DWORD flag,
                        DWORD number, DWORD builtin) {
  if (area == nullptr || area->entries == nullptr || area->count >= area->maxCount || position > area->count)
    return FALSE;
  FavEntry e{};
  local_CopyInto(e.name, FAVDLG_NAME_CHARS, name);
  e.comment = local_Copy(comment);
  // All that can fail comes before the list is touched, so a refused insertion leaves it as it
  // was.
  if (e.comment == nullptr) return FALSE;
  e.flag = flag;
  e.number = number;
  e.builtin = builtin;
  // The check of count against maxCount guarantees the extra slot. With 2 entries and position 0,
  // both move up to 1 and 2; with position 2 nothing moves.
  std::memmove(area->entries + position + 1, area->entries + position, sizeof(FavEntry) * (area->count - position));
  // The plain copy hands the comment's ownership to the array, so e.comment must not be freed
  // here.
  area->entries[position] = e;
  ++area->count;
  return TRUE;
}

BOOL favdlg_RemoveEntry(UserSelWorkArea* area, DWORD position) {
  if (area == nullptr || area->entries == nullptr || position >= area->count) return FALSE;
  if (area->entries[position].comment != nullptr) GlobalFree(area->entries[position].comment);
  std::memmove(area->entries + position, area->entries + position + 1,
               sizeof(FavEntry) * (area->count - position - 1));
  --area->count;
  // After the shift the old last slot still holds the same comment pointer as its neighbour.
  // Clearing it leaves one owner; removing entry 0 of 3 moves 1 and 2 down and clears slot 2.
  area->entries[area->count] = FavEntry{};
  return TRUE;
}

int favdlg_FindEntryByName(const UserSelWorkArea* area, LPCWSTR name, DWORD flag) {
  if (area == nullptr || name == nullptr) return -1;
  // The comparison is exact, case included: "mine" does not find "Mine".
  const std::u16string_view want(name);
  for (DWORD i = 0; i < area->count; ++i) {
    if (flag != 0xFFFFFFFF && area->entries[i].flag != flag) continue;
    if (std::u16string_view(area->entries[i].name) == want) return static_cast<int>(i);
  }
  return -1;
}

DWORD local_GetNoUseUserSelIndex(const UserSelWorkArea* area) {
  if (area == nullptr) return 0;
  // With numbers 1 and 3 in use, 1 is found taken and 2 is returned, wherever the entries stand in
  // the list.
  for (DWORD n = 1; n <= area->maxCount; ++n) {
    bool used = false;
    for (DWORD i = 0; i < area->count && !used; ++i) used = area->entries[i].number == n;
    if (!used) return n;
  }
  return 0;
}

void favdlg_UsedNumbers(const UserSelWorkArea* area, WORD* list) {
  if (area == nullptr || list == nullptr) return;
  // The unused tail is filled with zeros. A full area leaves no zero at the end, so a reader needs
  // maxCount as well.
  for (DWORD i = 0; i < area->maxCount; ++i) list[i] = i < area->count ? static_cast<WORD>(area->entries[i].number) : 0;
}

BOOL favdlg_SaveOrDeleteMargins(HANDLE printer, Finfo* finfo, DWORD number, const BYTE* devmode, int hostAnswer) {
  if (local_Number(devmode, 0x0183) == 1)
    return SaveCurrentUserUserSelPpMgn(printer, finfo, number, static_cast<int>(local_Number(devmode, 0x0007)),
                                       hostAnswer);
  // Deleting when the switch is off keeps margins stored earlier under the same number from
  // applying to the new favourite.
  return DeleteCurrentUserUserSelPpMgn(printer, finfo, number);
}

// ---- Add ------------------------------------------------------------------------------------

FavAddResult favdlg_AddFavorite(HWND owner, const FavSheet& sheet, UserSelWorkArea* area, LPCWSTR name,
                                LPCWSTR comment) {
  if (area == nullptr || name == nullptr || sheet.devmode == nullptr) return FavAddResult::Failed;
  std::vector<WORD> order(area->maxCount, 0);
  // Only this copy of the stored list is edited until the transaction below, so returning early
  // writes nothing to the store.
  if (!LoadCurrentUserUserInfo(sheet.printer, sheet.finfo, order.data(), area->maxCount)) return FavAddResult::Failed;
  const int same = favdlg_FindEntryByName(area, name);
  if (same >= 0) {
    if (area->entries[same].flag == FAVDLG_FLAG_PRESET) return FavAddResult::PresetName;
    // The new favourite takes the place of the user's favourite of that name.
    favorder_Remove(order.data(), area->maxCount, static_cast<WORD>(area->entries[same].number));
    favdlg_RemoveEntry(area, static_cast<DWORD>(same));
  }
  // This runs after the removal above, so replacing a favourite works even when all 5 of 5 places
  // were taken. Both counts are tested because an import adds to the area without adding to the
  // order list.
  if (favorder_Count(order.data(), area->maxCount) >= area->maxCount || area->count >= area->maxCount) {
    const std::u16string what = local_String(sheet.module, FAVDLG_STR_FAVOURITE);
    local_Box(sheet.module, owner, MB_ICONEXCLAMATION, FAVDLG_MSG_FULL, what.c_str(), static_cast<int>(area->maxCount));
    return FavAddResult::Full;
  }
  // The number is chosen after the removal. From {1, 3} with 3 replaced, 2 is the first free one,
  // and the saved list becomes {2, 1}.
  const DWORD number = CreateFavoriteIndex(order.data(), area->maxCount);
  if (number == FAVORITE_NO_NUMBER) return FavAddResult::Failed;
  favorder_PutFront(order.data(), area->maxCount, static_cast<WORD>(number));
  // Order list, favourite and margins change together or not at all.
  const DWORD flag = FAVDLG_FLAG_USER;
  const DWORD rc = zk_transaction(true, [&]() -> DWORD {
    if (!SaveCurrentUserUserInfo(sheet.printer, sheet.finfo, order.data(), area->maxCount) ||
        !SaveCurrentUserUserSel(sheet.printer, sheet.finfo, number, sheet.devmode, name,
                                comment != nullptr ? comment : u"", &flag) ||
        !favdlg_SaveOrDeleteMargins(sheet.printer, sheet.finfo, number, sheet.devmode, sheet.hostAnswer))
      return ERROR_CAN_NOT_COMPLETE;
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return FavAddResult::Failed;
  // Position 0 matches the new number's place at the front of the order list.
  if (!favdlg_InsertEntry(area, 0, name, comment, FAVDLG_FLAG_USER, number, FAVDLG_FIRST_BUILTIN))
    return FavAddResult::Failed;
  // This setting is a position, not a favourite number, so it must be 0 like area->selected.
  cdm_PutNumber(FAVDLG_SELECTED_ID, sheet.devmode, KVTDM_FULL_SIZE, sheet.printerData, 0);
  area->selected = 0;
  area->modified = FALSE;
  return FavAddResult::Added;
}

// ---- Import ----------------------------------------------------------------------------------

BOOL uiDspUed_CheckFile(HWND owner, const FavSheet& sheet, UserSelWorkArea* area, LPCWSTR path) {
  if (area == nullptr || path == nullptr || area->count >= area->maxCount) return FALSE;
  std::vector<WORD> used(area->maxCount, 0);
  // The numbers come from the area and not from the stored order list, which may not yet have
  // those of earlier imports.
  favdlg_UsedNumbers(area, used.data());
  std::vector<BYTE> devmode(KVTDM_FULL_SIZE, 0);
  WCHAR name[FAVFILE_NAME_CHARS] = {};
  WCHAR comment[FAVFILE_COMMENT_CHARS] = {};
  DWORD number = 0;
  if (!local_CheckUserSelFile(sheet.printer, sheet.finfo, sheet.devmode, sheet.printerData, used.data(),
                              area->maxCount, path, devmode.data(), name, comment, &number)) {
    local_Box(sheet.module, owner, MB_ICONEXCLAMATION, FAVDLG_MSG_BAD_FILE, path);
    return FALSE;
  }
  // The rules of the sheet's model, on a copy of the printer data the check may change.
  std::vector<BYTE> printerData(KVTDM_PRINTERDATA_SIZE, 0);
  if (sheet.printerData != nullptr) std::memcpy(printerData.data(), sheet.printerData, KVTDM_PRINTERDATA_SIZE);
  UiComAllConstCheck* check = nullptr;
  const CnsUnitInfo unit = sheet.unit;
  if (!uiComAllConstCheckCreate(local_Module(sheet.module), sheet.printer, sheet.finfo, devmode.data(), 0, printerData.data(),
                                sheet.formConversion, ALLCHECK_DEVMODE | ALLCHECK_POSTER, TRUE, 711, &unit, &check))
    return FALSE;
  // A successful creation that leaves check null means no rule was broken, and the import goes on
  // without a question.
  if (check != nullptr) {
    std::u16string conflict;
    BOOL end = FALSE;
    for (int i = 0; !end; ++i) {
      const WCHAR* t = uiComAllConstCheckStrGet(check, i, &end);
      // The call that sets end may still return a text, so the text is used before the loop tests
      // end. Line breaks go only between texts.
      if (t == nullptr || *t == 0) continue;
      if (!conflict.empty()) conflict += u"\r\n";
      conflict += t;
    }
    uiComAllConstCheckDestroy(&check);
    const std::u16string what = local_String(sheet.module, FAVDLG_STR_FAVOURITE);
    const int answer = local_Box(sheet.module, owner, MB_OKCANCEL | MB_ICONEXCLAMATION, FAVDLG_MSG_CONFLICT, what.c_str(), name,
                                 conflict.c_str());
    // A box that could not be made answers -1 and so counts as a refusal.
    if (answer != IDOK) return FALSE;
    const DWORD flag = FAVDLG_FLAG_USER;
    // The favourite was already stored when the file was read. It is saved again because the rule
    // check may have changed devmode since.
    if (!SaveCurrentUserUserSel(sheet.printer, sheet.finfo, number, devmode.data(), name, comment, &flag))
      return FALSE;
  }
  return favdlg_InsertEntry(area, area->count, name, comment, FAVDLG_FLAG_USER, number, FAVDLG_FIRST_BUILTIN);
}

// ---- Default folder --------------------------------------------------------------------------

BOOL local_CreateFavoriteDir(const FavSheet& sheet, std::u16string* folder) {
  if (sheet.finfo == nullptr) return FALSE;
  std::u16string path;
  if (qzLib_IsPCL6Driver(sheet.finfo->main)) {
    WCHAR windows[MAX_PATH + 1] = {};
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH + 1);
    // The function returns 0 on failure and the needed size when the buffer is too small. A path
    // without a drive letter, such as a network path, also takes the fallback.
    if (n == 0 || n > MAX_PATH || n < 2 || windows[1] != u':') {
      path = FAVDLG_FALLBACK_FOLDER;
    } else {
      // Only the drive, such as "C:", is kept, so the string must bring its own leading backslash.
      path = std::u16string(windows, 2) + local_String(sheet.module, FAVDLG_FOLDER_STRING);
    }
  } else {
    CdmValue def;
    if (cdmGetDefaultData(sheet.finfo, FAVDLG_FOLDER_ID, &def) == 1) {
      // The text is copied into path before the block is released below.
      if (def.type == CDM_TYPE_STRING && def.block != nullptr) path = static_cast<const WCHAR*>(def.block);
      cdmDmIdDefaultDataFree(FAVDLG_FOLDER_ID, &def);
    }
  }
  // No default in the device description leaves path empty; nothing is created and *folder stays
  // untouched.
  if (path.empty() || path.size() > MAX_PATH) return FALSE;
  // The path is handed over before the folder is created, so the caller has it even when creation
  // fails.
  if (folder != nullptr) *folder = path;
  return uiCom_CreateDirectory(path.c_str()) ? TRUE : FALSE;
}

// ---- Closing ---------------------------------------------------------------------------------

BOOL uiUedCloseUserSel(UiData* uiData, BYTE* devmode, BYTE* printerData, BOOL save) {
  if (uiData == nullptr) return FALSE;
  BOOL ok = TRUE;
  if (save && devmode != nullptr) {
    const CnstContext ctx{uiData->finfo, devmode, printerData};
    // This works on devmode itself and must come before the save, which would otherwise store the
    // unconverted forms.
    cnstDev_ChangeFormIdToPaperId(uiData->printer, &ctx);
    const DWORD rc = zk_transaction(true, [&]() -> DWORD {
      if (!SaveCurrentUserUserSel(uiData->printer, uiData->finfo, 2, devmode, nullptr, nullptr, nullptr) ||
          !favdlg_SaveOrDeleteMargins(uiData->printer, uiData->finfo, 2, devmode))
        return ERROR_CAN_NOT_COMPLETE;
      return ERROR_SUCCESS;
    });
    ok = rc == ERROR_SUCCESS;
  }
  // This runs whether or not the save worked. Clearing the pointer makes a second close harmless,
  // since releasing null does nothing.
  uiUedFreeUserSelWorkArea(static_cast<UserSelWorkArea*>(uiData->userSelWorkArea));
  uiData->userSelWorkArea = nullptr;
  return ok;
}
