/*
 * Paints the rows of the tray lists and answers the small lookups that tie trays, paper types,
 * user sizes and printer addresses to setting IDs. A row starts as plain text: its name is matched
 * back to a choice of the shown setting, that choice's value is taken as the tray, and the tray's
 * configuration record gives the IDs whose current values are drawn beside it. Values are read
 * through cdm_GetNumber from the devmode and printer data, so nothing is cached between draws. The
 * remaining functions work on fixed ID ranges or on their arguments alone and need no earlier
 * call.
 */
#include "ui-pages/devconfig/adc_display.h"

#include <string>

#include "core/common/qzlib_module.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/selectitem/cdm_selectitem.h"
#include "core/settings/iobinlib_config.h"
#include "platform/gdi/gdi.h"
#include "platform/system/resource.h"
#include "platform/window/controls.h"
#include "ui-framework/common/uicom_text.h"

namespace {

// Dialog units measured from the item's left edge; they must go through MapDialogRect before being
// used as pixels.
constexpr int kTrayColumnDlu = 71;    // the paper size starts here
constexpr int kPaperColumnDlu = 123;  // the paper type starts here
constexpr int kIconSize = 16;
constexpr UINT kIconPortrait = 1011, kIconLandscape = 1012;
constexpr UINT kIdsEllipsis = 477;
constexpr INT kPaperSourceList = 1016, kTrayListNoType = 1210;
constexpr DWORD kSourceWithoutType = 48;
constexpr WORD kFirstNamedType = 13, kLastNamedType = 17, kFirstTypeName = 0x1901;

struct Range {
  WORD first, last;
};
// Both ends of a range belong to it. The scan stops at the first hit, so the order of the ranges
// has no effect on the answer.
constexpr Range kRetrievalRanges[] = {{0x1001, 0x110F}, {0x1801, 0x180F}, {0x1810, 0x181E}, {0x181F, 0x182D},
                                      {0x1901, 0x190A}, {0x184C, 0x185A}, {0x185B, 0x1869}, {0x186A, 0x1878}};

// Keeps the part before the first carriage return; a null name gives an empty string.
std::u16string cutAtReturn(const WCHAR* name) {
  std::u16string s = name != nullptr ? name : u"";
  const std::size_t cr = s.find(u'\r');
  if (cr != std::u16string::npos) s.resize(cr);
  return s;
}

// The text of the setting's current value among its choices, empty when unknown.
std::u16string valueName(MsgInfo* info, WORD id) {
  // ID 0 stands for a setting the tray's record does not have, so it yields no text.
  if (info == nullptr || id == 0) return {};
  SelInfo* sel = uiTabGetSelInfoTblPtr(info->dlg, id);
  DWORD value = 0;
  if (sel == nullptr || sel->list == nullptr ||
      cdm_GetNumber(id, info->devmode, info->devmode ? KVTDM_FULL_SIZE : 0, info->printerData, &value) != 1)
    return {};
  for (int i = 0; i < sel->list->count; ++i)
    if (sel->list->items[i].value == value) return cutAtReturn(sel->list->items[i].name);
  return {};
}

// Draws text inside [left, right): cut at its end with the ellipsis text until it fits.
void local_DrawText(HDC dc, const std::u16string& text, int left, int right, int y) {
  if (text.empty() || right <= left) return;
  SIZE size{};
  const int width = right - left;
  std::u16string shown = text;
  // If measuring fails, the text is drawn uncut.
  if (GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size) && size.cx > width) {
    std::u16string ellipsis;
    if (!uiCom_LoadString(resource_get_hInstance(), kIdsEllipsis, &ellipsis) || ellipsis.empty()) ellipsis = u"...";
    std::u16string base = text;
    // The early return for empty text makes the first pop_back valid. Each pass drops one more
    // unit and measures again with the ellipsis added: "Tray 1" becomes "Tray ..." and then
    // "Tray...". When nothing is left the ellipsis alone is drawn, even if it is wider than the
    // column.
    do {
      base.pop_back();
      shown = base + ellipsis;
    } while (!base.empty() && GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size) &&
             size.cx > width);
  }
  TextOutW(dc, left, y, shown.c_str(), static_cast<int>(shown.size()));
}

// The value of the list line: the item of the shown setting whose name the line shows.
bool lineValue(MsgInfo* info, const UiIdTbl* record, const std::u16string& line, DWORD_PTR* value) {
  if (info == nullptr || record == nullptr) return false;
  // The line carries only text, so the value is found by comparing names cut the same way as for
  // display. When two choices share a name, the first one wins.
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  for (int i = 0; list != nullptr && i < list->count; ++i) {
    if (cutAtReturn(list->items[i].name) == line) {
      *value = list->items[i].value;
      return true;
    }
  }
  return false;
}

}  // namespace

