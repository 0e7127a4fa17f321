// Upgrading a devmode of another version: keys, the current-generation path,
// and the helpers the older-layout path shares.
#include "core/upgrade/upgrade_devmode.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/settings/cdm_value.h"
#include "core/stores/fax_list.h"
#include "core/stores/nondev.h"
#include "core/stores/pd_printerdata.h"
#include "core/upgrade/upgrade_internal.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"

// ---- Shared helpers ------------------------------------------------------------------

OldDevmode::OldDevmode(const BYTE* p, std::size_t n) : bytes(p), readable(n), padded(KVTDM_FULL_SIZE, 0) {
  // bytes still points at the caller's memory, which must outlive this object. padded is a
  // zero-filled copy of full size, so that lookups by id have a whole devmode to work on even when
  // the input is short.
  if (p != nullptr && n != 0) std::memcpy(padded.data(), p, std::min(n, KVTDM_FULL_SIZE));
}

// The three raw readers check against the real input length, not the padded copy. On false, *v is
// left as it was, so a caller can tell a missing field from one that holds zero.
bool OldDevmode::byte(std::size_t offset, DWORD* v) const {
  if (offset + 1 > readable) return false;
  *v = bytes[offset];
  return true;
}
bool OldDevmode::word(std::size_t offset, DWORD* v) const {
  if (offset + 2 > readable) return false;
  *v = kvtdm_ReadWord(bytes, offset);
  return true;
}
bool OldDevmode::dword(std::size_t offset, DWORD* v) const {
  if (offset + 4 > readable) return false;
  *v = kvtdm_ReadDword(bytes, offset);
  return true;
}
// Reads from the padded copy, so a member beyond the end of the input comes out of zero bytes. A
// failed lookup gives 0 as well; callers can't tell the two from a stored 0.
DWORD OldDevmode::get(WORD id) const {
  DWORD v = 0;
  return cdm_GetNumber(id, padded.data(), padded.size(), nullptr, &v) == 1 ? v : 0;
}

// data must have room for KVTDM_FULL_SIZE bytes, here and in the other methods. The placeholder
// name serves callers that have no printer name.
bool WorkDevmode::defaults() {
  return cdm_SetDefaultDevmode(finfo, data, KVTDM_FULL_SIZE, nullptr,
                               deviceName != nullptr ? deviceName : u"DummyName", build) == 1;
}
DWORD WorkDevmode::get(WORD id) const {
  DWORD v = 0;
  cdm_GetNumber(id, data, KVTDM_FULL_SIZE, nullptr, &v);
  return v;
}
bool WorkDevmode::put(WORD id, DWORD value) { return cdm_PutNumber(id, data, KVTDM_FULL_SIZE, nullptr, value) == 1; }
bool WorkDevmode::putDefault(WORD id) { return cdmResetToDefault(finfo, data, KVTDM_FULL_SIZE, id, nullptr, build) == 1; }

// Only -1 counts as a failure. Any other result except 1 succeeds with model id 0, which matches
// none of the model tests in local_CurrentUpgrades.
bool upgrade_ModelId(Finfo* finfo, DmBuild build, WORD* modelId) {
  CdmValue v;
  const int rc = cdmGetDefaultData(finfo, 0x1411, &v, nullptr, build);
  if (rc == -1) return false;
  *modelId = rc == 1 ? static_cast<WORD>(v.number) : 0;
  cdmDmIdDefaultDataFree(0x1411, &v);
  return true;
}

namespace {

HANDLE local_OpenPrinter(LPCWSTR printerName, ACCESS_MASK access) {
  // OpenPrinterW takes a null name as the local print server, so without this check a missing name
  // could yield a handle that is no printer.
  if (printerName == nullptr || printerName[0] == 0) return nullptr;
  // OpenPrinterW wants a writable string, so the name is copied.
  std::u16string name(u16_view(printerName));
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE h = nullptr;
  return OpenPrinterW(name.data(), &h, &defaults) ? h : nullptr;
}

// A fax list that the non-devmode store can keep: the TFAX001 tag and exactly
// the bytes its count needs.
bool local_IsFaxList(const BYTE* list, DWORD size) {
  if (list == nullptr || size < FAX_HEADER_BYTES) return false;
  static constexpr WCHAR kTag[8] = {u'T', u'F', u'A', u'X', u'0', u'0', u'1', 0};
  if (std::memcmp(list, kTag, sizeof kTag) != 0) return false;
  // The tag fills the first 16 bytes and the entry count is the word right after it. The size must
  // match exactly: one byte more or less and the list is not kept.
  return size == FaxListBytes(kvtdm_ReadWord(list, 16));
}

}  // namespace

