// The text and glyph record writers read back through the decoder, the glyph
// data's sizes and fillers, and the model of the character memory.
#include <gtest/gtest.h>
#include <cstdint>

#include <string>
#include <vector>

#include "core/kvtstream/kvt_text.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/font.h"
#include "render-kernel/kvt_emit.h"
#include "render-kernel/kvt_fontcache.h"
#include "render-kernel/kvt_text.h"
#include "render-kernel/kvt_textrec.h"
#include "render-kernel/testing/kvt_fixture.h"
#include "tools/kvt-dump/kvt_decode.h"

namespace {

class KvtTextRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(kvtTest_InstallSamplePrinter(&printer_, &error)) << error;
    sink_ = std::make_unique<KvtRecordSink>(printer_.name);
  }
  PDEV* pdev() { return sink_->pdev(); }
  KvtDumpResult Parsed() {
    bytes_ = sink_->finish();
    return kvtDump_parse(bytes_);
  }

  TempSysroot root_;
  ZkTestPrinter printer_;
  std::unique_ptr<KvtRecordSink> sink_;
  std::vector<BYTE> bytes_;
};

std::vector<GLYPHPOS> Positions(const std::vector<POINTL>& points) {
  std::vector<GLYPHPOS> g;
  for (const POINTL& p : points) g.push_back({0, nullptr, p});
  return g;
}

}  // namespace

TEST(KvtGlyphData, SizesOfBothForms) {
  // Bitmaps: 18 header bytes and the rows, up to a multiple of 4.
  EXPECT_EQ(kvt_bitmap_glyph_size(9, 5), 28u);  // 10 bytes of rows, no filler
  EXPECT_EQ(kvt_bitmap_glyph_size(9, 4), 28u);  // 8 bytes of rows, two fillers
  EXPECT_EQ(kvt_bitmap_glyph_size(0, 0), 20u);
  // Outlines: 7 points and 5 types of 16 bits: (28 + 3 + 11) rounded down to 4.
  EXPECT_EQ(kvt_outline_glyph_size(7, 5, 4), 40u);
  EXPECT_EQ(kvt_outline_glyph_size(7, 5, 8), 68u);
  // A host-based glyph counts its two size points and four opening types.
  EXPECT_EQ(kvt_outline_glyph_size(7 + 2, 5 + 4, 8), 24u + 56u + 5u + 3u);
}

TEST(KvtGlyphData, TheReaderChecksWhatTheHeaderAnnounces) {
  std::vector<BYTE> g(28, 0);
  be_put32(g.data(), 28 | KVT_GLYPH_BITMAP);
  be_put16(g.data() + 12, 5);
  be_put16(g.data() + 14, 9);
  g[16] = 2;
  g[17] = 1;
  KvtGlyphView v;
  ASSERT_TRUE(kvt_glyph_read(g.data(), g.size(), false, &v));
  EXPECT_TRUE(v.bitmap);
  EXPECT_EQ(v.width, 9u);
  EXPECT_EQ(v.height, 5u);
  EXPECT_FALSE(kvt_glyph_read(g.data(), 24, false, &v));  // its size passes the data
  g[16] = 1;                                               // fewer bytes per row than the width needs
  EXPECT_FALSE(kvt_glyph_read(g.data(), g.size(), false, &v));
  g[16] = 2;
  be_put16(g.data() + 12, 6);  // rows past the glyph
  EXPECT_FALSE(kvt_glyph_read(g.data(), g.size(), false, &v));
  be_put32(g.data(), 28 | KVT_GLYPH_BITMAP | KVT_GLYPH_COMPRESSED);  // compressed rows are not counted
  EXPECT_TRUE(kvt_glyph_read(g.data(), g.size(), false, &v));
  // An outline whose points pass its size.
  std::vector<BYTE> o(40, 0);
  be_put32(o.data(), 40);
  be_put16(o.data() + 4, 7);
  be_put16(o.data() + 6, 5);
  EXPECT_TRUE(kvt_glyph_read(o.data(), o.size(), false, &v));
  be_put16(o.data() + 4, 9);
  EXPECT_FALSE(kvt_glyph_read(o.data(), o.size(), false, &v));
  be_put32(o.data(), 41);  // not a multiple of 4
  EXPECT_FALSE(kvt_glyph_read(o.data(), o.size(), false, &v));
}

