// Fonts and text through FreeType, from the DejaVu faces a Debian package
// installs (fonts-dejavu-core): sans-serif for most names, the monospaced face
// for Courier-like names, the serif face for Times-like names, the bold file
// from weight 600 on. Metrics come from the faces' unhinted outlines, so they
// are the same on every machine with that package. Italic text is sheared
// when drawn but measures exactly as upright text (no overhang). Glyphs are
// drawn without anti-aliasing, in the text colour only.
#include "platform/gdi/gdi_private.h"

#include "platform/base/unicode.h"
#include "platform/base/winerror.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

// The mutex covers more than the cache map. The pixel size and transform live inside the shared
// FT_Face, so a thread has to hold the lock from setting the size until its last glyph is loaded.
struct Engine {
  std::mutex mutex;
  FT_Library lib = nullptr;
  // Remembers a failed FT_Init_FreeType so that it is not tried again; open_face then returns null
  // from here on.
  bool init_failed = false;
  std::map<std::string, FT_Face> faces;
};

Engine& engine() {
  static Engine* e = new Engine;  // faces stay open for the life of the process
  return *e;
}

std::string font_dir() {
  const char* env = std::getenv("ZK_FONT_DIR");
  return env && *env ? env : "/usr/share/fonts/truetype/dejavu";
}

// A substring match on the folded forms of both strings, so "Courier" is found inside "Courier
// New".
bool name_has(std::u16string_view name, std::u16string_view part) {
  std::u16string n = u16_folded(name), p = u16_folded(part);
  return n.find(p) != std::u16string::npos;
}

// Picks one of six files from the requested name and weight. No match in either list leaves the
// sans-serif family, so "Arial" at weight 700 gives DejaVuSans-Bold.ttf.
std::string face_file(const LOGFONTW& lf) {
  std::u16string_view name(lf.lfFaceName, u16_nlen(lf.lfFaceName, LF_FACESIZE));
  if (!name.empty() && name[0] == u'@') name.remove_prefix(1);  // vertical-writing names
  const char* family = "DejaVuSans";
  for (const char16_t* m : {u"Courier", u"Mono", u"Gothic", u"Console", u"Consolas"})
    if (name_has(name, m)) family = "DejaVuSansMono";
  // This loop runs second and overrides the first: "Century Gothic" matches Gothic, then Century,
  // and ends up serif. The Sans exclusion keeps "MS Sans Serif" on the sans-serif face.
  for (const char16_t* s : {u"Times", u"Serif", u"Mincho", u"Roman", u"Georgia", u"Century"})
    if (name_has(name, s) && !name_has(name, u"Sans")) family = "DejaVuSerif";
  bool bold = lf.lfWeight >= 600;
  return font_dir() + "/" + family + (bold ? "-Bold" : "") + ".ttf";
}

// Must be called with the engine locked.
FT_Face open_face(const std::string& path) {
  Engine& e = engine();
  if (!e.lib && !e.init_failed && FT_Init_FreeType(&e.lib) != 0) e.init_failed = true;
  if (!e.lib) return nullptr;
  // Only faces that opened are cached. A path that failed is tried again on the next call, so
  // fonts installed later are picked up.
  auto it = e.faces.find(path);
  if (it != e.faces.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(e.lib, path.c_str(), 0, &face) != 0) return nullptr;
  e.faces.emplace(path, face);
  return face;
}

// Pixel measurements of one font. em_x and em_y are the sizes given to FreeType and differ only
// when the font asks for a width of its own.
struct Metrics {
  int em_x = 0;
  int em_y = 0;
  int ascent = 0;
  int descent = 0;
  int height = 0;
  int internal_leading = 0;
  int ave = 0;
  int max = 0;
  bool mono = false;
  bool serif = false;
};

// Rounds to the nearest integer, halves away from zero, for a positive b: 5/2 gives (10+2)/4 = 3
// and -5/2 gives (-10-2)/4 = -3.
int round_div(long long a, long long b) { return static_cast<int>((a * 2 + (a >= 0 ? b : -b)) / (2 * b)); }

