// Fonts (FONTOBJ) and strings (STROBJ): faces read through FreeType, the box
// font, glyph outlines and bitmaps placed on the device, glyph sets.
#include "platform/engine/font.h"

#include "platform/base/codepage.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/host.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

// Turns font data into realized fonts, glyphs and positioned strings for drivers. A face comes
// from FreeType, the built-in box font or a driver's own metrics; realizing it with a transform
// gives a ZkFont, and the FONTOBJ and string functions work through that transform. Outlines are
// cached on the face in font units and turned into device paths or bitmaps per request, while
// realized fonts are cached on the device. FreeType calls on a loaded face and the face's caches
// rely on the face's mutex, which is why each face has a FreeType library of its own. Metrics must
// be built before a face is realized, because realization and string layout read them.
struct ZkFontFace {
  bool box = false;
  bool device = false;                    // a printer font, described by the driver
  std::map<WCHAR, HGLYPH> device_glyphs;  // its glyph set
  FT_Library library = nullptr;
  FT_Face ft = nullptr;
  // FreeType reads from this buffer for as long as ft is open and keeps no copy, so the bytes must
  // not be changed or released before FT_Done_Face.
  std::vector<BYTE> file;
  std::u16string family;
  std::u16string style;
  LONG units_per_em = 1000;
  std::vector<BYTE> ifi;            // IFIMETRICS and its names
  FD_GLYPHSET* glyphset = nullptr;  // built on first use
  // Keyed by glyph index, in font units, so all sizes and angles of the face share one entry.
  // Pointers into a std::map survive later inserts, which glyph_outline relies on when it returns
  // one.
  std::map<HGLYPH, ZkGlyphOutline> outlines;
  std::mutex mutex;  // a FreeType face serves one thread at a time
  ULONG id = 0;

