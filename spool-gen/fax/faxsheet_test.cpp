/*
 * Checks the send sheet from text to bytes: which texts the settings and the destination let
 * through, how they are split, shrunk and placed, and what the text and form layers write. The
 * FaxSheet fixture holds a filled record and settings that a test alters before it builds lines;
 * CfaxLayers adds a sample font for the byte checks. The code page is not part of the fixture's
 * own data, so it is set both before and after a test.
 */
#include "spool-gen/fax/faxsheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "core/testing/xfm_support.h"
#include "platform/base/codepage.h"
#include "platform/testing/temp_sysroot.h"
#include "spool-gen/fax/cfax.h"

namespace {

// Cuts the string to fit and ends it with a zero; capacity must be at least 1, since the
// terminator is written in any case.
void Put(WCHAR* to, std::size_t capacity, const std::u16string& s) {
  std::size_t i = 0;
  for (; i < s.size() && i + 1 < capacity; ++i) to[i] = s[i];
  to[i] = 0;
}

std::u16string Text(const FaxLine& line) { return std::u16string(line.text); }

// Spells the ID's last digit, then its tens digit: 1770 gives "L0-7" and 1778 "L8-7", which keeps
// the labels from 1770 to 1789 apart.
int Labels(void*, UINT id, WCHAR* text, int capacity) {
  const std::u16string s = u"L" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10)) + u"-" +
                           std::u16string(1, static_cast<char16_t>(u'0' + (id / 10) % 10));
  Put(text, static_cast<std::size_t>(capacity), s);
  return static_cast<int>(s.size());
}

class FaxSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    zk_codepage_set_acp(1252);
    std::memset(&dest, 0, sizeof dest);
    dest.entry.entryType = 0;
    Put(dest.entry.number, 129, u"0123456789");
    dest.entry.line = 1;
    Put(dest.entry.recipient, 41, u"Ann Example");
    // The company starts at unit 41 of the recipient field, behind the name's 40 characters and
    // its terminator; 83 of the 124 units are left for it.
    Put(dest.entry.recipient + 41, 83, u"Example Works");
    Put(dest.text1, 41, u"Subject line");
    Put(dest.text2, 671, u"Body");
    Put(cover.senderName, 41, u"Bob Sender");
    cover.recipientTitle = 1;
    cover.recipientHonour = 2;
  }
  // Some tests switch to code page 932; without the reset it would carry over into whatever runs
  // next.
  void TearDown() override { zk_codepage_set_acp(1252); }
  std::vector<FaxLine> Lines() {
    std::vector<FaxLine> lines(FAX_MAX_LINES);
    // Starts at -1 to show that GetCoverSheetInfo sets the count itself instead of adding to it.
    int count = -1;
    EXPECT_EQ(GetCoverSheetInfo(dest, cover, kit, Labels, nullptr, lines.data(), &count), 1);
    lines.resize(static_cast<std::size_t>(count));
    return lines;
  }
  FaxDestRecord dest;
  FaxCoverSheetInfo cover;
  FaxLineKitInfo kit;
};

int Rows(FaxSection s, bool b) {
  int n = 0;
  for (const FaxLayoutRow* r = fax_LayoutSection(s, b); r->kind != FAXROW_END; ++r) ++n;
  return n;
}

TEST_F(FaxSheet, TheLayoutTableHasBothVariants) {
  EXPECT_EQ(Rows(FaxSection::Recipient, false), 7);
  EXPECT_EQ(Rows(FaxSection::Recipient, true), 5);
  for (bool b : {false, true})
    for (const FaxLayoutRow* r = fax_LayoutSection(FaxSection::Recipient, b); r->kind != FAXROW_END; ++r)
      if (b) {
        EXPECT_TRUE(r->kind != 3 && r->kind != 5);
      }
  EXPECT_EQ(fax_LayoutSection(FaxSection::Sender, true)[3].labelId, 1783);
  EXPECT_EQ(fax_LayoutSection(FaxSection::Comment, false)[3].lines, 16);
}

