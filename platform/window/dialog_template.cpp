/*
 * Turns a dialog template into its byte form and back. Reader and Writer handle little-endian
 * numbers and counted strings, and the parse and build functions use them in the same field order,
 * so a change to one side needs the same change on the other. Reader's ok flag stays false after
 * the first short read, so the parser can read on and test it at the end.
 */
#include "platform/window/dialog_template.h"

namespace {

struct Reader {
  std::span<const std::uint8_t> b;
  size_t at = 0;
  bool ok = true;
  std::uint32_t u(int n) {
    // at never passes the end, so the subtraction cannot wrap.
    if (!ok || b.size() - at < static_cast<size_t>(n)) {
      ok = false;
      return 0;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    at += static_cast<size_t>(n);
    return v;
  }
  short s16() { return static_cast<short>(u(2)); }
  std::u16string str() {
    size_t n = u(2);
    // n counts UTF-16 units, so the bytes left are halved before the comparison; this also refuses
    // a false count before any unit is stored.
    if (!ok || (b.size() - at) / 2 < n) {
      ok = false;
      return {};
    }
    std::u16string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char16_t>(u(2)));
    return s;
  }
};

struct Writer {
  std::vector<std::uint8_t> b;
  void u(std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void str(const std::u16string& s) {
    size_t n = s.size() > 0xFFFF ? 0xFFFF : s.size();
    u(static_cast<std::uint32_t>(n), 2);
    for (size_t i = 0; i < n; ++i) u(s[i], 2);
  }
};

}  // namespace

bool zk_dialog_template_parse(std::span<const std::uint8_t> bytes, ZkDialogTemplate* t, std::string* why) {
  Reader r{bytes};
  ZkDialogTemplate out;
  out.style = r.u(4);
  out.exstyle = r.u(4);
  out.x = r.s16(), out.y = r.s16(), out.cx = r.s16(), out.cy = r.s16();
  size_t count = r.u(2);
  out.point_size = static_cast<WORD>(r.u(2));
  out.weight = static_cast<WORD>(r.u(2));
  out.italic = static_cast<WORD>(r.u(2));
  out.title = r.str();
  out.font = r.str();
  // Stops at the first failed read, so a count of 65535 over short data does not build thousands
  // of empty items.
  for (size_t i = 0; i < count && r.ok; ++i) {
    ZkDialogItem it;
    it.id = static_cast<int>(r.u(4));
    it.style = r.u(4);
    it.exstyle = r.u(4);
    it.x = r.s16(), it.y = r.s16(), it.cx = r.s16(), it.cy = r.s16();
    it.cls = r.str();
    it.text = r.str();
    out.items.push_back(std::move(it));
  }
  // *t is written only after both checks, so a refused template leaves it unchanged.
  if (!r.ok) {
    if (why) *why = "dialog template runs past its data";
    return false;
  }
  if (r.at != bytes.size()) {
    if (why) *why = "bytes after the dialog template";
    return false;
  }
  *t = std::move(out);
  return true;
}

std::vector<std::uint8_t> zk_dialog_template_build(const ZkDialogTemplate& t) {
  Writer w;
  w.u(t.style, 4);
  w.u(t.exstyle, 4);
  for (short v : {t.x, t.y, t.cx, t.cy}) w.u(static_cast<std::uint16_t>(v), 2);
  w.u(static_cast<std::uint32_t>(t.items.size() > 0xFFFF ? 0xFFFF : t.items.size()), 2);
  w.u(t.point_size, 2);
  w.u(t.weight, 2);
  w.u(t.italic, 2);
  w.str(t.title);
  w.str(t.font);
  size_t n = 0;
  for (const auto& it : t.items) {
    // Matches the clamped item count written above.
    if (n++ == 0xFFFF) break;
    w.u(static_cast<std::uint32_t>(it.id), 4);
    w.u(it.style, 4);
    w.u(it.exstyle, 4);
    for (short v : {it.x, it.y, it.cx, it.cy}) w.u(static_cast<std::uint16_t>(v), 2);
    w.str(it.cls);
    w.str(it.text);
  }
  return w.b;
}
