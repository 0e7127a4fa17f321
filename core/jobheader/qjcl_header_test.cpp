/*
 * Compares job headers, trailers and their size functions with exact expected strings and error
 * codes, using a fake printer in place of a device. A test puts model flags, settings and command
 * records into the shared world() and job data into ctx, then build() runs the header builder on a
 * guarded buffer and hands back the text; head() does the same for headers that must succeed.
 * SetUp resets the world before each test. Within one test, settings and ctx carry over from one
 * header to the next, so the order of statements matters and a later case often changes just one
 * value.
 */
#include "core/jobheader/qjcl_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/jobheader/fax_address.h"
#include "core/testing/qjcl_fake.h"
#include "platform/base/codepage.h"
#include "platform/testing/temp_sysroot.h"

namespace {

using qjcl_fake::Command;
using qjcl_fake::Cond;
using qjcl_fake::world;

// Nine bytes: the escape character and the eight characters after it. The sizes and counts
// expected below include them as 9.
const std::string kUel = "\x1b%-12345X";
// These two lines take 56 bytes. They hold a fixed time, so a test that moves world().now searches
// for its own line instead of comparing the whole header.
const std::string kComments = "@PJL COMMENT DATE=03/07/2011\n@PJL COMMENT TIME=09:05:03\n";

class QjclHeader : public ::testing::Test {
 protected:
  void SetUp() override {
    qjcl_fake::reset();
    // 512 is the first term of the head sizes expected below; a room of 0 or a missing one makes
    // the size function fail.
    world().printerInfo[QJCL_PI_HEADER_ROOM] = 512;
    world().printerInfo[QJCL_PI_MODEL_FLAGS] = 0;
    ctx.builtinOn = 1;
  }

  // Builds into a buffer with guard bytes behind it and checks them.
  int build(std::string& text, std::size_t size = 8192) {
    // The builder is told size, not size + 16, so a write up to 16 bytes too far lands in the '#'
    // bytes and shows up without damaging the heap. This also works for a size of 0.
    std::vector<char> buf(size + 16, '#');
    QjclDevice dev = qjcl_fake::device();
    int r = qjcl_getQJCLCommandsHead(dev, &ctx, buf.data(), size);
    for (std::size_t i = size; i < buf.size(); ++i) EXPECT_EQ(buf[i], '#') << "write past the buffer at " << i;
    // A failed build gives an empty text, so a comparison with an expected header cannot pass by
    // accident on leftover bytes.
    text = r > 0 ? std::string(buf.data(), static_cast<std::size_t>(r)) : std::string();
    if (r > 0) {
      // The returned length leaves out the terminator, which has to stand right behind the text.
      EXPECT_EQ(buf[static_cast<std::size_t>(r)], '\0');
    }
    return r;
  }

  std::string head() {
    std::string text;
    int r = build(text);
    // EXPECT and not ASSERT, since head() returns a value; after a failure the test goes on with
    // an empty text.
    EXPECT_GE(r, 0);
    return text;
  }

  static void add(Command c) { world().commands.push_back(std::move(c)); }
  // With valueId 0 the argument itself is the value. With a setting ID the setting's value is
  // written, after the argument if there is one. Flags stay unset, which matters in cut mode.
  static Command cmd(std::u16string command, WORD valueId = 0, std::optional<std::u16string> arg = std::nullopt) {
    Command c;
    c.command = std::move(command);
    c.valueId = valueId;
    c.argument = std::move(arg);
    return c;
  }
  // Replaces the whole flag word. Flags set before the call are lost, so further ones must be
  // passed in more.
  static void pjl(DWORD more = 0) { world().printerInfo[QJCL_PI_MODEL_FLAGS] = QJCL_MF_PJL | more; }

