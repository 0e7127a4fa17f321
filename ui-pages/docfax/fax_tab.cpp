/*
 * Builds the Fax tab in a full and a simple form and runs its phone-book button. Constant tables
 * tie the controls to settings, and both forms share the same handlers and dialog number. When the
 * page becomes active, the handler in each table's last record reads two settings and enables or
 * dims two buttons. A click on the phone-book button makes the address folder, records it in the
 * user's registry, then loads a library from the driver's directory and calls it. Nothing is kept
 * between clicks.
 */
#include "ui-pages/docfax/fax_tab.h"

#include <vector>

#include "core/common/qzlib_module.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/devmode/cddd.h"
#include "core/settings/ddm_value.h"
#include "platform/system/files.h"
#include "platform/system/module.h"
#include "platform/system/registry.h"
#include "platform/system/sysroot.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/data/uitabdef.h"
#include "ui-framework/frame/uiframe.h"

namespace {

using PhonebookFn = void (*)(HWND, LPCWSTR);

std::u16string local_String(UINT id) {
  std::u16string s;
  uiCom_LoadString(resource_get_hInstance(), id, &s);
  return s;
}

// CreateDirectoryW makes one level only, so the parent must exist already. The second existence
// test accepts a folder that someone else made between the first test and the call.
bool local_MakeFolder(const std::u16string& path) {
  if (fax_FolderExists(path)) return true;
  return CreateDirectoryW(path.c_str(), nullptr) || fax_FolderExists(path);
}

// On failure *value keeps what the caller put there. The result is cut to 32 bits, so use this for
// numeric settings, not for ones whose value is a pointer.
bool local_Read(const MsgInfo* info, WORD id, DWORD* value) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, info->devmode, info->printerData, &type, &size, &v) != DDM_OK) return false;
  *value = static_cast<DWORD>(v);
  return true;
}

}  // namespace

// Trailing backslashes are dropped, but never below three characters: "C:\" must keep its own,
// since "C:" alone means the drive's current directory. A plain file of that name counts as no
// folder.
bool fax_FolderExists(const std::u16string& path) {
  if (path.empty()) return false;
  std::u16string p = path;
  while (p.size() > 3 && p.back() == u'\\') p.pop_back();
  const DWORD attributes = GetFileAttributesW(p.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Returns the folder without a trailing backslash, or an empty string as soon as one level cannot
// be made. The levels are made from the top down, because each needs the one above it.
std::u16string fax_MakePhonebookFolder() {
  WCHAR windows[MAX_PATH + 1] = {};
  std::u16string folder;
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH + 1);
  // GetWindowsDirectoryW gives 0 on failure and the needed size when the buffer is too small, so
  // only this range means the buffer holds a path.
  if (n > 0 && n <= MAX_PATH) {
    const std::u16string w(windows, n);
    const std::size_t slash = w.find(u'\\');
    folder = (slash == std::u16string::npos ? w : w.substr(0, slash)) + local_String(FAX_STR_FOLDER);
    // The parent first: the path cut before its last two backslashes.
    const std::size_t last = folder.rfind(u'\\');
    // With a folder such as "C:\A\B\" the last backslash is the closing one and the one before it
    // follows "A", so the parent is "C:\A".
    const std::size_t before = last != std::u16string::npos && last > 0 ? folder.rfind(u'\\', last - 1) : std::u16string::npos;
    if (before != std::u16string::npos && before > 0) {
      const std::u16string parent = folder.substr(0, before);
      // A parent of two characters is a bare drive such as "C:", which cannot be created and is
      // skipped.
      if (parent.size() > 2 && !local_MakeFolder(parent)) return {};
    }
    if (!local_MakeFolder(folder)) return {};
  }
  if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
  folder += local_String(FAX_STR_SUBFOLDER);
  if (!local_MakeFolder(folder)) return {};
  return folder;
}

// Returns the library's full path, or an empty string when any step fails. Directory and name are
// joined without a separator, so the directory has to end in a backslash.
std::u16string fax_PhonebookLibrary(Finfo* finfo) {
  if (finfo == nullptr || finfo->main == nullptr) return {};
  WCHAR directory[MAX_PATH + 1] = {};
  // The size is passed in bytes, not in characters.
  if (!qzlib_GetDriverDirectory(directory, sizeof directory)) return {};
  WCHAR* name = nullptr;
  if (ddd_GetDLLName(finfo->main, FAX_DLL_KIND, &name) != 0 || name == nullptr) return {};
  std::u16string library;
  // The name comes from the device description: only a file of the driver's own folder.
  if (*name != 0 && dddIsPlainFileName(name)) library = std::u16string(directory) + name;
  // The name was copied above, so its block can go; a refused name is freed here too.
  dddFreeBlock(name);
  return library;
}

// Returns 1 if the library's function was called, otherwise 0. The folder is registered before the
// library is looked for, so the key stays even when no library is found; a failed folder or key
// does not stop the call.
int fax_OpenPhonebook(HWND dialog, Finfo* finfo) {
  const std::u16string folder = fax_MakePhonebookFolder();
  const std::u16string subkey = local_String(FAX_STR_SUBKEY);
  if (!folder.empty() && !subkey.empty()) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
      // Writes the key's unnamed value. REG_SZ sizes are in bytes with the closing null: a path of
      // 28 characters gives (28 + 1) * 2 = 58.
      RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                     static_cast<DWORD>((folder.size() + 1) * sizeof(WCHAR)));
      RegCloseKey(key);
    }
  }
  const std::u16string library = fax_PhonebookLibrary(finfo);
  if (library.empty()) return 0;
  HMODULE module = LoadLibraryW(library.c_str());
  if (module == nullptr) return 0;
  int called = 0;
  // The cast is unchecked: the export must match PhonebookFn exactly.
  if (auto fn = reinterpret_cast<PhonebookFn>(GetProcAddress(module, "uiPhonebook")); fn != nullptr) {
    fn(dialog, subkey.c_str());
    called = 1;
  }
  // Unless someone else holds the module, its code is gone after this, so the function must have
  // finished its work when it returns.
  FreeLibrary(module);
  return called;
}

