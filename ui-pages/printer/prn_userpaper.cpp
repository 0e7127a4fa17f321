#include "ui-pages/printer/prn_userpaper.h"

#include "ui-pages/printer/prn_common.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/ordered_sprintf.h"
#include "core/common/qzlib_module.h"
#include "core/common/qzlib_util.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_records.h"
#include "core/devmode/cddd.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_tables.h"
#include "core/settings/ddm_value.h"
#include "core/stores/pd_printerdata.h"
#include "core/stores/pd_system.h"
#include "platform/base/memory.h"
#include "platform/spooler/spooler.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/common/uicom_units.h"
#include "ui-framework/constraint/cnst_alldev.h"
#include "ui-framework/data/uicom_sheet.h"

namespace {

constexpr int kList = 1286, kShort = 1010, kShortSpin = 1029, kLong = 1011, kLongSpin = 1030;
constexpr int kMM = 1565, kInch = 1566, kOwnName = 1014, kNameLabel = 1274, kName = 1204;
constexpr int kDefault = 1304, kOK = 1306, kCancel = 1305, kShortLimit = 1275, kLongLimit = 1276;
constexpr UINT kStrShort = 372, kStrLong = 373, kStrName = 374, kStrColon = 466, kStrRefused = 728;
constexpr UINT kStrMM = 9254, kStrInch = 9255, kMsgBadText = 425, kStrCannotStore = 9380;
constexpr int kNameChars = 14;
constexpr LONG kDefaultShort = 2100, kDefaultLong = 2970;
constexpr const char16_t* kProp = u"ZkUserDefineInfo";
constexpr UINT kNameSingle[] = {9235, 9220, 9221, 0};
constexpr UINT kNameDouble[] = {9222, 0};

// One user-defined paper.
struct Definition {
  std::u16string formName;
  WORD code = 0;
  LONG shortEdge = kDefaultShort, longEdge = kDefaultLong;  // 0.1 mm
  std::u16string name;
  LONG minShort = 0, maxShort = 0, minLong = 0, maxLong = 0;
};

// The dialog's definitions and state.
struct DefineInfo {
  std::vector<Definition> papers;
  int lastPos[2] = {0, 0};
  bool suppress = false;
  WORD unit = 0;
  bool admin = false;
  int current = 0;
};

DefineInfo* local_Info(HWND dialog) { return static_cast<DefineInfo*>(GetPropW(dialog, kProp)); }

void uiFreeDefineInfo(HWND dialog) { delete static_cast<DefineInfo*>(RemovePropW(dialog, kProp)); }

std::u16string local_String(UINT id) {
  std::u16string s;
  uiCom_LoadString(uiGetDlgHInst(), id, &s, 256);
  return s;
}

std::u16string local_Text(HWND dialog, int id) {
  WCHAR buffer[64] = {};
  GetDlgItemTextW(dialog, id, buffer, 64);
  return buffer;
}

bool local_Focused(HWND dialog, int id) { return GetFocus() == GetDlgItem(dialog, id) && GetFocus() != nullptr; }

// The papers the device description lists as user-defined (both edges a
// range, not the free custom size), with the limits of the last of them.
bool uiInitDefineInfo(Finfo* finfo, HANDLE printer, const BYTE* printerData, DefineInfo* info) {
  if (finfo == nullptr || finfo->main == nullptr) return false;
  std::vector<WORD> codes;
  DddPoint lower{}, upper{};
  for (WORD index = 1;; ++index) {
    void* record = nullptr;
    const WORD status = ddd_GetDataByIndexX(DDD_READ_BRIEF, finfo->main, finfo->companion, 10, index, &record);
    if (status == DDD_ERR_NOTFOUND) break;
    if (status != DDD_OK) return false;
    const DddPoint* lo = ddd_GetPaperLower(record);
    const DddPoint* hi = ddd_GetPaperUpper(record);
    const WORD code = static_cast<const DddRecord*>(record)->id;
    if (lo != nullptr && hi != nullptr && lo->x != hi->x && lo->y != hi->y && code != 256) {
      codes.push_back(code);
      lower = *lo;
      upper = *hi;
    }
    ddd_Free(&record, DDD_KIND_FROM_HEADER);
  }
  // A description with more than the printer's 20 lists only those 20.
  if (codes.size() > PRNDLG_USERPAPER_COUNT) codes.resize(PRNDLG_USERPAPER_COUNT);
  for (std::size_t n = 0; n < codes.size(); ++n) {
    Definition d;
    WCHAR name[QZLIB_USRDEF_NAME_CCH] = {};
    qzLib_GetUsrDefPap_DefaultName(static_cast<WORD>(n), name);
    d.formName = name;
    if (d.formName.size() > 32) d.formName.resize(32);
    d.code = codes[n];
    d.minShort = lower.x;
    d.minLong = lower.y;
    d.maxShort = upper.x;
    d.maxLong = upper.y;
    DWORD needed = 0;
    GetFormW(printer, d.formName.data(), 1, nullptr, 0, &needed);
    if (needed > 0) {
      std::vector<BYTE> form(needed);
      if (GetFormW(printer, d.formName.data(), 1, form.data(), needed, &needed)) {
        const auto* f = reinterpret_cast<const FORM_INFO_1W*>(form.data());
        d.shortEdge = f->Size.cx / 100;
        d.longEdge = f->Size.cy / 100;
      }
    }
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR value = 0;
    if (printerData != nullptr &&
        ddm_GetValue(static_cast<WORD>(0x1729 + n), nullptr, printerData, &type, &size, &value) == DDM_OK &&
        value != 0) {
      std::u16string s(reinterpret_cast<const WCHAR*>(value));
      if (s.size() > kNameChars) s.resize(kNameChars);
      d.name = s;
    }
    info->papers.push_back(d);
  }
  return true;
}

UiPaperSizeUnit local_SheetUnit(HWND dialog) {
  UiPaperSizeUnit unit{};
  if (const UiData* uiData = uiGetUiData(dialog); uiData != nullptr) uiCom_GetPaperSizeUnit(uiData, &unit);
  return unit;
}

LONG local_MMToInch(LONG tenths) { return qzlib_MMToInch(tenths); }

// The limits in the display unit.
void uiUspGetMinMax(HWND dialog, const DefineInfo* info, LONG* minShort, LONG* maxShort, LONG* minLong,
                    LONG* maxLong) {
  const Definition& d = info->papers.front();
  LONG v[4] = {d.minShort, d.maxShort, d.minLong, d.maxLong};
  if (info->unit == 1) {
    const bool oneDecimal = local_SheetUnit(dialog).oneDecimal != 0;
    for (LONG& x : v) {
      x = local_MMToInch(x);
      if (oneDecimal) x = (x + 5) / 10 * 10;
    }
  }
  *minShort = v[0];
  *maxShort = v[1];
  *minLong = v[2];
  *maxLong = v[3];
}

// An edge in the display unit, clamped to the limits there.
LONG local_Shown(HWND dialog, const DefineInfo* info, LONG tenths, bool shortEdge) {
  if (info->unit != 1) return tenths;
  LONG lo[2], hi[2];
  uiUspGetMinMax(dialog, info, &lo[0], &hi[0], &lo[1], &hi[1]);
  const int k = shortEdge ? 0 : 1;
  return std::clamp(local_MMToInch(tenths), lo[k], hi[k]);
}

void local_ShowEdge(HWND dialog, const DefineInfo* info, bool shortEdge) {
  if (info->papers.empty()) return;
  const Definition& d = info->papers[static_cast<std::size_t>(info->current)];
  WCHAR text[16] = {};
  uiSetDefineValue(local_Shown(dialog, info, shortEdge ? d.shortEdge : d.longEdge, shortEdge), text, info->unit);
  SetDlgItemTextW(dialog, shortEdge ? kShort : kLong, text);
}

void local_LimitLabels(HWND dialog, const DefineInfo* info) {
  if (info->papers.empty()) return;
  LONG lo[2], hi[2];
  uiUspGetMinMax(dialog, info, &lo[0], &hi[0], &lo[1], &hi[1]);
  for (int k = 0; k < 2; ++k) {
    WCHAR* range = nullptr;
    if (!uiCom_MakeMmInchRangeString(uiGetDlgHInst(), lo[k], hi[k], info->unit == 1 ? 2 : 1, info->unit, &range))
      continue;
    const std::u16string text = local_String(k == 0 ? kStrShort : kStrLong) + local_String(kStrColon) + u" " + range;
    GlobalFree(range);
    SetDlgItemTextW(dialog, k == 0 ? kShortLimit : kLongLimit, text.c_str());
  }
}

// The list line of a paper, in the sheet's unit.
std::u16string uiSetDefineLB(HWND dialog, const Definition& d) {
  const UiPaperSizeUnit unit = local_SheetUnit(dialog);
  WCHAR a[16] = {}, b[16] = {};
  std::u16string format;
  if (unit.inches == 0) {
    OrderedSprintf(a, 16, u"%d", static_cast<int>(d.shortEdge / 10));
    OrderedSprintf(b, 16, u"%d", static_cast<int>(d.longEdge / 10));
    format = local_String(kStrMM);
  } else {
    for (int k = 0; k < 2; ++k) {
      LONG whole = 0, fraction = 0;
      qzlib_SeparatePaperSize(0, local_MMToInch(k == 0 ? d.shortEdge : d.longEdge), &whole, &fraction);
      std::u16string f = unit.oneDecimal != 0 ? std::u16string(1, static_cast<char16_t>(u'0' + fraction / 10))
                                              : std::u16string{static_cast<char16_t>(u'0' + fraction / 10),
                                                               static_cast<char16_t>(u'0' + fraction % 10)};
      OrderedSprintf(k == 0 ? a : b, 16, u"%d.%s", static_cast<int>(whole), f.c_str());
    }
    format = local_String(kStrInch);
  }
  WCHAR size[64] = {};
  OrderedSprintf(size, 64, format.c_str(), a, b);
  return d.formName + u"\t" + size + u"\t" + d.name;
}

void local_FillList(HWND dialog, const DefineInfo* info) {
  HWND list = GetDlgItem(dialog, kList);
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const Definition& d : info->papers) {
    const std::u16string line = uiSetDefineLB(dialog, d);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(info->current), 0);
  SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top > 0 ? top : 0), 0);
}

