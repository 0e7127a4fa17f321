/*
 * Stands in for GDI towards a plug-in's DrvDocumentEvent. Opening loads the library, opens the
 * printer and makes a device context whose escapes go to a function set later. The events then
 * pass through one call that logs each answer. A PRE event may hand back a devmode, which replaces
 * the caller's and is kept until the matching POST event returns it to the plug-in.
 */
#include "tools/print-host/plugin_events.h"

#include <cstring>

#include "platform/base/memory.h"
#include "platform/gdi/gdi.h"
#include "platform/spooler/spooler.h"
#include "platform/system/module.h"

namespace {

// The document events' codes and the CreateDC record, as GDI hands them over.
constexpr int kCreateDcPre = 1, kCreateDcPost = 2, kResetDcPre = 3, kResetDcPost = 4, kStartDoc = 5,
              kStartPage = 6, kEndPage = 7, kEndDoc = 8, kDeleteDc = 10, kStartDocPost = 13;
// What CREATEDCPRE receives; RESETDCPRE gets just a pointer to the devmode pointer.
struct CreateDcPre {
  LPWSTR driver;
  LPWSTR device;
  DEVMODEW* devmode;
  BOOL ic;
};

// The size the devmode claims: dmSize + dmDriverExtra.
std::size_t Claimed(const DEVMODEW* dm) { return static_cast<std::size_t>(dm->dmSize) + dm->dmDriverExtra; }

}  // namespace

// On failure the half-built object is destroyed on return, and its destructor releases what was
// already obtained.
std::unique_ptr<ZkPluginEvents> ZkPluginEvents::open(std::u16string_view plugin, std::u16string_view printer,
                                                     std::string* error) {
  std::unique_ptr<ZkPluginEvents> e(new ZkPluginEvents);
  const std::u16string name(plugin);
  e->module_ = LoadLibraryW(name.c_str());
  if (e->module_ == nullptr) {
    if (error) *error = "cannot load the plug-in";
    return nullptr;
  }
  e->fn_ = reinterpret_cast<int (*)(HANDLE, void*, int, ULONG, void*, ULONG, void*)>(
      GetProcAddress(e->module_, "DrvDocumentEvent"));
  std::u16string p(printer);
  if (e->fn_ == nullptr || !OpenPrinterW(p.data(), &e->printer_, nullptr)) {
    if (error) *error = "the plug-in has no document events or the printer cannot be opened";
    return nullptr;
  }
  ZkPrinterDcSetup setup;
  ZkPluginEvents* self = e.get();
  // The raw pointer stays valid when the unique_ptr is moved, since the object itself does not
  // move. Escapes answer 0 until a target is set.
  setup.receiver = [self](int code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    if (!self->escape_) return 0;
    return self->escape_(static_cast<ULONG>(code), in, out);
  };
  e->dc_ = zk_printer_dc_create(setup);
  return e;
}

// DELETEDC goes first, while the context and printer it is given are still open, and the library
// goes last because fn_ points into it.
ZkPluginEvents::~ZkPluginEvents() {
  if (fn_ != nullptr && printer_ != nullptr && !deleted_) delete_dc();
  if (dc_ != nullptr) DeleteDC(static_cast<HDC>(dc_));
  if (printer_ != nullptr) ClosePrinter(printer_);
  if (module_ != nullptr) FreeLibrary(module_);
}

int ZkPluginEvents::event(const char* name, int code, ULONG inSize, void* in, ULONG outSize, void* out) {
  const int r = fn_(printer_, dc_, code, inSize, in, outSize, out);
  log_.push_back(std::string(name) + " " + std::to_string(r));
  return r;
}

int ZkPluginEvents::pre(const char* name, int code, std::vector<BYTE>* devmode) {
  DEVMODEW* app = devmode->empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode->data());
  DEVMODEW* out = nullptr;
  int r = 0;
  if (code == kCreateDcPre) {
    CreateDcPre in{nullptr, nullptr, app, FALSE};
    r = event(name, code, sizeof in, &in, sizeof out, &out);
  } else {
    r = event(name, code, sizeof app, &app, sizeof out, &out);
  }
  handed_ = out;
  // Copied now because the plug-in may free its devmode at the POST event. The length includes the
  // private part: dmSize 220 with dmDriverExtra 1336 gives 1556 bytes.
  if (r == 1 && out != nullptr) {
    const auto* bytes = reinterpret_cast<const BYTE*>(out);
    devmode->assign(bytes, bytes + Claimed(out));
  }
  return r;
}

int ZkPluginEvents::create_dc(std::vector<BYTE>* devmode) {
  const int r = pre("CREATEDCPRE", kCreateDcPre, devmode);
  event("CREATEDCPOST", kCreateDcPost, sizeof handed_, &handed_, 0, nullptr);
  handed_ = nullptr;
  return r;
}

int ZkPluginEvents::reset_dc_pre(std::vector<BYTE>* devmode) { return pre("RESETDCPRE", kResetDcPre, devmode); }

// Separate from the PRE event so that the caller can reset the device in between; handed_ carries
// the plug-in's pointer across.
int ZkPluginEvents::reset_dc_post() {
  const int r = event("RESETDCPOST", kResetDcPost, sizeof handed_, &handed_, 0, nullptr);
  handed_ = nullptr;
  return r;
}

int ZkPluginEvents::start_doc(std::u16string_view document) {
  const std::u16string name(document);
  DOCINFOW info{sizeof(DOCINFOW), name.c_str(), nullptr, nullptr, 0};
  // The event takes the address of a pointer to the record, and both live only for this call.
  const DOCINFOW* p = &info;
  return event("STARTDOC", kStartDoc, sizeof p, &p, 0, nullptr);
}

int ZkPluginEvents::start_doc_post() { return event("STARTDOCPOST", kStartDocPost, 0, nullptr, 0, nullptr); }
int ZkPluginEvents::start_page() { return event("STARTPAGE", kStartPage, 0, nullptr, 0, nullptr); }
int ZkPluginEvents::end_page() { return event("ENDPAGE", kEndPage, 0, nullptr, 0, nullptr); }
int ZkPluginEvents::end_doc() { return event("ENDDOC", kEndDoc, 0, nullptr, 0, nullptr); }

int ZkPluginEvents::delete_dc() {
  // Keeps the destructor from raising the event a second time.
  deleted_ = true;
  return event("DELETEDC", kDeleteDc, 0, nullptr, 0, nullptr);
}
