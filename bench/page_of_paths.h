// The page both renderers' benchmarks draw: per round 40 times a filled
// rectangle, a clipped filled polygon of 24 points, the polygon stroked with a
// cosmetic and with a dashed geometric pen, and a stroked ellipse (200 drawing
// calls), through the engine's objects.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/host.h"

struct PageOfPaths {
  std::unique_ptr<ZkBrush> solid = zk_eng_solid_brush(nullptr, 0x336699);
  std::unique_ptr<ZkClip> clip = std::make_unique<ZkClip>();
  LINEATTRS cosmetic{};
  FLOAT_LONG dashes[2];
  LINEATTRS geometric{};
  std::unique_ptr<ZkXform> identity = zk_eng_xform(1, 0, 0, 1, 0, 0);
  std::vector<std::unique_ptr<ZkPath>> rects, polys, ellipses;
  static constexpr int kShapes = 40;
  static constexpr int kCallsPerShape = 5;

  PageOfPaths() {
    clip->co.iDComplexity = DC_RECT;
    clip->co.rclBounds = {50, 50, 4500, 6500};
    cosmetic.elWidth.l = 1;
    dashes[0].e = 12.5f;
    dashes[1].e = 4;
    geometric.fl = LA_GEOMETRIC;
    geometric.elWidth.e = 3.5f;
    geometric.eMiterLimit = 10;
    geometric.cstyle = 2;
    geometric.pstyle = dashes;
    for (int i = 0; i < kShapes; ++i) {
      rects.push_back(zk_eng_path());
      zk_eng_path_rect(rects.back().get(), {10 * i, 20 * i, 10 * i + 300, 20 * i + 150});
      polys.push_back(Polygon(i, 24));
      ellipses.push_back(zk_eng_path());
      zk_eng_path_ellipse(ellipses.back().get(), {30 * i, 40 * i, 30 * i + 200, 40 * i + 120});
    }
  }

  // One round through a renderer's fill and stroke entries.
  template <typename Fill, typename Stroke>
  void Draw(SURFOBJ* so, Fill fill, Stroke stroke) {
    for (int i = 0; i < kShapes; ++i) {
      fill(so, &rects[i]->po, nullptr, &solid->bo, nullptr, 0x0D0D, FP_WINDINGMODE);
      fill(so, &polys[i]->po, &clip->co, &solid->bo, nullptr, 0x0D0D, FP_ALTERNATEMODE);
      stroke(so, &polys[i]->po, nullptr, nullptr, &solid->bo, nullptr, &cosmetic, 0x0D0D);
      stroke(so, &polys[i]->po, nullptr, &identity->xo, &solid->bo, nullptr, &geometric, 0x0D0D);
      stroke(so, &ellipses[i]->po, nullptr, nullptr, &solid->bo, nullptr, &cosmetic, 0x0D0D);
    }
  }

 private:
  static std::unique_ptr<ZkPath> Polygon(int seed, int points) {
    auto path = zk_eng_path();
    PATHOBJ_bMoveTo(&path->po, {ZK_LTOFX(100 + seed % 400), ZK_LTOFX(100 + seed % 300)});
    std::vector<POINTFIX> rest;
    for (int i = 1; i < points; ++i) {
      rest.push_back({ZK_LTOFX(100 + (seed * 7 + i * 13) % 4000), ZK_LTOFX(100 + (seed * 11 + i * 17) % 6000)});
    }
    PATHOBJ_bPolyLineTo(&path->po, rest.data(), static_cast<ULONG>(rest.size()));
    PATHOBJ_bCloseFigure(&path->po);
    return path;
  }
};