bool local_Permitted(HWND dialog) {
  const UiData* uiData = uiGetUiData(dialog);
  return uiData != nullptr && uiData->permission != 0;
}

void local_ShowName(HWND dialog, const DefineInfo* info) {
  if (info->papers.empty()) return;
  const Definition& d = info->papers[static_cast<std::size_t>(info->current)];
  CheckDlgButton(dialog, kOwnName, d.name.empty() ? BST_UNCHECKED : BST_CHECKED);
  SetDlgItemTextW(dialog, kName, d.name.c_str());
  // Renaming is every permitted user's, resizing the administrators' only.
  const BOOL on = !d.name.empty() && local_Permitted(dialog);
  EnableWindow(GetDlgItem(dialog, kName), on);
  EnableWindow(GetDlgItem(dialog, kNameLabel), on);
}

void local_ShowPaper(HWND dialog, DefineInfo* info) {
  local_ShowEdge(dialog, info, true);
  local_ShowEdge(dialog, info, false);
  local_ShowName(dialog, info);
}

int local_Fits(HWND dialog, const Definition& d, int direction, LONG shortEdge, LONG longEdge) {
  UiData* uiData = uiGetUiData(dialog);
  DdmPrtData data{};
  if (uiData == nullptr || !uiGetDdmPrtDataByHDlg(dialog, &data)) return 1;
  CnstContext ctx{uiData->finfo, data.devmode, data.printerData};
  ctx.hostAnswer = uiData_HostAnswer(uiData, dialog);
  const WORD size[2] = {static_cast<WORD>(shortEdge), static_cast<WORD>(longEdge)};
  // Only a refusal counts: a paper the rules cannot judge keeps its size.
  return local_Const_CheckImageableArea(uiData->printer, &ctx, d.code, direction, nullptr, size, 1) == -1 ? -4 : 1;
}

