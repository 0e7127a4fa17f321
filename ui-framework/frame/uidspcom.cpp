// Shared display helpers: the tooltip window of a dialog, a control shown by
// another control's setting, the length limits and unit texts, the unit
// radio pair, decorated titles with access keys and the preview fonts.
#include <cstring>
#include <string>

#include "core/common/qzlib_util.h"
#include "core/devmode/cddd.h"
#include "core/settings/cdm_value.h"
#include "platform/base/memory.h"
#include "platform/system/resource.h"
#include "ui-framework/frame/uiframe_private.h"

// ---- tooltips ------------------------------------------------------------------------

HWND uiTltp_InitToolTip(HWND dialog, int maxWidth) {
  // A failed creation returns null to the caller. The other tooltip functions answer FALSE for a
  // null window, so a dialog can carry on without tips.
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, dialog, nullptr, uiGetDlgHInst(), nullptr);
  // Setting a width is what lets a tip break into several lines; a maxWidth of 0 keeps the
  // control's single-line default.
  if (tip != nullptr && maxWidth != 0) SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, maxWidth);
  return tip;
}

namespace {
TOOLINFOW local_Tool(HWND dialog, UINT_PTR toolId, UINT flags, LPCWSTR text) {
  TOOLINFOW ti{};
  // The V1 size ends before the members added to the structure later. Older common controls reject
  // a cbSize larger than the one they know, and the tool would then not be added.
  ti.cbSize = TTTOOLINFOW_V1_SIZE;
  ti.uFlags = flags;
  ti.hwnd = dialog;
  // The control finds a tool by hwnd and uId together, so updates must pass the same dialog and
  // toolId as uiTltp_AddTool did.
  ti.uId = toolId;
  ti.hinst = uiGetDlgHInst();
  ti.lpszText = const_cast<LPWSTR>(text);
  return ti;
}
}  // namespace

BOOL uiTltp_AddTool(HWND dialog, HWND tooltip, UINT_PTR toolId, UINT flags, LPCWSTR text) {
  if (tooltip == nullptr || text == nullptr) return FALSE;
  TOOLINFOW ti = local_Tool(dialog, toolId, flags, text);
  return SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
}

BOOL uiTltp_UpdateText(HWND dialog, HWND tooltip, UINT_PTR toolId, UINT flags, LPCWSTR text) {
  if (tooltip == nullptr || text == nullptr) return FALSE;
  TOOLINFOW ti = local_Tool(dialog, toolId, flags, text);
  // This message gives no result, so TRUE means only that it was sent, not that the tool exists.
  SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  return TRUE;
}

