// Whole jobs through the built generator and the spooler host: record
// streams in, the printer's ZEKOR job out, read back with zekor-dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/kvtstream/kvt_text.h"
#include "core/settings/ddm_tables.h"
#include "core/settings/ddm_value.h"
#include "platform/base/byteorder.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "spool-gen/testing/kvt_stream.h"
#include "tools/zekor-dump/zekor_decode.h"

namespace {

const std::u16string kPrinter = u"ZEKOR Spool Printer";
constexpr std::uint32_t kVersion = 0x01020009;

// Installs one test printer, then holds the clock and the tick still, so that two runs of the same
// stream cannot differ through the time that passes and their jobs can be compared byte by byte.
// The devmode and printer data made in SetUp go into the start records of the streams the tests
// build.
class SplJobTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    std::string error;
    // A fatal failure here makes GoogleTest skip the test body, though TearDown still runs.
    ASSERT_TRUE(spl_test_install(kPrinter, &error)) << error;
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 14;
    t.wHour = 9;
    t.wMinute = 26;
    t.wSecond = 53;
    zk_clock_fix(t);
    zk_tick_fix(1000);
    devmode = spl_test_devmode(kPrinter);
    printerData = spl_test_printerdata(kPrinter);
  }
  void TearDown() override
  {
    zk_tick_release();
    zk_clock_release();
  }

  // A page with one filled rectangle.
  static SplStream rectangle()
  {
    SplStream s;
    s.rec(KVT_AM, SplPayload().u8(1).u8(2).u8(4).u8(0x33).u8(0x22).u8(0x11).u8(0));
    s.rec(KVT_AK, SplPayload().u8(2));
    s.rec(KVT_BA);
    s.rec(KVT_BB, SplPayload().u16(100).u16(200));
    // Three points at payload offset 6, four bytes each: 6 + 12 = 18 bytes, just what the parser's
    // bounds check for BP accepts. With the BB point (100, 200) they are the four corners of the
    // rectangle.
    s.rec(KVT_BP, SplPayload().u16(3).u32(6).u16(300).u16(200).u16(300).u16(400).u16(100).u16(400));
    s.rec(KVT_BC);
    s.rec(KVT_BD);
    return s;
  }

  SplStream job(const SplStream& body)
  {
    // Reads the devmode member at the time of the call, so a test that changes a setting has to do
    // it before it calls this.
    SplStream s = spl_test_job_start(devmode, printerData, kVersion);
    s.append(spl_test_page(body)).append(spl_test_job_end());
    return s;
  }

  std::string listing(const std::vector<std::uint8_t>& bytes)
  {
    std::string text;
    ZekorDumpError error;
    // EXPECT rather than ASSERT, because a GoogleTest ASSERT returns without a value and this
    // function has to return a string. On a decode error the text listed so far is still returned
    // and shown.
    EXPECT_EQ(zekorDump_job(bytes, {}, &text, &error), 0) << error.message << " at " << error.offset << "\n" << text;
    return text;
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so the install and
  // the runs take place while it exists.
  TempSysroot root;
  std::vector<std::uint8_t> devmode;
  std::vector<std::uint8_t> printerData;
};

TEST_F(SplJobTest, OnePageJobBecomesZekorWithHeaderCommandsAndTrailer)
{
  const SplStream stream = job(rectangle());
  SplTestRun run;
  std::string error;
  ASSERT_TRUE(spl_test_run(kPrinter, stream.bytes, {}, &run, &error)) << error;
  ASSERT_TRUE(run.result.started);
  for (BOOL w : run.result.writes) EXPECT_TRUE(w);
  const std::string text = listing(run.job);
  EXPECT_NE(text.find("QZKVT-2.0.9%"), std::string::npos) << text;
  EXPECT_NE(text.find("KVTDRV-1006.1"), std::string::npos) << text;
  // The commands in their order, each once.
  const char* expected[] = {"EA", "EP", "EP", "EP", "FA", "Ec", "AA", "Aa", "AM", "AK", "BA",
                            "BB", "BP", "BC", "BD", "FB", "ED", "EB"};
  // The search only moves forward from the last hit, which is what makes this a check of the
  // order. Each name is sought at the start of a line, followed by a space when it has operands or
  // by a line end when it has none.
  std::size_t at = 0;
  for (const char* op : expected) {
    const std::size_t found = text.find(std::string("\n") + op + " ", at);
    const std::size_t bare = text.find(std::string("\n") + op + "\n", at);
    // npos is the largest size_t, so the minimum is the nearer hit, and it is npos only when both
    // searches fail.
    const std::size_t next = std::min(found, bare);
    ASSERT_NE(next, std::string::npos) << op << " missing after offset " << at << "\n" << text;
    // Steps past the newline that was matched, so the three EP entries have to find three
    // different lines.
    at = next + 1;
  }
}

