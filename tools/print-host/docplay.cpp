// Playing a document through the engine host.
#include "tools/print-host/docplay.h"
#include "tools/print-host/plugin_events.h"

#include "platform/base/unicode.h"
#include "platform/engine/engine.h"
#include "platform/engine/font.h"
#include "tools/print-host/png_image.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

namespace fs = std::filesystem;

// An absolute name is answered as it stands or with an empty string and is not searched for
// elsewhere. The error codes keep an absent or unreadable folder from throwing, so the search
// moves on, and an empty result means not found, which the font case in run relies on.
std::string zk_doc_find_font(const std::string& name, const std::string& doc_dir) {
  std::error_code ec;
  if (fs::path(name).is_absolute()) return fs::exists(name, ec) ? name : std::string();
  fs::path beside = fs::path(doc_dir) / name;
  if (fs::exists(beside, ec)) return beside.string();
  for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
    if (!fs::is_directory(root, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (ec) break;
      // Compares the last path component only, so a name with a folder in it, such as fonts/a.ttf,
      // can match beside the document but not here.
      if (it->path().filename() == name) return it->path().string();
    }
  }
  return std::string();
}

namespace {
constexpr MIX kCopyPen = 0x0D0D;  // R2_COPYPEN for foreground and background

// Carries the drawing state from one op to the next: run either changes a field or draws with the
// fields as they stand, so the order of the ops matters. The device, document and result are
// borrowed and must outlive the player.
struct Player {
  Player(ZkEngDevice* d, const Document& document, ULONG batch, ZkPlayResult* r)
      : dev(d), doc(document), text_batch(batch), result(r), dpi(document.dpi) {}
  ZkEngDevice* dev;
  const Document& doc;
  ULONG text_batch;
  ZkPlayResult* result;
  int dpi;
  // Drawing state, as an application's device context keeps it.
  std::unique_ptr<ZkBrush> fill;
  ULONG pen_rgb = 0;
  // In points, like the dashes. 0 selects a cosmetic line one device unit wide, anything above it
  // a geometric line that scales with the resolution.
  double pen_width = 0;
  int join = JOIN_ROUND, cap = ENDCAP_ROUND;
  double miter = 10;
  std::vector<double> dashes;
  bool winding = false;
  std::unique_ptr<ZkClip> clip;
  std::shared_ptr<ZkFontFace> face;
  FLONG font_sim = 0;
  // Keyed by the resolved path, so two names that lead to the same file share one face, and going
  // back to an earlier font does not load it again.
  std::map<std::string, std::shared_ptr<ZkFontFace>> faces;

  // A point is 1/72 inch: 72 pt at 600 dpi is 600 device units.
  long double px(double pt) const { return static_cast<long double>(pt) * dpi / 72; }
  // FIX counts sixteenths of a device unit. At 600 dpi 1 pt is 8.33 units, which gives 133 here
  // and 8 from dev_units.
  FIX fx(double pt) const { return static_cast<FIX>(std::lround(px(pt) * 16)); }
  LONG dev_units(double pt) const { return static_cast<LONG>(std::lround(px(pt))); }

  void note(const DocOp& op, const std::string& what) {
    result->errors.push_back("line " + std::to_string(op.line) + ": " + what);
  }

  // Coordinates come as x, y pairs. M and L use one point and C uses three, two controls and the
  // end; any other op closes the figure and needs no points.
  std::unique_ptr<ZkPath> make_path(const std::vector<DocSegment>& segs) {
    auto path = zk_eng_path();
    for (const DocSegment& s : segs) {
      std::vector<POINTFIX> pts;
      for (std::size_t i = 0; i + 1 < s.pts.size(); i += 2) pts.push_back({fx(s.pts[i]), fx(s.pts[i + 1])});
      switch (s.op) {
        case 'M': PATHOBJ_bMoveTo(&path->po, pts[0]); break;
        case 'L': PATHOBJ_bPolyLineTo(&path->po, pts.data(), 1); break;
        case 'C': PATHOBJ_bPolyBezierTo(&path->po, pts.data(), 3); break;
        default: PATHOBJ_bCloseFigure(&path->po); break;
      }
    }
    return path;
  }

