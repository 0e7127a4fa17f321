// The colour-adjustment preview, the margin and booklet icons and the
// mixed-size picture over the dialog's current settings.
#include <algorithm>
#include <cstring>

#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "core/common/qzlib_module.h"
#include "platform/system/resource.h"
#include "platform/window/controls.h"
#include "ui-framework/preview/preview_sheet.h"

// Builds the recoloured sample bitmap, the margin and booklet icons, and the mixed-size staple
// picture for a property page. The recoloured sample depends on an LccPreviewBlock in the sheet's
// UiData: bmp_InitLCC must have put it there before bmp_MakeLayerLCC runs, and bmp_EndLCC takes it
// away. In between, LCC_Conv rewrites colour entries in the block's working copy while the pixels
// are read from the locked resource. The icons and the staple picture keep no state here and read
// their settings anew at each call.
const UiBitmapTbl BitmapMixsizeLayoutImage{bmp_MakeLayerMixsizeLayout, 0, nullptr, 0, 1, 3};

namespace {

// Context passed as void* to the two readers. It lives on the caller's stack, so a reader may use
// it only during the call.
struct Settings {
  const BYTE* devmode;
  const BYTE* printerData;
};

// A number setting as its signed value where its type is signed.
WORD local_ReadSigned(void* context, WORD id, LONG* value) {
  const auto* s = static_cast<const Settings*>(context);
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, s->devmode, s->printerData, &type, &size, &v) != 0) return BMP_ERR_SETTING;
  if (type == CDM_TYPE_STRING || type == CDM_TYPE_LOGFONT) return BMP_ERR_SETTING;
  *value = static_cast<LONG>(cdmDmConvertDWORD(type, &v));
  // Restores the sign of a short that arrives as its unsigned pattern: 65506 (0xFFE2) becomes -30.
  if (type == CDM_TYPE_SHORT) *value = static_cast<SHORT>(*value);
  return BMP_OK;
}

// A setting written with its own width into `size` bytes.
WORD local_ReadRaw(void* context, WORD id, BYTE* out, std::size_t size) {
  const auto* s = static_cast<const Settings*>(context);
  WORD type = 0;
  DWORD bytes = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, s->devmode, s->printerData, &type, &bytes, &v) != 0) return BMP_ERR_SETTING;
  const std::size_t width = cdm_TypeSize(type);
  if (width == 0 || type == CDM_TYPE_STRING || type == CDM_TYPE_LOGFONT) return BMP_ERR_SETTING;
  // The smaller width wins: a 2-byte setting fills 2 bytes of a 4-byte target and leaves the other
  // 2 as they were, while a wider one is cut to the target.
  std::memcpy(out, &v, std::min(width, size));
  return BMP_OK;
}

// Null both without sheet data and after bmp_EndLCC, so one check covers both.
LccPreviewBlock* local_Block(HWND dialog) {
  UiData* ui = uiGetUiData(dialog);
  return ui != nullptr ? static_cast<LccPreviewBlock*>(ui->lccPreview) : nullptr;
}

}  // namespace

WORD bmp_InitLCC(HINSTANCE instance, HWND dialog) {
  if (instance == nullptr || dialog == nullptr) return BMP_ERR_ARGUMENT;
  UiData* ui = uiGetUiData(dialog);
  if (ui == nullptr) return BMP_ERR_OTHER;
  // GPTR zeroes the block, which lets bmp_EndLCC tell by null pointers what has been acquired so
  // far.
  auto* block = static_cast<LccPreviewBlock*>(GlobalAlloc(GPTR, sizeof(LccPreviewBlock)));
  if (block == nullptr) return BMP_ERR_MEMORY;
  // Stored before the load, because the failure paths below release through bmp_EndLCC, which
  // finds the block by the dialog.
  ui->lccPreview = block;
  DWORD size = 0;
  block->bitmap = LoadBitmapResource(instance, LCC_BITMAP_ID, &block->resource, &size);
  block->bitmapSize = size;
  LccTable table;
  BmpDibInfo info;
  // The ranges touch the entries 2 to 127: a smaller table cannot be recoloured.
  if (block->bitmap == nullptr || !lcc_CheckHeader(block->bitmap, size, &table) || table.colours < 128 ||
      !bmp_CheckDib(block->bitmap, size, &info)) {
    bmp_EndLCC(dialog);
    return BMP_ERR_BITMAP;
  }
  block->working = static_cast<BYTE*>(GlobalAlloc(GPTR, table.headerBytes));
  if (block->working == nullptr) {
    bmp_EndLCC(dialog);
    return BMP_ERR_MEMORY;
  }
  std::memcpy(block->working, block->bitmap, table.headerBytes);
  block->workingSize = static_cast<DWORD>(table.headerBytes);
  return BMP_OK;
}

