// The stamp font list: the fonts a stamp or header may use, kept for the Stamp
// tab from its activation to the sheet's end (on the sheet's window), whose names are the choices of the stamp font
// 0x0131 and the header font 0x0166.
#include "ui-pages/docstamp/stamp_fonts.h"

#include <iterator>
#include <string_view>

#include "core/common/uicom_chainlist.h"
#include "core/selectitem/cdm_selectitem.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/window/window.h"
#include "ui-framework/data/uicom_font.h"
#include "ui-framework/frame/uiframe.h"

namespace {

WCHAR* local_Dup(const WCHAR* text) {
  const std::size_t n = text != nullptr ? std::char_traits<char16_t>::length(text) : 0;
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
  if (copy != nullptr && n > 0) std::char_traits<char16_t>::copy(copy, text, n);
  return copy;
}

// The choices of one setting: method 1, text values, the font names in order.
CdmSelectInfo* local_FontChoices(WORD id, const WCHAR* funcName, const std::vector<LOGFONTW>& fonts) {
  auto* list = static_cast<CdmSelectInfo*>(GlobalAlloc(GPTR, sizeof(CdmSelectInfo)));
  if (list == nullptr) return nullptr;
  list->id = id;
  list->method = 1;
  list->type = CDM_TYPE_STRING;
  list->count = 0;
  list->name = funcName != nullptr ? local_Dup(funcName) : nullptr;
  if (!fonts.empty()) {
    list->items = static_cast<CdmSelectItem*>(GlobalAlloc(GPTR, sizeof(CdmSelectItem) * fonts.size()));
    if (list->items == nullptr) {
      cdmSelectInfoFree(list);
      return nullptr;
    }
  }
  for (const LOGFONTW& f : fonts) {
    CdmSelectItem& item = list->items[list->count];
    item.name = local_Dup(f.lfFaceName);
    item.value = reinterpret_cast<DWORD_PTR>(local_Dup(f.lfFaceName));
    ++list->count;  // counted before the check, so that a failed item is freed with the list
    if (item.name == nullptr || item.value == 0) {
      cdmSelectInfoFree(list);
      return nullptr;
    }
  }
  return list;
}

// Puts the font names in as the setting's choices and takes a reference on
// them for the tab. False when the sheet's lists or memory are missing.
bool local_SetChoices(HWND dialog, WORD id, const std::vector<LOGFONTW>& fonts) {
  UiComChainList* chain = uiData_GetTabSelInfo(uiGetUiData(dialog));
  if (chain == nullptr) return false;
  auto* sel = static_cast<SelInfo*>(uiComChainListSearch(chain, id, UICOM_ANY_SUBKEY));
  CdmSelectInfo* ddd = nullptr;
  if (sel == nullptr) {
    // The setting's own record gives its name when the device description has one.
    UiData* ui = uiGetUiData(dialog);
    DdmPrtData pair{};
    if (uiGetDdmPrtDataByHDlg(dialog, &pair))
      ddd = cdmCreateSelectItemInfo(ui->printer, ui->finfo, id, uiGetDlgHInst(), 0, 0, pair.devmode, pair.printerData);
  }
  CdmSelectInfo* choices =
      local_FontChoices(id, sel != nullptr ? cdmGetSelectFuncName(sel->list) : cdmGetSelectFuncName(ddd), fonts);
  if (ddd != nullptr) cdmSelectInfoFree(ddd);
  if (choices == nullptr) return false;
  if (sel != nullptr) {
    cdmSelectInfoFree(sel->list);
    sel->list = choices;
    ++sel->refs;
    return true;
  }
  sel = static_cast<SelInfo*>(GlobalAlloc(GPTR, sizeof(SelInfo)));
  if (sel == nullptr || !uiComChainListAdd(chain, id, UICOM_ANY_SUBKEY, sel)) {
    if (sel != nullptr) GlobalFree(sel);
    cdmSelectInfoFree(choices);
    return false;
  }
  sel->id = id;
  sel->refs = 1;
  sel->list = choices;
  return true;
}

// Drops the tab's reference; the last one frees the choices.
void local_ReleaseChoices(HWND dialog, WORD id) {
  UiComChainList* chain = uiData_GetTabSelInfo(uiGetUiData(dialog));
  auto* sel = chain != nullptr ? static_cast<SelInfo*>(uiComChainListSearch(chain, id, UICOM_ANY_SUBKEY)) : nullptr;
  if (sel == nullptr || --sel->refs > 0) return;
  uiComChainListDelete(chain, id, UICOM_ANY_SUBKEY);
  if (sel->list != nullptr) cdmSelectInfoFree(sel->list);
  GlobalFree(sel);
}

// The sheet's window holds the list, so that the dialogs the tab opens (owned
// by the sheet) find it too.
HWND local_Holder(HWND tab) {
  HWND top = tab;
  for (HWND up = GetParent(top); up != nullptr; up = GetParent(up)) top = up;
  return top;
}

bool local_Listed(const std::vector<LOGFONTW>& fonts, const WCHAR* face) {
  for (const LOGFONTW& f : fonts)
    if (std::u16string_view(f.lfFaceName) == std::u16string_view(face)) return true;
  return false;
}

}  // namespace

