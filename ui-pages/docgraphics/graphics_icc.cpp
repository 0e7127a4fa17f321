/*
 * Ties the monitor and image profile combos to their settings, a path and on/off flags for each. A
 * newly chosen path is checked first and stored only if it passes. The combo handlers build the
 * fixed items at WM_INITDIALOG, rebuild the file item from the stored path on later messages, and
 * then write the flags back from the selected item. The item index therefore carries meaning:
 * monitor 0 is none and 1 the file; image 0 is built-in, 1 none and 2 the file. Changes made
 * through the local setters are also recorded in info as changed ids and an update flag.
 */
#include "ui-pages/docgraphics/graphics_icc.h"

#include <string>
#include <vector>

#include "core/common/cil_color.h"
#include "core/common/qzlib_module.h"
#include "core/devmode/cdm_devmode.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ctl_ddm.h"
#include "core/settings/ddm_value.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/system/sysroot.h"
#include "platform/window/controls.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/frame/uiframe.h"

namespace {

constexpr int kCaption = 265;

// lParam is read as an NMHDR only for WM_NOTIFY, because other messages need not carry a pointer
// there.
bool local_Activation(UINT message, LPARAM lParam) {
  if (message == UI_WM_UPDATE) return true;
  return message == WM_NOTIFY && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE;
}

// A failed read and a stored 0 both return 0; only ok tells them apart. Each call overwrites ok,
// so reads that must all succeed need a variable each.
DWORD local_Number(const MsgInfo* info, WORD id, bool* ok = nullptr) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  const bool read = ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &v) == DDM_OK;
  if (ok != nullptr) *ok = read;
  return read ? static_cast<DWORD>(v) : 0;
}

// The type is tested before the value is used as a pointer. A failed read gives an empty string,
// which callers treat as no file.
std::u16string local_Text(const MsgInfo* info, WORD id) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &v) != DDM_OK || type != CDM_TYPE_STRING ||
      v == 0)
    return {};
  return reinterpret_cast<const WCHAR*>(v);
}

// The read supplies the type and size for the write. Stopping at an equal value matters because
// the combo handlers call this on each pass: without it, merely opening the page would record a
// change.
void local_SetFlag(MsgInfo* info, WORD id, DWORD value) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR old = 0;
  if (ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &old) != DDM_OK) return;
  if (old == value) return;
  ctl_SetDDMValue(info->devmode, info->printerData, id, type, size, value);
  uiAddChangedId(info, &id, 1);
  info->updateFlag = 1;
}

// Unlike local_SetFlag this does not compare with the old value, so storing the same path again
// still counts as a change. The setting takes the address of the text pointer, not the pointer
// itself.
void local_SetPath(MsgInfo* info, WORD id, const WCHAR* path) {
  cdm_SetValue(id, info->devmode, info->printerData, 0xFFFFFFFF, CDM_TYPE_STRING, &path);
  uiAddChangedId(info, &id, 1);
  info->updateFlag = 1;
}

std::u16string local_FileName(const std::u16string& path) {
  const std::size_t slash = path.rfind(u'\\');
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string local_String(UINT id) {
  std::u16string s;
  uiCom_LoadString(resource_get_hInstance(), id, &s);
  return s;
}

// The combo's item `at` shows the file name of the stored path: the old one
// is dropped first, none comes back for an empty path.
void local_RefreshFileItem(HWND combo, int at, const std::u16string& path) {
  // The selection is saved first because deleting the selected item clears it. If the file item
  // was selected and the path is now empty, the saved index is past the end and item 0 is chosen:
  // monitor index 1 with one item left becomes 0.
  const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (SendMessageW(combo, CB_GETCOUNT, 0, 0) > at) SendMessageW(combo, CB_DELETESTRING, at, 0);
  if (!path.empty()) {
    const std::u16string name = local_FileName(path);
    SendMessageW(combo, CB_INSERTSTRING, at, reinterpret_cast<LPARAM>(name.c_str()));
  }
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  SendMessageW(combo, CB_SETCURSEL, selected >= 0 && selected < count ? selected : 0, 0);
}

void local_AfterActivation(MsgInfo* info, const UiIdTbl* record) {
  uiTabSetDspPos(info->dlg, record, 0);
  WORD action = 0;
  uiCheckFuncConst(info->dlg, record, &action);
}

}  // namespace

