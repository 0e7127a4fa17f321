// The model variants the document tabs run on, and one run of a tab through
// Apply, Cancel and OK on a check box of one setting: Apply copies the page's
// value back at once, Cancel after it keeps what was applied, a Cancel alone
// changes nothing and OK keeps the value.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/devmode/cddd.h"
#include "core/settings/ddm_value.h"
#include "ui-framework/testing/sheet_driver.h"

struct ZkModelVariant {
  const char* name;
  DWORD low;   // capability bits 0-31 (item 26)
  DWORD high;  // bits 32-63 (item 39, read from the newer file format on)
};

inline constexpr ZkModelVariant kZkModelVariants[] = {
    {"Plain", 0x00400000, 0},        {"Mask40000000", 0x40400000, 0}, {"Bit37", 0x00400000, 1u << 5},
    {"Bit45", 0x00400000, 1u << 13}, {"Bit46", 0x00400000, 1u << 14}, {"Mask8000000", 0x08400000, 0},
};

inline std::string zkModelVariantName(const ::testing::TestParamInfo<ZkModelVariant>& i) { return i.param.name; }

// The source edits of the test model that make the variant.
inline void zkModelVariantEdits(const ZkModelVariant& v, std::vector<std::pair<std::string, std::string>>* edits) {
  char low[32];
  std::snprintf(low, sizeof low, "item 26 0x%08X", static_cast<unsigned>(v.low));
  edits->push_back({"item 26 0x00400000", low});
  if (v.high == 0) return;
  char high[32];
  std::snprintf(high, sizeof high, "item 39 [0x%08X]", static_cast<unsigned>(v.high));
  edits->push_back({"item 39 [0x00000003]", high});
  edits->push_back({"format    0x500", "format    0x1600"});
}

inline DWORD zkDevmodeValue(WORD id, const std::vector<BYTE>& devmode, const std::vector<BYTE>& printerData) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  EXPECT_EQ(ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &v), DDM_OK) << id;
  return static_cast<DWORD>(v);
}

// The name of a setting's choice as the reader finds it by its value (the
// item list read as positions among the model's choices), or empty.
inline std::u16string zkChoiceNameByValue(Finfo* finfo, WORD ddmId, DWORD value) {
  WCHAR* name = nullptr;
  if (finfo == nullptr || ddma_GetNameFromDDD(finfo->main, finfo->companion, ddmId, &value, &name) != DDD_OK ||
      name == nullptr)
    return {};
  const std::u16string found = name;
  dddFreeBlock(name);
  return found;
}

// run opens the tab on *devmode / *printerData and calls the body on it.
inline void zkApplyOkCancelOnCheckBox(const std::function<void(const std::function<void(ZkSheetDriver&)>&)>& run,
                                      int checkBox, WORD id, std::vector<BYTE>* devmode,
                                      const std::vector<BYTE>* printerData) {
  const DWORD before = zkDevmodeValue(id, *devmode, *printerData);
  DWORD applied = before;
  run([&](ZkSheetDriver& s) {
    ASSERT_TRUE(s.visible(checkBox) && s.enabled(checkBox)) << s.listing();
    ASSERT_TRUE(s.click(checkBox));
    applied = s.value(id);
    EXPECT_NE(applied, before);
    EXPECT_EQ(zkDevmodeValue(id, *devmode, *printerData), before);  // nothing copied back yet
    ASSERT_TRUE(s.apply());
    EXPECT_FALSE(s.applyEnabled());
    EXPECT_EQ(zkDevmodeValue(id, *devmode, *printerData), applied);
    ASSERT_TRUE(s.click(checkBox));
    EXPECT_EQ(s.value(id), before);
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(zkDevmodeValue(id, *devmode, *printerData), applied);
  const std::vector<BYTE> afterApply = *devmode;
  run([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.click(checkBox));
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(*devmode, afterApply);
  run([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.click(checkBox));
    EXPECT_TRUE(s.ok());
  });
  EXPECT_EQ(zkDevmodeValue(id, *devmode, *printerData), before);
}
