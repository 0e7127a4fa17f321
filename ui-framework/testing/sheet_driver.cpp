/*
 * Acts on the controls of a property sheet or of a single dialog and reads back what they show.
 * Control calls go through item(), which looks the ID up on page(), so after a change of tab the
 * same ID is sought on the new page. List readers choose combo box or list box messages by the
 * window's class, while value() and textValue() pass the controls by and read the settings behind
 * the page. The functions at the end queue responders for the modal script, so call them before
 * the action that opens the box, dialog or sheet.
 */
#include "ui-framework/testing/sheet_driver.h"

#include <cstdio>
#include <cstring>

#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/unicode.h"

ZkSheetDriver ZkSheetDriver::forSheet(HWND sheet) {
  ZkSheetDriver d;
  d.sheet_ = sheet;
  return d;
}

ZkSheetDriver ZkSheetDriver::forDialog(HWND dialog) {
  ZkSheetDriver d;
  d.dialog_ = dialog;
  return d;
}

// The page is worked out anew on each call, so a handle kept from before tab() may belong to a
// page that is no longer current. A driver with neither a sheet nor a dialog gives null.
HWND ZkSheetDriver::page() const {
  if (dialog_ != nullptr) return dialog_;
  return sheet_ != nullptr ? zk_sheet_page(sheet_, zk_sheet_current(sheet_)) : nullptr;
}

HWND ZkSheetDriver::item(int id) const { return GetDlgItem(page(), id); }

// A driver made for a dialog has no sheet: it reports -1 as the current page and 0 pages, and the
// sheet actions below return false without calling the platform.
int ZkSheetDriver::current() const { return sheet_ != nullptr ? zk_sheet_current(sheet_) : -1; }
int ZkSheetDriver::pageCount() const { return sheet_ != nullptr ? zk_sheet_page_count(sheet_) : 0; }
bool ZkSheetDriver::tab(int index) { return sheet_ != nullptr && zk_sheet_select(sheet_, index); }
bool ZkSheetDriver::ok() { return sheet_ != nullptr && zk_sheet_ok(sheet_); }
bool ZkSheetDriver::apply() { return sheet_ != nullptr && zk_sheet_apply(sheet_); }
bool ZkSheetDriver::cancel() { return sheet_ != nullptr && zk_sheet_cancel(sheet_); }
bool ZkSheetDriver::help() { return sheet_ != nullptr && zk_sheet_help(sheet_); }
bool ZkSheetDriver::applyEnabled() const { return sheet_ != nullptr && zk_sheet_apply_enabled(sheet_); }

bool ZkSheetDriver::select(int id, int index) { return zk_select(item(id), index); }
bool ZkSheetDriver::selectText(int id, std::u16string_view text) { return zk_select_text(item(id), text); }
bool ZkSheetDriver::doubleClick(int id, int index) { return zk_double_click(item(id), index); }
bool ZkSheetDriver::click(int id) { return zk_click(item(id)); }
bool ZkSheetDriver::type(int id, std::u16string_view text) { return zk_type(item(id), text); }
bool ZkSheetDriver::retype(int id, std::u16string_view text) { return zk_retype(item(id), text); }
bool ZkSheetDriver::focus(int id) { return zk_focus(item(id)); }
bool ZkSheetDriver::key(int id, UINT vk) { return zk_key(item(id), vk); }
bool ZkSheetDriver::spin(int id, int delta) { return zk_spin(item(id), delta); }
bool ZkSheetDriver::slide(int id, int pos) { return zk_slide(item(id), pos); }
bool ZkSheetDriver::scroll(int id, WORD code, int pos) { return zk_scroll(item(id), code, pos); }

std::u16string zkWindowText(HWND window) {
  if (window == nullptr) return {};
  // The length leaves out the terminator, so the buffer and the count passed on are one larger.
  // The resize then keeps what was really copied, and a failed call gives an empty string.
  const int n = GetWindowTextLengthW(window);
  std::u16string s(static_cast<size_t>(n) + 1, u'\0');
  const int got = GetWindowTextW(window, s.data(), n + 1);
  s.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return s;
}

