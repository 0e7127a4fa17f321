// The print-type dialogs' procedures: parameter sets of their edits by
// capability, the empty-field messages at OK and Cancel, the password length
// check, the mailbox number's range, and the time fields of delayed printing.
#include "ui-pages/docpaper/docpaper_printtype.h"

#include <string>

#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/devmode/preconfig_file.h"
#include "core/settings/ddm_tables.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "platform/base/format.h"
#include "platform/base/memory.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/data/uicom_sheet.h"

namespace {

// Drives the secure, sample, delayed and mailbox print dialogs through one shared dialog
// procedure, with display procedures for their special controls. On an update or page activation
// these choose an edit's parameters by device capability and refresh limits and texts. On
// validation, loss of focus, OK or reset they check the input and, when it fails, show a message
// and either stop there or first put a setting back. What is not stopped goes on to the type
// handler. All of them work on the devmode and printer data reached through MsgInfo, so the order
// of check, handler and later touch-up matters.
constexpr DWORD kChecks = UI_CHK_KILLACTIVE | UI_CHK_KILLFOCUS | UI_CHK_VALIDATE;
constexpr WORD kText = UI_ED_TEXT | UI_ED_CUT;                    // 0x202
constexpr WORD kUserText = kText | 0x0100;                        // 0x302
constexpr WORD kPasswordText = kText | UI_ED_MMINCH;              // 0x602
constexpr WORD kEncodedText = kPasswordText | UI_ED_ENCODED;      // 0x2602

constexpr UINT SecDocNameMinMax1b[] = {9279, 0};
constexpr UINT SecDocNameMinMax2b[] = {9280, 0};
constexpr UINT NotInput2bMinMax2b[] = {9233, 0};
constexpr UINT ConfPasswordMinMax1b[] = {9219, 0};
constexpr UINT ConfPasswordMinMax2b[] = {9233, 0};

constexpr UiCharCheck kLongNameChars{SecDocNameMinMax1b, SecDocNameMinMax2b, nullptr, nullptr, 425};
constexpr UiCharCheck kShortNameChars{SecDocNameMinMax1b, NotInput2bMinMax2b, nullptr, nullptr, 445};
constexpr UiCharCheck kPasswordChars{ConfPasswordMinMax1b, ConfPasswordMinMax2b, nullptr, nullptr, UI_NONE};
constexpr UiCharCheck kBoxChars{ConfPasswordMinMax1b, ConfPasswordMinMax2b, nullptr, nullptr, 4726};

// The edits come in pairs, and the docpaper_...Edit functions below pick one by capability. The
// limits differ within a pair: 24 or 12 characters for the document name, 24 or 8 for the user ID,
// 12 or 4 for the password, 20 or 4 for the box password.
constexpr EditInfo kDocNameLong{kText, 0, 24, &kLongNameChars, nullptr, kChecks, nullptr};
constexpr EditInfo kDocNameShort{kText, 0, 12, &kShortNameChars, nullptr, kChecks, nullptr};
constexpr EditInfo kUserIdLong{kUserText, 0, 24, &kLongNameChars, nullptr, kChecks, nullptr};
constexpr EditInfo kUserIdShort{kUserText, 0, 8, &kShortNameChars, nullptr, kChecks, nullptr};
constexpr EditInfo kPasswordEncoded{kEncodedText, 0, 12, &kPasswordChars, nullptr, kChecks, nullptr};
constexpr EditInfo kPasswordPlain{kPasswordText, 0, 4, &kPasswordChars, nullptr, kChecks, nullptr};
constexpr EditInfo kBoxPasswordEncoded{kEncodedText, 0, 20, &kPasswordChars, nullptr, kChecks, nullptr};
constexpr EditInfo kBoxPasswordPlain{kPasswordText, 0, 4, &kPasswordChars, nullptr, kChecks, nullptr};
constexpr EditInfo EditTblVestrafoldNum{kText, 0, 3, &kBoxChars, nullptr, kChecks, nullptr};
constexpr EditInfo kBoxNumberChecked{kText | 0x0200, 0, 3, &kBoxChars, nullptr, kChecks, nullptr};

// Gives 0 for everything but a notification, because lParam is a pointer to an NMHDR only there.
UINT local_Code(UINT message, LPARAM lParam) {
  return message == WM_NOTIFY && lParam != 0 ? reinterpret_cast<const NMHDR*>(lParam)->code : 0;
}
bool local_Shows(UINT message, LPARAM lParam) {
  return message == UI_WM_UPDATE || local_Code(message, lParam) == PSN_SETACTIVE;
}
// A caller that must tell a failed read from a real 0 passes its own fallback, as
// local_DelayTimePadding does with 0xFFFFFFFF.
DWORD local_Number(const MsgInfo* info, WORD id, DWORD fallback = 0) {
  DWORD v = fallback;
  if (info == nullptr || cdm_GetNumber(id, info->devmode, KVTDM_FULL_SIZE, info->printerData, &v) != 1) return fallback;
  return v;
}
// A dialog without UiData counts as having no capability, so callers then take the short or plain
// variant.
bool local_Cap(const MsgInfo* info, DWORD code) {
  UiData* d = info != nullptr ? uiGetUiData(info->dlg) : nullptr;
  return d != nullptr && uiCom_CheckCapability(d, code);
}
// The common end of the edit procedures: sets the typing limit when the page is shown, then runs
// the type handler with the chosen parameters. The limit is sent again on each update because the
// choice may depend on a setting such as the print type. EM_LIMITTEXT restricts typing; it does
// not shorten text that is already in the edit.
LRESULT local_Edit(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                   const EditInfo* edit) {
  if (info != nullptr && record != nullptr && local_Shows(message, lParam))
    SendMessageW(GetDlgItem(info->dlg, record->ctlId), EM_LIMITTEXT, edit->maxLength, 0);
  // The table lives on the stack, so its address is good only until the type handler returns.
  const UiEditTable table{edit};
  return uiCallTypeHandler(info, message, wParam, lParam, record, &table);
}
// An edit's text is empty (at most 24 characters are read).
bool local_IsEditStringNULL(const MsgInfo* info, int ctlId) {
  // Only the first character decides, so text cut off at 24 characters gives the same answer. A
  // blank counts as text, and a control that does not exist counts as empty because the buffer
  // starts zeroed.
  WCHAR text[25] = {};
  GetDlgItemTextW(info->dlg, ctlId, text, 25);
  return text[0] == 0;
}
void local_SetPasswordNULL(MsgInfo* info) {
  // The password is kept under a different setting on devices with encoded passwords; the length
  // message in uiDspSec_PasswordEditBox chooses between the same two.
  const WORD id = local_Cap(info, DOCPAPER_CAP_ENCODED) ? 0x1427 : 0x140A;
  // cdm_SetValue receives the address of this pointer, not the string itself, so the variable is
  // needed.
  const WCHAR* empty = u"";
  cdm_SetValue(id, info->devmode, info->printerData, 0xFFFFFFFF, DDM_TYPE_STRING, &empty);
}
// A name up to its last carriage return (whole without one).
std::u16string local_CutStr(const WCHAR* text) {
  std::u16string s = text != nullptr ? text : u"";
  // The search runs from the end: "A\rB\rC" gives "A\rB" here and "C" in local_AfterLastReturn.
  const size_t cr = s.rfind(u'\r');
  return cr == std::u16string::npos ? s : s.substr(0, cr);
}
// The text after the last carriage return (the item's explanation).
std::u16string local_AfterLastReturn(const WCHAR* text) {
  std::u16string s = text != nullptr ? text : u"";
  const size_t cr = s.rfind(u'\r');
  // An item without a carriage return has no separate explanation, so its whole name is returned.
  return cr == std::u16string::npos ? s : s.substr(cr + 1);
}
// Looks up the display text of one value of a setting by building the setting's item list for this
// printer and devmode. The result is empty when there is no UiData, no list or no item with that
// value. If several items carry the value, the last one wins.
std::u16string local_ItemName(MsgInfo* info, WORD id, DWORD value, bool explanation = false) {
  UiData* d = uiGetUiData(info->dlg);
  if (d == nullptr) return {};
  CdmSelectInfo* list = cdmCreateSelectItemInfo(d->printer, d->finfo, id, uiGetDlgHInst(), 0, 0, info->devmode,
                                                info->printerData);
  std::u16string name;
  for (int i = 0; list != nullptr && i < list->count; ++i)
    if (list->items[i].value == value)
      name = explanation ? local_AfterLastReturn(list->items[i].name) : local_CutStr(list->items[i].name);
  // The name has been copied into a string by now, so the list and its texts can go.
  if (list != nullptr) cdmSelectInfoFree(list);
  return name;
}
std::u16string local_Func(MsgInfo* info, WORD id) {
  // A std::u16string must not be built from a null pointer, hence the test.
  const WCHAR* n = uiDoc_GetFuncNameByDdmID(info, id);
  return n != nullptr ? n : u"";
}
void local_ShowText(MsgInfo* info, const WCHAR* text) {
  uiMsgWindow(info->dlg, DOCPAPER_MSG_CAPTION, nullptr, MB_OK | MB_ICONEXCLAMATION, UI_NONE, text);
}

// The empty user ID at OK: what is missing and for which print type.
void local_DspUserIDNULLErrMsgOK(MsgInfo* info) {
  // The message is built in two steps: text 706 joins the user ID's function name with string 306,
  // and text 701 then takes that line after the print type's name and current choice. Each buffer
  // from uiMakeMsg belongs to this function and is released with GlobalFree.
  WCHAR* line = nullptr;
  std::u16string none;
  uiCom_LoadString(uiGetDlgHInst(), 306, &none, 64);
  if (!uiMakeMsg(&line, 0, 706, local_Func(info, 0x1409).c_str(), none.c_str()) || line == nullptr) return;
  WCHAR* text = nullptr;
  const std::u16string type = local_ItemName(info, DOCPAPER_PRINTTYPE_ID, local_Number(info, DOCPAPER_PRINTTYPE_ID));
  if (uiMakeMsg(&text, 1024, 701, local_Func(info, DOCPAPER_PRINTTYPE_ID).c_str(), type.c_str(), line) &&
      text != nullptr) {
    local_ShowText(info, text);
    GlobalFree(text);
  }
  // Freed only after the second message has been made and shown, and also when making it failed.
  GlobalFree(line);
}

// The empty user ID (or box number) at Cancel: the print type goes back to normal.
void local_UserIDNULLErrCANCEL(MsgInfo* info) {
  WCHAR* line = nullptr;
  // Value 0 is the print type that is written below, so the message names the choice the user will
  // end up with.
  const std::u16string normal = local_ItemName(info, DOCPAPER_PRINTTYPE_ID, 0);
  if (uiMakeMsg(&line, 0, 706, local_Func(info, DOCPAPER_PRINTTYPE_ID).c_str(), normal.c_str()) && line != nullptr) {
    WCHAR* text = nullptr;
    if (uiMakeMsg(&text, 1024, 711, line) && text != nullptr) {
      local_ShowText(info, text);
      GlobalFree(text);
    }
    GlobalFree(line);
  }
  // A print type enforced by the preconfiguration must keep its value, so the reset below is
  // skipped. Without Finfo or a preconfiguration nothing is enforced and the reset goes ahead.
  Finfo* f = info->finfo;
  if (f != nullptr && f->preConfig != nullptr && PreConfig_IsEnforcedProperty(DOCPAPER_PRINTTYPE_ID, f->preConfig))
    return;
  cdm_PutNumber(DOCPAPER_PRINTTYPE_ID, info->devmode, KVTDM_FULL_SIZE, info->printerData, 0);
}

// Runs the ordinary child dialog initialisation first and returns its result unchanged; the
// explanation of the current print type is filled in between. Without a message context the dialog
// opens without that text.
LRESULT uiDlgPrintTypeCommon_InitDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo,
                                        UiMsgContext* ctx) {
  const LRESULT r = uiMsg_InitDialogChildDlg(dialog, message, wParam, lParam, dlgNo, ctx);
  if (ctx != nullptr && ctx->info != nullptr) {
    const std::u16string text =
        local_ItemName(ctx->info, DOCPAPER_PRINTTYPE_ID, local_Number(ctx->info, DOCPAPER_PRINTTYPE_ID), true);
    SetDlgItemTextW(dialog, DOCPAPER_EXPLANATION, text.c_str());
  }
  return r;
}