// Checks and stores an edge's text: 1 accepted, -1 outside the limits, -3 a
// short edge longer than the long edge, -2 a long edge shorter than the short
// edge, -4 refused by the imageable-area rules.
int local_UpdateEdge(HWND dialog, DefineInfo* info, bool shortEdge) {
  Definition& d = info->papers[static_cast<std::size_t>(info->current)];
  const std::u16string text = local_Text(dialog, shortEdge ? kShort : kLong);
  LONG lo[2], hi[2];
  uiUspGetMinMax(dialog, info, &lo[0], &hi[0], &lo[1], &hi[1]);
  const int k = shortEdge ? 0 : 1;
  LONG value = uiGetDefineValue(text.c_str(), info->unit);
  if (value < 0 || value < lo[k] || value > hi[k]) return -1;
  LONG tenths = value;
  if (info->unit == 1) tenths = qzlib_InchToMM(value);
  tenths = std::clamp(tenths, shortEdge ? d.minShort : d.minLong, shortEdge ? d.maxShort : d.maxLong);
  const LONG other = shortEdge ? d.longEdge : d.shortEdge;
  const bool otherValid = shortEdge ? other >= d.minLong && other <= d.maxLong : other >= d.minShort && other <= d.maxShort;
  if (otherValid && shortEdge && other < tenths) return -3;
  if (otherValid && !shortEdge && other > tenths) return -2;
  if (local_Fits(dialog, d, k, shortEdge ? tenths : d.shortEdge, shortEdge ? d.longEdge : tenths) != 1) return -4;
  (shortEdge ? d.shortEdge : d.longEdge) = tenths;
  return 1;
}

