// Temporary stand-in for the data-model and common-library areas (see uidata.h).
#include "ui-framework/pending/uidata.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/common/cpconv_codepage.h"
#include "core/common/qzlib_codepage.h"
#include "core/common/qzlib_module.h"
#include "core/common/qzlib_util.h"
#include "core/common/ordered_sprintf.h"
#include "core/devmode/dm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/selectitem/cdm_selectitem.h"
#include "core/settings/cdm_value.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/msgbox.h"
#include "platform/system/resource.h"
#include "platform/window/controls.h"

const WORD SubIdTbl_Admin = 1;
const WORD SubIdTbl_AdminDspByControl = 4;
const WORD ComSubIdTbl_Admin = 1;

LParamTbl* uiTabGetUiLParamTblPtr(HWND dialog) {
  if (dialog == nullptr) return nullptr;
  return reinterpret_cast<LParamTbl*>(GetWindowLongPtrW(dialog, DWL_USER));
}

UiData* uiGetUiData(HWND dialog) {
  LParamTbl* t = uiTabGetUiLParamTblPtr(dialog);
  return t != nullptr ? t->uiData : nullptr;
}

uiControlInfo* uiGetControlInfo(UiData* uiData, int dlgNo) {
  if (uiData == nullptr || uiData->doc == nullptr || dlgNo < 0 || dlgNo >= UI_DLG_COUNT) return nullptr;
  return uiData->doc->info[dlgNo];
}

const uiControlInfo* uiGetControlInfoByDlgNo(HWND dialog, int dlgNo) { return uiGetControlInfo(uiGetUiData(dialog), dlgNo); }

BOOL uiGetDdmPrtDataByHDlg(HWND dialog, DdmPrtData* out) {
  LParamTbl* t = uiTabGetUiLParamTblPtr(dialog);
  if (t == nullptr || t->current == nullptr || out == nullptr) return FALSE;
  out->devmode = t->current->devmode;
  out->printerData = t->current->printerData;
  return TRUE;
}

HINSTANCE uiGetDlgHInst() { return resource_get_hInstance(); }

BOOL uiInitMsgInfo(MsgInfo* info, HWND dialog, HWND parent, int dlgNo, WORD windKind) {
  if (info == nullptr) return FALSE;
  std::memset(info, 0, sizeof *info);
  info->dlg = dialog;
  info->parent = parent;
  info->dlgNo = dlgNo;
  info->windKind = windKind;
  info->buttonKind = -1;
  LParamTbl* t = uiTabGetUiLParamTblPtr(dialog);
  if (t == nullptr || t->uiData == nullptr) return FALSE;
  info->enable = t->uiData->permission;
  info->finfo = t->uiData->finfo;
  if (t->current != nullptr) {
    info->devmode = t->current->devmode;
    info->printerData = t->current->printerData;
  }
  return TRUE;
}

void uiSetUpDateMsgInfo(MsgInfo* info, DWORD flag, WORD* changed, const UiIdTbl* record) {
  if (info == nullptr) return;
  if (info->changedIds != nullptr && info->changedIds != changed) GlobalFree(info->changedIds);
  info->updateFlag = flag;
  info->changedIds = changed;
  info->updatingRecord = record;
}

BOOL uiSearchChangedId(const WORD* list, WORD id) {
  if (list == nullptr) return FALSE;
  for (; *list != 0; ++list)
    if (*list == id) return TRUE;
  return FALSE;
}

BOOL uiAddChangedId(MsgInfo* info, const WORD* ids, int count) {
  if (info == nullptr || ids == nullptr) return FALSE;
  int old = 0;
  if (info->changedIds != nullptr)
    while (info->changedIds[old] != 0) ++old;
  auto* list = static_cast<WORD*>(GlobalAlloc(GPTR, sizeof(WORD) * (old + count + 1)));
  if (list == nullptr) return FALSE;
  if (old > 0) std::memcpy(list, info->changedIds, sizeof(WORD) * old);
  int n = old;
  for (int i = 0; i < count; ++i)
    if (ids[i] != 0) list[n++] = ids[i];
  if (info->changedIds != nullptr) GlobalFree(info->changedIds);
  info->changedIds = list;
  return TRUE;
}

