// User actions on controls: what a person's mouse and keyboard would send.
#include "platform/window/driver.h"

#include "platform/window/window_private.h"

#include "platform/base/unicode.h"

#include <algorithm>

namespace {

std::shared_ptr<Wnd> usable(HWND h, std::u16string_view cls) {
  auto w = wnd_get(h);
  if (!w || (!cls.empty() && !wnd_is_class(*w, cls))) return nullptr;
  if (!IsWindowVisible(h) || !wnd_is_enabled_tree(h)) return nullptr;
  return w;
}

bool list_select(HWND h, int index, bool dbl) {
  auto w = usable(h, u"LISTBOX");
  if (!w) return false;
  if (index < 0 || index >= static_cast<int>(SendMessageW(h, LB_GETCOUNT, 0, 0))) return false;
  SetFocus(h);
  bool changed = SendMessageW(h, LB_GETCURSEL, 0, 0) != index;
  SendMessageW(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  if (w->style & LBS_NOTIFY) {
    if (changed) wnd_notify_parent(h, LBN_SELCHANGE);
    if (dbl && (w->cls->style & CS_DBLCLKS)) wnd_notify_parent(h, LBN_DBLCLK);
  }
  return true;
}

bool combo_select(HWND h, int index, bool dbl) {
  auto w = usable(h, u"COMBOBOX");
  if (!w) return false;
  if (index < 0 || index >= static_cast<int>(SendMessageW(h, CB_GETCOUNT, 0, 0))) return false;
  SetFocus(h);
  bool simple = (w->style & 3) == CBS_SIMPLE;
  if (!simple) SendMessageW(h, CB_SHOWDROPDOWN, TRUE, 0);
  bool changed = SendMessageW(h, CB_GETCURSEL, 0, 0) != index;
  SendMessageW(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  if (changed) wnd_notify_parent(h, CBN_SELCHANGE);
  if (dbl && simple) wnd_notify_parent(h, CBN_DBLCLK);
  wnd_notify_parent(h, CBN_SELENDOK);
  if (!simple) SendMessageW(h, CB_SHOWDROPDOWN, FALSE, 0);
  return true;
}

}  // namespace

bool zk_click(HWND h) {
  auto w = usable(h, u"BUTTON");
  if (!w) return false;
  if ((w->style & BS_TYPEMASK) != BS_GROUPBOX) SetFocus(h);
  if (!IsWindow(h) || !wnd_is_enabled_tree(h)) return true;  // the focus change may have disabled it
  SendMessageW(h, BM_CLICK, 0, 0);
  return true;
}

bool zk_click_id(HWND dialog, int id) { return zk_click(GetDlgItem(dialog, id)); }

bool zk_focus(HWND h) {
  if (!usable(h, u"")) return false;
  SetFocus(h);
  return true;
}

bool zk_select(HWND h, int index) {
  auto w = wnd_get(h);
  if (!w) return false;
  return wnd_is_class(*w, u"COMBOBOX") ? combo_select(h, index, false) : list_select(h, index, false);
}

bool zk_select_text(HWND h, std::u16string_view text) {
  auto w = wnd_get(h);
  if (!w) return false;
  bool combo = wnd_is_class(*w, u"COMBOBOX");
  std::u16string t(text);
  LRESULT i = SendMessageW(h, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(t.c_str()));
  if (i < 0) return false;
  return zk_select(h, static_cast<int>(i));
}

bool zk_double_click(HWND h, int index) {
  auto w = wnd_get(h);
  if (!w) return false;
  return wnd_is_class(*w, u"COMBOBOX") ? combo_select(h, index, true) : list_select(h, index, true);
}

bool zk_type(HWND h, std::u16string_view text) {
  auto w = wnd_get(h);
  if (w && wnd_is_class(*w, u"COMBOBOX")) {
    h = zk_combo_edit(h);
    w = wnd_get(h);
  }
  if (!w || !usable(h, u"EDIT")) return false;
  SetFocus(h);
  for (char16_t c : text) {
    if (!IsWindow(h)) return false;
    SendMessageW(h, WM_CHAR, c, 1);
  }
  return true;
}

bool zk_retype(HWND h, std::u16string_view text) {
  auto w = wnd_get(h);
  HWND edit = w && wnd_is_class(*w, u"COMBOBOX") ? zk_combo_edit(h) : h;
  if (!usable(edit, u"EDIT")) return false;
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  if (text.empty()) {
    SendMessageW(edit, WM_CHAR, VK_BACK, 1);
    return true;
  }
  return zk_type(edit, text);
}

bool zk_key(HWND h, UINT vk) {
  auto w = usable(h, u"");
  if (!w) return false;
  SetFocus(h);
  SendMessageW(h, WM_KEYDOWN, vk, 1);
  if (vk == VK_SPACE && wnd_is_class(*w, u"BUTTON")) SendMessageW(h, BM_CLICK, 0, 0);
  SendMessageW(h, WM_KEYUP, vk, 1);
  return true;
}

bool zk_spin(HWND h, int delta) {
  auto w = usable(h, UPDOWN_CLASSW);
  if (!w || delta == 0) return false;
  int lower = 0, upper = 0;
  SendMessageW(h, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  int pos = static_cast<int>(SendMessageW(h, UDM_GETPOS32, 0, 0));
  // The up arrow moves towards the upper end of the range, whichever way it runs.
  int step = upper >= lower ? delta : -delta;
  NMUPDOWN nm{};
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = pos;
  nm.iDelta = step;
  if (wnd_notify(h, &nm.hdr)) return true;  // the parent refused the change
  int lo = std::min(lower, upper), hi = std::max(lower, upper);
  int next = pos + nm.iDelta;
  if (w->style & UDS_WRAP) {
    if (next > hi) next = lo;
    if (next < lo) next = hi;
  }
  next = std::clamp(next, lo, hi);
  SendMessageW(h, UDM_SETPOS32, 0, next);
  UINT msg = (w->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  SendMessageW(w->parent, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(next)), reinterpret_cast<LPARAM>(h));
  SendMessageW(w->parent, msg, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(next)), reinterpret_cast<LPARAM>(h));
  return true;
}

bool zk_slide(HWND h, int pos) {
  auto w = usable(h, TRACKBAR_CLASSW);
  if (!w) return false;
  SetFocus(h);
  SendMessageW(h, TBM_SETPOS, TRUE, pos);
  int at = static_cast<int>(SendMessageW(h, TBM_GETPOS, 0, 0));
  UINT msg = (w->style & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  LPARAM self = reinterpret_cast<LPARAM>(h);
  SendMessageW(w->parent, msg, MAKEWPARAM(TB_THUMBTRACK, static_cast<WORD>(at)), self);
  SendMessageW(w->parent, msg, MAKEWPARAM(TB_THUMBPOSITION, static_cast<WORD>(at)), self);
  SendMessageW(w->parent, msg, MAKEWPARAM(TB_ENDTRACK, 0), self);
  return true;
}

bool zk_scroll(HWND h, WORD code, int pos) {
  auto w = usable(h, u"SCROLLBAR");
  if (!w) return false;
  UINT msg = (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  SendMessageW(w->parent, msg, MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(h));
  return true;
}

bool zk_mouse_click(HWND h, int x, int y) {
  if (!usable(h, u"")) return false;
  POINT p{x, y};
  ClientToScreen(h, &p);
  SetCursorPos(p.x, p.y);
  SendMessageW(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, static_cast<WORD>(WM_LBUTTONDOWN)));
  LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
  SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
  if (IsWindow(h)) SendMessageW(h, WM_LBUTTONUP, 0, at);
  return true;
}

ZkResponder zk_file_answer(std::u16string path) {
  return [path](const ZkModalCall& call) -> INT_PTR {
    if (!call.file || path.size() + 1 > call.file->nMaxFile) return FALSE;
    u16_copy(call.file->lpstrFile, call.file->nMaxFile, path);
    return TRUE;
  };
}

ZkResponder zk_colour_answer(COLORREF colour) {
  return [colour](const ZkModalCall& call) -> INT_PTR {
    if (!call.colour) return FALSE;
    call.colour->rgbResult = colour;
    return TRUE;
  };
}
