// Images and bit-block transfers of the user-mode renderer.
#include "render-user/ddi/um_image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/trace/logout_trace.h"
#include "platform/base/byteorder.h"
#include "platform/base/memory.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/image_pixels.h"
#include "render-kernel/job/jobctrl.h"
#include "render-user/ddi/um_color.h"
#include "render-user/ddi/um_draw.h"
#include "render-user/ddi/um_pagestore.h"
#include "render-user/zekor_cmd.h"
#include "spool-gen/color/colorconv.h"
#include "spool-gen/drvio.h"
#include "spool-gen/image/image_tempfile.h"
#include "spool-gen/image/imagecomp.h"
#include "spool-gen/image/imgrot.h"
#include "spool-gen/jobdata.h"
#include "thunk-libs/compress_loader.h"
#include "thunk-libs/resoconv.h"

// One queued image: its clip, its description and its bytes.
struct UmQueuedImage {
  UmQueuedImage* next;
  BYTE clipKind;       // DC_TRIVIAL (also for no clip), DC_RECT or DC_COMPLEX
  RECTL clipBounds;
  PATHOBJ* clipPath;   // DC_COMPLEX: the clip's path, owned
  KvtImageDesc desc;   // table pointer set when written
  BYTE table[256 * 3]; // blue, green, red until written
  HGLOBAL data;        // movable; blue, green, red pixels or indices until written
  HGLOBAL mask;        // the 1-bit mask rows of a four-operand image, or null
  BOOL keepUnturned;   // four-operand images are not rotated
  BOOL banded;         // a band of a picture (the colour module's group)
  BOOL redFirst;       // colour pixels already red, green, blue (nothing converts them)
};

// The job's image work: the rotation buffer, the compressors' file and the
// outside bitmap compressor.
struct UmImageWork {
  ImgRotHandle* rotation;
  ImgTempFile file;
  ImageCompTempFile fileOps;
  BOOL fileReady;
  CompressHandle* compressor;  // null when the model has none for images
};

