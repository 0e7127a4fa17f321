#include "platform/base/codepage.h"
#include "platform/base/winerror.h"
#include "platform/testing/temp_sysroot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string to_wide(UINT cp, const std::string& bytes, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  if (n) {
    EXPECT_EQ(MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
  }
  return out;
}

std::string to_bytes(UINT cp, const std::u16string& s, BOOL* used = nullptr) {
  int n = WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, used);
  std::string out(static_cast<std::size_t>(n), '\0');
  if (n) {
    EXPECT_EQ(WideCharToMultiByte(cp, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, used), n);
  }
  return out;
}

const std::string kUserDefined932 = "\x83\x86\x81\x5B\x83\x55\x81\x5B\x92\xE8\x8B\x60";

}  // namespace

TEST(CodePage, AnsiDefaultsTo1252AndIsSettable) {
  TempSysroot root;
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(to_wide(CP_ACP, "\x80\xE9\x81"), u"\u20AC\u00E9\u0081");
  ASSERT_TRUE(zk_codepage_set_acp(932));
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(to_wide(CP_ACP, kUserDefined932), u"\u30E6\u30FC\u30B6\u30FC\u5B9A\u7FA9");
  EXPECT_FALSE(zk_codepage_set_acp(4711));
  EXPECT_EQ(GetACP(), 932u);
}

TEST(CodePage, DoubleByte932KeepsCharactersWhole) {
  TempSysroot root;
  std::u16string text = u"A\uFF71\u30E6\u30FC\u30B6\u30FC\u5B9A\u7FA9\u3000";
  std::string bytes = to_bytes(932, text);
  EXPECT_EQ(bytes, "A\xB1" + kUserDefined932 + "\x81\x40");
  EXPECT_EQ(to_wide(932, bytes), text);
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x81));
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0xFC));
  EXPECT_FALSE(IsDBCSLeadByteEx(932, 0xA1));  // half-width katakana are single bytes
  EXPECT_FALSE(IsDBCSLeadByteEx(1252, 0x81));
  CPINFO info;
  ASSERT_TRUE(GetCPInfo(932, &info));
  EXPECT_EQ(info.MaxCharSize, 2u);
  EXPECT_EQ(info.LeadByte[0], 0x81);
  EXPECT_EQ(info.LeadByte[1], 0x9F);
  EXPECT_EQ(info.LeadByte[2], 0xE0);
  EXPECT_EQ(info.LeadByte[3], 0xFC);
  EXPECT_EQ(info.LeadByte[4], 0);
  ASSERT_TRUE(GetCPInfo(1252, &info));
  EXPECT_EQ(info.MaxCharSize, 1u);
}

TEST(CodePage, ALoneLeadByteDoesNotSwallowTheTerminator) {
  TempSysroot root;
  const char bytes[] = "a\x83";
  WCHAR out[8];
  int n = MultiByteToWideChar(932, 0, bytes, -1, out, 8);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(out[0], u'a');
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, -1, out, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePage, SizeQueryAndTooSmallBuffer) {
  TempSysroot root;
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 4);
  WCHAR small[2];
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, small, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u5B9A", -1, nullptr, 0, nullptr, nullptr), 3);
  char one[2];
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u5B9A", -1, one, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 0, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CodePage, UnmappableCharactersUseTheDefault) {
  TempSysroot root;
  BOOL used = FALSE;
  EXPECT_EQ(to_bytes(1252, u"a\u30E6b", &used), "a?b");
  EXPECT_TRUE(used);
  EXPECT_EQ(to_bytes(1252, u"ab", &used), "ab");
  EXPECT_FALSE(used);
  char out[4];
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\U0001F600", 2, out, 4, "#", &used), 1);  // a pair is one character
  EXPECT_EQ(out[0], '#');
}

TEST(CodePage, UninstalledCodePagesFail) {
  TempSysroot root;
  for (UINT cp : {4711u, 10000u, 1u << 20}) {
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(cp, 0, "a", 1, nullptr, 0), 0) << cp;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    CPINFO info;
    EXPECT_FALSE(GetCPInfo(cp, &info));
    EXPECT_FALSE(IsValidCodePage(cp));
  }
  EXPECT_EQ(MultiByteToWideChar(CP_MACCP, 0, "a", 1, nullptr, 0), 0);
  EXPECT_TRUE(IsValidCodePage(932));
  EXPECT_TRUE(IsValidCodePage(CP_UTF8));
}

TEST(CodePage, Utf8AndSymbol) {
  TempSysroot root;
  EXPECT_EQ(to_wide(CP_UTF8, "\xE3\x83\xA6"), u"\u30E6");
  EXPECT_EQ(to_bytes(CP_UTF8, u"\u30E6"), "\xE3\x83\xA6");
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xFF", 1, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  BOOL used;
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, nullptr, &used), 0);
  EXPECT_EQ(to_wide(CP_SYMBOL, "\x41"), u"\uF041");
  EXPECT_EQ(to_bytes(CP_SYMBOL, u"\uF041"), "\x41");
}

TEST(Locale, SettableUserLocale) {
  TempSysroot root;
  WCHAR buf[16];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buf, 16), 2);
  EXPECT_EQ(std::u16string(buf), u"1");
  zk_locale_set({0x0411, 81, 0, 2});
  EXPECT_EQ(GetUserDefaultLangID(), 0x0411);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, nullptr, 0), 3);
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buf, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  GetLocaleInfoW(0x0411, LOCALE_ICOUNTRY, buf, 16);
  EXPECT_EQ(std::u16string(buf), u"81");
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE, buf, 16);
  EXPECT_EQ(std::u16string(buf), u"0411");
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, buf, 16);
  EXPECT_EQ(std::u16string(buf), u"ja");
  DWORD measure = 9;
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&measure), 2), 2);
  EXPECT_EQ(measure, 0u);
  EXPECT_EQ(GetLocaleInfoW(0x0407, LOCALE_ICOUNTRY, buf, 16), 0);
}
