// Drawing records of the KVT stream.
#include "render-kernel/kvt_draw.h"

#include "core/settings/coreddm_value.h"
#include "platform/base/byteorder.h"
#include "render-kernel/kvt_emit.h"
#include "render-kernel/kvt_operand.h"

#include <algorithm>
#include <vector>

namespace {

BOOL local_Empty(PDEV* pdev, std::uint16_t c) { return kvt_putrecord(pdev, c, nullptr, 0); }

void local_Color(KvtPayload& p, ULONG color) {
  p.u8(4);  // value type: three colour bytes follow
  p.u8(color & 0xFF);
  p.u8((color >> 8) & 0xFF);
  p.u8((color >> 16) & 0xFF);
  p.u8(0);
}

constexpr ULONG kChunk = 512;  // points converted at a time

// "BP"/"Bp"/"BU"/"Bu" data of count points, 4 or 8 bytes each, in one record.
template <typename Put>
BOOL local_PointRecord(PDEV* pdev, std::uint16_t c, ULONG count, WORD field, DWORD bytesPerPoint, Put put) {
  BYTE head[6];
  le_put16(head, field);
  le_put32(head + 2, 6);
  BOOL ok = kvt_putheader(pdev, c, 6 + count * bytesPerPoint);
  ok = pswrite(pdev, head, 6);
  BYTE buf[kChunk * 8];
  for (ULONG done = 0; done < count;) {
    ULONG n = std::min(kChunk, count - done);
    for (ULONG i = 0; i < n; ++i) put(done + i, buf + i * bytesPerPoint);
    ok = pswrite(pdev, buf, n * bytesPerPoint);
    done += n;
  }
  return ok;
}

// Scale of the dashes of a cosmetic line: n x (print quality) / 600, n the
// setting 0x01D3 with 0 meaning 24 and values above 24 counting as 0.
LONG local_StyleScale(PDEV* pdev, FLONG lineFlags) {
  if (lineFlags & (LA_GEOMETRIC | LA_ALTERNATE)) return 1;
  DWORD_PTR n = CoreDDM_GetValueEx(&pdev->job.devmode, pdev->job.printerData, 0x01D3, 0);
  if (n == COREDDM_NO_VALUE || n > 24) n = 0;
  if (n == 0) n = 24;
  DWORD_PTR dpi = CoreDDM_GetValueEx(&pdev->job.devmode, pdev->job.printerData, 0x0014, 0);
  if (dpi == COREDDM_NO_VALUE) dpi = 0;
  return static_cast<LONG>(static_cast<SHORT>(dpi)) * static_cast<LONG>(n) / 600;
}

// The dashes in sending order: with the start gap the last dash comes first.
template <typename T>
std::vector<T> local_DashOrder(ULONG count, const T* dashes, FLONG lineFlags) {
  std::vector<T> order(dashes, dashes + count);
  if ((lineFlags & LA_STARTGAP) && count > 0) std::rotate(order.rbegin(), order.rbegin() + 1, order.rend());
  return order;
}

void local_Moved(PDEV* pdev, LONG x, LONG y, BOOL known) { pdev->current = {x, y, known}; }
}  // namespace

BOOL kvt_SetCureDrawMode(PDEV* pdev) {
  KvtPayload p;
  BYTE mode = 0;
  if (pdev->job.jobInfo.thinLineMode == 1) mode |= 0x1;
  if (pdev->job.jobInfo.subPathMode == 1) mode |= 0x4;
  p.u8(mode);
  return kvt_putrecord(pdev, KVT_FF, p);
}

BOOL kvt_setstroke(PDEV* pdev, BOOL thinLines) {
  KvtPayload p;
  p.u8(thinLines ? 1 : 0);
  return kvt_putrecord(pdev, KVT_AI, p);
}

BOOL kvt_clipbox(PDEV* pdev, const RECTL& box) {
  KvtPayload p;
  p.i16(box.left);
  p.i16(box.top);
  p.i16(box.right);
  p.i16(box.bottom);
  return kvt_putrecord(pdev, KVT_AB, p);
}

BOOL kvt_clipboxF(PDEV* pdev, const float box[4]) {
  KvtPayload p;
  for (int i = 0; i < 4; ++i) p.f32(box[i]);
  return kvt_putrecord(pdev, KVT_Ab, p);
}

