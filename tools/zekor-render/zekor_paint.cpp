/*
 * Turns a decoded ZEKOR job into RGB pictures of its pages, drawn with cairo. The decoder passes
 * the painter one command at a time; attribute commands store values, and path, image and glyph
 * commands read them when they draw. A page start opens a fresh surface, and a page end, another
 * page start or the end of the job turns its pixels into a page for the sink. Drawings pass
 * through one raster-operation step, which paints directly or combines pixels with the page. What
 * cannot be painted is counted in notes that travel with the page.
 */
#include "tools/zekor-render/zekor_paint.h"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/base/byteorder.h"
#include "thunk-libs/testing/qzcmp_decode.h"
#include "thunk-libs/testing/veka_decode.h"

namespace {

// Three-operand code of each two-operand mix code 1..16 (16 is 0 mod 16).
constexpr std::uint8_t kMixToRop3[17] = {0, 0, 5, 10, 15, 80, 85, 90, 95, 160, 165, 170, 175, 240, 245, 250, 255};

constexpr std::uint8_t kRopPattern = 0xF0;  // P: the paint as it is
constexpr std::uint8_t kRopSource = 0xCC;   // S: the image as it is
constexpr std::uint8_t kRopDest = 0xAA;     // D: nothing changes

// Sizes a job may ask for beyond which nothing is painted (a page of 2 m at
// the resolution, an image or glyph of 64 million pixels).
constexpr double kMaxPaperMm = 2000;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;
constexpr double kMaxDeviceExtent = 1e6;  // device pixels across a path or pen, far beyond a 2 m paper
constexpr double kMaxDashes = 1e5;         // dashes one stroke may be cut into
constexpr double kMinMatrixAreaRatio = 1e-6;  // |determinant| against the largest entry squared
// Length of the current path in device pixels, curves by their control
// polygon (never shorter than the curve).
double local_path_length(cairo_t* cr) {
  // The caller has set the identity matrix, so the copied points are in device pixels. An element
  // is a header followed by its points, and header.length leads to the next one. A close adds the
  // way back to the start: (0,0), (10,0), (10,10) and a close measure 10 + 10 + 14.1.
  cairo_path_t* path = cairo_copy_path(cr);
  double length = 0, cx = 0, cy = 0, sx = 0, sy = 0;
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* d = &path->data[i];
    switch (d->header.type) {
    case CAIRO_PATH_MOVE_TO:
      cx = sx = d[1].point.x;
      cy = sy = d[1].point.y;
      break;
    case CAIRO_PATH_LINE_TO:
      length += std::hypot(d[1].point.x - cx, d[1].point.y - cy);
      cx = d[1].point.x;
      cy = d[1].point.y;
      break;
    case CAIRO_PATH_CURVE_TO:
      for (int k = 1; k <= 3; ++k) {
        length += std::hypot(d[k].point.x - cx, d[k].point.y - cy);
        cx = d[k].point.x;
        cy = d[k].point.y;
      }
      break;
    case CAIRO_PATH_CLOSE_PATH:
      length += std::hypot(sx - cx, sy - cy);
      cx = sx;
      cy = sy;
      break;
    }
  }
  cairo_path_destroy(path);
  return length;
}
// Also true for a size of 0 or below, which cannot be painted either. The long long parameters
// keep the product of two int sizes from overflowing; 8192 x 8192 is exactly the limit and still
// passes.
bool local_too_big(long long w, long long h) { return w <= 0 || h <= 0 || w * h > kMaxPixels; }

// A hatch draws lines in an 8 x 8 tile, a mask is a 1-bit pattern in one colour, and a raster
// carries its own pixel colours. For the first three kinds rgb is the colour; a raster does not
// use it when it is drawn as a pattern.
enum class PaintKind { solid, hatch, mask, raster };

// The colour or pattern of the pen (object 1) or the brush (object 2).
struct Paint {
  PaintKind kind = PaintKind::solid;
  std::uint32_t rgb = 0;
  int hatch = 1;
  double ox = 0, oy = 0;  // pattern origin, device units
  int width = 0, height = 0;
  // Matters for a raster: 3 means one grey byte a pixel, 4 means three bytes, red first.
  int valueType = 4;
  std::vector<std::uint8_t> bits;  // mask rows or raster pixels
};

// What lies between the lines of a hatch or under the set bits of a mask: rgb when opaque,
// otherwise the page shows through.
struct Back {
  bool opaque = false;
  std::uint32_t rgb = 0xFFFFFF;
};

// Gives back one cairo reference. cairo counts references itself, so a pattern made from a surface
// keeps that surface alive after its SurfacePtr is gone.
struct CairoDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  void operator()(cairo_t* c) const { cairo_destroy(c); }
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, CairoDeleter>;

// The top byte FF means opaque. cairo wants colours multiplied by their alpha, which changes
// nothing at full alpha, so these values can be written to a surface as they are.
std::uint32_t local_argb(std::uint32_t rgb) { return 0xFF000000u | (rgb & 0xFFFFFF); }

// Bit x of a row of 1-bit pixels, the most significant bit leftmost.
bool local_bit(const std::uint8_t* row, int x) { return (row[x / 8] >> (7 - x % 8)) & 1; }

// An 8 x 8 hatch: 2 horizontal, 3 vertical, 4 forward diagonal, 5 backward
// diagonal, 6 cross, 7 diagonal cross; any other code is solid.
bool local_hatch_bit(int code, int x, int y) {
  switch (code) {
    case 2: return y == 4;
    case 3: return x == 4;
    case 4: return x == y;
    case 5: return x + y == 7;
    case 6: return x == 4 || y == 4;
    case 7: return x == y || x + y == 7;
    default: return true;
  }
}

// A JPEG image in memory as rows of 3 (colour) or 1 (grey) bytes.
struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to it, and local_jpeg_fail casts that
  // pointer to the whole JpegError to reach the jump buffer.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
// libjpeg expects error_exit not to return, and its default one ends the process. This one jumps
// back into local_jpeg_decode, which then answers false.
void local_jpeg_fail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

