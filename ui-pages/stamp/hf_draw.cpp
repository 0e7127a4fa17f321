/*
 * Draws stamp, header and footer texts on a printer device context and fills the header/footer
 * block when a document starts. _PrintStamp and _HeaderFooter read their settings from the devmode
 * and printer data, switch the renderer's mode on, and pass each text to PrintWaterMark.
 * PrintWaterMark measures the text in the selected font, adds the frame, lets the wml geometry lay
 * out the copies, and then draws them one by one. Sizes are in points until stpMakeLOGFONT or
 * MakeFramePen scales them to the resolution. Results are 1 for success and -1 for failure.
 */
#include "ui-pages/stamp/hf_draw.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/ordered_sprintf.h"
#include "core/common/qzlib_module.h"
#include "core/common/qzlib_system.h"
#include "core/common/wml_geometry.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "platform/base/byteorder.h"
#include "platform/base/codepage.h"
#include "platform/base/unicode.h"
#include "platform/system/resource.h"
#include "platform/system/timeutil.h"
#include "ui-pages/stamp/hf_text.h"

namespace {

constexpr WORD kDdmResolution = 0x0014, kDdmStampText = 0x012B, kDdmStampColour = 0x012D, kDdmStampFrame = 0x012E,
               kDdmStampPosition = 0x012F, kDdmStampFont = 0x0130, kDdmStampTiled = 0x0508, kDdmHfFont = 0x0165,
               kDdmHfColour = 0x0175, kDdmComposition = 0x0141, kDdmItemFirst = 0x0510;
constexpr DWORD kCapabilityNoComputer = 0x2000000;  // bit 25
constexpr DWORD kCapabilityPrintable = 0xFFFF0035;  // bit 53
constexpr int kUserNameUnits = 1024;
constexpr DWORD kComputerUnits = 256;

// ExtEscape gives 0 for an escape that is not supported and a negative value for an error; both
// become -1 here, so callers compare with 1.
int escape(HDC dc, ULONG code, const void* in, int inSize, void* out = nullptr, int outSize = 0) {
  return ExtEscape(dc, static_cast<int>(code), inSize, static_cast<LPCSTR>(in), outSize, static_cast<LPSTR>(out)) > 0
             ? 1
             : -1;
}
int setMode(HDC dc, ULONG code, DWORD mode) { return escape(dc, code, &mode, 4); }

DWORD number(WORD id, const BYTE* devmode, const BYTE* printerData, DWORD fallback = 0) {
  DWORD v = 0;
  return cdm_GetNumber(id, devmode, devmode ? KVTDM_FULL_SIZE : 0, printerData, &v) == 1 ? v : fallback;
}

// A text setting read inside its stored size.
std::u16string text(WORD id, const BYTE* devmode, const BYTE* printerData) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  std::u16string s;
  if (ddm_GetValue(id, devmode, printerData, &type, &size, &value) != 0 || value == 0) return s;
  const auto* p = reinterpret_cast<const WCHAR*>(value);
  for (DWORD i = 0; i < size / 2 && p[i] != 0; ++i) s.push_back(p[i]);
  return s;
}

// A font record setting: a LOGFONTW whose sizes are in points.
bool font(WORD id, const BYTE* devmode, const BYTE* printerData, LOGFONTW* out) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  *out = LOGFONTW{};
  if (ddm_GetValue(id, devmode, printerData, &type, &size, &value) != 0 || value == 0) return false;
  // A record shorter than LOGFONTW leaves the remaining fields at the zeros set above, and a
  // longer one is cut. The face name is then terminated by force, because the stored bytes may
  // fill it completely.
  std::memcpy(out, reinterpret_cast<const void*>(value), size < sizeof(LOGFONTW) ? size : sizeof(LOGFONTW));
  out->lfFaceName[LF_FACESIZE - 1] = 0;
  return true;
}

std::u16string resourceString(UINT id, int maxChars) {
  WCHAR buffer[64] = {};
  // The size given to LoadStringW includes the terminator, so a maxChars of 10 asks for 11 units.
  // The buffer caps every request at 63 characters.
  const int n = LoadStringW(resource_get_hInstance(), id, buffer, maxChars + 1 < 64 ? maxChars + 1 : 64);
  return n > 0 ? std::u16string(buffer, static_cast<std::size_t>(n)) : std::u16string();
}

LONG trunc(float v) { return static_cast<LONG>(v); }

