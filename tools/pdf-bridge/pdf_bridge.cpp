/*
 * Plays PDF pages onto an engine device: MuPDF interprets a page and calls the dev_* callbacks,
 * which hand each drawing call to a Bridge that turns it into engine calls with a clip built from
 * its own clip stack. A fill is held back one step so a stroke of the same path can join it, so
 * whatever draws or changes the clip flushes first. Tiling patterns are recorded and replayed per
 * step; images may come from ImageAhead, whose threads read later pages through their own
 * contexts. What the engine cannot express is counted in the page report. The zk_pdf_* functions
 * are the entry points.
 */
#include "tools/pdf-bridge/pdf_bridge.h"

extern "C" {
#include <mupdf/fitz.h>
}

#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/font.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

// The low byte is the foreground mix and the high byte the background mix; both are R2_COPYPEN (13
// = 0x0D), so the brush or pen colour replaces what is there.
constexpr MIX kCopyPen = 0x0D0D;
constexpr ULONG kColorOnColor = 3;  // StretchBlt mode: drop rows and columns

// One context per use: MuPDF contexts are not shared between threads.
struct Context {
  fz_context* ctx = nullptr;
  fz_document* doc = nullptr;
  std::string error;

  // On false, error holds the message and the destructor still releases whatever was made, so a
  // caller can just return.
  bool open(const std::string& path) {
    ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx) {
      error = "cannot make a MuPDF context";
      return false;
    }
    // fz_try is built on setjmp: a variable assigned inside it and read after an error has to be
    // named to fz_var, or the compiler may go on with an old copy of it.
    fz_var(doc);
    fz_try(ctx) {
      fz_register_document_handlers(ctx);
      doc = fz_open_document(ctx, path.c_str());
    }
    fz_catch(ctx) {
      error = path + ": " + fz_caught_message(ctx);
      doc = nullptr;
    }
    return doc != nullptr;
  }
  // The document is dropped through the context, so it goes first. Whatever else needs the context
  // must be declared after this object, so that it is destroyed before it.
  ~Context() {
    if (doc) fz_drop_document(ctx, doc);
    if (ctx) fz_drop_context(ctx);
  }
};

FIX to_fix(float v) {
  const double f = std::clamp(static_cast<double>(v) * 16.0, -134217727.0, 134217727.0);
  return static_cast<FIX>(std::lround(f));
}
POINTFIX fix_point(fz_point p) { return {to_fix(p.x), to_fix(p.y)}; }

// A path of MuPDF's in device space as an engine path.
struct PathBuild {
  ZkPath* path;
  fz_matrix ctm;
  bool any = false;
};
// A move alone does not set any: it begins a subpath but draws nothing.
void walk_move(fz_context*, void* arg, float x, float y) {
  auto* b = static_cast<PathBuild*>(arg);
  PATHOBJ_bMoveTo(&b->path->po, fix_point(fz_transform_point_xy(x, y, b->ctm)));
}
void walk_line(fz_context*, void* arg, float x, float y) {
  auto* b = static_cast<PathBuild*>(arg);
  POINTFIX p = fix_point(fz_transform_point_xy(x, y, b->ctm));
  PATHOBJ_bPolyLineTo(&b->path->po, &p, 1);
  b->any = true;
}
// The two control points and the end point go over as one Bézier segment; the start is the path's
// current point.
void walk_curve(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
  auto* b = static_cast<PathBuild*>(arg);
  POINTFIX p[3] = {fix_point(fz_transform_point_xy(x1, y1, b->ctm)), fix_point(fz_transform_point_xy(x2, y2, b->ctm)),
                   fix_point(fz_transform_point_xy(x3, y3, b->ctm))};
  PATHOBJ_bPolyBezierTo(&b->path->po, p, 3);
  b->any = true;
}
void walk_close(fz_context*, void* arg) { PATHOBJ_bCloseFigure(&static_cast<PathBuild*>(arg)->path->po); }

// The null entries are the walker's optional forms (quadratic, the two short curves, rectangle).
// MuPDF breaks those down into the four calls given here, so a rectangle arrives as a move, lines
// and a close.
const fz_path_walker kWalker = {walk_move, walk_line, walk_curve, walk_close, nullptr, nullptr, nullptr, nullptr};

// Null for a path without any segment.
std::unique_ptr<ZkPath> engine_path(fz_context* ctx, const fz_path* path, fz_matrix ctm) {
  auto p = zk_eng_path();
  PathBuild b{p.get(), ctm};
  fz_walk_path(ctx, path, &kWalker, &b);
  // Callers take null as nothing to draw; a path of moves and closes alone ends here too.
  if (!b.any) return nullptr;
  return p;
}

// Packs the colour as 0xRRGGBB, each part rounded and clamped to 0-255: (1, 0.5, 0) gives
// 0xFF8000, as 0.5 * 255 = 127.5 rounds to 128. Without a colour space or components the result is
// black.
ULONG to_rgb(fz_context* ctx, fz_colorspace* cs, const float* color, fz_color_params params) {
  float rgb[3] = {0, 0, 0};
  if (cs && color) fz_convert_color(ctx, cs, color, fz_device_rgb(ctx), rgb, nullptr, params);
  auto byte = [](float v) { return static_cast<ULONG>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); };
  return (byte(rgb[0]) << 16) | (byte(rgb[1]) << 8) | byte(rgb[2]);
}

// MuPDF's calls that may throw, each on its own so that no caller's locals
// live across its error jump.
fz_path* outline_glyph(fz_context* ctx, fz_font* font, int gid, fz_matrix m) {
  // Null stands for a glyph MuPDF could not outline, and callers pass over it. Otherwise the
  // caller owns the path and drops it.
  fz_path* glyph = nullptr;
  fz_var(glyph);
  fz_try(ctx) { glyph = fz_outline_glyph(ctx, font, gid, m); }
  fz_catch(ctx) { glyph = nullptr; }
  return glyph;
}

// The glyph's own drawing calls dev before this returns, so on false a part of the glyph may
// already be drawn.
bool run_t3_glyph(fz_context* ctx, fz_font* font, int gid, fz_matrix m, fz_device* dev) {
  bool ok = true;
  fz_var(ok);
  fz_try(ctx) { fz_run_t3_glyph(ctx, font, gid, m, dev); }
  fz_catch(ctx) { ok = false; }
  return ok;
}

// The image's pixels at the size the transform shows them, in RGB with its
// alpha when rgb is set; null when it does not decode.
fz_pixmap* image_pixmap(fz_context* ctx, fz_image* img, fz_matrix ctm, bool rgb) {
  fz_pixmap* pix = nullptr;
  fz_pixmap* out = nullptr;
  fz_var(pix);
  fz_var(out);
  fz_try(ctx) {
    int w = 0, h = 0;
    // The transform lets MuPDF decode at a reduced size when the image is shown small. The pixmap
    // need not match the destination exactly, so callers scale by the pixmap's own width and
    // height.
    pix = fz_get_pixmap_from_image(ctx, img, nullptr, &ctm, &w, &h);
    // Samples already in the device's colour space are read as they are.
    const bool as_is = !rgb || fz_pixmap_colorspace(ctx, pix) == fz_device_rgb(ctx);
    // Keeping takes a second reference, so the drop of pix below is right in both cases and out
    // stays with the caller.
    out = as_is ? fz_keep_pixmap(ctx, pix)
                : fz_convert_pixmap(ctx, pix, fz_device_rgb(ctx), nullptr, nullptr, fz_default_color_params, 1);
  }
  fz_always(ctx) { fz_drop_pixmap(ctx, pix); }
  fz_catch(ctx) { out = nullptr; }
  return out;
}

// Paints the shading into an RGB pixmap with alpha that covers just box, four bytes a pixel, which
// the caller reads and drops. Null on any MuPDF error.
fz_pixmap* shade_pixmap(fz_context* ctx, fz_shade* shade, fz_matrix ctm, fz_irect box, fz_color_params params) {
  fz_pixmap* pix = nullptr;
  fz_var(pix);
  fz_try(ctx) {
    pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 1);
    // Cleared to transparent, so pixels the shading does not reach keep alpha 0 and fill_shade can
    // mask them out.
    fz_clear_pixmap(ctx, pix);
    fz_paint_shade(ctx, shade, nullptr, ctm, pix, params, box, nullptr, nullptr);
  }
  fz_catch(ctx) {
    fz_drop_pixmap(ctx, pix);
    pix = nullptr;
  }
  return pix;
}

// A display list and a device recording into it; false when out of memory.
bool new_recording(fz_context* ctx, fz_display_list** list, fz_device** dev) {
  *list = nullptr;
  *dev = nullptr;
  bool ok = true;
  fz_var(ok);
  fz_try(ctx) {
    *list = fz_new_display_list(ctx, fz_infinite_rect);
    *dev = fz_new_list_device(ctx, *list);
  }
  fz_catch(ctx) {
    // The list may exist already when making the device fails. Dropping null does nothing, so this
    // covers both failures, and the caller gets two nulls.
    fz_drop_display_list(ctx, *list);
    *list = nullptr;
    ok = false;
  }
  return ok;
}

// Ends a recording. The device is dropped whether or not closing worked, so the caller must not
// use it again; the display list stays the caller's to drop.
bool close_recording(fz_context* ctx, fz_device* dev) {
  bool ok = true;
  fz_var(ok);
  fz_try(ctx) { fz_close_device(ctx, dev); }
  fz_catch(ctx) { ok = false; }
  fz_drop_device(ctx, dev);
  return ok;
}

// Plays the list with ctm applied after the matrices it was recorded with. The infinite rectangle
// keeps MuPDF from leaving out anything by position; the clips of the receiving device do the
// cutting.
bool play_recording(fz_context* ctx, fz_display_list* list, fz_device* dev, fz_matrix ctm) {
  bool ok = true;
  fz_var(ok);
  fz_try(ctx) { fz_run_display_list(ctx, list, dev, ctm, fz_infinite_rect, nullptr); }
  fz_catch(ctx) { ok = false; }
  return ok;
}

// A failed count gives 0, which puts every page number out of range for the callers.
int count_pages(fz_context* ctx, fz_document* doc) {
  int n = 0;
  fz_var(n);
  fz_try(ctx) { n = fz_count_pages(ctx, doc); }
  fz_catch(ctx) { n = 0; }
  return n;
}

// index counts from 0, while page numbers elsewhere count from 1, so callers pass number - 1. The
// error is written only when error is not null.
fz_page* load_page(fz_context* ctx, fz_document* doc, int index, std::string* error) {
  fz_page* page = nullptr;
  fz_var(page);
  fz_try(ctx) { page = fz_load_page(ctx, doc, index); }
  fz_catch(ctx) {
    page = nullptr;
    if (error) *error = fz_caught_message(ctx);
  }
  return page;
}

bool run_page(fz_context* ctx, fz_page* page, fz_device* dev, fz_matrix ctm, std::string* error) {
  bool ok = true;
  fz_var(ok);
  fz_try(ctx) {
    fz_run_page(ctx, page, dev, ctm, nullptr);
    // Closing makes the device finish, which for the Bridge draws a held-back fill. An error in
    // the run skips this line, so zk_pdf_play flushes the Bridge itself afterwards.
    fz_close_device(ctx, dev);
  }
  fz_catch(ctx) {
    ok = false;
    if (error) *error = fz_caught_message(ctx);
  }
  return ok;
}

// Boxes that do not meet give an empty box, never a negative size: 0-10 and 20-30 give left 20 and
// right 10, and right is then raised to 20.
RECTL intersect(const RECTL& a, const RECTL& b) {
  RECTL r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}
bool empty(const RECTL& r) { return r.right <= r.left || r.bottom <= r.top; }
// Rounds each edge to the nearest pixel, so two images that share an edge at 10.4 both put it at
// 10, without gap or overlap. A box from 10.2 to 10.4 becomes empty.
RECTL device_box(fz_rect r) {
  return {static_cast<LONG>(std::lround(r.x0)), static_cast<LONG>(std::lround(r.y0)),
          static_cast<LONG>(std::lround(r.x1)), static_cast<LONG>(std::lround(r.y1))};
}

