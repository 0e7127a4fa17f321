// The Output tab's display procedures and the rules of its finishing dialogs.
#include "ui-pages/docoutput/docoutput.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/data/uicom_font.h"
#include "ui-framework/data/uicom_sheet.h"
#include "ui-framework/frame/uibitmap.h"

namespace {

// Handles the messages of the Output page and its finishing dialogs. Many of the control handlers
// adjust something first, such as the item states, the display position or the record, and then
// pass the message to uiCallTypeHandler; a change that the type handler's own display could undo
// is made after it. Display work is done on UI_WM_UPDATE and PSN_SETACTIVE. The insert position
// edit does without the type handler: its text is checked, written as one setting per position and
// shown again from the settings, with a little state per dialog kept between messages.
UINT local_Code(UINT message, LPARAM lParam) {
  return message == WM_NOTIFY && lParam != 0 ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
}
// True at the two moments a control is shown anew: its page becomes active, or settings have
// changed. WM_INITDIALOG is not one of them.
bool local_Shows(UINT message, LPARAM lParam) {
  return message == UI_WM_UPDATE || local_Code(message, lParam) == PSN_SETACTIVE;
}
// The fallback also covers a failed read, so a caller can pass a value that none of its rules
// match, as the folding handlers do with 0xFFFFFFFF.
DWORD local_Number(const MsgInfo* info, WORD id, DWORD fallback = 0) {
  DWORD v = fallback;
  if (info == nullptr || cdm_GetNumber(id, info->devmode, KVTDM_FULL_SIZE, info->printerData, &v) != 1) return fallback;
  return v;
}
bool local_Changed(const MsgInfo* info, WORD id) {
  const WORD* changed = uiGetChangedID(info);
  return changed != nullptr && uiSearchChangedId(changed, id);
}

}  // namespace

INT_PTR uiDlgOutput(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  UiMsgFnc handler = nullptr;
  int slot = 0;
  if (!uiMsg_GetMsgFncTemplete(message, wParam, lParam, UI_WND_ROOT, &handler, &slot)) return FALSE;
  // Both replacements work on the local handler pointer, so they have to be made before
  // uiMsg_CallMsgFnc is given it.
  uiMsg_ReplaceMsgFnc(uiPapInitDialog, 1, &handler, slot);
  uiMsg_ReplaceMsgFnc(uiOutSetActive, 2, &handler, slot);
  return static_cast<INT_PTR>(
      uiMsg_CallMsgFnc(dialog, message, wParam, lParam, DOCOUTPUT_DLG_OUTPUT, UI_WND_ROOT, handler));
}

