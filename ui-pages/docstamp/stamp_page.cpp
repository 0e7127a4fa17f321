/*
 * Moves stamps between three places: a document's devmode, fixed-size stamp records and the
 * printer's stamp store, and handles the messages of the Stamp tab and its stamp dialogs.
 * uiStampGetInfoFromDevmode and stp_PutRecord convert in the two directions; the check, load, OK
 * and default functions build on them. Many control handlers let uiCallTypeHandler store the input
 * first, then compare the devmode with what it held before and adjust the settings that depend on
 * it. Such changes are reported with uiAddChangedId and updateFlag 1. g_nameAtStart and g_textSeen
 * carry the new-stamp dialog's state from its initialisation to later focus losses, so they serve
 * one such dialog at a time.
 */
#include "ui-pages/docstamp/stamp_page.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/selectitem/cdm_selectitem.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "core/stores/stamp_store.h"
#include "platform/base/codepage.h"
#include "platform/base/memory.h"
#include "platform/window/commdlg.h"
#include "platform/window/window.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/data/uitabdef.h"
#include "ui-framework/frame/uiframe.h"
#include "ui-pages/docstamp/stamp_fonts.h"
#include "ui-pages/docdetail/detail_header.h"

namespace {

constexpr int kCaption = 265;
// The callers compare the answer with IDOK, so closing the box counts as a refusal.
constexpr UINT kOkCancel = 0x31;  // OK/Cancel with the exclamation icon
// Bit 9 of the capability mask; uiStpDsp_CommonFormUnvisible hides its control when the bit is
// clear or the mask cannot be read.
constexpr ULONGLONG kFormCapability = 0x200;

// The settings a loaded stamp changes.
constexpr WORD kStampChangedIds[] = {0x0129, 0x012B, 0x012D, 0x073F, 0x0507, 0x012E, 0x012F, 0x0508, 0x012C,
                                     0x0130, 0x012C, 0x0131, 0x0132, 0x0133, 0x0134, 0x0135, 0x0136, 0x0137,
                                     0x0138, 0x0139, 0x013A, 0x013B, 0x013C, 0x013D, 0x013E, 0x013F};
// 0x012C stands in the table twice, so the 26 entries name 25 settings; adding or dropping an
// entry means changing this number too.
static_assert(std::size(kStampChangedIds) == 26);

// The name the new-stamp dialog started with (the text fills it only while it is unchanged).
WCHAR g_nameAtStart[STAMP_NAME_CHARS] = {};
// The text when the text edit last lost the focus (the edit writes it while typing).
std::u16string g_textSeen;

// True on the two occasions when a control's display state is worked out again: an update message
// and the page becoming active. lParam is a pointer only for WM_NOTIFY, so the message is tested
// before it is dereferenced.
bool local_Activation(UINT message, LPARAM lParam) {
  if (message == UI_WM_UPDATE) return true;
  return message == WM_NOTIFY && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_SETACTIVE;
}

// For settings whose value arrives in v itself, cut to 32 bits. On failure *value keeps what the
// caller put there, so callers initialise it.
bool local_Number(const BYTE* devmode, const BYTE* printerData, WORD id, DWORD* value) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, devmode, printerData, &type, &size, &v) != DDM_OK) return false;
  *value = static_cast<DWORD>(v);
  return true;
}

// For settings whose value arrives as an address in v; a null address counts as a failure. The
// contents are not copied here, so callers copy or compare them before they change a setting.
bool local_Block(const BYTE* devmode, const BYTE* printerData, WORD id, const BYTE** at, DWORD* size) {
  WORD type = 0;
  DWORD_PTR v = 0;
  if (ddm_GetValue(id, devmode, printerData, &type, size, &v) != DDM_OK || v == 0) return false;
  *at = reinterpret_cast<const BYTE*>(v);
  return true;
}

// The setting is read first because ddm_SetValue needs its type and size; a setting that cannot be
// read is therefore not written either.
bool local_PutNumber(BYTE* devmode, BYTE* printerData, WORD id, DWORD value) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR old = 0;
  if (ddm_GetValue(id, devmode, printerData, &type, &size, &old) != DDM_OK) return false;
  BYTE bytes[4] = {};
  // The low bytes come first: for a two-byte setting the value 0x0001002A gives 2A 00, and the
  // upper half is dropped.
  std::memcpy(bytes, &value, size <= 4 ? size : 4);
  return ddm_SetValue(id, devmode, printerData, type, size, bytes) == DDM_OK;
}

// A text is handed over as the address of its pointer, not as the pointer itself. Success is 1
// here, whereas ddm_SetValue reports DDM_OK.
bool local_PutText(BYTE* devmode, BYTE* printerData, WORD id, const WCHAR* text) {
  return cdm_SetValue(id, devmode, printerData, 0xFFFFFFFF, CDM_TYPE_STRING, &text) == 1;
}

// The name is copied out and its last character set to zero, so a record whose name field is full
// to the end still gives a terminated string.
std::u16string local_RecordName(const BYTE* record) {
  WCHAR name[STAMP_NAME_CHARS] = {};
  std::memcpy(name, record + STAMP_OFF_NAME, sizeof name);
  name[STAMP_NAME_CHARS - 1] = 0;
  return name;
}