// Equal edges count as contained.
bool contains(const RECTL& outer, const RECTL& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// The pixels two regions share (each region's rectangles do not overlap,
// so neither do the pieces).
ZkRegion region_intersect(const ZkRegion& a, const ZkRegion& b) {
  ZkRegion out;
  // Each rectangle of one is cut with each of the other, so 3 and 4 rectangles take 12 cuts; the
  // empty results are left out.
  for (const RECTL& ra : a)
    for (const RECTL& rb : b) {
      RECTL r = intersect(ra, rb);
      if (!empty(r)) out.push_back(r);
    }
  // Pairing leaves the pieces in no useful order; sorting puts them top to bottom, then left to
  // right.
  std::sort(out.begin(), out.end(),
            [](const RECTL& x, const RECTL& y) { return x.top != y.top ? x.top < y.top : x.left < y.left; });
  return out;
}

// One entry of the clip stack. clip() asks only whether kind is path: the other two kinds cut by
// box alone, and outline is set for path entries only.
struct ClipEntry {
  enum Kind { rect, path, bounds_only } kind = rect;
  RECTL box{};  // the rectangle, or the bounds of the path
  std::unique_ptr<ZkPath> outline;
  bool winding = true;
};

// An engine bitmap and its locked surface.
struct Bitmap {
  // With bits given the bitmap lies over the caller's memory, which must then outlive this object.
  // so is null when the bitmap could not be made or locked, and has to be tested before row() is
  // used.
  HBITMAP handle = nullptr;
  SURFOBJ* so = nullptr;
  // Over bits the caller keeps (rows of stride bytes) when bits is given.
  Bitmap(LONG w, LONG h, ULONG format, LONG stride = 0, BYTE* bits = nullptr) {
    // Top-down, so row 0 is the top row, the order in which the pixel loops here fill it.
    handle = EngCreateBitmap({w, h}, stride, format, BMF_TOPDOWN, bits);
    if (handle) so = EngLockSurface(handle);
  }
  // The surface is unlocked before it is deleted, and each step runs only if its counterpart
  // worked.
  ~Bitmap() {
    if (so) EngUnlockSurface(so);
    if (handle) EngDeleteSurface(handle);
  }
  // A copy would unlock and delete the same handle a second time.
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  BYTE* row(LONG y) const { return static_cast<BYTE*>(so->pvScan0) + static_cast<std::ptrdiff_t>(y) * so->lDelta; }
};

// The engine faces of a document's fonts, for all its pages: a font keeps
// its face, and with it the realizations the device holds, from page to page.
// Each font is held so its address names it until the end.
struct DocumentFaces {
  fz_context* ctx;
  // Null is stored as well, so a font that failed once is not tried again on later pages.
  std::map<fz_font*, std::shared_ptr<ZkFontFace>> faces;  // null: the engine cannot read it
  explicit DocumentFaces(fz_context* c) : ctx(c) {}
  DocumentFaces(const DocumentFaces&) = delete;
  DocumentFaces& operator=(const DocumentFaces&) = delete;
  // Gives back the reference face_of took for each key. This needs the context, so the object must
  // go before the Context it was made from.
  ~DocumentFaces() {
    for (auto& [font, face] : faces) fz_drop_font(ctx, font);
  }
};

// The pixel buffers come from malloc and calloc, so they must go back through free and not delete.
struct FreeBytes {
  void operator()(BYTE* p) const { std::free(p); }
};

// An image in the form the engine takes it: 24-bit rows as the image lies on
// the device (turned and mirrored by the transform) and, where it has
// transparent pixels, a 1-bit mask; rows padded to 32 bits as a bitmap's are.
struct PreparedImage {
  // undecodable is the starting value, so the early return for an image without a pixmap already
  // carries it. The bits are to be used only when the result is ready.
  enum Result { ready, undecodable, too_large, no_mask } result = undecodable;
  LONG width = 0, height = 0;
  LONG stride = 0, mask_stride = 0;
  std::unique_ptr<BYTE, FreeBytes> bits, mask;
  bool partial = false;  // some pixels neither opaque nor clear
};

// Decodes the image at the size the transform draws it and lays it out for the engine.
PreparedImage prepare_image(fz_context* ctx, fz_image* img, fz_matrix ctm) {
  PreparedImage out;
  fz_pixmap* rgb = image_pixmap(ctx, img, ctm, true);
  if (!rgb) return out;
  // No a and no d means a quarter turn, where device x follows the image's y. Width and height
  // then change places below.
  const bool turned = std::fabs(ctm.a) < 1e-6f && std::fabs(ctm.d) < 1e-6f;
  const int w = fz_pixmap_width(ctx, rgb), h = fz_pixmap_height(ctx, rgb);
  const int n = fz_pixmap_components(ctx, rgb);
  const bool has_alpha = fz_pixmap_alpha(ctx, rgb);
  const unsigned char* samples = fz_pixmap_samples(ctx, rgb);
  const std::ptrdiff_t stride = fz_pixmap_stride(ctx, rgb);
  const LONG sw = turned ? h : w, sh = turned ? w : h;
  // The engine's limits for a bitmap.
  const std::uint64_t row = (static_cast<std::uint64_t>(sw > 0 ? sw : 0) * 24 + 31) / 32 * 4;
  // The row size is worked out in 64 bits so the product cannot wrap, with 1 GiB as the largest
  // bitmap. A row of 5 pixels is 120 bits, rounded up to 128, so 16 bytes with one of padding.
  if (sw <= 0 || sh <= 0 || row * static_cast<std::uint64_t>(sh) > (1ull << 30)) {
    fz_drop_pixmap(ctx, rgb);
    out.result = PreparedImage::too_large;
    return out;
  }
  // malloc leaves the memory unset; the loops below write each pixel, and the padding is cleared
  // separately.
  out.bits.reset(static_cast<BYTE*>(std::malloc(static_cast<std::size_t>(row * sh))));
  if (!out.bits) {
    fz_drop_pixmap(ctx, rgb);
    out.result = PreparedImage::too_large;
    return out;
  }
  out.width = sw;
  out.height = sh;
  out.stride = static_cast<LONG>(row);
  auto out_row = [&](LONG y) { return out.bits.get() + static_cast<std::ptrdiff_t>(y) * out.stride; };
  // One bit a pixel, rounded up to whole 32-bit words: 33 pixels take 8 bytes.
  const LONG mask_row = (sw + 31) / 32 * 4;
  // Device x is a*x + c*y and device y is b*x + d*y. With a quarter turn c and b alone are left,
  // so their signs tell the mirroring; otherwise a and d do.
  const bool flip_x = turned ? ctm.c < 0 : ctm.a < 0;
  const bool flip_y = turned ? ctm.b < 0 : ctm.d < 0;
  // Upright opaque colour rows, the common case, are copied a row at a time.
  const bool rows = !turned && !flip_x && n == 3 && !has_alpha;
  // Sets the 0 to 3 padding bytes at the end of each row, which no pixel loop touches.
  for (LONG y = 0; y < sh; ++y) std::memset(out_row(y) + 3 * static_cast<std::ptrdiff_t>(sw), 0, row - 3 * sw);
  for (LONG y = 0; rows && y < sh; ++y) {
    // A mirrored image is read from its last row upwards while the output still runs downwards.
    const unsigned char* in = samples + (flip_y ? sh - 1 - y : y) * stride;
    BYTE* o = out_row(y);
    for (LONG x = 0; x < sw; ++x, in += 3, o += 3) {
      // MuPDF's samples are red, green, blue; the engine's 24-bit rows are blue, green, red.
      o[0] = in[2];
      o[1] = in[1];
      o[2] = in[0];
    }
  }
  for (LONG y = 0; !rows && y < sh; ++y) {
    BYTE* o = out_row(y);
    for (LONG x = 0; x < sw; ++x) {
      // Goes from the output pixel back to the sample: mirroring first, then the swap of axes.
      // With a turned 4 x 2 image (output 2 x 4) and no mirroring, output x=1, y=3 gives u=3, v=1:
      // column 3 of row 1.
      LONG dx = flip_x ? sw - 1 - x : x, dy = flip_y ? sh - 1 - y : y;
      LONG u = turned ? dy : dx, v = turned ? dx : dy;
      const unsigned char* px = samples + v * stride + static_cast<std::ptrdiff_t>(u) * n;
      o[3 * x] = px[2];
      o[3 * x + 1] = px[1];
      o[3 * x + 2] = px[0];
      // The mask is made at the first pixel that is not opaque, so a fully opaque image ends
      // without one and is drawn by a plain copy.
      if (has_alpha && px[3] != 255) {
        if (!out.mask) {
          out.mask.reset(static_cast<BYTE*>(std::calloc(static_cast<std::size_t>(mask_row) * sh, 1)));
          if (!out.mask) {
            // Without room for its mask the image is given up whole: the colour bits go too, and
            // the result tells the caller not to draw.
            fz_drop_pixmap(ctx, rgb);
            out.bits.reset();
            out.result = PreparedImage::no_mask;
            return out;
          }
          out.mask_stride = mask_row;
          // Every pixel starts as opaque (bit 1). That is right for those already passed, since
          // all of them had alpha 255.
          for (LONG yy = 0; yy < sh; ++yy) std::memset(out.mask.get() + yy * mask_row, 0xFF, (sw + 7) / 8);
        }
        // Alpha 255 is already excluded here, so this marks 1 to 254: values a 1-bit mask can only
        // round.
        if (px[3] != 0) out.partial = true;
        // Alpha 127 becomes clear and 128 stays opaque. The leftmost pixel is the highest bit:
        // x=10 is byte 1, bit 0x20.
        if (px[3] < 128) out.mask.get()[y * mask_row + x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
      }
    }
  }
  fz_drop_pixmap(ctx, rgb);
  out.result = PreparedImage::ready;
  return out;
}

// What makes two images of two openings of one document decode alike: the
// image's description and its compressed bytes. Kinds whose parameters hold
// objects of their opening (JBIG2's globals) and images MuPDF holds decoded
// are not compared, nor read ahead.
struct ImageIdentity {
  int w = 0, h = 0, n = 0, bpc = 0;
  unsigned flags = 0;
  int cs_n = 0;
  std::string cs_name;
  bool has_mask = false;
  int colorkey[FZ_MAX_COLORS * 2] = {};
  float decode[FZ_MAX_COLORS * 2] = {};
  int type = 0;
  // Filled per compression type and zero elsewhere, so the whole array can be compared whichever
  // type it is.
  int params[8] = {};
  fz_matrix ctm{};
};

// Fills id and points data at the compressed bytes, which still belong to the image's buffer: they
// may be used only while the image lives. False means the image cannot be compared. The colour
// space name is a string, so this can throw std::bad_alloc.
bool identity_of(fz_context* ctx, fz_image* img, fz_matrix ctm, ImageIdentity* id, const unsigned char** data,
                 std::size_t* size) {
  fz_compressed_buffer* cb = fz_compressed_image_buffer(ctx, img);
  if (!cb || !cb->buffer) return false;
  const fz_compression_params& p = cb->params;
  switch (p.type) {
    case FZ_IMAGE_JPEG:
      id->params[0] = p.u.jpeg.color_transform;
      break;
    case FZ_IMAGE_JPX:
      id->params[0] = p.u.jpx.smask_in_data;
      break;
    case FZ_IMAGE_FLATE:
      id->params[0] = p.u.flate.columns;
      id->params[1] = p.u.flate.colors;
      id->params[2] = p.u.flate.predictor;
      id->params[3] = p.u.flate.bpc;
      break;
    case FZ_IMAGE_LZW:
      id->params[0] = p.u.lzw.columns;
      id->params[1] = p.u.lzw.colors;
      id->params[2] = p.u.lzw.predictor;
      id->params[3] = p.u.lzw.bpc;
      id->params[4] = p.u.lzw.early_change;
      break;
    case FZ_IMAGE_FAX:
      id->params[0] = p.u.fax.columns;
      id->params[1] = p.u.fax.rows;
      id->params[2] = p.u.fax.k;
      id->params[3] = p.u.fax.end_of_line;
      id->params[4] = p.u.fax.encoded_byte_align;
      id->params[5] = p.u.fax.end_of_block;
      id->params[6] = p.u.fax.black_is_1;
      id->params[7] = p.u.fax.damaged_rows_before_error;
      break;
    case FZ_IMAGE_RAW:
    case FZ_IMAGE_RLD:
      break;
    // Any other type is refused, and take() and read() then leave the image to the drawing.
    default:
      return false;
  }
  id->type = p.type;
  id->w = img->w;
  id->h = img->h;
  id->n = img->n;
  id->bpc = img->bpc;
  // Each flag gets its own bit; the shifts bind tighter than the ors. Interpolate and use_decode
  // alone give 2 + 8 = 10.
  id->flags = img->imagemask | img->interpolate << 1 | img->use_colorkey << 2 | img->use_decode << 3 |
              img->invert_cmyk_jpeg << 4 | img->decoded << 5 | img->scalable << 6;
  if (img->colorspace) {
    id->cs_n = fz_colorspace_n(ctx, img->colorspace);
    id->cs_name = fz_colorspace_name(ctx, img->colorspace);
  }
  id->has_mask = img->mask != nullptr;
  std::memcpy(id->colorkey, img->colorkey, sizeof id->colorkey);
  std::memcpy(id->decode, img->decode, sizeof id->decode);
  // Part of the identity because size, turning and mirroring of the prepared rows all follow from
  // the transform.
  id->ctm = ctm;
  unsigned char* bytes = nullptr;
  *size = fz_buffer_storage(ctx, cb->buffer, &bytes);
  *data = bytes;
  return true;
}

// Arrays and matrices are compared byte by byte. Floats that are equal but stored differently,
// such as 0 and -0, count as different, which costs one more decode and never a wrong image.
bool same_identity(const ImageIdentity& a, const ImageIdentity& b) {
  return a.w == b.w && a.h == b.h && a.n == b.n && a.bpc == b.bpc && a.flags == b.flags && a.cs_n == b.cs_n &&
         a.cs_name == b.cs_name && a.has_mask == b.has_mask && a.type == b.type &&
         std::memcmp(a.colorkey, b.colorkey, sizeof a.colorkey) == 0 &&
         std::memcmp(a.decode, b.decode, sizeof a.decode) == 0 && std::memcmp(a.params, b.params, sizeof a.params) == 0 &&
         std::memcmp(&a.ctm, &b.ctm, sizeof a.ctm) == 0;
}

// Reads the pages' images ahead: from the first page with an image on,
// threads of their own, each with the document opened anew, run the pages
// (each thread every readers-th page, at most readers pages ahead of the
// drawing) and decode every image a page draws
// outside tiles and soft masks, so that decoding the next pages overlaps
// drawing and spooling this one. The drawing takes the n-th image of a page
// when its own n-th image is the same; any other it decodes itself.
class ImageAhead {
 public:
  // Starts no thread: that waits for the first take() that can use one. readers must be at least
  // 1, as the reading loop steps by it; zk_pdf_play builds this object only for a positive number.
  ImageAhead(const std::string& path, const std::vector<int>& pages, fz_matrix ctm, RECTL surface, std::size_t readers)
      : path_(path), pages_(pages), ctm_(ctm), surface_(surface), readers_(readers), state_(pages.size()) {}
  ~ImageAhead() {
    {
      // The lock ends with this block, before the joins: the threads need the mutex to see stop_
      // and finish, so joining with it held would hang.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    // A reader in the middle of a page runs that page to its end but starts no further decoding,
    // as read() looks at stop_.
    for (std::thread& t : threads_) t.join();
  }
  ImageAhead(const ImageAhead&) = delete;
  ImageAhead& operator=(const ImageAhead&) = delete;

  // The drawing is at page index: what is held for earlier pages goes.
  void at_page(std::size_t index) {
    {
      // Moving drawing_ on also frees the readers to go further: with 2 readers and the drawing at
      // index 3, pages up to index 5 may be read. It has to be called for a page before its images
      // are taken.
      std::lock_guard lock(mutex_);
      drawing_ = index;
      std::erase_if(held_, [&](const Held& h) { return h.page < index; });
    }
    changed_.notify_all();
  }

  // The image read ahead as the seq-th one of the page, if it is this one.
  bool take(std::size_t page, int seq, fz_context* ctx, fz_image* img, fz_matrix ctm, PreparedImage* out) {
    // Runs on the drawing's thread and may block until the reader has come to image seq. False in
    // any case means that the caller decodes the image itself.
    ImageIdentity mine;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    if (page >= state_.size() || !identity_of(ctx, img, ctm, &mine, &data, &size)) return false;
    // The readers start at the first image that could be read ahead: pages
    // of text alone cost no second reading.
    if (!started_) start(page);
    std::unique_lock lock(mutex_);
    // Waits for the image or for the end of its page. done is also set for pages that could not be
    // read, so the wait ends for those as well.
    changed_.wait(lock, [&] { return state_[page].done || state_[page].last_seq >= seq; });
    auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.page == page && h.seq == seq; });
    // The reader passed this image without keeping it, for instance because it lies in a soft mask
    // or off the surface, or memory ran out.
    if (it == held_.end()) return false;
    Held h = std::move(*it);
    held_.erase(it);
    // The comparison below may run over a large image, and the readers need the mutex to go on. h
    // is already out of the shared list, so no lock is needed for it.
    lock.unlock();
    // The number alone does not prove the match: description, size and compressed bytes must agree
    // too. An entry that differs is thrown away with h.
    if (!same_identity(h.id, mine) || h.data.size() != size || (size && std::memcmp(h.data.data(), data, size) != 0))
      return false;
    *out = std::move(h.image);
    return true;
  }

 private:
  // A reading context's store: its images are handed on, not kept long.
  static constexpr std::size_t kStore = std::size_t{64} << 20;

  struct Held {
    std::size_t page = 0;
    int seq = 0;
    ImageIdentity id;
    std::vector<unsigned char> data;  // the compressed bytes, to be sure of the match
    PreparedImage image;
  };
  struct PageState {
    // -1 stands for none yet, so a wait for image 0 does not end too early.
    int last_seq = -1;  // the images read so far
    bool done = false;  // all read, or none will be
  };
  struct Device {
    // Must be the first member: MuPDF hands back an fz_device pointer, which of() casts to this
    // type. MuPDF allocates derived devices zeroed, so seq, tiles and masks start at 0.
    fz_device super;
    ImageAhead* owner;
    std::size_t page;
    int seq;
    int tiles;  // inside a tile: recorded by the drawing, not drawn as it comes
    int masks;  // inside a soft mask's drawing: not drawn at all
  };

  static Device* of(fz_device* d) { return reinterpret_cast<Device*>(d); }
  // Images within tiles are neither read nor numbered, just as the drawing gives them no number
  // when it replays the tile.
  static void fill_image(fz_context* ctx, fz_device* d, fz_image* img, fz_matrix ctm, float, fz_color_params) {
    if (!of(d)->tiles) of(d)->owner->read(ctx, of(d), img, ctm);
  }
  static int begin_tile(fz_context*, fz_device* d, fz_rect, fz_rect, float, float, fz_matrix, int) {
    ++of(d)->tiles;
    // 0 tells MuPDF that the tile's content is still to be drawn, so its calls follow up to
    // end_tile.
    return 0;
  }
  static void end_tile(fz_context*, fz_device* d) {
    if (of(d)->tiles) --of(d)->tiles;
  }
  static void begin_mask(fz_context*, fz_device* d, fz_rect, int, fz_colorspace*, const float*, fz_color_params) {
    // Inside a tile images are ignored anyway, so masks are counted only outside; end_mask uses
    // the same test to keep the pair in step.
    if (!of(d)->tiles) ++of(d)->masks;
  }
  static void end_mask(fz_context*, fz_device* d) {
    if (!of(d)->tiles && of(d)->masks) --of(d)->masks;
  }

  void read(fz_context* ctx, Device* dev, fz_image* img, fz_matrix ctm) {
    const std::size_t page = dev->page;
    // Counted before any test: dev_fill_image also numbers images that it then does not draw, such
    // as those in a soft mask. Skipping one here would shift all later numbers of the page.
    const int seq = dev->seq++;
    Held h;
    h.page = page;
    h.seq = seq;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    bool wanted = false;
    // identity_of copies the colour space name and may run out of memory; wanted then stays false.
    try {
      wanted = dev->masks == 0 && identity_of(ctx, img, ctm, &h.id, &data, &size) &&
               !empty(intersect(device_box(fz_transform_rect(fz_unit_rect, ctm)), surface_));
    } catch (const std::bad_alloc&) {
    }
    if (wanted) {
      std::lock_guard lock(mutex_);
      // Skips the decoding when the work is ending or the drawing has already passed this page.
      wanted = !stop_ && drawing_ <= page;
    }
    // Nothing may be thrown back through MuPDF: an image that cannot be
    // held is left to the drawing.
    try {
      if (wanted) {
        // The bytes are copied because the image may be gone once this page is dropped, while the
        // entry waits for the drawing.
        h.data.assign(data, data + size);
        // Decoding runs without the lock, so the readers work side by side and the drawing is not
        // held up.
        h.image = prepare_image(ctx, img, ctm);
      }
      std::lock_guard lock(mutex_);
      // Asked again, as the drawing may have moved on during the decoding; at_page has then
      // already cleared that page, and the entry would only take up memory.
      if (wanted && drawing_ <= page) held_.push_back(std::move(h));
    } catch (const std::bad_alloc&) {
    }
    {
      // Set after the entry is in the list, so a take() that wakes finds it. It is set for images
      // not kept as well, since the drawing would otherwise wait for a number that comes only with
      // a later image or the page's end.
      std::lock_guard lock(mutex_);
      state_[page].last_seq = seq;
    }
    changed_.notify_all();
  }

  // The body of one reader thread, with its own context and its own opening of the document. If
  // either fails, the loop still runs and marks its pages done, so the drawing never waits for
  // them.
  void run(std::size_t first) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, kStore);
    fz_document* doc = nullptr;
    if (ctx) {
      fz_var(doc);
      fz_try(ctx) {
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, path_.c_str());
      }
      fz_catch(ctx) { doc = nullptr; }
    }
    const int count = doc ? count_pages(ctx, doc) : 0;
    for (std::size_t i = first; i < pages_.size(); i += readers_) {
      {
        std::unique_lock lock(mutex_);
        // Holds the reader at most readers_ pages ahead, which bounds the decoded images kept. On
        // stop_ the wait ends at once, and the remaining pages are marked done without being
        // loaded.
        changed_.wait(lock, [&] { return stop_ || i <= drawing_ + readers_; });
      }
      const int number = pages_[i];
      // The same range test as in zk_pdf_play, so a bad page number is passed over here and
      // reported there.
      fz_page* page = doc && !stopping() && number >= 1 && number <= count ? load_page(ctx, doc, number - 1, nullptr)
                                                                          : nullptr;
      Device* dev = page ? new_device(ctx) : nullptr;
      if (dev) {
        dev->owner = this;
        dev->page = i;
        dev->super.fill_image = fill_image;
        dev->super.begin_tile = begin_tile;
        dev->super.end_tile = end_tile;
        dev->super.begin_mask = begin_mask;
        dev->super.end_mask = end_mask;
        // The result does not matter: images read before an error stay usable, and done below
        // releases the drawing for the rest.
        run_page(ctx, page, &dev->super, ctm_, nullptr);
        fz_drop_device(ctx, &dev->super);
      }
      if (page) fz_drop_page(ctx, page);
      {
        std::lock_guard lock(mutex_);
        state_[i].done = true;  // a page that did not load leaves its images to the drawing
      }
      changed_.notify_all();
    }
    if (doc) fz_drop_document(ctx, doc);
    if (ctx) fz_drop_context(ctx);
  }
  void start(std::size_t from) {
    started_ = true;
    // Shares the pages out in turn: from index 2 with 3 readers, the threads take 2, 5, 8 and so
    // on, 3, 6, 9 and 4, 7, 10. No more threads are started than there are pages left.
    for (std::size_t k = 0; k < readers_ && from + k < pages_.size(); ++k) {
      try {
        threads_.emplace_back([this, from, k] { run(from + k); });
      } catch (const std::system_error&) {
        // No thread: the drawing decodes that reader's pages itself.
        std::lock_guard lock(mutex_);
        for (std::size_t i = from + k; i < pages_.size(); i += readers_) state_[i].done = true;
      }
    }
  }
  static Device* new_device(fz_context* ctx) {
    Device* dev = nullptr;
    fz_var(dev);
    fz_try(ctx) { dev = fz_new_derived_device(ctx, Device); }
    fz_catch(ctx) { dev = nullptr; }
    return dev;
  }
  bool stopping() {
    std::lock_guard lock(mutex_);
    return stop_;
  }

  // The const members are set before any thread exists and never change, so the readers use them
  // without the lock.
  const std::string path_;
  const std::vector<int> pages_;
  const fz_matrix ctm_;
  const RECTL surface_;
  const std::size_t readers_;
  // Guards state_, held_, drawing_ and stop_. Each change that a wait looks at is followed by
  // notify_all, since the drawing and the readers wait on one condition variable for different
  // things.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<PageState> state_;
  std::vector<Held> held_;
  std::size_t drawing_ = 0;
  bool stop_ = false;
  bool started_ = false;  // the drawing's thread alone looks at it
  std::vector<std::thread> threads_;
};

