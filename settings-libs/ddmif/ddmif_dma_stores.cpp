// The devmode-access back end's stored places: devmode, per-user values and
// lists, font table, and the temporary document-properties file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/settings/ddm_blocks.h"
#include "core/stores/curuser.h"
#include "core/stores/nondev.h"
#include "core/stores/pd_registry.h"
#include "platform/base/unicode.h"
#include "platform/spooler/spooler.h"
#include "platform/system/files.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "settings-libs/ddmif/ddmif_dma.h"

namespace {

// Fills a connection's state from storage and looks after its temporary document-properties file.
// The devmode comes from the spooler or the driver, the lists from the printer's data and the
// user's registry keys, the font table from the printer's data. A list or font table that is not
// stored, or has the wrong size, is passed over without an error, while a failed devmode read
// returns 0. Record sizes have to be known before records are read, because they decide which
// stored values count as records. The state is shared with ddmDma_Save, which writes it back.
constexpr DWORD DM_COPY_OUT = 2;  // DM_OUT_BUFFER
constexpr DWORD DM_MODIFY_IN = 8;  // DM_IN_BUFFER
// Stands in when the library gives no margin record size; 60 stored bytes then make three records.
constexpr DWORD kMarginRecordBytes = 20;

// The user's key of the printer with a sub key, opened for reading.
HKEY openUserKey(DdmDmaConn* c, HANDLE printer, int which) {
  // Which 0 picks the paper margin key, another number the stamp key. A failure at any step gives
  // nullptr, and a key that is returned has to be closed by the caller.
  Finfo* finfo = c->finfo(printer);
  WCHAR name[MAX_PATH];
  if (finfo == nullptr) return nullptr;
  const BOOL ok = which == 0 ? GetCurrentUserPpMgnKey(printer, finfo, name, MAX_PATH)
                             : GetCurrentUserStampKey(printer, finfo, name, MAX_PATH, 0);
  HKEY key = nullptr;
  if (!ok || RegOpenKeyExW(HKEY_CURRENT_USER, name, 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

// Every value of a key whose size is the record size, in enumeration order.
void readRecords(HKEY key, DdmList* list) {
  // A record size of 0 means the library gave none for this kind, so the list stays empty.
  if (key == nullptr || list->recordSize == 0) return;
  std::vector<BYTE> data(list->recordSize);
  for (DWORD i = 0;; ++i) {
    WCHAR name[MAX_PATH];
    // Both lengths are set again for each value, because RegEnumValueW overwrites them with the
    // lengths it found.
    DWORD nameChars = MAX_PATH, type = 0, size = list->recordSize;
    const LSTATUS r = RegEnumValueW(key, i, name, &nameChars, nullptr, &type, data.data(), &size);
    if (r == ERROR_NO_MORE_ITEMS) break;
    // A longer value fails for lack of room and a shorter one reports its own size, so with
    // 20-byte records a value of 16 or 24 bytes is passed over.
    if (r != ERROR_SUCCESS || size != list->recordSize) continue;
    // Records and flags grow together, so flags[i] belongs to the i-th record in the byte array.
    list->records.insert(list->records.end(), data.begin(), data.end());
    list->flags.push_back(DMA_RECORD_IN_USE);
  }
}

}  // namespace

DWORD ddmDma_DevmodeSize(DdmDmaConn* c) {
  // The generic lambda lets the same line read the field from whichever handle layout the
  // connection uses.
  return c->with([](auto& h) { return h.devmodeSize; });
}
DWORD ddmDma_DriverVersion(DdmDmaConn* c) {
  return c->with([](auto& h) { return h.driverVersion; });
}
DWORD ddmDma_Mode(DdmDmaConn* c) {
  return c->with([](auto& h) { return h.mode; });
}

// Returns the devmode's size without the NonDevDat room behind it, or 0 on failure. The buffer is
// replaced before the last call, so after a failure it may no longer hold the earlier devmode.
LONG ddmDma_ReadDevmode(DdmDmaConn* c, HANDLE printer, const std::string& deviceName, DWORD version, DWORD mode) {
  std::string name = deviceName;
  LONG size = 0;
  if (version == 0) {
    size = DocumentPropertiesA(nullptr, printer, name.data(), nullptr, nullptr, 0);
    if (size <= 0 || size > 0xFFFF) return 0;
    c->s.devmode.assign(static_cast<std::size_t>(size) + DDM_NONDEVDAT_SIZE, 0);
    // Success is IDOK, which is 1 and no size, so the size from the first call is what gets
    // returned.
    return DocumentPropertiesA(nullptr, printer, name.data(), c->s.devmode.data(), nullptr,
                               DM_COPY_OUT | DM_MODIFY_IN) == 1
               ? size
               : 0;
  }
  // Cut to 31 characters, which leaves room for the closing zero within CCHDEVICENAME.
  std::u16string device = ddm_Wide(name).substr(0, CCHDEVICENAME - 1);
  size = DocumentPropertiesW(nullptr, printer, device.data(), nullptr, nullptr, 0);
  if (size < static_cast<LONG>(sizeof(DEVMODEW)) || size > 0xFFFF) return 0;
  c->s.devmode.assign(static_cast<std::size_t>(size) + DDM_NONDEVDAT_SIZE, 0);
  auto* out = reinterpret_cast<DEVMODEW*>(c->s.devmode.data());
  std::vector<BYTE> global;
  if (version == 3 && mode == 0) {
    DWORD need = 0;
    GetPrinterW(printer, 8, nullptr, 0, &need);
    std::vector<BYTE> info(need);
    if (need >= sizeof(PRINTER_INFO_8W) && GetPrinterW(printer, 8, info.data(), need, &need)) {
      const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_8W*>(info.data())->pDevMode;
      if (dm != nullptr) {
        // A devmode is its public part plus the driver's extra bytes, say 220 + 1000 = 1220. If
        // that runs past the buffer the spooler filled, global stays empty and the driver is asked
        // instead.
        const std::size_t bytes = std::size_t{dm->dmSize} + dm->dmDriverExtra;
        const BYTE* at = reinterpret_cast<const BYTE*>(dm);
        if (at + bytes <= info.data() + info.size()) global.assign(at, at + bytes);
      }
    }
    // A global devmode of the size the driver expects is taken byte for byte, without a driver
    // call.
    if (global.size() == static_cast<std::size_t>(size)) {
      std::memcpy(out, global.data(), global.size());
      return size;
    }
  }
  // The driver's answer; a global devmode of another size goes through it.
  DEVMODEW* in = global.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(global.data());
  return DocumentPropertiesW(nullptr, printer, device.data(), out, in, DM_COPY_OUT | DM_MODIFY_IN) == 1 ? size : 0;
}

DWORD ddmDma_BlockHeadSize(const DdmDmaConn* c) { return c->narrow ? 12 : 20; }

bool ddmDma_BlockHeadFits(const DdmDmaConn* c, const DdmBlock& block) {
  if (!block) return true;
  const DWORD head = ddmDma_BlockHeadSize(c);
  if (block->size() < head) return false;
  DWORD length = 0;
  // The length is the last field of the head: at 16 in the 20-byte head, at 8 in the narrow
  // 12-byte one.
  std::memcpy(&length, block->data() + head - 4, 4);
  // Subtracting cannot go below zero after the check above, while adding the head to a huge length
  // could wrap round. A 26-byte block with a 20-byte head may claim up to 6 bytes.
  return length <= block->size() - head;
}

bool ddmDma_SaveUser(DdmDmaConn* c, HANDLE printer, const DdmBlock& block, const char16_t* value,
                     const char16_t* sizeName) {
  Finfo* finfo = c->finfo(printer);
  if (finfo == nullptr || !block) return false;
  // Without a size name the block is one plain binary value; with one, the helper is given a
  // second name for the size.
  if (sizeName == nullptr)
    return SaveCurrentUserData(printer, finfo, block->data(), static_cast<DWORD>(block->size()), REG_BINARY, nullptr,
                               value) == TRUE;
  return local_SaveRegistryCurrentUser(printer, finfo, block->data(), static_cast<DWORD>(block->size()), value,
                                       sizeName) == TRUE;
}

void ddmDma_LoadLists(DdmDmaConn* c, HANDLE printer) {
  const DmaFuncTable& f = c->fn();
  auto sizeOf = [&](DWORD kind) { return f.queryStructSize != nullptr ? f.queryStructSize(kind) : 0; };
  DdmList& margins = c->s.lists[ddm_ListIndex(DDMIF_KIND_PAPER_MARGIN)];
  DdmList& stamps = c->s.lists[ddm_ListIndex(DDMIF_KIND_STAMP)];
  DdmList& senders = c->s.lists[ddm_ListIndex(DDMIF_KIND_FAX_SENDER)];
  DdmList& senders2 = c->s.lists[ddm_ListIndex(DDMIF_KIND_FAX_SENDER2)];
  margins.recordSize = sizeOf(DDMIF_KIND_PAPER_MARGIN);
  // Besides giving a usable size, this keeps the remainder and the division below from dividing by
  // zero.
  if (margins.recordSize == 0) margins.recordSize = kMarginRecordBytes;
  stamps.recordSize = sizeOf(DDMIF_KIND_STAMP);
  senders.recordSize = sizeOf(DDMIF_KIND_FAX_SENDER);
  senders2.recordSize = senders.recordSize;

  DWORD marginSetting = 1;
  const bool chunkedMargins = ddmDma_DriverVersion(c) == 3 &&
                              f.getValue(c->handle(), 4110, &marginSetting) == DDMIF_OK && marginSetting != 1;
  if (chunkedMargins) {
    std::vector<BYTE> data;
    // The array must split into whole records: with 20-byte records, 60 bytes give three flags,
    // while 50 bytes leave the list as it was.
    if (pdChunk_ReadAll(printer, u"PaperMarginArray", u"PaperMarginArraySize", &data) &&
        data.size() % margins.recordSize == 0) {
      margins.records = data;
      margins.flags.assign(data.size() / margins.recordSize, DMA_RECORD_IN_USE);
    }
  } else if (HKEY key = openUserKey(c, printer, 0)) {
    readRecords(key, &margins);
    RegCloseKey(key);
  }
  if (HKEY key = openUserKey(c, printer, 1)) {
    readRecords(key, &stamps);
    RegCloseKey(key);
  }
  // The sender keys have fixed names with no printer in them, so the user's printers share these
  // two lists.
  for (DdmList* list : {&senders, &senders2}) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, list == &senders ? DDM_SENDER_KEY : DDM_SENDER2_KEY, 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
      readRecords(key, list);
      RegCloseKey(key);
    }
  }
}

void ddmDma_LoadFontTable(DdmDmaConn* c, HANDLE printer) {
  std::vector<BYTE> data;
  if (!c->narrow) {
    if (pdChunk_ReadAll(printer, u"FontSubTable", u"FontSubTableSize", &data)) c->s.fontTable = std::move(data);
    return;
  }
  DWORD type = 0, size = 0, need = 0;
  // The size is read first, and zero or more than the limit ends the load before memory is taken
  // for the table.
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"FontSubTableSize"), &type, reinterpret_cast<LPBYTE>(&size), 4,
                      &need) != ERROR_SUCCESS ||
      size == 0 || size > PD_CHUNKED_MAX_BYTES) {
    return;
  }
  data.resize(size);
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"FontSubTable"), &type, data.data(), size, &need) ==
          ERROR_SUCCESS &&
      need == size) {
    c->s.fontTable = std::move(data);
  }
}