std::u16string local_String(UINT id) {
  std::u16string s;
  uiCom_LoadString(resource_get_hInstance(), id, &s);
  return s;
}

// What a function that has just the window handle needs to reach the page's settings. Nothing here
// is released by its users.
struct PageData {
  UiData* ui = nullptr;
  DdmPrtData pair{};
};
// out->ui may be set even when the result is false, so callers must go by the result.
bool local_Page(HWND dialog, PageData* out) {
  out->ui = uiGetUiData(dialog);
  return out->ui != nullptr && uiGetDdmPrtDataByHDlg(dialog, &out->pair);
}

// The stamp list of the tab again, and a display update for the name and the list.
void local_ListUpdate(MsgInfo* info) {
  // The list's choices are made again before the change is reported, so that the display update
  // works with the new ones.
  uiSelectinfoReMake(info->dlg, static_cast<int>(STP_DLGNO), STP_DDM_LIST);
  const WORD ids[] = {STP_DDM_NAME, STP_DDM_LIST};
  uiAddChangedId(info, ids, 2);
  info->updateFlag = 1;
}

// Reports only; the caller must already have written the stamp's settings to the devmode.
void local_StampChanged(MsgInfo* info) {
  uiAddChangedId(info, kStampChangedIds, static_cast<int>(std::size(kStampChangedIds)));
  info->updateFlag = 1;
}

// Returns a copy, which stays valid when the name setting is overwritten later. A name that cannot
// be read comes back as an empty one, which most callers take as no stamp.
std::u16string local_NameOf(const MsgInfo* info) {
  const BYTE* at = nullptr;
  DWORD size = 0;
  if (!local_Block(info->devmode, info->printerData, STP_DDM_NAME, &at, &size)) return {};
  return reinterpret_cast<const WCHAR*>(at);
}

}  // namespace

// Fills the record in the order name, text, numbers, font and gives up at the first setting that
// cannot be read. After FALSE the record may be partly filled and must not be used; bytes that no
// setting covers stay zero.
BOOL uiStampGetInfoFromDevmode(HWND, Finfo*, const BYTE* devmode, const BYTE* printerData, BYTE* record) {
  if (devmode == nullptr || record == nullptr) return FALSE;
  std::memset(record, 0, STAMP_RECORD_BYTES);
  const BYTE* at = nullptr;
  DWORD size = 0;
  if (!local_Block(devmode, printerData, STP_DDM_NAME, &at, &size)) return FALSE;
  // size counts bytes, not characters, hence the limit of two bytes for each character of the
  // field.
  std::memcpy(record + STAMP_OFF_NAME, at, size < STAMP_NAME_CHARS * 2 ? size : STAMP_NAME_CHARS * 2);
  if (!local_Block(devmode, printerData, STP_DDM_TEXT, &at, &size)) return FALSE;
  std::memcpy(record + STAMP_OFF_TEXT, at, size < STAMP_TEXT_CHARS * 2 ? size : STAMP_TEXT_CHARS * 2);
  // A text as long as its field is copied without a terminator, so the last character of both
  // fields is given up for one.
  reinterpret_cast<WCHAR*>(record + STAMP_OFF_NAME)[STAMP_NAME_CHARS - 1] = 0;
  reinterpret_cast<WCHAR*>(record + STAMP_OFF_TEXT)[STAMP_TEXT_CHARS - 1] = 0;
  // bytes is the width of the field in the record, not that of the setting: for 2, the low half of
  // the number is copied.
  struct Field {
    WORD id;
    DWORD offset;
    DWORD bytes;
  };
  const Field fields[] = {{0x012D, STAMP_OFF_COLOR, 4}, {0x012C, STAMP_OFF_012C, 2}, {0x0507, STAMP_OFF_0507, 4},
                          {0x012E, STAMP_OFF_012E, 2}, {0x012F, STAMP_OFF_012F, 2}, {0x0508, STAMP_OFF_0508, 4}};
  for (const Field& f : fields) {
    DWORD v = 0;
    if (!local_Number(devmode, printerData, f.id, &v)) return FALSE;
    std::memcpy(record + f.offset, &v, f.bytes);
  }
  // A shorter block is refused, because the copy below takes a whole LOGFONTW; a longer one is cut
  // to that size.
  if (!local_Block(devmode, printerData, 0x0130, &at, &size) || size < sizeof(LOGFONTW)) return FALSE;
  std::memcpy(record + STAMP_OFF_FONT, at, sizeof(LOGFONTW));
  return TRUE;
}

