/*
 * Obtains, writes, resets and recognises settings in the caller's devmode and printer-data blocks.
 * cdmGetDefaultData fills a CdmValue from a fixed record, a local handler or the device
 * description, then lets the pre-configuration file replace a number; the result is written
 * through cdm_SetValue and released with cdmDmIdDefaultDataFree. Result 2 means there is no
 * default: cdmSetDefaultData then leaves the stored value alone, cdmResetToDefault writes zero or
 * an empty string, and cdm_SetDefaultDevmode relies on having cleared the blocks. cdm_SetValue
 * takes no devmode length, so its callers here test that beforehand.
 */
#include "core/devmode/cdm_devmode.h"

#include <cstdlib>
#include <cstring>

#include "core/devmode/cdm_handler.h"
#include "core/devmode/preconfig_file.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"

BYTE* cdm_GetPrivateDataAddr(BYTE* devmode) { return devmode != nullptr ? devmode + KVTDM_PUBLIC_SIZE : nullptr; }

DWORD cdm_GetExtraSize() { return static_cast<DWORD>(KVTDM_APP_SIZE - KVTDM_PUBLIC_SIZE); }

int cdm_SetValue(WORD id, BYTE* devmode, BYTE* printerData, DWORD size, WORD type, const void* valueAddress) {
  if (valueAddress == nullptr) return 0;
  if (size == 0xFFFFFFFF) {
    if (type == CDM_TYPE_STRING) {
      const WCHAR* text = nullptr;
      std::memcpy(&text, valueAddress, sizeof text);
      std::size_t n = 0;
      if (text != nullptr)
        while (text[n] != 0) ++n;
      // "A4" counts n = 2 and gives 2 * 2 + 2 = 6 bytes, terminator included.
      size = text != nullptr ? static_cast<DWORD>(n * 2 + 2) : 0;
    } else {
      size = cdm_TypeSize(type);
    }
  }
  return ddm_SetValue(id, devmode, printerData, type, size, valueAddress) == DDM_OK ? 1 : 0;
}

int cdm_GetNumber(WORD id, const BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData, DWORD* value) {
  if (value == nullptr) return 0;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (cdm_ReadValue(id, devmode, devmodeBytes, printerData, &type, &size, &v) != DDM_OK) return 0;
  // Strings and fonts have no 32-bit number to return, so they are refused before the cast below.
  if (type == CDM_TYPE_STRING || type == CDM_TYPE_LOGFONT) return 0;
  *value = static_cast<DWORD>(v);
  return 1;
}

int cdm_PutNumber(WORD id, BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData, DWORD value) {
  if (devmode != nullptr && !cdm_DevmodeHolds(id, devmodeBytes)) return 0;
  WORD type = 0;
  if (dma_GetInfo(id, &type, nullptr, nullptr, nullptr, devmode, printerData, nullptr, nullptr, nullptr) != DDM_OK)
    return 0;
  if (type == CDM_TYPE_STRING || type == CDM_TYPE_LOGFONT || cdm_TypeSize(type) == 0) return 0;
  // A flag is set by any non-zero number (the settings layer tests one byte only).
  if (type == CDM_TYPE_FLAG) value = value != 0 ? 1 : 0;
  // The type's size limits the write to the low bytes of value on little-endian Windows. That is
  // why a flag was reduced to 0 or 1: 0x100 has a low byte of 0 and would read as not set.
  return ddm_SetValue(id, devmode, printerData, type, cdm_TypeSize(type), &value) == DDM_OK ? 1 : 0;
}

int cdmGetDefaultData(Finfo* finfo, WORD id, CdmValue* out, LPCWSTR deviceName, DmBuild build) {
  if (out == nullptr) return -1;
  *out = CdmValue{};
  const CdmListEntry* entry = cdmSerchDmDataFuncTbl(id);
  int rc = -1;
  // An ID without a record, or with a mask that lacks the default mode, goes to the device
  // description instead. Inside this branch entry and record are known to be non-null.
  if (local_IsLocalFuncSupported(entry, CDM_MODE_DEFAULT)) {
    const CdmFixedDefault* fixed = entry->record->fixed;
    if (fixed != nullptr && (fixed->useFlags & 1) != 0) {
      out->type = fixed->type;
      out->size = fixed->size == 0xFFFFFFFF ? cdm_TypeSize(fixed->type) : fixed->size;
      out->number = fixed->value;
      rc = 1;
    } else {
      rc = cdm_CallDefaultHandler(finfo, entry, id, deviceName, build, out) == 1 ? 1 : -1;
    }
  } else {
    rc = cdm_DddGetDefault(finfo, id, out);
  }
  if (rc != 1) return rc;
  // The pre-configuration file's default replaces what was found.
  const PreConfigHandle* preconfig = cdm_FinfoPreConfig(finfo);
  // Only a number can be replaced, and type and size stay those of the default found. An ID that
  // came back with 2 never gets here, so the file cannot give it a default.
  if (preconfig != nullptr && out->type != CDM_TYPE_STRING && out->type != CDM_TYPE_LOGFONT) {
    DWORD number = out->number;
    if (PreConfig_GetDefaultData(id, preconfig, &number, out->type) == 1) out->number = number;
  }
  return 1;
}

