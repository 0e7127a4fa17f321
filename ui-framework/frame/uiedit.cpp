// Edit boxes (and the edit part of editable combo boxes): the value shown in
// display units, the typed text read and checked, fixed-point decimals, the
// millimetre/inch conversion, the error messages and the write.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/cpconv_codepage.h"
#include "core/common/ordered_sprintf.h"
#include "core/common/qzlib_codepage.h"
#include "core/common/qzlib_password.h"
#include "core/devmode/cdm_devmode.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"
#include "ui-framework/frame/uiframe_private.h"

namespace {

// Shows stored settings as text in edit controls, reads back what the user types, checks it and
// writes it through uiSetRightData. uiEdit and uiSpin take the messages; leaving an edit runs
// uiEditKillChange, while typing runs local_EnChange, which writes texts at once but leaves
// numbers until later. Numbers pass through local_Convert both ways, so display units never reach
// the setting. What must last between messages lies in one UiEditKeep block per control, set up
// after the text is shown at page activation. A spin finds its partner edit's block and marks it
// while it steps the value.
struct UiEditKeep {
  // Held in the form the setting stores, so encoded for an edit with UI_ED_ENCODED. It stays null
  // for number edits.
  WCHAR* committed;
  // The text as the control shows it, never encoded; local_EnChange hands it to uiCom_IsValidText
  // as the last accepted text.
  WCHAR* raw;
  // Set by uiSpin on the partner edit's block, so that a focus loss during the step does not start
  // a check of its own.
  DWORD spinning;
  DWORD showingMsg;
  DWORD settingText;  // the frame itself is setting the text: its EN_CHANGE is not typing
  DWORD checking;     // the immediate check of a text runs
};

// Serves as two 0-ended lists: read from the start it names both tables, read from the second
// element only 0x2411. The terminating 0 must stay last for both.
constexpr UINT kNumericTables[] = {0x2403, 0x2411, 0};
constexpr WORD kFirstIsOne = 5147;

UiEditKeep* local_Keep(MsgInfo* info, const UiIdTbl* record) {
  return static_cast<UiEditKeep*>(uiTabGetCtlKeepDataX(info, 0, static_cast<DWORD>(record->ctlId)));
}

// SetWindowTextW sends EN_CHANGE before it returns, so the flag can be cleared straight after the
// call. Without it local_EnChange would take the shown value for typing and write it back.
void local_SetText(MsgInfo* info, const UiIdTbl* record, HWND control, const WCHAR* text) {
  UiEditKeep* k = local_Keep(info, record);
  if (k != nullptr) k->settingText = 1;
  SetWindowTextW(control, text != nullptr ? text : u"");
  if (k != nullptr) k->settingText = 0;
}

// Returns the whole text even when it is longer than the limit; uiEditGetInputData compares the
// length itself. The extra character is room for the terminator, which the resize drops again.
std::u16string local_Text(HWND control, DWORD limit) {
  const int len = GetWindowTextLengthW(control);
  std::u16string s(static_cast<size_t>(len) + 1, u'\0');
  const int n = GetWindowTextW(control, s.data(), len + 1);
  s.resize(n > 0 ? static_cast<size_t>(n) : 0);
  (void)limit;
  return s;
}

// Frees the old block before copying, so text must not point into the block the slot holds. A null
// text leaves the slot null.
void local_Replace(WCHAR** slot, const WCHAR* text) {
  if (*slot != nullptr) GlobalFree(*slot);
  *slot = text != nullptr ? uiFrame_Dup(text) : nullptr;
}

// The working number format of one call: mm/inch may change both.
struct NumFormat {
  WORD flags;
  DWORD decimals;
  DWORD scale;
};

// An edit without a number table gets no decimals and no scaling. Take a fresh format for each
// conversion, since local_Convert may overwrite the decimals and flags in it.
NumFormat local_Format(const EditInfo* edit) {
  NumFormat f{edit->flags, 0, 0};
  if (edit->number != nullptr) {
    f.decimals = edit->number->decimals;
    f.scale = edit->number->scale;
  }
  return f;
}

// Devmode to display units (direction 2) or back (1).
LONG local_Convert(MsgInfo* info, WORD id, WORD type, int direction, LONG value, NumFormat* f) {
  // The two directions undo each other, so their steps run in opposite order: scale then mm/inch
  // for the display, mm/inch then scale on the way back.
  if (direction == 2) {
    if (f->scale != 0) {
      SHORT in = static_cast<SHORT>(value), out = in;
      LONG wide = value, wideOut = value;
      // Ids 0x0188 to 0x0193 hand uiCalcSetData a LONG, the others a SHORT, and the buffers must
      // match the id. When the call fails the value goes on unscaled.
      if (id >= 0x0188 && id <= 0x0193) {
        if (uiCalcSetData(2, id, type, &wide, &wideOut)) value = wideOut;
      } else if (uiCalcSetData(2, id, type, &in, &out)) {
        value = out;
      }
    }
    if ((f->flags & UI_ED_MMINCH) != 0) uiEdit_ChangeMMorInch(info, id, 2, &value, &f->decimals, &f->flags);
  } else {
    if ((f->flags & UI_ED_MMINCH) != 0) uiEdit_ChangeMMorInch(info, id, 1, &value, &f->decimals, &f->flags);
    if (f->scale != 0) {
      SHORT in = static_cast<SHORT>(value), out = in;
      LONG wide = value, wideOut = value;
      if (id >= 0x0188 && id <= 0x0193) {
        if (uiCalcSetData(1, id, type, &wide, &wideOut)) value = wideOut;
      } else if (uiCalcSetData(1, id, type, &in, &out)) {
        value = out;
      }
    }
  }
  return value;
}

// Whether a number can be stored in a setting of the type without wrapping.
bool local_FitsType(WORD type, long long v) {
  // A value outside the range would be cut when stored: 256 in a byte setting would become 0 and
  // then look valid. Types without a case of their own are held to the LONG range.
  switch (type) {
    case CDM_TYPE_FLAG: return v == 0 || v == 1;
    case CDM_TYPE_SHORT: return v >= SHRT_MIN && v <= SHRT_MAX;
    case CDM_TYPE_WORD: return v >= 0 && v <= USHRT_MAX;
    case CDM_TYPE_BYTE: return v >= 0 && v <= UCHAR_MAX;
    case CDM_TYPE_DWORD: return v >= 0 && v <= 0xFFFFFFFFLL;
    default: return v >= INT_MIN && v <= INT_MAX;
  }
}

const WCHAR* local_FuncName(MsgInfo* info, const UiIdTbl* record) {
  CdmSelectInfo* list = uiGetNowSelInfo(info->dlg, record);
  const WCHAR* n = list != nullptr ? cdmGetSelectFuncName(list) : nullptr;
  return n != nullptr ? n : u"";
}

}  // namespace

