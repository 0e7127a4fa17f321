// The paper list of a device-description handle.
#include <algorithm>
#include <cstring>
#include <new>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_paper.h"
#include "core/devmode/dme_table.h"
#include "core/devmode/papdat.h"
#include "core/devmode/paper_internal.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"

namespace {

// Papers taken from the forms database are numbered 512, 513 and so on, in the order they are
// added.
constexpr WORD kFirstFormsPaperId = 512;
// PapDat_init reads this item as the limit for device papers and added forms together.
constexpr WORD kMaxPapersItem = 41;

// `out` needs PAPDAT_NAME_CHARS + 1 elements: a longer name is cut, and the terminator then lands
// in the last one. A null name becomes an empty string.
void local_CopyName(WCHAR* out, const WCHAR* name) {
  std::size_t i = 0;
  if (name != nullptr)
    for (; i < PAPDAT_NAME_CHARS && name[i] != 0; ++i) out[i] = name[i];
  out[i] = 0;
}

// Also takes a list whose entries were never allocated, so PapDat_init can use it for each of its
// failures.
void local_Release(PapDat* list) {
  if (list == nullptr) return;
  delete[] list->entries;
  delete list;
}

// Fills the device papers; false on any failure.
bool local_AddDevicePapers(Finfo* finfo, const PaperForms& forms, PapDat* list, WORD count) {
  // Data indexes count from 1, list entries from 0.
  for (WORD i = 1; i <= count; ++i) {
    void* record = nullptr;
    if (ddd_GetDataByIndexX(DDD_READ_BRIEF, finfo->main, finfo->companion, 10, i, &record) != DDD_OK) return false;
    auto* paper = static_cast<DddPaper*>(record);
    // dddCount moves on after an entry is complete, so it is both the next free slot and the
    // number of finished papers.
    PapDatEntry& e = list->entries[list->dddCount];
    e = PapDatEntry{};
    bool ok = true;
    if (paper->hdr.id == CDM_PAPER_USER) {
      WORD width = 0, height = 0, error = 0;
      // The defaults come in 0.1 mm and the list keeps 0.001 mm like the forms, hence the factor
      // 100: 2100 becomes 210000.
      ok = cdddGetDefaultPaperSize(finfo, 0x0008, &width, &height, &error) == TRUE;
      // Form ID 0 marks the user-defined size; counting and enumeration recognize it by this
      // value.
      e.formId = 0;
      e.width = width * 100u;
      e.height = height * 100u;
      e.left = paper->marginLower.x * 100u;
      e.top = paper->marginUpper.y * 100u;
      // Right and bottom are positions from the left and top edges, not margins: width 210000 with
      // a margin of 42 gives 205800. The minimum stops a margin wider than the paper from wrapping
      // the unsigned subtraction; the result is then 0.
      e.right = e.width - std::min<DWORD>(e.width, paper->marginUpper.x * 100u);
      e.bottom = e.height - std::min<DWORD>(e.height, paper->marginLower.y * 100u);
    } else {
      // A device paper with no form of the same name makes the whole list fail, so this stays
      // false until a form matches.
      ok = false;
      for (DWORD f = 0; f < forms.count; ++f) {
        const FORM_INFO_1W* form = forms.at(f);
        if (!paper_SameName(form->pName, paper->name.text)) continue;
        // The same 1-based position that GetDatabaseFormNameByID expects: the form at index 8 gets
        // ID 9.
        e.formId = static_cast<WORD>(f + 1);
        e.width = static_cast<DWORD>(form->Size.cx);
        e.height = static_cast<DWORD>(form->Size.cy);
        e.left = static_cast<DWORD>(form->ImageableArea.left);
        e.top = static_cast<DWORD>(form->ImageableArea.top);
        e.right = static_cast<DWORD>(form->ImageableArea.right);
        e.bottom = static_cast<DWORD>(form->ImageableArea.bottom);
        ok = true;
        break;
      }
    }
    local_CopyName(e.name, paper->name.text);
    e.paperId = paper->hdr.id;
    // The record is released before `ok` is tested so that the failure path frees it as well; its
    // name and ID have been copied by now.
    ddd_Free(&record, 10);
    if (!ok) return false;
    ++list->dddCount;
  }
  return true;
}

// Adds the forms of the custom-size range that the device papers do not name.
bool local_AddFormsPapers(Finfo* finfo, const PaperForms& forms, PapDat* list, WORD room) {
  WORD minW = 0, minL = 0, maxW = 0, maxL = 0;
  // The limits of paper 262 set the custom range; they are in 0.1 mm and are scaled by 100 for the
  // comparisons below.
  if (cdmGetPaperSize(finfo, 262, &minW, &minL, &maxW, &maxL) != 1) return false;
  for (DWORD f = 0; f < forms.count && list->formCount < room; ++f) {
    const FORM_INFO_1W* form = forms.at(f);
    bool named = false;
    for (WORD d = 0; d < list->dddCount && !named; ++d) named = paper_SameName(list->entries[d].name, form->pName);
    // Form sizes are signed, so negative ones are dropped before the conversion to DWORD.
    if (named || form->Size.cx < 0 || form->Size.cy < 0) continue;
    const auto cx = static_cast<DWORD>(form->Size.cx);
    const auto cy = static_cast<DWORD>(form->Size.cy);
    // Both ends belong to the range: with a largest width of 2970, a form 297000 wide is added and
    // one of 297001 is not.
    if (cx < minW * 100u || cx > maxW * 100u || cy < minL * 100u || cy > maxL * 100u) continue;
    PapDatEntry& e = list->entries[list->dddCount + list->formCount];
    e = PapDatEntry{};
    e.formId = static_cast<WORD>(f + 1);
    local_CopyName(e.name, form->pName);
    e.width = cx;
    e.height = cy;
    // Uses the count before it is raised, so the first form gets 512, and skipped forms leave no
    // gap in the paper IDs.
    e.paperId = static_cast<WORD>(kFirstFormsPaperId + list->formCount);
    e.left = static_cast<DWORD>(form->ImageableArea.left);
    e.top = static_cast<DWORD>(form->ImageableArea.top);
    e.right = static_cast<DWORD>(form->ImageableArea.right);
    e.bottom = static_cast<DWORD>(form->ImageableArea.bottom);
    ++list->formCount;
  }
  return true;
}

// Tells a null handle from a handle without a list, which is the normal state while forms-database
// papers are switched off.
int local_Check(const Finfo* finfo) {
  if (finfo == nullptr) return PAPDAT_ERR_HANDLE;
  if (finfo->paperList == nullptr) return PAPDAT_ERR_NOLIST;
  return PAPDAT_OK;
}

// `whatKind` decides what `out` must point to: a WORD for either ID, a const WCHAR* for the name,
// two DWORDs for the size. The name is not copied; it points into the list and is valid until
// PapDat_free or the next PapDat_init.
int local_Describe(const PapDatEntry& e, WORD whatKind, void* out) {
  if (out == nullptr) return PAPDAT_ERR_ARG;
  switch (whatKind) {
    case PAPDAT_PAPERID: *static_cast<WORD*>(out) = e.paperId; return PAPDAT_OK;
    case PAPDAT_FORMID: *static_cast<WORD*>(out) = e.formId; return PAPDAT_OK;
    case PAPDAT_NAME: *static_cast<const WCHAR**>(out) = e.name; return PAPDAT_OK;
    case PAPDAT_SIZE: {
      auto* size = static_cast<DWORD*>(out);
      // Back to 0.1 mm, rounding down: 297001 gives 2970.
      size[0] = e.width / 100;
      size[1] = e.height / 100;
      return PAPDAT_OK;
    }
    default: return PAPDAT_ERR_ARG;
  }
}

// Bytes per element in an enumerated block; 0 marks an unknown kind. A name slot has no extra
// place for a terminator, so a name of full length fills it without one.
std::size_t local_ElementSize(WORD whatKind) {
  switch (whatKind) {
    case PAPDAT_PAPERID:
    case PAPDAT_FORMID: return 2;
    case PAPDAT_NAME: return PAPDAT_NAME_CHARS * sizeof(WCHAR);
    case PAPDAT_SIZE: return 8;
    default: return 0;
  }
}

}  // namespace

