// Allocation and release of device-description records: each release
// function frees exactly what its kind owns, then the record.
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"

namespace {

// One row per record kind: the size to allocate and the function that releases what the record
// owns. A null release means the record owns no further blocks and can be freed as a single one.
struct KindRow {
  WORD kind;
  std::size_t size;
  WORD (*release)(void*);
};

// Allocation and release share this table. A kind without a row cannot be allocated, and ddd_Free
// would give back only its outer block, so a new kind that owns memory needs both a row and a
// release function. Paired kinds such as 3 and 4 share one structure and one release function.
constexpr KindRow kKinds[] = {
    {DDD_KIND_FILEINFO, sizeof(DddFileInfo), DFREE_FreeFileInfo},
    {3, sizeof(DddOption), DFREE_FreeOption},
    {4, sizeof(DddOption), DFREE_FreeOption},
    {5, sizeof(DddTray), DFREE_FreeTray},
    {6, sizeof(DddTray), DFREE_FreeTray},
    {7, sizeof(DddConstraint), DFREE_FreeConstraints},
    {8, sizeof(DddConstraint), DFREE_FreeConstraints},
    {9, sizeof(DddImCondition), DFREE_FreeImCondition},
    {10, sizeof(DddPaper), DFREE_FreePaper},
    {11, sizeof(DddFont), DFREE_FreeFont},
    {12, sizeof(DddImage), DFREE_FreeImage},
    {13, sizeof(DddOptionItem), DFREE_FreeOptionItem},
    {14, sizeof(DddOptionItem), DFREE_FreeOptionItem},
    {15, sizeof(DddQJCL), DFREE_FreeQJCL},
    {16, sizeof(DddKVT), DFREE_FreeKVT},
    {17, sizeof(DddSize), DFREE_FreeSizeData},
    {18, sizeof(DddIcon), DFREE_FreeIcon},
    {19, sizeof(DddPaperType), DFREE_FreePaperType},
    {20, sizeof(DddGroupedValues), DFREE_FreeGroupedDevmodeValues},
    {21, sizeof(DddFavorite), DFREE_FreeFavorite},
    {22, sizeof(DddAdcQuery), DFREE_FreeAdcQuery},
    {23, sizeof(DddTrayIndex), DFREE_FreeTrayIndex},
    {DDD_KIND_ID, sizeof(DddIdElem), nullptr},
    {DDD_KIND_ITEM, sizeof(DddCondition), DFREE_FreeITEM},
    {DDD_KIND_IMSTRUCT, sizeof(DddImStruct), nullptr},
    {DDD_KIND_POINT, sizeof(DddPoint), nullptr},
    {DDD_KIND_STRDATA, sizeof(DddStrData), nullptr},
    {DDD_KIND_ITEM_CONN, sizeof(DddCondition), DFREE_FreeITEM},
    {DDD_KIND_ICONRAW, sizeof(DddIconRaw), DFREE_FreeIconRawData},
    {DDD_KIND_GUIDATA, sizeof(DddGUIData), DFREE_FreeGUIData},
    {DDD_KIND_INDEXED_TRAY, sizeof(DddIndexedTray), nullptr},
    {DDD_KIND_TYPED_VALUE, sizeof(DddSlotValue), nullptr},
};

// Callers treat a null result differently: DALLOC_AllocData gives up, while ddd_Free falls back to
// freeing one plain block.
const KindRow* local_FindKind(WORD kind) {
  for (const auto& row : kKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

// Reads the header without a null test, so the pointer must be non-null and the block must begin
// with a DddRecord.
WORD local_KindOf(void* record) { return static_cast<DddRecord*>(record)->kind; }

// Guards the release functions: a null record or one of another kind is refused before the cast to
// the concrete type. The default 0xFFFF for b stands for having no second kind to accept.
BOOL local_Is(void* record, WORD a, WORD b = 0xFFFF) {
  if (record == nullptr) return FALSE;
  WORD k = local_KindOf(record);
  return k == a || k == b;
}

// ID elements own nothing themselves, so the array goes back as one block. The list structure is
// embedded in its record and is only emptied here.
void local_FreeIdList(DddIdList* list) {
  dddFreeBlock(list->items);
  list->items = nullptr;
  list->count = 0;
}

}  // namespace

// The stamped kind is what the release functions compare later, so it must stay unchanged for the
// record's lifetime. Zero filling matters too: in a half-read record the pointers not yet filled
// are null, the counts 0 and the owned flags clear, which the loops and flag tests below depend
// on. A null file is accepted and leaves the file number at 0.
void* DALLOC_AllocData(DddFile* file, WORD kind) {
  const KindRow* row = local_FindKind(kind);
  if (row == nullptr) return nullptr;
  auto* rec = static_cast<DddRecord*>(dddAllocBlock(row->size));
  if (rec == nullptr) return nullptr;
  rec->kind = kind;
  rec->dddFile = file;
  rec->file = file != nullptr ? file->which : 0;
  return rec;
}

// The name structure is embedded in its record, so only the text is freed and the fields are
// reset.
void DFREE_FreeName(DddName* name) {
  dddFreeBlock(name->text);
  name->text = nullptr;
  name->size = 0;
}

void DFREE_FreeDevmodeValue(DddValue* value) {
  if (value == nullptr) return;
  // Data that is not owned belongs to someone else and is merely forgotten. Clearing the flag as
  // well means that a second call frees nothing.
  if (value->owned) dddFreeBlock(value->data);
  value->data = nullptr;
  value->owned = 0;
}

// Frees the value only, never the condition itself, because conditions also sit inside arrays and
// other records. DFREE_FreeITEM is the variant for a condition allocated on its own.
void DFREE_FreeConditionValue(DddCondition* item) { DFREE_FreeDevmodeValue(&item->value); }

// The values must go before the array, since the pointers to them are stored in its elements. The
// elements are parts of one block and must not be passed to DFREE_FreeITEM, which would free each
// of them separately.
void DFREE_FreeConditionList(DddCondList* list) {
  if (list->items != nullptr)
    for (WORD i = 0; i < list->count; ++i) DFREE_FreeConditionValue(&list->items[i]);
  dddFreeBlock(list->items);
  list->items = nullptr;
  list->count = 0;
}

WORD DFREE_FreeFileInfo(void* record) {
  if (!local_Is(record, DDD_KIND_FILEINFO)) return 0;
  auto* r = static_cast<DddFileInfo*>(record);
  dddFreeBlock(r->headerText);
  dddFreeBlock(r->modelName);
  dddFreeBlock(r->companionName);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeOption(void* record) {
  if (!local_Is(record, 3, 4)) return 0;
  auto* r = static_cast<DddOption*>(record);
  DFREE_FreeName(&r->name);
  DFREE_FreeName(&r->name2);
  local_FreeIdList(&r->listB);
  local_FreeIdList(&r->listC);
  local_FreeIdList(&r->items);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeTray(void* record) {
  if (!local_Is(record, 5, 6)) return 0;
  auto* r = static_cast<DddTray*>(record);
  DFREE_FreeName(&r->name);
  DFREE_FreeName(&r->name2);
  local_FreeIdList(&r->papers);
  local_FreeIdList(&r->feeds);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeConstraints(void* record) {
  if (!local_Is(record, 7, 8)) return 0;
  auto* r = static_cast<DddConstraint*>(record);
  // The subject is embedded in the constraint, so only its value is released; the memory of the
  // condition goes with the record.
  DFREE_FreeConditionValue(&r->subject);
  DFREE_FreeName(&r->text);
  DFREE_FreeConditionList(&r->conditions);
  DFREE_FreeConditionList(&r->solutions);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeImCondition(void* record) {
  if (!local_Is(record, 9)) return 0;
  auto* r = static_cast<DddImCondition*>(record);
  DFREE_FreeConditionList(&r->conditions);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreePaper(void* record) {
  if (!local_Is(record, 10)) return 0;
  auto* r = static_cast<DddPaper*>(record);
  DFREE_FreeName(&r->name);
  dddFreeBlock(r);
  return 1;
}

// A font owns two arrays of separately allocated names and one array of values. In each case the
// contents are freed first and the array after them, because the array holds the only pointers
// used to reach them.
WORD DFREE_FreeFont(void* record) {
  if (!local_Is(record, 11)) return 0;
  auto* r = static_cast<DddFont*>(record);
  DFREE_FreeName(&r->name);
  if (r->substNames != nullptr)
    for (WORD i = 0; i < r->substCount; ++i) dddFreeBlock(r->substNames[i]);
  dddFreeBlock(r->substNames);
  dddFreeBlock(r->name2);
  if (r->secondNames != nullptr)
    for (WORD i = 0; i < r->secondCount; ++i) dddFreeBlock(r->secondNames[i]);
  dddFreeBlock(r->secondNames);
  dddFreeBlock(r->metrics);
  // The slot holds a text pointer to free only when the entry is marked owned; other entries must
  // not be passed on as pointers.
  if (r->values != nullptr)
    for (WORD i = 0; i < r->valueCount; ++i)
      if (r->values[i].owned) dddFreeBlock(r->values[i].slot.text);
  dddFreeBlock(r->values);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeImage(void* record) {
  if (!local_Is(record, 12)) return 0;
  auto* r = static_cast<DddImage*>(record);
  dddFreeBlock(r->bitmap);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeOptionItem(void* record) {
  if (!local_Is(record, 13, 14)) return 0;
  auto* r = static_cast<DddOptionItem*>(record);
  DFREE_FreeName(&r->name);
  local_FreeIdList(&r->listE);
  local_FreeIdList(&r->listF);
  DFREE_FreeDevmodeValue(&r->value);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeQJCL(void* record) {
  if (!local_Is(record, 15)) return 0;
  auto* r = static_cast<DddQJCL*>(record);
  DFREE_FreeConditionList(&r->conditions);
  DFREE_FreeName(&r->command);
  DFREE_FreeName(&r->argument);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeKVT(void* record) {
  if (!local_Is(record, 16)) return 0;
  auto* r = static_cast<DddKVT*>(record);
  DFREE_FreeConditionList(&r->conditions);
  dddFreeBlock(r->data);
  dddFreeBlock(r);
  return 1;
}

// Unlike its neighbours this one makes no kind check, so the caller must be sure that the block is
// one to free.
WORD DFREE_FreeSizeData(void* record) {
  if (record == nullptr) return 0;
  dddFreeBlock(record);
  return 1;
}

WORD DFREE_FreeIconRawData(void* record) {
  if (!local_Is(record, DDD_KIND_ICONRAW)) return 0;
  auto* r = static_cast<DddIconRaw*>(record);
  dddFreeBlock(r->bytes);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeIcon(void* record) {
  if (!local_Is(record, 18)) return 0;
  auto* r = static_cast<DddIcon*>(record);
  // The raw icon data is a record with its own header, so it is released through its own function,
  // which checks the kind again.
  if (r->raw != nullptr) DFREE_FreeIconRawData(r->raw);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreePaperType(void* record) {
  if (!local_Is(record, 19)) return 0;
  auto* r = static_cast<DddPaperType*>(record);
  DFREE_FreeName(&r->name);
  DFREE_FreeName(&r->name2);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeGroupedDevmodeValues(void* record) {
  if (!local_Is(record, 20)) return 0;
  auto* r = static_cast<DddGroupedValues*>(record);
  // A single flag covers the whole element block here, so the elements are not visited one by one.
  if (r->owned) dddFreeBlock(r->elements);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeFavorite(void* record) {
  if (!local_Is(record, 21)) return 0;
  auto* r = static_cast<DddFavorite*>(record);
  DFREE_FreeName(&r->name);
  // Settings follow the same rule as font values: free the owned texts, then the array that holds
  // them.
  if (r->settings != nullptr)
    for (WORD i = 0; i < r->settingCount; ++i)
      if (r->settings[i].owned) dddFreeBlock(r->settings[i].slot.text);
  dddFreeBlock(r->settings);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeAdcQuery(void* record) {
  if (!local_Is(record, 22)) return 0;
  auto* r = static_cast<DddAdcQuery*>(record);
  // Each string element owns a name, whereas a value element owns its text only when flagged, so
  // the two lists need different loops.
  if (r->strings.items != nullptr)
    for (WORD i = 0; i < r->strings.count; ++i) DFREE_FreeName(&r->strings.items[i].text);
  dddFreeBlock(r->strings.items);
  if (r->values.items != nullptr)
    for (WORD i = 0; i < r->values.count; ++i)
      if (r->values.items[i].owned) dddFreeBlock(r->values.items[i].slot.text);
  dddFreeBlock(r->values.items);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeTrayIndex(void* record) {
  if (!local_Is(record, 23)) return 0;
  auto* r = static_cast<DddTrayIndex*>(record);
  DFREE_FreeConditionList(&r->conditions);
  // Indexed trays own nothing, as their null release in the table shows, so the array is freed
  // without a loop.
  dddFreeBlock(r->trays.items);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeITEM(void* record) {
  if (!local_Is(record, DDD_KIND_ITEM, DDD_KIND_ITEM_CONN)) return 0;
  auto* r = static_cast<DddCondition*>(record);
  DFREE_FreeConditionValue(r);
  dddFreeBlock(r);
  return 1;
}

WORD DFREE_FreeGUIData(void* record) {
  if (!local_Is(record, DDD_KIND_GUIDATA)) return 0;
  auto* r = static_cast<DddGUIData*>(record);
  dddFreeBlock(r->name);
  dddFreeBlock(r->value);
  if (r->icon != nullptr) DFREE_FreeIconRawData(r->icon);
  dddFreeBlock(r);
  return 1;
}

// The caller's pointer is cleared before the release, so it never dangles. The result is the
// reverse of the release functions' own: for a constraint record and kind 7, DFREE_FreeConstraints
// returns 1 and this returns 0.
WORD ddd_Free(void** record, WORD kind) {
  if (record == nullptr) return 1;
  void* rec = *record;
  *record = nullptr;
  if (rec == nullptr) return 1;
  // Only here is the kind taken from the record, so such a call needs a block that begins with a
  // valid header. Smaller kinds are used as the caller gave them.
  if (kind >= DDD_KIND_FROM_HEADER) kind = local_KindOf(rec);
  const KindRow* row = local_FindKind(kind);
  // A kind without a row or without a release function is freed as one block, and this counts as
  // success.
  if (row == nullptr || row->release == nullptr) {
    dddFreeBlock(rec);
    return 0;
  }
  // A release function refuses a record whose header names another kind:
  // then nothing is freed and the answer is 1.
  return row->release(rec) ? 0 : 1;
}
