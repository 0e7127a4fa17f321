// The devmode-access back end: connection and termination. The connection
// reads the printer's devmode, printer data, non-devmode, marking and
// secure-print blocks, user settings, data-set lists and font table into
// blocks it owns, and binds the printer's devmode-access library.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/devmode/cddd.h"
#include "core/settings/ddm_blocks.h"
#include "core/stores/curuser.h"
#include "core/stores/fax_list.h"
#include "core/stores/nondev.h"
#include "core/stores/pd_registry.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/files.h"
#include "platform/system/module.h"
#include "platform/system/profile.h"
#include "platform/system/registry.h"
#include "platform/system/resource.h"
#include "settings-libs/ddmif/ddmif_dma.h"

namespace {

// Opens a connection in stages that build on each other, and closes it. ddmDma_Connect asks the
// spooler about the driver, finds the devmode-access library's name in the configuration library
// or the table file, binds its exports and reads the stored settings. The data lives in the blocks
// of c->s; the handle passed to the library only points into them, so ddmDma_Sync must run after
// blocks change and before the library is called. ddmDma_Open answers a failed stage with
// ddmDma_Close, which is why the printer handle and the library go into the connection before a
// later stage can fail.
constexpr const char* kX64Environment = "Windows x64";
constexpr UINT kLibraryNameString = 32766;
// The table file's value is read into 13 characters: a longer name is refused,
// not cut.
constexpr std::size_t kTableNameChars = 12;

// The printer's ID for the per-user key, or none.
bool hasPrnId(HANDLE printer) {
  BYTE id[PRNID_BYTES];
  return getPRNID(printer, id) == TRUE;
}

// The user's copy wins only when the caller asks for it and the printer has an ID; if it is
// absent, the printer's own value is read. No value means that neither could be loaded.
DdmBlock loadStored(DdmDmaConn* c, HANDLE printer, const char16_t* value, const char16_t* sizeName, bool perUserFirst) {
  if (perUserFirst && hasPrnId(printer)) {
    if (auto block = ddmDma_LoadUser(c, printer, value, sizeName)) return block;
  }
  std::vector<BYTE> data;
  if (pdChunk_ReadAll(printer, value, sizeName, &data)) return data;
  return std::nullopt;
}

}  // namespace

std::string ddm_Narrow(std::u16string_view text) {
  std::string out;
  return zk_u16_to_acp(text, &out) ? out : std::string();
}

std::u16string ddm_Wide(std::string_view text) {
  std::u16string out;
  return zk_acp_to_u16(text, &out) ? out : std::u16string();
}

bool ddm_IsPlainFileName(std::string_view name) {
  // The name is appended to the driver directory to load a library, so anything that could lead
  // out of that folder is refused, "." and ".." included.
  if (name.empty() || name == "." || name == "..") return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || ch == '\\' || ch == '/' || ch == ':' || ch == '*' || ch == '?' || ch == '"' || ch == '<' ||
        ch == '>' || ch == '|') {
      return false;
    }
  }
  return true;
}

// For example, "ABC 12 PS" becomes "ABC_12_PS".
std::string ddm_TableKey(std::string_view driverName) {
  std::string key(driverName);
  for (char& ch : key)
    if (ch == ' ') ch = '_';
  return key;
}

int ddm_TableLibraryName(const std::u16string& tableFile, std::string_view driverName, std::string* name) {
  WCHAR buffer[MAX_PATH] = {};
  const std::u16string key = ddm_Wide(ddm_TableKey(driverName));
  if (key.empty()) return DDMIF_ERR_ARG;
  const DWORD n =
      GetPrivateProfileStringW(u"DMAccessDLL", key.c_str(), u"NotFound", buffer, MAX_PATH, tableFile.c_str());
  const std::string text = ddm_Narrow(std::u16string_view(buffer, n));
  // "abcdefgh.dll" has 12 characters and passes; one letter more is refused. A return of MAX_PATH
  // - 1 is how the profile call reports a cut value. The caller's name is written only on success.
  if (text.empty() || text == "NotFound" || text.size() > kTableNameChars || n >= MAX_PATH - 1 ||
      !ddm_IsPlainFileName(text)) {
    return DDMIF_ERR_ARG;
  }
  *name = text;
  return DDMIF_OK;
}