BOOL uiAdcDsp_GetTraySettingFuncId(WORD tray, WORD* paperSize, WORD* paperType, WORD* orientation) {
  // Zeroed first, so a lookup that writes nothing hands back IDs of 0. The outputs are filled on
  // failure too, and each pointer may be null.
  WORD ids[IOBIN_CONFIG_MEMBERS] = {};
  const BOOL found = ioBinLib_GetInputBinConfig(tray, ids);
  // Members: paper size, orientation, paper type, width, length.
  if (paperSize != nullptr) *paperSize = ids[0];
  // The record keeps orientation before paper type, while the parameters have them the other way
  // round.
  if (orientation != nullptr) *orientation = ids[1];
  if (paperType != nullptr) *paperType = ids[2];
  return found;
}

WORD uiAdcDsp_GetPaperTypeNameFuncId(WORD paperType) {
  // Type 13 gives 0x1901, 15 gives 0x1903 and 17 gives 0x1905.
  if (paperType < kFirstNamedType || paperType > kLastNamedType) return 0;
  return static_cast<WORD>(kFirstTypeName + (paperType - kFirstNamedType));
}

BOOL uiAdcDsp_IsRetrievalId(WORD id) {
  for (const Range& r : kRetrievalRanges)
    if (id >= r.first && id <= r.last) return TRUE;
  return FALSE;
}

BOOL uiAdcDsp_SearchChangedId(const WORD* changedIds) {
  for (const WORD* p = changedIds; p != nullptr && *p != 0; ++p)
    if (uiAdcDsp_IsRetrievalId(*p)) return TRUE;
  return FALSE;
}

AdcUserSize uiAdcDsp_UserSizeRow(int i) {
  if (i < 0 || i >= ADC_USER_SIZES) return {};
  const WORD k = static_cast<WORD>(i);
  // The three setting blocks adjoin: the last row, 19, uses 0x1714, 0x1728 and 0x173C, and 0x1715
  // already starts the lengths. Raising ADC_USER_SIZES would make the blocks overlap.
  return {static_cast<WORD>(0x0106 + k), static_cast<WORD>(0x1701 + k), static_cast<WORD>(0x1715 + k),
          static_cast<WORD>(0x1729 + k)};
}

int uiAdcDsp_GetUserDefSizeData(const BYTE* devmode, const BYTE* printerData, WORD* records, int room) {
  if (records == nullptr || printerData == nullptr) return 0;
  int n = 0;
  // room counts records, not 16-bit values. Skipped rows leave no gap: with row 0 empty and row 1
  // filled, row 1 lands in record 0.
  for (int i = 0; i < ADC_USER_SIZES && n < room; ++i) {
    const AdcUserSize row = uiAdcDsp_UserSizeRow(i);
    DWORD w = 0, l = 0, t = 0;
    const std::size_t dmBytes = devmode ? KVTDM_FULL_SIZE : 0;
    if (cdm_GetNumber(row.width, devmode, dmBytes, printerData, &w) != 1 ||
        cdm_GetNumber(row.length, devmode, dmBytes, printerData, &l) != 1 ||
        cdm_GetNumber(row.third, devmode, dmBytes, printerData, &t) != 1)
      continue;
    if (w == 0 || l == 0) continue;  // a row the user never filled
    records[3 * n] = static_cast<WORD>(w);
    records[3 * n + 1] = static_cast<WORD>(l);
    records[3 * n + 2] = static_cast<WORD>(t);
    ++n;
  }
  return n;
}

BOOL uiAdcDsp_IsHostOrAddress(const WCHAR* address) {
  if (address == nullptr || address[0] == 0) return FALSE;
  std::u16string a(address);
  if (a.size() > 255) return FALSE;
  if (a.front() == u'[') {
    // A bracketed IPv6 literal.
    if (a.back() != u']' || a.size() < 4) return FALSE;
    for (std::size_t i = 1; i + 1 < a.size(); ++i) {
      const char16_t c = a[i];
      const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
      if (!hex && c != u':' && c != u'.') return FALSE;
    }
    return TRUE;
  }
  // A colon is let through here but brings the stricter check below: "file:c" passes this loop and
  // then fails there at the "i". A slash or question mark is refused at once.
  bool colon = false;
  for (char16_t c : a) {
    const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (c == u':') colon = true;
    if (!alnum && c != u'-' && c != u'.' && c != u':') return FALSE;
  }
  if (colon) {
    // A bare IPv6 literal: hexadecimal digits and colons only.
    for (char16_t c : a) {
      const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
      if (!hex && c != u':' && c != u'.') return FALSE;
    }
  }
  // A leading colon stays allowed, since "::1" begins with one.
  return a.front() != u'-' && a.front() != u'.';
}

