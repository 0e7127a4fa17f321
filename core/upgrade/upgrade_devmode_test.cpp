// Devmodes of every generation, written here from their layouts (the public
// DEVMODEW, the private structure and driver versions at 220 and 222, the
// model name at dmSize + 4, members at their old offsets), upgraded to the
// current application form with their members in place; incompatible ones
// get the defaults. Whose devmode it is decides whether the printer's stored
// non-devmode data may change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ddd/qzlib_device.h"
#include "core/settings/ddm_value.h"
#include "core/stores/fax_list.h"
#include "core/stores/nondev.h"
#include "core/stores/pd_registry.h"
#include "core/testing/sample_printer.h"
#include "core/upgrade/upgrade_devmode.h"
#include "platform/base/memory.h"

namespace {

void Put8(std::vector<BYTE>& b, std::size_t off, BYTE v) { b.at(off) = v; }
void Put16(std::vector<BYTE>& b, std::size_t off, WORD v) { std::memcpy(&b.at(off + 1) - 1, &v, 2); }
void Put32(std::vector<BYTE>& b, std::size_t off, DWORD v) { std::memcpy(&b.at(off + 3) - 3, &v, 4); }

constexpr const char16_t* kModel = u"ZK C5500 Colour";

// An older driver's devmode: its public part, then its private part from 220.
std::vector<BYTE> OldLayout(WORD structure, WORD driver, WORD driverExtra, const std::u16string& model = kModel,
                            WORD dmSize = 220) {
  std::vector<BYTE> dm(static_cast<std::size_t>(dmSize) + driverExtra, 0);
  Put16(dm, 64, 0x0401);
  Put16(dm, 66, 0x4000);
  Put16(dm, 68, dmSize);
  Put16(dm, 70, driverExtra);
  Put32(dm, 72, DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES);
  Put16(dm, 76, 2);  // landscape
  Put16(dm, 78, 8);  // A3
  Put16(dm, 86, 5);  // copies
  std::memcpy(dm.data() + 0, u"Old Printer", 22);
  Put16(dm, 220, structure);
  Put16(dm, 222, driver);
  std::memcpy(dm.data() + dmSize + 4, model.data(), std::min<std::size_t>(model.size(), 32) * 2);
  return dm;
}

class DevmodeUpgrade : public SamplePrinter {
 public:
  int Upgrade(const std::vector<BYTE>& old, DmOrigin origin = DmOrigin::Document, std::size_t bytes = 0) {
    out.assign(KVTDM_APP_SIZE, 0xCC);
    std::vector<BYTE> exact(old.begin(), old.begin() + (bytes == 0 ? old.size() : bytes));
    return UpgradeDefaultDevmode(exact.data(), exact.size(), out.data(), out.size(), kPrinterName, finfo, origin);
  }
  std::vector<BYTE> Defaults() { return std::vector<BYTE>(devmode.begin(), devmode.begin() + KVTDM_APP_SIZE); }
  // The current devmode with the fields an older driver of this layout wrote.
  std::vector<BYTE> Current(WORD structure, WORD driver) {
    std::vector<BYTE> dm = Defaults();
    Put16(dm, 220, structure);
    Put16(dm, 222, driver);
    Set(0x0127, dm, 4);   // N-up
    Set(0x0007, dm, 2);
    Set(0x0008, dm, 8);
    return dm;
  }
  bool StoredNonDevDat() {
    std::vector<BYTE> v;
    return pdChunk_ReadAll(printer, u"N_Dev", u"N_DevSize", &v);
  }
  std::vector<BYTE> out;
};

TEST_F(DevmodeUpgrade, KeysDecideTheRoad) {
  DmKey current{};
  ASSERT_EQ(local_GetCurrentDevmodeKey(finfo, &current), 1);
  EXPECT_EQ(std::u16string(current.model), kModel);
  struct Case {
    WORD structure, driver;
    const char16_t* model;
    WORD dmSize;
    DmVersion road;
  };
  const Case cases[] = {
      {0x5120, 0x1006, kModel, 220, DmVersion::Identical},
      {0x5120, 0x1006, u"zk c5500 colour", 220, DmVersion::Identical},  // letter case does not count
      {0x5004, 0x1005, kModel, 220, DmVersion::Upgradable},
      {0x5002, 0x1005, kModel, 220, DmVersion::Legacy},
      {0x0100, 0x0100, kModel, 220, DmVersion::Legacy},
      {0x5100, 0x1006, kModel, 220, DmVersion::Incompatible},
      {0x5120, 0x1007, kModel, 220, DmVersion::Incompatible},
      {0x5120, 0x1006, u"ZK C5500 Mono", 220, DmVersion::Incompatible},
      {0x5120, 0x1006, kModel, 212, DmVersion::Incompatible},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> dm = OldLayout(c.structure, c.driver, 1336, c.model, c.dmSize);
    DmKey key{};
    ASSERT_EQ(local_GetDevmodeKeyValue(dm.data(), dm.size(), &key), 1);
    EXPECT_EQ(local_VersionUpCheck_DM(key, current), c.road) << std::hex << c.structure << " " << c.driver;
  }
  // No key: a driver extra of 68 or less, or a model name beyond the bytes there.
  DmKey key{};
  std::vector<BYTE> dm = OldLayout(0x5120, 0x1006, 68);
  EXPECT_EQ(local_GetDevmodeKeyValue(dm.data(), dm.size(), &key), 0);
  dm = OldLayout(0x5120, 0x1006, 69);
  EXPECT_EQ(local_GetDevmodeKeyValue(dm.data(), dm.size(), &key), 1);
  EXPECT_EQ(local_GetDevmodeKeyValue(dm.data(), 287, &key), 0);
  dm = OldLayout(0x5120, 0x1006, 1336, kModel, 2000);
  EXPECT_EQ(local_GetDevmodeKeyValue(dm.data(), 2050, &key), 0);  // the name lies at 2,004 to 2,068
}

TEST_F(DevmodeUpgrade, CurrentDevmodesAreCopiedAndOthersDefaulted) {
  std::vector<BYTE> dm = Current(0x5120, 0x1006);
  ASSERT_EQ(Upgrade(dm), UPGRADE_COPIED);
  EXPECT_EQ(out, dm);
  // The same devmode of a full form is copied as its application form.
  std::vector<BYTE> full = devmode;
  std::memcpy(full.data(), dm.data(), dm.size());
  ASSERT_EQ(Upgrade(full), UPGRADE_COPIED);
  EXPECT_EQ(out, dm);
  // The model name's letter case does not make it another printer's.
  std::vector<BYTE> lower = dm;
  std::memcpy(lower.data() + 224, u"zk c5500 colour", 30);
  EXPECT_EQ(Upgrade(lower), UPGRADE_COPIED);

  for (const std::vector<BYTE>& other :
       {OldLayout(0x5100, 0x1006, 1336), OldLayout(0x5120, 0x1007, 1336), OldLayout(0x5120, 0x1006, 1336, u"Other"),
        OldLayout(0x5120, 0x1006, 1336, kModel, 212), OldLayout(0x5120, 0x1006, 68), OldLayout(0x4500, 0x1005, 1336)}) {
    ASSERT_EQ(Upgrade(other), UPGRADE_DEFAULTS);
    EXPECT_EQ(out, Defaults());
  }
  EXPECT_EQ(UpgradeDefaultDevmode(dm.data(), dm.size(), out.data(), 1000, kPrinterName, finfo), UPGRADE_FAILED);
  EXPECT_EQ(UpgradeDefaultDevmode(nullptr, 0, out.data(), out.size(), kPrinterName, finfo), UPGRADE_DEFAULTS);
}

TEST_F(DevmodeUpgrade, UpgradableDevmodesKeepTheirMembers) {
  std::vector<BYTE> dm = Current(0x5004, 0x1005);
  Set(0x051F, dm, 1);
  Set(0x051C, dm, 1);
  Set(0x051D, dm, 0);
  Set(0x051A, dm, 1);
  Set(0x015E, dm, 0);
  // Printer data of the older version: settings that now live in the devmode.
  std::vector<BYTE> pd = printerData;
  Set(0x1613, pd, 3);
  Set(0x1614, pd, 1);
  Set(0x1611, pd, 1);
  Set(0x1615, pd, 44);
  {
    HANDLE admin = nullptr;
    std::u16string name = kPrinterName;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &admin, &all));
    ASSERT_TRUE(qzSavePrinterDataToRegistry(admin, pd.data(), KVTDM_PRINTERDATA_SIZE, PD_KIND_PRINTERDATA, 0));
    ClosePrinter(admin);
  }
  ASSERT_EQ(Upgrade(dm), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x0127, out), 4u);
  EXPECT_EQ(Get(0x0007, out), 2u);
  EXPECT_EQ(Get(0x0008, out), 8u);
  EXPECT_EQ(Get(0x0101, out), 0x5120u);  // the output's own versions
  EXPECT_EQ(Get(0x0102, out), 0x1006u);
  EXPECT_EQ(Get(0x01C6, out), 3u);
  EXPECT_EQ(Get(0x01C7, out), 1u);
  EXPECT_EQ(Get(0x01C8, out), 3u);
  EXPECT_EQ(Get(0x01C9, out), 1u);
  EXPECT_EQ(Get(0x0534, out), 1u);
  // A document's devmode leaves the printer's non-devmode data alone ...
  EXPECT_FALSE(StoredNonDevDat());
  // ... the printer's own devmode brings them along.
  ASSERT_EQ(Upgrade(dm, DmOrigin::PrinterDefault), UPGRADE_UPGRADED);
  ASSERT_TRUE(StoredNonDevDat());
  std::vector<BYTE> nonDevDat(KVTDM_NONDEVDAT_SIZE, 0);
  ASSERT_TRUE(nonDev_LoadNonDevDat(printer, finfo, nullptr, NONDEV_LOCATION_PRINTER, nullptr, nonDevDat.data(),
                                   nullptr, nullptr));
  std::vector<BYTE> full(KVTDM_FULL_SIZE, 0);
  std::memcpy(full.data() + KVTDM_NONDEVDAT_OFFSET, nonDevDat.data(), nonDevDat.size());
  EXPECT_EQ(Get(0x0743, full), 44u);

  // From 0x5005 on the colour rules and the printer data are left out.
  dm = Current(0x5005, 0x1005);
  Set(0x051F, dm, 1);
  Set(0x01C6, dm, 0);
  ASSERT_EQ(Upgrade(dm), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x01C6, out), 0u);
  EXPECT_EQ(Get(0x01C8, out), Get(0x01C8, devmode));
}