class Bridge;
struct BridgeDevice {
  // First, so that the fz_device pointer MuPDF passes can be cast to a BridgeDevice.
  fz_device super;
  Bridge* bridge;
};

class Bridge {
 public:
  // A page that ends early can leave a tile open; its recorder and list are released here. This
  // needs the context, so the Bridge must go before it.
  ~Bridge() {
    for (Tile& t : tiles_) {
      close_recording(ctx_, t.recorder);
      fz_drop_display_list(ctx_, t.list);
    }
  }
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;
  Bridge(fz_context* ctx, ZkEngDevice* dev, DocumentFaces* faces, ZkPdfPageReport* report,
         ImageAhead* ahead = nullptr, std::size_t page_index = 0)
      : ctx_(ctx), dev_(dev), faces_(faces), report_(report), ahead_(ahead), page_index_(page_index) {
    // Without a surface this box is empty; clip() then reports that nothing can be seen, and
    // nothing is drawn.
    surface_ = {0, 0, dev->so ? dev->so->sizlBitmap.cx : 0, dev->so ? dev->so->sizlBitmap.cy : 0};
    dpi_ = {static_cast<LONG>(dev->gdi.ulLogPixelsX), static_cast<LONG>(dev->gdi.ulLogPixelsY)};
  }

  void fill_path(const fz_path* path, int even_odd, fz_matrix ctm, ULONG rgb, float alpha);
  void stroke_path(const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm, ULONG rgb, float alpha);
  void clip_path(const fz_path* path, int even_odd, fz_matrix ctm);
  // approximated is the text to count in the report, or null when the rectangle is exact.
  void clip_rect(fz_rect scissor, const char* approximated);
  void clip_text(const fz_text* text, fz_matrix ctm);
  void fill_text(const fz_text* text, fz_matrix ctm, ULONG rgb, float alpha, const fz_stroke_state* stroke);
  // seq: the image's number among those the page draws as they come (not
  // in tiles or glyphs), -1 for any other.
  void fill_image(fz_image* img, fz_matrix ctm, float alpha, int seq);
  void fill_image_mask(fz_image* img, fz_matrix ctm, ULONG rgb, float alpha);
  void fill_shade(fz_shade* shade, fz_matrix ctm, float alpha, fz_color_params params);
  void pop_clip();
  void flush();  // draws a fill held back for a stroke of the same path