LRESULT uiAdcDsp_PaperTrayLcbxCustomDisp(MsgInfo* info, DRAWITEMSTRUCT* draw, const UiIdTbl* record,
                                         const UiLbCbTable* table, int kind) {
  // An item ID of -1 is how Windows asks to draw an empty list.
  if (draw == nullptr || table == nullptr || draw->itemID == static_cast<UINT>(-1)) return 0;
  // A change of focus alone redraws nothing.
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return 0;
  return uiAdcDsp_OwnerDrawTrayLcbx(info, draw, record, kind);
}

LRESULT uiAdcDsp_OwnerDrawTrayLcbx(MsgInfo* info, DRAWITEMSTRUCT* draw, const UiIdTbl* record, int kind) {
  if (draw == nullptr) return 0;
  const UiLbCbCmdRow& cmd = UiLbCbCmd[kind == 1 ? 1 : 0];
  WCHAR text[UI_LBCB_DRAW_CHARS + 1];
  const int n = uiLbCbReadDrawText(draw->hwndItem, cmd.getText, cmd.getTextLen, static_cast<int>(draw->itemID), text);
  if (n <= 0) return 0;
  HDC dc = draw->hDC;
  // The fill returns a system colour index for the text, not a colour, hence GetSysColor below.
  const int fg = uiLbCbFillItemBackground(draw, kind);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(fg));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const RECT& item = draw->rcItem;
  const int y = item.top + (item.bottom - item.top - tm.tmHeight) / 2;
  // Not a real rectangle: left and right carry the two column positions so that one call converts
  // both. Without a dialog, two pixels per unit are assumed, giving 142 and 246.
  RECT columns{kTrayColumnDlu, 0, kPaperColumnDlu, 0};
  if (info == nullptr || !MapDialogRect(info->dlg, &columns))
    columns = RECT{kTrayColumnDlu * 2, 0, kPaperColumnDlu * 2, 0};
  const int trayEnd = item.left + columns.left, typeStart = item.left + columns.right;
  const std::u16string line(text, static_cast<std::size_t>(n));
  local_DrawText(dc, line, item.left + 2, trayEnd - 2, y);

  DWORD_PTR tray = 0;
  WORD size = 0, type = 0, orientation = 0;
  // The name is already drawn, so a line without a known tray still counts as drawn. lineValue
  // refuses a null info or record, and the code below relies on that when it dereferences them.
  if (!lineValue(info, record, line, &tray) ||
      !uiAdcDsp_GetTraySettingFuncId(static_cast<WORD>(tray), &size, &type, &orientation))
    return 1;
  // The paper size, then the orientation's icon before the paper type's column.
  local_DrawText(dc, valueName(info, size), trayEnd, typeStart - kIconSize - 4, y);
  DWORD orient = 0;
  const std::size_t dmBytes = info->devmode ? KVTDM_FULL_SIZE : 0;
  if (cdm_GetNumber(orientation, info->devmode, dmBytes, info->printerData, &orient) == 1) {
    // Value 1 selects the portrait icon and any other value the landscape one. With the type
    // column at 246, the size text ends by 226 and the icon covers 228 to 244.
    HICON icon = LoadIconW(resource_get_hInstance(),
                           MAKEINTRESOURCEW(static_cast<UINT_PTR>(orient == 1 ? kIconPortrait : kIconLandscape)));
    if (icon != nullptr) {
      DrawIconEx(dc, typeStart - kIconSize - 2, item.top + (item.bottom - item.top - kIconSize) / 2, icon, kIconSize,
                 kIconSize, 0, nullptr, DI_NORMAL);
      DestroyIcon(icon);
    }
  }
  // The type is left out in one list always, and in the paper source list only while the current
  // source is kSourceWithoutType. If that source cannot be read, the type is still drawn.
  bool showType = record == nullptr || record->ctlId != kTrayListNoType;
  if (showType && record->ctlId == kPaperSourceList) {
    DWORD source = 0;
    const DmData* d = uiGetNowDmData(info->dlg, record);
    if (d != nullptr && cdm_GetNumber(d->id, info->devmode, dmBytes, info->printerData, &source) == 1 &&
        source == kSourceWithoutType)
      showType = false;
  }
  if (showType) local_DrawText(dc, valueName(info, type), typeStart, item.right - 2, y);
  return 1;
}
