// Booklet and poster jobs: every page is stored with its paper, then sent
// again placed by a matrix of its own: two pages side by side on each
// surface of a folded sheet in booklet order, or one page enlarged over
// several sheets, one tile each, with crop marks where asked. The orders
// come from imposition.h. Functions answer 0, or -1 (or the OR of failed
// results).
#pragma once

#include "platform/base/wintypes.h"
#include "render-kernel/job/kvt_blocks.h"
#include "render-kernel/job/kvt_job.h"

// Store kinds of booklet and poster pages: the stored page keeps the base
// matrix, so the matrix sent with the replay places it.
inline constexpr DWORD KVT_STORE_KIND_BOOKLET = 62;
inline constexpr DWORD KVT_STORE_KIND_POSTER = 38;
// Replay kinds: start of the page and its matrix (first of two pages on a
// surface, or a poster tile), matrix with show and end (second page), all.
inline constexpr DWORD KVT_REPLAY_FIRST = 9;
inline constexpr DWORD KVT_REPLAY_SECOND = 14;
inline constexpr DWORD KVT_REPLAY_WHOLE = 15;

// Booklets.
int booklet_startBook(KvtJob* job);
int booklet_startPage(KvtJob* job);
int booklet_endPage(KvtJob* job);
int booklet_finishBook(KvtJob* job);
int outputStoredPage_forBooklet(KvtJob* job);
int outputStoredPage_forBookletWithPage(KvtJob* job, int first, int last);
// The matrix that places a stored page (drawn on `paper`, landscape or not)
// on one side (0 left, 1 right) of the output sheet; odd pages mirror the
// alignment code. Device units of the page to 1/72 inch of the sheet.
int booklet_getLayoutMatrics(const KvtJob* job, const KvtPaperRec& paper, DWORD landscape, int side, int page,
                             float out[6]);

// Posters.
struct KvtPosterParams {
  float matrix[6];  // the page on the enlarged paper, 1/72 inch
  float tileWidth;  // 1/72 inch
  float tileHeight;
  WORD columns;  // of the tiles as laid out (2 x 1: one column of two turned tiles)
  WORD rows;
  DWORD turned;      // 2 x 1: each tile is the output sheet turned a quarter
  float sheetWidth;  // the output sheet, 1/72 inch
};
int pstrJob_getLayoutParam(const KvtJob* job, const KvtPaperRec& paper, DWORD landscape, KvtPosterParams* out);
// The matrix of tile k (0 .. columns x rows - 1 in the tile order).
int pstrJob_getTileMatrix(const KvtPosterParams& params, int k, float out[6]);
int poster_start(KvtJob* job);
int poster_endPage(KvtJob* job);
int outputStoredPage_forPosterWithPage(KvtJob* job, WORD page);
// Crop marks on the output sheet, drawn into the stored page before its end
// (so every tile carries them) in the output paper's own matrix.
int drawPosterTonbo(KvtJob* job);
