// The devmode-access back end's operations on the connection's copy.
#include <cstring>
#include <string>
#include <vector>

#include "core/settings/ddm_blocks.h"
#include "core/stores/fax_list.h"
#include "platform/spooler/spooler.h"
#include "settings-libs/ddmif/ddmif_dma.h"
#include "settings-libs/ddmif/ddmif_strings.h"

namespace {

constexpr WORD kDocPropFileId = 374;
constexpr WORD kDriverVersionId = 3;

DdmDmaConn* conn(void* c) { return static_cast<DdmDmaConn*>(c); }

int getValue(void* c, WORD id, DWORD* value) { return conn(c)->fn().getValue(conn(c)->handle(), id, value); }
int setValue(void* c, WORD id, DWORD value) { return conn(c)->fn().setValue(conn(c)->handle(), id, value); }
int getString(void* c, WORD id, void* buffer, DWORD* size) {
  return conn(c)->fn().getStringData(conn(c)->handle(), id, static_cast<char*>(buffer), size);
}
int setString(void* c, WORD id, const void* buffer, DWORD size) {
  return conn(c)->fn().setStringData(conn(c)->handle(), id, static_cast<const char*>(buffer), size);
}
int getFont(void* c, WORD id, void* buffer, DWORD* size) {
  return conn(c)->fn().getLogFontData(conn(c)->handle(), id, buffer, size);
}
int setFont(void* c, WORD id, const void* buffer, DWORD size) {
  return conn(c)->fn().setLogFontData(conn(c)->handle(), id, buffer, size);
}

// The private version word of a caller's devmode.
bool privateVersion(const void* devmode, DWORD size, DWORD at, WORD* version) {
  if (size < at + 2) return false;
  std::memcpy(version, static_cast<const BYTE*>(devmode) + at, 2);
  return true;
}

// The N_Dev block with its head up to the end of the NonDevDat data.
std::vector<BYTE> nDevForFile(DdmDmaConn* c) {
  std::vector<BYTE> out(24, 0);
  const char16_t tag[] = u"NDEV001";
  std::memcpy(out.data(), tag, sizeof tag);
  const DWORD version = 0x5120, length = DDM_NONDEVDAT_SIZE;
  std::memcpy(out.data() + 16, &version, 4);
  std::memcpy(out.data() + 20, &length, 4);
  const BYTE* nonDevDat = c->s.devmode.data() + ddmDma_DevmodeSize(c);
  out.insert(out.end(), nonDevDat, nonDevDat + DDM_NONDEVDAT_SIZE);
  return out;
}

// The fax block: header and every record not flagged deleted.
std::vector<BYTE> faxBlock(DdmDmaConn* c) {
  std::vector<BYTE> out;
  if (!c->s.faxHeader) return out;
  out = *c->s.faxHeader;
  DdmList& l = c->s.lists[0];
  for (DWORD i = 0; i < l.count(); ++i)
    if (l.flags[i] != DMA_RECORD_DELETED) out.insert(out.end(), l.record(i), l.record(i) + l.recordSize);
  return out;
}

int extractDevmode(void* cv, DWORD* size, void* buffer, DWORD flags, bool ex) {
  DdmDmaConn* c = conn(cv);
  if (size == nullptr) return DDMIF_ERR_ARG;
  const DmaFuncTable& f = c->fn();
  if (ex && (f.extractDocProp == nullptr || f.extractOneTime == nullptr)) return DDMIF_ERR_ABSENT;
  const DWORD devmodeSize = ddmDma_DevmodeSize(c);
  const bool narrow = ex && (flags & DDMIF_DEVMODE_NARROW) != 0 && !c->narrow;
  const DWORD outSize = narrow ? ddm_ConvertSizeDevmodeA(devmodeSize) : devmodeSize;
  if (buffer == nullptr || *size < outSize) {
    *size = outSize;
    return DDMIF_ERR_BUFFER;
  }
  const bool withFile = ex && (flags & DDMIF_DEVMODE_DOCPROP) != 0;
  std::vector<char> oldText;
  if (withFile) {
    if (!ddmDma_MakeDocPropFile(c)) return DDMIF_ERR_ARG;
    DWORD textSize = 0;
    f.getStringData(c->handle(), kDocPropFileId, nullptr, &textSize);
    oldText.assign(textSize > 0 && textSize < 4096 ? textSize : 1, 0);
    textSize = static_cast<DWORD>(oldText.size());
    if (f.getStringData(c->handle(), kDocPropFileId, oldText.data(), &textSize) != DDMIF_OK) oldText.assign(1, 0);
    if (f.setStringData(c->handle(), kDocPropFileId, c->s.docPropFileName.c_str(),
                        static_cast<DWORD>(c->s.docPropFileName.size() + 1)) != DDMIF_OK) {
      return DDMIF_ERR_ARG;
    }
  }
  int result = DDMIF_OK;
  if (narrow) {
    if (!zk_devmode_w_to_a(c->s.devmode.data(), devmodeSize, static_cast<BYTE*>(buffer), outSize))
      result = DDMIF_ERR_ARG;
    else
      std::memcpy(static_cast<BYTE*>(buffer), c->s.printerNameBytes(), CCHDEVICENAME - 1);
  } else {
    std::memcpy(buffer, c->s.devmode.data(), devmodeSize);
  }
  if (result == DDMIF_OK && ex) {
    const std::vector<BYTE> nDev = nDevForFile(c);
    const std::vector<BYTE> fax = faxBlock(c);
    // Without marking data the file still carries its block: an empty one.
    std::vector<BYTE> emptyOrb(ddmDma_BlockHeadSize(c), 0);
    const char16_t orbTag[] = u"ORBINFO";
    if (!c->narrow) std::memcpy(emptyOrb.data(), orbTag, sizeof orbTag);
    const BYTE* orb = c->s.orbInfo ? c->s.orbInfo->data() : emptyOrb.data();
    const DWORD orbSize = c->s.orbInfo ? static_cast<DWORD>(c->s.orbInfo->size()) : static_cast<DWORD>(emptyOrb.size());
    if (withFile) {
      result = f.extractDocProp(c->handle(), nDev.data(), static_cast<DWORD>(nDev.size()), orb, orbSize,
                                fax.empty() ? nullptr : fax.data(), static_cast<DWORD>(fax.size()));
    }
    DWORD version = 0;
    (void)f.getValue(c->handle(), kDriverVersionId, &version);
    if (result == DDMIF_OK && !fax.empty() && c->s.lists[0].count() != 0)
      result = f.extractOneTime(c->handle(), nullptr, 0, nullptr, 0, fax.data(), static_cast<DWORD>(fax.size()));
  }
  if (withFile && f.setStringData(c->handle(), kDocPropFileId, oldText.data(),
                                  static_cast<DWORD>(strnlen(oldText.data(), oldText.size()) + 1)) != DDMIF_OK) {
    result = DDMIF_ERR_ARG;
  }
  if (result == DDMIF_OK) *size = outSize;
  // The file may hold the secure-print block: it does not outlive a failure.
  else if (withFile) ddmDma_DropDocPropFile(c);
  return result;
}

int replaceDevmode(void* cv, DWORD size, const void* devmode, DWORD flags, bool ex) {
  DdmDmaConn* c = conn(cv);
  if (devmode == nullptr) return DDMIF_ERR_ARG;
  const DmaFuncTable& f = c->fn();
  if (ex && f.replaceDocProp == nullptr) return DDMIF_ERR_ABSENT;
  const DWORD devmodeSize = ddmDma_DevmodeSize(c);
  const bool narrow = ex && (flags & DDMIF_DEVMODE_NARROW) != 0 && !c->narrow;
  const DWORD expected = narrow ? ddm_ConvertSizeDevmodeA(devmodeSize) : devmodeSize;
  if (size != expected) return DDMIF_ERR_SIZE;
  WORD version = 0;
  const DWORD at = c->narrow ? ZK_DEVMODEA_SIZE - 8 : narrow ? ZK_DEVMODEA_SIZE : sizeof(DEVMODEW);
  const WORD own = c->with([](auto& h) { return h.devmodeVersion; });
  if (!privateVersion(devmode, size, at, &version) || version != own) return DDMIF_ERR_OTHER;
  std::vector<BYTE> fresh(devmodeSize);
  if (narrow) {
    if (!zk_devmode_a_to_w(static_cast<const BYTE*>(devmode), size, fresh.data(), devmodeSize)) return DDMIF_ERR_ARG;
  } else {
    std::memcpy(fresh.data(), devmode, devmodeSize);
  }
  if (!ex) {
    std::memcpy(c->s.devmode.data(), fresh.data(), devmodeSize);
    return DDMIF_OK;
  }
  // The document-properties file the new devmode names, read through the
  // library into buffers of the sizes it answers; nothing changes unless the
  // whole read succeeds and the settings block fits behind the devmode.
  std::vector<BYTE> saved(c->s.devmode.begin(), c->s.devmode.begin() + devmodeSize);
  std::memcpy(c->s.devmode.data(), fresh.data(), devmodeSize);
  std::vector<BYTE> parts[3];
  int result = DDMIF_OK;
  for (int pass = 0; pass < 2 && result == DDMIF_OK; ++pass) {
    DmaBlockDescriptorX64 d64{};
    DmaBlockDescriptorX86 d86{};
    for (int i = 0; i < 3; ++i) {
      void* data = parts[i].empty() ? nullptr : parts[i].data();
      d64.blocks[i] = {data, static_cast<DWORD>(parts[i].size())};
      d86.blocks[i] = {data, static_cast<DWORD>(parts[i].size())};
    }
    const int r = f.replaceDocProp(c->handle(), c->x64Layout ? static_cast<void*>(&d64) : static_cast<void*>(&d86));
    DWORD sizes[3];
    for (int i = 0; i < 3; ++i) sizes[i] = c->x64Layout ? d64.blocks[i].size : d86.blocks[i].size;
    if (r == DDMIF_ERR_BUFFER && pass == 0) {
      for (int i = 0; i < 3; ++i) {
        if (sizes[i] > PD_DOCPROP_MAX) result = DDMIF_ERR_ARG;
        parts[i].assign(sizes[i], 0);
      }
      continue;
    }
    if (r != DDMIF_OK) {
      result = r;
      break;
    }
    for (int i = 0; i < 3; ++i) {
      if (sizes[i] > parts[i].size()) result = DDMIF_ERR_ARG;
      else parts[i].resize(sizes[i]);
    }
    break;
  }
  const std::vector<BYTE>& settings = parts[0];
  if (result == DDMIF_OK && !settings.empty()) {
    // The settings block: its 24-byte head, then at most the NonDevDat room.
    DWORD length = 0;
    if (settings.size() < 24) result = DDMIF_ERR_ARG;
    else std::memcpy(&length, settings.data() + 20, 4);
    if (result == DDMIF_OK && (length > settings.size() - 24 || length > DDM_NONDEVDAT_SIZE)) result = DDMIF_ERR_ARG;
    if (result == DDMIF_OK) {
      std::memcpy(c->s.devmode.data() + devmodeSize, settings.data() + 24, length);
    }
  }
  if (result != DDMIF_OK) {
    std::memcpy(c->s.devmode.data(), saved.data(), devmodeSize);
    return result;
  }
  if (!parts[1].empty()) c->s.orbInfo = parts[1];
  if (!parts[2].empty() && parts[2].size() >= FAX_HEADER_BYTES && c->s.faxHeader &&
      c->s.faxHeader->size() == FAX_HEADER_BYTES && c->s.lists[0].recordSize == FAX_ENTRY_BYTES) {
    WORD count = 0;
    std::memcpy(&count, parts[2].data() + offsetof(FaxListHeader, count), 2);
    if (FaxListBytes(count) <= parts[2].size()) {
      c->s.faxHeader->assign(parts[2].begin(), parts[2].begin() + FAX_HEADER_BYTES);
      c->s.lists[0].records.assign(parts[2].begin() + FAX_HEADER_BYTES, parts[2].begin() + FaxListBytes(count));
      c->s.lists[0].flags.assign(count, DMA_RECORD_IN_USE);
    }
  }
  ddmDma_Sync(c);
  return DDMIF_OK;
}

int getOrb(void* cv, DWORD* size, void* buffer) {
  DdmDmaConn* c = conn(cv);
  if (size == nullptr || !c->s.orbInfo) return DDMIF_ERR_ARG;
  const DWORD head = ddmDma_BlockHeadSize(c);
  DWORD length = 0;
  std::memcpy(&length, c->s.orbInfo->data() + head - 4, 4);
  if (length == 0) return DDMIF_ERR_NO_MARKING;
  return ddm_CopyOut(c->s.orbInfo->data() + head, length, buffer, size);
}

int setOrb(void* cv, DWORD size, const void* data) {
  DdmDmaConn* c = conn(cv);
  if (!c->s.orbInfo || data == nullptr || size == 0 || size > PD_DOCPROP_MAX) return DDMIF_ERR_ARG;
  const DWORD head = ddmDma_BlockHeadSize(c);
  std::vector<BYTE> block(c->s.orbInfo->begin(), c->s.orbInfo->begin() + head);
  std::memcpy(block.data() + head - 4, &size, 4);
  block.insert(block.end(), static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
  c->s.orbInfo = std::move(block);
  ddmDma_Sync(c);
  return DDMIF_OK;
}

int deleteAll(void* cv, DWORD kind) {
  DdmDmaConn* c = conn(cv);
  if (kind != DDMIF_KIND_FAX_ADDRESS) return DDMIF_ERR_KIND;
  if (c->fn().setFaxAddressNum == nullptr) return DDMIF_ERR_ABSENT;
  c->s.lists[0].flags.clear();
  c->s.lists[0].records.clear();
  ddmDma_Sync(c);
  return c->fn().setFaxAddressNum(c->handle(), 0, FALSE) == DDMIF_OK ? DDMIF_OK : DDMIF_ERR_ARG;
}

int getFontTable(void* cv, DWORD* size, void* buffer) {
  DdmDmaConn* c = conn(cv);
  if (size == nullptr) return DDMIF_ERR_ARG;
  std::vector<std::string> narrow;
  if (c->s.fontTable) {
    if (c->narrow) {
      if (!ddmStr_SplitNarrow(c->s.fontTable->data(), c->s.fontTable->size(), &narrow)) return DDMIF_ERR_ARG;
    } else {
      std::vector<std::u16string> wide;
      if (!ddmStr_SplitWide(c->s.fontTable->data(), c->s.fontTable->size(), &wide)) return DDMIF_ERR_ARG;
      for (const auto& s : wide) {
        narrow.push_back(ddm_Narrow(s));
        if (narrow.back().empty()) return DDMIF_ERR_ARG;
      }
    }
  }
  const std::vector<BYTE> out = ddmStr_JoinNarrow(narrow);
  return ddm_CopyOut(out.data(), static_cast<DWORD>(out.size()), buffer, size);
}

int setFontTable(void* cv, DWORD size, const void* table) {
  DdmDmaConn* c = conn(cv);
  std::vector<std::string> narrow;
  if (table == nullptr || !ddmStr_SplitNarrow(static_cast<const BYTE*>(table), size, &narrow)) return DDMIF_ERR_ARG;
  if (c->narrow) {
    c->s.fontTable = ddmStr_JoinNarrow(narrow);
  } else {
    std::vector<std::u16string> wide;
    for (const auto& s : narrow) {
      wide.push_back(ddm_Wide(s));
      if (wide.back().empty()) return DDMIF_ERR_ARG;
    }
    c->s.fontTable = ddmStr_JoinWide(wide);
  }
  ddmDma_Sync(c);
  return DDMIF_OK;
}

int getIdList(void* cv, DWORD kind, DWORD* size, WORD* count, WORD* ids) {
  DdmDmaConn* c = conn(cv);
  if (kind != DDMIF_KIND_ALL) return DDMIF_ERR_KIND;
  if (size == nullptr) return DDMIF_ERR_ARG;
  std::vector<WORD> found = ddmDma_SupportedIds(c);
  if (count != nullptr) *count = static_cast<WORD>(found.size());
  return ddm_CopyOut(found.data(), static_cast<DWORD>(found.size() * 2), ids, size);
}

int getNameList(void* cv, DWORD kind, DWORD* size, char* names) {
  DdmDmaConn* c = conn(cv);
  if (size == nullptr) return DDMIF_ERR_ARG;
  if (kind == DDMIF_KIND_FAX_ADDRESS) {
    const BYTE empty[2] = {0, 0};
    return ddm_CopyOut(empty, 2, names, size);
  }
  const int index = ddm_ListIndex(kind);
  if (index < 0 || kind == DDMIF_KIND_FAX_ADDRESS) return DDMIF_ERR_KIND;
  if (c->fn().getNameFromInfo == nullptr) return DDMIF_ERR_ABSENT;
  DdmList& l = c->s.lists[index];
  std::vector<std::string> list;
  const DWORD nameKind = kind == DDMIF_KIND_FAX_SENDER2 ? DDMIF_KIND_FAX_SENDER : kind;
  for (DWORD i = 0; i < l.count(); ++i) {
    if (l.flags[i] == DMA_RECORD_DELETED) continue;
    char name[MAX_PATH] = {};
    DWORD nameSize = sizeof name;
    if (c->fn().getNameFromInfo(l.record(i), nameKind, &nameSize, name) != DDMIF_OK) continue;
    list.emplace_back(name, strnlen(name, sizeof name));
  }
  const std::vector<BYTE> out = ddmStr_JoinNarrow(list);
  return ddm_CopyOut(out.data(), static_cast<DWORD>(out.size()), names, size);
}

int accessible(void* cv, DWORD kind, const char* name) {
  DdmDmaConn* c = conn(cv);
  if (c->fn().accessibleData == nullptr) return DDMIF_ERR_ABSENT;
  return c->fn().accessibleData(c->handle(), kind, name);
}

int remove(void* cv, DWORD kind, const char* name) {
  DdmDmaConn* c = conn(cv);
  if (c->fn().deleteData == nullptr) return DDMIF_ERR_ABSENT;
  return c->fn().deleteData(c->handle(), kind, name);
}

}  // namespace

int ddmDma_Apply(DdmDmaConn* c, DWORD kind, const char* name, bool asNew) {
  const DmaFuncTable& f = c->fn();
  if (f.applyData == nullptr || f.queryStructSize == nullptr) return DDMIF_ERR_ABSENT;
  if (kind == DDMIF_KIND_FAX_ADDRESS && f.setFaxAddressNum == nullptr) return DDMIF_ERR_ABSENT;
  const bool indexZero = kind == DDMIF_KIND_FAX_ADDRESS && reinterpret_cast<UINT_PTR>(name) == 0;
  if (!asNew && !indexZero) {
    const int r = f.applyData(c->handle(), kind, DMA_APPLY_NAMED, name);
    if (r != DMA_ERR_NO_MARGIN && r != DMA_ERR_NO_RECORD && r != DMA_ERR_NO_FAX_ADDRESS) return r;
  }
  const int index = ddm_ListIndex(kind);
  if (index < 0) return DDMIF_ERR_KIND;
  DdmList& l = c->s.lists[index];
  const DWORD recordSize = f.queryStructSize(kind == DDMIF_KIND_FAX_SENDER2 ? DDMIF_KIND_FAX_SENDER : kind);
  if (recordSize == 0 || (l.recordSize != 0 && recordSize != l.recordSize)) return DDMIF_ERR_ARG;
  const DdmList before = l;
  l.recordSize = recordSize;
  l.records.resize(l.records.size() + recordSize, 0);
  l.flags.push_back(DMA_RECORD_IN_USE);
  ddmDma_Sync(c);
  const int r = f.applyData(c->handle(), kind, DMA_APPLY_LAST, name);
  if (r == DDMIF_OK && kind == DDMIF_KIND_FAX_ADDRESS && f.setFaxAddressNum(c->handle(), 1, TRUE) != DDMIF_OK) {
    l = before;
    ddmDma_Sync(c);
    return DDMIF_ERR_ARG;
  }
  if (r != DDMIF_OK) {
    l = before;
    ddmDma_Sync(c);
  }
  return r;
}

std::vector<WORD> ddmDma_SupportedIds(DdmDmaConn* c) {
  const DmaFuncTable& f = c->fn();
  std::vector<WORD> found;
  for (DWORD id = 1; id <= 0xFFFF; ++id) {
    DWORD value = 0, size = 0;
    if (f.getValue(c->handle(), static_cast<WORD>(id), &value) == DDMIF_OK ||
        f.getStringData(c->handle(), static_cast<WORD>(id), nullptr, &size) == DDMIF_ERR_BUFFER ||
        (size = 0, f.getLogFontData(c->handle(), static_cast<WORD>(id), nullptr, &size) == DDMIF_ERR_BUFFER)) {
      found.push_back(static_cast<WORD>(id));
    }
  }
  return found;
}

namespace {
int apply(void* cv, DWORD kind, const char* name) { return ddmDma_Apply(conn(cv), kind, name, false); }
int save(void* cv, bool forUser) { return ddmDma_Save(conn(cv), forUser); }
int extractData(void* cv, DWORD* size, void* buffer) { return ddmDma_ExtractImage(conn(cv), size, buffer); }
int replaceData(void* cv, DWORD size, const void* image) { return ddmDma_ReplaceImage(conn(cv), size, image); }
int getBlob(void* cv, DWORD* size, void* buffer) { return ddmDma_GetBlob(conn(cv), size, buffer); }
int setBlob(void* cv, DWORD size, const void* blob) { return ddmDma_SetBlob(conn(cv), size, blob); }
}  // namespace

const DdmOps ddmDmaOps = {
    save,       getValue,     setValue,     getString,  setString,   getFont,    setFont,     extractDevmode,
    replaceDevmode, extractData, replaceData, getOrb,   setOrb,      deleteAll,  getFontTable, setFontTable,
    getIdList,  getNameList,  accessible,   apply,      remove,      getBlob,    setBlob,
};
