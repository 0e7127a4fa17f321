// Image transfer and raster operations.
#include "render-kernel/kvt_image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/settings/coreddm_value.h"
#include "platform/base/byteorder.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/image_pixels.h"
#include "render-kernel/km_services.h"
#include "render-kernel/kvt_draw.h"
#include "render-kernel/kvt_emit.h"
#include "render-kernel/kvt_operand.h"
#include "render-kernel/kvt_path.h"
#include "thunk-libs/resoconv.h"

namespace {

using U64 = std::uint64_t;

constexpr ULONG kWhite = 0xFFFFFF;
constexpr WORD kDdmLinkAll = 1862;       // one byte: every image of a kind joins the group
constexpr WORD kDdmReduceOn = 1302;      // one byte
constexpr WORD kDdmReduceTarget = 350;   // resolution the images are reduced to
constexpr WORD kDdmCompression = 0x014A;  // 1 VEKA, 2 JPEG
constexpr WORD kDdmXResolution = 20;
constexpr WORD kDdmYResolution = 21;

// The operations that use no source.
constexpr ROP4 kSourceless[] = {0x0505, 0x0A0A, 0x0F0F, 0x5050, 0x5555, 0x5A5A, 0x5F5F, 0xA0A0,
                                0xA5A5, 0xAAA0, 0xAAF0, 0xAFAF, 0xF0F0, 0xF5F5, 0xFAFA};

DWORD_PTR local_Setting(PDEV* pdev, WORD id) {
  const DWORD_PTR v = CoreDDM_GetValueEx(&pdev->job.devmode, pdev->job.printerData, id, 0);
  return v == COREDDM_NO_VALUE ? 0 : v;
}

bool local_IsDeepSource(ULONG format) {
  const ULONG bpp = ConvertBpp(format);
  return bpp == 16 || bpp == 24 || bpp == 32;
}

const BYTE* local_Row(SURFOBJ* so, LONG y) {
  return static_cast<const BYTE*>(so->pvScan0) + static_cast<std::int64_t>(y) * so->lDelta;
}

RECTL local_Normalised(const RECTL& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

// A working buffer from the engine, freed with the scope.
struct EngBuffer {
  BYTE* data;
  explicit EngBuffer(U64 bytes)
      : data(bytes <= 0x7FFFFFFF ? static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, static_cast<ULONG>(bytes ? bytes : 1),
                                                                   KVT_TAG_SHARED))
                                 : nullptr) {}
  ~EngBuffer() { EngFreeMem(data); }
  EngBuffer(const EngBuffer&) = delete;
  EngBuffer& operator=(const EngBuffer&) = delete;
};

// The box of the pattern and solid operations, clipped by the clip or cut to
// it, as "CG" or "Cg" with draw mode fill.
BOOL local_Box(PDEV* pdev, CLIPOBJ* clip, const RECTL& rectangle, LONG width, LONG height) {
  RECTL r = local_Normalised(rectangle);
  if (IsSelfClipImage(width, height, clip, &r)) {
    SelfClipImage(clip, &r, r.left, r.top, r.right, r.bottom);
    if (r.left >= r.right || r.top >= r.bottom) return TRUE;  // wholly outside its clip
  } else if (!bDoClipObj(pdev, clip, r)) {
    return FALSE;
  }
  if (CheckRectlParam(&r, 1)) return kvt_drawbox(pdev, KVT_DRAW_FILL, r);
  float f[4];
  ConvertRectlParam(&r, f, 1);
  return kvt_drawboxF(pdev, KVT_DRAW_FILL, f);
}

// The mask rows of an image record and of DoSourceCopy's mask, or none when
// the mask is not 1 bit or does not cover the image.
bool local_MaskCovers(const KvtImageSource& s) {
  return s.mask != nullptr && s.mask->iBitmapFormat == BMF_1BPP && s.mask->pvScan0 != nullptr &&
         s.maskOrigin.x + s.width <= s.mask->sizlBitmap.cx && s.maskOrigin.y + s.height <= s.mask->sizlBitmap.cy;
}

