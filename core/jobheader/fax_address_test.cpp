/*
 * Checks the fax number line and the in-memory destination list by exact comparison. The FaxCodes
 * tests take an entry from plainEntry, change the fields under test and pass it, with the fixed
 * settings of lineInfo, through GetFANUString, often by way of the helper line, which turns a
 * failure into comparable text. The FaxList tests lay out header and entries as bytes with
 * makeList and read them back through the list functions. A change to plainEntry or lineInfo
 * shifts many expected strings.
 */
#include "core/common/qsp_encode.h"
#include "core/jobheader/fax_address.h"
#include "core/trace/logout_trace.h"
#include "platform/base/codepage.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Zeroes the whole field, then copies at most N - 1 characters, so a terminator stays in place and
// longer text is cut without notice. A WCHAR[6] prefix takes five characters.
template <std::size_t N>
void setField(WCHAR (&field)[N], std::u16string_view text) {
  std::memset(field, 0, sizeof field);
  for (std::size_t i = 0; i < text.size() && i + 1 < N; ++i) field[i] = text[i];
}

FaxEntry plainEntry(std::u16string_view number) {
  FaxEntry e{};
  e.entryType = 0;
  setField(e.number, number);
  e.line = 1;
  return e;
}

FaxLineInfo lineInfo() {
  FaxLineInfo l{};
  setField(l.line1Prefix, u"9");
  l.line1Flag = 0;
  setField(l.line2Prefix, u"0");
  l.line2Flag = 1;
  l.noLineFlag = 1;
  return l;
}

// Takes the text by its returned length, not by a terminator. On failure that length becomes the
// text, so "<fail -1>" means an exceeded limit and "<fail 0>" another failure.
std::string line(int form, const FaxEntry& e, bool pjl, int* result = nullptr) {
  char buf[512];
  int len = 0;
  int r = GetFANUString(form, e, lineInfo(), sizeof buf, pjl, false, buf, &len);
  if (result) *result = r;
  if (r != 1) return "<fail " + std::to_string(len) + ">";
  return std::string(buf, static_cast<std::size_t>(len));
}

// Puts the header at offset 0 and entry i at FAX_HEADER_BYTES + i * FAX_ENTRY_BYTES. Entries are
// copied byte for byte, so FaxEntry has to match the stored layout.
std::vector<std::uint8_t> makeList(const std::vector<FaxEntry>& entries) {
  std::vector<std::uint8_t> bytes(FAX_HEADER_BYTES + entries.size() * FAX_ENTRY_BYTES);
  FaxListHeader h{};
  setField(h.tag, u"TFAX001");
  h.count = static_cast<WORD>(entries.size());
  setField(h.headerText1, u"From");
  std::memcpy(bytes.data(), &h, sizeof h);
  for (std::size_t i = 0; i < entries.size(); ++i)
    std::memcpy(bytes.data() + FAX_HEADER_BYTES + i * FAX_ENTRY_BYTES, &entries[i], FAX_ENTRY_BYTES);
  return bytes;
}

TEST(FaxCodes, PlainNumberOnLineOne) {
  EXPECT_EQ(line(FAX_FORM_FANU, plainEntry(u"123456"), false), "@FANU=9123456{20}{30}\r\n");
}

TEST(FaxCodes, PjlFramingWrapsTheLine) {
  EXPECT_EQ(line(FAX_FORM_FANU, plainEntry(u"123456"), true), "@PJL SET JOBATTR=\"@FANU=9123456{20}{30}\"\r\n");
}

TEST(FaxCodes, ShortDialHasQuotesAndNoGroups) {
  FaxEntry e = plainEntry(u"012");
  e.entryType = FAX_ENTRY_SHORT_DIAL;
  e.transmission = FAX_TRANSMISSION_RELAY;  // ignored for short dial
  EXPECT_EQ(line(FAX_FORM_FANU, e, false), "@FANU='012'\r\n");
}