BOOL kvt_clip(PDEV* pdev) { return local_Empty(pdev, KVT_AC); }
BOOL pdl_initclip(PDEV* pdev) { return local_Empty(pdev, KVT_AR); }

BOOL kvt_setlinewidth(PDEV* pdev, LONG width) {
  KvtPayload p;
  p.i16(width);
  return kvt_putrecord(pdev, KVT_AD, p);
}

BOOL kvt_setlinewidthF(PDEV* pdev, float width) {
  KvtPayload p;
  p.f32(width);
  return kvt_putrecord(pdev, KVT_Ad, p);
}

BOOL kvt_setlinecap(PDEV* pdev, ULONG engineCap) {
  KvtPayload p;
  p.u8(engineCap == ENDCAP_ROUND ? 2 : engineCap == ENDCAP_SQUARE ? 3 : 1);
  return kvt_putrecord(pdev, KVT_AE, p);
}

BOOL kvt_setlinejoin(PDEV* pdev, ULONG engineJoin) {
  KvtPayload p;
  p.u8(engineJoin == JOIN_ROUND ? 2 : engineJoin == JOIN_BEVEL ? 3 : 1);
  return kvt_putrecord(pdev, KVT_AF, p);
}

BOOL kvt_setlinemiter(PDEV* pdev, BYTE limit) {
  KvtPayload p;
  p.u8(limit);
  return kvt_putrecord(pdev, KVT_AG, p);
}

BOOL kvt_setlinemiterF(PDEV* pdev, float limit) {
  KvtPayload p;
  p.f32(limit);
  return kvt_putrecord(pdev, KVT_Ag, p);
}

BOOL kvt_setlinestyle(PDEV* pdev, ULONG count, const LONG* dashes, LONG start, FLONG lineFlags) {
  if (count == 0 || dashes == nullptr) {
    KvtPayload p;
    p.u8(1);
    p.zeros(7);
    return kvt_putrecord(pdev, KVT_AH, p);
  }
  LONG scale = local_StyleScale(pdev, lineFlags);
  std::vector<LONG> order = local_DashOrder(count, dashes, lineFlags);
  LONG offset = (lineFlags & LA_STARTGAP) ? dashes[count - 1] + start : start;
  BYTE head[8];
  head[0] = 6;
  le_put16(head + 1, static_cast<WORD>(offset * scale));
  head[3] = static_cast<BYTE>(count);
  le_put32(head + 4, 8);
  BOOL ok = kvt_putheader(pdev, KVT_AH, 8 + 2 * count);
  ok = pswrite(pdev, head, sizeof head);
  for (LONG d : order) {
    BYTE b[2];
    le_put16(b, static_cast<WORD>(d * scale));
    ok = pswrite(pdev, b, 2);
  }
  return ok;
}

BOOL kvt_setlinestyleF(PDEV* pdev, ULONG count, const float* dashes, float start, FLONG lineFlags) {
  if (count == 0 || dashes == nullptr) {
    KvtPayload p;
    p.u8(1);
    p.zeros(9);
    return kvt_putrecord(pdev, KVT_Ah, p);
  }
  std::vector<float> order = local_DashOrder(count, dashes, lineFlags);
  float offset = (lineFlags & LA_STARTGAP) ? dashes[count - 1] + start : start;
  BYTE head[10];
  head[0] = 6;
  le_putf32(head + 1, offset);
  head[5] = static_cast<BYTE>(count);
  le_put32(head + 6, 10);
  BOOL ok = kvt_putheader(pdev, KVT_Ah, 10 + 4 * count);
  ok = pswrite(pdev, head, sizeof head);
  for (float d : order) {
    BYTE b[4];
    le_putf32(b, d);
    ok = pswrite(pdev, b, 4);
  }
  return ok;
}

