// Push buttons: sub-dialogs and sub-sheets over a private copy of the
// settings, OK and Cancel of a sub-dialog, Default, help and the web address.
#include <cstring>
#include <string>
#include <vector>

#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/constraint/cnst_solve.h"
#include "core/selectitem/cdm_selectitem.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "core/stores/curuser.h"
#include "platform/base/memory.h"
#include "platform/system/resource.h"
#include "ui-framework/frame/uiframe_private.h"
#include "ui-framework/constraint/cnst_sheet.h"

namespace {

// Dispatches the messages of a push button: a command runs the handler for the kind in the
// button's table, while an update or page activation only refreshes how the button looks. The
// handlers share the page's current settings and the update state in MsgInfo. A sub-dialog or
// sub-sheet works on a copy, between a deactivation and a reactivation of the page that opened it,
// and the copy is written back when it closes. Default works on the settings in place and keeps a
// backup for a failure or a refusal. Handlers with a result leave it in ctrRet.
constexpr WORD kUrlString = 29;

// Bundles the page's control table with its message info, since the page handlers called below
// take both. The context points at info and the table rather than copying them, so it is meant to
// live only for the calling function.
UiMsgContext local_Context(MsgInfo* info) {
  int count = 0;
  const UiIdTbl* table = uiFrame_Table(info->dlg, info->dlgNo, &count);
  return UiMsgContext{info, table, static_cast<WORD>(count), info->windKind};
}

// Builds the notification a property sheet would send, with the parent as sender. It is handed
// straight to the page handlers instead of being sent, so a plain dialog without a sheet can run
// the same activate, apply and reset code.
PSHNOTIFY local_Notify(HWND dialog, UINT code, LPARAM lParam) {
  PSHNOTIFY n{};
  n.hdr.hwndFrom = GetParent(dialog);
  n.hdr.code = code;
  n.lParam = lParam;
  return n;
}

// Runs the page's deactivation, which writes what an edit still holds into the settings. An answer
// of 1 means the page refuses to be left; local_MakeScreen stops on it, while local_OK and
// local_Cancel go on regardless.
LRESULT local_KillActive(MsgInfo* info) {
  UiMsgContext ctx = local_Context(info);
  PSHNOTIFY n = local_Notify(info->dlg, PSN_KILLACTIVE, 0);
  return uiKillActive(info->dlg, 0, reinterpret_cast<LPARAM>(&n), info->dlgNo, &ctx);
}

// Counterpart of local_KillActive: after a sub-screen closes, or could not be set up, the page is
// activated again so that it shows the settings as they now stand.
void local_SetActive(MsgInfo* info) {
  UiMsgContext ctx = local_Context(info);
  PSHNOTIFY n = local_Notify(info->dlg, PSN_SETACTIVE, 0);
  uiSetActive(info->dlg, 0, reinterpret_cast<LPARAM>(&n), info->dlgNo, &ctx);
}

// Reads the display name of an item for use as a caption, cut to limit characters. A failed lookup
// or a null name gives an empty string.
std::u16string local_DddName(Finfo* finfo, WORD id, size_t limit) {
  WORD field = 0, error = 0;
  DWORD items = 0;
  WCHAR* name = nullptr;
  DddOption* option = nullptr;
  std::u16string s;
  if (cdddGetSelectItemInfo(finfo, id, &field, &items, &name, &option, &error)) {
    // The text is copied before the option is released, so the result does not depend on memory
    // that belongs to the lookup.
    if (name != nullptr) s = name;
    cdddSelectItemInfoFree(option);
  }
  if (s.size() > limit) s.resize(limit);
  return s;
}

// Compares the blocks byte for byte. Settings that do not exist count as different, so the caller
// then keeps its pending update. A null extra block counts as size 0, whatever its size field
// says, and two blocks of different size differ without being compared.
bool local_SameSettings(const SettingData* a, const SettingData* b) {
  if (!uiSetDat_IsExistSettingData(a) || !uiSetDat_IsExistSettingData(b)) return false;
  const DWORD extra = a->extra != nullptr ? a->extraSize : 0;
  if (extra != (b->extra != nullptr ? b->extraSize : 0)) return false;
  return std::memcmp(a->devmode, b->devmode, KVTDM_FULL_SIZE) == 0 &&
         std::memcmp(a->printerData, b->printerData, KVTDM_PRINTERDATA_SIZE) == 0 &&
         (extra == 0 || std::memcmp(a->extra, b->extra, extra) == 0);
}

// Kinds 4 and 5: the dialog or sheet over a private copy of this page's settings.
int local_MakeScreen(MsgInfo* info, const UiButtonTable* table) {
  UiData* uiData = uiFrame_UiData(info);
  LParamTbl* mine = uiTabGetUiLParamTblPtr(info->dlg);
  if (uiData == nullptr || mine == nullptr || table->param == nullptr) return 0;
  const Dialog* first = nullptr;
  const UiButtonSheetParam* sheet = nullptr;
  if (table->kind == UI_BTN_DIALOG) {
    const auto* p = static_cast<const UiButtonDialogParam*>(table->param);
    first = p->dialogs;
    // With checkFlag 1 the rules for the button's own function ID are checked before anything
    // opens. CNST_FALSE ends the click with 1 and CNST_FAIL with 0; at this point the page has not
    // been deactivated, so there is nothing to undo.
    if (p->checkFlag == 1) {
      ConstData* data = const_AllocConstData();
      if (data == nullptr) return 0;
      const WORD id = static_cast<WORD>(p->funcId);
      const_UpdateConstDataX(CNST_MODE_CHECK, uiData->printer, info->finfo, info->devmode, info->printerData, nullptr,
                             id, 0, nullptr, data, nullptr, 0);
      WORD* changed = nullptr;
      WORD rc = uiFrame_CheckConstAndWrite(info, 0, info->devmode, info->printerData, id, 0, nullptr, &changed, data);
      const_FreeConstData(data);
      if (changed != nullptr) GlobalFree(changed);
      if (!const_UpdateOutputBin(info->finfo, info->devmode, info->printerData)) rc = 1;
      if (rc == CNST_FALSE) return 1;
      if (rc == CNST_FAIL) return 0;
    }
  } else {
    sheet = static_cast<const UiButtonSheetParam*>(table->param);
    first = sheet->pages;
  }
  // A template ID of 0 marks an empty entry; the page loop further down stops on the same mark.
  if (first == nullptr || first->templateId == 0) return 0;
  // The page as the button found it: a click after which the page holds
  // exactly these settings again (a Cancel, or a deactivation that only
  // rewrote a value with itself) marks nothing changed.
  SettingData pressed{};
  const bool kept = uiSetDat_AllocSettingData(&pressed) && uiSetDat_MemcpySettingData(&pressed, mine->current);
  if (first->titleDdmId != 0) uiData->childDlgTitleId = static_cast<WORD>(first->titleDdmId);
  // A page that refuses deactivation is still active, so this exit must not activate it again. The
  // title ID set just above is cleared because no child will use it.
  if (local_KillActive(info) == 1) {
    uiSetDat_FreeSettingData(&pressed);
    uiData->childDlgTitleId = 0;
    return 1;
  }
  // The copy is taken after the deactivation, which writes what an edit
  // still held: taken before, the copy handed back would undo that value.
  LParamTbl* child = uiLParamMakeLParamTbl(info->dlg, uiData, mine->current, nullptr);
  // Here the page has already been deactivated, so unlike the exit above this one has to activate
  // it again.
  if (child == nullptr) {
    uiSetDat_FreeSettingData(&pressed);
    uiData->childDlgTitleId = 0;
    local_SetActive(info);
    return 0;
  }
  // Starts as failure, so only a screen that really ran can cause the copy to be written back.
  INT_PTR result = -1;
  HINSTANCE module = uiGetDlgHInst();
  if (table->kind == UI_BTN_DIALOG) {
    result = DialogBoxParamW(module, MAKEINTRESOURCEW(first->templateId), info->dlg, first->dlgProc,
                             reinterpret_cast<LPARAM>(child));
  } else {
    std::vector<PROPSHEETPAGEW> pages;
    UINT start = 0;
    // Stops at the count or at the first empty entry, whichever comes first. Pages are added
    // without gaps, so i is also the index in the vector: if the third page has the start
    // template, start becomes 2. Without a match the first page opens.
    for (WORD i = 0; i < sheet->count && sheet->pages[i].templateId != 0; ++i) {
      PROPSHEETPAGEW p{};
      p.dwSize = PROPSHEETPAGEW_V1_SIZE;
      p.dwFlags = PSP_HASHELP;
      p.hInstance = module;
      p.pszTemplate = MAKEINTRESOURCEW(sheet->pages[i].templateId);
      p.pfnDlgProc = sheet->pages[i].dlgProc;
      // Every page gets the same child pointer, so all pages of the sheet edit one copy and see
      // each other's changes.
      p.lParam = reinterpret_cast<LPARAM>(child);
      if (sheet->startTemplate != UI_NONE && static_cast<INT>(sheet->pages[i].templateId) == sheet->startTemplate)
        start = i;
      pages.push_back(p);
    }
    // Declared outside the header because pszCaption points into it until PropertySheetW returns.
    // A caption from the device data goes before one from the resources.
    std::u16string caption;
    if (sheet->captionDdm != 0)
      caption = local_DddName(info->finfo, sheet->captionDdm, 128);
    else if (sheet->captionId != UI_NONE)
      caption = uiFrame_String(static_cast<UINT>(sheet->captionId), 128);
    PROPSHEETHEADERW h{};
    h.dwSize = PROPSHEETHEADERW_V1_SIZE;
    h.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW;
    h.hwndParent = info->dlg;
    h.hInstance = module;
    h.pszCaption = caption.c_str();
    h.nPages = static_cast<UINT>(pages.size());
    h.nStartPage = start;
    h.ppsp = pages.data();
    const INT_PTR r = pages.empty() ? -1 : PropertySheetW(&h);
    // Brings the sheet's answer into line with a dialog's: 1 stays 1, 0 for a cancelled sheet
    // becomes 2, and anything else counts as failure.
    result = r == 1 ? 1 : r == 0 ? 2 : -1;
  }
  uiData->endCopy = 0;
  // The copy is written back after Cancel as well as OK, so the child must hold the settings that
  // should stand when it closes; local_Cancel runs uiReset before it ends the dialog. Only a
  // screen that failed to run leaves the page's settings alone.
  if (result != -1) {
    uiSetDat_MemcpySettingData(mine->current, child->current);
    // The renewal block is optional. If the child made one and the page has none, the page needs
    // its own first, because the contents are copied and the child's block goes away with the
    // child below.
    if (child->renewal != nullptr) {
      if (mine->renewal == nullptr)
        uiLParamRenewalSettingData(mine);
      uiSetDat_MemcpySettingData(mine->renewal, child->renewal);
    }
  }
  uiLParamDeleteLParamTbl(&child);
  local_SetActive(info);
  // Has to come after the activation, which may itself record changes. If the first snapshot could
  // not be taken, the update stays pending.
  if (kept && local_SameSettings(&pressed, mine->current)) {
    // The activation showed everything again; a pending update would only
    // tell the sheet of a change there was not.
    if (info->changedIds != nullptr) GlobalFree(info->changedIds);
    info->changedIds = nullptr;
    info->updateFlag = 0;
  }
  uiSetDat_FreeSettingData(&pressed);
  return result == -1 ? -1 : 1;
}

// Closes a sub-dialog with OK: validate all controls, deactivate, apply, then end the dialog. The
// order matters, because the deactivation writes the last edited value and the apply must already
// see it.
void local_OK(MsgInfo* info) {
  UiMsgContext ctx = local_Context(info);
  const LRESULT refused = uiAllControl(info, UI_WM_VALIDATE, 0, 0, ctx.table, ctx.count, 0);
  // A control refused its value, so the dialog stays open. The changed IDs are detached from info
  // before the display is refreshed, so that anything the refresh records starts from a clean
  // state and this list is freed exactly once.
  if (refused != 0) {
    WORD* changed = info->changedIds;
    info->changedIds = nullptr;
    info->updateFlag = 0;
    uiUpdateDisplay(info, changed);
    if (changed != nullptr) GlobalFree(changed);
    return;
  }
  local_KillActive(info);
  // For PSN_APPLY an lParam of 1 tells the page that OK was pressed, not Apply.
  PSHNOTIFY n = local_Notify(info->dlg, PSN_APPLY, 1);
  uiApply(info->dlg, 0, reinterpret_cast<LPARAM>(&n), info->dlgNo, &ctx);
  EndDialog(info->dlg, UI_BTN_OK);
  uiSetUpDateMsgInfo(info, 0, nullptr, nullptr);
}

// Closes a sub-dialog without keeping its edits. The controls hear of the cancel before the
// deactivation, and the reset comes after it, so a value the deactivation still writes is covered
// by the reset too.
void local_Cancel(MsgInfo* info) {
  UiMsgContext ctx = local_Context(info);
  uiAllControl(info, UI_WM_CANCEL, 0, 0, ctx.table, ctx.count, 0);
  local_KillActive(info);
  PSHNOTIFY n = local_Notify(info->dlg, PSN_RESET, 0);
  uiReset(info->dlg, 0, reinterpret_cast<LPARAM>(&n), info->dlgNo, &ctx);
  EndDialog(info->dlg, UI_BTN_CANCEL);
  uiSetUpDateMsgInfo(info, 0, nullptr, nullptr);
}

// The listed IDs whose value in the settings still equals the one in the
// copy taken after the defaults are left out of the confirmation.
std::vector<WORD> local_CutConstDefaultSetting(const std::vector<WORD>& defaults, const std::vector<WORD>& kept,
                                               const SettingData* now, const SettingData* afterDefaults) {
  // Starts from the settings the passes changed and adds those defaults that no longer have their
  // default value. Example: Default sets duplex to 2 and a rule moves the tray from 258 to 7. The
  // tray is already in kept, duplex still equals its copy, so only the tray is shown.
  std::vector<WORD> out = kept;
  for (WORD id : defaults) {
    WORD t1 = 0, t2 = 0;
    DWORD s1 = 0, s2 = 0;
    DWORD_PTR v1 = 0, v2 = 0;
    // An ID is left out only if both values can be read and compare equal. One that cannot be read
    // or compared is listed, so the user is asked rather than not told.
    if (ddm_GetValue(id, now->devmode, now->printerData, &t1, &s1, &v1) == DDM_OK &&
        ddm_GetValue(id, afterDefaults->devmode, afterDefaults->printerData, &t2, &s2, &v2) == DDM_OK &&
        cdmCompare(t1, &v1, &v2) == 0)
      continue;
    bool have = false;
    for (WORD k : out) have = have || k == id;
    if (!have) out.push_back(id);
  }
  return out;
}

// Default: 1 applied, 2 rejected at the box (settings restored), 0 failure (restored).
int local_Default(MsgInfo* info) {
  UiData* uiData = uiFrame_UiData(info);
  LParamTbl* mine = uiTabGetUiLParamTblPtr(info->dlg);
  if (uiData == nullptr || mine == nullptr || mine->current == nullptr) return 0;
  SettingData* s = mine->current;
  SettingData backup{}, afterDefaults{};
  // Nothing has been changed yet, so a failed allocation can simply return; from here on every
  // failure goes through the restore at the end.
  if (!uiSetDat_AllocSettingData(&backup) || !uiSetDat_MemcpySettingData(&backup, s) ||
      !uiSetDat_AllocSettingData(&afterDefaults)) {
    uiSetDat_FreeSettingData(&backup);
    uiSetDat_FreeSettingData(&afterDefaults);
    return 0;
  }
  int result = 0;
  std::vector<WORD> defaults, kept;
  bool failed = false;
  uiData->dspUnit = uiData->defaultUnit;
  int count = 0;
  WORD* list = nullptr;
  if (!uiSetDefaultCurrentDialog(info, s->devmode, s->printerData, &count, &list)) {
    failed = true;
  } else {
    for (int i = 0; i < count; ++i) defaults.push_back(list[i]);
    GlobalFree(list);
    // Taken before the rule passes, so that a later difference from this copy shows what the rules
    // changed in the defaults.
    uiSetDat_MemcpySettingData(&afterDefaults, s);
  }
  CdmSkipArray* skip = failed ? nullptr : cdmNewSkipArray();
  if (!failed && skip == nullptr) failed = true;
  // The pass over every setting ends when it answers 1. The last reported
  // ID lives across the passes: a setting reported twice in a row goes into
  // the skip array. Two settings that take turns never repeat in a row, so
  // the passes are bounded too.
  bool finished = false;
  WORD last = 0;
  for (int pass = 0; !failed && !finished; ++pass) {
    if (pass >= UI_DEFAULT_MAX_PASSES) {
      failed = true;
      break;
    }
    WORD* changed = nullptr;
    const int rc = cdmAllDataConstUpdate(uiGetDlgHInst(), uiData->printer, info->finfo, s->devmode, s->printerData,
                                         &changed, info->dlg, skip, &last);
    // Answer 1 means no setting was reported any more, 2 means the listed ones need their default,
    // and anything else is a failure. After a 2 the next pass checks again, since a new default
    // can break another rule.
    if (rc == 1) {
      finished = true;
    } else if (rc == 2) {
      for (WORD* p = changed; p != nullptr && *p != 0 && !failed; ++p) {
        const WORD id = *p;
        // IDs from 0x1001 to 0x110F are passed over: they are neither reset nor offered for
        // confirmation.
        if (id >= 0x1001 && id <= 0x110F) continue;
        WORD t1 = 0, t2 = 0;
        DWORD s1 = 0, s2 = 0;
        DWORD_PTR before = 0, after = 0;
        if (ddm_GetValue(id, s->devmode, s->printerData, &t1, &s1, &before) != DDM_OK) {
          failed = true;
          break;
        }
        // Strings point into the block: compare a copy.
        std::u16string beforeText;
        if (t1 == CDM_TYPE_STRING && before != 0) beforeText = reinterpret_cast<const WCHAR*>(before);
        cdmSetDefaultData(info->finfo, s->devmode, KVTDM_FULL_SIZE, id, s->printerData);
        if (ddm_GetValue(id, s->devmode, s->printerData, &t2, &s2, &after) != DDM_OK) {
          failed = true;
          break;
        }
        int cmp = 0;
        // For strings cdmCompare takes the address of a pointer to the text, for other types the
        // address of the value itself. That is why b exists: it points at the saved copy, not at
        // the block that was just overwritten.
        if (t1 == CDM_TYPE_STRING) {
          const WCHAR* b = beforeText.c_str();
          cmp = cdmCompare(CDM_TYPE_STRING, &b, &after);
        } else {
          cmp = cdmCompare(t1, &before, &after);
        }
        // A comparison result of 2 is an error, 0 means equal. Only a setting its default really
        // changed is remembered, so rules that keep reporting settings already at their default
        // lead to no box.
        if (cmp == 2) {
          failed = true;
        } else if (cmp != 0) {
          bool have = false;
          for (WORD k : kept) have = have || k == id;
          if (!have) kept.push_back(id);
        }
      }
    } else {
      failed = true;
    }
    // The breaks above leave only the loop over the IDs, so the list of each pass is freed here on
    // failure too.
    if (changed != nullptr) GlobalFree(changed);
  }
  if (skip != nullptr) cdmFreeSkipArray(skip);
  if (!failed && !const_UpdateOutputBin(info->finfo, s->devmode, s->printerData)) failed = true;
  if (!failed) {
    // Without a changed setting there is nothing to ask and the defaults stand.
    if (kept.empty()) {
      result = 1;
    } else {
      const std::vector<WORD> shown = local_CutConstDefaultSetting(defaults, kept, s, &afterDefaults);
      std::vector<WORD> z = shown;
      // The list ends with a zero, but the count passed along leaves that zero out.
      z.push_back(0);
      const WORD answer = const_ShowChengeDevmodeConfirm(info->dlg, info->finfo, s->devmode, s->printerData, z.data(),
                                                         static_cast<int>(shown.size()));
      // Answer 8 is the refusal and brings back every setting, answer 0 accepts, and any other
      // answer is treated as a failure.
      if (answer == 8) {
        uiSetDat_MemcpySettingData(s, &backup);
        result = 2;
      } else if (answer == 0) {
        result = 1;
      } else {
        failed = true;
      }
    }
  }
  if (failed) {
    uiSetDat_MemcpySettingData(s, &backup);
    uiSetUpDateMsgInfo(info, 1, nullptr, nullptr);
    result = 0;
  } else if (result == 1) {
    std::vector<WORD> all = defaults;
    all.insert(all.end(), kept.begin(), kept.end());
    // GPTR fills the block with zeros, so the extra element is the end mark: three defaults and
    // one kept setting take five words. An ID may be listed twice. If the allocation fails, the
    // update is still requested, only without a list.
    auto* ids = static_cast<WORD*>(GlobalAlloc(GPTR, sizeof(WORD) * (all.size() + 1)));
    if (ids != nullptr) std::memcpy(ids, all.data(), sizeof(WORD) * all.size());
    uiSetUpDateMsgInfo(info, 1, ids, nullptr);
  } else {
    uiSetUpDateMsgInfo(info, 1, nullptr, nullptr);
  }
  uiSetDat_FreeSettingData(&backup);
  uiSetDat_FreeSettingData(&afterDefaults);
  return result;
}

// Opens the help topic of this page. Without a help file, a control entry or a context number the
// click does nothing.
void local_Help(MsgInfo* info) {
  UiData* uiData = uiFrame_UiData(info);
  const uiControlInfo* ci = uiGetControlInfoByDlgNo(info->dlg, info->dlgNo);
  if (uiData == nullptr || uiData->helpFile == nullptr || ci == nullptr || ci->helpContext == 0) return;
  WinHelpW(info->dlg, uiData->helpFile, HELP_CONTEXT, ci->helpContext);
}

// An address named in the button's table goes first; only without one is the printer's description
// asked.
void local_Url(MsgInfo* info, const UiButtonTable* table) {
  const auto* p = static_cast<const UiUrlParam*>(table->param);
  std::u16string url;
  if (p != nullptr && p->urlId != UI_NONE) {
    url = uiFrame_String(static_cast<UINT>(p->urlId), 1023);
  } else if (info->finfo != nullptr && info->finfo->main != nullptr) {
    WCHAR* text = nullptr;
    if (ddd_GetPrinterInfo_orderedString(info->finfo->main, kUrlString, 0, &text) == 0 && text != nullptr) url = text;
    // The block is freed whenever one was returned, even if the call reported an error.
    if (text != nullptr) dddFreeBlock(text);
  }
  // The address comes from the device description: only a web address is opened.
  if (!uiButton_IsOpenableUrl(url.c_str())) return;
  ShellExecuteW(info->dlg, u"open", url.c_str(), u"", u"", SW_SHOW);
}

}  // namespace

