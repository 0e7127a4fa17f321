// The common library's services that ask the sheet: its length unit, the
// model's capability bits kept in UiData, and a setting of the page.
#pragma once

#include "platform/base/wintypes.h"
#include "ui-framework/common/uicom_units.h"
#include "ui-framework/data/uidata.h"

// Inches only when the model has capability bit 34, then by the sheet's
// default unit; one decimal with capability bit 35. 1, 0 on failure.
BOOL uiCom_GetPaperSizeUnit(const UiData* uiData, UiPaperSizeUnit* out);
// The model's capability test over the sheet's capability words.
BOOL uiCom_CheckCapability(const UiData* uiData, DWORD capability);
// 0 without capability bit 27, else 2 with bit 38, else 1. 1, 0 on failure.
BOOL uiCom_GetCoverInsertDlgKind(const UiData* uiData, WORD* kind);
// A 16-bit setting of the page (the low word of a wider number). 1 or 0.
BOOL uiCom_GetDmWordValue(const MsgInfo* info, WORD id, WORD* value);
