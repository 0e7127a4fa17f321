/*
 * Works on a copy of the favourites: WM_INITDIALOG turns the entries of the shared UserSelWorkArea
 * into EditItem objects hung on the lines of the list box, and renames, comments and moves change
 * those objects and their order. OK checks the fields, writes the lines to the user's storage and
 * rebuilds the work area from them. Import and delete change the work area at once, so Cancel
 * takes the imports out again and works out the selection anew. local_ShowSelected loads the
 * selected favourite's settings into area->devmode, which feeds both the tree and the export. It
 * has to run after every change of the selected line.
 */
#include "ui-pages/favorites/favorite_editdlg.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/devmode/kvtdevmode.h"
#include "core/favorites/favorite_store.h"
#include "core/selectitem/cdm_selectitem.h"
#include "core/settings/ddm_tables.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "platform/base/memory.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/data/uicom_sheet.h"
#include "ui-pages/favorites/favorite_dialogs.h"
#include "ui-pages/favorites/favorite_file.h"
#include "ui-pages/favorites/favorite_treesrc.h"

namespace {

// One line of the list: own copies of the favourite's texts.
struct EditItem {
  std::u16string name, comment;
  // flag decides whether the line may be edited, number identifies the favourite in storage and in
  // the work area, and builtin is the index of its icon in the select item list.
  DWORD flag, number, builtin;
};

// What one run of the dialog keeps besides the list.
struct EditState {
  std::vector<DWORD> imported;  // numbers read from files since the dialog opened
  // Position that was selected when the dialog opened. OK and Cancel both start from it to find
  // where the selection belongs after deletes and moves.
  int startSelected = 0;
};
constexpr const char16_t* kPropState = u"ZkUserEditState";

// Takes a null info as well, so a handler that tests the returned area for null needs no separate
// test of info.
UserSelWorkArea* local_Area(MsgInfo* info) {
  return info != nullptr ? static_cast<UserSelWorkArea*>(uiGetUserSelWorkAreabyHDlg(info->dlg)) : nullptr;
}
// The state exists from WM_INITDIALOG to WM_DESTROY of the list handler; outside that span the
// result is null.
EditState* local_State(HWND dialog) { return static_cast<EditState*>(GetPropW(dialog, kPropState)); }

HWND local_ListBox(HWND dialog) { return GetDlgItem(dialog, FAVDLG_EDIT_LIST); }
int local_Count(HWND dialog) { return static_cast<int>(SendMessageW(local_ListBox(dialog), LB_GETCOUNT, 0, 0)); }
int local_Selected(HWND dialog) { return static_cast<int>(SendMessageW(local_ListBox(dialog), LB_GETCURSEL, 0, 0)); }
// LB_GETCURSEL gives -1 when nothing is selected, and the range check turns that into nullptr.
// Callers can therefore pass local_Selected straight in and test just the item.
EditItem* local_Item(HWND dialog, int line) {
  if (line < 0 || line >= local_Count(dialog)) return nullptr;
  return reinterpret_cast<EditItem*>(SendMessageW(local_ListBox(dialog), LB_GETITEMDATA, static_cast<WPARAM>(line), 0));
}

// The line takes over the item, which stays alive until local_TakeLine hands it back. The data
// goes to the index LB_INSERTSTRING returns, and a negative result is an error code, not a line.
void local_InsertLine(HWND dialog, int at, EditItem* item) {
  HWND list = local_ListBox(dialog);
  const LRESULT line = SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(item->name.c_str()));
  if (line >= 0) SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(item));
}
// Takes a line out; the item stays the caller's.
EditItem* local_TakeLine(HWND dialog, int line) {
  EditItem* item = local_Item(dialog, line);
  SendMessageW(local_ListBox(dialog), LB_DELETESTRING, static_cast<WPARAM>(line), 0);
  return item;
}
void local_FreeLines(HWND dialog) {
  while (local_Count(dialog) > 0) delete local_TakeLine(dialog, 0);
}

// GetWindowTextLengthW may report more than the real length, so the buffer is sized by it plus one
// for the terminator and then cut at the first null. A control that does not exist gives an empty
// text.
std::u16string local_Text(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  const int n = item != nullptr ? GetWindowTextLengthW(item) : 0;
  std::u16string text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, u'\0');
  if (item != nullptr) GetWindowTextW(item, text.data(), static_cast<int>(text.size()));
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

// Gathers what the storage and tree functions need from the dialog's tab data. It is built anew at
// each use, so it follows the current settings; without tab data it stays zeroed.
FavSheet local_Sheet(MsgInfo* info) {
  FavSheet sheet{};
  LParamTbl* mine = uiTabGetUiLParamTblPtr(info->dlg);
  if (mine == nullptr || mine->uiData == nullptr || mine->current == nullptr) return sheet;
  sheet.printer = mine->uiData->printer;
  sheet.finfo = mine->uiData->finfo;
  sheet.devmode = mine->current->devmode;
  sheet.printerData = mine->current->printerData;
  uiCom_GetPaperSizeUnit(mine->uiData, &sheet.unit);
  // Keeps just the lowest bit of sheetMode: 3 gives 1 and 2 gives 0.
  sheet.formConversion = static_cast<WORD>(mine->uiData->sheetMode & 1);
  sheet.hostAnswer = uiData_HostAnswer(mine->uiData, info->dlg);
  return sheet;
}

