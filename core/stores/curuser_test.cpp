/*
 * Exercises the per-user settings store against a sample printer. An ID kept with the printer
 * names that printer's key under HKEY_CURRENT_USER, and values and the "UserSettingInfo" record
 * are saved and loaded below that key. The tests go from the ID and the key name to single values,
 * then to the record's parts, its upgrade from older versions, and the purge of keys. They share
 * the fixture's printer handle and finfo, and some also fix the clock or make a named API call
 * fail, which has to be undone before later steps run normally.
 */
#include "core/stores/curuser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/settings/ddm_blocks.h"
#include "core/settings/ddm_value.h"
#include "core/stores/pd_printerdata.h"
#include "core/stores/pd_registry.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/fault.h"
#include "platform/base/unicode.h"
#include "platform/system/timeutil.h"
#include "platform/testing/temp_sysroot.h"

namespace {

constexpr const WCHAR* kPath = u"Software\\ZK\\QRVTWJ\\Common\\";  // item 33 of the sample model

// The buffer holds the digits plus a terminator, because the result is converted to a string by
// looking for that terminator.
std::u16string hex(const BYTE* id) {
  WCHAR digits[PRNID_DIGITS + 1];
  createPRNIDString(id, digits, nullptr);
  return digits;
}

// Puts the low byte first and reads byte by byte, so the offset needs no alignment. The bytes 0x62
// 0x01 give 0x0162 = 354.
WORD word(const BYTE* record, DWORD offset) { return static_cast<WORD>(record[offset] | (record[offset + 1] << 8)); }

// The inverse of word(): 354 is stored as 0x62, then 0x01.
void putWord(BYTE* record, DWORD offset, WORD v) {
  record[offset] = static_cast<BYTE>(v);
  record[offset + 1] = static_cast<BYTE>(v >> 8);
}

// Counts any failure to open as absence, and closes the handle so that a later delete of the key
// is not affected by the check.
bool keyExists(const std::u16string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Writes a raw record as the user's "UserSettingInfo" of the printer.
void storeRaw(HANDLE printer, Finfo* finfo, const std::vector<BYTE>& record) {
  // Stores through the plain value function, not through SaveCurrentUserSettingInfo, so a record
  // of any version and length can be planted. A failed ASSERT leaves only this helper: the calling
  // test is marked as failed but runs on.
  ASSERT_TRUE(SaveCurrentUserData(printer, finfo, record.data(), static_cast<DWORD>(record.size()), REG_BINARY, nullptr,
                                  u"UserSettingInfo"));
}

// Adds the way from a printer handle to its registry key, which the tests need to look at the
// registry directly.
class PerUser : public StoresSampleTest {
 protected:
  // The printer must already have an ID, which the first successful save makes. The check is an
  // EXPECT because ASSERT macros can only be used in functions that return void.
  std::u16string keyOf(HANDLE h, const WCHAR* sub = nullptr) {
    BYTE id[PRNID_BYTES];
    EXPECT_TRUE(getPRNID(h, id));
    std::u16string name = kPath + hex(id);
    if (sub != nullptr) name += std::u16string(u"\\") + sub;
    return name;
  }
};

}  // namespace

TEST_F(PerUser, PrinterIdIsTheDigestOfCreationTimeAndName) {
  // The ID depends on the creation time, so the time is fixed to make the digest below repeatable.
  // The third value is the day of the week, as in SYSTEMTIME: the moment is Friday, 1 January
  // 2021, 00:00 UTC.
  zk_clock_fix({2021, 1, 5, 1, 0, 0, 0, 0});  // 1609459200 seconds since 1970
  BYTE id[PRNID_BYTES];
  ASSERT_TRUE(CreatePRNID(printer, id));
  // A pinned result: a change in the digest, in its input or in the order of the digits shows
  // here.
  EXPECT_EQ(hex(id), u"10F311D8957F55483ABC8456A24CDAA9");

  // Printers made in the same second whose names differ only in their last half.
  storesInstallSample(u"ZEKOR Test Printer 2");
  HANDLE second = storesOpen(u"ZEKOR Test Printer 2");
  BYTE other[PRNID_BYTES];
  // The clock still stands at the same second, so the name alone has to make this ID different.
  ASSERT_TRUE(CreatePRNID(second, other));
  EXPECT_NE(hex(id), hex(other));
  ClosePrinter(second);
  zk_clock_release();
}

TEST_F(PerUser, TheFirstStoredIdStays) {
  BYTE none[PRNID_BYTES];
  EXPECT_FALSE(getPRNID(printer, none));
  BYTE a[PRNID_BYTES], b[PRNID_BYTES];
  std::memset(a, 0xAA, sizeof a);
  std::memset(b, 0xBB, sizeof b);
  ASSERT_TRUE(setPRNID(printer, a));
  // The second call reports success although it stores nothing new. A caller that needs the ID in
  // force must read it back with getPRNID and not go on with the one it passed in.
  ASSERT_TRUE(setPRNID(printer, b));
  BYTE back[PRNID_BYTES];
  ASSERT_TRUE(getPRNID(printer, back));
  EXPECT_EQ(hex(back), hex(a));
  // A value of another length is no ID.
  BYTE shortId[8] = {};
  // Written past setPRNID, which would keep the ID already there. The 8 bytes are half of the 16
  // that make up 32 digits.
  ASSERT_EQ(storesSetData(printer, u"PRNID", REG_BINARY, shortId, 8), ERROR_SUCCESS);
  EXPECT_FALSE(getPRNID(printer, back));
}

TEST_F(PerUser, KeyNamesThatDoNotFitAreRefused) {
  const BYTE id[PRNID_BYTES] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
  WCHAR out[CURUSER_KEY_CCH];
  ASSERT_TRUE(local_CreatePRNIDKey(kPath, id, nullptr, out, CURUSER_KEY_CCH));
  EXPECT_EQ(std::u16string(out), std::u16string(kPath) + u"0123456789ABCDEF0123456789ABCDEF");
  ASSERT_TRUE(local_CreatePRNIDKey(kPath, id, u"Stamps\\Others", out, CURUSER_KEY_CCH));
  EXPECT_EQ(std::u16string(out), std::u16string(kPath) + u"0123456789ABCDEF0123456789ABCDEF\\Stamps\\Others");
  // pathLength counts the closing backslash. With a sub key the longest name that fits is 220 + 32
  // digits + backslash + 6 = 259 characters before the terminator. Without one it is 226 + 32 =
  // 258, so the two limits differ by one character.
  struct Case {
    std::size_t pathLength;
    const WCHAR* sub;
    bool fits;
  };
  // 226 + 32 digits + terminator = 259 characters; a sub key no longer fits.
  const Case cases[] = {{226, nullptr, true},   {227, nullptr, false},   {226, u"Stamps", false},
                        {220, u"Stamps", true}, {221, u"Stamps", false}, {300, nullptr, false}};
  for (const Case& c : cases) {
    // A length of 226 becomes 225 letters and the backslash, so the path ends as kPath does.
    std::u16string path(c.pathLength - 1, u'p');
    path += u'\\';
    // Larger than the longest name tried, 300 + 32 + 1 = 333, so a refusal in this loop comes from
    // the function's own limit and not from the buffer.
    WCHAR name[400];
    EXPECT_EQ(local_CreatePRNIDKey(path.c_str(), id, c.sub, name, 400), c.fits) << c.pathLength;
  }
  // kPath has 26 characters, so 26 + 32 + 1 = 59 would be needed.
  EXPECT_FALSE(local_CreatePRNIDKey(kPath, id, nullptr, out, 40));  // the caller's buffer is too small
}

TEST_F(PerUser, SavingAValueMakesTheIdTheKeyAndItsAttributeWord) {
  DWORD value = 0;
  // The load has three results, all seen in this test: 0 when the value was read, 1 when there is
  // no value that fits (no ID, no sub key or a buffer too small), and -1 for a null buffer.
  EXPECT_EQ(LoadCurrentUserData(printer, finfo, &value, 4, nullptr, u"Num"), 1);  // no ID yet
  BYTE none[PRNID_BYTES];
  EXPECT_FALSE(getPRNID(printer, none));  // reading makes none
  DWORD num = 7;
  // This one call has to make the ID, the key named after it, the sub key and the attribute word,
  // since nothing exists yet.
  ASSERT_TRUE(SaveCurrentUserData(printer, finfo, &num, 4, REG_DWORD, u"Paper Margin", u"Num"));
  std::u16string own = keyOf(printer);
  EXPECT_TRUE(keyExists(own + u"\\Paper Margin"));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, own.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD attributes = 0, size = 4, type = 0;
  // The attribute word is the unnamed value of the printer's own key, not of the sub key that was
  // saved to. It is typed as REG_BINARY although it is read here as a DWORD.
  ASSERT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&attributes), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(attributes, 0x40u);
  EXPECT_EQ(LoadCurrentUserData(printer, finfo, &value, 4, u"Paper Margin", u"Num"), 0);
  EXPECT_EQ(value, 7u);
  BYTE small[2];
  EXPECT_EQ(LoadCurrentUserData(printer, finfo, small, 2, u"Paper Margin", u"Num"), 1);  // larger than the buffer
  EXPECT_EQ(LoadCurrentUserData(printer, finfo, nullptr, 4, u"Paper Margin", u"Num"), -1);
  // The ID and the printer's key exist by now, so this miss comes from the sub key alone.
  EXPECT_EQ(LoadCurrentUserData(printer, finfo, &value, 4, u"Stamps", u"Num"), 1);