  std::unique_ptr<ZkPath> rect_path(const DocOp& op) {
    auto path = zk_eng_path();
    FIX l = fx(op.nums[0]), t = fx(op.nums[1]), r = fx(op.nums[0] + op.nums[2]), b = fx(op.nums[1] + op.nums[3]);
    PATHOBJ_bMoveTo(&path->po, {l, t});
    POINTFIX pts[3] = {{r, t}, {r, b}, {l, b}};
    PATHOBJ_bPolyLineTo(&path->po, pts, 3);
    PATHOBJ_bCloseFigure(&path->po);
    return path;
  }

  // Rounds the two edges, not the width, so that rectangles that touch in points also touch on the
  // device. At 600 dpi x=1 w=1 covers 8 to 17, and a neighbour at x=2 starts at 17.
  RECTL rect_of(const DocOp& op) const {
    return {dev_units(op.nums[0]), dev_units(op.nums[1]), dev_units(op.nums[0] + op.nums[2]),
            dev_units(op.nums[1] + op.nums[3])};
  }

  // Paints a path by op.mode with the current brush, pen, clip and fill rule. The line attributes
  // are filled in only when the mode strokes; a plain fill does not read them.
  void draw(const DocOp& op, ZkPath* path) {
    FLONG rule = winding ? FP_WINDINGMODE : FP_ALTERNATEMODE;
    POINTL org{0, 0};
    BOOL ok = TRUE;
    std::vector<FLOAT_LONG> style;
    LINEATTRS la{};
    auto pen = zk_eng_solid_brush(dev, pen_rgb);
    auto identity = zk_eng_xform(1, 0, 0, 1, 0, 0);
    if (op.mode != DocFill::fill) {
      bool geometric = pen_width > 0;
      la.fl = geometric ? LA_GEOMETRIC : 0;
      la.iJoin = static_cast<ULONG>(join);
      la.iEndCap = static_cast<ULONG>(cap);
      la.eMiterLimit = static_cast<FLOATL>(miter);
      if (geometric) {
        la.elWidth.e = static_cast<FLOATL>(px(pen_width));
      } else {
        // elWidth is a union: geometric lines read its float member, cosmetic ones its integer,
        // and the dash entries below follow the same split.
        la.elWidth.l = 1;
      }
      for (double d : dashes) {
        FLOAT_LONG v{};
        if (geometric) {
          v.e = static_cast<FLOATL>(px(d));
        } else {
          // A dash that rounds to 0 units is raised to 1: 0.01 pt at 600 dpi is 0.08 units.
          v.l = std::max<LONG>(1, dev_units(d));
        }
        style.push_back(v);
      }
      if (!style.empty()) {
        la.fl |= LA_STYLED;
        la.cstyle = static_cast<ULONG>(style.size());
        // Set after the last push_back, which could move the array, and style is declared outside
        // this block so that the pointer still holds during the call below.
        la.pstyle = style.data();
      }
    }
    switch (op.mode) {
      case DocFill::fill: ok = zk_eng_fill_path(dev, path, clip.get(), fill.get(), &org, kCopyPen, rule); break;
      case DocFill::stroke:
        ok = zk_eng_stroke_path(dev, path, clip.get(), identity.get(), pen.get(), &org, &la, kCopyPen);
        break;
      case DocFill::both:
        ok = zk_eng_stroke_fill_path(dev, path, clip.get(), identity.get(), pen.get(), &la, fill.get(), &org, kCopyPen,
                                     rule);
        break;
    }
    // Compared with TRUE because the drawing functions can also answer DDI_ERROR, -1, which a
    // plain truth test would take for success.
    if (ok != TRUE) note(op, "the drawing call failed (" + std::to_string(ok) + ")");
  }

