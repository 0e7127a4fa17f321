/*
 * Shows the version dialog: product name, version text and a special comment, gathered from the
 * printer description, the resource strings and the preconfiguration file. uiDlgVersion takes the
 * framework's handler for a message and puts its own in place for three of them. Initialising
 * fills the comment, painting makes the fonts and sets the two texts, and destroying deletes the
 * fonts. The fonts live as window properties, so each dialog window has its own, while the build
 * set through uiDlgVersion_SetBuild is shared by all windows and read whenever the version text is
 * composed.
 */
#include "ui-pages/printer/prn_version.h"

#include <cstdlib>
#include <string>

#include "core/common/ordered_sprintf.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/devmode/cddd.h"
#include "core/devmode/kvtdevmode.h"
#include "core/devmode/preconfig_file.h"
#include "core/settings/ddm_value.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/data/uidata.h"

namespace {

constexpr UINT kStrAccounting = 493;
constexpr UINT kStrComment = 491;
constexpr UINT kStrVersionFormat = 490;
constexpr UINT kStrCopyright = 384;
constexpr UINT kStrBuildName = 5146;
constexpr UINT kStrProductFace = 5182, kStrProductPoints = 5183;
constexpr UINT kStrVersionFace = 5185, kStrVersionPoints = 5186;
constexpr UINT kStrCharset = 1790;
constexpr WORD kInfoProduct = 38, kInfoVersionName = 31, kInfoMaker = 32;
constexpr int kStringRoom = 127;
constexpr const char16_t* kPropProduct = u"ZkVersionProductFont";
constexpr const char16_t* kPropVersion = u"ZkVersionVersionFont";

DmBuild g_build = DmBuild::Older;

// An empty string counts as missing, so callers have one test for falling back or leaving a part
// out.
bool local_String(UINT id, std::u16string* out) {
  return uiCom_LoadString(uiGetDlgHInst(), id, out, kStringRoom) && !out->empty();
}

bool local_InfoString(Finfo* finfo, WORD item, std::u16string* out) {
  if (finfo == nullptr || finfo->main == nullptr) return false;
  WCHAR* text = nullptr;
  const bool ok = ddd_GetPrinterInfo_orderedString(finfo->main, item, 0, &text) == 0 && text != nullptr;
  if (ok) *out = text;
  // Freed whenever a block came back, even if the call reported an error; `out` already has its
  // own copy.
  if (text != nullptr) dddFreeBlock(text);
  return ok;
}

// False for missing data, an id that cannot be read and a value of 0 alike.
bool local_Number(const BYTE* printerData, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  return printerData != nullptr && ddm_GetValue(id, nullptr, printerData, &type, &size, &value) == DDM_OK &&
         value != 0;
}

// Joins up to three parts in a fixed order, with a line break only between parts that exist: with
// the first and third present the text is "first\r\nthird". The accounting line needs both numbers
// to be non-zero.
void local_DspSpecialComment(HWND dialog, Finfo* finfo, const BYTE* printerData) {
  std::u16string parts[3];
  bool have[3] = {};
  if (local_Number(printerData, 0x1021) && local_Number(printerData, 0x1421))
    have[0] = local_String(kStrAccounting, &parts[0]);
  have[1] = local_String(kStrComment, &parts[1]);
  if (WCHAR* path = PreConfig_GetPreConfigFileName(finfo); path != nullptr) {
    WORD error = 0;
    if (WCHAR* model = cdddGetModelName(finfo, &error); model != nullptr) {
      if (WCHAR* comment = PreConfig_GetPrCfgVersionComment(model, path); comment != nullptr) {
        parts[2] = comment;
        have[2] = !parts[2].empty();
        // The path and the comment go back with free, the model name with dddFreeBlock; the two
        // must not be swapped.
        std::free(comment);
      }
      dddFreeBlock(model);
    }
    std::free(path);
  }
  std::u16string text;
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    if (!have[i]) continue;
    if (any) text += u"\r\n";
    text += parts[i];
    any = true;
  }
  if (!any) {
    ShowWindow(GetDlgItem(dialog, PRNDLG_VER_COMMENT), SW_HIDE);
    return;
  }
  // A comment longer than the control's room is cut there.
  if (text.size() > PRNDLG_VER_COMMENT_CHARS) text.resize(PRNDLG_VER_COMMENT_CHARS);
  SetDlgItemTextW(dialog, PRNDLG_VER_COMMENT, text.c_str());
}