TEST_F(DevmodeUpgrade, ShortAndTruncatedDevmodes) {
  // A devmode whose private part is shorter: what it holds, the rest defaults.
  std::vector<BYTE> dm = Current(0x5010, 0x1005);
  Put16(dm, 70, 500);
  dm.resize(720);
  ASSERT_EQ(Upgrade(dm), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x0127, out), 4u);  // offset 379: inside
  EXPECT_EQ(std::vector<BYTE>(out.begin() + 720, out.end()), std::vector<BYTE>(devmode.begin() + 720,
                                                                            devmode.begin() + KVTDM_APP_SIZE));
  // Fewer bytes than the devmode says it has: the defaults, nothing read past them.
  dm = Current(0x5010, 0x1005);
  ASSERT_EQ(Upgrade(dm, DmOrigin::Document, 1000), UPGRADE_DEFAULTS);
  EXPECT_EQ(out, Defaults());
  // The same for a current one.
  dm = Current(0x5120, 0x1006);
  ASSERT_EQ(Upgrade(dm, DmOrigin::Document, 1000), UPGRADE_DEFAULTS);
  EXPECT_EQ(out, Defaults());
}

TEST_F(DevmodeUpgrade, FirstLayoutG1) {
  std::vector<BYTE> dm = OldLayout(0x0100, 0x1005, 1400);
  Put16(dm, 308, 3);      // N-up 3 -> 4
  Put16(dm, 342, 2);      // colour -> automatic colour 0
  Put16(dm, 324, 123);    // margins rounded to whole millimetres
  Put16(dm, 326, 127);
  Put32(dm, 316, 5);      // offset catch
  Put16(dm, 346, 3);      // preset adjustment 3 -> 0
  Put16(dm, 344, 8);      // pattern resolution 8 -> 200
  Put32(dm, 304, 1);      // collate
  Put16(dm, 310, 258);
  Put32(dm, 1348, 1);     // booklet partition
  Put16(dm, 1352, 25);    // booklet number above 20
  Put16(dm, 312, 15);     // output selection 15 -> 2
  ASSERT_EQ(Upgrade(dm), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x0007, out), 2u);  // public fields in place
  EXPECT_EQ(Get(0x0008, out), 8u);
  EXPECT_EQ(Get(0x000C, out), 5u);
  EXPECT_EQ(Text(0x0001, out), u"Old Printer");
  EXPECT_EQ(Get(0x0127, out), 4u);
  EXPECT_EQ(Get(0x010E, out), 0u);
  EXPECT_EQ(Get(0x010C, out), 120u);
  EXPECT_EQ(Get(0x010D, out), 130u);
  EXPECT_EQ(Get(0x014B, out), 1u);
  EXPECT_EQ(Get(0x0186, out), 0u);
  EXPECT_EQ(Get(0x015C, out), 200u);
  EXPECT_EQ(Get(0x0012, out), 1u);
  EXPECT_EQ(Get(0x01BE, out), 2u);
  EXPECT_EQ(Get(0x0143, out), 20u);
  EXPECT_EQ(Get(0x01BC, out), 2u);
  EXPECT_EQ(Get(0x000D, out), Get(0x000D, devmode));  // the priority input bin's default
  EXPECT_EQ(Text(0x0103, out), kModel);
  EXPECT_EQ(Get(0x0004, out), 220u);
  EXPECT_EQ(Get(0x0005, out), 1336u);
  EXPECT_FALSE(StoredNonDevDat());

  // An N-up value beyond the known ones, and a pattern resolution never written.
  Put16(dm, 308, 9);
  ASSERT_EQ(Upgrade(dm), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x0127, out), 1u);
  Put16(dm, 344, 4);
  ASSERT_EQ(Upgrade(dm), UPGRADE_DEFAULTS);
  EXPECT_EQ(out, Defaults());
}