  WCHAR name[CURUSER_KEY_CCH];
  // The name is built although nothing was saved below "Stamps". The last argument selects the
  // kind of stamp key, and a kind without a name is refused.
  ASSERT_TRUE(GetCurrentUserStampKey(printer, finfo, name, CURUSER_KEY_CCH, 1));
  EXPECT_EQ(std::u16string(name), own + u"\\Stamps\\Others");
  EXPECT_FALSE(GetCurrentUserStampKey(printer, finfo, name, CURUSER_KEY_CCH, 2));
  ASSERT_TRUE(GetCurrentUserPpMgnKey(printer, finfo, name, CURUSER_KEY_CCH));
  EXPECT_EQ(std::u16string(name), own + u"\\Paper Margin");
}

TEST_F(PerUser, WithoutRightsToThePrinterNoIdIsMadeAndWritesFail) {
  // The handle may use the printer but not administer it, so a new ID cannot be stored with the
  // printer. Without an ID there is no key to write to or to open.
  HANDLE user = storesOpen(u"ZEKOR Test Printer", PRINTER_ACCESS_USE);
  DWORD num = 1;
  EXPECT_FALSE(SaveCurrentUserData(user, finfo, &num, 4, REG_DWORD, nullptr, u"Num"));
  HKEY key = nullptr;
  EXPECT_FALSE(OpenCurrentUser(user, finfo, nullptr, &key));
  BYTE id[PRNID_BYTES];
  // Asks through the fixture's handle, so that the answer is about the printer and not about the
  // rights of the weaker handle.
  EXPECT_FALSE(getPRNID(printer, id));
  ClosePrinter(user);
}

