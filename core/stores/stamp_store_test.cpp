// The stamp collection in the per-user key: the built-in stamps made at the
// first use (or the older location copied), at most 32 stamps, the check
// codes, the list, malformed values passed over, and the records and fonts
// built from resource strings.
#include "core/stores/stamp_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/settings/ddm_blocks.h"
#include "core/settings/ddm_value.h"
#include "core/stores/curuser.h"
#include "core/testing/driver_resources.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/byteorder.h"
#include "platform/base/unicode.h"

namespace {

// Drives the qzStamp_ functions against resource strings and registry values that the tests set up
// themselves, so the expected records can be traced to numbers made here. stampStrings feeds the
// built-in rows, userStamp builds a record by hand, and the Stamps fixture adds helpers that reach
// the registry directly, past the functions under test. The "Stamps" key comes into being on the
// first qzStamp_ call that opens it. A test that plants raw values therefore makes such a call
// first, while the older-location test fills the local machine's key before any.
constexpr WCHAR kOlder[] = u"Software\\ZK\\QRVTWJ\\";  // item 30 of the sample model

// String 1790 is the character set; from 1791 each row takes three strings: name, text and face.
// Draft is row 2, counting Default as row 0, so it starts at 1791 + 3 * 2 = 1797. The header
// font's face follows the last row at 1812.
std::map<UINT, std::u16string> stampStrings()
{
  std::map<UINT, std::u16string> s = {
      {1790, u"1"},          {1791, u"Default"},  {1792, u"DEFAULT"}, {1793, u"Arial"},
      {1794, u"Confidential"}, {1795, u"CONFIDENTIAL"}, {1796, u"Arial"},
      {1797, u"Draft"},      {1798, u"DRAFT"},    {1799, u"Times New Roman"},
      {1800, u"Copy"},       {1801, u"COPY"},     {1802, u"Arial"},
      {1803, u"Urgent"},     {1804, u"URGENT"},   {1805, u"Arial"},
      {1806, u"Internal"},   {1807, u"INTERNAL USE"}, {1808, u"Courier New"},
      {1809, u"Final"},      {1810, u"FINAL"},    {1811, u"Arial"},
      {1812, u"Header Face"},
  };
  // One height for each row: Draft, row 2, reads 5151 and gets 51. The last one, 5156, belongs to
  // the header font.
  for (UINT id = 5149; id <= 5156; ++id) s[id] = u16(std::to_string(id - 5100));  // heights 49-56
  // Each row takes two angles, escapement and then orientation: Draft reads 5158 + 2 * 2 = 5162,
  // which holds 4 * 100 - 300 = 100, and 5163, which holds 200. The cast keeps the first three
  // values negative (-300, -200, -100); in unsigned arithmetic they would wrap to huge positive
  // numbers.
  for (UINT id = 5158; id <= 5173; ++id) s[id] = u16(std::to_string((static_cast<int>(id) - 5158) * 100 - 300));
  return s;
}

// Only the characters of name and text are copied; the zero-filled record supplies their
// terminators, so both must be shorter than their fields. Fields that are not set here stay zero.
std::vector<BYTE> userStamp(const std::u16string& name, const std::u16string& text = u"HELLO")
{
  std::vector<BYTE> r(STAMP_RECORD_BYTES, 0);
  std::memcpy(&r[STAMP_OFF_NAME], name.c_str(), name.size() * 2);
  std::memcpy(&r[STAMP_OFF_TEXT], text.c_str(), text.size() * 2);
  le_put32(&r[STAMP_OFF_COLOR], 0x00FF0000);
  LOGFONTW f{};
  f.lfHeight = 72;
  f.lfWeight = 400;
  f.lfQuality = 2;
  // Ten bytes are the five characters without a terminator, which the zeroed f already holds.
  std::memcpy(f.lfFaceName, u"Arial", 10);
  std::memcpy(&r[STAMP_OFF_FONT], &f, sizeof(f));
  return r;
}

// Reads from byte 0 of the record up to the first zero unit, so the name must be terminated.
std::u16string fieldName(const BYTE* r) { return std::u16string(reinterpret_cast<const char16_t*>(r)); }

class Stamps : public StoresSampleTest {
 protected:
  // Gives the path of "Stamps" for 0 and of "Stamps\Others" for 1. The check is an EXPECT because
  // a fatal ASSERT returns no value and cannot stand in a function that returns a string.
  std::u16string stampsKey(int which = 0)
  {
    WCHAR name[CURUSER_KEY_CCH];
    EXPECT_TRUE(GetCurrentUserStampKey(printer, finfo, name, CURUSER_KEY_CCH, which));
    return name;
  }
  std::vector<std::u16string> values() { return storesValueNames(HKEY_CURRENT_USER, stampsKey()); }
  // Opens the key but does not create it, so a qzStamp_ call must have made "Stamps" before. A
  // failed ASSERT leaves only this helper; the calling test goes on.
  void setValue(const std::u16string& name, DWORD type, const std::vector<BYTE>& bytes)
  {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, stampsKey().c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    RegSetValueExW(key, name.c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
  }
  // Asks for the size with a null buffer, then fetches the names, and checks that the number of
  // names equals the reported count.
  std::vector<std::u16string> list(int* status = nullptr)
  {
    DWORD size = 0, count = 0;
    qzStamp_GetStampList(printer, nullptr, nullptr, &size, finfo);
    // size is in bytes, hence the halving. The extra zeroed unit ends the walk below even when
    // nothing was written.
    std::vector<WCHAR> buffer(size / 2 + 1);
    const int r = qzStamp_GetStampList(printer, buffer.data(), &count, &size, finfo);
    if (status) *status = r;
    std::vector<std::u16string> names;
    // Steps over each name and its terminator; the empty string after the last name stops the
    // loop.
    for (const WCHAR* p = buffer.data(); *p; p += u16_len(p) + 1) names.emplace_back(p);
    EXPECT_EQ(names.size(), count);
    return names;
  }

  // Being a member, the strings are in place before the test body makes the first stamp call,
  // which needs them to write the built-in records.
  ZkTestDriverResources resources{stampStrings()};
};

// The order counts as well as the names: it is the row order, and whole vectors are compared with
// the registry's and the list's enumeration.
const std::vector<std::u16string> kBuiltins = {u"Confidential", u"Draft", u"Copy", u"Urgent", u"Internal", u"Final"};

TEST_F(Stamps, TheFirstUseWritesTheSixBuiltInStamps)
{
  DWORD count = 0;
  ASSERT_EQ(qzStamp_GetEntryNum(printer, &count, finfo), QZSTAMP_OK);
  EXPECT_EQ(count, 6u);
  EXPECT_EQ(values(), kBuiltins);
  HKEY others = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, stampsKey(1).c_str(), 0, KEY_READ, &others), ERROR_SUCCESS);
  WCHAR version[8] = {};
  DWORD type = 0, bytes = sizeof(version);
  ASSERT_EQ(RegQueryValueExW(others, u"Stamp Version", nullptr, &type, reinterpret_cast<BYTE*>(version), &bytes),
            ERROR_SUCCESS);
  RegCloseKey(others);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(std::u16string(version), u"0.01");

