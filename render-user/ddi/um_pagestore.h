// The user-mode renderer's page store: where the older build sends page-store
// records to the spooler side, this build keeps the pages itself, in the
// same store of its output stream (spool-gen/pagestore.h). While a page is
// stored its commands go into the store; page start, coordinate matrix, show
// and end become command blocks as the store kind asks, so a replay can
// rewrite them (tray, placement) before they are written again. The page
// control's store state word is kept as the page code relies on it.
// Functions answer 0 or -1.
#pragma once

#include "platform/base/wintypes.h"
#include "render-kernel/job/kvt_blocks.h"
#include "render-kernel/job/kvt_jobwriter.h"

struct UmPdev;

int um_storeInit(UmPdev* pdev, WORD page, WORD expected);
// Starts storing a page of the page colour mode given (0: automatic colour
// decides it while the page is stored) with its few-colour count (on,
// limit, mode; a limit over 15 leaves the page uncounted).
int um_storeStart(UmPdev* pdev, WORD page, DWORD kind, DWORD colorMode, DWORD countOn, WORD limit, DWORD countMode);
// Ends the stored page, keeping its colour with it.
int um_storeStop(UmPdev* pdev, WORD page);
// Sends a stored page again; kind says which of its blocks are written
// (1 start, 2 show, 4 end, 8 matrix), the matrix places it (null: as stored),
// a tray other than 0xFFFF replaces the stored one. A rewritten start takes
// the page's colour: the job's colour mode when it has one, else colour when
// the page (or the other page sharing its sheet, when not negative) was
// judged colour, with the count of a few-colour page.
int um_storeOutput(UmPdev* pdev, SHORT page, DWORD kind, const float* matrix, SHORT otherPage, DWORD jobColorMode,
                   WORD binArg);
int um_storeDispose(UmPdev* pdev);
int um_storePaper(UmPdev* pdev, WORD page, const KvtPaperRec* paper, DWORD landscape);
int um_storedPaper(UmPdev* pdev, WORD page, KvtPaperRec* paper, DWORD* landscape);

// A page stored only to learn its colour goes out as soon as the colour is
// known and no colours are being counted: its start is written with that
// colour and the rest of the page goes straight into the job. 0 when there
// was nothing to do or the page went out, -1 when it could not.
int um_flushPageForColors(UmPdev* pdev);
// jobCtrl_informStartDDI of the drawing entries: starts the page at its
// first drawing call, and at a later one sends a page whose colour is known
// (um_flushPageForColors). -1 marks the job broken.
int um_informStartDDI(UmPdev* pdev);

// The page colour as colour judging asks for it: decided unless a page is
// being stored without a colour mode; setting it to colour answers -1 once it
// is decided.
bool jobOutput_isFixedAutoColorMode(const UmPdev* pdev);
int jobOutput_setColorModeToColor(UmPdev* pdev);

// Page commands while storing: 1 when the command went into the store as a
// block (result in *result), 0 when the caller writes it as usual.
int um_storeStartPage(UmPdev* pdev, const KvtStartPageArgs* args, int* result);
int um_storeCoordinate(UmPdev* pdev, const float matrix[6], int* result);
int um_storeShowPage(UmPdev* pdev, int* result);
int um_storeEndPage(UmPdev* pdev, int* result);

// The live writers the replay calls (um_joboutput.cpp).
int um_writeStartPage(UmPdev* pdev, const KvtStartPageArgs* args);
int um_writeCoordinate(UmPdev* pdev, const float matrix[6]);
int um_writeShowPage(UmPdev* pdev);
int um_writeEndPage(UmPdev* pdev);