// Looks up the framework's handler for the message and returns FALSE when there is none, which
// leaves the message to the dialog manager. The four dialogs differ only in the number passed in;
// the replacement step brings in the shared initialisation above.
INT_PTR local_DlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int dlgNo) {
  UiMsgFnc handler = nullptr;
  int slot = 0;
  if (!uiMsg_GetMsgFncTemplete(message, wParam, lParam, UI_WND_CHILDDLG, &handler, &slot)) return FALSE;
  uiMsg_ReplaceMsgFnc(uiDlgPrintTypeCommon_InitDialog, 1, &handler, slot);
  return static_cast<INT_PTR>(uiMsg_CallMsgFnc(dialog, message, wParam, lParam, dlgNo, UI_WND_CHILDDLG, handler));
}

void local_DelayTimePadding(MsgInfo* info) {
  for (const auto& [ctl, id] : {std::pair{DOCPAPER_HOUR, WORD{0x01C3}}, std::pair{DOCPAPER_MINUTE, WORD{0x01C4}}}) {
    const DWORD v = local_Number(info, id, 0xFFFFFFFF);
    // A setting that cannot be read arrives as 0xFFFFFFFF and fails this test, so its edit is left
    // alone. A minute of 7 is written as "07", while 10 and above already have two digits.
    if (v < 10) {
      WCHAR text[8];
      wsprintfW(text, u"0%d", static_cast<int>(v));
      SetDlgItemTextW(info->dlg, ctl, text);
    }
  }
}

}  // namespace

