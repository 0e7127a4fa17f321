// The result record of a check, the growing word lists and the value helpers.
#include <cstring>

#include "core/constraint/cnst_internal.h"
#include "core/devmode/cddd.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"

using namespace cnst_detail;

namespace {

struct RankRow {
  WORD action;
  WORD rank;
};
// Ranks serve only for comparison in cnstUtil_UpdateAction, where the higher one wins. They do not
// follow the action numbers: action 6 with 900 outranks action 15 with 590. Action 0 has rank 100,
// which keeps rank 0 free to mean an unknown action.
constexpr RankRow kRanks[] = {{6, 900},  {1, 800},  {7, 700},  {8, 600}, {15, 590}, {14, 580},
                              {12, 555}, {10, 550}, {13, 545}, {11, 540}, {2, 500}, {5, 400},
                              {3, 300},  {9, 270},  {4, 200},  {0, 100}};

// The pointers refer to arrays inside the same record, so they must be set again after the record
// is zeroed, and a plain byte copy of a record would leave them pointing into the source.
void local_PointInline(ConstData* d) {
  d->cat7List = d->cat7Inline;
  d->cat8List = d->cat8Inline;
  d->relationList = d->relationInline;
}

// Whether a list is on the heap is read from its count alone, so count and pointer must change
// together. The pointers are left stale here; callers must free the record or point them inline
// again.
void local_FreeLists(ConstData* d) {
  if (d->cat7Count > CNST_RULES_INLINE) GlobalFree(d->cat7List);
  if (d->cat8Count > CNST_RULES_INLINE) GlobalFree(d->cat8List);
  if (d->relationCount > CNST_RELATIONS_INLINE) GlobalFree(d->relationList);
}

// The list copy of one field: a heap block for a long list, the inline array otherwise.
bool local_CopyList(const WORD* from, WORD count, WORD capacity, WORD* inlineTo, WORD** to) {
  // A list of exactly capacity words still goes inline. The target pointer is written only on
  // success, which the cleanup in cnstUtil_CopyConstInfo relies on.
  if (count > capacity) {
    auto* block = static_cast<WORD*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(count) * 2));
    if (block == nullptr) return false;
    std::memcpy(block, from, static_cast<std::size_t>(count) * 2);
    *to = block;
  } else {
    if (count > 0) std::memcpy(inlineTo, from, static_cast<std::size_t>(count) * 2);
    *to = inlineTo;
  }
  return true;
}

// Capacity of the block a list of count words lives in.
WORD local_BlockCapacity(WORD capacity, WORD count) {
  if (count <= capacity) return capacity;
  // Rounds the words beyond the inline capacity up to a multiple of five: with capacity 10, counts
  // 11 to 15 give 15 and count 16 gives 20.
  return static_cast<WORD>(capacity + ((count - capacity + 4) / 5) * 5);
}

}  // namespace

WORD cnst_ActionRank(WORD action) {
  for (const RankRow& r : kRanks)
    if (r.action == action) return r.rank;
  return 0;
}

ConstData* const_AllocConstData() {
  // GPTR returns zeroed memory, so the counts start at 0 and only the list pointers need setting.
  auto* d = static_cast<ConstData*>(GlobalAlloc(GPTR, sizeof(ConstData)));
  if (d == nullptr) return nullptr;
  local_PointInline(d);
  return d;
}

int const_FreeConstData(ConstData* data) {
  if (data == nullptr) return 0;
  local_FreeLists(data);
  GlobalFree(data);
  return 1;
}

// The record must already be initialised, as from const_AllocConstData, because its old counts
// decide which lists are freed. Freeing comes before the memset, which would wipe those counts and
// pointers.
WORD cnstUtil_ClearConstInfo(ConstData* data) {
  if (data == nullptr) return CNST_FAIL;
  local_FreeLists(data);
  std::memset(data, 0, sizeof *data);
  local_PointInline(data);
  return CNST_OK;
}

