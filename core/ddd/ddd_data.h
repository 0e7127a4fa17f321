// Record readers of the device description, one per category, and the
// functions that locate and read a record of a file pair.
#pragma once

#include "core/ddd/ddd_records.h"

// Read modes: 1 reads everything; 0 skips bitmap data, font metrics and the
// bulky parts of option items.
inline constexpr WORD DDD_READ_ALL = 1;
inline constexpr WORD DDD_READ_BRIEF = 0;

// Reads the record at the current position of the record file (2 main, else
// companion) by category, and completes trays and papers from category 17.
WORD DFILE_GetData(WORD mode, WORD recordFile, DddFile* mainFile, DddFile* companion, WORD category, void** record);

// By ID (table of the main file); itemNumber > 0 for categories 3 and 4 reads
// that option item (category 13 or 14) instead.
WORD DFILE_GetDataByIDX(WORD mode, DddFile* mainFile, DddFile* companion, WORD category, WORD id, WORD itemNumber,
                        void** record);
WORD ddd_GetDataByIDX(WORD mode, DddFile* mainFile, DddFile* companion, WORD category, WORD id, WORD itemNumber,
                      void** record);

// By 1-based position in the main file's data table.
WORD ddd_GetDataByIndexX(WORD mode, DddFile* mainFile, DddFile* companion, WORD category, WORD index, void** record);

// Entry count of a category in the main file (0 when none or unreadable).
WORD ddd_GetNumOfData(DddFile* mainFile, WORD category);

// Size record by ID, its two points copied out.
WORD LOCAL_setSizeData(DddFile* mainFile, DddFile* companion, WORD sizeId, DddPoint* lower, DddPoint* upper);

// The category readers: the file is positioned at the record.
WORD LOCAL_GetOptionData(WORD mode, DddFile* file, WORD category, DddOption** record);
WORD LOCAL_GetTrayData(WORD mode, DddFile* file, WORD category, DddTray** record);
WORD LOCAL_GetConstraintsData(WORD mode, DddFile* file, WORD category, DddConstraint** record);
WORD LOCAL_GetImConditionData(WORD mode, DddFile* file, WORD category, DddImCondition** record);
WORD LOCAL_GetPaperData(WORD mode, DddFile* file, WORD category, DddPaper** record);
WORD LOCAL_GetFontData(WORD mode, DddFile* file, WORD category, DddFont** record);
WORD LOCAL_GetImageData(WORD mode, DddFile* file, WORD category, DddImage** record);
WORD LOCAL_GetOptionItemData(WORD mode, DddFile* file, WORD category, DddOptionItem** record);
WORD LOCAL_GetQJCLData(WORD mode, DddFile* file, WORD category, DddQJCL** record);
WORD LOCAL_GetKVTData(WORD mode, DddFile* file, WORD category, DddKVT** record);
WORD LOCAL_GetSizeData(WORD mode, DddFile* file, WORD category, DddSize** record);
WORD LOCAL_GetIconData(WORD mode, DddFile* file, WORD category, DddIcon** record);
WORD LOCAL_GetPaperTypeData(WORD mode, DddFile* file, WORD category, DddPaperType** record);
WORD LOCAL_GetGroupedDevmodeValues(WORD mode, DddFile* file, WORD category, DddGroupedValues** record);
WORD LOCAL_GetFavoriteData(WORD mode, DddFile* file, WORD category, DddFavorite** record);
WORD LOCAL_GetAdcQueryData(WORD mode, DddFile* file, WORD category, DddAdcQuery** record);
WORD LOCAL_GetTrayIndexData(WORD mode, DddFile* file, WORD category, DddTrayIndex** record);

// Small parts.
WORD DFILE_ReadID(DddFile* file, DddIdElem* element);
WORD DFILE_ReadPOINT(DddFile* file, DddPoint* point);
WORD DFILE_ReadITEM(DddFile* file, WORD kind, DddCondition* item);  // kind 517 or 521
WORD DFILE_ReadImStruct(DddFile* file, DddImStruct* image);
WORD LOCAL_ReadStrData(DddFile* file, DddStrData* element);
WORD LOCAL_ReadIndexedTray(DddFile* file, DddIndexedTray* tray);
WORD LOCAL_ReadTypeSizeValue(DddFile* file, DddSlotValue* value);
// A list (32-bit length, 16-bit count, elements) of one element kind; the
// elements must lie inside the list's length. New array, null when empty.
WORD LOCAL_ReadList(WORD kind, DddFile* file, WORD* count, void** elements);
WORD LOCAL_SkipList(DddFile* file);

template <typename T>
WORD LOCAL_ReadListOf(WORD kind, DddFile* file, DddList<T>* list) {
  void* items = nullptr;
  WORD status = LOCAL_ReadList(kind, file, &list->count, &items);
  list->items = static_cast<T*>(items);
  return status;
}
