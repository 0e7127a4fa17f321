// Job control and page sequencing through the writer seam: a writer that
// records each operation shows what the page code asks for, whatever the
// renderer writes for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/stores/fax_list.h"

#include "render-kernel/job/faxctrl.h"
#include "render-kernel/job/form_paper.h"
#include "render-kernel/job/jobctrl.h"
#include "render-kernel/job/kvt_jobwriter.h"
#include "render-kernel/job/pagectl.h"
#include "render-kernel/testing/kvt_fixture.h"

namespace {

// Points at the running fixture's log_ between SetUp and TearDown. The recorder's functions
// capture nothing, so the log and the failure switches are globals.
std::vector<std::string>* g_log = nullptr;
int g_failFrom = -1;  // operations from this one on fail

std::string g_failLine;  // this operation fails at its g_failNth time
int g_failNth = 0;

// The operation is logged before its result is decided, so a failing one also appears in the log.
// A failure by name hits one occurrence: with g_failNth 2 the second equal line fails and the
// third passes again.
int Op(const std::string& what) {
  g_log->push_back(what);
  if (!g_failLine.empty() && what == g_failLine &&
      std::count(g_log->begin(), g_log->end(), what) == static_cast<std::ptrdiff_t>(g_failNth))
    return -1;
  // With g_failFrom 5, the operation at index 5 brings the size to 6 and fails, as does everything
  // after it; the five before it pass.
  return g_failFrom >= 0 && static_cast<int>(g_log->size()) > g_failFrom ? -1 : 0;
}

const char* StructName(KvtStruct s) {
  switch (s) {
    case KvtStruct::Devmode: return "devmode";
    case KvtStruct::DocName: return "docname";
    case KvtStruct::PrinterData: return "printerdata";
    case KvtStruct::JobInfo: return "jobinfo";
    case KvtStruct::LayoutInfo: return "layout";
    case KvtStruct::PageCtrl: return "pagectrl";
  }
  return "?";
}

// The entries are positional and have to keep the member order of KvtJobWriter. The store
// operations also move pageCtrl.storeFlags along, because the page code reads those flags to
// decide what is open.
const KvtJobWriter kRecorder = {
    [](KvtJob*) { return Op("enable"); },
    [](KvtJob*) { return Op("disable"); },
    [](KvtJob*, const WCHAR*) { return Op("open"); },
    [](KvtJob*, BOOL ok) { return Op(ok ? "close ok" : "close failed"); },
    [](KvtJob*, KvtStruct s) { return Op(StructName(s)); },
    [](KvtJob*) { return Op("startjobinfo"); },
    [](KvtJob*, BYTE, BYTE, BYTE) { return Op("startjob"); },
    [](KvtJob*) { return Op("endjob"); },
    [](KvtJob*, KvtMark m) { return Op("mark " + std::to_string(static_cast<int>(m))); },
    [](KvtJob*, const WCHAR*) { return Op("formregister"); },
    [](KvtJob*) { return Op("formregisterend"); },
    [](KvtJob*, const WCHAR*) { return Op("formdeclaration"); },
    [](KvtJob*, const WCHAR*, const float*) { return Op("formoverlay"); },
    [](KvtJob*, WORD) { return Op("patternres"); },
    [](KvtJob*, WORD, DWORD) { return Op("colormode"); },
    [](KvtJob*, const KvtStartPageArgs*) { return Op("startpage"); },
    [](KvtJob*, const FLOATOBJ_XFORM*) { return Op("coordinate"); },
    [](KvtJob*) { return Op("showpage"); },
    [](KvtJob*, BYTE) { return Op("unchargedshowpage"); },
    [](KvtJob*) { return Op("endpage"); },
    [](KvtJob*) { return Op("skipnewsection"); },
    [](KvtJob*, DWORD kind) { return Op("duplex " + std::to_string(kind)); },
    [](KvtJob*, BOOL, BOOL) { return Op("drawmodes"); },
    [](KvtJob*) { g_log->push_back("reset"); },
    [](KvtJob* j, WORD page, WORD) {
      // The store is set up with no page open in it. The state changes even when the logged
      // operation is made to fail.
      j->pageCtrl.storeFlags = KVT_STORE_SETUP;
      j->pageCtrl.storeFirstPage = page;
      j->pageCtrl.storeCount = 0;
      return Op("storeinit");
    },
    [](KvtJob* j, WORD, DWORD, DWORD kind, DWORD, WORD, DWORD) {
      // Replaces the flags instead of adding to them, with the kind kept beside the storing bits.
      // From here on EndPage_Physical has a stored page to close.
      j->pageCtrl.storeFlags = KVT_STORE_STORING | kind;
      return Op("storestart");
    },
    [](KvtJob* j, WORD) {
      // Back to the state between two pages, so another page can go into the same store.
      j->pageCtrl.storeFlags = KVT_STORE_SETUP;
      ++j->pageCtrl.storeCount;
      return Op("storestop");
    },
    [](KvtJob*, SHORT page, DWORD kind, const float*, SHORT, DWORD, WORD) {
      return Op("storeoutput " + std::to_string(page) + " kind " + std::to_string(kind));
    },
    [](KvtJob* j) {
      // With no flags left, jobCtrl_EndDoc takes its path without a store, and a later page can
      // set up a new one.
      j->pageCtrl.storeFlags = 0;
      return Op("storedispose");
    },
    // Nothing follows the job header in the kernel's records, so its end is not logged.
    [](KvtJob*) { return 0; },
    // Stored papers are kept by the recorder without a log line; every page has the job's paper.
    [](KvtJob*, WORD, const KvtPaperRec* paper, DWORD) { return paper != nullptr ? 0 : -1; },
    [](KvtJob* j, WORD, KvtPaperRec* paper, DWORD* landscape) {
      *paper = j->layoutInfo.inPaper;
      *landscape = j->layoutInfo.landscape;
      return 0;
    },
    [](KvtJob*, const float*, const KvtTonboPen*, const KvtTonboLine*, int count) {
      return Op("cropmarks " + std::to_string(count));
    },
    [](KvtJob*, KvtFaxRec which, DWORD value, const void*, DWORD size) {
      static const char* const kNames[] = {"faxinfo", "faxlist", "sheetpaper", "getaddress", "openprinter",
                                           "closeheader", "closeprinter", "sheetuserform", "sheetdefault",
                                           "sheetstring"};
      // kNames is indexed by the enumerator's value, so its order has to follow KvtFaxRec.
      std::string line = std::string("fax ") + kNames[static_cast<int>(which)];
      if (which == KvtFaxRec::GetAddress || which == KvtFaxRec::ClosePrinter) line += " " + std::to_string(value);
      if (size != 0) line += " " + std::to_string(size) + " bytes";
      return Op(line);
    },
    [](KvtJob*, BOOL start) { return Op(start ? "hostbased start" : "hostbased end"); },
    [](KvtJob*, KvtSpool target, BOOL start) {
      return Op(std::string(target == KvtSpool::FormFile ? "formfile" : "tempfile") + (start ? " start" : " stop"));
    },
};

class PageControl : public KvtJobTest {
 protected:
  // g_failLine is not reset here, so a test that sets it clears it again itself.
  void SetUp() override {
    KvtJobTest::SetUp();
    g_log = &log_;
    g_failFrom = -1;
    job_.writer = &kRecorder;
    ASSERT_EQ(jobCtrl_privateEscape_init(&job_), 0);  // as the device does: no override
    ASSERT_TRUE(Set(0x010E, 2));  // colour fixed: no page goes through the page store
  }
  void TearDown() override {
    g_log = nullptr;
    KvtJobTest::TearDown();
  }
  // Leaves the document started but its header unwritten, as that waits for the first drawing
  // call; a test can still change settings afterwards. The log is cleared so that counts leave out
  // the enabling and the start.
  void StartDoc() {
    ASSERT_TRUE(SetFormMetrics(&job_));
    ASSERT_EQ(jobCtrl_Enable(&job_, handle_), 0);
    jobCtrl_StartDoc(&job_, u"doc", nullptr);
    log_.clear();
  }
  // Compares whole lines, so "showpage" does not count an "unchargedshowpage".
  int Count(const std::string& what) const { return static_cast<int>(std::count(log_.begin(), log_.end(), what)); }
  std::string Log() const {
    std::string s;
    for (const std::string& e : log_) s += e + "\n";
    return s;
  }
  std::vector<std::string> log_;
};

// Pages 0 and 1 fill the first physical page. Page 2 brings logicalIndex to 1 of 2, which leaves
// the second physical page open until jobCtrl_EndDoc.
TEST_F(PageControl, TwoUpJobOfThreePagesHasTwoPhysicalPages) {
  ASSERT_TRUE(Set(0x0127, 2));
  StartDoc();
  for (int page = 0; page < 3; ++page) {
    ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
    ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
  }
  ASSERT_EQ(jobCtrl_EndDoc(&job_), 0) << Log();
  EXPECT_EQ(Count("startpage"), 2) << Log();
  EXPECT_EQ(Count("showpage"), 2);
  EXPECT_EQ(Count("mark 1"), 3);  // logical page starts
  // The third logical page was ended in the usual way, so the end of the document finds no logical
  // page to close.
  EXPECT_EQ(Count("mark 6"), 0);
  EXPECT_EQ(Count("mark 7"), 1);  // the half-filled sheet is closed at the end
  EXPECT_EQ(log_.back(), "close ok");
  EXPECT_EQ(job_.pageCtrl.logicalCount, 3);
  EXPECT_EQ(job_.pageCtrl.physicalCount, 2);
}

TEST_F(PageControl, TheJobHeaderGoesOutOnceAtTheFirstPage) {
  StartDoc();
  for (int page = 0; page < 2; ++page) {
    ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0);
    ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0);  // a second drawing call starts nothing
    ASSERT_EQ(jobCtrl_EndPage(&job_), 0);
  }
  EXPECT_EQ(Count("startjob"), 1);
  EXPECT_EQ(Count("startjobinfo"), 1);
  EXPECT_EQ(Count("startpage"), 2);
}

