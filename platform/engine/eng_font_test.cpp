/*
 * Checks the engine's font objects through the calls a driver makes on them: FONTOBJ for metrics
 * and glyphs, PATHOBJ for outlines, STROBJ for placed text, XFORMOBJ for the transform. A face is
 * made first, then realized at a size or transform into a font, and strings are built on that
 * font. The box face needs no font file, so its tests compare exact pixels and positions, while
 * the tests on installed fonts mostly check ranges. The last test covers the cache of realizations
 * that a device keeps.
 */
#include "platform/engine/engine.h"
#include "platform/engine/font.h"
#include "platform/engine/host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Turns a one-bit glyph bitmap into text, one line per row, so that a failed comparison shows the
// shape. Rows are padded to whole bytes and the top bit is the leftmost pixel: with a width of 9
// the pitch is 2, and x = 9 reads bit 6 of the row's second byte.
std::string bitmap_rows(const GLYPHBITS* gb) {
  std::string out;
  LONG pitch = (gb->sizlBitmap.cx + 7) / 8;
  for (LONG y = 0; y < gb->sizlBitmap.cy; ++y) {
    for (LONG x = 0; x < gb->sizlBitmap.cx; ++x) out += (gb->aj[y * pitch + x / 8] >> (7 - x % 8)) & 1 ? '#' : '.';
    out += '\n';
  }
  return out;
}

// Rewinds the path and collects its records, copying the points of each so that records[i] and
// (*points)[i] belong together. The final record arrives along with a FALSE return, so it is
// stored before the loop tests `more`. In a do-while, `continue` still reaches that test, so an
// empty path ends the loop.
std::vector<PATHDATA> path_records(PATHOBJ* ppo, std::vector<std::vector<POINTFIX>>* points) {
  std::vector<PATHDATA> records;
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd;
  BOOL more;
  do {
    more = PATHOBJ_bEnum(ppo, &pd);
    if (!pd.count) continue;
    records.push_back(pd);
    points->emplace_back(pd.pptfx, pd.pptfx + pd.count);
  } while (more);
  return records;
}
}  // namespace

