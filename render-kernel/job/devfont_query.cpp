// The engine's queries of the device fonts (metrics, font tree, glyph data,
// advance widths) and the numbers a device font is sent with, for the
// application's choice of a device font and for a substituted TrueType font.
#include "render-kernel/job/devfont.h"

#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/kvt_job.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {
// ERROR_INVALID_PARAMETER is 87. The query functions call this for a bad argument, mode or face,
// but not when there are no device fonts at all.
void fail87() { EngSetLastError(ERROR_INVALID_PARAMETER); }

// The font transform applied to a notional vector, in 28.4 device units.
bool local_Apply(FONTOBJ* pfo, LONG x, LONG y, POINTFIX* out) {
  // Without a transform object the result is false and out is not written. Callers must stop
  // there, since their POINTFIX variables start uninitialized.
  XFORMOBJ* pxo = FONTOBJ_pxoGetXform(pfo);
  if (pxo == nullptr) return false;
  POINTL in{x, y};
  return XFORMOBJ_bApplyXform(pxo, XF_LTOFX, 1, &in, out) != FALSE;
}

// 28.4 rounded to whole device units.
FIX local_Whole(LONGLONG v) { return static_cast<FIX>((v + 8) & ~LONGLONG{15}); }

// The length of the transformed (4096, 0): the scale of notional widths.
bool local_Scale(FONTOBJ* pfo, LONGLONG* s) {
  // A long vector keeps the rounding of the 28.4 result small against the scale. Callers multiply
  // by a notional width and divide by 4096: if (4096, 0) becomes 256 device units, *s is 4096, and
  // width 500 gives 500 in 28.4, that is 31.25 units.
  POINTFIX v;
  if (!local_Apply(pfo, 4096, 0, &v)) return false;
  *s = iHipot(v.x, v.y);
  return true;
}

// Gives null for a null font object as well as for a face that has no device font, so callers need
// a single check for both.
const KvtDevFont* local_FontOf(const KvtDevFonts* fonts, FONTOBJ* pfo) {
  return pfo ? kvtFont_OfFace(fonts, pfo->iFace) : nullptr;
}

// A negative width means the code has none, and the font's average width takes its place. A width
// of 0 is a real width and is kept.
LONG local_Width(const KvtDevFont* font, HGLYPH hg) {
  const LONG w = kvtFont_CharWidth(font, hg);
  return w >= 0 ? w : kvtFont_Ifi(font)->fwdAveCharWidth;
}

// Offsets count from the start of the metrics. Zero or a negative offset means no name, and at
// least one whole character must fit before cjThis.
const WCHAR* local_Name(const IFIMETRICS* ifi, PTRDIFF offset) {
  if (offset <= 0 || static_cast<ULONG>(offset) + 2 > ifi->cjThis) return nullptr;
  return reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + offset);
}

// A name of a realized font's metrics, within the structure's size.
std::u16string local_IfiName(const IFIMETRICS* ifi, PTRDIFF offset) {
  std::u16string name;
  const WCHAR* p = local_Name(ifi, offset);
  if (p == nullptr) return name;
  // The room is counted in whole characters: with cjThis 200 and offset 190 at most 5 are read.
  // The copy ends at the terminator, at the end of the room or at 64 characters, whichever comes
  // first, so an unterminated name stays inside the structure.
  const std::size_t room = (ifi->cjThis - static_cast<ULONG>(offset)) / 2;
  for (std::size_t i = 0; i < room && p[i] && name.size() < 64; ++i) name.push_back(p[i]);
  return name;
}

// The weight sits in bits 4 to 7. Bold adds 3 to it and stops at 0xF, so nothing carries into the
// upper byte: 0x0248 becomes 0x0278, and 0x01D0 becomes 0x01F0.
WORD local_Bold(WORD number) {
  const WORD nibble = number & 0xF0;
  return static_cast<WORD>((number & ~0xF0) | (nibble < 0xD0 ? nibble + 0x30 : 0xF0));
}
}  // namespace

