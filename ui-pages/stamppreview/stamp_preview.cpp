/*
 * Turns stamp settings into numbers a painter can use, without touching a window or device
 * context. stamp_PreviewBase goes first and yields the paper, palette, colour, font metrics and
 * pen. The caller puts those metrics into the stamp font with stamp_PreviewFont and measures the
 * text with it. stamp_PreviewCopies then takes the measured box, has the wml layout place the
 * copies and returns picture coordinates. Pen, paper size and origin reach it through the base,
 * while angle, frame, tile and position come straight from the settings, so the two must agree.
 */
#include "ui-pages/stamppreview/stamp_preview.h"

#include <algorithm>
#include <cmath>

#include "core/common/wml_geometry.h"
#include "core/selectitem/cdm_selectitem.h"

bool stamp_StandardColours(COLORREF (&out)[7]) {
  for (int i = 0; i < 7; ++i)
    if (cdmStampColorGet(0, &out[i], i) != 1) return false;
  return true;
}

namespace {

PALETTEENTRY Entry(COLORREF c) {
  return PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), PC_NOCOLLAPSE};
}

// Halves the channel and sets its top bit, so the result lies in 128 to 255 and is never darker
// than the input: 200 gives 100 | 128 = 228.
BYTE Light(BYTE c) { return static_cast<BYTE>(0x80 | (c >> 1)); }

// The character height of the stamp's points at the printer's resolution, in picture pixels.
double ScaledPoints(DWORD points, SHORT resolution, double scale) {
  return static_cast<double>(MulDiv(static_cast<int>(points), resolution, 72)) * scale;
}

}  // namespace

bool stamp_PreviewBase(const StampPreviewSettings& s, bool grey, StampPreviewBase* out) {
  if (out == nullptr || s.resolution <= 0 || s.frame > 2) return false;
  StampPreviewBase b;
  const bool portrait = s.orientation == 1;
  b.paperBitmap = portrait ? STAMP_PAPER_PORTRAIT : STAMP_PAPER_LANDSCAPE;
  b.bitmapAt = portrait ? POINT{40, 5} : POINT{5, 40};
  b.origin[0] = portrait ? 42.0f : 7.0f;
  b.origin[1] = portrait ? 7.0f : 42.0f;
  b.size[0] = portrait ? 106.0f : 151.0f;
  b.size[1] = portrait ? 151.0f : 106.0f;
  COLORREF standard[7] = {};
  if (!stamp_StandardColours(standard)) return false;
  for (int i = 0; i < 7; ++i) b.palette[i] = Entry(standard[i]);
  b.palette[7] = Entry(s.freeColour & 0xFFFFFF);
  for (int i = 0; i < 8; ++i) {
    const PALETTEENTRY& e = b.palette[i];
    b.palette[8 + i] = PALETTEENTRY{Light(e.peRed), Light(e.peGreen), Light(e.peBlue), PC_NOCOLLAPSE};
  }
  // Runs after the light entries are made, so entry 15 becomes the grey of the light colour. The
  // weights add up to 256, which keeps white at 255; 228, 143, 148 gives 44258 / 256 = 172.
  if (grey) {
    for (PALETTEENTRY& e : b.palette) {
      const BYTE level = static_cast<BYTE>((85 * (e.peRed + e.peBlue) + 86 * e.peGreen) / 256);
      e.peRed = e.peGreen = e.peBlue = level;
    }
  }
  b.colourIndex = s.light != 0 ? STAMP_COLOUR_FREE_LIGHT : STAMP_COLOUR_FREE;
  b.colour = STAMP_PALETTE_ENTRY | static_cast<COLORREF>(b.colourIndex);
  // Pixels per printer dot. At 600 dpi a 72-point stamp is 600 dots, about 13.33 pixels.
  b.scale = STAMP_PAGE_PIXELS / (s.resolution * STAMP_PAGE_INCHES);
  const double height = ScaledPoints(s.height, s.resolution, b.scale);
  b.fontHeight = -std::max<LONG>(4, static_cast<LONG>(std::trunc(height)));
  b.fontWidth = static_cast<LONG>(std::trunc(ScaledPoints(s.width, s.resolution, b.scale)));
  b.escapement = s.angle;
  b.weight = static_cast<LONG>(s.weight);
  b.italic = s.italic;
  // Taken from the untruncated height: 13.33 x 0.06 is 0.8, which truncates to 0 and is raised to
  // 1.
  b.penWidth = std::max<LONG>(1, static_cast<LONG>(std::trunc(height * 0.06)));
  *out = b;
  return true;
}

