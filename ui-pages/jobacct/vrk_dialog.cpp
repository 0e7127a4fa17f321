/*
 * Runs the modal popup that asks for the user, account or billing values of a job. OpenVRKDialog
 * copies the caller's devmode and printer data into a VrkContext, and uiDlgVRKPopup finds that
 * context through a window property; the handlers change the copies alone. kFields drives filling,
 * checking and storing, so a field is described in one place. A field is checked when the focus
 * leaves it and again on OK, and the copies go back to the caller only when the dialog ends with
 * 1.
 */
#include "ui-pages/jobacct/vrk_dialog.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/common/qzlib_password.h"
#include "core/common/qzlib_system.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_services.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_tables.h"
#include "core/settings/ddm_value.h"
#include "core/stores/curuser.h"
#include "core/stores/pd_system.h"
#include "platform/base/memory.h"
#include "platform/system/resource.h"
#include "platform/spooler/spooler.h"
#include "platform/window/commdlg.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"

namespace {

// Bits of VrkField::flags that this code reads itself; the whole value also goes to uiIsStr.
// 0x2602 has both bits: the text is stored encoded, and empty text may pass.
constexpr DWORD kSecret = 0x2000;
constexpr DWORD kEmptyPasses = 0x0200;
constexpr UINT kCancelWarning = 5192;
constexpr int kCaption = 265;

// Clear texts of passwords do not stay behind in freed memory.
void local_Wipe(void* p, std::size_t n) {
  auto* b = static_cast<volatile BYTE*>(p);
  for (std::size_t i = 0; i < n; ++i) b[i] = 0;
}

// limit is the length set on the edit box and the starting maximum in local_Limits. message picks
// the refusal text, and 425 takes more arguments than the others.
struct VrkField {
  int control;
  WORD id;
  int limit;
  DWORD flags;
  UINT single[3];
  UINT dbl[2];
  UINT message;
};
// In the order the dialog fills them.
constexpr VrkField kFields[] = {
    {VRK_PASSWORD, 0x1437, 12, 0x2202, {9235, 9220, 0}, {9233, 0}, 738},
    {VRK_BILLING_PASSWORD, 0x1441, 12, 0x2602, {9219, 0, 0}, {9233, 0}, 743},
    {VRK_USERID, 0x1436, 32, 0x0202, {9279, 0, 0}, {9280, 0}, 425},
    {VRK_BILLING_ID, 0x1440, 24, 0x0302, {9279, 0, 0}, {9280, 0}, 425},
    {VRK_ACCOUNT, 0x1438, 32, 0x0202, {9235, 9220, 0}, {9233, 0}, 738},
};
const VrkField* local_Field(int control) {
  for (const VrkField& f : kFields)
    if (f.control == control) return &f;
  return nullptr;
}

// The dialog's context: the job's settings copied, and what decides the view.
struct VrkContext {
  HANDLE printer;
  Finfo* finfo;
  std::vector<BYTE> devmode;
  std::vector<BYTE> printerData;
  BOOL fax;
  BOOL configA;
  // True while a refusal box is up. The box takes the focus from the dialog, and without this flag
  // an EN_KILLFOCUS that follows could open a second one.
  bool boxOpen = false;
  bool refusedOnLeave = false;  // a field refused as the focus left it for a button
};
constexpr const char16_t* kProp = u"ZkVrkContext";
VrkContext* local_Context(HWND dialog) { return static_cast<VrkContext*>(GetPropW(dialog, kProp)); }

DWORD local_Number(const VrkContext* c, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(id, c->devmode.data(), c->printerData.data(), &type, &size, &value) != DDM_OK) return 0;
  return static_cast<DWORD>(value);
}
void local_PutByte(VrkContext* c, WORD id, BYTE value) {
  ddm_SetValue(id, c->devmode.data(), c->printerData.data(), DDM_TYPE_BYTE, 1, &value);
}
std::u16string local_TextSetting(const VrkContext* c, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (ddm_GetValue(id, c->devmode.data(), c->printerData.data(), &type, &size, &value) != DDM_OK || value == 0) return {};
  return reinterpret_cast<const WCHAR*>(value);
}
bool local_PutText(VrkContext* c, WORD id, const std::u16string& text) {
  // A string setting is passed as a pointer to the text pointer, with a size in bytes that
  // includes the terminator: 8 characters give 18.
  const WCHAR* p = text.c_str();
  return ddm_SetValue(id, c->devmode.data(), c->printerData.data(), DDM_TYPE_STRING,
                      static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)), &p) == DDM_OK;
}
void local_ResetToDefault(VrkContext* c, WORD id) {
  CdmValue def;
  std::u16string text;
  // A missing or non-string default leaves the text empty, so the setting is cleared. The text is
  // copied before the default's data are freed.
  if (cdmGetDefaultData(c->finfo, id, &def) == 1) {
    if (def.type == CDM_TYPE_STRING && def.block != nullptr) text = static_cast<const WCHAR*>(def.block);
    cdmDmIdDefaultDataFree(id, &def);
  }
  local_PutText(c, id, text);
}