  // The face has to go before the library that made it. The file buffer is a member, so it is
  // destroyed only after this body has run and FreeType has finished with it.
  ~ZkFontFace() {
    EngFreeMem(glyphset);
    if (ft) FT_Done_Face(ft);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {
std::atomic<ULONG> g_next_id{1};

// Widens byte by byte and gives an empty string for null, since FreeType may have no family or
// style name. The unsigned cast stops sign extension: byte 0xE9 becomes U+00E9 and not U+FFE9.
std::u16string ascii16(const char* s) {
  std::u16string out;
  for (; s && *s; ++s) out.push_back(static_cast<unsigned char>(*s));
  return out;
}

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// The IFIMETRICS block of a face: the structure, then face, family, style
// and unique names.
void build_ifimetrics(ZkFontFace* face) {
  std::u16string face_name = face->family;
  // Plain styles are left out of the face name: family "Foo" with style "Bold" gives "Foo Bold",
  // but with "Regular" or "Book" it stays "Foo".
  if (!face->style.empty() && face->style != u"Regular" && face->style != u"Book") face_name += u" " + face->style;
  std::u16string unique = face->family + u" " + face->style;
  std::vector<std::u16string> names{face->family, face->style, face_name, unique};
  std::size_t size = sizeof(IFIMETRICS);
  for (const auto& n : names) size += (n.size() + 1) * 2;
  // Rounds the block up to a multiple of four, so 101 bytes become 104. The names are counted with
  // their terminators, two bytes a character, exactly as the copy loop below lays them out.
  size = (size + 3) & ~std::size_t{3};
  face->ifi.assign(size, 0);
  auto* ifi = reinterpret_cast<IFIMETRICS*>(face->ifi.data());
  ifi->cjThis = static_cast<ULONG>(size);
  PTRDIFF at = sizeof(IFIMETRICS);
  // The order must match the names vector above, because the loop pairs the two by index. The
  // offsets count bytes from the start of the structure, so the block can be copied whole and
  // still be valid.
  PTRDIFF* offsets[] = {&ifi->dpwszFamilyName, &ifi->dpwszStyleName, &ifi->dpwszFaceName, &ifi->dpwszUniqueName};
  for (std::size_t i = 0; i < names.size(); ++i) {
    *offsets[i] = at;
    std::memcpy(face->ifi.data() + at, names[i].c_str(), (names[i].size() + 1) * 2);
    at += static_cast<PTRDIFF>((names[i].size() + 1) * 2);
  }
  FWORD em = static_cast<FWORD>(face->units_per_em);
  ifi->fwdUnitsPerEm = em;
  ifi->ptlBaseline = {1, 0};
  ifi->ptlAspect = {1, 1};
  ifi->ptlCaret = {0, 1};
  ifi->chFirstChar = 0x20;
  ifi->chLastChar = 0xFF;
  ifi->chDefaultChar = 0x1F;
  ifi->chBreakChar = 0x20;
  ifi->wcBreakChar = 0x20;
  ifi->wcDefaultChar = 0x20;
  std::memcpy(ifi->achVendId, "Unkn", 4);
  ifi->flInfo = FM_INFO_TECH_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_NOT_CONTIGUOUS |
                FM_INFO_RETURNS_OUTLINES | FM_INFO_RETURNS_BITMAPS | FM_INFO_RIGHT_HANDED;
  ifi->usWinWeight = 400;
  ifi->fsSelection = FM_SEL_REGULAR;
  if (face->box) {
    ifi->jWinCharSet = 0;
    ifi->jWinPitchAndFamily = 0x31;  // fixed pitch, modern
    ifi->flInfo |= FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_PITCH;
    ifi->fwdWinAscender = ifi->fwdMacAscender = ifi->fwdTypoAscender = 800;
    ifi->fwdWinDescender = 200;
    ifi->fwdMacDescender = ifi->fwdTypoDescender = -200;
    ifi->fwdAveCharWidth = ifi->fwdMaxCharInc = 600;
    ifi->fwdCapHeight = ifi->fwdXHeight = 700;
    ifi->fwdUnderscoreSize = 50;
    ifi->fwdUnderscorePosition = -100;
    ifi->fwdStrikeoutSize = 50;
    ifi->fwdStrikeoutPosition = 350;
    ifi->wcFirstChar = 0x20;
    ifi->wcLastChar = 0xFFFD;
    ifi->rclFontBox = {0, 800, 600, -200};
    ifi->panose.bProportion = 9;
    // The box font has no FT_Face, so it must leave before the FreeType queries below.
    return;
  }
  FT_Face ft = face->ft;
  bool fixed = FT_IS_FIXED_WIDTH(ft);
  // Either table may be absent, giving null. The values taken from the FT_Face next are the
  // fallback, and the OS/2 table overrides many of them when present.
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
  ifi->fwdMacAscender = ifi->fwdTypoAscender = ifi->fwdWinAscender = ft->ascender;
  ifi->fwdMacDescender = ifi->fwdTypoDescender = ft->descender;
  // FreeType's descender is normally negative, while the Win descender is a positive distance
  // below the baseline, hence the change of sign. build_string depends on that positive form.
  ifi->fwdWinDescender = static_cast<FWORD>(-ft->descender);
  // The gap is what the line height leaves after ascent and descent. With height 1150, ascender
  // 900 and descender -200 it is 1150 - 900 - 200 = 50; a negative result becomes 0.
  ifi->fwdMacLineGap = ifi->fwdTypoLineGap = static_cast<FWORD>(std::max(0, ft->height - ft->ascender + ft->descender));
  ifi->fwdMaxCharInc = ft->max_advance_width;
  ifi->fwdAveCharWidth = ft->max_advance_width;
  ifi->fwdUnderscoreSize = ft->underline_thickness;
  ifi->fwdUnderscorePosition = ft->underline_position;
  ifi->rclFontBox = {static_cast<LONG>(ft->bbox.xMin), static_cast<LONG>(ft->bbox.yMax),
                     static_cast<LONG>(ft->bbox.xMax), static_cast<LONG>(ft->bbox.yMin)};
  BYTE family = 0;
  if (os2) {
    ifi->usWinWeight = os2->usWeightClass ? os2->usWeightClass : 400;
    ifi->fsSelection = os2->fsSelection & 0x7F;
    ifi->fsType = os2->fsType;
    ifi->fwdAveCharWidth = os2->xAvgCharWidth;
    ifi->fwdWinAscender = static_cast<FWORD>(os2->usWinAscent);
    ifi->fwdWinDescender = static_cast<FWORD>(os2->usWinDescent);
    ifi->fwdTypoAscender = os2->sTypoAscender;
    ifi->fwdTypoDescender = os2->sTypoDescender;
    ifi->fwdTypoLineGap = os2->sTypoLineGap;
    ifi->fwdSubscriptXSize = os2->ySubscriptXSize;
    ifi->fwdSubscriptYSize = os2->ySubscriptYSize;
    ifi->fwdSubscriptXOffset = os2->ySubscriptXOffset;
    ifi->fwdSubscriptYOffset = os2->ySubscriptYOffset;
    ifi->fwdSuperscriptXSize = os2->ySuperscriptXSize;
    ifi->fwdSuperscriptYSize = os2->ySuperscriptYSize;
    ifi->fwdSuperscriptXOffset = os2->ySuperscriptXOffset;
    ifi->fwdSuperscriptYOffset = os2->ySuperscriptYOffset;
    ifi->fwdStrikeoutSize = os2->yStrikeoutSize;
    ifi->fwdStrikeoutPosition = os2->yStrikeoutPosition;
    // The cap height and x-height fields exist only from version 2 of the table; for older tables
    // both metrics stay zero.
    if (os2->version >= 2) {
      ifi->fwdCapHeight = os2->sCapHeight;
      ifi->fwdXHeight = os2->sxHeight;
    }
    std::memcpy(ifi->achVendId, os2->achVendID, 4);
    std::memcpy(&ifi->panose, os2->panose, sizeof(PANOSE));
    if (os2->ulCodePageRange1 & (1u << 17)) ifi->jWinCharSet = 128;  // the Japanese code page
    // The second PANOSE byte is the serif style. Values 11 to 13 are sans serif and give the swiss
    // family 0x20, 2 to 10 have serifs and give roman 0x10, and the rest leave the family
    // unspecified.
    BYTE serif = os2->panose[1];
    family = serif >= 11 && serif <= 13 ? 0x20 : (serif >= 2 && serif <= 10 ? 0x10 : 0);
  }
  // A fixed-width font is reported as modern whatever its serifs say, so this must follow the
  // PANOSE test. The low bits then add the pitch: 0x31 for a fixed font, 0x22 for a proportional
  // sans serif.
  if (fixed) {
    family = 0x30;
    ifi->flInfo |= FM_INFO_CONSTANT_WIDTH | FM_INFO_OPTICALLY_FIXED_PITCH;
  }
  ifi->jWinPitchAndFamily = static_cast<BYTE>(family | (fixed ? 1 : 2));
  // The post table holds the angle as 16.16 degrees and the metrics want tenths: -12 degrees is
  // stored as -786432, and -786432 / 65536 * 10 = -120.
  if (post) ifi->lItalicAngle = static_cast<LONG>(std::lround(post->italicAngle / 65536.0 * 10));
  if (ifi->lItalicAngle != 0) ifi->ptlCaret = {1, 3};
  FT_UInt gi = 0;
  FT_ULong first = FT_Get_First_Char(ft, &gi), last = first;
  // FreeType walks the character map in ascending order and sets gi to 0 at its end, so last ends
  // up as the highest mapped character that still fits in a WCHAR.
  for (FT_ULong c = first; gi != 0 && c <= 0xFFFF; c = FT_Get_Next_Char(ft, c, &gi)) last = c;
  ifi->wcFirstChar = static_cast<WCHAR>(first);
  ifi->wcLastChar = static_cast<WCHAR>(last);
}

// The notional outline of a glyph (y up), loaded once.
const ZkGlyphOutline* glyph_outline(ZkFontFace* face, HGLYPH hg) {
  if (face->device) return nullptr;  // the printer draws its own glyphs
  auto it = face->outlines.find(hg);
  if (it != face->outlines.end()) return &it->second;
  ZkGlyphOutline out;
  if (face->box) {
    // Box glyph indices are the character codes themselves, so the range test also shuts out the
    // surrogates, which are not characters. zk_font_face_glyph uses the same limits and the two
    // must agree.
    if (hg < 0x20 || hg > 0xFFFD || (hg >= 0xD800 && hg <= 0xDFFF)) return nullptr;
    out.advance = 600;
    out.lsb = 100;
    // The space keeps its advance of 600 but has no contour, so it moves the pen without drawing.
    if (hg != 0x20) out.contours.push_back({{100, 0, 0}, {500, 0, 0}, {500, 700, 0}, {100, 700, 0}});
  } else {
    if (hg >= face->ft->num_glyphs) return nullptr;
    // Without scaling the points and metrics come back in font units, which is what lets one
    // cached outline serve every transform.
    if (FT_Load_Glyph(face->ft, hg, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return nullptr;
    FT_GlyphSlot slot = face->ft->glyph;
    out.advance = slot->metrics.horiAdvance;
    out.lsb = slot->metrics.horiBearingX;
    const FT_Outline& o = slot->outline;
    int start = 0;
    for (int c = 0; c < o.n_contours; ++c) {
      std::vector<ZkGlyphPoint> contour;
      // FreeType stores the index of the last point of each contour, so the bound is inclusive and
      // the next contour starts one past it.
      for (int i = start; i <= o.contours[c]; ++i) {
        int tag = FT_CURVE_TAG(o.tags[i]);
        // Point kinds from here on: 0 lies on the curve, 1 is a conic control and 2 a cubic
        // control. contour_segments branches on these numbers.
        int kind = tag == FT_CURVE_TAG_ON ? 0 : (tag == FT_CURVE_TAG_CONIC ? 1 : 2);
        contour.push_back({static_cast<long double>(o.points[i].x), static_cast<long double>(o.points[i].y), kind});
      }
      start = o.contours[c] + 1;
      if (!contour.empty()) out.contours.push_back(std::move(contour));
    }
  }
  return &face->outlines.emplace(hg, std::move(out)).first->second;
}

struct DevPoint {
  long double x, y;
};

// A contour as a start point and segments of one point (line) or three (cubic), notional units.
struct Segments {
  DevPoint start;
  std::vector<std::vector<DevPoint>> parts;
};

// Walks each contour once around from a point on the curve, wrapping indices modulo n, and raises
// conic curves to cubics so that later steps meet only lines and cubics. Contours of fewer than
// two points are dropped.
std::vector<Segments> contour_segments(const ZkGlyphOutline& outline) {
  std::vector<Segments> result;
  for (const auto& c : outline.contours) {
    std::size_t n = c.size();
    if (n < 2) continue;
    auto pt = [&](std::size_t i) { return DevPoint{c[i % n].x, c[i % n].y}; };
    auto mid = [](DevPoint a, DevPoint b) { return DevPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    // Start on a point of the curve: the first one on it, else between two conic controls.
    std::size_t first = 0;
    while (first < n && c[first].kind != 0) ++first;
    Segments seg;
    std::size_t i0;
    if (first < n) {
      seg.start = pt(first);
      i0 = first + 1;
    } else {
      // With no point on the curve, the implied one between controls 0 and 1 is the start. The
      // walk then begins at control 1 and handles control 0 last, whose end is that same midpoint,
      // so the contour closes exactly.
      seg.start = mid(pt(0), pt(1));
      i0 = 1;
    }
    DevPoint cur = seg.start;
    std::size_t steps = first < n ? n : n;
    // k counts the points used up, and the last one reached is the start itself. For the box
    // rectangle the start is point 0 and the walk adds lines to points 1, 2, 3 and 0, so the
    // closing edge is explicit.
    for (std::size_t k = 0; k < steps;) {
      std::size_t i = i0 + k;
      const ZkGlyphPoint& p = c[i % n];
      if (p.kind == 0) {
        seg.parts.push_back({pt(i)});
        cur = pt(i);
        ++k;
      } else if (p.kind == 1) {
        DevPoint ctrl = pt(i);
        // Two conic controls in a row imply a curve point halfway between them. That point is not
        // stored in the contour, so only the control is used up; a stored end point is used up as
        // well and k moves by 2.
        DevPoint end = c[(i + 1) % n].kind == 0 ? pt(i + 1) : mid(ctrl, pt(i + 1));
        bool consumed_end = c[(i + 1) % n].kind == 0;
        // Raising a conic to a cubic puts each control two thirds of the way from an end to the
        // conic control. From (0,0) through (3,3) to (6,0), the cubic controls are (2,2) and
        // (4,2).
        DevPoint c1{cur.x + 2 * (ctrl.x - cur.x) / 3, cur.y + 2 * (ctrl.y - cur.y) / 3};
        DevPoint c2{end.x + 2 * (ctrl.x - end.x) / 3, end.y + 2 * (ctrl.y - end.y) / 3};
        seg.parts.push_back({c1, c2, end});
        cur = end;
        k += consumed_end ? 2 : 1;
      } else {
        // Cubic controls come in pairs followed by their end point, so three points are taken
        // together.
        DevPoint c1 = pt(i), c2 = pt(i + 1), end = pt(i + 2);
        seg.parts.push_back({c1, c2, end});
        cur = end;
        k += 3;
      }
    }
    result.push_back(std::move(seg));
  }
  return result;
}

DevPoint to_device(const ZkXform& x, DevPoint notional_up) {
  long double nx = notional_up.x, ny = -notional_up.y;  // notional space is y down
  return {nx * x.m11 + ny * x.m21, nx * x.m12 + ny * x.m22};
}

// Converts device units to 28.4 fixed point, rounding to the nearest sixteenth: 1.5 becomes 24.
FIX to_fix(long double v) { return static_cast<FIX>(std::lround(v * 16)); }

// The glyph's outline on the device (28.4, relative to the glyph origin).
void device_path(const ZkGlyphOutline& outline, const ZkXform& x, ZkPath* path) {
  // The caller passes the font's own path again for each glyph, so what the last glyph left must
  // go first.
  path->subpaths.clear();
  path->po.fl = 0;
  for (const Segments& s : contour_segments(outline)) {
    ZkSubpath sub;
    DevPoint d = to_device(x, s.start);
    sub.start = {to_fix(d.x), to_fix(d.y)};
    for (const auto& part : s.parts) {
      bool bezier = part.size() == 3;
      // Neighbouring segments of one kind share a run. Cubics are added three points at a time, so
      // the length of a bezier run is a multiple of three; render_bits tells controls from end
      // points by that.
      if (sub.runs.empty() || sub.runs.back().bezier != bezier) sub.runs.push_back({bezier, {}});
      for (const DevPoint& p : part) {
        DevPoint q = to_device(x, p);
        sub.runs.back().points.push_back({to_fix(q.x), to_fix(q.y)});
      }
    }
    sub.closed = true;
    path->subpaths.push_back(std::move(sub));
  }
  // Has to come last, once all subpaths are in place.
  zk_path_update(path);
}

// Renders the device path as a 1-bit GLYPHBITS through FreeType's rasterizer.
// bits false: only the ink box (a glyph asked for as a path is not rasterized).
bool render_bits(ZkFontFace* face, const ZkPath& path, std::vector<BYTE>* out, RECTL* ink, bool bits = true) {
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
  for (const ZkSubpath& sub : path.subpaths) {
    points.push_back({sub.start.x * 4, -sub.start.y * 4});  // 28.4 y down to 26.6 y up
    tags.push_back(FT_CURVE_TAG_ON);
    for (const ZkPathRun& run : sub.runs) {
      for (std::size_t i = 0; i < run.points.size(); ++i) {
        points.push_back({run.points[i].x * 4, -run.points[i].y * 4});
        // Within a bezier run, every third point is the end of a curve and the two before it are
        // its controls.
        tags.push_back(run.bezier && i % 3 != 2 ? FT_CURVE_TAG_CUBIC : FT_CURVE_TAG_ON);
      }
    }
    contours.push_back(static_cast<short>(points.size() - 1));
  }
  LONG left = 0, top = 0, width = 1, rows = 1;
  // FreeType's outline holds its counts as short, so 32767 points is the limit. An empty outline,
  // one over the limit, or one whose box is empty or wider or taller than 16384 pixels falls
  // through to the blank glyph at the end.
  if (!points.empty() && points.size() <= 32767) {
    FT_Outline o{};
    o.n_points = static_cast<short>(points.size());
    o.n_contours = static_cast<short>(contours.size());
    o.points = points.data();
    o.tags = tags.data();
    o.contours = contours.data();
    FT_BBox box;
    FT_Outline_Get_CBox(&o, &box);
    // Flooring the low edges and raising the high ones gives whole pixels that contain the
    // outline, also left of or below the origin: -10/64 becomes -1, where an integer cast would
    // give 0.
    LONG x0 = static_cast<LONG>(std::floor(box.xMin / 64.0)), y0 = static_cast<LONG>(std::floor(box.yMin / 64.0));
    LONG x1 = static_cast<LONG>(std::ceil(box.xMax / 64.0)), y1 = static_cast<LONG>(std::ceil(box.yMax / 64.0));
    if (x1 > x0 && y1 > y0 && (x1 - x0) <= 16384 && (y1 - y0) <= 16384) {
      left = x0;
      // The outline is y up here and the result y down, so the highest edge becomes the negated
      // top. The box glyph at 10 pixels per em spans x 1 to 5 and y 0 to 7, giving left 1, top -7,
      // width 4 and rows 7.
      top = -y1;
      width = x1 - x0;
      rows = y1 - y0;
      if (!bits) {
        *ink = {left, top, left + width, top + rows};
        return true;
      }
      // FreeType draws relative to the bitmap's lower left corner, so the outline is moved there;
      // ptlOrigin below keeps the offset from the glyph origin.
      FT_Outline_Translate(&o, -x0 * 64, -y0 * 64);
      std::size_t pitch = static_cast<std::size_t>((width + 7) / 8);
      // Header and pixels share one buffer, each row padded to whole bytes: a width of 9 takes 2.
      // Zero filling matters, because the rasterizer draws onto whatever the bitmap already holds.
      out->assign(offsetof(GLYPHBITS, aj) + pitch * static_cast<std::size_t>(rows), 0);
      FT_Bitmap bm{};
      bm.rows = static_cast<unsigned>(rows);
      bm.width = static_cast<unsigned>(width);
      bm.pitch = static_cast<int>(pitch);
      bm.buffer = out->data() + offsetof(GLYPHBITS, aj);
      bm.num_grays = 2;
      bm.pixel_mode = FT_PIXEL_MODE_MONO;
      // Needs the face's library, which is why the box font creates one even though it has no
      // FT_Face.
      if (FT_Outline_Get_Bitmap(face->library, &o, &bm) != 0) return false;
      auto* gb = reinterpret_cast<GLYPHBITS*>(out->data());
      gb->ptlOrigin = {left, top};
      gb->sizlBitmap = {width, rows};
      *ink = {left, top, left + width, top + rows};
      return true;
    }
  }
  // A blank glyph: one clear pixel at the origin.
  *ink = {0, 0, 0, 0};
  if (!bits) return true;
  out->assign(offsetof(GLYPHBITS, aj) + 4, 0);
  auto* gb = reinterpret_cast<GLYPHBITS*>(out->data());
  gb->ptlOrigin = {0, 0};
  gb->sizlBitmap = {1, 1};
  *ink = {0, 0, 0, 0};
  return true;
}

// Groups the map into runs of consecutive characters; the map must be in ascending order without
// duplicates. Characters 0x20, 0x21 and 0x41 give the runs (0x20, 2) and (0x41, 1), whose handles
// start at 0 and 2. Structure, runs and handles lie in one allocation, so a single EngFreeMem
// releases it all. Returns null when memory runs out.
FD_GLYPHSET* make_glyphset(const std::vector<std::pair<WCHAR, HGLYPH>>& map) {
  std::vector<std::pair<WCHAR, std::size_t>> runs;  // first character, count
  for (std::size_t i = 0; i < map.size(); ++i) {
    if (runs.empty() || map[i - 1].first + 1 != map[i].first) runs.push_back({map[i].first, 0});
    ++runs.back().second;
  }
  std::size_t head = offsetof(FD_GLYPHSET, awcrun) + std::max<std::size_t>(runs.size(), 1) * sizeof(WCRUN);
  std::size_t size = head + map.size() * sizeof(HGLYPH);
  auto* set = static_cast<FD_GLYPHSET*>(EngAllocMem(FL_ZERO_MEMORY, static_cast<ULONG>(size), 0));
  if (!set) return nullptr;
  set->cjThis = static_cast<ULONG>(size);
  set->cGlyphsSupported = static_cast<ULONG>(map.size());
  set->cRuns = static_cast<ULONG>(runs.size());
  auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(set) + head);
  std::size_t k = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    WCRUN& run = set->awcrun[r];
    run.wcLow = runs[r].first;
    run.cGlyphs = static_cast<USHORT>(runs[r].second);
    // Points into the handle array behind the runs in the same block, so the set cannot be moved
    // or copied byte for byte without fixing these pointers.
    run.phg = handles + k;
    for (std::size_t i = 0; i < runs[r].second; ++i, ++k) handles[k] = map[k].second;
  }
  return set;
}
}  // namespace

std::shared_ptr<ZkFontFace> zk_font_face_load(const std::string& host_path, std::string* error) {
  std::ifstream in(host_path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + host_path;
    return nullptr;
  }
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return zk_font_face_from_memory(std::move(bytes), host_path, error);
}

std::shared_ptr<ZkFontFace> zk_font_face_from_memory(std::vector<BYTE> bytes, const std::string& name,
                                                     std::string* error) {
  auto face = std::make_shared<ZkFontFace>();
  // The bytes must be in their final place before FreeType opens them, since it keeps pointing
  // into them. On any failure below, the shared pointer's destructor releases whatever FreeType
  // had already opened.
  face->file = std::move(bytes);
  if (FT_Init_FreeType(&face->library) != 0 ||
      FT_New_Memory_Face(face->library, face->file.data(), static_cast<FT_Long>(face->file.size()), 0, &face->ft) !=
          0 ||
      !FT_IS_SCALABLE(face->ft) || face->ft->units_per_EM == 0) {
    if (error) *error = name + " is not a scalable font";
    return nullptr;
  }
  // Character lookups and walks go through the selected map, so this comes before
  // build_ifimetrics, which looks for the first and last character.
  FT_Select_Charmap(face->ft, FT_ENCODING_UNICODE);
  face->family = ascii16(face->ft->family_name);
  face->style = ascii16(face->ft->style_name);
  face->units_per_em = face->ft->units_per_EM;
  face->id = g_next_id++;
  build_ifimetrics(face.get());
  return face;
}

std::shared_ptr<ZkFontFace> zk_font_face_box() {
  auto face = std::make_shared<ZkFontFace>();
  face->box = true;
  face->family = u"ZK Box";
  face->style = u"Regular";
  face->units_per_em = 1000;
  face->id = g_next_id++;
  build_ifimetrics(face.get());
  // The rasterizer for its bitmaps.
  if (FT_Init_FreeType(&face->library) != 0) return nullptr;
  return face;
}

std::u16string zk_font_face_family(const ZkFontFace& face) { return face.family; }
LONG zk_font_face_units_per_em(const ZkFontFace& face) { return face.units_per_em; }

// Returns 0 when the face has no glyph for the character. For a FreeType face the caller should
// hold the face's mutex, as build_string does; the device and box branches do not touch FreeType.
HGLYPH zk_font_face_glyph(const ZkFontFace& face, char32_t c) {
  if (face.device) {
    auto it = c <= 0xFFFF ? face.device_glyphs.find(static_cast<WCHAR>(c)) : face.device_glyphs.end();
    return it == face.device_glyphs.end() ? 0 : it->second;
  }
  if (face.box) return c >= 0x20 && c <= 0xFFFD && (c < 0xD800 || c > 0xDFFF) ? static_cast<HGLYPH>(c) : 0;
  return FT_Get_Char_Index(face.ft, c);
}

namespace {
// The transform of a size and angle: m11, m12, m21, m22.
std::array<long double, 4> size_angle_xform(const ZkFontFace& face, long double pixels_per_em,
                                            long double angle_degrees) {
  long double k = pixels_per_em / face.units_per_em;
  long double a = angle_degrees * kPi / 180;
  long double c = std::cos(a), s = std::sin(a);
  // Exact values at the right angles, so upright text has an exact transform.
  if (std::fmod(angle_degrees, 90.0L) == 0) {
    // Masking with 3 brings any multiple of 90 into one turn, negative ones too: -90 gives -1,
    // which becomes 3, with cosine 0 and sine -1.
    int q = static_cast<int>(std::lround(angle_degrees / 90)) & 3;
    static constexpr int kCos[] = {1, 0, -1, 0}, kSin[] = {0, 1, 0, -1};
    c = kCos[q];
    s = kSin[q];
  }
  // Device y points down, so a positive angle turns text counterclockwise. At 90 degrees the
  // matrix is 0, -k, k, 0, and the advance runs up the device.
  return {k * c, -k * s, k * s, k * c};
}
}  // namespace

std::unique_ptr<ZkFont> zk_font_realize(std::shared_ptr<ZkFontFace> face, long double pixels_per_em,
                                        long double angle_degrees, SIZE dpi, FLONG sim) {
  // Written as a negated comparison so that a NaN size is refused along with zero and negative
  // ones.
  if (!face || !(pixels_per_em > 0)) return nullptr;
  const auto m = size_angle_xform(*face, pixels_per_em, angle_degrees);
  return zk_font_realize_xform(std::move(face), m[0], m[1], m[2], m[3], dpi, sim);
}

std::unique_ptr<ZkFont> zk_font_realize_xform(std::shared_ptr<ZkFontFace> face, long double m11, long double m12,
                                              long double m21, long double m22, SIZE dpi, FLONG sim) {
  static std::atomic<ULONG> next_uniq{1};
  // A zero determinant would flatten every glyph to a line or a point, so such a transform gives
  // no font.
  if (!face || m11 * m22 - m12 * m21 == 0) return nullptr;
  auto font = std::make_unique<ZkFont>();
  // Adding zero turns a negative zero into zero: a renderer writes these values as bytes.
  font->xform.m11 = m11 + 0.0L;
  font->xform.m12 = m12 + 0.0L;
  font->xform.m21 = m21 + 0.0L;
  font->xform.m22 = m22 + 0.0L;
  // The size is the em's height on the device.
  const long double pixels_per_em = std::hypot(m21, m22) * face->units_per_em;
  // Takes the longer of the two axes, so that cxMax does not come out too small when the transform
  // stretches one of them.
  const long double k = std::max(std::hypot(m11, m12), std::hypot(m21, m22));
  const auto* ifi = reinterpret_cast<const IFIMETRICS*>(face->ifi.data());
  FONTOBJ& fo = font->fo;
  fo.iUniq = next_uniq++;
  fo.iFace = 0;
  // Rounded up: a maximum advance of 600 units at 0.016 pixels a unit is 9.6, giving 10.
  fo.cxMax = static_cast<ULONG>(std::ceil(ifi->fwdMaxCharInc * k));
  fo.flFontType = FO_TYPE_TRUETYPE | (sim & (FO_SIM_BOLD | FO_SIM_ITALIC));
  if (ifi->jWinCharSet == 128) fo.flFontType |= FO_DBCS_FONT;
  fo.iTTUniq = fo.iUniq;
  fo.iFile = face->id;
  fo.sizLogResPpi = dpi;
  // Converts the em height to points: 16 pixels at 96 dpi is 16 * 72 / 96 = 12. A vertical
  // resolution of zero or less gives 0 and avoids the division.
  fo.ulStyleSize = dpi.cy > 0 ? static_cast<ULONG>(std::lround(pixels_per_em * 72 / dpi.cy)) : 0;
  font->face = std::move(face);
  return font;
}

// --- the device's realized fonts -----------------------------------------------------------------------------
struct ZkFontRealizations {
  struct Key {
    ULONG face;  // the face's id: ids are never reused, and the font holds its face
    std::array<long double, 4> m;
    LONG dpi_x, dpi_y;
    FLONG sim;
    auto operator<=>(const Key&) const = default;
  };
  std::map<Key, std::unique_ptr<ZkFont>> fonts;
};

// Returns the device's font for this face, transform, resolution and simulation, realizing it on
// the first request. The device owns the result. The pointer holds until a later miss finds the
// cache full and empties it, so callers should ask again and not keep it for long.
ZkFont* zk_font_realize_xform_cached(ZkEngDevice* dev, std::shared_ptr<ZkFontFace> face, long double m11,
                                     long double m12, long double m21, long double m22, SIZE dpi, FLONG sim) {
  if (!dev || !face) return nullptr;
  // NaN compares as unordered with everything, which would break the ordering the map needs, so
  // non-finite values are refused before a key is made.
  for (long double v : {m11, m12, m21, m22})
    if (!std::isfinite(v)) return nullptr;
  // As zk_font_realize_xform stores them, so that -0 and 0 are one key.
  ZkFontRealizations::Key key{face->id, {m11 + 0.0L, m12 + 0.0L, m21 + 0.0L, m22 + 0.0L}, dpi.cx, dpi.cy,
                              sim & (FO_SIM_BOLD | FO_SIM_ITALIC)};
  if (!dev->fonts) dev->fonts = std::make_shared<ZkFontRealizations>();
  auto& fonts = dev->fonts->fonts;
  if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
  auto font = zk_font_realize_xform(std::move(face), m11, m12, m21, m22, dpi, sim);
  if (!font) return nullptr;
  // The whole cache is dropped when it reaches its limit. This happens only after the new font has
  // been realized, so a failed request discards nothing.
  if (fonts.size() >= kZkFontRealizationsMax) fonts.clear();
  return fonts.emplace(key, std::move(font)).first->second.get();
}

ZkFont* zk_font_realize_cached(ZkEngDevice* dev, std::shared_ptr<ZkFontFace> face, long double pixels_per_em,
                               long double angle_degrees, SIZE dpi, FLONG sim) {
  if (!face || !(pixels_per_em > 0)) return nullptr;
  const auto m = size_angle_xform(*face, pixels_per_em, angle_degrees);
  return zk_font_realize_xform_cached(dev, std::move(face), m[0], m[1], m[2], m[3], dpi, sim);
}

std::size_t zk_font_realizations(const ZkEngDevice* dev) {
  return dev && dev->fonts ? dev->fonts->fonts.size() : 0;
}

// --- FONTOBJ services ---------------------------------------------------------------------------------------
IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo) {
  if (!pfo) return nullptr;
  return reinterpret_cast<IFIMETRICS*>(zk_font(pfo)->face->ifi.data());
}

XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo) { return pfo ? &zk_font(pfo)->xform.xo : nullptr; }

// Delivers one glyph per call, the first in phg, whatever cGlyph says, and returns 1 or, on
// failure, 0. The data, path and bits live in the ZkFont and are overwritten by the next call on
// the same font, so a caller must finish with one glyph before asking for another.
ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
  if (!pfo || !phg || !ppvGlyph || cGlyph == 0 || (iMode != FO_GLYPHBITS && iMode != FO_PATHOBJ)) return 0;
  ZkFont* font = zk_font(pfo);
  ZkFontFace* face = font->face.get();
  // Held to the end, since both the outline cache and the rasterizer belong to the face and may be
  // shared with other fonts.
  std::lock_guard lock(face->mutex);
  const ZkGlyphOutline* outline = glyph_outline(face, phg[0]);
  if (!outline) return 0;
  const ZkXform& x = font->xform;
  device_path(*outline, x, &font->glyph_path);
  GLYPHDATA& gd = font->glyph_data;
  gd = {};
  gd.hg = phg[0];
  long double k = std::hypot(x.m11, x.m12);  // device units per notional unit along the baseline
  long double adx = outline->advance * x.m11, ady = outline->advance * x.m12;
  // Distances along the baseline are in 28.4: an advance of 600 at 0.016 pixels a unit is 9.6
  // pixels, and 9.6 * 16 = 153.6 rounds to 154.
  gd.fxD = to_fix(outline->advance * k);
  gd.fxA = to_fix(outline->lsb * k);
  // Starting from the left bearing and from 0 gives a glyph without contours, such as a space, no
  // ink width and no ink height.
  long double xmax = outline->lsb, ymin = 0, ymax = 0;
  for (const auto& c : outline->contours)
    for (const auto& p : c) {
      xmax = std::max(xmax, p.x);
      ymin = std::min(ymin, p.y);
      ymax = std::max(ymax, p.y);
    }
  gd.fxAB = to_fix(xmax * k);
  gd.fxInkTop = to_fix(ymax * k);
  gd.fxInkBottom = to_fix(ymin * k);
  // The same advance as a device vector in 32.32 fixed point, hence the factor of 2 to the 32nd.
  // Unlike fxD it keeps the direction of the baseline.
  gd.ptqD = {std::llround(adx * 4294967296.0L), std::llround(ady * 4294967296.0L)};
  RECTL ink{0, 0, 0, 0};
  if (!render_bits(face, font->glyph_path, &font->glyph_bits, &ink, iMode == FO_GLYPHBITS)) return 0;
  gd.rclInk = ink;
  if (iMode == FO_GLYPHBITS) {
    gd.gdf.pgb = reinterpret_cast<GLYPHBITS*>(font->glyph_bits.data());
  } else {
    // Resets the enumeration, so the receiver starts at the first record of the new path.
    PATHOBJ_vEnumStart(&font->glyph_path.po);
    gd.gdf.ppo = &font->glyph_path.po;
  }
  *ppvGlyph = &gd;
  return 1;
}

