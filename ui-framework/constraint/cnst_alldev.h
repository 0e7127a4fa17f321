// The whole-devmode check of a sheet: the devmode brought into a state the
// rules accept (core/constraint/cnst_solve.h) with a text naming what
// changed, the poster fit, and the user-defined papers' margins checked
// against their imageable area (reset to the defaults when they no longer
// fit), bundled into one object that holds up to two texts for the page.
#pragma once

#include "ui-framework/constraint/cnsmsg.h"

// 1 failure; 3 nothing changed (or no text); 4 changed, *text a new block.
WORD const_CheckAndSolveDEVMODE(WORD formConversion, HINSTANCE module, HANDLE printer, Finfo* finfo, BYTE* devmode,
                                DWORD_PTR reserved, BYTE* printerData, int stringId, const CnsUnitInfo* unit,
                                WCHAR** text);
// 12 fits, 11 does not (a new 1,024-character text), 1 failure.
WORD const_CheckDEVMODE_POSTER(HINSTANCE module, HANDLE printer, Finfo* finfo, BYTE* devmode, BYTE* printerData,
                               const CnsUnitInfo* unit, WCHAR** text);

// ---- Imageable area ------------------------------------------------------------------------

inline constexpr int CNSTIA_PAPERS = 21;
// 1 fits, -1 the margins reach the paper size, 0 failure. Mode 0: index is the
// edited margin of `rect`; mode 1: index is a direction (0 width, 1 length),
// the margins are the paper's stored ones and the size is userSize's.
int local_Const_CheckImageableArea(HANDLE printer, const CnstContext* ctx, WORD paper, int index, const LONG* rect,
                                   const WORD* userSize, int mode);
// 1 all user-defined papers fit, -1 some do not (listed), 0 failure. The
// stored margins are read from the store `hostAnswer` names (CnstContext).
int uiCnstIA_CheckUsrDfnPpr_ImageableArea(HANDLE printer, BYTE* devmode, BYTE* printerData, Finfo* finfo,
                                          WORD* result, int hostAnswer = -1);
// Gives every listed paper the default margins, in the store ctx->hostAnswer names.
int uiCnstIA_SetUsrDfnPprMrgn_Default(HANDLE printer, const CnstContext* ctx, const WORD* result);
int uiCnstIA_MkErrMsg_UsrDfnPprIA(HINSTANCE module, const CnstContext* ctx, int stringId, const WORD* result,
                                  WCHAR** text, BOOL append);

// ---- The all-constraints check object -------------------------------------------------------

struct UiComAllConstCheck {
  WCHAR* text[2];
};
inline constexpr DWORD ALLCHECK_DEVMODE = 1;
inline constexpr DWORD ALLCHECK_POSTER = 2;
// 1 done (*object, or null when there is no text), 0 failure. The user-defined
// papers' margins are checked and reset in the store `hostAnswer` names.
int uiComAllConstCheckCreate(HINSTANCE module, HANDLE printer, Finfo* finfo, BYTE* devmode, DWORD_PTR reserved,
                             BYTE* printerData, WORD formConversion, DWORD checks, BOOL userPapers, int stringId,
                             const CnsUnitInfo* unit, UiComAllConstCheck** object, int hostAnswer = -1);
const WCHAR* uiComAllConstCheckStrGet(const UiComAllConstCheck* object, int index, BOOL* end);
int uiComAllConstCheckDestroy(UiComAllConstCheck** object);
