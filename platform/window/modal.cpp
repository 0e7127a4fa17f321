// The modal script, the common dialogs it answers, and the recorders of
// help and shell calls.
#include "platform/window/window_private.h"

#include "platform/base/reset.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace {

struct Entry {
  ZkModalMatch match;
  ZkResponder responder;
};

struct State {
  std::mutex mutex;
  std::deque<Entry> queue;
  std::function<void(const std::string&)> failure;
  std::vector<ZkModalRecord> history;
  std::vector<ZkHelpCall> help;
  BOOL help_answer = TRUE;
  std::vector<ZkShellCall> shell;
  INT_PTR shell_answer = 42;
};

State& state() {
  static State* s = new State;
  return *s;
}

void reset() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.queue.clear();
  s.failure = nullptr;
  s.history.clear();
  s.help.clear();
  s.help_answer = TRUE;
  s.shell.clear();
  s.shell_answer = 42;
}

const bool registered = (zk_platform_register_reset(reset), true);
int message_box_hook(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type, bool* handled);
const bool hooked = (zk_msgbox_set_hook(message_box_hook), true);

thread_local DWORD t_dialog_error = 0;

const char* kind_name(ZkModal k) {
  switch (k) {
    case ZkModal::dialog: return "dialog";
    case ZkModal::sheet: return "property sheet";
    case ZkModal::message_box: return "message box";
    case ZkModal::open_file: return "open-file dialog";
    case ZkModal::save_file: return "save-file dialog";
    case ZkModal::colour: return "colour dialog";
  }
  return "modal call";
}

bool matches(const ZkModalMatch& m, const ZkModalCall& c) {
  if (m.kind != c.kind) return false;
  if (m.template_id && m.template_id != c.template_id) return false;
  if (!m.caption.empty() && m.caption != c.caption) return false;
  return true;
}

std::string describe(const ZkModalCall& c) {
  std::string s = kind_name(c.kind);
  if (c.template_id) s += " " + std::to_string(c.template_id);
  if (!c.caption.empty()) s += " \"" + u16_to_utf8(c.caption) + "\"";
  if (!c.text.empty()) s += ": " + u16_to_utf8(c.text);
  return s;
}

// Takes the responder for a call out of the queue; null when none matches.
ZkResponder take(const ZkModalCall& c) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it)
    if (matches(it->match, c)) {
      ZkResponder r = std::move(it->responder);
      s.queue.erase(it);
      return r;
    }
  return nullptr;
}

void fill_offsets(OPENFILENAMEW* ofn) {
  std::u16string_view path = u16_view(ofn->lpstrFile);
  size_t slash = path.find_last_of(u"\\/");
  size_t name = slash == std::u16string_view::npos ? 0 : slash + 1;
  size_t dot = path.find_last_of(u'.');
  ofn->nFileOffset = static_cast<WORD>(name);
  ofn->nFileExtension = static_cast<WORD>(dot != std::u16string_view::npos && dot > name ? dot + 1 : path.size());
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) u16_copy(ofn->lpstrFileTitle, ofn->nMaxFileTitle, path.substr(name));
}

BOOL file_dialog(OPENFILENAMEW* ofn, ZkModal kind) {
  (void)registered;
  t_dialog_error = 0;
  if (!ofn || ofn->lStructSize < OPENFILENAME_SIZE_VERSION_400W) {
    t_dialog_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    t_dialog_error = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  ZkModalCall call;
  call.kind = kind;
  call.owner = ofn->hwndOwner;
  call.caption = ofn->lpstrTitle ? u16_view(ofn->lpstrTitle) : u"";
  call.file = ofn;
  bool handled = false;
  INT_PTR r = modal_run(call, &handled);
  if (!handled) {
    t_dialog_error = CDERR_DIALOGFAILURE;
    modal_record(call, FALSE);
    return FALSE;
  }
  if (r) fill_offsets(ofn);
  modal_record(call, r ? TRUE : FALSE);
  return r ? TRUE : FALSE;
}

}  // namespace

// --- the script -----------------------------------------------------------------------------------
void zk_modal_expect(ZkModalMatch match, ZkResponder responder) {
  (void)registered;
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.queue.push_back(Entry{std::move(match), std::move(responder)});
}

