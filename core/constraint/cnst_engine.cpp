// The check of one setting against the device description's rules, the
// condition tests and the application of solutions.
#include "core/constraint/cnst_engine.h"

#include <cstring>

#include "core/constraint/cnst_internal.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/devmode/cddd.h"
#include "core/settings/ddm_value.h"
#include "platform/base/memory.h"

using namespace cnst_detail;

namespace {

// Decides which constraint rules of a setting fire and writes the values those rules carry. A
// check enters at const_UpdateConstDataX, which runs the built-in rules, then reads the setting's
// option or item and sends its category 7 and 8 references through cnstUtil_CheckConstAcceptX.
// There the trigger is matched, the condition groups are tested, and a paper and tray test may
// still withdraw the result. Fired rule numbers, the winning action and related IDs gather in one
// ConstData, which also serves the next check as its previous result. cnst_ApplyFiredSolutions
// works from those numbers and reads the records again, so a check must come first.
constexpr WORD kCondListInline = 10;

// The conditions form one flat list cut into groups: connector 3 or 4 closes a group, and the end
// of the list closes the last one whatever its connector. i must be below list.count, because the
// item is read before the count is looked at.
bool local_EndsGroup(const DddCondList& list, WORD i) {
  const BYTE c = list.items[i].connector;
  return c == 3 || c == 4 || i + 1 == list.count;
}

// The IDs a paper and tray test kind depends on.
void local_AddRelationID_Tray_Paper(WORD kind, ConstData* data) {
  static constexpr struct {
    WORD kind;
    WORD ids[4];
  } kRows[] = {{0x0400, {0x0106, 0x0008, 0x0109, 0x000D}}, {0x0800, {0x0106, 0x0008, 0x0185, 0}},
               {0x0C00, {0x0106, 0x0008, 0x010A, 0}},      {0x1400, {0x019A, 0, 0, 0}},
               {0x1800, {0x019B, 0, 0, 0}},                {0x1C00, {0x019B, 0x010A, 0, 0}},
               {0x2000, {0x019A, 0x010A, 0, 0}},           {0x2400, {0x0106, 0x0008, 0x014D, 0}}};
  for (const auto& r : kRows) {
    if (r.kind != kind) continue;
    // Zeros only pad the shorter rows, so they are skipped and never enter the relation list.
    for (WORD id : r.ids)
      if (id != 0) cnstUtil_AddWordArray(id, CNST_RELATIONS_INLINE, &data->relationList, &data->relationCount);
  }
}

// Records the settings a rule depends on, whether or not it fires later; const_DDDUpdateConstData
// matches them against its filter on the next check. Category 7 depends on its conditions and
// category 8 on its subject.
WORD local_CheckConstRelationID(WORD category, const DddConstraint* rule, ConstData* data) {
  if (data == nullptr) return CNST_OK;
  WORD rc = CNST_OK;
  if (category == 7) {
    for (WORD i = 0; i < rule->conditions.count && rc == CNST_OK; ++i)
      rc = cnstUtil_AddWordArray(rule->conditions.items[i].setting, CNST_RELATIONS_INLINE, &data->relationList,
                                 &data->relationCount);
    // The paper and tray test reads settings that the conditions need not name, so they are added
    // by kind. With constraintField 0x0C01 the mask leaves 0x0C00, which adds 0x0106, 0x0008 and
    // 0x010A.
    local_AddRelationID_Tray_Paper(rule->constraintField & CNST_AW_KIND_MASK, data);
  } else {
    rc = cnstUtil_AddWordArray(rule->subject.setting, CNST_RELATIONS_INLINE, &data->relationList,
                               &data->relationCount);
  }
  return rc;
}

// The conditions of one rule. 1 fired, 0 not, 2 error.
WORD cnstUtil_CheckConstAccept(WORD mode, HANDLE printer, const CnstContext* ctx, const CnstSetting* setting,
                               const DddConstraint* rule, WORD category, ConstData* data, const CnstItemData* item,
                               WORD** condList, WORD* condCount) {
  if (cnst_ModeSkips(mode, rule->constraintField)) return 0;
  if (category == 8) {
    WORD flags = 0;
    const WORD r = cnstUtil_CheckConstAcceptCondition(ctx, setting, &rule->subject, item, &flags);
    if (r != CNST_HOLDS && r != CNST_FALSE) return 2;
    // Category 8 turns the test round: the rule fires when its subject does not hold, and its
    // condition list is not evaluated here.
    if (r == CNST_HOLDS) return 0;
    // The trigger's setting is named only by a rule that fires.
    if (condList != nullptr && cnstUtil_AddWordArray(rule->subject.setting, kCondListInline, condList, condCount) ==
                                   CNST_NOMEM)
      return 2;
    return 1;
  }
  const DddCondList& list = rule->conditions;
  bool hit = false;
  // Holds the IDs of the current group alone. They reach condList only once the whole group is
  // satisfied, so a group that fails halfway leaves no IDs behind.
  CnstWordList<kCondListInline> groupIds;
  WORD groupFlags = 0;
  WORD i = 0;
  while (i < list.count) {
    WORD flags = 0;
    const WORD r = cnstUtil_CheckConstAcceptCondition(ctx, setting, &list.items[i], item, &flags);
    if (r != CNST_HOLDS && r != CNST_FALSE) return 2;
    bool satisfied = false;
    WORD next = static_cast<WORD>(i + 1);
    if (r == CNST_HOLDS) {
      if (groupIds.add(list.items[i].setting) != CNST_OK) return 2;
      groupFlags |= flags;
      if (local_EndsGroup(list, i)) {
        satisfied = true;
      } else if (list.items[i].connector == 2) {
        // The other alternatives of the OR chain need not be asked.
        WORD j = i;
        while (list.items[j].connector == 2 && j + 1 < list.count) ++j;
        if (local_EndsGroup(list, j)) satisfied = true;
        next = static_cast<WORD>(j + 1);
      }
    } else if (list.items[i].connector != 2 || i + 1 == list.count) {
      // A failed AND fails its group: go on after the group's end.
      WORD j = i;
      while (!local_EndsGroup(list, j)) ++j;
      next = static_cast<WORD>(j + 1);
      groupIds.release();
      groupFlags = 0;
    }
    if (satisfied) {
      bool forget = false;
      // After defaults were set, a group that rests on a dimmed setting does not count. The probe
      // runs in CNST_MODE_CHECK and so does not enter this branch again, which keeps the recursion
      // from repeating.
      if (mode == CNST_MODE_DEFAULTS) {
        const WORD dim = cnstUtil_isDimoutConditions(printer, ctx, groupIds.words, groupIds.count);
        if (dim == 2) return 2;
        forget = dim == 1;
      }
      if (!forget) {
        hit = true;
        if (data != nullptr) data->conditionFlags |= groupFlags;
        // Without a list one satisfied group settles the answer. With a list the loop runs on, so
        // that the IDs of each further satisfied group are collected too.
        if (condList == nullptr) return 1;
        // The capacity passed here must equal the inline size of the caller's list, since count >
        // capacity is what tells a heap block from the inline array.
        if (cnstUtil_MergeWordArray(groupIds.words, groupIds.count, kCondListInline, condList, condCount) != CNST_OK)
          return 2;
      }
      groupIds.release();
      groupFlags = 0;
    }
    i = next;
  }
  return hit ? 1 : 0;
}

// One rule for one trigger value (index, or 0xFFFF for none). 3 fired
// without conditions, 1 fired, 0 not, 2 error.
WORD local_Check_ConstCondition_Normal(WORD mode, WORD check, HANDLE printer, const CnstContext* ctx,
                                       const CnstSetting* setting, const DddConstraint* rule, WORD category,
                                       WORD triggerIndex, ConstData* data, const CnstItemData* item,
                                       WORD** condList, WORD* condCount) {
  if (ctx == nullptr || setting == nullptr || rule == nullptr || item == nullptr) return 2;
  // An empty condition list returns before the relations, the mode bits and the trigger value are
  // looked at. The caller treats 3 like 1.
  if (rule->conditions.count == 0) return 3;
  // This runs before the trigger is compared, so a rule that stays quiet for the present value
  // still leaves its relations in the record.
  if (check == 1 && local_CheckConstRelationID(category, rule, data) != CNST_OK) return 2;
  if (triggerIndex != 0xFFFF) {
    if (rule->subject.setting != setting->id) return 2;
    Word current, reference;
    if (ReadCurrent(ctx, setting, setting->id, &current) != 0) return 2;
    if (!FromDdd(rule->subject.value, triggerIndex, &reference)) return 2;
    // Values of different types are never compared; a mismatch is an error, not a failed trigger.
    if (current.type != reference.type) return 2;
    const WORD r = CompareWords(rule->subject.compare, current, reference);
    if (r == CNST_FALSE) return 0;
    if (r != CNST_HOLDS) return 2;
  }
  return cnstUtil_CheckConstAccept(mode, printer, ctx, setting, rule, category, data, item, condList, condCount);
}

bool local_IsTrayKind(WORD kind) {
  switch (kind) {
    case 0x0400:
    case 0x0800:
    case 0x0C00:
    case 0x1400:
    case 0x1800:
    case 0x1C00:
    case 0x2000:
    case 0x2400: return true;
    default: return false;
  }
}

// ddma_GetDataX, then the fields the engine reads of the record.
WORD local_ReadItem(const CnstContext* ctx, WORD id, const void* value, CnstItemData* out) {
  *out = CnstItemData{};
  // The output is emptied first, so a failed read leaves no record to free. The list and value
  // pointers set below point into the record and end with it.
  WORD category = 0;
  void* record = nullptr;
  const WORD status = ddma_GetDataX(DDD_READ_ALL, Main(ctx), Companion(ctx), id, value, &category, &record);
  if (status != DDD_OK) return status;
  out->category = category;
  out->record = record;
  if (category == 3 || category == 4) {
    const auto* opt = static_cast<const DddOption*>(record);
    out->sizeNumber = opt->elemA.value;
    out->rules7 = &opt->listB;
    out->rules8 = &opt->listC;
    out->items = &opt->items;
  } else if (category == 13 || category == 14) {
    const auto* it = static_cast<const DddOptionItem*>(record);
    out->value = &it->value;
    out->sizeNumber = it->elemD.value;
    out->rules7 = &it->listE;
    out->rules8 = &it->listF;
  }
  return DDD_OK;
}

}  // namespace