TEST(FaxCodes, GroupsInOrder) {
  struct Case {
    const char* name;
    void (*setup)(FaxEntry&);
    const char* expected;
  };
  const Case cases[] = {
      {"line 2 flag 1", [](FaxEntry& e) { e.line = 2; }, "@FANU=0123{21}{30}\r\n"},
      {"no line", [](FaxEntry& e) { e.line = 0; }, "@FANU=123{21}{30}\r\n"},
      {"mode 2", [](FaxEntry& e) { e.comMode = 2; }, "@FANU=9123{20}{34}\r\n"},
      {"relay", [](FaxEntry& e) {
         // The group reads as kind 1, station 0007, flag 1, then the list as 0005 and 0012.
         e.transmission = FAX_TRANSMISSION_RELAY;
         e.relayStation = 7;
         e.relayFlag = 1;
         setField(e.relayShortNumbers, u"5,12");
       },
       "@FANU=9123{100071" "00050012}{20}{30}\r\n"},
      {"mailbox", [](FaxEntry& e) {
         // Kind 4, the mailbox padded to 0042, then the password.
         e.transmission = FAX_TRANSMISSION_MAILBOX;
         e.mailbox = 42;
         setField(e.mailboxPassword, u"pw12");
       },
       "@FANU=9123{40042pw12}{20}{30}\r\n"},
      {"fcode and password", [](FaxEntry& e) {
         setField(e.fCode, u"777");
         setField(e.fCodePassword, u"abc");
       },
       "@FANU=9123{20}{30}{5777}{6abc}\r\n"},
  };
  for (const Case& c : cases) {
    FaxEntry e = plainEntry(u"123");
    c.setup(e);
    EXPECT_EQ(line(FAX_FORM_FANU, e, false), c.expected) << c.name;
  }
}

TEST(FaxCodes, RelayShortNumbers) {
  struct Case {
    const char16_t* list;
    bool ok;
    const char16_t* code;
  };
  // Each element becomes four digits, so 20 elements give exactly the 80 allowed and 21 would give
  // 84. An empty element passes only at the end, as in "5,".
  const Case cases[] = {
      {u"5,12", true, u"00050012"}, {u"5,", true, u"0005"},  {u"", true, u""},
      {u"5,,1", false, u""},        {u",5", false, u""},     {u"123", false, u""},
      {u"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", true,
       u"00010002000300040005000600070008000900100011001200130014001500160017001800190020"},
      {u"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21", false, u""},
  };
  for (const Case& c : cases) {
    std::u16string out;
    EXPECT_EQ(GetRelayShortNumberCode(c.list, out), c.ok);
    if (c.ok) {
      EXPECT_TRUE(out == c.code);
    }
  }
  // A relay list that fails makes the whole line fail.
  FaxEntry e = plainEntry(u"1");
  e.transmission = FAX_TRANSMISSION_RELAY;
  setField(e.relayShortNumbers, u"5,123");
  int r = 1;
  EXPECT_EQ(line(FAX_FORM_FANU, e, false, &r), "<fail 0>");
  EXPECT_EQ(r, 0);
}

TEST(FaxCodes, UnknownModeFails) {
  FaxEntry e = plainEntry(u"1");
  // An unknown mode gives length 0, not -1, since no limit is involved.
  e.comMode = 3;
  EXPECT_EQ(line(FAX_FORM_FANU, e, false), "<fail 0>");
}

TEST(FaxCodes, LimitsGiveMinusOne) {
  // 128 digits with prefix 9 and groups {20}{30}: 137 bytes, above 128.
  FaxEntry e = plainEntry(std::u16string(128, u'1'));
  EXPECT_EQ(line(FAX_FORM_FANU, e, false), "<fail -1>");
  // 119 digits + prefix + 8 = 128: allowed.
  e = plainEntry(std::u16string(119, u'1'));
  // The limit covers the code alone; the 6 bytes of "@FANU=" and the 2 of CR LF come on top.
  EXPECT_EQ(line(FAX_FORM_FANU, e, false).size(), 6u + 128u + 2u);
  // F-code and password of 20 characters each fill the 46 bytes exactly.
  e = plainEntry(u"1");
  // Braces and kind digit count: "{5", 20 digits and "}" make 23 bytes, and two such groups make
  // 46.
  setField(e.fCode, std::u16string(20, u'5'));
  setField(e.fCodePassword, std::u16string(20, u'p'));
  EXPECT_NE(line(FAX_FORM_FANU, e, false).find("{6pppppppppppppppppppp}\r\n"), std::string::npos);
}

TEST(FaxCodes, SizeQueryReturnsTheWholeLine) {
  FaxEntry e = plainEntry(u"123456");
  setField(e.fCode, u"12");
  int need = 0;
  ASSERT_EQ(GetFANUString(FAX_FORM_FANU, e, lineInfo(), 0, true, false, nullptr, &need), 1);
  std::string expected = "@PJL SET JOBATTR=\"@FANU=9123456{20}{30}{512}\"\r\n";
  EXPECT_EQ(need, static_cast<int>(expected.size()));
  // Exactly as large as the line, so no terminating zero fits and the text is valid only by its
  // length.
  std::vector<char> buf(static_cast<std::size_t>(need));
  int len = 0;
  ASSERT_EQ(GetFANUString(FAX_FORM_FANU, e, lineInfo(), buf.size(), true, false, buf.data(), &len), 1);
  EXPECT_EQ(std::string(buf.data(), static_cast<std::size_t>(len)), expected);
  // One byte short fails with length 0 and writes nothing past the buffer.
  len = 7;
  EXPECT_EQ(GetFANUString(FAX_FORM_FANU, e, lineInfo(), buf.size() - 1, true, false, buf.data(), &len), 0);
  EXPECT_EQ(len, 0);
}

