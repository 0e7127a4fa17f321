// The constraint engine: judges one setting (and optionally a candidate value
// of it) against the device description's constraint rules (categories 7 and
// 8) and the built-in rules, records the winning action, the fired rules and
// the settings the decision depends on, and applies the solutions the rules
// carry. Pure logic over the settings blocks and the device description: no
// message box, no window. The messages and boxes that turn a result into
// something the user sees belong to the property-sheet framework.
//
// Rule references: an option (categories 3 and 4) names the rules of its
// setting in its lists B (category 7) and C (category 8) and its size number
// in element A; an option item (categories 13 and 14) does the same in lists E
// and F and element D. A reference is the ID of the constraint record.
#pragma once

#include <cstddef>

#include "core/devmode/kvtdevmode.h"
#include "core/ddd/ddd_records.h"
#include "platform/base/memory.h"
#include "platform/base/wintypes.h"

struct Finfo;

// ---- Results ------------------------------------------------------------------

inline constexpr WORD CNST_OK = 0;
inline constexpr WORD CNST_FAIL = 1;          // bad argument or the operation failed
inline constexpr WORD CNST_NOMEM = 2;         // no memory (list functions); error (condition tests)
inline constexpr WORD CNST_NONE = 3;          // nothing fired, nothing to apply, refused
inline constexpr WORD CNST_APPLIED = 4;       // something was written
inline constexpr WORD CNST_NA = 6;            // no rule covers the setting
inline constexpr WORD CNST_TYPES_DIFFER = 7;
inline constexpr WORD CNST_UNKNOWN_TYPE = 8;
inline constexpr WORD CNST_HOLDS = 9;
inline constexpr WORD CNST_FALSE = 10;
inline constexpr WORD CNST_BAD_OPERATOR = 11;

// Modes of a check.
inline constexpr WORD CNST_MODE_CHECK = 0;     // ordinary check, every rule
inline constexpr WORD CNST_MODE_DEFAULTS = 1;  // after defaults were set
inline constexpr WORD CNST_MODE_SOLVE = 2;     // devmode check and solve
inline constexpr WORD CNST_MODE_DEFAULT_CHANGE = 3;

// Action-word bits of a constraint record.
inline constexpr WORD CNST_AW_SKIP_MODE2 = 0x0100;
inline constexpr WORD CNST_AW_SKIP_MODE1 = 0x0200;
inline constexpr WORD CNST_AW_KIND_MASK = 0x3C00;  // paper and tray test kind
inline constexpr WORD CNST_AW_MODE3_ONLY = 0x4000;

// Function IDs of buttons (rules, no value).
inline constexpr WORD CNST_FUNC_STAMP_REGISTER = 0x9001;
inline constexpr WORD CNST_FUNC_STAMP_CHANGE = 0x9002;
inline constexpr WORD CNST_FUNC_STAMP_DELETE = 0x9003;

// Rank of an action code (0-15); 0 for codes outside.
WORD cnst_ActionRank(WORD action);

// ---- ConstData ------------------------------------------------------------------

inline constexpr WORD CNST_RULES_INLINE = 8;
inline constexpr WORD CNST_RELATIONS_INLINE = 20;

// The result of one check. Each list pointer points at the record's own inline
// array while its count is at or below the inline capacity; the record must be
// made with const_AllocConstData (or given the same invariant) and is never
// copied with memcpy: use cnstUtil_CopyConstInfo.
struct ConstData {
  DWORD reserved;               // copied and cleared with the record, never read
  WORD action;                  // the winning action code
  WORD conditionFlags;          // paper and tray flag bits of the fired rules
  WORD cat7Count;
  WORD cat7Inline[CNST_RULES_INLINE];
  WORD* cat7List;
  WORD cat8Count;
  WORD cat8Inline[CNST_RULES_INLINE];
  WORD* cat8List;
  WORD relationCount;
  WORD relationInline[CNST_RELATIONS_INLINE];
  WORD* relationList;
};

ConstData* const_AllocConstData();
// 1, or 0 for a null record.
int const_FreeConstData(ConstData* data);
// Frees the heap lists, zeroes the record, restores the inline pointers. 0.
WORD cnstUtil_ClearConstInfo(ConstData* data);
// Copies every field; the copy gets its own lists. 0, 1 for a null argument, 2 without memory.
WORD cnstUtil_CopyConstInfo(ConstData* to, const ConstData* from);
// Raises *action to newAction when its rank is strictly higher.
void cnstUtil_UpdateAction(WORD* action, WORD newAction);

// ---- Word lists --------------------------------------------------------------------

