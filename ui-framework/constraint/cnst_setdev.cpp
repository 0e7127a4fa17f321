/*
 * Takes one candidate setting through check, question and write, and changes the devmode only if
 * the outcome allows it. const_CheckCnst_CnfmMsg_SetDev drives the steps: the setting's id selects
 * a check kind, the check returns a code and a message class, and the class selects the box shown.
 * CNSTDEV_NO_SOLUTION sends the candidate on to the question, while CNST_HOLDS, from the check or
 * from the answer, lets the write go ahead. The range data and the solution pack travel between
 * these steps, and the driver releases the pack at the end.
 */
#include "ui-framework/constraint/cnst_setdev.h"

#include <cstring>
#include <string>

#include "core/common/qzlib_module.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_query.h"
#include "core/devmode/cddd.h"
#include "core/settings/cdm_value.h"
#include "core/settings/ddm_margin_edge.h"
#include "core/settings/ddm_value.h"
#include "core/stores/stamp_store.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/msgbox.h"
#include "platform/system/resource.h"
#include "ui-framework/common/uicom_text.h"
#include "ui-framework/common/uicom_units.h"

namespace {

// Kinds are read in two ways. const_CheckConstToChangeDevValue compares the whole value, while
// other code tests single bits: 0x08 prepares the range data, 0x20 builds a solution pack and 0x80
// translates the edges after the write. A new kind has to suit both.
struct CheckTypeRow {
  WORD id;
  WORD kind;
  WORD kindWithValue;
};

// An id without a row gets kind 0x04. Id 0x0128 shows why there are two columns: without a
// candidate it is 0x24 and gets a solution pack, with one it is 0x44 and goes through the poster
// check instead.
constexpr CheckTypeRow kSpecialCheckType[] = {
    {0x000B, 0x0C, 0x0C}, {0x000C, 0x0C, 0x0C}, {0x0716, 0x0C, 0x0C}, {0x0709, 0x0C, 0x0C}, {0x070A, 0x0C, 0x0C},
    {0x0714, 0x0C, 0x0C}, {0x2012, 0x0C, 0x0C}, {0x0143, 0x0C, 0x0C},
    {0x01C3, 0x08, 0x08}, {0x01C4, 0x08, 0x08}, {0x010C, 0x08, 0x08}, {0x010D, 0x08, 0x08}, {0x01CC, 0x08, 0x08},
    {0x01CD, 0x08, 0x08}, {0x0112, 0x08, 0x08}, {0x0113, 0x08, 0x08}, {0x0114, 0x08, 0x08}, {0x0115, 0x08, 0x08},
    {0x0116, 0x08, 0x08}, {0x0117, 0x08, 0x08}, {0x0118, 0x08, 0x08}, {0x0119, 0x08, 0x08}, {0x011A, 0x08, 0x08},
    {0x011B, 0x08, 0x08}, {0x011C, 0x08, 0x08}, {0x011D, 0x08, 0x08}, {0x0144, 0x08, 0x08}, {0x0191, 0x08, 0x08},
    {0x0188, 0x08, 0x08}, {0x018B, 0x08, 0x08}, {0x018E, 0x08, 0x08}, {0x0189, 0x08, 0x08}, {0x0192, 0x08, 0x08},
    {0x018C, 0x08, 0x08}, {0x018F, 0x08, 0x08}, {0x0193, 0x08, 0x08}, {0x018A, 0x08, 0x08}, {0x018D, 0x08, 0x08},
    {0x0190, 0x08, 0x08}, {0x0107, 0x08, 0x08}, {0x0132, 0x08, 0x08}, {0x0167, 0x08, 0x08}, {0x0181, 0x08, 0x08},
    {0x0137, 0x08, 0x08}, {0x0135, 0x08, 0x08}, {0x0136, 0x08, 0x08}, {0x0747, 0x08, 0x08}, {0x0748, 0x08, 0x08},
    {0x0740, 0x08, 0x08},
    {0x9001, 0x10, 0x10}, {0x0110, 0x10, 0x10},
    {0x0128, 0x24, 0x44},
    {0x0141, 0x64, 0x64}, {0x0008, 0x64, 0x64},
    {0x0106, 0x44, 0x44},
    {0x0127, 0x01, 0x84}, {0x0007, 0x01, 0x84},
};

// Fixed ranges of settings no edit control shows.
struct FixedRange {
  WORD id;
  LONG lowest, highest;   // accepted
  // These are the accepted bounds in the units the message prints: 50 to 240 becomes 5 to 24, and
  // -900 to 900 becomes -90 to 90. Both pairs must be changed together.
  LONG shownLow, shownHigh;
  WORD divisor;
  UINT name;
};
constexpr FixedRange kFixedRanges[] = {
    {0x0132, 7, 600, 7, 600, 1, 301},     {0x0167, 5, 24, 5, 24, 1, 301},      {0x0181, 50, 240, 5, 24, 10, 301},
    {0x0135, -900, 900, -90, 90, 10, 300}, {0x0136, -900, 900, -90, 90, 10, 300}, {0x0137, -900, 900, -90, 90, 10, 300},
};

// Null means that the id has no fixed range; the range type and the range check both depend on
// that answer.
const FixedRange* local_Fixed(WORD id) {
  for (const FixedRange& r : kFixedRanges)
    if (r.id == id) return &r;
  return nullptr;
}

// For a text setting such as 0x0129 the value received is the address of the characters, which the
// stamp code casts back.
bool local_Read(const CnstContext* ctx, WORD id, WORD* type, DWORD_PTR* value) {
  DWORD size = 0;
  return ddm_GetValue(id, ctx->devmode, ctx->printerData, type, &size, value) == 0;
}

// An empty string still gives a block of one zero character, so null means only that the
// allocation failed.
WCHAR* local_Dup(const std::u16string& s) {
  auto* out = static_cast<WCHAR*>(GlobalAlloc(GPTR, (s.size() + 1) * sizeof(WCHAR)));
  if (out != nullptr && !s.empty()) std::memcpy(out, s.data(), s.size() * sizeof(WCHAR));
  return out;
}

bool local_String(HINSTANCE module, UINT id, std::u16string* out) { return uiCom_LoadString(module, id, out, 256); }

// 3 the candidate equals the stored value, 0 it differs, 1 failure.
WORD local_IsValueChange(const CnstContext* ctx, const CnstSetting* setting) {
  const WORD rc = cnstUtil_IsDevmodeUpdated(ctx, setting);
  if (rc == CNST_FAIL) return CNST_FAIL;
  // CNST_HOLDS would let a write go ahead in the driver, so an equal value is turned into
  // CNST_NONE, which the driver returns as nothing to do.
  return rc == CNST_HOLDS ? CNST_NONE : 0;
}

void local_GetDotPosAndRangeType(HWND window, WORD flag, WORD id, const CnstEditTables* tables, DWORD* decimals,
                                 WORD* rangeType) {
  *decimals = 0;
  *rangeType = local_Fixed(id) != nullptr ? 4 : 0;
  // The lookup's answer replaces the default above. When it does not know the id the type becomes
  // 4, which const_RangeCheckConstraints accepts only for ids in kFixedRanges; other ids then end
  // in CNST_FAIL.
  if (tables != nullptr && tables->lookup != nullptr) {
    DWORD d = 0;
    WORD r = 0;
    if (tables->lookup(tables->context, window, flag, id, &d, &r)) {
      *decimals = d;
      *rangeType = r;
    } else {
      *rangeType = 4;
    }
  }
}

WORD cnDev_CheckConst(HWND window, HANDLE printer, WORD editLookup, const CnstContext* ctx, const CnstSetting* setting,
                      const ConstData* data, WORD kind, WORD* messageClass, CnstRangeInfo* range,
                      const CnsUnitInfo* unit, const CnstEditTables* tables) {
  // Kinds 0x08 and 0x0C both carry this bit. The range check needs the unit, decimals and range
  // type set before it runs, as it uses them to scale the bounds it reports.
  if (kind & 0x08) {
    range->unit = unit != nullptr ? unit->inches : 0;
    local_GetDotPosAndRangeType(window, editLookup, setting->id, tables, &range->decimals, &range->rangeType);
  }
  return const_CheckConstToChangeDevValue(printer, ctx, setting, data, kind, messageClass, range);
}

// Shows the box for the message class and turns the answer into the next step. Only classes 1 and
// 4 can return CNST_HOLDS and so lead to a write; 2 and 3 merely inform the user.
WORD cnDev_ConfirmMsg(HWND window, HANDLE, HINSTANCE module, const CnstContext* ctx, const CnstSetting* setting,
                      const ConstData* data, WORD messageClass, const CnstRangeInfo* range,
                      const CnstSolutionPack* pack, const CnsUnitInfo* unit) {
  if (unit == nullptr) return CNST_FAIL;
  switch (messageClass) {
    case 1:
      return constDDD_ActionConfirmMsg(window, module, ctx, setting, pack != nullptr ? pack->conditionText : nullptr,
                                       pack != nullptr ? pack->solutionText : nullptr, data, unit);
    case 2: {
      // Fixed ranges bring their own name. A range read from the device data arrives with an empty
      // one, and the name is then built from the setting's id.
      std::u16string name = range->name;
      if (name.empty()) {
        WCHAR* f = nullptr;
        if (CnsMkMsg_MakeFunctionItemName(FALSE, module, ctx, &f, setting->id, nullptr, unit) && f != nullptr) name = f;
        if (f != nullptr) GlobalFree(f);
      }
      WCHAR* text = nullptr;
      cnsMkMsg_RangeOver(module, &text, name.c_str(), range->lowest, range->highest, range->divisor, range->wholeOnly);
      cnstMsg_ConfirmRangeOver(window, text);
      // A value out of range is refused and not clamped to the nearest bound, so nothing is
      // written.
      return CNST_NONE;
    }
    case 3: {
      std::u16string text, caption;
      if (local_String(module, 427, &text)) {
        local_String(module, 265, &caption);
        MessageBoxW(window, text.c_str(), caption.c_str(), 0x30);
      }
      return CNSTDEV_BOX_ONLY;
    }
    case 4: {
      const WORD r = constDDD_ActionConfirmMsg(window, module, ctx, setting,
                                               pack != nullptr ? pack->conditionText : nullptr,
                                               pack != nullptr ? pack->solutionText : nullptr, data, unit);
      // The poster check runs only after the rules' question was accepted, and its result then
      // decides about the write.
      if (r != CNST_HOLDS) return r;
      return cnst_HardCheckPOSTER(window, module, ctx, setting, unit);
    }
    default: return CNST_NONE;
  }
}

}  // namespace

