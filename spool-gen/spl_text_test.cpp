// Text and glyph records through the parser and writer: device-font strings,
// inline glyphs, glyph downloads and their compression, and the records
// whose offset fields do not add up.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/kvtstream/kvt_text.h"
#include "platform/base/byteorder.h"
#include "platform/system/sysroot.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "spool-gen/glyphcomp.h"
#include "spool-gen/testing/spl_inprocess.h"
#include "thunk-libs/compress_loader.h"
#include "thunk-libs/testing/qzcmp_decode.h"
#include "tools/zekor-dump/zekor_decode.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- glyph data as the renderer writes it (big-endian) ----

void be16(Bytes& b, std::uint32_t v)
{
  // The casts keep the low eight bits, so a wider value may be passed: be32 hands its whole word
  // to the second be16 and relies on the upper half being dropped there.
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}
void be32(Bytes& b, std::uint32_t v)
{
  be16(b, v >> 16);
  be16(b, v);
}

// A bitmap glyph of width x height pixels with the given rows
// (bytesPerRow x height bytes), filled up to a multiple of 4 with 0x11.
Bytes bitmapGlyph(std::uint32_t width, std::uint32_t height, const Bytes& rows, std::uint32_t bytesPerRow = 0)
{
  // Left at 0, the row length is the width rounded up to whole bytes: 9 pixels give (9 + 7) / 8 =
  // 2.
  if (!bytesPerRow) bytesPerRow = (width + 7) / 8;
  // Header and rows together, rounded up to a multiple of 4: 18 header bytes and 7 row bytes make
  // 25, so t becomes 28.
  const std::uint32_t t = (KVT_GLYPH_BITMAP_HEAD + static_cast<std::uint32_t>(rows.size()) + 3) / 4 * 4;
  Bytes g;
  // Size and kind share the first word, so the size has to stay clear of the flag bits.
  be32(g, t | KVT_GLYPH_BITMAP);
  be32(g, std::bit_cast<std::uint32_t>(1.5f));
  be32(g, std::bit_cast<std::uint32_t>(-7.0f));
  // Height comes before width, at offsets 12 and 14, and the row length follows at 16. The tests
  // below patch single header bytes by these offsets, so the order of the fields matters to them.
  be16(g, height);
  be16(g, width);
  g.push_back(static_cast<std::uint8_t>(bytesPerRow));
  g.push_back(1);
  g.insert(g.end(), rows.begin(), rows.end());
  g.resize(t, KVT_GLYPH_BITMAP_FILL);
  return g;
}

// Rows a run-length coder shrinks: a filled box with a blank border.
Bytes boxRows(std::uint32_t bytesPerRow, std::uint32_t height)
{
  Bytes rows(static_cast<std::size_t>(bytesPerRow) * height, 0);
  // Adding to y and x instead of subtracting from the limits keeps small sizes from wrapping the
  // unsigned arithmetic. With 5 bytes per row and 24 rows, bytes 1 to 3 of rows 2 to 21 are set.
  for (std::uint32_t y = 2; y + 2 < height; ++y)
    for (std::uint32_t x = 1; x + 1 < bytesPerRow; ++x) rows[y * bytesPerRow + x] = 0xFF;
  return rows;
}

Bytes noiseRows(std::size_t n)
{
  // The fixed seed yields the same bytes on each run, so whether the coder can shrink them does
  // not change from run to run.
  std::mt19937 random(7);
  Bytes rows(n);
  for (auto& v : rows) v = static_cast<std::uint8_t>(random());
  return rows;
}

// A 16-bit outline glyph: a triangle.
Bytes outlineGlyph()
{
  const std::uint32_t points = 3, types = 5;
  const std::uint32_t t = kvt_outline_glyph_size(points, types, 4);
  Bytes g;
  // The first word holds the size alone, without the bitmap flag that bitmapGlyph sets there.
  be32(g, t);
  be16(g, points);
  be16(g, types);
  // Six 16-bit values are the x, y pairs of the three points counted in the header.
  for (std::uint32_t v : {0u, 0u, 400u, 0u, 200u, 300u}) be16(g, v);
  g.push_back(0x12);
  g.push_back(0x25);
  g.push_back(0x60);
  g.resize(t, KVT_GLYPH_OUTLINE_FILL);
  return g;
}

