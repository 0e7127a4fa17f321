// The message slots: which window messages the frame handles, the default
// handler of each slot by window kind, and the call of a slot's handler with
// its message context.
#include <cstring>

#include "platform/base/memory.h"
#include "ui-framework/frame/uiframe_private.h"

namespace {
constexpr WORD Code(UINT code) { return static_cast<WORD>(code & 0xFFFF); }
}  // namespace

const MessageIndexEntry MessageIndex[UI_SLOT_COUNT + 1] = {
    {WM_COMMAND, 0, 0},
    {WM_INITDIALOG, 0, 1},
    {WM_NOTIFY, Code(PSN_SETACTIVE), 2},
    {WM_NOTIFY, Code(PSN_KILLACTIVE), 3},
    {WM_NOTIFY, Code(PSN_RESET), 4},
    {WM_NOTIFY, Code(PSN_APPLY), 5},
    {WM_NOTIFY, Code(PSN_HELP), 6},
    {WM_NOTIFY, Code(TCN_SELCHANGE), 7},
    {WM_VSCROLL, 0, 8},
    {WM_HSCROLL, 0, 9},
    {WM_HELP, 0, 10},
    {WM_CONTEXTMENU, 0, 11},
    {WM_MEASUREITEM, 0, 12},
    {WM_DRAWITEM, 0, 13},
    {WM_ERASEBKGND, 0, 14},
    {WM_VKEYTOITEM, 0, 15},
    {WM_QUERYNEWPALETTE, 0, 16},
    {WM_PALETTECHANGED, 0, 17},
    {WM_PAINT, 0, 18},
    {WM_MOUSEMOVE, 0, 19},
    {WM_DESTROY, 0, 20},
    {UI_WM_GETDLGNO, 0, 21},
    {UI_WM_CTL2530, 0, 22},
    {UI_WM_CTL2531, 0, 23},
    {UI_WM_CONSTMSG, 0, 24},
    {UI_WM_SELNEXT, 0, 25},
    {UI_WM_CTL2533, 0, 26},
    {0, 0, 0},
};

// The three tables differ only in slots 0 (WM_COMMAND) and 1 (WM_INITDIALOG).
#define UI_COMMON_SLOTS                                                                                      \
  uiMsg_SetActive, uiMsg_KillActive, uiMsg_Reset, uiMsg_Apply, uiMsg_Help, nullptr,                        \
      uiMsg_SndMsgTargetControl, uiMsg_SndMsgTargetControl, uiMsg_Help, uiMsg_Help, uiMsg_MeasureItem,     \
      uiMsg_SndMsgTargetControl, nullptr, uiMsg_SndMsgTargetControl, uiMsg_SndMsgAllControl,              \
      uiMsg_SndMsgAllControl, uiMsg_SndMsgAllControl, nullptr, uiMsg_Destroy, uiMsg_GetDlgNo,              \
      uiMsg_SndMsgTargetControl, uiMsg_SndMsgTargetControl, uiMsg_DisplayConstMsg, uiMsg_SelNext,          \
      uiMsg_SndMsgTargetControl

const UiMsgFnc FncTbl_Root[UI_SLOT_COUNT] = {uiMsg_CommandOnRoot, uiMsg_InitDialogRoot, UI_COMMON_SLOTS};
const UiMsgFnc FncTbl_ChildTab[UI_SLOT_COUNT] = {uiMsg_SndMsgTargetControl, uiMsg_InitDialogChildTab,
                                                 UI_COMMON_SLOTS};
const UiMsgFnc FncTbl_ChildDlg[UI_SLOT_COUNT] = {uiMsg_SndMsgTargetControl, uiMsg_InitDialogChildDlg,
                                                 UI_COMMON_SLOTS};
#undef UI_COMMON_SLOTS

BOOL uiMsg_GetMsgFncTemplete(UINT message, WPARAM, LPARAM lParam, WORD windKind, UiMsgFnc* handler, int* slot) {
  const UiMsgFnc* table = windKind == UI_WND_ROOT       ? FncTbl_Root
                          : windKind == UI_WND_CHILDTAB ? FncTbl_ChildTab
                          : windKind == UI_WND_CHILDDLG ? FncTbl_ChildDlg
                                                        : nullptr;
  if (table == nullptr || handler == nullptr || slot == nullptr) return FALSE;
  WORD code = 0;
  if (message == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr == nullptr) return FALSE;
    code = Code(hdr->code);
  }
  for (const MessageIndexEntry* e = MessageIndex; e->message != 0; ++e) {
    if (e->message != message || (message == WM_NOTIFY && e->code != code)) continue;
    *slot = e->slot;
    *handler = table[e->slot];
    return TRUE;
  }
  return FALSE;
}

BOOL uiMsg_ReplaceMsgFnc(UiMsgFnc fn, int slotNumber, UiMsgFnc* handler, int found) {
  if (slotNumber < 0 || slotNumber >= UI_SLOT_COUNT || handler == nullptr) return FALSE;
  if (found == slotNumber) *handler = fn;
  return TRUE;
}

LRESULT uiMsg_CallMsgFnc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo, WORD windKind,
                         UiMsgFnc handler) {
  if (handler == nullptr) return 0;
  MsgInfo info;
  std::memset(&info, 0, sizeof info);
  HWND parent = nullptr;
  if (windKind == UI_WND_ROOT) {
    parent = GetParent(dialog);
  } else if (LParamTbl* t = uiTabGetUiLParamTblPtr(dialog); t != nullptr) {
    parent = t->parent;
  }
  uiInitMsgInfo(&info, dialog, parent, dlgNo, windKind);
  int count = 0;
  const UiIdTbl* table = uiFrame_Table(dialog, dlgNo, &count);
  UiMsgContext ctx{&info, table, static_cast<WORD>(count), windKind};
  const LRESULT result = handler(dialog, message, wParam, lParam, dlgNo, &ctx);
  if (info.changedIds != nullptr) GlobalFree(info.changedIds);
  return result;
}