// Only whether `candidate` is null matters here, its value is not read. Id 0x0007 is kind 0x01
// without a candidate, which ends in CNST_NONE, and 0x84 with one. Id 0 fails and leaves *kind
// unset.
int local_GetConstCheckType(WORD id, const void* candidate, WORD* kind) {
  if (id == 0 || kind == nullptr) return 0;
  *kind = 0x04;
  for (const CheckTypeRow& r : kSpecialCheckType) {
    if (r.id != id) continue;
    *kind = (!(r.kindWithValue & 0x02) && candidate != nullptr) ? r.kindWithValue : r.kind;
    break;
  }
  return 1;
}

// Frees everything the pack owns and resets it, so it can also be called on an empty or partly
// built pack. `count` must cover only finished assignments.
int local_FreeSolutionDataPack(CnstSolutionPack* pack) {
  if (pack == nullptr) return 1;
  if (pack->conditionText != nullptr) GlobalFree(pack->conditionText);
  if (pack->solutionText != nullptr) GlobalFree(pack->solutionText);
  for (WORD i = 0; pack->assignments != nullptr && i < pack->count; ++i) {
    // A type 6 value is a block holding a pointer to a text block, so both are freed, the text
    // first. Values of other types are not owned by the pack.
    if (pack->assignments[i].type != 6 || pack->assignments[i].value == nullptr) continue;
    auto* holder = static_cast<WCHAR**>(const_cast<void*>(pack->assignments[i].value));
    if (*holder != nullptr) GlobalFree(*holder);
    GlobalFree(holder);
  }
  if (pack->assignments != nullptr) GlobalFree(pack->assignments);
  *pack = CnstSolutionPack{};
  return 1;
}

