// Job and page output of the user-mode renderer: the job header and its two
// text lines, the trace comments, page starts and ends, the footer, empty
// pages, resets and failures.
#include "render-user/ddi/um_joboutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "core/escape/pesc_codes.h"
#include "core/settings/ddm_tables.h"
#include "core/settings/ddm_value.h"
#include "platform/base/fault.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "platform/spooler/spooler.h"
#include "platform/system/files.h"
#include "platform/system/msgbox.h"
#include "platform/system/timeutil.h"
#include "render-kernel/job/testing/job_testing.h"
#include "render-user/ddi/testing/um_fixture.h"
#include "render-user/testing/capture.h"
#include "render-user/zekor_cmd.h"
#include "tools/zekor-dump/zekor_decode.h"

namespace {

class UmJob : public UmHostTest {
 protected:
  void SetUp() override {
    UmHostTest::SetUp();
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 14;
    t.wHour = 9;
    zk_clock_fix(t);
    zk_tick_fix(5000);
  }
  void TearDown() override {
    zk_tick_release();
    zk_clock_release();
    UmHostTest::TearDown();
  }
  // One page with one filled rectangle; the job's listing.
  std::string OneRectangle() {
    auto dev = StartedPage();
    if (dev == nullptr) return {};
    EXPECT_EQ(FillRect(dev.get(), {100, 200, 300, 400}, 0x112233), TRUE);
    Finish(std::move(dev));
    return LastListing();
  }
  // Stores the printer data of the model's defaults with one setting changed.
  void StorePrinterSetting(WORD id, DWORD value) {
    std::vector<BYTE> pd;
    jobTest_ExtendedDevmode(handle_, DmBuild::Newer, &pd);
    ASSERT_TRUE(jobTest_SetPrinterSetting(&pd, id, value));
    ASSERT_TRUE(jobTest_StorePrinterData(printer_.name, pd));
  }
};

TEST_F(UmJob, OnePageInTheExpectedCommands) {
  const std::string listing = OneRectangle();
  const std::vector<std::string> expected = {
      "JCL", "JCL", "JCL", "JCL", "JCL", "JCL", "HEADER",  "HEADER",  "EA",      "FA",      "EP",      "EP",
      "EP",  "Ec",  "EP",  "Aa",  "AR",  "AL",      "AM",      "AJ",      "AK",      "CG",      "EP",
      "FB",  "ED",  "EP",  "EP",  "EB",  "TRAILER", "TRAILER", "TRAILER", "TRAILER", "TRAILER", "TRAILER"};
  EXPECT_EQ(umTest_Heads(listing), expected) << listing;
  for (const char* line : {
           "HEADER %QZKVT-1.5.1%",
           "HEADER %WINNT-6.1,KVTDRV-1010.1%",
           "EA params=0x90",
           "FA kind=1 resolution=200",
           "EP length=38 text=\"\\\"[2024,03/14,09:00:00][Report][FILE:]\\\"\"",
           "EP length=32 text=\"\\\"[0ms][PF02060302][DRV-WIN2000]\\\"\"",
           "EP length=16 text=\"\\\"[0ms]StartPage\\\"\"",
           "CG left=100 top=200 right=300 bottom=400",
           "EP length=25 text=\"\\\"[0ms]EndPage of Logical\\\"\"",
           "EP length=26 text=\"\\\"[0ms]EndPage of Physical\\\"\"",
           "EP length=13 text=\"\\\"[0ms]EndJob\\\"\"",
           "TRAILER @PJL COMMENT QZJOBINFO PDLTYPE=PDL[ZEKOR]:VERSION[1.1.1]",
           "TRAILER @PJL COMMENT QZJOBINFO JOBTYPE=PRINT",
       }) {
    EXPECT_NE(listing.find(line), std::string::npos) << line << "\n" << listing;
  }
}

TEST_F(UmJob, FirstHeaderLineFollowsTheVersionSetting) {
  struct Case {
    DWORD setting;
    const char* line;
    const char* jobVersion;
  };
  const Case cases[] = {
      {0x1020009, "HEADER %QZKVT-2.0.9%", "VERSION[2.0.9]"},
      {0x1030000, "HEADER %QZKVT-2.0.9%", "VERSION[2.0.9]"},
      {0x1010100, "HEADER %QZKVT-1.5.1%", "VERSION[1.1.1]"},
      {0x1010701, "HEADER %QZKVT-1.7.1%", "VERSION[1.7.1]"},
  };
  for (const Case& c : cases) {
    StorePrinterSetting(0x200D, c.setting);
    const std::string listing = OneRectangle();
    EXPECT_NE(listing.find(std::string(c.line) + "\n"), std::string::npos) << std::hex << c.setting << "\n" << listing;
    EXPECT_NE(listing.find(c.jobVersion), std::string::npos) << std::hex << c.setting << "\n" << listing;
  }
}

TEST_F(UmJob, SecondHeaderLineNamesTheSystem) {
  zk_version_set(VER_PLATFORM_WIN32_NT, 10, 0, 19045);
  EXPECT_NE(OneRectangle().find("HEADER %WINNT-a.0,KVTDRV-1010.1%\n"), std::string::npos);
  // A version query that fails at the header (the device was made before) gives 5.0.
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  zk_version_fail();
  EXPECT_EQ(FillRect(dev.get(), {0, 0, 10, 10}, 0), TRUE);
  Finish(std::move(dev));
  EXPECT_NE(LastListing().find("HEADER %WINNT-5.0,KVTDRV-1010.1%\n"), std::string::npos);
}

// No drawing call: nothing at all is written, no header and no footer.
TEST_F(UmJob, JobWithoutDrawingCallsSendsNothing) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  Finish(std::move(dev));
  ASSERT_FALSE(zk_spl_jobs(printer_.name).empty());
  EXPECT_TRUE(LastJobBytes().empty());
}

