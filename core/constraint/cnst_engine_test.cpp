/*
 * Exercises the constraint engine, from its list helpers up to full checks and solving on a sample
 * printer model. The plain tests call the record, ranking and comparison helpers directly. The
 * fixture holds one result record that repeated checks reuse, and its check helper turns the
 * engine's allocated ID list into a vector and releases it. Its tests store settings first, run a
 * check or a solve, then read the record or the stored settings. Derived fixtures edit the model's
 * source text before set-up to get rules the sample does not have.
 */
#include "core/constraint/cnst_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/testing/sample_printer.h"

namespace {

// ---- Lists and records ----------------------------------------------------------

TEST(ConstDataTest, ListsGrowOntoTheHeapAndCopiesOwnTheirs) {
  ConstData* d = const_AllocConstData();
  ASSERT_NE(d, nullptr);
  // A new record's list points at the array inside the record, so code that releases or copies a
  // record must tell that array from a heap block.
  EXPECT_EQ(d->cat7List, d->cat7Inline);
  for (WORD v = 1; v <= 30; ++v) ASSERT_EQ(cnstUtil_AddWordArray(v, CNST_RULES_INLINE, &d->cat7List, &d->cat7Count), 0);
  // Adding a value that is already present succeeds without growing the list: the count stays at
  // 30.
  ASSERT_EQ(cnstUtil_AddWordArray(7, CNST_RULES_INLINE, &d->cat7List, &d->cat7Count), 0);  // already there
  EXPECT_EQ(d->cat7Count, 30);
  EXPECT_NE(d->cat7List, d->cat7Inline);
  for (WORD v = 1; v <= 30; ++v) EXPECT_EQ(d->cat7List[v - 1], v);
  for (WORD v = 1; v <= 3; ++v) cnstUtil_AddWordArray(v, CNST_RELATIONS_INLINE, &d->relationList, &d->relationCount);

  // The copy must not share memory with its source. The 30 rules get a block of their own, while
  // the 3 relations fit the copy's inline array, so its pointer must lead there and not into the
  // source record.
  ConstData* copy = const_AllocConstData();
  ASSERT_EQ(cnstUtil_CopyConstInfo(copy, d), 0);
  EXPECT_NE(copy->cat7List, d->cat7List);
  EXPECT_EQ(copy->cat7List[29], 30);
  EXPECT_EQ(copy->relationList, copy->relationInline);
  EXPECT_EQ(copy->relationList[2], 3);
  // Clearing the source first shows that the copy stands alone. The source goes back to its inline
  // array and can be filled again.
  EXPECT_EQ(cnstUtil_ClearConstInfo(d), 0);
  EXPECT_EQ(d->cat7Count, 0);
  EXPECT_EQ(d->cat7List, d->cat7Inline);
  EXPECT_EQ(const_FreeConstData(copy), 1);
  EXPECT_EQ(const_FreeConstData(d), 1);
  EXPECT_EQ(const_FreeConstData(nullptr), 0);
}

// Rank is not numeric order: 2 beats 3 and 9 beats 4, yet 6 beats 1 and 0 beats 16. The pairs 3, 2
// and 6, 1 run in both orders because the result must not depend on which rule is judged first.
TEST(ConstDataTest, HigherRankWins) {
  struct Case {
    WORD first, second, expected;
  } cases[] = {{3, 2, 2}, {2, 3, 2}, {6, 1, 6}, {1, 6, 6}, {9, 4, 9}, {4, 0, 4}, {0, 16, 0}, {15, 14, 15}};
  for (const Case& c : cases) {
    WORD action = 0;
    cnstUtil_UpdateAction(&action, c.first);
    cnstUtil_UpdateAction(&action, c.second);
    EXPECT_EQ(action, c.expected) << c.first << " then " << c.second;
  }
}

TEST(ConstDataTest, FixedChangedListKeepsRoomForItsEnd) {
  // Four words hold three IDs and the closing zero. Adding 5 twice uses one slot, so 5, 6 and 7
  // fill the list, and 8 is refused with 0 instead of overwriting the end mark.
  WORD list[4] = {};
  EXPECT_EQ(cnstUtil_AddChangedID(list, 4, 5), 1);
  EXPECT_EQ(cnstUtil_AddChangedID(list, 4, 5), 1);
  EXPECT_EQ(cnstUtil_AddChangedID(list, 4, 6), 1);
  EXPECT_EQ(cnstUtil_AddChangedID(list, 4, 7), 1);
  EXPECT_EQ(cnstUtil_AddChangedID(list, 4, 8), 0);
  EXPECT_EQ(list[3], 0);
}

TEST(CompareTest, OperatorsByType) {
  const SHORT minus = -5, plus = 3;
  // 0xFFF0 is 65520 as type 3 but would be -16 as a signed 16-bit number. Operator 3 would then
  // hold against 3, so the rows using it catch a comparison done with the wrong sign.
  const WORD big = 0xFFF0, small = 3;
  const DWORD flagOn = 1, flagOff = 0;
  // Texts are compared through a pointer to the string pointer, which is why the rows pass the
  // address of these variables and not the variables themselves.
  const WCHAR* a = u"A4";
  const WCHAR* b = u"A3";
  struct Case {
    BYTE op;
    WORD typeA;
    const void* va;
    WORD typeB;
    const void* vb;
    WORD expected;
  } cases[] = {
      {3, 2, &minus, 2, &plus, CNST_HOLDS},    // signed: -5 < 3
      {3, 3, &big, 3, &small, CNST_FALSE},     // unsigned: 0xFFF0 > 3
      {6, 3, &big, 3, &small, CNST_HOLDS},
      {1, 1, &flagOn, 1, &flagOn, CNST_HOLDS},
      {2, 1, &flagOn, 1, &flagOff, CNST_HOLDS},
      {5, 1, &flagOn, 1, &flagOff, CNST_BAD_OPERATOR},
      {1, 6, &a, 6, &b, CNST_FALSE},
      {2, 6, &a, 6, &b, CNST_HOLDS},
      {4, 6, &a, 6, &b, CNST_BAD_OPERATOR},
      {9, 2, &minus, 2, &plus, CNST_BAD_OPERATOR},
      {13, 2, &minus, 2, &plus, CNST_BAD_OPERATOR},
      {1, 2, &minus, 3, &small, CNST_TYPES_DIFFER},
      {1, 9, &minus, 9, &plus, CNST_UNKNOWN_TYPE},
      {1, 2, nullptr, 2, &plus, CNST_NA},
  };
  // Apart from true and false, the rows pin separate codes for a bad operator, differing types, an
  // unknown type and a null value, so a caller can tell a condition that is false from one that
  // could not be judged.
  for (const Case& c : cases)
    EXPECT_EQ(cnstUtil_CompareDevmodeValue(c.op, c.typeA, c.va, c.typeB, c.vb), c.expected)
        << "op " << int(c.op) << " types " << c.typeA << "/" << c.typeB;
}

// ---- The sample model's rules ------------------------------------------------------

class EngineTest : public SamplePrinter {
 protected:
  void SetUp() override {
    SamplePrinter::SetUp();
    data = const_AllocConstData();
    ASSERT_NE(data, nullptr);
  }
  void TearDown() override {
    const_FreeConstData(data);
    SamplePrinter::TearDown();
  }
  // The context holds raw pointers into the two vectors. It stays valid while they keep their
  // storage, and later writes through Put are visible through it.
  CnstContext Ctx() { return CnstContext{finfo, devmode.data(), printerData.data()}; }
  void Put(WORD id, DWORD value) {
    // IDs from 0x1001 up live in the printer data, lower ones in the devmode. A value put into the
    // wrong block would not be seen by the check.
    std::vector<BYTE>& block = id >= 0x1001 ? printerData : devmode;
    Set(id, block, value);
  }
  // A check; the changed-ID list comes back as a vector (empty: none).
  WORD Check(WORD mode, WORD id, WORD type, const void* value, std::vector<WORD>* changed = nullptr,
             const WORD* filter = nullptr) {
    // The engine allocates this list and the caller owns it, so it is copied up to its zero end
    // mark and then released. It stays null when nothing is reported.
    WORD* list = nullptr;
    const WORD rc = const_UpdateConstDataX(mode, printer, finfo, devmode.data(), printerData.data(), filter, id, type,
                                           value, data, &list, 0);
    if (changed != nullptr) {
      changed->clear();
      for (const WORD* p = list; p != nullptr && *p != 0; ++p) changed->push_back(*p);
    }
    if (list != nullptr) GlobalFree(list);
    return rc;
  }
  std::vector<WORD> Rules7() const { return {data->cat7List, data->cat7List + data->cat7Count}; }
  std::vector<WORD> Rules8() const { return {data->cat8List, data->cat8List + data->cat8Count}; }
  bool Related(WORD id) const {
    for (WORD i = 0; i < data->relationCount; ++i)
      if (data->relationList[i] == id) return true;
    return false;
  }