TEST_F(FaxSheet, TheDestinationsOwnTextsAndTheCommonRecipient) {
  std::vector<FaxLine> lines = Lines();
  std::vector<std::u16string> texts;
  for (const FaxLine& l : lines) texts.push_back(Text(l));
  // Looks in texts as it stands at the call, so texts must be rebuilt after each change of the
  // settings.
  auto has = [&](const std::u16string& s) { return std::find(texts.begin(), texts.end(), s) != texts.end(); };
  EXPECT_TRUE(has(u"Ann Example"));
  EXPECT_TRUE(has(u"Example Works"));
  EXPECT_TRUE(has(u"0123456789"));
  EXPECT_TRUE(has(u"Bob Sender"));
  EXPECT_TRUE(has(u"Subject line"));
  EXPECT_TRUE(has(u"L0-7"));  // string 1770 for title 1
  EXPECT_TRUE(has(u"L3-7"));  // string 1773 for honour 2
  // One sheet for several destinations: the common text only.
  cover.share = 1;
  Put(cover.commonRecipient, 29, u"All branches");
  texts.clear();
  for (const FaxLine& l : Lines()) texts.push_back(Text(l));
  EXPECT_TRUE(has(u"All branches"));
  EXPECT_FALSE(has(u"Ann Example"));
  EXPECT_FALSE(has(u"Example Works"));
  EXPECT_FALSE(has(u"0123456789"));
  // String 1778, the number's label, is a kind 7 row and goes away together with the number.
  EXPECT_FALSE(has(u"L8-7"));
  // A short-dial entry has no number line and no number label.
  cover.share = 0;
  dest.entry.entryType = FAX_ENTRY_SHORT_DIAL;
  texts.clear();
  for (const FaxLine& l : Lines()) texts.push_back(Text(l));
  EXPECT_FALSE(has(u"0123456789"));
  EXPECT_FALSE(has(u"L8-7"));
  EXPECT_TRUE(has(u"Ann Example"));
}

TEST_F(FaxSheet, ThePrefixOfTheDestinationsLine) {
  Put(kit.prefixLine1, 7, u"9,");
  Put(kit.prefixLine2, 7, u"0,");
  cover.withPrefix = 1;
  // Row 6 of variant A is the number; its kind is asserted next because the index depends on the
  // table's order.
  const FaxLayoutRow& number = fax_LayoutSection(FaxSection::Recipient, false)[6];
  ASSERT_EQ(number.kind, 8);
  WCHAR text[300];
  fax_RowText(FaxSection::Recipient, number, dest, cover, kit, Labels, nullptr, text, 300);
  EXPECT_EQ(std::u16string(text), u"9,0123456789");
  dest.entry.line = 2;
  fax_RowText(FaxSection::Recipient, number, dest, cover, kit, Labels, nullptr, text, 300);
  EXPECT_EQ(std::u16string(text), u"0,0123456789");
  cover.withPrefix = 0;
  fax_RowText(FaxSection::Recipient, number, dest, cover, kit, Labels, nullptr, text, 300);
  EXPECT_EQ(std::u16string(text), u"0123456789");
}

TEST_F(FaxSheet, SplittingKeepsSixteenLinesAndBreaksAtForty) {
  std::u16string comment;
  // Each piece is 5 letters and CR LF, far below the 40-byte limit, so only the cap of 16 lines
  // cuts the list, after "linep".
  for (int i = 0; i < 20; ++i) comment += u"line" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"\r\n";
  Put(dest.text2, 671, comment);
  std::vector<FaxLine> lines(FAX_MAX_LINES);
  int count = 0;
  const FaxLayoutRow& body = fax_LayoutSection(FaxSection::Comment, false)[3];
  ASSERT_EQ(MakeStringTable(dest.text2, body, body.kind, lines.data(), &count), 1);
  ASSERT_EQ(count, 16);
  EXPECT_EQ(Text(lines[0]), u"linea");
  EXPECT_EQ(Text(lines[15]), u"linep");
  EXPECT_EQ(lines[1].y - lines[0].y, 49);
  // 60 bytes on one line break after 40.
  std::u16string sixty(60, u'x');
  count = 0;
  ASSERT_EQ(MakeStringTable(sixty.c_str(), body, body.kind, lines.data(), &count), 1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Text(lines[0]).size(), 40u);
  EXPECT_EQ(Text(lines[1]).size(), 20u);
}