TEST_F(PageControl, ABlankPageIsStartedAtItsEndUnlessBlankPagesAreSkipped) {
  StartDoc();
  ASSERT_EQ(jobCtrl_EndPage(&job_), 0);
  EXPECT_EQ(Count("startpage"), 1) << Log();
  log_.clear();
  ASSERT_TRUE(Set(0x0536, 1));
  // jobInfo was filled when the first page started the job, so the setting alone would no longer
  // reach it.
  job_.jobInfo.skipBlankPages = 1;
  ASSERT_EQ(jobCtrl_EndPage(&job_), 0);
  EXPECT_TRUE(log_.empty()) << Log();
}

TEST_F(PageControl, APhysicalPageThatCannotEndFailsItsLogicalPageAndTheJob) {
  StartDoc();
  ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0);
  g_failFrom = static_cast<int>(log_.size()) + 1;  // the logical end's mark passes, the show page fails
  // The failure passes from EndPage_Physical through the logical page to the job, which is aborted
  // and closed without a call of jobCtrl_EndDoc.
  EXPECT_NE(jobCtrl_EndPage(&job_), 0) << Log();
  EXPECT_EQ(log_.back(), "close failed") << Log();
  EXPECT_TRUE(job_.pageCtrl.flags & KVT_PC_ABORTED);
  EXPECT_EQ(jobCtrl_informStartDDI(&job_), -1);
}