TEST_F(KvtTextRecords, StringRecordsAndTheirSplit) {
  std::vector<WORD> codes(40000, 'a');
  ASSERT_TRUE(kvt_setfont(pdev(), 0x0200));
  const LONG m[6] = {100, 0, 0, -100, 0, 0};
  ASSERT_TRUE(kvt_setfontscale(pdev(), m));
  // A byte count of 2n in 16 bits: 40,000 characters go as 32,767 and 7,233.
  ASSERT_TRUE(kvt_drawstringA(pdev(), {-32000, 20}, KVT_PLACE_PITCH, 1, 40000, codes.data()));
  std::vector<POINTL> p;
  for (LONG i = 0; i < 40000; ++i) p.push_back({i, 7});
  const auto g = Positions(p);
  ASSERT_TRUE(kvt_drawstringB(pdev(), FALSE, g.data(), 40000, codes.data()));
  ASSERT_TRUE(kvt_drawstringBF(pdev(), FALSE, g.data(), 3, codes.data()));
  KvtDumpResult r = Parsed();
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.records.size(), 7u);
  EXPECT_EQ(r.records[0].fields, "font=0x0201");
  EXPECT_EQ(r.records[1].fields, "matrix=100,0,0,-100,0,0");
  EXPECT_EQ(r.records[2].payload.size(), 13u + 2 * 32767);
  EXPECT_EQ(r.records[3].fields.substr(0, 40), "x=767 y=20 placement=1 pitch=1 n=7233 co");
  EXPECT_EQ(r.records[4].payload.size(), 15u + 4 * 32767);
  EXPECT_EQ(r.records[5].codeText, "DD");
  EXPECT_EQ(r.records[5].fields.substr(0, 25), "x=32767 y=7 n=7233 advanc");
  EXPECT_EQ(r.records[6].codeText, "Dd");
  EXPECT_EQ(r.records[6].payload.size(), 17u + 6 * 3);
  EXPECT_EQ(r.records[6].fields, "x=0 y=7 n=3 advances=1,2 codes=0061,0061,0061");
}

TEST_F(KvtTextRecords, CharacterMemoryRecords) {
  ASSERT_TRUE(kvt_registcharb(pdev(), 0x1C0, 0));
  ASSERT_TRUE(kvt_showcharb(pdev(), 0x1C0, 5, 6));
  ASSERT_TRUE(kvt_showcharbF(pdev(), 0x1C0, 40000, 6));
  ASSERT_TRUE(kvt_registchar(pdev(), 0x1C0, 0));
  ASSERT_TRUE(kvt_showchar(pdev(), 0x1C0, 5, 6));
  ASSERT_TRUE(kvt_showcharF(pdev(), 0x1C0, 5.5f, 6));
  KvtDumpResult r = Parsed();
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.records.size(), 6u);
  // "DL" for address 0x1C0 carries 0x0007.
  EXPECT_EQ(r.records[0].codeText, "DL");
  EXPECT_EQ(r.records[0].payload[0], 0x07);
  EXPECT_EQ(r.records[0].payload[1], 0x00);
  EXPECT_EQ(r.records[1].fields, "x=5 y=6 address=448");
  EXPECT_EQ(r.records[2].codeText, "Dm");
  EXPECT_EQ(r.records[3].codeText, "DH");
  EXPECT_EQ(r.records[4].fields, "x=5 y=6 address=448");
  EXPECT_EQ(r.records[5].fields, "x=5.5 y=6 address=448");
}

