// Devmode extension tables: built-in values, file properties, repeated keys and
// the conversion of application values both ways.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string_view>

#include "core/common/preconfig_cfg.h"
#include "core/devmode/dme_table.h"
#include "core/devmode/kvtdevmode.h"

using namespace std::string_view_literals;

namespace {

// Owns one handle for the length of a test. The implicit copy would share h and destroy it twice,
// so each test builds its Dme in place and passes it on by reference.
struct Dme {
  explicit Dme(std::u16string_view lines) {
    WCHAR* s = CFG_MakeSectionData(lines);
    h = DMETbl_CreateFromSection(s);
    // The section text is released before the first query, so every expectation also relies on the
    // handle keeping nothing that points into it.
    CFG_FreeSectionData(s);
  }
  Dme() : h(DMETbl_CreateFromSection(nullptr)) {}
  ~Dme() { DMETbl_DestroyDmeHandle(h); }
  DmeHandle* h;
};

DWORD Convert(const Dme& d, int feature, DWORD v) {
  // The preset makes a call that returns DME_OK without writing its output show up as a wrong
  // value.
  DWORD out = 0xDEAD;
  EXPECT_EQ(dme_ConvertToInternalValue(d.h, feature, v, &out), DME_OK);
  return out;
}

}  // namespace

