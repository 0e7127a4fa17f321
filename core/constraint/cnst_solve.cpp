/*
 * Brings stored settings into line with the device description and reports which ones it altered.
 * cnstDev_SolveDEVMODE drives the run: it makes the paper valid first, walks the printer and
 * document ranges setting by setting, then sees to 0x014E, the output bin, the color mode and the
 * preconfigured data. The steps share one devmode and printer data through the context, so a later
 * step works on what earlier ones wrote. IDs noted as changed gather in one list, which the caller
 * receives as a zero-ended block.
 */
#include "core/constraint/cnst_solve.h"

#include <cstring>

#include "core/constraint/cnst_internal.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/devmode/cdm_modify.h"
#include "core/devmode/papdat.h"
#include "core/devmode/preconfig_file.h"
#include "core/settings/ddm_margin_edge.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"

using namespace cnst_detail;

// Ranges include both ends, and {0, 0} closes a list. The order is the walking order, so later
// settings are checked against what earlier ones left stored.
const CnstIdRange checkPrnPropIDs[] = {{0x1001, 0x110F}, {0x1401, 0x1454}, {0, 0}};
const CnstIdRange checkDocPropIDs[] = {{0x0008, 0x0008}, {0x0010, 0x0010}, {0x000D, 0x000D}, {0x0007, 0x0007},
                                       {0x000C, 0x000C}, {0x0106, 0x0106}, {0x0109, 0x0109}, {0x000E, 0x000E},
                                       {0x0012, 0x0012}, {0x054A, 0x054A}, {0, 0}};

namespace {

bool local_Write16(const CnstContext* ctx, WORD id, WORD type, WORD value) {
  const DWORD_PTR v = value;
  CnstSetting s{id, type, &v};
  return cnstUtil_SetDevmodeValue(ctx, &s) == CNST_OK;
}

// The margins and positions that follow the orientation and the binding edge.
WORD local_RecomputeEdges(const CnstContext* ctx, WORD** changed, WORD* count) {
  Word orientation, pages, binding, staple, punch;
  if (ReadStored(ctx, 0x0007, &orientation) != 0 || ReadStored(ctx, 0x0127, &pages) != 0 ||
      ReadStored(ctx, 0x0145, &binding) != 0 || ReadStored(ctx, 0x0146, &staple) != 0 ||
      ReadStored(ctx, 0x0158, &punch) != 0)
    return CNST_FAIL;
  struct Target {
    WORD id;
    WORD from;
  } targets[] = {{0x010B, static_cast<WORD>(binding.v)}, {0x0140, static_cast<WORD>(staple.v)},
                 {0x0155, static_cast<WORD>(punch.v)}};
  // Each target follows from its own source setting plus orientation and pages. One that already
  // has the derived value is skipped, so it is neither written nor listed as changed.
  for (const Target& t : targets) {
    TransEdgeRecord rec{static_cast<WORD>(orientation.v), static_cast<WORD>(pages.v), 0, t.from};
    WORD value = 0;
    const WORD rc = t.id == 0x010B ? TransEdge_TranslateOtherToMargin(&rec, &value)
                                   : TransEdge_TranslateOtherToPos(t.id, &rec, &value);
    if (rc != 0) return CNST_FAIL;
    Word current;
    if (ReadStored(ctx, t.id, &current) != 0) return CNST_FAIL;
    if (static_cast<WORD>(current.v) == value) continue;
    if (!local_Write16(ctx, t.id, current.type, value)) return CNST_FAIL;
    if (cnstUtil_AddWordArray(t.id, CNST_CHANGED_INLINE, changed, count) != CNST_OK) return CNST_FAIL;
  }
  return CNST_OK;
}

// The rules of one setting at its stored value, solutions written at once. 0,
// 1 stop the walk, 2 skip the ID.
WORD local_SolveOne(HANDLE printer, const CnstContext* ctx, WORD id, WORD** changed, WORD* count) {
  Word stored;
  if (ReadStored(ctx, id, &stored) != 0) return 2;
  // A copy, so the value under check stays put while the stored orientation is switched below.
  DWORD_PTR candidate = stored.v;
  const CnstSetting setting{id, stored.type, &candidate};
  // The orientation is checked as the value it would take, with the other one stored.
  bool restore = false;
  if (id == 0x0007) {
    // A stored 2 is switched to 1, anything else to 2. With 1 stored, 2 is written, candidate 1 is
    // checked against it, and 1 is written back at the end.
    if (!local_Write16(ctx, 0x0007, stored.type, static_cast<WORD>(stored.v) != 2 ? 2 : 1)) return 1;
    restore = true;
  }
  CnstItemData item;
  const WORD read = cnst_GetItemData(ctx, id, id == 0x000C ? nullptr : FilterValue(&setting), &item);
  WORD rc = 0;
  // A read error stops the whole walk; any other failed lookup only skips this ID.
  if (read == DDD_ERR_READ) {
    rc = 1;
  } else if (read != DDD_OK) {
    rc = 2;
  } else {
    const WORD c = item.category;
    if (c == 3 || c == 4 || c == 13 || c == 14) {
      rc = cnstUtil_CheckConstAcceptX(CNST_MODE_SOLVE, 0, 0, printer, ctx, &setting, nullptr, &item, changed, count,
                                      nullptr, nullptr);
      if (rc == CNST_OK) {
        // A second pass over the same item without a candidate value; it runs only when the first
        // ended with CNST_OK.
        const CnstSetting plain{id, stored.type, nullptr};
        rc = cnstUtil_CheckConstAcceptX(CNST_MODE_SOLVE, 0, 1, printer, ctx, &plain, nullptr, &item, changed, count,
                                        nullptr, nullptr);
      }
      if (rc != CNST_OK) rc = 1;
    }
    cnst_FreeItemData(&item);
  }
  // No return lies between the switch and this line, so the orientation is put back even when the
  // lookup or a check failed.
  if (restore && !local_Write16(ctx, 0x0007, stored.type, static_cast<WORD>(stored.v))) rc = 1;
  return rc;
}

}  // namespace

