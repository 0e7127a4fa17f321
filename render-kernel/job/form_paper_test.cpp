// Current and output forms of a device: from the forms database, the
// device description's papers and the custom-size rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ddd/ddd_file.h"
#include "core/devmode/cddd.h"
#include "core/testing/ddd_model_support.h"
#include "render-kernel/job/form_paper.h"
#include "render-kernel/testing/kvt_fixture.h"

namespace {

class FormPaper : public KvtJobTest {
 protected:
  // A form's imageable edges and size in 0.1 mm.
  struct Tenths {
    LONG left, top, right, bottom, width, height;
    bool operator==(const Tenths&) const = default;
  };
  static Tenths Of(const KvtForm& f) {
    return {kvt_PSRealToTenthMM(f.left),   kvt_PSRealToTenthMM(f.top),   kvt_PSRealToTenthMM(f.right),
            kvt_PSRealToTenthMM(f.bottom), kvt_PSRealToTenthMM(f.width), kvt_PSRealToTenthMM(f.height)};
  }
  void UseFormName(const char16_t* name) {
    Dm().dmFields = (Dm().dmFields & ~(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH)) | DM_FORMNAME;
    std::memset(Dm().dmFormName, 0, sizeof Dm().dmFormName);
    for (int i = 0; name[i] != 0; ++i) Dm().dmFormName[i] = name[i];
  }
  void UseCustomSize(SHORT width, SHORT length) {
    Dm().dmFields = (Dm().dmFields & ~(DM_FORMNAME | DM_PAPERSIZE)) | DM_PAPERLENGTH | DM_PAPERWIDTH;
    Dm().dmPaperWidth = width;
    Dm().dmPaperLength = length;
  }
};

TEST_F(FormPaper, UnitsConvertExactly) {
  EXPECT_EQ(kvt_MicronsToPSReal(25400), 18432);
  EXPECT_EQ(kvt_PSRealToMicrons(18432), 25400);
  EXPECT_EQ(kvt_PSRealToPixels(18432, 600), 600);
  EXPECT_EQ(kvt_PSRealToTenthMM(kvt_MicronsToPSReal(210000)), 2100);
  EXPECT_EQ(kvt_MicronsToPSReal(1), 0);  // truncated
}

TEST_F(FormPaper, ANamedFormOfAFixedPaperTakesTheDeviceMargins) {
  UseFormName(u"A4");
  ASSERT_TRUE(SetFormMetrics(&job_));
  EXPECT_EQ(Of(job_.curForm), (Tenths{42, 42, 2100 - 42, 2970 - 42, 2100, 2970}));
  ASSERT_NE(job_.curForm.paper, nullptr);
  EXPECT_EQ(job_.curForm.paper->hdr.id, 9);
  EXPECT_EQ(job_.curForm.turned, 0u);
}

TEST_F(FormPaper, PrintingOnTheWholePaperHasNoMargins) {
  UseFormName(u"A4");
  ASSERT_TRUE(Set(0x017F, 1));
  ASSERT_TRUE(SetFormMetrics(&job_));
  EXPECT_EQ(Of(job_.curForm), (Tenths{0, 0, 2100, 2970, 2100, 2970}));
}

TEST_F(FormPaper, SameAsCurrentMakesTheOutputFormTheCurrentForm) {
  UseFormName(u"A3");
  ASSERT_TRUE(Set(0x0106, 267));
  ASSERT_TRUE(SetFormMetrics(&job_));
  EXPECT_EQ(Of(job_.outForm), Of(job_.curForm));
  EXPECT_EQ(Of(job_.outForm).width, 2970);
  EXPECT_EQ(job_.outForm.defaultPaper, 0u);
}

TEST_F(FormPaper, WithoutPaperFieldsTheModelsDefaultPaperIsUsed) {
  Dm().dmFields &= ~(DM_FORMNAME | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
  ASSERT_TRUE(SetFormMetrics(&job_));
  // The sample's default paper is Letter.
  EXPECT_EQ(Of(job_.curForm).width, 2159);
  EXPECT_EQ(Of(job_.curForm).height, 2794);
}

TEST_F(FormPaper, LandscapeTurnsTheCurrentForm) {
  UseFormName(u"A4");
  Dm().dmFields |= DM_ORIENTATION;
  Dm().dmOrientation = 2;
  ASSERT_TRUE(SetFormMetrics(&job_));
  EXPECT_EQ(job_.curForm.turned, 1u);
  EXPECT_EQ(Of(job_.curForm), (Tenths{42, 42, 2970 - 42, 2100 - 42, 2970, 2100}));
  EXPECT_EQ(Of(job_.outForm).width, 2100);  // the output form is not turned
}

TEST_F(FormPaper, FormsDatabaseLookups) {
  WORD out[6];
  EXPECT_EQ(form_GetPaperSize(handle_, u"A4", 0, out), 1);
  EXPECT_EQ(out[0], 2100);
  EXPECT_EQ(out[1], 2970);
  EXPECT_EQ(form_GetPaperSize(handle_, nullptr, 9, out), 1);  // A4 is form 9
  EXPECT_EQ(out[0], 2100);
  EXPECT_EQ(form_GetPaperSize(handle_, u"No Such Form", 0, out), 2);
  EXPECT_EQ(form_GetPaperSize(nullptr, u"A4", 0, out), 10);
}

// A model with the custom-size paper 262 and an alignment unit.
class CustomPaper : public FormPaper {
 protected:
  void Open(int alignment) {
    std::string source =
        dddTestSource("item 10 " + std::to_string(alignment) +
                      "\n"
                      "record 17 1\n  lower (1000, 1000)\n  upper (3000, 4000)\nend\n"
                      "record 17 2\n  lower (40, 40)\n  upper (40, 40)\nend\n"
                      "record 17 3\n  lower (100, 100)\n  upper (900, 3500)\nend\n"
                      "record 10 262\n  name \"Custom\"\n  size_a 1\n  size_b 2\n  size_c 3\n  field1 0\nend\n");
    std::u16string path = dddTestBuild(source);
    ASSERT_FALSE(path.empty());
    Finfo* finfo = cdddAllocFinfo();
    ASSERT_NE(finfo, nullptr);
    ASSERT_EQ(ddd_OpenFile(path.c_str(), 0, finfo->main, finfo->companion) & ~DDD_ERR_READ, 0);
    cddd_Close(job_.ddd);
    job_.ddd = finfo;
    job_.dddMain = finfo->main;
    job_.dddCompanion = finfo->companion;
  }
};

TEST_F(CustomPaper, ACustomSizeCentresTheLargestPrintableArea) {
  Open(1);
  UseCustomSize(1000, 1500);
  KvtForm form{};
  ASSERT_TRUE(GetCurForm(&job_, &form));
  // 40 + 900 + 40 is less than 1,000: the 900 wide area is centred.
  EXPECT_EQ(Of(form), (Tenths{50, 40, 950, 1460, 1000, 1500}));
  kvtForm_FreePaper(&form);
}

TEST_F(CustomPaper, TheAlignmentUnitWidensTheRightAndBottomMargins) {
  Open(8);
  UseCustomSize(1003, 1500);
  KvtForm form{};
  ASSERT_TRUE(GetCurForm(&job_, &form));
  // Centred: left (1,003 - 900 + 1) / 2 = 52, right 51, then 1,003 mod 8 = 3 more; bottom 40 + 1,500 mod 8 = 44.
  EXPECT_EQ(Of(form), (Tenths{52, 40, 1003 - 54, 1500 - 44, 1003, 1500}));
  kvtForm_FreePaper(&form);
  // The user-mode renderer adds the remainders to the left and top margins instead.
  job_.rules.userMode = 1;
  ASSERT_TRUE(GetCurForm(&job_, &form));
  EXPECT_EQ(Of(form), (Tenths{55, 44, 1003 - 51, 1500 - 40, 1003, 1500}));
  kvtForm_FreePaper(&form);
  job_.rules.userMode = 0;
}

}  // namespace
