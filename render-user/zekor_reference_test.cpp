// The command writer and encoder against the first ones (kept in
// testing/zekor_reference.*): random drawing calls, with values that
// take the integer form, the float form or are refused, give the same
// results and the same job bytes, the buffer flushing wherever it falls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/spooler/spooler.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "render-user/testing/zekor_reference.h"
#include "render-user/zekor_cmd.h"

namespace {

namespace ref = zekor_reference;

// The calls the test makes, from either writer.
struct Api {
  // Both tables below fill these members by position, so a new member needs its entry at the same
  // place in each. Several members share a signature, such as newpath, closepath and drawpath, and
  // the compiler would accept those swapped.
  KvtContext* (*createContext)(const KvtContextSetup*);
  void (*deleteContext)(KvtContext*);
  void (*initCgs)(KvtContext*);
  int (*setCGSMode)(KvtContext*, int);
  int (*moveto)(KvtContext*, POINTL);
  int (*lineto)(KvtContext*, std::uint32_t, const POINTL*);
  int (*curveto)(KvtContext*, std::uint32_t, const POINTL*);
  int (*newpath)(KvtContext*);
  int (*closepath)(KvtContext*);
  int (*drawpath)(KvtContext*);
  int (*clipbox)(KvtContext*, const RECTL*);
  int (*drawboxFX)(KvtContext*, const RECTL*);
  int (*drawrect)(KvtContext*, const RECTL*);
  int (*setlinewidth)(KvtContext*, float);
  int (*setlinemiter)(KvtContext*, float);
  int (*setlinestyle)(KvtContext*, int, float, std::uint32_t, const float*);
  int (*setlinestyleL)(KvtContext*, int, std::int32_t, std::uint32_t, const std::int32_t*);
  int (*setsolidcolor)(KvtContext*, std::uint8_t, std::uint8_t, const std::uint8_t*);
  int (*setropmode)(KvtContext*, std::uint8_t, std::uint32_t);
  int (*setcoordinate)(KvtContext*, const float*);
  int (*setfont)(KvtContext*, std::int32_t);
  int (*setfontscaleF)(KvtContext*, const float*);
  int (*drawstring)(KvtContext*, POINTL, std::uint32_t, const std::uint16_t*, int, const float*);
  int (*drawdata)(KvtContext*, bool, float, float, int, std::uint16_t, const float*, const float*, std::uint16_t);
  int (*showfont)(KvtContext*, float, float, std::uint32_t);
  int (*sethatchpattern)(KvtContext*, POINTL, int, int, const std::uint8_t*, int);
  int (*setmaskpattern)(KvtContext*, POINTL, int, int, const std::uint8_t*, std::uint16_t, std::uint16_t,
                        const std::uint8_t*);
  int (*drawimageF)(KvtContext*, KvtImageDesc*);
  int (*writeimagedata)(KvtContext*, const void*, std::uint32_t);
  int (*drawellipseF)(KvtContext*, const float*);
  int (*comment)(KvtContext*, const char*, std::uint32_t);
};

const Api kOurs{kvt_createContext, kvt_deleteContext, init_cgs, kvt_setCGSMode, kvt_moveto, kvt_lineto,
                kvt_curveto, kvt_newpath, kvt_closepath, kvt_drawpath, kvt_clipbox, kvt_drawboxFX, kvt_drawrect,
                kvt_setlinewidth, kvt_setlinemiter, kvt_setlinestyle, kvt_setlinestyleL, kvt_setsolidcolor,
                kvt_setropmode, kvt_setcoordinate, kvt_setfont, kvt_setfontscaleF, kvt_drawstring, kvt_drawdata,
                kvt_showfont, kvt_sethatchpattern, kvt_setmaskpattern, kvt_drawimageF, kvt_writeimagedata,
                kvt_drawellipseF, kvt_comment};
const Api kFirst{ref::refkvt_createContext, ref::refkvt_deleteContext, ref::ref_init_cgs, ref::refkvt_setCGSMode,
                 ref::refkvt_moveto, ref::refkvt_lineto, ref::refkvt_curveto, ref::refkvt_newpath,
                 ref::refkvt_closepath, ref::refkvt_drawpath, ref::refkvt_clipbox, ref::refkvt_drawboxFX,
                 ref::refkvt_drawrect, ref::refkvt_setlinewidth, ref::refkvt_setlinemiter, ref::refkvt_setlinestyle,
                 ref::refkvt_setlinestyleL, ref::refkvt_setsolidcolor, ref::refkvt_setropmode,
                 ref::refkvt_setcoordinate, ref::refkvt_setfont, ref::refkvt_setfontscaleF, ref::refkvt_drawstring,
                 ref::refkvt_drawdata, ref::refkvt_showfont, ref::refkvt_sethatchpattern, ref::refkvt_setmaskpattern,
                 ref::refkvt_drawimageF, ref::refkvt_writeimagedata, ref::refkvt_drawellipseF, ref::refkvt_comment};

using Call = std::function<int(const Api&, KvtContext*)>;

// Several calls' results (each 0 or -1) in one value.
int results(std::initializer_list<int> each)
{
  // Two bits hold each result: 0 stays 00 and -1 becomes 11. The results 0, -1, 0 give 0b001100 =
  // 12, so a mismatch also shows which call of the group differed.
  int packed = 0, shift = 0;
  for (int r : each) packed |= (r & 3) << shift, shift += 2;
  return packed;
}

// Values that exercise every form: whole and fractional, within and beyond
// 16 bits, and the ones that are refused.
struct Values {
  // The same seed always gives the same sequence of draws, so adding, removing or reordering a
  // draw changes all the calls generated after it.
  std::mt19937 rng;
  explicit Values(unsigned seed) : rng(seed) {}

