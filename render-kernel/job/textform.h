// The glyph-form decisions both renderers share: a font's sizes through its
// transform and the page's coordinate matrix, whether its glyphs go as
// outlines, in 16-bit points and grey, and the outline of a glyph as the
// engine gives it. Each renderer hands in its own page matrix and mode.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"

#include <vector>

struct KvtJob;

// What the decisions read of a renderer: the job's settings and capabilities,
// the page's coordinate matrix (device units to points: 72 / resolution on an
// unscaled page) and whether the job is host-based.
struct KvtTextPage {
  KvtJob* job;
  long double m11, m12, m21, m22;
  BOOL hostBased;
};

// The font's size in whole points by the y resolution (setting 0x0015).
LONG kvtText_PointSize(const KvtTextPage& page, FONTOBJ* pfo);
// The same by the x resolution (setting 0x0014), as a float.
float kvtText_FontPoint(const KvtTextPage& page, FONTOBJ* pfo);
// The size on paper through the page's coordinate matrix.
LONG kvtText_PhysicalPoint(const KvtTextPage& page, FONTOBJ* pfo);
// The page is scaled (N-up, zoom): its matrix is not 72 / resolution.
BOOL kvtText_IsScale(const KvtTextPage& page);
// Glyphs of the font go as outlines (never with setting 0x0537, never for a
// bitmap-only font): always with capability 0x2000, on a scaled page, for
// simulated bold, else above the point size of setting 0x015A.
BOOL kvtText_IsDrawOutline(const KvtTextPage& page, FONTOBJ* pfo);
// Outline points fit 16 bits: never host-based; up to 40 points and a widest
// glyph of at most x resolution x 40 / 72 device units.
BOOL kvtText_IsFIX16Outline(const KvtTextPage& page, FONTOBJ* pfo);
// A glyph of that many outline points is drawn grey (setting 0x051B, copy
// mix, black or white solid brush, not bold, a physical size between the
// settings' bounds).
BOOL kvtText_IsTextGrayFlag(const KvtTextPage& page, FONTOBJ* pfo, BRUSHOBJ* pbo, MIX mix, ULONG outlinePoints);

// One glyph's outline as the glyph data carry it: points in 28.4 relative to
// the glyph's origin, point types KVT_PT_*.
struct KvtOutline {
  std::vector<POINTFIX> points;
  std::vector<BYTE> types;
  BOOL grey = FALSE;  // this glyph is drawn grey (IsTextGrayFlag)
};
// The outline of a glyph handle from the engine; false when the engine has
// none or a Bezier run is not a multiple of three points.
bool GetOutline(FONTOBJ* pfo, HGLYPH hg, KvtOutline* out);