bool uiButton_IsOpenableUrl(const WCHAR* url) {
  if (url == nullptr) return false;
  std::u16string s = url;
  std::u16string lower;
  // Only A to Z are folded, and only in a copy used to test the scheme, so the scheme may be in
  // any case while the address is opened as written.
  for (char16_t c : s) lower.push_back(c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c);
  size_t rest = 0;
  if (lower.rfind(u"http://", 0) == 0)
    rest = 7;
  else if (lower.rfind(u"https://", 0) == 0)
    rest = 8;
  else
    return false;
  // A host: at least one character before the first '/', '?' or '#', and no
  // blank or control character anywhere.
  size_t host = 0;
  // Counts the host's characters from the end of the scheme, which is 7 or 8 characters long. A
  // '/' directly after the scheme leaves a count of 0 and the address is refused.
  for (size_t i = rest; i < s.size() && s[i] != u'/' && s[i] != u'?' && s[i] != u'#'; ++i) ++host;
  if (host == 0) return false;
  for (char16_t c : s)
    if (c <= u' ' || c == 0x7F || c == u'"' || c == u'<' || c == u'>' || c == u'\\') return false;
  const std::u16string hostPart = s.substr(rest, host);
  // An '@' is refused only in the host part; one after the first '/', '?' or '#' passes. Indexing
  // the first character is valid because an empty host was turned away above.
  if (hostPart.find(u'@') != std::u16string::npos || hostPart[0] == u':' || hostPart[0] == u'.') return false;
  return true;
}