WORD cnstUtil_CopyConstInfo(ConstData* to, const ConstData* from) {
  if (to == nullptr || from == nullptr) return CNST_FAIL;
  // Without this early return, copying a record onto itself would clear the source before it is
  // read.
  if (to == from) return CNST_OK;
  cnstUtil_ClearConstInfo(to);
  to->reserved = from->reserved;
  to->action = from->action;
  to->conditionFlags = from->conditionFlags;
  // New lists are gathered here while the target's counts stay 0, so a failure halfway never
  // leaves a count that disagrees with its pointer.
  WORD* lists[3] = {};
  if (!local_CopyList(from->cat7List, from->cat7Count, CNST_RULES_INLINE, to->cat7Inline, &lists[0]) ||
      !local_CopyList(from->cat8List, from->cat8Count, CNST_RULES_INLINE, to->cat8Inline, &lists[1]) ||
      !local_CopyList(from->relationList, from->relationCount, CNST_RELATIONS_INLINE, to->relationInline,
                      &lists[2])) {
    // cnstUtil_ClearConstInfo cannot see these blocks, as the counts are still 0, so they are
    // freed by hand. The third list needs no such step: it is copied last, so its success means
    // nothing failed.
    if (lists[0] != nullptr && lists[0] != to->cat7Inline) GlobalFree(lists[0]);
    if (lists[1] != nullptr && lists[1] != to->cat8Inline) GlobalFree(lists[1]);
    cnstUtil_ClearConstInfo(to);
    return CNST_NOMEM;
  }
  to->cat7List = lists[0];
  to->cat7Count = from->cat7Count;
  to->cat8List = lists[1];
  to->cat8Count = from->cat8Count;
  to->relationList = lists[2];
  to->relationCount = from->relationCount;
  return CNST_OK;
}

// Replaces the action only by one of strictly higher rank, so a tie keeps the present one. Action
// 3 (300) gives way to 5 (400) but not to 4 (200), and a new action of 0 or without a rank is
// ignored.
void cnstUtil_UpdateAction(WORD* action, WORD newAction) {
  if (action == nullptr || newAction == 0) return;
  const WORD rankNew = cnst_ActionRank(newAction);
  if (rankNew == 0) return;
  if (rankNew > cnst_ActionRank(*action)) *action = newAction;
}

// Treats the list as a set: a value already present counts as success and adds nothing. The
// capacity must be the inline size of that list and the same on each call, since it decides
// whether the present list is a heap block.
WORD cnstUtil_AddWordArray(WORD value, WORD capacity, WORD** list, WORD* count) {
  if (list == nullptr || count == nullptr || *list == nullptr) return CNST_FAIL;
  for (WORD i = 0; i < *count; ++i)
    if ((*list)[i] == value) return CNST_OK;
  // The count is 16 bits wide, so one more element would wrap it to 0.
  if (*count == 0xFFFF) return CNST_NOMEM;
  const WORD blockCapacity = local_BlockCapacity(capacity, *count);
  if (*count < blockCapacity) {
    (*list)[(*count)++] = value;
    return CNST_OK;
  }
  auto* block = static_cast<WORD*>(GlobalAlloc(GPTR, (static_cast<SIZE_T>(blockCapacity) + 5) * 2));
  // The list stays as it was; its owner frees it.
  if (block == nullptr) return CNST_NOMEM;
  if (*count > 0) std::memcpy(block, *list, static_cast<std::size_t>(*count) * 2);
  // The old count must still be in place for this test. At a count equal to capacity the list is
  // the inline array, which must not be passed to GlobalFree.
  if (*count > capacity) GlobalFree(*list);
  *list = block;
  block[(*count)++] = value;
  return CNST_OK;
}

// Values are added one at a time, so when one fails, those before it stay in the list.
WORD cnstUtil_MergeWordArray(const WORD* values, WORD valueCount, WORD capacity, WORD** list, WORD* count) {
  if (values == nullptr && valueCount > 0) return CNST_FAIL;
  for (WORD i = 0; i < valueCount; ++i) {
    const WORD rc = cnstUtil_AddWordArray(values[i], capacity, list, count);
    if (rc != CNST_OK) return rc;
  }
  return CNST_OK;
}

// The list ends at a 0 entry, and size includes room for it. An ID already present returns 1 even
// when the list is full.
int cnstUtil_AddChangedID(WORD* list, WORD size, WORD value) {
  if (list == nullptr || size == 0) return 0;
  WORD n = 0;
  while (n < size && list[n] != 0) {
    if (list[n] == value) return 1;
    ++n;
  }
  // With size 4 and three IDs stored, n is 3 and there is no room for both the value and its
  // terminator, so 0 is returned.
  if (n + 1 >= size) return 0;
  list[n] = value;
  list[n + 1] = 0;
  return 1;
}

// ---- Values ---------------------------------------------------------------------------