// Writes the record's settings one after the other and stops at the first failure, leaving those
// already written in place. A caller that must keep the old stamp on failure needs its own copy of
// the devmode. 0x0507 and 0x0508 are reduced to 0 or 1, so a record holding 5 there reads back as
// 1.
BOOL stp_PutRecord(const BYTE* record, BYTE* devmode, BYTE* printerData) {
  if (record == nullptr || devmode == nullptr) return FALSE;
  WCHAR name[STAMP_NAME_CHARS] = {}, text[STAMP_TEXT_CHARS] = {};
  std::memcpy(name, record + STAMP_OFF_NAME, sizeof name);
  std::memcpy(text, record + STAMP_OFF_TEXT, sizeof text);
  name[STAMP_NAME_CHARS - 1] = 0;
  text[STAMP_TEXT_CHARS - 1] = 0;
  if (!local_PutText(devmode, printerData, STP_DDM_NAME, name) || !local_PutText(devmode, printerData, STP_DDM_TEXT, text))
    return FALSE;
  // v starts at zero, so a two-byte field holding 2D 00 gives 45 with a clear upper half.
  auto field = [&](DWORD offset, DWORD bytes) {
    DWORD v = 0;
    std::memcpy(&v, record + offset, bytes);
    return v;
  };
  if (!local_PutNumber(devmode, printerData, 0x012D, field(STAMP_OFF_COLOR, 4)) ||
      !local_PutNumber(devmode, printerData, 0x012C, field(STAMP_OFF_012C, 2)) ||
      !local_PutNumber(devmode, printerData, 0x0507, field(STAMP_OFF_0507, 4) != 0 ? 1 : 0) ||
      !local_PutNumber(devmode, printerData, 0x012E, field(STAMP_OFF_012E, 2)) ||
      !local_PutNumber(devmode, printerData, 0x012F, field(STAMP_OFF_012F, 2)) ||
      !local_PutNumber(devmode, printerData, 0x0508, field(STAMP_OFF_0508, 4) != 0 ? 1 : 0))
    return FALSE;
  // The font goes through a local LOGFONTW because the record is a plain byte array. As with
  // texts, the setter gets the address of a pointer to it.
  LOGFONTW font{};
  std::memcpy(&font, record + STAMP_OFF_FONT, sizeof font);
  const LOGFONTW* p = &font;
  return ddm_SetValue(0x0130, devmode, printerData, CDM_TYPE_LOGFONT, sizeof font, &p) == DDM_OK;
}

int uiStampEntryToDevmode(HANDLE printer, const WCHAR* name, HWND, int mode, Finfo* finfo, BYTE* devmode,
                          BYTE* printerData) {
  // Mode 0 empties the name and the text and leaves the other settings alone, mode 1 loads the
  // stored stamp of that name, and mode 2 asks the store with its flag set, as the new-stamp
  // dialog and the default button do. The result is 0 on success, -1 when the devmode is missing
  // or cannot be written, and -3 when no record was obtained.
  if (devmode == nullptr) return -1;
  if (name != nullptr && *name == 0) name = nullptr;  // an empty name counts as none
  if (mode == 0) {
    return local_PutText(devmode, printerData, STP_DDM_NAME, u"") && local_PutText(devmode, printerData, STP_DDM_TEXT, u"")
               ? 0
               : -1;
  }
  BYTE record[STAMP_RECORD_BYTES] = {};
  const int got = qzStamp_GetStampInfo(printer, name, record, mode == 2, finfo);
  // In mode 2 a missing store is no failure: the record is written as the call left it, having
  // been zeroed beforehand. In mode 1 the same result ends with -3 and an untouched devmode.
  if (got != QZSTAMP_OK && !(mode == 2 && got == QZSTAMP_NO_STORE)) return -3;
  return stp_PutRecord(record, devmode, printerData) ? 0 : -1;
}

// Brings the document's stamp and the store into agreement, asking the user where they differ. It
// returns 1 when they agree or no stamp is chosen, and 0 when the settings cannot be read or a
// step fails.
int uiStampCheck(HWND dialog) {
  PageData page;
  if (!local_Page(dialog, &page)) return 0;
  BYTE record[STAMP_RECORD_BYTES] = {};
  if (!uiStampGetInfoFromDevmode(dialog, page.ui->finfo, page.pair.devmode, page.pair.printerData, record)) return 0;
  const std::u16string name = local_RecordName(record);
  // Without a name no stamp is printed, so the store is not asked at all.
  if (name.empty()) return 1;
  HANDLE printer = page.ui->printer;
  Finfo* finfo = page.ui->finfo;
  switch (qzStamp_AdjustmentCheck(printer, record, finfo)) {
    case QZSTAMP_OK: return 1;
    case QZSTAMP_NOT_STORED:
      // The document names a stamp the store lacks, for example one from another printer's
      // settings. If the store can take it, the user is told and it is added; the list is then
      // made again to show it.
      if (qzStamp_RegistrationCheck(printer, name.c_str(), finfo) == QZSTAMP_OK) {
        uiMsgWindow(dialog, kCaption, nullptr, MB_OK | MB_ICONEXCLAMATION, static_cast<int>(STP_MSG_REGISTER), nullptr);
        if (qzStamp_Registration(printer, record, finfo) != QZSTAMP_OK) return 0;
        uiSelectinfoReMake(dialog, static_cast<int>(STP_DLGNO), STP_DDM_LIST);
        return 1;
      }
      uiMsgWindow(dialog, kCaption, nullptr, MB_OK | MB_ICONEXCLAMATION, static_cast<int>(STP_MSG_CANNOT_REGISTER),
                  nullptr);
      // The store cannot take the stamp, so the document gives it up: mode 0 empties name and
      // text, and the check succeeds if that worked.
      return uiStampEntryToDevmode(printer, nullptr, dialog, 0, finfo, page.pair.devmode, page.pair.printerData) == 0;
    case QZSTAMP_DIFFERS:
      // Same name, different definition. If the document's text is A and the stored one is B, OK
      // stores A, while Cancel loads B into the document through mode 1.
      if (uiMsgWindow(dialog, kCaption, nullptr, kOkCancel, static_cast<int>(STP_MSG_DIFFERS), nullptr) == IDOK)
        return qzStamp_Registration(printer, record, finfo) == QZSTAMP_OK;
      return uiStampEntryToDevmode(printer, name.c_str(), dialog, 1, finfo, page.pair.devmode,
                                   page.pair.printerData) == 0;
    default: return 0;
  }
}

