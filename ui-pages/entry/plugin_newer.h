// The newer plug-in's own setting rules and answers: the rule that turns job
// headers (0x0535) off when other settings conflict with them, the Windows 8
// colour rule for applications asking for monochrome, the directory-service
// properties of the printer, and the outside tools it answers for itself.
#pragma once

#include <cstddef>

#include "core/devmode/cddd.h"
#include "platform/base/wintypes.h"

inline constexpr WORD PLUGIN_DDM_1333 = 0x0535;

// The first setting that conflicts with job headers, in the order they are
// tested (0x014E, 0x1453, 0x0196, 0x011E, 0x0510..0x0515 of the devmode alone,
// 0x0534, 0x0150, 0x0153); 0 when none does. The marking-tool condition never
// holds in this build (the tool is never available).
WORD plugin_Setting1333Conflict(const BYTE* devmode, const BYTE* printerData);

// While 0x0535 is on: a conflict writes it back 0; without one, 0x141A = 1 is
// turned off. Settings the pre-configuration enforces stay. Best effort: always 1.
// The devmode is at least the 1,556-byte driver devmode.
int __modifyDevmode1333(Finfo* finfo, BYTE* devmode, BYTE* printerData);

// On Windows 8 and later an application's devmode of at least 212 bytes with
// DM_COLOR and dmColor monochrome makes the driver devmode's colour mode
// (0x010E) monochrome, and its dmColor too when 0x0159 is 1. 1, or 0 when a write failed.
int __modifyDevmodeColorForWin8(const DEVMODEW* app, BYTE* devmode, BYTE* printerData);
// On Windows 8 and later the application's dmColor is copied when it has DM_COLOR. 1 unless a write failed.
int local_CopyAppColorForWin8(const DEVMODEW* app, BYTE* devmode, BYTE* printerData);

// The printer's directory-service properties under "DsDriver":
// "printDuplexSupported" (0x1007) and "printStaplingSupported" (any of 0x1005,
// 0x1014, 0x1107 with 0x140E = 1), one byte each. 1 when both were written.
inline constexpr WCHAR PLUGIN_DS_KEY[] = u"DsDriver";
int ntif_updateDsDriverProperty(HANDLE printer, const BYTE* printerData);

// Fixed answers of this build: the marking tool is never available, the
// document monitor always usable, the registry check finds no problem.
inline BOOL plugin_NewerMarkingAvailable() { return FALSE; }
inline BOOL plugin_NewerMonitorUsable() { return TRUE; }
inline int plugin_NewerCheckRegistryData() { return 0; }
