// The stamp preview's painter: one memory picture per WM_PAINT, copied to
// the window only when every step worked, so a failed paint leaves the
// window as it was.
#include <cstring>

#include "core/common/qzlib_module.h"
#include "core/settings/ddm_value.h"
#include "ui-framework/common/uicom_units.h"
#include "ui-framework/data/uicom_font.h"
#include "ui-framework/frame/uiframe.h"
#include "ui-framework/preview/preview_background.h"
#include "ui-framework/preview/preview_draw.h"
#include "ui-pages/stamp/hf_draw.h"
#include "ui-pages/stamppreview/stamp_preview.h"

namespace {

// 1451 (Stamp tab) fills with value 0; 1453 and 1470 (stamp dialogs) with the button face.
constexpr int kStampTab = 1451, kStampEdit = 1470;

// One setting to read: its id and the type the stored value must have.
struct Want {
  WORD id;
  WORD type;  // 0: any number
};

// The value is pointer-sized because the text settings come back as an address in the same
// variable. A value of the wrong type counts as a failed read, although *value has been written by
// then.
bool ReadNumber(const BYTE* devmode, const BYTE* printerData, Want w, DWORD_PTR* value) {
  WORD type = 0;
  DWORD size = 0;
  if (ddm_GetValue(w.id, devmode, printerData, &type, &size, value) != 0) return false;
  return w.type == 0 || type == w.type;
}

// Gives 0 for anything that is not a notification with a header, so the caller can compare the
// result with PSN_SETACTIVE without checking the message first.
UINT NotifyCode(UINT message, LPARAM lParam) {
  if (message != WM_NOTIFY || lParam == 0) return 0;
  return reinterpret_cast<const NMHDR*>(lParam)->code;
}

}  // namespace

// Collects into a local and assigns at the end, so a failed read leaves *out as it was. The name
// and text are kept as the addresses ddm_GetValue returned; they must stay valid for as long as
// the settings are used.
bool stamp_ReadSettings(const BYTE* devmode, const BYTE* printerData, StampPreviewSettings* out) {
  if (devmode == nullptr || out == nullptr) return false;
  StampPreviewSettings s;
  DWORD_PTR v = 0;
  if (!ReadNumber(devmode, printerData, {7, 2}, &v)) return false;
  s.orientation = static_cast<SHORT>(v);
  if (!ReadNumber(devmode, printerData, {20, 2}, &v)) return false;
  s.resolution = static_cast<SHORT>(v);
  if (!ReadNumber(devmode, printerData, {297, 6}, &v)) return false;
  s.name = reinterpret_cast<const WCHAR*>(v);
  if (!ReadNumber(devmode, printerData, {299, 6}, &v)) return false;
  s.text = reinterpret_cast<const WCHAR*>(v);
  if (!ReadNumber(devmode, printerData, {301, 0}, &v)) return false;
  s.freeColour = static_cast<COLORREF>(v);
  // got[i] belongs to numbers[i], and the assignments below pick the values by index, so a new
  // entry has to be added to both in the same place.
  const Want numbers[] = {{302, 3}, {303, 3}, {306, 10}, {307, 10}, {308, 8}, {311, 10}, {319, 10}, {1287, 1}, {1288, 1}};
  DWORD_PTR got[9] = {};
  for (int i = 0; i < 9; ++i)
    if (!ReadNumber(devmode, printerData, numbers[i], &got[i])) return false;
  s.frame = static_cast<WORD>(got[0]);
  s.position = static_cast<WORD>(got[1]);
  s.height = static_cast<DWORD>(got[2]);
  s.weight = static_cast<DWORD>(got[3]);
  s.italic = static_cast<BYTE>(got[4]);
  s.angle = static_cast<LONG>(static_cast<DWORD>(got[5]));
  s.width = static_cast<DWORD>(got[6]);
  s.light = got[7] != 0 ? 1 : 0;
  s.tile = got[8] != 0 ? 1 : 0;
  *out = s;
  return true;
}

