// The common library's paper areas: the size and imageable area of a paper
// (device-description papers, user-defined papers, the custom size and the
// forms-database papers), the printable size of the input and output paper,
// the zoom factor between them and the text that tells it, and the print
// quality that follows resolution and colour depth. Lengths in 0.1 mm.
#pragma once

#include <string>

#include "platform/base/wintypes.h"
#include "ui-framework/data/uidata.h"

// The stored width and length of a user-defined paper. 1 or 0.
BOOL uiCom_GetUserDefPaperSize(const BYTE* devmode, const BYTE* printerData, WORD paperId, LONG* width, LONG* length,
                               WORD selector);
// The imageable area of a paper of the device description's record (a
// DddPaper): user-defined papers and the custom size 0x0100 their size less
// the default margins, within the record's imageable bounds; other papers the
// record's imageable lower size. 1 or 0.
BOOL uiCom_GetImageableArea(const BYTE* devmode, const BYTE* printerData, void* paperRecord, WORD paperId,
                            WORD selector, LONG* width, LONG* length);
// The record's lower size, or a user-defined paper's stored size. 1 or 0.
BOOL local_GetPaperSize(const BYTE* devmode, const BYTE* printerData, void* paperRecord, WORD paperId, WORD selector,
                        LONG* width, LONG* length);
// Size, imageable area and the lower (left, bottom) and upper (right, top)
// default margins; any output may be null. 1 or 0.
BOOL local_GetPaperAreaInfo(Finfo* finfo, const BYTE* devmode, const BYTE* printerData, WORD paperId, WORD selector,
                            LONG size[2], LONG imageable[2], LONG lowerMargins[2], LONG upperMargins[2]);
// The paper's imageable area, or its whole size with the full-paper flag.
BOOL local_GetPrintSizeIn(Finfo* finfo, const BYTE* devmode, const BYTE* printerData, WORD paperId, WORD selector,
                          BOOL fullPaper, LONG* width, LONG* length);
// The same for the output paper, less the binding margin and grown for posters.
BOOL local_GetPrintSizeOut(Finfo* finfo, const BYTE* devmode, const BYTE* printerData, WORD paperId, WORD selector,
                           BOOL fullPaper, LONG* width, LONG* length);
// The smaller of the two directions' output/input ratios, in whole percent.
BOOL local_CalcZoomScale(Finfo* finfo, const BYTE* devmode, const BYTE* printerData, WORD paperId, WORD outputPaperId,
                         WORD selector, LONG* scale);
// The zoom setting 0x0107 when zooming is on, else the paper-to-output scale.
BOOL uiCom_GetZoomScale(const MsgInfo* info, LONG* scale);
// Paper, output paper and zoom as one text (strings 9242-9244). 1 or 0.
BOOL local_MakeZoomConditionString(const MsgInfo* info, std::u16string* text);

// Print quality by resolution and colour depth (capability bit 19 only).
BOOL uiCom_SetPrtQltyByDpthAndRsltn(const MsgInfo* info, WORD changedId);
// dmPrintQuality 0x0014 and dmYResolution 0x0015. 1 or 0.
BOOL uiCom_SetPrintQualityXY(BYTE* devmode, BYTE* printerData, SHORT quality);
