// Devmodes written by other versions of this driver family: recognised by a
// key of identifying values, then copied as they are, upgraded member by
// member, translated from one of the two older layout generations (G1:
// structure versions 0x0100-0x4007, G2: 0x5000-0x5002) or replaced by the
// defaults. Results as for printer data (upgrade_printerdata.h).
//
// The old devmode comes from outside: every read stays within the bytes the
// caller has (or KVTDM_SIZE_UNKNOWN: the devmode's own dmSize + dmDriverExtra)
// and within what the devmode claims.
#pragma once

#include <cstddef>
#include <span>

#include "core/devmode/kvtdevmode.h"
#include "core/devmode/upgrade_printerdata.h"

struct Finfo;

// Whose devmode is upgraded. Only the printer's own stored devmode brings the
// printer's stored non-devmode data along (loaded, upgraded and saved back);
// a document's devmode never changes what the printer has stored.
enum class DmOrigin { Document, PrinterDefault };

struct DmKey {
  WORD dmSize;
  WORD specVersion;
  WORD driverExtra;
  WORD structVersion;                    // 0x0101
  WORD driverVersion;                    // 0x0102
  WCHAR model[KVTDM_MODEL_NAME_CHARS + 1];  // 0x0103
};

enum class DmVersion { Identical, Upgradable, Legacy, Incompatible };
DmVersion local_VersionUpCheck_DM(const DmKey& old, const DmKey& current);

// The key of a devmode of readable bytes: none when its dmDriverExtra is 68 or
// less or the fields it names lie beyond those bytes. The model name is read
// where the devmode places its private part, at dmSize + 4.
int local_GetDevmodeKeyValue(const BYTE* devmode, std::size_t readable, DmKey* key);
// The current key: the defaults and the device description's model name.
int local_GetCurrentDevmodeKey(Finfo* finfo, DmKey* key, DmBuild build = kDmBuild);

// Writes the application form (1,556 bytes) of old into output. printerName
// names the printer whose printer data some upgrades read (and whose device
// name the defaults carry). Returns UPGRADE_UPGRADED, _COPIED, _DEFAULTS or
// _FAILED (the defaults cannot be made); output is written only on success.
int UpgradeDefaultDevmode(const BYTE* old, std::size_t oldBytes, BYTE* output, std::size_t outputBytes,
                          LPCWSTR printerName, Finfo* finfo, DmOrigin origin = DmOrigin::Document,
                          DmBuild build = kDmBuild);
// The same for a favourite's full-form devmode of oldSize bytes, its
// NonDevDat included, into output (5,380 bytes); opens the device description
// of the printer itself.
int UpgradeUserSelDevmode(HANDLE printer, const BYTE* old, std::size_t oldSize, BYTE* output,
                          std::size_t outputBytes, DmBuild build = kDmBuild);

// ---- The member translation tables of the older layouts ------------------------------

// One member: {DDM ID in the current layout, value type, offset in the old
// devmode, size (types 6 and 9 only)}.
struct TransDmEntry {
  WORD id;
  WORD type;
  DWORD offset;
  DWORD size;
};
static_assert(sizeof(TransDmEntry) == 12);

struct TransDmTable {
  WORD structVersion;
  std::span<const TransDmEntry> entries;
  WORD listedCount;  // the number of members the layout is known to have
};

struct TransDmGeneration {
  std::span<const TransDmTable> tables;
  WORD lowest;
  WORD highest;
  int number;  // 1 or 2
};

std::span<const TransDmGeneration> TransDM_GenerationTbl();