// The flags claim a store, but the job is no form, per-destination fax, booklet or storeAll job.
// jobCtrl_EndDoc then writes no footer and hands the failure to the close.
TEST_F(PageControl, AnUnknownStoreStateAtTheEndStillClosesTheJobWithAFailure) {
  StartDoc();
  ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0);
  ASSERT_EQ(jobCtrl_EndPage(&job_), 0);
  job_.pageCtrl.storeFlags = KVT_STORE_SETUP;  // a store nothing in this job set up
  EXPECT_NE(jobCtrl_EndDoc(&job_), 0);
  EXPECT_EQ(log_.back(), "close failed") << Log();
}

TEST_F(PageControl, StampModeNeedsAnOpenPhysicalPage) {
  StartDoc();
  EXPECT_EQ(jobCtrl_setStampDrawMode(&job_, 1, 0), -1);
  ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0);
  // The job has no stamp and no header: the mode is set but reported.
  EXPECT_EQ(jobCtrl_setStampDrawMode(&job_, 1, 0), -1);
  EXPECT_EQ(job_.pageCtrl.stampMode, 1u);
  // With the stamp off and the header mode on the call succeeds, and that is enough for
  // jobCtrl_isStampDrawMode.
  EXPECT_EQ(jobCtrl_setStampDrawMode(&job_, 0, 1), 0);
  EXPECT_EQ(job_.pageCtrl.headerMode, 1u);
  EXPECT_TRUE(jobCtrl_isStampDrawMode(&job_));
}

TEST_F(PageControl, AResetInTheMiddleOfAPageIsRefused) {
  StartDoc();
  KvtJob other = job_;
  // Between pages the reset is accepted and leaves its flag for StartPage_Common, which then reads
  // the paper again.
  ASSERT_EQ(jobCtrl_ResetDC(&other, &job_), 0);
  EXPECT_TRUE(other.pageCtrl.flags & KVT_PC_RESET_DC);
  ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0);
  other = job_;
  other.curForm.paper = other.outForm.paper = nullptr;  // the copy owns no paper records
  EXPECT_EQ(jobCtrl_ResetDC(&other, &job_), -1);
}

TEST_F(PageControl, TimeoutMarksOfUnknownPointsAreRefused) {
  StartDoc();
  EXPECT_EQ(timestamp_show(&job_, 9), -1);
  EXPECT_EQ(timestamp_show(&job_, -1), -1);
  // 8 is the value of the last mark. The refused points leave no line, so the log holds this one
  // alone.
  EXPECT_EQ(timestamp_show(&job_, 8), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"mark 8"}));
}

TEST_F(PageControl, AutomaticColourStoresEachPageAndReplaysIt) {
  // Undoes the fixture's fixed colour, so the page goes through autoColor_start and
  // autoColor_endPage. The store lives within one page, which makes the trace complete without
  // ending the document.
  ASSERT_TRUE(Set(0x010E, 0));
  StartDoc();
  ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
  ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
  std::vector<std::string> stores;
  for (const std::string& e : log_) {
    if (e.rfind("store", 0) == 0) stores.push_back(e);
  }
  EXPECT_EQ(stores, (std::vector<std::string>{"storeinit", "storestart", "storestop", "storeoutput 0 kind 1",
                                              "storedispose"}));
}