// Inline glyphs of a realized box font: bitmaps with their fillers, outlines
// in both point forms, and the position modes of a run.
TEST_F(KvtTextRecords, InlineGlyphRecords) {
  auto font = zk_font_realize(zk_font_face_box(), 20, 0, {600, 600});
  ASSERT_NE(font, nullptr);
  FONTOBJ* pfo = &font->fo;
  const HGLYPH a = zk_font_face_glyph(*font->face, 'A');
  auto one = Positions({{100, 200}});
  one[0].hg = a;
  ASSERT_TRUE(kvt_drawbitmapB(pdev(), pfo, KVT_POSMODE_FREE, 1, one.data()));
  auto row = Positions({{100, 200}, {112, 200}, {124, 200}});
  for (GLYPHPOS& g : row) g.hg = a;
  ASSERT_TRUE(kvt_drawbitmapB(pdev(), pfo, KVT_POSMODE_X, 3, row.data()));
  KvtOutline outline;
  ASSERT_TRUE(GetOutline(pfo, a, &outline));
  // A box: start, four lines back to it, close, end.
  EXPECT_EQ(outline.types, (std::vector<BYTE>{1, 2, 2, 2, 2, 5, 6}));
  ASSERT_EQ(outline.points.size(), 5u);
  std::vector<KvtOutline> outlines(3, outline);
  KvtGlyphStyle fix16{};
  fix16.fix16 = TRUE;
  auto free = Positions({{100, 200}, {112, 210}, {40000, 220}});
  ASSERT_TRUE(kvt_drawoutlineB(pdev(), KVT_POSMODE_FREE, 3, free.data(), outlines.data(), fix16));
  ASSERT_TRUE(kvt_drawoutlineB(pdev(), KVT_POSMODE_X, 3, row.data(), outlines.data(), KvtGlyphStyle{}));
  KvtDumpResult r = Parsed();
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.records.size(), 4u);
  EXPECT_EQ(r.records[0].codeText, "DE");
  EXPECT_EQ(r.records[1].codeText, "DF");
  EXPECT_NE(r.records[1].fields.find("mode=1 deltas=12,24 glyphCount=3"), std::string::npos) << r.records[1].fields;
  // Positions past 16 bits: floats, and mode 3 deltas in pairs.
  EXPECT_EQ(r.records[2].codeText, "Df");
  EXPECT_NE(r.records[2].fields.find("mode=3 deltas=12,10,39900,20"), std::string::npos) << r.records[2].fields;
  EXPECT_NE(r.records[2].fields.find("glyphs=O5p7t:32,"), std::string::npos) << r.records[2].fields;
  EXPECT_NE(r.records[3].fields.find("glyphs=O5p7tf:52,"), std::string::npos) << r.records[3].fields;
  // Bitmap data: the size word, the rows as the engine gave them, fillers 0x11 up to the size.
  PVOID pv = nullptr;
  HGLYPH h = a;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &h, &pv), 1u);
  const GLYPHBITS* gb = static_cast<GLYPHDATA*>(pv)->gdf.pgb;
  const DWORD w = static_cast<DWORD>(gb->sizlBitmap.cx), hgt = static_cast<DWORD>(gb->sizlBitmap.cy);
  const DWORD rows = (w + 7) / 8 * hgt;
  const auto& de = r.records[0].payload;
  ASSERT_EQ(de.size(), KVT_DE_HEAD + kvt_bitmap_glyph_size(w, hgt));
  KvtGlyphView v;
  ASSERT_TRUE(kvt_glyph_read(de.data() + KVT_DE_HEAD, de.size() - KVT_DE_HEAD, false, &v));
  EXPECT_EQ(v.width, w);
  EXPECT_EQ(v.height, hgt);
  EXPECT_EQ(std::vector<BYTE>(v.rows, v.rows + rows), std::vector<BYTE>(gb->aj, gb->aj + rows));
  for (DWORD i = KVT_GLYPH_BITMAP_HEAD + rows; i < v.size; ++i) EXPECT_EQ(de[KVT_DE_HEAD + i], 0x11);
  // Outline fillers are 0x22; 16-bit points are 28.4 x 4.
  const auto& df = r.records[2].payload;
  const BYTE* od = df.data() + KVT_Df_HEAD + 4 * 4;
  ASSERT_TRUE(kvt_glyph_read(od, df.size() - KVT_Df_HEAD - 16, false, &v));
  EXPECT_EQ(v.size, kvt_outline_glyph_size(5, 7, 4));
  EXPECT_EQ(static_cast<SHORT>(be_get16(v.pointData)), static_cast<SHORT>(outline.points[0].x * 4));
  EXPECT_EQ(v.typeData[0], 0x12);  // two types a byte, the first high
  EXPECT_EQ(v.typeData[3], 0x60);  // an odd count leaves the last low nibble 0
  // Float points and a filler: one glyph of 5 points and 7 types is 8 + 40 + 4 = 52 bytes, none left;
  // with 6 types it is 8 + 40 + 3, filled up to 52 with 0x22.
  KvtOutline six = outline;
  six.types.pop_back();
  sink_.reset();
  sink_ = std::make_unique<KvtRecordSink>(printer_.name);
  ASSERT_TRUE(kvt_drawoutlinedata(pdev(), six, KvtGlyphStyle{}));
  const std::vector<BYTE> data = sink_->finish();
  ASSERT_EQ(data.size(), 52u);
  EXPECT_EQ(data[51], 0x22);
}

