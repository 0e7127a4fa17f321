// Edit controls: text with a selection, a length limit for typing, read-only
// and number styles, a password character for display, one undo step, and
// EN_UPDATE/EN_CHANGE after every change (WM_SETTEXT included, as edits do).
#include "platform/window/window_private.h"

#include "platform/base/unicode.h"

#include <algorithm>

namespace {

// The state hangs off Wnd::state and edit() creates it on first use. The text itself stays in
// Wnd::text, so the offsets here are UTF-16 positions into that string, and code that changes it
// must keep them in range.
struct EditState : ControlState {
  size_t limit = 30000;
  // The start may lie after the end: EM_SETSEL with 5 and 2 stores them in that order. Code that
  // needs an ordered range takes the minimum and maximum, while the arrow keys treat sel_end as
  // the caret.
  size_t sel_start = 0;
  size_t sel_end = 0;
  std::u16string undo;
  bool can_undo = false;
  bool typing = false;  // a run of typed characters shares one undo step
  bool modified = false;
  char16_t password = 0;
};

// The password character is taken from the style just once, when the state is created. Later
// changes have to go through EM_SETPASSWORDCHAR, which keeps character and style together.
EditState& edit(Wnd& w) {
  if (!w.state) {
    auto s = std::make_unique<EditState>();
    if (w.style & ES_PASSWORD) s->password = u'*';
    w.state = std::move(s);
  }
  return static_cast<EditState&>(*w.state);
}

// The modified flag is already set when the parent is told. WM_SETTEXT relies on being able to
// clear it again after this call.
void changed(HWND h, Wnd& w) {
  edit(w).modified = true;
  wnd_invalidate(h);
  wnd_notify_parent(h, EN_UPDATE);
  wnd_notify_parent(h, EN_CHANGE);
}

// Keeps a copy of the whole text, so it has to run before the text is altered.
void remember_undo(Wnd& w) {
  EditState& s = edit(w);
  s.undo = w.text;
  s.can_undo = true;
}

// Replaces the selection; false when the result would pass the limit (as typed input does).
bool replace_selection(HWND h, Wnd& w, std::u16string_view in, bool typed) {
  EditState& s = edit(w);
  size_t a = std::min(s.sel_start, s.sel_end), b = std::max(s.sel_start, s.sel_end);
  // The selection is clamped again here because substr throws when its start is past the end of
  // the string.
  a = std::min(a, w.text.size()), b = std::min(b, w.text.size());
  std::u16string add(in);
  if (w.style & ES_UPPERCASE)
    for (auto& c : add) c = u16_upper(c);
  if (w.style & ES_LOWERCASE)
    for (auto& c : add) c = u16_fold(c);
  // Room is the limit less the text that survives: with a limit of 10, 8 units of text and 3
  // selected, 5 survive and 5 may be added. The comparison comes first because WM_SETTEXT can
  // store text longer than the limit, and the unsigned subtraction would then wrap.
  size_t room = s.limit > w.text.size() - (b - a) ? s.limit - (w.text.size() - (b - a)) : 0;
  if (add.size() > room) {
    // Typed input is refused whole, with the selection left as it was, while EM_REPLACESEL is cut
    // to the room left. Deletions pass an empty string and so never reach this branch.
    if (typed) {
      wnd_notify_parent(h, EN_MAXTEXT);
      return false;
    }
    add.resize(room);
  }
  // The first typed change of a run saves the text and the later ones keep that copy, so a single
  // undo takes back the whole run.
  if (!typed || !s.typing) remember_undo(w);
  s.typing = typed;
  w.text = w.text.substr(0, a) + add + w.text.substr(b);
  s.sel_start = s.sel_end = a + add.size();
  changed(h, w);
  return true;
}

void paint(HWND h, HDC dc) {
  auto w = wnd_get(h);
  EditState& s = edit(*w);
  RECT r;
  GetClientRect(h, &r);
  bool enabled = wnd_is_enabled_tree(h);
  bool readonly = (w->style & ES_READONLY) != 0;
  HBRUSH bg = wnd_ctl_colour(h, dc, (readonly || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  // Read after the colour request, because a WM_CTLCOLOR handler sets its text colour on the DC.
  COLORREF fg = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &r, bg);
  std::u16string shown = s.password ? std::u16string(w->text.size(), s.password) : w->text;
  RECT t{r.left + 1, r.top, r.right - 1, r.bottom};
  UINT fmt = DT_NOPREFIX | ((w->style & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  if (w->style & ES_CENTER) fmt |= DT_CENTER;
  else if (w->style & ES_RIGHT) fmt |= DT_RIGHT;
  draw_text(dc, *w, t, shown, fmt, fg);
}

}  // namespace

LRESULT edit_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = wnd_get(h);
  if (!w) return 0;
  EditState& s = edit(*w);
  switch (msg) {
    // The initial text is stored directly, not through changed(), so creation sends no
    // notifications and leaves the modified flag clear.
    case WM_CREATE:
      if (auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp); cs && cs->lpszName) w->text = u16_view(cs->lpszName);
      return 0;
    case WM_SETTEXT:
      w->text = lp ? u16_view(reinterpret_cast<LPCWSTR>(lp)) : u"";
      s.sel_start = s.sel_end = 0;
      s.can_undo = false;
      s.typing = false;
      changed(h, *w);
      // Must follow changed(), which sets the flag; text set by the program does not count as a
      // user's edit.
      s.modified = false;
      return TRUE;
    case EM_LIMITTEXT: s.limit = wp ? static_cast<size_t>(wp) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(s.limit);
    case EM_SETSEL: {
      long a = static_cast<long>(static_cast<int>(wp)), b = static_cast<long>(static_cast<int>(lp));
      long n = static_cast<long>(w->text.size());
      // A negative start drops the selection and leaves the caret at the old end. Otherwise a
      // negative end means the end of the text, so 0 and -1 select everything.
      if (a < 0) {
        s.sel_start = s.sel_end = std::min(s.sel_end, w->text.size());
      } else {
        if (b < 0 || b > n) b = n;
        if (a > n) a = n;
        s.sel_start = static_cast<size_t>(a), s.sel_end = static_cast<size_t>(b);
      }
      s.typing = false;
      wnd_invalidate(h);
      return 0;
    }
    case EM_GETSEL: {
      DWORD a = static_cast<DWORD>(std::min(s.sel_start, s.sel_end)), b = static_cast<DWORD>(std::max(s.sel_start, s.sel_end));
      if (wp) *reinterpret_cast<DWORD*>(wp) = a;
      if (lp) *reinterpret_cast<DWORD*>(lp) = b;
      // Both offsets must fit in 16 bits to be packed into the result; beyond 65535 the answer is
      // -1 and callers need the pointers.
      return (a > 0xFFFF || b > 0xFFFF) ? -1 : MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b));
    }
    case EM_REPLACESEL: {
      std::u16string_view t = lp ? u16_view(reinterpret_cast<LPCWSTR>(lp)) : u"";
      bool keep_undo = wp != 0;
      bool had = s.can_undo;
      std::u16string old_undo = s.undo;
      replace_selection(h, *w, t, false);
      // replace_selection() has overwritten the undo copy by now, so a caller that did not ask for
      // undo gets the earlier copy and flag back.
      if (!keep_undo) s.can_undo = had, s.undo = old_undo;
      return 0;
    }
    case EM_CANUNDO: return s.can_undo ? TRUE : FALSE;
    case EM_UNDO: {
      if (!s.can_undo) return FALSE;
      // Swapping makes a second undo a redo: after "ab" becomes "abc", the first undo shows "ab"
      // and the next shows "abc" again.
      std::swap(w->text, s.undo);
      s.sel_start = s.sel_end = w->text.size();
      s.typing = false;
      changed(h, *w);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER:
      s.can_undo = false;
      s.undo.clear();
      s.typing = false;
      return 0;
    case EM_SETREADONLY:
      if (wp) w->style |= ES_READONLY;
      else w->style &= ~ES_READONLY;
      wnd_invalidate(h);
      return TRUE;
    case EM_SETPASSWORDCHAR:
      s.password = static_cast<char16_t>(wp);
      if (wp) w->style |= ES_PASSWORD;
      else w->style &= ~ES_PASSWORD;
      wnd_invalidate(h);
      return 0;
    case EM_GETPASSWORDCHAR: return s.password;
    case EM_GETMODIFY: return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY: s.modified = wp != 0; return 0;
    // Counts line feeds, so empty text has one line and "a\r\nb" has two. Lines made by word
    // wrapping are not included.
    case EM_GETLINECOUNT: return 1 + static_cast<LRESULT>(std::count(w->text.begin(), w->text.end(), u'\n'));
    case WM_CHAR: {
      // Read-only stops keyboard changes here and at VK_DELETE; WM_SETTEXT and EM_REPLACESEL still
      // change the text.
      if (w->style & ES_READONLY) return 0;
      char16_t c = static_cast<char16_t>(wp);
      if (c == VK_BACK) {
        // With nothing selected, the unit before the caret is selected first, so both cases delete
        // through replace_selection().
        if (s.sel_start == s.sel_end && s.sel_start > 0) s.sel_start -= 1;
        if (s.sel_start != s.sel_end) replace_selection(h, *w, u"", true);
        return 0;
      }
      if (c == u'\r' || c == u'\n') {
        if ((w->style & ES_MULTILINE) && (w->style & ES_WANTRETURN)) replace_selection(h, *w, u"\r\n", true);
        return 0;
      }
      if (c < 0x20 && c != u'\t') return 0;
      if ((w->style & ES_NUMBER) && (c < u'0' || c > u'9')) return 0;  // refused, as the control does
      replace_selection(h, *w, std::u16string_view(&c, 1), true);
      return 0;
    }
    case WM_KEYDOWN:
      switch (wp) {
        case VK_DELETE:
          if (w->style & ES_READONLY) return 0;
          if (s.sel_start == s.sel_end && s.sel_end < w->text.size()) s.sel_end += 1;
          if (s.sel_start != s.sel_end) replace_selection(h, *w, u"", true);
          return 0;
        case VK_HOME: s.sel_start = s.sel_end = 0; s.typing = false; return 0;
        case VK_END: s.sel_start = s.sel_end = w->text.size(); s.typing = false; return 0;
        case VK_LEFT: s.sel_start = s.sel_end = s.sel_end > 0 ? s.sel_end - 1 : 0; s.typing = false; return 0;
        case VK_RIGHT: s.sel_start = s.sel_end = std::min(s.sel_end + 1, w->text.size()); s.typing = false; return 0;
        default: return 0;
      }
    case WM_SETFOCUS:
      // A focus change ends the typing run, so what is typed next gets its own undo step.
      s.typing = false;
      wnd_notify_parent(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.typing = false;
      wnd_notify_parent(h, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: SetFocus(h); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc) paint(h, dc);
      EndPaint(h, &ps);
      return 0;
    }
    // Reports the background as erased, since paint() fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return 0x0081;
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}