int uiUpdateDefineWidth(HWND dialog, DefineInfo* info) { return local_UpdateEdge(dialog, info, true); }
int uiUpdateDefineLength(HWND dialog, DefineInfo* info) { return local_UpdateEdge(dialog, info, false); }

void local_EdgeMessage(HWND dialog, DefineInfo* info, bool shortEdge, int result) {
  LONG lo[2], hi[2];
  uiUspGetMinMax(dialog, info, &lo[0], &hi[0], &lo[1], &hi[1]);
  // Leaving the edit for the box would check it again.
  info->suppress = true;
  const int k = shortEdge ? 0 : 1;
  if (result == -1)
    uiDisplayDefineValueMessage(dialog, uiGetDlgHInst(), shortEdge ? kStrShort : kStrLong, lo[k], hi[k], info->unit);
  else if (result == -3)
    uiDisplayDefineWidthMessage(dialog, uiGetDlgHInst());
  else if (result == -2)
    uiDisplayDefineLengthMessage(dialog, uiGetDlgHInst());
  else
    uiMsgWindow(dialog, 265, nullptr, MB_ICONEXCLAMATION | MB_OK, static_cast<int>(kStrRefused), nullptr);
  local_ShowEdge(dialog, info, shortEdge);
  SetFocus(GetDlgItem(dialog, shortEdge ? kShort : kLong));
  info->suppress = false;
}

// 1 the edge is accepted (or nothing to check), 0 refused with its message.
bool local_AcceptEdge(HWND dialog, DefineInfo* info, bool shortEdge) {
  if (info->papers.empty() || !info->admin) return true;
  const int result = shortEdge ? uiUpdateDefineWidth(dialog, info) : uiUpdateDefineLength(dialog, info);
  if (result == 1) {
    local_FillList(dialog, info);
    return true;
  }
  local_EdgeMessage(dialog, info, shortEdge, result);
  return false;
}

bool local_NameOk(const std::u16string& name) {
  if (name.empty()) return true;
  return uiIsStr(name.c_str(), kNameSingle, kNameDouble, nullptr, nullptr, 0x0202, 0) == 1 &&
         uiCom_GetStringLength(name.c_str()) <= kNameChars;
}

