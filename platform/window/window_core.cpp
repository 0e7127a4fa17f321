// Windows: the handle table, classes, the tree, rectangles and coordinates,
// window data and properties, text, enabled and visible state, focus.
#include "platform/window/window_private.h"

#include "platform/base/reset.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/resource.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

// Shared by all threads. The mutex covers the two containers and next, not the fields inside a
// Wnd. It is not recursive, so no window procedure may be called while it is held: the first
// wnd_get in a handler would lock it again. Holding windows and classes by shared_ptr lets a
// caller go on using one after it has left the table.
struct State {
  std::mutex mutex;
  std::unordered_map<ULONG_PTR, std::shared_ptr<Wnd>> windows;
  // Grows by 4 per window and is not set back by reset(), so a stale handle does not come to name
  // a newer window.
  ULONG_PTR next = 0x50000000;
  std::vector<std::shared_ptr<WndClass>> classes;
};

// Allocated on first use and never freed, so it is ready for static initialisers and still valid
// while other statics are being destroyed.
State& state() {
  static State* s = new State;
  return *s;
}

// Focus and activation are kept per thread: a thread sees and changes just its own pair.
thread_local HWND t_focus = nullptr;
thread_local HWND t_active = nullptr;

// Stands for the screen and has no Wnd behind it, so wnd_get finds nothing for it. Code that
// accepts a window or the desktop must compare with it before looking the handle up. Table handles
// start far above this value and cannot collide with it.
const HWND kDesktop = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x10010));

// The caller must hold the state mutex, because the class list is changed here without locking. A
// negative background means no brush; zero cannot serve for that, being a valid system colour
// index.
void register_builtin(const char16_t* name, WNDPROC proc, UINT style, int extra, int background) {
  auto c = std::make_shared<WndClass>();
  c->name = name;
  c->proc = proc;
  c->style = style;
  c->extra_bytes = extra;
  c->background = background >= 0 ? GetSysColorBrush(background) : nullptr;
  c->builtin = true;
  state().classes.push_back(c);
}

// Call with the mutex held. A non-empty list counts as "already done", which works because reset()
// and UnregisterClassW both leave built-in classes in place, and RegisterClassW goes through
// find_class before it adds its own.
void ensure_builtins() {
  State& s = state();
  if (!s.classes.empty()) return;
  register_builtin(u"#32770", dialog_class_proc, CS_DBLCLKS, DLGWINDOWEXTRA, COLOR_BTNFACE);
  register_builtin(u"BUTTON", button_proc, CS_DBLCLKS | CS_PARENTDC, 0, -1);
  register_builtin(u"STATIC", static_proc, CS_DBLCLKS | CS_PARENTDC, 0, -1);
  register_builtin(u"EDIT", edit_proc, CS_DBLCLKS | CS_PARENTDC, 0, -1);
  register_builtin(u"LISTBOX", listbox_proc, CS_DBLCLKS | CS_PARENTDC, 0, -1);
  register_builtin(u"COMBOBOX", combobox_proc, CS_DBLCLKS | CS_PARENTDC, 0, -1);
  register_builtin(u"SCROLLBAR", scrollbar_proc, CS_DBLCLKS | CS_PARENTDC, 0, -1);
  register_builtin(UPDOWN_CLASSW, updown_proc, 0, 0, -1);
  register_builtin(TRACKBAR_CLASSW, trackbar_proc, 0, 0, -1);
  register_builtin(TOOLTIPS_CLASSW, tooltip_proc, CS_DBLCLKS, 0, -1);
  register_builtin(WC_TREEVIEWW, treeview_proc, CS_DBLCLKS, 0, COLOR_WINDOW);
  register_builtin(WC_TABCONTROLW, tab_proc, 0, 0, -1);
  register_builtin(u"ZkPropertySheet", sheet_proc, 0, DLGWINDOWEXTRA, COLOR_BTNFACE);
}

// Names match without regard to case. The built-in classes are added on the first lookup, so they
// are present before an application class can be stored.
std::shared_ptr<WndClass> find_class(std::u16string_view name) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  ensure_builtins();
  for (auto& c : s.classes)
    if (u16_ieq(c->name, name)) return c;
  return nullptr;
}

