#include "ui-pages/printer/prn_fontdlg.h"

#include "ui-pages/printer/prn_common.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/devmode/cddd.h"
#include "core/stores/ttsb_table.h"
#include "platform/gdi/gdi.h"
#include "platform/spooler/spooler.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"

namespace {

// ---- font dialog ------------------------------------------------------------------------

constexpr UINT kNoteParts[] = {9256, 9257, 9258};

constexpr DWORD kTrueType[] = {UI_DSP(0x0124)};
constexpr DWORD kTrueTypeBitmap[] = {UI_DSP(0x0537)};
constexpr DWORD kFontName[] = {UI_DSP(0x0180)};
constexpr DWORD kFontSize[] = {UI_DSP(0x0181)};
constexpr INT kFntIds[] = {1035, 1036, 1037};
constexpr UiRadioTable UiRadioTblFnt{3, kFntIds};
constexpr UiLbCbTable kFontCombo{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr EditNum kOneDecimal{1, 0};
constexpr EditInfo EditInfoFntFontSize{UI_ED_NUMERIC | UI_ED_DECIMAL, 0, 5, nullptr, &kOneDecimal,
                                       UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiLbCbTable kFontSizeCombo{1, 0, 0, UI_LB_EDITCOMBO, &EditInfoFntFontSize, nullptr, nullptr, nullptr};

const UiIdTbl kFontTable[] = {
    {1035, 1, kTrueType, UI_CT_RADIO, nullptr, &UiRadioTblFnt, UI_NONE, UI_NONE, nullptr},
    {1036, 1, kTrueType, UI_CT_RADIO, nullptr, &UiRadioTblFnt, UI_NONE, UI_NONE, nullptr},
    {1037, 1, kTrueType, UI_CT_RADIO, nullptr, &UiRadioTblFnt, UI_NONE, UI_NONE, nullptr},
    {3140, 1, kTrueTypeBitmap, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {871, 1, kFontName, UI_CT_COMBOBOX, nullptr, &kFontCombo, 870, UI_NONE, nullptr},
    {1390, 1, kFontSize, UI_CT_COMBOBOX, nullptr, &kFontSizeCombo, 1389, UI_NONE, nullptr},
};
constexpr INT kFontDimOut[] = {1314, 1068, 1315, 1069, 1071, 1073, 869, UI_NONE};
const uiControlInfo kFontInfo{kFontTable, 6, 0, nullptr, kFontDimOut, 0};

LRESULT uiFntInitDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo, UiMsgContext* ctx) {
  const LRESULT result = uiMsg_InitDialogChildDlg(dialog, message, wParam, lParam, dlgNo, ctx);
  SetDlgItemTextW(dialog, 1315, uiFnt_ExplanationText(uiGetDlgHInst()).c_str());
  return result;
}

// ---- font-substitution dialog ------------------------------------------------------------

constexpr UINT kStrNoSubst = 81;
constexpr UINT kStrTabStop = 2010;
constexpr UINT kStrCannotStore = 9380;
constexpr int kDeviceNameChars = 32;
constexpr const char16_t* kPropInfo = u"ZkFontSubstInfo";

// The font information while the dialog is open.
struct FontSubstInfo {
  std::vector<std::u16string> faces;    // TrueType faces in enumeration order
  std::vector<int> choice;              // per face: 0 none, n the n-th device font
  std::vector<std::u16string> devices;  // device fonts in device-description order
  WCHAR* table = nullptr;               // the working substitution table
  std::vector<BYTE> stored;             // the table as it was at the start
  bool ok = false;
};

FontSubstInfo* local_Info(HWND dialog) { return static_cast<FontSubstInfo*>(GetPropW(dialog, kPropInfo)); }

void uiFreeFontInfo(HWND dialog) {
  auto* info = static_cast<FontSubstInfo*>(RemovePropW(dialog, kPropInfo));
  if (info == nullptr) return;
  ttsb_FreeTrueTypeSubstTable(info->table);
  delete info;
}

int local_FaceProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM lParam) {
  auto* info = reinterpret_cast<FontSubstInfo*>(lParam);
  if ((type & TRUETYPE_FONTTYPE) == 0) return 1;
  const std::u16string face = font->lfFaceName;
  for (const auto& f : info->faces)
    if (f == face) return 1;
  info->faces.push_back(face);
  return 1;
}

int local_FamilyProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM lParam) {
  if ((type & TRUETYPE_FONTTYPE) == 0) return 1;
  auto* dc = reinterpret_cast<std::pair<HDC, FontSubstInfo*>*>(lParam);
  EnumFontFamiliesW(dc->first, font->lfFaceName, local_FaceProc, reinterpret_cast<LPARAM>(dc->second));
  return 1;
}

bool local_DeviceFonts(Finfo* finfo, std::vector<std::u16string>* out) {
  if (finfo == nullptr || finfo->main == nullptr) return false;
  for (WORD index = 1;; ++index) {
    void* record = nullptr;
    const WORD status = ddd_GetDataByIndexX(DDD_READ_BRIEF, finfo->main, finfo->companion, 11, index, &record);
    if (status == DDD_ERR_NOTFOUND) return true;
    if (status != DDD_OK) return false;
    std::u16string name;
    if (const WCHAR* n = ddd_GetNameFromData(record); n != nullptr) name = n;
    if (name.size() > kDeviceNameChars) name.resize(kDeviceNameChars);
    out->push_back(name);
    ddd_Free(&record, DDD_KIND_FROM_HEADER);
  }
}

// The choice of every face from the working table: a pair naming no device
// font of this model counts as none.
void local_Recompute(FontSubstInfo* info) {
  info->choice.assign(info->faces.size(), 0);
  for (std::size_t i = 0; i < info->faces.size(); ++i) {
    const WCHAR* device = ttsb_FindTrueTypeSubstTable(info->table, info->faces[i].c_str());
    if (device == nullptr) continue;
    for (std::size_t d = 0; d < info->devices.size(); ++d)
      if (info->devices[d] == device) info->choice[i] = static_cast<int>(d + 1);
  }
}

std::u16string local_ComboText(HWND dialog, int position) {
  HWND combo = GetDlgItem(dialog, PRNDLG_FS_COMBO);
  const LRESULT n = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(position), 0);
  if (n < 0) return {};
  std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

std::u16string local_Line(HWND dialog, const FontSubstInfo* info, std::size_t face) {
  return info->faces[face] + u"\t" + local_ComboText(dialog, info->choice[face]);
}

void local_FillList(HWND dialog, FontSubstInfo* info) {
  HWND list = GetDlgItem(dialog, PRNDLG_FS_LIST);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (std::size_t i = 0; i < info->faces.size(); ++i) {
    const std::u16string line = local_Line(dialog, info, i);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  SendDlgItemMessageW(dialog, PRNDLG_FS_COMBO, CB_SETCURSEL,
                      static_cast<WPARAM>(info->choice.empty() ? 0 : info->choice[0]), 0);
}

void local_RewriteLine(HWND dialog, FontSubstInfo* info, int line) {
  HWND list = GetDlgItem(dialog, PRNDLG_FS_LIST);
  const std::u16string text = local_Line(dialog, info, static_cast<std::size_t>(line));
  SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(line), 0);
  SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
}

// The face of the line gets the device font at combo position `choice`.
void local_SetChoice(HWND dialog, FontSubstInfo* info, int line, int choice) {
  const std::u16string& face = info->faces[static_cast<std::size_t>(line)];
  const WCHAR* device = choice > 0 ? info->devices[static_cast<std::size_t>(choice - 1)].c_str() : nullptr;
  WCHAR* next = ttsb_ModifyTrueTypeSubstTable(info->table, face.c_str(), device);
  if (next == nullptr) return;
  ttsb_FreeTrueTypeSubstTable(info->table);
  info->table = next;
  info->choice[static_cast<std::size_t>(line)] = choice;
  local_RewriteLine(dialog, info, line);
}

bool local_Permitted(HWND dialog) {
  const UiData* uiData = uiGetUiData(dialog);
  return uiData != nullptr && uiData->permission != 0;
}

LRESULT uiDlgFontSubst_InitDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo,
                                  UiMsgContext* ctx) {
  const LRESULT result = uiMsg_InitDialogChildDlg(dialog, message, wParam, lParam, dlgNo, ctx);
  UiData* uiData = uiGetUiData(dialog);
  auto* info = new FontSubstInfo;
  SetPropW(dialog, kPropInfo, info);
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  if (dc == nullptr || uiData == nullptr) {
    if (dc != nullptr) ReleaseDC(desktop, dc);
    return result;
  }
  std::pair<HDC, FontSubstInfo*> enumeration{dc, info};
  EnumFontFamiliesW(dc, nullptr, local_FamilyProc, reinterpret_cast<LPARAM>(&enumeration));
  ReleaseDC(desktop, dc);
  info->table = ttsb_CurrentTrueTypeSubstTable(uiData->printer, 0);
  if (info->table == nullptr || !local_DeviceFonts(uiData->finfo, &info->devices)) return result;
  const DWORD bytes = ttsb_TableBytes(info->table);
  info->stored.assign(reinterpret_cast<const BYTE*>(info->table), reinterpret_cast<const BYTE*>(info->table) + bytes);

  HWND combo = GetDlgItem(dialog, PRNDLG_FS_COMBO);
  std::u16string none;
  uiCom_LoadString(uiGetDlgHInst(), kStrNoSubst, &none, 64);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
  for (const auto& d : info->devices) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.c_str()));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  local_Recompute(info);

  // One tab stop between the columns; the second header moves over its column.
  std::u16string stop;
  DWORD units = 0;
  if (uiCom_LoadString(uiGetDlgHInst(), kStrTabStop, &stop, 16)) {
    const std::string narrow(stop.begin(), stop.end());
    if (!uiComAtoDW(narrow.c_str(), &units) || units > 1000) units = 0;
  }
  HWND list = GetDlgItem(dialog, PRNDLG_FS_LIST);
  if (units > 0) {
    INT tab = static_cast<INT>(units);
    SendMessageW(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
    RECT listRect{}, column{0, 0, tab, 0};
    MapDialogRect(dialog, &column);
    GetWindowRect(list, &listRect);
    POINT origin{listRect.left, listRect.top};
    ScreenToClient(dialog, &origin);
    for (int header : {1318, 1319}) {
      HWND h = GetDlgItem(dialog, header);
      if (h == nullptr) continue;
      RECT r{};
      GetWindowRect(h, &r);
      POINT at{r.left, r.top};
      ScreenToClient(dialog, &at);
      const int x = origin.x + (header == 1319 ? column.right : 0);
      MoveWindow(h, x, at.y, r.right - r.left, r.bottom - r.top, FALSE);
    }
  }
  local_FillList(dialog, info);
  EnableWindow(combo, local_Permitted(dialog) && !info->faces.empty());
  info->ok = true;
  return result;
}

