// Paper and form matching.
#include "core/devmode/cdm_paper.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/common/qzlib_util.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_handler.h"
#include "core/devmode/kvtdevmode.h"
#include "core/devmode/paper_internal.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "platform/base/format.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/spooler/spooler.h"
#include "platform/system/resource.h"

namespace {

// Passed to the read and write calls and to cdm_DevmodeHolds alike, so the size check and the
// access concern the same field.
constexpr WORD kFormNameId = 0x0013;
constexpr WORD kCustomPaperId = 262;  // the device description's custom-size paper

// dmFormName copied out of its field: at most 32 characters, always terminated.
struct FormName {
  // One element more than the field can hold, all zero, so a name that fills all 32 characters
  // still ends in a terminator.
  WCHAR text[CDM_FORMNAME_CHARS + 1] = {};
};

// The paper fields of a devmode.
struct PaperFields {
  // Signed as in the public devmode. A negative size becomes 0x8000 or more when it is cast to
  // WORD for a search key, and local_SearchSamePaper_NT then treats the sizes as unusable.
  SHORT length = 0;
  SHORT width = 0;
  SHORT size = 0;
  FormName name;
};

// Fails when the value cannot be read; an empty name is a success. The terminator is not written,
// so out must come in zero-filled or the tail of an older name would remain.
bool local_ReadFormName(const BYTE* devmode, std::size_t devmodeBytes, FormName* out) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  // The value comes back as an address held in an integer, so zero is a null pointer and must be
  // refused before the loop reads through it.
  if (cdm_ReadValue(kFormNameId, devmode, devmodeBytes, nullptr, &type, &size, &value) != DDM_OK || value == 0)
    return false;
  // The field may lie at any alignment and need not be terminated.
  const auto* field = reinterpret_cast<const BYTE*>(value);
  for (int i = 0; i < CDM_FORMNAME_CHARS; ++i) {
    WCHAR c = 0;
    std::memcpy(&c, field + i * 2, 2);
    if (c == 0) break;
    out->text[i] = c;
  }
  return true;
}

// All four fields must be readable. The numbers are stored after the last read succeeds, so a
// failure leaves length, width and size at what they were.
bool local_ReadPaperFields(const BYTE* devmode, std::size_t devmodeBytes, PaperFields* f) {
  DWORD length = 0, width = 0, size = 0;
  if (!cdm_GetNumber(0x0009, devmode, devmodeBytes, nullptr, &length) ||
      !cdm_GetNumber(0x000A, devmode, devmodeBytes, nullptr, &width) ||
      !cdm_GetNumber(0x0008, devmode, devmodeBytes, nullptr, &size) ||
      !local_ReadFormName(devmode, devmodeBytes, &f->name))
    return false;
  f->length = static_cast<SHORT>(length);
  f->width = static_cast<SHORT>(width);
  f->size = static_cast<SHORT>(size);
  return true;
}

// dmFormName holds 32 characters with its terminator: a longer name is cut.
bool local_WriteFormName(BYTE* devmode, std::size_t devmodeBytes, const WCHAR* name) {
  // The whole field is built zero-filled, which supplies the terminator. A null name therefore
  // writes an empty one, and a 40-character name keeps its first 31.
  WCHAR text[CDM_FORMNAME_CHARS] = {};
  if (name != nullptr)
    for (int i = 0; i < CDM_FORMNAME_CHARS - 1 && name[i] != 0; ++i) text[i] = name[i];
  const WCHAR* p = text;
  // cdm_SetValue is not told how large the devmode is, so this check must come first; without it a
  // short devmode could be written past its end.
  if (!cdm_DevmodeHolds(kFormNameId, devmodeBytes)) return false;
  return cdm_SetValue(kFormNameId, devmode, nullptr, 0xFFFFFFFF, CDM_TYPE_STRING, &p) == 1;
}

// Copies at most limit characters. GPTR zeroes the block, so the extra element is already the
// terminator. The caller owns the copy and releases it with GlobalFree; null means null text or a
// failed allocation.
WCHAR* local_Dup(const WCHAR* text, std::size_t limit) {
  if (text == nullptr) return nullptr;
  const std::size_t n = u16_nlen(text, limit);
  auto* copy = static_cast<WCHAR*>(GlobalAlloc(GPTR, (n + 1) * sizeof(WCHAR)));
  if (copy != nullptr && n != 0) std::memcpy(copy, text, n * sizeof(WCHAR));
  return copy;
}