bool local_jpeg_decode(std::span<const std::uint8_t> data, int width, int height, std::vector<std::uint8_t>* rgb) {
  jpeg_decompress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = local_jpeg_fail;
  // A libjpeg error in the calls below comes back to this point. Do not add objects with
  // destructors between here and those calls, because longjmp does not run destructors.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // The row pointers below are spaced by the width of the command, so a JPEG of another size would
  // write outside its rows. It is refused before the buffer is made.
  if (static_cast<int>(info.output_width) != width || static_cast<int>(info.output_height) != height ||
      info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  rgb->assign(static_cast<std::size_t>(width) * height * 3, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb->data() + static_cast<std::size_t>(info.output_scanline) * width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// Keeps the graphics state between commands and owns the open page. Commands are expected in job
// order, since a drawing uses the attributes as they stand at that moment.
class Painter : public ZekorSink {
 public:
  // Both arguments are kept by reference, so they must outlive the painter.
  Painter(const ZekorPaintOptions& options, const ZekorPageSink& sink) : options_(options), sink_(sink) {}
  ~Painter() override { drop_page(); }

  void writer(ZekorWriter w) override { writer_ = w; }
  bool command(const ZekorCommand& c) override;
  // Hands the open page over (at the job's end or a failure).
  bool finish() { return end_page(); }

 private:
  bool older() const { return writer_ == ZekorWriter::older; }
  // Without an open page the note waits in pending_notes_, and the next page start takes it over.
  // Repeats of the same text raise its count instead of adding an entry.
  void note(const std::string& kind) { ++(cr_ ? notes_ : pending_notes_)[kind]; }

  void start_page(const ZekorCommand& c);
  bool end_page();
  void drop_page();
  void reset_state();
  bool need_page(const ZekorCommand& c);

  cairo_matrix_t device_matrix() const;
  // cairo stores path points in pixels as they are added, but it reads line widths, dashes and
  // pattern matrices under the matrix in force at the time. Other steps here switch to the
  // identity matrix, so drawing code calls this before giving coordinates.
  void use_device_space() const {
    const cairo_matrix_t m = device_matrix();
    cairo_set_matrix(cr_, &m);
  }
  std::optional<std::uint32_t> colour(const ZekorCommand& c, int type, bool asFloat);
  std::uint8_t rop3() const;
  PatternPtr paint_source(int object) const;
  bool set_paint(int object);

  // Drawing with the raster operation in force: draw() paints with the
  // source set by the caller; other operations than plain copies are applied
  // pixel by pixel to what draw() covered.
  template <typename Draw>
  void with_rop(bool image, Draw draw);
  void apply_rop(cairo_pattern_t* group, std::uint8_t code, bool image);

  bool stroke_attributes();
  void draw_current_path();
  void line_to(const ZekorCommand& c, bool relative);
  void draw_box(double l, double t, double r, double b);
  void draw_ellipse(double cx, double cy, double rx, double ry, double a0, double a1);
  void draw_image(const ZekorCommand& c);
  void draw_image_mask(const ZekorCommand& c);
  SurfacePtr decode_image(const ZekorCommand& c, int width, int height);
  void draw_glyphs(std::span<const std::uint8_t> data, const std::vector<std::pair<double, double>>& at);
  void draw_one_glyph(std::span<const std::uint8_t> glyph, double x, double y);
  void draw_data(const ZekorCommand& c);
  void download(const ZekorCommand& c, std::uint32_t offset);
  void show(const ZekorCommand& c, std::uint32_t offset);

  const ZekorPaintOptions& options_;
  const ZekorPageSink& sink_;
  ZekorWriter writer_ = ZekorWriter::newer;
  // Set when the page sink answers false; command() then answers false too, which ends the
  // decoding.
  bool stopped_ = false;

  cairo_surface_t* surface_ = nullptr;
  // Null while no page is open; note(), need_page() and end_page() go by this.
  cairo_t* cr_ = nullptr;
  int page_number_ = 0;
  double page_height_pt_ = 0;
  std::map<std::string, int> notes_;
  std::map<std::string, int> pending_notes_;

  // Graphics state.
  bool have_matrix_ = false;
  // Maps device units to points of 1/72 inch. Used while have_matrix_ is set; until then a device
  // unit is a picture pixel.
  double matrix_[6] = {1, 0, 0, 1, 0, 0};
  double line_width_ = 0;
  int cap_ = 1, join_ = 1;
  double miter_ = 10;
  std::vector<double> dashes_;
  double device_path_length_ = 0;  // of the path being drawn, in device pixels
  double dash_offset_ = 0;
  bool thin_lines_ = false;
  int fill_mode_ = 1, draw_mode_ = 2;
  int rop_kind_ = 1;
  // With rop_kind_ 1 this is a two-operand mix code, otherwise the low byte is a three-operand
  // code. The starting value 13 maps to 240, which copies the paint as it is.
  std::uint32_t rop_ = 13;
  // Indexed by object number, 1 for the pen and 2 for the brush; back_ is indexed the same way.
  Paint paint_[3];
  Back back_[3];
  // Tells whether point_x_ and point_y_ hold the last path point in device units, as relative
  // lines need. cairo can have a current point while this is false, for example after a figure is
  // closed.
  bool have_point_ = false;
  double point_x_ = 0, point_y_ = 0;

  // Job state: pattern resolution, last colour table, glyph memory by offset.
  double pattern_dpi_ = 200;
  std::vector<std::uint8_t> colour_table_;
  // Keyed by byte offset. Commands that count in units of 64 are multiplied first, so offset64 2
  // and offset 128 name the same entry.
  std::map<std::uint32_t, std::vector<std::uint8_t>> glyph_memory_;
};

// Puts the attributes back to their starting values for a new page. Pattern resolution, colour
// table and glyph memory are left alone, because later pages may still use what earlier ones
// loaded.
void Painter::reset_state() {
  have_matrix_ = false;
  line_width_ = 0;
  cap_ = join_ = 1;
  miter_ = 10;
  dashes_.clear();
  dash_offset_ = 0;
  thin_lines_ = false;
  fill_mode_ = 1;
  draw_mode_ = 2;
  rop_kind_ = 1;
  rop_ = 13;
  for (Paint& p : paint_) p = Paint{};
  for (Back& b : back_) b = Back{};
  have_point_ = false;
}

void Painter::start_page(const ZekorCommand& c) {
  // A page that is still open is handed over first, so a page start without a page end before it
  // loses nothing. It also leaves cr_ null, which is why the notes below go straight to
  // pending_notes_.
  end_page();
  double wmm = options_.paperWidthMm, hmm = options_.paperHeightMm;
  const ZekorOperand* w = c.find("width");
  const ZekorOperand* h = c.find("height");
  // The size in the command counts when both sides are there and above 0; otherwise the paper of
  // the options stays.
  if (w && h && w->values[0] > 0 && h->values[0] > 0) {
    if (w->values[0] > kMaxPaperMm || h->values[0] > kMaxPaperMm) {
      ++pending_notes_["paper larger than 2 m (the default paper taken)"];
    } else {
      wmm = w->values[0];
      hmm = h->values[0];
    }
  }
  // The limit is 4 x 64 x 1024 x 1024, about 268 million pixels. A sheet of 2000 x 2000 mm passes
  // the test above, but at 600 dots per inch it is 47244 pixels a side, over 2 billion in all, and
  // falls back to the default.
  if ((wmm / 25.4 * options_.dpi) * (hmm / 25.4 * options_.dpi) > 4.0 * kMaxPixels) {
    ++pending_notes_["paper too large at this resolution (the default paper taken)"];
    wmm = options_.paperWidthMm;
    hmm = options_.paperHeightMm;
  }
  // 100 mm at 25.4 dots per inch gives 100 pixels. A size that rounds to 0 becomes 1, so the
  // surface is not empty.
  const int width = std::max(1, static_cast<int>(std::lround(wmm / 25.4 * options_.dpi)));
  const int height = std::max(1, static_cast<int>(std::lround(hmm / 25.4 * options_.dpi)));
  // device_matrix() needs the height in points to turn a y that grows upwards into rows counted
  // from the top. It follows the size finally chosen, not the one asked for.
  page_height_pt_ = hmm / 25.4 * 72.0;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cr_ = cairo_create(surface_);
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_paint(cr_);
  cairo_set_antialias(cr_, options_.antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  ++page_number_;
  // Takes over what was noted since the last page closed; the clear leaves the moved-from map
  // empty for the next gap between pages.
  notes_ = std::move(pending_notes_);
  pending_notes_.clear();
  reset_state();
}

// The context goes before the surface it draws on. Setting both to null lets the destructor call
// this again after end_page() without a second release.
void Painter::drop_page() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
  cr_ = nullptr;
  surface_ = nullptr;
}

// Copies the surface into packed RGB, closes the page and passes it on. With no page open it does
// nothing, so a job end right after a page end adds no empty page.
bool Painter::end_page() {
  if (!cr_) return true;
  // cairo stops drawing for good after a bad value (a coordinate that is not a number, say).
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
    ++notes_[std::string("painting stopped: ") + cairo_status_to_string(cairo_status(cr_))];
  cairo_surface_flush(surface_);
  ZekorPage page;
  page.number = page_number_;
  page.width = cairo_image_surface_get_width(surface_);
  page.height = cairo_image_surface_get_height(surface_);
  page.rgb.resize(static_cast<std::size_t>(page.width) * page.height * 3);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < page.height; ++y) {
    // The stride is in bytes and may be larger than 4 x width, so the row address is worked out in
    // bytes before the cast. A pixel is one 32-bit word with red in bits 16 to 23, whatever the
    // byte order of the machine.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint8_t* out = page.rgb.data() + static_cast<std::size_t>(y) * page.width * 3;
    for (int x = 0; x < page.width; ++x) {
      out[3 * x] = static_cast<std::uint8_t>(row[x] >> 16);
      out[3 * x + 1] = static_cast<std::uint8_t>(row[x] >> 8);
      out[3 * x + 2] = static_cast<std::uint8_t>(row[x]);
    }
  }
  page.notes = std::move(notes_);
  notes_.clear();
  drop_page();
  // The page has been closed by now, so a false answer from the sink only has to be remembered.
  if (!sink_(std::move(page))) stopped_ = true;
  return !stopped_;
}

// Guards the commands that use cr_, which is null before the first page start and between pages. A
// command refused here is noted for the next page.
bool Painter::need_page(const ZekorCommand& c) {
  if (cr_) return true;
  note(std::string("drawing before the page start (") + c.op + ")");
  return false;
}

cairo_matrix_t Painter::device_matrix() const {
  cairo_matrix_t m;
  if (!have_matrix_) {
    cairo_matrix_init_identity(&m);
    return m;
  }
  cairo_matrix_init(&m, matrix_[0], matrix_[1], matrix_[2], matrix_[3], matrix_[4], matrix_[5]);
  const double s = options_.dpi / 72.0;
  cairo_matrix_t page;
  if (options_.yDown) {
    cairo_matrix_init(&page, s, 0, 0, s, 0, 0);
  } else {
    cairo_matrix_init(&page, s, 0, 0, -s, 0, s * page_height_pt_);
  }
  cairo_matrix_t r;
  // The first matrix is applied first: device units to points, then points to pixels. With 72/25.4
  // points a unit, a 100 mm page and 50.8 dots per inch, y = 10 becomes 283.5 - 28.3 = 255.1
  // points, and the flip gives 0.7056 x 28.3 = 20 pixels from the top.
  cairo_matrix_multiply(&r, &m, &page);
  return r;
}

// A colour operand: grey (3) or red, green, blue (4); the float forms carry
// each byte as a fraction of 255. The older writer copies its colours as the
// record stream holds them, blue first.
std::optional<std::uint32_t> Painter::colour(const ZekorCommand& c, int type, bool asFloat) {
  const ZekorOperand* v = c.find("colour");
  // No value means the command had no colour operand, and the caller picks its own default. An
  // operand of an unsupported form gives black and a note instead.
  if (!v) return std::nullopt;
  auto byte = [&](std::size_t i) {
    double x = v->values[i];
    if (asFloat) x *= 255.0;
    return static_cast<std::uint32_t>(std::clamp(std::lround(x), 0L, 255L));
  };
  // Multiplying by 0x010101 repeats the grey byte in all three channels: 0x80 becomes 0x808080.
  if (type == 3 && v->values.size() == 1) return byte(0) * 0x010101u;
  // Tested before the value type, so three values from the older writer are read blue first
  // whatever type they state. Its bytes 00 00 FF are red, 0xFF0000.
  if (older() && v->values.size() == 3) return (byte(2) << 16) | (byte(1) << 8) | byte(0);
  if (type == 4 && v->values.size() == 3) return (byte(0) << 16) | (byte(1) << 8) | byte(2);
  note("colour of value type " + std::to_string(type) + " (painted black)");
  return 0u;
}

// The three-operand code in force (a quaternary code draws with its
// foreground half).
std::uint8_t Painter::rop3() const {
  if (rop_kind_ == 1) {
    // Mix codes run from 1 to 16 and the low four bits of 16 are 0, so 0 is turned back into 16
    // before the lookup. Code 7, for example, gives 90, exclusive or.
    const std::uint32_t code = rop_ % 16 == 0 ? 16 : rop_ % 16;
    return kMixToRop3[code];
  }
  return static_cast<std::uint8_t>(rop_ & 0xFF);
}

// The paint of an object as a cairo source in device space.
PatternPtr Painter::paint_source(int object) const {
  const Paint& p = paint_[object];
  const Back& back = back_[object];
  // Hatch codes outside 2 to 7 have no lines of their own and paint as the plain colour.
  if (p.kind == PaintKind::solid || (p.kind == PaintKind::hatch && (p.hatch < 2 || p.hatch > 7))) {
    return PatternPtr(cairo_pattern_create_rgb(((p.rgb >> 16) & 0xFF) / 255.0, ((p.rgb >> 8) & 0xFF) / 255.0,
                                               (p.rgb & 0xFF) / 255.0));
  }
  const int w = p.kind == PaintKind::hatch ? 8 : p.width;
  const int h = p.kind == PaintKind::hatch ? 8 : p.height;
  // Mask rows are padded to whole bytes: 10 pixels by 4 rows need 2 x 4 = 8 bytes. The pixels of a
  // raster were measured when command() stored it, so they are not measured again here.
  if (local_too_big(w, h) || (p.kind == PaintKind::mask && p.bits.size() < static_cast<std::size_t>((w + 7) / 8) * h))
    return nullptr;
  SurfacePtr tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  cairo_surface_flush(tile.get());
  unsigned char* data = cairo_image_surface_get_data(tile.get());
  const int stride = cairo_image_surface_get_stride(tile.get());
  // 0 is a fully transparent pixel: unless the background is opaque, the gaps of the pattern leave
  // the page as it was.
  const std::uint32_t backPixel = back.opaque ? local_argb(back.rgb) : 0;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      std::uint32_t v = backPixel;
      if (p.kind == PaintKind::hatch) {
        if (local_hatch_bit(p.hatch, x, y)) v = local_argb(p.rgb);
      } else if (p.kind == PaintKind::mask) {
        // A clear bit takes the colour, a set bit the background.
        const std::uint8_t* bits = p.bits.data() + static_cast<std::size_t>(y) * ((w + 7) / 8);
        if (!local_bit(bits, x)) v = local_argb(p.rgb);
      } else {
        const std::size_t bpp = p.valueType == 3 ? 1 : 3;
        const std::uint8_t* px = p.bits.data() + (static_cast<std::size_t>(y) * w + x) * bpp;
        v = bpp == 1 ? local_argb(px[0] * 0x010101u) : local_argb((px[0] << 16) | (px[1] << 8) | px[2]);
      }
      row[x] = v;
    }
  }
  cairo_surface_mark_dirty(tile.get());
  PatternPtr pat(cairo_pattern_create_for_surface(tile.get()));
  // One tile is repeated over the whole area, and the nearest filter keeps its pixels sharp
  // instead of blending lines with gaps.
  cairo_pattern_set_extend(pat.get(), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pat.get(), CAIRO_FILTER_NEAREST);
  // Pattern pixels are at the pattern resolution on the paper, from the
  // pattern's origin.
  cairo_matrix_t m;
  if (have_matrix_) {
    // A pattern matrix runs from device units to tile pixels. With 2.835 points a unit and 200
    // pattern pixels an inch, one unit is 2.835 x 200 / 72 = 7.87 tile pixels. The y terms change
    // sign because points count upwards and tile rows downwards.
    const double r = pattern_dpi_ / 72.0;
    cairo_matrix_init(&m, matrix_[0] * r, -matrix_[1] * r, matrix_[2] * r, -matrix_[3] * r, 0, 0);
  } else {
    // Without a matrix a device unit is a picture pixel: a pattern of 200 dots per inch on a
    // picture of 50 moves 4 tile pixels for each picture pixel.
    const double r = pattern_dpi_ / options_.dpi;
    cairo_matrix_init_scale(&m, r, r);
  }
  cairo_matrix_t shift;
  cairo_matrix_init_translate(&shift, -p.ox, -p.oy);
  cairo_matrix_t full;
  // The origin is subtracted first, in device units, so the corner of a tile lands on it whatever
  // the scale.
  cairo_matrix_multiply(&full, &shift, &m);
  cairo_pattern_set_matrix(pat.get(), &full);
  return pat;
}