TEST_F(PerUser, FailedSaveLeavesTheKeyAsItWas) {
  DWORD one = 1, two = 2;
  // This save must succeed first: it makes the ID that keyOf() needs below and the old value that
  // has to survive.
  ASSERT_TRUE(SaveCurrentUserData(printer, finfo, &one, 4, REG_DWORD, nullptr, u"Num"));
  // The value cannot be written: nothing of the save stays, not even the new sub key.
  zk_fault_set("RegSetValueExW", ERROR_DISK_FULL);
  // The fault hits the write of the value, which comes after the sub key has been made, so the
  // save has to take the new sub key away again.
  EXPECT_FALSE(SaveCurrentUserData(printer, finfo, &two, 4, REG_DWORD, u"Stamps", u"Num"));
  zk_fault_clear();
  EXPECT_FALSE(keyExists(keyOf(printer, u"Stamps")));
  DWORD value = 0;
  EXPECT_EQ(LoadCurrentUserData(printer, finfo, &value, 4, nullptr, u"Num"), 0);
  EXPECT_EQ(value, 1u);
}

TEST_F(PerUser, FieldTablesMatchTheSettingsTables) {
  for (const CurUserField* table :
       {CurUser_HeaderDataTable, CurUser_DocDataTable, CurUser_PrnDataTable, CurUser_PopupDataTable}) {
    // An entry with the ID 0 ends each table.
    for (const CurUserField* f = table; f->ddmId != 0; ++f) {
      WORD type = 0, exposed = 0, kind = 0;
      DWORD typeSize = 0, capacity = 0, offset = 0;
      std::vector<BYTE> block(DDM_PRINTERDATA_SIZE);
      ASSERT_EQ(
          dma_GetInfo(f->ddmId, &type, &exposed, &typeSize, &capacity, nullptr, block.data(), nullptr, &offset, &kind),
          DDM_OK)
          << std::hex << f->ddmId;
      // The record tables repeat what the settings tables say. If the two drift apart, a field is
      // moved with the wrong type or length, so they are compared entry by entry.
      EXPECT_EQ(type, f->type) << std::hex << f->ddmId;
      EXPECT_EQ(kind, DDM_KIND_PRINTERDATA);
      if (f->type == DDM_TYPE_STRING) {
        EXPECT_EQ(capacity, f->size) << std::hex << f->ddmId;
      }
      // A field has to end inside the record, or moving it would touch memory behind the buffer.
      EXPECT_LE(f->offset + f->size, CURUSER_RECORD_BYTES);
    }
  }
  EXPECT_TRUE(IsCurrentUserDdmId(0x1409));
  EXPECT_TRUE(IsCurrentUserDdmId(0x1441));
  EXPECT_FALSE(IsCurrentUserDdmId(0x200B));  // header fields are not per-user settings
  EXPECT_FALSE(IsCurrentUserDdmId(0x1001));
}