  // documentName and faxRange are plain pointers, so what they point to must live until the last
  // build that uses them.
  QjclJobContext ctx;
};

// ---- sizes, trailer, comment lines ----

TEST_F(QjclHeader, SizesFollowTheModelFlags) {
  QjclDevice dev = qjcl_fake::device();
  // 1548 in total. The flags in the next step add 20 + 41 + 37 + 66 + 66 = 230, which gives 1778.
  EXPECT_EQ(qjcl_bufferSizeHead(dev), 512 + 9 + 84 + 47 + 178 + 718);
  pjl(QJCL_MF_BKTP | QJCL_MF_NLPP | QJCL_MF_HOAD | QJCL_MF_CNAM);
  EXPECT_EQ(qjcl_bufferSizeHead(dev), 512 + 9 + 20 + 84 + 41 + 37 + 47 + 66 + 66 + 178 + 718);
  // A device of type 2 without the two fax values gets an error and not a size that lacks the fax
  // room. Ten lines of 200 then add 2000 + 40.
  world().deviceType = 2;
  EXPECT_EQ(qjcl_bufferSizeHead(dev), QJCL_ERR_NO_SIZE);
  world().printerInfo[QJCL_PI_FAX_LINES] = 10;
  world().printerInfo[QJCL_PI_FAX_LINE_SIZE] = 200;
  EXPECT_EQ(qjcl_bufferSizeHead(dev), 512 + 9 + 20 + 84 + 41 + 37 + 47 + 66 + 66 + 178 + 2000 + 40 + 718);
  world().printerInfo[QJCL_PI_HEADER_ROOM] = 0;
  EXPECT_EQ(qjcl_bufferSizeHead(dev), QJCL_ERR_NO_SIZE);
  world().printerInfo.erase(QJCL_PI_HEADER_ROOM);
  EXPECT_EQ(qjcl_bufferSizeHead(dev), QJCL_ERR_NO_SIZE);
}

TEST_F(QjclHeader, TrailerEndOfJobAndUniversalExit) {
  QjclDevice dev = qjcl_fake::device();
  char buf[64];
  // 9 bytes of universal exit plus the 6 of "@EOJO\n". The size function answers 20, five more
  // than the text; the other size functions checked here keep the same distance of five.
  EXPECT_EQ(qjcl_getQJCLCommandsTail(dev, buf, sizeof buf), 15);
  EXPECT_EQ(std::string(buf), kUel + "@EOJO\n");
  EXPECT_EQ(qjcl_bufferSizeTail(dev), 1 + 9 + 5 + 5);
  EXPECT_EQ(qjcl_getQJCLCommandsEndOfJob(dev, buf, sizeof buf), 6);
  EXPECT_EQ(std::string(buf), "@EOJO\n");
  EXPECT_EQ(qjcl_bufferSizeEndOfJob(dev), 11);
  pjl();
  EXPECT_EQ(qjcl_getQJCLCommandsTail(dev, buf, sizeof buf), 18);
  EXPECT_EQ(std::string(buf), kUel + "@PJL EOJ\n");
  EXPECT_EQ(qjcl_bufferSizeTail(dev), 1 + 9 + 8 + 5);
  EXPECT_EQ(qjcl_getQJCLCommandsUniversalExit(buf, sizeof buf), 9);
  EXPECT_EQ(qjcl_bufferSizeUniversalExit(), 14);
  // Every size function's answer is enough for its text and its terminator.
  EXPECT_EQ(qjcl_getQJCLCommandsTail(dev, buf, 18), QJCL_ERR_BUFFER);
  // 18 characters need 19 bytes because of the terminator; a buffer of exactly 18 is refused.
  EXPECT_EQ(qjcl_getQJCLCommandsTail(dev, buf, 19), 18);
}

TEST_F(QjclHeader, NoCommandRecordsGivesUniversalExitAndComments) {
  // The comment lines start with @PJL although the model flags are 0, so they do not depend on PJL
  // framing.
  EXPECT_EQ(head(), kUel + kComments);
}

TEST_F(QjclHeader, DocumentNameLine) {
  struct Case {
    const char16_t* name;
    const char* line;
  };
  // A tab, a line break or an escape character drops the whole name line. This differs from
  // setting texts, where line breaks are taken out and the rest is kept.
  const Case cases[] = {
      {u"report.txt", "@PJL COMMENT DNAME=report.txt\n"},
      {u"   ", ""},
      {u"", ""},
      {u"tab\tname", ""},
      // A name that tries to add its own job-control line gives no name line at all.
      {u"x\r\n@PJL SET COPIES=99", ""},
      {u"x\x1b%-12345X@PJL", ""},
  };
  for (const Case& c : cases) {
    ctx.documentName = c.name;
    std::string text = head();
    EXPECT_EQ(text, kUel + kComments + c.line);
    EXPECT_EQ(text.find("COPIES"), std::string::npos);
  }
  // A null name behaves like an empty or blank one: no line and no error.
  ctx.documentName = nullptr;
  EXPECT_EQ(head(), kUel + kComments);
}

TEST_F(QjclHeader, LongDocumentNameIsCutToItsRoom) {
  std::u16string name(400, u'n');
  ctx.documentName = name.c_str();
  std::string text = head();
  // The name line comes to 19 + 214 + 1 = 234 bytes. With 9 for the universal exit, 56 for the
  // comments and the terminator, the header needs 300 bytes, below the 1548 of the size function.
  EXPECT_EQ(text, kUel + kComments + "@PJL COMMENT DNAME=" + std::string(214, 'n') + "\n");
  QjclDevice dev = qjcl_fake::device();
  EXPECT_LE(text.size() + 1, static_cast<std::size_t>(qjcl_bufferSizeHead(dev)));
}

TEST_F(QjclHeader, CommentFormAlone) {
  ctx.documentName = u"doc";
  char buf[256];
  QjclDevice dev = qjcl_fake::device();
  int n = qjcl_getQJCLCommandsHeadComment(dev, buf, sizeof buf, &ctx);
  // The same comment lines as in the full header, but with no universal exit in front.
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), kComments + "@PJL COMMENT DNAME=doc\n");
}

// ---- command lines ----

TEST_F(QjclHeader, PlainJobListing) {
  world().setNumber(0x000C, 2, 3);        // copies
  world().setNumber(0x0012, 2, 1);        // collate
  world().setNumber(0x0130, 1, 1);        // a flag
  // The second argument is the type code, and it decides how the value is printed: type 1 comes
  // out as ON, not as 1.
  world().setNumber(0x0131, 5, 70000);
  // 70000 does not fit into 16 bits, so type 5 has to be read at its full width.
  world().setNumber(0x0132, 2, -5);
  // Type 2 is signed; read as unsigned, this value would print as 65531. Type 8 below is unsigned,
  // so 200 stays 200.
  world().setNumber(0x0133, 8, 200);
  // Without PJL framing the double quotes stay in the text, while the line break is removed so
  // that the value remains on one line.
  world().setText(0x0134, u"Dept \"7\"\r\nX");
  add(cmd(u"@JOBSTART=", 0, u"1"));
  add(cmd(u"@COPY=", 0x000C));
  add(cmd(u"@FLAG=", 0x0130));
  add(cmd(u"@BIG=", 0x0131));
  add(cmd(u"@NEG=", 0x0132));
  add(cmd(u"@BYTE=", 0x0133));
  add(cmd(u"@DEPT=", 0x0134));
  EXPECT_EQ(head(), kUel + kComments +
                        "@JOBSTART=1\n"
                        "@COPY=3\n"
                        "@FLAG=ON\n"
                        "@BIG=70000\n"
                        "@NEG=-5\n"
                        "@BYTE=200\n"
                        "@DEPT=Dept \"7\"X\n");
}

TEST_F(QjclHeader, PjlFramingQuotesStringsAndArguments) {
  pjl();
  world().setText(0x0134, u"Sales");
  world().setText(0x0135, u"");
  // Under PJL framing a number is quoted when an argument precedes it: the same setting gives
  // "@JOCO=2" in quotes but a bare 2 after QTY=.
  world().setNumber(0x000C, 2, 2);
  // The inner quote is removed, because it would end the quoted value early: a"b becomes ab.
  world().setText(0x0136, u"a\"b");
  add(cmd(u"@PJL SET JOBATTR=", 0x0134));
  add(cmd(u"@PJL SET JOBATTR=", 0x0135));
  add(cmd(u"@PJL SET JOBATTR=", 0x000C, u"@JOCO="));
  add(cmd(u"@PJL SET QTY=", 0x000C));
  add(cmd(u"@PJL SET JOBATTR=", 0x0136, u"@NOTE="));
  add(cmd(u"@PJL SET JOBATTR=", 0x0777, u"@MISSING="));  // a value that fails leaves the line out
  EXPECT_EQ(head(), kUel + kComments +
                        "@PJL SET JOBATTR=\"Sales\"\n"
                        "@PJL SET JOBATTR=\"\"\n"
                        "@PJL SET JOBATTR=\"@JOCO=2\"\n"
                        "@PJL SET QTY=2\n"
                        "@PJL SET JOBATTR=\"@NOTE=ab\"\n");
}