// The font of a part: the template font at `points` and `weight`, then the
// resource file's face, size and character set where it gives them.
HFONT local_MakeFont(HWND dialog, int points, LONG weight, UINT faceId, UINT pointsId) {
  HDC dc = GetDC(dialog);
  // Without a device context the usual 96 dots per inch are assumed.
  const int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc != nullptr) ReleaseDC(dialog, dc);
  LOGFONTW font{};
  // Six characters: the five of "Arial" and the terminating null.
  std::char_traits<char16_t>::copy(font.lfFaceName, u"Arial", 6);
  font.lfWeight = weight;
  font.lfCharSet = 0;
  // A negative height asks for character height rather than cell height. 18 points at 96 dpi give
  // -(18 * 96 / 72) = -24.
  font.lfHeight = -(points * dpi / 72);
  std::u16string s;
  // A face name must leave room for the terminator; a longer one is ignored and Arial stays.
  if (local_String(faceId, &s) && s.size() < LF_FACESIZE) {
    std::char_traits<char16_t>::copy(font.lfFaceName, s.c_str(), s.size());
    font.lfFaceName[s.size()] = 0;
  }
  if (local_String(pointsId, &s)) {
    DWORD n = 0;
    const std::string narrow(s.begin(), s.end());
    // Only 1 to 999 points are taken; otherwise the height computed from `points` stays.
    if (uiComAtoDW(narrow.c_str(), &n) && n > 0 && n < 1000) font.lfHeight = -(static_cast<int>(n) * dpi / 72);
  }
  if (local_String(kStrCharset, &s)) {
    DWORD n = 0;
    const std::string narrow(s.begin(), s.end());
    // The limit of 255 keeps the cast to a byte lossless. 128, SHIFTJIS_CHARSET, is passed over,
    // which leaves character set 0.
    if (uiComAtoDW(narrow.c_str(), &n) && n < 256 && n != 128) font.lfCharSet = static_cast<BYTE>(n);
  }
  return CreateFontIndirectW(&font);
}

// The newer build puts what hosts the sheet where the older has 0, and marks
// a sheet that stores printer-wide with a "." after the number.
std::u16string local_VersionNumber(Finfo* finfo, int hostAnswer) {
  std::u16string format;
  // An empty result tells the paint handler to leave the version text alone.
  if (!local_String(kStrVersionFormat, &format)) return {};
  const int minor = g_build == DmBuild::Newer ? 10 : 6;
  LONG dddVersion = finfo != nullptr && finfo->main != nullptr ? finfo->main->formatVersion : 0;
  const DWORD raw = static_cast<DWORD>(dddVersion);
  // When the top byte is 1 and the next is 0, only the low 16 bits are shown: 0x01000203 becomes
  // 515. Other values pass unchanged.
  if ((raw >> 24) == 1 && ((raw >> 16) & 0xFF) == 0) dddVersion = static_cast<LONG>(raw & 0xFFFF);
  std::u16string buildName;
  local_String(kStrBuildName, &buildName);
  WCHAR text[256] = {};
  // An unasked host is treated as in the older build: 0 in the text and no "." at the end.
  const bool newer = g_build == DmBuild::Newer && hostAnswer != UI_HOST_UNASKED;
  OrderedSprintf(text, 256, format.c_str(), 1, 0, minor, 1, static_cast<int>(dddVersion), buildName.c_str(),
                 newer ? hostAnswer : 0, u"02060302");
  std::u16string number = text;
  if (newer && hostAnswer == 0) number += u".";
  return number;
}

LRESULT uiDlgVersion_InitDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo,
                                UiMsgContext* ctx) {
  // The framework's initialisation runs first and its result is what the dialog returns; the
  // comment is filled in afterwards.
  const LRESULT result = uiMsg_InitDialogChildDlg(dialog, message, wParam, lParam, dlgNo, ctx);
  local_DspSpecialComment(dialog, ctx != nullptr && ctx->info != nullptr ? ctx->info->finfo : nullptr,
                          ctx != nullptr && ctx->info != nullptr ? ctx->info->printerData : nullptr);
  return result;
}

