/*
 * Measures a font by sending its em height through the font transform, and turns that one length
 * into points by resolution or by the page matrix. The yes-or-no decisions on outlines, 16-bit
 * points and grey build on those sizes and on job settings read afresh at each call. Nothing is
 * kept between calls, so the results follow the page and font passed in. Fetching an outline is
 * separate from the decisions and leaves the grey mark to its caller.
 */
#include "render-kernel/job/textform.h"

#include "core/kvtstream/kvt_text.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/devfont.h"
#include "render-kernel/job/kvt_job.h"

#include <algorithm>
#include <cmath>

namespace {
WORD Setting(const KvtTextPage& page, WORD id) { return DDMS_GetShort(page.job, id); }
// The floor of 1 keeps the divisions by a resolution defined when the setting is 0 or, read as a
// signed 16-bit number, negative.
LONG ResX(const KvtTextPage& page) { return std::max<LONG>(1, static_cast<SHORT>(Setting(page, 0x0014))); }
LONG ResY(const KvtTextPage& page) { return std::max<LONG>(1, static_cast<SHORT>(Setting(page, 0x0015))); }

// The length of the em vector (0, units per em) through the font transform, in 28.4.
LONG local_EmLength(FONTOBJ* pfo) {
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (pxo == nullptr || ifi == nullptr) return 0;
  POINTL v{0, ifi->fwdUnitsPerEm};
  POINTFIX r{};
  if (!XFORMOBJ_bApplyXform(pxo, XF_LTOFX, 1, &v, &r)) return 0;
  // The length of the transformed vector does not depend on the text's rotation. A 12 point font
  // at 600 dpi has an em of 100 pixels, which is 1600 here.
  return iHipot(r.x, r.y);
}

bool local_Bold(FONTOBJ* pfo) {
  const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  return (pfo->flFontType & FO_SIM_BOLD) || (ifi != nullptr && (ifi->fsSelection & FM_SEL_BOLD));
}
}  // namespace

LONG kvtText_PointSize(const KvtTextPage& page, FONTOBJ* pfo) {
  return EngMulDiv(local_EmLength(pfo) >> 4, 72, ResY(page));
}

float kvtText_FontPoint(const KvtTextPage& page, FONTOBJ* pfo) {
  return static_cast<float>(local_EmLength(pfo)) * 0.0625f * 72.0f / static_cast<float>(ResX(page));
}

// Adding both entries of a column also serves a page turned by 90 degrees, where one of them is 0.
// With 72 / 600 = 0.12 an em of 100 pixels gives 12 points, at half scale 6; with unequal axes the
// smaller size counts.
LONG kvtText_PhysicalPoint(const KvtTextPage& page, FONTOBJ* pfo) {
  const long double length = local_EmLength(pfo) >> 4;
  const long double a = std::fabs((page.m11 + page.m21) * length);
  const long double b = std::fabs((page.m12 + page.m22) * length);
  return static_cast<LONG>(std::min(a, b) + 0.5L);
}

BOOL kvtText_IsScale(const KvtTextPage& page) {
  const long double x = ResX(page), y = ResY(page);
  const auto a = static_cast<LONGLONG>(std::fabs(page.m11 * x + page.m21 * y) * 10000);
  const auto b = static_cast<LONGLONG>(std::fabs(page.m12 * x + page.m22 * y) * 10000);
  // An unscaled axis gives 72 x 10000 = 720000; the margin of 108 either way absorbs rounding in
  // the matrix. Half scale gives 360000 and counts as scaled.
  auto unscaled = [](LONGLONG v) { return v >= 719892 && v <= 720108; };
  return unscaled(a) && unscaled(b) ? FALSE : TRUE;
}