TEST_F(QjclHeader, CommandRecordErrors) {
  struct Case {
    Command c;
    int error;
  };
  Command noText;
  noText.valueId = 0x000C;
  std::vector<Case> cases = {
      {noText, QJCL_ERR_NO_COMMAND},
      {cmd(u"@X="), QJCL_ERR_NO_VALUE},
      {cmd(u"@X=", 0x0999), QJCL_ERR_NO_SETTING},
  };
  // The settings are entered directly to give them unusual leading members: {9, 92} is refused
  // when written, {2, 4} for its size and {7, 4} for its type.
  world().settings[0x0998] = qjcl_fake::Setting{9, 92, 0, {}, {}, false};
  cases.push_back({cmd(u"@X=", 0x0998), QJCL_ERR_WRITE_TYPE});
  world().settings[0x0997] = qjcl_fake::Setting{2, 4, 0, {}, {}, false};
  cases.push_back({cmd(u"@X=", 0x0997), QJCL_ERR_SIZE});
  world().settings[0x0996] = qjcl_fake::Setting{7, 4, 0, {}, {}, false};
  cases.push_back({cmd(u"@X=", 0x0996), QJCL_ERR_TYPE});
  for (const Case& c : cases) {
    // A good record goes first, so the error has to win even after a line has been produced.
    world().commands = {cmd(u"@A=", 0, u"1"), c.c};
    std::string text;
    // A stale offset must not survive a failed build, or a later qjcl_WriteBKTP could be pointed
    // at a place that belongs to another header.
    ctx.bktpOffset = 77;
    EXPECT_EQ(build(text), c.error);
    EXPECT_EQ(ctx.bktpOffset, 0u);
  }
  world().commands = {cmd(u"@A=", 0, u"1"), cmd(u"@B=", 0, u"2")};
  // A read failure in the record list is reported as an error. Taking it for the end of the list
  // would return a header that lacks commands.
  world().failAtIndex = 2;
  std::string text;
  EXPECT_EQ(build(text), QJCL_ERR_DDD);
}

// ---- conditions ----

Cond num(BYTE compare, WORD id, long long v, BYTE connector, WORD type = 3) {
  // Cond takes the connector last, after the numbers and the text. The type has to agree with that
  // of the setting, or the build ends with QJCL_ERR_COND_TYPE.
  return Cond{compare, id, type, {v}, {}, connector};
}

TEST_F(QjclHeader, ConditionsWithConnectors) {
  world().setNumber(0x0101, 3, 1);  // X
  world().setNumber(0x0102, 3, 1);  // Y
  world().setNumber(0x0103, 3, 1);  // Z
  struct Case {
    const char* name;
    std::vector<Cond> conds;
    bool holds;
  };
  // true / false items: value 1 = true, 2 = false against setting 1 with code 1.
  auto item = [](WORD id, bool t, BYTE conn) { return num(1, id, t ? 1 : 2, conn); };
  // The number in brackets is the connector. With 2, a true X makes Y irrelevant, but Z still has
  // to hold: true, true, false fails. With 1, a false X fails the list even if Y(2) and Z are
  // true. With 3, a true X settles the list at once. 4 marks the last item, and a list that ends
  // on connector 1 does not hold.
  const Case cases[] = {
      {"empty list", {}, true},
      {"X(2) true -> Z true", {item(0x101, true, 2), item(0x102, false, 1), item(0x103, true, 4)}, true},
      {"X(2) true -> Z false", {item(0x101, true, 2), item(0x102, true, 1), item(0x103, false, 4)}, false},
      {"X(1) false -> false whatever Z", {item(0x101, false, 1), item(0x102, true, 2), item(0x103, true, 4)}, false},
      {"X(1) true Y(2) false Z(4) true", {item(0x101, true, 1), item(0x102, false, 2), item(0x103, true, 4)}, true},
      {"X(1) false Y(6) -> true", {item(0x101, false, 1), item(0x102, true, 6)}, true},
      {"X(1) true Y(6) true -> not Y", {item(0x101, true, 1), item(0x102, true, 6)}, false},
      {"X(3) true", {item(0x101, true, 3), item(0x102, false, 4)}, true},
      {"X(3) false Y(4)", {item(0x101, false, 3), item(0x102, true, 4)}, true},
      {"X(5) true is negated and skips the clause", {item(0x101, true, 5), item(0x102, true, 3), item(0x103, true, 4)},
       true},
      {"running past the last item", {item(0x101, true, 1)}, false},
  };
  for (const Case& c : cases) {
    Command line = cmd(u"@L=", 0, u"1");
    line.conds = c.conds;
    world().commands = {line};
    // A condition that does not hold leaves out its line; the header itself still succeeds.
    EXPECT_EQ(head(), kUel + kComments + (c.holds ? "@L=1\n" : "")) << c.name;
  }
}

TEST_F(QjclHeader, ComparisonCodes) {
  world().setNumber(0x0101, 2, -3);  // signed
  world().setNumber(0x0102, 5, 4000000000ll);
  struct Case {
    Cond cond;
    int expected;  // 1 holds, 0 fails, or an error
  };
  // The setting is the left operand: code 5 with -4 holds because -3 > -4, and code 6 with -2
  // fails because -3 is not >= -2. An unknown code, a wrong type, a bad connector or an unset
  // setting ends the build with an error instead of counting as false.
  const Case cases[] = {
      {num(3, 0x0101, -2, 4, 2), 1},   // -3 < -2
      {num(3, 0x0101, -3, 4, 2), 0},
      {num(4, 0x0101, -3, 4, 2), 1},
      {num(5, 0x0101, -4, 4, 2), 1},
      {num(6, 0x0101, -2, 4, 2), 0},
      {num(2, 0x0101, -3, 4, 2), 0},
      {num(7, 0x0101, -3, 4, 2), 1},   // 7 compares for equality
      {num(5, 0x0102, 3000000000ll, 4, 5), 1},  // unsigned 32-bit
      {num(9, 0x0101, 1, 4, 2), QJCL_ERR_COMPARE},
      {num(1, 0x0101, 1, 4, 3), QJCL_ERR_COND_TYPE},
      {num(1, 0x0101, 1, 9, 2), QJCL_ERR_CONNECTOR},
      {num(1, 0x0555, 1, 4, 2), QJCL_ERR_NO_SETTING},
  };
  for (const Case& c : cases) {
    Command line = cmd(u"@L=", 0, u"1");
    line.conds = {c.cond};
    world().commands = {line};
    std::string text;
    int r = build(text);
    if (c.expected < 0) {
      EXPECT_EQ(r, c.expected) << int(c.cond.compare);
    } else {
      EXPECT_EQ(text, kUel + kComments + (c.expected ? "@L=1\n" : "")) << int(c.cond.compare);
    }
  }
}