TEST(BoxFont, GlyphsAreExactBoxes) {
  auto face = zk_font_face_box();
  ASSERT_NE(face, nullptr);
  // 10 pixels per em: the box runs from 1 to 5 across and 7 up.
  auto font = zk_font_realize(face, 10, 0, {600, 600});
  ASSERT_NE(font, nullptr);
  IFIMETRICS* ifi = FONTOBJ_pifi(&font->fo);
  EXPECT_EQ(ifi->fwdUnitsPerEm, 1000);
  EXPECT_EQ(ifi->cjThis % 4, 0u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(reinterpret_cast<BYTE*>(ifi) + ifi->dpwszFamilyName)),
            u"ZK Box");
  EXPECT_EQ(font->fo.flFontType & FO_TYPE_TRUETYPE, FO_TYPE_TRUETYPE);
  XFORML x;
  EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(&font->fo), &x), GX_SCALE);
  EXPECT_FALSE(std::signbit(x.eM12));  // no negative zero for a renderer to write
  // 10 pixels spread over 1000 font units gives 0.01 pixel per unit.
  EXPECT_EQ(x.eM22, 0.01f);

  HGLYPH hg = 'A';
  PVOID pv = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(&font->fo, FO_GLYPHBITS, 1, &hg, &pv), 1u);
  auto* gd = static_cast<GLYPHDATA*>(pv);
  EXPECT_EQ(gd->hg, 'A');
  // fxD and fxA are 28.4 fixed point, so an advance of 6 pixels is 96 and a left edge at 1 pixel
  // is 16. ptqD holds the same advance with 32 fraction bits.
  EXPECT_EQ(gd->fxD, 6 * 16);
  EXPECT_EQ(gd->fxA, 16);
  EXPECT_EQ(gd->ptqD.x, 6LL << 32);
  const GLYPHBITS* gb = gd->gdf.pgb;
  // The origin leads from the pen position to the bitmap's top left corner. Y grows downwards, so
  // -7 is seven rows above the baseline.
  EXPECT_EQ(gb->ptlOrigin.x, 1);
  EXPECT_EQ(gb->ptlOrigin.y, -7);
  EXPECT_EQ(bitmap_rows(gb), "####\n####\n####\n####\n####\n####\n####\n");

  ASSERT_EQ(FONTOBJ_cGetGlyphs(&font->fo, FO_PATHOBJ, 1, &hg, &pv), 1u);
  std::vector<std::vector<POINTFIX>> pts;
  auto records = path_records(static_cast<GLYPHDATA*>(pv)->gdf.ppo, &pts);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].flags & (PD_BEGINSUBPATH | PD_CLOSEFIGURE), PD_BEGINSUBPATH | PD_CLOSEFIGURE);
  ASSERT_EQ(pts[0].size(), 5u);  // four corners and back to the first
  // The outline is in 28.4 as well: the corner opposite the start is 5 * 16 = 80 across and -7 *
  // 16 = -112 up.
  EXPECT_EQ(pts[0][0].x, 16);
  EXPECT_EQ(pts[0][0].y, 0);
  EXPECT_EQ(pts[0][2].x, 80);
  EXPECT_EQ(pts[0][2].y, -112);

  // Turned a quarter to the left, the same box stands on its side above the baseline's direction.
  auto up = zk_font_realize(face, 10, 90, {600, 600});
  ASSERT_EQ(FONTOBJ_cGetGlyphs(&up->fo, FO_GLYPHBITS, 1, &hg, &pv), 1u);
  gb = static_cast<GLYPHDATA*>(pv)->gdf.pgb;
  // The turn takes (x, y) to (y, -x). The box from 1 to 5 across and -7 to 0 down becomes -7 to 0
  // across and -5 to -1 down, which is 7 wide, 4 high, with its corner at (-7, -5).
  EXPECT_EQ(gb->sizlBitmap.cx, 7);
  EXPECT_EQ(gb->sizlBitmap.cy, 4);
  EXPECT_EQ(gb->ptlOrigin.x, -7);
  EXPECT_EQ(gb->ptlOrigin.y, -5);
  HGLYPH space = ' ';
  ASSERT_EQ(FONTOBJ_cGetGlyphs(&font->fo, FO_GLYPHBITS, 1, &space, &pv), 1u);
  // A glyph without ink still yields a bitmap, one blank pixel in size, so a driver gets a valid
  // GLYPHBITS for a space.
  EXPECT_EQ(bitmap_rows(static_cast<GLYPHDATA*>(pv)->gdf.pgb), ".\n");
  HGLYPH bad = 0x10;
  // A glyph the face lacks shows up as a count of 0.
  EXPECT_EQ(FONTOBJ_cGetGlyphs(&font->fo, FO_GLYPHBITS, 1, &bad, &pv), 0u);
}

TEST(BoxFont, StringsPlaceGlyphsAndEnumerateInBatches) {
  auto font = zk_font_realize(zk_font_face_box(), 10, 0, {600, 600});
  auto whole = zk_string_build(font.get(), u"ABC", {100, 200}, false, 0);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->so.cGlyphs, 3u);
  ASSERT_NE(whole->so.pgp, nullptr);
  // The third glyph stands two advances of 6 pixels after the start: 100 + 2 * 6 = 112.
  EXPECT_EQ(whole->so.pgp[2].ptl.x, 112);
  EXPECT_EQ(whole->so.pgp[2].ptl.y, 200);
  EXPECT_EQ(whole->so.pgp[1].hg, 'B');
  EXPECT_EQ(whole->so.ulCharInc, 6u);
  EXPECT_EQ(whole->so.flAccel & (SO_HORIZONTAL | SO_VERTICAL | SO_REVERSED), SO_HORIZONTAL);
  EXPECT_EQ(whole->so.rclBkGround.left, 100);
  EXPECT_EQ(whole->so.rclBkGround.right, 119);
  EXPECT_EQ(whole->so.rclBkGround.top, 192);

  auto batched = zk_string_build(font.get(), u"ABCDE", {0, 0}, false, 2);
  // With a batch size of 2 the positions are not offered all at once: pgp is null and the glyphs
  // have to be fetched through STROBJ_bEnum.
  EXPECT_EQ(batched->so.pgp, nullptr);
  STROBJ_vEnumStart(&batched->so);
  std::vector<ULONG> counts;
  ULONG c;
  GLYPHPOS* gp;
  BOOL more;
  do {
    more = STROBJ_bEnum(&batched->so, &c, &gp);
    counts.push_back(c);
  } while (more);
  EXPECT_EQ(counts, (std::vector<ULONG>{2, 2, 1}));
  // gp still points to the last batch, which holds only the fifth glyph, at 4 * 6 = 24.
  EXPECT_EQ(gp[0].hg, 'E');
  EXPECT_EQ(gp[0].ptl.x, 24);

  auto down = zk_string_build(zk_font_realize(zk_font_face_box(), 10, 270, {600, 600}).get(), u"AB", {0, 0}, true, 0);
  EXPECT_EQ(down->so.flAccel & (SO_HORIZONTAL | SO_VERTICAL | SO_REVERSED | SO_GLYPHINDEX_TEXTOUT),
            SO_VERTICAL | SO_GLYPHINDEX_TEXTOUT);
  // At 270 degrees the text runs down the page, so the 6-pixel advance moves y and not x.
  EXPECT_EQ(down->so.pgp[1].ptl.y, 6);
}