// Refills a record that owns its name. The old name is freed first, so r->name must be null or
// come from GlobalAlloc, and name must not be r's own text. The sizes arrive by value, which lets
// callers pass r's own width and length. If the copy fails, the numbers are set but the name is
// null and the result is false.
bool local_SetRecord(CdmPaperRecord* r, WORD number, WORD width, WORD length, const WCHAR* name) {
  cdmPaperRecordFree(r);
  r->number = number;
  r->width = width;
  r->length = length;
  if (name == nullptr || name[0] == 0) return true;  // an empty name is none
  r->name = local_Dup(name, CDM_FORMNAME_CHARS);
  return r->name != nullptr;
}

// Whether the key size lies within the device's custom-size range (bounds included).
bool local_InCustomRange(Finfo* finfo, WORD width, WORD length) {
  // A device without the custom-size paper has no range, so no size fits it.
  WORD minW = 0, minL = 0, maxW = 0, maxL = 0;
  if (cdmGetPaperSize(finfo, kCustomPaperId, &minW, &minL, &maxW, &maxL) != 1) return false;
  return width >= minW && width <= maxW && length >= minL && length <= maxL;
}

bool local_FormsPapersOn(Finfo* finfo, const BYTE* printerData) {
  return PapDat_IsEnableFormDBSupport(finfo, printerData) != 0;
}

// Exactly 1 counts as set. A value that cannot be read, or any other number, is taken as off.
bool local_FlagOf(const BYTE* devmode, std::size_t devmodeBytes, WORD id) {
  DWORD v = 0;
  return cdm_GetNumber(id, devmode, devmodeBytes, nullptr, &v) == 1 && v == 1;
}

// The custom flag: setting 0x0549, else the custom-size flag 0x0533, of the
// first of the two devmodes that is the driver's own.
BOOL local_CustomFlag(Finfo* finfo, const BYTE* input, std::size_t inputBytes, const BYTE* output,
                      std::size_t outputBytes, const BYTE* printerData) {
  // The input is tried first and the output is looked at when the input is not the driver's own.
  // The flags are never mixed from both devmodes.
  const BYTE* own = nullptr;
  std::size_t ownBytes = 0;
  if (cdm_IsDevmode(finfo, input, inputBytes, printerData) == 1) {
    own = input;
    ownBytes = inputBytes;
  } else if (output != nullptr && cdm_IsDevmode(finfo, output, outputBytes, printerData) == 1) {
    own = output;
    ownBytes = outputBytes;
  }
  if (own == nullptr) return FALSE;
  // A setting 0x0549 that is off or unreadable does not decide the matter; 0x0533 of the same
  // devmode is then asked.
  if (local_FlagOf(own, ownBytes, 0x0549)) return TRUE;
  return local_FlagOf(own, ownBytes, 0x0533) ? TRUE : FALSE;
}

}  // namespace

// Takes a record whose name came from GlobalAlloc; one that borrows a buffer must not be passed
// here. The record is reset afterwards, so a second call finds a null name and does no harm.
void cdmPaperRecordFree(CdmPaperRecord* record) {
  if (record == nullptr) return;
  if (record->name != nullptr) GlobalFree(record->name);
  *record = CdmPaperRecord{};
}

// Gives the sheet size range of a paper: the imageable bounds plus the margins of both sides. With
// imageableLower.x 900, marginLower.x 50 and marginUpper.x 60 the minimum width is 1010. Each
// output pointer may be null, and on failure none is written.
int cdmGetPaperSize(Finfo* finfo, WORD paperId, WORD* minWidth, WORD* minLength, WORD* maxWidth, WORD* maxLength) {
  if (finfo == nullptr || finfo->main == nullptr) return 0;
  void* record = nullptr;
  if (ddd_GetDataByIDX(DDD_READ_BRIEF, finfo->main, finfo->companion, 10, paperId, 0, &record) != DDD_OK) return 0;
  const auto* paper = static_cast<const DddPaper*>(record);
  // Added as DWORD so that the margins cannot wrap while being summed; the final cast keeps the
  // low 16 bits.
  const DWORD marginX = static_cast<DWORD>(paper->marginLower.x) + paper->marginUpper.x;
  const DWORD marginY = static_cast<DWORD>(paper->marginLower.y) + paper->marginUpper.y;
  if (minWidth) *minWidth = static_cast<WORD>(paper->imageableLower.x + marginX);
  if (minLength) *minLength = static_cast<WORD>(paper->imageableLower.y + marginY);
  if (maxWidth) *maxWidth = static_cast<WORD>(paper->imageableUpper.x + marginX);
  if (maxLength) *maxLength = static_cast<WORD>(paper->imageableUpper.y + marginY);
  // The record belongs to this call and is released with the same number, 10, it was read with.
  // paper points into it, so the sizes must be copied out before this.
  ddd_Free(&record, 10);
  return 1;
}

