// The record emitter, the operand forms and the record writers, read back
// through the decoder from a spooler job of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings/ddm_value.h"
#include "platform/base/fault.h"
#include "platform/base/winerror.h"
#include "render-kernel/kvt_ctrl.h"
#include "render-kernel/kvt_draw.h"
#include "render-kernel/kvt_emit.h"
#include "render-kernel/kvt_operand.h"
#include "render-kernel/kvt_path.h"
#include "render-kernel/testing/kvt_fixture.h"
#include "tools/kvt-dump/kvt_decode.h"

namespace {

// GoogleTest builds a new fixture object for each test, so the buffered count, the current point,
// the image-link flag and the page-store state do not carry over between tests. A test calls the
// record writers on pdev() and then compares the spooled result, as raw bytes or as the decoder's
// text.
class KvtRecords : public ::testing::Test {
 protected:
  // The printer must be installed first, because the sink takes its name. A failed ASSERT in SetUp
  // makes GoogleTest skip the test body, so no test goes on with a null sink_.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(kvtTest_InstallSamplePrinter(&printer_, &error)) << error;
    sink_ = std::make_unique<KvtRecordSink>(printer_.name);
    // The devmode's print quality scales cosmetic dashes.
    pdev()->job.devmode.kvt.dm.dmPrintQuality = 600;
  }
  PDEV* pdev() { return sink_->pdev(); }
  // The result includes what was still in the output buffer. The tests call this once, directly or
  // through Listing(), after their last write and their last look at the PDEV.
  std::vector<BYTE> Bytes() { return sink_->finish(); }
  std::string Listing() { return kvtDump_listing(Bytes()); }

  // Members are destroyed in reverse order, so the sink goes first, then the printer, and the root
  // that was there before both goes last.
  TempSysroot root_;
  ZkTestPrinter printer_;
  std::unique_ptr<KvtRecordSink> sink_;
};

TEST_F(KvtRecords, SmallWritesCollectInTheBufferLargeOnesGoOutDirectly) {
  // One byte more than the 4,096-byte output buffer holds, so the second write below cannot be
  // buffered whole.
  std::vector<BYTE> data(4097, 0xAB);
  ASSERT_TRUE(pswrite(pdev(), data.data(), 1024));
  EXPECT_EQ(pdev()->out.count, 1024u);  // buffered
  ASSERT_TRUE(psflush(pdev()));
  EXPECT_EQ(pdev()->out.count, 0u);
  // Into an empty buffer: one piece of 4,096 goes out, one byte stays.
  ASSERT_TRUE(pswrite(pdev(), data.data(), 4097));
  // The remainder of 1 is not above KVT_DIRECT_WRITE_MIN (1,024), so it waits in the buffer
  // instead of going out directly.
  EXPECT_EQ(pdev()->out.count, 1u);
  // The total is right only if the byte left in the buffer is delivered too when the sink
  // finishes.
  EXPECT_EQ(Bytes().size(), 1024u + 4097u);
}

TEST_F(KvtRecords, AFailedWriteBreaksTheOutputForGood) {
  std::vector<BYTE> data(100, 1);
  ASSERT_TRUE(pswrite(pdev(), data.data(), 100));
  ASSERT_TRUE(psflush(pdev()));
  // The fault hits the spooler call, not the emitter. The next pswrite of 100 bytes still succeeds
  // because it only fills the buffer, and the error first shows in psflush.
  zk_fault_set("WritePrinter", ERROR_WRITE_FAULT);
  ASSERT_TRUE(pswrite(pdev(), data.data(), 100));
  EXPECT_FALSE(psflush(pdev()));
  EXPECT_TRUE(kvt_IsBroken(pdev()));
  // Later writes send nothing, even when the spooler would take them.
  EXPECT_FALSE(pswrite(pdev(), data.data(), 100));
  // A record writer reports the broken output as well, so callers may test either its result or
  // kvt_IsBroken.
  EXPECT_FALSE(kvt_clip(pdev()));
  EXPECT_TRUE(psflush(pdev()));  // nothing to flush for a broken output
  // Only the first 100 bytes arrived. The 100 that failed are not sent again, and the later writes
  // add nothing.
  EXPECT_EQ(Bytes().size(), 100u);
}

