/*
 * Turns one query record into one setting by asking the device through the caller's callbacks.
 * adc_ReadQuery checks the record's limits, sends kind 129 to special and reads the other kinds
 * itself. Numbers from both paths end in numberItem, which fits them to the setting's type, and
 * texts end in adc_MakeTextItem. A skipped record leaves the output item untouched. Only string
 * items own memory, which adc_FreeItemValue gives back.
 */
#include "ui-pages/devconfig/adc_query.h"

#include <cstring>

#include "platform/base/memory.h"

namespace {

// Types the number callback can be asked for. ADC_TYPE_WORD is absent: it can be a setting's type
// but not a device value's.
bool numberType(WORD t) { return t == ADC_TYPE_FLAG || t == ADC_TYPE_LONG || t == ADC_TYPE_DWORD; }
bool settingType(WORD t) {
  return t == ADC_TYPE_FLAG || t == ADC_TYPE_WORD || t == ADC_TYPE_LONG || t == ADC_TYPE_DWORD;
}

DWORD typeSize(WORD t) { return t == ADC_TYPE_WORD ? 2 : 4; }

bool read(const AdcReader& r, WORD type, const std::u16string& name, int index, DWORD* value) {
  return r.number != nullptr && r.number(r.context, type, name, index, value);
}

AdcQueryResult numberItem(const AdcQuery& q, DWORD value, AdcItem* out) {
  if (!settingType(q.valueType)) return AdcQueryResult::Skipped;
  // Only the low 16 bits fit the setting, so 0x12345 becomes 0x2345.
  if (q.valueType == ADC_TYPE_WORD) value &= 0xFFFF;
  if (q.valueType == ADC_TYPE_FLAG) value = value != 0 ? 1 : 0;
  *out = AdcItem{q.ddmId, q.valueType, typeSize(q.valueType), value};
  return AdcQueryResult::Item;
}

// The special readings of item kind 129, chosen by the first flag that is set.
AdcQueryResult special(const AdcQuery& q, const AdcReader& r, AdcItem* out) {
  const std::vector<AdcTableEntry>& t = q.table;
  // The readings below use t.front() and t.back(), which need at least one entry.
  if (t.empty()) return AdcQueryResult::Skipped;
  const int index = q.index;
  if (q.flags & ADC_FLAG_FIRMWARE) {
    if (q.strings.size() != 3) return AdcQueryResult::Skipped;
    DWORD part[3] = {};
    for (int i = 0; i < 3; ++i)
      if (!read(r, ADC_TYPE_LONG, q.strings[i], index, &part[i])) return AdcQueryResult::Skipped;
    // The sum is 64 bits wide so that large parts cannot wrap. 2, 10, 5 gives 131072 + 2560 + 5 =
    // 133637.
    const std::uint64_t version = std::uint64_t{part[0]} * 65536u + std::uint64_t{part[1]} * 256u + part[2];
    // The first threshold strictly above the version wins, so entries must ascend. Version 133637
    // passes over 133637 and takes 133638.
    for (const AdcTableEntry& e : t)
      if (e.device > version) return numberItem(q, e.setting, out);
    return numberItem(q, t.back().setting, out);
  }
  if (q.flags & (ADC_FLAG_MEMORY | ADC_FLAG_FAX_MEMORY)) {
    DWORD v = 0;
    if (q.strings.size() != 1 || !read(r, ADC_TYPE_LONG, q.strings[0], index, &v)) return AdcQueryResult::Skipped;
    if (q.flags & ADC_FLAG_MEMORY) {
      for (const AdcTableEntry& e : t)
        if (e.device == v) return numberItem(q, e.setting, out);
      return AdcQueryResult::Skipped;
    }
    // Unlike the exact match above, this takes the first entry not below the value: 300 against
    // 256, 300, 512 takes 300. A value above them all takes the last entry.
    for (const AdcTableEntry& e : t)
      if (e.device >= v) return numberItem(q, e.setting, out);
    return numberItem(q, t.back().setting, out);
  }
  if (q.flags & ADC_FLAG_TRAY_MODULE) {
    // The mask has one bit per string, and a DWORD has 32.
    if (q.strings.empty() || q.strings.size() > 32) return AdcQueryResult::Skipped;
    DWORD mask = 0;
    for (std::size_t i = 0; i < q.strings.size(); ++i) {
      DWORD on = 0;
      // One failed read drops the record, since a partial mask could match the wrong entry.
      if (!read(r, ADC_TYPE_FLAG, q.strings[i], index, &on)) return AdcQueryResult::Skipped;
      if (on) mask |= DWORD{1} << i;
    }
    // Flags 1, 0, 1 make mask 5, which must match exactly. Only the setting's low byte is kept, so
    // 0x104 gives 4.
    for (const AdcTableEntry& e : t)
      if (e.device == mask) return numberItem(q, e.setting & 0xFF, out);
    return AdcQueryResult::Skipped;
  }
  if (q.flags & ADC_FLAG_PAPER_GROUP) {
    DWORD v = 0;
    if (q.strings.size() != 1 || !read(r, ADC_TYPE_LONG, q.strings[0], index, &v)) return AdcQueryResult::Skipped;
    for (const AdcTableEntry& e : t)
      if (e.device == v) return numberItem(q, e.setting & 0xFF, out);
    return AdcQueryResult::Skipped;
  }
  if (q.flags & ADC_FLAG_CONVERT) {
    // The first entry's type decides how the device is read for the whole table.
    const WORD type = t.front().type;
    DWORD v = 0;
    if (q.strings.size() != 1 || !numberType(type) || !read(r, type, q.strings[0], index, &v))
      return AdcQueryResult::Skipped;
    // Here the first entry's device value is a bit mask and the table's settings are not used: 6
    // with mask 2 gives 1, with mask 1 gives 0.
    if (q.flags & ADC_FLAG_CONVERT_BITS) return numberItem(q, (v & t.front().device) != 0 ? 1 : 0, out);
    for (const AdcTableEntry& e : t)
      if (e.device == v) return numberItem(q, e.setting, out);
    return AdcQueryResult::Skipped;
  }
  return AdcQueryResult::Skipped;
}

}  // namespace