// Returns the button pressed, or -1 when the text could not be built. As -1 is not IDOK, a
// question that could not be shown counts as declined. The extra arguments must match the inserts
// of the message in number and type.
int local_Box(HWND dialog, UINT style, UINT id, ...) {
  va_list args;
  va_start(args, id);
  WCHAR* text = nullptr;
  const int ok = uiMakeMsgV(uiGetDlgHInst(), &text, 1024, id, args);
  va_end(args);
  if (!ok || text == nullptr) return -1;
  const int answer = uiMsgWindow(dialog, FAVDLG_MSG_CAPTION, nullptr, style, -3, text);
  GlobalFree(text);
  return answer;
}

void local_BadText(HWND dialog, bool name) {
  std::u16string field;
  uiCom_LoadString(uiGetDlgHInst(), name ? FAVDLG_STR_NAME : FAVDLG_STR_COMMENT, &field);
  const int max = name ? FAVDLG_NAME_MAX : FAVDLG_COMMENT_MAX;
  local_Box(dialog, MB_ICONEXCLAMATION, FAVDLG_MSG_BAD_TEXT, field.c_str(), 1, max, max, max / 2);
}

// Asked when an edit field loses the focus. Without it, a click on Cancel with a bad text in the
// field would bring up the error box and pull the focus back into the field.
bool local_Cancelling(HWND dialog) {
  HWND focus = GetFocus();
  return focus != nullptr && (focus == GetDlgItem(dialog, 1091) || focus == GetDlgItem(dialog, IDCANCEL));
}

// The settings tree and the control states of the selected line.
void local_ShowSelected(MsgInfo* info) {
  HWND dialog = info->dlg;
  UserSelWorkArea* area = local_Area(info);
  const int line = local_Selected(dialog);
  // Without a selected line the item is null: both texts are emptied, the editing buttons are off
  // and the tree is filled from an empty root.
  EditItem* item = local_Item(dialog, line);
  const int count = local_Count(dialog);
  const bool user = item != nullptr && item->flag == FAVDLG_FLAG_USER;
  SetDlgItemTextW(dialog, FAVDLG_EDIT_NAME, item != nullptr ? item->name.c_str() : u"");
  SetDlgItemTextW(dialog, FAVDLG_EDIT_COMMENT, item != nullptr ? item->comment.c_str() : u"");
  for (int id : {FAVDLG_EDIT_NAME, FAVDLG_EDIT_COMMENT, 1704, 1703, FAVDLG_EDIT_DELETE, FAVDLG_EDIT_WRITE})
    EnableWindow(GetDlgItem(dialog, id), user);
  // An import adds an entry, so the button is on just while the list holds fewer lines than the
  // work area's maxCount.
  EnableWindow(GetDlgItem(dialog, FAVDLG_EDIT_READ), area != nullptr && static_cast<DWORD>(count) < area->maxCount);
  EnableWindow(GetDlgItem(dialog, FAVDLG_EDIT_UP), item != nullptr && line > 0);
  EnableWindow(GetDlgItem(dialog, FAVDLG_EDIT_DOWN), item != nullptr && (line < count - 1 || count == 1));
  HWND tree = GetDlgItem(dialog, FAVDLG_EDIT_TREE);
  FavTreeNode root;
  if (item != nullptr && area != nullptr && area->devmode != nullptr) {
    const FavSheet sheet = local_Sheet(info);
    // Reads the stored settings of this favourite into area->devmode, which the tree is built
    // from. The buffer keeps them afterwards, and uiUedWriteFileButton relies on that when it
    // exports the selected line.
    if (LoadCurrentUserUserSel(sheet.printer, sheet.finfo, sheet.devmode, sheet.printerData, item->number,
                               area->devmode, nullptr, 0, nullptr, 0, nullptr, area->maxCount)) {
      UiData* uiData = uiGetUiData(dialog);
      WORD cover = 0;
      if (uiData != nullptr) uiCom_GetCoverInsertDlgKind(uiData, &cover);
      const FavTreeContext context{sheet.printer, sheet.finfo, uiGetDlgHInst(), area->devmode, sheet.printerData,
                                   uiData != nullptr ? uiData->defaultUnit : WORD{0}, cover, item->number};
      favtree_Build(context, &root);
    }
  }
  // Runs after a failed load too, so the tree does not go on showing the previous line's settings.
  favtree_Fill(tree, root);
}