TEST_F(KvtRecords, AShortWriteBreaksTheOutputToo) {
  std::vector<BYTE> data(3000, 1);
  // Here the spooler call succeeds but takes fewer bytes than it was given, which must count as a
  // failure, since the record stream would otherwise have a hole in it.
  zk_fault_set("WritePrinter:short", 0);
  ASSERT_TRUE(pswrite(pdev(), data.data(), 3000));
  // The first 3,000 bytes fit in the buffer. With 3,000 more the total is 6,000, above 4,096, so
  // this call has to write and meets the fault.
  EXPECT_FALSE(pswrite(pdev(), data.data(), 3000));
  EXPECT_TRUE(kvt_IsBroken(pdev()));
}

// A record starts with two opcode bytes and a four-byte payload length, lowest byte first. The
// length does not count these six bytes, so it is 0 here.
TEST_F(KvtRecords, ARecordWithoutPayloadIsSixBytes) {
  ASSERT_TRUE(kvt_newpath(pdev()));
  EXPECT_EQ(Bytes(), (std::vector<BYTE>{'B', 'A', 0, 0, 0, 0}));
}

// The short records carry 16-bit integers, so a value may use them only if it is whole and lies
// from -32,768 to 32,767. One unfit value sends the whole run to the float form. These checks need
// no PDEV, hence plain TEST.
TEST(KvtOperands, ChecksTakeTheShortFormOnlyForWhole16BitValues) {
  struct Case {
    float value;
    bool whole;
  };
  const Case floats[] = {{0, true},       {32767, true}, {-32768, true}, {32768, false},
                         {-32769, false}, {1.5f, false}, {2.0f, true},   {-0.25f, false}};
  for (const Case& c : floats) EXPECT_EQ(CheckFloatParam(&c.value, 1), c.whole) << c.value;
  // The points are in 28.4, where 16 is one unit: {16, 32} is (1, 2), while 17 is one and a
  // sixteenth and so not whole. The range applies after the division by 16.
  const POINTFIX fix[] = {{16, 32}, {32767 * 16, -32768 * 16}, {17, 0}, {32768 * 16, 0}};
  const bool fixWhole[] = {true, true, false, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CheckPointfixParam(&fix[i], 1), fixWhole[i]) << i;
  // An empty run has no value that could fail, so it passes.
  EXPECT_TRUE(CheckPointfixParam(fix, 0));
  // The box is judged by centre and radius as well: a width of 10 gives 5 and 5, a width of 11
  // gives 5.5. The box 65,534 wide would have a centre and radius of 32,767, yet it is refused
  // too, so fitting halves alone are not enough.
  const float ellipses[][4] = {{0, 0, 10, 20}, {0, 0, 11, 20}, {0, 0, 65534, 2}, {0, 0, 65536, 2}};
  const bool ellipseShort[] = {true, false, false, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CheckEllipseParam(ellipses[i]), ellipseShort[i]) << i;
  RECTL rects[] = {{0, 0, 32767, 10}, {0, 0, 32768, 10}};
  EXPECT_TRUE(CheckRectlParam(&rects[0], 1));
  // The count covers both rectangles, and the 32,768 in the second one decides for the pair.
  EXPECT_FALSE(CheckRectlParam(rects, 2));
}