TEST_F(FaxSheet, DoubleByteCharactersCountTwo) {
  // In 932 an ideograph takes two bytes; 1252 has no such character and would put a single default
  // byte in its place.
  zk_codepage_set_acp(932);
  // 21 ideographs = 42 bytes: 20 fit a line of 40.
  std::u16string wide(21, u'\u4E00');
  std::vector<FaxLine> lines(4);
  ASSERT_EQ(MakeStringList(wide.c_str(), 40, 2, lines.data(), 4), 2);
  EXPECT_EQ(Text(lines[0]).size(), 20u);
  EXPECT_EQ(Text(lines[1]).size(), 1u);
  // A mixed line: 39 single bytes and then an ideograph go to the next line.
  std::u16string mixed = std::u16string(39, u'a') + u"\u4E00";
  ASSERT_EQ(MakeStringList(mixed.c_str(), 40, 2, lines.data(), 4), 2);
  EXPECT_EQ(Text(lines[0]), std::u16string(39, u'a'));
  EXPECT_EQ(Text(lines[1]), u"\u4E00");
}

TEST_F(FaxSheet, ALongFaxNumberShrinksAndAnUnsplitRowIsCut) {
  const FaxLayoutRow& number = fax_LayoutSection(FaxSection::Recipient, false)[6];
  std::vector<FaxLine> lines(FAX_MAX_LINES);
  int count = 0;
  std::u16string sixty(60, u'7');
  ASSERT_EQ(MakeStringTable(sixty.c_str(), number, 8, lines.data(), &count), 1);
  ASSERT_EQ(count, 1);
  // 107 / 60 x 2 x 28.346 = 101.1, cut to 101, in place of the row's 120.
  EXPECT_EQ(lines[0].size, 101);
  // A one-line row of 200 characters: 128 kept, terminated, no pair split.
  std::u16string longText(127, u'n');
  longText += u"\U0001F600";  // a surrogate pair across the 128th unit
  longText += std::u16string(70, u'm');
  count = 0;
  ASSERT_EQ(MakeStringTable(longText.c_str(), number, 8, lines.data(), &count), 1);
  // The 128th unit would be the first half of the pair, so it is dropped too and 127 units stay. A
  // one-line row does not go through the ANSI code page and back, so the pair reaches the cut
  // intact.
  EXPECT_EQ(Text(lines[0]), std::u16string(127, u'n'));
  EXPECT_EQ(lines[0].text[FAX_LINE_CHARS - 1], 0);
  std::u16string plain(200, u'p');
  count = 0;
  ASSERT_EQ(MakeStringTable(plain.c_str(), number, 8, lines.data(), &count), 1);
  EXPECT_EQ(Text(lines[0]).size(), 128u);
}

TEST_F(FaxSheet, CentredAndRaisedRows) {
  // Built by hand because the table's rows have baseline 0; here centred is 1 and baseline 2, so
  // both shifts apply to one line.
  FaxLayoutRow row{0, 0, 1, 1, 2, 100, 1397, 518, 0, 1, 0};
  std::vector<FaxLine> lines(2);
  int count = 0;
  ASSERT_EQ(MakeStringTable(u"ABCD", row, 0, lines.data(), &count), 1);
  // 100 x 0.1 x 0.3527... x (4 x 0.5) x 10 = 70.55 -> 70; ascent 100 x 0.1 x 0.3033... x 10 = 30.
  EXPECT_EQ(lines[0].x, 1397 - 70);
  EXPECT_EQ(lines[0].y, 518 - 30);
}