  // Gives 0 to n - 1. The argument must be above zero, since it is the divisor.
  int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  float number()
  {
    // A whole number from -2000 to 2000, the base that most of the cases below alter or return as
    // it is.
    const float k = static_cast<float>(below(4001) - 2000);
    // These sit at limits of the number forms: 2147483520 is the largest float below 2^31,
    // 8388607.5 the largest with a fraction, as floats from 2^23 on are all whole, and 32767,
    // 32768 and -32768 lie around the signed 16-bit range.
    static constexpr float kEdges[] = {0.0001f, 1.0001f, 2.0001f, -0.0001f, 2147483520.0f, 2147483648.0f,
                                       -2147483520.0f, 8388607.5f, 8388608.0f, 32767.0f, 32768.0f, -32768.0f};
    switch (below(13)) {
      case 0: return k + 0.5f;
      // The offset survives only while the base is small. Beyond 1024 neighbouring floats are
      // about 0.00012 apart, so the sum rounds back to the whole number.
      case 1: return k + 0.00005f;  // below the tenth of a thousandth
      case 2: return k + 0.0002f;
      case 12: return kEdges[below(static_cast<int>(std::size(kEdges)))];
      // Reaches 80000 either way. The 16-bit range is left once the base is 820 or more: 819 * 40
      // = 32760 still fits, 820 * 40 = 32800 does not.
      case 3: return k * 40.0f;      // past 16 bits
      case 4: return 3.0e9f;         // past 32 bits
      case 5: return -0.0f;
      // One time in eight this gives the special value and otherwise the plain number, so that
      // refusals don't crowd out the calls that write something.
      case 6: return below(8) ? k : std::numeric_limits<float>::quiet_NaN();
      case 7: return below(8) ? k : std::numeric_limits<float>::infinity();
      default: return k;
    }
  }
  // A 28.4 value: mostly whole device units within 16 bits.
  LONG fix()
  {
    switch (below(10)) {
      // Spans -32768 to 32767 whole units, then adds 0 to 15 sixteenths. One draw in sixteen adds
      // nothing and stays whole.
      case 0: return below(0x10000) * 16 - 0x80000 + below(16);  // a fraction of a unit
      // The size runs from 32768 units to just under 98304, with either sign. Only -32768 exactly
      // still fits in 16 bits.
      case 1: return (below(2) ? 1 : -1) * (0x80000 + below(0x100000));
      default: return (below(2000) - 1000) * 16;
    }
  }
  // Braces evaluate their members left to right, so x is always drawn before y. Function arguments
  // would have no such order, and a seed could then mean different points under different
  // compilers.
  POINTL fixPoint() { return POINTL{fix(), fix()}; }
  // Whole device units, not sixteenths: nine times in ten from -2000 to 1999, otherwise 40000 to
  // 139999 with either sign, which is past 16 bits.
  LONG device() { return below(10) ? below(4000) - 2000 : (below(2) ? 1 : -1) * (40000 + below(100000)); }
  // Nineteen times in twenty this is 1 to usual; otherwise it is 0 to rare - 1, the only way a
  // count of zero comes up.
  std::uint32_t count(std::uint32_t usual, std::uint32_t rare) { return below(20) ? 1 + rng() % usual : rng() % rare; }
};

// One random call; its data is made here, so both writers get the same.
Call randomCall(Values& v)
{
  // Repeated labels act as weights: line runs have two chances in 24 and text runs three. The
  // values 21 to 23 have no label and go to the comment call in the default case.
  switch (v.below(24)) {
    case 0: {
      const POINTL p = v.fixPoint();
      // The closure captures by value because it runs after this function has returned, and runs
      // twice, once for each writer.
      return [=](const Api& a, KvtContext* c) { return a.moveto(c, p); };
    }
    case 1:
    case 2: {
      // Mostly short steps from a moveto, so that the relative form is taken.
      std::vector<POINTL> pts(v.count(40, 700));
      // The running position the steps build on, starting within 100 units of the origin.
      POINTL at{(v.below(200) - 100) * 16, (v.below(200) - 100) * 16};
      // Now and then a point at the edges of 16 bits, so that steps of
      // exactly 32767 and 32768 units occur.
      static constexpr LONG kEdges[] = {-0x80000, -0x7FFF0, 0x7FFF0, -16, 0, 16};
      for (auto& p : pts) {
        at.x += (v.below(9) ? v.below(400) - 200 : v.below(20000000) - 10000000) * 16;
        at.y += (v.below(9) ? v.below(400) - 200 : v.below(200) - 100) * 16;
        // The edge is stored in the running position, so the next step starts from it too. Going
        // from 0 to 0x7FFF0 is a step of 32767 units, and going from -16 to 0x7FFF0 is one of
        // 32768.
        if (v.below(8) == 0) at.x = kEdges[v.below(6)];
        // One point in fifteen is replaced by an unrelated one. The running position is left
        // alone, so the next point jumps back to the run.
        p = v.below(15) ? at : v.fixPoint();
      }
      return [=](const Api& a, KvtContext* c) {
        return a.lineto(c, static_cast<std::uint32_t>(pts.size()), pts.data());
      };
    }
    case 3: {
      // A curve segment takes three points, so the vector's size is always a multiple of three and
      // the call passes the number of segments.
      std::vector<POINTL> pts(3 * v.count(8, 200));
      for (auto& p : pts) p = v.fixPoint();
      return [=](const Api& a, KvtContext* c) {
        return a.curveto(c, static_cast<std::uint32_t>(pts.size() / 3), pts.data());
      };
    }
    // The calls sit in a braced list, which is evaluated left to right. Both writers therefore get
    // them in the written order, as in the other cases that use results.
    case 4: return [](const Api& a, KvtContext* c) { return results({a.newpath(c), a.closepath(c), a.drawpath(c)}); };
    case 5: {
      const RECTL box{v.device(), v.device(), v.device(), v.device()};
      // A second box in sixteenths of a unit for drawboxFX; the other two calls take the box in
      // device units.
      const RECTL fixBox{v.fix(), v.fix(), v.fix(), v.fix()};
      return [=](const Api& a, KvtContext* c) {
        return results({a.clipbox(c, &box), a.drawrect(c, &box), a.drawboxFX(c, &fixBox)});
      };
    }
    case 6: {
      const float w = v.number(), m = v.number();
      return [=](const Api& a, KvtContext* c) { return results({a.setlinewidth(c, w), a.setlinemiter(c, m)}); };
    }
    case 7: {
      // Two times in three this is style 6, the one the round trip table lists with dashes; the
      // rest spread over 0 to 5.
      const int style = v.below(3) ? 6 : v.below(6);
      const float offset = v.number();
      std::vector<float> dashes(v.count(12, 300));
      for (auto& d : dashes) d = v.below(3) ? static_cast<float>(v.below(200)) : v.number();
      return [=](const Api& a, KvtContext* c) {
        return a.setlinestyle(c, style, offset, static_cast<std::uint32_t>(dashes.size()), dashes.data());
      };
    }
    case 8: {
      const int style = v.below(3) ? 6 : v.below(6);
      // The offset and dashes come from device(), so about one in ten is too large for 16 bits.
      const std::int32_t offset = v.device();
      std::vector<std::int32_t> dashes(v.count(12, 300));
      for (auto& d : dashes) d = v.device();
      return [=](const Api& a, KvtContext* c) {
        return a.setlinestyleL(c, style, offset, static_cast<std::uint32_t>(dashes.size()), dashes.data());
      };
    }
    case 9: {
      const std::uint8_t type = static_cast<std::uint8_t>(v.below(10) ? 3 + v.below(2) : 5);
      const std::uint8_t colour[3] = {static_cast<std::uint8_t>(v.below(3) * 100),
                                      static_cast<std::uint8_t>(v.below(256)),
                                      static_cast<std::uint8_t>(v.below(2) * 255)};
      // An array captured by value is copied whole, so the pointer passed here refers to the
      // closure's own bytes and not to the finished function's.
      return [=](const Api& a, KvtContext* c) { return a.setsolidcolor(c, 2, type, colour); };
    }
    case 10: {
      const std::uint8_t kind = static_cast<std::uint8_t>(1 + v.below(2));
      // Two kinds and two codes make only four combinations, so calls often repeat values set
      // shortly before.
      const std::uint32_t rop = v.below(2) ? 13 : 204;
      return [=](const Api& a, KvtContext* c) { return a.setropmode(c, kind, rop); };
    }
    case 11: {
      float m[6];
      // About half the entries are plain zeros, which keeps many matrices free of refused values.
      for (float& x : m) x = v.below(2) ? v.number() : 0.0f;
      std::vector<float> matrix(m, m + 6);
      return [=](const Api& a, KvtContext* c) {
        return results({a.setcoordinate(c, matrix.data()), a.drawellipseF(c, matrix.data())});
      };
    }
    case 12: {
      const std::int32_t font = v.below(4);
      std::vector<float> scale{v.number(), 0, 0, -v.number(), 0, 0};
      return [=](const Api& a, KvtContext* c) { return results({a.setfont(c, font), a.setfontscaleF(c, scale.data())}); };
    }
    case 13:
    case 14:
    case 15: {
      // A text run; whole advances mostly, now and then one with a fraction.
      std::vector<std::uint16_t> codes(v.count(60, 1200));
      for (auto& k : codes) k = static_cast<std::uint16_t>(v.rng());
      // One longer than the codes, so that an empty run still has a real array and a null pointer
      // comes only from noAdvances.
      std::vector<float> advances(codes.size() + 1);
      for (auto& d : advances) d = v.below(30) ? static_cast<float>(v.below(60) - 10) : v.number();
      const int form = v.below(8) ? 1 : v.below(3);
      // Kept as a flag and not as a pointer, because the closure holds its own copy of the vector
      // and must take the address from that.
      const bool noAdvances = v.below(10) == 0;
      const POINTL start{v.device(), v.device()};
      return [=](const Api& a, KvtContext* c) {
        return a.drawstring(c, start, static_cast<std::uint32_t>(codes.size()), codes.data(), form,
                            noAdvances ? nullptr : advances.data());
      };
    }
    case 16: {
      const bool formB = v.below(2);
      const float x = v.number(), y = v.number();
      const int flags = v.below(4);
      // At least one element even when the count drawn is zero, and the second list has the same
      // length as the first.
      std::vector<float> l1(v.count(20, 100) + 1), l2(l1.size());
      for (auto& d : l1) d = v.number();
      for (auto& d : l2) d = v.number();
      const auto count = static_cast<std::uint16_t>(formB ? l1.size() - 1 : v.below(3));
      const bool have1 = v.below(6), have2 = v.below(6);
      return [=](const Api& a, KvtContext* c) {
        return a.drawdata(c, formB, x, y, flags, count, have1 ? l1.data() : nullptr, have2 ? l2.data() : nullptr, 7);
      };
    }
    case 17: {
      const float x = v.number(), y = v.number();
      // A multiple of 64 below 0x400000. The largest is 0x3FFFC0, and divided by 64 that is 65535,
      // the last value that fits in 16 bits.
      const std::uint32_t offset = static_cast<std::uint32_t>(v.below(0x400000)) & ~63u;
      return [=](const Api& a, KvtContext* c) { return a.showfont(c, x, y, offset); };
    }
    case 18: {
      const POINTL at{v.device(), v.device()};
      const std::uint8_t colour[3] = {1, 2, 3};
      const int type = 3 + v.below(2);
      std::vector<std::uint8_t> mask(2 * 9);
      for (auto& b : mask) b = static_cast<std::uint8_t>(v.rng());
      return [=](const Api& a, KvtContext* c) {
        return results({a.sethatchpattern(c, at, 1, type, colour, 2),
                        a.setmaskpattern(c, at, 2, type, colour, 9, 2, mask.data())});
      };
    }
    case 19: {
      KvtImageDesc d{};
      d.x = v.number();
      d.y = v.number();
      d.matrix[0] = 1.0f;
      d.matrix[3] = v.number();
      d.width = static_cast<std::uint16_t>(1 + v.below(100));
      d.height = static_cast<std::uint16_t>(1 + v.below(40));
      d.maskKind = static_cast<std::uint8_t>(1 + v.below(2));
      d.maskLength = static_cast<std::uint32_t>(v.below(100));
      d.dataKind = 2;
      d.colorType = 4;
      d.bitsPerComponent = 8;
      d.compression = static_cast<std::uint8_t>(v.below(2) ? 1 : 8);
      // Either one row's worth, at most 300 bytes, or 5000 bytes. The size needn't agree with the
      // height, because these jobs are compared byte for byte and not decoded.
      std::vector<std::uint8_t> data(static_cast<std::size_t>(v.below(2) ? 3 * d.width : 5000));
      for (auto& b : data) b = static_cast<std::uint8_t>(v.rng());
      d.dataLength = static_cast<std::uint32_t>(data.size());
      return [=](const Api& a, KvtContext* c) {
        // drawimageF takes a pointer it may write through, while the captured descriptor is const.
        // A fresh copy for each run also keeps one writer's changes from reaching the other.
        KvtImageDesc image = d;
        return results({a.drawimageF(c, &image), a.writeimagedata(c, data.data(), d.dataLength)});
      };
    }
    case 20: {
      const int mode = v.below(2);
      return [=](const Api& a, KvtContext* c) { return a.setCGSMode(c, mode); };
    }
    default: {
      const std::string text(static_cast<std::size_t>(v.below(300)), 'c');
      // A length of 0 stands for text that ends at its terminator; otherwise the size is passed.
      // Empty text gives 0 both ways.
      const bool terminated = v.below(2);
      return [=](const Api& a, KvtContext* c) {
        return a.comment(c, text.c_str(), terminated ? 0 : static_cast<std::uint32_t>(text.size()));
      };
    }
  }
}

struct JobRun {
  std::vector<int> results;
  std::vector<BYTE> bytes;
};

// The calls through one writer into a job of its own.
JobRun runJob(const Api& api, const std::vector<Call>& calls, const std::u16string& printerName)
{
  JobRun run;
  HANDLE printer = nullptr;
  std::u16string name = printerName, doc = u"reference", type = u"RAW";
  // Only EXPECT checks can be used here: the ASSERT forms return without a value, and this
  // function returns a JobRun.
  EXPECT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  DOC_INFO_1W info{doc.data(), nullptr, type.data()};
  const DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info));
  EXPECT_NE(job, 0u);
  JobData* stream = jobData_enable(nullptr);
  EXPECT_EQ(jobData_open(stream, printer, doc.c_str(), 0), 0);
  KvtContextSetup setup{stream, 0, 0, 1 << 20, 0x01020009};
  KvtContext* ctx = api.createContext(&setup);
  api.initCgs(ctx);
  // A refused call doesn't stop the run, so the comparison also covers what each writer does after
  // a refusal.
  for (const Call& call : calls) run.results.push_back(call(api, ctx));
  // The context goes before the stream it was created on, and both before the document is ended
  // and its bytes are read.
  api.deleteContext(ctx);
  EXPECT_EQ(jobData_disable(stream), 0);
  EXPECT_TRUE(EndDocPrinter(printer));
  EXPECT_TRUE(zk_spl_job_bytes(printerName, job, &run.bytes));
  ClosePrinter(printer);
  return run;
}

TEST(CommandWriterReference, RandomCallsWriteTheFirstWritersBytes)
{
  TempSysroot root;
  ZkTestPrinter fixture;
  std::string error;
  ASSERT_TRUE(zk_test_install_printer(fixture, &error)) << error;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Values values(seed);
    std::vector<Call> calls;
    // The whole list is made before either run, so no draw depends on what a writer does.
    for (int i = 0; i < 400; ++i) calls.push_back(randomCall(values));
    const JobRun ours = runJob(kOurs, calls, fixture.name);
    const JobRun first = runJob(kFirst, calls, fixture.name);
    // The results are compared before the bytes, since their index leads to the call that differs,
    // while a byte difference only gives a place in the job.
    ASSERT_EQ(ours.results, first.results);
    ASSERT_GT(ours.bytes.size(), 2048u);  // the buffer flushed in the middle of commands
    ASSERT_EQ(ours.bytes, first.bytes);
  }
}

}  // namespace
