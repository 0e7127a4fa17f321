// The graphics engine's services to a rendering library: the Eng* calls and
// the services of the engine objects (PATHOBJ_*, CLIPOBJ_*, BRUSHOBJ_*,
// XLATEOBJ_*, XFORMOBJ_*, STROBJ_*, FONTOBJ_*). Types are in ddi.h, FLOATOBJ
// in floatobj.h; the host that loads a rendering library and drives it is
// host.h.
//
// Objects handed to a driver are the engine's own: a driver reads their
// public members and calls these services on them, and never makes one.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "platform/engine/floatobj.h"

#include <cstdarg>

// --- memory ------------------------------------------------------------------------------
// FL_ZERO_MEMORY zero-fills; other blocks start filled with 0xCD so that a
// caller relying on zeros it did not ask for is caught. Null for size 0 or
// when the allocation fails (fault point "EngAllocMem").
inline constexpr ULONG FL_ZERO_MEMORY = 0x00000008;
PVOID EngAllocMem(ULONG Flags, ULONG MemSize, ULONG Tag);
void EngFreeMem(PVOID Mem);  // null is ignored

// --- semaphores (recursive) ------------------------------------------------------------------
HSEMAPHORE EngCreateSemaphore();
void EngAcquireSemaphore(HSEMAPHORE hsem);
void EngReleaseSemaphore(HSEMAPHORE hsem);
void EngDeleteSemaphore(HSEMAPHORE hsem);

// --- last error ----------------------------------------------------------------------------------
// The same per-thread value as SetLastError/GetLastError.
void EngSetLastError(ULONG iError);
ULONG EngGetLastError();

// --- the printer -----------------------------------------------------------------------------
// Printer data of the printer handle the engine gave to DrvEnablePDEV
// (GetPrinterDataW; ERROR_MORE_DATA with the size in *pcjNeeded when cjSize is short).
DWORD EngGetPrinterData(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD cjSize,
                        LPDWORD pcjNeeded);
// The forms database (EnumFormsW/GetFormW, level 1, with size negotiation).
BOOL EngEnumForms(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
BOOL EngGetForm(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded);
// Writes into the printer's current spooler job (WritePrinter): the fault
// points "WritePrinter" (fails, nothing written) and "WritePrinter:short"
// (half written, TRUE) apply, so that a driver's handling of failed and short
// writes can be tested.
BOOL EngWritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
// The driver file and the printer's data file, full Windows paths, owned by
// the engine for the device's life; null for an unknown device.
LPWSTR EngGetDriverName(HDEV hdev);
LPWSTR EngGetPrinterDataFileName(HDEV hdev);

// --- modules and resources ----------------------------------------------------------------------
// Any file as a read-only module (its bytes mapped), or a library the module
// loader finds by its Windows name; null when neither can be had.
HANDLE EngLoadModule(LPWSTR pwsz);
void EngFreeModule(HANDLE h);
// The module's bytes and their size; null for an unknown module or a library.
PVOID EngMapModule(HANDLE h, PULONG pSize);
// A resource of a module loaded with EngLoadModule: the module is a resource
// file (platform/system/resource_file.h) or a shared library with its own resources. The
// bytes stay valid while the module is loaded; null when missing.
PVOID EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize);

// --- code pages ---------------------------------------------------------------------------------
// The ANSI code page is the platform's (GetACP); the OEM one GetOEMCP.
void EngGetCurrentCodePage(PUSHORT OemCodePage, PUSHORT AnsiCodePage);
// Both convert with the ANSI code page; sizes and counts are in bytes. The
// output is cut at its size; unconvertible characters become the code page's default.
void EngMultiByteToUnicodeN(LPWSTR UnicodeString, ULONG MaxBytesInUnicodeString, PULONG BytesInUnicodeString,
                            PCHAR MultiByteString, ULONG BytesInMultiByteString);
void EngUnicodeToMultiByteN(PCHAR MultiByteString, ULONG MaxBytesInMultiByteString, PULONG BytesInMultiByteString,
                            PWSTR UnicodeString, ULONG BytesInUnicodeString);
// With a named code page; the result is the byte count written, -1 on failure.
INT EngMultiByteToWideChar(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString, LPSTR MultiByteString,
                           INT BytesInMultiByteString);
INT EngWideCharToMultiByte(UINT CodePage, LPWSTR WideCharString, INT BytesInWideCharString, LPSTR MultiByteString,
                           INT BytesInMultiByteString);
// The glyph set of cChars single-byte codes from nFirstChar in a code page
// (0: the ANSI one): each code's character, as runs of consecutive
// characters, with the code as its glyph handle; codes that are no character
// on their own (lead bytes of a double-byte code page) are left out. One
// allocation, freed with EngFreeMem; null for an unknown code page, a range
// beyond 255 or when memory fails.
FD_GLYPHSET* EngComputeGlyphSet(INT nCodePage, INT nFirstChar, INT cChars);

// --- other --------------------------------------------------------------------------------------
// Writes the formatted line to the debugger output (platform/system/msgbox.h, zk_debug_output).
void EngDebugPrint(PCHAR StandardPrefix, PCHAR DebugMessage, va_list ap);
// a x b / c in 64 bits, rounded to the nearest integer, halves away from
// zero; -1 when c is 0 or the result does not fit an INT.
INT EngMulDiv(INT a, INT b, INT c);

