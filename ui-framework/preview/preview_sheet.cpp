// The preview pictures in a property sheet: subclassing, painting and the
// builders over the dialog's current settings.
#include "ui-framework/preview/preview_sheet.h"

#include "core/common/qzlib_module.h"
#include "core/constraint/cnst_engine.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_records.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "platform/system/resource.h"
#include "ui-framework/data/uicom_sheet.h"
#include "ui-framework/preview/preview_graphics.h"
#include "ui-framework/preview/preview_hardware.h"
#include "ui-framework/preview/preview_option.h"

// The five tables have the same contents and share one builder, which uses the control ID only to
// find the window; the picture itself comes from the settings, not from the table.
const UiBitmapTbl BitmapLayoutImagePap{bmp_MakeLayerLayout, 0, nullptr, 0, 1, 3};
const UiBitmapTbl BitmapLayoutImageOut{bmp_MakeLayerLayout, 0, nullptr, 0, 1, 3};
const UiBitmapTbl BitmapLayoutImagePbo{bmp_MakeLayerLayout, 0, nullptr, 0, 1, 3};
const UiBitmapTbl BitmapLayoutImageOhp{bmp_MakeLayerLayout, 0, nullptr, 0, 1, 3};
const UiBitmapTbl BitmapLayoutImageCov{bmp_MakeLayerLayout, 0, nullptr, 0, 1, 3};

namespace {

// Constraint actions that leave a setting unread by the pictures.
constexpr WORD kActDimmed = 1, kActHidden = 6, kActUnavailable = 7;
// Capability of the added-sheet icons of the newer models, and of the booklet staple setting 465.
constexpr DWORD kCapAddPaperEx = 27, kCapBookletStaple = 45;

// The earlier procedure is kept in the parent dialog's data, one slot for the dialog's pictures,
// so the window must still have its parent when this is asked.
WNDPROC local_SavedProc(HWND window) {
  UiData* ui = uiGetUiData(GetParent(window));
  return ui != nullptr ? ui->pictureWndProc : nullptr;
}

LRESULT local_CallSaved(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC saved = local_SavedProc(window);
  // Never call ourselves: without a saved procedure the default one answers.
  if (saved == nullptr || saved == bmp_ControlPaintProc) return DefWindowProcW(window, message, wParam, lParam);
  // CallWindowProcW is required, because the value Windows returns for a window procedure may be a
  // handle rather than a callable address.
  return CallWindowProcW(saved, window, message, wParam, lParam);
}

// The background value of a type-14 table's kind.
bool local_TableFill(const UiBitmapTbl* table, COLORREF* background) {
  // 1 fills with black, 2 with the button face colour and 3 with the pattern marker. For another
  // value the result is false, and the caller then draws without a fill.
  switch (table->background) {
    case 1: *background = 0; return true;
    case 2: *background = GetSysColor(COLOR_BTNFACE); return true;
    case 3: *background = BMP_BACKGROUND_PATTERN; return true;
    default: *background = 0; return false;
  }
}

// Builds the picture of a uiBitmap control by its dispatch entry.
WORD local_BuildDispatched(const UiBitmapDispatch& entry, HINSTANCE instance, HWND dialog, HWND picture, int id,
                           const DdmPrtData& pair, BmpLayer** layers, HPALETTE* palette) {
  // The builders differ in the window they expect: the graphics builder gets the picture and finds
  // the dialog as its parent, while the hardware and single-bitmap builders get the dialog and
  // find the control by its ID.
  switch (entry.kind) {
    case BmpDispatchKind::Hardware: return bmp_MakeLayerHardware(instance, dialog, id, layers, palette);
    case BmpDispatchKind::Graphics: return bmp_MakeLayerGraphics(instance, picture, id, pair.devmode, layers, palette);
    case BmpDispatchKind::ModelLogo:
      return local_MakeLayerModelLogo(instance, dialog, picture, id, uiGetUiData(dialog), layers, palette);
    case BmpDispatchKind::SingleBitmap: return local_MakeLayerSingleBmp(instance, dialog, id, layers, palette);
    case BmpDispatchKind::ColourAdjustment:
      return bmp_MakeLayerLCC(instance, picture, dialog, id, pair.devmode, layers, palette);
    case BmpDispatchKind::None: break;
  }
  return BMP_ERR_OTHER;
}

// Paints a control that has no table record; what to draw follows from its control ID alone.
void local_PaintDispatched(HWND picture) {
  PAINTSTRUCT ps;
  // From here on each path has to reach EndPaint, so a missing entry or a failed build skips the
  // drawing instead of returning.
  if (BeginPaint(picture, &ps) == nullptr) return;
  HWND dialog = GetParent(picture);
  const int id = GetDlgCtrlID(picture);
  const UiBitmapDispatch entry = bmp_BitmapDispatch(id);
  DdmPrtData pair{};
  if (entry.kind != BmpDispatchKind::None && uiGetDdmPrtDataByHDlg(dialog, &pair)) {
    HINSTANCE instance = resource_get_hInstance_forBitmap();
    BmpLayer* layers = nullptr;
    HPALETTE palette = nullptr;
    if (local_BuildDispatched(entry, instance, dialog, picture, id, pair, &layers, &palette) == BMP_OK)
      bmp_DrawLayer(instance, picture, layers, palette, entry.buffered, entry.fill,
                    entry.buttonFace ? GetSysColor(COLOR_BTNFACE) : 0);
    // Drawing does not take over the palette or the layers, so both are released here whatever the
    // build or the draw returned.
    if (palette != nullptr) DeleteObject(palette);
    bmp_FreeBitmap(layers);
  }
  EndPaint(picture, &ps);
}

}  // namespace