TEST_F(DevmodeUpgrade, LaterG1Layouts) {
  // 0x2000: the members of its table, and the page composition rule.
  std::vector<BYTE> dm = OldLayout(0x2000, 0x1005, 1400);
  Put32(dm, 1008, 1);     // 0x0504
  Put16(dm, 1012, 2);     // 0x0127
  Put16(dm, 1014, 300);   // 0x0128, and 0x0141 := 1
  Put16(dm, 344, 1);
  ASSERT_EQ(Upgrade(dm), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x0504, out), 1u);
  EXPECT_EQ(Get(0x0127, out), 2u);
  EXPECT_EQ(Get(0x0128, out), 300u);
  EXPECT_EQ(Get(0x0141, out), 1u);
  EXPECT_EQ(Get(0x015C, out), 150u);
  Put16(dm, 1014, 0);
  ASSERT_EQ(Upgrade(dm), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x0128, out), 514u);
  EXPECT_EQ(Get(0x0141, out), 0u);

  // 0x4001: the colour mode as written (3 becomes automatic 0); the input bin rule.
  dm = OldLayout(0x4001, 0x1005, 1400);
  Put16(dm, 342, 3);
  Put16(dm, 88, 263);
  ASSERT_EQ(Upgrade(dm), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x010E, out), 0u);
  EXPECT_EQ(Get(0x000D, out), 15u);
  EXPECT_EQ(Get(0x0509, out), 0u);
  // A G1 devmode too short for its members keeps their defaults.
  dm = OldLayout(0x0100, 0x1005, 80);
  ASSERT_EQ(Upgrade(dm), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x0127, out), Get(0x0127, devmode));
  EXPECT_EQ(Get(0x0008, out), 8u);
}

