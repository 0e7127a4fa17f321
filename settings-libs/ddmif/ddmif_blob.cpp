// The settings blob of the devmode-access back end: every record of every
// kind and all settings in one block (DdmDLL_GetDDMSetting), and its
// application (DdmDLL_SetDDMSetting). Write-only settings never go into a
// blob; a blob is checked whole before anything changes, and applied all or
// nothing.
#include "settings-libs/ddmif/ddmif_blob.h"

#include <cstring>
#include <string>
#include <vector>

#include "settings-libs/ddmif/ddmif_dma.h"
#include "settings-libs/dma/dma_ids.h"

namespace {

// Both directions use the current settings in c->s as working space. ddmDma_GetBlob has the
// library load one record at a time into them, and appendRecord and writeItems copy them out;
// appendBlock copies the marking and secure-print blocks as they are. ddmDma_SetBlob parses the
// bytes into a view, sets a record's items as current settings and has ddmDma_Apply store them as
// a record. Each keeps a copy of c->s to go back to and calls ddmDma_Sync after replacing blocks,
// because the handle holds raw pointers into them. The general settings follow the record kinds,
// whose items pass through the same settings.
constexpr DWORD kBlobKinds[] = {DDMIF_KIND_STAMP,     DDMIF_KIND_FAX_SENDER, DDMIF_KIND_FAX_SENDER2,
                                DDMIF_KIND_PAPER_MARGIN, DDMIF_KIND_FAX_ADDRESS, DDMIF_KIND_ALL,
                                DDMIF_KIND_MARKING,   DDMIF_KIND_SECURE_PRINT};

void put(std::vector<BYTE>* out, const void* data, std::size_t size) {
  const auto* b = static_cast<const BYTE*>(data);
  out->insert(out->end(), b, b + size);
}

// An ID counts as write-only when either its public form or its internal translation is listed as
// secure; testing one form alone would let a value listed only under the other into a blob. The
// limit is filled by the lookups and not used here.
bool writeOnly(WORD publicId) {
  DWORD limit = 0;
  return dmaId_IsSecureId(publicId, &limit) || dmaId_IsSecureItem(dmaId_ToInternal(publicId), &limit);
}

// The kind's enumerated items, written from the current settings; the count written.
WORD writeItems(DdmDmaConn* c, DWORD kind, std::vector<BYTE>* out) {
  const DmaFuncTable& f = c->fn();
  const DWORD enumKind = kind == DDMIF_KIND_FAX_SENDER2 ? DDMIF_KIND_FAX_SENDER : kind;
  SHORT count = 0;
  f.enumDmaIdByTargetInfo(c->handle(), enumKind, &count, nullptr);
  if (count <= 0) return 0;
  // The first call gave only the count; the second fills two DWORDs an item, the ID and then its
  // access flags. A count of 3 makes 6 entries, with the last item at indexes 4 and 5.
  std::vector<DWORD> pairs(static_cast<std::size_t>(count) * 2);
  SHORT room = count;
  if (f.enumDmaIdByTargetInfo(c->handle(), enumKind, &room, pairs.data()) != DDMIF_OK) return 0;
  WORD written = 0;
  std::vector<BYTE> data(0x10000);
  for (SHORT i = 0; i < count; ++i) {
    const WORD id = static_cast<WORD>(pairs[2 * i]);
    const DWORD access = pairs[2 * i + 1];
    if (writeOnly(id)) continue;
    DWORD size = static_cast<DWORD>(data.size() - 1);
    int r;
    if (access & DMA_ACCESS_STRING) {
      r = f.getStringDataStrLength(c->handle(), id, reinterpret_cast<char*>(data.data()), &size);
      // The stored size covers the text and its NUL, whatever size the library reported: "ab"
      // gives 2 + 1 = 3. ddmBlob_Parse refuses a string item with no NUL inside its size.
      if (r == DDMIF_OK) size = static_cast<DWORD>(strnlen(reinterpret_cast<char*>(data.data()), size) + 1);
    } else if (access & DMA_ACCESS_LOGFONT) {
      size = DMA_LOGFONT_CALLER_SIZE;
      r = f.getLogFontData(c->handle(), id, data.data(), &size);
    } else {
      DWORD value = 0;
      r = f.getValue(c->handle(), id, &value);
      std::memcpy(data.data(), &value, 4);
      size = 4;
    }
    // The item head keeps the size in a WORD, so 65535 bytes is the most it can state. An item
    // that is larger or cannot be read is left out and not counted, and the record goes on without
    // it.
    if (r != DDMIF_OK || size > 0xFFFF) continue;
    const DdmBlobItemHead head{id, 0, access & (DMA_ACCESS_STRING | DMA_ACCESS_LOGFONT), static_cast<WORD>(size), 0};
    put(out, &head, sizeof head);
    put(out, data.data(), size);
    ++written;
  }
  return written;
}

bool appendRecord(DdmDmaConn* c, DWORD kind, const std::string& name, bool hasName, WORD index,
                  std::vector<BYTE>* out, WORD* records) {
  // The head goes in first as a placeholder, since the item count is known only after writeItems
  // has run. Its place is kept as an offset, because the vector may move as it grows and a pointer
  // would dangle; the finished head is copied over it at the end.
  const std::size_t headAt = out->size();
  DdmBlobRecordHead head{static_cast<WORD>(kind), 0, 0};
  put(out, &head, sizeof head);
  if (kind == DDMIF_KIND_FAX_ADDRESS) {
    // A fax address is known by its index, which takes the name's place as 2 bytes; the reader
    // accepts no other length for this kind.
    head.nameLength = 2;
    put(out, &index, 2);
  } else if (hasName) {
    head.nameLength = static_cast<WORD>(name.size() + 1);
    put(out, name.c_str(), name.size() + 1);
  }
  head.itemCount = writeItems(c, kind, out);
  std::memcpy(out->data() + headAt, &head, sizeof head);
  ++*records;
  return true;
}

bool appendBlock(DWORD kind, const DdmBlock& block, std::vector<BYTE>* out, WORD* records) {
  // An absent block, or one whose size does not fit the item head's WORD, adds no record and is
  // not counted.
  if (!block || block->size() > 0xFFFF) return true;
  // The item count stays 0 although one item follows: the reader expects exactly that for these
  // two kinds and refuses a block record with any other count.
  const DdmBlobRecordHead head{static_cast<WORD>(kind), 0, 0};
  put(out, &head, sizeof head);
  const DdmBlobItemHead item{0, 0, 0, static_cast<WORD>(block->size()), 0};
  put(out, &item, sizeof item);
  put(out, block->data(), block->size());
  ++*records;
  return true;
}

}  // namespace

