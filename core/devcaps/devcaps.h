// The device-capabilities query: the common worker behind the plug-in's
// DrvDeviceCapabilities export. A capability code is dispatched through a
// table of handlers that answer from the device description, the devmode and
// the printer data, with fixed answers where those are not available.
// Answers are counts or values, -1 (0xFFFFFFFF) for an unknown code or a failure.
#pragma once

#include "core/devmode/kvtdevmode.h"
#include "platform/base/wintypes.h"

struct Finfo;

// Capability codes.
inline constexpr WORD DC_FIELDS = 1;
inline constexpr WORD DC_PAPERS = 2;
inline constexpr WORD DC_PAPERSIZE = 3;
inline constexpr WORD DC_MINEXTENT = 4;
inline constexpr WORD DC_MAXEXTENT = 5;
inline constexpr WORD DC_BINS = 6;
inline constexpr WORD DC_DUPLEX = 7;
inline constexpr WORD DC_SIZE = 8;
inline constexpr WORD DC_EXTRA = 9;
inline constexpr WORD DC_VERSION = 10;
inline constexpr WORD DC_DRIVER = 11;
inline constexpr WORD DC_BINNAMES = 12;
inline constexpr WORD DC_ENUMRESOLUTIONS = 13;
inline constexpr WORD DC_FILEDEPENDENCIES = 14;
inline constexpr WORD DC_TRUETYPE = 15;
inline constexpr WORD DC_PAPERNAMES = 16;
inline constexpr WORD DC_ORIENTATION = 17;
inline constexpr WORD DC_COPIES = 18;
// Codes the newer build's table adds.
inline constexpr WORD DC_COLLATE = 22;
inline constexpr WORD DC_PRINTRATE = 26;
inline constexpr WORD DC_PRINTRATEUNIT = 27;
inline constexpr WORD DC_MEDIAREADY = 29;
inline constexpr WORD DC_STAPLE = 30;
inline constexpr WORD DC_PRINTRATEPPM = 31;
inline constexpr WORD DC_COLORDEVICE = 32;

// Availability flags.
inline constexpr DWORD DEVCAPS_FINFO = 1;
inline constexpr DWORD DEVCAPS_DEVMODE = 2;        // the full 5,380-byte devmode
inline constexpr DWORD DEVCAPS_PRINTERDATA = 4;    // the 4,744-byte printer data

inline constexpr DWORD DEVCAPS_FAILED = 0xFFFFFFFF;
inline constexpr int DEVCAPS_PAPERNAME_CHARS = 64;
inline constexpr int DEVCAPS_BINNAME_CHARS = 24;
inline constexpr int DEVCAPS_MEDIANAME_CHARS = 64;
inline constexpr DWORD DEVCAPS_PRINTRATE_PPM = 1;

using DevCapsHandler = DWORD (*)(HANDLE printer, WORD code, void* output, DWORD flags, BYTE* devmode,
                                 BYTE* printerData, Finfo* finfo, DmBuild build);
struct DevCapsRow {
  WORD code;
  DevCapsHandler handler;
};
// The 18 rows, in their search order.
const DevCapsRow* devcaps_Table(int* count);
// The build's table: the newer build's has 25 rows, the older's 18 followed by
// colour device, ready media, the three print-rate codes, stapling and collation.
const DevCapsRow* devcaps_Table(int* count, DmBuild build);

// Output layouts: DC_PAPERS a WORD per paper; DC_PAPERSIZE two 32-bit numbers
// (width, height, 0.1 mm); DC_PAPERNAMES 64 characters; DC_BINS a WORD;
// DC_BINNAMES 24 characters; DC_ENUMRESOLUTIONS two 32-bit numbers
// (horizontal, vertical) per resolution; DC_FILEDEPENDENCIES an empty list;
// DC_MEDIAREADY 64 characters per name (newer build). The build picks the table.
DWORD DeviceCapabilitiesCom(HANDLE printer, WORD code, void* output, DWORD flags, BYTE* devmode, BYTE* printerData,
                            Finfo* finfo, DmBuild build = kDmBuild);

// One device paper: a form ID (or 256), its name and size (0.1 mm).
struct DevCapsPaper {
  WORD id;
  WCHAR name[DEVCAPS_PAPERNAME_CHARS];
  DWORD width;
  DWORD height;
};
// The number of device papers; with entries (room for that number) fills them.
WORD local_GetDDDPaperInfo(HANDLE printer, const BYTE* devmode, const BYTE* printerData, Finfo* finfo,
                           DevCapsPaper* entries, BOOL includeUserSize);

// The choices of setting 0x000D or 0x0109: name (cut at its first carriage
// return), value, and whether the value is among the other setting's choices.
struct DevCapsBin {
  WCHAR name[DEVCAPS_BINNAME_CHARS + 1];
  WORD value;
  WORD flags;
};
int local_GetBinNameAndDevmodeList(Finfo* finfo, WORD id, WORD* count, DevCapsBin** list);
void local_FreeBinNameAndDevmodeList(DevCapsBin* list);
int local_CheckSameTray(DevCapsBin* a, WORD countA, const DevCapsBin* b, WORD countB);
int local_GetDDDBinInfo(HANDLE printer, Finfo* finfo, BYTE* devmode, BYTE* printerData, WORD* count,
                        DevCapsBin** bins);

// The number of resolutions; with pairs (room for that number), each as
// (horizontal, vertical). 0 when a choice cannot be read.
WORD local_GetDDDResInfo(Finfo* finfo, DWORD* pairs);
