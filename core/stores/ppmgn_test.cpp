// Paper margins in the per-user key: the two caller layouts, the 20-byte
// values, the first use that copies the older location, the defaults, and the
// favourites' copies.
#include "core/stores/ppmgn.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/stores/curuser.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/byteorder.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"

namespace {

using Set = std::array<DWORD, 4>;
constexpr WCHAR kOlder[] = u"Software\\ZK\\QRVTWJ\\";  // item 30 of the sample model
const Set kDefault = {46, 46, 46, 46};

// Each failure to open counts as a missing key, not just an absent name.
bool keyExists(HKEY root, const std::u16string& name)
{
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Creates the key together with its missing parents, or opens it when it is there, so a test can
// plant a value before the margin code has run.
void setBinary(HKEY root, const std::u16string& name, const std::u16string& value, const std::vector<BYTE>& bytes)
{
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
  RegSetValueExW(key, value.c_str(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  RegCloseKey(key);
}

// The stored form is five little-endian 32-bit numbers: the paper ID, then the margins in the
// store's order. The ID is a parameter of its own, so a test can store a value whose ID differs
// from its name.
std::vector<BYTE> marginValue(DWORD paper, const Set& stored)
{
  std::vector<BYTE> v(20);
  le_put32(v.data(), paper);
  for (int i = 0; i < 4; ++i) le_put32(v.data() + 4 + 4 * i, stored[i]);
  return v;
}

class PaperMargins : public StoresSampleTest {
 protected:
  std::u16string ownKey()
  {
    WCHAR name[CURUSER_KEY_CCH];
    EXPECT_TRUE(GetCurrentUserPpMgnKey(printer, finfo, name, CURUSER_KEY_CCH));
    return name;
  }
  // A favourite's key lies beside the user's "Paper Margin" key, not below it. That last part is
  // cut from the own key and the favourite's name put in its place, so number 1 ends in
  // Favorite\UserSel01\PaperMargin.
  std::u16string favoriteKey(DWORD number)
  {
    WCHAR sub[64];
    EXPECT_TRUE(ppmgn_FavoriteKeyName(number, sub, 64));
    WCHAR name[CURUSER_KEY_CCH];
    EXPECT_TRUE(GetCurrentUserPpMgnKey(printer, finfo, name, CURUSER_KEY_CCH));
    std::u16string own(name);
    return own.substr(0, own.size() - std::u16string(u"Paper Margin").size()) + sub;
  }
};

TEST(PaperMarginLayouts, TheTwoLayoutsAndTheirRefusals)
{
  struct Case {
    int layout;
    Set stored;
  } cases[] = {{1, {10, 20, 40, 30}}, {2, {30, 40, 10, 20}}};
  // Layout 1 swaps the last two sides and layout 2 exchanges the halves. Both undo themselves, so
  // the way back must return the caller's 10, 20, 30, 40.
  for (const Case& c : cases) {
    Set caller = {10, 20, 30, 40};
    Set stored{};
    ASSERT_EQ(PpMgn_TranslateMargin(PPMGN_TO_STORE, c.layout, stored.data(), caller.data()), PPMGN_OK);
    EXPECT_EQ(stored, c.stored) << c.layout;
    Set back{};
    ASSERT_EQ(PpMgn_TranslateMargin(PPMGN_FROM_STORE, c.layout, stored.data(), back.data()), PPMGN_OK);
    EXPECT_EQ(back, caller);
  }
  Set a{1, 2, 3, 4}, b{};
  EXPECT_EQ(PpMgn_TranslateMargin(PPMGN_TO_STORE, 3, b.data(), a.data()), PPMGN_ERR_LAYOUT);
  EXPECT_EQ(PpMgn_TranslateMargin(PPMGN_TO_STORE, 0, b.data(), a.data()), PPMGN_ERR_LAYOUT);
  // Here the layout is good and the direction is not; the refusal has the same status.
  EXPECT_EQ(PpMgn_TranslateMargin(3, 1, b.data(), a.data()), PPMGN_ERR_LAYOUT);
  // The refused calls must not have touched the output.
  EXPECT_EQ(b, (Set{}));
  EXPECT_EQ(PpMgn_GetDefaultUiMargin(b.data(), 2), PPMGN_OK);
  EXPECT_EQ(b, kDefault);
  EXPECT_EQ(PpMgn_GetDefaultUiMargin(b.data(), 3), PPMGN_ERR_LAYOUT);
}

TEST_F(PaperMargins, AMarginIsStoredAsTwentyBytesPerPaper)
{
  const Set caller = {10, 20, 30, 40};
  ASSERT_EQ(PpMgn_SetUiMargin(printer, finfo, 9, caller.data(), kOlder, 1), PPMGN_OK);
  Set read{};
  EXPECT_EQ(PpMgn_GetUiMargin(printer, finfo, 9, read.data(), kOlder, 1), PPMGN_OK);
  EXPECT_EQ(read, caller);
  EXPECT_EQ(PpMgn_GetUiMargin(printer, finfo, 9, read.data(), kOlder, 2), PPMGN_OK);
  // Written in layout 1, the margins are stored as 10, 20, 40, 30. Layout 2 exchanges the halves
  // of that, which gives 40, 30, 10, 20.
  EXPECT_EQ(read, (Set{40, 30, 10, 20}));

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, ownKey().c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  BYTE raw[32];
  DWORD type = 0, bytes = sizeof(raw);
  // The value's name is the paper ID in decimal. The buffer is larger than 20 bytes, so a value
  // that is too long would fail the comparison below and not the query.
  ASSERT_EQ(RegQueryValueExW(key, u"9", nullptr, &type, raw, &bytes), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(std::vector<BYTE>(raw, raw + bytes), marginValue(9, {10, 20, 40, 30}));

  EXPECT_EQ(PpMgn_GetUiMargin(printer, finfo, 9, read.data(), kOlder, 3), PPMGN_ERR_LAYOUT);
  EXPECT_EQ(PpMgn_SetUiMargin(printer, finfo, 9, caller.data(), kOlder, 3), PPMGN_ERR_LAYOUT);
  // A null older location is refused even though paper 9 has a margin by now.
  EXPECT_EQ(PpMgn_GetMargin(printer, finfo, nullptr, 9, read.data()), PPMGN_ERR_NAME);
}

TEST_F(PaperMargins, APaperWithoutAMarginHasTheDefault)
{
  Set read{};
  EXPECT_EQ(PpMgn_GetMargin(printer, finfo, kOlder, 8, read.data()), PPMGN_ERR_NO_MARGIN);
  // The plain read reports the missing margin; this call turns the same case into the default and
  // succeeds.
  EXPECT_EQ(PpMgn_GetUiMargin_Priority(printer, finfo, 8, read.data(), kOlder, 1), PPMGN_OK);
  EXPECT_EQ(read, kDefault);
  // Values of another form are no margins.
  setBinary(HKEY_CURRENT_USER, ownKey(), u"8", std::vector<BYTE>(16, 1));
  // This value has the right length but carries paper 9 under the name of paper 1, so the ID
  // inside must match the name. The value for paper 8 above is four bytes short.
  setBinary(HKEY_CURRENT_USER, ownKey(), u"1", marginValue(9, {1, 2, 3, 4}));
  EXPECT_EQ(PpMgn_GetMargin(printer, finfo, kOlder, 8, read.data()), PPMGN_ERR_NO_MARGIN);
  EXPECT_EQ(PpMgn_GetMargin(printer, finfo, kOlder, 1, read.data()), PPMGN_ERR_NO_MARGIN);
  EXPECT_EQ(PpMgn_GetUiMargin_Priority(printer, finfo, 1, read.data(), kOlder, 2), PPMGN_OK);
  EXPECT_EQ(read, kDefault);
}

TEST_F(PaperMargins, TheFirstUseCopiesTheOlderLocation)
{
  const std::u16string older = std::u16string(kOlder) + u"Paper Margin";
  setBinary(HKEY_LOCAL_MACHINE, older, u"9", marginValue(9, {5, 6, 7, 8}));
  // A subkey with a value that is no margin shows that the copy takes the whole tree.
  setBinary(HKEY_LOCAL_MACHINE, older + u"\\Extra", u"x", {1, 2});
  Set read{};
  ASSERT_EQ(PpMgn_GetMargin(printer, finfo, kOlder, 9, read.data()), PPMGN_OK);
  EXPECT_EQ(read, (Set{5, 6, 7, 8}));
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, ownKey() + u"\\Extra"));
  // Later uses keep the user's key as it is.
  setBinary(HKEY_LOCAL_MACHINE, older, u"8", marginValue(8, {1, 1, 1, 1}));
  // The user's key exists since the first read, so paper 8, added to the older location
  // afterwards, must not appear.
  EXPECT_EQ(PpMgn_GetMargin(printer, finfo, kOlder, 8, read.data()), PPMGN_ERR_NO_MARGIN);
  WCHAR* name = nullptr;
  HKEY key = nullptr;
  ASSERT_EQ(local_OpenSubkey(printer, finfo, kOlder, &key, &name), PPMGN_OK);
  EXPECT_EQ(std::u16string(name), ownKey());
  // The caller owns both results: the name is freed with GlobalFree and the key closed.
  GlobalFree(name);
  RegCloseKey(key);
}

TEST_F(PaperMargins, WithoutAnOlderLocationTheKeyStartsEmpty)
{
  HKEY key = nullptr;
  // The name is optional; a null pointer asks for the key alone.
  ASSERT_EQ(local_OpenSubkey(printer, finfo, kOlder, &key, nullptr), PPMGN_OK);
  RegCloseKey(key);
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, ownKey()));
  EXPECT_TRUE(storesValueNames(HKEY_CURRENT_USER, ownKey()).empty());
}

TEST_F(PaperMargins, DeletingEmptiesTheKey)
{
  const std::u16string older = std::u16string(kOlder) + u"Paper Margin";
  setBinary(HKEY_LOCAL_MACHINE, older, u"9", marginValue(9, {5, 6, 7, 8}));
  const Set caller = {1, 2, 3, 4};
  // This first use also brings over paper 9 from the older location, so the deletion has a copied
  // value and a set one to remove.
  ASSERT_EQ(PpMgn_SetUiMargin(printer, finfo, 8, caller.data(), kOlder, 1), PPMGN_OK);
  ASSERT_EQ(PpMgn_DeleteRegData(printer, finfo, kOlder), PPMGN_OK);
  // The emptied key has to stay. Its presence is what stops another copy; without it the read of
  // paper 9 below would find the older margin again.
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, ownKey()));
  EXPECT_TRUE(storesValueNames(HKEY_CURRENT_USER, ownKey()).empty());  // the older location is not copied again
  Set read{};
  EXPECT_EQ(PpMgn_GetMargin(printer, finfo, kOlder, 9, read.data()), PPMGN_ERR_NO_MARGIN);
}