TEST(RealFont, DejaVuGivesMetricsOutlinesAndBitmaps) {
  if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "fonts-dejavu-core is not installed (scripts/setup)";
  std::string error;
  auto face = zk_font_face_load(kDejaVu, &error);
  ASSERT_NE(face, nullptr) << error;
  EXPECT_EQ(zk_font_face_family(*face), u"DejaVu Sans");
  auto font = zk_font_realize(face, 100, 0, {600, 600});  // 12 points at 600 dpi
  EXPECT_EQ(font->fo.ulStyleSize, 12u);
  IFIMETRICS* ifi = FONTOBJ_pifi(&font->fo);
  EXPECT_EQ(ifi->fwdUnitsPerEm, 2048);
  EXPECT_EQ(ifi->usWinWeight, 400);
  EXPECT_EQ(ifi->jWinPitchAndFamily & 0x0F, 2);  // variable pitch
  // The font box counts y upwards, the reverse of the bitmaps and paths, so its top is positive
  // and its bottom negative.
  EXPECT_GT(ifi->rclFontBox.top, 0);
  EXPECT_LT(ifi->rclFontBox.bottom, 0);

  HGLYPH o = zk_font_face_glyph(*face, U'o');
  ASSERT_NE(o, 0u);
  PVOID pv = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(&font->fo, FO_PATHOBJ, 1, &o, &pv), 1u);
  std::vector<std::vector<POINTFIX>> pts;
  auto records = path_records(static_cast<GLYPHDATA*>(pv)->gdf.ppo, &pts);
  int beziers = 0, subpaths = 0;
  for (const PATHDATA& r : records) {
    if (r.flags & PD_BEZIERS) ++beziers;
    if (r.flags & PD_BEGINSUBPATH) ++subpaths;
  }
  EXPECT_EQ(subpaths, 2);  // the outer and the inner ring of an "o"
  EXPECT_GT(beziers, 0);   // quadratic curves arrive as cubic Beziers
  ASSERT_EQ(FONTOBJ_cGetGlyphs(&font->fo, FO_GLYPHBITS, 1, &o, &pv), 1u);
  const GLYPHBITS* gb = static_cast<GLYPHDATA*>(pv)->gdf.pgb;
  EXPECT_GT(gb->sizlBitmap.cx, 30);
  EXPECT_LT(gb->sizlBitmap.cx, 70);
  EXPECT_LT(gb->ptlOrigin.y, 0);  // above the baseline
  std::string rows = bitmap_rows(gb);
  EXPECT_NE(rows.find('#'), std::string::npos);
  // The middle of the "o" is empty.
  LONG mid = gb->sizlBitmap.cy / 2, pitch = gb->sizlBitmap.cx + 1;
  // Each row takes cx + 1 characters because of its newline, so row `mid` starts at mid * pitch.
  EXPECT_EQ(rows[static_cast<std::size_t>(mid * pitch + gb->sizlBitmap.cx / 2)], '.');

  FD_GLYPHSET* set = FONTOBJ_pfdg(&font->fo);
  ASSERT_NE(set, nullptr);
  EXPECT_GT(set->cGlyphsSupported, 1000u);
  ULONG file_size = 0;
  EXPECT_NE(FONTOBJ_pvTrueTypeFontFile(&font->fo, &file_size), nullptr);
  EXPECT_GT(file_size, 100000u);
}

