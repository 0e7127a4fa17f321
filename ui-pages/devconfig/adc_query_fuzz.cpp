// Any bytes as a device-configuration query record and the device's answers:
// the record's fields, strings and table come first, then the answers the
// device gives in the order it is asked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui-pages/devconfig/adc_query.h"

namespace {

struct Cursor {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool take(void* out, std::size_t n) {
    if (size - at < n) return false;
    for (std::size_t i = 0; i < n; ++i) static_cast<std::uint8_t*>(out)[i] = data[at + i];
    at += n;
    return true;
  }
  WORD word() {
    WORD w = 0;
    take(&w, 2);
    return w;
  }
  std::u16string text() {
    const std::size_t n = word() % 64;
    std::u16string s;
    for (std::size_t i = 0; i < n && at + 2 <= size; ++i) s.push_back(static_cast<char16_t>(word()));
    return s;
  }
};

bool number(void* c, WORD, const std::u16string&, int, DWORD* v) {
  auto* cur = static_cast<Cursor*>(c);
  std::uint8_t ok = 0;
  return cur->take(&ok, 1) && (ok & 1) && cur->take(v, 4);
}
bool text(void* c, const std::u16string&, int, std::u16string* v) {
  auto* cur = static_cast<Cursor*>(c);
  std::uint8_t ok = 0;
  if (!cur->take(&ok, 1) || !(ok & 1)) return false;
  *v = cur->text();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Cursor c{data, size};
  AdcQuery q;
  q.ddmId = c.word();
  q.kind = c.word();
  q.valueType = c.word();
  q.valueSize = c.word();
  q.itemKind = c.word();
  q.flags = c.word();
  q.index = c.word();
  const std::size_t strings = c.word() % 40;  // also more than a record may hold
  for (std::size_t i = 0; i < strings; ++i) q.strings.push_back(c.text());
  const std::size_t entries = c.word() % 300;
  for (std::size_t i = 0; i < entries && c.at < c.size; ++i) {
    AdcTableEntry e{};
    c.take(&e.device, 4);
    e.type = c.word();
    c.take(&e.setting, 4);
    q.table.push_back(e);
  }
  AdcItem item{};
  if (adc_ReadQuery(q, AdcReader{number, text, &c}, &item) == AdcQueryResult::Item) adc_FreeItemValue(&item);
  return 0;
}
