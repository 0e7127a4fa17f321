// The forms database: enumeration, form names by form ID and the device
// description's paper ID of a form.
#include <cstring>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/devmode/cddd.h"
#include "core/devmode/kvtdevmode.h"
#include "core/devmode/papdat.h"
#include "core/devmode/paper_internal.h"
#include "core/settings/coreddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"

// Asks the spooler twice: the first call learns the size, the second fills a block of that size.
// On FORM_OK the caller owns *block and must release it with GlobalFree, even when *count is 0. On
// failure past the null check the outputs stay null and zero, so there is nothing to release.
int MyEnumForms(HANDLE printer, BYTE** block, DWORD* bytes, DWORD* count) {
  if (block == nullptr || bytes == nullptr || count == nullptr) return FORM_FAILURE;
  *block = nullptr;
  *bytes = 0;
  *count = 0;
  DWORD needed = 0, returned = 0;
  if (EnumFormsW(printer, 1, nullptr, 0, &needed, &returned)) {
    // Nothing to enumerate: an empty block keeps the callers' release uniform.
    if (needed != 0) return FORM_ENUM_FAILED;
  } else if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) {
    return FORM_ENUM_FAILED;
  }
  // One byte stands in for an empty database, so a null pointer here can mean nothing but a failed
  // allocation.
  auto* out = static_cast<BYTE*>(GlobalAlloc(GPTR, needed == 0 ? 1 : needed));
  if (out == nullptr) return FORM_FAILURE;
  // The forms can change between the two calls, so the second may fail too. The size check ensures
  // that an array of `returned` records fits the block, because callers index it up to the count.
  if (needed != 0 && (!EnumFormsW(printer, 1, out, needed, &needed, &returned) ||
                      static_cast<std::size_t>(returned) * sizeof(FORM_INFO_1W) > needed)) {
    GlobalFree(out);
    return FORM_ENUM_FAILED;
  }
  *block = out;
  *bytes = needed;
  *count = returned;
  return FORM_OK;
}

// A form ID is the form's position in the enumeration, counted from 1. The name is copied because
// pName belongs to the enumerated block, which is freed before returning; the caller frees the
// copy with GlobalFree.
int GetDatabaseFormNameByID(HANDLE printer, WORD formId, WCHAR** name) {
  if (name == nullptr) return FORM_FAILURE;
  *name = nullptr;
  BYTE* block = nullptr;
  DWORD bytes = 0, count = 0;
  const int rc = MyEnumForms(printer, &block, &bytes, &count);
  if (rc != FORM_OK) return rc;
  int result = FORM_OK;
  if (count == 0) {
    result = FORM_ENUM_FAILED;
  } else if (formId == 0 || formId > count) {
    result = FORM_NOTFOUND;
  } else {
    // ID 9 reads record 8.
    const WCHAR* formName = reinterpret_cast<const FORM_INFO_1W*>(block)[formId - 1].pName;
    const std::size_t n = formName != nullptr ? u16_len(formName) : 0;
    // GPTR zeroes the memory, which supplies the terminator; a form with a null name yields an
    // empty string.
    auto* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
    if (copy == nullptr) {
      result = FORM_FAILURE;
    } else {
      if (n != 0) std::memcpy(copy, formName, n * sizeof(WCHAR));
      *name = copy;
    }
  }
  GlobalFree(block);
  return result;
}

// Folds the different failure codes into null; the caller frees a returned name.
WCHAR* GetFormNameByID(HANDLE printer, WORD formId) {
  WCHAR* name = nullptr;
  return GetDatabaseFormNameByID(printer, formId, &name) == FORM_OK ? name : nullptr;
}

namespace {

bool local_BothPaperSides(const BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData) {
  if (devmode == nullptr || devmodeBytes < KVTDM_PUBLIC_SIZE || printerData == nullptr) return false;
  if (qzLib_IsEnableDPCustomPaperSize(devmode, printerData) == 0) return false;
  const DWORD_PTR fields = CoreDDM_GetValueEx(devmode, printerData, 0x0006, 0);
  return fields != COREDDM_NO_VALUE && (fields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH);
}

// The paper ID of the first paper-size choice whose paper is named formName.
int local_SearchChoices(Finfo* finfo, const WCHAR* formName, WORD* paperId) {
  int result = FORM_NOTFOUND;
  const int walked = paper_WalkChoices(finfo, [&](const DddPaper* paper, WORD value) {
    // A choice without a readable paper name ends the search at once, even if a later choice would
    // match.
    if (paper == nullptr || paper->name.text == nullptr) {
      result = FORM_NO_PAPER_NAME;
      return true;
    }
    if (!paper_SameName(paper->name.text, formName)) return false;
    *paperId = value;
    result = FORM_OK;
    return true;
  });
  // The walk returns FORM_OK when the visitor stopped it, and then `result` holds the reason;
  // otherwise the walk's own code is the answer.
  return walked == FORM_OK ? result : walked;
}

}  // namespace

int form_GetPaperIDByFormID(HANDLE printer, const BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData,
                            WORD formId, WORD* paperId) {
  if (paperId == nullptr) return FORM_FAILURE;
  // Must come before the database lookup: when the conditions do not hold, 256 is treated as an
  // ordinary form position.
  if (formId == 256 && local_BothPaperSides(devmode, devmodeBytes, printerData)) {
    *paperId = 256;
    return FORM_OK;
  }
  WCHAR* formName = GetFormNameByID(printer, formId);
  // An ID beyond the database therefore gives FORM_FAILURE, while FORM_NOTFOUND means that the
  // form exists but no choice names it.
  if (formName == nullptr) return FORM_FAILURE;
  Finfo* finfo = cddd_Open(printer);
  int result = FORM_FAILURE;
  if (finfo != nullptr) {
    result = local_SearchChoices(finfo, formName, paperId);
    cddd_Close(finfo);
  }
  GlobalFree(formName);
  return result;
}