TEST_F(PerUser, RecordMovesBetweenTheBlockAndTheRecord) {
  std::vector<BYTE> block(DDM_PRINTERDATA_SIZE, 0), other(DDM_PRINTERDATA_SIZE, 0);
  const WCHAR* owner = u"Job Owner";
  const WCHAR* popup = u"Account 42";
  DWORD flag = 1;
  WORD mode = 3;
  // Sizes are in bytes and include the terminator: "Job Owner" is (9 + 1) * 2 = 20 and "Account
  // 42" is (10 + 1) * 2 = 22. A string is passed as the address of its pointer.
  ASSERT_EQ(ddm_SetValue(0x1409, nullptr, block.data(), DDM_TYPE_STRING, 20, &owner), DDM_OK);
  ASSERT_EQ(ddm_SetValue(0x1436, nullptr, block.data(), DDM_TYPE_STRING, 22, &popup), DDM_OK);
  ASSERT_EQ(ddm_SetValue(0x1433, nullptr, block.data(), DDM_TYPE_FLAG, 4, &flag), DDM_OK);
  ASSERT_EQ(ddm_SetValue(0x143A, nullptr, block.data(), DDM_TYPE_WORD, 2, &mode), DDM_OK);
  BYTE record[CURUSER_RECORD_BYTES];
  ASSERT_TRUE(GetCurrentUserSettingInfo(printer, finfo, block.data(), record));
  EXPECT_EQ(word(record, 0), 4);
  EXPECT_EQ(word(record, CURUSER_OFF_PARTS), 7);
  // Each part follows a word with its length, which gives the layout: 76 + 354 = 430, 432 + 296 =
  // 728, and 730 + 250 = 980, the end of the record.
  EXPECT_EQ(word(record, 74), 354);
  EXPECT_EQ(word(record, 430), 296);
  EXPECT_EQ(word(record, 728), 250);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record + 8)), u"ZK C5500 Colour");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(record + 76)), u"Job Owner");
  EXPECT_EQ(record[632], 1);
  EXPECT_EQ(word(record, 640), 3);

  // Only the parts the mask names go back into a block.
  ASSERT_TRUE(SetCurrentUserSettingInfo(other.data(), record, CURUSER_PART_DOCUMENT | CURUSER_PART_PRINTER));
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  ASSERT_EQ(ddm_GetValue(0x1409, nullptr, other.data(), &type, &size, &value), DDM_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value)), u"Job Owner");
  ASSERT_EQ(ddm_GetValue(0x1433, nullptr, other.data(), &type, &size, &value), DDM_OK);
  EXPECT_EQ(value, 1u);
  // The record does hold "Account 42", but its part is not in the mask, so the zeroed block keeps
  // an empty string.
  ASSERT_EQ(ddm_GetValue(0x1436, nullptr, other.data(), &type, &size, &value), DDM_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value)), u"");
  // A stored string without its terminator inside the field is cut, not overrun.
  std::memset(record + 76, 'x', 50);
  // The 50 bytes fill the 48-byte field and the word behind it, so no terminator is found in the
  // field. What comes back is 48 / 2 = 24 characters.
  ASSERT_TRUE(SetCurrentUserSettingInfo(other.data(), record, CURUSER_PART_DOCUMENT));
  ASSERT_EQ(ddm_GetValue(0x1409, nullptr, other.data(), &type, &size, &value), DDM_OK);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value)).size(), 24u);
}

