// Temporary stand-in (see cnstui.h): the boxes by action, without their texts.
#include "ui-framework/pending/cnstui.h"

#include <cstring>

#include "core/selectitem/cdm_selectitem.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/system/msgbox.h"

namespace {
// Only these ids have their value compared with a lower and upper limit before it is written.
bool local_Ranged(WORD id) {
  static const WORD ids[] = {0x000B, 0x000C, 0x010C, 0x010D, 0x0144, 0x0143, 0x0107};
  for (WORD i : ids)
    if (i == id) return true;
  return false;
}
}  // namespace

// Runs in a fixed order: range check, box for the action, write of the value, fired solutions,
// list of changed ids. A refusal therefore returns before the devmode is touched. The caller owns
// the list in *changed and releases it with GlobalFree.
WORD const_CheckCnst_CnfmMsg_SetDev(HWND owner, HANDLE printer, WORD, Finfo* finfo, BYTE* devmode, BYTE* printerData,
                                    WORD id, WORD type, const void* value, WORD** changed, ConstData* data) {
  if (finfo == nullptr || devmode == nullptr || printerData == nullptr || changed == nullptr || data == nullptr)
    return 1;
  *changed = nullptr;
  CnstContext ctx{finfo, devmode, printerData};
  if (value != nullptr && local_Ranged(id)) {
    CdmSelectInfo* list = cdmCreateSelectItemInfo(printer, finfo, id, nullptr, 0, 0, devmode, printerData);
    // Such a list holds the lower limit in item 0 and the upper in item 1. Both limits are
    // allowed: with 25 and 400, 400 passes and 401 is refused with 3, whatever the action.
    if (list != nullptr && list->method == 4 && list->count >= 2) {
      LONG v = cdmDmConvertINT(type, value);
      LONG lo = cdmDmConvertINT(list->type, &list->items[0].value);
      LONG hi = cdmDmConvertINT(list->type, &list->items[1].value);
      if (v < lo || v > hi) {
        cdmSelectInfoFree(list);
        MessageBoxW(owner, u"range", u"Driver", 0x30);
        return 3;
      }
    }
    if (list != nullptr) cdmSelectInfoFree(list);
  }
  WORD act = data->action;
  switch (act) {
    case 0: case 4: case 9: break;
    case 2: case 10: case 11: case 12: case 13:
      MessageBoxW(owner, u"prohibited", u"Driver", 0x30);
      return 3;
    case 3: case 5: case 8:
      // 0x41 is an OK/Cancel box and 1 is IDOK. Cancel gives 10 for action 8 and 3 for actions 3
      // and 5; OK goes on to the write.
      if (MessageBoxW(owner, u"warning", u"Driver", 0x41) != 1) return act == 8 ? 10 : 3;
      break;
    case 7:
      MessageBoxW(owner, u"not open", u"Driver", 0x30);
      return 10;
    default: return 1;
  }
  CnstChangedList list;
  // With a null value or an id from 0x9000 up nothing is written here, and only the solutions can
  // add ids.
  if (value != nullptr && id < 0x9000) {
    CnstSetting s{id, type, value};
    if (cnstUtil_SetDevmodeValue(&ctx, &s) != 0) return 1;
    list.add(id);
  }
  if (act != 0) cnst_ApplyFiredSolutions(&ctx, data, &list.words, &list.count);
  // The extra element stays 0 through GPTR and ends the list, even when no id changed.
  auto* out = static_cast<WORD*>(GlobalAlloc(GPTR, sizeof(WORD) * (list.count + 1)));
  if (out == nullptr) return 1;
  std::memcpy(out, list.words, sizeof(WORD) * list.count);
  *changed = out;
  return 4;
}

// Maps OK to 0 and Cancel to 8. An empty change list is answered with 1 and shows no box.
WORD const_ShowChengeDevmodeConfirm(HWND owner, Finfo* finfo, BYTE* devmode, BYTE* printerData, const WORD* changed,
                                    int count) {
  if (finfo == nullptr || devmode == nullptr || printerData == nullptr || changed == nullptr || count == 0) return 1;
  return MessageBoxW(owner, u"changed", u"Driver", 0x41) == 1 ? 0 : 8;
}

struct UiAllConstCheck {
  WORD kind;
};
// The caller releases the result with uiComAllConstCheckDestroy. A null result from a failed
// allocation reads as kind 1, just like a created one.
UiAllConstCheck* uiComAllConstCheckCreate(HINSTANCE, HANDLE, Finfo*, BYTE*, BYTE*, WORD, DWORD, INT) {
  auto* c = static_cast<UiAllConstCheck*>(GlobalAlloc(GPTR, sizeof(UiAllConstCheck)));
  if (c != nullptr) c->kind = 1;
  return c;
}
void uiComAllConstCheckDestroy(UiAllConstCheck* check) {
  if (check != nullptr) GlobalFree(check);
}
WORD uiComAllConstCheckFirstKind(const UiAllConstCheck* check) { return check != nullptr ? check->kind : 1; }
const WCHAR* uiComAllConstCheckText(const UiAllConstCheck*, int) { return nullptr; }