void uiFontSubstList(HWND dialog, FontSubstInfo* info, WORD code) {
  HWND list = GetDlgItem(dialog, PRNDLG_FS_LIST);
  const int line = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
  if (line < 0 || static_cast<std::size_t>(line) >= info->faces.size()) return;
  if (code == LBN_SELCHANGE) {
    SendDlgItemMessageW(dialog, PRNDLG_FS_COMBO, CB_SETCURSEL,
                        static_cast<WPARAM>(info->choice[static_cast<std::size_t>(line)]), 0);
    EnableWindow(GetDlgItem(dialog, PRNDLG_FS_COMBO), local_Permitted(dialog));
  } else if (code == LBN_DBLCLK && local_Permitted(dialog)) {
    const int next = (info->choice[static_cast<std::size_t>(line)] + 1) % static_cast<int>(info->devices.size() + 1);
    local_SetChoice(dialog, info, line, next);
    SendDlgItemMessageW(dialog, PRNDLG_FS_COMBO, CB_SETCURSEL, static_cast<WPARAM>(next), 0);
  }
}

void uiPRNFontSubstCombo(HWND dialog, FontSubstInfo* info, WORD code) {
  if (code != CBN_SELCHANGE || !local_Permitted(dialog)) return;
  const int line = static_cast<int>(SendDlgItemMessageW(dialog, PRNDLG_FS_LIST, LB_GETCURSEL, 0, 0));
  const int choice = static_cast<int>(SendDlgItemMessageW(dialog, PRNDLG_FS_COMBO, CB_GETCURSEL, 0, 0));
  if (line < 0 || static_cast<std::size_t>(line) >= info->faces.size() || choice < 0 ||
      static_cast<std::size_t>(choice) > info->devices.size())
    return;
  local_SetChoice(dialog, info, line, choice);
}