BOOL kvt_setlineattrs(PDEV* pdev, const LINEATTRS* line) {
  BOOL ok;
  if (line->fl & LA_GEOMETRIC) {
    kvt_setlinejoin(pdev, line->iJoin);
    kvt_setlinecap(pdev, line->iEndCap);
    float miter = std::max(line->eMiterLimit, 1.0f);
    // The short form carries one byte, so only limits up to 255 take it.
    if (CheckFloatParam(&miter, 1) && miter <= 255.0f) {
      kvt_setlinemiter(pdev, static_cast<BYTE>(Float2Long(miter)));
    } else {
      kvt_setlinemiterF(pdev, miter);
    }
    float width = line->elWidth.e;
    if (CheckFloatParam(&width, 1)) {
      kvt_setlinewidth(pdev, Float2Long(width));
    } else {
      kvt_setlinewidthF(pdev, width);
    }
    ULONG n = line->pstyle ? line->cstyle : 0;
    std::vector<float> dashes(n);
    for (ULONG i = 0; i < n; ++i) dashes[i] = line->pstyle[i].e;
    float state = line->elStyleState.e;
    if (CheckFloatParam(dashes.data(), n) && CheckFloatParam(&state, 1)) {
      std::vector<LONG> whole(n);
      ConvertFloatParam(dashes.data(), whole.data(), n);
      ok = kvt_setlinestyle(pdev, n, whole.data(), Float2Long(state), line->fl);
    } else {
      ok = kvt_setlinestyleF(pdev, n, dashes.data(), state, line->fl);
    }
    return ok;
  }
  kvt_setlinewidth(pdev, line->elWidth.l);
  if (line->fl & LA_ALTERNATE) {
    const LONG alternate[2] = {1, 1};
    return kvt_setlinestyle(pdev, 2, alternate, line->elStyleState.l, line->fl);
  }
  ULONG n = line->pstyle ? line->cstyle : 0;
  std::vector<LONG> dashes(n);
  for (ULONG i = 0; i < n; ++i) dashes[i] = line->pstyle[i].l;
  return kvt_setlinestyle(pdev, n, dashes.data(), line->elStyleState.l, line->fl);
}

BOOL kvt_setfillmode(PDEV* pdev, FLONG engineMode) {
  KvtPayload p;
  p.u8(engineMode == FP_ALTERNATEMODE ? 1 : 2);
  return kvt_putrecord(pdev, KVT_AJ, p);
}

BOOL kvt_setdrawmode(PDEV* pdev, BYTE mode) {
  KvtPayload p;
  p.u8(mode);
  return kvt_putrecord(pdev, KVT_AK, p);
}

BOOL kvt_setropmode(PDEV* pdev, BYTE kind, DWORD ropCode) {
  KvtPayload p;
  p.u8(kind);
  p.u32(ropCode);
  return kvt_putrecord(pdev, KVT_AL, p);
}

BOOL pdl_setcoordinate(PDEV* pdev, const float matrix[6]) {
  FLOATOBJ* m[6] = {&pdev->cgs.coordinate.eM11, &pdev->cgs.coordinate.eM12, &pdev->cgs.coordinate.eM21,
                    &pdev->cgs.coordinate.eM22, &pdev->cgs.coordinate.eDx,  &pdev->cgs.coordinate.eDy};
  KvtPayload p;
  for (int i = 0; i < 6; ++i) {
    FLOATOBJ_SetFloat(m[i], matrix[i]);
    p.f32(matrix[i]);
  }
  return kvt_putrecord(pdev, KVT_Aa, p);
}

BOOL kvt_setsolidcolor(PDEV* pdev, BYTE drawingKind, BYTE object, ULONG color) {
  KvtPayload p;
  p.u8(drawingKind);
  p.u8(object);
  local_Color(p, color);
  return kvt_putrecord(pdev, KVT_AM, p);
}

BOOL kvt_setbackcolor(PDEV* pdev, BYTE object, BYTE mode, ULONG color) {
  KvtPayload p;
  p.u8(object);
  p.u8(mode);
  local_Color(p, color);
  return kvt_putrecord(pdev, KVT_AQ, p);
}

BOOL kvt_sethatchpattern(PDEV* pdev, const POINTL& origin, BYTE object, ULONG color, BYTE hatch) {
  KvtPayload p;
  p.i16(origin.x);
  p.i16(origin.y);
  p.u8(object);
  local_Color(p, color);
  p.u8(hatch);
  return kvt_putrecord(pdev, KVT_AN, p);
}