// Everything an image record carries about its data, decided before its header.
struct ImageLayout {
  ULONG sourceBits;
  ULONG sentBits;  // bits per pixel of the rows: the source's up to 8, else 24
  BYTE colorType;  // 11 palette, 4 direct
  WORD entries;
  DWORD xlateFlags;
  WORD width, height;  // as sent (reduced when reducing)
  U64 rowBytes;
  U64 maskBytes;
  U64 imageBytes;
  BYTE request;
  bool expand4;  // 4-bit pixels sent a byte each
};

bool local_Layout(PDEV* pdev, const KvtImageSource& s, const KvtResoRequest* reso, ImageLayout* l) {
  l->sourceBits = ConvertBpp(s.surface->iBitmapFormat);
  if (l->sourceBits == 0) return false;
  const DWORD setting = static_cast<DWORD>(local_Setting(pdev, kDdmCompression));
  l->request = pdev->hostBased ? 1 : setting == 1 ? 8 : setting == 2 ? 4 : 1;
  l->expand4 = l->sourceBits == 4 && l->request != 1;
  if (l->expand4) l->request = 8;
  const bool reducing = reso != nullptr && reso->reduce;
  const U64 w = reducing ? reso->width : U64(s.width), h = reducing ? reso->height : U64(s.height);
  if (w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF) return false;
  l->width = static_cast<WORD>(w);
  l->height = static_cast<WORD>(h);
  if (l->sourceBits <= 8) {
    l->sentBits = l->expand4 ? 8 : l->sourceBits;
    l->colorType = 11;
    ULONG n = 1u << l->sourceBits;
    if (s.xlate != nullptr && (s.xlate->flXlate & XO_TABLE) && s.xlate->cEntries >= 1 && s.xlate->cEntries < n) {
      n = s.xlate->cEntries;
    }
    l->entries = static_cast<WORD>(n);
    l->xlateFlags = 0;
  } else {
    l->sentBits = 24;
    l->colorType = 4;
    l->entries = 0;
    l->xlateFlags = s.xlate != nullptr ? CheckXlateObj(s.xlate, l->sourceBits) : 0;
  }
  l->rowBytes = (w * l->sentBits + 7) / 8;
  l->maskBytes = local_MaskCovers(s) ? (w + 7) / 8 * h : 0;
  l->imageBytes = l->rowBytes * h;
  return true;
}

// The image's rows: shifted, translated, reduced; exactly the layout's rows.
BOOL local_ImageRows(PDEV* pdev, const KvtImageSource& s, const ImageLayout& l, KvtResoRequest* reso) {
  const bool reducing = reso != nullptr && reso->reduce;
  if (!reducing && l.sourceBits == 24 && (s.xlate == nullptr || (s.xlate->flXlate & XO_TRIVIAL))) {
    // The rows need no translation: they go out from the surface as they
    // lie, all in one write when the surface holds them one after another.
    const BYTE* first = local_Row(s.surface, s.origin.y) + U64(s.origin.x) * 3;
    if (s.origin.x == 0 && s.surface->lDelta == static_cast<LONG>(l.rowBytes)) return pswrite(pdev, first, static_cast<DWORD>(l.imageBytes));
    BOOL ok = TRUE;
    for (LONG y = 0; y < s.height; ++y)
      ok = pswrite(pdev, local_Row(s.surface, s.origin.y + y) + U64(s.origin.x) * 3, static_cast<DWORD>(l.rowBytes)) && ok;
    return ok;
  }
  const U64 converted = l.sourceBits <= 8 ? (U64(s.width) * l.sourceBits + 7) / 8 + 1 : U64(s.width) * 3;
  EngBuffer work(converted), expanded(l.expand4 ? U64(s.width) : 0), reduced(reducing ? l.rowBytes : 0);
  if (work.data == nullptr || (l.expand4 && expanded.data == nullptr) || (reducing && reduced.data == nullptr)) {
    return FALSE;
  }
  BOOL ok = TRUE;
  DWORD written = 0;
  for (LONG y = 0; y < s.height && written < l.height; ++y) {
    const BYTE* row = local_Row(s.surface, s.origin.y + y);
    const BYTE* out = work.data;
    if (l.sourceBits <= 8) {
      kvtImage_SourceBits(row, s.origin.x, l.sourceBits, s.width, work.data);
      if (l.expand4) {
        for (LONG x = 0; x < s.width; ++x)
          expanded.data[x] = static_cast<BYTE>((x & 1) ? work.data[x / 2] & 0xF : work.data[x / 2] >> 4);
        out = expanded.data;
      }
    } else {
      XlateColor(row + U64(s.origin.x) * (l.sourceBits / 8), work.data, s.xlate, l.xlateFlags, l.sourceBits,
                 static_cast<DWORD>(s.width));
    }
    if (!reducing) {
      ok = pswrite(pdev, out, static_cast<DWORD>(l.rowBytes));
      ++written;
      continue;
    }
    const INT ready = ResoConv_ConvertData(reso->handle, out, static_cast<UINT>(converted), 0, 24);
    if (ready > 0) {
      // The converted row fills the record's row; a shorter one is padded.
      std::memset(reduced.data, 0, static_cast<std::size_t>(l.rowBytes));
      ResoConv_GetLineData(reso->handle, reduced.data, static_cast<UINT>(l.rowBytes));
      ok = pswrite(pdev, reduced.data, static_cast<DWORD>(l.rowBytes));
      ++written;
    }
  }
  // The record announced every row: any the converter did not give go out white.
  if (written < l.height) {
    EngBuffer pad(l.rowBytes);
    if (pad.data == nullptr) return FALSE;
    std::memset(pad.data, 0xFF, static_cast<std::size_t>(l.rowBytes));
    for (; written < l.height; ++written) ok = pswrite(pdev, pad.data, static_cast<DWORD>(l.rowBytes));
  }
  return ok;
}

