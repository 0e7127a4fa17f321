// Text through the deliverable: device-font strings of the model's Latin and
// Shift-JIS fonts, TrueType text substituted by them (table and automatic),
// glyphs among device-font neighbours, and glyph records.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/stores/ttsb_table.h"
#include "platform/base/codepage.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/font.h"
#include "platform/engine/host.h"
#include "platform/spooler/spooler.h"
#include "render-kernel/job/devfont.h"
#include "render-kernel/job/kvt_jobwriter.h"
#include "render-kernel/kvt_ctrl.h"
#include "render-kernel/kvt_fontcache.h"
#include "render-kernel/kvt_pdev.h"
#include "render-kernel/testing/kvt_fixture.h"
#include "tools/kvt-dump/kvt_decode.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr ULONG kCourier = 1, kSwiss = 2, kDutch = 3, kGothic = 4;  // device font faces of the sample

// The text records of a listing (lines of codes D*), one a line.
std::string TextRecords(const std::string& listing) {
  std::istringstream in(listing);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.size() < 2 || line[0] != 'D' || line[1] == ' ') continue;
    // Without the record's name: "DC x=..." for "DC drawstring x=...".
    const std::size_t name = line.find(' ');
    const std::size_t fields = name == std::string::npos ? name : line.find(' ', name + 1);
    out += line.substr(0, 2) + (fields == std::string::npos ? "" : line.substr(fields)) + '\n';
  }
  return out;
}

// The code letters of the text records ("DA DB DC ...").
std::string TextCodes(const std::string& listing) {
  std::istringstream in(TextRecords(listing));
  std::string line, out;
  while (std::getline(in, line)) out += (out.empty() ? "" : " ") + line.substr(0, 2);
  return out;
}

// The address fields of the records of a code.
std::vector<std::string> Addresses(const std::string& records, const std::string& code) {
  std::istringstream in(records);
  std::string line;
  std::vector<std::string> out;
  while (std::getline(in, line)) {
    const std::size_t at = line.find(" address=");
    if (line.rfind(code + " ", 0) == 0 && at != std::string::npos) out.push_back(line.substr(at + 9));
  }
  return out;
}

class KvtText : public KvtHostTest {
 protected:
  // Draws with `draw` on a started page; the listing of the page's records.
  template <typename F>
  std::string Page(F draw, bool* drawn = nullptr) {
    auto dev = StartedPage();
    if (dev == nullptr) return "<no device>";
    const bool ok = draw(dev.get());
    if (drawn) *drawn = ok;
    Finish(std::move(dev));
    KvtDumpResult job = LastJob();
    EXPECT_TRUE(job.ok) << job.error;
    return DrawingRecords(job, false);
  }
  // Text in a face at a size (pixels per em) with a black brush.
  static BOOL Text(ZkEngDevice* dev, ZkString* s, ZkFont* f) {
    auto black = zk_eng_solid_brush(dev, 0);
    return zk_eng_text_out(dev, s, f, nullptr, nullptr, nullptr, black.get(), nullptr, nullptr, 0x0D0D);
  }
  BOOL DeviceText(ZkEngDevice* dev, ULONG face, const std::u16string& text, POINTL at,
                  const std::vector<POINTL>& positions = {}, FLONG clearAccel = 0) {
    auto font = zk_font_device(dev, face, 100, 0);
    if (font == nullptr) return FALSE;
    auto s = zk_string_build_device(dev, font.get(), text, at, 0);
    if (s == nullptr) return FALSE;
    for (std::size_t i = 0; i < positions.size() && i < s->positions.size(); ++i) s->positions[i].ptl = positions[i];
    s->so.flAccel &= ~clearAccel;
    return Text(dev, s.get(), font.get());
  }
  BOOL TrueTypeText(ZkEngDevice* dev, const std::u16string& text, long double ppem = 100) {
    std::string error;
    auto face = zk_font_face_load(kDejaVu, &error);
    if (face == nullptr) return FALSE;
    auto font = zk_font_realize(face, ppem, 0, {600, 600});
    auto s = zk_string_build(font.get(), text, {300, 400}, false, 0);
    return Text(dev, s.get(), font.get());
  }
};

}  // namespace