// Integer length of (a, b), rounded up: the smallest r with r * r >= a * a + b * b. Widening to 64
// bits before taking the absolute value keeps the most negative LONG valid.
LONG iHipot(LONG a, LONG b) {
  LONGLONG x = std::llabs(static_cast<LONGLONG>(a)), y = std::llabs(static_cast<LONGLONG>(b));
  LONGLONG r = std::max(x, y);
  const LONGLONG small = std::min(x, y);
  // Grow r while r^2 stays below x^2 + y^2: the sum of (2r + 1) must reach small^2.
  LONGLONG need = small * small, sum = 0;
  // For (3, 4) r starts at 4 and need is 9; one step adds 2 * 4 + 1 = 9, so r ends at 5. For (1,
  // 1) one step gives 2, the rounded-up root. When one side is 0 the loop does not run and the
  // longer side is returned exactly.
  while (sum < need) {
    sum += 2 * r + 1;
    ++r;
  }
  return static_cast<LONG>(r);
}

// Having no device fonts gives null and leaves the last error alone; a face outside the registered
// ones gives null and sets it. *pid is cleared on both paths and on success.
IFIMETRICS* kvtFont_QueryFont(const KvtDevFonts* fonts, ULONG face, ULONG_PTR* pid) {
  if (pid) *pid = 0;
  if (fonts == nullptr || fonts->devFonts == nullptr) return nullptr;
  const KvtDevFont* font = kvtFont_OfFace(fonts, face);
  if (font == nullptr) {
    fail87();
    return nullptr;
  }
  return kvtFont_Ifi(font);
}

// Serves the kerning pairs and the glyph set of a face; another mode is refused with the invalid
// parameter error.
PVOID kvtFont_QueryFontTree(const KvtDevFonts* fonts, ULONG face, ULONG mode, ULONG_PTR* pid) {
  if (pid) *pid = 0;
  if (fonts == nullptr || fonts->devFonts == nullptr) return nullptr;
  const KvtDevFont* font = kvtFont_OfFace(fonts, face);
  if (font == nullptr) {
    fail87();
    return nullptr;
  }
  if (mode == QFT_KERNPAIRS) {
    const KvtNtmHeader* h = kvtFont_Header(font->block);
    // The pairs are not copied: the result points into the font's block and is valid only as long
    // as that block. A font without pairs gives null without setting an error.
    return h->kernCount ? font->block + h->kernOffset : nullptr;
  }
  if (mode == QFT_GLYPHSET) return GetKVTGlyphSet(fonts, face);
  fail87();
  return nullptr;
}

BOOL kvtFont_QueryAdvanceWidths(const KvtDevFonts* fonts, FONTOBJ* pfo, ULONG mode, HGLYPH* phg, PVOID widths,
                                ULONG count) {
  if (pfo == nullptr || phg == nullptr || widths == nullptr || (mode != QAW_GETWIDTHS && mode != QAW_GETEASYWIDTHS)) {
    fail87();
    return FALSE;
  }
  // An empty request succeeds before the face and the transform are looked at, and the width
  // buffer stays as it was.
  if (count == 0) return TRUE;
  const KvtDevFont* font = local_FontOf(fonts, pfo);
  if (font == nullptr) {
    fail87();
    return FALSE;
  }
  LONGLONG s = 0;
  if (!local_Scale(pfo, &s)) return FALSE;
  auto* out = static_cast<USHORT*>(widths);
  // The 64-bit product is formed before the division so that no fraction is lost early. With s =
  // 4096 and width 500 the quotient is 500, and rounding to whole units gives 496, which is 31
  // units in 28.4.
  for (ULONG i = 0; i < count; ++i) out[i] = static_cast<USHORT>(local_Whole(s * local_Width(font, phg[i]) / 4096));
  return TRUE;
}

