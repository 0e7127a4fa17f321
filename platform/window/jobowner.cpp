// A scripted job-owner tool for tests and hosts.
#include "platform/window/jobowner.h"

#include "platform/base/reset.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

struct Script {
  std::mutex mutex;
  std::vector<std::string> output;
  HRESULT result = S_OK;
  std::vector<ZkJobOwnerCall> calls;
};

Script& script() {
  static Script* s = new Script;
  return *s;
}

void reset() {
  std::lock_guard lock(script().mutex);
  script().calls.clear();
  script().output.clear();
  script().result = S_OK;
}

const bool registered = (zk_platform_register_reset(reset), true);

std::vector<std::string> split_multi(LPCSTR p) {
  std::vector<std::string> v;
  while (p && *p) {
    v.emplace_back(p);
    p += v.back().size() + 1;
  }
  return v;
}

class Tool final : public IDrvJobOwnerTool {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IDrvJobOwnerTool || riid == IID_IUnknown) {
      AddRef();
      *ppv = static_cast<IDrvJobOwnerTool*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT Reserved4() override { return E_NOTIMPL; }
  HRESULT Reserved5() override { return E_NOTIMPL; }
  HRESULT DefineInputItem(LPCSTR name, LPCSTR description) override {
    ZkJobOwnerCall c{"DefineInputItem", {name ? name : ""}, 0};
    for (auto& s : split_multi(description)) c.args.push_back(s);
    std::lock_guard lock(script().mutex);
    script().calls.push_back(std::move(c));
    return name ? S_OK : E_POINTER;
  }
  HRESULT ShowInput(HWND, LPCSTR names, LPSTR out, DWORD size) override {
    std::lock_guard lock(script().mutex);
    script().calls.push_back(ZkJobOwnerCall{"ShowInput", split_multi(names), size});
    if (script().result < 0) return script().result;
    if (!out || size == 0) return E_POINTER;
    std::memset(out, 0, size);
    DWORD at = 0;
    for (const std::string& s : script().output) {
      if (at + s.size() + 2 > size) break;  // the list always ends in an empty string
      std::memcpy(out + at, s.c_str(), s.size() + 1);
      at += static_cast<DWORD>(s.size() + 1);
    }
    return script().result;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace

void zk_jobowner_install(std::vector<std::string> output, HRESULT result) {
  (void)registered;
  {
    std::lock_guard lock(script().mutex);
    script().output = std::move(output);
    script().result = result;
  }
  zk_com_register(CLSID_CJobOwnerTool, [](REFIID riid, void** ppv) -> HRESULT {
    auto* t = new Tool;
    HRESULT hr = t->QueryInterface(riid, ppv);
    t->Release();
    return hr;
  });
}

void zk_jobowner_remove() { zk_com_register(CLSID_CJobOwnerTool, nullptr); }

std::vector<ZkJobOwnerCall> zk_jobowner_calls() {
  std::lock_guard lock(script().mutex);
  return script().calls;
}