// The name edit's text checked against the rules and every other line: 0 right, 1 bad, 2 taken.
int local_NameProblem(HWND dialog, const std::u16string& name) {
  if (name.empty() || !favdlg_NameOk(name.c_str(), 0x0102)) return 1;
  // The selected line is left out of the comparison, otherwise an unchanged name would clash with
  // itself. With lines A, B, C and B selected, the text "C" gives 2 and "B" gives 0. The
  // comparison is exact, so "c" is not taken.
  const int line = local_Selected(dialog);
  for (int i = 0; i < local_Count(dialog); ++i)
    if (i != line && local_Item(dialog, i) != nullptr && local_Item(dialog, i)->name == name) return 2;
  return 0;
}

// A button's check of the name first: a wrong name sends the focus to the comment.
bool local_NameFirst(HWND dialog) {
  EditItem* item = local_Item(dialog, local_Selected(dialog));
  // No selection or a favourite that is not the user's passes, because its name cannot be edited
  // here.
  if (item == nullptr || item->flag != FAVDLG_FLAG_USER) return true;
  if (local_NameProblem(dialog, local_Text(dialog, FAVDLG_EDIT_NAME)) == 0) return true;
  SetFocus(GetDlgItem(dialog, FAVDLG_EDIT_COMMENT));
  return false;
}

// Changes just the list; the new order reaches storage with OK. The target is the index after
// removal: moving B down in A, B, C leaves A, C, and inserting at 2 gives A, C, B. The same
// EditItem goes back in, so its texts and number stay with it.
void local_Move(MsgInfo* info, int by) {
  HWND dialog = info->dlg;
  const int line = local_Selected(dialog);
  const int to = line + by;
  if (line < 0 || to < 0 || to >= local_Count(dialog) || !local_NameFirst(dialog)) return;
  EditItem* item = local_TakeLine(dialog, line);
  local_InsertLine(dialog, to, item);
  // Deleting the selected line drops the selection, and LB_SETCURSEL sends no LBN_SELCHANGE, so
  // the line is selected and shown by hand.
  SendMessageW(local_ListBox(dialog), LB_SETCURSEL, static_cast<WPARAM>(to), 0);
  local_ShowSelected(info);
  // At either end local_ShowSelected has just disabled the button that was pressed. The focus
  // moves to the opposite one so that the keyboard is not left on a disabled control.
  if (to == 0) SetFocus(GetDlgItem(dialog, FAVDLG_EDIT_DOWN));
  if (to == local_Count(dialog) - 1) SetFocus(GetDlgItem(dialog, FAVDLG_EDIT_UP));
}

// Returns -1 when no line has the number; given to LB_SETCURSEL, that clears the selection.
int local_LineOfNumber(HWND dialog, DWORD number) {
  for (int i = 0; i < local_Count(dialog); ++i)
    if (local_Item(dialog, i) != nullptr && local_Item(dialog, i)->number == number) return i;
  return -1;
}

// The favourites' numbers in the work area's order, without those imported in this run, since
// startSelected counts positions in the list as it was opened. Entries 1, 2, 7 with 7 imported
// give 1, 2. A null state leaves nothing out.
std::vector<WORD> local_AreaNumbers(const UserSelWorkArea* area, const EditState* state) {
  std::vector<WORD> out;
  for (DWORD i = 0; i < area->count; ++i) {
    const DWORD n = area->entries[i].number;
    if (state != nullptr && std::find(state->imported.begin(), state->imported.end(), n) != state->imported.end())
      continue;
    out.push_back(static_cast<WORD>(n));
  }
  return out;
}

// Into every copy of the dialog's settings: a Cancel brings the cancel copy back.
void local_SetSelectedSetting(MsgInfo* info, int position) {
  LParamTbl* mine = uiTabGetUiLParamTblPtr(info->dlg);
  if (mine == nullptr) return;
  // The setting is stored as one byte, so the position has to fit 0 to 255.
  const BYTE value = static_cast<BYTE>(position);
  for (SettingData* data : {mine->current, mine->cancel, mine->renewal})
    if (data != nullptr && data->devmode != nullptr)
      ddm_SetValue(FAVDLG_SELECTED_ID, data->devmode, data->printerData, DDM_TYPE_BYTE, 1, &value);
}

// Imported favourites not kept: out of the work area again (their slots stay outside the order list).
void local_DropImported(UserSelWorkArea* area, EditState* state) {
  for (DWORD n : state->imported)
    for (DWORD i = 0; i < area->count; ++i)
      if (area->entries[i].number == n) {
        // Removal changes the entries this loop walks, so it must stop here; the outer loop starts
        // the next number from the first entry again.
        favdlg_RemoveEntry(area, i);
        break;
      }
  state->imported.clear();
}