// --- the character memory model --------------------------------------------------------------------------
TEST(KvtFontCache, PlacementFromTheLeastRecentlyUsedEnd) {
  FtsCache* c = nullptr;
  ASSERT_EQ(fts_init(&c, 4096 + 63), FTS_OK);
  EXPECT_EQ(c->total, 4096u);
  DWORD at = 0, estimate = 0;
  // A 100-byte glyph takes 128 at the end; the next the 128 below it.
  ASSERT_EQ(fts_regist_char(c, 'a', 1, 33, &estimate, 100, 0), FTS_OK);
  ASSERT_EQ(fts_regist_char(c, 'a', 1, 33, &at, 100, 1), FTS_OK);
  EXPECT_EQ(estimate, 3968u);
  EXPECT_EQ(at, 3968u);
  ASSERT_EQ(fts_regist_char(c, 'b', 1, 33, &at, 100, 1), FTS_OK);
  EXPECT_EQ(at, 3840u);
  // One byte and exactly 64 take 64; 65 takes 128.
  ASSERT_EQ(fts_regist_char(c, 'c', 1, 33, &at, 1, 1), FTS_OK);
  EXPECT_EQ(at, 3776u);
  ASSERT_EQ(fts_regist_char(c, 'd', 1, 33, &at, 64, 1), FTS_OK);
  EXPECT_EQ(at, 3712u);
  ASSERT_EQ(fts_regist_char(c, 'e', 1, 33, &at, 65, 1), FTS_OK);
  EXPECT_EQ(at, 3584u);
  // Keys: character, font and kind.
  EXPECT_EQ(fts_get_char(c, 'a', 1, 33, &at), FTS_OK);
  EXPECT_EQ(at, 3968u);
  EXPECT_EQ(fts_get_char(c, 'a', 2, 33, &at), FTS_NOTFOUND);
  EXPECT_EQ(fts_get_char(c, 'a', 1, 17, &at), FTS_NOTFOUND);
  // As large as the memory: refused.
  EXPECT_EQ(fts_regist_char(c, 'z', 1, 33, &at, 4096, 0), FTS_NOROOM);
  EXPECT_EQ(fts_regist_char(c, 'z', 1, 33, &at, 4033, 1), FTS_NOROOM);
  EXPECT_EQ(fts_release(c), FTS_OK);
  EXPECT_EQ(fts_get_char(nullptr, 'a', 1, 33, &at), FTS_NOCACHE);
  EXPECT_EQ(fts_regist_char(nullptr, 'a', 1, 33, &at, 1, 1), FTS_NOROOM);
  EXPECT_EQ(fts_release(nullptr), FTS_NOROOM);
}