  int suppress = 0;  // inside a soft mask's own drawing: nothing goes out
  int type3 = 0;     // inside a Type 3 glyph: its colour is the text's
  int replaying = 0;  // playing a recorded tile
  int image_seq = 0;  // images the page has drawn as they came
  // Tiles of tiling patterns, recorded while their drawing comes in.
  fz_device* recorder() const { return tiles_.empty() ? nullptr : tiles_.back().recorder; }
  // May be called only while a tile is being recorded, as it reads the last entry of tiles_.
  int& nested_tiles() { return tiles_.back().nested; }
  void begin_tile(fz_rect area, fz_rect view, float xstep, float ystep, fz_matrix ctm);
  void end_tile();
  // Holds a colour only while type3 is above 0.
  ULONG type3_rgb = 0;
  void approximate(const std::string& what) { ++report_->approximated[what]; }
  // This Bridge's own MuPDF device, set by new_bridge_device. Type 3 glyphs and recorded tiles are
  // played into it, so their calls come back to this object.
  fz_device* device = nullptr;

 private:
  void passed(const char* kind, BOOL ok) {
    ++report_->passed[kind];
    // Anything but TRUE counts as a failure, including an error value such as -1. A failure is
    // only counted; the page goes on.
    if (ok != TRUE) ++report_->failed[kind];
  }
  ZkClip* clip();
  RECTL clip_bounds() const;
  std::shared_ptr<ZkFontFace> face_of(fz_font* font);
  void blit(Bitmap& src, Bitmap* mask, const RECTL& dest, const char* kind);
  void outlines_as_paths(const fz_text_span* span, fz_matrix ctm, ULONG rgb, const fz_stroke_state* stroke);

  fz_context* ctx_;
  ZkEngDevice* dev_;
  DocumentFaces* faces_;
  ZkPdfPageReport* report_;
  ImageAhead* ahead_;
  std::size_t page_index_;
  RECTL surface_{};
  SIZE dpi_{};
  std::vector<ClipEntry> clips_;
  std::unique_ptr<ZkClip> clip_;
  // Whoever changes clips_ sets this, so that clip() builds the clip object anew; drawing calls in
  // between share one.
  bool clip_dirty_ = true;
  // clip() returns null both when there is no clip and when nothing can be seen. This tells the
  // two apart, so it has to be tested after clip() and before drawing.
  bool clip_empty_ = false;

  // The list and the recorder belong to the Tile until end_tile, or the Bridge's destructor,
  // releases them.
  struct Tile {
    fz_display_list* list = nullptr;
    fz_device* recorder = nullptr;
    fz_rect area{};  // pattern space
    fz_rect view{};  // the tile's bounds, pattern space
    float xstep = 0, ystep = 0;
    fz_matrix ctm{};  // pattern space to device
    int nested = 0;   // tiles inside this one's drawing, recorded with it
  };
  // dev_begin_tile adds an entry only when nothing is being recorded, so there is one at most;
  // tiles within a tile go into its nested count.
  std::vector<Tile> tiles_;

  // A fill waiting to see whether a stroke of the same path follows.
  const fz_path* pending_path_ = nullptr;
  // Not null exactly while a fill waits. pending_path_ serves only to recognise the path by its
  // address; the drawing uses this copy, which is in device space already.
  std::unique_ptr<ZkPath> pending_;
  fz_matrix pending_ctm_{};
  bool pending_winding_ = true;
  ULONG pending_rgb_ = 0;
};

// Starts from the surface, so the result never reaches beyond it. For paths this is the bounds,
// not the exact shape.
RECTL Bridge::clip_bounds() const {
  RECTL r = surface_;
  for (const ClipEntry& e : clips_) r = intersect(r, e.box);
  return r;
}

// The clip object of the clips in force: none, the rectangle they share,
// the one path they hold, or their common region.
ZkClip* Bridge::clip() {
  if (!clip_dirty_) return clip_.get();
  clip_dirty_ = false;
  clip_.reset();
  clip_empty_ = false;
  const RECTL bounds = clip_bounds();
  // Found from the boxes alone, before any path is looked at.
  if (empty(bounds)) {
    clip_empty_ = true;
    return nullptr;
  }
  std::vector<const ClipEntry*> paths;
  bool any = false;
  for (const ClipEntry& e : clips_) {
    if (e.kind == ClipEntry::path) paths.push_back(&e);
    any = true;
  }
  // No clips at all: the engine draws without a clip object.
  if (!any) return nullptr;
  if (paths.empty()) {
    clip_ = zk_eng_clip_rect(dev_, bounds);
  } else if (paths.size() == 1 && std::all_of(clips_.begin(), clips_.end(), [&](const ClipEntry& e) {
               return &e == paths[0] || contains(e.box, paths[0]->box);
             })) {
    // One path, every rectangle around it: the path itself.
    clip_ = zk_eng_clip_path(dev_, *paths[0]->outline, paths[0]->winding);
  } else {
    // The general case works in whole pixels: each path becomes a region within the bounds and is
    // cut with what is left. Rectangle clips need no step of their own, as bounds already holds
    // them.
    ZkRegion region{bounds};
    for (const ClipEntry* e : paths)
      region = region_intersect(region, zk_region_from_path(*e->outline, e->winding, bounds));
    // Boxes that overlap do not prove that the shapes do, so the region can still come out empty.
    if (region.empty()) {
      clip_empty_ = true;
      return nullptr;
    }
    // The region goes back into a path of rectangles; as they do not overlap, the winding rule
    // fills each of them once.
    auto outline = zk_eng_path();
    for (const RECTL& r : region) zk_eng_path_rect(outline.get(), r);
    clip_ = zk_eng_clip_path(dev_, *outline, true);
  }
  ++report_->passed["clip"];
  return clip_.get();
}

void Bridge::pop_clip() {
  // A waiting fill belongs under the clip it was given with, so it must be drawn before the stack
  // changes.
  flush();
  // A pop too many is ignored.
  if (!clips_.empty()) clips_.pop_back();
  clip_dirty_ = true;
}

void Bridge::clip_path(const fz_path* path, int even_odd, fz_matrix ctm) {
  flush();
  ClipEntry e;
  fz_rect b = fz_bound_path(ctx_, path, nullptr, ctm);
  // Rounded outwards, so the box never cuts off a part of the path.
  e.box = {static_cast<LONG>(std::floor(b.x0)), static_cast<LONG>(std::floor(b.y0)), static_cast<LONG>(std::ceil(b.x1)),
           static_cast<LONG>(std::ceil(b.y1))};
  // A path that is an upright rectangle clips as one.
  if (fz_is_infinite_rect(b) || !(e.outline = engine_path(ctx_, path, ctm))) {
    e.kind = ClipEntry::bounds_only;
  } else {
    e.kind = ClipEntry::path;
    e.winding = !even_odd;
    const ZkPath& p = *e.outline;
    // Only a single subpath made of one run of straight lines can be a plain rectangle.
    if (p.subpaths.size() == 1 && p.subpaths[0].runs.size() == 1 && !p.subpaths[0].runs[0].bezier) {
      std::vector<POINTFIX> pts{p.subpaths[0].start};
      for (const POINTFIX& q : p.subpaths[0].runs[0].points) pts.push_back(q);
      // A path that returns to its start by a line has that point twice; without the copy, both
      // ways of writing a rectangle have four corners.
      if (pts.size() == 5 && pts[4].x == pts[0].x && pts[4].y == pts[0].y) pts.pop_back();
      bool upright = pts.size() == 4;
      for (std::size_t i = 0; upright && i < 4; ++i) {
        const POINTFIX& a = pts[i];
        const POINTFIX& c = pts[(i + 1) % 4];
        // True when the side runs along exactly one axis. A slanted side changes both coordinates
        // and a side of no length changes neither, and both are refused.
        upright = (a.x == c.x) != (a.y == c.y);
      }
      if (upright) {
        LONG x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
        for (const POINTFIX& q : pts) {
          // Rounds sixteenths to the nearest whole pixel: 168 (10.5) gives 176 >> 4 = 11, and 167
          // gives 175 >> 4 = 10.
          x0 = std::min(x0, (q.x + 8) >> 4);
          y0 = std::min(y0, (q.y + 8) >> 4);
          x1 = std::max(x1, (q.x + 8) >> 4);
          y1 = std::max(y1, (q.y + 8) >> 4);
        }
        // From here on the rounded box is the whole clip. Being no path, it lets clip() use a
        // rectangle clip or keep a single other path as it is.
        e.kind = ClipEntry::rect;
        e.box = {x0, y0, x1, y1};
        e.outline.reset();
      }
    }
  }
  clips_.push_back(std::move(e));
  clip_dirty_ = true;
}