// Gives the longest beginning of the text that fits both limits: 32 bytes in the system's ANSI
// code page and STAMP_NAME_CHARS - 1 characters. out must have room for STAMP_NAME_CHARS
// characters and becomes empty for a null or empty text.
void stp_NameFromText(const WCHAR* text, WCHAR* out) {
  if (out == nullptr) return;
  out[0] = 0;
  if (text == nullptr || *text == 0) return;
  // Character by character: each keeps its whole multibyte form or is left out.
  int bytes = 0, chars = 0;
  for (const WCHAR* p = text; *p != 0 && chars < static_cast<int>(STAMP_NAME_CHARS) - 1; ++p) {
    char buffer[8] = {};
    const int n = WideCharToMultiByte(CP_ACP, 0, p, 1, buffer, sizeof buffer, nullptr, nullptr);
    // With 31 bytes used, a two-byte character would make 33 and ends the loop. Stopping, rather
    // than skipping to a later narrower character, keeps the name a true beginning of the text.
    if (n <= 0 || bytes + n > 32) break;
    bytes += n;
    out[chars++] = *p;
  }
  out[chars] = 0;
}

// ---- the tab --------------------------------------------------------------------------------

LRESULT uiStamplist(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                    const void* typeTable) {
  if (info == nullptr) return 0;
  // A double click acts as a press of the Edit button, provided that button is enabled. The press
  // is posted, not sent, so the list box finishes its own message before the dialog opens.
  if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK) {
    HWND edit = GetDlgItem(info->dlg, STP_CTL_EDIT);
    if (edit != nullptr && IsWindowEnabled(edit))
      PostMessageW(info->dlg, WM_COMMAND, MAKEWPARAM(STP_CTL_EDIT, BN_CLICKED), reinterpret_cast<LPARAM>(edit));
    return 0;
  }
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  // The type handler has stored the chosen name; the rest of that stamp still has to be loaded.
  // updateFlag 1 marks that something was taken, and WM_VKEYTOITEM covers choices made with the
  // keyboard. An empty name means mode 0, which clears the stamp.
  if ((message == WM_COMMAND || message == WM_VKEYTOITEM) && info->updateFlag == 1) {
    UiData* ui = uiGetUiData(info->dlg);
    const std::u16string name = local_NameOf(info);
    if (ui != nullptr) {
      uiStampEntryToDevmode(ui->printer, name.c_str(), info->dlg, name.empty() ? 0 : 1, ui->finfo, info->devmode,
                            info->printerData);
      local_StampChanged(info);
    }
  }
  return result;
}

// Lets the type handler run the dialog and finds out afterwards, by comparing bytes, whether it
// changed the page's settings.
LRESULT uiStampNewEditButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                             const void* typeTable) {
  if (info == nullptr || message != WM_COMMAND) return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  // Set before the dialog opens: local_FormEdit then accepts an empty form name, which would
  // otherwise hold the page. uiDspEditUseFormName clears the flag when the page is left.
  uiData_SetSkipNULLCheck(uiGetUiData(info->dlg), 1);
  // A dialog after which the page holds the settings it did (a Cancel)
  // stored no stamp either: the list stays, and so does the sheet's Apply.
  const bool known = info->devmode != nullptr && info->printerData != nullptr;
  std::vector<BYTE> before;
  // One buffer holds both blocks, the devmode first and the printer data from offset
  // KVTDM_FULL_SIZE on; the comparison below relies on that layout. A copy is needed because the
  // handler may change the blocks in place.
  if (known) {
    before.assign(info->devmode, info->devmode + KVTDM_FULL_SIZE);
    before.insert(before.end(), info->printerData, info->printerData + KVTDM_PRINTERDATA_SIZE);
  }
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  // The remembered name belongs to the dialog that has just closed.
  g_nameAtStart[0] = 0;
  // The pointers are tested again because the handler ran in between. Without a snapshot to
  // compare, the list is updated as if something had changed.
  if (!known || info->devmode == nullptr || info->printerData == nullptr ||
      std::memcmp(before.data(), info->devmode, KVTDM_FULL_SIZE) != 0 ||
      std::memcmp(before.data() + KVTDM_FULL_SIZE, info->printerData, KVTDM_PRINTERDATA_SIZE) != 0)
    local_ListUpdate(info);
  return result;
}

