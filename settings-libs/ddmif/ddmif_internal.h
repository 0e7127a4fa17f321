// The library's connections. A devmode-access connection holds the handle
// the loaded devmode-access library reads (in that build's layout, at the
// connection's start) and owns every block and list the handle points at;
// after a block or list changes size the handle's pointers are set again
// (ddmDma_Sync). An escape connection starts with the tag 7583 and holds the
// driver's DC and its copy of the settings information block. Both keep the
// snapshots DdmDLL_ExtractData took, freed with the connection.
#pragma once

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "settings-libs/ddmif/ddmif_api.h"
#include "settings-libs/ddmif/ddmif_image.h"
#include "settings-libs/dma/dma_api.h"
#include "settings-libs/dma/dma_handle.h"

using DdmBlock = std::optional<std::vector<BYTE>>;

// Snapshot numbers start at a random base in the high half, so an image of
// one connection never names a snapshot of another.
DWORD ddm_FirstSnapshotNumber();

// A data-set list: a flag byte and a record per entry.
struct DdmList {
  DWORD recordSize = 0;
  std::vector<BYTE> flags;
  std::vector<BYTE> records;
  DWORD count() const { return static_cast<DWORD>(flags.size()); }
  BYTE* record(DWORD i) { return records.data() + std::size_t{i} * recordSize; }
};
// List order of the connection: fax addresses, paper margins, stamps, fax
// senders, second fax senders.
inline constexpr int DDM_LISTS = 5;
inline constexpr DWORD DDM_LIST_KINDS[DDM_LISTS] = {DDMIF_KIND_FAX_ADDRESS, DDMIF_KIND_PAPER_MARGIN, DDMIF_KIND_STAMP,
                                                    DDMIF_KIND_FAX_SENDER, DDMIF_KIND_FAX_SENDER2};
int ddm_ListIndex(DWORD kind);  // -1 for a kind without a list

// What a devmode-access connection owns, apart from the handle.
struct DdmDmaState {
  std::vector<BYTE> devmode;  // devmodeSize bytes and NonDevDat behind
  std::vector<BYTE> printerData;
  DdmBlock faxHeader;
  DdmList lists[DDM_LISTS];
  DdmBlock nDev, orbInfo, fontTable, userBlock, spInfo;
  std::string docPropFileName;  // Windows name of the temporary file; empty until made
  char printerName[DDMIF_NAME_BYTES] = {};
  const char* printerNameBytes() const { return printerName; }
};

struct DdmDmaSnapshot {
  DWORD number;
  DdmDmaImage image;
  DdmDmaState state;
};

struct Finfo;

struct DdmDmaConn {
  union {
    DdmAccessHandleX86 x86;
    DdmAccessHandleX64 x64;
  } h;  // first: its first word is the devmode's private version
  bool x64Layout = false;
  bool narrow = false;  // an 8-bit driver (version 0)
  std::string environment;
  std::string configFile;  // Windows path of the driver's configuration library
  DdmDmaState s;
  std::vector<BYTE> connectDevmode;  // the devmode as read at connection (kind 1 of the blob)
  HANDLE printer = nullptr;        // opened at connection, closed at termination
  Finfo* finfoHandle = nullptr;    // the printer's device description, opened on first need
  Finfo* finfo(HANDLE printer);
  std::vector<DdmDmaSnapshot> snapshots;
  DWORD nextSnapshot = ddm_FirstSnapshotNumber();

  // The handle's fields, whichever layout.
  template <typename F>
  decltype(auto) with(F&& f) {
    return x64Layout ? f(h.x64) : f(h.x86);
  }
  void* handle() { return &h; }
  // A copy: the x86 layout packs the table at 4 bytes.
  DmaFuncTable fn() const {
    DmaFuncTable table;
    std::memcpy(&table, x64Layout ? static_cast<const void*>(&h.x64.functions) : static_cast<const void*>(&h.x86.functions),
                sizeof table);
    return table;
  }
};

// Points the handle at the connection's blocks and lists again.
void ddmDma_Sync(DdmDmaConn* c);

// --- escape back end ------------------------------------------------------------------------
struct DdmEscSnapshot {
  DWORD number;
  DdmEscImage image;
  std::vector<BYTE> settings;
};

struct DdmEscConn {
  WORD tag = DDMIF_ESCAPE_TAG;  // first
  std::string printerName;
  HDC dc = nullptr;
  DWORD devmodeSize = 0;
  std::vector<BYTE> settings;  // the settings information block
  WORD margins[4] = {46, 46, 46, 46};
  std::vector<DdmEscSnapshot> snapshots;
  DWORD nextSnapshot = ddm_FirstSnapshotNumber();
};

inline bool ddm_IsEscape(const void* handle) {
  WORD tag = 0;
  std::memcpy(&tag, handle, sizeof tag);
  return tag == DDMIF_ESCAPE_TAG;
}

// --- the back ends ---------------------------------------------------------------------------
// Each answers with the same arguments as the export of that name.
DdmDmaConn* ddmDma_Open(const char* printer, DWORD mode);
void ddmDma_Close(DdmDmaConn* c);
DdmEscConn* ddmEsc_Open(const char* printer, DWORD mode);
// The connection's exchanges on its DC (notices, the devmode's size, the block).
bool ddmEsc_Start(DdmEscConn* c, DWORD mode);
void ddmEsc_Close(DdmEscConn* c);

struct DdmOps {
  int (*save)(void* c, bool forUser);
  int (*getValue)(void* c, WORD id, DWORD* value);
  int (*setValue)(void* c, WORD id, DWORD value);
  int (*getString)(void* c, WORD id, void* buffer, DWORD* size);
  int (*setString)(void* c, WORD id, const void* buffer, DWORD size);
  int (*getFont)(void* c, WORD id, void* buffer, DWORD* size);
  int (*setFont)(void* c, WORD id, const void* buffer, DWORD size);
  int (*extractDevmode)(void* c, DWORD* size, void* buffer, DWORD flags, bool ex);
  int (*replaceDevmode)(void* c, DWORD size, const void* devmode, DWORD flags, bool ex);
  int (*extractData)(void* c, DWORD* size, void* buffer);
  int (*replaceData)(void* c, DWORD size, const void* image);
  int (*getOrb)(void* c, DWORD* size, void* buffer);
  int (*setOrb)(void* c, DWORD size, const void* data);
  int (*deleteAll)(void* c, DWORD kind);
  int (*getFontTable)(void* c, DWORD* size, void* buffer);
  int (*setFontTable)(void* c, DWORD size, const void* table);
  int (*getIdList)(void* c, DWORD kind, DWORD* size, WORD* count, WORD* ids);
  int (*getNameList)(void* c, DWORD kind, DWORD* size, char* names);
  int (*accessible)(void* c, DWORD kind, const char* name);
  int (*apply)(void* c, DWORD kind, const char* name);
  int (*remove)(void* c, DWORD kind, const char* name);
  int (*getBlob)(void* c, DWORD* size, void* buffer);
  int (*setBlob)(void* c, DWORD size, const void* blob);
};
extern const DdmOps ddmDmaOps;
extern const DdmOps ddmEscOps;

// The size of a devmode of size bytes as DEVMODEA: 64 bytes less, 0 below
// the wide public part.
inline DWORD ddm_ConvertSizeDevmodeA(DWORD size) { return size < 220 ? 0 : size - 64; }

// Size negotiation: a null buffer or a short size answers the needed size with -5.
int ddm_CopyOut(const void* data, DWORD bytes, void* buffer, DWORD* size);
