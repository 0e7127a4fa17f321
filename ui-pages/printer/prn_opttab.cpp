/*
 * Runs the printer's option page: a list of options with a combo box for the selected one's value,
 * a tray list with the size, orientation and paper kind of the selected tray, and a button that
 * reads the configuration from the device. kOptionTable ties the controls to their setting IDs and
 * handlers. On an update, several handlers first move their control to the right ID and then let
 * uiCallTypeHandler fill it. The tray list and the tray controls share the setting 0x2010: the
 * list writes it, the others look up their IDs through it. Values from the device are checked or
 * put through the constraint rules before they are stored.
 */
#include "ui-pages/printer/prn_opttab.h"

#include <string>
#include <vector>

#include "core/ddd/qzlib_device.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/cdm_selectparam.h"
#include "core/settings/cdm_value.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/settings/iobinlib_config.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"
#include "ui-framework/frame/uibitmap.h"
#include "ui-pages/devconfig/adc_ctl.h"
#include "ui-pages/devconfig/adc_display.h"

namespace {

// Holds the tray being edited. ioBinLib_GetInputBinConfig turns its value into the IDs of that
// tray's size, orientation and paper kind.
constexpr WORD kTrayEdited = 0x2010;
// The range includes both ends, which makes fifteen IDs, the same as the first half of kTraySizes.
constexpr WORD kFirstTraySize = 0x1801;
constexpr WORD kLastTraySize = 0x180F;

// The message is tested before the header is read, because lParam points to an NMHDR only with
// WM_NOTIFY. With UI_WM_UPDATE, for instance, it carries the list of changed IDs.
bool local_IsActivation(UINT message, LPARAM lParam) {
  const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
  return message == WM_NOTIFY && hdr != nullptr && hdr->code == PSN_SETACTIVE;
}
bool local_IsUpdate(UINT message, LPARAM lParam) { return message == UI_WM_UPDATE || local_IsActivation(message, lParam); }

// For numeric settings only, as the value is cut to 32 bits. A null info or a failed read gives 0,
// which the caller cannot tell from a stored 0.
DWORD local_Value(MsgInfo* info, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (info == nullptr || ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &value) != DDM_OK) return 0;
  return static_cast<DWORD>(value);
}

// With type 6 the value is a pointer to the text, so any other type is turned away before the
// cast. The result is a copy and stays valid when the setting is written later. Unlike
// local_Value, this needs a non-null info.
std::u16string local_Text(MsgInfo* info, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &value) != DDM_OK || type != 6 || value == 0)
    return {};
  return std::u16string(reinterpret_cast<const char16_t*>(value));
}

// Gives the index of an ID in the control's own list, or -1. In kTraySizes, for example, 0x1803 is
// at 2 and 0x184C at 15.
int local_Pos(const UiIdTbl* record, WORD id) {
  for (DWORD i = 0; i < record->dspCount; ++i)
    if (UI_DSP_ID(record->dspInfo[i]) == id) return static_cast<int>(i);
  return -1;
}

// The address and the community name go back to empty when the device's
// configuration is no longer what was read.
void local_ClearAddress(MsgInfo* info) {
  // A text is passed as the address of a pointer to it, hence the variable.
  const WCHAR* empty = u"";
  cdm_SetValue(ADC_DDM_ADDRESS, info->devmode, info->printerData, 0xFFFFFFFF, 6, &empty);
  cdm_SetValue(ADC_DDM_COMMUNITY, info->devmode, info->printerData, 0xFFFFFFFF, 6, &empty);
}

