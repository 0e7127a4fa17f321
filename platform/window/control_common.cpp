// Scroll bars, up-down controls, track bars, tooltips (they record their
// tools), tree views (a node model) and tab controls.
#include "platform/window/window_private.h"

#include "platform/base/unicode.h"
#include "platform/system/resource.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

template <class T>
T& state_of(Wnd& w) {
  if (!w.state) w.state = std::make_unique<T>();
  return static_cast<T&>(*w.state);
}

LRESULT paint_plain(HWND h, int colour, bool frame) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (dc) {
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, GetSysColorBrush(colour));
    if (frame) draw_frame(dc, r, GetSysColor(COLOR_BTNSHADOW));
  }
  EndPaint(h, &ps);
  return 0;
}

// --- scroll bar ---
struct ScrollState : ControlState {
  int min = 0, max = 100, pos = 0;
};

// --- up-down ---
struct UpDownState : ControlState {
  int lower = 100, upper = 0;  // the default range runs backwards, as the control's does
  int pos = 0;
  HWND buddy = nullptr;
};

// --- track bar ---
struct TrackState : ControlState {
  int min = 0, max = 100, pos = 0, page = 20, line = 1, tic = 1;
};

// --- tooltip ---
struct TipState : ControlState {
  std::vector<ZkTool> tools;
  int max_width = -1;
  bool active = true;
};

std::u16string tool_text(const TOOLINFOW* ti) {
  if (!ti->lpszText || ti->lpszText == LPSTR_TEXTCALLBACKW) return {};
  if (IS_INTRESOURCE(ti->lpszText)) {
    const WCHAR* p = nullptr;
    int n = LoadStringW(ti->hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ti->lpszText)), reinterpret_cast<LPWSTR>(&p), 0);
    return n > 0 && p ? std::u16string(p, static_cast<size_t>(n)) : std::u16string();
  }
  return std::u16string(u16_view(ti->lpszText));
}

ZkTool* find_tool(TipState& s, const TOOLINFOW* ti) {
  for (auto& t : s.tools)
    if (t.owner == ti->hwnd && t.id == ti->uId) return &t;
  return nullptr;
}

// --- tree view ---
struct Node {
  std::u16string text;
  LPARAM param = 0;
  UINT state = 0;
  int image = 0, selected_image = 0, children_flag = 0;
  HTREEITEM parent = nullptr;
  std::vector<HTREEITEM> children;
};

struct TreeState : ControlState {
  std::map<ULONG_PTR, Node> nodes;
  std::vector<HTREEITEM> roots;
  ULONG_PTR next = 0x1000;
  HTREEITEM selected = nullptr;
  Node* get(HTREEITEM h) {
    auto it = nodes.find(reinterpret_cast<ULONG_PTR>(h));
    return it == nodes.end() ? nullptr : &it->second;
  }
  std::vector<HTREEITEM>& siblings(HTREEITEM parent) { return parent ? get(parent)->children : roots; }
};

void fill_item(const Node& n, HTREEITEM h, TVITEMW* out) {
  out->hItem = h;
  if (out->mask & TVIF_TEXT && out->pszText && out->cchTextMax > 0) u16_copy(out->pszText, static_cast<size_t>(out->cchTextMax), n.text);
  if (out->mask & TVIF_PARAM) out->lParam = n.param;
  if (out->mask & TVIF_STATE) out->state = n.state & (out->stateMask ? out->stateMask : ~0u);
  if (out->mask & TVIF_IMAGE) out->iImage = n.image;
  if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = n.selected_image;
  if (out->mask & TVIF_CHILDREN) out->cChildren = n.children.empty() ? n.children_flag : 1;
}

void delete_node(HWND h, TreeState& s, HTREEITEM item) {
  Node* n = s.get(item);
  if (!n) return;
  std::vector<HTREEITEM> kids = n->children;
  for (HTREEITEM k : kids) delete_node(h, s, k);
  n = s.get(item);
  NMTREEVIEWW nm{};
  nm.hdr.code = TVN_DELETEITEMW;
  nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
  nm.itemOld.hItem = item;
  nm.itemOld.lParam = n->param;
  wnd_notify(h, &nm.hdr);
  n = s.get(item);
  if (!n) return;
  auto& sib = s.siblings(n->parent);
  std::erase(sib, item);
  if (s.selected == item) s.selected = nullptr;
  s.nodes.erase(reinterpret_cast<ULONG_PTR>(item));
}