BOOL kvt_sethatchpatternF(PDEV* pdev, const POINTL& origin, BYTE object, ULONG color, BYTE hatch) {
  KvtPayload p;
  p.f32(static_cast<float>(origin.x));
  p.f32(static_cast<float>(origin.y));
  p.u8(object);
  local_Color(p, color);
  p.u8(hatch);
  return kvt_putrecord(pdev, KVT_An, p);
}

namespace {
BOOL local_MaskPattern(PDEV* pdev, std::uint16_t c, bool isFloat, const POINTL& origin, BYTE object, ULONG color,
                       WORD width, WORD height, const BYTE* rows) {
  DWORD rowBytes = (static_cast<DWORD>(width) + 7) / 8;
  DWORD r = rowBytes * height;
  KvtPayload p;
  if (isFloat) {
    p.f32(static_cast<float>(origin.x));
    p.f32(static_cast<float>(origin.y));
  } else {
    p.i16(origin.x);
    p.i16(origin.y);
  }
  p.u8(object);
  local_Color(p, color);
  p.u8(1);
  p.u16(width);
  p.u16(height);
  p.u32(p.size + 4);  // the rows follow this field
  BOOL ok = kvt_putheader(pdev, c, p.size + r);
  ok = pswrite(pdev, p.bytes, p.size);
  if (r > 0) ok = pswrite(pdev, rows, r);
  return ok;
}

BOOL local_RasterPattern(PDEV* pdev, std::uint16_t c, bool isFloat, const POINTL& origin, BYTE object, WORD width,
                         WORD height, const BYTE* pixels) {
  DWORD bytes = 3u * width * height;
  KvtPayload p;
  if (isFloat) {
    p.f32(static_cast<float>(origin.x));
    p.f32(static_cast<float>(origin.y));
  } else {
    p.i16(origin.x);
    p.i16(origin.y);
  }
  p.u8(object);
  p.u8(4);
  p.u8(8);
  p.u16(width);
  p.u16(height);
  p.u8(1);
  p.u32(bytes);
  p.u32(p.size + 4);
  BOOL ok = kvt_putheader(pdev, c, p.size + bytes);
  ok = pswrite(pdev, p.bytes, p.size);
  if (bytes > 0) ok = pswrite(pdev, pixels, bytes);
  return ok;
}
}  // namespace

BOOL kvt_setmaskpattern(PDEV* pdev, const POINTL& origin, BYTE object, ULONG color, WORD width, WORD height,
                        const BYTE* rows) {
  return local_MaskPattern(pdev, KVT_AO, false, origin, object, color, width, height, rows);
}

BOOL kvt_setmaskpatternF(PDEV* pdev, const POINTL& origin, BYTE object, ULONG color, WORD width, WORD height,
                         const BYTE* rows) {
  return local_MaskPattern(pdev, KVT_Ao, true, origin, object, color, width, height, rows);
}

BOOL kvt_setrasterpattern(PDEV* pdev, const POINTL& origin, BYTE object, WORD width, WORD height, const BYTE* pixels) {
  return local_RasterPattern(pdev, KVT_AP, false, origin, object, width, height, pixels);
}

BOOL kvt_setrasterpatternF(PDEV* pdev, const POINTL& origin, BYTE object, WORD width, WORD height, const BYTE* pixels) {
  return local_RasterPattern(pdev, KVT_Ap, true, origin, object, width, height, pixels);
}

// --- paths ------------------------------------------------------------------------------------------------
BOOL kvt_newpath(PDEV* pdev) {
  pdev->subpathStart = {0, 0, TRUE};
  pdev->current = {0, 0, TRUE};
  return local_Empty(pdev, KVT_BA);
}

BOOL kvt_moveto(PDEV* pdev, const POINTL& pt) {
  KvtPayload p;
  p.i16(pt.x);
  p.i16(pt.y);
  pdev->subpathStart = {pt.x, pt.y, TRUE};
  pdev->current.x = pt.x;
  pdev->current.y = pt.y;
  return kvt_putrecord(pdev, KVT_BB, p);
}

BOOL kvt_movetoF(PDEV* pdev, const POINTFIX& pt) {
  KvtPayload p;
  p.f32(Fix2Float(pt.x));
  p.f32(Fix2Float(pt.y));
  pdev->subpathStart.known = FALSE;
  pdev->current.known = FALSE;
  return kvt_putrecord(pdev, KVT_Bb, p);
}