bool uiEdit_IsMMInchId(WORD id) {
  return id == 268 || id == 269 || id == 324 || id == 460 || id == 461 || (id >= 1825 && id <= 1828) || id == 1863 ||
         id == 1864;
}

// Reports the decimals of the current unit whenever uiGetMmInchDotPos knows them, but converts the
// value only in unit 1. TRUE therefore means the id is one of the mm/inch settings, not that the
// value changed. A missing UiData counts as unit 0.
BOOL uiEdit_ChangeMMorInch(MsgInfo* info, WORD id, int direction, LONG* value, DWORD* decimals, WORD* flags) {
  if (!uiEdit_IsMMInchId(id) || value == nullptr) return FALSE;
  UiData* uiData = uiFrame_UiData(info);
  const WORD unit = uiData != nullptr ? uiData->dspUnit : 0;
  int d = 0;
  if (uiGetMmInchDotPos(id, unit, &d) && decimals != nullptr) *decimals = static_cast<DWORD>(d);
  if (unit == 1) *value = direction == 1 ? uiInchToMMByDdmId(*value, id) : uiMMToInchByDdmId(*value, id);
  // These three ids take a decimal point only in unit 1, so the flag is switched here in the
  // caller's working copy; the edit's own table is not touched.
  if (flags != nullptr && (id == 268 || id == 269 || id == 324)) {
    if (unit == 1)
      *flags = static_cast<WORD>(*flags | UI_ED_DECIMAL);
    else
      *flags = static_cast<WORD>(*flags & ~UI_ED_DECIMAL);
  }
  return TRUE;
}

// Works on whole numbers to avoid floating-point rounding. With two decimals "12.5" gives 12 and
// 5; the 5 is padded to 50 and the result is 12 * 100 + 50 = 1250. *value is written only on
// success.
BOOL uiEditGetFloatData(const char* text, DWORD decimals, WORD flags, LONG* value) {
  if (text == nullptr || value == nullptr || decimals > 9) return FALSE;
  bool negative = false;
  const char* p = text;
  // The sign is kept apart until the end because the whole part cannot carry it for "-0.5": with
  // one decimal that is 0 * 10 + 5, negated to -5.
  if (*p == '-') {
    negative = true;
    ++p;
  }
  std::string whole, fraction;
  bool point = false;
  for (; *p != 0; ++p) {
    if (*p == '.') {
      if (point) return FALSE;
      point = true;
      continue;
    }
    (point ? fraction : whole).push_back(*p);
  }
  // One sign at most, in front: the number reader would take a second one.
  if (!whole.empty() && (whole[0] == '-' || whole[0] == '+')) return FALSE;
  DWORD intPart = 0, fracPart = 0;
  if (!uiComAtoDW(whole.c_str(), &intPart)) return FALSE;
  if (!fraction.empty()) {
    if (fraction[0] == '-' || fraction[0] == '+') return FALSE;
    // Surplus decimals are refused unless the edit cuts them. With no decimals allowed the cut
    // leaves an empty fraction, so "5.7" becomes 5 and the number reader below is skipped.
    if (fraction.size() > decimals) {
      if ((flags & UI_ED_CUT) == 0) return FALSE;
      fraction.resize(decimals);
    }
    if (!fraction.empty() && !uiComAtoDW(fraction.c_str(), &fracPart)) return FALSE;
  }
  // Counted from the text after the cut, not from the number, so leading zeros keep their place:
  // "1.05" with two decimals has two digits and gives 105, not 150.
  long long digits = static_cast<long long>(fraction.size());
  // With one decimal "1.7" has first digit 7, loses 2 and becomes 15, while "1.3" loses 3 and
  // becomes 10. First digits 0 and 5 stay as they are.
  if ((flags & UI_ED_HALFSTEP) != 0 && decimals > 0 && digits > 0) {
    // Round the first decimal down to 0 or 5 (at the precision the digits have).
    long long unit = 1;
    for (long long i = 1; i < digits; ++i) unit *= 10;
    const long long q = fracPart / unit;
    if (q >= 1 && q <= 4)
      fracPart -= static_cast<DWORD>(q * unit);
    else if (q >= 6 && q <= 9)
      fracPart -= static_cast<DWORD>((q - 5) * unit);
  }
  long long f = fracPart;
  for (; digits < static_cast<long long>(decimals); ++digits) f *= 10;
  long long scale = 1;
  for (DWORD i = 0; i < decimals; ++i) scale *= 10;
  // Cannot overflow: the decimals are at most 9, so the largest product is 4294967295 * 10^9,
  // about 4.3 * 10^18, which still fits a long long. The LONG range is tested afterwards, with the
  // sign applied.
  long long v = static_cast<long long>(intPart) * scale + f;
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return FALSE;
  *value = static_cast<LONG>(v);
  return TRUE;
}