  ConstData* data = nullptr;
};

struct RuleCase {
  const char* name;
  std::vector<std::pair<WORD, DWORD>> settings;  // stored before the check
  const char16_t* stamp;                          // stamp text, or null
  WORD id;
  WORD type;
  // Stored as 32 bits but passed by address with a type that may be 16 bits wide. This works
  // because the low half comes first in memory on little-endian Windows.
  DWORD candidate;
  WORD action;
  std::vector<WORD> rules7;
  std::vector<WORD> rules8;
  std::vector<WORD> changed;  // as the engine lists them, own ID last
  WORD flags;
};

TEST_F(EngineTest, EachRuleKindJudged) {
  // A non-zero action does not imply a changed list: the user size row gives action 3 with no IDs
  // but flags 0x0005, and the hidden flag row gives 6 with neither. The two user size rows differ
  // only in 0x000D, 257 against 258, so the tray alone decides.
  const RuleCase cases[] = {
      {"duplex with the bypass tray is dimmed", {{0x000D, 258}}, nullptr, 0x0010, 2, 2, 1, {1}, {}, {0x000D, 0x0010}, 0},
      {"duplex on thick paper warns", {{0x0184, 2}}, nullptr, 0x0010, 2, 3, 3, {3}, {}, {0x0184, 0x0010}, 0},
      {"duplex on plain paper from tray 1", {}, nullptr, 0x0010, 2, 2, 0, {}, {}, {}, 0},
      {"thick paper with duplex on warns", {{0x0010, 2}}, nullptr, 0x0184, 3, 2, 3, {4}, {}, {0x0010, 0x0184}, 0},
      {"A3 with a stamp warns", {}, u"Secret", 0x0008, 2, 8, 3, {5}, {}, {0x0129, 0x0008}, 0},
      {"A3 without a stamp", {}, nullptr, 0x0008, 2, 8, 0, {}, {}, {}, 0},
      {"a user size too large for tray 1",
       {{0x0109, 0x0102}, {0x000D, 257}, {0x0106, 0x010B}, {0x0747, 3000}, {0x0748, 4400}},
       nullptr, 0x0008, 2, 256, 3, {2}, {}, {}, 0x0005},
      {"the same user size from the bypass tray",
       {{0x0109, 0x0102}, {0x000D, 258}, {0x0106, 0x010B}, {0x0747, 3000}, {0x0748, 4400}},
       nullptr, 0x0008, 2, 256, 0, {}, {}, {}, 0},
      {"poster chosen turns duplex off", {}, nullptr, 0x0141, 3, 1, 9, {}, {2}, {0x0141}, 0},
      {"poster kept", {{0x0141, 1}}, nullptr, 0x0141, 3, 1, 0, {}, {}, {}, 0},
      {"a stamp paper with a stamp (built-in)", {}, u"Secret", 0x0008, 2, 0x0134, 3, {}, {}, {0x0129, 0x0008}, 0},
      {"an always hidden flag (built-in)", {}, nullptr, 0x0504, 1, 1, 6, {}, {}, {}, 0},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one devmode and one record. Restoring the defaults and clearing the record
    // keeps a setting such as thick paper from leaking into the next row.
    ASSERT_EQ(cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), kPrinterName), 1);
    for (const auto& [id, v] : c.settings) Put(id, v);
    if (c.stamp != nullptr) SetText(0x0129, devmode, c.stamp);
    cnstUtil_ClearConstInfo(data);
    std::vector<WORD> changed;
    ASSERT_EQ(Check(CNST_MODE_CHECK, c.id, c.type, &c.candidate, &changed), 0);
    EXPECT_EQ(data->action, c.action);
    EXPECT_EQ(Rules7(), c.rules7);
    EXPECT_EQ(Rules8(), c.rules8);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(data->conditionFlags, c.flags);
  }
}

