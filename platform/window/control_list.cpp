// List boxes and combo boxes: items with text and data, sorted insertion,
// the current selection, owner drawing through WM_MEASUREITEM and
// WM_DRAWITEM, WM_VKEYTOITEM, and for combo boxes the drop-down state and
// an edit field (a child EDIT, ID 1001) when the style makes them editable.
#include "platform/window/window_private.h"

#include "platform/base/unicode.h"

#include <algorithm>
#include <cstring>

namespace {

// In lists without strings the text stays empty and data is the item itself. A height of 0 means
// the list's shared item_height applies, and selected is the flag that LB_SETSEL sets for multiple
// selection.
struct Item {
  std::u16string text;
  ULONG_PTR data = 0;
  int height = 0;
  bool selected = false;
};

// Shared by list boxes and combo boxes, which lets common() and draw_items() serve both.
struct ListState : ControlState {
  std::vector<Item> items;
  // Either -1 for no selection or a valid index. Several readers check just for a negative value
  // before indexing, so inserting, deleting and clearing items must keep this true.
  int cur = -1;
  int top = 0;
  int caret = 0;
  int item_height = 16;
  int field_height = 18;  // combo boxes: the selection field
  int dropped_height = 0;
  std::vector<int> tabstops;
  bool dropped = false;
  // Stays null unless the combo box is editable, and combobox_proc tests it to decide whether
  // text, focus and painting belong to the child window.
  HWND edit = nullptr;
  bool measured = false;
};

// The cast is unchecked, so a window that reaches this must be a list box or combo box whose state
// was made here.
ListState& list(Wnd& w) {
  if (!w.state) w.state = std::make_unique<ListState>();
  return static_cast<ListState&>(*w.state);
}

// The two classes give the same style bits different meanings: 0x0040 is LBS_HASSTRINGS in one and
// CBS_AUTOHSCROLL in the other. The helpers below therefore ask for the class before they test a
// style.
bool is_combo(const Wnd& w) { return wnd_is_class(w, u"COMBOBOX"); }
bool owner_draw(const Wnd& w) {
  return is_combo(w) ? (w.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0
                     : (w.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
// A list that is not owner-drawn holds strings whatever its style says; an owner-drawn one has to
// ask for them.
bool has_strings(const Wnd& w) {
  return !owner_draw(w) || (w.style & (is_combo(w) ? CBS_HASSTRINGS : LBS_HASSTRINGS)) != 0;
}
bool sorted(const Wnd& w) { return (w.style & (is_combo(w) ? CBS_SORT : LBS_SORT)) != 0; }
bool variable(const Wnd& w) { return (w.style & (is_combo(w) ? CBS_OWNERDRAWVARIABLE : LBS_OWNERDRAWVARIABLE)) != 0; }
// The low two bits are one value, not two flags, so they are masked and compared as a whole.
bool editable(const Wnd& w) { return is_combo(w) && (w.style & 3) != CBS_DROPDOWNLIST; }

UINT ctl_type(const Wnd& w) { return is_combo(w) ? ODT_COMBOBOX : ODT_LISTBOX; }

// The parent may overwrite itemHeight. It is preset to the shared height, so a parent that leaves
// it alone, or a window with no parent, yields that height.
int measure(HWND h, Wnd& w, int item_id, ULONG_PTR data) {
  MEASUREITEMSTRUCT mis{ctl_type(w), static_cast<UINT>(w.id), static_cast<UINT>(item_id), 0,
                        static_cast<UINT>(list(w).item_height), data};
  if (w.parent) SendMessageW(w.parent, WM_MEASUREITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&mis));
  (void)h;
  return static_cast<int>(mis.itemHeight);
}

// Without strings, lp is an item value and not a pointer, so it must not be read as text. A null
// pointer gives an empty string.
std::u16string text_arg(const Wnd& w, LPARAM lp) {
  return has_strings(w) && lp ? std::u16string(u16_view(reinterpret_cast<LPCWSTR>(lp))) : std::u16string();
}

// Ignores case, and an empty prefix matches any text.
bool prefix_match(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && u16_ieq(text.substr(0, prefix.size()), prefix);
}

// Looks from the item after start, wraps round and tries start itself last: with 5 items and start
// 3 the order is 4, 0, 1, 2, 3. A start of -1 or out of range begins at item 0. The state must
// already exist, which holds because the callers run list() first.
LRESULT find(const Wnd& w, int start, std::u16string_view what, bool exact, LPARAM lp) {
  const ListState& s = static_cast<const ListState&>(*w.state);
  int n = static_cast<int>(s.items.size());
  if (n == 0) return LB_ERR;
  int from = start < -1 || start >= n ? -1 : start;
  for (int k = 1; k <= n; ++k) {
    int i = (from + k) % n;
    const Item& it = s.items[static_cast<size_t>(i)];
    // Without strings the search compares the item value with lp, and the text argument plays no
    // part.
    bool hit = has_strings(w) ? (exact ? u16_ieq(it.text, what) : prefix_match(it.text, what)) : it.data == static_cast<ULONG_PTR>(lp);
    if (hit) return i;
  }
  return LB_ERR;
}

// Stores one item and returns its index. The sort argument is true for LB_ADDSTRING alone, so
// LB_INSERTSTRING puts an item where the caller asks even in a sorted list.
LRESULT insert(HWND h, Wnd& w, int at, LPARAM lp, bool sort) {
  ListState& s = list(w);
  Item it;
  it.text = text_arg(w, lp);
  if (!has_strings(w)) it.data = static_cast<ULONG_PTR>(lp);
  int n = static_cast<int>(s.items.size());
  // The item goes before the first one that compares greater, so equal texts keep the order in
  // which they were added: another "b" added to "a", "b", "b" lands at index 3.
  if (sort && sorted(w) && has_strings(w)) {
    at = n;
    for (int i = 0; i < n; ++i)
      if (u16_icmp(it.text, s.items[static_cast<size_t>(i)].text) < 0) {
        at = i;
        break;
      }
  } else if (at < 0 || at > n) {
    // A position past the end is an error, while a negative one appends.
    if (at > n) return LB_ERR;
    at = n;
  }
  // Variable-height items are measured one by one as they arrive, under the index they are about
  // to take. The parent is asked before the item is in the list.
  if (variable(w)) it.height = measure(h, w, at, it.data);
  s.items.insert(s.items.begin() + at, it);
  // Keeps the same item selected: with item 2 selected, an insertion at 2 or below moves the
  // selection to 3. No selection stays -1, since the insertion index is never negative.
  if (s.cur >= at) ++s.cur;
  wnd_invalidate(h);
  return at;
}

// Copies the selected item's text into the child edit, or empties it when nothing is selected.
// Without a child edit it does nothing, because draw_items() then paints the field from the
// selection.
void set_field_text(Wnd& w) {
  ListState& s = list(w);
  if (s.edit) {
    std::u16string t = s.cur >= 0 ? s.items[static_cast<size_t>(s.cur)].text : u"";
    SetWindowTextW(s.edit, t.c_str());
  }
}

// The caller passes both codes because the classes number their notifications differently, and 0
// for a class that should send nothing. A list box also needs LBS_NOTIFY.
void notify(HWND h, Wnd& w, WORD lb_code, WORD cb_code) {
  if (is_combo(w)) {
    if (cb_code) wnd_notify_parent(h, cb_code);
  } else if (w.style & LBS_NOTIFY) {
    if (lb_code) wnd_notify_parent(h, lb_code);
  }
}

// Paints either class from the same state. A list box shows its items from top downward; a combo
// box shows the field and arrow, and the items below them while dropped down.
void draw_items(HWND h, HDC dc, Wnd& w) {
  ListState& s = list(w);
  RECT r;
  GetClientRect(h, &r);
  bool enabled = wnd_is_enabled_tree(h);
  HBRUSH bg = wnd_ctl_colour(h, dc, WM_CTLCOLORLISTBOX);
  // Taken after the colour request, so that a text colour set by the parent is used for unselected
  // items.
  COLORREF fg = GetTextColor(dc);
  FillRect(dc, &r, bg);
  auto draw_one = [&](int index, RECT ir, UINT extra_state) {
    // A combo box with no selection passes -1 for its field. That leaves no item, and data of 0
    // goes to an owner-drawing parent.
    const Item* it = index >= 0 && index < static_cast<int>(s.items.size()) ? &s.items[static_cast<size_t>(index)] : nullptr;
    bool sel = it && (index == s.cur || it->selected);
    // The parent is asked to draw even when there is no item, so it can paint an empty selection
    // field; the plain path below has nothing to draw then.
    if (owner_draw(w)) {
      DRAWITEMSTRUCT dis{ctl_type(w), static_cast<UINT>(w.id), static_cast<UINT>(index), ODA_DRAWENTIRE,
                         (sel ? ODS_SELECTED : 0u) | (enabled ? 0u : ODS_DISABLED) | (GetFocus() == h && sel ? ODS_FOCUS : 0u) |
                             extra_state,
                         h, dc, ir, it ? it->data : 0};
      SendMessageW(w.parent, WM_DRAWITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&dis));
      return;
    }
    if (!it) return;
    if (sel) FillRect(dc, &ir, GetSysColorBrush(COLOR_HIGHLIGHT));
    COLORREF c = !enabled ? GetSysColor(COLOR_GRAYTEXT) : sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : fg;
    RECT t{ir.left + 2, ir.top, ir.right, ir.bottom};
    draw_text(dc, w, t, it->text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS, c);
  };
  if (is_combo(w)) {
    // The selection field; the list shows only while dropped down.
    RECT field{r.left, r.top, r.right - 16, std::min<LONG>(r.bottom, r.top + s.field_height)};
    draw_sunken(dc, RECT{r.left, r.top, r.right, field.bottom});
    RECT arrow{r.right - 16, r.top + 2, r.right - 2, field.bottom - 2};
    FillRect(dc, &arrow, GetSysColorBrush(COLOR_BTNFACE));
    // With a child edit, that window shows the text, so the field is drawn here only without one.
    // The extra state tells an owner-drawing parent that this is the field and not a list row.
    if (!s.edit) draw_one(s.cur, RECT{field.left + 2, field.top + 2, field.right, field.bottom - 2}, ODS_COMBOBOXEDIT);
    if (s.dropped) {
      int y = field.bottom;
      for (size_t i = 0; i < s.items.size() && y < r.bottom; ++i) {
        // This fallback for a height of 0 recurs in painting, hit testing and LB_GETITEMRECT, and
        // they must agree or clicks would land on the wrong item.
        int ih = s.items[i].height ? s.items[i].height : s.item_height;
        draw_one(static_cast<int>(i), RECT{r.left, y, r.right, y + ih}, 0);
        y += ih;
      }
    }
    return;
  }
  int y = r.top;
  for (size_t i = static_cast<size_t>(std::max(0, s.top)); i < s.items.size() && y < r.bottom; ++i) {
    int ih = s.items[i].height ? s.items[i].height : s.item_height;
    draw_one(static_cast<int>(i), RECT{r.left, y, r.right, y + ih}, 0);
    y += ih;
  }
}

// Moves the selection by a key, as the list does by default.
void key_select(HWND h, Wnd& w, UINT vk) {
  ListState& s = list(w);
  int n = static_cast<int>(s.items.size());
  if (n == 0) return;
  int to = s.cur < 0 ? 0 : s.cur;
  switch (vk) {
    case VK_UP:
    case VK_LEFT: to = std::max(0, to - 1); break;
    case VK_DOWN:
    case VK_RIGHT: to = std::min(n - 1, to + 1); break;
    case VK_HOME:
    case VK_PRIOR: to = 0; break;
    case VK_END:
    case VK_NEXT: to = n - 1; break;
    default: return;
  }
  // A key that leads to the current item, such as Down on the last one, changes nothing and sends
  // nothing.
  if (to != s.cur) {
    s.cur = s.caret = to;
    // The field is updated before the notification, so a parent that reads the text in its handler
    // gets the new selection.
    set_field_text(w);
    wnd_invalidate(h);
    notify(h, w, LBN_SELCHANGE, CBN_SELCHANGE);
  }
}

// Handles the messages both classes share, and both window procedures call it first. The result
// counts only when handled comes back true; otherwise the caller goes on to its own messages.
LRESULT common(HWND h, Wnd& w, UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  ListState& s = list(w);
  bool combo = is_combo(w);
  handled = true;
  // Counted before the message is carried out, so cases that change the list must not report this
  // value afterwards.
  int n = static_cast<int>(s.items.size());
  // The index is narrowed to int first, so a caller's -1 turns negative again and is rejected
  // instead of looking like a huge number.
  auto in_range = [&](WPARAM i) { return static_cast<int>(i) >= 0 && static_cast<int>(i) < n; };
  // Does no checking of its own; in_range() must have accepted the index.
  auto item = [&](WPARAM i) -> Item& { return s.items[static_cast<size_t>(static_cast<int>(i))]; };
  UINT m = msg;
  if (combo) {
    // The combo messages map onto the list messages they mirror.
    switch (msg) {
      case CB_ADDSTRING: m = LB_ADDSTRING; break;
      case CB_INSERTSTRING: m = LB_INSERTSTRING; break;
      case CB_DELETESTRING: m = LB_DELETESTRING; break;
      case CB_RESETCONTENT: m = LB_RESETCONTENT; break;
      case CB_GETCOUNT: m = LB_GETCOUNT; break;
      case CB_GETCURSEL: m = LB_GETCURSEL; break;
      case CB_SETCURSEL: m = LB_SETCURSEL; break;
      case CB_GETLBTEXT: m = LB_GETTEXT; break;
      case CB_GETLBTEXTLEN: m = LB_GETTEXTLEN; break;
      case CB_FINDSTRING: m = LB_FINDSTRING; break;
      case CB_FINDSTRINGEXACT: m = LB_FINDSTRINGEXACT; break;
      case CB_SELECTSTRING: m = LB_SELECTSTRING; break;
      case CB_GETITEMDATA: m = LB_GETITEMDATA; break;
      case CB_SETITEMDATA: m = LB_SETITEMDATA; break;
      case CB_GETITEMHEIGHT: m = LB_GETITEMHEIGHT; break;
      case CB_SETITEMHEIGHT: m = LB_SETITEMHEIGHT; break;
      // Anything unmapped, including an LB_ message sent to a combo box, is left to combobox_proc.
      default: m = 0; break;
    }
    if (m == 0) {
      handled = false;
      return 0;
    }
  }
  switch (m) {
    case LB_ADDSTRING: return insert(h, w, -1, lp, true);
    case LB_INSERTSTRING: return insert(h, w, static_cast<int>(wp), lp, false);
    case LB_DELETESTRING: {
      if (!in_range(wp)) return LB_ERR;
      int i = static_cast<int>(wp);
      s.items.erase(s.items.begin() + i);
      // Deleting the selected item clears the selection; deleting an earlier one moves the index
      // down, so 4 becomes 3 when item 2 goes.
      if (s.cur == i) s.cur = -1;
      else if (s.cur > i) --s.cur;
      wnd_invalidate(h);
      return static_cast<LRESULT>(s.items.size());
    }
    case LB_RESETCONTENT:
      s.items.clear();
      // Must come before set_field_text(), which would otherwise index the emptied list.
      s.cur = -1;
      s.top = 0;
      if (combo) set_field_text(w);
      wnd_invalidate(h);
      return combo ? CB_ERR + 1 : 0;
    case LB_GETCOUNT: return n;
    case LB_GETCURSEL: return s.cur;
    case LB_SETCURSEL:
      if (static_cast<int>(wp) == -1) {
        s.cur = -1;
        if (combo) set_field_text(w);
        wnd_invalidate(h);
        return LB_ERR;  // as documented: -1 clears and answers LB_ERR
      }
      if (!in_range(wp)) return LB_ERR;
      // Selecting by message sends no selection-change notification; those come from key and mouse
      // input.
      s.cur = s.caret = static_cast<int>(wp);
      if (combo) set_field_text(w);
      wnd_invalidate(h);
      return s.cur;
    case LB_GETTEXT:
      if (!in_range(wp) || !lp) return LB_ERR;
      if (!has_strings(w)) {
        // Without strings the buffer receives the item value itself, so it must hold a ULONG_PTR.
        std::memcpy(reinterpret_cast<void*>(lp), &item(wp).data, sizeof(ULONG_PTR));
        return sizeof(ULONG_PTR);
      }
      // No buffer size is passed, so the caller must provide room for the text and its terminator:
      // a length of 3 from LB_GETTEXTLEN needs 4 units, or 8 bytes.
      std::memcpy(reinterpret_cast<void*>(lp), item(wp).text.c_str(), (item(wp).text.size() + 1) * sizeof(char16_t));
      return static_cast<LRESULT>(item(wp).text.size());
    case LB_GETTEXTLEN:
      if (!in_range(wp)) return LB_ERR;
      return has_strings(w) ? static_cast<LRESULT>(item(wp).text.size()) : static_cast<LRESULT>(sizeof(ULONG_PTR));
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return find(w, static_cast<int>(wp), lp && has_strings(w) ? u16_view(reinterpret_cast<LPCWSTR>(lp)) : u"",
                  m == LB_FINDSTRINGEXACT, lp);
    case LB_SELECTSTRING: {
      LRESULT i = find(w, static_cast<int>(wp), lp && has_strings(w) ? u16_view(reinterpret_cast<LPCWSTR>(lp)) : u"", false, lp);
      // A failed search leaves the present selection as it was.
      if (i == LB_ERR) return LB_ERR;
      s.cur = s.caret = static_cast<int>(i);
      if (combo) set_field_text(w);
      wnd_invalidate(h);
      return i;
    }
    case LB_GETITEMDATA: return in_range(wp) ? static_cast<LRESULT>(item(wp).data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!in_range(wp)) return LB_ERR;
      item(wp).data = static_cast<ULONG_PTR>(lp);
      return TRUE;
    case LB_GETITEMHEIGHT:
      // For a combo box, index -1 means the selection field and not an item; the setter below
      // follows the same rule.
      if (combo && static_cast<int>(wp) == -1) return s.field_height;
      if (variable(w) && in_range(wp)) return item(wp).height;
      return s.item_height;
    case LB_SETITEMHEIGHT:
      if (combo && static_cast<int>(wp) == -1) s.field_height = LOWORD(static_cast<DWORD>(lp));
      else if (variable(w) && in_range(wp)) item(wp).height = LOWORD(static_cast<DWORD>(lp));
      else s.item_height = LOWORD(static_cast<DWORD>(lp));
      wnd_invalidate(h);
      return 0;
    default: handled = false; return 0;
  }
}

// Runs from WM_CREATE, and the flag makes later calls do nothing. Variable-height items are left
// to insert(), which measures each as it is added.
void first_measure(HWND h, Wnd& w) {
  ListState& s = list(w);
  if (s.measured) return;
  // Set before measure() sends messages to the parent, so a nested call returns at once.
  s.measured = true;
  if (!owner_draw(w)) return;
  // Fixed owner-drawn lists ask their parent once; combo boxes ask for the field too.
  if (is_combo(w)) s.field_height = measure(h, w, -1, 0);
  if (!variable(w)) s.item_height = measure(h, w, 0, 0);
}

}  // namespace

// Messages not taken by common() are handled here: scrolling, multiple selection, tab stops, item
// rectangles, input and painting.
LRESULT listbox_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = wnd_get(h);
  if (!w) return 0;
  ListState& s = list(*w);
  bool handled;
  LRESULT r = common(h, *w, msg, wp, lp, handled);
  if (handled) return r;
  // Taken after common(), which may have changed the list.
  int n = static_cast<int>(s.items.size());
  switch (msg) {
    case WM_CREATE: first_measure(h, *w); return 0;
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
      if (static_cast<int>(wp) < 0 || (n > 0 && static_cast<int>(wp) >= n)) return LB_ERR;
      s.top = static_cast<int>(wp);
      wnd_invalidate(h);
      return 0;
    case LB_SETSEL: {
      if (!(w->style & LBS_MULTIPLESEL)) return LB_ERR;
      // The index is in lp and the new state in wp, the reverse of most item messages here. An
      // index of -1 applies the state to all items.
      int i = static_cast<int>(lp);
      if (i == -1) {
        for (auto& it : s.items) it.selected = wp != 0;
      } else if (i >= 0 && i < n) {
        s.items[static_cast<size_t>(i)].selected = wp != 0;
      } else {
        return LB_ERR;
      }
      wnd_invalidate(h);
      return 0;
    }
    case LB_GETSEL: {
      int i = static_cast<int>(wp);
      if (i < 0 || i >= n) return LB_ERR;
      // Multiple-selection lists answer from each item's own flag, single-selection lists by
      // comparing with the current index.
      return (w->style & LBS_MULTIPLESEL) ? s.items[static_cast<size_t>(i)].selected : i == s.cur;
    }
    case LB_GETSELCOUNT: {
      if (!(w->style & LBS_MULTIPLESEL)) return LB_ERR;
      return std::count_if(s.items.begin(), s.items.end(), [](const Item& it) { return it.selected; });
    }
    case LB_SETTABSTOPS:
      s.tabstops.clear();
      if (wp == 1 && lp) s.tabstops.push_back(*reinterpret_cast<const int*>(lp));
      for (WPARAM i = 0; wp > 1 && i < wp && lp; ++i) s.tabstops.push_back(reinterpret_cast<const int*>(lp)[i]);
      // The stops are stored either way; the answer just tells whether the style makes use of
      // them.
      return (w->style & LBS_USETABSTOPS) ? TRUE : FALSE;
    case LB_GETITEMRECT: {
      int i = static_cast<int>(wp);
      // An empty list still accepts index 0, so a caller can learn the height of a row before
      // adding items.
      if (i < 0 || i >= std::max(n, 1) || !lp) return LB_ERR;
      RECT c;
      GetClientRect(h, &c);
      int y = 0;
      // Offsets are counted from the first visible item: with top at 2 and rows of 16, item 4
      // starts at 32 and ends at 48.
      for (int k = s.top; k < i && k < n; ++k) y += s.items[static_cast<size_t>(k)].height ? s.items[static_cast<size_t>(k)].height : s.item_height;
      int ih = i < n && s.items[static_cast<size_t>(i)].height ? s.items[static_cast<size_t>(i)].height : s.item_height;
      *reinterpret_cast<RECT*>(lp) = RECT{0, y, c.right, y + ih};
      return 0;
    }
    case LB_GETCARETINDEX: return s.caret;
    case LB_SETCARETINDEX: s.caret = static_cast<int>(wp); return 0;
    case WM_KEYDOWN: {
      if (w->style & LBS_WANTKEYBOARDINPUT) {
        LRESULT a = SendMessageW(w->parent, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(wp), static_cast<WORD>(s.caret)),
                                 reinterpret_cast<LPARAM>(h));
        // The parent answers -2 when it has dealt with the key. A valid index moves just the
        // caret, and anything else, such as -1, falls through to the default key handling.
        if (a == -2) return 0;
        if (a >= 0 && a < n) {
          s.caret = static_cast<int>(a);
          return 0;
        }
      }
      key_select(h, *w, static_cast<UINT>(wp));
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(h);
      int y = GET_Y_LPARAM(lp), at = s.top, acc = 0;
      for (; at < n; ++at) {
        int ih = s.items[static_cast<size_t>(at)].height ? s.items[static_cast<size_t>(at)].height : s.item_height;
        // Adds up row heights from the first visible item until one contains the click: with rows
        // of 16, y = 35 falls in the third visible row, which spans 32 to 48.
        if (y < acc + ih) break;
        acc += ih;
      }
      // A click below the last item takes the focus but keeps the selection.
      if (at >= n) return 0;
      if (at != s.cur) {
        s.cur = s.caret = at;
        wnd_invalidate(h);
        notify(h, *w, LBN_SELCHANGE, 0);
      }
      // Sent after any selection change, so the parent already sees the clicked item as selected.
      if (msg == WM_LBUTTONDBLCLK) notify(h, *w, LBN_DBLCLK, 0);
      return 0;
    }
    // Repainted because the state given to an owner-drawing parent includes the focus.
    case WM_SETFOCUS: wnd_notify_parent(h, LBN_SETFOCUS); wnd_invalidate(h); return 0;
    case WM_KILLFOCUS: wnd_notify_parent(h, LBN_KILLFOCUS); wnd_invalidate(h); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) draw_items(h, dc, *w);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return 0x0001;
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}