BOOL local_MaskRows(PDEV* pdev, const KvtImageSource& s, const ImageLayout& l) {
  if (l.maskBytes == 0) return TRUE;
  const U64 rowBytes = (U64(l.width) + 7) / 8;
  EngBuffer row(rowBytes + 1);
  if (row.data == nullptr) return FALSE;
  BOOL ok = TRUE;
  for (WORD y = 0; y < l.height; ++y) {
    kvtImage_SourceBits(local_Row(s.mask, s.maskOrigin.y + y), s.maskOrigin.x, 1, l.width, row.data);
    ok = pswrite(pdev, row.data, static_cast<DWORD>(rowBytes));
  }
  return ok;
}

BOOL local_DrawImage(PDEV* pdev, const KvtImageSource& s, const float placement[8], KvtResoRequest* reso,
                     bool isLong) {
  ImageLayout l{};
  if (!local_Layout(pdev, s, reso, &l)) return FALSE;
  const DWORD head = isLong ? 74 : 58;
  const U64 paletteBytes = U64(l.entries) * 3;
  const U64 total = head + l.maskBytes + paletteBytes + l.imageBytes;
  if (total > 0xFFFFFFFF) return FALSE;  // more than one record can carry
  BYTE h[74] = {};
  DWORD o = 0;
  if (isLong) {
    for (int i = 0; i < 8; ++i) le_putf32(h + 4 * i, placement[i]);
    o = 32;
  } else {
    for (int i = 0; i < 8; ++i) le_put16(h + 2 * i, static_cast<WORD>(Float2Long(placement[i])));
    o = 16;
  }
  le_put16(h + o, l.width);
  le_put16(h + o + 2, l.height);
  h[o + 4] = l.maskBytes ? 2 : 1;
  le_put32(h + o + 6, static_cast<DWORD>(l.maskBytes));
  h[o + 10] = 2;
  h[o + 11] = l.colorType;
  h[o + 12] = l.colorType == 11 ? 8 : 0;
  le_put16(h + o + 13, l.entries);
  le_put16(h + o + 15, static_cast<WORD>(paletteBytes));
  le_put32(h + o + 17, static_cast<DWORD>(head + l.maskBytes));
  h[o + 21] = 1;
  h[o + 22] = static_cast<BYTE>(l.sentBits <= 8 ? l.sentBits : 8);
  h[o + 23] = 1;
  le_put32(h + o + 24, static_cast<DWORD>(l.imageBytes));
  le_put32(h + o + 28, l.maskBytes ? head : 0);
  le_put32(h + o + 32, static_cast<DWORD>(head + l.maskBytes + paletteBytes));
  le_put16(h + o + 36, l.request);
  const bool rotate = l.width > 64 && l.height > 64 && h[o + 22] >= 8;
  le_put32(h + o + 38, rotate ? pdev->imageRotation : 0);
  const std::uint16_t code = isLong ? KVT_Cq : KVT_CQ;
  kvt_putheader(pdev, code, static_cast<DWORD>(total));
  BOOL ok = pswrite(pdev, h, head);
  ok = local_MaskRows(pdev, s, l) && ok;
  if (l.entries != 0) {
    BYTE palette[256 * 3];
    for (WORD i = 0; i < l.entries; ++i) {
      const ULONG c = XLATEOBJ_iXlate(s.xlate, i);
      palette[i * 3] = static_cast<BYTE>(c);
      palette[i * 3 + 1] = static_cast<BYTE>(c >> 8);
      palette[i * 3 + 2] = static_cast<BYTE>(c >> 16);
    }
    ok = pswrite(pdev, palette, static_cast<DWORD>(paletteBytes)) && ok;
  }
  return local_ImageRows(pdev, s, l, reso) && ok;
}

