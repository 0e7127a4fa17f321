// The picture controls in a headless sheet: a page with the layout picture
// (made at its placeholder), the printer and colour-mode pictures and a
// clickable single-bitmap picture. Each paints what the builders compose, one
// saved window procedure serves the sheet, and a click selects the next
// paper size.
#include "ui-framework/preview/preview_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/settings/ddm_value.h"
#include "platform/base/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/window/controls.h"
#include "platform/window/driver.h"
#include "platform/window/window.h"
#include "ui-framework/frame/uibitmap.h"
#include "ui-framework/preview/preview_background.h"
#include "ui-framework/preview/preview_layout.h"
#include "ui-framework/testing/client_pixels.h"
#include "ui-framework/testing/sheet_fixture.h"

namespace {

constexpr int kPage = 1;
constexpr int kLayout = 1186, kPrinter = 1187, kColourMode = 1285, kClickable = 2901, kPaperCombo = 2902;
constexpr UINT kTemplate = 9190;
constexpr UINT kClickBitmap = 5135;

constexpr DWORD kPaperDsp[] = {UI_DSP(0x0008)};
constexpr UiLbCbTable kCombo{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
// Clickable, unbuffered, over the button face: a press selects the next paper size.
const UiBitmapTbl kClickTable{nullptr, kClickBitmap, nullptr, kPaperCombo, 0, 2};

const UiIdTbl kPageTable[] = {
    {kLayout, 0, nullptr, UI_CT_BITMAPCTL, uiBitmapLayout, &BitmapLayoutImagePap, UI_NONE, UI_NONE, nullptr},
    {kPrinter, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
    {kColourMode, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
    {kClickable, 0, nullptr, UI_CT_BITMAPCTL, nullptr, &kClickTable, UI_NONE, UI_NONE, nullptr},
    {kPaperCombo, 1, kPaperDsp, UI_CT_COMBOBOX, nullptr, &kCombo, UI_NONE, UI_NONE, nullptr},
};
const uiControlInfo kPageInfo{kPageTable, 5, 0, nullptr, nullptr, 0};
const uiTabSheet kTab{kTemplate, uiDlgProc<kPage, UI_WND_ROOT>, kPage, UI_NONE, 0, nullptr, 0, 0};
const uiWndInfo kPageWnd{kPage, &kPageInfo, &kTab};
const uiWndInfo* const kList[] = {&kPageWnd};

std::string BuildFile(const std::string& name) {
  const char* b = std::getenv("ZK_BUILD_DIR");
  return std::string(b != nullptr ? b : ".") + "/ui-framework/preview/" + name;
}

ZkPixels ClientPixels(HWND window) { return zkClientPixels(window); }

// The same picture composed off screen by the builder, for comparison.
ZkPixels Composed(HWND dialog, HWND picture, UiBmpBuilder builder, BOOL buffered, BOOL fill, COLORREF background) {
  ZkPixels out;
  RECT c{};
  GetClientRect(picture, &c);
  HINSTANCE instance = resource_get_hInstance_forBitmap();
  BmpLayer* layers = nullptr;
  HPALETTE palette = nullptr;
  EXPECT_EQ(builder(instance, dialog, GetDlgCtrlID(picture), &layers, &palette), BMP_OK);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP target = CreateCompatibleBitmap(screen, c.right, c.bottom);
  HGDIOBJ old = SelectObject(mem, target);
  EXPECT_EQ(bmp_DrawLayerOnSpecifiedDC(instance, picture, mem, &c, layers, palette, buffered, fill, background), BMP_OK);
  SelectObject(mem, old);
  EXPECT_TRUE(zk_bitmap_pixels(target, &out));
  DeleteObject(target);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  if (palette != nullptr) DeleteObject(palette);
  bmp_FreeBitmap(layers);
  return out;
}

int Differences(const ZkPixels& a, const ZkPixels& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.px.size(); ++i) n += a.px[i] != b.px[i];
  return n;
}

class PictureSheet : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    resources.reset();
    resources = std::make_unique<ZkSheetResources>(BuildFile("preview_test.qrs"));
    ASSERT_TRUE(resources->ok());
    // The test model has no pages-per-sheet option; its devmode field still reads.
    Set({"0x0127=1"});
  }
  void Run(const std::function<void(ZkSheetDriver&)>& body) {
    ZkSheetOpen o = Open();
    o.list = kList;
    o.count = 1;
    zkTestSheetRun(o, body);
  }
};

TEST_F(PictureSheet, TheLayoutPictureIsMadeAtItsPlaceholderAndPaintsItsLayers) {
  Run([&](ZkSheetDriver& d) {
    HWND picture = d.item(kLayout);
    ASSERT_NE(picture, nullptr);
    // Placed where the placeholder is, with a client edge.
    RECT p{}, h{};
    GetWindowRect(picture, &p);
    GetWindowRect(d.item(UI_LAYOUT_PLACEHOLDER), &h);
    EXPECT_EQ(p.left, h.left);
    EXPECT_EQ(p.top, h.top);
    EXPECT_EQ(GetWindowLongW(picture, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, static_cast<LONG>(WS_EX_CLIENTEDGE));
    const ZkPixels shown = ClientPixels(picture);
    const ZkPixels composed = Composed(d.page(), picture, bmp_MakeLayerLayout, TRUE, TRUE, BMP_BACKGROUND_PATTERN);
    EXPECT_EQ(Differences(shown, composed), 0);
    // The paper of a portrait one-up page lies at (95, 15); the corner shows the tile.
    DdmPrtData pair{};
    ASSERT_TRUE(uiGetDdmPrtDataByHDlg(d.page(), &pair));
    LayoutOption option;
    ASSERT_EQ(bmp_GetLayoutOption(pair.devmode, d.page(), &option), 0);
    EXPECT_EQ(option.orientation, 1);
    EXPECT_EQ(shown.at(95 + 20, 15 + 3), zk_placeholder_colour(7000));
    std::string why;
    EXPECT_TRUE(zk_png_save(shown, BuildFile("sheet-layout.png"), &why)) << why;
  });
}

TEST_F(PictureSheet, EveryPictureWindowSharesOneSavedProcedure) {
  Run([&](ZkSheetDriver& d) {
    UiData* ui = uiGetUiData(d.page());
    ASSERT_NE(ui, nullptr);
    const auto staticProc = reinterpret_cast<WNDPROC>(GetClassLongPtrW(d.item(kPrinter), GCLP_WNDPROC));
    EXPECT_EQ(ui->pictureWndProc, staticProc);
    EXPECT_EQ(ui->pictureReplaceProc, bmp_ControlPaintProc);
    for (int id : {kLayout, kPrinter, kColourMode, kClickable})
      EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(d.item(id), GWLP_WNDPROC)), bmp_ControlPaintProc) << id;
    // Type-14 pictures carry their record; the others do not.
    EXPECT_EQ(GetPropW(d.item(kClickable), BMP_PROP_BITMAPTBL), &kPageTable[3]);
    EXPECT_EQ(GetPropW(d.item(kPrinter), BMP_PROP_BITMAPTBL), nullptr);
  });
}

