// The file button: an open or save dialog whose answer is checked (lengths,
// characters, the table's own check) and written into string settings; a
// refused name reopens the dialog with its message.
#include <cstring>
#include <string>
#include <vector>

#include "core/common/ordered_sprintf.h"
#include "core/devmode/cdm_devmode.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "platform/system/sysroot.h"
#include "ui-framework/frame/uiframe_private.h"

namespace {

// Asks for a file name and stores it in up to three string settings: name, folder and full path.
// uiButtonOpenFileDialog finds a start folder and then loops over the system dialog; each answer
// is split and tested for length, characters and the table's own check, and the first failed test
// shows a message and starts another round. Nothing is written until every test has passed, so a
// cancelled or refused choice leaves the settings alone.
constexpr int kFileChars = 261;
constexpr UINT kFolderMsg = 448;
constexpr UINT kPathMsg = 4716;
// Flags meaning "the usual ones": read-only box hidden, the path must exist, no network button.
constexpr DWORD kDefaultFlags = 0x20805;
// Rounds through the dialog before the button gives up on a name it keeps refusing.
constexpr int kMaxRounds = 64;

// Returns a copy of a string setting. ID 0, a failed read, another type or a null value all give
// an empty string, so callers need only one test.
std::u16string local_Value(MsgInfo* info, DWORD id) {
  if (id == 0) return {};
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(static_cast<WORD>(id), info->devmode, info->printerData, &type, &size, &v) != DDM_OK ||
      type != CDM_TYPE_STRING || v == 0)
    return {};
  return reinterpret_cast<const WCHAR*>(v);
}

// On success the Windows call returns the length without the terminator; if the buffer is too
// small it returns the size needed. A result above MAX_PATH is therefore a failure like 0, and
// both give an empty string.
std::u16string local_Dir(UINT (*fn)(LPWSTR, UINT)) {
  WCHAR buf[MAX_PATH + 1] = {};
  const UINT n = fn(buf, MAX_PATH + 1);
  return n > 0 && n <= MAX_PATH ? std::u16string(buf, n) : std::u16string();
}

void local_Message(MsgInfo* info, INT id, const UiFileDialogTable* t, const std::u16string& path) {
  // A table may have no message for a refusal; the dialog then opens again without a word.
  if (id == UI_NONE || id == 0) return;
  const std::u16string format = uiFrame_String(static_cast<UINT>(id), 1023);
  std::vector<WCHAR> text(1024, 0);
  // This message takes five numbers in a fixed order that its format refers to. With a folder
  // limit of 128 and a file limit of 32 they are 1, 128, 128, 64 and 32.
  if (id == static_cast<INT>(kFolderMsg)) {
    const OrderedArg args[] = {{nullptr, 1},
                               {nullptr, t->folderLimit},
                               {nullptr, t->folderLimit},
                               {nullptr, t->folderLimit / 2},
                               {nullptr, t->fileLimit}};
    OrderedSprintfArgs(text.data(), 1024, format.c_str(), args, 5);
  } else if (id == static_cast<INT>(kPathMsg)) {
    const OrderedArg args[] = {{path.c_str(), 0}};
    OrderedSprintfArgs(text.data(), 1024, format.c_str(), args, 1);
  } else {
    // Other messages are copied without formatting, so a percent sign in them stays as it is. The
    // copy stops at 1023 characters and the zeroed buffer supplies the terminator.
    std::memcpy(text.data(), format.c_str(), sizeof(WCHAR) * (format.size() < 1023 ? format.size() : 1023));
  }
  const std::u16string caption = uiFrame_String(265, 128);
  MessageBoxW(info->dlg, text.data(), caption.c_str(), MB_ICONEXCLAMATION);
}

// Without a character table every text passes.
bool local_Chars(const std::u16string& text, const UiCharCheck* c) {
  if (c == nullptr) return true;
  return uiIsStr(text.c_str(), c->sbAllowed, c->dbAllowed, c->sbForbidden, c->dbForbidden, 0x200, 0) != FALSE;
}