BOOL local_DrawMask(PDEV* pdev, const KvtImageSource& s, const float placement[8], BYTE invert, bool isLong) {
  const ULONG bits = ConvertBpp(s.surface->iBitmapFormat);
  if (bits == 0 || s.width <= 0 || s.height <= 0 || s.width > 0xFFFF || s.height > 0xFFFF) return FALSE;
  const U64 rowBytes = (U64(s.width) + 7) / 8;
  const U64 dataBytes = rowBytes * U64(s.height);
  const DWORD head = isLong ? 45 : 29;
  if (head + dataBytes > 0xFFFFFFFF) return FALSE;
  BYTE h[45] = {};
  DWORD o = 0;
  auto put = [&](float v) {
    if (isLong) {
      le_putf32(h + o, v);
      o += 4;
    } else {
      le_put16(h + o, static_cast<WORD>(Float2Long(v)));
      o += 2;
    }
  };
  put(placement[0]);
  put(placement[1]);
  le_put16(h + o, static_cast<WORD>(s.width));
  le_put16(h + o + 2, static_cast<WORD>(s.height));
  h[o + 4] = invert;
  o += 5;
  for (int i = 2; i < 8; ++i) put(placement[i]);
  le_put32(h + o, static_cast<DWORD>(dataBytes));
  le_put32(h + o + 4, head);
  kvt_putheader(pdev, isLong ? KVT_Cp : KVT_CP, static_cast<DWORD>(head + dataBytes));
  BOOL ok = pswrite(pdev, h, head);
  const DWORD flags = bits > 8 && s.xlate != nullptr ? CheckXlateObj(s.xlate, bits) : 0;
  EngBuffer work(U64(s.width) * 4 + 1), out(rowBytes + 1);
  if (work.data == nullptr || out.data == nullptr) return FALSE;
  for (LONG y = 0; y < s.height; ++y) {
    const BYTE* row = local_Row(s.surface, s.origin.y + y);
    if (bits == 1) {
      kvtImage_SourceBits(row, s.origin.x, 1, s.width, out.data);
    } else if (bits == 4) {
      kvtImage_SourceBits(row, s.origin.x, 4, s.width, work.data);
      XlateColorAndXbppTo1bppForRop184(work.data, out.data, s.xlate, flags, 4, static_cast<DWORD>(s.width));
    } else {
      XlateColorAndXbppTo1bppForRop184(row + U64(s.origin.x) * (bits / 8), out.data, s.xlate, flags, bits,
                                       static_cast<DWORD>(s.width));
    }
    ok = pswrite(pdev, out.data, static_cast<DWORD>(rowBytes)) && ok;
  }
  return ok;
}

}  // namespace

// --- helpers ---------------------------------------------------------------------------------------------------
// --- the image link -----------------------------------------------------------------------------------------------
BOOL EnableMergeImage(PDEV* pdev) {
  pdev->mergeImage = static_cast<KvtMergeImage*>(HEAPALLOC(pdev->heap, sizeof(KvtMergeImage), TRUE));
  if (pdev->mergeImage == nullptr) return FALSE;
  pdev->mergeImage->callerKind = KVT_LINK_NONE;
  return TRUE;
}