// Returns 0 for a usable profile, otherwise the id of the message to show.
UINT icc_CheckPath(const WCHAR* path) {
  if (path == nullptr || *path == 0) return ICC_MSG_CANNOT_OPEN;
  const std::u16string wide(path);
  // Only a path the setting holds whole is usable: it is never cut to fit.
  if (wide.size() >= static_cast<std::size_t>(ICC_PATH_CHARS)) return ICC_MSG_CANNOT_OPEN;
  // The length -1 makes the count include the terminating null, so 0 can only mean failure. The
  // converted text is not used further; the conversion serves to find characters that had to be
  // replaced.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return ICC_MSG_CANNOT_OPEN;
  std::vector<char> ansi(static_cast<std::size_t>(bytes), 0);
  BOOL lossy = FALSE;
  if (WideCharToMultiByte(CP_ACP, 0, path, -1, ansi.data(), bytes, nullptr, &lossy) != bytes || lossy)
    return ICC_MSG_CANNOT_OPEN;  // a character the code page lacks names another file
  // The check reads the file where the system keeps it.
  std::string host;
  if (!zk_path_to_host(wide, &host)) return ICC_MSG_CANNOT_OPEN;
  const int result = cil_Check_ICC_Prof(host.c_str());
  if (result == CIL_ICC_OK) return 0;
  return result == CIL_ICC_OPEN ? ICC_MSG_CANNOT_OPEN : ICC_MSG_NOT_PROFILE;
}

// Returns 1 for a usable profile, or 0 after telling the user why not. The path is added only to
// the cannot-open message, and a null one, which also ends there, is replaced by an empty text
// before appending.
int local_CheckICCProfile(HWND owner, const WCHAR* path) {
  const UINT message = icc_CheckPath(path);
  if (message == 0) return 1;
  std::u16string text = local_String(message);
  if (message == ICC_MSG_CANNOT_OPEN) {
    text += u"\n";
    text += path != nullptr ? path : u"";
  }
  uiMsgWindow(owner, kCaption, nullptr, MB_OK | MB_ICONEXCLAMATION, UI_NONE, text.c_str());
  return 0;
}

// A refused path leaves the earlier flag and path untouched. The combo is not changed here;
// uiDspPro_MonitorCombo picks up the new file on its next activation message.
int uiDspPro_CheckFileNameMonitor(MsgInfo* info, const WCHAR* path, int, int) {
  if (info == nullptr || info->devmode == nullptr) return 0;
  if (!local_CheckICCProfile(info->dlg, path)) return 0;
  local_SetFlag(info, ICC_DDM_MONITOR_ON, 1);
  local_SetPath(info, ICC_DDM_MONITOR_PATH, path);
  return 1;
}

// On 1 with built-in 0 is the pair that means a file, so both flags are set along with the path.
int uiDspPro_CheckFileNameImage(MsgInfo* info, const WCHAR* path, int, int) {
  if (info == nullptr || info->devmode == nullptr) return 0;
  if (!local_CheckICCProfile(info->dlg, path)) return 0;
  local_SetFlag(info, ICC_DDM_IMAGE_ON, 1);
  local_SetFlag(info, ICC_DDM_IMAGE_BUILTIN, 0);
  local_SetPath(info, ICC_DDM_IMAGE_PATH, path);
  return 1;
}

// Returns 1 when the combo or a setting is not available, and 0 when the message was handled or
// does not concern it.
LRESULT uiDspPro_MonitorCombo(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                              const void*) {
  if (info == nullptr || info->devmode == nullptr) return 1;
  HWND combo = GetDlgItem(info->dlg, ICC_CTL_MONITOR);
  if (combo == nullptr) return 1;
  const bool activation = local_Activation(message, lParam);
  bool ok = true;
  if (message == WM_INITDIALOG) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const std::u16string none = local_String(ICC_STR_NONE);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    const std::u16string path = local_Text(info, ICC_DDM_MONITOR_PATH);
    if (!path.empty()) {
      if (!local_CheckICCProfile(info->dlg, path.c_str())) {
        // Emptying the rejected path keeps the same message from appearing again when a dialog is
        // next initialised from these settings.
        local_SetPath(info, ICC_DDM_MONITOR_PATH, u"");
        local_SetFlag(info, ICC_DDM_MONITOR_ON, 0);
      } else {
        local_RefreshFileItem(combo, 1, path);
        if (local_Number(info, ICC_DDM_MONITOR_ON, &ok) == 1) SendMessageW(combo, CB_SETCURSEL, 1, 0);
      }
    }
  } else if (activation || (message == WM_COMMAND && LOWORD(wParam) == ICC_CTL_MONITOR)) {
    local_RefreshFileItem(combo, 1, local_Text(info, ICC_DDM_MONITOR_PATH));
    // Only an activation selects from the stored flag. On WM_COMMAND the flag is still the old
    // one, and applying it would undo the user's choice of none.
    if (activation && local_Number(info, ICC_DDM_MONITOR_ON, &ok) == 1 && SendMessageW(combo, CB_GETCOUNT, 0, 0) > 1)
      SendMessageW(combo, CB_SETCURSEL, 1, 0);
  } else {
    return 0;
  }
  // After a failed read the selection does not reflect the setting, so it must not be written
  // back.
  if (!ok) return 1;
  local_SetFlag(info, ICC_DDM_MONITOR_ON, SendMessageW(combo, CB_GETCURSEL, 0, 0) == 1 ? 1 : 0);
  if (activation) local_AfterActivation(info, record);
  return 0;
}

