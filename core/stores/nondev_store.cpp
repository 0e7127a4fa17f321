/*
 * Packs a printer's settings block, an optional fax list and an optional marking block into two
 * stored values, or passes them on to a document-properties file when a file name is given, and
 * unpacks them again. Saving builds both values in memory and writes them in one transaction.
 * Loading reads the raw bytes, checks them front to back and hands results over after the checks
 * have passed, so a refused value leaves the caller's block as it was. Blocks handed out are the
 * caller's to release with GlobalFree. The functions at the end choose between printer and
 * per-user storage by location.
 */
#include "core/stores/nondev.h"

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/devmode/dm_devmode.h"
#include "core/settings/ddm_blocks.h"
#include "core/stores/curuser.h"
#include "core/stores/nondev_internal.h"
#include "core/stores/pd_registry.h"
#include "platform/base/byteorder.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/registry.h"
#include "platform/system/transaction.h"

namespace {

// A stored value takes two names: one for its size, and one that is extended with a piece number,
// so N_Dev is kept as N_Dev1, N_Dev2 and so on.
constexpr const WCHAR* kNDev = u"N_Dev";
constexpr const WCHAR* kNDevSize = u"N_DevSize";
constexpr const WCHAR* kOrbInfo = u"ORBInfo";
constexpr const WCHAR* kOrbInfoSize = u"ORBInfoSize";

// A tag field of 16 bytes compared as a string: the text up to its terminator,
// which must lie inside the field.
bool tagIs(std::span<const std::uint8_t> field, std::u16string_view expected) {
  // Eight UTF-16 units fill the 16 bytes, so the caller has to pass a field at least that long.
  for (std::size_t i = 0; i < 8; ++i) {
    char16_t c = le_get16(field.data() + 2 * i);
    // A terminator is a match only where the expected text ends too: a stored NDEV does not match
    // NDEV001, because i is 4 and not 7.
    if (c == 0) return i == expected.size();
    if (i >= expected.size() || c != expected[i]) return false;
  }
  return false;
}

}  // namespace

// ---- Stored forms --------------------------------------------------------------

void nondev_PutTag(std::vector<BYTE>* out, std::u16string_view tag) {
  // The field starts as zeros and at most seven characters are copied, so the eighth unit stays
  // zero and gives tagIs the terminator it needs. A longer tag is cut to seven.
  BYTE field[16] = {};
  for (std::size_t i = 0; i < tag.size() && i < 7; ++i) {
    field[2 * i] = static_cast<BYTE>(tag[i]);
    field[2 * i + 1] = static_cast<BYTE>(tag[i] >> 8);
  }
  out->insert(out->end(), field, field + 16);
}

// The low byte goes first whatever the host's order: 0x5120 becomes 20 51 00 00.
void nondev_PutU32(std::vector<BYTE>* out, DWORD v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<BYTE>(v >> (8 * i)));
}

// nonDevDat must point to DDM_NONDEVDAT_SIZE bytes. A fax list is added by the caller directly
// behind this block without a length of its own; the parser takes whatever remains as the list.
void nondev_AppendNDev(std::vector<BYTE>* out, const BYTE* nonDevDat) {
  nondev_PutTag(out, u"NDEV001");
  nondev_PutU32(out, NONDEV_VERSION);
  nondev_PutU32(out, DDM_NONDEVDAT_SIZE);
  out->insert(out->end(), nonDevDat, nonDevDat + DDM_NONDEVDAT_SIZE);
}

void nondev_AppendOrbInfo(std::vector<BYTE>* out, const BYTE* marking, DWORD markingSize) {
  nondev_PutTag(out, u"ORBINFO");
  // Having no marking block still gives a complete record with length 0, so a later load finds the
  // value and can report that there is no block.
  nondev_PutU32(out, marking != nullptr ? markingSize : 0);
  if (marking != nullptr) out->insert(out->end(), marking, marking + markingSize);
}

