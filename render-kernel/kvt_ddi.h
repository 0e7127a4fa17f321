// Entry points of the kernel-mode renderer. DrvEnableDriver fills the
// engine's table with 24 entries, each a wrapper that writes the trace lines
// around its body (DDI_ followed by the entry point's name).
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "render-kernel/kvt_pdev.h"

inline constexpr ULONG KVT_DRV_ENTRIES = 24;

// The image entry point (exported as DrvEnableDriver by the deliverable).
BOOL kvt_DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded);
// Releases what DrvEnableDriver made for the library's life (its two
// semaphores and the device fonts' glyph set) when the library is unloaded.
void kvt_ReleaseDriverState();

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
BOOL DDI_DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                    BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
BOOL DDI_DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                         ULONG iHatch);
ULONG DDI_DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo);
IFIMETRICS* DDI_DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
PVOID DDI_DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
LONG DDI_DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv, ULONG cjSize);
BOOL DDI_DrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths, ULONG cGlyphs);

// Device capabilities and device information of a PDEV (the engine's structures).
BOOL FillPsDevData(PDEV* pdev, const BYTE* devmode);
BOOL FillPsDevCaps(PDEV* pdev, GDIINFO* gdi, ULONG size);
BOOL FillPsDevInfo(PDEV* pdev, DEVINFO* info, ULONG size);
// Frees everything a PDEV holds and its heap (which holds the PDEV).
void FreePdevMemory(PDEV* pdev);
// Reads the printer's printer-data block, or fills it with the model's
// defaults when it cannot be read; 1 when the block holds one.
BOOL pd_GetPrinterData(HANDLE printer, BYTE* block, Finfo* ddd);