TEST_F(EngineTest, RelationsNameWhatTheDecisionDependsOn) {
  const WORD duplex = 2;
  ASSERT_EQ(Check(CNST_MODE_CHECK, 0x0010, 2, &duplex), 0);
  // No rule fires here, as the defaults allow this value. The IDs that the conditions looked at
  // are recorded all the same, since a later change to one of them could alter the answer.
  EXPECT_TRUE(Related(0x000D));  // rule 7/1
  EXPECT_TRUE(Related(0x0184));  // rule 7/3
  const WORD user = 256;
  // Uses the same record as the check above, so this also shows that relations are rebuilt by a
  // check and do not pile up.
  ASSERT_EQ(Check(CNST_MODE_CHECK, 0x0008, 2, &user), 0);
  EXPECT_FALSE(Related(0x000D));  // rule 7/2 has no conditions: its kind is not asked
}

TEST_F(EngineTest, AFilterWithoutTheSettingKeepsThePreviousRecord) {
  Put(0x000D, 258);
  const WORD duplex = 2;
  ASSERT_EQ(Check(CNST_MODE_CHECK, 0x0010, 2, &duplex), 0);
  ASSERT_EQ(data->action, 1);
  // A filter is a zero-terminated list of settings that have changed. 0x010E is not one that the
  // duplex decision depends on, so the earlier action and rule 1 stay in the record.
  const WORD unrelated[] = {0x010E, 0};
  ASSERT_EQ(Check(CNST_MODE_CHECK, 0x0010, 2, &duplex, nullptr, unrelated), 0);
  EXPECT_EQ(data->action, 1);
  EXPECT_EQ(Rules7(), std::vector<WORD>{1});
  // 0x000D is a relation of 0x0010, so this filter lets the rules run again, and with the tray now
  // 257 the action drops from 1 to 0.
  const WORD related[] = {0x000D, 0};
  Put(0x000D, 257);
  ASSERT_EQ(Check(CNST_MODE_CHECK, 0x0010, 2, &duplex, nullptr, related), 0);
  EXPECT_EQ(data->action, 0);
}

