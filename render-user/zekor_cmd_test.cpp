// The command writer: what the graphics-state cache drops and what it writes,
// and the integer or float form of each command.
#include "render-user/zekor_cmd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/testing/temp_sysroot.h"
#include "render-user/testing/capture.h"
#include "tools/zekor-dump/zekor_decode.h"

namespace {

// Drives the command writer against a capture stream and compares what it wrote with expected
// commands. A test makes a Writer, calls kvt_ operations on its ctx, then calls lines() or ops(),
// which take the captured bytes and run them through the decoder as the newer writer's output.
// Taking empties the capture, so a check covers just the commands since the previous one, while
// the graphics-state cache lives on until the Writer ends. Most expectations therefore depend on
// the order of the calls before them. Closing the capture makes writes fail, which shows what the
// cache keeps after an error.
struct Writer {
  CaptureStream cap;
  KvtContext* ctx = nullptr;
  // The default version lies above KVT_SEPARATE_TABLE_VERSION, so index-colour tables go out as
  // "AV" unless a test lowers it with kvt_setjobinfo.
  explicit Writer(int use64 = 0, int backUncached = 0, std::uint32_t version = 0x01020009)
  {
    KvtContextSetup setup{cap.stream, use64, backUncached, 4096, version};
    ctx = kvt_createContext(&setup);
    init_cgs(ctx);
  }
  // The destructor body runs before the members are destroyed, so the context is deleted while the
  // stream it points to still exists.
  ~Writer() { kvt_deleteContext(ctx); }
  // The commands written since the last call, one decoded line each.
  std::vector<std::string> lines()
  {
    const auto bytes = cap.take();
    std::string listing;
    ZekorDumpError error;
    // EXPECT is used because the ASSERT macros need a function returning void. After a decoding
    // error the test is marked failed, but the lines gathered so far are still returned.
    EXPECT_EQ(zekorDump_commands(bytes, ZekorWriter::newer, {}, &listing, &error), 0) << error.message;
    std::vector<std::string> out;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Just the opcodes.
  std::vector<std::string> ops()
  {
    std::vector<std::string> out;
    // A listing line starts with its two-letter opcode. Going through lines() means the operands
    // are decoded as well, so a malformed command fails even where a test compares opcodes alone.
    for (const auto& l : lines()) out.push_back(l.substr(0, 2));
    return out;
  }
};

using Ops = std::vector<std::string>;

const std::uint8_t kRed[3] = {0xFF, 0, 0};
const std::uint8_t kBlue[3] = {0, 0, 0xFF};
const std::uint8_t kFormat[3] = {2, 4, 8};
// Three bytes make one pixel of three 8-bit components, which suits the 1 x 1 raster pattern with
// length 3. The 8 x 1 mask pattern needs one bit per pixel, so it uses the first byte.
const std::uint8_t kPixels[3] = {1, 2, 3};

// One row per cached attribute: a value, a second value, and the command.
struct CachedCase {
  const char* op;
  // which is 0 or 1 and selects one of two different values. Value 0 must also differ from the
  // attribute's reset value, or the first call on a new context would be dropped.
  int (*set)(KvtContext*, int which);
};

// Many rows pass w + 1 because 0 is the reset value of some attributes, such as the fill mode.
// Widths 2 and 3 and miter limits 10 and 11 are whole, so both values of a row give the same
// integer opcode. The line style row uses styles 1 and 2, since style 6 is not cached.
const CachedCase kCached[] = {
    {"Aa", [](KvtContext* c, int w) { const float m[6] = {1, 0, 0, 1, static_cast<float>(w), 0}; return kvt_setcoordinate(c, m); }},
    {"AE", [](KvtContext* c, int w) { return kvt_setlinecap(c, static_cast<std::uint8_t>(w + 1)); }},
    {"AF", [](KvtContext* c, int w) { return kvt_setlinejoin(c, static_cast<std::uint8_t>(w + 1)); }},
    {"AI", [](KvtContext* c, int w) { return kvt_setstroke(c, static_cast<std::uint8_t>(w + 1)); }},
    {"AJ", [](KvtContext* c, int w) { return kvt_setfillmode(c, static_cast<std::uint8_t>(w + 1)); }},
    {"AK", [](KvtContext* c, int w) { return kvt_setdrawmode(c, static_cast<std::uint8_t>(w + 1)); }},
    {"AL", [](KvtContext* c, int w) { return kvt_setropmode(c, 1, 0xCC + static_cast<std::uint32_t>(w)); }},
    {"FF", [](KvtContext* c, int w) { return kvt_SetCureDrawMode(c, w, 1); }},
    {"AP", [](KvtContext* c, int w) { return kvt_setrasterpattern(c, POINTL{w, 0}, kFormat, 1, 1, 1, 3, kPixels); }},
    {"AM", [](KvtContext* c, int w) { return kvt_setsolidcolor(c, 2, 4, w ? kBlue : kRed); }},
    {"AQ", [](KvtContext* c, int w) { return kvt_setbackcolor(c, 2, 1, 4, w ? kBlue : kRed); }},
    {"DA", [](KvtContext* c, int w) { return kvt_setfont(c, 3 + w); }},
    {"Db", [](KvtContext* c, int w) { const float m[6] = {12, 0, 0, -12, static_cast<float>(w), 0}; return kvt_setfontscaleF(c, m); }},
    {"FA", [](KvtContext* c, int w) { return kvt_patternres(c, 1, static_cast<std::int16_t>(200 + w)); }},
    {"FH", [](KvtContext* c, int w) { return kvt_setduplex(c, 1, 2 - w); }},
    {"AD", [](KvtContext* c, int w) { return kvt_setlinewidth(c, 2.0f + static_cast<float>(w)); }},
    {"AG", [](KvtContext* c, int w) { return kvt_setlinemiter(c, 10.0f + static_cast<float>(w)); }},
    {"AH", [](KvtContext* c, int w) { return kvt_setlinestyle(c, 1 + w, 0, 0, nullptr); }},
};

// Setting 0, 0, 1, 0 must write the first, third and fourth calls: the cache remembers the last
// value alone, so going back to an earlier one is a change.
TEST(CommandWriterCache, EqualAttributeIsDroppedAndAChangeIsWritten)
{
  for (const CachedCase& c : kCached) {
    SCOPED_TRACE(c.op);
    Writer w;
    ASSERT_EQ(c.set(w.ctx, 0), 0);
    ASSERT_EQ(c.set(w.ctx, 0), 0);
    EXPECT_EQ(w.ops(), Ops{c.op});
    ASSERT_EQ(c.set(w.ctx, 1), 0);
    ASSERT_EQ(c.set(w.ctx, 0), 0);
    EXPECT_EQ(w.ops(), (Ops{c.op, c.op}));
    // With the cache off every repeat is written, and the values still stored.
    EXPECT_EQ(kvt_setCGSMode(w.ctx, 0), 1);
    ASSERT_EQ(c.set(w.ctx, 0), 0);
    EXPECT_EQ(w.ops(), Ops{c.op});
    // The value stored while the cache was off is compared again from here on, so the same value
    // is dropped at once.
    EXPECT_EQ(kvt_setCGSMode(w.ctx, 1), 0);
    ASSERT_EQ(c.set(w.ctx, 0), 0);
    EXPECT_TRUE(w.ops().empty());
  }
}

// The stored value has to describe what the output really contains. If a failed value were stored,
// the retry would be dropped as equal and the command would be missing from the job.
TEST(CommandWriterCache, FailedWriteStoresNothing)
{
  for (const CachedCase& c : kCached) {
    SCOPED_TRACE(c.op);
    Writer w;
    ASSERT_EQ(c.set(w.ctx, 0), 0);
    w.cap.take();
    w.cap.close();
    if (std::string(c.op) == "AH") {
      // A line style is remembered even when its write failed.
      EXPECT_EQ(c.set(w.ctx, 1), -1);
      w.cap.reopen();
      EXPECT_EQ(c.set(w.ctx, 1), 0);
      EXPECT_TRUE(w.ops().empty());
      // The checks below expect the old value to have survived the failure, which does not hold
      // for this row.
      continue;
    }
    EXPECT_EQ(c.set(w.ctx, 1), -1);
    w.cap.reopen();
    // Value 0 being dropped shows it is still the stored one; value 1 being written afterwards
    // shows the failed call left no trace.
    ASSERT_EQ(c.set(w.ctx, 0), 0);
    EXPECT_TRUE(w.ops().empty()) << "the failed value must not have replaced the stored one";
    ASSERT_EQ(c.set(w.ctx, 1), 0);
    EXPECT_EQ(w.ops(), Ops{c.op});
  }
}

// An attribute set to 0 on a new context is dropped or written depending on its reset value.
// Changing a reset value in the cache therefore changes which commands a page starts with.
TEST(CommandWriterCache, ResetValuesDecideTheFirstWrite)
{
  Writer w;
  // Reset values: fill mode 0 (dropped), line join -1 (written).
  EXPECT_EQ(kvt_setfillmode(w.ctx, 0), 0);
  EXPECT_EQ(kvt_setdrawmode(w.ctx, 0), 0);
  EXPECT_EQ(kvt_setlinewidth(w.ctx, 0.0f), 0);
  EXPECT_TRUE(w.ops().empty());
  // None of these six has a reset state equal to the zeros passed here, so the first call is
  // written even though its arguments are zero.
  EXPECT_EQ(kvt_setlinejoin(w.ctx, 0), 0);
  EXPECT_EQ(kvt_setlinecap(w.ctx, 0), 0);
  EXPECT_EQ(kvt_setstroke(w.ctx, 0), 0);
  EXPECT_EQ(kvt_setlinemiter(w.ctx, 0.0f), 0);
  EXPECT_EQ(kvt_setlinestyle(w.ctx, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(kvt_SetCureDrawMode(w.ctx, 0, 0), 0);
  EXPECT_EQ(w.ops(), (Ops{"AF", "AE", "AI", "AG", "AH", "FF"}));
}

TEST(CommandWriterCache, PageResetForgetsDrawingStateButKeepsTheRopValue)
{
  Writer w;
  kvt_setlinecap(w.ctx, 2);
  // Kind 0 matters here: the reset puts the kind back to 0, so a pair stored with another kind
  // would no longer compare equal and "AL" would be written again.
  kvt_setropmode(w.ctx, 0, 13);
  kvt_setfont(w.ctx, 7);
  w.cap.take();
  kvt_initContext(w.ctx, 1, 0);  // font part kept across pages
  init_cgs(w.ctx);
  kvt_setlinecap(w.ctx, 2);
  kvt_setropmode(w.ctx, 0, 13);  // kind reset to 0, value kept: equal
  kvt_setfont(w.ctx, 7);
  EXPECT_EQ(w.ops(), Ops{"AE"});
  // With resetPerPage set to 1 the font number is forgotten too, so the same font 7 that was
  // dropped above is now written.
  kvt_initContext(w.ctx, 1, 1);
  init_cgs(w.ctx);
  kvt_setfont(w.ctx, 7);
  EXPECT_EQ(w.ops(), Ops{"DA"});
}

// Solid colour and patterns replace one another as the current paint, so writing one must clear
// the cached other. Otherwise the second "AP" or "AM" would be dropped as a repeat and drawing
// would go on with the wrong paint.
TEST(CommandWriterCache, PatternsAndSolidColourForgetEachOther)
{
  Writer w;
  kvt_setrasterpattern(w.ctx, POINTL{0, 0}, kFormat, 1, 1, 1, 3, kPixels);
  kvt_setsolidcolor(w.ctx, 2, 4, kRed);
  kvt_setrasterpattern(w.ctx, POINTL{0, 0}, kFormat, 1, 1, 1, 3, kPixels);
  kvt_setsolidcolor(w.ctx, 2, 4, kRed);
  EXPECT_EQ(w.ops(), (Ops{"AP", "AM", "AP", "AM"}));
  // Hatch and mask patterns are not cached themselves, yet they still clear the solid colour,
  // which is why the same red is written after each of them.
  kvt_sethatchpattern(w.ctx, POINTL{0, 0}, 1, 4, kRed, 2);
  kvt_setsolidcolor(w.ctx, 2, 4, kRed);
  kvt_setmaskpattern(w.ctx, POINTL{0, 0}, 2, 4, kRed, 8, 1, kPixels);
  kvt_setsolidcolor(w.ctx, 2, 4, kRed);
  EXPECT_EQ(w.ops(), (Ops{"AN", "AM", "AO", "AM"}));
  // A grey and the same RGB triple pack alike only when the types agree.
  const std::uint8_t grey[1] = {0x80}, rgbGrey[3] = {0x80, 0x80, 0x80};
  // Three calls give two commands: grey 0x80 with type 3, then 0x80 three times with type 4, which
  // differs by type. The last call repeats that type and colour and is dropped.
  kvt_setsolidcolor(w.ctx, 2, 3, grey);
  kvt_setsolidcolor(w.ctx, 2, 4, rgbGrey);
  kvt_setsolidcolor(w.ctx, 2, 4, rgbGrey);
  EXPECT_EQ(w.ops(), (Ops{"AM", "AM"}));
}

// One stamp call emits two commands, "AQ" with mode 2 and then "AO". The first overwrites the
// cached back colour, so the red set before the stamp has to be written again after it.
TEST(CommandWriterCache, StampPatternReplacesTheCachedBackColour)
{
  Writer w;
  kvt_setbackcolor(w.ctx, 2, 1, 4, kRed);
  kvt_setstamppattern(w.ctx, 2, kBlue);
  kvt_setbackcolor(w.ctx, 2, 1, 4, kRed);
  const auto lines = w.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "AQ space=2 mode=2 type=4 colour=[0,0,255]");
  EXPECT_EQ(lines[2], "AO x=0 y=0 space=2 type=4 colour=[0,0,255] depth=1 width=8 height=8 mask=8:BBBBEEEEBBBBEEEE");
  EXPECT_EQ(lines[3].substr(0, 2), "AQ");
}

TEST(CommandWriterCache, UncachedBackColourIsAlwaysWritten)
{
  Writer w(0, 1);
  kvt_setbackcolor(w.ctx, 2, 1, 4, kRed);
  kvt_setbackcolor(w.ctx, 2, 1, 4, kRed);
  EXPECT_EQ(w.ops(), (Ops{"AQ", "AQ"}));
  EXPECT_EQ(kvt_hasGlyphMemory(w.ctx), 0);  // setting 1343 also turns glyph memory off
}

// Six calls give five lines, because just the second style 2 call is dropped. A dash of 1.5 has no
// integer form and turns the whole command into "Ah".
TEST(CommandWriterCache, UserDashIsNeverCached)
{
  Writer w;
  const float dashes[2] = {4, 8};
  kvt_setlinestyle(w.ctx, 6, 0, 2, dashes);
  kvt_setlinestyle(w.ctx, 6, 0, 2, dashes);
  kvt_setlinestyle(w.ctx, 2, 0, 0, nullptr);
  kvt_setlinestyle(w.ctx, 2, 0, 0, nullptr);
  const float half[1] = {1.5f};
  kvt_setlinestyle(w.ctx, 6, 0, 1, half);
  const std::int32_t longDash[1] = {3};
  kvt_setlinestyleL(w.ctx, 6, 1, 1, longDash);
  const auto lines = w.lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "AH style=6 offset=0 count=2 dashes=[4,8]");
  EXPECT_EQ(lines[1], lines[0]);
  EXPECT_EQ(lines[2], "AH style=2");
  EXPECT_EQ(lines[3], "Ah style=6 offset=0 count=1 dashes=[1.5]");
  EXPECT_EQ(lines[4], "AH style=6 offset=1 count=1 dashes=[3]");
}

// The last call repeats kind 1 and is dropped, so the writes for kind 2 did not touch its slot.
// Kind 3 is dropped because it finds 200 already stored by kind 2.
TEST(CommandWriterCache, PatternResolutionKeepsKindOneApart)
{
  Writer w;
  kvt_patternres(w.ctx, 1, 200);
  kvt_patternres(w.ctx, 2, 200);
  kvt_patternres(w.ctx, 3, 200);  // shares the slot of kind 2
  kvt_patternres(w.ctx, 1, 200);
  EXPECT_EQ(w.ops(), (Ops{"FA", "FA"}));
}

// Registering puts a matrix into the cache without emitting anything, and kvt_getcoordinate reads
// it back from there. The output must already have that matrix in effect, because the following
// kvt_setcoordinate is dropped.
TEST(CommandWriterCache, RegisteredMatrixIsNotWrittenAgain)
{
  Writer w;
  const float m[6] = {2, 0, 0, 2, 10, 10};
  _regist_Ctm_ToCGS(w.ctx, m);
  kvt_setcoordinate(w.ctx, m);
  EXPECT_TRUE(w.ops().empty());
  float out[6];
  kvt_getcoordinate(w.ctx, out);
  EXPECT_EQ(out[4], 10.0f);
}

TEST(CommandWriterCache, IndexColourTableGoesOutOnceAsAV)
{
  Writer w;
  const std::uint8_t table[6] = {0, 0, 0, 255, 255, 255};
  KvtImageDesc d{};
  d.width = 2;
  d.height = 1;
  d.maskKind = 1;
  d.dataKind = 2;
  d.colorType = 11;
  d.tableKind = 8;
  d.entryCount = 2;
  // Two entries of three bytes each.
  d.tableBytes = 6;
  d.table = table;
  d.bitsPerComponent = 8;
  d.compression = 1;
  // Two pixels of 8 bits in one row. The decoder reads this many bytes as part of the image
  // command, so kvt_writeimagedata must supply them before lines() is called.
  d.dataLength = 2;
  ASSERT_EQ(kvt_drawimageF(w.ctx, &d), 0);
  EXPECT_EQ(d.colorType, 11);  // restored for the caller
  kvt_writeimagedata(w.ctx, "\x00\x01", 2);
  // The table equals the cached one, so this image goes out without a second "AV". Its header
  // still carries colour 15 in place of 11.
  ASSERT_EQ(kvt_drawimageF(w.ctx, &d), 0);
  kvt_writeimagedata(w.ctx, "\x01\x00", 2);
  auto lines = w.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "AV type=11 kind=8 entries=2 bytes=6 table=6:000000FFFFFF");
  EXPECT_NE(lines[1].find(" colour=15 one=1 bits=8 method=1 length=2 imagedata=2:0001"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find(" colour=15 "), std::string::npos);
  // Up to version 0x0101FFFF the table stays in the image header.
  kvt_setjobinfo(w.ctx, 0x0101FFFF);
  ASSERT_EQ(kvt_drawimageF(w.ctx, &d), 0);
  kvt_writeimagedata(w.ctx, "\x01\x00", 2);
  lines = w.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" colour=11 tablekind=8 entries=2 tablebytes=6 table=6:000000FFFFFF"), std::string::npos);
}