void Bridge::clip_rect(fz_rect scissor, const char* approximated) {
  flush();
  ClipEntry e;
  // An infinite scissor has no usable edges, so the surface stands in for it. The entry is still
  // pushed, because a pop_clip will come for it.
  e.kind = fz_is_infinite_rect(scissor) ? ClipEntry::bounds_only : ClipEntry::rect;
  e.box = fz_is_infinite_rect(scissor)
              ? surface_
              : RECTL{static_cast<LONG>(std::floor(scissor.x0)), static_cast<LONG>(std::floor(scissor.y0)),
                      static_cast<LONG>(std::ceil(scissor.x1)), static_cast<LONG>(std::ceil(scissor.y1))};
  if (approximated) approximate(approximated);
  clips_.push_back(std::move(e));
  clip_dirty_ = true;
}

void Bridge::clip_text(const fz_text* text, fz_matrix ctm) {
  flush();
  ClipEntry e;
  e.kind = ClipEntry::path;
  e.winding = true;
  // The glyphs of all spans go into one outline, so the text clips by their union and takes a
  // single entry on the stack.
  e.outline = zk_eng_path();
  bool any = false;
  for (const fz_text_span* span = text->head; span; span = span->next) {
    for (int i = 0; i < span->len; ++i) {
      // A negative glyph index marks an item that has characters but no glyph of its own.
      if (span->items[i].gid < 0) continue;
      fz_matrix trm = span->trm;
      // The span's matrix holds size and slant; the place of each glyph comes from its item.
      trm.e = span->items[i].x;
      trm.f = span->items[i].y;
      fz_path* glyph = outline_glyph(ctx_, span->font, span->items[i].gid, fz_concat(trm, ctm));
      if (!glyph) continue;
      // outline_glyph was given the full transform, so the points are in device space already and
      // the identity leaves them there.
      PathBuild b{e.outline.get(), fz_identity};
      fz_walk_path(ctx_, glyph, &kWalker, &b);
      any = any || b.any;
      fz_drop_path(ctx_, glyph);
    }
  }
  fz_rect b = fz_bound_text(ctx_, text, nullptr, ctm);
  e.box = {static_cast<LONG>(std::floor(b.x0)), static_cast<LONG>(std::floor(b.y0)), static_cast<LONG>(std::ceil(b.x1)),
           static_cast<LONG>(std::ceil(b.y1))};
  if (!any) {
    // Nothing of the text can be seen through it.
    e.kind = ClipEntry::rect;
    // An empty box makes clip() report that nothing can be seen, until the matching pop_clip takes
    // the entry away.
    e.box = {0, 0, 0, 0};
    e.outline.reset();
  }
  clips_.push_back(std::move(e));
  clip_dirty_ = true;
}

// Must run before anything else is drawn and before clips_ changes: otherwise the fill would land
// above later drawing or be cut by the wrong clip. Without a waiting fill it does nothing.
void Bridge::flush() {
  if (!pending_) return;
  ZkClip* c = clip();
  if (!clip_empty_) {
    auto brush = zk_eng_solid_brush(dev_, pending_rgb_);
    passed("fill path", zk_eng_fill_path(dev_, pending_.get(), c, brush.get(), nullptr, kCopyPen,
                                         pending_winding_ ? FP_WINDINGMODE : FP_ALTERNATEMODE));
  }
  // Dropped even when the clip hid it, so it cannot turn up under a later clip.
  pending_.reset();
  pending_path_ = nullptr;
}

// Draws nothing itself: the fill is kept until the next call shows whether a stroke of the same
// path follows.
void Bridge::fill_path(const fz_path* path, int even_odd, fz_matrix ctm, ULONG rgb, float alpha) {
  flush();
  if (suppress) return;
  if (alpha < 1) approximate("transparency drawn opaque");
  if (type3) rgb = type3_rgb;
  pending_ = engine_path(ctx_, path, ctm);
  if (!pending_) return;
  pending_path_ = path;
  pending_ctm_ = ctm;
  pending_winding_ = !even_odd;
  pending_rgb_ = rgb;
}

// The result points into styles, so that vector must be empty on entry and must live, unchanged,
// until the engine call is done.
LINEATTRS line_attributes(const fz_stroke_state* s, std::vector<FLOAT_LONG>* styles) {
  LINEATTRS la{};
  if (s->linewidth > 0) {
    la.fl = LA_GEOMETRIC;
    // The width stays in the units of the page's drawing; the transform handed to the engine with
    // it scales it to the device.
    la.elWidth.e = s->linewidth;
  } else {
    la.elWidth.l = 1;  // the thinnest line the device draws
  }
  la.iJoin = s->linejoin == FZ_LINEJOIN_ROUND ? JOIN_ROUND : s->linejoin == FZ_LINEJOIN_BEVEL ? JOIN_BEVEL : JOIN_MITER;
  // The engine takes one cap for both ends, so the start cap decides. A triangle becomes round.
  la.iEndCap = s->start_cap == FZ_LINECAP_ROUND || s->start_cap == FZ_LINECAP_TRIANGLE ? ENDCAP_ROUND
               : s->start_cap == FZ_LINECAP_SQUARE                                     ? ENDCAP_SQUARE
                                                                                       : ENDCAP_BUTT;
  la.eMiterLimit = s->miterlimit;
  if (s->dash_len > 0) {
    // No more than 32 dash lengths are read. They are floats for a geometric line and whole
    // numbers for a cosmetic one, as LA_GEOMETRIC tells the engine which member of the union to
    // read.
    for (int i = 0; i < s->dash_len && i < 32; ++i) {
      FLOAT_LONG v{};
      if (la.fl & LA_GEOMETRIC)
        v.e = s->dash_list[i];
      else
        v.l = static_cast<LONG>(std::lround(s->dash_list[i]));
      styles->push_back(v);
    }
    la.fl |= LA_STYLED;
    la.cstyle = static_cast<ULONG>(styles->size());
    la.pstyle = styles->data();
    if (la.fl & LA_GEOMETRIC)
      la.elStyleState.e = s->dash_phase;
    else
      la.elStyleState.l = static_cast<LONG>(std::lround(s->dash_phase));
  }
  return la;
}

void Bridge::stroke_path(const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm, ULONG rgb, float alpha) {
  // The fill that came before may still be waiting, so it goes out even where the stroke itself is
  // dropped.
  if (suppress) return flush();
  if (alpha < 1) approximate("transparency drawn opaque");
  if (type3) rgb = type3_rgb;
  if (stroke->start_cap == FZ_LINECAP_TRIANGLE || stroke->end_cap != stroke->start_cap)
    approximate("line caps other than round, square or flat, or differing ends");
  std::vector<FLOAT_LONG> styles;
  LINEATTRS la = line_attributes(stroke, &styles);
  // The path is in device space already; this transform shapes only the pen, so it has no shift. A
  // page scaled unevenly still gets its uneven line width that way.
  auto xform = zk_eng_xform(ctm.a, ctm.b, ctm.c, ctm.d, 0, 0);
  auto pen = zk_eng_solid_brush(dev_, rgb);
  // Both the path and the transform must be the same, or the waiting fill has another shape on the
  // device than the stroke.
  if (pending_ && pending_path_ == path && std::memcmp(&pending_ctm_, &ctm, sizeof ctm) == 0) {
    // Filled and stroked at once, as one call.
    ZkClip* c = clip();
    if (!clip_empty_) {
      auto fill = zk_eng_solid_brush(dev_, pending_rgb_);
      passed("fill and stroke path",
             zk_eng_stroke_fill_path(dev_, pending_.get(), c, xform.get(), pen.get(), &la, fill.get(), nullptr,
                                     kCopyPen, pending_winding_ ? FP_WINDINGMODE : FP_ALTERNATEMODE));
    }
    pending_.reset();
    pending_path_ = nullptr;
    return;
  }
  // Another path is waiting: it is drawn first, so the stroke lies above it.
  flush();
  auto p = engine_path(ctx_, path, ctm);
  if (!p) return;
  ZkClip* c = clip();
  if (clip_empty_) return;
  passed("stroke path", zk_eng_stroke_path(dev_, p.get(), c, xform.get(), pen.get(), nullptr, &la, kCopyPen));
}

std::shared_ptr<ZkFontFace> Bridge::face_of(fz_font* font) {
  // Looked up by address, which stays unique because each font in the map is held.
  auto it = faces_->faces.find(font);
  if (it != faces_->faces.end()) return it->second;
  std::shared_ptr<ZkFontFace> face;
  // A font without its file data in memory gets no face, and its text is drawn as outlines.
  if (font->buffer) {
    unsigned char* data = nullptr;
    const std::size_t n = fz_buffer_storage(ctx_, font->buffer, &data);
    std::string error;
    face = zk_font_face_from_memory(std::vector<BYTE>(data, data + n), fz_font_name(ctx_, font), &error);
  }
  // The reference kept here keeps the font alive, so no other font can take its address;
  // DocumentFaces gives it back.
  faces_->faces.emplace(fz_keep_font(ctx_, font), face);
  return face;
}

// Glyphs as filled (or stroked) paths, for fonts the engine cannot read and
// for text drawn as outlines.
void Bridge::outlines_as_paths(const fz_text_span* span, fz_matrix ctm, ULONG rgb, const fz_stroke_state* stroke) {
  auto p = zk_eng_path();
  bool any = false;
  for (int i = 0; i < span->len; ++i) {
    if (span->items[i].gid < 0) continue;
    fz_matrix trm = span->trm;
    trm.e = span->items[i].x;
    trm.f = span->items[i].y;
    // For a fill the glyph is outlined with the full transform; for a stroke with the text matrix
    // alone, and the walk below applies ctm. Either way the points end in device space.
    fz_path* glyph = outline_glyph(ctx_, span->font, span->items[i].gid, stroke ? trm : fz_concat(trm, ctm));
    if (!glyph) continue;
    PathBuild b{p.get(), stroke ? ctm : fz_identity};
    fz_walk_path(ctx_, glyph, &kWalker, &b);
    any = any || b.any;
    fz_drop_path(ctx_, glyph);
  }
  // Text of blanks alone leaves an empty path, and no engine call is made.
  if (!any) return;
  ZkClip* c = clip();
  if (clip_empty_) return;
  auto brush = zk_eng_solid_brush(dev_, rgb);
  if (stroke) {
    std::vector<FLOAT_LONG> styles;
    LINEATTRS la = line_attributes(stroke, &styles);
    // Shapes the pen only, as in stroke_path: the line width is in the units before ctm.
    auto xform = zk_eng_xform(ctm.a, ctm.b, ctm.c, ctm.d, 0, 0);
    passed("stroke path", zk_eng_stroke_path(dev_, p.get(), c, xform.get(), brush.get(), nullptr, &la, kCopyPen));
  } else {
    passed("fill path", zk_eng_fill_path(dev_, p.get(), c, brush.get(), nullptr, kCopyPen, FP_WINDINGMODE));
  }
}

