// DrvEscape through the engine host: the query answers, the sizes each code
// takes (one short and one long refused), missing buffers, the plug-in's
// window, records before and after the job starts, the outside applications'
// gate and direct images, and a ResetDC between pages that keeps what the
// escapes stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/devmode/kvtdevmode.h"
#include "platform/base/byteorder.h"
#include "platform/engine/host.h"
#include "render-kernel/job/testing/pesc_image_block.h"
#include "render-kernel/kvt_escape.h"
#include "render-kernel/testing/kvt_fixture.h"
#include "tools/kvt-dump/kvt_decode.h"

namespace {

// Helpers that build escape inputs byte by byte in little-endian order and send them through the
// engine host, so the tests reach the handlers by the driver's own entry.
class KvtEscape : public KvtHostTest {
 protected:
  // The size of the out vector is the output size the driver sees, so a test chooses it by sizing
  // the vector. Without one the output is empty.
  LONG Esc(ZkEngDevice* dev, ULONG code, std::vector<BYTE> in, std::vector<BYTE>* out = nullptr) {
    std::span<BYTE> o = out ? std::span<BYTE>(*out) : std::span<BYTE>();
    return static_cast<LONG>(zk_eng_escape(dev, code, in, o));
  }
  LONG Query(ZkEngDevice* dev, ULONG code) {
    std::vector<BYTE> in(2);
    le_put16(in.data(), static_cast<WORD>(code));
    return Esc(dev, KVT_ESC_QUERYESCSUPPORT, in);
  }
  static std::vector<BYTE> U32(DWORD v) {
    std::vector<BYTE> b(4);
    le_put32(b.data(), v);
    return b;
  }
  static std::vector<BYTE> U16(WORD v) {
    std::vector<BYTE> b(2);
    le_put16(b.data(), v);
    return b;
  }
  // The request states its own length of 8 first, then the command and the function: Gate(3,
  // 0x1102) is 08 00 00 00 03 00 02 11.
  static std::vector<BYTE> Gate(WORD command, WORD function = 0) {
    std::vector<BYTE> b(8);
    le_put32(b.data(), 8);
    le_put16(b.data() + 4, command);
    le_put16(b.data() + 6, function);
    return b;
  }
  static int Count(const KvtDumpResult& r, const std::string& code) {
    int n = 0;
    for (const KvtDumpRecord& rec : r.records) n += rec.codeText == code;
    return n;
  }
};

TEST_F(KvtEscape, QueryAnswers) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  struct Case {
    ULONG code;
    LONG answer;
  };
  // Codes 4210 to 4216 answer 0 here only because the gate is still closed. 0x5022, 0x5026, 0x5027
  // and 3 have no support at all.
  const Case cases[] = {{17, 999}, {20, 4209}, {4209, 1}, {4210, 0}, {4211, 0}, {4212, 0}, {4216, 0},
                        {0x5001, 1}, {0x5025, 1}, {0x5100, 1}, {0x5022, 0}, {0x5026, 0}, {0x5027, 0}, {3, 0}};
  for (const Case& c : cases) EXPECT_EQ(Query(dev.get(), c.code), c.answer) << c.code;
  // The gate opens the others.
  ASSERT_EQ(Esc(dev.get(), KVT_ESC_PRIVATE_GATE, Gate(1)), 1);
  EXPECT_EQ(Query(dev.get(), 4210), 1);
  EXPECT_EQ(Query(dev.get(), 4216), 1);
  // Command 2 undoes command 1, and the query answer follows at once.
  ASSERT_EQ(Esc(dev.get(), KVT_ESC_PRIVATE_GATE, Gate(2)), 1);
  EXPECT_EQ(Query(dev.get(), 4210), 0);
  // QUERYESCSUPPORT needs the code it asks about.
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_QUERYESCSUPPORT, {}), -1);
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_QUERYESCSUPPORT, {0x11}), -1);
  zk_eng_delete_dc(std::move(dev));
}