DdmBlock ddmDma_LoadUser(DdmDmaConn* c, HANDLE printer, const char16_t* value, const char16_t* sizeName) {
  Finfo* finfo = c->finfo(printer);
  if (finfo == nullptr) return std::nullopt;
  BYTE* data = nullptr;
  DWORD size = 0;
  DdmBlock out;
  DWORD type = 0;
  // The two loaders report success differently, TRUE for the one with a size name and 0 for the
  // other. Either may hand back a global block, which is copied and then freed here, also when the
  // load failed.
  const bool ok = sizeName != nullptr
                      ? local_LoadRegistryCurrentUser(printer, finfo, &data, &size, value, sizeName) == TRUE
                      : local_LoadCurrentUserData(printer, finfo, &data, &size, &type, nullptr, value) == 0;
  if (ok && data != nullptr) out = std::vector<BYTE>(data, data + size);
  if (data != nullptr) GlobalFree(data);
  return out;
}

// Opened on first use and kept until ddmDma_Close. A failed open leaves the field null, so the
// next call tries again.
Finfo* DdmDmaConn::finfo(HANDLE printer) {
  if (finfoHandle == nullptr) finfoHandle = cddd_Open(printer);
  return finfoHandle;
}

// Writes the address and size of each block in c->s into the handle, which owns none of them. Run
// it after anything that may resize, replace or drop a block, or the library follows a stale
// pointer. An absent optional block becomes null, with size 0 where the handle has a size for it.
void ddmDma_Sync(DdmDmaConn* c) {
  c->with([&](auto& h) {
    DdmDmaState& s = c->s;
    h.devmode = s.devmode.data();
    h.printerData = s.printerData.data();
    h.faxHeader = s.faxHeader ? s.faxHeader->data() : nullptr;
    // The x86 layout packs the lists at 4 bytes: they are copied, never stored through a pointer.
    BYTE* lists[DDM_LISTS] = {reinterpret_cast<BYTE*>(&h.faxAddresses), reinterpret_cast<BYTE*>(&h.paperMargins),
                              reinterpret_cast<BYTE*>(&h.stamps), reinterpret_cast<BYTE*>(&h.faxSenders),
                              reinterpret_cast<BYTE*>(&h.faxSenders2)};
    // The array's order fixes what each index of s.lists means: 0 is the fax addresses, which
    // ddmDma_TakeNDev fills and ddmDma_SetBlob empties. Changing it here alone would hand the
    // library one list as another.
    for (int i = 0; i < DDM_LISTS; ++i) {
      DdmList& l = s.lists[i];
      const DmaDataList list{l.count(), l.recordSize, l.flags.empty() ? nullptr : l.flags.data(),
                             l.records.empty() ? nullptr : l.records.data()};
      std::memcpy(lists[i], &list, sizeof list);
    }
    // Member by member: the x86 layout packs its pointers at 4 bytes.
    auto at = [](DdmBlock& b) { return b ? b->data() : nullptr; };
    auto size = [](const DdmBlock& b) { return b ? static_cast<DWORD>(b->size()) : 0; };
    h.nDev = at(s.nDev);
    h.nDevSize = size(s.nDev);
    h.orbInfo = at(s.orbInfo);
    h.orbInfoSize = size(s.orbInfo);
    h.fontTable = at(s.fontTable);
    h.fontTableSize = size(s.fontTable);
    h.userBlock = at(s.userBlock);
    h.userBlockSize = size(s.userBlock);
    h.spInfo = at(s.spInfo);
    h.spInfoSize = size(s.spInfo);
    h.docPropFileName = s.docPropFileName.empty() ? nullptr : s.docPropFileName.data();
    h.printerDataSize = static_cast<DWORD>(s.printerData.size());
  });
}