// Returns 1 for valid input, 2 for an invalid number replaced by one above the maximum, -2 for a
// refused text, -3 when no such number exists, and 0 without limits or arguments. On 1 a text edit
// hands out a new block in *text, which the caller frees. A checkFlag of 0 skips the character
// rules and a text's limits, but not the length and code page tests.
int uiEditGetInputData(MsgInfo* info, const UiIdTbl* record, const EditInfo* edit, DWORD checkFlag, LONG* value,
                       WCHAR** text) {
  if (info == nullptr || record == nullptr || edit == nullptr) return 0;
  LONG minimum = 0, maximum = 0;
  if (!uiGetMinMax(info, record, &minimum, &maximum)) return 0;
  HWND control = uiFrame_Item(info->dlg, record);
  const std::u16string typed = local_Text(control, edit->maxLength);
  const bool rules = checkFlag != 0;
  char* mb = nullptr;
  int mbLength = 0;
  // The conversion is tried only for a text within maxLength; for a longer one mb stays null, and
  // valid being false keeps it from being parsed.
  bool valid = typed.size() <= edit->maxLength && qzlib_WideCharToMultiByte(typed.c_str(), &mb, &mbLength,
                                                                           GetValidCodePage(0));
  // A character without a multibyte form comes back as '?'.
  if (valid && mb != nullptr) {
    WCHAR* back = nullptr;
    int backLength = 0;
    if (qzlib_MultiByteToWideChar(mb, &back, &backLength, GetValidCodePage(0))) {
      // Converting back and comparing finds characters the code page would replace; the text is
      // then refused rather than stored altered.
      valid = std::u16string(back) == typed;
      GlobalFree(back);
    } else {
      valid = false;
    }
  }
  const DmData* d = uiGetNowDmData(info->dlg, record);
  NumFormat f = local_Format(edit);
  if ((edit->flags & UI_ED_TEXT) != 0) {
    if (valid && rules) {
      const UiCharCheck* c = edit->chars;
      // An empty text has no character to refuse: where the setting allows no characters, the limits take it.
      const WORD emptyPasses = typed.empty() && minimum <= 0 ? UI_ED_CUT : 0;
      if (c != nullptr && !uiIsStr(typed.c_str(), c->sbAllowed, c->dbAllowed, c->sbForbidden, c->dbForbidden,
                                   (edit->flags & (0x0020 | 0x0100 | UI_ED_CUT)) | emptyPasses, 0))
        valid = false;
      // An edit with UI_ED_CUT takes an empty text even when the minimum is 1. Otherwise the
      // limits are compared with the multibyte length, whereas maxLength above counts WCHARs.
      const bool emptyOk = typed.empty() && (edit->flags & UI_ED_CUT) != 0;
      if (valid && !emptyOk && (mbLength < minimum || mbLength > maximum)) valid = false;
    }
    if (mb != nullptr) GlobalFree(mb);
    if (!valid) return -2;
    if (text != nullptr) *text = uiFrame_Dup(typed);
    return 1;
  }
  // Numbers: the display units' decimals decide the parsing.
  if (d != nullptr && (f.flags & UI_ED_MMINCH) != 0) {
    // The zero is thrown away; the call is made for the decimals and flags of the current unit,
    // which must be known before the characters are checked and parsed.
    LONG probe = 0;
    uiEdit_ChangeMMorInch(info, d->id, 2, &probe, &f.decimals, &f.flags);
  }
  LONG number = 0;
  if (valid && rules &&
      !uiIsStr(typed.c_str(), kNumericTables, kNumericTables + 1, nullptr, nullptr,
               f.flags & (UI_ED_NUMERIC | UI_ED_SIGNED | 0x0020 | UI_ED_DECIMAL | 0x0100 | UI_ED_CUT), f.decimals))
    valid = false;
  if (valid) {
    if ((f.flags & UI_ED_DECIMAL) != 0)
      valid = uiEditGetFloatData(mb, f.decimals, f.flags, &number) != FALSE;
    else {
      // A signed text comes back two's complement.
      DWORD whole = 0;
      valid = uiComAtoDW(mb, &whole) != FALSE;
      number = static_cast<LONG>(whole);
    }
  }
  if (mb != nullptr) GlobalFree(mb);
  if (!valid) {
    // One above the maximum in display units: the write path's range check
    // refuses it with its message. The caller checks it still lies above.
    NumFormat g = local_Format(edit);
    // With a maximum of 200 and no conversion an invalid entry comes back as 201. The fresh format
    // keeps the changes made to f for parsing out of this conversion.
    const LONG shown = local_Convert(info, d != nullptr ? d->id : 0, d != nullptr ? d->type : 0, 2, maximum, &g);
    const long long above = static_cast<long long>(shown) + 1;
    // At the largest LONG there is nothing above to return, so the caller gets -3 and treats it
    // like a refused text.
    if (above > INT_MAX) return -3;
    number = static_cast<LONG>(above);
  }
  if (value != nullptr) *value = number;
  return valid ? 1 : 2;
}

