// Messages (sent, posted, pumped), the default window procedure, painting
// into the top-level window's surface, and the drawing helpers of the
// controls. Pending paints are delivered by the pump after the posted
// messages; painting a window repaints its visible children after it.
#include "platform/window/window_private.h"

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

namespace {

// One queue per thread id behind a single mutex, because PostMessageW may fill the queue of a
// thread other than its caller's. Pending paints are not kept here but as the invalid flag of each
// window.
struct Queues {
  std::mutex mutex;
  std::map<DWORD, std::deque<MSG>> by_thread;
};

Queues& queues() {
  static Queues* q = new Queues;
  return *q;
}

// The lock is released before the message is dispatched. A procedure that posts another message
// would otherwise block on a mutex its own thread holds.
bool pop_message(MSG* out) {
  Queues& q = queues();
  std::lock_guard lock(q.mutex);
  auto& d = q.by_thread[wnd_current_thread()];
  if (d.empty()) return false;
  *out = d.front();
  d.pop_front();
  return true;
}

HWND paint_candidate() {
  // The first window of this thread that needs painting, parents before children.
  for (HWND h : wnd_all()) {
    auto w = wnd_get(h);
    if (!w || !w->invalid || w->thread != wnd_current_thread()) continue;
    if (!IsWindowVisible(h)) {
      // A hidden window loses its pending paint; once shown, it is painted again only after a new
      // invalidation or together with its parent.
      w->invalid = false;
      continue;
    }
    HWND top = h;
    // The walk goes on past ancestors that are valid: with an invalid grandparent, a valid parent
    // and an invalid child, the grandparent is returned. Its paint covers the visible windows
    // below it, so the child is not painted twice.
    for (auto p = (w->style & WS_CHILD) ? wnd_get(w->parent) : nullptr; p; p = (p->style & WS_CHILD) ? wnd_get(p->parent) : nullptr)
      if (p->invalid) top = p->handle;
    return top;
  }
  return nullptr;
}

// Paints a pending window; a child painted on its own then repaints the
// visible siblings above it that overlap it and hold windows of their own, as
// if clipped by them (a sheet's page lies over its tab control's body).
// Plain controls keep their order: a group box is above its buttons.
void paint_pending(HWND h) {
  wnd_paint_now(h);
  auto w = wnd_get(h);
  if (!w || !(w->style & WS_CHILD)) return;
  auto p = wnd_get(w->parent);
  if (!p) return;
  // Collected first and painted afterwards, because painting runs window procedures, which may
  // change the parent's list of children.
  std::vector<HWND> above;
  for (HWND s : p->children) {
    if (s == h) break;
    auto k = wnd_get(s);
    if (!k || !(k->style & WS_VISIBLE) || k->children.empty()) continue;
    const RECT& a = k->rect;
    const RECT& b = w->rect;
    // Both rectangles are in the parent's client coordinates. The strict comparisons leave out
    // windows that only touch: spans 0 to 10 and 10 to 20 do not overlap.
    if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom) above.push_back(s);
  }
  for (auto it = above.rbegin(); it != above.rend(); ++it) wnd_paint_now(*it);
}

void paint_frame(const Wnd& w) {
  RECT in = wnd_insets(w);
  if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
  auto root = wnd_root(w);
  if (!root || !root->surface) return;
  RECT wr = wnd_window_in_surface(w);
  RECT vis = (w.style & WS_CHILD) ? wnd_visible_in_surface(*wnd_get(w.parent)) : wr;
  HDC dc = zk_gdi_surface_dc(root->surface, wr, &vis);
  RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the whole mask is compared; a window with
  // just a border would pass a plain bit test. A child with these bits goes on to the edge and
  // border branches.
  if ((w.style & WS_CAPTION) == WS_CAPTION && !(w.style & WS_CHILD)) {
    draw_raised(dc, r);
    RECT cap{3, 3, r.right - 3, 3 + GetSystemMetrics(SM_CYCAPTION)};
    HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_ACTIVECAPTION));
    FillRect(dc, &cap, b);
    DeleteObject(b);
    RECT t{cap.left + 4, cap.top, cap.right, cap.bottom};
    draw_text(dc, w, t, w.text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, GetSysColor(COLOR_CAPTIONTEXT));
  } else if (w.exstyle & WS_EX_CLIENTEDGE) {
    draw_sunken(dc, r);
  } else if (w.style & (WS_BORDER | WS_DLGFRAME)) {
    draw_frame(dc, r, GetSysColor(COLOR_WINDOWFRAME));
  }
  DeleteDC(dc);
}

}  // namespace

