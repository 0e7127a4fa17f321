// User IDs typed into the secure print dialog and box numbers typed into the
// mailbox dialog in a double-byte code page (932), both capability forms:
// within the edit's byte limit and character tables a user ID is stored,
// other characters are refused with the edit's message (string 445 for the
// short form, 425 for the long form of capability mask 0x2) and the stored
// user ID stays; a box number is a number of the allowed digits between 1
// and the largest box, else refused with string 446.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "ui-pages/doctest/double_byte_dialogs.h"

namespace {

class DoubleByteFields : public ZkDoubleByteDialogs {
 public:
  explicit DoubleByteFields(DWORD low = 0x00400000) : ZkDoubleByteDialogs(low) {}
  // Types into the field of the print type's dialog and OKs the dialog and
  // the sheet; the texts of every message box shown.
  std::vector<std::u16string> Type(int printType, UINT tmpl, int field, const std::u16string& typed) {
    return TypeInto(printType, tmpl, {{field, typed}});
  }
};

struct FieldCase {
  const char16_t* typed;
  const char16_t* stored;   // null: the kept value stays
  const char16_t* message;  // null: no message
};

void ExpectUserIds(DoubleByteFields& t, const std::vector<FieldCase>& cases) {
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(u16_to_utf8(c.typed));
    t.Set({"0x110E=4", "0x1409=kept", "0x140A=0000"});
    const std::vector<std::u16string> boxes = t.Type(1, DOCPAPER_TMPL_SECURE, DOCPAPER_USERID, c.typed);
    EXPECT_EQ(t.Text(0x1409), c.stored != nullptr ? std::u16string(c.stored) : std::u16string(u"kept"));
    if (c.message == nullptr) {
      EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : u16_to_utf8(boxes[0]));
    } else {
      ASSERT_FALSE(boxes.empty());
      EXPECT_EQ(boxes[0], c.message);
    }
  }
}

// Short form: eight bytes of printable single-byte characters or full-width digits.
TEST_F(DoubleByteFields, ShortUserIdsTakeSingleByteCharactersAndFullWidthDigits) {
  ExpectUserIds(*this, {
                           {u"bob", u"bob", nullptr},
                           {u"\uFF11\uFF12\uFF13\uFF14", u"\uFF11\uFF12\uFF13\uFF14", nullptr},  // eight bytes
                           {u"\u3042", nullptr, u"User ID: enter a value from 0 to 48."},  // hiragana
                       });
}

class DoubleByteLongFields : public DoubleByteFields {
 public:
  DoubleByteLongFields() : DoubleByteFields(0x00400002) {}
};

// Long form: 24 bytes, double-byte characters of the first level.
TEST_F(DoubleByteLongFields, LongUserIdsTakeDoubleByteCharacters) {
  ExpectUserIds(*this, {
                           {u"\u3042\u3044", u"\u3042\u3044", nullptr},
                           {u"\u4E00", u"\u4E00", nullptr},
                           // a half-width katakana is not among the characters
                           {u"\uFF71", nullptr, u"User ID: enter 0 to 48 characters (48 single-byte or 24 double-byte)."},
                       });
}

// Box numbers: the digits of either width within three bytes (a full-width
// digit is two), between 1 and the largest box (100 here); other characters
// are refused once with string 446 and the box number the dialog opened with
// comes back.
TEST_F(DoubleByteFields, BoxNumbersInEitherDigitWidth) {
  const char16_t* const k446 = u"Box Number: enter a number from 1 to 100.";
  for (const FieldCase& c : std::vector<FieldCase>{
           {u"12", u"12", nullptr},
           {u"\uFF11\uFF12", u"\uFF11", nullptr},  // cut at three bytes without splitting the second digit
           {u"\u3042", nullptr, k446},
           {u"101", nullptr, k446},
       }) {
    SCOPED_TRACE(u16_to_utf8(c.typed));
    Set({"0x01B3=7", "0x0727=doc"});
    const std::vector<std::u16string> boxes = Type(3, DOCPAPER_TMPL_MAILBOX, DOCPAPER_BOXNUMBER, c.typed);
    EXPECT_EQ(Text(0x01B3), c.stored != nullptr ? std::u16string(c.stored) : std::u16string(u"7"));
    if (c.message == nullptr) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.message);
    }
  }
}

}  // namespace