// Called by the open-file dialog with the chosen path. On success the import becomes the last line
// and the selected one; a file that was refused changes neither the list nor the state.
int local_ReadCheck(MsgInfo* info, const WCHAR* path, int, int) {
  UserSelWorkArea* area = local_Area(info);
  EditState* state = local_State(info->dlg);
  if (area == nullptr || state == nullptr) return 0;
  const FavSheet sheet = local_Sheet(info);
  if (!uiDspUed_CheckFile(info->dlg, sheet, area, path)) return 1;  // its own box said why; nothing is added
  // uiDspUed_CheckFile has added the favourite as the last entry of the work area, so count is at
  // least 1 here.
  const FavEntry& e = area->entries[area->count - 1];
  // Recorded so that Cancel can take the entry out again.
  state->imported.push_back(e.number);
  auto* item = new EditItem{e.name, e.comment != nullptr ? e.comment : u"", e.flag, e.number, e.builtin};
  const int at = local_Count(info->dlg);
  local_InsertLine(info->dlg, at, item);
  SendMessageW(local_ListBox(info->dlg), LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  local_ShowSelected(info);
  // Looks through the lines above the new one. An import whose name is taken stays in the list;
  // the user is told and put into the name field to change it.
  for (int i = 0; i < at; ++i)
    if (local_Item(info->dlg, i)->name == item->name) {
      std::u16string what;
      uiCom_LoadString(uiGetDlgHInst(), FAVDLG_STR_FAVOURITE, &what);
      local_Box(info->dlg, MB_ICONEXCLAMATION, FAVDLG_MSG_NAME_USED, what.c_str(), item->name.c_str());
      SetFocus(GetDlgItem(info->dlg, FAVDLG_EDIT_NAME));
      break;
    }
  return 1;
}

// Hands local_ReadCheck to the open-file dialog, which is how a chosen file gets into the list.
constexpr UiFileDialogTable kReadFile{4707, 4708, 1, 255, 255, 259, UI_NONE, UI_NONE, 0, UI_NONE, FAVDLG_FOLDER_ID,
                                      4709, -1, UI_NONE, local_ReadCheck, 0, 0, 0, 0, nullptr, nullptr};
// Names setting 0x0177, through which uiUedWriteFileButton passes the proposed file name in and
// gets the chosen path back. There is no check function here.
constexpr UiFileDialogTable kWriteFile{4707, 4708, 1, 255, 255, 259, UI_NONE, UI_NONE, 0x0177, UI_NONE,
                                       FAVDLG_FOLDER_ID, 4710, -1, UI_NONE, nullptr, 0, 0, 0x0177, 0, nullptr, nullptr};
const UiButtonTable kBtnRead{UI_BTN_OPENFILE, &kReadFile, {0, 0}};
const UiButtonTable kBtnWrite{UI_BTN_SAVEFILE, &kWriteFile, {0, 0}};
constexpr UiButtonTable kOk{UI_BTN_OK, nullptr, {0, 0}};
constexpr UiButtonTable kCancel{UI_BTN_CANCEL, nullptr, {0, 0}};

}  // namespace

