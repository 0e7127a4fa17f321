/*
 * Exercises the job-information block from record to text. Helpers build an IjJobInfo and loop
 * over IJ_lGetComment until its more flag clears, and the tests compare the joined bytes with
 * literal text. The reading position lives in the record, so consecutive reads of one record
 * depend on each other and must run in order. Single item writers are run from a table on a bare
 * record, and the page list is tested on its own across its block edges.
 */
#include "core/jobheader/ij_comment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct InfoDeleter {
  void operator()(IjJobInfo* p) const { IJ_lEnd(p); }
};
using InfoPtr = std::unique_ptr<IjJobInfo, InfoDeleter>;

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot be used in a
// function that returns one. A null result is therefore reported, but the caller still gets it.
InfoPtr makeInfo() {
  InfoPtr info(IJ_lInit(4, 0));
  EXPECT_NE(info, nullptr);
  return info;
}

// Joins the output of as many calls as the chunk size needs. Since status is overwritten on each
// pass, the caller sees the flags of the last call only; calls receives the number of calls made.
std::string readAll(IjJobInfo* info, std::size_t chunk, std::uint32_t* status = nullptr, int* calls = nullptr) {
  std::string out;
  std::vector<char> buf(chunk);
  int more = 1;
  int n = 0;
  while (more) {
    std::uint32_t st = 0;
    std::size_t got = IJ_lGetComment(info, buf.data(), buf.size(), &more, &st);
    if (status) *status = st;
    // The reader writes no terminator, so the returned length alone decides how much of buf is
    // valid.
    out.append(buf.data(), got);
    // A call that asks for more but delivers nothing would repeat forever with the same buffer, so
    // the loop gives up there. The limit of 1000 calls stops any other endless loop.
    if (++n > 1000 || (more && got == 0)) break;
  }
  if (calls) *calls = n;
  return out;
}

// Builds a whole record for IJ_lAddPage, bypassing the page setters. Value initialisation zeroes
// the bytes after the name, and snprintf keeps at most 15 characters plus the terminator.
IjPageRecord page(int mode, int colors, unsigned tray, int duplex, int orient, unsigned pos, const char* size) {
  IjPageRecord p{};
  p.colorMode = mode;
  p.colorCount = colors;
  p.inTray = tray;
  p.duplex = duplex;
  p.orientation = orient;
  p.position = pos;
  std::snprintf(p.sizeName, sizeof p.sizeName, "%s", size);
  return p;
}

void setAllPageFields(IjJobInfo& info) {
  for (auto& f : info.pageField) f = 1;
}

// Builds the job whose text is kFullJob; the two must be changed together. The modes of its pages
// are 1, 3 and 2, so it holds one empty page among three.
InfoPtr fullPrintJob() {
  InfoPtr info = makeInfo();
  char version[16];
  std::snprintf(version, sizeof version, "%d.%d.%d", 1, 8, 2);
  IJ_lSetPdlType(info.get(), 1, version);
  IJ_lSetJobType(info.get(), 0);
  // Storing straight into the fields skips the marking that the setters do, so the loop below has
  // to set the present entries; an unmarked item would be missing from the block.
  info->jobCopies = 2;
  info->pageCopies = 1;
  info->logicalPages = 4;
  info->estimatedSheets = 2;
  for (int item : {IJ_ITEM_JOBCOPIES, IJ_ITEM_PAGECOPIES, IJ_ITEM_LOGICALPAGES, IJ_ITEM_ESTIMATEDSHEETS,
                   IJ_ITEM_PAGEINFO})
    info->present[item] = 1;
  setAllPageFields(*info);
  EXPECT_TRUE(IJ_lAddPage(info.get(), page(1, 3, 1, 0, 1, 0, "A4")));
  EXPECT_TRUE(IJ_lAddPage(info.get(), page(3, 0, 2, 1, 2, 1, "A4")));
  EXPECT_TRUE(IJ_lAddPage(info.get(), page(2, 0, 7, 2, 4, 2, "INCH85_11")));
  return info;
}

