// Merging application devmodes into the sample printer's default devmode: a
// table of public-only, own (both builds), foreign, truncated and lying
// devmodes, each in a heap block of exactly its size so that a read past it
// is caught under the address sanitizer; the reconciliation rules; the
// extension rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/devmode/cdm_modify.h"
#include "core/testing/sample_printer.h"
#include "platform/system/timeutil.h"

namespace {

void Put16(std::vector<BYTE>& dm, std::size_t off, WORD v) {
  if (off + 2 <= dm.size()) std::memcpy(dm.data() + off, &v, 2);
}
void Put32(std::vector<BYTE>& dm, std::size_t off, DWORD v) {
  if (off + 4 <= dm.size()) std::memcpy(dm.data() + off, &v, 4);
}

// A public part of another driver with the given fields; sizes as asked.
std::vector<BYTE> PublicPart(std::size_t bytes, WORD dmSize, WORD extra, DWORD fields) {
  std::vector<BYTE> dm(bytes, 0);
  Put16(dm, 64, 0x0401);
  Put16(dm, 68, dmSize);
  Put16(dm, 70, extra);
  Put32(dm, 72, fields);
  Put16(dm, 76, 2);     // landscape
  Put16(dm, 78, 8);     // A3
  Put16(dm, 86, 3);     // copies
  Put16(dm, 94, 2);     // long-edge duplex
  Put16(dm, 100, 1);    // collate
  Put32(dm, 188, 1);    // ICM method
  Put32(dm, 196, 1);    // media type
  return dm;
}

constexpr DWORD kAppFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DUPLEX | DM_COLLATE | DM_MEDIATYPE;

class Merge : public SamplePrinter {
 public:
  // The output starts as the printer's default devmode.
  int Run(const std::vector<BYTE>& input, std::size_t inputBytes, WORD mode = CDM_MERGE_STRICT,
          DmBuild build = DmBuild::Older) {
    out = build == DmBuild::Older ? devmode : newerDefault;
    // An exact-size block: the vector's storage is the input and nothing more.
    std::vector<BYTE> exact(input);
    return cdm_ModifyDevmode(finfo, out.data(), out.size(), exact.empty() ? nullptr : exact.data(), inputBytes,
                             printerData.data(), printer, mode, build);
  }
  std::vector<BYTE> Own(DmBuild build = DmBuild::Older) {
    const std::vector<BYTE>& from = build == DmBuild::Older ? devmode : newerDefault;
    return std::vector<BYTE>(from.begin(), from.begin() + KVTDM_APP_SIZE);
  }
  void SetUp() override {
    SamplePrinter::SetUp();
    ASSERT_EQ(cdm_SetDefaultDevmode(finfo, newerDefault.data(), newerDefault.size(), nullptr, kPrinterName,
                                    DmBuild::Newer),
              1);
  }
  std::vector<BYTE> out;
  std::vector<BYTE> newerDefault = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
};

// Public fields of the merged output; the private marker 0x0127 (N-up) tells
// whether the private part came across.
struct Expect {
  WORD orientation;
  WORD paper;
  WORD copies;
  WORD duplex;
  WORD collate;
  DWORD nup;
};
constexpr Expect kDefaults{1, 9, 1, 1, 0, 0};  // portrait, the sample's default
constexpr Expect kPublicTaken{2, 8, 3, 2, 1, 0};
constexpr Expect kOwnTaken{2, 8, 3, 2, 1, 4};

struct InputCase {
  const char* what;
  std::function<std::vector<BYTE>(Merge&)> make;
  std::size_t bytes;  // 0: the vector's size; KVTDM_SIZE_UNKNOWN: its own claim
  DmBuild build;
  Expect expect;
};

std::vector<BYTE> OwnMarked(Merge& m, DmBuild build, std::size_t bytes, WORD dmSize = 220, WORD extra = 1336) {
  std::vector<BYTE> dm = m.Own(build);
  std::vector<BYTE> pub = PublicPart(KVTDM_PUBLIC_SIZE, dmSize, extra, kAppFields);
  std::memcpy(dm.data() + 64, pub.data() + 64, KVTDM_PUBLIC_SIZE - 64);
  Merge::Set(0x0127, dm, 4);
  dm.resize(bytes, 0);
  return dm;
}

TEST_F(Merge, ApplicationDevmodes) {
  const InputCase cases[] = {
      {"public part only", [](Merge&) { return PublicPart(220, 220, 0, kAppFields); }, 0, DmBuild::Older,
       kPublicTaken},
      {"public part, size unknown", [](Merge&) { return PublicPart(220, 220, 0, kAppFields); }, KVTDM_SIZE_UNKNOWN,
       DmBuild::Older, kPublicTaken},
      {"own, older build", [](Merge& m) { return OwnMarked(m, DmBuild::Older, 1556); }, 0, DmBuild::Older, kOwnTaken},
      {"own full form, size unknown", [](Merge& m) { return OwnMarked(m, DmBuild::Older, 1556); },
       KVTDM_SIZE_UNKNOWN, DmBuild::Older, kOwnTaken},
      {"own, newer build", [](Merge& m) { return OwnMarked(m, DmBuild::Newer, 1556); }, 0, DmBuild::Newer, kOwnTaken},
      {"newer build's own in the older", [](Merge& m) { return OwnMarked(m, DmBuild::Newer, 1556); }, 0,
       DmBuild::Older, kPublicTaken},
      {"another driver's", [](Merge&) {
         std::vector<BYTE> dm = PublicPart(720, 220, 500, kAppFields);
         for (std::size_t i = 220; i < dm.size(); ++i) dm[i] = static_cast<BYTE>(i * 7);
         return dm;
       }, 0, DmBuild::Older, kPublicTaken},
      {"own, truncated to 600", [](Merge& m) { return OwnMarked(m, DmBuild::Older, 600); }, 0, DmBuild::Older,
       kPublicTaken},
      {"public part cut at 150", [](Merge&) { return PublicPart(150, 220, 0, kAppFields); }, 0, DmBuild::Older,
       kDefaults},
      {"public part cut at 200", [](Merge&) { return PublicPart(200, 220, 0, kAppFields); }, 0, DmBuild::Older,
       kPublicTaken},
      {"lying dmSize 2000", [](Merge&) { return PublicPart(220, 2000, 0, kAppFields); }, 0, DmBuild::Older,
       kPublicTaken},
      {"lying dmDriverExtra 5184", [](Merge& m) { return OwnMarked(m, DmBuild::Older, 1556, 220, 5184); }, 0,
       DmBuild::Older, kPublicTaken},
      {"dmSize 180", [](Merge&) { return PublicPart(220, 180, 40, kAppFields); }, 0, DmBuild::Older, kDefaults},
      {"dmSize 212 with 1,548 bytes", [](Merge& m) { return OwnMarked(m, DmBuild::Older, 1548, 212); }, 0,
       DmBuild::Older, kPublicTaken},
      {"dmSize 212 in 1,556 bytes", [](Merge& m) { return OwnMarked(m, DmBuild::Older, 1556, 212); }, 0,
       DmBuild::Older, kOwnTaken},
      {"claims nothing", [](Merge&) { return PublicPart(220, 0, 0, kAppFields); }, 0, DmBuild::Older, kDefaults},
      {"fewer bytes than its size fields", [](Merge&) { return PublicPart(60, 220, 0, kAppFields); }, 0,
       DmBuild::Older, kDefaults},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> in = c.make(*this);
    ASSERT_EQ(Run(in, c.bytes == 0 ? in.size() : c.bytes, CDM_MERGE_STRICT, c.build), 1);
    EXPECT_EQ(Get(0x0007, out), c.expect.orientation);
    EXPECT_EQ(Get(0x0008, out), c.expect.paper);
    EXPECT_EQ(Get(0x000C, out), c.expect.copies);
    EXPECT_EQ(Get(0x0010, out), c.expect.duplex);
    EXPECT_EQ(Get(0x0012, out), c.expect.collate);
    EXPECT_EQ(Get(0x0127, out), c.expect.nup);
    EXPECT_EQ(Get(0x0102, out), kvtdm_DriverVersion(c.build));
    // The private part's tail past a 212-byte public part's end stays the output's.
    EXPECT_EQ(std::vector<BYTE>(out.begin() + 1548, out.begin() + KVTDM_APP_SIZE),
              std::vector<BYTE>((c.build == DmBuild::Older ? devmode : newerDefault).begin() + 1548,
                                (c.build == DmBuild::Older ? devmode : newerDefault).begin() + KVTDM_APP_SIZE));
  }
}

TEST_F(Merge, NullsAndModes) {
  std::vector<BYTE> in = PublicPart(220, 220, 0, kAppFields);
  out = devmode;
  EXPECT_EQ(cdm_ModifyDevmode(finfo, out.data(), out.size(), nullptr, 0, printerData.data(), printer, 2), 1);
  EXPECT_EQ(out, devmode);
  EXPECT_EQ(cdm_ModifyDevmode(finfo, nullptr, 0, in.data(), in.size(), printerData.data(), printer, 2), 0);
  EXPECT_EQ(cdm_ModifyDevmode(finfo, out.data(), out.size(), in.data(), in.size(), nullptr, printer, 2), 0);
  EXPECT_EQ(cdm_ModifyDevmode(finfo, out.data(), 1000, in.data(), in.size(), printerData.data(), printer, 2), 0);
  EXPECT_EQ(cdm_ModifyDevmode(finfo, out.data(), out.size(), in.data(), in.size(), printerData.data(), printer, 4), 0);
  EXPECT_EQ(out, devmode);
}

TEST_F(Merge, AFailedMergeLeavesTheOutputAsItWas) {
  std::vector<BYTE> in = OwnMarked(*this, DmBuild::Older, 1556);
  zk_version_fail();  // the supported fields cannot be known
  const std::vector<BYTE> pdBefore = printerData;
  EXPECT_EQ(Run(in, in.size()), 0);
  EXPECT_EQ(out, devmode);
  EXPECT_EQ(printerData, pdBefore);
}

TEST_F(Merge, FieldRules) {
  // The driver's own devmode without application zoom keeps the output's dmScale.
  std::vector<BYTE> in = Own();
  Set(0x000B, in, 50);
  Set(0x0006, in, Get(0x0006, in) | DM_SCALE);
  Set(0x052C, in, 0);
  ASSERT_EQ(Run(in, in.size()), 1);
  EXPECT_EQ(Get(0x000B, out), Get(0x000B, devmode));
  EXPECT_EQ(Get(0x0006, out) & DM_SCALE, 0u);  // zoom off clears the bit
  Set(0x052C, in, 1);
  ASSERT_EQ(Run(in, in.size()), 1);
  EXPECT_EQ(Get(0x000B, out), 50u);
  EXPECT_NE(Get(0x0006, out) & DM_SCALE, 0u);

  // Orientation and scale: an application's value the model offers is taken,
  // one it does not offer keeps the printer's (portrait, 100 %).
  struct PublicValue {
    const char* what;
    WORD id;
    DWORD field;
    std::size_t offset;
    WORD value;
    DWORD expect;
  };
  const PublicValue values[] = {
      {"landscape", 0x0007, DM_ORIENTATION, 76, 2, 2}, {"orientation 3", 0x0007, DM_ORIENTATION, 76, 3, 1},
      {"orientation 0", 0x0007, DM_ORIENTATION, 76, 0, 1}, {"scale 100", 0x000B, DM_SCALE, 84, 100, 100},
      {"scale 0", 0x000B, DM_SCALE, 84, 0, 100},
  };
  for (const PublicValue& v : values) {
    SCOPED_TRACE(v.what);
    in = PublicPart(220, 220, 0, v.field);
    Put16(in, v.offset, v.value);
    ASSERT_EQ(Run(in, in.size(), CDM_MERGE_STRICT), 1);
    EXPECT_EQ(Get(v.id, out), v.expect);
  }

  // dmCopies 0 fails its check and is not taken; the merge still succeeds.
  in = PublicPart(220, 220, 0, DM_COPIES);
  Put16(in, 86, 0);
  ASSERT_EQ(Run(in, in.size()), 1);
  EXPECT_EQ(Get(0x000C, out), 1u);
  // Above the device's maximum: strict refuses, lenient takes it.
  Put16(in, 86, 1000);
  ASSERT_EQ(Run(in, in.size(), CDM_MERGE_STRICT), 1);
  EXPECT_EQ(Get(0x000C, out), 1u);
  ASSERT_EQ(Run(in, in.size(), CDM_MERGE_LENIENT), 1);
  EXPECT_EQ(Get(0x000C, out), 1000u);

  // Resolution: lenient takes a positive dmPrintQuality for both directions;
  // strict takes the pair only when the device lists it.
  in = PublicPart(220, 220, 0, DM_PRINTQUALITY | DM_YRESOLUTION);
  Put16(in, 90, 300);
  Put16(in, 96, 300);
  ASSERT_EQ(Run(in, in.size(), CDM_MERGE_LENIENT), 1);
  EXPECT_EQ(Get(0x0014, out), 300u);
  EXPECT_EQ(Get(0x0015, out), 300u);
  EXPECT_EQ(Get(0x0006, out) & 0x2400, 0x2400u);
  ASSERT_EQ(Run(in, in.size(), CDM_MERGE_STRICT), 1);
  EXPECT_EQ(Get(0x0014, out), Get(0x0014, devmode));
  Put16(in, 90, 1200);
  Put16(in, 96, 1200);
  ASSERT_EQ(Run(in, in.size(), CDM_MERGE_STRICT), 1);
  EXPECT_EQ(Get(0x000E, out), 0x04B004B0u);

  // The greyscale restriction wins over the application's colour.
  in = PublicPart(220, 220, 0, DM_COLOR);
  Put16(in, 92, 2);
  Set(0x1452, printerData, 1);
  ASSERT_EQ(Run(in, in.size()), 1);
  EXPECT_EQ(Get(0x010E, out), 1u);
  EXPECT_NE(Get(0x0006, out) & DM_COLOR, 0u);
  Set(0x1452, printerData, 0);

  // TrueType as bitmap; ICM method from the ICM mode.
  in = PublicPart(220, 220, 0, DM_TTOPTION);
  Put16(in, 98, 1);
  ASSERT_EQ(Run(in, in.size()), 1);
  EXPECT_EQ(Get(0x0124, out), 1u);
  EXPECT_EQ(Get(0x0016, out), 1u);
  EXPECT_NE(Get(0x0006, out) & DM_ICMMETHOD, 0u);
}

TEST_F(Merge, ReconciliationHelpers) {
  std::vector<BYTE> dm = devmode;
  // font_subst and dmTTOption.
  Set(0x0124, dm, 2);
  Set(0x0011, dm, 2);
  ASSERT_EQ(cdmConvertTTOptionAndFontType(dm.data(), dm.size(), printerData.data(), 0x0011), 1);
  EXPECT_EQ(Get(0x0124, dm), 2u);
  Set(0x0124, dm, 0);
  ASSERT_EQ(cdmConvertTTOptionAndFontType(dm.data(), dm.size(), printerData.data(), 0x0011), 1);
  EXPECT_EQ(Get(0x0124, dm), 0u);
  Set(0x0124, dm, 1);
  ASSERT_EQ(cdmConvertTTOptionAndFontType(dm.data(), dm.size(), printerData.data(), 0x0124), 1);
  EXPECT_EQ(Get(0x0011, dm), 1u);
  Set(0x0124, dm, 2);
  ASSERT_EQ(cdmConvertTTOptionAndFontType(dm.data(), dm.size(), printerData.data(), 0x0124), 1);
  EXPECT_EQ(Get(0x0011, dm), 3u);
  EXPECT_EQ(cdmConvertTTOptionAndFontType(dm.data(), dm.size(), printerData.data(), 0x0007), 0);

  // Colour mode and dmColor.
  for (WORD color : {WORD{1}, WORD{2}}) {
    Set(0x000F, dm, color);
    ASSERT_EQ(cdmdmColorToColorMode(dm.data(), dm.size(), printerData.data()), 1);
    EXPECT_EQ(Get(0x010E, dm), color == 2 ? 0u : 1u);
  }
  for (WORD mode : {WORD{0}, WORD{1}, WORD{2}}) {
    Set(0x010E, dm, mode);
    ASSERT_EQ(cdmColorModeTodmColor(dm.data(), dm.size(), printerData.data()), 1);
    EXPECT_EQ(Get(0x000F, dm), mode == 0 ? 2u : 1u);
  }
  EXPECT_EQ(cdmGetColorFromColorCapability(1, 1), 1);
  EXPECT_EQ(cdmGetColorFromColorCapability(1, 2), 2);
  EXPECT_EQ(cdmGetColorFromColorCapability(2, 1), 2);
  EXPECT_EQ(cdmGetPrinterColor(finfo), 2);
  Set(0x0554, dm, 1);
  EXPECT_EQ(cdm_GetUsedmColorSetByAppWithDMEandRestrictColorMode(finfo, dm.data(), dm.size(), printerData.data()), 1);
  Set(0x1452, printerData, 1);
  EXPECT_EQ(cdm_GetUsedmColorSetByAppWithDMEandRestrictColorMode(finfo, dm.data(), dm.size(), printerData.data()), 0);
  Set(0x1452, printerData, 0);

  // Paper sides follow the custom-size flag.
  Set(0x0533, dm, 1);
  ASSERT_EQ(cdmEnableDmPaperWidthLength(dm.data(), dm.size()), 1);
  EXPECT_EQ(Get(0x0006, dm) & 0x000C, 0x000Cu);
  Set(0x0533, dm, 0);
  ASSERT_EQ(cdmEnableDmPaperWidthLength(dm.data(), dm.size()), 1);
  EXPECT_EQ(Get(0x0006, dm) & 0x000C, 0u);

  // Tray linking: modes 0 and 2 do not link; the skip values stay apart.
  struct Tray {
    DWORD linking;
    WORD source;
    WORD bin;
  };
  for (const Tray& t : {Tray{0, 257, 1}, Tray{2, 257, 1}, Tray{1, 257, 257}, Tray{1, 15, 1}}) {
    Set(0x01C9, dm, t.linking);
    Set(0x000D, dm, t.source);
    Set(0x0109, dm, 1);
    ASSERT_EQ(cdmDefaultSourceToInputBin(dm.data(), dm.size(), printerData.data()), 1);
    EXPECT_EQ(Get(0x0109, dm), t.bin) << t.linking << " " << t.source;
  }
  Set(0x01C9, dm, 1);
  Set(0x0109, dm, 258);
  Set(0x000D, dm, 7);
  ASSERT_EQ(cdmInputBinToDefaultSource(dm.data(), dm.size(), printerData.data()), 1);
  EXPECT_EQ(Get(0x000D, dm), 7u);
  Set(0x0109, dm, 2);
  ASSERT_EQ(cdmInputBinToDefaultSource(dm.data(), dm.size(), printerData.data()), 1);
  EXPECT_EQ(Get(0x000D, dm), 2u);

  // ICM method.
  Set(0x0125, dm, 3);
  ASSERT_EQ(cdmIcmModeToIcmMethod(dm.data(), dm.size(), printerData.data()), 1);
  EXPECT_EQ(Get(0x0016, dm), 2u);

  // The adjusted-object mask: per object kind the first three groups, else the fourth.
  for (WORD id = 0x0112; id <= 0x011D; ++id) Set(id, dm, 0);
  Set(0x0117, dm, 5);
  Set(0x011D, dm, static_cast<DWORD>(static_cast<WORD>(-3)));
  Set(0x0116, dm, 1);
  Set(0x0522, dm, 1);
  ASSERT_EQ(cdmAdjustObjectSet(dm.data(), dm.size(), printerData.data()), 1);
  EXPECT_EQ(Get(0x0111, dm), 1u | 4u);
  Set(0x0522, dm, 0);
  ASSERT_EQ(cdmAdjustObjectSet(dm.data(), dm.size(), printerData.data()), 1);
  EXPECT_EQ(Get(0x0111, dm), 7u);

  // A devmode too short for a private setting is refused, not read.
  EXPECT_EQ(cdmIcmModeToIcmMethod(dm.data(), 1000, printerData.data()), 0);
}

// ---- Extension rules -----------------------------------------------------------------

class MergeWithDme : public Merge {
 public:
  int RunDme(const std::vector<BYTE>& input, WORD mode = CDM_MERGE_STRICT) {
    out = devmode;
    std::vector<BYTE> exact(input);
    return cdm_ModifyDevmodeWithDME(finfo, out.data(), out.size(), exact.data(), exact.size(), printerData.data(),
                                    printer, mode);
  }
};

TEST_F(MergeWithDme, TraysMediaCollateResolutionAndColour) {
  UseDme(u"bin.WindowsValue=1|media.WindowsValue=1|media.merge=1|collate.merge=2|resolution.merge=1|"
         u"resolution.mode=1|color.mode=1");
  std::vector<BYTE> in = PublicPart(220, 220, 0,
                                    DM_DEFAULTSOURCE | DM_MEDIATYPE | DM_COLLATE | DM_PRINTQUALITY | DM_COLOR);
  Put16(in, 88, 11);   // an application's large-capacity tray: the driver's 4
  Put32(in, 196, 2);   // media 2 converts to 3
  Put16(in, 100, 1);
  Put16(in, 90, 300);
  Put16(in, 92, 1);    // monochrome

  // Without the printer's switch the extension is not used.
  ASSERT_EQ(RunDme(in, CDM_MERGE_LENIENT), 1);
  EXPECT_EQ(Get(0x000D, out), 11u);
  EXPECT_EQ(Get(0x0012, out), 1u);

  Set(0x1451, printerData, 1);
  ASSERT_EQ(RunDme(in, CDM_MERGE_LENIENT), 1);
  EXPECT_EQ(Get(0x000D, out), 4u);
  EXPECT_EQ(Get(0x0018, out), 3u);
  EXPECT_EQ(Get(0x0184, out), 3u);
  EXPECT_EQ(Get(0x01C5, out), 3u);
  EXPECT_EQ(Get(0x0012, out), Get(0x0012, devmode));  // collate.merge=2 with dmCollate 1: not taken
  EXPECT_EQ(Get(0x010E, out), 1u);                     // colour rule: not colour gives greyscale
  // The extension's resolution mode makes even a strict merge lenient.
  ASSERT_EQ(RunDme(in, CDM_MERGE_STRICT), 1);
  EXPECT_EQ(Get(0x0014, out), 300u);
  EXPECT_EQ(Get(0x0015, out), 300u);
  // Without a section the extension is off whatever the printer says.
  DMETbl_DestroyDmeHandle(finfo->dme);
  finfo->dme = DMETbl_CreateFromSection(nullptr);
  ASSERT_EQ(dme_IsEnableDME(finfo->dme), 0);
  ASSERT_EQ(RunDme(in, CDM_MERGE_LENIENT), 1);
  EXPECT_EQ(Get(0x000D, out), 11u);
}

TEST_F(MergeWithDme, FieldsRemovedByTheExtension) {
  UseDme(u"fields.COPIES=1");
  Set(0x1451, printerData, 1);
  std::vector<BYTE> in = PublicPart(220, 220, 0, kAppFields);
  ASSERT_EQ(RunDme(in), 1);
  EXPECT_EQ(Get(0x000C, out), 1u);
  EXPECT_EQ(Get(0x0007, out), 2u);
}

}  // namespace
