// The two older layout generations: member translation tables, the
// generations' member upgrades and the upgrades common to both.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/settings/cdm_value.h"
#include "core/stores/nondev.h"
#include "core/upgrade/upgrade_devmode.h"
#include "platform/base/memory.h"
#include "platform/spooler/spooler.h"
#include "core/upgrade/upgrade_internal.h"

namespace {

// ---- Member translation tables ---------------------------------------------------------
// Each lists members of one structure version at their old offsets. Of most
// older layouts only some members are known (listedCount says how many the
// layout has); a member that is not listed keeps its default.

// Structure version 0x0100: the public fields keep their DEVMODEW offsets.
constexpr TransDmEntry TransDM_Ver0x0100[] = {
    {0x0001, CDM_TYPE_STRING, 0, 64},   {0x0002, CDM_TYPE_WORD, 64, 0},   {0x0003, CDM_TYPE_WORD, 66, 0},
    {0x0004, CDM_TYPE_WORD, 68, 0},     {0x0005, CDM_TYPE_WORD, 70, 0},   {0x0006, CDM_TYPE_DWORD, 72, 0},
    {0x0007, CDM_TYPE_SHORT, 76, 0},    {0x0008, CDM_TYPE_SHORT, 78, 0},  {0x0009, CDM_TYPE_SHORT, 80, 0},
    {0x000A, CDM_TYPE_SHORT, 82, 0},    {0x000B, CDM_TYPE_SHORT, 84, 0},  {0x000C, CDM_TYPE_SHORT, 86, 0},
    {0x000D, CDM_TYPE_SHORT, 88, 0},    {0x0014, CDM_TYPE_SHORT, 90, 0},  {0x000F, CDM_TYPE_SHORT, 92, 0},
    {0x0010, CDM_TYPE_SHORT, 94, 0},    {0x0015, CDM_TYPE_SHORT, 96, 0},  {0x0011, CDM_TYPE_SHORT, 98, 0},
    {0x0012, CDM_TYPE_SHORT, 100, 0},   {0x0013, CDM_TYPE_STRING, 102, 64}, {0x0016, CDM_TYPE_DWORD, 188, 0},
    {0x0017, CDM_TYPE_DWORD, 192, 0},   {0x0018, CDM_TYPE_DWORD, 196, 0}, {0x0019, CDM_TYPE_DWORD, 200, 0},
};
// Tables add up, so a 0x2000 or later G1 devmode gets these four members on top of the 0x0100
// ones. For 0x2000 itself local_UpgradeDM_G1 then settles 0x0128 again.
constexpr TransDmEntry TransDM_Ver0x2000[] = {
    {0x0504, CDM_TYPE_DWORD, 1008, 0},
    {0x0127, CDM_TYPE_WORD, 1012, 0},
    {0x0128, CDM_TYPE_WORD, 1014, 0},
    {0x0505, CDM_TYPE_FLAG, 1016, 0},
};
// Structure version 0x5002: the output and booklet settings as bytes.
constexpr TransDmEntry TransDM_Ver0x5002[] = {
    {0x01BC, CDM_TYPE_BYTE, 2620, 0}, {0x01BD, CDM_TYPE_BYTE, 2621, 0}, {0x01BE, CDM_TYPE_BYTE, 2622, 0},
    {0x01BF, CDM_TYPE_BYTE, 2623, 0}, {0x01C0, CDM_TYPE_BYTE, 2624, 0}, {0x01C1, CDM_TYPE_BYTE, 2625, 0},
    {0x01C2, CDM_TYPE_BYTE, 2626, 0},
};

// Kept in ascending order, because the tables are applied one after the other and a later entry
// for the same ID would win. An empty table adds nothing but its count.
constexpr TransDmTable TransDM_StructVerTbl_G1[] = {
    {0x0100, TransDM_Ver0x0100, 100}, {0x2000, TransDM_Ver0x2000, 16}, {0x3000, {}, 17}, {0x3002, {}, 16},
    {0x4000, {}, 3},                  {0x4001, {}, 1},                 {0x4002, {}, 2},  {0x4003, {}, 31},
    {0x4004, {}, 63},                 {0x4005, {}, 2},                 {0x4006, {}, 0},  {0x4007, {}, 0},
};
// G2 does not build on the G1 tables, so the public fields of a G2 devmode are not copied and keep
// their defaults.
constexpr TransDmTable TransDM_StructVerTbl_G2[] = {
    {0x5000, {}, 182},
    {0x5001, {}, 0},
    {0x5002, TransDM_Ver0x5002, 7},
};
// A version between the ranges, such as 0x4500, belongs to no generation and makes the translation
// fail.
constexpr TransDmGeneration kGenerations[] = {
    {TransDM_StructVerTbl_G1, 0x0100, 0x4007, 1},
    {TransDM_StructVerTbl_G2, 0x5000, 0x5002, 2},
};

// One member copied from its old offset into its DDM ID; a member beyond the
// old devmode keeps its default.
bool local_TranslateMember(const TransDmEntry& e, const OldDevmode& old, WorkDevmode& work) {
  if (e.type == CDM_TYPE_STRING) {
    // A string that runs past the readable bytes is skipped whole, not cut short: 64 bytes at
    // offset 102 need 166 readable bytes.
    if (e.size == 0 || e.offset + e.size > old.readable) return true;
    // One WCHAR more than the field, so the text ends even when the old field has no terminator:
    // 64 bytes give 33 elements, of which at most the first 31 carry text.
    std::vector<WCHAR> text(e.size / 2 + 1, 0);
    std::memcpy(text.data(), old.bytes + e.offset, e.size / 2 * 2);
    // The field's capacity with its terminator.
    if (text.size() > 1) text[text.size() - 2] = 0;
    const WCHAR* p = text.data();
    return cdm_SetValue(e.id, work.data, nullptr, 0xFFFFFFFF, CDM_TYPE_STRING, &p) == 1;
  }
  DWORD v = 0;
  bool read = false;
  switch (cdm_TypeSize(e.type)) {
    case 1: read = old.byte(e.offset, &v); break;
    case 2: read = old.word(e.offset, &v); break;
    case 4: read = old.dword(e.offset, &v); break;
    default: return false;  // no type of a member of these layouts
  }
  // A member out of reach counts as success; only a value that work refuses ends the translation.
  return !read || work.put(e.id, v);
}

// Finds the generation by its version range, then applies each of its tables up to the old
// version. A 0x4006 devmode thus gets the 0x0100 and 0x2000 members. The generation number tells
// the caller which upgrades follow.
bool local_TranslateDevmode(const DmKey& oldKey, const OldDevmode& old, WorkDevmode& work, int* generation) {
  for (const TransDmGeneration& g : kGenerations) {
    if (oldKey.structVersion < g.lowest || oldKey.structVersion > g.highest) continue;
    for (const TransDmTable& t : g.tables) {
      if (t.structVersion > oldKey.structVersion) continue;
      for (const TransDmEntry& e : t.entries)
        if (!local_TranslateMember(e, old, work)) return false;
    }
    *generation = g.number;
    return true;
  }
  return false;
}

// ---- G1 member upgrades --------------------------------------------------------------

DWORD local_RoundMargin(DWORD v) { return (static_cast<WORD>(v) + 5) / 10 * 10; }

// Corrects what the tables copied or could not express, reading raw values at old offsets, so it
// must run after the translation. An offset beyond the old bytes skips its step; a refused value
// fails the whole upgrade.
bool local_UpgradeDM_G1(const DmKey& oldKey, const OldDevmode& old, WorkDevmode& work, LPCWSTR printerName) {
  const WORD version = oldKey.structVersion;
  DWORD v = 0;
  if (version == 0x0100 && old.word(308, &v)) {
    const SHORT nup = static_cast<SHORT>(v);
    // 3 to 6 become 4, so 3 gives 4; anything outside 1 to 6, such as 9, falls back to 1.
    const DWORD mapped = nup < 1 ? 1 : nup <= 2 ? 2 : nup <= 6 ? 4 : 1;
    if (!work.put(0x0127, mapped)) return false;
  }
  if (version == 0x0100 && old.word(342, &v) && v == 2 && !work.put(0x010E, 0)) return false;
  // The table has already copied offset 1014 as it was. A 300 stays and sets 0x0141 to 1; a 0 is
  // replaced by 514 with 0x0141 at 0.
  if (version == 0x2000 && old.word(1014, &v)) {
    if (!(v != 0 ? work.put(0x0128, v) && work.put(0x0141, 1) : work.put(0x0128, 514) && work.put(0x0141, 0)))
      return false;
  }
  if (version <= 0x3002) {
    struct Margin {
      std::size_t offset;
      WORD target;
      WORD from;
    };
    // Rounds to the nearest ten: 123 gives 128 / 10 * 10 = 120, and 127 gives 130. Offset 1364 is
    // read as a margin only from 0x3000 on.
    for (const Margin& m : {Margin{324, 0x010C, 0}, Margin{326, 0x010D, 0}, Margin{1364, 0x0144, 0x3000}})
      if (version >= m.from && old.word(m.offset, &v) && !work.put(m.target, local_RoundMargin(v))) return false;
    if (old.dword(316, &v) && !work.put(0x014B, v != 0 ? 1 : 0)) return false;
    if (!work.put(0x0123, 0)) return false;  // image enhancement
    if (old.word(346, &v) && !work.put(0x0186, v == 3 || v == 5 ? 0 : v)) return false;
    if (old.word(344, &v)) {
      // Any value but 1 or 8, zero included, rejects the devmode, and the caller then returns the
      // defaults.
      if (v != 1 && v != 8) return false;  // a pattern resolution the driver never wrote
      if (!work.put(0x015C, v == 1 ? 150 : 200)) return false;
    }
  }
  if (version >= 0x4000 && version <= 0x4003 && old.word(88, &v) && v == 263 && !work.put(0x000D, 15)) return false;
  if (version < 0x4005 && old.dword(304, &v) && !work.put(0x0012, v != 0 ? 1 : 0)) return false;
  if (version >= 0x4000 && version <= 0x4002) {
    if (old.word(342, &v) && !work.put(0x010E, v == 3 ? 0 : v)) return false;
    if (!work.put(0x0509, 0)) return false;
  }
  // For 0x4004 the driver version decides: below 0x180A the default is set, from 0x180A on the
  // setting is left alone.
  if ((version < 0x4007 && version != 0x4004) || (version == 0x4004 && oldKey.driverVersion < 0x180A)) {
    if (!work.putDefault(0x052C)) return false;
  }
  // Undoes the input bin that the 0x0100 table copied from offset 88.
  if (version < 0x4000 || version == 0x4003) {
    if (!work.putDefault(0x000D)) return false;
    if (old.word(310, &v) && v == 258 && !work.putDefault(0x0109)) return false;
  }
  WORD modelId = 0;
  const bool haveModel = upgrade_ModelId(work.finfo, work.build, &modelId);
  if (haveModel && (modelId & 0xFFF0) == 0x0010 && !work.putDefault(0x0516)) return false;
  // Reached with 257 only by versions above 0x3002, since the check above refuses it for older
  // ones. Only here does an unreadable model ID matter; the mask then accepts 0x0030 to 0x003F.
  if (old.word(344, &v) && v == 257) {
    if (!haveModel) return false;
    if ((modelId & 0xFFF0) == 0x0030 && !work.put(0x010F, 1)) return false;
  }
  // Settings older versions kept in printer data.
  std::vector<BYTE> pd(KVTDM_PRINTERDATA_SIZE, 0);
  // Needed for every G1 devmode: without the printer's data the upgrade fails, even if all members
  // were translated.
  if (!upgrade_PrinterData(printerName, work.finfo, pd.data(), work.build)) return false;
  for (const auto& [from, to] : {std::pair<WORD, WORD>{0x140F, 0x01B8}, {0x140C, 0x01B6}}) {
    DWORD value = 0;
    if (cdm_GetNumber(from, nullptr, 0, pd.data(), &value) != 1 || !work.put(to, value & 0xFF)) return false;
  }
  return true;
}

// ---- Common legacy upgrades ----------------------------------------------------------

struct OutputSelection {
  WORD from;
  WORD to;
};
// Old value to new value; one that is not listed, such as 14, leaves 0x01BC as it is.
constexpr OutputSelection kOutputSelections[] = {
    {2, 3},   {3, 4},   {4, 5},   {5, 6},   {6, 7},   {7, 8},   {8, 9},    {9, 10},
    {10, 11}, {11, 12}, {12, 15}, {13, 16}, {15, 2},  {18, 17}, {19, 1},
};

// Runs last for both generations. The same settings lie at different old offsets in G1 and G2,
// hence the choice by generation.
bool local_UpgradeDM_Common(const DmKey& oldKey, const OldDevmode& old, WorkDevmode& work, int generation,
                            LPCWSTR printerName, DmOrigin origin) {
  const WORD version = oldKey.structVersion;
  DWORD v = 0;
  if (version < 0x5001 && !work.put(0x0003, 0x5003)) return false;
  if (version < 0x5002) {
    // G1 holds a whole DWORD, G2 one bit of a flag word. An unreadable field counts as not set and
    // writes 0.
    const bool partition = generation == 1 ? old.dword(1348, &v) && v != 0 : old.dword(288, &v) && (v & 0x200) != 0;
    if (!work.put(0x01BE, partition ? 2 : 0)) return false;
    const bool number = generation == 1 ? old.word(1352, &v) : old.byte(1203, &v);
    // Only a cap: 25 becomes 20, while 20 or less writes nothing.
    if (number && v > 20 && !work.put(0x0143, 20)) return false;
    // Each entry is compared with the old value, never with the one just written, so 2 becomes 3
    // and does not move on to 4.
    if (generation == 1 ? old.word(312, &v) : old.word(304, &v))
      for (const OutputSelection& s : kOutputSelections)
        if (s.from == v && !work.put(0x01BC, s.to)) return false;
  }
  // The fax list of the printer's older form moves into its non-devmode data;
  // only the printer's own devmode may rewrite what the printer keeps.
  if (origin == DmOrigin::PrinterDefault) {
    // Keep this block last: it changes what the printer has stored, and every earlier failure
    // returns before it.
    HANDLE h = nullptr;
    std::u16string name(printerName != nullptr ? printerName : u"");
    if (name.empty() || !OpenPrinterW(name.data(), &h, nullptr)) return false;
    BYTE* fax = nullptr;
    DWORD faxSize = 0;
    // The result is not checked, so a failed load does not by itself stop the upgrade.
    nonDev_LoadFaxData_v1(h, &fax, &faxSize);
    ClosePrinter(h);
    const bool saved = upgrade_SaveNonDevDat(printerName, work.finfo, work.data + KVTDM_NONDEVDAT_OFFSET, fax, faxSize);
    // The loaded list belongs to this function and is freed whether or not the save worked.
    if (fax != nullptr) GlobalFree(fax);
    if (!saved) return false;
  }
  return true;
}

}  // namespace

std::span<const TransDmGeneration> TransDM_GenerationTbl() { return kGenerations; }

// The order counts: defaults first, old members over them, then the corrections. On false, work
// may be half written and must not be used.
bool Upgrade_LegacyDM(const DmKey& oldKey, const OldDevmode& old, const DmKey& legacyKey, WorkDevmode& work,
                      LPCWSTR printerName, DmOrigin origin) {
  if (!work.defaults()) return false;
  int generation = 0;
  if (!local_TranslateDevmode(oldKey, old, work, &generation)) return false;
  // The 0x0100 table copied the old sizes, which do not describe the new layout: an old driver
  // extra of 1400 must become the current 1336.
  if (!work.put(0x0004, legacyKey.dmSize) || !work.put(0x0005, legacyKey.driverExtra)) return false;
  if (generation == 1 && !local_UpgradeDM_G1(oldKey, old, work, printerName)) return false;
  // The G2 member upgrade (favourite base settings) changes nothing.
  return local_UpgradeDM_Common(oldKey, old, work, generation, printerName, origin);
}