// ---- Window procedures ----------------------------------------------------------------

LRESULT bmp_ControlPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The window property decides the route. A record whose table has its own procedure hands the
  // message over completely; another record goes to the table-driven handler; without a record the
  // control is painted by its ID.
  const auto* record = static_cast<const UiIdTbl*>(GetPropW(window, BMP_PROP_BITMAPTBL));
  if (record != nullptr) {
    const auto* table = static_cast<const UiBitmapTbl*>(record->typeTable);
    if (table != nullptr && table->wndProc != nullptr) return table->wndProc(window, message, wParam, lParam, record);
    return bmp_ControlPaintProc_BmpCtl(window, message, wParam, lParam, record);
  }
  // The picture is painted first, which validates the update region. The earlier procedure then
  // normally gets WM_PAINT with nothing left to paint and does not cover the picture.
  if (message == WM_PAINT) local_PaintDispatched(window);
  return local_CallSaved(window, message, wParam, lParam);
}

// Handles a control described by a table. Apart from WM_SETCURSOR on a clickable picture, messages
// also go on to the earlier procedure.
LRESULT bmp_ControlPaintProc_BmpCtl(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record) {
  const auto* table = record != nullptr ? static_cast<const UiBitmapTbl*>(record->typeTable) : nullptr;
  const DWORD click = table != nullptr ? table->clickValue : 0;
  switch (message) {
    // Windows expects a window's properties to be removed before it is gone. Messages arriving
    // after this find no record and take the route by control ID.
    case WM_DESTROY: RemovePropW(window, BMP_PROP_BITMAPTBL); break;
    case WM_PAINT: local_OnPaint_BmpCtl(GetParent(window), window, table); break;
    case WM_SETCURSOR:
      // A non-zero click value makes the picture clickable. Returning 1 ends the cursor handling
      // here; passing the message on would let the default handling set the class cursor again.
      if (click != 0) {
        HCURSOR hand = LoadCursorW(resource_get_hInstance_forBitmap(), MAKEINTRESOURCEW(BMP_CURSOR_HAND));
        if (hand != nullptr) SetCursor(hand);
        return 1;
      }
      break;
    case WM_LBUTTONDOWN:
      // Posted rather than sent, so this click handler finishes before the dialog acts on it. The
      // click value travels in wParam.
      if (click != 0) PostMessageW(GetParent(window), BMP_WM_SELNEXT, click, 0);
      break;
    default: break;
  }
  return local_CallSaved(window, message, wParam, lParam);
}