int cdmCheckDmPaperUser(WORD paperNumber, SHORT length, SHORT width) {
  return paperNumber == CDM_PAPER_USER && length > 0 && width > 0 ? 1 : 0;
}

// ---- User-defined papers ------------------------------------------------------------

int cdmSearchDefineId(WORD paperNumber, WORD* widthId, WORD* lengthId, WORD* nameId, WCHAR* defaultName) {
  // The slot is added to three bases that lie 20 apart: slot 2 gives 0x1703, 0x1717 and 0x172B.
  // More than 20 slots would make the width ids run into the length ids.
  const WORD slot = qzLib_GetUsrDefPapIndex(paperNumber);
  if (slot == QZLIB_NOT_FOUND) return 0;
  if (widthId) *widthId = static_cast<WORD>(0x1701 + slot);
  if (lengthId) *lengthId = static_cast<WORD>(0x1715 + slot);
  if (nameId) *nameId = static_cast<WORD>(0x1729 + slot);
  // The ids are already written at this point, so a caller must test the result and not the ids.
  if (defaultName != nullptr && !qzLib_GetUsrDefPap_DefaultName(slot, defaultName)) return 0;
  return 1;
}

namespace {

// The stored name of slot i (at most the field's 15 characters), or an empty text.
std::u16string local_StoredDefineName(const BYTE* printerData, WORD slot) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  if (printerData == nullptr ||
      ddm_GetValue(static_cast<WORD>(0x1729 + slot), nullptr, printerData, &type, &size, &value) != DDM_OK ||
      value == 0)
    return {};
  constexpr int kNameChars = 15;
  std::u16string name;
  const auto* field = reinterpret_cast<const BYTE*>(value);
  for (int i = 0; i < kNameChars; ++i) {
    WCHAR c = 0;
    std::memcpy(&c, field + i * 2, 2);
    if (c == 0) break;
    name.push_back(c);
  }
  return name;
}

}  // namespace

// Fills the record from the printer data. Its name borrows nameBuffer, or is null without one, so
// it lives no longer than that buffer and must not go to cdmPaperRecordFree. An earlier name is
// overwritten without being freed: pass a record that owns none.
int cdmSearchDefineInfo(const BYTE* printerData, WORD paperNumber, CdmPaperRecord* record, WCHAR* nameBuffer,
                        int nameChars) {
  WORD widthId = 0, lengthId = 0;
  if (record == nullptr || printerData == nullptr ||
      cdmSearchDefineId(paperNumber, &widthId, &lengthId, nullptr, nullptr) != 1)
    return 0;
  DWORD width = 0, length = 0;
  if (!cdm_GetNumber(widthId, nullptr, 0, printerData, &width) ||
      !cdm_GetNumber(lengthId, nullptr, 0, printerData, &length))
    return 0;
  record->number = paperNumber;
  record->width = static_cast<WORD>(width);
  record->length = static_cast<WORD>(length);
  record->name = nullptr;
  if (nameBuffer != nullptr && nameChars > 0) {
    u16_copy(nameBuffer, static_cast<std::size_t>(nameChars),
             local_StoredDefineName(printerData, qzLib_GetUsrDefPapIndex(paperNumber)));
    record->name = nameBuffer;
  }
  return 1;
}