TEST_F(QjclHeader, FlagAndStringConditionsAndValueLists) {
  world().setNumber(0x0101, 1, 1);
  world().setText(0x0102, u"abc");
  world().setNumber(0x0103, 3, 4);
  struct Case {
    const char* name;
    Cond cond;
    int expected;
  };
  // With several values, code 1 holds if one matches and code 2 if none does: setting 4 against
  // {1, 4} fails code 2. Type 128 packs its list as a count, a type and the values, so {2, 3, 7,
  // 4} offers 7 and 4. {0, 3} is an empty list, which holds for code 2 and fails for code 1. {5,
  // 3} announces five values without bringing them and counts as false, not as an error.
  const Case cases[] = {
      {"flag equal", num(1, 0x0101, 1, 4, 1), 1},
      {"flag differs", num(2, 0x0101, 1, 4, 1), 0},
      {"flag less", num(3, 0x0101, 1, 4, 1), QJCL_ERR_COMPARE_TYPE},
      {"string equal", Cond{1, 0x0102, 6, {}, u"abc", 4}, 1},
      {"string differs", Cond{2, 0x0102, 6, {}, u"abd", 4}, 1},
      {"string prefix is not equal", Cond{1, 0x0102, 6, {}, u"ab", 4}, 0},
      {"one of several", Cond{1, 0x0103, 3, {1, 4, 9}, {}, 4}, 1},
      {"none of several", Cond{1, 0x0103, 3, {1, 5, 9}, {}, 4}, 0},
      {"code 2 needs all to differ", Cond{2, 0x0103, 3, {1, 4}, {}, 4}, 0},
      {"code 2 all differ", Cond{2, 0x0103, 3, {1, 5}, {}, 4}, 1},
      {"item without values", Cond{1, 0x0103, 3, {}, {}, 4}, 0},
      {"grouped list holds", Cond{1, 0x0103, 128, {2, 3, 7, 4}, {}, 4}, 1},
      {"grouped empty list code 2", Cond{2, 0x0103, 128, {0, 3}, {}, 4}, 1},
      {"grouped empty list code 1", Cond{1, 0x0103, 128, {0, 3}, {}, 4}, 0},
      {"grouped list that fails to expand", Cond{1, 0x0103, 128, {5, 3}, {}, 4}, 0},
  };
  for (const Case& c : cases) {
    Command line = cmd(u"@L=", 0, u"1");
    line.conds = {c.cond};
    world().commands = {line};
    std::string text;
    int r = build(text);
    if (c.expected < 0)
      EXPECT_EQ(r, c.expected) << c.name;
    else
      EXPECT_EQ(text, kUel + kComments + (c.expected ? "@L=1\n" : "")) << c.name;
  }
}

// ---- cut mode ----

TEST_F(QjclHeader, CutModeKeepsFlaggedRecordsAndCutsRepeats) {
  // Value 1 in this setting turns cut mode on. From then on the flags of the records decide, and 0
  // below turns it off again.
  world().setNumber(0x0150, 3, 1);
  Command keep = cmd(u"@KEEP=", 0, u"1");
  keep.flags = 1;
  Command drop = cmd(u"@DROP=", 0, u"1");
  drop.flags = 0;
  Command dropAgain = cmd(u"@DROP=", 0, u"2");
  dropAgain.flags = 1;  // same command as the last cut record: cut despite the flag
  Command other = cmd(u"@OTHER=", 0, u"3");
  other.flags = 1;
  // A record without flags is cut just like one with flag 0.
  Command noFlags = cmd(u"@OLD=", 0, u"4");
  world().commands = {keep, drop, dropAgain, other, noFlags};
  EXPECT_EQ(head(), kUel + kComments + "@KEEP=1\n@OTHER=3\n");

  // Outside cut mode every record is written.
  world().setNumber(0x0150, 3, 0);
  EXPECT_EQ(head(), kUel + kComments + "@KEEP=1\n@DROP=1\n@DROP=2\n@OTHER=3\n@OLD=4\n");
}

TEST_F(QjclHeader, CutModeUnderPjlFramingComparesAttributeKeys) {
  pjl();
  world().setNumber(0x0150, 3, 1);
  world().setNumber(0x000C, 2, 1);
  // The records here share one command text, so comparing commands as in the plain case would cut
  // b too. The key is therefore the argument up to its '=': a and a2 both give @A=, b gives @B=
  // and stays.
  Command a = cmd(u"@PJL SET JOBATTR=", 0, u"\"@A=1\"");
  a.flags = 0;  // cut: key "@A="
  Command a2 = cmd(u"@PJL SET JOBATTR=", 0, u"\"@A=2\"");
  a2.flags = 1;  // same key: cut
  Command b = cmd(u"@PJL SET JOBATTR=", 0, u"\"@B=1\"");
  b.flags = 1;
  Command v = cmd(u"@PJL SET JOBATTR=", 0x000C, u"@C=");
  v.flags = 0;  // cut: remembers its argument
  Command v2 = cmd(u"@PJL SET JOBATTR=", 0x000C, u"@C=");
  v2.flags = 1;
  world().commands = {a, a2, b, v, v2};
  EXPECT_EQ(head(), kUel + kComments + "@PJL SET JOBATTR=\"@B=1\"\n");
}

// ---- built-in block ----

Command builtin() { return Command{0, {}, u"%", std::nullopt, std::nullopt}; }

// The settings that have to be in place, together with QJCL_MF_BKTP, before the tests here expect
// a BKTP line.
void bktpOn() {
  world().setNumber(0x0141, 3, 2);
  world().setNumber(0x01BE, 3, 1);
  world().setNumber(0x0530, 1, 1);
}