std::u16string ZkSheetDriver::text(int id) const { return zkWindowText(item(id)); }
bool ZkSheetDriver::enabled(int id) const { return IsWindowEnabled(item(id)) != FALSE; }
bool ZkSheetDriver::visible(int id) const { return IsWindowVisible(item(id)) != FALSE; }
int ZkSheetDriver::checked(int id) const { return static_cast<int>(SendMessageW(item(id), BM_GETCHECK, 0, 0)); }

namespace {
// The comparison is case-sensitive, so it relies on the class name being reported in capitals.
bool local_IsCombo(HWND w) {
  WCHAR cls[32] = {};
  GetClassNameW(w, cls, 32);
  return std::u16string(cls) == u"COMBOBOX";
}
bool local_IsClass(HWND w, const char16_t* name) {
  WCHAR cls[64] = {};
  GetClassNameW(w, cls, 64);
  return std::u16string(cls) == name;
}
}  // namespace

// A control that is not a combo box is sent the list box message, so the ID must belong to one of
// the two.
int ZkSheetDriver::selection(int id) const {
  HWND w = item(id);
  return static_cast<int>(SendMessageW(w, local_IsCombo(w) ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
}

std::vector<std::u16string> ZkSheetDriver::lines(int id) const {
  HWND w = item(id);
  const bool combo = local_IsCombo(w);
  const LRESULT n = SendMessageW(w, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  std::vector<std::u16string> out;
  // A failed count is negative, so the loop does not run and the result is empty.
  for (LRESULT i = 0; i < n; ++i) {
    const LRESULT len = SendMessageW(w, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0);
    // One more character leaves room for the terminator, which the resize drops again: "A4" has
    // length 2, is read into 3 characters and cut back to 2. An empty line is still added, so that
    // positions in the result match the line numbers of the control.
    std::u16string s(len > 0 ? static_cast<size_t>(len) + 1 : 1, u'\0');
    SendMessageW(w, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
    s.resize(len > 0 ? static_cast<size_t>(len) : 0);
    out.push_back(s);
  }
  return out;
}

LRESULT ZkSheetDriver::itemData(int id, int line) const {
  HWND w = item(id);
  return SendMessageW(w, local_IsCombo(w) ? CB_GETITEMDATA : LB_GETITEMDATA, line, 0);
}

int ZkSheetDriver::position(int id) const {
  HWND w = item(id);
  // The message returns the position in the low word and an error flag in the high one. The cast
  // to SHORT brings the sign back: 0xFFFB becomes -5.
  if (local_IsClass(w, UPDOWN_CLASSW)) return static_cast<SHORT>(LOWORD(SendMessageW(w, UDM_GETPOS, 0, 0)));
  if (local_IsClass(w, TRACKBAR_CLASSW)) return static_cast<int>(SendMessageW(w, TBM_GETPOS, 0, 0));
  // Any other class is treated as a scroll bar control.
  return GetScrollPos(w, SB_CTL);
}

// Reads the page's current settings, so an edit can be seen before the sheet is closed. 0xFFFFFFFF
// stands for a missing table or a failed lookup and cannot be told from a setting holding that
// number. For a string setting the value is a pointer, so use textValue() there.
DWORD ZkSheetDriver::value(WORD ddmId) const {
  LParamTbl* t = uiTabGetUiLParamTblPtr(page());
  if (t == nullptr || t->current == nullptr) return 0xFFFFFFFF;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(ddmId, t->current->devmode, t->current->printerData, &type, &size, &v) != DDM_OK) return 0xFFFFFFFF;
  return static_cast<DWORD>(v);
}

std::u16string ZkSheetDriver::textValue(WORD ddmId) const {
  LParamTbl* t = uiTabGetUiLParamTblPtr(page());
  if (t == nullptr || t->current == nullptr) return u"<none>";
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(ddmId, t->current->devmode, t->current->printerData, &type, &size, &v) != DDM_OK ||
      type != CDM_TYPE_STRING || v == 0)
    return u"<none>";
  return reinterpret_cast<const WCHAR*>(v);
}

std::string zkDialogListing(HWND dialog) {
  std::string out;
  // Walks the direct children in their window order; children of those children are not listed.
  for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    WCHAR cls[64] = {};
    GetClassNameW(c, cls, 64);
    char head[160];
    // Only the ID and the class pass through the fixed buffer, where snprintf cuts what does not
    // fit. The window text has no such bound and is appended to the string directly.
    std::snprintf(head, sizeof head, "%d %s \"", GetDlgCtrlID(c), u16_to_utf8(cls).c_str());
    out += head;
    out += u16_to_utf8(zkWindowText(c));
    out += "\"";
    if (!IsWindowEnabled(c)) out += " disabled";
    if (!IsWindowVisible(c)) out += " hidden";
    const std::u16string k = cls;
    char value[96] = {};
    if (k == u"BUTTON") {
      // The button type is a number in the low style bits, not a set of flags, so it is masked out
      // and compared as a whole.
      const DWORD style = static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE)) & BS_TYPEMASK;
      if (style == BS_AUTOCHECKBOX || style == BS_CHECKBOX || style == BS_AUTORADIOBUTTON || style == BS_RADIOBUTTON)
        std::snprintf(value, sizeof value, " checked=%d", static_cast<int>(SendMessageW(c, BM_GETCHECK, 0, 0)));
    } else if (k == u"COMBOBOX" || k == u"LISTBOX") {
      const bool combo = k == u"COMBOBOX";
      const LRESULT n = SendMessageW(c, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
      const LRESULT sel = SendMessageW(c, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
      std::snprintf(value, sizeof value, " lines=%d selected=%d", static_cast<int>(n), static_cast<int>(sel));
      // The counts go out before the lines, and the buffer is emptied because the append after the
      // branches would otherwise write them twice.
      out += value;
      value[0] = 0;
      for (LRESULT i = 0; i < n; ++i) {
        const LRESULT len = SendMessageW(c, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, i, 0);
        std::u16string s(len > 0 ? static_cast<size_t>(len) + 1 : 1, u'\0');
        SendMessageW(c, combo ? CB_GETLBTEXT : LB_GETTEXT, i, reinterpret_cast<LPARAM>(s.data()));
        s.resize(len > 0 ? static_cast<size_t>(len) : 0);
        // The selected line stands in square brackets, for example " lines=2 selected=1 <A4>
        // [A3]". With nothing selected, sel is -1 and no line gets them.
        out += (i == sel ? " [" : " <") + u16_to_utf8(s) + (i == sel ? "]" : ">");
      }
    } else if (k == UPDOWN_CLASSW) {
      std::snprintf(value, sizeof value, " pos=%d", static_cast<SHORT>(LOWORD(SendMessageW(c, UDM_GETPOS, 0, 0))));
    } else if (k == TRACKBAR_CLASSW) {
      std::snprintf(value, sizeof value, " pos=%d", static_cast<int>(SendMessageW(c, TBM_GETPOS, 0, 0)));
    } else if (k == u"SCROLLBAR") {
      std::snprintf(value, sizeof value, " pos=%d", GetScrollPos(c, SB_CTL));
    }
    out += value;
    out += "\n";
  }
  return out;
}

std::string ZkSheetDriver::listing() const { return zkDialogListing(page()); }

// The responder runs after this function has returned, so it holds copies of the answer and of
// during. An empty during is skipped.
void zkAnswerBox(int answer, std::function<void(const ZkModalCall&)> during) {
  zk_modal_expect(zk_message_box(), [answer, during](const ZkModalCall& call) -> INT_PTR {
    if (during) during(call);
    return answer;
  });
}

// Unlike during above, body is called without a test, so it must not be empty.
void zkExpectDialog(UINT templateId, std::function<void(ZkSheetDriver&)> body) {
  zk_modal_expect(zk_dialog(templateId), [body](const ZkModalCall& call) -> INT_PTR {
    ZkSheetDriver d = ZkSheetDriver::forDialog(call.window);
    body(d);
    return 0;
  });
}

void zkExpectSheet(std::function<void(ZkSheetDriver&)> body, std::u16string caption) {
  zk_modal_expect(zk_sheet(std::move(caption)), [body](const ZkModalCall& call) -> INT_PTR {
    ZkSheetDriver d = ZkSheetDriver::forSheet(call.window);
    body(d);
    return 0;
  });
}