TEST_F(DevmodeUpgrade, G2Layouts) {
  std::vector<BYTE> dm = OldLayout(0x5002, 0x1005, 2500);
  for (int i = 0; i < 7; ++i) Put8(dm, 2620 + i, static_cast<BYTE>(10 + i));
  ASSERT_EQ(Upgrade(dm), UPGRADE_UPGRADED);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Get(static_cast<WORD>(0x01BC + i), out), 10u + i);
  EXPECT_EQ(Get(0x0008, out), Get(0x0008, devmode));  // the first G2 table is not known

  dm = OldLayout(0x5000, 0x1005, 1400);
  Put32(dm, 288, 0x200);  // booklet partition bit
  Put8(dm, 1203, 30);     // booklet number
  Put16(dm, 304, 19);     // output selection 19 -> 1
  ASSERT_EQ(Upgrade(dm), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x01BE, out), 2u);
  EXPECT_EQ(Get(0x0143, out), 20u);
  EXPECT_EQ(Get(0x01BC, out), 1u);
}

TEST_F(DevmodeUpgrade, ThePrintersOwnOlderDevmodeMovesItsFaxListAndKeepsTheMarkingBlock) {
  HANDLE admin = nullptr;
  std::u16string name = kPrinterName;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(name.data(), &admin, &all));
  // An older fax list and a marking block stored for the printer.
  std::vector<BYTE> fax(FaxListBytes(1), 0);
  std::memcpy(fax.data(), u"TFAX001", 16);
  Put16(fax, 16, 1);
  ASSERT_TRUE(local_SaveRegistryLocalMachine(admin, fax.data(), static_cast<DWORD>(fax.size()), u"FaxSendList",
                                             u"FaxSendListSize"));
  std::vector<BYTE> nonDevDat(KVTDM_NONDEVDAT_SIZE, 0);
  const BYTE marking[5] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(nonDev_SaveNonDevDat(admin, finfo, nullptr, NONDEV_LOCATION_PRINTER, nullptr, 0, nonDevDat.data(),
                                   marking, sizeof marking));
  ClosePrinter(admin);

  std::vector<BYTE> dm = OldLayout(0x4006, 0x1005, 1400);
  ASSERT_EQ(Upgrade(dm, DmOrigin::Document), UPGRADE_UPGRADED);
  BYTE* list = nullptr;
  BYTE* block = nullptr;
  DWORD blockSize = 0;
  ASSERT_TRUE(nonDev_LoadNonDevDat(printer, finfo, nullptr, NONDEV_LOCATION_PRINTER, &list, nonDevDat.data(), &block,
                                   &blockSize));
  EXPECT_EQ(list, nullptr);  // a document's devmode moved nothing
  GlobalFree(block);

  ASSERT_EQ(Upgrade(dm, DmOrigin::PrinterDefault), UPGRADE_UPGRADED);
  ASSERT_TRUE(nonDev_LoadNonDevDat(printer, finfo, nullptr, NONDEV_LOCATION_PRINTER, &list, nonDevDat.data(), &block,
                                   &blockSize));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(GlobalSize(list), fax.size());
  ASSERT_EQ(blockSize, sizeof marking);
  EXPECT_EQ(std::memcmp(block, marking, sizeof marking), 0);
  GlobalFree(list);
  GlobalFree(block);
}

