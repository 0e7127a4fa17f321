// The renderer's replies to the document events' escapes are outside input:
// any bytes as every answer (devmode, page information, sizes, flags), and
// any escape refused, over a whole job from CreateDC to DeleteDC. Nothing may
// read past a reply, allocate by a size the reply gives beyond its bound, or
// leave a record behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "core/testing/fuzz_printer.h"
#include "platform/base/memory.h"
#include "platform/gdi/gdi.h"
#include "ui-pages/entry/plugin_docevent.h"

namespace {

struct Replies {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
  std::uint8_t next() { return at < size ? data[at++] : 0; }
  int answer(std::span<std::uint8_t> out) {
    const std::uint8_t verdict = next();
    const std::size_t take = std::min(out.size(), size - std::min(at, size));
    if (take > 0) std::memcpy(out.data(), data + at, take);
    std::memset(out.data() + take, 0, out.size() - take);
    at += take;
    return (verdict & 7) == 0 ? -1 : 1;
  }
};

Replies g_replies;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzPrinter& p = fuzz_SamplePrinter();
  static HDC dc = [] {
    ZkPrinterDcSetup setup;
    setup.receiver = [](int, std::span<const std::uint8_t>, std::span<std::uint8_t> out) {
      return g_replies.answer(out);
    };
    return zk_printer_dc_create(setup);
  }();
  g_replies = Replies{data, size, 0};
  const DmBuild build = size > 0 && (data[0] & 0x80) != 0 ? DmBuild::Newer : DmBuild::Older;
  DOCEVENT_CREATEDCPRE create{nullptr, nullptr, nullptr, FALSE};
  DEVMODEW* ext = nullptr;
  if (plugin_DocumentEvent(p.printer, dc, DOCUMENTEVENT_CREATEDCPRE, sizeof create, &create, sizeof ext, &ext,
                           build) == 1 &&
      ext != nullptr) {
    if (GlobalSize(ext) != DOCEVENT_EXT_SIZE) std::abort();
    plugin_DocumentEvent(p.printer, dc, DOCUMENTEVENT_CREATEDCPOST, sizeof ext, &ext, 0, nullptr, build);
  }
  DOCINFOW info{sizeof(DOCINFOW), u"fuzz", nullptr, nullptr, 0};
  const DOCINFOW* docInfo = &info;
  plugin_DocumentEvent(p.printer, dc, DOCUMENTEVENT_STARTDOC, sizeof docInfo, &docInfo, 0, nullptr, build);
  plugin_DocumentEvent(p.printer, dc, DOCUMENTEVENT_STARTDOCPOST, 0, nullptr, 0, nullptr, build);
  plugin_DocumentEvent(p.printer, dc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr, build);
  plugin_DocumentEvent(p.printer, dc, DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr, build);
  DEVMODEW* handed = nullptr;
  DEVMODEW* app = nullptr;
  if (plugin_DocumentEvent(p.printer, dc, DOCUMENTEVENT_RESETDCPRE, sizeof app, &app, sizeof handed, &handed, build) ==
      1)
    plugin_DocumentEvent(p.printer, dc, DOCUMENTEVENT_RESETDCPOST, sizeof handed, &handed, 0, nullptr, build);
  plugin_DocumentEvent(p.printer, dc, DOCUMENTEVENT_ENDDOC, 0, nullptr, 0, nullptr, build);
  plugin_DocumentEvent(p.printer, dc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr, build);
  if (plugin_DocEventCount() != 0) std::abort();
  return 0;
}