// The value is stored as sign and magnitude, highest bits first. The first byte holds a
// continuation bit (0x80), the sign (0x40) and six bits; each later byte holds a continuation bit
// and seven bits. 8190 is 63 * 128 + 126, hence BF 7E. A magnitude that would fill all the bits of
// a length moves to the next one, so 63 takes two bytes. Beyond 0x7FFFFFE in magnitude the result
// is a single zero byte, so callers must check the range first.
TEST(KvtOperands, VariableLengthIntegers) {
  struct Case {
    LONG value;
    std::vector<BYTE> bytes;
  };
  const Case cases[] = {
      {0, {0x00}},
      {62, {0x3E}},
      {-1, {0x41}},
      {-62, {0x7E}},
      {63, {0x80, 0x3F}},
      {-63, {0xC0, 0x3F}},
      {8190, {0xBF, 0x7E}},
      {8191, {0x80, 0xBF, 0x7F}},
      {0xFFFFE, {0xBF, 0xFF, 0x7E}},
      {0xFFFFF, {0x80, 0xBF, 0xFF, 0x7F}},
      {-0xFFFFF, {0xC0, 0xBF, 0xFF, 0x7F}},
      {0x7FFFFFE, {0xBF, 0xFF, 0xFF, 0x7E}},
      {0x7FFFFFF, {0x00}},
      {0x7FFFFFFF, {0x00}},
      {static_cast<LONG>(0x80000000u), {0x00}},
  };
  for (const Case& c : cases) {
    // The filler shows that bytes past the encoded length are cleared. The function writes all
    // four, so a caller's buffer needs room for four even when the value takes one.
    BYTE buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    DWORD n = 0;
    LONG2VariableLength(buf, c.value, &n);
    EXPECT_EQ(std::vector<BYTE>(buf, buf + n), c.bytes) << c.value;
    for (DWORD i = n; i < 4; ++i) EXPECT_EQ(buf[i], 0) << c.value;
  }
}

// A mix holds one code in its low byte and another in the next byte, and each is translated by
// itself. Both directions are checked for all sixteen codes with the same code in both bytes.
TEST(KvtOperands, MixAndRasterOperationCodes) {
  const std::pair<DWORD, BYTE> table[] = {{16, 0xFF}, {1, 0x00},  {2, 0x05},  {3, 0x0A}, {4, 0x0F},  {5, 0x50},
                                          {6, 0x55},  {7, 0x5A},  {8, 0x5F},  {9, 0xA0}, {10, 0xA5}, {11, 0xAA},
                                          {12, 0xAF}, {13, 0xF0}, {14, 0xF5}, {15, 0xFA}};
  for (auto [mix, rop] : table) {
    EXPECT_EQ(MixToRop4(mix | (mix << 8)), (static_cast<DWORD>(rop) << 8) | rop) << mix;
    EXPECT_EQ(Rop4ToMix((static_cast<DWORD>(rop) << 8) | rop), mix | (mix << 8)) << mix;
  }
  // Unequal halves show that the bytes keep their places: the low 0x0D (13) becomes F0 and the
  // high 0x0B (11) becomes AA.
  EXPECT_EQ(MixToRop4(0x0B0D), 0xAAF0u);
  EXPECT_EQ(Rop4ToMix(0xCCCC), (13u << 8) | 13u);  // a code that is no mix copies
  EXPECT_EQ(KVTBGR2ULONG(std::vector<BYTE>{0x33, 0x22, 0x11}.data()), 0x112233u);
  EXPECT_EQ(BgrRop2Bgr(0x123456, 1), 0u);
  // Mix 4 inverts the colour within its 24 bits, and the top byte stays 0.
  EXPECT_EQ(BgrRop2Bgr(0x123456, 4), 0xEDCBA9u);
  EXPECT_EQ(BgrRop2Bgr(0x123456, 16), 0xFFFFFFu);
  EXPECT_EQ(BgrRop2Bgr(0x123456, 13), 0x123456u);
}