// Replaces the handle's list. PAPDAT_OK does not promise that a list exists, since disabled
// support is a success too; PapDat_IsSupportFormDBPapers tells the two apart.
int PapDat_init(HANDLE printer, Finfo* finfo, const BYTE* printerData) {
  if (finfo == nullptr) return PAPDAT_ERR_HANDLE;
  // The old list goes first, so a failure further down leaves the handle with no list instead of
  // an outdated one.
  PapDat_free(finfo);
  if (printer == nullptr || printerData == nullptr || finfo->main == nullptr) return PAPDAT_ERR_ARG;
  if (PapDat_IsEnableFormDBSupport(finfo, printerData) == 0) return PAPDAT_OK;

  WORD maxPapers = 0;
  if (ddd_GetPrinterInfo_orderedItem(finfo->main, kMaxPapersItem, 2, 0, &maxPapers) != DDD_OK) return PAPDAT_ERR_ARG;
  const WORD dddCount = ddd_GetNumOfData(finfo->main, 10);
  // Ensures that the device papers fit the array and that the subtraction for the remaining room
  // cannot go below zero. Equal numbers are accepted and leave room for no forms.
  if (maxPapers < dddCount) return PAPDAT_ERR_ARG;

  auto* list = new (std::nothrow) PapDat{};
  if (list == nullptr) return PAPDAT_ERR_ARG;
  list->entries = new (std::nothrow) PapDatEntry[maxPapers == 0 ? 1 : maxPapers]{};
  PaperForms forms;
  // The chain stops at the first failure, and its order matters: the forms must be loaded before
  // either step, and the device papers must be in place before forms are added.
  bool ok = list->entries != nullptr && forms.load(printer) == FORM_OK &&
            local_AddDevicePapers(finfo, forms, list, dddCount) &&
            local_AddFormsPapers(finfo, forms, list, static_cast<WORD>(maxPapers - dddCount));
  if (!ok) {
    local_Release(list);
    return PAPDAT_ERR_ARG;
  }
  // The handle sees the list once it is complete; until then a failure releases it locally.
  finfo->paperList = list;
  return PAPDAT_OK;
}

