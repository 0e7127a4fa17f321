// Stamps and header/footer texts drawn on a recording printer DC whose
// escapes answer like a renderer: a tiled stamp moves the renderer's stamp
// origin before each copy and draws every copy at one device point; frames,
// bold and italic fonts size the frame; the mode escapes close on every path
// and nothing is left selected; header items that share a position make one
// line; the StartDoc texts stay inside their fields. Then the same drawing
// into a 600-dpi raster as PNG files: tiled, framed, rotated, italic, bold.
#include "ui-pages/stamp/hf_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/testing/driver_resources.h"
#include "core/testing/sample_printer.h"
#include "platform/base/byteorder.h"
#include "platform/base/unicode.h"
#include "platform/system/timeutil.h"
#include "platform/window/window.h"

namespace {

struct Escape {
  int code;
  std::vector<std::uint8_t> in;
};

LOGFONTW Font(LONG points, LONG weight = FW_NORMAL, BYTE italic = 0, LONG escapement = 0) {
  LOGFONTW lf{};
  lf.lfHeight = points;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfEscapement = escapement;
  u16_copy(lf.lfFaceName, LF_FACESIZE, u"Arial");
  return lf;
}

PescPageInfo Page(float width, float height) {
  PescPageInfo p{};
  p.stampOnPage = 1;
  const float r[4] = {0, 0, width, height};
  std::memcpy(p.printable, r, sizeof r);
  std::memcpy(p.paper, r, sizeof r);
  return p;
}

class Recording {
 public:
  explicit Recording(std::function<int(int, std::span<const std::uint8_t>, std::span<std::uint8_t>)> answer = {}) {
    ZkPrinterDcSetup setup;
    setup.receiver = [this, answer](int code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
      escapes.push_back({code, std::vector<std::uint8_t>(in.begin(), in.end())});
      return answer ? answer(code, in, out) : 1;
    };
    dc = zk_printer_dc_create(setup);
  }
  ~Recording() { DeleteDC(dc); }
  std::vector<std::string> Lines(const char* head) const {
    std::vector<std::string> out;
    for (const std::string& l : zk_printer_dc_log(dc))
      if (l.rfind(head, 0) == 0) out.push_back(l);
    return out;
  }
  HDC dc;
  std::vector<Escape> escapes;
};

TEST(StampDraw, ATiledStampMovesTheOriginBeforeEachCopy) {
  Recording r;
  const LOGFONTW lf = Font(24);
  LOGFONTW made;
  stpMakeLOGFONT(600, lf, &made);
  EXPECT_EQ(made.lfHeight, -200);
  HFONT f = CreateFontIndirectW(&made);
  HGDIOBJ old = SelectObject(r.dc, f);
  float tw = 0, th = 0;
  ASSERT_TRUE(GetTextBBoxSize(r.dc, u"CONFIDENTIAL", false, &tw, &th));
  SelectObject(r.dc, old);
  DeleteObject(f);
  // Four and a half boxes across, one down.
  const std::size_t objects = zk_gdi_object_count();
  ASSERT_EQ(PrintWaterMark(r.dc, Page(tw * 4.5f, th), 600, 0, lf, u"CONFIDENTIAL", RGB(200, 0, 0), 0, 0), 1);
  EXPECT_EQ(zk_gdi_object_count(), objects);
  const std::vector<std::string> texts = r.Lines("TextOutW");
  std::set<std::pair<LONG, LONG>> offsets;
  for (const Escape& e : r.escapes) {
    ASSERT_EQ(e.code, ESC_SetPaperOffset);
    ASSERT_EQ(e.in.size(), 8u);
    offsets.insert({static_cast<LONG>(le_get32(e.in.data())), static_cast<LONG>(le_get32(e.in.data() + 4))});
  }
  EXPECT_EQ(r.escapes.size(), texts.size());
  std::set<LONG> columns;
  for (const auto& o : offsets) columns.insert(o.first);
  EXPECT_EQ(columns.size(), 5u);
  EXPECT_EQ(le_get32(r.escapes[0].in.data()), 0u);
  // Every copy is drawn at the first copy's device point.
  for (const std::string& t : texts) EXPECT_EQ(t.substr(0, t.find(')')), texts[0].substr(0, texts[0].find(')')));
  EXPECT_NE(texts[0].find("colour=0x0000C8"), std::string::npos) << texts[0];
}

TEST(StampDraw, FramePensAndBoxes) {
  LOGPEN pen{};
  MakeFramePen(RGB(1, 2, 3), Font(50), 600, &pen);
  EXPECT_EQ(pen.lopnWidth.x, 25);  // 416 x 0.06
  EXPECT_EQ(pen.lopnColor, RGB(1, 2, 3));
  MakeFramePen(0, Font(50, FW_BOLD), 600, &pen);
  EXPECT_EQ(pen.lopnWidth.x, 29);  // 416 x 0.07
  float w = 0, h = 0;
  ASSERT_TRUE(GetFrameBBoxSize(STP_FRAME_RECT, 100, 50, pen, &w, &h));
  EXPECT_FLOAT_EQ(w, 149);
  EXPECT_FLOAT_EQ(h, 89);
  ASSERT_TRUE(GetFrameBBoxSize(STP_FRAME_CIRCLE, 30, 40, pen, &w, &h));
  EXPECT_FLOAT_EQ(w, 50 + 58);
  EXPECT_FLOAT_EQ(h, w);
  EXPECT_FALSE(GetFrameBBoxSize(3, 30, 40, pen, &w, &h));
  // An italic font widens the text box by its slant.
  Recording r;
  LOGFONTW made;
  stpMakeLOGFONT(600, Font(20), &made);
  HFONT f = CreateFontIndirectW(&made);
  HGDIOBJ old = SelectObject(r.dc, f);
  float up = 0, uh = 0, it = 0, ih = 0;
  ASSERT_TRUE(GetTextBBoxSize(r.dc, u"Draft", false, &up, &uh));
  ASSERT_TRUE(GetTextBBoxSize(r.dc, u"Draft", true, &it, &ih));
  EXPECT_FLOAT_EQ(it, up + uh * STP_ITALIC_SLANT);
  SelectObject(r.dc, old);
  DeleteObject(f);
  // A rectangle frame is a polygon, a circle an ellipse, one per copy.
  ASSERT_EQ(PrintWaterMark(r.dc, Page(3000, 3000), 600, 0x0202, Font(20), u"Draft", 0, STP_FRAME_RECT, 1), 1);
  EXPECT_EQ(r.Lines("Polygon").size(), 1u);
  ASSERT_EQ(PrintWaterMark(r.dc, Page(3000, 3000), 600, 0x0202, Font(20), u"Draft", 0, STP_FRAME_CIRCLE, 1), 1);
  EXPECT_EQ(r.Lines("Ellipse").size(), 1u);
  EXPECT_TRUE(r.escapes.empty());  // placed on the printable area: the origin stays
  // Unusable rectangles from the renderer draw nothing.
  PescPageInfo bad = Page(3000, 3000);
  bad.printable[2] = std::nanf("");
  EXPECT_EQ(PrintWaterMark(r.dc, bad, 600, 0x0202, Font(20), u"Draft", 0, 0, 1), -1);
  EXPECT_EQ(PrintWaterMark(nullptr, Page(10, 10), 600, 0, Font(20), u"x", 0, 0, 0), -1);
  // A tiny stamp tiled over the largest page the renderer may report: too many copies, nothing drawn.
  const std::size_t before = r.Lines("TextOutW").size();
  EXPECT_EQ(PrintWaterMark(r.dc, Page(PESC_MAX_COORD, PESC_MAX_COORD), 600, 0, Font(1), u"x", 0, 0, 0), -1);
  EXPECT_EQ(r.Lines("TextOutW").size(), before);
}

class StampSettings : public SamplePrinter {
 protected:
  void SetUp() override {
    SamplePrinter::SetUp();
    SetText(0x012B, devmode, u"DRAFT");
  }
};

TEST_F(StampSettings, TheStampModeClosesOnEveryPath) {
  struct Case {
    int refuse;  // escape that answers 0
    int result;
  };
  for (const Case& c : {Case{0, 1}, Case{ESC_SetPaperOffset, -1}, Case{ESC_GetSetStampMode, -1}}) {
    Set(0x0508, devmode, 1);
    Recording r([&](int code, std::span<const std::uint8_t> in, std::span<std::uint8_t>) {
      if (code == c.refuse && !(code == ESC_GetSetStampMode && le_get32(in.data()) == 0)) return 0;
      return 1;
    });
    const std::size_t objects = zk_gdi_object_count();
    EXPECT_EQ(_PrintStamp(r.dc, devmode.data(), printerData.data(), Page(2000, 1000)), c.result) << c.refuse;
    ASSERT_GE(r.escapes.size(), 2u);
    EXPECT_EQ(r.escapes.front().code, ESC_GetSetStampMode);
    EXPECT_EQ(le_get32(r.escapes.front().in.data()), 1u);
    EXPECT_EQ(r.escapes.back().code, ESC_GetSetStampMode);
    EXPECT_EQ(le_get32(r.escapes.back().in.data()), 0u);
    EXPECT_EQ(zk_gdi_object_count(), objects) << c.refuse;
  }
}

TEST_F(StampSettings, HeaderItemsSharingAPositionMakeOneLine) {
  PescHeaderFooter block{};
  block.on = 1;
  const WORD positions[6] = {0x0101, 0x0101, 0x0101, 0x0303, PESC_HF_NOT_PRINTED, PESC_HF_NOT_PRINTED};
  std::memcpy(block.position, positions, sizeof positions);
  u16_copy(block.userName, 64, u"alice");
  u16_copy(block.docName, PESC_DOCNAME_UNITS, u"Report");
  block.pageNumber = 3;
  ZkTestDriverResources resources({{HF_IDS_PAGE_SUFFIX, u" page"}});
  Recording r([&](int code, std::span<const std::uint8_t>, std::span<std::uint8_t> out) {
    if (code == ESC_GetHeaderFooter && out.size() == sizeof block) std::memcpy(out.data(), &block, sizeof block);
    return 1;
  });
  EXPECT_EQ(_HeaderFooter(printer, r.dc, devmode.data(), printerData.data(), Page(4000, 6000), finfo), 1);
  const std::vector<std::string> texts = r.Lines("TextOutW");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("\"alice : Report\""), std::string::npos) << texts[0];  // the empty item 2 adds nothing
  EXPECT_NE(texts[1].find("\"3 page\""), std::string::npos) << texts[1];
  ASSERT_GE(r.escapes.size(), 3u);
  EXPECT_EQ(r.escapes[1].code, ESC_GetSetHeaderMode);
  EXPECT_EQ(r.escapes.back().code, ESC_GetSetHeaderMode);
  EXPECT_EQ(le_get32(r.escapes.back().in.data()), 0u);
  // A block that is off draws nothing and switches no mode.
  block.on = 0;
  Recording off([&](int code, std::span<const std::uint8_t>, std::span<std::uint8_t> out) {
    if (code == ESC_GetHeaderFooter && out.size() == sizeof block) std::memcpy(out.data(), &block, sizeof block);
    return 1;
  });
  EXPECT_EQ(_HeaderFooter(printer, off.dc, devmode.data(), printerData.data(), Page(4000, 6000), finfo), 1);
  EXPECT_EQ(off.escapes.size(), 1u);
}

