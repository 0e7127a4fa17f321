// The check of a constraint record as outside bytes: every value, type,
// operator and setting it names, before the engine follows it.
#include "core/constraint/cnst_internal.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"

using namespace cnst_detail;

namespace {

// Zeroed blocks to ask the settings tables whether an ID exists.
BYTE g_probeDevmode[KVTDM_FULL_SIZE];
BYTE g_probePrinterData[KVTDM_PRINTERDATA_SIZE];

// IDs 0x9001 to 0x902B pass only where function IDs are allowed; the rest from 0x9000 up are
// refused. A lower ID exists if dma_GetInfo, asked for no outputs, returns 0.
bool local_KnownSetting(WORD id, bool functionIdAllowed) {
  if (functionIdAllowed && id >= 0x9001 && id <= 0x902B) return true;
  if (id >= 0x9000) return false;
  return dma_GetInfo(id, nullptr, nullptr, nullptr, nullptr, g_probeDevmode, g_probePrinterData, nullptr, nullptr,
                     nullptr) == 0;
}

bool local_ValueSound(const DddValue& v) {
  // Comes first, so a value with nothing listed passes whatever its type and data pointer hold.
  if (v.count == 0) return true;  // no listed value
  if (!KnownType(v.type)) return false;
  if (v.data == nullptr) return false;
  if (v.type == 6) return v.count == 1;
  return v.size >= TypeWidth(v.type);
}

// Operator 9 is the size condition: never a trigger, any listed value in a condition.
bool local_OperatorSound(BYTE op, WORD type, bool trigger) {
  if (op > 12) return false;
  // Decided before the type test, so operator 9 goes with any type. Types 1 and 6 refuse operators
  // 3 to 6.
  if (op == 9) return !trigger;
  if (type == 1 || type == 6) return op != 3 && op != 4 && op != 5 && op != 6;
  return true;
}

// Always returns false, so a caller can record the fault and leave in one statement.
bool local_Fail(CnstRecordCheck* check, CnstRecordFault fault, int part, WORD setting) {
  check->fault = fault;
  check->part = part;
  check->setting = setting;
  return false;
}

bool local_CheckCondition(const DddCondition& c, int part, bool isSolution, bool functionIdAllowed,
                          CnstRecordCheck* check) {
  if (!local_KnownSetting(c.setting, functionIdAllowed))
    return local_Fail(check, CnstRecordFault::UnknownSetting, part, c.setting);
  // Tested ahead of local_ValueSound, whose refusal of an unknown type would be reported as
  // ShortValue.
  if (c.value.count > 0 && !KnownType(c.value.type))
    return local_Fail(check, CnstRecordFault::UnknownValueType, part, c.setting);
  if (!local_ValueSound(c.value)) return local_Fail(check, CnstRecordFault::ShortValue, part, c.setting);
  // A solution must bring a value; its operator is not checked.
  if (isSolution) {
    if (c.value.count == 0) return local_Fail(check, CnstRecordFault::ShortValue, part, c.setting);
    return true;
  }
  if (!local_OperatorSound(c.compare, c.value.type, part == 0))
    return local_Fail(check, CnstRecordFault::BadOperator, part, c.setting);
  return true;
}

}  // namespace

// Stops at the first fault. part tells where it lies: 0 for the subject, 1 and up for conditions,
// -1 and down for solutions, so the second solution gives -2. check may be null; a null rule
// returns 0 with check at its defaults.
int cnst_CheckRecord(const DddConstraint* rule, CnstRecordCheck* check) {
  CnstRecordCheck local;
  if (check == nullptr) check = &local;
  *check = CnstRecordCheck{};
  if (rule == nullptr) return 0;
  if ((rule->constraintField & 0xFF) > 15) {
    local_Fail(check, CnstRecordFault::BadAction, 0, rule->subject.setting);
    return 0;
  }
  switch (rule->constraintField & CNST_AW_KIND_MASK) {
    case 0x0000:
    case 0x0400:
    case 0x0800:
    case 0x0C00:
    case 0x1000:
    case 0x1400:
    case 0x1800:
    case 0x1C00:
    case 0x2000:
    case 0x2400: break;
    default: local_Fail(check, CnstRecordFault::BadKind, 0, rule->subject.setting); return 0;
  }
  // The subject is the one place where a function ID may stand.
  if (!local_CheckCondition(rule->subject, 0, false, true, check)) return 0;
  for (WORD i = 0; i < rule->conditions.count; ++i)
    if (!local_CheckCondition(rule->conditions.items[i], i + 1, false, false, check)) return 0;
  for (WORD i = 0; i < rule->solutions.count; ++i)
    if (!local_CheckCondition(rule->solutions.items[i], -(i + 1), true, false, check)) return 0;
  return 1;
}
