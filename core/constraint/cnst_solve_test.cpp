/*
 * Runs the full devmode solve on the sample printer and checks the status, the settings left
 * behind and the IDs reported as changed. A test writes settings into the fixture's devmode with
 * Set, calls Solve, which works on that same buffer through the context, and reads the results
 * back with Get.
 */
#include "core/constraint/cnst_solve.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/testing/sample_printer.h"

namespace {

class SolveTest : public SamplePrinter {
 protected:
  CnstContext Ctx() { return CnstContext{finfo, devmode.data(), printerData.data()}; }
  std::vector<WORD> Solve(WORD expected) {
    WORD* list = nullptr;
    const CnstContext ctx = Ctx();
    EXPECT_EQ(cnstDev_SolveDEVMODE(0, printer, &ctx, &list), expected);
    std::vector<WORD> out;
    // The list ends at a 0 ID and belongs to the caller, so the IDs are copied out before it is
    // released.
    for (const WORD* p = list; p != nullptr && *p != 0; ++p) out.push_back(*p);
    if (list != nullptr) GlobalFree(list);
    return out;
  }
};

TEST_F(SolveTest, AConsistentDevmodeIsLeftAlone) {
  const std::vector<BYTE> before = devmode;
  EXPECT_TRUE(Solve(CNST_NONE).empty());
  EXPECT_EQ(devmode, before);
}

TEST_F(SolveTest, TheWalksApplyEveryFiredRule) {
  struct Case {
    const char* name;
    std::vector<std::pair<WORD, DWORD>> settings;
    std::vector<std::pair<WORD, DWORD>> expected;
    std::vector<WORD> changed;
  } cases[] = {
      {"duplex from the bypass tray", {{0x0010, 2}, {0x000D, 258}}, {{0x0010, 1}, {0x000D, 258}}, {0x0010}},
      {"duplex on thick paper", {{0x0010, 3}, {0x0184, 2}}, {{0x0010, 1}, {0x0184, 1}}, {0x0184, 0x0010}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The solve writes into the shared devmode, so each case starts again from the defaults.
    ASSERT_EQ(cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), kPrinterName), 1);
    for (const auto& [id, v] : c.settings) Set(id, devmode, v);
    // The comparison includes order: the thick-paper case must report 0x0184 before 0x0010.
    EXPECT_EQ(Solve(CNST_APPLIED), c.changed);
    for (const auto& [id, v] : c.expected) EXPECT_EQ(Get(id, devmode), v) << std::hex << id;
  }
}

TEST_F(SolveTest, TheOrientationIsTheSameAfterTheWalk) {
  Set(0x0007, devmode, 2);
  Solve(CNST_NONE);
  EXPECT_EQ(Get(0x0007, devmode), 2u);
}

TEST_F(SolveTest, APaperUnknownToTheModelBecomesTheDefault) {
  Set(0x0008, devmode, 70);
  EXPECT_EQ(Solve(CNST_APPLIED), std::vector<WORD>{0x0008});
  EXPECT_EQ(Get(0x0008, devmode), 9u);
}

TEST_F(SolveTest, SecurePrintingWithoutItsTextIsReset) {
  Set(0x014E, devmode, 1);
  EXPECT_EQ(Solve(CNST_APPLIED), std::vector<WORD>{0x014E});
  EXPECT_EQ(Get(0x014E, devmode), 0u);
}

}  // namespace
