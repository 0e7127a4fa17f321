/*
 * Handles the private devmode as a plain byte block whose length follows from the form alone, and
 * answers questions about setting IDs by row of the range table. Create, copy and clear all take
 * that length from dmGetSizeKVTDEVMODE, so one block must keep the same form in each call.
 */
#include "core/devmode/dm_devmode.h"

#include <cstdlib>
#include <cstring>

#include "core/devmode/dm_tables.h"

BYTE* dmCreateKVTDEVMODE(WORD form) {
  return static_cast<BYTE*>(std::calloc(1, dmGetSizeKVTDEVMODE(form)));
}

void dmFreeKVTDEVMODE(BYTE* devmode) { std::free(devmode); }

DWORD dmGetSizeKVTDEVMODE(WORD form) {
  return form == KVTDM_FORM_APP ? static_cast<DWORD>(KVTDM_APP_SIZE) : static_cast<DWORD>(KVTDM_FULL_SIZE);
}

int dmCopyKVTDEVMODE(BYTE* destination, std::size_t destinationBytes, const BYTE* source, std::size_t sourceBytes,
                     WORD form) {
  const DWORD size = dmGetSizeKVTDEVMODE(form);
  if (destination == nullptr || source == nullptr || destinationBytes < size || sourceBytes < size) return 0;
  std::memmove(destination, source, size);
  return 1;
}

int dmZeroClearKVTDEVMODE(BYTE* devmode, std::size_t devmodeBytes, WORD form) {
  const DWORD size = dmGetSizeKVTDEVMODE(form);
  if (devmode == nullptr || devmodeBytes < size) return -1;
  std::memset(devmode, 0, size);
  return 0;
}

int dmGetDevmodeTableKind(int index, WORD* kind) {
  if (index < 0 || index >= DM_TABLE_ROWS) return 0;
  if (kind != nullptr) *kind = dm_kRangeRows[index].kind;
  return 1;
}

// The rows hold no ID 0, so a caller can count n up from 0 and stop at the first 0.
WORD dmGetDevmodeDdmID(int index, int n) {
  if (index < 0 || index >= DM_TABLE_ROWS || n < 0) return 0;
  return dm_NthId(dm_kRangeRows[index].runs, n);
}

int dmIsExtendedKVTDEVMODE(const BYTE* devmode, std::size_t devmodeBytes) {
  // The length test comes first because the tail word lies past what the shorter forms hold.
  if (devmode == nullptr || devmodeBytes < KVTDM_EXT_SIZE) return 0;
  return kvtdm_ClaimedSize(devmode) == KVTDM_EXT_SIZE &&
                 kvtdm_ReadWord(devmode, KVTDM_TAIL_OFFSET) == KVTDM_TAIL_SIZE_WORD
             ? 1
             : 0;
}