BOOL kvt_closepath(PDEV* pdev) {
  pdev->current = pdev->subpathStart;
  return local_Empty(pdev, KVT_BC);
}

BOOL kvt_drawpath(PDEV* pdev) { return local_Empty(pdev, KVT_BD); }

BOOL kvt_lineto(PDEV* pdev, ULONG n, const POINTL* points) {
  BOOL ok = TRUE;
  for (ULONG done = 0; done < n;) {
    ULONG run = std::min(KVT_MAX_RUN, n - done);
    const POINTL* pts = points + done;
    ok = local_PointRecord(pdev, KVT_BP, run, static_cast<WORD>(run), 4, [&](ULONG i, BYTE* out) {
      le_put16(out, static_cast<WORD>(pts[i].x));
      le_put16(out + 2, static_cast<WORD>(pts[i].y));
    });
    done += run;
  }
  if (n > 0) local_Moved(pdev, points[n - 1].x, points[n - 1].y, TRUE);
  return ok;
}

BOOL kvt_linetoF(PDEV* pdev, ULONG n, const POINTFIX* points) {
  BOOL ok = TRUE;
  for (ULONG done = 0; done < n;) {
    ULONG run = std::min(KVT_MAX_RUN, n - done);
    const POINTFIX* pts = points + done;
    ok = local_PointRecord(pdev, KVT_Bp, run, static_cast<WORD>(run), 8, [&](ULONG i, BYTE* out) {
      le_putf32(out, Fix2Float(pts[i].x));
      le_putf32(out + 4, Fix2Float(pts[i].y));
    });
    done += run;
  }
  if (n > 0) pdev->current.known = FALSE;
  return ok;
}

BOOL kvt_linetoV(PDEV* pdev, ULONG n, const POINTL* points) {
  BOOL ok = TRUE;
  LONG prevX = pdev->current.x, prevY = pdev->current.y;
  for (ULONG done = 0; done < n;) {
    ULONG run = std::min(KVT_MAX_RUN, n - done);
    const POINTL* pts = points + done;
    // First the byte count of the run's data, then the data.
    DWORD dataBytes = 0;
    LONG x = prevX, y = prevY;
    BYTE v[4];
    DWORD len;
    for (ULONG i = 0; i < run; ++i) {
      LONG2VariableLength(v, pts[i].x - x, &len);
      dataBytes += len;
      LONG2VariableLength(v, pts[i].y - y, &len);
      dataBytes += len;
      x = pts[i].x;
      y = pts[i].y;
    }
    BYTE head[10];
    le_put16(head, static_cast<WORD>(run));
    le_put32(head + 2, dataBytes);
    le_put32(head + 6, 10);
    ok = kvt_putheader(pdev, KVT_B0, 10 + dataBytes);
    ok = pswrite(pdev, head, sizeof head);
    BYTE buf[kChunk * 8];
    DWORD used = 0;
    for (ULONG i = 0; i < run; ++i) {
      LONG2VariableLength(buf + used, pts[i].x - prevX, &len);
      used += len;
      LONG2VariableLength(buf + used, pts[i].y - prevY, &len);
      used += len;
      prevX = pts[i].x;
      prevY = pts[i].y;
      if (used > sizeof buf - 8) {
        ok = pswrite(pdev, buf, used);
        used = 0;
      }
    }
    if (used > 0) ok = pswrite(pdev, buf, used);
    done += run;
  }
  if (n > 0) local_Moved(pdev, points[n - 1].x, points[n - 1].y, TRUE);
  return ok;
}

namespace {
// Curve runs: pieces of 21,845 curves while more than 65,535 remain.
template <typename Write>
BOOL local_CurveRuns(ULONG curves, Write write) {
  BOOL ok = TRUE;
  ULONG done = 0;
  while (curves - done > KVT_MAX_RUN) {
    ok = write(done, KVT_CURVE_PIECE);
    done += KVT_CURVE_PIECE;
  }
  if (curves > done) ok = write(done, curves - done);
  return ok;
}
}  // namespace