// Use access is enough for reading. With a null or empty printer name this returns false, which
// callers treat as a failed upgrade.
bool upgrade_PrinterData(LPCWSTR printerName, Finfo* finfo, BYTE* pd, DmBuild build) {
  HANDLE h = local_OpenPrinter(printerName, PRINTER_ACCESS_USE);
  if (h == nullptr) return false;
  const bool ok = pd_GetPrinterData(h, pd, finfo, build) == TRUE;
  ClosePrinter(h);
  return ok;
}

// Needs full access to the printer, unlike the reads; a caller without it gets false and nothing
// is saved.
bool upgrade_SaveNonDevDat(LPCWSTR printerName, Finfo* finfo, const BYTE* nonDevDat, const BYTE* faxList,
                           DWORD faxListSize) {
  HANDLE h = local_OpenPrinter(printerName, PRINTER_ALL_ACCESS);
  if (h == nullptr) return false;
  // The marking-tool block travels in the same save: keep what the printer has.
  BYTE* marking = nullptr;
  DWORD markingSize = 0;
  // The load wants somewhere to put the NonDevDat it reads. Only the marking block is of interest
  // here, so this copy is dropped.
  std::vector<BYTE> scratch(KVTDM_NONDEVDAT_SIZE, 0);
  if (!nonDev_LoadNonDevDat(h, finfo, nullptr, NONDEV_LOCATION_PRINTER, nullptr, scratch.data(), &marking,
                            &markingSize))
    marking = nullptr;
  // A list that fails the check is left out of the save, while the NonDevDat is still written.
  const bool keepFax = local_IsFaxList(faxList, faxListSize);
  const bool ok = nonDev_SaveNonDevDat(h, finfo, nullptr, NONDEV_LOCATION_PRINTER, keepFax ? faxList : nullptr,
                                       keepFax ? faxListSize : 0, nonDevDat, marking, marking != nullptr ? markingSize : 0) ==
                  TRUE;
  if (marking != nullptr) GlobalFree(marking);
  ClosePrinter(h);
  return ok;
}

// ---- Keys ------------------------------------------------------------------------------

DmVersion local_VersionUpCheck_DM(const DmKey& old, const DmKey& current) {
  // structVersion is read at the fixed offset 220 while the model name follows dmSize, so the two
  // belong together only when dmSize has the current value. Any other size ends here.
  if (old.dmSize != current.dmSize || old.specVersion != current.specVersion) return DmVersion::Incompatible;
  if (u16_icmp(u16_view(old.model), u16_view(current.model)) != 0) return DmVersion::Incompatible;
  if (old.driverVersion > current.driverVersion) return DmVersion::Incompatible;
  // With an older driver version the structure version only picks the path. For instance 0x5010
  // with driver 0x1005 against a current 0x1006 is upgradable, while 0x5002 with the same driver
  // goes through the legacy translation.
  if (old.driverVersion < current.driverVersion)
    return old.structVersion < 0x5003 ? DmVersion::Legacy : DmVersion::Upgradable;
  // Equal driver versions must come with equal structure versions; a mismatch is not upgraded in
  // either direction.
  return old.structVersion == current.structVersion ? DmVersion::Identical : DmVersion::Incompatible;
}

