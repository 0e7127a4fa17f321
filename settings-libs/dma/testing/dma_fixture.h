// Test support for the devmode-access library: a caller's handle over blocks
// of a build's layout, with its fax header and data-set lists, and the
// settings engine of that build for reading and writing the blocks as the
// core does. Header only.
#pragma once

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/settings/ddm_blocks.h"
#include "core/settings/ddm_value.h"
#include "platform/base/wintypes.h"
#include "platform/system/module.h"
#include "platform/testing/printer_fixture.h"
#include "settings-libs/dma/dma_api.h"
#include "settings-libs/dma/dma_build.h"
#include "settings-libs/dma/dma_handle.h"
#include "settings-libs/dma/dma_narrow.h"

// One deliverable: its Windows name, its built file's stem and its build.
struct DmaTestBuild {
  const char* name;  // for test names
  const char16_t* windowsName;
  const char* soStem;
  const DmaBuild& (*build)();
  bool x64Handle;
  bool narrow;
};

inline const DmaTestBuild kDmaTestBuilds[] = {
    {"qrvtwjdm", u"qrvtwjdm.dll", "qrvtwjdm", dma_BuildX86, false, false},
    {"qrvtwkdm", u"qrvtwkdm.dll", "qrvtwkdm", dma_BuildX64, true, false},
    {"qrvtwedm", u"qrvtwedm.dll", "qrvtwedm", dma_BuildNarrow, false, true},
};

inline void PrintTo(const DmaTestBuild& b, std::ostream* os) { *os << b.name; }

// The blocks a caller owns and the handle pointing at them.
class DmaTestHandle {
 public:
  explicit DmaTestHandle(const DmaTestBuild& b) : test_(b), build_(b.build()) {
    devmode.assign(b.narrow ? dmaNarrow_FullDevmodeSize() : DDM_DEVMODE_FULL_SIZE, 0);
    printerData.assign(b.narrow ? dmaNarrow_BlockSize(DDM_KIND_PRINTERDATA) : DDM_PRINTERDATA_SIZE, 0);
    faxHeader.assign(build_.faxHeader.size, 0);
    if (b.x64Handle) {
      x64_ = std::make_unique<DdmAccessHandleX64>();
      std::memset(x64_.get(), 0, sizeof *x64_);
    } else {
      x86_ = std::make_unique<DdmAccessHandleX86>();
      std::memset(x86_.get(), 0, sizeof *x86_);
    }
    refresh();
  }

  const DmaBuild& build() const { return build_; }
  void* handle() { return x64_ ? static_cast<void*>(x64_.get()) : static_cast<void*>(x86_.get()); }

  // Points the handle at the current blocks and lists (after any resize).
  void refresh() {
    if (x64_)
      fill(*x64_);
    else
      fill(*x86_);
  }
  void setDriverName(const std::string& name) {
    char* field = x64_ ? x64_->driverName : x86_->driverName;
    std::memset(field, 0, 260);
    std::memcpy(field, name.data(), name.size() < 259 ? name.size() : 259);
  }
  void dropFaxHeader() {
    faxHeader.clear();
    refresh();
  }
  // A list of count zeroed records of the kind's size, each flagged.
  void setList(DWORD kind, DWORD count, BYTE flag = DMA_RECORD_IN_USE) {
    const int i = index(kind);
    records[i].assign(static_cast<std::size_t>(count) * dma_RecordSize(build_, kind), 0);
    flags[i].assign(count, flag);
    counts[i] = count;
    refresh();
  }
  BYTE* record(DWORD kind, DWORD n) { return records[index(kind)].data() + n * dma_RecordSize(build_, kind); }
  BYTE& flag(DWORD kind, DWORD n) { return flags[index(kind)][n]; }