// Compares the candidate with its bounds, both included. Inside gives CNST_HOLDS, no candidate
// gives CNST_NONE, and outside gives CNSTDEV_NO_SOLUTION with message class 2 and `range` filled
// for the box.
WORD const_RangeCheckConstraints(const CnstContext* ctx, const CnstSetting* setting, const ConstData*,
                                 WORD* messageClass, CnstRangeInfo* range) {
  if (ctx == nullptr || setting == nullptr || messageClass == nullptr || range == nullptr) return CNST_FAIL;
  if (setting->value == nullptr) return CNST_NONE;
  const LONG candidate = cdmDmConvertINT(setting->type, setting->value);
  if (range->rangeType & 4) {
    const FixedRange* f = local_Fixed(setting->id);
    if (f == nullptr) return CNST_FAIL;
    // The test uses the stored scale, the message the shown one: for 0x0181 a candidate of 245 is
    // above 240, and the box then names 5 to 24.
    if (candidate >= f->lowest && candidate <= f->highest) return CNST_HOLDS;
    std::u16string name;
    local_String(resource_get_hInstance(), f->name, &name);
    std::memset(range->name, 0, sizeof range->name);
    for (std::size_t i = 0; i < name.size() && i < 127; ++i) range->name[i] = name[i];
    range->lowest = f->shownLow;
    range->highest = f->shownHigh;
    // The shown bounds are already scaled, so they print undivided as whole numbers.
    range->divisor = 1;
    range->wholeOnly = 1;
    range->type = 4;
    *messageClass = 2;
    return CNSTDEV_NO_SOLUTION;
  }
  if (setting->id == 0x0107) {
    WORD t = 0;
    DWORD_PTR zoomFlag = 0;
    if (!local_Read(ctx, 0x0501, &t, &zoomFlag)) return CNST_FAIL;
    // While setting 0x0501 is zero, any value of 0x0107 is accepted without looking up its bounds.
    if (zoomFlag == 0) return CNST_HOLDS;
  }
  CnstItemData option;
  if (cnst_GetItemData(ctx, setting->id, nullptr, &option) != DDD_OK) return CNST_FAIL;
  LONG bounds[2] = {};
  // The bounds are the first two items of the option, low before high, so fewer than two items or
  // another category fails the check.
  bool ok = option.items != nullptr && option.items->count >= 2 && (option.category == 3 || option.category == 4);
  const WORD itemCategory = option.category == 3 ? 13 : 14;
  for (int k = 0; ok && k < 2; ++k) {
    void* record = nullptr;
    ok = ddd_GetDataByIDX(DDD_READ_ALL, ctx->finfo->main, ctx->finfo->companion, itemCategory,
                          option.items->items[k].value, 0, &record) == DDD_OK;
    if (!ok) break;
    const DddValue& v = static_cast<const DddOptionItem*>(record)->value;
    // The size is tested before the copy: types 2 and 3 need two bytes, the others four.
    ok = v.data != nullptr && v.size >= 2;
    if (ok) {
      if (v.type == 2 || v.type == 3) {
        WORD w = 0;
        std::memcpy(&w, v.data, 2);
        bounds[k] = cdmDmConvertINT(setting->type, &w);
      } else if (v.size >= 4) {
        DWORD d = 0;
        std::memcpy(&d, v.data, 4);
        bounds[k] = cdmDmConvertINT(setting->type, &d);
      } else {
        ok = false;
      }
    }
    ddd_Free(&record, itemCategory);
  }
  cnst_FreeItemData(&option);
  if (!ok) return CNST_FAIL;
  // Compared in stored units. The conversions further down change only the numbers for the
  // message, so they have to stay after this test.
  if (bounds[0] <= candidate && candidate <= bounds[1]) return CNST_HOLDS;
  if (range->rangeType & 3) {
    WORD divisor = 1;
    // Ten to the power of `decimals`: 2 gives 100, so a bound of 197 reads as 1.97. Up to 4
    // decimals fit a WORD; a fifth would make 100000, which wraps to 34464.
    for (DWORD i = 0; i < range->decimals; ++i) divisor = static_cast<WORD>(divisor * 10);
    range->divisor = divisor;
    range->wholeOnly = 0;
  } else {
    range->divisor = 1;
    range->wholeOnly = 1;
  }
  for (LONG& b : bounds) {
    // Type 1 takes the number uiCalcSetData works out and keeps the stored one if that call does
    // not return 1. Type 2 converts to inches only when the unit is 1.
    if (range->rangeType & 1) {
      LONG shown = b;
      if (uiCalcSetData(2, setting->id, 4, &b, &shown) == 1) b = shown;
    } else if ((range->rangeType & 2) && range->unit == 1) {
      b = uiMMToInchByDdmId(b, setting->id);
    }
  }
  range->lowest = bounds[0];
  range->highest = bounds[1];
  // The empty name tells cnDev_ConfirmMsg to build one from the setting's id.
  range->name[0] = 0;
  range->type = 4;
  *messageClass = 2;
  return CNSTDEV_NO_SOLUTION;
}