// --- surfaces and palettes --------------------------------------------------------------------------
// A surface the driver manages (no bits), of a format's size.
HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat);
// A bitmap of format 1-6; lWidth is the row size in bytes (0: the smallest
// 4-aligned one); pvBits null lets the engine allocate (zero-filled unless
// BMF_NOZEROINIT). Top-down with BMF_TOPDOWN, else bottom-up.
HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits);
// Gives the surface to a device: dhpdev is the device's PDEV, and the engine
// calls the hooked drawing entry points for it.
BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks);
BOOL EngDeleteSurface(HSURF hsurf);
SURFOBJ* EngLockSurface(HSURF hsurf);
void EngUnlockSurface(SURFOBJ* pso);
// Fills a rectangle with a colour: on a bitmap directly; on a device surface
// through the driver's DrvBitBlt (pattern copy with a solid brush) when it is
// hooked, else FALSE.
BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor);
// The engine's own bit-block transfer: any ROP4 with a source, pattern and
// mask on a bitmap surface, clipped and translated. On a device surface the
// result is computed on a white bitmap and handed to the driver's DrvCopyBits.
BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc);
// PAL_INDEXED with cColors entries, PAL_BITFIELDS with the three masks,
// PAL_RGB or PAL_BGR. Zero on failure.
HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen, FLONG flBlue);
BOOL EngDeletePalette(HPALETTE hpal);

// --- paths ----------------------------------------------------------------------------------------
// A path the driver builds or receives; EngDeletePath frees paths of
// EngCreatePath and CLIPOBJ_ppoGetPath.
PATHOBJ* EngCreatePath();
void EngDeletePath(PATHOBJ* ppo);
BOOL PATHOBJ_bMoveTo(PATHOBJ* ppo, POINTFIX ptfx);
BOOL PATHOBJ_bPolyLineTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);
BOOL PATHOBJ_bPolyBezierTo(PATHOBJ* ppo, POINTFIX* pptfx, ULONG cptfx);  // cptfx a multiple of 3
BOOL PATHOBJ_bCloseFigure(PATHOBJ* ppo);
// Enumeration: one record per run of lines or of Bezier points of a subpath;
// the first record of a subpath has PD_BEGINSUBPATH and its start point, the
// last PD_ENDSUBPATH (and PD_CLOSEFIGURE when closed). PATHOBJ_bEnum answers
// whether more records follow; after the last it gives a record of 0 points.
void PATHOBJ_vEnumStart(PATHOBJ* ppo);
BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
// The smallest rectangle holding every point (control points included).
void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx);

// --- clips ----------------------------------------------------------------------------------------
// Enumeration of the clip's rectangles (bands top to bottom, left to right in
// a band, whatever iDirection asks), cLimit 0 meaning no limit; the count, or
// 0xFFFFFFFF when not known. CLIPOBJ_bEnum fills as many rectangles as cj
// bytes of ENUMRECTS hold and answers whether more follow.
ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);
// The clip's outline as a path (the path it was made from, or its rectangles
// as closed figures); free it with EngDeletePath. Null for a trivial clip.
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco);

// --- brushes --------------------------------------------------------------------------------------
// Memory for the driver's realization, kept with the brush and freed with it.
PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj);
// The realization, asking the driver's DrvRealizeBrush for it the first time
// (with the brush's pattern surface; for a hatch brush an 8 x 8 1-bit
// surface of the hatch). Null when the driver refuses or has no DrvRealizeBrush.
PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo);
ULONG BRUSHOBJ_ulGetBrushColor(BRUSHOBJ* pbo);

// --- colour translation, transforms ---------------------------------------------------------------
ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
// The source or destination palette's entries (cPal at most); with ppal null the count.
ULONG XLATEOBJ_cGetPalette(XLATEOBJ* pxlo, ULONG iPal, ULONG cPal, ULONG* pPal);
ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform);
ULONG XFORMOBJ_iGetFloatObjXform(XFORMOBJ* pxo, FLOATOBJ_XFORM* pxfo);
// XF_LTOL and XF_INV_LTOL map POINTL to POINTL, XF_LTOFX POINTL to POINTFIX,
// XF_INV_FXTOL POINTFIX to POINTL; results rounded to the nearest unit,
// halves away from zero. FALSE for a transform that cannot be inverted.
BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut);

// --- text and fonts -------------------------------------------------------------------------------
void STROBJ_vEnumStart(STROBJ* pstro);
// The next batch of glyph positions (at most the engine's batch size); answers whether more follow.
BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);
DWORD STROBJ_dwGetCodePage(STROBJ* pstro);

IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo);
// Notional (font units) to device transform of the font.
XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo);
// One glyph at a time: *ppvGlyph receives a GLYPHDATA* whose gdf holds the
// GLYPHBITS (FO_GLYPHBITS) or the PATHOBJ (FO_PATHOBJ) of the glyph; valid
// until the next call on the font. Answers the number of glyphs given (0 on failure).
ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph);
// The font's glyph set (characters to glyph handles).
FD_GLYPHSET* FONTOBJ_pfdg(FONTOBJ* pfo);
// The font file's bytes, null for a font without a file.
PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile);