int PapDat_free(Finfo* finfo) {
  if (finfo == nullptr) return PAPDAT_ERR_HANDLE;
  local_Release(finfo->paperList);
  // Clearing the pointer makes a second call harmless and lets local_Check report the missing
  // list.
  finfo->paperList = nullptr;
  return PAPDAT_OK;
}

int PapDat_IsSupportFormDBPapers(const Finfo* finfo) {
  return finfo != nullptr && finfo->paperList != nullptr ? 1 : 0;
}

// Both the extension of the model and the printer's setting must allow it. The setting's value
// itself is returned, so callers compare with 0.
DWORD PapDat_IsEnableFormDBSupport(const Finfo* finfo, const BYTE* printerData) {
  if (finfo == nullptr || printerData == nullptr || dme_IsEnableFormDB(finfo->dme) != 1) return 0;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(0x1451, nullptr, printerData, &type, &size, &value) != DDM_OK) return 0;
  return static_cast<DWORD>(value);
}

int PapDat_getPaperNum(const Finfo* finfo, WORD* count, WORD countKind) {
  const int rc = local_Check(finfo);
  if (rc != PAPDAT_OK) return rc;
  if (count == nullptr) return PAPDAT_ERR_ARG;
  const PapDat* list = finfo->paperList;
  switch (countKind) {
    case PAPDAT_COUNT_DDD: *count = list->dddCount; return PAPDAT_OK;
    case PAPDAT_COUNT_FORMS: *count = list->formCount; return PAPDAT_OK;
    case PAPDAT_COUNT_ALL: *count = static_cast<WORD>(list->dddCount + list->formCount); return PAPDAT_OK;
    case PAPDAT_COUNT_ALL_BUT_USER: {
      WORD n = static_cast<WORD>(list->dddCount + list->formCount);
      for (WORD i = 0; i < list->dddCount; ++i)
        if (list->entries[i].formId == 0) {
          --n;
          break;
        }
      *count = n;
      return PAPDAT_OK;
    }
    default: return PAPDAT_ERR_ARG;
  }
}

// `key` points to a WORD for the two ID kinds and to a zero-terminated string for a name. The
// first match in list order wins, so device papers come before added forms.
int PapDat_getPaperInfo(const Finfo* finfo, WORD keyKind, const void* key, WORD whatKind, void* out) {
  const int rc = local_Check(finfo);
  if (rc != PAPDAT_OK) return rc;
  if (key == nullptr || keyKind < PAPDAT_PAPERID || keyKind > PAPDAT_NAME) return PAPDAT_ERR_ARG;
  const PapDat* list = finfo->paperList;
  const int total = list->dddCount + list->formCount;
  for (int i = 0; i < total; ++i) {
    const PapDatEntry& e = list->entries[i];
    bool match = false;
    switch (keyKind) {
      case PAPDAT_PAPERID: match = e.paperId == *static_cast<const WORD*>(key); break;
      // A key of 0 finds the user-defined size.
      case PAPDAT_FORMID: match = e.formId == *static_cast<const WORD*>(key); break;
      default: match = paper_SameName(e.name, static_cast<const WCHAR*>(key)); break;
    }
    if (match) return local_Describe(e, whatKind, out);
  }
  return PAPDAT_ERR_NOTFOUND;
}

