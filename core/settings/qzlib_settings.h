// Common library functions over the settings by DDM ID: the public DMA ID map,
// user-defined paper sizes, the secure-print password check and the job-
// accounting popup test. Devmodes are the full 5,380-byte form wherever a
// non-devmode setting is read; printer data is the 4,744-byte block.
#pragma once

#include "core/ddd/ddd_types.h"
#include "platform/base/wintypes.h"

// DMA ID -> DDM ID. With kind 0x5002 (the older interface layout) its own list
// is searched first, then the ranged lists as for any other kind. 1, or 0 when
// the ID is not mapped (*ddmId untouched).
BOOL qzLib_ConvertDmaIDtoFuncID(WORD dmaId, WORD* ddmId, WORD kind);
// DDM ID -> DMA ID through the ranged lists. 1 or 0.
BOOL qzLib_ConvertFuncIDtoDmaID(WORD ddmId, WORD* dmaId);

// The custom size of the private settings (0x0747 width, 0x0748 length, in
// tenths of a millimetre). 1 or 0.
BOOL qzLib_GetUsrDefSize(const void* devmode, const void* printerData, SHORT* width, SHORT* length);
// Direction 0: private custom size -> dmPaperWidth/dmPaperLength; direction 1:
// the other way; other directions do nothing. 1 when copied.
BOOL qzLib_CopyPaperSizeBetweenPublicAndPrivate(int direction, void* devmode, void* printerData);
// The value of setting 0x1450; 0 when it cannot be read.
DWORD qzLib_IsEnableDPCustomPaperSize(const void* devmode, const void* printerData);

// Whether the secure-print password's length lies between the minimum
// (setting 0x110E) and the maximum: 12 for the encoded password 0x1427
// (measured after decoding) when storedEncoded, else 4 for the plain 0x140A.
// The bounds are returned whenever their pointers are given.
BOOL qzLib_SecurePrintPasswordLengthCheck(const void* devmode, const void* printerData, BOOL storedEncoded,
                                          DWORD* maximum, DWORD* minimum);

// Whether the job-accounting dialog pops up: 0x1454 and 0x110F readable and
// not (0x1454 = 0 and 0x110F = 3); strict also needs 0x1454 != 1 and 0x110F != 3.
BOOL qzLib_IsPopUpVRKDlg(const void* devmode, const void* printerData, BOOL strict);

// Device types 3 and 4 take the page language of the newer models.
BOOL qzLib_IsPCL6Driver(DddFile* device);
// A fax device (type 2), or a type-4 device whose print type (setting 0x014E,
// "JobType") reads 5 (fax sending) in the devmode.
BOOL qzLib_IsFaxMode(DddFile* device, const void* devmode);
