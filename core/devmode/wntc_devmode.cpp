/*
 * Recognises the driver's own devmode: the buffer length and claimed size are checked before four
 * members are, and one mismatch gives 0.
 */
#include "core/devmode/wntc_devmode.h"

#include "core/devmode/cdm_handler.h"

int wNTc_IsDevmodeOurs(const BYTE* devmode, std::size_t devmodeBytes, DmBuild build) {
  if (devmode == nullptr || devmodeBytes < KVTDM_APP_SIZE) return 0;
  if (kvtdm_ClaimedSize(devmode) > devmodeBytes) return 0;
  for (WORD id : {WORD{0x0002}, WORD{0x0004}, WORD{0x0005}, WORD{0x0102}})
    if (cdmCheckData(nullptr, id, devmode, devmodeBytes, nullptr, CDM_MODE_CHECK, build) != 1) return 0;
  return 1;
}