int ddmDma_GetBlob(DdmDmaConn* c, DWORD* size, void* buffer) {
  const DmaFuncTable& f = c->fn();
  if (f.getFaxAddressNum == nullptr || f.enumDmaIdByTargetInfo == nullptr || f.accessibleData == nullptr ||
      f.getStringDataStrLength == nullptr) {
    return DDMIF_ERR_ABSENT;
  }
  if (size == nullptr) return DDMIF_ERR_ARG;
  // Loading each record changes the settings: they are put back at the end.
  const DdmDmaState saved = c->s;
  std::vector<BYTE> out(sizeof(DdmBlobHead), 0);
  WORD records = 0;
  for (const DWORD kind : kBlobKinds) {
    if (kind == DDMIF_KIND_ALL) {
      // The record kinds handled before this one may have left their last loaded record in the
      // settings. The caller's devmode and printer data go back first, so that the general
      // settings written are the caller's own.
      std::memcpy(c->s.devmode.data(), saved.devmode.data(), saved.devmode.size());
      c->s.printerData = saved.printerData;
      ddmDma_Sync(c);
      appendRecord(c, kind, {}, false, 0, &out, &records);
      continue;
    }
    if (kind == DDMIF_KIND_MARKING || kind == DDMIF_KIND_SECURE_PRINT) {
      appendBlock(kind, kind == DDMIF_KIND_MARKING ? c->s.orbInfo : c->s.spInfo, &out, &records);
      continue;
    }
    DdmList& l = c->s.lists[ddm_ListIndex(kind)];
    WORD index = 0;
    for (DWORD i = 0; i < l.count(); ++i) {
      if (l.flags[i] == DMA_RECORD_DELETED) continue;
      // Deleted records were skipped above, so this numbers the live ones from 1: with flags in
      // use, deleted, in use, the third slot gets index 2.
      ++index;
      std::string name;
      const char* asName = dma_IndexAsName(index);
      if (kind != DDMIF_KIND_FAX_ADDRESS) {
        if (f.getNameFromInfo == nullptr) break;
        char text[MAX_PATH] = {};
        DWORD textSize = sizeof text;
        const DWORD nameKind = kind == DDMIF_KIND_FAX_SENDER2 ? DDMIF_KIND_FAX_SENDER : kind;
        if (f.getNameFromInfo(l.record(i), nameKind, &textSize, text) != DDMIF_OK) continue;
        name.assign(text, strnlen(text, sizeof text));
        asName = name.c_str();
      }
      // A successful accessibleData call puts the record's values into the current settings, where
      // writeItems then reads them. A record the library refuses is left out.
      if (kind == DDMIF_KIND_FAX_SENDER2 || f.accessibleData(c->handle(), kind, asName) != DDMIF_OK) continue;
      appendRecord(c, kind, name, true, index, &out, &records);
    }
  }
  c->s = saved;
  ddmDma_Sync(c);
  DdmBlobHead head{};
  head.headSize = DDMIF_BLOB_HEAD_SIZE;
  c->with([&](auto& h) {
    // The last two bytes stay zero from the initializer, so the name ends inside its field, as
    // ddmDma_SetBlob demands.
    std::memcpy(head.driverName, h.driverName, sizeof head.driverName - 2);
    std::memcpy(&head.versions, &h, 4);
  });
  head.libraryVersion = DDMIF_LIBRARY_VERSION;
  head.recordCount = records;
  head.totalSize = static_cast<DWORD>(out.size());
  std::memcpy(out.data(), &head, sizeof head);
  if (buffer == nullptr && *size != 0) return DDMIF_ERR_ARG;
  return ddm_CopyOut(out.data(), static_cast<DWORD>(out.size()), buffer, size);
}

