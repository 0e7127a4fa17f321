/*
 * Fills the caller's CdmSelectParam, either with the summary of a setting's choices or with a
 * single choice picked by index. Nothing is kept between calls. A null block, a negative count or,
 * in the range and two-value fillers, an index out of range returns 0 before anything is written.
 */
#include "core/devmode/cdm_selectparam.h"

#include "core/devmode/cdm_services.h"
#include "platform/base/unicode.h"

namespace {

// `to` needs capacity + 1 characters, since the terminator may land at to[capacity]. Longer text
// is cut; null gives an empty string.
void local_Copy(WCHAR* to, int capacity, const WCHAR* from) {
  int i = 0;
  for (; from != nullptr && i < capacity && from[i] != 0; ++i) to[i] = from[i];
  to[i] = 0;
}

}  // namespace

int cdmSetParamSelectItemInfoData(WORD method, int count, int stringId, CdmSelectParam* block) {
  if (block == nullptr || count < 0) return 0;
  block->method = method;
  block->count = count;
  block->hasFuncName = false;
  block->funcName[0] = 0;
  // 0 counts as a string ID; only negative numbers mean none.
  if (stringId >= 0)
    block->hasFuncName =
        cdm_LoadResourceString(static_cast<UINT>(stringId), block->funcName, CDM_SEL_FUNCNAME_CHARS + 1) > 0;
  return 1;
}

int cdmSetParamSelectItemListData(int stringIdOffset, int index, const WCHAR* name, DWORD_PTR value, WORD type,
                                  CdmSelectParam* block) {
  if (block == nullptr) return 0;
  block->itemName[0] = 0;
  if (stringIdOffset != 0) {
    cdm_LoadResourceString(static_cast<UINT>(index + stringIdOffset), block->itemName, CDM_SEL_ITEMNAME_CHARS + 1);
  } else {
    local_Copy(block->itemName, CDM_SEL_ITEMNAME_CHARS, name);
  }
  block->type = type;
  if (type == 6) {
    local_Copy(block->text, CDM_SEL_ITEMNAME_CHARS, reinterpret_cast<const WCHAR*>(value));
    // Points into this very block, so a plain copy of the block would still refer to the
    // original's text.
    block->value = reinterpret_cast<DWORD_PTR>(block->text);
  } else {
    block->value = value;
  }
  return 1;
}

int cdmSetParamSelectItemMaxMinData(DWORD minimum, DWORD maximum, DWORD step, WORD type, int index,
                                    CdmSelectParam* block) {
  if (block == nullptr || index < 0 || index > 2) return 0;
  const DWORD values[3] = {minimum, maximum, step};
  block->itemName[0] = 0;
  block->type = type;
  block->value = values[index];
  return 1;
}

int cdmSetParamSelectItemBoolData(DWORD first, DWORD second, WORD type, int index, CdmSelectParam* block) {
  if (block == nullptr || index < 0 || index > 1) return 0;
  block->itemName[0] = 0;
  block->type = type;
  block->value = index == 0 ? first : second;
  return 1;
}

int cdmSetParamSelectItemInputData(DWORD first, DWORD second, int index, CdmSelectParam* block) {
  return cdmSetParamSelectItemBoolData(first, second, 5, index, block);
}