// Expected text of fullPrintJob. PHYSICALPAGES and the PAGEINFOBEGIN and PAGEINFOEND lines appear
// although the helper marks none of them itself. The second and third pages have a colour count of
// 0: their COLORS text is empty but its delimiter stays, which gives the double colon.
const char kFullJob[] =
    "@PJL COMMENT QZJOBINFO VERSION=1.1.0\n"
    "@PJL COMMENT QZJOBINFO BEGIN\n"
    "@PJL COMMENT QZJOBINFO PDLTYPE=PDL[ZEKOR]:VERSION[1.8.2]\n"
    "@PJL COMMENT QZJOBINFO JOBTYPE=PRINT\n"
    "@PJL COMMENT QZJOBINFO JOBCOPIES=2\n"
    "@PJL COMMENT QZJOBINFO PAGECOPIES=1\n"
    "@PJL COMMENT QZJOBINFO PHYSICALPAGES=2\n"
    "@PJL COMMENT QZJOBINFO LOGICALPAGES=4\n"
    "@PJL COMMENT QZJOBINFO ESTIMATEDSHEETS=2\n"
    "@PJL COMMENT QZJOBINFO PAGEINFOBEGIN\n"
    "@PJL COMMENT QZJOBINFO PAGEINFO=SIZE[A4]:MODE[COLOR]:COLORS[3]:INTRAY[1]:DUPLEX[SIMPLEX]:"
    "ORIENTATION[PORTRAIT]:POS[0]\n"
    "@PJL COMMENT QZJOBINFO PAGEINFO=SIZE[A4]:MODE[EMPTY]::INTRAY[2]:DUPLEX[DUPLEX]:"
    "ORIENTATION[LANDSCAPE]:POS[1]\n"
    "@PJL COMMENT QZJOBINFO PAGEINFO=SIZE[INCH85_11]:MODE[MONOCHROME]::INTRAY[7]:DUPLEX[TUMBLE]:"
    "ORIENTATION[REVLANDSCAPE]:POS[2]\n"
    "@PJL COMMENT QZJOBINFO PAGEINFOEND\n"
    "@PJL COMMENT QZJOBINFO END\n";

// A missing required item is only reported through the status bit: the block still comes out
// complete, from VERSION to END. Without pages there are no PAGEINFO lines and no PHYSICALPAGES
// line either.
TEST(IjComment, FormRegistrationBlockIsFiveLinesAndFlagsMissingPages) {
  InfoPtr info = makeInfo();
  char version[16];
  std::snprintf(version, sizeof version, "%d.%d.%d", 1, 8, 2);
  IJ_lSetPdlType(info.get(), 1, version);
  IJ_lSetJobType(info.get(), 3);
  IJ_lSetCRPut(info.get(), false);
  std::uint32_t status = 0;
  std::string text = readAll(info.get(), 4096, &status);
  EXPECT_EQ(text,
            "@PJL COMMENT QZJOBINFO VERSION=1.1.0\n"
            "@PJL COMMENT QZJOBINFO BEGIN\n"
            "@PJL COMMENT QZJOBINFO PDLTYPE=PDL[ZEKOR]:VERSION[1.8.2]\n"
            "@PJL COMMENT QZJOBINFO JOBTYPE=FORMREGISTRATION\n"
            "@PJL COMMENT QZJOBINFO END\n");
  EXPECT_EQ(status & IJ_STATUS_MISSING, IJ_STATUS_MISSING);
}

TEST(IjComment, FullJobCountsPhysicalPagesWithoutEmptyOnes) {
  InfoPtr info = fullPrintJob();
  std::uint32_t status = 99;
  EXPECT_EQ(readAll(info.get(), 8192, &status), kFullJob);
  EXPECT_EQ(status, 0u);
  // The job setup never stores this value. It is derived from the page modes 1, 3 and 2, where
  // mode 3 is not counted, giving 2.
  EXPECT_EQ(info->physicalPages, 2u);
}

TEST(IjComment, ResumableReadingGivesTheSameBytesForEveryBufferSize) {
  InfoPtr reference = fullPrintJob();
  const std::string whole = readAll(reference.get(), 8192);
  ASSERT_EQ(whole, kFullJob);
  // The longest line is a page line; every buffer at least that long must
  // reproduce the block exactly, line by line.
  for (std::size_t chunk : {std::size_t{126}, std::size_t{150}, std::size_t{200}, std::size_t{333}}) {
    // Each size gets a fresh job, so no reading position carries over from the previous round.
    InfoPtr info = fullPrintJob();
    int calls = 0;
    EXPECT_EQ(readAll(info.get(), chunk, nullptr, &calls), whole) << chunk;
    // More than one call proves that the block really was split; otherwise the comparison would
    // not test resuming.
    EXPECT_GT(calls, 1) << chunk;
  }
}