// A secret field's clear text; the stored text itself when it cannot be decoded.
std::u16string local_Shown(const VrkContext* c, const VrkField& f) {
  const std::u16string stored = local_TextSetting(c, f.id);
  if ((f.flags & kSecret) == 0 || stored.empty()) return stored;
  WCHAR* clear = nullptr;
  if (!qzlib_EncodeOrDecodeData(QZLIB_DECODE, stored.c_str(), &clear) || clear == nullptr) return stored;
  std::u16string out = clear;
  local_Wipe(clear, out.size() * sizeof(WCHAR));
  GlobalFree(clear);
  return out;
}

WORD local_Kind(const VrkContext* c) { return static_cast<WORD>(local_Number(c, 0x143F)); }
DWORD local_Mode(const VrkContext* c) { return local_Number(c, 0x110F); }

std::u16string local_Text(HWND dialog, int id, int limit) {
  std::vector<WCHAR> buffer(static_cast<std::size_t>(limit) + 1, 0);
  GetDlgItemTextW(dialog, id, buffer.data(), limit + 1);
  return buffer.data();
}

void local_Fill(HWND dialog, const VrkContext* c) {
  for (const VrkField& f : kFields) {
    SendDlgItemMessageW(dialog, f.control, EM_LIMITTEXT, static_cast<WPARAM>(f.limit), 0);
    std::u16string shown = local_Shown(c, f);
    SetDlgItemTextW(dialog, f.control, shown.c_str());
    local_Wipe(shown.data(), shown.size() * sizeof(WCHAR));
  }
}

void local_Show(HWND dialog, int id, bool on, bool enable = true) {
  HWND w = GetDlgItem(dialog, id);
  ShowWindow(w, on ? SW_SHOW : SW_HIDE);
  if (enable) EnableWindow(w, on);
}

void local_ShowGroups(HWND dialog, const VrkContext* c) {
  // Kind 1 shows the billing fields in any mode. Kind 0 shows the account field in mode 2, nothing
  // in mode 3, and the user ID with its password otherwise.
  const WORD kind = local_Kind(c);
  const DWORD mode = local_Mode(c);
  const bool billing = kind == 1, account = kind == 0 && mode == 2, user = kind == 0 && mode != 2 && mode != 3;
  for (int id : {3529, VRK_BILLING_ID}) local_Show(dialog, id, billing);
  for (int id : {3530, VRK_BILLING_PASSWORD}) local_Show(dialog, id, billing, false);
  for (int id : {3522, VRK_ACCOUNT}) local_Show(dialog, id, account);
  for (int id : {1299, VRK_USERID, 1300, VRK_PASSWORD}) local_Show(dialog, id, user);
  const bool billingId = !local_Text(dialog, VRK_BILLING_ID, 24).empty();
  // The billing password can be typed only once a billing ID is there, so its enabling is left out
  // of the loop above and done here.
  for (int id : {3530, VRK_BILLING_PASSWORD}) EnableWindow(GetDlgItem(dialog, id), billing && billingId);
  bool ok = true;
  // OK needs an ID in the user and billing views; the account view leaves it enabled and relies on
  // local_CheckField.
  if (user) ok = !local_Text(dialog, VRK_USERID, 32).empty();
  if (billing) ok = billingId;
  EnableWindow(GetDlgItem(dialog, 1092), ok);
}