// Runs each code with its exact size, one byte less and one byte more. Only the exact size may
// reach the handler's real answer; the other two must give -1.
TEST_F(KvtEscape, SizesOneShortAndOneLongAreRefused) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  struct Case {
    ULONG code;
    DWORD inSize;   // 0: no input
    DWORD outSize;  // 0: no output
    LONG exact;     // the answer to the exact sizes
  };
  // The order of the rows matters: 0x5006 expects -1 because no header texts are stored yet, and
  // the 0x5007 row after it stores them.
  const Case cases[] = {
      {0x5001, 0, 44, 1},     {0x5002, 0, 5380, 1},  {0x5005, 5380, 0, 1},  {0x5006, 0, 768, -1},
      {0x5007, 768, 0, 1},    {0x500B, 4744, 0, 1},  {0x5010, 10, 0, 1},    {0x5028, 0, 12, 1},
      {0x5029, 12, 0, 1},     {0x502A, 0, 4, -1},    {0x502B, 4, 0, 1},     {0x502C, 2112, 0, 1},
      {0x5030, 8, 0, 1},      {0x502E, 2, 4, 1},
  };
  std::vector<BYTE> devmodeNow(5380);
  std::vector<BYTE> dmOut(5380);
  // The device's own devmode and status serve as input later, so the accepted calls write back
  // what is already there and the comparison at the end stays valid.
  ASSERT_EQ(Esc(dev.get(), 0x5002, {}, &dmOut), 1);
  std::vector<BYTE> status(12);
  ASSERT_EQ(Esc(dev.get(), 0x5028, {}, &status), 1);
  for (const Case& c : cases) {
    for (int delta : {-1, 0, 1}) {
      // A size of 0 means the code does not use that buffer, so it stays 0. For 0x502E both sizes
      // move together, giving 1 and 3, then 2 and 4, then 3 and 5.
      const DWORD in = c.inSize ? c.inSize + delta : 0;
      const DWORD out = c.outSize ? c.outSize + delta : 0;
      std::vector<BYTE> input(in, 0);
      // The copy is limited by the smaller size: 5379 bytes lose the last one, while 5381 bytes
      // get all 5380 and a zero at the end.
      if (c.code == 0x5005 && in) std::memcpy(input.data(), dmOut.data(), std::min<size_t>(in, 5380));
      if (c.code == 0x5029 && in) std::memcpy(input.data(), status.data(), std::min<size_t>(in, 12));
      std::vector<BYTE> output(out, 0);
      const LONG r = Esc(dev.get(), c.code, input, out ? &output : nullptr);
      if (delta == 0) {
        EXPECT_EQ(r, c.exact) << std::hex << c.code;
      } else {
        EXPECT_EQ(r, -1) << std::hex << c.code << " size " << std::dec << delta;
      }
    }
  }
  // A refused devmode leaves the device's devmode as it was.
  std::vector<BYTE> after(5380);
  ASSERT_EQ(Esc(dev.get(), 0x5002, {}, &after), 1);
  EXPECT_EQ(after, dmOut);
  zk_eng_delete_dc(std::move(dev));
}

// Every code is called with neither input nor output. Most answer -1, but 20, 0x5009 and 0x5024
// answer 0, and callers can see that difference.
TEST_F(KvtEscape, MissingBuffers) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  struct Case {
    ULONG code;
    LONG answer;
  };
  const Case cases[] = {{17, -1},     {20, 0},      {0x5001, -1}, {0x5002, -1}, {0x5005, -1}, {0x5006, -1},
                        {0x5007, -1}, {0x5009, 0},  {0x500A, -1}, {0x500B, -1}, {0x5010, -1}, {0x5021, -1},
                        {0x5023, -1}, {0x5024, 0},  {0x5025, -1}, {0x5028, -1}, {0x5029, -1}, {0x502A, -1},
                        {0x502B, -1}, {0x502C, -1}, {0x502D, -1}, {0x502E, -1}, {0x502F, -1}, {0x5030, -1},
                        {0x5031, -1}, {0x5100, -1}, {4209, -1},   {4210, -1},   {4211, -1},   {4212, -1},
                        {4216, -1}};
  for (const Case& c : cases) EXPECT_EQ(Esc(dev.get(), c.code, {}), c.answer) << std::hex << c.code;
  // GETTECHNOLOGY with three bytes fails; with four it names the technology.
  std::vector<BYTE> three(3), four(4);
  EXPECT_EQ(Esc(dev.get(), 20, {}, &three), 0);
  EXPECT_EQ(Esc(dev.get(), 20, {}, &four), 1);
  // The string is read up to its terminator, so this also shows that the fourth byte is zero.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(four.data())), "KVT");
  zk_eng_delete_dc(std::move(dev));
}