// For a text setting value holds a pointer, for the others the number itself. The text is built in
// a block of its own, which is freed once the control has it. If decoding fails the control is
// shown empty.
LRESULT uiEditSetNowDataToControl(MsgInfo* info, const UiIdTbl* record, const EditInfo* edit, int) {
  if (info == nullptr || record == nullptr || edit == nullptr) return 0;
  const DmData* d = uiGetNowDmData(info->dlg, record);
  HWND control = uiFrame_Item(info->dlg, record);
  if (d == nullptr || control == nullptr) return 0;
  WCHAR* text = nullptr;
  if ((edit->flags & UI_ED_TEXT) != 0) {
    const WCHAR* stored = reinterpret_cast<const WCHAR*>(d->value);
    if ((edit->flags & UI_ED_ENCODED) != 0 && stored != nullptr && *stored != 0) {
      if (!qzlib_EncodeOrDecodeData(QZLIB_DECODE, stored, &text)) text = nullptr;
    } else {
      text = uiFrame_Dup(stored != nullptr ? stored : u"");
    }
  } else {
    NumFormat f = local_Format(edit);
    const LONG shown = local_Convert(info, d->id, d->type, 2, cdmDmConvertINT(d->type, &d->value), &f);
    const BOOL isSigned = (f.flags & UI_ED_SIGNED) != 0;
    if ((f.flags & UI_ED_DECIMAL) != 0) {
      uiCom_FloatNumtoStr(&text, static_cast<int>(f.decimals), isSigned, 0x40, shown);
    } else {
      const DWORD bits = static_cast<DWORD>(shown);
      uiNumtoStr(&text, 0, isSigned, isSigned ? CDM_TYPE_LONG : CDM_TYPE_DWORD, &bits);
    }
  }
  local_SetText(info, record, control, text);
  if (text != nullptr) GlobalFree(text);
  WORD action = 0;
  // Applies the setting's constraint state to the control after the text is set; without
  // permission this step is skipped.
  if (uiFrame_Permitted(info)) uiCheckFuncConst(info->dlg, record, &action);
  return 1;
}

// Does nothing when a block exists already, so free the old one first to start afresh. Call it
// after the value is shown, because raw is read from the control. The block is zeroed, which
// leaves the flags clear and the pointers null.
void uiEdit_SetUpKeep(MsgInfo* info, const UiIdTbl* record, const EditInfo* edit, int) {
  if (local_Keep(info, record) != nullptr) return;
  auto* k = static_cast<UiEditKeep*>(GlobalAlloc(GPTR, sizeof(UiEditKeep)));
  if (k == nullptr) return;
  const DmData* d = uiGetNowDmData(info->dlg, record);
  if ((edit->flags & UI_ED_TEXT) != 0 && d != nullptr) k->committed = uiFrame_Dup(reinterpret_cast<const WCHAR*>(d->value) != nullptr ? reinterpret_cast<const WCHAR*>(d->value) : u"");
  HWND control = uiFrame_Item(info->dlg, record);
  k->raw = uiFrame_Dup(control != nullptr ? local_Text(control, edit->maxLength) : std::u16string());
  // If the block cannot be registered nobody could find it later to free it, so it is released
  // here with both strings.
  if (uiTabAddCtlKeepDataX(info, 0, static_cast<DWORD>(record->ctlId), k) != TRUE) {
    if (k->committed != nullptr) GlobalFree(k->committed);
    if (k->raw != nullptr) GlobalFree(k->raw);
    GlobalFree(k);
  }
}

void uiEdit_FreeKeep(MsgInfo* info, const UiIdTbl* record) {
  UiEditKeep* k = local_Keep(info, record);
  if (k == nullptr) return;
  // Taken out of the table before the memory is freed, so that a lookup cannot return the dead
  // block.
  uiTabDelCtlKeepDataX(info, 0, static_cast<DWORD>(record->ctlId));
  if (k->committed != nullptr) GlobalFree(k->committed);
  if (k->raw != nullptr) GlobalFree(k->raw);
  GlobalFree(k);
}

