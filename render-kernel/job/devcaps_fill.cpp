// The engine's device capabilities and information of a device, as both
// renderers answer them at DrvEnablePDEV.
#include "render-kernel/job/devcaps_fill.h"

#include <algorithm>
#include <cstring>

#include "core/settings/coreddm_value.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/devfont.h"
#include "render-kernel/job/form_paper.h"
#include "render-kernel/job/jobctrl.h"

namespace {
// Answers the engine's two questions about a device from the job's form, margins, devmode and
// settings. kvtDev_FillGdiInfo works out the printable area, sheet and offset in tenths of a
// millimetre, lets two settings override them in turn, and only then converts to pixels and
// millimetres. kvtDev_FillDevInfo adds fonts, capability flags and a palette that the caller's
// handle keeps between calls. Both build a local structure and copy it out at the end, so a failed
// call leaves the output untouched. A setting without a value counts as 0.
DWORD local_Setting(KvtJob* job, WORD id) {
  DWORD_PTR v = CoreDDM_GetValueEx(&job->devmode, job->printerData, id, 0);
  return v == COREDDM_NO_VALUE ? 0 : static_cast<DWORD>(v);
}

// a x b / c to the nearest integer, halves up.
LONG local_Round(LONG a, LONG b, LONG c) {
  if (c == 0) return 0;
  LONGLONG p = static_cast<LONGLONG>(a) * b;
  LONGLONG q = p / c;
  LONGLONG rem = p % c;
  if (rem < 0) rem = -rem;
  // The first decimal of the remainder decides: 2100 x 600 / 254 is 4960 remainder 160, 1600 / 254
  // = 6, so 4961. Negative products round away from zero, -5 / 2 to -3.
  if (rem * 10 / (c < 0 ? -c : c) > 4) q += p < 0 ? -1 : 1;
  return static_cast<LONG>(q);
}

ULONG local_HalftonePattern(LONG dpi) {
  if (dpi >= 2400) return 15;
  if (dpi >= 1800) return 13;
  if (dpi >= 1200) return 11;
  if (dpi >= 900) return 9;
  if (dpi >= 400) return 7;
  if (dpi >= 180) return 5;
  return 3;
}
}  // namespace