void reset() {
  // Declared outside the locked block so that the last references drop after the mutex is
  // released. A Wnd destructor that reached back into the table under the lock would deadlock.
  std::vector<std::shared_ptr<Wnd>> doomed;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (auto& [h, w] : s.windows) doomed.push_back(w);
    s.windows.clear();
    // Built-in classes must survive, since ensure_builtins takes a non-empty list to mean that
    // they are all there.
    std::erase_if(s.classes, [](const auto& c) { return !c->builtin; });
  }
  // Windows dropped by a reset get no WM_DESTROY or WM_NCDESTROY; their handles simply stop
  // resolving.
  t_focus = nullptr;
  t_active = nullptr;
}

// The comma expression hands reset over during static initialisation and then yields true; the
// variable exists for that side effect.
const bool registered = (zk_platform_register_reset(reset), true);

// The index is a byte offset, as callers of the window-long functions pass it, and must be a
// multiple of 8. With three slots, 0, 8 and 16 are accepted, while 4, 24 and negative values give
// null.
LONG_PTR* extra_slot(Wnd& w, int index) {
  if (index < 0 || index % 8 != 0) return nullptr;
  size_t slot = static_cast<size_t>(index) / 8;
  return slot < w.extra.size() ? &w.extra[slot] : nullptr;
}

}  // namespace

// --- table ----------------------------------------------------------------------------
std::shared_ptr<Wnd> wnd_get(HWND h) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.windows.find(reinterpret_cast<ULONG_PTR>(h));
  // The shared_ptr is copied under the lock, so the Wnd stays alive for the caller even if
  // DestroyWindow removes it a moment later. A miss leaves the last error alone, unlike
  // wnd_or_fail.
  return it == s.windows.end() ? nullptr : it->second;
}

std::shared_ptr<Wnd> wnd_or_fail(HWND h) {
  auto w = wnd_get(h);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

bool wnd_is_class(const Wnd& w, std::u16string_view name) { return w.cls && u16_ieq(w.cls->name, name); }

// Returns a snapshot of top-level and child windows alike. Callers may destroy windows while
// walking it, so each handle has to be looked up again before use.
std::vector<HWND> wnd_all() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  std::vector<HWND> v;
  for (auto& [h, w] : s.windows) v.push_back(w->handle);
  // The map has no useful order. Handles only grow, so sorting them gives creation order, which
  // DestroyWindow and WindowFromPoint then walk.
  std::sort(v.begin(), v.end());
  return v;
}

// Each thread gets its number at its first call here. Numbering starts at 1, which leaves 0 free
// for zk_window_thread to mean "no such window".
DWORD wnd_current_thread() {
  static std::atomic<DWORD> next{1};
  thread_local DWORD id = next++;
  return id;
}

size_t zk_window_count() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.windows.size();
}

DWORD zk_window_thread(HWND h) {
  auto w = wnd_get(h);
  return w ? w->thread : 0;
}

// --- classes ----------------------------------------------------------------------------
ATOM RegisterClassW(const WNDCLASSW* wc) {
  (void)registered;
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // This also makes sure the built-in classes exist, so an application cannot register a second
  // "button" next to BUTTON.
  if (find_class(u16_view(wc->lpszClassName))) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WndClass>();
  c->name = u16_view(wc->lpszClassName);
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->extra_bytes = wc->cbWndExtra;
  c->background = wc->hbrBackground;
  c->instance = wc->hInstance;
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.classes.push_back(c);
  return static_cast<ATOM>(0xC000 + s.classes.size());
}

// A built-in class is never removed and is reported as not existing. Windows already created from
// a removed class keep working, because each holds its own reference to it.
BOOL UnregisterClassW(LPCWSTR name, HINSTANCE) {
  if (!name) return FALSE;
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto before = s.classes.size();
  std::erase_if(s.classes, [&](const auto& c) { return !c->builtin && u16_ieq(c->name, u16_view(name)); });
  if (before == s.classes.size()) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  return TRUE;
}

int GetClassNameW(HWND h, LPWSTR out, int max) {
  auto w = wnd_or_fail(h);
  if (!w || !out || max <= 0) return 0;
  u16_copy(out, static_cast<size_t>(max), w->cls->name);
  // One place is kept for the terminator: BUTTON asked for with max 4 returns 3, and with max 20
  // returns 6.
  return static_cast<int>(std::min<size_t>(w->cls->name.size(), static_cast<size_t>(max - 1)));
}