TEST(IjComment, TooSmallBufferReturnsLinesSoFarAndMoreFlag) {
  InfoPtr info = fullPrintJob();
  char buf[64];
  int more = 0;
  std::uint32_t status = 0;
  // "VERSION" line is 37 bytes, BEGIN 29: the two do not fit together in 64.
  std::size_t n = IJ_lGetComment(info.get(), buf, sizeof buf, &more, &status);
  EXPECT_EQ(std::string(buf, n), "@PJL COMMENT QZJOBINFO VERSION=1.1.0\n");
  EXPECT_EQ(more, 1);
  // A buffer too small for the next line makes no progress and keeps the flag.
  EXPECT_EQ(status & IJ_STATUS_BUFFER_TOO_SMALL, 0u);
  n = IJ_lGetComment(info.get(), buf, 10, &more, &status);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(more, 1);
  EXPECT_EQ(status & IJ_STATUS_BUFFER_TOO_SMALL, IJ_STATUS_BUFFER_TOO_SMALL);
  // The failed call must not have moved the position: the next line is still BEGIN, and the
  // too-small bit is cleared again once a line fits.
  n = IJ_lGetComment(info.get(), buf, sizeof buf, &more, &status);
  EXPECT_EQ(std::string(buf, n), "@PJL COMMENT QZJOBINFO BEGIN\n");
  EXPECT_EQ(status & IJ_STATUS_BUFFER_TOO_SMALL, 0u);
}

TEST(IjComment, BlockCanBeReadAgainAfterCompletion) {
  InfoPtr info = fullPrintJob();
  EXPECT_EQ(readAll(info.get(), 8192), kFullJob);
  // The second read also guards the derived page count: if it were added up again instead of
  // restarted, PHYSICALPAGES would read 4 rather than 2.
  EXPECT_EQ(readAll(info.get(), 8192), kFullJob);
}

TEST(IjComment, CrLfLineEnds) {
  InfoPtr info = makeInfo();
  IJ_lSetCRPut(info.get(), true);
  EXPECT_EQ(readAll(info.get(), 4096),
            "@PJL COMMENT QZJOBINFO VERSION=1.1.0\r\n@PJL COMMENT QZJOBINFO BEGIN\r\n"
            "@PJL COMMENT QZJOBINFO END\r\n");
}

// A page without a size name keeps its line. The flagged SIZE field yields no text but its
// delimiter remains, hence the colon straight after the equals sign, and the missing bit is set.
TEST(IjComment, PageLineWithoutSizeSetsStatus) {
  InfoPtr info = fullPrintJob();
  IjPageRecord nameless = page(2, 0, 1, 0, 1, 3, "");
  ASSERT_TRUE(IJ_lAddPage(info.get(), nameless));
  std::uint32_t status = 0;
  std::string text = readAll(info.get(), 8192, &status);
  EXPECT_NE(text.find("PAGEINFO=:MODE[MONOCHROME]::INTRAY[1]:DUPLEX[SIMPLEX]:ORIENTATION[PORTRAIT]:POS[3]\n"),
            std::string::npos);
  EXPECT_EQ(status & IJ_STATUS_MISSING, IJ_STATUS_MISSING);
}

// An unflagged field drops its delimiter together with its text, so SIZE and POS end up with one
// colon between them. This differs from a flagged field with empty text, which leaves its colon
// behind.
TEST(IjComment, OnlyFlaggedPageFieldsAreWritten) {
  InfoPtr info = fullPrintJob();
  for (auto& f : info->pageField) f = 0;
  info->pageField[IJ_PF_SIZE] = 1;
  info->pageField[IJ_PF_POS] = 1;
  std::string text = readAll(info.get(), 8192);
  EXPECT_NE(text.find("PAGEINFO=SIZE[A4]:POS[0]\n"), std::string::npos);
  EXPECT_NE(text.find("PAGEINFO=SIZE[INCH85_11]:POS[2]\n"), std::string::npos);
}