// Modes 1 and 2 each have their own skip bit and both leave out rules marked 0x4000, while mode 3
// runs just those. An action word of 0x4101 is thus skipped in modes 1 and 2 and run in modes 0
// and 3.
bool cnst_ModeSkips(WORD mode, WORD actionWord) {
  switch (mode) {
    case CNST_MODE_DEFAULTS: return (actionWord & (CNST_AW_SKIP_MODE1 | CNST_AW_MODE3_ONLY)) != 0;
    case CNST_MODE_SOLVE: return (actionWord & (CNST_AW_SKIP_MODE2 | CNST_AW_MODE3_ONLY)) != 0;
    case CNST_MODE_DEFAULT_CHANGE: return (actionWord & CNST_AW_MODE3_ONLY) == 0;
    default: return false;
  }
}

WORD cnst_GetItemData(const CnstContext* ctx, WORD id, const void* value, CnstItemData* out) {
  // A refused argument leaves *out untouched, whereas a failed read leaves it empty.
  if (ctx == nullptr || out == nullptr || ctx->finfo == nullptr) return DDD_ERR_READ;
  return local_ReadItem(ctx, id, value, out);
}

// Also ends the life of the rule lists and the value that point into the record. The reset turns a
// second call into a no-op.
void cnst_FreeItemData(CnstItemData* data) {
  if (data == nullptr) return;
  if (data->record != nullptr) ddd_Free(&data->record, DDD_KIND_FROM_HEADER);
  *data = CnstItemData{};
}