// One offset walks the bytes and never passes totalSize, so each "total - at" is the number of
// bytes left and cannot wrap. The view points into the caller's bytes, which must outlive it. On
// false it may already hold the records read before the bad one and must not be used.
bool ddmBlob_Parse(const BYTE* blob, std::size_t size, DdmBlobView* view) {
  *view = {};
  if (blob == nullptr || size < sizeof(DdmBlobHead)) return false;
  std::memcpy(&view->head, blob, sizeof view->head);
  if (view->head.headSize != DDMIF_BLOB_HEAD_SIZE || view->head.totalSize < sizeof(DdmBlobHead) ||
      view->head.totalSize > size) {
    return false;
  }
  const std::size_t total = view->head.totalSize;
  std::size_t at = sizeof(DdmBlobHead);
  for (WORD r = 0; r < view->head.recordCount; ++r) {
    DdmBlobRecord rec;
    if (total - at < sizeof(DdmBlobRecordHead)) return false;
    std::memcpy(&rec.head, blob + at, sizeof rec.head);
    at += sizeof rec.head;
    if (total - at < rec.head.nameLength) return false;
    rec.name = blob + at;
    at += rec.head.nameLength;
    const DWORD kind = rec.head.kind;
    const bool named = kind == DDMIF_KIND_STAMP || kind == DDMIF_KIND_FAX_SENDER || kind == DDMIF_KIND_FAX_SENDER2 ||
                       kind == DDMIF_KIND_PAPER_MARGIN;
    // The first NUL must be the last byte of the name: "abc" with length 4 passes, while "ab"
    // followed by two NULs fails, because the first NUL is at 2 and not at 3.
    if (named && (rec.head.nameLength == 0 || rec.name[rec.head.nameLength - 1] != 0 ||
                  std::memchr(rec.name, 0, rec.head.nameLength) != rec.name + rec.head.nameLength - 1)) {
      return false;
    }
    if (kind == DDMIF_KIND_FAX_ADDRESS && rec.head.nameLength != 2) return false;
    if ((kind == DDMIF_KIND_ALL || kind == DDMIF_KIND_MARKING || kind == DDMIF_KIND_SECURE_PRINT) &&
        rec.head.nameLength != 0) {
      return false;
    }
    if (!named && kind != DDMIF_KIND_FAX_ADDRESS && kind != DDMIF_KIND_ALL && kind != DDMIF_KIND_MARKING &&
        kind != DDMIF_KIND_SECURE_PRINT) {
      return false;
    }
    const bool block = kind == DDMIF_KIND_MARKING || kind == DDMIF_KIND_SECURE_PRINT;
    const WORD items = block ? 1 : rec.head.itemCount;
    if (block && rec.head.itemCount != 0) return false;
    for (WORD i = 0; i < items; ++i) {
      DdmBlobItem item;
      if (total - at < sizeof(DdmBlobItemHead)) return false;
      std::memcpy(&item.head, blob + at, sizeof item.head);
      at += sizeof item.head;
      if (total - at < item.head.size) return false;
      item.data = blob + at;
      at += item.head.size;
      if (block) {
        if (item.head.id != 0 || item.head.access != 0) return false;  // {ID 0, flags 0, size}
      } else {
        if (item.head.access & DMA_ACCESS_STRING) {
          if (item.head.size == 0 || std::memchr(item.data, 0, item.head.size) == nullptr) return false;
        } else if (item.head.access & DMA_ACCESS_LOGFONT) {
          if (item.head.size != DMA_LOGFONT_CALLER_SIZE) return false;
        } else if (item.head.size != 4) {
          return false;
        }
      }
      rec.items.push_back(item);
    }
    view->records.push_back(std::move(rec));
  }
  return true;
}