// Device-font strings: one record for a line at one pitch, the advances for
// a line of several, character by character off the line, floats beyond 16 bits.
TEST_F(KvtText, DeviceFontStringsTakeTheirRecordByPlacement) {
  std::vector<POINTL> pitch30, uneven, column;
  for (LONG i = 0; i < 10; ++i) {
    pitch30.push_back({300 + 30 * i, 400});
    uneven.push_back({300 + 30 * i + (i > 4 ? 5 : 0), 400});
    column.push_back({300, 400 + 100 * i});
  }
  struct Case {
    const char* name;
    std::u16string text;
    POINTL at;
    std::vector<POINTL> positions;
    FLONG clear;
    const char* records;
  };
  const Case cases[] = {
      {"one character", u"A", {100, 200}, {}, 0,
       "DA font=0x0201\nDB matrix=100,0,0,-100,0,0\nDC x=100 y=200 placement=2 pitch=0 n=1 codes=0041\n"},
      {"two at one pitch", u"AB", {300, 400}, {{300, 400}, {364, 400}}, 0,
       "DA font=0x0201\nDB matrix=100,0,0,-100,0,0\nDC x=300 y=400 placement=1 pitch=64 n=2 codes=0041,0042\n"},
      {"ten at a pitch of 30", u"ABCDEFGHIJ", {300, 400}, pitch30, 0,
       "DA font=0x0201\nDB matrix=100,0,0,-100,0,0\n"
       "DC x=300 y=400 placement=1 pitch=30 n=10 codes=0041,0042,0043,0044,0045,0046,0047,0048,0049,004A\n"},
      {"ten unevenly", u"ABCDEFGHIJ", {300, 400}, uneven, 0,
       "DA font=0x0201\nDB matrix=100,0,0,-100,0,0\n"
       "DD x=300 y=400 n=10 advances=30,60,90,120,155,185,215,245,275 "
       "codes=0041,0042,0043,0044,0045,0046,0047,0048,0049,004A\n"},
      {"beyond 16 bits", u"A", {40000, 200}, {}, 0,
       "DA font=0x0201\nDB matrix=100,0,0,-100,0,0\nDc x=40000 y=200 placement=2 pitch=0 n=1 codes=0041\n"},
      {"a column", u"AB", {300, 400}, {column[0], column[1]}, SO_HORIZONTAL,
       "DA font=0x0201\nDB matrix=100,0,0,-100,0,0\nDC x=300 y=400 placement=2 pitch=0 n=1 codes=0041\n"
       "DC x=300 y=500 placement=2 pitch=0 n=1 codes=0042\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool drawn = false;
    const std::string listing =
        Page([&](ZkEngDevice* dev) { return DeviceText(dev, kSwiss, c.text, c.at, c.positions, c.clear); }, &drawn);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(TextRecords(listing), c.records) << listing;
  }
}

// The text colour goes first, then the font and its matrix; a one-character
// record is 13 + 2 payload bytes.
TEST_F(KvtText, DeviceFontRecordsAndTheirBytes) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  ASSERT_TRUE(DeviceText(dev.get(), kDutch, u"A", {100, 200}));
  Finish(std::move(dev));
  KvtDumpResult job = LastJob();
  ASSERT_TRUE(job.ok) << job.error;
  const std::string brief = DrawingRecords(job, true);
  EXPECT_NE(brief.find("AK drawmode\nAL ropmode\nAM solidcolor\nDA font\nDB fontscale\nDC drawstring\n"),
            std::string::npos)
      << brief;
  for (const KvtDumpRecord& r : job.records) {
    if (r.codeText == "DC") {
      EXPECT_EQ(r.payload.size(), 15u);
    }
    if (r.codeText == "DA") {
      EXPECT_EQ(r.fields, "font=0x0301");
    }
  }
}

// The fixed-pitch device font takes its codes from its width table: Latin
// letters and a Windows-1252 accented one go as the printer's codes.
TEST_F(KvtText, FixedPitchDeviceFontCodes) {
  bool drawn = false;
  const std::string listing =
      Page([&](ZkEngDevice* dev) { return DeviceText(dev, kCourier, u"AB\u00E9", {300, 400}); }, &drawn);
  EXPECT_TRUE(drawn);
  EXPECT_NE(TextRecords(listing).find("DA font=0x0101"), std::string::npos) << listing;
  EXPECT_NE(TextRecords(listing).find("codes=0041,0042,00E9"), std::string::npos) << listing;
}