// Whether a value the device reported is one its setting takes: one of the
// listed choices, within the listed range, or a text of the listed length.
// A setting the model lists nothing for keeps its own check, unless that
// check refuses the current value too (the model does not describe it).
bool local_ValueTaken(MsgInfo* info, const AdcItem& item) {
  SelInfo* sel = uiTabGetSelInfoTblPtr(info->dlg, item.id);
  const CdmSelectInfo* list = sel != nullptr ? sel->list : nullptr;
  if (list != nullptr && list->count > 0 && list->items != nullptr) {
    if (item.type == CDM_TYPE_STRING) {
      // For a text the two list entries are the shortest and longest length, not choices, so a
      // list with fewer than two entries or a null text is refused.
      if (list->method != CDM_SEL_INPUT || list->count < 2 || item.value == 0) return false;
      const std::size_t n = std::u16string(reinterpret_cast<const char16_t*>(item.value)).size();
      // Both limits belong to the range, and the length counts UTF-16 units without the
      // terminator.
      return n >= list->items[0].value && n <= list->items[1].value;
    }
    if (list->method == 4 && list->count >= 2) {
      // The comparison is signed. In a range from -10 to 10, a value of -5 is 0xFFFFFFFB as
      // unsigned and would look far too large.
      const LONG v = static_cast<LONG>(item.value);
      return v >= static_cast<LONG>(list->items[0].value) && v <= static_cast<LONG>(list->items[1].value);
    }
    return uiSelectSearchSelPos(list, list->type, &item.value) >= 0;
  }
  if (cdmCheckValue(info->finfo, item.id, item.value, item.type, info->devmode, KVTDM_FULL_SIZE, info->printerData,
                    CDM_MODE_CHECK) == 1)
    return true;
  return cdmCheckData(info->finfo, item.id, info->devmode, KVTDM_FULL_SIZE, info->printerData, CDM_MODE_CHECK) != 1;
}

// Writes the value directly, without the constraint rules, once local_ValueTaken has accepted it.
// An ID of 0 is skipped. True means the value was written, so the caller may note the ID as
// changed.
bool local_StoreChecked(MsgInfo* info, const AdcItem& item) {
  if (item.id == 0 || !local_ValueTaken(info, item)) return false;
  return cdm_SetValue(item.id, info->devmode, info->printerData, 0xFFFFFFFF, item.type, &item.value) == 1;
}

// The same through the constraint rules.
bool local_StoreRuled(MsgInfo* info, const UiIdTbl* record, const AdcItem& item, std::vector<WORD>* changed) {
  if (item.id == 0) return false;
  SelInfo* sel = uiTabGetSelInfoTblPtr(info->dlg, item.id);
  // The type of the page's own selection list goes before the one the device data carries. The
  // latter serves only for a setting without a list.
  const WORD type = sel != nullptr && sel->list != nullptr ? sel->list->type : item.type;
  const DmData current{-1, item.id, type, item.size, 0};
  WORD* list = nullptr;
  const int rc = uiSetRightData(info, record, &current, type, item.value, &list);
  // The rules may change other settings too. Their IDs come back in a list that ends with 0 and
  // that has to be freed here.
  for (const WORD* p = list; p != nullptr && *p != 0; ++p) changed->push_back(*p);
  if (list != nullptr) GlobalFree(list);
  return rc == UI_SETDATA_WRITTEN || rc == UI_SETDATA_EQUAL;
}

// Rebuilds the choices of the tray sizes. It runs before the controls are filled again, both when
// the page is activated and after a retrieval.
void local_RemakeTraySizes(MsgInfo* info) {
  for (WORD id = kFirstTraySize; id <= kLastTraySize; ++id) uiSelectinfoReMake(info->dlg, PRNDLG_OPT_DLGNO, id);
}

// Redisplays the page with the IDs as the changed ones.
void local_Redisplay(MsgInfo* info, std::vector<WORD> changed) {
  // The update expects a list ending in 0. The vector is taken by value, so the terminator does
  // not end up in the caller's list.
  changed.push_back(0);
  uiUpdateDisplay(info, changed.data());
}

// ---- the control table ---------------------------------------------------------------