// cairo ties a source to the matrix in force when it is set, so call this in device space, before
// stroke_attributes() can switch to pixels. On false the caller draws nothing.
bool Painter::set_paint(int object) {
  PatternPtr pat = paint_source(object);
  if (!pat) {
    note("pattern of no size, too large or short of its bits");
    return false;
  }
  cairo_set_source(cr_, pat.get());
  return true;
}

// Runs draw() in one of three ways: not at all when the operation leaves the page as it is,
// straight onto the page for a plain copy, or into a group that apply_rop() then combines with the
// page. Since draw() may be skipped, callers have to clear paths themselves.
template <typename Draw>
void Painter::with_rop(bool image, Draw draw) {
  std::uint8_t code = rop3();
  // A drawing without a source takes the paint as its source; an image
  // drawn with a two-operand mix takes the image as its pen.
  if (!image || rop_kind_ == 1) {
    // Rewrites the code so that paint and source are the same thing. Bit i of a code is the result
    // for paint, source and page bits p, s, d with i = 4p + 2s + d. For a path, 0xCC (copy the
    // source) becomes 0xF0 (copy the paint); for an image under a mix code, 0xF0 becomes 0xCC.
    // Both then count as plain copies below.
    std::uint8_t folded = 0;
    for (int i = 0; i < 8; ++i) {
      const int p = (i >> 2) & 1, s = (i >> 1) & 1, d = i & 1;
      const int from = image ? (s << 2) | (s << 1) | d : (p << 2) | (p << 1) | d;
      if ((code >> from) & 1) folded |= static_cast<std::uint8_t>(1u << i);
    }
    code = folded;
  }
  if (code == kRopDest) return;
  if ((!image && code == kRopPattern) || (image && code == kRopSource)) {
    draw();
    return;
  }
  // A group starts out transparent, so its alpha afterwards tells which pixels draw() covered. The
  // pop restores the graphics state saved by the push, including the source set inside.
  cairo_push_group(cr_);
  draw();
  PatternPtr group(cairo_pop_group(cr_));
  apply_rop(group.get(), code, image);
}