void bmp_EndLCC(HWND dialog) {
  UiData* ui = dialog != nullptr ? uiGetUiData(dialog) : nullptr;
  auto* block = ui != nullptr ? static_cast<LccPreviewBlock*>(ui->lccPreview) : nullptr;
  if (block == nullptr) return;
  if (block->resource != nullptr) UnloadBitmapResource(block->resource);
  if (block->working != nullptr) GlobalFree(block->working);
  GlobalFree(block);
  // Cleared so that a second call returns early instead of freeing the block twice.
  ui->lccPreview = nullptr;
}

WORD LCC_Conv(const LccRange* range, const BYTE* devmode, HWND dialog) {
  if (range == nullptr || devmode == nullptr || dialog == nullptr) return BMP_ERR_ARGUMENT;
  LccPreviewBlock* block = local_Block(dialog);
  DdmPrtData pair{};
  if (block == nullptr || !uiGetDdmPrtDataByHDlg(dialog, &pair)) return BMP_ERR_OTHER;
  Settings s{devmode, pair.printerData};
  LccConvRecord record{};
  WORD r = GetLCCValue(range->kind, local_ReadSigned, &s, &record);
  if (r != BMP_OK) return r;
  // The kind has chosen which settings fill the record; first and last choose the colour entries
  // they apply to.
  record.first = range->first;
  record.last = range->last;
  return ChangeInfoHeaderLCC(&record, block->working, block->workingSize, block->bitmap, block->bitmapSize);
}

WORD bmp_MakeLayerLCC(HINSTANCE instance, HWND picture, HWND dialog, int, const BYTE* devmode, BmpLayer** layers,
                      HPALETTE* palette) {
  if (layers == nullptr || palette == nullptr) return BMP_ERR_ARGUMENT;
  *layers = nullptr;
  if (instance == nullptr || picture == nullptr || dialog == nullptr || devmode == nullptr) return BMP_ERR_ARGUMENT;
  LccPreviewBlock* block = local_Block(dialog);
  if (block == nullptr || block->working == nullptr) return BMP_ERR_OTHER;
  DdmPrtData pair{};
  uiGetDdmPrtDataByHDlg(dialog, &pair);
  Settings s{devmode, pair.printerData};
  LONG perObject = 0;
  if (local_ReadSigned(&s, LCC_DDM_PER_OBJECT, &perObject) != BMP_OK) return BMP_ERR_SETTING;
  if (perObject == 1) {
    // The entry whose last is 0 ends the table. A failing range returns before a bitmap exists, so
    // a half-converted table is not shown.
    for (const LccRange& range : kLccObjectData) {
      if (range.last == 0) break;
      const WORD r = LCC_Conv(&range, devmode, dialog);
      if (r != BMP_OK) return r;
    }
  } else {
    const WORD r = LCC_Conv(&kLccAllData[0], devmode, dialog);
    if (r != BMP_OK) return r;
  }
  // Has to follow the conversion, since the palette is made from the working copy's new colours.
  HPALETTE made = CreateDIBPalette(block->working, block->workingSize);
  if (made == nullptr) return BMP_ERR_OTHER;
  // The converted header and table over the resource's own pixels.
  HBITMAP bitmap = ConvertDIBToDDB(picture, block->working, block->workingSize, block->bitmap, block->bitmapSize, made);
  if (bitmap == nullptr) {
    DeleteObject(made);
    return BMP_ERR_OTHER;
  }
  BmpLayer* list = bmp_AllocLayers(2);
  if (list == nullptr) {
    DeleteObject(bitmap);
    DeleteObject(made);
    return BMP_ERR_MEMORY;
  }
  list[0] = BmpLayer{bitmap, 0, 0};
  *layers = list;
  // The caller's old palette is replaced only once everything has succeeded; the earlier returns
  // leave it in place.
  if (*palette != nullptr) DeleteObject(*palette);
  *palette = made;
  return BMP_OK;
}