// Picks the check by the whole kind value and sets the class of the message to follow.
// CNSTDEV_NO_SOLUTION does not mean a refusal here: it hands the decision to cnDev_ConfirmMsg.
WORD const_CheckConstToChangeDevValue(HANDLE printer, const CnstContext* ctx, const CnstSetting* setting,
                                      const ConstData* data, WORD kind, WORD* messageClass, CnstRangeInfo* range) {
  if (messageClass == nullptr) return CNST_FAIL;
  *messageClass = 1;
  if (kind == 0x0C) {
    const WORD r = const_RangeCheckConstraints(ctx, setting, data, messageClass, range);
    // Kind 0x0C has to pass the range and then the rules, so a value in range goes on to the class
    // 1 question. With kind 0x08 the same CNST_HOLDS leads straight to the write. A value out of
    // range keeps class 2.
    if (r == CNST_HOLDS) {
      *messageClass = 1;
      return CNSTDEV_NO_SOLUTION;
    }
    return r;
  }
  if (kind == 0x08) return const_RangeCheckConstraints(ctx, setting, data, messageClass, range);
  if (kind == 0x10) return const_HardCheckConstraints(printer, ctx, setting, data, messageClass);
  switch (kind) {
    case 0x01: return CNST_NONE;
    case 0x04:
    case 0x24:
    // These kinds have nothing to test at this point: class 1 asks about the rules, and class 4
    // below adds the poster check.
    case 0x84: *messageClass = 1; return CNSTDEV_NO_SOLUTION;
    case 0x44:
    case 0x64: *messageClass = 4; return CNSTDEV_NO_SOLUTION;
    default: return CNST_FAIL;
  }
}