TEST_F(SplJobTest, EveryChunkingGivesTheSameBytes)
{
  const SplStream stream = job(rectangle());
  std::string error;
  SplTestRun whole;
  ASSERT_TRUE(spl_test_run(kPrinter, stream.bytes, {}, &whole, &error)) << error;
  // Without this, two empty jobs would compare equal and the test would prove nothing.
  ASSERT_FALSE(whole.job.empty());
  std::vector<ZkSplChunking> chunkings;
  // Pieces of one byte spread a record header over several buffers, so reads have to go on across
  // the hand-off between spooler and parser.
  for (std::size_t fixed : {1u, 3u, 5u, 7u, 4096u}) chunkings.push_back({fixed, {}});
  chunkings.push_back({0, {3}});
  // Uneven pieces, cut at these offsets of the stream.
  chunkings.push_back({0, {1, 2, 9, 10, 11, 200, 5400}});
  for (const ZkSplChunking& c : chunkings) {
    SplTestRun run;
    ASSERT_TRUE(spl_test_run(kPrinter, stream.bytes, c, &run, &error)) << error;
    EXPECT_EQ(run.job, whole.job) << "fixed " << c.fixed;
  }
}

struct BadStream {
  const char* name;
  SplStream stream;
};

// Each case is a valid job start, one bad record and a long tail. The parser has to stop at the
// bad record, and the spooler's last write has to report FALSE instead of waiting for a reader
// that is gone.
TEST_F(SplJobTest, ABadRecordStopsTheJobAndEveryLaterWrite)
{
  SplPayload dm5379;
  dm5379.zeros(5379);
  SplPayload doc522;
  // 522 bytes are 261 characters, one more than a document name may have;
  // AcceptedEdgesOfTheSettingsBlocks sends the 520 that still pass.
  doc522.zeros(522);
  SplPayload tm;
  // The size word says 7 but 4 bytes follow it, and the two have to be equal.
  tm.u32(7).zeros(4);
  SplPayload image;  // a 4-bit index colour image
  image.zeros(58);
  // With 1 at offsets 20 and 26 the record announces neither mask nor image data to read. Colour
  // space 11 at offset 27 is an indexed one, which needs 8 bits, so the 4 at offset 28 is what
  // stops the job.
  image.bytes[20] = 1;
  image.bytes[26] = 1;
  image.bytes[27] = 11;
  image.bytes[28] = 4;
  // The last two cases break the bounds check of variable parts. Two BP points need 8 bytes, but 4
  // follow offset 6 in a payload of 10. The DC record announces 8 bytes of codes, but 2 follow
  // offset 13 in a payload of 15.
  const BadStream cases[] = {
      {"code 0000", SplStream().header(0, 0)},
      {"unknown code", SplStream().header(kvt_code('Z', 'Z'), 0)},
      {"devmode of 5,379 bytes", SplStream().rec(KVT_FF_FC, dm5379)},
      {"document name of 522 bytes", SplStream().rec(KVT_FF_FB, doc522)},
      {"marking data with a wrong size word", SplStream().rec(KVT_FF_D1, tm)},
      {"index image of 4 bits", SplStream().rec(KVT_CQ, image)},
      {"points past the payload", SplStream().rec(KVT_BP, SplPayload().u16(2).u32(6).u16(1).u16(2))},
      {"string codes past the payload",
       SplStream().rec(KVT_DC, SplPayload().u16(0).u16(0).u8(2).u16(0).u16(8).u32(13).u16(0x41))},
  };
  for (const BadStream& c : cases) {
    SplStream s = spl_test_job_start(devmode, printerData, kVersion);
    s.append(c.stream);
    // Far more bytes after the bad record, in pieces: all refused.
    for (int i = 0; i < 50; ++i) s.rec(KVT_AD, SplPayload().u16(static_cast<std::uint32_t>(i)));
    ZkSplChunking pieces;
    // The 50 AD records hold at least 100 bytes, so both cuts lie behind the bad record and the
    // last write carries none of it.
    pieces.cuts = {s.bytes.size() - 40, s.bytes.size() - 20};
    SplTestRun run;
    std::string error;
    ASSERT_TRUE(spl_test_run(kPrinter, s.bytes, pieces, &run, &error)) << error;
    // back() on an empty vector is undefined, so this has to end the test first.
    ASSERT_FALSE(run.result.writes.empty()) << c.name;
    EXPECT_FALSE(run.result.writes.back()) << c.name;
  }
}

