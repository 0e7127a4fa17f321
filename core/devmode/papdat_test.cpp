// The paper list of the sample model with forms-database papers on and off,
// and the form functions over the machine's forms database.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/devmode/papdat.h"
#include "core/testing/sample_printer.h"
#include "platform/base/memory.h"

namespace {

class PaperList : public SamplePrinter {
 protected:
  // Turns on both switches that PapDat_IsEnableFormDBSupport tests. It must run before
  // PapDat_init, which otherwise succeeds without building a list.
  void FormsDatabaseOn() {
    UseDme(u"formdb.mode=1");
    Set(0x1451, printerData, 1);
  }
  // The device papers of the sample, in data-table order, with their paper IDs.
  std::vector<std::u16string> Names() {
    std::vector<std::u16string> names;
    WORD n = 0;
    EXPECT_EQ(PapDat_getPaperNum(finfo, &n, PAPDAT_COUNT_ALL), PAPDAT_OK);
    for (WORD i = 0; i < n; ++i) {
      const WCHAR* name = nullptr;
      EXPECT_EQ(PapDat_getPaperInfoByIndex(finfo, i, PAPDAT_NAME, &name), PAPDAT_OK);
      // The pointer belongs to the list, so the name is copied into a string that outlives it.
      names.emplace_back(name);
    }
    return names;
  }
};

// Checks that switched-off support counts as success without a list, and that each switch alone
// leaves it off.
TEST_F(PaperList, SupportOffBuildsNoList) {
  EXPECT_EQ(PapDat_IsEnableFormDBSupport(finfo, printerData.data()), 0u);
  EXPECT_EQ(PapDat_init(printer, finfo, printerData.data()), PAPDAT_OK);
  EXPECT_EQ(PapDat_IsSupportFormDBPapers(finfo), 0);
  WORD n = 0;
  // No list and no handle are different errors.
  EXPECT_EQ(PapDat_getPaperNum(finfo, &n, PAPDAT_COUNT_ALL), PAPDAT_ERR_NOLIST);
  EXPECT_EQ(PapDat_getPaperNum(nullptr, &n, PAPDAT_COUNT_ALL), PAPDAT_ERR_HANDLE);
  // The extension's switch alone, or the printer's alone, is not enough.
  UseDme(u"formdb.mode=1");
  EXPECT_EQ(PapDat_IsEnableFormDBSupport(finfo, printerData.data()), 0u);
  UseDme(u"formdb.mode=0");
  Set(0x1451, printerData, 1);
  EXPECT_EQ(PapDat_IsEnableFormDBSupport(finfo, printerData.data()), 0u);
}

TEST_F(PaperList, DevicePapersThenFormsInTheCustomRange) {
  // The support is on from here, so the failure that follows comes from building the list and not
  // from a skipped build.
  FormsDatabaseOn();
  // Without a form named like the custom-size paper the list cannot be built.
  EXPECT_EQ(PapDat_init(printer, finfo, printerData.data()), PAPDAT_ERR_ARG);
  EXPECT_EQ(finfo->paperList, nullptr);

  // Supplies the one form the sample's device papers still lack; the same call that failed above
  // succeeds once it is there.
  AddForm(u"User Paper 1", 150000, 200000);
  AddForm(u"Largest", 297000, 431800);      // exactly the largest custom size
  AddForm(u"Too Wide", 297001, 431800);     // 1 micrometre more
  AddForm(u"Smallest", 100000, 148000);
  // 0.001 mm shorter than the smallest custom length, while the width is still in range.
  AddForm(u"Too Short", 100000, 147999);
  ASSERT_EQ(PapDat_init(printer, finfo, printerData.data()), PAPDAT_OK);
  ASSERT_EQ(PapDat_IsSupportFormDBPapers(finfo), 1);

  WORD d = 0, f = 0, all = 0, allButUser = 0;
  EXPECT_EQ(PapDat_getPaperNum(finfo, &d, PAPDAT_COUNT_DDD), PAPDAT_OK);
  EXPECT_EQ(PapDat_getPaperNum(finfo, &f, PAPDAT_COUNT_FORMS), PAPDAT_OK);
  EXPECT_EQ(PapDat_getPaperNum(finfo, &all, PAPDAT_COUNT_ALL), PAPDAT_OK);
  EXPECT_EQ(PapDat_getPaperNum(finfo, &allButUser, PAPDAT_COUNT_ALL_BUT_USER), PAPDAT_OK);
  // An unknown count kind is refused without touching the output, so `d` keeps the 5 read before.
  EXPECT_EQ(PapDat_getPaperNum(finfo, &d, 5), PAPDAT_ERR_ARG);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(all, d + f);
  // One user-defined size among the papers accounts for the difference.
  EXPECT_EQ(allButUser, all - 1);

  const std::vector<std::u16string> names = Names();
  // Device papers keep the data table's order at the front of the list.
  const std::vector<std::u16string> device(names.begin(), names.begin() + 5);
  EXPECT_EQ(device, (std::vector<std::u16string>{u"A4", u"A3", u"Letter", u"User Defined Size", u"User Paper 1"}));
  auto has = [&](const std::u16string& name) {
    // Starts behind the five device papers, so the checks below concern added forms alone; a
    // device paper found here would be a duplicate.
    return std::find(names.begin() + 5, names.end(), name) != names.end();
  };
  EXPECT_TRUE(has(u"Largest"));
  EXPECT_TRUE(has(u"Smallest"));
  EXPECT_TRUE(has(u"A5"));             // 148 x 210 mm
  EXPECT_TRUE(has(u"Envelope DL"));    // 110 x 220 mm
  EXPECT_FALSE(has(u"Too Wide"));
  EXPECT_FALSE(has(u"Too Short"));
  EXPECT_FALSE(has(u"Envelope Monarch"));  // 98.4 mm wide
  EXPECT_FALSE(has(u"Ledger"));            // 431.8 mm wide
  EXPECT_FALSE(has(u"A4"));                // a device paper is not added twice
  EXPECT_FALSE(has(u"User Paper 1"));

  // Device papers carry the form's position and size; forms papers 512 + k.
  WORD id = 0, form = 0;
  DWORD size[2] = {};
  const WORD a4 = 9;
  EXPECT_EQ(PapDat_getPaperInfo(finfo, PAPDAT_PAPERID, &a4, PAPDAT_FORMID, &form), PAPDAT_OK);
  // The form ID is the form's position in the machine's database, so it is looked up instead of
  // written as a constant.
  EXPECT_EQ(form, FormNumber(u"A4"));
  EXPECT_EQ(PapDat_getPaperInfo(finfo, PAPDAT_PAPERID, &a4, PAPDAT_SIZE, size), PAPDAT_OK);
  // 210000 in the database, divided by 100.
  EXPECT_EQ(size[0], 2100u);
  EXPECT_EQ(size[1], 2970u);
  const std::u16string a5 = u"A5";
  EXPECT_EQ(PapDat_getPaperInfo(finfo, PAPDAT_NAME, a5.c_str(), PAPDAT_FORMID, &form), PAPDAT_OK);
  EXPECT_EQ(form, FormNumber(u"A5"));
  // Index 5 is the first entry after the five device papers, hence the first forms paper.
  EXPECT_EQ(PapDat_getPaperInfoByIndex(finfo, 5, PAPDAT_PAPERID, &id), PAPDAT_OK);
  EXPECT_EQ(id, 512);
  EXPECT_EQ(PapDat_getPaperInfoByIndex(finfo, static_cast<WORD>(all - 1), PAPDAT_PAPERID, &id), PAPDAT_OK);
  // The last of `f` forms has 512 + f - 1, which shows that forms left out do not use up an ID.
  EXPECT_EQ(id, 512 + f - 1);
  // The valid indexes end at all - 1.
  EXPECT_EQ(PapDat_getPaperInfoByIndex(finfo, all, PAPDAT_PAPERID, &id), PAPDAT_ERR_NOTFOUND);
  const WORD missing = 77;
  EXPECT_EQ(PapDat_getPaperInfo(finfo, PAPDAT_PAPERID, &missing, PAPDAT_FORMID, &form), PAPDAT_ERR_NOTFOUND);

  // The user-defined size: form ID 0, the default paper's size, the default margins.
  const WORD user = 256;
  EXPECT_EQ(PapDat_getPaperInfo(finfo, PAPDAT_PAPERID, &user, PAPDAT_FORMID, &form), PAPDAT_OK);
  EXPECT_EQ(form, 0);
  DWORD imageable[2] = {}, leftBottom[2] = {}, rightTop[2] = {};
  ASSERT_EQ(PapDat_GetPaperAreaInfo(finfo, 256, size, imageable, leftBottom, rightTop), PAPDAT_OK);
  EXPECT_EQ(size[0], 2100u);
  EXPECT_EQ(size[1], 2970u);
  // The margins are 42 on each side, so 84 is taken from the width and from the height.
  EXPECT_EQ(imageable[0], 2100u - 84);
  EXPECT_EQ(imageable[1], 2970u - 84);
  EXPECT_EQ(leftBottom[0], 42u);
  EXPECT_EQ(rightTop[1], 42u);
  EXPECT_EQ(PapDat_GetPaperAreaInfo(finfo, 77, size, imageable, leftBottom, rightTop), PAPDAT_ERR_NOTFOUND);
}

// Covers the block layout, the pointer to the user-defined size and the release of the list.
TEST_F(PaperList, EnumerationLeavesOutTheUserSizeUnlessAsked) {
  FormsDatabaseOn();
  AddForm(u"User Paper 1", 150000, 200000);
  ASSERT_EQ(PapDat_init(printer, finfo, printerData.data()), PAPDAT_OK);
  WORD all = 0;
  ASSERT_EQ(PapDat_getPaperNum(finfo, &all, PAPDAT_COUNT_ALL), PAPDAT_OK);

  BYTE* block = nullptr;
  BYTE* userSlot = nullptr;
  DWORD bytes = 0;
  ASSERT_EQ(PapDat_enumPaperInfo(finfo, PAPDAT_NAME, &block, &bytes, TRUE, &userSlot), PAPDAT_OK);
  // Each name takes a fixed slot of 128 bytes, whatever its length.
  EXPECT_EQ(bytes, all * 128u);
  ASSERT_NE(userSlot, nullptr);
  // The byte distance divided by the slot size gives index 3.
  EXPECT_EQ((userSlot - block) / 128, 3);  // the fourth device paper
  // The length is given explicitly: 17 characters are compared without relying on a terminator.
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(userSlot), 17), u"User Defined Size");
  GlobalFree(block);

  ASSERT_EQ(PapDat_enumPaperInfo(finfo, PAPDAT_PAPERID, &block, &bytes, FALSE, &userSlot), PAPDAT_OK);
  EXPECT_EQ(bytes, (all - 1) * 2u);
  // The pointer from the first call referred to the block just freed; this call resets it to null
  // because the user-defined size is left out.
  EXPECT_EQ(userSlot, nullptr);
  const auto* ids = reinterpret_cast<const WORD*>(block);
  EXPECT_EQ(ids[0], 9);
  // With the user-defined size skipped, the paper after it moves up to position 3.
  EXPECT_EQ(ids[3], 262);
  GlobalFree(block);

  // Kind 9 has no element size, which makes it an invalid argument.
  EXPECT_EQ(PapDat_enumPaperInfo(finfo, 9, &block, &bytes, FALSE, nullptr), PAPDAT_ERR_ARG);
  EXPECT_EQ(PapDat_free(finfo), PAPDAT_OK);
  EXPECT_EQ(finfo->paperList, nullptr);
  EXPECT_EQ(PapDat_free(nullptr), PAPDAT_ERR_HANDLE);
}

