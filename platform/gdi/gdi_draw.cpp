// Rectangle fills and shapes. Shapes sample pixel centres: a pixel is inside
// when its centre is, so right and bottom edges are excluded as on Windows.
// Outlines use the pen under the DC's ROP2; fills use the brush.
#include "platform/gdi/gdi_private.h"

#include "platform/base/winerror.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws lines, filled shapes and rectangles on a device context, either as pixels on its surface
// or, for a printer DC, as one line of text handed to gdi_record. Apart from InvertRect, which
// defers to PatBlt, the public calls look up the DC, map logical points with gdi_to_device and
// branch off for a printer. The pen shapes then obtain a Target, turn the selected pen and brush
// into PenPaint and BrushPaint, and send their pixels through gdi_plot; FillRect and FrameRect
// hand device rectangles to gdi_fill_device_rect instead.
std::shared_ptr<GdiDc> dc_or_fail(HDC h) {
  auto dc = gdi_dc(h);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// A brush argument may be a small number instead of a handle: 6 becomes the system brush of index
// 5. Zero is outside the range and comes back unchanged as a null handle.
HGDIOBJ brush_arg(HBRUSH hbr) {
  ULONG_PTR v = reinterpret_cast<ULONG_PTR>(hbr);
  if (v >= 1 && v <= 25) return GetSysColorBrush(static_cast<int>(v - 1));  // COLOR_* + 1
  return hbr;
}

std::string pt(POINT p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

// Printer records show the pen and brush colours as stored in the objects, without the gdi_resolve
// step that pen_paint applies for pixels.
std::string pen_brush_text(const GdiDc& dc) {
  std::string s;
  auto pen = gdi_get_as<GdiPen>(dc.st.pen, GdiKind::pen);
  auto br = gdi_get_as<GdiBrush>(dc.st.brush, GdiKind::brush);
  s += " pen=" + (pen && pen->style != PS_NULL ? gdi_hex(pen->colour) + "/" + std::to_string(pen->width) : std::string("none"));
  s += " brush=" + (br && br->style != BS_NULL ? (br->style == BS_PATTERN ? std::string("pattern") : gdi_hex(br->colour))
                                               : std::string("none"));
  return s;
}

struct PenPaint {
  bool null = true;
  std::uint32_t value = 0;
  int width = 1;
};

// Converts the pen's colour to the target's pixel format once per shape, so the drawing loops only
// handle a ready value. A missing pen and a PS_NULL pen both come back with null left true.
PenPaint pen_paint(const GdiDc& dc, const Target& t) {
  PenPaint p;
  auto pen = gdi_get_as<GdiPen>(dc.st.pen, GdiKind::pen);
  if (!pen || pen->style == PS_NULL) return p;
  p.null = false;
  p.value = t.s->value_of(gdi_resolve(dc, pen->colour));
  p.width = pen->width;
  return p;
}

void stamp(const GdiDc& dc, const Target& t, int x, int y, const PenPaint& p) {
  if (p.width <= 1) {
    gdi_plot(dc, t, x, y, p.value);
    return;
  }
  // Wide pens plot a square around the point. Width 3 covers offsets -1 to 1; an even width has no
  // middle pixel, so width 2 covers -1 and 0 and leans up and left.
  int lo = -(p.width / 2), hi = lo + p.width;
  for (int j = lo; j < hi; ++j)
    for (int i = lo; i < hi; ++i) gdi_plot(dc, t, x + i, y + j, p.value);
}

// Bresenham from a to b, without the last point (as LineTo).
void line(const GdiDc& dc, const Target& t, POINT a, POINT b, const PenPaint& p) {
  if (p.null) return;
  int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
  // dy is kept negative so that err = dx + dy can balance both axes. From (0,0) to (3,1) err
  // starts at 2 and the pixels are (0,0), (1,0) and (2,1).
  int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
  int err = dx + dy, x = a.x, y = a.y;
  // Equal end points draw nothing, since the test comes before the first stamp.
  while (x != b.x || y != b.y) {
    stamp(dc, t, x, y, p);
    int e2 = 2 * err;
    // Both tests use the e2 taken before either update, which lets one pass step in x and y
    // together for a diagonal move.
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

// Scanline fill: for each pixel row it collects where the edges cross the row's centre line, sorts
// the crossings by x and paints the spans that the fill mode counts as inside. Fewer than three
// points enclose nothing.
void fill_spans(const GdiDc& dc, const Target& t, const std::vector<POINT>& pts, const BrushPaint& bp, int mode) {
  if (bp.null || pts.size() < 3) return;
  int ymin = pts[0].y, ymax = pts[0].y;
  for (const POINT& p : pts) ymin = std::min<int>(ymin, p.y), ymax = std::max<int>(ymax, p.y);
  std::vector<std::pair<double, int>> xs;
  for (int y = ymin; y < ymax; ++y) {
    double cy = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
      POINT a = pts[i], b = pts[(i + 1) % pts.size()];
      if (a.y == b.y) continue;
      // The direction has to be read before the swap below, which puts the upper end in a and
      // loses it.
      int dir = a.y < b.y ? 1 : -1;
      if (a.y > b.y) std::swap(a, b);
      // Vertices have whole coordinates and cy ends in .5, so a centre line never hits a vertex,
      // and two edges meeting at one cannot both count for the same row.
      if (cy < a.y || cy >= b.y) continue;
      xs.emplace_back(a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y), dir);
    }
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += xs[i].second;
      // WINDING fills while the running sum of directions is not zero; otherwise every second span
      // is filled. Two nested squares drawn the same way round give sums 1, 2, 1, so WINDING fills
      // all three spans and the other mode leaves the middle one open.
      bool inside = mode == WINDING ? wind != 0 : (i % 2) == 0;
      if (!inside) continue;
      // Rounds each crossing to the first pixel whose centre is at or right of it: 2.5 gives 2 and
      // 2.6 gives 3. Both ends use the same rule, so spans that share a crossing meet without a
      // gap or a pixel painted twice.
      int x0 = static_cast<int>(std::ceil(xs[i].first - 0.5)), x1 = static_cast<int>(std::ceil(xs[i + 1].first - 0.5));
      for (int x = x0; x < x1; ++x) gdi_plot(dc, t, x, y, bp.at(x + t.ox, y + t.oy));
    }
  }
}

// Both callers have already refused a null array and fewer than two points.
std::vector<POINT> device_points(const GdiDc& dc, const POINT* apt, int n) {
  std::vector<POINT> v;
  for (int i = 0; i < n; ++i) v.push_back(gdi_to_device(dc, apt[i].x, apt[i].y));
  return v;
}

}  // namespace

