// Arbitrary bytes as a devmode of exactly their size: the validity tests, the
// field readers over every setting and the extension conversion must refuse
// what the buffer does not hold and never read or write past it. Inputs that
// start with 'T' are laid over a devmode that passes the identity test, so that
// the readers behind the test are reached too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/dm_devmode.h"
#include "core/devmode/dme_table.h"
#include "core/devmode/wntc_devmode.h"

namespace {

std::vector<BYTE> local_Template(std::size_t size) {
  std::vector<BYTE> dm(size, 0);
  auto put = [&](std::size_t off, WORD v) {
    if (off + 2 <= dm.size()) std::memcpy(dm.data() + off, &v, 2);
  };
  put(64, 0x0401);
  put(68, 220);
  put(70, 1336);
  put(220, 0x5120);
  put(222, 0x1006);
  return dm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<BYTE> dm;
  if (size > 3 && data[0] == 'T') {
    // 'T', a 16-bit length, then bytes laid over the identity template.
    const std::size_t length = static_cast<std::size_t>(data[1] | (data[2] << 8)) % (KVTDM_EXT_SIZE + 64);
    dm = local_Template(length);
    for (std::size_t i = 3; i + 2 < size; i += 3) {
      const std::size_t off = static_cast<std::size_t>(data[i] | (data[i + 1] << 8));
      if (off < dm.size()) dm[off] = data[i + 2];
    }
  } else {
    dm.assign(data, data + size);
  }
  // An exact-size heap block, so that any read past it is caught (the
  // sanitizer sees a read of an empty block too).
  auto* block = new BYTE[dm.size()];
  if (!dm.empty()) std::memcpy(block, dm.data(), dm.size());
  const std::size_t n = dm.size();

  std::vector<BYTE> printerData(KVTDM_PRINTERDATA_SIZE, 0);
  for (DmBuild build : {DmBuild::Older, DmBuild::Newer}) {
    wNTc_IsDevmodeOurs(block, n, build);
    cdm_IsDevmode(nullptr, block, n, printerData.data(), build);
  }
  for (int row = 0; row < DM_TABLE_ROWS; ++row) {
    for (int i = 0;; ++i) {
      const WORD id = dmGetDevmodeDdmID(row, i);
      if (id == 0) break;
      WORD type = 0;
      DWORD valueSize = 0;
      DWORD_PTR value = 0;
      cdm_ReadValue(id, block, n, printerData.data(), &type, &valueSize, &value);
      if (id <= 0x0019) {
        cdmPublicDataCheck(nullptr, block, n, printerData.data(), id, CDM_MODE_CHECK);
        cdmPublicDataCheck(nullptr, block, n, printerData.data(), id, CDM_MODE_LENIENT);
      }
    }
  }
  DmeHandle* dme = DMETbl_CreateFromSection(nullptr);
  dme_ConvertDevmode(dme, block, n);
  DMETbl_DestroyDmeHandle(dme);
  delete[] block;
  return 0;
}
