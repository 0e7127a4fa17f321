/*
 * Maps setting IDs to handlers and answers what a setting's default is, whether a value is valid
 * and which choices it offers. An ID is looked up in two steps, range row to list and list to
 * entry, and the entry's record holds a fixed value or a handler function with a mask of modes.
 * Handlers share one signature: the mode selects the question, and CdmHandlerParam carries the
 * input and the place for the answer. Where no record applies, the device description is asked.
 * The tables are built at compile time; the driver version override is the one piece of mutable
 * state.
 */
#include "core/devmode/cdm_handler.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/common/stamp_record.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_devmode.h"
#include "core/devmode/cdm_selectparam.h"
#include "core/devmode/papdat.h"
#include "core/devmode/dm_devmode.h"
#include "core/devmode/dm_tables.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_value.h"
#include "platform/base/unicode.h"
#include "platform/gdi/gdi.h"

namespace {

// ---- Value helpers of the handlers -------------------------------------------

int local_SetNumber(CdmValue* out, WORD type, DWORD number) {
  // The old contents of out are overwritten without being released, so out must not own a block on
  // entry. The same holds for the two helpers below.
  if (out == nullptr) return 0;
  *out = CdmValue{};
  out->type = type;
  out->size = cdm_TypeSize(type);
  out->number = number;
  return 1;
}

// A wide string copied into a zeroed block of blockBytes bytes (at most
// blockBytes/2 - 1 characters kept).
int local_SetString(CdmValue* out, std::u16string_view text, std::size_t blockBytes) {
  if (out == nullptr) return 0;
  *out = CdmValue{};
  auto* block = static_cast<WCHAR*>(std::calloc(1, blockBytes));
  if (block == nullptr) return 0;
  // blockBytes must be at least 2, or the subtraction wraps around. A block of 64 bytes keeps 64 /
  // 2 - 1 = 31 characters, and calloc has already put the terminator behind them.
  const std::size_t n = std::min(text.size(), blockBytes / 2 - 1);
  if (n > 0) std::memcpy(block, text.data(), n * sizeof(WCHAR));
  out->type = CDM_TYPE_STRING;
  // The size covers the text and its terminator, not the block: two characters in a 64-byte block
  // give 6.
  out->size = static_cast<DWORD>(n * 2 + 2);
  out->block = block;
  out->origin = CDM_ORIGIN_DRIVER;
  return 1;
}

// The font is copied to the heap because cdmDmIdDefaultDataFree releases blocks of this origin
// with std::free; a pointer to the caller's local variable would not survive the return.
int local_SetLogFont(CdmValue* out, const LOGFONTW& font) {
  if (out == nullptr) return 0;
  *out = CdmValue{};
  auto* block = static_cast<LOGFONTW*>(std::calloc(1, sizeof(LOGFONTW)));
  if (block == nullptr) return 0;
  *block = font;
  out->type = CDM_TYPE_LOGFONT;
  out->size = sizeof(LOGFONTW);
  out->block = block;
  out->origin = CDM_ORIGIN_DRIVER;
  return 1;
}

// Keeps the low 16 bits and reads them as signed: 0xFFFF becomes -1 and so fails the tests for a
// positive value.
SHORT local_Short(const CdmHandlerParam* p) { return static_cast<SHORT>(p->value & 0xFFFF); }
DWORD local_Dword(const CdmHandlerParam* p) { return static_cast<DWORD>(p->value & 0xFFFFFFFF); }

// In both modes p->value holds a candidate value. Several handlers ask the device description in
// the strict mode and settle for a plain range test in the lenient one.
bool local_IsCheck(WORD mode) { return mode == CDM_MODE_CHECK || mode == CDM_MODE_LENIENT; }

// The default header and footer font (sizes and names from the resource file).
LOGFONTW local_DefaultHeaderLogFont() {
  LOGFONTW f{};
  SetDefaultHeaderLogFont(&f);
  return f;
}

// ---- Handlers ----------------------------------------------------------------

int cdmDeviceName(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  // Without a name there is no default. cdmSetDefaultData and cdmResetToDefault pass null and
  // therefore return 0 for 0x0001, while cdm_SetDefaultDevmode hands on the name it was given.
  if (mode != CDM_MODE_DEFAULT || p->deviceName == nullptr) return 0;
  return local_SetString(p->out, p->deviceName, 64);
}

int cdmSpecVersion(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  if (mode == CDM_MODE_DEFAULT) return local_SetNumber(p->out, CDM_TYPE_WORD, KVTDM_SPEC_VERSION);
  if (mode == CDM_MODE_CHECK) return static_cast<WORD>(p->value) == KVTDM_SPEC_VERSION ? 1 : 0;
  return 0;
}

int cdmDevmodeSize(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  if (mode == CDM_MODE_DEFAULT) return local_SetNumber(p->out, CDM_TYPE_WORD, KVTDM_DM_SIZE);
  if (mode != CDM_MODE_CHECK) return 0;
  const WORD v = static_cast<WORD>(p->value);
  // The default writes the first of these sizes, but a devmode that carries one of the other two
  // must also pass the identity test in cdm_IsDevmode.
  return v == KVTDM_DM_SIZE || v == KVTDM_APP_SIZE || v == KVTDM_DM_SIZE_SHORT ? 1 : 0;
}

int cdmDriverExtra(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  if (mode == CDM_MODE_DEFAULT) return local_SetNumber(p->out, CDM_TYPE_WORD, KVTDM_DRIVER_EXTRA);
  if (mode != CDM_MODE_CHECK) return 0;
  const WORD v = static_cast<WORD>(p->value);
  return v == KVTDM_DRIVER_EXTRA || v == KVTDM_DRIVER_EXTRA_EXT ? 1 : 0;
}

int cdmFields(Finfo* finfo, WORD mode, WORD, CdmHandlerParam* p) {
  if (mode != CDM_MODE_DEFAULT) return 0;
  DWORD fields = 0;
  // Selector 1 picks the supported fields for the running Windows version. On an unknown version
  // this fails, and the default of 0x0006 fails with it.
  if (cdmGetFields(finfo, &fields, 1) != 1) return 0;
  return local_SetNumber(p->out, CDM_TYPE_DWORD, fields);
}

int cdmOrientation(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  // No default is given here. The record's mask leaves that mode out, so cdmGetDefaultData takes
  // the orientation from the device description.
  if (!local_IsCheck(mode)) return 0;
  const SHORT v = local_Short(p);
  return v == 1 || v == 2 ? 1 : 0;
}

CdmSelectParam* local_Select(CdmHandlerParam* p) {
  return p != nullptr ? static_cast<CdmSelectParam*>(p->selectItem) : nullptr;
}

// The papers of the forms database when the printer takes its papers from
// there, else the device description's paper choices.
int cdmPaperSize(Finfo* finfo, WORD mode, WORD id, CdmHandlerParam* p) {
  if (mode == CDM_MODE_CHECK) return cdm_DddSearchItem(finfo, id, static_cast<DWORD>(local_Short(p)));
  CdmSelectParam* sel = local_Select(p);
  if (sel == nullptr || finfo == nullptr) return 0;
  const bool forms = PapDat_IsSupportFormDBPapers(finfo) != 0;
  if (mode == CDM_MODE_ITEMINFO) {
    WORD field = 0, error = 0;
    DWORD items = 0;
    WCHAR* name = nullptr;
    DddOption* option = nullptr;
    // The device description is asked even when the forms database supplies the papers, because
    // the field kind and the function name come from it; only the count is replaced below.
    if (!cdddGetSelectItemInfo(finfo, id, &field, &items, &name, &option, &error)) return 0;
    int count = static_cast<int>(items);
    if (forms) {
      WORD n = 0;
      if (PapDat_getPaperNum(finfo, &n, PAPDAT_COUNT_ALL) != PAPDAT_OK) {
        // option is already held at this point, so this early return has to release it as well.
        cdddSelectItemInfoFree(option);
        return 0;
      }
      count = n;
    }
    cdmSetParamSelectItemInfoData(field, count, -1, sel);
    int i = 0;
    // Copied while option is still held, since name came from the same call. The loop stops at
    // CDM_SEL_FUNCNAME_CHARS and the terminator may land on that index, so funcName needs one
    // element more than that.
    for (; name != nullptr && name[i] != 0 && i < CDM_SEL_FUNCNAME_CHARS; ++i) sel->funcName[i] = name[i];
    sel->funcName[i] = 0;
    // Tells a missing function name from an empty one, as funcName is an empty string in both
    // cases.
    sel->hasFuncName = name != nullptr;
    cdddSelectItemInfoFree(option);
    return 1;
  }
  if (mode != CDM_MODE_ITEM) return 0;
  if (forms) {
    const WCHAR* name = nullptr;
    WORD paperId = 0;
    // Both lookups must succeed, or the choice would have a name without its paper ID. The
    // database takes itemIndex as it is.
    if (PapDat_getPaperInfoByIndex(finfo, static_cast<WORD>(p->itemIndex), PAPDAT_NAME, &name) != PAPDAT_OK ||
        PapDat_getPaperInfoByIndex(finfo, static_cast<WORD>(p->itemIndex), PAPDAT_PAPERID, &paperId) != PAPDAT_OK)
      return 0;
    return cdmSetParamSelectItemListData(0, p->itemIndex, name, static_cast<DWORD_PTR>(paperId), CDM_TYPE_SHORT, sel);
  }
  DddGUIData* data = nullptr;
  WORD error = 0;
  // The device description is asked with itemIndex + 1, so choice 0 asks for item 1.
  if (!cdddGetSelectItemData(finfo, id, static_cast<WORD>(p->itemIndex + 1), &data, &error)) return 0;
  WORD value = 0;
  // Two bytes are taken because the setting is a 16-bit one. An item without a value is listed
  // with 0.
  if (data->value != nullptr) std::memcpy(&value, data->value, 2);
  // data->name is used here, so data can be released only after this call.
  const int rc = cdmSetParamSelectItemListData(0, p->itemIndex, data->name, value, CDM_TYPE_SHORT, sel);
  cdddSelectItemDataFree(&data);
  return rc;
}

// The face names of the desktop's fonts, each once.
std::vector<std::u16string> local_FaceNames() {
  std::vector<std::u16string> names;
  // Without a display context the result is an empty list, which the callers treat as no choices
  // and not as an error.
  HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  if (dc == nullptr) return names;
  EnumFontFamiliesW(
      dc, nullptr,
      [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM param) -> int {
        auto* out = reinterpret_cast<std::vector<std::u16string>*>(param);
        std::u16string face(font->lfFaceName);
        // EnumFontFamiliesW goes on as long as the callback returns 1, so a face already in the
        // list is passed over without ending the enumeration.
        for (const auto& n : *out)
          if (n == face) return 1;
        out->push_back(face);
        return 1;
      },
      reinterpret_cast<LPARAM>(&names));
  DeleteDC(dc);
  return names;
}

int local_FaceNameChoices(WORD mode, CdmHandlerParam* p) {
  CdmSelectParam* sel = local_Select(p);
  if (sel == nullptr) return 0;
  const std::vector<std::u16string> names = local_FaceNames();
  if (mode == CDM_MODE_ITEMINFO) return cdmSetParamSelectItemInfoData(CDM_SEL_LIST, static_cast<int>(names.size()), -1, sel);
  // The fonts are enumerated anew on each call, so an index taken from an earlier count is tested
  // against the list as it is now.
  if (p->itemIndex < 0 || static_cast<std::size_t>(p->itemIndex) >= names.size()) return 0;
  const WCHAR* face = names[p->itemIndex].c_str();
  return cdmSetParamSelectItemListData(0, p->itemIndex, face, reinterpret_cast<DWORD_PTR>(face), CDM_TYPE_STRING, sel);
}

int cdmPaperLength(Finfo* finfo, WORD mode, WORD, CdmHandlerParam* p) {
  WORD w = 0, h = 0;
  // Length and width are both taken from the same default paper, here its height and in
  // cdmPaperWidth its width, so the two defaults belong together.
  if (mode != CDM_MODE_DEFAULT || cdm_DddDefaultPaperSize(finfo, &w, &h) != 1) return 0;
  return local_SetNumber(p->out, CDM_TYPE_SHORT, h);
}

int cdmPaperWidth(Finfo* finfo, WORD mode, WORD, CdmHandlerParam* p) {
  WORD w = 0, h = 0;
  if (mode != CDM_MODE_DEFAULT || cdm_DddDefaultPaperSize(finfo, &w, &h) != 1) return 0;
  return local_SetNumber(p->out, CDM_TYPE_SHORT, w);
}

int cdmScale(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  return local_IsCheck(mode) && local_Short(p) > 0 ? 1 : 0;
}

int cdmCopies(Finfo* finfo, WORD mode, WORD, CdmHandlerParam* p) {
  switch (mode) {
    case CDM_MODE_DEFAULT:
      return local_SetNumber(p->out, CDM_TYPE_SHORT, 1);
    case CDM_MODE_CHECK: {
      const WORD v = static_cast<WORD>(p->value);
      // The strict test reads the value as unsigned and compares it with the device's maximum. The
      // lenient one below ignores the device and reads it as signed, so 0xFFFF is 65535 here but
      // -1 there.
      return v >= 1 && v <= cdm_DddMaxCopies(finfo) ? 1 : 0;
    }
    case CDM_MODE_LENIENT:
      return local_Short(p) > 0 ? 1 : 0;
    case CDM_MODE_ITEMINFO:
      // Copies are offered as a range and not as a list: three items are announced, and
      // cdmSetParamSelectItemMaxMinData gets the limits together with the index of the item asked
      // for.
      return cdmSetParamSelectItemInfoData(CDM_SEL_RANGE, 3, -1, local_Select(p));
    case CDM_MODE_ITEM:
      return cdmSetParamSelectItemMaxMinData(1, cdm_DddMaxCopies(finfo), 1, CDM_TYPE_SHORT, p->itemIndex,
                                             local_Select(p));
    default:
      return 0;
  }
}

int cdmDefaultSource(Finfo* finfo, WORD mode, WORD id, CdmHandlerParam* p) {
  // The record's mask has no strict mode, so cdmCheckValue asks the device description itself and
  // does not come through this line. cdmDuplex is arranged in the same way.
  if (mode == CDM_MODE_CHECK) return cdm_DddSearchItem(finfo, id, static_cast<DWORD>(local_Short(p)));
  if (mode == CDM_MODE_LENIENT) return local_Short(p) > 0 ? 1 : 0;
  return 0;
}

int cdmColor(Finfo* finfo, WORD mode, WORD, CdmHandlerParam* p) {
  if (local_IsCheck(mode)) {
    const SHORT v = local_Short(p);
    return v == 1 || v == 2 ? 1 : 0;
  }
  if (mode != CDM_MODE_DEFAULT) return 0;
  // Monochrome only when both the colour mode and the colour capability default to 1.
  CdmValue colorMode, capability;
  // Neither ID has a record, so both calls go to the device description and cannot lead back into
  // this handler. Replacements from the pre-configuration file count too, as they are applied in
  // cdmGetDefaultData.
  const int rcMode = cdmGetDefaultData(finfo, 0x010E, &colorMode, nullptr, p->build);
  const int rcCap = cdmGetDefaultData(finfo, 0x0159, &capability, nullptr, p->build);
  const bool mono = rcMode == 1 && rcCap == 1 && colorMode.number == 1 && capability.number == 1;
  cdmDmIdDefaultDataFree(0x010E, &colorMode);
  cdmDmIdDefaultDataFree(0x0159, &capability);
  // Tested after both values are released, so a failure of one does not leak the other. Result 2
  // is no failure: a model without one of these defaults gets 2, colour.
  if (rcMode == -1 || rcCap == -1) return 0;
  return local_SetNumber(p->out, CDM_TYPE_SHORT, mono ? 1 : 2);
}

int cdmDuplex(Finfo* finfo, WORD mode, WORD id, CdmHandlerParam* p) {
  if (mode == CDM_MODE_CHECK) return cdm_DddSearchItem(finfo, id, static_cast<DWORD>(local_Short(p)));
  if (mode == CDM_MODE_LENIENT) {
    const SHORT v = local_Short(p);
    return v >= 1 && v <= 3 ? 1 : 0;
  }
  return 0;
}

int cdmTTOption(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  const SHORT v = local_Short(p);
  return local_IsCheck(mode) && v >= 1 && v <= 4 ? 1 : 0;
}

int cdmCollate(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  const SHORT v = local_Short(p);
  return local_IsCheck(mode) && (v == 0 || v == 1) ? 1 : 0;
}

int cdmFormName(Finfo* finfo, WORD mode, WORD, CdmHandlerParam* p) {
  if (mode != CDM_MODE_DEFAULT) return 0;
  WCHAR* name = cdm_DddDefaultPaperName(finfo);
  if (name == nullptr) return 0;
  // local_SetString makes its own copy of at most 31 characters, which is why name can be freed
  // right after it.
  const int rc = local_SetString(p->out, name, 64);
  std::free(name);
  return rc;
}

// Windows 95 and NT 4 take every ICM value; the others a range. 0 when the system is unknown.
int local_IcmCheck(DWORD value, DWORD last) {
  WORD os = 0;
  if (cdm_GetOsKind(&os) != 1) return 0;
  if (os == 0x0101 || os == 0x0201) return 1;
  // With last = 4 a value of 5 is refused on Windows 2000 but was already accepted above on NT 4.
  // Zero is refused wherever the range applies.
  return value >= 1 && value <= last ? 1 : 0;
}

int cdmIcmMethod(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  if (mode == CDM_MODE_DEFAULT) return local_SetNumber(p->out, CDM_TYPE_DWORD, 1);
  if (local_IsCheck(mode)) return local_IcmCheck(local_Dword(p), 4);
  return 0;
}

int cdmIcmIntent(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  if (local_IsCheck(mode)) return local_IcmCheck(local_Dword(p), 3);
  return 0;
}

int cdmDitherType(Finfo* finfo, WORD mode, WORD id, CdmHandlerParam* p) {
  if (mode == CDM_MODE_CHECK) return cdm_DddSearchItem(finfo, id, local_Dword(p));
  // Any value passes the lenient check. This works although the record's mask is 0, because
  // cdmCheckValue consults the mask for the strict mode only.
  if (mode == CDM_MODE_LENIENT) return 1;
  return 0;
}

// Zero means not set, and the build's own version is used. The variable is shared by the whole
// process and has no lock.
WORD g_devmodeDriverVersion = 0;

int cdmDriverVersion(Finfo*, WORD mode, WORD id, CdmHandlerParam* p) {
  // The override applies to the devmode's 0x0102 and not to 0x200B in the printer data. Default
  // and check use the same version, so a block filled before the override changes can fail the
  // check afterwards.
  const WORD version = id == 0x0102 && g_devmodeDriverVersion != 0 ? g_devmodeDriverVersion
                                                                    : kvtdm_DriverVersion(p->build);
  if (mode == CDM_MODE_DEFAULT) return local_SetNumber(p->out, CDM_TYPE_WORD, version);
  if (mode == CDM_MODE_CHECK) return static_cast<WORD>(p->value) == version ? 1 : 0;
  return 0;
}

int cdmModelName(Finfo* finfo, WORD mode, WORD, CdmHandlerParam* p) {
  if (mode != CDM_MODE_DEFAULT && mode != CDM_MODE_CHECK) return 0;
  WCHAR* model = cdm_DddModelName(finfo);
  if (model == nullptr) return 0;
  int rc = 0;
  if (mode == CDM_MODE_DEFAULT) {
    rc = local_SetString(p->out, model, KVTDM_MODEL_NAME_CHARS * 2);
  } else {
    // The stored name is read within its 32-character field only.
    const auto* value = reinterpret_cast<const WCHAR*>(p->value);
    // The extra element stays zero, so a field filled to its last character without a terminator
    // still ends properly for cdmCompare.
    WCHAR stored[KVTDM_MODEL_NAME_CHARS + 1] = {};
    if (value != nullptr) {
      for (int i = 0; i < KVTDM_MODEL_NAME_CHARS && value[i] != 0; ++i) stored[i] = value[i];
      const WCHAR* a = stored;
      const WCHAR* b = model;
      // For strings cdmCompare takes the addresses of the two pointers, hence the locals a and b.
      rc = cdmCompare(CDM_TYPE_STRING, &a, &b) == 0 ? 1 : 0;
    }
  }
  std::free(model);
  return rc;
}

// Choice 0 is "no stamp" (string 426), then one choice per stored stamp name.
int cdmStampNameList(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  if (mode == CDM_MODE_DEFAULT) return local_SetString(p->out, u"", 66);
  CdmSelectParam* sel = local_Select(p);
  if (sel == nullptr || sel->enumList == nullptr || (mode != CDM_MODE_ITEMINFO && mode != CDM_MODE_ITEM)) return 0;
  std::vector<const WCHAR*> names;
  // The names stand one after another, each with its terminator, and an empty name ends the list.
  // For "A", "BC" and the end mark the steps are 2 and 3 characters, and then the loop stops.
  for (const WCHAR* n = sel->enumList; *n != 0; n += lstrlenW(n) + 1) names.push_back(n);
  if (mode == CDM_MODE_ITEMINFO)
    return cdmSetParamSelectItemInfoData(CDM_SEL_LIST, static_cast<int>(names.size()) + 1, -1, sel);
  if (p->itemIndex == 0) {
    // Zeroed beforehand, so the name is an empty string if nothing is loaded into it.
    WCHAR none[CDM_SEL_ITEMNAME_CHARS + 1] = {};
    cdm_LoadResourceString(426, none, CDM_SEL_ITEMNAME_CHARS + 1);
    return cdmSetParamSelectItemListData(0, 0, none, reinterpret_cast<DWORD_PTR>(u""), CDM_TYPE_STRING, sel);
  }
  // The index may equal the number of names, because choice 0 is not among them. With two names
  // the choices are 0 to 2: index 2 takes names[1] and index 3 is refused.
  if (p->itemIndex < 0 || static_cast<std::size_t>(p->itemIndex) > names.size()) return 0;
  const WCHAR* name = names[p->itemIndex - 1];
  return cdmSetParamSelectItemListData(0, p->itemIndex, name, reinterpret_cast<DWORD_PTR>(name), CDM_TYPE_STRING, sel);
}

int cdmFaceName(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  if (mode == CDM_MODE_DEFAULT) return local_SetString(p->out, u"", 64);
  if (mode == CDM_MODE_ITEMINFO || mode == CDM_MODE_ITEM) return local_FaceNameChoices(mode, p);
  return 0;
}

int cdmHeaderLogFont(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  return mode == CDM_MODE_DEFAULT ? local_SetLogFont(p->out, local_DefaultHeaderLogFont()) : 0;
}

int cdmHeaderFaceName(Finfo*, WORD mode, WORD, CdmHandlerParam* p) {
  if (mode == CDM_MODE_ITEMINFO || mode == CDM_MODE_ITEM) return local_FaceNameChoices(mode, p);
  if (mode != CDM_MODE_DEFAULT) return 0;
  // The name is taken from the same font that cdmHeaderLogFont returns, so the defaults of 0x0165
  // and 0x0166 agree.
  const LOGFONTW f = local_DefaultHeaderLogFont();
  return local_SetString(p->out, f.lfFaceName, 64);
}

// The device description describes user-defined sizes as one paper, the
// custom size 256 of the paper-size setting; every slot starts from its size.
constexpr DWORD kUserDefinedPaper = 256;

int cdmDefineWidth(Finfo* finfo, WORD mode, WORD, CdmHandlerParam* p) {
  WORD w = 0, h = 0;
  // All 20 width IDs share this handler. It does not look at the ID, so each slot starts with the
  // same width.
  if (mode != CDM_MODE_DEFAULT || cdm_DddPaperSize(finfo, kUserDefinedPaper, &w, &h) != 1) return 0;
  return local_SetNumber(p->out, CDM_TYPE_WORD, w);
}

int cdmDefineLength(Finfo* finfo, WORD mode, WORD, CdmHandlerParam* p) {
  WORD w = 0, h = 0;
  if (mode != CDM_MODE_DEFAULT || cdm_DddPaperSize(finfo, kUserDefinedPaper, &w, &h) != 1) return 0;
  return local_SetNumber(p->out, CDM_TYPE_WORD, h);
}

int cdmDefineName(Finfo*, WORD mode, WORD id, CdmHandlerParam* p) {
  if (mode != CDM_MODE_DEFAULT) return 0;
  WCHAR name[QZLIB_USRDEF_NAME_CCH] = {};
  // The name does depend on the slot: the first name ID, 0x1729, gives index 0 and 0x172B gives 2.
  // If the ID range in local_RecordFor moves, this base has to move with it.
  if (!qzLib_GetUsrDefPap_DefaultName(static_cast<WORD>(id - 0x1729), name)) return 0;
  return local_SetString(p->out, name, 32);  // at most 15 characters (30 bytes) and a terminator
}

// ---- Records and lists ---------------------------------------------------------

constexpr CdmFixedDefault kStructVersion = {1, CDM_TYPE_WORD, 0xFFFFFFFF, KVTDM_STRUCT_VERSION};
// The leading 1 is the flag cdmGetDefaultData tests before it uses a fixed value, and 0xFFFFFFFF
// is replaced there by the size of the type.
constexpr CdmFixedDefault kPrinterDataSize = {1, CDM_TYPE_WORD, 0xFFFFFFFF, KVTDM_PRINTERDATA_SIZE};

// For handlers that judge values but give no default; the default then comes from the device
// description.
constexpr WORD kMask2And16 = CDM_MODE_CHECK | CDM_MODE_LENIENT;

constexpr CdmHandlerRecord rDeviceName{nullptr, cdmDeviceName, CDM_MASK_ALL};
constexpr CdmHandlerRecord rSpecVersion{nullptr, cdmSpecVersion, CDM_MASK_ALL};
// One record serves 0x0003, 0x0101, 0x0701 and 0x200C. It has no function, so cdmCheckValue
// compares a stored value with the fixed one.
constexpr CdmHandlerRecord rStructVersion{&kStructVersion, nullptr, CDM_MASK_ALL};
constexpr CdmHandlerRecord rDevmodeSize{nullptr, cdmDevmodeSize, CDM_MASK_ALL};
constexpr CdmHandlerRecord rDriverExtra{nullptr, cdmDriverExtra, CDM_MASK_ALL};
constexpr CdmHandlerRecord rFields{nullptr, cdmFields, CDM_MASK_ALL};
constexpr CdmHandlerRecord rOrientation{nullptr, cdmOrientation, kMask2And16};
// Only the choices are made here, as they may come from the forms database. Default and strict
// check are left to the device description.
constexpr CdmHandlerRecord rPaperSize{nullptr, cdmPaperSize, CDM_MODE_ITEMINFO | CDM_MODE_ITEM};
constexpr CdmHandlerRecord rPaperLength{nullptr, cdmPaperLength, CDM_MASK_ALL};
constexpr CdmHandlerRecord rPaperWidth{nullptr, cdmPaperWidth, CDM_MASK_ALL};
constexpr CdmHandlerRecord rScale{nullptr, cdmScale, kMask2And16};
constexpr CdmHandlerRecord rCopies{nullptr, cdmCopies, CDM_MASK_ALL};
constexpr CdmHandlerRecord rDefaultSource{nullptr, cdmDefaultSource, CDM_MODE_LENIENT};
constexpr CdmHandlerRecord rColor{nullptr, cdmColor, CDM_MASK_ALL};
constexpr CdmHandlerRecord rDuplex{nullptr, cdmDuplex, CDM_MODE_LENIENT};
constexpr CdmHandlerRecord rTTOption{nullptr, cdmTTOption, kMask2And16};
constexpr CdmHandlerRecord rCollate{nullptr, cdmCollate, kMask2And16};
constexpr CdmHandlerRecord rFormName{nullptr, cdmFormName, CDM_MASK_ALL};
constexpr CdmHandlerRecord rIcmMethod{nullptr, cdmIcmMethod, CDM_MASK_ALL};
constexpr CdmHandlerRecord rIcmIntent{nullptr, cdmIcmIntent, kMask2And16};
constexpr CdmHandlerRecord rDitherType{nullptr, cdmDitherType, 0};
constexpr CdmHandlerRecord rDriverVersion{nullptr, cdmDriverVersion, CDM_MASK_ALL};
constexpr CdmHandlerRecord rModelName{nullptr, cdmModelName, CDM_MASK_ALL};
constexpr CdmHandlerRecord rStampNameList{nullptr, cdmStampNameList, CDM_MASK_ALL};
constexpr CdmHandlerRecord rFaceName{nullptr, cdmFaceName, CDM_MASK_ALL};
constexpr CdmHandlerRecord rHeaderLogFont{nullptr, cdmHeaderLogFont, CDM_MASK_ALL};
constexpr CdmHandlerRecord rHeaderFaceName{nullptr, cdmHeaderFaceName, CDM_MASK_ALL};
constexpr CdmHandlerRecord rDefineWidth{nullptr, cdmDefineWidth, CDM_MASK_ALL};
constexpr CdmHandlerRecord rDefineLength{nullptr, cdmDefineLength, CDM_MASK_ALL};
constexpr CdmHandlerRecord rDefineName{nullptr, cdmDefineName, CDM_MASK_ALL};
constexpr CdmHandlerRecord rPrinterDataSize{&kPrinterDataSize, nullptr, CDM_MASK_ALL};

// Null is an ordinary answer: the ID still gets its list entry, and its default and checks go to
// the device description. A new handler needs a case here as well as a record above.
constexpr const CdmHandlerRecord* local_RecordFor(WORD id) {
  switch (id) {
    case 0x0001: return &rDeviceName;
    case 0x0002: return &rSpecVersion;
    case 0x0003: return &rStructVersion;
    case 0x0004: return &rDevmodeSize;
    case 0x0005: return &rDriverExtra;
    case 0x0006: return &rFields;
    case 0x0007: return &rOrientation;
    case 0x0008: return &rPaperSize;
    case 0x0009: return &rPaperLength;
    case 0x000A: return &rPaperWidth;
    case 0x000B: return &rScale;
    case 0x000C: return &rCopies;
    case 0x000D: return &rDefaultSource;
    case 0x000F: return &rColor;
    case 0x0010: return &rDuplex;
    case 0x0011: return &rTTOption;
    case 0x0012: return &rCollate;
    case 0x0013: return &rFormName;
    case 0x0016: return &rIcmMethod;
    case 0x0017: return &rIcmIntent;
    case 0x0018:
    case 0x0019: return &rDitherType;
    case 0x0101: return &rStructVersion;
    case 0x0102: return &rDriverVersion;
    case 0x0103: return &rModelName;
    case 0x012A: return &rStampNameList;
    case 0x0131: return &rFaceName;
    case 0x0165: return &rHeaderLogFont;
    case 0x0166: return &rHeaderFaceName;
    case 0x0701: return &rStructVersion;
    case 0x200A: return &rPrinterDataSize;
    case 0x200B: return &rDriverVersion;
    case 0x200C: return &rStructVersion;
    default: break;
  }
  // Three runs of 20 IDs, one each for the widths, lengths and names of the user-defined papers.
  if (id >= 0x1701 && id <= 0x1714) return &rDefineWidth;
  if (id >= 0x1715 && id <= 0x1728) return &rDefineLength;
  if (id >= 0x1729 && id <= 0x173C) return &rDefineName;
  return nullptr;
}

// The resolution pair 0x000E covers dmPrintQuality and dmYResolution, which
// default filling therefore does not walk.
constexpr bool local_Walked(WORD id) { return id != 0x0014 && id != 0x0015; }

// N must be the exact number of walked IDs in runs. If it is too small, the constant evaluation
// fails to compile; if too large, the unused entries at the end stay in the list and
// cdm_SetDefaultDevmode would walk them as well.
template <std::size_t N>
constexpr std::array<CdmListEntry, N> local_MakeList(std::span<const DmIdRun> runs) {
  std::array<CdmListEntry, N> list{};
  std::size_t k = 0;
  for (const DmIdRun& r : runs)
    for (int id = r.first; id <= r.last; ++id)
      if (local_Walked(static_cast<WORD>(id))) list[k++] = {static_cast<WORD>(id), local_RecordFor(static_cast<WORD>(id))};
  return list;
}

constexpr auto kListPdOption = local_MakeList<79>(dm_kPdOption);
constexpr auto kListPdBitFlag = local_MakeList<32>(dm_kPdBitFlag);
constexpr auto kListPdInit = local_MakeList<74>(dm_kPdInit);
constexpr auto kListPdOther = local_MakeList<254>(dm_kPdOther);
// The public range 0x0001 to 0x0019 has 25 IDs; without 0x0014 and 0x0015 that leaves 23.
constexpr auto kListPublic = local_MakeList<23>(dm_kPublic);
constexpr auto kListPrivate1 = local_MakeList<45>(dm_kPrivate1);
constexpr auto kListPrivate2 = local_MakeList<46>(dm_kPrivate2);
constexpr auto kListPrivate3 = local_MakeList<47>(dm_kPrivate3);
constexpr auto kListPrivate4 = local_MakeList<28>(dm_kPrivate4);
constexpr auto kListPrivate5 = local_MakeList<20>(dm_kPrivate5);
constexpr auto kListBitFlag = local_MakeList<96>(dm_kBitFlag);
constexpr auto kListNonDevDat = local_MakeList<72>(dm_kNonDevDat);

// Each row gives the list index, then the first and last ID. The ranges do not overlap, so the
// order of the rows does not matter. A range can have gaps: row 5 spans 47 IDs, but its list holds
// 45.
constexpr CdmRangeRow kRanges[] = {
    {5, 0x0101, 0x012F}, {6, 0x0130, 0x015F},  {7, 0x0160, 0x018F},  {8, 0x0190, 0x01BF},
    {9, 0x01C0, 0x01D3}, {10, 0x0501, 0x0560}, {11, 0x0701, 0x0748}, {0, 0x1001, 0x110F},
    {1, 0x1201, 0x1220}, {2, 0x1401, 0x1454},  {3, 0x1601, 0x2014},  {4, 0x0001, 0x0019},
};

// The entry keeps a view of the array and no copy, so the array must have static storage, as the
// lists above do.
template <std::size_t N>
constexpr CdmListDir local_Dir(DWORD index, const std::array<CdmListEntry, N>& list, WORD kind) {
  return {index, std::span<const CdmListEntry>(list), static_cast<WORD>(N), kind};
}

// cdm_SetDefaultDevmode fills the lists in this order. The last argument is the kind, and 2 marks
// the lists that live in the printer data.
constexpr CdmListDir kLists[] = {
    local_Dir(0, kListPdOption, 2),  local_Dir(1, kListPdBitFlag, 2), local_Dir(2, kListPdInit, 2),
    local_Dir(3, kListPdOther, 2),   local_Dir(4, kListPublic, 0),    local_Dir(5, kListPrivate1, 0),
    local_Dir(6, kListPrivate2, 0),  local_Dir(7, kListPrivate3, 0),  local_Dir(8, kListPrivate4, 0),
    local_Dir(9, kListPrivate5, 0),  local_Dir(10, kListBitFlag, 0),  local_Dir(11, kListNonDevDat, 1),
};
static_assert(std::size(kLists) == CDM_LIST_COUNT);

// The OS-dependent supported-field table: flag words for Windows 95, 98/Me, NT 4, 2000 and later.
struct CdmFieldType {
  DWORD bit;
  WORD id;
  // One word per Windows version. Bits 1 and 2 are matched against the caller's selector, and bit
  // 4 makes the field depend on colour management. A word of 0 leaves the field out, as for the
  // form name on Windows 95 and 98/Me.
  WORD flags[4];
};
constexpr CdmFieldType kFieldTypes[] = {
    {DM_ORIENTATION, 0x0007, {3, 3, 3, 3}},  {DM_PAPERSIZE, 0x0008, {3, 3, 3, 3}},
    {DM_SCALE, 0x000B, {3, 3, 3, 3}},        {DM_COPIES, 0x000C, {3, 3, 3, 3}},
    {DM_DEFAULTSOURCE, 0x000D, {3, 3, 3, 3}}, {DM_PRINTQUALITY, 0x0014, {3, 3, 3, 3}},
    {DM_COLOR, 0x000F, {3, 3, 3, 3}},        {DM_DUPLEX, 0x0010, {3, 3, 3, 3}},
    {DM_YRESOLUTION, 0x0015, {3, 3, 3, 3}},  {DM_TTOPTION, 0x0011, {3, 3, 3, 3}},
    {DM_COLLATE, 0x0012, {3, 3, 3, 3}},      {DM_FORMNAME, 0x0013, {0, 0, 3, 3}},
    {DM_ICMMETHOD, 0x0016, {7, 7, 7, 7}},    {DM_ICMINTENT, 0x0017, {7, 7, 7, 7}},
    {DM_MEDIATYPE, 0x0018, {7, 7, 7, 7}},    {DM_DITHERTYPE, 0x0019, {7, 7, 7, 7}},
};

}  // namespace