  void text(const DocOp& op) {
    // Text that comes before any usable font op is set in the box face.
    if (!face) face = zk_font_face_box();
    long double em = px(op.nums[2]);
    // The device keeps the realization: text in the same font and size shares it.
    ZkFont* font = zk_font_realize_cached(dev, face, em, op.angle, {dpi, dpi}, font_sim);
    std::u16string chars = utf8_to_u16(op.str);
    auto str = zk_string_build(font, chars, {dev_units(op.nums[0]), dev_units(op.nums[1])}, false, text_batch);
    if (!font || !str) {
      note(op, "the font cannot be realized");
      return;
    }
    // The text colour is the current fill colour, as a solid brush.
    auto fore = zk_eng_solid_brush(dev, fill && fill->bo.iSolidColor != 0xFFFFFFFF ? fill->fore_rgb : 0);
    POINTL org{0, 0};
    if (!zk_eng_text_out(dev, str.get(), font, clip.get(), nullptr, nullptr, fore.get(), nullptr, &org,
                         kCopyPen)) {
      note(op, "DrvTextOut failed");
    }
  }

  void image(const DocOp& op) {
    fs::path file = fs::path(op.str).is_absolute() ? fs::path(op.str) : fs::path(doc.dir) / op.str;
    ZkImage img;
    std::string why;
    if (!zk_png_load(file.string(), &img, &why)) {
      note(op, why);
      return;
    }
    SURFOBJ* src = EngLockSurface(img.surface);
    auto xlate = zk_eng_xlate(dev, img.palette);
    RECTL dest = rect_of(op);
    BOOL ok;
    // The pixels are copied one to one only when the rounded rectangle has exactly the picture's
    // size. A picture 300 pixels square on 72 by 72 pt is copied at 300 dpi and stretched at 600
    // dpi.
    if (dest.right - dest.left == img.width && dest.bottom - dest.top == img.height) {
      ok = zk_eng_copy_bits(dev, src, clip.get(), xlate.get(), dest, {0, 0});
    } else {
      ok = zk_eng_stretch_blt(dev, src, nullptr, clip.get(), xlate.get(), dest, {0, 0, img.width, img.height}, nullptr,
                              3 /* COLORONCOLOR */);
    }
    if (!ok) note(op, "the image call failed");
    EngDeleteSurface(img.surface);
  }

  void run(const DocOp& op) {
    switch (op.kind) {
      case DocOp::colour: fill = zk_eng_solid_brush(dev, op.rgb); break;
      case DocOp::hatch: fill = zk_eng_hatch_brush(dev, static_cast<ULONG>(op.nums[0]), op.rgb, op.rgb2); break;
      case DocOp::pen:
        pen_width = op.width;
        pen_rgb = op.rgb;
        // A negative join or cap means the op gave none, and the earlier one stays; width, colour,
        // miter limit and dashes are replaced each time.
        if (op.join >= 0) join = op.join;
        if (op.cap >= 0) cap = op.cap;
        miter = op.miter;
        dashes = op.dashes;
        break;
      case DocOp::fillrule: winding = op.str == "winding"; break;
      case DocOp::rect: {
        auto path = rect_path(op);
        draw(op, path.get());
        break;
      }
      case DocOp::ellipse: {
        auto path = zk_eng_path();
        zk_eng_path_ellipse(path.get(), rect_of(op));
        draw(op, path.get());
        break;
      }
      case DocOp::path: {
        auto path = make_path(op.segs);
        draw(op, path.get());
        break;
      }
      case DocOp::clip:
        if (op.str == "none") {
          clip.reset();
        } else if (op.str == "rect") {
          clip = zk_eng_clip_rect(dev, rect_of(op));
        } else {
          auto path = make_path(op.segs);
          // The clip takes the fill rule in force now; a later fillrule op does not alter it.
          clip = zk_eng_clip_path(dev, *path, winding);
        }
        break;
      case DocOp::font: {
        // Set before the face is looked up, so bold and italic are simulated on the box face as
        // well as on loaded ones.
        font_sim = (op.bold ? FO_SIM_BOLD : 0) | (op.italic ? FO_SIM_ITALIC : 0);
        if (op.str == "box") {
          face = zk_font_face_box();
          break;
        }
        std::string file = zk_doc_find_font(op.str, doc.dir);
        auto it = faces.find(file);
        if (it != faces.end()) {
          face = it->second;
          break;
        }
        std::string why;
        auto loaded = file.empty() ? nullptr : zk_font_face_load(file, &why);
        // A font that cannot be had is noted and the previous face stays current, so the text that
        // follows is still drawn.
        if (!loaded) {
          note(op, "font " + op.str + " not found" + (why.empty() ? "" : ": " + why));
          break;
        }
        faces[file] = loaded;
        face = loaded;
        break;
      }
      case DocOp::text: text(op); break;
      case DocOp::image: image(op); break;
      case DocOp::escape: zk_eng_escape(dev, static_cast<ULONG>(op.nums[0]), {}, {}); break;
    }
  }
};
}  // namespace

