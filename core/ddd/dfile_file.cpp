// File primitives of the device-description reader: the memory image, the
// read position and the category and data tables.
#include <cstring>
#include <iterator>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"
#include "platform/base/byteorder.h"

namespace {

// Position of each category's entry in the category table.
constexpr WORD kCategoryOrder[] = {3, 4, 5, 6, 17, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23};

constexpr DWORD kTableEntrySize = 7;

int local_CategoryPosition(WORD category) {
  for (int i = 0; i < static_cast<int>(std::size(kCategoryOrder)); ++i)
    if (kCategoryOrder[i] == category) return i;
  return -1;
}

BOOL local_IsOpen(const DddFile* file) { return file != nullptr && file->open != 0 && file->image != nullptr; }

}  // namespace

WORD DFILE_OpenFileX(WORD mode, LPCWSTR path, DddFile* file, DddFile* mainFile) {
  (void)mode;
  if (path == nullptr || path[0] == 0 || file == nullptr) return DDD_ERR_READ;
  DddAccel* accel = nullptr;
  BYTE flag = 1;
  if (mainFile != nullptr) {
    accel = mainFile->accel;
    flag = mainFile->mainFlag;
  } else {
    accel = static_cast<DddAccel*>(dddAllocBlock(sizeof(DddAccel)));
    if (accel == nullptr) return DDD_ERR_NOMEM;
    accel->allowResource = 1;
  }
  BYTE* image = nullptr;
  DWORD size = 0;
  WORD status = dddReadWholeFile(path, &image, &size);
  if (status != DDD_OK) {
    if (mainFile == nullptr) dddFreeBlock(accel);
    return status;
  }
  file->image = image;
  file->size = size;
  file->position = 0;
  file->opened = 1;
  file->open = 1;
  file->mainFile = mainFile;
  file->accel = accel;
  file->mainFlag = flag;
  return DDD_OK;
}

WORD DFILE_CloseFileX(DddFile* file) {
  if (file == nullptr) return DDD_ERR_READ;
  WORD status = DDD_OK;
  if (file->open == 0 || file->image == nullptr) {
    status = DDD_ERR_READ;
  } else {
    dddFreeBlock(file->image);
  }
  file->image = nullptr;
  file->size = 0;
  file->open = 0;
  file->position = 0;
  if (file->mainFile == nullptr && file->accel != nullptr) {
    DddAccel* accel = file->accel;
    for (auto& s : accel->scratch) {
      dddFreeBlock(s.buffer);
      s = DddScratch{};
    }
    if (accel->firstResource != nullptr) dddFreeResourceLibrary(accel->firstResource);
    dddFreeBlock(accel);
  }
  file->accel = nullptr;
  return status;
}

WORD DFILE_Seek(DddFile* file, WORD mode, DWORD distance) {
  if (!local_IsOpen(file)) return DDD_ERR_READ;
  unsigned long long target = mode == 1 ? static_cast<unsigned long long>(file->position) + distance : distance;
  if (target > file->size) return DDD_ERR_READ;
  file->position = static_cast<DWORD>(target);
  return DDD_OK;
}

WORD DFILE_SeekBack(DddFile* file, DWORD distance) {
  if (!local_IsOpen(file) || distance > file->position) return DDD_ERR_READ;
  file->position -= distance;
  return DDD_OK;
}

WORD DFILE_ReadFile(DddFile* file, void* buffer, DWORD count) {
  if (!local_IsOpen(file) || buffer == nullptr || count == 0) return DDD_ERR_READ;
  if (file->position > file->size || count > file->size - file->position) return DDD_ERR_READ;
  std::memcpy(buffer, file->image + file->position, count);
  file->position += count;
  return DDD_OK;
}

WORD DFILE_ReadU8(DddFile* file, BYTE* value) { return DFILE_ReadFile(file, value, 1); }

WORD DFILE_ReadU16(DddFile* file, WORD* value) {
  BYTE b[2];
  WORD status = DFILE_ReadFile(file, b, 2);
  if (status == DDD_OK) *value = le_get16(b);
  return status;
}

WORD DFILE_ReadU32(DddFile* file, DWORD* value) {
  BYTE b[4];
  WORD status = DFILE_ReadFile(file, b, 4);
  if (status == DDD_OK) *value = le_get32(b);
  return status;
}

WORD LOCAL_ReferFile(DddFile* file, DWORD length, BYTE** data) {
  *data = nullptr;
  if (!local_IsOpen(file)) return DDD_ERR_READ;
  if (file->position > file->size || length > file->size - file->position) return DDD_ERR_READ;
  *data = file->image + file->position;
  file->position += length;
  return DDD_OK;
}

WORD DFILE_GotoPrinterInfo(DddFile* file, DWORD distance) {
  if (distance > 0xFFFFFFFFu - DDD_OFS_PRINTER_INFO) return DDD_ERR_READ;
  return DFILE_Seek(file, 0, DDD_OFS_PRINTER_INFO + distance);
}

WORD DFILE_GotoCategoryOffset(DddFile* file) {
  WORD status = DFILE_Seek(file, 0, DDD_OFS_PRINTER_INFO);
  DWORD distance = 0;
  if (status == DDD_OK) status = DFILE_ReadU32(file, &distance);
  if (status != DDD_OK) return status;
  unsigned long long target = 228ull + distance;
  if (target > file->size) return DDD_ERR_READ;
  return DFILE_Seek(file, 0, static_cast<DWORD>(target));
}

