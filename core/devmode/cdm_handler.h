// Field handlers: for every setting whose answers the driver computes itself,
// a record that gives its default, checks a stored or an application value
// and lists its choices. Settings without a handler are answered by the device
// description.
#pragma once

#include <cstddef>
#include <span>

#include "core/devmode/cdm_services.h"
#include "core/devmode/kvtdevmode.h"

// Handler modes; a record's mode mask has one bit per mode.
inline constexpr WORD CDM_MODE_DEFAULT = 1;
inline constexpr WORD CDM_MODE_CHECK = 2;
inline constexpr WORD CDM_MODE_ITEMINFO = 4;
inline constexpr WORD CDM_MODE_ITEM = 8;
inline constexpr WORD CDM_MODE_LENIENT = 16;
inline constexpr WORD CDM_MASK_ALL = 0xFFFF;

// The parameter block of a handler call.
struct CdmHandlerParam {
  // Modes 2 and 16: the value checked (a number, or a string pointer) and where it came from.
  DWORD_PTR value = 0;
  WORD valueType = 0;
  const BYTE* devmode = nullptr;
  std::size_t devmodeBytes = 0;
  const BYTE* printerData = nullptr;
  // Mode 1: where the default is handed back, and the device name of default filling.
  CdmValue* out = nullptr;
  LPCWSTR deviceName = nullptr;
  // Modes 4 and 8: the select-item record being filled and the item index.
  void* selectItem = nullptr;
  int itemIndex = 0;
  DmBuild build = kDmBuild;
};

using CdmHandlerFn = int (*)(Finfo* finfo, WORD mode, WORD id, CdmHandlerParam* param);

struct CdmFixedDefault {
  WORD useFlags;  // bit 0: use this value as the default
  WORD type;
  DWORD size;     // 0xFFFFFFFF: the type's size
  DWORD value;
};

struct CdmHandlerRecord {
  const CdmFixedDefault* fixed;
  CdmHandlerFn fn;
  WORD modeMask;
};

struct CdmListEntry {
  WORD id;
  const CdmHandlerRecord* record;
};

// Range table row: IDs first..last belong to handler list listIndex.
struct CdmRangeRow {
  DWORD listIndex;
  WORD first;
  WORD last;
};

// List directory row.
struct CdmListDir {
  DWORD index;
  std::span<const CdmListEntry> list;
  WORD count;
  WORD kind;  // 0 devmode, 1 NonDevDat, 2 PrinterData
};

inline constexpr DWORD CDM_LIST_COUNT = 12;

std::span<const CdmRangeRow> cdm_HandlerRanges();
std::span<const CdmListDir> cdm_HandlerLists();

// The ID's list entry, or null when the ID is in no range or not in its list.
const CdmListEntry* cdmSerchDmDataFuncTbl(WORD id);
int local_GetCdmDmDataFuncTbl(DWORD index, std::span<const CdmListEntry>* list, WORD* count, WORD* kind);
int local_IsLocalFuncSupported(const CdmListEntry* entry, WORD mode);

// Reads one setting from the caller's blocks after checking that the block holds
// it: public fields need 220 bytes, other devmode settings 1,556, NonDevDat
// settings 5,380. 0 (success) or a settings status (16 for a block too short).
WORD cdm_ReadValue(WORD id, const BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData, WORD* type,
                   DWORD* size, DWORD_PTR* value);
// True when a devmode of devmodeBytes bytes holds the ID's block.
bool cdm_DevmodeHolds(WORD id, std::size_t devmodeBytes);

// Reads the ID from the blocks and checks it in the mode; 1 valid, 0 invalid or unreadable.
int cdmCheckData(Finfo* finfo, WORD id, const BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData,
                 WORD mode, DmBuild build = kDmBuild);
// Checks an already-read value of the ID in the mode.
int cdmCheckValue(Finfo* finfo, WORD id, DWORD_PTR value, WORD type, const BYTE* devmode, std::size_t devmodeBytes,
                  const BYTE* printerData, WORD mode, DmBuild build = kDmBuild);

// The test applied to each public field of an application's devmode.
int cdmPublicDataCheck(Finfo* finfo, const BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData, WORD id,
                       WORD mode);

// The dmFields bits the driver supports: selector 1 for a fresh devmode, 2 for a merge. 1 or 0.
int cdmGetFields(Finfo* finfo, DWORD* fields, WORD selector);

// Calls the ID's handler in mode 1; 1 and the default in *out, 0 on failure.
int cdm_CallDefaultHandler(Finfo* finfo, const CdmListEntry* entry, WORD id, LPCWSTR deviceName, DmBuild build,
                           CdmValue* out);

// The newer user-mode renderer's copy of the devmode's private driver version
// (0x0102) handler writes and accepts its own version: 0x5120 there. The
// override belongs to the copy of this code the calling library links; 0
// returns to the build's version.
void cdm_SetDevmodeDriverVersion(WORD version);