// Works like uiDspPro_MonitorCombo, but with two fixed items and two flags.
LRESULT uiDspPro_ImageCombo(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                            const void*) {
  if (info == nullptr || info->devmode == nullptr) return 1;
  HWND combo = GetDlgItem(info->dlg, ICC_CTL_IMAGE);
  if (combo == nullptr) return 1;
  const bool activation = local_Activation(message, lParam);
  bool ok1 = true, ok2 = true;
  const auto bits = [&] {
    return std::pair{local_Number(info, ICC_DDM_IMAGE_ON, &ok1), local_Number(info, ICC_DDM_IMAGE_BUILTIN, &ok2)};
  };
  if (message == WM_INITDIALOG) {
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const std::u16string builtin = local_String(ICC_STR_BUILTIN), none = local_String(ICC_STR_NONE);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(builtin.c_str()));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
    const auto [on, builtinBit] = bits();
    // Item 2 does not exist yet, so a stored file choice (1, 0) starts at item 0 and moves on only
    // once its path passes. With an empty path it stays there and is written back as built-in.
    SendMessageW(combo, CB_SETCURSEL, on == 0 && builtinBit == 0 ? 1 : 0, 0);
    const std::u16string path = local_Text(info, ICC_DDM_IMAGE_PATH);
    if (!path.empty()) {
      if (!local_CheckICCProfile(info->dlg, path.c_str())) {
        local_SetPath(info, ICC_DDM_IMAGE_PATH, u"");
        local_SetFlag(info, ICC_DDM_IMAGE_ON, 1);
        local_SetFlag(info, ICC_DDM_IMAGE_BUILTIN, 1);
        // If the flags were 0 and 0, item 1 is still selected here, and the write-back below would
        // turn the fallback to built-in into none.
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
      } else {
        local_RefreshFileItem(combo, 2, path);
        if (on == 1 && builtinBit == 0) SendMessageW(combo, CB_SETCURSEL, 2, 0);
      }
    }
  } else if (activation || (message == WM_COMMAND && LOWORD(wParam) == ICC_CTL_IMAGE)) {
    local_RefreshFileItem(combo, 2, local_Text(info, ICC_DDM_IMAGE_PATH));
    // The flags are read for WM_COMMAND too, so an unreadable one stops the handler before it
    // writes.
    const auto [on, builtinBit] = bits();
    if (activation && on == 1 && builtinBit == 0 && SendMessageW(combo, CB_GETCOUNT, 0, 0) > 2)
      SendMessageW(combo, CB_SETCURSEL, 2, 0);
  } else {
    return 0;
  }
  if (!ok1 || !ok2) return 1;
  LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  // No selection (-1) counts as built-in. The pairs written for on and built-in are 1, 1 for item
  // 0; 0, 0 for item 1; and 1, 0 for item 2.
  if (selected < 0 || selected > 2) selected = 0;
  local_SetFlag(info, ICC_DDM_IMAGE_ON, selected == 1 ? 0 : 1);
  local_SetFlag(info, ICC_DDM_IMAGE_BUILTIN, selected == 0 ? 1 : 0);
  SendMessageW(combo, CB_SETCURSEL, selected, 0);
  if (activation) local_AfterActivation(info, record);
  return 0;
}

LRESULT uiDspPro_Default(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                         const void* typeTable) {
  if (info == nullptr || message != WM_COMMAND) return 0;
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so these two calls change what the combos show without
  // running their handlers.
  SendDlgItemMessageW(info->dlg, ICC_CTL_MONITOR, CB_SETCURSEL, 0, 0);
  SendDlgItemMessageW(info->dlg, ICC_CTL_IMAGE, CB_SETCURSEL, 0, 0);
  return result;
}

// Acts on activation only, and returns 1 when uiCheckFuncConst yields zero.
LRESULT uiDspPro_Text(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl* record, const void*) {
  if (info == nullptr || record == nullptr || !local_Activation(message, lParam)) return 0;
  uiTabSetDspPos(info->dlg, record, 0);
  WORD action = 0;
  return uiCheckFuncConst(info->dlg, record, &action) ? 0 : 1;
}