// 1 the name is accepted and stored, 0 refused with message 425.
bool local_AcceptName(HWND dialog, DefineInfo* info) {
  if (info->papers.empty()) return true;
  Definition& d = info->papers[static_cast<std::size_t>(info->current)];
  const std::u16string name = IsDlgButtonChecked(dialog, kOwnName) == BST_CHECKED ? local_Text(dialog, kName) : u"";
  if (local_NameOk(name)) {
    d.name = name;
    local_FillList(dialog, info);
    return true;
  }
  info->suppress = true;
  WCHAR* text = nullptr;
  const std::u16string field = local_String(kStrName);
  if (uiMakeMsg(&text, 1024, kMsgBadText, field.c_str(), 0, kNameChars, kNameChars, kNameChars / 2) &&
      text != nullptr) {
    uiMsgWindow(dialog, 265, nullptr, MB_ICONEXCLAMATION | MB_OK, -3, text);
    GlobalFree(text);
  }
  SendDlgItemMessageW(dialog, kName, EM_UNDO, 0, 0);
  SetDlgItemTextW(dialog, kName, d.name.c_str());
  SetFocus(GetDlgItem(dialog, kName));
  info->suppress = false;
  return false;
}

void local_SetUnit(HWND dialog, DefineInfo* info, WORD unit) {
  info->unit = unit;
  CheckRadioButton(dialog, kMM, kInch, unit == 1 ? kInch : kMM);
  local_LimitLabels(dialog, info);
  local_ShowEdge(dialog, info, true);
  local_ShowEdge(dialog, info, false);
}

void local_PutWord(BYTE* printerData, WORD id, LONG value) {
  const WORD v = static_cast<WORD>(value);
  ddm_SetValue(id, nullptr, printerData, DDM_TYPE_WORD, sizeof v, &v);
}
void local_PutName(BYTE* printerData, WORD id, const std::u16string& name) {
  const WCHAR* p = name.c_str();
  ddm_SetValue(id, nullptr, printerData, DDM_TYPE_STRING, static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR)), &p);
}

// Sizes (administrators) and names go to the forms, the sheet's printer data
// and the printer's stored block. False when the printer refused them.
bool local_Store(HWND dialog, DefineInfo* info) {
  UiData* uiData = uiGetUiData(dialog);
  DdmPrtData sheet{};
  if (uiData == nullptr || !uiGetDdmPrtDataByHDlg(dialog, &sheet)) return false;
  std::vector<BYTE> fresh(KVTDM_PRINTERDATA_SIZE, 0);
  bool stored = true;
  if (info->admin) {
    HANDLE handle = prndlg_OpenAllAccess(uiData->printer);
    stored = handle != nullptr && pd_GetPrinterData(handle, fresh.data(), uiData->finfo);
    for (std::size_t n = 0; stored && n < info->papers.size(); ++n) {
      const Definition& d = info->papers[n];
      std::u16string name = d.formName.substr(0, 31);
      FORM_INFO_1W form{};
      form.Flags = FORM_PRINTER;
      form.pName = name.data();
      form.Size = {d.shortEdge * 100, d.longEdge * 100};
      form.ImageableArea = {0, 0, d.shortEdge * 100, d.longEdge * 100};
      if (!SetFormW(handle, name.data(), 1, reinterpret_cast<BYTE*>(&form)) &&
          !AddFormW(handle, 1, reinterpret_cast<BYTE*>(&form)))
        stored = false;
      for (BYTE* block : {sheet.printerData, fresh.data()}) {
        local_PutWord(block, static_cast<WORD>(0x1701 + n), d.shortEdge);
        local_PutWord(block, static_cast<WORD>(0x1715 + n), d.longEdge);
      }
    }
    if (stored) stored = pd_SetPrinterData(handle, fresh.data(), uiData->finfo, TRUE);
    if (handle != nullptr) ClosePrinter(handle);
    if (!stored) return false;
  }
  for (std::size_t n = 0; n < info->papers.size(); ++n)
    local_PutName(sheet.printerData, static_cast<WORD>(0x1729 + n), info->papers[n].name);
  HANDLE handle = prndlg_OpenAllAccess(uiData->printer);
  if (handle == nullptr) return !info->admin;  // the sheet's block carries a user's names
  stored = pd_GetPrinterData(handle, fresh.data(), uiData->finfo);
  for (std::size_t n = 0; stored && n < info->papers.size(); ++n)
    local_PutName(fresh.data(), static_cast<WORD>(0x1729 + n), info->papers[n].name);
  if (stored) stored = pd_SetPrinterData(handle, fresh.data(), uiData->finfo, TRUE);
  ClosePrinter(handle);
  return stored;
}

