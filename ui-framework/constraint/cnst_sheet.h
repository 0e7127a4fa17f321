// The constraint boxes as a sheet's pages call them: the resource module is
// the driver's, and the length unit is the one of the sheet the owner window
// belongs to (no sheet: no unit, and the box steps answer 1 without a box).
#pragma once

#include "ui-framework/constraint/cnst_setdev.h"
#include "ui-framework/data/uidata.h"

// The change-confirmation box over a list of changed settings: 0 accepted
// (or nothing to list), 8 cancelled, 1 when an argument is missing or the
// count is 0.
WORD const_ShowChengeDevmodeConfirm(HWND owner, Finfo* finfo, BYTE* devmode, BYTE* printerData, const WORD* changed,
                                    int count);

// The changed-setting procedure with the sheet's module and unit.
WORD const_CheckCnst_CnfmMsg_SetDev(HWND owner, HANDLE printer, WORD editLookup, Finfo* finfo, BYTE* devmode,
                                    BYTE* printerData, WORD id, WORD type, const void* value, WORD** changed,
                                    ConstData* data);

// The sheet's unit as the messages take it. 1, or 0 when the window has no sheet.
BOOL cnst_GetSheetUnit(HWND owner, CnsUnitInfo* unit);