void uiFontSubstOK(HWND dialog, FontSubstInfo* info) {
  UiData* uiData = uiGetUiData(dialog);
  const bool changed =
      info->ok && info->table != nullptr &&
      (ttsb_TableBytes(info->table) != info->stored.size() ||
       std::memcmp(info->table, info->stored.data(), info->stored.size()) != 0);
  if (changed && uiData != nullptr) {
    HANDLE handle = prndlg_OpenAllAccess(uiData->printer);
    const BOOL stored = handle != nullptr && ttsb_SetTrueTypeSubstTable(handle, 0, info->table);
    if (handle != nullptr) ClosePrinter(handle);
    // Changes the printer cannot take are said, and the dialog stays.
    if (!stored) {
      uiMsgWindow(dialog, 265, nullptr, MB_ICONEXCLAMATION | MB_OK, static_cast<int>(kStrCannotStore), nullptr);
      return;
    }
  }
  uiFreeFontInfo(dialog);
  EndDialog(dialog, UI_BTN_OK);
}

void uiFontSubstCANCEL(HWND dialog) {
  uiFreeFontInfo(dialog);
  EndDialog(dialog, UI_BTN_CANCEL);
}

void uiFontSubstDEFAULT(HWND dialog, FontSubstInfo* info) {
  SetFocus(GetDlgItem(dialog, PRNDLG_FS_DEFAULT));
  UiData* uiData = uiGetUiData(dialog);
  if (!info->ok || uiData == nullptr) return;
  WCHAR* table = ttsb_DefaultTrueTypeSubstTable(uiData->finfo);
  if (table == nullptr) return;
  ttsb_FreeTrueTypeSubstTable(info->table);
  info->table = table;
  local_Recompute(info);
  local_FillList(dialog, info);
}