// Adds value when absent. The list starts in an inline array of `capacity`
// words and moves to a heap block once it outgrows it (the heap block is freed
// by the owner when count > capacity). 0 (also when present), 1 without a list
// or count, 2 without memory (the list stays as it was).
WORD cnstUtil_AddWordArray(WORD value, WORD capacity, WORD** list, WORD* count);
// Adds every value of a second list; the first error is returned.
WORD cnstUtil_MergeWordArray(const WORD* values, WORD valueCount, WORD capacity, WORD** list, WORD* count);
// Appends value to a 0-ended list of `size` words when absent and room is left
// for it and its 0. 1 added or present, 0 no room or no list.
int cnstUtil_AddChangedID(WORD* list, WORD size, WORD value);

// A growing list of DDM IDs with its inline start, for callers that collect IDs.
template <WORD N>
struct CnstWordList {
  WORD count = 0;
  WORD local[N] = {};
  WORD* words = local;
  CnstWordList() = default;
  CnstWordList(const CnstWordList&) = delete;
  CnstWordList& operator=(const CnstWordList&) = delete;
  ~CnstWordList() { release(); }
  WORD add(WORD value) { return cnstUtil_AddWordArray(value, N, &words, &count); }
  bool has(WORD value) const {
    for (WORD i = 0; i < count; ++i)
      if (words[i] == value) return true;
    return false;
  }
  void release() {
    if (count > N) GlobalFree(words);
    words = local;
    count = 0;
  }
};
// The changed-ID lists of the apply functions have an inline capacity of 5.
inline constexpr WORD CNST_CHANGED_INLINE = 5;
using CnstChangedList = CnstWordList<CNST_CHANGED_INLINE>;

// ---- Settings context and setting reference ------------------------------------

// The blocks every operation reads and writes: the opened device description,
// the full 5,380-byte devmode and the 4,744-byte printer data.
struct CnstContext {
  Finfo* finfo = nullptr;
  BYTE* devmode = nullptr;
  BYTE* printerData = nullptr;
  DmBuild build = kDmBuild;
  // Where the stored paper margins are read and written: -1 per user only
  // (the older plug-in); else the newer plug-in's host answer for the sheet
  // (0 the printer's margin array, any other the user's store first).
  int hostAnswer = -1;
};

// A setting under test: its DDM ID, value type and candidate value (null: the
// stored value). A number points at its bytes (width by type); a text (type 6)
// points at the text pointer.
struct CnstSetting {
  WORD id = 0;
  WORD type = 0;
  const void* value = nullptr;
};

// The write size of a value of the type (type 6: of the text); 0 for an unknown type.
DWORD cnst_TypeWriteSize(WORD type, const void* value);

// Compares (current, reference) by the operator: 9 holds, 10 not, 11 invalid
// operator, 7 types differ, 8 unknown type, 6 a value or text missing.
WORD cnstUtil_CompareDevmodeValue(BYTE op, WORD currentType, const void* current, WORD referenceType,
                                  const void* reference);
WORD cnstUtil_CompareSignedValue(BYTE op, LONG current, LONG reference);
WORD cnstUtil_CompareUnSignedValue(BYTE op, DWORD current, DWORD reference);

// Writes one value at the size of its type. 0, or 1 for an unknown type, a
// missing argument or a failed write.
WORD cnstUtil_SetDevmodeValue(const CnstContext* ctx, const CnstSetting* setting);
// 9 candidate equals the stored value, 10 differs, 1 unreadable.
WORD cnstUtil_IsDevmodeUpdated(const CnstContext* ctx, const CnstSetting* setting);

// ---- Records --------------------------------------------------------------------

// What the engine reads of a setting's option or option item.
struct CnstItemData {
  WORD category = 0;        // 3, 4, 13, 14 (others carry no rules)
  void* record = nullptr;   // the record, released by cnst_FreeItemData
  const DddValue* value = nullptr;  // the item's own value (option items only)
  WORD sizeNumber = 0;
  const DddIdList* rules7 = nullptr;
  const DddIdList* rules8 = nullptr;
  const DddIdList* items = nullptr;  // an option's item list (range bounds)
};
// ddma_GetDataX of the setting, filtered by value unless null. Its status.
WORD cnst_GetItemData(const CnstContext* ctx, WORD id, const void* value, CnstItemData* out);
void cnst_FreeItemData(CnstItemData* data);

// Reads a constraint record by category (7 or 8) and number and checks it as
// outside bytes (cnst_CheckRecord); a refused record gives 1.
WORD cnst_ReadRule(const CnstContext* ctx, WORD category, WORD number, DddConstraint** rule);
void cnst_FreeRule(DddConstraint** rule);

