// Merging an application's devmode into the driver's: the private part
// wholesale when the devmode is the driver's own, each public field that the
// application marked, the driver supports and the field's check accepts; then
// the private settings that mirror public fields are reconciled and the
// pre-configuration file's enforced values applied. The reconciliation helpers
// also serve the property sheets' apply step.
//
// The application's devmode comes from outside: it is read only within the
// bytes the caller has (inputBytes, or KVTDM_SIZE_UNKNOWN when only the
// devmode's own dmSize + dmDriverExtra say how long it is) and within what it
// claims; a field beyond that is not taken over.
#pragma once

#include <cstddef>

#include "core/devmode/kvtdevmode.h"

struct Finfo;

// Merge modes: strict (device-description checks) and lenient.
inline constexpr WORD CDM_MERGE_STRICT = 2;
inline constexpr WORD CDM_MERGE_LENIENT = 16;

// Merges input into output (the driver's complete devmode of outputBytes, at
// least the application form). Nonzero on success, 0 on failure; on failure
// output and printerData are left as they were. A null input succeeds at once.
int cdm_ModifyDevmode(Finfo* finfo, BYTE* output, std::size_t outputBytes, const BYTE* input, std::size_t inputBytes,
                      BYTE* printerData, HANDLE printer, WORD mode, DmBuild build = kDmBuild);
// The same with the devmode-extension rules when the extension is on for the
// printer (printer data 0x1451), and a trace of both devmodes.
int cdm_ModifyDevmodeWithDME(Finfo* finfo, BYTE* output, std::size_t outputBytes, const BYTE* input,
                             std::size_t inputBytes, BYTE* printerData, HANDLE printer, WORD mode,
                             DmBuild build = kDmBuild);

// The reconciliation steps over an input that holds at least the public part.
int local_AdjustDevmode(Finfo* finfo, BYTE* output, std::size_t outputBytes, BYTE* input, std::size_t inputBytes,
                        BYTE* printerData, HANDLE printer, DWORD supportedFields, DWORD inputFields, WORD mode,
                        BOOL extension);

// ---- Reconciliation helpers: (devmode of devmodeBytes, printer data) -> 1 or 0 -----

// sourceId 0x0011: dmTTOption into font_subst 0x0124; sourceId 0x0124: the other way.
int cdmConvertTTOptionAndFontType(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData, WORD sourceId);
// dmColor from ColorMode 0x010E and the colour capability 0x0159, unless the
// application's dmColor is to be used; printer data 0x1452 restricts to greyscale.
int cdmColorCapabilityTodmColor(Finfo* finfo, BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData);
// 1 (monochrome) when ColorMode is 1 and the capability is 1, else 2 (colour).
SHORT cdmGetColorFromColorCapability(DWORD colorMode, DWORD capability);
// Whether the application's dmColor stands: not under the extension's colour
// rule nor the greyscale restriction; else bit setting 0x0554.
int cdm_GetUsedmColorSetByAppWithDMEandRestrictColorMode(Finfo* finfo, const BYTE* devmode, std::size_t devmodeBytes,
                                                         const BYTE* printerData);
int cdmdmColorToColorMode(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData);
int cdmColorModeTodmColor(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData);
// DM_SCALE follows bit setting 0x052C; DM_PAPERLENGTH and DM_PAPERWIDTH follow 0x0533.
int cdmApplicationZoomToDmScale(BYTE* devmode, std::size_t devmodeBytes);
int cdmEnableDmPaperWidthLength(BYTE* devmode, std::size_t devmodeBytes);
// The tray linking rule (0x01C9 0 or 2: no linking): target := source unless
// the source holds skipValue.
int cdmConvertInputBinAndDefaultSource(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData, WORD skipValue,
                                       WORD sourceId, WORD targetId);
int cdmDefaultSourceToInputBin(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData);
int cdmInputBinToDefaultSource(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData);
// dmICMMethod 2 (system) when ICM mode 0x0125 is 3, else 1; DM_ICMMETHOD added.
int cdmIcmModeToIcmMethod(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData);
// The adjusted-object mask 0x0111 from the twelve adjustment values.
int cdmAdjustObjectSet(BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData);
// The device description's colour capability: 2 colour, 1 monochrome, -1 unknown.
SHORT cdmGetPrinterColor(Finfo* finfo);