WORD DFILE_GotoDataOffsetTable(DddFile* file, WORD category, DWORD distance) {
  int pos = local_CategoryPosition(category);
  if (pos < 0) return DDD_ERR_NOTFOUND;
  WORD status = DFILE_GotoCategoryOffset(file);
  // 4 skipped bytes and the 16-bit entry count, then 7-byte entries of which
  // the last four bytes are the data table's offset.
  if (status == DDD_OK) status = DFILE_Seek(file, 1, 6 + static_cast<DWORD>(pos) * kTableEntrySize + 3);
  DWORD offset = 0;
  if (status == DDD_OK) status = DFILE_ReadU32(file, &offset);
  if (status != DDD_OK) return status;
  unsigned long long target = static_cast<unsigned long long>(offset) + distance;
  if (target > file->size) return DDD_ERR_READ;
  return DFILE_Seek(file, 0, static_cast<DWORD>(target));
}

WORD DFILE_GetDataCount(DddFile* file, WORD category, WORD* count) {
  *count = 0;
  WORD status = DFILE_GotoDataOffsetTable(file, category, 4);
  if (status == DDD_OK) status = DFILE_ReadU16(file, count);
  return status;
}

WORD DFILE_GotoDataOffsetByIndex(DddFile* file, WORD category, WORD index) {
  WORD count = 0;
  WORD status = DFILE_GetDataCount(file, category, &count);
  if (status != DDD_OK) return status;
  if (index < 1 || index > count) return DDD_ERR_NOTFOUND;
  return DFILE_Seek(file, 1, static_cast<DWORD>(index - 1) * kTableEntrySize);
}

WORD DFILE_GotoDataOffsetByID(DddFile* file, WORD category, WORD id) {
  WORD count = 0;
  WORD status = DFILE_GetDataCount(file, category, &count);
  if (status != DDD_OK) return status;
  for (WORD i = 0; i < count; ++i) {
    DWORD entry = file->position;
    BYTE fileByte = 0;
    WORD entryId = 0;
    status = DFILE_ReadU8(file, &fileByte);
    if (status == DDD_OK) status = DFILE_ReadU16(file, &entryId);
    if (status == DDD_OK) status = DFILE_Seek(file, 1, 4);
    if (status != DDD_OK) return status;
    if (entryId == id) return DFILE_Seek(file, 0, entry);
  }
  return DDD_ERR_NOTFOUND;
}

WORD DFILE_GetDataEntry(DddFile* file, WORD category, WORD index, BYTE* fileByte, WORD* id, DWORD* offset) {
  WORD status = DFILE_GotoDataOffsetByIndex(file, category, index);
  if (status == DDD_OK) status = DFILE_ReadU8(file, fileByte);
  if (status == DDD_OK) status = DFILE_ReadU16(file, id);
  if (status == DDD_OK) status = DFILE_ReadU32(file, offset);
  return status;
}

WORD DFILE_GotoData(BOOL byIndex, DddFile* mainFile, DddFile* companion, WORD tableFile, WORD category,
                    WORD idOrIndex, WORD* recordFile) {
  if (mainFile == nullptr || companion == nullptr || recordFile == nullptr) return DDD_ERR_READ;
  DddFile* table = tableFile == DDD_FILE_MAIN ? mainFile : companion;
  WORD status = byIndex ? DFILE_GotoDataOffsetByIndex(table, category, idOrIndex)
                        : DFILE_GotoDataOffsetByID(table, category, idOrIndex);
  BYTE fileByte = 0;
  WORD id = 0;
  DWORD offset = 0;
  if (status == DDD_OK) status = DFILE_ReadU8(table, &fileByte);
  if (status == DDD_OK) status = DFILE_ReadU16(table, &id);
  if (status == DDD_OK) status = DFILE_ReadU32(table, &offset);
  if (status != DDD_OK) return status;
  WORD which = fileByte == DDD_FILE_MAIN ? DDD_FILE_MAIN : DDD_FILE_COMPANION;
  DddFile* target = which == DDD_FILE_MAIN ? mainFile : companion;
  status = DFILE_Seek(target, 0, offset);
  if (status != DDD_OK) return status;
  *recordFile = which;
  return DDD_OK;
}

WORD DFILE_GotoDataByID(DddFile* mainFile, DddFile* companion, WORD tableFile, WORD category, WORD id,
                        WORD itemNumber, WORD* recordFile) {
  if (itemNumber != 0 && category != 3 && category != 4) return DDD_ERR_READ;
  WORD status = DFILE_GotoData(FALSE, mainFile, companion, tableFile, category, id, recordFile);
  if (status != DDD_OK || itemNumber == 0) return status;
  DddFile* f = *recordFile == DDD_FILE_MAIN ? mainFile : companion;
  // Option record: 32-bit field, ID, name, option byte, default position,
  // ID element A, then the item list (32-bit length, count, IDs).
  WORD nameLength = 0;
  status = DFILE_Seek(f, 1, 6);
  if (status == DDD_OK) status = DFILE_ReadU16(f, &nameLength);
  if (status == DDD_OK) status = DFILE_Seek(f, 1, static_cast<DWORD>(nameLength) + 9);
  WORD itemCount = 0;
  if (status == DDD_OK) status = DFILE_ReadU16(f, &itemCount);
  if (status != DDD_OK) return status;
  if (itemNumber > itemCount) return DDD_ERR_NOTFOUND;
  WORD itemId = 0;
  status = DFILE_Seek(f, 1, static_cast<DWORD>(itemNumber - 1) * 2);
  if (status == DDD_OK) status = DFILE_ReadU16(f, &itemId);
  if (status != DDD_OK) return status;
  return DFILE_GotoData(FALSE, mainFile, companion, *recordFile, static_cast<WORD>(category + 10), itemId,
                        recordFile);
}