  // A second use opens the key as it is.
  setValue(u"Draft", REG_BINARY, userStamp(u"Draft", u"CHANGED"));
  ASSERT_EQ(qzStamp_GetEntryNum(printer, &count, finfo), QZSTAMP_OK);
  BYTE record[STAMP_RECORD_BYTES];
  // With builtinsOnly FALSE the stored value answers. The built-in text DRAFT here would mean that
  // the second use had written the defaults again. The value was planted directly because
  // qzStamp_Registration refuses a built-in name.
  ASSERT_EQ(qzStamp_GetStampInfo(printer, u"Draft", record, FALSE, finfo), QZSTAMP_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record + STAMP_OFF_TEXT)), u"CHANGED");
}

TEST_F(Stamps, BuiltInRecordsComeFromTheRowsAndTheResourceStrings)
{
  BYTE r[STAMP_RECORD_BYTES];
  ASSERT_EQ(qzStamp_GetStampInfo(printer, u"Draft", r, TRUE, finfo), QZSTAMP_OK);
  EXPECT_EQ(fieldName(r), u"Draft");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(r + STAMP_OFF_TEXT)), u"DRAFT");
  EXPECT_EQ(le_get32(r + STAMP_OFF_COLOR), 0x000033FFu);
  EXPECT_EQ(le_get32(r + STAMP_OFF_012C), 1u);
  EXPECT_EQ(le_get32(r + STAMP_OFF_0507), 0u);
  EXPECT_EQ(le_get16(r + STAMP_OFF_012E), 1u);
  EXPECT_EQ(r[STAMP_OFF_012F], 1);
  EXPECT_EQ(r[STAMP_OFF_012F + 1], 3);
  EXPECT_EQ(le_get32(r + STAMP_OFF_0508), 0u);
  LOGFONTW f{};
  std::memcpy(&f, r + STAMP_OFF_FONT, sizeof(f));
  EXPECT_EQ(f.lfHeight, 51);       // string 5151
  EXPECT_EQ(f.lfEscapement, 100);  // string 5162
  EXPECT_EQ(f.lfOrientation, 200); // string 5163
  EXPECT_EQ(f.lfWeight, 700);
  EXPECT_EQ(f.lfCharSet, 1);
  EXPECT_EQ(f.lfQuality, 2);
  EXPECT_EQ(std::u16string(f.lfFaceName), u"Times New Roman");

  // An unknown name in the built-ins, or none, gives the default row.
  for (LPCWSTR name : {static_cast<LPCWSTR>(u"Nothing"), static_cast<LPCWSTR>(nullptr)}) {
    // Status 8 still comes with a filled record, so a caller cannot take it to mean that the
    // buffer was left alone.
    ASSERT_EQ(qzStamp_GetStampInfo(printer, name, r, TRUE, finfo), QZSTAMP_NO_STORE);
    EXPECT_EQ(fieldName(r), u"Default");
    std::memcpy(&f, r + STAMP_OFF_FONT, sizeof(f));
    EXPECT_EQ(f.lfHeight, 49);
    EXPECT_EQ(f.lfWeight, 700);
  }
  // The same is the header font's form.
  LOGFONTW header{};
  ASSERT_TRUE(SetDefaultHeaderLogFont(&header));
  // The header font uses the strings after the last stamp row: height 5156, and angles 5172 and
  // 5173, which hold 14 * 100 - 300 = 1100 and 1200.
  EXPECT_EQ(header.lfHeight, 56);
  EXPECT_EQ(header.lfEscapement, 1100);
  EXPECT_EQ(header.lfOrientation, 1200);
  EXPECT_EQ(header.lfWeight, 400);
  EXPECT_EQ(header.lfQuality, 2);
  EXPECT_EQ(std::u16string(header.lfFaceName), u"Header Face");
  // The devmode's default header font (0x0165) is that font.
  std::vector<BYTE> devmode(DDM_DEVMODE_FULL_SIZE), printerData(DDM_PRINTERDATA_SIZE);
  ASSERT_EQ(cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), u"ZK C5500 Colour"), 1);
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  ASSERT_EQ(ddm_GetValue(0x0165, devmode.data(), printerData.data(), &type, &size, &value), DDM_OK);
  // For this item value carries an address, so the font's bytes are compared and not the number;
  // the two blocks must still be alive here.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(value), &header, sizeof(header)), 0);
}