// A model whose maximum number of papers equals its device papers.
class PaperListNoRoom : public PaperList {
 protected:
  // Lowers the sample's limit from 64 papers to 5, exactly the number of device papers, by
  // replacing text in the model's source.
  PaperListNoRoom() { sourceEdits = {{"item 41 64", "item 41 5"}}; }
};

// The boundary case in which the limit equals the device papers: the list is still built, with
// room for 0 forms.
TEST_F(PaperListNoRoom, NoFormIsAdded) {
  FormsDatabaseOn();
  AddForm(u"User Paper 1", 150000, 200000);
  ASSERT_EQ(PapDat_init(printer, finfo, printerData.data()), PAPDAT_OK);
  // Starts at a value other than the expected one, so the 0 below must have been written by the
  // call.
  WORD f = 9;
  EXPECT_EQ(PapDat_getPaperNum(finfo, &f, PAPDAT_COUNT_FORMS), PAPDAT_OK);
  EXPECT_EQ(f, 0);
}

class PaperListTooSmall : public PaperList {
 protected:
  // A limit of 4 is one less than the five device papers.
  PaperListTooSmall() { sourceEdits = {{"item 41 64", "item 41 4"}}; }
};

// The custom-size form is added so that the limit is the one remaining reason to fail.
TEST_F(PaperListTooSmall, FewerRoomsThanDevicePapersFail) {
  FormsDatabaseOn();
  AddForm(u"User Paper 1", 150000, 200000);
  EXPECT_EQ(PapDat_init(printer, finfo, printerData.data()), PAPDAT_ERR_ARG);
  EXPECT_EQ(finfo->paperList, nullptr);
}

