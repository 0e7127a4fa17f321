// The Stamp tab's and the stamp dialogs' tables.
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/outside/orb_ctrl.h"
#include "core/selectitem/cdm_selectitem.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/spooler/spooler.h"
#include "platform/system/resource.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/data/uitabdef.h"
#include "ui-framework/frame/uiframe.h"
#include "ui-pages/docdetail/detail_tab.h"
#include "ui-pages/docstamp/stamp_fonts.h"
#include "ui-pages/docstamp/stamp_page.h"
#include "ui-pages/formjob/formrent_job.h"
#include "ui-pages/stamppreview/stamp_preview.h"

namespace {

}  // namespace

// Runs the marking tool for one printer and model and writes its outcome back into the page's
// current settings. Returns ORB_UI_CHANGED when the user changed something, whatever else
// orb_ctrl_OpenUI reported otherwise, and 0 when the dialog could not be opened at all: no current
// settings, a null name, no handle, or a failed attribute step.
int local_orb_OpenUI(HWND dialog, const WCHAR* printerName, const WCHAR* modelName) {
  LParamTbl* table = uiTabGetUiLParamTblPtr(dialog);
  if (table == nullptr || table->current == nullptr || printerName == nullptr || modelName == nullptr) return 0;
  SettingData* current = table->current;
  OrbCtrlHandle* handle = nullptr;
  if (orb_ctrl_GetHandle(printerName, modelName, 0, &handle) != ORB_OK) return 0;
  // A tool that asks for no attribute is told none.
  OrbAttrList* list = nullptr;
  // Two outcomes let the dialog open: the tool needs no attributes, or the list was both created
  // and registered. Any other result leaves told false, so the dialog is skipped but the list and
  // the handle are still released below.
  const int made = orb_ctrl_CreateDrvAttrList(handle, current->devmode, current->printerData, &list);
  const bool told = made == ORB_ERR_NO_ATTRIBUTES || (made == ORB_OK && orb_ctrl_RegisterDrvAttrList(handle, list) == ORB_OK);
  // The list is only needed for the registration, so it goes before the dialog opens, and also
  // when creating or registering it failed.
  if (list != nullptr) orb_ctrl_DeleteDrvAttrList(list);
  int result = 0;
  if (told) {
    // This only borrows the current extra block. The block therefore has to stay allocated until
    // orb_ctrl_OpenUI has returned, and is freed only afterwards.
    const OrbSettings now{current->extraSize, current->extra, 0, 0};
    OrbSettings chosen{};
    DWORD on = 0;
    result = orb_ctrl_OpenUI(dialog, handle, &now, &chosen, &on);
    if (result == ORB_UI_CHANGED) {
      // Ownership changes hands here: the old block is freed and the settings take over
      // chosen.data, which must not be freed in this function. A null block is stored with size 0,
      // so pointer and size always agree.
      if (current->extra != nullptr) GlobalFree(current->extra);
      current->extra = chosen.data;
      current->extraSize = chosen.data != nullptr ? chosen.size : 0;
      // The tool reports its switch as a DWORD; any nonzero value is stored as 1, so the setting
      // holds just 0 or 1. The button's handler reports this same setting as changed.
      cdm_PutNumber(STP_DDM_MARKING_ON, current->devmode, KVTDM_FULL_SIZE, current->printerData, on != 0 ? 1 : 0);
    }
  }
  // Reached on each path that obtained a handle, which is why the failures after
  // orb_ctrl_GetHandle set a result instead of returning early.
  orb_ctrl_ReleaseHandle(handle);
  return result;
}

namespace {

// The printer's name and port (printer information level 2); empty when unknown.
struct PrinterNames {
  // Both are copies, so they stay valid after the spooler's buffer is gone.
  std::u16string name, port;
};
// Asks the spooler twice: the first call has no buffer and is expected to fail, but sets the byte
// count the second call needs. If no size comes back, or the second call fails, both strings are
// empty, and callers test for that instead of an error code.
PrinterNames local_PrinterNames(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return {};
  const auto* info2 = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  // The two pointers lead into buffer, which dies on return, so the text is copied into the
  // strings here. Either pointer may be null and then gives an empty string.
  return {info2->pPrinterName != nullptr ? info2->pPrinterName : u"",
          info2->pPortName != nullptr ? info2->pPortName : u""};
}

// The text of a text setting, or empty.
std::u16string local_Text(const MsgInfo* info, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  // A failed read and a null value both come back as empty text, so a caller cannot tell a missing
  // setting from a blank one.
  if (ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &value) != DDM_OK || value == 0) return {};
  // The value is a pointer to null-terminated text carried in an integer. Building the returned
  // string copies the text, so later changes to the devmode do not reach it.
  return reinterpret_cast<const WCHAR*>(value);
}