bool adc_MakeTextItem(WORD id, const std::u16string& text, AdcItem* out) {
  const std::size_t bytes = (text.size() + 1) * sizeof(WCHAR);
  // The size includes the terminator, so 32766 characters (65534 bytes) is the longest text
  // accepted.
  if (bytes > 0xFFFF) return false;
  // GPTR zeroes the block, which supplies the terminator that the copy below leaves out.
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, bytes));
  if (copy == nullptr) return false;
  std::memcpy(copy, text.data(), text.size() * sizeof(WCHAR));
  *out = AdcItem{id, ADC_TYPE_STRING, static_cast<DWORD>(bytes), reinterpret_cast<DWORD_PTR>(copy)};
  return true;
}

void adc_FreeItemValue(AdcItem* item) {
  if (item == nullptr) return;
  if (item->type == ADC_TYPE_STRING && item->value != 0) GlobalFree(reinterpret_cast<HGLOBAL>(item->value));
  // Clearing the value keeps a second call from freeing the same block again.
  item->value = 0;
}

AdcQueryResult adc_ReadQuery(const AdcQuery& q, const AdcReader& r, AdcItem* out) {
  if (out == nullptr || q.ddmId == 0 || q.strings.size() > ADC_MAX_STRINGS || q.table.size() > ADC_MAX_TABLE)
    return AdcQueryResult::Skipped;
  if (q.itemKind == ADC_ITEM_SPECIAL) return special(q, r, out);
  if (q.strings.size() != 1) return AdcQueryResult::Skipped;
  if (q.itemKind == ADC_TYPE_STRING) {
    std::u16string text;
    if (q.valueType != ADC_TYPE_STRING || r.text == nullptr || !r.text(r.context, q.strings[0], q.index, &text))
      return AdcQueryResult::Skipped;
    return adc_MakeTextItem(q.ddmId, text, out) ? AdcQueryResult::Item : AdcQueryResult::Skipped;
  }
  if (!numberType(q.itemKind)) return AdcQueryResult::Skipped;
  DWORD v = 0;
  if (!read(r, q.itemKind, q.strings[0], q.index, &v)) return AdcQueryResult::Skipped;
  // With ADC_FLAG_NO_VALUE the read must still succeed, but the setting then carries 0 instead of
  // the answer.
  return numberItem(q, (q.flags & ADC_FLAG_NO_VALUE) ? 0 : v, out);
}