TEST_F(EngineTest, WithoutAPrinterTheCheckFails) {
  const WORD duplex = 2;
  EXPECT_EQ(const_UpdateConstDataX(0, nullptr, finfo, devmode.data(), printerData.data(), nullptr, 0x0010, 2, &duplex,
                                   data, nullptr, 0),
            1);
  EXPECT_EQ(const_UpdateConstDataX(0, printer, nullptr, devmode.data(), printerData.data(), nullptr, 0x0010, 2,
                                   &duplex, data, nullptr, 0),
            1);
}

// ---- Solving ----------------------------------------------------------------------------

TEST_F(EngineTest, FiredRulesAreSolvedAndTheUsersChangeIsKept) {
  // The changed-setting path writes the user's value first, then the solutions.
  Put(0x0184, 2);
  const WORD duplex = 3;
  ASSERT_EQ(Check(CNST_MODE_CHECK, 0x0010, 2, &duplex), 0);
  ASSERT_EQ(data->action, 3);
  const CnstContext ctx = Ctx();
  CnstChangedList changed;
  const CnstSetting user{0x0010, 2, &duplex};
  ASSERT_EQ(cnstUtil_SetDevmodeValue(&ctx, &user), 0);
  // The list goes into the solver already holding the user's own setting and comes out with 0x0184
  // added behind it. Rule 7/3 would set both 0x0184 and 0x0010 to 1, but only the paper may change
  // here.
  changed.add(0x0010);
  EXPECT_EQ(cnst_ApplyFiredSolutions(&ctx, data, &changed.words, &changed.count), CNST_APPLIED);
  EXPECT_EQ(Get(0x0010, devmode), 3u);  // 7/3's second solution does not undo it
  EXPECT_EQ(Get(0x0184, devmode), 1u);
  EXPECT_EQ(std::vector<WORD>(changed.words, changed.words + changed.count), (std::vector<WORD>{0x0010, 0x0184}));
}