// The set is built once per face and shared by all its fonts. The face owns it and frees it in its
// destructor, so callers must not. If the allocation fails nothing is kept, and the next call
// tries again.
FD_GLYPHSET* FONTOBJ_pfdg(FONTOBJ* pfo) {
  if (!pfo) return nullptr;
  ZkFontFace* face = zk_font(pfo)->face.get();
  std::lock_guard lock(face->mutex);
  if (face->glyphset) return face->glyphset;
  std::vector<std::pair<WCHAR, HGLYPH>> map;
  if (face->box) {
    for (char32_t c = 0x20; c <= 0xFFFD; ++c)
      if (c < 0xD800 || c > 0xDFFF) map.push_back({static_cast<WCHAR>(c), static_cast<HGLYPH>(c)});
  } else {
    FT_UInt gi = 0;
    for (FT_ULong c = FT_Get_First_Char(face->ft, &gi); gi != 0 && c <= 0xFFFF; c = FT_Get_Next_Char(face->ft, c, &gi))
      map.push_back({static_cast<WCHAR>(c), gi});
  }
  face->glyphset = make_glyphset(map);
  return face->glyphset;
}

// Hands out the face's own buffer, valid only as long as the face. The box font and driver fonts
// have no file and give null, leaving the size untouched.
PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile) {
  if (!pfo) return nullptr;
  ZkFontFace* face = zk_font(pfo)->face.get();
  if (face->box || face->file.empty()) return nullptr;
  if (pcjFile) *pcjFile = static_cast<ULONG>(face->file.size());
  return face->file.data();
}

