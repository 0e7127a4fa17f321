// Printer-data blocks of every generation, written here from their layouts
// (header words at 0, 2 and 4, the model ID at 1,188, the user-defined papers
// of the older layouts at 896/906/916 and at 1,608), converted into the
// current block: copied, upgraded member by member, translated, or defaulted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/devmode/upgrade_printerdata.h"
#include "core/testing/sample_printer.h"

namespace {

void Put16(std::vector<BYTE>& b, std::size_t off, WORD v) { std::memcpy(b.data() + off, &v, 2); }

// A variant of the sample with a model ID, a memory option and the
// job-accounting capability.
class PdConvert : public SamplePrinter {
 public:
  explicit PdConvert(WORD modelId = 0x0035) : model(modelId) {
    char value[16];
    std::snprintf(value, sizeof value, "3:0x%04X", modelId);
    sourceEdits = {
        {"item 26 0x00400000", "item 26 0x02400000"},
        {"# ---- Constraints", std::string("record 4 0x1411\n  name \"Model\"\n  default 1\n  items [24]\nend\n"
                                           "record 14 24\n  name \"Model\"\n  value ") +
                                   value +
                                   "\nend\n"
                                   "record 3 0x1103\n  name \"Memory\"\n  default 1\n  items [3, 4, 5]\nend\n"
                                   "record 13 3\n  name \"16 MB\"\n  value 8:16\nend\n"
                                   "record 13 4\n  name \"32 MB\"\n  value 8:32\nend\n"
                                   "record 13 5\n  name \"64 MB\"\n  value 8:64\nend\n"
                                   "# ---- Constraints"},
    };
  }

  // A block of the given generation: the defaults, then the header, as an older writer left it.
  std::vector<BYTE> Block(WORD driver, WORD structure, WORD size = 4744, WORD modelId = 0xFFFF) {
    std::vector<BYTE> b = printerData;
    Put16(b, 0, size);
    Put16(b, 2, structure);
    Put16(b, 4, driver);
    Put16(b, 1188, modelId == 0xFFFF ? model : modelId);
    return b;
  }
  int Convert(const std::vector<BYTE>& old, std::size_t bytes = 0) {
    out.assign(KVTDM_PRINTERDATA_SIZE, 0xCC);
    std::vector<BYTE> exact(old.begin(), old.begin() + (bytes == 0 ? old.size() : bytes));
    return CommonConvertPrinterData(exact.data(), exact.size(), out.data(), finfo);
  }
  void ExpectCurrentKey() {
    EXPECT_EQ(Get(0x200A, out), 4744u);
    EXPECT_EQ(Get(0x200C, out), 0x5120u);
    EXPECT_EQ(Get(0x200B, out), 0x1006u);
    EXPECT_EQ(Get(0x1411, out), model);
  }

