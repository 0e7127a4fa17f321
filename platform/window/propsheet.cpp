// Property sheets and the common property-sheet frame. The order of the
// notifications (README.md): a page is created when first shown and gets
// PSN_SETACTIVE on every activation; leaving it sends PSN_KILLACTIVE, and a
// TRUE result keeps it; OK and Apply send PSN_KILLACTIVE to the current page,
// then PSN_APPLY (lParam TRUE for OK, FALSE for Apply) to every created page
// in page order; a page that stays shown after an accepted PSN_KILLACTIVE
// gets PSN_SETACTIVE again; Cancel sends PSN_QUERYCANCEL to the current page,
// then PSN_RESET to every created page.
#include "platform/window/propsheet.h"

#include "platform/window/dialog_template.h"
#include "platform/window/window_private.h"

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/resource.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

namespace {

struct PageObj {
  std::vector<std::uint8_t> record;  // the caller's record, all dwSize bytes of it
  PROPSHEETPAGEW* psp() { return reinterpret_cast<PROPSHEETPAGEW*>(record.data()); }
};

std::mutex& pages_mutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::set<PageObj*>& live_pages() {
  static auto* s = new std::set<PageObj*>;
  return *s;
}

PageObj* page_of(HPROPSHEETPAGE h) {
  std::lock_guard lock(pages_mutex());
  auto* p = reinterpret_cast<PageObj*>(h);
  return live_pages().count(p) ? p : nullptr;
}

struct Page {
  PageObj* obj = nullptr;
  HWND hwnd = nullptr;
  std::u16string title;
  ZkDialogTemplate tmpl;
  std::span<const std::uint8_t> bytes;
  UINT template_id = 0;
};

struct SheetState : ControlState {
  std::vector<Page> pages;
  int cur = -1;
  std::set<HWND> changed;
  bool applied = false;
  bool ended = false;
  INT_PTR result = 0;
  DWORD flags = 0;
  HWND tab = nullptr, ok = nullptr, cancel = nullptr, apply = nullptr, help = nullptr;
  RECT page_area{};
};

SheetState* sheet_of(HWND h) {
  auto w = wnd_get(h);
  if (!w || !wnd_is_class(*w, u"ZkPropertySheet") || !w->state) return nullptr;
  return static_cast<SheetState*>(w->state.get());
}

LRESULT send_psn(HWND sheet, HWND page, UINT code, LPARAM lparam) {
  PSHNOTIFY n{};
  n.hdr.hwndFrom = sheet;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lparam;
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

std::u16string load_text(HINSTANCE inst, LPCWSTR s) {
  if (!s) return {};
  if (!IS_INTRESOURCE(s)) return std::u16string(u16_view(s));
  const WCHAR* p = nullptr;
  int n = LoadStringW(inst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(s)), reinterpret_cast<LPWSTR>(&p), 0);
  return n > 0 && p ? std::u16string(p, static_cast<size_t>(n)) : std::u16string();
}

bool create_page(HWND sheet, SheetState& s, int i) {
  Page& p = s.pages[static_cast<size_t>(i)];
  if (p.hwnd) return true;
  PROPSHEETPAGEW* psp = p.obj->psp();
  if ((psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback && psp->pfnCallback(nullptr, PSPCB_CREATE, psp) == 0) return false;
  p.hwnd = dialog_create(psp->hInstance, p.template_id, p.bytes, sheet, psp->pfnDlgProc, reinterpret_cast<LPARAM>(psp), true);
  if (!p.hwnd) return false;
  SetWindowPos(p.hwnd, nullptr, s.page_area.left, s.page_area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Pages lie above the tab control, whose body would otherwise be painted over them.
  if (auto sw = wnd_get(sheet)) {
    auto& kids = sw->children;
    kids.erase(std::remove(kids.begin(), kids.end(), p.hwnd), kids.end());
    kids.insert(kids.begin(), p.hwnd);
  }
  return true;
}

void update_buttons(SheetState& s) {
  if (s.apply) EnableWindow(s.apply, s.changed.empty() ? FALSE : TRUE);
  if (s.help && s.cur >= 0) EnableWindow(s.help, (s.pages[static_cast<size_t>(s.cur)].obj->psp()->dwFlags & PSP_HASHELP) ? TRUE : FALSE);
}

// Shows page i and sends it PSN_SETACTIVE; false when it cannot be made.
bool activate(HWND sheet, SheetState& s, int i) {
  if (i < 0 || i >= static_cast<int>(s.pages.size())) return false;
  if (!create_page(sheet, s, i)) return false;
  if (s.cur >= 0 && s.cur != i && s.pages[static_cast<size_t>(s.cur)].hwnd) ShowWindow(s.pages[static_cast<size_t>(s.cur)].hwnd, SW_HIDE);
  s.cur = i;
  if (s.tab) SendMessageW(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(i), 0);
  HWND page = s.pages[static_cast<size_t>(i)].hwnd;
  send_psn(sheet, page, PSN_SETACTIVE, 0);
  if (IsWindow(page)) ShowWindow(page, SW_SHOW);
  update_buttons(s);
  return true;
}

bool select_page(HWND sheet, SheetState& s, int i) {
  if (i == s.cur) return true;
  if (i < 0 || i >= static_cast<int>(s.pages.size())) return false;
  if (s.cur >= 0 && send_psn(sheet, s.pages[static_cast<size_t>(s.cur)].hwnd, PSN_KILLACTIVE, 0)) return false;
  return activate(sheet, s, i);
}

// OK (ok true) and Apply: true when every page accepted.
bool apply(HWND sheet, SheetState& s, bool ok) {
  if (s.cur < 0) return false;
  HWND current = s.pages[static_cast<size_t>(s.cur)].hwnd;
  if (send_psn(sheet, current, PSN_KILLACTIVE, 0)) return false;
  for (size_t i = 0; i < s.pages.size(); ++i) {
    if (!s.pages[i].hwnd) continue;
    LRESULT r = send_psn(sheet, s.pages[i].hwnd, PSN_APPLY, ok ? TRUE : FALSE);
    if (r == PSNRET_INVALID) {
      activate(sheet, s, static_cast<int>(i));
      return false;
    }
    if (r == PSNRET_INVALID_NOCHANGEPAGE) {
      activate(sheet, s, s.cur);
      return false;
    }
  }
  s.applied = true;
  s.changed.clear();
  if (!ok) activate(sheet, s, s.cur);
  update_buttons(s);
  return true;
}

void cancel(HWND sheet, SheetState& s, bool close_box) {
  if (s.cur >= 0 && send_psn(sheet, s.pages[static_cast<size_t>(s.cur)].hwnd, PSN_QUERYCANCEL, 0)) return;
  for (const Page& p : s.pages)
    if (p.hwnd) send_psn(sheet, p.hwnd, PSN_RESET, close_box ? TRUE : FALSE);
  s.ended = true;
  s.result = s.applied ? 1 : 0;
}

void press(HWND sheet, SheetState& s, int id) {
  if (s.ended) return;
  if (id == IDOK) {
    if (apply(sheet, s, true)) {
      s.ended = true;
      s.result = 1;
    }
  } else if (id == IDCANCEL) {
    cancel(sheet, s, false);
  } else if (id == IDC_PS_APPLYNOW) {
    if (s.apply && IsWindowEnabled(s.apply)) apply(sheet, s, false);
  } else if (id == IDHELP) {
    if (s.cur >= 0) send_psn(sheet, s.pages[static_cast<size_t>(s.cur)].hwnd, PSN_HELP, 0);
  }
}

void release_page(PageObj* p) {
  PROPSHEETPAGEW* psp = p->psp();
  if ((psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback) psp->pfnCallback(nullptr, PSPCB_RELEASE, psp);
  std::lock_guard lock(pages_mutex());
  live_pages().erase(p);
  delete p;
}

}  // namespace

LRESULT sheet_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  SheetState* s = sheet_of(h);
  switch (msg) {
    case WM_COMMAND:
      if (s) press(h, *s, LOWORD(static_cast<DWORD>(wp)));
      return 0;
    case WM_CLOSE:
      if (s) cancel(h, *s, true);
      return 0;
    case PSM_CHANGED:
      if (s) {
        s->changed.insert(reinterpret_cast<HWND>(wp));
        update_buttons(*s);
      }
      return 0;
    case PSM_UNCHANGED:
      if (s) {
        s->changed.erase(reinterpret_cast<HWND>(wp));
        update_buttons(*s);
      }
      return 0;
    case PSM_SETCURSEL: {
      if (!s) return FALSE;
      int i = static_cast<int>(wp);
      if (lp) {
        for (size_t k = 0; k < s->pages.size(); ++k)
          if (reinterpret_cast<LPARAM>(s->pages[k].obj) == lp) i = static_cast<int>(k);
      }
      return select_page(h, *s, i) ? TRUE : FALSE;
    }
    case PSM_APPLY: return s && apply(h, *s, false) ? TRUE : FALSE;
    case PSM_PRESSBUTTON: {
      static constexpr int ids[] = {0, 0, 0, IDOK, IDC_PS_APPLYNOW, IDCANCEL, IDHELP};
      if (wp < std::size(ids) && ids[wp]) PostMessageW(h, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ids[wp]), 0), 0);
      return 0;
    }
    case PSM_GETCURRENTPAGEHWND: return s && s->cur >= 0 ? reinterpret_cast<LRESULT>(s->pages[static_cast<size_t>(s->cur)].hwnd) : 0;
    case PSM_GETTABCONTROL: return s ? reinterpret_cast<LRESULT>(s->tab) : 0;
    case PSM_QUERYSIBLINGS:
      if (s)
        for (const Page& p : s->pages)
          if (p.hwnd)
            if (LRESULT r = SendMessageW(p.hwnd, PSM_QUERYSIBLINGS, wp, lp)) return r;
      return 0;
    case PSM_CANCELTOCLOSE:
      if (s && s->cancel) SetWindowTextW(s->cancel, u"Close");
      return 0;
    case PSM_SETTITLEW: SetWindowTextW(h, load_text(nullptr, reinterpret_cast<LPCWSTR>(lp)).c_str()); return 0;
    default: return DefDlgProcW(h, msg, wp, lp);
  }
}