void local_Init(HWND dialog, VrkContext* c) {
  const bool a = c->configA != FALSE;
  // When the chosen setting is 0, the stored values are replaced by defaults, which has to happen
  // before local_Fill shows them.
  if (local_Number(c, a ? 0x1430 : 0x1431) == 0)
    for (WORD id : {0x1436, 0x1437, 0x1438, 0x1440, 0x1441}) local_ResetToDefault(c, id);
  // A mask of 0 makes an edit box show its characters. The billing ID shares the user ID's mask.
  const WCHAR userMask = local_Number(c, a ? 0x1432 : 0x1433) != 0 ? u'*' : 0;
  const WCHAR accountMask = local_Number(c, a ? 0x1434 : 0x1435) != 0 ? u'*' : 0;
  SendDlgItemMessageW(dialog, VRK_ACCOUNT, EM_SETPASSWORDCHAR, accountMask, 0);
  SendDlgItemMessageW(dialog, VRK_USERID, EM_SETPASSWORDCHAR, userMask, 0);
  SendDlgItemMessageW(dialog, VRK_BILLING_ID, EM_SETPASSWORDCHAR, userMask, 0);
  // Passwords never show their characters.
  SendDlgItemMessageW(dialog, VRK_PASSWORD, EM_SETPASSWORDCHAR, u'*', 0);
  SendDlgItemMessageW(dialog, VRK_BILLING_PASSWORD, EM_SETPASSWORDCHAR, u'*', 0);
  // Fax always gets kind 0. Otherwise policy 0 forces kind 0 and policy 1 forces kind 1; any other
  // policy keeps the stored kind, except that policy 2 in mode 3 forces 1.
  const DWORD policy = local_Number(c, 0x1454), mode = local_Mode(c);
  WORD kind = local_Kind(c);
  if (c->fax)
    kind = 0;
  else if (policy == 0)
    kind = 0;
  else if (policy == 1 || (policy == 2 && mode == 3))
    kind = 1;
  local_PutByte(c, 0x143F, static_cast<BYTE>(kind));
  CheckRadioButton(dialog, VRK_KIND_USER, VRK_KIND_BILLING, kind == 1 ? VRK_KIND_BILLING : VRK_KIND_USER);
  const bool hideKinds = policy != 2 || qzLib_CheckCapability_Indirect(c->finfo->main, qzLib_CapabilityBit(44));
  for (int id : {3551, VRK_KIND_USER, VRK_KIND_BILLING}) ShowWindow(GetDlgItem(dialog, id), hideKinds ? SW_HIDE : SW_SHOW);
  if (!hideKinds) {
    // 0x142B picks which of two settings is looked at: 1 takes 0x142D, anything else 0x142C. The
    // lock from it applies in mode 3 only, while fax locks on its own.
    const bool locked = c->fax || (local_Number(c, local_Number(c, 0x142B) == 1 ? 0x142D : 0x142C) == 1 && mode == 3);
    for (int id : {VRK_KIND_USER, VRK_KIND_BILLING}) EnableWindow(GetDlgItem(dialog, id), !locked);
  }
  local_Fill(dialog, c);
  local_ShowGroups(dialog, c);
}

// The length limits of a setting from its item data (minimum, maximum).
void local_Limits(const VrkContext* c, const VrkField& f, int* minimum, int* maximum) {
  *minimum = 0;
  *maximum = f.limit;
  // Position 1 holds the minimum and 2 the maximum. Data that are missing leave 0 and the field's
  // own limit in force.
  for (WORD position = 1; position <= 2; ++position) {
    DddGUIData* data = nullptr;
    WORD error = 0;
    if (!cdddGetSelectItemData(c->finfo, f.id, position, &data, &error) || data == nullptr) continue;
    if (data->value != nullptr) {
      const int v = static_cast<int>(*static_cast<const WORD*>(data->value));
      (position == 1 ? *minimum : *maximum) = v;
    }
    cdddSelectItemDataFree(&data);
  }
}

std::u16string local_SettingName(const VrkContext* c, WORD id) {
  WORD field = 0, error = 0;
  DWORD items = 0;
  WCHAR* name = nullptr;
  DddOption* option = nullptr;
  std::u16string out;
  if (cdddGetSelectItemInfo(c->finfo, id, &field, &items, &name, &option, &error)) {
    if (name != nullptr) out = name;
    cdddSelectItemInfoFree(option);
  }
  return out;
}