// Tests whether the text begins with a user-defined paper's name, not whether it equals one,
// because cdmGetDefinePaperName puts the size after the name: a stored "Card" is found in "Card
// 100 x 148 mm". Mode 1 compares the stored names, mode 2 the default ones; another mode matches
// nothing.
int cdmSearchDefineFormName(const BYTE* printerData, const WCHAR* name, int mode) {
  if (name == nullptr) return 0;
  const std::u16string_view text = u16_view(name);
  for (WORD slot = 0; slot < QZLIB_USRDEF_COUNT; ++slot) {
    std::u16string prefix;
    if (mode == 1) {
      prefix = local_StoredDefineName(printerData, slot);
    } else if (mode == 2) {
      WCHAR buf[QZLIB_USRDEF_NAME_CCH] = {};
      if (qzLib_GetUsrDefPap_DefaultName(slot, buf)) prefix = buf;
    }
    // An empty stored name names no paper: it would begin every text.
    if (!prefix.empty() && text.substr(0, prefix.size()) == prefix) return 1;
  }
  return 0;
}

// ---- Searches -----------------------------------------------------------------------

int cdmIsFormDataInDDD(Finfo* finfo, HANDLE printer, CdmPaperRecord* result) {
  // The record is both key and answer. A hit in the first walk leaves it as it is; a hit in the
  // second replaces its number, sizes and name with those of the printer's form.
  if (finfo == nullptr || result == nullptr) return 0;
  // A device paper of the same size and name.
  bool known = false;
  if (result->name != nullptr) {
    paper_WalkChoices(finfo, [&](const DddPaper* paper, WORD) {
      // known is assigned afresh for each paper, so the walk has to end on the first true; going
      // on would overwrite the hit.
      known = paper != nullptr &&
              cdddIsSamePaperSize(paper->paperLower.x, paper->paperLower.y, result->width, result->length) &&
              paper_SameName(paper->name.text, result->name);
      return known;
    });
    if (known) return 1;
  }
  // Else a device paper of the same size named like one of the printer's forms.
  PaperForms forms;
  if (forms.load(printer) != FORM_OK) return 0;
  bool replaced = false;
  bool failed = false;
  paper_WalkChoices(finfo, [&](const DddPaper* paper, WORD) {
    if (paper == nullptr || paper->name.text == nullptr ||
        !cdddIsSamePaperSize(paper->paperLower.x, paper->paperLower.y, result->width, result->length))
      return false;
    for (DWORD f = 0; f < forms.count; ++f) {
      if (!paper_SameName(forms.at(f)->pName, paper->name.text)) continue;
      // This frees the old name and changes the sizes the walk compares with, so the walk must end
      // here whether or not the copy succeeded. Form numbers count from 1, hence f + 1.
      replaced = local_SetRecord(result, static_cast<WORD>(f + 1), forms.width(f), forms.length(f), forms.at(f)->pName);
      failed = !replaced;
      return true;
    }
    return false;
  });
  return replaced && !failed ? 1 : 0;
}

// Finds one printer form by name or by number; a size search is refused here and belongs to
// cdmFormSearchBySize. An empty name is refused too, so it cannot match a form by accident.
int cdmFormSearch(Finfo* finfo, const BYTE*, std::size_t, const BYTE* printerData, HANDLE printer, WORD kind, WORD,
                  const CdmPaperRecord* key, CdmPaperRecord* result) {
  if (key == nullptr || result == nullptr) return 0;
  if (kind == CDM_SEARCH_NAME && (key->name == nullptr || key->name[0] == 0)) return 0;
  if (kind != CDM_SEARCH_NAME && kind != CDM_SEARCH_NUMBER) return 0;
  PaperForms forms;
  if (forms.load(printer) != FORM_OK || forms.count == 0) return 0;
  // The count doubles as the "not found" mark, and the loop stops once hit differs from it, so the
  // first match wins. Key number 3 ends with hit 2, stored as number 3 again.
  DWORD hit = forms.count;
  for (DWORD f = 0; f < forms.count && hit == forms.count; ++f) {
    if (kind == CDM_SEARCH_NAME ? paper_SameName(forms.at(f)->pName, key->name) : f + 1 == key->number) hit = f;
  }
  if (hit == forms.count) return 0;
  if (!local_SetRecord(result, static_cast<WORD>(hit + 1), forms.width(hit), forms.length(hit), forms.at(hit)->pName))
    return 0;
  // With form support on, the form is accepted without asking the device description. Otherwise
  // cdmIsFormDataInDDD decides, and it may put another form of the same size into result.
  if (local_FormsPapersOn(finfo, printerData) || cdmIsFormDataInDDD(finfo, printer, result) == 1) return 1;
  // A form the device does not know is still printable as a custom size.
  if (local_InCustomRange(finfo, result->width, result->length))
    return local_SetRecord(result, CDM_PAPER_USER, result->width, result->length, nullptr) ? 1 : 0;
  // Empties the record so that a rejected form is not left behind as if it were the answer.
  cdmPaperRecordFree(result);
  return 0;
}