HPROPSHEETPAGE CreatePropertySheetPageW(const PROPSHEETPAGEW* psp) {
  if (!psp || psp->dwSize < PROPSHEETPAGEW_V1_SIZE || (psp->dwFlags & PSP_DLGINDIRECT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* p = new PageObj;
  p->record.assign(reinterpret_cast<const std::uint8_t*>(psp), reinterpret_cast<const std::uint8_t*>(psp) + psp->dwSize);
  {
    std::lock_guard lock(pages_mutex());
    live_pages().insert(p);
  }
  if ((psp->dwFlags & PSP_USECALLBACK) && psp->pfnCallback) psp->pfnCallback(nullptr, PSPCB_ADDREF, p->psp());
  return reinterpret_cast<HPROPSHEETPAGE>(p);
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE h) {
  PageObj* p = page_of(h);
  if (!p) return FALSE;
  release_page(p);
  return TRUE;
}

INT_PTR PropertySheetW(const PROPSHEETHEADERW* ph) {
  if (!ph || ph->dwSize < PROPSHEETHEADERW_V1_SIZE || (ph->dwFlags & PSH_MODELESS) || ph->nPages == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  std::vector<PageObj*> objs;
  if (ph->dwFlags & PSH_PROPSHEETPAGE) {
    const std::uint8_t* at = reinterpret_cast<const std::uint8_t*>(ph->ppsp);
    for (UINT i = 0; i < ph->nPages && at; ++i) {
      const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(at);
      HPROPSHEETPAGE hp = CreatePropertySheetPageW(psp);
      if (!hp) break;
      objs.push_back(reinterpret_cast<PageObj*>(hp));
      at += psp->dwSize;
    }
  } else {
    for (UINT i = 0; i < ph->nPages && ph->phpage; ++i)
      if (PageObj* p = page_of(ph->phpage[i])) objs.push_back(p);
  }
  auto free_all = [&] {
    for (PageObj* p : objs) release_page(p);
  };
  if (objs.size() != ph->nPages) {
    free_all();
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // Every page's template is read first: the sheet takes the size of the largest.
  std::vector<Page> pages;
  int pw = 0, ph_px = 0;
  for (PageObj* o : objs) {
    Page p;
    p.obj = o;
    PROPSHEETPAGEW* psp = o->psp();
    HRSRC r = FindResourceW(psp->hInstance, psp->pszTemplate, RT_DIALOG);
    HGLOBAL g = r ? LoadResource(psp->hInstance, r) : nullptr;
    const void* data = g ? LockResource(g) : nullptr;
    if (!data || !zk_dialog_template_parse(std::span(static_cast<const std::uint8_t*>(data), SizeofResource(psp->hInstance, r)), &p.tmpl)) {
      free_all();
      return -1;
    }
    p.bytes = std::span(static_cast<const std::uint8_t*>(data), SizeofResource(psp->hInstance, r));
    p.template_id = IS_INTRESOURCE(psp->pszTemplate) ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(psp->pszTemplate)) : 0;
    p.title = (psp->dwFlags & PSP_USETITLE) ? load_text(psp->hInstance, psp->pszTitle) : p.tmpl.title;
    RECT px{0, 0, p.tmpl.cx, p.tmpl.cy};
    px.right = MulDiv(px.right, MulDiv(6, zk_gdi_dpi(), 96), 4);
    px.bottom = MulDiv(px.bottom, MulDiv(13, zk_gdi_dpi(), 96), 8);
    pw = std::max<int>(pw, px.right), ph_px = std::max<int>(ph_px, px.bottom);
    pages.push_back(std::move(p));
  }
  std::u16string caption = load_text(ph->hInstance, ph->pszCaption);
  if (ph->dwFlags & PSH_PROPTITLE) caption += u" Properties";
  const int margin = 7, button_w = 75, button_h = 23;
  int tab_w = pw + 8, tab_h = ph_px + 28;
  int client_w = tab_w + 2 * margin, client_h = tab_h + 3 * margin + button_h;
  Wnd probe;
  probe.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  RECT in = wnd_insets(probe);
  RECT owner{0, 0, 0, 0};
  if (ph->hwndParent) GetWindowRect(ph->hwndParent, &owner);
  HWND sheet = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, u"ZkPropertySheet", caption.c_str(), probe.style,
                               owner.left + 30, owner.top + 30, client_w + in.left + in.right, client_h + in.top + in.bottom,
                               ph->hwndParent, nullptr, ph->hInstance, nullptr);
  if (!sheet) {
    free_all();
    return -1;
  }
  auto sw = wnd_get(sheet);
  sw->state = std::make_unique<SheetState>();
  SheetState& s = *static_cast<SheetState*>(sw->state.get());
  s.pages = std::move(pages);
  s.flags = ph->dwFlags;
  HFONT font = wnd_dialog_font();
  auto make = [&](const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int w, int h, int id) {
    HWND c = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, sheet,
                             reinterpret_cast<HMENU>(static_cast<LONG_PTR>(id)), ph->hInstance, nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return c;
  };
  s.tab = make(WC_TABCONTROLW, u"", 0, margin, margin, tab_w, tab_h, IDC_PS_TABCONTROL);
  for (size_t i = 0; i < s.pages.size(); ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = s.pages[i].title.data();
    SendMessageW(s.tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  s.page_area = RECT{margin + 4, margin + 24, margin + 4 + pw, margin + 24 + ph_px};
  bool has_help = (ph->dwFlags & PSH_HASHELP) != 0;
  for (const Page& p : s.pages) has_help = has_help || (p.obj->psp()->dwFlags & PSP_HASHELP);
  int bx = client_w - margin, by = client_h - margin - button_h;
  auto place = [&](const char16_t* text, int id, DWORD style) {
    bx -= button_w;
    HWND b = make(u"BUTTON", text, WS_TABSTOP | style, bx, by, button_w, button_h, id);
    bx -= 6;
    return b;
  };
  if (has_help) s.help = place(u"Help", IDHELP, BS_PUSHBUTTON);
  if (!(ph->dwFlags & PSH_NOAPPLYNOW)) s.apply = place(u"&Apply", IDC_PS_APPLYNOW, BS_PUSHBUTTON);
  s.cancel = place(u"Cancel", IDCANCEL, BS_PUSHBUTTON);
  s.ok = place(u"OK", IDOK, BS_DEFPUSHBUTTON);
  int start = 0;
  if (ph->dwFlags & PSH_USEPSTARTPAGE) {
    std::u16string want = load_text(ph->hInstance, ph->pStartPage);
    for (size_t i = 0; i < s.pages.size(); ++i)
      if (s.pages[i].title == want) start = static_cast<int>(i);
  } else if (ph->nStartPage < s.pages.size()) {
    start = static_cast<int>(ph->nStartPage);
  }
  HWND focus_before = GetFocus(), active_before = GetActiveWindow();
  bool owner_enabled = ph->hwndParent && IsWindowEnabled(ph->hwndParent);
  if (owner_enabled) EnableWindow(ph->hwndParent, FALSE);
  ShowWindow(sheet, SW_SHOW);
  SetActiveWindow(sheet);
  INT_PTR result = -1;
  if (activate(sheet, s, start)) {
    ZkModalCall call;
    call.kind = ZkModal::sheet;
    call.window = sheet;
    call.owner = ph->hwndParent;
    call.caption = caption;
    bool handled = false;
    modal_run(call, &handled);
    SheetState* live = sheet_of(sheet);
    if (live && live->ended) {
      result = live->result;
    } else if (live) {
      if (handled) modal_fail("property sheet \"" + u16_to_utf8(caption) + "\" was left open by its responder");
      for (const Page& p : live->pages)
        if (p.hwnd) send_psn(sheet, p.hwnd, PSN_RESET, TRUE);
    }
    modal_record(call, result);
  }
  if (SheetState* live = sheet_of(sheet)) {
    for (Page& p : live->pages)
      if (p.hwnd && IsWindow(p.hwnd)) DestroyWindow(p.hwnd);
    for (Page& p : live->pages) release_page(p.obj);
    live->pages.clear();
  }
  DestroyWindow(sheet);
  if (owner_enabled && IsWindow(ph->hwndParent)) EnableWindow(ph->hwndParent, TRUE);
  if (active_before && IsWindow(active_before)) SetActiveWindow(active_before);
  if (focus_before && IsWindow(focus_before)) SetFocus(focus_before);
  return result;
}

// --- driving a sheet ------------------------------------------------------------------------------
HWND zk_sheet_page(HWND sheet, int i) {
  SheetState* s = sheet_of(sheet);
  if (!s || i < 0 || i >= static_cast<int>(s->pages.size())) return nullptr;
  return s->pages[static_cast<size_t>(i)].hwnd;
}
int zk_sheet_page_count(HWND sheet) {
  SheetState* s = sheet_of(sheet);
  return s ? static_cast<int>(s->pages.size()) : 0;
}
int zk_sheet_current(HWND sheet) {
  SheetState* s = sheet_of(sheet);
  return s ? s->cur : -1;
}
bool zk_sheet_select(HWND sheet, int i) {
  SheetState* s = sheet_of(sheet);
  return s && !s->ended && select_page(sheet, *s, i);
}
bool zk_sheet_ok(HWND sheet) {
  SheetState* s = sheet_of(sheet);
  if (!s || s->ended) return false;
  press(sheet, *s, IDOK);
  // A page that refuses to close keeps the sheet open: the press did not close it.
  s = sheet_of(sheet);
  return s == nullptr || s->ended;
}
bool zk_sheet_apply(HWND sheet) {
  SheetState* s = sheet_of(sheet);
  if (!s || s->ended || !s->apply || !IsWindowEnabled(s->apply)) return false;
  press(sheet, *s, IDC_PS_APPLYNOW);
  return true;
}
bool zk_sheet_cancel(HWND sheet) {
  SheetState* s = sheet_of(sheet);
  if (!s || s->ended) return false;
  press(sheet, *s, IDCANCEL);
  return true;
}
bool zk_sheet_help(HWND sheet) {
  SheetState* s = sheet_of(sheet);
  if (!s || s->ended || !s->help || !IsWindowEnabled(s->help)) return false;
  press(sheet, *s, IDHELP);
  return true;
}
bool zk_sheet_apply_enabled(HWND sheet) {
  SheetState* s = sheet_of(sheet);
  return s && s->apply && IsWindowEnabled(s->apply);
}

// --- the common property-sheet frame ------------------------------------------------------------------
namespace {

struct Frame {
  PFNPROPSHEETUI callback = nullptr;
  PROPSHEETUI_INFO* info = nullptr;
  LPARAM lparam = 0;
  std::vector<HPROPSHEETPAGE> pages;
};

LONG_PTR frame_function(HANDLE h, UINT function, LPARAM a, LPARAM b) {
  auto* f = static_cast<Frame*>(h);
  if (!f) return 0;
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE: {
      auto page = reinterpret_cast<HPROPSHEETPAGE>(a);
      if (!page_of(page)) return 0;
      f->pages.push_back(page);
      return reinterpret_cast<LONG_PTR>(page);
    }
    case CPSFUNC_SET_RESULT: {
      SETRESULT_INFO sr{sizeof(SETRESULT_INFO), 0, reinterpret_cast<HANDLE>(a), static_cast<LRESULT>(b)};
      WORD reason = f->info->Reason;
      f->info->Reason = PROPSHEETUI_REASON_SET_RESULT;
      f->callback(f->info, reinterpret_cast<LPARAM>(&sr));
      f->info->Reason = reason;
      return 1;
    }
    default: return 0;  // the frame offers only adding pages and reporting results
  }
}

}  // namespace

LONG zk_common_property_sheet(HWND owner, PFNPROPSHEETUI callback, LPARAM lparam, DWORD* out) {
  if (!callback) return ERR_CPSUI_GETLASTERROR;
  Frame f;
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Version = PROPSHEETUI_INFO_VERSION;
  info.Reason = PROPSHEETUI_REASON_INIT;
  info.hComPropSheet = &f;
  info.pfnComPropSheet = frame_function;
  info.lParamInit = lparam;
  f.callback = callback;
  f.info = &info;
  f.lparam = lparam;
  auto destroy = [&](LPARAM ok) {
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    callback(&info, ok);
  };
  if (callback(&info, lparam) <= 0 || f.pages.empty()) {
    destroy(FALSE);
    for (HPROPSHEETPAGE p : f.pages) DestroyPropertySheetPage(p);
    return ERR_CPSUI_GETLASTERROR;
  }
  PROPSHEETUI_INFO_HEADER hdr{};
  hdr.cbSize = sizeof hdr;
  hdr.hWndParent = owner;
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  callback(&info, reinterpret_cast<LPARAM>(&hdr));
  PROPSHEETHEADERW ph{};
  ph.dwSize = sizeof ph;
  ph.dwFlags = ((hdr.Flags & PSUIHDRF_NOAPPLYNOW) ? PSH_NOAPPLYNOW : 0) | ((hdr.Flags & PSUIHDRF_PROPTITLE) ? PSH_PROPTITLE : 0);
  ph.hwndParent = owner;
  ph.hInstance = hdr.hInst;
  ph.pszCaption = hdr.pTitle;
  ph.nPages = static_cast<UINT>(f.pages.size());
  ph.phpage = f.pages.data();
  INT_PTR r = PropertySheetW(&ph);  // the sheet destroys the pages
  destroy(r > 0 ? TRUE : FALSE);
  if (out) *out = static_cast<DWORD>(info.Result);
  if (r < 0) return ERR_CPSUI_GETLASTERROR;
  return r > 0 ? CPSUI_OK : CPSUI_CANCEL;
}
