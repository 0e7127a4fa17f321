// Paths (PATHOBJ), their flattening and scan conversion into regions, and
// clips (CLIPOBJ) over those regions.
#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// --- building and enumerating paths -------------------------------------------------------------
PATHOBJ* EngCreatePath() {
  // Callers receive the PATHOBJ inside the ZkPath, and zk_path turns it back, so these functions
  // accept only pointers that come from a ZkPath. A failed allocation gives null.
  auto* path = new (std::nothrow) ZkPath;
  return path ? &path->po : nullptr;
}

// Releases paths from EngCreatePath and also the copies from CLIPOBJ_ppoGetPath, which belong to
// their caller.
void EngDeletePath(PATHOBJ* ppo) { delete zk_path(ppo); }

void zk_path_update(ZkPath* path) {
  // Flags and curve count are rebuilt from the points on each call. PO_ELLIPSE alone is carried
  // over, since the points cannot tell that a shape was made as an ellipse.
  FLONG fl = path->po.fl & PO_ELLIPSE;
  bool integers = true;
  ULONG curves = 0;
  // Sixteen units make a pixel, so a whole coordinate has its low four bits clear: 1600 is pixel
  // 100, while 1608 is 100.5 and fails.
  auto whole = [](const POINTFIX& p) { return (p.x & 15) == 0 && (p.y & 15) == 0; };
  for (const ZkSubpath& sub : path->subpaths) {
    integers = integers && whole(sub.start);
    for (const ZkPathRun& run : sub.runs) {
      if (run.bezier) fl |= PO_BEZIERS;
      // Six Bezier points count as two curves, while in a line run each point ends one segment.
      // The side that closes a figure is not counted.
      curves += static_cast<ULONG>(run.bezier ? run.points.size() / 3 : run.points.size());
      for (const POINTFIX& p : run.points) integers = integers && whole(p);
    }
  }
  if (integers) fl |= PO_ALL_INTEGERS;
  path->po.fl = fl;
  path->po.cCurves = curves;
}

namespace {
// The subpath that a line or curve continues: after a closed figure a new one
// starts where that figure started.
ZkSubpath* open_subpath(ZkPath* path) {
  if (path->subpaths.empty()) return nullptr;
  ZkSubpath& last = path->subpaths.back();
  if (!last.closed) return &last;
  ZkSubpath next;
  // Read before push_back, which may move the vector's contents and leave the reference last
  // dangling.
  next.start = last.start;
  path->subpaths.push_back(std::move(next));
  return &path->subpaths.back();
}

BOOL add_points(PATHOBJ* ppo, const POINTFIX* pts, ULONG n, bool bezier) {
  if (!ppo || (!pts && n)) return FALSE;
  ZkPath* path = zk_path(ppo);
  ZkSubpath* sub = open_subpath(path);
  // Without an earlier move there is no current point, so the call fails and the path stays
  // unchanged.
  if (!sub) return FALSE;
  if (n == 0) return TRUE;
  // Points of the same kind join the previous run, so two line calls followed by a curve leave two
  // runs. PATHOBJ_bEnum reports one record for each run.
  if (sub->runs.empty() || sub->runs.back().bezier != bezier) sub->runs.push_back({bezier, {}});
  sub->runs.back().points.insert(sub->runs.back().points.end(), pts, pts + n);
  zk_path_update(path);
  return TRUE;
}
}  // namespace

BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx) {
  if (!ppo) return FALSE;
  ZkPath* path = zk_path(ppo);
  // Applies only while the last figure is a lone, open point; a closed one is kept and the move
  // starts another.
  if (!path->subpaths.empty() && path->subpaths.back().runs.empty() && !path->subpaths.back().closed) {
    path->subpaths.back().start = ptfx;  // a move after a move replaces it
  } else {
    ZkSubpath sub;
    sub.start = ptfx;
    path->subpaths.push_back(std::move(sub));
  }
  zk_path_update(path);
  return TRUE;
}

BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) { return add_points(ppo, pptfx, cptfx, false); }

BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx) {
  // An incomplete curve is refused before the path is touched, because flattening and counting
  // both rely on groups of three.
  if (cptfx % 3 != 0) return FALSE;
  return add_points(ppo, pptfx, cptfx, true);
}

BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo) {
  if (!ppo) return FALSE;
  ZkPath* path = zk_path(ppo);
  if (path->subpaths.empty()) return FALSE;
  // No call to zk_path_update is needed: closing changes neither the points nor the flags and
  // count derived from them.
  path->subpaths.back().closed = true;
  return TRUE;
}

void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (!ppo) return;
  ZkPath* path = zk_path(ppo);
  // PATHOBJ_bEnum does not rewind when it reaches the end, so a second pass over the path must
  // start here.
  path->enum_sub = 0;
  path->enum_run = 0;
}

BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  if (!ppo || !ppd) return FALSE;
  ZkPath* path = zk_path(ppo);
  // The return value says whether more records follow, so the last record arrives together with
  // FALSE. Callers must use the data before they test the result. Calls past the end give a count
  // of 0.
  ppd->flags = 0;
  ppd->count = 0;
  ppd->pptfx = nullptr;
  if (path->enum_sub >= path->subpaths.size()) return FALSE;
  const ZkSubpath& sub = path->subpaths[path->enum_sub];
  // A figure made of a move alone has no runs but still yields one record, holding its start
  // point.
  std::size_t nruns = std::max<std::size_t>(sub.runs.size(), 1);
  std::size_t r = path->enum_run;
  // The returned pointer refers to this buffer, so a record's points last only until the next call
  // on the same path.
  path->enum_points.clear();
  if (r == 0) {
    ppd->flags |= PD_BEGINSUBPATH | PD_RESETSTYLE;
    // The start point travels with the first run: three line points arrive as a count of 4. Later
    // runs continue from the last point of the record before.
    path->enum_points.push_back(sub.start);
  }
  if (r < sub.runs.size()) {
    const ZkPathRun& run = sub.runs[r];
    if (run.bezier) ppd->flags |= PD_BEZIERS;
    path->enum_points.insert(path->enum_points.end(), run.points.begin(), run.points.end());
  }
  if (r + 1 == nruns) {
    ppd->flags |= PD_ENDSUBPATH;
    if (sub.closed) ppd->flags |= PD_CLOSEFIGURE;
    ++path->enum_sub;
    path->enum_run = 0;
  } else {
    ++path->enum_run;
  }
  ppd->count = static_cast<ULONG>(path->enum_points.size());
  ppd->pptfx = path->enum_points.data();
  return path->enum_sub < path->subpaths.size();
}

void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx) {
  if (!ppo || !prectfx) return;
  ZkPath* path = zk_path(ppo);
  bool any = false;
  RECTFX b{0, 0, 0, 0};
  auto add = [&](const POINTFIX& p) {
    // The first point sets the box outright; growing it from the initial zeros would wrongly draw
    // in the origin. An empty path keeps the zeros.
    if (!any) {
      b = {p.x, p.y, p.x, p.y};
      any = true;
      return;
    }
    b.xLeft = std::min(b.xLeft, p.x);
    b.yTop = std::min(b.yTop, p.y);
    b.xRight = std::max(b.xRight, p.x);
    b.yBottom = std::max(b.yBottom, p.y);
  };
  // Bezier control points are included. A curve stays within the hull of its points, so the box
  // may be larger than the shape but not smaller.
  for (const ZkSubpath& sub : path->subpaths) {
    add(sub.start);
    for (const ZkPathRun& run : sub.runs)
      for (const POINTFIX& p : run.points) add(p);
  }
  *prectfx = b;
}