namespace {

// Among the forms of the key's size: by number, then by name, then the first
// the device description knows.
int cdmFormSearchFromPaperInfo(Finfo* finfo, const BYTE* printerData, HANDLE printer, const PaperForms& forms,
                               const std::vector<DWORD>& sameSize, WORD mask, const CdmPaperRecord* key,
                               CdmPaperRecord* result) {
  // Loads a form into result and keeps it if the device knows it, else empties the record for the
  // next try. key must therefore be a separate record that does not share result's name.
  auto known = [&](DWORD f) {
    if (!local_SetRecord(result, static_cast<WORD>(f + 1), forms.width(f), forms.length(f), forms.at(f)->pName))
      return false;
    if (cdmIsFormDataInDDD(finfo, printer, result) == 1) return true;
    cdmPaperRecordFree(result);
    return false;
  };
  // With same-size forms numbered 4 and 8 and key number 8, form 8 is tried before form 4. If the
  // device does not know it, the name pass and then the list order decide.
  if ((mask & CDM_SEARCH_NUMBER) != 0)
    for (DWORD f : sameSize)
      if (f + 1 == key->number && known(f)) return 1;
  // A name that begins with a stored user-defined paper name skips this pass, so it is not matched
  // to a form by name. The pass below still runs.
  if ((mask & CDM_SEARCH_NAME) != 0 && key->name != nullptr && key->name[0] != 0 &&
      cdmSearchDefineFormName(printerData, key->name, 1) == 0)
    for (DWORD f : sameSize)
      if (paper_SameName(forms.at(f)->pName, key->name) && known(f)) return 1;
  for (DWORD f : sameSize)
    if (known(f)) return 1;
  return 0;
}

}  // namespace

int cdmFormSearchBySize(Finfo* finfo, const BYTE*, std::size_t, const BYTE* printerData, HANDLE printer, WORD mask,
                        const CdmPaperRecord* key, CdmPaperRecord* result) {
  if (key == nullptr || result == nullptr) return 0;
  PaperForms forms;
  std::vector<DWORD> sameSize;
  // A failed load is not the end: the list stays empty and the custom range is still tried with
  // the key's own size.
  if (forms.load(printer) == FORM_OK)
    for (DWORD f = 0; f < forms.count; ++f)
      if (cdddIsSamePaperSize(forms.width(f), forms.length(f), key->width, key->length)) sameSize.push_back(f);
  if (!sameSize.empty() &&
      cdmFormSearchFromPaperInfo(finfo, printerData, printer, forms, sameSize, mask, key, result) == 1)
    return 1;
  if (local_InCustomRange(finfo, key->width, key->length))
    return local_SetRecord(result, CDM_PAPER_USER, key->width, key->length, nullptr) ? 1 : 0;
  return 0;
}