namespace {
// One line of the list: the icon of the favourite's entry in the device
// description's favourites list, then its name (at most 32 bytes).
void local_DrawLine(MsgInfo* info, const DRAWITEMSTRUCT* draw) {
  // An item ID of -1 is sent for an empty list box, where there is no line to draw.
  if (draw == nullptr || draw->itemID == static_cast<UINT>(-1)) return;
  // Actions that just move the focus rectangle are ignored.
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return;
  const EditItem* item = local_Item(info->dlg, static_cast<int>(draw->itemID));
  if (item == nullptr) return;
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const FavSheet sheet = local_Sheet(info);
  const int x = draw->rcItem.left + 2;
  if (CdmSelectInfo* list = cdmCreateSelectItemInfo(sheet.printer, sheet.finfo, FAVORITE_SELECT_ITEM, uiGetDlgHInst(),
                                                    0, 0, sheet.devmode, sheet.printerData);
      list != nullptr) {
    // A negative count is raised to 0 before the cast: -1 as a DWORD would be 4294967295 and let
    // any index through.
    if (item->builtin < static_cast<DWORD>(std::max(list->count, 0)) && list->items[item->builtin].icon != nullptr)
      DrawIconEx(draw->hDC, x, draw->rcItem.top, list->items[item->builtin].icon, 16, 16, 0, nullptr, DI_NORMAL);
    cdmSelectInfoFree(list);
  }
  // The name is cut in a copy, because uiCom_CutString works in place and the item must keep its
  // whole name.
  std::vector<WCHAR> text(item->name.begin(), item->name.end());
  text.push_back(0);
  BOOL cut = FALSE;
  uiCom_CutString(32, text.data(), &cut);
  SetBkMode(draw->hDC, TRANSPARENT);
  SetTextColor(draw->hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  // The icon starts 2 pixels from the left edge and is 16 wide, so text at x + 20 leaves a gap of
  // 4.
  TextOutW(draw->hDC, x + 20, draw->rcItem.top + 1, text.data(),
           static_cast<int>(std::char_traits<char16_t>::length(text.data())));
}
}  // namespace

// Besides drawing and selection, this handler owns the dialog's life cycle: it creates the state
// and the lines at WM_INITDIALOG and frees them at WM_DESTROY.
LRESULT uiUedAllList(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl*, const void*) {
  UserSelWorkArea* area = local_Area(info);
  if (area == nullptr) return 0;
  HWND dialog = info->dlg;
  if (message == WM_DRAWITEM) {
    local_DrawLine(info, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  if (message == WM_INITDIALOG) {
    auto* state = new EditState;
    state->startSelected = area->selected;
    SetPropW(dialog, kPropState, state);
    // Allocated when the work area has no buffer yet. It belongs to the work area and is not freed
    // with the dialog's lines and state.
    if (area->devmode == nullptr) area->devmode = static_cast<BYTE*>(GlobalAlloc(GPTR, KVTDM_FULL_SIZE));
    // Lines are inserted in entry order, so on opening line i is entry i and area->selected can
    // serve as a line index. Moves later break this match, and from then on entries are found by
    // number.
    for (DWORD i = 0; i < area->count; ++i) {
      const FavEntry& e = area->entries[i];
      local_InsertLine(dialog, static_cast<int>(i),
                       new EditItem{e.name, e.comment != nullptr ? e.comment : u"", e.flag, e.number, e.builtin});
    }
    SendMessageW(local_ListBox(dialog), LB_SETCURSEL, static_cast<WPARAM>(area->selected), 0);
    // The record must start empty: OK and Cancel apply it to startSelected, which knows nothing of
    // deletes from an earlier run.
    favorder_ClearDeleted(&area->deleted);
    return 0;
  }
  if (message == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    // The first display waits for the page to become active, when the lines are already in place.
    if (hdr != nullptr && hdr->code == PSN_SETACTIVE) local_ShowSelected(info);
    return 0;
  }
  if (message == WM_DESTROY) {
    // A parent gets WM_DESTROY before its child windows are destroyed, so the list box still
    // answers and the items can be fetched and deleted.
    local_FreeLines(dialog);
    delete static_cast<EditState*>(RemovePropW(dialog, kPropState));
    return 0;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) local_ShowSelected(info);
  return 0;
}

LRESULT uiUedUpButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM, const UiIdTbl*, const void*) {
  if (info != nullptr && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) local_Move(info, -1);
  return 0;
}
LRESULT uiUedDownButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM, const UiIdTbl*, const void*) {
  if (info != nullptr && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) local_Move(info, 1);
  return 0;
}

// Asks first, then removes the favourite from the stored order, the work area, the import record
// and the list, in that order. Any return before the loop leaves all four as they were.
LRESULT uiUedDeleteButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM, const UiIdTbl*, const void*) {
  if (info == nullptr || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return 0;
  HWND dialog = info->dlg;
  UserSelWorkArea* area = local_Area(info);
  const int line = local_Selected(dialog);
  EditItem* item = local_Item(dialog, line);
  if (area == nullptr || item == nullptr) return 0;
  if (item->flag != FAVDLG_FLAG_USER) {
    EnableWindow(GetDlgItem(dialog, FAVDLG_EDIT_DELETE), FALSE);
    return 0;
  }
  if (!local_NameFirst(dialog)) return 0;
  std::u16string what;
  uiCom_LoadString(uiGetDlgHInst(), FAVDLG_STR_FAVOURITE, &what);
  if (local_Box(dialog, MB_OKCANCEL | MB_ICONINFORMATION, FAVDLG_MSG_DELETE, what.c_str()) != IDOK) return 0;
  const FavSheet sheet = local_Sheet(info);
  std::vector<WORD> order(area->maxCount, 0);
  // The order is read from storage instead of being taken from the list, so moves not yet
  // confirmed by OK are not stored along with the delete.
  if (!LoadCurrentUserUserInfo(sheet.printer, sheet.finfo, order.data(), area->maxCount)) return 0;
  for (DWORD i = 0; i < area->count; ++i) {
    if (area->entries[i].number != item->number) continue;
    if (area->entries[i].flag != FAVDLG_FLAG_USER) return 0;
    favorder_Remove(order.data(), area->maxCount, static_cast<WORD>(item->number));
    favdlg_RemoveEntry(area, i);
    // Records the position in the work area, which can differ from the line. With entries 1, 5, 6
    // and 6 moved up, the list shows 1, 6, 5; deleting 5 records position 1 although its line is
    // 2.
    favorder_AddDeleted(&area->deleted, static_cast<int>(i));
    // A delete is stored at once: Cancel keeps it.
    SaveCurrentUserUserInfo(sheet.printer, sheet.finfo, order.data(), area->maxCount);
    break;
  }
  // A deleted import has no entry left for Cancel to drop. This reads item->number and so must
  // come before the item is deleted below.
  if (EditState* state = local_State(dialog); state != nullptr)
    state->imported.erase(std::remove(state->imported.begin(), state->imported.end(), item->number),
                          state->imported.end());
  delete local_TakeLine(dialog, line);
  // The line of favourite number 1 becomes the selected one; if there is none, the selection is
  // cleared and the fields are emptied.
  const int first = local_LineOfNumber(dialog, 1);
  SendMessageW(local_ListBox(dialog), LB_SETCURSEL, static_cast<WPARAM>(first), 0);
  // Moves the focus off the Delete button before local_ShowSelected may disable it.
  SetFocus(local_ListBox(dialog));
  local_ShowSelected(info);
  return 0;
}

// Takes the typed name over into the item when the field loses the focus, and again when OK sends
// UI_WM_VALIDATE. A return of 1 means the name was refused, which makes uiUedOKButton stop.
LRESULT uiUedNameEdit(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl*, const void*) {
  if (info == nullptr) return 0;
  HWND dialog = info->dlg;
  if (message == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr != nullptr && hdr->code == PSN_SETACTIVE)
      SendDlgItemMessageW(dialog, FAVDLG_EDIT_NAME, EM_LIMITTEXT, FAVDLG_NAME_MAX, 0);
    return 0;
  }
  const bool all = message == UI_WM_VALIDATE;
  if (!all && !(message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS && !local_Cancelling(dialog))) return 0;
  const int line = local_Selected(dialog);
  EditItem* item = local_Item(dialog, line);
  if (item == nullptr || item->flag != FAVDLG_FLAG_USER) return 0;
  const std::u16string name = local_Text(dialog, FAVDLG_EDIT_NAME);
  const int problem = local_NameProblem(dialog, name);
  if (problem == 0) {
    if (name != item->name) {
      // The item is changed first, because local_InsertLine takes the line's text from item->name.
      item->name = name;
      // The line is written again at its place and stays selected.
      local_TakeLine(dialog, line);
      local_InsertLine(dialog, line, item);
      SendMessageW(local_ListBox(dialog), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
    }
    return 0;
  }
  // During OK this branch shows no box of its own and leaves the typed text in the field.
  if (all) {
    SetFocus(GetDlgItem(dialog, FAVDLG_EDIT_COMMENT));
    return 1;
  }
  if (problem == 2) {
    std::u16string what;
    uiCom_LoadString(uiGetDlgHInst(), FAVDLG_STR_FAVOURITE, &what);
    local_Box(dialog, MB_ICONEXCLAMATION, FAVDLG_MSG_NAME_USED, what.c_str(), name.c_str());
  } else {
    local_BadText(dialog, true);
  }
  // The last accepted name goes back into the field, so the refused text is not checked a second
  // time.
  SetDlgItemTextW(dialog, FAVDLG_EDIT_NAME, item->name.c_str());
  SetFocus(GetDlgItem(dialog, FAVDLG_EDIT_NAME));
  return 1;
}

// Works like the name field, with two differences: a comment may equal that of another line, and a
// refused one is replaced by the last accepted comment during OK too.
LRESULT uiUedCommentEdit(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl*, const void*) {
  if (info == nullptr) return 0;
  HWND dialog = info->dlg;
  if (message == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr != nullptr && hdr->code == PSN_SETACTIVE)
      SendDlgItemMessageW(dialog, FAVDLG_EDIT_COMMENT, EM_LIMITTEXT, FAVDLG_COMMENT_MAX, 0);
    return 0;
  }
  const bool all = message == UI_WM_VALIDATE;
  if (!all && !(message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS && !local_Cancelling(dialog))) return 0;
  EditItem* item = local_Item(dialog, local_Selected(dialog));
  if (item == nullptr || item->flag != FAVDLG_FLAG_USER) return 0;
  const std::u16string comment = local_Text(dialog, FAVDLG_EDIT_COMMENT);
  if (favdlg_CommentOk(comment.c_str())) {
    item->comment = comment;
    return 0;
  }
  if (!all) local_BadText(dialog, false);
  SetDlgItemTextW(dialog, FAVDLG_EDIT_COMMENT, item->comment.c_str());
  SetFocus(GetDlgItem(dialog, FAVDLG_EDIT_COMMENT));
  return 1;
}