WORD cnstDev_CheckDDD(HANDLE printer, const CnstContext* ctx, WORD** changed, WORD* count, const CnstIdRange* ids) {
  if (ctx == nullptr || ids == nullptr) return CNST_FAIL;
  WORD result = CNST_OK;
  for (const CnstIdRange* r = ids; (r->first != 0 || r->last != 0) && result == CNST_OK; ++r) {
    // The counter is wider than the range's WORDs: with a WORD, a range ending at 0xFFFF would
    // wrap to 0 and never finish.
    for (DWORD id = r->first; id <= r->last; ++id) {
      if (local_SolveOne(printer, ctx, static_cast<WORD>(id), changed, count) == 1) {
        result = CNST_FAIL;
        break;
      }
    }
  }
  // Runs after a failed walk too, since settings the edges depend on may already have been
  // altered.
  if (local_RecomputeEdges(ctx, changed, count) != CNST_OK) result = CNST_FAIL;
  return result;
}

// Replaces the form ID in 0x0008 with a paper ID, through the form database where supported, else
// by matching the form's name against the names in the description. Besides CNST_OK and CNST_FAIL
// it can return 2 for a form without a name, or the DDD code that ended the search.
WORD cnstDev_ChangeFormIdToPaperId(HANDLE printer, const CnstContext* ctx) {
  if (ctx == nullptr || ctx->finfo == nullptr) return CNST_FAIL;
  Word paper;
  if (ReadStored(ctx, 0x0008, &paper) != 0) return CNST_FAIL;
  const WORD form = static_cast<WORD>(paper.v);
  DWORD fields = 0;
  Word f;
  if (ReadStored(ctx, 0x0006, &f) == 0) fields = static_cast<DWORD>(f.v);
  // A custom size is left unconverted. Both bits of 0x0C must be set: 0x04 alone goes on to the
  // lookup.
  if (form == 0x0100 && (fields & 0x0C) == 0x0C && qzLib_IsEnableDPCustomPaperSize(ctx->devmode, ctx->printerData))
    return CNST_OK;
  if (PapDat_IsSupportFormDBPapers(ctx->finfo)) {
    WORD id = 0;
    if (PapDat_getPaperInfo(ctx->finfo, PAPDAT_FORMID, &form, PAPDAT_PAPERID, &id) != PAPDAT_OK) return CNST_FAIL;
    return local_Write16(ctx, 0x0008, 2, id) ? CNST_OK : CNST_FAIL;
  }
  WCHAR* name = GetFormNameByID(printer, form);
  if (name == nullptr) return 2;
  WORD rc = CNST_OK;
  // Positions start at 1 and there is no count: the search ends at a match or at the first failed
  // read, whose code is returned. It leaves by break so that name is freed.
  for (WORD position = 1;; ++position) {
    WORD category = 0;
    void* item = nullptr;
    rc = ddma_GetItemDataX(DDD_READ_BRIEF, Main(ctx), Companion(ctx), 0x0008, position, &category, &item);
    if (rc != DDD_OK) break;
    WORD kind = 0;
    void* ref = nullptr;
    rc = ddma_GetRefDataX(DDD_READ_BRIEF, Main(ctx), Companion(ctx), item, &kind, &ref);
    bool match = false;
    WORD value = 0;
    if (rc == DDD_OK) {
      const WCHAR* refName = ddd_GetNameFromData(ref);
      match = refName != nullptr && lstrcmpW(refName, name) == 0;
      // The value is copied out here because the item is released before the match is acted on.
      const DddValue& v = static_cast<const DddOptionItem*>(item)->value;
      if (v.data != nullptr && v.size >= 2) std::memcpy(&value, v.data, 2);
      ddd_Free(&ref, DDD_KIND_FROM_HEADER);
    }
    ddd_Free(&item, DDD_KIND_FROM_HEADER);
    if (rc != DDD_OK) break;
    if (match) {
      rc = local_Write16(ctx, 0x0008, 2, value) ? CNST_OK : CNST_FAIL;
      break;
    }
  }
  GlobalFree(name);
  return rc;
}

