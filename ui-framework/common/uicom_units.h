// The UI common library between the settings and what the user sees: lengths
// in millimetres (stored in 0.1 mm) and inches (0.01 inch), the display forms
// of exponent-coded settings, rectangles of four values, the model's colour
// tests and a few system tests.
#pragma once

#include "platform/base/wintypes.h"

struct Finfo;

// How the sheet shows lengths: in inches (else millimetres), and inches with
// one decimal instead of two.
struct UiPaperSizeUnit {
  DWORD inches = 0;
  DWORD oneDecimal = 0;
};

// 0.1 mm to 0.01 inch; the binding margins 0x010C, 0x010D and 0x0144 stay
// within -19..19.
LONG uiMMToInchByDdmId(LONG tenthsMM, WORD id);
LONG uiInchToMMByDdmId(LONG hundredthsInch, WORD id);
// The decimals a length setting shows in the unit (1 inches). 1, or 0 for an
// ID without a length display.
int uiGetMmInchDotPos(WORD id, int unit, int* decimals);
// "lowest - highest unit" as string 730 with the unit name (461 inches, 460
// millimetres). A new block (GlobalFree); 1 or 0.
int uiCom_MakeMmInchRangeString(HINSTANCE module, LONG lowest, LONG highest, int decimals, int unit, WCHAR** text);
// Direction 1: display form to stored value, any other: stored to display. 1
// when the ID has a display form (the result in *out), else 0 with the value
// copied.
int uiCalcSetData(int direction, WORD id, WORD type, const void* in, void* out);

// Rectangle of four 32-bit values: index 0-3 one of them, 4 all four. Always 1.
int uiCom_SetRectValue(LONG* rect, int index, LONG a, LONG b, LONG c, LONG d);
int uiCom_GetRectValue(const LONG* rect, int index, LONG* a, LONG* b, LONG* c, LONG* d);

// 2 monochrome model, 1 colour model, -1 when the model cannot be asked.
int uiCom_CheckPrinterSupportColor(Finfo* finfo);
// 1 the sheet shows grey, 2 colour, -1 failure.
int uiCom_IsUiGray(const BYTE* devmode, Finfo* finfo);

// System tests.
int uiCom_IsAdmin();
int uiComExistDir(LPCWSTR path);
int uiCom_CreateDirectory(LPCWSTR path);
LPCWSTR uiCom_GetFileNamePointer(LPCWSTR path);
// The older build's lengths are the same at every screen resolution.
int uiGetDPIScaleLength(HWND window, int length);
// The newer build's: a length in the device's pixels, scaled by its dots per
// inch over 96 along `axis` (LOGPIXELSX, any other value LOGPIXELSY) and
// truncated; unchanged without a device context or before Windows Vista.
int uiGetDPIScaleLength(HDC dc, int length, int axis);