// A page whose drawing calls draw nothing still prints: the header comes at
// its first drawing call, and a later page without drawing calls prints blank.
TEST_F(UmJob, PagesThatDrawNothingPrint) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  auto empty = zk_eng_path();
  auto brush = zk_eng_solid_brush(dev.get(), 0);
  EXPECT_EQ(zk_eng_fill_path(dev.get(), empty.get(), nullptr, brush.get(), nullptr, 0x0D0D, FP_WINDINGMODE), TRUE);
  EXPECT_TRUE(zk_eng_send_page(dev.get()));
  EXPECT_TRUE(zk_eng_start_page(dev.get()));
  Finish(std::move(dev));
  const std::string listing = LastListing();
  const std::vector<std::string> heads = umTest_Heads(listing);
  EXPECT_EQ(std::count(heads.begin(), heads.end(), "HEADER"), 2);
  EXPECT_EQ(std::count(heads.begin(), heads.end(), "Ec"), 2) << listing;
  EXPECT_EQ(std::count(heads.begin(), heads.end(), "FB"), 2) << listing;
  EXPECT_EQ(std::count(heads.begin(), heads.end(), "EB"), 1) << listing;
}

// Pages before the first drawing call of the job are not sent.
TEST_F(UmJob, BlankPagesBeforeTheFirstDrawingCallAreNotSent) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  EXPECT_TRUE(zk_eng_send_page(dev.get()));
  EXPECT_TRUE(zk_eng_start_page(dev.get()));
  EXPECT_EQ(FillRect(dev.get(), {0, 0, 10, 10}, 0), TRUE);
  Finish(std::move(dev));
  const std::vector<std::string> heads = umTest_Heads(LastListing());
  EXPECT_EQ(std::count(heads.begin(), heads.end(), "Ec"), 1);
}

TEST_F(UmJob, ResetBetweenPagesKeepsTheJob) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(FillRect(dev.get(), {0, 0, 10, 10}, 0), TRUE);
  EXPECT_TRUE(zk_eng_send_page(dev.get()));
  std::vector<BYTE> landscape = devmode_;
  reinterpret_cast<DEVMODEW*>(landscape.data())->dmOrientation = 2;
  std::string error;
  ASSERT_TRUE(zk_eng_reset_dc(dev.get(), landscape, &error)) << error;
  EXPECT_TRUE(zk_eng_start_page(dev.get()));
  EXPECT_EQ(FillRect(dev.get(), {0, 0, 10, 10}, 0), TRUE);
  Finish(std::move(dev));
  const std::string listing = LastListing();
  const std::vector<std::string> heads = umTest_Heads(listing);
  EXPECT_EQ(std::count(heads.begin(), heads.end(), "EA"), 1) << listing;
  EXPECT_EQ(std::count(heads.begin(), heads.end(), "Ec"), 2) << listing;
  EXPECT_EQ(std::count(heads.begin(), heads.end(), "EB"), 1) << listing;
}

// A model or settings without duplex (the setting left 0) print one-sided.
TEST_F(UmJob, UnsetDuplexPrintsOneSided) {
  reinterpret_cast<DEVMODEW*>(devmode_.data())->dmDuplex = 0;
  EXPECT_NE(OneRectangle().find("CG left=100 top=200 right=300 bottom=400"), std::string::npos);
}