namespace {

void local_ErrMsg(MsgInfo* info, const UiIdTbl* record, const EditInfo* edit) {
  const INT id = edit->chars != nullptr ? edit->chars->msgId : UI_NONE;
  if (id == UI_NONE) return;
  LONG minimum = 0, maximum = 0;
  uiGetMinMax(info, record, &minimum, &maximum);
  const std::u16string format = uiFrame_String(static_cast<UINT>(id), 1023);
  const WCHAR* name = local_FuncName(info, record);
  std::vector<OrderedArg> args;
  auto n = [](LONG v) { return OrderedArg{nullptr, static_cast<INT>(v)}; };
  switch (id) {
    // The number and order of the arguments belong to the message's format string. For 425 a
    // maximum of 32 passes 32, 32 and 16 after the minimum.
    case 425: args = {{name, 0}, n(minimum), n(maximum), n(maximum), n(maximum / 2)}; break;
    case 445: case 447: case 743: args = {{name, 0}, n(minimum), n(maximum)}; break;
    case 737: args = {{name, 0}, n(maximum)}; break;
    case 738: {
      // Where the record's first setting is 5147 the message names 1 as the lower limit instead of
      // the minimum from uiGetMinMax.
      const bool one = record->dspCount > 0 && uiFrame_Id(record->dspInfo[0]) == kFirstIsOne;
      args = {{name, 0}, n(one ? 1 : minimum), n(maximum)};
      break;
    }
    default: break;
  }
  // Zeroed and one longer than the most that is copied, so the plain copy below always ends in a
  // NUL.
  std::vector<WCHAR> text(1024, 0);
  if (args.empty())
    std::memcpy(text.data(), format.c_str(), sizeof(WCHAR) * (format.size() < 1023 ? format.size() : 1023));
  else
    OrderedSprintfArgs(text.data(), 1024, format.c_str(), args.data(), static_cast<int>(args.size()));
  const std::u16string caption = uiFrame_String(265, 128);
  MessageBoxW(info->dlg, text.data(), caption.c_str(), MB_ICONEXCLAMATION);
}

// Set while an edit that refused its text takes the focus back. The edit the
// focus leaves then was not left by the user: checked there, an edit that
// refuses its text too would take the focus back in turn, the two edits
// taking it from each other without end. It is checked when the user leaves it.
thread_local bool t_refocusing = false;

// Shows the stored value again and puts the focus back.
void local_Restore(MsgInfo* info, const UiIdTbl* record, const EditInfo* edit, bool focus) {
  uiEditSetNowDataToControl(info, record, edit, record->type == UI_CT_COMBOBOX ? 1 : 4);
  if (!focus) return;
  // The previous value is put back rather than false, because SetFocus sends messages before it
  // returns and this call may be nested in another restore that still needs the guard.
  const bool outer = t_refocusing;
  t_refocusing = true;
  SetFocus(uiFrame_Item(info->dlg, record));
  t_refocusing = outer;
}

}  // namespace

// Returns 1 when written or unchanged, 2 when the input was refused, 3 for a missing or disabled
// control and 0 when stopped. The order matters: texts are first rolled back, then the input is
// read, checked by the edit's own procedure and written.
int uiEditKillChange(MsgInfo* info, const UiIdTbl* record, const EditInfo* edit, DWORD checkFlag) {
  if (info == nullptr || record == nullptr || edit == nullptr) return 0;
  HWND control = uiFrame_Item(info->dlg, record);
  if (control == nullptr || !IsWindowEnabled(control)) return 3;
  DmData* d = uiGetNowDmData(info->dlg, record);
  if (d == nullptr) return 0;
  UiEditKeep* keep = local_Keep(info, record);
  const bool isText = (edit->flags & UI_ED_TEXT) != 0;
  if (isText && keep != nullptr && keep->committed != nullptr) {
    // Typing wrote every change already; the committed text goes back so
    // the typed one counts as a change for the checks.
    const WCHAR* committed = keep->committed;
    cdm_SetValue(d->id, info->devmode, info->printerData, 0xFFFFFFFF, CDM_TYPE_STRING, &committed);
    uiGetDmIdData(info, record);
  }
  // Focus loss of an editable combo box and the immediate text check always apply the rules.
  const bool rules = checkFlag == 1 || (checkFlag & edit->checkFlags) != 0;
  LONG number = 0;
  WCHAR* text = nullptr;
  const int got = uiEditGetInputData(info, record, edit, rules ? checkFlag : 0, &number, &text);
  if (got == 0) return 0;
  if (got == -2 || got == -3) {
    // The message box takes the focus, which can bring this function back in for the same edit.
    // The flag keeps a second box from opening on top of the first.
    if (keep == nullptr || keep->showingMsg == 0) {
      if (keep != nullptr) keep->showingMsg = 1;
      local_ErrMsg(info, record, edit);
      if (keep != nullptr) keep->showingMsg = 0;
    }
    local_Restore(info, record, edit, true);
    uiSetUpDateMsgInfo(info, 1, nullptr, record);
    return 2;
  }
  // For texts this points into text or encoded, so both blocks must live until the write is over;
  // they are freed at the end.
  DWORD_PTR value = 0;
  WCHAR* encoded = nullptr;
  if (isText) {
    if ((edit->flags & UI_ED_ENCODED) != 0 && text != nullptr && *text != 0 &&
        qzlib_EncodeOrDecodeData(QZLIB_ENCODE, text, &encoded))
      value = reinterpret_cast<DWORD_PTR>(encoded);
    else
      value = reinterpret_cast<DWORD_PTR>(text);
  } else {
    NumFormat f = local_Format(edit);
    const long long stored = local_Convert(info, d->id, d->type, 1, number, &f);
    // An invalid number travels as one above the maximum; one that would wrap
    // into the range when stored is refused here instead.
    LONG minimum = 0, maximum = 0;
    uiGetMinMax(info, record, &minimum, &maximum);
    if (got == 2 && (!local_FitsType(d->type, stored) || stored <= maximum)) {
      local_Restore(info, record, edit, true);
      uiSetUpDateMsgInfo(info, 1, nullptr, record);
      return 2;
    }
    // Going through DWORD keeps a negative number to its 32 bits: -5 travels as 0xFFFFFFFB with
    // the upper half zero.
    value = static_cast<DWORD_PTR>(static_cast<DWORD>(static_cast<LONG>(stored)));
  }
  if (keep != nullptr && isText) {
    local_Replace(&keep->committed, reinterpret_cast<const WCHAR*>(value));
    local_Replace(&keep->raw, text);
  }
  int answer = 1;
  if (edit->check != nullptr) {
    // The procedure may replace the value through the pointer. 1 goes on to the write, 2 refuses
    // and returns the focus, and other answers stop without touching the display.
    const int c = edit->check(info, info->message, record, edit, checkFlag, &value);
    if (c == 2) {
      local_Restore(info, record, edit, true);
      answer = 2;
    } else if (c != 1) {
      answer = 0;
    }
  }
  if (answer == 1) {
    WORD* changed = nullptr;
    const int rc = uiSetRightData(info, record, d, d->type, value, &changed);
    // After a successful write the changed list is passed to uiSetUpDateMsgInfo and not freed
    // here; on the other results it is freed at once. An equal value counts as success and needs
    // no refresh.
    if (rc == UI_SETDATA_WRITTEN) {
      uiSetUpDateMsgInfo(info, 1, changed, record);
    } else {
      if (changed != nullptr) GlobalFree(changed);
      if (rc != UI_SETDATA_EQUAL) {
        if (keep != nullptr && isText) {
          // The refused text is not the committed one.
          uiGetDmIdData(info, record);
          local_Replace(&keep->committed, reinterpret_cast<const WCHAR*>(d->value));
        }
        // The stored value is shown again after a refusal and after an error, but only a refusal
        // pulls the focus back and reports 2.
        local_Restore(info, record, edit, rc == UI_SETDATA_REFUSED);
        if (rc == UI_SETDATA_REFUSED) answer = 2;
      }
    }
  }
  if (encoded != nullptr) GlobalFree(encoded);
  if (text != nullptr) GlobalFree(text);
  return answer;
}