// The listing is compared whole, so a missing, extra or reordered record fails as surely as a
// wrong field.
TEST_F(KvtRecords, DrawingRecordsCarryTheirFieldsByte_for_Byte) {
  PDEV* p = pdev();
  const float box[4] = {1.5f, 2, 3, 4};
  // 70,000 comes back as 70,000 - 65,536 = 4,464. The short writer does not check its range, so
  // callers choose between it and kvt_clipboxF with the operand checks.
  kvt_clipbox(p, {-5, 6, 70000, 8});  // the low 16 bits of each value
  kvt_clipboxF(p, box);
  kvt_setlinewidth(p, 3);
  kvt_setlinewidthF(p, 0.5f);
  // The engine's cap and join constants are not the record's codes: round, square and butt become
  // 2, 3 and 1.
  kvt_setlinecap(p, ENDCAP_ROUND);
  kvt_setlinecap(p, ENDCAP_SQUARE);
  kvt_setlinecap(p, ENDCAP_BUTT);
  kvt_setlinejoin(p, JOIN_BEVEL);
  kvt_setfillmode(p, FP_ALTERNATEMODE);
  kvt_setropmode(p, KVT_ROP_TERNARY, 0xCC);
  kvt_setsolidcolor(p, 1, KVT_OBJ_BRUSH, 0x00112233);
  kvt_setbackcolor(p, KVT_OBJ_PEN, 2, 0x00ABCDEF);
  kvt_sethatchpattern(p, {-1, 2}, KVT_OBJ_BRUSH, 0xFF, 4);
  // Mask rows are packed bits, one byte for each row of eight pixels. The raster pattern below
  // takes three bytes a pixel, so 2 x 1 pixels need six.
  const BYTE rows[2] = {0xAA, 0x55};
  kvt_setmaskpattern(p, {0, 0}, KVT_OBJ_BRUSH, 0, 8, 2, rows);
  const BYTE pixels[6] = {1, 2, 3, 4, 5, 6};
  kvt_setrasterpattern(p, {1, 1}, KVT_OBJ_BRUSH, 2, 1, pixels);
  EXPECT_EQ(Listing(),
            "AB clipbox left=-5 top=6 right=4464 bottom=8\n"
            "Ab clipboxF left=1.5 top=2 right=3 bottom=4\n"
            "AD linewidth width=3\n"
            "Ad linewidthF width=0.5\n"
            "AE linecap cap=2\n"
            "AE linecap cap=3\n"
            "AE linecap cap=1\n"
            "AF linejoin join=3\n"
            "AJ fillmode mode=1\n"
            "AL ropmode kind=2 code=204\n"
            "AM solidcolor kind=1 object=2 color=0x112233\n"
            "AQ backcolor object=1 mode=2 color=0xABCDEF\n"
            "AN hatchpattern x=-1 y=2 object=2 color=0x0000FF hatch=4\n"
            "AO maskpattern x=0 y=0 object=2 color=0x000000 width=8 height=2 rows=AA55\n"
            "AP rasterpattern x=1 y=1 object=2 width=2 height=1 pixels=010203040506\n");
}

TEST_F(KvtRecords, ColourBytesGoLowestFirst) {
  kvt_setsolidcolor(pdev(), 1, KVT_OBJ_PEN, 0x00112233);
  std::vector<BYTE> b = Bytes();
  // Six header bytes and seven of payload.
  ASSERT_EQ(b.size(), 13u);
  EXPECT_EQ(std::vector<BYTE>(b.begin() + 6, b.end()), (std::vector<BYTE>{1, 1, 4, 0x33, 0x22, 0x11, 0x00}));
}

TEST_F(KvtRecords, CosmeticDashesScaleWithTheResolution) {
  const LONG dashes[3] = {2, 1, 3};
  kvt_setlinestyle(pdev(), 3, dashes, 1, 0);                           // 0x01D3 = 0 counts as 24: x 24 at 600 dpi
  kvt_setlinestyle(pdev(), 3, dashes, 1, LA_GEOMETRIC);                // no scale
  // A line that starts with a gap has its last dash moved to the front, and the offset grows by
  // that dash to skip it: 2,1,3 with offset 1 becomes 3,2,1 with offset 3 + 1 = 4. The other
  // dashes keep their order, so this is a rotation and not a reversal.
  kvt_setlinestyle(pdev(), 3, dashes, 1, LA_GEOMETRIC | LA_STARTGAP);  // the last dash first
  const float fdashes[2] = {1.5f, 0.5f};
  kvt_setlinestyleF(pdev(), 2, fdashes, 0.25f, LA_GEOMETRIC | LA_STARTGAP);
  // Without dashes the record shrinks to style 1 and carries no offset or count.
  kvt_setlinestyle(pdev(), 0, nullptr, 0, 0);
  EXPECT_EQ(Listing(),
            "AH linestyle style=6 offset=24 count=3 dashes=48,24,72\n"
            "AH linestyle style=6 offset=1 count=3 dashes=2,1,3\n"
            "AH linestyle style=6 offset=4 count=3 dashes=3,2,1\n"
            "Ah linestyleF style=6 offset=0.75 count=2 dashes=0.5,1.5\n"
            "AH linestyle style=1\n");
}