TEST(CommandWriterForms, IntegerFormOnlyWhenEveryValueQualifies)
{
  Writer w;
  // One coordinate outside -32768 to 32767 moves the whole box to the float form: 40000 here,
  // -32769 in wide. Both limits themselves still fit, as small shows.
  const RECTL box{0, 0, 100, 40000};
  kvt_drawrect(w.ctx, &box);
  const RECTL small{0, -32768, 32767, 10};
  kvt_clipbox(w.ctx, &small);
  const RECTL wide{0, -32769, 5, 10};
  kvt_clipbox(w.ctx, &wide);
  kvt_setlinewidth(w.ctx, 1.5f);
  kvt_setlinewidth(w.ctx, 2.0f);
  // The miter limit has a narrower integer range than the coordinates: 127 still goes as "AG", 128
  // as "Ag".
  kvt_setlinemiter(w.ctx, 127.0f);
  kvt_setlinemiter(w.ctx, 128.0f);
  EXPECT_EQ(w.ops(), (Ops{"Cg", "AB", "Ab", "Ad", "AD", "AG", "Ag"}));
  // 28.4 boxes: whole device units go as "CG" shifted right by 4.
  const RECTL fix{16, 32, 160, -16};
  kvt_drawboxFX(w.ctx, &fix);
  const RECTL frac{8, 32, 160, -16};
  kvt_drawboxFX(w.ctx, &frac);
  auto lines = w.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "CG left=1 top=2 right=10 bottom=-1");
  EXPECT_EQ(lines[1], "Cg left=0.5 top=2 right=10 bottom=-1");
  // The force-float flag takes the float form everywhere.
  w.ctx->forceFloat = 1;
  kvt_drawboxFX(w.ctx, &fix);
  kvt_clipbox(w.ctx, &small);
  kvt_setlinewidth(w.ctx, 3.0f);
  kvt_showfont(w.ctx, 1, 2, 64);
  EXPECT_EQ(w.ops(), (Ops{"Cg", "Ab", "Ad", "Di"}));
}