namespace cnst_detail {

DWORD TypeWidth(WORD type) {
  switch (type) {
    case 1:
    case 4:
    case 5:
    case 10: return 4;
    case 2:
    case 3: return 2;
    case 8: return 1;
    default: return 0;
  }
}

// Type 6 is tested by itself because it is text without a fixed width, and TypeWidth gives 0 for
// it.
bool KnownType(WORD type) { return type == 6 || TypeWidth(type) != 0; }

namespace {
DWORD_PTR local_ReadWidth(const void* p, DWORD width) {
  DWORD v = 0;
  // Copying bytes needs no alignment of the source. The upper bytes stay 0, so a 16-bit -1 arrives
  // as 0x0000FFFF and gets its sign back only through the casts in CompareWords.
  std::memcpy(&v, p, width);
  return v;
}
}  // namespace

// For type 6, p is the address of a pointer to the text and not the text itself; FromDdd, by
// contrast, takes its data as the text directly.
bool FromPointer(WORD type, const void* p, Word* out) {
  *out = Word{type, 0};
  if (p == nullptr) return false;
  if (type == 6) {
    const WCHAR* text = nullptr;
    std::memcpy(&text, p, sizeof text);
    out->v = reinterpret_cast<DWORD_PTR>(text);
    return text != nullptr;
  }
  const DWORD width = TypeWidth(type);
  if (width == 0) return false;
  out->v = local_ReadWidth(p, width);
  return true;
}

bool FromDdd(const DddValue& value, WORD i, Word* out) {
  *out = Word{value.type, 0};
  if (value.data == nullptr || i >= value.count) return false;
  if (value.type == 6) {
    if (i != 0) return false;
    out->v = reinterpret_cast<DWORD_PTR>(value.data);
    return true;
  }
  const DWORD width = TypeWidth(value.type);
  if (width == 0 || value.size < width) return false;
  // Items lie value.size bytes apart, which may be more than the width read: with size 4 and type
  // 3, item 2 is the two bytes at offset 8.
  out->v = local_ReadWidth(static_cast<const BYTE*>(value.data) + static_cast<std::size_t>(i) * value.size, width);
  return true;
}

// The type of current alone selects the comparison, so both words must have the same type; the
// callers below check that first.
WORD CompareWords(BYTE op, const Word& current, const Word& reference) {
  // These are the same operators that local_CompareByOperator treats as equality, so the two sets
  // must be changed together.
  const bool equalOp = op == 0 || op == 1 || op == 7 || op == 8 || op == 10 || op == 11 || op == 12;
  if (current.type == 1 || current.type == 6) {
    bool equal;
    if (current.type == 1) {
      equal = static_cast<DWORD>(current.v) == static_cast<DWORD>(reference.v);
    } else {
      const auto* a = reinterpret_cast<const WCHAR*>(current.v);
      const auto* b = reinterpret_cast<const WCHAR*>(reference.v);
      equal = lstrcmpW(a, b) == 0;
    }
    if (equalOp) return equal ? CNST_HOLDS : CNST_FALSE;
    if (op == 2) return equal ? CNST_FALSE : CNST_HOLDS;
    return CNST_BAD_OPERATOR;
  }
  switch (current.type) {
    // The narrowing cast restores the sign: 0xFFFF is -1 here, below 0, while type 3 reads the
    // same bits as 65535.
    case 2: return cnstUtil_CompareSignedValue(op, static_cast<SHORT>(current.v), static_cast<SHORT>(reference.v));
    case 4:
    case 10:
      return cnstUtil_CompareSignedValue(op, static_cast<LONG>(static_cast<DWORD>(current.v)),
                                         static_cast<LONG>(static_cast<DWORD>(reference.v)));
    case 3: return cnstUtil_CompareUnSignedValue(op, static_cast<WORD>(current.v), static_cast<WORD>(reference.v));
    case 5: return cnstUtil_CompareUnSignedValue(op, static_cast<DWORD>(current.v), static_cast<DWORD>(reference.v));
    case 8: return cnstUtil_CompareUnSignedValue(op, static_cast<BYTE>(current.v), static_cast<BYTE>(reference.v));
    default: return CNST_UNKNOWN_TYPE;
  }
}

// Returns the status of ddm_GetValue, where 0 is success, and not a CNST code. The output is reset
// first, so a failure leaves an empty word.
WORD ReadStored(const CnstContext* ctx, WORD id, Word* out) {
  *out = Word{};
  DWORD size = 0;
  DWORD_PTR v = 0;
  WORD type = 0;
  const WORD status = ddm_GetValue(id, ctx->devmode, ctx->printerData, &type, &size, &v);
  if (status != 0) return status;
  out->type = type;
  out->v = v;
  return 0;
}

// A setting under check takes the place of the stored value when its ID is the wanted one, so
// conditions see the proposed value before it is written. With another ID or no value, the stored
// one is read.
WORD ReadCurrent(const CnstContext* ctx, const CnstSetting* setting, WORD wanted, Word* out) {
  if (setting != nullptr && setting->id == wanted && setting->value != nullptr) {
    if (!FromPointer(setting->type, setting->value, out)) return DDM_ERR_ARG;
    return 0;
  }
  return ReadStored(ctx, wanted, out);
}

// Keeps only the low 16 bits of wider values and refuses text, whose word holds a pointer. The
// output is left alone on failure.
bool Read16(const CnstContext* ctx, const CnstSetting* setting, WORD wanted, WORD* out) {
  Word w;
  if (ReadCurrent(ctx, setting, wanted, &w) != 0 || w.type == 6) return false;
  *out = static_cast<WORD>(w.v);
  return true;
}

DddFile* Main(const CnstContext* ctx) { return ctx->finfo != nullptr ? ctx->finfo->main : nullptr; }
DddFile* Companion(const CnstContext* ctx) { return ctx->finfo != nullptr ? ctx->finfo->companion : nullptr; }

const void* FilterValue(const CnstSetting* setting) {
  if (setting->value == nullptr) return nullptr;
  if (setting->type != 6) return setting->value;
  const WCHAR* text = nullptr;
  // A type 6 setting holds the address of a text pointer, so one level is removed to return the
  // characters themselves.
  std::memcpy(&text, setting->value, sizeof text);
  return text;
}

}  // namespace cnst_detail