TEST_F(PerUser, SavingSomePartsKeepsTheStoredOthers) {
  BYTE stored[CURUSER_RECORD_BYTES];
  ASSERT_TRUE(SetDefaultCurrentUserSettingInfo(printer, finfo, stored));
  // Each part gets a fill byte of its own in both records, so one byte per part tells later which
  // record it came from.
  std::memset(stored + CURUSER_OFF_DOC, 0x11, 20);
  std::memset(stored + CURUSER_OFF_PRN, 0x22, 20);
  std::memset(stored + CURUSER_OFF_POPUP, 0x33, 20);
  putWord(stored, CURUSER_OFF_PARTS, 6);
  ASSERT_TRUE(SaveCurrentUserSettingInfo(printer, finfo, stored, CURUSER_PARTS_ALL));
  BYTE mine[CURUSER_RECORD_BYTES];
  ASSERT_TRUE(SetDefaultCurrentUserSettingInfo(printer, finfo, mine));
  std::memset(mine + CURUSER_OFF_DOC, 0x44, 20);
  std::memset(mine + CURUSER_OFF_PRN, 0x55, 20);
  std::memset(mine + CURUSER_OFF_POPUP, 0x66, 20);
  // Only the printer part is taken from this record. The save must read the stored record first
  // and carry its other two parts over.
  ASSERT_TRUE(SaveCurrentUserSettingInfo(printer, finfo, mine, CURUSER_PART_PRINTER));
  std::vector<BYTE> back(CURUSER_RECORD_BYTES);
  // Reads the raw value, because LoadCurrentUserSettingInfo would fill in defaults and hide what
  // was really stored.
  ASSERT_EQ(LoadCurrentUserData(printer, finfo, back.data(), CURUSER_RECORD_BYTES, nullptr, u"UserSettingInfo"), 0);
  EXPECT_EQ(back[CURUSER_OFF_DOC], 0x11);
  EXPECT_EQ(back[CURUSER_OFF_PRN], 0x55);
  EXPECT_EQ(back[CURUSER_OFF_POPUP], 0x33);
  EXPECT_EQ(word(back.data(), CURUSER_OFF_PARTS), 7);  // 1 | 6

  // Loaded, a part the stored mask does not name comes from the defaults.
  putWord(stored, CURUSER_OFF_PARTS, CURUSER_PART_DOCUMENT);
  // The full mask writes all the bytes, but the record's own parts word still names the document
  // part alone, and loading goes by that word.
  ASSERT_TRUE(SaveCurrentUserSettingInfo(printer, finfo, stored, CURUSER_PARTS_ALL));
  BYTE defaults[CURUSER_RECORD_BYTES], loaded[CURUSER_RECORD_BYTES];
  ASSERT_TRUE(SetDefaultCurrentUserSettingInfo(printer, finfo, defaults));
  ASSERT_TRUE(LoadCurrentUserSettingInfo(printer, finfo, loaded, CURUSER_PARTS_ALL, FALSE));
  EXPECT_EQ(loaded[CURUSER_OFF_DOC], 0x11);
  EXPECT_EQ(0, std::memcmp(loaded + CURUSER_OFF_PRN, defaults + CURUSER_OFF_PRN, CURUSER_PRN_BYTES));
  EXPECT_EQ(0, std::memcmp(loaded + CURUSER_OFF_POPUP, defaults + CURUSER_OFF_POPUP, CURUSER_POPUP_BYTES));
}