namespace {

using U64 = std::uint64_t;

constexpr WORD kDdmColorModule = 291;
constexpr WORD kDdmCompression = 330;
constexpr WORD kDdmReduceTarget = 350;
constexpr WORD kDdmReduceOn = 1302;
constexpr WORD kDdmLinkAll = 1862;
constexpr WORD kDdmXResolution = 20;
constexpr WORD kDdmYResolution = 21;
constexpr ULONG kWhite = 0xFFFFFF;
constexpr BYTE kKindMix = 1;    // "AL" with an engine two-operand code
constexpr BYTE kKindRop3 = 2;   // with a three-operand raster operation
constexpr BYTE kKindRop4 = 3;   // with a four-operand one
constexpr DWORD kSourceCopy = 0xCC;
constexpr BYTE kTypeRgb = 4;
constexpr BYTE kTypeIndex = 11;
constexpr DWORD kRotateAbove = 64;  // both sides must exceed this to be turned
constexpr WORD kCompressorKind = 5;         // the model's library list: the bitmap compressor
constexpr DWORD kOutsideImageCompression = 0x01010901;

// The operations that use no source.
constexpr ROP4 kSourceless[] = {0x0505, 0x0A0A, 0x0F0F, 0x5050, 0x5555, 0x5A5A, 0x5F5F, 0xA0A0,
                                0xA5A5, 0xAAA0, 0xAAF0, 0xAFAF, 0xF0F0, 0xF5F5, 0xFAFA};

void fail87() { SetLastError(ERROR_INVALID_PARAMETER); }
KvtContext* W(UmPdev* pdev) { return pdev->writer; }

RECTL local_Ordered(const RECTL& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

bool local_Inside(const RECTL& inner, const RECTL& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// A raster operation as the engine's two-operand mix (foreground low), for the brush writer.
MIX local_Mix(DWORD rop) {
  return um_Rop3ToRop2(static_cast<BYTE>(rop)) | (um_Rop3ToRop2(static_cast<BYTE>(rop >> 8)) << 8);
}

DWORD local_Setting(UmPdev* pdev, WORD id) { return DDMS_GetShort(&pdev->job, id); }

const BYTE* local_Row(SURFOBJ* so, LONG y) {
  return static_cast<const BYTE*>(so->pvScan0) + static_cast<std::int64_t>(y) * so->lDelta;
}

// A failed write leaves a gap in the job: every later drawing call fails.
BOOL local_Marked(UmPdev* pdev, BOOL drawn) {
  if (!drawn && bValidatePDEV(pdev) && pdev->stream != nullptr && pdev->stream->writeFailed) {
    pdev->job.flags |= KVT_DF_BROKEN;
  }
  return drawn;
}

// --- the queue -------------------------------------------------------------------------------------------------
void local_FreeEntry(UmPdev* pdev, UmQueuedImage* e) {
  if (e->clipPath != nullptr) EngDeletePath(e->clipPath);
  if (e->data != nullptr) GlobalFree(e->data);
  if (e->mask != nullptr) GlobalFree(e->mask);
  HeapFree(pdev->heap, 0, e);
}

UmImageWork* local_Work(UmPdev* pdev) {
  if (pdev->imageWork != nullptr) return pdev->imageWork;
  auto* w = static_cast<UmImageWork*>(HeapAlloc(pdev->heap, HEAP_ZERO_MEMORY, sizeof(UmImageWork)));
  if (w == nullptr) return nullptr;
  w->rotation = imgrot_CreateHandle();
  imgTempFile_init(&w->file, &w->fileOps);
  w->fileReady = TRUE;
  // The outside compressor takes the images the line codes do not suit.
  KvtJob& job = pdev->job;
  if (!job.jobInfo.hostBased && Qf_IsSupportFunction(&job, kOutsideImageCompression)) {
    if (WCHAR* path = MakeDllFullPath(job.hPrinter, kCompressorKind)) {
      w->compressor = Compress_LoadCompress32(path);
      GlobalFree(path);
    }
  }
  pdev->imageWork = w;
  return w;
}

// The job's compression request: setting 330 1 gives VEKA, 2 JPEG; none in host-based mode.
BYTE local_Request(UmPdev* pdev) {
  if (pdev->job.jobInfo.hostBased) return IMAGECOMP_NONE;
  const DWORD v = local_Setting(pdev, kDdmCompression);
  return v == 1 ? IMAGECOMP_VEKA : v == 2 ? IMAGECOMP_JPEG : IMAGECOMP_NONE;
}

// --- colour conversion of the queue ----------------------------------------------------------------------------
struct Colours {
  BYTE* bytes;
  DWORD pixels;
};

Colours local_Colours(UmQueuedImage* e, BYTE* data) {
  if (e->desc.colorType == kTypeIndex) return {e->table, e->desc.entryCount};
  return {data, DWORD{e->desc.width} * e->desc.height};
}

// Whether the job's conversion can change the colours of an image: a white-point
// or profile transform, the outside colour module, the images' colour adjustment.
bool local_Converts(UmPdev* pdev) {
  const ColorConvParam* param = pdev->color;
  if (param == nullptr) return false;
  const ColorModule& m = param->module;
  const bool module = local_Setting(pdev, kDdmColorModule) != 0 && m.handle != 0 && m.begin && m.param && m.end &&
                      m.convert;
  return param->wpGm != nullptr || param->profile2 != nullptr || param->lccImage != nullptr || module;
}

// The images of the page through the job's conversion: the white-point or
// profile transform, the outside colour module over a picture's bands (its
// group: every band announced, then every band converted), the images'
// colour adjustment. FALSE when the module refuses a conversion.
BOOL local_ConvertQueue(UmPdev* pdev) {
  ColorConvParam* param = pdev->color;
  if (param == nullptr || !local_Converts(pdev)) return TRUE;
  const CIL_CST_PARAM* transform = param->wpGm != nullptr ? param->wpGm : param->profile2;
  ColorModule* m = &param->module;
  const DWORD value = local_Setting(pdev, kDdmColorModule);
  bool group = value != 0 && m->handle != 0 && m->begin && m->param && m->end && m->convert;
  for (UmQueuedImage* e = pdev->images.head; e != nullptr && group; e = e->next) group = e->banded != 0;
  bool moduleOn = group && m->begin(m->handle, static_cast<BYTE>(value)) == 0;
  const bool begun = moduleOn;
  BOOL ok = TRUE;
  for (UmQueuedImage* e = pdev->images.head; e != nullptr; e = e->next) {
    auto* data = static_cast<BYTE*>(GlobalLock(e->data));
    if (data == nullptr) return FALSE;
    const Colours c = local_Colours(e, data);
    // The conversions read blue first.
    if (e->redFirst) {
      kvtImage_SwapRedBlue(data, data, DWORD{e->desc.width} * e->desc.height);
      e->redFirst = FALSE;
    }
    if (transform != nullptr && c.pixels != 0) cil_CST_Conv_sBGR(transform, c.bytes, c.bytes, c.pixels);
    // The module reads width x height x 3 bytes: colour images only.
    if (moduleOn && (e->desc.colorType != kTypeRgb ||
                     m->param(m->handle, data, e->desc.width, e->desc.height) != 0)) {
      moduleOn = false;
    }
    GlobalUnlock(e->data);
  }
  if (moduleOn && m->end(m->handle) != 0) moduleOn = false;
  for (UmQueuedImage* e = pdev->images.head; e != nullptr && ok; e = e->next) {
    auto* data = static_cast<BYTE*>(GlobalLock(e->data));
    if (data == nullptr) return FALSE;
    const Colours c = local_Colours(e, data);
    if (moduleOn) {
      std::vector<BYTE> out(std::size_t{c.pixels} * 3);
      if (m->convert(m->handle, data, out.data(), e->desc.width, e->desc.height) != 0) {
        Logout_OutputString(u"FlushPendingImage: refused by the colour module");
        ok = FALSE;
      } else {
        std::memcpy(data, out.data(), out.size());
      }
    }
    if (ok && param->lccImage != nullptr && c.pixels != 0) cil_LCC_Conv_sBGR(param->lccImage, c.bytes, c.bytes, c.pixels);
    GlobalUnlock(e->data);
  }
  if (begun && m->deleteParam) m->deleteParam(m->handle);
  return ok;
}

// --- writing one image -----------------------------------------------------------------------------------------
void local_Swap(BYTE* bytes, DWORD pixels) { kvtImage_SwapRedBlue(bytes, bytes, pixels); }

BOOL local_WriteClip(UmPdev* pdev, const UmQueuedImage* e) {
  if (e->clipKind == DC_TRIVIAL) return OutputClip(pdev, nullptr, nullptr, nullptr);
  CLIPOBJ co{};
  co.iDComplexity = e->clipKind;
  co.rclBounds = e->clipBounds;
  return OutputClip(pdev, &co, e->clipPath, nullptr);
}

// The quarter turn of an image on a page that allows it: the pixels through
// the job's rotation buffer, the placement rewritten as the image records' is.
void local_Rotate(UmPdev* pdev, KvtImageDesc* d, const BYTE** data) {
  UmImageWork* work = local_Work(pdev);
  if (work == nullptr || work->rotation == nullptr) return;
  BYTE payload[80] = {};
  const ImgRotRecord& layout = IMGROT_Cq;
  le_putf32(payload + layout.x, d->x);
  le_putf32(payload + layout.y, d->y);
  for (int i = 0; i < 6; ++i) le_putf32(payload + layout.p[i], d->matrix[i]);
  le_put16(payload + layout.width, d->width);
  le_put16(payload + layout.height, d->height);
  payload[layout.colorSpace] = d->colorType == kTypeRgb ? 4 : 11;
  payload[layout.bitsPerPixel] = d->bitsPerComponent;
  le_put32(payload + layout.rotation, 1);
  const BYTE* turned = GetRotateImage(work->rotation, layout, payload, *data, d->dataLength);
  if (turned == *data) return;
  imgrot_UpdateRecord(layout, payload);
  d->y = le_getf32(payload + layout.y);
  for (int i = 0; i < 6; ++i) d->matrix[i] = le_getf32(payload + layout.p[i]);
  d->width = le_get16(payload + layout.width);
  d->height = le_get16(payload + layout.height);
  *data = turned;
}

// Compression with the job's request; bit IMAGECOMP_FATAL of the result fails.
int local_Compress(UmPdev* pdev, KvtImageDesc* d, BYTE* data, BYTE request) {
  UmImageWork* work = local_Work(pdev);
  ImageCompRequest r{};
  BYTE space = d->colorType == kTypeRgb ? IMAGECOMP_CS_RGB : IMAGECOMP_CS_INDEX_RGB;
  DWORD length = d->dataLength;
  r.sourcePresent = 1;
  r.bitsPerPixel = d->colorType == kTypeRgb ? 24 : d->bitsPerComponent;
  r.width = d->width;
  r.height = d->height;
  r.method = &d->compression;
  r.requested = request;
  r.colorSpace = &space;  // the command keeps its own colour type
  r.dataLength = &length;
  r.tempFile = work != nullptr && work->fileReady ? &work->fileOps : nullptr;
  r.ropKind = kKindRop3;
  r.rop = kSourceCopy;
  r.palette = const_cast<BYTE*>(d->table);
  r.paletteEntryBits = 8;
  r.paletteEntries = d->entryCount;
  r.paletteBytes = d->tableBytes;
  r.compressor = work != nullptr ? work->compressor : nullptr;
  const int result = ImageComp_CompressImageData(&r, data);
  d->dataLength = length;
  return result;
}

BOOL local_WriteImage(UmPdev* pdev, UmQueuedImage* e, BYTE request) {
  KvtContext* w = W(pdev);
  if (kvt_setropmode(w, kKindRop3, kSourceCopy) != 0) return FALSE;
  if (!local_WriteClip(pdev, e)) return FALSE;
  auto* data = static_cast<BYTE*>(GlobalLock(e->data));
  if (data == nullptr) return FALSE;
  KvtImageDesc d = e->desc;
  // The command carries red, green, blue.
  if (d.colorType == kTypeRgb && !e->redFirst) local_Swap(data, DWORD{d.width} * d.height);
  local_Swap(e->table, d.entryCount);
  d.table = d.entryCount != 0 ? e->table : nullptr;
  const BYTE* bytes = data;
  if (pdev->job.pageCtrl.imageRotation && !e->keepUnturned && d.width > kRotateAbove && d.height > kRotateAbove) {
    local_Rotate(pdev, &d, &bytes);
  }
  BOOL ok = TRUE;
  if (request != IMAGECOMP_NONE) {
    // The compressors work in place: a turned image is copied back first.
    if (bytes != data) {
      std::memcpy(data, bytes, d.dataLength);
      bytes = data;
    }
    ok = (local_Compress(pdev, &d, data, request) & IMAGECOMP_FATAL) == 0;
  }
  ok = ok && kvt_drawimageF(w, &d) == 0 && kvt_writeimagedata(w, bytes, d.dataLength) == 0;
  GlobalUnlock(e->data);
  // The mask follows the image.
  if (ok && e->mask != nullptr) {
    const auto* mask = static_cast<const BYTE*>(GlobalLock(e->mask));
    ok = mask != nullptr && kvt_writeimagedata(w, mask, d.maskLength) == 0;
    GlobalUnlock(e->mask);
  }
  return ok;
}

// --- an image's conversion into the queue ----------------------------------------------------------------------
struct Source {
  SURFOBJ* surface;
  POINTL origin;
  LONG width, height;
  XLATEOBJ* xlate;
  SURFOBJ* mask;  // 1-bit, covering the image from maskOrigin, or null
  POINTL maskOrigin;
};

// A four-operand image's mask: 1 bit, covering the image.
bool local_MaskCovers(SURFOBJ* mask, const POINTL& at, LONG width, LONG height) {
  return mask != nullptr && mask->iBitmapFormat == BMF_1BPP && mask->pvScan0 != nullptr &&
         at.x + width <= mask->sizlBitmap.cx && at.y + height <= mask->sizlBitmap.cy;
}

struct Reduction {
  ResoConvState* handle = nullptr;
  DWORD width = 0, height = 0;
  ~Reduction() {
    if (handle != nullptr) ResoConv_FreeHandle(handle);
  }
};

// The resolution reduction of a copied 16-, 24- or 32-bit image, when the
// settings ask for one and it makes the image smaller.
void local_Reduction(UmPdev* pdev, const Source& s, const RECTL& dest, BYTE kind, DWORD rop, Reduction* r) {
  const ULONG bpp = ConvertBpp(s.surface->iBitmapFormat);
  if (kind != kKindRop3 || rop != kSourceCopy || (bpp != 16 && bpp != 24 && bpp != 32)) return;
  const DWORD target = local_Setting(pdev, kDdmReduceTarget);
  if ((local_Setting(pdev, kDdmReduceOn) & 0xFF) == 0 || target == 0) return;
  ResoConvState* h = ResoConv_GetHandle();
  if (h == nullptr) return;
  const auto xres = static_cast<UINT>(static_cast<SHORT>(local_Setting(pdev, kDdmXResolution)));
  const auto yres = static_cast<UINT>(static_cast<SHORT>(local_Setting(pdev, kDdmYResolution)));
  UINT w = 0, hgt = 0;
  const UINT sw = static_cast<UINT>(s.width), sh = static_cast<UINT>(s.height);
  if (ResoConv_Init(h, 1, xres, yres, target) != 1 ||
      ResoConv_GetNewSize(h, sw, sh, static_cast<UINT>(dest.right - dest.left),
                          static_cast<UINT>(dest.bottom - dest.top), &w, &hgt) != 1 ||
      (w >= sw && hgt >= sh) || w == 0 || hgt == 0 || ResoConv_CreateConvParam(h, sw, sh, w, hgt) != 1) {
    ResoConv_FreeHandle(h);
    return;
  }
  r->handle = h;
  r->width = w;
  r->height = hgt;
}

// The colours of a queued image as the page's colour judging sees them. Data
// that cannot be judged (an index past the image's table) make the page
// colour: printing it in colour loses nothing.
void local_Judge(UmPdev* pdev, const KvtImageDesc& d, const BYTE* data, const BYTE* table) {
  const bool indexed = d.colorType == kTypeIndex;
  if (um_JudgeObjectColor(pdev, data, d.width, d.height, indexed ? table : nullptr, indexed ? d.entryCount : 0,
                          indexed ? 11 : 4, indexed ? d.bitsPerComponent : 24) == 0) {
    return;
  }
  Logout_OutputString(u"DrvBitBlt: an image whose colours cannot be judged makes its page colour");
  jobOutput_setColorModeToColor(pdev);
  fewColor_giveup(&pdev->pageColour.few);
}

// The queue entry of an image: index colour up to 8 bits (4 bits made 8 when
// the job compresses), else 24-bit colour, each row converted from the
// source (and through the reduction); the clip copied. FALSE when memory fails.
BOOL local_Queue(UmPdev* pdev, const Source& s, CLIPOBJ* clip, const RECTL& dest, Reduction* reduce,
                 BOOL keepUnturned) {
  const ULONG bits = ConvertBpp(s.surface->iBitmapFormat);
  const bool reducing = reduce->handle != nullptr;
  const U64 w = reducing ? reduce->width : U64(s.width), h = reducing ? reduce->height : U64(s.height);
  if (bits == 0 || w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF) return FALSE;
  const bool expand4 = bits == 4 && local_Request(pdev) != IMAGECOMP_NONE;
  const ULONG sent = bits <= 8 ? (expand4 ? 8 : bits) : 24;
  const U64 rowBytes = (w * sent + 7) / 8;
  const U64 total = rowBytes * h;
  if (total > 0x7FFFFFFF) return FALSE;

  auto* e = static_cast<UmQueuedImage*>(HeapAlloc(pdev->heap, HEAP_ZERO_MEMORY, sizeof(UmQueuedImage)));
  if (e == nullptr) return FALSE;
  e->keepUnturned = keepUnturned;
  e->banded = pdev->band.banded;
  e->clipKind = clip == nullptr ? DC_TRIVIAL : clip->iDComplexity;
  if (clip != nullptr) e->clipBounds = clip->rclBounds;
  if (e->clipKind == DC_COMPLEX && (e->clipPath = CLIPOBJ_ppoGetPath(clip)) == nullptr) {
    local_FreeEntry(pdev, e);
    return FALSE;
  }
  e->data = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(total ? total : 1));
  auto* out = e->data != nullptr ? static_cast<BYTE*>(GlobalLock(e->data)) : nullptr;
  if (out == nullptr) {
    local_FreeEntry(pdev, e);
    return FALSE;
  }
  KvtImageDesc& d = e->desc;
  d.x = static_cast<float>(dest.left);
  d.y = static_cast<float>(dest.top);
  d.matrix[0] = static_cast<float>(w) / static_cast<float>(dest.right - dest.left);
  d.matrix[3] = static_cast<float>(h) / static_cast<float>(dest.bottom - dest.top);
  d.width = static_cast<std::uint16_t>(w);
  d.height = static_cast<std::uint16_t>(h);
  d.maskKind = 1;
  d.dataKind = 2;
  d.compression = IMAGECOMP_NONE;
  d.dataLength = static_cast<std::uint32_t>(total);
  DWORD xlateFlags = 0;
  if (bits <= 8) {
    ULONG n = 1u << bits;
    if (s.xlate != nullptr && (s.xlate->flXlate & XO_TABLE) && s.xlate->cEntries >= 1 && s.xlate->cEntries < n) {
      n = s.xlate->cEntries;
    }
    for (ULONG i = 0; i < n; ++i) {
      const ULONG c = s.xlate != nullptr ? XLATEOBJ_iXlate(s.xlate, i) : (i ? kWhite : 0);
      e->table[i * 3] = static_cast<BYTE>(c);
      e->table[i * 3 + 1] = static_cast<BYTE>(c >> 8);
      e->table[i * 3 + 2] = static_cast<BYTE>(c >> 16);
    }
    d.colorType = kTypeIndex;
    d.tableKind = 8;
    d.entryCount = static_cast<std::uint16_t>(n);
    d.tableBytes = static_cast<std::uint16_t>(n * 3);
    d.bitsPerComponent = static_cast<std::uint8_t>(sent);
  } else {
    d.colorType = kTypeRgb;
    d.bitsPerComponent = 8;
    xlateFlags = s.xlate != nullptr ? CheckXlateObj(s.xlate, bits) : 0;
    // Without a conversion the rows are put in the command's order while they are at hand.
    e->redFirst = !local_Converts(pdev);
  }

  const U64 converted = bits <= 8 ? (U64(s.width) * bits + 7) / 8 + 1 : U64(s.width) * 3;
  std::vector<BYTE> work(static_cast<std::size_t>(converted)), wide(expand4 ? static_cast<std::size_t>(s.width) : 0);
  DWORD written = 0;
  for (LONG y = 0; y < s.height && written < h; ++y) {
    const BYTE* row = local_Row(s.surface, s.origin.y + y);
    // A row kept as it is converted goes straight into the queue.
    const bool direct = !reducing && !expand4;
    BYTE* const convertInto = direct ? out + written * rowBytes : work.data();
    const BYTE* line = convertInto;
    if (bits <= 8) {
      kvtImage_SourceBits(row, s.origin.x, bits, s.width, convertInto);
      if (expand4) {
        for (LONG x = 0; x < s.width; ++x)
          wide[static_cast<std::size_t>(x)] = static_cast<BYTE>((x & 1) ? work[x / 2] & 0xF : work[x / 2] >> 4);
        line = wide.data();
      }
    } else {
      XlateColor(row + U64(s.origin.x) * (bits / 8), convertInto, s.xlate, xlateFlags, bits,
                 static_cast<DWORD>(s.width));
      if (e->redFirst) kvtImage_SwapRedBlue(convertInto, convertInto, static_cast<DWORD>(s.width));
    }
    if (!reducing) {
      if (!direct) std::memcpy(out + written * rowBytes, line, static_cast<std::size_t>(rowBytes));
      ++written;
      continue;
    }
    if (ResoConv_ConvertData(reduce->handle, line, static_cast<UINT>(converted), 0, 24) > 0) {
      ResoConv_GetLineData(reduce->handle, out + written * rowBytes, static_cast<UINT>(rowBytes));
      ++written;
    }
  }
  // Rows the converter did not give are white.
  if (written < h) std::memset(out + written * rowBytes, 0xFF, static_cast<std::size_t>((h - written) * rowBytes));
  local_Judge(pdev, d, out, e->table);
  GlobalUnlock(e->data);
  if (s.mask != nullptr) {
    const U64 maskRow = (w + 7) / 8;
    e->mask = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(maskRow * h));
    auto* rows = e->mask != nullptr ? static_cast<BYTE*>(GlobalLock(e->mask)) : nullptr;
    if (rows == nullptr) {
      local_FreeEntry(pdev, e);
      return FALSE;
    }
    for (U64 y = 0; y < h; ++y)
      kvtImage_SourceBits(local_Row(s.mask, s.maskOrigin.y + static_cast<LONG>(y)), s.maskOrigin.x, 1,
                          static_cast<LONG>(w), rows + y * maskRow);
    GlobalUnlock(e->mask);
    d.maskKind = 2;
    d.maskLength = static_cast<std::uint32_t>(maskRow * h);
  }
  UmImageQueue& q = pdev->images;
  if (q.tail != nullptr) {
    q.tail->next = e;
  } else {
    q.head = e;
  }
  q.tail = e;
  ++q.count;
  return TRUE;
}

// A two-colour image at once: 1-bit rows, a set bit for white, painted in the brush colour.
BOOL local_TwoColour(UmPdev* pdev, const Source& s, const RECTL& dest, DWORD rop) {
  const ULONG bits = ConvertBpp(s.surface->iBitmapFormat);
  if (s.width > 0xFFFF || s.height > 0xFFFF) return FALSE;
  const bool oneBit = bits == 1;
  const bool firstZero = !oneBit || kvtImage_Color(s.xlate, 0) == 0;
  const int invert = rop == 0xB8 ? (firstZero ? 1 : 0) : (oneBit && !firstZero ? 1 : 0);
  const U64 rowBytes = (U64(s.width) + 7) / 8;
  const U64 length = rowBytes * U64(s.height);
  if (length > 0x7FFFFFFF) return FALSE;
  const float matrix[6] = {1.0f * static_cast<float>(s.width) / static_cast<float>(dest.right - dest.left), 0, 0,
                           1.0f * static_cast<float>(s.height) / static_cast<float>(dest.bottom - dest.top), 0, 0};
  KvtContext* w = W(pdev);
  if (kvt_drawimagemaskF(w, static_cast<float>(dest.left), static_cast<float>(dest.top),
                         static_cast<std::uint16_t>(s.width), static_cast<std::uint16_t>(s.height), invert, matrix,
                         static_cast<std::uint32_t>(length)) != 0) {
    return FALSE;
  }
  const DWORD flags = bits > 8 ? CheckXlateObj(s.xlate, bits) : 0;
  std::vector<BYTE> work(static_cast<std::size_t>(U64(s.width) * 4 + 1)), out(static_cast<std::size_t>(rowBytes + 1));
  for (LONG y = 0; y < s.height; ++y) {
    const BYTE* row = local_Row(s.surface, s.origin.y + y);
    if (bits == 1) {
      kvtImage_SourceBits(row, s.origin.x, 1, s.width, out.data());
    } else if (bits == 4) {
      kvtImage_SourceBits(row, s.origin.x, 4, s.width, work.data());
      XlateColorAndXbppTo1bppForRop184(work.data(), out.data(), s.xlate, flags, 4, static_cast<DWORD>(s.width));
    } else {
      XlateColorAndXbppTo1bppForRop184(row + U64(s.origin.x) * (bits / 8), out.data(), s.xlate, flags, bits,
                                       static_cast<DWORD>(s.width));
    }
    if (kvt_writeimagedata(w, out.data(), static_cast<std::uint32_t>(rowBytes)) != 0) return FALSE;
  }
  return TRUE;
}

// Image output of the common blit: the source cut to its bitmap, a
// two-colour image as a mask in the brush colour, any other image queued.
BOOL local_ImageOutput(UmPdev* pdev, SURFOBJ* source, SURFOBJ* mask, POINTL* maskPoint, CLIPOBJ* clip,
                       XLATEOBJ* xlate, const RECTL& dest, const RECTL& sourceRect, BRUSHOBJ* brush,
                       POINTL* brushOrigin, BYTE kind, DWORD rop) {
  if (source == nullptr || source->pvScan0 == nullptr || ConvertBpp(source->iBitmapFormat) == 0) {
    fail87();
    return FALSE;
  }
  // Colours of an index image come from its translation.
  if (xlate == nullptr && ConvertBpp(source->iBitmapFormat) != 24) return FALSE;
  POINTL at{sourceRect.left, sourceRect.top};
  LONG width = sourceRect.right - sourceRect.left, height = sourceRect.bottom - sourceRect.top;
  if (at.x < 0) {
    width += at.x;
    at.x = 0;
  }
  if (at.y < 0) {
    height += at.y;
    at.y = 0;
  }
  width = std::min(width, source->sizlBitmap.cx - at.x);
  height = std::min(height, source->sizlBitmap.cy - at.y);
  if (width <= 0 || height <= 0 || dest.right <= dest.left || dest.bottom <= dest.top) return TRUE;
  POINTL maskAt = maskPoint != nullptr ? *maskPoint : POINTL{0, 0};
  maskAt.x = std::max<LONG>(maskAt.x, 0);
  maskAt.y = std::max<LONG>(maskAt.y, 0);
  // A four-operand image keeps its own size and carries its mask when it has one that covers it.
  if (kind != kKindRop4 || !local_MaskCovers(mask, maskAt, width, height)) mask = nullptr;
  const Source s{source, at, width, height, xlate, mask, maskAt};
  KvtContext* w = W(pdev);

  const bool twoColour = kind == kKindRop3 && (rop == 0xB8 || rop == 0xE2) && brush != nullptr &&
                         brush->iSolidColor != 0xFFFFFFFF && kvtImage_IsBlackAndWhite(source, width, height, at, xlate);
  if (twoColour) {
    // Written at once, so the images queued before it go first.
    if (!FlushPendingImage(pdev)) return FALSE;
    UmColor c{};
    if (kvt_setropmode(w, kKindMix, 13) != 0 || um_ConvertSolidColor(pdev, brush->iSolidColor, &c) != 0 ||
        kvt_setsolidcolor(w, UM_DRAW_FILL, c.valueType, c.bytes) != 0) {
      return FALSE;
    }
    if (!bDoClipObj(pdev, clip, &dest)) return FALSE;
    return local_TwoColour(pdev, s, dest, rop);
  }
  if (kvt_setropmode(w, kind, rop) != 0) return FALSE;
  if (brush != nullptr && !SetDrawAttributes(pdev, UM_DRAW_FILL, brushOrigin, brush, local_Mix(rop))) return FALSE;
  // Profile-based conversion sends the clip only with the image.
  if (ColorConv_GetMode(pdev->color) != 4 && !bDoClipObj(pdev, clip, &dest)) return FALSE;
  Reduction reduce;
  if (s.mask == nullptr) local_Reduction(pdev, s, dest, kind, rop, &reduce);
  if (!local_Queue(pdev, s, clip, dest, &reduce, kind == kKindRop4)) {
    Logout_OutputString(u"DrvBitBlt: the image could not be queued");
    return FALSE;
  }
  return TRUE;
}

// A rectangle of a solid colour or of the brush, the pending images first.
BOOL local_SolidBox(UmPdev* pdev, CLIPOBJ* clip, const RECTL& dest, ULONG colour) {
  KvtContext* w = W(pdev);
  UmColor c{};
  return FlushPendingImage(pdev) && bDoClipObj(pdev, clip, &dest) && um_ConvertSolidColor(pdev, colour, &c) == 0 &&
         kvt_setsolidcolor(w, UM_DRAW_FILL, c.valueType, c.bytes) == 0 && kvt_setfillmode(w, 1) == 0 &&
         kvt_setropmode(w, kKindMix, 13) == 0 && kvt_setdrawmode(w, UM_DRAW_FILL) == 0 && kvt_drawrect(w, &dest) == 0;
}

BOOL local_PatternBox(UmPdev* pdev, CLIPOBJ* clip, const RECTL& dest, BRUSHOBJ* brush, POINTL* origin, ROP4 rop) {
  if (!FlushPendingImage(pdev)) return FALSE;
  RECTL box = dest;
  // A rectangle clip that does not hold the rectangle cuts it instead.
  if (clip != nullptr && clip->iDComplexity == DC_RECT && !local_Inside(dest, clip->rclBounds)) {
    const RECTL& c = clip->rclBounds;
    box = {std::max(dest.left, c.left), std::max(dest.top, c.top), std::min(dest.right, c.right),
           std::min(dest.bottom, c.bottom)};
    if (box.right <= box.left || box.bottom <= box.top) return TRUE;
  }
  KvtContext* w = W(pdev);
  // Without a brush only the destination's inversion can be drawn.
  const MIX mix = brush != nullptr ? local_Mix(rop) : rop;
  return bDoClipObj(pdev, clip, &box) && SetDrawAttributes(pdev, UM_DRAW_FILL, origin, brush, mix) &&
         kvt_setfillmode(w, 1) == 0 && kvt_setdrawmode(w, UM_DRAW_FILL) == 0 && kvt_drawrect(w, &box) == 0;
}

// The common blit of the four entries.
BOOL local_Blit(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate, const RECTL* destIn,
                const RECTL* sourceIn, POINTL* sourcePoint, POINTL* maskPoint, BRUSHOBJ* brush, POINTL* brushOrigin,
                ROP4 rop) {
  UmPdev* pdev = um_PdevOfSurface(target);
  if (!bValidatePDEV(pdev) || destIn == nullptr) {
    fail87();
    return FALSE;
  }
  if (um_IsBroken(pdev)) return FALSE;
  KvtJob& job = pdev->job;
  if (um_informStartDDI(pdev) != 0) return um_IsBroken(pdev) ? FALSE : TRUE;
  if (pdev->writer == nullptr) return FALSE;
  const RECTL dest = local_Ordered(*destIn);
  rop &= 0xFFFF;
  const DWORD fore = rop & 0xFF, back = (rop >> 8) & 0xFF;
  if (job.jobInfo.hostBased && fore != back) {
    if (!FlushPendingImage(pdev)) return FALSE;
    RECTL d = *destIn;
    return EngBitBlt(target, source, mask, clip, xlate, &d, sourcePoint, maskPoint, brush, brushOrigin, rop);
  }
  if (rop == 0xAAAA) return FlushPendingImage(pdev);
  if (rop == 0x0000 || rop == 0xFFFF) return local_SolidBox(pdev, clip, dest, rop == 0 ? 0 : kWhite);
  if (std::find(std::begin(kSourceless), std::end(kSourceless), rop) != std::end(kSourceless)) {
    return local_PatternBox(pdev, clip, dest, brush, brushOrigin, rop);
  }
  if (fore == back) mask = nullptr;
  const BYTE kind = mask != nullptr && maskPoint != nullptr ? kKindRop4 : kKindRop3;
  const DWORD code = kind == kKindRop4 ? rop : fore;
  RECTL sourceRect{};
  if (sourceIn != nullptr) {
    sourceRect = local_Ordered(*sourceIn);
  } else {
    const POINTL p = sourcePoint != nullptr ? *sourcePoint : POINTL{0, 0};
    sourceRect = {p.x, p.y, p.x + (dest.right - dest.left), p.y + (dest.bottom - dest.top)};
  }
  if (source != nullptr) {
    int state = 0;
    if (ColorJudge_SetupObject(pdev, source, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top,
                               ConvertBpp(source->iBitmapFormat), kind, code, UM_BAND_MARKER, &state) != 0) {
      return FALSE;
    }
  }
  return local_ImageOutput(pdev, source, mask, maskPoint, clip, xlate, dest, sourceRect, brush, brushOrigin, kind,
                           code);
}

BOOL local_BlitMarked(SURFOBJ* target, SURFOBJ* source, SURFOBJ* mask, CLIPOBJ* clip, XLATEOBJ* xlate,
                      const RECTL* dest, const RECTL* sourceRect, POINTL* sourcePoint, POINTL* maskPoint,
                      BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop) {
  const BOOL drawn =
      local_Blit(target, source, mask, clip, xlate, dest, sourceRect, sourcePoint, maskPoint, brush, brushOrigin, rop);
  return local_Marked(um_PdevOfSurface(target), drawn);
}

}  // namespace