  WORD model;
  std::vector<BYTE> out;
};

TEST_F(PdConvert, KeysDecideTheRoad) {
  PdKey current{};
  ASSERT_EQ(local_GetCurrentPrinterDataKey(finfo, &current), 1);
  EXPECT_EQ(current.modelId, model);
  struct Case {
    WORD driver, structure;
    PdVersion road;
  };
  for (const Case& c : {Case{0x1006, 0x5120, PdVersion::Identical}, Case{0x1006, 0x5100, PdVersion::Incompatible},
                        Case{0x1007, 0x5120, PdVersion::Incompatible}, Case{0x1005, 0x5002, PdVersion::Upgradable},
                        Case{0x1005, 0x5000, PdVersion::Upgradable}, Case{0x1005, 0x4FFF, PdVersion::Legacy},
                        Case{0x0100, 0x0100, PdVersion::Legacy}}) {
    const PdKey old{c.driver, c.structure, 4744, model};
    EXPECT_EQ(local_VersionUpCheck_PD(old, current), c.road) << std::hex << c.driver << " " << c.structure;
  }
  const PdKey otherModel{0x1005, 0x5002, 4744, static_cast<WORD>(model + 1)};
  EXPECT_EQ(local_VersionUpCheck_PD(otherModel, current), PdVersion::Incompatible);
  // Older writers' model IDs are taken as the current one.
  PdKey key{};
  std::vector<BYTE> b = Block(0x1005, 0x4002, 4744, 0x0999);
  ASSERT_EQ(local_GetPrinterDataKeyValue(b.data(), b.size(), current, &key), 1);
  EXPECT_EQ(key.modelId, model);
  b = Block(0x1005, 0x4003, 4744, 0x0999);
  ASSERT_EQ(local_GetPrinterDataKeyValue(b.data(), b.size(), current, &key), 1);
  EXPECT_EQ(key.modelId, 0x0999);
  // A model ID beyond the block's own size cannot be read.
  b = Block(0x1005, 0x5002, 1000);
  EXPECT_EQ(local_GetPrinterDataKeyValue(b.data(), b.size(), current, &key), 0);
  EXPECT_EQ(local_GetPrinterDataKeyValue(b.data(), 5, current, &key), 0);
}

TEST_F(PdConvert, CurrentBlocksAreCopiedAndIncompatibleOnesDefaulted) {
  std::vector<BYTE> b = Block(0x1006, 0x5120);
  Set(0x1407, b, 3);
  ASSERT_EQ(Convert(b), UPGRADE_COPIED);
  EXPECT_EQ(out, b);

  for (const std::vector<BYTE>& bad : {Block(0x1006, 0x5100), Block(0x1007, 0x5120),
                                       Block(0x1005, 0x5002, 4744, static_cast<WORD>(model + 1))}) {
    std::vector<BYTE> marked = bad;
    Set(0x1407, marked, 3);
    ASSERT_EQ(Convert(marked), UPGRADE_DEFAULTS);
    EXPECT_EQ(out, printerData);
  }
  // An identical block shorter than the current one is not copied past its end.
  ASSERT_EQ(Convert(b, 4000), UPGRADE_DEFAULTS);
  EXPECT_EQ(out, printerData);
  EXPECT_EQ(Convert(b, 3), UPGRADE_DEFAULTS);
  EXPECT_EQ(CommonConvertPrinterData(nullptr, 0, out.data(), finfo), UPGRADE_FAILED);
  EXPECT_EQ(CommonConvertPrinterData(b.data(), b.size(), nullptr, finfo), UPGRADE_FAILED);
  EXPECT_EQ(CommonConvertPrinterData(b.data(), b.size(), out.data(), nullptr), UPGRADE_FAILED);
}

TEST_F(PdConvert, UpgradableBlocksKeepTheirMembersAndGetTheUpgrades) {
  std::vector<BYTE> b = Block(0x1005, 0x5002);
  Set(0x1403, b, 77);   // a member no rule touches
  Set(0x1005, b, 1);    // finisher installed
  Set(0x1008, b, 1);
  Set(0x1015, b, 1);    // memory: index 3
  Set(0x100A, b, 1);    // tray module 2
  Set(0x1407, b, 5);    // user name type 5
  Set(0x1001, b, 1);    // high-capacity feeder
  Set(0x1454, b, 0);
  ASSERT_EQ(Convert(b), UPGRADE_UPGRADED);
  ExpectCurrentKey();
  EXPECT_EQ(Get(0x1403, out), 77u);
  EXPECT_EQ(Get(0x1107, out), 1u);
  EXPECT_EQ(Get(0x1103, out), 64u);
  EXPECT_EQ(Get(0x1105, out), 2u);
  EXPECT_EQ(Get(0x142B, out), 1u);
  EXPECT_EQ(Get(0x1407, out), Get(0x1407, printerData));
  EXPECT_EQ(Get(0x143A, out), 7u);
  EXPECT_EQ(Get(0x110A, out), 1u);
  EXPECT_EQ(Get(0x1454, out), 2u);
  EXPECT_EQ(Get(0x1021, out), Get(0x1021, printerData));

  // From 0x5040 on only the job-accounting rule and the few-colour defaults apply.
  b = Block(0x1005, 0x5040);
  Set(0x1001, b, 1);
  Set(0x110A, b, 0);
  Set(0x1407, b, 1);
  Set(0x1021, b, 1);
  ASSERT_EQ(Convert(b), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x110A, out), 0u);
  EXPECT_EQ(Get(0x1407, out), 1u);
  EXPECT_EQ(Get(0x1021, out), Get(0x1021, printerData));
  EXPECT_EQ(Get(0x1454, out), 2u);
}

TEST_F(PdConvert, AShorterBlockIsReadWithinItsSize) {
  // A block that says it is 4,000 bytes long: the rest takes the defaults.
  std::vector<BYTE> b = Block(0x1005, 0x5100, 4000);
  Set(0x1403, b, 77);
  Set(0x1454, b, 9);  // offset 4,739: beyond the block's own size
  b.resize(4000);
  ASSERT_EQ(Convert(b), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x1403, out), 77u);
  EXPECT_EQ(Get(0x1454, out), 2u);
  // A block with fewer bytes than it claims gives the defaults.
  b = Block(0x1005, 0x5100);
  ASSERT_EQ(Convert(b, 3000), UPGRADE_DEFAULTS);
  EXPECT_EQ(out, printerData);
}