TEST(FaxCodes, NumberCannotBreakTheLineOrTheQuotes) {
  // The quote, CR, LF and ESC are dropped and the rest stays, so the second PJL command ends up as
  // plain characters inside the one quoted value.
  FaxEntry e = plainEntry(u"12\"\r\n@PJL SET X=1\x1b");
  EXPECT_EQ(line(FAX_FORM_FANU, e, true), "@PJL SET JOBATTR=\"@FANU=912@PJL SET X=1{20}{30}\"\r\n");
  FaxEntry f = plainEntry(u"5");
  setField(f.fCodePassword, u"a\"b\nc");
  EXPECT_EQ(line(FAX_FORM_FANU, f, true), "@PJL SET JOBATTR=\"@FANU=95{20}{30}{6abc}\"\r\n");
}

// Braces belong to the code groups: a value cannot close its group and
// forge another, nor leave part of a password outside the trace log's mask.
TEST(FaxCodes, ValuesCannotForgeCodeGroups) {
  FaxEntry e = plainEntry(u"12}{40001");
  setField(e.fCode, u"7}{6x");
  setField(e.fCodePassword, u"ab}cd{");
  const std::string text = line(FAX_FORM_FANU, e, false);
  EXPECT_EQ(text, "@FANU=91240001{20}{30}{576x}{6abcd}\r\n");
  std::u16string wide(text.begin(), text.end());
  // Masks in place: the password abcd in group 6 becomes ****, while group 5 stays readable.
  Logout_MaskFaxLine(wide.data());
  EXPECT_EQ(wide, u"@FANU=91240001{20}{30}{576x}{6****}\r\n");
}

// A double-byte character keeps its second byte even when that is a brace,
// in the F-code and in a password sent as it is.
TEST(FaxCodes, DoubleByteCharactersEndingInABraceStayWhole) {
  TempSysroot root;
  // Under code page 932 both characters below become two bytes, the second being 0x7B or 0x7D. A
  // filter that dropped braces byte by byte would cut them in half.
  ASSERT_TRUE(zk_codepage_set_acp(932));
  FaxEntry d = plainEntry(u"1");
  setField(d.fCode, u"\uff0b");          // 0x81 0x7B
  setField(d.fCodePassword, u"\u30de");  // 0x83 0x7D
  EXPECT_EQ(line(FAX_FORM_FANU, d, false), "@FANU=91{20}{30}{5\x81{}{6\x83}}\r\n");
}

TEST(FaxCodes, EncodedFormWithStoredEncodedPasswords) {
  FaxEntry e = plainEntry(u"1");
  e.transmission = FAX_TRANSMISSION_MAILBOX;
  e.mailbox = 3;
  setField(e.mailboxPassword, u"QUJD");
  char buf[256];
  int len = 0;
  // Called directly because the helper passes false for passwordsEncoded. With true, the stored
  // text goes into the group unchanged.
  ASSERT_EQ(GetFANUString(FAX_FORM_FAEN, e, lineInfo(), sizeof buf, false, true, buf, &len), 1);
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(len)), "@FAEN=91{40003QUJD}{20}{30}\r\n");
}

TEST(FaxCodes, SetFANUCodeKinds) {
  FaxCode code;
  EXPECT_EQ(SetFANUCode(0, u"123", code), 3);
  // The text carries the group digit itself; the call adds only the braces, hence the length 2 + 2
  // = 4.
  EXPECT_EQ(SetFANUCode(2, u"20", code), 4);
  EXPECT_EQ(code.text, "123{20}");
  EXPECT_EQ(SetFANUCode(0, u"9", code), 1);
  EXPECT_EQ(code.text, "9");
  EXPECT_EQ(SetFANUCode(7, u"x", code), -1);
}