TEST_F(DevmodeUpgrade, TheTranslationTablesListWhatIsKnown) {
  int listed = 0, built = 0;
  for (const TransDmGeneration& g : TransDM_GenerationTbl()) {
    WORD previous = 0;
    for (const TransDmTable& t : g.tables) {
      EXPECT_GE(t.structVersion, g.lowest);
      EXPECT_LE(t.structVersion, g.highest);
      EXPECT_GT(t.structVersion, previous);
      previous = t.structVersion;
      EXPECT_LE(t.entries.size(), t.listedCount) << std::hex << t.structVersion;
      listed += t.listedCount;
      built += static_cast<int>(t.entries.size());
      for (const TransDmEntry& e : t.entries) {
        WORD type = 0;
        ASSERT_EQ(dma_GetInfo(e.id, &type, nullptr, nullptr, nullptr, devmode.data(), nullptr, nullptr, nullptr,
                              nullptr),
                  0)
            << std::hex << e.id;
        EXPECT_EQ(e.size != 0, e.type == CDM_TYPE_STRING || e.type == CDM_TYPE_LOGFONT) << std::hex << e.id;
      }
    }
  }
  EXPECT_EQ(listed, 440);
  EXPECT_EQ(built, 35);
}

// ---- Favourites --------------------------------------------------------------------