// Picks which searches run and in what order, from the paper fields marked in inputFields, the
// key's number and the custom flag. Returns 1 with result filled, and result then owns its name.
int local_SearchSamePaper_NT(Finfo* finfo, const BYTE* input, std::size_t inputBytes, const BYTE* printerData,
                             HANDLE printer, const CdmPaperRecord* key, CdmPaperRecord* result, DWORD inputFields,
                             BOOL customFlag) {
  if (key == nullptr || result == nullptr) return 0;
  DWORD fields = inputFields;
  if ((fields & CDM_PAPER_FIELDS) == 0) return 0;
  // The sizes were signed in the devmode: -1 arrives here as 0xFFFF. Both must lie in 1 to 0x7FFF,
  // or neither size is used.
  const bool sizes = key->width > 0 && key->length > 0 && key->width < 0x8000 && key->length < 0x8000;
  // Takes the key over as it stands, without looking at the forms or the device's custom range.
  auto custom = [&]() {
    if (!sizes) return 0;
    return local_SetRecord(result, key->number, key->width, key->length, key->name) ? 1 : 0;
  };

  WORD order[3] = {CDM_SEARCH_SIZE, CDM_SEARCH_NUMBER, CDM_SEARCH_NAME};
  // The custom flag moves size to the end for a numbered paper. Since a size search ends the loop,
  // number and name get their turn only in this order.
  if (key->number != CDM_PAPER_USER && customFlag) {
    order[0] = CDM_SEARCH_NUMBER;
    order[1] = CDM_SEARCH_NAME;
    order[2] = CDM_SEARCH_SIZE;
  }
  const bool customSizesOn = qzLib_IsEnableDPCustomPaperSize(nullptr, printerData) != 0;
  // A user paper has three outcomes. With custom sizes off and usable sizes, it is searched by
  // size alone. With them on and both size fields marked, the key is the answer. With them on and
  // a size field unmarked, the number is searched and custom() is the fallback in the loop.
  if (key->number == CDM_PAPER_USER) {
    if (!customSizesOn) {
      if (sizes) fields = DM_PAPERLENGTH | DM_PAPERWIDTH;
    } else if ((fields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH)) {
      return custom();
    } else {
      fields = DM_PAPERSIZE;
    }
  }
  WORD mask = 0;
  if ((fields & DM_PAPERSIZE) != 0) mask |= CDM_SEARCH_NUMBER;
  if ((fields & DM_FORMNAME) != 0) mask |= CDM_SEARCH_NAME;
  // One marked size field is enough, but both key sizes must be usable, since the comparison needs
  // the pair.
  if ((fields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) != 0 && sizes) mask |= CDM_SEARCH_SIZE;

  for (WORD kind : order) {
    if ((mask & kind) == 0) continue;
    // The size search has the last word, found or not. Number and name still count inside it,
    // because the mask lets them choose among forms of equal size.
    if (kind == CDM_SEARCH_SIZE)
      return cdmFormSearchBySize(finfo, input, inputBytes, printerData, printer, mask, key, result);
    if (cdmFormSearch(finfo, input, inputBytes, printerData, printer, kind, mask, key, result) == 1) return 1;
    if (kind == CDM_SEARCH_NUMBER && customSizesOn && key->number == CDM_PAPER_USER) return custom();
  }
  return 0;
}

// ---- Writing the match ----------------------------------------------------------------

int cdmPaperInfoDefaultSet(Finfo*, BYTE* devmode, std::size_t devmodeBytes, const BYTE*, HANDLE printer) {
  // Copies paper size, length, width and form name from the printer's own devmode. The field flags
  // of the target are not touched. Returns 0 at the first failure, and values copied before it
  // stay written.
  if (devmode == nullptr || printer == nullptr) return 0;
  DWORD needed = 0;
  // The first call has no buffer and is expected to fail; it serves to report the size needed. Its
  // return value is ignored for that reason, and needed is tested instead.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return 0;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return 0;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (info->pDevMode == nullptr) return 0;
  // The stored devmode is read only within what it claims and what came back.
  const auto* stored = reinterpret_cast<const BYTE*>(info->pDevMode);
  if (stored < buffer.data() || stored >= buffer.data() + buffer.size()) return 0;
  const std::size_t available = static_cast<std::size_t>(buffer.data() + buffer.size() - stored);
  std::vector<BYTE> publicPart(KVTDM_PUBLIC_SIZE, 0);
  // kvtdm_ClaimedSize reads the size fields, so they must lie inside the buffer before it is
  // called below. Whatever a short devmode does not cover stays zero in publicPart.
  if (available < KVTDM_SIZE_FIELDS_END) return 0;
  std::memcpy(publicPart.data(), stored, std::min({available, kvtdm_ClaimedSize(stored), KVTDM_PUBLIC_SIZE}));
  PaperFields f;
  DWORD value = 0;
  if (!cdm_GetNumber(0x0008, publicPart.data(), publicPart.size(), nullptr, &value) ||
      !cdm_PutNumber(0x0008, devmode, devmodeBytes, nullptr, value) ||
      !cdm_GetNumber(0x0009, publicPart.data(), publicPart.size(), nullptr, &value) ||
      !cdm_PutNumber(0x0009, devmode, devmodeBytes, nullptr, value) ||
      !cdm_GetNumber(0x000A, publicPart.data(), publicPart.size(), nullptr, &value) ||
      !cdm_PutNumber(0x000A, devmode, devmodeBytes, nullptr, value) ||
      !local_ReadFormName(publicPart.data(), publicPart.size(), &f.name) ||
      !local_WriteFormName(devmode, devmodeBytes, f.name.text))
    return 0;
  return 1;
}