BOOL kvtText_IsDrawOutline(const KvtTextPage& page, FONTOBJ* pfo) {
  if (DDMS_GetBool(page.job, 0x0537)) return FALSE;
  if ((pfo->flFontType & FO_TYPE_RASTER) && !(pfo->flFontType & FO_TYPE_TRUETYPE)) return FALSE;
  if (page.job->capabilities & 0x2000) return TRUE;
  if (kvtText_IsScale(page) || (pfo->flFontType & FO_SIM_BOLD)) return TRUE;
  return kvtText_PointSize(page, pfo) > static_cast<LONG>(Setting(page, 0x015A)) ? TRUE : FALSE;
}

BOOL kvtText_IsFIX16Outline(const KvtTextPage& page, FONTOBJ* pfo) {
  if (page.hostBased || kvtText_PointSize(page, pfo) > 40) return FALSE;
  // The width limit is 40 points in device units, rounded down: at 600 dpi a widest glyph of 333
  // passes and 334 does not.
  return static_cast<LONGLONG>(pfo->cxMax) <= static_cast<LONGLONG>(ResX(page)) * 40 / 72 ? TRUE : FALSE;
}

BOOL kvtText_IsTextGrayFlag(const KvtTextPage& page, FONTOBJ* pfo, BRUSHOBJ* pbo, MIX mix, ULONG outlinePoints) {
  if (!DDMS_GetBool(page.job, 0x051B)) return FALSE;
  if ((mix & 0xFF) != 13 || local_Bold(pfo)) return FALSE;
  if (pbo == nullptr || (pbo->iSolidColor != 0 && pbo->iSolidColor != 0xFFFFFFFF)) return FALSE;
  WORD least = Setting(page, 0x800A);
  WORD lower = Setting(page, 0x8008);
  WORD upper = Setting(page, 0x8009);
  // A setting of 0 stands for its default. With the defaults a glyph needs at least 50 outline
  // points and a size of 8 to 15 points, as both size bounds are exclusive.
  if (least == 0) least = 50;
  if (lower == 0) lower = 7;
  if (upper == 0) upper = 16;
  if (outlinePoints < least) return FALSE;
  const LONG size = kvtText_PhysicalPoint(page, pfo);
  return size > lower && size < upper;
}

bool GetOutline(FONTOBJ* pfo, HGLYPH hg, KvtOutline* out) {
  out->points.clear();
  out->types.clear();
  PVOID pv = nullptr;
  HGLYPH h = hg;
  if (FONTOBJ_cGetGlyphs(pfo, FO_PATHOBJ, 1, &h, &pv) != 1 || pv == nullptr) return false;
  PATHOBJ* ppo = static_cast<GLYPHDATA*>(pv)->gdf.ppo;
  if (ppo == nullptr) return false;
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd{};
  BOOL more = TRUE;
  while (more) {
    // The engine returns FALSE together with the last batch, so the batch is handled before the
    // result ends the loop.
    more = PATHOBJ_bEnum(ppo, &pd);
    ULONG i = 0;
    if (pd.count > 0 && (pd.flags & PD_BEGINSUBPATH)) {
      out->types.push_back(KVT_PT_START);
      out->points.push_back(pd.pptfx[0]);
      i = 1;
    }
    if (pd.flags & PD_BEZIERS) {
      // One type stands for three points: seven points with a start leave six, hence two Bezier
      // entries. On failure *out keeps what was gathered so far.
      if ((pd.count - i) % 3 != 0) return false;
      for (; i < pd.count; i += 3) {
        out->types.push_back(KVT_PT_BEZIER);
        out->points.insert(out->points.end(), pd.pptfx + i, pd.pptfx + i + 3);
      }
    } else {
      for (; i < pd.count; ++i) {
        out->types.push_back(KVT_PT_LINE);
        out->points.push_back(pd.pptfx[i]);
      }
    }
    // Closing and ending add a type without a point, so the two vectors differ in length: a closed
    // rectangle of four points has six types.
    if ((pd.flags & PD_ENDSUBPATH) && (pd.flags & PD_CLOSEFIGURE)) out->types.push_back(KVT_PT_CLOSE);
  }
  out->types.push_back(KVT_PT_END);
  return true;
}