TEST(CommandWriterForms, LineToIsRelativeOnlyFromAKnownPoint)
{
  Writer w;
  const POINTL start{160, 160};  // 28.4: device (10, 10)
  // The points are (20,10) and (20,-100) in device units. A delta counts from the point before it,
  // so from (10,10) they become (10,0) and (0,-110). Closing the path makes the current point
  // unknown, which forces the absolute "BP"; that in turn sets it to (20,-100) for the next call.
  const POINTL pts[2] = {{320, 160}, {320, -1600}};
  kvt_moveto(w.ctx, start);
  kvt_lineto(w.ctx, 2, pts);
  kvt_closepath(w.ctx);
  kvt_lineto(w.ctx, 2, pts);
  kvt_lineto(w.ctx, 2, pts);
  auto lines = w.lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "BB x=10 y=10");
  EXPECT_EQ(lines[1], "B0 count=2 deltas=[(10,0),(0,-110)]");
  EXPECT_EQ(lines[2], "BC");
  EXPECT_EQ(lines[3], "BP count=2 points=[(20,10),(20,-100)]");
  EXPECT_EQ(lines[4], "B0 count=2 deltas=[(0,110),(0,-110)]");
  // A difference beyond 16 bits, or a fraction, takes another form.
  const POINTL far[1] = {{0x7FFF0, 0}};
  const POINTL back[1] = {{-0x7FFF0, 0}};
  // From (20,-100) to (32767,0) the delta is (32747,100), which fits. The way back to -32767 is
  // -65534 and does not, so absolute points are sent.
  kvt_lineto(w.ctx, 1, far);
  kvt_lineto(w.ctx, 1, back);
  const POINTL frac[1] = {{8, 0}};
  kvt_lineto(w.ctx, 1, frac);
  kvt_lineto(w.ctx, 1, far);
  EXPECT_EQ(w.ops(), (Ops{"B0", "BP", "Bp", "BP"}));
  // A float move leaves the current point unknown.
  kvt_moveto(w.ctx, POINTL{8, 8});
  kvt_lineto(w.ctx, 1, pts);
  kvt_drawpath(w.ctx);
  kvt_lineto(w.ctx, 1, pts);
  const POINTL curve[3] = {{16, 16}, {32, 32}, {48, 48}};
  // A curve in whole units leaves the current point known at its end, (3,3), so the line after it
  // is relative again. Drawing the path, in contrast, forgets the point.
  kvt_curveto(w.ctx, 1, curve);
  kvt_lineto(w.ctx, 1, pts);
  EXPECT_EQ(w.ops(), (Ops{"Bb", "BP", "BD", "BP", "BU", "B0"}));
}