// ---- Form names and paper IDs ------------------------------------------------------

using FormNames = SamplePrinter;

// The sample machine has 47 forms, so IDs 1 to 47 are valid, and the tests try 0 and 48 just
// outside.
TEST_F(FormNames, ByPositionInTheDatabase) {
  BYTE* block = nullptr;
  DWORD bytes = 0, count = 0;
  ASSERT_EQ(MyEnumForms(printer, &block, &bytes, &count), FORM_OK);
  EXPECT_EQ(count, 47u);
  GlobalFree(block);
  // A null printer fails in the spooler call, a null output pointer already in the argument check;
  // the codes differ accordingly.
  EXPECT_EQ(MyEnumForms(nullptr, &block, &bytes, &count), FORM_ENUM_FAILED);
  EXPECT_EQ(MyEnumForms(printer, nullptr, &bytes, &count), FORM_FAILURE);

  WCHAR* name = nullptr;
  ASSERT_EQ(GetDatabaseFormNameByID(printer, 9, &name), FORM_OK);
  EXPECT_EQ(std::u16string(name), u"A4");
  GlobalFree(name);
  EXPECT_EQ(GetDatabaseFormNameByID(printer, 48, &name), FORM_NOTFOUND);
  EXPECT_EQ(GetDatabaseFormNameByID(printer, 0, &name), FORM_NOTFOUND);
  EXPECT_EQ(GetDatabaseFormNameByID(printer, 1, nullptr), FORM_FAILURE);
  // The short form reports the same case as null, without a reason.
  EXPECT_EQ(GetFormNameByID(printer, 48), nullptr);
  name = GetFormNameByID(printer, 8);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::u16string(name), u"A3");
  GlobalFree(name);
}