  // The core's engine over these blocks.
  WORD coreGet(WORD ddmId, DWORD* value) {
    WORD type = 0;
    DWORD size = 0;
    return dma_GetValueIn(*build_.engine, ddmId, devmode.data(), printerData.data(), &type, &size, value, nullptr);
  }
  WORD coreSet(WORD ddmId, DWORD value) {
    WORD type = 0, api = 0;
    DWORD width = 0;
    WORD st = dma_GetInfoIn(*build_.engine, ddmId, &type, &api, &width, nullptr, devmode.data(), printerData.data(),
                            nullptr, nullptr, nullptr);
    if (st != DDM_OK) return st;
    if (api != DDM_TYPE_NONE) {
      type = api;
      dma_GetDataSize(ddmId, type, &width);
    }
    return dma_SetValueIn(*build_.engine, ddmId, devmode.data(), printerData.data(), type, width, &value);
  }
  // The field of a string or LOGFONT item, and its capacity.
  BYTE* field(WORD ddmId, DWORD* capacity = nullptr, WORD* type = nullptr) {
    BYTE* at = nullptr;
    DWORD cap = 0;
    WORD t = 0;
    if (dma_GetInfoIn(*build_.engine, ddmId, &t, nullptr, nullptr, &cap, devmode.data(), printerData.data(), &at,
                      nullptr, nullptr) != DDM_OK) {
      return nullptr;
    }
    if (capacity != nullptr) *capacity = cap;
    if (type != nullptr) *type = t;
    return at;
  }
  // An ASCII text in a string field, in the field's own form.
  bool coreSetText(WORD ddmId, const std::string& text) {
    DWORD cap = 0;
    BYTE* at = field(ddmId, &cap);
    const bool narrowField = test_.narrow || ddmId == 0x0149;
    const DWORD charSize = narrowField ? 1 : 2;
    if (at == nullptr || (text.size() + 1) * charSize > cap) return false;
    std::memset(at, 0, cap);
    for (std::size_t i = 0; i < text.size(); ++i) at[i * charSize] = static_cast<BYTE>(text[i]);
    return true;
  }
  std::string coreText(WORD ddmId) {
    DWORD cap = 0;
    const BYTE* at = field(ddmId, &cap);
    if (at == nullptr) return "<none>";
    const DWORD charSize = test_.narrow || ddmId == 0x0149 ? 1 : 2;
    std::string out;
    for (DWORD i = 0; i + charSize <= cap; i += charSize) {
      if (at[i] == 0 && (charSize == 1 || at[i + 1] == 0)) break;
      out.push_back(static_cast<char>(at[i]));
    }
    return out;
  }

  std::vector<BYTE> devmode;
  std::vector<BYTE> printerData;
  std::vector<BYTE> faxHeader;
  std::vector<BYTE> flags[4];
  std::vector<BYTE> records[4];
  DWORD counts[4] = {};

 private:
  static int index(DWORD kind) {
    switch (kind) {
      case DMA_KIND_FAX_ADDRESS: return 0;
      case DMA_KIND_PAPER_MARGIN: return 1;
      case DMA_KIND_STAMP: return 2;
      default: return 3;
    }
  }
  template <typename H>
  void fill(H& h) {
    h.devmode = devmode.data();
    h.printerData = printerData.data();
    h.faxHeader = faxHeader.empty() ? nullptr : faxHeader.data();
    BYTE* base = reinterpret_cast<BYTE*>(&h);
    const DWORD kinds[4] = {DMA_KIND_FAX_ADDRESS, DMA_KIND_PAPER_MARGIN, DMA_KIND_STAMP, DMA_KIND_FAX_SENDER};
    for (int i = 0; i < 4; ++i) {
      DmaDataList list{counts[i], dma_RecordSize(build_, kinds[i]), flags[i].empty() ? nullptr : flags[i].data(),
                       records[i].empty() ? nullptr : records[i].data()};
      std::memcpy(base + build_.handle.lists[i], &list, sizeof list);
    }
  }

  const DmaTestBuild& test_;
  const DmaBuild& build_;
  std::unique_ptr<DdmAccessHandleX86> x86_;
  std::unique_ptr<DdmAccessHandleX64> x64_;
};

// The exports of a deliverable loaded by its Windows name from the driver
// directory, bound by name as an outside program binds them.
struct DmaLoaded {
  DmaFuncTable f{};
  PFN_dma_GetValue getInternal = nullptr;
  PFN_dma_SetValue setInternal = nullptr;
  int bound = 0;  // DMA_* exports found
};

inline DmaLoaded dmaTest_Load(const DmaTestBuild& b, std::string* error) {
  DmaLoaded out;
  if (!zk_test_link_library(b.soStem, error)) return out;
  HMODULE module = LoadLibraryW(b.windowsName);
  if (module == nullptr) {
    *error = "LoadLibraryW failed";
    return out;
  }
  void** slots = reinterpret_cast<void**>(&out.f);
  for (const char* name : DMA_EXPORT_NAMES) {
    FARPROC proc = GetProcAddress(module, name);
    if (proc != nullptr) ++out.bound;
    std::memcpy(slots++, &proc, sizeof proc);
  }
  out.getInternal = reinterpret_cast<PFN_dma_GetValue>(GetProcAddress(module, "dma_GetValue"));
  out.setInternal = reinterpret_cast<PFN_dma_SetValue>(GetProcAddress(module, "dma_SetValue"));
  return out;
}