TEST_F(StampSettings, StartDocTextsStayInsideTheirFields) {
  ZkTestDriverResources resources({{HF_IDS_TIME, u"%1d:%2d"},
                                   {HF_IDS_DATE_YMD, u"%1d/%2s/%3s"},
                                   {HF_IDS_DATE_MDY, u"%2s/%3s/%1d"},
                                   {HF_IDS_DATE_DMY, u"%3s.%2s.%1d"}});
  for (WORD id = 0x0510; id <= 0x0515; ++id) Set(id, devmode, 1);
  zk_identity_set_user(u"alice");
  zk_identity_set_computer(std::u16string(300, u'C'));  // too long to be read
  zk_clock_fix(SYSTEMTIME{2026, 12, 2, 29, 12, 5, 0, 0});
  PescHeaderFooter block{};
  ASSERT_EQ(_HeaderFooterStartDocProc(&block, printer, nullptr, devmode.data(), printerData.data(), u"Report", finfo),
            1);
  EXPECT_EQ(block.on, 1u);
  EXPECT_EQ(std::u16string(block.userName), u"alice");
  EXPECT_EQ(std::u16string(block.userComputer), u"alice\\UnkownHost");
  EXPECT_EQ(std::u16string(block.docName), u"Report");
  EXPECT_EQ(block.date[10], 0);
  EXPECT_EQ(block.time[5], 0);
  EXPECT_EQ(std::u16string(block.time), u"12:5");
  EXPECT_FALSE(std::u16string(block.date).empty());
  // A user name of 64 bytes leaves item 1 empty.
  zk_identity_set_user(std::u16string(64, u'u'));
  ASSERT_EQ(_HeaderFooterStartDocProc(&block, printer, nullptr, devmode.data(), printerData.data(), u"Report", finfo),
            1);
  EXPECT_EQ(block.userName[0], 0);
  // Everything off: the block is off and its texts empty.
  for (WORD id = 0x0510; id <= 0x0515; ++id) Set(id, devmode, 0);
  ASSERT_EQ(_HeaderFooterStartDocProc(&block, printer, nullptr, devmode.data(), printerData.data(), u"Report", finfo),
            1);
  EXPECT_EQ(block.on, 0u);
  EXPECT_EQ(block.docName[0], 0);
  zk_clock_release();
  zk_identity_set_user(u"");
  zk_identity_set_computer(u"ZKHOST");
}

