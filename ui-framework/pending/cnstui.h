// Temporary: the user-interface side of the constraint engine (the check of a
// changed setting with its boxes, the change-confirmation box, the sheet's
// all-constraints check), until that area lands. See uidata.h.
#pragma once

#include "core/constraint/cnst_engine.h"
#include "platform/base/wintypes.h"

// 4 written (*changed: a new 0-ended list), 3 refused or nothing to do, 10 not
// written after an information box, 1 failure.
WORD const_CheckCnst_CnfmMsg_SetDev(HWND owner, HANDLE printer, WORD editLookup, Finfo* finfo, BYTE* devmode,
                                    BYTE* printerData, WORD id, WORD type, const void* value, WORD** changed,
                                    ConstData* data);
// 0 accepted, 8 rejected, 1 failure.
WORD const_ShowChengeDevmodeConfirm(HWND owner, Finfo* finfo, BYTE* devmode, BYTE* printerData, const WORD* changed,
                                    int count);

struct UiAllConstCheck;
UiAllConstCheck* uiComAllConstCheckCreate(HINSTANCE module, HANDLE printer, Finfo* finfo, BYTE* devmode,
                                          BYTE* printerData, WORD option, DWORD unit, INT stringId);
void uiComAllConstCheckDestroy(UiAllConstCheck* check);
// The kind of the first collected message (1: none to show) and the up to two texts.
WORD uiComAllConstCheckFirstKind(const UiAllConstCheck* check);
const WCHAR* uiComAllConstCheckText(const UiAllConstCheck* check, int index);
