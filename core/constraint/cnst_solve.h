// The devmode-level check and solve: a whole devmode brought into a state
// the rules accept, without asking: the paper normalised, the fixed lists of
// printer and document settings walked through the rules in apply mode,
// secure printing reset when its text or password is missing, the output bin
// derived, the edge-dependent margins and the colour mode recomputed. The
// text that tells the user what changed is the property-sheet framework's.
#pragma once

#include "core/constraint/cnst_engine.h"

// Entries {first DDM ID, last DDM ID}, ended by {0, 0}.
struct CnstIdRange {
  WORD first;
  WORD last;
};
extern const CnstIdRange checkPrnPropIDs[];
extern const CnstIdRange checkDocPropIDs[];

// 0, or 1 when option data cannot be read, a rule run or a write fails, or the
// margin recomputation fails.
WORD cnstDev_CheckDDD(HANDLE printer, const CnstContext* ctx, WORD** changed, WORD* count, const CnstIdRange* ids);
// 0 or 1.
WORD cnstDev_CheckPaperSize(WORD formConversion, HANDLE printer, const CnstContext* ctx, WORD** changed,
                            WORD* count);
// 0 converted or nothing to do; 2 the form has no name; 1 or a reader code on failure.
WORD cnstDev_ChangeFormIdToPaperId(HANDLE printer, const CnstContext* ctx);
// 1 done, 0 failure.
int const_UpdateOutputBin(Finfo* finfo, BYTE* devmode, BYTE* printerData, DmBuild build = kDmBuild);

// Steps of the check and solve up to the message: paper, both walks, secure
// printing, output bin, colour, then the pre-configuration's enforced values.
// 4 settings changed (*changed receives a new 0-ended list, GlobalFree), 3
// nothing changed, 1 failure, 0 when the output-bin step failed (the steps
// before it stand).
WORD cnstDev_SolveDEVMODE(WORD formConversion, HANDLE printer, const CnstContext* ctx, WORD** changed);
