/*
 * Runs the add dialog of the favourites: each control has a handler, and they share the sheet's
 * UserSelWorkArea. When the page becomes active the handlers fill the fields from the area, and
 * when a field loses the focus or OK is pressed they check its text and copy it back. OK validates
 * both fields first, then saves from the area's texts and not from the controls, so a text counts
 * only once its handler has accepted it. A handler that answers non-zero to UI_WM_VALIDATE keeps
 * the dialog open.
 */
#include "ui-pages/favorites/favorite_adddlg.h"

#include <string>

#include "core/common/qzlib_module.h"
#include "platform/base/memory.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/data/uicom_sheet.h"
#include "ui-pages/favorites/favorite_dialogs.h"
#include "ui-pages/favorites/favorite_file.h"

namespace {

constexpr UiButtonTable kOk{UI_BTN_OK, nullptr, {0, 0}};

UserSelWorkArea* local_Area(MsgInfo* info) {
  return info != nullptr ? static_cast<UserSelWorkArea*>(uiGetUserSelWorkAreabyHDlg(info->dlg)) : nullptr;
}

// Gives an empty string when the control is missing. The buffer has one unit more than the
// reported length for the terminator, and the result is then cut at the first zero, because the
// reported length may be larger than the text really copied.
std::u16string local_Text(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return {};
  const int n = GetWindowTextLengthW(item);
  std::u16string text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, u'\0');
  GetWindowTextW(item, text.data(), static_cast<int>(text.size()));
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// Message 425 for the name or the comment: field name, 1, the limit, the
// limit in single-byte and in double-byte characters.
void local_BadText(HWND dialog, bool name) {
  std::u16string field;
  uiCom_LoadString(resource_get_hInstance(), name ? FAVDLG_STR_NAME : FAVDLG_STR_COMMENT, &field);
  const int max = name ? FAVDLG_NAME_MAX : FAVDLG_COMMENT_MAX;
  WCHAR* text = nullptr;
  // The message text is handed back in a block this function must free, after the box has closed.
  // If it cannot be made, no box appears and the caller still refuses the input.
  if (!uiMakeMsg(&text, 1024, FAVDLG_MSG_BAD_TEXT, field.c_str(), 1, max, max, max / 2) || text == nullptr) return;
  uiMsgWindow(dialog, FAVDLG_MSG_CAPTION, nullptr, MB_ICONEXCLAMATION, -3, text);
  GlobalFree(text);
}

void local_NameUsed(HWND dialog, LPCWSTR name) {
  std::u16string what;
  uiCom_LoadString(resource_get_hInstance(), FAVDLG_STR_FAVOURITE, &what);
  WCHAR* text = nullptr;
  if (!uiMakeMsg(&text, 1024, FAVDLG_MSG_NAME_USED, what.c_str(), name) || text == nullptr) return;
  uiMsgWindow(dialog, FAVDLG_MSG_CAPTION, nullptr, MB_ICONEXCLAMATION, -3, text);
  GlobalFree(text);
}

// Field checks are passed over while the dialog closes through Cancel.
bool local_Cancelling(HWND dialog) {
  // The checks run when a field loses the focus, so the control that has it now tells where the
  // user went. Without this test, leaving a bad name by pressing Cancel would first bring up an
  // error box.
  HWND focus = GetFocus();
  return focus != nullptr && (focus == GetDlgItem(dialog, 1091) || focus == GetDlgItem(dialog, IDCANCEL));
}

// The name: 0 right (copied to the area), 1 wrong (the area's name back in the combo).
LRESULT local_CheckName(MsgInfo* info, UserSelWorkArea* area, bool all) {
  // Serves both the loss of focus (all false) and the validation by OK (all true). Only presets
  // are searched for the name, so the name of a user's favourite passes and can be used to replace
  // that favourite.
  const std::u16string name = local_Text(info->dlg, FAVDLG_ADD_NAME);
  const int same = favdlg_FindEntryByName(area, name.c_str(), FAVDLG_FLAG_PRESET);
  if (favdlg_NameOk(name.c_str(), 0x0202) && same < 0) {
    // The copy has no length test of its own and must stay behind favdlg_NameOk.
    std::char_traits<char16_t>::copy(area->name, name.c_str(), name.size());
    area->name[name.size()] = 0;
    return 0;
  }
  // During OK's validation no box is shown and the typed name stays in the combo; the focus moves
  // and the 1 stops the save.
  if (all) {
    SetFocus(GetDlgItem(info->dlg, FAVDLG_ADD_COMMENT));
    return 1;
  }
  if (same >= 0)
    local_NameUsed(info->dlg, name.c_str());
  else
    local_BadText(info->dlg, true);
  // The area still holds the last accepted name, which is empty if none was accepted yet.
  SetDlgItemTextW(info->dlg, FAVDLG_ADD_NAME, area->name);
  SetFocus(GetDlgItem(info->dlg, FAVDLG_ADD_NAME));
  return 1;
}

}  // namespace

LRESULT uiUadNameEditComb(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl*, const void*) {
  UserSelWorkArea* area = local_Area(info);
  if (area == nullptr) return 0;
  if (message == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr == nullptr || hdr->code != PSN_SETACTIVE) return 0;
    HWND combo = GetDlgItem(info->dlg, FAVDLG_ADD_NAME);
    // Emptying the list first keeps a second activation from doubling the entries. It also clears
    // the edit part, so the area's name is put in last.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (DWORD i = 0; i < area->count; ++i)
      if (area->entries[i].flag == FAVDLG_FLAG_USER)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(area->entries[i].name));
    SendMessageW(combo, CB_LIMITTEXT, FAVDLG_NAME_MAX, 0);
    SetWindowTextW(combo, area->name);
    return 0;
  }
  if (message == UI_WM_VALIDATE) return local_CheckName(info, area, true);
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_KILLFOCUS && !local_Cancelling(info->dlg))
    return local_CheckName(info, area, false);
  return 0;
}