int FillRect(HDC hdc, const RECT* r, HBRUSH hbr) {
  auto dc = dc_or_fail(hdc);
  if (!dc || !r) return 0;
  HGDIOBJ brush = brush_arg(hbr);
  if (!gdi_get_as<GdiBrush>(brush, GdiKind::brush)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  POINT a = gdi_to_device(*dc, r->left, r->top), b = gdi_to_device(*dc, r->right, r->bottom);
  if (dc->printer) {
    auto br = gdi_get_as<GdiBrush>(brush, GdiKind::brush);
    // A system colour brush is looked up when the record is made, so the text shows the colour in
    // force at that moment.
    gdi_record(*dc, "FillRect " + pt(a) + " " + pt(b) + " brush=" + gdi_hex(br->sys_colour >= 0 ? GetSysColor(br->sys_colour) : br->colour));
    return 1;
  }
  return gdi_fill_device_rect(*dc, RECT{a.x, a.y, b.x, b.y}, brush, 0xF0) ? 1 : 0;
}

int FrameRect(HDC hdc, const RECT* r, HBRUSH hbr) {
  auto dc = dc_or_fail(hdc);
  if (!dc || !r) return 0;
  // An empty or inverted rectangle counts as success and draws nothing.
  if (r->right <= r->left || r->bottom <= r->top) return 1;
  HGDIOBJ brush = brush_arg(hbr);
  POINT a = gdi_to_device(*dc, r->left, r->top), b = gdi_to_device(*dc, r->right, r->bottom);
  if (dc->printer) {
    gdi_record(*dc, "FrameRect " + pt(a) + " " + pt(b));
    return 1;
  }
  // The one-pixel thickness is added after mapping, so the frame stays one device pixel wide
  // whatever the DC's scale. For (0,0) to (10,5) the strips are rows 0 and 4 and columns 0 and 9.
  // The first strip that fails stops the rest.
  bool ok = gdi_fill_device_rect(*dc, RECT{a.x, a.y, b.x, a.y + 1}, brush, 0xF0) &&
            gdi_fill_device_rect(*dc, RECT{a.x, b.y - 1, b.x, b.y}, brush, 0xF0) &&
            gdi_fill_device_rect(*dc, RECT{a.x, a.y, a.x + 1, b.y}, brush, 0xF0) &&
            gdi_fill_device_rect(*dc, RECT{b.x - 1, a.y, b.x, b.y}, brush, 0xF0);
  return ok ? 1 : 0;
}

BOOL InvertRect(HDC hdc, const RECT* r) {
  if (!r) return FALSE;
  return PatBlt(hdc, r->left, r->top, r->right - r->left, r->bottom - r->top, DSTINVERT);
}

BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return FALSE;
  POINT a = gdi_to_device(*dc, dc->st.cur.x, dc->st.cur.y), b = gdi_to_device(*dc, x, y);
  // The position is kept in logical units and moves only after the start point has been mapped. It
  // moves for a printer DC too, and even when no target can be obtained.
  dc->st.cur = POINT{x, y};
  if (dc->printer) {
    gdi_record(*dc, "LineTo " + pt(a) + " " + pt(b) + pen_brush_text(*dc));
    return TRUE;
  }
  Target t;
  if (!gdi_target(*dc, &t)) return FALSE;
  line(*dc, t, a, b, pen_paint(*dc, t));
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int n) {
  auto dc = dc_or_fail(hdc);
  if (!dc || !apt || n < 2) return FALSE;
  auto pts = device_points(*dc, apt, n);
  if (dc->printer) {
    std::string s = "Polyline n=" + std::to_string(n);
    for (const POINT& p : pts) s += " " + pt(p);
    gdi_record(*dc, s + pen_brush_text(*dc));
    return TRUE;
  }
  Target t;
  if (!gdi_target(*dc, &t)) return FALSE;
  PenPaint p = pen_paint(*dc, t);
  // Each segment omits its end point and the next one starts there, so joints are not plotted
  // twice by a thin pen. The very last point stays undrawn, and the DC's current position is
  // neither used nor moved.
  for (int i = 0; i + 1 < n; ++i) line(*dc, t, pts[static_cast<size_t>(i)], pts[static_cast<size_t>(i) + 1], p);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* apt, int n) {
  auto dc = dc_or_fail(hdc);
  if (!dc || !apt || n < 2) return FALSE;
  auto pts = device_points(*dc, apt, n);
  if (dc->printer) {
    std::string s = "Polygon n=" + std::to_string(n);
    for (const POINT& p : pts) s += " " + pt(p);
    gdi_record(*dc, s + pen_brush_text(*dc));
    return TRUE;
  }
  Target t;
  if (!gdi_target(*dc, &t)) return FALSE;
  // The fill goes first so that the outline lies over it. With two points nothing is filled, but
  // the outline still runs there and back.
  fill_spans(*dc, t, pts, gdi_brush_paint(*dc, t, dc->st.brush), dc->st.fill_mode);
  PenPaint p = pen_paint(*dc, t);
  for (size_t i = 0; i < pts.size(); ++i) line(*dc, t, pts[i], pts[(i + 1) % pts.size()], p);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return FALSE;
  POINT a = gdi_to_device(*dc, std::min(left, right), std::min(top, bottom));
  POINT b = gdi_to_device(*dc, std::max(left, right), std::max(top, bottom));
  if (dc->printer) {
    gdi_record(*dc, "Rectangle " + pt(a) + " " + pt(b) + pen_brush_text(*dc));
    return TRUE;
  }
  Target t;
  if (!gdi_target(*dc, &t)) return FALSE;
  PenPaint p = pen_paint(*dc, t);
  BrushPaint bp = gdi_brush_paint(*dc, t, dc->st.brush);
  // Without a pen the filled area loses its right column and bottom row.
  int inset = p.null ? 0 : 1;
  // For (0,0) to (10,5) with a pen, the brush covers x 1 to 8 and y 1 to 3, inside a one-pixel
  // outline. Without one it covers x 0 to 8 and y 0 to 3.
  if (!bp.null)
    for (int y = a.y + inset; y < b.y - 1; ++y)
      for (int x = a.x + inset; x < b.x - 1; ++x) gdi_plot(*dc, t, x, y, bp.at(x + t.ox, y + t.oy));
  if (!p.null) {
    for (int x = a.x; x < b.x; ++x) stamp(*dc, t, x, a.y, p), stamp(*dc, t, x, b.y - 1, p);
    // The sides leave out the top and bottom rows, which already include the corners.
    for (int y = a.y + 1; y < b.y - 1; ++y) stamp(*dc, t, a.x, y, p), stamp(*dc, t, b.x - 1, y, p);
  }
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = dc_or_fail(hdc);
  if (!dc) return FALSE;
  POINT a = gdi_to_device(*dc, std::min(left, right), std::min(top, bottom));
  POINT b = gdi_to_device(*dc, std::max(left, right), std::max(top, bottom));
  if (dc->printer) {
    gdi_record(*dc, "Ellipse " + pt(a) + " " + pt(b) + pen_brush_text(*dc));
    return TRUE;
  }
  Target t;
  if (!gdi_target(*dc, &t)) return FALSE;
  if (b.x - a.x < 1 || b.y - a.y < 1) return TRUE;
  PenPaint p = pen_paint(*dc, t);
  BrushPaint bp = gdi_brush_paint(*dc, t, dc->st.brush);
  double cx = (a.x + b.x) / 2.0, cy = (a.y + b.y) / 2.0, rx = (b.x - a.x) / 2.0, ry = (b.y - a.y) / 2.0;
  // The border is taken from the inside of the ellipse, so a wider pen grows inward and never
  // leaves the bounding box.
  double w = p.null ? 0 : p.width;
  auto inside = [](double x, double y, double rx2, double ry2) {
    // When the pen is at least as thick as a radius there is no inner ellipse, and the whole shape
    // becomes border.
    if (rx2 <= 0 || ry2 <= 0) return false;
    return (x * x) / (rx2 * rx2) + (y * y) / (ry2 * ry2) <= 1.0;
  };
  for (int y = a.y; y < b.y; ++y)
    for (int x = a.x; x < b.x; ++x) {
      double ux = x + 0.5 - cx, uy = y + 0.5 - cy;
      if (!inside(ux, uy, rx, ry)) continue;
      // Each pixel is plotted at most once, as border or as fill. In a 4x4 box with a pen of width
      // 1 the corner pixels fall outside, the middle four take the brush and the other eight take
      // the pen.
      bool border = w > 0 && !inside(ux, uy, rx - w, ry - w);
      if (border) gdi_plot(*dc, t, x, y, p.value);
      else if (!bp.null) gdi_plot(*dc, t, x, y, bp.at(x + t.ox, y + t.oy));
    }
  return TRUE;
}