void uiUspOK(HWND dialog, DefineInfo* info) {
  if (local_Focused(dialog, kShort) && !local_AcceptEdge(dialog, info, true)) return;
  if (local_Focused(dialog, kLong) && !local_AcceptEdge(dialog, info, false)) return;
  if (local_Focused(dialog, kName) && !local_AcceptName(dialog, info)) return;
  if (!local_Store(dialog, info)) {
    uiMsgWindow(dialog, 265, nullptr, MB_ICONEXCLAMATION | MB_OK, static_cast<int>(kStrCannotStore), nullptr);
    return;
  }
  uiFreeDefineInfo(dialog);
  EndDialog(dialog, UI_BTN_OK);
}

void uiUspDEFAULT(HWND dialog, DefineInfo* info) {
  SetFocus(GetDlgItem(dialog, kDefault));
  info->lastPos[0] = info->lastPos[1] = 0;
  info->suppress = false;
  const UiData* uiData = uiGetUiData(dialog);
  for (Definition& d : info->papers) {
    if (info->admin) {
      d.shortEdge = kDefaultShort;
      d.longEdge = kDefaultLong;
    }
    d.name = d.formName.substr(0, kNameChars);
  }
  info->current = 0;
  local_FillList(dialog, info);
  local_SetUnit(dialog, info, uiData != nullptr ? uiData->defaultUnit : 0);
  local_ShowName(dialog, info);
  for (int spin : {kShortSpin, kLongSpin}) SendDlgItemMessageW(dialog, spin, UDM_SETPOS32, 0, 0);
}

// A spin step: up when the new position is 0 or below the last one.
void uiUspSpin(HWND dialog, DefineInfo* info, WPARAM wParam, HWND spin) {
  if (info->papers.empty() || !info->admin) return;
  const bool shortEdge = spin == GetDlgItem(dialog, kShortSpin);
  if (!shortEdge && spin != GetDlgItem(dialog, kLongSpin)) return;
  if (LOWORD(static_cast<DWORD>(wParam)) == SB_ENDSCROLL) {
    local_FillList(dialog, info);
    return;
  }
  if (LOWORD(static_cast<DWORD>(wParam)) != SB_THUMBPOSITION) return;
  const int k = shortEdge ? 0 : 1;
  const int pos = static_cast<SHORT>(HIWORD(static_cast<DWORD>(wParam)));
  const bool up = pos == 0 || pos < info->lastPos[k];
  info->lastPos[k] = pos;
  Definition& d = info->papers[static_cast<std::size_t>(info->current)];
  LONG value = uiGetDefineValue(local_Text(dialog, shortEdge ? kShort : kLong).c_str(), info->unit);
  if (value < 0) value = local_Shown(dialog, info, shortEdge ? d.shortEdge : d.longEdge, shortEdge);
  value += up ? 1 : -1;
  LONG lo[2], hi[2];
  uiUspGetMinMax(dialog, info, &lo[0], &hi[0], &lo[1], &hi[1]);
  auto toTenths = [&](LONG v) { return info->unit == 1 ? qzlib_InchToMM(v) : v; };
  const LONG otherTenths = shortEdge ? d.longEdge : d.shortEdge;
  const LONG otherShown = local_Shown(dialog, info, otherTenths, !shortEdge);
  const bool otherValid = otherShown >= lo[1 - k] && otherShown <= hi[1 - k];
  if (local_Fits(dialog, d, k, shortEdge ? toTenths(value) : d.shortEdge, shortEdge ? d.longEdge : toTenths(value)) !=
      1) {
    uiMsgWindow(dialog, 265, nullptr, MB_ICONEXCLAMATION | MB_OK, static_cast<int>(kStrRefused), nullptr);
    return;
  }
  if (value < lo[k]) value = lo[k];
  if (value > hi[k]) value = otherValid && otherShown < hi[k] && shortEdge ? otherShown : hi[k];
  if (otherValid && ((shortEdge && value > otherShown) || (!shortEdge && value < otherShown))) {
    local_EdgeMessage(dialog, info, shortEdge, shortEdge ? -3 : -2);
    return;
  }
  LONG tenths = std::clamp(toTenths(value), shortEdge ? d.minShort : d.minLong, shortEdge ? d.maxShort : d.maxLong);
  (shortEdge ? d.shortEdge : d.longEdge) = tenths;
  WCHAR text[16] = {};
  uiSetDefineValue(value, text, info->unit);
  SetDlgItemTextW(dialog, shortEdge ? kShort : kLong, text);
}