TEST(KvtFontCache, AFullMemoryReusesTheLeastRecentAndMergesNeighbours) {
  FtsCache* c = nullptr;
  ASSERT_EQ(fts_init(&c, 1024), FTS_OK);
  DWORD at = 0;
  for (WORD ch = 0; ch < 16; ++ch) {
    ASSERT_EQ(fts_regist_char(c, ch, 1, 33, &at, 64, 1), FTS_OK);
    EXPECT_EQ(at, 1024u - 64u * (ch + 1u));  // the last one fills the remainder exactly
  }
  EXPECT_EQ(fts_block_count(c), 16u);
  // Looking glyph 0 up makes it the most recent: glyph 1 is the one replaced.
  ASSERT_EQ(fts_get_char(c, 0, 1, 33, &at), FTS_OK);
  ASSERT_EQ(fts_regist_char(c, 100, 1, 33, &at, 64, 1), FTS_OK);
  EXPECT_EQ(at, 1024u - 128u);
  EXPECT_EQ(fts_get_char(c, 1, 1, 33, &at), FTS_NOTFOUND);
  EXPECT_EQ(fts_get_char(c, 0, 1, 33, &at), FTS_OK);
  // 128 bytes: no block of that size or larger, so the least recent (glyph 2
  // at 832) merges with its neighbour below (glyph 3 at 768).
  DWORD estimate = 0;
  ASSERT_EQ(fts_regist_char(c, 200, 1, 33, &estimate, 128, 0), FTS_OK);
  ASSERT_EQ(fts_regist_char(c, 200, 1, 33, &at, 128, 1), FTS_OK);
  EXPECT_EQ(estimate, at);
  EXPECT_EQ(at, 768u);
  EXPECT_EQ(fts_get_char(c, 2, 1, 33, &at), FTS_NOTFOUND);
  EXPECT_EQ(fts_get_char(c, 3, 1, 33, &at), FTS_NOTFOUND);
  EXPECT_EQ(fts_get_char(c, 4, 1, 33, &at), FTS_OK);
  EXPECT_EQ(fts_block_count(c), 15u);
  fts_release(c);
}

// The lookup goes through an index of the held glyphs: over a long mixed
// run of registrations (glyphs registered again among them) and lookups it
// answers exactly what a walk from the most recent block answers.
TEST(KvtFontCache, TheIndexedLookupAnswersAsTheWalkFromTheMostRecentBlock) {
  FtsCache* c = nullptr;
  ASSERT_EQ(fts_init(&c, 8192), FTS_OK);
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  auto walk = [&](WORD ch, WORD font, BYTE kind) -> const FtsBlock* {
    for (const FtsBlock* b = c->mru; b; b = b->lessRecent)
      if (kind != 0 && b->ch == ch && b->font == font && b->kind == kind) return b;
    return nullptr;
  };
  int found = 0, missing = 0;
  for (int step = 0; step < 4000; ++step) {
    const WORD ch = static_cast<WORD>(next(60)), font = static_cast<WORD>(1 + next(3));
    const BYTE kind = next(4) == 0 ? 17 : 33;
    if (next(3) == 0) {
      DWORD at = 0;
      ASSERT_EQ(fts_regist_char(c, ch, font, kind, &at, 1 + next(700), 1), FTS_OK) << step;
      continue;
    }
    const FtsBlock* expected = walk(ch, font, kind);
    const DWORD expectedAt = expected ? expected->address : 0;
    DWORD at = 0;
    const WORD r = fts_get_char(c, ch, font, kind, &at);
    ASSERT_EQ(r, expected ? FTS_OK : FTS_NOTFOUND) << step;
    if (expected) {
      ASSERT_EQ(at, expectedAt) << step;
      ASSERT_EQ(c->mru, expected) << step;
      ++found;
    } else {
      ++missing;
    }
  }
  EXPECT_GT(found, 100);
  EXPECT_GT(missing, 100);
  DWORD at = 0;
  EXPECT_EQ(fts_get_char(c, 0, 0, 0, &at), FTS_NOTFOUND);  // kind 0 is an empty block
  fts_release(c);
}

// The page is unscaled when its coordinate matrix gives 72 points an inch
// within 0.015 % in both directions, turned or not.
TEST_F(KvtTextRecords, ScaledPages) {
  PDEV* p = pdev();
  p->job.devmode.kvt.dm.dmPrintQuality = 600;
  p->job.devmode.kvt.dm.dmYResolution = 600;
  struct Case {
    long double m11, m12, m21, m22;
    BOOL scaled;
  };
  const long double k = 72.0L / 600;
  for (const Case& c : {Case{k, 0, 0, k, FALSE}, Case{0, -k, k, 0, FALSE}, Case{k * 1.0001L, 0, 0, k, FALSE},
                       Case{k * 1.0003L, 0, 0, k, TRUE}, Case{k / 2, 0, 0, k / 2, TRUE}}) {
    p->cgs.coordinate = {{c.m11}, {c.m12}, {c.m21}, {c.m22}, {0}, {0}};
    EXPECT_EQ(IsScale(p), c.scaled) << c.m11 << " " << c.m12;
  }
}
