// The decoder on what the older writer sends and on bytes it must refuse.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "render-user/testing/capture.h"
#include "tools/zekor-dump/zekor_decode.h"

namespace {

// Feeds hand-written bytes to the decoder and compares its listing, or the error it stops with,
// against exact text. commands() decodes a bare run of commands and is told which writer produced
// them, while job() decodes a whole job whose header lines decide that. Both split the listing
// into lines and return it with the result code and the error, so a test checks the result before
// it relies on either.
struct Decoded {
  int result;
  std::vector<std::string> lines;
  ZekorDumpError error;
};

Decoded commands(const std::string& hex, ZekorWriter writer)
{
  Decoded d;
  std::string listing;
  d.result = zekorDump_commands(hex_bytes(hex), writer, {}, &listing, &d.error);
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) d.lines.push_back(line);
  return d;
}

Decoded job(const std::string& text)
{
  Decoded d;
  std::string listing;
  // The string serves as a byte container: converting to unsigned 8-bit values keeps bytes from
  // 0x80 up intact, and zero bytes count like others.
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  d.result = zekorDump_job(bytes, {}, &listing, &d.error);
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) d.lines.push_back(line);
  return d;
}

struct OlderCase {
  // The bytes of one complete command. Spaces just group the operands.
  const char* hex;
  const char* line;
};

// What the spooler-side generator writes, including its forms that the
// user-mode encoder never uses.
const OlderCase kOlder[] = {
    {"4142 0001 0002 0003 0004", "AB left=1 top=2 right=3 bottom=4"},
    {"4164 3F800000", "Ad width=1"},
    // Non-minimal variable-length numbers: 63 in two bytes, 8,191 in three.
    {"4230 0002 803F 00 80BF7F C100", "B0 count=2 deltas=[(63,0),(8191,-128)]"},
    // Values of 0x7FFFFFF and above travel as a single 0.
    {"4230 0001 00 00", "B0 count=1 deltas=[(0,0)]"},
    {"414D 02 01 11223344", "AM space=2 type=1 colour=[17,34,51,68]"},
    {"414D 02 00 112233", "AM space=2 type=0 colour=[17,34,51]"},
    {"416E 00000000 00000000 01 02 3F800000 05", "An x=0 y=0 hatch=1 type=2 colour=[1] style=5"},
    {"4170 3F800000 40000000 02 04 08 0001 0001 01 00000003 010203", "Ap x=1 y=2 space=2 type=4 bits=8 width=1 height=1 kind=1 length=3 pattern=3:010203"},
    {"4256 0001 0002", "BV x=1 y=2"},
    {"4343 0001 0000 0000 0001 0000 0000", "CC a=1 b=0 c=0 d=1 e=0 f=0"},
    {"4442 0001 0000 0000 FFFF 0000 0000", "DB a=1 b=0 c=0 d=-1 e=0 f=0"},
    {"4661 01 43480000", "Fa kind=1 resolution=200"},
    {"444A 00000040 00000080", "DJ from=64 to=128"},
    {"444E 0001 0002", "DN from64=1 to64=2"},
    // Older page start: the size follows unless the renderer sent none.
    {"4563 01 00 41 43520000 43948000", "Ec colour=1 bin=0 paper=65 width=210 height=297"},
    // Older overlay size: whole numbers.
    {"4567 0001 46 3F800000 00000000 00000000 3F800000 00000000 00000000 02 51 000000D2 00000129",
     "Eg length=1 name=\"F\" a=1 b=0 c=0 d=1 e=0 f=0 size=2 paper=81 width=210 height=297"},
    // One glyph inline, then a run of three in position mode 1.
    {"4445 0005 0006 01 0000 0001 00400014 00000000 00000000 0002 0008 01 01 FF81",
     "DE x=5 y=6 flags=1 first=0 glyphs=1 glyphdata=[bitmap:20]"},
    {"4446 0005 0006 01 01 0002 000A 0014 0040000C 00000000 00000000 0040000C 00000000 00000000 0000000C 00000000 00000000",
     "DF x=5 y=6 kind=1 mode=1 count=2 deltas=[10,20] glyphdata=[bitmap:12,bitmap:12,outline:12]"},
    {"4448 00000040 0000000C 00000000 00000000", "DH offset=64 glyphdata=[outline:12]"},
    // Image with the mask before the image data.
    {"4351 0001 0002 0001 0000 0000 0001 0000 0000 0002 0001 02 00 00000001 02 04 01 08 01 00000006 80 010203040506",
     "CQ x=1 y=2 a=1 b=0 c=0 d=1 e=0 f=0 width=2 height=1 mask=2 zero=0 masklength=1 data=2 colour=4 one=1 bits=8 "
     "method=1 length=6 maskdata=1:80 imagedata=6:010203040506"},
    {"4350 0001 0002 0008 0001 01 0001 0000 0000 0001 0000 0000 00000001 FF",
     "CP x=1 y=2 width=8 height=1 mask=1 a=1 b=0 c=0 d=1 e=0 f=0 length=1 maskdata=1:FF"},
};