// On success the caller owns the record and must release it with cnst_FreeRule; on failure *rule
// stays null once the pointer itself was accepted.
WORD cnst_ReadRule(const CnstContext* ctx, WORD category, WORD number, DddConstraint** rule) {
  if (rule == nullptr) return CNST_FAIL;
  *rule = nullptr;
  if (ctx == nullptr || ctx->finfo == nullptr || (category != 7 && category != 8)) return CNST_FAIL;
  void* record = nullptr;
  if (ddd_GetDataByIDX(DDD_READ_ALL, Main(ctx), Companion(ctx), category, number, 0, &record) != DDD_OK)
    return CNST_FAIL;
  auto* r = static_cast<DddConstraint*>(record);
  // Grouped trigger and condition values become their lists before the check.
  bool sound = DFILE_ExpandGroupedDevmodeValues(r->subject.hdr.dddFile, &r->subject.value) == DDD_OK;
  for (WORD i = 0; sound && i < r->conditions.count; ++i) {
    DddCondition& c = r->conditions.items[i];
    sound = DFILE_ExpandGroupedDevmodeValues(c.hdr.dddFile, &c.value) == DDD_OK;
  }
  CnstRecordCheck check;
  // The check must see the expanded values, so it comes after the loop, and it is not run at all
  // when an expansion failed.
  if (!sound || cnst_CheckRecord(r, &check) != 1) {
    ddd_Free(&record, category);
    return CNST_FAIL;
  }
  *rule = r;
  return CNST_OK;
}

void cnst_FreeRule(DddConstraint** rule) {
  if (rule == nullptr || *rule == nullptr) return;
  void* record = *rule;
  ddd_Free(&record, (*rule)->hdr.kind);
  *rule = nullptr;
}