BOOL uiSetDat_AllocSettingData(SettingData* data) {
  std::memset(data, 0, sizeof *data);
  data->devmode = dmCreateKVTDEVMODE(2);
  data->printerData = static_cast<BYTE*>(GlobalAlloc(GPTR, KVTDM_PRINTERDATA_SIZE));
  if (data->devmode == nullptr || data->printerData == nullptr) {
    uiSetDat_FreeSettingData(data);
    return FALSE;
  }
  return TRUE;
}

void uiSetDat_FreeSettingData(SettingData* data) {
  if (data == nullptr) return;
  if (data->devmode != nullptr) dmFreeKVTDEVMODE(data->devmode);
  if (data->printerData != nullptr) GlobalFree(data->printerData);
  if (data->extra != nullptr) GlobalFree(data->extra);
  std::memset(data, 0, sizeof *data);
}

BOOL uiSetDat_MemcpySettingData(SettingData* to, const SettingData* from) {
  if (to == nullptr || from == nullptr || to->devmode == nullptr || from->devmode == nullptr) return FALSE;
  dmCopyKVTDEVMODE(to->devmode, KVTDM_FULL_SIZE, from->devmode, KVTDM_FULL_SIZE, 2);
  std::memcpy(to->printerData, from->printerData, KVTDM_PRINTERDATA_SIZE);
  if (to->extra != nullptr) GlobalFree(to->extra);
  to->extra = nullptr;
  if (from->extra != nullptr && from->extraSize > 0) {
    to->extra = static_cast<BYTE*>(GlobalAlloc(GPTR, from->extraSize));
    if (to->extra == nullptr) return FALSE;
    std::memcpy(to->extra, from->extra, from->extraSize);
  }
  to->extraSize = from->extraSize;
  return TRUE;
}

namespace {
SettingData* local_NewCopy(const SettingData* from) {
  auto* d = static_cast<SettingData*>(GlobalAlloc(GPTR, sizeof(SettingData)));
  if (d == nullptr) return nullptr;
  if (!uiSetDat_AllocSettingData(d) || !uiSetDat_MemcpySettingData(d, from)) {
    uiSetDat_FreeSettingData(d);
    GlobalFree(d);
    return nullptr;
  }
  return d;
}
void local_FreeCopy(SettingData** d) {
  if (*d == nullptr) return;
  uiSetDat_FreeSettingData(*d);
  GlobalFree(*d);
  *d = nullptr;
}
}  // namespace

LParamTbl* uiLParamMakeLParamTbl(HWND parent, UiData* uiData, const SettingData* current, const SettingData* renewal) {
  if (uiData == nullptr || current == nullptr || current->devmode == nullptr || current->printerData == nullptr)
    return nullptr;
  auto* t = static_cast<LParamTbl*>(GlobalAlloc(GPTR, sizeof(LParamTbl)));
  if (t == nullptr) return nullptr;
  t->uiData = uiData;
  t->parent = parent;
  t->current = local_NewCopy(current);
  t->cancel = local_NewCopy(current);
  if (renewal != nullptr && renewal->devmode != nullptr && renewal->printerData != nullptr)
    t->renewal = local_NewCopy(renewal);
  for (auto& k : t->keep) k = uiComChainListCreate();
  t->state = static_cast<UiDialogState*>(GlobalAlloc(GPTR, sizeof(UiDialogState)));
  if (t->state != nullptr) {
    t->state->ctlState = uiComChainListCreate();
    t->state->constInfo = uiComChainListCreate();
  }
  if (t->current == nullptr || t->cancel == nullptr || t->keep[0] == nullptr || t->keep[1] == nullptr ||
      t->keep[2] == nullptr || t->state == nullptr || t->state->ctlState == nullptr || t->state->constInfo == nullptr) {
    uiLParamDeleteLParamTbl(&t);
    return nullptr;
  }
  return t;
}

void uiLParamDeleteLParamTbl(LParamTbl** table) {
  if (table == nullptr || *table == nullptr) return;
  LParamTbl* t = *table;
  local_FreeCopy(&t->current);
  local_FreeCopy(&t->cancel);
  local_FreeCopy(&t->renewal);
  if (t->state != nullptr) {
    uiComChainListDestroy(&t->state->ctlState);
    uiComChainListDestroy(&t->state->constInfo);
    GlobalFree(t->state);
  }
  for (auto& k : t->keep) uiComChainListDestroy(&k);
  GlobalFree(t);
  *table = nullptr;
}

