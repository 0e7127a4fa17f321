// List boxes (kind 0) and combo boxes (kind 1): the items of a setting or one
// line per setting, the choice written through the write path, double clicks,
// the keyboard of list boxes and the focus loss of editable combo boxes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "ui-framework/frame/uiframe_private.h"

const UiLbCbCmdRow UiLbCbCmd[2] = {
    {LB_SELECTSTRING, LB_ADDSTRING, LB_SETITEMDATA, LB_GETITEMDATA, LB_GETTEXT, LB_GETCURSEL, LB_GETTEXTLEN,
     LB_RESETCONTENT, LB_SETCURSEL, LB_SETTABSTOPS, LBN_SELCHANGE, LBN_KILLFOCUS, 0, LB_DELETESTRING,
     LB_INSERTSTRING, LBS_SORT},
    {CB_SELECTSTRING, CB_ADDSTRING, CB_SETITEMDATA, CB_GETITEMDATA, CB_GETLBTEXT, CB_GETCURSEL, CB_GETLBTEXTLEN,
     CB_RESETCONTENT, CB_SETCURSEL, 0, CBN_SELENDOK, CBN_KILLFOCUS, CBN_CLOSEUP, CB_DELETESTRING, CB_INSERTSTRING,
     CBS_SORT},
};