TEST(CommandWriterForms, GlyphOffsetsIn64ByteUnits)
{
  Writer w(1);
  // 0x3FFFC0 divided by 64 is 0xFFFF, the largest unit count a 16-bit field holds. One byte more
  // is refused with -1 and leaves nothing in the stream.
  EXPECT_EQ(kvt_downloadfont(w.ctx, 0x3FFFC0), 0);
  EXPECT_EQ(kvt_showfont(w.ctx, 1, 2, 0x3FFFC0), 0);
  EXPECT_EQ(kvt_showfont(w.ctx, 1.5f, 2, 0x3FFFC0), 0);
  EXPECT_EQ(kvt_downloadfont(w.ctx, 0x3FFFC1), -1);
  EXPECT_EQ(kvt_showfont(w.ctx, 1, 2, 0x3FFFC1), -1);
  std::vector<std::uint8_t> bytes = w.cap.take();
  // The downloaded glyph's data would follow "DL"; check the bytes directly.
  EXPECT_EQ(bytes_hex(bytes), bytes_hex(hex_bytes("444C FFFF 444D 0001 0002 FFFF 446D 3FC00000 40000000 FFFF")));
  Writer plain;
  kvt_showfont(plain.ctx, 1, 2, 0x3FFFC1);
  kvt_showfont(plain.ctx, 1, 2.25f, 64);
  auto lines = plain.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "DI x=1 y=2 offset=4194241");
  EXPECT_EQ(lines[1], "Di x=1 y=2.25 offset=64");
}