WORD cnstUtil_CheckConstAcceptCondition(const CnstContext* ctx, const CnstSetting* setting,
                                        const DddCondition* condition, const CnstItemData* item, WORD* flags) {
  if (ctx == nullptr || condition == nullptr) return CNST_NOMEM;
  WORD localFlags = 0;
  if (flags == nullptr) flags = &localFlags;
  const BYTE op = condition->compare;
  // Operator 9 asks about a size class instead of comparing values. The size number comes from the
  // item already read when that item answers the condition, otherwise from a fresh read of the
  // condition's setting.
  if (op == 9) {
    WORD sizeNumber = 0;
    bool have = false;
    if (item != nullptr && setting != nullptr && condition->setting == setting->id) {
      // An option's own number serves only a condition without a value; a condition that lists a
      // value needs the record for that value.
      if ((item->category == 3 || item->category == 4) && condition->value.count == 0) {
        sizeNumber = item->sizeNumber;
        have = true;
      } else if ((item->category == 13 || item->category == 14) && item->value != nullptr) {
        Word own, candidate;
        // An option item's number counts only if the item's own value equals the current one;
        // otherwise the record is looked up below.
        if (FromDdd(*item->value, 0, &own) && ReadCurrent(ctx, setting, setting->id, &candidate) == 0 &&
            own.type == candidate.type && CompareWords(1, candidate, own) == CNST_HOLDS) {
          sizeNumber = item->sizeNumber;
          have = true;
        }
      }
    }
    if (!have) {
      CnstItemData other;
      const void* filter = condition->value.count > 0 ? condition->value.data : nullptr;
      // A setting that cannot be read makes the condition false rather than an error, and so does
      // a size number of 0.
      if (local_ReadItem(ctx, condition->setting, filter, &other) != DDD_OK) return CNST_FALSE;
      const WORD c = other.category;
      if (c == 3 || c == 4 || c == 13 || c == 14) sizeNumber = other.sizeNumber;
      cnst_FreeItemData(&other);
    }
    if (sizeNumber == 0) return CNST_FALSE;
    WORD sizeFlags = 0;
    // CNST_HOLDS here means that the paper lies outside the size class, so the condition holds
    // when the size does not suit.
    const WORD r = cnstUtil_SizeCheck(ctx, setting, sizeNumber, &sizeFlags);
    if (r == CNST_HOLDS) {
      *flags |= sizeFlags;
      return CNST_HOLDS;
    }
    return r == CNST_FALSE ? CNST_FALSE : CNST_NOMEM;
  }
  Word current;
  const WORD status = ReadStored(ctx, condition->setting, &current);
  // A missing range makes the condition false; any other read failure is passed on as an error.
  if (status == DDM_ERR_NO_RANGE) return CNST_FALSE;
  if (status != 0) return CNST_NOMEM;
  const DddValue& listed = condition->value;
  bool holds;
  // With nothing listed, "equal" (1) cannot be true and "not equal" (2) cannot be false. The other
  // operators have nothing to compare with and give an error.
  if (listed.count == 0 || listed.data == nullptr) {
    if (op == 1) return CNST_FALSE;
    if (op == 2) return CNST_HOLDS;
    return CNST_NOMEM;
  }
  // "Not equal" must hold against each listed value, whereas the other operators need one match.
  // With a current value of 5 and the list 3, 5, operator 2 passes 3 and fails at 5, while
  // operator 1 fails at 3 and holds at 5.
  if (op == 2) {
    holds = true;
    for (WORD i = 0; i < listed.count; ++i) {
      Word reference;
      if (!FromDdd(listed, i, &reference) || reference.type != current.type) return CNST_NOMEM;
      const WORD r = CompareWords(2, current, reference);
      if (r == CNST_FALSE) {
        holds = false;
        break;
      }
      if (r != CNST_HOLDS) return CNST_NOMEM;
    }
  } else {
    holds = false;
    for (WORD i = 0; i < listed.count; ++i) {
      Word reference;
      if (!FromDdd(listed, i, &reference) || reference.type != current.type) return CNST_NOMEM;
      const WORD r = CompareWords(op, current, reference);
      if (r == CNST_HOLDS) {
        holds = true;
        break;
      }
      if (r != CNST_FALSE) return CNST_NOMEM;
    }
  }
  // For these operators the comparison alone is not enough: the paper must also fail to fit the
  // tray. The second test can turn a held condition into a false one, but not the reverse.
  if (holds && (op == 7 || op == 8 || op == 10 || op == 11 || op == 12)) {
    WORD trayFlags = 0;
    const WORD r = cnstUtil_TraySizeCheck(ctx, setting, condition, &trayFlags);
    if (r == CNST_HOLDS) {
      *flags |= trayFlags;
    } else if (r == CNST_FALSE) {
      holds = false;
    } else {
      return CNST_NOMEM;
    }
  }
  return holds ? CNST_HOLDS : CNST_FALSE;
}