// Handles the button's command itself without the type handler. The order matters: the store is
// asked whether the stamp may go, then the user, and the document is cleared only after the store
// has dropped it.
LRESULT uiStampDelete(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                      const void* typeTable) {
  if (info == nullptr || message != WM_COMMAND) return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  UiData* ui = uiGetUiData(info->dlg);
  if (ui == nullptr) return 0;
  const std::u16string name = local_NameOf(info);
  if (name.empty() || qzStamp_EliminationCheck(ui->printer, name.c_str(), ui->finfo) != QZSTAMP_OK) return 0;
  WCHAR* text = nullptr;
  if (!uiMakeMsg(&text, 1024, STP_MSG_DELETE, name.c_str()) || text == nullptr) return 0;
  const int answer = uiMsgWindow(info->dlg, kCaption, nullptr, kOkCancel, UI_NONE, text);
  // Freed before the answer is judged, so that both outcomes release the text uiMakeMsg allocated.
  GlobalFree(text);
  if (answer != IDOK) return 0;
  if (qzStamp_Elimination(ui->printer, name.c_str(), ui->finfo) != QZSTAMP_OK) return 0;
  // Mode 0 leaves the document without a stamp; otherwise it would go on naming the one just
  // deleted.
  uiStampEntryToDevmode(ui->printer, nullptr, info->dlg, 0, ui->finfo, info->devmode, info->printerData);
  local_StampChanged(info);
  local_ListUpdate(info);
  SetFocus(GetDlgItem(info->dlg, STP_CTL_LIST));
  return 0;
}

LRESULT uiStpDsp_CommonFormUnvisible(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                                     const void* typeTable) {
  // The type handler goes first, so that the hiding below has the last word over any display state
  // it sets.
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (info == nullptr || record == nullptr || !local_Activation(message, lParam)) return result;
  ULONGLONG capabilities = 0;
  const UiData* ui = uiGetUiData(info->dlg);
  // Form registration exists only on models that take form files.
  if (ui == nullptr || !uiData_GetDDDCapabilities(ui, &capabilities) || (capabilities & kFormCapability) == 0) {
    HWND control = GetDlgItem(info->dlg, record->ctlId);
    if (control != nullptr) uiUpdateDisplayByConstAction(control, UI_ACT_HIDDEN);
    if (record->dspCount > 0) {
      // The setting's constraint entry is marked hidden as well as the window, so that a later
      // display pass reading the entry agrees with it.
      TabConstInfo* c = uiTabGetConstInfoByAppointDdmId(info->dlg, UI_DSP_ID(record->dspInfo[0]));
      if (c != nullptr && c->func != nullptr) c->func->action = UI_ACT_HIDDEN;
    }
  }
  return result;
}

namespace {

bool local_Notify(UINT message, LPARAM lParam, UINT code) {
  return message == WM_NOTIFY && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == code;
}

// The buffer is one character longer than the text, because GetWindowTextW also writes a
// terminator; it is cut off again afterwards. A missing control gives an empty string.
std::u16string local_EditText(HWND control) {
  const int n = control != nullptr ? GetWindowTextLengthW(control) : 0;
  std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
  if (n > 0) GetWindowTextW(control, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(n));
  return text;
}

// The form edits judge an empty text when the page is left, not at each focus
// change: judged at every focus loss, two empty edits that refuse it would
// take the focus from each other, one message after the other, without end.
// An empty folder is allowed; an empty name keeps the page (its limits are
// told) unless a button of the page leaves it for its dialog.
LRESULT local_FormEdit(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                       const void* typeTable, bool emptyAllowed) {
  HWND control = info != nullptr && record != nullptr ? GetDlgItem(info->dlg, record->ctlId) : nullptr;
  const bool focusLoss = message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS;
  const bool leaving = local_Notify(message, lParam, PSN_KILLACTIVE);
  // Ordinary handling goes on for an edit that is missing, disabled or filled, and for messages
  // other than a focus loss, leaving the page or a validation round. What remains is an empty,
  // enabled edit about to be judged.
  if (control == nullptr || !IsWindowEnabled(control) || !local_EditText(control).empty() ||
      (!focusLoss && !leaving && message != UI_WM_VALIDATE))
    return uiStpDsp_CommonFormUnvisible(info, message, wParam, lParam, record, typeTable);
  UiData* ui = uiGetUiData(info->dlg);
  const bool skip = ui != nullptr && uiData_GetSkipNULLCheck(ui) != 0;
  // An empty name that loses the focus is stored here; if it is still empty when the page is left,
  // it falls through to the refusal unless the skip flag is set or Cancel was pressed.
  if (focusLoss || emptyAllowed || skip || info->buttonKind == static_cast<INT>(UI_BTN_CANCEL)) {
    // Empty is taken as typed; a name is judged again when the page is left.
    const WCHAR* empty = u"";
    if (record->dspCount > 0)
      cdm_SetValue(UI_DSP_ID(record->dspInfo[0]), info->devmode, info->printerData, 0xFFFFFFFF, CDM_TYPE_STRING,
                   &empty);
    return 0;
  }
  // The edit's own refusal: its limits, the focus back in it, the page kept.
  return uiStpDsp_CommonFormUnvisible(info, message, wParam, lParam, record, typeTable);
}

}  // namespace