// On success the caller owns the palette and must delete it once it is selected into no device
// context. Since the colours come from stamp_PreviewBase, a bad resolution or frame kind fails
// here too.
BOOL uiStamp_GetColorPalette(const BYTE* devmode, UiData* uiData, COLORREF* colour, HPALETTE* palette) {
  if (devmode == nullptr || uiData == nullptr || colour == nullptr || palette == nullptr) return FALSE;
  StampPreviewSettings s;
  if (!stamp_ReadSettings(devmode, nullptr, &s)) return FALSE;
  StampPreviewBase base;
  if (!stamp_PreviewBase(s, uiCom_IsUiGray(devmode, uiData->finfo) == 1, &base)) return FALSE;
  // LOGPALETTE declares room for a single entry; this block has the same two leading WORDs
  // followed by all 16 entries, so it can be passed in its place.
  struct {
    WORD version;
    WORD count;
    PALETTEENTRY entries[STAMP_PALETTE_SIZE];
  } block{0x300, STAMP_PALETTE_SIZE, {}};
  std::memcpy(block.entries, base.palette, sizeof(block.entries));
  HPALETTE made = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&block));
  if (made == nullptr) return FALSE;
  *colour = base.colour;
  *palette = made;
  return TRUE;
}

BOOL uiStamp_DrawPaper(HINSTANCE instance, HWND window, HDC dc, const RECT* rect, SHORT orientation,
                       COLORREF background) {
  if (instance == nullptr || dc == nullptr || rect == nullptr) return FALSE;
  const bool portrait = orientation == 1;
  BmpLayer* layers = bmp_AllocLayers(2);
  if (layers == nullptr) return FALSE;
  HPALETTE palette = nullptr;
  HBITMAP paper = nullptr;
  if (bmp_LoadBitmap(instance, window, portrait ? STAMP_PAPER_PORTRAIT : STAMP_PAPER_LANDSCAPE, &palette, &paper) !=
      BMP_OK) {
    bmp_FreeBitmap(layers);
    return FALSE;
  }
  // The same bitmap position as bitmapAt in stamp_PreviewBase; change them together. The layout
  // origin lies 2 pixels further in on both axes, (42, 7) against (40, 5) in portrait.
  layers[0] = BmpLayer{paper, portrait ? 40 : 5, portrait ? 5 : 40};
  const WORD drawn = bmp_DrawLayerOnSpecifiedDC(instance, window, dc, rect, layers, nullptr, TRUE, TRUE, background);
  bmp_FreeBitmap(layers);
  if (palette != nullptr) DeleteObject(palette);
  return drawn == BMP_OK ? TRUE : FALSE;
}

