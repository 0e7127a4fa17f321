// The picture controls: attaching, invalidating at activation and display
// updates and palette changes, and the constraint display of the control.
#include "ui-framework/frame/uibitmap.h"

#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/settings/cdm_value.h"
#include "core/common/qzlib_module.h"
#include "ui-framework/data/uicom_sheet.h"
#include "core/settings/qzlib_settings.h"
#include "ui-framework/data/uicom_font.h"
#include "ui-framework/frame/uiframe_private.h"
#include "ui-framework/preview/preview_background.h"

namespace {

// The function ID whose pictures follow the hidden action instead of the control's own constraint.
constexpr WORD kFuncHiddenPicture = 0x902B;
// Models that load the manual tray short edge first in landscape (capability bit 31).
constexpr DWORD kCapSefLandscape = 31;

// Gives 0 for every message but a WM_NOTIFY with a header. The handlers can therefore compare the
// result with the PSN_ codes, none of which is 0, without testing the message first.
UINT local_NotifyCode(UINT message, LPARAM lParam) {
  if (message != WM_NOTIFY || lParam == 0) return 0;
  return reinterpret_cast<const NMHDR*>(lParam)->code;
}

void local_Invalidate(HWND dialog, int controlId) { bmp_SendWmPaintMsg(dialog, controlId); }

// Palette messages: a change the picture itself caused repaints nothing.
void local_Palette(HWND dialog, UINT message, WPARAM wParam, int controlId) {
  if (message == WM_QUERYNEWPALETTE) local_Invalidate(dialog, controlId);
  // The wParam of WM_PALETTECHANGED is the window that realized its palette. Repainting the
  // picture for its own change could realize the palette again and start an endless round of
  // messages.
  if (message == WM_PALETTECHANGED && reinterpret_cast<HWND>(wParam) != GetDlgItem(dialog, controlId))
    local_Invalidate(dialog, controlId);
}

// uiBitmap redraws these IDs both at activation and at UI_WM_UPDATE, so an ID added here gets
// both.
bool local_IsMarginIcon(int id) { return id == 1199 || id == 1205 || id == 1508 || id == 1531; }

// Nothing when the settings pair is unavailable; a missing icon leaves the previous one.
void local_DrawMarginIcon(HWND dialog, int id) {
  DdmPrtData pair{};
  if (!uiGetDdmPrtDataByHDlg(dialog, &pair) || pair.devmode == nullptr) return;
  bmp_DrawMarginIcon(resource_get_hInstance_forBitmap(), dialog, pair.devmode, id);
}

}  // namespace

const UiBitmapTbl BitmapManualOrientationMnl{bmp_MakeLayerManualOrientation, 0, nullptr, 0, 1, 2};

// Finds the picture that fits the control's current setting. The dialog is asked for its number,
// the number leads to its control table, the table to the record of controlId, and the record to
// the current value, which is then looked up in the list. A step that fails ends the search with
// BMP_NO_BITMAP, which the caller must test before it uses the result as an ID.
DWORD local_GetNowBmp(HWND dialog, const BmpIdList& list, int controlId) {
  // The start value -4 (0xFFFFFFFC) doubles as the sign of failure: a dialog that does not answer
  // the message leaves it as it is, and the next test catches that.
  DWORD dlgNo = static_cast<DWORD>(-4);
  SendMessageW(dialog, BMP_WM_GETDLGNO, 0, reinterpret_cast<LPARAM>(&dlgNo));
  if (dlgNo == static_cast<DWORD>(-4)) return BMP_NO_BITMAP;
  const UiIdTbl* table = nullptr;
  int count = 0;
  if (!uiGetControlTblPtrAndNum(uiGetControlInfoByDlgNo(dialog, static_cast<int>(dlgNo)), &table, &count))
    return BMP_NO_BITMAP;
  const UiIdTbl* record = uiSameIdTbl(table, count, controlId);
  DmData* d = record != nullptr ? uiGetNowDmData(dialog, record) : nullptr;
  // Strings and fonts have no single number that could be converted to a WORD and looked up in the
  // list.
  if (d == nullptr || d->type == CDM_TYPE_STRING || d->type == CDM_TYPE_LOGFONT) return BMP_NO_BITMAP;
  return bmp_FindBitmapId(list, cdmDmConvertWORD(d->type, &d->value));
}

// Chooses the bitmap for the current value through local_GetNowBmp and leaves the building of the
// layer to the single-bitmap maker. With a bad argument nothing is written. After that check
// *layers is null until the maker runs, so a caller that gets BMP_ERR_OTHER from the ID test finds
// no stale layer there. *palette is not touched on that path.
WORD bmp_MakeLayerManualOrientation(HINSTANCE instance, HWND dialog, int controlId, BmpLayer** layers,
                                    HPALETTE* palette) {
  if (instance == nullptr || dialog == nullptr || layers == nullptr || palette == nullptr || controlId == -3)
    return BMP_ERR_OTHER;
  *layers = nullptr;
  UiData* ui = uiGetUiData(dialog);
  // Without UI data the capability counts as absent, and the list for the other models is used.
  const bool sefLandscape = ui != nullptr && uiCom_CheckCapability(ui, qzLib_CapabilityBit(kCapSefLandscape)) != FALSE;
  const DWORD id = local_GetNowBmp(dialog, bmp_ManualOrientationList(sefLandscape), controlId);
  // Integer resource IDs have 16 bits, so an ID above 0xFFFF is refused rather than cut down to a
  // different picture.
  if (id == BMP_NO_BITMAP || id > 0xFFFF) return BMP_ERR_OTHER;
  return bmp_MakeLayerSingleBmp_BmpCtl(instance, dialog, controlId, id, layers, palette);
}