bool tree_select(HWND h, TreeState& s, HTREEITEM item, UINT action) {
  if (item && !s.get(item)) return false;
  if (s.selected == item) return true;
  NMTREEVIEWW nm{};
  nm.hdr.code = TVN_SELCHANGINGW;
  nm.action = action;
  nm.itemOld.hItem = s.selected;
  nm.itemNew.hItem = item;
  if (Node* o = s.get(s.selected)) nm.itemOld.lParam = o->param, nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
  if (Node* n = s.get(item)) nm.itemNew.lParam = n->param, nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
  if (wnd_notify(h, &nm.hdr)) return false;
  if (Node* o = s.get(s.selected)) o->state &= ~TVIS_SELECTED;
  s.selected = item;
  if (Node* n = s.get(item)) n->state |= TVIS_SELECTED;
  nm.hdr.code = TVN_SELCHANGEDW;
  wnd_notify(h, &nm.hdr);
  return true;
}

// --- tab control ---
struct TabState : ControlState {
  std::vector<std::pair<std::u16string, LPARAM>> items;
  int cur = -1;
};

}  // namespace

// --- scroll bar -----------------------------------------------------------------------------
LRESULT scrollbar_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = wnd_get(h);
  if (!w) return 0;
  auto& s = state_of<ScrollState>(*w);
  switch (msg) {
    case SBM_SETPOS: {
      int old = s.pos;
      s.pos = std::clamp(static_cast<int>(wp), std::min(s.min, s.max), std::max(s.min, s.max));
      if (lp) wnd_invalidate(h);
      return old;
    }
    case SBM_GETPOS: return s.pos;
    case SBM_SETRANGE: {
      int old = s.pos;
      s.min = static_cast<int>(wp), s.max = static_cast<int>(lp);
      s.pos = std::clamp(s.pos, std::min(s.min, s.max), std::max(s.min, s.max));
      wnd_invalidate(h);
      return old;
    }
    case SBM_GETRANGE:
      if (wp) *reinterpret_cast<int*>(wp) = s.min;
      if (lp) *reinterpret_cast<int*>(lp) = s.max;
      return 0;
    case WM_PAINT: return paint_plain(h, COLOR_SCROLLBAR, true);
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
  if (bar != SB_CTL || !wnd_or_fail(h)) return 0;
  return static_cast<int>(SendMessageW(h, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
}
int GetScrollPos(HWND h, int bar) { return bar == SB_CTL && wnd_or_fail(h) ? static_cast<int>(SendMessageW(h, SBM_GETPOS, 0, 0)) : 0; }
BOOL SetScrollRange(HWND h, int bar, int lo, int hi, BOOL) {
  if (bar != SB_CTL || !wnd_or_fail(h)) return FALSE;
  SendMessageW(h, SBM_SETRANGE, static_cast<WPARAM>(lo), hi);
  return TRUE;
}
BOOL GetScrollRange(HWND h, int bar, int* lo, int* hi) {
  if (bar != SB_CTL || !wnd_or_fail(h)) return FALSE;
  SendMessageW(h, SBM_GETRANGE, reinterpret_cast<WPARAM>(lo), reinterpret_cast<LPARAM>(hi));
  return TRUE;
}

// --- up-down ------------------------------------------------------------------------------------
LRESULT updown_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = wnd_get(h);
  if (!w) return 0;
  auto& s = state_of<UpDownState>(*w);
  switch (msg) {
    case WM_CREATE:
      if (w->style & UDS_AUTOBUDDY) s.buddy = GetWindow(h, GW_HWNDPREV);
      return 0;
    case UDM_SETRANGE:
      s.upper = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lp)));
      s.lower = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lp)));
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
    case UDM_SETRANGE32: s.lower = static_cast<int>(wp), s.upper = static_cast<int>(lp); return 0;
    case UDM_GETRANGE32:
      if (wp) *reinterpret_cast<int*>(wp) = s.lower;
      if (lp) *reinterpret_cast<int*>(lp) = s.upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = s.pos;
      int v = msg == UDM_SETPOS ? static_cast<SHORT>(LOWORD(static_cast<DWORD>(lp))) : static_cast<int>(lp);
      s.pos = std::clamp(v, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
      if ((w->style & UDS_SETBUDDYINT) && s.buddy) SetWindowTextW(s.buddy, utf8_to_u16(std::to_string(s.pos)).c_str());
      return old;
    }
    case UDM_GETPOS: return MAKELONG(static_cast<WORD>(s.pos), 0);
    case UDM_GETPOS32:
      if (lp) *reinterpret_cast<BOOL*>(lp) = FALSE;
      return s.pos;
    case UDM_SETBUDDY: {
      HWND old = s.buddy;
      s.buddy = reinterpret_cast<HWND>(wp);
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s.buddy);
    case WM_PAINT: return paint_plain(h, COLOR_BTNFACE, true);
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}