namespace {

// Everything one paint makes, released in reverse order on every path.
struct PaintState {
  HWND window = nullptr;
  PAINTSTRUCT ps{};
  HDC paint = nullptr;
  HDC mem = nullptr;
  HPALETTE palette = nullptr, oldPaintPalette = nullptr, oldMemPalette = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  HFONT font = nullptr;
  HGDIOBJ oldFont = nullptr;
  HRGN clip = nullptr;
  // GDI does not delete an object that is still selected, so the old objects go back into the
  // memory context and it is deleted before the font, bitmap and palette. EndPaint comes last
  // because the paint context must still be valid when its old palette is restored.
  ~PaintState() {
    if (mem != nullptr) {
      SelectClipRgn(mem, nullptr);
      if (oldFont != nullptr) SelectObject(mem, oldFont);
      if (oldMemPalette != nullptr) SelectPalette(mem, oldMemPalette, FALSE);
      if (oldBitmap != nullptr) SelectObject(mem, oldBitmap);
      DeleteDC(mem);
    }
    if (oldPaintPalette != nullptr) SelectPalette(paint, oldPaintPalette, FALSE);
    if (clip != nullptr) DeleteObject(clip);
    if (font != nullptr) DeleteObject(font);
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (palette != nullptr) DeleteObject(palette);
    if (paint != nullptr) EndPaint(window, &ps);
  }
};

// The hollow brush keeps the inside unfilled; the text of the copy is already drawn when its frame
// follows. base.colour is a palette index, so the palette must be selected into dc beforehand.
bool DrawFrame(HDC dc, const StampPreviewSettings& s, const StampPreviewBase& base, const StampCopy& c) {
  const LOGPEN lp{PS_SOLID, POINT{base.penWidth, 0}, base.colour};
  HPEN pen = CreatePenIndirect(&lp);
  const LOGBRUSH lb{BS_HOLLOW, 0, 0};
  HBRUSH brush = CreateBrushIndirect(&lb);
  bool ok = pen != nullptr && brush != nullptr;
  if (ok) {
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    // Anything but 1 is drawn as the circle. That holds because the caller skips frame 0 and
    // stamp_PreviewBase refuses kinds above 2.
    ok = s.frame == 1 ? Polygon(dc, c.corner, 4) != FALSE
                      : Ellipse(dc, c.ellipse.left, c.ellipse.top, c.ellipse.right, c.ellipse.bottom) != FALSE;
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
  }
  if (pen != nullptr) DeleteObject(pen);
  if (brush != nullptr) DeleteObject(brush);
  return ok;
}

// The paint itself; false leaves the window as it was.
bool Paint(HWND window, HWND dialog, int controlId, UiData* ui) {
  // Declared first so that its destructor cleans up on each early return below, whatever has been
  // made by then.
  PaintState st;
  st.window = window;
  st.paint = BeginPaint(window, &st.ps);
  if (st.paint == nullptr) return false;
  RECT client{};
  GetClientRect(window, &client);
  st.mem = CreateCompatibleDC(st.paint);
  if (st.mem == nullptr) return false;
  const COLORREF background = controlId == kStampTab ? 0 : GetSysColor(COLOR_BTNFACE);
  DdmPrtData pair{};
  if (!uiGetDdmPrtDataByHDlg(dialog, &pair) || pair.devmode == nullptr) return false;
  COLORREF colour = 0;
  if (!uiStamp_GetColorPalette(pair.devmode, ui, &colour, &st.palette)) return false;
  st.oldPaintPalette = SelectPalette(st.paint, st.palette, FALSE);
  // Both contexts get the palette before anything is drawn, because the text and pen colour is an
  // index into the selected palette rather than an RGB value.
  st.oldMemPalette = SelectPalette(st.mem, st.palette, FALSE);
  RealizePalette(st.mem);
  // Made from the paint context: a new memory context holds a 1 x 1 monochrome bitmap, and a
  // bitmap compatible with that would have no colours.
  st.bitmap = CreateCompatibleBitmap(st.paint, client.right, client.bottom);
  if (st.bitmap == nullptr) return false;
  st.oldBitmap = SelectObject(st.mem, st.bitmap);
  StampPreviewSettings s;
  StampPreviewBase base;
  if (!stamp_ReadSettings(pair.devmode, pair.printerData, &s) ||
      !stamp_PreviewBase(s, uiCom_IsUiGray(pair.devmode, ui->finfo) == 1, &base))
    return false;
  if (!uiStamp_DrawPaper(resource_get_hInstance_forBitmap(), window, st.mem, &client, s.orientation, background))
    return false;
  // A stamp without a name or text is no failure: the block is skipped and the bare paper is still
  // copied to the window.
  if (s.name != nullptr && s.name[0] != 0 && s.text != nullptr && s.text[0] != 0) {
    const UiLogFontList list{ui->stampFontCount, ui->stampFonts};
    int status = 0;
    BYTE charset = 0, pitch = 0;
    const LOGFONTW* stampFont = uiCom_GetLogFont(dialog, &list, 305, &status, &charset, &pitch);
    if (stampFont == nullptr) return false;
    const LOGFONTW lf = stamp_PreviewFont(base, *stampFont);
    // The points from stamp_PreviewCopies are the top left of the text box, so the alignment must
    // match. The transparent mode keeps a copy's background from covering the paper or
    // neighbouring copies.
    SetTextAlign(st.mem, TA_LEFT | TA_TOP);
    SetTextColor(st.mem, colour);
    SetBkMode(st.mem, TRANSPARENT);
    st.font = CreateFontIndirectW(&lf);
    if (st.font == nullptr) return false;
    st.oldFont = SelectObject(st.mem, st.font);
    float tw = 0, th = 0;
    // Measures with the font selected just above; the frame box, the offsets and the number of
    // tiled copies all follow from this size.
    if (!GetTextBBoxSize(st.mem, s.text, s.italic != 0, &tw, &th)) return false;
    // Set only after the paper is drawn, since the background around it lies outside this region.
    // In portrait it covers x 42 to 147 and y 7 to 157, the right and bottom edges being
    // exclusive.
    st.clip = CreateRectRgn(static_cast<int>(base.origin[0]), static_cast<int>(base.origin[1]),
                            static_cast<int>(base.origin[0] + base.size[0]),
                            static_cast<int>(base.origin[1] + base.size[1]));
    if (st.clip == nullptr || SelectClipRgn(st.mem, st.clip) == ERROR) return false;
    StampLayout layout;
    if (!stamp_PreviewCopies(base, s, tw, th, &layout)) return false;
    const int length = static_cast<int>(std::char_traits<char16_t>::length(s.text));
    for (const StampCopy& c : layout.copies) {
      if (!TextOutW(st.mem, c.text.x, c.text.y, s.text, length)) return false;
      if (s.frame != 0 && !DrawFrame(st.mem, s, base, c)) return false;
    }
  }
  SelectClipRgn(st.mem, nullptr);
  return BitBlt(st.paint, 0, 0, client.right, client.bottom, st.mem, 0, 0, SRCCOPY) != FALSE;
}

}  // namespace

