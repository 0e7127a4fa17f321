// Common library: unit conversions, number parsing, user-defined paper
// numbering and the resolution cap. No state; safe from any thread.
#pragma once

#include "platform/base/wintypes.h"

// Tenths of a millimetre -> hundredths of an inch, rounded, sign kept.
LONG qzlib_MMToInch(LONG tenthsMM);
// Hundredths of an inch -> tenths of a millimetre, rounded, sign kept.
LONG qzlib_InchToMM(LONG hundredthsInch);
// Splits a value in hundredths into its whole part and its fraction: for
// millimetres (flag 1) one decimal, for inches (flag 0) two.
void qzlib_SeparatePaperSize(int inchFlag, LONG value, LONG* whole, LONG* fraction);

// "0x"/"0X" and hexadecimal digits, or decimal digits; anything else (a sign,
// white space, an empty text, a value beyond 32 bits) fails and leaves *out.
BOOL qzLib_StringToDWORD(const WCHAR* text, DWORD* out);
// The same rules; 0 when the text is not a number.
INT qzLib_atoi(const WCHAR* text);

// Characters before the terminator, at most limit; 0 for a null text.
size_t qzlib_wcsnlen(const WCHAR* text, size_t limit);

BOOL qzLib_IsSupportFuncWithVersion(DWORD value, DWORD minimum);

// User-defined papers: 20 papers with the paper IDs 262-266 (index 0-4) and
// 287-301 (index 5-19); 256 is the custom size of the public fields.
inline constexpr WORD QZLIB_USRDEF_COUNT = 20;
inline constexpr WORD QZLIB_PAPER_CUSTOM = 256;
inline constexpr WORD QZLIB_NOT_FOUND = 0xFFFF;
BOOL qzLib_IsUsrDefPaper(WORD paperId);
BOOL qzLib_IsUsrDefPaperOrUsrDefSize(WORD paperId);
// The sizes of the user-defined papers: settings 0x1701-0x1728.
BOOL qzLib_IsUsrDefPapSizeDdmId(WORD ddmId);
WORD qzLib_GetUsrDefPapIndex(WORD paperId);  // 0-19 or 0xFFFF
WORD qzLib_GetUsrDefPapID(WORD index);       // paper ID or 0xFFFF

// Caps dmPrintQuality (and dmYResolution) so that the longer paper side holds
// at most 28,000 dots: 600, 300 or 200 dpi. 1 when the paper size could be
// used (changed or not); 0 for a null devmode, a paper side of 0, or a cap of
// 200 dpi or less (then nothing changes).
BOOL qzLib_OptimizeResolution(DEVMODEW* devmode);