LRESULT uiDspEditFormFolder(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                            const void* typeTable) {
  return local_FormEdit(info, message, wParam, lParam, record, typeTable, true);
}

LRESULT uiDspEditFormName(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                          const void* typeTable) {
  return local_FormEdit(info, message, wParam, lParam, record, typeTable, false);
}

LRESULT uiDspEditUseFormName(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                             const void* typeTable) {
  // The edit is judged before the flag is cleared; the other way round, an empty name would be
  // refused although a button had asked for the check to be skipped.
  const LRESULT result = local_FormEdit(info, message, wParam, lParam, record, typeTable, false);
  // The last of the page's edits the flag is for.
  if (info != nullptr && local_Notify(message, lParam, PSN_KILLACTIVE))
    uiData_SetSkipNULLCheck(uiGetUiData(info->dlg), 0);
  return result;
}

LRESULT uiStpDsp_HeaderBtn(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                           const void* typeTable) {
  // As for the new and edit buttons, the flag must be set before the type handler opens the
  // dialog.
  if (info != nullptr && message == WM_COMMAND) uiData_SetSkipNULLCheck(uiGetUiData(info->dlg), 1);
  return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
}

// ---- the stamp dialogs ---------------------------------------------------------------------

LRESULT uiStampDisplayInit(MsgInfo* info, UINT message, WPARAM, LPARAM, const UiIdTbl*, const void*) {
  // Prepares either stamp dialog once. The new-stamp dialog loads a default definition and
  // remembers its name and text; the other keeps the document's stamp and has only its font
  // matched to the list.
  if (info == nullptr || message != WM_INITDIALOG) return 0;
  UiData* ui = uiGetUiData(info->dlg);
  if (ui == nullptr) return 0;
  if (info->dlgNo == static_cast<INT>(STP_NEW_DLGNO)) {
    SetWindowTextW(info->dlg, local_String(423).c_str());
    uiStampEntryToDevmode(ui->printer, nullptr, info->dlg, 2, ui->finfo, info->devmode, info->printerData);
    const std::u16string name = local_NameOf(info);
    // The whole buffer is cleared because the copy below brings no terminator: a name of 5
    // characters copies 10 bytes, and the zeros after them end it.
    std::memset(g_nameAtStart, 0, sizeof g_nameAtStart);
    const BYTE* text = nullptr;
    DWORD bytes = 0;
    // Starting from the loaded text, a first focus loss without typing counts as no change and
    // leaves the name alone.
    g_textSeen = local_Block(info->devmode, info->printerData, STP_DDM_TEXT, &text, &bytes)
                     ? std::u16string(reinterpret_cast<const WCHAR*>(text))
                     : std::u16string();
    std::memcpy(g_nameAtStart, name.c_str(), sizeof(WCHAR) * std::min<std::size_t>(name.size(), STAMP_NAME_CHARS - 1));
    local_StampChanged(info);
  } else {
    SetWindowTextW(info->dlg, local_String(424).c_str());
    g_nameAtStart[0] = 0;
    stp_TakeListedFont(info, STP_DDM_FONT_NAME);
  }
  return 0;
}

LRESULT uiStampString(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                      const void* typeTable) {
  if (info == nullptr) return 0;
  const BYTE* at = nullptr;
  DWORD size = 0;
  // The type handler goes first, so that the devmode holds the edit's latest text when it is read
  // below.
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (message != WM_COMMAND || HIWORD(wParam) != EN_KILLFOCUS || info->dlgNo != static_cast<INT>(STP_NEW_DLGNO))
    return result;
  // The focus went to the default button, which replaces both text and name, so no name is derived
  // from the text being dropped.
  if (GetFocus() == GetDlgItem(info->dlg, STP_CTL_DEFAULT)) return result;
  std::u16string now;
  if (local_Block(info->devmode, info->printerData, STP_DDM_TEXT, &at, &size)) now = reinterpret_cast<const WCHAR*>(at);
  // The name follows the text only while nobody named the stamp by hand.
  const bool changed = now != g_textSeen;
  g_textSeen = now;
  // If the dialog began as Undefined and the text becomes Draft, the name becomes Draft too, and a
  // later text Final renames it again. Once the user types another name, it differs from
  // g_nameAtStart and stays.
  if (!changed || local_NameOf(info) != std::u16string(g_nameAtStart)) return result;
  WCHAR name[STAMP_NAME_CHARS] = {};
  stp_NameFromText(now.c_str(), name);
  local_PutText(info->devmode, info->printerData, STP_DDM_NAME, name);
  // The derived name becomes the new reference; without this the next change of text would look
  // like a name given by hand.
  std::memcpy(g_nameAtStart, name, sizeof name);
  const WORD id = STP_DDM_NAME;
  uiAddChangedId(info, &id, 1);
  info->updateFlag = 1;
  return result;
}

