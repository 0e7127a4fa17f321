// Images and bit-block transfers of the user-mode renderer. By its raster
// operation a bit-block call becomes nothing, a black or white rectangle, a
// rectangle filled with the brush, a two-colour image painted in the brush
// colour ("Cp", at once), or an image: converted to 24-bit colour or index
// colour (optionally reduced in resolution) and queued for the page with a
// copy of its clip. The queue is written by FlushPendingImage, which every
// other drawing call and the page end run first: the images' colours
// converted together (the outside colour module sees them as one group),
// each with its clip, rotation and compression.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "render-user/ddi/um_pdev.h"

namespace um {
BOOL DDI_DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                     POINTL* pptlSrc);
BOOL DDI_DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                       ULONG iMode);
BOOL DDI_DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                   POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL DDI_DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                          COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                          ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);
}  // namespace um

// Writes every queued image of the page in order and empties the queue;
// TRUE when there was nothing to write. A failed colour conversion discards
// the queue; any failed step fails the flush (the queue is emptied).
BOOL FlushPendingImage(UmPdev* pdev);
// Empties the queue without writing it (page start, job end).
void um_DiscardImages(UmPdev* pdev);
// Frees the job's image work (rotation buffer, compression file) and the queue.
void um_ReleaseImageWork(UmPdev* pdev);
// Images queued for the page.
DWORD um_PendingImageCount(const UmPdev* pdev);

// Band states of ColorJudge_SetupObject.
inline constexpr int UM_BAND_NEW = 6;       // a new picture starts
inline constexpr int UM_BAND_CONTINUE = 7;  // the picture goes on
inline constexpr int UM_BAND_OTHER = 8;     // no band of a picture
inline constexpr DWORD UM_BAND_MARKER = 3;

// The band judging of one image drawn by a bit-block call, while the job
// converts through the outside colour module (setting 291): states 6 and 8
// write the pending images first (so that each group the module sees is one
// picture), 6 and 7 mark the image as a band. *state gets the state (0 when
// nothing was judged). 0, or -1 on a missing argument or a failed write.
int ColorJudge_SetupObject(UmPdev* pdev, SURFOBJ* source, LONG width, LONG height, ULONG bitsPerPixel, BYTE ropKind,
                           DWORD rop, DWORD marker, int* state);
