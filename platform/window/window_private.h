// Inside the window area: the window objects, classes, painting helpers and
// the procedures of the built-in classes.
#pragma once

#include "platform/base/winerror.h"
#include "platform/gdi/surface.h"
#include "platform/window/driver.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ControlState {
  virtual ~ControlState() = default;
};

struct WndClass {
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int extra_bytes = 0;
  HBRUSH background = nullptr;
  HINSTANCE instance = nullptr;
  bool builtin = false;
};

struct Wnd {
  HWND handle = nullptr;
  std::shared_ptr<WndClass> cls;
  DWORD style = 0;
  DWORD exstyle = 0;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // top-level windows only
  std::vector<HWND> children;  // top of the z-order first (creation order)
  RECT rect{};  // children: in the parent's client coordinates; top-level: screen
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  std::u16string text;
  WNDPROC proc = nullptr;
  LONG_PTR user_data = 0;
  std::vector<LONG_PTR> extra;
  std::vector<std::pair<std::u16string, HANDLE>> props;
  HFONT font = nullptr;
  bool invalid = false;
  bool erase = false;
  std::shared_ptr<ZkRaster> surface;  // top-level windows
  std::unique_ptr<ControlState> state;
  DWORD thread = 0;
  bool destroying = false;
  bool in_paint = false;
  // dialogs
  bool dialog = false;
  bool ended = false;
  INT_PTR result = 0;
  UINT template_id = 0;
  HWND focus_before = nullptr;
};

std::shared_ptr<Wnd> wnd_get(HWND h);
// The window or, with ERROR_INVALID_WINDOW_HANDLE set, null.
std::shared_ptr<Wnd> wnd_or_fail(HWND h);
bool wnd_is_class(const Wnd& w, std::u16string_view name);
std::vector<HWND> wnd_all();
DWORD wnd_current_thread();

// Insets of the non-client frame (border, caption) inside the window rectangle.
RECT wnd_insets(const Wnd& w);
// The top-level window holding the surface a window draws into.
std::shared_ptr<Wnd> wnd_root(const Wnd& w);
// Client area and window rectangle in the root surface's coordinates.
RECT wnd_client_in_surface(const Wnd& w);
RECT wnd_window_in_surface(const Wnd& w);
// What of the client area is visible (clipped by every ancestor's client area).
RECT wnd_visible_in_surface(const Wnd& w);
POINT wnd_client_to_screen(const Wnd& w);

// Sends WM_COMMAND with a notification code to a control's parent.
void wnd_notify_parent(HWND control, WORD code);
// Sends WM_NOTIFY with the given header fields to the parent.
LRESULT wnd_notify(HWND control, NMHDR* hdr);
// The font a control draws with (its WM_SETFONT font, else the dialog font).
HFONT wnd_font(const Wnd& w);
HFONT wnd_dialog_font();
// Asks the parent for the colours of a control (WM_CTLCOLOR*); the brush to fill with.
HBRUSH wnd_ctl_colour(HWND control, HDC dc, UINT message);
void wnd_invalidate(HWND h);
void wnd_paint_now(HWND h);
bool wnd_is_enabled_tree(HWND h);

// The procedures of the built-in classes.
LRESULT dialog_class_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT button_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT static_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT edit_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT listbox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT combobox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT scrollbar_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT updown_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT trackbar_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT tooltip_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT treeview_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT tab_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT sheet_proc(HWND, UINT, WPARAM, LPARAM);

// The edit field of an editable combo box (null for drop-down lists).
HWND zk_combo_edit(HWND combo);

// Drawing helpers for the controls' own painting.
void draw_frame(HDC dc, RECT r, COLORREF colour);
void draw_sunken(HDC dc, RECT r);
void draw_raised(HDC dc, RECT r);
void draw_text(HDC dc, const Wnd& w, RECT r, std::u16string_view text, UINT format, COLORREF colour);

// The modal script (modal.cpp): runs a created dialog or sheet until it ends.
INT_PTR modal_run(ZkModalCall& call, bool* handled);
void modal_fail(const std::string& what);
bool modal_strict();
void modal_record(const ZkModalCall& call, INT_PTR result);

// The message-box part of the script; *handled false: no responder (the
// message-box module answers from its own script then).
int zk_modal_message_box(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type, bool* handled);

// The first and last index of the group of kids[i] (WS_GROUP marks each group's first control).
std::pair<size_t, size_t> wnd_group_of(const std::vector<HWND>& kids, size_t i);

// Dialog creation over a template (dialog.cpp).
HWND dialog_create(HINSTANCE inst, UINT template_id, std::span<const std::uint8_t> tmpl, HWND parent, DLGPROC proc,
                   LPARAM param, bool child);