std::span<const CdmRangeRow> cdm_HandlerRanges() { return kRanges; }
std::span<const CdmListDir> cdm_HandlerLists() { return kLists; }

// The output pointers may be null when the caller does not need them. Nothing is written when the
// index is unknown.
int local_GetCdmDmDataFuncTbl(DWORD index, std::span<const CdmListEntry>* list, WORD* count, WORD* kind) {
  for (const CdmListDir& d : kLists) {
    if (d.index != index) continue;
    if (list != nullptr) *list = d.list;
    if (count != nullptr) *count = d.count;
    if (kind != nullptr) *kind = d.kind;
    return 1;
  }
  return 0;
}

// For 0x0131 the row starting at 0x0130 names list 6, which is then searched for the ID. The
// result points into a constant table and must not be freed.
const CdmListEntry* cdmSerchDmDataFuncTbl(WORD id) {
  for (const CdmRangeRow& r : kRanges) {
    if (id < r.first || id > r.last) continue;
    std::span<const CdmListEntry> list;
    if (local_GetCdmDmDataFuncTbl(r.listIndex, &list, nullptr, nullptr) != 1) return nullptr;
    for (const CdmListEntry& e : list)
      if (e.id == id) return &e;
    // The ID lies in a gap of its range, as 0x0014 and 0x0015 do. No other row can match, so the
    // search ends here.
    return nullptr;
  }
  return nullptr;
}

