// Converting a printer-data block of another version into the current one.
#include "core/devmode/upgrade_printerdata.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ddd/ddd_query.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/settings/cdm_value.h"

namespace {

constexpr WORD kSizeId = 0x200A;
constexpr WORD kStructId = 0x200C;
constexpr WORD kDriverId = 0x200B;
constexpr WORD kModelId = 0x1411;
// Read straight from the bytes, because the block's length must be checked before the unbounded
// accessors may touch it.
constexpr std::size_t kModelIdOffset = 1188;
constexpr WORD kLegacyStructVersion = 0x5000;

struct PdlVersion {
  WORD modelGroup;
  WORD value110D;
  DWORD pdlVersion;
};
constexpr PdlVersion aPdlVerTbl[] = {{0x0010, 0, 0x01010501}, {0x0010, 1, 0x01010702}};

// A printer-data block being rebuilt, with the rules' accessors.
struct Block {
  // Borrowed, like data: a Block is only a view, and its accessors take no length, so data must
  // point to a full-sized block.
  Finfo* finfo;
  BYTE* data;  // 4,744 bytes
  DmBuild build;

  // v starts at 0, so callers cannot tell a member that could not be read from one that holds 0.
  DWORD get(WORD id) const {
    DWORD v = 0;
    cdm_GetNumber(id, nullptr, 0, data, &v);
    return v;
  }
  bool put(WORD id, DWORD v) { return cdm_PutNumber(id, nullptr, 0, data, v) == 1; }
  bool putDefault(WORD id) { return cdmResetToDefault(finfo, nullptr, 0, id, data, build) == 1; }
  bool defaults() { return cdm_SetDefaultDevmode(finfo, nullptr, 0, data, nullptr, build) == 1; }
};

// Also the way back from a half-applied upgrade: the defaults are written again over whatever the
// rules left in the block.
int local_DefaultPath(Block& out) { return out.defaults() ? UPGRADE_DEFAULTS : UPGRADE_FAILED; }

// The device description's model ID; 0 when it defines none.
bool local_CurrentModelId(Finfo* finfo, DmBuild build, WORD* modelId) {
  CdmValue v;
  const int rc = cdmGetDefaultData(finfo, kModelId, &v, nullptr, build);
  if (rc == -1) return false;
  *modelId = rc == 1 ? static_cast<WORD>(v.number) : 0;
  cdmDmIdDefaultDataFree(kModelId, &v);
  return true;
}

// The byte of the index-th choice of a printer-data option, 0 when it has none.
DWORD local_ChoiceByte(Finfo* finfo, WORD id, WORD index) {
  DddGUIData* gui = nullptr;
  WORD error = 0;
  if (!cdddGetSelectItemData(finfo, id, index, &gui, &error) || gui == nullptr) return 0;
  DWORD v = 0;
  // Only the first byte is taken, into the low byte of a zeroed DWORD: a choice stored as the byte
  // 64 gives 64.
  if (gui->value != nullptr) std::memcpy(&v, gui->value, 1);
  cdddSelectItemDataFree(&gui);
  return v;
}

// The current-generation member upgrades; old holds the stored block padded to
// 4,744 bytes. False when a rule cannot be applied.
bool local_MemberUpgrades(Block& out, const Block& old, WORD version, WORD modelId) {
  // The low four bits are dropped, so models 0x0035 and 55 (0x0037) both belong to family 0x0030.
  const WORD family = modelId & 0xFFF0;
  if (version == 0x5002 && out.get(0x110C) == 0 && !out.putDefault(0x110C)) return false;
  // Flags are read from old, not out: bytes the stored block lacked are 0 there, while out holds
  // defaults in their place, and old is not changed by earlier rules.
  if (version < 0x5011 && old.get(0x1005) != 0) {
    DWORD finisher = 0;
    switch (family) {
      case 0x0020: finisher = 4; break;
      case 0x0030:
      case 0x0040:
      case 0x00A0:
      case 0x0110: finisher = 1; break;
      case 0x0190: finisher = 2; break;
      // A finisher on a family without a rule fails the whole upgrade, and the caller then
      // discards every stored member for the defaults.
      default: return false;
    }
    if (!out.put(0x1107, finisher)) return false;
  }
  if (version < 0x5005) {
    // The index counts from 1. With 0x1008 and 0x1015 both set it is 2 + 1 = 3, the third choice;
    // model 55 ignores 0x1008, so 0x1008 alone leaves it at 1.
    WORD index = old.get(0x1008) != 0 && modelId != 55 ? 2 : 1;
    if (old.get(0x1015) != 0) ++index;
    if (!out.put(0x1103, local_ChoiceByte(out.finfo, 0x1103, index))) return false;
  }
  if (version < 0x5010 && family == 0x0030) {
    // The flags rank 0x100B, 0x100A, 0x1009, and the first one set wins; model 55 gets 2 whatever
    // they say.
    DWORD module = 0;
    if (modelId == 55) module = 2;
    else if (old.get(0x100B) != 0) module = 3;
    else if (old.get(0x100A) != 0) module = 2;
    else if (old.get(0x1009) != 0) module = 1;
    if (!out.put(0x1105, module)) return false;
  }
  if (version < 0x5010) {
    // Taken once before 0x1407 is rewritten. Type 5 sets 0x142B to 1, resets 0x1407 and puts 7 in
    // 0x143A; type 6 only sets 0x142B; type 1 becomes 7, with 0x142B at 0.
    const DWORD nameType = old.get(0x1407);
    if (!out.put(0x142B, nameType == 5 || nameType == 6 ? 1 : 0)) return false;
    if (nameType == 1 && !out.put(0x1407, 7)) return false;
    if (nameType == 5 && (!out.putDefault(0x1407) || !out.put(0x143A, 7))) return false;
  }
  // Not tied to a version: the stored values of these two members never survive an upgrade.
  if (!out.putDefault(0x1021) || !out.putDefault(0x1421)) return false;
  if (version < 0x5040 && !out.put(0x110A, old.get(0x1001) != 0 ? 1 : 0)) return false;
  if (version < 0x5120 && qzLib_CheckCapability_Indirect(out.finfo->main, 0x02000000) && !out.put(0x1454, 2))
    return false;
  return true;
}

// Must run after the stored bytes are copied, since they bring the old header and model ID with
// them.
void local_RestoreKey(Block& out, const PdKey& key) {
  out.put(kDriverId, key.driverVersion);
  out.put(kStructId, key.structVersion);
  out.put(kSizeId, key.size);
  out.put(kModelId, key.modelId);
}

// Defaults, the stored bytes over them, the key restored, the member upgrades.
int local_Upgrade_PD(Finfo* finfo, const PdKey& oldKey, const BYTE* old, std::size_t readable, const PdKey& current,
                     BYTE* output, DmBuild build) {
  Block out{finfo, output, build};
  if (!out.defaults()) return UPGRADE_FAILED;
  // Bounded by the block's claim, the current size and the bytes present. A block of 4,000 bytes
  // that claims 4,000 leaves everything from offset 4,000 on at its default.
  const std::size_t copied = std::min<std::size_t>({oldKey.size, KVTDM_PRINTERDATA_SIZE, readable});
  std::memcpy(output, old, copied);
  local_RestoreKey(out, current);
  std::vector<BYTE> padded(KVTDM_PRINTERDATA_SIZE, 0);
  std::memcpy(padded.data(), old, copied);
  const Block stored{finfo, padded.data(), build};
  // A block that claims 4,744 bytes but has 3,000 fails the first test, as does one claiming more
  // than the current size; both end as plain defaults, as does a failed rule.
  if (copied == oldKey.size && local_MemberUpgrades(out, stored, oldKey.structVersion, current.modelId))
    return UPGRADE_UPGRADED;
  return local_DefaultPath(out);
}

// The older layouts: translated over the defaults into work.
bool Upgrade_LegacyPD(Finfo* finfo, const PdKey& oldKey, const BYTE* old, std::size_t readable, const PdKey& legacy,
                      const PdKey& current, BYTE* work, DmBuild build) {
  Block out{finfo, work, build};
  if (!out.defaults()) return false;
  const WORD version = oldKey.structVersion;
  // Reads from old, never from work, so writing one slot cannot disturb the source of the next.
  auto userPaper = [&](int slot, std::size_t widthAt, std::size_t lengthAt, std::size_t nameAt) {
    if (nameAt + 30 > readable || widthAt + 2 > readable || lengthAt + 2 > readable) return true;  // keeps its default
    // One unit more than the 15 copied, so a name that fills its field is still terminated.
    WCHAR name[16] = {};
    std::memcpy(name, old + nameAt, 30);
    const WCHAR* p = name;
    return out.put(static_cast<WORD>(0x1701 + slot), kvtdm_ReadWord(old, widthAt)) &&
           out.put(static_cast<WORD>(0x1715 + slot), kvtdm_ReadWord(old, lengthAt)) &&
           cdm_SetValue(static_cast<WORD>(0x1729 + slot), nullptr, work, 0xFFFFFFFF, CDM_TYPE_STRING, &p) == 1;
  };
  if (version >= 0x4006) {
    // Only this head keeps its place; the papers behind it are moved member by member. In a block
    // of 1,700 bytes slot 1 ends at 1,676 and is read, while slot 2 would end at 1,710 and keeps
    // its default.
    std::memcpy(work, old, std::min<std::size_t>(1608, readable));
    for (int i = 0; i < 10; ++i) {
      const std::size_t at = 1608 + 34 * static_cast<std::size_t>(i);
      if (!userPaper(i, at, at + 2, at + 4)) return false;
    }
  } else {
    std::memcpy(work, old, std::min<std::size_t>({oldKey.size, KVTDM_PRINTERDATA_SIZE, readable}));
  }
  if (!out.put(kSizeId, legacy.size)) return false;

  if (version == 0x0100 && ddma_IsDefaultOption(finfo->main, finfo->companion, 0x1007) != 0 && !out.put(0x1007, 1))
    return false;
  if ((version == 0x4001 || version == 0x4002 || (version == 0x4005 && current.modelId == 115)) &&
      !out.put(kModelId, current.modelId))
    return false;
  if (version <= 0x3000) {
    // Model 0x0012 falls in group 0x0010, so a 0x110D of 1 gives 0x01010702; a value of 2 matches
    // no row and leaves 0x200D as stored.
    for (const PdlVersion& row : aPdlVerTbl)
      if (row.modelGroup == (oldKey.modelId & 0xFFF0) && row.value110D == out.get(0x110D) &&
          !out.put(0x200D, row.pdlVersion))
        return false;
  }
  if (version < 0x4005 && !out.putDefault(0x200E)) return false;
  // Here widths, lengths and names are three separate arrays: slot 4 has its width at 904, its
  // length at 914 and its name at 1,036.
  if (version < 0x4006)
    for (int i = 0; i < 5; ++i)
      if (!userPaper(i, 896 + 2 * static_cast<std::size_t>(i), 906 + 2 * static_cast<std::size_t>(i),
                     916 + 30 * static_cast<std::size_t>(i)))
        return false;
  return true;
}

}  // namespace