LRESULT uiDlgFontSubst_Command(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo,
                               UiMsgContext* ctx) {
  const WORD id = LOWORD(static_cast<DWORD>(wParam));
  const WORD code = HIWORD(static_cast<DWORD>(wParam));
  FontSubstInfo* info = local_Info(dialog);
  if (id == PRNDLG_FS_CANCEL || id == IDCANCEL) {
    uiFontSubstCANCEL(dialog);
    return 0;
  }
  if (info == nullptr) return uiMsg_SndMsgTargetControl(dialog, message, wParam, lParam, dlgNo, ctx);
  switch (id) {
    case PRNDLG_FS_LIST: uiFontSubstList(dialog, info, code); return 0;
    case PRNDLG_FS_COMBO: uiPRNFontSubstCombo(dialog, info, code); return 0;
    case PRNDLG_FS_OK:
      if (code == BN_CLICKED) uiFontSubstOK(dialog, info);
      return 0;
    case PRNDLG_FS_DEFAULT:
      if (code == BN_CLICKED && local_Permitted(dialog)) uiFontSubstDEFAULT(dialog, info);
      return 0;
    default: return uiMsg_SndMsgTargetControl(dialog, message, wParam, lParam, dlgNo, ctx);
  }
}

LRESULT uiDlgFontSubst_Destroy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo,
                               UiMsgContext* ctx) {
  uiFreeFontInfo(dialog);
  return uiMsg_Destroy(dialog, message, wParam, lParam, dlgNo, ctx);
}