TEST(RealFont, JapaneseFaceIsDoubleByte) {
  if (!std::filesystem::exists(kIpaGothic)) GTEST_SKIP() << "fonts-ipafont-gothic is not installed (scripts/setup)";
  std::string error;
  auto face = zk_font_face_load(kIpaGothic, &error);
  ASSERT_NE(face, nullptr) << error;
  auto font = zk_font_realize(face, 50, 0, {600, 600});
  EXPECT_EQ(FONTOBJ_pifi(&font->fo)->jWinCharSet, 128);
  EXPECT_TRUE(font->fo.flFontType & FO_DBCS_FONT);
  HGLYPH a = zk_font_face_glyph(*face, U'\u3042');
  ASSERT_NE(a, 0u);
  PVOID pv = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(&font->fo, FO_GLYPHBITS, 1, &a, &pv), 1u);
  EXPECT_GT(static_cast<GLYPHDATA*>(pv)->gdf.pgb->sizlBitmap.cx, 20);
}

// Covers both ways to fail: a path that cannot be opened, whose message is checked, and a path
// that holds no font. Both must give a null face.
TEST(RealFont, NotAFontIsRefused) {
  std::string error;
  EXPECT_EQ(zk_font_face_load("/nonexistent/font.ttf", &error), nullptr);
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  EXPECT_EQ(zk_font_face_load("/etc/hostname", &error), nullptr);
}

// Fonts a document embeds: a face from its bytes, a sheared transform and
// glyphs each at the position the document gives.
TEST(DocumentFonts, FaceFromMemoryPlacedGlyphsAndAnyTransform) {
  std::ifstream in(kDejaVu, std::ios::binary);
  ASSERT_TRUE(in) << kDejaVu;
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto face = zk_font_face_from_memory(bytes, "embedded", &error);
  ASSERT_NE(face, nullptr) << error;
  EXPECT_EQ(zk_font_face_family(*face), u"DejaVu Sans");
  // A hundred zero bytes carry no font header. The name passed in is what the error message starts
  // with, since there is no path to report.
  EXPECT_EQ(zk_font_face_from_memory(std::vector<BYTE>(100, 0), "junk", &error), nullptr);
  EXPECT_EQ(error, "junk is not a scalable font");

  // k scales font units to pixels: with 2048 units per em it is 20 / 2048, about 0.0098.
  const long double k = 20.0L / zk_font_face_units_per_em(*face);
  // An upright 20-pixel font slanted by a quarter of its height.
  auto font = zk_font_realize_xform(face, k, 0, k / 4, k, {300, 300});
  ASSERT_NE(font, nullptr);
  XFORML x;
  EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(&font->fo), &x), GX_GENERAL);
  EXPECT_FLOAT_EQ(x.eM21, static_cast<float>(k / 4));
  EXPECT_EQ(font->fo.ulStyleSize, 5u);  // 20 pixels at 300 dpi: 4.8 points
  // All four entries equal makes the determinant k * k - k * k = 0. Such a transform flattens
  // glyphs to a line, so no font is made.
  EXPECT_EQ(zk_font_realize_xform(face, k, k, k, k, {300, 300}), nullptr);

  const HGLYPH a = zk_font_face_glyph(*face, 'A'), b = zk_font_face_glyph(*face, 'B');
  // The string carries glyph numbers in place of characters, which is why SO_GLYPHINDEX_TEXTOUT
  // must be set further down.
  const std::u16string glyphs{static_cast<char16_t>(a), static_cast<char16_t>(b)};
  auto str = zk_string_build_placed(font.get(), glyphs, {{100, 200}, {130, 190}}, 0);
  ASSERT_NE(str, nullptr);
  EXPECT_EQ(str->so.cGlyphs, 2u);
  // With positions given for each glyph, the driver must read them and may not work them out from
  // the advances, so the default placement flag has to be clear.
  EXPECT_EQ(str->so.flAccel & SO_FLAG_DEFAULT_PLACEMENT, 0u);
  EXPECT_NE(str->so.flAccel & SO_GLYPHINDEX_TEXTOUT, 0u);
  EXPECT_EQ(str->so.pgp[1].ptl.x, 130);
  EXPECT_EQ(str->so.pgp[1].ptl.y, 190);
  EXPECT_EQ(str->so.pgp[1].hg, b);
  EXPECT_LE(str->so.rclBkGround.left, 100);
  EXPECT_GE(str->so.rclBkGround.right, 130);
  // Two glyphs with one position are refused; the counts must match.
  EXPECT_EQ(zk_string_build_placed(font.get(), glyphs, {{0, 0}}, 0), nullptr);
}