// Ties a picture to its record at WM_INITDIALOG and afterwards only invalidates it or changes its
// display; nothing is drawn here. Activation and UI_WM_UPDATE share one branch, because both can
// mean that the setting or its constraint has changed. The result is 0 on every path.
LRESULT uiBitmapCtl(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                    const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  HWND dialog = info->dlg;
  HWND picture = GetDlgItem(dialog, record->ctlId);
  const auto* table = static_cast<const UiBitmapTbl*>(typeTable);
  const UINT code = local_NotifyCode(message, lParam);
  if (message == WM_INITDIALOG) {
    if (picture == nullptr) return 0;
    // The window property holds the record's address, not a copy, so the record must stay in place
    // for as long as the property is set. The cast is needed because a property value is a
    // non-const handle.
    SetPropW(picture, BMP_PROP_BITMAPTBL, const_cast<UiIdTbl*>(record));
    local_SetSubClass(dialog, record->ctlId);
    if (table != nullptr && table->clickValue != 0) local_DoubleClickUnavailable(picture);
  } else if (code == PSN_SETACTIVE || message == UI_WM_UPDATE) {
    local_Invalidate(dialog, record->ctlId);
    DmData* d = uiGetNowDmData(dialog, record);
    // A picture of this function is hidden at each activation and update, and its own constraint
    // is not asked. For other pictures uiCheckFuncConst both reads the constraint and applies it,
    // so the action itself is not wanted here and null is passed.
    if (d != nullptr && d->id == kFuncHiddenPicture)
      uiUpdateDisplayByConstAction(picture, UI_ACT_HIDDEN);
    else
      uiCheckFuncConst(dialog, record, nullptr);
  } else if (message == WM_QUERYNEWPALETTE || message == WM_PALETTECHANGED) {
    local_Palette(dialog, message, wParam, record->ctlId);
  }
  return 0;
}

// Works by control ID instead of a type table, which is why the last parameter has no name. A new
// picture has to be added to each ID test that concerns it: subclassing, activation, deactivation
// and update are decided separately.
LRESULT uiBitmap(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record, const void*) {
  if (info == nullptr || record == nullptr) return 0;
  HWND dialog = info->dlg;
  const int id = record->ctlId;
  const UINT code = local_NotifyCode(message, lParam);
  if (message == WM_INITDIALOG) {
    if (bmp_IsBitmapSubclassId(id)) local_SetSubClass(dialog, id);
  } else if (code == PSN_SETACTIVE) {
    UiData* ui = uiGetUiData(dialog);
    // The preview is set up at activation and only while lccPreview is null. Its counterpart
    // bmp_EndLCC runs when the page is left as well as at Apply and Cancel, so the preview is tied
    // to the active page and not to the life of the dialog.
    if (id == 1282 && ui != nullptr && ui->lccPreview == nullptr)
      bmp_InitLCC(resource_get_hInstance_forBitmap(), dialog);
    if (local_IsMarginIcon(id)) local_DrawMarginIcon(dialog, id);
    // These two IDs have a background refresh, which is requested at activation and updated at
    // UI_WM_UPDATE. The other IDs in the update list below are not invalidated by this branch.
    if (id == 1187 || id == 1310) {
      bmp_RequestBackgroundRefresh(dialog, id);
      local_Invalidate(dialog, id);
    }
  } else if (code == PSN_KILLACTIVE || code == PSN_APPLY || code == PSN_RESET) {
    if (id == 1282) bmp_EndLCC(dialog);
  } else if (message == UI_WM_UPDATE) {
    if (id == 1187 || id == 1310) bmp_UpdateBackgroundRefresh(dialog, id);
    if (id == 1187 || id == 1282 || id == 1285 || id == 1310 || id == 1340 || id == 1766) local_Invalidate(dialog, id);
    if (local_IsMarginIcon(id)) local_DrawMarginIcon(dialog, id);
  } else if (message == WM_QUERYNEWPALETTE || message == WM_PALETTECHANGED) {
    local_Palette(dialog, message, wParam, id);
  }
  return 0;
}

// Wraps uiBitmapCtl for a layout picture that the dialog template may lack, and adds the tooltips
// of its icons. Each message is forwarded at the end, whatever was done with it before.
LRESULT uiBitmapLayout(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  UiData* ui = uiGetUiData(info->dlg);
  // Models of tab design type 1 draw no layout picture, so their icons get no tooltips.
  const bool plain = ui != nullptr && ui->finfo != nullptr && qzLib_IsPCL6Driver(ui->finfo->main);
  // The control has to be created before the message is forwarded, because uiBitmapCtl gives up at
  // WM_INITDIALOG when it finds no window, and the picture would then get neither its property nor
  // its subclass.
  if (message == WM_INITDIALOG && GetDlgItem(info->dlg, record->ctlId) == nullptr) {
    uiCom_CreateBitmapImageControl(info->dlg, record->ctlId, UI_LAYOUT_PLACEHOLDER, POINT{0, 0}, SIZE{0, 0},
                                   plain ? 0 : WS_EX_CLIENTEDGE);
    if (!plain) uiBitmapLayoutTTInit(info);
  } else if (!plain && (local_NotifyCode(message, lParam) == PSN_SETACTIVE || message == UI_WM_UPDATE)) {
    uiBitmapLayoutTTUpdate(info, record->ctlId);
  }
  return uiBitmapCtl(info, message, wParam, lParam, record, typeTable);
}