// Sets the button's look from the rules for the first ID of its record. A record without IDs, or a
// failed allocation, leaves the button as it is.
void uiButtonConstCheck(MsgInfo* info, const UiIdTbl* record) {
  if (info == nullptr || record == nullptr || record->dspCount == 0) return;
  ConstData* data = const_AllocConstData();
  if (data == nullptr) return;
  const_UpdateConstDataX(CNST_MODE_CHECK, uiFrame_Printer(info), info->finfo, info->devmode, info->printerData,
                         nullptr, uiFrame_Id(record->dspInfo[0]), 0, nullptr, data, nullptr, 0);
  WORD action = data->action;
  const_FreeConstData(data);
  // Without permission any other nonzero action becomes dimmed, but a hidden button stays hidden.
  // An action of 0 is passed on unchanged.
  if (!uiFrame_Permitted(info) && action != 0 && action != UI_ACT_HIDDEN) action = UI_ACT_DIMMED;
  uiUpdateDisplayByConstAction(uiFrame_Item(info->dlg, record), action);
}

// Always returns 0; the outcome of a command is in info->ctrRet, which OK, Cancel, help and the
// web address leave untouched.
LRESULT uiButton(MsgInfo* info, UINT message, WPARAM, LPARAM lParam, const UiIdTbl* record, const void* typeTable) {
  const auto* table = static_cast<const UiButtonTable*>(typeTable);
  if (info == nullptr || record == nullptr) return 0;
  if (message == UI_WM_UPDATE) {
    uiButtonConstCheck(info, record);
    return 0;
  }
  if (message == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr != nullptr && hdr->code == PSN_SETACTIVE) uiButtonConstCheck(info, record);
    return 0;
  }
  if (message != WM_COMMAND || table == nullptr) return 0;
  // uiButtonCommand: the kind is known to the edits while it runs.
  const INT before = info->buttonKind;
  info->buttonKind = static_cast<INT>(table->kind);
  switch (table->kind) {
    case UI_BTN_OK: local_OK(info); break;
    case UI_BTN_CANCEL: local_Cancel(info); break;
    case UI_BTN_DEFAULT: info->ctrRet = local_Default(info); break;
    case UI_BTN_DIALOG:
    case UI_BTN_SHEET: info->ctrRet = local_MakeScreen(info, table); break;
    case UI_BTN_HELP: local_Help(info); break;
    case UI_BTN_OPENFILE:
    case UI_BTN_SAVEFILE: info->ctrRet = uiButtonOpenFileDialog(info, table); break;
    case UI_BTN_URL: local_Url(info, table); break;
    default: break;
  }
  info->buttonKind = before;
  return 0;
}