BOOL uiLParamCancelSettingData(LParamTbl* table, BOOL force) {
  if (table == nullptr || table->current == nullptr) return FALSE;
  if (table->renewal != nullptr && !force) return uiSetDat_MemcpySettingData(table->current, table->renewal);
  return uiSetDat_MemcpySettingData(table->current, table->cancel);
}

BOOL uiLParamRenewalSettingData(LParamTbl* table) {
  if (table == nullptr || table->current == nullptr) return FALSE;
  if (table->renewal == nullptr) {
    table->renewal = local_NewCopy(table->current);
    return table->renewal != nullptr;
  }
  return uiSetDat_MemcpySettingData(table->renewal, table->current);
}

DrvUiDoc* uiData_CreateDrvUiDoc(const uiWndInfo* const* list, int count) {
  auto* doc = static_cast<DrvUiDoc*>(GlobalAlloc(GPTR, sizeof(DrvUiDoc)));
  if (doc == nullptr) return nullptr;
  doc->selInfo = uiComChainListCreate();
  for (int i = 0; i < count; ++i) {
    const uiWndInfo* w = list[i];
    if (w == nullptr || w->controlInfo == nullptr || w->dlgNo >= static_cast<DWORD>(UI_DLG_COUNT)) continue;
    if (doc->info[w->dlgNo] != nullptr) continue;
    auto* c = static_cast<uiControlInfo*>(GlobalAlloc(GPTR, sizeof(uiControlInfo)));
    if (c == nullptr) continue;
    *c = *w->controlInfo;
    doc->info[w->dlgNo] = c;
  }
  return doc;
}

void uiData_DestroyDrvUiDoc(DrvUiDoc** doc) {
  if (doc == nullptr || *doc == nullptr) return;
  for (auto* c : (*doc)->info)
    if (c != nullptr) GlobalFree(c);
  if ((*doc)->selInfo != nullptr) {
    for (UiComChainNode* n = (*doc)->selInfo->head; n != nullptr; n = n->next) {
      auto* s = static_cast<SelInfo*>(n->data);
      if (s->list != nullptr) cdmSelectInfoFree(s->list);
      GlobalFree(s);
    }
  }
  uiComChainListDestroy(&(*doc)->selInfo);
  GlobalFree(*doc);
  *doc = nullptr;
}

UiComChainList* uiData_GetTabSelInfo(UiData* uiData) {
  return uiData != nullptr && uiData->doc != nullptr ? uiData->doc->selInfo : nullptr;
}

HWND uiData_GetToolTip(UiData* uiData, WORD windKind) {
  if (uiData == nullptr) return nullptr;
  return windKind == UI_WND_ROOT ? uiData->rootToolTip : uiData->subToolTip;
}

void uiData_SetToolTip(UiData* uiData, WORD windKind, HWND tooltip) {
  if (uiData == nullptr) return;
  (windKind == UI_WND_ROOT ? uiData->rootToolTip : uiData->subToolTip) = tooltip;
}

BOOL uiData_AddRootTabTitle(UiData* uiData, WCHAR* title) {
  if (uiData == nullptr || title == nullptr) return FALSE;
  int n = 0;
  if (uiData->rootTabTitles != nullptr)
    while (uiData->rootTabTitles[n] != nullptr) ++n;
  auto* list = static_cast<WCHAR**>(GlobalAlloc(GPTR, sizeof(WCHAR*) * (n + 2)));
  if (list == nullptr) return FALSE;
  for (int i = 0; i < n; ++i) list[i] = uiData->rootTabTitles[i];
  list[n] = title;
  if (uiData->rootTabTitles != nullptr) GlobalFree(uiData->rootTabTitles);
  uiData->rootTabTitles = list;
  return TRUE;
}

void uiData_FreeRootTabTitle(UiData* uiData) {
  if (uiData == nullptr || uiData->rootTabTitles == nullptr) return;
  for (int i = 0; uiData->rootTabTitles[i] != nullptr; ++i) GlobalFree(uiData->rootTabTitles[i]);
  GlobalFree(uiData->rootTabTitles);
  uiData->rootTabTitles = nullptr;
}

// ---- common library --------------------------------------------------------------------

