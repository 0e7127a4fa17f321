// Where a stamp's rotated text goes on the page: the watermark context made
// from the page and text sizes, the angle, the mode and the placement, and
// the page position of a point of the text in one of its tiles.
#pragma once

#include "platform/base/wintypes.h"

struct WmlSize {
  float cx;
  float cy;
};

struct WmlPoint {
  float x;
  float y;
};

struct WmlContext {
  float matrix[4];  // {cos a, sin a, -sin a, cos a}
  WmlPoint offset;
  WmlPoint step;    // from one tile to the next
  SHORT count[2];   // tiles across and down; 0 when the stamp is not tiled
};

// Mode 2 turns the text about its centre; any other mode keeps the text's
// rotated bounding box at the origin.
inline constexpr int WML_MODE_CENTRE = 2;
// Placement 0 tiles the page; otherwise bits 0x0F00 place the text across
// (0x100 left, 0x200 centre, 0x300 right) and bits 0x000F down (1 top,
// 2 middle, 3 bottom).
inline constexpr WORD WML_PLACE_TILE = 0;
inline constexpr LONG WML_MAX_TILES = 0x7FFFFFF;

// Fills *context: the number of tiles (at most 0x7FFFFFF), 1 when the text is
// placed once, 0 when there is nothing to place (an empty text or page), -1
// for a null argument.
LONG wml_create_wmc(const WmlSize* page, const WmlSize* text, SHORT angle, int mode, WORD placement,
                    WmlContext* context);
// 0 and the page position of a text point in tile index; -1 for a null
// argument or an index that is not below the number of tiles.
int wml_transPos(const WmlContext* context, const WmlPoint* point, LONG index, WmlPoint* out);
