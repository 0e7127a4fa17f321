// Owner drawing of list and combo box lines: background by state, the line's
// picture (constraint or on/off icon, colour swatch), the item's own icon and
// the text, read into a buffer of fixed size.
#include <cstring>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "platform/system/resource.h"
#include "ui-framework/frame/uiframe_private.h"

// Paints one line of an owner-drawn list or combo box in layers, each placed over the one before:
// background, state picture or swatch, item icon, then text. The background step picks the text
// colour, which is kept until the text is drawn last. The text is read once, and the same bounded
// copy serves both to find the line's entry in the current selection list and to be drawn. The
// caller's buffer must hold UI_LBCB_DRAW_CHARS + 1 units.
int uiLbCbReadDrawText(HWND control, UINT getText, UINT getTextLen, int item, WCHAR* buffer) {
  buffer[0] = 0;
  const LRESULT len = SendMessageW(control, getTextLen, static_cast<WPARAM>(item), 0);
  // The control's error result is negative; it leaves an empty string and keeps the size below
  // from wrapping.
  if (len < 0) return 0;
  // The control copies the whole line: read it whole, then keep what fits.
  std::vector<WCHAR> whole(static_cast<size_t>(len) + 1, 0);
  SendMessageW(control, getText, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(whole.data()));
  const int n = len > UI_LBCB_DRAW_CHARS ? UI_LBCB_DRAW_CHARS : static_cast<int>(len);
  std::memcpy(buffer, whole.data(), sizeof(WCHAR) * n);
  buffer[n] = 0;
  return n;
}

// Returns a system colour index, not a colour, so the caller must pass it through GetSysColor.
// Disabled wins over selected, so a disabled line shows no highlight.
int uiLbCbFillItemBackground(const DRAWITEMSTRUCT* draw, int kind) {
  const bool disabled = (draw->itemState & ODS_DISABLED) != 0 || !IsWindowEnabled(draw->hwndItem);
  int bg = COLOR_WINDOW, fg = COLOR_WINDOWTEXT;
  if (disabled) {
    bg = kind == 0 ? COLOR_WINDOW : COLOR_BTNFACE;
    fg = COLOR_GRAYTEXT;
  } else if ((draw->itemState & ODS_SELECTED) != 0) {
    bg = COLOR_HIGHLIGHT;
    fg = COLOR_HIGHLIGHTTEXT;
  }
  FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(bg));
  return fg;
}

namespace {

// Cuts at the last carriage return: "A\rB\rC" gives "A\rB". Null gives an empty string.
std::u16string local_Cut(const WCHAR* name) {
  std::u16string s = name != nullptr ? name : u"";
  const size_t cr = s.rfind(u'\r');
  if (cr != std::u16string::npos) s.resize(cr);
  return s;
}

void local_Swatch(HDC dc, int x, int y, int size, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Rectangle(dc, x, y, x + size, y + size);
  // The old objects go back first, because a pen or brush still selected into a DC must not be
  // deleted.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

}  // namespace

LRESULT uiLbCbDrawItem(MsgInfo* info, DRAWITEMSTRUCT* draw, const UiIdTbl* record, const UiLbCbTable* table,
                       int kind) {
  // An itemID of -1 means there is no line to draw, as in an empty list.
  if (draw == nullptr || table == nullptr || draw->itemID == static_cast<UINT>(-1)) return 0;
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return 0;
  const UiLbCbCmdRow& cmd = UiLbCbCmd[kind == 1 ? 1 : 0];
  HDC dc = draw->hDC;
  const int fg = uiLbCbFillItemBackground(draw, kind);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  const int height = draw->rcItem.bottom - draw->rcItem.top;
  const WORD flags = table->flags;
  const int left = draw->rcItem.left;
  const int top = draw->rcItem.top + ((flags & UI_LB_ITEMICON) != 0 ? 6 : 0);
  const ULONG_PTR data = draw->itemData;
  bool drawn = false;
  // The item data is an icon handle here but a colour for the swatch below, where 0 is valid and
  // means black.
  if ((flags & (UI_LB_CONSTICON | UI_LB_ONOFF)) != 0 && data != 0) {
    drawn = DrawIconEx(dc, left, top, reinterpret_cast<HICON>(data), 16, 16, 0, nullptr, DI_NORMAL) != FALSE;
  }
  if (!drawn && (flags & UI_LB_SWATCH) != 0) {
    const int size = tm.tmHeight > 0 ? tm.tmHeight : 12;
    local_Swatch(dc, left + 2, draw->rcItem.top + (height - size) / 2, size, static_cast<COLORREF>(data));
  }
  WCHAR text[UI_LBCB_DRAW_CHARS + 1];
  const int n = uiLbCbReadDrawText(draw->hwndItem, cmd.getText, cmd.getTextLen, static_cast<int>(draw->itemID), text);
  if ((flags & UI_LB_ITEMICON) != 0 && table->itemIcon != nullptr && info != nullptr) {
    CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
    const std::u16string line(text, static_cast<size_t>(n));
    for (int i = 0; list != nullptr && i < list->count; ++i) {
      // The entry is found by its shown text, not by itemID, so among equal names the first
      // decides the icon.
      if (local_Cut(list->items[i].name) != line) continue;
      const int id = table->itemIcon(record->ctlId, list->items[i].value, info->devmode, info->printerData);
      if (id == 0) break;
      HICON icon = LoadIconW(resource_get_hInstance(), MAKEINTRESOURCEW(static_cast<UINT_PTR>(id)));
      if (icon != nullptr) {
        const int x = left + ((flags & UI_LB_CONSTICON) != 0 ? 16 : 0);
        DrawIconEx(dc, x, draw->rcItem.top + 1, icon, 24, 24, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
      }
      break;
    }
  }
  // Text starts after the pictures: 4 with none, 20 with a swatch, 47 with a swatch and an item
  // icon.
  int x = left + ((flags & (UI_LB_ONOFF | UI_LB_CONSTICON | UI_LB_SWATCH)) != 0 ? 20 : 4);
  if ((flags & UI_LB_ITEMICON) != 0) x += 27;
  const int y = draw->rcItem.top + (height - tm.tmHeight) / 2;
  // Opaque text would paint its own background over the fill.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(fg));
  TextOutW(dc, x, y, text, n);
  return 1;
}