// Finds the paper the input asks for and writes it to the output, or back into the input when
// output is null. Without a match an output is left alone and 1 is returned, while an input being
// changed in place gets the printer's default paper.
int cdmCheckAndModifyPaper(Finfo* finfo, BYTE* output, std::size_t outputBytes, BYTE* input, std::size_t inputBytes,
                           const BYTE* printerData, HANDLE printer, DWORD inputFields) {
  PaperFields in;
  if (input == nullptr || !local_ReadPaperFields(input, inputBytes, &in)) return 0;
  const BOOL customFlag = local_CustomFlag(finfo, input, inputBytes, output, outputBytes, printerData);
  // The key borrows its name from in, which is on the stack: it must not outlive in or be given to
  // cdmPaperRecordFree. result owns its name and is freed on both paths.
  CdmPaperRecord key{static_cast<WORD>(in.size), static_cast<WORD>(in.width), static_cast<WORD>(in.length),
                     in.name.text};
  CdmPaperRecord result;
  const int found =
      local_SearchSamePaper_NT(finfo, input, inputBytes, printerData, printer, &key, &result, inputFields, customFlag);
  BYTE* target = output != nullptr ? output : input;
  const std::size_t targetBytes = output != nullptr ? outputBytes : inputBytes;
  if (found != 1) {
    cdmPaperRecordFree(&result);
    if (output == nullptr) return cdmPaperInfoDefaultSet(finfo, input, inputBytes, printerData, printer);
    return 1;
  }
  DWORD fields = 0;
  // The chain stops at the first failure, and the flags are written after all values, so they do
  // not announce a paper that was only partly stored. A null name leaves the target's old form
  // name text in place.
  bool ok = cdm_PutNumber(0x0009, target, targetBytes, nullptr, result.length) &&
            cdm_PutNumber(0x000A, target, targetBytes, nullptr, result.width) &&
            cdm_PutNumber(0x0008, target, targetBytes, nullptr, result.number) &&
            (result.name == nullptr || local_WriteFormName(target, targetBytes, result.name)) &&
            cdm_GetNumber(0x0006, target, targetBytes, nullptr, &fields);
  if (ok) {
    // The target's other flags are kept. For a match that became CDM_PAPER_USER from inputFields
    // DM_FORMNAME, the name flag is added here and removed again below, and both size flags are
    // set, so a leftover name is not taken as valid.
    fields |= inputFields & (DM_FORMNAME | DM_PAPERSIZE);
    if (customFlag) fields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    if (result.number == CDM_PAPER_USER) {
      fields &= ~DM_FORMNAME;
      fields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    }
    ok = cdm_PutNumber(0x0006, target, targetBytes, nullptr, fields) == 1;
  }
  cdmPaperRecordFree(&result);
  return ok ? 1 : 0;
}

// Turns the devmode's paper number into a name, stores it and searches by that name, changing the
// devmode in place. The name comes from the user-defined slots, else from the printer's forms or,
// without form support, from the device description. A number without a name gives 0 before
// anything is written.
int cdmConvertPaperSize_NT(Finfo* finfo, HANDLE printer, BYTE* devmode, std::size_t devmodeBytes,
                           const BYTE* printerData) {
  DWORD paper = 0, fields = 0;
  if (!cdm_GetNumber(0x0008, devmode, devmodeBytes, nullptr, &paper) ||
      !cdm_GetNumber(0x0006, devmode, devmodeBytes, nullptr, &fields))
    return 0;
  const auto number = static_cast<WORD>(paper);
  // A user paper is described by its sizes and not by a name, so it goes on with the field flags
  // it already has.
  if (number == CDM_PAPER_USER)
    return cdmCheckAndModifyPaper(finfo, nullptr, 0, devmode, devmodeBytes, printerData, printer, fields);

  std::u16string name;
  WCHAR defaultName[QZLIB_USRDEF_NAME_CCH] = {};
  if (cdmSearchDefineId(number, nullptr, nullptr, nullptr, defaultName) == 1) {
    name = defaultName;
  } else if (PapDat_IsSupportFormDBPapers(finfo)) {
    if (WCHAR* formName = GetFormNameByID(printer, number)) {
      name = formName;
      // The returned name belongs to this call, so it is copied into the string before being
      // freed.
      GlobalFree(formName);
    }
  } else {
    paper_WalkChoices(finfo, [&](const DddPaper* p, WORD value) {
      // The walk ends at the matching number even if that paper has no name; the empty name is
      // then turned into a failure below.
      if (value != number) return false;
      if (p != nullptr && p->name.text != nullptr) name = p->name.text;
      return true;
    });
  }
  if (name.empty() || !local_WriteFormName(devmode, devmodeBytes, name.c_str())) return 0;
  // DM_FORMNAME alone keeps the number and sizes still in the devmode out of the search; a match
  // overwrites them.
  return cdmCheckAndModifyPaper(finfo, nullptr, 0, devmode, devmodeBytes, printerData, printer, DM_FORMNAME);
}

