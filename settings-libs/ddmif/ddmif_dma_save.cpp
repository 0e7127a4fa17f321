// The devmode-access back end's save: the devmode, the non-devmode, marking
// and secure-print blocks, the printer data, the user settings, the lists and
// the font table, for all users or for the current user.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings/ddm_blocks.h"
#include "core/stores/curuser.h"
#include "core/stores/fax_list.h"
#include "core/stores/pd_registry.h"
#include "platform/spooler/spooler.h"
#include "platform/system/registry.h"
#include "settings-libs/ddmif/ddmif_dma.h"

namespace {

// Puts a connection's state back into storage: the devmode through the spooler's SetPrinter calls,
// the blocks and lists into the printer's data or the current user's registry. ddmDma_Save drives
// the helpers above it and picks the place of each part from the driver version, the mode and
// forUser. The devmode goes first, then the blocks, the user settings, the lists and the font
// table. Each step writes at once, and the first failure ends the save with DDMIF_ERR_ARG. The
// printer handle sits in a guard whose destructor closes it on those early returns.
struct OpenedPrinter {
  HANDLE h = nullptr;
  ~OpenedPrinter() {
    if (h != nullptr) ClosePrinter(h);
  }
};

bool storeDevmode(DdmDmaConn* c, HANDLE printer) {
  const DWORD version = ddmDma_DriverVersion(c);
  auto* dm = reinterpret_cast<DEVMODEW*>(c->s.devmode.data());
  if (version == 3) {
    // Level 9 is the current user's default devmode and level 8 the printer-wide one. Both
    // structures hold a single devmode pointer, so PRINTER_INFO_8W serves for either.
    PRINTER_INFO_8W info{dm};
    return SetPrinterW(printer, ddmDma_Mode(c) == 1 ? 9 : 8, reinterpret_cast<LPBYTE>(&info), 0) == TRUE;
  }
  DWORD need = 0;
  if (version == 2) {
    // Called without a buffer to learn the size. If it gives none, need stays 0 and the check
    // below returns before the block is read as a structure.
    GetPrinterW(printer, 2, nullptr, 0, &need);
    std::vector<BYTE> block(need);
    if (need < sizeof(PRINTER_INFO_2W) || !GetPrinterW(printer, 2, block.data(), need, &need)) return false;
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(block.data());
    // Apart from the two pointers set here, the fields go back as GetPrinterW gave them.
    info->pDevMode = dm;
    info->pSecurityDescriptor = nullptr;  // the printer's security stays as it is
    return SetPrinterW(printer, 2, block.data(), 0) == TRUE;
  }
  GetPrinterA(printer, 2, nullptr, 0, &need);
  std::vector<BYTE> block(need);
  if (need < sizeof(PRINTER_INFO_2A) || !GetPrinterA(printer, 2, block.data(), need, &need)) return false;
  auto* info = reinterpret_cast<PRINTER_INFO_2A*>(block.data());
  info->pDevMode = c->s.devmode.data();
  info->pSecurityDescriptor = nullptr;
  return SetPrinterA(printer, 2, block.data(), 0) == TRUE;
}

// The N_Dev block: head, NonDevDat, and the fax header with every record not
// flagged deleted (the header's count then says how many follow, so a reader
// that checks the count against the bytes takes the list).
std::vector<BYTE> nDevBlock(DdmDmaConn* c) {
  // The head is 24 bytes: a 16-byte tag, the version at 16 and the NonDevDat length at 20. A
  // stored block lends its first 20 bytes, which keeps its tag and version, while the length is
  // written new.
  std::vector<BYTE> out(24, 0);
  if (c->s.nDev && c->s.nDev->size() >= 24) std::memcpy(out.data(), c->s.nDev->data(), 20);
  else {
    const char16_t tag[] = u"NDEV001";
    // Seven characters and the closing zero at two bytes each make 16 bytes, which fills the tag
    // right up to the version.
    std::memcpy(out.data(), tag, sizeof tag);
    const DWORD version = 0x5120;
    std::memcpy(out.data() + 16, &version, 4);
  }
  const DWORD length = DDM_NONDEVDAT_SIZE;
  std::memcpy(out.data() + 20, &length, 4);
  // ddmDma_ReadDevmode leaves room for the NonDevDat straight behind the devmode in one buffer, so
  // the devmode's size is its offset.
  const BYTE* nonDevDat = c->s.devmode.data() + ddmDma_DevmodeSize(c);
  out.insert(out.end(), nonDevDat, nonDevDat + DDM_NONDEVDAT_SIZE);
  const DmaFuncTable& f = c->fn();
  if (f.queryStructSize != nullptr && f.getFaxAddressNum != nullptr && c->s.faxHeader) {
    // Kept as an offset, because the inserts below may move the vector's memory and leave a
    // pointer dangling.
    const std::size_t headAt = out.size();
    out.insert(out.end(), c->s.faxHeader->begin(), c->s.faxHeader->end());
    DdmList& l = c->s.lists[0];
    WORD written = 0;
    for (DWORD i = 0; i < l.count(); ++i) {
      if (l.flags[i] == DMA_RECORD_DELETED) continue;
      out.insert(out.end(), l.record(i), l.record(i) + l.recordSize);
      ++written;
    }
    // The count is known after the loop and is patched into the copied header: three records with
    // one deleted give 2. A header of another size is copied unpatched.
    if (c->s.faxHeader->size() == FAX_HEADER_BYTES)
      std::memcpy(out.data() + headAt + offsetof(FaxListHeader, count), &written, 2);
  }
  return out;
}

bool storeBlock(DdmDmaConn* c, HANDLE printer, bool perUser, const DdmBlock& block, const char16_t* value,
                const char16_t* sizeName) {
  // An absent block counts as stored, so the save goes on and whatever the store holds stays
  // there.
  if (!block) return true;
  if (perUser) return ddmDma_SaveUser(c, printer, block, value, sizeName);
  return pdChunk_Write(printer, block->data(), static_cast<DWORD>(block->size()), value, sizeName) == TRUE;
}

std::u16string recordName(DdmDmaConn* c, DdmList& l, DWORD i, DWORD kind) {
  char name[MAX_PATH] = {};
  DWORD size = sizeof name;
  // An empty result means the library could not name the record; storeNamedList then passes over
  // it without failing.
  if (c->fn().getNameFromInfo(l.record(i), kind, &size, name) != DDMIF_OK) return {};
  return ddm_Wide(std::string_view(name, strnlen(name, sizeof name)));
}

// A per-user sub key's list: deleted records' values removed, the others written by name.
bool storeNamedList(DdmDmaConn* c, HANDLE printer, DdmList& l, DWORD kind, bool stamps) {
  // The count includes records flagged deleted, so a list with nothing but deleted records still
  // goes on and has its values removed.
  if (l.count() == 0) return true;
  Finfo* finfo = c->finfo(printer);
  WCHAR keyName[MAX_PATH];
  if (finfo == nullptr) return false;
  const BOOL named = stamps ? GetCurrentUserStampKey(printer, finfo, keyName, MAX_PATH, 0)
                            : GetCurrentUserPpMgnKey(printer, finfo, keyName, MAX_PATH);
  HKEY key = nullptr;
  if (!named || RegCreateKeyExW(HKEY_CURRENT_USER, keyName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
                    ERROR_SUCCESS) {
    return false;
  }
  bool ok = true;
  for (DWORD i = 0; i < l.count() && ok; ++i) {
    const std::u16string name = recordName(c, l, i, kind);
    if (name.empty()) continue;
    // The result is not looked at: a record deleted before it was ever stored has no value here,
    // and that must not fail the save.
    if (l.flags[i] == DMA_RECORD_DELETED)
      RegDeleteValueW(key, name.c_str());
    else
      ok = RegSetValueExW(key, name.c_str(), 0, REG_BINARY, l.record(i), l.recordSize) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return ok;
}

// Senders are stored under running numbers, so the key is emptied and written again. Of three
// senders with the second deleted, the first becomes KVT_FAX_SENDER1 and the third
// KVT_FAX_SENDER2.
bool storeSenders(DdmList& l, const char16_t* keyName) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The names are gathered before anything is deleted, since deleting during the enumeration would
  // shift the indexes and skip values.
  std::vector<std::u16string> old;
  for (DWORD i = 0;; ++i) {
    WCHAR name[MAX_PATH];
    DWORD chars = MAX_PATH;
    const LSTATUS r = RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r == ERROR_SUCCESS) old.emplace_back(name, chars);
  }
  for (const auto& name : old) RegDeleteValueW(key, name.c_str());
  bool ok = true;
  int counter = 0;
  for (DWORD i = 0; i < l.count() && ok; ++i) {
    if (l.flags[i] == DMA_RECORD_DELETED) continue;
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", "KVT_FAX_SENDER", ++counter);
    ok = RegSetValueExW(key, ddm_Wide(name).c_str(), 0, REG_BINARY, l.record(i), l.recordSize) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return ok;
}

}  // namespace

int ddmDma_Save(DdmDmaConn* c, bool forUser) {
  const DWORD version = ddmDma_DriverVersion(c);
  const DWORD mode = ddmDma_Mode(c);
  // A version 3 connection in mode 0 works on the printer-wide settings, so a save for the user is
  // refused before the printer is opened.
  if (version == 3 && mode == 0 && forUser) return DDMIF_ERR_ARG;
  OpenedPrinter p;
  // A save for all users changes the printer itself and asks for full access; without that right
  // the open fails and nothing is written.
  PRINTER_DEFAULTSA defaults{nullptr, nullptr, forUser ? PRINTER_ACCESS_USE : PRINTER_ALL_ACCESS};
  if (!OpenPrinterA(c->s.printerName, &p.h, &defaults)) return DDMIF_ERR_ARG;
  const DmaFuncTable& f = c->fn();
  const bool perUserBlocks = version == 3 && mode == 1;
  // For versions 0 and 2 the devmode and these blocks belong to the printer, so a user's save
  // leaves them out and goes on to the user settings and lists.
  if (!(forUser && (version == 0 || version == 2))) {
    if (!storeDevmode(c, p.h)) return DDMIF_ERR_ARG;
    const DdmBlock nDev = nDevBlock(c);
    if (!storeBlock(c, p.h, perUserBlocks, nDev, u"N_Dev", u"N_DevSize") ||
        !storeBlock(c, p.h, perUserBlocks, c->s.orbInfo, u"ORBInfo", u"ORBInfoSize") ||
        !storeBlock(c, p.h, perUserBlocks, c->s.spInfo, u"SPInfo", u"SPInfoSize")) {
      return DDMIF_ERR_ARG;
    }
    // Taken over once all three blocks are stored, so the next save builds its head from the block
    // written here.
    c->s.nDev = nDev;
    if (!forUser && !pdChunk_Write(p.h, c->s.printerData.data(), static_cast<DWORD>(c->s.printerData.size()),
                                   u"PrinterData", u"PrinterDataSize")) {
      return DDMIF_ERR_ARG;
    }
  }
  if (f.getUserSettingInfo != nullptr) {
    DWORD size = 0;
    // The null buffer asks for the size, and the limit is checked before memory is taken. The
    // second call may report fewer bytes; the block is then cut to that.
    f.getUserSettingInfo(c->handle(), nullptr, &size);
    if (size == 0 || size > PD_DOCPROP_MAX) return DDMIF_ERR_ARG;
    std::vector<BYTE> block(size);
    if (f.getUserSettingInfo(c->handle(), block.data(), &size) != DDMIF_OK || size > block.size())
      return DDMIF_ERR_ARG;
    block.resize(size);
    // A user with no stored value whose settings equal the block held in the state gets none
    // written. Once a value exists, it is written again even if unchanged.
    const bool stored = ddmDma_LoadUser(c, p.h, u"UserSettingInfo", nullptr).has_value();
    if (stored || !c->s.userBlock || *c->s.userBlock != block) {
      if (!ddmDma_SaveUser(c, p.h, block, u"UserSettingInfo", nullptr)) return DDMIF_ERR_ARG;
    }
  }
  if (f.getNameFromInfo != nullptr) {
    DdmList& margins = c->s.lists[ddm_ListIndex(DDMIF_KIND_PAPER_MARGIN)];
    DWORD marginSetting = 1;
    const bool chunkedMargins = version == 3 && mode == 0 &&
                                f.getValue(c->handle(), 4110, &marginSetting) == DDMIF_OK && marginSetting != 1;
    if (chunkedMargins) {
      // The array replaces the stored one whole, so leaving a deleted record out is enough to
      // remove it.
      std::vector<BYTE> array;
      for (DWORD i = 0; i < margins.count(); ++i)
        if (margins.flags[i] != DMA_RECORD_DELETED)
          array.insert(array.end(), margins.record(i), margins.record(i) + margins.recordSize);
      if (!pdChunk_Write(p.h, array.data(), static_cast<DWORD>(array.size()), u"PaperMarginArray",
                         u"PaperMarginArraySize")) {
        return DDMIF_ERR_ARG;
      }
    } else if (!storeNamedList(c, p.h, margins, DDMIF_KIND_PAPER_MARGIN, false)) {
      return DDMIF_ERR_ARG;
    }
    if (!storeNamedList(c, p.h, c->s.lists[ddm_ListIndex(DDMIF_KIND_STAMP)], DDMIF_KIND_STAMP, true) ||
        !storeSenders(c->s.lists[ddm_ListIndex(DDMIF_KIND_FAX_SENDER)], DDM_SENDER_KEY) ||
        !storeSenders(c->s.lists[ddm_ListIndex(DDMIF_KIND_FAX_SENDER2)], DDM_SENDER2_KEY)) {
      return DDMIF_ERR_ARG;
    }
  }
  if (!forUser && c->s.fontTable) {
    const std::vector<BYTE>& t = *c->s.fontTable;
    if (!c->narrow) {
      if (!pdChunk_Write(p.h, t.data(), static_cast<DWORD>(t.size()), u"FontSubTable", u"FontSubTableSize"))
        return DDMIF_ERR_ARG;
    } else {
      // The narrow form is two plain printer values. ddmDma_LoadFontTable accepts the table if its
      // byte count equals the size stored here.
      const DWORD size = static_cast<DWORD>(t.size());
      if (SetPrinterDataW(p.h, const_cast<LPWSTR>(u"FontSubTable"), REG_BINARY, const_cast<BYTE*>(t.data()), size) !=
              ERROR_SUCCESS ||
          SetPrinterDataW(p.h, const_cast<LPWSTR>(u"FontSubTableSize"), REG_DWORD,
                          reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&size)), 4) != ERROR_SUCCESS) {
        return DDMIF_ERR_ARG;
      }
    }
  }
  ddmDma_Sync(c);
  return DDMIF_OK;
}
