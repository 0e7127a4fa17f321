// Reading and writing a value of every type, and the bytes it lands on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/settings/ctl_ddm.h"
#include "core/settings/ddm_value.h"

namespace {

// A full-form devmode (extended, 5,404 bytes) and a printer-data block filled
// with a pattern, so that a write that touches a wrong byte shows.
struct Blocks {
  // The two seeds differ, so the same offset holds different bytes in the two blocks. Copying a
  // Blocks copies both vectors, which lets tests keep a snapshot to compare with.
  std::vector<BYTE> dm = pattern(DDM_DEVMODE_EXT_SIZE, 0x11);
  std::vector<BYTE> pd = pattern(DDM_PRINTERDATA_SIZE, 0x53);

  static std::vector<BYTE> pattern(std::size_t n, unsigned seed) {
    std::vector<BYTE> v(n);
    // Since 7 is odd, the bytes run through all 256 values before repeating and neighbours differ.
    // Byte 288 of the devmode is 288 * 7 + 0x11 = 2033, which is 0xF1 after the cast.
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(i * 7 + seed);
    return v;
  }
  BYTE* block(WORD kind) {
    // Offsets in the cases are relative to their block, and NonDevDat starts inside the devmode.
    // The 1556 is written out and not taken from ddm_WideLayout, so a changed constant there makes
    // the tests fail.
    return kind == DDM_KIND_PRINTERDATA ? pd.data() : dm.data() + (kind == DDM_KIND_NONDEVDAT ? 1556 : 0);
  }
  DWORD u32(WORD kind, DWORD off) {
    DWORD v;
    std::memcpy(&v, block(kind) + off, 4);
    return v;
  }
  WORD u16(WORD kind, DWORD off) {
    WORD v;
    std::memcpy(&v, block(kind) + off, 2);
    return v;
  }
};

// Copies a fixed number of characters and does not stop at a terminator, so the expected string
// must contain the terminator too.
std::u16string field(Blocks& b, WORD kind, DWORD off, std::size_t chars) {
  std::u16string s(chars, u'\0');
  std::memcpy(s.data(), b.block(kind) + off, chars * 2);
  return s;
}

// One number written with (type, size) and the bytes expected at the offset.
struct NumberCase {
  const char* what;
  WORD id;
  WORD kind;
  // Offset of the first changed byte within the block of kind, which for a bit flag can differ
  // from the item's own offset: bit 15 of the word at 288 is bit 7 of byte 289.
  DWORD offset;
  WORD type;  // type passed and read back
  // Passed to the write and also expected as the size the read reports.
  DWORD size;
  // Passed by address as a DWORD, so a one- or two-byte item takes its low bytes.
  DWORD value;
  std::vector<BYTE> bytes;  // at offset after the write
  // Differs from value where the field is narrower than the exposed type: 0x1234 written to a byte
  // reads back as 0x34.
  DWORD readBack;
};

class DdmNumbers : public testing::TestWithParam<NumberCase> {};

// Writes through ddm_SetValue, checks the written bytes and then all the others in both blocks,
// and reads the value back through dma_GetValue and ctl_GetDDMValue. The byte check comes first
// because a wrong offset used by both write and read would still give a matching read.
TEST_P(DdmNumbers, WritesBytesAndReadsBack) {
  const NumberCase& c = GetParam();
  Blocks b;
  Blocks before = b;
  ASSERT_EQ(ddm_SetValue(c.id, b.dm.data(), b.pd.data(), c.type, c.size, &c.value), DDM_OK);
  for (std::size_t i = 0; i < c.bytes.size(); ++i) {
    EXPECT_EQ(b.block(c.kind)[c.offset + i], c.bytes[i]) << "byte " << i;
  }
  // Nothing outside the written bytes changed.
  BYTE* changedBase = b.block(c.kind) + c.offset;
  // The changed bytes lie in one of the two blocks, so one of these loops skips them and the other
  // compares its whole block.
  for (std::size_t i = 0; i < b.dm.size(); ++i) {
    const BYTE* p = b.dm.data() + i;
    if (p >= changedBase && p < changedBase + c.bytes.size()) continue;
    ASSERT_EQ(b.dm[i], before.dm[i]) << "devmode byte " << i;
  }
  for (std::size_t i = 0; i < b.pd.size(); ++i) {
    const BYTE* p = b.pd.data() + i;
    if (p >= changedBase && p < changedBase + c.bytes.size()) continue;
    ASSERT_EQ(b.pd[i], before.pd[i]) << "printer data byte " << i;
  }
  WORD type = 0;
  DWORD size = 0;
  // The start values of value and kind are ones that no case expects, so an output that is left
  // unwritten shows.
  DWORD value = 0xDEADBEEF;
  WORD kind = 9;
  ASSERT_EQ(dma_GetValue(c.id, b.dm.data(), b.pd.data(), &type, &size, &value, &kind), DDM_OK);
  EXPECT_EQ(type, c.type);
  EXPECT_EQ(size, c.size);
  EXPECT_EQ(value, c.readBack);
  EXPECT_EQ(kind, c.kind);
  // The control form does not read log-font members.
  EXPECT_EQ(ctl_GetDDMValue(b.dm.data(), b.pd.data(), c.id, c.type), c.type == DDM_TYPE_LFLONG ? 0 : c.readBack);
}

// Gives the byte expected after one flag write. Devmode byte 288 is 0xF1, so setting bit 2 gives
// 0xF5, while clearing it leaves 0xF1. The other bits must survive, as they belong to other flags.
BYTE withBit(BYTE original, int bit, bool on) {
  return static_cast<BYTE>(on ? (original | (1 << bit)) : (original & ~(1 << bit)));
}
// The pattern's byte at devmode offset i.
BYTE dmByte(std::size_t i) { return static_cast<BYTE>(i * 7 + 0x11); }
// Must use the same factor and seed as pd in Blocks. Byte 2991 is 0x1C, so setting bit 31 of the
// word at 2988 makes it 0x9C.
BYTE pdByte(std::size_t i) { return static_cast<BYTE>(i * 7 + 0x53); }

// Covers the three blocks and each numeric type. A bit flag lists the single byte that holds its
// bit, while the plain flag 0x1430 lists four, because the write replaces its whole word. Signed
// values are expected zero-extended: 0xFFFE reads back as 0xFFFE and not as 0xFFFFFFFE.
INSTANTIATE_TEST_SUITE_P(
    EveryType, DdmNumbers,
    testing::Values(
        // 0x0503: bit 2 of the devmode flag word at 288.
        NumberCase{"flag set", 0x0503, 0, 288, DDM_TYPE_FLAG, 4, 1, {withBit(dmByte(288), 2, true)}, 1},
        NumberCase{"flag clear", 0x0503, 0, 288, DDM_TYPE_FLAG, 4, 0, {withBit(dmByte(288), 2, false)}, 0},
        // 0x0510: bit 15 of the word at 288, seen as a byte.
        NumberCase{"flag as byte", 0x0510, 0, 289, DDM_TYPE_BYTE, 1, 1, {withBit(dmByte(289), 7, true)}, 1},
        // 0x0541: bit 0 of the third devmode word at 1516.
        NumberCase{"flag third word", 0x0541, 0, 1516, DDM_TYPE_FLAG, 4, 0, {withBit(dmByte(1516), 0, false)}, 0},
        // 0x1021: bit 0 of the second option word at 4444 of the printer data.
        NumberCase{"option flag", 0x1021, 2, 4444, DDM_TYPE_FLAG, 4, 1, {withBit(pdByte(4444), 0, true)}, 1},
        // 0x1220: bit 31 of the printer-data flag word at 2988.
        NumberCase{"printer flag", 0x1220, 2, 2991, DDM_TYPE_FLAG, 4, 1, {withBit(pdByte(2991), 7, true)}, 1},
        // 0x1430: a whole 32-bit boolean outside the flag ranges.
        NumberCase{"boolean word", 0x1430, 2, 3980, DDM_TYPE_FLAG, 4, 1, {1, 0, 0, 0}, 1},
        NumberCase{"signed 16", 0x0112, 0, 328, DDM_TYPE_SHORT, 2, 0xFFFE, {0xFE, 0xFF}, 0xFFFE},
        NumberCase{"unsigned 16", 0x0101, 0, 220, DDM_TYPE_WORD, 2, 0x5120, {0x20, 0x51}, 0x5120},
        NumberCase{"signed 32 nondev", 0x0721, 1, 2052, DDM_TYPE_LONG, 4, 0xFFFFFF85, {0x85, 0xFF, 0xFF, 0xFF},
                   0xFFFFFF85},
        NumberCase{"unsigned 32", 0x0111, 0, 324, DDM_TYPE_DWORD, 4, 0x01020304, {4, 3, 2, 1}, 0x01020304},
        NumberCase{"unsigned 32 printer", 0x200D, 2, 1124, DDM_TYPE_DWORD, 4, 0xA1B2C3D4, {0xD4, 0xC3, 0xB2, 0xA1},
                   0xA1B2C3D4},
        NumberCase{"unsigned 8", 0x0138, 0, 609, DDM_TYPE_BYTE, 1, 0xAB, {0xAB}, 0xAB},
        NumberCase{"unsigned 8 nondev", 0x0745, 1, 3800, DDM_TYPE_BYTE, 1, 7, {7}, 7},
        NumberCase{"byte seen as 16", 0x010E, 0, 316, DDM_TYPE_WORD, 2, 0x1234, {0x34}, 0x34},
        NumberCase{"printer-data record member", 0x1810, 2, 1610, DDM_TYPE_WORD, 2, 0x0102, {2, 1}, 0x0102},
        NumberCase{"log-font member", 0x0132, 0, 588, DDM_TYPE_LFLONG, 4, 0xFFFFFFF4, {0xF4, 0xFF, 0xFF, 0xFF},
                   0xFFFFFFF4},
        NumberCase{"header lfWidth", 0x0174, 0, 820, DDM_TYPE_LFLONG, 4, 9, {9, 0, 0, 0}, 9},
        NumberCase{"public dmPaperSize", 0x0008, 0, 78, DDM_TYPE_SHORT, 2, 9, {9, 0}, 9}),
    [](const testing::TestParamInfo<NumberCase>& info) {
      // Test names may hold only letters, digits and underscores, so "log-font member" becomes
      // log_font_member. The texts must still differ after this replacement, because names within
      // a suite have to be unique.
      std::string n = info.param.what;
      for (char& ch : n) {
        // isalnum is undefined for negative values other than EOF, which a plain char can produce.
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

TEST(DdmValue, ByteExposedAs16AcceptsItsStoredTypeToo) {
  Blocks b;
  const BYTE v = 5;
  ASSERT_EQ(ddm_SetValue(0x010E, b.dm.data(), b.pd.data(), DDM_TYPE_BYTE, 1, &v), DDM_OK);
  EXPECT_EQ(b.dm[316], 5);
  // The byte behind the field must keep its pattern; a store as wide as the exposed type would
  // overwrite it.
  EXPECT_EQ(b.dm[317], dmByte(317));
}

// The item is stored as a flag and exposed as a byte, so those two types are accepted and a 16-bit
// write matches neither.
TEST(DdmValue, FlagSeenAsByteTakesTypeOneButNotSixteenBit) {
  Blocks b;
  const DWORD one = 1;
  EXPECT_EQ(ddm_SetValue(0x0510, b.dm.data(), b.pd.data(), DDM_TYPE_FLAG, 4, &one), DDM_OK);
  // Taken after the accepted write, so the comparison at the end covers just the two refused ones.
  Blocks before = b;
  const WORD w = 1;
  EXPECT_EQ(ddm_SetValue(0x0510, b.dm.data(), b.pd.data(), DDM_TYPE_WORD, 2, &w), DDM_ERR_TYPE);
  // The exposed type sets the expected size to 1. The caller's size is not replaced by 4 here,
  // since that happens only for bit flags without an exposed type.
  EXPECT_EQ(ddm_SetValue(0x0510, b.dm.data(), b.pd.data(), DDM_TYPE_BYTE, 4, &one), DDM_ERR_SIZE);
  EXPECT_EQ(b.dm, before.dm);
}

// For a bit flag with no exposed type dma_SetValueIn replaces the size with 4, so a size of 1
// passes the check that would refuse it for an ordinary 32-bit value.
TEST(DdmValue, PlainFlagIgnoresTheCallersSize) {
  Blocks b;
  const DWORD one = 1;
  EXPECT_EQ(ddm_SetValue(0x0501, b.dm.data(), b.pd.data(), DDM_TYPE_FLAG, 1, &one), DDM_OK);
  EXPECT_EQ(b.dm[288] & 1, 1);
}

TEST(DdmValue, StringWriteAndReadInEveryBlock) {
  // One string field of NonDevDat, one of the printer data and two of the devmode, of which 0x0149
  // has an odd offset and an odd size.
  struct StringCase {
    WORD id;
    WORD kind;
    DWORD offset;
    DWORD capacity;
  };
  for (const StringCase& c : {StringCase{0x0103, 0, 224, 64}, StringCase{0x0725, 1, 2072, 256},
                              StringCase{0x2014, 2, 4492, 66}, StringCase{0x0149, 0, 693, 49}}) {
    SCOPED_TRACE(c.id);
    Blocks b;
    Blocks before = b;
    const std::u16string text = u"Tray A";
    const WCHAR* p = text.c_str();
    // The size is 14 because six characters and the terminator take 7 * 2 bytes. The argument is
    // the address of p, since strings are passed as a pointer to a pointer.
    ASSERT_EQ(ddm_SetValue(c.id, b.dm.data(), b.pd.data(), DDM_TYPE_STRING, 14, &p), DDM_OK);
    // The explicit length of 7 keeps the terminator in the comparison; built from the literal
    // alone, the string would end before it.
    EXPECT_EQ(field(b, c.kind, c.offset, 7), std::u16string(u"Tray A\0", 7));
    // Bytes of the field behind the terminator are left as they were.
    EXPECT_EQ(b.block(c.kind)[c.offset + 14], before.block(c.kind)[c.offset + 14]);

    WORD type = 0;
    DWORD size = 0;
    DWORD offset = 0;
    WORD kind = 9;
    // The dma_ form answers with the offset inside the block, and the ddm_ form further down with
    // the address made from it.
    ASSERT_EQ(dma_GetValue(c.id, b.dm.data(), b.pd.data(), &type, &size, &offset, &kind), DDM_OK);
    EXPECT_EQ(type, DDM_TYPE_STRING);
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(kind, c.kind);

    DWORD_PTR ptr = 0;
    ASSERT_EQ(ddm_GetValue(c.id, b.dm.data(), b.pd.data(), &type, &size, &ptr), DDM_OK);
    EXPECT_EQ(ptr, reinterpret_cast<DWORD_PTR>(b.block(c.kind) + c.offset));
    EXPECT_EQ(ctl_GetDDMValue(b.dm.data(), b.pd.data(), c.id, DDM_TYPE_STRING), ptr);
  }
}

TEST(DdmValue, NonDevDatPointerIsPastTheDevmode) {
  Blocks b;
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR ptr = 0;
  // The null printer data is accepted, as a NonDevDat item needs the devmode alone. The item lies
  // at offset 4 of NonDevDat, hence 1556 + 4 from the start of the devmode.
  ASSERT_EQ(ddm_GetValue(0x0703, b.dm.data(), nullptr, &type, &size, &ptr), DDM_OK);
  EXPECT_EQ(ptr, reinterpret_cast<DWORD_PTR>(b.dm.data() + 1556 + 4));
}

TEST(DdmValue, StringLimits) {
  Blocks b;
  const Blocks before = b;
  // 32 characters fill the 64-byte field with no room for the terminator.
  const std::u16string full(32, u'x');
  const WCHAR* p = full.c_str();
  // A size of 64 passes the capacity check, and the scan of 32 characters then finds no
  // terminator. The next call with 66 already fails on the capacity.
  EXPECT_EQ(ddm_SetValue(0x0103, b.dm.data(), b.pd.data(), DDM_TYPE_STRING, 64, &p), DDM_ERR_TOO_LONG);
  EXPECT_EQ(ddm_SetValue(0x0103, b.dm.data(), b.pd.data(), DDM_TYPE_STRING, 66, &p), DDM_ERR_TOO_LONG);
  // 10 characters need 22 bytes.
  const std::u16string ten(10, u'y');
  p = ten.c_str();
  // A terminator does follow the ten characters, but it lies beyond the 20 bytes declared, so the
  // check must not look at it.
  EXPECT_EQ(ddm_SetValue(0x0103, b.dm.data(), b.pd.data(), DDM_TYPE_STRING, 20, &p), DDM_ERR_TOO_LONG);
  const WCHAR* none = nullptr;
  // The address passed is valid while the pointer stored there is null, which is a separate check
  // from null data.
  EXPECT_EQ(ddm_SetValue(0x0103, b.dm.data(), b.pd.data(), DDM_TYPE_STRING, 20, &none), DDM_ERR_ARG);
  // One comparison covers all four refusals, since none of them may have written a byte.
  EXPECT_EQ(b.dm, before.dm);
  // 31 characters and the terminator fit exactly.
  const std::u16string fits(31, u'z');
  p = fits.c_str();
  EXPECT_EQ(ddm_SetValue(0x0103, b.dm.data(), b.pd.data(), DDM_TYPE_STRING, 64, &p), DDM_OK);
  // The terminator takes the last two bytes of the 64-byte field, offsets 62 and 63.
  EXPECT_EQ(b.dm[224 + 62], 0);
  EXPECT_EQ(b.dm[224 + 63], 0);
}

TEST(DdmValue, UnterminatedFieldReadsAsTheWholeField) {
  Blocks b;
  // Without a zero in the field the scan stops at 32 characters. Counting a terminator would make
  // 66 bytes, so the reported size is limited to 64.
  std::memset(b.dm.data() + 224, 'q', 64);
  WORD type = 0;
  DWORD size = 0;
  DWORD offset = 0;
  ASSERT_EQ(dma_GetValue(0x0103, b.dm.data(), nullptr, &type, &size, &offset, nullptr), DDM_OK);
  EXPECT_EQ(size, 64u);
  // The odd-sized field: 24 characters at most, never past its 49 bytes.
  std::memset(b.dm.data() + 693, 'q', 49);
  ASSERT_EQ(dma_GetValue(0x0149, b.dm.data(), nullptr, &type, &size, &offset, nullptr), DDM_OK);
  // 24 characters and a terminator would take 50 bytes, one more than the field has.
  EXPECT_EQ(size, 49u);
}

TEST(DdmValue, LogFontRecordAndItsMembers) {
  Blocks b;
  LOGFONTW lf{};
  lf.lfHeight = -24;
  lf.lfWidth = 10;
  lf.lfEscapement = 450;
  lf.lfOrientation = 450;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  lf.lfCharSet = 128;
  // 14 bytes are the six letters and the terminator of the literal; the rest of the name stays
  // zero from the initialiser.
  std::memcpy(lf.lfFaceName, u"Mincho", 14);
  const LOGFONTW* p = &lf;
  ASSERT_EQ(ddm_SetValue(0x0130, b.dm.data(), b.pd.data(), DDM_TYPE_LOGFONT, 92, &p), DDM_OK);
  EXPECT_EQ(std::memcmp(b.dm.data() + 588, &lf, 92), 0);
  // Byte 680 is 588 + 92, the first one behind the record, and must still hold its pattern.
  EXPECT_EQ(b.dm[680], dmByte(680));

  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR v = 0;
  ASSERT_EQ(ddm_GetValue(0x0130, b.dm.data(), b.pd.data(), &type, &size, &v), DDM_OK);
  EXPECT_EQ(type, DDM_TYPE_LOGFONT);
  EXPECT_EQ(size, 92u);
  EXPECT_EQ(v, reinterpret_cast<DWORD_PTR>(b.dm.data() + 588));
  // The control form answers 0 for a whole record, unlike ddm_GetValue, which has just returned
  // its address.
  EXPECT_EQ(ctl_GetDDMValue(b.dm.data(), b.pd.data(), 0x0130, DDM_TYPE_LOGFONT), 0u);

  struct Member {
    WORD id;
    DWORD value;
  };
  // Each ID reads one member out of the record written above as a whole. The height of -24 comes
  // back as 0xFFFFFFE8, because the result is an unsigned 32-bit value.
  for (const Member& m : {Member{0x0132, 0xFFFFFFE8}, Member{0x013F, 10}, Member{0x0135, 450}, Member{0x0136, 450},
                          Member{0x0137, 450}, Member{0x0133, 700}, Member{0x0134, 1}, Member{0x013A, 128}}) {
    DWORD got = 0;
    ASSERT_EQ(dma_GetValue(m.id, b.dm.data(), nullptr, &type, &size, &got, nullptr), DDM_OK) << m.id;
    EXPECT_EQ(got, m.value) << std::hex << m.id;
  }
  DWORD_PTR face = 0;
  ASSERT_EQ(ddm_GetValue(0x0131, b.dm.data(), nullptr, &type, &size, &face), DDM_OK);
  // The face name starts 28 bytes into the record: five 4-byte members and eight single bytes come
  // before it, so 588 + 28 = 616.
  EXPECT_EQ(face, reinterpret_cast<DWORD_PTR>(b.dm.data() + 616));
  EXPECT_EQ(size, 14u);

  // A record shorter than 92 bytes or longer than the field is refused.
  const Blocks before = b;
  // Both directions are refused, each with its own status: 50 is below the record's 92 bytes and
  // 93 is above them.
  EXPECT_EQ(ddm_SetValue(0x0130, b.dm.data(), b.pd.data(), DDM_TYPE_LOGFONT, 50, &p), DDM_ERR_SIZE);
  EXPECT_EQ(ddm_SetValue(0x0130, b.dm.data(), b.pd.data(), DDM_TYPE_LOGFONT, 93, &p), DDM_ERR_TOO_LONG);
  const LOGFONTW* none = nullptr;
  EXPECT_EQ(ddm_SetValue(0x0130, b.dm.data(), b.pd.data(), DDM_TYPE_LOGFONT, 92, &none), DDM_ERR_ARG);
  EXPECT_EQ(b.dm, before.dm);
}

// Bad input: each gets its status and leaves both blocks unchanged.
struct BadWrite {
  const char* what;
  WORD id;
  // Replaces the devmode by null in the call, as the next flag does for the printer data and
  // nullData for the value.
  bool nullDevmode;
  bool nullPrinterData;
  WORD type;
  DWORD size;
  bool nullData;
  WORD status;
};

class DdmBadWrites : public testing::TestWithParam<BadWrite> {};

// The blocks are compared even when one was passed as null, so a write that strays into the other
// block shows too.
TEST_P(DdmBadWrites, StatusAndNoChange) {
  const BadWrite& c = GetParam();
  Blocks b;
  const Blocks before = b;
  // Four bytes wide, so the cases that declare a size of 2 or 4 both stay within it.
  const DWORD value = 1;
  EXPECT_EQ(ddm_SetValue(c.id, c.nullDevmode ? nullptr : b.dm.data(), c.nullPrinterData ? nullptr : b.pd.data(),
                         c.type, c.size, c.nullData ? nullptr : &value),
            c.status);
  EXPECT_EQ(b.dm, before.dm);
  EXPECT_EQ(b.pd, before.pd);
}

// The status shows which check answered. 0x9029 has a fixed answer in ddm_GetValue, but a write
// looks it up and finds no range. For 0x0701 the null devmode must be noticed before the NonDevDat
// offset is added. Type 7 fails as a mismatch before its size is considered.
INSTANTIATE_TEST_SUITE_P(
    Cases, DdmBadWrites,
    testing::Values(BadWrite{"outside every range", 0x0300, false, false, 3, 2, false, DDM_ERR_NO_RANGE},
                    BadWrite{"the id above all", 0x9029, false, false, 1, 4, false, DDM_ERR_NO_RANGE},
                    BadWrite{"id without row", 0x0121, false, false, 3, 2, false, DDM_ERR_ARG},
                    BadWrite{"gap in printer data", 0x1700, false, false, 3, 2, false, DDM_ERR_ARG},
                    BadWrite{"wrong type", 0x0101, false, false, 5, 4, false, DDM_ERR_TYPE},
                    BadWrite{"unused type", 0x0101, false, false, 7, 2, false, DDM_ERR_TYPE},
                    BadWrite{"wrong size", 0x0101, false, false, 3, 4, false, DDM_ERR_SIZE},
                    BadWrite{"wrong size 32", 0x0111, false, false, 5, 2, false, DDM_ERR_SIZE},
                    BadWrite{"null devmode", 0x0101, true, false, 3, 2, false, DDM_ERR_ARG},
                    BadWrite{"null devmode for nondev", 0x0701, true, false, 3, 2, false, DDM_ERR_ARG},
                    BadWrite{"null printer data", 0x1801, false, true, 3, 2, false, DDM_ERR_ARG},
                    BadWrite{"null data", 0x0101, false, false, 3, 2, true, DDM_ERR_ARG}),
    [](const testing::TestParamInfo<BadWrite>& info) {
      // Same replacement as for the number cases: "wrong size 32" becomes wrong_size_32.
      std::string n = info.param.what;
      for (char& ch : n) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

TEST(DdmValue, BadReads) {
  Blocks b;
  WORD type = 0;
  DWORD size = 0;
  DWORD v = 0;
  EXPECT_EQ(dma_GetValue(0x0300, b.dm.data(), b.pd.data(), &type, &size, &v, nullptr), DDM_ERR_NO_RANGE);
  EXPECT_EQ(dma_GetValue(0x0151, b.dm.data(), b.pd.data(), &type, &size, &v, nullptr), DDM_ERR_ARG);
  EXPECT_EQ(dma_GetValue(0x0101, nullptr, b.pd.data(), &type, &size, &v, nullptr), DDM_ERR_ARG);
  // The devmode is present, but this ID lies in the printer data, and it is the block the ID needs
  // that counts.
  EXPECT_EQ(dma_GetValue(0x1401, b.dm.data(), nullptr, &type, &size, &v, nullptr), DDM_ERR_ARG);
  // Type, size and value are required, and each is left out once; kind is null in all of these
  // calls and is no error.
  EXPECT_EQ(dma_GetValue(0x0101, b.dm.data(), b.pd.data(), nullptr, &size, &v, nullptr), DDM_ERR_ARG);
  EXPECT_EQ(dma_GetValue(0x0101, b.dm.data(), b.pd.data(), &type, nullptr, &v, nullptr), DDM_ERR_ARG);
  EXPECT_EQ(dma_GetValue(0x0101, b.dm.data(), b.pd.data(), &type, &size, nullptr, nullptr), DDM_ERR_ARG);
  DWORD_PTR p = 0;
  // The neighbour 0x9029 is answered from the fixed table, while this ID goes on to the lookup and
  // lies in no range.
  EXPECT_EQ(ddm_GetValue(0x9028, b.dm.data(), b.pd.data(), &type, &size, &p), DDM_ERR_NO_RANGE);
}

TEST(DdmValue, InfoAndSizes) {
  Blocks b;
  WORD type = 0, exposed = 0, kind = 0;
  DWORD typeSize = 0, capacity = 0, offset = 0;
  BYTE* location = nullptr;
  ASSERT_EQ(dma_GetInfo(0x0728, &type, &exposed, &typeSize, &capacity, b.dm.data(), b.pd.data(), &location, &offset,
                        &kind),
            DDM_OK);
  EXPECT_EQ(type, DDM_TYPE_STRING);
  EXPECT_EQ(exposed, DDM_TYPE_NONE);
  // The type size of a string is 4 whatever the field's length, which is given by the capacity,
  // here 258.
  EXPECT_EQ(typeSize, 4u);
  EXPECT_EQ(capacity, 258u);
  EXPECT_EQ(offset, 2636u);
  EXPECT_EQ(kind, DDM_KIND_NONDEVDAT);
  // offset counts from the start of NonDevDat, while location includes the 1556 bytes in front of
  // it.
  EXPECT_EQ(location, b.dm.data() + 1556 + 2636);

  DWORD size = 0;
  // These have no size: 0, 7 and everything above 10.
  for (WORD t : {0, 7, 11, 0xFFFF}) EXPECT_FALSE(dma_GetDataSize(0, t, &size)) << t;
  DWORD mask = 0;
  EXPECT_TRUE(dma_GetBitFlagValue(0x0521, &mask));
  EXPECT_EQ(mask, 1u);
  EXPECT_TRUE(dma_GetBitFlagValue(0x1040, &mask));
  EXPECT_EQ(mask, 0x80000000u);
  // An ordinary word has no row in the mask tables, so the answer is 0 although the ID itself is
  // valid.
  EXPECT_FALSE(dma_GetBitFlagValue(0x0101, &mask));
}

TEST(DdmValue, CtlForms) {
  Blocks b;
  // A null devmode gives -1 even though the printer data is there.
  EXPECT_EQ(ctl_SetDDMValue(nullptr, b.pd.data(), 0x0101, DDM_TYPE_WORD, 2, 7), -1);
  EXPECT_EQ(ctl_SetDDMValue(b.dm.data(), b.pd.data(), 0x0101, DDM_TYPE_WORD, 2, 7), 0);
  EXPECT_EQ(b.u16(0, 220), 7);
  // A failed write still answers 0.
  EXPECT_EQ(ctl_SetDDMValue(b.dm.data(), b.pd.data(), 0x0101, DDM_TYPE_DWORD, 4, 8), 0);
  EXPECT_EQ(b.u16(0, 220), 7);
  const std::u16string text = u"abc";
  // The control form takes the value itself and not its address, so a string is passed as its
  // pointer cast to an integer. The size of 8 is three characters and the terminator.
  EXPECT_EQ(ctl_SetDDMValue(b.dm.data(), b.pd.data(), 0x0103, DDM_TYPE_STRING, 8,
                            reinterpret_cast<DWORD_PTR>(text.c_str())),
            0);
  EXPECT_EQ(field(b, 0, 224, 4), std::u16string(u"abc\0", 4));

  EXPECT_EQ(ctl_GetDDMValue(b.dm.data(), b.pd.data(), 0x0101, DDM_TYPE_WORD), 7u);
  EXPECT_EQ(ctl_GetDDMValue(nullptr, b.pd.data(), 0x0101, DDM_TYPE_WORD), 0u);
  // The caller's type decides the size the value must have.
  EXPECT_EQ(ctl_GetDDMValue(b.dm.data(), b.pd.data(), 0x0101, DDM_TYPE_DWORD), 0u);
  // 0x0132 is a log-font member, and even its own stored type 10 gives 0 here.
  for (WORD t : {0, 7, 9, 10, 11}) EXPECT_EQ(ctl_GetDDMValue(b.dm.data(), b.pd.data(), 0x0132, t), 0u) << t;
  EXPECT_EQ(ctl_GetDDMValue(b.dm.data(), b.pd.data(), 0x0300, DDM_TYPE_WORD), 0u);
}

}  // namespace
