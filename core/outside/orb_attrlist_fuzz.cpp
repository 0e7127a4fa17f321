// The marking tool fills the DMA IDs of the driver's attribute list (and may
// write anything over the rest of each entry); the driver then reads a value
// for each ID from its blocks. Input: a 16-bit entry count, then the entries.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/outside/orb_ctrl.h"
#include "core/settings/ddm_blocks.h"
#include "platform/base/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size < 2) return 0;
  const DWORD count = static_cast<DWORD>(data[0] | (data[1] << 8));
  OrbAttrEntry* entries = local_MakeAttributeArray(count);
  if (!entries) return 0;
  const std::size_t bytes = std::min<std::size_t>(size - 2, std::size_t{count} * sizeof(OrbAttrEntry));
  std::memcpy(entries, data + 2, bytes);
  static std::vector<BYTE> devmode(DDM_DEVMODE_FULL_SIZE, 0x5A);
  static std::vector<BYTE> printerData(DDM_PRINTERDATA_SIZE, 0xA5);
  local_FillAttributeArray(entries, count, devmode.data(), printerData.data());
  GlobalFree(entries);
  return 0;
}