// Can be called again: once a name is held, the same file goes on being used.
bool ddmDma_MakeDocPropFile(DdmDmaConn* c) {
  if (!c->s.docPropFileName.empty()) return true;
  char dir[MAX_PATH] = {};
  char name[MAX_PATH] = {};
  const DWORD n = GetTempPathA(MAX_PATH, dir);
  if (n == 0 || n >= MAX_PATH || GetTempFileNameA(dir, "ddm", 0, name) == 0) return false;
  // The name was made by creating the file (never an existing one): the file
  // is then made private before the secure-print block can reach it.
  std::string host;
  std::u16string wide = ddm_Wide(name);
  bool ok = zk_path_to_host(wide, &host);
  if (ok) {
    // The checks and the mode change work on the open descriptor, so they concern one and the same
    // file. O_NOFOLLOW refuses a symbolic link, and a link count of 1 rules out a second hard
    // link.
    const int fd = ::open(host.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    ok = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() &&
         ::fchmod(fd, 0600) == 0;
    if (fd >= 0) ::close(fd);
  }
  // The file is removed and no name is kept, so a later call starts afresh with a new one.
  if (!ok) {
    DeleteFileW(wide.c_str());
    return false;
  }
  c->s.docPropFileName = name;
  ddmDma_Sync(c);
  return true;
}

// Does nothing when no file is held, so a second call does no harm. After the name is cleared,
// ddmDma_MakeDocPropFile makes a new file.
void ddmDma_DropDocPropFile(DdmDmaConn* c) {
  if (c->s.docPropFileName.empty()) return;
  DeleteFileW(ddm_Wide(c->s.docPropFileName).c_str());
  c->s.docPropFileName.clear();
  ddmDma_Sync(c);
}