// What is wrong with a record, if anything.
enum class CnstRecordFault {
  None,
  UnknownValueType,   // a value of a type the engine does not handle
  ShortValue,         // a value's size is below its type's width, or data missing
  BadOperator,        // an operator outside 0-12, or one not valid for the type
  BadKind,            // a paper and tray test kind that is not defined
  BadAction,          // an action code above 15
  UnknownSetting,     // a DDM ID the settings tables do not hold
};
struct CnstRecordCheck {
  CnstRecordFault fault = CnstRecordFault::None;
  int part = 0;       // 0 trigger, 1.. conditions, -1.. solutions (1-based)
  WORD setting = 0;
};
// Checks a constraint record read from a device description: every value, type,
// operator and setting it names. Grouped trigger and condition values are
// expanded first by the caller. 1 sound, 0 refused (details in *check).
int cnst_CheckRecord(const DddConstraint* rule, CnstRecordCheck* check);

// ---- The check -----------------------------------------------------------------------

// The main entry. Fills `data` with the action, fired rules and relations of
// the setting for the candidate value (or its current value). With `changed`,
// *changed receives a new 0-ended list (GlobalFree) of the settings involved in
// the decision followed by the setting's own ID, or null when none was
// collected. 0 or an error code; 1 for a missing Finfo, devmode, printer data
// or record, or a missing printer handle.
WORD const_UpdateConstDataX(WORD mode, HANDLE printer, Finfo* finfo, BYTE* devmode, BYTE* printerData,
                            const WORD* filter, WORD id, WORD type, const void* value, ConstData* data,
                            WORD** changed, WORD allItems, DmBuild build = kDmBuild);

// Runs the rules of one category (0: 7, 1: 8) that the item data reference.
// check 1: record fired rules and raise the action; 0: apply their solutions
// into appliedList. condList collects condition IDs (capacity 10). 0, 1 read or
// write failure, 2 no memory.
WORD cnstUtil_CheckConstAcceptX(WORD mode, WORD check, WORD categoryFlag, HANDLE printer, const CnstContext* ctx,
                                const CnstSetting* setting, ConstData* data, const CnstItemData* item,
                                WORD** appliedList, WORD* appliedCount, WORD** condList, WORD* condCount);

// One condition against the current settings: 9 holds, 10 not, 2 error; flags ORed.
WORD cnstUtil_CheckConstAcceptCondition(const CnstContext* ctx, const CnstSetting* setting,
                                        const DddCondition* condition, const CnstItemData* item, WORD* flags);

// Writes the rule's solutions. 3 none, 4 written, 1 failure.
WORD cnstUtil_ApplySolution(const CnstContext* ctx, const DddConstraint* rule, WORD** changed, WORD* count);
// Reads each listed rule (category flag non-zero: 7, 0: 8) and applies its
// solutions. 4 any written, 3 none or an empty list, 1 read or write failure.
WORD cnstDDD_ApplySolution(WORD categoryFlag, const CnstContext* ctx, WORD** changed, WORD* count, WORD ruleCount,
                           const WORD* rules);

struct CnstAssignment {
  WORD id;
  WORD type;
  const void* value;  // for type 6 the address of a text pointer
};
// 4 at least one written, 3 none, 1 no context or a list without count, else the first error.
WORD cnstDDD_ApplySolutionData(const CnstContext* ctx, WORD** changed, WORD* count, WORD assignmentCount,
                               const CnstAssignment* assignments);
// Applies the fired category-7, then category-8 rules of a check. 4, 3 or 1.
WORD cnst_ApplyFiredSolutions(const CnstContext* ctx, const ConstData* data, WORD** changed, WORD* count);

// 1 when any listed setting is dimmed now (a mode-0 check without value gives
// action 1), 0 none, 2 on error.
WORD cnstUtil_isDimoutConditions(HANDLE printer, const CnstContext* ctx, const WORD* ids, WORD count);

// The solution value after the default conversion (0x8000 the setting's own
// default, 0x8001 the default of 0x0008, for 16-bit types): into out (4 bytes,
// or the text pointer for type 6). 0, or 1 when the default cannot be read.
WORD cnstUtil_ConvertSolutionDEVMODEValue(const CnstContext* ctx, const DddCondition* solution, DWORD_PTR* out);

// ---- Paper, tray and size tests -------------------------------------------------------