// The model is compared first, then the driver version; the structure version counts only after
// that. Against a current 0x1006, driver 0x1005 with structure 0x4FFF is Legacy and with 0x5000
// Upgradable, while an equal driver needs an equal structure.
PdVersion local_VersionUpCheck_PD(const PdKey& old, const PdKey& current) {
  if (old.modelId != current.modelId) return PdVersion::Incompatible;
  if (old.driverVersion > current.driverVersion) return PdVersion::Incompatible;
  if (old.driverVersion < current.driverVersion)
    return old.structVersion < kLegacyStructVersion ? PdVersion::Legacy : PdVersion::Upgradable;
  return old.structVersion == current.structVersion ? PdVersion::Identical : PdVersion::Incompatible;
}

int local_GetCurrentPrinterDataKey(Finfo* finfo, PdKey* key, DmBuild build) {
  if (key == nullptr) return 0;
  WORD modelId = 0;
  if (!local_CurrentModelId(finfo, build, &modelId)) return 0;
  *key = PdKey{kvtdm_DriverVersion(build), KVTDM_STRUCT_VERSION, static_cast<WORD>(KVTDM_PRINTERDATA_SIZE), modelId};
  return 1;
}

int local_GetPrinterDataKeyValue(const BYTE* old, std::size_t oldBytes, const PdKey& current, PdKey* key) {
  // The three header words take 6 bytes, the least that can be read.
  if (old == nullptr || key == nullptr || oldBytes < 6) return 0;
  key->size = kvtdm_ReadWord(old, 0);
  key->structVersion = kvtdm_ReadWord(old, 2);
  key->driverVersion = kvtdm_ReadWord(old, 4);
  const WORD v = key->structVersion;
  const bool assumeCurrent = v < 0x4003 || (v == 0x4005 && current.modelId == 115) ||
                             (v == 0x5100 && (current.modelId & 0xFFF0) == 0x0350);
  if (assumeCurrent) {
    key->modelId = current.modelId;
  } else {
    const std::size_t readable = std::min<std::size_t>(oldBytes, key->size);
    // The model ID needs 1,190 bytes, both present and claimed: a block claiming 1,000 has no
    // readable key, however long its buffer is.
    if (kModelIdOffset + 2 > readable) return 0;
    key->modelId = kvtdm_ReadWord(old, kModelIdOffset);
  }
  return 1;
}