// Also called for a connection that failed halfway, so each resource is tested before it is
// released. The function table is dead once the library is freed.
void ddmDma_Close(DdmDmaConn* c) {
  ddmDma_DropDocPropFile(c);
  HMODULE library = c->with([](auto& h) { return h.library; });
  if (library != nullptr) FreeLibrary(library);
  if (c->finfoHandle != nullptr) cddd_Close(c->finfoHandle);
  if (c->printer != nullptr) ClosePrinter(c->printer);
  delete c;
}

bool ddmDma_TakeNDev(DdmDmaConn* c, HANDLE printer, DWORD devmodeSize, DWORD headerSize, DWORD faxRecordSize) {
  // The sum is made in size_t, so a large devmodeSize cannot wrap it in a 64-bit build. The
  // NonDevDat is written straight into the devmode block behind its first devmodeSize bytes, so
  // that room must exist already.
  if (c->s.devmode.size() < std::size_t{devmodeSize} + DDM_NONDEVDAT_SIZE) return false;
  BYTE* nonDevDat = c->s.devmode.data() + devmodeSize;
  BYTE* faxList = nullptr;
  // The core's reader checks every stored length and the fax count against
  // the bytes there.
  if (c->s.nDev) {
    if (!nonDev_ParseNDev(printer, c->s.nDev->data(), static_cast<DWORD>(c->s.nDev->size()), nonDevDat, &faxList))
      return false;
  } else if (!nonDev_SetDefaultData(printer, nonDevDat)) {
    return false;
  }
  DdmList& l = c->s.lists[0];
  l.recordSize = faxRecordSize;
  l.flags.clear();
  l.records.clear();
  c->s.faxHeader.reset();
  if (faxList != nullptr) {
    WORD count = 0;
    std::memcpy(&count, faxList + offsetof(FaxListHeader, count), sizeof count);
    // The stored list is taken only when the library uses the same header and entry sizes as the
    // core and the global block really holds the counted entries. Otherwise its records would be
    // read at the wrong offsets; the list then stays empty.
    if (headerSize == FAX_HEADER_BYTES && faxRecordSize == FAX_ENTRY_BYTES &&
        GlobalSize(faxList) >= FaxListBytes(count)) {
      c->s.faxHeader = std::vector<BYTE>(faxList, faxList + FAX_HEADER_BYTES);
      l.records.assign(faxList + FAX_HEADER_BYTES, faxList + FaxListBytes(count));
      l.flags.assign(count, DMA_RECORD_IN_USE);
    }
    GlobalFree(faxList);
  }
  // A library that has a fax header still needs one when none was taken. It is zeroed, and when
  // the size is the core's it also gets the tag, 7 characters of 2 bytes without a terminator, so
  // 14 bytes.
  if (!c->s.faxHeader && headerSize != 0) {
    c->s.faxHeader = std::vector<BYTE>(headerSize, 0);
    if (headerSize == FAX_HEADER_BYTES) {
      FaxListHeader head{};
      std::memcpy(head.tag, u"TFAX001", 7 * sizeof(WCHAR));
      std::memcpy(c->s.faxHeader->data(), &head, sizeof head);
    }
  }
  return true;
}

