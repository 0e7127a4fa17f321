// How tests and hosts drive the headless windows: the modal script that
// answers every modal call (dialog boxes, property sheets, message boxes,
// file and colour dialogs), and user actions on controls that raise the
// notifications a person's mouse and keyboard would.
#pragma once

#include "platform/window/commdlg.h"
#include "platform/window/propsheet.h"

#include <functional>
#include <string>
#include <vector>

// --- the modal script ------------------------------------------------------------------
enum class ZkModal { dialog, sheet, message_box, open_file, save_file, colour };

struct ZkModalCall {
  ZkModal kind = ZkModal::dialog;
  HWND window = nullptr;      // dialogs and sheets: created, initialised and active
  HWND owner = nullptr;
  UINT template_id = 0;       // dialogs
  std::u16string caption;     // dialog or sheet title, message-box caption, file-dialog title
  std::u16string text;        // message-box text
  UINT type = 0;              // message-box flags
  OPENFILENAMEW* file = nullptr;
  CHOOSECOLORW* colour = nullptr;
};

// A responder drives a dialog or sheet (clicks, types, pumps) until it ends;
// the modal call then returns what EndDialog or the sheet gave, and the
// responder's own answer is not used. For a message box the answer is the
// button; for file and colour dialogs TRUE accepts (the responder filled the
// structure) and FALSE cancels.
using ZkResponder = std::function<INT_PTR(const ZkModalCall&)>;

struct ZkModalMatch {
  ZkModal kind = ZkModal::dialog;
  UINT template_id = 0;     // 0: any
  std::u16string caption;   // empty: any; otherwise the caption must equal it
};

// Queues a responder. A modal call takes the first queued responder that
// matches it, so nested calls simply queue theirs behind.
void zk_modal_expect(ZkModalMatch match, ZkResponder responder);
inline ZkModalMatch zk_dialog(UINT template_id) { return ZkModalMatch{ZkModal::dialog, template_id, {}}; }
inline ZkModalMatch zk_sheet(std::u16string caption = {}) { return ZkModalMatch{ZkModal::sheet, 0, std::move(caption)}; }
inline ZkModalMatch zk_message_box(std::u16string caption = {}) {
  return ZkModalMatch{ZkModal::message_box, 0, std::move(caption)};
}
// A responder that only answers (message boxes, file and colour dialogs).
inline ZkResponder zk_answer(INT_PTR answer) {
  return [answer](const ZkModalCall&) { return answer; };
}
// File dialogs: accepts with this path (refused as too long for the caller's buffer).
ZkResponder zk_file_answer(std::u16string path);
// Colour dialog: accepts with this colour.
ZkResponder zk_colour_answer(COLORREF colour);
size_t zk_modal_pending();
void zk_modal_clear();
// Called for a modal call that no responder matches, and for a dialog that
// its responder left open. The call then fails (-1, or FALSE). Installing a
// handler makes the script strict: an unexpected message box fails too;
// without one a message box falls back to the message-box script (msgbox.h).
void zk_modal_set_failure_handler(std::function<void(const std::string& what)> handler);

struct ZkModalRecord {
  ZkModal kind;
  UINT template_id;
  std::u16string caption;
  std::u16string text;
  INT_PTR result;
};
std::vector<ZkModalRecord> zk_modal_history();

// --- user actions ------------------------------------------------------------------------
// Each returns false when the control cannot take the action (wrong class,
// disabled, hidden, out of range) and then sends nothing.
bool zk_click(HWND control);  // buttons, as a mouse click (BM_CLICK)
bool zk_click_id(HWND dialog, int id);
bool zk_focus(HWND control);
// List boxes and combo boxes: the user picks a line (the notifications of a
// pick with the mouse); combo boxes open and close their list around it.
bool zk_select(HWND control, int index);
bool zk_select_text(HWND control, std::u16string_view text);
bool zk_double_click(HWND control, int index);
// Edits and editable combo boxes: focus, then each character as typed
// (limit, read-only and number rules apply, EN_UPDATE/EN_CHANGE per character).
bool zk_type(HWND control, std::u16string_view text);
// Selects everything first, so the typed text replaces it.
bool zk_retype(HWND control, std::u16string_view text);
bool zk_key(HWND control, UINT vk);
bool zk_spin(HWND updown, int delta);     // +1 is the up arrow
bool zk_slide(HWND trackbar, int pos);    // thumb dragged to pos and released
bool zk_scroll(HWND scrollbar, WORD code, int pos = 0);
bool zk_tree_select(HWND tree, HTREEITEM item);
// A left click at a client point of any window (WM_SETCURSOR, button down, up).
bool zk_mouse_click(HWND window, int x, int y);
// Delivers posted messages and pending paints of this thread until none is left.
void zk_pump();

// --- property sheets ----------------------------------------------------------------------
HWND zk_sheet_page(HWND sheet, int index);  // null until the page was first shown
int zk_sheet_page_count(HWND sheet);
int zk_sheet_current(HWND sheet);
bool zk_sheet_select(HWND sheet, int index);  // as a click on the page's tab
bool zk_sheet_ok(HWND sheet);                 // false when a page refuses to close (the sheet stays open)
bool zk_sheet_apply(HWND sheet);              // false when the Apply button is off or absent
bool zk_sheet_cancel(HWND sheet);
bool zk_sheet_help(HWND sheet);
bool zk_sheet_apply_enabled(HWND sheet);