int PapDat_getPaperInfoByIndex(const Finfo* finfo, WORD index, WORD whatKind, void* out) {
  const int rc = local_Check(finfo);
  if (rc != PAPDAT_OK) return rc;
  const PapDat* list = finfo->paperList;
  if (index >= list->dddCount + list->formCount) return PAPDAT_ERR_NOTFOUND;
  return local_Describe(list->entries[index], whatKind, out);
}

// Returns one packed block with an element per paper, in list order. The caller frees it with
// GlobalFree; *userSlot points into that block and must not be freed or used after it.
int PapDat_enumPaperInfo(const Finfo* finfo, WORD whatKind, BYTE** block, DWORD* bytes, BOOL includeUserSize,
                         BYTE** userSlot) {
  const int rc = local_Check(finfo);
  if (rc != PAPDAT_OK) return rc;
  const std::size_t element = local_ElementSize(whatKind);
  if (block == nullptr || bytes == nullptr || element == 0) return PAPDAT_ERR_ARG;
  *block = nullptr;
  *bytes = 0;
  if (userSlot != nullptr) *userSlot = nullptr;
  const PapDat* list = finfo->paperList;
  const int total = list->dddCount + list->formCount;
  int kept = 0;
  // This condition must agree with the skip in the filling loop, or the block would be too small
  // for what is written.
  for (int i = 0; i < total; ++i)
    if (list->entries[i].formId != 0 || includeUserSize) ++kept;
  auto* out = static_cast<BYTE*>(GlobalAlloc(GPTR, kept == 0 ? 1 : kept * element));
  if (out == nullptr) return PAPDAT_ERR_ARG;
  BYTE* at = out;
  for (int i = 0; i < total; ++i) {
    const PapDatEntry& e = list->entries[i];
    if (e.formId == 0 && !includeUserSize) continue;
    // Stays null when the user-defined size is left out or absent.
    if (e.formId == 0 && userSlot != nullptr) *userSlot = at;
    switch (whatKind) {
      case PAPDAT_PAPERID: std::memcpy(at, &e.paperId, 2); break;
      case PAPDAT_FORMID: std::memcpy(at, &e.formId, 2); break;
      case PAPDAT_NAME: std::memcpy(at, e.name, element); break;
      default: {
        const DWORD size[2] = {e.width / 100, e.height / 100};
        std::memcpy(at, size, sizeof size);
        break;
      }
    }
    at += element;
  }
  *block = out;
  *bytes = static_cast<DWORD>(kept * element);
  return PAPDAT_OK;
}

// Results are in 0.1 mm, and each output may be null. leftBottom and rightTop receive margins, the
// distances from the paper's edges, whereas the list stores positions from the top left.
int PapDat_GetPaperAreaInfo(const Finfo* finfo, WORD paperId, DWORD size[2], DWORD imageable[2], DWORD leftBottom[2],
                            DWORD rightTop[2]) {
  const int rc = local_Check(finfo);
  if (rc != PAPDAT_OK) return rc;
  const PapDat* list = finfo->paperList;
  const int total = list->dddCount + list->formCount;
  for (int i = 0; i < total; ++i) {
    const PapDatEntry& e = list->entries[i];
    if (e.paperId != paperId) continue;
    // An area that lies outside its paper counts from the paper's edges.
    const DWORD right = std::min(e.right, e.width), bottom = std::min(e.bottom, e.height);
    const DWORD left = std::min(e.left, right), top = std::min(e.top, bottom);
    if (size != nullptr) {
      size[0] = e.width / 100;
      size[1] = e.height / 100;
    }
    if (imageable != nullptr) {
      imageable[0] = (right - left) / 100;
      imageable[1] = (bottom - top) / 100;
    }
    if (leftBottom != nullptr) {
      leftBottom[0] = left / 100;
      // The list measures bottom from the top edge: height 297000 and bottom 292800 give a lower
      // margin of 42.
      leftBottom[1] = (e.height - bottom) / 100;
    }
    if (rightTop != nullptr) {
      rightTop[0] = (e.width - right) / 100;
      rightTop[1] = top / 100;
    }
    return PAPDAT_OK;
  }
  return PAPDAT_ERR_NOTFOUND;
}