// Default for a user without permission: only the current user's settings shown on this page are
// reset, with no rule passes, no box and no backup. With permission, or for any other message, it
// behaves as uiButton.
LRESULT uiButtonDefault_NoPermission(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam,
                                     const UiIdTbl* record, const void* typeTable) {
  if (info == nullptr || uiFrame_Permitted(info) || message != WM_COMMAND)
    return uiButton(info, message, wParam, lParam, record, typeTable);
  LParamTbl* mine = uiTabGetUiLParamTblPtr(info->dlg);
  if (mine == nullptr || mine->current == nullptr) return 0;
  // Moving the focus makes an edit lose it now, before the defaults are written, so its leaving
  // cannot come after them.
  SetFocus(uiFrame_Item(info->dlg, record));
  int count = 0;
  const UiIdTbl* table = uiFrame_Table(info->dlg, info->dlgNo, &count);
  std::vector<WORD> reset;
  for (int r = 0; table != nullptr && r < count; ++r)
    for (DWORD e = 0; e < table[r].dspCount; ++e) {
      const WORD id = uiFrame_Id(table[r].dspInfo[e]);
      // IDs from UI_FUNC_FIRST up are left out along with settings that do not belong to the
      // current user.
      if (id >= UI_FUNC_FIRST || !IsCurrentUserDdmId(id)) continue;
      cdmSetDefaultData(info->finfo, mine->current->devmode, KVTDM_FULL_SIZE, id, mine->current->printerData);
      reset.push_back(id);
    }
  // The zero-filled extra word ends the list, so with nothing reset the list is just that end
  // mark.
  auto* ids = static_cast<WORD*>(GlobalAlloc(GPTR, sizeof(WORD) * (reset.size() + 1)));
  if (ids != nullptr && !reset.empty()) std::memcpy(ids, reset.data(), sizeof(WORD) * reset.size());
  uiSetUpDateMsgInfo(info, 1, ids, record);
  return 0;
}