// Returns TRUE only when the picture was really drawn; a failed build still completes the paint
// cycle and returns FALSE.
BOOL local_OnPaint_BmpCtl(HWND dialog, HWND picture, const UiBitmapTbl* table) {
  PAINTSTRUCT ps;
  if (picture == nullptr || BeginPaint(picture, &ps) == nullptr) return FALSE;
  BOOL drew = FALSE;
  if (table != nullptr) {
    HINSTANCE instance = resource_get_hInstance_forBitmap();
    BmpLayer* layers = nullptr;
    HPALETTE palette = nullptr;
    WORD result = BMP_ERR_OTHER;
    // A builder takes precedence over a fixed bitmap ID. With neither, the result stays
    // BMP_ERR_OTHER and nothing is drawn.
    if (table->builder != nullptr)
      result = table->builder(instance, dialog, GetDlgCtrlID(picture), &layers, &palette);
    else if (table->bitmapId != 0)
      result = bmp_MakeLayerSingleBmp_BmpCtl(instance, dialog, GetDlgCtrlID(picture), table->bitmapId, &layers,
                                             &palette);
    if (result == BMP_OK) {
      COLORREF background = 0;
      // For example, a table background of 2 gives a fill with the button face colour, while 0
      // gives no fill and the colour is not used.
      const bool fill = local_TableFill(table, &background);
      drew = bmp_DrawLayer(instance, picture, layers, palette, table->buffered == 1, fill ? TRUE : FALSE,
                           background) == BMP_OK;
    }
    // Runs after a failed build too, so a palette made before the failure is not leaked.
    if (palette != nullptr) DeleteObject(palette);
    bmp_FreeBitmap(layers);
  }
  EndPaint(picture, &ps);
  return drew;
}

// Routes the control's messages to bmp_ControlPaintProc. The dialog's data must exist already,
// because that is where the replaced procedure is stored. A repeated call for the same control
// changes nothing and returns TRUE.
BOOL local_SetSubClass(HWND dialog, int controlId) {
  HWND control = GetDlgItem(dialog, controlId);
  UiData* ui = uiGetUiData(dialog);
  if (control == nullptr || ui == nullptr || resource_get_hInstance_forBitmap() == nullptr) return FALSE;
  // Subclassing the same window twice would make it its own saved procedure.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC)) == bmp_ControlPaintProc) return TRUE;
  const auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&bmp_ControlPaintProc)));
  // Only the first subclassed control fills the slot, and later controls of the dialog are served
  // by the same saved procedure. The pictures of one dialog therefore need to share their original
  // window procedure.
  if (ui->pictureWndProc == nullptr) {
    ui->pictureWndProc = previous;
    ui->pictureReplaceProc = bmp_ControlPaintProc;
  }
  return TRUE;
}

// Without CS_DBLCLKS the second of two quick clicks arrives as another WM_LBUTTONDOWN, the message
// that bmp_ControlPaintProc_BmpCtl handles. The style belongs to the window class, so other
// windows of that class are affected as well.
BOOL local_DoubleClickUnavailable(HWND window) {
  if (window == nullptr) return FALSE;
  const DWORD style = GetClassLongW(window, GCL_STYLE);
  SetClassLongW(window, GCL_STYLE, static_cast<LONG>(style & ~CS_DBLCLKS));
  return TRUE;
}

// ---- Dispatch -------------------------------------------------------------------------

UiBitmapDispatch bmp_BitmapDispatch(int controlId) {
  // Maps a control ID to its builder and drawing options. 1217, 4308 and 4309 are filled with the
  // button face colour, 1282 and 1285 are not filled, and the other listed IDs are filled with 0.
  // An unlisted ID gives None, for which nothing is built.
  switch (controlId) {
    case 1187: case 1310: return {BmpDispatchKind::Hardware, TRUE, TRUE, false};
    case 1285: return {BmpDispatchKind::Graphics, FALSE, FALSE, false};
    case 1282: return {BmpDispatchKind::ColourAdjustment, FALSE, FALSE, false};
    case 1217: return {BmpDispatchKind::ModelLogo, TRUE, TRUE, true};
    case 1105: case 1761: case 1762: case 3841: case 4026: case 4027: case 4028:
      return {BmpDispatchKind::SingleBitmap, TRUE, TRUE, false};
    case 4308: case 4309: return {BmpDispatchKind::SingleBitmap, TRUE, TRUE, true};
    default: return {BmpDispatchKind::None, FALSE, FALSE, false};
  }
}