// Answers two modes: the metrics of one glyph, and the extents of the whole font. -1 reports
// failure; otherwise the result is a byte count, which is 0 for a glyph because no bitmap is
// delivered.
LONG kvtFont_QueryFontData(KvtJob* job, const KvtDevFonts* fonts, FONTOBJ* pfo, ULONG mode, HGLYPH hg,
                           GLYPHDATA* pgd, PVOID pv, ULONG) {
  if (fonts == nullptr || fonts->devFonts == nullptr) return -1;
  const KvtDevFont* font = local_FontOf(fonts, pfo);
  if (font == nullptr) {
    fail87();
    return -1;
  }
  const IFIMETRICS* ifi = kvtFont_Ifi(font);
  if (mode == QFD_GLYPHANDBITMAP) {
    if (pgd == nullptr) return 0;
    LONGLONG s = 0;
    POINTFIX top, bottom, base;
    // Font box heights count upward from the baseline, so they are negated before the transform.
    // All vectors are computed before *pgd is written, so a failure leaves the caller's structure
    // unchanged.
    if (!local_Scale(pfo, &s) || !local_Apply(pfo, 0, -ifi->rclFontBox.top, &top) ||
        !local_Apply(pfo, 0, -ifi->rclFontBox.bottom, &bottom) || !local_Apply(pfo, 4096, 0, &base)) {
      return -1;
    }
    const LONG c = local_Width(font, hg);
    *pgd = {};
    pgd->hg = hg;
    // The black box is as wide as the whole advance and starts at the origin, so nothing is left
    // for side bearings.
    pgd->fxD = pgd->fxAB = local_Whole(s * c / 4096);
    pgd->fxA = 0;
    // Heights along the side direction, positive above the baseline.
    const LONGLONG topLength = iHipot(top.x, top.y), bottomLength = iHipot(bottom.x, bottom.y);
    // iHipot returns a length without a sign, so the sign is taken from the font box again: a
    // bottom of -200 must give a negative ink bottom.
    pgd->fxInkTop = local_Whole(ifi->rclFontBox.top < 0 ? -topLength : topLength);
    pgd->fxInkBottom = local_Whole(ifi->rclFontBox.bottom < 0 ? -bottomLength : bottomLength);
    // The advance vector in 32.32: the transformed (4096, 0) times c / 4096, from 28.4.
    pgd->ptqD = {static_cast<LONGLONG>(base.x) * c / 4096 * (LONGLONG{1} << 28),
                 static_cast<LONGLONG>(base.y) * c / 4096 * (LONGLONG{1} << 28)};
    return 0;
  }
  if (mode != QFD_MAXEXTENTS) return -1;
  // The size question is answered before the transform is used, so it also works for a font object
  // that is not realized. The face must still be a registered one.
  if (pv == nullptr) return sizeof(FD_DEVICEMETRICS);
  // em is a divisor further down; the fallback of 1000 keeps it positive.
  const LONG em = ifi->fwdUnitsPerEm > 0 ? ifi->fwdUnitsPerEm : 1000;
  POINTFIX b, o, maxInc, under, strike, thick, top, bottomFx;
  // Everything is transformed before pv is touched, so a failing transform leaves the caller's
  // buffer as it was.
  if (!local_Apply(pfo, em, 0, &b) || !local_Apply(pfo, 0, -em, &o) || !local_Apply(pfo, ifi->fwdMaxCharInc, 0, &maxInc) ||
      !local_Apply(pfo, 0, -ifi->fwdUnderscorePosition, &under) ||
      !local_Apply(pfo, 0, -ifi->fwdStrikeoutPosition, &strike) ||
      !local_Apply(pfo, 0, ifi->fwdUnderscoreSize, &thick) || !local_Apply(pfo, 0, -ifi->rclFontBox.top, &top) ||
      !local_Apply(pfo, 0, -ifi->rclFontBox.bottom, &bottomFx)) {
    return -1;
  }
  auto* dm = static_cast<FD_DEVICEMETRICS*>(pv);
  *dm = {};
  const double bLength = std::hypot(static_cast<double>(b.x), static_cast<double>(b.y));
  const double oLength = std::hypot(static_cast<double>(o.x), static_cast<double>(o.y));
  // Dividing by the length gives a unit vector. A length of 0 skips the division and leaves the
  // zeros of the cleared structure.
  if (bLength > 0) dm->pteBase = {static_cast<FLOATL>(b.x / bLength), static_cast<FLOATL>(b.y / bLength)};
  if (oLength > 0) dm->pteSide = {static_cast<FLOATL>(o.x / oLength), static_cast<FLOATL>(o.y / oLength)};
  const LONG yDpi = job && job->devmode.kvt.dm.dmYResolution > 0 ? job->devmode.kvt.dm.dmYResolution
                                                                  : (job ? job->devmode.kvt.dm.dmPrintQuality : 600);
  const double oDevice = oLength / 16;  // the em's height in device units
  // Device units to points: an em of 100 units at 600 dpi is 100 * 72 / 600 = 12 points.
  const double points = oDevice * 72 / (yDpi > 0 ? yDpi : 600);
  double leading;
  const BYTE family = ifi->jWinPitchAndFamily & 0xF0;
  // The leading is in points. Family 0x10 (roman) takes 2; 0x20 (swiss) takes 2 up to 12 points, 3
  // below 14 and 4 from there on; other families take a share of the size, 1.96 points for a 10
  // point font with an em of 1000.
  if (family == 0x10) {
    leading = 2;
  } else if (family == 0x20) {
    leading = points <= 12 ? 2 : points < 14 ? 3 : 4;
  } else {
    leading = points * 196 / em;
  }
  // Internal leading is what the font box has beyond the em, in device units. Top 900 and bottom
  // -250 with an em of 1000 leave 150; an em 100 units high makes that 15. A box shorter than the
  // em counts as 0.
  const double internal = std::max(0.0, (ifi->rclFontBox.top - ifi->rclFontBox.bottom - em) * oDevice / em);
  const double external = leading * yDpi / 72;
  const bool fixed = (ifi->jWinPitchAndFamily & 3) == 1;
  const bool dbcsFixed = (ifi->flInfo & FM_INFO_DBCS_FIXED_PITCH) != 0;
  // Only the part of the external leading that the internal does not already cover is reported, in
  // 28.4. 2 points at 600 dpi are 16.67 units; less 15 internal leaves 1.67, stored as 26.
  const double nonLinearExt = (external - internal) * 16;
  dm->lNonLinearExtLeading = nonLinearExt < 0 || fixed || dbcsFixed ? 0 : static_cast<LONG>(nonLinearExt);
  dm->lNonLinearIntLeading = fixed || dbcsFixed ? 0 : static_cast<LONG>(internal * 16);
  dm->cxMax = static_cast<ULONG>(iHipot(maxInc.x, maxInc.y) / 16);
  // A nonzero lD is the one advance shared by all glyphs; 0 stands for varying widths.
  dm->lD = (ifi->flInfo & FM_INFO_CONSTANT_WIDTH) ? static_cast<LONG>(dm->cxMax) : 0;
  dm->fxMaxAscender = local_Whole(iHipot(top.x, top.y));
  LONGLONG descender = iHipot(bottomFx.x, bottomFx.y);
  const LONG extra = em + ifi->rclFontBox.bottom - ifi->rclFontBox.top;
  // When the font box is shorter than the em, the rest goes to the descender so that both together
  // reach the em height. Top 700 and bottom -200 with an em of 1000 leave 100, a tenth of oLength.
  if ((ifi->flInfo & FM_INFO_CONSTANT_WIDTH) && !dbcsFixed && extra > 0) descender += oLength * extra / em;
  dm->fxMaxDescender = local_Whole(descender);
  dm->ptlUnderline1 = {under.x >> 4, under.y >> 4};
  dm->ptlStrikeOut = {strike.x >> 4, strike.y >> 4};
  dm->ptlULThickness = dm->ptlSOThickness = {thick.x >> 4, thick.y >> 4};
  return sizeof(FD_DEVICEMETRICS);
}

