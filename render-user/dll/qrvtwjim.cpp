// qrvtwjim: the user-mode rendering library. It exports DrvEnableDriver,
// DrvDisableDriver and DrvQueryDriverInfo, and the 25 entries of the table
// DrvEnableDriver hands out, each under its own name.
#include "core/common/qzlib_lock.h"
#include "core/trace/logout_trace.h"
#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "platform/system/module.h"
#include "render-user/ddi/um_ddi.h"
#include "render-user/ddi/um_draw.h"
#include "render-user/ddi/um_process.h"

// Eight critical sections for the common library's numbered locks; the
// user-mode trace log.
QZLIB_USE_CRITICAL_SECTIONS(UM_CS_SLOTS, UM_CS_SPIN_COUNT)
LOGOUT_USE_UM_TRACE_LOG()

#define UM_EXPORT extern "C" __attribute__((visibility("default")))

UM_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  // The macro's C linkage keeps the exported name unmangled, so a lookup by plain name finds it,
  // and default visibility keeps it exported even in a build that hides symbols. The same holds
  // for each wrapper below, so a renamed function is a changed interface.
  return um_DrvEnableDriver(iEngineVersion, cj, pded);
}
// The engine calls this without arguments, so whatever it has to release must be reachable from
// library-wide state.
UM_EXPORT void DrvDisableDriver() { um_DrvDisableDriver(); }
UM_EXPORT BOOL DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded) {
  return um_DrvQueryDriverInfo(dwMode, pBuffer, cbBuf, pcbNeeded);
}