// Writes the candidate first, then the solutions of the fired rules, then the pack's assignments,
// and collects the changed ids in one list. The writes go directly into the devmode and are not
// undone when a later one fails.
WORD local_SetDevmodeAndAppSolution(const CnstContext* ctx, const CnstSetting* setting, WORD assignmentCount,
                                    const CnstAssignment* assignments, WORD** changed, WORD* count,
                                    const ConstData* data) {
  if (ctx == nullptr || setting == nullptr || data == nullptr) return CNST_FAIL;
  bool wrote = false;
  if (setting->value != nullptr) {
    if (cnstUtil_SetDevmodeValue(ctx, setting) != CNST_OK) return CNST_FAIL;
    if (cnstUtil_AddWordArray(setting->id, CNST_CHANGED_INLINE, changed, count) != CNST_OK) return CNST_FAIL;
    wrote = true;
  }
  // Solutions are applied only when the check left an action in `data`; with action 0 the pack's
  // assignments are skipped as well.
  if (data->action != 0) {
    const WORD r = cnst_ApplyFiredSolutions(ctx, data, changed, count);
    if (r == CNST_FAIL) return CNST_FAIL;
    const WORD s = cnstDDD_ApplySolutionData(ctx, changed, count, assignmentCount, assignments);
    if (s != CNST_APPLIED && s != CNST_NONE) return CNST_FAIL;
    wrote = wrote || r == CNST_APPLIED || s == CNST_APPLIED;
  }
  // CNST_NONE covers the call that had neither a candidate nor a solution to apply.
  return wrote ? CNSTDEV_WRITTEN : CNST_NONE;
}