TEST(CommandWriterForms, PageInitRoundsToTenths)
{
  Writer w;
  // Sizes are rounded to tenths: 209.96 becomes 2100 tenths, sent as 210, and 297.04 becomes 2970,
  // sent as 297. Paper 'Q' carries the size, while for 'A' the same arguments are left out.
  kvt_pageinit(w.ctx, 1, 0, 'Q', 209.96f, 297.04f);
  kvt_pageinit(w.ctx, 1, 0, 'A', 209.96f, 297.04f);
  kvt_startjob(w.ctx, 2, 1, 1);
  auto lines = w.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Ec colour=1 bin=0 paper=81 width=210 height=297");
  EXPECT_EQ(lines[1], "Ec colour=1 bin=0 paper=65");
  EXPECT_EQ(lines[2], "EA params=0x91");
  // A size that is no number, or beyond 32 bits in tenths, is refused.
  EXPECT_EQ(kvt_pageinit(w.ctx, 1, 0, 'Q', std::nanf(""), 297), -1);
  // 3.0e9 is 3.0e10 in tenths, more than 32 bits hold.
  EXPECT_EQ(kvt_pageinit(w.ctx, 1, 0, 'Q', 3.0e9f, 297), -1);
  EXPECT_TRUE(w.ops().empty());
}