// The store operations and page starts of the log, in order.
std::vector<std::string> StoreTrace(const std::vector<std::string>& log) {
  // rfind(text, 0) == 0 tests for a prefix, so "close" takes both outcomes of the close and
  // "store" takes any store operation.
  std::vector<std::string> out;
  for (const std::string& e : log) {
    if (e.rfind("store", 0) == 0 || e == "startjob" || e == "endjob" || e == "skipnewsection" ||
        e.rfind("close", 0) == 0)
      out.push_back(e);
  }
  return out;
}

TEST_F(PageControl, ReverseOrderStoresEveryPageAndSendsThemLastFirst) {
  ASSERT_TRUE(Set(0x0520, 1));
  StartDoc();
  for (int page = 0; page < 3; ++page) {
    ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
    ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
  }
  ASSERT_TRUE(job_.jobInfo.reverseOrder);
  ASSERT_EQ(jobCtrl_EndDoc(&job_), 0) << Log();
  // One store takes the three pages, numbered 0 to 2 by physicalCount, and the replay runs from 2
  // down to 0. The footer precedes the disposal, as in jobCtrl_EndDoc.
  EXPECT_EQ(StoreTrace(log_),
            (std::vector<std::string>{"startjob", "storeinit", "storestart", "storestop", "storestart", "storestop",
                                      "storestart", "storestop", "storeoutput 2 kind 1", "storeoutput 1 kind 1",
                                      "storeoutput 0 kind 1", "endjob", "storedispose", "close ok"}))
      << Log();
}

TEST_F(PageControl, CollatedCopiesByStoringSendTheStoreOncePerCopy) {
  // Reverse order is set so that the pages are stored. It is taken back before the end of the
  // document, when storing them is already done.
  ASSERT_TRUE(Set(0x0520, 1));
  StartDoc();
  for (int page = 0; page < 3; ++page) {
    ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
    ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
  }
  // The model cannot collate by storing itself; the job asks for it as one that can would.
  job_.jobInfo.reverseOrder = 0;
  job_.jobInfo.collateByStoring = 1;
  job_.jobInfo.copies = 2;
  job_.jobInfo.pdlVersion = 0x1020009;
  ASSERT_EQ(jobCtrl_EndDoc(&job_), 0) << Log();
  std::vector<std::string> outputs;
  for (const std::string& e : StoreTrace(log_))
    if (e.rfind("storeoutput", 0) == 0 || e == "skipnewsection") outputs.push_back(e);
  // Two copies of three pages give six replays, with one section skip between the copies and none
  // after the last.
  EXPECT_EQ(outputs, (std::vector<std::string>{"storeoutput 0 kind 1", "storeoutput 1 kind 1", "storeoutput 2 kind 1",
                                               "skipnewsection", "storeoutput 0 kind 1", "storeoutput 1 kind 1",
                                               "storeoutput 2 kind 1"}))
      << Log();
}

TEST_F(PageControl, AStoredPageOutOfSequenceFailsTheJob) {
  ASSERT_TRUE(Set(0x0520, 1));
  StartDoc();
  ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
  ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
  // The next page would be stored as number 2 while the store holds a single page, so the drawing
  // call itself fails and the job is closed.
  ++job_.pageCtrl.physicalCount;  // page 1 never reached the store
  EXPECT_NE(jobCtrl_informStartDDI(&job_), 0) << Log();
  EXPECT_EQ(log_.back(), "close failed") << Log();
}

TEST_F(PageControl, OverridesOfTheOutsideEscapesHoldForTheJobOnly) {
  StartDoc();
  // 295 is 0x0127, the setting that the two-up test above fills directly.
  const WORD before = DDMS_GetShort(&job_, 295);
  // Set after StartDoc and still in time: setJobCtrl_atJobStart applies the overrides at the first
  // drawing call, before jobInfo is derived from the devmode.
  job_.pescStatus.overrides[0] = 2;  // N-up 2 asked through the layout escape
  for (int page = 0; page < 3; ++page) {
    ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
    ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
  }
  EXPECT_EQ(DDMS_GetShort(&job_, 295), 2);
  ASSERT_EQ(jobCtrl_EndDoc(&job_), 0) << Log();
  // Three pages at two a physical page make two page starts, which shows that the override reached
  // the layout.
  EXPECT_EQ(Count("startpage"), 2) << Log();
  EXPECT_EQ(DDMS_GetShort(&job_, 295), before);
  EXPECT_FALSE(job_.pescStatus.devmodeForced);
}

}  // namespace

// --- booklets and posters -------------------------------------------------------------------------------------