TEST_F(KvtEscape, FieldsBeyondTheInputAreNeverRead) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  std::vector<BYTE> out(64);
  // Counts that wrap in 32 bits announce more than the input holds.
  std::vector<BYTE> jcl(32);
  // In 32 bits 0xFFFFFFFC + 4 is 0, so the table would seem to need only its 16-byte head and fit
  // into these 32 bytes. In 64 bits it needs 2^62 + 16.
  le_put32(jcl.data(), 0x40000000);
  le_put32(jcl.data() + 4, 0xFFFFFFFC);
  EXPECT_EQ(Esc(dev.get(), 0x5025, jcl), -1);
  std::vector<BYTE> marking(16);
  // Adding the 4 bytes of the count itself wraps to 0 in 32 bits, so a plain sum would look small
  // enough.
  le_put32(marking.data(), 0xFFFFFFFC);
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_MARKING, marking), -4);
  le_put32(marking.data(), 13);  // one more than follows
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_MARKING, marking), -4);
  // 12 bytes after the 4-byte count fill the 16 exactly, the largest count that this input can
  // carry.
  le_put32(marking.data(), 12);
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_MARKING, marking), 1);
  // The gate checks the input it got, and writes no more than the output holds.
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_PRIVATE_GATE, {8, 0, 0, 0}), -4);
  std::vector<BYTE> small(17, 0xEE);
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_PRIVATE_GATE, Gate(3, 0x1101), &small), -4);
  // The 0xEE fill shows that a refused request leaves the output untouched, with no partial reply.
  EXPECT_EQ(small, std::vector<BYTE>(17, 0xEE));
  std::vector<BYTE> two(2, 0xEE);
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_PRIVATE_GATE, Gate(0x6585), &two), -4);
  std::vector<BYTE> info(18);
  ASSERT_EQ(Esc(dev.get(), KVT_ESC_PRIVATE_GATE, Gate(3, 0x1102), &info), 1);
  EXPECT_EQ(le_get16(info.data() + 4), 4210);
  // The gate's refusals stay distinct: -4 for sizes that do not fit, -3 for a function it does not
  // know and -2 for an unknown command.
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_PRIVATE_GATE, Gate(3, 0x1199), &info), -3);
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_PRIVATE_GATE, Gate(9), &info), -2);
  // One-byte inputs of codes that read a 16-bit value.
  EXPECT_EQ(Esc(dev.get(), 0x5021, {0}), -1);
  EXPECT_EQ(Esc(dev.get(), 17, {1, 0}), -1);
  // A document name of 300 units takes 260, terminated.
  std::vector<BYTE> name(600, 'a');
  EXPECT_EQ(Esc(dev.get(), 0x5023, name), 1);
  EXPECT_EQ(Esc(dev.get(), 0x5023, {'a'}), -1);
  zk_eng_delete_dc(std::move(dev));
}