int local_IsLocalFuncSupported(const CdmListEntry* entry, WORD mode) {
  // A null entry is allowed, so the result of cdmSerchDmDataFuncTbl can be passed on untested.
  if (entry == nullptr || entry->record == nullptr) return 0;
  return (entry->record->modeMask & mode) != 0 ? 1 : 0;
}

bool cdm_DevmodeHolds(WORD id, std::size_t devmodeBytes) {
  // Public settings need just the public part, so a devmode of 220 bytes holds 0x000C but no
  // private setting.
  if (id >= 0x0001 && id <= 0x0019) return devmodeBytes >= KVTDM_PUBLIC_SIZE;
  for (const DmRangeRow& r : dm_kRangeRows) {
    if (id < r.first || id > r.last) continue;
    if (r.kind == DM_KIND_DEVMODE) return devmodeBytes >= KVTDM_APP_SIZE;
    if (r.kind == DM_KIND_NONDEVDAT) return devmodeBytes >= KVTDM_FULL_SIZE;
    return true;  // printer data: the caller's own full block
  }
  // An ID outside the rows also gives true. The result speaks about the length alone and does not
  // prove that the ID exists.
  return true;
}

WORD cdm_ReadValue(WORD id, const BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData, WORD* type,
                   DWORD* size, DWORD_PTR* value) {
  // ddm_GetValue is not told the length, so this test has to come before it. A null devmode is let
  // through, since the setting may be in the printer data.
  if (devmode != nullptr && !cdm_DevmodeHolds(id, devmodeBytes)) return DDM_ERR_ARG;
  return ddm_GetValue(id, devmode, printerData, type, size, value);
}