// Paper and tray flag bits and the settings they name.
inline constexpr WORD CNST_PF_PAPER = 0x001;         // 0x0008
inline constexpr WORD CNST_PF_OUTPUT_PAPER = 0x002;  // 0x0106
inline constexpr WORD CNST_PF_SOURCE = 0x004;        // 0x000D
inline constexpr WORD CNST_PF_TRAY = 0x008;          // 0x0109
inline constexpr WORD CNST_PF_SECOND_TRAY = 0x010;   // 0x0185
inline constexpr WORD CNST_PF_OUTPUT_BIN = 0x020;    // 0x010A
inline constexpr WORD CNST_PF_COVER = 0x040;         // 0x019A
inline constexpr WORD CNST_PF_INSERT = 0x080;        // 0x019B
inline constexpr WORD CNST_PF_THIRD_TRAY = 0x800;    // 0x014D
// The setting a flag bit (one of the twelve, in order) names; 0 for none.
WORD cnst_FlagSetting(WORD bit);

struct CnstPaperTray {
  WORD tray;
  WORD outputBin;
  WORD secondTray;
  WORD paper;
  DWORD optionWord;
  WORD coverTray;
  WORD insertTray;
  WORD thirdTray;
  WORD thirdTraySwitch;
};
int local_DecidePaperTray(const CnstContext* ctx, const CnstSetting* setting, CnstPaperTray* out, WORD* flags);

// Sizes in 0.1 mm, width first.
int cnstUtil_GetPaperSize(const CnstContext* ctx, WORD paper, WORD* width, WORD* length);
int cnstUtil_getUserPaperSize(const CnstContext* ctx, WORD paper, WORD* width, WORD* length);
// 0 with the range, 7 the tray has no range, 1 bad argument or read failure.
WORD cnstUtil_getTrayAcceptableSize(Finfo* finfo, WORD category, WORD tray, WORD* minWidth, WORD* minLength,
                                    WORD* maxWidth, WORD* maxLength);
int local_CheckTrayPaperSizeSub(WORD minWidth, WORD minLength, WORD maxWidth, WORD maxLength, WORD width,
                                WORD length);
// 9 the paper does not fit (flags set), 10 fits or no test applies, 1 failure.
WORD cnstUtil_TraySizeCheck(const CnstContext* ctx, const CnstSetting* setting, const DddCondition* condition,
                            WORD* flags);
// 9 outside the size class (flags 2), 10 inside or not applicable, 1 failure.
WORD cnstUtil_SizeCheck(const CnstContext* ctx, const CnstSetting* setting, WORD sizeNumber, WORD* flags);
// 1 fired, 0 fits or not applicable, 2 failure.
WORD local_Check_PaperTraySize(WORD mode, const CnstContext* ctx, const CnstSetting* setting,
                               const DddConstraint* rule, WORD* flags);
WORD local_Check_UserDefRange(WORD mode, const CnstContext* ctx, const CnstSetting* setting,
                              const DddConstraint* rule);
// The printable size of a paper. 0 done, 1 failure.
WORD cnstUtil_GetRealImageableArea(const CnstContext* ctx, WORD paper, WORD* width, WORD* length);
// Whether the mode skips a rule with this action word.
bool cnst_ModeSkips(WORD mode, WORD actionWord);

// ---- Built-in rules (the judging side) ---------------------------------------------------

// 0 a rule applied, 6 none covers the setting, 1 missing argument or failed read.
WORD const_HardUpdateConstData(HANDLE printer, const CnstContext* ctx, const CnstSetting* setting,
                               const ConstData* previous, ConstData* data, WORD** changed, WORD* count);
// The candidate when wanted is the setting under change (size bytes; 0
// without a candidate), else the stored value. 1 or 0.
int local_GetCurrentValue(const CnstContext* ctx, const CnstSetting* setting, WORD wanted, void* out,
                          std::size_t size);
// 0 fits, 13 the sheets cannot hold the page, 14 larger than needed, 1 failure;
// with 13 or 14 *related gets a new 0-ended list (GlobalFree).
WORD cnst_HardCheckPOSTERCheck(const CnstContext* ctx, const CnstSetting* setting, WORD** related);

struct CnstOutputBinInputs {
  BYTE a, b;
  DWORD c;
  BYTE d, e, f;
  DWORD g;
  BYTE h, i;
  DWORD j;
};
int local_GetOutputBinOptions(const CnstContext* ctx, CnstOutputBinInputs* in);
int local_GetOutputBin(const CnstOutputBinInputs* in, WORD* bin);
// Derives 0x010A and writes it when it differs; setting receives ID, type and
// the new value in *binValue. 1 done, 0 failure.
int const_HardUpdateOutputBin(const CnstContext* ctx, CnstSetting* setting, WORD* binValue);