// --- sending and posting ---------------------------------------------------------------------
LRESULT SendMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Holding the shared pointer keeps the window object alive until the procedure returns, even
  // when the message destroys the window. The call runs on the caller's thread, whatever thread
  // the window belongs to.
  auto w = wnd_or_fail(h);
  if (!w || !w->proc) return 0;
  WNDPROC proc = w->proc;
  return proc(h, msg, wp, lp);
}

LRESULT CallWindowProcW(WNDPROC prev, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (!prev) return 0;
  return prev(h, msg, wp, lp);
}

// A message for a window goes to the queue of that window's thread, one without a window to the
// caller's own queue. It waits there until that thread calls zk_pump or PeekMessageW.
BOOL PostMessageW(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD thread = wnd_current_thread();
  if (h) {
    auto w = wnd_or_fail(h);
    if (!w) return FALSE;
    thread = w->thread;
  }
  Queues& q = queues();
  std::lock_guard lock(q.mutex);
  q.by_thread[thread].push_back(MSG{h, msg, wp, lp, 0, POINT{0, 0}});
  return TRUE;
}

// The message names no window, so DispatchMessageW returns at once and zk_pump goes on. A loop
// that wants the exit code takes it from PeekMessageW.
void PostQuitMessage(int code) { PostMessageW(nullptr, 0x0012, static_cast<WPARAM>(code), 0); }

BOOL PeekMessageW(MSG* out, HWND h, UINT lo, UINT hi, UINT remove) {
  if (!out) return FALSE;
  Queues& q = queues();
  std::lock_guard lock(q.mutex);
  auto& d = q.by_thread[wnd_current_thread()];
  for (auto it = d.begin(); it != d.end(); ++it) {
    if (h && it->hwnd != h) continue;
    // The range is inclusive, and 0 for both ends means no filter. Messages passed over keep their
    // place in the queue.
    if ((lo || hi) && (it->message < lo || it->message > hi)) continue;
    *out = *it;
    if (remove & PM_REMOVE) d.erase(it);
    return TRUE;
  }
  return FALSE;
}

LRESULT DispatchMessageW(const MSG* m) {
  if (!m || !m->hwnd) return 0;
  return SendMessageW(m->hwnd, m->message, m->wParam, m->lParam);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }
BOOL IsWindowUnicode(HWND h) { return IsWindow(h); }

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT, void*) {
  if (h && !wnd_or_fail(h)) return 0;
  return id ? id : 1;  // timers never fire: there is no waiting here
}
BOOL KillTimer(HWND, UINT_PTR) { return TRUE; }

// Each round delivers one posted message or, with the queue empty, one paint, so messages posted
// by a paint run before the next paint. The bound ends the loop for windows that keep posting to
// or invalidating themselves.
void zk_pump() {
  for (int guard = 0; guard < 100000; ++guard) {
    MSG m;
    if (pop_message(&m)) {
      DispatchMessageW(&m);
      continue;
    }
    HWND h = paint_candidate();
    if (!h) return;
    paint_pending(h);
  }
}

// --- default procedure ---------------------------------------------------------------------------
LRESULT DefWindowProcW(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = wnd_get(h);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: return TRUE;
    case WM_SETTEXT:
      w->text = lp ? u16_view(reinterpret_cast<LPCWSTR>(lp)) : u"";
      wnd_invalidate(h);
      return TRUE;
    case WM_GETTEXT: {
      if (wp == 0 || !lp) return 0;
      auto* out = reinterpret_cast<LPWSTR>(lp);
      u16_copy(out, wp, w->text);
      // The count leaves out the terminator: ten characters of text and room for five give 4. A wp
      // of 0 is turned away above, as wp - 1 would wrap around.
      return static_cast<LRESULT>(std::min<size_t>(w->text.size(), wp - 1));
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wp);
      if (lp) wnd_invalidate(h);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH b = w->cls->background;
      if (!b) return 0;
      RECT r;
      GetClientRect(h, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, b);
      return 1;
    }
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_SETCURSOR:
    case WM_CONTEXTMENU:
    case WM_HELP:
      // A child's request goes to its parent first.
      if ((w->style & WS_CHILD) && w->parent) return SendMessageW(w->parent, msg, wp, lp);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR: {
      HDC dc = reinterpret_cast<HDC>(wp);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      HDC dc = reinterpret_cast<HDC>(wp);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    // -1 leaves the key to the list box itself; 0 would name the item at index 0.
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;
    default: return 0;
  }
}