BOOL kvtDev_FillGdiInfo(KvtJob* job, LONG logicalDpi, GDIINFO* out, ULONG size) {
  if (job == nullptr || out == nullptr) return FALSE;
  const DEVMODEW& dm = job->devmode.kvt.dm;
  const LONG r = dm.dmPrintQuality;
  const KvtForm& f = job->curForm;
  LONG w, h, physW, physH, x, y;
  if (f.paper != nullptr) {
    const DddPaper* p = f.paper;
    LONG a1 = p->marginLower.x, a2 = p->marginLower.y, b1 = p->marginUpper.x, b2 = p->marginUpper.y;
    WORD db[6];
    if (form_GetPaperSize(job->hPrinter, f.name, 0, db) != 1) return FALSE;
    LONG W = db[0], H = db[1];
    // The printable width is the sheet less both margins, held within the paper's limits. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp does not
    // allow.
    LONG u =
        std::clamp<LONG>(W - b1 - a1, p->imageableLower.x, std::max<LONG>(p->imageableLower.x, p->imageableUpper.x));
    LONG v =
        std::clamp<LONG>(H - b2 - a2, p->imageableLower.y, std::max<LONG>(p->imageableLower.y, p->imageableUpper.y));
    // On a turned form width and height change places, and the offsets come from the lower
    // margins: y's for x, x's for y.
    if (f.turned) {
      w = v;
      h = u;
      physW = H;
      physH = W;
      x = a2;
      y = a1;
    } else {
      w = u;
      h = v;
      physW = W;
      physH = H;
      x = a1;
      y = b2;
    }
  } else {
    // Microns to tenths of a millimetre, rounded: 210000 gives 2100.
    w = (kvt_PSRealToMicrons(f.right - f.left) + 50) / 100;
    h = (kvt_PSRealToMicrons(f.bottom - f.top) + 50) / 100;
    physW = (kvt_PSRealToMicrons(f.width) + 50) / 100;
    physH = (kvt_PSRealToMicrons(f.height) + 50) / 100;
    x = (physW - w) / 2;
    y = (physH - h) / 2;
  }
  // At 1 the whole sheet counts as printable. The application margins below come later, so they
  // win when both apply.
  if (local_Setting(job, 0x017F) == 1) {
    x = y = 0;
    w = physW;
    h = physH;
  }
  const KvtAppMargin& m = job->appMargin;
  // The margins belong to one form number and are ignored once the devmode names another paper.
  if (local_Setting(job, 0x0183) == 1 && m.formNumber == static_cast<WORD>(dm.dmPaperSize)) {
    if (dm.dmOrientation == 1) {
      x = m.left;
      y = m.top;
      w = physW - m.right - m.left;
      h = physH - m.bottom - m.top;
    } else {
      x = m.bottom;
      y = m.left;
      w = physW - m.top - m.bottom;
      h = physH - m.right - m.left;
    }
  }
  // A scale of 0 would make the millimetre sizes below 0, as local_Round answers 0 for a zero
  // divisor.
  LONG scale = dm.dmScale != 0 ? dm.dmScale : 100;
  bool color = dm.dmColor == 2;
  GDIINFO g{};
  g.ulVersion = 0x400;
  g.ulTechnology = 2;
  // Only the millimetre size follows the scale: at 50 a width of 2100 tenths is reported as 420
  // mm, while the pixel count stays the same.
  g.ulHorzSize = local_Round(w, 10, scale);
  g.ulVertSize = local_Round(h, 10, scale);
  g.ulHorzRes = local_Round(w, r, 254);
  g.ulVertRes = local_Round(h, r, 254);
  g.cBitsPixel = color ? 24 : 1;
  g.cPlanes = 1;
  g.ulNumColors = color ? ((local_Setting(job, 0x01D0) & 0xFF) == 1 ? 0xFFFFFF : 16) : 2;
  g.ulLogPixelsX = g.ulLogPixelsY = logicalDpi;
  g.flTextCaps = 0x19F7;
  g.ulAspectX = g.ulAspectY = r;
  // The diagonal, about the square root of 2 times the resolution: 600 gives 848.
  g.ulAspectXY = r * 1414 / 1000;
  g.xStyleStep = g.yStyleStep = 1;
  g.denStyleStep = r / 25;
  g.ptlPhysOffset = {local_Round(x, r, 254), local_Round(y, r, 254)};
  g.szlPhysSize = {local_Round(physW, r, 254), local_Round(physH, r, 254)};
  g.ciDevice = {{6380, 3350, 0},
                {2345, 6075, 0},
                {1410, 932, 0},
                {2000, 2450, 0},
                {5210, 2100, 0},
                {4750, 5100, 0},
                {3127, 3290, 0},
                12500,
                12500,
                12500,
                585,
                120,
                0,
                0,
                0,
                10000};
  // The coarser direction picks the halftone pattern: 1200 x 600 counts as 600 and gives 7.
  LONG lower = dm.dmYResolution > 0 ? std::min<LONG>(r, dm.dmYResolution) : r;
  ULONG ht = local_HalftonePattern(lower);
  g.ulHTPatternSize = ht > 15 ? 5 : ht;
  g.ulHTOutputFormat = color && local_Setting(job, 0x010E) != 1 ? 2 : 0;
  g.flHTFlags = 2;
  // Never writes past the caller's size, which may be shorter than the structure.
  std::memcpy(out, &g, std::min<ULONG>(size, sizeof g));
  jobCtrl_privateEscape_init(job);
  return TRUE;
}

BOOL kvtDev_FillDevInfo(KvtJob* job, HPALETTE* palette, DEVINFO* out, ULONG size) {
  if (job == nullptr || palette == nullptr || out == nullptr) return FALSE;
  DEVINFO d{};
  d.flGraphicsCaps = 0x11F;
  // Also taken when the setting has no value, since that reads as 0.
  if (local_Setting(job, 0x0535) == 0) d.flGraphicsCaps |= 0x2000;
  // Comes before the palette is touched, so a failure here leaves the caller's handle valid.
  if (!kvtFont_FillDevInfo(job, &job->fonts, &d)) return FALSE;
  d.iDitherFormat = BMF_24BPP;
  // The handle is replaced on each call; the old palette is deleted first so that it does not
  // leak.
  if (*palette != 0) EngDeletePalette(*palette);
  *palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  if (*palette == 0) return FALSE;
  d.hpalDefault = *palette;
  std::memcpy(out, &d, std::min<ULONG>(size, sizeof d));
  return TRUE;
}