TEST_F(DevmodeUpgrade, FavouritesKeepTheirNonDevDat) {
  std::vector<BYTE> fav = devmode;
  Set(0x0127, fav, 4);
  Set(0x0747, fav, 1234);
  std::vector<BYTE> result(KVTDM_FULL_SIZE, 0);
  ASSERT_EQ(UpgradeUserSelDevmode(printer, fav.data(), fav.size(), result.data(), result.size()), UPGRADE_COPIED);
  EXPECT_EQ(result, fav);

  // Upgraded: the bytes behind the old devmode's dmSize + dmDriverExtra are its NonDevDat.
  std::vector<BYTE> old = fav;
  Put16(old, 220, 0x5010);
  Put16(old, 222, 0x1005);
  ASSERT_EQ(UpgradeUserSelDevmode(printer, old.data(), old.size(), result.data(), result.size()), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x0127, result), 4u);
  EXPECT_EQ(Get(0x0747, result), 1234u);
  EXPECT_EQ(Get(0x0701, result), 0x5120u);
  // An old size below what the devmode claims takes nothing behind it.
  ASSERT_EQ(UpgradeUserSelDevmode(printer, old.data(), 1556, result.data(), result.size()), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x0747, result), Get(0x0747, devmode));
  std::vector<BYTE> shortFav(old.begin(), old.begin() + 1000);
  ASSERT_EQ(UpgradeUserSelDevmode(printer, shortFav.data(), shortFav.size(), result.data(), result.size()),
            UPGRADE_DEFAULTS);
  EXPECT_EQ(std::vector<BYTE>(result.begin(), result.begin() + KVTDM_APP_SIZE), Defaults());
  EXPECT_EQ(UpgradeUserSelDevmode(printer, old.data(), old.size(), result.data(), 1556), UPGRADE_FAILED);
  EXPECT_EQ(UpgradeUserSelDevmode(nullptr, old.data(), old.size(), result.data(), result.size()), UPGRADE_FAILED);
}

}  // namespace

namespace {

// A model of a later format whose capabilities include saddle stapling (bit 45).
class DevmodeUpgradeSaddle : public DevmodeUpgrade {
 public:
  DevmodeUpgradeSaddle() {
    sourceEdits = {{"format    0x500", "format    0x1600"}, {"item 39 [0x00000003]", "item 39 [0x00002003]"}};
  }
};

TEST_F(DevmodeUpgradeSaddle, SaddleStaplingMovesToTheBookletSettings) {
  ASSERT_TRUE(qzLib_CheckCapability_Indirect(finfo->main, qzLib_CapabilityBit(0x2D)));
  struct Case {
    DWORD binding;  // 0x0141
    DWORD saddle;   // 0x0530
    DWORD outSaddle, outStaple, outBooklet, outFold;
  };
  const DWORD keep = 0xFFFFFFFF;
  for (const Case& c : {Case{2, 1, 0, 11, 5, 2}, Case{2, 0, 0, keep, keep, keep}, Case{1, 1, 0, keep, keep, keep}}) {
    std::vector<BYTE> dm = Current(0x5010, 0x1005);
    Set(0x0141, dm, c.binding);
    Set(0x0530, dm, c.saddle);
    ASSERT_EQ(Upgrade(dm), UPGRADE_UPGRADED);
    EXPECT_EQ(Get(0x0530, out), c.outSaddle);
    EXPECT_EQ(Get(0x0140, out), c.outStaple == keep ? Get(0x0140, dm) : c.outStaple);
    EXPECT_EQ(Get(0x01C0, out), c.outBooklet == keep ? Get(0x01C0, dm) : c.outBooklet);
    EXPECT_EQ(Get(0x01D1, out), c.outFold == keep ? Get(0x01D1, dm) : c.outFold);
  }
  // From 0x5040 on the setting stays.
  std::vector<BYTE> dm = Current(0x5040, 0x1005);
  Set(0x0141, dm, 1);
  Set(0x0530, dm, 1);
  ASSERT_EQ(Upgrade(dm), UPGRADE_UPGRADED);
  EXPECT_EQ(Get(0x0530, out), 1u);
}

}  // namespace