// The DHPDEV returned here is the driver's own handle for the device; the engine hands it back as
// the first argument of the PDEV, surface and font entries below.
UM_EXPORT DHPDEV DrvEnablePDEV(DEVMODEW* a, LPWSTR b, ULONG c, HSURF* d, ULONG e, GDIINFO* f, ULONG g, DEVINFO* h,
                               HDEV i, LPWSTR j, HANDLE k) {
  return um_DrvEnablePDEV(a, b, c, d, e, f, g, h, i, j, k);
}
// Both arguments have the same type, so the compiler can't catch a swap: the old device comes
// first, the new one second.
UM_EXPORT BOOL DrvResetPDEV(DHPDEV a, DHPDEV b) { return um_DrvResetPDEV(a, b); }
UM_EXPORT void DrvCompletePDEV(DHPDEV a, HDEV b) { um_DrvCompletePDEV(a, b); }
UM_EXPORT void DrvDisablePDEV(DHPDEV a) { um_DrvDisablePDEV(a); }
UM_EXPORT HSURF DrvEnableSurface(DHPDEV a) { return um_DrvEnableSurface(a); }
UM_EXPORT void DrvDisableSurface(DHPDEV a) { um_DrvDisableSurface(a); }
// Three surfaces and three points share their types, so only position tells them apart; the
// forwarding must keep the order exactly.
UM_EXPORT BOOL DrvBitBlt(SURFOBJ* a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, RECTL* f, POINTL* g, POINTL* h,
                         BRUSHOBJ* i, POINTL* j, ROP4 k) {
  return um_DrvBitBlt(a, b, c, d, e, f, g, h, i, j, k);
}
// The two adjacent rectangles are destination, then source; swapping them would still compile and
// invert the scaling.
UM_EXPORT BOOL DrvStretchBlt(SURFOBJ* a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, COLORADJUSTMENT* f, POINTL* g,
                             RECTL* h, RECTL* i, POINTL* j, ULONG k) {
  return um_DrvStretchBlt(a, b, c, d, e, f, g, h, i, j, k);
}
UM_EXPORT BOOL DrvCopyBits(SURFOBJ* a, SURFOBJ* b, CLIPOBJ* c, XLATEOBJ* d, RECTL* e, POINTL* f) {
  return um_DrvCopyBits(a, b, c, d, e, f);
}
UM_EXPORT BOOL DrvTextOut(SURFOBJ* a, STROBJ* b, FONTOBJ* c, CLIPOBJ* d, RECTL* e, RECTL* f, BRUSHOBJ* g, BRUSHOBJ* h,
                          POINTL* i, MIX j) {
  return um_DrvTextOut(a, b, c, d, e, f, g, h, i, j);
}
UM_EXPORT IFIMETRICS* DrvQueryFont(DHPDEV a, ULONG_PTR b, ULONG c, ULONG_PTR* d) { return um_DrvQueryFont(a, b, c, d); }
UM_EXPORT PVOID DrvQueryFontTree(DHPDEV a, ULONG_PTR b, ULONG c, ULONG d, ULONG_PTR* e) {
  return um_DrvQueryFontTree(a, b, c, d, e);
}
// The result is a LONG, not a BOOL: it can carry a byte count, so it is passed on unchanged rather
// than reduced to true or false.
UM_EXPORT LONG DrvQueryFontData(DHPDEV a, FONTOBJ* b, ULONG c, HGLYPH d, GLYPHDATA* e, PVOID f, ULONG g) {
  return um_DrvQueryFontData(a, b, c, d, e, f, g);
}
UM_EXPORT BOOL DrvQueryAdvanceWidths(DHPDEV a, FONTOBJ* b, ULONG c, HGLYPH* d, PVOID e, ULONG f) {
  return um_DrvQueryAdvanceWidths(a, b, c, d, e, f);
}
UM_EXPORT BOOL DrvSendPage(SURFOBJ* a) { return um_DrvSendPage(a); }
UM_EXPORT BOOL DrvStrokePath(SURFOBJ* a, PATHOBJ* b, CLIPOBJ* c, XFORMOBJ* d, BRUSHOBJ* e, POINTL* f, LINEATTRS* g,
                             MIX h) {
  return um_DrvStrokePath(a, b, c, d, e, f, g, h);
}
// The mix and the fill flags are both plain integers side by side, so their order matters as well.
UM_EXPORT BOOL DrvFillPath(SURFOBJ* a, PATHOBJ* b, CLIPOBJ* c, BRUSHOBJ* d, POINTL* e, MIX f, FLONG g) {
  return um_DrvFillPath(a, b, c, d, e, f, g);
}
// Two brushes arrive here: the one before the line attributes strokes the outline, the one after
// them fills the interior.
UM_EXPORT BOOL DrvStrokeAndFillPath(SURFOBJ* a, PATHOBJ* b, CLIPOBJ* c, XFORMOBJ* d, BRUSHOBJ* e, LINEATTRS* f,
                                    BRUSHOBJ* g, POINTL* h, MIX i, FLONG j) {
  return um_DrvStrokeAndFillPath(a, b, c, d, e, f, g, h, i, j);
}
UM_EXPORT BOOL DrvRealizeBrush(BRUSHOBJ* a, SURFOBJ* b, SURFOBJ* c, SURFOBJ* d, XLATEOBJ* e, ULONG f) {
  return um_DrvRealizeBrush(a, b, c, d, e, f);
}
UM_EXPORT BOOL DrvStartPage(SURFOBJ* a) { return um_DrvStartPage(a); }
UM_EXPORT BOOL DrvStartDoc(SURFOBJ* a, LPWSTR b, DWORD c) { return um_DrvStartDoc(a, b, c); }
// Each buffer follows its own byte count, input pair first and output pair second.
UM_EXPORT ULONG DrvEscape(SURFOBJ* a, ULONG b, ULONG c, PVOID d, ULONG e, PVOID f) {
  return um_DrvEscape(a, b, c, d, e, f);
}
UM_EXPORT BOOL DrvEndDoc(SURFOBJ* a, FLONG b) { return um_DrvEndDoc(a, b); }
UM_EXPORT ULONG DrvGetGlyphMode(DHPDEV a, FONTOBJ* b) { return um_DrvGetGlyphMode(a, b); }
// The first eleven parameters match DrvStretchBlt; a brush and a raster operation are added at the
// end.
UM_EXPORT BOOL DrvStretchBltROP(SURFOBJ* a, SURFOBJ* b, SURFOBJ* c, CLIPOBJ* d, XLATEOBJ* e, COLORADJUSTMENT* f,
                                POINTL* g, RECTL* h, RECTL* i, POINTL* j, ULONG k, BRUSHOBJ* l, DWORD m) {
  return um_DrvStretchBltROP(a, b, c, d, e, f, g, h, i, j, k, l, m);
}

// Attach keeps the module for the resource and trace code and routes the settings.
UM_EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  // Thread attach and detach match neither test and do nothing.
  if (reason == DLL_PROCESS_ATTACH) um_ProcessAttach(instance);
  if (reason == DLL_PROCESS_DETACH) um_ProcessDetach();
  return TRUE;
}