// Each attribute picks its short or float form by its own value, so one line can mix both. Width
// 2.5 needs the float record while the dashes 4 and 2 go out as integers.
TEST_F(KvtRecords, GeometricLineAttributesChooseTheirForms) {
  FLOAT_LONG style[2];
  // A geometric line keeps its dash lengths, like its width, in the float member of the union.
  style[0].e = 4;
  style[1].e = 2;
  LINEATTRS line{};
  line.fl = LA_GEOMETRIC;
  line.iJoin = JOIN_MITER;
  line.iEndCap = ENDCAP_ROUND;
  line.elWidth.e = 2.5f;
  line.eMiterLimit = 0.5f;  // raised to 1
  line.cstyle = 2;
  line.pstyle = style;
  kvt_setlineattrs(pdev(), &line);
  line.eMiterLimit = 300;  // more than the short form's byte holds
  line.elWidth.e = 3;
  kvt_setlineattrs(pdev(), &line);
  EXPECT_EQ(Listing(),
            "AF linejoin join=1\nAE linecap cap=2\nAG linemiter limit=1\nAd linewidthF width=2.5\n"
            "AH linestyle style=6 offset=0 count=2 dashes=4,2\n"
            "AF linejoin join=1\nAE linecap cap=2\nAg linemiterF limit=300\nAD linewidth width=3\n"
            "AH linestyle style=6 offset=0 count=2 dashes=4,2\n");
}

// The cut must not lose or repeat a point: 65,535 + 4,465 = 70,000.
TEST_F(KvtRecords, LongRunsAreCutAt65535Points) {
  std::vector<POINTL> points(70000);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {static_cast<LONG>(i % 1000), 1};
  kvt_lineto(pdev(), 70000, points.data());
  KvtDumpResult r = kvtDump_parse(Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.records.size(), 2u);
  // rfind with position 0 matches only at the start of the text, so this is a prefix test.
  EXPECT_EQ(r.records[0].fields.rfind("n=65535 ", 0), 0u);
  EXPECT_EQ(r.records[1].fields.rfind("n=4465 ", 0), 0u);
}

// A curve takes three points, and a run is cut only between curves, since a split triple would
// shift every point after it.
TEST_F(KvtRecords, CurveRunsGoOutInWholeCurves) {
  std::vector<POINTL> points(7, {1, 2});
  kvt_curveto(pdev(), 7, points.data());  // the seventh point is no curve
  std::vector<POINTL> many(3 * 65536, {0, 0});
  kvt_curveto(pdev(), static_cast<ULONG>(many.size()), many.data());
  KvtDumpResult r = kvtDump_parse(Bytes());
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[0].fields.rfind("curves=2 ", 0), 0u);
  // 65,536 curves: a piece of 21,845 while more than 65,535 remain, then the rest.
  EXPECT_EQ(r.records[1].fields.rfind("curves=21845 ", 0), 0u);
  // 65,536 - 21,845 = 43,691. The limit applies to the number of curves, not points, so this
  // remainder goes out in one record.
  EXPECT_EQ(r.records[2].fields.rfind("curves=43691 ", 0), 0u);
}