// Works out three edge settings again after the orientation 0x0007 or the page setting 0x0127
// changes, because the translation depends on both.
WORD const_TransEdge(const CnstContext* ctx, const CnstSetting* setting) {
  if (ctx == nullptr || setting == nullptr || (setting->id != 0x0007 && setting->id != 0x0127)) return CNST_FAIL;
  auto value = [&](WORD id, DWORD_PTR* out) -> bool {
    // The candidate takes precedence over the stored value for its own id, so the result does not
    // depend on whether it was written already.
    if (setting->id == id && setting->value != nullptr) {
      *out = static_cast<DWORD_PTR>(cdmDmConvertDWORD(setting->type, setting->value));
      return true;
    }
    WORD t = 0;
    return local_Read(ctx, id, &t, out);
  };
  DWORD_PTR orientation = 0, pages = 0, binding = 0, staple = 0, punch = 0;
  // All five inputs are read before the first write, so a failed read here leaves the three
  // targets unchanged.
  if (!value(0x0007, &orientation) || !value(0x0127, &pages) || !value(0x0145, &binding) ||
      !value(0x0146, &staple) || !value(0x0158, &punch))
    return CNST_FAIL;
  const struct {
    WORD id;
    // Each target has its own source: 0x010B comes from 0x0145, 0x0140 from 0x0146 and 0x0155 from
    // 0x0158. The first one goes through the margin translation, the other two through the
    // position one.
    DWORD_PTR from;
  } targets[] = {{0x010B, binding}, {0x0140, staple}, {0x0155, punch}};
  for (const auto& t : targets) {
    TransEdgeRecord rec{static_cast<WORD>(orientation), static_cast<WORD>(pages), 0, static_cast<WORD>(t.from)};
    WORD result = 0;
    const WORD rc = t.id == 0x010B ? TransEdge_TranslateOtherToMargin(&rec, &result)
                                   : TransEdge_TranslateOtherToPos(t.id, &rec, &result);
    if (rc != 0) return CNST_FAIL;
    // Written with each setting's own type, so the settings core takes the write.
    WORD type = 0;
    DWORD_PTR current = 0;
    if (!local_Read(ctx, t.id, &type, &current)) return CNST_FAIL;
    const DWORD_PTR v = result;
    const CnstSetting s{t.id, type, &v};
    if (cnstUtil_SetDevmodeValue(ctx, &s) != CNST_OK) return CNST_FAIL;
  }
  return CNST_OK;
}