// An aborted job is closed without its footer and the spooler drops it.
TEST_F(UmJob, AbortedJobIsDropped) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(FillRect(dev.get(), {0, 0, 10, 10}, 0), TRUE);
  EXPECT_TRUE(zk_eng_end_doc(dev.get(), true));
  zk_eng_delete_dc(std::move(dev));
  const std::vector<ZkSplJob> jobs = zk_spl_jobs(printer_.name);
  ASSERT_FALSE(jobs.empty());
  EXPECT_EQ(jobs.back().state, ZkJobState::aborted);
}

// Automatic colour stores each page in a file until its colour is known.
// A drawing call after the one that made the page colour sends the page,
// and the rest of it goes straight into the job: its store file is gone.
// A page that is not colour yet stays stored to its end, and so does one
// whose colours are counted (the count goes into its start).
TEST_F(UmJob, APageLeavesItsStoreOnceItIsKnownColour) {
  auto storeFiles = [] {
    WCHAR dir[MAX_PATH] = {};
    EXPECT_GT(GetTempPathW(MAX_PATH, dir), 0u);
    WIN32_FIND_DATAW found{};
    HANDLE h = FindFirstFileW((std::u16string(dir) + u"QZP*.tmp").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int n = 1;
    while (FindNextFileW(h, &found)) ++n;
    FindClose(h);
    return n;
  };
  struct Case {
    const char* name;
    ULONG first, second;  // the colours of the page's first two drawing calls
    bool counted;         // the printer counts a page's colours, up to 3
    int filesAfterSecond;
    const char* start;  // the page's start in the job
  };
  const Case cases[] = {
      {"grey", 0x808080, 0x404040, false, 1, "Ec colour=1"},
      {"colour at the first call", 0x0000FF, 0x404040, false, 0, "Ec colour=2"},
      {"colour at the second call", 0x808080, 0x00FF00, false, 1, "Ec colour=2"},
      // Counting ends where judging does, at the colour that decided the page: one colour, 0x12.
      {"colour, counted", 0x0000FF, 0x404040, true, 1, "Ec colour=18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Set(0x010E, 0));
    std::vector<BYTE> pd;
    jobTest_ExtendedDevmode(handle_, DmBuild::Newer, &pd);
    for (const auto& [id, value] : {std::pair<WORD, DWORD>{0x1021, c.counted}, {0x1421, c.counted}, {0x1406, 3}})
      ASSERT_TRUE(jobTest_SetPrinterSetting(&pd, id, value));
    ASSERT_TRUE(jobTest_StorePrinterData(printer_.name, pd));
    auto dev = StartedPage();
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(FillRect(dev.get(), {100, 100, 200, 200}, c.first));
    ASSERT_TRUE(FillRect(dev.get(), {300, 100, 400, 200}, c.second));
    EXPECT_EQ(storeFiles(), c.filesAfterSecond);
    ASSERT_TRUE(FillRect(dev.get(), {500, 100, 600, 200}, 0x000000));
    Finish(std::move(dev));
    EXPECT_EQ(storeFiles(), 0);
    const std::string listing = LastListing();
    const std::vector<std::string> heads = umTest_Heads(PageCommands(listing));
    EXPECT_EQ(std::count(heads.begin(), heads.end(), "CG"), 3) << listing;
    EXPECT_NE(listing.find("\n" + std::string(c.start) + " "), std::string::npos) << listing;
  }
}

TEST_F(UmJob, RefusedWriteFailsTheJob) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  // The header fills the stream's buffer; its first flush is refused.
  zk_fault_set("WritePrinter", ERROR_WRITE_FAULT, 1000);
  BOOL drawn = TRUE;
  for (int i = 0; i < 200 && drawn; ++i) drawn = FillRect(dev.get(), {i, 0, i + 10, 10}, 0x010101u * (i % 200));
  EXPECT_FALSE(drawn);
  EXPECT_EQ(FillRect(dev.get(), {0, 0, 10, 10}, 0), FALSE);
  zk_eng_send_page(dev.get());
  EXPECT_FALSE(zk_eng_start_page(dev.get()));
  EXPECT_FALSE(zk_eng_end_doc(dev.get(), false));
  zk_fault_clear();
  zk_eng_delete_dc(std::move(dev));
}

// --- form registration ---------------------------------------------------------------------------------------
// A form-registration job: its form goes to the printer and, unless an
// application disabled it, to the form file of the settings' folder and name.
class UmFormJob : public UmJob {
 protected:
  void SetUp() override {
    UmJob::SetUp();
    ASSERT_TRUE(Set(0x0150, 1));
  }
  void SetText(WORD id, const std::u16string& text) {
    std::u16string t = text;
    t.push_back(0);
    const WCHAR* text16 = t.data();  // strings go by the address of their pointer
    ASSERT_EQ(ddm_SetValue(id, devmode_.data(), nullptr, DDM_TYPE_STRING, static_cast<DWORD>(t.size() * 2), &text16),
              0)
        << std::hex << id;
  }
  void SetForm(const std::u16string& folder, const std::u16string& name) {
    SetText(0x0725, folder);
    SetText(0x0152, name);
  }
  // One page with a rectangle; whether the job ended well. beforeEnd runs just before the document ends.
  bool Print(bool disableFormFile = false, void (*beforeEnd)() = nullptr) {
    auto dev = StartedPage();
    if (dev == nullptr) return false;
    if (disableFormFile) {
      const std::vector<BYTE> on{1, 0, 0, 0};
      EXPECT_EQ(zk_eng_escape(dev.get(), ESC_DisableFormFile, on, {}), 1);
    }
    EXPECT_EQ(FillRect(dev.get(), {100, 200, 300, 400}, 0x112233), TRUE);
    EXPECT_TRUE(zk_eng_send_page(dev.get()));
    if (beforeEnd != nullptr) beforeEnd();
    const bool ended = zk_eng_end_doc(dev.get(), false);
    zk_fault_clear();
    zk_eng_delete_dc(std::move(dev));
    return ended;
  }
  std::vector<BYTE> FileBytes(const std::u16string& path) const {
    std::ifstream in(root_.host(path), std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
};

TEST_F(UmFormJob, TheFormFileHoldsTheBytesTheSpoolerGotForTheForm) {
  SetForm(u"C:\\Forms\\Sub", u"Invoice");
  ASSERT_TRUE(Print());
  const std::vector<BYTE> job = LastJobBytes();
  const std::vector<BYTE> form = FileBytes(u"C:\\Forms\\Sub\\Invoice.frm");
  ASSERT_FALSE(form.empty());
  // From the job header, sent once the form is known, to the job's end.
  ASSERT_LE(form.size(), job.size());
  EXPECT_TRUE(std::equal(form.begin(), form.end(), job.end() - static_cast<std::ptrdiff_t>(form.size())));
  const std::string listing = umTest_Listing(form);
  EXPECT_NE(listing.find("\nEE "), std::string::npos) << listing;
  EXPECT_NE(listing.find("\nEF"), std::string::npos) << listing;
}

TEST_F(UmFormJob, UnsafeFoldersAndNamesAreRefused) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"C:\\Forms\\..\\Windows", u"Invoice"}, {u"Forms", u"Invoice"}, {u"C:\\Forms", u"..\\x"},
      {u"C:\\Forms", u"a/b"},                  {u"C:\\Forms", u""},     {u"", u"Invoice"},
  };
  for (const auto& [folder, name] : cases) {
    SetForm(folder, name);
    EXPECT_FALSE(Print()) << std::string(folder.begin(), folder.end()) << " " << std::string(name.begin(), name.end());
  }
  EXPECT_FALSE(Exists(u"C:\\Windows\\Invoice.frm"));
  EXPECT_FALSE(Exists(u"C:\\x.frm"));
}