// The parameter sets have static storage, so the returned pointers stay valid; callers must not
// free them.
const EditInfo* docpaper_UserIdEdit(BOOL longNames) { return longNames ? &kUserIdLong : &kUserIdShort; }
const EditInfo* docpaper_DocNameEdit(BOOL longNames) { return longNames ? &kDocNameLong : &kDocNameShort; }
const EditInfo* docpaper_PasswordEdit(BOOL encoded) { return encoded ? &kPasswordEncoded : &kPasswordPlain; }
const EditInfo* docpaper_BoxPasswordEdit(BOOL encoded) { return encoded ? &kBoxPasswordEncoded : &kBoxPasswordPlain; }

// Reads the largest box number from the part of an item name after its last carriage return:
// "Box\r100" gives 100. A null name, an empty part, a non-digit, zero or a number above 65535
// gives DOCPAPER_BOX_DEFAULT_MAX, so the result is never 0 unless that constant is.
DWORD docpaper_LargestBoxNumber(const WCHAR* itemName) {
  if (itemName == nullptr) return DOCPAPER_BOX_DEFAULT_MAX;
  const WCHAR* start = itemName;
  for (const WCHAR* p = itemName; *p != 0; ++p)
    if (*p == u'\r') start = p + 1;
  DWORD n = 0;
  int digits = 0;
  for (const WCHAR* p = start; *p != 0; ++p) {
    if (*p < u'0' || *p > u'9') return DOCPAPER_BOX_DEFAULT_MAX;
    n = n * 10 + static_cast<DWORD>(*p - u'0');
    // Tested after each digit, so n is at most 65535 before the next multiplication and cannot
    // overflow a DWORD.
    if (n > 0xFFFF) return DOCPAPER_BOX_DEFAULT_MAX;
    ++digits;
  }
  return digits == 0 || n == 0 ? DOCPAPER_BOX_DEFAULT_MAX : n;
}