TEST_F(FaxSheet, TheSheetNeverHoldsMoreThanFortyLines) {
  FaxLayoutRow row = fax_LayoutSection(FaxSection::Comment, false)[3];
  std::vector<FaxLine> lines(FAX_MAX_LINES);
  // Thirty places count as taken, so 10 of the 16 lines fit. The call that cuts still answers 1;
  // the one that finds the list already full answers 0 and leaves the count alone.
  int count = 30;
  std::u16string many;
  for (int i = 0; i < 16; ++i) many += u"x\r\n";
  ASSERT_EQ(MakeStringTable(many.c_str(), row, row.kind, lines.data(), &count), 1);
  EXPECT_EQ(count, FAX_MAX_LINES);
  EXPECT_EQ(MakeStringTable(many.c_str(), row, row.kind, lines.data(), &count), 0);
  EXPECT_EQ(count, FAX_MAX_LINES);
}

// ---- The layers ----

struct FontCtx {
  std::vector<BYTE> xfm;
  int calls = 0;
  bool missing = false;
};

int SampleFont(void* ctx, WORD fontKind, WORD* fontId, KvtFontInfo* info) {
  auto* c = static_cast<FontCtx*>(ctx);
  ++c->calls;
  if (c->missing) return 0;
  *fontId = fontKind == 2 ? 0x0200 : 0x0100;
  return setKvtFontInfo(c->xfm.data(), info, static_cast<DWORD>(c->xfm.size())) == 0 && info->readOk;
}

DWORD Be32(const BYTE* p) { return DWORD{p[0]} << 24 | DWORD{p[1]} << 16 | DWORD{p[2]} << 8 | p[3]; }
WORD Be16(const BYTE* p) { return static_cast<WORD>(p[0] << 8 | p[1]); }

class CfaxLayers : public FaxSheet {
 protected:
  void SetUp() override {
    FaxSheet::SetUp();
    font.xfm = xfmTestSample(2);  // Swiss: A 684, B 686, C 698
    ASSERT_FALSE(font.xfm.empty());
  }
  TempSysroot root;
  FontCtx font;
};

TEST_F(CfaxLayers, TheWritersAreBigEndianAndStayInside) {
  BYTE bytes[7] = {};
  CfaxBuf b{bytes, 7};
  EXPECT_EQ(_cfax_putcmd(&b, "Dd"), 2);
  EXPECT_EQ(_cfax_putdword(&b, 0x01020304), 4);
  // A refused write must leave the used count as it was: the single byte after it still lands in
  // the seventh place.
  EXPECT_EQ(_cfax_putword(&b, 0x0506), -1);  // one byte left
  EXPECT_EQ(_cfax_putbyte(&b, 0x09), 1);
  EXPECT_EQ(_cfax_putbyte(&b, 0x0A), -1);
  const BYTE expected[7] = {'D', 'd', 1, 2, 3, 4, 9};
  EXPECT_EQ(std::memcmp(bytes, expected, 7), 0);
  BYTE f[4];
  CfaxBuf fb{f, 4};
  EXPECT_EQ(_cfax_putfloat(&fb, 1.0f), 4);
  EXPECT_EQ(Be32(f), 0x3F800000u);
}