void Bridge::fill_text(const fz_text* text, fz_matrix ctm, ULONG rgb, float alpha, const fz_stroke_state* stroke) {
  // Text is drawn at once, so a fill that came earlier has to go out first.
  flush();
  if (suppress) return;
  if (alpha < 1) approximate("transparency drawn opaque");
  if (type3) rgb = type3_rgb;
  for (const fz_text_span* span = text->head; span; span = span->next) {
    fz_font* font = span->font;
    if (span->wmode) approximate("vertical text placed glyph by glyph");
    if (stroke) {
      approximate("stroked text as outlines");
      outlines_as_paths(span, ctm, rgb, stroke);
      continue;
    }
    if (font->t3procs) {
      // Type 3 glyphs draw themselves: their paths and images come back
      // through this device in the text's colour.
      ++report_->passed["Type 3 text (as its drawing)"];
      ++type3;
      // A Type 3 glyph can itself show Type 3 text, so the outer colour is put back afterwards and
      // type3 is a count, not a flag.
      const ULONG saved = type3_rgb;
      type3_rgb = rgb;
      for (int i = 0; i < span->len; ++i) {
        if (span->items[i].gid < 0) continue;
        fz_matrix trm = span->trm;
        trm.e = span->items[i].x;
        trm.f = span->items[i].y;
        if (!run_t3_glyph(ctx_, font, span->items[i].gid, fz_concat(trm, ctm), device))
          approximate("Type 3 glyph that cannot be run");
        // The last fill of the glyph would otherwise wait beyond it and could be drawn after the
        // colour and the state have moved on.
        flush();
      }
      type3_rgb = saved;
      --type3;
      continue;
    }
    std::shared_ptr<ZkFontFace> face = face_of(font);
    fz_matrix m = span->trm;
    // The realized font carries size, slant and rotation only; the glyph positions are worked out
    // one by one below.
    m.e = m.f = 0;
    fz_matrix lin = ctm;
    lin.e = lin.f = 0;
    m = fz_concat(m, lin);
    ZkFont* realized = nullptr;
    if (face) {
      // The matrix is for an em of 1, the engine wants device pixels per font unit. Text of 12
      // points at 600 dpi has an em of 100 pixels, so with 2048 units an em the scale is 100 /
      // 2048.
      const long double upem = zk_font_face_units_per_em(*face);
      // Notional units run y down, MuPDF's glyph space y up. The device keeps
      // the realization: text in the same font and size shares it.
      realized = zk_font_realize_xform_cached(dev_, face, m.a / upem, m.b / upem, -m.c / upem, -m.d / upem, dpi_);
    }
    if (!realized) {
      approximate("text as outlines (font the engine cannot read)");
      outlines_as_paths(span, ctm, rgb, nullptr);
      continue;
    }
    std::u16string glyphs;
    std::vector<POINTL> at;
    for (int i = 0; i < span->len; ++i) {
      const int gid = span->items[i].gid;
      if (gid < 0) continue;
      // The string holds 16-bit glyph indexes; a larger one would be cut to a different glyph.
      if (gid > 0xFFFF) {
        approximate("glyph index above 65535 left out");
        continue;
      }
      // Each glyph is placed from its own position on the page, so rounding to whole pixels does
      // not add up along the line. glyphs and at grow together, one entry each.
      fz_point p = fz_transform_point_xy(span->items[i].x, span->items[i].y, ctm);
      glyphs.push_back(static_cast<char16_t>(gid));
      at.push_back({static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))});
    }
    if (glyphs.empty()) continue;
    auto str = zk_string_build_placed(realized, glyphs, at, dev_->text_batch);
    ZkClip* c = clip();
    if (clip_empty_ || !str) continue;
    auto fore = zk_eng_solid_brush(dev_, rgb);
    passed("text", zk_eng_text_out(dev_, str.get(), realized, c, nullptr, nullptr, fore.get(), nullptr, nullptr,
                                   kCopyPen));
  }
}

// Draws src into dest through the current clip, one to one when the sizes agree and stretched
// otherwise. With a mask, only the pixels whose mask bit is 1 are drawn.
void Bridge::blit(Bitmap& src, Bitmap* mask, const RECTL& dest, const char* kind) {
  ZkClip* c = clip();
  if (clip_empty_) return;
  auto xlate = zk_eng_xlate(dev_, ZkPalette{PAL_BGR, {}, {0, 0, 0}});
  const LONG sw = src.so->sizlBitmap.cx, sh = src.so->sizlBitmap.cy;
  const POINTL origin{0, 0};
  if (dest.right - dest.left == sw && dest.bottom - dest.top == sh) {
    // A ROP4 holds the operation for mask bit 1 in its low byte and for bit 0 in its high byte.
    // 0xAACC copies the source (0xCC) where the bit is 1 and leaves the page (0xAA) where it is 0;
    // 0xCCCC copies everywhere.
    passed(kind, zk_eng_bitblt(dev_, src.so, mask ? mask->so : nullptr, c, xlate.get(), dest, &origin,
                               mask ? &origin : nullptr, nullptr, nullptr, mask ? 0xAACC : 0xCCCC));
  } else {
    passed(kind, zk_eng_stretch_blt(dev_, src.so, mask ? mask->so : nullptr, c, xlate.get(), dest, RECTL{0, 0, sw, sh},
                                    mask ? &origin : nullptr, kColorOnColor));
  }
}

void Bridge::fill_image(fz_image* img, fz_matrix ctm, float alpha, int seq) {
  flush();
  if (suppress) return;
  if (alpha < 1) approximate("transparency drawn opaque");
  // MuPDF draws an image in the unit square, so the transformed square is its place on the page.
  const RECTL dest = device_box(fz_transform_rect(fz_unit_rect, ctm));
  // Tested before any decoding, so an image that cannot be seen costs none.
  if (empty(dest) || empty(intersect(dest, clip_bounds()))) return;
  const bool straight = std::fabs(ctm.b) < 1e-6f && std::fabs(ctm.c) < 1e-6f;
  const bool turned = std::fabs(ctm.a) < 1e-6f && std::fabs(ctm.d) < 1e-6f;
  if (!straight && !turned) approximate("rotated or skewed image drawn upright in its bounds");
  PreparedImage p;
  // Only images with a number can have been read ahead. When take() refuses, p is still empty and
  // the image is decoded here.
  if (ahead_ && seq >= 0 && ahead_->take(page_index_, seq, ctx_, img, ctm, &p))
    ++report_->images_read_ahead;
  else
    p = prepare_image(ctx_, img, ctm);
  if (p.result == PreparedImage::undecodable) return approximate("image that does not decode left out");
  if (p.result == PreparedImage::too_large) return approximate("image too large for a bitmap left out");
  if (p.result == PreparedImage::no_mask) return;
  // Lies over p's memory without copying it; p is declared earlier and so is destroyed later.
  Bitmap src(p.width, p.height, BMF_24BPP, p.stride, p.bits.get());
  if (!src.so) return approximate("image too large for a bitmap left out");
  std::unique_ptr<Bitmap> mask;
  if (p.mask) {
    mask = std::make_unique<Bitmap>(p.width, p.height, BMF_1BPP, p.mask_stride, p.mask.get());
    if (!mask->so) return;
  }
  if (p.partial) approximate("soft image edges as a 1-bit mask");
  blit(src, mask.get(), dest, "image");
}

// Paints rgb where the image mask is set. Unlike fill_image it samples the mask to the
// destination's size itself, so that a single one-to-one bitblt with a brush can do the drawing.
void Bridge::fill_image_mask(fz_image* img, fz_matrix ctm, ULONG rgb, float alpha) {
  flush();
  if (suppress) return;
  if (alpha < 1) approximate("transparency drawn opaque");
  if (type3) rgb = type3_rgb;
  const RECTL dest = device_box(fz_transform_rect(fz_unit_rect, ctm));
  if (empty(dest) || empty(intersect(dest, clip_bounds()))) return;
  const LONG dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  // Multiplied in 64 bits, as two large sides would overflow 32. The limit of 256 Mi pixels is 32
  // MiB at one bit a pixel.
  if (static_cast<long long>(dw) * dh > 256LL * 1024 * 1024) return approximate("image mask too large left out");
  const bool straight = std::fabs(ctm.b) < 1e-6f && std::fabs(ctm.c) < 1e-6f;
  const bool turned = std::fabs(ctm.a) < 1e-6f && std::fabs(ctm.d) < 1e-6f;
  if (!straight && !turned) approximate("rotated or skewed image drawn upright in its bounds");
  fz_pixmap* pix = image_pixmap(ctx_, img, ctm, false);
  if (!pix) return approximate("image mask that does not decode left out");
  const int w = fz_pixmap_width(ctx_, pix), h = fz_pixmap_height(ctx_, pix);
  const int n = fz_pixmap_components(ctx_, pix);
  const unsigned char* samples = fz_pixmap_samples(ctx_, pix);
  const std::ptrdiff_t stride = fz_pixmap_stride(ctx_, pix);
  // At the destination's size: index 0 (black) where the mask paints, 1 (white) elsewhere.
  Bitmap src(dw, dh, BMF_1BPP);
  if (!src.so) {
    fz_drop_pixmap(ctx_, pix);
    return approximate("image mask too large left out");
  }
  const bool flip_x = turned ? ctm.c < 0 : ctm.a < 0;
  const bool flip_y = turned ? ctm.b < 0 : ctm.d < 0;
  for (LONG y = 0; y < dh; ++y) {
    BYTE* out = src.row(y);
    std::memset(out, 0xFF, (dw + 7) / 8);
    for (LONG x = 0; x < dw; ++x) {
      // Mirroring is undone in destination pixels, then the position is scaled down to the
      // samples. With 100 pixels for 25 samples, pixel 50 reads sample 12 and pixel 99 reads 24,
      // so the index stays below the sample count.
      LONG fx = flip_x ? dw - 1 - x : x, fy = flip_y ? dh - 1 - y : y;
      LONG u, v;
      if (turned) {
        u = static_cast<LONG>((static_cast<long long>(fy) * w) / dh);
        v = static_cast<LONG>((static_cast<long long>(fx) * h) / dw);
      } else {
        u = static_cast<LONG>((static_cast<long long>(fx) * w) / dw);
        v = static_cast<LONG>((static_cast<long long>(fy) * h) / dh);
      }
      // The last component of the pixel is its coverage; 128 and above paints, which here means
      // clearing the bit to index 0.
      if (samples[v * stride + static_cast<std::ptrdiff_t>(u) * n + (n - 1)] >= 128)
        out[x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
    }
  }
  fz_drop_pixmap(ctx_, pix);
  ZkClip* c = clip();
  if (clip_empty_) return;
  // The palette turns index 0 into black and 1 into white, the two values the raster operation
  // below tells apart.
  auto xlate = zk_eng_xlate(dev_, ZkPalette{PAL_INDEXED, {0x000000, 0xFFFFFF}, {0, 0, 0}});
  auto brush = zk_eng_solid_brush(dev_, rgb);
  const POINTL origin{0, 0};
  passed("image mask",
         zk_eng_bitblt(dev_, src.so, nullptr, c, xlate.get(), dest, &origin, nullptr, brush.get(), nullptr, 0xB8B8));
}

void Bridge::fill_shade(fz_shade* shade, fz_matrix ctm, float alpha, fz_color_params params) {
  flush();
  if (suppress) return;
  if (alpha < 1) approximate("transparency drawn opaque");
  fz_rect b = fz_bound_shade(ctx_, shade, ctm);
  // Cut to what the clips can show, so only those pixels are painted; an infinite shading takes
  // the surface as its bounds.
  RECTL box = intersect(fz_is_infinite_rect(b) ? surface_ : device_box(b), clip_bounds());
  if (empty(box)) return;
  if (static_cast<long long>(box.right - box.left) * (box.bottom - box.top) > 64LL * 1024 * 1024)
    return approximate("shading too large left out");
  fz_pixmap* pix = shade_pixmap(ctx_, shade, ctm, fz_irect{box.left, box.top, box.right, box.bottom}, params);
  if (!pix) return approximate("shading that cannot be painted left out");
  const LONG w = box.right - box.left, h = box.bottom - box.top;
  Bitmap src(w, h, BMF_24BPP);
  std::unique_ptr<Bitmap> mask;
  const unsigned char* samples = fz_pixmap_samples(ctx_, pix);
  const std::ptrdiff_t stride = fz_pixmap_stride(ctx_, pix);
  if (src.so) {
    for (LONG y = 0; y < h; ++y) {
      for (LONG x = 0; x < w; ++x) {
        const unsigned char* px = samples + y * stride + 4 * x;
        // A sample of 64 at alpha 128 gives 64 * 255 / 128 = 127. Pixels without coverage become
        // white, and the mask keeps them off the page.
        const unsigned a = px[3];
        // Premultiplied: the colour is the sample over the coverage.
        auto un = [&](unsigned c) { return static_cast<BYTE>(a ? std::min(255u, c * 255 / a) : 255); };
        src.row(y)[3 * x] = un(px[2]);
        src.row(y)[3 * x + 1] = un(px[1]);
        src.row(y)[3 * x + 2] = un(px[0]);
        // The same threshold as for images. The mask is made at the first pixel that needs it,
        // with all others set to drawn.
        if (a < 128) {
          if (!mask) {
            mask = std::make_unique<Bitmap>(w, h, BMF_1BPP);
            for (LONG yy = 0; yy < h; ++yy) std::memset(mask->row(yy), 0xFF, (w + 7) / 8);
          }
          mask->row(y)[x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8)));
        }
      }
    }
  }
  fz_drop_pixmap(ctx_, pix);
  if (!src.so) return approximate("shading too large left out");
  // The bitmap has exactly the size of box, so blit copies it without stretching.
  blit(src, mask.get(), box, "shading (as an image)");
}