// Must be called with the engine locked; sets the face's size for the font.
bool metrics_locked(const LOGFONTW& lf, FT_Face* out_face, Metrics* m) {
  std::string path = face_file(lf);
  FT_Face face = open_face(path);
  if (!face) return false;
  m->mono = path.find("Mono") != std::string::npos;
  m->serif = path.find("Serif") != std::string::npos;
  long upem = face->units_per_EM ? face->units_per_EM : 2048;
  // Fallback values for a face without an OS/2 table. FreeType's descender is negative below the
  // baseline, while descent is counted as a positive number here.
  long win_a = face->ascender, win_d = -face->descender, avg = upem / 2;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    win_a = os2->usWinAscent;
    win_d = os2->usWinDescent;
    avg = os2->xAvgCharWidth;
  }
  int h = lf.lfHeight;
  if (h == 0) h = 16;
  // A negative height gives the em size and the cell follows from it. With upem 2048, win_a 1900
  // and win_d 480, a height of -20 gives em 20, ascent 19, descent 5, height 24 and internal
  // leading 4.
  if (h < 0) {
    m->em_y = -h;
    m->ascent = round_div(win_a * m->em_y, upem);
    m->descent = round_div(win_d * m->em_y, upem);
  } else {
    // A positive height is the whole cell, so the em is scaled down to fit. With the same face
    // numbers, 24 gives em 24*2048/2380 = 21 and ascent 19.
    m->em_y = std::max(1, round_div(static_cast<long long>(h) * upem, win_a + win_d));
    m->ascent = round_div(static_cast<long long>(h) * win_a, win_a + win_d);
    // Taken as the remainder, not rounded on its own, so that ascent plus descent is exactly the
    // requested height.
    m->descent = h - m->ascent;
  }
  m->em_y = std::max(1, m->em_y);
  m->height = m->ascent + m->descent;
  m->internal_leading = m->height - m->em_y;
  int natural_ave = std::max(1, round_div(avg * m->em_y, upem));
  // lfWidth asks for an average character width, reached by stretching the horizontal em: em_y 20
  // with a natural average of 10 and lfWidth 5 gives em_x 10. Zero or a negative width keeps the
  // natural proportions.
  m->em_x = lf.lfWidth > 0 ? std::max(1, round_div(static_cast<long long>(m->em_y) * lf.lfWidth, natural_ave)) : m->em_y;
  m->ave = lf.lfWidth > 0 ? lf.lfWidth : natural_ave;
  m->max = round_div((face->bbox.xMax - face->bbox.xMin) * static_cast<long long>(m->em_x), upem);
  // The size stays on the cached face until the next call changes it, so glyphs must be loaded
  // under the same lock as this call.
  if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(m->em_x), static_cast<FT_UInt>(m->em_y)) != 0) return false;
  *out_face = face;
  return true;
}

