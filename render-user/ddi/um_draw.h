// Drawing layer of the user-mode renderer: paths, clips, line attributes,
// raster operations and brushes. The three path calls become ZEKOR through
// the command writer: the printer's clip kept in step with each call's clip
// object, ellipses and rectangles as single shape commands, other paths
// point by point.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "render-user/ddi/um_pdev.h"

// Draw mode codes of "AK" and the kinds of SetDrawAttributes.
inline constexpr int UM_DRAW_STROKE = 1;
inline constexpr int UM_DRAW_FILL = 2;
inline constexpr int UM_DRAW_BOTH = 3;

// In their own namespace: the kernel-mode renderer has bodies of the same
// names, and a program may link both.
namespace um {
BOOL DDI_DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                       LINEATTRS* plineattrs, MIX mix);
BOOL DDI_DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                     FLONG flOptions);
BOOL DDI_DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                              LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                              FLONG flOptions);
BOOL DDI_DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                         ULONG iHatch);
}  // namespace um

// Brings the printer's clip in step with a clip object. path: the clip's
// path when the caller has it (else taken from the clip object); bounds: the
// drawing's device rectangle when a drawing wholly inside a rectangle clip
// needs none.
BOOL OutputClip(UmPdev* pdev, CLIPOBJ* pco, PATHOBJ* path, const RECTL* bounds);
BOOL bDoClipObj(UmPdev* pdev, CLIPOBJ* pco, const RECTL* bounds);
// Frees the stored path clip.
void um_FreeClipCopy(UmPdev* pdev);

// The raster operation and the brush of a stroke (kind 1) or fill (kind 2).
BOOL SetDrawAttributes(UmPdev* pdev, int kind, const POINTL* brushOrigin, BRUSHOBJ* pbo, MIX mix);
// The line attributes of a stroke ("AF", "AE", "AG", "AD", "AH").
BOOL um_SetLineAttributes(UmPdev* pdev, const LINEATTRS* line);
// "BA" and the path's subpaths ("BB", "BP"/"B0"/"Bp", "BU"/"Bu", "BC").
BOOL um_PathCommands(UmPdev* pdev, PATHOBJ* ppo);

// The mix table: an engine two-operand code (1 to 16, taken modulo 16) to
// its three-operand code, and back (a code outside the table gives 13).
BYTE um_Rop2ToRop3(ULONG rop2);
ULONG um_Rop3ToRop2(BYTE rop3);

// The cosmetic dash unit: setting 467 as a byte (above 24 counts as 0, 0
// means 24) times resolution / 600.
float um_CosmeticStyleUnit(UmPdev* pdev);

// Bezier runs of this many segments or more go out in pieces of
// UM_CURVE_PIECE segments (65,535 points).
inline constexpr std::uint32_t UM_CURVE_SPLIT = 65536;
inline constexpr std::uint32_t UM_CURVE_PIECE = 21845;
// Line runs longer than one command's point count go out in pieces.
inline constexpr std::uint32_t UM_LINE_PIECE = 65535;