// The replays of a job, "page/kind" each.
std::vector<std::string> Replays(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const std::string& e : log) {
    if (e.rfind("storeoutput ", 0) != 0) continue;
    // The prefix is 12 characters long. From "storeoutput 7 kind 9" the rest is "7 kind 9", whose
    // first and last words give "7/9".
    const std::string rest = e.substr(12);
    out.push_back(rest.substr(0, rest.find(' ')) + "/" + rest.substr(rest.rfind(' ') + 1));
  }
  return out;
}

class Booklet8 : public PageControl, public ::testing::WithParamInterface<int> {};

// Pages 7|0, 1|6, 5|2, 3|4 with either binding: the higher page of a surface starts it, the lower ends it;
// six pages: the surfaces that lack a page carry one page alone.
TEST_P(Booklet8, PagesAreStoredAndSentTwoASurfaceInBookletOrder) {
  // The parameter packs two values: 81 is eight pages with binding 1, and 60 is six pages with
  // binding 0.
  const int pages = GetParam() / 10, binding = GetParam() % 10;
  ASSERT_TRUE(Set(0x0141, 2));
  ASSERT_TRUE(Set(0x0142, binding));
  StartDoc();
  for (int page = 0; page < pages; ++page) {
    ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
    ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
  }
  ASSERT_TRUE(job_.jobInfo.booklet);
  EXPECT_TRUE(job_.jobInfo.bookletDriverOrder);  // the sample model does not keep the order itself
  ASSERT_EQ(jobCtrl_EndDoc(&job_), 0) << Log();
  // Two replays in a row make one surface: page 7 with kind 9 starts it and page 0 with kind 14
  // ends it.
  const std::vector<std::string> eight = {"7/9", "0/14", "6/9", "1/14", "5/9", "2/14", "4/9", "3/14"};
  // Pages 6 and 7 do not exist, so their partners 1 and 0 go out alone. Their kind 15 is 9 | 14,
  // for a page that both starts and ends its surface.
  const std::vector<std::string> six = {"0/15", "1/15", "5/9", "2/14", "4/9", "3/14"};
  EXPECT_EQ(Replays(log_), pages == 8 ? eight : six) << Log();
  // One store holds the whole book, with one record for each page, until the end of the document.
  EXPECT_EQ(Count("storeinit"), 1);
  EXPECT_EQ(Count("storestart"), pages);
  EXPECT_EQ(Count("storedispose"), 1);
  EXPECT_EQ(log_.back(), "close ok");
}
INSTANTIATE_TEST_SUITE_P(PageControl, Booklet8, ::testing::Values(80, 81, 60));

TEST_F(PageControl, BookletPartsOfAFixedSizeGoOutAsSoonAsTheyAreWhole) {
  ASSERT_TRUE(Set(0x0141, 2));
  ASSERT_TRUE(Set(0x01BE, 2));
  ASSERT_TRUE(Set(0x0143, 1));  // one sheet (four pages) a part
  StartDoc();
  for (int page = 0; page < 6; ++page) {
    ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
    ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
    if (page == 3) {
      // The first part went out with its last page.
      EXPECT_EQ(Replays(log_), (std::vector<std::string>{"3/9", "0/14", "2/9", "1/14"})) << Log();
      EXPECT_EQ(Count("storedispose"), 1);
    }
  }
  ASSERT_EQ(jobCtrl_EndDoc(&job_), 0) << Log();
  // Pages 4 and 5 begin a second part whose places 6 and 7 stay empty, so both go out alone with
  // kind 15 when the document ends. The two parts have a store each.
  EXPECT_EQ(Replays(log_), (std::vector<std::string>{"3/9", "0/14", "2/9", "1/14", "4/15", "5/15"})) << Log();
  EXPECT_EQ(Count("storeinit"), 2);
  EXPECT_EQ(Count("storedispose"), 2);
}

class PosterJob : public PageControl, public ::testing::WithParamInterface<int> {};