// A stored text against the rules its edit gives typed text: the characters
// its tables allow (each with a multibyte form) and a multibyte length within
// the setting's limits, or the edit's maximum when the model gives none.
bool local_PassesEdit(MsgInfo* info, const UiIdTbl* record, const std::u16string& text, LONG* minimum,
                      LONG* maximum) {
  // The cast is unchecked: record has to be an edit row whose type table is a UiEditTable with a
  // non-null info. The form name and form folder rows passed by local_RegisterForm both meet this.
  const EditInfo* edit = static_cast<const UiEditTable*>(record->typeTable)->info;
  // The limits are settled before the first test that can fail, because local_RegisterForm passes
  // them on to local_TellLimits after a refusal.
  if (!uiGetMinMax(info, record, minimum, maximum)) {
    *minimum = 0;
    *maximum = static_cast<LONG>(edit->maxLength);
  }
  // This counts UTF-16 units, while the test at the end counts multibyte bytes; a text has to pass
  // both.
  if (text.size() > edit->maxLength) return false;
  // Empty text is judged by the minimum alone and skips the conversion. With a minimum of 0 it
  // passes, so a caller that needs some text has to test for that itself.
  if (text.empty()) return *minimum <= 0;
  char* mb = nullptr;
  int bytes = 0;
  if (!uiComWideCharToMultiByte_forUserInputStr(text.c_str(), &mb, &bytes) || mb == nullptr) return false;
  WCHAR* back = nullptr;
  int backLength = 0;
  // Converting back and comparing finds characters the code page lacks: they turn into a
  // substitute or get lost on the way out, so the returned text differs from the original.
  const bool carried = uiComMultiByteToWideChar(mb, &back, &backLength) && back != nullptr && back == text;
  GlobalFree(mb);
  if (back != nullptr) GlobalFree(back);
  if (!carried) return false;
  const UiCharCheck* c = edit->chars;
  // An edit without character tables, such as one built on kFormUseNameInfo, skips this test.
  if (c != nullptr && !uiIsStr(text.c_str(), c->sbAllowed, c->dbAllowed, c->sbForbidden, c->dbForbidden, 0, 0))
    return false;
  // With limits of 0 to 8, five characters of two bytes each pass the earlier length test as 5,
  // but need at least 10 bytes and are refused here.
  return bytes >= *minimum && bytes <= *maximum;
}

// Tells the edit's limits (string 447 with the setting's name) and puts the focus on it.
void local_TellLimits(MsgInfo* info, const UiIdTbl* record, LONG minimum, LONG maximum) {
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  const WCHAR* name = list != nullptr ? cdmGetSelectFuncName(list) : nullptr;
  WCHAR* text = nullptr;
  // The name goes into a formatted message, so a missing one is replaced by an empty string rather
  // than passed as null. The limits are cast to int to give the variable arguments a fixed type.
  if (uiMakeMsg(&text, 1024, STP_MSG_FORM_NAME_LIMITS, name != nullptr ? name : u"", static_cast<int>(minimum),
                static_cast<int>(maximum)) &&
      text != nullptr) {
    uiMsgWindow(info->dlg, 265, nullptr, MB_OK | MB_ICONEXCLAMATION, UI_NONE, text);
    GlobalFree(text);
  }
  // The focus is set after the message window has closed, and also when the message could not be
  // made, so the user lands on the edit in either case.
  SetFocus(GetDlgItem(info->dlg, record->ctlId));
}