// Shows the two kinds of miss: A5 is a form without a paper in the model, and 48 is no form at
// all.
TEST_F(FormNames, PaperIdOfAForm) {
  struct Case {
    WORD formId;
    int result;
    WORD paperId;
  };
  const Case cases[] = {
      {9, FORM_OK, 9},        // A4
      {1, FORM_OK, 1},        // Letter
      {8, FORM_OK, 8},        // A3
      {11, FORM_NOTFOUND, 0}, // A5: no paper of the model
      {48, FORM_FAILURE, 0},  // beyond the forms
  };
  // The paper ID is compared for successful cases alone, and the form ID is printed to identify a
  // failing row.
  for (const Case& c : cases) {
    WORD id = 0;
    EXPECT_EQ(form_GetPaperIDByFormID(printer, devmode.data(), devmode.size(), printerData.data(), c.formId, &id),
              c.result)
        << c.formId;
    if (c.result == FORM_OK) {
      EXPECT_EQ(id, c.paperId) << c.formId;
    }
  }
  // 256 is the user-defined size when custom sizes are on and both sides are announced.
  WORD id = 0;
  // Without the conditions, 256 is looked up as a position, which lies beyond the 47 forms and so
  // fails.
  EXPECT_EQ(form_GetPaperIDByFormID(printer, devmode.data(), devmode.size(), printerData.data(), 256, &id),
            FORM_FAILURE);
  Set(0x1450, printerData, 1);
  // Adds the two side bits to the present fields so that the others stay set.
  Set(0x0006, devmode, Get(0x0006, devmode) | DM_PAPERLENGTH | DM_PAPERWIDTH);
  EXPECT_EQ(form_GetPaperIDByFormID(printer, devmode.data(), devmode.size(), printerData.data(), 256, &id), FORM_OK);
  EXPECT_EQ(id, 256);
  // A devmode too short for its public part is not read.
  EXPECT_EQ(form_GetPaperIDByFormID(printer, devmode.data(), 100, printerData.data(), 256, &id), FORM_FAILURE);
}

}  // namespace
