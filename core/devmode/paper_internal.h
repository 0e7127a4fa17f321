// Shared by the paper list, the form functions and the paper matching: the
// printer's forms enumerated once, and a walk over the papers of the
// paper-size setting's choices.
#pragma once

#include <cstring>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/devmode/cddd.h"
#include "core/devmode/papdat.h"
#include "platform/base/memory.h"

// The printer's level-1 forms; released with the object.
struct PaperForms {
  BYTE* block = nullptr;
  DWORD count = 0;
  PaperForms() = default;
  PaperForms(const PaperForms&) = delete;
  PaperForms& operator=(const PaperForms&) = delete;
  ~PaperForms() {
    if (block != nullptr) GlobalFree(block);
  }
  // 1 (FORM_OK) or MyEnumForms's failure.
  int load(HANDLE printer) {
    DWORD bytes = 0;
    return MyEnumForms(printer, &block, &bytes, &count);
  }
  const FORM_INFO_1W* at(DWORD i) const { return reinterpret_cast<const FORM_INFO_1W*>(block) + i; }
  // Size in 0.1 mm (the database keeps 0.001 mm).
  WORD width(DWORD i) const { return static_cast<WORD>(at(i)->Size.cx / 100); }
  WORD length(DWORD i) const { return static_cast<WORD>(at(i)->Size.cy / 100); }
};

// An exact comparison of two zero-terminated names; false when either is null.
inline bool paper_SameName(const WCHAR* a, const WCHAR* b) {
  if (a == nullptr || b == nullptr) return false;
  std::size_t i = 0;
  for (; a[i] != 0 && b[i] != 0; ++i)
    if (a[i] != b[i]) return false;
  return a[i] == b[i];
}

inline constexpr WORD PAPER_SETTING_ID = 0x0008;

// Walks the choices of the paper-size setting in order, reading the paper each
// refers to (read mode 0) and calling visit(paper or null, 16-bit choice
// value); visit returns true to stop. 1 when visit stopped the walk, 2 at the
// end of the choices, 10 when a choice cannot be read.
template <typename Visit>
int paper_WalkChoices(Finfo* finfo, Visit visit) {
  if (finfo == nullptr || finfo->main == nullptr) return FORM_FAILURE;
  for (WORD position = 1;; ++position) {
    WORD category = 0;
    void* item = nullptr;
    const WORD status =
        ddma_GetItemDataX(DDD_READ_BRIEF, finfo->main, finfo->companion, PAPER_SETTING_ID, position, &category, &item);
    if (status == DDD_ERR_NOTFOUND) return FORM_NOTFOUND;
    if (status != DDD_OK) return FORM_FAILURE;
    if (category != 13 && category != 14) {
      ddd_Free(&item, category == 0 ? DDD_KIND_PLAIN : DDD_KIND_FROM_HEADER);
      return FORM_FAILURE;
    }
    const auto* choice = static_cast<const DddOptionItem*>(item);
    WORD value = 0;
    if (choice->value.data != nullptr && choice->value.size >= 2) std::memcpy(&value, choice->value.data, 2);
    void* record = nullptr;
    WORD kind = 0;
    const bool read = ddma_GetRefDataX(DDD_READ_BRIEF, finfo->main, finfo->companion, item, &kind, &record) == DDD_OK;
    const auto* paper = read && kind == 10 ? static_cast<const DddPaper*>(record) : nullptr;
    const bool stop = visit(paper, value);
    if (record != nullptr) ddd_Free(&record, DDD_KIND_FROM_HEADER);
    ddd_Free(&item, DDD_KIND_FROM_HEADER);
    if (stop) return FORM_OK;
  }
}
