// The dialog manager: dialogs made from templates of the resource file, the
// default dialog procedure with its result rule, modal dialog boxes answered
// by the modal script, and the dialog-item helpers.
//
// Result rule: when the dialog procedure answers a message with TRUE, the
// window procedure's result is the DWLP_MSGRESULT slot, except for the
// messages whose answer is the procedure's own value (WM_INITDIALOG, the
// WM_CTLCOLOR* messages, WM_COMPAREITEM, WM_VKEYTOITEM, WM_CHARTOITEM).
#include "platform/window/dialog_template.h"
#include "platform/window/window_private.h"

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/resource.h"

#include <algorithm>
#include <cstdlib>

namespace {

// MulDiv rounds to nearest, so at 144 dpi the height 13 becomes 19.5 and then 20; at 96 dpi the
// units are 6 by 13.
int base_x() { return MulDiv(6, zk_gdi_dpi(), 96); }
int base_y() { return MulDiv(13, zk_gdi_dpi(), 96); }

// Converts both edges and leaves the size to the difference, so items that touch in dialog units
// also touch in pixels. At 96 dpi x 7 with width 1 gives 11 to 12, one pixel, although 1 unit
// alone would round to 2.
RECT dlu_rect(int x, int y, int cx, int cy) {
  return RECT{MulDiv(x, base_x(), 4), MulDiv(y, base_y(), 8), MulDiv(x + cx, base_x(), 4), MulDiv(y + cy, base_y(), 8)};
}

HFONT template_font(const ZkDialogTemplate& t) {
  if (t.point_size == 0 || t.font.empty()) return wnd_dialog_font();
  LOGFONTW lf{};
  // A negative height asks for character height rather than cell height: 8 points at 96 dpi gives
  // -11.
  lf.lfHeight = -MulDiv(t.point_size, zk_gdi_dpi(), 72);
  lf.lfWeight = t.weight ? t.weight : FW_NORMAL;
  lf.lfItalic = t.italic ? 1 : 0;
  u16_copy(lf.lfFaceName, LF_FACESIZE, t.font);
  return CreateFontIndirectW(&lf);
}

// Reads "#252" as 252. Zero means "not a resource number", which covers ordinary text, a lone "#"
// and anything with a non-digit such as "#12a".
UINT resource_number(const std::u16string& text) {
  if (text.size() < 2 || text[0] != u'#') return 0;
  UINT v = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return 0;
    v = v * 10 + (text[i] - u'0');
  }
  return v;
}

bool direct_answer(UINT msg) {
  return msg == WM_INITDIALOG || (msg >= WM_CTLCOLOREDIT && msg <= WM_CTLCOLORSTATIC) || msg == 0x0132 ||
         msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == 0x0037;
}

// The span points into the module's resource data without a copy, so it must not outlive the
// module. Every failure gives an empty span, which is what the callers test.
std::span<const std::uint8_t> template_bytes(HINSTANCE inst, LPCWSTR name) {
  HRSRC r = FindResourceW(inst, name, RT_DIALOG);
  if (!r) return {};
  HGLOBAL g = LoadResource(inst, r);
  const void* p = g ? LockResource(g) : nullptr;
  return p ? std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(p), SizeofResource(inst, r))
           : std::span<const std::uint8_t>();
}

}  // namespace