LRESULT uiUedReadFileButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                            const void* typeTable) {
  if (info == nullptr || message != WM_COMMAND) return uiButton(info, message, wParam, lParam, record, typeTable);
  // A successful import selects the new line and overwrites the edit fields, so a wrong name has
  // to be settled while its own line is still selected.
  if (!local_NameFirst(info->dlg)) return 0;
  return uiButton(info, message, wParam, lParam, record, typeTable);
}

// Lends setting 0x0177 to the save dialog: the proposed name goes in, the chosen path comes out,
// and the setting is overwritten again at the end whether or not a file was saved. The early
// returns lie before the first change.
LRESULT uiUedWriteFileButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                             const void* typeTable) {
  if (info == nullptr || message != WM_COMMAND) return uiButton(info, message, wParam, lParam, record, typeTable);
  HWND dialog = info->dlg;
  UserSelWorkArea* area = local_Area(info);
  EditItem* item = local_Item(dialog, local_Selected(dialog));
  if (area == nullptr || item == nullptr || !local_NameFirst(dialog)) return 0;
  // The proposed file name: the favourite's name without the characters a file name cannot hold.
  std::vector<WCHAR> proposed(item->name.begin(), item->name.end());
  proposed.push_back(0);
  uiComNotFileChar(proposed.data(), u"\\/:,;*?\"<>|");
  const WCHAR* p = proposed.data();
  // A string setting is passed as the address of its pointer, with the size in bytes including the
  // terminator: "Draft" has 5 characters and gives 12.
  ddm_SetValue(0x0177, info->devmode, info->printerData, DDM_TYPE_STRING,
               static_cast<DWORD>(std::char_traits<char16_t>::length(p) + 1) * sizeof(WCHAR), &p);
  const FavSheet sheet = local_Sheet(info);
  local_CreateFavoriteDir(sheet);
  // uiButton reports through ctrRet, where 1 leads to saving here. The earlier value is put back
  // so that the result of the file dialog is not taken for that of this dialog.
  const LRESULT before = info->ctrRet;
  uiButton(info, message, wParam, lParam, record, typeTable);
  if (info->ctrRet == 1) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR path = 0;
    if (ddm_GetValue(0x0177, info->devmode, info->printerData, &type, &size, &path) == DDM_OK && path != 0) {
      // Copied into a string of its own before the setting that holds the path is overwritten
      // below.
      const std::u16string file = reinterpret_cast<const WCHAR*>(path);
      // The settings come from area->devmode, filled when the line was shown, while the name and
      // comment come from the item.
      local_saveUserSelFile(sheet.printer, sheet.finfo, area->devmode, sheet.devmode, item->number, item->name.c_str(),
                            item->comment.c_str(), file.c_str(), area->maxCount);
    }
  }
  const WCHAR* empty = u"";
  ddm_SetValue(0x0177, info->devmode, info->printerData, DDM_TYPE_STRING, sizeof(WCHAR), &empty);
  info->ctrRet = before;
  return 0;
}