// Records only for the frame's permission rule: the list and Cancel stay enabled.
const UiIdTbl kFontSubstTable[] = {
    {PRNDLG_FS_LIST, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {PRNDLG_FS_COMBO, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {PRNDLG_FS_OK, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {PRNDLG_FS_CANCEL, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {PRNDLG_FS_DEFAULT, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
};
const uiControlInfo kFontSubstInfo{kFontSubstTable, 5, 0, nullptr, nullptr, 0};

}  // namespace

std::u16string uiFnt_ExplanationText(HINSTANCE module) {
  std::u16string text;
  for (UINT id : kNoteParts) {
    std::u16string part;
    if (!uiCom_LoadString(module, id, &part, PRNDLG_FONT_NOTE_CHARS)) continue;
    const std::size_t joined = text.size() + (text.empty() ? 0 : 1) + part.size();
    if (joined > PRNDLG_FONT_NOTE_CHARS) break;
    if (!text.empty()) text += u'\n';
    text += part;
  }
  return text;
}

INT_PTR uiDlgFont(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  UiMsgFnc handler = nullptr;
  int slot = 0;
  if (!uiMsg_GetMsgFncTemplete(message, wParam, lParam, UI_WND_CHILDDLG, &handler, &slot)) return FALSE;
  uiMsg_ReplaceMsgFnc(uiFntInitDialog, 1, &handler, slot);
  return static_cast<INT_PTR>(
      uiMsg_CallMsgFnc(dialog, message, wParam, lParam, PRNDLG_FONT_DLGNO, UI_WND_CHILDDLG, handler));
}

INT_PTR uiDlgFontSubst(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  UiMsgFnc handler = nullptr;
  int slot = 0;
  if (!uiMsg_GetMsgFncTemplete(message, wParam, lParam, UI_WND_CHILDDLG, &handler, &slot)) return FALSE;
  uiMsg_ReplaceMsgFnc(uiDlgFontSubst_InitDialog, 1, &handler, slot);
  uiMsg_ReplaceMsgFnc(uiDlgFontSubst_Command, 0, &handler, slot);
  uiMsg_ReplaceMsgFnc(uiDlgFontSubst_Destroy, 20, &handler, slot);
  return static_cast<INT_PTR>(
      uiMsg_CallMsgFnc(dialog, message, wParam, lParam, PRNDLG_FONTSUBST_DLGNO, UI_WND_CHILDDLG, handler));
}

const uiWndInfo uiWndInfo_Font{PRNDLG_FONT_DLGNO, &kFontInfo, nullptr};
const Dialog uiDlgFontDialogs[] = {
    {PRNDLG_FONT_TEMPLATE, uiDlgFont, PRNDLG_FONT_DLGNO, UI_NONE, 0},
    {0, nullptr, 0, UI_NONE, 0},
};
const uiWndInfo uiWndInfo_FontSubst{PRNDLG_FONTSUBST_DLGNO, &kFontSubstInfo, nullptr};
const Dialog uiDlgFontSubstDialogs[] = {
    {PRNDLG_FONTSUBST_TEMPLATE, uiDlgFontSubst, PRNDLG_FONTSUBST_DLGNO, UI_NONE, 0},
    {0, nullptr, 0, UI_NONE, 0},
};