TEST_F(QjclHeader, BktpPlaceholderAndOffset) {
  pjl(QJCL_MF_BKTP);
  bktpOn();
  world().commands = {cmd(u"@PJL SET A=", 0, u"1"), builtin(), cmd(u"@PJL SET B=", 0, u"2")};
  std::string text = head();
  const std::string before = kUel + kComments + "@PJL SET A=1\n";
  // With bktpValue at 0 the value is not known yet, so 38 spaces and a newline hold its place. The
  // offset is the length of the text before them, 9 + 56 + 13 = 78.
  EXPECT_EQ(text, before + std::string(38, ' ') + "\n@PJL SET B=2\n");
  EXPECT_EQ(ctx.bktpOffset, before.size());

  // The spooler side fills the placeholder of this header, and only there.
  std::vector<char> buf(text.begin(), text.end());
  EXPECT_EQ(qjcl_WriteBKTP(buf.data(), buf.size(), ctx.bktpOffset, true, 12), 1);
  // The finished command has 27 characters; 11 spaces fill the rest of the 38, so the text behind
  // it does not move.
  EXPECT_EQ(std::string(buf.data() + ctx.bktpOffset, 38), "@PJL SET JOBATTR=\"@BKTP=12\"" + std::string(11, ' '));
  EXPECT_EQ(qjcl_WriteBKTP(buf.data(), buf.size(), ctx.bktpOffset, true, 13), 0);  // no longer a placeholder
  // The offset lies 10 bytes beyond the size passed here, so the call has to refuse before it
  // looks at the buffer.
  EXPECT_EQ(qjcl_WriteBKTP(buf.data(), buf.size() - 20, static_cast<DWORD>(buf.size()) - 10, true, 1), 0);
  // Offset 0 means that the header has no placeholder. A real one cannot be 0, because the
  // universal exit comes first.
  EXPECT_EQ(qjcl_WriteBKTP(buf.data(), buf.size(), 0, true, 1), 0);

  // A known value is written and leaves no offset.
  ctx.bktpValue = 7;
  EXPECT_EQ(head(), before + "@PJL SET JOBATTR=\"@BKTP=7\"\n@PJL SET B=2\n");
  EXPECT_EQ(ctx.bktpOffset, 0u);

  // Without PJL framing the placeholder is 20 spaces.
  world().printerInfo[QJCL_PI_MODEL_FLAGS] = QJCL_MF_BKTP;
  ctx.bktpValue = 0;
  text = head();
  EXPECT_EQ(text.substr(ctx.bktpOffset), std::string(20, ' ') + "\n@PJL SET B=2\n");

  // Box print writes no BKTP.
  world().caps = QJCL_CAP_BOX_PRINT;
  // The capability bit and this setting together select box print; the placeholder then vanishes
  // along with its newline.
  world().setNumber(0x014E, 3, 3);
  EXPECT_EQ(head(), before + "@PJL SET B=2\n");
  EXPECT_EQ(ctx.bktpOffset, 0u);
}

TEST_F(QjclHeader, BktpSwitchFollowsCapability45) {
  world().printerInfo[QJCL_PI_MODEL_FLAGS] = QJCL_MF_BKTP;
  bktpOn();
  ctx.bktpValue = 3;
  world().commands = {builtin()};
  world().caps = QJCL_CAP_BKTP_SETTING;
  // With capability 45 present this setting decides: 1 suppresses the line and 2 allows it, though
  // the model flag and the bktpOn() settings stay the same.
  world().setNumber(0x01D1, 3, 1);
  EXPECT_EQ(head(), kUel + kComments);
  world().setNumber(0x01D1, 3, 2);
  EXPECT_EQ(head(), kUel + kComments + "@BKTP=3\n");
}

TEST_F(QjclHeader, HardCodedCommandsThroughTheLibrary) {
  world().printerInfo[QJCL_PI_MODEL_FLAGS] = QJCL_MF_NLPP | QJCL_MF_HOAD | QJCL_MF_CNAM;
  world().libraryText["MWGetQJCLStringOfNup"] = "@NLPP=";
  world().libraryText["MWGetQJCLStringOfHostAddress"] = "@HOAD=10.0.0.1";
  world().libraryText["MWGetQJCLStringOfHostNameEx"] = "@CNAM=pc\r\n01";
  // The text "x" does not turn up in the expected line, where the owner reads alice@host.
  world().libraryText["MWGetQJCLStringOfJobOwnerStringFromUserHostName"] = "x";
  world().setNumber(0x0127, 3, 4);
  world().setNumber(0x0141, 3, 0);
  world().setNumber(0x144B, 1, 1);  // job accounting on
  world().setNumber(0x142B, 1, 0);
  world().setNumber(0x1407, 3, 0);
  world().commands = {builtin(), builtin()};
  // One built-in record expands to these lines in this order. N-up 4 is turned into code 2, and
  // the line break inside the host name from the library is taken out.
  std::string one = "@NLPP=2\n@HOAD=10.0.0.1\n@JOAU=5,alice@host,0,0\n@CNAM=pc01\n";
  EXPECT_EQ(head(), kUel + kComments + one + one);
  EXPECT_EQ(world().loads, 1);  // loaded once per header
  EXPECT_EQ(world().frees, 1);

  // An N-up without a code gives the delimiter alone.
  world().setNumber(0x0127, 3, 3);
  // Turning job accounting off removes the @JOAU line and leaves the others alone.
  world().setNumber(0x144B, 1, 0);
  world().commands = {builtin()};
  EXPECT_EQ(head(), kUel + kComments + "\n@HOAD=10.0.0.1\n@CNAM=pc01\n");

  // Built-in commands off: nothing.
  ctx.builtinOn = 0;
  EXPECT_EQ(head(), kUel + kComments);
}

TEST_F(QjclHeader, MissingLibraryOrRefusalFailsTheHeader) {
  world().printerInfo[QJCL_PI_MODEL_FLAGS] = QJCL_MF_HOAD;
  world().commands = {builtin()};
  world().libraryPresent = false;
  std::string text;
  EXPECT_EQ(build(text), QJCL_ERR_LIBRARY);
  world().libraryPresent = true;
  EXPECT_EQ(build(text), QJCL_ERR_LIBRARY);  // the export refuses
  // The attempt with the library missing does not count as a load, so the one load and the one
  // free both belong to the second build.
  EXPECT_EQ(world().loads, 1);
  EXPECT_EQ(world().frees, 1);  // unloaded on the failing path too
}

TEST_F(QjclHeader, NlppCodes) {
  world().printerInfo[QJCL_PI_MODEL_FLAGS] = QJCL_MF_NLPP;
  world().libraryText["MWGetQJCLStringOfNup"] = "@NLPP=";
  world().commands = {builtin()};
  world().setNumber(0x0141, 3, 2);
  world().setNumber(0x0127, 3, 16);
  // The header text is ignored here; the fake collects the N-up codes of the three builds in
  // nupCodes, which is compared at the end.
  head();
  world().setNumber(0x0141, 3, 1);
  // 0x0127 still holds 16, and between the last two builds just 0x0128 changes, so it accounts for
  // the step from code 10 to code 6.
  world().setNumber(0x0128, 3, 0x0303);
  head();
  world().setNumber(0x0128, 3, 0x0505);
  head();
  EXPECT_EQ(world().nupCodes, (std::vector<WORD>{1, 10, 6}));
}