// Checks and calculations come first, then storage, then the work area, and closing last. Each
// failure return keeps the dialog open.
LRESULT uiUedOKButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                      const void* typeTable) {
  if (info == nullptr || message != WM_COMMAND) return uiButton(info, message, wParam, lParam, record, typeTable);
  HWND dialog = info->dlg;
  UserSelWorkArea* area = local_Area(info);
  EditState* state = local_State(dialog);
  if (area == nullptr || state == nullptr) return 0;
  const UiIdTbl* table = uiWndInfo_UserEdit.controlInfo->table;
  // Sends the validate message through the control table; the name and comment handlers answer 1
  // for a bad text.
  if (uiAllControl(info, UI_WM_VALIDATE, 0, 0, table, static_cast<int>(uiWndInfo_UserEdit.controlInfo->count), 0) != 0)
    return 0;
  std::vector<WORD> order;
  for (int i = 0; i < local_Count(dialog); ++i) order.push_back(static_cast<WORD>(local_Item(dialog, i)->number));
  const std::vector<WORD> entries = local_AreaNumbers(area, state);
  const FavSheet sheet = local_Sheet(info);
  // Compares the numbers before and after the edit, so the selection can follow its favourite
  // through moves and deletes. It needs the work area as it was, and therefore runs before the
  // entries are rebuilt below.
  const int selected =
      favorder_SelectedAfterOk(state->startSelected, area->deleted, {entries.data(), static_cast<int>(entries.size())},
                               {order.data(), static_cast<int>(order.size())}, qzLib_IsPCL6Driver(sheet.finfo->main));
  if (selected < 0) return 0;
  for (int i = 0; i < local_Count(dialog); ++i) {
    const EditItem* item = local_Item(dialog, i);
    // Just the texts are handed over; no settings are passed, since this dialog does not change
    // them.
    SaveCurrentUserUserSel(sheet.printer, sheet.finfo, item->number, nullptr, item->name.c_str(), item->comment.c_str(),
                           nullptr);
  }
  // The stored order has a fixed length of maxCount, filled up with zeros: 1, 5, 6 with a maxCount
  // of 5 becomes 1, 5, 6, 0, 0. The minimum keeps a longer list from running past the end.
  std::vector<WORD> list(area->maxCount, 0);
  std::copy_n(order.begin(), std::min<std::size_t>(order.size(), area->maxCount), list.begin());
  if (!SaveCurrentUserUserInfo(sheet.printer, sheet.finfo, list.data(), area->maxCount)) return 0;
  // The list of favourite entries follows the dialog's list.
  while (area->count > 0) favdlg_RemoveEntry(area, area->count - 1);
  // The items hold their own texts, so they are still valid after the old entries have been
  // removed.
  for (int i = 0; i < local_Count(dialog); ++i) {
    const EditItem* item = local_Item(dialog, i);
    favdlg_InsertEntry(area, area->count, item->name.c_str(), item->comment.c_str(), item->flag, item->number,
                       item->builtin);
  }
  // The imports are now ordinary favourites and must no longer be treated as entries to drop.
  state->imported.clear();
  area->selected = selected;
  local_SetSelectedSetting(info, selected);
  return uiButton(info, message, wParam, lParam, record, &kOk);
}