// Holds the IDs of bmp_BitmapDispatch plus 1766, which has no entry there; 1766 therefore gets a
// picture only through a table record.
bool bmp_IsBitmapSubclassId(int controlId) {
  switch (controlId) {
    case 1105: case 1187: case 1217: case 1282: case 1285: case 1310: case 1761: case 1762: case 1766: case 3841:
    case 4026: case 4027: case 4028: case 4308: case 4309:
      return true;
    default: return false;
  }
}

// ---- Settings of the dialog -------------------------------------------------------------

namespace {

// Context handed through LayoutReader's void pointer. It borrows the dialog and the devmode, so
// both must stay valid during the reads.
struct SheetReader {
  HWND dialog;
  const BYTE* devmode;
};

// Common path of number and text reads. The value comes from the caller's devmode, while the
// printer data is looked up from the dialog. Missing data gives 2, a setting barred by the
// constraints 1 and a failed value lookup 4.
WORD local_Read(const SheetReader* r, WORD id, bool checked, DWORD_PTR* value) {
  UiData* ui = uiGetUiData(r->dialog);
  DdmPrtData pair{};
  if (r->devmode == nullptr || ui == nullptr || !uiGetDdmPrtDataByHDlg(r->dialog, &pair) || pair.printerData == nullptr)
    return LAYOUT_READ_MISSING;
  if (checked) {
    ConstData* data = const_AllocConstData();
    if (data == nullptr) return LAYOUT_READ_MISSING;
    // The engine takes writable blocks; a check only reads them.
    const WORD status = const_UpdateConstDataX(CNST_MODE_CHECK, ui->printer, ui->finfo, const_cast<BYTE*>(r->devmode),
                                               pair.printerData, nullptr, id, 0, nullptr, data, nullptr, 0);
    // Copied out first, because the block holding the action is freed on the next line, before the
    // result is judged.
    const WORD action = data->action;
    const_FreeConstData(data);
    // A check that itself fails counts as unavailable, not as an error, so in a layout record the
    // field keeps its initial value and reading goes on.
    if (status != 0 || action == kActDimmed || action == kActHidden || action == kActUnavailable)
      return LAYOUT_READ_UNAVAILABLE;
  }
  WORD type = 0;
  DWORD size = 0;
  // The type and size are required outputs but are not used; the callers convert the value
  // themselves.
  if (ddm_GetValue(id, r->devmode, pair.printerData, &type, &size, value) != 0) return LAYOUT_READ_FAILED;
  return LAYOUT_READ_OK;
}

WORD local_ReadNumber(void* context, WORD id, bool checked, DWORD* value) {
  DWORD_PTR v = 0;
  const WORD r = local_Read(static_cast<const SheetReader*>(context), id, checked, &v);
  // Written only on success, so a caller's own default survives an unavailable or failed read. The
  // value is cut to 32 bits here.
  if (r == LAYOUT_READ_OK) *value = static_cast<DWORD>(v);
  return r;
}

// For a text the value is the string's address, which is why local_Read works with DWORD_PTR: a
// DWORD would lose the upper half of a 64-bit pointer. The string is not copied and must not be
// used after the settings holding it are gone.
WORD local_ReadText(void* context, WORD id, bool checked, const WCHAR** value) {
  DWORD_PTR v = 0;
  const WORD r = local_Read(static_cast<const SheetReader*>(context), id, checked, &v);
  if (r == LAYOUT_READ_OK) *value = reinterpret_cast<const WCHAR*>(v);
  return r;
}

}  // namespace

// Reads one setting with the constraint check, so the result can be 1, in which case the value is
// left as the caller set it.
WORD bmp_GetOptionValue(const BYTE* devmode, HWND dialog, WORD id, DWORD* value) {
  if (devmode == nullptr || dialog == nullptr || value == nullptr) return LAYOUT_READ_MISSING;
  const SheetReader r{dialog, devmode};
  // The cast only satisfies the callback's void pointer; local_ReadNumber turns it back into a
  // pointer to const.
  return local_ReadNumber(const_cast<SheetReader*>(&r), id, true, value);
}