// --- the queue's life ------------------------------------------------------------------------------------------
BOOL FlushPendingImage(UmPdev* pdev) {
  if (pdev == nullptr) return FALSE;
  if (pdev->images.head == nullptr) return TRUE;
  if (pdev->writer == nullptr || !local_ConvertQueue(pdev)) {
    um_DiscardImages(pdev);
    return FALSE;
  }
  const BYTE request = local_Request(pdev);
  BOOL ok = TRUE;
  while (UmQueuedImage* e = pdev->images.head) {
    pdev->images.head = e->next;
    if (ok) ok = local_WriteImage(pdev, e, request);
    local_FreeEntry(pdev, e);
  }
  pdev->images = UmImageQueue{};
  return local_Marked(pdev, ok);
}

void um_DiscardImages(UmPdev* pdev) {
  if (pdev == nullptr) return;
  while (UmQueuedImage* e = pdev->images.head) {
    pdev->images.head = e->next;
    local_FreeEntry(pdev, e);
  }
  pdev->images = UmImageQueue{};
  pdev->band = UmBandJudge{};
}

void um_ReleaseImageWork(UmPdev* pdev) {
  if (pdev == nullptr) return;
  um_DiscardImages(pdev);
  if (UmImageWork* w = pdev->imageWork) {
    if (w->fileReady) imgTempFile_closeAndDelete(&w->file);
    imgrot_DeleteHandle(w->rotation);
    if (w->compressor != nullptr) Compress_FreeCompress32(w->compressor);
    HeapFree(pdev->heap, 0, w);
  }
  pdev->imageWork = nullptr;
}