// Checks, asks and writes a single setting. On CNSTDEV_WRITTEN *changed is a new GlobalAlloc block
// that the caller takes over. The early returns do not touch *changed, so it should be read only
// with that result.
WORD const_CheckCnst_CnfmMsg_SetDev(HWND owner, HANDLE printer, WORD editLookup, Finfo* finfo, BYTE* devmode,
                                    BYTE* printerData, WORD id, WORD type, const void* value, WORD** changed,
                                    ConstData* data, HINSTANCE module, const CnsUnitInfo* unit,
                                    const CnstEditTables* tables) {
  if (finfo == nullptr || devmode == nullptr || printerData == nullptr || changed == nullptr || owner == nullptr ||
      data == nullptr)
    return CNST_FAIL;
  const CnstContext ctx{finfo, devmode, printerData};
  const CnstSetting setting{id, type, value};
  // An unchanged value normally ends the call here. Ids 0x0107 and 0x010A are exempt and run
  // through the full check even when the value stays the same.
  if (value != nullptr && id != 0x0107 && id != 0x010A) {
    const WORD same = local_IsValueChange(&ctx, &setting);
    if (same != 0) return same;
  }
  *changed = nullptr;

  WORD kind = 0;
  local_GetConstCheckType(id, value, &kind);
  WORD messageClass = 1;
  CnstRangeInfo range;
  WORD result = cnDev_CheckConst(owner, printer, editLookup, &ctx, &setting, data, kind, &messageClass, &range, unit,
                                 tables);
  if (result == CNST_FAIL) return CNST_FAIL;
  CnstSolutionPack pack;
  if (result == CNSTDEV_NO_SOLUTION) {
    // The pack must exist before the question, since its two texts are part of the box. If it
    // cannot be built, the call ends with nothing asked and nothing written.
    if (kind & 0x20) {
      if (const_MakeHardSolution(printer, module, &ctx, &setting, &pack, data) != CNST_OK) {
        local_FreeSolutionDataPack(&pack);
        return CNSTDEV_NO_SOLUTION;
      }
    }
    result = cnDev_ConfirmMsg(owner, printer, module, &ctx, &setting, data, messageClass, &range, &pack, unit);
  }
  CnstChangedList list;
  // Reached with CNST_HOLDS either straight from a check, as for an in-range value of kind 0x08,
  // or from an accepted question.
  if (result == CNST_HOLDS) {
    result = local_SetDevmodeAndAppSolution(&ctx, &setting, pack.count, pack.assignments, &list.words, &list.count,
                                            data);
    if (result == CNSTDEV_WRITTEN) {
      // Only 0x0007 and 0x0127 with a candidate have this bit, the same two ids that
      // const_TransEdge accepts.
      if (kind & 0x80) const_TransEdge(&ctx, &setting);
      if (data->action == 9) cnstDDD_MsgConstraintsCHANGE_CONFIRM(owner, module, &ctx, &setting, data, unit);
    }
  }
  local_FreeSolutionDataPack(&pack);
  if (result == CNST_NOMEM) result = CNST_FAIL;
  if (result != CNSTDEV_WRITTEN) return result;
  // The extra word stays zero from GPTR and ends the list: two changed ids give a block of three
  // words, the last one 0.
  auto* out = static_cast<WORD*>(GlobalAlloc(GPTR, (static_cast<SIZE_T>(list.count) + 1) * sizeof(WORD)));
  if (out == nullptr) return CNST_NOMEM;
  std::memcpy(out, list.words, static_cast<std::size_t>(list.count) * sizeof(WORD));
  *changed = out;
  return CNSTDEV_WRITTEN;
}

// ---- Built-in rules --------------------------------------------------------------------------

WORD const_HardCheckConstraints(HANDLE printer, const CnstContext* ctx, const CnstSetting* setting,
                                const ConstData*, WORD* messageClass) {
  if (ctx == nullptr || setting == nullptr || messageClass == nullptr) return CNST_FAIL;
  // Setting 0x0110 has no limit to test and may be written at once.
  if (setting->id == 0x0110) return CNST_HOLDS;
  if (setting->id != CNST_FUNC_STAMP_REGISTER) return CNST_FAIL;
  DWORD entries = 0;
  if (qzStamp_GetEntryNum(printer, &entries, ctx->finfo) != QZSTAMP_OK) return CNST_FAIL;
  // Below the limit the result is CNST_NONE and not CNST_HOLDS: registering a stamp puts no value
  // into the devmode, so the driver stops without a write. At the limit, class 3 brings up the
  // box.
  if (entries < STAMP_MAX_ENTRIES) return CNST_NONE;
  *messageClass = 3;
  return CNSTDEV_NO_SOLUTION;
}