// Runs at each activation of the page, so values changed since the last one are picked up. A
// setting that cannot be read leaves its button dimmed.
LRESULT uiShowWindowPhonebookButton(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl*, const void*) {
  if (info == nullptr || message != WM_NOTIFY || lParam == 0 ||
      reinterpret_cast<const NMHDR*>(lParam)->code != PSN_SETACTIVE)
    return 0;
  DWORD phonebook = 0, printType = 0;
  const bool bookKnown = local_Read(info, 0x101D, &phonebook);
  const bool typeKnown = local_Read(info, 0x014E, &printType);
  HWND button = GetDlgItem(info->dlg, FAX_CTL_PHONEBOOK);
  if (button != nullptr) {
    ShowWindow(button, SW_SHOW);
    EnableWindow(button, bookKnown && phonebook != 0);
  }
  HWND def = GetDlgItem(info->dlg, 1090);
  if (def != nullptr) {
    ShowWindow(def, SW_SHOW);
    // Only the value 5 of 0x014E enables this button.
    EnableWindow(def, typeKnown && printType == 5);
  }
  return 0;
}

// A click is handled here and does not reach the button type's handler; all else is passed on to
// it.
LRESULT uiBtnFaxPhonebook(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                          const void* typeTable) {
  if (info == nullptr || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
    return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  return fax_OpenPhonebook(info->dlg, info->finfo);
}

namespace {

constexpr DWORD kResolution[] = {UI_DSP(0x070B)};
constexpr DWORD kRepeat[] = {UI_DSP(0x0744)};
constexpr DWORD k0743[] = {UI_DSP(0x0743)};
constexpr INT kResolutionIds[] = {6001, 6002, 6003, 6004};
// The leading count must match the length of the ID array.
constexpr UiRadioTable UiRadioTblFaxRes{4, kResolutionIds};
constexpr INT kRepeatIds[] = {6006, 6007, 6008};
constexpr UiRadioTable UiRadioTblFaxRep{3, kRepeatIds};
constexpr UiStaticTextTable kItemName{1, 0};
const UiButtonTable ButtonFaxPhonebook{UI_BTN_NONE, nullptr, {0, 0}};

#define FAX_RADIO(id, dsp, table) {id, 1, dsp, UI_CT_RADIO, nullptr, &table, UI_NONE, UI_NONE, nullptr}
// The last record has no control of its own: it only brings in the activation handler.
const UiIdTbl UiIdTblFax[] = {
    {6000, 1, kResolution, UI_CT_STATICTEXT, nullptr, &kItemName, UI_NONE, UI_NONE, nullptr},
    FAX_RADIO(6001, kResolution, UiRadioTblFaxRes), FAX_RADIO(6002, kResolution, UiRadioTblFaxRes),
    FAX_RADIO(6003, kResolution, UiRadioTblFaxRes), FAX_RADIO(6004, kResolution, UiRadioTblFaxRes),
    {6005, 1, kRepeat, UI_CT_STATICTEXT, nullptr, &kItemName, UI_NONE, UI_NONE, nullptr},
    FAX_RADIO(6006, kRepeat, UiRadioTblFaxRep), FAX_RADIO(6007, kRepeat, UiRadioTblFaxRep),
    FAX_RADIO(6008, kRepeat, UiRadioTblFaxRep),
    {6009, 1, k0743, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {FAX_CTL_PHONEBOOK, 0, nullptr, UI_CT_BUTTON, uiBtnFaxPhonebook, &ButtonFaxPhonebook, UI_NONE, UI_NONE,
     &SubIdTbl_Admin},
    {UI_NONE, 0, nullptr, UI_CT_NONE, uiShowWindowPhonebookButton, nullptr, UI_NONE, UI_NONE, nullptr},
};
// Leaves out 6005 to 6008, the controls of setting 0x0744.
const UiIdTbl UiIdTblFaxSimple[] = {
    {6000, 1, kResolution, UI_CT_STATICTEXT, nullptr, &kItemName, UI_NONE, UI_NONE, nullptr},
    FAX_RADIO(6001, kResolution, UiRadioTblFaxRes), FAX_RADIO(6002, kResolution, UiRadioTblFaxRes),
    FAX_RADIO(6003, kResolution, UiRadioTblFaxRes), FAX_RADIO(6004, kResolution, UiRadioTblFaxRes),
    {6009, 1, k0743, UI_CT_CHECKBOX, nullptr, nullptr, UI_NONE, UI_NONE, nullptr},
    {FAX_CTL_PHONEBOOK, 0, nullptr, UI_CT_BUTTON, uiBtnFaxPhonebook, &ButtonFaxPhonebook, UI_NONE, UI_NONE,
     &SubIdTbl_Admin},
    {UI_NONE, 0, nullptr, UI_CT_NONE, uiShowWindowPhonebookButton, nullptr, UI_NONE, UI_NONE, nullptr},
};
#undef FAX_RADIO

// Handed over without a length, so the closing UI_NONE must stay last.
constexpr INT uiDimOutFaxAll[] = {6000, 6001, 6002, 6003, 6004, 6005, 6006, 6007, 6008, 6009, 6010, UI_NONE};
constexpr INT uiDimOutFaxAllSimple[] = {6000, 6001, 6002, 6003, 6004, 6009, 6010, UI_NONE};
const uiControlInfo uiControlInfoFax{UiIdTblFax, static_cast<DWORD>(std::size(UiIdTblFax)), 9999, nullptr,
                                     uiDimOutFaxAll, 0};
const uiControlInfo uiControlInfoFaxSimple{UiIdTblFaxSimple, static_cast<DWORD>(std::size(UiIdTblFaxSimple)), 9999,
                                           nullptr, uiDimOutFaxAllSimple, 0};
const uiTabSheet uiTabSheetFax{FAX_TMPL, uiDlgProc<FAX_DLGNO, UI_WND_ROOT>, FAX_DLGNO, UI_NONE, 0, nullptr, 0, 0};
const uiTabSheet uiTabSheetFaxSimple{FAX_TMPL_SIMPLE, uiDlgProc<FAX_DLGNO, UI_WND_ROOT>, FAX_DLGNO, UI_NONE, 0,
                                     nullptr, 0, 0};

}  // namespace

const uiWndInfo uiWndInfoFax{FAX_DLGNO, &uiControlInfoFax, &uiTabSheetFax};
const uiWndInfo uiWndInfoFaxSimple{FAX_DLGNO, &uiControlInfoFaxSimple, &uiTabSheetFaxSimple};

// Registers the full form only; the simple one is reached through uiWndInfoFaxSimple.
void fax_RegisterPages() { uiTabDef_SetPage(UiTabPage::Fax, &uiWndInfoFax); }
