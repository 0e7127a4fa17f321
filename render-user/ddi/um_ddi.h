// Entry points of the user-mode renderer. DrvEnableDriver fills the engine's
// table with 25 traced entries; the library exports those 25 under their own
// names too, with DrvEnableDriver, DrvDisableDriver and DrvQueryDriverInfo.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "render-user/ddi/um_pdev.h"

inline constexpr ULONG UM_DRV_ENTRIES = 25;
inline constexpr ULONG UM_ENGINE_VERSION = 0x20000;
inline constexpr ULONG UM_QUERY_USERMODE = 1;  // DrvQueryDriverInfo: is this a user-mode driver

// The traced entries (the table's functions).
BOOL um_DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
void um_DrvDisableDriver();
BOOL um_DrvQueryDriverInfo(DWORD dwMode, PVOID pBuffer, DWORD cbBuf, PDWORD pcbNeeded);
// The table DrvEnableDriver hands out, in its order.
const DRVFN* um_DrvTable();

DHPDEV um_DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                        GDIINFO* pGdiInfo, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName,
                        HANDLE hDriver);
BOOL um_DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
void um_DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
void um_DrvDisablePDEV(DHPDEV dhpdev);
HSURF um_DrvEnableSurface(DHPDEV dhpdev);
void um_DrvDisableSurface(DHPDEV dhpdev);
BOOL um_DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
                  POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL um_DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG iMode);
BOOL um_DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc);
BOOL um_DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                   BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
IFIMETRICS* um_DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
PVOID um_DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
LONG um_DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv, ULONG cjSize);
BOOL um_DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths, ULONG cGlyphs);
BOOL um_DrvSendPage(SURFOBJ* pso);
BOOL um_DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                      LINEATTRS* plineattrs, MIX mix);
BOOL um_DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                    FLONG flOptions);
BOOL um_DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                             LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                             FLONG flOptions);
BOOL um_DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                        ULONG iHatch);
BOOL um_DrvStartPage(SURFOBJ* pso);
BOOL um_DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
ULONG um_DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
BOOL um_DrvEndDoc(SURFOBJ* pso, FLONG fl);
ULONG um_DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo);
BOOL um_DrvStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                         COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                         ULONG iMode, BRUSHOBJ* pbo, DWORD rop4);

// Bodies of the device and document entries.
// In their own namespace: the kernel-mode renderer has bodies of the same
// names, and a program may link both.
namespace um {
DHPDEV DDI_DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                         GDIINFO* pGdiInfo, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName,
                         HANDLE hDriver);
BOOL DDI_DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
void DDI_DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
void DDI_DrvDisablePDEV(DHPDEV dhpdev);
HSURF DDI_DrvEnableSurface(DHPDEV dhpdev);
void DDI_DrvDisableSurface(DHPDEV dhpdev);
BOOL DDI_DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
BOOL DDI_DrvStartPage(SURFOBJ* pso);
BOOL DDI_DrvSendPage(SURFOBJ* pso);
BOOL DDI_DrvEndDoc(SURFOBJ* pso, FLONG fl);
ULONG DDI_DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
}  // namespace um

// At DrvResetPDEV in a started document: the page flag and the letter-paper
// flag go to the new PDEV. Always 1.
int PDL_CopyDEVDATA(UmPdev* oldPdev, UmPdev* newPdev);
// The spooler's FORM_INFO_1 of a named form in a new zero-filled block
// (GlobalFree): 1; 10 for a missing argument or no memory, 2 for a form the
// spooler does not know, 3 for any other failure (the output then cleared).
WORD MyGetForm(HANDLE printer, const WCHAR* formName, BYTE** form);

// The module's attach and detach.
void um_ProcessAttach(HINSTANCE instance);
void um_ProcessDetach();