// Builds the hidden frame, stores the procedure, creates the items in template order, sends
// WM_INITDIALOG and only then shows the window. Returns null on failure, and also when the
// procedure destroyed the dialog during these steps.
HWND dialog_create(HINSTANCE inst, UINT template_id, std::span<const std::uint8_t> bytes, HWND parent, DLGPROC proc,
                   LPARAM param, bool child) {
  ZkDialogTemplate t;
  if (!zk_dialog_template_parse(bytes, &t)) {
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  // The frame starts hidden so the user never sees it half built; the original bit stays in
  // t.style for the ShowWindow decision at the end.
  DWORD style = t.style & ~WS_VISIBLE;
  if (child) style = (style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU)) | WS_CHILD;
  else style &= ~WS_CHILD;
  RECT client = dlu_rect(t.x, t.y, t.cx, t.cy);
  // The template's size is that of the client area. A throwaway Wnd with the final styles yields
  // the frame insets, which are added to get the outer size.
  Wnd probe;
  probe.style = style;
  probe.exstyle = t.exstyle;
  RECT in = wnd_insets(probe);
  int x = client.left, y = client.top;
  if (!child) {
    RECT owner{0, 0, 0, 0};
    if (parent) GetWindowRect(parent, &owner);
    x += owner.left + 20, y += owner.top + 20;
  }
  int w = client.right - client.left + in.left + in.right, h = client.bottom - client.top + in.top + in.bottom;
  HWND dlg = CreateWindowExW(t.exstyle, u"#32770", t.title.c_str(), style, x, y, w, h, parent, nullptr, inst, nullptr);
  if (!dlg) return nullptr;
  auto wd = wnd_get(dlg);
  // The procedure is stored only after CreateWindowExW returns, so it sees nothing sent during
  // that call, but it does receive what the items send while they are created.
  wd->dialog = true;
  wd->template_id = template_id;
  SetWindowLongPtrW(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  HFONT font = template_font(t);
  SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  HWND first_tab = nullptr;
  for (const ZkDialogItem& it : t.items) {
    RECT r = dlu_rect(it.x, it.y, it.cx, it.cy);
    UINT res = resource_number(it.text);
    // For a picture the text is a resource reference, so the control is created with empty text
    // and gets its image by message below.
    bool picture = res && u16_ieq(it.cls, u"STATIC") &&
                   ((it.style & SS_TYPEMASK) == SS_ICON || (it.style & SS_TYPEMASK) == SS_BITMAP);
    HWND c = CreateWindowExW(it.exstyle, it.cls.c_str(), picture ? u"" : it.text.c_str(), it.style | WS_CHILD, r.left,
                             r.top, r.right - r.left, r.bottom - r.top, dlg,
                             reinterpret_cast<HMENU>(static_cast<LONG_PTR>(it.id)), inst, nullptr);
    if (!c) {
      if (!(t.style & DS_NOFAILCREATE)) {
        // Destroying the frame takes the items already made with it. The error is set afterwards
        // so that DestroyWindow cannot overwrite it. With DS_NOFAILCREATE the failed item is just
        // left out.
        DestroyWindow(dlg);
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
      }
      continue;
    }
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (picture) {
      if ((it.style & SS_TYPEMASK) == SS_ICON) {
        if (HICON icon = LoadIconW(inst, MAKEINTRESOURCEW(res))) SendMessageW(c, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
      } else if (HBITMAP bm = LoadBitmapW(inst, MAKEINTRESOURCEW(res))) {
        SendMessageW(c, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bm));
      }
    }
    if (!first_tab && (it.style & WS_TABSTOP) && !(it.style & WS_DISABLED)) first_tab = c;
  }
  // TRUE from the procedure accepts the default focus; FALSE means it has placed the focus itself.
  // The procedure may also have destroyed controls, hence the IsWindow test.
  if (SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first_tab), param) && first_tab && IsWindow(first_tab))
    SetFocus(first_tab);
  if (IsWindow(dlg) && (t.style & WS_VISIBLE)) ShowWindow(dlg, SW_SHOW);
  return IsWindow(dlg) ? dlg : nullptr;
}

// Offers each message to the dialog procedure first and applies the defaults below only when it
// answers zero.
LRESULT DefDlgProcW(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto w = wnd_get(h);
  if (!w) return 0;
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(h, DWLP_DLGPROC));
  INT_PTR r = proc ? proc(h, msg, wp, lp) : 0;
  // The procedure may have destroyed the window, and then there is no result slot left to read.
  if (!IsWindow(h)) return r;
  if (r) return direct_answer(msg) ? r : GetWindowLongPtrW(h, DWLP_MSGRESULT);
  switch (msg) {
    case WM_INITDIALOG: return 0;
    case WM_CLOSE:
      // Closing only reports Cancel; whether the dialog ends is up to the procedure's WM_COMMAND
      // handling. The command is sent even when there is no Cancel button.
      SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
      return 0;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wp);
      HBRUSH b = reinterpret_cast<HBRUSH>(SendMessageW(h, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(h)));
      // A procedure may answer with a plain TRUE or with nothing, neither of which is a brush, so
      // the object type is checked before FillRect uses it.
      if (!b || GetObjectType(b) != OBJ_BRUSH) b = GetSysColorBrush(COLOR_BTNFACE);
      RECT rc;
      GetClientRect(h, &rc);
      FillRect(dc, &rc, b);
      return 1;
    }
    // The first default push button among the children wins; a dialog without one reports IDOK.
    case DM_GETDEFID:
      for (HWND c : w->children) {
        auto k = wnd_get(c);
        if (k && wnd_is_class(*k, u"BUTTON") && (k->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
          return MAKELONG(static_cast<WORD>(k->id), DC_HASDEFID);
      }
      return MAKELONG(IDOK, DC_HASDEFID);
    case WM_GETDLGCODE: return 0;
    default: return DefWindowProcW(h, msg, wp, lp);
  }
}