// Needs a document with at least one page, whose paper makes the first devmode. A failed device,
// ResetDC, page or end of document makes the result false; a refused drawing call is only listed
// in result->errors.
bool zk_doc_play(ZkEngDriver* driver, std::u16string_view printer, const Document& doc, const ZkDevmodeMaker& devmode,
                 ULONG text_batch, ZkPlayResult* result, std::string* error, ZkPluginEvents* events) {
  *result = {};
  std::string paper = doc.pages.front().paper;
  std::vector<BYTE> dm = devmode(paper, doc.landscape, doc.dpi);
  // Raised before the device exists because the plug-in may replace the devmode it is made from.
  if (events) events->create_dc(&dm);
  auto dev = zk_eng_create_dc(driver, printer, dm, error);
  if (!dev) return false;
  dev->text_batch = text_batch;
  if (events) {
    ZkEngDevice* d = dev.get();
    // In place before STARTDOC is raised, so an escape the plug-in sends while handling that event
    // already reaches the renderer.
    events->set_escape([d](ULONG code, std::span<const BYTE> in, std::span<BYTE> out) {
      return static_cast<int>(zk_eng_escape(d, code, in, out));
    });
    events->start_doc(utf8_to_u16(doc.name));
  }
  if (!zk_eng_start_doc(dev.get(), utf8_to_u16(doc.name), nullptr, error)) {
    zk_eng_delete_dc(std::move(dev));
    return false;
  }
  if (events) events->start_doc_post();
  result->job_id = dev->job_id;
  bool ok = true;
  // The drawing state lasts the document, as a device context's does.
  Player player(dev.get(), doc, text_batch, result);
  player.fill = zk_eng_solid_brush(dev.get(), 0);
  for (const DocPage& page : doc.pages) {
    // Compared with the paper now in force, so pages on A4, A4, A3 cause one ResetDC, before the
    // third. It comes between pages, ahead of the next StartPage.
    if (page.paper != paper) {
      paper = page.paper;
      std::vector<BYTE> next = devmode(paper, doc.landscape, doc.dpi);
      if (events) events->reset_dc_pre(&next);
      if (!zk_eng_reset_dc(dev.get(), next, error)) {
        ok = false;
        break;
      }
      if (events) events->reset_dc_post();
      player.clip.reset();  // a clip of the old page size
    }
    if (events) events->start_page();
    if (!zk_eng_start_page(dev.get())) {
      result->errors.push_back("DrvStartPage failed");
      ok = false;
      break;
    }
    for (const DocOp& op : page.ops) player.run(op);
    if (events) events->end_page();
    if (!zk_eng_send_page(dev.get())) {
      result->errors.push_back("DrvSendPage failed");
      ok = false;
      break;
    }
  }
  // Reached after a failed page too: the started document must still be ended, and !ok tells the
  // engine to abandon it.
  if (events) events->end_doc();
  if (!zk_eng_end_doc(dev.get(), !ok)) {
    // Written only when all went well until here, so that the reason left by a failed ResetDC is
    // not overwritten.
    if (ok && error) *error = "DrvEndDoc failed";
    ok = false;
  }
  zk_eng_delete_dc(std::move(dev));
  return ok;
}