TEST_F(PerUser, OlderRecordsLoadAsVersion4WithEveryMovedFieldInPlace) {
  struct Move {
    // Offsets and length in bytes: in version 1 the entry {164, 76, 48} is a 48-byte field that
    // lay at 164 and now lies at 76.
    DWORD from, to, size;
  };
  struct Case {
    // Versions 3 and 4 have the same length of 980 bytes, so only this word tells them apart. Read
    // as version 4, a version 3 record would have its fields from 642 on in the wrong places.
    WORD version;
    DWORD bytes;  // the stored record's length
    std::vector<Move> moves;
  };
  // The layouts of versions 1 to 3: where each field lay and where it lies now.
  const std::vector<Case> cases = {
      {1,
       484,
       {{72, 432, 64},
        {136, 496, 2},
        {138, 498, 26},
        {164, 76, 48},
        {212, 124, 2},
        {214, 126, 8},
        {222, 134, 2},
        {224, 136, 2},
        {226, 138, 258}}},
      {2, 556, {{74, 76, 354}, {430, 432, 126}}},
      {3, 980, {{74, 76, 354},  {432, 432, 66}, {498, 498, 24}, {522, 522, 2},  {524, 524, 32}, {556, 556, 2},
                {558, 558, 64}, {622, 622, 2},  {624, 624, 1},  {628, 628, 12}, {640, 640, 2},  {808, 642, 50},
                {858, 692, 32}, {890, 724, 2},  {892, 726, 1},  {642, 730, 66}, {708, 796, 32}, {740, 828, 2},
                {742, 830, 64}, {806, 894, 2},  {894, 896, 48}, {942, 944, 2},  {944, 946, 34}}},
  };
  BYTE defaults[CURUSER_RECORD_BYTES];
  ASSERT_TRUE(SetDefaultCurrentUserSettingInfo(printer, finfo, defaults));
  for (const Case& c : cases) {
    for (BOOL accountMode : {FALSE, TRUE}) {
      // Bytes that belong to no listed field stay 0, so one copied by mistake differs from any
      // default that is not 0.
      std::vector<BYTE> old(c.bytes, 0);
      putWord(old.data(), 0, c.version);
      // Each field gets bytes of its own, so a field moved to the wrong place shows.
      for (std::size_t m = 0; m < c.moves.size(); ++m)
        for (DWORD i = 0; i < c.moves[m].size; ++i) old[c.moves[m].from + i] = static_cast<BYTE>(0x80 + m * 3 + i);
      storeRaw(printer, finfo, old);
      BYTE loaded[CURUSER_RECORD_BYTES];
      ASSERT_TRUE(LoadCurrentUserSettingInfo(printer, finfo, loaded, CURUSER_PARTS_ALL, accountMode));
      EXPECT_EQ(word(loaded, 0), 4) << c.version;
      // Marks the bytes that came from the old record; the rest is checked against the defaults
      // afterwards.
      std::vector<bool> moved(CURUSER_RECORD_BYTES, false);
      for (std::size_t m = 0; m < c.moves.size(); ++m) {
        for (DWORD i = 0; i < c.moves[m].size; ++i) {
          DWORD at = c.moves[m].to + i;
          moved[at] = true;
          if (accountMode && c.version <= 2 && (at == 640 || at == 641)) continue;
          // The pattern runs past 255 in long fields, for example 0x80 + 128 = 256 becomes 0. The
          // same cast on both sides makes them wrap alike.
          EXPECT_EQ(loaded[at], static_cast<BYTE>(0x80 + m * 3 + i)) << "version " << c.version << " at " << at;
        }
      }
      // Fields the older version did not have must hold the defaults, not zeros or whatever lay at
      // that offset in the old layout.
      for (DWORD at = 0; at < CURUSER_RECORD_BYTES; ++at)
        if (!moved[at] && !(accountMode && c.version <= 2 && (at == 640 || at == 641))) {
          EXPECT_EQ(loaded[at], defaults[at]) << "version " << c.version << " at " << at;
        }
      // Versions 1 and 2 have no field that lands at 640, so with the account mode on the
      // conversion writes 7 there. Version 3 brings its own word for 640, which the flag must
      // leave alone.
      if (accountMode && c.version <= 2) {
        EXPECT_EQ(word(loaded, 640), 7) << c.version;
      }
    }
  }
}

TEST_F(PerUser, RecordsOfOtherVersionsOrTooShortLoadAsTheDefaults) {
  BYTE defaults[CURUSER_RECORD_BYTES];
  ASSERT_TRUE(SetDefaultCurrentUserSettingInfo(printer, finfo, defaults));
  struct Case {
    WORD version;
    DWORD bytes;
  };
  // Versions 5 and 0 are unknown, and the others are shorter than their version needs: 979 and 555
  // are each one byte short of 980 and 556. The load still succeeds, so a caller cannot tell from
  // the result that the stored record was dropped.
  for (Case c : {Case{5, 980}, Case{0, 980}, Case{4, 979}, Case{3, 977}, Case{2, 555}, Case{1, 100}}) {
    // The fill differs from the defaults, so a partly converted record would show in the
    // comparison.
    std::vector<BYTE> record(c.bytes, 0x5A);
    putWord(record.data(), 0, c.version);
    storeRaw(printer, finfo, record);
    BYTE loaded[CURUSER_RECORD_BYTES];
    ASSERT_TRUE(LoadCurrentUserSettingInfo(printer, finfo, loaded, CURUSER_PARTS_ALL, FALSE));
    EXPECT_EQ(0, std::memcmp(loaded, defaults, CURUSER_RECORD_BYTES)) << c.version << " " << c.bytes;
  }
}

