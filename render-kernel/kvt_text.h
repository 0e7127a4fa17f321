// Text output of the kernel-mode renderer: each character of an engine
// string goes as a code of a printer-resident font (the application's device
// font, or the device font that substitutes a TrueType font), as a glyph
// downloaded once into the printer's character memory and shown by address,
// or as a glyph bitmap or outline drawn inline. Records in kvt_textrec.h.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "render-kernel/kvt_pdev.h"

BOOL DDI_DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                    BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);

// The character memory of a job (at its first page): released and made anew
// at the device's size (none in a host-based job or without one); TRUE when
// the job has one.
BOOL InitFontCache(PDEV* pdev);
// At the end of the document; FALSE when the release fails.
BOOL page_ReleaseFontCache_pdl(PDEV* pdev);

// Sizes and tests of the text code (exposed for tests).
LONG GetPointSize(PDEV* pdev, FONTOBJ* pfo);      // the font's size in whole points (y resolution)
float getFontPoint(PDEV* pdev, FONTOBJ* pfo);     // the same by the x resolution, as a float
LONG GetPhysicalPoint(PDEV* pdev, FONTOBJ* pfo);  // the size on paper through the page's coordinate matrix
BOOL IsScale(PDEV* pdev);                         // the page is scaled (N-up, zoom)
BOOL IsDrawOutline(PDEV* pdev, FONTOBJ* pfo);
BOOL IsFIX16Outline(PDEV* pdev, FONTOBJ* pfo);
BOOL IsFontStreamPrinter(PDEV* pdev, FONTOBJ* pfo);
// The font matrix of "DB"/"Db": the font transform times its units per em,
// the second row negated, no translation. FALSE without a transform.
BOOL GetFontXform(FONTOBJ* pfo, float matrix[6]);