// ---- records as the renderer frames them (little-endian) ----

SplPayload dl(std::uint32_t address, const Bytes& glyph)
{
  // The record carries the address in units of 64, so the division drops the low six bits: 0x1C0
  // becomes 7, and an address that is not a multiple of 64 would lose its remainder. The last
  // field is the offset of the glyph, which starts directly behind the fields.
  return SplPayload().u16(address / 64).u32(static_cast<std::uint32_t>(glyph.size())).u32(KVT_DL_HEAD).raw(glyph);
}
SplPayload dh(std::uint32_t address, const Bytes& glyph)
{
  // Unlike dl, the address goes in whole, as 32 bits, so it need not be a multiple of 64.
  return SplPayload().u32(address).u32(static_cast<std::uint32_t>(glyph.size())).u32(KVT_DH_HEAD).raw(glyph);
}

// Builds a string with one common pitch. The length field counts bytes, two for each code, and the
// field after it says where the codes start. Negative positions go through the unsigned cast and
// keep their low 16 bits, so -5 is stored as 0xFFFB.
SplPayload dc(std::int32_t x, std::int32_t y, std::uint32_t placement, std::int32_t pitch,
              const std::vector<std::uint16_t>& codes)
{
  SplPayload p;
  p.u16(static_cast<std::uint32_t>(x)).u16(static_cast<std::uint32_t>(y)).u8(placement);
  p.u16(static_cast<std::uint32_t>(pitch)).u16(static_cast<std::uint32_t>(codes.size() * 2)).u32(KVT_DC_HEAD);
  for (std::uint16_t c : codes) p.u16(c);
  return p;
}

// Builds a string with its own advance for each character after the first, so the caller passes
// one advance fewer than codes and at least one code. An empty list would make n - 1 wrap.
SplPayload dd(std::int32_t x, std::int32_t y, const std::vector<std::int16_t>& advances,
              const std::vector<std::uint16_t>& codes)
{
  const auto n = static_cast<std::uint32_t>(codes.size());
  SplPayload p;
  p.u16(static_cast<std::uint32_t>(x)).u16(static_cast<std::uint32_t>(y)).u8(1);
  // The second offset points at the codes behind the advances: 17 bytes of fields plus 2 * (n - 1)
  // bytes of advances is 15 + 2 * n. Three codes put it at 21.
  p.u16(n - 1).u32(KVT_DD_HEAD).u16(n * 2).u32(15 + 2 * n);
  for (std::int16_t a : advances) p.u16(static_cast<std::uint16_t>(a));
  for (std::uint16_t c : codes) p.u16(c);
  return p;
}

// The float form of dc: position and pitch take four bytes each, while the codes stay 16 bits
// wide.
SplPayload dcF(float x, float y, std::uint32_t placement, float pitch, const std::vector<std::uint16_t>& codes)
{
  SplPayload p;
  p.f32(x).f32(y).u8(placement).f32(pitch).u16(static_cast<std::uint32_t>(codes.size() * 2)).u32(KVT_Dc_HEAD);
  for (std::uint16_t c : codes) p.u16(c);
  return p;
}

// The float form of dd, under the same rule of one advance fewer than codes.
SplPayload ddF(float x, float y, const std::vector<float>& advances, const std::vector<std::uint16_t>& codes)
{
  const auto n = static_cast<std::uint32_t>(codes.size());
  SplPayload p;
  // Here the fields take 21 bytes and an advance takes four, so the codes start at 21 + 4 * (n -
  // 1) = 17 + 4 * n. Two codes put them at 25.
  p.f32(x).f32(y).u8(1).u16(n - 1).u32(KVT_Dd_HEAD).u16(n * 2).u32(17 + 4 * n);
  for (float a : advances) p.f32(a);
  for (std::uint16_t c : codes) p.u16(c);
  return p;
}

// Builds a record with a single inline glyph. Its fields end with the offset of the glyph data and
// their length, 19 bytes in all.
SplPayload de(std::int32_t x, std::int32_t y, const Bytes& glyph)
{
  return SplPayload()
      .u16(static_cast<std::uint32_t>(x))
      .u16(static_cast<std::uint32_t>(y))
      .u8(1)
      .u16(0)
      .u16(0)
      .u16(1)
      .u32(KVT_DE_HEAD)
      .u32(static_cast<std::uint32_t>(glyph.size()))
      .raw(glyph);
}

