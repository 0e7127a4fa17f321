// The Graphics tab's tables against their templates, the positions the
// display procedures pick, and the tab run in a sheet: what the colour
// correction method shows, the Default button under the fax print type,
// per-object adjustment, and the pictures of every page.
#include "ui-pages/docgraphics/graphics_tab.h"

#include <gtest/gtest.h>

#include "ui-pages/doctest/model_variants.h"
#include "ui-pages/docgraphics/graphics_test_support.h"
#include "ui-pages/doctest/template_check.h"

namespace {

TEST(GraphicsTables, EveryControlIsInItsTemplate) {
  const auto templates = zkReadTemplates(zkSourceFile("ui-pages/docgraphics/graphics_templates.txt"));
  zkExpectTableInTemplate(templates, GRP_TMPL_COLOUR, uiWndInfoGraphicsColor);
  zkExpectTableInTemplate(templates, GRP_TMPL_MONO, uiWndInfoGrpMono);
  zkExpectTableInTemplate(templates, GRP_TMPL_LCC, uiWndInfoLCCColor);
  zkExpectTableInTemplate(templates, GRP_TMPL_BALANCE, uiWndInfoBalance);
  zkExpectTableInTemplate(templates, GRP_TMPL_ICC, uiWndInfoICCProfile);
  // The balance picture's squares sit in its template.
  for (int id = 1236; id <= 1256; ++id) EXPECT_EQ(templates.at(GRP_TMPL_BALANCE).count(id), 1u) << id;
  EXPECT_EQ(uiWndInfoGraphicsColor.controlInfo->count, 14u);
  EXPECT_EQ(uiWndInfoGrpMono.controlInfo->count, 19u);
  EXPECT_EQ(uiWndInfoLCCColor.controlInfo->count, 16u);
  EXPECT_EQ(uiWndInfoBalance.controlInfo->count, 12u);
  EXPECT_EQ(uiWndInfoICCProfile.controlInfo->count, 14u);
  EXPECT_EQ(uiWndInfoGraphicsColor.tabSheet->subCount, 3u);
  EXPECT_EQ(uiWndInfoGrpMono.tabSheet->subCount, 0u);
}

TEST(GraphicsPositions, MethodObjectAndHelp) {
  struct Method {
    DWORD method;
    int help;
    int param;
  };
  const Method methods[] = {{0, -1, 0}, {1, 0, 0}, {2, 2, 2}, {3, 1, 1}, {4, 0, 0}, {5, -1, 0}, {0xFFFF, -1, 0}};
  for (const Method& m : methods) {
    EXPECT_EQ(grp_HelpPosition(m.method), m.help) << m.method;
    EXPECT_EQ(grp_ParamPosition(m.method), m.param) << m.method;
  }
  EXPECT_EQ(grp_ObjectPosition(false, 1, 4), 3);  // all objects: the last entry
  EXPECT_EQ(grp_ObjectPosition(true, 1, 4), 1);
  EXPECT_EQ(grp_ObjectPosition(true, 4, 4), -1);  // no such object: keep the position
  EXPECT_EQ(grp_ObjectPosition(true, 0, 0), -1);
}

using GraphicsTab = GraphicsSheet;

// The pages' choices are found by their values where the reader looks them
// up (at the positions their numbers name); a value without a choice finds none.
TEST_F(GraphicsTab, TheModelsChoicesAreFoundByValue) {
  struct Case {
    WORD id;
    DWORD value;
    std::u16string name;
  };
  const Case cases[] = {{0x0187, 0, u"Black"}, {0x0187, 3, u"Yellow"}, {0x0187, 7, u""},
                        {0x0110, 1, u"Graphics"}, {0x0110, 2, u"Photos"}, {0x0110, 3, u""}};
  for (const Case& c : cases) EXPECT_EQ(zkChoiceNameByValue(finfo, c.id, c.value), c.name) << c.id << " " << c.value;
}

TEST_F(GraphicsTab, FaxPrintTypeDimsDefaultAndCancelChangesNothing) {
  Set({"0x014E=5"});
  const std::vector<BYTE> before = devmode;
  RunPages([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.visible(1090));
    EXPECT_FALSE(s.enabled(1090));
    EXPECT_TRUE(s.cancel());
  });
  EXPECT_EQ(devmode, before);
  Set({"0x014E=0"});
  RunPages([&](ZkSheetDriver& s) {
    EXPECT_TRUE(s.enabled(1090));
    SavePicture(s.page(), "graphics-colour.png");
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(GraphicsTab, MonochromeFormAndColourSheetPages) {
  RunPages([&](ZkSheetDriver& s) {
    SavePicture(s.page(), "graphics-mono.png");
    EXPECT_TRUE(s.cancel());
  }, true);
  RunPages([&](ZkSheetDriver& s) {
    zkExpectSheet([&](ZkSheetDriver& d) {
      SavePicture(d.page(), "colour-adjustment.png");
      EXPECT_TRUE(d.tab(2));
      SavePicture(d.page(), "icc-profiles.png");
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_TRUE(s.click(1087));
    EXPECT_TRUE(s.cancel());
  });
}

TEST_F(GraphicsTab, LightnessShowsTheListedObjectOnlyWhenAdjustingEachObject) {
  struct Case {
    const char* perObject;
    const char* object;
    std::u16string shown;
  };
  const Case cases[] = {{"0", "1", u"7"}, {"0", "2", u"7"}, {"1", "1", u"-3"}, {"1", "0", u"4"}};
  for (const Case& c : cases) {
    Set({"0x0112=7", "0x0113=4", "0x0114=-3", "0x0115=2", std::string("0x0522=") + c.perObject,
         std::string("0x0110=") + c.object});
    const std::vector<BYTE> before = devmode;
    RunPages([&](ZkSheetDriver& s) {
      EXPECT_EQ(s.text(1094), c.shown) << c.perObject << " " << c.object;
      EXPECT_TRUE(s.cancel());
    }, true);
    EXPECT_EQ(devmode, before);
  }
}

// The colour of the middle of a control in the picture of its page.
COLORREF MiddleOf(const ZkPixels& px, HWND page, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  return px.at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The lightness, chroma and contrast pictures show their bitmaps (each
// placeholder its own colour) stretched over the control, on the monochrome
// tab and in the colour adjustment dialog.
TEST_F(GraphicsTab, AdjustmentPicturesShowTheirBitmaps) {
  RunPages([&](ZkSheetDriver& s) {
    const ZkPixels px = PagePixels(s.page());
    EXPECT_EQ(MiddleOf(px, s.page(), s.item(1100)), zk_placeholder_colour(GRP_BMP_LIGHTNESS));
    EXPECT_EQ(MiddleOf(px, s.page(), s.item(1110)), zk_placeholder_colour(GRP_BMP_CONTRAST));
    EXPECT_TRUE(s.cancel());
  }, true);
  RunPages([&](ZkSheetDriver& s) {
    zkExpectSheet([&](ZkSheetDriver& d) {
      const ZkPixels px = PagePixels(d.page());
      EXPECT_EQ(MiddleOf(px, d.page(), d.item(1100)), zk_placeholder_colour(GRP_BMP_LIGHTNESS));
      EXPECT_EQ(MiddleOf(px, d.page(), d.item(1102)), zk_placeholder_colour(GRP_BMP_CHROMA));
      EXPECT_EQ(MiddleOf(px, d.page(), d.item(1110)), zk_placeholder_colour(GRP_BMP_CONTRAST));
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_TRUE(s.click(1087));
    EXPECT_TRUE(s.cancel());
  });
}

// The colour-mode picture shows the sample of the colour mode and image
// settings (0x010E, 0x010F, 0x0125): colour with ICM mode 1, grey by quality.
TEST_F(GraphicsTab, ColourModePictureFollowsTheSettings) {
  struct Case {
    std::vector<std::string> settings;
    UINT bitmap;
  };
  const Case cases[] = {{{"0x010E=2", "0x0125=1"}, 896}, {{"0x010E=2", "0x0125=3"}, 915},
                        {{"0x010E=1", "0x010F=1"}, 903}, {{"0x010E=1", "0x010F=0x201"}, 901}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitmap);
    Set(c.settings);
    RunPages([&](ZkSheetDriver& s) {
      const ZkPixels px = PagePixels(s.page());
      EXPECT_EQ(MiddleOf(px, s.page(), s.item(1285)), zk_placeholder_colour(c.bitmap));
      if (c.bitmap == 896) SavePicture(s.page(), "graphics-colour-mode.png");
      EXPECT_TRUE(s.cancel());
    });
  }
}

// Default with the print quality at 1032 resets the resolution and says what
// it is now, in an OK box; from another quality it says nothing.
TEST_F(GraphicsTab, DefaultFromQuality1032TellsTheResolutionItWentBackTo) {
  for (const char* quality : {"0x010F=1032", "0x010F=1"}) {
    SCOPED_TRACE(quality);
    Set({quality});
    std::u16string shown;
    const bool asks = std::string(quality) == "0x010F=1032";
    if (asks) zkAnswerBox(IDOK, [&](const ZkModalCall& box) { shown = box.text; });
    RunPages([&](ZkSheetDriver& s) {
      EXPECT_TRUE(s.click(1090));
      if (asks) {
        EXPECT_EQ(shown, u"Resolution is 600 dpi now.");  // the sample's default resolution
      }
      EXPECT_TRUE(s.cancel());
    });
  }
}

// An OK without edits changes no private setting: only the public fields that
// follow them at Apply (the field mask, the TrueType option from the font
// substitution, the adjusted-object mask) move, to values a second OK keeps.
TEST_F(GraphicsTab, AnOkWithoutEditsOnlyDerivesThePublicFields) {
  const std::vector<BYTE> before = devmode;
  RunPages([&](ZkSheetDriver& s) { EXPECT_TRUE(s.ok()); }, true);
  struct Field {
    size_t offset, size;
  };
  const Field derived[] = {{72, 4}, {98, 2}, {324, 4}};  // 0x0006, 0x0011, 0x0111
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == devmode[i]) continue;
    bool allowed = false;
    for (const Field& f : derived) allowed = allowed || (i >= f.offset && i < f.offset + f.size);
    EXPECT_TRUE(allowed) << "byte " << i;
  }
  EXPECT_EQ(zkDevmodeValue(0x0011, devmode, printerData), zkDevmodeValue(0x0124, devmode, printerData) == 1 ? 1u : 3u);
  EXPECT_NE(zkDevmodeValue(0x0006, devmode, printerData) & DM_ICMMETHOD, 0u);
  const std::vector<BYTE> once = devmode;
  RunPages([&](ZkSheetDriver& s) { EXPECT_TRUE(s.ok()); }, true);
  EXPECT_EQ(devmode, once);
}

// On each model variant the colour tab's toner saving goes through Apply,
// Cancel and OK alike.
class GraphicsVariantModel : public GraphicsSheet, public ::testing::WithParamInterface<ZkModelVariant> {
 protected:
  void SetUp() override {
    zkModelVariantEdits(GetParam(), &sourceEdits);
    GraphicsSheet::SetUp();
  }
};

TEST_P(GraphicsVariantModel, TonerSavingThroughApplyCancelAndOk) {
  zkApplyOkCancelOnCheckBox([&](const std::function<void(ZkSheetDriver&)>& body) { RunPages(body); }, 1353, 0x0509,
                            &devmode, &printerData);
}

INSTANTIATE_TEST_SUITE_P(Models, GraphicsVariantModel, ::testing::ValuesIn(kZkModelVariants), zkModelVariantName);

}  // namespace
