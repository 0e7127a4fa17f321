// Buttons (push, check box, radio button, group box, owner-drawn) and
// statics (text, icon, bitmap, rectangles and frames).
#include "platform/window/window_private.h"

#include <algorithm>

namespace {

struct ButtonState : ControlState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  HANDLE image = nullptr;
};

ButtonState& button(Wnd& w) {
  if (!w.state) w.state = std::make_unique<ButtonState>();
  return static_cast<ButtonState&>(*w.state);
}

DWORD type_of(const Wnd& w) { return w.style & BS_TYPEMASK; }

// Auto radio buttons uncheck the others of their group.
void uncheck_group(HWND h) {
  auto w = wnd_get(h);
  auto p = w ? wnd_get(w->parent) : nullptr;
  if (!p) return;
  auto& kids = p->children;
  auto it = std::find(kids.begin(), kids.end(), h);
  if (it == kids.end()) return;
  auto [start, end] = wnd_group_of(kids, static_cast<size_t>(it - kids.begin()));
  for (size_t k = start; k <= end; ++k) {
    if (kids[k] == h) continue;
    auto o = wnd_get(kids[k]);
    if (o && wnd_is_class(*o, u"BUTTON") && (type_of(*o) == BS_AUTORADIOBUTTON || type_of(*o) == BS_RADIOBUTTON))
      SendMessageW(kids[k], BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void click(HWND h) {
  auto w = wnd_get(h);
  if (!w || (w->style & WS_DISABLED)) return;
  ButtonState& s = button(*w);
  switch (type_of(*w)) {
    case BS_AUTOCHECKBOX: SendMessageW(h, BM_SETCHECK, s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0); break;
    case BS_AUTO3STATE: SendMessageW(h, BM_SETCHECK, (s.check + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON:
      uncheck_group(h);
      SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
      break;
    default: break;
  }
  if (type_of(*w) != BS_GROUPBOX) wnd_notify_parent(h, BN_CLICKED);
}

void paint_button(HWND h, HDC dc) {
  auto w = wnd_get(h);
  ButtonState& s = button(*w);
  RECT r;
  GetClientRect(h, &r);
  bool enabled = wnd_is_enabled_tree(h);
  COLORREF text = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  HBRUSH bg = wnd_ctl_colour(h, dc, WM_CTLCOLORBTN);
  DWORD type = type_of(*w);
  if (type == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE,
                       (enabled ? 0u : ODS_DISABLED) | (s.pushed ? ODS_SELECTED : 0u) | (GetFocus() == h ? ODS_FOCUS : 0u),
                       h, dc, r, 0};
    SendMessageW(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  if (type == BS_GROUPBOX) {
    // A group box draws only its frame and label: its inside belongs to the
    // parent and to the controls it holds, which may lie below it.
    RECT frame{r.left, r.top + 6, r.right, r.bottom};
    draw_frame(dc, frame, GetSysColor(COLOR_BTNSHADOW));
    RECT label{r.left + 8, r.top, r.right - 8, r.top + 14};
    SIZE ext{};
    HGDIOBJ old = SelectObject(dc, wnd_font(*w));
    GetTextExtentPoint32W(dc, w->text.c_str(), static_cast<int>(w->text.size()), &ext);
    SelectObject(dc, old);
    RECT gap{label.left - 2, label.top, std::min<LONG>(label.left + ext.cx + 2, label.right), label.bottom};
    FillRect(dc, &gap, bg);
    draw_text(dc, *w, label, w->text, DT_SINGLELINE | DT_LEFT, text);
    return;
  }
  if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
      type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
    FillRect(dc, &r, bg);
    int box = 13, top = (r.bottom - box) / 2;
    RECT b{0, top, box, top + box};
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    HBRUSH white = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    HGDIOBJ oldb = SelectObject(dc, white);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldp = SelectObject(dc, pen);
    if (radio) Ellipse(dc, b.left, b.top, b.right, b.bottom);
    else Rectangle(dc, b.left, b.top, b.right, b.bottom);
    if (s.check != BST_UNCHECKED) {
      HBRUSH mark = CreateSolidBrush(s.check == BST_INDETERMINATE ? GetSysColor(COLOR_GRAYTEXT) : text);
      RECT in{b.left + 3, b.top + 3, b.right - 3, b.bottom - 3};
      if (radio) {
        SelectObject(dc, mark);
        SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, in.left, in.top, in.right + 1, in.bottom + 1);
      } else {
        FillRect(dc, &in, mark);
      }
      SelectObject(dc, white);
      DeleteObject(mark);
    }
    SelectObject(dc, oldb);
    SelectObject(dc, oldp);
    DeleteObject(white);
    DeleteObject(pen);
    RECT t{box + 4, r.top, r.right, r.bottom};
    draw_text(dc, *w, t, w->text, DT_SINGLELINE | DT_VCENTER | DT_LEFT, text);
    return;
  }
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  FillRect(dc, &r, face);
  if (s.pushed) draw_sunken(dc, r);
  else draw_raised(dc, r);
  if (type == BS_DEFPUSHBUTTON) {
    RECT in{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    draw_frame(dc, in, GetSysColor(COLOR_HIGHLIGHT));
  }
  if (s.image && (w->style & BS_ICON)) {
    DrawIconEx(dc, (r.right - 32) / 2, (r.bottom - 32) / 2, static_cast<HICON>(s.image), 0, 0, 0, nullptr, DI_NORMAL);
  }
  draw_text(dc, *w, r, w->text, DT_SINGLELINE | DT_VCENTER | DT_CENTER, text);
}

struct StaticState : ControlState {
  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;
};

StaticState& stat(Wnd& w) {
  if (!w.state) w.state = std::make_unique<StaticState>();
  return static_cast<StaticState&>(*w.state);
}

void paint_static(HWND h, HDC dc) {
  auto w = wnd_get(h);
  StaticState& s = stat(*w);
  RECT r;
  GetClientRect(h, &r);
  DWORD type = w->style & SS_TYPEMASK;
  bool enabled = wnd_is_enabled_tree(h);
  if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{ODT_STATIC, static_cast<UINT>(w->id), 0, ODA_DRAWENTIRE, enabled ? 0u : ODS_DISABLED, h, dc, r, 0};
    SendMessageW(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  HBRUSH bg = wnd_ctl_colour(h, dc, WM_CTLCOLORSTATIC);
  auto fill = [&](int colour) {
    HBRUSH b = GetSysColorBrush(colour);
    FillRect(dc, &r, b);
  };
  switch (type) {
    case SS_BLACKRECT: fill(COLOR_WINDOWFRAME); return;
    case SS_GRAYRECT: fill(COLOR_BTNSHADOW); return;
    case SS_WHITERECT: fill(COLOR_WINDOW); return;
    case SS_BLACKFRAME: draw_frame(dc, r, GetSysColor(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: draw_frame(dc, r, GetSysColor(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: draw_frame(dc, r, GetSysColor(COLOR_WINDOW)); return;
    case SS_ETCHEDHORZ: {
      RECT l{r.left, r.top, r.right, r.top + 1};
      FillRect(dc, &l, GetSysColorBrush(COLOR_BTNSHADOW));
      return;
    }
    case SS_ETCHEDVERT: {
      RECT l{r.left, r.top, r.left + 1, r.bottom};
      FillRect(dc, &l, GetSysColorBrush(COLOR_BTNSHADOW));
      return;
    }
    case SS_ETCHEDFRAME: draw_frame(dc, r, GetSysColor(COLOR_BTNSHADOW)); return;
    default: break;
  }
  FillRect(dc, &r, bg);
  bool centre = (w->style & SS_CENTERIMAGE) != 0;
  if (type == SS_ICON && s.icon) {
    int iw = GetSystemMetrics(SM_CXICON), ih = GetSystemMetrics(SM_CYICON);
    ICONINFO ii{};
    if (GetIconInfo(s.icon, &ii)) {
      BITMAP bm{};
      GetObjectW(ii.hbmMask, sizeof bm, &bm);
      iw = bm.bmWidth, ih = bm.bmHeight;
      DeleteObject(ii.hbmMask);
      if (ii.hbmColor) DeleteObject(ii.hbmColor);
    }
    int x = centre ? (r.right - iw) / 2 : 0, y = centre ? (r.bottom - ih) / 2 : 0;
    DrawIconEx(dc, x, y, s.icon, 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  if (type == SS_BITMAP && s.bitmap) {
    BITMAP bm{};
    GetObjectW(s.bitmap, sizeof bm, &bm);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, s.bitmap);
    int x = centre ? (r.right - bm.bmWidth) / 2 : 0, y = centre ? (r.bottom - bm.bmHeight) / 2 : 0;
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    return;
  }
  if (type == SS_ICON || type == SS_BITMAP) return;
  UINT fmt = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) fmt |= DT_WORDBREAK;
  if (centre) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  if (w->style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  draw_text(dc, *w, r, w->text, fmt, enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT));
}

}  // namespace

LRESULT button_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = wnd_get(h);
  if (!w) return 0;
  ButtonState& s = button(*w);
  switch (msg) {
    case BM_GETCHECK: return s.check;
    case BM_SETCHECK: {
      DWORD type = type_of(*w);
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX || type == BS_OWNERDRAW) return 0;
      UINT v = static_cast<UINT>(wp);
      if (v == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) v = BST_CHECKED;
      if (s.check != v) {
        s.check = v;
        wnd_invalidate(h);
      }
      return 0;
    }
    case BM_GETSTATE: return s.check | (s.pushed ? BST_PUSHED : 0) | (GetFocus() == h ? BST_FOCUS : 0);
    case BM_SETSTATE:
      s.pushed = wp != 0;
      wnd_invalidate(h);
      return 0;
    case BM_SETSTYLE:
      w->style = (w->style & ~0xFFFFu) | (static_cast<DWORD>(wp) & 0xFFFF);
      if (lp) wnd_invalidate(h);
      return 0;
    case BM_CLICK: click(h); return 0;
    case BM_SETIMAGE: {
      HANDLE old = s.image;
      s.image = reinterpret_cast<HANDLE>(lp);
      wnd_invalidate(h);
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(s.image);
    case WM_LBUTTONDOWN:
      if (type_of(*w) != BS_GROUPBOX) SetFocus(h);
      s.pushed = true;
      return 0;
    case WM_LBUTTONUP:
      if (s.pushed) {
        s.pushed = false;
        click(h);
      }
      return 0;
    case WM_SETFOCUS:
      if (w->style & BS_NOTIFY) wnd_notify_parent(h, BN_SETFOCUS);
      wnd_invalidate(h);
      return 0;
    case WM_KILLFOCUS:
      if (w->style & BS_NOTIFY) wnd_notify_parent(h, BN_KILLFOCUS);
      wnd_invalidate(h);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) paint_button(h, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return 0;
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}

LRESULT static_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = wnd_get(h);
  if (!w) return 0;
  StaticState& s = stat(*w);
  switch (msg) {
    case STM_SETICON: {
      HICON old = s.icon;
      s.icon = reinterpret_cast<HICON>(wp);
      wnd_invalidate(h);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON: return reinterpret_cast<LRESULT>(s.icon);
    case STM_SETIMAGE: {
      LRESULT old;
      if (wp == IMAGE_ICON || wp == IMAGE_CURSOR) {
        old = reinterpret_cast<LRESULT>(s.icon);
        s.icon = reinterpret_cast<HICON>(lp);
      } else if (wp == IMAGE_BITMAP) {
        old = reinterpret_cast<LRESULT>(s.bitmap);
        s.bitmap = reinterpret_cast<HBITMAP>(lp);
      } else {
        return 0;
      }
      wnd_invalidate(h);
      return old;
    }
    case STM_GETIMAGE:
      return wp == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(s.bitmap) : reinterpret_cast<LRESULT>(s.icon);
    case WM_LBUTTONDOWN:
      if (w->style & SS_NOTIFY) wnd_notify_parent(h, STN_CLICKED);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) paint_static(h, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}