TEST_F(Stamps, MissingStringsAreUndefined)
{
  // This set takes the place of the fixture's, in which the name string 1794 exists. Apart from
  // the three strings given, every lookup must fail.
  ZkTestDriverResources none({{1790, u"128"}, {5150, u"99999999999"}, {5160, u"-2147483648"}});
  BYTE r[STAMP_RECORD_BYTES];
  // Entry 0 is the Confidential row, not the default one: it reads height 5150 and escapement
  // 5160, the two numbers planted above.
  SetValueStampInfo(r, QzStampValue[0]);
  EXPECT_EQ(fieldName(r), u"Undefined");
  LOGFONTW f{};
  std::memcpy(&f, r + STAMP_OFF_FONT, sizeof(f));
  EXPECT_EQ(std::u16string(f.lfFaceName), u"Undefined");
  EXPECT_EQ(f.lfHeight, 0);  // beyond 32 bits
  // The lowest 32-bit value must still be accepted, unlike the height, which does not fit and
  // becomes 0.
  EXPECT_EQ(f.lfEscapement, INT32_MIN);
  EXPECT_EQ(f.lfCharSet, 128);
}

TEST_F(Stamps, AtMostThirtyTwoStampsCount)
{
  // The first registration also writes the six built-in stamps, so 26 more reach exactly 6 + 26 =
  // 32 and the last one still succeeds.
  for (int i = 0; i < 26; ++i) {
    ASSERT_EQ(qzStamp_Registration(printer, userStamp(u"Mine " + u16(std::to_string(i))).data(), finfo), QZSTAMP_OK);
  }
  DWORD count = 0;
  ASSERT_EQ(qzStamp_GetEntryNum(printer, &count, finfo), QZSTAMP_OK);
  EXPECT_EQ(count, 32u);
  EXPECT_EQ(qzStamp_Registration(printer, userStamp(u"One more").data(), finfo), QZSTAMP_FULL);
  EXPECT_EQ(qzStamp_RegistrationCheck(printer, u"One more", finfo), QZSTAMP_FULL);
  // Over a stored name it is written all the same.
  EXPECT_EQ(qzStamp_Registration(printer, userStamp(u"Mine 3", u"NEW TEXT").data(), finfo), QZSTAMP_OK);
  BYTE r[STAMP_RECORD_BYTES];
  ASSERT_EQ(qzStamp_GetStampInfo(printer, u"Mine 3", r, FALSE, finfo), QZSTAMP_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(r + STAMP_OFF_TEXT)), u"NEW TEXT");
  // Replacing "Mine 3" added no entry, and the refused name left none behind.
  EXPECT_EQ(list().size(), 32u);
}