// --- track bar ----------------------------------------------------------------------------------
LRESULT trackbar_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = wnd_get(h);
  if (!w) return 0;
  auto& s = state_of<TrackState>(*w);
  auto clamp = [&] { s.pos = std::clamp(s.pos, s.min, std::max(s.min, s.max)); };
  switch (msg) {
    case TBM_GETPOS: return s.pos;
    case TBM_GETRANGEMIN: return s.min;
    case TBM_GETRANGEMAX: return s.max;
    case TBM_SETPOS: s.pos = static_cast<int>(lp), clamp(); if (wp) wnd_invalidate(h); return 0;
    case TBM_SETRANGE:
      s.min = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lp))), s.max = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lp)));
      clamp();
      if (wp) wnd_invalidate(h);
      return 0;
    case TBM_SETRANGEMIN: s.min = static_cast<int>(lp), clamp(); return 0;
    case TBM_SETRANGEMAX: s.max = static_cast<int>(lp), clamp(); return 0;
    case TBM_SETTICFREQ: s.tic = static_cast<int>(wp); return 0;
    case TBM_SETPAGESIZE: {
      int old = s.page;
      s.page = static_cast<int>(lp);
      return old;
    }
    case TBM_GETPAGESIZE: return s.page;
    case TBM_SETLINESIZE: {
      int old = s.line;
      s.line = static_cast<int>(lp);
      return old;
    }
    case TBM_GETLINESIZE: return s.line;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) {
        RECT r;
        GetClientRect(h, &r);
        FillRect(dc, &r, wnd_ctl_colour(h, dc, WM_CTLCOLORSTATIC));
        RECT channel{r.left + 4, r.bottom / 2 - 2, r.right - 4, r.bottom / 2 + 2};
        draw_sunken(dc, channel);
        int span = std::max(1, s.max - s.min), x = channel.left + (channel.right - channel.left - 8) * (s.pos - s.min) / span;
        RECT thumb{x, r.top + 2, x + 8, r.bottom - 2};
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
        draw_raised(dc, thumb);
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}

// --- tooltip ------------------------------------------------------------------------------------
LRESULT tooltip_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = wnd_get(h);
  if (!w) return 0;
  auto& s = state_of<TipState>(*w);
  // Only the tool messages carry a TOOLINFOW in lParam.
  bool tool_message = msg == TTM_ADDTOOLW || msg == TTM_DELTOOLW || msg == TTM_NEWTOOLRECTW || msg == TTM_UPDATETIPTEXTW;
  const auto* ti = tool_message ? reinterpret_cast<const TOOLINFOW*>(lp) : nullptr;
  bool valid = ti && ti->cbSize >= TTTOOLINFOW_V1_SIZE;
  switch (msg) {
    case TTM_ADDTOOLW: {
      if (!valid) return FALSE;
      ZkTool t{ti->uFlags, ti->hwnd, ti->uId, ti->rect, tool_text(ti)};
      if (ZkTool* old = find_tool(s, ti)) *old = t;
      else s.tools.push_back(t);
      return TRUE;
    }
    case TTM_DELTOOLW:
      if (!valid) return 0;
      std::erase_if(s.tools, [&](const ZkTool& t) { return t.owner == ti->hwnd && t.id == ti->uId; });
      return 0;
    case TTM_NEWTOOLRECTW:
      if (valid)
        if (ZkTool* t = find_tool(s, ti)) t->rect = ti->rect;
      return 0;
    case TTM_UPDATETIPTEXTW:
      if (valid)
        if (ZkTool* t = find_tool(s, ti)) t->text = tool_text(ti);
      return 0;
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s.tools.size());
    case TTM_SETMAXTIPWIDTH: {
      int old = s.max_width;
      s.max_width = static_cast<int>(lp);
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return s.max_width;
    case TTM_ACTIVATE: s.active = wp != 0; return 0;
    case WM_PAINT: return paint_plain(h, COLOR_INFOBK, true);
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}