// Comparing with a one-element vector also proves that the command used up its bytes, since
// leftovers would give another line or an error. In the "B0" row a set high bit means another byte
// follows, and the next bit of the first byte is the sign: C1 00 is minus (1 x 128 + 0) = -128,
// and 80 BF 7F is 63 x 128 + 127 = 8191.
TEST(ZekorDump, ReadsTheOlderWritersForms)
{
  for (const OlderCase& c : kOlder) {
    SCOPED_TRACE(c.line);
    const Decoded d = commands(c.hex, ZekorWriter::older);
    ASSERT_EQ(d.result, 0) << d.error.message;
    EXPECT_EQ(d.lines, std::vector<std::string>{c.line});
  }
  // A page start the renderer gave no size: the next command follows at once.
  const Decoded d = commands("4563 02 01 01 4642", ZekorWriter::older);
  ASSERT_EQ(d.result, 0) << d.error.message;
  EXPECT_EQ(d.lines, (std::vector<std::string>{"Ec colour=2 bin=1 paper=1", "FB"}));
}

struct BadCase {
  const char* hex;
  ZekorWriter writer;
  // Where decoding stopped, counted from the first byte. The message separately names the offset
  // at which the command began.
  std::size_t offset;
  const char* message;
};

// In the first row the opcode and three operands take 2 + 3 x 2 = 8 bytes, so the incomplete
// bottom starts at 8. The overlong "B0" number starts at 4 and its fifth byte, at 8, still
// announces another. A glyph's data size counts its own four bytes, which is why 16 are needed and
// 6 are left from offset 6.
const BadCase kBad[] = {
    {"4142 0001 0002 0003 00", ZekorWriter::newer, 8, "\"AB\" at offset 0x0: bottom needs 2 bytes, 1 left"},
    {"4152 5858", ZekorWriter::newer, 2, "unknown opcode 0x5858 ('XX') at offset 0x2 for the newer writer"},
    {"4152 0000", ZekorWriter::newer, 2, "unknown opcode 0x0000 ('..') at offset 0x2 for the newer writer"},
    // Commands only the older writer sends are unknown in a newer job.
    {"4256 0001 0002", ZekorWriter::newer, 0, "unknown opcode 0x4256 ('BV') at offset 0x0 for the newer writer"},
    {"414D 02 05 00", ZekorWriter::newer, 3, "\"AM\" at offset 0x0: colour value type 5 is not written by this writer"},
    {"4230 0001 8080808080 00", ZekorWriter::newer, 8, "\"B0\" at offset 0x0: variable-length number longer than 5 bytes"},
    {"4448 00000000 00000004", ZekorWriter::newer, 6, "\"DH\" at offset 0x0: glyph 0: data size 4 is below the 8-byte minimum"},
    {"4448 00000000 00000010 0000", ZekorWriter::newer, 6, "\"DH\" at offset 0x0: glyph data needs 16 bytes, 6 left"},
    {"4550 05 6869", ZekorWriter::newer, 3, "\"EP\" at offset 0x0: text needs 5 bytes, 2 left"},
    {"4466 00000000 00000000 02 01 3F000000", ZekorWriter::newer, 12, "\"Df\" at offset 0x0: count is not a whole 16-bit number"},
    {"4563 01 00 41 00000000 00000000", ZekorWriter::older, 5,
     "\"Ec\" at offset 0x0: page size 0 x 0: the writer leaves such a size out"},
};