size_t zk_modal_pending() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.queue.size();
}

void zk_modal_clear() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.queue.clear();
}

void zk_modal_set_failure_handler(std::function<void(const std::string&)> handler) {
  (void)registered;
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.failure = std::move(handler);
}

bool modal_strict() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return static_cast<bool>(s.failure);
}

void modal_fail(const std::string& what) {
  std::function<void(const std::string&)> f;
  {
    State& s = state();
    std::lock_guard lock(s.mutex);
    f = s.failure;
  }
  if (f) f(what);
  else std::fprintf(stderr, "modal script: %s\n", what.c_str());
}

INT_PTR modal_run(ZkModalCall& call, bool* handled) {
  ZkResponder r = take(call);
  *handled = static_cast<bool>(r);
  if (!r) {
    // A message box without a responder falls back to its own script unless the script is strict.
    if (call.kind != ZkModal::message_box || modal_strict()) modal_fail("unexpected " + describe(call));
    return call.kind == ZkModal::dialog || call.kind == ZkModal::sheet ? -1 : 0;
  }
  return r(call);
}

void modal_record(const ZkModalCall& call, INT_PTR result) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.history.push_back(ZkModalRecord{call.kind, call.template_id, call.caption, call.text, result});
}

std::vector<ZkModalRecord> zk_modal_history() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.history;
}

namespace {
int message_box_hook(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type, bool* handled) {
  (void)hooked;
  return zk_modal_message_box(owner, text, caption, type, handled);
}
}  // namespace

// The message-box part of the script: the hook MessageBoxW asks first.
int zk_modal_message_box(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type, bool* handled) {
  ZkModalCall call;
  call.kind = ZkModal::message_box;
  call.owner = owner;
  call.caption = caption;
  call.text = text;
  call.type = type;
  ZkResponder r = take(call);
  *handled = static_cast<bool>(r);
  if (!r) {
    if (modal_strict()) {
      modal_fail("unexpected " + describe(call));
      *handled = true;
      modal_record(call, 0);
      return 0;  // the failure answer of MessageBoxW
    }
    return 0;
  }
  int answer = static_cast<int>(r(call));
  modal_record(call, answer);
  return answer;
}

// --- common dialogs ----------------------------------------------------------------------------------
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) { return file_dialog(ofn, ZkModal::open_file); }
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) { return file_dialog(ofn, ZkModal::save_file); }
DWORD CommDlgExtendedError() { return t_dialog_error; }

BOOL ChooseColorW(CHOOSECOLORW* cc) {
  t_dialog_error = 0;
  if (!cc || cc->lStructSize < sizeof(CHOOSECOLORW)) {
    t_dialog_error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  ZkModalCall call;
  call.kind = ZkModal::colour;
  call.owner = cc->hwndOwner;
  call.colour = cc;
  bool handled = false;
  INT_PTR r = modal_run(call, &handled);
  if (!handled) t_dialog_error = CDERR_DIALOGFAILURE;
  modal_record(call, r ? TRUE : FALSE);
  return handled && r ? TRUE : FALSE;
}

// --- help and shell ----------------------------------------------------------------------------------
BOOL WinHelpW(HWND h, LPCWSTR file, UINT command, ULONG_PTR data) {
  (void)registered;
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.help.push_back(ZkHelpCall{h, file ? std::u16string(u16_view(file)) : std::u16string(), command, data});
  return s.help_answer;
}

std::vector<ZkHelpCall> zk_help_calls() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.help;
}

void zk_help_set_answer(BOOL answer) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.help_answer = answer;
}

HINSTANCE ShellExecuteW(HWND h, LPCWSTR verb, LPCWSTR file, LPCWSTR params, LPCWSTR dir, INT show) {
  (void)registered;
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto str = [](LPCWSTR p) { return p ? std::u16string(u16_view(p)) : std::u16string(); };
  s.shell.push_back(ZkShellCall{h, str(verb), str(file), str(params), str(dir), show});
  return reinterpret_cast<HINSTANCE>(s.shell_answer);
}

std::vector<ZkShellCall> zk_shell_calls() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.shell;
}

void zk_shell_set_answer(INT_PTR answer) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.shell_answer = answer;
}