WORD bmp_DrawMarginIcon(HINSTANCE instance, HWND dialog, const BYTE* devmode, int controlId) {
  if (instance == nullptr || dialog == nullptr || devmode == nullptr) return BMP_ERR_ARGUMENT;
  DdmPrtData pair{};
  uiGetDdmPrtDataByHDlg(dialog, &pair);
  // Only the printer data is taken from the dialog. The settings come from the devmode argument,
  // which may differ from the dialog's own.
  Settings s{devmode, pair.printerData};
  UINT icon = 0;
  if (controlId == 1199 || controlId == 1205) {
    LONG rotation = 0, margin = 0;
    if (local_ReadSigned(&s, 437, &rotation) != BMP_OK || local_ReadSigned(&s, 267, &margin) != BMP_OK)
      return BMP_ERR_SETTING;
    // A negative margin is turned away before the cast, which would make 65535 of -1. Returning
    // here keeps the icon already on the control. Rotation 0 with margin 2 gives icon 360 on
    // control 1199 and 365 on 1205.
    if (margin < 0 || GetIconID(static_cast<WORD>(rotation), static_cast<WORD>(margin), controlId, &icon) != 1)
      return BMP_ERR_ARGUMENT;
  } else {
    LONG flag = 0, direction = 0;
    if (local_ReadSigned(&s, 1291, &flag) != BMP_OK || local_ReadSigned(&s, 322, &direction) != BMP_OK)
      return BMP_ERR_SETTING;
    GetBookletIconID(static_cast<DWORD>(flag), static_cast<DWORD>(direction), controlId, &icon);
  }
  // A shared icon: it stays valid while the control shows it.
  HICON handle = LoadIconW(instance, MAKEINTRESOURCEW(icon));
  if (handle == nullptr) return BMP_ERR_BITMAP;
  // STM_SETICON answers with the previous icon, which is not destroyed here because LoadIconW
  // icons are shared.
  SendDlgItemMessageW(dialog, controlId, STM_SETICON, reinterpret_cast<WPARAM>(handle), 0);
  return BMP_OK;
}

WORD bmp_MakeLayerMixsizeLayout(HINSTANCE instance, HWND dialog, int controlId, BmpLayer** layers, HPALETTE* palette) {
  if (layers == nullptr || palette == nullptr) return BMP_ERR_ARGUMENT;
  *layers = nullptr;
  if (instance == nullptr || dialog == nullptr) return BMP_ERR_ARGUMENT;
  HWND control = GetDlgItem(dialog, controlId);
  DdmPrtData pair{};
  if (control == nullptr || !uiGetDdmPrtDataByHDlg(dialog, &pair) || pair.devmode == nullptr) return BMP_ERR_OTHER;
  Settings s{pair.devmode, pair.printerData};
  MixSettings settings;
  // Reading, choosing the parts and loading their bitmaps are separate stages; the first one to
  // fail gives the result unchanged.
  const WORD read = mix_GetDDMValue(local_ReadRaw, &s, &settings);
  if (read != BMP_OK) return read;
  LayoutParts parts;
  const WORD made = mix_MakeParts(settings, &parts);
  if (made != BMP_OK) return made;
  return bmp_LoadLayoutParts(instance, resource_get_hInstance_forBitmap(), control, parts, layers, palette);
}