// Maps a point inside the stamp's own box to its place on the page for the given copy. False means
// the geometry refused it, and out must not be used.
bool point(const WmlContext& ctx, float x, float y, LONG copy, WmlPoint* out) {
  const WmlPoint p{x, y};
  return wml_transPos(&ctx, &p, copy, out) == 0;
}

}  // namespace

// A negative height makes GDI match the character height instead of the cell height. 24 points at
// 600 dpi become -(24 * 600 / 72) = -200.
void stpMakeLOGFONT(int resolution, const LOGFONTW& font, LOGFONTW* out) {
  *out = font;
  out->lfHeight = -MulDiv(font.lfHeight, resolution, 72);
  out->lfWidth = -MulDiv(font.lfWidth, resolution, 72);
}

// DT_CALCRECT measures without drawing and uses the font selected in dc, so the scaled font must
// be selected first. The slant of an italic text leans out of the measured box: a height of 200
// adds about 53.6 to the width.
bool GetTextBBoxSize(HDC dc, const WCHAR* text, bool italic, float* width, float* height) {
  RECT r{0, 0, 0, 0};
  if (text == nullptr || DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_NOCLIP) == 0) return false;
  *height = static_cast<float>(r.bottom - r.top);
  *width = static_cast<float>(r.right - r.left);
  if (italic) *width += *height * STP_ITALIC_SLANT;
  return true;
}

// The pen grows with the font: 50 points at 600 dpi are 417 pixels after MulDiv's rounding, giving
// a pen of 25, or 29 for bold. Only a weight of exactly FW_BOLD takes the larger factor.
void MakeFramePen(COLORREF colour, const LOGFONTW& font, int resolution, LOGPEN* out) {
  const float factor = font.lfWeight == FW_BOLD ? 0.07f : 0.06f;
  const LONG width = trunc(static_cast<float>(MulDiv(font.lfHeight, resolution, 72)) * factor);
  *out = LOGPEN{PS_SOLID, POINT{width < 0 ? -width : width, 0}, colour};
}

// The rectangle leaves a fifth of the text size as margin plus one pen width: text 100 x 50 with
// pen 29 gives 149 x 89. The circle's diameter is the text's diagonal plus a pen width on both
// sides: 30 x 40 gives 50 + 58 = 108. An unknown frame returns false, which ends the drawing.
bool GetFrameBBoxSize(int frame, float textWidth, float textHeight, const LOGPEN& pen, float* width, float* height) {
  const float p = static_cast<float>(pen.lopnWidth.x);
  if (frame == STP_FRAME_RECT) {
    *width = textWidth * 1.2f + p;
    *height = textHeight * 1.2f + p;
    return true;
  }
  if (frame == STP_FRAME_CIRCLE) {
    *width = *height = std::sqrt(textWidth * textWidth + textHeight * textHeight) + 2 * p;
    return true;
  }
  return false;
}

bool GetImageableSize(const PescPageInfo& page, int areaFlag, float* width, float* height) {
  const FLOAT* r = areaFlag == 0 ? page.paper : page.printable;
  // The renderer's rectangles are outside input: nothing is laid out over one that is not usable.
  if (!pesc_RectUsable(areaFlag == 0 ? page.paper : page.printable)) return false;
  *width = std::fabs(r[2] - r[0]);
  *height = std::fabs(r[3] - r[1]);
  return true;
}