// Takes one of three ways: the device description when there is no record or its mask lacks the
// strict mode, a comparison when the record has just a fixed value, or else the handler.
int cdmCheckValue(Finfo* finfo, WORD id, DWORD_PTR value, WORD type, const BYTE* devmode, std::size_t devmodeBytes,
                  const BYTE* printerData, WORD mode, DmBuild build) {
  const CdmListEntry* entry = cdmSerchDmDataFuncTbl(id);
  const CdmHandlerRecord* record = entry != nullptr ? entry->record : nullptr;
  const DWORD number = static_cast<DWORD>(value & 0xFFFFFFFF);
  if (record == nullptr) return cdm_DddSearchItem(finfo, id, number);
  if (record->fn == nullptr) {
    // A fixed value has nothing to ask; a stored copy of it is valid when equal.
    return mode == CDM_MODE_CHECK && record->fixed != nullptr && number == record->fixed->value ? 1 : 0;
  }
  if (mode == CDM_MODE_CHECK && (record->modeMask & CDM_MODE_CHECK) == 0)
    return cdm_DddSearchItem(finfo, id, number);
  CdmHandlerParam param;
  // The handler gets the value in full width, not the 32-bit number: for a string such as the
  // model name it is a pointer, which the cut would damage on 64-bit systems.
  param.value = value;
  param.valueType = type;
  param.devmode = devmode;
  param.devmodeBytes = devmodeBytes;
  param.printerData = printerData;
  param.build = build;
  return record->fn(finfo, mode, id, &param) == 1 ? 1 : 0;
}