namespace {

constexpr INT kIconConstraint = 859;
constexpr INT kIconWarning = 384;
constexpr INT kIconOff = 252;
constexpr INT kIconOn = 253;
constexpr INT kCommonIcons[] = {kIconConstraint, kIconWarning, kIconOff, kIconOn, -1};
constexpr UINT kNoLine = 391;
constexpr UINT kFixedItem = 5157;
constexpr WORD kStampColour = 300;
constexpr WORD kStampOwnColour = 1855;

std::u16string local_Cut(const WCHAR* name) {
  std::u16string s;
  if (name == nullptr) return s;
  s = name;
  const size_t cr = s.rfind(u'\r');
  if (cr != std::u16string::npos) s.resize(cr);
  return s;
}

bool local_Shown(WORD action) { return action != UI_ACT_DIMMED && action != UI_ACT_HIDDEN; }

struct ListCtx {
  MsgInfo* info;
  const UiIdTbl* record;
  const UiLbCbTable* table;
  int kind;
  HWND control;
  const UiLbCbCmdRow& cmd;
};

LRESULT local_Send(const ListCtx& c, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageW(c.control, message, wParam, lParam);
}

bool local_Sorted(const ListCtx& c) {
  return (static_cast<DWORD>(GetWindowLongW(c.control, GWL_STYLE)) & c.cmd.sortStyle) != 0;
}

// The picture an item line carries as its item data.
LRESULT local_ItemData(const ListCtx& c, WORD id, const CdmSelectInfo* list, int item, WORD itemAction) {
  const WORD flags = c.table->flags;
  if ((flags & UI_LB_CONSTICON) != 0) {
    if (itemAction == 2 || (itemAction >= 10 && itemAction <= 13))
      return reinterpret_cast<LRESULT>(uiGetCommonIcon(c.info, kIconConstraint));
    if (itemAction == 3 || itemAction == 5) return reinterpret_cast<LRESULT>(uiGetCommonIcon(c.info, kIconWarning));
    return 0;
  }
  if ((flags & UI_LB_ONOFF) != 0)
    return reinterpret_cast<LRESULT>(uiGetCommonIcon(c.info, list->items[item].value != 0 ? kIconOn : kIconOff));
  if ((flags & UI_LB_SWATCH) != 0) {
    COLORREF colour = static_cast<COLORREF>(list->items[item].value);
    if (id == kStampColour) {
      if (list->items[item].value == 8) {
        DWORD own = 0;
        WORD t = 0;
        DWORD sz = 0;
        DWORD_PTR v = 0;
        if (ddm_GetValue(kStampOwnColour, c.info->devmode, c.info->printerData, &t, &sz, &v) == DDM_OK) own = static_cast<DWORD>(v);
        colour = own;
      } else {
        colour = 0;
        cdmStampColorGet(0, &colour, static_cast<int>(list->items[item].value));
      }
    }
    return static_cast<LRESULT>(colour);
  }
  return 0;
}

// Method 1: the items of the shown setting.
LRESULT local_NormalDisp(const ListCtx& c, bool rebuild, WORD funcAction) {
  HWND dlg = c.info->dlg;
  DmData* d = uiGetNowDmData(dlg, c.record);
  CdmSelectInfo* list = uiGetNowSelInfo(dlg, c.record);
  const bool editCombo = c.kind == 1 && (c.table->flags & UI_LB_EDITCOMBO) != 0;
  if (d == nullptr || list == nullptr || (d->itemPos < 0 && !editCombo)) return 0;
  int line = 0, current = -1;
  for (int i = 0; i < list->count; ++i) {
    WORD a = 0;
    if (!uiTabGetItemConstAction(dlg, d->id, i, &a) || !local_Shown(a)) continue;
    if (rebuild) {
      const std::u16string name = local_Cut(list->items[i].name);
      const LRESULT at = local_Send(c, c.cmd.addString, 0, reinterpret_cast<LPARAM>(name.c_str()));
      if (at == LB_ERR || at == LB_ERRSPACE) return 0;
      if (local_Shown(funcAction)) {
        const LRESULT data = local_ItemData(c, d->id, list, i, a);
        if (data != 0 || (c.table->flags & UI_LB_SWATCH) != 0) local_Send(c, c.cmd.setItemData, at, data);
      }
    }
    if (i == d->itemPos) current = line;
    ++line;
  }
  if (c.kind == 0 && !local_Shown(funcAction)) {
    local_Send(c, c.cmd.setCurSel, static_cast<WPARAM>(-1));
  } else if (current >= 0) {
    if (local_Sorted(c)) {
      const std::u16string name = local_Cut(list->items[d->itemPos].name);
      local_Send(c, c.cmd.selectString, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
    } else {
      local_Send(c, c.cmd.setCurSel, static_cast<WPARAM>(current));
    }
  } else {
    local_Send(c, c.cmd.setCurSel, static_cast<WPARAM>(-1));
  }
  return 1;
}

struct FuncLine {
  DWORD entry;
  WORD id;
  std::u16string text;
};

// The lines of a function list, one per setting with an item list that is
// not dimmed or hidden.
std::vector<FuncLine> local_FuncLines(const ListCtx& c) {
  std::vector<FuncLine> lines;
  HWND dlg = c.info->dlg;
  const WORD cols = c.table->columns;
  for (DWORD e = 0; e < c.record->dspCount; ++e) {
    DmData* d = uiGetPosDmData(dlg, c.record, static_cast<INT>(e));
    CdmSelectInfo* list = uiGetPosSelInfo(dlg, c.record, static_cast<INT>(e));
    if (d == nullptr || list == nullptr) continue;
    WORD action = 0;
    if (!uiTabGetFuncConstAction(dlg, d->id, &action) || !local_Shown(action)) continue;
    std::u16string first, second;
    if ((cols & 1) != 0) first = local_Cut(cdmGetSelectFuncName(list));
    if ((cols & 2) != 0) {
      if (action == UI_ACT_DIMMED15)
        second = uiFrame_String(kFixedItem);
      else if (list->method == 6)
        second = d->value != 0 ? std::u16string(reinterpret_cast<const WCHAR*>(d->value)) : std::u16string();
      else if (d->itemPos >= 0)
        second = local_Cut(list->items[d->itemPos].name);
    }
    lines.push_back({e, d->id, (cols & 3) == 3 ? first + u"\t" + second : first + second});
  }
  return lines;
}

LRESULT local_LineData(const ListCtx& c, DWORD entry) {
  DmData* d = uiGetPosDmData(c.info->dlg, c.record, static_cast<INT>(entry));
  CdmSelectInfo* list = uiGetPosSelInfo(c.info->dlg, c.record, static_cast<INT>(entry));
  if (d == nullptr || list == nullptr || list->method == 6 || d->itemPos < 0) return 0;
  WORD a = 0;
  uiTabGetItemConstAction(c.info->dlg, d->id, d->itemPos, &a);
  return local_ItemData(c, d->id, list, d->itemPos, a);
}

// Method 2: one line per setting.
LRESULT local_ManyDisp(const ListCtx& c, bool inPlace) {
  HWND dlg = c.info->dlg;
  const std::vector<FuncLine> lines = local_FuncLines(c);
  if ((c.table->columns & 3) == 3 && c.cmd.setTabStops != 0) {
    int stop = c.table->tabStop;
    local_Send(c, c.cmd.setTabStops, 1, reinterpret_cast<LPARAM>(&stop));
  }
  const LRESULT top = c.kind == 0 ? local_Send(c, LB_GETTOPINDEX) : 0;
  const LRESULT have = local_Send(c, c.kind == 0 ? LB_GETCOUNT : CB_GETCOUNT);
  const WORD shown = uiTab_GetNowFuncID(dlg, c.record);
  if (inPlace && !lines.empty() && have == static_cast<LRESULT>(lines.size())) {
    const WORD* related = nullptr;
    WORD relatedCount = 0;
    uiTab_GetCnstRelationID(dlg, shown, &related, &relatedCount);
    for (size_t i = 0; i < lines.size(); ++i) {
      const WORD id = lines[i].id;
      bool renew = id == shown || uiSearchChangedId(c.info->changedIds, id);
      for (WORD k = 0; k < relatedCount && !renew; ++k) renew = related[k] == id;
      if (!renew) continue;
      local_Send(c, c.cmd.deleteString, i);
      local_Send(c, c.cmd.insertString, i, reinterpret_cast<LPARAM>(lines[i].text.c_str()));
      const LRESULT data = local_LineData(c, lines[i].entry);
      if (data != 0) local_Send(c, c.cmd.setItemData, i, data);
    }
  } else {
    local_Send(c, c.cmd.reset);
    for (const FuncLine& l : lines) {
      const LRESULT at = local_Send(c, c.cmd.addString, 0, reinterpret_cast<LPARAM>(l.text.c_str()));
      if (at == LB_ERR || at == LB_ERRSPACE) return 0;
      const LRESULT data = local_LineData(c, l.entry);
      if (data != 0) local_Send(c, c.cmd.setItemData, at, data);
    }
    if (lines.empty()) {
      const std::u16string none = uiFrame_String(kNoLine);
      local_Send(c, c.cmd.addString, 0, reinterpret_cast<LPARAM>(none.c_str()));
    }
  }
  if (c.kind == 0) local_Send(c, LB_SETTOPINDEX, static_cast<WPARAM>(top));
  const INT pos = uiTabGetDspPos(dlg, c.record);
  for (size_t i = 0; i < lines.size(); ++i)
    if (static_cast<INT>(lines[i].entry) == pos) local_Send(c, c.cmd.setCurSel, i);
  return 1;
}

LRESULT local_DspApply(const ListCtx& c, bool rebuild, bool first) {
  const WORD flags = c.table->flags;
  if (!rebuild && (c.table->method == 2 || (flags & UI_LB_CONSTICON) != 0)) rebuild = true;
  bool inPlace = false;
  if (rebuild) {
    if ((flags & UI_LB_INPLACE) == 0 || first) {
      const LRESULT top = c.kind == 0 ? local_Send(c, LB_GETTOPINDEX) : 0;
      local_Send(c, c.cmd.reset);
      if (c.kind == 0) local_Send(c, LB_SETTOPINDEX, static_cast<WPARAM>(top));
      first = true;
    } else {
      inPlace = true;
    }
  }
  LRESULT result = 0;
  if ((flags & UI_LB_OWNDISPLAY) != 0 && c.table->display != nullptr) {
    result = c.table->display(c.info, c.record, c.table, c.kind);
  } else if (c.table->method == 2) {
    result = local_ManyDisp(c, inPlace);
  } else {
    if (uiGetNowSelInfo(c.info->dlg, c.record) == nullptr) {
      EnableWindow(c.control, FALSE);
      return 0;
    }
    WORD action = 0;
    uiGetNowFuncConst(c.info->dlg, c.record, &action);
    if (first) uiCheckFuncConst(c.info->dlg, c.record, &action);
    result = local_NormalDisp(c, rebuild, action);
  }
  if (c.kind == 1 && (flags & UI_LB_EDITCOMBO) != 0 && c.table->edit != nullptr)
    uiEditSetNowDataToControl(c.info, c.record, c.table->edit, 1);
  return result;
}

// Reads a line's text (LB_GETTEXT / CB_GETLBTEXT) whatever its length.
std::u16string local_LineText(const ListCtx& c, LRESULT line) {
  const LRESULT len = local_Send(c, c.cmd.getTextLen, static_cast<WPARAM>(line));
  if (len < 0) return {};
  std::u16string s(static_cast<size_t>(len) + 1, u'\0');
  local_Send(c, c.cmd.getText, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<size_t>(len));
  return s;
}

// The item of a line: the item at the same index first, then any whose name matches.
int local_ItemByName(const CdmSelectInfo* list, LRESULT line, const std::u16string& text) {
  if (line >= 0 && line < list->count && local_Cut(list->items[line].name) == text) return static_cast<int>(line);
  for (int i = 0; i < list->count; ++i)
    if (local_Cut(list->items[i].name) == text) return i;
  return -1;
}

int local_FuncByName(const ListCtx& c, const std::u16string& text) {
  std::u16string name = text;
  if ((c.table->columns & 3) == 3) {
    const size_t tab = name.find(u'\t');
    if (tab != std::u16string::npos) name.resize(tab);
  }
  for (DWORD e = 0; e < c.record->dspCount; ++e) {
    CdmSelectInfo* list = uiGetPosSelInfo(c.info->dlg, c.record, static_cast<INT>(e));
    if (list != nullptr && local_Cut(cdmGetSelectFuncName(list)) == name) return static_cast<int>(e);
  }
  return -1;
}

// Writes one item of the shown setting; the write path's result.
int local_WriteItem(const ListCtx& c, DmData* d, CdmSelectInfo* list, int item, bool negate) {
  DWORD_PTR value = list->items[item].value;
  if (negate) value = value != 0 ? 0 : 1;
  WORD* changed = nullptr;
  const int rc = uiSetRightData(c.info, c.record, d, list->type, value, &changed);
  if (rc == UI_SETDATA_WRITTEN)
    uiSetUpDateMsgInfo(c.info, 1, changed, c.record);
  else if (changed != nullptr)
    GlobalFree(changed);
  return rc;
}

void local_SelEndOK(const ListCtx& c) {
  HWND dlg = c.info->dlg;
  const LRESULT line = local_Send(c, c.cmd.getCurSel);
  if (line < 0) return;
  const std::u16string text = local_LineText(c, line);
  const bool onoff = (c.table->flags & UI_LB_ONOFF) != 0;
  if (c.table->method == 2) {
    const int entry = local_FuncByName(c, text);
    if (entry < 0) return;
    const INT old = uiTabGetDspPos(dlg, c.record);
    uiTabSetDspPos(dlg, c.record, entry);
    if (!onoff) {
      uiSetUpDateMsgInfo(c.info, 1, nullptr, c.record);
      return;
    }
    DmData* d = uiGetNowDmData(dlg, c.record);
    CdmSelectInfo* list = uiGetNowSelInfo(dlg, c.record);
    if (d == nullptr || list == nullptr || d->itemPos < 0) return;
    const int rc = local_WriteItem(c, d, list, d->itemPos, true);
    if (rc == UI_SETDATA_REFUSED) {
      uiTabSetDspPos(dlg, c.record, old);
      local_DspApply(c, false, false);
    }
    return;
  }
  DmData* d = uiGetNowDmData(dlg, c.record);
  CdmSelectInfo* list = uiGetNowSelInfo(dlg, c.record);
  if (d == nullptr || list == nullptr) return;
  const int item = local_ItemByName(list, line, text);
  if (item < 0) return;
  if (local_WriteItem(c, d, list, item, false) == UI_SETDATA_REFUSED) local_DspApply(c, false, false);
}

void local_Toggle(const ListCtx& c, LRESULT line) {
  if ((c.table->flags & UI_LB_TOGGLE) == 0) return;
  HWND dlg = c.info->dlg;
  if (c.table->method == 2) {
    const int entry = local_FuncByName(c, local_LineText(c, line));
    if (entry < 0) return;
    uiTabSetDspPos(dlg, c.record, entry);
  }
  DmData* d = uiGetNowDmData(dlg, c.record);
  CdmSelectInfo* list = uiGetNowSelInfo(dlg, c.record);
  if (d == nullptr || list == nullptr || list->method == 6 || list->count <= 0) return;
  WORD action = 0;
  if (!uiTabGetFuncConstAction(dlg, d->id, &action) || action == UI_ACT_READONLY || action == UI_ACT_DIMMED15) return;
  const int n = list->count;
  const int start = d->itemPos < 0 ? -1 : d->itemPos;
  for (int step = 1; step < n + (start < 0 ? 1 : 0); ++step) {
    const int i = (start + step) % n;
    WORD a = 0;
    if (list->items[i].name == nullptr || list->items[i].name[0] == 0) continue;
    if (!uiTabGetItemConstAction(dlg, d->id, i, &a) || !local_Shown(a)) continue;
    local_WriteItem(c, d, list, i, false);
    return;
  }
}

LRESULT local_VkeyToItem(const ListCtx& c, WPARAM wParam) {
  if (c.kind != 0) return -2;
  const UINT vk = LOWORD(static_cast<DWORD>(wParam));
  if (vk < VK_SPACE || vk > VK_DOWN) return -1;
  const LRESULT count = local_Send(c, LB_GETCOUNT);
  LRESULT line = static_cast<SHORT>(HIWORD(static_cast<DWORD>(wParam)));
  switch (vk) {
    case VK_PRIOR: case VK_HOME: line = 0; break;
    case VK_NEXT: case VK_END: line = count - 1; break;
    case VK_LEFT: case VK_UP: --line; break;
    case VK_RIGHT: case VK_DOWN: ++line; break;
    default: break;
  }
  if (line < 0 || line >= count) return -2;
  HWND dlg = c.info->dlg;
  const std::u16string text = local_LineText(c, line);
  const bool onoff = (c.table->flags & UI_LB_ONOFF) != 0;
  if (c.table->method == 2) {
    const int entry = local_FuncByName(c, text);
    if (entry < 0) return -2;
    uiTabSetDspPos(dlg, c.record, entry);
    if (!(vk == VK_SPACE && onoff)) {
      uiSetUpDateMsgInfo(c.info, 1, nullptr, c.record);
      local_Send(c, LB_SETCURSEL, static_cast<WPARAM>(line));
      return -2;
    }
    DmData* d = uiGetNowDmData(dlg, c.record);
    CdmSelectInfo* list = uiGetNowSelInfo(dlg, c.record);
    if (d != nullptr && list != nullptr && d->itemPos >= 0 &&
        local_WriteItem(c, d, list, d->itemPos, true) == UI_SETDATA_WRITTEN)
      local_Send(c, LB_SETCURSEL, static_cast<WPARAM>(line));
    return -2;
  }
  DmData* d = uiGetNowDmData(dlg, c.record);
  CdmSelectInfo* list = uiGetNowSelInfo(dlg, c.record);
  if (d == nullptr || list == nullptr) return -2;
  const int item = local_ItemByName(list, line, text);
  if (item < 0) return -2;
  if (local_WriteItem(c, d, list, item, vk == VK_SPACE && onoff) == UI_SETDATA_WRITTEN)
    local_Send(c, LB_SETCURSEL, static_cast<WPARAM>(line));
  return -2;
}

void local_Release(const ListCtx& c) {
  uiDestroyPicList(c.info);
  if (c.kind == 1 && (c.table->flags & UI_LB_EDITCOMBO) != 0) uiEdit_FreeKeep(c.info, c.record);
}

LRESULT local_Command(const ListCtx& c, WPARAM wParam) {
  const WORD code = HIWORD(static_cast<DWORD>(wParam));
  if (code == c.cmd.selNotify) {
    local_SelEndOK(c);
  } else if (code == 2) {
    local_Toggle(c, local_Send(c, c.cmd.getCurSel));
  } else if (c.kind == 1 && code == CBN_CLOSEUP) {
    local_DspApply(c, false, false);
  } else if (c.kind == 1 && code == CBN_DROPDOWN) {
    uiLbCbConstUpDate(c.info, c.record);
    local_DspApply(c, true, false);
    local_SelEndOK(c);
  } else if (code == 4) {
    uiLbCbKillFocus(c.info, c.record, c.table);
  }
  return 0;
}

}  // namespace

WCHAR* uiLbCbCutStr(const WCHAR* name) { return uiFrame_Dup(local_Cut(name)); }

BOOL uiLbCbConstUpDate(MsgInfo* info, const UiIdTbl* record) {
  DmData* d = uiGetNowDmData(info->dlg, record);
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  TabConstInfo* cinfo = d != nullptr ? uiTabGetConstInfoByAppointDdmId(info->dlg, d->id) : nullptr;
  if (list == nullptr || cinfo == nullptr) return FALSE;
  for (int i = 0; i < list->count && i < cinfo->count; ++i)
    if (const_UpdateConstDataX(CNST_MODE_CHECK, uiFrame_Printer(info), info->finfo, info->devmode, info->printerData,
                               nullptr, d->id, list->type, uiFrame_ValuePtr(&list->items[i].value), cinfo->items[i],
                               nullptr, 0) != CNST_OK)
      return FALSE;
  return TRUE;
}

int uiLbCbKillFocus(MsgInfo* info, const UiIdTbl* record, const UiLbCbTable* table) {
  if (table == nullptr || (table->flags & UI_LB_EDITCOMBO) == 0 || table->edit == nullptr) return 0;
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  if (list == nullptr) return 0;
  const WORD method = list->method;
  list->method = 6;
  const int rc = uiEditKillChange(info, record, table->edit, 1);
  list->method = method;
  return rc == 2 ? 1 : 0;
}

LRESULT uiLbCbMessage(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                      const UiLbCbTable* table, int kind) {
  if (info == nullptr || record == nullptr || table == nullptr) return 0;
  const ListCtx c{info, record, table, kind, uiFrame_Item(info->dlg, record), UiLbCbCmd[kind == 1 ? 1 : 0]};
  switch (message) {
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if ((table->flags & UI_LB_OWNDRAW) != 0 && table->draw != nullptr)
        return table->draw(info, draw, record, table, kind);
      return uiLbCbDrawItem(info, draw, record, table, kind);
    }
    case WM_VKEYTOITEM: return local_VkeyToItem(c, wParam);
    case WM_COMMAND: return local_Command(c, wParam);
    case UI_WM_UPDATE: {
      if (info->updatingRecord != nullptr && kind == 0) uiLbCbConstUpDate(info, record);
      const bool self = info->updatingRecord == record;
      const bool never = kind == 0 && (table->flags & UI_LB_NOREBUILD) != 0;
      local_DspApply(c, !self && !never, false);
      return 1;
    }
    case UI_WM_VALIDATE: return uiLbCbKillFocus(info, record, table);
    case UI_WM_CANCEL: return local_DspApply(c, false, false);
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr == nullptr) return 0;
      if (hdr->code == PSN_SETACTIVE) {
        uiCreatePicList(info, nullptr, kCommonIcons);
        if (wParam != UI_REACTIVATE) local_DspApply(c, true, true);
        if (kind == 1 && (table->flags & UI_LB_EDITCOMBO) != 0 && table->edit != nullptr)
          uiEdit_SetUpKeep(info, record, table->edit, 1);
        return 0;
      }
      if (hdr->code == PSN_KILLACTIVE || hdr->code == PSN_RESET) {
        const int failed = hdr->code == PSN_KILLACTIVE ? uiLbCbKillFocus(info, record, table) : 0;
        if (failed == 0) local_Release(c);
        return failed;
      }
      if (hdr->code == PSN_APPLY) local_Release(c);
      return 0;
    }
    default: return 0;
  }
}

LRESULT uiComboBox(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                   const void* typeTable) {
  return uiLbCbMessage(info, message, wParam, lParam, record, static_cast<const UiLbCbTable*>(typeTable), 1);
}

LRESULT uiListBox(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                  const void* typeTable) {
  return uiLbCbMessage(info, message, wParam, lParam, record, static_cast<const UiLbCbTable*>(typeTable), 0);
}