TEST_F(PictureSheet, APrinterWithoutImageRecordsShowsTheButtonFace) {
  Run([&](ZkSheetDriver& d) {
    const ZkPixels shown = ClientPixels(d.item(kPrinter));
    ASSERT_GT(shown.width, 10);
    EXPECT_EQ(shown.at(shown.width / 2, shown.height / 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Differences(shown, Composed(d.page(), d.item(kPrinter), bmp_MakeLayerHardware, TRUE, TRUE, 0)), 0);
  });
}

// The newer build saves what lies under a picture before it first draws and
// shows that instead of the button face; a page's activation asks the
// preview pictures for a refresh, which their next update carries out.
TEST_F(PictureSheet, TheNewerBuildShowsThePicturesSavedBackground) {
  Run([&](ZkSheetDriver& d) {
    ClientPixels(d.item(kPrinter));
    EXPECT_EQ(bmp_FindControlBackground(d.item(kPrinter)), nullptr);
  });
  hostCheck = [](const UiData*, HWND) { return 1; };
  Run([&](ZkSheetDriver& d) {
    HWND picture = d.item(kPrinter);
    ClientPixels(picture);  // the picture has drawn
    UiCtlBackground* node = bmp_FindControlBackground(picture);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(bmp_SaveControlBackground(picture, 1, 1), 0);  // one snapshot per control
    EXPECT_EQ(node->refreshRequested, 0u);
    const COLORREF saved = RGB(10, 200, 30);
    RECT c{};
    GetClientRect(picture, &c);
    HBRUSH brush = CreateSolidBrush(saved);
    FillRect(node->memDc, &c, brush);
    DeleteObject(brush);
    InvalidateRect(picture, nullptr, FALSE);
    zk_pump();
    const ZkPixels shown = ClientPixels(picture);
    ASSERT_GT(shown.width, 10);
    EXPECT_EQ(shown.at(shown.width / 2, shown.height / 2), saved);

    PSHNOTIFY n{};
    n.hdr.hwndFrom = d.sheet();
    n.hdr.code = PSN_SETACTIVE;
    SendMessageW(d.page(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
    EXPECT_EQ(node->refreshRequested, 1u);
    // A reset keeping the refresh state asks again for a node not yet refreshed.
    UiData* ui = uiGetUiData(d.page());
    ASSERT_TRUE(bmp_ResetControlBackground(ui, kPrinter, picture, TRUE));
    node = bmp_FindControlBackground(picture);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->refreshRequested, 1u);
    ASSERT_TRUE(d.select(kPaperCombo, d.selection(kPaperCombo) == 0 ? 1 : 0));  // the page's display update
    EXPECT_EQ(node->refreshRequested, 0u);
    EXPECT_EQ(node->refreshed, 1u);
    ASSERT_TRUE(bmp_ResetControlBackground(ui, kPrinter, picture, TRUE));
    EXPECT_EQ(bmp_FindControlBackground(picture)->refreshRequested, 0u);
    EXPECT_FALSE(bmp_ResetControlBackground(nullptr, kPrinter, picture, TRUE));
  });
}

TEST_F(PictureSheet, AClickablePictureShowsItsBitmapAndSelectsTheNextPaperSize) {
  Run([&](ZkSheetDriver& d) {
    HWND picture = d.item(kClickable);
    const ZkPixels shown = ClientPixels(picture);
    EXPECT_EQ(shown.at(4, 4), zk_placeholder_colour(kClickBitmap));
    // Fast clicks arrive as presses.
    EXPECT_EQ(GetClassLongW(picture, GCL_STYLE) & CS_DBLCLKS, 0u);
    // The hand cursor answers WM_SETCURSOR itself.
    EXPECT_EQ(SendMessageW(picture, WM_SETCURSOR, reinterpret_cast<WPARAM>(picture), 0), 1);
    const int before = d.selection(kPaperCombo);
    ASSERT_GE(before, 0);
    ASSERT_TRUE(zk_mouse_click(picture, 4, 4));
    zk_pump();
    EXPECT_NE(d.selection(kPaperCombo), before);
  });
}

TEST_F(PictureSheet, APictureWhoseBuilderFailsIsNotDrawnAtAll) {
  // Black and white without an item list of the colour modes: the colour-mode
  // picture has nothing to show, so the window keeps the page's background.
  Run([&](ZkSheetDriver& d) {
    HWND picture = d.item(kColourMode);
    BmpLayer* layers = nullptr;
    HPALETTE palette = nullptr;
    DdmPrtData pair{};
    ASSERT_TRUE(uiGetDdmPrtDataByHDlg(d.page(), &pair));
    const WORD result = bmp_MakeLayerGraphics(resource_get_hInstance_forBitmap(), picture, kColourMode, pair.devmode,
                                              &layers, &palette);
    bmp_FreeBitmap(layers);
    if (palette != nullptr) DeleteObject(palette);
    ASSERT_NE(result, BMP_OK);
    EXPECT_EQ(layers, nullptr);
    // Not even a background: the page's own colour shows through.
    const ZkPixels shown = ClientPixels(picture);
    const ZkPixels page = ClientPixels(d.page());
    for (int y = 0; y < shown.height; y += 7)
      for (int x = 0; x < shown.width; x += 7) ASSERT_EQ(shown.at(x, y), page.at(1, 1)) << x << "," << y;
  });
}

const ZkTool* FindTool(const std::vector<ZkTool>& tools, UINT_PTR id) {
  for (const ZkTool& t : tools)
    if (t.id == id) return &t;
  return nullptr;
}

// The test model's collate setting has no choices to name, so the collate
// text fails: the update stops before any tool is changed.
TEST_F(PictureSheet, AFailingLayoutTipPieceChangesNoTool) {
  Run([&](ZkSheetDriver& d) {
    UiData* ui = uiGetUiData(d.page());
    HWND tip = uiData_GetToolTip(ui, UI_WND_ROOT);
    EXPECT_EQ(zk_tooltip_max_width(tip), 256);
    const std::vector<ZkTool> tools = zk_tooltip_tools(tip);
    for (UINT_PTR id = 7000; id <= 7005; ++id) {
      const ZkTool* t = FindTool(tools, id);
      ASSERT_NE(t, nullptr) << id;
      EXPECT_EQ(t->owner, d.page());
      EXPECT_EQ(t->flags & TTF_SUBCLASS, TTF_SUBCLASS);
      EXPECT_EQ(t->text, u"") << id;
      EXPECT_EQ(t->rect.right - t->rect.left, 0) << id;
    }
    // The block holds what was made before the failure: the orientation text, and nothing after it.
    const auto* block = static_cast<const UiLayoutTipBlock*>(uiData_GetLayoutToolTip(ui));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->entry[0].valid, 1u);
    EXPECT_EQ(std::u16string(block->entry[0].text), u"Orientation: Portrait");
    EXPECT_EQ(block->entry[1].valid, 0u);
    EXPECT_FALSE(uiBitmapLayoutTTUpdate(nullptr, kLayout));
  });
}

TEST_F(PictureSheet, ALayoutTipPieceNamesTheSettingAndItsItem) {
  struct Row {
    WORD id;
    DWORD value;
    BOOL added;
    std::u16string text;
  };
  const Row rows[] = {
      {0x0007, 1, TRUE, u"Orientation: Portrait"},
      {0x0007, 2, TRUE, u"Orientation: Landscape"},
      {0x0007, 9, FALSE, u""},   // no item has the value
      {0x0012, 1, FALSE, u""},   // no choices in the model
  };
  for (const Row& r : rows) {
    WCHAR text[LAYOUT_TIP_TEXT_MAX + 1] = {};
    EXPECT_EQ(local_AddStringFromDDD(finfo, r.id, r.value, text), r.added) << r.id << " " << r.value;
    EXPECT_EQ(std::u16string(text), r.text);
  }
  // Pieces stop at 255 characters.
  WCHAR text[LAYOUT_TIP_TEXT_MAX + 1] = {};
  for (int i = 0; i < 20; ++i) local_AddStringFromDDD(finfo, 0x0007, 2, text);
  EXPECT_EQ(std::u16string(text).size(), LAYOUT_TIP_TEXT_MAX);
}

// ---- Paper-tray tooltips -------------------------------------------------------------

// The sheet model with layout data for trays 1 and 257 (tray 2 has none),
// and paper-size and orientation choices for trays 1 and 257.
class TrayTips : public PictureSheet {
 protected:
  TrayTips() {
    sourceEdits.push_back({"item 29 \"http://printer.example/setup\"", R"(item 29 "http://printer.example/setup"
record 4 0x1201
  name "Upper Tray Place"
  option_field 2
  default 1
  items [3201]
end
record 4 0x1204
  name "Tray 1 Place"
  option_field 2
  default 1
  items [3202]
end
record 14 3201
  name "Place"
  value 1:1
  elem_d 3301
end
record 14 3202
  name "Place"
  value 1:1
  elem_d 3302
end
record 17 3301
  lower (4, 6)
  upper (30, 20)
end
record 17 3302
  lower (34, 6)
  upper (60, 20)
end
record 4 0x1801
  name "Upper Tray Paper"
  option_field 2
  default 1
  items [3203, 3204]
end
record 4 0x1810
  name "Upper Tray Orientation"
  option_field 2
  default 1
  items [3205, 3206]
end
record 4 0x1804
  name "Tray 1 Paper"
  option_field 2
  default 1
  items [3203, 3204]
end
record 4 0x1813
  name "Tray 1 Orientation"
  option_field 2
  default 1
  items [3205, 3206]
end
record 14 3203
  name "A4"
  value 3:9
end
record 14 3204
  name "B5"
  value 3:1
end
record 14 3205
  name " Portrait"
  value 3:1
end
record 14 3206
  name " Landscape"
  value 3:2
end)"});
  }
  // Creates the block and the tools, then updates them as the Paper tab does at activation.
  BOOL Install(ZkSheetDriver& d) {
    EXPECT_TRUE(uiCreateToolTip(d.page()));
    EXPECT_TRUE(uiAddtooltoToolTip(d.page()));
    return Update(d);
  }
  BOOL Update(ZkSheetDriver& d) {
    MsgInfo info{};
    uiInitMsgInfo(&info, d.page(), GetParent(d.page()), kPage, UI_WND_ROOT);
    const BOOL r = uiSettooltoToolTip(&info, d.page());
    uiSetChangedID(&info, nullptr);
    return r;
  }
  std::vector<ZkTool> Tools(ZkSheetDriver& d) {
    return zk_tooltip_tools(uiData_GetToolTip(uiGetUiData(d.page()), UI_WND_ROOT));
  }
  POINT Corner(ZkSheetDriver& d) {
    RECT r{};
    GetWindowRect(d.item(kPrinter), &r);
    POINT p{r.left, r.top};
    ScreenToClient(d.page(), &p);
    return p;
  }
};

TEST_F(TrayTips, InstalledTraysShowTheirPaperAndAnUninstalledTrayHasAnEmptyRectangle) {
  Set({"0x1201=1", "0x1203=0", "0x1204=1", "0x1801=9", "0x1810=1", "0x1804=5", "0x1813=2"});
  Run([&](ZkSheetDriver& d) {
    ASSERT_TRUE(Install(d));
    const auto* block = static_cast<const UiTrayTipBlock*>(uiData_GetTrayToolTip(uiGetUiData(d.page())));
    ASSERT_NE(block, nullptr);
    // Trays 1, 2 and 257 of the model; 258 and 7 get no tooltip.
    EXPECT_EQ(block->presence, 0x1u | 0x4u | 0x8u);
    const std::vector<ZkTool> tools = Tools(d);
    const POINT c = Corner(d);
    const ZkTool* upper = FindTool(tools, 1);
    ASSERT_NE(upper, nullptr);
    // A4 feeds edge first (direction 0): the current names of both settings.
    EXPECT_EQ(upper->text, u"A4 Portrait");
    EXPECT_EQ(upper->rect.left, c.x + 4);
    EXPECT_EQ(upper->rect.top, c.y + 6);
    EXPECT_EQ(upper->rect.right, c.x + 30);
    EXPECT_EQ(upper->rect.bottom, c.y + 20);
    const ZkTool* lower = FindTool(tools, 2);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->rect.right - lower->rect.left, 0);
    EXPECT_EQ(lower->text, u"");
    // Paper 5 is not among tray 257's papers: the first paper of its list names it.
    const ZkTool* t257 = FindTool(tools, 257);
    ASSERT_NE(t257, nullptr);
    EXPECT_EQ(t257->text, u"A4");
    EXPECT_EQ(t257->rect.left, c.x + 34);
    EXPECT_EQ(FindTool(tools, 258), nullptr);
    // A second block is not made.
    EXPECT_TRUE(uiCreateToolTip(d.page()));
    EXPECT_EQ(uiData_GetTrayToolTip(uiGetUiData(d.page())), block);
  });
}

TEST_F(TrayTips, AFailingTrayLeavesTheTraysAfterItAsTheyWere) {
  // Tray 2 is installed but has no layout data: the update stops there.
  Set({"0x1201=1", "0x1203=1", "0x1204=1", "0x1801=9", "0x1810=1", "0x1804=1", "0x1813=2"});
  Run([&](ZkSheetDriver& d) {
    EXPECT_FALSE(Install(d));
    const std::vector<ZkTool> tools = Tools(d);
    EXPECT_EQ(FindTool(tools, 1)->text, u"A4 Portrait");
    const ZkTool* t257 = FindTool(tools, 257);
    ASSERT_NE(t257, nullptr);
    EXPECT_EQ(t257->text, u"");
    EXPECT_EQ(t257->rect.right - t257->rect.left, 0);
  });
}

TEST_F(PictureSheet, WithoutTheRootPagesTooltipNoTrayBlockIsMade) {
  Run([&](ZkSheetDriver& d) {
    UiData* ui = uiGetUiData(d.page());
    HWND tip = uiData_GetToolTip(ui, UI_WND_ROOT);
    uiData_SetToolTip(ui, UI_WND_ROOT, nullptr);
    EXPECT_FALSE(uiCreateToolTip(d.page()));
    EXPECT_EQ(uiData_GetTrayToolTip(ui), nullptr);
    // Only the block went: the root pages' window is still there.
    uiData_SetToolTip(ui, UI_WND_ROOT, tip);
    EXPECT_TRUE(IsWindow(tip));
  });
}

// ---- Layout tooltips on a model with the collate and insert-sheet choices ---------------

// A record near the end of the test model, after which the additions go.
constexpr const char* kModelEnd = "record 14 39\n  name \"Maximum\"\n  value 2:4318\nend";
constexpr const char* kTipChoices = R"(
record 4 0x0012
  name "Collate"
  option_field 2
  default 1
  items [901, 902]
end
record 4 0x014C
  name "Insert Sheets"
  option_field 2
  default 1
  items [903, 904]
end
record 4 0x0194
  name "Insert Sheet 1"
  option_field 2
  default 1
  items [905, 906]
end
record 14 901
  name "Off"
  value 2:0
end
record 14 902
  name "On"
  value 2:1
end
record 14 903
  name "Off"
  value 3:0
end
record 14 904
  name "On"
  value 3:1
end
record 14 905
  name "Off"
  value 3:0
end
record 14 906
  name "On"
  value 3:1
end)";