void cdmDmIdDefaultDataFree(WORD, CdmValue* value) {
  if (value == nullptr) return;
  // The origin tells which allocator owns the block: the handlers use calloc, the device
  // description has its own release call. Clearing the value afterwards drops the stale pointer.
  if (value->origin == CDM_ORIGIN_DRIVER) std::free(value->block);
  else if (value->origin == CDM_ORIGIN_DDD) cdm_DddFreeDefault(value);
  *value = CdmValue{};
}

namespace {

// Writes an obtained default; 1 or 0.
int local_WriteDefault(WORD id, BYTE* devmode, BYTE* printerData, const CdmValue& v) {
  // For these types the settings layer is given the address of the block pointer, not the block
  // itself.
  if (v.type == CDM_TYPE_STRING || v.type == CDM_TYPE_LOGFONT)
    return cdm_SetValue(id, devmode, printerData, v.size, v.type, &v.block);
  return cdm_SetValue(id, devmode, printerData, v.size, v.type, &v.number);
}

}  // namespace

int cdmSetDefaultData(Finfo* finfo, BYTE* devmode, std::size_t devmodeBytes, WORD id, BYTE* printerData,
                      DmBuild build) {
  if (devmode != nullptr && !cdm_DevmodeHolds(id, devmodeBytes)) return 0;
  CdmValue v;
  const int rc = cdmGetDefaultData(finfo, id, &v, nullptr, build);
  if (rc == 2) return 1;
  if (rc != 1) return 0;
  const int written = local_WriteDefault(id, devmode, printerData, v);
  cdmDmIdDefaultDataFree(id, &v);
  return written;
}

int cdmResetToDefault(Finfo* finfo, BYTE* devmode, std::size_t devmodeBytes, WORD id, BYTE* printerData,
                      DmBuild build) {
  if (devmode != nullptr && !cdm_DevmodeHolds(id, devmodeBytes)) return 0;
  CdmValue v;
  const int rc = cdmGetDefaultData(finfo, id, &v, nullptr, build);
  if (rc == 1) {
    const int written = local_WriteDefault(id, devmode, printerData, v);
    cdmDmIdDefaultDataFree(id, &v);
    return written;
  }
  if (rc != 2) return 0;
  WORD type = 0;
  // Without a default there is no CdmValue to tell the type, so it is asked for here to choose
  // between an empty string and a zero.
  if (dma_GetInfo(id, &type, nullptr, nullptr, nullptr, devmode, printerData, nullptr, nullptr, nullptr) != DDM_OK)
    return 0;
  if (type == CDM_TYPE_STRING) {
    const WCHAR* empty = u"";
    return cdm_SetValue(id, devmode, printerData, 0xFFFFFFFF, CDM_TYPE_STRING, &empty);
  }
  return cdm_PutNumber(id, devmode, devmodeBytes, printerData, 0);
}

int cdm_SetDefaultDevmode(Finfo* finfo, BYTE* devmode, std::size_t devmodeBytes, BYTE* printerData,
                          LPCWSTR deviceName, DmBuild build) {
  if (devmode != nullptr && devmodeBytes < KVTDM_FULL_SIZE) return 0;
  if (devmode == nullptr && printerData == nullptr) return 0;
  // Clearing has to come first: IDs without a default and those left over after a failure are not
  // written below.
  if (devmode != nullptr) std::memset(devmode, 0, KVTDM_FULL_SIZE);
  if (printerData != nullptr) std::memset(printerData, 0, KVTDM_PRINTERDATA_SIZE);

  bool allFilled = true;
  for (const CdmListDir& dir : cdm_HandlerLists()) {
    const bool printerList = dir.kind == 2;
    // Lists of kind 2 need the printer data, the others the devmode; a list whose block was not
    // passed is skipped and does not count as a failure.
    if (printerList ? printerData == nullptr : devmode == nullptr) continue;
    for (const CdmListEntry& entry : dir.list) {
      CdmValue v;
      const int rc = cdmGetDefaultData(finfo, entry.id, &v, deviceName, build);
      if (rc == 2) continue;  // no default defined: the field stays zero
      if (rc != 1) {
        // Leaves this list only. The lists after it are still filled, but the result is 0.
        allFilled = false;
        break;
      }
      const int written = local_WriteDefault(entry.id, devmode, printerData, v);
      cdmDmIdDefaultDataFree(entry.id, &v);
      if (written != 1) {
        allFilled = false;
        break;
      }
    }
  }
  return allFilled ? 1 : 0;
}

int cdm_IsDevmode(Finfo* finfo, const BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData,
                  DmBuild build) {
  // The length is tested first because kvtdm_ClaimedSize is given no length of its own.
  if (devmode == nullptr || devmodeBytes < KVTDM_APP_SIZE) return 0;
  if (kvtdm_ClaimedSize(devmode) > devmodeBytes) return 0;
  // A newer build is recognised by the fixed structure version in 0x0101, the other by the driver
  // version in 0x0102, which cdm_SetDevmodeDriverVersion can change.
  const WORD identity = build == DmBuild::Newer ? WORD{0x0101} : WORD{0x0102};
  for (WORD id : {WORD{0x0002}, WORD{0x0004}, WORD{0x0005}, identity, WORD{0x0103}})
    if (cdmCheckData(finfo, id, devmode, devmodeBytes, printerData, CDM_MODE_CHECK, build) != 1) return 0;
  return 1;
}
