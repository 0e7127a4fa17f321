// What a field handler answers in modes 4 (select information) and 8 (one
// choice): the block the select-item lists hand to the handler and read back.
// Each list build has a block of its own, so lists may be built on several
// threads at once.
#pragma once

#include "platform/base/wintypes.h"

// Select methods.
inline constexpr WORD CDM_SEL_NONE = 0;
inline constexpr WORD CDM_SEL_LIST = 2;
inline constexpr WORD CDM_SEL_RANGE = 4;   // three choices: minimum, maximum, step
inline constexpr WORD CDM_SEL_INPUT = 6;   // free text

inline constexpr int CDM_SEL_FUNCNAME_CHARS = 128;
inline constexpr int CDM_SEL_ITEMNAME_CHARS = 256;

struct CdmSelectParam {
  // Mode 4.
  WORD method = CDM_SEL_NONE;
  int count = 0;
  WCHAR funcName[CDM_SEL_FUNCNAME_CHARS + 1] = {};
  bool hasFuncName = false;
  // Mode 8: the choice (a text value points into `text`).
  DWORD_PTR value = 0;
  WORD type = 0;
  WCHAR itemName[CDM_SEL_ITEMNAME_CHARS + 1] = {};
  WCHAR text[CDM_SEL_ITEMNAME_CHARS + 1] = {};
  // Inputs: the names a handler enumerates (double-zero-terminated), or null.
  const WCHAR* enumList = nullptr;
};

// Method, count and the function name from string stringId (-1: none). 1 or 0.
int cdmSetParamSelectItemInfoData(WORD method, int count, int stringId, CdmSelectParam* block);
// The choice's name: string (index + stringIdOffset) when the offset is not 0,
// else `name`; its value of the type (a type-6 value is the text `value` points at).
int cdmSetParamSelectItemListData(int stringIdOffset, int index, const WCHAR* name, DWORD_PTR value, WORD type,
                                  CdmSelectParam* block);
// Choice 0 the minimum, 1 the maximum, 2 the step.
int cdmSetParamSelectItemMaxMinData(DWORD minimum, DWORD maximum, DWORD step, WORD type, int index,
                                    CdmSelectParam* block);
// Choice 0 the first value, 1 the second.
int cdmSetParamSelectItemBoolData(DWORD first, DWORD second, WORD type, int index, CdmSelectParam* block);
// Free text: choice 0 the shortest length, 1 the longest.
int cdmSetParamSelectItemInputData(DWORD first, DWORD second, int index, CdmSelectParam* block);