BOOL uiTltp_NewToolRect(HWND dialog, HWND tooltip, UINT_PTR toolId, UINT flags, const RECT* rect) {
  if (tooltip == nullptr || rect == nullptr) return FALSE;
  // The text may be null here because TTM_NEWTOOLRECTW uses only the window, the id and the
  // rectangle, which is in client coordinates.
  TOOLINFOW ti = local_Tool(dialog, toolId, flags, nullptr);
  ti.rect = *rect;
  SendMessageW(tooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
  return TRUE;
}

// ---- shown by another control --------------------------------------------------------

BOOL uiShowWindowStatus(MsgInfo* info, HWND dialog, const UiIdTbl*, const UiShowCondition* cond, BOOL* visible) {
  // *visible is written only on the paths that return TRUE; after FALSE the caller must not use
  // it.
  if (info == nullptr || cond == nullptr || visible == nullptr) return FALSE;
  int count = 0;
  const UiIdTbl* table = uiFrame_Table(dialog, info->dlgNo, &count);
  const UiIdTbl* decider = nullptr;
  for (int r = 0; table != nullptr && r < count && decider == nullptr; ++r)
    if (table[r].ctlId == cond->decider) decider = &table[r];
  if (decider == nullptr) return FALSE;
  const DmData* d = uiGetNowDmData(dialog, decider);
  // A deciding control without current data does not hide anything: the answer is visible.
  if (d == nullptr) {
    *visible = TRUE;
    return TRUE;
  }
  // The decider must currently hold the setting cond->ddmId. In mode 1 its value must also compare
  // equal, so ddmId 0x0010 with value 2 shows the control only while that setting is 2; other
  // modes ignore the value.
  DWORD_PTR want = cond->value;
  *visible = d->id == cond->ddmId && (cond->mode != 1 || cdmCompare(d->type, &d->value, &want) == 0);
  return TRUE;
}

BOOL uiShowWindow(MsgInfo* info, HWND dialog, const UiIdTbl* record, const UiShowCondition* cond) {
  BOOL visible = FALSE;
  if (!uiShowWindowStatus(info, dialog, record, cond, &visible)) return FALSE;
  // The partner, such as a label, follows the record's control. Either window may be absent and is
  // then skipped.
  for (HWND w : {uiFrame_Item(dialog, record), cond->partner != UI_NONE ? GetDlgItem(dialog, cond->partner) : nullptr}) {
    if (w == nullptr) continue;
    ShowWindow(w, visible ? SW_SHOW : SW_HIDE);
    // Disabled along with hiding, since a hidden control that stays enabled can still be reached
    // by its access key.
    EnableWindow(w, visible);
  }
  return TRUE;
}

// ---- lengths and units -----------------------------------------------------------------

BOOL uiMakeMMInchLimitTxt(HWND dialog, const UiIdTbl*, WORD id, LONG maximum, LONG minimum, WORD unit, WCHAR** out) {
  // On success *out receives a text that the caller must release; uiMMInchLimitTxtCtr does so with
  // GlobalFree.
  if (out == nullptr) return FALSE;
  if (unit == 1) {
    maximum = uiMMToInchByDdmId(maximum, id);
    minimum = uiMMToInchByDdmId(minimum, id);
    UiPaperSizeUnit u{};
    if (qzLib_IsUsrDefPapSizeDdmId(id) && uiCom_GetPaperSizeUnit(uiGetUiData(dialog), &u) && u.oneDecimal != 0) {
      // Both limits are rounded to the nearest ten so that the last decimal becomes zero: 197
      // turns into 200 and 194 into 190. This must follow the conversion to inches.
      maximum = (maximum + 5) / 10 * 10;
      minimum = (minimum + 5) / 10 * 10;
    }
  }
  int decimals = 0;
  uiGetMmInchDotPos(id, unit, &decimals);
  return uiCom_MakeMmInchRangeString(uiGetDlgHInst(), minimum, maximum, decimals, unit, out);
}

BOOL uiMmInchUpdateUnitTxt(HWND dialog, WORD unit, const INT* ids) {
  const std::u16string text = uiFrame_String(unit == 1 ? 461 : 460, 31);
  // The id list ends with a 0 entry, so a list without it would be read past its end. A null list
  // sets nothing.
  for (const INT* id = ids; id != nullptr && *id != 0; ++id) SetDlgItemTextW(dialog, *id, text.c_str());
  return TRUE;
}

namespace {
bool local_Shows(UINT message, LPARAM lParam) {
  if (message == UI_WM_UPDATE) return true;
  return message == WM_NOTIFY && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE;
}
WORD local_Unit(MsgInfo* info) {
  UiData* d = uiFrame_UiData(info);
  // Without dialog data the unit is 0, which the callers treat as millimetres because they test
  // for 1.
  return d != nullptr ? d->dspUnit : 0;
}
}  // namespace

LRESULT uiMMInchLimitTxtCtr(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                            const void* typeTable) {
  if (info != nullptr && record != nullptr && local_Shows(message, lParam)) {
    LONG lo = 0, hi = 0;
    const DmData* d = uiGetNowDmData(info->dlg, record);
    if (d != nullptr && uiGetMinMax(info, record, &lo, &hi)) {
      // Buffers wide enough for a 32-bit setting; each result read at its type's width.
      auto convert = [&](LONG v) {
        LONG in = v, out = 0;
        // When the calculation does not apply, the limit is used unchanged.
        if (!uiCalcSetData(2, d->id, d->type, &in, &out)) return v;
        // The type decides how many bits count and whether they are signed: 0xFFF7 reads as -9 for
        // type 2, as 65527 for type 3 and as 247 for type 8.
        return d->type == 2 ? static_cast<LONG>(static_cast<SHORT>(out & 0xFFFF))
               : d->type == 3 ? static_cast<LONG>(out & 0xFFFF)
               : d->type == 8 ? static_cast<LONG>(out & 0xFF)
                              : out;
      };
      lo = convert(lo);
      hi = convert(hi);
      WCHAR* text = nullptr;
      if (uiMakeMMInchLimitTxt(info->dlg, record, d->id, hi, lo, local_Unit(info), &text)) {
        SetWindowTextW(uiFrame_Item(info->dlg, record), text);
        GlobalFree(text);
      }
    }
  }
  // The type handler gets every message, including those that set no text above.
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiMmInchUnitTxtCtr(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                           const void* typeTable) {
  if (info != nullptr && record != nullptr && local_Shows(message, lParam)) {
    const INT ids[] = {record->ctlId, 0};
    uiMmInchUpdateUnitTxt(info->dlg, local_Unit(info), ids);
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiMmInchUnitRadioCtr(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                             const void* typeTable) {
  // The type handler runs first, so the check marks set below for the unit have the last word.
  const LRESULT r = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  const auto* pair = static_cast<const UiUnitRadioTable*>(typeTable);
  if (info == nullptr || pair == nullptr || pair->count < 2) return r;
  if (local_Shows(message, lParam)) {
    // ids[0] is millimetres and ids[1] inches. CheckRadioButton clears each button with an id from
    // the first to the second, so the pair must be in ascending order with no unrelated radio
    // button between them.
    CheckRadioButton(info->dlg, pair->ids[0], pair->ids[1], pair->ids[local_Unit(info) == 1 ? 1 : 0]);
  } else if (message == WM_COMMAND) {
    UiData* d = uiFrame_UiData(info);
    if (d != nullptr) {
      // The low word of wParam is the id of the control that sent the command. The second button
      // selects inches and any other sender millimetres; ids are compared as 16-bit values because
      // the message carries no more.
      d->dspUnit = LOWORD(static_cast<DWORD>(wParam)) == static_cast<WORD>(pair->ids[1]) ? 1 : 0;
      // The list of changed settings is null because dspUnit lives in the dialog data and no
      // setting was written; the call only asks for a new display.
      uiSetUpDateMsgInfo(info, 1, nullptr, record);
    }
  }
  return r;
}

// ---- titles ------------------------------------------------------------------------------

namespace {

// chars does not count the terminating zero, which is why one more is allocated and passed on.
// UI_NONE and an id that cannot be loaded both give an empty string.
std::u16string local_Load(HINSTANCE module, INT id, int chars) {
  if (id == UI_NONE) return {};
  std::u16string s(static_cast<size_t>(chars) + 1, u'\0');
  const int n = LoadStringW(module, static_cast<UINT>(id), s.data(), chars + 1);
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return s;
}

char16_t local_Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// Marks the access key in the name; true when a mark was inserted.
bool local_InsertShortCutKey(std::u16string* name, const std::u16string& keys, const std::u16string& marker) {
  if (marker.empty() || keys.empty()) return false;
  // The key is the character right after the first marker character in keys. With marker "_", keys
  // "_p" and name "Top" the key is P, the match is at index 2 and the name becomes "To&p".
  const size_t at = keys.find(marker[0]);
  if (at == std::u16string::npos || at + 1 >= keys.size()) return false;
  const char16_t key = local_Upper(keys[at + 1]);
  // An "&" cannot be the key: the name holds its own ones doubled, and a third would upset the
  // pairs.
  if (key == u'&') return false;
  for (size_t i = 0; i < name->size(); ++i) {
    if (local_Upper((*name)[i]) != key) continue;
    name->insert(i, 1, u'&');
    return true;
  }
  return false;
}

}  // namespace

BOOL uiDspCom_MakeTitle(HINSTANCE module, WCHAR* out, const WCHAR* name, INT accessKeyId, INT suffixId,
                        const WCHAR* extra) {
  if (out == nullptr) return FALSE;
  // Emptied before the name is checked, so a null name leaves an empty title.
  out[0] = 0;
  if (name == nullptr) return FALSE;
  std::u16string marked;
  // Each "&" of the name is doubled so that it is drawn rather than taken as an access key: "R&D"
  // becomes "R&&D". A pair that would pass 254 characters ends the copy, so it is never split
  // here.
  for (const WCHAR* p = name; *p != 0 && marked.size() < 254; ++p) {
    if (*p == u'&') {
      if (marked.size() + 2 > 254) break;
      marked += u"&&";
    } else {
      marked.push_back(*p);
    }
  }
  const std::u16string keys = local_Load(module, accessKeyId, 15);
  const std::u16string suffix = local_Load(module, suffixId, 15);
  const std::u16string marker = local_Load(module, 5188, 15);
  const bool markedKey = local_InsertShortCutKey(&marked, keys, marker);
  std::u16string text = marked;
  if (extra != nullptr) text += extra;
  // The key text is appended only when no letter of the name could be marked. The order is then
  // name, extra, key text, suffix.
  if (!markedKey) text += keys;
  text += suffix;
  // The title is cut to UI_TITLE_CHARS, so out needs room for one character more, the terminating
  // zero.
  if (text.size() > static_cast<size_t>(UI_TITLE_CHARS)) {
    text.resize(UI_TITLE_CHARS);
    // A cut through a doubled "&" would leave a lone mark at the end.
    size_t amps = 0;
    for (size_t i = text.size(); i > 0 && text[i - 1] == u'&'; --i) ++amps;
    // An even run of "&" at the end is made of whole pairs and stays; an odd one loses its last
    // character, so "R&" becomes "R".
    if (amps % 2 == 1) text.pop_back();
  }
  std::memcpy(out, text.c_str(), sizeof(WCHAR) * text.size());
  out[text.size()] = 0;
  return TRUE;
}

BOOL uiDspCom_MakeResTitle(HINSTANCE module, WCHAR* out, INT nameId, INT accessKeyId, INT suffixId,
                           const WCHAR* extra) {
  const std::u16string name = local_Load(module, nameId, 127);
  // Returns without touching out, unlike a null name in uiDspCom_MakeTitle, which empties it.
  if (name.empty()) return FALSE;
  return uiDspCom_MakeTitle(module, out, name.c_str(), accessKeyId, suffixId, extra);
}

BOOL uiDspCom_MakeDDDTitle(HINSTANCE module, Finfo* finfo, WCHAR* out, WORD id, INT accessKeyId, INT suffixId,
                           const WCHAR* extra) {
  WORD field = 0, error = 0;
  DWORD items = 0;
  WCHAR* name = nullptr;
  DddOption* option = nullptr;
  if (finfo == nullptr || !cdddGetSelectItemInfo(finfo, id, &field, &items, &name, &option, &error)) return FALSE;
  const BOOL ok = uiDspCom_MakeTitle(module, out, name, accessKeyId, suffixId, extra);
  // Released only after the title is built, since the name came from the same lookup.
  cdddSelectItemInfoFree(option);
  return ok;
}

BOOL uiDspCom_uiDispFontSize(HWND dialog, const UiIdTbl*, INT firstId, INT secondId) {
  UiData* uiData = uiGetUiData(dialog);
  if (uiData == nullptr) return FALSE;
  HDC dc = GetDC(dialog);
  // A negative height asks for the character height without internal leading. Ten points at 96 dpi
  // give MulDiv(96, 10, 72) = 13, so -13.
  const int height = -MulDiv(GetDeviceCaps(dc, LOGPIXELSY), 10, 72);
  ReleaseDC(dialog, dc);
  for (int i = 0; i < 2; ++i) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = 700;
    lf.lfItalic = i == 1 ? 1 : 0;
    std::memcpy(lf.lfFaceName, u"Times New Roman", sizeof(u"Times New Roman"));
    // The dialog data owns both fonts. A repeated call deletes the earlier pair instead of piling
    // up handles, and the new ones must outlive their use by the controls, because WM_SETFONT
    // makes no copy.
    if (uiData->previewFont[i] != nullptr) DeleteObject(uiData->previewFont[i]);
    uiData->previewFont[i] = CreateFontIndirectW(&lf);
  }
  SendDlgItemMessageW(dialog, firstId, WM_SETFONT, reinterpret_cast<WPARAM>(uiData->previewFont[0]), TRUE);
  SendDlgItemMessageW(dialog, secondId, WM_SETFONT, reinterpret_cast<WPARAM>(uiData->previewFont[1]), TRUE);
  return TRUE;
}