TEST_F(QjclHeader, JobOwnerFromInput) {
  world().printerInfo[QJCL_PI_MODEL_FLAGS] = QJCL_MF_OWNER_INPUT;
  world().libraryText["MWGetQJCLStringOfJobOwnerFromInputA"] = "";
  world().commands = {builtin()};
  world().setNumber(0x144B, 1, 1);
  world().setNumber(0x142B, 1, 0);
  world().setNumber(0x142C, 1, 1);
  // The quote and the line break are dropped, and bob is what reaches the line.
  world().setText(0x1436, u"bob\"\n");
  world().setNumber(0x1407, 3, 4);
  world().setNumber(0x0127, 3, 1);
  world().setNumber(0x0141, 3, 1);
  world().setNumber(0x0109, 3, 3);
  EXPECT_EQ(head(), kUel + kComments + "@JOAU=4,bob,100,2\n");
  // Value 1 hides the owner behind UnknownUser while the other fields of the line stay as they
  // were.
  world().setNumber(0x1454, 3, 1);
  EXPECT_EQ(head(), kUel + kComments + "@JOAU=4,UnknownUser,100,2\n");
  // Mode 2 without an owner from input writes nothing.
  world().setNumber(0x142C, 1, 0);
  world().setNumber(0x1454, 3, 2);
  world().setNumber(0x1407, 3, 2);
  // The line is left out without an error, so the job still gets its header.
  EXPECT_EQ(head(), kUel + kComments);
}

// ---- value hints ----

TEST_F(QjclHeader, PrintTimeRollsToTheNextDay) {
  world().setNumber(0x01C3, 3, 8);
  world().setNumber(0x01C4, 3, 30);
  // 0x8010 has no stored value in this test; the builder works out the time from the hour and
  // minute set above.
  world().commands = {cmd(u"@PRTM=", 0x8010)};
  // 08:30 has passed by one minute, so the job moves to the next day, which here also changes
  // month and year. At exactly 08:30 the date stays as it is.
  world().now = SYSTEMTIME{2011, 12, 6, 31, 8, 31, 0, 0};
  std::string text = head();
  EXPECT_NE(text.find("@PRTM=2012:01:01:08:30\n"), std::string::npos) << text;
  world().now = SYSTEMTIME{2011, 12, 6, 31, 8, 30, 0, 0};
  text = head();
  EXPECT_NE(text.find("@PRTM=2011:12:31:08:30\n"), std::string::npos) << text;
}

TEST_F(QjclHeader, InsertPagesSortedWithoutRepeats) {
  const long long pages[] = {5, 3, 5, 1, 10000};
  // The list occupies twenty consecutive IDs, 0x072A to 0x073D, with 0 for an unused place. From
  // 5, 3, 5, 1 and 10000 the second 5, the 1 and the 10000 drop out, and 3:5 remains in rising
  // order.
  for (int i = 0; i < 20; ++i) world().setNumber(static_cast<WORD>(0x072A + i), 3, i < 5 ? pages[i] : 0);
  world().commands = {cmd(u"@INSP=", 0x072A)};
  EXPECT_EQ(head(), kUel + kComments + "@INSP=3:5\n");
  for (int i = 0; i < 20; ++i) world().setNumber(static_cast<WORD>(0x072A + i), 3, 0);
  // An empty list drops the whole line instead of writing a command without a value.
  EXPECT_EQ(head(), kUel + kComments);
}

TEST_F(QjclHeader, LoginUserName) {
  world().commands = {cmd(u"@LUNA=", 0x2001)};
  struct Case {
    std::optional<std::u16string> user;
    std::string expected;
  };
  // A line break makes the whole name unusable, and a blank or missing name is treated the same
  // way; the line is still written, with UnknownUser. A name of 300 characters is cut to 255.
  const Case cases[] = {
      {u"alice", "alice"},
      {u"bad\nname", "UnknownUser"},
      {u"   ", "UnknownUser"},
      {std::nullopt, "UnknownUser"},
      {std::u16string(300, u'u'), std::string(255, 'u')},
  };
  for (const Case& c : cases) {
    world().user = c.user;
    EXPECT_EQ(head(), kUel + kComments + "@LUNA=" + c.expected + "\n");
  }
}

// The newer plug-in's headers leave out who sent the job (login user, host
// address, computer name) while 0x0535 is on and job-based accounting (0x1453) is not.
TEST_F(QjclHeader, NewerRulesLeaveOutTheSenderWhileSetting1333IsOn) {
  world().printerInfo[QJCL_PI_MODEL_FLAGS] = QJCL_MF_HOAD | QJCL_MF_CNAM;
  world().libraryText["MWGetQJCLStringOfHostAddress"] = "@HOAD=10.0.0.1";
  world().libraryText["MWGetQJCLStringOfHostNameEx"] = "@CNAM=pc\r\n01";
  world().user = u"alice";
  world().commands = {builtin(), cmd(u"@LUNA=", 0x2001)};
  const std::string all = kUel + kComments + "@HOAD=10.0.0.1\n@CNAM=pc01\n@LUNA=alice\n";
  struct Case {
    DWORD newer;
    // s1333 is the decimal form of setting 0x0535, while s1453 is the hexadecimal ID 0x1453
    // itself.
    int s1333;  // -1: unset
    int s1453;
    bool leftOut;
  };
  // An unset 0x1453 counts as off, like 0, and so does an unset 0x0535. The sender is left out
  // just when the newer rules apply, 0x0535 is 1 and 0x1453 is not.
  const Case cases[] = {{0, 1, -1, false}, {1, 1, -1, true}, {1, 1, 0, true},
                        {1, 1, 1, false},  {1, 0, 0, false}, {1, -1, 0, false}};
  for (const Case& c : cases) {
    // Both settings are removed first, because -1 means unset and the value of the previous case
    // would otherwise remain.
    world().settings.erase(0x0535);
    world().settings.erase(0x1453);
    if (c.s1333 >= 0) world().setNumber(0x0535, 1, static_cast<DWORD>(c.s1333));
    if (c.s1453 >= 0) world().setNumber(0x1453, 1, static_cast<DWORD>(c.s1453));
    ctx.newerRules = c.newer;
    EXPECT_EQ(head(), c.leftOut ? kUel + kComments : all) << c.newer << c.s1333 << c.s1453;
  }
}