constexpr DWORD kOptions[] = {
    UI_DSP(0x1103), UI_DSP(0x1001), UI_DSP(0x110A), UI_DSP(0x1002), UI_DSP(0x1107), UI_DSP(0x1003), UI_DSP(0x1005),
    UI_DSP(0x1006), UI_DSP(0x1007), UI_DSP(0x1009), UI_DSP(0x100A), UI_DSP(0x100B), UI_DSP(0x100C), UI_DSP(0x100D),
    UI_DSP(0x100E), UI_DSP(0x100F), UI_DSP(0x1010), UI_DSP(0x1011), UI_DSP(0x1012), UI_DSP(0x1013), UI_DSP(0x1014),
    UI_DSP(0x1015), UI_DSP(0x1016), UI_DSP(0x1017), UI_DSP(0x1018), UI_DSP(0x110B), UI_DSP(0x1019), UI_DSP(0x101A),
    UI_DSP(0x110C), UI_DSP(0x1004), UI_DSP(0x1022), UI_DSP(0x1023), UI_DSP(0x1024), UI_DSP(0x1025), UI_DSP(0x1026),
    UI_DSP(0x1027), UI_DSP(0x1028), UI_DSP(0x1029), UI_DSP(0x102A), UI_DSP(0x102B), UI_DSP(0x1104), UI_DSP(0x1106),
    UI_DSP(0x101C), UI_DSP(0x101D), UI_DSP(0x101E), UI_DSP(0x101F), UI_DSP(0x1020), UI_DSP(0x1108), UI_DSP(0x1109),
    UI_DSP(0x1101), UI_DSP(0x1102), UI_DSP(0x1105), UI_DSP(0x110E), UI_DSP(0x110F), UI_DSP(0x110D)};
// The options list and the value combo box share this array, so a position in one means the same
// setting in the other. Their rows in kOptionTable give the count as a plain 55, which this check
// ties to the array.
static_assert(sizeof kOptions / sizeof kOptions[0] == 55);

// One entry per tray of the configuration table, in its order: the first
// fifteen trays, then the sixteenth's block.
template <WORD First, WORD Second>
constexpr auto kTrayIds = [] {
  struct {
    DWORD ids[30];
  } t{};
  // For kTrayIds<0x1801, 0x184C> the last step, i = 14, writes 0x180F to entry 14 and 0x185A to
  // entry 29.
  for (int i = 0; i < 15; ++i) {
    t.ids[i] = UI_DSP(static_cast<WORD>(First + i));
    t.ids[15 + i] = UI_DSP(static_cast<WORD>(Second + i));
  }
  return t;
}();
// The blocks of the three tables follow one another without overlap: sizes end at 0x180F and
// orientations start at 0x1810, and in the second half sizes end at 0x185A and orientations start
// at 0x185B.
constexpr auto kTraySizes = kTrayIds<0x1801, 0x184C>;
constexpr auto kTrayOrientations = kTrayIds<0x1810, 0x185B>;
constexpr auto kPaperKinds = kTrayIds<0x181F, 0x186A>;

constexpr DWORD kTray[] = {UI_DSP(kTrayEdited)};
// The first entry, 0x902B, is the one the name field falls back to when the tray's paper kind has
// no name setting.
constexpr DWORD kKindNames[] = {UI_DSP(0x902B), UI_DSP(0x1901), UI_DSP(0x1902), UI_DSP(0x1903), UI_DSP(0x1904),
                                UI_DSP(0x1905)};
constexpr DWORD kGetInfo[] = {UI_DSP(0x901F)};
constexpr DWORD kAddress[] = {UI_DSP(ADC_DDM_ADDRESS)};
constexpr DWORD kBidi[] = {UI_DSP(0x144F)};
constexpr DWORD kStatus[] = {UI_DSP(0x1021)};
constexpr DWORD kDeviceInfo[] = {UI_DSP(0x1201), UI_DSP(0x1202), UI_DSP(0x1203), UI_DSP(0x1204), UI_DSP(0x1206),
                                 UI_DSP(0x1207), UI_DSP(0x1208), UI_DSP(0x1209), UI_DSP(0x120A), UI_DSP(0x120B),
                                 UI_DSP(0x1205), UI_DSP(0x120D), UI_DSP(0x120E)};
constexpr DWORD kConfigState[] = {UI_DSP(0x2012)};

constexpr UiLbCbTable LbCbOptLst{2, 3, 120, 0, nullptr, nullptr, nullptr, nullptr};
constexpr UiLbCbTable LbCbPapTrayLst{1, 0, 0, UI_LB_OWNDRAW, nullptr, nullptr, uiAdcDsp_PaperTrayLcbxCustomDisp,
                                     nullptr};