// --- strings ------------------------------------------------------------------------------------------------
namespace {
// A string at an origin, or (placed) with a position for each glyph.
std::unique_ptr<ZkString> build_string(ZkFont* font, std::u16string_view text, POINTL origin, bool glyph_indices,
                                       ULONG batch, const std::vector<POINTL>* placed) {
  if (!font || (placed && placed->size() != text.size())) return nullptr;
  auto str = std::make_unique<ZkString>();
  str->chars.assign(text);
  str->batch = batch;
  str->code_page = GetACP();
  ZkFontFace* face = font->face.get();
  const ZkXform& x = font->xform;
  long double px = origin.x, py = origin.y;
  const auto* ifi = reinterpret_cast<const IFIMETRICS*>(face->ifi.data());
  long double asc = ifi->fwdWinAscender, desc = ifi->fwdWinDescender;
  RECTL bk{origin.x, origin.y, origin.x, origin.y};
  // The background covers every pixel a glyph's cell corner falls in. The
  // bounds are kept unrounded and floored once at the end (floor is
  // monotonic, so this is the same box as flooring every corner). Rounding
  // is monotonic too, so the least of origin + corner is origin + the least
  // corner: each glyph adds its corners' extremes, not every corner.
  bool first_box = true;
  long double lo_x = 0, lo_y = 0, hi_x = 0, hi_y = 0;
  auto grow = [&](long double min_x, long double min_y, long double max_x, long double max_y) {
    const long double vx0 = px + min_x, vy0 = py + min_y, vx1 = px + max_x, vy1 = py + max_y;
    if (first_box) {
      lo_x = vx0;
      lo_y = vy0;
      hi_x = vx1;
      hi_y = vy1;
      first_box = false;
    }
    lo_x = std::min(lo_x, vx0);
    lo_y = std::min(lo_y, vy0);
    hi_x = std::max(hi_x, vx1);
    hi_y = std::max(hi_y, vy1);
  };
  // Cell corners relative to the pen at the glyph's left side. They are the same for every glyph,
  // so they are worked out once; only the right side depends on the advance.
  const DevPoint top = to_device(x, {0, asc}), bottom = to_device(x, {0, -desc});
  const long double cell_min_x = std::min(top.x, bottom.x), cell_max_x = std::max(top.x, bottom.x);
  const long double cell_min_y = std::min(top.y, bottom.y), cell_max_y = std::max(top.y, bottom.y);
  {
    // Covers the whole loop, because both the character lookup and glyph_outline need the face to
    // themselves.
    std::lock_guard lock(face->mutex);
    str->positions.reserve(str->chars.size());
    for (std::size_t i = 0; i < str->chars.size(); ++i) {
      const char16_t ch = str->chars[i];
      HGLYPH hg = glyph_indices ? ch : zk_font_face_glyph(*face, ch);
      if (placed) {
        px = (*placed)[i].x;
        py = (*placed)[i].y;
      }
      GLYPHPOS gp{};
      gp.hg = hg;
      // A placed glyph stands on its whole-pixel position as given.
      gp.ptl = placed ? (*placed)[i] : POINTL{static_cast<LONG>(std::lround(px)), static_cast<LONG>(std::lround(py))};
      str->positions.push_back(gp);
      const ZkGlyphOutline* outline = glyph_outline(face, hg);
      // A glyph without an outline takes no room, so the next one starts at the same pen position.
      long double adv = outline ? outline->advance : 0;
      const DevPoint end_top = to_device(x, {adv, asc}), end_bottom = to_device(x, {adv, -desc});
      grow(std::min({cell_min_x, end_top.x, end_bottom.x}), std::min({cell_min_y, end_top.y, end_bottom.y}),
           std::max({cell_max_x, end_top.x, end_bottom.x}), std::max({cell_max_y, end_top.y, end_bottom.y}));
      px += adv * x.m11;
      py += adv * x.m12;
    }
  }
  if (!first_box) {
    // Right and bottom are exclusive, hence the added one: a corner at 28.8 falls in pixel 28 and
    // gives 29, and one at exactly 30 gives 31.
    bk = {static_cast<LONG>(std::floor(lo_x)), static_cast<LONG>(std::floor(lo_y)),
          static_cast<LONG>(std::floor(hi_x)) + 1, static_cast<LONG>(std::floor(hi_y)) + 1};
  }
  STROBJ& so = str->so;
  so.cGlyphs = static_cast<ULONG>(str->positions.size());
  so.flAccel = (placed ? 0 : SO_FLAG_DEFAULT_PLACEMENT) | (glyph_indices ? SO_GLYPHINDEX_TEXTOUT : 0);
  bool horizontal = true, vertical = true;
  bool equal = true;
  LONG inc = 0;
  for (std::size_t i = 1; i < str->positions.size(); ++i) {
    const POINTL& a = str->positions[i - 1].ptl;
    const POINTL& b = str->positions[i].ptl;
    horizontal = horizontal && a.y == b.y;
    vertical = vertical && a.x == b.x;
    LONG d = horizontal ? b.x - a.x : b.y - a.y;
    if (i == 1) inc = d;
    equal = equal && d == inc;
  }
  // An exact comparison with zero works for right angles because size_angle_xform puts in exact
  // sines and cosines there. Text turned by 180 degrees is horizontal and reversed; at 90 degrees
  // it is vertical and reversed, since it runs up the device.
  if (x.m12 == 0 && x.m21 == 0) {
    so.flAccel |= SO_HORIZONTAL | (x.m11 < 0 ? SO_REVERSED : 0);
  } else if (x.m11 == 0 && x.m22 == 0) {
    so.flAccel |= SO_VERTICAL | (x.m12 < 0 ? SO_REVERSED : 0);
  }
  bool fixed = ifi->flInfo & FM_INFO_CONSTANT_WIDTH;
  // A constant increment is reported only if the rounded positions really are evenly spaced. A
  // fixed advance of 9.6 pixels gives steps of 10, 9 and 10, so no increment is set there.
  if (fixed && equal && inc != 0 && str->positions.size() > 1 && (horizontal || vertical)) {
    so.ulCharInc = static_cast<ULONG>(inc < 0 ? -inc : inc);
  }
  so.rclBkGround = bk;
  // With a batch size the positions are withheld here, and the driver has to fetch them through
  // STROBJ_bEnum. Both this pointer and pwszOrg lead into the ZkString, which must outlive their
  // use.
  so.pgp = batch ? nullptr : str->positions.data();
  so.pwszOrg = str->chars.data();
  return str;
}
}  // namespace