// The marking tool's button is there only when the tool serves the model; it
// opens the tool's dialog over the page's settings.
LRESULT uiStpDsp_OrliskBasicBtn(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                const void* typeTable) {
  // The type handler sees each message first, and its result is what this function returns on
  // every path; the code below only adds side effects.
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (info != nullptr && record != nullptr && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const UiData* ui = uiGetUiData(info->dlg);
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR model = 0;
    // Without UI data the name stays empty, and the test below then stops before the model is read
    // or the tool is started.
    const std::u16string printer = ui != nullptr ? local_PrinterNames(ui->printer).name : std::u16string();
    if (!printer.empty() && ddm_GetValue(0x0103, info->devmode, info->printerData, &type, &size, &model) == DDM_OK &&
        model != 0 &&
        local_orb_OpenUI(info->dlg, printer.c_str(), reinterpret_cast<const WCHAR*>(model)) == ORB_UI_CHANGED) {
      // Only a confirmed change gets this far. local_orb_OpenUI has already written the setting,
      // so it just has to be listed as changed and the page flagged for an update. A cancelled
      // dialog leaves both alone.
      const WORD changed[] = {STP_DDM_MARKING_ON};
      uiAddChangedId(info, changed, 1);
      info->updateFlag = 1;
    }
    return result;
  }
  if (info == nullptr || record == nullptr || message != WM_INITDIALOG) return result;
  const UiData* ui = uiGetUiData(info->dlg);
  ULONGLONG capabilities = 0;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR model = 0;
  // The order matters: capabilities and model hold real values only once their calls have
  // succeeded, and the chain stops at the first failure. Anything unknown therefore counts as not
  // available and hides the button.
  const bool known = ui != nullptr && uiData_GetDDDCapabilities(ui, &capabilities) &&
                     ddm_GetValue(0x0103, info->devmode, info->printerData, &type, &size, &model) == DDM_OK && model != 0;
  const bool available = known && orb_ctrl_IsAvailable(capabilities, reinterpret_cast<const WCHAR*>(model)) == 1;
  uiUpdateDisplayByConstAction(GetDlgItem(info->dlg, record->ctlId), available ? UI_ACT_NORMAL : UI_ACT_HIDDEN);
  return result;
}

// Declared ahead because local_RegisterForm needs the table's rows, while the table itself names
// handlers defined above it. The body follows the table.
const UiIdTbl* local_Record(int ctlId);

// Sends the form file the folder and form name settings name to the printer.
// The path is built only from a folder and a name that pass their edits'
// rules, so a stored name cannot lead the path out of the folder.
void local_RegisterForm(MsgInfo* info) {
  const UiIdTbl* nameRecord = local_Record(STP_CTL_FORM_NAME);
  const UiIdTbl* folderRecord = local_Record(STP_CTL_FORM_FOLDER);
  UiData* ui = uiGetUiData(info->dlg);
  if (nameRecord == nullptr || folderRecord == nullptr || ui == nullptr) return;
  const std::u16string name = local_Text(info, STP_DDM_FORM_NAME);
  const std::u16string folder = local_Text(info, STP_DDM_FORM_FOLDER);
  LONG minimum = 0, maximum = 0;
  // The extra test for an empty name is needed because local_PassesEdit accepts empty text when
  // the minimum is 0, and a form file cannot be named by its extension alone.
  if (!local_PassesEdit(info, nameRecord, name, &minimum, &maximum) || name.empty()) {
    local_TellLimits(info, nameRecord, minimum, maximum);
    return;
  }
  // The same two limit variables are reused; the call overwrites them, so the message shows the
  // folder's limits and not those of the name.
  if (!local_PassesEdit(info, folderRecord, folder, &minimum, &maximum)) {
    local_TellLimits(info, folderRecord, minimum, maximum);
    return;
  }
  std::u16string extension;
  uiCom_LoadString(resource_get_hInstance(), STP_FORM_EXTENSION, &extension);
  std::u16string path = folder;
  if (path.empty() || path.back() != u'\\') path += u'\\';
  path += name + u"." + extension;
  const PrinterNames printer = local_PrinterNames(ui->printer);
  const int sent = FormReEntry_NT(ui->finfo, info->devmode, info->printerData, path.c_str(), printer.name.c_str(),
                                  printer.port.c_str(), TRUE);
  if (sent == FORMRENT_NO_FILE) {
    uiMsgWindow(info->dlg, 265, nullptr, MB_OK | MB_ICONEXCLAMATION, static_cast<int>(STP_MSG_NO_FORM_FILE), nullptr);
    SetFocus(GetDlgItem(info->dlg, STP_CTL_FORM_NAME));
  }
}

