/*
 * Checks the font list from enumeration to file and back, with a temporary system root and a
 * chosen set of installed fonts. The writer tests look at the raw bytes or read the file again,
 * while the reader test feeds hand-built byte blocks to the parser.
 */
#include "core/stores/systtf_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/handle.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/temp_sysroot.h"

namespace {

constexpr const WCHAR* kFile = u"C:\\Windows\\System32\\qzlttkvt.tmp";

ZkInstalledFont font(std::u16string family, std::u16string full, bool truetype = true) {
  return {std::move(family), std::move(full), u"Regular", truetype, 0, 400, false};
}

// A missing file and an empty one both give no bytes, so a test that must tell them apart needs
// another check.
std::vector<BYTE> fileBytes(const TempSysroot& root) {
  std::vector<BYTE> bytes;
  FILE* f = std::fopen(root.host(kFile).c_str(), "rb");
  if (f == nullptr) return bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<BYTE>(c));
  std::fclose(f);
  return bytes;
}

// The length always matches the names given, so a case can break the list's structure alone.
std::vector<BYTE> fileOf(const std::u16string& names) {
  DWORD length = static_cast<DWORD>(names.size() * 2);
  std::vector<BYTE> bytes(4 + length);
  std::memcpy(bytes.data(), &length, 4);
  std::memcpy(bytes.data() + 4, names.data(), length);
  return bytes;
}

}  // namespace

TEST(SystemFontList, EachTrueTypeFaceIsListedOnce) {
  TempSysroot root;
  // The third entry repeats a full name, the fourth is not TrueType, and the last repeats a full
  // name under another family. Two names remain.
  zk_fonts_set({font(u"Arial", u"Arial"), font(u"Arial", u"Arial Bold"), font(u"Arial", u"Arial"),
                font(u"System", u"System", false), font(u"Courier New", u"Arial")});
  UiFontInfo info{};
  ASSERT_TRUE(SetSystemTrueTypeFontList(&info));
  EXPECT_EQ(info.count, 2u);
  uiFreeFontInfo(&info);
  EXPECT_EQ(info.head, nullptr);
  std::vector<BYTE> bytes = fileBytes(root);
  // Four bytes of length and 36 of list.
  ASSERT_EQ(bytes.size(), 40u);
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 36);  // 2 x (6 + 11) + 2
  DWORD length = 0;
  const WCHAR* list = SysTTFList_Parse(bytes.data(), static_cast<DWORD>(bytes.size()), &length);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(std::u16string(list, 18), std::u16string(u"Arial\0Arial Bold\0\0", 18));
}

TEST(SystemFontList, WrittenAtProcessAttachInTheSystemDirectory) {
  TempSysroot root;
  WCHAR* name = GetSysTTFListFileName();
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::u16string(name), u"\\\\?\\C:\\Windows\\System32\\qzlttkvt.tmp");
  GlobalFree(name);
  EXPECT_TRUE(DllInitialize(reinterpret_cast<HINSTANCE>(0x1000), 0, nullptr));  // not an attach: nothing written
  EXPECT_TRUE(fileBytes(root).empty());
  EXPECT_TRUE(DllInitialize(reinterpret_cast<HINSTANCE>(0x1000), 1, nullptr));
  DWORD length = 0;
  WCHAR* list = SysTTFList_Read(kFile, &length);
  ASSERT_NE(list, nullptr);
  // The default installed fonts: Arial, Courier New and Times New Roman in four styles.
  EXPECT_TRUE(SysTTFList_Contains(list, length, u"Times New Roman Bold Italic", 27));
  // The length of 19 ends the wanted name at "Times New Roman Bol".
  EXPECT_FALSE(SysTTFList_Contains(list, length, u"Times New Roman Bold", 19));  // a prefix of a name is not a name
  EXPECT_FALSE(SysTTFList_Contains(list, length, u"System", 6));
  GlobalFree(list);
}

// Each name takes (63 + 1) x 2 = 128 bytes, so 8200 of them need 1,049,600 bytes plus the final
// two. The six-digit numbers keep the names distinct, so none is dropped as a duplicate.
TEST(SystemFontList, ListTooLongIsNotWritten) {
  TempSysroot root;
  std::vector<ZkInstalledFont> fonts;
  for (int i = 0; i < 8200; ++i) {
    std::u16string full = utf8_to_u16(std::to_string(100000 + i)) + std::u16string(57, u'x');  // 63 characters
    fonts.push_back(font(u"Many", full));
  }
  zk_fonts_set(fonts);
  UiFontInfo info{};
  EXPECT_FALSE(SetSystemTrueTypeFontList(&info));
  uiFreeFontInfo(&info);
  // For a missing file the call returns a value with all bits set, so a clear directory bit also
  // proves that the file exists.
  EXPECT_EQ(GetFileAttributesW(kFile) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_TRUE(fileBytes(root).empty());  // created new, left empty
}

TEST(SystemFontList, ReaderAcceptsOnlyAWholeList) {
  std::vector<BYTE> good = fileOf(std::u16string(u"Arial\0Arial Bold\0\0", 18));
  std::vector<BYTE> longer = good;
  longer.push_back(0);
  std::vector<BYTE> lying = good;
  // Raises the length from 36 to 40 while 36 bytes follow it.
  lying[0] = 40;
  std::vector<BYTE> huge(4, 0);
  // The length is even and agrees with the bytes that follow, so of the checks on the length just
  // the limit refuses it.
  DWORD big = SYSTTF_MAX_LIST_BYTES + 2;
  std::memcpy(huge.data(), &big, 4);
  huge.resize(4 + big, 0);
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    bool ok;
  };
  const Case cases[] = {
      {"list", good, true},
      {"empty list", fileOf(std::u16string(1, 0)), true},
      {"byte after the list", longer, false},
      {"length past the bytes", lying, false},
      {"no final empty name", fileOf(std::u16string(u"Arial\0", 6)), false},
      {"empty name inside", fileOf(std::u16string(u"A\0\0B\0\0", 6)), false},
      {"unterminated name", fileOf(u"Arial"), false},
      {"no length", {1, 0}, false},
      {"over the limit", huge, false},
  };
  for (const Case& c : cases) {
    // Starts at a value other than zero to show that a refusal clears it.
    DWORD length = 99;
    const WCHAR* list = SysTTFList_Parse(c.bytes.data(), static_cast<DWORD>(c.bytes.size()), &length);
    EXPECT_EQ(list != nullptr, c.ok) << c.what;
    if (!c.ok) {
      EXPECT_EQ(length, 0u) << c.what;
    }
  }
  TempSysroot root;
  ASSERT_TRUE(root.write_file(kFile, std::string(lying.begin(), lying.end())));
  DWORD length = 0;
  EXPECT_EQ(SysTTFList_Read(kFile, &length), nullptr);
  EXPECT_EQ(SysTTFList_Read(u"C:\\missing.tmp", &length), nullptr);
}