// Sending 0x5021 with 0 closes the window and with 1 opens it again. Between the two the plug-in's
// settings must not change the job.
TEST_F(KvtEscape, TheWindowClosesBetweenThePluginsBlocks) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  std::vector<BYTE> dm(5380);
  ASSERT_EQ(Esc(dev.get(), 0x5002, {}, &dm), 1);
  std::vector<BYTE> changed = dm;
  le_put16(changed.data() + 0x2C, 1);  // dmCopies... any byte will do
  ASSERT_TRUE(FillRect(dev.get(), {10, 10, 50, 50}, 0));
  ASSERT_EQ(Esc(dev.get(), 0x5021, U16(0)), 1);  // the job is opened: the window closes
  // The answer is 1 although nothing is stored, so only reading the devmode back shows that the
  // change was ignored.
  EXPECT_EQ(Esc(dev.get(), 0x5005, changed), 1);
  std::vector<BYTE> now(5380);
  ASSERT_EQ(Esc(dev.get(), 0x5002, {}, &now), 1);
  EXPECT_EQ(now, dm);
  // Marking blocks are refused openly with -1 in the same state in which a devmode is quietly
  // passed over.
  EXPECT_EQ(Esc(dev.get(), 0x502D, {1, 2, 3}), -1);
  ASSERT_EQ(Esc(dev.get(), 0x5021, U16(1)), 1);
  EXPECT_EQ(Esc(dev.get(), 0x5005, changed), 1);
  ASSERT_EQ(Esc(dev.get(), 0x5002, {}, &now), 1);
  EXPECT_EQ(now, changed);
  Finish(std::move(dev));
}

TEST_F(KvtEscape, RecordsOnlyOnceTheJobIsStartedExceptTheJobHeaders) {
  auto dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  std::string error;
  std::vector<BYTE> tvwz(2112, 7);
  // With a count of 0 the needed length is 16 + 0 * 4 = 16, so an all-zero head is the smallest
  // table that passes the size test.
  std::vector<BYTE> jcl(16, 0);
  // Before the document: stored only, except the job-control headers.
  ASSERT_EQ(Esc(dev.get(), 0x502C, tvwz), 1);
  ASSERT_EQ(Esc(dev.get(), 0x5025, jcl), 1);
  ASSERT_TRUE(zk_eng_start_doc(dev.get(), u"Escapes", nullptr, &error)) << error;
  ASSERT_EQ(Esc(dev.get(), 0x502C, tvwz), 1);
  ASSERT_EQ(Esc(dev.get(), 0x502D, {1, 2, 3}), 1);
  ASSERT_TRUE(zk_eng_start_page(dev.get()));
  ASSERT_TRUE(FillRect(dev.get(), {10, 10, 50, 50}, 0));
  Finish(std::move(dev));
  const KvtDumpResult job = LastJob();
  ASSERT_TRUE(job.error.empty()) << job.error;
  // The counts are exact, so a record that gets lost and one that is sent twice both fail the
  // test.
  EXPECT_EQ(Count(job, "FF D0"), 1);
  EXPECT_EQ(Count(job, "FF D1"), 1);
  EXPECT_EQ(Count(job, "FF D7"), 1);
}

// Stores texts on the first page, resets the device context between pages and reads them back from
// the context that continues the job.
TEST_F(KvtEscape, HeaderAndFooterPartsSurviveAResetBetweenPages) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  std::vector<BYTE> block(768, 0);
  // Eight units from byte 16 hold A to H, and four units from byte 732 start at x. The rest of the
  // block stays zero.
  for (int i = 0; i < 8; ++i) le_put16(block.data() + 16 + 2 * i, 'A' + i);   // part 1
  for (int i = 0; i < 4; ++i) le_put16(block.data() + 732 + 2 * i, 'x' + i);  // part 5
  ASSERT_EQ(Esc(dev.get(), 0x5007, block), 1);
  ASSERT_TRUE(FillRect(dev.get(), {10, 10, 50, 50}, 0));
  ASSERT_TRUE(zk_eng_send_page(dev.get()));
  std::string error;
  ASSERT_TRUE(zk_eng_reset_dc(dev.get(), devmode_, &error)) << error;
  ASSERT_TRUE(zk_eng_start_page(dev.get()));
  std::vector<BYTE> back(768);
  // The parts came along (without them the answer is -1); the model places no
  // header part, so each goes out marked empty in its first unit only.
  EXPECT_EQ(Esc(dev.get(), 0x5006, {}, &back), 1);
  EXPECT_EQ(le_get16(back.data() + 16), 0);
  // The loops start at 1 because the first unit has been cleared. The units behind it still hold
  // the stored text, and that proves the block came through the reset, as the output vector began
  // as zeros.
  for (int i = 1; i < 8; ++i) EXPECT_EQ(le_get16(back.data() + 16 + 2 * i), 'A' + i);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(le_get16(back.data() + 732 + 2 * i), 'x' + i);
  ASSERT_TRUE(FillRect(dev.get(), {10, 10, 50, 50}, 0));
  Finish(std::move(dev));
}