std::unique_ptr<ZkString> zk_string_build(ZkFont* font, std::u16string_view text, POINTL origin, bool glyph_indices,
                                          ULONG batch) {
  return build_string(font, text, origin, glyph_indices, batch, nullptr);
}

std::unique_ptr<ZkString> zk_string_build_placed(ZkFont* font, std::u16string_view glyphs,
                                                 const std::vector<POINTL>& positions, ULONG batch) {
  // Must come first, because the origin is taken from the first position.
  if (positions.empty()) return nullptr;
  return build_string(font, glyphs, positions[0], true, batch, &positions);
}

void STROBJ_vEnumStart(STROBJ* pstro) {
  if (pstro) zk_string(pstro)->enum_next = 0;
}

// Hands out the next batch, or everything when the batch size is 0. The result says whether more
// remain, not whether this call delivered any: five glyphs in batches of 2 give counts 2, 2 and 1
// with TRUE, TRUE and FALSE. After the end the count is 0 and the pointer null.
BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
  if (!pstro || !pc || !ppgpos) return FALSE;
  ZkString* str = zk_string(pstro);
  std::size_t n = str->positions.size();
  std::size_t step = str->batch ? str->batch : n;
  std::size_t from = std::min(str->enum_next, n);
  std::size_t count = std::min(step, n - from);
  *pc = static_cast<ULONG>(count);
  *ppgpos = count ? str->positions.data() + from : nullptr;
  str->enum_next = from + count;
  return str->enum_next < n;
}