// The advance of a character in whole pixels, from the unhinted outline.
int advance_locked(FT_Face face, char32_t c) {
  // Clears whatever transform the face has, so a caller that draws rotated or sheared glyphs must
  // set its matrix again after asking for an advance.
  FT_Set_Transform(face, nullptr, nullptr);
  if (FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return 0;
  // linearHoriAdvance is 16.16 fixed point, and adding half a pixel before the shift rounds it:
  // 11.5 is 0xB8000, which becomes 0xC0000 and yields 12.
  return static_cast<int>((face->glyph->linearHoriAdvance + 0x8000) >> 16);
}

// Joins surrogate pairs into single code points: D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200
// = 0x1F600. An unpaired surrogate is passed on as it is.
std::u32string code_points(std::u16string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

// Sums advances already rounded to whole pixels, without kerning, so the widths of two pieces of a
// text add up to the width of the whole.
int width_locked(FT_Face face, std::u16string_view text) {
  int w = 0;
  for (char32_t c : code_points(text)) w += advance_locked(face, c);
  return w;
}

bool font_metrics(const LOGFONTW& lf, Metrics* m) {
  std::lock_guard lock(engine().mutex);
  FT_Face face;
  return metrics_locked(lf, &face, m);
}

// Returns -1 when the font cannot be opened and 0 for empty text. It takes the engine mutex, which
// is not recursive, so code that already holds the lock must use width_locked instead.
int text_width(const LOGFONTW& lf, std::u16string_view text) {
  std::lock_guard lock(engine().mutex);
  FT_Face face;
  Metrics m;
  if (!metrics_locked(lf, &face, &m)) return -1;
  return width_locked(face, text);
}

// Gives the name the caller asked for, not the DejaVu file that stands behind it; the printer log
// shows this name.
std::string face_text(const LOGFONTW& lf) {
  return u16_to_utf8(std::u16string_view(lf.lfFaceName, u16_nlen(lf.lfFaceName, LF_FACESIZE)));
}

// Draws text with its baseline origin at device (x, y), rotated by the font's escapement.
bool draw_run(const GdiDc& dc, const Target& t, double x, double y, std::u16string_view text, const LOGFONTW& lf,
              std::uint32_t value) {
  std::lock_guard lock(engine().mutex);
  FT_Face face;
  Metrics m;
  if (!metrics_locked(lf, &face, &m)) return false;
  // lfEscapement counts tenths of a degree, so 900 is a quarter turn counter-clockwise.
  double angle = lf.lfEscapement / 10.0 * 3.14159265358979323846 / 180.0;
  double ca = std::cos(angle), sa = std::sin(angle);
  // FreeType's y axis points up: rotate counter-clockwise, shear for italic.
  double shear = lf.lfItalic ? 0.2 : 0.0;
  // The matrix is the rotation multiplied by the shear, in 16.16 fixed point. Unrotated italic
  // text gives xx = yy = 65536, yx = 0 and xy = 13107, which moves a point right by a fifth of its
  // height above the baseline.
  FT_Matrix mat;
  mat.xx = static_cast<FT_Fixed>(ca * 65536.0);
  mat.xy = static_cast<FT_Fixed>((ca * shear - sa) * 65536.0);
  mat.yx = static_cast<FT_Fixed>(sa * 65536.0);
  mat.yy = static_cast<FT_Fixed>((sa * shear + ca) * 65536.0);
  // Distance travelled along the baseline before rotation. Glyph origins are rounded from this
  // running sum, so rounding errors do not build up over a long rotated run.
  double pen = 0;
  for (char32_t c : code_points(text)) {
    int adv = advance_locked(face, c);
    // Has to come after advance_locked, which has just cleared the transform.
    FT_Set_Transform(face, &mat, nullptr);
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
      FT_GlyphSlot g = face->glyph;
      const FT_Bitmap& bm = g->bitmap;
      // bitmap_left and bitmap_top place the bitmap relative to the glyph origin. The top is
      // measured upwards while device y grows downwards, hence the subtraction.
      int ox = static_cast<int>(std::lround(x + pen * ca)) + g->bitmap_left;
      int oy = static_cast<int>(std::lround(y - pen * sa)) - g->bitmap_top;
      for (unsigned row = 0; row < bm.rows; ++row)
        for (unsigned col = 0; col < bm.width; ++col) {
          const unsigned char* line = bm.buffer + static_cast<long>(row) * bm.pitch;
          // Mono rows hold eight pixels a byte, leftmost in the highest bit: column 10 is bit 5 of
          // byte 1. Other pixel modes are cut at half coverage.
          bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((line[col / 8] >> (7 - col % 8)) & 1) != 0 : line[col] >= 128;
          if (on) gdi_plot(dc, t, ox + static_cast<int>(col), oy + static_cast<int>(row), value);
        }
    }
    // Runs even when the glyph failed to load, so the remaining characters keep the positions that
    // width_locked measured.
    pen += adv;
  }
  FT_Set_Transform(face, nullptr, nullptr);
  return true;
}

// Fetches the DC for the exported functions below and sets the last error for a bad handle, so
// callers only return their failure value.
std::shared_ptr<GdiDc> dc_or_fail(HDC h) {
  auto dc = gdi_dc(h);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// One line of text at a logical point, honouring alignment, background mode and decorations.
bool text_out(GdiDc& dc, int x, int y, std::u16string_view text, bool record = true) {
  LOGFONTW lf = gdi_dc_font(dc);
  Metrics m;
  if (!font_metrics(lf, &m)) {
    SetLastError(ERROR_FILE_NOT_FOUND);  // the font files are not installed
    return false;
  }
  int width = text_width(lf, text);
  UINT align = dc.st.align;
  // With TA_UPDATECP the point passed in is ignored and the DC's current position, also in logical
  // units, takes its place.
  if (align & TA_UPDATECP) x = dc.st.cur.x, y = dc.st.cur.y;
  POINT d = gdi_to_device(dc, x, y);
  // A printer DC has no pixels, so the call is logged with its device position. DrawTextW passes
  // record = false because it has already logged the whole text. The font files are needed even
  // here, since metrics and width are computed first.
  if (dc.printer) {
    if (record)
      dc.printer->log.push_back("TextOutW (" + std::to_string(d.x) + "," + std::to_string(d.y) + ") \"" +
                                u16_to_utf8(text) + "\" face=\"" + face_text(lf) + "\" h=" + std::to_string(lf.lfHeight) +
                                " esc=" + std::to_string(lf.lfEscapement) + " weight=" + std::to_string(lf.lfWeight) +
                                " italic=" + std::to_string(lf.lfItalic) + " colour=" + gdi_hex(dc.st.text) +
                                " align=" + std::to_string(align) + " width=" + std::to_string(width));
    if (align & TA_UPDATECP) dc.st.cur.x += width;
    return true;
  }
  Target t;
  if (!gdi_target(dc, &t)) return false;
  double angle = lf.lfEscapement / 10.0 * 3.14159265358979323846 / 180.0;
  double ca = std::cos(angle), sa = std::sin(angle);
  double along = 0, down = 0;  // offsets of the baseline origin from the reference point
  // The bits of TA_RIGHT are contained in TA_CENTER, so the field is masked and compared as a
  // whole; testing single bits would take centred text for right-aligned. The vertical field below
  // works the same way.
  switch (align & TA_CENTER) {
    case TA_CENTER: along = -width / 2.0; break;
    case TA_RIGHT: along = -width; break;
    default: break;
  }
  switch (align & TA_BASELINE) {
    case TA_BASELINE: down = 0; break;
    case TA_BOTTOM: down = -m.descent; break;
    default: down = m.ascent; break;
  }
  // Turns both offsets by the escapement. For top-left text at 900 with ascent 19, ca is 0 and sa
  // is 1, so the baseline starts 19 pixels right of the reference point and runs upwards.
  double bx = d.x + along * ca + down * sa, by = d.y - along * sa + down * ca;
  // The background box is axis-aligned, so it is painted for unrotated text only. It must come
  // before the glyphs, which it would otherwise cover.
  if (dc.st.bk_mode == OPAQUE && lf.lfEscapement == 0) {
    std::uint32_t bk = t.s->value_of(gdi_resolve(dc, dc.st.bk));
    int left = static_cast<int>(std::lround(bx)), top = static_cast<int>(std::lround(by)) - m.ascent;
    for (int yy = top; yy < top + m.height; ++yy)
      for (int xx = left; xx < left + width; ++xx)
        if (t.visible(xx + t.ox, yy + t.oy)) t.s->set(xx + t.ox, yy + t.oy, bk);
  }
  std::uint32_t fg = t.s->value_of(gdi_resolve(dc, dc.st.text));
  // Text pixels replace what lies below; the DC's ROP2 is for lines and fills only.
  GdiDc copy = dc;
  copy.st.rop2 = R2_COPYPEN;
  draw_run(copy, t, bx, by, text, lf, fg);
  // Draws a bar along the text's own direction, offset pixels below the baseline, or above it when
  // negative. It is one pixel thick up to em 27 and two from em 28.
  auto rule = [&](int offset) {
    int thickness = std::max(1, m.em_y / 14);
    for (int k = 0; k < thickness; ++k)
      for (int i = 0; i < width; ++i) {
        double px = bx + i * ca + (offset + k) * sa, py = by - i * sa + (offset + k) * ca;
        gdi_plot(copy, t, static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)), fg);
      }
  };
  if (lf.lfUnderline) rule(std::max(1, m.descent / 2));
  if (lf.lfStrikeOut) rule(-m.ascent / 3);
  if (align & TA_UPDATECP) dc.st.cur.x += width;
  return true;
}