TEST_F(Stamps, TheCheckCodes)
{
  ASSERT_EQ(qzStamp_Registration(printer, userStamp(u"Mine").data(), finfo), QZSTAMP_OK);
  EXPECT_EQ(qzStamp_RegistrationCheck(printer, u"Draft", finfo), QZSTAMP_EXISTS);
  EXPECT_EQ(qzStamp_RegistrationCheck(printer, u"Mine", finfo), QZSTAMP_EXISTS);
  EXPECT_EQ(qzStamp_RegistrationCheck(printer, u"Yours", finfo), QZSTAMP_OK);
  EXPECT_EQ(qzStamp_RegistrationCheck(printer, nullptr, finfo), QZSTAMP_OK);
  EXPECT_EQ(qzStamp_Registration(printer, userStamp(u"Draft").data(), finfo), QZSTAMP_EXISTS);

  EXPECT_EQ(qzStamp_EliminationCheck(printer, u"Draft", finfo), QZSTAMP_BUILTIN);
  EXPECT_EQ(qzStamp_Elimination(printer, u"Draft", finfo), QZSTAMP_BUILTIN);
  // A name that is not stored gives 99 from the check and from the deletion alike, so deleting
  // twice is reported and not ignored.
  EXPECT_EQ(qzStamp_EliminationCheck(printer, u"Yours", finfo), QZSTAMP_ERR);
  EXPECT_EQ(qzStamp_Elimination(printer, u"Yours", finfo), QZSTAMP_ERR);
  EXPECT_EQ(qzStamp_EliminationCheck(printer, u"Mine", finfo), QZSTAMP_OK);

  auto mine = userStamp(u"Mine");
  EXPECT_EQ(qzStamp_AdjustmentCheck(printer, mine.data(), finfo), QZSTAMP_OK);
  mine[STAMP_OFF_FONT + 26] = 5;  // the quality byte is not compared
  EXPECT_EQ(qzStamp_AdjustmentCheck(printer, mine.data(), finfo), QZSTAMP_OK);
  // The changed quality byte is still in mine, so both ignored differences are present together.
  mine[STAMP_OFF_012C + 2] = 9;   // nor the high half of the field at 200
  EXPECT_EQ(qzStamp_AdjustmentCheck(printer, mine.data(), finfo), QZSTAMP_OK);
  // Each offset is the first byte of a compared field. Within the font, 0 is the height, 16 the
  // weight, 20 italic, 23 the character set, 27 pitch and family, and 28 the face name.
  for (DWORD offset : {STAMP_OFF_TEXT, STAMP_OFF_COLOR, STAMP_OFF_012C, STAMP_OFF_0507, STAMP_OFF_012E,
                       STAMP_OFF_012F, STAMP_OFF_0508, STAMP_OFF_FONT, STAMP_OFF_FONT + 16, STAMP_OFF_FONT + 20,
                       STAMP_OFF_FONT + 23, STAMP_OFF_FONT + 27, STAMP_OFF_FONT + 28}) {
    auto changed = userStamp(u"Mine");
    // A fresh record each time makes this the only difference. XOR with a nonzero number changes
    // any byte: the face's first letter, 0x41, becomes 0 and so leaves an empty name.
    changed[offset] ^= 0x41;
    EXPECT_EQ(qzStamp_AdjustmentCheck(printer, changed.data(), finfo), QZSTAMP_DIFFERS) << offset;
  }
  EXPECT_EQ(qzStamp_AdjustmentCheck(printer, userStamp(u"Yours").data(), finfo), QZSTAMP_NOT_STORED);

  EXPECT_EQ(qzStamp_Elimination(printer, u"Mine", finfo), QZSTAMP_OK);
  EXPECT_EQ(qzStamp_EliminationCheck(printer, u"Mine", finfo), QZSTAMP_ERR);
  EXPECT_EQ(values(), kBuiltins);
}