DWORD STROBJ_dwGetCodePage(STROBJ* pstro) { return pstro ? zk_string(pstro)->code_page : 0; }

// --- device fonts -----------------------------------------------------------------------------------------
std::unique_ptr<ZkFont> zk_font_device(ZkEngDevice* dev, ULONG face_index, long double pixels_per_em,
                                       long double angle_degrees) {
  if (!dev || !dev->pdev || !dev->driver->table.QueryFont) return nullptr;
  ULONG_PTR id = 0;
  IFIMETRICS* ifi = dev->driver->table.QueryFont(dev->pdev, 0, face_index, &id);
  // The size is checked before the block is copied, with an upper bound of one megabyte. The em
  // size must be positive because size_angle_xform divides by it.
  if (!ifi || ifi->cjThis < sizeof(IFIMETRICS) || ifi->cjThis > (1u << 20) || ifi->fwdUnitsPerEm <= 0) return nullptr;
  auto face = std::make_shared<ZkFontFace>();
  face->device = true;
  face->ifi.assign(reinterpret_cast<const BYTE*>(ifi), reinterpret_cast<const BYTE*>(ifi) + ifi->cjThis);
  face->units_per_em = ifi->fwdUnitsPerEm;
  face->id = g_next_id++;
  // Reads a zero-terminated name from the copied block, low byte first, and stops at the block's
  // end if no terminator comes. An offset of zero or less gives an empty name.
  auto name_at = [&](PTRDIFF off) {
    std::u16string n;
    for (std::size_t i = static_cast<std::size_t>(off); off > 0 && i + 1 < face->ifi.size(); i += 2) {
      WCHAR c = static_cast<WCHAR>(face->ifi[i] | face->ifi[i + 1] << 8);
      if (!c) break;
      n.push_back(c);
    }
    return n;
  };
  face->family = name_at(ifi->dpwszFamilyName);
  face->style = name_at(ifi->dpwszStyleName);
  if (dev->driver->table.QueryFontTree) {
    auto* set =
        static_cast<const FD_GLYPHSET*>(dev->driver->table.QueryFontTree(dev->pdev, 0, face_index, QFT_GLYPHSET, &id));
    for (ULONG r = 0; set && r < set->cRuns; ++r) {
      const WCRUN& run = set->awcrun[r];
      for (USHORT i = 0; i < run.cGlyphs; ++i) {
        // A run without a handle array means that the glyph handles are the character codes
        // themselves.
        face->device_glyphs[static_cast<WCHAR>(run.wcLow + i)] = run.phg ? run.phg[i] : run.wcLow + i;
      }
    }
  }
  SIZE dpi{static_cast<LONG>(dev->gdi.ulLogPixelsX), static_cast<LONG>(dev->gdi.ulLogPixelsY)};
  auto font = zk_font_realize(face, pixels_per_em, angle_degrees, dpi);
  if (!font) return nullptr;
  font->fo.iFace = face_index;
  // Replaces the TrueType type that zk_font_realize sets for every face, so this must follow the
  // realization.
  font->fo.flFontType = FO_TYPE_DEVICE;
  return font;
}

