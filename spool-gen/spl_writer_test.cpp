// The parser, writer and attribute cache in one process, without the hooks:
// records go in, the ZEKOR bytes are read from the job's sink buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/memory.h"
#include "platform/system/sync.h"
#include "platform/system/timeutil.h"
#include "spool-gen/cgs_cache.h"
#include "spool-gen/jobdata.h"
#include "spool-gen/qf_support.h"
#include "spool-gen/qjclcmnt.h"
#include "spool-gen/spl_parse.h"
#include "spool-gen/testing/kvt_stream.h"
#include "spool-gen/testing/spl_inprocess.h"

namespace {

using InProcessJob = SplInProcessJob;

// The tests below compare or search this spaced hex text, so byte strings in the tables have to
// follow its format.
std::string hex(const std::vector<std::uint8_t>& bytes) { return spl_hex(bytes); }

SplPayload f32s(std::initializer_list<float> values)
{
  SplPayload p;
  for (float v : values) p.f32(v);
  return p;
}

// A table row whose expected output is spaced hex. An empty string stands for no output, or in the
// failure table is not looked at.
struct WriterCase {
  const char* name;
  SplStream records;
  const char* zekor;
};

// Checks how the operands of each record are turned into a command. Each row runs in its own job,
// so the attribute cache cannot drop a command because of an earlier row.
TEST(SplWriter, OperandTable)
{
  // Several rows show operands that are not copied straight. The dash offset 8 vanishes, since the
  // list follows directly; AM loses its first and last byte; a colour byte of 255 in An becomes
  // the float 1.0, 3F 80 00 00; and FF FD comes out under the opcode Aa.
  const WriterCase cases[] = {
      {"AB 16-bit box", SplStream().rec(KVT_AB, SplPayload().u16(1).u16(2).u16(3).u16(4)),
       "41 42 00 01 00 02 00 03 00 04"},
      {"Ad float width", SplStream().rec(KVT_Ad, f32s({1.0f})), "41 64 3F 80 00 00"},
      {"Ab floats", SplStream().rec(KVT_Ab, f32s({1.0f, 2.0f, -1.0f, 0.5f})),
       "41 62 3F 80 00 00 40 00 00 00 BF 80 00 00 3F 00 00 00"},
      {"AH solid writes only its style",
       SplStream().rec(KVT_AH, SplPayload().u8(1).zeros(7)), "41 48 01"},
      {"AH dashes", SplStream().rec(KVT_AH, SplPayload().u8(6).u16(5).u8(2).u32(8).u16(3).u16(4)),
       "41 48 06 00 05 02 00 03 00 04"},
      {"AL kind and code", SplStream().rec(KVT_AL, SplPayload().u8(2).u32(0xCC)), "41 4C 02 00 00 00 CC"},
      {"AM three colour bytes", SplStream().rec(KVT_AM, SplPayload().u8(1).u8(2).u8(4).u8(0x33).u8(0x22).u8(0x11).u8(0)),
       "41 4D 02 04 33 22 11"},
      {"An colour as floats of 1/255",
       SplStream().rec(KVT_An, SplPayload().f32(1.0f).f32(2.0f).u8(2).u8(4).u8(255).u8(0).u8(0).u8(0).u8(6)),
       "41 6E 3F 80 00 00 40 00 00 00 02 04 3F 80 00 00 00 00 00 00 00 00 00 00 06"},
      {"BP points", SplStream().rec(KVT_BP, SplPayload().u16(2).u32(6).u16(1).u16(2).u16(3).u16(0xFFFF)),
       "42 50 00 02 00 01 00 02 00 03 FF FF"},
      {"B0 variable-length bytes unchanged", SplStream().rec(KVT_B0, SplPayload().u16(1).u32(2).u32(10).u8(0x3E).u8(0x41)),
       "42 30 00 01 3E 41"},
      {"FF FD written as Aa", SplStream().rec(KVT_FF_FD, f32s({1, 0, 0, 1, 0, 0})),
       "41 61 3F 80 00 00 00 00 00 00 00 00 00 00 3F 80 00 00 00 00 00 00 00 00 00 00"},
      {"BV box by its length", SplStream().rec(KVT_BV, SplPayload().u16(7).u16(8)), "42 56 00 07 00 08"},
      {"EG read by its length and left out", SplStream().rec(KVT_EG, SplPayload().u32(0x41424142)).rec(KVT_AC),
       "41 43"},
      {"FF FE dropped", SplStream().rec(KVT_FF_FE, SplPayload().u32(7)), ""},
      {"EH form declaration", SplStream().rec(KVT_EH, SplPayload().u16(1).u16(2).u8('A').u8('4')),
       "45 48 00 01 00 02 41 34"},
      {"EP kind 15 writes the opcode and a zero length",
       SplStream().rec(KVT_EP, SplPayload().u8(15).u8(0).u32(0)), "45 50 00"},
      {"FC direct", SplStream().rec(KVT_FC), "46 43"},
      {"Ab as a long-form object", SplStream().rec(KVT_Ab, f32s({0, 0, 0, 0})),
       "41 62 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const WriterCase& c : cases) {
    InProcessJob j;
    EXPECT_TRUE(j.feed(c.records)) << c.name;
    EXPECT_EQ(hex(j.take()), c.zekor) << c.name;
  }
}

// Feeding must fail when a record's own counts and offsets reach past its payload. Only the return
// value is checked here, not the bytes written up to that point.
TEST(SplWriter, RecordsThatDoNotAddUpFail)
{
  // Nine dashes from offset 8 need 18 bytes where 2 are present, and offset 60 points outside a
  // payload of 10. The mask pattern's rows would start at 19, exactly where its payload ends.
  const WriterCase cases[] = {
      {"dash list past the payload", SplStream().rec(KVT_AH, SplPayload().u8(6).u16(5).u8(9).u32(8).u16(3)), ""},
      {"point offset past the payload", SplStream().rec(KVT_BP, SplPayload().u16(1).u32(60).u16(1).u16(2)), ""},
      {"box shorter than its operands", SplStream().rec(KVT_AB, SplPayload().u16(1)), ""},
      {"mask pattern rows missing", SplStream().rec(KVT_AO, SplPayload().zeros(11).u16(16).u16(16).u32(19)), ""},
  };
  for (const WriterCase& c : cases) {
    InProcessJob j;
    EXPECT_FALSE(j.feed(c.records)) << c.name;
  }
}

// An index-colour image of 2 x 1 pixels with a two-entry palette.
SplStream indexImage()
{
  // The offsets written below are counted from the start of this payload. The fields up to the
  // last u32 take 58 bytes, so the palette starts at 58, and its 6 bytes put the image data at 64.
  // A field added or widened anywhere before them moves both numbers.
  SplPayload p;
  p.zeros(16);                      // position and matrix
  p.u16(2).u16(1);                  // width, height
  p.u8(1).u8(0).u32(0);             // no mask
  p.u8(2).u8(11).u8(8).u16(2).u16(6).u32(58);  // data, RGB palette of 2
  p.u8(1).u8(8).u8(1).u32(2);       // one, bits, method, data bytes
  p.u32(0).u32(64);                 // mask and data offsets
  p.u16(1).u32(0);
  p.raw(std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}).raw(std::vector<std::uint8_t>{0, 1});
  SplStream s;
  s.rec(KVT_CQ, p);
  return s;
}

// Covers the two ways a palette is sent. An older version gets it inside the image command; a
// newer one gets it once in a separate AV command, and the image then refers to it.
TEST(SplWriter, PaletteOfAnIndexImage)
{
  {
    // Older page-language versions keep the palette inline.
    InProcessJob j(0x01010000);
    ASSERT_TRUE(j.feed(indexImage()));
    const std::string out = hex(j.take());
    EXPECT_EQ(out.rfind("43 51", 0), 0u) << out;
    // Behind the 02 comes the palette, 0B 08 with its count, length and six bytes, and then the
    // image data.
    EXPECT_NE(out.find("02 0B 08 00 02 00 06 01 02 03 04 05 06 01 08 01 00 00 00 02 00 01"), std::string::npos) << out;
  }
  InProcessJob j;
  ASSERT_TRUE(j.feed(indexImage()));
  const std::string first = hex(j.take());
  // The AV command has to precede the image that uses it, so the output must start with it.
  EXPECT_EQ(first.rfind("41 56 0B 08 00 02 00 06 01 02 03 04 05 06 43 51", 0), 0u) << first;
  // Where the older form had 0B and the whole palette, there is now just 0F.
  EXPECT_NE(first.find(" 02 0F 01 08 01 00 00 00 02 00 01"), std::string::npos) << first;
  // The same palette again: no AV, and the image names the current palette.
  ASSERT_TRUE(j.feed(indexImage()));
  const std::string second = hex(j.take());
  EXPECT_EQ(second.rfind("43 51", 0), 0u) << second;
  EXPECT_NE(second.find(" 02 0F 01 08"), std::string::npos) << second;
}

TEST(SplWriter, ImageLengthsMustAddUp)
{
  SplStream s = indexImage();
  // The byte is added at the end of the record, and the length in front is raised to take it in.
  // The framing therefore still holds, and the mismatch is between the record and the parts of the
  // image.
  s.bytes.push_back(0);  // one byte more than its parts
  s.bytes[2] += 1;
  InProcessJob j;
  EXPECT_FALSE(j.feed(s));
}

SplStream lineWidth(std::uint32_t w)
{
  SplStream s;
  s.rec(KVT_AD, SplPayload().u16(w));
  return s;
}

SplStream startPage()
{
  SplStream s;
  // A page of 210 x 297 with direction 0. The cache test uses it to show that attributes are
  // written again after a page start.
  s.rec(KVT_FF_ED, SplPayload().u8(1).u8(7).u8(9).f32(210).f32(297).u32(0));
  return s;
}

// A table row that counts one command in the output rather than comparing all of it, so other
// commands such as the page start do not matter.
struct CacheCase {
  const char* name;
  SplStream records;
  int expectedCommands;  // of the opcode below
  const char* opcode;
};

// Counts how often the text occurs. The space between the bytes keeps a match on byte boundaries,
// but operands that look like the opcode would be counted too, so the search text includes
// operands where that helps.
int count(const std::string& hexBytes, const char* opcode)
{
  int n = 0;
  for (std::size_t at = hexBytes.find(opcode); at != std::string::npos; at = hexBytes.find(opcode, at + 1)) ++n;
  return n;
}

// Checks when a repeated attribute is left out: while its value is unchanged within a page. A new
// value or a new page makes it appear again.
TEST(SplAttributeCache, WhatItDropsAndWhatItWritesAgain)
{
  SplPayload dash1, dash2;
  dash1.u8(6).u16(0).u8(1).u32(8).u16(3);
  // Differs from dash1 in the last word alone, so the cache has to compare the list itself and not
  // just the fixed fields in front of it.
  dash2.u8(6).u16(0).u8(1).u32(8).u16(4);
  // The argument selects which object gets the colour: 1 is the pen, 2 the brush and 3 both. The
  // colour is the same each time.
  auto am = [](int object) {
    return SplPayload().u8(1).u8(static_cast<std::uint32_t>(object)).u8(4).u8(9).u8(8).u8(7).u8(0);
  };
  SplPayload matrix;
  for (float v : {1.0f, 0.0f, 0.0f, 1.0f, 5.0f, 5.0f}) matrix.f32(v);
  matrix.u32(0);
  // In the two rows with both objects, the brush already has the colour when the second record
  // arrives. The record for both is therefore reduced to one for the pen: 41 4D 01 appears once,
  // and 41 4D 02 once, from the first record.
  const CacheCase cases[] = {
      {"same width twice in a page", SplStream().append(lineWidth(3)).append(lineWidth(3)), 1, "41 44 00 03"},
      {"a new page writes it again",
       SplStream().append(lineWidth(3)).append(startPage()).append(lineWidth(3)), 2, "41 44 00 03"},
      {"another width is written", SplStream().append(lineWidth(3)).append(lineWidth(4)), 1, "41 44 00 04"},
      {"dash lists differ", SplStream().rec(KVT_AH, dash1).rec(KVT_AH, dash2), 2, "41 48 06"},
      {"same dash list", SplStream().rec(KVT_AH, dash1).rec(KVT_AH, dash1), 1, "41 48 06"},
      {"both objects after the brush: the pen only", SplStream().rec(KVT_AM, am(2)).rec(KVT_AM, am(3)), 1,
       "41 4D 01 04"},
      {"both objects after the brush: the brush not again", SplStream().rec(KVT_AM, am(2)).rec(KVT_AM, am(3)), 1,
       "41 4D 02 04"},
      {"equal page matrix", SplStream().rec(KVT_FF_EC, matrix).rec(KVT_FF_EC, matrix), 1, "41 61"},
  };
  for (const CacheCase& c : cases) {
    InProcessJob j;
    ASSERT_TRUE(j.feed(c.records)) << c.name;
    const std::string out = hex(j.take());
    EXPECT_EQ(count(out, c.opcode), c.expectedCommands) << c.name << ": " << out;
  }
}

TEST(SplAttributeCache, BackgroundsRepeatInHostBasedMode)
{
  InProcessJob j;
  // Sets the last word of the job information, which switches the mode. This has to happen before
  // the records are fed; the two equal backgrounds are then both written.
  spl_set_word(j.job.jobInfo, KVT_JOBINFO_SIZE - 4, 1);
  SplStream s;
  for (int i = 0; i < 2; ++i) s.rec(KVT_AQ, SplPayload().u8(1).u8(1).u8(4).u8(1).u8(2).u8(3).u8(0));
  ASSERT_TRUE(j.feed(s));
  EXPECT_EQ(count(hex(j.take()), "41 51"), 2);
}

// Checks which cache slot a record belongs to. A record that sets two slots at once gets a special
// value instead of a slot number, and one that is not cached gets another.
TEST(SplAttributeCache, SlotsOfTheRecords)
{
  struct Row {
    std::uint16_t code;
    std::vector<std::uint8_t> payload;
    int slot;
  };
  // The selecting byte is not in the same place everywhere: AM picks slot 10, 11 or both by its
  // second byte, AQ picks 12, 13 or both by its first.
  const Row rows[] = {
      {KVT_Aa, std::vector<std::uint8_t>(24), 0},  {KVT_AD, {0, 0}, 1},
      {KVT_AE, {1}, 2},                           {KVT_AF, {1}, 3},
      {KVT_AG, {1}, 4},                           {KVT_AJ, {1}, 7},
      {KVT_AK, {1}, 8},                           {KVT_AL, {1, 0, 0, 0, 0}, 9},
      {KVT_AM, {1, 1, 4, 0, 0, 0, 0}, 10},        {KVT_AM, {1, 2, 4, 0, 0, 0, 0}, 11},
      {KVT_AM, {1, 3, 4, 0, 0, 0, 0}, SPL_CGS_BOTH_COLOR}, {KVT_AQ, {1, 1, 4, 0, 0, 0, 0}, 12},
      {KVT_AQ, {2, 1, 4, 0, 0, 0, 0}, 13},        {KVT_AQ, {3, 1, 4, 0, 0, 0, 0}, SPL_CGS_BOTH_BACK},
      {KVT_DA, {0, 0}, 14},                       {KVT_BA, {}, SPL_CGS_NOT_CACHED},
  };
  InProcessJob j;
  for (const Row& r : rows) {
    // GetAttrID below is given nothing but this pointer, so the code passed here has to travel
    // with the object. The payload is copied in afterwards, and each object goes back to the job
    // that allocated it.
    BYTE* obj = KVTAllocObj(&j.job, static_cast<DWORD>(r.payload.size()), r.code, nullptr);
    ASSERT_NE(obj, nullptr);
    // An empty vector may have a null data pointer, which memcpy does not permit even for zero
    // bytes.
    if (!r.payload.empty()) std::memcpy(obj, r.payload.data(), r.payload.size());
    EXPECT_EQ(GetAttrID(obj), r.slot) << std::hex << r.code;
    KVTFreeObj(&j.job, obj);
  }
}

// Walks the handler table to its closing entry with code 0 and compares it, position by position,
// with the list of record kinds. Adding a record therefore means adding it to both at the same
// place.
TEST(SplParser, TableHasEveryCodeOnceInItsOrder)
{
  std::size_t n = 0;
  for (const SplCommand* c = kSplCommandTable; c->code != 0; ++c, ++n) {
    EXPECT_EQ(c->code, kKvtRecordKinds[n].code) << n;
    // Looking at later entries alone is enough to compare each pair once.
    for (const SplCommand* d = c + 1; d->code != 0; ++d) EXPECT_NE(c->code, d->code);
  }
  EXPECT_EQ(n, SPL_COMMAND_COUNT);
  // Code 0 marks the end of the table and must not be found as a command.
  EXPECT_EQ(spl_find_handler(0), nullptr);
}

TEST(SplParser, StartPageSidesRoundToTenths)
{
  InProcessJob j;
  SplStream s;
  // 209.96 must become 210.0 and 296.94 must become 296.9: one rounds up, the other down.
  s.rec(KVT_FF_ED, SplPayload().u8(1).u8(7).u8(9).f32(209.96f).f32(296.94f).u32(0));
  ASSERT_TRUE(j.feed(s));
  const std::vector<std::uint8_t> out = j.take();
  // Two opcode bytes, three single bytes and two floats make 13, which the reads at offsets 5 and
  // 9 depend on.
  ASSERT_GE(out.size(), 13u);
  EXPECT_EQ(hex(std::vector<std::uint8_t>(out.begin(), out.begin() + 5)), "45 63 01 07 09");
  EXPECT_EQ(be_getf32(out.data() + 5), 210.0f);
  EXPECT_EQ(be_getf32(out.data() + 9), 296.9f);
}

// A page start may be followed by a matrix for the paper direction. Each row takes its own job
// because the version is set when the job is made.
TEST(SplParser, PaperDirectionAtPageStart)
{
  struct Row {
    DWORD version;
    std::uint32_t direction;
    const char* aa;  // the AA command after Ec, or "" for none
  };
  // The six 16-bit entries hold 1, 0 or -1, where FF FF is -1: direction 1 gives 1, 0, 0, -1, 0,
  // 0. No matrix follows for direction 5, or for direction 1 when the version is one lower.
  const Row rows[] = {
      {0x01020006, 1, "41 41 00 01 00 00 00 00 FF FF 00 00 00 00"},
      {0x01020006, 2, "41 41 FF FF 00 00 00 00 00 01 00 00 00 00"},
      {0x01020006, 3, "41 41 00 00 00 01 00 01 00 00 00 00 00 00"},
      {0x01020006, 4, "41 41 00 00 FF FF FF FF 00 00 00 00 00 00"},
      {0x01020006, 5, ""},
      {0x01020005, 1, ""},
  };
  for (const Row& r : rows) {
    InProcessJob j(r.version);
    SplStream s;
    s.rec(KVT_FF_ED, SplPayload().u8(1).u8(7).u8(9).f32(210).f32(297).u32(r.direction));
    ASSERT_TRUE(j.feed(s));
    const std::vector<std::uint8_t> out = j.take();
    ASSERT_GE(out.size(), 13u);
    // Compares everything behind the 13 bytes of the page start, so an unexpected extra command
    // would fail too.
    EXPECT_EQ(hex(std::vector<std::uint8_t>(out.begin() + 13, out.end())), r.aa) << r.direction;
  }
}

TEST(SplParser, SupportedFunctionsByVersion)
{
  InProcessJob j(0x01010900);
  EXPECT_EQ(Qf_IsSupportFunction(&j.job, QF_COMPRESSED_BITMAP_FONTS), 1);
  EXPECT_EQ(Qf_IsSupportFunction(&j.job, QF_OUTSIDE_IMAGE_COMPRESSION), 0);
  EXPECT_EQ(Qf_IsSupportFunction(&j.job, QF_PAPER_DIRECTION), 0);
  // Changes the version inside the existing job. The next answer has to follow it, so the function
  // must not hold on to an earlier result.
  spl_set_word(j.job.jobInfo, 0, 0x01020006);
  EXPECT_EQ(Qf_IsSupportFunction(&j.job, QF_PAPER_DIRECTION), 1);
  // Without a job nothing counts as supported.
  EXPECT_EQ(Qf_IsSupportFunction(nullptr, QF_PAPER_DIRECTION), 0);
}

// Checks the time stamp comments with the clock held still. Times are counted from the first stamp
// of the job, so all rows share one job.
TEST(SplWriter, TimeStampTexts)
{
  struct Row {
    std::uint32_t kind;
    DWORD tick;
    const char* text;
  };
  const Row rows[] = {
      {2, 1250, "\"[250ms]StartPage\""},
      {3, 1300, "\"[300ms]EndPage of Physical\""},
      {4, 1300, "\"[300ms]EndPage of Logical\""},
      {5, 2000, "\"[1000ms]EndJob\""},
      {7, 2000, "\"[1000ms][PF02060302][DRV-NT4.0]\""},
      {9, 2001, "\"[1001ms]\""},
      {15, 2001, ""},
  };
  InProcessJob j;
  // The first record is fed at tick 1000, which becomes the zero point: tick 1250 is then reported
  // as 250ms and tick 2001 as 1001ms.
  zk_tick_fix(1000);
  SplStream first;
  first.rec(KVT_EP, SplPayload().u8(1).u8(0).u32(0));
  ASSERT_TRUE(j.feed(first));
  // Discards the first stamp's output so that the rows see their own bytes alone.
  j.take();
  for (const Row& r : rows) {
    zk_tick_fix(r.tick);
    SplStream s;
    s.rec(KVT_EP, SplPayload().u8(r.kind).u8(0).u32(0));
    ASSERT_TRUE(j.feed(s));
    const std::vector<std::uint8_t> out = j.take();
    ASSERT_GE(out.size(), 3u);
    // One length byte stands between the opcode and the text. Kind 15 has no text, so its length
    // is 0 and nothing follows.
    EXPECT_EQ(out[2], std::strlen(r.text)) << r.kind;
    EXPECT_EQ(std::string(out.begin() + 3, out.end()), r.text) << r.kind;
  }
  // The fixed tick is not tied to the job, so it has to be released explicitly before other tests
  // rely on the clock.
  zk_tick_release();
}

}  // namespace