void DisableMergeImage(PDEV* pdev) {
  if (pdev == nullptr || pdev->mergeImage == nullptr) return;
  HEAPFREE(pdev->heap, pdev->mergeImage);
  pdev->mergeImage = nullptr;
}

BOOL SendMergeImage(PDEV* pdev) {
  if (pdev->mergeImage != nullptr) *pdev->mergeImage = {KVT_LINK_NONE, 0, 0, 0, 0, 0, 0};
  return kvt_linkimageend(pdev);
}

int CheckLinkImage(PDEV* pdev, SURFOBJ* source, const RECTL*, BYTE ropKind, DWORD rop, DWORD caller, LONG width,
                   LONG height) {
  KvtMergeImage* m = pdev->mergeImage;
  if (m == nullptr) return 1;
  if (source == nullptr || !local_IsDeepSource(source->iBitmapFormat) || ropKind != KVT_ROP_TERNARY ||
      rop != KVT_ROP_SRCCOPY) {
    SendMergeImage(pdev);
    return 1;
  }
  const auto w = static_cast<DWORD>(width), h = static_cast<DWORD>(height);
  if (m->callerKind == caller && m->format == source->iBitmapFormat) {
    KvtBandMemory band{m->firstWidth, m->firstHeight, m->width, m->height};
    const bool join = kvtBand_Continues(&band, w, h, (local_Setting(pdev, kDdmLinkAll) & 0xFF) == 1);
    m->width = band.width;
    m->height = band.height;
    if (join) return 1;
  }
  *m = {caller, 0, w, h, source->iBitmapFormat, w, h};
  kvt_linkimageend(pdev);
  kvt_linkimagestart(pdev);
  return 1;
}

// --- raster operations --------------------------------------------------------------------------------------------
BOOL IsSelfClipImage(LONG width, LONG height, CLIPOBJ* clip, const RECTL* r) {
  if (clip == nullptr || r == nullptr || clip->iDComplexity != DC_RECT) return FALSE;
  if (r->right - r->left != width || r->bottom - r->top != height) return FALSE;
  const RECTL& c = clip->rclBounds;
  const bool inside = r->left >= c.left && r->top >= c.top && r->right <= c.right && r->bottom <= c.bottom;
  return inside ? FALSE : TRUE;
}

void SelfClipImage(CLIPOBJ* clip, RECTL* out, LONG left, LONG top, LONG right, LONG bottom) {
  const RECTL& c = clip->rclBounds;
  *out = {std::max(left, c.left), std::max(top, c.top), std::min(right, c.right), std::min(bottom, c.bottom)};
}

int IsRop184(PDEV*, SURFOBJ* source, LONG width, LONG height, const POINTL* sourcePoint, XLATEOBJ* xlate,
             BRUSHOBJ* brush, const POINTL*, BYTE ropKind, DWORD rop) {
  if (ropKind != KVT_ROP_TERNARY || (rop != 0xB8 && rop != 0xE2) || brush == nullptr ||
      brush->iSolidColor == 0xFFFFFFFF || source == nullptr || sourcePoint == nullptr) {
    return 0;
  }
  return kvtImage_IsBlackAndWhite(source, width, height, *sourcePoint, xlate) ? 1 : 0;
}