class LayoutTips : public PictureSheet, public ::testing::WithParamInterface<bool> {
 protected:
  LayoutTips() {
    sourceEdits.push_back({kModelEnd, std::string(kModelEnd) + kTipChoices});
    // Capability bit 0x8000000: the newer added-sheet settings name the icon.
    if (GetParam()) sourceEdits.push_back({"item 26 0x00400000", "item 26 0x08400000"});
  }
};

TEST_P(LayoutTips, EveryIconWithSettingsGetsItsTextAndRectangle) {
  Set({"0x0012=1", "0x014C=1", "0x0194=1"});
  Run([&](ZkSheetDriver& d) {
    UiData* ui = uiGetUiData(d.page());
    const std::vector<ZkTool> tools = zk_tooltip_tools(uiData_GetToolTip(ui, UI_WND_ROOT));
    RECT pr{};
    GetWindowRect(d.item(kLayout), &pr);
    POINT corner{pr.left, pr.top};
    ScreenToClient(d.page(), &corner);
    const std::u16string texts[6] = {u"Orientation: Portrait", u"Collate: On",
                                     GetParam() ? u"Insert Sheet 1: On" : u"Insert Sheets: On", u"", u"", u""};
    for (int i = 0; i < 6; ++i) {
      const ZkTool* t = FindTool(tools, 7000 + i);
      ASSERT_NE(t, nullptr) << i;
      EXPECT_EQ(t->text, texts[i]) << i;
      if (texts[i].empty()) {
        EXPECT_EQ(t->rect.right - t->rect.left, 0) << i;
        continue;
      }
      const LONG left = (i / 4) * 34 + corner.x + 2, top = (i % 4) * 32 + corner.y;
      EXPECT_EQ(t->rect.left, left) << i;
      EXPECT_EQ(t->rect.top, top) << i;
      EXPECT_EQ(t->rect.right, left + 32) << i;
      EXPECT_EQ(t->rect.bottom, top + 32) << i;
    }
    // A display update after a change rebuilds the texts: collate off still names its item.
    DdmPrtData pair{};
    ASSERT_TRUE(uiGetDdmPrtDataByHDlg(d.page(), &pair));
    SHORT off = 0;
    ASSERT_EQ(ddm_SetValue(0x0012, pair.devmode, pair.printerData, 2, 2, &off), 0);
    MsgInfo info{};
    uiInitMsgInfo(&info, d.page(), GetParent(d.page()), kPage, UI_WND_ROOT);
    EXPECT_TRUE(uiBitmapLayoutTTUpdate(&info, kLayout));
    const std::vector<ZkTool> after = zk_tooltip_tools(uiData_GetToolTip(ui, UI_WND_ROOT));
    ASSERT_NE(FindTool(after, 7001), nullptr);
    EXPECT_EQ(FindTool(after, 7001)->text, u"Collate: Off");
  });
}

