// The colour-adjustment preview's colour-table conversion (per object range,
// for all objects, black and white) and the margin and booklet icon tables.
#include "ui-framework/preview/preview_lcc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "core/common/cil_color.h"
#include "platform/gdi/gdi.h"
#include "ui-framework/preview/preview_draw.h"

namespace {

// The sample picture as the plug-ins' resource file has it: one band per object range.
std::vector<BYTE> Sample() {
  // The bands match the per-object ranges of the conversion, so each range has its own part of the
  // picture. The table has 256 entries, which leaves 0, 1 and 128 upwards to show that nothing
  // else is written.
  ZkPlaceholderStyle st;
  st.width = 128;
  st.height = 96;
  st.bpp = 8;
  st.band_count = 3;
  st.band_first[0] = 2, st.band_last[0] = 97;
  st.band_first[1] = 98, st.band_last[1] = 113;
  st.band_first[2] = 114, st.band_last[2] = 127;
  return zk_placeholder_bitmap(LCC_BITMAP_ID, st);
}

// Stands in for the settings store. The failing ID makes one chosen read fail; its default of 0
// matches no setting that the conversion asks for.
struct Values {
  std::map<WORD, LONG> v;
  WORD failing = 0;
};
// A setting missing from the map reads as 0, so the rows below list only what matters to them.
WORD Read(void* context, WORD id, LONG* value) {
  auto* values = static_cast<Values*>(context);
  if (id == values->failing) return BMP_ERR_SETTING;
  const auto it = values->v.find(id);
  *value = it != values->v.end() ? it->second : 0;
  return BMP_OK;
}

// The table starts right after the 40-byte header, at 4 bytes per entry.
RGBQUAD Entry(const std::vector<BYTE>& dib, int i) {
  RGBQUAD q;
  std::memcpy(&q, dib.data() + 40 + 4 * i, 4);
  return q;
}
bool Same(RGBQUAD a, RGBQUAD b) { return std::memcmp(&a, &b, 4) == 0; }

// The entry converted as the printing path converts a pixel.
RGBQUAD Converted(RGBQUAD in, LONG lightness, LONG chroma, LONG contrast, bool grey) {
  // Works out the expected colour one entry at a time with the same colour functions, while the
  // code under test converts a whole range in one call. It therefore checks ranges, settings and
  // byte order, not the colour arithmetic itself. The steps must keep the same order: chroma
  // dropped for grey, transform or plain copy, then grey level.
  BYTE px[3] = {in.rgbBlue, in.rgbGreen, in.rgbRed}, out[3];
  if (grey) chroma = 0;
  if (lightness == 0 && chroma == 0 && contrast == 0) {
    std::memcpy(out, px, 3);
  } else {
    CIL_LCC_PARAM p{};
    cil_Create_LCC_Param_sBGR(&p, lightness, chroma, contrast);
    cil_LCC_Conv_sBGR(&p, px, out, 1);
  }
  if (grey) {
    BYTE level = 0;
    cil_ColorToFlatGray(out, &level, 1, 1);
    out[0] = out[1] = out[2] = level;
  }
  return RGBQUAD{out[0], out[1], out[2], in.rgbReserved};
}

// Header and colour table only, as the preview keeps it.
std::vector<BYTE> Working(const std::vector<BYTE>& dib) { return {dib.begin(), dib.begin() + 40 + 256 * 4}; }

// Settings for one run; a name is carried along so that a failed check tells which row it was.
struct Row {
  const char* name;
  std::map<WORD, LONG> settings;
};

// Runs each row through lcc_ConvertAll and compares all 256 entries with values computed one by
// one, including those that must stay unchanged.
TEST(ColourAdjustment, EachRangeIsConvertedFromTheResourcesColoursByItsKindsSettings) {
  const std::vector<BYTE> dib = Sample();
  // The per-object row sets one value for each kind: 275 is text lightness, 280 graphics chroma
  // and 285 image contrast. Its 274 belongs to the all-objects kind and must have no effect. The
  // plain black and white row sets chroma 80, which grey must ignore.
  const Row rows[] = {
      {"zero", {}},
      {"all objects", {{274, 30}, {278, -40}, {282, 20}}},
      {"per object", {{1314, 1}, {275, 50}, {280, 60}, {285, -70}, {274, 99}}},
      {"black and white", {{270, 1}, {274, 0}, {278, 80}, {282, 0}}},
      {"black and white per object", {{270, 1}, {1314, 1}, {277, -20}}},
  };
  for (const Row& r : rows) {
    Values values;
    values.v = r.settings;
    std::vector<BYTE> working = Working(dib);
    // Twice: the second conversion starts from the resource again.
    for (int pass = 0; pass < 2; ++pass)
      ASSERT_EQ(lcc_ConvertAll(Read, &values, working.data(), working.size(), dib.data(), dib.size()), BMP_OK)
          << r.name;
    const bool perObject = values.v[1314] == 1;
    const bool grey = values.v[270] == 1;
    for (int i = 0; i < 256; ++i) {
      // The working table began as a copy of the sample, so an entry outside 2 to 127 is expected
      // to equal the resource's own.
      RGBQUAD want = Entry(dib, i);
      if (i >= 2 && i <= 127) {
        // Restates the range table by hand: entry 97 is image, 98 to 113 text, and 114 onwards
        // graphics. Without the per-object setting, kind 3 covers them all.
        const WORD kind = !perObject ? 3 : i <= 97 ? 2 : i <= 113 ? 0 : 1;
        const LccIds& ids = kLccIds[kind];
        want = Converted(want, values.v[ids.lightness], values.v[ids.chroma], values.v[ids.contrast], grey);
      }
      ASSERT_TRUE(Same(Entry(working, i), want)) << r.name << " entry " << i;
    }
    // A direct check that the three bytes are equal, which does not depend on the expected values
    // computed above.
    if (grey) {
      for (int i = 2; i <= 127; ++i) {
        const RGBQUAD q = Entry(working, i);
        ASSERT_TRUE(q.rgbRed == q.rgbGreen && q.rgbGreen == q.rgbBlue) << r.name << " entry " << i;
      }
    }
  }
}

// Starts from a filled table instead of a copy, so an entry that was never written cannot pass by
// already having the right colour.
TEST(ColourAdjustment, AllZeroShowsTheResourcesOwnColoursExactly) {
  const std::vector<BYTE> dib = Sample();
  std::vector<BYTE> working = Working(dib);
  std::memset(working.data() + 40, 0x5A, 256 * 4);  // whatever an earlier paint left
  Values values;
  ASSERT_EQ(lcc_ConvertAll(Read, &values, working.data(), working.size(), dib.data(), dib.size()), BMP_OK);
  for (int i = 2; i <= 127; ++i) {
    const RGBQUAD w = Entry(working, i), d = Entry(dib, i);
    // Only the three colour bytes are compared, since the fourth keeps the fill value.
    ASSERT_EQ(std::memcmp(&w, &d, 3), 0) << i;
    ASSERT_EQ(w.rgbReserved, 0x5A) << i;  // the fourth byte stays as it was
  }
  // Entries outside the ranges are never written.
  EXPECT_EQ(Entry(working, 0).rgbRed, 0x5A);
  EXPECT_EQ(Entry(working, 200).rgbBlue, 0x5A);
}

TEST(ColourAdjustment, BadInputGivesItsResult) {
  const std::vector<BYTE> dib = Sample();
  std::vector<BYTE> working = Working(dib);
  Values values;
  values.failing = 1314;
  EXPECT_EQ(lcc_ConvertAll(Read, &values, working.data(), working.size(), dib.data(), dib.size()), BMP_ERR_SETTING);
  // Image and text come before graphics and read other IDs, so this run converts two ranges before
  // it fails on the third.
  values.failing = 280;  // graphics chroma, read only per object
  values.v[1314] = 1;
  EXPECT_EQ(lcc_ConvertAll(Read, &values, working.data(), working.size(), dib.data(), dib.size()), BMP_ERR_SETTING);
  LccConvRecord record{};
  // Kinds run from 0 to 3, so 4 is the first one refused.
  EXPECT_EQ(GetLCCValue(4, Read, &values, &record), BMP_ERR_OTHER);
  EXPECT_EQ(GetLCCValue(0, nullptr, &values, &record), BMP_ERR_ARGUMENT);
  // A picture whose colour table does not reach the range cannot be recoloured.
  ZkPlaceholderStyle st;
  st.width = st.height = 8;
  st.bpp = 8;
  std::vector<BYTE> small = zk_placeholder_bitmap(1, st);
  small[32] = 100;  // biClrUsed 100: entries 100 to 127 are missing
  // Header plus 100 entries is 440 bytes, so this header passes the check by itself; the refusal
  // below comes from last = 127 not being under 100.
  small.resize(40 + 100 * 4);
  record = LccConvRecord{2, 127, 10, 0, 0, 0, 0};
  EXPECT_EQ(ChangeInfoHeaderLCC(&record, working.data(), working.size(), small.data(), small.size()), BMP_ERR_ARGUMENT);
  // 100 bytes cannot hold the working picture's header and table of 40 + 256 x 4 = 1064 bytes.
  EXPECT_EQ(ChangeInfoHeaderLCC(&record, working.data(), 100, dib.data(), dib.size()), BMP_ERR_ARGUMENT);
  EXPECT_EQ(ChangeInfoHeaderLCC(nullptr, working.data(), working.size(), dib.data(), dib.size()), BMP_ERR_ARGUMENT);
  LccTable table;
  // 436 bytes is one entry short of the 440 that the header declares.
  EXPECT_FALSE(lcc_CheckHeader(small.data(), 40 + 99 * 4, &table));
  // Offset 14 is the low byte of the bit count, and depths above 8 are refused.
  small[14] = 24;  // no colour table to recolour
  EXPECT_FALSE(lcc_CheckHeader(small.data(), small.size(), &table));
}

TEST(MarginIcons, TheIconFollowsTheMarginSettingRotationAndControl) {
  struct Row {
    WORD rotation, margin;
    int control;
    int found;
    UINT icon;
  };
  // Each row is rotation, margin, control, found and icon. Rotation 1 with margin 1 tells the
  // controls apart: 1199 keeps its first icon 359 while 1205 moves to 369. Margin 9 is the first
  // past the table, and 1508 is a control of the other icon function.
  const Row rows[] = {
      {0, 0, 1199, 1, 363}, {3, 0, 1205, 1, 363}, {0, 1, 1199, 1, 359}, {2, 1, 1199, 1, 999},
      {1, 1, 1199, 1, 359}, {1, 1, 1205, 1, 369}, {2, 1, 1205, 1, 364}, {3, 5, 1205, 1, 371},
      {3, 6, 1199, 1, 998}, {0, 4, 1205, 1, 366}, {0, 9, 1199, 0, 0},   {0, 1, 1508, 0, 0},
  };
  for (const Row& r : rows) {
    UINT icon = 0;
    EXPECT_EQ(GetIconID(r.rotation, r.margin, r.control, &icon), r.found) << r.margin << " " << r.control;
    // The icon is compared only when one was found, as the row's 0 is just a filler otherwise.
    if (r.found) {
      EXPECT_EQ(icon, r.icon) << r.margin << " " << r.control << " rotation " << r.rotation;
    }
  }
  // 7 shows what 2 shows, 8 what 4 shows, at every rotation on both controls.
  for (int control : {1199, 1205})
    for (WORD rotation = 0; rotation < 4; ++rotation) {
      UINT a = 0, b = 0;
      GetIconID(rotation, 7, control, &a);
      GetIconID(rotation, 2, control, &b);
      EXPECT_EQ(a, b);
      GetIconID(rotation, 8, control, &a);
      GetIconID(rotation, 4, control, &b);
      EXPECT_EQ(a, b);
    }
  EXPECT_EQ(GetIconID(0, 1, 1199, nullptr), 0);
}

TEST(MarginIcons, BookletIconsByFlagAndDirection) {
  struct Row {
    DWORD flag, direction;
    int control;
    UINT icon;
  };
  // Direction 2 must act like any other value that is not 0, and control 4000 must fall into the
  // 1508 column.
  const Row rows[] = {{1, 2, 1531, 802}, {1, 2, 1508, 803}, {1, 0, 1531, 808}, {1, 0, 1508, 804},
                      {0, 1, 1531, 801}, {0, 1, 1508, 805}, {0, 0, 1531, 807}, {0, 0, 1508, 806},
                      {0, 0, 4000, 806}};
  for (const Row& r : rows) {
    UINT icon = 0;
    EXPECT_EQ(GetBookletIconID(r.flag, r.direction, r.control, &icon), 1);
    EXPECT_EQ(icon, r.icon) << r.flag << " " << r.direction << " " << r.control;
  }
  EXPECT_EQ(GetBookletIconID(0, 0, 1531, nullptr), 0);
}

}  // namespace