// Deltas are taken from the point before, the first from the current point, so the writers must
// keep that point up to date. The three steps 62, -63 and 8,191 need one, two and three bytes.
TEST_F(KvtRecords, RelativeLinesAndTheCurrentPoint) {
  kvt_newpath(pdev());
  kvt_moveto(pdev(), {100, 100});
  const POINTL pts[3] = {{162, 100}, {162, 37}, {8353, 37}};
  // The check comes before the writer, because a delta the integer form cannot hold would be
  // encoded as 0 and misplace the rest of the path.
  ASSERT_TRUE(CheckLinetoVParam(pdev(), 3, pts));
  kvt_linetoV(pdev(), 3, pts);
  EXPECT_EQ(pdev()->current.x, 8353);
  kvt_closepath(pdev());
  // Closing returns the current point to the start of the subpath, so a following relative line
  // counts from (100, 100).
  EXPECT_EQ(pdev()->current.x, 100);
  const POINTL far[1] = {{100 + 40000, 100}};
  // A step of 40,000 is refused although the variable-length integer itself could hold it.
  EXPECT_FALSE(CheckLinetoVParam(pdev(), 1, far));
  EXPECT_EQ(Listing(),
            "BA newpath\nBB moveto x=100 y=100\nB0 linetoV n=3 deltas=(62,0) (0,-63) (8191,0)\nBC closepath\n");
}

// Each shape is preceded by its draw mode. The integer form halves the box: 10,10,30,50 gives
// centre 20,30 and radii 10,20, but a width of 1 gives radius 0, so a box is sent to keep the
// shape.
TEST_F(KvtRecords, EllipsesWithAZeroRadiusAreBoxes) {
  kvt_drawellipse(pdev(), KVT_DRAW_FILL, {10, 10, 11, 50});  // 1 unit wide
  kvt_drawellipse(pdev(), KVT_DRAW_STROKE, {10, 10, 30, 50});
  const float thin[4] = {0, 0, 0, 5};
  kvt_drawellipseF(pdev(), KVT_DRAW_FILL, thin);
  const float round[4] = {0, 0, 3, 5};
  // The float form keeps the halves, so a width of 3 gives a radius of 1.5.
  kvt_drawellipseF(pdev(), KVT_DRAW_FILL, round);
  EXPECT_EQ(Listing(),
            "AK drawmode mode=2\nCG box left=10 top=10 right=11 bottom=50\n"
            "AK drawmode mode=1\nCC ellipse cx=20 cy=30 rx=10 ry=20 start=0 end=360\n"
            "AK drawmode mode=2\nCg boxF left=0 top=0 right=0 bottom=5\n"
            "AK drawmode mode=2\nCc ellipseF cx=1.5 cy=2.5 rx=1.5 ry=2.5 start=0 end=360\n");
}

// The PDEV remembers whether a link is open, so a repeated start or a stray end sends nothing and
// callers need not track it.
TEST_F(KvtRecords, ImageLinkMarkersPairUp) {
  kvt_linkimageend(pdev());  // none open: nothing
  kvt_linkimagestart(pdev());
  kvt_linkimagestart(pdev());  // already open: nothing
  kvt_linkimageend(pdev());
  pdl_beginstamp(pdev());
  pdl_endstamp(pdev());
  EXPECT_EQ(Listing(), "FF FA linkimagestart\nFF F9 linkimageend\nFF F8 beginstamp\nFF F7 endstamp\n");
}