// ---- Display name ---------------------------------------------------------------------

namespace {

// The fallback serves for a null module and for a string that is missing or empty, as LoadStringW
// returns 0 for these.
std::u16string local_String(HINSTANCE module, UINT id, std::u16string_view fallback) {
  WCHAR text[256] = {};
  if (module != nullptr && LoadStringW(module, id, text, 256) > 0) return text;
  return std::u16string(fallback);
}

// Each "%s" of the format takes the next argument and "%1s".."%9s" the one
// they number; "%%" is a percent sign and any other character stands as it
// is, so a resource text cannot ask for an argument that is not there.
std::u16string local_Substitute(std::u16string_view format, const std::u16string* args, int count) {
  std::u16string out;
  // Counts the plain "%s" only. Numbered ones do not advance it: "%2s x %1s" with 210 and 297
  // gives "297 x 210", and a "%s" after that would still take 210.
  int next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
      if (next < count) out += args[next++];
      ++i;
    } else if (format[i] == u'%' && i + 2 < format.size() && format[i + 1] >= u'1' && format[i + 1] <= u'9' &&
               format[i + 2] == u's') {
      // The numbered form of the resource file's strings ("%1s").
      const int n = format[i + 1] - u'1';
      // A number beyond the arguments adds nothing, but its three characters are skipped all the
      // same: two here and one by the loop.
      if (n < count) out += args[n];
      i += 2;
    } else if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'%') {
      out += u'%';
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::u16string local_Decimal(DWORD v) {
  WCHAR buf[16] = {};
  wnsprintfW(buf, 16, u"%u", v);
  return buf;
}

// Millimetres are cut, not rounded: 2159 tenths give "215". For inches, whole 8 and fraction 5
// read "8.5" in the short form and "8.05" otherwise, where the padded zero keeps the value right.
std::u16string local_SizeText(WORD tenthsMM, int inches, int sizeTextMode) {
  if (!inches) return local_Decimal(tenthsMM / 10u);
  const LONG hundredths = qzlib_MMToInch(tenthsMM);
  LONG whole = 0, fraction = 0;
  // One decimal in the short form, two otherwise.
  qzlib_SeparatePaperSize(sizeTextMode != 0 ? 1 : 0, hundredths, &whole, &fraction);
  WCHAR buf[32] = {};
  wnsprintfW(buf, 32, sizeTextMode != 0 ? u"%u.%u" : u"%u.%02u", static_cast<DWORD>(whole),
             static_cast<DWORD>(fraction));
  return buf;
}

}  // namespace

// Builds the name, a separator and the size: "Card" with 1000 by 1480 tenths and the fallback
// texts gives "Card 100 x 148 mm". Without a name the text starts with the separator. The caller
// frees the result with GlobalFree; null means a null record or a failed allocation.
WCHAR* cdmGetDefinePaperName(HINSTANCE module, WORD, int inches, const CdmPaperRecord* record, int sizeTextMode) {
  if (record == nullptr) return nullptr;
  const std::u16string sizes[2] = {local_SizeText(record->width, inches, sizeTextMode),
                                   local_SizeText(record->length, inches, sizeTextMode)};
  const std::u16string format = inches ? local_String(module, 9247, u"%s x %s in") : local_String(module, 703, u"%s x %s mm");
  std::u16string text = record->name != nullptr ? std::u16string(u16_view(record->name)) : std::u16string();
  text += local_String(module, 2009, u" ");
  text += local_Substitute(format, sizes, 2);
  // The extra element is zeroed by GPTR and serves as the terminator, so the copy below moves the
  // characters alone.
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (text.size() + 1) * sizeof(WCHAR)));
  if (out != nullptr) std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
  return out;
}