// ID 0 means the table does not want this part stored. For a string the setter takes the address
// of the pointer, not the text itself.
void local_Write(MsgInfo* info, WORD id, const std::u16string& text) {
  if (id == 0) return;
  const WCHAR* p = text.c_str();
  cdm_SetValue(id, info->devmode, info->printerData, 0xFFFFFFFF, CDM_TYPE_STRING, &p);
}

}  // namespace

// Turns a folder text with an optional %NAME% macro into a real path. Text without a percent sign
// comes back as a copy, and text before the macro is kept in front of the folder. A single percent
// sign or an unknown name gives null; names are compared with case. The caller releases the result
// with GlobalFree.
WCHAR* uiButtonParseDirString(const WCHAR* text, DmBuild build) {
  if (text == nullptr) return nullptr;
  const std::u16string s = text;
  const size_t open = s.find(u'%');
  if (open == std::u16string::npos) return uiFrame_Dup(s);
  const size_t close = s.find(u'%', open + 1);
  if (close == std::u16string::npos) return nullptr;
  const std::u16string macro = s.substr(open + 1, close - open - 1);
  std::u16string dir;
  if (macro == u"SYSTEM")
    dir = local_Dir(GetSystemDirectoryW);
  else if (macro == u"ICM")
    dir = build == DmBuild::Newer ? local_Dir(GetSystemDirectoryW) + u"\\Spool\\Drivers\\Color"
                                  : local_Dir(GetWindowsDirectoryW);
  else if (macro == u"DRIVER")
    dir = local_Dir(GetSystemDirectoryW) +
          (build == DmBuild::Newer ? u"\\Spool\\Drivers\\x64\\3" : u"\\Spool\\Drivers\\w32x86\\2");
  if (dir.empty()) return nullptr;
  return uiFrame_Dup(s.substr(0, open) + dir);
}

