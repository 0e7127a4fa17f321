// ddd-build's own placement rules, read back through the device-description
// reader: a record given again replaces the earlier one in its place, and
// choice n stands at position n, where value look-ups read it.
#include <gtest/gtest.h>

#include <string>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_records.h"
#include "core/ddd/ddd_sys.h"
#include "core/testing/ddd_model_support.h"
#include "platform/testing/temp_sysroot.h"

namespace {

using Pair = DddTestFiles;

// The name of the choice of the setting that has the 16-bit value, or "-" when
// none is found.
std::u16string NameOf(Pair& p, WORD id, WORD value) {
  WCHAR* name = nullptr;
  if (ddma_GetNameFromDDD(&p.main, &p.comp, id, &value, &name) != DDD_OK || name == nullptr) return u"-";
  std::u16string out(name);
  dddFreeBlock(name);
  return out;
}

std::u16string NameAt(Pair& p, WORD category, WORD position) {
  void* record = nullptr;
  if (ddd_GetDataByIndexX(DDD_READ_ALL, &p.main, &p.comp, category, position, &record) != DDD_OK) return u"-";
  const WCHAR* name = ddd_GetNameFromData(record);
  std::u16string out = name != nullptr ? std::u16string(name) : u"";
  ddd_Free(&record, DDD_KIND_FROM_HEADER);
  return out;
}

// Choices given out of order and with a gap: Landscape (3) before Portrait (1),
// none with the number 2, which the item list of 0x0008 names by mistake.
constexpr const char* kChoices = R"(
record 4 0x0007
  name "Orientation"
  default 1
  items [1, 3]
end
record 4 0x0008
  name "Paper"
  default 1
  items [2]
end
record 14 3
  name "Landscape"
  value 2:2
end
record 14 1
  name "Portrait"
  value 2:1
end
)";

TEST(DddBuild, EachChoiceStandsAtThePositionItsNumberNames) {
  TempSysroot root;
  Pair p(dddTestBuild(dddTestSource(kChoices)));
  ASSERT_EQ(p.status, 0);
  EXPECT_EQ(ddd_GetNumOfData(&p.main, 14), 3);
  struct Case {
    WORD id, value;
    std::u16string name;
  } cases[] = {
      {0x0007, 1, u"Portrait"}, {0x0007, 2, u"Landscape"}, {0x0007, 3, u"-"},
      {0x0008, 0, u"-"},  // the empty choice in the gap matches no value
  };
  for (const Case& c : cases) EXPECT_EQ(NameOf(p, c.id, c.value), c.name) << c.id << " " << c.value;
  EXPECT_EQ(NameAt(p, 14, 1), u"Portrait");
  EXPECT_EQ(NameAt(p, 14, 2), u"");
  EXPECT_EQ(NameAt(p, 14, 3), u"Landscape");
}

TEST(DddBuild, ARecordGivenAgainReplacesTheEarlierOneInItsPlace) {
  TempSysroot root;
  const std::string again = std::string(kChoices) +
                            "record 4 0x0007\n  name \"Direction\"\n  default 2\n  items [1, 3]\nend\n"
                            "record 14 1\n  name \"Upright\"\n  value 2:1\nend\n";
  Pair p(dddTestBuild(dddTestSource(again)));
  ASSERT_EQ(p.status, 0);
  EXPECT_EQ(ddd_GetNumOfData(&p.main, 4), 2);
  EXPECT_EQ(NameAt(p, 4, 1), u"Direction");
  EXPECT_EQ(NameAt(p, 4, 2), u"Paper");
  EXPECT_EQ(NameOf(p, 0x0007, 1), u"Upright");
  EXPECT_EQ(NameOf(p, 0x0007, 2), u"Landscape");
}

}  // namespace
