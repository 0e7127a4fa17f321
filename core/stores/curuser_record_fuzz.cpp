// Per-user settings records from outside ("UserSettingInfo" of any version):
// the conversion must read only fields the stored bytes hold, and moving a
// record's parts into a printer-data block must stay inside the fields even
// when a stored string has no terminator.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/settings/ddm_blocks.h"
#include "core/stores/curuser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  // The first byte chooses the account-mode flag and the parts to move.
  const BOOL accountMode = data[0] & 1;
  const DWORD mask = (data[0] >> 1) & CURUSER_PARTS_ALL;
  std::vector<BYTE> stored(data + 1, data + size);
  BYTE record[CURUSER_RECORD_BYTES] = {};
  if (!VersionUpCurrentUserSettingInfo(stored.data(), static_cast<DWORD>(stored.size()), record, accountMode)) return 0;
  std::vector<BYTE> printerData(DDM_PRINTERDATA_SIZE, 0);
  SetCurrentUserSettingInfo(printerData.data(), record, mask);
  return 0;
}