// The exact offset and text are part of what is tested, so rewording a decoder message means
// changing the table too.
TEST(ZekorDump, StopsWithTheOffsetInsteadOfGuessing)
{
  for (const BadCase& c : kBad) {
    SCOPED_TRACE(c.message);
    const Decoded d = commands(c.hex, c.writer);
    EXPECT_EQ(d.result, -1);
    EXPECT_EQ(d.error.offset, c.offset);
    EXPECT_EQ(d.error.message, c.message);
  }
}

TEST(ZekorDump, OlderJobIsReadByItsHeaderLine)
{
  std::string text = "\x1B%-12345X@PJL COMMENT TIME=10:00:00\n%QZKVT-1.2.9%\n%WINNT-4.0,KVTDRV-1006.1%\n";
  // The explicit lengths keep the zero bytes, at which a plain literal would end. Letters are
  // written as escapes because a hex escape swallows following hex digits.
  text += std::string("\x45\x41\x90", 3);                         // EA
  text += std::string("\x45\x63\x01\x00\x41\x43\x52\x00\x00\x43\x94\x80\x00", 13);  // Ec with size
  text += std::string("\x45\x42", 2);                             // EB
  text += "\x1B%-12345X@PJL EOJ\n";
  // The commands end at "EB" and the trailer starts right behind it, without a line break. The
  // header line with KVTDRV-1006.1 makes the decoder accept the older "Ec" form with a size after
  // paper 65.
  const Decoded d = job(text);
  ASSERT_EQ(d.result, 0) << d.error.message;
  EXPECT_EQ(d.lines, (std::vector<std::string>{"JCL <ESC>%-12345X@PJL COMMENT TIME=10:00:00", "HEADER %QZKVT-1.2.9%",
                                               "HEADER %WINNT-4.0,KVTDRV-1006.1%", "EA params=0x90",
                                               "Ec colour=1 bin=0 paper=65 width=210 height=297", "EB",
                                               "TRAILER <ESC>%-12345X@PJL EOJ"}));
}

TEST(ZekorDump, RefusesMalformedJobs)
{
  struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"@PJL\n%QZKVT-1.5.1%\n%WINNT-5.0,KVTDRV-2000.1%\nEB", "unknown writer \"KVTDRV-2000.1\" at offset 0x13"},
      {"@PJL\n%QZKVT-1.x.1%\n", "malformed header line at offset 0x5"},
      {"@PJL\n%QZKVT-1.5.1%\n%WINNT-5.0%\n", "second header line at offset 0x13 is not \"%...,KVTDRV-...%\""},
      {"@PJL\n%QZKVT-1.5.1%\n%WINNT-5.0,KVTDRV-1010.1%\nEA\x90", "job ends at offset 0x30 without \"EB\""},
      {std::string("@PJL \x01\n", 7), "byte 0x01 at offset 0x5 in job-control text"},
      {"@PJL ENTER\n", "job ends before its text header lines and commands"},
      {std::string("EA\x90", 3), "job ends before its text header lines and commands"},
      {std::string("EA\x00\x01", 4), "byte 0x00 at offset 0x2 in job-control text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Decoded d = job(c.text);
    EXPECT_EQ(d.result, -1);
    EXPECT_EQ(d.error.message, c.message);
  }
}

// "BV" is an unknown opcode for the newer writer, so decoding it proves that the second pair of
// header lines replaced the writer chosen by the first.
TEST(ZekorDump, SecondJobInOneStreamSwitchesWriter)
{
  std::string text = "%QZKVT-1.5.1%\n%WINNT-5.0,KVTDRV-1010.1%\nEB";
  text += "\x1B%-12345X@PJL EOJ\n%QZKVT-1.2.9%\n%WINNT-4.0,KVTDRV-1006.1%\n";
  text += std::string("\x42\x56\x00\x01\x00\x02", 6);  // BV: older only
  // Appended separately because "EB" directly after \x02 in one literal would be read as more hex
  // digits of that escape.
  text += "EB";
  const Decoded d = job(text);
  ASSERT_EQ(d.result, 0) << d.error.message;
  // Two header lines, "EB" and the trailer for the first job, then two header lines, "BV" and "EB"
  // for the second, which needs no trailer.
  ASSERT_EQ(d.lines.size(), 8u);
  EXPECT_EQ(d.lines[6], "BV x=1 y=2");
}

}  // namespace