DWORD um_PendingImageCount(const UmPdev* pdev) { return pdev != nullptr ? pdev->images.count : 0; }

int ColorJudge_SetupObject(UmPdev* pdev, SURFOBJ* source, LONG width, LONG height, ULONG bitsPerPixel, BYTE ropKind,
                           DWORD rop, DWORD marker, int* state) {
  if (pdev == nullptr || source == nullptr || state == nullptr) return -1;
  *state = 0;
  ColorConvParam* param = pdev->color;
  // Bands matter only to the outside colour module.
  if (param == nullptr || param->module.handle == 0 || local_Setting(pdev, kDdmColorModule) == 0) return 0;
  UmBandJudge& j = pdev->band;
  const bool deep = bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32;
  const auto w = static_cast<DWORD>(std::max<LONG>(width, 0)), h = static_cast<DWORD>(std::max<LONG>(height, 0));
  if (!deep || ropKind != kKindRop3 || rop != kSourceCopy || marker != UM_BAND_MARKER) {
    *state = UM_BAND_OTHER;
  } else if (j.marker != marker || j.bitsPerPixel != bitsPerPixel) {
    *state = UM_BAND_NEW;
  } else {
    *state = kvtBand_Continues(&j.bands, w, h, (local_Setting(pdev, kDdmLinkAll) & 0xFF) == 1) ? UM_BAND_CONTINUE
                                                                                                : UM_BAND_NEW;
  }
  if (*state != UM_BAND_CONTINUE && !FlushPendingImage(pdev)) return -1;
  if (*state == UM_BAND_NEW) j = {marker, bitsPerPixel, {w, h, w, h}, 1};
  if (*state == UM_BAND_OTHER) j = UmBandJudge{};
  if (*state == UM_BAND_CONTINUE) j.banded = 1;
  return 0;
}

