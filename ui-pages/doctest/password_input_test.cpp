// Passwords typed into the secure print dialog in a double-byte code page
// (932), both capability forms: within the byte limit, the allowed characters
// and the length rule a password is stored (encoded in the newer form, never
// in the clear); otherwise it is refused, with string 743 where the length
// rule refuses it, and the stored password stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/qzlib_password.h"
#include "platform/base/unicode.h"
#include "ui-pages/doctest/double_byte_dialogs.h"

namespace {

class DoubleBytePasswords : public ZkDoubleByteDialogs {
 public:
  explicit DoubleBytePasswords(DWORD low = 0x00400000) : ZkDoubleByteDialogs(low) {}
  // Types the password into the secure print dialog and OKs the sheet; the
  // texts of every message box shown.
  std::vector<std::u16string> TypeSecure(const std::u16string& password) {
    return TypeInto(1, DOCPAPER_TMPL_SECURE, {{DOCPAPER_USERID, u"alice"}, {DOCPAPER_PASSWORD, password}});
  }
};

// The edit counts bytes of the multibyte form against the maximum and takes
// only the allowed characters (full-width digits among the double-byte ones);
// at OK the length rule counts characters against the minimum (0x110E) and
// refuses with string 743. Refused input leaves the stored password.
struct PasswordCase {
  const char16_t* typed;
  bool stored;
  const char16_t* message;  // null: refused without a message (or stored)
};

void ExpectCases(DoubleBytePasswords& t, WORD id, const std::u16string& kept, const std::vector<PasswordCase>& cases) {
  for (const PasswordCase& c : cases) {
    SCOPED_TRACE(u16_to_utf8(c.typed));
    const std::vector<std::u16string> boxes = t.TypeSecure(c.typed);
    std::u16string stored = t.Text(id);
    if (id == 0x1427 && stored != u"?" && !stored.empty()) {
      WCHAR* plain = nullptr;
      ASSERT_TRUE(qzlib_EncodeOrDecodeData(QZLIB_DECODE, stored.c_str(), &plain));
      EXPECT_NE(stored, std::u16string(plain));  // stored encoded, never clear
      stored = plain;
      GlobalFree(plain);
    }
    EXPECT_EQ(stored, c.stored ? std::u16string(c.typed) : kept);
    if (c.message == nullptr) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.message);
    }
  }
}

TEST_F(DoubleBytePasswords, FourBytesWithinTheRulesAreStored) {
  Set({"0x110E=4", "0x1409=x", "0x140A=0000"});
  const char16_t* const k743 = u"Password: the text must have 4 to 4 characters.";
  ExpectCases(*this, 0x140A, u"0000",
              {
                  {u"\uFF11\uFF12", false, k743},        // four bytes, but two characters
                  {u"1\uFF12", false, k743},              // three bytes
                  {u"12\uFF13", false, k743},             // four bytes, three characters
                  {u"\uFF11\uFF12\uFF13", false, k743},  // six bytes: cut by the edit, then too short
                  {u"\u3042\u3044", false, nullptr},      // characters outside the tables
                  {u"1234", true, nullptr},
              });
}

class DoubleByteEncoded : public DoubleBytePasswords {
 public:
  DoubleByteEncoded() : DoubleBytePasswords(0x40400000) {}
};

TEST_F(DoubleByteEncoded, UpToTwelveBytesAreStoredEncoded) {
  Set({"0x110E=4", "0x1409=x"});
  const std::u16string six = u"\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16";
  ExpectCases(*this, 0x1427, six,
              {
                  {six.c_str(), true, nullptr},                                      // twelve bytes
                  {u"\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17", false, nullptr},  // fourteen bytes
                  {u"\uFF11\uFF12", false, u"Password: the text must have 4 to 12 characters."},
                  {u"\u3042\u3044\u3046\u3048", false, nullptr},
              });
  ExpectCases(*this, 0x1427, u"", {{u"123456789012", true, nullptr}});
}

}  // namespace