TEST_F(KvtRecords, JobStartAndFormRecords) {
  kvt_startjob(pdev(), 1, 2, 1);
  kvt_startjob(pdev(), 1, 2, 0);
  EXPECT_TRUE(kvt_formdeclaration(pdev(), u"A4FORM"));
  // An empty name and a null name are both refused before anything is written, as the listing has
  // no record for them.
  EXPECT_FALSE(kvt_formdeclaration(pdev(), u""));
  EXPECT_FALSE(kvt_formregister_begin(pdev(), nullptr));
  kvt_formregister_begin(pdev(), u"REG");
  const float unit[6] = {1, 0, 0, 1, 0, 0};
  kvt_formoverlayF(pdev(), u"OVL", unit);
  kvt_setduplex(pdev(), 1);
  kvt_setduplex(pdev(), 2);
  kvt_setduplex(pdev(), 3);
  // An unknown value is skipped silently. The known ones 1, 2 and 3 become the pairs 0,2 and 1,2
  // and 1,1.
  kvt_setduplex(pdev(), 4);  // no record
  std::vector<BYTE> bytes = Bytes();
  EXPECT_EQ(kvtDump_listing(bytes),
            "EA startjob value=0x91\nEP timeout kind=1 reserved=0 value=0\nEP timeout kind=6 reserved=0 value=0\n"
            "EP timeout kind=7 reserved=0 value=0\n"
            "EA startjob value=0x90\nEP timeout kind=1 reserved=0 value=0\nEP timeout kind=6 reserved=0 value=0\n"
            "EP timeout kind=7 reserved=0 value=0\n"
            "EH formdeclaration kind=1 name=\"A4FORM\"\n"
            "EE formregister name=\"REG\"\n"
            "Eg formoverlayF m11=1 m12=0 m21=0 m22=1 dx=0 dy=0 name=\"OVL\"\n"
            "FH duplex first=0 second=2\nFH duplex first=1 second=2\nFH duplex first=1 second=1\n");
  // "EH" carries 00 01, 00 06 and the six bytes.
  const BYTE eh[] = {'E', 'H', 10, 0, 0, 0, 1, 0, 6, 0, 'A', '4', 'F', 'O', 'R', 'M'};
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(eh), std::end(eh));
  EXPECT_NE(at, bytes.end());
}

// Opening without a name returns -1 but still writes its record, so the result alone does not tell
// whether bytes were sent. Closing works after that.
TEST_F(KvtRecords, OpenWithoutANameIsAnEmptyRecordAndCloseFlushes) {
  ASSERT_EQ(pdl_ctrl_enable(pdev()), 0);
  EXPECT_EQ(pdl_ctrl_open(pdev(), pdev()->job.hPrinter, nullptr), -1);
  EXPECT_EQ(pdl_ctrl_close(pdev(), TRUE), 0);
  EXPECT_EQ(pdev()->out.count, 0u);
  EXPECT_EQ(pdl_ctrl_disable(pdev()), 0);
  std::vector<BYTE> b = Bytes();
  const std::vector<BYTE> expected = {0xFF, 0xF6, 0, 0, 0, 0, 0xFF, 0xF4, 0, 0, 0, 0,
                                      0xFF, 0xF3, 0, 0, 0, 0, 0xFF, 0xF5, 0, 0, 0, 0};
  EXPECT_EQ(b, expected);
}