TEST_F(SplJobTest, AcceptedEdgesOfTheSettingsBlocks)
{
  SplPayload doc520;
  // 259 letters and a closing zero make 260 characters or 520 bytes, the longest name that is
  // accepted. The devmode sent after it replaces the one from the job start with a block of the
  // same size.
  for (int i = 0; i < 259; ++i) doc520.u16('a');
  doc520.u16(0);
  SplStream s = spl_test_job_start(devmode, printerData, kVersion);
  s.rec(KVT_FF_FB, doc520).rec(KVT_FF_FC, devmode);
  s.append(spl_test_page(rectangle())).append(spl_test_job_end());
  SplTestRun run;
  std::string error;
  ASSERT_TRUE(spl_test_run(kPrinter, s.bytes, {}, &run, &error)) << error;
  for (BOOL w : run.result.writes) EXPECT_TRUE(w);
  // The text is not needed; the call is made for the decode check inside it.
  listing(run.job);
}

TEST_F(SplJobTest, AbortBeforeTheOutputOpensOnlyMarksTheJob)
{
  SplStream s;
  // FF F4 is the record that opens the output, and this stream has none, so the job must stay
  // without a byte.
  s.rec(KVT_FF_F6);
  SplTestRun run;
  std::string error;
  ASSERT_TRUE(spl_test_run(kPrinter, s.bytes, {}, &run, &error, true)) << error;
  EXPECT_TRUE(run.result.started);
  EXPECT_TRUE(run.job.empty());
}

TEST_F(SplJobTest, AbortAfterTheOutputOpenedEndsTheParserFirst)
{
  SplStream s = spl_test_job_start(devmode, printerData, kVersion);
  // There are no end-of-job records, so the parser still expects input when the run is ended.
  s.append(spl_test_page(rectangle()));
  SplTestRun run;
  std::string error;
  ASSERT_TRUE(spl_test_run(kPrinter, s.bytes, {0, {100}}, &run, &error, true)) << error;
  EXPECT_TRUE(run.result.started);
  for (BOOL w : run.result.writes) EXPECT_TRUE(w);
}

TEST_F(SplJobTest, CloseWithoutAnyWriteEndsTheJob)
{
  SplTestRun run;
  std::string error;
  // With an empty stream the parser gets no header at all, and the job still has to end instead of
  // waiting.
  ASSERT_TRUE(spl_test_run(kPrinter, {}, {}, &run, &error)) << error;
  EXPECT_TRUE(run.result.started);
  EXPECT_TRUE(run.result.writes.empty());
}

// The page commands and the marker AD of a listing, on one line.
std::string page_trace(const std::string& text)
{
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // For a line without a space find gives npos, and substr then takes the whole line, so a bare
    // FB is recognised too.
    const std::string op = line.substr(0, line.find(' '));
    // FC and FH stand in none of the expected traces; they are picked up so that an unexpected one
    // would show as a difference.
    if (op == "Ec" || op == "Aa" || op == "AD" || op == "FB" || op == "ED" || op == "FC" || op == "FH")
      out += (out.empty() ? "" : " ") + line;
  }
  return out;
}