void Bridge::begin_tile(fz_rect area, fz_rect view, float xstep, float ystep, fz_matrix ctm) {
  Tile t;
  // On failure no Tile is pushed, so recorder() stays null, the tile's calls are drawn directly,
  // and end_tile finds nothing to play.
  if (!new_recording(ctx_, &t.list, &t.recorder)) {
    // Nothing to record into: the tile's drawing goes out once, as it comes.
    approximate("tiling pattern drawn as one tile");
    return;
  }
  t.area = area;
  t.view = view;
  t.xstep = xstep;
  t.ystep = ystep;
  t.ctm = ctm;
  tiles_.push_back(t);
}

// Plays the recorded tile at every step of the pattern that meets the area
// (and the clip), at most 10,000 times.
void Bridge::end_tile() {
  // No recording was opened for this tile; only its last fill may still be waiting.
  if (tiles_.empty()) return flush();
  Tile t = tiles_.back();
  // Taken off before playing: while an entry is there, the callbacks would send the played calls
  // to its recorder instead of drawing them. A pattern inside the tile can then be recorded in its
  // turn.
  tiles_.pop_back();
  const bool recorded = close_recording(ctx_, t.recorder);
  // The area to fill is given in pattern space; the clip cuts it.
  const RECTL bounds = clip_bounds();
  const fz_matrix inv = fz_invert_matrix(t.ctm);
  const fz_rect pattern = fz_intersect_rect(
      t.area, fz_transform_rect(fz_make_rect(bounds.left, bounds.top, bounds.right, bounds.bottom), inv));
  // A zero step would divide by zero below; written as a negated test, it refuses NaN as well.
  if (!recorded || fz_is_empty_rect(pattern) || !(std::fabs(t.xstep) > 0) || !(std::fabs(t.ystep) > 0)) {
    if (!recorded) approximate("tiling pattern that cannot be recorded left out");
    fz_drop_display_list(ctx_, t.list);
    return;
  }
  // The steps whose tile meets the area.
  const double sx = std::fabs(t.xstep), sy = std::fabs(t.ystep);
  // Tile n covers view.x0 + n*sx to view.x1 + n*sx, and only tiles that truly overlap the area
  // count. A view of 0-10 with step 10 and an area of 25-47 gives x0 = 1 + 1 = 2 and x1 = 5 - 1 =
  // 4: the tiles at 20, 30 and 40.
  const double x0 = std::floor((pattern.x0 - t.view.x1) / sx) + 1, x1 = std::ceil((pattern.x1 - t.view.x0) / sx) - 1;
  const double y0 = std::floor((pattern.y0 - t.view.y1) / sy) + 1, y1 = std::ceil((pattern.y1 - t.view.y0) / sy) - 1;
  if (x1 < x0 || y1 < y0) {
    fz_drop_display_list(ctx_, t.list);
    return;
  }
  // Counted in doubles, so a tiny step over a large area cannot overflow the count.
  if ((x1 - x0 + 1) * (y1 - y0 + 1) > 10000) {
    approximate("tiling pattern of more than 10,000 tiles left out");
    fz_drop_display_list(ctx_, t.list);
    return;
  }
  ++report_->passed["tiling pattern (tile by tile)"];
  // While this is above 0 images get no number: the readers skip images in tiles, so numbering
  // them would put the two counts out of step.
  ++replaying;
  for (double y = y0; y <= y1; ++y) {
    for (double x = x0; x <= x1; ++x) {
      // The recording holds the tile in device space: back to pattern space,
      // one step on, and to the device again.
      const fz_matrix step =
          fz_concat(fz_concat(inv, fz_translate(static_cast<float>(x * sx), static_cast<float>(y * sy))), t.ctm);
      if (!play_recording(ctx_, t.list, device, step)) approximate("tile that cannot be played left out");
      // Ends each tile on its own, so its last fill is not still waiting when the next tile
      // begins.
      flush();
    }
  }
  --replaying;
  fz_drop_display_list(ctx_, t.list);
}

// --- the MuPDF device ---------------------------------------------------------------------------
Bridge* of(fz_device* d) { return reinterpret_cast<BridgeDevice*>(d)->bridge; }

// While a tile of a tiling pattern is drawn, its drawing is recorded (a
// display list) and then played once for every place of the tile that the
// area shows; rec() is the recording device then.
fz_device* rec(fz_device* d) { return of(d)->recorder(); }

// While recording, the call goes on unchanged, with its colour space; the conversion to RGB
// happens when the tile is played. The other callbacks follow the same pattern.
void dev_fill_path(fz_context* ctx, fz_device* d, const fz_path* path, int even_odd, fz_matrix ctm, fz_colorspace* cs,
                   const float* color, float alpha, fz_color_params params) {
  if (fz_device* r = rec(d)) return fz_fill_path(ctx, r, path, even_odd, ctm, cs, color, alpha, params);
  of(d)->fill_path(path, even_odd, ctm, to_rgb(ctx, cs, color, params), alpha);
}
void dev_stroke_path(fz_context* ctx, fz_device* d, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                     fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
  if (fz_device* r = rec(d)) return fz_stroke_path(ctx, r, path, stroke, ctm, cs, color, alpha, params);
  of(d)->stroke_path(path, stroke, ctm, to_rgb(ctx, cs, color, params), alpha);
}
void dev_clip_path(fz_context* ctx, fz_device* d, const fz_path* path, int even_odd, fz_matrix ctm, fz_rect scissor) {
  if (fz_device* r = rec(d)) return fz_clip_path(ctx, r, path, even_odd, ctm, scissor);
  of(d)->clip_path(path, even_odd, ctm);
}
void dev_clip_stroke_path(fz_context* ctx, fz_device* d, const fz_path* path, const fz_stroke_state* stroke,
                          fz_matrix ctm, fz_rect scissor) {
  if (fz_device* r = rec(d)) return fz_clip_stroke_path(ctx, r, path, stroke, ctm, scissor);
  // The bounds still take an entry on the clip stack, as MuPDF sends a pop_clip for this clip too.
  of(d)->clip_rect(scissor, "clip by a stroke outline taken as its bounds");
}
void dev_fill_text(fz_context* ctx, fz_device* d, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                   const float* color, float alpha, fz_color_params params) {
  if (fz_device* r = rec(d)) return fz_fill_text(ctx, r, text, ctm, cs, color, alpha, params);
  of(d)->fill_text(text, ctm, to_rgb(ctx, cs, color, params), alpha, nullptr);
}
void dev_stroke_text(fz_context* ctx, fz_device* d, const fz_text* text, const fz_stroke_state* stroke, fz_matrix ctm,
                     fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
  if (fz_device* r = rec(d)) return fz_stroke_text(ctx, r, text, stroke, ctm, cs, color, alpha, params);
  of(d)->fill_text(text, ctm, to_rgb(ctx, cs, color, params), alpha, stroke);
}
void dev_clip_text(fz_context* ctx, fz_device* d, const fz_text* text, fz_matrix ctm, fz_rect scissor) {
  if (fz_device* r = rec(d)) return fz_clip_text(ctx, r, text, ctm, scissor);
  of(d)->clip_text(text, ctm);
}
void dev_clip_stroke_text(fz_context* ctx, fz_device* d, const fz_text* text, const fz_stroke_state* stroke,
                          fz_matrix ctm, fz_rect scissor) {
  if (fz_device* r = rec(d)) return fz_clip_stroke_text(ctx, r, text, stroke, ctm, scissor);
  of(d)->clip_rect(scissor, "clip by stroked text taken as its bounds");
}
void dev_fill_shade(fz_context* ctx, fz_device* d, fz_shade* shade, fz_matrix ctm, float alpha,
                    fz_color_params params) {
  if (fz_device* r = rec(d)) return fz_fill_shade(ctx, r, shade, ctm, alpha, params);
  of(d)->fill_shade(shade, ctm, alpha, params);
}
void dev_fill_image(fz_context* ctx, fz_device* d, fz_image* img, fz_matrix ctm, float alpha, fz_color_params params) {
  if (fz_device* r = rec(d)) return fz_fill_image(ctx, r, img, ctm, alpha, params);
  Bridge* b = of(d);
  // The number is used up even if fill_image then draws nothing, which keeps it equal to the
  // reader's count. Images of replayed tiles and Type 3 glyphs are passed as -1, and the readers
  // do not count them.
  b->fill_image(img, ctm, alpha, b->replaying || b->type3 ? -1 : b->image_seq++);
}
void dev_fill_image_mask(fz_context* ctx, fz_device* d, fz_image* img, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params params) {
  if (fz_device* r = rec(d)) return fz_fill_image_mask(ctx, r, img, ctm, cs, color, alpha, params);
  of(d)->fill_image_mask(img, ctm, to_rgb(ctx, cs, color, params), alpha);
}
void dev_clip_image_mask(fz_context* ctx, fz_device* d, fz_image* img, fz_matrix ctm, fz_rect scissor) {
  if (fz_device* r = rec(d)) return fz_clip_image_mask(ctx, r, img, ctm, scissor);
  of(d)->clip_rect(fz_transform_rect(fz_unit_rect, ctm), "clip by an image mask taken as its bounds");
}
void dev_pop_clip(fz_context* ctx, fz_device* d) {
  if (fz_device* r = rec(d)) return fz_pop_clip(ctx, r);
  of(d)->pop_clip();
}
void dev_begin_mask(fz_context* ctx, fz_device* d, fz_rect area, int luminosity, fz_colorspace* cs, const float* bc,
                    fz_color_params params) {
  if (fz_device* r = rec(d)) return fz_begin_mask(ctx, r, area, luminosity, cs, bc, params);
  Bridge* b = of(d);
  b->flush();
  b->approximate("soft mask (content drawn unmasked)");
  // The mask's own drawing comes through the same callbacks; while this is above 0 it reaches the
  // Bridge but not the engine.
  ++b->suppress;
}
void dev_end_mask(fz_context* ctx, fz_device* d) {
  if (fz_device* r = rec(d)) return fz_end_mask(ctx, r);
  Bridge* b = of(d);
  if (b->suppress) --b->suppress;
  // The mask acts as a clip until its pop_clip.
  b->clip_rect(fz_infinite_rect, nullptr);
}
// The content of a group is drawn straight onto the page, with no bitmap of its own, so its
// opacity and blending can only be reported.
void dev_begin_group(fz_context* ctx, fz_device* d, fz_rect area, fz_colorspace* cs, int isolated, int knockout,
                     int blendmode, float alpha) {
  if (fz_device* r = rec(d)) return fz_begin_group(ctx, r, area, cs, isolated, knockout, blendmode, alpha);
  Bridge* b = of(d);
  b->flush();
  if (alpha < 1 || blendmode != FZ_BLEND_NORMAL) b->approximate("transparency group drawn opaque");
}
void dev_end_group(fz_context* ctx, fz_device* d) {
  if (fz_device* r = rec(d)) return fz_end_group(ctx, r);
  of(d)->flush();
}
int dev_begin_tile(fz_context* ctx, fz_device* d, fz_rect area, fz_rect view, float xstep, float ystep, fz_matrix ctm,
                   int id) {
  Bridge* b = of(d);
  if (fz_device* r = rec(d)) {
    // A pattern inside the recorded tile goes into the same recording. The count lets dev_end_tile
    // tell the end of the inner pattern from that of the tile itself.
    ++b->nested_tiles();
    return fz_begin_tile_id(ctx, r, area, view, xstep, ystep, ctm, id);
  }
  b->flush();
  b->begin_tile(area, view, xstep, ystep, ctm);
  return 0;
}
void dev_end_tile(fz_context* ctx, fz_device* d) {
  Bridge* b = of(d);
  if (fz_device* r = rec(d)) {
    // At 0 the end belongs to the recorded tile itself, which must not go into its own recording
    // but be closed and played.
    if (b->nested_tiles() > 0) {
      --b->nested_tiles();
      return fz_end_tile(ctx, r);
    }
  }
  b->end_tile();
}
void dev_close(fz_context*, fz_device* d) { of(d)->flush(); }