// A user or document name never closes the quoted JOBATTR value it sits in.
TEST_F(QjclHeader, QuotedNamesLoseTheirDoubleQuotes) {
  pjl();
  world().commands = {cmd(u"@PJL SET JOBATTR=", 0x2001, u"@LUNA="), cmd(u"@PJL SET JOBATTR=", 0x9026, u"@SDNM=")};
  world().printerInfo[QJCL_PI_MODEL_FLAGS] = QJCL_MF_PJL | QJCL_MF_SECDOC_DBCS;
  world().user = u"al\"ice\"";
  ctx.documentName = u"a\"b\"c";
  std::string text = head();
  EXPECT_NE(text.find("@PJL SET JOBATTR=\"@LUNA=alice\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("@PJL SET JOBATTR=\"@SDNM=abc\"\n"), std::string::npos) << text;
  // A name of quotes alone is no name.
  world().user = u"\"\"";
  // The quotes have to be removed before the check for an empty name; in the other order this
  // would give an empty value instead of UnknownUser.
  text = head();
  EXPECT_NE(text.find("@PJL SET JOBATTR=\"@LUNA=UnknownUser\"\n"), std::string::npos) << text;
}

TEST_F(QjclHeader, JobIdentifiers) {
  world().setNumber(0x0529, 1, 0);
  world().setText8(0x0149, "CL1.JOB7", 52);
  world().commands = {cmd(u"@JCID=", 0x0149), cmd(u"@JOBID=", 0x2009)};
  ctx.jobIdPresent = 1;
  // The line break is taken out and the rest kept, so C9. and 77 join to C9.77.
  std::snprintf(ctx.jobId, sizeof ctx.jobId, "%s", "C9.\r\n77");
  EXPECT_EQ(head(), kUel + kComments + "@JCID=CL1.JOB7\n@JOBID=C9.77\n");
  // The devmode's identifier is used once.
  ctx.jobIdPresent = 0;
  // The test does not touch 0x0149 between the two headers, yet @JCID= is gone as well: the first
  // build has used it up. Building a header therefore has a side effect, and a second build can
  // differ from the first.
  EXPECT_EQ(head(), kUel + kComments);
}

TEST_F(QjclHeader, SecurityDocumentName) {
  world().commands = {cmd(u"@SDNM=", 0x0727)};
  // Mode 1 takes the name from the document, so 0x0727 needs no value yet; mode 0 further down
  // reads it from the setting.
  world().setNumber(0x014F, 3, 1);
  ctx.documentName = u"thirteen-char";
  EXPECT_EQ(head(), kUel + kComments + "@PJL COMMENT DNAME=thirteen-char\n");
  world().printerInfo[QJCL_PI_MODEL_FLAGS] = QJCL_MF_SECDOC_DBCS;
  EXPECT_EQ(head(), kUel + kComments + "@PJL COMMENT DNAME=thirteen-char\n@SDNM=thirteen-char\n");
  // 30 characters are cut to 24, while the comment line keeps its own, much larger limit.
  ctx.documentName = u"a-name-of-thirty-characters!!!";
  EXPECT_NE(head().find("@SDNM=a-name-of-thirty-charact\n"), std::string::npos);
  // Mode 0 writes the setting, other modes fail.
  world().setNumber(0x014F, 3, 0);
  world().setText(0x0727, u"secret-doc");
  EXPECT_NE(head().find("@SDNM=secret-doc\n"), std::string::npos);
  world().setNumber(0x014F, 3, 2);
  std::string text;
  EXPECT_EQ(build(text), QJCL_ERR_SECDOC_MODE);
}

TEST_F(QjclHeader, InsertPaperManualOrientationAndBoxNumber) {
  world().setNumber(0x019A, 3, 9);
  world().setNumber(0x019B, 3, 262);
  world().setNumber(0x0199, 3, 4);
  world().setNumber(0x019C, 3, 2);
  // The sizes are given in tenths of the unit that is written: 2100 and 2974 come out as 210 and
  // 297.
  world().paperSizes[262] = {2100, 2974};
  world().setNumber(0x01B6, 3, 1);
  world().setText(0x01B3, u"00420");
  world().commands = {cmd(u"@INTP=", 0x019A), cmd(u"@INUP=", 0x019B), cmd(u"@MAOR=", 0x01B6),
                      cmd(u"@MAOR2=", 0x019C), cmd(u"@BOXN=", 0x01B3)};
  EXPECT_EQ(head(), kUel + kComments + "@INTP=A4\n@INUP=UNFIXED:210:297\n@MAOR=LEF\n@MAOR2=LEF\n@BOXN=420\n");
  world().setNumber(0x0194, 1, 1);
  world().setNumber(0x0197, 3, 4);
  // With 0x0194 on, the width and height change places and the meaning of 0x019C turns round: 1
  // now gives LEF, and 2, which gave LEF before, gives SEF.
  world().setNumber(0x019C, 3, 1);
  EXPECT_NE(head().find("@INUP=UNFIXED:297:210\n@MAOR=LEF\n@MAOR2=LEF\n"), std::string::npos);
  world().setNumber(0x019C, 3, 2);
  EXPECT_NE(head().find("@MAOR2=SEF\n"), std::string::npos);

  // Leading zeros are dropped, as 00420 became 420. Here nothing would be left, and that is an
  // error rather than an empty box number.
  world().setText(0x01B3, u"000");
  std::string text;
  EXPECT_EQ(build(text), QJCL_ERR_ARGUMENT);
  // A valid box number is put back so that the next error can only come from the paper code.
  world().setText(0x01B3, u"1");
  world().setNumber(0x019A, 3, 77);  // no paper name
  EXPECT_EQ(build(text), QJCL_ERR_VALUE);
}

TEST_F(QjclHeader, CopiesForCollatingModels) {
  world().printerInfo[QJCL_PI_MODEL_FLAGS] = QJCL_MF_JOCO1 | QJCL_MF_JOCO2;
  world().setNumber(0x000C, 2, 4);
  world().setNumber(0x0012, 2, 1);
  world().setNumber(0x1003, 3, 0);
  world().setNumber(0x2013, 3, 0);
  // Between the two builds just the last digit of this value changes. At 0x01010903 the line says
  // 1 although 0x000C asks for 4; at 0x01010902 the 4 is written.
  world().setNumber(0x200D, 5, 0x01010903);
  world().commands = {cmd(u"@JOCO=", 0x000C)};
  EXPECT_EQ(head(), kUel + kComments + "@JOCO=1\n");
  world().setNumber(0x200D, 5, 0x01010902);
  EXPECT_EQ(head(), kUel + kComments + "@JOCO=4\n");
}