int cdmCheckData(Finfo* finfo, WORD id, const BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData,
                 WORD mode, DmBuild build) {
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  // A setting that cannot be read, for example because the devmode is too short for it, counts as
  // not valid.
  if (cdm_ReadValue(id, devmode, devmodeBytes, printerData, &type, &size, &value) != DDM_OK) return 0;
  return cdmCheckValue(finfo, id, value, type, devmode, devmodeBytes, printerData, mode, build);
}

int cdmPublicDataCheck(Finfo* finfo, const BYTE* devmode, std::size_t devmodeBytes, const BYTE* printerData, WORD id,
                       WORD mode) {
  if (id >= 0x0016 && id <= 0x0019) {
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR dmSize = 0;
    // These four fields lie near the end of the public part. A devmode whose own size field is
    // below 212 is taken not to have them, whatever its bytes hold. If the size cannot be read,
    // the check goes on.
    if (cdm_ReadValue(0x0004, devmode, devmodeBytes, printerData, &type, &size, &dmSize) == DDM_OK && dmSize < 212)
      return 0;
  }
  static constexpr WORD kChecked[] = {0x000C, 0x000D, 0x0010, 0x0007, 0x0011, 0x0016, 0x000F, 0x000B, 0x0012, 0x0017};
  for (WORD checked : kChecked)
    if (checked == id) return cdmCheckData(finfo, id, devmode, devmodeBytes, printerData, mode);
  // An ID outside the list is accepted without a look at its value, for instance the paper size
  // 0x0008.
  return 1;
}