DWORD cnst_TypeWriteSize(WORD type, const void* value) {
  if (type == 6) {
    Word w;
    if (!FromPointer(6, value, &w)) return 0;
    // The size is in bytes and includes the terminator, so a text of two characters gives 2 * 2 +
    // 2 = 6. An empty text gives 2, which keeps 0 free to mean failure.
    return static_cast<DWORD>(lstrlenW(reinterpret_cast<const WCHAR*>(w.v)) * 2 + 2);
  }
  return TypeWidth(type);
}

namespace {
// The type argument decides signed or unsigned order, so the two wrappers below differ only in how
// the same bits rank: 0xFFFFFFFF is below 0 as a LONG and above it as a DWORD.
template <typename T>
WORD local_CompareByOperator(BYTE op, T current, T reference) {
  switch (op) {
    case 0:
    case 1:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12: return current == reference ? CNST_HOLDS : CNST_FALSE;
    case 2: return current != reference ? CNST_HOLDS : CNST_FALSE;
    case 3: return current < reference ? CNST_HOLDS : CNST_FALSE;
    case 4: return current <= reference ? CNST_HOLDS : CNST_FALSE;
    case 5: return current > reference ? CNST_HOLDS : CNST_FALSE;
    case 6: return current >= reference ? CNST_HOLDS : CNST_FALSE;
    default: return CNST_BAD_OPERATOR;
  }
}
}  // namespace

WORD cnstUtil_CompareSignedValue(BYTE op, LONG current, LONG reference) {
  return local_CompareByOperator(op, current, reference);
}

WORD cnstUtil_CompareUnSignedValue(BYTE op, DWORD current, DWORD reference) {
  return local_CompareByOperator(op, current, reference);
}

WORD cnstUtil_CompareDevmodeValue(BYTE op, WORD currentType, const void* current, WORD referenceType,
                                  const void* reference) {
  if (current == nullptr || reference == nullptr) return CNST_NA;
  // Types must match exactly; a type 2 and a type 3 value are not converted even when their bits
  // agree.
  if (currentType != referenceType) return CNST_TYPES_DIFFER;
  if (!KnownType(currentType)) return CNST_UNKNOWN_TYPE;
  Word a, b;
  if (!FromPointer(currentType, current, &a) || !FromPointer(referenceType, reference, &b)) return CNST_NA;
  return CompareWords(op, a, b);
}

WORD cnstUtil_SetDevmodeValue(const CnstContext* ctx, const CnstSetting* setting) {
  if (ctx == nullptr || setting == nullptr || setting->value == nullptr) return CNST_FAIL;
  if (ctx->devmode == nullptr || ctx->printerData == nullptr || !KnownType(setting->type)) return CNST_FAIL;
  const DWORD size = cnst_TypeWriteSize(setting->type, setting->value);
  // A size of 0 covers a type 6 setting whose text pointer is null, so nothing is written for it.
  if (size == 0) return CNST_FAIL;
  return ddm_SetValue(setting->id, ctx->devmode, ctx->printerData, setting->type, size, setting->value) == 0
             ? CNST_OK
             : CNST_FAIL;
}

// CNST_HOLDS means that the stored value already equals the setting's value. A different value or
// type gives CNST_FALSE, and CNST_FAIL is kept for arguments or values that cannot be read.
WORD cnstUtil_IsDevmodeUpdated(const CnstContext* ctx, const CnstSetting* setting) {
  if (ctx == nullptr || setting == nullptr || setting->value == nullptr) return CNST_FAIL;
  Word stored, candidate;
  if (ReadStored(ctx, setting->id, &stored) != 0) return CNST_FAIL;
  if (!FromPointer(setting->type, setting->value, &candidate)) return CNST_FAIL;
  if (stored.type != candidate.type) return CNST_FALSE;
  // Operator 1 is equality, and results other than CNST_HOLDS are folded into CNST_FALSE.
  const WORD rc = CompareWords(1, stored, candidate);
  return rc == CNST_HOLDS ? CNST_HOLDS : CNST_FALSE;
}