namespace {

// EN_CHANGE: the length guard, and for texts the write of every accepted change.
void local_EnChange(MsgInfo* info, const UiIdTbl* record, const EditInfo* edit, int kind) {
  // Without a keep block the page is not set up yet or already left, so the change is not the
  // user's typing.
  UiEditKeep* keep = local_Keep(info, record);
  if (keep == nullptr || keep->settingText != 0) return;
  const bool isText = (edit->flags & UI_ED_TEXT) != 0;
  int limit = static_cast<int>(edit->maxLength);
  LONG minimum = 0, maximum = 0;
  // For texts the smaller of maxLength and the setting's maximum counts: 255 and 32 give 32. For
  // numbers the maximum is a value, not a length, and is left out.
  if (isText && uiGetMinMax(info, record, &minimum, &maximum) && maximum < limit) limit = maximum;
  WCHAR* text = nullptr;
  // Ignores an EN_CHANGE raised while uiCom_IsValidText works on the control, which would
  // otherwise enter this function again.
  keep->settingText = 1;
  const int rc = uiCom_IsValidText(info->dlg, record->ctlId, limit, keep->raw, &text, kind);
  keep->settingText = 0;
  if (rc != 0 || text == nullptr) {
    if (text != nullptr) GlobalFree(text);
    return;
  }
  if (isText) {
    DmData* d = uiGetNowDmData(info->dlg, record);
    if (d != nullptr) {
      DWORD_PTR value = reinterpret_cast<DWORD_PTR>(text);
      WCHAR* encoded = nullptr;
      if ((edit->flags & UI_ED_ENCODED) != 0 && *text != 0 && qzlib_EncodeOrDecodeData(QZLIB_ENCODE, text, &encoded))
        value = reinterpret_cast<DWORD_PTR>(encoded);
      WORD* changed = nullptr;
      const int w = uiSetRightData(info, record, d, CDM_TYPE_STRING, value, &changed);
      if (w == UI_SETDATA_WRITTEN) {
        // raw moves on only after a write, so it remains the last text the setting accepted.
        local_Replace(&keep->raw, text);
        uiSetUpDateMsgInfo(info, 1, changed, record);
      } else if (changed != nullptr) {
        GlobalFree(changed);
      }
      if (encoded != nullptr) GlobalFree(encoded);
    }
    // For texts this flag asks for the full check at each change; flag 1 makes the rules apply
    // whatever checkFlags says. It runs only while the edit has the focus, and checking stops it
    // from nesting.
    if ((edit->flags & UI_ED_MMINCH) != 0 && keep->checking == 0 && GetFocus() == uiFrame_Item(info->dlg, record)) {
      keep->checking = 1;
      uiEditKillChange(info, record, edit, 1);
      keep->checking = 0;
    }
  } else {
    // Numbers are only remembered here; they are checked and written when the edit is left or
    // validated, since a half-typed number may lie outside the limits.
    local_Replace(&keep->raw, text);
  }
  GlobalFree(text);
}

const EditInfo* local_EditOf(const void* typeTable) {
  const auto* t = static_cast<const UiEditTable*>(typeTable);
  return t != nullptr ? t->info : nullptr;
}

}  // namespace

