// Handle images (DdmDLL_ExtractData / DdmDLL_ReplaceData). An image never
// carries an address, a module handle or an entry point: each pointer field
// holds 0 or the number of a snapshot the connection keeps (deep copies of
// everything the pointers reach). A replacement is taken only when it is,
// byte for byte, an image this connection handed out, and the connection is
// then restored from that snapshot.
#include "settings-libs/ddmif/ddmif_snapshot.h"

#include <cstring>

#include "settings-libs/ddmif/ddmif_dma.h"

namespace {

DWORD mark(const void* p, DWORD number) { return p != nullptr ? number : 0; }

template <typename H>
DdmDmaImage imageOf(const H& h, DWORD number) {
  DdmDmaImage im{};
  im.devmodeVersion = h.devmodeVersion;
  im.printerDataVersion = h.printerDataVersion;
  std::memcpy(im.printerName, h.printerName, sizeof im.printerName);
  std::memcpy(im.driverName, h.driverName, sizeof im.driverName);
  im.devmode = mark(h.devmode, number);
  im.printerData = mark(h.printerData, number);
  im.libraryVersion = h.libraryVersion;
  im.handleSize = DDMIF_DMA_IMAGE_SIZE;
  im.faxHeader = mark(h.faxHeader, number);
  const BYTE* lists[DDM_LISTS] = {
      reinterpret_cast<const BYTE*>(&h.faxAddresses), reinterpret_cast<const BYTE*>(&h.paperMargins),
      reinterpret_cast<const BYTE*>(&h.stamps), reinterpret_cast<const BYTE*>(&h.faxSenders),
      reinterpret_cast<const BYTE*>(&h.faxSenders2)};
  BYTE* out[DDM_LISTS] = {reinterpret_cast<BYTE*>(&im.faxAddresses), reinterpret_cast<BYTE*>(&im.paperMargins),
                          reinterpret_cast<BYTE*>(&im.stamps), reinterpret_cast<BYTE*>(&im.faxSenders),
                          reinterpret_cast<BYTE*>(&im.faxSenders2)};
  for (int i = 0; i < DDM_LISTS; ++i) {
    DmaDataList list;  // copied: the x86 layout packs it at 4 bytes
    std::memcpy(&list, lists[i], sizeof list);
    const DdmImageList entry{list.count, list.recordSize, mark(list.flags, number), mark(list.records, number)};
    std::memcpy(out[i], &entry, sizeof entry);
  }
  im.mode = h.mode;
  im.driverVersion = h.driverVersion;
  im.devmodeSize = h.devmodeSize;
  im.printerDataSize = h.printerDataSize;
  im.nDev = mark(h.nDev, number);
  im.nDevSize = h.nDevSize;
  im.orbInfo = mark(h.orbInfo, number);
  im.orbInfoSize = h.orbInfoSize;
  im.fontTable = mark(h.fontTable, number);
  im.fontTableSize = h.fontTableSize;
  im.docPropFileName = mark(h.docPropFileName, number);
  im.userBlock = mark(h.userBlock, number);
  im.userBlockSize = h.userBlockSize;
  im.spInfo = mark(h.spInfo, number);
  im.spInfoSize = h.spInfoSize;
  return im;  // library and entry points stay 0
}

}  // namespace

// Snapshots kept per connection before the oldest is dropped.
inline constexpr std::size_t kMaxSnapshots = 64;

int ddmDma_ExtractImage(DdmDmaConn* c, DWORD* size, void* buffer) {
  if (size == nullptr) return DDMIF_ERR_ARG;
  if (buffer == nullptr || *size < DDMIF_DMA_IMAGE_SIZE) {
    *size = DDMIF_DMA_IMAGE_SIZE;
    return DDMIF_ERR_BUFFER;
  }
  ddmDma_Sync(c);
  const DWORD number = c->nextSnapshot++;
  DdmDmaSnapshot snap{number, c->with([&](auto& h) { return imageOf(h, number); }), c->s};
  if (c->snapshots.size() >= kMaxSnapshots) c->snapshots.erase(c->snapshots.begin());
  std::memcpy(buffer, &snap.image, sizeof snap.image);
  c->snapshots.push_back(std::move(snap));
  *size = DDMIF_DMA_IMAGE_SIZE;
  return DDMIF_OK;
}

int ddmDma_ReplaceImage(DdmDmaConn* c, DWORD size, const void* image) {
  if (size != DDMIF_DMA_IMAGE_SIZE) return DDMIF_ERR_SIZE;
  DdmDmaImage im;
  std::memcpy(&im, image, sizeof im);
  for (const DdmDmaSnapshot& snap : c->snapshots) {
    if (snap.number != im.devmode) continue;
    if (std::memcmp(&snap.image, &im, sizeof im) != 0) return DDMIF_ERR_OTHER;
    // The temporary file belongs to the connection, not to the snapshot.
    std::string file = std::move(c->s.docPropFileName);
    c->s = snap.state;
    c->s.docPropFileName = std::move(file);
    ddmDma_Sync(c);
    return DDMIF_OK;
  }
  return DDMIF_ERR_OTHER;
}

bool ddm_EscImageMatches(const DdmEscImage& a, const DdmEscImage& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
