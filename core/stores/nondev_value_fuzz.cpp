// Stored non-devmode values from outside: "N_Dev" (header, NonDevDat and fax
// list), "ORBInfo" and the document-properties file. Every length and count
// must be checked against the bytes there; an accepted fax list must hold
// exactly its entries and a refused value must leave the caller's block alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/jobheader/fax_address.h"
#include "core/settings/ddm_blocks.h"
#include "core/stores/nondev.h"
#include "platform/base/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x200000) return 0;
  const DWORD n = static_cast<DWORD>(size);
  std::vector<BYTE> block(DDM_NONDEVDAT_SIZE, 0x5A);
  BYTE* fax = nullptr;
  if (nonDev_ParseNDev(nullptr, data, n, block.data(), &fax)) {
    if (fax != nullptr) {
      WORD count = 0;
      std::memcpy(&count, fax + offsetof(FaxListHeader, count), sizeof count);
      if (GlobalSize(fax) != FaxListBytes(count)) std::abort();
      GlobalFree(fax);
    }
  } else if (fax != nullptr || block != std::vector<BYTE>(DDM_NONDEVDAT_SIZE, 0x5A)) {
    std::abort();
  }
  BYTE* marking = nullptr;
  DWORD markingSize = 0;
  if (nonDev_ParseOrbInfo(data, n, &marking, &markingSize) && marking != nullptr) {
    if (GlobalSize(marking) != markingSize) std::abort();
    GlobalFree(marking);
  }
  fax = nullptr;
  marking = nullptr;
  if (nonDev_ParseDocPropFile(nullptr, data, n, block.data(), &fax, &marking, &markingSize)) {
    if (fax != nullptr) GlobalFree(fax);
    if (marking != nullptr) GlobalFree(marking);
  }
  return 0;
}
