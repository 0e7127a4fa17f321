// Vector drawing of the kernel-mode renderer: the path entry points and the
// blits' front door, engine paths as path records, ellipses and single
// rectangles sent as shapes, the clip cache that never sends the same clip
// twice, and brushes as colour and pattern records.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "render-kernel/kvt_pdev.h"

// Entry points (the engine's signatures).
BOOL DDI_DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                       LINEATTRS* plineattrs, MIX mix);
BOOL DDI_DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                     FLONG flOptions);
BOOL DDI_DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                              LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                              FLONG flOptions);
BOOL DDI_DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc);
BOOL DDI_DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                       ULONG iMode);
BOOL DDI_DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                   POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);

// Resets the graphics-state cache (each page start).
void init_cgs(PDEV* pdev);
// Sets the clip for a drawing of the given bounds; FALSE on failure.
BOOL bDoClipObj(PDEV* pdev, CLIPOBJ* pco, const RECTL& bounds);
// Colour or pattern of the pen (object 1) or the brush (object 2); FALSE
// when the brush cannot be realized or its pattern is too large.
BOOL SetObjectColor(PDEV* pdev, BYTE object, const POINTL* brushOrigin, BRUSHOBJ* pbo, ROP4 rop4);
// The stamp colour as an 8 x 8 see-through pattern of 25, 50 or 75 percent.
BOOL SetStampColor(PDEV* pdev, BYTE object, int percentage);
// The image side's brush pattern (object 2, no mix record).
BOOL kvt_setpattern(PDEV* pdev, BRUSHOBJ* pbo, const POINTL* origin);
// The coordinate matrix that carries a geometric line's world transform;
// FALSE when the transform cannot be read.
BOOL kvt_geolinexform(PDEV* pdev, const LINEATTRS* line, XFORMOBJ* pxo);

// The path's records as path records; *drawn tells whether any line or curve
// point was sent. FALSE with error 87 for a Bezier run that is not a multiple
// of three points, FALSE when memory fails.
BOOL DrvCommonPath(PDEV* pdev, PATHOBJ* ppo, BOOL* drawn);
// Exactly four points, not Bezier, closed, traced as (x0,y0) (x1,y0) (x1,y2) (x0,y2).
BOOL IsOneRect(FLONG flags, ULONG count, const POINTFIX* points);