// Returns 1 only when the whole key lies in the readable bytes. The size words are read before the
// rest is checked, so on a 0 result the key may be partly filled and must not be used.
int local_GetDevmodeKeyValue(const BYTE* devmode, std::size_t readable, DmKey* key) {
  if (devmode == nullptr || key == nullptr || readable < KVTDM_SIZE_FIELDS_END) return 0;
  *key = DmKey{};
  key->specVersion = kvtdm_ReadWord(devmode, 64);
  key->dmSize = kvtdm_ReadWord(devmode, 68);
  key->driverExtra = kvtdm_ReadWord(devmode, 70);
  constexpr std::size_t kModelBytes = KVTDM_MODEL_NAME_CHARS * 2;
  if (key->driverExtra <= 68) return 0;
  const std::size_t modelAt = static_cast<std::size_t>(key->dmSize) + 4;
  // dmSize comes from the input and may be any 16-bit value, so the end of the model name is
  // checked against the readable bytes. The addition is done in size_t and can't wrap.
  if (readable < 224 || modelAt + kModelBytes > readable) return 0;
  key->structVersion = kvtdm_ReadWord(devmode, 220);
  key->driverVersion = kvtdm_ReadWord(devmode, 222);
  for (int i = 0; i < KVTDM_MODEL_NAME_CHARS; ++i) {
    const WCHAR c = kvtdm_ReadWord(devmode, modelAt + 2 * static_cast<std::size_t>(i));
    if (c == 0) break;
    key->model[i] = c;
  }
  return 1;
}

// Builds the key that local_VersionUpCheck_DM compares against, from constants, the build and the
// model name. Without a model name there is no key, and UpgradeDefaultDevmode then returns the
// defaults.
int local_GetCurrentDevmodeKey(Finfo* finfo, DmKey* key, DmBuild build) {
  if (key == nullptr) return 0;
  *key = DmKey{static_cast<WORD>(KVTDM_DM_SIZE), KVTDM_SPEC_VERSION, static_cast<WORD>(KVTDM_DRIVER_EXTRA),
               KVTDM_STRUCT_VERSION, kvtdm_DriverVersion(build), {}};
  WORD error = 0;
  WCHAR* model = cdddGetModelName(finfo, &error);
  if (model == nullptr) return 0;
  for (int i = 0; i < KVTDM_MODEL_NAME_CHARS && model[i] != 0; ++i) key->model[i] = model[i];
  GlobalFree(model);
  return 1;
}

// ---- The current generation --------------------------------------------------------------