LRESULT uiDlgUserDefine_InitDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo,
                                   UiMsgContext* ctx) {
  const LRESULT result = uiMsg_InitDialogChildDlg(dialog, message, wParam, lParam, dlgNo, ctx);
  UiData* uiData = uiGetUiData(dialog);
  auto* info = new DefineInfo;
  SetPropW(dialog, kProp, info);
  DdmPrtData data{};
  if (uiData == nullptr || !uiGetDdmPrtDataByHDlg(dialog, &data) ||
      !uiInitDefineInfo(uiData->finfo, uiData->printer, data.printerData, info))
    return result;
  info->unit = uiData->defaultUnit;
  // The registry test alone passes where the machine's key is writable by
  // everyone; the user must also belong to the administrators.
  info->admin = uiCom_IsAdmin() == 1 && uiGetUserPermission();
  SendDlgItemMessageW(dialog, kShort, EM_LIMITTEXT, 20, 0);
  SendDlgItemMessageW(dialog, kLong, EM_LIMITTEXT, 20, 0);
  SendDlgItemMessageW(dialog, kName, EM_LIMITTEXT, kNameChars, 0);
  const INT stops[2] = {70, 120};
  SendDlgItemMessageW(dialog, kList, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
  for (int spin : {kShortSpin, kLongSpin}) {
    SendDlgItemMessageW(dialog, spin, UDM_SETRANGE32, 100, 0);
    SendDlgItemMessageW(dialog, spin, UDM_SETPOS32, 0, 0);
  }
  local_SetUnit(dialog, info, info->unit);
  if (!info->admin)
    for (int id : {kShort, kLong, kShortSpin, kLongSpin}) EnableWindow(GetDlgItem(dialog, id), FALSE);
  local_FillList(dialog, info);
  local_ShowPaper(dialog, info);
  return result;
}

LRESULT uiDlgUserDefine_Command(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo,
                                UiMsgContext* ctx) {
  const WORD id = LOWORD(static_cast<DWORD>(wParam));
  const WORD code = HIWORD(static_cast<DWORD>(wParam));
  if (id == kCancel || id == IDCANCEL) {
    uiFreeDefineInfo(dialog);
    EndDialog(dialog, UI_BTN_CANCEL);
    return 0;
  }
  DefineInfo* info = local_Info(dialog);
  if (info == nullptr || info->papers.empty())
    return uiMsg_SndMsgTargetControl(dialog, message, wParam, lParam, dlgNo, ctx);
  Definition& d = info->papers[static_cast<std::size_t>(info->current)];
  // Leaving a field for Cancel checks nothing.
  const bool cancelling = local_Focused(dialog, kCancel);
  switch (id) {
    case kList:
      if (code == LBN_SELCHANGE) {
        const int line = static_cast<int>(SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0));
        if (line >= 0 && static_cast<std::size_t>(line) < info->papers.size()) info->current = line;
        local_ShowPaper(dialog, info);
      }
      return 0;
    case kShort:
    case kLong:
      if (code == EN_KILLFOCUS && !info->suppress && !cancelling) local_AcceptEdge(dialog, info, id == kShort);
      return 0;
    case kMM:
    case kInch:
      if (code == BN_CLICKED) local_SetUnit(dialog, info, id == kInch ? 1 : 0);
      return 0;
    case kOwnName:
      if (code == BN_CLICKED) {
        const bool own = IsDlgButtonChecked(dialog, kOwnName) == BST_CHECKED;
        if (!own) {
          d.name.clear();
          SetDlgItemTextW(dialog, kName, u"");
          local_FillList(dialog, info);
        }
        const BOOL on = own && local_Permitted(dialog);
        EnableWindow(GetDlgItem(dialog, kName), on);
        EnableWindow(GetDlgItem(dialog, kNameLabel), on);
      }
      return 0;
    case kName:
      if (code == EN_CHANGE) {
        // Typing is held to the name's room and copied at once.
        std::u16string text = local_Text(dialog, kName);
        if (text.size() > kNameChars) text.resize(kNameChars);
        if (uiCom_GetStringLength(text.c_str()) <= kNameChars) d.name = text;
      } else if (code == EN_KILLFOCUS && !info->suppress && !cancelling) {
        local_AcceptName(dialog, info);
      }
      return 0;
    case kDefault:
      if (code == BN_CLICKED && local_Permitted(dialog)) uiUspDEFAULT(dialog, info);
      return 0;
    case kOK:
      if (code == BN_CLICKED) uiUspOK(dialog, info);
      return 0;
    default: return uiMsg_SndMsgTargetControl(dialog, message, wParam, lParam, dlgNo, ctx);
  }
}

