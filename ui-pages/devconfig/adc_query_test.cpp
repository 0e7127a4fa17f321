// Query records read against a device of fixed answers: the common reading
// of each type, the special readings with their conversion tables, and
// records that do not fit (wrong string counts, no table, failed reads).
#include "ui-pages/devconfig/adc_query.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct FakeDevice {
  std::map<std::u16string, DWORD> numbers;
  std::map<std::u16string, std::u16string> texts;
  std::vector<std::pair<std::u16string, int>> asked;
};

bool number(void* c, WORD, const std::u16string& name, int index, DWORD* v) {
  auto* d = static_cast<FakeDevice*>(c);
  d->asked.push_back({name, index});
  auto it = d->numbers.find(name);
  if (it == d->numbers.end()) return false;
  *v = it->second;
  return true;
}
bool text(void* c, const std::u16string& name, int, std::u16string* v) {
  auto* d = static_cast<FakeDevice*>(c);
  auto it = d->texts.find(name);
  if (it == d->texts.end()) return false;
  *v = it->second;
  return true;
}

class AdcQueryTest : public ::testing::Test {
 protected:
  AdcQueryResult Read(const AdcQuery& q) { return adc_ReadQuery(q, AdcReader{number, text, &device}, &item); }
  FakeDevice device;
  AdcItem item{};
};

TEST_F(AdcQueryTest, CommonReadings) {
  device.numbers = {{u"Duplex", 1}, {u"Memory", 0x12345}};
  device.texts = {{u"Name", u"Floor 3"}};
  AdcQuery q;
  q.ddmId = 0x1001;
  q.valueType = ADC_TYPE_WORD;
  q.itemKind = ADC_TYPE_DWORD;
  q.strings = {u"Memory"};
  ASSERT_EQ(Read(q), AdcQueryResult::Item);
  EXPECT_EQ(item.id, 0x1001);
  EXPECT_EQ(item.type, ADC_TYPE_WORD);
  EXPECT_EQ(item.value, 0x2345u);  // kept in the setting's width
  q.flags = ADC_FLAG_NO_VALUE;
  ASSERT_EQ(Read(q), AdcQueryResult::Item);
  EXPECT_EQ(item.value, 0u);
  // A string setting from a device text.
  AdcQuery s;
  s.ddmId = 0x2012;
  s.valueType = ADC_TYPE_STRING;
  s.itemKind = ADC_TYPE_STRING;
  s.strings = {u"Name"};
  ASSERT_EQ(Read(s), AdcQueryResult::Item);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(item.value)), u"Floor 3");
  EXPECT_EQ(item.size, 16u);
  adc_FreeItemValue(&item);
  // Skipped: an unread item, two strings, an unknown item kind, no DDM ID.
  q.strings = {u"Missing"};
  EXPECT_EQ(Read(q), AdcQueryResult::Skipped);
  q.strings = {u"Duplex", u"Memory"};
  EXPECT_EQ(Read(q), AdcQueryResult::Skipped);
  q.strings = {u"Duplex"};
  q.itemKind = 7;
  EXPECT_EQ(Read(q), AdcQueryResult::Skipped);
  q.itemKind = ADC_TYPE_FLAG;
  q.ddmId = 0;
  EXPECT_EQ(Read(q), AdcQueryResult::Skipped);
}

TEST_F(AdcQueryTest, IndexedRecordsAskTheirIndex) {
  device.numbers = {{u"Tray", 4}};
  AdcQuery q;
  q.ddmId = 0x1002;
  q.valueType = ADC_TYPE_LONG;
  q.itemKind = ADC_TYPE_LONG;
  q.index = 3;
  q.strings = {u"Tray"};
  ASSERT_EQ(Read(q), AdcQueryResult::Item);
  ASSERT_EQ(device.asked.size(), 1u);
  EXPECT_EQ(device.asked[0].second, 3);
}

TEST_F(AdcQueryTest, SpecialReadings) {
  device.numbers = {{u"Major", 2}, {u"Minor", 10}, {u"Build", 5}, {u"Mem", 512}, {u"Fax", 300},
                    {u"T1", 1},    {u"T2", 0},     {u"T3", 1},    {u"Group", 2}, {u"Kind", 6}};
  EXPECT_EQ(adc_FirmwareVersion(2, 10, 5), 133637u);
  struct Case {
    WORD flags;
    std::vector<std::u16string> strings;
    std::vector<AdcTableEntry> table;
    bool item;
    DWORD value;
  };
  const Case cases[] = {
      // Firmware 133,637: the first threshold above it.
      {ADC_FLAG_FIRMWARE, {u"Major", u"Minor", u"Build"}, {{133637, 3, 1}, {133638, 3, 2}, {200000, 3, 3}}, true, 2},
      {ADC_FLAG_FIRMWARE, {u"Major", u"Minor", u"Build"}, {{100, 3, 1}, {133637, 3, 9}}, true, 9},  // else the last
      {ADC_FLAG_FIRMWARE, {u"Major", u"Minor"}, {{100, 3, 1}}, false, 0},
      {ADC_FLAG_MEMORY, {u"Mem"}, {{256, 3, 1}, {512, 3, 2}}, true, 2},
      {ADC_FLAG_MEMORY, {u"Mem"}, {{256, 3, 1}}, false, 0},  // no equal entry
      {ADC_FLAG_FAX_MEMORY, {u"Fax"}, {{256, 3, 1}, {300, 3, 2}, {512, 3, 3}}, true, 2},
      {ADC_FLAG_FAX_MEMORY, {u"Fax"}, {{100, 3, 1}, {200, 3, 7}}, true, 7},
      {ADC_FLAG_TRAY_MODULE, {u"T1", u"T2", u"T3"}, {{5, 3, 0x104}, {1, 3, 2}}, true, 4},  // mask 0b101, a byte
      {ADC_FLAG_TRAY_MODULE, {u"T1", u"Nope"}, {{1, 3, 2}}, false, 0},
      {ADC_FLAG_PAPER_GROUP, {u"Group"}, {{2, 3, 0x1FF}}, true, 0xFF},
      {ADC_FLAG_CONVERT, {u"Kind"}, {{5, 5, 1}, {6, 5, 8}}, true, 8},
      {ADC_FLAG_CONVERT | ADC_FLAG_CONVERT_BITS, {u"Kind"}, {{2, 5, 0}}, true, 1},
      {ADC_FLAG_CONVERT | ADC_FLAG_CONVERT_BITS, {u"Kind"}, {{1, 5, 0}}, true, 0},
      {ADC_FLAG_CONVERT, {u"Kind"}, {{6, 6, 8}}, false, 0},  // a table type that is not a number
      {ADC_FLAG_MEMORY, {u"Mem"}, {}, false, 0},             // no table
      {0, {u"Mem"}, {{512, 3, 2}}, false, 0},                // no special flag
      // Firmware comes first when several are set.
      {ADC_FLAG_MEMORY | ADC_FLAG_FIRMWARE, {u"Major", u"Minor", u"Build"}, {{133638, 3, 4}}, true, 4},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    AdcQuery q;
    q.ddmId = 0x1003;
    q.valueType = ADC_TYPE_WORD;
    q.itemKind = ADC_ITEM_SPECIAL;
    q.flags = c.flags;
    q.strings = c.strings;
    q.table = c.table;
    const AdcQueryResult r = Read(q);
    EXPECT_EQ(r == AdcQueryResult::Item, c.item) << i;
    if (c.item && r == AdcQueryResult::Item) {
      EXPECT_EQ(item.value, c.value) << i;
    }
  }
}

}  // namespace