TEST_F(CfaxLayers, TwoLinesOfOneFontAndSizeShareTheirCommands) {
  FaxLine lines[2] = {};
  lines[0] = {350, 680, 110, 1, {}};
  lines[1] = {350, 720, 110, 1, {}};
  Put(lines[0].text, FAX_LINE_CHARS, u"AB");
  Put(lines[1].text, FAX_LINE_CHARS, u"C");
  const LONG size = cfax_SendSheetStringSize(lines, 2);
  // The 5 bytes a character are a 4-byte width and the character's own byte; the font and size
  // commands (4 and 26) are counted once for both lines. For this single-byte text the estimate
  // equals what is written, 94 bytes.
  EXPECT_EQ(size, 19 + 4 + 26 + 15 + 10 + 15 + 5);
  std::vector<BYTE> out(static_cast<std::size_t>(size));
  const LONG n = cfax_getSendSheetString(lines, 2, {600, 600}, SampleFont, &font, out.data(), out.size());
  // 19 + DA 4 + Db 26 + Dd (15 + 2 x 4 + 2) + Dd (15 + 4 + 1)
  ASSERT_EQ(n, 19 + 4 + 26 + 25 + 20);
  EXPECT_EQ(Be16(out.data()), ('A' << 8) | 'R');
  EXPECT_EQ(Be16(out.data() + 19), ('D' << 8) | 'A');
  EXPECT_EQ(Be16(out.data() + 21), 0x0102);
  EXPECT_EQ(Be16(out.data() + 23), ('D' << 8) | 'b');
  EXPECT_EQ(std::bit_cast<float>(Be32(out.data() + 25)), 110.0f * 600 / 720);
  // 19 + 4 + 26 = 49 is where the first text command starts. Its two widths stand at 13 and 17,
  // the second count at 21 and the characters at 23, so the next command follows at 25.
  const BYTE* dd = out.data() + 49;
  EXPECT_EQ(Be16(dd), ('D' << 8) | 'd');
  EXPECT_FLOAT_EQ(std::bit_cast<float>(Be32(dd + 2)), static_cast<float>(350 * 600 * 0.003937008));
  EXPECT_EQ(dd[10], 0x02);
  EXPECT_EQ(Be16(dd + 11), 2);
  // The width of A is 684 thousandths of the size: 0.684 x 11 points at 600 dots per inch is 62.7
  // dots.
  EXPECT_FLOAT_EQ(std::bit_cast<float>(Be32(dd + 13)), static_cast<float>(684 * 110 * 0.001 * 600 * 0.013888889 * 0.1));
  EXPECT_EQ(Be16(dd + 21), 2);
  EXPECT_EQ(dd[23], 'A');
  // The second line: Dd only.
  EXPECT_EQ(Be16(dd + 25), ('D' << 8) | 'd');
  // Too small a buffer: -1, nothing beyond it.
  std::vector<BYTE> small(40, 0xEE);
  // The capacity given is 30 while the vector has 40 bytes, so byte 30 would show a write past the
  // limit. The room runs out inside the size command, which spans bytes 23 to 48.
  EXPECT_EQ(cfax_getSendSheetString(lines, 2, {600, 600}, SampleFont, &font, small.data(), 30), -1);
  EXPECT_EQ(small[30], 0xEE);
  // A missing font stops the layer.
  font.missing = true;
  EXPECT_EQ(cfax_getSendSheetString(lines, 2, {600, 600}, SampleFont, &font, out.data(), out.size()), -1);
}

TEST_F(CfaxLayers, ACharacterWithoutAWidthStopsTheLayer) {
  FaxLine line{350, 680, 110, 1, {}};
  Put(line.text, FAX_LINE_CHARS, u"A\u0001");  // below the font's first code
  std::vector<BYTE> out(200);
  // Two characters need at most 19 + 4 + 26 + 15 + 10 = 74 bytes, so -1 comes from the missing
  // width and not from a lack of room.
  EXPECT_EQ(cfax_getSendSheetString(&line, 1, {600, 600}, SampleFont, &font, out.data(), out.size()), -1);
}

TEST_F(CfaxLayers, TheFormOverlay) {
  EXPECT_EQ(cfax_FaxFormSize(u""), 0);
  EXPECT_EQ(cfax_getFaxForm(u"", nullptr, 0), 0);
  const WCHAR* path = u"C:\\Forms\\Cover.frm";
  ASSERT_EQ(cfax_FaxFormSize(path), 29 + 5);
  std::vector<BYTE> out(34);
  ASSERT_EQ(cfax_getFaxForm(path, out.data(), out.size()), 34);
  EXPECT_EQ(Be16(out.data()), ('E' << 8) | 'g');
  EXPECT_EQ(Be16(out.data() + 2), 5);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data() + 4), 5), "Cover");
  // Behind 2 command bytes, 2 length bytes and the 5 of the name, offset 9 holds the first
  // operand, 1.0 as a float.
  EXPECT_EQ(Be32(out.data() + 9), 0x3F800000u);
  EXPECT_EQ(out[33], 0);
  EXPECT_EQ(cfax_getFaxForm(path, out.data(), 33), -1);
  WCHAR name[16];
  _cfax_GetFormname(u"D:/a.b/plain", name, 16);
  // A forward slash ends a folder too, and the dot in "a.b" is not taken for the start of an
  // extension.
  EXPECT_EQ(std::u16string(name), u"plain");
}

}  // namespace