// --- painting ------------------------------------------------------------------------------------
void wnd_invalidate(HWND h) {
  auto w = wnd_get(h);
  if (!w) return;
  w->invalid = true;
  w->erase = true;
}

// The rectangle is ignored and the whole window marked. A call without erase keeps an erase asked
// for earlier. A null handle marks the windows of wnd_all().
BOOL InvalidateRect(HWND h, const RECT*, BOOL erase) {
  if (!h) {
    for (HWND t : wnd_all()) InvalidateRect(t, nullptr, erase);
    return TRUE;
  }
  auto w = wnd_or_fail(h);
  if (!w) return FALSE;
  w->invalid = true;
  if (erase) w->erase = true;
  return TRUE;
}

BOOL ValidateRect(HWND h, const RECT*) {
  auto w = wnd_or_fail(h);
  if (!w) return FALSE;
  w->invalid = false;
  w->erase = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND h, RECT* r, BOOL) {
  auto w = wnd_get(h);
  if (!w) return FALSE;
  if (r) {
    if (w->invalid) GetClientRect(h, r);
    else *r = RECT{0, 0, 0, 0};
  }
  return w->invalid ? TRUE : FALSE;
}

void wnd_paint_now(HWND h) {
  auto w = wnd_get(h);
  if (!w) return;
  // in_paint stops the recursion when a procedure calls UpdateWindow on its own window while
  // handling WM_PAINT.
  if (!IsWindowVisible(h) || w->in_paint) {
    w->invalid = false;
    return;
  }
  w->in_paint = true;
  // Set even if the window was valid, since a parent's paint also paints children that did not ask
  // for it. Without this BeginPaint would take its first call for a second one and clip everything
  // away.
  w->invalid = true;
  w->erase = true;
  paint_frame(*w);
  SendMessageW(h, WM_PAINT, 0, 0);
  w->in_paint = false;
  // A procedure that did not validate its window is not asked again until it is invalidated anew.
  w->invalid = false;
  w->erase = false;
  // A copy, since the procedures run below may add or remove children; each handle is looked up
  // again for the same reason.
  std::vector<HWND> kids = w->children;
  // Lower windows first, so that the top of the z-order ends up on top.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto k = wnd_get(*it);
    if (k && (k->style & WS_VISIBLE)) wnd_paint_now(*it);
  }
}

BOOL UpdateWindow(HWND h) {
  auto w = wnd_or_fail(h);
  if (!w) return FALSE;
  if (w->invalid) wnd_paint_now(h);
  for (HWND c : std::vector<HWND>(w->children)) UpdateWindow(c);
  return TRUE;
}

BOOL RedrawWindow(HWND h, const RECT*, HRGN, UINT flags) {
  if (!wnd_or_fail(h)) return FALSE;
  if (flags & RDW_INVALIDATE) InvalidateRect(h, nullptr, (flags & RDW_ERASE) ? TRUE : FALSE);
  if (flags & RDW_UPDATENOW) UpdateWindow(h);
  return TRUE;
}

HDC GetDC(HWND h) {
  if (!h || h == GetDesktopWindow()) return CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  auto w = wnd_or_fail(h);
  if (!w) return nullptr;
  auto root = wnd_root(*w);
  if (!root || !root->surface) return nullptr;
  RECT area = wnd_client_in_surface(*w), vis = wnd_visible_in_surface(*w);
  HDC dc = zk_gdi_surface_dc(root->surface, area, &vis);
  SelectObject(dc, wnd_font(*w));
  return dc;
}

HDC GetWindowDC(HWND h) {
  auto w = wnd_or_fail(h);
  if (!w) return nullptr;
  auto root = wnd_root(*w);
  if (!root || !root->surface) return nullptr;
  RECT area = wnd_window_in_surface(*w);
  return zk_gdi_surface_dc(root->surface, area);
}

int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc) ? 1 : 0; }

HDC BeginPaint(HWND h, PAINTSTRUCT* ps) {
  auto w = wnd_or_fail(h);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  ps->hdc = GetDC(h);
  GetClientRect(h, &ps->rcPaint);
  // A second BeginPaint in the same paint (a subclassed window's procedure
  // handing WM_PAINT on to the one it replaced) finds nothing left to paint.
  if (w->in_paint && !w->invalid) {
    ps->rcPaint = RECT{0, 0, 0, 0};
    // The DC is still returned, since EndPaint has to delete it, but its empty clip lets nothing
    // through.
    if (ps->hdc) IntersectClipRect(ps->hdc, 0, 0, 0, 0);
    return ps->hdc;
  }
  // Read before the flags are cleared. The cleared invalid flag is what a second BeginPaint in the
  // same paint is recognised by.
  bool erase = w->erase;
  w->invalid = false;
  w->erase = false;
  if (erase && ps->hdc) ps->fErase = SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) ? FALSE : TRUE;
  return ps->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) DeleteDC(ps->hdc);
  return TRUE;
}

