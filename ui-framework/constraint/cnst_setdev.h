// The constraint procedure for a changed setting: how the new value is
// checked (a range, the device description's rules with a confirmation, a
// built-in check), the box the situation calls for, and, when the change is
// accepted, the value, the fired rules' solutions and the built-in ones
// written, with the list of every setting changed. Also the built-in rules'
// boxes and solutions (stamps, the stamp-count limit, the poster fit).
//
// The sheet's resource module and length unit are passed in; a null unit
// makes every box step answer 1 without a box.
#pragma once

#include "core/constraint/cnst_engine.h"
#include "ui-framework/constraint/cnsmsg.h"

// Results of the procedure.
inline constexpr WORD CNSTDEV_WRITTEN = 4;       // the value and its follow-ups were written
inline constexpr WORD CNSTDEV_REFUSED = 3;       // refused, or nothing to do
inline constexpr WORD CNSTDEV_BOX_ONLY = 10;     // an information box, nothing written
inline constexpr WORD CNSTDEV_NO_SOLUTION = 11;  // the built-in solution failed, nothing written

struct CnstSolutionPack {
  WCHAR* conditionText = nullptr;
  WCHAR* solutionText = nullptr;
  WORD count = 0;
  CnstAssignment* assignments = nullptr;  // text values: the address of an owned text pointer
};
int local_FreeSolutionDataPack(CnstSolutionPack* pack);

struct CnstRangeInfo {
  WCHAR name[128] = {};
  LONG lowest = 0;
  LONG highest = 0;
  WORD type = 0;
  DWORD wholeOnly = 0;
  WORD divisor = 1;
  WORD rangeType = 0;  // 1 display conversion, 2 the sheet's unit, 4 no edit control
  DWORD unit = 0;
  DWORD decimals = 0;
};

// Where an edit control of the current dialog shows the setting: its decimals
// and whether it converts or shows lengths. The framework's dialog tables
// answer; without one, the settings that no edit control shows are those of
// the fixed ranges.
using CnstEditLookup = bool (*)(void* context, HWND window, WORD flag, WORD id, DWORD* decimals, WORD* rangeType);
struct CnstEditTables {
  CnstEditLookup lookup = nullptr;
  void* context = nullptr;
};

// The check kind of a setting (and whether a candidate is given). 1, or 0
// for ID 0 or no output.
int local_GetConstCheckType(WORD id, const void* candidate, WORD* kind);

WORD const_CheckCnst_CnfmMsg_SetDev(HWND owner, HANDLE printer, WORD editLookup, Finfo* finfo, BYTE* devmode,
                                    BYTE* printerData, WORD id, WORD type, const void* value, WORD** changed,
                                    ConstData* data, HINSTANCE module, const CnsUnitInfo* unit,
                                    const CnstEditTables* tables = nullptr);

// 9 in range, 11 out of range (class 2, range filled), 3 without a candidate, 1 failure.
WORD const_RangeCheckConstraints(const CnstContext* ctx, const CnstSetting* setting, const ConstData* data,
                                 WORD* messageClass, CnstRangeInfo* range);
WORD const_CheckConstToChangeDevValue(HANDLE printer, const CnstContext* ctx, const CnstSetting* setting,
                                      const ConstData* data, WORD kind, WORD* messageClass, CnstRangeInfo* range);
// The value (when given) and the solutions written: 4, 3 nothing written, 1 failure.
WORD local_SetDevmodeAndAppSolution(const CnstContext* ctx, const CnstSetting* setting, WORD assignmentCount,
                                    const CnstAssignment* assignments, WORD** changed, WORD* count,
                                    const ConstData* data);
// The edge-dependent margins after an orientation or edge change. 0, or 1.
WORD const_TransEdge(const CnstContext* ctx, const CnstSetting* setting);

// ---- Built-in rules: checks, solutions, boxes ---------------------------------------------

// 9 accept, 3 refuse, 11 with class 3 (the information box), 1 failure.
WORD const_HardCheckConstraints(HANDLE printer, const CnstContext* ctx, const CnstSetting* setting,
                                const ConstData* data, WORD* messageClass);
// 0 done (a pack may or may not have been made), 1 unknown setting or failed read, 2 no memory.
WORD const_MakeHardSolution(HANDLE printer, HINSTANCE module, const CnstContext* ctx, const CnstSetting* setting,
                            CnstSolutionPack* pack, const ConstData* data);
WORD const_SetSolution_StampNone(HINSTANCE module, const CnstContext* ctx, CnstSolutionPack* pack);
// 9 accept, 3 refuse, 1 failure.
WORD cnst_HardCheckPOSTER(HWND owner, HINSTANCE module, const CnstContext* ctx, const CnstSetting* setting,
                          const CnsUnitInfo* unit);
