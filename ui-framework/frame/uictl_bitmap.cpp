// The picture controls: attaching, invalidating at activation and display
// updates and palette changes, and the constraint display of the control.
#include "ui-framework/frame/uibitmap.h"

#include "core/devmode/cddd.h"
#include "core/settings/qzlib_settings.h"
#include "ui-framework/data/uicom_font.h"
#include "ui-framework/frame/uiframe_private.h"

namespace {

// The function ID whose pictures follow the hidden action instead of the control's own constraint.
constexpr WORD kFuncHiddenPicture = 0x902B;

UINT local_NotifyCode(UINT message, LPARAM lParam) {
  if (message != WM_NOTIFY || lParam == 0) return 0;
  return reinterpret_cast<const NMHDR*>(lParam)->code;
}

void local_Invalidate(HWND dialog, int controlId) { bmp_SendWmPaintMsg(dialog, controlId); }

// Palette messages: a change the picture itself caused repaints nothing.
void local_Palette(HWND dialog, UINT message, WPARAM wParam, int controlId) {
  if (message == WM_QUERYNEWPALETTE) local_Invalidate(dialog, controlId);
  if (message == WM_PALETTECHANGED && reinterpret_cast<HWND>(wParam) != GetDlgItem(dialog, controlId))
    local_Invalidate(dialog, controlId);
}

}  // namespace

LRESULT uiBitmapCtl(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                    const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  HWND dialog = info->dlg;
  HWND picture = GetDlgItem(dialog, record->ctlId);
  const auto* table = static_cast<const UiBitmapTbl*>(typeTable);
  const UINT code = local_NotifyCode(message, lParam);
  if (message == WM_INITDIALOG) {
    if (picture == nullptr) return 0;
    SetPropW(picture, BMP_PROP_BITMAPTBL, const_cast<UiIdTbl*>(record));
    local_SetSubClass(dialog, record->ctlId);
    if (table != nullptr && table->clickValue != 0) local_DoubleClickUnavailable(picture);
  } else if (code == PSN_SETACTIVE || message == UI_WM_UPDATE) {
    local_Invalidate(dialog, record->ctlId);
    DmData* d = uiGetNowDmData(dialog, record);
    if (d != nullptr && d->id == kFuncHiddenPicture)
      uiUpdateDisplayByConstAction(picture, UI_ACT_HIDDEN);
    else
      uiCheckFuncConst(dialog, record, nullptr);
  } else if (message == WM_QUERYNEWPALETTE || message == WM_PALETTECHANGED) {
    local_Palette(dialog, message, wParam, record->ctlId);
  }
  return 0;
}

LRESULT uiBitmap(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record, const void*) {
  if (info == nullptr || record == nullptr) return 0;
  HWND dialog = info->dlg;
  const int id = record->ctlId;
  const UINT code = local_NotifyCode(message, lParam);
  if (message == WM_INITDIALOG) {
    if (bmp_IsBitmapSubclassId(id)) local_SetSubClass(dialog, id);
  } else if (code == PSN_SETACTIVE) {
    if (id == 1187 || id == 1310) local_Invalidate(dialog, id);
  } else if (message == UI_WM_UPDATE) {
    if (id == 1187 || id == 1282 || id == 1285 || id == 1310 || id == 1340 || id == 1766) local_Invalidate(dialog, id);
  } else if (message == WM_QUERYNEWPALETTE || message == WM_PALETTECHANGED) {
    local_Palette(dialog, message, wParam, id);
  }
  return 0;
}

LRESULT uiBitmapLayout(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  UiData* ui = uiGetUiData(info->dlg);
  // Models of tab design type 1 draw no layout picture, so their icons get no tooltips.
  const bool plain = ui != nullptr && ui->finfo != nullptr && qzLib_IsPCL6Driver(ui->finfo->main);
  if (message == WM_INITDIALOG && GetDlgItem(info->dlg, record->ctlId) == nullptr) {
    uiCom_CreateBitmapImageControl(info->dlg, record->ctlId, UI_LAYOUT_PLACEHOLDER, POINT{0, 0}, SIZE{0, 0},
                                   plain ? 0 : WS_EX_CLIENTEDGE);
    if (!plain) uiBitmapLayoutTTInit(info);
  } else if (!plain && (local_NotifyCode(message, lParam) == PSN_SETACTIVE || message == UI_WM_UPDATE)) {
    uiBitmapLayoutTTUpdate(info, record->ctlId);
  }
  return uiBitmapCtl(info, message, wParam, lParam, record, typeTable);
}