TEST_F(PerUser, ChangedAccountingFlagsEmptyThePopupTexts) {
  std::vector<BYTE> block(DDM_PRINTERDATA_SIZE);
  ASSERT_TRUE(qzSavePrinterDataToRegistry(printer, block.data(), DDM_PRINTERDATA_SIZE, PD_KIND_PRINTERDATA, 0));
  // The test starts from the data stored with the printer, so that the flags differ only where the
  // loop changes them.
  ASSERT_TRUE(pdChunk_ReadAll(printer, u"PrinterData", u"PrinterDataSize", &block));
  const WCHAR* text = u"Popup";
  for (WORD id : {WORD{0x1436}, WORD{0x1437}, WORD{0x1438}, WORD{0x1440}, WORD{0x1441}})
    ASSERT_EQ(ddm_SetValue(id, nullptr, block.data(), DDM_TYPE_STRING, 12, &text), DDM_OK);
  for (bool change : {false, true}) {
    std::vector<BYTE> mine = block;
    std::vector<BYTE> stored(DDM_PRINTERDATA_SIZE);
    ASSERT_TRUE(pd_GetPrinterData(printer, stored.data(), finfo));
    WORD type = 0;
    DWORD size = 0;
    DWORD_PTR value = 0;
    ASSERT_EQ(ddm_GetValue(0x1430, nullptr, stored.data(), &type, &size, &value), DDM_OK);
    // Only 0x1430 is turned over, and only in the second round. 0x1431 is copied from the stored
    // data in both rounds, so a change of the first flag alone has to be enough.
    DWORD flag = change ? !value : value;
    ASSERT_EQ(ddm_SetValue(0x1430, nullptr, mine.data(), DDM_TYPE_FLAG, 4, &flag), DDM_OK);
    ASSERT_EQ(ddm_GetValue(0x1431, nullptr, stored.data(), &type, &size, &value), DDM_OK);
    flag = static_cast<DWORD>(value);
    ASSERT_EQ(ddm_SetValue(0x1431, nullptr, mine.data(), DDM_TYPE_FLAG, 4, &flag), DDM_OK);
    BOOL changed = FALSE;
    // Compares the caller's block with the printer's stored data and empties the texts in the
    // caller's block itself, which is why each round works on a fresh copy.
    ASSERT_TRUE(ClearVRKSettingforPopup(printer, finfo, mine.data(), &changed));
    EXPECT_EQ(changed, change ? TRUE : FALSE);
    ASSERT_EQ(ddm_GetValue(0x1438, nullptr, mine.data(), &type, &size, &value), DDM_OK);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(value)), change ? u"" : u"Popup");
  }
}

TEST_F(PerUser, PurgeRemovesOnlyKeysOfPrintersKnownToBeGone) {
  storesInstallSample(u"Gone");
  storesInstallSample(u"Network", 0x10);
  HANDLE gone = storesOpen(u"Gone");
  HANDLE network = storesOpen(u"Network");
  DWORD one = 1;
  for (HANDLE h : {printer, gone, network})
    ASSERT_TRUE(SaveCurrentUserData(h, finfo, &one, 4, REG_DWORD, u"Favorite", u"UserIndex"));
  // The names must be taken now: keyOf() reads the ID from the printer, which is no longer
  // possible once the printer is deleted and its handle closed.
  std::u16string live = keyOf(printer), goneKey = keyOf(gone), networkKey = keyOf(network);
  HKEY odd = nullptr;
  // This name is not made of 32 hex digits, so it stands for a key of some other owner below the
  // same path.
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, (std::u16string(kPath) + u"NotAPrinterKey").c_str(), &odd), ERROR_SUCCESS);
  RegCloseKey(odd);
  ASSERT_TRUE(DeletePrinter(gone));
  ASSERT_TRUE(DeletePrinter(network));
  ClosePrinter(gone);
  ClosePrinter(network);

  // A printer that cannot be opened for a moment: its key cannot be told from a
  // gone printer's, so nothing is deleted.
  zk_fault_set("OpenPrinterW", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(purgeCurrentUserInfo(nullptr, finfo), 0);
  zk_fault_clear();
  EXPECT_TRUE(keyExists(goneKey));

  // The same call as above, now with printers that can be opened. A null handle goes through the
  // keys of all printers, and the result is the number of keys removed: "Gone" only, not
  // "Network".
  EXPECT_EQ(purgeCurrentUserInfo(nullptr, finfo), 1);
  // The key had the sub key "Favorite", and RegDeleteKeyW refuses a key with sub keys, so the
  // whole tree has to go.
  EXPECT_FALSE(keyExists(goneKey));
  EXPECT_TRUE(keyExists(live + u"\\Favorite"));
  EXPECT_TRUE(keyExists(networkKey));  // not a local printer's
  EXPECT_TRUE(keyExists(std::u16string(kPath) + u"NotAPrinterKey"));

  // With a printer: its own key.
  EXPECT_EQ(purgeCurrentUserInfo(printer, finfo), 1);
  EXPECT_FALSE(keyExists(live));
}