TEST_F(UmFormJob, ADisabledFormFilePrintsWithoutAFile) {
  SetForm(u"C:\\Forms", u"Invoice");
  ASSERT_TRUE(Print(true));
  EXPECT_NE(umTest_Listing(LastJobBytes()).find("\nEE "), std::string::npos);
  EXPECT_FALSE(Exists(u"C:\\Forms\\Invoice.frm"));
}

// OK at the folder question prints without a kept copy; Cancel stops the job.
TEST_F(UmFormJob, AFolderThatCannotBeMadeAsksTheUser) {
  HANDLE f = CreateFileW(u"C:\\Blocked", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);
  SetForm(u"C:\\Blocked\\Forms", u"Invoice");
  for (const auto& [answer, printed] : {std::pair{IDOK, true}, std::pair{IDCANCEL, false}}) {
    zk_msgbox_script({answer});
    EXPECT_EQ(Print(), printed) << answer;
    EXPECT_FALSE(Exists(u"C:\\Blocked\\Forms\\Invoice.frm"));
  }
}

TEST_F(UmFormJob, AFailedWriteFailsTheJobAndRemovesTheFormFile) {
  SetForm(u"C:\\Forms", u"Invoice");
  EXPECT_FALSE(Print(false, [] {
    zk_fault_set("WriteFile", ERROR_WRITE_FAULT, 1000);
    zk_msgbox_script(std::vector<int>(20, IDCANCEL));  // no retry of the short write
  }));
  EXPECT_FALSE(Exists(u"C:\\Forms\\Invoice.frm"));
  EXPECT_TRUE(Exists(u"C:\\Forms"));
}