// Item texts: one row per case (writer, field setup, expected text).
struct ItemCase {
  const char* name;
  IjItemWriter writer;
  void (*setup)(IjJobInfo&);
  // An empty string stands for a writer result of 0, meaning the value was refused.
  const char* expected;
};

const ItemCase kItemCases[] = {
    {"stored", IJ_mStoredType, [](IjJobInfo& i) { i.storedType = 5; }, "STOREDJOBTYPE=PERSONALBOX"},
    {"stored out of table", IJ_mStoredType, [](IjJobInfo& i) { i.storedType = 6; }, ""},
    {"job type internet fax", IJ_mJobType, [](IjJobInfo& i) { i.jobType = 2; }, "JOBTYPE=INTERNETFAX"},
    {"pdl unknown type", IJ_mPdlType, [](IjJobInfo& i) { i.pdlType = 4; }, ""},
    {"copies zero", IJ_mJobCopies, [](IjJobInfo& i) { i.jobCopies = 0; }, ""},
    {"duplex tumble", IJ_mDuplexType, [](IjJobInfo& i) { i.duplexType = 2; }, "DUPLEXTYPE=TUMBLE"},
    {"nup", IJ_mNUp, [](IjJobInfo& i) { i.nup = 4; }, "NUP=4"},
    {"poster zero", IJ_mPoster, [](IjJobInfo& i) { i.poster = 0; }, ""},
    {"booklet plain", IJ_mBooklet, [](IjJobInfo& i) { i.bookletType = 1; }, "BOOKLETTYPE=TYPE[NONEDIVIDE]"},
    {"booklet threshold", IJ_mBooklet,
     [](IjJobInfo& i) {
       // Type 3 needs a threshold above its default of 0 to be written; the next row shows type 2
       // refused without one, while type 1 above needs none.
       i.bookletType = 3;
       i.bookletThreshold = 20;
     },
     "BOOKLETTYPE=TYPE[MANUALDIVIDE]:THRESHOLD[20]"},
    {"booklet no threshold", IJ_mBooklet, [](IjJobInfo& i) { i.bookletType = 2; }, ""},
    {"out tray side", IJ_mOutTray, [](IjJobInfo& i) { i.outTray = 1; }, "OUTTRAY=SIDETRAY"},
    {"out bin 3", IJ_mOutTray,
     [](IjJobInfo& i) {
       // The bin number is used only with tray value 2 and becomes part of the name, so bin 3
       // gives OUTBIN3. The following row leaves the bin at 0 and gets no text.
       i.outTray = 2;
       i.outBin = 3;
     },
     "OUTTRAY=OUTBIN3"},
    {"out bin 0", IJ_mOutTray, [](IjJobInfo& i) { i.outTray = 2; }, ""},
    {"page order", IJ_mPageOrder, [](IjJobInfo& i) { i.pageOrder = 1; }, "PAGEORDER=NTO1"},
    {"staple saddle", IJ_mStaple, [](IjJobInfo& i) { i.staple = 9; }, "STAPLE=SADDLE"},
    {"staple out", IJ_mStaple, [](IjJobInfo& i) { i.staple = 10; }, ""},
    {"no punch", IJ_mPunch, [](IjJobInfo& i) { i.punchHoles = 0; }, "PUNCH=HOLES[NOPUNCH]"},
    {"punch", IJ_mPunch,
     [](IjJobInfo& i) {
       i.punchHoles = 3;
       i.punchPosition = 1;
     },
     "PUNCH=HOLES[THREE]:POSITION[LEFT]"},
    {"punch bad position", IJ_mPunch,
     [](IjJobInfo& i) {
       // The hole count is valid here, but a position outside the table discards the entire item
       // instead of leaving a HOLES part alone.
       i.punchHoles = 2;
       i.punchPosition = 4;
     },
     ""},
    {"fold", IJ_mFoldType, [](IjJobInfo& i) { i.fold = 8; }, "FOLD=TRICFOLDOUTSIDE"},
    {"slip sheet", IJ_mSlipSheet, [](IjJobInfo& i) { i.slipSheet = 2; }, "SLIPSHEET=COPY"},
    {"toner save", IJ_mTonerSave, [](IjJobInfo& i) { i.tonerSave = 1; }, "TONERSAVE=ON"},
    {"toner save negative", IJ_mTonerSave, [](IjJobInfo& i) { i.tonerSave = -1; }, ""},
    {"estimated sheets", IJ_mChargedPapers, [](IjJobInfo& i) { i.estimatedSheets = 4000000000u; },
     "ESTIMATEDSHEETS=4000000000"},
};