LRESULT uiEdit(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
               const void* typeTable) {
  const EditInfo* edit = local_EditOf(typeTable);
  if (info == nullptr || record == nullptr || edit == nullptr) return 0;
  HWND control = uiFrame_Item(info->dlg, record);
  switch (message) {
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr == nullptr) return 0;
      if (hdr->code == PSN_SETACTIVE) {
        SendMessageW(control, EM_LIMITTEXT, edit->maxLength, 0);
        // The order matters: with the old block gone the EN_CHANGE from showing the value is
        // ignored, and the new block then copies the text just shown.
        uiEdit_FreeKeep(info, record);
        uiEditSetNowDataToControl(info, record, edit, 4);
        uiEdit_SetUpKeep(info, record, edit, 4);
        return 0;
      }
      if (hdr->code == PSN_KILLACTIVE) {
        int rc = 0;
        // Cancelling skips the check, so a bad text cannot hold the user in the dialog. Otherwise
        // a refusal returns 1, which keeps the page active.
        if (uiFrame_ButtonKind(info) != static_cast<INT>(UI_BTN_CANCEL))
          rc = uiEditKillChange(info, record, edit, UI_CHK_KILLACTIVE);
        uiEdit_FreeKeep(info, record);
        return rc == 2 ? 1 : 0;
      }
      if (hdr->code == PSN_RESET || hdr->code == PSN_APPLY) uiEdit_FreeKeep(info, record);
      return 0;
    }
    case WM_COMMAND: {
      const WORD code = HIWORD(static_cast<DWORD>(wParam));
      if (code == EN_CHANGE) {
        local_EnChange(info, record, edit, 4);
      } else if (code == EN_KILLFOCUS) {
        UiEditKeep* keep = local_Keep(info, record);
        // Skipped while a spin step runs, because that step writes the value itself, and while a
        // refusing edit takes the focus back.
        if ((keep == nullptr || keep->spinning == 0) && !t_refocusing)
          uiEditKillChange(info, record, edit, UI_CHK_KILLFOCUS);
      }
      return 0;
    }
    case UI_WM_UPDATE: {
      UiEditKeep* keep = local_Keep(info, record);
      if ((edit->flags & UI_ED_TEXT) != 0 && keep != nullptr) {
        // The edit whose own change caused the update is left alone; setting its text again would
        // move the caret while the user types.
        if (info->updatingRecord == record) return 1;
        const DmData* d = uiGetNowDmData(info->dlg, record);
        if (d != nullptr) local_Replace(&keep->committed, reinterpret_cast<const WCHAR*>(d->value));
      }
      return uiEditSetNowDataToControl(info, record, edit, 4);
    }
    case UI_WM_VALIDATE: return uiEditKillChange(info, record, edit, UI_CHK_VALIDATE) == 2 ? 1 : 0;
    case UI_WM_CANCEL: return uiEditSetNowDataToControl(info, record, edit, 4);
    default: return 0;
  }
}

// ---- spin partner ---------------------------------------------------------------------

namespace {

// Partners share the very same dspInfo array: the pointers are compared, not the contents, so two
// equal but separate arrays do not match. The first match in table order wins, and null means
// there is no partner.
const UiIdTbl* local_Partner(MsgInfo* info, const UiIdTbl* record, DWORD type) {
  int count = 0;
  const UiIdTbl* table = uiFrame_Table(info->dlg, info->dlgNo, &count);
  for (int r = 0; table != nullptr && r < count; ++r)
    if (table[r].dspInfo == record->dspInfo && table[r].type == type && &table[r] != record) return &table[r];
  return nullptr;
}

LONG local_Shown(MsgInfo* info, const UiIdTbl* editRecord, const DmData* d, DWORD scale) {
  const LONG v = cdmDmConvertINT(d->type, &d->value);
  if (editRecord != nullptr) {
    NumFormat f = local_Format(local_EditOf(editRecord->typeTable));
    return local_Convert(info, d->id, d->type, 2, v, &f);
  }
  // Without an edit only the spin's own scale applies; the flags are 0, so no mm/inch conversion
  // takes place.
  NumFormat f{0, 0, scale};
  return local_Convert(info, d->id, d->type, 2, v, &f);
}

void local_SpinShow(MsgInfo* info, const UiIdTbl* record, const UiSpinTable* table) {
  const DmData* d = uiGetNowDmData(info->dlg, record);
  if (d == nullptr) return;
  const UiIdTbl* edit = local_Partner(info, record, UI_CT_EDIT);
  // UDM_SETPOS carries the position in 16 bits, and local_SpinVscroll reads it back as a signed
  // SHORT.
  SendMessageW(uiFrame_Item(info->dlg, record), UDM_SETPOS, 0,
               MAKELPARAM(static_cast<WORD>(local_Shown(info, edit, d, table != nullptr ? table->scale : 0)), 0));
  WORD action = 0;
  uiCheckFuncConst(info->dlg, record, &action);
}

// Applies the distance the spin moved, not its position, to the number in the edit, so typing not
// yet written is kept: with 10 stored, 25 typed and a step to 11 the result is 26. Returns 0 when
// the value was written, else 1.
int local_SpinVscroll(MsgInfo* info, WPARAM wParam, const UiIdTbl* record, const UiSpinTable*) {
  const UiIdTbl* editRec = local_Partner(info, record, UI_CT_EDIT);
  DmData* d = uiGetNowDmData(info->dlg, record);
  if (editRec == nullptr || d == nullptr) return 1;
  const EditInfo* edit = local_EditOf(editRec->typeTable);
  LONG minimum = 0, maximum = 0;
  if (edit == nullptr || !uiGetMinMax(info, editRec, &minimum, &maximum)) return 1;
  LONG pos = static_cast<SHORT>(HIWORD(static_cast<DWORD>(wParam)));
  const LONG current = local_Shown(info, editRec, d, 0);
  HWND editWindow = uiFrame_Item(info->dlg, editRec);
  SetFocus(editWindow);
  LONG typed = 0;
  // Read with checkFlag 0; a result other than 1 means the typed text is not used and the step
  // starts from the stored value.
  const int got = uiEditGetInputData(info, editRec, edit, 0, &typed, nullptr);
  NumFormat f = local_Format(edit);
  const LONG lo = local_Convert(info, d->id, d->type, 2, minimum, &f);
  f = local_Format(edit);
  const LONG hi = local_Convert(info, d->id, d->type, 2, maximum, &f);
  // At a limit the spin cannot move, although a differing typed number could. With 1 stored as the
  // minimum and 25 typed, a step down reports 1; pos becomes 0 and 25 becomes 24. Between the
  // limits pos stays, and the typed number is written as it is.
  if (pos == current) {
    if (got != 1 || typed == current) {
      uiEditSetNowDataToControl(info, editRec, edit, 4);
      return 1;
    }
    if (current <= lo)
      pos = current - 1;
    else if (current >= hi)
      pos = current + 1;
  }
  const bool typedOk = got == 1 && typed >= lo && typed <= hi;
  long long next = static_cast<long long>(typedOk ? typed : current) + (pos - current);
  if (next < lo) next = lo;
  if (next > hi) next = hi;
  f = local_Format(edit);
  long long stored = local_Convert(info, d->id, d->type, 1, static_cast<LONG>(next), &f);
  // Clamped a second time in the setting's own units, because converting back can round a value
  // just past a limit.
  if (stored < minimum) stored = minimum;
  if (stored > maximum) stored = maximum;
  DWORD_PTR value = static_cast<DWORD_PTR>(static_cast<DWORD>(static_cast<LONG>(stored)));
  if (edit->check != nullptr && edit->check(info, info->message, editRec, edit, 0, &value) != 1) {
    // The null table is fine here: its scale is used only for a spin without a partner edit, and
    // this one has one.
    local_SpinShow(info, record, nullptr);
    uiEditSetNowDataToControl(info, editRec, edit, 4);
    return 1;
  }
  WORD* changed = nullptr;
  const int rc = uiSetRightData(info, record, d, d->type, value, &changed);
  if (rc == UI_SETDATA_WRITTEN) {
    uiSetUpDateMsgInfo(info, 1, changed, record);
    return 0;
  }
  if (changed != nullptr) GlobalFree(changed);
  local_SpinShow(info, record, nullptr);
  uiEditSetNowDataToControl(info, editRec, edit, 4);
  return 1;
}

}  // namespace