// Takes back the imports but not the deletes, which are already stored, so the selected position
// may have to change even though the user cancelled.
LRESULT uiUedCancelButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                          const void* typeTable) {
  if (info == nullptr || message != WM_COMMAND) return uiButton(info, message, wParam, lParam, record, typeTable);
  UserSelWorkArea* area = local_Area(info);
  EditState* state = local_State(info->dlg);
  if (area != nullptr && state != nullptr) {
    // Must come before the numbers are gathered. It also empties the import record, so
    // local_AreaNumbers then returns every entry that is left.
    local_DropImported(area, state);
    const std::vector<WORD> entries = local_AreaNumbers(area, state);
    const int selected = favorder_SelectedAfterCancel(state->startSelected, area->deleted,
                                                      {entries.data(), static_cast<int>(entries.size())});
    if (selected != state->startSelected) {
      area->selected = selected;
      // Has to happen before uiButton ends the dialog, because the cancel copy must already hold
      // the new position when it is brought back.
      local_SetSelectedSetting(info, selected);
    }
  }
  return uiButton(info, message, wParam, lParam, record, &kCancel);
}

namespace {
// Ties each control to its handler. IDCANCEL, which Windows sends for the Esc key, shares the
// handler of button 1091, so both ways out drop the imports.
const UiIdTbl kEditTable[] = {
    {FAVDLG_EDIT_LIST, 0, nullptr, UI_CT_NONE, uiUedAllList, nullptr, UI_NONE, UI_NONE, nullptr},
    {FAVDLG_EDIT_UP, 0, nullptr, UI_CT_NONE, uiUedUpButton, nullptr, UI_NONE, UI_NONE, nullptr},
    {FAVDLG_EDIT_DOWN, 0, nullptr, UI_CT_NONE, uiUedDownButton, nullptr, UI_NONE, UI_NONE, nullptr},
    {FAVDLG_EDIT_DELETE, 0, nullptr, UI_CT_NONE, uiUedDeleteButton, nullptr, UI_NONE, UI_NONE, nullptr},
    {FAVDLG_EDIT_NAME, 0, nullptr, UI_CT_NONE, uiUedNameEdit, nullptr, UI_NONE, UI_NONE, nullptr},
    {FAVDLG_EDIT_COMMENT, 0, nullptr, UI_CT_NONE, uiUedCommentEdit, nullptr, UI_NONE, UI_NONE, nullptr},
    {FAVDLG_EDIT_READ, 0, nullptr, UI_CT_BUTTON, uiUedReadFileButton, &kBtnRead, UI_NONE, UI_NONE, nullptr},
    {FAVDLG_EDIT_WRITE, 0, nullptr, UI_CT_BUTTON, uiUedWriteFileButton, &kBtnWrite, UI_NONE, UI_NONE, nullptr},
    {1092, 0, nullptr, UI_CT_BUTTON, uiUedOKButton, &kOk, UI_NONE, UI_NONE, nullptr},
    {1091, 0, nullptr, UI_CT_BUTTON, uiUedCancelButton, &kCancel, UI_NONE, UI_NONE, &ComSubIdTbl_Admin},
    {IDCANCEL, 0, nullptr, UI_CT_BUTTON, uiUedCancelButton, &kCancel, UI_NONE, UI_NONE, &ComSubIdTbl_Admin},
};
// The count must equal the number of rows above. uiUedOKButton passes it on for validation, so a
// row added without raising it would be left out there.
const uiControlInfo kEditInfo{kEditTable, 11, 0, nullptr, nullptr, 0};
}  // namespace

const uiWndInfo uiWndInfo_UserEdit{FAVDLG_EDIT_DLGNO, &kEditInfo, nullptr};
// The header declares this array without a size; the row of zeros marks its end.
const Dialog uiDlgUserEditDialogs[] = {
    {FAVDLG_EDIT_TEMPLATE, uiDlgProc<FAVDLG_EDIT_DLGNO, UI_WND_CHILDDLG>, FAVDLG_EDIT_DLGNO, UI_NONE, 0},
    {0, nullptr, 0, UI_NONE, 0},
};