// Adds the field, the child edit and the drop-down state to what common() provides. Where a child
// edit exists, text and selection requests are passed to it.
LRESULT combobox_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = wnd_get(h);
  if (!w) return 0;
  ListState& s = list(*w);
  bool handled;
  LRESULT r = common(h, *w, msg, wp, lp, handled);
  if (handled) return r;
  switch (msg) {
    case WM_CREATE: {
      first_measure(h, *w);
      // The template's height is the dropped-down list's; the window itself is the selection field.
      s.dropped_height = w->rect.bottom - w->rect.top;
      // The full height has to be saved before this shrinks the window. With a template height of
      // 100 and a field of 18, the window becomes 22 high and 100 is kept for opening the list.
      if ((w->style & 3) != CBS_SIMPLE) w->rect.bottom = w->rect.top + s.field_height + 4;
      if (editable(*w)) {
        RECT c;
        GetClientRect(h, &c);
        // The edit starts 2 from the left and ends 18 from the right, which keeps it clear of the
        // 16-wide arrow that draw_items() paints.
        s.edit = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 2, 2,
                                 std::max<LONG>(1, c.right - 20), std::max(1, s.field_height - 4), h,
                                 reinterpret_cast<HMENU>(static_cast<LONG_PTR>(1001)), w->instance, nullptr);
      }
      return 0;
    }
    case WM_COMMAND:
      // The edit field's notifications become the combo box's own.
      if (s.edit && reinterpret_cast<HWND>(lp) == s.edit) {
        // The notification code is in the high word of wp; the low word carries the control's ID.
        switch (HIWORD(static_cast<DWORD>(wp))) {
          case EN_UPDATE: wnd_notify_parent(h, CBN_EDITUPDATE); break;
          case EN_CHANGE: wnd_notify_parent(h, CBN_EDITCHANGE); break;
          case EN_SETFOCUS: wnd_notify_parent(h, CBN_SETFOCUS); break;
          case EN_KILLFOCUS: wnd_notify_parent(h, CBN_KILLFOCUS); break;
          default: break;
        }
      }
      return 0;
    case WM_SETFONT:
      if (s.edit) SendMessageW(s.edit, WM_SETFONT, wp, lp);
      return DefWindowProcW(h, msg, wp, lp);
    case WM_SETTEXT:
      // Text given to an editable combo box goes straight to the child and leaves the selected
      // index alone.
      if (s.edit) return SetWindowTextW(s.edit, reinterpret_cast<LPCWSTR>(lp));
      {
        // Without an edit, setting the text means selecting the item that matches it in full,
        // ignoring case; if there is none, the selection stays and the call fails. LB_ERR and
        // CB_ERR are both -1, so the result of find() can be tested against either.
        LRESULT i = lp ? find(*w, -1, u16_view(reinterpret_cast<LPCWSTR>(lp)), true, lp) : CB_ERR;
        if (i == CB_ERR) return CB_ERR;
        s.cur = static_cast<int>(i);
        wnd_invalidate(h);
        return TRUE;
      }
    case WM_GETTEXT:
      if (s.edit) return SendMessageW(s.edit, WM_GETTEXT, wp, lp);
      if (!wp || !lp) return 0;
      u16_copy(reinterpret_cast<LPWSTR>(lp), wp, s.cur >= 0 ? s.items[static_cast<size_t>(s.cur)].text : u"");
      // Returns the units copied without the terminator: "hello" into a buffer of 4 gives 3. The
      // check above ensures wp is at least 1, so the subtraction cannot wrap.
      return static_cast<LRESULT>(std::min<size_t>(s.cur >= 0 ? s.items[static_cast<size_t>(s.cur)].text.size() : 0, wp - 1));
    case WM_GETTEXTLENGTH:
      if (s.edit) return GetWindowTextLengthW(s.edit);
      return s.cur >= 0 ? static_cast<LRESULT>(s.items[static_cast<size_t>(s.cur)].text.size()) : 0;
    case CB_LIMITTEXT:
      if (!s.edit) return CB_ERR;
      SendMessageW(s.edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    case CB_SETEDITSEL:
      if (!s.edit) return CB_ERR;
      // Each half is widened through SHORT to keep its sign, so 0xFFFF arrives as -1 and keeps its
      // special meaning in EM_SETSEL.
      SendMessageW(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(static_cast<DWORD>(lp)))),
                   static_cast<LPARAM>(static_cast<SHORT>(HIWORD(static_cast<DWORD>(lp)))));
      return TRUE;
    case CB_GETEDITSEL:
      if (!s.edit) return CB_ERR;
      return SendMessageW(s.edit, EM_GETSEL, wp, lp);
    case CB_SHOWDROPDOWN: {
      bool open = wp != 0;
      // Asking for the present state sends no notifications, and a simple combo box has no
      // drop-down to switch.
      if (open == s.dropped || (w->style & 3) == CBS_SIMPLE) return TRUE;
      // Sent before the state changes, which gives the parent a chance to fill the list before it
      // is shown.
      if (open) wnd_notify_parent(h, CBN_DROPDOWN);
      s.dropped = open;
      // The drop-down is part of this window, so opening makes the window taller: from 22 to 100
      // with a field of 18 and a saved height of 100. It never gets smaller than the closed field.
      w->rect.bottom = w->rect.top + (open ? std::max(s.dropped_height, s.field_height + 4) : s.field_height + 4);
      // Closing uncovers part of the parent, which must be repainted too.
      if (w->parent) wnd_invalidate(w->parent);
      wnd_invalidate(h);
      if (!open) wnd_notify_parent(h, CBN_CLOSEUP);
      return TRUE;
    }
    case CB_GETDROPPEDSTATE: return s.dropped ? TRUE : FALSE;
    case WM_KEYDOWN: key_select(h, *w, static_cast<UINT>(wp)); return 0;
    case WM_LBUTTONDOWN: SetFocus(s.edit ? s.edit : h); return 0;
    case WM_SETFOCUS:
      if (s.edit) {
        // The child's EN_SETFOCUS comes back through WM_COMMAND as CBN_SETFOCUS, so sending it
        // here as well would notify the parent twice.
        SetFocus(s.edit);
        return 0;
      }
      wnd_notify_parent(h, CBN_SETFOCUS);
      wnd_invalidate(h);
      return 0;
    case WM_KILLFOCUS:
      // Closes through the message so that the height, the repainting and CBN_CLOSEUP are handled
      // in one place.
      if (s.dropped) SendMessageW(h, CB_SHOWDROPDOWN, FALSE, 0);
      if (!s.edit) wnd_notify_parent(h, CBN_KILLFOCUS);
      wnd_invalidate(h);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) draw_items(h, dc, *w);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}

// Returns null for other classes, for a window without state and for a combo box with no edit. The
// class check must come before the cast, since other controls keep different state types.
HWND zk_combo_edit(HWND combo) {
  auto w = wnd_get(combo);
  if (!w || !wnd_is_class(*w, u"COMBOBOX") || !w->state) return nullptr;
  return static_cast<ListState&>(*w->state).edit;
}

// Returns a copy, so later messages to the list box do not alter it. Other windows and lists
// without state give an empty vector.
std::vector<int> zk_listbox_tabstops(HWND h) {
  auto w = wnd_get(h);
  if (!w || !wnd_is_class(*w, u"LISTBOX") || !w->state) return {};
  return static_cast<ListState&>(*w->state).tabstops;
}