// Returns 1 for a box number from 1 to largest and 0 otherwise. Leading zeros are accepted, so
// "007" is 7, but "0" alone is refused.
int docpaper_BoxNumberValid(const WCHAR* text, DWORD largest) {
  // An empty field is not a range error; the reset branch of uiVestrafoldNumDsp_Proc deals with it
  // separately.
  if (text == nullptr || *text == 0) return 1;
  DWORD n = 0;
  for (const WCHAR* p = text; *p != 0; ++p) {
    DWORD digit = 0;
    if (*p >= u'0' && *p <= u'9')
      digit = static_cast<DWORD>(*p - u'0');
    else if (*p >= 0xFF10 && *p <= 0xFF19)  // the double-byte digits the edit allows
      digit = static_cast<DWORD>(*p - 0xFF10);
    else
      return 0;
    n = n * 10 + digit;
    // Stops at the first digit that goes too far: with a largest number of 100, "101" runs through
    // 1 and 10 and is refused at 101. This also keeps long input from wrapping round for the
    // limits docpaper_LargestBoxNumber finds.
    if (n > largest) return 0;
  }
  return n >= 1 && n <= largest ? 1 : 0;
}

INT_PTR uiDlgSecurityPrint(HWND d, UINT m, WPARAM w, LPARAM l) { return local_DlgProc(d, m, w, l, DOCPAPER_DLG_SECURE); }
INT_PTR uiDlgSamplePrint(HWND d, UINT m, WPARAM w, LPARAM l) { return local_DlgProc(d, m, w, l, DOCPAPER_DLG_SAMPLE); }
INT_PTR uiDlgDelayPrint(HWND d, UINT m, WPARAM w, LPARAM l) { return local_DlgProc(d, m, w, l, DOCPAPER_DLG_DELAY); }
INT_PTR uiDlgOstrelPrint(HWND d, UINT m, WPARAM w, LPARAM l) { return local_DlgProc(d, m, w, l, DOCPAPER_DLG_MAILBOX); }

