// Drawing records of the KVT stream: graphics state, paths, shapes, patterns
// and the markers around image links and stamps. One writer per record form
// (the long, 32-bit float form with an F suffix); each takes the PDEV first
// and returns the result of its last write (1 or 0) unless noted. The caller
// chooses the form (kvt_operand.h).
#pragma once

#include "platform/base/wintypes.h"
#include "platform/engine/ddi.h"
#include "render-kernel/kvt_pdev.h"

// Objects of the colour and pattern records.
inline constexpr BYTE KVT_OBJ_PEN = 1;
inline constexpr BYTE KVT_OBJ_BRUSH = 2;
// Draw modes of "AK".
inline constexpr BYTE KVT_DRAW_STROKE = 1;
inline constexpr BYTE KVT_DRAW_FILL = 2;
inline constexpr BYTE KVT_DRAW_STROKEFILL = 3;
// Kinds of "AL".
inline constexpr BYTE KVT_ROP_MIX = 1;
inline constexpr BYTE KVT_ROP_TERNARY = 2;
// Points and curves per path record.
inline constexpr ULONG KVT_MAX_RUN = 65535;
inline constexpr ULONG KVT_CURVE_PIECE = 21845;

// Graphics state.
BOOL kvt_SetCureDrawMode(PDEV* pdev);  // "FF" from the job's thin-line and sub-path settings
BOOL kvt_setstroke(PDEV* pdev, BOOL thinLines);
BOOL kvt_clipbox(PDEV* pdev, const RECTL& box);
BOOL kvt_clipboxF(PDEV* pdev, const float box[4]);
BOOL kvt_clip(PDEV* pdev);
BOOL pdl_initclip(PDEV* pdev);
BOOL kvt_setlinewidth(PDEV* pdev, LONG width);
BOOL kvt_setlinewidthF(PDEV* pdev, float width);
BOOL kvt_setlinecap(PDEV* pdev, ULONG engineCap);
BOOL kvt_setlinejoin(PDEV* pdev, ULONG engineJoin);
BOOL kvt_setlinemiter(PDEV* pdev, BYTE limit);
BOOL kvt_setlinemiterF(PDEV* pdev, float limit);
// Dashes and start offset; solid without dashes. Cosmetic lines (neither
// LA_GEOMETRIC nor LA_ALTERNATE) are scaled to the device resolution.
BOOL kvt_setlinestyle(PDEV* pdev, ULONG count, const LONG* dashes, LONG start, FLONG lineFlags);
BOOL kvt_setlinestyleF(PDEV* pdev, ULONG count, const float* dashes, float start, FLONG lineFlags);
BOOL kvt_setlineattrs(PDEV* pdev, const LINEATTRS* line);
BOOL kvt_setfillmode(PDEV* pdev, FLONG engineMode);
BOOL kvt_setdrawmode(PDEV* pdev, BYTE mode);
BOOL kvt_setropmode(PDEV* pdev, BYTE kind, DWORD code);
// "Aa": the coordinate matrix, also kept in the PDEV.
BOOL pdl_setcoordinate(PDEV* pdev, const float matrix[6]);
// Colours: the engine's 32-bit colour (lowest byte first on the wire).
BOOL kvt_setsolidcolor(PDEV* pdev, BYTE drawingKind, BYTE object, ULONG color);
BOOL kvt_setbackcolor(PDEV* pdev, BYTE object, BYTE mode, ULONG color);
BOOL kvt_sethatchpattern(PDEV* pdev, const POINTL& origin, BYTE object, ULONG color, BYTE hatch);
BOOL kvt_sethatchpatternF(PDEV* pdev, const POINTL& origin, BYTE object, ULONG color, BYTE hatch);
// A 1-bit pattern: height rows of (width + 7) / 8 bytes, top row first.
BOOL kvt_setmaskpattern(PDEV* pdev, const POINTL& origin, BYTE object, ULONG color, WORD width, WORD height,
                        const BYTE* rows);
BOOL kvt_setmaskpatternF(PDEV* pdev, const POINTL& origin, BYTE object, ULONG color, WORD width, WORD height,
                         const BYTE* rows);
// A colour pattern: width x height pixels of 3 bytes, top row first.
BOOL kvt_setrasterpattern(PDEV* pdev, const POINTL& origin, BYTE object, WORD width, WORD height, const BYTE* pixels);
BOOL kvt_setrasterpatternF(PDEV* pdev, const POINTL& origin, BYTE object, WORD width, WORD height, const BYTE* pixels);

// Paths. Points are device units (POINTL) or 28.4 (POINTFIX, sent as value / 16).
BOOL kvt_newpath(PDEV* pdev);
BOOL kvt_moveto(PDEV* pdev, const POINTL& p);
BOOL kvt_movetoF(PDEV* pdev, const POINTFIX& p);
BOOL kvt_closepath(PDEV* pdev);
BOOL kvt_drawpath(PDEV* pdev);
// Runs longer than 65,535 points go out as several records.
BOOL kvt_lineto(PDEV* pdev, ULONG n, const POINTL* points);
BOOL kvt_linetoF(PDEV* pdev, ULONG n, const POINTFIX* points);
BOOL kvt_linetoV(PDEV* pdev, ULONG n, const POINTL* points);
// n points, three per curve; points beyond a multiple of three are not sent.
BOOL kvt_curveto(PDEV* pdev, ULONG n, const POINTL* points);
BOOL kvt_curvetoF(PDEV* pdev, ULONG n, const POINTFIX* points);

// Shapes, each preceded by "AK" with the draw mode. An ellipse with a zero
// radius goes out as the box of its rectangle.
BOOL kvt_drawellipse(PDEV* pdev, BYTE drawMode, const RECTL& bounds);
BOOL kvt_drawellipseF(PDEV* pdev, BYTE drawMode, const float bounds[4]);
BOOL kvt_drawbox(PDEV* pdev, BYTE drawMode, const RECTL& box);
BOOL kvt_drawboxF(PDEV* pdev, BYTE drawMode, const float box[4]);

// Markers.
BOOL kvt_linkimagestart(PDEV* pdev);  // only when no link is open
BOOL kvt_linkimageend(PDEV* pdev);    // only when a link is open
BOOL pdl_beginstamp(PDEV* pdev);
BOOL pdl_endstamp(PDEV* pdev);
