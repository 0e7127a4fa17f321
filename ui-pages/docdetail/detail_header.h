// Whether the administrator locked the header and footer settings of the
// document sheet: the Detail tab's header dialog, the Stamp tab and the
// favourites of the Paper tab dim what the lock covers.
#pragma once

#include "platform/base/wintypes.h"

struct MsgInfo;
struct UiData;

// The printer data value that turns the lock on.
inline constexpr WORD HDR_LOCK_DDM_ID = 0x1412;

// 1 when the user may open the printer by its name with full access
// (0xF000C), 0 when not, -1 when the printer's name cannot be had.
INT local_CheckPermission(HANDLE printer);

// The lock for a sheet and its printer data: 0 on a sheet that is not a
// document sheet (option bit 0 clear); -1 when option bit 5 is clear and the
// user has full access to the printer, or on any failure; else 1 when the
// printer data hold 0x1412 = 1, 0 when not. The newer build (a host answer
// other than UI_HOST_UNASKED) asks the host answer instead of option bit 0:
// a sheet the host check left alone (1) is never locked.
INT uiDspHdr_HeaderLock(const UiData* uiData, const BYTE* devmode, const BYTE* printerData, int hostAnswer = -1);

// The same for the page a message came to (its UiData and current settings).
INT uiDspHdr_IsHeaderPrintSettingON(const MsgInfo* info);