SplPayload stored_output(std::int16_t page, std::uint32_t kind, const float m[6], std::int16_t other,
                         std::uint32_t colour, std::uint16_t bin)
{
  SplPayload p;
  // The layout the parser expects of 00 EE: page at 0, kind at 2, six floats from 6, the other
  // page at 30, colour at 32 and bin at 36, together 38 bytes. A record of another size stops the
  // job.
  p.u16(static_cast<std::uint16_t>(page)).u32(kind);
  for (int i = 0; i < 6; ++i) p.f32(m[i]);
  p.u16(static_cast<std::uint16_t>(other)).u32(colour).u16(bin);
  return p;
}

constexpr float kIdentity[6] = {1, 0, 0, 1, 0, 0};

SplPayload store_start(std::uint16_t page, std::uint32_t kind)
{
  // The 20 bytes of FF F1, with the kind at offset 6 and the other fields left zero.
  return SplPayload().u16(page).u32(0).u32(kind).u32(0).u16(0).u32(0);
}

TEST_F(SplJobTest, AutomaticColourPagesAreStoredAndSentOnce)
{
  SplStream s = spl_test_job_start(devmode, printerData, kVersion);
  for (std::uint16_t page = 0; page < 2; ++page) {
    // Each round sets up a store, fills it with one page, sends that page and disposes of the
    // store. The disposal is needed before the next FF F2, because a second set-up while a store
    // exists stops the job. The AD width, 100 or 101, marks the page in the trace.
    SplStream body;
    body.rec(KVT_AD, SplPayload().u16(100 + page));
    s.rec(KVT_FF_F2, SplPayload().u16(page).u16(1)).rec(KVT_FF_F1, store_start(page, 4));
    s.append(spl_test_page(body));
    s.rec(KVT_FF_F0, SplPayload().u16(page));
    s.rec(KVT_00_EE, stored_output(static_cast<std::int16_t>(page), 1, kIdentity, -1, 0, 0xFFFF));
    s.rec(KVT_00_EF);
  }
  s.append(spl_test_job_end());
  SplTestRun run;
  std::string error;
  ASSERT_TRUE(spl_test_run(kPrinter, s.bytes, {}, &run, &error)) << error;
  for (BOOL w : run.result.writes) EXPECT_TRUE(w);
  const std::string trace = page_trace(listing(run.job));
  // Undecided pages go out in black and white, each once, in order.
  EXPECT_EQ(trace,
            "Ec colour=1 bin=7 paper=9 width=210 height=296.9 Aa a=1 b=0 c=0 d=1 e=0 f=0 AD width=100 FB ED "
            "Ec colour=1 bin=7 paper=9 width=210 height=296.9 Aa a=1 b=0 c=0 d=1 e=0 f=0 AD width=101 FB ED")
      << listing(run.job);
}