// ---- buffer bounds ----

TEST_F(QjclHeader, SmallBufferFailsWithoutWritingPastIt) {
  world().setText(0x0134, std::u16string(300, u'v'));
  world().commands = {cmd(u"@LONG=", 0x0134)};
  std::string text;
  int full = build(text);
  ASSERT_GT(full, 0);
  // full is 9 + 56 + 6 + 300 + 1 = 372. The sizes stop the builder at the start, inside the
  // universal exit, inside the comment lines, and where just the terminator is lacking; 373 is
  // enough.
  for (std::size_t size : {std::size_t{0}, std::size_t{5}, std::size_t{60}, static_cast<std::size_t>(full)}) {
    EXPECT_EQ(build(text, size), QJCL_ERR_BUFFER) << size;
  }
  EXPECT_EQ(build(text, static_cast<std::size_t>(full) + 1), full);
}

// ---- fax ----

std::vector<std::uint8_t> faxList(std::initializer_list<std::u16string> numbers) {
  // Lays out the list as one header followed by entries of fixed size. The vector starts zeroed,
  // and its length is what the reader is told as the size.
  std::vector<std::uint8_t> bytes(FAX_HEADER_BYTES + numbers.size() * FAX_ENTRY_BYTES);
  FaxListHeader h{};
  const char16_t tag[] = u"TFAX001";
  std::memcpy(h.tag, tag, sizeof h.tag);
  h.count = static_cast<WORD>(numbers.size());
  std::memcpy(bytes.data(), &h, sizeof h);
  std::size_t i = 0;
  for (const std::u16string& n : numbers) {
    // The zeroed entry supplies the terminator behind the copied digits, so a number has to be
    // shorter than the number field.
    FaxEntry e{};
    std::memcpy(e.number, n.data(), n.size() * 2);
    e.line = 1;
    std::memcpy(bytes.data() + FAX_HEADER_BYTES + i++ * FAX_ENTRY_BYTES, &e, sizeof e);
  }
  return bytes;
}

TEST_F(QjclHeader, FaxNumberLines) {
  world().deviceType = 2;
  pjl();
  // The destination count has to match the count in the list, here three; otherwise no fax lines
  // are written.
  world().setNumber(0x017C, 3, 3);
  world().setText(0x1417, u"9");
  world().setNumber(0x1418, 3, 0);
  world().setNumber(0x0708, 3, 1);
  world().setNumber(0x0709, 3, 7);
  world().setNumber(0x070A, 3, 5);
  auto bytes = faxList({u"111", u"222", u"3\"33"});
  FaxAddressInfo* info = CreateFaxAddressInfoFromMem(nullptr, nullptr, static_cast<DWORD>(bytes.size()),
                                                     bytes.data(), nullptr);
  ASSERT_NE(info, nullptr);
  // Both ends are zero-based and included, so 1 to 2 selects 222 and 333 and skips 111.
  QjclFaxRange range{1, 2, info};
  ctx.faxRange = &range;
  world().commands = {cmd(u"@PJL SET JOBATTR=", 0x0708, u"@DLTM="), builtin()};
  // The 9 from 0x1417 is put in front of each number and the quote inside 3"33 is removed. Fax
  // lines end in a carriage return and newline, unlike the other command lines.
  EXPECT_EQ(head(), kUel + kComments +
                        "@PJL SET JOBATTR=\"@DLTM=07:05\"\n"
                        "@PJL SET JOBATTR=\"@FANU=9222{20}{30}\"\r\n"
                        "@PJL SET JOBATTR=\"@FANU=9333{20}{30}\"\r\n");
  // A range beyond the destination count, or a list of another count, writes no lines.
  range = QjclFaxRange{2, 3, info};
  // Index 2 exists, but 3 does not, and the whole range is dropped rather than shortened to the
  // part that fits.
  EXPECT_EQ(head(), kUel + kComments + "@PJL SET JOBATTR=\"@DLTM=07:05\"\n");
  world().setNumber(0x017C, 3, 4);
  range = QjclFaxRange{0, 0, info};
  EXPECT_EQ(head(), kUel + kComments + "@PJL SET JOBATTR=\"@DLTM=07:05\"\n");
  // A missing list fails.
  world().setNumber(0x017C, 3, 3);
  range = QjclFaxRange{0, 0, nullptr};
  std::string text;
  EXPECT_EQ(build(text), QJCL_ERR_VALUE);
  // The list is released at the end because the ranges above keep pointing to it; the builder does
  // not free it.
  DeleteFaxAddressInfo(info);
}

}  // namespace

namespace {

// Double-byte names under the Japanese ANSI code page.
TEST_F(QjclHeader, DoubleByteNames) {
  TempSysroot root;
  // The expected bytes below are code page 932, so nothing after this line makes sense if the
  // switch fails.
  ASSERT_TRUE(zk_codepage_set_acp(932));
  ctx.documentName = u"\u3000\u3000";  // full-width blanks only
  EXPECT_EQ(head(), kUel + kComments);
  ctx.documentName = u"\u65e5\u672c.txt";
  EXPECT_EQ(head(), kUel + kComments + "@PJL COMMENT DNAME=\x93\xfa\x96\x7b.txt\n");

  world().commands = {cmd(u"@SDNM=", 0x9026), cmd(u"@LUNA=", 0x2001)};
  world().user = u"\u5c71\u7530";
  const std::u16string thirteen(13, u'\u65e5');  // 26 bytes
  ctx.documentName = thirteen.c_str();
  std::string text = head();
  // Without model bit 1 double-byte characters are not accepted in the name.
  EXPECT_EQ(text.find("@SDNM="), std::string::npos);
  // The user name is written in double-byte characters even though the model flag is off; the
  // restriction concerns the document name.
  EXPECT_NE(text.find("@LUNA=\x8e\x52\x93\x63\n"), std::string::npos);
  world().printerInfo[QJCL_PI_MODEL_FLAGS] = QJCL_MF_SECDOC_DBCS;
  text = head();
  std::string cut;
  // Twelve characters of two bytes each make 24 bytes, the same limit that cut the ASCII name to
  // 24 characters.
  for (int i = 0; i < 12; ++i) cut += "\x93\xfa";
  EXPECT_NE(text.find("@SDNM=" + cut + "\n"), std::string::npos);
}

}  // namespace