// --- the pieces, on a stream that keeps its bytes ---------------------------------------------------------
class UmOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    KvtContextSetup setup{};
    setup.stream = capture_.stream;
    pdev_.writer = kvt_createContext(&setup);
    pdev_.job.writerContext = &pdev_;
    ASSERT_NE(pdev_.writer, nullptr);
    init_cgs(pdev_.writer);
    zk_tick_fix(1000);
  }
  void TearDown() override {
    zk_tick_release();
    kvt_deleteContext(pdev_.writer);
  }
  std::string Commands() {
    std::string listing;
    ZekorDumpError error;
    EXPECT_EQ(zekorDump_commands(capture_.take(), ZekorWriter::newer, {}, &listing, &error), 0) << error.message;
    return listing;
  }
  CaptureStream capture_;
  UmPdev pdev_{};
};

TEST_F(UmOutput, CommentsGoOutInPiecesOf255Bytes) {
  const std::string comment(300, 'c');
  ASSERT_EQ(um_CommentBytes(&pdev_, comment.data(), 300), 0);
  const std::string listing = Commands();
  EXPECT_NE(listing.find("EP length=255 "), std::string::npos) << listing;
  EXPECT_NE(listing.find("EP length=45 "), std::string::npos) << listing;
  // A comment's text counts at most 260 bytes, its quotes two more.
  for (const auto& [text, pieces] : {std::pair{std::string(254, 'x'), std::vector<int>{255, 1}},
                                     std::pair{std::string(298, 'y'), std::vector<int>{255, 7}},
                                     std::pair{std::string(10, 'z'), std::vector<int>{12}}}) {
    ASSERT_EQ(um_Comment(&pdev_, text.c_str(), 0), 0);
    std::string expected;
    for (int n : pieces) expected += "EP length=" + std::to_string(n);
    std::string got;
    for (const std::string& line : [&] {
           std::vector<std::string> lines;
           std::istringstream in(Commands());
           for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.find(" text=")));
           return lines;
         }())
      got += line;
    EXPECT_EQ(got, expected) << text.size();
  }
}

TEST_F(UmOutput, TimestampLabels) {
  pdev_.traceClock = 750;
  const char* labels[] = {nullptr,
                          "StartPage",
                          "EndPage of Physical",
                          "EndPage of Logical",
                          "EndJob",
                          nullptr,
                          "EndJob without EndPage",
                          "EndJob with left Nup",
                          "skip backface of duplex"};
  for (int code = 0; code < 10; ++code) {
    const char* label = code < 9 ? labels[code] : nullptr;
    EXPECT_EQ(_timestamp_show(&pdev_, code), label ? 0 : -1) << code;
    const std::string listing = Commands();
    if (label == nullptr) {
      EXPECT_TRUE(listing.empty()) << code;
    } else {
      EXPECT_NE(listing.find(std::string("[250ms]") + label + "\\\""), std::string::npos) << listing;
    }
  }
  // The restart flag sets the clock and, without a text, writes nothing.
  EXPECT_EQ(um_Comment(&pdev_, nullptr, UM_COMMENT_RESTART), 0);
  EXPECT_EQ(pdev_.traceClock, 1000u);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(UmOutput, DuplexKindsAsTheirPairs) {
  const KvtJobWriter* w = um_JobWriter();
  ASSERT_EQ(w->setDuplex(&pdev_.job, 1), 0);
  ASSERT_EQ(w->setDuplex(&pdev_.job, 2), 0);
  ASSERT_EQ(w->setDuplex(&pdev_.job, 2), 0);  // cached
  ASSERT_EQ(w->setDuplex(&pdev_.job, 3), 0);
  ASSERT_EQ(w->setDuplex(&pdev_.job, 4), 0);  // writes nothing
  EXPECT_EQ(Commands(), "FH kind=0 binding=2\nFH kind=1 binding=2\nFH kind=1 binding=1\n");
}

TEST_F(UmOutput, PageStoreIsRefusedUntilItIsBuilt) {
  const KvtJobWriter* w = um_JobWriter();
  EXPECT_EQ(w->storeInit(&pdev_.job, 0, 1), -1);
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