LRESULT uiDspSec_ChangeSecurityDocNameEditTbl(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam,
                                              const UiIdTbl* record, const void*) {
  // Print type 3 takes the long names whatever the device reports; other types need the
  // capability.
  const BOOL longNames = local_Number(info, DOCPAPER_PRINTTYPE_ID) == 3 || local_Cap(info, DOCPAPER_CAP_LONGNAMES);
  return local_Edit(info, message, wParam, lParam, record, docpaper_DocNameEdit(longNames));
}

// Besides choosing the edit's length, this guards against an empty user ID on devices without
// capability bit 46. On reset the print type goes back to 0 and the message still reaches the type
// handler; on validation the message ends here with 1.
LRESULT uiSecDsp_UserNameEditBox(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                 const void*) {
  if (info == nullptr || record == nullptr) return 0;
  const EditInfo* edit = docpaper_UserIdEdit(local_Cap(info, DOCPAPER_CAP_LONGNAMES));
  if (!local_Cap(info, qzLib_CapabilityBit(46))) {
    if (local_Code(message, lParam) == PSN_RESET && local_IsEditStringNULL(info, record->ctlId))
      local_UserIDNULLErrCANCEL(info);
    if (message == UI_WM_VALIDATE && local_IsEditStringNULL(info, record->ctlId)) {
      local_DspUserIDNULLErrMsgOK(info);
      return 1;
    }
  }
  const LRESULT r = local_Edit(info, message, wParam, lParam, record, edit);
  // Runs after the type handler so that it judges the edit as the handler left it. When no user ID
  // is shown, the stored password is overwritten too.
  if (local_Shows(message, lParam) && local_IsEditStringNULL(info, record->ctlId)) local_SetPasswordNULL(info);
  return r;
}

LRESULT uiDspSec_PasswordEditBox(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                 const void*) {
  if (info == nullptr || record == nullptr) return 0;
  const BOOL encoded = local_Cap(info, DOCPAPER_CAP_ENCODED);
  const EditInfo* edit = docpaper_PasswordEdit(encoded);
  DWORD minimum = 0, maximum = 0;
  // Called here for the two limits alone; its verdict is ignored. They are needed for the rule
  // text at activation and for the message at validation.
  qzLib_SecurePrintPasswordLengthCheck(info->devmode, info->printerData, encoded, &maximum, &minimum);
  if (local_Code(message, lParam) == PSN_SETACTIVE) {
    WCHAR* rule = nullptr;
    if (uiMakeMsg(&rule, 0, 9431, static_cast<int>(minimum), static_cast<int>(maximum)) && rule != nullptr) {
      WCHAR title[UI_TITLE_CHARS + 1] = {};
      if (uiDspCom_MakeResTitle(uiGetDlgHInst(), title, 9142, UI_NONE, 466, rule))
        SetDlgItemTextW(info->dlg, DOCPAPER_PASSWORD_RULE, title);
      GlobalFree(rule);
    }
  }
  // Position 1 of the record stands for the encoded password and 0 for the plain one. It is set
  // before local_Edit runs the type handler.
  if (local_Shows(message, lParam)) uiTabSetDspPos(info->dlg, record, encoded ? 1 : 0);
  // The length is checked again only at validation, and only without capability bit 46, so a wrong
  // length can stand while the user is still typing.
  if (message == UI_WM_VALIDATE && !local_Cap(info, qzLib_CapabilityBit(46)) &&
      !qzLib_SecurePrintPasswordLengthCheck(info->devmode, info->printerData, encoded, &maximum, &minimum)) {
    WCHAR* text = nullptr;
    if (uiMakeMsg(&text, 0, DOCPAPER_MSG_LENGTH, local_Func(info, encoded ? 0x1427 : 0x140A).c_str(),
                  static_cast<int>(minimum), static_cast<int>(maximum)) &&
        text != nullptr) {
      local_ShowText(info, text);
      GlobalFree(text);
    }
    return 1;
  }
  return local_Edit(info, message, wParam, lParam, record, edit);
}