TEST(CommandWriterForms, DrawDataTakesTheIntegerFormForWholePositions)
{
  Writer w;
  const float first[1] = {0}, second[1] = {5};
  kvt_drawdata(w.ctx, false, 10, 20, 3, 1, first, second, 0);
  kvt_drawdata(w.ctx, false, 10.5f, 20, 3, 1, first, second, 0);
  auto lines = w.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "DE x=10 y=20 flags=3 first=0 second=5 glyphs=0 glyphdata=[]");
  EXPECT_EQ(lines[1], "De x=10.5 y=20 flags=3 first=0 second=5 glyphs=0 glyphdata=[]");
  // List values without a 16-bit form go as 0 in the integer form.
  const float odd[2] = {std::nanf(""), 70000.0f};
  // The position alone selects the form, so these list values do not force the float one. The NaN
  // becomes 0, and 70000 keeps its low 16 bits, 70000 - 65536 = 4464.
  kvt_drawdata(w.ctx, true, 1, 2, 1, 2, odd, nullptr, 0);
  lines = w.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "DF x=1 y=2 kind=2 flags=1 count=2 first=[0,4464] glyphs=0 glyphdata=[]");
}

TEST(CommandWriterForms, FormNamesStopAtTheirFirstZero)
{
  TempSysroot root;
  char probe[4];
  if (WideCharToMultiByte(CP_ACP, 0, u"A", 1, probe, sizeof probe, nullptr, nullptr) != 1)
    GTEST_SKIP() << "the stand-in has no code-page conversion yet";
  Writer w;
  ASSERT_EQ(kvt_formdeclaration(w.ctx, u"LOGO\0XX", 7), 0);
  // The name has ten characters but the count is 9, so the count ends it where no zero comes
  // first.
  ASSERT_EQ(kvt_formregister_begin(w.ctx, u"ABCDEFGHIJ", 9), 0);
  const float m[6] = {1, 0, 0, 1, 0, 0};
  ASSERT_EQ(kvt_formoverlayF(w.ctx, u"LOGO", 4, m, 2, 'Q', 2100, 2970), 0);
  auto lines = w.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "EH kind=1 length=4 name=\"LOGO\"");
  EXPECT_EQ(lines[1], "EE length=9 name=\"ABCDEFGHI\"");
  EXPECT_EQ(lines[2], "Eg length=4 name=\"LOGO\" a=1 b=0 c=0 d=1 e=0 f=0 size=2 paper=81 width=210 height=297");
}

}  // namespace

// Raw data travels with a 16-bit length: a longer block is refused whole
// rather than cut to its low 16 bits.
TEST(CommandWriterForms, PutDataRefusesLengthsBeyond16Bits)
{
  Writer w;
  std::vector<std::uint8_t> block(0x10001, 0x5A);
  // The block goes out as it is, with no header, so the size is compared directly instead of
  // decoding the bytes.
  EXPECT_EQ(_PutData(w.ctx, 2000, block.data()), 0);
  EXPECT_EQ(w.cap.take().size(), 2000u);
  // 0x10001 used to go out as its low bits: one byte.
  EXPECT_EQ(_PutData(w.ctx, 0x10001, block.data()), -1);
  // The smallest refused length. Its low 16 bits are 0, so a shortened write would send nothing
  // and still look successful.
  EXPECT_EQ(_PutData(w.ctx, 0x10000, block.data()), -1);
  EXPECT_TRUE(w.cap.take().empty());
}