// 2 x 2 with crop marks, 2 x 1 without: one store a page, sent once per tile.
TEST_P(PosterJob, TilesAreTheStoredPageOncePerTileEachEndedWithItsCropMarks) {
  // The two bytes are the tile counts of the two directions: 0x0202 gives 2 x 2 = 4 tiles and
  // 0x0102 gives 2.
  const DWORD code = GetParam() == 4 ? 0x0202 : 0x0102;
  const int tiles = GetParam();
  const bool cropMarks = tiles == 4;
  ASSERT_TRUE(Set(0x0141, 1));
  ASSERT_TRUE(Set(0x0128, code));
  ASSERT_TRUE(Set(0x0505, cropMarks ? 1 : 0));
  StartDoc();
  for (int page = 0; page < 2; ++page) {
    ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
    ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
  }
  ASSERT_TRUE(job_.jobInfo.poster);
  ASSERT_EQ(jobCtrl_EndDoc(&job_), 0) << Log();
  std::vector<std::string> expected;
  // For four tiles this is "0/9" four times and then "1/9" four times: the tiles of one page go
  // out together.
  for (int page = 0; page < 2; ++page)
    for (int k = 0; k < tiles; ++k) expected.push_back(std::to_string(page) + "/9");
  EXPECT_EQ(Replays(log_), expected) << Log();
  // A poster page has a store of its own, disposed of when the page ends. One left set up would
  // fall into the failing branch of jobCtrl_EndDoc.
  EXPECT_EQ(Count("storeinit"), 2);
  EXPECT_EQ(Count("storedispose"), 2);
  // The crop marks are part of each stored page, drawn before it is shown.
  EXPECT_EQ(Count("cropmarks 12"), cropMarks ? 2 : 0);
  // A page is shown once, while it is being stored; the replays for its tiles add no show page to
  // the log.
  EXPECT_EQ(Count("showpage"), 2) << Log();
  if (cropMarks) {
    // Looks from the first marks to the next store operation or show page. Finding the show page
    // proves that the marks were drawn while the page was still open.
    const auto marks = std::find(log_.begin(), log_.end(), "cropmarks 12");
    ASSERT_NE(marks, log_.end());
    EXPECT_EQ(*std::find_if(marks, log_.end(),
                            [](const std::string& e) { return e.rfind("store", 0) == 0 || e == "showpage"; }),
              "showpage")
        << Log();
  }
}
INSTANTIATE_TEST_SUITE_P(PageControl, PosterJob, ::testing::Values(4, 2));

TEST_F(PageControl, BookletPartitionsCutTheWholeBookAtItsEnd) {
  ASSERT_TRUE(Set(0x0141, 2));
  // With 1 here the division waits for the whole book, while the value 2 in the test of fixed
  // parts sends them during the document.
  ASSERT_TRUE(Set(0x01BE, 1));
  ASSERT_TRUE(Set(0x110C, 1));  // at most one sheet a part
  StartDoc();
  for (int page = 0; page < 8; ++page) {
    ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
    ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
  }
  ASSERT_EQ(job_.jobInfo.bookletDivision, 1u);
  EXPECT_TRUE(Replays(log_).empty());  // nothing goes out before the end of the document
  ASSERT_EQ(jobCtrl_EndDoc(&job_), 0) << Log();
  // The eight pages are cut into two parts of one sheet, 0 to 3 and 4 to 7. Each is ordered as a
  // small book of its own: 3|0 and 2|1, then 7|4 and 6|5.
  EXPECT_EQ(Replays(log_),
            (std::vector<std::string>{"3/9", "0/14", "2/9", "1/14", "7/9", "4/14", "6/9", "5/14"}))
      << Log();
}

// A fax job: the destination list arrives by escape, the pages are drawn.
class FaxControl : public PageControl {
 protected:
  // Lines of the log from the first one starting with what, up to the end.
  std::vector<std::string> Fax() const {
    // Keeps the fax records, the starts of job and pages, the end of the job and the replays.
    // Marks, structure records and the setting up of the store drop out.
    std::vector<std::string> out;
    for (const std::string& e : log_)
      if (e.rfind("fax ", 0) == 0 || e == "startjob" || e == "startpage" || e == "endjob" ||
          e.rfind("storeoutput", 0) == 0)
        out.push_back(e);
    return out;
  }
  // Runs a job of two drawn pages with the list's escape after the start of the document.
  void RunJob(int* result) {
    StartDoc();
    // Set after StartDoc and before the first drawing call, because jobCtrl_SetDocInfo reads the
    // flag there to choose how the job is framed.
    job_.faxCtrl.isFaxDevice = 1;
    // A list of zeros is enough, as the expected lines compare its size and not its content.
    const std::vector<BYTE> list(FaxListBytes(3), 0);
    ASSERT_EQ(jobCtrl_setFaxInfo(&job_, static_cast<DWORD>(list.size()), list.data()), 0) << Log();
    for (int page = 0; page < 2; ++page) {
      // The result is not asserted, since the cases include fax mode 1, in which a drawing call
      // starts no page.
      jobCtrl_informStartDDI(&job_);
      ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
    }
    *result = jobCtrl_EndDoc(&job_);
  }
};