TEST_F(EngineTest, EachRuleKindSolved) {
  struct Case {
    const char* name;
    WORD category;
    WORD rule;
    std::vector<std::pair<WORD, DWORD>> expected;
  } cases[] = {
      {"duplex off for the bypass tray", 7, 1, {{0x0010, 1}}},
      {"the bypass tray for a large user size", 7, 2, {{0x000D, 258}}},
      {"plain paper, duplex off", 7, 3, {{0x0184, 1}, {0x0010, 1}}},
      {"poster turns duplex off", 8, 2, {{0x0010, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), kPrinterName), 1);
    Put(0x0010, 2);
    Put(0x0184, 2);
    const CnstContext ctx = Ctx();
    CnstChangedList changed;
    // The first argument picks the rule category: 1 for category 7, 0 for category 8. With an
    // empty changed list nothing is held back, so rule 7/3 writes both of its settings and the
    // count reaches 2.
    ASSERT_EQ(cnstDDD_ApplySolution(c.category == 7 ? 1 : 0, &ctx, &changed.words, &changed.count, 1, &c.rule),
              CNST_APPLIED);
    for (const auto& [id, v] : c.expected) EXPECT_EQ(Get(id, devmode), v) << std::hex << id;
    EXPECT_EQ(changed.count, c.expected.size());
  }
  // The stamp rule empties the stamp text.
  SetText(0x0129, devmode, u"Secret");
  const CnstContext ctx = Ctx();
  const WORD stampRule = 5;
  // The changed list is optional: with null pointers the solution is still written. An empty rule
  // list gives CNST_NONE, whereas a rule number that does not exist is a failure.
  ASSERT_EQ(cnstDDD_ApplySolution(1, &ctx, nullptr, nullptr, 1, &stampRule), CNST_APPLIED);
  EXPECT_EQ(Text(0x0129, devmode), u"");
  EXPECT_EQ(cnstDDD_ApplySolution(1, &ctx, nullptr, nullptr, 0, nullptr), CNST_NONE);
  const WORD missing = 99;
  EXPECT_EQ(cnstDDD_ApplySolution(1, &ctx, nullptr, nullptr, 1, &missing), CNST_FAIL);
}

TEST_F(EngineTest, AssignmentsAreWrittenAndListed) {
  const CnstContext ctx = Ctx();
  const WCHAR* empty = u"";
  const WORD duplex = 3;
  // The text assignment carries the address of a string pointer, the numeric one the address of
  // its value, in the same form as a candidate.
  const CnstAssignment a[] = {{0x0129, 6, &empty}, {0x0010, 2, &duplex}};
  SetText(0x0129, devmode, u"Secret");
  CnstChangedList changed;
  EXPECT_EQ(cnstDDD_ApplySolutionData(&ctx, &changed.words, &changed.count, 2, a), CNST_APPLIED);
  EXPECT_EQ(Text(0x0129, devmode), u"");
  EXPECT_EQ(Get(0x0010, devmode), 3u);
  EXPECT_EQ(changed.count, 2);
  EXPECT_EQ(cnstDDD_ApplySolutionData(&ctx, nullptr, nullptr, 0, nullptr), CNST_NONE);
}

// ---- Variants of the model ----------------------------------------------------------------