// The Shift-JIS device font: U+00A5 goes as 0x5C and U+00A0 as 0x20; its
// double-byte characters go as their UTF-16 codes where the system's code page
// is the Japanese one.
TEST_F(KvtText, ShiftJisDeviceFontCodes) {
  std::string listing = Page([&](ZkEngDevice* dev) { return DeviceText(dev, kGothic, u"A\u00A5\u00A0", {300, 400}); });
  EXPECT_NE(TextRecords(listing).find("codes=0041,005C,0020"), std::string::npos) << listing;
  EXPECT_NE(TextRecords(listing).find("DA font=0x0401"), std::string::npos) << listing;

  ASSERT_TRUE(zk_codepage_set_acp(932));
  listing = Page([&](ZkEngDevice* dev) { return DeviceText(dev, kGothic, u"\u3042\u4E9C", {300, 400}); });
  zk_codepage_set_acp(1252);
  EXPECT_NE(TextRecords(listing).find("codes=3042,4E9C"), std::string::npos) << listing;
}

// TrueType text: substituted by the device font the automatic choice finds,
// a character outside the system code page as a glyph among device-font
// neighbours; not substituted with the option off or by a table without the face.
TEST_F(KvtText, TrueTypeTextSubstitutedByDeviceFonts) {
  ASSERT_TRUE(Set(0x0011, 3));
  ASSERT_TRUE(Set(0x0124, 0));
  std::string listing = Page([&](ZkEngDevice* dev) { return TrueTypeText(dev, u"A\u0101B", 50); });
  std::string codes = TextCodes(listing);
  EXPECT_EQ(codes.substr(0, 8), "DA DB DC") << listing;
  EXPECT_NE(TextRecords(listing).find("DA font=0x0201"), std::string::npos) << listing;  // Swiss
  EXPECT_NE(TextRecords(listing).find("codes=0041\n"), std::string::npos) << listing;
  EXPECT_NE(TextRecords(listing).find("codes=0042\n"), std::string::npos) << listing;
  // The glyph between them is downloaded and shown, or drawn inline.
  EXPECT_TRUE(codes.find("DL") != std::string::npos || codes.find("DH") != std::string::npos ||
              codes.find("DE") != std::string::npos)
      << listing;

  // Table only: the face is not in the table, so nothing is substituted.
  ASSERT_TRUE(Set(0x0124, 2));
  listing = Page([&](ZkEngDevice* dev) { return TrueTypeText(dev, u"AB", 50); });
  EXPECT_EQ(TextCodes(listing).find("DA"), std::string::npos) << listing;
  // With an entry naming Dutch it is.
  WCHAR* table = ttsb_CurrentTrueTypeSubstTable(handle_, 0);
  ASSERT_NE(table, nullptr);
  WCHAR* changed = ttsb_ModifyTrueTypeSubstTable(table, u"DejaVu Sans", u"Dutch");
  ASSERT_NE(changed, nullptr);
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(printer_.name.data(), &admin, &defaults));
  EXPECT_TRUE(ttsb_SetTrueTypeSubstTable(admin, 0, changed));
  ClosePrinter(admin);
  ttsb_FreeTrueTypeSubstTable(changed);
  ttsb_FreeTrueTypeSubstTable(table);
  listing = Page([&](ZkEngDevice* dev) { return TrueTypeText(dev, u"AB", 50); });
  EXPECT_NE(TextRecords(listing).find("DA font=0x0301"), std::string::npos) << listing;

  // Substitution off: glyphs only.
  ASSERT_TRUE(Set(0x0011, 1));
  listing = Page([&](ZkEngDevice* dev) { return TrueTypeText(dev, u"AB", 50); });
  EXPECT_EQ(TextCodes(listing).find("DA"), std::string::npos) << listing;
  EXPECT_FALSE(TextCodes(listing).empty()) << listing;
}