TEST_F(SplJobTest, StoredPagesReplayInAnyOrderWithTheirPlacementAndBin)
{
  SplStream s = spl_test_job_start(devmode, printerData, kVersion);
  // Scales by 2 and moves by (10, 20); it has to come back in the Aa command of page 2.
  const float placed[6] = {2, 0, 0, 2, 10, 20};
  s.rec(KVT_00_EE, stored_output(0, 15, placed, -1, 0, 0xFFFF));  // no store yet: nothing
  s.rec(KVT_FF_F2, SplPayload().u16(0).u16(80));
  for (std::uint16_t page = 0; page < 3; ++page) {
    SplStream body;
    body.rec(KVT_AD, SplPayload().u16(100 + page));
    s.rec(KVT_FF_F1, store_start(page, 0x3E));
    s.append(spl_test_page(body));
    s.rec(KVT_FF_F0, SplPayload().u16(page));
  }
  // The pages are stored as 0, 1, 2 and sent as 2, 1, 0, so the widths have to come out as 102,
  // 101, 100. Page 2, with kind 15, gets a new Ec, Aa, FB and ED as well as colour 2 and bin 3.
  // Page 1, with kind 1, gets an Ec alone, and the Aa with the given matrix is missing from its
  // trace.
  s.rec(KVT_00_EE, stored_output(2, 15, placed, -1, 2, 3));
  s.rec(KVT_00_EE, stored_output(1, 1, placed, -1, 0, 0xFFFF));  // only its start rewritten
  s.rec(KVT_00_EE, stored_output(0, 0, placed, -1, 0, 0xFFFF));  // no page command
  s.rec(KVT_00_EF);
  s.append(spl_test_job_end());
  SplTestRun run;
  std::string error;
  ASSERT_TRUE(spl_test_run(kPrinter, s.bytes, {}, &run, &error)) << error;
  for (BOOL w : run.result.writes) EXPECT_TRUE(w);
  const std::string trace = page_trace(listing(run.job));
  EXPECT_EQ(trace,
            "Ec colour=2 bin=3 paper=9 width=210 height=296.9 Aa a=2 b=0 c=0 d=2 e=10 f=20 AD width=102 FB ED "
            "Ec colour=1 bin=7 paper=9 width=210 height=296.9 AD width=101 "
            "AD width=100")
      << listing(run.job);
}

// The page store takes its records in a fixed order: one set-up, then start and stop for each page
// in sequence, then output and disposal. Most cases break that order or pass a kind or page pair
// the store refuses; the last two are 2 bytes where FF F2 has 4, and 39 where 00 EE has 38.
TEST_F(SplJobTest, PageStoreRecordsOutOfOrderStopTheJob)
{
  const BadStream cases[] = {
      {"second set-up", SplStream()
                            .rec(KVT_FF_F2, SplPayload().u16(0).u16(1))
                            .rec(KVT_FF_F2, SplPayload().u16(0).u16(1))},
      {"a page that is not the next", SplStream()
                                          .rec(KVT_FF_F2, SplPayload().u16(0).u16(1))
                                          .rec(KVT_FF_F1, store_start(1, 4))},
      {"no kind", SplStream().rec(KVT_FF_F2, SplPayload().u16(0).u16(1)).rec(KVT_FF_F1, store_start(0, 0))},
      {"kind bit 6", SplStream().rec(KVT_FF_F2, SplPayload().u16(0).u16(1)).rec(KVT_FF_F1, store_start(0, 0x44))},
      {"a page never stored", SplStream()
                                  .rec(KVT_FF_F2, SplPayload().u16(0).u16(1))
                                  .rec(KVT_00_EE, stored_output(0, 1, kIdentity, -1, 0, 0xFFFF))},
      {"paired with itself", SplStream()
                                 .rec(KVT_FF_F2, SplPayload().u16(0).u16(1))
                                 .rec(KVT_00_EE, stored_output(0, 1, kIdentity, 0, 0, 0xFFFF))},
      {"dispose while storing", SplStream()
                                    .rec(KVT_FF_F2, SplPayload().u16(0).u16(1))
                                    .rec(KVT_FF_F1, store_start(0, 4))
                                    .rec(KVT_00_EF)},
      {"short record", SplStream().rec(KVT_FF_F2, SplPayload().u16(0))},
      {"long record", SplStream().rec(KVT_00_EE, SplPayload().zeros(39))},
  };
  for (const BadStream& c : cases) {
    SplStream s = spl_test_job_start(devmode, printerData, kVersion);
    s.append(c.stream);
    s.rec(KVT_AD, SplPayload().u16(1));
    SplTestRun run;
    std::string error;
    ASSERT_TRUE(spl_test_run(kPrinter, s.bytes, {}, &run, &error)) << error;
    ASSERT_FALSE(run.result.writes.empty()) << c.name;
    EXPECT_FALSE(run.result.writes.back()) << c.name;
  }
}

// The glyph data of every DL command of a job.
struct DownloadSink : ZekorSink {
  std::vector<std::vector<std::uint8_t>> glyphs;
  bool command(const ZekorCommand& c) override
  {
    if (c.is("DL"))
      if (const ZekorOperand* g = c.find("glyphdata")) glyphs.emplace_back(g->bytes.begin(), g->bytes.end());
    return true;
  }
};