// The duplex option itself dims duplex while the bypass tray is chosen, and a
// rule with an OR chain whose middle condition could not be evaluated.
class EngineVariantTest : public EngineTest {
 protected:
  void SetUp() override {
    // These are text replacements in the model source, set before the base set-up runs. The new
    // records 7/6 and 7/7 have no effect until the duplex item and its value 3 refer to them,
    // which the first and last edits do.
    sourceEdits = {
        {"  items [15, 16, 17]\n", "  items [15, 16, 17]\n  list_b [6]\n"},
        {"record 8 1\n",
         "record 7 6\n  subject (0, 0, 0x0010, 2:-)\n  field 0x0001\n  text \"dim\"\n"
         "  conditions [(0, 1, 0x000D, 2:258, 0)]\nend\n"
         "record 7 7\n  subject (0, 1, 0x0010, 2:3)\n  field 0x0002\n  text \"or\"\n"
         "  conditions [(0, 1, 0x000D, 2:257, 2), (0, 1, 0x0184, 5:1, 1), (0, 2, 0x0184, 3:9, 4)]\nend\n"
         "record 8 1\n"},
        {"  value 2:3\n  list_e [3]\n", "  value 2:3\n  list_e [3, 7]\n"},
    };
    EngineTest::SetUp();
  }
};

TEST_F(EngineVariantTest, ADimmedSettingTakesAValueInMode1) {
  Put(0x000D, 258);
  // With no value the question is about the setting as a whole, so the item's own rule 7/6 answers
  // and dims it.
  ASSERT_EQ(Check(CNST_MODE_DEFAULTS, 0x0010, 2, nullptr), 0);
  EXPECT_EQ(data->action, 1);
  const WORD duplex = 2;
  // In mode 0 rule 7/1 refuses the value; in mode 1 it is not asked.
  ASSERT_EQ(Check(CNST_MODE_CHECK, 0x0010, 2, &duplex), 0);
  EXPECT_EQ(data->action, 1);
  std::vector<WORD> changed;
  ASSERT_EQ(Check(CNST_MODE_DEFAULTS, 0x0010, 2, &duplex, &changed), 0);
  EXPECT_EQ(data->action, 0);
  EXPECT_TRUE(changed.empty());
}

TEST_F(EngineVariantTest, ATrueOrAlternativeSkipsTheRestOfItsChain) {
  // 0x000D is 257 (A true): B, whose value type does not match, is never asked.
  Put(0x000D, 257);
  // Value 3 is used because rule 7/7 is attached to that value only.
  const WORD duplex = 3;
  ASSERT_EQ(Check(CNST_MODE_CHECK, 0x0010, 2, &duplex), 0);
  EXPECT_EQ(data->action, 2);
  EXPECT_EQ(Rules7(), std::vector<WORD>{7});
  // With A false, B is asked: its error means the rule does not fire.
  Put(0x000D, 7);
  // The check itself still returns 0: a condition that cannot be evaluated only keeps its rule
  // from firing, unlike a rule that cannot be read.
  ASSERT_EQ(Check(CNST_MODE_CHECK, 0x0010, 2, &duplex), 0);
  EXPECT_EQ(data->action, 0);
}

// A rule whose condition compares a text by size is refused when read, and
// the check that needs it fails.
class EngineBadRuleTest : public EngineTest {
 protected:
  void SetUp() override {
    // Replaces the condition of rule 7/3 with operator 3 on a text.
    sourceEdits = {{"  conditions [(0, 1, 0x0184, 3:2, 0)]\n", "  conditions [(0, 3, 0x0129, 6:\"x\", 0)]\n"}};
    EngineTest::SetUp();
  }
};

TEST_F(EngineBadRuleTest, ARefusedRecordFailsTheCheck) {
  const WORD duplex = 2;
  EXPECT_EQ(Check(CNST_MODE_CHECK, 0x0010, 2, &duplex), CNST_FAIL);
  const CnstContext ctx = Ctx();
  DddConstraint* rule = nullptr;
  // On failure the output stays null, so there is nothing to free. Rule 7/1 still reads, so one
  // refused record does not spoil the others, and a rule that was read must be freed by the
  // caller.
  EXPECT_EQ(cnst_ReadRule(&ctx, 7, 3, &rule), CNST_FAIL);
  EXPECT_EQ(rule, nullptr);
  ASSERT_EQ(cnst_ReadRule(&ctx, 7, 1, &rule), CNST_OK);
  cnst_FreeRule(&rule);
}

}  // namespace
