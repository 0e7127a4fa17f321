// The Paper and Output tabs on the model variants (capability mask
// 0x40000000, bits 37, 45, 46, masks 0x8000000 and 0x200): a list of each
// tab through Apply, Cancel and OK, the devmode by DDM ID after each step.
#include <gtest/gtest.h>

#include <vector>

#include "ui-pages/docoutput/docoutput.h"
#include "ui-pages/docpaper/docpaper.h"
#include "ui-pages/docpaper/docpaper_sheet.h"
#include "ui-pages/doctest/model_variants.h"

namespace {

std::vector<ZkModelVariant> Variants() {
  std::vector<ZkModelVariant> all(std::begin(kZkModelVariants), std::end(kZkModelVariants));
  all.push_back({"Mask200", 0x00400200, 0});
  return all;
}

class DocTabsVariantModel : public DocPageSheet, public ::testing::WithParamInterface<ZkModelVariant> {
 public:
  DocTabsVariantModel() {
    qrsFile = "ui-pages/docoutput/docoutput_test.qrs";
    Variant({GetParam().low, GetParam().high});
  }
  std::function<void(const std::function<void(ZkSheetDriver&)>&)> Runner(const uiWndInfo* tab) {
    return [this, tab](const std::function<void(ZkSheetDriver&)>& body) { RunPages({tab}, body); };
  }
};

// Line `line` of the list, then Apply copies it back at once, Cancel after a
// second change keeps what was applied, a Cancel alone changes nothing and OK
// keeps the choice.
void ApplyCancelOk(const std::function<void(const std::function<void(ZkSheetDriver&)>&)>& run, int list, int line,
                   WORD id, std::vector<BYTE>* devmode, const std::vector<BYTE>* printerData) {
  const DWORD before = zkDevmodeValue(id, *devmode, *printerData);
  int first = -1;
  DWORD chosen = before;
  run([&](ZkSheetDriver& s) {
    first = s.selection(list);
    ASSERT_NE(first, line);
    ASSERT_TRUE(s.select(list, line)) << s.listing();
    chosen = s.value(id);
    EXPECT_NE(chosen, before);
    EXPECT_EQ(zkDevmodeValue(id, *devmode, *printerData), before);
    ASSERT_TRUE(s.apply());
    EXPECT_FALSE(s.applyEnabled());
    EXPECT_EQ(zkDevmodeValue(id, *devmode, *printerData), chosen);
    ASSERT_TRUE(s.select(list, first));
    EXPECT_EQ(s.value(id), before);
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(zkDevmodeValue(id, *devmode, *printerData), chosen);
  const std::vector<BYTE> applied = *devmode;
  run([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.select(list, first));
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(*devmode, applied);
  run([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.select(list, first));
    EXPECT_TRUE(s.ok());
  });
  EXPECT_EQ(zkDevmodeValue(id, *devmode, *printerData), before);
}

TEST_P(DocTabsVariantModel, PaperTabPrintTypeThroughApplyCancelAndOk) {
  ApplyCancelOk(Runner(&uiWndInfoPaper), DOCPAPER_PRINTTYPE, 4, DOCPAPER_PRINTTYPE_ID, &devmode, &printerData);
}

TEST_P(DocTabsVariantModel, OutputTabPaperSourceThroughApplyCancelAndOk) {
  ApplyCancelOk(Runner(&uiWndInfoOutput), DOCOUTPUT_SOURCE, 1, 0x0109, &devmode, &printerData);
}

INSTANTIATE_TEST_SUITE_P(Models, DocTabsVariantModel, ::testing::ValuesIn(Variants()), zkModelVariantName);

}  // namespace
