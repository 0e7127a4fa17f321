// Constraint messages and confirmation boxes: a constraint action and its
// ConstData become a message box that names the function being changed, the
// chosen item, the settings in conflict and, for warnings, the settings the
// solutions will change; the user's answer becomes the result the
// changed-setting procedure acts on. Texts are numbered strings of the
// resource file; every box has the caption of string 265.
#pragma once

#include <string>

#include "core/constraint/cnst_engine.h"
#include "platform/base/wintypes.h"
#include "ui-framework/common/uicom_units.h"

// The sheet's length unit (ui-framework/common/uicom_units.h).
using CnsUnitInfo = UiPaperSizeUnit;

inline constexpr int CNSMSG_SIZE = 1024;

// A numbered string formatted with its arguments into a new block of `size`
// characters (0: 1,024). 1, or 0 when the string is missing or the text
// fills the buffer.
int CnsMkMsg_MakeMsg(HINSTANCE module, WCHAR** text, int size, UINT stringId, ...);

// The setting's function name (no value) or item name (with a value). 1 or 0.
int CnsMkMsg_MakeFunctionItemName(BOOL sizeFlag, HINSTANCE module, const CnstContext* ctx, WCHAR** text, WORD id,
                                  const void* value, const CnsUnitInfo* unit);
// One line of function and item; empty when the function name begins with "!".
int local_MakeConditionString(BOOL sizeFlag, HINSTANCE module, const CnstContext* ctx, std::u16string* line,
                              WORD id, const void* value, const CnsUnitInfo* unit);
// A number by its type; a divisor above 1 prints quotient and remainder.
int cnstUtil_ValueToString(BOOL wholeOnly, WCHAR** text, DWORD divisor, WORD type, const void* value);
// The same with the remainder padded to the divisor's decimal places (5 in
// hundredths reads "0.05") and the sign before the whole text: the range
// box's form.
int local_ValueToString(BOOL wholeOnly, WCHAR** text, DWORD divisor, WORD type, const void* value);

// The conflicting settings of the fired category-7 rules (with their current
// values), the paper and tray lines, the solutions' lines, the changed settings.
int local_MakeConstraintsItemString(BOOL sizeFlag, HINSTANCE module, const CnstContext* ctx,
                                    const CnstSetting* setting, WORD* count, std::u16string* text, WORD ruleCount,
                                    const WORD* rules, CnstWordList<20>* named, const CnsUnitInfo* unit);
int local_MakePaperTrayConstString(HINSTANCE module, const CnstContext* ctx, WORD changing, WORD* count,
                                   std::u16string* text, WORD flags, CnstWordList<20>* named,
                                   const CnsUnitInfo* unit);
int local_MakeSolutionItemString(BOOL sizeFlag, HINSTANCE module, const CnstContext* ctx, WORD* count,
                                 std::u16string* text, WORD ruleCount, const WORD* rules, const CnsUnitInfo* unit,
                                 WORD actionByte = 0xFFFF, WORD changing = 0);
int local_MakeConditionEnum_AcceptNoMessage(std::u16string* text, HINSTANCE module, const CnstContext* ctx,
                                            const WORD* changed, WORD count, const CnsUnitInfo* unit);

// Builders (a new block, GlobalFree).
int cnsMkMsg_RangeOver(HINSTANCE module, WCHAR** text, const WCHAR* name, LONG lowest, LONG highest, DWORD divisor,
                       BOOL wholeOnly);
int cnsMkMsg_MakeConfirm7or8(WCHAR** text, BOOL warning, HINSTANCE module, const CnstContext* ctx,
                             const CnstSetting* setting, const WCHAR* extraCondition, const WCHAR* extraSolution,
                             const WCHAR* functionName, const WCHAR* itemName, const ConstData* data,
                             const CnsUnitInfo* unit);
int cnsMkMsg_ConfirmNotOpen(WCHAR** text, HINSTANCE module, const CnstContext* ctx, const CnstSetting* setting,
                            const ConstData* data, const CnsUnitInfo* unit);
int cnsMkMsg_MakeConfirm40EX(WCHAR** text, HINSTANCE module, const CnstContext* ctx, const ConstData* data,
                             const CnsUnitInfo* unit);
int cnsMkMsg_ConfirmUpdatedDEVMODE(WCHAR** text, HINSTANCE module, const CnstContext* ctx, const WORD* changed,
                                   WORD count, int stringId, const CnsUnitInfo* unit);
int cnsMkMsg_MakePOSTERMessage(WCHAR** text, DWORD selectorFlags, HINSTANCE module, const CnstContext* ctx,
                               const CnstSetting* setting, const WCHAR* functionName, const WCHAR* itemName,
                               const WORD* related, const CnsUnitInfo* unit);

// Boxes: each shows its text with caption 265 and frees it.
int cnstMsg_ConfirmKinshi(HWND owner, WCHAR* text);        // 0 shown, 1 no text
int cnstMsg_ConfirmWarning(HWND owner, WCHAR* text);       // 0 OK, 1 Cancel or no text
int cnstMsg_ConfirmNotOpen(HWND owner, WCHAR* text);       // 0 shown, 1 no text
int cnstMsg_ConfirmChangeConfirm(HWND owner, WCHAR* text); // 0 shown, 1 no text
int cnstMsg_ConfirmRangeOver(HWND owner, WCHAR* text);     // 0 shown, 1 no text
int cnstMsg_POSTERMessage(HWND owner, DWORD flags, WCHAR* text);  // 0 OK, 1 Cancel or no text
// 0 OK or nothing to list, 8 Cancel, 1 failure.
int cnstMsg_ShowChangeDevmodeConfirm(HWND owner, HINSTANCE module, const CnstContext* ctx, const WORD* changed,
                                     WORD count, const CnsUnitInfo* unit);

// The action of a check as a box and a result: 9 accept, 3 refuse, 10 not
// written after a box, 1 failure. A null unit gives 1 without a box.
WORD constDDD_ActionConfirmMsg(HWND owner, HINSTANCE module, const CnstContext* ctx, const CnstSetting* setting,
                               const WCHAR* extraCondition, const WCHAR* extraSolution, const ConstData* data,
                               const CnsUnitInfo* unit);
// The change-confirmation box over the action-9 rules' solutions. 4.
WORD cnstDDD_MsgConstraintsCHANGE_CONFIRM(HWND owner, HINSTANCE module, const CnstContext* ctx,
                                          const CnstSetting* setting, const ConstData* data, const CnsUnitInfo* unit);