int uiMsgWindow(HWND owner, INT captionId, LPCWSTR caption, UINT style, INT textId, LPCWSTR text) {
  WCHAR cap[129] = {}, txt[257] = {};
  HINSTANCE m = resource_get_hInstance();
  if (captionId != UI_NONE) {
    if (LoadStringW(m, static_cast<UINT>(captionId), cap, 129) == 0) return -1;
    caption = cap;
  }
  if (textId != UI_NONE) {
    if (LoadStringW(m, static_cast<UINT>(textId), txt, 257) == 0) return -1;
    text = txt;
  }
  if (text == nullptr) return -1;
  return MessageBoxW(owner, text, caption, style);
}

BOOL uiComAtoDW(const char* text, LONG* value) {
  if (text == nullptr || value == nullptr) return FALSE;
  bool neg = false;
  if (*text == '-' || *text == '+') neg = *text++ == '-';
  int digits = 0;
  unsigned long long v = 0;
  for (; *text >= '0' && *text <= '9'; ++text, ++digits) v = v * 10 + static_cast<unsigned>(*text - '0');
  if (*text != 0 || digits == 0 || digits > 10) return FALSE;
  if (v > (neg ? 2147483648ULL : 4294967295ULL)) return FALSE;
  *value = static_cast<LONG>(neg ? -static_cast<long long>(v) : static_cast<long long>(v));
  return TRUE;
}

namespace {
WCHAR* local_Dup(const std::u16string& s) {
  auto* p = static_cast<WCHAR*>(GlobalAlloc(GPTR, (s.size() + 1) * sizeof(WCHAR)));
  if (p != nullptr) std::memcpy(p, s.c_str(), (s.size() + 1) * sizeof(WCHAR));
  return p;
}
std::u16string local_Ascii(const char* s) {
  std::u16string r;
  for (; *s != 0; ++s) r.push_back(static_cast<char16_t>(*s));
  return r;
}
}  // namespace

BOOL uiCom_FloatNumtoStr(WCHAR** out, DWORD decimals, BOOL isSigned, DWORD flags, LONG value) {
  if (out == nullptr || (flags & 0x40) == 0) return FALSE;
  long long v = isSigned ? static_cast<long long>(value) : static_cast<long long>(static_cast<DWORD>(value));
  std::string sign;
  if (v < 0) {
    sign = "-";
    v = -v;
  }
  long long unit = 1;
  for (DWORD i = 0; i < decimals; ++i) unit *= 10;
  char buf[64];
  if ((flags & 0x100) != 0 && v % unit == 0)
    std::snprintf(buf, sizeof buf, "%s%lld", sign.c_str(), v / unit);
  else
    std::snprintf(buf, sizeof buf, "%s%lld.%0*lld", sign.c_str(), v / unit, static_cast<int>(decimals), v % unit);
  *out = local_Dup(local_Ascii(buf));
  return *out != nullptr;
}

BOOL uiNumtoStr(WCHAR** out, DWORD decimals, BOOL isSigned, WORD type, DWORD_PTR value) {
  if (decimals > 0) return uiCom_FloatNumtoStr(out, decimals, isSigned, 0x40, static_cast<LONG>(value));
  DWORD v = static_cast<DWORD>(value);
  *out = cdmDmConvertStr(type, &v);
  return *out != nullptr;
}

BOOL uiIsStr(LPCWSTR text, const INT*, const INT*, const INT*, const INT*, DWORD flags, DWORD decimals) {
  if (text == nullptr) return FALSE;
  if (*text == 0) return (flags & 0x200) != 0;
  if ((flags & 0x41) != 0) {
    int points = 0, fraction = 0;
    for (const WCHAR* p = text; *p != 0; ++p) {
      if (p == text && (*p == u'-' || *p == u'+')) {
        if ((flags & 0x20) != 0) return FALSE;
        continue;
      }
      if (*p == u'.' && (flags & 0x40) != 0) {
        if (++points > 1) return FALSE;
        continue;
      }
      if (*p < u'0' || *p > u'9') return FALSE;
      if (points > 0) ++fraction;
    }
    if (fraction > static_cast<int>(decimals) && (flags & 0x200) == 0) return FALSE;
    return TRUE;
  }
  bool spaces = true;
  for (const WCHAR* p = text; *p != 0; ++p)
    if (*p != u' ') spaces = false;
  return !(spaces && (flags & 0x100) != 0);
}

