// The job information and layout information blocks filled from the sample
// model's settings, compared byte for byte with the fields they must hold.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/settings/ddm_value.h"
#include "platform/base/byteorder.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/jobinfo_fill.h"
#include "render-kernel/testing/kvt_fixture.h"

namespace {

struct Expect {
  DWORD offset;
  int size;  // 1, 2 or 4
  DWORD value;
};

// A block of the given size holding exactly these fields, every other byte 0.
std::vector<BYTE> Block(std::size_t size, const std::vector<Expect>& fields) {
  std::vector<BYTE> b(size, 0);
  for (const Expect& e : fields) {
    if (e.size == 1) b[e.offset] = static_cast<BYTE>(e.value);
    if (e.size == 2) le_put16(b.data() + e.offset, e.value);
    if (e.size == 4) le_put32(b.data() + e.offset, e.value);
  }
  return b;
}

template <typename T>
std::vector<BYTE> Bytes(const T& block) {
  const auto* p = reinterpret_cast<const BYTE*>(&block);
  return std::vector<BYTE>(p, p + sizeof block);
}

// The fields the sample's defaults set in every job: colour, simplex, one
// page a sheet, image rotation on, one copy, header parts off, the tray may change.
std::vector<Expect> DefaultJob(DWORD pdlVersion) {
  std::vector<Expect> fields = {{0, 4, pdlVersion}, {12, 4, 2},       {32, 2, 1},       {34, 2, 1},
                                {104, 4, 1},        {148, 2, 0xFFFF}, {150, 2, 0xFFFF}, {152, 2, 0xFFFF},
                                {154, 2, 0xFFFF},   {156, 2, 0xFFFF}, {158, 2, 0xFFFF}, {160, 4, 1},
                                {176, 2, 1}};
  if (pdlVersion < 0x1010701) {
    fields.push_back({120, 4, 0xFFFFFFFF});
    fields.push_back({124, 4, 0xFFFFFFFF});
  }
  return fields;
}

class JobInfoFill : public KvtJobTest {
 protected:
  int Fill(DWORD version = 0x1010701) {
    jobInfo_jobInfo_init(&ji_);
    return jobInfo_jobInfo_initAtJobStart(&ji_, version, &job_.devmode, job_.printerData, 0);
  }
  int Layout() {
    jobInfo_layoutInfo_init(&li_);
    return jobInfo_layoutInfo_initAtJobStart(&li_, &ji_, &job_.devmode, job_.printerData, 0);
  }
  KvtJobInfo ji_{};
  KvtLayoutInfo li_{};
};

TEST_F(JobInfoFill, DefaultsOfTheModelByteForByte) {
  for (DWORD version : {0x1010501u, 0x1010701u}) {
    ASSERT_EQ(Fill(version), 0);
    EXPECT_EQ(Bytes(ji_), Block(KVT_JOBINFO_SIZE, DefaultJob(version))) << std::hex << version;
  }
}

TEST_F(JobInfoFill, SettingsReachTheirFields) {
  ASSERT_TRUE(Set(0x0010, 3));  // duplex, short edge: two sides
  ASSERT_TRUE(Set(0x0127, 4));  // 4-up
  ASSERT_TRUE(Set(0x0536, 1));  // skip blank pages
  ASSERT_TRUE(Set(0x000C, 3));  // copies
  ASSERT_TRUE(Set(0x0012, 1));  // collate
  ASSERT_TRUE(Set(0x0520, 1));  // reverse order: every page stored
  ASSERT_TRUE(Set(0x017F, 1));  // whole paper
  ASSERT_TRUE(Set(0x0511, 1));  // header part 2 on
  ASSERT_TRUE(Set(0x0160, 7));  // at position 7
  ASSERT_TRUE(Set(0x050D, 1));  // thin lines
  ASSERT_EQ(Fill(), 0);
  std::vector<Expect> fields = {{0, 4, 0x1010701}, {12, 4, 2},       {32, 2, 2},       {34, 2, 4},  {40, 4, 1},
                                {120, 4, 1},       {140, 4, 1},      {148, 2, 0xFFFF}, {150, 2, 7}, {152, 2, 0xFFFF},
                                {154, 2, 0xFFFF},  {156, 2, 0xFFFF}, {158, 2, 0xFFFF}, {160, 4, 1}, {168, 4, 1},
                                {176, 2, 3},       {180, 4, 1},      {188, 4, 1},      {220, 4, 1}};
  // N-up above 1: neither the tray nor the output paper follow the pages.
  EXPECT_EQ(Bytes(ji_), Block(KVT_JOBINFO_SIZE, fields));
}

TEST_F(JobInfoFill, FieldsOtherCodeOwnsAreKept) {
  ji_.docName[0] = u'D';
  ji_.escapeStatus = 0x10;
  ji_.markingStatus1 = 5;
  ji_.firstTray = 257;
  ASSERT_EQ(jobInfo_jobInfo_initAtJobStart(&ji_, 0x1010701, &job_.devmode, job_.printerData, 0), 0);
  EXPECT_EQ(ji_.docName[0], u'D');
  EXPECT_EQ(ji_.escapeStatus, 0x10);
  EXPECT_EQ(ji_.markingStatus1, 5u);
  EXPECT_EQ(ji_.firstTray, 257);
}

TEST_F(JobInfoFill, ADuplexSettingOutOfRangeFailsTheFilling) {
  ASSERT_TRUE(Set(0x0010, 0));
  EXPECT_EQ(Fill(), -1);
}

TEST_F(JobInfoFill, PosterCodesGiveColumnsAndRows) {
  struct Case {
    DWORD code;
    DWORD poster;
    WORD columns;
    WORD rows;
  };
  const Case cases[] = {{0x0102, 1, 2, 1}, {0x0103, 1, 1, 3}, {0x0104, 1, 1, 4}, {0x0202, 1, 2, 2},
                        {0x0303, 1, 3, 3}, {0x0404, 1, 4, 4}, {0x0105, 0, 0, 0}};
  ASSERT_TRUE(Set(0x0141, 1));
  for (const Case& c : cases) {
    ASSERT_TRUE(Set(0x0128, c.code));
    ASSERT_EQ(Fill(), 0);
    EXPECT_EQ(ji_.poster, c.poster) << std::hex << c.code;
    EXPECT_EQ(ji_.posterColumns, c.columns);
    EXPECT_EQ(ji_.posterRows, c.rows);
  }
}

TEST_F(JobInfoFill, AStampNeedsBothTexts) {
  const WCHAR* first = u"CONFIDENTIAL";
  const WCHAR* empty = u"";
  ASSERT_EQ(ddm_SetValue(0x0129, &job_.devmode, job_.printerData, 6, 26, &first), DDM_OK);
  ASSERT_EQ(ddm_SetValue(0x012B, &job_.devmode, job_.printerData, 6, 2, &empty), DDM_OK);
  ASSERT_TRUE(Set(0x0506, 1));
  ASSERT_EQ(Fill(), 0);
  EXPECT_EQ(ji_.stampPhysical | ji_.stampLogical | ji_.stampFirstPageOnly | ji_.stampTransparent, 0u);
  ASSERT_EQ(ddm_SetValue(0x012B, &job_.devmode, job_.printerData, 6, 26, &first), DDM_OK);
  ASSERT_EQ(Fill(), 0);
  EXPECT_EQ(ji_.stampLogical, 1u);
  EXPECT_EQ(ji_.stampFirstPageOnly, 1u);
}

TEST_F(JobInfoFill, LayoutOfTheDefaultsByteForByte) {
  ASSERT_EQ(Fill(), 0);
  ASSERT_EQ(Layout(), 0);
  // Portrait, one page a sheet, 100 %, 600 dots per inch, no poster.
  EXPECT_EQ(Bytes(li_), Block(KVT_LAYOUTINFO_SIZE, {{88, 2, 100},
                                                    {104, 4, 1},
                                                    {112, 2, 1},
                                                    {114, 2, 1},
                                                    {124, 2, 600},
                                                    {126, 2, 600},
                                                    {144, 2, 1},
                                                    {146, 2, 1}}));
}

TEST_F(JobInfoFill, NupShapesAndTheTurnOfTheOutputPaper) {
  struct Case {
    DWORD nup;
    SHORT orientation;
    WORD across;
    WORD down;
    DWORD turn;
    DWORD outTurned;
  };
  const Case cases[] = {{2, 1, 1, 2, 1, 1},  {4, 1, 2, 2, 0, 0},  {8, 1, 2, 4, 1, 1}, {8, 2, 2, 4, 1, 0},
                        {16, 2, 4, 4, 0, 1}, {32, 1, 4, 8, 1, 1}, {3, 1, 1, 1, 0, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Set(0x0127, c.nup));
    Dm().dmOrientation = c.orientation;
    ASSERT_EQ(Fill(), 0);
    ASSERT_EQ(Layout(), 0);
    EXPECT_EQ(li_.pagesAcross, c.across) << c.nup;
    EXPECT_EQ(li_.pagesDown, c.down) << c.nup;
    EXPECT_EQ(li_.nupTurn, c.turn) << c.nup;
    EXPECT_EQ(li_.nupOutputTurned, c.outTurned) << c.nup << " " << c.orientation;
  }
}

TEST_F(JobInfoFill, ZoomMustLieBetween25And400Percent) {
  ASSERT_TRUE(Set(0x0501, 1));
  for (auto [percent, ok] : {std::pair{24u, false}, {25u, true}, {400u, true}, {401u, false}}) {
    ASSERT_TRUE(Set(0x0107, percent));
    ASSERT_EQ(Fill(), 0);
    EXPECT_EQ(Layout() == 0, ok) << percent;
  }
}

TEST_F(JobInfoFill, BookletBindingOutOfRangeFailsTheLayout) {
  ASSERT_TRUE(Set(0x0141, 2));
  ASSERT_TRUE(Set(0x0142, 1));
  ASSERT_EQ(Fill(), 0);
  ASSERT_EQ(ji_.booklet, 1u);
  ASSERT_EQ(Layout(), 0);
  EXPECT_EQ(li_.bookletBinding, 2u);
  EXPECT_EQ(li_.nupNumber, 1u);
  ASSERT_TRUE(Set(0x0142, 2));
  EXPECT_EQ(Layout(), -1);
}

}  // namespace