// A run of glyphs on one line: x deltas from the first.
SplPayload df(std::int32_t x, std::int32_t y, const std::vector<std::int16_t>& deltas, const Bytes& glyphs)
{
  // The first glyph sits at x, y itself, so m deltas place m + 1 glyphs. The caller has to supply
  // the glyph data to match; nothing here compares the two.
  const auto m = static_cast<std::uint32_t>(deltas.size());
  SplPayload p;
  p.u16(static_cast<std::uint32_t>(x)).u16(static_cast<std::uint32_t>(y)).u8(1).u8(KVT_POSMODE_X).u16(m);
  // Deltas start right behind the fields and the glyphs behind the deltas, hence the second offset
  // is larger by 2 * m.
  p.u32(KVT_DF_HEAD).u32(KVT_DF_HEAD + 2 * m).u32(static_cast<std::uint32_t>(glyphs.size()));
  for (std::int16_t v : deltas) p.u16(static_cast<std::uint16_t>(v));
  return p.raw(glyphs);
}

std::string hexOf(const Bytes& b) { return spl_hex(b); }

Bytes cat(std::initializer_list<Bytes> parts)
{
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A table row: the records to feed and the bytes expected from them, as the spaced upper-case hex
// that spl_hex produces.
struct Case {
  const char* name;
  SplStream records;
  std::string zekor;
};

// Shows what the writer does to well-formed records: the opcode comes out as its two letters,
// operands turn big-endian, and offset fields are not passed on. In the DC rows, for instance, the
// pitch and byte count are followed directly by the codes.
TEST(SplText, RecordsBecomeTheirCommands)
{
  const Bytes bitmap = bitmapGlyph(9, 5, Bytes(10, 0xA5));
  const Bytes outline = outlineGlyph();
  SplPayload db, dbF;
  // Six 16-bit matrix entries; -24 is expected back as FF E8.
  for (int v : {24, 0, 0, -24, 0, 0}) db.u16(static_cast<std::uint32_t>(v));
  for (float v : {24.0f, 0.0f, 0.0f, -24.0f, 0.0f, 0.0f}) dbF.f32(v);
  // Some rows check that a record is narrowed. DE comes out with one zero word fewer than it
  // holds, DJ keeps 64 and 128 out of four numbers, and DN keeps the first two of its four words.
  const Case cases[] = {
      {"DA font number", SplStream().rec(KVT_DA, SplPayload().u16(0x0201)), "44 41 02 01"},
      {"DB matrix", SplStream().rec(KVT_DB, db), "44 42 00 18 00 00 00 00 FF E8 00 00 00 00"},
      {"Db matrix", SplStream().rec(KVT_Db, dbF),
       "44 62 41 C0 00 00 00 00 00 00 00 00 00 00 C1 C0 00 00 00 00 00 00 00 00 00 00"},
      // One character at (100, 200): placement 2, pitch 0, one code.
      {"DC one character", SplStream().rec(KVT_DC, dc(100, 200, KVT_PLACE_ONE, 0, {0x5C})),
       "44 43 00 64 00 C8 02 00 00 00 02 00 5C"},
      {"DC three at a pitch of 30", SplStream().rec(KVT_DC, dc(-5, 10, KVT_PLACE_PITCH, 30, {0x41, 0x42, 0x43})),
       "44 43 FF FB 00 0A 01 00 1E 00 06 00 41 00 42 00 43"},
      {"Dc floats", SplStream().rec(KVT_Dc, dcF(1.0f, 2.0f, KVT_PLACE_PITCH, 0.5f, {0x8140})),
       "44 63 3F 80 00 00 40 00 00 00 01 3F 00 00 00 00 02 81 40"},
      // Advances of characters 2 .. n from character 1.
      {"DD unequal advances", SplStream().rec(KVT_DD, dd(10, 20, {30, 65}, {0x41, 0x57, 0x69})),
       "44 44 00 0A 00 14 01 00 02 00 1E 00 41 00 06 00 41 00 57 00 69"},
      {"Dd float advances", SplStream().rec(KVT_Dd, ddF(0.0f, 1.0f, {10.5f}, {0x82A0, 0x82A2})),
       "44 64 00 00 00 00 3F 80 00 00 01 00 01 41 28 00 00 00 04 82 A0 82 A2"},
      {"DE bitmap glyph",
       SplStream().rec(KVT_DE, de(7, 8, bitmap)), "44 45 00 07 00 08 01 00 00 00 01 " + hexOf(bitmap)},
      {"DF run of two", SplStream().rec(KVT_DF, df(7, 8, {40}, cat({outline, bitmap}))),
       "44 46 00 07 00 08 01 01 00 01 00 28 " + hexOf(cat({outline, bitmap}))},
      {"DI show", SplStream().rec(KVT_DI, SplPayload().u16(3).u16(4).u32(0x1C0)), "44 49 00 03 00 04 00 00 01 C0"},
      {"Di show", SplStream().rec(KVT_Di, SplPayload().f32(1.0f).f32(2.0f).u32(0x40)),
       "44 69 3F 80 00 00 40 00 00 00 00 00 00 40"},
      {"DM show by 64", SplStream().rec(KVT_DM, SplPayload().u16(3).u16(4).u16(7)), "44 4D 00 03 00 04 00 07"},
      {"Dm show by 64", SplStream().rec(KVT_Dm, SplPayload().f32(1.0f).f32(2.0f).u16(7)),
       "44 6D 3F 80 00 00 40 00 00 00 00 07"},
      {"DJ first entry only", SplStream().rec(KVT_DJ, SplPayload().u32(64).u32(128).u32(192).u32(256)),
       "44 4A 00 00 00 40 00 00 00 80"},
      {"DN first entry only", SplStream().rec(KVT_DN, SplPayload().u16(1).u16(2).u16(3).u16(4)),
       "44 4E 00 01 00 02"},
      // Address 0x1C0 goes as 7 units of 64; no compressor: the glyph as it came.
      {"DL download", SplStream().rec(KVT_DL, dl(0x1C0, bitmap)), "44 4C 00 07 " + hexOf(bitmap)},
      {"DH download", SplStream().rec(KVT_DH, dh(0x1C0, outline)), "44 48 00 00 01 C0 " + hexOf(outline)},
  };
  for (const Case& c : cases) {
    // A new job for each row keeps the font or matrix of one row from suppressing a command in the
    // next.
    SplInProcessJob j;
    EXPECT_TRUE(j.feed(c.records)) << c.name;
    EXPECT_EQ(spl_hex(j.take()), c.zekor) << c.name;
  }
}

// Feeds font 0x0101 and a string twice, then font 0x0201. The repeated font is dropped since it is
// still in force, both strings are written although they are equal, and the changed font is
// written again.
TEST(SplText, SameFontAndMatrixAreWrittenOncePerPage)
{
  SplInProcessJob j;
  SplStream s;
  for (int i = 0; i < 2; ++i) s.rec(KVT_DA, SplPayload().u16(0x0101)).rec(KVT_DC, dc(0, 0, 2, 0, {0x41}));
  s.rec(KVT_DA, SplPayload().u16(0x0201));
  ASSERT_TRUE(j.feed(s));
  const std::string out = spl_hex(j.take());
  EXPECT_EQ(out, "44 41 01 01 44 43 00 00 00 00 02 00 00 00 02 00 41 44 43 00 00 00 00 02 00 00 00 02 00 41 "
                 "44 41 02 01");
}

// The commands as the dump tool lists them: what the printer is told.
std::string listing(const Bytes& zekor)
{
  std::string text;
  ZekorDumpError error;
  // A plain EXPECT is used because ASSERT needs a function returning void. On failure the message
  // also shows the part of the listing decoded so far.
  EXPECT_EQ(zekorDump_commands(zekor, ZekorWriter::older, {}, &text, &error), 0) << error.message << "\n" << text;
  return text;
}

// Decodes the output instead of comparing hex, which checks that the commands can be read back one
// after another. Code 0x82A0 is listed as 33440, and three codes count as 6 bytes whether or not
// their values fit in one.
TEST(SplText, DeviceFontStringsListTheirCodesAndAdvances)
{
  SplInProcessJob j;
  SplPayload dbF;
  for (float v : {42.0f, 0.0f, 0.0f, -42.0f, 0.0f, 0.0f}) dbF.f32(v);
  SplStream s;
  s.rec(KVT_DA, SplPayload().u16(0x0401)).rec(KVT_Db, dbF);
  // Codes go as they came: single-byte 0x5C beside double-byte codes.
  s.rec(KVT_DC, dc(100, 200, KVT_PLACE_PITCH, 42, {0x5C, 0x82A0, 0x8140}));
  s.rec(KVT_DD, dd(100, 300, {21, 63}, {0x41, 0x82A0, 0x42}));
  ASSERT_TRUE(j.feed(s));
  const std::string text = listing(j.take());
  EXPECT_EQ(text,
            "DA font=1025\n"
            "Db a=42 b=0 c=0 d=-42 e=0 f=0\n"
            "DC x=100 y=200 form=1 advance=42 bytes=6 codes=[92,33440,33088]\n"
            "DD x=100 y=300 form=1 count=2 advances=[21,63] bytes=6 codes=[65,33440,66]\n");
}

// Each record here breaks one length or offset and is otherwise consistent, so a failing row
// points to one check. Feeding must report failure and leave the output empty, which means the
// bounds have to be tested before the opcode is written.
TEST(SplText, RecordsWhoseOffsetsDoNotAddUpStopTheJob)
{
  SplPayload dcShortHead = SplPayload().u16(0).u16(0).u8(2).u16(0).u16(2);  // no offset field
  // The length claims 4 bytes of codes, but 2 follow the 13 bytes of fields.
  SplPayload dcPast = SplPayload().u16(0).u16(0).u8(2).u16(0).u16(4).u32(KVT_DC_HEAD).u16(0x41);
  SplPayload dcOffset = SplPayload().u16(0).u16(0).u8(2).u16(0).u16(2).u32(40).u16(0x41);
  // Nine advances from offset 17 would end at 35 while the payload has 23 bytes. The codes, 4
  // bytes from offset 19, fit exactly, so the advances alone are at fault.
  SplPayload ddAdvances = SplPayload().u16(0).u16(0).u8(1).u16(9).u32(KVT_DD_HEAD).u16(4).u32(19).u16(3).u16(1).u16(2);
  // The advance fits this time. The codes offset is far outside the payload, and taken as a signed
  // number it would be -16, in front of the payload.
  SplPayload ddCodes = SplPayload().u16(0).u16(0).u8(1).u16(1).u32(KVT_DD_HEAD).u16(4).u32(0xFFFFFFF0).u16(3).u16(1).u16(2);
  const Bytes glyph = bitmapGlyph(8, 2, Bytes(2, 0));
  SplPayload deShort = SplPayload().u16(0).u16(0).u8(1).u16(0).u16(0).u16(1).u32(KVT_DE_HEAD);  // 15 bytes
  SplPayload deData = SplPayload().u16(0).u16(0).u8(1).u16(0).u16(0).u16(1).u32(KVT_DE_HEAD).u32(0x7FFFFFFF).raw(glyph);
  // 500 deltas need 1000 bytes, while fields and glyph together make 40.
  SplPayload dfDeltas =
      SplPayload().u16(0).u16(0).u8(1).u8(1).u16(500).u32(KVT_DF_HEAD).u32(KVT_DF_HEAD).u32(0).raw(glyph);
  // The glyph has 20 bytes and the record claims 21, the smallest overrun there can be.
  SplPayload dlData = SplPayload().u16(1).u32(static_cast<std::uint32_t>(glyph.size()) + 1).u32(KVT_DL_HEAD).raw(glyph);
  SplPayload dhShort = SplPayload().u32(64).u32(0);  // no offset field
  // Offset 0xFFFFFFFE plus length 4 comes to 2 in 32 bits, so a check that adds the two without
  // widening them would accept this record.
  SplPayload dhField = SplPayload().u32(64).u32(4).u32(0xFFFFFFFE).u32(0);
  const Case cases[] = {
      {"DC shorter than its head", SplStream().rec(KVT_DC, dcShortHead), ""},
      {"DC codes past the payload", SplStream().rec(KVT_DC, dcPast), ""},
      {"DC codes offset outside", SplStream().rec(KVT_DC, dcOffset), ""},
      {"DD advances past the payload", SplStream().rec(KVT_DD, ddAdvances), ""},
      {"DD codes offset wraps", SplStream().rec(KVT_DD, ddCodes), ""},
      {"DE without its data length", SplStream().rec(KVT_DE, deShort), ""},
      {"DE data length past the payload", SplStream().rec(KVT_DE, deData), ""},
      {"DF deltas past the payload", SplStream().rec(KVT_DF, dfDeltas), ""},
      {"DL data one byte past", SplStream().rec(KVT_DL, dlData), ""},
      {"DH shorter than its head", SplStream().rec(KVT_DH, dhShort), ""},
      {"DH offset outside", SplStream().rec(KVT_DH, dhField), ""},
      {"DA without its number", SplStream().rec(KVT_DA, SplPayload().u8(1)), ""},
      {"DI without its address", SplStream().rec(KVT_DI, SplPayload().u16(1).u16(2).u16(3)), ""},
  };
  for (const Case& c : cases) {
    // With a job per row, a stop caused by one record cannot make the following rows fail as well.
    SplInProcessJob j;
    EXPECT_FALSE(j.feed(c.records)) << c.name;
    EXPECT_EQ(spl_hex(j.take()), "") << c.name;
  }
}

// ---- compression of downloaded bitmap glyphs ----

class SplGlyphCompression : public ::testing::Test {
 protected:
  TempSysroot root;
  // Starts as null because TearDown runs even when SetUp fails; it then passes null on rather than
  // an undefined handle.
  CompressHandle* compressor = nullptr;
  void SetUp() override
  {
    std::string error;
    // The library has to be in place before it is loaded from the driver directory below. A fatal
    // failure here keeps the test body from running.
    ASSERT_TRUE(zk_test_link_library("qzcmpsd", &error)) << error;
    compressor = Compress_LoadCompress32((zk_driver_directory() + u"\\qzcmpsd.dll").c_str());
    ASSERT_NE(compressor, nullptr);
  }
  void TearDown() override { Compress_FreeCompress32(compressor); }

  // The glyph data of the one DL or DH command written for a record.
  Bytes written(const SplStream& records, bool withCompressor = true)
  {
    SplInProcessJob j;
    // The job borrows the fixture's handle. It is taken out again below, before the job ends,
    // since TearDown is what frees it.
    if (withCompressor) j.job.compressor[0] = compressor;
    EXPECT_TRUE(j.feed(records));
    Bytes out = j.take();
    j.job.compressor[0] = nullptr;
    // Two opcode bytes are followed by a 32-bit address in DH and a 16-bit one in DL, so the glyph
    // starts at 6 or 4. Output too short for that gives an empty result, which the callers'
    // comparisons then reject.
    const std::size_t head = out.size() >= 2 && out[1] == 'H' ? 6 : 4;
    if (out.size() < head) return {};
    return Bytes(out.begin() + static_cast<std::ptrdiff_t>(head), out.end());
  }
};

// Sends one compressible glyph through both download records and decodes the result. The header
// must differ in its first word alone, and the decoded rows must equal the ones put in.
TEST_F(SplGlyphCompression, BitmapGlyphCarriesBit25AndItsRowsComeBack)
{
  // 80 pixels fill 10 bytes, so the rows take 240 bytes and the uncoded glyph 260 after rounding.
  const std::uint32_t width = 80, height = 24, bytesPerRow = 10;
  const Bytes rows = boxRows(bytesPerRow, height);
  const Bytes glyph = bitmapGlyph(width, height, rows);
  for (const bool download : {true, false}) {
    const Bytes got = written(SplStream().rec(download ? KVT_DL : KVT_DH, download ? dl(0x40, glyph) : dh(0x40, glyph)));
    // Stops here if the header is incomplete, because the iterator arithmetic below reaches 18
    // bytes in.
    ASSERT_GE(got.size(), KVT_GLYPH_BITMAP_HEAD);
    KvtGlyphView view;
    ASSERT_TRUE(kvt_glyph_read(got.data(), got.size(), false, &view));
    EXPECT_TRUE(view.bitmap);
    EXPECT_TRUE(view.compressed);
    // With the size and the compression bit masked out, the bitmap flag must be the one bit left.
    EXPECT_EQ(view.word & ~(KVT_GLYPH_SIZE_MASK | KVT_GLYPH_COMPRESSED), KVT_GLYPH_BITMAP);
    EXPECT_EQ(view.size, got.size());
    EXPECT_LT(got.size(), glyph.size());
    EXPECT_EQ(got.size() % 4, 0u);
    // The rest of the header as it came.
    EXPECT_EQ(Bytes(got.begin() + 4, got.begin() + 18), Bytes(glyph.begin() + 4, glyph.begin() + 18));
    Bytes decoded;
    // Receives how many bytes the decoder consumed; what lies beyond them must be filler.
    std::size_t used = 0;
    ASSERT_TRUE(qzcmpDecode({got.data() + 18, got.size() - 18}, 2, bytesPerRow, height, &decoded, &used));
    EXPECT_EQ(decoded, rows);
    // Filler after the code up to the glyph's size.
    EXPECT_EQ(Bytes(got.begin() + 18 + static_cast<std::ptrdiff_t>(used), got.end()),
              Bytes(got.size() - 18 - used, KVT_GLYPH_BITMAP_FILL));
  }
}

// Each glyph here fails a different condition for compression and has to come out byte for byte,
// size word included. The download itself still succeeds.
TEST_F(SplGlyphCompression, GlyphsThatStayAsTheyCame)
{
  struct Row {
    const char* name;
    Bytes glyph;
    bool compressor;
  };
  const Bytes box = bitmapGlyph(40, 24, boxRows(5, 24));
  Bytes wide = box;  // bytes per row below (width + 7) / 8
  // Index 16 is the row length: 40 pixels need 5 bytes and the header now says 4.
  wide[16] = 4;
  Bytes tall = box;  // more rows than the data hold
  // Index 13 is the low byte of the height. 200 rows of 5 bytes would be 1000 bytes, and 122
  // follow the header.
  tall[13] = 200;
  Bytes marked = box;  // already compressed
  // The flag word is big-endian, so its top byte is the glyph's first byte, and the shift moves
  // the bit into that byte.
  marked[0] |= KVT_GLYPH_COMPRESSED >> 24;
  const Row rows[] = {
      {"no compressor", box, false},
      {"noise the coder cannot shrink", bitmapGlyph(64, 8, noiseRows(64)), true},
      {"outline", outlineGlyph(), true},
      {"bytes per row too few", wide, true},
      {"rows past the data", tall, true},
      {"already compressed", marked, true},
      {"no rows", bitmapGlyph(0, 0, {}), true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(written(SplStream().rec(KVT_DL, dl(0x80, r.glyph)), r.compressor), r.glyph) << r.name;
  }
}

TEST_F(SplGlyphCompression, ResultMustFitTheSpaceTheGlyphCameIn)
{
  // Glyph data of 25 bytes: one row of 7 that codes into 7 bytes (a run of
  // three, then four literals). Rounded up to 4 the coded glyph would take
  // 28 bytes, more than the data have: it stays as it came.
  const Bytes row = {0xAA, 0xAA, 0xAA, 1, 2, 3, 4};
  Bytes data = bitmapGlyph(56, 1, row);
  // Cuts off the three filler bytes, leaving 18 + 7 = 25. The size word inside still says 28.
  data.resize(KVT_GLYPH_BITMAP_HEAD + row.size());
  const Bytes before = data;
  // The length goes in as the room available and comes back as the size of the result. A refused
  // glyph must leave both it and the data untouched.
  DWORD length = static_cast<DWORD>(data.size());
  EXPECT_FALSE(glyph_compress_bitmap(compressor, data.data(), &length));
  EXPECT_EQ(length, 25u);
  EXPECT_EQ(data, before);
  // With three bytes more room the same row is taken.
  data.resize(28, KVT_GLYPH_BITMAP_FILL);
  // 28 bytes needed and 28 available: an exact fit is accepted.
  length = 28;
  EXPECT_TRUE(glyph_compress_bitmap(compressor, data.data(), &length));
  EXPECT_EQ(length, 28u);
  EXPECT_EQ(be_get32(data.data()), 28u | KVT_GLYPH_BITMAP | KVT_GLYPH_COMPRESSED);
  // Shorter than the header, or no compressor: nothing is read.
  length = 17;
  EXPECT_FALSE(glyph_compress_bitmap(compressor, data.data(), &length));
  length = 28;
  EXPECT_FALSE(glyph_compress_bitmap(nullptr, data.data(), &length));
}

}  // namespace