// The steps of a connection; any failure frees what was made (the caller
// deletes the connection through ddmDma_Close).
static int ddmDma_Connect(DdmDmaConn* c, const char* printerName, DWORD mode) {
  // The strict length limit leaves room for the NUL when the name is copied into the handle's
  // zeroed field.
  if (mode > 1 || std::strlen(printerName) >= DDMIF_NAME_BYTES) return DDMIF_ERR_ARG;
  std::string name(printerName);
  if (!OpenPrinterA(name.data(), &c->printer, nullptr)) return DDMIF_ERR_ARG;
  HANDLE printer = c->printer;

  DWORD need = 0;
  GetPrinterDriverA(printer, nullptr, 3, nullptr, 0, &need);
  std::vector<BYTE> driverInfo(need);
  if (need < sizeof(DRIVER_INFO_3A) || !GetPrinterDriverA(printer, nullptr, 3, driverInfo.data(), need, &need))
    return DDMIF_ERR_ARG;
  // The strings of this structure lie in driverInfo, as those of the printer structure lie in
  // printerInfo, so both vectors must stay unchanged while they are used.
  const auto* di = reinterpret_cast<const DRIVER_INFO_3A*>(driverInfo.data());
  need = 0;
  GetPrinterA(printer, 2, nullptr, 0, &need);
  std::vector<BYTE> printerInfo(need);
  if (need < sizeof(PRINTER_INFO_2A) || !GetPrinterA(printer, 2, printerInfo.data(), need, &need))
    return DDMIF_ERR_ARG;
  const auto* pi = reinterpret_cast<const PRINTER_INFO_2A*>(printerInfo.data());
  // 1024 is folded into 0, the version that selects the narrow layout and the driver directory
  // without a subfolder.
  DWORD version = di->cVersion == 1024 ? 0 : di->cVersion;
  if (version != 0 && version != 2 && version != 3) return DDMIF_ERR_ARG;
  if (pi->pDriverName == nullptr || std::strlen(pi->pDriverName) >= DDMIF_NAME_BYTES) return DDMIF_ERR_ARG;
  c->environment = di->pEnvironment != nullptr ? di->pEnvironment : "";
  c->configFile = di->pConfigFile != nullptr ? di->pConfigFile : "";
  c->narrow = version == 0;
  // Both layout flags are settled before the handle is first filled, and the flag for x64 also
  // decides below where the library's name comes from.
  c->x64Layout = !c->narrow && c->environment == kX64Environment;

  // The driver directory of the 8-bit calls is the environment's folder.
  need = 0;
  char directory[MAX_PATH] = {};
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(directory), sizeof directory, &need))
    return DDMIF_ERR_ARG;

  // The table file: the dependent file whose extension is TBL.
  std::string tableFile;
  if (di->pDependentFiles == nullptr || di->pDependentFiles[0] == 0) return DDMIF_ERR_ARG;
  // The list is a run of NUL-ended strings closed by an empty one, so each step skips the text and
  // its NUL. The first match wins.
  for (const char* f = di->pDependentFiles; *f != 0; f += std::strlen(f) + 1) {
    const std::size_t n = std::strlen(f);
    // Setting bit 0x20 folds capitals to small letters: 'T' is 0x54 and becomes 0x74, 't'. The
    // length test comes first, as shorter names have no byte at n - 4.
    if (n >= 4 && f[n - 4] == '.' && (f[n - 3] | 0x20) == 't' && (f[n - 2] | 0x20) == 'b' && (f[n - 1] | 0x20) == 'l') {
      std::string file(f);
      // For version 0 only the file name of the entry is kept and put under the driver directory;
      // later versions use the entry as it stands.
      if (version == 0) {
        const std::size_t slash = file.find_last_of('\\');
        file = std::string(directory) + "\\" + (slash == std::string::npos ? file : file.substr(slash + 1));
      }
      tableFile = file;
      break;
    }
  }

  std::string libraryName;
  const std::string driverName = pi->pDriverName;
  // Versions 2 and 3 outside the x64 layout name the library in a string of their configuration
  // library; the others look it up in the table file, so only they fail when no TBL file is
  // listed.
  if (version != 0 && !c->x64Layout) {
    HMODULE config = LoadLibraryExW(ddm_Wide(c->configFile).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (config == nullptr) return DDMIF_ERR_ARG;
    WCHAR text[MAX_PATH] = {};
    const int n = LoadStringW(config, kLibraryNameString, text, MAX_PATH);
    FreeLibrary(config);
    libraryName = ddm_Narrow(std::u16string_view(text, n > 0 ? static_cast<std::size_t>(n) : 0));
    if (libraryName.empty() || libraryName == "NotFound" || !ddm_IsPlainFileName(libraryName)) return DDMIF_ERR_ARG;
  } else {
    if (tableFile.empty()) return DDMIF_ERR_ARG;
    if (ddm_TableLibraryName(ddm_Wide(tableFile), driverName, &libraryName) != DDMIF_OK) return DDMIF_ERR_ARG;
  }
  // Version 3 gives the directory, "\3\" and the name; version 0 has no subfolder.
  const std::string libraryPath =
      std::string(directory) + (version == 2 ? "\\2\\" : version == 3 ? "\\3\\" : "\\") + libraryName;
  HMODULE library = LoadLibraryExW(ddm_Wide(libraryPath).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr) return DDMIF_ERR_ARG;
  DmaFuncTable table{};
  // The table is filled as an array of pointers, so DMA_EXPORT_NAMES must keep the order of its
  // members. An export that is not found leaves null, and code that uses an optional one has to
  // test for it.
  void** slots = reinterpret_cast<void**>(&table);
  for (std::size_t i = 0; i < DDMIF_FUNCTIONS; ++i) {
    FARPROC proc = GetProcAddress(library, DMA_EXPORT_NAMES[i]);
    std::memcpy(&slots[i], &proc, sizeof proc);
  }
  c->with([&](auto& h) {
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.printerName, printerName, std::strlen(printerName));
    std::memcpy(c->s.printerName, printerName, std::strlen(printerName));
    std::memcpy(h.driverName, driverName.data(), driverName.size());
    // Stored before the exports are checked, so that ddmDma_Close frees the library when one of
    // them is missing.
    h.library = library;
    h.mode = mode;
    h.driverVersion = version;
    h.libraryVersion = DDMIF_LIBRARY_VERSION;
    h.handleSize = DDMIF_DMA_IMAGE_SIZE;
  });
  for (int i = 0; i < 6; ++i)
    if (slots[i] == nullptr) return DDMIF_ERR_ARG;
  // The user-setting calls count as a pair: a setter without its getter is dropped, while a getter
  // without its setter ends the connection.
  if (table.getUserSettingInfo == nullptr) table.setUserSettingInfo = nullptr;
  if (table.getUserSettingInfo != nullptr && table.setUserSettingInfo == nullptr) return DDMIF_ERR_ARG;
  c->with([&](auto& h) { h.functions = table; });

  // The devmode.
  const LONG devmodeSize = ddmDma_ReadDevmode(c, printer, name, version, mode);
  if (devmodeSize <= 0) return DDMIF_ERR_ARG;

  // The printer data: the configuration library's upgrade, else the stored value.
  bool havePrinterData = false;
  if (version != 0) {
    HMODULE config = LoadLibraryExW(ddm_Wide(c->configFile).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    using Upgraded = BOOL (*)(HANDLE, BYTE*, DWORD*, DWORD);
    auto upgraded = config != nullptr ? reinterpret_cast<Upgraded>(GetProcAddress(config, "GetUpgradedPrinterData"))
                                      : nullptr;
    DWORD size = 0;
    // The first call asks for the size, which is bounded before memory is allocated for it. The
    // second may report less, and the data is cut to that. If either fails, the stored value is
    // read instead.
    if (upgraded != nullptr && upgraded(printer, nullptr, &size, 0) && size > 4 && size <= PD_CHUNKED_MAX_BYTES) {
      std::vector<BYTE> data(size);
      if (upgraded(printer, data.data(), &size, 0) && size > 4 && size <= data.size()) {
        data.resize(size);
        c->s.printerData = std::move(data);
        havePrinterData = true;
      }
    }
    if (config != nullptr) FreeLibrary(config);
  }
  if (!havePrinterData) {
    std::vector<BYTE> data;
    // At least 4 bytes are needed because the version word is read from offset 2 and ends at 2 + 2
    // = 4.
    if (!pdChunk_ReadAll(printer, u"PrinterData", u"PrinterDataSize", &data) || data.size() < 4) return DDMIF_ERR_ARG;
    c->s.printerData = std::move(data);
  }
  const std::size_t privateAt = c->narrow ? ZK_DEVMODEA_SIZE - 8 : sizeof(DEVMODEW);
  WORD devmodeVersion = 0, printerDataVersion = 0;
  std::memcpy(&devmodeVersion, c->s.devmode.data() + privateAt, 2);
  std::memcpy(&printerDataVersion, c->s.printerData.data() + 2, 2);
  // Devmode and printer data must carry the same version word, or the library would work on two
  // blocks that do not belong together.
  if (devmodeVersion != printerDataVersion || devmodeVersion == DDMIF_ESCAPE_TAG) return DDMIF_ERR_ARG;
  c->with([&](auto& h) {
    h.devmodeVersion = devmodeVersion;
    h.printerDataVersion = printerDataVersion;
    h.devmodeSize = static_cast<DWORD>(devmodeSize);
  });
  // The library reads the settings through the handle, so the pointers must be in place before the
  // first getValue call.
  ddmDma_Sync(c);

  // Version 3: whether this connection reads per-user copies.
  bool perUserCopies = false;
  if (version == 3) {
    DWORD value = 0;
    // The old value is read before it is overwritten with this connection's mode; in the other
    // order the choice of per-user copies would follow the mode just set.
    if (table.getValue(c->handle(), 439, &value) == DDMIF_OK) perUserCopies = value == 1;
    table.setValue(c->handle(), 439, mode == 1 ? 1 : 0);
  }
  const bool userFirst = version == 3 && perUserCopies;

  // The non-devmode block: its NonDevDat goes behind the devmode, its fax
  // block into the fax header and list. A printer that stored none yet has
  // the model's defaults.
  c->s.nDev = loadStored(c, printer, u"N_Dev", u"N_DevSize", userFirst);
  // Without queryStructSize both sizes are 0, and ddmDma_TakeNDev then keeps neither a fax header
  // nor fax records.
  const DWORD headerSize = table.queryStructSize != nullptr ? table.queryStructSize(DMA_KIND_FAX_HEADER) : 0;
  const DWORD faxRecordSize = table.queryStructSize != nullptr ? table.queryStructSize(DMA_KIND_FAX_ADDRESS) : 0;
  if (!ddmDma_TakeNDev(c, printer, static_cast<DWORD>(devmodeSize), headerSize, faxRecordSize)) return DDMIF_ERR_ARG;
  c->s.orbInfo = loadStored(c, printer, u"ORBInfo", u"ORBInfoSize", userFirst);
  c->s.spInfo = loadStored(c, printer, u"SPInfo", u"SPInfoSize", userFirst);
  if (!ddmDma_BlockHeadFits(c, c->s.orbInfo) || !ddmDma_BlockHeadFits(c, c->s.spInfo)) return DDMIF_ERR_ARG;
  ddmDma_Sync(c);

  // The user settings.
  if (table.getUserSettingInfo != nullptr) {
    if (hasPrnId(printer)) {
      if (DdmBlock stored = ddmDma_LoadUser(c, printer, u"UserSettingInfo", nullptr)) {
        // Stored user settings go into the library first, so that the block read back below
        // reflects them. A refusal ends the connection, whereas a failed read back only leaves the
        // block absent.
        if (table.setUserSettingInfo(c->handle(), stored->data(), static_cast<DWORD>(stored->size())) != DDMIF_OK)
          return DDMIF_ERR_ARG;
      }
    }
    DWORD size = 0;
    table.getUserSettingInfo(c->handle(), nullptr, &size);
    if (size != 0 && size <= PD_CHUNKED_MAX_BYTES) {
      std::vector<BYTE> block(size);
      if (table.getUserSettingInfo(c->handle(), block.data(), &size) == DDMIF_OK && size <= block.size()) {
        block.resize(size);
        c->s.userBlock = std::move(block);
      }
    }
  }
  ddmDma_LoadLists(c, printer);
  ddmDma_LoadFontTable(c, printer);
  // Copied only now, when the NonDevDat is in place behind the devmode.
  c->connectDevmode = c->s.devmode;
  ddmDma_Sync(c);
  return DDMIF_OK;
}

DdmDmaConn* ddmDma_Open(const char* printer, DWORD mode) {
  auto* c = new DdmDmaConn();
  // Clears the whole handle before anything can fail, so that ddmDma_Close finds a null library
  // when none was loaded.
  std::memset(&c->h, 0, sizeof c->h);
  if (ddmDma_Connect(c, printer, mode) != DDMIF_OK) {
    ddmDma_Close(c);
    return nullptr;
  }
  return c;
}
