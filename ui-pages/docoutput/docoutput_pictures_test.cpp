// The pictures of the Output tab's dialogs: the mixed-size staple picture
// stacks its layers where the settings put them, and the manual-tray picture
// shows the bitmap of the chosen orientation (pixels read from the running
// dialog; a PNG of each).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ui-framework/preview/preview_draw.h"
#include "ui-framework/preview/preview_mixsize.h"
#include "ui-framework/testing/client_pixels.h"
#include "ui-pages/docoutput/docoutput.h"
#include "ui-pages/docpaper/docpaper_sheet.h"

namespace {

void Save(const ZkPixels& px, const std::string& name) {
  const std::string dir = docpageBuildFile("ui-pages/docoutput/shots");
  std::filesystem::create_directories(dir);
  std::string why;
  EXPECT_TRUE(zk_png_save(px, dir + "/" + name + ".png", &why)) << why;
}

class OutputPictures : public DocPageSheet {
 public:
  OutputPictures() {
    qrsFile = "ui-pages/docoutput/docoutput_test.qrs";
    sourceEdits.push_back({"record 4 0x0109\n  name \"Tray\"\n  option_field 2\n  default 1\n  items [8, 9]",
                           "record 4 0x0109\n  name \"Tray\"\n  option_field 2\n  default 1\n  items [8, 9, 79]"});
    Variant({0x00400000, 0}, "record 14 79\n  name \"Manual Feed\"\n  value 3:4\nend\n");
  }
  // Opens the dialog of the tab's button and hands it to `body`, then cancels both.
  void InDialog(int button, UINT tmpl, const std::function<void(ZkSheetDriver&)>& body) {
    bool opened = false;
    zkExpectDialog(tmpl, [&](ZkSheetDriver& s) {
      opened = true;
      body(s);
      EXPECT_TRUE(s.click(1091));
    });
    RunPages({&uiWndInfoOutput}, [&](ZkSheetDriver& d) {
      EXPECT_TRUE(d.click(button));
      EXPECT_TRUE(d.cancel());
    });
    EXPECT_TRUE(opened) << tmpl;
  }
};

constexpr int kMixPicture = 1527, kManualPicture = 3465;
constexpr int kLayerSide = 40, kLayerFrame = 2;  // the layers' placeholders: 40 x 40 with a 2-pixel key frame

// The colour the stack shows at (x, y): the topmost layer's inside there, else the tile.
COLORREF StackColour(const LayoutParts& parts, COLORREF tile, int x, int y) {
  for (std::size_t i = parts.count; i-- > 0;) {
    const LayoutPart& p = parts.part[i];
    if (x >= p.x + kLayerFrame && x < p.x + kLayerSide - kLayerFrame && y >= p.y + kLayerFrame &&
        y < p.y + kLayerSide - kLayerFrame)
      return zk_placeholder_colour(p.id);
  }
  return tile;
}

TEST_F(OutputPictures, TheMixedSizePictureStacksTheLayersOfTheSettings) {
  struct Row {
    const char* name;
    std::vector<std::string> settings;
    DWORD orientation, paper, staple, mix, rotation, zfold;
  };
  const Row rows[] = {
      {"mixed-size-a3-landscape-staple-zfold",
       {"0x0007=2", "0x0148=1", "0x0008=8", "0x0156=1", "0x0157=1", "0x01B5=0", "0x0531=1", "0x01BD=0"},
       2, 8, 1, 1, 0, 1},
      {"mixed-size-a4-portrait",
       {"0x0007=1", "0x0148=1", "0x0008=9", "0x0156=2", "0x0157=0", "0x01B5=0", "0x0531=0", "0x01BD=0"},
       1, 9, 2, 0, 0, 0},
  };
  for (const Row& r : rows) {
    Set(r.settings);
    InDialog(DOCOUTPUT_MIXSTAPLE_BTN, DOCOUTPUT_TMPL_MIXSTAPLE, [&](ZkSheetDriver& s) {
      MixSettings m;
      m.slot[MIX_SLOT_ORIENTATION] = r.orientation | 1u << 16;
      m.slot[MIX_SLOT_PAPER] = r.paper;
      m.slot[MIX_SLOT_342] = r.staple;
      m.slot[MIX_SLOT_343] = r.mix;
      m.slot[MIX_SLOT_ROTATION] = r.rotation;
      m.slot[MIX_SLOT_1329] = r.zfold;
      LayoutParts parts;
      ASSERT_EQ(mix_MakeParts(m, &parts), BMP_OK) << r.name;
      ASSERT_GT(parts.count, 0u) << r.name;
      const ZkPixels shown = zkClientPixels(s.item(kMixPicture));
      ASSERT_GT(shown.width, kLayerSide) << r.name;
      const COLORREF tile = zk_placeholder_colour(BMP_PATTERN_BITMAP_ID);
      EXPECT_EQ(shown.at(0, 0), tile) << r.name;
      for (std::size_t i = 0; i < parts.count; ++i) {
        const int x = parts.part[i].x + kLayerSide / 2, y = parts.part[i].y + kLayerSide / 2;
        EXPECT_EQ(shown.at(x, y), StackColour(parts, tile, x, y)) << r.name << " layer " << parts.part[i].id;
      }
      Save(shown, r.name);
    });
  }
}

// The picture follows the orientation chosen in the dialog; an orientation
// without a bitmap leaves the picture empty (the button face).
TEST_F(OutputPictures, TheManualTrayPictureShowsTheOrientationsBitmap) {
  Set({"0x0109=4"});  // the manual tray already chosen: no question first
  const struct {
    const char* value;
    UINT bitmap;  // 0: none
  } rows[] = {{"0x01B6=1", 5649}, {"0x01B6=2", 5650}, {"0x01B6=3", 0}};
  for (const auto& r : rows) {
    Set({r.value});
    InDialog(DOCOUTPUT_MANUAL_BTN, DOCOUTPUT_TMPL_MANUAL, [&](ZkSheetDriver& s) {
      const ZkPixels shown = zkClientPixels(s.item(kManualPicture));
      ASSERT_GT(shown.width, 40) << r.value;
      const COLORREF face = GetSysColor(COLOR_BTNFACE);
      // Buffered over the button face: the bitmap's frame is transparent.
      EXPECT_EQ(shown.at(1, 1), face) << r.value;
      EXPECT_EQ(shown.at(32, 32), r.bitmap != 0 ? zk_placeholder_colour(r.bitmap) : face) << r.value;
      if (r.bitmap != 0) Save(shown, std::string("manual-tray-picture-") + std::to_string(r.bitmap));
    });
  }
}

}  // namespace