LRESULT uiSpin(MsgInfo* info, UINT message, WPARAM wParam, LPARAM lParam, const UiIdTbl* record,
               const void* typeTable) {
  const auto* table = static_cast<const UiSpinTable*>(typeTable);
  if (info == nullptr || record == nullptr) return 0;
  HWND spin = uiFrame_Item(info->dlg, record);
  switch (message) {
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr == nullptr || hdr->code != PSN_SETACTIVE) return 0;
      LONG minimum = 0, maximum = 0;
      const UiIdTbl* edit = local_Partner(info, record, UI_CT_EDIT);
      if (uiGetMinMax(info, edit != nullptr ? edit : record, &minimum, &maximum)) {
        const DmData* d = uiGetNowDmData(info->dlg, record);
        LONG lo = minimum, hi = maximum;
        if (d != nullptr) {
          // The limits are converted on copies, so the real entry keeps its value. Type LONG makes
          // them read as signed 32-bit numbers, which preserves a negative minimum whatever the
          // setting's type is.
          DmData a = *d, b = *d;
          a.value = static_cast<DWORD_PTR>(static_cast<DWORD>(minimum));
          b.value = static_cast<DWORD_PTR>(static_cast<DWORD>(maximum));
          a.type = b.type = CDM_TYPE_LONG;
          lo = local_Shown(info, edit, &a, table != nullptr ? table->scale : 0);
          hi = local_Shown(info, edit, &b, table != nullptr ? table->scale : 0);
        }
        // UDM_SETRANGE expects the upper limit in the low word and the lower limit in the high
        // word.
        SendMessageW(spin, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(hi), static_cast<WORD>(lo)));
      }
      local_SpinShow(info, record, table);
      return 0;
    }
    case WM_VSCROLL: {
      const UiIdTbl* editRec = local_Partner(info, record, UI_CT_EDIT);
      HWND editWindow = editRec != nullptr ? uiFrame_Item(info->dlg, editRec) : nullptr;
      // A read-only or missing edit blocks the step before anything is changed.
      if (editWindow == nullptr || (GetWindowLongW(editWindow, GWL_STYLE) & ES_READONLY) != 0) return 1;
      if (LOWORD(static_cast<DWORD>(wParam)) != SB_THUMBPOSITION) return 1;
      auto* keep = static_cast<UiEditKeep*>(uiTabGetCtlKeepDataX(info, 0, static_cast<DWORD>(editRec->ctlId)));
      if (keep != nullptr) keep->spinning = 1;
      const int rc = local_SpinVscroll(info, wParam, record, table);
      // Looked up again instead of reusing the pointer, since messages handled during the step may
      // have freed or replaced the block.
      keep = static_cast<UiEditKeep*>(uiTabGetCtlKeepDataX(info, 0, static_cast<DWORD>(editRec->ctlId)));
      if (keep != nullptr) keep->spinning = 0;
      return rc;
    }
    case UI_WM_UPDATE: local_SpinShow(info, record, table); return 0;
    default: return 0;
  }
}