// Reads one setting even if the constraints dim or hide it. The result is 0, 2 or 4, never 1,
// because the check is skipped.
WORD bmp_GetOptionValueNonCheck(const BYTE* devmode, HWND dialog, WORD id, DWORD* value) {
  if (devmode == nullptr || dialog == nullptr || value == nullptr) return LAYOUT_READ_MISSING;
  const SheetReader r{dialog, devmode};
  return local_ReadNumber(const_cast<SheetReader*>(&r), id, false, value);
}

// Connects the dialog to bmp_ReadLayoutOption. On a non-zero result the caller's record is
// unchanged.
WORD bmp_GetLayoutOption(const BYTE* devmode, HWND dialog, LayoutOption* out) {
  UiData* ui = uiGetUiData(dialog);
  if (devmode == nullptr || out == nullptr || ui == nullptr) return LAYOUT_READ_MISSING;
  // Lives on the stack, which is enough because the reader is used only until bmp_ReadLayoutOption
  // returns.
  SheetReader context{dialog, devmode};
  LayoutReader reader;
  reader.number = local_ReadNumber;
  reader.text = local_ReadText;
  reader.context = &context;
  // Chosen once before reading: with the capability the booklet staple comes from 465, otherwise
  // from 1328.
  reader.bookletStapleSetting = uiCom_CheckCapability(ui, qzLib_CapabilityBit(kCapBookletStaple)) != FALSE;
  return bmp_ReadLayoutOption(reader, out);
}

// ---- Builders -------------------------------------------------------------------------

WORD bmp_MakeLayerLayout(HINSTANCE instance, HWND dialog, int controlId, BmpLayer** layers, HPALETTE* palette) {
  // The layer pointer is cleared before the other checks, so the paint code can release it after
  // an early return. The palette is not cleared here, so callers start it at null.
  if (layers == nullptr || palette == nullptr) return BMP_ERR_ARGUMENT;
  *layers = nullptr;
  if (instance == nullptr || dialog == nullptr) return BMP_ERR_ARGUMENT;
  DdmPrtData pair{};
  UiData* ui = uiGetUiData(dialog);
  if (ui == nullptr || ui->finfo == nullptr || !uiGetDdmPrtDataByHDlg(dialog, &pair)) return BMP_ERR_OTHER;
  LayoutOption option;
  const WORD read = bmp_GetLayoutOption(pair.devmode, dialog, &option);
  // Translates the reading codes into builder codes: missing data, 2, becomes 1 and a failed read,
  // 4, becomes 3.
  if (read != 0) return bmp_LayoutReadResult(read);
  // Models of tab design type 1 show no layout picture.
  if (qzLib_IsPCL6Driver(ui->finfo->main)) return BMP_ERR_BITMAP;
  LayoutIconFlags flags;
  // These two flags come from the driver and the dialog rather than from LayoutOption, so they are
  // passed to bmp_MakeLayoutParts separately.
  flags.fax = qzLib_IsFaxMode(ui->finfo->main, pair.devmode) != FALSE;
  flags.addPaperEx = uiCom_CheckCapability(ui, qzLib_CapabilityBit(kCapAddPaperEx)) != FALSE;
  LayoutParts parts;
  const WORD made = bmp_MakeLayoutParts(option, flags, &parts);
  if (made != 0) return made;
  HWND control = GetDlgItem(dialog, controlId);
  // The control's window is used when it exists, otherwise the dialog stands in, so the lack of a
  // control does not end the build.
  const WORD loaded = bmp_LoadLayoutParts(instance, resource_get_hInstance_forBitmap(),
                                          control != nullptr ? control : dialog, parts, layers, palette);
  // A missing bitmap drops only its layer: the picture is drawn without it.
  if (loaded == BMP_ERR_BITMAP && *layers != nullptr) return BMP_OK;
  return loaded;
}

