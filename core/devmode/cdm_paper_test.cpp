// Paper matching against the sample model (A4 9, A3 8, Letter 1, the
// user-defined size 256, the custom-size paper 262 of 100 x 148 to 297 x 431.8
// mm) and the machine's forms: tables of numbers, names and sizes with
// forms-database papers on and off and custom sizes on and off, and the
// user-defined papers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/qzlib_module.h"
#include "core/devmode/cdm_paper.h"
#include "core/testing/driver_resources.h"
#include "core/testing/sample_printer.h"
#include "platform/testing/temp_sysroot.h"
#include "platform/base/memory.h"

namespace {

// An application's public devmode of another driver: no private part.
std::vector<BYTE> ForeignDevmode(WORD paper, SHORT width, SHORT length, const std::u16string& name, DWORD fields) {
  // The offsets are those of the public DEVMODEW: version 64, size 68, field mask 72, paper number
  // 78, length 80, width 82, form name 102. The private size at offset 70 stays zero, which is
  // what marks the block as having no private part. Length lies before width in memory, the
  // reverse of this function's parameters.
  std::vector<BYTE> dm(KVTDM_PUBLIC_SIZE, 0);
  auto put16 = [&](std::size_t off, WORD v) { std::memcpy(dm.data() + off, &v, 2); };
  put16(64, 0x0401);
  put16(68, 220);
  std::memcpy(dm.data() + 72, &fields, 4);
  put16(78, paper);
  put16(80, static_cast<WORD>(length));
  put16(82, static_cast<WORD>(width));
  // At most 32 characters are copied, so a shorter name is terminated by the zero fill, while one
  // of exactly 32 fills the field and has no terminator.
  std::memcpy(dm.data() + 102, name.data(), std::min<std::size_t>(name.size(), 32) * 2);
  return dm;
}

// The same bits as CDM_PAPER_FIELDS in the header.
constexpr DWORD kAllPaper = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
constexpr DWORD kSides = DM_PAPERLENGTH | DM_PAPERWIDTH;

// The sample printer plus one form the device description does not know. Each test gets a fresh
// fixture, but the rows of a table share one, so a row has to set every switch it depends on.
class PaperMatch : public SamplePrinter {
 protected:
  void SetUp() override {
    SamplePrinter::SetUp();
    // Forms are added in thousandths of a millimetre while papers are matched in tenths: 150000 x
    // 200000 comes back as 1500 x 2000.
    AddForm(u"User Paper 1", 150000, 200000);
  }
  // Switches forms-database papers in two places, the model's formdb.mode and printer data 0x1451,
  // and keeps the two in step.
  void FormsDatabase(bool on) {
    UseDme(on ? u"formdb.mode=1" : u"formdb.mode=0");
    Set(0x1451, printerData, on ? 1 : 0);
  }
};

// One row: the switches, the paper as the application names it, and what the output must then
// hold. A zero or empty input is still written into the devmode; `fields` tells the matcher which
// members count.
struct MatchCase {
  const char* what;
  bool formsDb;
  bool customSizes;
  WORD paper;
  SHORT width, length;
  const char16_t* name;
  DWORD fields;
  WORD outPaper;  // 0: the output keeps its A4
  SHORT outWidth, outLength;
  const char16_t* outName;  // null: a custom size (no name written)
};

// Form 11 is 1480 x 2100 and no device paper, but it lies within the custom range of 1000 x 1480
// to 2970 x 4318, so it becomes paper 256; form 24 fits neither way and the output stays as it
// was. The range includes its ends: width 1000 passes, 999 does not. For the turned A4, 2975 x
// 2105 is compared as 2105 x 2975, 5 tenths off on each side and inside the 1 mm tolerance, while
// 2111 is 11 tenths off and stays a custom size.
const MatchCase kCases[] = {
    // By number, the device description knowing the form.
    {"A4 by number", false, false, 9, 0, 0, u"A4", DM_PAPERSIZE | DM_FORMNAME, 9, 2100, 2970, u"A4"},
    {"number before name", false, false, 9, 0, 0, u"Letter", DM_PAPERSIZE | DM_FORMNAME, 9, 2100, 2970, u"A4"},
    {"A3 by number", false, false, 8, 0, 0, u"", DM_PAPERSIZE, 8, 2970, 4200, u"A3"},
    {"unknown form in range", false, false, 11, 0, 0, u"", DM_PAPERSIZE, 256, 1480, 2100, nullptr},
    {"unknown form out of range", false, false, 24, 0, 0, u"", DM_PAPERSIZE, 0, 0, 0, nullptr},
    {"no such form", false, false, 99, 0, 0, u"", DM_PAPERSIZE, 0, 0, 0, nullptr},
    // By name.
    {"Letter by name", false, false, 0, 0, 0, u"Letter", DM_FORMNAME, 1, 2159, 2794, u"Letter"},
    {"same size, named like a device paper", false, false, 0, 0, 0, u"A4 Small", DM_FORMNAME, 9, 2100, 2970, u"A4"},
    {"name case matters", false, false, 0, 0, 0, u"letter", DM_FORMNAME, 0, 0, 0, nullptr},
    {"user-defined paper form", false, false, 0, 0, 0, u"User Paper 1", DM_FORMNAME, 256, 1500, 2000, nullptr},
    // By size.
    {"A4 size", false, false, 256, 2100, 2970, u"", kAllPaper, 9, 2100, 2970, u"A4"},
    {"A4 size turned, within 1 mm", false, false, 256, 2975, 2105, u"", kSides | DM_PAPERSIZE, 9, 2100, 2970, u"A4"},
    {"1.1 mm off A4", false, false, 256, 2111, 2970, u"", kSides | DM_PAPERSIZE, 256, 2111, 2970, nullptr},
    {"100 x 200 mm", false, false, 256, 1000, 2000, u"", kSides | DM_PAPERSIZE, 256, 1000, 2000, nullptr},
    {"smallest custom size", false, false, 256, 1000, 1480, u"", kSides, 256, 1000, 1480, nullptr},
    {"below the custom range", false, false, 256, 999, 1480, u"", kSides, 0, 0, 0, nullptr},
    {"size kind first", false, false, 99, 2970, 4200, u"A4", kAllPaper, 8, 2970, 4200, u"A3"},
    {"no sizes, no size search", false, false, 256, 0, 0, u"", kSides | DM_PAPERSIZE, 0, 0, 0, nullptr},
    // Custom sizes on for the printer.
    {"custom size taken at once", false, true, 256, 1234, 2345, u"", kSides | DM_PAPERSIZE, 256, 1234, 2345, nullptr},
    {"custom size by number", false, true, 256, 1234, 2345, u"", DM_PAPERSIZE, 256, 1234, 2345, nullptr},
    {"custom size without sides", false, true, 256, 0, 0, u"", DM_PAPERSIZE, 0, 0, 0, nullptr},
    // Forms-database papers on: a form is taken as it is.
    {"A5 from the database", true, false, 11, 0, 0, u"", DM_PAPERSIZE, 11, 1480, 2100, u"A5"},
    {"envelope by name", true, false, 0, 0, 0, u"Envelope DL", DM_FORMNAME, 27, 1100, 2200, u"Envelope DL"},
    {"user-defined paper in the database", true, false, 0, 0, 0, u"User Paper 1", DM_FORMNAME, 48, 1500, 2000,
     u"User Paper 1"},
    {"A4 by number, database on", true, false, 9, 0, 0, u"", DM_PAPERSIZE, 9, 2100, 2970, u"A4"},
    {"no paper field", true, false, 9, 0, 0, u"", DM_ORIENTATION, 0, 0, 0, nullptr},
};

// Runs each row with a separate output. A search that finds nothing still returns 1 there, so a
// miss shows only in the output being unchanged.
TEST_F(PaperMatch, Table) {
  for (const MatchCase& c : kCases) {
    SCOPED_TRACE(c.what);
    FormsDatabase(c.formsDb);
    Set(0x1450, printerData, c.customSizes ? 1 : 0);
    // A new copy of the A4 devmode for each row; otherwise a paper written by an earlier row could
    // pass for this row's result.
    std::vector<BYTE> out = devmode;
    // The mask starts with a bit that has nothing to do with paper, so the checks below see both
    // the bits that were added and that the existing one survived.
    Set(0x0006, out, DM_ORIENTATION);
    std::vector<BYTE> in = ForeignDevmode(c.paper, c.width, c.length, c.name, c.fields);
    ASSERT_EQ(cdmCheckAndModifyPaper(finfo, out.data(), out.size(), in.data(), in.size(), printerData.data(), printer,
                                     c.fields),
              1);
    const DWORD fields = Get(0x0006, out);
    if (c.outPaper == 0) {
      EXPECT_EQ(Get(0x0008, out), 9u);
      EXPECT_EQ(Text(0x0013, out), u"A4");
      EXPECT_EQ(fields, DM_ORIENTATION);
      continue;
    }
    EXPECT_EQ(Get(0x0008, out), c.outPaper);
    // Width is setting 0x000A and length 0x0009, so the numbers run against the usual width,
    // length order.
    EXPECT_EQ(static_cast<SHORT>(Get(0x000A, out)), c.outWidth);
    EXPECT_EQ(static_cast<SHORT>(Get(0x0009, out)), c.outLength);
    if (c.outName != nullptr) {
      EXPECT_EQ(Text(0x0013, out), c.outName);
      // A named paper takes over only the number and name bits that the input had. "Envelope DL"
      // by name ends with DM_FORMNAME alone, although its number 27 is written too, and the side
      // bits are not carried over.
      EXPECT_EQ(fields, DM_ORIENTATION | (c.fields & (DM_FORMNAME | DM_PAPERSIZE)));
    } else {
      EXPECT_EQ(Text(0x0013, out), u"A4");  // a custom size writes no name
      // A custom size sets both side bits even when the input had neither, because 256 means
      // nothing without its sides. The name bit is dropped: "User Paper 1", asked for by name
      // only, ends with the orientation and side bits.
      EXPECT_EQ(fields, (DM_ORIENTATION | (c.fields & DM_PAPERSIZE) | kSides));
    }
  }
}

// Number, size and name each point to a different result (99 to nothing, 2970 x 4200 to A3, the
// name to Letter), so the paper found tells which search ran first.
TEST_F(PaperMatch, TheDriversOwnDevmodeWithTheCustomFlagSearchesNumberAndNameFirst) {
  std::vector<BYTE> in = devmode;
  Set(0x0008, in, 99);
  Set(0x000A, in, 2970);
  Set(0x0009, in, 4200);
  SetText(0x0013, in, u"Letter");
  std::vector<BYTE> out = devmode;
  ASSERT_EQ(cdmCheckAndModifyPaper(finfo, out.data(), out.size(), in.data(), in.size(), printerData.data(), printer,
                                   kAllPaper),
            1);
  EXPECT_EQ(Get(0x0008, out), 8u);  // the size first: A3
  // Setting 0x0549 is the custom flag. The input is a copy of the driver's own devmode here, since
  // the public devmode used in the other tests has no private part to carry it.
  Set(0x0549, in, 1);
  out = devmode;
  // The first call left A3 in the output, so it is copied again, and the mask is emptied so that
  // the check below sees exactly the bits this call sets.
  Set(0x0006, out, 0);
  ASSERT_EQ(cdmCheckAndModifyPaper(finfo, out.data(), out.size(), in.data(), in.size(), printerData.data(), printer,
                                   kAllPaper),
            1);
  EXPECT_EQ(Get(0x0008, out), 1u);  // number 99 misses, the name finds Letter
  EXPECT_EQ(Text(0x0013, out), u"Letter");
  EXPECT_EQ(Get(0x0006, out), DM_FORMNAME | DM_PAPERSIZE | kSides);  // the custom flag adds the sides
}

// dmFormName holds 32 characters with its terminator, so a form name of 32 can keep only its first
// 31.
TEST_F(PaperMatch, AThirtyTwoCharacterFormNameIsCutAndTerminated) {
  // The form has A4's size. With the database off it could be replaced by the device's own A4, as
  // in the "A4 Small" row, and the long name would never be written.
  FormsDatabase(true);
  const std::u16string longName = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";  // 32 characters
  ASSERT_EQ(longName.size(), 32u);
  AddForm(longName, 210000, 297000);
  const WORD number = FormNumber(longName);
  std::vector<BYTE> out = devmode;
  std::vector<BYTE> in = ForeignDevmode(number, 0, 0, u"", DM_PAPERSIZE);
  ASSERT_EQ(cdmCheckAndModifyPaper(finfo, out.data(), out.size(), in.data(), in.size(), printerData.data(), printer,
                                   DM_PAPERSIZE),
            1);
  EXPECT_EQ(Get(0x0008, out), number);
  EXPECT_EQ(Text(0x0013, out, 33), longName.substr(0, 31));
  WORD cut[32];
  // Reads the field's 64 bytes directly: word 31 is the last one inside it, so the terminator must
  // be there and not in whatever follows.
  std::memcpy(cut, out.data() + 102, 64);
  EXPECT_EQ(cut[31], 0);
}

// Only the byte count is short, 200 against the 220 that the devmode gives as its size. The number
// at 78 and the name at 102 to 165 would still be readable, so the refusal comes from the total
// length. The output must not be touched.
TEST_F(PaperMatch, AnInputTooShortForItsFieldsIsRefused) {
  std::vector<BYTE> in = ForeignDevmode(9, 0, 0, u"A4", DM_PAPERSIZE);
  std::vector<BYTE> out = devmode;
  EXPECT_EQ(cdmCheckAndModifyPaper(finfo, out.data(), out.size(), in.data(), 200, printerData.data(), printer,
                                   DM_PAPERSIZE),
            0);
  EXPECT_EQ(out, devmode);
}

// In place, a paper that matches nothing gives way to the printer's stored one.
class PaperMatchStored : public SamplePrinter {
 protected:
  // googletest runs the constructor before SetUp, so the stored devmode is ready when the base
  // fixture sets up the printer.
  PaperMatchStored() {
    storedDevmode = std::vector<BYTE>(KVTDM_APP_SIZE, 0);
    auto put16 = [&](std::size_t off, WORD v) { std::memcpy(storedDevmode.data() + off, &v, 2); };
    put16(64, 0x0401);
    put16(68, 220);
    // Announces 1336 private bytes after the 220 public ones; they are all zero.
    put16(70, 1336);
    put16(78, 8);
    put16(80, 4200);
    put16(82, 2970);
    // Four bytes are the two characters of "A3"; the zero-filled buffer supplies the terminator.
    std::memcpy(storedDevmode.data() + 102, u"A3", 4);
  }
};

// Form 24 is the one that leaves a separate output alone in the table. With a null output there is
// no other paper to keep, so number, size and name all come from the stored devmode.
TEST_F(PaperMatchStored, InPlaceFallsBackToTheStoredPaper) {
  std::vector<BYTE> in = ForeignDevmode(24, 0, 0, u"", DM_PAPERSIZE);
  ASSERT_EQ(cdmCheckAndModifyPaper(finfo, nullptr, 0, in.data(), in.size(), printerData.data(), printer, DM_PAPERSIZE),
            1);
  EXPECT_EQ(Get(0x0008, in), 8u);
  EXPECT_EQ(Get(0x0009, in), 4200u);
  EXPECT_EQ(Text(0x0013, in), u"A3");
  // A paper found in place is written into the input itself.
  in = ForeignDevmode(1, 0, 0, u"", DM_PAPERSIZE);
  ASSERT_EQ(cdmCheckAndModifyPaper(finfo, nullptr, 0, in.data(), in.size(), printerData.data(), printer, DM_PAPERSIZE),
            1);
  EXPECT_EQ(Text(0x0013, in), u"Letter");
}

// The base fixture supplies no stored devmode to fall back on, so the same miss is a failure here,
// while with a separate output it returns 1.
TEST_F(PaperMatch, WithoutAStoredDevmodeInPlaceFails) {
  std::vector<BYTE> in = ForeignDevmode(24, 0, 0, u"", DM_PAPERSIZE);
  EXPECT_EQ(cdmCheckAndModifyPaper(finfo, nullptr, 0, in.data(), in.size(), printerData.data(), printer, DM_PAPERSIZE),
            0);
}

TEST_F(PaperMatch, FormNameFollowsThePaperNumber) {
  struct Case {
    WORD paper;
    const char16_t* name;
  };
  WCHAR userName[QZLIB_USRDEF_NAME_CCH] = {};
  ASSERT_TRUE(qzLib_GetUsrDefPap_DefaultName(0, userName));
  // Gives the forms database a form named like slot 0's default name, 1200 x 1800 in tenths; paper
  // code 262 below is resolved through that name.
  AddForm(userName, 120000, 180000);
  for (const Case& c : {Case{8, u"A3"}, Case{1, u"Letter"}}) {
    std::vector<BYTE> dm = devmode;
    Set(0x0008, dm, c.paper);
    // A wrong name to start with: "A3" or "Letter" can then only have come from the paper number.
    SetText(0x0013, dm, u"stale");
    ASSERT_EQ(cdmConvertPaperSize_NT(finfo, printer, dm.data(), dm.size(), printerData.data()), 1) << c.paper;
    EXPECT_EQ(Text(0x0013, dm), c.name);
    EXPECT_EQ(Get(0x0008, dm), c.paper);
  }
  // A user-defined paper code names its form by the slot's default name; the
  // form is not a device paper, so it becomes a custom size.
  std::vector<BYTE> dm = devmode;
  Set(0x0008, dm, 262);
  ASSERT_EQ(cdmConvertPaperSize_NT(finfo, printer, dm.data(), dm.size(), printerData.data()), 1);
  EXPECT_EQ(Get(0x0008, dm), 256u);
  EXPECT_EQ(Get(0x000A, dm), 1200u);
  EXPECT_EQ(Get(0x0009, dm), 1800u);
  // A paper number without a name fails.
  Set(0x0008, dm, 77);
  EXPECT_EQ(cdmConvertPaperSize_NT(finfo, printer, dm.data(), dm.size(), printerData.data()), 0);
}

// ---- User-defined papers ------------------------------------------------------------

TEST_F(PaperMatch, UserDefinedSlots) {
  struct Slot {
    WORD code;
    WORD widthId;
  };
  // The codes form two runs: 262 to 266 are slots 0 to 4, and 287 to 301 are slots 5 to 19. The
  // four cases are the ends of both runs; 287 is slot 5, hence width ID 0x1701 + 5 = 0x1706.
  for (const Slot& s : {Slot{262, 0x1701}, Slot{266, 0x1705}, Slot{287, 0x1706}, Slot{301, 0x1714}}) {
    WORD w = 0, l = 0, n = 0;
    WCHAR name[QZLIB_USRDEF_NAME_CCH] = {};
    ASSERT_EQ(cdmSearchDefineId(s.code, &w, &l, &n, name), 1) << s.code;
    EXPECT_EQ(w, s.widthId);
    // Widths, lengths and names are three blocks of twenty consecutive IDs, 0x14 apart: 0x1701,
    // 0x1715 and 0x1729 for slot 0, up to 0x1714, 0x1728 and 0x173C for slot 19.
    EXPECT_EQ(l, s.widthId + 0x14);
    EXPECT_EQ(n, s.widthId + 0x28);
    WCHAR expected[QZLIB_USRDEF_NAME_CCH] = {};
    qzLib_GetUsrDefPap_DefaultName(static_cast<WORD>(s.widthId - 0x1701), expected);
    EXPECT_EQ(std::u16string(name), std::u16string(expected));
  }
  // The codes just outside both runs, and 256, which is the custom size and not a slot.
  for (WORD code : {WORD{256}, WORD{267}, WORD{286}, WORD{302}}) EXPECT_EQ(cdmSearchDefineId(code, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(cdmGetMaxDefineNum(), 20);

  // Code 263 is slot 1, so its IDs are 0x1702, 0x1716 and 0x172A.
  Set(0x1702, printerData, 1111);
  Set(0x1716, printerData, 2222);
  SetText(0x172A, printerData, u"Flyer");
  CdmPaperRecord record;
  WCHAR buf[16] = {};
  ASSERT_EQ(cdmSearchDefineInfo(printerData.data(), 263, &record, buf, 16), 1);
  EXPECT_EQ(record.width, 1111);
  EXPECT_EQ(record.length, 2222);
  EXPECT_EQ(std::u16string(record.name), u"Flyer");
  EXPECT_EQ(cdmSearchDefineInfo(printerData.data(), 9, &record, buf, 16), 0);

  // Names beginning with a stored name; an empty stored name names nothing.
  for (WORD slot = 0; slot < 20; ++slot) SetText(static_cast<WORD>(0x1729 + slot), printerData, u"");
  EXPECT_EQ(cdmSearchDefineFormName(printerData.data(), u"anything", 1), 0);
  SetText(0x172A, printerData, u"Flyer");
  EXPECT_EQ(cdmSearchDefineFormName(printerData.data(), u"Flyer A5", 1), 1);
  // The stored name has to be the beginning of the name asked for, not the other way round.
  EXPECT_EQ(cdmSearchDefineFormName(printerData.data(), u"Fly", 1), 0);
  WCHAR defaultName[QZLIB_USRDEF_NAME_CCH] = {};
  // Slot 19 is the last one, so the search has to go through all twenty default names.
  qzLib_GetUsrDefPap_DefaultName(19, defaultName);
  EXPECT_EQ(cdmSearchDefineFormName(printerData.data(), defaultName, 2), 1);
  // "Flyer" is still stored in slot 1, but mode 2 looks at the default names alone.
  EXPECT_EQ(cdmSearchDefineFormName(printerData.data(), u"Flyer", 2), 0);
}

TEST_F(PaperMatch, SizeRangesAndUserPaperTest) {
  WORD minW = 0, minL = 0, maxW = 0, maxL = 0;
  ASSERT_EQ(cdmGetPaperSize(finfo, 262, &minW, &minL, &maxW, &maxL), 1);
  EXPECT_EQ(minW, 1000);
  EXPECT_EQ(minL, 1480);
  EXPECT_EQ(maxW, 2970);
  EXPECT_EQ(maxL, 4318);
  ASSERT_EQ(cdmGetPaperSize(finfo, 9, &minW, &minL, &maxW, &maxL), 1);
  // A fixed paper has the same lower and upper size, so A4 gives 2100 x 2970 at both ends.
  EXPECT_EQ(minW, 2100);
  EXPECT_EQ(maxL, 2970);
  // Code 263 is a valid user-defined slot, but the sample model describes no such paper, and the
  // range comes from the description.
  EXPECT_EQ(cdmGetPaperSize(finfo, 263, &minW, &minL, &maxW, &maxL), 0);
  EXPECT_EQ(cdmCheckDmPaperUser(256, 10, 10), 1);
  // The order is length, then width: this one has no length, the next a negative width. The sizes
  // are signed, so -1 is refused and not taken as 65535.
  EXPECT_EQ(cdmCheckDmPaperUser(256, 0, 10), 0);
  EXPECT_EQ(cdmCheckDmPaperUser(256, 10, -1), 0);
  EXPECT_EQ(cdmCheckDmPaperUser(9, 10, 10), 0);
}

TEST(PaperDisplayName, SizesInMillimetresAndInches) {
  WCHAR name[] = u"Flyer";
  // The name points at a local array, so this record must not go to cdmPaperRecordFree.
  const CdmPaperRecord record{262, 1500, 2000, name};
  struct Case {
    int inches;
    int mode;
    const char16_t* text;
  };
  // 1500 and 2000 tenths of a millimetre are 5.906 and 7.874 inches. Two decimals are rounded,
  // giving 5.91 and 7.87, but one decimal is cut off: 7.874 gives 7.8, where rounding would give
  // 7.9.
  for (const Case& c : {Case{0, 0, u"Flyer 150 x 200 mm"}, Case{1, 0, u"Flyer 5.91 x 7.87 in"},
                        Case{1, 1, u"Flyer 5.9 x 7.8 in"}}) {
    WCHAR* text = cdmGetDefinePaperName(nullptr, 262, c.inches, &record, c.mode);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), c.text);
    GlobalFree(text);
  }
  EXPECT_EQ(cdmGetDefinePaperName(nullptr, 262, 0, nullptr, 0), nullptr);
}

TEST(PaperDisplayName, TheResourceFilesNumberedFormats) {
  TempSysroot root;
  // The inch format takes its arguments out of order and names a third, so sizes must be placed by
  // argument number and not by position. String 2009 stands between name and size, here a star.
  ZkTestDriverResources strings({{703, u"(%1s x %2s mm)"}, {9247, u"(%2s by %1s, %3s inch)"}, {2009, u"*"}});
  WCHAR name[] = u"Flyer";
  const CdmPaperRecord record{262, 1500, 2000, name};
  WCHAR* mm = cdmGetDefinePaperName(strings.module(), 262, 0, &record, 0);
  WCHAR* in = cdmGetDefinePaperName(strings.module(), 262, 1, &record, 1);
  ASSERT_NE(mm, nullptr);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(std::u16string(mm), u"Flyer*(150 x 200 mm)");
  // An argument the format numbers but nobody passes stays empty.
  EXPECT_EQ(std::u16string(in), u"Flyer*(7.8 by 5.9,  inch)");
  GlobalFree(mm);
  GlobalFree(in);
}

}  // namespace