LOGFONTW stamp_PreviewFont(const StampPreviewBase& base, const LOGFONTW& stampFont) {
  LOGFONTW f = stampFont;
  f.lfHeight = base.fontHeight;
  f.lfWidth = base.fontWidth;
  f.lfEscapement = f.lfOrientation = base.escapement;
  f.lfWeight = base.weight;
  f.lfItalic = base.italic;
  return f;
}

bool uiStamp_FrameBox(WORD frame, float textWidth, float textHeight, LONG pen, float* width, float* height) {
  if (width == nullptr || height == nullptr) return false;
  const float p = static_cast<float>(pen);
  if (frame == 1) {
    *width = textWidth * 1.2f + p;
    *height = textHeight * 1.2f + p;
    return true;
  }
  // The diagonal is the diameter of the circle through the text box's corners: 30 x 40 with pen 1
  // gives 50 + 2 = 52 for both sides.
  if (frame == 2) {
    *width = *height = std::sqrt(textWidth * textWidth + textHeight * textHeight) + 2 * p;
    return true;
  }
  return false;
}

namespace {

bool Place(const WmlContext& context, float x, float y, LONG index, const float origin[2], POINT* out) {
  const WmlPoint in{x, y};
  WmlPoint at{};
  if (wml_transPos(&context, &in, index, &at) != 0) return false;
  *out = POINT{static_cast<LONG>(at.x + origin[0]), static_cast<LONG>(at.y + origin[1])};
  return true;
}

}  // namespace

bool stamp_PreviewCopies(const StampPreviewBase& base, const StampPreviewSettings& s, float textWidth,
                         float textHeight, StampLayout* out) {
  if (out == nullptr) return false;
  StampLayout l;
  l.box[0] = textWidth;
  l.box[1] = textHeight;
  if (s.frame != 0) {
    if (!uiStamp_FrameBox(s.frame, textWidth, textHeight, base.penWidth, &l.box[0], &l.box[1])) return false;
    l.textOffset[0] = (l.box[0] - textWidth) * 0.5f;
    l.textOffset[1] = (l.box[1] - textHeight) * 0.5f;
  }
  const WmlSize page{base.size[0], base.size[1]};
  const WmlSize box{l.box[0], l.box[1]};
  const WORD position = s.tile != 0 ? WML_PLACE_TILE : s.position;
  WmlContext context{};
  const LONG count =
      wml_create_wmc(&page, &box, static_cast<SHORT>(s.angle / 10), static_cast<int>(s.frame), position, &context);
  // Checked before the resize, so the cap also bounds the allocation; a count of 0 passes and
  // gives an empty layout.
  if (count < 0 || count > STAMP_PREVIEW_MAX_COPIES) return false;
  l.copies.resize(static_cast<std::size_t>(count));
  const float p = static_cast<float>(base.penWidth);
  const float w = l.box[0], h = l.box[1];
  for (LONG i = 0; i < count; ++i) {
    StampCopy& c = l.copies[static_cast<std::size_t>(i)];
    if (!Place(context, l.textOffset[0], l.textOffset[1], i, base.origin, &c.text)) return false;
    // The corners sit half a pen inside the box so that the stroke's outer edge meets the box
    // edge: a 49 x 13 box with pen 1 runs from 0.5 to 48.5 and from 0.5 to 12.5.
    if (s.frame == 1) {
      const float xs[4] = {p / 2, w - p / 2, w - p / 2, p / 2};
      const float ys[4] = {p / 2, p / 2, h - p / 2, h - p / 2};
      for (int k = 0; k < 4; ++k)
        if (!Place(context, xs[k], ys[k], i, base.origin, &c.corner[k])) return false;
    } else if (s.frame == 2) {
      // The circle turns about its centre: only the centre moves.
      const WmlPoint centre{w / 2, w / 2};
      WmlPoint at{};
      if (wml_transPos(&context, &centre, i, &at) != 0) return false;
      const float cx = at.x + base.origin[0], cy = at.y + base.origin[1];
      const float rx = (w - p) / 2, ry = (h - p) / 2;
      c.ellipse = RECT{static_cast<LONG>(cx - rx), static_cast<LONG>(cy - ry), static_cast<LONG>(cx + rx),
                       static_cast<LONG>(cy + ry)};
    }
  }
  *out = std::move(l);
  return true;
}