// --- numbers ---------------------------------------------------------------------------------------------------
WORD GetDevFontIDforQueryFont(const KvtDevFonts* fonts, FONTOBJ* pfo) {
  const KvtDevFont* font = local_FontOf(fonts, pfo);
  if (font == nullptr) return 0xFFFF;
  const IFIMETRICS* ifi = kvtFont_Ifi(font);
  WORD number = font->number;
  // A style counts whether the engine simulates it or the font has it, and is applied once even if
  // both hold. 0x0200 with italic and bold becomes 0x0238.
  if ((pfo->flFontType & FO_SIM_ITALIC) || (ifi->fsSelection & FM_SEL_ITALIC)) number |= 0x08;
  if ((pfo->flFontType & FO_SIM_BOLD) || (ifi->fsSelection & FM_SEL_BOLD)) number = local_Bold(number);
  return number;
}

// Here record is an index from 0 over all records, not a face number from 1. With raw set, or
// without a font object, the number goes out without style changes.
int GetDevfontIDforSubstFont(const KvtDevFonts* fonts, FONTOBJ* pfo, DWORD record, WORD* number, BOOL raw) {
  const KvtDevFont* font = kvtFont_OfRecord(fonts, record);
  if (font == nullptr || number == nullptr) return 0;
  WORD n = font->number;
  if (!raw && pfo != nullptr) {
    const IFIMETRICS* tt = FONTOBJ_pifi(pfo);
    if (tt && (tt->fsSelection & FM_SEL_ITALIC)) n |= 0x08;
    // The TrueType weight replaces the nibble instead of adding to it: weight 700 turns 0x0100
    // into 0x0170.
    if (tt && (tt->fsSelection & FM_SEL_BOLD))
      n = static_cast<WORD>((n & ~0xF0) | (((tt->usWinWeight / 100) & 0xF) << 4));
    if (pfo->flFontType & FO_SIM_ITALIC) n |= 0x08;
    // Simulated bold comes after the real weight and adds 3 to it, with 0xF as the limit as in
    // local_Bold: 0x0170 becomes 0x01A0.
    if (pfo->flFontType & FO_SIM_BOLD) {
      const WORD nibble = (n >> 4) & 0xF;
      n = static_cast<WORD>((n & ~0xF0) | ((nibble > 0xC ? 0xF : nibble + 3) << 4));
    }
  }
  *number = n;
  return 1;
}