std::vector<ZkTool> zk_tooltip_tools(HWND h) {
  auto w = wnd_get(h);
  if (!w || !wnd_is_class(*w, TOOLTIPS_CLASSW) || !w->state) return {};
  return static_cast<TipState&>(*w->state).tools;
}

int zk_tooltip_max_width(HWND h) {
  auto w = wnd_get(h);
  if (!w || !wnd_is_class(*w, TOOLTIPS_CLASSW) || !w->state) return -1;
  return static_cast<TipState&>(*w->state).max_width;
}

// --- tree view -----------------------------------------------------------------------------------
LRESULT treeview_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = wnd_get(h);
  if (!w) return 0;
  auto& s = state_of<TreeState>(*w);
  switch (msg) {
    case TVM_INSERTITEMW: {
      const auto* ins = reinterpret_cast<const TVINSERTSTRUCTW*>(lp);
      if (!ins) return 0;
      HTREEITEM parent = ins->hParent == TVI_ROOT ? nullptr : ins->hParent;
      if (parent && !s.get(parent)) return 0;
      Node n;
      n.parent = parent;
      const TVITEMW& it = ins->item;
      if ((it.mask & TVIF_TEXT) && it.pszText && it.pszText != LPSTR_TEXTCALLBACKW) n.text = u16_view(it.pszText);
      if (it.mask & TVIF_PARAM) n.param = it.lParam;
      if (it.mask & TVIF_STATE) n.state = it.state & it.stateMask;
      if (it.mask & TVIF_IMAGE) n.image = it.iImage;
      if (it.mask & TVIF_SELECTEDIMAGE) n.selected_image = it.iSelectedImage;
      if (it.mask & TVIF_CHILDREN) n.children_flag = it.cChildren;
      HTREEITEM item = reinterpret_cast<HTREEITEM>(s.next);
      s.next += 4;
      auto& sib = s.siblings(parent);
      auto at = sib.end();
      if (ins->hInsertAfter == TVI_FIRST) {
        at = sib.begin();
      } else if (ins->hInsertAfter == TVI_SORT) {
        at = std::find_if(sib.begin(), sib.end(), [&](HTREEITEM o) { return u16_icmp(n.text, s.get(o)->text) < 0; });
      } else if (ins->hInsertAfter != TVI_LAST) {
        auto f = std::find(sib.begin(), sib.end(), ins->hInsertAfter);
        at = f == sib.end() ? sib.end() : f + 1;
      }
      sib.insert(at, item);
      s.nodes.emplace(reinterpret_cast<ULONG_PTR>(item), std::move(n));
      wnd_invalidate(h);
      return reinterpret_cast<LRESULT>(item);
    }
    case TVM_DELETEITEM: {
      auto item = reinterpret_cast<HTREEITEM>(lp);
      if (item == TVI_ROOT || item == nullptr) {
        std::vector<HTREEITEM> roots = s.roots;
        for (HTREEITEM r : roots) delete_node(h, s, r);
      } else if (!s.get(item)) {
        return FALSE;
      } else {
        delete_node(h, s, item);
      }
      wnd_invalidate(h);
      return TRUE;
    }
    case TVM_EXPAND: {
      auto item = reinterpret_cast<HTREEITEM>(lp);
      Node* n = s.get(item);
      if (!n) return FALSE;
      UINT how = static_cast<UINT>(wp) & 3;
      bool expand = how == TVE_EXPAND || (how == TVE_TOGGLE && !(n->state & TVIS_EXPANDED));
      if (expand == ((n->state & TVIS_EXPANDED) != 0)) return TRUE;
      NMTREEVIEWW nm{};
      nm.hdr.code = TVN_ITEMEXPANDINGW;
      nm.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
      nm.itemNew.hItem = item;
      nm.itemNew.lParam = n->param;
      nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM;
      if (wnd_notify(h, &nm.hdr)) return FALSE;
      if ((n = s.get(item)) == nullptr) return FALSE;
      if (expand) n->state |= TVIS_EXPANDED;
      else n->state &= ~TVIS_EXPANDED;
      nm.hdr.code = TVN_ITEMEXPANDEDW;
      wnd_notify(h, &nm.hdr);
      wnd_invalidate(h);
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
      auto item = reinterpret_cast<HTREEITEM>(lp);
      Node* n = s.get(item);
      if (!n) return FALSE;
      for (HTREEITEM p = n->parent; p; p = s.get(p)->parent) SendMessageW(h, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(p));
      return TRUE;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(s.nodes.size());
    case TVM_GETNEXTITEM: {
      auto item = reinterpret_cast<HTREEITEM>(lp);
      switch (static_cast<UINT>(wp)) {
        case TVGN_ROOT: return s.roots.empty() ? 0 : reinterpret_cast<LRESULT>(s.roots.front());
        case TVGN_CARET: return reinterpret_cast<LRESULT>(s.selected);
        case TVGN_CHILD: {
          if (!item || item == TVI_ROOT) return s.roots.empty() ? 0 : reinterpret_cast<LRESULT>(s.roots.front());
          Node* n = s.get(item);
          return n && !n->children.empty() ? reinterpret_cast<LRESULT>(n->children.front()) : 0;
        }
        case TVGN_PARENT: {
          Node* n = s.get(item);
          return n ? reinterpret_cast<LRESULT>(n->parent) : 0;
        }
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
          Node* n = s.get(item);
          if (!n) return 0;
          auto& sib = s.siblings(n->parent);
          auto it = std::find(sib.begin(), sib.end(), item);
          if (wp == TVGN_NEXT) return it + 1 < sib.end() ? reinterpret_cast<LRESULT>(*(it + 1)) : 0;
          return it > sib.begin() ? reinterpret_cast<LRESULT>(*(it - 1)) : 0;
        }
        default: return 0;
      }
    }
    case TVM_SELECTITEM:
      if (static_cast<UINT>(wp) != TVGN_CARET) return FALSE;
      return tree_select(h, s, reinterpret_cast<HTREEITEM>(lp), TVC_UNKNOWN) ? TRUE : FALSE;
    case TVM_GETITEMW: {
      auto* it = reinterpret_cast<TVITEMW*>(lp);
      Node* n = it ? s.get(it->hItem) : nullptr;
      if (!n) return FALSE;
      fill_item(*n, it->hItem, it);
      return TRUE;
    }
    case TVM_SETITEMW: {
      const auto* it = reinterpret_cast<const TVITEMW*>(lp);
      Node* n = it ? s.get(it->hItem) : nullptr;
      if (!n) return FALSE;
      if ((it->mask & TVIF_TEXT) && it->pszText && it->pszText != LPSTR_TEXTCALLBACKW) n->text = u16_view(it->pszText);
      if (it->mask & TVIF_PARAM) n->param = it->lParam;
      if (it->mask & TVIF_STATE) n->state = (n->state & ~it->stateMask) | (it->state & it->stateMask);
      if (it->mask & TVIF_IMAGE) n->image = it->iImage;
      if (it->mask & TVIF_SELECTEDIMAGE) n->selected_image = it->iSelectedImage;
      if (it->mask & TVIF_CHILDREN) n->children_flag = it->cChildren;
      wnd_invalidate(h);
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return FALSE;
      HTREEITEM item = *reinterpret_cast<HTREEITEM*>(lp);
      if (!s.get(item)) return FALSE;
      // Rows of visible items, 16 pixels each.
      int row = 0;
      bool found = false;
      std::function<void(const std::vector<HTREEITEM>&)> walk = [&](const std::vector<HTREEITEM>& v) {
        for (HTREEITEM x : v) {
          if (found) return;
          if (x == item) {
            found = true;
            return;
          }
          ++row;
          Node* n = s.get(x);
          if (n->state & TVIS_EXPANDED) walk(n->children);
        }
      };
      walk(s.roots);
      RECT c;
      GetClientRect(h, &c);
      *r = RECT{0, row * 16, c.right, row * 16 + 16};
      return found ? TRUE : FALSE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) {
        RECT c;
        GetClientRect(h, &c);
        FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
        int row = 0;
        std::function<void(const std::vector<HTREEITEM>&, int)> walk = [&](const std::vector<HTREEITEM>& v, int depth) {
          for (HTREEITEM x : v) {
            Node* n = s.get(x);
            RECT r{4 + depth * 16, row * 16, c.right, row * 16 + 16};
            if (x == s.selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            draw_text(dc, *w, r, n->text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                      GetSysColor(x == s.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            ++row;
            if (n->state & TVIS_EXPANDED) walk(n->children, depth + 1);
          }
        };
        walk(s.roots, 0);
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}

bool zk_tree_select(HWND h, HTREEITEM item) {
  auto w = wnd_get(h);
  if (!w || !wnd_is_class(*w, WC_TREEVIEWW) || !IsWindowEnabled(h)) return false;
  SetFocus(h);
  auto& s = state_of<TreeState>(*w);
  return tree_select(h, s, item, TVC_BYMOUSE);
}

// --- tab control ------------------------------------------------------------------------------------
LRESULT tab_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = wnd_get(h);
  if (!w) return 0;
  auto& s = state_of<TabState>(*w);
  switch (msg) {
    case TCM_INSERTITEMW: {
      const auto* it = reinterpret_cast<const TCITEMW*>(lp);
      if (!it) return -1;
      size_t at = std::min<size_t>(static_cast<size_t>(static_cast<int>(wp) < 0 ? 0 : wp), s.items.size());
      s.items.insert(s.items.begin() + static_cast<long>(at),
                     {(it->mask & TCIF_TEXT) && it->pszText ? std::u16string(u16_view(it->pszText)) : std::u16string(),
                      (it->mask & TCIF_PARAM) ? it->lParam : 0});
      if (s.cur < 0) s.cur = 0;
      wnd_invalidate(h);
      return static_cast<LRESULT>(at);
    }
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(s.items.size());
    case TCM_DELETEALLITEMS: s.items.clear(), s.cur = -1; return TRUE;
    case TCM_GETCURSEL: return s.cur;
    case TCM_SETCURSEL: {
      int old = s.cur;
      if (static_cast<int>(wp) < 0 || wp >= s.items.size()) return -1;
      s.cur = static_cast<int>(wp);
      wnd_invalidate(h);
      return old;
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return 0;
      if (wp) r->left -= 4, r->top -= 24, r->right += 4, r->bottom += 4;
      else r->left += 4, r->top += 24, r->right -= 4, r->bottom -= 4;
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) {
        RECT c;
        GetClientRect(h, &c);
        FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
        RECT body{c.left, c.top + 22, c.right, c.bottom};
        draw_raised(dc, body);
        int x = 2;
        HGDIOBJ old = SelectObject(dc, wnd_font(*w));
        for (size_t i = 0; i < s.items.size(); ++i) {
          SIZE ext{};
          GetTextExtentPoint32W(dc, s.items[i].first.c_str(), static_cast<int>(s.items[i].first.size()), &ext);
          RECT tab{x, static_cast<int>(i) == s.cur ? 0 : 2, x + ext.cx + 12, 23};
          FillRect(dc, &tab, GetSysColorBrush(static_cast<int>(i) == s.cur ? COLOR_WINDOW : COLOR_BTNFACE));
          draw_frame(dc, tab, GetSysColor(COLOR_BTNSHADOW));
          draw_text(dc, *w, tab, s.items[i].first, DT_SINGLELINE | DT_VCENTER | DT_CENTER, GetSysColor(COLOR_BTNTEXT));
          x = tab.right;
        }
        SelectObject(dc, old);
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* p) { return p && p->dwSize == sizeof(INITCOMMONCONTROLSEX) ? TRUE : FALSE; }
void InitCommonControls() {}