// Works only with a font from a driver, and returns null for others. Such a face has no outlines,
// so build_string would find no advances; here they come from the driver's width query.
std::unique_ptr<ZkString> zk_string_build_device(ZkEngDevice* dev, ZkFont* font, std::u16string_view text,
                                                 POINTL origin, ULONG batch) {
  if (!dev || !font || !font->face->device) return nullptr;
  auto str = std::make_unique<ZkString>();
  str->chars.assign(text);
  str->batch = batch;
  str->code_page = GetACP();
  std::vector<HGLYPH> glyphs;
  for (char16_t c : str->chars) glyphs.push_back(zk_font_face_glyph(*font->face, c));
  // Advances from the driver, 28.4 along the baseline.
  std::vector<USHORT> widths(glyphs.size(), 0);
  // A driver that offers the query but fails it makes the whole string fail. An empty text skips
  // the call.
  if (dev->driver->table.QueryAdvanceWidths && !glyphs.empty() &&
      !dev->driver->table.QueryAdvanceWidths(dev->pdev, &font->fo, QAW_GETWIDTHS, glyphs.data(), widths.data(),
                                             static_cast<ULONG>(glyphs.size()))) {
    return nullptr;
  }
  const ZkXform& x = font->xform;
  long double k = std::hypot(x.m11, x.m12);
  // A unit vector along the baseline, since the driver's widths are already scaled to the device
  // and need only a direction. At 90 degrees it is (0, -1).
  long double ux = k > 0 ? x.m11 / k : 1, uy = k > 0 ? x.m12 / k : 0;
  long double px = origin.x, py = origin.y;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    GLYPHPOS gp{};
    gp.hg = glyphs[i];
    gp.ptl = {static_cast<LONG>(std::lround(px)), static_cast<LONG>(std::lround(py))};
    str->positions.push_back(gp);
    // Sixteenths of a pixel become pixels: a width of 152 is 9.5. As in build_string, the pen
    // keeps its fraction and only the stored positions are rounded.
    long double adv = widths[i] / 16.0L;
    px += adv * ux;
    py += adv * uy;
  }
  STROBJ& so = str->so;
  so.cGlyphs = static_cast<ULONG>(glyphs.size());
  so.flAccel = SO_FLAG_DEFAULT_PLACEMENT;
  if (x.m12 == 0 && x.m21 == 0) so.flAccel |= SO_HORIZONTAL | (x.m11 < 0 ? SO_REVERSED : 0);
  if (x.m11 == 0 && x.m22 == 0) so.flAccel |= SO_VERTICAL | (x.m12 < 0 ? SO_REVERSED : 0);
  so.rclBkGround = {origin.x, origin.y, static_cast<LONG>(std::lround(px)) + 1, origin.y + 1};
  so.pgp = batch ? nullptr : str->positions.data();
  so.pwszOrg = str->chars.data();
  return str;
}