std::vector<LOGFONTW> stp_StampFonts(const UiStampFontInfo* info) {
  std::vector<LOGFONTW> fonts;
  if (info == nullptr) return fonts;
  // Vertical fonts (a face name beginning with '@') are left out.
  for (const UiStampTTFont* f = info->ttFonts; f != nullptr; f = f->next)
    if (f->logFont.lfFaceName[0] != u'@') fonts.push_back(f->logFont);
  for (WORD i = 0; info->devFonts != nullptr && i < info->devCount; ++i) {
    WCHAR face[LF_FACESIZE] = {};
    for (int k = 0; k < 31 && info->devFonts[i][k] != 0; ++k) face[k] = info->devFonts[i][k];
    if (face[0] == 0 || face[0] == u'@' || local_Listed(fonts, face)) continue;
    LOGFONTW lf{};
    std::char_traits<char16_t>::copy(lf.lfFaceName, face, std::char_traits<char16_t>::length(face));
    fonts.push_back(lf);
  }
  return fonts;
}

BOOL uiStampMakeLogfontlist(HWND dialog) {
  UiData* ui = uiGetUiData(dialog);
  if (ui == nullptr) return FALSE;
  uiStampDeleteLogfontlist(dialog);
  UiStampFontInfo* info = uiCom_GetStampFontInfo(ui->finfo);
  const std::vector<LOGFONTW> fonts = stp_StampFonts(info);
  uiCom_FreeStampFontInfo(info);
  if (info == nullptr) return FALSE;
  const std::size_t bytes = sizeof(StampFontBlock) + sizeof(LOGFONTW) * (fonts.empty() ? 0 : fonts.size() - 1);
  auto* block = static_cast<StampFontBlock*>(GlobalAlloc(GPTR, bytes));
  if (block == nullptr) return FALSE;
  block->count = static_cast<int>(fonts.size());
  for (std::size_t i = 0; i < fonts.size(); ++i) block->fonts[i] = fonts[i];
  if (!SetPropW(local_Holder(dialog), STP_FONTLIST_PROP, block)) {
    GlobalFree(block);
    return FALSE;
  }
  // The stamp previews draw with the sheet's list.
  ui->stampFonts = block->fonts;
  ui->stampFontCount = block->count;
  bool ok = true;
  for (WORD id : {STP_DDM_FONT_NAME, STP_DDM_HEADER_FONT_NAME}) ok = local_SetChoices(dialog, id, fonts) && ok;
  if (!ok) uiStampDeleteLogfontlist(dialog);
  return ok ? TRUE : FALSE;
}

void uiStampDeleteLogfontlist(HWND dialog) {
  auto* block = static_cast<StampFontBlock*>(RemovePropW(local_Holder(dialog), STP_FONTLIST_PROP));
  if (block == nullptr) return;
  UiData* ui = uiGetUiData(dialog);
  if (ui != nullptr && ui->stampFonts == block->fonts) {
    ui->stampFonts = nullptr;
    ui->stampFontCount = 0;
  }
  for (WORD id : {STP_DDM_FONT_NAME, STP_DDM_HEADER_FONT_NAME}) local_ReleaseChoices(dialog, id);
  GlobalFree(block);
}