// Paints whatever is pending on this thread, not just h, then reads the window's rectangle out of
// the root's shared surface, so windows drawn over it show as well.
bool zk_window_pixels(HWND h, ZkPixels* out) {
  auto w = wnd_get(h);
  if (!w || !out) return false;
  // Only the pending paints: posted messages stay queued for the test's own pump.
  for (int guard = 0; guard < 100000; ++guard) {
    HWND p = paint_candidate();
    if (!p) break;
    paint_pending(p);
  }
  auto root = wnd_root(*w);
  if (!root || !root->surface) return false;
  RECT r = wnd_window_in_surface(*w);
  zk_gdi_surface_pixels(*root->surface, &r, out);
  return true;
}

bool zk_window_save_png(HWND h, const std::string& path, std::string* why) {
  ZkPixels px;
  if (!zk_window_pixels(h, &px)) {
    if (why) *why = "no such window";
    return false;
  }
  return zk_png_save(px, path, why);
}

// --- helpers for the controls ------------------------------------------------------------------
void wnd_notify_parent(HWND control, WORD code) {
  auto w = wnd_get(control);
  if (!w || !w->parent) return;
  // The low word carries the control's id, the high word the code: id 5 with code 2 arrives as
  // 0x00020005.
  SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(control));
}

// Fills in the sender fields, so a control sets only the code and its own data. A window without a
// parent reports to its owner, and the receiver's answer is returned.
LRESULT wnd_notify(HWND control, NMHDR* hdr) {
  auto w = wnd_get(control);
  if (!w || !hdr) return 0;
  HWND to = w->parent ? w->parent : w->owner;
  if (!to) return 0;
  hdr->hwndFrom = control;
  hdr->idFrom = static_cast<UINT_PTR>(w->id);
  return SendMessageW(to, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(hdr));
}

HFONT wnd_dialog_font() {
  // Made on the first call and shared from then on, so no caller may delete it.
  static HFONT font = [] {
    LOGFONTW lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    u16_copy(lf.lfFaceName, LF_FACESIZE, u"MS Shell Dlg");
    return CreateFontIndirectW(&lf);
  }();
  return font;
}

HFONT wnd_font(const Wnd& w) {
  // The type check catches a font handle that was deleted after WM_SETFONT.
  if (w.font && GetObjectType(w.font) == OBJ_FONT) return w.font;
  return wnd_dialog_font();
}

HBRUSH wnd_ctl_colour(HWND control, HDC dc, UINT message) {
  auto w = wnd_get(control);
  HWND parent = w ? w->parent : nullptr;
  LRESULT r = parent ? SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control))
                     : DefWindowProcW(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  HBRUSH b = reinterpret_cast<HBRUSH>(r);
  // A parent may answer 0 or some other value that is no brush. The default procedure then
  // supplies one and sets the DC's colours again.
  if (!b || GetObjectType(b) != OBJ_BRUSH) {
    b = reinterpret_cast<HBRUSH>(DefWindowProcW(control, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  }
  return b;
}

void draw_frame(HDC dc, RECT r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

void draw_sunken(HDC dc, RECT r) {
  draw_frame(dc, r, GetSysColor(COLOR_BTNSHADOW));
  RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  draw_frame(dc, in, GetSysColor(COLOR_3DDKSHADOW));
}

void draw_raised(HDC dc, RECT r) {
  draw_frame(dc, r, GetSysColor(COLOR_3DDKSHADOW));
  RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  draw_frame(dc, in, GetSysColor(COLOR_BTNSHADOW));
}

void draw_text(HDC dc, const Wnd& w, RECT r, std::u16string_view text, UINT format, COLORREF colour) {
  HGDIOBJ old = SelectObject(dc, wnd_font(w));
  SetTextColor(dc, colour);
  SetBkMode(dc, TRANSPARENT);
  // The view need not end in a terminator, so the text is copied and its length passed. The old
  // font is put back afterwards; text colour and background mode stay as set here.
  std::u16string t(text);
  DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, format);
  SelectObject(dc, old);
}