LRESULT uiDlgUserDefine_Scroll(HWND dialog, UINT, WPARAM wParam, LPARAM lParam, int, UiMsgContext*) {
  if (DefineInfo* info = local_Info(dialog); info != nullptr)
    uiUspSpin(dialog, info, wParam, reinterpret_cast<HWND>(lParam));
  return 0;
}

LRESULT uiDlgUserDefine_Destroy(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo,
                                UiMsgContext* ctx) {
  uiFreeDefineInfo(dialog);
  return uiMsg_Destroy(dialog, message, wParam, lParam, dlgNo, ctx);
}

// Records only for the frame's permission rule: the list, the unit and Cancel stay enabled.
const UiIdTbl kTable[] = {
    {kList, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {kShort, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {kShortSpin, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {kLong, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {kLongSpin, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {kMM, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {kInch, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {kOwnName, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {kNameLabel, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {kName, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {kDefault, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {kOK, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {kCancel, 0, nullptr, UI_CT_NONE, nullptr, nullptr, UI_NONE, UI_NONE, &SubIdTbl_Admin},
};
constexpr INT kDimOut[] = {1320, UI_NONE};
const uiControlInfo kInfo{kTable, 13, 0, nullptr, kDimOut, 0};

}  // namespace

INT_PTR uiDlgUserDefine(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  UiMsgFnc handler = nullptr;
  int slot = 0;
  if (!uiMsg_GetMsgFncTemplete(message, wParam, lParam, UI_WND_CHILDDLG, &handler, &slot)) return FALSE;
  uiMsg_ReplaceMsgFnc(uiDlgUserDefine_InitDialog, 1, &handler, slot);
  uiMsg_ReplaceMsgFnc(uiDlgUserDefine_Command, 0, &handler, slot);
  uiMsg_ReplaceMsgFnc(uiDlgUserDefine_Scroll, 8, &handler, slot);
  uiMsg_ReplaceMsgFnc(uiDlgUserDefine_Destroy, 20, &handler, slot);
  return static_cast<INT_PTR>(
      uiMsg_CallMsgFnc(dialog, message, wParam, lParam, PRNDLG_USERPAPER_DLGNO, UI_WND_CHILDDLG, handler));
}

const uiWndInfo uiWndInfo_UserDefine{PRNDLG_USERPAPER_DLGNO, &kInfo, nullptr};
const Dialog uiDlgUserDefineDialogs[] = {
    {PRNDLG_USERPAPER_TEMPLATE, uiDlgUserDefine, PRNDLG_USERPAPER_DLGNO, UI_NONE, 0},
    {0, nullptr, 0, UI_NONE, 0},
};
