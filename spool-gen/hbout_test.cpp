// Host-based output: the decoder's four parameter blocks byte for byte, and
// host-based pages through the built generator, the spooler host and the
// decoder's stand-in (libqrvzhbsd.so in place of the model's QRVZHB.DLL).
#include "spool-gen/hbout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/settings/ddm_tables.h"
#include "core/settings/ddm_value.h"
#include "platform/base/byteorder.h"
#include "platform/system/sysroot.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "spool-gen/testing/kvt_stream.h"
#include "tools/zekor-dump/zekor_decode.h"
#include "tools/zekor-render/zekor_paint.h"

namespace {

// The printer that SetUp installs; the device mode, printer data and test runs all refer to it by
// this name.
const std::u16string kPrinter = u"ZEKOR Host-based Printer";
constexpr std::uint32_t kVersion = 0x01020009;

// Reads a parameter block's word little-endian, whatever the byte order of the machine running the
// test.
std::uint32_t Word(const BYTE* b, std::size_t at) { return le_get32(b + at); }

TEST(HostBasedBlocks, EssCarriesTheColourModeAndItsFixedValues) {
  BYTE ess[HB_ESS_SIZE];
  // One buffer serves all three modes, so a mode left over from the round before would show up at
  // byte 4.
  for (DWORD mode : {0u, 1u, 2u}) {
    ASSERT_EQ(createESSParameterInitialize(mode, ess), 0);
    EXPECT_EQ(Word(ess, 0), 236u);
    EXPECT_EQ(Word(ess, 4), mode);
    // Pairs of byte offset and value; an offset is four times the word's index, so word 22 lies at
    // 88. The zero check below covers the gap between the leading words and the one at 224.
    const std::pair<std::size_t, std::uint32_t> fixed[] = {{12, 1},   {24, 2},   {28, 4},    {32, 2},
                                                           {36, 1},   {40, 8},   {52, 1},    {64, 8},
                                                           {72, 2},   {76, 3},   {84, 1},    {88, 8192},
                                                           {92, 0xFF000000}, {224, 2}, {228, 0}, {232, 0}};
    for (const auto& [at, v] : fixed) EXPECT_EQ(Word(ess, at), v) << at;
    EXPECT_TRUE(std::all_of(ess + 96, ess + 224, [](BYTE b) { return b == 0; }));
  }
  // 3 is the first value past the accepted range of 0 to 2.
  EXPECT_EQ(createESSParameterInitialize(3, ess), -1);
  BYTE bio[HB_BIO_SIZE];
  createBIOParameter(bio);
  EXPECT_EQ(Word(bio, 0), 540u);
  EXPECT_TRUE(std::all_of(bio + 4, bio + HB_BIO_SIZE, [](BYTE b) { return b == 0; }));
}

TEST(HostBasedBlocks, ImgScalesTheLargestPaperAndRefusesWhatDoesNotFit) {
  BYTE img[HB_IMG_SIZE];
  ASSERT_EQ(createIMGParameterJob(600, 2970, 4318, "C:\\Temp", 2, img), 0);
  EXPECT_EQ(Word(img, 0), 296u);
  EXPECT_EQ(Word(img, 4), 0x1000000u);
  EXPECT_EQ(Word(img, 8), 0x800000u);
  EXPECT_EQ(Word(img, 12), 0x800000u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(le_get16(img + 16 + 2 * i), 600);
  EXPECT_EQ(le_get16(img + 28), 7016);   // 2970 x 600 / 254 = 7015.7
  EXPECT_EQ(le_get16(img + 30), 21260);  // the length taken as 900 mm
  EXPECT_STREQ(reinterpret_cast<const char*>(img + 32), "C:\\Temp\\");
  EXPECT_EQ(le_get16(img + 292), 2);
  // 9500 is above the 9000 floor and is used as it is. The folder already ends in a backslash, so
  // none is added and the stored text equals that of the first call.
  ASSERT_EQ(createIMGParameterJob(600, 2970, 9500, "C:\\Temp\\", 1, img), 0);
  EXPECT_EQ(le_get16(img + 30), 22441);  // 9500 x 600 / 254 = 22440.9
  EXPECT_STREQ(reinterpret_cast<const char*>(img + 32), "C:\\Temp\\");

  struct Case {
    const char* name;
    WORD res;
    DWORD width, length;
    std::string folder;
  };
  // Each case breaks one limit and keeps the rest valid. At 2400 dpi a width of 7000 gives 66142
  // pixels and a length of 9000 gives 85039, both above 65535. The 259-byte folder needs 261 bytes
  // with its backslash and terminator.
  const Case refused[] = {
      {"resolution 0", 0, 2970, 4318, "C:\\T"},
      {"width beyond 16 bits", 2400, 7000, 4318, "C:\\T"},
      {"length beyond 16 bits", 2400, 2970, 9000, "C:\\T"},
      {"folder of 259 bytes and its backslash", 600, 2970, 4318, std::string(259, 'a')},
  };
  for (const Case& c : refused) EXPECT_EQ(createIMGParameterJob(c.res, c.width, c.length, c.folder.c_str(), 1, img), -1)
      << c.name;
  // The longest folder that fits: 258 characters and their own backslash are 259 bytes, and the
  // terminator fills the 260th.
  EXPECT_EQ(createIMGParameterJob(600, 2970, 4318, (std::string(258, 'a') + "\\").c_str(), 1, img), 0);
}

TEST(HostBasedBlocks, ScaleColourKindAndPagePixels) {
  struct Scale {
    DWORD a, b, expected;
  };
  // 127 / 254 is exactly one half and goes up to 1; 126 / 254 is just below it and goes to 0.
  for (const Scale& s : {Scale{254, 1, 1}, Scale{127, 1, 1}, Scale{126, 1, 0}, Scale{2100, 600, 4961}})
    EXPECT_EQ(CD_Scale(s.a, s.b), s.expected) << s.a << " x " << s.b;
  struct Kind {
    DWORD d16, d321;
    WORD kind;
  };
  // The pairs 2/2 and 1/2 show that the second value counts only when the first is 2.
  for (const Kind& k : {Kind{3, 0, 3}, Kind{2, 2, 3}, Kind{2, 1, 2}, Kind{1, 2, 1}, Kind{0, 0, 1}})
    EXPECT_EQ(hb_ColorKind(k.d16, k.d321), k.kind) << k.d16 << "/" << k.d321;
  WORD w = 0, h = 0;
  // The same 2100 at 600 dpi that scales to 4961 above is 4960 here, because page pixels are cut
  // off and not rounded.
  ASSERT_TRUE(hb_PagePixels(600, 2100, 2970, &w, &h));
  EXPECT_EQ(w, 4960);
  EXPECT_EQ(h, 7015);
  EXPECT_FALSE(hb_PagePixels(2400, 9000, 2970, &w, &h));
}

TEST(HostBasedBlocks, ThePageImageIsOneLongImageOfTheDecodedBytes) {
  const std::vector<BYTE> data = {1, 2, 3, 4, 5};
  std::vector<BYTE> cmd;
  ASSERT_TRUE(hb_PageImageCommand(data.data(), data.size(), 4960, 7015, true, &cmd));
  // Operator, eight floats, two sizes, six single bytes and the data length make 48 bytes before
  // the five of data.
  ASSERT_EQ(cmd.size(), 2 + 32 + 4 + 6 + 4 + data.size());
  EXPECT_EQ(cmd[0], 'C');
  EXPECT_EQ(cmd[1], 'q');
  // Byte 10 follows the operator (2) and the two position floats (8), so this is the first of the
  // six placement values.
  EXPECT_EQ(be_get32(cmd.data() + 10), std::bit_cast<std::uint32_t>(1.0f));  // placement a
  EXPECT_EQ(be_get16(cmd.data() + 34), 4960);
  EXPECT_EQ(be_get16(cmd.data() + 36), 7015);
  const BYTE tail[] = {1, 2, 4, 1, 8, 8};  // no mask, data, colour, one, 8 bits, VEKA
  EXPECT_TRUE(std::equal(tail, tail + 6, cmd.begin() + 38));
  EXPECT_EQ(be_get32(cmd.data() + 44), 5u);
  // Reuses the filled vector: the grey byte is found at 40 only if the command replaces the old
  // content and is not appended to it.
  ASSERT_TRUE(hb_PageImageCommand(data.data(), data.size(), 10, 10, false, &cmd));
  EXPECT_EQ(cmd[40], 3);  // grey
  EXPECT_FALSE(hb_PageImageCommand(data.data(), data.size(), 0, 10, false, &cmd));
  // Null data is refused because the size says 5 bytes.
  EXPECT_FALSE(hb_PageImageCommand(nullptr, 5, 10, 10, false, &cmd));
}

// Runs whole jobs against a printer installed in a temporary system root. A test links a decoder
// and writes its switches, builds a record stream with Job, runs it, and then looks at the output
// through Paint and Count and at the files the decoder left. GoogleTest makes a new fixture for
// each test, so changes to devmode or the driver directory stay within one test.
class HostBasedJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(spl_test_install(kPrinter, &error)) << error;
    devmode = spl_test_devmode(kPrinter);
    printerData = spl_test_printerdata(kPrinter);
    le_put16(devmode.data() + 90, 100);  // 100 dpi: pages of 826 x 1169 pixels
    ASSERT_TRUE(zk_path_to_host(zk_driver_directory(), &drivers));
  }
  // The model's decoding library is the stand-in (or the one without its entry).
  void LinkDecoder(const std::string& library = "libqrvzhbsd.so") {
    // create_symlink reports an error when the name is already there, so a test that links once
    // per case has to remove the old link first.
    std::error_code ec;
    std::filesystem::create_symlink(std::filesystem::path(zk_test_build_lib_dir()) / library,
                                    std::filesystem::path(drivers) / "libQRVZHB.so", ec);
    ASSERT_FALSE(ec) << ec.message();
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before a
  // job runs. Opening it also empties the file, which lets an empty text switch off what an
  // earlier case set.
  void Switches(const std::string& text) { std::ofstream(drivers + "/QRVZHB.DAT") << text; }

  // A black box at pixels (100, 200)-(300, 400).
  static SplStream Box() {
    SplStream s;
    s.rec(KVT_AM, SplPayload().u8(1).u8(2).u8(4).u8(0).u8(0).u8(0).u8(0));
    s.rec(KVT_AK, SplPayload().u8(2));
    s.rec(KVT_BA);
    s.rec(KVT_BB, SplPayload().u16(100).u16(200));
    // Together with the starting point (100, 200), the three points here are the corners of the
    // box: (300, 200), (300, 400) and (100, 400).
    s.rec(KVT_BP, SplPayload().u16(3).u32(6).u16(300).u16(200).u16(300).u16(400).u16(100).u16(400));
    s.rec(KVT_BC);
    s.rec(KVT_BD);
    return s;
  }

  // A job of host-based pages: the flag in the job information, set-up, each
  // page redirected, decoded and sent, the release.
  SplStream Job(int pages) {
    SplStream s = spl_test_job_start(devmode, printerData, kVersion);
    SplPayload jobInfo;
    // The version takes the first 4 bytes and zeros fill the rest, so an index into bytes equals
    // the offset in the job information. Byte 1348 can then be set directly.
    jobInfo.u32(kVersion).zeros(KVT_JOBINFO_SIZE - 4);
    jobInfo.bytes[1348] = 1;
    s.rec(KVT_FF_D6, jobInfo);
    s.rec(KVT_FF_BE);
    for (int i = 0; i < pages; ++i) {
      // The order within a page is fixed: redirect, draw, close the page file, decode. The file
      // has to be closed before the decoder is given its name.
      s.rec(KVT_FF_BC);
      s.append(spl_test_page(Box()));
      s.rec(KVT_FF_BB).rec(KVT_FF_BA);
    }
    s.rec(KVT_FF_BD);
    s.append(spl_test_job_end());
    return s;
  }

  std::vector<ZekorPage> Paint(const std::vector<BYTE>& bytes) {
    std::vector<ZekorPage> pages;
    ZekorPaintOptions options;
    // The same resolution as the device mode set in SetUp, so pixel positions in the painted page
    // can be compared with the coordinates used in Box.
    options.dpi = 100;
    ZekorDumpError error;
    zekorPaint_job(
        bytes, options,
        [&](ZekorPage&& p) {
          pages.push_back(std::move(p));
          return true;
        },
        &error);
    return pages;
  }

  // Counts listing lines that begin with the operator. The newline in front and the space behind
  // keep it from matching inside a longer name or an argument.
  int Count(const std::vector<BYTE>& bytes, const char* op) {
    std::string listing;
    ZekorDumpError error;
    zekorDump_job(bytes, {}, &listing, &error);
    int n = 0;
    for (std::size_t at = listing.find(std::string("\n") + op + " "); at != std::string::npos;
         at = listing.find(std::string("\n") + op + " ", at + 1))
      ++n;
    return n;
  }

  // No page file or decoder output is left.
  void ExpectNoTemporaryFiles() {
    // Searches the whole temporary root, not just the temporary folder, so a file left anywhere
    // below it is found.
    for (const auto& e : std::filesystem::recursive_directory_iterator(root.path())) {
      const std::string name = e.path().filename().string();
      EXPECT_FALSE(name.rfind("QZP", 0) == 0) << e.path();
    }
  }

  TempSysroot root;
  std::string drivers;
  std::vector<std::uint8_t> devmode;
  std::vector<std::uint8_t> printerData;
};

TEST_F(HostBasedJobTest, APageGoesOutAsTheDecodersImageAndPaintsLikeItsCommands) {
  LinkDecoder();
  Switches("");
  SplTestRun run;
  std::string error;
  ASSERT_TRUE(spl_test_run(kPrinter, Job(1).bytes, {}, &run, &error)) << error;
  EXPECT_EQ(Count(run.job, "Cq"), 1);
  EXPECT_EQ(Count(run.job, "BA"), 0);  // the drawing went to the decoder, not the job
  const std::vector<ZekorPage> pages = Paint(run.job);
  ASSERT_EQ(pages.size(), 1u);
  // One pixel more than the image: a width of 2100 at 100 dpi is 826.8, which the page image cuts
  // to 826.
  EXPECT_EQ(pages[0].width, 827);
  // This point also checks that the image is upright. Upside down on a page of 1169 rows, the box
  // would cover rows 769 to 969 and row 300 would be white.
  EXPECT_EQ(pages[0].pixel(200, 300), 0x000000u);  // inside the box
  EXPECT_EQ(pages[0].pixel(50, 300), 0xFFFFFFu);
  EXPECT_EQ(pages[0].pixel(200, 500), 0xFFFFFFu);
  // The decoder got the blocks the set-up made, and the names of both files.
  std::ifstream in(drivers + "/QRVZHB.DAT.blocks", std::ios::binary);
  const std::vector<BYTE> blocks((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 236 + 540 + 296 + 14380 = 15452 bytes, the blocks one after another in the order ESS, BIO,
  // IMG, CST.
  ASSERT_EQ(blocks.size(), std::size_t{HB_ESS_SIZE + HB_BIO_SIZE + HB_IMG_SIZE + HB_CST_SIZE});
  BYTE ess[HB_ESS_SIZE];
  // Builds the expected block from the mode the decoder received, so the comparison does not
  // depend on which colour mode the installed printer starts with.
  ASSERT_EQ(createESSParameterInitialize(Word(blocks.data(), 4), ess), 0);
  EXPECT_TRUE(std::equal(ess, ess + HB_ESS_SIZE, blocks.begin()));
  // Byte 16 of the IMG block, the first of its six copies of the resolution.
  EXPECT_EQ(le_get16(blocks.data() + HB_ESS_SIZE + HB_BIO_SIZE + 16), 100);  // the resolution
  ExpectNoTemporaryFiles();
}

TEST_F(HostBasedJobTest, EachSwitchOfTheDecoderGivesItsResult) {
  struct Case {
    const char* name;
    const char* switches;
    int pages;
    int calls;   // decoder calls made
    bool whole;  // the job ran to its end (a stopped job leaves no output)
  };
  // With "fail 2" the third page is never decoded, since the -1 for page 2 stops the job: three
  // pages, two calls. The "short" case passes because the command carries the byte count of the
  // file, which is not compared with the page size.
  const Case cases[] = {
      {"a zero result drops the page and stops the job", "zero", 1, 1, false},
      {"a failure on page 2 stops the job there", "fail 2", 3, 2, false},
      {"a short output is sent as it came", "short", 1, 1, true},
      {"three pages, three calls", "", 3, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files outlive a run: the old link would block LinkDecoder, and the old call log could
    // add its lines to this case's count.
    std::filesystem::remove(drivers + "/libQRVZHB.so");
    std::filesystem::remove(drivers + "/QRVZHB.DAT.calls");
    LinkDecoder();
    Switches(c.switches);
    SplTestRun run;
    std::string error;
    ASSERT_TRUE(spl_test_run(kPrinter, Job(c.pages).bytes, {}, &run, &error)) << error;
    std::ifstream calls(drivers + "/QRVZHB.DAT.calls");
    // The log has one line for each decoder call, so the newlines give the number of calls.
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(calls), std::istreambuf_iterator<char>(), '\n'), c.calls);
    EXPECT_EQ(!run.job.empty(), c.whole);
    if (c.whole) {
      EXPECT_EQ(Count(run.job, "Cq"), c.pages);
    }
    ExpectNoTemporaryFiles();
  }
}

TEST_F(HostBasedJobTest, TheSetUpFailsWithoutADecoderItsEntryOrADecodableColourMode) {
  struct Case {
    const char* name;
    const char* library;  // null: none linked
    DWORD colorMode;
  };
  // Each case stops jobOutput_HB_Initialize at a different step: loading the library, finding its
  // entry, and building the ESS block, which comes before the library is loaded.
  const Case cases[] = {
      {"no decoding library", nullptr, 2},
      {"a library without the entry", "libqrvzhbne.so", 2},
      {"colour mode 3", "libqrvzhbsd.so", 3},
  };
  Switches("");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(drivers + "/libQRVZHB.so");
    if (c.library) LinkDecoder(c.library);
    std::vector<std::uint8_t> dm = devmode;
    const BYTE mode = static_cast<BYTE>(c.colorMode);
    ASSERT_EQ(ddm_SetValue(0x010E, dm.data(), printerData.data(), DDM_TYPE_BYTE, 1, &mode), DDM_OK);
    // Job reads the member devmode, so the changed copy is swapped in for the run and the original
    // is swapped back after it for the next case.
    std::swap(dm, devmode);
    SplTestRun run;
    std::string error;
    ASSERT_TRUE(spl_test_run(kPrinter, Job(1).bytes, {}, &run, &error)) << error;
    std::swap(dm, devmode);
    // The job stopped at the set-up: no output, the decoder never called.
    EXPECT_TRUE(run.job.empty());
    // The file appears once the decoder has been called, so its absence shows that no page reached
    // it.
    EXPECT_FALSE(std::filesystem::exists(drivers + "/QRVZHB.DAT.calls"));
  }
}

}  // namespace