// A device keeps its realizations as an engine's font cache does: text in
// the same face, transform, resolution and simulation gets the same font
// object and iUniq (a driver's glyph memory is keyed by it); anything else
// that differs gives another.
TEST(DeviceFonts, TheSameFaceTransformAndSimulationShareOneRealization) {
  auto face = zk_font_face_box();
  auto other = zk_font_face_box();
  ASSERT_TRUE(face && other);
  ZkEngDevice dev;
  const long double k = 0.02L;
  ZkFont* a = zk_font_realize_xform_cached(&dev, face, k, 0, 0, k, {600, 600});
  ASSERT_NE(a, nullptr);
  // Negative zero equals zero but has other bits, so the lookup must treat both as the same
  // transform.
  EXPECT_EQ(zk_font_realize_xform_cached(&dev, face, k, -0.0L, 0, k, {600, 600}), a);
  // The size-and-angle form reaches the same transform.
  EXPECT_EQ(zk_font_realize_cached(&dev, face, k * 1000, 0, {600, 600}), a);
  EXPECT_EQ(zk_font_realizations(&dev), 1u);
  const ULONG uniq = a->fo.iUniq;
  // The cases depart from the first realization in one respect each: face, matrix, resolution or
  // simulation. `what` names the case in a failure message.
  struct Differs {
    const char* what;
    std::shared_ptr<ZkFontFace> face;
    long double m11, m12, m21, m22;
    SIZE dpi;
    FLONG sim;
  } cases[] = {
      {"another face", other, k, 0, 0, k, {600, 600}, 0},
      {"another size", face, k * 2, 0, 0, k * 2, {600, 600}, 0},
      {"turned", face, 0, -k, k, 0, {600, 600}, 0},
      {"slanted", face, k, 0, k / 4, k, {600, 600}, 0},
      {"another resolution", face, k, 0, 0, k, {300, 300}, 0},
      {"bold", face, k, 0, 0, k, {600, 600}, FO_SIM_BOLD},
  };
  for (const Differs& c : cases) {
    ZkFont* f = zk_font_realize_xform_cached(&dev, c.face, c.m11, c.m12, c.m21, c.m22, c.dpi, c.sim);
    ASSERT_NE(f, nullptr) << c.what;
    EXPECT_NE(f, a) << c.what;
    EXPECT_NE(f->fo.iUniq, uniq) << c.what;
    // Asking again must return the same object, which shows that the new realization was stored
    // too.
    EXPECT_EQ(zk_font_realize_xform_cached(&dev, c.face, c.m11, c.m12, c.m21, c.m22, c.dpi, c.sim), f) << c.what;
  }
  // The first realization plus the six cases make 7.
  EXPECT_EQ(zk_font_realizations(&dev), 7u);
  EXPECT_EQ(zk_font_realize_xform_cached(&dev, face, k, 0, 0, k, {600, 600})->fo.iUniq, uniq);

  // Singular and non-finite transforms realize nothing and are not kept.
  EXPECT_EQ(zk_font_realize_xform_cached(&dev, face, k, k, k, k, {600, 600}), nullptr);
  EXPECT_EQ(zk_font_realize_xform_cached(&dev, face, NAN, 0, 0, k, {600, 600}), nullptr);
  EXPECT_EQ(zk_font_realize_xform_cached(&dev, face, k, 0, 0, INFINITY, {600, 600}), nullptr);
  // Without a device there is no cache to hold the font, so nothing is returned.
  EXPECT_EQ(zk_font_realize_xform_cached(nullptr, face, k, 0, 0, k, {600, 600}), nullptr);
  EXPECT_EQ(zk_font_realizations(&dev), 7u);

  // A device full of realizations starts over.
  for (std::size_t i = zk_font_realizations(&dev); i < kZkFontRealizationsMax; ++i)
    ASSERT_NE(zk_font_realize_xform_cached(&dev, face, k + static_cast<long double>(i), 0, 0, k, {600, 600}), nullptr);
  // The loop counted on from 7, and k + i is a scale not used before, so each pass added one entry
  // until the limit was reached.
  EXPECT_EQ(zk_font_realizations(&dev), kZkFontRealizationsMax);
  ZkFont* again = zk_font_realize_xform_cached(&dev, face, k * 3, 0, 0, k * 3, {600, 600});
  ASSERT_NE(again, nullptr);
  // The scale k * 3 is new, and adding it to a full cache leaves a count of 1: the old
  // realizations are all dropped together, not one at a time.
  EXPECT_EQ(zk_font_realizations(&dev), 1u);
}