TEST_F(PaperMargins, AFavouriteKeepsTheMarginsThatAreNotTheDefault)
{
  ASSERT_TRUE(SaveCurrentUserUserSelPpMgn(printer, finfo, 1, 1));
  // With no margins set the favourite's key is still made, holding just its counter.
  EXPECT_EQ(storesValueNames(HKEY_CURRENT_USER, favoriteKey(1)), (std::vector<std::u16string>{u"Num"}));
  EXPECT_EQ(GetCurrentUserUserSelPpMgnNum(printer, finfo, 1), 0u);

  // A single side that differs from 46 is enough for a margin to be kept. Paper 8, set to 46 on
  // all sides below, is left out, so the count is 2.
  const Set a4 = {10, 20, 30, 40}, letter = {46, 46, 46, 47};
  ASSERT_EQ(PpMgn_SetUiMargin(printer, finfo, 9, a4.data(), kOlder, 1), PPMGN_OK);
  ASSERT_EQ(PpMgn_SetUiMargin(printer, finfo, 1, letter.data(), kOlder, 1), PPMGN_OK);
  ASSERT_EQ(PpMgn_SetUiMargin(printer, finfo, 8, kDefault.data(), kOlder, 1), PPMGN_OK);
  ASSERT_TRUE(SaveCurrentUserUserSelPpMgn(printer, finfo, 12, 2));
  EXPECT_EQ(storesValueNames(HKEY_CURRENT_USER, favoriteKey(12)), (std::vector<std::u16string>{u"9", u"1", u"Num"}));
  EXPECT_EQ(GetCurrentUserUserSelPpMgnNum(printer, finfo, 12), 2u);

  HKEY key = nullptr;
  ASSERT_TRUE(OpenCurrentUserUserSelPpMgn(printer, finfo, &key, 12));
  WCHAR name[257];
  Set read{};
  ASSERT_TRUE(GetCurrentUserUserSelPpMgnbyIndex(0, key, 0, 1, name, read.data()));
  EXPECT_EQ(std::u16string(name), u"9");
  EXPECT_EQ(read, a4);
  ASSERT_TRUE(GetCurrentUserUserSelPpMgnbyPaperID(0, key, u"1", 1, read.data()));
  EXPECT_EQ(read, letter);
  // The index runs over all values of the key, so index 2 meets the counter, which must be refused
  // as a margin.
  EXPECT_FALSE(GetCurrentUserUserSelPpMgnbyIndex(0, key, 2, 1, name, read.data()));  // "Num"
  EXPECT_FALSE(GetCurrentUserUserSelPpMgnbyPaperID(0, key, u"8", 1, read.data()));
  RegCloseKey(key);

  // Saving again rewrites the favourite's margins from the printer's.
  ASSERT_EQ(PpMgn_DeleteRegData(printer, finfo, kOlder), PPMGN_OK);
  // The printer's margins are gone by now, so saving has to remove papers 9 and 1 from the
  // favourite and not merge into what it held.
  ASSERT_TRUE(SaveCurrentUserUserSelPpMgn(printer, finfo, 12, 2));
  EXPECT_EQ(storesValueNames(HKEY_CURRENT_USER, favoriteKey(12)), (std::vector<std::u16string>{u"Num"}));
  ASSERT_TRUE(DeleteCurrentUserUserSelPpMgn(printer, finfo, 12));
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, favoriteKey(12)));
  // Deleting a favourite that is already gone counts as success, and its count then reads as 0.
  EXPECT_TRUE(DeleteCurrentUserUserSelPpMgn(printer, finfo, 12));
  EXPECT_EQ(GetCurrentUserUserSelPpMgnNum(printer, finfo, 12), 0u);
}

TEST(PaperMarginNames, FavouriteNumbersHaveTwoDigitsAtLeast)
{
  WCHAR name[64];
  ASSERT_TRUE(ppmgn_FavoriteKeyName(1, name, 64));
  EXPECT_EQ(std::u16string(name), u"Favorite\\UserSel01\\PaperMargin");
  ASSERT_TRUE(ppmgn_FavoriteKeyName(123, name, 64));
  EXPECT_EQ(std::u16string(name), u"Favorite\\UserSel123\\PaperMargin");
  // The name has 30 characters and a terminator, so a buffer of 10 is refused.
  EXPECT_FALSE(ppmgn_FavoriteKeyName(1, name, 10));
}

}  // namespace