LRESULT uiDlgVersion_PaintDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int, UiMsgContext* ctx) {
  auto product = static_cast<HFONT>(GetPropW(dialog, kPropProduct));
  auto version = static_cast<HFONT>(GetPropW(dialog, kPropVersion));
  // Fonts are made once per dialog window; a repaint reuses them.
  if (product == nullptr) {
    product = local_MakeFont(dialog, 18, 700, kStrProductFace, kStrProductPoints);
    SetPropW(dialog, kPropProduct, product);
  }
  if (version == nullptr) {
    version = local_MakeFont(dialog, 9, 400, kStrVersionFace, kStrVersionPoints);
    SetPropW(dialog, kPropVersion, version);
  }
  Finfo* finfo = ctx != nullptr && ctx->info != nullptr ? ctx->info->finfo : nullptr;
  std::u16string name;
  if (local_InfoString(finfo, kInfoProduct, &name)) {
    // FALSE asks for no redraw, since the text set next changes the control anyway.
    SendDlgItemMessageW(dialog, PRNDLG_VER_PRODUCT, WM_SETFONT, reinterpret_cast<WPARAM>(product), FALSE);
    SetDlgItemTextW(dialog, PRNDLG_VER_PRODUCT, name.c_str());
  }
  std::u16string versionName, maker, copyright;
  const std::u16string number = local_VersionNumber(finfo, uiData_HostAnswer(uiGetUiData(dialog), dialog));
  // All four pieces are needed; if one is missing, the control keeps the text it had.
  if (local_InfoString(finfo, kInfoVersionName, &versionName) && local_InfoString(finfo, kInfoMaker, &maker) &&
      local_String(kStrCopyright, &copyright) && !number.empty()) {
    const std::u16string text = versionName + u" " + number + u"\n" + copyright + u"\n\n" + maker;
    SendDlgItemMessageW(dialog, PRNDLG_VER_TEXT, WM_SETFONT, reinterpret_cast<WPARAM>(version), FALSE);
    SetDlgItemTextW(dialog, PRNDLG_VER_TEXT, text.c_str());
  }
  PAINTSTRUCT ps{};
  // BeginPaint validates the update region; without it Windows would keep sending WM_PAINT.
  if (BeginPaint(dialog, &ps) != nullptr) EndPaint(dialog, &ps);
  (void)message, (void)wParam, (void)lParam;
  return 0;
}

LRESULT uiDlgVersion_Destroy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  // RemovePropW hands back the font and drops the property in one step, so no property is left
  // naming a deleted font.
  for (const char16_t* name : {kPropProduct, kPropVersion})
    if (HANDLE font = RemovePropW(dialog, name); font != nullptr) DeleteObject(static_cast<HGDIOBJ>(font));
  return uiMsg_Destroy(dialog, message, wParam, lParam, dlgNo, ctx);
}

constexpr UiUrlParam kModelUrl{UI_NONE};
const UiButtonTable kBtnUrl{UI_BTN_URL, &kModelUrl, {0, 0}};
const UiIdTbl kVersionTable[] = {
    {1353, 0, nullptr, UI_CT_BUTTON, nullptr, &kBtnUrl, UI_NONE, UI_NONE, &ComSubIdTbl_Admin},
    {1217, 0, nullptr, UI_CT_BITMAPCTL, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
};
// The count must match the rows of kVersionTable.
const uiControlInfo kVersionInfo{kVersionTable, 2, 0, nullptr, nullptr, 0};

}  // namespace

void uiDlgVersion_SetBuild(DmBuild build) { g_build = build; }

INT_PTR uiDlgVersion(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  UiMsgFnc handler = nullptr;
  int slot = 0;
  // FALSE tells the dialog manager the message was not handled, so its default processing applies.
  if (!uiMsg_GetMsgFncTemplete(message, wParam, lParam, UI_WND_CHILDDLG, &handler, &slot)) return FALSE;
  uiMsg_ReplaceMsgFnc(uiDlgVersion_InitDialog, 1, &handler, slot);
  uiMsg_ReplaceMsgFnc(uiDlgVersion_PaintDialog, 18, &handler, slot);
  uiMsg_ReplaceMsgFnc(uiDlgVersion_Destroy, 20, &handler, slot);
  return static_cast<INT_PTR>(
      uiMsg_CallMsgFnc(dialog, message, wParam, lParam, PRNDLG_VERSION_DLGNO, UI_WND_CHILDDLG, handler));
}

// The handles stay owned by the dialog, so callers must not delete them. The result reports on the
// product font alone.
bool uiDlgVersion_Fonts(HWND dialog, HFONT* product, HFONT* version) {
  if (product != nullptr) *product = static_cast<HFONT>(GetPropW(dialog, kPropProduct));
  if (version != nullptr) *version = static_cast<HFONT>(GetPropW(dialog, kPropVersion));
  return GetPropW(dialog, kPropProduct) != nullptr;
}

const uiWndInfo uiWndInfo_Version{PRNDLG_VERSION_DLGNO, &kVersionInfo, nullptr};
const Dialog uiDlgVersionDialogs[] = {
    {PRNDLG_VERSION_TEMPLATE, uiDlgVersion, PRNDLG_VERSION_DLGNO, UI_NONE, 0},
    {0, nullptr, 0, UI_NONE, 0},
};