struct Line {
  std::u16string text;
  // Counts UTF-16 units in text after the prefix characters have been removed, so "&Open" has mark
  // 0.
  int underline = -1;  // index of the character an access-key prefix marks
};

// Splits text for DrawTextW: prefixes, tabs, line breaks and word wrapping.
std::vector<Line> layout(const LOGFONTW& lf, std::u16string_view src, UINT fmt, int width_limit, int ave) {
  std::vector<Line> lines;
  Line cur;
  // Also pushes empty lines: an empty source yields one line, and "a\n" yields two.
  auto flush = [&] {
    lines.push_back(cur);
    cur = Line{};
  };
  for (size_t i = 0; i < src.size(); ++i) {
    char16_t c = src[i];
    // "&&" becomes a literal ampersand, a single one marks the next character, and one at the very
    // end is dropped. If a line has several marks, the last one wins.
    if (!(fmt & DT_NOPREFIX) && c == u'&') {
      if (i + 1 < src.size() && src[i + 1] == u'&') {
        cur.text += u'&';
        ++i;
      } else if (i + 1 < src.size()) {
        if (!(fmt & DT_HIDEPREFIX)) cur.underline = static_cast<int>(cur.text.size());
      }
      continue;
    }
    if (!(fmt & DT_SINGLELINE) && (c == u'\r' || c == u'\n')) {
      if (c == u'\r' && i + 1 < src.size() && src[i + 1] == u'\n') ++i;
      flush();
      continue;
    }
    // Pads with spaces to the next multiple of eight average widths: with ave 10, text 85 pixels
    // wide is padded to at least 160. Text that ends exactly on a stop moves to the following one.
    if (c == u'\t' && (fmt & DT_EXPANDTABS)) {
      int w = text_width(lf, cur.text);
      int stop = 8 * ave;
      int target = stop > 0 ? (w / stop + 1) * stop : w;
      while (text_width(lf, cur.text) < target) cur.text += u' ';
      continue;
    }
    if ((c == u'\r' || c == u'\n') && (fmt & DT_SINGLELINE)) continue;
    cur.text += c;
  }
  flush();
  // A limit of zero or less turns wrapping off, so measuring with an empty rectangle gives the
  // unwrapped lines.
  if (!(fmt & DT_WORDBREAK) || (fmt & DT_SINGLELINE) || width_limit <= 0) return lines;
  std::vector<Line> wrapped;
  for (const Line& l : lines) {
    std::u16string rest = l.text;
    int mark = l.underline;
    while (true) {
      if (text_width(lf, rest) <= width_limit) {
        wrapped.push_back(Line{rest, mark});
        break;
      }
      size_t cut = std::u16string::npos;
      // Looks backwards for the last space whose preceding text still fits, so as many words as
      // possible stay on the line.
      for (size_t k = rest.size(); k-- > 0;)
        if (rest[k] == u' ' && text_width(lf, std::u16string_view(rest).substr(0, k)) <= width_limit) {
          cut = k;
          break;
        }
      if (cut == std::u16string::npos || cut == 0) {
        // A word longer than the line stays whole.
        size_t sp = rest.find(u' ');
        if (sp == std::u16string::npos) {
          wrapped.push_back(Line{rest, mark});
          break;
        }
        cut = sp;
      }
      wrapped.push_back(Line{rest.substr(0, cut), mark >= 0 && mark < static_cast<int>(cut) ? mark : -1});
      // Re-bases the mark for the remainder, which also loses the space at the cut: in "Save As"
      // with mark 5 and cut 4, the second line gets mark 0.
      mark = mark > static_cast<int>(cut) ? mark - static_cast<int>(cut) - 1 : -1;
      // At least the space is removed on each pass, so the loop ends.
      rest = rest.substr(cut + 1);
    }
  }
  return wrapped;
}

}  // namespace