TEST(IjComment, ItemTexts) {
  for (const ItemCase& c : kItemCases) {
    IjJobInfo info{};
    c.setup(info);
    char out[128];
    // With the buffer full of x, the strlen check below holds only if the writer stored a
    // terminator itself, even when it refuses the value and returns 0.
    std::memset(out, 'x', sizeof out);
    std::size_t n = c.writer(info, out, sizeof out);
    EXPECT_EQ(std::string(out, n), c.expected) << c.name;
    EXPECT_EQ(std::strlen(out), n) << c.name;
  }
}

// The present mark alone decides that a line is written. Tray 2 with bin 0 gives no item text, so
// the line consists of the prefix, including its trailing space, and the line end.
TEST(IjComment, ItemOutsideItsTableGivesLineWithPrefixOnly) {
  InfoPtr info = makeInfo();
  info->outTray = 2;
  info->outBin = 0;
  info->present[IJ_ITEM_OUTTRAY] = 1;
  std::string text = readAll(info.get(), 4096);
  EXPECT_EQ(text,
            "@PJL COMMENT QZJOBINFO VERSION=1.1.0\n@PJL COMMENT QZJOBINFO BEGIN\n"
            "@PJL COMMENT QZJOBINFO \n@PJL COMMENT QZJOBINFO END\n");
}

// The 200-character version is cut to 64 when stored, so the full text is 33 + 64 = 97 characters.
// In 20 bytes the writer gives an empty string and 0, not a truncated item.
TEST(IjComment, WriterNeverOverrunsItsBuffer) {
  IjJobInfo info{};
  IJ_lSetPdlType(&info, 2, std::string(200, 'v').c_str());
  char out[20];
  EXPECT_EQ(IJ_mPdlType(info, out, sizeof out), 0u);
  EXPECT_STREQ(out, "");
  char big[128];
  EXPECT_EQ(IJ_mPdlType(info, big, sizeof big), std::strlen("PDLTYPE=PDL[POSTSCRIPT]:VERSION[]") + 64);
}

TEST(IjArray, BlocksHoldRecordsInOrderAcrossBoundaries) {
  // 40-byte records: 1,600 per 64,000-byte block.
  IjArray* a = IJ_aInit(10, sizeof(IjPageRecord), 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->perBlock, 1600u);
  for (std::uint32_t i = 1; i <= 3300; ++i) {
    IjPageRecord p{};
    p.position = i;
    ASSERT_EQ(IJ_aAdd(a, &p), i);
  }
  EXPECT_EQ(IJ_aNum(a), 3300u);
  // The numbers sit on both sides of each edge: 10 and 11 around the initial capacity, 1600 and
  // 1601 around a full block, and 3300 as the last record. Since position equals the record
  // number, a wrong block or offset shows up at once.
  for (std::uint32_t n : {1u, 10u, 11u, 1600u, 1601u, 3300u}) {
    ASSERT_EQ(IJ_aLocate(a, n), 1);
    IjPageRecord p{};
    ASSERT_EQ(IJ_aGet(a, &p), 1);
    EXPECT_EQ(p.position, n);
    EXPECT_EQ(IJ_aGetIndex(a), n);
  }
  EXPECT_EQ(IJ_aLocate(a, 3301), 0);
  // A refused locate leaves the current record where the loop put it, at 3300.
  EXPECT_EQ(IJ_aGetIndex(a), 3300u);
  EXPECT_EQ(IJ_aLocate(a, 0), 0);
  IJ_aEnd(a);
  EXPECT_EQ(IJ_aInit(1, 0, 0), nullptr);
  EXPECT_EQ(IJ_aAddr(nullptr), nullptr);
}

}  // namespace
