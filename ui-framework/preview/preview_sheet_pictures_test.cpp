// The colour-adjustment preview, the margin and booklet icons, the mixed-size
// staple picture and the manual-tray picture in a headless sheet: settings,
// what each picture shows (pixel probes against the sample's own colour
// table and the placeholders' colours), and a PNG of each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/common/cil_color.h"
#include "core/common/qzlib_module.h"
#include "core/settings/ddm_value.h"
#include "platform/gdi/gdi.h"
#include "platform/system/resource.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"
#include "ui-framework/frame/uibitmap.h"
#include "ui-framework/preview/preview_sheet.h"
#include "ui-framework/testing/client_pixels.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

// Opens a one-page sheet holding the picture controls and compares what they show with values
// worked out separately. A test first stores settings with Set, then Run opens the sheet on them
// and hands its driver to the test body. Colour and layer tests read pixels from the control, icon
// tests ask the control for its icon, and the failure cases call the builders directly for their
// result codes. Expected colours come from the sample bitmap's own table or from the placeholder
// colour of a bitmap ID, so the tests depend on the resource file that SetUp loads.
constexpr int kPage = 1;
constexpr UINT kTemplate = 9191;
// The booklet numbers run against the IDs: kBooklet1 is the higher one, 1531.
constexpr int kLcc = 1282, kMargin1 = 1199, kMargin2 = 1205, kBooklet1 = 1531, kBooklet2 = 1508, kMix = 1527,
              kManual = 3465;