// MuPDF allocates the device zeroed and passes over callbacks left null, so calls not set here do
// nothing. The Bridge must outlive the device, which keeps a plain pointer to it.
fz_device* new_bridge_device(fz_context* ctx, Bridge* bridge) {
  auto* d = fz_new_derived_device(ctx, BridgeDevice);
  d->bridge = bridge;
  d->super.close_device = dev_close;
  d->super.fill_path = dev_fill_path;
  d->super.stroke_path = dev_stroke_path;
  d->super.clip_path = dev_clip_path;
  d->super.clip_stroke_path = dev_clip_stroke_path;
  d->super.fill_text = dev_fill_text;
  d->super.stroke_text = dev_stroke_text;
  d->super.clip_text = dev_clip_text;
  d->super.clip_stroke_text = dev_clip_stroke_text;
  d->super.fill_shade = dev_fill_shade;
  d->super.fill_image = dev_fill_image;
  d->super.fill_image_mask = dev_fill_image_mask;
  d->super.clip_image_mask = dev_clip_image_mask;
  d->super.pop_clip = dev_pop_clip;
  d->super.begin_mask = dev_begin_mask;
  d->super.end_mask = dev_end_mask;
  d->super.begin_group = dev_begin_group;
  d->super.end_group = dev_end_group;
  d->super.begin_tile = dev_begin_tile;
  d->super.end_tile = dev_end_tile;
  bridge->device = &d->super;
  return &d->super;
}

}  // namespace

// Fills in width and height of each page in points, in page order. On an error partway, the sizes
// read before it stay in the list although the result is false.
bool zk_pdf_info(const std::string& path, ZkPdfDocumentInfo* info, std::string* error) {
  Context c;
  if (!c.open(path)) {
    if (error) *error = c.error;
    return false;
  }
  info->page_sizes_pt.clear();
  bool ok = true;
  fz_try(c.ctx) {
    const int n = fz_count_pages(c.ctx, c.doc);
    for (int i = 0; i < n; ++i) {
      fz_page* page = fz_load_page(c.ctx, c.doc, i);
      fz_rect r = fz_bound_page(c.ctx, page);
      fz_drop_page(c.ctx, page);
      info->page_sizes_pt.emplace_back(r.x1 - r.x0, r.y1 - r.y0);
    }
  }
  fz_catch(c.ctx) {
    if (error) *error = path + ": " + fz_caught_message(c.ctx);
    ok = false;
  }
  return ok;
}

// Reads only the count and loads no page; count is left alone when the result is false.
bool zk_pdf_page_count(const std::string& path, int* count, std::string* error) {
  Context c;
  if (!c.open(path)) {
    if (error) *error = c.error;
    return false;
  }
  bool ok = true;
  fz_try(c.ctx) { *count = fz_count_pages(c.ctx, c.doc); }
  fz_catch(c.ctx) {
    if (error) *error = path + ": " + fz_caught_message(c.ctx);
    ok = false;
  }
  return ok;
}

// Order and repeats are kept: "3,1-2" gives 3, 1, 2. An empty list means all pages, and on any
// error pages is left empty.
bool zk_pdf_parse_pages(const std::string& list, int count, std::vector<int>* pages, std::string* error) {
  pages->clear();
  if (list.empty()) {
    for (int i = 1; i <= count; ++i) pages->push_back(i);
    return true;
  }
  std::size_t at = 0;
  // Runs once more when at equals the size, so a comma at the end gives an empty last part, which
  // is refused.
  while (at <= list.size()) {
    const std::size_t end = std::min(list.find(',', at), list.size());
    const std::string part = list.substr(at, end - at);
    int from = 0, to = 0;
    char dash = 0, extra = 0;
    // The fourth field catches anything after the range: "5" reads 1 field, "2-4" reads 3, while
    // "5-" reads 2 and "2-4x" reads 4, and those two are refused.
    const int got = std::sscanf(part.c_str(), "%d%c%d%c", &from, &dash, &to, &extra);
    if (got == 1) to = from;
    if (!(got == 1 || (got == 3 && dash == '-')) || from < 1 || to < from || to > count) {
      if (error)
        *error = "pages \"" + list + "\": \"" + part + "\" is not a page or range of 1-" + std::to_string(count);
      pages->clear();
      return false;
    }
    for (int p = from; p <= to; ++p) pages->push_back(p);
    // Past the last part end is the size of the list, so at becomes larger than it and the loop
    // ends.
    at = end + 1;
  }
  return true;
}

// Plays the pages in the order given and stops at the first one that cannot be started, loaded or
// sent; pages sent before that stay sent. An error inside a page's content does not stop it but
// goes into that page's report.
bool zk_pdf_play(ZkEngDevice* dev, const std::string& path, const std::vector<int>& pages,
                 std::vector<ZkPdfPageReport>* reports, std::string* error, int image_readers) {
  Context c;
  if (!c.open(path)) {
    if (error) *error = c.error;
    return false;
  }
  const double sx = dev->gdi.ulLogPixelsX / 72.0, sy = dev->gdi.ulLogPixelsY / 72.0;
  // Points to pixels, then shifted because the surface begins at the printable area. At 600 dpi,
  // 72 points are 600 pixels, and a physical offset of 100 puts them at 500.
  const fz_matrix ctm = fz_concat(
      fz_scale(static_cast<float>(sx), static_cast<float>(sy)),
      fz_translate(static_cast<float>(-dev->gdi.ptlPhysOffset.x), static_cast<float>(-dev->gdi.ptlPhysOffset.y)));
  const int count = count_pages(c.ctx, c.doc);
  // Declared after the Context, so the fonts are given back while it still exists.
  DocumentFaces faces(c.ctx);
  std::unique_ptr<ImageAhead> ahead;
  if (image_readers > 0)
    ahead = std::make_unique<ImageAhead>(
        path, pages, ctm, RECTL{0, 0, dev->so ? dev->so->sizlBitmap.cx : 0, dev->so ? dev->so->sizlBitmap.cy : 0},
        static_cast<std::size_t>(image_readers));
  for (std::size_t index = 0; index < pages.size(); ++index) {
    const int number = pages[index];
    // Comes before the page is drawn, so that the reader of this page is free to run when the
    // drawing asks for its images.
    if (ahead) ahead->at_page(index);
    if (number < 1 || number > count) {
      if (error) *error = "page " + std::to_string(number) + " is not in " + path;
      return false;
    }
    ZkPdfPageReport report;
    report.page = number;
    std::string why;
    fz_page* page = load_page(c.ctx, c.doc, number - 1, &why);
    if (!page) {
      if (error) *error = path + " page " + std::to_string(number) + ": " + why;
      return false;
    }
    const fz_rect bounds = fz_bound_page(c.ctx, page);
    report.width_pt = bounds.x1 - bounds.x0;
    report.height_pt = bounds.y1 - bounds.y0;
    if (!zk_eng_start_page(dev)) {
      fz_drop_page(c.ctx, page);
      if (error) *error = "the driver refused the start of page " + std::to_string(number);
      return false;
    }
    {
      // The block ends the Bridge, and with it all its clips and recordings, before the page is
      // dropped and sent.
      Bridge bridge(c.ctx, dev, &faces, &report, ahead.get(), index);
      fz_device* device = new_bridge_device(c.ctx, &bridge);
      if (!run_page(c.ctx, page, device, ctm, &why)) ++report.approximated["page ended early: " + why];
      // After an error MuPDF did not close the device, so the last fill may still be waiting;
      // after a normal run this does nothing.
      bridge.flush();
      fz_drop_device(c.ctx, device);
    }
    fz_drop_page(c.ctx, page);
    if (!zk_eng_send_page(dev)) {
      if (error) *error = "the driver refused the end of page " + std::to_string(number);
      // The refused page's report is still handed over, so the caller sees what was drawn on it.
      if (reports) reports->push_back(std::move(report));
      return false;
    }
    if (reports) reports->push_back(std::move(report));
  }
  return true;
}

// Writes the page's MuPDF calls as text, the input that zk_pdf_play's device would see apart from
// the transform. number counts from 1.
bool zk_pdf_trace(const std::string& path, int number, double dpi, std::string* trace, std::string* error) {
  Context c;
  if (!c.open(path)) {
    if (error) *error = c.error;
    return false;
  }
  bool ok = true;
  fz_buffer* buf = nullptr;
  fz_output* out = nullptr;
  fz_device* dev = nullptr;
  fz_page* page = nullptr;
  fz_var(buf);
  fz_var(out);
  fz_var(dev);
  fz_var(page);
  fz_try(c.ctx) {
    page = fz_load_page(c.ctx, c.doc, number - 1);
    buf = fz_new_buffer(c.ctx, 4096);
    out = fz_new_output_with_buffer(c.ctx, buf);
    dev = fz_new_trace_device(c.ctx, out);
    const float s = static_cast<float>(dpi / 72.0);
    fz_run_page(c.ctx, page, dev, fz_scale(s, s), nullptr);
    fz_close_device(c.ctx, dev);
    // The output may still hold text of its own; closing writes it to the buffer, so this has to
    // come before the buffer is read.
    fz_close_output(c.ctx, out);
    unsigned char* data = nullptr;
    const std::size_t n = fz_buffer_storage(c.ctx, buf, &data);
    trace->assign(reinterpret_cast<const char*>(data), n);
  }
  fz_always(c.ctx) {
    // Runs after success and error alike, and whatever was not made yet is null, which the drops
    // accept. Each object goes before the one it writes to: device, output, buffer.
    fz_drop_device(c.ctx, dev);
    fz_drop_output(c.ctx, out);
    fz_drop_buffer(c.ctx, buf);
    fz_drop_page(c.ctx, page);
  }
  fz_catch(c.ctx) {
    if (error) *error = path + ": " + fz_caught_message(c.ctx);
    ok = false;
  }
  return ok;
}

// Renders a page with MuPDF's own rasteriser, without the engine, into tightly packed RGB rows,
// top row first. number counts from 1.
bool zk_pdf_render(const std::string& path, int number, double dpi, bool aa, int* width, int* height,
                   std::vector<unsigned char>* rgb, std::string* error) {
  Context c;
  if (!c.open(path)) {
    if (error) *error = c.error;
    return false;
  }
  bool ok = true;
  fz_pixmap* pix = nullptr;
  fz_var(pix);
  fz_try(c.ctx) {
    // 8 bits of antialiasing, or 0 for hard edges. It is set on this call's own context, so it
    // affects nothing else.
    fz_set_aa_level(c.ctx, aa ? 8 : 0);
    const float s = static_cast<float>(dpi / 72.0);
    // The last argument asks for no alpha, so each pixel is 3 bytes on a white page.
    pix = fz_new_pixmap_from_page_number(c.ctx, c.doc, number - 1, fz_scale(s, s), fz_device_rgb(c.ctx), 0);
    *width = fz_pixmap_width(c.ctx, pix);
    *height = fz_pixmap_height(c.ctx, pix);
    const unsigned char* samples = fz_pixmap_samples(c.ctx, pix);
    const std::ptrdiff_t stride = fz_pixmap_stride(c.ctx, pix);
    // MuPDF's rows may be longer than their pixels, so they are copied one by one into rows of
    // exactly width * 3 bytes.
    rgb->resize(static_cast<std::size_t>(*width) * *height * 3);
    for (int y = 0; y < *height; ++y)
      std::memcpy(rgb->data() + static_cast<std::size_t>(y) * *width * 3, samples + y * stride,
                  static_cast<std::size_t>(*width) * 3);
  }
  fz_always(c.ctx) { fz_drop_pixmap(c.ctx, pix); }
  fz_catch(c.ctx) {
    if (error) *error = path + ": " + fz_caught_message(c.ctx);
    ok = false;
  }
  return ok;
}