int ddmDma_SetBlob(DdmDmaConn* c, DWORD size, const void* blob) {
  const DmaFuncTable& f = c->fn();
  if (f.applyData == nullptr || f.setStringDataStrLength == nullptr) return DDMIF_ERR_ABSENT;
  if (blob == nullptr) return DDMIF_ERR_ARG;
  DdmBlobView view;
  if (!ddmBlob_Parse(static_cast<const BYTE*>(blob), size, &view)) {
    // The head size is read again on its own to choose the result: a wrong one means a foreign
    // blob, while a right one means the fault lies further in.
    WORD headSize = 0;
    if (size >= 2) std::memcpy(&headSize, blob, 2);
    return headSize != DDMIF_BLOB_HEAD_SIZE ? DDMIF_ERR_BLOB : DDMIF_ERR_ARG;
  }
  bool same = true;
  c->with([&](auto& h) {
    DWORD versions = 0;
    std::memcpy(&versions, &h, 4);
    same = versions == view.head.versions &&
           strnlen(view.head.driverName, sizeof view.head.driverName) < sizeof view.head.driverName &&
           std::strncmp(view.head.driverName, h.driverName, sizeof view.head.driverName) == 0;
  });
  if (!same) return DDMIF_ERR_BLOB;
  // The blocks of kinds 100 and 101 are checked before anything changes too.
  for (const DdmBlobRecord& rec : view.records) {
    if (rec.head.kind != DDMIF_KIND_MARKING && rec.head.kind != DDMIF_KIND_SECURE_PRINT) continue;
    const DdmBlock block = std::vector<BYTE>(rec.items[0].data, rec.items[0].data + rec.items[0].head.size);
    if (!ddmDma_BlockHeadFits(c, block)) return DDMIF_ERR_ARG;
  }
  const DdmDmaState saved = c->s;
  auto undo = [&](int r) {
    // Every failure after the first change must return through here. Copying the state back may
    // move its blocks, so the handle is synced again.
    c->s = saved;  // the fax header's count comes back with the header
    ddmDma_Sync(c);
    return r;
  };
  if (f.setFaxAddressNum != nullptr) {
    // The blob's fax addresses replace the present ones, so the list is emptied first. Stamps,
    // margins and senders are not cleared: a record with the same name is updated and others stay.
    c->s.lists[0].flags.clear();
    c->s.lists[0].records.clear();
    ddmDma_Sync(c);
    if (f.setFaxAddressNum(c->handle(), 0, FALSE) != DDMIF_OK) return undo(DDMIF_ERR_ARG);
  }
  for (const DdmBlobRecord& rec : view.records) {
    const DWORD kind = rec.head.kind;
    if (kind == DDMIF_KIND_MARKING || kind == DDMIF_KIND_SECURE_PRINT) {
      DdmBlock block = std::vector<BYTE>(rec.items[0].data, rec.items[0].data + rec.items[0].head.size);
      (kind == DDMIF_KIND_MARKING ? c->s.orbInfo : c->s.spInfo) = std::move(block);
      ddmDma_Sync(c);
      continue;
    }
    for (const DdmBlobItem& item : rec.items) {
      int r;
      if (item.head.access & DMA_ACCESS_STRING) {
        // The length passed leaves out the NUL and stops at the first one, even when the item has
        // more bytes behind it.
        r = f.setStringDataStrLength(c->handle(), item.head.id, reinterpret_cast<const char*>(item.data),
                                     static_cast<DWORD>(strnlen(reinterpret_cast<const char*>(item.data),
                                                                item.head.size)));
      } else if (item.head.access & DMA_ACCESS_LOGFONT) {
        r = f.setLogFontData(c->handle(), item.head.id, item.data, item.head.size);
      } else {
        DWORD value = 0;
        std::memcpy(&value, item.data, 4);
        r = f.setValue(c->handle(), item.head.id, value);
      }
      if (r != DDMIF_OK) return undo(r);
    }
    if (kind == DDMIF_KIND_ALL) continue;
    if (kind == DDMIF_KIND_FAX_ADDRESS) {
      // Index 0 with asNew makes a new record for each address, in the blob's order; the index
      // stored in the blob is not used to find one.
      const int r = ddmDma_Apply(c, kind, dma_IndexAsName(0), true);
      if (r != DDMIF_OK) return undo(r);
      continue;
    }
    if (kind == DDMIF_KIND_FAX_SENDER2) continue;
    const int r = ddmDma_Apply(c, kind, reinterpret_cast<const char*>(rec.name), false);
    if (r != DDMIF_OK) return undo(r);
  }
  ddmDma_Sync(c);
  return DDMIF_OK;
}
