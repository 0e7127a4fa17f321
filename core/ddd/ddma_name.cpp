// Names read straight from the file, without building the whole data record.
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"

namespace {

bool local_KindHasName(WORD kind) {
  switch (kind) {
    case 3: case 4: case 5: case 6: case 10: case 11: case 13: case 14: return true;
    default: return false;
  }
}

}  // namespace

WORD DFILE_ReadStringItem(DddFile* file, WORD kind, WCHAR** name) {
  if (name == nullptr) return DDD_ERR_READ;
  *name = nullptr;
  if (file == nullptr || !local_KindHasName(kind)) return DDD_ERR_READ;
  // 32-bit field and 16-bit ID, then the name's stored length.
  WORD status = DFILE_Seek(file, 1, 6);
  WORD length = 0;
  if (status == DDD_OK) status = DFILE_ReadU16(file, &length);
  if (status != DDD_OK) return status;
  if (length == 0) return DDD_ERR_NOTFOUND;
  WCHAR* text = nullptr;
  status = DFILE_ReadNegativeString(file, &text, &length);
  if (status != DDD_OK) {
    if (text != nullptr) dddFreeBlock(text);
    return status;
  }
  *name = text;
  return DDD_OK;
}

WORD ddma_GetNameFromDDD(DddFile* mainFile, DddFile* companion, WORD category, WORD item, WORD index,
                         WCHAR** name) {
  if (name == nullptr) return DDD_ERR_READ;
  *name = nullptr;
  if (item == 0) return DDD_ERR_READ;
  WORD recordFile = 0;
  const WORD status = DFILE_GotoDataByID(mainFile, companion, DDD_FILE_MAIN, category, item, index, &recordFile);
  if (status != DDD_OK) return status;
  DddFile* file = recordFile == DDD_FILE_MAIN ? mainFile : companion;
  const WORD kind = index == 0 ? category : category == 3 ? static_cast<WORD>(13) : static_cast<WORD>(14);
  return DFILE_ReadStringItem(file, kind, name);
}