// The user-mode renderer's rules: the system version is filled, a duplex
// setting that is unset reads as one side (the kernel's rule fails the job),
// output through a temporary file needs the document monitor's accounting,
// and the PDL version has its own floor and default.
class UserModeJobFeatures : public KvtJobTest {
 protected:
  int Fill(const KvtJobRules* rules) {
    jobInfo_jobInfo_init(&ji_);
    return jobInfo_jobInfo_initAtJobStart(&ji_, 0x1010701, &job_.devmode, job_.printerData, 0, rules);
  }
  KvtJobRules rules_{1, 6, 1, 0};
  KvtJobInfo ji_{};
};

TEST_F(UserModeJobFeatures, UnavailableDuplexIsOneSideOnlyInTheUserModeRules) {
  ASSERT_TRUE(Set(0x0010, 0));
  EXPECT_EQ(Fill(nullptr), -1);
  ASSERT_EQ(Fill(&rules_), 0);
  EXPECT_EQ(ji_.duplex, 1);
  // A value outside the setting's codes still fails either way.
  ASSERT_TRUE(Set(0x0010, 7));
  EXPECT_EQ(Fill(&rules_), -1);
}

TEST_F(UserModeJobFeatures, SystemVersionAndSecureOutput) {
  ASSERT_EQ(Fill(&rules_), 0);
  EXPECT_EQ(ji_.osVersion, 0x601u);
  ASSERT_EQ(Fill(nullptr), 0);
  EXPECT_EQ(ji_.osVersion, 0u);
  ASSERT_TRUE(Set(0x053B, 1));  // 1339
  ASSERT_EQ(Fill(&rules_), 0);
  EXPECT_EQ(ji_.viaTempFile, 0u);
  rules_.monitorAccounting = 1;
  ASSERT_EQ(Fill(&rules_), 0);
  EXPECT_EQ(ji_.viaTempFile, 1u);
  EXPECT_EQ(ji_.storeAll, 1u);
  EXPECT_EQ(ji_.headerDeferred, 1);
}