namespace {

// One member to carry over. The target's id decides whether it lands in the application form or in
// NonDevDat, which only the printer's own devmode receives.
struct CopyPair {
  WORD from;  // printer data
  WORD to;    // devmode or NonDevDat
};
constexpr CopyPair kPrinterDataToDevmode[] = {
    {0x1613, 0x01C8}, {0x1614, 0x01C9}, {0x1611, 0x0534}, {0x1610, 0x0535},
    {0x1612, 0x0536}, {0x1615, 0x0743}, {0x1616, 0x0744},
};

// The printer's settings that older versions kept in printer data. For the
// printer's own devmode its stored NonDevDat is loaded, given them and saved
// back; a document's devmode takes only the members of its own 1,556 bytes.
bool local_PrinterDataToDevmode(WorkDevmode& work, LPCWSTR printerName, DmOrigin origin) {
  std::vector<BYTE> pd(KVTDM_PRINTERDATA_SIZE, 0);
  if (!upgrade_PrinterData(printerName, work.finfo, pd.data(), work.build)) return false;
  BYTE* faxList = nullptr;
  if (origin == DmOrigin::PrinterDefault) {
    HANDLE h = local_OpenPrinter(printerName, PRINTER_ACCESS_USE);
    if (h == nullptr) return false;
    // Loaded before the copies below, over the work devmode's NonDevDat, so that the save writes
    // back the printer's other members together with the new ones.
    nonDev_LoadNonDevDat(h, work.finfo, nullptr, NONDEV_LOCATION_PRINTER, &faxList,
                         work.data + KVTDM_NONDEVDAT_OFFSET, nullptr, nullptr);
    ClosePrinter(h);
  }
  bool ok = true;
  for (const CopyPair& pair : kPrinterDataToDevmode) {
    // Of the table's targets, 0x0743 and 0x0744 fall in this range; the others belong to the
    // application form and are taken for documents too.
    const bool nonDevDat = pair.to >= 0x0701 && pair.to <= 0x0748;
    if (nonDevDat && origin != DmOrigin::PrinterDefault) continue;
    DWORD v = 0;
    // After the first failure ok stays false, so the remaining pairs are neither read nor written
    // and the save below is skipped.
    ok = ok && cdm_GetNumber(pair.from, nullptr, 0, pd.data(), &v) == 1 && work.put(pair.to, v);
  }
  if (ok && origin == DmOrigin::PrinterDefault) {
    const DWORD faxSize = faxList != nullptr ? static_cast<DWORD>(GlobalSize(faxList)) : 0;
    ok = upgrade_SaveNonDevDat(printerName, work.finfo, work.data + KVTDM_NONDEVDAT_OFFSET, faxList, faxSize);
  }
  if (faxList != nullptr) GlobalFree(faxList);
  return ok;
}

// The current-generation member upgrades, in their order. version is the old
// structure version.
bool local_CurrentUpgrades(WorkDevmode& work, const OldDevmode& old, WORD version, LPCWSTR printerName,
                           DmOrigin origin) {
  WORD modelId = 0;
  if (!upgrade_ModelId(work.finfo, work.build, &modelId)) return false;
  // The mask accepts the model ids 0x0020 to 0x002F.
  if ((modelId & 0xFFF0) == 0x0020 && !work.putDefault(0x010F)) return false;
  // A zero here may be stored or simply absent from a short devmode; both get the default.
  if (old.get(0x015E) == 0 && !work.putDefault(0x015E)) return false;
  if (version < 0x5005) {
    // Two old on/off members are packed into one value, the first weighing 2 and the second 1.
    // With 0x051F at 1 and 0x051C at 0 the result is 2; with both at 1 it is 3. Anything other
    // than 1 counts as off.
    const DWORD black = 2 * (old.get(0x051F) == 1 ? 1 : 0) + (old.get(0x051C) == 1 ? 1 : 0);
    const DWORD grey = 2 * (old.get(0x051D) == 1 ? 1 : 0) + (old.get(0x051A) == 1 ? 1 : 0);
    if (!work.put(0x01C6, black) || !work.put(0x01C7, grey)) return false;
  }
  if (version < 0x5040 && qzLib_CheckCapability_Indirect(work.finfo->main, qzLib_CapabilityBit(0x2D))) {
    const DWORD binding = old.get(0x0141);
    // The conditions read the old devmode, not the work devmode, so the earlier puts can't
    // influence them. Binding 2 with 0x0530 at 1 becomes a combination of four members; with any
    // other binding 0x0530 is just cleared.
    if (binding == 2 && old.get(0x0530) == 1) {
      if (!work.put(0x0530, 0) || !work.put(0x0140, 11) || !work.put(0x01C0, 5) || !work.put(0x01D1, 2)) return false;
    } else if (binding != 2 && !work.put(0x0530, 0)) {
      return false;
    }
  }
  // Comes last because for the printer's own devmode it also writes to the printer: if an earlier
  // step fails, nothing has been saved here.
  if (version < 0x5005 && !local_PrinterDataToDevmode(work, printerName, origin)) return false;
  return true;
}

// Copies the old devmode's public and private parts over the work devmode,
// keeping the work devmode's own size and version fields; the bytes copied.
std::size_t local_ConvertDevmode(const OldDevmode& old, const DmKey& oldKey, WorkDevmode& work) {
  BYTE keep[10];
  // The old bytes copied below cover these fields too. They are put back at the end, so the result
  // describes the current layout rather than the old one.
  std::memcpy(keep, work.data + 66, 6);        // dmDriverVersion, dmSize, dmDriverExtra
  std::memcpy(keep + 6, work.data + 220, 4);   // structure and driver version
  // Each length is the smallest of what the key claims, what the target has room for and what can
  // be read, so neither buffer is overrun.
  const std::size_t publicBytes = std::min<std::size_t>({oldKey.dmSize, KVTDM_DM_SIZE, old.readable});
  std::memcpy(work.data, old.bytes, publicBytes);
  std::size_t copied = publicBytes;
  if (old.readable > oldKey.dmSize) {
    const std::size_t privateBytes =
        std::min<std::size_t>({oldKey.driverExtra, KVTDM_DRIVER_EXTRA, old.readable - oldKey.dmSize});
    // The private part is read from behind the old dmSize but written at the current one, so it
    // lands where the current layout expects it.
    std::memcpy(work.data + KVTDM_DM_SIZE, old.bytes + oldKey.dmSize, privateBytes);
    copied += privateBytes;
  }
  std::memcpy(work.data + 66, keep, 6);
  std::memcpy(work.data + 220, keep + 6, 4);
  return copied;
}

int local_DefaultPath(WorkDevmode& work) { return work.defaults() ? UPGRADE_DEFAULTS : UPGRADE_FAILED; }

// Lays the old devmode over fresh defaults and then runs the member upgrades. The defaults must
// come first, or members the old devmode lacks would be left at zero.
int local_Upgrade_DM(LPCWSTR printerName, const DmKey& oldKey, const OldDevmode& old, WorkDevmode& work,
                     DmOrigin origin) {
  if (!work.defaults()) return UPGRADE_FAILED;
  const std::size_t copied = local_ConvertDevmode(old, oldKey, work);
  const std::size_t claimed = static_cast<std::size_t>(oldKey.dmSize) + oldKey.driverExtra;
  // A devmode with less than it claims is not half used: 900 bytes present out of 1,556 claimed
  // fail here. A dmDriverExtra above the current one fails as well, since the copy is capped. The
  // comparison stands first so that no member upgrade, with its possible save, runs on such input.
  if (copied == claimed && local_CurrentUpgrades(work, old, oldKey.structVersion, printerName, origin))
    return UPGRADE_UPGRADED;
  // Builds the defaults again, because the work devmode already holds old bytes by now.
  return local_DefaultPath(work);
}

}  // namespace

