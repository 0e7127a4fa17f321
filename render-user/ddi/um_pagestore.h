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
int um_storeStart(UmPdev* pdev, WORD page, DWORD kind);
int um_storeStop(UmPdev* pdev, WORD page);
// Sends a stored page again; kind says which of its blocks are written
// (1 start, 2 show, 4 end, 8 matrix), the matrix places it (null: as stored),
// a tray other than 0xFFFF replaces the stored one.
int um_storeOutput(UmPdev* pdev, SHORT page, DWORD kind, const float* matrix, WORD binArg);
int um_storeDispose(UmPdev* pdev);
int um_storePaper(UmPdev* pdev, WORD page, const KvtPaperRec* paper, DWORD landscape);
int um_storedPaper(UmPdev* pdev, WORD page, KvtPaperRec* paper, DWORD* landscape);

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