// In a form registration job even substitutable text goes as glyphs: no
// "DA" and no device-font string, only glyph records. (The job's end of a
// form registration is not built: the flag is set on the started page only.)
TEST_F(KvtText, AFormBeingRegisteredTakesNoDeviceFont) {
  ASSERT_TRUE(Set(0x0011, 3));
  ASSERT_TRUE(Set(0x0124, 0));
  for (DWORD form : {0u, 1u}) {
    SCOPED_TRACE(form);
    auto dev = StartedPage();
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(FillRect(dev.get(), {0, 0, 10, 10}, 0));  // the page is under way
    KvtJobInfo& info = reinterpret_cast<PDEV*>(dev->pdev)->job.jobInfo;
    info.formRegistration = form;
    EXPECT_TRUE(TrueTypeText(dev.get(), u"AB", 50));
    info.formRegistration = 0;
    Finish(std::move(dev));
    KvtDumpResult job = LastJob();
    ASSERT_TRUE(job.ok) << job.error;
    const std::string codes = TextCodes(DrawingRecords(job, false));
    if (form == 0) {
      EXPECT_EQ(codes.substr(0, 8), "DA DB DC") << codes;
    } else {
      EXPECT_EQ(codes.find("DA"), std::string::npos) << codes;
      EXPECT_EQ(codes.find("DC"), std::string::npos) << codes;
      EXPECT_EQ(codes.find("DD"), std::string::npos) << codes;
      EXPECT_FALSE(codes.empty());
    }
  }
}

// Glyphs: downloaded once below 37 points and shown by address afterwards,
// inline from 37 points on; a glyph as large as the character memory inline.
TEST_F(KvtText, GlyphsAreDownloadedOnceBelow37Points) {
  ASSERT_TRUE(Set(0x0011, 1));  // no substitution
  ASSERT_TRUE(Set(0x0537, 1));  // bitmaps
  // 36 points at 600 dpi: 300 pixels per em; 37 points: 309.
  std::string listing = Page([&](ZkEngDevice* dev) { return TrueTypeText(dev, u"ABA", 300); });
  EXPECT_EQ(TextCodes(listing), "DH DI DH DI DI") << listing;
  const std::string records = TextRecords(listing);
  EXPECT_NE(records.find("glyphs=B"), std::string::npos) << listing;
  // The second A is shown from where the first went.
  const std::vector<std::string> shown = Addresses(records, "DI");
  ASSERT_EQ(shown.size(), 3u) << listing;
  EXPECT_EQ(shown[2], shown[0]);
  EXPECT_NE(shown[1], shown[0]);
  listing = Page([&](ZkEngDevice* dev) { return TrueTypeText(dev, u"ABA", 309); });
  EXPECT_EQ(TextCodes(listing), "DF") << listing;
  EXPECT_NE(TextRecords(listing).find("mode=1"), std::string::npos) << listing;
}

TEST_F(KvtText, AGlyphAsLargeAsTheCharacterMemoryIsDrawnInline) {
  ASSERT_TRUE(Set(0x0011, 1));
  ASSERT_TRUE(Set(0x0537, 1));
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  // A memory of 4 KiB in place of the model's: a 36-point W is larger.
  auto* pdev = reinterpret_cast<PDEV*>(dev->pdev);
  ASSERT_NE(pdev->fontCache, nullptr);
  fts_release(static_cast<FtsCache*>(pdev->fontCache));
  FtsCache* small = nullptr;
  ASSERT_EQ(fts_init(&small, 4096), FTS_OK);
  pdev->fontCache = small;
  EXPECT_TRUE(TrueTypeText(dev.get(), u"Wi", 300));
  Finish(std::move(dev));
  KvtDumpResult job = LastJob();
  ASSERT_TRUE(job.ok) << job.error;
  EXPECT_EQ(TextCodes(DrawingRecords(job, false)), "DE DH DI") << DrawingRecords(job, false);
}