// When the tab opens, the devmode's stamp is reconciled with the store; from
// its activation to the sheet's end it holds the stamp font list. The list
// outlives the kill-active a dialog button sends before its dialog, so that
// the stamp and header dialogs choose from it.
LRESULT local_StampTabInit(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl*, const void*) {
  if (info == nullptr) return 0;
  // Uses only the message and the dialog; the row that carries this handler has no control of its
  // own (UI_NONE), so it serves as a hook for the whole tab.
  if (message == WM_INITDIALOG) uiStampCheck(info->dlg);
  // This also covers a sheet that ends without an apply or reset notice. After OK or Cancel the
  // list has already been deleted once, so uiStampDeleteLogfontlist can run twice for the same
  // dialog.
  if (message == WM_DESTROY) uiStampDeleteLogfontlist(info->dlg);
  if (message != WM_NOTIFY || lParam == 0) return 0;
  const auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
  // For PSN_APPLY, lParam is TRUE when the sheet closes with OK and FALSE for the Apply button.
  // After Apply the page stays open and still needs its list, so only OK or a reset deletes it.
  // lParam is read only once the code is known to be PSN_APPLY, as other notices may carry a
  // shorter structure.
  if (n->hdr.code == PSN_SETACTIVE)
    uiStampMakeLogfontlist(info->dlg);
  else if ((n->hdr.code == PSN_APPLY && n->lParam != FALSE) || n->hdr.code == PSN_RESET)
    uiStampDeleteLogfontlist(info->dlg);
  return 0;
}

// Each of these arrays holds the one setting a table row is bound to; the 1 in the row is its
// length and has to grow with it. Rows may share an array, as the slider, spin and edit of kAngle
// do, so that several controls stand for one setting.
constexpr DWORD kList[] = {UI_DSP(0x012A)};
constexpr DWORD kNew[] = {UI_DSP(0x9001)};
constexpr DWORD kEdit[] = {UI_DSP(0x9002)};
constexpr DWORD kDelete[] = {UI_DSP(0x9003)};
constexpr DWORD k0506[] = {UI_DSP(0x0506)};
constexpr DWORD kText[] = {UI_DSP(0x012B)};
constexpr DWORD k0150[] = {UI_DSP(0x0150)};
constexpr DWORD k0725[] = {UI_DSP(0x0725)};
constexpr DWORD k0152[] = {UI_DSP(0x0152)};
constexpr DWORD k0153[] = {UI_DSP(0x0153)};
constexpr DWORD k0154[] = {UI_DSP(0x0154)};
constexpr DWORD kName[] = {UI_DSP(0x0129)};
constexpr DWORD kFont[] = {UI_DSP(0x0131)};
constexpr DWORD kSize[] = {UI_DSP(0x0132)};
constexpr DWORD kBold[] = {UI_DSP(0x0133)};
constexpr DWORD kItalic[] = {UI_DSP(0x0134)};
constexpr DWORD k0508[] = {UI_DSP(0x0508)};
constexpr DWORD k0507[] = {UI_DSP(0x0507)};
constexpr DWORD kColourIndex[] = {UI_DSP(0x012C)};
constexpr DWORD kColour[] = {UI_DSP(0x012D)};
constexpr DWORD kFrame[] = {UI_DSP(0x012E)};
constexpr DWORD kAngle[] = {UI_DSP(0x0137)};
constexpr DWORD kPosition[] = {UI_DSP(0x012F)};

