// Arbitrary stored values as the devmode-access back end reads them. First
// byte (mod 3): 0 an N_Dev value (NonDevDat behind the devmode, the fax block
// into the fax header and list), 1 an "ORBInfo" value, 2 an "SPInfo" value
// (head checked, marking data read and replaced). A refused value leaves the
// connection's blocks as they were.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/settings/ddm_blocks.h"
#include "core/stores/fax_list.h"
#include "settings-libs/ddmif/ddmif_dma.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  auto* c = new DdmDmaConn();
  std::memset(&c->h, 0, sizeof c->h);
  c->x64Layout = true;
  c->s.devmode.assign(1556 + DDM_NONDEVDAT_SIZE, 0x5A);
  c->s.printerData.assign(4744, 0);
  const std::vector<BYTE> value(data + 1, data + size);
  switch (data[0] % 3) {
    case 0: {
      c->s.nDev = value;
      const std::vector<BYTE> before = c->s.devmode;
      if (!ddmDma_TakeNDev(c, nullptr, 1556, FAX_HEADER_BYTES, FAX_ENTRY_BYTES)) {
        if (c->s.devmode != before) __builtin_trap();
      } else if (c->s.lists[0].records.size() != std::size_t{c->s.lists[0].count()} * FAX_ENTRY_BYTES) {
        __builtin_trap();
      }
      break;
    }
    default: {
      DdmBlock block = value;
      if (!ddmDma_BlockHeadFits(c, block)) break;
      (data[0] % 3 == 1 ? c->s.orbInfo : c->s.spInfo) = block;
      ddmDma_Sync(c);
      std::vector<BYTE> out(size);
      DWORD bytes = static_cast<DWORD>(out.size());
      const int r = ddmDmaOps.getOrb(c, &bytes, out.data());
      if (r == 1 && bytes > value.size()) __builtin_trap();
      ddmDmaOps.setOrb(c, 3, "abc");
      break;
    }
  }
  delete c;
  return 0;
}
