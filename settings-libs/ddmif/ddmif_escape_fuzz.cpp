// Arbitrary answers of a driver to the escape back end: each escape takes
// its answer from the input ({i32 result, i32 length, u8 payload count, the
// payload}), the connection is made and every reading call made. A bad block,
// size or list must be refused without reading or writing past a buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "settings-libs/ddmif/ddmif_internal.h"

namespace {

// Reads the input front to back. The position moves only after the length test, so it never passes
// the size and the subtraction in take cannot wrap.
struct Answers {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  // All or nothing: when fewer than n bytes are left, neither the output nor the position changes.
  bool take(void* out, std::size_t n) {
    if (size - at < n) return false;
    std::memcpy(out, data + at, n);
    at += n;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Answers answers{data, size};
  ZkPrinterDcSetup setup;
  // The lambda holds answers by reference, so every escape, in whatever call it arises, eats the
  // next part of the same input.
  setup.receiver = [&](int, std::span<const std::uint8_t> in, std::span<std::uint8_t>) -> int {
    // The reply is written over the request itself, hence the cast; the separate output span is
    // ignored.
    auto* message = const_cast<std::uint8_t*>(in.data());
    if (in.size() < sizeof(DdmEscHead)) return 0;
    LONG result = 0, length = 0;
    std::uint8_t count = 0;
    if (!answers.take(&result, 4) || !answers.take(&length, 4) || !answers.take(&count, 1)) return 0;
    DdmEscHead head;
    std::memcpy(&head, message, sizeof head);
    head.result = result;
    // Other operations keep the length they were sent with; only a size query gets an arbitrary
    // one.
    if (head.operation == DDMIF_OP_SIZE) head.length = length;
    std::memcpy(message, &head, sizeof head);
    const std::size_t room = in.size() - sizeof head;
    std::vector<std::uint8_t> payload(count);
    // With the payload cut short the escape still reports success, with a changed head over the
    // old payload.
    if (!answers.take(payload.data(), count)) return 1;
    // Clipped to the message: with 24 bytes there is room for 8, so a count of 20 copies 8.
    std::memcpy(message + sizeof head, payload.data(), count < room ? count : room);
    return 1;
  };
  auto* c = new DdmEscConn();
  c->printerName = "Fuzz";
  c->dc = zk_printer_dc_create(setup);
  if (ddmEsc_Start(c, 0)) {
    const DdmOps& o = ddmEscOps;
    DWORD value = 0, bytes = 0;
    std::vector<BYTE> buffer(4096);
    for (WORD id : {WORD{1}, WORD{7}, WORD{545}, WORD{539}}) {
      o.getValue(c, id, &value);
      // The size is both capacity and answer, so it is set again before each call.
      bytes = static_cast<DWORD>(buffer.size());
      o.getString(c, id, buffer.data(), &bytes);
      bytes = static_cast<DWORD>(buffer.size());
      o.getFont(c, id, buffer.data(), &bytes);
      o.setString(c, id, "abc", 4);
    }
    WORD count = 0;
    bytes = static_cast<DWORD>(buffer.size());
    o.getIdList(c, 1, &bytes, &count, reinterpret_cast<WORD*>(buffer.data()));
    bytes = 0;
    o.getNameList(c, 2, &bytes, nullptr);
    bytes = static_cast<DWORD>(buffer.size());
    o.getNameList(c, 4, &bytes, reinterpret_cast<char*>(buffer.data()));
    bytes = static_cast<DWORD>(buffer.size());
    o.getOrb(c, &bytes, buffer.data());
    bytes = static_cast<DWORD>(buffer.size());
    o.getFontTable(c, &bytes, buffer.data());
    bytes = static_cast<DWORD>(buffer.size());
    o.extractDevmode(c, &bytes, buffer.data(), 1, true);
    o.accessible(c, 2, "Stamp");
    o.accessible(c, 4, "262");
    bytes = static_cast<DWORD>(buffer.size());
    o.getBlob(c, &bytes, buffer.data());
    // Whatever was answered, a started connection must still hold a whole block after all these
    // calls.
    if (!ddmInfo_Check(c->settings.data(), c->settings.size())) __builtin_trap();
  }
  // Also reached when the start failed, as nothing else here releases the connection.
  ddmEsc_Close(c);
  return 0;
}