TEST_F(SplJobTest, TextPageWithTheModelsCompressorForDownloadedGlyphs)
{
  // The model names its bitmap compressor; the stand-in takes its place.
  std::string host;
  ASSERT_TRUE(zk_path_to_host(zk_driver_directory(), &host));
  std::error_code ec;
  // The library is loaded when the parser handles FF DC, so it has to be in place before the run
  // starts.
  std::filesystem::create_symlink(std::filesystem::path(zk_test_build_lib_dir()) / "libqzcmpsd.so",
                                  std::filesystem::path(host) / "libQRVZCMP.so", ec);
  ASSERT_FALSE(ec) << ec.message();
  // Outside compression on (the setting that turns it off, clear).
  const DWORD off = 0;
  // Has to come before job(body), which puts the devmode into the stream. The parser loads the
  // compressor only when this setting reads as 0.
  ASSERT_EQ(ddm_SetValue(0x053F, devmode.data(), printerData.data(), DDM_TYPE_FLAG, sizeof off, &off), DDM_OK);

  // A 32 x 16 glyph: a bar of ink across blank rows.
  std::vector<std::uint8_t> glyph(20 + 64, 0);
  be_put32(glyph.data(), 84u | KVT_GLYPH_BITMAP);
  be_put16(glyph.data() + 12, 16);
  be_put16(glyph.data() + 14, 32);
  glyph[16] = 4;
  glyph[17] = 1;
  // Row 7 starts at 18 + 28 = 46 and is solid ink, while the other rows stay blank, so the bitmap
  // has long runs to compress.
  for (int x = 0; x < 4; ++x) glyph[18 + 7 * 4 + x] = 0xFF;
  glyph[82] = glyph[83] = KVT_GLYPH_BITMAP_FILL;
  SplStream body;
  SplPayload dbF;
  for (float v : {24.0f, 0.0f, 0.0f, -24.0f, 0.0f, 0.0f}) dbF.f32(v);
  body.rec(KVT_DA, SplPayload().u16(0x0101)).rec(KVT_Db, dbF);
  body.rec(KVT_DC, SplPayload().u16(100).u16(200).u8(KVT_PLACE_ONE).u16(0).u16(2).u32(KVT_DC_HEAD).u16(0x41));
  // The length at offset 2 has to be the 84 bytes of the glyph, and the offset field points just
  // behind the fixed head, where raw() puts them.
  body.rec(KVT_DL, SplPayload().u16(0).u32(84).u32(KVT_DL_HEAD).raw(glyph));
  body.rec(KVT_DM, SplPayload().u16(150).u16(200).u16(0));

  SplTestRun run;
  std::string error;
  ASSERT_TRUE(spl_test_run(kPrinter, job(body).bytes, {}, &run, &error)) << error;
  for (BOOL w : run.result.writes) EXPECT_TRUE(w);
  const std::string text = listing(run.job);
  EXPECT_NE(text.find("\nDA font=257\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nDC x=100 y=200 form=2 advance=0 bytes=2 codes=[65]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nDM x=150 y=200 offset64=0\n"), std::string::npos) << text;
  DownloadSink sink;
  ZekorDumpError dumpError;
  ASSERT_EQ(zekorDecode_job(run.job, &sink, &dumpError), 0) << dumpError.message;
  ASSERT_EQ(sink.glyphs.size(), 1u);
  // The glyph's first word holds flags and size together. After compression it must have the
  // compressed flag added, and its size part must be the new length instead of 84.
  const std::uint32_t word = be_get32(sink.glyphs[0].data());
  EXPECT_EQ(word & ~KVT_GLYPH_SIZE_MASK, KVT_GLYPH_BITMAP | KVT_GLYPH_COMPRESSED);
  EXPECT_EQ(word & KVT_GLYPH_SIZE_MASK, sink.glyphs[0].size());
  EXPECT_LT(sink.glyphs[0].size(), glyph.size());
}

}  // namespace