LRESULT uiOutPprSource(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void* typeTable) {
  // The rules for 0x0109 are worked out from the changed IDs before the type handler runs, so that
  // it displays the list with the new item states.
  if (info != nullptr && record != nullptr && message == UI_WM_UPDATE)
    uiConstraintsUpdate(info, 0x0109, 1, uiGetChangedID(info), -1);
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

int docoutput_VisiblePosition(const WORD* actions, int count, int item) {
  if (actions == nullptr || item < 0 || item >= count) return -1;
  int line = 0;
  for (int i = 0; i < item; ++i)
    if (actions[i] != UI_ACT_HIDDEN) ++line;
  return line;
}

namespace {

// Offers to switch a setting to a value before a dialog that needs it opens.
void local_CheckAndSolvePaperSourceCnst(MsgInfo* info, WORD id, int comboId, DWORD wanted, UINT stringId) {
  // A list the user cannot change (no right to, or locked) is not changed for him either.
  if (!IsWindowEnabled(GetDlgItem(info->dlg, comboId))) return;
  SelInfo* sel = uiTabGetSelInfoTblPtr(info->dlg, id);
  if (sel == nullptr || sel->list == nullptr) return;
  const CdmSelectInfo* list = sel->list;
  int item = -1;
  for (int i = 0; i < list->count && item < 0; ++i)
    if (list->items[i].value == wanted) item = i;
  if (item < 0) return;
  WORD action = 0;
  // An item that the rules restrict in any way is not offered, since switching to it would break
  // another setting's rule. Nor is anything asked when the setting already has the value.
  if (!uiTabGetItemConstAction(info->dlg, id, item, &action) || action != 0) return;
  if (local_Number(info, id) == wanted) return;
  const WCHAR* func = uiDoc_GetFuncNameByDdmID(info, id);
  WCHAR* text = nullptr;
  if (!uiMakeMsg(&text, 0, stringId, func != nullptr ? func : u"", list->items[item].name != nullptr ? list->items[item].name : u"") ||
      text == nullptr)
    return;
  // Any answer but Yes leaves the setting alone. The function returns nothing, so the caller goes
  // on to its dialog whatever the answer was.
  const int answer = uiMsgWindow(info->dlg, 265, nullptr, MB_YESNO | MB_ICONINFORMATION, UI_NONE, text);
  GlobalFree(text);
  if (answer != IDYES) return;
  int count = 0;
  const uiControlInfo* ci = uiGetControlInfoByDlgNo(info->dlg, info->dlgNo);
  const UiIdTbl* table = uiGetControlTbl(ci);
  count = uiGetControlInfoNum(ci);
  const UiIdTbl* combo = table != nullptr ? uiSameIdTbl(table, count, comboId) : nullptr;
  if (combo == nullptr) return;
  // The actions start at 0, so an item whose state cannot be read counts as visible when the combo
  // line is worked out.
  std::vector<WORD> actions(static_cast<size_t>(list->count), 0);
  for (int i = 0; i < list->count; ++i) uiTabGetItemConstAction(info->dlg, id, i, &actions[static_cast<size_t>(i)]);
  const DmData* d = uiGetNowDmData(info->dlg, combo);
  WORD* changed = nullptr;
  if (d != nullptr) uiSetRightData(info, combo, d, d->type, wanted, &changed);
  if (changed != nullptr) GlobalFree(changed);
  // CB_SETCURSEL sends no CBN_SELCHANGE to the dialog, so the new choice has to be followed up
  // here with uiGetDmIdData.
  SendMessageW(GetDlgItem(info->dlg, comboId), CB_SETCURSEL,
               static_cast<WPARAM>(docoutput_VisiblePosition(actions.data(), list->count, item)), 0);
  uiGetDmIdData(info, combo);
}

}  // namespace

LRESULT uiOutManualTray(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                        const void* typeTable) {
  // The offer comes before the type handler acts on the button, so a Yes has already changed the
  // source (value 4 of 0x0109) by then.
  if (info != nullptr && message == WM_COMMAND)
    local_CheckAndSolvePaperSourceCnst(info, 0x0109, DOCOUTPUT_SOURCE, 4, DOCOUTPUT_MSG_MANUAL);
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

// The record and type table passed in are ignored: the button's record is looked up by the kind of
// cover dialog on each message, so it follows the current kind. Kind 0 is used when the dialog has
// no data or the kind cannot be found.
LRESULT uiOutCoverSheet(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl*, const void*) {
  if (info == nullptr) return 0;
  UiData* d = uiGetUiData(info->dlg);
  WORD kind = 0;
  if (d == nullptr || !uiCom_GetCoverInsertDlgKind(d, &kind)) kind = 0;
  const UiIdTbl* chosen = docoutput_CoverButtonRecord(kind);
  if (message == WM_COMMAND) uiPap_PrintTypeNullCheckSkip(d);
  return uiCallTypeHandler(info, message, wParam, lParam, chosen, chosen->typeTable);
}

LRESULT uiOutMixStaple(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void* typeTable) {
  if (info == nullptr) return 0;
  if (message == UI_WM_UPDATE) {
    bool open = false;
    // 0x0140 goes first: when both settings have changed, 0x0155 is not looked at. A change of
    // 0x0140 to 9 or 10 opens the dialog, and so does a change of 0x0155 alone to 5. Values that
    // were already set before this update open nothing.
    if (local_Changed(info, 0x0140)) {
      const DWORD staple = local_Number(info, 0x0140);
      open = staple == 9 || staple == 10;
    } else if (local_Changed(info, 0x0155)) {
      open = local_Number(info, 0x0155) == 5;
    }
    // Posted, not sent, so the dialog opens only after this update has finished. A high word of 0
    // makes it look like an ordinary button click, which comes back to this handler as WM_COMMAND.
    if (open) PostMessageW(info->dlg, WM_COMMAND, DOCOUTPUT_MIXSTAPLE_BTN, 0);
  }
  if (message == WM_COMMAND) uiPap_PrintTypeNullCheckSkip(uiGetUiData(info->dlg));
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

namespace {
// The device description's paper-type records (by paper type value).
constexpr WORD kPaperTypeCategory = 19;
}  // namespace

LRESULT uiDspCovHelp(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                     const void* typeTable) {
  // The type handler runs first, so that the showing or hiding below has the last word. Its result
  // is returned on every path.
  const LRESULT r = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (info == nullptr || !local_Shows(message, lParam)) return r;
  UiData* d = uiGetUiData(info->dlg);
  if (d == nullptr || !uiCom_CheckCapability(d, qzLib_CapabilityBit(37))) return r;
  DWORD type = 0, tray = 0, paperType = 0, duplex = 0;
  // All four settings are needed; if one cannot be read, the two help controls stay as the type
  // handler left them.
  if (cdm_GetNumber(0x014C, info->devmode, KVTDM_FULL_SIZE, info->printerData, &type) != 1 ||
      cdm_GetNumber(0x014D, info->devmode, KVTDM_FULL_SIZE, info->printerData, &tray) != 1 ||
      cdm_GetNumber(0x0184, info->devmode, KVTDM_FULL_SIZE, info->printerData, &paperType) != 1 ||
      cdm_GetNumber(0x0010, info->devmode, KVTDM_FULL_SIZE, info->printerData, &duplex) != 1)
    return r;
  // Whether the paper type prints on both sides is its device-description record's.
  void* typeRecord = nullptr;
  if (d->finfo == nullptr || ddd_GetDataByIDX(DDD_READ_ALL, d->finfo->main, d->finfo->companion, kPaperTypeCategory,
                                              static_cast<WORD>(paperType), 0, &typeRecord) != DDD_OK)
    return r;
  BYTE both = 0;
  const WORD read = ddd_GetPaperTypeDuplexAvailability(typeRecord, &both);
  // Freed before the result is checked, so that the failure path releases the record too.
  ddd_Free(&typeRecord, DDD_KIND_FROM_HEADER);
  if (read != DDD_OK) return r;
  // The help needs all four conditions. With type 1, tray 4 and duplex 2 it shows for a paper type
  // whose availability is 0, and hides for one whose availability is 1.
  const bool show = type == 1 && tray == 4 && duplex != 1 && both != 1;
  for (int id : {DOCOUTPUT_COVER_HELP, 1573}) {
    HWND w = GetDlgItem(info->dlg, id);
    if (w != nullptr) ShowWindow(w, show ? SW_SHOW : SW_HIDE);
  }
  return r;
}

// Picks one of a pair of strings from how the two orientations combine with the paper's group.
// UI_NONE means there is no help: an orientation other than 1 or 2, or a paper in neither group.
// For paper 9 with orientations 1 and 2, k is 1 and matches the group's 1, so rotation 0 gives 442
// and rotation 1 gives 441; with c set these are 749 and 748.
INT docoutput_MixStapleHelpString(DWORD paper, DWORD orient, DWORD mixedOrient, DWORD rotation, BOOL c) {
  if ((orient != 1 && orient != 2) || (mixedOrient != 1 && mixedOrient != 2)) return UI_NONE;
  // Gives 0 to 3, with orient as the high bit and mixedOrient as the low one. Only 1 and 2, where
  // the orientations differ, can match a paper group; equal orientations give 0 or 3 and never
  // match.
  const int k = (orient == 1 ? 0 : 2) + (mixedOrient == 1 ? 0 : 1);
  int straight = -1;
  for (DWORD p : {9u, 13u, 1u, 258u, 283u})
    if (paper == p) straight = 1;
  for (DWORD p : {8u, 12u, 3u, 257u, 282u})
    if (paper == p) straight = 2;
  if (straight < 0) return UI_NONE;
  const bool isStraight = k == straight;
  const INT a = c ? 749 : 442, b = c ? 748 : 441;
  // Rotations 0 and 3 share one reading; any other value swaps the two strings.
  if (rotation == 0 || rotation == 3) return isStraight ? a : b;
  return isStraight ? b : a;
}

namespace {
// The device description's printer information: the paper sizes that may be mixed.
constexpr WORD kMixablePapers = 34;
constexpr WORD kPaperSize = 0x0008;

// Every paper size of the list that may not be mixed becomes unavailable
// (action 1). FALSE when the list or the item states cannot be read.
BOOL local_GetVisiblePaperEnum(MsgInfo* info) {
  UiData* d = uiGetUiData(info->dlg);
  SelInfo* sel = uiTabGetSelInfoTblPtr(info->dlg, kPaperSize);
  TabConstInfo* states = uiTabGetConstInfoByAppointDdmId(info->dlg, kPaperSize);
  if (d == nullptr || d->finfo == nullptr || sel == nullptr || sel->list == nullptr || states == nullptr) return FALSE;
  WORD count = 0;
  void* block = nullptr;
  if (ddd_GetPrinterInfo_allItems(d->finfo->main, kMixablePapers, sizeof(WORD), &count, &block) != DDD_OK ||
      block == nullptr)
    return FALSE;
  const auto* mixable = static_cast<const WORD*>(block);
  // The value list and the state table are separate, so the loop stops at the shorter one.
  const int items = std::min(sel->list->count, states->count);
  for (int i = 0; i < items; ++i) {
    const WORD value = static_cast<WORD>(sel->list->items[i].value);
    const bool listed = std::find(mixable, mixable + count, value) != mixable + count;
    // This only ever dims and never makes an item available again. Whoever needs a state taken
    // back must have the constraints worked out before calling here.
    if (!listed && states->items[i] != nullptr) states->items[i]->action = UI_ACT_DIMMED;
  }
  dddFreeBlock(block);
  return TRUE;
}
}  // namespace

LRESULT uiMixPaperSize(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  const bool dropDown = message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == CBN_DROPDOWN;
  if (dropDown) {
    // The states as the rules give them now, then the filter, then the list shown again.
    static constexpr WORD kChanged[] = {kPaperSize, 0};
    uiConstraintsUpdate(info, kPaperSize, 1, kChanged, -1);
    local_GetVisiblePaperEnum(info);
    uiSetUpDateMsgInfo(info, 0, nullptr, record);
    uiUpdateDisplay(info, kChanged);
    // The type handler is not given the drop-down notification; the list has already been brought
    // up to date here.
    return 0;
  }
  // Filtered before the type handler runs, so that the sizes it displays already carry the dimmed
  // states. If the filter fails, the list is shown with the states the rules gave it.
  if (local_Shows(message, lParam)) local_GetVisiblePaperEnum(info);
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiMixStapleHelp(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                        const void* typeTable) {
  if (info == nullptr || record == nullptr || !local_Shows(message, lParam))
    return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  UiData* d = uiGetUiData(info->dlg);
  const INT id = docoutput_MixStapleHelpString(local_Number(info, 0x0008), local_Number(info, 0x0007),
                                               local_Number(info, 0x0148), local_Number(info, 0x01B5),
                                               d != nullptr && uiCom_CheckCapability(d, 0x20));
  // Without a fitting string the old help is cleared and the type handler is left out, or a text
  // for earlier settings would stay on the page.
  if (id == UI_NONE) {
    SetDlgItemTextW(info->dlg, record->ctlId, u"");
    return 0;
  }
  // The string ID goes into a table on the stack, because the record's own table is shared and
  // constant. It lives only for this call of the type handler.
  UiStaticTextTable chosen{};
  uiStaticTextReMakeResIdTbl(static_cast<const UiStaticTextTable*>(typeTable), static_cast<WORD>(id), &chosen);
  return uiCallTypeHandler(info, message, wParam, lParam, record, &chosen);
}

LRESULT uiMixLayoutImage(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                         const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  // Made only when the template does not already hold the control, and before uiBitmapCtl gets the
  // same message, so that the control exists by then.
  if (message == WM_INITDIALOG && GetDlgItem(info->dlg, record->ctlId) == nullptr) {
    UiData* d = uiGetUiData(info->dlg);
    // Models of the second tab design draw their pictures without an edge.
    const bool plain = d != nullptr && d->finfo != nullptr && qzLib_IsPCL6Driver(d->finfo->main);
    uiCom_CreateBitmapImageControl(info->dlg, record->ctlId, UI_LAYOUT_PLACEHOLDER, POINT{0, 0}, SIZE{0, 0},
                                   plain ? 0 : WS_EX_CLIENTEDGE);
  }
  return uiBitmapCtl(info, message, wParam, lParam, record, typeTable);
}

// Names the direction setting that goes with a folding type: 0 and 1 use 0x01C1, 2 to 4 use
// 0x01C2, and 5 or more have none (0). Callers read the type with a fallback of 0xFFFFFFFF, so an
// unreadable type ends up with no direction instead of passing for type 0.
WORD local_DecideDirectionID(DWORD foldType) {
  if (foldType < 2) return 0x01C1;
  if (foldType <= 4) return 0x01C2;
  return 0;
}

LRESULT uiFprDirectionFrame(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                            const void* typeTable) {
  const bool shows = info != nullptr && record != nullptr && local_Shows(message, lParam);
  const WORD id = shows ? local_DecideDirectionID(local_Number(info, 0x01C0, 0xFFFFFFFF)) : 0;
  // The record serves both settings, position 0 for 0x01C1 and 1 for 0x01C2. The position has to
  // be set before the type handler, which works from the record.
  if (shows && id != 0) uiTabSetDspPos(info->dlg, record, id == 0x01C1 ? 0 : 1);
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (!shows) return result;
  // After the handler, which shows the frame by its setting's state: a
  // folding type without a direction has no frame to show.
  HWND frame = GetDlgItem(info->dlg, record->ctlId);
  if (id == 0) {
    ShowWindow(frame, SW_HIDE);
    return result;
  }
  const WCHAR* name = uiDoc_GetFuncNameByDdmID(info, id);
  SetWindowTextW(frame, name != nullptr ? name : u"");
  return result;
}

// Each radio button stands for one item of whichever direction setting the folding type uses:
// control 1773 for item 0, the other for item 1. On display, the position, visibility and label
// are set before the type handler is called.
LRESULT uiFprDirection(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  const WORD id = local_DecideDirectionID(local_Number(info, 0x01C0, 0xFFFFFFFF));
  if (local_Shows(message, lParam)) {
    HWND radio = GetDlgItem(info->dlg, record->ctlId);
    ShowWindow(radio, id != 0 ? SW_SHOW : SW_HIDE);
    if (id == 0) return 0;
    uiTabSetDspPos(info->dlg, record, id == 0x01C1 ? 0 : 1);
    const int which = record->ctlId == 1773 ? 0 : 1;
    SelInfo* sel = uiTabGetSelInfoTblPtr(info->dlg, id);
    if (sel != nullptr && sel->list != nullptr && which < sel->list->count) {
      // Each setting has its own two strings, added after the item's name: item 1 of 0x01C1 takes
      // 9216, and item 1 of 0x01C2 takes 9218.
      const UINT shortcut = id == 0x01C1 ? 9215 + which : 9217 + which;
      std::u16string key;
      uiCom_LoadString(uiGetDlgHInst(), shortcut, &key, 64);
      const WCHAR* name = sel->list->items[which].name;
      SetWindowTextW(radio, (std::u16string(name != nullptr ? name : u"") + key).c_str());
    }
  }
  // With no direction setting, other messages such as clicks stop here as well, so that no setting
  // is written for a hidden button.
  if (id == 0) return 0;
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

// ---- insert positions -------------------------------------------------------------

BOOL uiCvi_MakeDispPosStrByDmValue(WCHAR* buffer, int bufferChars, HWND dialog, const BYTE* devmode, const WORD* ids,
                                   int count) {
  if (buffer == nullptr || bufferChars <= 0 || devmode == nullptr || ids == nullptr || count < 0) return FALSE;
  DdmPrtData data{};
  std::vector<BYTE> none(KVTDM_PRINTERDATA_SIZE, 0);
  // Without a dialog, or when its data cannot be had, the settings are read against a zero-filled
  // block of full size.
  BYTE* printerData = dialog != nullptr && uiGetDdmPrtDataByHDlg(dialog, &data) ? data.printerData : none.data();
  std::vector<WORD> values(static_cast<size_t>(count), 0);
  for (int i = 0; i < count; ++i) {
    DWORD v = 0;
    // One unreadable setting fails the whole call, before anything is written to the buffer.
    if (cdm_GetNumber(ids[i], devmode, KVTDM_FULL_SIZE, printerData, &v) != 1) return FALSE;
    values[static_cast<size_t>(i)] = static_cast<WORD>(v);
  }
  const std::u16string text = uiCom_MakePositionText(values.data(), count);
  // One place is kept for the terminator; a longer text is cut to fit and the call still returns
  // TRUE.
  const size_t n = std::min(text.size(), static_cast<size_t>(bufferChars - 1));
  std::copy_n(text.begin(), n, buffer);
  buffer[n] = 0;
  return TRUE;
}

namespace {
// Sorts v[lo..hi] upwards, both ends included; an empty or single-item range returns at once. The
// pivot is a copy, because the swaps can move the item it came from. Both indexes step after a
// swap, even of equal values, so the loop ends with j below i. For 3, 1, 2 the pivot 1 gives 1, 3,
// 2, and the right part is then sorted to 2, 3.
void local_QuickSort(WORD* v, int lo, int hi) {
  if (lo >= hi) return;
  const WORD pivot = v[lo + (hi - lo) / 2];
  int i = lo, j = hi;
  while (i <= j) {
    while (v[i] < pivot) ++i;
    while (v[j] > pivot) --j;
    if (i <= j) std::swap(v[i++], v[j--]);
  }
  local_QuickSort(v, lo, j);
  local_QuickSort(v, i, hi);
}
}  // namespace

// Reads a comma-separated list into out, which stays untouched on any failure and is filled up
// with zeros on success. Kind 1 refuses repeats and keeps the typed order; kind 2 sorts and allows
// repeats. So "3,1,3" is CVI_TWICE for kind 1 and becomes 1, 3, 3 for kind 2. An empty text is
// accepted as all zeros, but commas alone are CVI_BAD_TEXT.
int local_CheckDispString(const WCHAR* text, int kind, LONG minimum, LONG maximum, WORD out[DOCOUTPUT_POSITIONS]) {
  if (out == nullptr) return CVI_BAD_TEXT;
  WORD values[DOCOUTPUT_POSITIONS] = {};
  if (text == nullptr || *text == 0) {
    std::copy_n(values, DOCOUTPUT_POSITIONS, out);
    return CVI_OK;
  }
  for (const WCHAR* p = text; *p != 0; ++p)
    if (*p != u',' && (*p < u'0' || *p > u'9')) return CVI_BAD_TEXT;
  int n = 0;
  const WCHAR* p = text;
  while (*p != 0) {
    const WCHAR* start = p;
    while (*p != 0 && *p != u',') ++p;
    const size_t length = static_cast<size_t>(p - start);
    if (*p == u',') ++p;
    if (length == 0) continue;  // "1,,2" is 1, 2
    if (n == DOCOUTPUT_POSITIONS) return CVI_TOO_MANY;
    // Single-byte digits: one byte each in the multibyte form.
    if (length >= 10) return CVI_OUT_OF_RANGE;
    // At most nine digits get here, so the number stays below 1,000,000,000 and fits a LONG.
    LONG number = 0;
    for (size_t i = 0; i < length; ++i) number = number * 10 + static_cast<LONG>(start[i] - u'0');
    if (number < minimum || number > maximum || number > 0xFFFF) return CVI_OUT_OF_RANGE;
    values[n++] = static_cast<WORD>(number);
  }
  if (n == 0) return CVI_BAD_TEXT;
  if (kind == 1) {
    // Sorting a copy puts equal values side by side, while values keeps the order that was typed.
    WORD sorted[DOCOUTPUT_POSITIONS];
    std::copy_n(values, n, sorted);
    local_QuickSort(sorted, 0, n - 1);
    for (int i = 1; i < n; ++i)
      if (sorted[i] == sorted[i - 1]) return CVI_TWICE;
  } else if (kind == 2) {
    // Only the n numbers read are sorted; including the unused zeros would move them to the front.
    local_QuickSort(values, 0, n - 1);
  }
  std::copy_n(values, DOCOUTPUT_POSITIONS, out);
  return CVI_OK;
}

namespace {

// What the position edit remembers between messages: the last valid text, and whether the message
// box has already been shown for the present text.
struct CviKeep {
  std::u16string text;
  bool shown = false;
};

std::vector<std::pair<HWND, CviKeep>>& local_Keeps() {
  static std::vector<std::pair<HWND, CviKeep>> keeps;
  return keeps;
}
// Finds a dialog's entry, adding one if asked. The pointer goes into a vector, so it is good only
// until an entry is added or dropped.
CviKeep* local_Keep(HWND dialog, bool create) {
  for (auto& [d, k] : local_Keeps())
    if (d == dialog) return &k;
  if (!create) return nullptr;
  local_Keeps().push_back({dialog, CviKeep{}});
  return &local_Keeps().back().second;
}
void local_DropKeep(HWND dialog) {
  auto& k = local_Keeps();
  k.erase(std::remove_if(k.begin(), k.end(), [&](const auto& e) { return e.first == dialog; }), k.end());
}

// The caller's array must have room for DOCOUTPUT_POSITIONS IDs; further entries of the record are
// left out.
WORD local_Ids(const UiIdTbl* record, WORD* ids) {
  WORD n = 0;
  for (DWORD i = 0; i < record->dspCount && n < DOCOUTPUT_POSITIONS; ++i) ids[n++] = UI_DSP_ID(record->dspInfo[i]);
  return n;
}

void local_ShowText(MsgInfo* info, const UiIdTbl* record) {
  WORD ids[DOCOUTPUT_POSITIONS];
  const WORD n = local_Ids(record, ids);
  WCHAR text[DOCOUTPUT_POSITION_CHARS + 2] = {};
  if (uiCvi_MakeDispPosStrByDmValue(text, DOCOUTPUT_POSITION_CHARS + 1, info->dlg, info->devmode, ids, n))
    SetDlgItemTextW(info->dlg, record->ctlId, text);
}

// Checks and writes the typed list. 0 accepted, 1 refused (the dialog stays).
LRESULT local_Accept(MsgInfo* info, const UiIdTbl* record, bool final) {
  HWND edit = GetDlgItem(info->dlg, record->ctlId);
  // A disabled edit is neither checked nor written, so it cannot keep the user in the dialog.
  if (!IsWindowEnabled(edit)) return 0;
  WCHAR text[DOCOUTPUT_POSITION_CHARS + 2] = {};
  GetDlgItemTextW(info->dlg, record->ctlId, text, DOCOUTPUT_POSITION_CHARS + 1);
  LONG lo = 1, hi = 0xFFFF;
  uiGetMinMax(info, record, &lo, &hi);
  WORD values[DOCOUTPUT_POSITIONS] = {};
  const int kind = info->dlgNo == DOCOUTPUT_DLG_COVERINSERT_D ? 2 : 1;
  int rc = local_CheckDispString(text, kind, lo, hi, values);
  // An empty list is accepted when only the focus moves, and then writes zeros to the positions.
  // It is refused when the page is left or validated.
  if (rc == CVI_OK && final && text[0] == 0) rc = CVI_BAD_TEXT;  // leaving needs a list
  if (rc != CVI_OK) {
    CviKeep* keep = local_Keep(info->dlg, true);
    const UINT message = rc == CVI_TOO_MANY ? DOCOUTPUT_MSG_TOO_MANY
                         : rc == CVI_TWICE  ? DOCOUTPUT_MSG_TWICE
                                            : DOCOUTPUT_MSG_POSITIONS;
    // Shown once for a text: the focus coming back and leaving again asks no more.
    if (rc != CVI_NOT_NUMBER && !keep->shown) {
      // Set before the box opens: the box takes the focus, and the EN_KILLFOCUS this causes can
      // come back here while it is still open.
      keep->shown = true;
      uiMsgWindow(info->dlg, 265, nullptr, MB_OK | MB_ICONEXCLAMATION, static_cast<int>(message), nullptr);
    }
    SetFocus(edit);
    return 1;
  }
  WORD ids[DOCOUTPUT_POSITIONS];
  const WORD n = local_Ids(record, ids);
  // Every position of the record is written, so a shorter list clears the rest: "5,2" stores 5, 2
  // and then zeros.
  for (WORD i = 0; i < n; ++i) cdm_PutNumber(ids[i], info->devmode, KVTDM_FULL_SIZE, info->printerData, values[i]);
  uiGetDmIdData(info, record);
  local_ShowText(info, record);
  if (CviKeep* keep = local_Keep(info->dlg, false); keep != nullptr) {
    keep->shown = false;
    // Read back after local_ShowText, so that the remembered text is the one on display, such as
    // the sorted list, and not what was typed.
    WCHAR shown[DOCOUTPUT_POSITION_CHARS + 2] = {};
    GetDlgItemTextW(info->dlg, record->ctlId, shown, DOCOUTPUT_POSITION_CHARS + 1);
    keep->text = shown;
  }
  return 0;
}

}  // namespace

LRESULT uiDspCvi_InsertPositionEdit(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                    const void*) {
  if (info == nullptr || record == nullptr || record->dspInfo == nullptr) return 0;
  HWND edit = GetDlgItem(info->dlg, record->ctlId);
  const UINT code = local_Code(message, lParam);
  if (message == WM_INITDIALOG) {
    // The limit holds for typing and pasting only; text set by the program is bounded by the
    // buffer in local_ShowText.
    SendMessageW(edit, EM_LIMITTEXT, DOCOUTPUT_POSITION_CHARS, 0);
    return 0;
  }
  if (code == PSN_SETACTIVE || message == UI_WM_UPDATE) {
    // On an update the text is rewritten only when control 1090 has the focus; any other update
    // leaves a half-typed list as it is.
    if (code == PSN_SETACTIVE || GetFocus() == GetDlgItem(info->dlg, 1090)) local_ShowText(info, record);
    CviKeep* keep = local_Keep(info->dlg, true);
    if (keep->text.empty()) {
      WCHAR shown[DOCOUTPUT_POSITION_CHARS + 2] = {};
      GetDlgItemTextW(info->dlg, record->ctlId, shown, DOCOUTPUT_POSITION_CHARS + 1);
      keep->text = shown;
    }
    uiTabSetDspPos(info->dlg, record, 0);
    WORD action = 0;
    uiCheckFuncConst(info->dlg, record, &action);
    return 0;
  }
  if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == EN_CHANGE) {
    CviKeep* keep = local_Keep(info->dlg, true);
    // An edit makes it a new text, so a refusal may show its message again.
    keep->shown = false;
    WCHAR* accepted = nullptr;
    // The remembered text changes only when the check returns 0. The returned block has to be
    // freed here in either case, after it has been copied.
    if (uiCom_IsValidText(info->dlg, record->ctlId, DOCOUTPUT_POSITION_CHARS, keep->text.c_str(), &accepted, 4) == 0 &&
        accepted != nullptr)
      keep->text = accepted;
    if (accepted != nullptr) GlobalFree(accepted);
    return 0;
  }
  if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == EN_KILLFOCUS) {
    // With no entry the dialog has not been displayed yet or is already closing, and on Cancel the
    // typed text no longer matters, so neither may bring up a message.
    if (local_Keep(info->dlg, false) == nullptr || uiGetDialogButtonKind(info) == static_cast<INT>(UI_BTN_CANCEL))
      return 0;
    return local_Accept(info, record, false);
  }
  if (code == PSN_KILLACTIVE || message == UI_WM_VALIDATE) {
    if (uiGetDialogButtonKind(info) == static_cast<INT>(UI_BTN_CANCEL)) return 0;
    return local_Accept(info, record, true);
  }
  // Dropped because Windows can give the same handle to a later dialog, which would otherwise take
  // over this one's text and flag.
  if (message == WM_DESTROY || message == UI_WM_CANCEL || code == PSN_RESET) local_DropKeep(info->dlg);
  return 0;
}