// Prepares the solution that clears the stamp: one text naming the current stamp, one naming the
// replacement, and two assignments of an empty string to 0x0129 and 0x012B. Anything the pack held
// before is overwritten without being freed, so it has to come in empty.
WORD const_SetSolution_StampNone(HINSTANCE module, const CnstContext* ctx, CnstSolutionPack* pack) {
  if (ctx == nullptr || pack == nullptr) return CNST_FAIL;
  *pack = CnstSolutionPack{};
  WORD type = 0;
  DWORD_PTR text = 0;
  if (!local_Read(ctx, 0x0129, &type, &text)) return CNST_FAIL;
  std::u16string stamp, none, condition, solution;
  local_String(module, 302, &stamp);
  local_String(module, 426, &none);
  WCHAR* c = nullptr;
  WCHAR* s = nullptr;
  if (!CnsMkMsg_MakeMsg(module, &c, 0, 706, stamp.c_str(), reinterpret_cast<const WCHAR*>(text)) ||
      !CnsMkMsg_MakeMsg(module, &s, 0, 706, stamp.c_str(), none.c_str())) {
    if (c != nullptr) GlobalFree(c);
    return CNST_NOMEM;
  }
  // The pack takes over both texts before the next allocation, so one call to
  // local_FreeSolutionDataPack cleans up after any later failure.
  pack->conditionText = c;
  pack->solutionText = s;
  pack->assignments = static_cast<CnstAssignment*>(GlobalAlloc(GPTR, 2 * sizeof(CnstAssignment)));
  if (pack->assignments == nullptr) {
    local_FreeSolutionDataPack(pack);
    return CNST_NOMEM;
  }
  const WORD ids[2] = {0x0129, 0x012B};
  for (WORD i = 0; i < 2; ++i) {
    // The extra level of pointer is the form that local_FreeSolutionDataPack expects for type 6.
    auto* holder = static_cast<WCHAR**>(GlobalAlloc(GPTR, sizeof(WCHAR*)));
    if (holder != nullptr) *holder = local_Dup(u"");
    if (holder == nullptr || *holder == nullptr) {
      if (holder != nullptr) GlobalFree(holder);
      local_FreeSolutionDataPack(pack);
      return CNST_NOMEM;
    }
    pack->assignments[i] = CnstAssignment{ids[i], 6, holder};
    // Raised only after the entry is complete: if the second entry fails, the count is 1 and just
    // the first one is freed.
    pack->count = static_cast<WORD>(i + 1);
  }
  return CNST_OK;
}

// Decides whether the candidate requires the stamp to be cleared. CNST_OK with an empty pack means
// that it does not, and the question then appears without condition and solution texts.
WORD const_MakeHardSolution(HANDLE, HINSTANCE module, const CnstContext* ctx, const CnstSetting* setting,
                            CnstSolutionPack* pack, const ConstData*) {
  if (ctx == nullptr || setting == nullptr || pack == nullptr) return CNST_FAIL;
  WORD type = 0;
  DWORD_PTR text = 0;
  if (!local_Read(ctx, 0x0129, &type, &text)) return CNST_FAIL;
  const auto* stamp = reinterpret_cast<const WCHAR*>(text);
  const bool empty = stamp == nullptr || stamp[0] == 0;
  WORD v = 0;
  const bool candidate = setting->value != nullptr;
  if (candidate) v = cdmDmConvertWORD(setting->type, setting->value);
  bool make = false;
  switch (setting->id) {
    // Id 0x0008 conflicts with a stamp only for values from 0x0133 to 0x0136, and 0x0141 only for
    // the value 1.
    case 0x0008: make = candidate && v >= 0x0133 && v <= 0x0136; break;
    case 0x0128: make = true; break;
    case 0x0141: make = candidate && v == 1; break;
    // The three ids above are the ones whose kind carries bit 0x20. A new table row with that bit
    // needs a case here, otherwise the driver gives up before asking.
    default: return CNST_FAIL;
  }
  if (empty || !make) return CNST_OK;
  const WORD rc = const_SetSolution_StampNone(module, ctx, pack);
  return rc == CNST_OK ? CNST_OK : rc == CNST_NOMEM ? CNST_NOMEM : CNST_FAIL;
}

// Checks the poster fit with the candidate taken into account. A misfit is shown to the user but
// does not block the write: the result is still CNST_HOLDS, and CNST_NONE only when no text could
// be made.
WORD cnst_HardCheckPOSTER(HWND owner, HINSTANCE module, const CnstContext* ctx, const CnstSetting* setting,
                          const CnsUnitInfo* unit) {
  WORD* related = nullptr;
  const WORD r = cnst_HardCheckPOSTERCheck(ctx, setting, &related);
  WORD result = CNST_FAIL;
  if (r == CNST_OK) {
    result = CNST_HOLDS;
  } else if (r == 13 || r == 14) {
    const DWORD flags = r == 13 ? 0x11 : 0x10;
    WCHAR* text = nullptr;
    cnsMkMsg_MakePOSTERMessage(&text, flags, module, ctx, setting, nullptr, nullptr, related, unit);
    result = text != nullptr ? (cnstMsg_POSTERMessage(owner, flags, text), CNST_HOLDS) : CNST_NONE;
  }
  // Released last, as the message is built from this list.
  if (related != nullptr) GlobalFree(related);
  return result;
}