int PrintWaterMark(HDC dc, const PescPageInfo& page, int resolution, WORD position, const LOGFONTW& lf,
                   const WCHAR* text, COLORREF colour, int frame, int areaFlag) {
  if (dc == nullptr || text == nullptr) return -1;
  // The application's own state is saved before anything changes. Below, its mapping mode, text
  // alignment, viewport origin and clipping are replaced, so that they do not move or cut the
  // text.
  const int saved = SaveDC(dc);
  if (saved == 0) return -1;
  SetMapMode(dc, MM_TEXT);
  SetTextAlign(dc, 0);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetBkMode(dc, TRANSPARENT);
  SelectClipRgn(dc, nullptr);
  HFONT hfont = nullptr;
  HPEN hpen = nullptr;
  HGDIOBJ oldFont = nullptr, oldPen = nullptr, oldBrush = nullptr;
  // Each exit after SaveDC goes through here. The old objects are selected back before the pen and
  // font are deleted, since GDI objects must not be deleted while selected, and RestoreDC comes
  // last.
  auto done = [&](int result) {
    if (oldBrush != nullptr) SelectObject(dc, oldBrush);
    if (oldPen != nullptr) SelectObject(dc, oldPen);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    if (hpen != nullptr) DeleteObject(hpen);
    if (hfont != nullptr) DeleteObject(hfont);
    RestoreDC(dc, saved);
    return result;
  };
  LOGFONTW made;
  stpMakeLOGFONT(resolution, lf, &made);
  hfont = CreateFontIndirectW(&made);
  if (hfont == nullptr) return done(-1);
  oldFont = SelectObject(dc, hfont);
  float tw = 0, th = 0, aw = 0, ah = 0;
  if (!GetTextBBoxSize(dc, text, lf.lfItalic != 0, &tw, &th) || !GetImageableSize(page, areaFlag, &aw, &ah))
    return done(-1);
  POINT origin{};
  // The application may have moved the window origin. Adding it to the layout's offset below
  // cancels it: with an origin of 100, layout position 0 is drawn at logical 100, which is device
  // 0.
  GetWindowOrgEx(dc, &origin);
  float fw = tw, fh = th, ox = 0, oy = 0;
  LOGPEN pen{};
  if (frame != STP_FRAME_NONE) {
    MakeFramePen(colour, lf, resolution, &pen);
    if (!GetFrameBBoxSize(frame, tw, th, pen, &fw, &fh)) return done(-1);
    hpen = CreatePenIndirect(&pen);
    if (hpen == nullptr) return done(-1);
    oldPen = SelectObject(dc, hpen);
    oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    // The text is centred in its frame: a width of 100 in a frame of 149 starts at 24.5. Without a
    // frame both margins stay 0.
    ox = (fw - tw) / 2;
    oy = (fh - th) / 2;
  }
  const WmlSize area{aw, ah}, box{fw, fh};
  WmlContext ctx{};
  // lfEscapement counts tenths of a degree, so 450 becomes an angle of 45.
  const LONG copies = wml_create_wmc(&area, &box, static_cast<SHORT>(lf.lfEscapement / 10), frame, position, &ctx);
  // The page comes from the renderer: a layout of more copies than any page holds draws nothing.
  if (copies < 0 || copies > STP_MAX_COPIES) return done(-1);
  ctx.offset.x += static_cast<float>(origin.x);
  ctx.offset.y += static_cast<float>(origin.y);
  SetROP2(dc, R2_COPYPEN);
  SetTextColor(dc, colour);
  const int length = lstrlenW(text);
  // The first copy is the reference for the offsets sent to the renderer. With no copies at all
  // the loop is skipped and the result is still 1.
  WmlPoint first{};
  if (copies > 0 && !point(ctx, ox, oy, 0, &first)) return done(-1);
  // GDI centres a pen on the outline, so the frame is drawn half a pen inside its box. For a width
  // of 149 and a pen of 29 the outline runs from 14 to 134.
  const LONG p = pen.lopnWidth.x, h = p / 2;
  for (LONG i = 0; i < copies; ++i) {
    WmlPoint at{};
    if (!point(ctx, ox, oy, i, &at)) return done(-1);
    LONG off[2] = {0, 0};
    bool send = false;
    // Position 0 is the tiled layout: each copy sends its distance from the first one, so the
    // first sends 0, 0.
    if (position == 0) {
      off[0] = trunc(at.x - first.x);
      off[1] = trunc(at.y - first.y);
      send = true;
    } else if (areaFlag == 0) {
      off[0] = trunc(first.x);
      off[1] = trunc(first.y);
      send = true;
    }
    if (send) {
      // The renderer takes the offset as two little-endian 32-bit values, x then y. It is sent
      // before the text, because it has to apply to the copy that follows.
      BYTE in[8];
      le_put32(in, static_cast<DWORD>(off[0]));
      le_put32(in + 4, static_cast<DWORD>(off[1]));
      if (escape(dc, ESC_SetPaperOffset, in, 8) != 1) return done(-1);
    }
    float tx = at.x, ty = at.y;
    // The renderer already adds the offset, so it comes off the drawing position again. Only whole
    // pixels were sent: a copy at 350.7 with offset 350 is drawn at 0.7, truncated to 0.
    if (areaFlag == 0) tx -= static_cast<float>(off[0]), ty -= static_cast<float>(off[1]);
    if (!TextOutW(dc, trunc(tx), trunc(ty), text, length)) return done(-1);
    if (frame == STP_FRAME_NONE) continue;
    const LONG dx = position == 0 ? off[0] : 0, dy = position == 0 ? off[1] : 0;
    if (frame == STP_FRAME_RECT) {
      // All four corners are mapped one by one, so that the rectangle turns with a rotated text.
      const float corners[4][2] = {{float(h), float(h)},
                                   {float(h) + fw - float(p), float(h)},
                                   {float(h) + fw - float(p), float(h) + fh - float(p)},
                                   {float(h), float(h) + fh - float(p)}};
      POINT pts[4];
      for (int k = 0; k < 4; ++k) {
        WmlPoint c{};
        if (!point(ctx, corners[k][0], corners[k][1], i, &c)) return done(-1);
        pts[k] = POINT{trunc(c.x) - dx, trunc(c.y) - dy};
      }
      if (!Polygon(dc, pts, 4)) return done(-1);
    } else {
      // A circle looks the same at any angle, so only its centre is mapped and the ellipse is
      // built around it, half a pen inside the box.
      WmlPoint c{};
      if (!point(ctx, fw / 2, fh / 2, i, &c)) return done(-1);
      if (!Ellipse(dc, trunc(c.x - fw / 2 + float(h)) - dx, trunc(c.y - fh / 2 + float(h)) - dy,
                   trunc(c.x + fw / 2 - float(h)) - dx, trunc(c.y + fh / 2 - float(h)) - dy))
        return done(-1);
    }
  }
  return done(1);
}