// Checks one field and stores it; false when it was refused (after its box).
bool local_CheckField(HWND dialog, VrkContext* c, const VrkField& f) {
  int minimum = 0, maximum = 0;
  local_Limits(c, f, &minimum, &maximum);
  bool emptyPasses = (f.flags & kEmptyPasses) != 0;
  // A nonzero 0x110E demands a billing password of at least that length. With 4, both an empty
  // text and a length of 3 are refused; with 0, empty text passes.
  if (f.id == 0x1441 && local_Number(c, 0x110E) != 0) {
    minimum = static_cast<int>(local_Number(c, 0x110E));
    emptyPasses = false;
  }
  std::u16string text = local_Text(dialog, f.control, f.limit);
  const int bytes = text.empty() ? 0 : uiCom_GetStringLength(text.c_str());
  const bool chars = text.empty() || uiIsStr(text.c_str(), f.single, f.dbl, nullptr, nullptr, f.flags, 0) == 1;
  // Empty text is judged by emptyPasses alone, even when the minimum is 0. Other text must pass
  // the character test and lie within both limits.
  const bool accepted = (chars && bytes >= minimum && bytes <= maximum && !text.empty()) || (emptyPasses && text.empty());
  if (accepted) {
    std::u16string stored = text;
    if ((f.flags & kSecret) != 0 && !text.empty()) {
      WCHAR* encoded = nullptr;
      // If encoding fails, the field counts as refused without a message, so the clear text is
      // never stored in place of the encoded one.
      if (!qzlib_EncodeOrDecodeData(QZLIB_ENCODE, text.c_str(), &encoded) || encoded == nullptr) return false;
      stored = encoded;
      GlobalFree(encoded);
    }
    local_Wipe(text.data(), text.size() * sizeof(WCHAR));
    return local_PutText(c, f.id, stored);
  }
  local_Wipe(text.data(), text.size() * sizeof(WCHAR));
  if (c->boxOpen) return false;
  c->boxOpen = true;
  const std::u16string name = local_SettingName(c, f.id);
  WCHAR* message = nullptr;
  // Message 425 takes the maximum twice, then half of it: limits 0 and 32 fill in as 0, 32, 32 and
  // 16.
  const int made = f.message == 425 ? uiMakeMsg(&message, 1024, f.message, name.c_str(), minimum, maximum, maximum,
                                                maximum / 2)
                                    : uiMakeMsg(&message, 1024, f.message, name.c_str(), minimum, maximum);
  if (made && message != nullptr) {
    uiMsgWindow(dialog, kCaption, nullptr, MB_ICONEXCLAMATION | MB_OK, -3, message);
    GlobalFree(message);
  }
  c->boxOpen = false;
  // The refused text is replaced by the last stored value before the focus returns, so the box
  // again agrees with the settings.
  std::u16string shown = local_Shown(c, f);
  SetDlgItemTextW(dialog, f.control, shown.c_str());
  local_Wipe(shown.data(), shown.size() * sizeof(WCHAR));
  SetFocus(GetDlgItem(dialog, f.control));
  return false;
}

bool local_Cancelling(HWND dialog) {
  // Leaving a field for a cancel button skips the check; otherwise a wrong entry would bring up a
  // refusal box on the way out.
  HWND focus = GetFocus();
  return focus != nullptr && (focus == GetDlgItem(dialog, 1091) || focus == GetDlgItem(dialog, IDCANCEL));
}

void local_OK(HWND dialog, VrkContext* c) {
  const WORD kind = local_Kind(c);
  const int user[] = {VRK_USERID, VRK_PASSWORD, VRK_ACCOUNT};
  const int billing[] = {VRK_BILLING_ID, VRK_BILLING_PASSWORD};
  const DWORD mode = local_Mode(c);
  if (kind == 1) {
    // The first refusal ends the loop and leaves the dialog open; fields that passed before it
    // stay stored in the context.
    for (int id : billing)
      if (!local_CheckField(dialog, c, *local_Field(id))) return;
    // The other kind's values go back to their defaults, so what was entered before a switch of
    // kind does not travel with the job.
    for (WORD id : {0x1436, 0x1437, 0x1438}) local_ResetToDefault(c, id);
  } else {
    for (int id : user) {
      // Fields the view does not show are not the user's to get right.
      const bool shown = id == VRK_ACCOUNT ? mode == 2 : mode != 2 && mode != 3;
      if (shown && !local_CheckField(dialog, c, *local_Field(id))) return;
    }
    for (WORD id : {0x1440, 0x1441}) local_ResetToDefault(c, id);
  }
  EndDialog(dialog, 1);
}

// The help button: the driver's help file (the printer's driver names it)
// at the popup's topic.
void local_Help(HWND dialog, const VrkContext* c) {
  BYTE* block = MyGetPrinterDriver(c->printer, 3);
  if (block == nullptr) return;
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(block);
  if (info->pHelpFile != nullptr && *info->pHelpFile != 0)
    WinHelpW(dialog, info->pHelpFile, HELP_CONTEXT, VRK_HELP_CONTEXT);
  GlobalFree(block);
}

}  // namespace