LRESULT dialog_class_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefDlgProcW(h, msg, wp, lp); }

// Parses the template once just to learn whether it has WS_CHILD. A damaged one counts as not a
// child here and is then refused by dialog_create, which parses again and sets the error.
HWND CreateDialogParamW(HINSTANCE inst, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  auto bytes = template_bytes(inst, name);
  if (bytes.empty()) return nullptr;
  UINT id = IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)) : 0;
  ZkDialogTemplate t;
  bool child = zk_dialog_template_parse(bytes, &t) && (t.style & WS_CHILD);
  return dialog_create(inst, id, bytes, parent, proc, param, child);
}

// Runs the whole modal call synchronously, with modal_run in the place of a message loop. Returns
// the value given to EndDialog, or -1 when the dialog could not be made or was never ended.
INT_PTR DialogBoxParamW(HINSTANCE inst, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  auto bytes = template_bytes(inst, name);
  if (bytes.empty()) return -1;
  UINT id = IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)) : 0;
  // Recorded before creation, because making the dialog can already move the focus.
  HWND focus_before = GetFocus(), active_before = GetActiveWindow();
  // An owner that was already disabled, for instance by an outer dialog, must not be enabled when
  // this one closes.
  bool owner_was_enabled = owner && IsWindowEnabled(owner);
  HWND dlg = dialog_create(inst, id, bytes, owner, proc, param, false);
  if (!dlg) return -1;
  auto w = wnd_get(dlg);
  INT_PTR result = -1;
  if (owner_was_enabled) EnableWindow(owner, FALSE);
  // EndDialog may be called as early as WM_INITDIALOG; then no responder runs and no call is
  // recorded.
  if (w->ended) {
    result = w->result;  // ended while it was being made
  } else {
    ShowWindow(dlg, SW_SHOW);
    SetActiveWindow(dlg);
    ZkModalCall call;
    call.kind = ZkModal::dialog;
    call.window = dlg;
    call.owner = owner;
    call.template_id = id;
    call.caption = w->text;
    bool handled = false;
    modal_run(call, &handled);
    // Only EndDialog supplies a result. A responder that ran without ending the dialog is reported
    // as a failure, and the result stays -1.
    if (IsWindow(dlg) && w->ended) {
      result = w->result;
    } else if (handled) {
      modal_fail("dialog " + std::to_string(id) + " was left open by its responder");
    }
    modal_record(call, result);
  }
  // The owner is enabled before the dialog goes away, so that it can take the activation again.
  if (owner_was_enabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  if (active_before && IsWindow(active_before)) SetActiveWindow(active_before);
  if (focus_before && IsWindow(focus_before)) SetFocus(focus_before);
  return result;
}

// Only marks the dialog as ended; DialogBoxParamW reads the mark and destroys the window. A second
// call replaces the result.
BOOL EndDialog(HWND h, INT_PTR result) {
  auto w = wnd_or_fail(h);
  if (!w) return FALSE;
  w->ended = true;
  w->result = result;
  return TRUE;
}

