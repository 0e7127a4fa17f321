/*
 * Turns a page size, a text size and an angle into a context, then maps text points to page
 * positions with it. wml_create_wmc must fill the context first, since wml_transPos reads its
 * matrix, offset, step and counts. Counts above zero mark a tiled layout, and zero counts mean a
 * single placement.
 */
#include "core/common/wml_geometry.h"

#include <cmath>
#include <numbers>

namespace {

// Tiles needed to cover length with steps of step: whole steps, one more when
// they fall short. Capped at what a 16-bit count holds.
SHORT local_TileCount(float length, float step)
{
  // The negated comparisons also turn away NaN, which a plain test for <= 0 would let through.
  if (!(length > 0.0f) || !(step > 0.0f)) return 0;
  const double whole = std::floor(static_cast<double>(length) / step);
  // A length of 100 with step 30 gives 3 whole steps reaching 90, so a fourth is added; with step
  // 10 the 10 steps fit exactly.
  double n = whole + (whole * step < length ? 1.0 : 0.0);
  if (n > 0x7FFF) n = 0x7FFF;
  return static_cast<SHORT>(n);
}

LONG local_Tiles(const WmlContext& c)
{
  if (c.count[0] <= 0 || c.count[1] <= 0) return 1;
  // Two counts of 0x7FFF multiply to 1073676289, which still fits a LONG, so the cap can be
  // applied after the product.
  const LONG tiles = static_cast<LONG>(c.count[0]) * c.count[1];
  return tiles > WML_MAX_TILES ? WML_MAX_TILES : tiles;
}

}  // namespace

LONG wml_create_wmc(const WmlSize* page, const WmlSize* text, SHORT angle, int mode, WORD placement,
                    WmlContext* context)
{
  if (!page || !text || !context) return -1;
  const double a = angle * std::numbers::pi / 180.0;
  const float s = static_cast<float>(std::sin(a));
  const float c = static_cast<float>(std::cos(a));
  const float w = text->cx;
  const float h = text->cy;
  WmlContext out{};
  out.matrix[0] = c;
  out.matrix[1] = s;
  out.matrix[2] = -s;
  out.matrix[3] = c;
  if (mode == WML_MODE_CENTRE) {
    out.step = {w, h};
    // The offset is the centre minus the turned centre. For a 30 by 10 text at 90 degrees that is
    // (15 - 5, 5 + 15) = (10, 20).
    out.offset = {w / 2 - (w / 2 * c + h / 2 * s), h / 2 - (h / 2 * c - w / 2 * s)};
  } else {
    // The rotated text's bounding box; its sides are lengths, so beyond 90
    // degrees the cosine counts by its size.
    const double magnitude = std::abs(static_cast<double>(angle)) * std::numbers::pi / 180.0;
    const float s1 = static_cast<float>(std::abs(std::sin(magnitude)));
    const float c1 = static_cast<float>(std::abs(std::cos(magnitude)));
    out.step = {c1 * w + s1 * h, s1 * w + c1 * h};
    // At 90 degrees the corner (30, 0) turns to (0, -30), and adding s * w = 30 to y brings it
    // back to 0.
    out.offset = angle < 0 ? WmlPoint{s1 * h, 0.0f} : WmlPoint{0.0f, s * w};
  }
  // An empty text has no extent to place or to step by.
  if (!(out.step.x > 0.0f) || !(out.step.y > 0.0f)) {
    *context = out;
    return 0;
  }
  LONG result = 1;
  if (placement == WML_PLACE_TILE) {
    out.count[0] = local_TileCount(page->cx, out.step.x);
    out.count[1] = local_TileCount(page->cy, out.step.y);
    result = out.count[0] > 0 && out.count[1] > 0 ? local_Tiles(out) : 0;
  } else {
    switch (placement & 0x0F00) {
      // On a page 200 wide, a box 30 wide is centred at 100 - 15 = 85.
      case 0x0200: out.offset.x += page->cx / 2 - out.step.x / 2; break;
      case 0x0300: out.offset.x += page->cx - out.step.x; break;
      default: break;
    }
    switch (placement & 0x000F) {
      case 0x0002: out.offset.y += page->cy / 2 - out.step.y / 2; break;
      case 0x0003: out.offset.y += page->cy - out.step.y; break;
      default: break;
    }
  }
  *context = out;
  return result;
}

int wml_transPos(const WmlContext* context, const WmlPoint* point, LONG index, WmlPoint* out)
{
  if (!context || !point || !out || index < 0) return -1;
  if (!(context->step.x > 0.0f) || !(context->step.y > 0.0f)) return -1;  // nothing was placed
  const bool tiled = context->count[0] > 0 && context->count[1] > 0;
  if (index >= local_Tiles(*context)) return -1;
  const float c = context->matrix[0];
  const float s = context->matrix[1];
  WmlPoint p{point->x * c + point->y * s + context->offset.x, -point->x * s + point->y * c + context->offset.y};
  if (tiled) {
    // Tiles are numbered row by row; testing for a tiled context first avoids dividing by a zero
    // count.
    p.x += static_cast<float>(index % context->count[0]) * context->step.x;
    p.y += static_cast<float>(index / context->count[0]) * context->step.y;
  }
  *out = p;
  return 0;
}