// Without a valid font in the DC the result is all zeros, which metrics_locked and face_file turn
// into a 16-pixel sans-serif face.
LOGFONTW gdi_dc_font(const GdiDc& dc) {
  auto f = gdi_get_as<GdiFont>(dc.st.font, GdiKind::font);
  return f ? f->lf : LOGFONTW{};
}

// Only stores the request and opens no face, so a missing font file shows up at the first
// measuring or drawing call.
HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto f = std::make_shared<GdiFont>();
  f->lf = *lf;
  // Guarantees a terminator even if the caller filled all the characters of the name.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(gdi_insert(f));
}

HFONT CreateFontW(int h, int w, int esc, int orient, int weight, DWORD italic, DWORD underline, DWORD strike,
                  DWORD charset, DWORD out_prec, DWORD clip_prec, DWORD quality, DWORD pitch, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = h;
  lf.lfWidth = w;
  lf.lfEscapement = esc;
  lf.lfOrientation = orient;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strike);
  lf.lfCharSet = static_cast<BYTE>(charset);
  lf.lfOutPrecision = static_cast<BYTE>(out_prec);
  lf.lfClipPrecision = static_cast<BYTE>(clip_prec);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitch);
  if (face) u16_copy(lf.lfFaceName, LF_FACESIZE, face);
  return CreateFontIndirectW(&lf);
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR s, int c) {
  auto dc = dc_or_fail(hdc);
  // A negative count is an error here, unlike in DrawTextW. A null string is accepted when the
  // count is 0.
  if (!dc || (!s && c > 0) || c < 0) return FALSE;
  return text_out(*dc, x, y, std::u16string_view(s ? s : u"", static_cast<size_t>(c))) ? TRUE : FALSE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR s, int c, SIZE* size) {
  auto dc = dc_or_fail(hdc);
  if (!dc || !size || c < 0 || (!s && c > 0)) return FALSE;
  LOGFONTW lf = gdi_dc_font(*dc);
  Metrics m;
  if (!font_metrics(lf, &m)) return FALSE;
  size->cx = text_width(lf, std::u16string_view(s ? s : u"", static_cast<size_t>(c)));
  // The height belongs to the font, not to the text, so an empty string measures 0 by the full
  // line height.
  size->cy = m.height;
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  auto dc = dc_or_fail(hdc);
  if (!dc || !tm) return FALSE;
  LOGFONTW lf = gdi_dc_font(*dc);
  Metrics m;
  if (!font_metrics(lf, &m)) return FALSE;
  *tm = TEXTMETRICW{};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internal_leading;
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = m.ave;
  tm->tmMaxCharWidth = m.max;
  // A weight of 0 means the caller did not care; it is reported as FW_NORMAL, which matches the
  // regular file that face_file picks.
  tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = gdi_dc_dpi_x(*dc);
  tm->tmDigitizedAspectY = gdi_dc_dpi_y(*dc);
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = lf.lfItalic ? 0xFF : 0;
  tm->tmUnderlined = lf.lfUnderline ? 0xFF : 0;
  tm->tmStruckOut = lf.lfStrikeOut ? 0xFF : 0;
  // The low bit set means a variable pitch; outline fonts carry the TrueType bits.
  tm->tmPitchAndFamily = static_cast<BYTE>((m.mono ? 0x30 : m.serif ? 0x10 : 0x20) | (m.mono ? 0 : 1) | 0x02 | 0x04);
  tm->tmCharSet = lf.lfCharSet;
  return TRUE;
}

