// The layout picture's icon tooltips: six texts made from the settings the
// icons stand for, one tool beside each icon.
#include <cstring>
#include <string>

#include "core/devmode/cddd.h"
#include "core/ddd/qzlib_device.h"
#include "core/settings/cdm_value.h"
#include "core/settings/qzlib_settings.h"
#include "platform/base/memory.h"
#include "ui-framework/frame/uibitmap.h"
#include "ui-framework/frame/uiframe_private.h"

namespace {

using TipText = WCHAR[LAYOUT_TIP_TEXT_MAX + 1];

// A string that cannot be loaded leaves the text unchanged and returns false.
bool local_AppendString(TipText& text, UINT id) {
  std::u16string s;
  if (!uiCom_LoadString(uiGetDlgHInst(), id, &s)) return false;
  bmp_LayoutTipAppend(text, s.c_str());
  return true;
}

// A stamp or forms piece: its name, the separator, its value.
bool local_AddNamed(TipText& text, UINT nameId, const WCHAR* value, UINT valueId) {
  // Stops at the first string that fails, which can leave half a piece in the text;
  // local_MakeEntry then drops its whole working copy.
  if (!local_AppendString(text, nameId) || !local_AppendString(text, UI_STR_PIECE_NAME_SEP)) return false;
  // A string ID takes precedence over the value: forms pass 5316 with a null value, a stamp passes
  // 0 with its own text.
  if (valueId != 0) return local_AppendString(text, valueId);
  bmp_LayoutTipAppend(text, value);
  return true;
}

// One entry: reset, then every piece; valid only when each was found.
bool local_MakeEntry(Finfo* finfo, std::size_t e, const LayoutOption& option, const LayoutIconFlags& flags,
                     UiLayoutTipEntry* entry) {
  // Cleared before anything can fail, so a failed entry is left empty and not with the text of
  // earlier settings.
  entry->valid = 0;
  entry->text[0] = 0;
  LayoutTipPiece pieces[8];
  const std::size_t n = bmp_LayoutTipPieces(e, option, flags, pieces, 8);
  // The text is built here and copied only when complete, so the entry never shows part of a
  // tooltip.
  TipText text{};
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && !local_AppendString(text, UI_STR_PIECE_SEP)) return false;
    // Stays false for a kind the switch does not handle, which then fails the entry.
    bool ok = false;
    switch (pieces[i].kind) {
      case LayoutTipPiece::Kind::Setting: ok = local_AddStringFromDDD(finfo, pieces[i].id, pieces[i].value, text); break;
      case LayoutTipPiece::Kind::Stamp: ok = local_AddNamed(text, UI_STR_STAMP, option.stamp, 0); break;
      case LayoutTipPiece::Kind::Forms: ok = local_AddNamed(text, UI_STR_FORMS, nullptr, UI_STR_FORMS_ON); break;
    }
    if (!ok) return false;
  }
  // An icon with no pieces is not a failure: the entry stays invalid and empty, and the caller
  // goes on with the next one.
  if (n == 0) return true;
  std::memcpy(entry->text, text, sizeof text);
  entry->valid = 1;
  return true;
}

LayoutIconFlags local_Flags(UiData* ui, const BYTE* devmode) {
  LayoutIconFlags flags;
  // Without device information the fax flag is simply false.
  flags.fax = ui->finfo != nullptr && qzLib_IsFaxMode(ui->finfo->main, devmode) != FALSE;
  flags.addPaperEx = uiCom_CheckCapability(ui, qzLib_CapabilityBit(27)) != FALSE;
  return flags;
}

}  // namespace

// Fetches the setting's name and item count, then walks the items until one holds the value. The
// first match is appended and ends the search; no match returns 0 with the text unchanged.
BOOL local_AddStringFromDDD(Finfo* finfo, WORD id, DWORD value, WCHAR (&text)[LAYOUT_TIP_TEXT_MAX + 1]) {
  WORD field = 0, error = 0;
  DWORD count = 0;
  WCHAR* name = nullptr;
  DddOption* option = nullptr;
  if (finfo == nullptr || !cdddGetSelectItemInfo(finfo, id, &field, &count, &name, &option, &error)) return FALSE;
  // The name comes from the same call as option, so it is copied before option is freed.
  std::u16string function = name != nullptr ? std::u16string(name) : std::u16string();
  cdddSelectItemInfoFree(option);
  // Positions start at 1 and are passed as a WORD; the upper bound keeps 65536 from wrapping to 0
  // and the loop from running on.
  for (DWORD pos = 1; pos <= count && pos <= 0xFFFF; ++pos) {
    DddGUIData* data = nullptr;
    // An unreadable item is skipped, so a later one can still match.
    if (!cdddGetSelectItemData(finfo, id, static_cast<WORD>(pos), &data, &error) || data == nullptr) continue;
    bool same = false;
    if (data->type != CDM_TYPE_STRING && data->value != nullptr) {
      DWORD v = 0;
      const DWORD width = cdm_TypeSize(data->type);
      // Copies only the value's own width into a zeroed DWORD, so a two-byte 5 compares as 5.
      // There is no sign extension: a two-byte -1 becomes 0xFFFF and does not match 0xFFFFFFFF.
      // Widths of 0 or above 4 are read as four bytes.
      std::memcpy(&v, data->value, width == 0 || width > 4 ? 4 : width);
      same = v == value;
    }
    // Copied before the item is freed on the next line; freeing ahead of the test below also
    // releases items that do not match.
    std::u16string item = same && data->name != nullptr ? std::u16string(data->name) : std::u16string();
    cdddSelectItemDataFree(&data);
    if (!same) continue;
    // Item names may carry a description after their last carriage return.
    if (const auto cr = item.rfind(u'\r'); cr != std::u16string::npos) item.resize(cr);
    bmp_LayoutTipAppend(text, function.c_str());
    if (!local_AppendString(text, UI_STR_PIECE_NAME_SEP)) return FALSE;
    bmp_LayoutTipAppend(text, item.c_str());
    return TRUE;
  }
  return FALSE;
}