INSTANTIATE_TEST_SUITE_P(Capability, LayoutTips, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Mask8000000" : "Plain"; });

// ---- Tray tooltips by feed direction, with and without capability bit 0x80000000 -------

class TrayFeed : public TrayTips, public ::testing::WithParamInterface<bool> {
 protected:
  TrayFeed() {
    // Tray 1's list gains A3, which the tray feeds short edge first (direction 1).
    sourceEdits.push_back({"items [3203, 3204]", "items [3203, 3204, 3207]"});
    sourceEdits.push_back({kModelEnd, std::string(kModelEnd) + "\nrecord 14 3207\n  name \"A3\"\n  value 3:8\nend"});
    if (GetParam()) sourceEdits.push_back({"item 26 0x00400000", "item 26 0x80400000"});
  }
};

TEST_P(TrayFeed, AShortEdgeFirstPaperIsNamedByItsOrientationOrTheTraysFirstPaper) {
  struct Row {
    const char* orientation;
    std::u16string plain, sefLand;
  };
  // Direction 1: named with its orientation when portrait, or, with the bit, when landscape;
  // otherwise the tray's first paper names it.
  const Row rows[] = {{"0x1810=1", u"A3 Portrait", u"A4"}, {"0x1810=2", u"A4", u"A3 Landscape"}};
  for (const Row& r : rows) {
    Set({"0x1201=1", "0x1203=0", "0x1204=1", "0x1801=8", r.orientation, "0x1804=9", "0x1813=1"});
    Run([&](ZkSheetDriver& d) {
      ASSERT_TRUE(Install(d));
      const std::vector<ZkTool> tools = Tools(d);
      const ZkTool* upper = FindTool(tools, 1);
      ASSERT_NE(upper, nullptr);
      EXPECT_EQ(upper->text, GetParam() ? r.sefLand : r.plain) << r.orientation;
      // The paper fed edge first is named alike either way.
      ASSERT_NE(FindTool(tools, 257), nullptr);
      EXPECT_EQ(FindTool(tools, 257)->text, u"A4 Portrait");
    });
  }
}

INSTANTIATE_TEST_SUITE_P(Capability, TrayFeed, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Mask80000000" : "Plain"; });

TEST(PictureDispatch, ControlIdsAndTheirPictures) {
  struct Row {
    int id;
    BmpDispatchKind kind;
    BOOL buffered;
    bool buttonFace;
  };
  const Row rows[] = {
      {1187, BmpDispatchKind::Hardware, TRUE, false},  {1310, BmpDispatchKind::Hardware, TRUE, false},
      {1285, BmpDispatchKind::Graphics, FALSE, false}, {1282, BmpDispatchKind::ColourAdjustment, FALSE, false},
      {1217, BmpDispatchKind::ModelLogo, TRUE, true},  {1105, BmpDispatchKind::SingleBitmap, TRUE, false},
      {4308, BmpDispatchKind::SingleBitmap, TRUE, true}, {1766, BmpDispatchKind::None, FALSE, false},
  };
  for (const Row& r : rows) {
    const UiBitmapDispatch e = bmp_BitmapDispatch(r.id);
    EXPECT_EQ(e.kind, r.kind) << r.id;
    EXPECT_EQ(e.buffered, r.buffered) << r.id;
    EXPECT_EQ(e.fill, r.buffered) << r.id;
    EXPECT_EQ(e.buttonFace, r.buttonFace) << r.id;
  }
  // 1766 is subclassed but has no picture: its own painting is taken over.
  EXPECT_TRUE(bmp_IsBitmapSubclassId(1766));
  EXPECT_FALSE(bmp_IsBitmapSubclassId(1186));
}

}  // namespace