// Walks the rule references in list order and treats each fired rule according to check. Results
// go straight into data, so after an error return data may already hold rules from earlier
// references.
WORD cnstUtil_CheckConstAcceptX(WORD mode, WORD check, WORD categoryFlag, HANDLE printer, const CnstContext* ctx,
                                const CnstSetting* setting, ConstData* data, const CnstItemData* item,
                                WORD** appliedList, WORD* appliedCount, WORD** condList, WORD* condCount) {
  if (ctx == nullptr || setting == nullptr || item == nullptr) return CNST_FAIL;
  const WORD category = categoryFlag == 0 ? 7 : 8;
  const DddIdList* refs = category == 7 ? item->rules7 : item->rules8;
  if (refs == nullptr) return CNST_OK;
  WORD localFlags = 0;
  // The paper and tray test needs somewhere to put its flag bits even when the caller keeps no
  // record.
  WORD* flags = data != nullptr ? &data->conditionFlags : &localFlags;
  for (WORD k = 0; k < refs->count; ++k) {
    const WORD number = refs->items[k].value;
    DddConstraint* rule = nullptr;
    // An unreadable or refused rule ends the run, unlike an error while judging a rule, which only
    // keeps that rule from firing.
    if (cnst_ReadRule(ctx, category, number, &rule) != CNST_OK) return CNST_FAIL;

    // The trigger values to try: 0xFFFF stands for "no value".
    const DddValue& tv = rule->subject.value;
    const BYTE op = rule->subject.compare;
    WORD tries[1] = {0xFFFF};
    WORD triesCount = 0;
    WORD first = 0;
    bool every = false;
    if (tv.count == 0 || tv.data == nullptr) {
      // A trigger without a value is tried once, as 0xFFFF, for operators 0 and 2. For the others
      // triesCount stays 0 and the rule cannot fire.
      if (op == 0 || op == 2) triesCount = 1;
    } else if (tv.count > 1 && tv.size == 2 && op == 1) {
      Word current;
      if (ReadCurrent(ctx, setting, setting->id, &current) == 0) {
        for (WORD i = 0; i < tv.count; ++i) {
          Word w;
          if (FromDdd(tv, i, &w) && static_cast<WORD>(w.v) == static_cast<WORD>(current.v)) {
            tries[0] = i;
            triesCount = 1;
            break;
          }
        }
      }
    } else {
      every = true;
      triesCount = tv.count;
    }

    bool fired = false;
    // Stops at the first value that fires, so one rule is recorded or applied at most once per
    // reference.
    for (WORD t = 0; t < triesCount && !fired; ++t) {
      const WORD index = every ? static_cast<WORD>(first + t) : tries[0];
      WORD r = local_Check_ConstCondition_Normal(mode, check, printer, ctx, setting, rule, category, index, data,
                                                 item, condList, condCount);
      if (r == 1 || r == 3) {
        const WORD kind = rule->constraintField & CNST_AW_KIND_MASK;
        // A rule of these kinds fires only if its paper test fires too: r is replaced, so a paper
        // that fits (0) withdraws the rule. Kinds without a test keep the earlier result.
        if (local_IsTrayKind(kind)) {
          r = local_Check_PaperTraySize(mode, ctx, setting, rule, flags);
        } else if (kind == 0x1000) {
          r = local_Check_UserDefRange(mode, ctx, setting, rule);
        }
      }
      // An error (2) counts as not fired here, and the next trigger value is still tried.
      fired = r == 1 || r == 3;
    }
    if (fired) {
      if (check == 1) {
        if (data != nullptr) {
          WORD** list = category == 7 ? &data->cat7List : &data->cat8List;
          WORD* count = category == 7 ? &data->cat7Count : &data->cat8Count;
          const WORD rc = cnstUtil_AddWordArray(number, CNST_RULES_INLINE, list, count);
          if (rc != CNST_OK) {
            cnst_FreeRule(&rule);
            return rc;
          }
          // The low byte of constraintField is the action code and the bits above it steer modes
          // and test kinds. A code of lower or equal rank leaves the recorded action alone.
          cnstUtil_UpdateAction(&data->action, rule->constraintField & 0xFF);
        }
      } else if (cnstUtil_ApplySolution(ctx, rule, appliedList, appliedCount) == CNST_FAIL) {
        cnst_FreeRule(&rule);
        return CNST_FAIL;
      }
    }
    cnst_FreeRule(&rule);
  }
  return CNST_OK;
}