// Chooses between copy, upgrade, translation and defaults by comparing the two keys. All work
// happens in a local buffer, and the output receives KVTDM_APP_SIZE bytes only when the result is
// not UPGRADE_FAILED.
int UpgradeDefaultDevmode(const BYTE* old, std::size_t oldBytes, BYTE* output, std::size_t outputBytes,
                          LPCWSTR printerName, Finfo* finfo, DmOrigin origin, DmBuild build) {
  if (output == nullptr || outputBytes < KVTDM_APP_SIZE || finfo == nullptr) return UPGRADE_FAILED;
  std::vector<BYTE> buffer(KVTDM_FULL_SIZE, 0);
  WorkDevmode work{finfo, buffer.data(), printerName, build};
  const std::size_t readable = kvtdm_ReadableSize(old, oldBytes);
  const OldDevmode source(old, readable);
  DmKey current{}, stored{};
  int rc = UPGRADE_FAILED;
  // An input without a readable key, a null one included, is no error: the caller gets the
  // defaults.
  if (!local_GetCurrentDevmodeKey(finfo, &current, build) || !local_GetDevmodeKeyValue(old, readable, &stored)) {
    rc = local_DefaultPath(work);
  } else {
    switch (local_VersionUpCheck_DM(stored, current)) {
      case DmVersion::Identical:
        if (readable >= KVTDM_APP_SIZE) {
          std::memcpy(buffer.data(), old, KVTDM_APP_SIZE);
          rc = UPGRADE_COPIED;
        } else {
          // A current devmode without its whole private part: what it has, over the defaults.
          rc = local_Upgrade_DM(printerName, stored, source, work, origin);
        }
        break;
      case DmVersion::Upgradable:
        rc = local_Upgrade_DM(printerName, stored, source, work, origin);
        break;
      case DmVersion::Legacy: {
        DmKey legacy = current;
        // The translated devmode is presented as structure version 0x5003, so the second pass runs
        // every step that depends on the version, those below 0x5005 included.
        legacy.structVersion = 0x5003;
        std::vector<BYTE> translated(KVTDM_FULL_SIZE, 0);
        WorkDevmode legacyWork{finfo, translated.data(), printerName, build};
        if (Upgrade_LegacyDM(stored, source, legacy, legacyWork, printerName, origin)) {
          const OldDevmode legacySource(translated.data(), KVTDM_APP_SIZE);
          rc = local_Upgrade_DM(printerName, legacy, legacySource, work, origin);
        } else {
          rc = local_DefaultPath(work);
        }
        break;
      }
      case DmVersion::Incompatible:
        rc = local_DefaultPath(work);
        break;
    }
  }
  if (rc != UPGRADE_FAILED) std::memcpy(output, buffer.data(), KVTDM_APP_SIZE);
  return rc;
}