// Applies a three-operand code to the pixels a group covered: for paths the
// group's colour is the paint, for images the source, with the brush colour
// as the paint.
void Painter::apply_rop(cairo_pattern_t* group, std::uint8_t code, bool image) {
  cairo_surface_t* gs = nullptr;
  if (cairo_pattern_get_surface(group, &gs) != CAIRO_STATUS_SUCCESS) return;
  cairo_surface_flush(gs);
  // The pixels are read and written directly from here on. The flush puts cairo's own drawing into
  // memory first, and the mark at the end tells cairo that the surface has changed.
  cairo_surface_flush(surface_);
  double dx = 0, dy = 0;
  // The group may hold just the clipped part of the page, and its offset ties the two together:
  // with dy at -30, row 0 of the group is row 30 of the page.
  cairo_surface_get_device_offset(gs, &dx, &dy);
  const int gw = cairo_image_surface_get_width(gs), gh = cairo_image_surface_get_height(gs);
  const int gstride = cairo_image_surface_get_stride(gs);
  const unsigned char* gdata = cairo_image_surface_get_data(gs);
  unsigned char* tdata = cairo_image_surface_get_data(surface_);
  const int tstride = cairo_image_surface_get_stride(surface_);
  const int tw = cairo_image_surface_get_width(surface_), th = cairo_image_surface_get_height(surface_);
  const std::uint32_t brush = paint_[2].rgb;
  for (int y = 0; y < gh; ++y) {
    const int ty = y - static_cast<int>(dy);
    if (ty < 0 || ty >= th) continue;
    const auto* grow = reinterpret_cast<const std::uint32_t*>(gdata + static_cast<std::ptrdiff_t>(y) * gstride);
    auto* trow = reinterpret_cast<std::uint32_t*>(tdata + static_cast<std::ptrdiff_t>(ty) * tstride);
    for (int x = 0; x < gw; ++x) {
      const int tx = x - static_cast<int>(dx);
      if (tx < 0 || tx >= tw) continue;
      const std::uint32_t g = grow[x];
      const unsigned a = g >> 24;
      // Pixels that were not covered keep the page as it is, even for codes that would change it
      // without any paint. This test also keeps the division by alpha below from dividing by 0.
      if (a == 0) continue;
      const std::uint32_t d = trow[tx];
      std::uint32_t out = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const unsigned c = ((g >> shift) & 0xFF) * 255 / a;  // unpremultiplied
        const unsigned s = c;
        const unsigned p = image ? (brush >> shift) & 0xFF : c;
        const unsigned dd = (d >> shift) & 0xFF;
        unsigned r = 0;
        for (int bit = 0; bit < 8; ++bit) {
          // The three bits pick one of the 8 bits of the code. With exclusive or, code 90, white
          // on a black page gives index 6 and a 1 for each bit, so white; white on a white page
          // gives index 7 and a 0, so black.
          const int idx = (((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((dd >> bit) & 1);
          r |= ((code >> idx) & 1u) << bit;
        }
        // An edge pixel covered in part mixes the result with the page by its alpha: a result of
        // 255 on a page of 0 at alpha 128 gives 128.
        const unsigned blended = (r * a + dd * (255 - a)) / 255;
        out |= blended << shift;
      }
      trow[tx] = 0xFF000000u | out;
    }
  }
  cairo_surface_mark_dirty(surface_);
}

// Sets width, caps, joins and dashes for the path already held by cairo, and answers false when
// the stroke has to be left out. It may replace the matrix, so the caller puts it between a save
// and a restore.
bool Painter::stroke_attributes() {
  use_device_space();
  double w = line_width_;
  cairo_set_line_width(cr_, w);
  double px = w, py = 0, qx = 0, qy = w;
  cairo_user_to_device_distance(cr_, &px, &py);
  cairo_user_to_device_distance(cr_, &qx, &qy);
  // A pen far wider than any paper would make the stroker build joins and
  // caps without end.
  if (!(std::hypot(px, py) + std::hypot(qx, qy) <= kMaxDeviceExtent)) {
    note("line far wider than the page");
    return false;
  }
  // A width of 0, and any width in thin-line mode, is at least one pixel.
  if (w <= 0 || (thin_lines_ && std::hypot(px, py) < 1.0)) {
    // The path is already held in pixels, so this does not move it. From here the width of 1 and
    // the dash lengths are read as pixels.
    cairo_identity_matrix(cr_);
    cairo_set_line_width(cr_, 1.0);
  }
  cairo_set_line_cap(cr_, cap_ == 2 ? CAIRO_LINE_CAP_ROUND : cap_ == 3 ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_, join_ == 2   ? CAIRO_LINE_JOIN_ROUND
                           : join_ == 3 ? CAIRO_LINE_JOIN_BEVEL
                                        : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(cr_, std::max(1.0, miter_));
  double sum = 0;
  // Adds up one round of the dash pattern, which is then turned into pixels. A pattern whose
  // lengths add up to 0 is drawn as a solid line.
  for (double d : dashes_) sum += std::max(0.0, d);
  double period = sum, unused = 0;
  cairo_user_to_device_distance(cr_, &period, &unused);
  const double devicePeriod = std::hypot(period, unused);
  // Estimates the number of dash rounds: a path of 400000 pixels with a round of 2 pixels would
  // need 200000, above the limit of 100000. Negating the <= also catches a round that shrinks to 0
  // pixels, where the quotient is infinite.
  if (!dashes_.empty() && sum > 0 && !(device_path_length_ / devicePeriod <= kMaxDashes)) {
    // Dashes finer than the pixels of so long a stroke are drawn solid.
    note("dashes too fine for the stroke's length (drawn solid)");
    cairo_set_dash(cr_, nullptr, 0, 0);
  } else if (dashes_.empty() || sum <= 0)
    cairo_set_dash(cr_, nullptr, 0, 0);
  else
    cairo_set_dash(cr_, dashes_.data(), static_cast<int>(dashes_.size()), dash_offset_);
  return true;
}

// Paints the current path by the draw mode: fill with the brush, stroke
// with the pen, or both; the path is then gone.
void Painter::draw_current_path() {
  // Paths far beyond any paper would cost the rasterizer without end.
  cairo_identity_matrix(cr_);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
  // Written as a negated <= so that an extent that is not a number is refused as well.
  if (!(x1 - x0 <= kMaxDeviceExtent && y1 - y0 <= kMaxDeviceExtent)) {
    note("path far larger than the page");
    cairo_new_path(cr_);
    use_device_space();
    return;
  }
  // Has to happen while the identity matrix is in force, since the length is needed in pixels.
  // stroke_attributes() compares it with the dash pattern.
  device_path_length_ = local_path_length(cr_);
  use_device_space();
  cairo_path_t* path = cairo_copy_path(cr_);
  const int mode = draw_mode_;
  // Filling and stroking use the path up, and mode 3 needs it twice, so each pass starts from the
  // copy. The copy holds device units and must be put back under the same matrix, which is why
  // replay() runs before stroke_attributes().
  auto replay = [&] {
    cairo_new_path(cr_);
    cairo_append_path(cr_, path);
  };
  if (mode == 2 || mode == 3) {
    cairo_set_fill_rule(cr_, fill_mode_ == 2 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    with_rop(false, [&] {
      if (!set_paint(2)) return;
      replay();
      cairo_fill(cr_);
    });
  }
  if (mode == 1 || mode == 3) {
    // The stroke comes after the fill, so in mode 3 the inner half of the pen's width covers the
    // edge of the filled area.
    with_rop(false, [&] {
      if (!set_paint(1)) return;
      cairo_save(cr_);
      replay();
      if (stroke_attributes()) cairo_stroke(cr_);
      // When stroke_attributes() refuses, nothing has used up the path, so it is cleared here.
      // cairo_restore does not bring back or remove a path.
      cairo_new_path(cr_);
      cairo_restore(cr_);
    });
  }
  if (mode < 1 || mode > 3) note("draw mode " + std::to_string(mode));
  cairo_path_destroy(path);
  // Needed even after a fill or stroke: with an operation that leaves the page alone, neither pass
  // has run and the path would run into the next one.
  cairo_new_path(cr_);
  use_device_space();
}

void Painter::line_to(const ZekorCommand& c, bool relative) {
  const ZekorOperand* pts = c.find(relative ? "deltas" : "points");
  if (!pts) return;
  use_device_space();
  const std::vector<double>& v = pts->values;
  // Takes the numbers in pairs and ignores a single one left at the end. Relative pairs count from
  // the point just reached: from (10,10) the deltas 5, 0, 0, 5 lead to (15,10) and then (15,15).
  for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
    double x = v[i], y = v[i + 1];
    if (relative) {
      if (!have_point_) {
        note("relative line without a current point");
        return;
      }
      x += point_x_;
      y += point_y_;
    }
    // The first point starts the path when there is nothing to draw from. After a close cairo
    // still has the start of the closed figure as its point, so an absolute line goes on from
    // there.
    if (!have_point_ && !cairo_has_current_point(cr_))
      cairo_move_to(cr_, x, y);
    else
      cairo_line_to(cr_, x, y);
    point_x_ = x;
    point_y_ = y;
    have_point_ = true;
  }
}

// Discards a path under construction. The corners may come in either order, since the rectangle is
// built from the smaller values and positive sizes.
void Painter::draw_box(double l, double t, double r, double b) {
  use_device_space();
  cairo_new_path(cr_);
  cairo_rectangle(cr_, std::min(l, r), std::min(t, b), std::fabs(r - l), std::fabs(b - t));
  draw_current_path();
}

// Takes centre, radii and two angles in degrees. A circle of radius 1 is drawn under a matrix
// scaled by the radii, which makes it the ellipse.
void Painter::draw_ellipse(double cx, double cy, double rx, double ry, double a0, double a1) {
  if (rx <= 0 || ry <= 0) {
    note("ellipse without size");
    return;
  }
  use_device_space();
  cairo_new_path(cr_);
  cairo_save(cr_);
  cairo_translate(cr_, cx, cy);
  cairo_scale(cr_, rx, ry);
  // The arc is cut into curves by its size on the page: one far beyond any
  // paper would take millions of them, so it is left out.
  double ux = 1, uy = 0, vx = 0, vy = 1;
  cairo_user_to_device_distance(cr_, &ux, &uy);
  cairo_user_to_device_distance(cr_, &vx, &vy);
  if (!(std::hypot(ux, uy) + std::hypot(vx, vy) <= kMaxDeviceExtent)) {
    cairo_restore(cr_);
    cairo_new_path(cr_);
    note("ellipse far larger than the page");
    return;
  }
  // Angles count modulo a turn; more than two turns draw as the arc builder
  // would reduce them, without its loop over a huge angle.
  const double start = std::fmod(a0, 360.0);
  double span = a1 - a0;
  // A span of 1000 degrees becomes 360 + 280 = 640, and 1080 becomes 360 + 360 = 720, so the arc
  // ends at the same angle as before.
  if (span > 720.0) span = 360.0 + (std::fmod(span, 360.0) > 0 ? std::fmod(span, 360.0) : 360.0);
  const double from = start * M_PI / 180.0, to = (start + span) * M_PI / 180.0;
  // An end that does not lie after the start gives a whole turn: 0 to 0 is the full ellipse.
  cairo_arc(cr_, 0, 0, 1, from, to > from ? to : from + 2 * M_PI);
  // Joins the two ends of the arc by a straight line, so a part of an ellipse is filled up to its
  // chord, not to the centre.
  cairo_close_path(cr_);
  // Undoes the scaling before anything is drawn, otherwise the pen would be stretched by the
  // radii. The points already in the path stay where they are.
  cairo_restore(cr_);
  draw_current_path();
}

// The pixels of an image command as ARGB (masked pixels clear).
SurfacePtr Painter::decode_image(const ZekorCommand& c, int width, int height) {
  const ZekorOperand* data = c.find("imagedata");
  if (!data || c.number("data") != 2) {
    note("image without data");
    return nullptr;
  }
  int colourType = static_cast<int>(c.number("colour"));
  const int bits = static_cast<int>(c.number("bits", 8));
  const int method = static_cast<int>(c.number("method", 1));
  // The older writer's images (pixels and tables) are blue first, and its
  // JPEG data says so by colour type 5.
  const bool blueFirst = older();
  if (blueFirst && colourType == 5 && method == 4) colourType = 4;
  // Types 8 to 11 bring their table in the image command; type 15 uses the one last stored by
  // "AV".
  const bool indexed = colourType >= 8 && colourType <= 11 ? true : colourType == 15;
  const bool grey = colourType == 3 && bits == 8;  // one byte a pixel (a host-based grey page)
  if (!indexed && colourType != 4 && !grey) {
    note("image of colour type " + std::to_string(colourType));
    return nullptr;
  }
  std::vector<std::uint8_t> table;
  if (colourType == 15)
    table = colour_table_;
  else if (indexed) {
    const ZekorOperand* t = c.find("table");
    if (t) table.assign(t->bytes.begin(), t->bytes.end());
  }
  const int bpp = indexed ? bits : grey ? 8 : 24;
  if (indexed && bits != 1 && bits != 2 && bits != 4 && bits != 8) {
    note("index image of " + std::to_string(bits) + " bits");
    return nullptr;
  }
  // Rows are padded to whole bytes: 10 pixels of 4 bits take 5 bytes, 2 pixels of 1 bit take 1.
  const std::size_t rowBytes = (static_cast<std::size_t>(bpp) * width + 7) / 8;
  std::vector<std::uint8_t> pixels;
  std::span<const std::uint8_t> raw = data->bytes;
  if (method == 4) {
    if (indexed || grey || !local_jpeg_decode(raw, width, height, &pixels)) {
      note("JPEG image that does not decode");
      return nullptr;
    }
    // raw now points into pixels, which must not be changed or go out of scope while the rows are
    // being read.
    raw = pixels;
  } else if (method == 8) {
    if (bpp != 8 && bpp != 24) {
      note("VEKA image of " + std::to_string(bpp) + " bits");
      return nullptr;
    }
    VekaDecoded dec = vekaDecode(raw, static_cast<unsigned>(width), static_cast<unsigned>(bpp));
    // The number of lines has to match the height exactly; both fewer and more lines count as a
    // failed decode.
    if (!dec.ok || dec.lines.size() != static_cast<std::size_t>(height)) {
      note("VEKA image that does not decode");
      return nullptr;
    }
    for (const auto& line : dec.lines) pixels.insert(pixels.end(), line.begin(), line.end());
    raw = pixels;
  } else if (method != 1) {
    note("image of compression method " + std::to_string(method));
    return nullptr;
  }
  if (raw.size() < rowBytes * height) {
    note("image shorter than its size");
    return nullptr;
  }
  const ZekorOperand* mask = c.find("maskdata");
  const std::size_t maskRow = (static_cast<std::size_t>(width) + 7) / 8;
  // A mask shorter than the image needs is ignored and the image is then shown whole.
  const bool withMask = mask && mask->bytes.size() >= maskRow * height;
  SurfacePtr img(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_surface_flush(img.get());
  unsigned char* out = cairo_image_surface_get_data(img.get());
  const int stride = cairo_image_surface_get_stride(img.get());
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = raw.data() + rowBytes * y;
    auto* o = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      std::uint32_t rgb;
      const std::uint8_t* p = nullptr;
      const std::uint8_t level[3] = {row[x], row[x], row[x]};
      if (grey) {
        p = level;
      } else if (!indexed) {
        p = row + 3 * x;
      } else {
        const int per = 8 / bpp;
        // The leftmost pixel sits in the highest bits. With 2 bits a pixel, pixel 1 of the byte
        // 0x1B is shifted by (4 - 1 - 1) x 2 = 4 and gives index 1.
        const unsigned index = (row[x / per] >> ((per - 1 - x % per) * bpp)) & ((1u << bpp) - 1);
        // An index beyond the end of the table leaves p null, and the pixel becomes black.
        if (3 * index + 2 < table.size()) p = table.data() + 3 * index;
      }
      rgb = p == nullptr ? 0 : blueFirst ? (p[2] << 16) | (p[1] << 8) | p[0] : (p[0] << 16) | (p[1] << 8) | p[2];
      const bool shown = !withMask || local_bit(mask->bytes.data() + maskRow * y, x);
      // A set mask bit shows the pixel. A hidden one is transparent, so neither a plain copy nor a
      // raster operation changes the page there.
      o[x] = shown ? local_argb(rgb) : 0;
    }
  }
  cairo_surface_mark_dirty(img.get());
  return img;
}

// Image placement: the matrix maps device units (from the destination
// point) to source pixels.
bool local_image_matrix(const ZekorCommand& c, cairo_matrix_t* m) {
  const double x = c.number("x"), y = c.number("y");
  const double a = c.number("a"), b = c.number("b"), cc = c.number("c"), d = c.number("d"), e = c.number("e"),
               f = c.number("f");
  // With a determinant of 0 the matrix has no inverse, and cairo needs one to place the image.
  if (a * d - b * cc == 0) return false;
  // The destination point is taken off before scaling, which is folded into the last two terms.
  // With a = 0.5 and x = 10, device x 12 gives 0.5 x 12 - 5 = 1, the second source pixel, so a
  // source pixel covers two units.
  cairo_matrix_init(m, a, b, cc, d, e - a * x - cc * y, f - b * x - d * y);
  return true;
}

void Painter::draw_image(const ZekorCommand& c) {
  const int w = static_cast<int>(c.number("width")), h = static_cast<int>(c.number("height"));
  cairo_matrix_t m;
  if (local_too_big(w, h) || !local_image_matrix(c, &m)) {
    note("image without size or with a singular matrix");
    return;
  }
  SurfacePtr img = decode_image(c, w, h);
  if (!img) return;
  use_device_space();
  with_rop(true, [&] {
    PatternPtr pat(cairo_pattern_create_for_surface(img.get()));
    cairo_pattern_set_filter(pat.get(), CAIRO_FILTER_NEAREST);
    // Outside its own pixels the image is transparent, so painting the whole page touches just the
    // area of the image.
    cairo_pattern_set_extend(pat.get(), CAIRO_EXTEND_NONE);
    cairo_pattern_set_matrix(pat.get(), &m);
    cairo_set_source(cr_, pat.get());
    cairo_paint(cr_);
  });
}

// A 1-bit image painted in the brush colour: with mask kind 1 where the
// bits are clear, else where they are set.
void Painter::draw_image_mask(const ZekorCommand& c) {
  const int w = static_cast<int>(c.number("width")), h = static_cast<int>(c.number("height"));
  const ZekorOperand* data = c.find("maskdata");
  cairo_matrix_t m;
  const std::size_t rowBytes = (static_cast<std::size_t>(w) + 7) / 8;
  // The size is tested first, so a rowBytes made from a negative width is not used for the length
  // test.
  if (local_too_big(w, h) || !data || data->bytes.size() < rowBytes * h || !local_image_matrix(c, &m)) {
    note("image mask without size, data or matrix");
    return;
  }
  const bool paintClear = c.number("mask") == 1;
  SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
  cairo_surface_flush(mask.get());
  unsigned char* out = cairo_image_surface_get_data(mask.get());
  const int stride = cairo_image_surface_get_stride(mask.get());
  // Writes full alpha where the brush is to show. For a row byte of 0xF0, mask kind 1 paints
  // pixels 4 to 7 and any other kind pixels 0 to 3.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out[y * stride + x] = local_bit(data->bytes.data() + rowBytes * y, x) != paintClear ? 255 : 0;
  cairo_surface_mark_dirty(mask.get());
  use_device_space();
  with_rop(false, [&] {
    if (!set_paint(2)) return;
    PatternPtr pat(cairo_pattern_create_for_surface(mask.get()));
    cairo_pattern_set_filter(pat.get(), CAIRO_FILTER_NEAREST);
    cairo_pattern_set_matrix(pat.get(), &m);
    cairo_mask(cr_, pat.get());
  });
}

// One glyph's data at its position: a bitmap (its top left corner relative
// to the position) or an outline (device units relative to the position).
void Painter::draw_one_glyph(std::span<const std::uint8_t> g, double x, double y) {
  // draw_glyphs() has made sure of at least 8 bytes. Besides the size, this word says which form
  // follows: a bitmap or an outline, compressed rows, or float points.
  const std::uint32_t word = be_get32(g.data());
  use_device_space();
  if (word & 0x400000) {
    if (g.size() < 18) return note("glyph bitmap shorter than its header");
    // The offset of the top left corner comes first, then height, width and bytes a row; the rows
    // start at byte 18. With y = 20 and an offset of -2 the first row lands on 18.
    const float ox = be_getf32(g.data() + 4), oy = be_getf32(g.data() + 8);
    const int h = be_get16(g.data() + 12), w = be_get16(g.data() + 14), bpr = g[16];
    if (w == 0 || h == 0) return;
    if (local_too_big(w, h)) return note("glyph bitmap too large");
    // A row may be longer than its pixels need but not shorter: 9 pixels take 2 bytes.
    if (bpr < (w + 7) / 8) return note("glyph bitmap shorter than its size");
    // A compressed glyph (bit 25) holds its rows in the compressor's
    // run-length code; the stand-in's decoder gives them back.
    std::vector<std::uint8_t> decoded;
    const std::uint8_t* rows = g.data() + 18;
    if (word & 0x2000000) {
      std::size_t used = 0;  // filler may follow the code
      if (!qzcmpDecode(g.subspan(18), 2, static_cast<std::uint32_t>(bpr), static_cast<std::uint32_t>(h), &decoded,
                       &used))
        return note("compressed glyph bitmap that does not decode");
      rows = decoded.data();
    } else if (g.size() < 18 + static_cast<std::size_t>(bpr) * h) {
      return note("glyph bitmap shorter than its size");
    }
    SurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
    cairo_surface_flush(mask.get());
    unsigned char* out = cairo_image_surface_get_data(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    for (int r = 0; r < h; ++r)
      for (int col = 0; col < w; ++col) out[r * stride + col] = local_bit(rows + bpr * r, col) ? 255 : 0;
    cairo_surface_mark_dirty(mask.get());
    with_rop(false, [&] {
      if (!set_paint(2)) return;
      PatternPtr pat(cairo_pattern_create_for_surface(mask.get()));
      cairo_pattern_set_filter(pat.get(), CAIRO_FILTER_NEAREST);
      cairo_matrix_t m;
      // Maps device units back to glyph pixels by a shift alone, so one glyph pixel covers one
      // device unit, and the page matrix scales it with everything else.
      cairo_matrix_init_translate(&m, -(x + ox), -(y + oy));
      cairo_pattern_set_matrix(pat.get(), &m);
      cairo_mask(cr_, pat.get());
    });
    return;
  }
  if (g.size() < 8) return note("glyph outline shorter than its header");
  const bool floats = word & 0x200000;
  const std::size_t np = be_get16(g.data() + 4), nt = be_get16(g.data() + 6);
  // A point is two floats or two 16-bit numbers. The 16-bit ones are signed and count 64 to a
  // unit, so 256 means 4.
  const std::size_t pointBytes = np * (floats ? 8 : 4);
  // Checks header, points and types together before any is read. Two types share a byte: 4 points
  // of 4 bytes and 6 types need 8 + 16 + 3 = 27 bytes.
  if (8 + pointBytes + (nt + 1) / 2 > g.size()) return note("glyph outline shorter than its size");
  auto point = [&](std::size_t i, double* px, double* py) {
    const std::uint8_t* p = g.data() + 8 + i * (floats ? 8 : 4);
    if (floats) {
      *px = be_getf32(p);
      *py = be_getf32(p + 4);
    } else {
      *px = static_cast<std::int16_t>(be_get16(p)) / 64.0;
      *py = static_cast<std::int16_t>(be_get16(p + 2)) / 64.0;
    }
    *px += x;
    *py += y;
  };
  const std::uint8_t* types = g.data() + 8 + pointBytes;
  cairo_new_path(cr_);
  std::size_t next = 0;
  bool bad = false;
  for (std::size_t i = 0; i < nt && !bad; ++i) {
    // The first type of a pair is in the high half of the byte: 0x12 is a move followed by a line.
    // Moves and lines take one point, a curve three, a close none.
    const int t = (types[i / 2] >> (i % 2 ? 0 : 4)) & 0x0F;
    double px, py;
    switch (t) {
      case 1:
      case 2:
        if (next >= np)
          bad = true;
        else {
          point(next++, &px, &py);
          t == 1 ? cairo_move_to(cr_, px, py) : cairo_line_to(cr_, px, py);
        }
        break;
      case 4: {
        if (next + 3 > np) {
          bad = true;
          break;
        }
        double c1x, c1y, c2x, c2y;
        point(next++, &c1x, &c1y);
        point(next++, &c2x, &c2y);
        point(next++, &px, &py);
        cairo_curve_to(cr_, c1x, c1y, c2x, c2y, px, py);
        break;
      }
      case 5: cairo_close_path(cr_); break;
      // Ends the outline early by pushing the index past the loop's limit; types after it are not
      // looked at.
      case 6: i = nt; break;
      case 0: break;
      default: bad = true; break;
    }
  }
  if (bad) {
    // Drops the part built so far, so a faulty outline paints nothing at all.
    cairo_new_path(cr_);
    return note("glyph outline with a bad point type or count");
  }
  cairo_path_t* path = cairo_copy_path(cr_);
  cairo_new_path(cr_);
  // Outlines are filled by the winding rule whatever the fill mode of the job. Path fills and path
  // clips set their own rule first, so this one does not carry over to them.
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  with_rop(false, [&] {
    if (!set_paint(2)) return;
    cairo_new_path(cr_);
    cairo_append_path(cr_, path);
    cairo_fill(cr_);
  });
  cairo_path_destroy(path);
}

// The glyph records lie one after another, one for each position, and the low 18 bits of the first
// word give a record's full size. The minimum of 8 guarantees progress and covers the header. A
// bad size ends the run, because the start of the next record is then unknown.
void Painter::draw_glyphs(std::span<const std::uint8_t> data, const std::vector<std::pair<double, double>>& at) {
  std::size_t pos = 0;
  for (const auto& [x, y] : at) {
    if (pos + 4 > data.size()) return note("glyph positions without glyph data");
    const std::size_t size = be_get32(data.data() + pos) & 0x3FFFF;
    if (size < 8 || pos + size > data.size()) return note("glyph data shorter than its size");
    draw_one_glyph(data.subspan(pos, size), x, y);
    pos += size;
  }
}

void Painter::draw_data(const ZekorCommand& c) {
  const ZekorOperand* g = c.find("glyphdata");
  if (!g) return;
  const double x = c.number("x"), y = c.number("y");
  // The first glyph stands at the position in the command. The distances that follow are added to
  // this same point, not to the glyph before: x = 10 with distances 5 and 12 gives 10, 15 and 22.
  std::vector<std::pair<double, double>> at{{x, y}};
  const bool runs = c.is("DF") || c.is("Df");
  if (runs) {
    const ZekorOperand* dx = nullptr;
    const ZekorOperand* dy = nullptr;
    std::vector<double> pairsX, pairsY;
    if (older()) {
      const ZekorOperand* d = c.find("deltas");
      const int mode = static_cast<int>(c.number("mode"));
      // In the older form one list serves both directions: mode 3 holds x and y in turn, mode 2
      // holds y alone, other modes x alone.
      if (d && mode == 3) {
        for (std::size_t i = 0; i + 1 < d->values.size(); i += 2) {
          pairsX.push_back(d->values[i]);
          pairsY.push_back(d->values[i + 1]);
        }
      } else if (d) {
        (mode == 2 ? pairsY : pairsX) = d->values;
      }
    } else {
      dx = c.find("first");
      dy = c.find("second");
      if (dx) pairsX = dx->values;
      if (dy) pairsY = dy->values;
    }
    // The longer list decides how many glyphs follow; where the other one ends, its distance
    // counts as 0.
    const std::size_t n = std::max(pairsX.size(), pairsY.size());
    for (std::size_t i = 0; i < n; ++i)
      at.emplace_back(x + (i < pairsX.size() ? pairsX[i] : 0), y + (i < pairsY.size() ? pairsY[i] : 0));
  }
  draw_glyphs(g->bytes, at);
}

void Painter::download(const ZekorCommand& c, std::uint32_t offset) {
  const ZekorOperand* g = c.find("glyphdata");
  // Stores a copy of the data and replaces whatever the offset held before.
  if (g) glyph_memory_[offset].assign(g->bytes.begin(), g->bytes.end());
}

void Painter::show(const ZekorCommand& c, std::uint32_t offset) {
  auto it = glyph_memory_.find(offset);
  // A glyph must have been downloaded or moved to this offset earlier in the job. With a single
  // position, draw_glyphs() draws the first record stored there.
  if (it == glyph_memory_.end()) return note("glyph shown from memory that holds none");
  draw_glyphs(it->second, {{c.number("x"), c.number("y")}});
}

// Handles one command and answers whether decoding goes on; a command that cannot be painted is
// noted and does not stop the job. Case matters in the codes: AB and Ab share a branch, but AA and
// Aa are different commands.
bool Painter::command(const ZekorCommand& c) {
  const std::string op = c.op;
  // Float operands that are not numbers would stop cairo for the page.
  for (const ZekorOperand& o : c.operands) {
    if (!std::all_of(o.values.begin(), o.values.end(), [](double v) { return std::isfinite(v); })) {
      note(std::string("command with a value that is not a finite number (") + c.op + ")");
      return !stopped_;
    }
  }
  // Job and page control.
  if (op == "Ec") {
    start_page(c);
  } else if (op == "ED") {
    end_page();
  } else if (op == "EB") {
    // Closes a page that had no page end of its own; after "ED" there is nothing left to do.
    end_page();
  } else if (op == "FB" || op == "FE" || op == "FC" || op == "EA" || op == "EP" || op == "FI" || op == "FH" ||
             op == "FF") {
    // Job, sheet and trace commands: nothing to paint.
  } else if (op == "FA" || op == "Fa") {
    if (c.number("resolution") > 0) pattern_dpi_ = c.number("resolution");
  } else if (op == "AV") {
    const ZekorOperand* t = c.find("table");
    if (t) colour_table_.assign(t->bytes.begin(), t->bytes.end());
  } else if (op == "Aa") {
    const double v[6] = {c.number("a"), c.number("b"), c.number("c"), c.number("d"), c.number("e"), c.number("f")};
    // A matrix that flattens the page to a line (its determinant vanishing
    // against its scale) leaves cairo's stroker working on an inverse of
    // astronomic size, which takes minutes for one box: it counts as singular.
    const double scale = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2]), std::fabs(v[3])});
    // Compares the determinant with the square of the largest entry, so the test does not depend
    // on the scale. A plain 2.83 by 2.83 matrix has 8.0 against 0.000008 and passes; entries that
    // are all 0 fail because 0 is not above 0. The previous matrix stays in force on failure.
    if (!(std::fabs(v[0] * v[3] - v[1] * v[2]) > kMinMatrixAreaRatio * scale * scale)) {
      note("singular coordinate matrix (ignored)");
    } else {
      std::copy(v, v + 6, matrix_);
      have_matrix_ = true;
    }
  } else if (op == "AA") {
    note("paper direction (not applied)");
  } else if (op == "AD" || op == "Ad") {
    line_width_ = c.number("width");
  } else if (op == "AE") {
    cap_ = static_cast<int>(c.number("cap"));
  } else if (op == "AF") {
    join_ = static_cast<int>(c.number("join"));
  } else if (op == "AG" || op == "Ag") {
    miter_ = c.number("limit");
  } else if (op == "AH" || op == "Ah") {
    // Style 6 is the one that brings its own dash lengths; with other styles the list stays empty
    // and the line is solid.
    dashes_.clear();
    if (c.number("style") == 6) {
      const ZekorOperand* d = c.find("dashes");
      if (d) dashes_ = d->values;
      dash_offset_ = c.number("offset");
    }
  } else if (op == "AI") {
    thin_lines_ = c.number("stroke") == 1;
  } else if (op == "AJ") {
    fill_mode_ = static_cast<int>(c.number("mode"));
  } else if (op == "AK") {
    draw_mode_ = static_cast<int>(c.number("mode"));
  } else if (op == "AL") {
    rop_kind_ = static_cast<int>(c.number("kind"));
    rop_ = static_cast<std::uint32_t>(c.number("rop"));
  } else if (op == "AM" || op == "AN" || op == "An" || op == "AO" || op == "Ao" || op == "AP" || op == "Ap") {
    const bool isFloat = op[1] == 'n' || op[1] == 'o' || op[1] == 'p';
    // The operand with the object number is called "hatch" in the hatch commands and "space" in
    // the others.
    const int object = static_cast<int>(c.number(op[1] == 'N' || op[1] == 'n' ? "hatch" : "space"));
    // Built from scratch and stored whole, so no size or bits of an earlier pattern remain.
    Paint p;
    p.ox = c.number("x");
    p.oy = c.number("y");
    const int type = static_cast<int>(c.number("type"));
    if (op == "AM") {
      p.rgb = colour(c, type, false).value_or(0);
    } else if (op[1] == 'N' || op[1] == 'n') {
      p.kind = PaintKind::hatch;
      p.rgb = colour(c, type, isFloat).value_or(0);
      p.hatch = static_cast<int>(c.number("style"));
    } else if (op[1] == 'O' || op[1] == 'o') {
      p.kind = PaintKind::mask;
      p.rgb = colour(c, type, isFloat).value_or(0);
      p.width = static_cast<int>(c.number("width"));
      p.height = static_cast<int>(c.number("height"));
      const ZekorOperand* m = c.find("mask");
      if (m) p.bits.assign(m->bytes.begin(), m->bytes.end());
    } else {
      p.kind = PaintKind::raster;
      p.valueType = type;
      p.width = static_cast<int>(c.number("width"));
      p.height = static_cast<int>(c.number("height"));
      const ZekorOperand* m = c.find("pattern");
      // paint_source() reads raster pixels without a length test of its own and relies on this
      // one. A raster that fails here is replaced by solid black.
      const std::size_t need = static_cast<std::size_t>(p.width) * p.height * (type == 3 ? 1 : 3);
      if (!m || m->bytes.size() < need || (type != 3 && type != 4)) {
        note("raster pattern without its pixels");
        p = Paint{};
      } else {
        p.bits.assign(m->bytes.begin(), m->bytes.end());
      }
    }
    // Object 3 is both the pen and the brush; any other is taken as the brush.
    if (object == 1 || object == 3) paint_[1] = p;
    if (object != 1) paint_[2] = p;
  } else if (op == "AQ") {
    const int object = static_cast<int>(c.number("space"));
    Back b;
    b.opaque = c.number("mode") == 1;
    // A missing colour gives white here, while the paints above fall back to black.
    b.rgb = colour(c, static_cast<int>(c.number("type")), false).value_or(0xFFFFFF);
    if (object == 1 || object == 3) back_[1] = b;
    if (object != 1) back_[2] = b;
  } else if (op == "AR") {
    if (need_page(c)) cairo_reset_clip(cr_);
  } else if (op == "AB" || op == "Ab") {
    if (need_page(c)) {
      use_device_space();
      cairo_new_path(cr_);
      const double l = c.number("left"), t = c.number("top"), r = c.number("right"), b = c.number("bottom");
      cairo_rectangle(cr_, std::min(l, r), std::min(t, b), std::fabs(r - l), std::fabs(b - t));
      // cairo intersects the new box with the clip already in force, so clips can only shrink
      // until "AR" resets them. The path is used up by this.
      cairo_clip(cr_);
    }
  } else if (op == "AC") {
    if (need_page(c)) {
      // The fill mode decides which areas of the current path count as inside, just as for a fill.
      cairo_set_fill_rule(cr_, fill_mode_ == 2 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
      cairo_clip(cr_);
      have_point_ = false;
    }
  } else if (op == "BA") {
    if (need_page(c)) cairo_new_path(cr_);
    have_point_ = false;
  } else if (op == "BB" || op == "Bb") {
    if (need_page(c)) {
      use_device_space();
      point_x_ = c.number("x");
      point_y_ = c.number("y");
      have_point_ = true;
      cairo_move_to(cr_, point_x_, point_y_);
    }
  } else if (op == "BP" || op == "Bp") {
    if (need_page(c)) line_to(c, false);
  } else if (op == "B0") {
    if (need_page(c)) line_to(c, true);
  } else if (op == "BU" || op == "Bu") {
    if (need_page(c)) {
      use_device_space();
      const ZekorOperand* p = c.find("points");
      // Without a starting point cairo would begin the curve at its first control point, so the
      // curve is noted and left out instead.
      if (p && (have_point_ || cairo_has_current_point(cr_))) {
        const std::vector<double>& v = p->values;
        for (std::size_t i = 0; i + 5 < v.size(); i += 6)
          cairo_curve_to(cr_, v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4], v[i + 5]);
        if (v.size() >= 2) {
          point_x_ = v[v.size() - 2];
          point_y_ = v[v.size() - 1];
          have_point_ = true;
        }
      } else if (p) {
        note("curve without a current point");
      }
    }
  } else if (op == "BC") {
    if (need_page(c)) cairo_close_path(cr_);
    // A relative line straight after a close has no stored point to count from and is noted, until
    // a move or an absolute line sets one.
    have_point_ = false;
  } else if (op == "BD") {
    if (need_page(c)) draw_current_path();
    have_point_ = false;
  } else if (op == "CG" || op == "Cg") {
    if (need_page(c)) draw_box(c.number("left"), c.number("top"), c.number("right"), c.number("bottom"));
  } else if (op == "Cc" || op == "CC") {
    if (need_page(c))
      draw_ellipse(c.number("a"), c.number("b"), c.number("c"), c.number("d"), c.number("e"), c.number("f"));
  } else if (op == "Cq" || op == "CQ") {
    if (need_page(c)) draw_image(c);
  } else if (op == "Cp" || op == "CP") {
    if (need_page(c)) draw_image_mask(c);
  } else if (op == "DE" || op == "De" || op == "DF" || op == "Df") {
    if (need_page(c)) draw_data(c);
  } else if (op == "DH") {
    download(c, static_cast<std::uint32_t>(c.number("offset")));
  } else if (op == "DL") {
    download(c, static_cast<std::uint32_t>(c.number("offset64")) * 64);
  } else if (op == "DI" || op == "Di") {
    if (need_page(c)) show(c, static_cast<std::uint32_t>(c.number("offset")));
  } else if (op == "DM" || op == "Dm") {
    if (need_page(c)) show(c, static_cast<std::uint32_t>(c.number("offset64")) * 64);
  } else if (op == "DJ" || op == "DN") {
    const double unit = op == "DN" ? 64 : 1;
    const auto from = static_cast<std::uint32_t>(c.number(op == "DN" ? "from64" : "from") * unit);
    const auto to = static_cast<std::uint32_t>(c.number(op == "DN" ? "to64" : "to") * unit);
    auto it = glyph_memory_.find(from);
    if (it != glyph_memory_.end()) {
      // The glyph is taken out and its entry erased before it is stored again, so a move to the
      // same offset keeps it. If the old offset holds nothing, the target stays as it is.
      std::vector<std::uint8_t> g = std::move(it->second);
      glyph_memory_.erase(it);
      glyph_memory_[to] = std::move(g);
    }
  } else if (op == "DA" || op == "DB" || op == "Db") {
    // Font selection for device-font strings, noted with the strings.
  } else if (op == "DC" || op == "Dc" || op == "DD" || op == "Dd") {
    note("device-font text");
  } else if (op == "Eg" || op == "EE" || op == "EH" || op == "EF") {
    note("form overlay or registration");
  } else {
    note(std::string("command ") + c.op);
  }
  return !stopped_;
}

}  // namespace

// Returns 0xRRGGBB. The coordinates are not checked, so they have to lie inside the page.
std::uint32_t ZekorPage::pixel(int x, int y) const {
  const std::uint8_t* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  return (p[0] << 16) | (p[1] << 8) | p[2];
}

int zekorPaint_job(std::span<const std::uint8_t> job, const ZekorPaintOptions& options, const ZekorPageSink& sink,
                   ZekorDumpError* error) {
  Painter painter(options, sink);
  const int r = zekorDecode_job(job, &painter, error);
  // Runs after a failed decode as well, so the page that was open at the fault is handed over with
  // what was painted up to there. The decoder's own result is returned unchanged.
  painter.finish();
  return r;
}

bool zekorPaint_writePng(const ZekorPage& page, const std::string& path) {
  SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, page.width, page.height));
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < page.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < page.width; ++x) row[x] = 0xFF000000u | page.pixel(x, y);
  }
  cairo_surface_mark_dirty(s.get());
  // Answers false for any cairo error, such as a surface that could not be made or a file that
  // cannot be written.
  return cairo_surface_write_to_png(s.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}