int _doResoConversion(PDEV* pdev, KvtResoRequest* request, SURFOBJ* source, LONG width, LONG height,
                      const RECTL* destination, BYTE ropKind, DWORD rop) {
  *request = {};
  if (ropKind != KVT_ROP_TERNARY || rop != KVT_ROP_SRCCOPY || source == nullptr || destination == nullptr) return 0;
  const ULONG bpp = ConvertBpp(source->iBitmapFormat);
  if (bpp != 16 && bpp != 24 && bpp != 32 && bpp != 0) return 0;
  const DWORD_PTR target = local_Setting(pdev, kDdmReduceTarget);
  if ((local_Setting(pdev, kDdmReduceOn) & 0xFF) == 0 || target == 0) return 0;
  ResoConvState* h = ResoConv_GetHandle();
  if (h == nullptr) return 0;
  const auto xres = static_cast<UINT>(static_cast<SHORT>(local_Setting(pdev, kDdmXResolution)));
  const auto yres = static_cast<UINT>(static_cast<SHORT>(local_Setting(pdev, kDdmYResolution)));
  UINT w = 0, hgt = 0;
  const RECTL d = local_Normalised(*destination);
  if (ResoConv_Init(h, 1, xres, yres, static_cast<UINT>(target)) != 1 ||
      ResoConv_GetNewSize(h, static_cast<UINT>(width), static_cast<UINT>(height), static_cast<UINT>(d.right - d.left),
                          static_cast<UINT>(d.bottom - d.top), &w, &hgt) != 1 ||
      (w >= static_cast<UINT>(width) && hgt >= static_cast<UINT>(height))) {
    ResoConv_FreeHandle(h);
    return 0;
  }
  *request = {TRUE, h, w, hgt};
  return 1;
}

int DoSourceCopy(PDEV* pdev, CLIPOBJ* clip, SURFOBJ* source, SURFOBJ* mask, LONG width, LONG height,
                 POINTL* sourcePoint, POINTL* maskPoint, RECTL* destination, XLATEOBJ* xlate, BRUSHOBJ* brush,
                 POINTL* brushOrigin, BYTE ropKind, DWORD rop) {
  if (source == nullptr || sourcePoint == nullptr || destination == nullptr || source->pvScan0 == nullptr) return 0;
  if (xlate == nullptr && ConvertBpp(source->iBitmapFormat) != 24) return 0;
  POINTL src = *sourcePoint;
  if (src.x < 0) {
    width += src.x;
    src.x = 0;
  }
  if (src.y < 0) {
    height += src.y;
    src.y = 0;
  }
  width = std::min(width, source->sizlBitmap.cx - src.x);
  height = std::min(height, source->sizlBitmap.cy - src.y);
  POINTL maskAt = maskPoint ? *maskPoint : POINTL{0, 0};
  maskAt.x = std::max<LONG>(maskAt.x, 0);
  maskAt.y = std::max<LONG>(maskAt.y, 0);
  const RECTL dst = local_Normalised(*destination);
  const LONG dstWidth = dst.right - dst.left, dstHeight = dst.bottom - dst.top;
  if (width <= 0 || height <= 0 || dstWidth <= 0 || dstHeight <= 0) return 1;  // nothing to show

  const bool asMask = IsRop184(pdev, source, width, height, &src, xlate, brush, brushOrigin, ropKind, rop) != 0;
  if (asMask) {
    kvt_setropmode(pdev, KVT_ROP_MIX, 13);
    kvt_setsolidcolor(pdev, 1, KVT_OBJ_BRUSH, brush->iSolidColor);
  } else {
    kvt_setropmode(pdev, ropKind, rop);
    if (brush != nullptr && !kvt_setpattern(pdev, brush, brushOrigin)) return 0;
  }
  if (!bDoClipObj(pdev, clip, dst)) return 0;

  KvtImageSource s{source, src, width, height, xlate, mask, maskAt};
  KvtResoRequest reso{};
  // A mask keeps the image at its own size.
  if (!asMask && !local_MaskCovers(s) &&
      _doResoConversion(pdev, &reso, source, width, height, &dst, ropKind, rop) == 1 &&
      ResoConv_CreateConvParam(reso.handle, static_cast<UINT>(width), static_cast<UINT>(height), reso.width,
                               reso.height) != 1) {
    ResoConv_FreeHandle(reso.handle);
    reso = {};
  }
  const float sentWidth = static_cast<float>(reso.reduce ? LONG(reso.width) : width);
  const float sentHeight = static_cast<float>(reso.reduce ? LONG(reso.height) : height);
  const float placement[8] = {static_cast<float>(dst.left), static_cast<float>(dst.top),
                              sentWidth / static_cast<float>(dstWidth), 0.0f, 0.0f,
                              sentHeight / static_cast<float>(dstHeight), 0.0f, 0.0f};
  // The page's rotation flag, suspended for an image drawn through a mask.
  const DWORD rotation = pdev->job.pageCtrl.imageRotation;
  pdev->imageRotation = ropKind == KVT_ROP_QUATERNARY ? 0 : rotation;
  const bool whole = CheckFloatParam(placement, 8) != 0;
  BOOL ok;
  if (asMask) {
    const bool oneBit = source->iBitmapFormat == BMF_1BPP;
    const bool firstZero = !oneBit || kvtImage_Color(xlate, 0) == 0;
    const BYTE invert = rop == 0xB8 ? (firstZero ? 1 : 0) : (oneBit && !firstZero ? 1 : 0);
    ok = whole ? kvt_drawimagemask(pdev, s, placement, invert) : kvt_drawimagemaskF(pdev, s, placement, invert);
  } else {
    ok = whole ? kvt_drawimage(pdev, s, placement, &reso) : kvt_drawimageF(pdev, s, placement, &reso);
  }
  pdev->imageRotation = rotation;
  if (reso.handle != nullptr) ResoConv_FreeHandle(reso.handle);
  return ok ? 1 : 0;
}