// Makes sure 0x0008 names a paper the device knows. A form that cannot be converted is no error:
// like an unknown ID, it leads to the default paper. Only that fallback is listed as changed; a
// successful conversion is not.
WORD cnstDev_CheckPaperSize(WORD formConversion, HANDLE printer, const CnstContext* ctx, WORD** changed,
                            WORD* count) {
  if (ctx == nullptr || ctx->finfo == nullptr) return CNST_FAIL;
  Word paper;
  if (ReadStored(ctx, 0x0008, &paper) != 0) return CNST_FAIL;
  bool skipForms = false;
  Word f;
  const DWORD fields = ReadStored(ctx, 0x0006, &f) == 0 ? static_cast<DWORD>(f.v) : 0;
  if (static_cast<WORD>(paper.v) == 0x0100 && (fields & 0x0C) == 0x0C &&
      qzLib_IsEnableDPCustomPaperSize(ctx->devmode, ctx->printerData)) {
    if (!qzLib_CopyPaperSizeBetweenPublicAndPrivate(1, ctx->devmode, ctx->printerData)) return CNST_FAIL;
    skipForms = true;
  }
  bool valid = false;
  bool convertFailed = false;
  if (formConversion != 0 && !skipForms) {
    if (cnstDev_ChangeFormIdToPaperId(printer, ctx) != CNST_OK) {
      convertFailed = true;
    } else if (ReadStored(ctx, 0x0008, &paper) != 0) {
      return CNST_FAIL;
    }
  }
  if (!convertFailed) {
    const WORD id = static_cast<WORD>(paper.v);
    if (PapDat_IsSupportFormDBPapers(ctx->finfo)) {
      DWORD size[2] = {};
      valid = PapDat_getPaperInfo(ctx->finfo, PAPDAT_PAPERID, &id, PAPDAT_SIZE, size) == PAPDAT_OK;
    } else {
      CnstItemData item;
      valid = cnst_GetItemData(ctx, 0x0008, &id, &item) == DDD_OK;
      cnst_FreeItemData(&item);
    }
  }
  if (valid) return CNST_OK;
  void* value = nullptr;
  WORD type = 0;
  if (ddma_GetDefaultPDEV(Main(ctx), Companion(ctx), 0x0008, &value, &type) != DDD_OK || value == nullptr)
    return CNST_FAIL;
  WORD paperDefault = 0;
  std::memcpy(&paperDefault, value, 2);
  dddFreeBlock(value);
  if (!local_Write16(ctx, 0x0008, paper.type, paperDefault)) return CNST_FAIL;
  return cnstUtil_AddWordArray(0x0008, CNST_CHANGED_INLINE, changed, count) == CNST_OK ? CNST_OK : CNST_FAIL;
}