// Checks the header and leaves the reader just behind the settings block, where a fax list may
// start. With a null nonDevDat it checks and skips the block without copying it.
bool nondev_ParseHeader(HANDLE printer, LeReader& r, BYTE* nonDevDat) {
  std::span<const std::uint8_t> tag;
  std::uint32_t version = 0, length = 0;
  if (!r.bytes(16, tag) || !r.u32(version) || !r.u32(length)) return false;
  // The length is compared with the bytes that remain before it is used, which is why the read
  // below needs no test of its result. A version above NONDEV_VERSION is refused outright.
  if (!tagIs(tag, u"NDEV001") || version > NONDEV_VERSION || length > r.remaining()) return false;
  // A block of this version is whole; a shorter one would leave part of the
  // caller's block undefined.
  if (version == NONDEV_VERSION && length < DDM_NONDEVDAT_SIZE) return false;
  std::span<const std::uint8_t> stored;
  r.bytes(length, stored);
  if (nonDevDat == nullptr) return true;
  // An older block is laid over the printer's defaults.
  if (version < NONDEV_VERSION && !nonDev_SetDefaultData(printer, nonDevDat)) return false;
  // A block longer than the destination is cut to fit. A shorter, older one covers the front and
  // leaves the defaults behind it: with 100 stored bytes, byte 100 onward stays default.
  std::memcpy(nonDevDat, stored.data(), std::min<std::size_t>(length, DDM_NONDEVDAT_SIZE));
  // The copy may have put an older version word here. It is replaced so that the block describes
  // the form it now has: 0x5120 is written as 0x20, then 0x51.
  nonDevDat[0] = static_cast<BYTE>(NONDEV_VERSION);
  nonDevDat[1] = static_cast<BYTE>(NONDEV_VERSION >> 8);
  return true;
}

// A length of 0 succeeds and leaves marking empty. Bytes behind the block stay in the reader and
// are not refused.
bool nondev_ParseOrb(LeReader& r, std::vector<BYTE>* marking) {
  std::span<const std::uint8_t> tag, block;
  std::uint32_t length = 0;
  if (!r.bytes(16, tag) || !r.u32(length) || !tagIs(tag, u"ORBINFO") || !r.bytes(length, block)) return false;
  marking->assign(block.begin(), block.end());
  return true;
}

bool nondev_ParseFax(LeReader& r, std::vector<BYTE>* fax) {
  std::span<const std::uint8_t> all;
  // The list is the last part of the value, so it takes everything left. It must reach through the
  // two-byte count, or the tag and count could not be read.
  if (!r.bytes(r.remaining(), all) || all.size() < offsetof(FaxListHeader, count) + 2) return false;
  if (!tagIs(all.first(16), u"TFAX001")) return false;
  std::size_t count = le_get16(all.data() + offsetof(FaxListHeader, count));
  // The count has to account for the exact size. Two entries make 2926 bytes, so a count of 1 or 3
  // over the same bytes is refused.
  if (all.size() != FaxListBytes(count)) return false;
  fax->assign(all.begin(), all.end());
  return true;
}