int uiButtonOpenFileDialog(MsgInfo* info, const UiButtonTable* table) {
  const auto* t = static_cast<const UiFileDialogTable*>(table->param);
  if (info == nullptr || t == nullptr || info->devmode == nullptr) return 0;
  // The initial folder: the folder setting when it exists, else the string or the default.
  std::u16string folder = local_Value(info, t->folderId);
  // A stored folder that no longer exists is dropped here, so the dialog does not start in it.
  if (folder.empty() || !uiComExistDir(folder.c_str())) {
    std::u16string source;
    if (t->folderStringId != UI_NONE) {
      source = uiFrame_String(static_cast<UINT>(t->folderStringId), MAX_PATH);
    } else if (t->folderDefaultId != 0) {
      CdmValue def;
      if (cdmGetDefaultData(info->finfo, static_cast<WORD>(t->folderDefaultId), &def) == 1) {
        // The text is copied before the default's block is released on the next line.
        if (def.type == CDM_TYPE_STRING && def.block != nullptr) source = static_cast<const WCHAR*>(def.block);
        cdmDmIdDefaultDataFree(static_cast<WORD>(t->folderDefaultId), &def);
      }
    }
    WCHAR* parsed = source.empty() ? nullptr : uiButtonParseDirString(
                                      source.c_str(), uiData_IsNewerBuild(uiGetUiData(info->dlg)) ? DmBuild::Newer
                                                                                                  : DmBuild::Older);
    // A text that cannot be resolved leaves the folder empty; the dialog then gets a null start
    // folder and picks one itself.
    folder = parsed != nullptr ? std::u16string(parsed) : std::u16string();
    if (parsed != nullptr) GlobalFree(parsed);
  }
  std::u16string filter;
  if (t->filterNameId != UI_NONE) {
    filter = uiFrame_String(static_cast<UINT>(t->filterNameId));
    // The dialog expects name and pattern each closed by a zero, and one more zero at the end of
    // the list. The zeros are part of the string, so it must be passed on whole and not rebuilt
    // from c_str.
    filter.push_back(0);
    filter += uiFrame_String(t->filterPatternId);
    filter.push_back(0);
    filter.push_back(0);
  }
  const std::u16string title = t->titleId != UI_NONE ? uiFrame_String(static_cast<UINT>(t->titleId)) : u"";
  const std::u16string ext = t->defExtId != UI_NONE ? uiFrame_String(static_cast<UINT>(t->defExtId)) : u"";
  std::u16string initial = local_Value(info, t->initialNameId);
  // Each round starts with fresh buffers, but initial carries the refused name over so that the
  // user can correct it. Running out of rounds returns 2, as a cancel does.
  for (int round = 0; round < kMaxRounds; ++round) {
    std::vector<WCHAR> file(kFileChars, 0);
    // At most 260 of the 261 characters are filled, so the zeroed last one always ends the text.
    const size_t n = initial.size() < kFileChars - 1 ? initial.size() : kFileChars - 1;
    std::memcpy(file.data(), initial.c_str(), sizeof(WCHAR) * n);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    ofn.hwndOwner = info->dlg;
    ofn.hInstance = uiGetDlgHInst();
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = t->filterIndex;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = kFileChars;
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
    // Both -1 and -2 in the table select the default flags; any other value is used as it is.
    ofn.Flags = t->flags == -1 || t->flags == -2 ? kDefaultFlags : static_cast<DWORD>(t->flags);
    const BOOL ok = table->kind == UI_BTN_SAVEFILE ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // The dialog returns false both for a cancel and for an error, and only the extended error
    // tells them apart: 2 for a cancel, -1 for an error.
    if (!ok) return CommDlgExtendedError() != 0 ? -1 : 2;
    std::u16string path(file.data());
    // The offset splits the path: for C:\out\a.prn it is 7, which gives the name a.prn and the
    // folder C:\out. If the offset lies beyond the text, the last backslash is used; without one,
    // rfind plus 1 wraps to 0 and the whole text is the name.
    const size_t fileAt = ofn.nFileOffset <= path.size() ? ofn.nFileOffset : path.rfind(u'\\') + 1;
    std::u16string name = path.substr(fileAt);
    std::u16string dir = fileAt > 0 ? path.substr(0, fileAt - 1) : std::u16string();
    // Taken before the extension is cut, so a reopened dialog shows the name as it was entered.
    initial = name;
    if ((t->checkFlags & UI_FILE_NOEXT) != 0) {
      const size_t dot = name.rfind(u'.');
      // Only the name loses its extension, from the last dot on; the full path keeps it.
      if (dot != std::u16string::npos) name.resize(dot);
    }
    // Each limit counts only if its flag is set, and a length equal to the limit still passes.
    const bool fileLong = (t->checkFlags & UI_FILE_FILELEN) != 0 && uiCom_GetStringLength(name.c_str()) > t->fileLimit;
    const bool dirLong = (t->checkFlags & UI_FILE_FOLDERLEN) != 0 && uiCom_GetStringLength(dir.c_str()) > t->folderLimit;
    const bool pathLong = (t->checkFlags & UI_FILE_PATHLEN) != 0 && uiCom_GetStringLength(path.c_str()) > t->pathLimit;
    if (fileLong || dirLong || pathLong) {
      local_Message(info, t->lengthMsgId, t, path);
      continue;
    }
    if ((t->checkFlags & UI_FILE_FILECHARS) != 0 && !local_Chars(name, t->fileChars)) {
      local_Message(info, t->fileChars != nullptr ? t->fileChars->msgId : UI_NONE, t, path);
      continue;
    }
    if ((t->checkFlags & UI_FILE_FOLDERCHARS) != 0 && !local_Chars(dir, t->folderChars)) {
      local_Message(info, t->folderChars != nullptr ? t->folderChars->msgId : UI_NONE, t, path);
      continue;
    }
    // The table's own check comes last, so it only sees paths that passed the tests above.
    if (t->check != nullptr &&
        !t->check(info, path.c_str(), static_cast<int>(fileAt), static_cast<int>(ofn.nFileExtension))) {
      local_Message(info, t->procMsgId, t, path);
      continue;
    }
    local_Write(info, t->fileNameId, name);
    local_Write(info, t->folderId, dir);
    local_Write(info, t->pathId, path);
    const WORD ids[] = {t->folderId, t->fileNameId};
    // Reports the written settings as changed, so that the page's update shows them.
    uiAddChangedId(info, ids, 2);
    info->updateFlag = 1;
    info->updatingRecord = nullptr;
    return 1;
  }
  return 2;
}