// --- creation and destruction ------------------------------------------------------------------
HWND CreateWindowExW(DWORD exstyle, LPCWSTR class_name, LPCWSTR name, DWORD style, int x, int y, int cx, int cy,
                     HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  (void)registered;
  if (!class_name || IS_INTRESOURCE(class_name)) {  // class atoms are not offered
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  auto cls = find_class(u16_view(class_name));
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  std::shared_ptr<Wnd> parent_w;
  if (parent && parent != kDesktop) {
    parent_w = wnd_or_fail(parent);
    if (!parent_w) return nullptr;
  }
  // Naming the desktop as parent leaves parent_w null, so a WS_CHILD window on the desktop is
  // refused as well.
  if ((style & WS_CHILD) && !parent_w) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  auto w = std::make_shared<Wnd>();
  w->cls = cls;
  w->style = style;
  w->exstyle = exstyle;
  w->thread = wnd_current_thread();
  w->instance = inst;
  w->proc = cls->proc;
  // Rounds the byte count up to whole 8-byte slots: 20 extra bytes give (20 + 7) / 8 = 3 slots,
  // all starting at zero.
  w->extra.assign(static_cast<size_t>((cls->extra_bytes + 7) / 8), 0);
  // The default marker in x or cx decides for the pair: y or cy is then ignored, whatever it
  // holds.
  if (x == CW_USEDEFAULT) x = 0, y = 0;
  if (cx == CW_USEDEFAULT) cx = 100, cy = 100;
  // Negative sizes become zero. The rectangle is relative to the parent's client area for a child
  // and in screen coordinates for a top-level window.
  w->rect = RECT{x, y, x + std::max(0, cx), y + std::max(0, cy)};
  if (name) w->text = u16_view(name);
  if (style & WS_CHILD) {
    w->parent = parent;
    // For a child the menu argument carries the control id instead of a menu.
    w->id = reinterpret_cast<LONG_PTR>(menu);
  } else {
    w->owner = parent_w ? parent_w->handle : nullptr;
    // A top-level window owned by a child is owned by that child's top-level window.
    while (w->owner) {
      auto o = wnd_get(w->owner);
      if (!o || !(o->style & WS_CHILD)) break;
      w->owner = o->parent;
    }
  }
  HWND h;
  {
    // The window must be in the table before the first message goes out, because its procedure may
    // call any function here with the new handle.
    State& s = state();
    std::lock_guard lock(s.mutex);
    h = reinterpret_cast<HWND>(s.next);
    s.next += 4;
    w->handle = h;
    s.windows.emplace(reinterpret_cast<ULONG_PTR>(h), w);
  }
  // Only a top-level window gets a surface; children are placed within their root's surface by the
  // wnd_*_in_surface functions. The raster is at least 1 by 1, even for a window of zero size.
  if (!(style & WS_CHILD)) {
    int width = std::max<LONG>(1, w->rect.right - w->rect.left), height = std::max<LONG>(1, w->rect.bottom - w->rect.top);
    w->surface = std::make_shared<ZkRaster>(width, height, zk_gdi_display_depth());
    if (w->surface->bpp == 32) std::fill(w->surface->px.begin(), w->surface->px.end(), GetSysColor(COLOR_BTNFACE));
  }
  // Linked before WM_NCCREATE, so the create handlers already find the window among its siblings.
  // The list stays in creation order.
  if (parent_w && (style & WS_CHILD)) parent_w->children.push_back(h);
  // Members go in the structure's own order, with cy before cx and y before x. Default positions
  // are already replaced, but a negative size is not clamped: a cx of -5 arrives as -5 while the
  // stored rectangle has width 0.
  CREATESTRUCTW cs{param, inst, menu, parent, cy, cx, y, x, static_cast<LONG>(style), name, class_name, exstyle};
  // A zero from WM_NCCREATE stops creation before WM_CREATE is sent; after that, -1 from WM_CREATE
  // stops it. Either way DestroyWindow takes the window out again, so its procedure still gets the
  // destroy messages.
  if (!SendMessageW(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessageW(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  // Reads the stored style, not the argument, since a create handler may have shown or hidden the
  // window.
  if (w->style & WS_VISIBLE) wnd_invalidate(h);
  return h;
}

BOOL DestroyWindow(HWND h) {
  auto w = wnd_or_fail(h);
  if (!w) return FALSE;
  // Handlers run below may call DestroyWindow on the same handle; the flag turns such a nested
  // call into a harmless success.
  if (w->destroying) return TRUE;
  w->destroying = true;
  // Owned top-level windows (tooltips, sub-dialogs) go first.
  for (HWND other : wnd_all()) {
    // Looked up afresh, because destroying one owned window can take later entries of the snapshot
    // with it.
    auto o = wnd_get(other);
    if (o && o->owner == h && !o->destroying) DestroyWindow(other);
  }
  // Must come before the children go, while IsChild can still walk up from the focused window to
  // this one. No WM_KILLFOCUS is sent on this path.
  if (t_focus == h || IsChild(h, t_focus)) t_focus = nullptr;
  if (t_active == h) t_active = w->owner;
  // At WM_DESTROY the children still exist; by WM_NCDESTROY they are gone. The handle resolves
  // during both, since the table entry is removed last.
  SendMessageW(h, WM_DESTROY, 0, 0);
  // A copy is needed: each child erases itself from w->children while it is being destroyed.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) DestroyWindow(c);
  SendMessageW(h, WM_NCDESTROY, 0, 0);
  if (w->parent) {
    if (auto p = wnd_get(w->parent)) {
      std::erase(p->children, h);
      if (w->style & WS_VISIBLE) wnd_invalidate(w->parent);
    }
  }
  // Declared before the lock, so it is destroyed after it: the table's reference is let go once
  // the mutex is free.
  std::shared_ptr<Wnd> doomed;
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto it = s.windows.find(reinterpret_cast<ULONG_PTR>(h));
  if (it != s.windows.end()) {
    doomed = std::move(it->second);
    s.windows.erase(it);
  }
  return TRUE;
}

BOOL IsWindow(HWND h) { return wnd_get(h) ? TRUE : FALSE; }

HWND GetParent(HWND h) {
  auto w = wnd_or_fail(h);
  if (!w) return nullptr;
  return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND GetAncestor(HWND h, UINT flags) {
  auto w = wnd_or_fail(h);
  if (!w) return nullptr;
  // For a top-level window this gives the desktop, whereas GetParent gives its owner.
  if (flags == GA_PARENT) return (w->style & WS_CHILD) ? w->parent : kDesktop;
  auto r = wnd_root(*w);
  return r ? r->handle : nullptr;
}

HWND GetWindow(HWND h, UINT cmd) {
  auto w = wnd_or_fail(h);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->owner;
  // Sibling commands need a parent's child list, so for a top-level window they return null.
  auto p = w->parent ? wnd_get(w->parent) : nullptr;
  if (!p) return nullptr;
  auto& sib = p->children;
  auto it = std::find(sib.begin(), sib.end(), h);
  if (it == sib.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    case GW_HWNDNEXT: return it + 1 == sib.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == sib.begin() ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

// Follows parent links and stops at the first top-level window, so owned windows do not count, nor
// does a window count as its own child. A null h gives FALSE, which lets callers pass an unset
// t_focus.
BOOL IsChild(HWND parent, HWND h) {
  if (!parent || !h) return FALSE;
  auto w = wnd_get(h);
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = wnd_get(w->parent);
  }
  return FALSE;
}

HWND GetDesktopWindow() { return kDesktop; }

// --- window data --------------------------------------------------------------------------------
LONG_PTR GetWindowLongPtrW(HWND h, int index) {
  auto w = wnd_or_fail(h);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // The cast to LONG makes a style with the top bit set, such as WS_POPUP, come back as a
    // negative number.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exstyle);
    case GWLP_USERDATA: return w->user_data;
    default: break;
  }
  LONG_PTR* slot = extra_slot(*w, index);
  if (!slot) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return *slot;
}

LONG_PTR SetWindowLongPtrW(HWND h, int index, LONG_PTR v) {
  auto w = wnd_or_fail(h);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtrW(h, index);
  switch (index) {
    // The procedure belongs to the single window, so replacing it leaves the class and its other
    // windows alone.
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(v); return old;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(v); return old;
    case GWLP_ID: w->id = v; return old;
    case GWL_STYLE: {
      DWORD before = w->style;
      w->style = static_cast<DWORD>(v);
      // XOR leaves the bits that changed, and a repaint is asked for when visibility or the
      // disabled state is among them. Unlike ShowWindow and EnableWindow, this sends no message
      // and does not move the focus.
      if ((before ^ w->style) & (WS_VISIBLE | WS_DISABLED)) wnd_invalidate(w->parent ? w->parent : h);
      return old;
    }
    case GWL_EXSTYLE: w->exstyle = static_cast<DWORD>(v); return old;
    case GWLP_USERDATA: w->user_data = v; return old;
    case GWLP_HWNDPARENT:
      // A child keeps its parent; the call changes just the owner of a top-level window.
      if (!(w->style & WS_CHILD)) w->owner = reinterpret_cast<HWND>(v);
      return old;
    default: break;
  }
  LONG_PTR* slot = extra_slot(*w, index);
  if (!slot) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  *slot = v;
  return old;
}

LONG GetWindowLongW(HWND h, int index) { return static_cast<LONG>(GetWindowLongPtrW(h, index)); }
LONG SetWindowLongW(HWND h, int index, LONG v) {
  // A window procedure does not fit 32 bits here: only the pointer-wide call can set one.
  if (index == GWL_WNDPROC) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<LONG>(SetWindowLongPtrW(h, index, v));
}

ULONG_PTR GetClassLongPtrW(HWND h, int index) {
  auto w = wnd_or_fail(h);
  if (!w) return 0;
  switch (index) {
    case GCL_STYLE: return w->cls->style;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(w->cls->proc);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(w->cls->extra_bytes);
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

ULONG_PTR SetClassLongPtrW(HWND h, int index, LONG_PTR v) {
  auto w = wnd_or_fail(h);
  if (!w) return 0;
  ULONG_PTR old = GetClassLongPtrW(h, index);
  switch (index) {
    case GCL_STYLE: w->cls->style = static_cast<UINT>(v); return old;  // every window of the class shares it
    // Affects windows created from now on. Existing ones copied the procedure when they were
    // created and keep that copy.
    case GCLP_WNDPROC: w->cls->proc = reinterpret_cast<WNDPROC>(v); return old;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

DWORD GetClassLongW(HWND h, int index) { return static_cast<DWORD>(GetClassLongPtrW(h, index)); }
DWORD SetClassLongW(HWND h, int index, LONG v) { return static_cast<DWORD>(SetClassLongPtrW(h, index, v)); }

namespace {
// Gives both kinds of name one key form: the integer name 5 becomes "#5", and a string is folded
// so that its case does not matter.
std::u16string prop_key(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return u"#" + utf8_to_u16(std::to_string(reinterpret_cast<ULONG_PTR>(name)));
  return u16_folded(u16_view(name));
}
}  // namespace

BOOL SetPropW(HWND h, LPCWSTR name, HANDLE data) {
  auto w = wnd_or_fail(h);
  if (!w || !name) return FALSE;
  std::u16string key = prop_key(name);
  // An existing entry is overwritten in place, so a key occurs at most once and RemovePropW can
  // stop at its first match.
  for (auto& [k, v] : w->props)
    if (k == key) {
      v = data;
      return TRUE;
    }
  w->props.emplace_back(key, data);
  return TRUE;
}

// Null can mean no window, no such property or a stored null; the last error is not set to tell
// them apart.
HANDLE GetPropW(HWND h, LPCWSTR name) {
  auto w = wnd_get(h);
  if (!w || !name) return nullptr;
  std::u16string key = prop_key(name);
  for (auto& [k, v] : w->props)
    if (k == key) return v;
  return nullptr;
}

HANDLE RemovePropW(HWND h, LPCWSTR name) {
  auto w = wnd_get(h);
  if (!w || !name) return nullptr;
  std::u16string key = prop_key(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (it->first == key) {
      HANDLE v = it->second;
      w->props.erase(it);
      return v;
    }
  return nullptr;
}

// --- text, state, focus -----------------------------------------------------------------------------
BOOL SetWindowTextW(HWND h, LPCWSTR s) {
  if (!wnd_or_fail(h)) return FALSE;
  // Text goes through a message so that the window's own procedure decides how to store it. The
  // procedure gets a valid pointer even when the caller passed null.
  return SendMessageW(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s ? s : u"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND h, LPWSTR out, int max) {
  if (!out || max <= 0) return 0;
  // Terminated up front, so the buffer is a valid string even if the handle is bad or the
  // procedure writes nothing.
  out[0] = 0;
  if (!wnd_or_fail(h)) return 0;
  return static_cast<int>(SendMessageW(h, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(out)));
}

int GetWindowTextLengthW(HWND h) {
  if (!wnd_or_fail(h)) return 0;
  return static_cast<int>(SendMessageW(h, WM_GETTEXTLENGTH, 0, 0));
}

BOOL EnableWindow(HWND h, BOOL enable) {
  auto w = wnd_or_fail(h);
  if (!w) return FALSE;
  BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable) w->style &= ~WS_DISABLED;
  else w->style |= WS_DISABLED;
  // Equality here means a real change: was disabled and is being enabled, or was enabled and is
  // being disabled. Otherwise no message is sent.
  if (was_disabled == (enable ? TRUE : FALSE)) {
    if (!enable && (t_focus == h || IsChild(h, t_focus))) SetFocus(nullptr);
    SendMessageW(h, WM_ENABLE, enable ? TRUE : FALSE, 0);
    wnd_invalidate(h);
  }
  return was_disabled;
}

BOOL IsWindowEnabled(HWND h) {
  auto w = wnd_get(h);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Unlike IsWindowEnabled, this also fails when an ancestor is disabled. An unknown handle gives
// true, as the loop never runs.
bool wnd_is_enabled_tree(HWND h) {
  for (auto w = wnd_get(h); w; w = (w->style & WS_CHILD) ? wnd_get(w->parent) : nullptr)
    if (w->style & WS_DISABLED) return false;
  return true;
}

BOOL ShowWindow(HWND h, int cmd) {
  auto w = wnd_or_fail(h);
  if (!w) return FALSE;
  BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  bool show = cmd != SW_HIDE;
  // Every command except SW_HIDE counts as showing. If nothing changes, no message or repaint
  // follows, and the result is the previous visibility in either case.
  if (show == (was != FALSE)) return was;
  if (show) w->style |= WS_VISIBLE;
  else w->style &= ~WS_VISIBLE;
  SendMessageW(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (!show && (t_focus == h || IsChild(h, t_focus))) SetFocus(nullptr);
  // The parent is repainted because hiding a child uncovers part of it.
  wnd_invalidate(w->parent ? w->parent : h);
  if (show) wnd_invalidate(h);
  return was;
}

BOOL IsWindowVisible(HWND h) {
  for (auto w = wnd_get(h); w; w = (w->style & WS_CHILD) ? wnd_get(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  // The loop also ends at once for an unknown handle, so this second lookup keeps that case from
  // being reported as visible.
  return wnd_get(h) ? TRUE : FALSE;
}

HWND SetFocus(HWND h) {
  if (h && !wnd_or_fail(h)) return nullptr;
  HWND old = t_focus;
  if (old == h) return old;
  // Stored before any message, so handlers that ask GetFocus already see the new window. A null h
  // just clears the focus.
  t_focus = h;
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  // The kill-focus handler may have moved the focus elsewhere: that choice stands.
  if (h && t_focus == h && IsWindow(h)) SendMessageW(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return t_focus && IsWindow(t_focus) ? t_focus : nullptr; }
HWND GetActiveWindow() { return t_active && IsWindow(t_active) ? t_active : nullptr; }
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetActiveWindow(HWND h) {
  HWND old = GetActiveWindow();
  if (h && !wnd_or_fail(h)) return nullptr;
  // Set before the two messages, as in SetFocus; the old window is told with 0 and then the new
  // one with 1.
  t_active = h;
  if (old && old != h) SendMessageW(old, WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(h));
  if (h && old != h) SendMessageW(h, WM_ACTIVATE, 1, reinterpret_cast<LPARAM>(old));
  return old;
}

// --- rectangles and coordinates ----------------------------------------------------------------------
RECT wnd_insets(const Wnd& w) {
  RECT r{0, 0, 0, 0};
  auto add = [&](int n) { r.left += n, r.top += n, r.right += n, r.bottom += n; };
  bool child = (w.style & WS_CHILD) != 0;
  // WS_CAPTION is made of two bits, so both must be present. With a caption height of 20 the
  // insets are 23 at the top and 3 elsewhere. A captioned child fails this test and lands in the
  // next branch, with 3 on each side and no caption.
  if ((w.style & WS_CAPTION) == WS_CAPTION && !child) {
    add(3);
    r.top += GetSystemMetrics(SM_CYCAPTION);
  } else if ((w.style & WS_DLGFRAME) || (w.style & WS_THICKFRAME) || (w.exstyle & WS_EX_DLGMODALFRAME)) {
    add(3);
  } else if (w.style & WS_BORDER) {
    add(1);
  }
  // Edge styles add to the frame chosen above: a client edge turns 23 and 3 into 25 and 5.
  if (w.exstyle & WS_EX_CLIENTEDGE) add(2);
  if (w.exstyle & WS_EX_STATICEDGE) add(1);
  return r;
}

std::shared_ptr<Wnd> wnd_root(const Wnd& w) {
  // Looked up by handle to get an owning pointer from a plain reference. The result is null if the
  // window or one of its ancestors has left the table.
  std::shared_ptr<Wnd> cur = wnd_get(w.handle);
  while (cur && (cur->style & WS_CHILD)) cur = wnd_get(cur->parent);
  return cur;
}

// Calls wnd_client_in_surface for the parent, which calls back here, until a top-level window ends
// the recursion at 0,0. With parent insets of 3 left and 23 top, a child at 10,10 starts at 13,33
// in the surface.
RECT wnd_window_in_surface(const Wnd& w) {
  if (!(w.style & WS_CHILD)) return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
  auto p = wnd_get(w.parent);
  if (!p) return RECT{0, 0, 0, 0};
  RECT pc = wnd_client_in_surface(*p);
  return RECT{pc.left + w.rect.left, pc.top + w.rect.top, pc.left + w.rect.right, pc.top + w.rect.bottom};
}

RECT wnd_client_in_surface(const Wnd& w) {
  RECT wr = wnd_window_in_surface(w), in = wnd_insets(w);
  RECT r{wr.left + in.left, wr.top + in.top, wr.right - in.right, wr.bottom - in.bottom};
  // A window smaller than its frame would turn inside out: width 4 with insets of 3 gives left 3
  // and right 1, so right is raised to 3 and the area is empty.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

RECT wnd_visible_in_surface(const Wnd& w) {
  RECT r = wnd_client_in_surface(w);
  // Cuts the client area by that of each ancestor in turn. A child reaching from 80 to 120 inside
  // a parent client ending at 100 keeps 80 to 100. Overlapping siblings are not taken into
  // account.
  for (auto p = (w.style & WS_CHILD) ? wnd_get(w.parent) : nullptr; p; p = (p->style & WS_CHILD) ? wnd_get(p->parent) : nullptr) {
    RECT c = wnd_client_in_surface(*p);
    r = RECT{std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right), std::min(r.bottom, c.bottom)};
  }
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

POINT wnd_client_to_screen(const Wnd& w) {
  auto root = wnd_root(w);
  RECT c = wnd_client_in_surface(w);
  if (!root) return POINT{c.left, c.top};
  // A surface starts at its root's top-left corner, so adding the root's screen position turns
  // surface coordinates into screen ones.
  return POINT{root->rect.left + c.left, root->rect.top + c.top};
}

BOOL GetWindowRect(HWND h, RECT* r) {
  auto w = wnd_or_fail(h);
  if (!w || !r) return FALSE;
  auto root = wnd_root(*w);
  RECT s = wnd_window_in_surface(*w);
  POINT o = root ? POINT{root->rect.left, root->rect.top} : POINT{0, 0};
  *r = RECT{s.left + o.x, s.top + o.y, s.right + o.x, s.bottom + o.y};
  return TRUE;
}

BOOL GetClientRect(HWND h, RECT* r) {
  auto w = wnd_or_fail(h);
  if (!w || !r) return FALSE;
  RECT c = wnd_client_in_surface(*w);
  *r = RECT{0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

BOOL SetWindowPos(HWND h, HWND, int x, int y, int cx, int cy, UINT flags) {
  auto w = wnd_or_fail(h);
  if (!w) return FALSE;
  RECT old = w->rect;
  RECT r = w->rect;
  // Moving keeps the size, and the resize below starts from the moved corner. From 10,10,60,40, a
  // move to 100,100 gives 100,100,150,130; a size of 80 by 20 then gives 100,100,180,120.
  if (!(flags & SWP_NOMOVE)) r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
  if (!(flags & SWP_NOSIZE)) r.right = r.left + std::max(0, cx), r.bottom = r.top + std::max(0, cy);
  w->rect = r;
  // A surface has a fixed size, so a resized top-level window gets a new one and its old pixels
  // are not carried over. A plain move keeps the surface.
  if (!(w->style & WS_CHILD) && (r.right - r.left != old.right - old.left || r.bottom - r.top != old.bottom - old.top)) {
    w->surface = std::make_shared<ZkRaster>(std::max<LONG>(1, r.right - r.left), std::max<LONG>(1, r.bottom - r.top),
                                             zk_gdi_display_depth());
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(h, SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(h, SW_HIDE);
  if (r.right - r.left != old.right - old.left || r.bottom - r.top != old.bottom - old.top)
    SendMessageW(h, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(r.right - r.left), static_cast<WORD>(r.bottom - r.top)));
  if (!(flags & SWP_NOREDRAW)) {
    // The parent is repainted too, since a moved or shrunken child uncovers part of it.
    wnd_invalidate(w->parent ? w->parent : h);
    wnd_invalidate(h);
  }
  return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(h, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ClientToScreen(HWND h, POINT* p) {
  auto w = wnd_or_fail(h);
  if (!w || !p) return FALSE;
  POINT o = wnd_client_to_screen(*w);
  p->x += o.x, p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND h, POINT* p) {
  auto w = wnd_or_fail(h);
  if (!w || !p) return FALSE;
  POINT o = wnd_client_to_screen(*w);
  p->x -= o.x, p->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT n) {
  // A null or desktop handle means screen coordinates, whose origin offset stays 0,0.
  POINT a{0, 0}, b{0, 0};
  if (from && from != kDesktop) {
    auto w = wnd_or_fail(from);
    if (!w) return 0;
    a = wnd_client_to_screen(*w);
  }
  if (to && to != kDesktop) {
    auto w = wnd_or_fail(to);
    if (!w) return 0;
    b = wnd_client_to_screen(*w);
  }
  // With client origins at 100,50 and 30,20, the point 5,5 becomes 75,35. The same offset, 70 and
  // 30, is returned in the low and high words, even when pts is null.
  for (UINT i = 0; i < n && pts; ++i) pts[i].x += a.x - b.x, pts[i].y += a.y - b.y;
  return MAKELONG(static_cast<WORD>(a.x - b.x), static_cast<WORD>(a.y - b.y));
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  auto w = wnd_or_fail(parent);
  if (!w) return nullptr;
  RECT c;
  GetClientRect(parent, &c);
  // Right and bottom edges are exclusive, so a point on a shared border belongs to one window, not
  // two.
  if (pt.x < c.left || pt.x >= c.right || pt.y < c.top || pt.y >= c.bottom) return nullptr;
  // Looks at direct children in creation order, hidden ones included, and returns the first that
  // contains the point. The parent itself is the answer when none does.
  for (HWND ch : w->children) {
    auto k = wnd_get(ch);
    if (k && pt.x >= k->rect.left && pt.x < k->rect.right && pt.y >= k->rect.top && pt.y < k->rect.bottom) return ch;
  }
  return parent;
}

HWND WindowFromPoint(POINT pt) {
  HWND found = nullptr;
  std::function<void(HWND)> descend = [&](HWND h) {
    auto w = wnd_get(h);
    if (!w || !(w->style & WS_VISIBLE)) return;
    RECT r;
    GetWindowRect(h, &r);
    if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom) return;
    // Recorded before the children are tried, so a window is the answer when no visible child of
    // it contains the point.
    found = h;
    for (HWND c : w->children) {
      HWND before = found;
      descend(c);
      // A changed result means this child, or something inside it, was hit; its later siblings are
      // then skipped.
      if (found != before) return;
    }
  };
  // Handles come in creation order and a later hit overwrites an earlier one, so among overlapping
  // top-level windows the newest wins.
  for (HWND h : wnd_all()) {
    auto w = wnd_get(h);
    if (w && !(w->style & WS_CHILD)) descend(h);
  }
  return found;
}

namespace {
// Holds what SetCursorPos last stored on this thread, and 0,0 before that; no pointing device is
// read here.
thread_local POINT t_cursor{0, 0};
}
BOOL GetCursorPos(POINT* p) {
  if (!p) return FALSE;
  *p = t_cursor;
  return TRUE;
}
BOOL SetCursorPos(int x, int y) {
  t_cursor = POINT{x, y};
  return TRUE;
}