// Works in two steps: the parts are collected from the device description and the current
// settings, then turned into layers. A failure while collecting is returned before a layer is
// made.
WORD bmp_MakeLayerHardware(HINSTANCE instance, HWND dialog, int controlId, BmpLayer** layers, HPALETTE* palette) {
  if (layers == nullptr || palette == nullptr) return BMP_ERR_ARGUMENT;
  *layers = nullptr;
  if (instance == nullptr || dialog == nullptr) return BMP_ERR_ARGUMENT;
  HWND control = GetDlgItem(dialog, controlId);
  DdmPrtData pair{};
  Finfo* finfo = uiGetCFileInfoByHDlg(dialog);
  if (control == nullptr || !uiGetDdmPrtDataByHDlg(dialog, &pair) || finfo == nullptr || finfo->main == nullptr)
    return BMP_ERR_OTHER;
  HardwareParts parts;
  // The companion is passed without a test of its own; only the main description is required
  // above.
  const WORD collected = bmp_CollectHardwareParts(finfo->main, finfo->companion, static_cast<WORD>(controlId),
                                                  bmp_HardwarePrinterFlags(finfo->main), pair.devmode,
                                                  pair.printerData, &parts);
  if (collected != 0) return collected;
  return bmp_HardwareLayers(instance, control, parts, layers, palette);
}

// Receives the picture window, not the dialog, and so takes the dialog from its parent. The
// unnamed control ID is not needed, because the bitmap depends on four settings only.
WORD bmp_MakeLayerGraphics(HINSTANCE instance, HWND window, int, const BYTE* devmode, BmpLayer** layers,
                           HPALETTE* palette) {
  if (layers == nullptr || palette == nullptr) return BMP_ERR_ARGUMENT;
  *layers = nullptr;
  if (instance == nullptr || window == nullptr || devmode == nullptr) return BMP_ERR_ARGUMENT;
  HWND dialog = GetParent(window);
  DdmPrtData pair{};
  if (!uiGetDdmPrtDataByHDlg(dialog, &pair)) return BMP_ERR_OTHER;
  GraphicsKey key;
  // The two arrays are paired by index, 270 with colorMode up to 293 with ddm293, so an entry
  // added to or moved in one needs the same change in the other and in the loop's limit.
  const WORD ids[4] = {270, 271, 390, 293};
  WORD* fields[4] = {&key.colorMode, &key.ddm271, &key.ddm390, &key.ddm293};
  for (int i = 0; i < 4; ++i) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR v = 0;
    // Read without the constraint check; the first setting that cannot be read ends the build.
    if (ddm_GetValue(ids[i], devmode, pair.printerData, &type, &size, &v) != 0) return BMP_ERR_SETTING;
    *fields[i] = static_cast<WORD>(v);
  }
  bool colourListed = false;
  // Only colour modes 0 and 3 depend on whether the selection list of setting 270 offers the value
  // 2. The other modes skip the search and do not need the list to exist.
  if (key.colorMode == 0 || key.colorMode == 3) {
    auto* sel = static_cast<SelInfo*>(
        uiComChainListSearch(uiData_GetTabSelInfo(uiGetUiData(dialog)), 270, UICOM_ANY_SUBKEY));
    if (sel == nullptr || sel->list == nullptr || sel->list->items == nullptr) return BMP_ERR_OTHER;
    for (int i = 0; i < sel->list->count; ++i)
      if (sel->list->items[i].value == 2) colourListed = true;
  }
  const DWORD id = bmp_GraphicsBitmapId(key, colourListed);
  // Windows resource IDs have 16 bits, so a larger number cannot name a bitmap.
  if (id == BMP_NO_BITMAP || id > 0xFFFF) return BMP_ERR_OTHER;
  // Room for two entries although there is one bitmap: bmp_DrawLayer gets no count, so the entry
  // after the picture ends the list.
  BmpLayer* list = bmp_AllocLayers(2);
  if (list == nullptr) return BMP_ERR_MEMORY;
  HBITMAP bitmap = nullptr;
  const WORD result = bmp_LoadBitmap(instance, window, id, palette, &bitmap);
  // The list is still local at this point and is freed here; the caller's pointer stays null.
  if (result != BMP_OK) {
    bmp_FreeBitmap(list);
    return result;
  }
  // The bitmap now belongs to the list, and with the next assignment the list belongs to the
  // caller, who frees both with bmp_FreeBitmap.
  list[0] = BmpLayer{bitmap, 0, 0};
  *layers = list;
  return BMP_OK;
}

