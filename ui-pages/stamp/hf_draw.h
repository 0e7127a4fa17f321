// Print-time drawing of stamps and header/footer texts on the application's
// printer device context, between the escapes that tell the renderer the
// drawing is stamp or header drawing; and the header/footer texts prepared at
// StartDoc. The device context's state is restored and the closing mode
// escape sent on every path.
#pragma once

#include "core/devmode/cddd.h"
#include "core/escape/pesc_codes.h"
#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

// Resource strings of the texts.
inline constexpr UINT HF_IDS_PAGE_SUFFIX = 5145;
inline constexpr UINT HF_IDS_TIME = 5178;
inline constexpr UINT HF_IDS_DATE_MDY = 5179;
inline constexpr UINT HF_IDS_DATE_DMY = 5180;
inline constexpr UINT HF_IDS_DATE_YMD = 5181;

inline constexpr int STP_FRAME_NONE = 0;
inline constexpr int STP_FRAME_RECT = 1;
inline constexpr int STP_FRAME_CIRCLE = 2;
inline constexpr float STP_ITALIC_SLANT = 0.2679492f;
// Copies of one stamp at most (a tiny stamp tiled over a page the renderer
// reports as huge would otherwise draw for hours).
inline constexpr LONG STP_MAX_COPIES = 65536;

// Fills the block's texts and its on flag for the job (block: the 768-byte
// header/footer block). devmode is the full 5,380-byte form. Result 1.
int _HeaderFooterStartDocProc(PescHeaderFooter* block, HANDLE printer, HDC dc, const BYTE* devmode,
                              const BYTE* printerData, const WCHAR* documentName, Finfo* ddd);

// The stamp of the page (1 or -1); the renderer's stamp mode is on around it.
int _PrintStamp(HDC dc, const BYTE* devmode, const BYTE* printerData, const PescPageInfo& page);
// The header and footer items of the page (1 or -1); the header mode is on around them.
int _HeaderFooter(HANDLE printer, HDC dc, const BYTE* devmode, const BYTE* printerData, const PescPageInfo& page,
                  Finfo* ddd);

// Draws one text in all its copies. areaFlag 0: laid out over the paper
// rectangle of the page (moving the renderer's stamp origin per copy);
// otherwise over the printable rectangle. font: sizes in points.
int PrintWaterMark(HDC dc, const PescPageInfo& page, int resolution, WORD position, const LOGFONTW& font,
                   const WCHAR* text, COLORREF colour, int frame, int areaFlag);

// Pieces.
void stpMakeLOGFONT(int resolution, const LOGFONTW& font, LOGFONTW* out);
bool GetTextBBoxSize(HDC dc, const WCHAR* text, bool italic, float* width, float* height);
void MakeFramePen(COLORREF colour, const LOGFONTW& font, int resolution, LOGPEN* out);
bool GetFrameBBoxSize(int frame, float textWidth, float textHeight, const LOGPEN& pen, float* width, float* height);
bool GetImageableSize(const PescPageInfo& page, int areaFlag, float* width, float* height);