TEST(FaxList, CopyAndAccess) {
  FaxEntry a = plainEntry(u"111");
  FaxEntry b = plainEntry(u"222");
  auto bytes = makeList({a, b});
  WORD count = 0;
  FaxAddressInfo* info = CreateFaxAddressInfoFromMem(nullptr, nullptr, static_cast<DWORD>(bytes.size()),
                                                     bytes.data(), &count);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(count, 2);
  bytes[FAX_HEADER_BYTES + 2] = 'X';  // the info is a copy
  FaxListHeader h{};
  ASSERT_EQ(GetFaxAddressHeaderInfo(info, &h), 1);
  EXPECT_EQ(h.count, 2);
  EXPECT_EQ(h.headerText1[0], u'F');
  FaxEntry got{};
  ASSERT_EQ(GetFaxAddressData(info, 1, &got), 1);
  EXPECT_EQ(got.number[0], u'2');
  ASSERT_EQ(GetFaxAddressData(info, 0, &got), 1);
  EXPECT_EQ(got.number[0], u'1');
  // Entry numbers start at 0, so with two entries both 2 and -1 are out of range.
  EXPECT_EQ(GetFaxAddressData(info, 2, &got), 0);
  EXPECT_EQ(GetFaxAddressData(info, -1, &got), 0);
  void* p = nullptr;
  // Kind 1 asks for an entry, kind 0 for the header. The pointers lie inside info->bytes, so they
  // must not be used after DeleteFaxAddressInfo.
  ASSERT_EQ(GetAddressDataPointer(1, info, 1, &p), 1);
  EXPECT_EQ(static_cast<std::uint8_t*>(p), info->bytes.data() + FAX_HEADER_BYTES + FAX_ENTRY_BYTES);
  EXPECT_EQ(GetAddressDataPointer(1, info, 2, &p), 0);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(GetAddressDataPointer(0, info, 0, &p), 1);
  EXPECT_EQ(p, info->bytes.data());
  EXPECT_EQ(DeleteFaxAddressInfo(info), 1);
  EXPECT_EQ(GetFaxAddressHeaderInfo(nullptr, &h), 0);
}

TEST(FaxList, EmptyListIsTheHeaderAlone) {
  auto bytes = makeList({});
  EXPECT_EQ(bytes.size(), 1442u);
  WORD count = 9;
  FaxAddressInfo* info = CreateFaxAddressInfoFromMem(nullptr, nullptr, 1442, bytes.data(), &count);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(count, 0);
  FaxEntry e{};
  EXPECT_EQ(GetFaxAddressData(info, 0, &e), 0);
  DeleteFaxAddressInfo(info);
}

TEST(FaxList, BadListsAreRefused) {
  auto bytes = makeList({plainEntry(u"1")});
  // Wrong tag.
  auto wrong = bytes;
  // Byte 2 is the low byte of the second 16-bit character, so TFAX001 becomes TGAX001.
  wrong[2] = 'G';
  EXPECT_EQ(CreateFaxAddressInfoFromMem(nullptr, nullptr, static_cast<DWORD>(wrong.size()), wrong.data(), nullptr),
            nullptr);
  // A count that the size does not cover.
  EXPECT_EQ(CreateFaxAddressInfoFromMem(nullptr, nullptr, static_cast<DWORD>(bytes.size() - 1), bytes.data(), nullptr),
            nullptr);
  // Shorter than the header, and no memory at all.
  EXPECT_EQ(CreateFaxAddressInfoFromMem(nullptr, nullptr, 100, bytes.data(), nullptr), nullptr);
  EXPECT_EQ(CreateFaxAddressInfoFromMem(nullptr, nullptr, 0, nullptr, nullptr), nullptr);
}

}  // namespace

namespace {

TEST(FaxCodes, EncodedFormEncodesPasswordsAndCountsTheirStoredLength) {
  FaxEntry e = plainEntry(u"1");
  e.transmission = FAX_TRANSMISSION_MAILBOX;
  e.mailbox = 3;
  setField(e.mailboxPassword, u"abc");
  setField(e.fCodePassword, std::u16string(20, u'p'));
  setField(e.fCode, std::u16string(20, u'5'));
  char buf[512];
  int len = 0;
  ASSERT_EQ(GetFANUString(FAX_FORM_FAEN, e, lineInfo(), sizeof buf, false, false, buf, &len), 1);
  std::string text(buf, static_cast<std::size_t>(len));

  char expectedBox[16] = {};
  int n = 0;
  // The expected text comes from the encoder itself, so this test checks where the encoded
  // password is placed, not the encoding.
  ASSERT_EQ(QSPEncryptAndBinToB64(reinterpret_cast<const BYTE*>("abc"), 3, expectedBox, &n, sizeof expectedBox), 0);
  EXPECT_EQ(text.rfind("@FAEN=91{40003" + std::string(expectedBox, static_cast<std::size_t>(n)) + "}{20}{30}{5", 0), 0u)
      << text;
  // 20 + 20 stored characters fit the limit although the encoded password is longer.
  EXPECT_EQ(text.find("pppp"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 3), "}\r\n");
}

}  // namespace