constexpr UiLbCbTable LbCbNormal{1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
constexpr EditInfo kFontSizeInfo{UI_ED_NUMERIC, 0, 3, nullptr, nullptr,
                                 UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE, nullptr};
// An edit combo takes typed text as well as list choices, so it carries an EditInfo, here numeric
// with up to 3 characters.
constexpr UiLbCbTable LbCbTblEspFontSize{1, 0, 0, UI_LB_EDITCOMBO, &kFontSizeInfo, nullptr, nullptr, nullptr};
constexpr UiLbCbTable UiLbCbTblStampColor{1, 0, 0, UI_LB_SWATCH, nullptr, nullptr, nullptr, nullptr};
constexpr DWORD kTextChecks = UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE;
// The form folder and the name to register: printable characters (double-byte
// ones too); the name none that would leave the folder or the file name.
constexpr UINT FormDirectoryMinMax1b[] = {9291, 0};
constexpr UINT FormDirectoryMinMax2b[] = {9292, 0};
constexpr UINT FormRegNameMinMax1b[] = {9291, 0};
constexpr UINT FormRegNameMinMax2b[] = {9292, 0};
constexpr UINT FormRegNameInihibitChar1b[] = {9293, 0};
constexpr UiCharCheck kFolderChars{FormDirectoryMinMax1b, FormDirectoryMinMax2b, nullptr, nullptr,
                                   static_cast<INT>(STP_MSG_FORM_NAME_LIMITS)};
// Allows the same characters as the folder, but adds a list of forbidden ones. local_PassesEdit
// reads these same tables, so a change here affects both typed names and the check made before a
// form is registered.
constexpr UiCharCheck kFormNameChars{FormRegNameMinMax1b, FormRegNameMinMax2b, FormRegNameInihibitChar1b, nullptr,
                                     static_cast<INT>(STP_MSG_FORM_NAME_LIMITS)};
// The 127 here and the 8 in kFormNameInfo also serve local_PassesEdit as the upper limit in bytes
// when the model supplies none.
constexpr EditInfo kFolderInfo{UI_ED_TEXT, 0, 127, &kFolderChars, nullptr, kTextChecks, nullptr};
constexpr EditInfo kFormNameInfo{UI_ED_TEXT, 0, 8, &kFormNameChars, nullptr, kTextChecks, nullptr};
constexpr EditInfo kFormUseNameInfo{UI_ED_TEXT, 0, 8, nullptr, nullptr, kTextChecks, nullptr};
constexpr EditInfo kStampNameInfo{UI_ED_TEXT, 0, 32, nullptr, nullptr, kTextChecks, nullptr};
constexpr EditInfo kStampTextInfo{UI_ED_TEXT, 0, 64, nullptr, nullptr, kTextChecks, nullptr};
constexpr EditInfo kAngleInfo{UI_ED_NUMERIC | UI_ED_SIGNED, 0, 3, nullptr, nullptr, kTextChecks, nullptr};
constexpr UiEditTable EditTblFormDirectory{&kFolderInfo};
constexpr UiEditTable EditTblFormRegName{&kFormNameInfo};
constexpr UiEditTable EditTblFormUseName{&kFormUseNameInfo};
constexpr UiEditTable EditTblEspStampName{&kStampNameInfo};
constexpr UiEditTable EditTblEspStampString{&kStampTextInfo};
constexpr UiEditTable EditTblEspStampAngle{&kAngleInfo};
constexpr UiSliderTable SldTblAngle{15, 45, 0};
constexpr UiSpinTable SpinTblEspAngle{0};
constexpr INT kFrameIds[] = {1398, 1373, 1392};
// The count has to match the array, and each id needs its own row in UiIdTblEditStamp. The same
// holds for the nine position buttons below.
constexpr UiRadioTable RadioTblEspFrameType{3, kFrameIds};
constexpr INT kPositionIds[] = {1437, 1438, 1439, 1440, 1441, 1442, 1443, 1444, 1445};
constexpr UiRadioTable RadioTblEspStampPos{9, kPositionIds};
// The 8 and 127 repeat the maximums of kFormNameInfo and kFolderInfo, and 0x0725 and 0x0152 are
// the settings bound to the folder and name edits. Keep them in step when one of those edits
// changes.
constexpr UiFileDialogTable BtnOpenFileTblFormDir{449, 450, 1, 8, 127, 260, 448, UI_NONE, 0x0152, UI_NONE, 0,
                                                  726, -1, 451, nullptr, 0x0725, 0x0152, 0,
                                                  UI_FILE_FOLDERLEN | UI_FILE_FILELEN | UI_FILE_NOEXT, nullptr, nullptr};
const UiButtonTable ButtonFormDirectory{UI_BTN_OPENFILE, &BtnOpenFileTblFormDir, {0, 0}};
// For buttons whose click is dealt with by the row's own handler, such as uiStpDsp_OrliskBasicBtn,
// rather than by a standard button action.
const UiButtonTable StButtonNone{UI_BTN_NONE, nullptr, {0, 0}};
const UiButtonTable ButtonFormRegist{UI_BTN_NONE, nullptr, {0, 0}};
const UiButtonTable StButtonOk{UI_BTN_OK, nullptr, {0, 0}};

// New and Edit share one template and differ by dialog number, which is also a template argument
// of the dialog procedure. The zero entry ends the list.
const Dialog kNewDialog[] = {{STP_TMPL_EDIT, uiDlgProc<STP_NEW_DLGNO, UI_WND_CHILDDLG>, STP_NEW_DLGNO, 423, 0},
                             {0, nullptr, 0, 0, 0}};
const Dialog kEditDialog[] = {{STP_TMPL_EDIT, uiDlgProc<STP_EDIT_DLGNO, UI_WND_CHILDDLG>, STP_EDIT_DLGNO, 424, 0},
                              {0, nullptr, 0, 0, 0}};
const UiButtonDialogParam kOpenNew{kNewDialog, 0, 0x9001, 0};
const UiButtonDialogParam kOpenEdit{kEditDialog, 0, 0x9002, 0};
const UiButtonTable ButtonStpStampNew{UI_BTN_DIALOG, &kOpenNew, {0, 0}};
const UiButtonTable ButtonStpStampEdit{UI_BTN_DIALOG, &kOpenEdit, {0, 0}};

// One row per control, tying it to its settings, handler and type table. Rows with a count of 0
// have no setting. local_Record returns the first row with a given control id, so the ids of the
// form name and folder rows should stay unique.
const UiIdTbl UiIdTblStamp[] = {
    {STP_CTL_LIST, 1, kList, UI_CT_LISTBOX, uiStamplist, &LbCbNormal, 1363, UI_NONE, nullptr},
    {STP_CTL_NEW, 1, kNew, UI_CT_BUTTON, uiStampNewEditButton, &ButtonStpStampNew, UI_NONE, UI_NONE, nullptr},
    {STP_CTL_EDIT, 1, kEdit, UI_CT_BUTTON, uiStampNewEditButton, &ButtonStpStampEdit, UI_NONE, UI_NONE, nullptr},
    {STP_CTL_DELETE, 1, kDelete, UI_CT_BUTTON, uiStampDelete, &StButtonNone, UI_NONE, UI_NONE, nullptr},
    {1362, 1, k0506, UI_CT_CHECKBOX, nullptr, nullptr, 1362, 9143, nullptr},
    {UI_NONE, 1, kText, UI_CT_NONE, local_StampTabInit, nullptr, UI_NONE, UI_NONE, nullptr},
    {1364, 0, nullptr, UI_CT_NONE, uiStpDsp_CommonFormUnvisible, nullptr, UI_NONE, UI_NONE, nullptr},
    {1537, 1, k0150, UI_CT_CHECKBOX, uiStpDsp_CommonFormUnvisible, nullptr, 1537, 9144, nullptr},
    {STP_CTL_FORM_FOLDER, 1, k0725, UI_CT_EDIT, uiDspEditFormFolder, &EditTblFormDirectory, 1538, 9145, nullptr},
    {STP_CTL_FORM_NAME, 1, k0152, UI_CT_EDIT, uiDspEditFormName, &EditTblFormRegName, 1541, 9146, nullptr},
    {1544, 1, k0153, UI_CT_CHECKBOX, uiStpDsp_CommonFormUnvisible, nullptr, 1544, 9147, nullptr},
    {1546, 1, k0154, UI_CT_EDIT, uiDspEditUseFormName, &EditTblFormUseName, 1545, 9148, nullptr},
    {1540, 0, nullptr, UI_CT_BUTTON, uiStpDsp_CommonFormUnvisible, &ButtonFormDirectory, UI_NONE, UI_NONE, nullptr},
    {1543, 0, nullptr, UI_CT_BUTTON, uiDspBtnFormReEnt, &ButtonFormRegist, UI_NONE, UI_NONE, nullptr},
    {1375, 0, nullptr, UI_CT_NONE, uiStpDsp_CommonFormUnvisible, nullptr, UI_NONE, UI_NONE, nullptr},
    {1451, 0, nullptr, UI_CT_NONE, uiStampPreview, nullptr, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1091, 0, nullptr, UI_CT_BUTTON, uiStpDsp_HeaderBtn, &ButtonStpHeaderPrint, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {1547, 0, nullptr, UI_CT_BUTTON, uiStpDsp_OrliskBasicBtn, &StButtonNone, UI_NONE, UI_NONE, nullptr},
};

// Serves both the New and the Edit dialog, so a changed row affects both. Only the first of the
// nine position buttons has a handler; the others share its setting and radio table.
const UiIdTbl UiIdTblEditStamp[] = {
    {UI_NONE, 0, nullptr, UI_CT_NONE, uiStampDisplayInit, nullptr, UI_NONE, UI_NONE, nullptr},
    {STP_CTL_NAME, 1, kName, UI_CT_EDIT, nullptr, &EditTblEspStampName, 1370, 9032, nullptr},
    {STP_CTL_TEXT, 1, kText, UI_CT_EDIT, uiStampString, &EditTblEspStampString, 1389, 9033, nullptr},
    {STP_CTL_FONT, 1, kFont, UI_CT_COMBOBOX, uiStampFontName, &LbCbNormal, 1393, UI_NONE, nullptr},
    {1390, 1, kSize, UI_CT_COMBOBOX, nullptr, &LbCbTblEspFontSize, 1394, 9202, nullptr},
    {1435, 1, kBold, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {1436, 1, kItalic, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {1405, 1, k0508, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, 9035, nullptr},
    {1368, 1, k0507, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, 9036, nullptr},
    {STP_CTL_COLOUR, 1, kColourIndex, UI_CT_COMBOBOX, uiStampSetColor, &UiLbCbTblStampColor, 1447, 9037, nullptr},
    {STP_CTL_FREE_COLOUR, 1, kColour, UI_CT_BUTTON, uiStampSetFreeColor, &StButtonNone, UI_NONE, UI_NONE, nullptr},
    {1398, 1, kFrame, UI_CT_RADIO, nullptr, &RadioTblEspFrameType, UI_NONE, UI_NONE, nullptr},
    {1373, 1, kFrame, UI_CT_RADIO, nullptr, &RadioTblEspFrameType, UI_NONE, UI_NONE, nullptr},
    {1392, 1, kFrame, UI_CT_RADIO, nullptr, &RadioTblEspFrameType, UI_NONE, UI_NONE, nullptr},
    {1383, 1, kAngle, UI_CT_SLIDER, nullptr, &SldTblAngle, UI_NONE, UI_NONE, nullptr},
    {1399, 1, kAngle, UI_CT_SPIN, nullptr, &SpinTblEspAngle, UI_NONE, UI_NONE, nullptr},
    {1397, 1, kAngle, UI_CT_EDIT, nullptr, &EditTblEspStampAngle, UI_NONE, UI_NONE, nullptr},
    {1437, 1, kPosition, UI_CT_RADIO, uiDspStampPosButton, &RadioTblEspStampPos, UI_NONE, UI_NONE, nullptr},
    {1438, 1, kPosition, UI_CT_RADIO, nullptr, &RadioTblEspStampPos, UI_NONE, UI_NONE, nullptr},
    {1439, 1, kPosition, UI_CT_RADIO, nullptr, &RadioTblEspStampPos, UI_NONE, UI_NONE, nullptr},
    {1440, 1, kPosition, UI_CT_RADIO, nullptr, &RadioTblEspStampPos, UI_NONE, UI_NONE, nullptr},
    {1441, 1, kPosition, UI_CT_RADIO, nullptr, &RadioTblEspStampPos, UI_NONE, UI_NONE, nullptr},
    {1442, 1, kPosition, UI_CT_RADIO, nullptr, &RadioTblEspStampPos, UI_NONE, UI_NONE, nullptr},
    {1443, 1, kPosition, UI_CT_RADIO, nullptr, &RadioTblEspStampPos, UI_NONE, UI_NONE, nullptr},
    {1444, 1, kPosition, UI_CT_RADIO, nullptr, &RadioTblEspStampPos, UI_NONE, UI_NONE, nullptr},
    {1445, 1, kPosition, UI_CT_RADIO, nullptr, &RadioTblEspStampPos, UI_NONE, UI_NONE, nullptr},
    {STP_CTL_OK, 0, nullptr, UI_CT_BUTTON, uiStampOK, &StButtonOk, UI_NONE, UI_NONE, &SubIdTbl_Admin},
    {STP_CTL_DEFAULT, 0, nullptr, UI_CT_BUTTON, uiStampDefaultSet, &StButtonNone, UI_NONE, UI_NONE, nullptr},
    {1453, 0, nullptr, UI_CT_NONE, uiStampPreview, nullptr, UI_NONE, UI_NONE, &SubIdTbl_Admin},
};

// Searches the Stamp tab's table only, so ids from the New and Edit dialogs are not found and give
// null. The returned row lives as long as the program and needs no release.
const UiIdTbl* local_Record(int ctlId) {
  for (const UiIdTbl& r : UiIdTblStamp)
    if (r.ctlId == ctlId) return &r;
  return nullptr;
}

// The row count is taken from the array's type, so adding or removing a row needs no second
// change. A plain pointer does not compile here.
template <std::size_t N>
constexpr uiControlInfo Info(const UiIdTbl (&table)[N], DWORD help, const INT* dimOut) {
  return uiControlInfo{table, static_cast<DWORD>(N), help, nullptr, dimOut, 0};
}
// Both lists are ended by UI_NONE rather than counted, so new ids go before it.
constexpr INT kStampDimOut[] = {1363, 1364, UI_NONE};
constexpr INT kEditDimOut[] = {1374, 1400, 1401, 1402, 1403, 1404, 1385, 1367, 1386, 1387, 1365, UI_NONE};
const uiControlInfo uiControlInfoStamp = Info(UiIdTblStamp, 9999, kStampDimOut);
const uiControlInfo uiControlInfoEditStamp = Info(UiIdTblEditStamp, 7250, kEditDimOut);

// The dialogs that can be opened from this tab, the header dialog among them. Unlike the tables
// passed through Info, the length is written by hand as the 3 below and has to follow the array.
const uiWndInfo* const SubDlgStamp[] = {&uiWndInfoStampNew, &uiWndInfoStampEdit, &uiWndInfoHeaderPrint};
const uiTabSheet uiTabSheetStamp{STP_TMPL, uiDlgProc<STP_DLGNO, UI_WND_ROOT>, STP_DLGNO, UI_NONE, 0x901E,
                                 SubDlgStamp, 3, 0};

}  // namespace

// Only the tab itself has a sheet entry; New and Edit pass null there because they are opened from
// buttons as child dialogs.
const uiWndInfo uiWndInfoStamp{STP_DLGNO, &uiControlInfoStamp, &uiTabSheetStamp};
const uiWndInfo uiWndInfoStampNew{STP_NEW_DLGNO, &uiControlInfoEditStamp, nullptr};
const uiWndInfo uiWndInfoStampEdit{STP_EDIT_DLGNO, &uiControlInfoEditStamp, nullptr};

// The Register button: shown like the other form controls; a click sends the
// form file under the wait cursor.
LRESULT uiDspBtnFormReEnt(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                          const void* typeTable) {
  // The shared form handler runs first for every message, so visibility is settled before a click
  // is looked at, and its result is returned even after a registration.
  const LRESULT result = uiStpDsp_CommonFormUnvisible(info, message, wParam, lParam, record, typeTable);
  if (info == nullptr || record == nullptr || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return result;
  HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  local_RegisterForm(info);
  // local_RegisterForm reports its own problems and returns normally from each of its exits, so
  // the earlier cursor is put back after a refusal as well.
  SetCursor(before);
  return result;
}

// Connects everything above to the tab framework: the window entry leads to the control table and
// the sheet. It passes the address of a constant that lasts as long as the program, so the
// framework may keep it.
void stp_RegisterPages() { uiTabDef_SetPage(UiTabPage::Stamp, &uiWndInfoStamp); }