// A result of 1 with *number at 0xFFFF means that the font is not substituted; 0 means failure.
// Callers have to look at both values.
int SubstituteIFace(KvtJob* job, const KvtDevFonts* fonts, const WCHAR* substTable, FONTOBJ* pfo, WORD* number,
                    BOOL raw, const KvtDevFont** chosen) {
  if (chosen) *chosen = nullptr;
  if (number == nullptr) return 0;
  *number = 0xFFFF;
  if (fonts == nullptr || fonts->xfmCount == 0 || pfo == nullptr || !(pfo->flFontType & FO_TYPE_TRUETYPE)) return 1;
  const WORD option = DDMS_GetShort(job, 0x0011);
  const WORD mode = DDMS_GetShort(job, 0x0124);
  if (option != 3 || (mode != 0 && mode != 2)) return 1;
  const IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (ifi == nullptr) return 0;
  // tt below keeps pointers into these two strings, so they must live until the selection calls
  // are done.
  const std::u16string face = local_IfiName(ifi, ifi->dpwszFaceName);
  const std::u16string family = local_IfiName(ifi, ifi->dpwszFamilyName);
  SubstTrueTypeFont tt{face.c_str(),
                       family.c_str(),
                       ifi->jWinCharSet,
                       ifi->jWinPitchAndFamily,
                       ifi->usWinWeight,
                       (ifi->fsSelection & FM_SEL_ITALIC) || (pfo->flFontType & FO_SIM_ITALIC)};
  WORD index = 0;
  WORD result = common_selectSubstFont(substTable, tt, tt.faceName, fonts->xfmCount, fonts->info, &index,
                                       SubstBuild::Older);
  // Mode 2 uses the table alone, and no entry there just means no substitution. Mode 0 goes on to
  // choose among the device fonts themselves, and finding none there is a failure.
  if (mode == 2) {
    if (result == SUBST_NONE) return 1;
    if (result != SUBST_FOUND) return 0;
  } else {
    if (result == SUBST_NONE)
      result = common_selectDevFont(substTable, tt, fonts->xfmCount, fonts->info, &index, SubstBuild::Older);
    if (result != SUBST_FOUND) return 0;
  }
  if (!GetDevfontIDforSubstFont(fonts, pfo, index, number, raw)) return 0;
  if (chosen) *chosen = kvtFont_OfRecord(fonts, index);
  return 1;
}
