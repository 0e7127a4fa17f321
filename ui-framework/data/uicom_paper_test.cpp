/*
 * Checks the paper arithmetic behind the sheet: printable sizes, the zoom between two papers,
 * user-defined sizes and the zoom text. The tests write settings into the sample printer's devmode
 * and printer data through Put, call a local_ or uiCom_ function on those same blocks, and compare
 * the result with figures worked out from the sample's margins. Settings written earlier in a test
 * stay in force for its later calls, so the order of the steps matters; the next test starts from
 * a fresh fixture.
 */
#include "ui-framework/data/uicom_paper.h"

#include <gtest/gtest.h>

#include "core/devmode/cdm_paper.h"
#include "core/settings/ddm_value.h"
#include "core/testing/driver_resources.h"
#include "core/testing/sample_printer.h"

namespace {

class PaperAreas : public SamplePrinter {
 protected:
  // Written with the setting's own type and width.
  void Put(WORD id, DWORD value) {
    // The value is read first just to learn the type and size that the write must repeat. The
    // number is passed as the address of a DWORD, so Put suits numeric settings of at most four
    // bytes. A failed ASSERT leaves Put but not the calling test.
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR old = 0;
    ASSERT_EQ(ddm_GetValue(id, devmode.data(), printerData.data(), &type, &size, &old), 0) << std::hex << id;
    ASSERT_EQ(ddm_SetValue(id, devmode.data(), printerData.data(), type, size, &value), 0) << std::hex << id;
  }
  LONG Width = 0, Length = 0;
};

TEST_F(PaperAreas, PrintSizesOfThePaperAndTheOutputPaper) {
  // A4 of the sample: 2100 x 2970, margins of 42, imageable 2016 x 2886.
  ASSERT_TRUE(local_GetPrintSizeIn(finfo, devmode.data(), printerData.data(), 9, 0, FALSE, &Width, &Length));
  EXPECT_EQ(Width, 2016);
  EXPECT_EQ(Length, 2886);
  ASSERT_TRUE(local_GetPrintSizeIn(finfo, devmode.data(), printerData.data(), 9, 0, TRUE, &Width, &Length));
  EXPECT_EQ(Width, 2100);
  EXPECT_EQ(Length, 2970);
  // A binding margin wider than the left margin takes its place.
  Put(0x0503, 1);
  Put(0x010B, 1);
  Put(0x010C, 300);
  ASSERT_TRUE(local_GetPrintSizeOut(finfo, devmode.data(), printerData.data(), 9, 0, FALSE, &Width, &Length));
  // The binding margin replaces one 42 and the opposite margin stays: 2100 - 42 - 300 = 1758.
  EXPECT_EQ(Width, 2100 - 42 - 300);
  EXPECT_EQ(Length, 2886);
  Put(0x010C, 30);  // narrower than the margin: no change
  ASSERT_TRUE(local_GetPrintSizeOut(finfo, devmode.data(), printerData.data(), 9, 0, FALSE, &Width, &Length));
  EXPECT_EQ(Width, 2016);
  Put(0x0503, 0);
  // A poster of two pages across doubles the length over the width.
  Put(0x0141, 1);
  Put(0x0128, 0x0102);
  ASSERT_TRUE(local_GetPrintSizeOut(finfo, devmode.data(), printerData.data(), 9, 0, FALSE, &Width, &Length));
  EXPECT_EQ(Width, 2886);
  // The sides change places: the imageable length 2886 becomes the width, and two widths of 2016
  // make 4032.
  EXPECT_EQ(Length, 2 * 2016);
}

TEST_F(PaperAreas, ZoomBetweenPapers) {
  LONG scale = 0;
  // Whole papers 2100 x 2970 onto 2970 x 4200: 141 %.
  Put(0x017F, 1);
  ASSERT_TRUE(local_CalcZoomScale(finfo, devmode.data(), printerData.data(), 9, 8, 0, &scale));
  EXPECT_EQ(scale, 141);
  Put(0x017F, 0);
  ASSERT_TRUE(local_CalcZoomScale(finfo, devmode.data(), printerData.data(), 9, 8, 0, &scale));
  // The sides give 2886 / 2016 = 1.432 and 4116 / 2886 = 1.426.
  EXPECT_EQ(scale, 143);  // imageable areas 2016 x 2886 onto 2886 x 4116
  // A paper number the model does not know is a failure, not a scale of 100.
  EXPECT_FALSE(local_CalcZoomScale(finfo, devmode.data(), printerData.data(), 9, 0x4242, 0, &scale));
}

TEST_F(PaperAreas, UserPapersAreTheirSizeLessTheMarginsWithinTheImageableBounds) {
  WORD widthId = 0, lengthId = 0, nameId = 0;
  WCHAR name[64] = {};
  ASSERT_TRUE(cdmSearchDefineId(262, &widthId, &lengthId, &nameId, name));
  Put(widthId, 1500);
  Put(lengthId, 2000);
  LONG size[2] = {}, imageable[2] = {}, lower[2] = {}, upper[2] = {};
  ASSERT_TRUE(local_GetPaperAreaInfo(finfo, devmode.data(), printerData.data(), 262, 0, size, imageable, lower, upper));
  EXPECT_EQ(size[0], 1500);
  EXPECT_EQ(size[1], 2000);
  EXPECT_EQ(imageable[0], 1500 - 84);
  EXPECT_EQ(imageable[1], 2000 - 84);
  // Larger than the model can print: the upper imageable bound.
  Put(widthId, 2970);
  // Outputs the caller does not need may be null.
  ASSERT_TRUE(local_GetPaperAreaInfo(finfo, devmode.data(), printerData.data(), 262, 0, nullptr, imageable, nullptr,
                                     nullptr));
  EXPECT_EQ(imageable[0], 2886);
}

TEST_F(PaperAreas, TheZoomTextNamesThePapersAndTheScale) {
  ZkTestDriverResources strings({{9242, u" on "}, {9243, u", %1d %%"}, {9244, u", no zoom"}});
  MsgInfo info{};
  info.finfo = finfo;
  info.devmode = devmode.data();
  info.printerData = printerData.data();
  Put(0x0008, 9);
  Put(0x0106, 0x010B);  // the paper itself
  std::u16string text;
  ASSERT_TRUE(local_MakeZoomConditionString(&info, &text));
  EXPECT_EQ(text, u"A4, no zoom");
  Put(0x0106, 8);
  Put(0x0127, 1);
  ASSERT_TRUE(local_MakeZoomConditionString(&info, &text));
  // No zoom setting is written here, and the text and the number below must agree on the scale.
  EXPECT_EQ(text, u"A4 on A3, 143 %");
  LONG scale = 0;
  ASSERT_TRUE(uiCom_GetZoomScale(&info, &scale));
  EXPECT_EQ(scale, 143);
}

}  // namespace
