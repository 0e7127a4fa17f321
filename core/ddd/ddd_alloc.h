// Allocation and release of the records the device-description reader hands out.
#pragma once

#include "core/ddd/ddd_records.h"

// Zero-filled record of `kind` with its kind and file set; null for a kind
// the reader does not know or when memory is short.
void* DALLOC_AllocData(DddFile* file, WORD kind);

// Releases a record and everything it owns; kind 65535 or more takes the kind
// from the record header, any unknown kind (0 included) is one plain block.
// Always clears *record. 0 when a record was released, 1 otherwise.
WORD ddd_Free(void** record, WORD kind);

template <typename T>
WORD ddd_Free(T** record, WORD kind) {
  void* p = *record;
  WORD status = ddd_Free(&p, kind);
  *record = nullptr;
  return status;
}

// Each releases a record of its kind: 1 when it had the kind and was
// released, 0 otherwise (the record is then left alone).
WORD DFREE_FreeFileInfo(void* record);
WORD DFREE_FreeOption(void* record);
WORD DFREE_FreeTray(void* record);
WORD DFREE_FreeConstraints(void* record);
WORD DFREE_FreeImCondition(void* record);
WORD DFREE_FreePaper(void* record);
WORD DFREE_FreeFont(void* record);
WORD DFREE_FreeImage(void* record);
WORD DFREE_FreeOptionItem(void* record);
WORD DFREE_FreeQJCL(void* record);
WORD DFREE_FreeKVT(void* record);
WORD DFREE_FreeSizeData(void* record);  // releases any block it is given
WORD DFREE_FreeIcon(void* record);
WORD DFREE_FreePaperType(void* record);
WORD DFREE_FreeGroupedDevmodeValues(void* record);
WORD DFREE_FreeFavorite(void* record);
WORD DFREE_FreeAdcQuery(void* record);
WORD DFREE_FreeTrayIndex(void* record);
WORD DFREE_FreeITEM(void* record);        // a condition item (kind 517 or 521)
WORD DFREE_FreeIconRawData(void* record);
WORD DFREE_FreeGUIData(void* record);

// Release of the parts records are made of (used by the readers on failure).
void DFREE_FreeName(DddName* name);
void DFREE_FreeConditionList(DddCondList* list);
void DFREE_FreeConditionValue(DddCondition* item);