int uiCom_GetStringLength(LPCWSTR text) {
  if (text == nullptr) return 0;
  char* mb = nullptr;
  int len = 0;
  if (!qzlib_WideCharToMultiByte(text, &mb, &len, GetValidCodePage(0))) return 0;
  GlobalFree(mb);
  return len;
}

int uiCom_IsValidText(HWND dialog, int ctlId, int byteLimit, LPCWSTR restore, WCHAR** out, int kind) {
  if (kind != 4 && kind != 1) return -1;
  HWND c = GetDlgItem(dialog, ctlId);
  std::u16string text(static_cast<size_t>(byteLimit) + 2, u'\0');
  int n = GetWindowTextW(c, text.data(), byteLimit + 2);
  text.resize(n);
  bool cut = false;
  while (!text.empty() && uiCom_GetStringLength(text.c_str()) > byteLimit) {
    text.pop_back();
    cut = true;
  }
  (void)restore;
  if (!cut) {
    if (kind == 4) SendMessageW(c, EM_EMPTYUNDOBUFFER, 0, 0);
    if (out != nullptr) *out = local_Dup(text);
    return 0;
  }
  SetWindowTextW(c, text.c_str());
  return 2;
}

LONG uiMMToInchByDdmId(LONG value, WORD id) {
  LONG r = qzlib_MMToInch(value);
  if (id == 0x010C || id == 0x010D || id == 0x0144) {
    if (r > 19) r = 19;
    if (r < -19) r = -19;
  }
  return r;
}
LONG uiInchToMMByDdmId(LONG value, WORD) { return qzlib_InchToMM(value); }

BOOL uiGetMmInchDotPos(WORD id, WORD unit, DWORD* decimals) {
  if (decimals == nullptr) return FALSE;
  if (id == 0x010C || id == 0x010D || id == 0x0144) {
    *decimals = unit == 1 ? 1 : 0;
    return TRUE;
  }
  if (id == 0x01CC || id == 0x01CD || (id >= 0x0721 && id <= 0x0724) || id == 0x0747 || id == 0x0748 ||
      qzLib_IsUsrDefPapSizeDdmId(id)) {
    *decimals = unit == 1 ? 2 : 1;
    return TRUE;
  }
  return FALSE;
}

BOOL uiCalcSetData(int direction, WORD id, WORD, const void* in, void* out) {
  SHORT v = 0;
  std::memcpy(&v, in, sizeof v);
  if (id == 0x010C || id == 0x010D || id == 0x0137 || id == 0x0144 || id == 0x0740) {
    SHORT r = static_cast<SHORT>(direction == 1 ? v * 10 : v / 10);
    std::memcpy(out, &r, sizeof r);
    return TRUE;
  }
  std::memcpy(out, in, sizeof v);
  return FALSE;
}

BOOL uiCom_MakeMmInchRangeString(HINSTANCE module, LONG lowest, LONG highest, DWORD decimals, WORD unit, WCHAR** out) {
  WCHAR *lo = nullptr, *hi = nullptr;
  if (!uiNumtoStr(&lo, decimals, TRUE, CDM_TYPE_LONG, static_cast<DWORD_PTR>(lowest)) ||
      !uiNumtoStr(&hi, decimals, TRUE, CDM_TYPE_LONG, static_cast<DWORD_PTR>(highest))) {
    if (lo != nullptr) GlobalFree(lo);
    return FALSE;
  }
  WCHAR name[32] = {}, format[128] = {}, buf[256] = {};
  LoadStringW(module, unit == 1 ? 461 : 460, name, 32);
  if (LoadStringW(module, 730, format, 128) == 0) std::memcpy(format, u"(%1s - %2s %3s)", 32);
  OrderedSprintf(buf, 256, format, lo, hi, name);
  GlobalFree(lo);
  GlobalFree(hi);
  *out = local_Dup(buf);
  return *out != nullptr;
}

BOOL uiComExistDir(LPCWSTR) { return FALSE; }
int uiGetDPIScaleLength(HWND, int length) { return length; }

BOOL uiCom_GetPaperSizeUnit(const UiData* uiData, UiPaperSizeUnit* out) {
  if (uiData == nullptr || out == nullptr) return FALSE;
  out->inches = uiData->dspUnit == 1;
  out->oneDecimal = 0;
  return TRUE;
}