TEST_F(PerUser, RegCopyAllCopiesValuesAndSubKeys) {
  HKEY source = nullptr, destination = nullptr, sub = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\From", &source), ERROR_SUCCESS);
  // Creates "A" on the way to "B", so the copy has to go down more than one level.
  ASSERT_EQ(RegCreateKeyW(source, u"A\\B", &sub), ERROR_SUCCESS);
  DWORD v = 5;
  ASSERT_EQ(RegSetValueExW(source, u"Top", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  // A null name is the key's unnamed value, which must be copied like the named ones.
  ASSERT_EQ(RegSetValueExW(source, nullptr, 0, REG_BINARY, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(sub, u"Deep", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"x"), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\To", &destination), ERROR_SUCCESS);
  EXPECT_TRUE(RegCopyAll(destination, source));
  RegCloseKey(sub);
  // The variable is used again for the copy of the sub key; its handle in the source was closed
  // just before, so the loop at the end closes each handle once.
  ASSERT_EQ(RegOpenKeyExW(destination, u"A\\B", 0, KEY_READ, &sub), ERROR_SUCCESS);
  WCHAR text[4] = {};
  DWORD size = sizeof text, type = 0;
  EXPECT_EQ(RegQueryValueExW(sub, u"Deep", nullptr, &type, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u"x");
  // RegQueryValueExW overwrites the size with the length it read, so it is set again before the
  // next query.
  size = 4;
  EXPECT_EQ(RegQueryValueExW(destination, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  for (HKEY k : {source, destination, sub}) RegCloseKey(k);
}

TEST_F(PerUser, NewerBuildKeepsAPrinterWideCopyForTheDocumentPart) {
  BYTE record[CURUSER_RECORD_BYTES];
  ASSERT_TRUE(SetDefaultCurrentUserSettingInfo(printer, finfo, record));
  std::memset(record + CURUSER_OFF_DOC, 0x21, 30);
  std::memset(record + CURUSER_OFF_PRN, 0x22, 30);
  // With the printer-wide flag the record goes to the printer's own data and not to the user's
  // key. The fill in the printer part is there to show later that this part is not taken from the
  // copy.
  ASSERT_TRUE(
      SaveCurrentUserSettingInfo(printer, finfo, record, CURUSER_PRINTER_WIDE | CURUSER_PART_DOCUMENT, DmBuild::Newer));
  std::vector<BYTE> wide;
  ASSERT_TRUE(pdChunk_ReadAll(printer, u"UserSettingInfo", u"UserSettingInfoSize", &wide));
  ASSERT_EQ(wide.size(), CURUSER_RECORD_BYTES);
  // The parts word names the document part alone (2), although the record is stored at its full
  // length.
  EXPECT_EQ(word(wide.data(), CURUSER_OFF_PARTS), 2);
  EXPECT_FALSE(CurrentUserSettingInfoRegCheck(printer, finfo));  // not in the user's key

  BYTE defaults[CURUSER_RECORD_BYTES], loaded[CURUSER_RECORD_BYTES];
  ASSERT_TRUE(SetDefaultCurrentUserSettingInfo(printer, finfo, defaults));
  // Without a record of the user the printer-wide copy gives the document part only.
  ASSERT_TRUE(LoadCurrentUserSettingInfo(printer, finfo, loaded, CURUSER_PARTS_ALL, FALSE, DmBuild::Newer));
  EXPECT_EQ(loaded[CURUSER_OFF_DOC], 0x21);
  EXPECT_EQ(0, std::memcmp(loaded + CURUSER_OFF_PRN, defaults + CURUSER_OFF_PRN, CURUSER_PRN_BYTES));
  // The older build does not read it.
  ASSERT_TRUE(LoadCurrentUserSettingInfo(printer, finfo, loaded, CURUSER_PARTS_ALL, FALSE, DmBuild::Older));
  EXPECT_EQ(0, std::memcmp(loaded, defaults, CURUSER_RECORD_BYTES));

  // A user's record without the document part takes it from the printer-wide copy.
  BYTE own[CURUSER_RECORD_BYTES];
  std::memcpy(own, defaults, sizeof own);
  std::memset(own + CURUSER_OFF_PRN, 0x33, 30);
  // The record names the printer part only, so its document bytes, which are the defaults here, do
  // not count as the user's choice.
  putWord(own, CURUSER_OFF_PARTS, CURUSER_PART_PRINTER);
  ASSERT_TRUE(SaveCurrentUserSettingInfo(printer, finfo, own, CURUSER_PARTS_ALL, DmBuild::Newer));
  ASSERT_TRUE(LoadCurrentUserSettingInfo(printer, finfo, loaded, CURUSER_PARTS_ALL, FALSE, DmBuild::Newer));
  EXPECT_EQ(loaded[CURUSER_OFF_PRN], 0x33);
  EXPECT_EQ(loaded[CURUSER_OFF_DOC], 0x21);
  // The parts word is joined from both sources: 1 from the user's record and 2 from the
  // printer-wide copy give 3.
  EXPECT_EQ(word(loaded, CURUSER_OFF_PARTS), CURUSER_PART_PRINTER | CURUSER_PART_DOCUMENT);
}
