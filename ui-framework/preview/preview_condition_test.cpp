/*
 * Checks the image-condition walk and the value comparison without any real settings. Which
 * settings take part for a control is checked at compile time. For the walk, each test term
 * carries the answer its evaluation should give, and a helper records which indexes were
 * evaluated, so both the verdict and the skipping can be checked. The comparison tests pass raw
 * values with explicit byte sizes.
 */
#include "ui-framework/preview/preview_condition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// For control 1310 the asserts take the values just outside and just inside both ends of 0x1001 to
// 0x110F, then the single extra ID 0x1403.
static_assert(local_CheckOptionFuncID(0x1000, 1310, 0) == 0);
static_assert(local_CheckOptionFuncID(0x1001, 1310, 0) == 1);
static_assert(local_CheckOptionFuncID(0x110F, 1310, 0) == 1);
static_assert(local_CheckOptionFuncID(0x1110, 1310, 0) == 0);
static_assert(local_CheckOptionFuncID(0x1403, 1310, 0) == 1);
static_assert(local_CheckOptionFuncID(0x0007, 1310, 0) == 0);
static_assert(local_CheckOptionFuncID(0x0007, 1187, 0) == 1);
static_assert(local_CheckOptionFuncID(0x1012, 1187, 0x100000) == 0);
// 0x0FFFFF sets all the bits below the flag's, so only the flag bit itself may switch 0x1012 off.
static_assert(local_CheckOptionFuncID(0x1012, 1187, 0x0FFFFF) == 1);
// Control 1310 is decided by its ID range before the flag is looked at.
static_assert(local_CheckOptionFuncID(0x1012, 1310, 0x100000) == 1);

// A term: setting, connector and what evaluating it answers.
struct Term {
  WORD ddm;
  BYTE connector;
  // Returned as is by the evaluator: 0 satisfied, 1 not, -1 unreadable, -2 missing argument.
  int answer;
};

struct Walked {
  WORD result;
  bool shown;
  // Term indexes in the order the walk asked for them; skipped terms are absent.
  std::vector<std::size_t> evaluated;
};

// The evaluator has to be a plain function pointer, so the lambda captures nothing and reaches the
// terms and the log through the context pointer.
Walked Walk(const std::vector<Term>& terms, WORD control = 1187, DWORD flags = 0) {
  struct Ctx {
    const std::vector<Term>* terms;
    std::vector<std::size_t> seen;
  } ctx{&terms, {}};
  std::vector<ImageTerm> in;
  for (const Term& t : terms) in.push_back({t.ddm, t.connector});
  bool shown = false;
  const WORD r = bmp_WalkImageConditions(
      in.data(), in.size(), control, flags,
      [](void* c, std::size_t i) {
        auto* x = static_cast<Ctx*>(c);
        x->seen.push_back(i);
        return (*x->terms)[i].answer;
      },
      &ctx, &shown);
  return {r, shown, ctx.seen};
}

// AND has no code of its own: any connector other than 2, 3 and 4 acts as one, and 0 stands for
// them here.
constexpr BYTE AND = 0, OR = 2, END = 3, END4 = 4;
// Satisfied is 0, so these run opposite to bool.
constexpr int YES = 0, NO = 1;

struct WalkCase {
  const char* name;
  std::vector<Term> terms;
  WORD control;
  DWORD flags;
  WORD result;
  bool shown;
};

TEST(ImageConditions, GroupsOfAndedOrRuns) {
  // Trace of "(A or B) and C, C fails": term 0 matches, the OR-run through term 1 is skipped, term
  // 2 fails and ends its group, and no terms are left, so the picture is hidden.
  const WalkCase cases[] = {
      {"no conditions", {}, 1187, 0, 0, true},
      {"one term holds", {{7, AND, YES}}, 1187, 0, 0, true},
      {"one term fails", {{7, AND, NO}}, 1187, 0, 0, false},
      {"OR: second holds", {{7, OR, NO}, {8, AND, YES}}, 1187, 0, 0, true},
      {"OR: none holds", {{7, OR, NO}, {8, AND, NO}}, 1187, 0, 0, false},
      {"AND: both hold", {{7, AND, YES}, {8, AND, YES}}, 1187, 0, 0, true},
      // A failed AND in the last group is not revived by a later term.
      {"AND: first fails, no group end", {{7, AND, NO}, {8, AND, YES}}, 1187, 0, 0, false},
      {"failed group, next group holds", {{7, AND, NO}, {8, END, YES}, {9, END4, YES}}, 1187, 0, 0, true},
      {"failed group, next group fails", {{7, AND, NO}, {8, END, YES}, {9, END4, NO}}, 1187, 0, 0, false},
      {"(A or B) and C, C fails", {{7, OR, YES}, {8, AND, NO}, {9, END, NO}}, 1187, 0, 0, false},
      {"(A or B) and C, C holds", {{7, OR, YES}, {8, AND, NO}, {9, END, YES}}, 1187, 0, 0, true},
      {"OR-run ending its group", {{7, OR, YES}, {8, END, NO}, {9, AND, NO}}, 1187, 0, 0, true},
      {"last OR term fails", {{7, AND, YES}, {8, OR, NO}}, 1187, 0, 0, false},
      {"printer sheet: devmode term never matches", {{7, AND, YES}}, 1310, 0, 0, false},
      {"printer sheet: printer-data alternative", {{7, OR, YES}, {0x1001, AND, YES}}, 1310, 0, 0, true},
      {"0x1012 ignored by flag", {{0x1012, AND, YES}}, 1187, 0x100000, 0, false},
      {"0x1012 counted without flag", {{0x1012, AND, YES}}, 1187, 0, 0, true},
      {"unreadable setting", {{7, OR, NO}, {8, AND, -1}}, 1187, 0, 3, false},
      {"term cannot be evaluated", {{7, AND, -2}}, 1187, 0, 1, false},
  };
  for (const WalkCase& c : cases) {
    const Walked w = Walk(c.terms, c.control, c.flags);
    EXPECT_EQ(w.result, c.result) << c.name;
    // On an error the walk returns before writing shown, so the flag is compared only for result
    // 0.
    if (w.result == 0) {
      EXPECT_EQ(w.shown, c.shown) << c.name;
    }
  }
}