BOOL Image_DrawROP_pdl(PDEV* pdev, SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                       RECTL* destination, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush,
                       POINTL* brushOrigin, ROP4 rop, LONG width, LONG height) {
  const DWORD fore = rop & 0xFF, back = (rop >> 8) & 0xFF;
  if (pdev->hostBased && fore != back) {
    SendMergeImage(pdev);
    return EngBitBlt(target, source, mask, clip, xlate, destination, sourcePoint, maskPoint, brush, brushOrigin, rop);
  }
  if (rop == 0x0000 || rop == 0xFFFF) {
    SendMergeImage(pdev);
    kvt_setsolidcolor(pdev, 1, KVT_OBJ_BRUSH, rop == 0 ? 0 : kWhite);
    kvt_setfillmode(pdev, FP_ALTERNATEMODE);
    kvt_setropmode(pdev, KVT_ROP_MIX, 13);
    return local_Box(pdev, clip, *destination, width, height);
  }
  if (rop == 0xAAAA) {
    SendMergeImage(pdev);
    return TRUE;
  }
  if (std::find(std::begin(kSourceless), std::end(kSourceless), rop) != std::end(kSourceless)) {
    SendMergeImage(pdev);
    POINTL zero{0, 0};
    if (!SetObjectColor(pdev, KVT_OBJ_BRUSH, brushOrigin ? brushOrigin : &zero, brush, rop)) return FALSE;
    kvt_setfillmode(pdev, FP_ALTERNATEMODE);
    return local_Box(pdev, clip, *destination, width, height);
  }
  if (fore == back) mask = nullptr;
  const bool quaternary = mask != nullptr && maskPoint != nullptr;
  const BYTE kind = quaternary ? KVT_ROP_QUATERNARY : KVT_ROP_TERNARY;
  const DWORD code = quaternary ? rop : fore;
  CheckLinkImage(pdev, source, destination, kind, code, KVT_LINK_BITBLT, width, height);
  return DoSourceCopy(pdev, clip, source, mask, width, height, sourcePoint, maskPoint, destination, xlate, brush,
                      brushOrigin, kind, code)
             ? TRUE
             : FALSE;
}

// --- records ------------------------------------------------------------------------------------------------------
BOOL kvt_drawimage(PDEV* pdev, const KvtImageSource& source, const float placement[8], KvtResoRequest* reso) {
  return local_DrawImage(pdev, source, placement, reso, false);
}
BOOL kvt_drawimageF(PDEV* pdev, const KvtImageSource& source, const float placement[8], KvtResoRequest* reso) {
  return local_DrawImage(pdev, source, placement, reso, true);
}
BOOL kvt_drawimagemask(PDEV* pdev, const KvtImageSource& source, const float placement[8], BYTE invert) {
  return local_DrawMask(pdev, source, placement, invert, false);
}
BOOL kvt_drawimagemaskF(PDEV* pdev, const KvtImageSource& source, const float placement[8], BYTE invert) {
  return local_DrawMask(pdev, source, placement, invert, true);
}