// Checks the box number when the edit loses focus and again at validation, since OK can be chosen
// by keyboard without a focus change. A refused number is replaced by the one the dialog opened
// with, the focus returns to the edit and the type handler is not called.
LRESULT uiVestrafoldNumDsp_Proc(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                const void*) {
  if (info == nullptr || record == nullptr) return 0;
  const bool killFocus = message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == EN_KILLFOCUS;
  const EditInfo* edit = &EditTblVestrafoldNum;
  if (killFocus || message == UI_WM_VALIDATE) {
    HWND control = GetDlgItem(info->dlg, record->ctlId);
    // A disabled edit cannot be corrected by the user, so its text is not checked.
    if (IsWindowEnabled(control)) {
      UiData* d = uiGetUiData(info->dlg);
      DWORD largest = DOCPAPER_BOX_DEFAULT_MAX;
      CdmSelectInfo* list = d != nullptr ? cdmCreateSelectItemInfo(d->printer, d->finfo, 0x01B3, uiGetDlgHInst(), 0, 0,
                                                                    info->devmode, info->printerData)
                                         : nullptr;
      // The second item's name carries the limit after its carriage return. With fewer than two
      // items the default limit stays.
      if (list != nullptr && list->count > 1) largest = docpaper_LargestBoxNumber(list->items[1].name);
      if (list != nullptr) cdmSelectInfoFree(list);
      WCHAR text[64] = {};
      GetDlgItemTextW(info->dlg, record->ctlId, text, 64);
      if (!docpaper_BoxNumberValid(text, largest)) {
        WCHAR* msg = nullptr;
        if (uiMakeMsg(&msg, 0, DOCPAPER_MSG_BOXRANGE, local_Func(info, 0x01B3).c_str(), 1, static_cast<int>(largest)) &&
            msg != nullptr) {
          local_ShowText(info, msg);
          GlobalFree(msg);
        }
        // The edit and the setting get back the box number the dialog opened
        // with (typing wrote the refused text into the setting already).
        WORD type = 0;
        DWORD size = 0;
        DWORD_PTR value = 0;
        DdmPrtData opened{};
        const bool haveOpened = uiGetCancelDdmPrtDataByHDlg(info->dlg, &opened) && opened.devmode != nullptr;
        const bool read = haveOpened &&
                          ddm_GetValue(0x01B3, opened.devmode, opened.printerData, &type, &size, &value) == DDM_OK &&
                          type == DDM_TYPE_STRING && value != 0;
        // Copied before the settings are written, so the text no longer depends on the buffer the
        // value came from. It is taken only if the read succeeded and gave a string.
        const std::u16string before = read ? reinterpret_cast<const WCHAR*>(value) : u"";
        const void* text16 = before.c_str();
        // The size is in bytes and includes the terminator: a box number of two characters takes
        // (2 + 1) * 2 = 6. As with the password, the address of the pointer is passed.
        ddm_SetValue(0x01B3, info->devmode, info->printerData, DDM_TYPE_STRING,
                     static_cast<DWORD>((before.size() + 1) * sizeof(WCHAR)), &text16);
        uiGetDmIdData(info, record);
        SetDlgItemTextW(info->dlg, record->ctlId, before.c_str());
        SetFocus(control);
        return 1;
      }
      if (local_Cap(info, qzLib_CapabilityBit(46))) edit = &kBoxNumberChecked;
    }
  }
  // An empty box number at Cancel is treated like an empty user ID: the user is told and the print
  // type goes back to 0. The reset still goes on to the type handler.
  if (local_Code(message, lParam) == PSN_RESET && !local_Cap(info, qzLib_CapabilityBit(46)) &&
      local_IsEditStringNULL(info, record->ctlId))
    local_UserIDNULLErrCANCEL(info);
  return local_Edit(info, message, wParam, lParam, record, edit);
}