// Only the first listed value of a solution is used.
WORD cnstUtil_ConvertSolutionDEVMODEValue(const CnstContext* ctx, const DddCondition* solution, DWORD_PTR* out) {
  Word w;
  if (!FromDdd(solution->value, 0, &w)) return CNST_FAIL;
  *out = 0;
  // These two values stand for a default only in the 16-bit types; in another type they are
  // written as plain numbers. A solution for 0x000D with the value 0x8001 receives the default of
  // 0x0008.
  if ((w.type == 2 || w.type == 3) && (w.v == 0x8000 || w.v == 0x8001)) {
    const WORD defaultOf = w.v == 0x8000 ? solution->setting : static_cast<WORD>(0x0008);
    void* value = nullptr;
    WORD type = 0;
    if (ddma_GetDefaultPDEV(Main(ctx), Companion(ctx), defaultOf, &value, &type) != DDD_OK || value == nullptr)
      return CNST_FAIL;
    WORD v16 = 0;
    // The default arrives in a block that must be freed here, so its two bytes are copied out
    // first.
    std::memcpy(&v16, value, 2);
    dddFreeBlock(value);
    *out = v16;
    return CNST_OK;
  }
  *out = w.v;
  return CNST_OK;
}

// Writes the solutions in list order. A failure leaves the earlier ones in place, as nothing is
// rolled back. A list passed in must have an inline capacity of CNST_CHANGED_INLINE.
WORD cnstUtil_ApplySolution(const CnstContext* ctx, const DddConstraint* rule, WORD** changed, WORD* count) {
  if (ctx == nullptr || rule == nullptr) return CNST_FAIL;
  if (rule->solutions.count == 0) return CNST_NONE;
  CnstChangedList local;
  // Both pointers are needed for a list; if one is missing, a local list takes over and tracks
  // changes within this rule alone.
  if (changed == nullptr || count == nullptr) {
    changed = &local.words;
    count = &local.count;
  }
  for (WORD i = 0; i < rule->solutions.count; ++i) {
    const DddCondition& s = rule->solutions.items[i];
    bool listed = false;
    for (WORD j = 0; j < *count; ++j) listed = listed || (*changed)[j] == s.setting;
    // A warning's solution never undoes a change made earlier in the same pass.
    if (listed && rule->constraintField == 3) continue;
    DWORD_PTR value = 0;
    if (cnstUtil_ConvertSolutionDEVMODEValue(ctx, &s, &value) != CNST_OK) return CNST_FAIL;
    // The setting points at the local value, so it must be used within this pass. Narrow types
    // read the low bytes, which come first on little-endian Windows.
    CnstSetting target{s.setting, s.value.type, &value};
    if (cnstUtil_SetDevmodeValue(ctx, &target) != CNST_OK) return CNST_FAIL;
    if (cnstUtil_AddWordArray(s.setting, CNST_CHANGED_INLINE, changed, count) != CNST_OK) return CNST_FAIL;
  }
  return CNST_APPLIED;
}

WORD cnstDDD_ApplySolution(WORD categoryFlag, const CnstContext* ctx, WORD** changed, WORD* count, WORD ruleCount,
                           const WORD* rules) {
  if (ctx == nullptr) return CNST_FAIL;
  if (ruleCount == 0 || rules == nullptr) return CNST_NONE;
  // The flag has the opposite sense to the one in cnstUtil_CheckConstAcceptX: non-zero means 7
  // here and 8 there.
  const WORD category = categoryFlag != 0 ? 7 : 8;
  bool wrote = false;
  for (WORD i = 0; i < ruleCount; ++i) {
    DddConstraint* rule = nullptr;
    if (cnst_ReadRule(ctx, category, rules[i], &rule) != CNST_OK) return CNST_FAIL;
    // The same changed list goes to each rule, which lets a later warning see what earlier rules
    // wrote. If changed is null, that memory ends with each rule.
    const WORD rc = cnstUtil_ApplySolution(ctx, rule, changed, count);
    // The record is released before the result is looked at, so the failure return does not leak
    // it.
    cnst_FreeRule(&rule);
    if (rc == CNST_FAIL) return CNST_FAIL;
    wrote = wrote || rc == CNST_APPLIED;
  }
  return wrote ? CNST_APPLIED : CNST_NONE;
}