TEST(Dme, WithoutSectionTheBuiltInsHoldAndItIsOff) {
  Dme d;
  ASSERT_NE(d.h, nullptr);
  EXPECT_EQ(dme_IsEnableDME(d.h), 0);
  EXPECT_EQ(dme_IsEnableFormDB(d.h), 0);
  WORD v = 0;
  EXPECT_EQ(dme_GetMergeMode(d.h, DME_FEATURE_COLLATE, &v), DME_OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(dme_GetMergeMode(d.h, DME_FEATURE_MEDIA, &v), DME_OK);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(dme_GetModeFlag(d.h, DME_FEATURE_COLOR, &v), DME_OK);
  EXPECT_EQ(v, 0);
  // Feature numbers outside a query's set give -2 and leave the output alone.
  v = 77;
  EXPECT_EQ(dme_GetMergeMode(d.h, DME_FEATURE_FIELDS, &v), DME_ERR_FEATURE);
  EXPECT_EQ(dme_GetMergeMode(d.h, DME_FEATURE_COLOR, &v), DME_ERR_FEATURE);
  EXPECT_EQ(dme_GetModeFlag(d.h, DME_FEATURE_BIN, &v), DME_ERR_FEATURE);
  EXPECT_EQ(v, 77);
  EXPECT_EQ(dme_GetMergeMode(nullptr, DME_FEATURE_BIN, &v), DME_ERR_NULL);
  EXPECT_EQ(dme_IsEnableDME(nullptr), 0);
  // Identity entries; unknown values pass through.
  EXPECT_EQ(Convert(d, DME_FEATURE_BIN, 11), 11u);
  // Conversion does not depend on the enabled flag: it is 0 here, and the call still returns
  // DME_OK.
  EXPECT_EQ(Convert(d, DME_FEATURE_BIN, 999), 999u);
  DWORD out = 0;
  // A feature without a value table gives -1, the same code as a null handle, not the -2 of the
  // merge and mode queries.
  EXPECT_EQ(dme_ConvertToInternalValue(d.h, DME_FEATURE_RESOLUTION, 1, &out), DME_ERR_NULL);
  EXPECT_EQ(dme_ConvertToInternalValue(d.h, DME_FEATURE_COLOR, 1, &out), DME_ERR_NULL);
}

TEST(Dme, WindowsValueTablesPreferTheDifferingPair) {
  // The sv suffix keeps the literal's full length; a plain pointer conversion would stop at the
  // first \0 and lose the media key.
  Dme d(u"bin.WindowsValue=1\0media.WindowsValue=1\0"sv);
  EXPECT_EQ(dme_IsEnableDME(d.h), 1);
  struct Case {
    int feature;
    DWORD app, internal;
  } cases[] = {{DME_FEATURE_BIN, 11, 4}, {DME_FEATURE_BIN, 14, 1}, {DME_FEATURE_BIN, 8, 1},
               {DME_FEATURE_BIN, 7, 7},  {DME_FEATURE_BIN, 3, 3},  {DME_FEATURE_BIN, 4, 4},
               {DME_FEATURE_MEDIA, 2, 3}, {DME_FEATURE_MEDIA, 1, 0}, {DME_FEATURE_MEDIA, 3, 1},
               {DME_FEATURE_MEDIA, 13, 13}};
  for (const Case& c : cases) EXPECT_EQ(Convert(d, c.feature, c.app), c.internal) << c.app;
}

TEST(Dme, RepeatedKeysMapEveryApplicationValue) {
  // The key names the driver's value and the number is the application's: TRAY1=100 turns 100 into
  // 1. A second TRAY1 line adds 101 beside 100 and does not replace it.
  Dme d(u"bin.TRAY1=100\0bin.TRAY1=101\0bin.MANUAL=3\0bin.TRAY2=x\0media.PAPER_THICK=40\0bin.default=7\0"sv);
  EXPECT_EQ(Convert(d, DME_FEATURE_BIN, 100), 1u);
  EXPECT_EQ(Convert(d, DME_FEATURE_BIN, 101), 1u);
  // The existing {3, 3} entry is taken over by MANUAL.
  EXPECT_EQ(Convert(d, DME_FEATURE_BIN, 3), 4u);
  EXPECT_EQ(Convert(d, DME_FEATURE_MEDIA, 40), 1u);
  // bin.default replaces unknown values.
  EXPECT_EQ(Convert(d, DME_FEATURE_BIN, 555), 7u);
}

TEST(Dme, FieldsAndMergedFields) {
  Dme d(u"fields.SCALE=1\0fields.FORMNAME=2\0collate.merge=2\0resolution.merge=0\0media.merge=1\0formdb.mode=1\0"sv);
  EXPECT_EQ(dme_IsEnableFormDB(d.h), 1);
  DWORD f = 0;
  // A field set to 1 loses its bit and one set to 2 gains it, whatever was sent: SCALE goes,
  // FORMNAME appears, and COPIES, which has no key, passes through.
  ASSERT_EQ(dme_GetFields(d.h, DM_SCALE | DM_COPIES, &f), DME_OK);
  EXPECT_EQ(f, DM_COPIES | DM_FORMNAME);
  // collate.merge=2: a dmCollate of 1 converts to 1 and clears DM_COLLATE; 0 sets it.
  ASSERT_EQ(dme_GetMergedFields(d.h, DM_COLLATE | DM_PRINTQUALITY | DM_SCALE, 1, &f), DME_OK);
  // resolution.merge=0 drops DM_PRINTQUALITY, media.merge=1 adds DM_MEDIATYPE, and the built-in
  // bin merge adds DM_DEFAULTSOURCE. The fields keys have acted too, so SCALE is gone and FORMNAME
  // is set.
  EXPECT_EQ(f, DM_FORMNAME | DM_DEFAULTSOURCE | DM_MEDIATYPE);
  ASSERT_EQ(dme_GetMergedFields(d.h, 0, 0, &f), DME_OK);
  EXPECT_EQ(f, DM_FORMNAME | DM_COLLATE | DM_DEFAULTSOURCE | DM_MEDIATYPE);
  // Built-ins: collate, resolution and bin merge, media does not.
  Dme plain(u"x=1\0"sv);
  ASSERT_EQ(dme_GetMergedFields(plain.h, DM_MEDIATYPE, 0, &f), DME_OK);
  // Merge 0 removes a bit that was sent, here DM_MEDIATYPE. The single resolution setting governs
  // both DM_PRINTQUALITY and DM_YRESOLUTION.
  EXPECT_EQ(f, DM_COLLATE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_DEFAULTSOURCE);
}

TEST(Dme, PropertiesAreReadOnlyWhereAccepted) {
  Dme d(u"color.merge=5\0color.mode=2\0fields.merge=3\0collate.mode=9\0resolution.mode=1\0"
        u"collate.COLLATE_TRUE=5\0"sv);
  WORD v = 0;
  EXPECT_EQ(dme_GetModeFlag(d.h, DME_FEATURE_COLOR, &v), DME_OK);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(dme_GetModeFlag(d.h, DME_FEATURE_RESOLUTION, &v), DME_OK);
  EXPECT_EQ(v, 1);
  // A property the feature does not accept stays at 0xFFFF whatever the file says. The struct is
  // read directly because dme_GetMergeMode refuses this feature.
  EXPECT_EQ(d.h->features[DME_FEATURE_FIELDS].merge, 0xFFFF);
  EXPECT_EQ(d.h->features[DME_FEATURE_COLLATE].mode, 0xFFFF);
  EXPECT_EQ(Convert(d, DME_FEATURE_COLLATE, 5), 1u);
}

TEST(Dme, ConvertDevmodeInPlaceAndRefusesShortBuffers) {
  Dme d(u"bin.WindowsValue=1\0media.WindowsValue=1\0collate.COLLATE_TRUE=7\0"sv);
  KVTDEVMODE dm{};
  dm.dm.dmCollate = 7;
  dm.dm.dmDefaultSource = 11;
  dm.dm.dmMediaType = 2;
  auto* bytes = reinterpret_cast<BYTE*>(&dm);
  // Conversion in place must run once per devmode: media 2 becomes 3 here, and a second pass would
  // turn that 3 into 1.
  ASSERT_EQ(dme_ConvertDevmode(d.h, bytes, sizeof dm), DME_OK);
  EXPECT_EQ(dm.dm.dmCollate, 1);
  EXPECT_EQ(dm.dm.dmDefaultSource, 4);
  EXPECT_EQ(dm.dm.dmMediaType, 3u);
  // One byte less than the 220-byte public part. The buffer itself is still full size, so the
  // refusal rests on the length argument alone.
  EXPECT_EQ(dme_ConvertDevmode(d.h, bytes, 219), DME_ERR_FIELD);
  EXPECT_EQ(dme_ConvertDevmode(d.h, nullptr, 220), DME_ERR_NULL);
  EXPECT_EQ(dme_ConvertDevmode(nullptr, bytes, 220), DME_ERR_NULL);
}

TEST(Dme, PublicValuesMapBothWays) {
  Dme d(u"bin.WindowsValue=1\0media.WindowsValue=1\0collate.COLLATE_TRUE=7\0bin.TRAY3=40\0"sv);
  struct Case {
    int feature;
    DWORD app, internal, back;
  } cases[] = {
      {DME_FEATURE_BIN, 11, 4, 4},      // the manual tray keeps its own number on the way back
      {DME_FEATURE_BIN, 14, 1, 14},     // tray 1 goes back as the first application number that means it
      {DME_FEATURE_BIN, 40, 2, 2},      // an added number maps one way; tray 3 still has {2, 2}
      {DME_FEATURE_BIN, 999, 999, 999}, // unknown numbers pass both ways
      {DME_FEATURE_MEDIA, 1, 0, 1},
      {DME_FEATURE_MEDIA, 2, 3, 2},
      {DME_FEATURE_MEDIA, 13, 13, 13},
      {DME_FEATURE_COLLATE, 7, 1, 7},
      {DME_FEATURE_COLLATE, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(d, c.feature, c.app), c.internal) << c.app;
    DWORD back = 0;
    // The way back starts from the table's internal value, not from Convert's result, so an error
    // in one direction does not disturb the check of the other.
    ASSERT_EQ(dme_ConvertToExternalValue(d.h, c.feature, c.internal, &back), DME_OK);
    EXPECT_EQ(back, c.back) << c.app;
  }
  DWORD out = 0;
  EXPECT_EQ(dme_ConvertToExternalValue(d.h, DME_FEATURE_RESOLUTION, 1, &out), DME_ERR_NULL);
  EXPECT_EQ(dme_ConvertToExternalValue(nullptr, DME_FEATURE_BIN, 1, &out), DME_ERR_NULL);
}