int _PrintStamp(HDC dc, const BYTE* devmode, const BYTE* printerData, const PescPageInfo& page) {
  if (dc == nullptr) return -1;
  int result = setMode(dc, ESC_GetSetStampMode, 1);
  if (result == 1) {
    const bool tiled = number(kDdmStampTiled, devmode, printerData) != 0;
    // Tiling overrides the stored position with 0, which PrintWaterMark takes as tiled. It also
    // selects the paper rectangle below, while a placed stamp uses the printable one.
    const WORD position = tiled ? 0 : static_cast<WORD>(number(kDdmStampPosition, devmode, printerData));
    LOGFONTW lf{};
    const std::u16string stamp = text(kDdmStampText, devmode, printerData);
    if (!font(kDdmStampFont, devmode, printerData, &lf)) {
      result = -1;
    } else {
      result = PrintWaterMark(dc, page, static_cast<int>(number(kDdmResolution, devmode, printerData, 600)), position,
                              lf, stamp.c_str(), static_cast<COLORREF>(number(kDdmStampColour, devmode, printerData)),
                              static_cast<int>(number(kDdmStampFrame, devmode, printerData)), tiled ? 0 : 1);
    }
  }
  // The renderer never stays in stamp mode.
  setMode(dc, ESC_GetSetStampMode, 0);
  return result;
}

int _HeaderFooter(HANDLE, HDC dc, const BYTE* devmode, const BYTE* printerData, const PescPageInfo& page, Finfo* ddd) {
  if (dc == nullptr) return -1;
  PescHeaderFooter block{};
  if (escape(dc, ESC_GetHeaderFooter, nullptr, 0, &block, sizeof block) != 1) return -1;
  // A block that is off counts as success, and returning here leaves the header mode untouched.
  if (block.on == 0) return 1;
  if (setMode(dc, ESC_GetSetHeaderMode, 1) != 1) {
    setMode(dc, ESC_GetSetHeaderMode, 0);
    return -1;
  }
  const COLORREF colour = static_cast<COLORREF>(number(kDdmHfColour, devmode, printerData));
  const int resolution = static_cast<int>(number(kDdmResolution, devmode, printerData, 600));
  LOGFONTW lf{};
  int result = font(kDdmHfFont, devmode, printerData, &lf) ? 1 : -1;
  const std::u16string suffix = resourceString(HF_IDS_PAGE_SUFFIX, 10);
  // The printable rectangle is used only when the composition setting is 2 and the printer has the
  // capability; otherwise the lines are laid out over the paper.
  const int area = number(kDdmComposition, devmode, printerData) == 2 && ddd != nullptr &&
                           qzLib_CheckCapability_Indirect(ddd->main, kCapabilityPrintable)
                       ? 1
                       : 0;
  if (result == 1) {
    // The first line that fails stops the rest, but control still reaches the closing escape. A
    // block without lines keeps the result 1.
    for (const HfLine& line : hf_ComposeLines(block, suffix)) {
      result = PrintWaterMark(dc, page, resolution, line.position, lf, line.text.c_str(), colour, STP_FRAME_NONE, area);
      if (result == -1) break;
    }
  }
  setMode(dc, ESC_GetSetHeaderMode, 0);
  return result;
}