constexpr DWORD kManualDsp[] = {UI_DSP(0x01B6)};
// The first five rows have the display procedure uiBitmap and no type table; the last two are
// type-14 pictures, painted through the table each row names.
const UiIdTbl kPageTable[] = {
    {kLcc, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
    {kMargin1, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
    {kMargin2, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
    {kBooklet1, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
    {kBooklet2, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
    {kMix, 0, nullptr, UI_CT_BITMAPCTL, nullptr, &BitmapMixsizeLayoutImage, UI_NONE, UI_NONE, nullptr},
    {kManual, 1, kManualDsp, UI_CT_BITMAPCTL, nullptr, &BitmapManualOrientationMnl, UI_NONE, UI_NONE, nullptr},
};
// The 7 is the number of rows in kPageTable and has to change with it.
const uiControlInfo kPageInfo{kPageTable, 7, 0, nullptr, nullptr, 0};
const uiTabSheet kTab{kTemplate, uiDlgProc<kPage, UI_WND_ROOT>, kPage, UI_NONE, 0, nullptr, 0, 0};
const uiWndInfo kPageWnd{kPage, &kPageInfo, &kTab};
const uiWndInfo* const kList[] = {&kPageWnd};

// Without ZK_BUILD_DIR the path starts at the current directory.
std::string BuildFile(const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-framework/preview/" + name;
}

ZkPixels ClientPixels(HWND window) { return zkClientPixels(window); }

// A failed save is reported with its reason but does not stop the test, as the picture is only an
// extra output.
void Save(const ZkPixels& px, const std::string& name) {
  std::string why;
  EXPECT_TRUE(zk_png_save(px, BuildFile("pictures-" + name + ".png"), &why)) << why;
}

class MorePictures : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // for here.
    if (HasFatalFailure()) return;
    // Released first on purpose: assignment alone would build the new resources while the base's
    // were still alive.
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(BuildFile("preview_test.qrs"));
    ASSERT_TRUE(resources->ok());
  }
  // Each call opens a sheet of its own, so settings must be stored before it. An ASSERT inside the
  // body leaves only the body, not the test around it.
  void Run(const std::function<void(ZkSheetDriver&)>& body) {
    ZkSheetOpen o = Open();
    o.list = kList;
    o.count = 1;
    zkTestSheetRun(o, body);
  }
  // The bytes of a resource bitmap of the sheet's resource file.
  static std::vector<BYTE> Bitmap(UINT id) {
    HINSTANCE inst = resource_get_hInstance_forBitmap();
    HRSRC r = FindResourceW(inst, MAKEINTRESOURCEW(id), RT_BITMAP);
    if (r == nullptr) return {};
    const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(inst, r)));
    // A bitmap resource has no file header, so the bytes start with the 40-byte info header. A
    // missing resource gives an empty vector, which the caller has to check.
    return {p, p + SizeofResource(inst, r)};
  }
};

COLORREF TableColour(const BYTE* dib, int index) {
  // Entries are 4 bytes in the order blue, green, red, reserved, hence the swap into RGB. Index 50
  // starts at byte 240.
  const BYTE* q = dib + 40 + 4 * index;
  return RGB(q[2], q[1], q[0]);
}

// ---- Colour adjustment ------------------------------------------------------------------

struct LccRow {
  // The settings are what the sheet reads; the arrays repeat the same values as numbers for the
  // expected colours, so the two must be changed together.
  const char* name;
  std::vector<std::string> settings;
  LONG lightness[4], chroma[4], contrast[4];  // by kind: text, graphics, image, all
  bool perObject, grey;
};

TEST_F(MorePictures, TheColourAdjustmentPreviewShowsEachBandInItsKindsConvertedColours) {
  // The per-object row also sets the all-kinds lightness to 90, which must have no effect there.
  // The black-and-white row sets a chroma of 70 that must be ignored.
  const LccRow rows[] = {
      {"lcc-zero", {}, {}, {}, {}, false, false},
      {"lcc-all", {"0x0112=40", "0x0116=-30", "0x011A=25"}, {0, 0, 0, 40}, {0, 0, 0, -30}, {0, 0, 0, 25}, false, false},
      {"lcc-per-object",
       {"0x0522=1", "0x0113=60", "0x0118=80", "0x011D=-50", "0x0112=90"},
       {60, 0, 0, 90}, {0, 80, 0, 0}, {0, 0, -50, 0}, true, false},
      {"lcc-black-and-white", {"0x010E=1", "0x0112=-20", "0x0116=70"}, {0, 0, 0, -20}, {0, 0, 0, 70}, {}, false, true},
  };
  const std::vector<BYTE> sample = Bitmap(LCC_BITMAP_ID);
  // Header plus 256 colour entries of 4 bytes; the lookups below index into this range.
  ASSERT_GT(sample.size(), 40u + 1024u);
  const int width = 128, height = 96;
  for (const LccRow& r : rows) {
    // Every setting the preview reads, then the row's own.
    Set({"0x010E=2", "0x0522=0", "0x0112=0", "0x0113=0", "0x0114=0", "0x0115=0", "0x0116=0", "0x0117=0", "0x0118=0",
         "0x0119=0", "0x011A=0", "0x011B=0", "0x011C=0", "0x011D=0"});
    // Stored second so that the row's values replace the zeros.
    Set(r.settings);
    Run([&](ZkSheetDriver& d) {
      UiData* ui = uiGetUiData(d.page());
      // Activation loaded the block.
      ASSERT_NE(ui->lccPreview, nullptr) << r.name;
      const ZkPixels shown = ClientPixels(d.item(kLcc));
      ASSERT_GE(shown.width, width) << r.name;
      // Band k runs through its indices from left to right.
      const int bandFirst[3] = {2, 98, 114}, bandLast[3] = {97, 113, 127}, bandKind[3] = {2, 0, 1};
      for (int band = 0; band < 3; ++band) {
        // The middle of each 32-pixel band: rows 16, 48 and 80.
        const int y = band * height / 3 + height / 6;
        for (int x = 1; x < width; x += 9) {
          // Spreads the band's entries over the width. In band 1, x = 64 gives 98 + 64 * 16 / 128
          // = 106.
          const int index = bandFirst[band] + x * (bandLast[band] - bandFirst[band] + 1) / width;
          // Per object, the bands from top to bottom take the image, text and graphics values;
          // otherwise all three take the common set.
          const int kind = r.perObject ? bandKind[band] : 3;
          BYTE in[3] = {sample[40 + 4 * index], sample[41 + 4 * index], sample[42 + 4 * index]}, out[3];
          const LONG chroma = r.grey ? 0 : r.chroma[kind];
          // With nothing to adjust, the entry is expected back byte for byte, without a pass
          // through the conversion and its rounding.
          if (r.lightness[kind] == 0 && chroma == 0 && r.contrast[kind] == 0) {
            std::memcpy(out, in, 3);
          } else {
            CIL_LCC_PARAM p{};
            cil_Create_LCC_Param_sBGR(&p, r.lightness[kind], chroma, r.contrast[kind]);
            cil_LCC_Conv_sBGR(&p, in, out, 1);
          }
          // Grey comes after the adjustment, so lightness still changes the level; one level then
          // fills all three channels.
          if (r.grey) {
            BYTE level = 0;
            cil_ColorToFlatGray(out, &level, 1, 1);
            out[0] = out[1] = out[2] = level;
          }
          ASSERT_EQ(shown.at(x, y), RGB(out[2], out[1], out[0])) << r.name << " at " << x << "," << y;
        }
      }
      // Checks one pixel straight against the sample's table, without the conversion code: x = 64
      // is entry 2 + 64 * 96 / 128 = 50.
      if (std::string(r.name) == "lcc-zero") {
        EXPECT_EQ(shown.at(width / 2, 2), TableColour(sample.data(), 2 + (width / 2) * 96 / width));
      }
      Save(shown, r.name);
      // Leaving the page releases the block.
      NMHDR kill{d.page(), 0, PSN_KILLACTIVE};
      SendMessageW(d.page(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&kill));
      EXPECT_EQ(ui->lccPreview, nullptr) << r.name;
    });
  }
}

TEST_F(MorePictures, WithoutTheSampleBitmapTheColourAdjustmentPreviewIsNotDrawn) {
  Run([&](ZkSheetDriver& d) {
    HWND dialog = d.page();
    // Takes away the block that opening the page loaded. The devmode passed below is the dialog's
    // own, so the missing block is what the builder reports.
    bmp_EndLCC(dialog);
    BmpLayer* layers = nullptr;
    HPALETTE palette = nullptr;
    DdmPrtData pair{};
    ASSERT_TRUE(uiGetDdmPrtDataByHDlg(dialog, &pair));
    EXPECT_EQ(bmp_MakeLayerLCC(resource_get_hInstance_forBitmap(), d.item(kLcc), dialog, kLcc, pair.devmode, &layers,
                               &palette),
              BMP_ERR_OTHER);
    EXPECT_EQ(layers, nullptr);
    EXPECT_EQ(bmp_InitLCC(nullptr, dialog), BMP_ERR_ARGUMENT);
  });
}

// ---- Margin and booklet icons -------------------------------------------------------------

UINT IconOf(HWND control) {
  // Icon and cursor handles are the same type in Windows, so the cursor lookup also gives an
  // icon's resource ID.
  return zk_cursor_id(reinterpret_cast<HCURSOR>(SendMessageW(control, STM_GETICON, 0, 0)));
}

TEST_F(MorePictures, MarginAndBookletIconsFollowTheSettings) {
  struct Row {
    std::vector<std::string> settings;
    UINT m1, m2, b1, b2;
  };
  // 0x01B5 and 0x010B are the rotation (437) and margin (267) that choose m1 and m2; 0x050B and
  // 0x0142 are settings 1291 and 322, which choose b1 and b2.
  const Row rows[] = {
      {{"0x01B5=0", "0x010B=2", "0x050B=1", "0x0142=1"}, 360, 365, 802, 803},
      {{"0x01B5=3", "0x010B=7", "0x050B=0", "0x0142=0"}, 997, 370, 807, 806},
      {{"0x01B5=1", "0x010B=4", "0x050B=1", "0x0142=0"}, 361, 372, 808, 804},
  };
  for (const Row& r : rows) {
    Set(r.settings);
    Run([&](ZkSheetDriver& d) {
      // No icon is set by the test itself: the opened sheet must already have done it.
      EXPECT_EQ(IconOf(d.item(kMargin1)), r.m1);
      EXPECT_EQ(IconOf(d.item(kMargin2)), r.m2);
      EXPECT_EQ(IconOf(d.item(kBooklet1)), r.b1);
      EXPECT_EQ(IconOf(d.item(kBooklet2)), r.b2);
    });
  }
}

TEST_F(MorePictures, AMarginSettingWithoutAnIconKeepsThePreviousIcon) {
  Set({"0x01B5=0", "0x010B=1"});
  Run([&](ZkSheetDriver& d) {
    ASSERT_EQ(IconOf(d.item(kMargin1)), 359u);
    DdmPrtData pair{};
    ASSERT_TRUE(uiGetDdmPrtDataByHDlg(d.page(), &pair));
    // A copy, so that the bad value reaches only the direct call and not the sheet's own settings.
    std::vector<BYTE> devmode(pair.devmode, pair.devmode + KVTDM_FULL_SIZE);
    devmode[308] = 9;  // the margin setting's byte: no row of the table has 9
    EXPECT_EQ(bmp_DrawMarginIcon(resource_get_hInstance_forBitmap(), d.page(), devmode.data(), kMargin1),
              BMP_ERR_ARGUMENT);
    // The refused value returns before STM_SETICON, so the icon from opening the page remains.
    EXPECT_EQ(IconOf(d.item(kMargin1)), 359u);
  });
}

// ---- Mixed sizes and the manual tray -----------------------------------------------------

constexpr int kSide = 40, kFrame = 2;  // the layers' placeholders: 40 x 40, a 2-pixel magenta frame

COLORREF Expected(const LayoutParts& parts, int x, int y) {
  // Goes from the last part to the first because later layers lie on top. Comparing before
  // decrementing lets the unsigned index reach 0 and stop, also for an empty list. A part at x =
  // 10 counts from 12 to 47, inside its frame.
  for (std::size_t i = parts.count; i-- > 0;) {
    const LayoutPart& p = parts.part[i];
    if (x >= p.x + kFrame && x < p.x + kSide - kFrame && y >= p.y + kFrame && y < p.y + kSide - kFrame)
      return zk_placeholder_colour(p.id);
  }
  // No RGB value can equal this, as RGB leaves the top byte 0.
  return 0xFFFFFFFF;  // the tile
}

TEST_F(MorePictures, TheMixedSizePictureStacksItsLayersWhereTheyBelong) {
  struct Row {
    const char* name;
    std::vector<std::string> settings;
    MixSettings s;
  };
  // Builds by hand what the sheet should read from the row's strings. The strings use hexadecimal
  // IDs and the slots decimal ones: 0x0156 is 342, 0x0157 is 343 and 0x0531 is 1329.
  auto settings = [](WORD orientation, WORD paper, DWORD d342, DWORD d343, BYTE rotation, DWORD d1329, BYTE pv) {
    MixSettings s;
    // The shift binds before the OR, so orientation 2 gives 0x00010002.
    s.slot[MIX_SLOT_ORIENTATION] = orientation | 1u << 16;
    s.slot[MIX_SLOT_PAPER] = paper;
    s.slot[MIX_SLOT_342] = d342;
    s.slot[MIX_SLOT_343] = d343;
    s.slot[MIX_SLOT_ROTATION] = rotation;
    s.slot[MIX_SLOT_1329] = d1329;
    s.slot[MIX_SLOT_PUNCH_VARIANT] = pv;
    return s;
  };
  const Row rows[] = {
      {"mix-a3-landscape-mixed-staple-punch",
       {"0x0007=2", "0x0148=1", "0x0008=8", "0x0156=1", "0x0157=1", "0x01B5=0", "0x0531=1", "0x01BD=0"},
       settings(2, 8, 1, 1, 0, 1, 0)},
      {"mix-a4-portrait", {"0x0007=1", "0x0148=1", "0x0008=9", "0x0156=2", "0x0157=0", "0x01B5=0", "0x0531=0", "0x01BD=0"},
       settings(1, 9, 2, 0, 0, 0, 0)},
      // A paper outside the pairs: the test model keeps its paper sizes to the pairs (see MixSize tests).
  };
  for (const Row& r : rows) {
    Set(r.settings);
    Run([&](ZkSheetDriver& d) {
      DdmPrtData pair{};
      ASSERT_TRUE(uiGetDdmPrtDataByHDlg(d.page(), &pair));
      LayoutParts parts;
      // The expected positions come from the hand-built settings, so a setting the sheet misreads
      // shows up as a wrong pixel.
      ASSERT_EQ(mix_MakeParts(r.s, &parts), BMP_OK) << r.name;
      const ZkPixels shown = ClientPixels(d.item(kMix));
      ASSERT_GT(shown.width, 90) << r.name;
      // Even a layer placed at the corner leaves this pixel to the tile, because its frame is
      // transparent.
      const COLORREF tile = shown.at(0, 0);
      EXPECT_EQ(tile, zk_placeholder_colour(BMP_PATTERN_BITMAP_ID)) << r.name;
      for (std::size_t i = 0; i < parts.count; ++i) {
        const int cx = parts.part[i].x + kSide / 2, cy = parts.part[i].y + kSide / 2;
        // A part's centre may lie under a later part, so the topmost colour there is expected, not
        // always the part's own.
        const COLORREF want = Expected(parts, cx, cy);
        EXPECT_EQ(shown.at(cx, cy), want == 0xFFFFFFFF ? tile : want) << r.name << " part " << parts.part[i].id;
      }
      Save(shown, r.name);
    });
  }
}

TEST_F(MorePictures, TheManualTrayPictureShowsTheOrientationsBitmap) {
  struct Row {
    const char* value;
    bool shown;
    UINT bitmap;
  };
  // Values 1 and 2 each have a bitmap; 3 has none, and the builder must say so.
  const Row rows[] = {{"0x01B6=1", true, 5649}, {"0x01B6=2", true, 5650}, {"0x01B6=3", false, 0}};
  for (const Row& r : rows) {
    Set({r.value});
    Run([&](ZkSheetDriver& d) {
      const ZkPixels shown = ClientPixels(d.item(kManual));
      ASSERT_GT(shown.width, 40);
      // Buffered over the button face: the frame is transparent.
      if (r.shown) {
        EXPECT_EQ(shown.at(32, 32), zk_placeholder_colour(r.bitmap)) << r.value;
        EXPECT_EQ(shown.at(1, 1), GetSysColor(COLOR_BTNFACE)) << r.value;
        Save(shown, std::string("manual-") + r.value);
      }
      BmpLayer* layers = nullptr;
      HPALETTE palette = nullptr;
      // Called directly as well, since the pixels alone do not reveal the result code.
      const WORD result =
          bmp_MakeLayerManualOrientation(resource_get_hInstance_forBitmap(), d.page(), kManual, &layers, &palette);
      EXPECT_EQ(result, r.shown ? BMP_OK : BMP_ERR_OTHER) << r.value;
      bmp_FreeBitmap(layers);
      // The builder hands its palette to the caller, who has to delete it.
      if (palette != nullptr) DeleteObject(palette);
    });
  }
}

}  // namespace