TEST_F(FaxControl, TheJobIsFramedAsItsSettingsAsk) {
  const std::string kList = "fax faxlist " + std::to_string(FaxListBytes(3)) + " bytes";
  struct Case {
    const char* name;
    std::vector<std::pair<WORD, DWORD>> settings;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> kSheet = {"startpage", "fax sheetdefault", "fax sheetstring"};
  // Joins groups of lines, so that the sheet's three lines can be repeated for each destination.
  auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  // With one job per destination the two pages are stored first, so their page starts stand before
  // the first address, and their replays follow the first destination's sheet. In the other cases
  // no replay is expected, because the pages go out directly.
  const std::vector<Case> cases = {
      {"three destinations, one job each",
       {{0x0178, 1}, {0x017C, 3}},
       join({{"fax faxinfo 76 bytes", kList, "fax sheetpaper 32 bytes", "startpage", "startpage"},
             {"fax getaddress 0", "fax openprinter", "startjob"}, kSheet,
             {"fax closeheader", "storeoutput 0 kind 1", "storeoutput 1 kind 1", "endjob", "fax closeprinter 1"},
             {"fax getaddress 1", "fax openprinter", "startjob"}, kSheet, {"fax closeprinter 1"},
             {"fax getaddress 2", "fax openprinter", "startjob"}, kSheet, {"fax closeprinter 1"}})},
      {"one job for all destinations",
       {{0x0178, 1}, {0x017C, 3}, {0x017B, 1}},
       join({{"fax faxinfo 76 bytes", kList, "fax sheetpaper 32 bytes", "startjob", "fax getaddress 0"}, kSheet,
             {"startpage", "startpage", "endjob"}})},
      {"fax mode 1: the sheet and no drawn page",
       {{0x0178, 1}, {0x017C, 3}, {0x017D, 1}},
       join({{"fax faxinfo 76 bytes", kList, "fax sheetpaper 32 bytes", "startjob", "fax getaddress 0"}, kSheet,
             {"endjob"}})},
      {"the user's form as the sheet",
       {{0x0178, 1}, {0x017C, 1}, {0x0179, 1}},
       {"fax faxinfo 76 bytes", kList, "fax sheetpaper 32 bytes", "startjob", "fax getaddress 0", "startpage",
        "fax sheetuserform", "fax sheetstring", "startpage", "startpage", "endjob"}},
      {"no send sheet",
       {{0x017C, 3}},
       {"fax faxinfo 76 bytes", kList, "startjob", "startpage", "startpage", "endjob"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one job_, so the fax state and the five settings are cleared before the
    // settings of the next case are made.
    job_.faxCtrl = {};
    for (WORD id : {0x0178, 0x0179, 0x017B, 0x017C, 0x017D}) ASSERT_TRUE(Set(id, 0));
    for (const auto& [id, value] : c.settings) ASSERT_TRUE(Set(id, value));
    // Starts as a failure, so a RunJob that an assertion leaves early is not taken for a success.
    int result = -1;
    RunJob(&result);
    EXPECT_EQ(result, 0) << Log();
    EXPECT_EQ(Fax(), c.expected) << Log();
  }
}

TEST_F(FaxControl, AListOnAPrinterModelSendsNothing) {
  StartDoc();
  job_.faxCtrl.isFaxDevice = 0;
  const BYTE list[4] = {};
  // The list is accepted without a record for it; a list with neither size nor data is refused.
  EXPECT_EQ(jobCtrl_setFaxInfo(&job_, sizeof list, list), 0);
  EXPECT_EQ(jobCtrl_setFaxInfo(&job_, 0, nullptr), -1);
  EXPECT_TRUE(log_.empty()) << Log();
}

TEST_F(FaxControl, AFailedDestinationIsClosedAsFailedAndTheOthersGoOn) {
  ASSERT_TRUE(Set(0x0178, 1));
  ASSERT_TRUE(Set(0x017C, 3));
  // The line reads the same for each destination, so the occurrence picks the one that fails: the
  // first open passes, the second fails and the third passes again.
  g_failLine = "fax openprinter";
  g_failNth = 2;  // destination 1's
  int result = 0;
  RunJob(&result);
  g_failLine.clear();
  EXPECT_NE(result, 0);
  // Destinations 0 and 2 are closed with 1 and the failed one with 0. The failure still counts for
  // the whole job, whose close at the end reports it.
  EXPECT_EQ(Count("fax closeprinter 1"), 2) << Log();
  EXPECT_EQ(Count("fax closeprinter 0"), 1);
  EXPECT_EQ(Count("fax getaddress 2"), 1);
  EXPECT_EQ(log_.back(), "close failed");
}

TEST_F(PageControl, AHostBasedJobSetsUpTheDecodingBeforeItsStoredPagesAndReleasesItAfterTheClose) {
  ASSERT_TRUE(Set(0x053F, 1));
  StartDoc();
  for (int page = 0; page < 2; ++page) {
    ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
    ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
  }
  ASSERT_TRUE(job_.jobInfo.hostBased);
  ASSERT_EQ(jobCtrl_EndDoc(&job_), 0) << Log();
  // Gives the position of the first equal line, so that two operations can be compared by their
  // order.
  const auto at = [&](const std::string& what) {
    return std::find(log_.begin(), log_.end(), what) - log_.begin();
  };
  EXPECT_EQ(Count("hostbased start"), 1) << Log();
  EXPECT_LT(at("hostbased start"), at("storeoutput 0 kind 1"));
  // The release is the last operation of the document, directly behind the close.
  EXPECT_EQ(log_.back(), "hostbased end");
  EXPECT_EQ(log_[log_.size() - 2], "close ok");
}

std::vector<std::string> FormTrace(const std::vector<std::string>& log) {
  // The prefix "form" takes the registration records and the form file's lines alike. Show pages
  // and pattern resolutions are kept as well, so a test can prove that they are absent.
  std::vector<std::string> out;
  for (const std::string& e : log) {
    if (e.rfind("store", 0) == 0 || e.rfind("form", 0) == 0 || e.rfind("tempfile", 0) == 0 || e == "startjob" ||
        e == "endjob" || e == "showpage" || e == "patternres" || e.rfind("close", 0) == 0)
      out.push_back(e);
  }
  return out;
}

// Every page is stored; at the end the first one goes out as the form, inside its header, and to the form file
// unless an application disabled it.
class FormRegistration : public PageControl, public testing::WithParamInterface<bool> {};

TEST_P(FormRegistration, SendsItsStoredFormInsideTheHeaderAtTheEnd) {
  const bool disabled = GetParam();
  ASSERT_TRUE(Set(0x0150, 1));
  StartDoc();
  // Set before the first drawing call, so the value has to survive the filling of jobInfo at the
  // job start.
  job_.jobInfo.formFileDisabled = disabled ? 1 : 0;  // as the application's escape leaves it
  for (int page = 0; page < 2; ++page) {
    ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
    ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
  }
  ASSERT_TRUE(job_.jobInfo.formRegistration);
  EXPECT_EQ(Count("startjob"), 0) << "the header waits for the end";
  ASSERT_EQ(jobCtrl_EndDoc(&job_), 0) << Log();
  // No "showpage" and no "patternres" appear: for a form registration EndPage_Physical leaves out
  // the first and sendJobHeader the second. Of the two stored pages, page 0 alone is replayed.
  std::vector<std::string> expected{"storeinit", "storestart", "storestop", "storestart", "storestop"};
  if (!disabled) expected.push_back("formfile start");
  for (const char* e : {"startjob", "formregister", "storeoutput 0 kind 1", "formregisterend", "endjob"})
    expected.push_back(e);
  if (!disabled) expected.push_back("formfile stop");
  expected.push_back("storedispose");
  expected.push_back("close ok");
  EXPECT_EQ(FormTrace(log_), expected) << Log();
}

INSTANTIATE_TEST_SUITE_P(FormFile, FormRegistration, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Disabled" : "Enabled"; });

TEST_F(PageControl, AFormFileThatCannotBeOpenedFailsTheJobWithoutItsForm) {
  ASSERT_TRUE(Set(0x0150, 1));
  StartDoc();
  ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
  ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
  g_failLine = "formfile start";
  g_failNth = 1;
  EXPECT_NE(jobCtrl_EndDoc(&job_), 0);
  g_failLine.clear();
  // Neither header nor footer is written once the form file fails to start. jobCtrl_EndDoc still
  // disposes of the store and closes the job as failed.
  EXPECT_EQ(FormTrace(log_),
            (std::vector<std::string>{"storeinit", "storestart", "storestop", "formfile start", "storedispose",
                                      "close failed"}))
      << Log();
}

// A job through a temporary file writes its deferred header, stored pages and footer there.
TEST_F(PageControl, AJobThroughATemporaryFileSpoolsItsStoredPagesThere) {
  // Reverse order makes the job store its pages. It is set back further down, so the replay runs
  // forwards from page 0.
  ASSERT_TRUE(Set(0x0520, 1));
  StartDoc();
  for (int page = 0; page < 2; ++page) {
    ASSERT_EQ(jobCtrl_informStartDDI(&job_), 0) << Log();
    ASSERT_EQ(jobCtrl_EndPage(&job_), 0) << Log();
  }
  // The model has no accounting; the job goes through the file as an accounted one would.
  job_.jobInfo.reverseOrder = 0;
  // jobCtrl_EndDoc reads this flag when it is about to send the store, so setting it after the
  // last page still takes effect.
  job_.jobInfo.viaTempFile = 1;
  ASSERT_EQ(jobCtrl_EndDoc(&job_), 0) << Log();
  // The header was not deferred here, so "startjob" and "patternres" went out before the first
  // page and stand outside the file. Between its start and stop lie the replays and the "endjob",
  // and the store is disposed of after the stop.
  EXPECT_EQ(FormTrace(log_),
            (std::vector<std::string>{"startjob", "patternres", "storeinit", "storestart", "showpage", "storestop",
                                      "storestart", "showpage", "storestop", "tempfile start", "storeoutput 0 kind 1", "storeoutput 1 kind 1",
                                      "endjob", "tempfile stop", "storedispose", "close ok"}))
      << Log();
}