INT_PTR uiDlgVRKPopup(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  VrkContext* c = local_Context(dialog);
  switch (message) {
    case WM_INITDIALOG:
      c = reinterpret_cast<VrkContext*>(lParam);
      if (c == nullptr) {
        EndDialog(dialog, -1);
        return TRUE;
      }
      // The context arrives only with this message; later ones get it from the property. It is set
      // before local_Init, whose changes to the edit boxes can send notifications back here.
      SetPropW(dialog, kProp, c);
      local_Init(dialog, c);
      return TRUE;
    case WM_DESTROY:
      RemovePropW(dialog, kProp);
      return FALSE;
    case WM_COMMAND: {
      if (c == nullptr) return FALSE;
      const int id = LOWORD(static_cast<DWORD>(wParam));
      const WORD code = HIWORD(static_cast<DWORD>(wParam));
      if (id == 1092 || id == IDOK) {
        // The click that made a field refuse its text does not go on as an OK.
        if (code == BN_CLICKED && !c->refusedOnLeave) local_OK(dialog, c);
        // The flag swallows one click: a click on OK first moves the focus, the field is refused,
        // and the click arrives with the flag set. Clearing it lets the next click through.
        c->refusedOnLeave = false;
        return TRUE;
      }
      if (id == 1091 || id == IDCANCEL) {
        uiMsgWindow(dialog, kCaption, nullptr, MB_ICONEXCLAMATION | MB_OK, static_cast<int>(kCancelWarning), nullptr);
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == VRK_HELP && code == BN_CLICKED) {
        local_Help(dialog, c);
        return TRUE;
      }
      if ((id == VRK_KIND_USER || id == VRK_KIND_BILLING) && code == BN_CLICKED) {
        local_PutByte(c, 0x143F, id == VRK_KIND_BILLING ? 1 : 0);
        // Refilling shows the stored values again, so text typed but not yet stored is dropped.
        local_Fill(dialog, c);
        local_ShowGroups(dialog, c);
        return TRUE;
      }
      const VrkField* f = local_Field(id);
      if (f == nullptr) return FALSE;
      if (code == EN_CHANGE) {
        int minimum = 0, maximum = 0;
        local_Limits(c, *f, &minimum, &maximum);
        uiCom_IsValidText(dialog, id, maximum < f->limit ? maximum : f->limit, nullptr, nullptr, 4);
        if (id == VRK_USERID || id == VRK_ACCOUNT || id == VRK_BILLING_ID) local_ShowGroups(dialog, c);
      } else if (code == EN_KILLFOCUS && !local_Cancelling(dialog) && !c->boxOpen) {
        c->refusedOnLeave = !local_CheckField(dialog, c, *f);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

// Returns 1 when confirmed, 2 when the user backed out, and -1 when the dialog could not be shown.
// The caller's buffers change only for 1.
int OpenVRKDialog(HANDLE printer, BYTE* devmode, BYTE* printerData, Finfo* finfo, BOOL fax, BOOL configA,
                  BOOL skipUserValues) {
  if (printer == nullptr || devmode == nullptr || printerData == nullptr || finfo == nullptr) return -1;
  HINSTANCE module = resource_get_hInstance();
  if (module == nullptr) return -1;
  VrkContext c{printer, finfo, std::vector<BYTE>(devmode, devmode + KVTDM_FULL_SIZE),
               std::vector<BYTE>(printerData, printerData + KVTDM_PRINTERDATA_SIZE), fax, configA};
  if (!skipUserValues) {
    std::vector<BYTE> record(CURUSER_RECORD_BYTES, 0);
    // Values saved for the user go into the copy, not the caller's block, so backing out leaves no
    // trace of them there.
    if (LoadCurrentUserSettingInfo(printer, finfo, record.data(), 4, FALSE))
      SetCurrentUserSettingInfo(c.printerData.data(), record.data(), 4);
  }
  // The context lives on this stack frame; that works because the call does not return until the
  // dialog has ended.
  const INT_PTR result = DialogBoxParamW(module, MAKEINTRESOURCEW(VRK_DIALOG_TEMPLATE), GetActiveWindow(),
                                         uiDlgVRKPopup, reinterpret_cast<LPARAM>(&c));
  // A dialog that could not be made is no confirmation.
  if (result == -1) return -1;
  if (result != 1) return 2;
  std::memcpy(devmode, c.devmode.data(), KVTDM_FULL_SIZE);
  std::memcpy(printerData, c.printerData.data(), KVTDM_PRINTERDATA_SIZE);
  // The browser's protected process may not write the user's store.
  std::vector<BYTE> record(CURUSER_RECORD_BYTES, 0);
  if (!qzlib_IsIEProtectedProcess() && GetCurrentUserSettingInfo(printer, finfo, printerData, record.data()))
    SaveCurrentUserSettingInfo(printer, finfo, record.data(), 4);
  local_Wipe(c.printerData.data(), c.printerData.size());
  return 1;
}