// Searches direct children only, and the first match wins when IDs repeat. The comparison is made
// as int, so negative IDs such as -1 match too.
HWND GetDlgItem(HWND h, int id) {
  auto w = wnd_or_fail(h);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    auto k = wnd_get(c);
    if (k && static_cast<int>(k->id) == id) return c;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND h) {
  auto w = wnd_or_fail(h);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

// A missing control also gives 0, which the caller cannot tell from a control's own answer of 0.
LRESULT SendDlgItemMessageW(HWND h, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND c = GetDlgItem(h, id);
  return c ? SendMessageW(c, msg, wp, lp) : 0;
}

UINT GetDlgItemTextW(HWND h, int id, LPWSTR out, int max) {
  HWND c = GetDlgItem(h, id);
  if (!c) {
    if (out && max > 0) out[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(c, out, max));
}

BOOL SetDlgItemTextW(HWND h, int id, LPCWSTR s) {
  HWND c = GetDlgItem(h, id);
  return c ? SetWindowTextW(c, s) : FALSE;
}

// Accepts leading spaces, then a minus sign if is_signed, then digits to the end of the text.
// Anything else, including empty text, a lone "-" or "12a", returns 0 with *ok FALSE, so only *ok
// tells a real 0 from a failure.
UINT GetDlgItemInt(HWND h, int id, BOOL* ok, BOOL is_signed) {
  if (ok) *ok = FALSE;
  WCHAR buf[64];
  if (!GetDlgItemTextW(h, id, buf, 64) && !GetDlgItem(h, id)) return 0;
  std::string s = u16_to_utf8(buf);
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (is_signed && i < s.size() && s[i] == '-') neg = true, ++i;
  if (i >= s.size()) return 0;
  long long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    v = v * 10 + (s[i] - '0');
    // Checked after each digit, which keeps v far below the limit of long long however long the
    // text is.
    if (v > 0xFFFFFFFFLL) return 0;
  }
  if (ok) *ok = TRUE;
  return static_cast<UINT>(neg ? -v : v);
}

// is_signed picks the reading of the same bits: 0xFFFFFFFF is written as "-1" or as "4294967295".
BOOL SetDlgItemInt(HWND h, int id, UINT v, BOOL is_signed) {
  std::string s = is_signed ? std::to_string(static_cast<int>(v)) : std::to_string(v);
  return SetDlgItemTextW(h, id, utf8_to_u16(s).c_str());
}

BOOL CheckDlgButton(HWND h, int id, UINT check) {
  HWND c = GetDlgItem(h, id);
  if (!c) return FALSE;
  SendMessageW(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND h, int id) {
  HWND c = GetDlgItem(h, id);
  return c ? static_cast<UINT>(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

// Both ends of the range are included and IDs without a control are skipped. A check outside the
// range clears all the buttons.
BOOL CheckRadioButton(HWND h, int first, int last, int check) {
  if (!wnd_or_fail(h)) return FALSE;
  for (int id = first; id <= last; ++id)
    if (HWND c = GetDlgItem(h, id)) SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

BOOL MapDialogRect(HWND h, RECT* r) {
  if (!wnd_or_fail(h) || !r) return FALSE;
  r->left = MulDiv(r->left, base_x(), 4);
  r->right = MulDiv(r->right, base_x(), 4);
  r->top = MulDiv(r->top, base_y(), 8);
  r->bottom = MulDiv(r->bottom, base_y(), 8);
  return TRUE;
}

LONG GetDialogBaseUnits() { return MAKELONG(static_cast<WORD>(base_x()), static_cast<WORD>(base_y())); }

// Tab order is child order, wrapping at both ends. A ctl that is not itself a usable tab stop,
// null included, starts from the first, or from the last when going back.
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  auto w = wnd_or_fail(dlg);
  if (!w) return nullptr;
  std::vector<HWND> tabs;
  for (HWND c : w->children) {
    auto k = wnd_get(c);
    if (k && (k->style & WS_TABSTOP) && (k->style & WS_VISIBLE) && !(k->style & WS_DISABLED)) tabs.push_back(c);
  }
  if (tabs.empty()) return nullptr;
  auto it = std::find(tabs.begin(), tabs.end(), ctl);
  if (it == tabs.end()) return previous ? tabs.back() : tabs.front();
  if (previous) return it == tabs.begin() ? tabs.back() : *(it - 1);
  return it + 1 == tabs.end() ? tabs.front() : *(it + 1);
}

// Returns inclusive indexes; i must be a valid index. With WS_GROUP on children 0 and 2 of four, i
// = 1 gives {0, 1} and i = 2 gives {2, 3}. Without an earlier WS_GROUP the group starts at 0.
std::pair<size_t, size_t> wnd_group_of(const std::vector<HWND>& kids, size_t i) {
  // A group runs from a control with WS_GROUP up to the next one.
  size_t start = i, end = i;
  while (start > 0) {
    auto k = wnd_get(kids[start]);
    if (k && (k->style & WS_GROUP)) break;
    --start;
  }
  while (end + 1 < kids.size()) {
    auto k = wnd_get(kids[end + 1]);
    if (k && (k->style & WS_GROUP)) break;
    ++end;
  }
  return {start, end};
}

// Moves within the group only and wraps there: in the group {0, 1} the next item after 1 is 0.
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  auto w = wnd_or_fail(dlg);
  if (!w) return nullptr;
  auto& kids = w->children;
  auto it = std::find(kids.begin(), kids.end(), ctl);
  if (it == kids.end()) return nullptr;
  size_t i = static_cast<size_t>(it - kids.begin());
  auto [start, end] = wnd_group_of(kids, i);
  if (previous) return kids[i == start ? end : i - 1];
  return kids[i == end ? start : i + 1];
}