// An empty vector gets a one-byte block, so a null result can mean nothing but a failed
// allocation.
BYTE* nondev_ToGlobal(const std::vector<BYTE>& bytes) {
  auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, bytes.empty() ? 1 : bytes.size()));
  if (block != nullptr && !bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

// Both blocks are allocated before an output is written, so a failure leaves the outputs alone and
// keeps no memory. An absent or empty part is delivered as null, with a marking size of 0.
bool nondev_Deliver(const std::vector<BYTE>* fax, BYTE** faxList, const std::vector<BYTE>* marking, BYTE** markingOut,
                    DWORD* markingSize) {
  BYTE* faxBlock = nullptr;
  BYTE* markBlock = nullptr;
  if (faxList != nullptr && fax != nullptr && !fax->empty() && (faxBlock = nondev_ToGlobal(*fax)) == nullptr)
    return false;
  if (markingOut != nullptr && marking != nullptr && !marking->empty() &&
      (markBlock = nondev_ToGlobal(*marking)) == nullptr) {
    if (faxBlock != nullptr) GlobalFree(faxBlock);
    return false;
  }
  if (faxList != nullptr) *faxList = faxBlock;
  if (markingOut != nullptr) *markingOut = markBlock;
  if (markingSize != nullptr) *markingSize = markBlock != nullptr ? static_cast<DWORD>(marking->size()) : 0;
  return true;
}

// A null nonDevDat or faxList means that part is not wanted. Bytes behind the settings block are
// looked at only when faxList is given.
BOOL nonDev_ParseNDev(HANDLE printer, const BYTE* value, DWORD size, BYTE* nonDevDat, BYTE** faxList) {
  if (faxList != nullptr) *faxList = nullptr;
  if (value == nullptr) return FALSE;
  LeReader r{std::span<const std::uint8_t>(value, size)};
  // Parsing goes into a copy, because the header may be accepted and the fax list behind it still
  // refused.
  BYTE work[DDM_NONDEVDAT_SIZE];
  if (nonDevDat != nullptr) std::memcpy(work, nonDevDat, sizeof work);
  std::vector<BYTE> fax;
  if (!nondev_ParseHeader(printer, r, nonDevDat != nullptr ? work : nullptr)) return FALSE;
  if (faxList != nullptr && r.remaining() > 0 && !nondev_ParseFax(r, &fax)) return FALSE;
  if (!nondev_Deliver(&fax, faxList, nullptr, nullptr, nullptr)) return FALSE;
  if (nonDevDat != nullptr) std::memcpy(nonDevDat, work, sizeof work);
  return TRUE;
}

// TRUE with a null marking means a well-formed record that holds no block.
BOOL nonDev_ParseOrbInfo(const BYTE* value, DWORD size, BYTE** marking, DWORD* markingSize) {
  if (marking == nullptr || markingSize == nullptr) return FALSE;
  *marking = nullptr;
  *markingSize = 0;
  if (value == nullptr) return FALSE;
  LeReader r{std::span<const std::uint8_t>(value, size)};
  std::vector<BYTE> block;
  return nondev_ParseOrb(r, &block) && nondev_Deliver(nullptr, nullptr, &block, marking, markingSize);
}

// ---- Printer data ------------------------------------------------------------------

BOOL nonDev_SetDefaultData(HANDLE printer, BYTE* nonDevDat) {
  if (printer == nullptr || nonDevDat == nullptr) return FALSE;
  Finfo* finfo = cddd_Open(printer);
  if (finfo == nullptr) return FALSE;
  BOOL ok = FALSE;
  // The defaults are made as a whole devmode and the settings area is cut out of it. nonDevDat is
  // written on success only, while the devmode and finfo are released either way.
  if (BYTE* devmode = dmCreateKVTDEVMODE(KVTDM_FORM_FULL)) {
    if (cdm_SetDefaultDevmode(finfo, devmode, DDM_DEVMODE_FULL_SIZE, nullptr, u"DummyName") == 1) {
      std::memcpy(nonDevDat, devmode + DDM_NONDEVDAT_OFFSET, DDM_NONDEVDAT_SIZE);
      ok = TRUE;
    }
    dmFreeKVTDEVMODE(devmode);
  }
  cddd_Close(finfo);
  return ok;
}

// A non-empty file name sends everything to the file, even with a null printer; otherwise printer
// data is used. The unnamed Finfo and location have no influence. A part that is absent must be
// passed as null, since a non-null pointer with size 0 is refused.
BOOL nonDev_SaveNonDevDat(HANDLE printer, Finfo*, LPCWSTR fileName, int, const BYTE* faxList, DWORD faxListSize,
                          const BYTE* nonDevDat, const BYTE* marking, DWORD markingSize) {
  if (nonDevDat == nullptr || (marking != nullptr && markingSize == 0) || (faxList != nullptr && faxListSize == 0))
    return FALSE;
  if (fileName != nullptr && fileName[0] != 0)
    return nondev_SaveFile(fileName, faxList, faxListSize, nonDevDat, marking, markingSize);
  if (printer == nullptr) return FALSE;
  std::vector<BYTE> ndev, orb;
  nondev_AppendNDev(&ndev, nonDevDat);
  if (faxList != nullptr) ndev.insert(ndev.end(), faxList, faxList + faxListSize);
  nondev_AppendOrbInfo(&orb, marking, markingSize);
  // Both values in one unit, so they never come from two different saves.
  DWORD r = zk_transaction(true, [&]() -> DWORD {
    // An error returned from here makes the transaction take back what was already written, so a
    // failure in ORBInfo also undoes the new N_Dev.
    if (!pdChunk_Write(printer, ndev.data(), static_cast<DWORD>(ndev.size()), kNDev, kNDevSize) ||
        !pdChunk_Write(printer, orb.data(), static_cast<DWORD>(orb.size()), kOrbInfo, kOrbInfoSize))
      return ERROR_WRITE_FAULT;
    return ERROR_SUCCESS;
  });
  return r == ERROR_SUCCESS;
}

BOOL nonDev_LoadNonDevDat(HANDLE printer, Finfo*, LPCWSTR fileName, int, BYTE** faxList, BYTE* nonDevDat,
                          BYTE** marking, DWORD* markingSize) {
  // Cleared ahead of the checks, so a refusal below does not leave the caller holding old pointers
  // or an old size.
  if (faxList != nullptr) *faxList = nullptr;
  if (marking != nullptr) *marking = nullptr;
  if (markingSize != nullptr) *markingSize = 0;
  if (marking != nullptr && markingSize == nullptr) return FALSE;
  if (fileName != nullptr && fileName[0] != 0)
    return nondev_LoadFile(printer, fileName, faxList, nonDevDat, marking, markingSize);
  if (printer == nullptr) return FALSE;
  std::vector<BYTE> ndev, orb;
  DWORD r = zk_transaction(false, [&]() -> DWORD {
    if (!pdChunk_ReadAll(printer, kNDev, kNDevSize, &ndev)) return ERROR_FILE_NOT_FOUND;
    // ORBInfo is read on request only, so a missing or damaged one does not stop a load that
    // passes a null marking.
    if (marking != nullptr && !pdChunk_ReadAll(printer, kOrbInfo, kOrbInfoSize, &orb)) return ERROR_FILE_NOT_FOUND;
    return ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return FALSE;
  BYTE work[DDM_NONDEVDAT_SIZE];
  if (nonDevDat != nullptr) std::memcpy(work, nonDevDat, sizeof work);
  LeReader reader{std::span<const std::uint8_t>(ndev.data(), ndev.size())};
  std::vector<BYTE> fax, block;
  if (!nondev_ParseHeader(printer, reader, nonDevDat != nullptr ? work : nullptr)) return FALSE;
  if (faxList != nullptr && reader.remaining() > 0 && !nondev_ParseFax(reader, &fax)) return FALSE;
  if (marking != nullptr) {
    LeReader orbReader{std::span<const std::uint8_t>(orb.data(), orb.size())};
    if (!nondev_ParseOrb(orbReader, &block)) return FALSE;
  }
  // Nothing has reached the caller until here. The settings block is copied after these
  // allocations, the last step that can fail.
  if (!nondev_Deliver(&fax, faxList, &block, marking, markingSize)) return FALSE;
  if (nonDevDat != nullptr) std::memcpy(nonDevDat, work, sizeof work);
  return TRUE;
}

BOOL nonDev_LoadFaxData_v1(HANDLE printer, BYTE** data, DWORD* size) {
  if (data != nullptr) *data = nullptr;
  if (size != nullptr) *size = 0;
  if (printer == nullptr || data == nullptr || size == nullptr) return FALSE;
  return local_LoadRegistryLocalMachine(printer, data, size, u"FaxSendList", u"FaxSendListSize");
}

// ---- The fax sheet's record ---------------------------------------------------------

BOOL uiNonDev_SaveNonDevDat(HANDLE printer, Finfo* finfo, LPCWSTR fileName, int location, const FaxDialogData* sheet,
                            const BYTE* nonDevDat, const BYTE* marking, DWORD markingSize) {
  bool haveFile = fileName != nullptr && fileName[0] != 0;
  if ((printer == nullptr && !haveFile) || nonDevDat == nullptr) return FALSE;
  std::vector<BYTE> fax;
  if (sheet != nullptr) {
    // A sheet without a destination chain counts as zero entries and still stores a list of that
    // size; a null sheet stores no list at all.
    DWORD listed = sheet->destinations != nullptr ? uiComChainListGetTblNum(sheet->destinations) : 0;
    // The list keeps its count in 16 bits, where 65536 entries would turn into 0.
    if (listed > 0xFFFF) return FALSE;
    WORD count = static_cast<WORD>(listed);
    fax.assign(FaxListBytes(count), 0);
    if (!local_ConvFaxDataListToArray(count, *sheet, fax.data(), fax.size())) return FALSE;
  }
  return nonDev_SaveNonDevDat(printer, finfo, fileName, location, fax.empty() ? nullptr : fax.data(),
                              static_cast<DWORD>(fax.size()), nonDevDat, marking, markingSize);
}

BOOL uiNonDev_LoadNonDevDat(HANDLE printer, Finfo* finfo, LPCWSTR fileName, int location, FaxDialogData* sheet,
                            BYTE* nonDevDat, BYTE** marking, DWORD* markingSize) {
  BYTE* fax = nullptr;
  if (!nonDev_LoadNonDevDat(printer, finfo, fileName, location, sheet != nullptr ? &fax : nullptr, nonDevDat, marking,
                            markingSize))
    return FALSE;
  // Without a stored fax list the call succeeds and the sheet is not touched.
  if (fax == nullptr) return TRUE;
  DWORD size = static_cast<DWORD>(GlobalSize(fax));
  FaxAddressInfo* info = CreateFaxAddressInfoFromMem(printer, nullptr, size, fax, nullptr);
  BOOL ok = info != nullptr && local_ConvFaxDataArrayToList(info, sheet);
  DeleteFaxAddressInfo(info);
  GlobalFree(fax);
  return ok;
}

// ---- Value layer ----------------------------------------------------------------------

BOOL local_SaveRegistryLocalMachine(HANDLE printer, const void* data, DWORD size, LPCWSTR valueName, LPCWSTR sizeName) {
  return pdChunk_Write(printer, data, size, valueName, sizeName);
}

BOOL local_LoadRegistryLocalMachine(HANDLE printer, BYTE** data, DWORD* size, LPCWSTR valueName, LPCWSTR sizeName) {
  if (data == nullptr || size == nullptr) return FALSE;
  *data = nullptr;
  *size = 0;
  std::vector<BYTE> bytes;
  if (!pdChunk_ReadAll(printer, valueName, sizeName, &bytes)) return FALSE;
  BYTE* block = nondev_ToGlobal(bytes);
  if (block == nullptr) return FALSE;
  *data = block;
  *size = static_cast<DWORD>(bytes.size());
  return TRUE;
}

BOOL local_SaveRegistryCurrentUser(HANDLE printer, Finfo* finfo, const void* data, DWORD size, LPCWSTR valueName,
                                   LPCWSTR sizeName) {
  // Null data is accepted with size 0 only.
  if (valueName == nullptr || sizeName == nullptr || (data == nullptr && size != 0)) return FALSE;
  DWORD r = zk_transaction(true, [&]() -> DWORD {
    // The size is stored beside the data, in the same transaction, so that loading can compare the
    // two.
    return SaveCurrentUserData(printer, finfo, &size, sizeof size, REG_DWORD, nullptr, sizeName) &&
                   SaveCurrentUserData(printer, finfo, data, size, REG_BINARY, nullptr, valueName)
               ? ERROR_SUCCESS
               : ERROR_WRITE_FAULT;
  });
  return r == ERROR_SUCCESS;
}

BOOL local_LoadRegistryCurrentUser(HANDLE printer, Finfo* finfo, BYTE** data, DWORD* size, LPCWSTR valueName,
                                   LPCWSTR sizeName) {
  if (data == nullptr || size == nullptr) return FALSE;
  *data = nullptr;
  *size = 0;
  if (valueName == nullptr || sizeName == nullptr) return FALSE;
  DWORD stored = 0;
  BYTE* block = nullptr;
  DWORD blockSize = 0;
  DWORD r = zk_transaction(false, [&]() -> DWORD {
    // The two loaders report success as 0, unlike the savers above, whose results count as true or
    // false.
    if (LoadCurrentUserData(printer, finfo, &stored, sizeof stored, nullptr, sizeName) != 0)
      return ERROR_FILE_NOT_FOUND;
    return local_LoadCurrentUserData(printer, finfo, &block, &blockSize, nullptr, nullptr, valueName) == 0
               ? ERROR_SUCCESS
               : ERROR_FILE_NOT_FOUND;
  });
  // The bytes read must match the recorded size: 5000 recorded against 4096 read is a refusal. A
  // block allocated by then is freed here, because the caller receives none.
  if (r != ERROR_SUCCESS || blockSize != stored) {
    if (block != nullptr) GlobalFree(block);
    return FALSE;
  }
  *data = block;
  *size = blockSize;
  return TRUE;
}

BOOL local_SaveRegistry(int location, HANDLE printer, Finfo* finfo, const void* data, DWORD size, LPCWSTR valueName,
                        LPCWSTR sizeName) {
  if (location == NONDEV_LOCATION_PRINTER)
    return local_SaveRegistryLocalMachine(printer, data, size, valueName, sizeName);
  if (location == NONDEV_LOCATION_USER)
    return local_SaveRegistryCurrentUser(printer, finfo, data, size, valueName, sizeName);
  return FALSE;
}

// A location that is neither of the two returns before data and size are cleared, so the outputs
// mean something only after TRUE.
BOOL local_LoadRegistry(int location, HANDLE printer, Finfo* finfo, BYTE** data, DWORD* size, LPCWSTR valueName,
                        LPCWSTR sizeName) {
  if (location == NONDEV_LOCATION_PRINTER)
    return local_LoadRegistryLocalMachine(printer, data, size, valueName, sizeName);
  if (location == NONDEV_LOCATION_USER)
    return local_LoadRegistryCurrentUser(printer, finfo, data, size, valueName, sizeName);
  return FALSE;
}
