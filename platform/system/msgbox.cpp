/*
 * Answers message boxes without showing them, and logs each box and debug line. A box goes first
 * to the hook, then takes the next scripted answer, then asks the responder, and otherwise gets
 * its default button. It is logged only once its answer is known. The log, script, responder and
 * debug lines share one mutex, while the hook is a separate atomic.
 */
#include "platform/system/msgbox.h"

#include "platform/base/reset.h"
#include "platform/base/unicode.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace {

struct State {
  std::mutex mutex;
  std::vector<ZkMessageBoxCall> calls;
  std::deque<int> script;
  std::function<int(const ZkMessageBoxCall&)> responder;
  std::vector<std::u16string> debug_lines;
};

// Built on first use and never destroyed, so code that runs during static initialization or at
// exit still finds a live mutex.
State& state() {
  static State* s = new State;
  return *s;
}

// The mask drops icon and default-button flags: MB_YESNO | MB_ICONQUESTION is 0x24, which masks to
// 0x4 and gives IDYES.
int first_button(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

void reset() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.calls.clear();
  s.script.clear();
  s.responder = nullptr;
  s.debug_lines.clear();
}

// The comma expression exists for its side effect: the registration runs while this variable is
// initialized.
const bool registered = (zk_platform_register_reset(reset), true);

std::atomic<ZkMessageBoxHook> g_hook{nullptr};

}  // namespace

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  (void)registered;
  ZkMessageBoxCall call{hWnd, std::u16string(u16_view(lpText)),
                        lpCaption ? std::u16string(u16_view(lpCaption)) : std::u16string(u"Error"), uType, 0};
  State& s = state();
  // Loaded once, so the pointer tested is the pointer called even if another thread swaps the
  // hook. No lock is held during the call.
  if (ZkMessageBoxHook hook = g_hook.load()) {
    bool handled = false;
    int answer = hook(hWnd, call.text, call.caption, uType, &handled);
    if (handled) {
      call.answer = answer;
      std::lock_guard lock(s.mutex);
      s.calls.push_back(call);
      return answer;
    }
  }
  std::function<int(const ZkMessageBoxCall&)> responder;
  {
    std::lock_guard lock(s.mutex);
    if (!s.script.empty()) {
      call.answer = s.script.front();
      s.script.pop_front();
    } else if (s.responder) {
      // Copied under the lock, so replacing the responder meanwhile cannot destroy the one about
      // to run.
      responder = s.responder;
    } else {
      call.answer = first_button(uType);
    }
  }
  // The responder runs unlocked: it may show boxes itself.
  if (responder) call.answer = responder(call);
  // Boxes shown by the responder are logged before the box it was answering.
  std::lock_guard lock(s.mutex);
  s.calls.push_back(call);
  return call.answer;
}

void zk_msgbox_set_hook(ZkMessageBoxHook hook) { g_hook.store(hook); }

void OutputDebugStringW(LPCWSTR lpOutputString) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.debug_lines.emplace_back(u16_view(lpOutputString));
}

std::vector<ZkMessageBoxCall> zk_msgbox_calls() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.calls;
}

void zk_msgbox_clear() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.calls.clear();
}

void zk_msgbox_script(std::vector<int> answers) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.script.assign(answers.begin(), answers.end());
}

void zk_msgbox_set_responder(std::function<int(const ZkMessageBoxCall&)> responder) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.responder = std::move(responder);
}

std::vector<std::u16string> zk_debug_output() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.debug_lines;
}