int _HeaderFooterStartDocProc(PescHeaderFooter* block, HANDLE, HDC, const BYTE* devmode, const BYTE* printerData,
                              const WCHAR* documentName, Finfo* ddd) {
  if (block == nullptr) return 1;
  // Items 0 to 5 are user, user with computer, document name, page number, date and time, the
  // order hf_ComposeLines uses. Only a value of exactly 1 turns an item on.
  auto on = [&](int item) { return number(static_cast<WORD>(kDdmItemFirst + item), devmode, printerData) == 1; };
  DWORD flag = 0;
  std::vector<WCHAR> user(kUserNameUnits, 0);
  bool haveUser = false;
  // Items 0 and 1 share this buffer, and haveUser keeps the name from being read twice. A failed
  // read leaves an empty name.
  auto readUser = [&] {
    DWORD units = kUserNameUnits - 1;
    if (!qzLib_GetUserName(user.data(), &units)) user[0] = 0;
    user[kUserNameUnits - 1] = 0;
    haveUser = true;
  };
  // Cleared first, so an item that is off leaves an empty text and nothing from an earlier
  // document.
  std::memset(block->userName, 0, sizeof block->userName);
  std::memset(block->userComputer, 0, sizeof block->userComputer);
  std::memset(block->docName, 0, sizeof block->docName);
  std::memset(block->date, 0, sizeof block->date);
  std::memset(block->time, 0, sizeof block->time);
  if (on(0)) {
    readUser();
    _WStringCopy(user.data(), block->userName, HF_USER_LIMIT);
    flag = 1;
  }
  if (on(1)) {
    if (!haveUser) readUser();
    std::u16string both = user.data();
    // With the capability set, the item holds the user name alone; otherwise it becomes
    // user\computer, with HF_UNKNOWN_HOST when the computer name cannot be read.
    if (ddd == nullptr || !qzLib_CheckCapability_Indirect(ddd->main, kCapabilityNoComputer)) {
      WCHAR computer[kComputerUnits] = {};
      DWORD units = kComputerUnits;
      both += u"\\";
      both += GetComputerNameW(computer, &units) ? std::u16string(computer) : std::u16string(HF_UNKNOWN_HOST);
    }
    _WStringCopy(both.c_str(), block->userComputer, HF_USER_COMPUTER_LIMIT);
    flag = 1;
  }
  if (on(2)) {
    if (documentName != nullptr) lstrcpynW(block->docName, documentName, PESC_DOCNAME_UNITS);
    flag = 1;
  }
  // The page number has no text to prepare here; hf_ComposeLines builds it from the block's
  // pageNumber.
  if (on(3)) flag = 1;
  const bool date = on(4), time = on(5);
  if (date || time) {
    SYSTEMTIME now{};
    // The clock is read once, so date and time belong to the same moment.
    GetLocalTime(&now);
    if (date) {
      WCHAR order[8] = {};
      int o = 2;
      if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IDATE, order, 8) > 0) {
        // LOCALE_IDATE is 0 for month-day-year, 1 for day-month-year and 2 for year-month-day. A
        // failed query or any other value falls back to 2.
        o = order[0] >= u'0' && order[0] <= u'9' ? order[0] - u'0' : 2;
        if (o > 2) o = 2;
      }
      const std::u16string format = resourceString(o == 0   ? HF_IDS_DATE_MDY
                                                   : o == 1 ? HF_IDS_DATE_DMY
                                                            : HF_IDS_DATE_YMD,
                                                   12);
      WCHAR mm[3], dd[3];
      // Month and day always get two digits: 9 becomes 09.
      mm[0] = static_cast<WCHAR>(u'0' + now.wMonth / 10 % 10), mm[1] = static_cast<WCHAR>(u'0' + now.wMonth % 10);
      dd[0] = static_cast<WCHAR>(u'0' + now.wDay / 10 % 10), dd[1] = static_cast<WCHAR>(u'0' + now.wDay % 10);
      mm[2] = dd[2] = 0;
      // The arguments stay in the order year, month, day; the resource string picks them by
      // number, so each locale can arrange them differently.
      const OrderedArg args[] = {{nullptr, now.wYear}, {mm, 0}, {dd, 0}};
      // The field holds its terminator: at most 10 characters go in.
      OrderedSprintfArgs(block->date, 11, format.c_str(), args, 3);
      block->date[10] = 0;
    }
    if (time) {
      const std::u16string format = resourceString(HF_IDS_TIME, 10);
      const OrderedArg args[] = {{nullptr, now.wHour}, {nullptr, now.wMinute}};
      OrderedSprintfArgs(block->time, 6, format.c_str(), args, 2);
      block->time[5] = 0;
    }
    flag = 1;
  }
  block->on = flag;
  return 1;
}