// Produces a full-size devmode: the application form comes from UpgradeDefaultDevmode, and the
// NonDevDat behind it is put together here.
int UpgradeUserSelDevmode(HANDLE printer, const BYTE* old, std::size_t oldSize, BYTE* output,
                          std::size_t outputBytes, DmBuild build) {
  if (printer == nullptr || output == nullptr || outputBytes < KVTDM_FULL_SIZE) return UPGRADE_FAILED;
  // Settled at once because oldSize is used again below to work out how much NonDevDat the
  // favourite holds.
  if (oldSize == KVTDM_SIZE_UNKNOWN) oldSize = kvtdm_ReadableSize(old, oldSize);
  Finfo* finfo = cddd_Open(printer);
  if (finfo == nullptr) return UPGRADE_FAILED;
  // The printer's name for the upgrades that read its printer data.
  std::u16string name;
  DWORD needed = 0;
  // Called without a buffer only to learn the size needed; the second call fetches the data.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed >= sizeof(PRINTER_INFO_2W) ? needed : 0);
  if (!info.empty() && GetPrinterW(printer, 2, info.data(), needed, &needed)) {
    const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    // If no name is found the upgrade still runs, but a favourite older than 0x5005 then ends as
    // defaults, since its printer data can't be read.
    if (p2->pPrinterName != nullptr) name = p2->pPrinterName;
  }
  std::vector<BYTE> result(KVTDM_FULL_SIZE, 0);
  // A favourite is the user's own: the printer's stored data stay as they are.
  int rc = UpgradeDefaultDevmode(old, oldSize, result.data(), KVTDM_APP_SIZE, name.empty() ? nullptr : name.c_str(),
                                 finfo, DmOrigin::Document, build);
  if (rc == UPGRADE_COPIED || rc == UPGRADE_UPGRADED || rc == UPGRADE_DEFAULTS) {
    std::vector<BYTE> defaults(KVTDM_FULL_SIZE, 0);
    WorkDevmode work{finfo, defaults.data(), nullptr, build};
    if (!work.defaults()) {
      rc = UPGRADE_FAILED;
    } else {
      BYTE* nonDevDat = result.data() + KVTDM_NONDEVDAT_OFFSET;
      // The defaults go in first, so a favourite whose own NonDevDat is short or missing still
      // ends up with a complete block.
      std::memcpy(nonDevDat, defaults.data() + KVTDM_NONDEVDAT_OFFSET, KVTDM_NONDEVDAT_SIZE);
      // The favourite's own NonDevDat, as far as it holds one: behind the
      // application form when it was copied, behind its own dmSize +
      // dmDriverExtra when it was upgraded.
      std::size_t from = oldSize;
      if (rc == UPGRADE_COPIED) from = KVTDM_NONDEVDAT_OFFSET;
      if (rc == UPGRADE_UPGRADED) from = oldSize >= KVTDM_SIZE_FIELDS_END ? kvtdm_ClaimedSize(old) : oldSize;
      if (old != nullptr && oldSize > from)
        std::memcpy(nonDevDat, old + from, std::min(KVTDM_NONDEVDAT_SIZE, oldSize - from));
      WorkDevmode out{finfo, result.data(), nullptr, build};
      // Member 0x0701 goes back to its default after an upgrade, even if the favourite's NonDevDat
      // just supplied a value. This has to follow the copy above, which would otherwise overwrite
      // it.
      if (rc == UPGRADE_UPGRADED && !out.putDefault(0x0701)) rc = UPGRADE_FAILED;
    }
  }
  cddd_Close(finfo);
  if (rc != UPGRADE_FAILED) std::memcpy(output, result.data(), KVTDM_FULL_SIZE);
  return rc;
}