// Writes the caller's values as given: no default conversion is done here, so 0x8000 is not
// replaced. The first error ends the loop and earlier writes stay.
WORD cnstDDD_ApplySolutionData(const CnstContext* ctx, WORD** changed, WORD* count, WORD assignmentCount,
                               const CnstAssignment* assignments) {
  if (ctx == nullptr || (changed != nullptr && count == nullptr)) return CNST_FAIL;
  if (assignmentCount == 0 || assignments == nullptr) return CNST_NONE;
  CnstChangedList local;
  // Without a list the caller's count is not touched, because both pointers move to the local one.
  if (changed == nullptr) {
    changed = &local.words;
    count = &local.count;
  }
  bool wrote = false;
  for (WORD i = 0; i < assignmentCount; ++i) {
    CnstSetting s{assignments[i].id, assignments[i].type, assignments[i].value};
    const WORD rc = cnstUtil_SetDevmodeValue(ctx, &s);
    if (rc != CNST_OK) return rc;
    const WORD lrc = cnstUtil_AddWordArray(s.id, CNST_CHANGED_INLINE, changed, count);
    if (lrc != CNST_OK) return lrc;
    wrote = true;
  }
  return wrote ? CNST_APPLIED : CNST_NONE;
}

WORD cnst_ApplyFiredSolutions(const CnstContext* ctx, const ConstData* data, WORD** changed, WORD* count) {
  if (ctx == nullptr || data == nullptr) return CNST_FAIL;
  // Category 7 goes first and both calls share the changed list, so a category 8 warning leaves
  // alone what category 7 just set.
  const WORD r7 = cnstDDD_ApplySolution(1, ctx, changed, count, data->cat7Count, data->cat7List);
  if (r7 == CNST_FAIL) return CNST_FAIL;
  const WORD r8 = cnstDDD_ApplySolution(0, ctx, changed, count, data->cat8Count, data->cat8List);
  if (r8 == CNST_FAIL) return CNST_FAIL;
  return r7 == CNST_APPLIED || r8 == CNST_APPLIED ? CNST_APPLIED : CNST_NONE;
}

// Checks each ID at its stored value, reusing one probe record, and stops at the first dimmed
// setting or error. An empty list gives 0.
WORD cnstUtil_isDimoutConditions(HANDLE printer, const CnstContext* ctx, const WORD* ids, WORD count) {
  if (ctx == nullptr || (ids == nullptr && count > 0)) return 2;
  ConstData* probe = const_AllocConstData();
  if (probe == nullptr) return 2;
  WORD result = 0;
  for (WORD i = 0; i < count && result == 0; ++i) {
    // A check takes the record's old content as its previous result and may copy it back, so
    // without clearing, one ID's result could pass into the next.
    cnstUtil_ClearConstInfo(probe);
    if (const_UpdateConstDataX(CNST_MODE_CHECK, printer, ctx->finfo, ctx->devmode, ctx->printerData, nullptr, ids[i],
                               0, nullptr, probe, nullptr, 0, ctx->build) != CNST_OK) {
      result = 2;
    } else if (probe->action == 1) {
      result = 1;
    }
  }
  const_FreeConstData(probe);
  return result;
}

namespace {

// The device description's rules of one setting.
WORD const_DDDUpdateConstData(WORD mode, HANDLE printer, const CnstContext* ctx, const WORD* filter,
                              const CnstSetting* setting, const ConstData* previous, ConstData* data,
                              WORD** condList, WORD* condCount, WORD allItems) {
  // With a filter, a setting is judged only if it is listed itself or its previous relations
  // contain a listed ID. With the filter 0x0008, 0, a setting 0x010A that last depended on 0x0008
  // is judged again; an unrelated one gives CNST_NA.
  if (filter != nullptr && filter[0] != 0) {
    bool wanted = false;
    for (const WORD* f = filter; *f != 0 && !wanted; ++f) {
      if (*f == setting->id) wanted = true;
      for (WORD i = 0; i < previous->relationCount && !wanted; ++i) wanted = previous->relationList[i] == *f;
    }
    if (!wanted) return CNST_NA;
  }
  CnstItemData item;
  // A setting without a readable record counts as not covered, not as an error.
  if (local_ReadItem(ctx, setting->id, allItems == 1 ? nullptr : FilterValue(setting), &item) != DDD_OK)
    return CNST_NA;
  WORD rc = CNST_OK;
  const WORD c = item.category;
  if (c == 3 || c == 4 || c == 13 || c == 14) {
    rc = cnstUtil_CheckConstAcceptX(mode, 1, 0, printer, ctx, setting, data, &item, nullptr, nullptr, condList,
                                    condCount);
    if (rc == CNST_OK)
      rc = cnstUtil_CheckConstAcceptX(mode, 1, 1, printer, ctx, setting, data, &item, nullptr, nullptr, condList,
                                      condCount);
  }
  // Must follow both runs, because their rule lists lie inside the record.
  cnst_FreeItemData(&item);
  return rc;
}

}  // namespace