LRESULT uiStampSetColor(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                        const void* typeTable) {
  DWORD before = 0;
  // The index is read before the type handler stores the new choice, so that the colour is
  // replaced only when the choice really changed.
  if (info != nullptr) local_Number(info->devmode, info->printerData, STP_DDM_COLOUR_INDEX, &before);
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (info == nullptr || message != WM_COMMAND) return result;
  DWORD index = 0;
  if (!local_Number(info->devmode, info->printerData, STP_DDM_COLOUR_INDEX, &index) || index == before) return result;
  COLORREF colour = 0;
  DWORD custom = 0;
  // Index 8 stands for the free colour: with 0x0000FF stored as custom colour, which is red in a
  // COLORREF, the stamp's colour becomes 0x0000FF. Other indexes are looked up, and a failed
  // lookup leaves the colour as it was.
  if (index == 8) {
    if (!local_Number(info->devmode, info->printerData, STP_DDM_CUSTOM_COLOUR, &custom)) return result;
    colour = custom;
  } else if (cdmStampColorGet(-1, &colour, static_cast<int>(index)) != 1) {
    return result;
  }
  local_PutNumber(info->devmode, info->printerData, STP_DDM_COLOUR, colour);
  const WORD id = STP_DDM_COLOUR;
  uiAddChangedId(info, &id, 1);
  info->updateFlag = 1;
  return result;
}

LRESULT uiStampFontName(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                        const void* typeTable) {
  const BYTE* at = nullptr;
  DWORD size = 0;
  // A copy, not the pointer, because the type handler may overwrite the name it points to.
  std::u16string before;
  if (info != nullptr && local_Block(info->devmode, info->printerData, STP_DDM_FONT_NAME, &at, &size))
    before = reinterpret_cast<const WCHAR*>(at);
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  if (info == nullptr || message != WM_COMMAND) return result;
  if (!local_Block(info->devmode, info->printerData, STP_DDM_FONT_NAME, &at, &size) ||
      before == reinterpret_cast<const WCHAR*>(at))
    return result;
  // A face alone would keep the last font's character set and pitch, which
  // the printer and the preview take from the stamp's LOGFONT.
  stp_SetFontNameInfo(info, STP_DDM_FONT_NAME);
  return result;
}

LRESULT uiDspStampPosButton(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                            const void* typeTable) {
  const LRESULT result = uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  // The pictures are touched only while the position setting is enabled and when the page is shown
  // or updated; other messages leave them alone.
  if (info == nullptr || record == nullptr || info->enable != 1 || !local_Activation(message, lParam)) return result;
  // The position pictures around the radios go with the position's state.
  WORD action = UI_ACT_NORMAL;
  if (!uiTabGetFuncConstAction(info->dlg, STP_DDM_POSITION, &action)) return result;
  for (int id : STP_POSITION_PICTURES) uiUpdateDisplayByConstAction(GetDlgItem(info->dlg, id), action);
  return result;
}

LRESULT uiStampSetFreeColor(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                            const void* typeTable) {
  if (info == nullptr || message != WM_COMMAND) return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  // Pending input first: a refused field stops here.
  const uiControlInfo* controls = uiGetControlInfoByDlgNo(info->dlg, info->dlgNo);
  // Sends a validation to the dialog's controls; a result other than 0 means one of them refused
  // its input, and the colour dialog does not open.
  if (controls != nullptr &&
      uiAllControl(info, UI_WM_VALIDATE, 0, 0, controls->table, static_cast<int>(controls->count), 0) != 0)
    return 0;
  info->message = message;
  DWORD custom = 0;
  if (!local_Number(info->devmode, info->printerData, STP_DDM_CUSTOM_COLOUR, &custom)) return 0;
  // ChooseColorW requires sixteen custom slots. The first offers the current custom colour and the
  // rest are white; the array is local, so colours the user adds to other slots are not kept.
  COLORREF customs[16];
  for (COLORREF& c : customs) c = 0xFFFFFF;
  customs[0] = custom;
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = info->dlg;
  cc.rgbResult = custom;
  cc.lpCustColors = customs;
  // CC_RGBINIT makes the dialog start from rgbResult; without it that value would be ignored.
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorW(&cc)) return 0;
  // The choice is written both as the custom colour and as the stamp's colour, so that selecting
  // index 8 later yields the same colour. A Cancel has returned before this point and writes
  // nothing.
  local_PutNumber(info->devmode, info->printerData, STP_DDM_CUSTOM_COLOUR, cc.rgbResult);
  local_PutNumber(info->devmode, info->printerData, STP_DDM_COLOUR, cc.rgbResult);
  const WORD ids[] = {STP_DDM_CUSTOM_COLOUR, STP_DDM_COLOUR};
  uiAddChangedId(info, ids, 2);
  info->updateFlag = 1;
  return 0;
}