LRESULT uiUadCommentEdit(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl*, const void*) {
  UserSelWorkArea* area = local_Area(info);
  if (area == nullptr) return 0;
  if (message == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr == nullptr || hdr->code != PSN_SETACTIVE) return 0;
    SendDlgItemMessageW(info->dlg, FAVDLG_ADD_COMMENT, EM_LIMITTEXT, FAVDLG_COMMENT_MAX, 0);
    SetDlgItemTextW(info->dlg, FAVDLG_ADD_COMMENT, area->comment);
    return 0;
  }
  const bool all = message == UI_WM_VALIDATE;
  // Goes on only for OK's validation or for a loss of focus that does not lead to Cancel. Unlike
  // the name, a bad comment is replaced by the old one in both cases; only the box is left out
  // during validation.
  if (!all && !(message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS && !local_Cancelling(info->dlg))) return 0;
  const std::u16string comment = local_Text(info->dlg, FAVDLG_ADD_COMMENT);
  if (favdlg_CommentOk(comment.c_str())) {
    std::char_traits<char16_t>::copy(area->comment, comment.c_str(), comment.size());
    area->comment[comment.size()] = 0;
    return 0;
  }
  if (!all) local_BadText(info->dlg, false);
  SetDlgItemTextW(info->dlg, FAVDLG_ADD_COMMENT, area->comment);
  SetFocus(GetDlgItem(info->dlg, FAVDLG_ADD_COMMENT));
  return 1;
}

LRESULT uiUadOKButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                      const void* typeTable) {
  // UI_WM_VALIDATE is not a command, so if the validation below reaches this button too, it goes
  // to uiButton and does not start a second save.
  if (info == nullptr || message != WM_COMMAND) return uiButton(info, message, wParam, lParam, record, typeTable);
  UserSelWorkArea* area = local_Area(info);
  LParamTbl* mine = uiTabGetUiLParamTblPtr(info->dlg);
  if (area == nullptr || mine == nullptr || mine->current == nullptr || mine->uiData == nullptr) return 0;
  UiIdTbl const* table = uiWndInfo_UserAdd.controlInfo->table;
  if (uiAllControl(info, UI_WM_VALIDATE, 0, 0, table, static_cast<int>(uiWndInfo_UserAdd.controlInfo->count), 0) !=
      0)
    return 0;
  // info was lent out for the validation under another message, so the command is put back before
  // it is used further.
  info->message = message;
  // An empty name passes the field check, so that the user can leave the combo without a box, and
  // is stopped here by the stricter flags.
  if (!favdlg_NameOk(area->name, 0x0102)) {
    local_BadText(info->dlg, true);
    SetFocus(GetDlgItem(info->dlg, FAVDLG_ADD_NAME));
    return 0;
  }
  FavSheet sheet{};
  sheet.printer = mine->uiData->printer;
  sheet.finfo = mine->uiData->finfo;
  sheet.devmode = mine->current->devmode;
  sheet.printerData = mine->current->printerData;
  uiCom_GetPaperSizeUnit(mine->uiData, &sheet.unit);
  sheet.hostAnswer = uiData_HostAnswer(mine->uiData, info->dlg);
  // Only Added goes on to close the dialog. With a full list the focus returns to the name, and
  // any other result leaves the dialog open as it is, with the texts still in the area.
  switch (favdlg_AddFavorite(info->dlg, sheet, area, area->name, area->comment)) {
    case FavAddResult::Added: break;
    case FavAddResult::Full: SetFocus(GetDlgItem(info->dlg, FAVDLG_ADD_NAME)); return 0;
    default: return 0;
  }
  // Closed as OK: the frame copies the settings, 0x01BA included, back to the page.
  info->message = message;
  // kOk is passed in place of typeTable, so the dialog closes as OK whatever the caller handed in.
  return uiButton(info, message, wParam, lParam, record, &kOk);
}

namespace {
const UiIdTbl kAddTable[] = {
    {FAVDLG_ADD_NAME, 0, nullptr, UI_CT_NONE, uiUadNameEditComb, nullptr, UI_NONE, UI_NONE, nullptr},
    {FAVDLG_ADD_COMMENT, 0, nullptr, UI_CT_NONE, uiUadCommentEdit, nullptr, UI_NONE, UI_NONE, nullptr},
    {1092, 0, nullptr, UI_CT_BUTTON, uiUadOKButton, &kOk, UI_NONE, UI_NONE, &ComSubIdTbl_Admin},
};
// The 3 is the number of records in kAddTable and must change with it: uiUadOKButton takes its
// validation count from here.
const uiControlInfo kAddInfo{kAddTable, 3, 0, nullptr, nullptr, 0};
}  // namespace

const uiWndInfo uiWndInfo_UserAdd{FAVDLG_ADD_DLGNO, &kAddInfo, nullptr};
// Buttons refer to this array without a count, so the zero record has to stay last.
const Dialog uiDlgUserAddDialogs[] = {
    {FAVDLG_ADD_TEMPLATE, uiDlgProc<FAVDLG_ADD_DLGNO, UI_WND_CHILDDLG>, FAVDLG_ADD_DLGNO, UI_NONE, 0},
    {0, nullptr, 0, UI_NONE, 0},
};