int cdmGetFields(Finfo* finfo, DWORD* fields, WORD selector) {
  if (fields == nullptr) return 0;
  WORD os = 0;
  if (cdm_GetOsKind(&os) != 1) return 0;
  // Chooses the word in each row's flags. An unknown system returns 0 and leaves the caller's
  // fields untouched.
  int column = -1;
  switch (os) {
    case 0x0101: column = 0; break;
    case 0x0102: column = 1; break;
    case 0x0201: column = 2; break;
    case 0x0202: column = 3; break;
    default: return 0;
  }
  // Colour management: Windows 98/Me and 2000 and later, with a model that has an ICM version.
  const bool osIcm = os == 0x0102 || os == 0x0202;
  const WORD icmVersion = cdm_DddICMVersion(finfo);
  // The versions 0 and 0xFFFF both count as no colour management.
  const bool icm = osIcm && icmVersion != 0 && icmVersion != 0xFFFF;
  DWORD out = 0;
  for (const CdmFieldType& row : kFieldTypes) {
    const WORD flag = row.flags[column];
    // With selector 1 a word of 3 passes both tests, since 3 & 1 is 1 and 3 & 4 is 0. A word of 7
    // passes this one too, but the next test drops it when icm is false, as it is on NT 4.
    if ((flag & selector) == 0) continue;
    if ((flag & 4) != 0 && !icm) continue;
    out |= row.bit;
  }
  *fields = out;
  return 1;
}

int cdm_CallDefaultHandler(Finfo* finfo, const CdmListEntry* entry, WORD id, LPCWSTR deviceName, DmBuild build,
                           CdmValue* out) {
  if (entry == nullptr || entry->record == nullptr || entry->record->fn == nullptr || out == nullptr) return 0;
  // Just these three members are set, so a handler in default mode cannot count on a devmode, a
  // value or a selection being there. The mask is not tested here; cdmGetDefaultData has done
  // that.
  CdmHandlerParam param;
  param.out = out;
  param.deviceName = deviceName;
  param.build = build;
  return entry->record->fn(finfo, CDM_MODE_DEFAULT, id, &param) == 1 ? 1 : 0;
}

// Passing 0 goes back to the build's version. To take effect for a block, this has to be called
// before the block is filled or checked.
void cdm_SetDevmodeDriverVersion(WORD version) { g_devmodeDriverVersion = version; }