// 600-dpi pictures of the drawing, written beside the test's build files.
TEST(StampPictures, TiledFramedRotatedItalicBold) {
  const std::string dir = std::string(std::getenv("ZK_BUILD_DIR")) + "/test-output/stamps";
  std::filesystem::create_directories(dir);
  struct Case {
    const char* name;
    LOGFONTW font;
    WORD position;
    int frame;
  };
  const Case cases[] = {{"tiled", Font(18), 0x0202, 0},
                        {"framed", Font(28, FW_BOLD), 0x0202, STP_FRAME_RECT},
                        {"rotated", Font(28, FW_NORMAL, 0, 450), 0x0202, STP_FRAME_CIRCLE},
                        {"italic", Font(28, FW_NORMAL, 1), 0x0101, 0},
                        {"bold", Font(28, FW_BOLD), 0x0303, 0}};
  for (const Case& c : cases) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1800, 1200);  // in colour, as the display
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 1800, 1200, WHITENESS);
    ASSERT_EQ(PrintWaterMark(dc, Page(1800, 1200), 600, c.position, c.font, u"ZEKOR", RGB(0, 0, 200), c.frame, 1), 1)
        << c.name;
    ZkPixels px;
    ASSERT_TRUE(zk_dc_pixels(dc, &px));
    int inked = 0, other = 0;
    for (COLORREF p : px.px) {
      inked += p == RGB(0, 0, 200);
      other += p != RGB(0, 0, 200) && p != RGB(255, 255, 255);
    }
    EXPECT_GT(inked, 1000) << c.name;  // the stamp's colour, in text and frame
    EXPECT_LT(other, inked) << c.name;
    EXPECT_TRUE(zk_png_save(px, dir + "/" + c.name + ".png")) << c.name;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
}

}  // namespace