// --- entry points ----------------------------------------------------------------------------------------------
BOOL um::DDI_DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                         POINTL* pptlSrc) {
  if (psoDest == nullptr || prclDest == nullptr) {
    fail87();
    return FALSE;
  }
  // A source that is not a plain bitmap cannot be read: the area is erased to white.
  if (psoSrc != nullptr && psoSrc->iType != STYPE_BITMAP) {
    RECTL d = *prclDest;
    return EngBitBlt(psoDest, nullptr, nullptr, pco, nullptr, &d, nullptr, nullptr, nullptr, nullptr, 0xFFFF);
  }
  if (psoDest->iType != STYPE_DEVICE) {
    fail87();
    return FALSE;
  }
  return local_BlitMarked(psoDest, psoSrc, nullptr, pco, pxlo, prclDest, nullptr, pptlSrc, nullptr, nullptr, nullptr,
                          0xCCCC);
}

BOOL um::DDI_DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                           COLORADJUSTMENT*, POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG) {
  return local_BlitMarked(psoDest, psoSrc, psoMask, pco, pxlo, prclDest, prclSrc, nullptr, pptlMask, nullptr, nullptr,
                          0xCCCC);
}

BOOL um::DDI_DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                       ROP4 rop4) {
  return local_BlitMarked(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, nullptr, pptlSrc, pptlMask, pbo, pptlBrush,
                          rop4);
}

BOOL um::DDI_DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                              COLORADJUSTMENT*, POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask, ULONG,
                              BRUSHOBJ* pbo, DWORD rop4) {
  return local_BlitMarked(psoDest, psoSrc, psoMask, pco, pxlo, prclDest, prclSrc, nullptr, pptlMask, pbo, nullptr,
                          static_cast<ROP4>(rop4));
}