// Outlines: the model's threshold of 0 points sends every glyph as an
// outline, in 16-bit points up to 40 points; a page scaled by the layout too.
TEST_F(KvtText, OutlinesAndTheirPointForm) {
  ASSERT_TRUE(Set(0x0011, 1));
  std::string listing = Page([&](ZkEngDevice* dev) { return TrueTypeText(dev, u"A", 100); });
  EXPECT_EQ(TextCodes(listing), "DH DI") << listing;
  EXPECT_NE(TextRecords(listing).find("glyphs=O"), std::string::npos) << listing;
  EXPECT_EQ(TextRecords(listing).find("tf:"), std::string::npos) << listing;  // 16-bit points
  // 41 points: floats.
  listing = Page([&](ZkEngDevice* dev) { return TrueTypeText(dev, u"A", 342); });
  EXPECT_NE(TextRecords(listing).find("tf:"), std::string::npos) << listing;
}

// A device-font line of several widths: "DD" with the advances the device
// font's own widths give (its XFM metrics scaled to the em, each a whole pixel).
TEST_F(KvtText, DeviceFontAdvancesFollowTheFontsWidths) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  const KvtDevFont* swiss = kvtFont_OfFace(&reinterpret_cast<PDEV*>(dev->pdev)->job.fonts, kSwiss);
  ASSERT_NE(swiss, nullptr);
  const LONG em = kvtFont_Ifi(swiss)->fwdUnitsPerEm;
  std::string advances;
  long x = 0;
  for (char c : std::string("AVW")) {
    x += std::lround(kvtFont_Header(swiss->block)->widths[static_cast<BYTE>(c)] * 100.0L / em);
    advances += (advances.empty() ? "" : ",") + std::to_string(x);
  }
  ASSERT_TRUE(DeviceText(dev.get(), kSwiss, u"AVWi", {300, 400}));
  Finish(std::move(dev));
  KvtDumpResult job = LastJob();
  ASSERT_TRUE(job.ok) << job.error;
  const std::string records = TextRecords(DrawingRecords(job, false));
  EXPECT_NE(records.find("DD x=300 y=400 n=4 advances=" + advances + " codes=0041,0056,0057,0069"), std::string::npos)
      << records << "expected advances " << advances;
}

// Pages that reach the printer in another order (reverse order, booklets,
// posters) each start with an empty character memory.
TEST_F(KvtText, OutOfOrderPagesStartWithAnEmptyCharacterMemory) {
  ASSERT_TRUE(Set(0x0011, 1));
  for (const bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse order" : "in order");
    auto dev = StartedPage();
    ASSERT_NE(dev, nullptr);
    auto* pdev = reinterpret_cast<PDEV*>(dev->pdev);
    ASSERT_TRUE(TrueTypeText(dev.get(), u"A", 100));
    ASSERT_NE(pdev->fontCache, nullptr);
    EXPECT_EQ(fts_block_count(static_cast<FtsCache*>(pdev->fontCache)), 2u);
    pdev->job.jobInfo.reverseOrder = reverse ? 1 : 0;
    kvt_JobWriter()->resetGraphicsState(&pdev->job);  // as at the next page's start
    EXPECT_EQ(fts_block_count(static_cast<FtsCache*>(pdev->fontCache)), reverse ? 1u : 2u);
    EXPECT_EQ(pdev->job.fontCacheOn, 1u);
    pdev->job.jobInfo.reverseOrder = 0;
    Finish(std::move(dev));
  }
}

// Grey rendering of small complex glyphs: allowed by 0x051B, for a glyph of
// at least 50 points between 7 and 16 points on paper, drawn black by copy.
TEST_F(KvtText, SmallComplexGlyphsAreMarkedGrey) {
  ASSERT_TRUE(Set(0x0011, 1));
  ASSERT_TRUE(Set(0x051B, 1));
  // 10 points at 600 dpi: '@' has more than 50 outline points, '-' a few.
  std::string listing = Page([&](ZkEngDevice* dev) { return TrueTypeText(dev, u"@-", 10.0L * 600 / 72); });
  const std::string records = TextRecords(listing);
  EXPECT_NE(records.find("tg:"), std::string::npos) << records;
  EXPECT_NE(records.find("O5p7t:"), std::string::npos) << records;  // the hyphen: a closed box, not grey
  // 20 points on paper: not grey.
  listing = Page([&](ZkEngDevice* dev) { return TrueTypeText(dev, u"@", 20.0L * 600 / 72); });
  EXPECT_EQ(TextRecords(listing).find("tg:"), std::string::npos) << listing;
}
