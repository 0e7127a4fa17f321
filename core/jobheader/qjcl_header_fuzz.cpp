// The header builder over command records, conditions and settings taken
// from the input (as a device description could hold them): whatever the
// records say, the build ends with a length or an error code and never
// writes past the buffer it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/jobheader/qjcl_header.h"
#include "core/testing/qjcl_fake.h"

namespace {

// Decodes the input from front to back. Once it is used up, byte() returns 0, so a short input
// still yields a full set of values and the callers need no length check.
struct Reader {
  const std::uint8_t* p;
  std::size_t n;
  std::uint8_t byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  std::uint16_t word() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
  std::u16string text() {
    std::u16string s;
    std::size_t len = byte() % 24;
    // The first byte decides whether a '%' comes out, the command text of built-in records;
    // otherwise a second byte picks a character from 0x20 to 0x7F.
    for (std::size_t i = 0; i < len; ++i) s.push_back(static_cast<char16_t>(byte() < 0x10 ? '%' : 0x20 + byte() % 0x60));
    return s;
  }
};

// A small set of setting IDs so that conditions and values meet.
constexpr WORD kIds[] = {0x000C, 0x0127, 0x0141, 0x0150, 0x010E, 0x0727, 0x014F, 0x072A, 0x019A, 0x2001, 0x8010,
                         0x0149, 0x2009, 0x01B3, 0x0708, 0x017C, 0x01BE, 0x0530, 0x9026, 0x0134};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qjcl_fake;
  reset();
  Reader r{data, size};
  World& w = world();
  w.printerInfo[QJCL_PI_HEADER_ROOM] = 64 + r.byte();
  w.printerInfo[QJCL_PI_MODEL_FLAGS] = static_cast<DWORD>(r.word()) << 16 | r.byte();
  // The mask keeps bits 2 and 5, which the shift moves to capability bits 42 and 45.
  w.caps = static_cast<ULONGLONG>(r.byte() & 0x24) << 40;
  w.deviceType = 1 + r.byte() % 2;
  w.libraryText["MWGetQJCLStringOfNup"] = "@NLPP=";
  w.libraryText["MWGetQJCLStringOfHostAddress"] = "@HOAD=1";
  w.libraryText["MWGetQJCLStringOfHostNameEx"] = "@CNAM=h\r\n";

  // kind % 5 leaves the setting unset at 0, makes it a text at 4 and otherwise a number with type
  // code 2 to 4; a kind of 7 gives type 3.
  for (WORD id : kIds) {
    std::uint8_t kind = r.byte();
    if (kind % 5 == 0) continue;
    if (kind % 5 == 4)
      w.setText(id, r.text());
    else
      w.setNumber(id, static_cast<WORD>(1 + kind % 5), static_cast<std::int16_t>(r.word()));
  }
  int records = r.byte() % 12;
  for (int i = 0; i < records; ++i) {
    Command c;
    std::uint8_t shape = r.byte();
    if (shape & 1) c.command = r.text();
    if (shape & 2) c.argument = r.text();
    if (shape & 4) c.flags = r.byte() & 1;
    if (shape & 8) c.valueId = kIds[r.byte() % std::size(kIds)];
    int conds = r.byte() % 5;
    for (int k = 0; k < conds; ++k) {
      Cond cond{};
      // The range 0 to 13 takes in codes the builder refuses, such as 9, so its error exits are
      // reached as well.
      cond.compare = r.byte() % 14;
      cond.id = kIds[r.byte() % std::size(kIds)];
      cond.type = r.byte() % 3 == 0 ? 128 : 1 + r.byte() % 10;
      cond.connector = r.byte() % 8;
      int values = r.byte() % 4;
      for (int v = 0; v < values; ++v) cond.numbers.push_back(r.word());
      if (cond.type == 6) cond.text = r.text();
      cond.size = static_cast<WORD>(1 + r.byte() % 4);
      c.conds.push_back(cond);
    }
    w.commands.push_back(c);
  }
  std::u16string doc = r.text();
  QjclJobContext ctx;
  ctx.builtinOn = r.byte() & 1;
  ctx.bktpValue = r.byte();
  ctx.documentName = doc.c_str();

  // 0 to 1020 bytes in steps of 4, so both an empty buffer and one that ends in the middle of a
  // line occur.
  const std::size_t capacity = r.byte() * 4;
  std::vector<char> buf(capacity + 32, '#');
  QjclDevice device = qjcl_fake::device();
  int n = qjcl_getQJCLCommandsHead(device, &ctx, buf.data(), capacity);
  for (std::size_t i = capacity; i < buf.size(); ++i)
    if (buf[i] != '#') std::abort();
  if (n > 0 && static_cast<std::size_t>(n) >= capacity) std::abort();
  // An offset other than 0 has to point into the finished text, because the placeholder is filled
  // in there later.
  if (n >= 0 && ctx.bktpOffset != 0 && ctx.bktpOffset >= static_cast<DWORD>(n)) std::abort();
  if (w.loads != w.frees) std::abort();
  return 0;
}