BOOL local_MakeIconStrings(HWND dialog, const BYTE* devmode, UiLayoutTipBlock* block) {
  UiData* ui = uiGetUiData(dialog);
  if (ui == nullptr || devmode == nullptr || block == nullptr) return FALSE;
  LayoutOption option;
  // Here 0 means success, unlike the BOOL results around it.
  if (bmp_GetLayoutOption(devmode, dialog, &option) != 0) return FALSE;
  const LayoutIconFlags flags = local_Flags(ui, devmode);
  for (std::size_t e = 0; e < LAYOUT_TIP_COUNT; ++e)
    if (!local_MakeEntry(ui->finfo, e, option, flags, &block->entry[e])) return FALSE;
  return TRUE;
}

// Can be called again for another window kind: the block is shared by the sheet, while the tooltip
// window is kept per kind. If the window cannot be made, the block stays with the sheet for the
// next call or for uiBitmapLayoutTTDelete.
BOOL uiBitmapLayoutTTInit(MsgInfo* info) {
  UiData* ui = info != nullptr ? uiGetUiData(info->dlg) : nullptr;
  if (ui == nullptr) return FALSE;
  auto* block = static_cast<UiLayoutTipBlock*>(uiData_GetLayoutToolTip(ui));
  if (block == nullptr) {
    // GPTR zero-fills the block, so the tools added below start with empty texts and invalid
    // entries.
    block = static_cast<UiLayoutTipBlock*>(GlobalAlloc(GPTR, sizeof(UiLayoutTipBlock)));
    if (block == nullptr) return FALSE;
    uiData_SetLayoutToolTip(ui, block);
  }
  HWND tip = uiData_GetToolTip(ui, info->windKind);
  if (tip == nullptr) {
    tip = uiTltp_InitToolTip(info->dlg, 256);
    if (tip == nullptr) return FALSE;
    uiData_SetToolTip(ui, info->windKind, tip);
  }
  for (std::size_t e = 0; e < LAYOUT_TIP_COUNT; ++e)
    uiTltp_AddTool(info->dlg, tip, LAYOUT_TIP_FIRST_TOOL + e, TTF_SUBCLASS, block->entry[e].text);
  return TRUE;
}

// Needs uiBitmapLayoutTTInit to have run for this window kind; without the block or the tooltip
// window it returns 0.
BOOL uiBitmapLayoutTTUpdate(MsgInfo* info, int pictureId) {
  UiData* ui = info != nullptr ? uiGetUiData(info->dlg) : nullptr;
  auto* block = ui != nullptr ? static_cast<UiLayoutTipBlock*>(uiData_GetLayoutToolTip(ui)) : nullptr;
  HWND tip = ui != nullptr ? uiData_GetToolTip(ui, info->windKind) : nullptr;
  DdmPrtData pair{};
  if (block == nullptr || tip == nullptr || !uiGetDdmPrtDataByHDlg(info->dlg, &pair)) return FALSE;
  if (!local_MakeIconStrings(info->dlg, pair.devmode, block)) return FALSE;
  RECT picture{};
  HWND control = GetDlgItem(info->dlg, pictureId);
  if (control == nullptr || !GetWindowRect(control, &picture)) return FALSE;
  POINT corners[2] = {{picture.left, picture.top}, {picture.right, picture.bottom}};
  // GetWindowRect gives screen coordinates, but a tool's rectangle is relative to the client area
  // of its window, here the dialog.
  MapWindowPoints(nullptr, info->dlg, corners, 2);
  picture = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  BOOL all = TRUE;
  for (std::size_t e = 0; e < LAYOUT_TIP_COUNT; ++e) {
    // The same numbering as in uiBitmapLayoutTTInit, so entry e and its tool must stay in step.
    const UINT_PTR tool = LAYOUT_TIP_FIRST_TOOL + e;
    const RECT r = bmp_LayoutTipRect(e, block->entry[e].valid != 0, picture);
    if (!uiTltp_NewToolRect(info->dlg, tip, tool, TTF_SUBCLASS, &r)) all = FALSE;
    if (!uiTltp_UpdateText(info->dlg, tip, tool, TTF_SUBCLASS, block->entry[e].text)) all = FALSE;
  }
  return all;
}

BOOL uiBitmapLayoutTTDelete(UiData* uiData) {
  if (uiData == nullptr) return FALSE;
  if (void* block = uiData_GetLayoutToolTip(uiData)) GlobalFree(block);
  // Clearing the pointer lets a repeated call succeed without a second free and makes a later init
  // allocate a new block. The tooltip windows are not touched here.
  uiData_SetLayoutToolTip(uiData, nullptr);
  return TRUE;
}