LRESULT uiStampDraw(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const int controlId = GetDlgCtrlID(window);
  HWND dialog = GetParent(window);
  UiData* ui = dialog != nullptr ? uiGetUiData(dialog) : nullptr;
  if (controlId == 0 || dialog == nullptr || ui == nullptr) return 0;
  // The newer build retakes the Stamp tab preview's saved background at each erase.
  if (message == WM_ERASEBKGND && controlId == kStampTab && uiData_IsNewerBuild(ui))
    bmp_ResetControlBackground(ui, kStampTab, window, TRUE);
  // PaintState is destroyed inside Paint, so EndPaint has already run when the saved procedure
  // receives the same WM_PAINT.
  if (message == WM_PAINT && !Paint(window, dialog, controlId, ui)) return 0;
  WNDPROC saved = ui->stampWndProc;
  // Calling itself as the saved procedure would recurse without end, so that case and a missing
  // one go to the default procedure.
  if (saved == nullptr || saved == uiStampDraw) return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(saved, window, message, wParam, lParam);
}

LRESULT uiStampPreview(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl* record, const void*) {
  if (info == nullptr || record == nullptr) return 0;
  HWND dialog = info->dlg;
  HWND picture = GetDlgItem(dialog, record->ctlId);
  if (message == WM_INITDIALOG) {
    UiData* ui = uiGetUiData(dialog);
    if (picture == nullptr || ui == nullptr) return 0;
    const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(picture, GWLP_WNDPROC));
    if (current == uiStampDraw) return 0;  // never its own saved procedure
    // The first picture subclassed supplies the saved procedure, and later ones with the same
    // UiData share it. It is stored before the window procedure is swapped, because uiStampDraw
    // looks it up for the messages it passes on.
    if (ui->stampWndProc == nullptr) {
      ui->stampWndProc = current;
      ui->stampReplaceProc = uiStampDraw;
    }
    SetWindowLongPtrW(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(uiStampDraw));
  } else if (NotifyCode(message, lParam) == PSN_SETACTIVE || message == UI_WM_UPDATE ||
             (message == WM_PAINT && record->ctlId == kStampEdit)) {
    // A repaint is enough to show changed settings, as Paint reads them from the devmode afresh.
    bmp_SendWmPaintMsg(dialog, record->ctlId);
  }
  return 0;
}