BOOL kvt_curveto(PDEV* pdev, ULONG n, const POINTL* points) {
  ULONG curves = n / 3;
  BOOL ok = local_CurveRuns(curves, [&](ULONG first, ULONG k) {
    const POINTL* pts = points + first * 3;
    return local_PointRecord(pdev, KVT_BU, k * 3, static_cast<WORD>(k), 4, [&](ULONG i, BYTE* out) {
      le_put16(out, static_cast<WORD>(pts[i].x));
      le_put16(out + 2, static_cast<WORD>(pts[i].y));
    });
  });
  if (curves > 0) local_Moved(pdev, points[curves * 3 - 1].x, points[curves * 3 - 1].y, TRUE);
  return ok;
}

BOOL kvt_curvetoF(PDEV* pdev, ULONG n, const POINTFIX* points) {
  ULONG curves = n / 3;
  BOOL ok = local_CurveRuns(curves, [&](ULONG first, ULONG k) {
    const POINTFIX* pts = points + first * 3;
    return local_PointRecord(pdev, KVT_Bu, k * 3, static_cast<WORD>(k), 8, [&](ULONG i, BYTE* out) {
      le_putf32(out, Fix2Float(pts[i].x));
      le_putf32(out + 4, Fix2Float(pts[i].y));
    });
  });
  if (curves > 0) pdev->current.known = FALSE;
  return ok;
}

// --- shapes ---------------------------------------------------------------------------------------------------
BOOL kvt_drawbox(PDEV* pdev, BYTE drawMode, const RECTL& box) {
  kvt_setdrawmode(pdev, drawMode);
  KvtPayload p;
  p.i16(box.left);
  p.i16(box.top);
  p.i16(box.right);
  p.i16(box.bottom);
  return kvt_putrecord(pdev, KVT_CG, p);
}

BOOL kvt_drawboxF(PDEV* pdev, BYTE drawMode, const float box[4]) {
  kvt_setdrawmode(pdev, drawMode);
  KvtPayload p;
  for (int i = 0; i < 4; ++i) p.f32(box[i]);
  return kvt_putrecord(pdev, KVT_Cg, p);
}

BOOL kvt_drawellipse(PDEV* pdev, BYTE drawMode, const RECTL& b) {
  LONG rx = (b.right - b.left) / 2;
  LONG ry = (b.bottom - b.top) / 2;
  if (static_cast<SHORT>(rx) == 0 || static_cast<SHORT>(ry) == 0) return kvt_drawbox(pdev, drawMode, b);
  kvt_setdrawmode(pdev, drawMode);
  KvtPayload p;
  p.i16(b.left + rx);
  p.i16(b.top + ry);
  p.i16(rx);
  p.i16(ry);
  p.i16(0);
  p.i16(360);
  return kvt_putrecord(pdev, KVT_CC, p);
}

BOOL kvt_drawellipseF(PDEV* pdev, BYTE drawMode, const float b[4]) {
  float rx = (b[2] - b[0]) / 2;
  float ry = (b[3] - b[1]) / 2;
  if (!(rx > 0) || !(ry > 0)) return kvt_drawboxF(pdev, drawMode, b);
  kvt_setdrawmode(pdev, drawMode);
  KvtPayload p;
  p.f32(b[0] + rx);
  p.f32(b[1] + ry);
  p.f32(rx);
  p.f32(ry);
  p.f32(0.0f);
  p.f32(360.0f);
  return kvt_putrecord(pdev, KVT_Cc, p);
}

// --- markers -------------------------------------------------------------------------------------------------
BOOL kvt_linkimagestart(PDEV* pdev) {
  if (pdev->imageLinkOpen) return TRUE;
  pdev->imageLinkOpen = 1;
  return local_Empty(pdev, KVT_FF_FA);
}

BOOL kvt_linkimageend(PDEV* pdev) {
  if (!pdev->imageLinkOpen) return TRUE;
  pdev->imageLinkOpen = 0;
  return local_Empty(pdev, KVT_FF_F9);
}

BOOL pdl_beginstamp(PDEV* pdev) { return local_Empty(pdev, KVT_FF_F8); }
BOOL pdl_endstamp(PDEV* pdev) { return local_Empty(pdev, KVT_FF_F7); }