// The store goes through set-up, start, stop, output and disposal. Each call out of turn returns
// -1 and leaves no record, which the final listing proves.
TEST_F(KvtRecords, PageStoreRecordsFollowTheirOrder) {
  PDEV* p = pdev();
  ASSERT_EQ(pdl_ctrl_enable(p), 0);
  EXPECT_EQ(pdl_ctrl_pageStoring_init(p, 0, 1), -1);  // the job is not opened yet
  // The flags are set by hand to stand for an opened job, so no start or open records appear in
  // the listing.
  p->job.pageCtrl.flags = KVT_PC_STARTED | KVT_PC_OPENED;
  EXPECT_EQ(pdl_ctrl_pageStoring_start(p, 0, 2, 4, 0, 0, 0), -1);  // no store set up
  ASSERT_EQ(pdl_ctrl_pageStoring_init(p, 0, 1), 0);
  EXPECT_EQ(pdl_ctrl_pageStoring_init(p, 0, 1), -1);                  // a second set-up
  EXPECT_EQ(pdl_ctrl_pageStoring_start(p, 0, 2, 0, 0, 0, 0), -1);     // no kind
  EXPECT_EQ(pdl_ctrl_pageStoring_start(p, 0, 2, 0x40, 0, 0, 0), -1);  // bit 6 is no kind
  ASSERT_EQ(pdl_ctrl_pageStoring_dispose(p), 0);
  EXPECT_EQ(pdl_ctrl_pageStoring_dispose(p), -1);  // nothing set up any more
  ASSERT_EQ(pdl_ctrl_pageStoring_init(p, 0, 1), 0);
  ASSERT_EQ(pdl_ctrl_pageStoring_start(p, 0, 2, 4, 1, 2, 3), 0);
  EXPECT_EQ(p->job.pageCtrl.storeFlags, 0x8005u);
  const float m[6] = {1, 0, 0, 1, 0, 0};
  // While a page is being stored, the coordinate record also carries the store flags, the same
  // 0x8005 as above.
  ASSERT_EQ(pdl_ctrl_setcoordinate(p, m), 0);
  EXPECT_EQ(pdl_ctrl_pageStoring_dispose(p), -1);  // still storing
  ASSERT_EQ(pdl_ctrl_pageStoring_stop(p, 0), 0);
  EXPECT_EQ(pdl_ctrl_pageStoring_stop(p, 0), 0);  // nothing stored: no record
  EXPECT_EQ(pdl_ctrl_output_aStoredPage_withOtherPageColor(p, 0, 1, nullptr, 0, 2, 0xFFFF), -1);  // paired with itself
  // With -1 there is no other page to pair with, and the null matrix is sent as the identity.
  ASSERT_EQ(pdl_ctrl_output_aStoredPage_withOtherPageColor(p, 0, 1, nullptr, -1, 2, 0xFFFF), 0);
  ASSERT_EQ(pdl_ctrl_pageStoring_dispose(p), 0);
  // The count of stored pages outlives the disposal.
  EXPECT_EQ(p->job.pageCtrl.storeCount, 1u);
  pdl_ctrl_disable(p);
  EXPECT_EQ(kvtDump_listing(Bytes()),
            "FF F6 enable\n"
            "FF F2 storeinit page=0 size=1\n"
            "00 EF storedispose\n"
            "FF F2 storeinit page=0 size=1\n"
            "FF F1 storestart page=0 colorMode=2 kind=4 value1=1 value2=2 value3=3\n"
            "FF EC setcoordinate m11=1 m12=0 m21=0 m22=1 dx=0 dy=0 store=0x00008005\n"
            "FF F0 storestop page=0\n"
            "00 EE storeoutput page=0 kind=1 m11=1 m12=0 m21=0 m22=1 dx=0 dy=0 other=-1 colorMode=2 bin=65535\n"
            "00 EF storedispose\n"
            "FF F5 disable\n");
}

// The shade comes from the share of set bits: BB and EE have six of eight, 48 of 64 for 75
// percent; AA, 00, 55, 00 have 8 of 32 for 25 percent. The back colour record comes first and sets
// the mode for the clear bits.
TEST_F(KvtRecords, StampColourIsASeeThroughPattern) {
  // The record wants red lowest, so 0x112233 is sent as 0x332211.
  DWORD red = 0x112233;  // the setting keeps red in its high byte
  ASSERT_EQ(ddm_SetValue(0x012D, &pdev()->job.devmode, nullptr, 5, 4, &red), DDM_OK);
  ASSERT_TRUE(SetStampColor(pdev(), KVT_OBJ_BRUSH, 75));
  ASSERT_TRUE(SetStampColor(pdev(), KVT_OBJ_PEN, 25));
  EXPECT_EQ(Listing(),
            "AQ backcolor object=2 mode=2 color=0x332211\n"
            "AO maskpattern x=0 y=0 object=2 color=0x332211 width=8 height=8 rows=BBBBEEEEBBBBEEEE\n"
            "AQ backcolor object=1 mode=2 color=0x332211\n"
            "AO maskpattern x=0 y=0 object=1 color=0x332211 width=8 height=8 rows=AA005500AA005500\n");
}

}  // namespace