int CommonConvertPrinterData(const BYTE* old, std::size_t oldBytes, BYTE* output, Finfo* finfo, DmBuild build) {
  if (old == nullptr || output == nullptr || finfo == nullptr) return UPGRADE_FAILED;
  // Built in a work block: the output is written once, when the result is known.
  std::vector<BYTE> result(KVTDM_PRINTERDATA_SIZE, 0);
  Block out{finfo, result.data(), build};
  PdKey current{}, stored{};
  int rc = UPGRADE_FAILED;
  // An unreadable key is not an error: the caller still gets a usable block of defaults.
  if (!local_GetCurrentPrinterDataKey(finfo, &current, build) ||
      !local_GetPrinterDataKeyValue(old, oldBytes, current, &stored)) {
    rc = local_DefaultPath(out);
  } else {
    const std::size_t readable = std::min<std::size_t>(oldBytes, stored.size);
    switch (local_VersionUpCheck_PD(stored, current)) {
      case PdVersion::Identical:
        // A matching key does not prove the length, so a short block is defaulted rather than
        // copied in part.
        if (readable >= KVTDM_PRINTERDATA_SIZE) {
          std::memcpy(result.data(), old, KVTDM_PRINTERDATA_SIZE);
          rc = UPGRADE_COPIED;
        } else {
          rc = local_DefaultPath(out);
        }
        break;
      case PdVersion::Upgradable:
        rc = local_Upgrade_PD(finfo, stored, old, readable, current, result.data(), build);
        break;
      case PdVersion::Legacy: {
        // The translated block goes on as structure 0x5000 with the full current size, so it
        // passes the length test and every rule for versions below some limit applies to it.
        PdKey legacy = current;
        legacy.structVersion = kLegacyStructVersion;
        std::vector<BYTE> work(KVTDM_PRINTERDATA_SIZE, 0);
        if (Upgrade_LegacyPD(finfo, stored, old, readable, legacy, current, work.data(), build))
          rc = local_Upgrade_PD(finfo, legacy, work.data(), work.size(), current, result.data(), build);
        else
          rc = local_DefaultPath(out);
        break;
      }
      case PdVersion::Incompatible:
        rc = local_DefaultPath(out);
        break;
    }
  }
  // On failure the caller's output keeps its former bytes.
  if (rc != UPGRADE_FAILED) std::memcpy(output, result.data(), KVTDM_PRINTERDATA_SIZE);
  return rc;
}