// --- flattening and scan conversion -----------------------------------------------------------------
std::vector<std::vector<POINTFIX>> zk_path_flatten(const ZkPath& path) {
  std::vector<std::vector<POINTFIX>> polys;
  for (const ZkSubpath& sub : path.subpaths) {
    std::vector<POINTFIX> poly{sub.start};
    for (const ZkPathRun& run : sub.runs) {
      if (!run.bezier) {
        poly.insert(poly.end(), run.points.begin(), run.points.end());
        continue;
      }
      for (std::size_t i = 0; i + 2 < run.points.size(); i += 3) {
        // At k = n the formula yields the end point exactly, so the next curve starts from the
        // true point and rounding does not build up.
        POINTFIX p0 = poly.back(), p1 = run.points[i], p2 = run.points[i + 1], p3 = run.points[i + 2];
        // Segments enough that the chord error stays below a quarter pixel.
        long double len = std::hypot(static_cast<long double>(p1.x - p0.x), static_cast<long double>(p1.y - p0.y)) +
                          std::hypot(static_cast<long double>(p2.x - p1.x), static_cast<long double>(p2.y - p1.y)) +
                          std::hypot(static_cast<long double>(p3.x - p2.x), static_cast<long double>(p3.y - p2.y));
        // Lengths are in sixteenths of a pixel: a control polygon of 100 pixels is 1600 units, and
        // sqrt(1600 / 4) gives 20 segments. The clamp keeps one segment for a curve of no length
        // and caps very long ones at 512.
        int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(len / 4.0L))), 1, 512);
        for (int k = 1; k <= n; ++k) {
          long double t = static_cast<long double>(k) / n, u = 1 - t;
          long double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
          long double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
          poly.push_back({static_cast<FIX>(std::lround(x)), static_cast<FIX>(std::lround(y))});
        }
      }
    }
    polys.push_back(std::move(poly));
  }
  return polys;
}

ZkRegion zk_region_from_path(const ZkPath& path, bool winding, const RECTL& limit) {
  struct Edge {
    long double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  long double ymin = 1e30L, ymax = -1e30L;
  for (const auto& poly : zk_path_flatten(path)) {
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const POINTFIX& a = poly[i];
      // The modulo joins the last point to the first, so open figures are filled as if closed; the
      // closed flag plays no part.
      const POINTFIX& b = poly[(i + 1) % poly.size()];
      // A horizontal edge crosses no row centre, and dropping it also keeps the later division by
      // y1 - y0 away from zero.
      if (a.y == b.y) continue;
      Edge e{static_cast<long double>(a.x), static_cast<long double>(a.y), static_cast<long double>(b.x),
             static_cast<long double>(b.y), 1};
      // Edges are stored running downwards, and dir remembers the original direction for the
      // winding count.
      if (e.y0 > e.y1) {
        std::swap(e.x0, e.x1);
        std::swap(e.y0, e.y1);
        e.dir = -1;
      }
      ymin = std::min(ymin, e.y0);
      ymax = std::max(ymax, e.y1);
      edges.push_back(e);
    }
  }
  ZkRegion region;
  if (edges.empty()) return region;
  LONG top = std::max<LONG>(limit.top, static_cast<LONG>(std::floor(ymin / 16)));
  LONG bottom = std::min<LONG>(limit.bottom, static_cast<LONG>(std::ceil(ymax / 16)) + 1);
  std::vector<std::pair<LONG, LONG>> prev_spans;
  std::size_t band_start = 0;
  std::vector<std::pair<long double, int>> hits;
  for (LONG y = top; y < bottom; ++y) {
    // Rows are sampled at their centre: row 300 is tested at 300.5 x 16 = 4808.
    long double yc = (static_cast<long double>(y) + 0.5L) * 16;
    hits.clear();
    for (const Edge& e : edges) {
      // The top end counts and the bottom end does not, so a corner where one edge ends and the
      // next begins is hit once.
      if (yc < e.y0 || yc >= e.y1) continue;
      hits.push_back({e.x0 + (yc - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
    }
    std::sort(hits.begin(), hits.end());
    std::vector<std::pair<LONG, LONG>> spans;
    int count = 0;
    for (std::size_t i = 0; i + 1 < hits.size(); ++i) {
      count += winding ? hits[i].second : 1;
      // Take two nested rings running the same way. Winding counts 1, 2, 1 and fills everything
      // between the outer sides; the alternate rule counts 1, 2, 3 and leaves the inner ring
      // empty.
      bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!inside) continue;
      // Pixels whose centres lie in [xa, xb).
      LONG l = static_cast<LONG>(std::ceil(hits[i].first / 16 - 0.5L));
      // In row 300 of the triangle (100,300) (400,300) (250,500) the crossings are 100.375 and
      // 399.625. They round to 100 and 400, so pixels 100 to 399 are set. Using the same rounding
      // on both sides keeps adjoining shapes from sharing a pixel.
      LONG r = static_cast<LONG>(std::ceil(hits[i + 1].first / 16 - 0.5L));
      l = std::max(l, limit.left);
      r = std::min(r, limit.right);
      if (l >= r) continue;
      // Touching spans become one, as when the winding count goes from 1 to 2 inside a shape.
      if (!spans.empty() && spans.back().second >= l) {
        spans.back().second = std::max(spans.back().second, r);
      } else {
        spans.push_back({l, r});
      }
    }
    // A row with the same spans as the one above extends that band: a rectangle 100 rows high ends
    // up as one entry, not 100. The check on bottom makes sure that no gap lies between.
    if (spans == prev_spans && !spans.empty() && band_start < region.size() && region.back().bottom == y) {
      for (std::size_t i = band_start; i < region.size(); ++i) region[i].bottom = y + 1;
      continue;
    }
    band_start = region.size();
    for (const auto& [l, r] : spans) region.push_back({l, y, r, y + 1});
    prev_spans = std::move(spans);
  }
  return region;
}

ZkRegion zk_region_intersect(const ZkRegion& region, const RECTL& c) {
  ZkRegion out;
  for (const RECTL& r : region) {
    RECTL i{std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right), std::min(r.bottom, c.bottom)};
    // Right and bottom are exclusive, so rectangles that merely touch leave a width or height of
    // zero and are dropped.
    if (i.left < i.right && i.top < i.bottom) out.push_back(i);
  }
  return out;
}

RECTL zk_region_bounds(const ZkRegion& region) {
  if (region.empty()) return {0, 0, 0, 0};
  RECTL b = region.front();
  for (const RECTL& r : region) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

// --- clip services ---------------------------------------------------------------------------------------
ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL /*bAll*/, ULONG /*iType*/, ULONG /*iDirection*/, ULONG cLimit) {
  if (!pco) return 0;
  ZkClip* clip = zk_clip(pco);
  clip->enum_next = 0;
  clip->enum_limit = clip->region.size();
  // The limit affects the returned count, not the enumeration: five rectangles with a limit of 4
  // return 0xFFFFFFFF, yet CLIPOBJ_bEnum still delivers all five. A limit of 0 means none.
  if (cLimit != 0 && clip->region.size() > cLimit) return 0xFFFFFFFF;
  return static_cast<ULONG>(clip->region.size());
}

BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  if (!pco || !pul || cj < sizeof(ULONG)) return FALSE;
  ZkClip* clip = zk_clip(pco);
  auto* out = reinterpret_cast<ENUMRECTS*>(pul);
  // After the count come 16 bytes per rectangle, so 68 bytes hold (68 - 4) / 16 = 4. A caller
  // needs at least 20 bytes to receive one.
  std::size_t room = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  std::size_t n = std::min(room, clip->enum_limit - std::min(clip->enum_next, clip->enum_limit));
  for (std::size_t i = 0; i < n; ++i) std::memcpy(&out->arcl[i], &clip->region[clip->enum_next + i], sizeof(RECTL));
  out->c = static_cast<ULONG>(n);
  clip->enum_next += n;
  // As with paths, the last batch comes with FALSE, so the rectangles must be used before the
  // result is tested.
  return clip->enum_next < clip->enum_limit;
}

PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  // An unrestricted clip has no outline to give. Null also stands for failed memory, so callers
  // cannot tell the two apart by the result.
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return nullptr;
  ZkClip* clip = zk_clip(pco);
  auto* path = new (std::nothrow) ZkPath;
  if (!path) return nullptr;
  if (clip->path) {
    // The caller gets a copy of its own, so edits to it do not reach the clip, and must release it
    // with EngDeletePath.
    path->subpaths = clip->path->subpaths;
    path->po.fl = clip->path->po.fl & PO_ELLIPSE;
  } else {
    // A clip without a path is rebuilt from its region, one closed figure per rectangle. The start
    // and three corners suffice, because closing supplies the fourth side.
    for (const RECTL& r : clip->region) {
      ZkSubpath sub;
      sub.start = {ZK_LTOFX(r.left), ZK_LTOFX(r.top)};
      sub.runs.push_back({false,
                          {{ZK_LTOFX(r.right), ZK_LTOFX(r.top)},
                           {ZK_LTOFX(r.right), ZK_LTOFX(r.bottom)},
                           {ZK_LTOFX(r.left), ZK_LTOFX(r.bottom)}}});
      sub.closed = true;
      path->subpaths.push_back(std::move(sub));
    }
  }
  // The figures were written directly, without the PATHOBJ functions, so the flags and curve count
  // still have to be worked out here.
  zk_path_update(path);
  return &path->po;
}