// Finds the bitmap ID through the dialog's own control table: the dialog number leads to the
// table, and the control ID to the record in it.
WORD local_MakeLayerSingleBmp(HINSTANCE instance, HWND dialog, int controlId, BmpLayer** layers, HPALETTE* palette) {
  if (layers == nullptr || palette == nullptr) return BMP_ERR_ARGUMENT;
  *layers = nullptr;
  // -4 marks a missing answer. The dialog writes its number through the pointer, so the message is
  // sent, not posted; if the value is still -4 afterwards, the dialog did not answer.
  DWORD dlgNo = static_cast<DWORD>(-4);
  SendMessageW(dialog, BMP_WM_GETDLGNO, 0, reinterpret_cast<LPARAM>(&dlgNo));
  if (dlgNo == static_cast<DWORD>(-4)) return BMP_ERR_OTHER;
  const UiIdTbl* table = nullptr;
  int count = 0;
  if (!uiGetControlTblPtrAndNum(uiGetControlInfoByDlgNo(dialog, static_cast<int>(dlgNo)), &table, &count))
    return BMP_ERR_OTHER;
  const UiIdTbl* record = uiSameIdTbl(table, count, controlId);
  if (record == nullptr || record->typeTable == nullptr) return BMP_ERR_OTHER;
  // On this route typeTable points at a WORD with the bitmap ID, not at a UiBitmapTbl as for
  // records attached as a window property.
  const WORD bitmapId = *static_cast<const WORD*>(record->typeTable);
  return bmp_MakeLayerSingleBmp_BmpCtl(instance, dialog, controlId, bitmapId, layers, palette);
}

// Takes the logo from the device description instead of the resources. The picture's number is
// looked up first, then the record of that number is loaded, converted to a bitmap and freed.
WORD local_MakeLayerModelLogo(HINSTANCE instance, HWND, HWND picture, int, UiData* uiData, BmpLayer** layers,
                              HPALETTE* palette) {
  if (layers == nullptr || palette == nullptr) return BMP_ERR_ARGUMENT;
  *layers = nullptr;
  if (picture == nullptr || uiData == nullptr || uiData->finfo == nullptr || uiData->finfo->main == nullptr)
    return BMP_ERR_OTHER;
  // The device context is released at once; it only proves that the picture window can supply one
  // before the record is loaded.
  HDC dc = GetDC(picture);
  if (dc == nullptr) return BMP_ERR_OTHER;
  ReleaseDC(picture, dc);
  // The picture record is read here rather than by ddd_GetPrinterBitmap, to keep its length.
  WORD imageId = 0;
  if (ddd_GetPrinterInfo_orderedItem(uiData->finfo->main, 1, 2, 0, &imageId) != DDD_OK) return BMP_ERR_OTHER;
  void* record = nullptr;
  if (ddd_GetDataByIDX(DDD_READ_ALL, uiData->finfo->main, uiData->finfo->companion, 12, imageId, 0, &record) !=
          DDD_OK ||
      record == nullptr)
    return BMP_ERR_OTHER;
  auto* image = static_cast<DddImage*>(record);
  WORD result = BMP_ERR_OTHER;
  // A record without picture data keeps BMP_ERR_OTHER, while a failed allocation is reported as
  // BMP_ERR_MEMORY on the next line.
  BmpLayer* list = image->bitmap != nullptr ? bmp_AllocLayers(2) : nullptr;
  if (image->bitmap != nullptr && list == nullptr) result = BMP_ERR_MEMORY;
  if (list != nullptr) {
    HBITMAP bitmap = nullptr;
    // The stored length goes along so that the conversion can check the picture's headers against
    // the bytes really present.
    result = bmp_CreateDIBitmap(instance, picture, image->bitmap, image->bitmapSize, palette, &bitmap);
    if (result == BMP_OK) {
      list[0] = BmpLayer{bitmap, 0, 0};
      *layers = list;
    } else {
      bmp_FreeBitmap(list);
    }
  }
  // Reached on success and on failure once the record is loaded. It has to come after the
  // conversion, which reads the picture data through the record.
  ddd_Free(&record, 12);
  return result;
}