TEST_F(PdConvert, LegacyBlocksAreTranslated) {
  // 0x4006 and later: the first 1,608 bytes, then ten user papers of 34 bytes.
  std::vector<BYTE> b = Block(0x1005, 0x4006);
  Set(0x1407, b, 3);
  for (int i = 0; i < 10; ++i) {
    const std::size_t at = 1608 + 34 * i;
    Put16(b, at, static_cast<WORD>(1000 + i));
    Put16(b, at + 2, static_cast<WORD>(2000 + i));
    const std::u16string name = u"Paper " + std::u16string(1, static_cast<char16_t>(u'A' + i));
    std::memset(b.data() + at + 4, 0, 30);
    std::memcpy(b.data() + at + 4, name.data(), name.size() * 2);
  }
  ASSERT_EQ(Convert(b), UPGRADE_UPGRADED);
  ExpectCurrentKey();
  EXPECT_EQ(Get(0x1407, out), 3u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(Get(static_cast<WORD>(0x1701 + i), out), 1000u + i);
    EXPECT_EQ(Get(static_cast<WORD>(0x1715 + i), out), 2000u + i);
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    ASSERT_EQ(cdm_ReadValue(static_cast<WORD>(0x1729 + i), nullptr, 0, out.data(), &type, &size, &v), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(v)),
              u"Paper " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
  }
  EXPECT_EQ(Get(0x1711, out), Get(0x1711, printerData));  // the eleventh slot keeps its default

  // Below 0x4006: the block as it is, five user papers in the old places, the
  // device collate default.
  b = Block(0x1005, 0x4004);
  Set(0x200E, b, 1);
  for (int i = 0; i < 5; ++i) {
    Put16(b, 896 + 2 * i, static_cast<WORD>(1100 + i));
    Put16(b, 906 + 2 * i, static_cast<WORD>(2100 + i));
    std::memset(b.data() + 916 + 30 * i, 0, 30);
    std::memcpy(b.data() + 916 + 30 * i, u"Old", 6);
  }
  ASSERT_EQ(Convert(b), UPGRADE_UPGRADED);
  ExpectCurrentKey();
  EXPECT_EQ(Get(0x1705, out), 1104u);
  EXPECT_EQ(Get(0x1719, out), 2104u);
  EXPECT_EQ(Get(0x200E, out), Get(0x200E, printerData));

  // Structure versions below 0x4003 kept no model ID: the current one is taken.
  b = Block(0x1005, 0x4001, 4744, 0x0999);
  ASSERT_EQ(Convert(b), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x1411, out), model);

  // The first layout: duplex is installed unless the model marks it otherwise.
  b = Block(0x0100, 0x0100);
  Set(0x1007, b, 0);
  ASSERT_EQ(Convert(b), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x1007, out), 1u);
}

TEST_F(PdConvert, ATruncatedLegacyBlockKeepsDefaultsPastItsEnd) {
  std::vector<BYTE> b = Block(0x1005, 0x4006, 1700);
  Set(0x1407, b, 3);
  Put16(b, 1608, 1234);          // slot 0 lies within the 1,700 bytes
  Put16(b, 1608 + 34 * 3, 999);  // slot 3 does not
  b.resize(1700);
  ASSERT_EQ(Convert(b), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x1407, out), 3u);
  EXPECT_EQ(Get(0x1701, out), 1234u);
  EXPECT_EQ(Get(0x1704, out), Get(0x1704, printerData));
}

class PdConvertPdl : public PdConvert {
 public:
  PdConvertPdl() : PdConvert(0x0012) {}
};

TEST_F(PdConvertPdl, OldLayoutsGetThePageLanguageVersionOfTheirModel) {
  for (const auto& [value, pdl] : {std::pair<WORD, DWORD>{0, 0x01010501}, {1, 0x01010702}, {2, 0}}) {
    std::vector<BYTE> b = Block(0x1005, 0x3000);
    Set(0x110D, b, value);
    Set(0x200D, b, 0);
    ASSERT_EQ(Convert(b), UPGRADE_UPGRADED);
    EXPECT_EQ(Get(0x200D, out), pdl) << value;
  }
}

class PdConvertModel55 : public PdConvert {
 public:
  PdConvertModel55() : PdConvert(55) {}
};

TEST_F(PdConvertModel55, TrayModuleAndMemoryOfModel55) {
  std::vector<BYTE> b = Block(0x1005, 0x5002);
  Set(0x1008, b, 1);
  Set(0x100B, b, 1);
  ASSERT_EQ(Convert(b), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x1105, out), 2u);
  EXPECT_EQ(Get(0x1103, out), 16u);  // model 55 does not count the memory flag
}

// The sample itself has no model ID: a finisher rule for an unknown family fails.
using PdConvertSample = SamplePrinter;

TEST_F(PdConvertSample, AFailingRuleGivesTheDefaults) {
  std::vector<BYTE> b = printerData;
  Put16(b, 2, 0x5002);
  Put16(b, 4, 0x1005);
  Set(0x1005, b, 1);
  std::vector<BYTE> out(KVTDM_PRINTERDATA_SIZE, 0xCC);
  ASSERT_EQ(CommonConvertPrinterData(b.data(), b.size(), out.data(), finfo), UPGRADE_DEFAULTS);
  EXPECT_EQ(out, printerData);
}

}  // namespace