TEST(ImageConditions, DecidedTermsAreNotEvaluated) {
  // A holds: the rest of its OR-run (B) is skipped, C decides.
  const Walked or_run = Walk({{7, OR, YES}, {8, AND, NO}, {9, END, YES}});
  // Index 1 closes the OR-run that index 0 already decided.
  EXPECT_EQ(or_run.evaluated, (std::vector<std::size_t>{0, 2}));
  // A fails an AND: the group's other terms are skipped up to the next group.
  const Walked group = Walk({{7, AND, NO}, {8, AND, YES}, {9, END, YES}, {10, AND, YES}});
  // Index 2 carries the group end, so the walk resumes at index 3.
  EXPECT_EQ(group.evaluated, (std::vector<std::size_t>{0, 3}));
  // Terms that do not apply are not evaluated.
  EXPECT_TRUE(Walk({{7, AND, YES}}, 1310).evaluated.empty());
}

// The calls leave out the evaluator, the terms and the output flag in turn. The null context is no
// error, since the walk only passes it on.
TEST(ImageConditions, MissingArguments) {
  bool shown = true;
  const ImageTerm t{7, 0};
  EXPECT_EQ(bmp_WalkImageConditions(&t, 1, 1187, 0, nullptr, nullptr, &shown), 1);
  EXPECT_EQ(bmp_WalkImageConditions(nullptr, 1, 1187, 0, [](void*, std::size_t) { return 0; }, nullptr, &shown),
            1);
  EXPECT_EQ(bmp_WalkImageConditions(&t, 1, 1187, 0, [](void*, std::size_t) { return 0; }, nullptr, nullptr), 1);
}

TEST(CompareDevmode, NumbersAtTheWidthOfTheirType) {
  const DWORD listed = 0x00010002;
  const WORD current16 = 0x0002;
  const BYTE current8 = 0x02;
  // 16-bit types ignore the upper half of a wider listed slot.
  EXPECT_EQ(local_CompareDevmode(1, 2, &listed, 4, &current16, 2), 0);
  // At 32 bits 0x00010002 is compared with 0x00000002, so the upper half now counts.
  EXPECT_EQ(local_CompareDevmode(1, 1, &listed, 4, &current16, 2), 1);
  // A one-byte stored value is read through a zero-padded copy.
  EXPECT_EQ(local_CompareDevmode(1, 8, &listed, 4, &current8, 1), 0);
  const DWORD listed2 = 2;
  EXPECT_EQ(local_CompareDevmode(1, 4, &listed2, 4, &current8, 1), 0);
  EXPECT_EQ(local_CompareDevmode(1, 5, &listed2, 4, &current16, 2), 0);
  EXPECT_EQ(local_CompareDevmode(1, 3, &listed2, 4, &current16, 2), 0);
  // Operator 2 inverts; an unknown type always differs; no listed value: -1.
  EXPECT_EQ(local_CompareDevmode(2, 2, &listed, 4, &current16, 2), 1);
  // Type 7 is never equal, which satisfies none-of; the next line shows the same type failing
  // operator 1.
  EXPECT_EQ(local_CompareDevmode(2, 7, &listed, 4, &current16, 2), 0);
  EXPECT_EQ(local_CompareDevmode(1, 7, &listed, 4, &current16, 2), 1);
  EXPECT_EQ(local_CompareDevmode(1, 2, nullptr, 0, &current16, 2), -1);
}

TEST(CompareDevmode, TextsWithinTheirLength) {
  const std::u16string a = u"Tray";
  const char16_t unterminated[4] = {u'T', u'r', u'a', u'y'};
  // The listed text is 10 bytes with its zero and the current one 8 without. The fifth unit reads
  // as zero on both sides, so they match.
  EXPECT_EQ(local_CompareDevmode(1, 6, a.c_str(), (a.size() + 1) * 2, unterminated, sizeof unterminated), 0);
  // Six bytes hold only "Tra", so the fourth unit is y against zero.
  EXPECT_EQ(local_CompareDevmode(1, 6, a.c_str(), (a.size() + 1) * 2, unterminated, 6), 1);
  const std::u16string b = u"Trax";
  // Sizes are in bytes: four letters and the zero make 10.
  EXPECT_EQ(local_CompareDevmode(1, 6, a.c_str(), 10, b.c_str(), 10), 1);
  EXPECT_EQ(local_CompareDevmode(2, 6, a.c_str(), 10, b.c_str(), 10), 0);
}

}  // namespace