LRESULT uiStampOK(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
                  const void* typeTable) {
  // Takes the dialog's stamp into the store and then closes the dialog. Each return of 0 after
  // this point leaves the dialog open with the user's input, so closing must remain the last step.
  if (info == nullptr || message != WM_COMMAND) return uiCallTypeHandler(info, message, wParam, lParam, record, typeTable);
  LParamTbl* mine = uiTabGetUiLParamTblPtr(info->dlg);
  UiData* ui = uiGetUiData(info->dlg);
  if (mine == nullptr || ui == nullptr) return 0;
  // Pending input first: a refused field keeps the dialog.
  const uiControlInfo* controls = uiGetControlInfoByDlgNo(info->dlg, info->dlgNo);
  if (controls != nullptr &&
      uiAllControl(info, UI_WM_VALIDATE, 0, 0, controls->table, static_cast<int>(controls->count), 0) != 0)
    return 0;
  info->message = message;
  const std::u16string name = local_NameOf(info);
  BYTE stamp[STAMP_RECORD_BYTES] = {};
  // The record is read after validation, so it contains input that was still pending in an edit
  // when OK was pressed.
  if (!uiStampGetInfoFromDevmode(info->dlg, ui->finfo, info->devmode, info->printerData, stamp)) return 0;
  bool doRegister = false;
  const int check = qzStamp_RegistrationCheck(ui->printer, name.c_str(), ui->finfo);
  switch (check) {
    case QZSTAMP_OK: doRegister = true; break;
    // No room for another name; the focus returns to the name, since using a stored one is still
    // possible.
    case QZSTAMP_FULL:
      uiMsgWindow(info->dlg, kCaption, nullptr, MB_OK | MB_ICONEXCLAMATION, static_cast<int>(STP_MSG_FULL), nullptr);
      SetFocus(GetDlgItem(info->dlg, STP_CTL_NAME));
      return 0;
    // Codes 15 to 17 are treated like an existing name: the stamp is stored over it, after a
    // question where one is due.
    case QZSTAMP_EXISTS:
    case 15:
    case 16:
    case 17: {
      // The edit dialog may overwrite the stamp it opened with unasked.
      std::u16string opened;
      const BYTE* at = nullptr;
      DWORD size = 0;
      // The cancel copy holds the settings the dialog opened with, and so the stamp's name before
      // any renaming.
      if (mine->cancel != nullptr && local_Block(mine->cancel->devmode, mine->cancel->printerData, STP_DDM_NAME, &at, &size))
        opened = reinterpret_cast<const WCHAR*>(at);
      // Opened with Mine and still named Mine, the stamp is stored without a question; renamed to
      // a stored Other, it asks first, and Mine stays in the store. The new-stamp dialog has
      // another number and therefore asks even for an unchanged default name.
      if ((info->dlgNo == static_cast<INT>(STP_EDIT_DLGNO) || info->dlgNo == 51) && opened == name) {
        doRegister = true;
        break;
      }
      WCHAR* text = nullptr;
      if (!uiMakeMsg(&text, 1024, STP_MSG_OVERWRITE, name.c_str()) || text == nullptr) return 0;
      const int answer = uiMsgWindow(info->dlg, kCaption, nullptr, kOkCancel, UI_NONE, text);
      GlobalFree(text);
      if (answer != IDOK) {
        SetFocus(GetDlgItem(info->dlg, STP_CTL_NAME));
        return 0;
      }
      doRegister = true;
      break;
    }
    default: return 0;
  }
  // Stored before the dialog closes, so that a failure leaves the dialog and its input in place.
  if (doRegister && qzStamp_Registration(ui->printer, stamp, ui->finfo) != QZSTAMP_OK) return 0;
  // The validation round above replaced the stored type handler: the button closes the dialog itself.
  info->message = message;
  return uiButton(info, message, wParam, lParam, record, typeTable);
}

LRESULT uiStampDefaultSet(MsgInfo* info, UINT message, WPARAM, LPARAM, const UiIdTbl*, const void*) {
  if (info == nullptr || message != WM_COMMAND) return 0;
  UiData* ui = uiGetUiData(info->dlg);
  if (ui == nullptr) return 0;
  // Moving the focus first makes the edit that had it report its loss now, before the defaults are
  // loaded, and uiStampString recognises this button as the target. Done later, that loss could
  // put old input over the defaults.
  SetFocus(GetDlgItem(info->dlg, STP_CTL_DEFAULT));
  const std::u16string name = local_NameOf(info);
  const bool edit = info->dlgNo == static_cast<INT>(STP_EDIT_DLGNO);
  uiStampEntryToDevmode(ui->printer, edit ? name.c_str() : nullptr, info->dlg, 2, ui->finfo, info->devmode,
                        info->printerData);
  // Mode 2 also writes the name of the record it loaded. The edit dialog puts its own name back,
  // so that the defaults apply to the stamp being edited and OK still recognises it as the opened
  // one.
  if (edit) {
    WCHAR kept[STAMP_NAME_CHARS] = {};
    std::memcpy(kept, name.c_str(), sizeof(WCHAR) * std::min<std::size_t>(name.size(), STAMP_NAME_CHARS - 1));
    local_PutText(info->devmode, info->printerData, STP_DDM_NAME, kept);
  }
  local_StampChanged(info);
  return 0;
}