constexpr UiLbCbTable kCombo{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr UINT kNameSingle[] = {9235, 9220, 9221, 0};
constexpr UINT kNameDouble[] = {9222, 0};
constexpr UiCharCheck kNameChars{kNameSingle, kNameDouble, nullptr, nullptr, 425};
constexpr EditInfo kNameInfo{UI_ED_TEXT | UI_ED_CUT | 0x0100, 0, 24, &kNameChars, nullptr,
                             UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable kNameEdit{&kNameInfo};
constexpr UINT kAddressSingle[] = {9225, 0};
constexpr UINT kAddressDouble[] = {9233, 0};
constexpr UiCharCheck kAddressChars{kAddressSingle, kAddressDouble, nullptr, nullptr, 425};
constexpr EditInfo kAddressInfo{UI_ED_TEXT | UI_ED_CUT, 0, 22, &kAddressChars, nullptr,
                                UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
constexpr UiEditTable kAddressEdit{&kAddressInfo};
constexpr UiButtonTable kGetInfoButton{UI_BTN_NONE, nullptr, {0, 0}};

// The number in the second column has to equal the length of the array beside it, such as 30 for
// the tray tables, 6 for the names and 13 for the device information. The first row also serves
// local_ADCProc as the record it passes to the constraint rules.
const UiIdTbl kOptionTable[] = {
    {PRNDLG_OPT_OPTIONS, 55, kOptions, UI_CT_LISTBOX, nullptr, &LbCbOptLst, UI_NONE, UI_NONE, nullptr},
    {PRNDLG_OPT_VALUE, 55, kOptions, UI_CT_COMBOBOX, uiOptConfigListShowChange, &kCombo, 3741, UI_NONE, nullptr},
    {PRNDLG_OPT_TRAYS, 1, kTray, UI_CT_LISTBOX, uiOptTraySettingList, &LbCbPapTrayLst, 1740, UI_NONE, nullptr},
    {PRNDLG_OPT_TRAYSIZE, 30, kTraySizes.ids, UI_CT_COMBOBOX, uiOptSelChange, &kCombo, 1745, UI_NONE, nullptr},
    {PRNDLG_OPT_TRAYORIENT, 30, kTrayOrientations.ids, UI_CT_COMBOBOX, uiOptSelChange, &kCombo, 1746, UI_NONE,
     nullptr},
    {PRNDLG_OPT_PAPERKIND, 30, kPaperKinds.ids, UI_CT_COMBOBOX, uiOptSelChange, &kCombo, 1747, UI_NONE, nullptr},
    {PRNDLG_OPT_KINDNAME, 6, kKindNames, UI_CT_EDIT, uiOptPaperKindNameEditChange, &kNameEdit, UI_NONE, UI_NONE,
     nullptr},
    {PRNDLG_OPT_GETINFO, 1, kGetInfo, UI_CT_BUTTON, uiOptBtnGetInfoByADC, &kGetInfoButton, UI_NONE, UI_NONE, nullptr},
    {1738, 1, kGetInfo, UI_CT_DUMMY, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {PRNDLG_OPT_ADDRESS, 1, kAddress, UI_CT_EDIT, uiOptDispNetworkAddress, &kAddressEdit, 1751, UI_NONE, nullptr},
    {PRNDLG_OPT_BIDI, 1, kBidi, UI_CT_CHECKBOX, uiOptChkEnableBidi, nullptr, UI_NONE, UI_NONE, nullptr},
    {UI_NONE, 1, kConfigState, UI_CT_DUMMY, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {1013, 1, kStatus, UI_CT_DUMMY, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {1189, 13, kDeviceInfo, UI_CT_DUMMY, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    // The printer with its installed options, drawn again as they change.
    {PRNDLG_OPT_PICTURE, 0, nullptr, UI_CT_NONE, uiBitmap, nullptr, UI_NONE, UI_NONE, nullptr},
};
constexpr INT kDimOut[] = {1050, 3740, 1748, UI_NONE};
const uiControlInfo kOptionInfo{kOptionTable, sizeof kOptionTable / sizeof kOptionTable[0], 0, nullptr, kDimOut, 0};
const uiTabSheet kOptionTab{PRNDLG_OPT_TEMPLATE, uiDlgOption, PRNDLG_OPT_DLGNO, UI_NONE, 0, nullptr, 0, 0};

}  // namespace

// Makes the value combo box follow the options list. Its position is set from the list's selection
// before the type handler runs, so that the handler works on the setting selected now.
LRESULT uiOptConfigListShowChange(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                  const void* typeTable) {
  if (info != nullptr && record != nullptr && local_IsUpdate(message, lParam))
    uiTabChangedDspInfoTblPosByOtherCtlId(info->dlg, info, record, PRNDLG_OPT_DLGNO, PRNDLG_OPT_OPTIONS);
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

// On activation this selects the first tray that can be used and makes it the edited one. Other
// messages go through the type handler alone.
LRESULT uiOptTraySettingList(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                             const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  const bool activation = local_IsActivation(message, lParam);
  if (activation) local_RemakeTraySizes(info);
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (!activation) return result;
  HWND list = GetDlgItem(info->dlg, record->ctlId);
  // Row 0 is the fallback when no usable tray is found or the tray cannot be stored.
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  CdmSelectInfo* items = uiGetNowSelInfo(info->dlg, record);
  DmData* current = uiGetNowDmData(info->dlg, record);
  if (items == nullptr || current == nullptr) return result;
  for (int i = 0; i < items->count; ++i) {
    WORD action = UI_ACT_NORMAL;
    // A row without a known constraint action is passed over like a dimmed or hidden one. If rows
    // 0 and 1 are dimmed, row 2 is the one tried.
    if (!uiTabGetItemConstAction(info->dlg, kTrayEdited, i, &action)) continue;
    if (action == UI_ACT_DIMMED || action == UI_ACT_DIMMED15 || action == UI_ACT_HIDDEN) continue;
    const DWORD_PTR tray = static_cast<WORD>(items->items[i].value);
    WORD* changed = nullptr;
    const int rc = uiSetRightData(info, record, current, items->type, tray, &changed);
    // The list of changed IDs is not needed, since the redisplay below names only the edited tray,
    // but it still has to be freed.
    if (changed != nullptr) GlobalFree(changed);
    // A tray that was already stored counts as success too, so the row is selected and the tray
    // controls are redisplayed even when nothing changed.
    if (rc == UI_SETDATA_WRITTEN || rc == UI_SETDATA_EQUAL) {
      SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      local_Redisplay(info, {kTrayEdited});
    }
    // Only the first usable row is tried. If storing it fails, the loop ends as well and row 0
    // stays selected.
    break;
  }
  return result;
}

// Serves the size, orientation and paper kind combo boxes. On an update it moves the control to
// the edited tray's setting and then lets the type handler fill it.
LRESULT uiOptSelChange(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void* typeTable) {
  if (info == nullptr || record == nullptr || !local_IsUpdate(message, lParam))
    return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  // The array starts as zeros, so a setting the lookup does not fill in stays 0 and counts as
  // absent below.
  WORD ids[IOBIN_CONFIG_MEMBERS] = {};
  ioBinLib_GetInputBinConfig(static_cast<WORD>(local_Value(info, kTrayEdited)), ids);
  // The control decides which of the three IDs is used: size is 0, orientation 1, paper kind 2. If
  // the orientation ID is 0x1812, the orientation box moves to position 2 of its list.
  const int member = record->ctlId == PRNDLG_OPT_TRAYSIZE ? 0 : record->ctlId == PRNDLG_OPT_TRAYORIENT ? 1 : 2;
  const int pos = ids[member] != 0 ? local_Pos(record, ids[member]) : -1;
  if (pos >= 0) uiTabSetDspPos(info->dlg, record, pos);
  if (record->ctlId == PRNDLG_OPT_TRAYSIZE && ids[0] != 0) {
    // The device's own user size is only ever set by the retrieval.
    CdmSelectInfo* items = uiGetNowSelInfo(info->dlg, record);
    TabConstInfo* cinfo = uiTabGetConstInfoByAppointDdmId(info->dlg, ids[0]);
    const DWORD now = local_Value(info, ids[0]);
    // The choices and their constraint entries run in parallel, so one index serves both and the
    // shorter list ends the loop. The entry is dimmed only while it is not the current value, and
    // only from the normal state, so a hidden one stays hidden. This has to happen before the type
    // handler runs.
    for (int i = 0; items != nullptr && cinfo != nullptr && i < items->count && i < cinfo->count; ++i)
      if (items->items[i].value == PRNOPT_USER_SIZE && now != PRNOPT_USER_SIZE && cinfo->items[i] != nullptr &&
          cinfo->items[i]->action == UI_ACT_NORMAL)
        cinfo->items[i]->action = UI_ACT_DIMMED;
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

// Shows the name of the edited tray's paper kind, for display only. The tray gives the kind's
// setting, that setting's value gives the ID of the name, and the name's text goes into the field.
LRESULT uiOptPaperKindNameEditChange(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const UiIdTbl* record, const void* typeTable) {
  if (info == nullptr || record == nullptr || !local_IsUpdate(message, lParam))
    return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  WORD ids[IOBIN_CONFIG_MEMBERS] = {};
  ioBinLib_GetInputBinConfig(static_cast<WORD>(local_Value(info, kTrayEdited)), ids);
  const WORD kind = ids[2];
  const WORD nameId = kind != 0 ? uiAdcDsp_GetPaperTypeNameFuncId(static_cast<WORD>(local_Value(info, kind))) : 0;
  const int pos = local_Pos(record, nameId != 0 ? nameId : 0x902B);
  if (pos >= 0) uiTabSetDspPos(info->dlg, record, pos);
  // The type handler goes first because the visibility, enabling and text set below must have the
  // last word.
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  HWND edit = GetDlgItem(info->dlg, record->ctlId);
  HWND label = GetDlgItem(info->dlg, PRNDLG_OPT_KINDNAME_LABEL);
  WORD action = UI_ACT_NORMAL;
  // Field and label disappear when the tray has no paper kind setting, or when the constraints
  // hide that setting.
  const bool hidden = kind == 0 || (uiTabGetFuncConstAction(info->dlg, kind, &action) && action == UI_ACT_HIDDEN);
  for (HWND w : {edit, label}) {
    ShowWindow(w, hidden ? SW_HIDE : SW_SHOW);
    EnableWindow(w, FALSE);
  }
  SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
  // A kind without a name setting shows an empty field, although the control's position was moved
  // to 0x902B above.
  if (nameId == 0)
    SetWindowTextW(edit, u"");
  else
    SetWindowTextW(edit, local_Text(info, nameId).c_str());
  return result;
}

// Reads the configuration from the device and stores it. FALSE means that nothing was retrieved,
// and the caller then clears the stored address. A single refused value does not make the
// retrieval fail.
BOOL local_ADCProc(MsgInfo* info) {
  if (info == nullptr || info->finfo == nullptr) return FALSE;
  UiData* uiData = uiGetUiData(info->dlg);
  if (uiData == nullptr) return FALSE;
  // Empties the field before the device is asked, so the old address is not on display during the
  // retrieval.
  SetDlgItemTextW(info->dlg, PRNDLG_OPT_ADDRESS, u"");
  const std::u16string model = local_Text(info, 0x0103);
  const std::u16string device = local_Text(info, 0x0001);
  WORD sizes[ADC_USER_SIZES * 3] = {};
  // The buffer has three WORDs for each user size, and the limit passed counts WORDs, not sizes.
  const int sizeCount = uiAdcDsp_GetUserDefSizeData(info->devmode, info->printerData, sizes, ADC_USER_SIZES * 3);
  // The port name is registered before it is read below, where a missing one is replaced by an
  // empty text.
  uiData_RegistPortName(uiData);
  AdcInfo* result = nullptr;
  if (!AdcCtl_GetInfo(info->dlg, info->finfo, uiData->portName != nullptr ? uiData->portName : u"", model.c_str(),
                      device.c_str(), sizeCount, sizes, info->printerData, &result) ||
      result == nullptr)
    return FALSE;
  std::vector<WORD> changed;
  const auto direct = [&](const AdcItem* item) {
    if (item != nullptr && local_StoreChecked(info, *item)) changed.push_back(item->id);
  };
  direct(result->address);
  // The community name is stored only for a model with capability bit 49.
  if (qzLib_CheckCapability_Indirect(info->finfo->main, qzLib_CapabilityBit(49))) direct(result->community);
  int count = 0;
  const UiIdTbl* table = nullptr;
  const uiControlInfo* controls = uiGetControlInfoByDlgNo(info->dlg, PRNDLG_OPT_DLGNO);
  uiGetControlTblPtrAndNum(controls, &table, &count);
  // The constraint rules need some control record of this page. The first row serves, taken from
  // the local table if the page's controls are not found.
  const UiIdTbl* record = table != nullptr ? table : kOptionTable;
  // Lists A and C go through the constraint rules, while B is only checked and written directly.
  // The order matters, because C is applied to settings that already hold the values of A and B.
  for (WORD i = 0; i < result->countA; ++i) local_StoreRuled(info, record, result->listA[i], &changed);
  for (WORD i = 0; i < result->countB; ++i) direct(&result->listB[i]);
  for (WORD i = 0; i < result->countC; ++i) local_StoreRuled(info, record, result->listC[i], &changed);
  // Shows the address as stored, not as reported, since local_StoreChecked may have refused it.
  SetDlgItemTextW(info->dlg, PRNDLG_OPT_ADDRESS, local_Text(info, ADC_DDM_ADDRESS).c_str());
  local_RemakeTraySizes(info);
  // The items and the texts they point to are reached through the result, so it is released only
  // after the last of them has been stored.
  AdcCtl_DelInfo(result);
  return TRUE;
}

// The type handler sees the message first, and only a click starts the retrieval. The redisplay
// follows success and failure alike, so the page shows either the new values or the cleared
// address. Naming the edited tray brings the tray controls up to date as well.
LRESULT uiOptBtnGetInfoByADC(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                             const void* typeTable) {
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (info == nullptr || record == nullptr || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return result;
  if (!local_ADCProc(info)) local_ClearAddress(info);
  local_Redisplay(info, {ADC_DDM_ADDRESS, ADC_DDM_COMMUNITY, kTrayEdited});
  return result;
}

LRESULT uiOptDispNetworkAddress(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                const void* typeTable) {
  // Only UI_WM_UPDATE is tested, not activation, because lParam holds the changed IDs only there.
  // An address that is already empty needs no clearing.
  if (info != nullptr && record != nullptr && message == UI_WM_UPDATE &&
      uiAdcDsp_SearchChangedId(reinterpret_cast<const WORD*>(lParam)) && !local_Text(info, ADC_DDM_ADDRESS).empty()) {
    local_ClearAddress(info);
    // The control's data is read again after the clearing, so that the type handler does not work
    // with the old address.
    uiGetDmIdData(info, record);
    const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
    SetDlgItemTextW(info->dlg, record->ctlId, u"");
    return result;
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

// Keeps the check box out of sight while the type handler still processes its setting. The hiding
// comes after that handler and is repeated on each update and activation, in case the box was
// shown again.
LRESULT uiOptChkEnableBidi(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                           const void* typeTable) {
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (info != nullptr && record != nullptr && local_IsUpdate(message, lParam))
    ShowWindow(GetDlgItem(info->dlg, record->ctlId), SW_HIDE);
  return result;
}

INT_PTR uiDlgOption(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return uiDlgProc<PRNDLG_OPT_DLGNO, UI_WND_ROOT>(dialog, message, wParam, lParam);
}

const uiWndInfo uiWndInfo_Option{PRNDLG_OPT_DLGNO, &kOptionInfo, &kOptionTab};
// The list has a single entry, so code that registers it has to pass a count of 1.
const uiWndInfo* const uiWndInfoList_Option[1] = {&uiWndInfo_Option};