// Returns 0 on failure. A device without capability bit 40, a 0x1107 value of 15 or a bin without
// an entry gives 1 with no rules run.
int const_UpdateOutputBin(Finfo* finfo, BYTE* devmode, BYTE* printerData, DmBuild build) {
  if (finfo == nullptr) return 0;
  const CnstContext ctx{finfo, devmode, printerData, build};
  if (!qzLib_CheckCapability_Indirect(finfo->main, qzLib_CapabilityBit(40))) return 1;
  Word a;
  if (ReadStored(&ctx, 0x1107, &a) != 0) return 0;
  if (a.v == 15) return 1;
  CnstSetting bin;
  WORD binValue = 0;
  if (!const_HardUpdateOutputBin(&ctx, &bin, &binValue)) return 0;
  CnstItemData item;
  const WORD read = cnst_GetItemData(&ctx, 0x010A, &binValue, &item);
  if (read == DDD_ERR_READ) return 0;
  if (read != DDD_OK) return 1;
  // No change list is passed, so bin changes made here do not reach the caller's list.
  const WORD rc = cnstUtil_CheckConstAcceptX(CNST_MODE_SOLVE, 0, 0, nullptr, &ctx, &bin, nullptr, &item, nullptr,
                                             nullptr, nullptr, nullptr);
  cnst_FreeItemData(&item);
  return rc == CNST_FAIL ? 0 : 1;
}

WORD cnstDev_SolveDEVMODE(WORD formConversion, HANDLE printer, const CnstContext* ctx, WORD** changed) {
  // Cleared before the arguments are tested, so the caller finds null with every result but
  // CNST_APPLIED.
  if (changed != nullptr) *changed = nullptr;
  if (printer == nullptr || ctx == nullptr || ctx->finfo == nullptr || ctx->devmode == nullptr ||
      ctx->printerData == nullptr || changed == nullptr)
    return CNST_FAIL;
  CnstChangedList list;
  if (cnstDev_CheckPaperSize(formConversion, printer, ctx, &list.words, &list.count) != CNST_OK) return CNST_FAIL;
  cnstDev_CheckDDD(printer, ctx, &list.words, &list.count, checkPrnPropIDs);
  if (cnstDev_CheckDDD(printer, ctx, &list.words, &list.count, checkDocPropIDs) != CNST_OK) return CNST_FAIL;

  if (!qzLib_CheckCapability_Indirect(Main(ctx), qzLib_CapabilityBit(46))) {
    Word type, text;
    if (ReadStored(ctx, 0x014E, &type) != 0 || ReadStored(ctx, 0x1409, &text) != 0) return CNST_FAIL;
    const auto* user = reinterpret_cast<const WCHAR*>(text.v);
    const bool noText = user == nullptr || user[0] == 0;
    const BOOL capability30 = qzLib_CheckCapability_Indirect(Main(ctx), qzLib_CapabilityBit(30));
    const bool badPassword =
        type.v == 1 && !qzLib_SecurePrintPasswordLengthCheck(ctx->devmode, ctx->printerData, capability30, nullptr,
                                                             nullptr);
    // Values 1 and 2 of 0x014E need text in 0x1409, and 1 also needs a password of accepted
    // length. A stored 2 with an empty text is therefore reset to 0; the 3 in the call is the
    // value type.
    if (((type.v == 1 || type.v == 2) && noText) || badPassword) {
      if (!local_Write16(ctx, 0x014E, 3, 0)) return CNST_FAIL;
      if (list.add(0x014E) != CNST_OK) return CNST_FAIL;
    }
  }
  if (!const_UpdateOutputBin(ctx->finfo, ctx->devmode, ctx->printerData, ctx->build)) return CNST_OK;
  if (cdm_GetUsedmColorSetByAppWithDMEandRestrictColorMode(ctx->finfo, ctx->devmode, KVTDM_FULL_SIZE,
                                                            ctx->printerData)) {
    Word mode;
    if (ReadStored(ctx, 0x010E, &mode) != 0) return CNST_FAIL;
    if (mode.v == 0 && !cdmdmColorToColorMode(ctx->devmode, KVTDM_FULL_SIZE, ctx->printerData)) return CNST_FAIL;
  }
  // Comes after the other steps, so its data goes over what they wrote; the IDs it sets are not
  // listed.
  if (ctx->finfo->preConfig != nullptr)
    PreConfig_SetAllDataToDDM(ctx->finfo->preConfig, ctx->devmode, KVTDM_FULL_SIZE, ctx->printerData,
                              PRECFG_APPLY_ENFORCED);
  if (list.count == 0) return CNST_NONE;
  // GPTR zeroes the block and the extra WORD closes the list: 3 IDs take 8 bytes, the last 2 of
  // them zero. The caller owns the block and releases it with GlobalFree.
  auto* out = static_cast<WORD*>(GlobalAlloc(GPTR, (static_cast<SIZE_T>(list.count) + 1) * 2));
  if (out == nullptr) return CNST_FAIL;
  std::memcpy(out, list.words, static_cast<std::size_t>(list.count) * 2);
  *changed = out;
  return CNST_APPLIED;
}