// Sends a 300-byte image as three pieces of 100. The first piece goes in with number 0 and gets
// the image's number back; later pieces must carry that number and continue where the last one
// ended.
TEST_F(KvtEscape, ADirectImageInPiecesKeepsItsNumberAndItsSequence) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  const std::vector<BYTE> piece(100, 0x5A);
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_DIRECT_IMAGE, pescTest_DirectPiece(300, 0, piece, 0)), 0);  // gate closed
  ASSERT_EQ(Esc(dev.get(), KVT_ESC_PRIVATE_GATE, Gate(1)), 1);
  const LONG number = Esc(dev.get(), KVT_ESC_DIRECT_IMAGE, pescTest_DirectPiece(300, 0, piece, 0));
  ASSERT_GT(number, 0);
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_DIRECT_IMAGE, pescTest_DirectPiece(300, 100, piece, static_cast<WORD>(number))),
            number);
  // This piece brings the total to 300 and causes the image to be sent, yet the answer is still
  // the image's number and not a plain 1.
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_DIRECT_IMAGE, pescTest_DirectPiece(300, 200, piece, static_cast<WORD>(number))),
            number);
  // Out of sequence: refused and the image dropped.
  const LONG second = Esc(dev.get(), KVT_ESC_DIRECT_IMAGE, pescTest_DirectPiece(300, 0, piece, 0));
  ASSERT_GT(second, 0);
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_DIRECT_IMAGE, pescTest_DirectPiece(300, 150, piece, static_cast<WORD>(second))), -4);
  // Position 100 would have been the right continuation, but the wrong piece before it has already
  // discarded the image, so this one is refused too.
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_DIRECT_IMAGE, pescTest_DirectPiece(300, 100, piece, static_cast<WORD>(second))), -4);
  // A piece above 65,280 bytes is refused, not passed over.
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_DIRECT_IMAGE, pescTest_DirectPiece(70000, 0, std::vector<BYTE>(65281), 0)), -4);
  // Positions outside the block are absent.
  std::vector<BYTE> lying = pescTest_DirectPiece(300, 0, piece, 0);
  le_put32(lying.data() + 4, 0xFFFFFFF0);
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_DIRECT_IMAGE, lying), -4);
  lying = pescTest_DirectPiece(300, 0, piece, 0);
  // The block claims one byte more than was passed in, so its stated length must not be believed.
  le_put32(lying.data(), static_cast<DWORD>(lying.size() + 1));
  EXPECT_EQ(Esc(dev.get(), KVT_ESC_DIRECT_IMAGE, lying), -4);
  zk_eng_end_doc(dev.get(), true);
  zk_eng_delete_dc(std::move(dev));
}

}  // namespace

// The list is 2184 zero bytes. It is accepted with 1 while the page is open, and the finished
// stream must contain neither of the two record codes counted below.
TEST_F(KvtEscape, AFaxListOnAPrinterModelIsTakenAndNothingIsSent) {
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(Esc(dev.get(), 0x5024, std::vector<BYTE>(2184, 0)), 1);
  Finish(std::move(dev));
  const std::vector<std::string> codes = kvtDump_codes(LastJob());
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "FF DF"), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "FF D9"), 0);
}
