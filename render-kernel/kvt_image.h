// Image transfer of the kernel-mode renderer: what a bit-block call becomes
// (nothing, a filled box, a pattern fill, an image, or an image mask painted
// with the brush), the image link that groups the tiles of one picture
// (FF FA ... FF F9) so that the spooler side can colour-convert them
// together, the resolution reduction of images with more pixels than the
// device shows, and the image records with their colour translation.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "render-kernel/job/image_pixels.h"
#include "render-kernel/kvt_pdev.h"

struct ResoConvState;

// Callers of the image link.
inline constexpr DWORD KVT_LINK_STRETCHBLT = 0;
inline constexpr DWORD KVT_LINK_COPYBITS = 1;
inline constexpr DWORD KVT_LINK_BITBLT = 2;
inline constexpr DWORD KVT_LINK_NONE = 3;

// "AL" kind of a four-operand raster operation.
inline constexpr BYTE KVT_ROP_QUATERNARY = 3;
inline constexpr DWORD KVT_ROP_SRCCOPY = 0xCC;

// The image-link state of a PDEV (from its heap).
struct KvtMergeImage {
  DWORD callerKind;  // KVT_LINK_*
  DWORD reserved;
  DWORD width;   // current width of the group, 0 when no longer tracked
  DWORD height;  // current height, 0 when no longer tracked
  DWORD format;  // the source's bitmap format
  DWORD firstWidth;
  DWORD firstHeight;
};
static_assert(sizeof(KvtMergeImage) == 28);

// A resolution reduction asked for one image.
struct KvtResoRequest {
  BOOL reduce;
  ResoConvState* handle;
  DWORD width;  // the reduced size
  DWORD height;
};

// The state, zero-filled, at DrvEnablePDEV (FALSE when memory fails); freed at DrvDisablePDEV.
BOOL EnableMergeImage(PDEV* pdev);
void DisableMergeImage(PDEV* pdev);
// Closes an open link (FF F9) and forgets the group: before any drawing that is no image.
BOOL SendMergeImage(PDEV* pdev);
// Opens, continues or closes the image link for an image of width x height
// from `caller`; always 1.
int CheckLinkImage(PDEV* pdev, SURFOBJ* source, const RECTL* destination, BYTE ropKind, DWORD rop, DWORD caller,
                   LONG width, LONG height);

// The body of DrvBitBlt: by the 16-bit raster operation (foreground in the
// low byte, background in the high byte).
BOOL Image_DrawROP_pdl(PDEV* pdev, SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                       RECTL* destination, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush,
                       POINTL* brushOrigin, ROP4 rop, LONG width, LONG height);
// One image (or image mask) of width x height source pixels from the source
// point onto the destination rectangle; 1, or 0 on failure.
int DoSourceCopy(PDEV* pdev, CLIPOBJ* clip, SURFOBJ* source, SURFOBJ* mask, LONG width, LONG height,
                 POINTL* sourcePoint, POINTL* maskPoint, RECTL* destination, XLATEOBJ* xlate, BRUSHOBJ* brush,
                 POINTL* brushOrigin, BYTE ropKind, DWORD rop);

// 1 when the image goes out as a mask painted with the brush: operation 0xB8
// or 0xE2 with a solid brush over a source whose every pixel is black or white.
int IsRop184(PDEV* pdev, SURFOBJ* source, LONG width, LONG height, const POINTL* sourcePoint, XLATEOBJ* xlate,
             BRUSHOBJ* brush, const POINTL* brushOrigin, BYTE ropKind, DWORD rop);
// 1 when the rectangle is width x height, the clip is one rectangle and the
// rectangle does not lie inside it; the rectangle is then cut to the clip.
BOOL IsSelfClipImage(LONG width, LONG height, CLIPOBJ* clip, const RECTL* rectangle);
void SelfClipImage(CLIPOBJ* clip, RECTL* out, LONG left, LONG top, LONG right, LONG bottom);
// 1 when the image is to be reduced (the request then holds the converter and the size).
int _doResoConversion(PDEV* pdev, KvtResoRequest* request, SURFOBJ* source, LONG width, LONG height,
                      const RECTL* destination, BYTE ropKind, DWORD rop);

// Where an image record's rows come from.
struct KvtImageSource {
  SURFOBJ* surface;
  POINTL origin;  // of the first pixel (not negative)
  LONG width;
  LONG height;
  XLATEOBJ* xlate;
  SURFOBJ* mask;  // 1-bit, or null
  POINTL maskOrigin;
};

// The image records "CQ" (whole 16-bit placement) and "Cq" (floats): the
// header, the mask rows, the palette (sources of 8 bits or fewer) and the
// rows, reduced through the request's converter when it asks for it.
// placement: x, y, then the six matrix values.
BOOL kvt_drawimage(PDEV* pdev, const KvtImageSource& source, const float placement[8], KvtResoRequest* reso);
BOOL kvt_drawimageF(PDEV* pdev, const KvtImageSource& source, const float placement[8], KvtResoRequest* reso);
// The image-mask records "CP" and "Cp": 1-bit rows, a set bit for white.
BOOL kvt_drawimagemask(PDEV* pdev, const KvtImageSource& source, const float placement[8], BYTE invert);
BOOL kvt_drawimagemaskF(PDEV* pdev, const KvtImageSource& source, const float placement[8], BYTE invert);