TEST_F(Stamps, TheListNegotiatesItsSize)
{
  ASSERT_EQ(qzStamp_Registration(printer, userStamp(u"Mine").data(), finfo), QZSTAMP_OK);
  std::vector<std::u16string> expected = kBuiltins;
  expected.push_back(u"Mine");
  int status = 0;
  EXPECT_EQ(list(&status), expected);
  EXPECT_EQ(status, QZSTAMP_OK);
  DWORD size = 0, count = 0;
  ASSERT_EQ(qzStamp_GetStampList(printer, nullptr, &count, &size, finfo), QZSTAMP_OK);
  // One unit less than needed. Six built-in names with terminators take 46 units, "Mine" 5 and the
  // final zero 1: 52 units or 104 bytes, against 102 offered.
  std::vector<WCHAR> small(size / 2 - 1);
  DWORD smallSize = static_cast<DWORD>(small.size() * 2);
  EXPECT_EQ(qzStamp_GetStampList(printer, small.data(), &count, &smallSize, finfo), QZSTAMP_ERR_BUFFER);
  // The failed call still reports the full size, so a caller can allocate again and retry.
  EXPECT_EQ(smallSize, size);
}

TEST_F(Stamps, ValuesThatAreNoRecordsArePassedOver)
{
  // Makes the key with its built-in stamps; setValue could not open it otherwise.
  DWORD count = 0;
  ASSERT_EQ(qzStamp_GetEntryNum(printer, &count, finfo), QZSTAMP_OK);
  auto shortRecord = userStamp(u"Short");
  // 100 bytes are too few and the 400 of the next value too many, for a record is exactly 308.
  shortRecord.resize(100);
  setValue(u"Short", REG_BINARY, shortRecord);
  setValue(u"Long", REG_BINARY, std::vector<BYTE>(400, 0x41));
  auto text = userStamp(u"Text");
  // The bytes are a complete record; only the type REG_SZ rules it out.
  setValue(u"Text", REG_SZ, text);
  auto unterminated = userStamp(u"");
  // 33 characters fill the name field and leave no room for a terminator.
  for (int i = 0; i < 33; ++i) le_put16(&unterminated[2 * i], u'x');
  setValue(u"Unterminated", REG_BINARY, unterminated);
  BYTE r[STAMP_RECORD_BYTES];
  // The key itself opens, so the answer is 99, not found, and not 8 with a built-in record.
  EXPECT_EQ(qzStamp_GetStampInfo(printer, u"Short", r, FALSE, finfo), QZSTAMP_ERR);
  EXPECT_EQ(qzStamp_GetStampInfo(printer, u"Text", r, FALSE, finfo), QZSTAMP_ERR);
  EXPECT_EQ(qzStamp_GetStampInfo(printer, std::u16string(33, u'x').c_str(), r, FALSE, finfo), QZSTAMP_ERR);
  EXPECT_EQ(list(), kBuiltins);
}

TEST_F(Stamps, TheOlderLocationIsCopiedInsteadOfTheBuiltIns)
{
  // Must be filled before the first stamp call: the older location is looked at only while the
  // user's "Stamps" is missing.
  const std::u16string older = std::u16string(kOlder) + u"Stamps";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, older.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const auto old = userStamp(u"Old stamp");
  RegSetValueExW(key, u"Old stamp", 0, REG_BINARY, old.data(), static_cast<DWORD>(old.size()));
  RegCloseKey(key);
  // The copy replaces the defaults and is not merged with them: none of the six built-in names is
  // stored.
  EXPECT_EQ(list(), (std::vector<std::u16string>{u"Old stamp"}));
  BYTE r[STAMP_RECORD_BYTES];
  EXPECT_EQ(qzStamp_GetStampInfo(printer, u"Old stamp", r, FALSE, finfo), QZSTAMP_OK);
  EXPECT_EQ(std::memcmp(r, old.data(), STAMP_RECORD_BYTES), 0);
}

}  // namespace