// Works like the secure print password but without a length check; the encoded variant allows 20
// characters instead of 12.
LRESULT uiVestrafoldPasswordDsp_Proc(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                     const void*) {
  if (info == nullptr || record == nullptr) return 0;
  const BOOL encoded = local_Cap(info, DOCPAPER_CAP_ENCODED);
  if (local_Shows(message, lParam)) uiTabSetDspPos(info->dlg, record, encoded ? 1 : 0);
  return local_Edit(info, message, wParam, lParam, record, docpaper_BoxPasswordEdit(encoded));
}

// Holds back OK while print type 3 has an enabled but empty document name. Returning 0 without the
// type handler means the button does nothing further, and the focus moves to the missing name. A
// disabled name edit does not block OK.
LRESULT uiVsfDsp_OKButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                          const void* typeTable) {
  if (info != nullptr && message == WM_COMMAND && local_Number(info, DOCPAPER_PRINTTYPE_ID) == 3 &&
      IsWindowEnabled(GetDlgItem(info->dlg, DOCPAPER_DOCNAME)) && local_IsEditStringNULL(info, DOCPAPER_DOCNAME)) {
    uiMsgWindow(info->dlg, DOCPAPER_MSG_CAPTION, nullptr, MB_OK | MB_ICONEXCLAMATION,
                static_cast<int>(DOCPAPER_MSG_BOXDOCNAME), nullptr);
    SetFocus(GetDlgItem(info->dlg, DOCPAPER_DOCNAME));
    return 0;
  }
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiDlyDsp_TimeSpin(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                          const void* typeTable) {
  if (info == nullptr || record == nullptr) return 0;
  // Only the final position of a spin step is looked at, and wParam may be rewritten before the
  // type handler sees it.
  if (message == WM_VSCROLL && LOWORD(static_cast<DWORD>(wParam)) == SB_THUMBPOSITION && record->dspInfo != nullptr) {
    LONG lo = 0, hi = 0;
    const WORD id = UI_DSP_ID(record->dspInfo[0]);
    // The position is a signed 16-bit value; without the cast to SHORT a negative one would turn
    // into a large positive number.
    const LONG position = static_cast<SHORT>(HIWORD(static_cast<DWORD>(wParam)));
    // The setting still holds the value from before this step. Comparing it too tells a push
    // beyond the end from an ordinary arrival: with a range of 0 to 23, a step from 22 to 23 stays
    // at 23, while 23 reported again with 23 stored becomes 0.
    const LONG value = static_cast<LONG>(local_Number(info, id));
    if (uiGetMinMax(info, record, &lo, &hi)) {
      HWND spin = GetDlgItem(info->dlg, record->ctlId);
      // The hour and the minute wrap around at the ends of their ranges.
      if (position == lo && value == lo) {
        // Both the spin and the message must change: the first moves the control, the second gives
        // the type handler the same new value.
        SendMessageW(spin, UDM_SETPOS, 0, MAKELONG(static_cast<SHORT>(hi), 0));
        wParam = MAKELONG(SB_THUMBPOSITION, static_cast<WORD>(hi));
      } else if (position == hi && value == hi) {
        SendMessageW(spin, UDM_SETPOS, 0, MAKELONG(static_cast<SHORT>(lo), 0));
        wParam = MAKELONG(SB_THUMBPOSITION, static_cast<WORD>(lo));
      }
    }
  }
  const LRESULT r = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  // Done after the type handler, because the padding reads the stored hour and minute, and text
  // the handler writes later would lose the leading zero.
  if (message == WM_VSCROLL) local_DelayTimePadding(info);
  return r;
}

// Pads after the type handler for the same reason, at the moments when the text may have been
// rewritten. While the user types, the text is left alone so that a zero does not appear in the
// middle of the input.
LRESULT uiDlyDsp_TimeEditBox(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                             const void* typeTable) {
  const LRESULT r = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (info != nullptr && (local_Shows(message, lParam) ||
                          (message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == EN_KILLFOCUS)))
    local_DelayTimePadding(info);
  return r;
}