int GetTextFaceW(HDC hdc, int c, LPWSTR name) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return 0;
  LOGFONTW lf = gdi_dc_font(*dc);
  size_t n = u16_nlen(lf.lfFaceName, LF_FACESIZE);
  // A null buffer asks for the size needed, terminator included.
  if (!name) return static_cast<int>(n + 1);
  if (c <= 0) return 0;
  u16_copy(name, static_cast<size_t>(c), std::u16string_view(lf.lfFaceName, n));
  // The count returned leaves out the terminator: "Courier New" into a buffer of 5 copies and
  // reports 4 characters.
  return static_cast<int>(std::min<size_t>(n, static_cast<size_t>(c - 1)));
}

int DrawTextW(HDC hdc, LPCWSTR s, int c, RECT* r, UINT fmt) {
  auto dc = dc_or_fail(hdc);
  if (!dc || !r || !s) return 0;
  std::u16string_view text = c < 0 ? u16_view(s) : std::u16string_view(s, static_cast<size_t>(c));
  LOGFONTW lf = gdi_dc_font(*dc);
  Metrics m;
  if (!font_metrics(lf, &m)) return 0;
  auto lines = layout(lf, text, fmt, r->right - r->left, m.ave);
  int line_h = m.height;
  int total = line_h * static_cast<int>(lines.size());
  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, text_width(lf, l.text));
  // Measuring only: left and top stay, right and bottom are set from the widest line and the line
  // count, and nothing is drawn or logged.
  if (fmt & DT_CALCRECT) {
    r->right = r->left + widest;
    r->bottom = r->top + total;
    return total;
  }
  if (dc->printer)
    dc->printer->log.push_back("DrawTextW (" + std::to_string(r->left) + "," + std::to_string(r->top) + "," +
                               std::to_string(r->right) + "," + std::to_string(r->bottom) + ") \"" + u16_to_utf8(text) +
                               "\" format=" + std::to_string(fmt) + " face=\"" + face_text(lf) + "\" h=" +
                               std::to_string(lf.lfHeight) + " colour=" + gdi_hex(dc->st.text));
  int y = r->top;
  // Vertical placement applies to single-line text only. A 24-pixel line centred in a rectangle 40
  // high starts 8 below its top.
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER) y = r->top + (r->bottom - r->top - line_h) / 2;
    else if (fmt & DT_BOTTOM) y = r->bottom - line_h;
  }
  // The clip and the alignment are changed below, so the whole state is saved and must be put back
  // on both ways out.
  DcState saved = dc->st;
  if (!(fmt & DT_NOCLIP) && !dc->printer) IntersectClipRect(hdc, r->left, r->top, r->right, r->bottom);
  // The loop computes top-left positions itself. This also drops TA_UPDATECP, which would make
  // text_out ignore them.
  dc->st.align = TA_LEFT | TA_TOP;
  for (Line& l : lines) {
    int lw = text_width(lf, l.text);
    // Characters are removed from the end until the rest plus the dots fits. In a very narrow
    // rectangle only the dots remain, even if they are too wide.
    if ((fmt & DT_END_ELLIPSIS) && lw > r->right - r->left) {
      std::u16string t = l.text;
      while (!t.empty() && text_width(lf, t + u"...") > r->right - r->left) t.pop_back();
      l.text = t + u"...";
      lw = text_width(lf, l.text);
    }
    int x = r->left;
    if (fmt & DT_CENTER) x = r->left + (r->right - r->left - lw) / 2;
    else if (fmt & DT_RIGHT) x = r->right - lw;
    if (!text_out(*dc, x, y, l.text, false)) {
      dc->st = saved;
      return 0;
    }
    // The ellipsis may have shortened the text, so the mark is checked against the new length
    // before substr uses it.
    if (l.underline >= 0 && l.underline < static_cast<int>(l.text.size()) && !dc->printer) {
      int ux = x + text_width(lf, std::u16string_view(l.text).substr(0, static_cast<size_t>(l.underline)));
      int uw = text_width(lf, std::u16string_view(l.text).substr(static_cast<size_t>(l.underline), 1));
      Target t;
      if (gdi_target(*dc, &t)) {
        std::uint32_t fg = t.s->value_of(gdi_resolve(*dc, dc->st.text));
        // One pixel below the baseline, which lies m.ascent under the top of the line.
        POINT d = gdi_to_device(*dc, ux, y + m.ascent + 1);
        for (int i = 0; i < uw; ++i) gdi_plot(*dc, t, d.x + i, d.y, fg);
      }
    }
    y += line_h;
  }
  dc->st = saved;
  return total;
}