TEST_F(UserModeJobFeatures, TableCases) {
  // N-up 3 is one page a sheet.
  ASSERT_TRUE(Set(0x0127, 3));
  ASSERT_EQ(Fill(&rules_), 0);
  EXPECT_EQ(ji_.nup, 1);
  ASSERT_TRUE(Set(0x0127, 1));
  // The layout codes of setting 296: 1028 is 4 x 4, 1029 turns it off.
  ASSERT_TRUE(Set(0x0141, 1));
  ASSERT_TRUE(Set(0x0128, 1028));
  ASSERT_EQ(Fill(&rules_), 0);
  EXPECT_EQ(ji_.poster, 1u);
  EXPECT_EQ(ji_.posterColumns, 4);
  EXPECT_EQ(ji_.posterRows, 4);
  ASSERT_TRUE(Set(0x0128, 1029));
  ASSERT_EQ(Fill(&rules_), 0);
  EXPECT_EQ(ji_.poster, 0u);
  ASSERT_TRUE(Set(0x0141, 0));
  // The duplex change during the job (the form store) ends with N-up.
  ASSERT_TRUE(Set(0x0546, 1));
  std::vector<BYTE> pd(job_.printerData, job_.printerData + KVTDM_PRINTERDATA_SIZE);
  ASSERT_TRUE(kvtTest_SetPrinterSetting(&pd, 0x1007, 1));
  std::memcpy(job_.printerData, pd.data(), pd.size());
  jobInfo_jobInfo_init(&ji_);
  ASSERT_EQ(jobInfo_jobInfo_initAtJobStart(&ji_, 0x1020008, &job_.devmode, job_.printerData, 0, &rules_), 0);
  EXPECT_EQ(ji_.duplexMayChange, 1u);
  ASSERT_TRUE(Set(0x0127, 2));
  jobInfo_jobInfo_init(&ji_);
  ASSERT_EQ(jobInfo_jobInfo_initAtJobStart(&ji_, 0x1020008, &job_.devmode, job_.printerData, 0, &rules_), 0);
  EXPECT_EQ(ji_.duplexMayChange, 0u);
}

TEST_F(UserModeJobFeatures, PdlVersionRules) {
  struct Case {
    DWORD stored;
    DWORD kernel;
    DWORD user;
  };
  const Case cases[] = {{0, 0x1010501, 0x1010101},          {0x1010100, 0x1010501, 0x1010101},
                        {0x1010101, 0x1010501, 0x1010101},  {0x1010200, 0x1010501, 0x1010200},
                        {0x1010701, 0x1010701, 0x1010701},  {0x1020009, 0x1020009, 0x1020009},
                        {0x1030000, 0x1020009, 0x1020009}};
  for (const Case& c : cases) {
    std::vector<BYTE> pd(job_.printerData, job_.printerData + KVTDM_PRINTERDATA_SIZE);
    ASSERT_TRUE(kvtTest_SetPrinterSetting(&pd, 0x200D, c.stored));
    std::memcpy(job_.printerData, pd.data(), pd.size());
    job_.rules = {};
    EXPECT_EQ(jobCtrl_GetPDLVersion(&job_), c.kernel) << std::hex << c.stored;
    job_.rules.userMode = 1;
    EXPECT_EQ(jobCtrl_GetPDLVersion(&job_), c.user) << std::hex << c.stored;
  }
  job_.rules = {};
}