WORD const_UpdateConstDataX(WORD mode, HANDLE printer, Finfo* finfo, BYTE* devmode, BYTE* printerData,
                            const WORD* filter, WORD id, WORD type, const void* value, ConstData* data,
                            WORD** changed, WORD allItems, DmBuild build) {
  // Set before any return, so the caller can test the pointer after an error too.
  if (changed != nullptr) *changed = nullptr;
  if (finfo == nullptr || devmode == nullptr || printerData == nullptr || data == nullptr) return CNST_FAIL;
  const CnstContext ctx{finfo, devmode, printerData, build};
  const CnstSetting setting{id, type, value};

  // Runs the same check without the candidate first. The inner call has a null value and so cannot
  // enter this block again.
  if (mode == CNST_MODE_DEFAULTS && value != nullptr) {
    // A setting that is out of reach now takes any value without a check.
    ConstData* inner = const_AllocConstData();
    if (inner == nullptr) return CNST_NOMEM;
    if (cnstUtil_CopyConstInfo(inner, data) != CNST_OK) {
      const_FreeConstData(inner);
      return CNST_NOMEM;
    }
    WORD* innerList = nullptr;
    const WORD rc = const_UpdateConstDataX(CNST_MODE_DEFAULTS, printer, finfo, devmode, printerData, filter, id, type,
                                           nullptr, inner, changed != nullptr ? &innerList : nullptr, 0, build);
    // The inner list is not wanted, but it is a heap block of its own and has to be freed even
    // when the inner check failed.
    if (innerList != nullptr) GlobalFree(innerList);
    const bool outOfReach =
        rc == CNST_OK && (inner->action == 1 || inner->action == 6 || inner->action == 7 || inner->action == 8);
    if (outOfReach) {
      // The rules and relations found are kept for later checks, while the action is cleared so
      // that the candidate is accepted. *changed stays null.
      const WORD crc = cnstUtil_CopyConstInfo(data, inner);
      data->action = 0;
      const_FreeConstData(inner);
      return crc;
    }
    const_FreeConstData(inner);
  }

  ConstData previous{};
  // The zeroed counts tell the clear function that there are no heap lists to free; it then sets
  // the inline pointers that the copy needs.
  cnstUtil_ClearConstInfo(&previous);
  struct PreviousGuard {
    ConstData* d;
    // Frees the lists of the copy on each return below.
    ~PreviousGuard() { cnstUtil_ClearConstInfo(d); }
  } guard{&previous};
  if (cnstUtil_CopyConstInfo(&previous, data) != CNST_OK) return CNST_NOMEM;
  // The old result now lives only in previous. The rules below fill empty lists, and an error
  // return from here on does not bring the old content back.
  cnstUtil_ClearConstInfo(data);
  if (printer == nullptr) return CNST_FAIL;

  // The inline size of 10 must match kCondListInline, the capacity used when condition IDs are
  // added.
  CnstWordList<10> collected;
  WORD** listWords = &collected.words;
  WORD* listCount = &collected.count;
  const WORD hard = const_HardUpdateConstData(printer, &ctx, &setting, &previous, data, listWords, listCount);
  if (hard != CNST_OK && hard != CNST_NA) return hard;
  // The list goes along only when the caller asked for it; without it, a rule's condition test can
  // stop at its first satisfied group.
  WORD rc = const_DDDUpdateConstData(mode, printer, &ctx, filter, &setting, &previous, data,
                                     changed != nullptr ? listWords : nullptr, changed != nullptr ? listCount : nullptr,
                                     allItems);
  if (rc == CNST_NA) {
    rc = CNST_OK;
    // If neither side judged the setting, the previous result is put back. If a built-in rule
    // applied, its fresh result in data stands.
    if (hard == CNST_NA) {
      const WORD crc = cnstUtil_CopyConstInfo(data, &previous);
      if (crc != CNST_OK) return crc;
    }
  }
  if (rc != CNST_OK || changed == nullptr || collected.count == 0) return rc;

  // Puts the setting's own ID at the end, unless it was already collected as a condition.
  const WORD arc = collected.add(id);
  if (arc != CNST_OK) return arc;
  // One extra word holds the closing 0: two collected IDs plus the setting's own make 3, so (3 +
  // 1) * 2 = 8 bytes. The caller frees the block with GlobalFree.
  auto* out = static_cast<WORD*>(GlobalAlloc(GPTR, (static_cast<SIZE_T>(collected.count) + 1) * 2));
  if (out == nullptr) return CNST_NOMEM;
  std::memcpy(out, collected.words, static_cast<std::size_t>(collected.count) * 2);
  out[collected.count] = 0;
  *changed = out;
  return CNST_OK;
}
