/*
 * Checks how the settings block, its fax list and its marking block survive being saved and loaded
 * through printer data, the per-user store and a document-properties file. The fixture supplies
 * the printer and a patterned block. Besides round trips, the tests look at the raw stored bytes:
 * to get damaged or older input they save a good value, change chosen bytes and put it back with
 * pdChunk_Write. Blocks that a load hands out are freed by the test that asked for them.
 */
#include "core/stores/nondev.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/settings/ddm_blocks.h"
#include "core/stores/pd_registry.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/fault.h"
#include "platform/base/memory.h"
#include "platform/base/unicode.h"
#include "platform/system/files.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// Adding 13 per byte, modulo 256, makes neighbours differ and the run repeat only after 256 bytes,
// so shifted or lost data shows up. Seed 5 gives 5, 18, 31.
std::vector<BYTE> pattern(std::size_t n, BYTE seed) {
  std::vector<BYTE> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<BYTE>(seed + i * 13);
  return v;
}

FaxEntry entry(const char16_t* number) {
  // Zeroed first, because the copy below leaves out the terminator and relies on a zero after the
  // digits. The number must therefore be shorter than its field.
  FaxEntry e{};
  std::memcpy(e.number, number, std::char_traits<char16_t>::length(number) * 2);
  e.line = 1;
  return e;
}

// A TFAX001 list of count destinations.
std::vector<BYTE> faxList(WORD count) {
  FaxDialogData sheet;
  // Twelve bytes are the six UTF-16 units of the text, without its terminator.
  std::memcpy(sheet.headerText1, u"Sender", 12);
  // The first destination gets a different number from the later ones, so a two-entry list would
  // show swapped entries.
  for (WORD i = 0; i < count; ++i) EXPECT_EQ(FaxDialogData_AddEntry(&sheet, entry(i == 0 ? u"0123" : u"4567")), 1);
  std::vector<BYTE> list(FaxListBytes(count));
  EXPECT_EQ(local_ConvFaxDataListToArray(count, sheet, list.data(), list.size()), 1);
  FaxDialogData_Free(&sheet);
  return list;
}

// Returns the joined bytes without going through the parser, so a test can compare or damage them.
// It uses EXPECT because gtest's ASSERT macros need a function that returns void.
std::vector<BYTE> storedValue(HANDLE printer, const WCHAR* name, const WCHAR* sizeName) {
  std::vector<BYTE> v;
  EXPECT_TRUE(pdChunk_ReadAll(printer, name, sizeName, &v));
  return v;
}

// Overwrites four bytes in place, low byte first as nondev_PutU32 writes them. The vector must
// already reach to at + 4.
void putU32(std::vector<BYTE>& v, std::size_t at, DWORD x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<BYTE>(x >> (8 * i));
}

class NonDevStore : public StoresSampleTest {
 protected:
  // The first two bytes are 5 and 18, which is not the version word, so a load visibly replaces
  // them and comparisons start at byte 2.
  std::vector<BYTE> data = pattern(DDM_NONDEVDAT_SIZE, 5);
  // A fresh document-properties file made as the package makes them.
  std::u16string tempFile() {
    WCHAR dir[MAX_PATH], name[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // GetTempPathW does not promise that the folder exists, and GetTempFileNameW fails without it.
    CreateDirectoryW(dir, nullptr);
    // A unique number of 0 makes the call create the file as well as name it. The store needs
    // that, since it refuses a name that does not exist.
    EXPECT_NE(GetTempFileNameW(dir, u"QZF", 0, name), 0u);
    return name;
  }
};

}  // namespace

TEST_F(NonDevStore, RoundTripsThroughPrinterData) {
  ASSERT_TRUE(
      nonDev_SaveNonDevDat(printer, finfo, nullptr, NONDEV_LOCATION_PRINTER, nullptr, 0, data.data(), nullptr, 0));
  std::vector<BYTE> ndev = storedValue(printer, u"N_Dev", u"N_DevSize");
  // The header takes 16 bytes of tag, 4 of version and 4 of length, which leaves 3824 for the
  // settings block.
  ASSERT_EQ(ndev.size(), 3848u);
  for (DWORD k = 1; k <= 6; ++k) {  // five pieces of 768 bytes and one of 8
    std::u16string piece = u"N_Dev" + utf8_to_u16(std::to_string(k));
    DWORD type = 0, needed = 0;
    // A null buffer of size 0 only asks for the length of the piece, so the call's own result is
    // not looked at.
    GetPrinterDataW(printer, piece.data(), &type, nullptr, 0, &needed);
    EXPECT_EQ(needed, k < 6 ? 768u : 8u);
  }
  // Reading the tag as a C string works because nondev_PutTag leaves the last unit of the field
  // zero.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(ndev.data())), u"NDEV001");
  // Saving without a marking block still writes the header of the ORBInfo record.
  EXPECT_EQ(storedValue(printer, u"ORBInfo", u"ORBInfoSize").size(), ORBINFO_HEADER_BYTES);

  std::vector<BYTE> back(DDM_NONDEVDAT_SIZE);
  // Neither this pointer nor the size of 9 is real. They show that the load overwrites both
  // outputs instead of leaving them alone.
  BYTE* marking = reinterpret_cast<BYTE*>(1);
  DWORD markingSize = 9;
  ASSERT_TRUE(nonDev_LoadNonDevDat(printer, finfo, nullptr, NONDEV_LOCATION_PRINTER, nullptr, back.data(), &marking,
                                   &markingSize));
  EXPECT_EQ(back[0] | (back[1] << 8), 0x5120);  // the first word is the version
  EXPECT_TRUE(std::equal(back.begin() + 2, back.end(), data.begin() + 2));
  EXPECT_EQ(marking, nullptr);  // an ORBInfo of length 0
  EXPECT_EQ(markingSize, 0u);
}

// Covers both levels of the store: first the packed list and the marking block as bytes, then a
// fax sheet that is converted to a list on saving and back to entries on loading.
TEST_F(NonDevStore, FaxListAndMarkingBlockTravelAlong) {
  std::vector<BYTE> fax = faxList(2), mark = pattern(1000, 9);
  ASSERT_TRUE(nonDev_SaveNonDevDat(printer, finfo, nullptr, 2, fax.data(), static_cast<DWORD>(fax.size()), data.data(),
                                   mark.data(), static_cast<DWORD>(mark.size())));
  // The two-entry list of 2926 bytes follows the 3848 bytes of header and settings directly.
  EXPECT_EQ(storedValue(printer, u"N_Dev", u"N_DevSize").size(), 3848u + 2926u);
  std::vector<BYTE> back(DDM_NONDEVDAT_SIZE);
  BYTE* faxBack = nullptr;
  BYTE* markBack = nullptr;
  DWORD markSize = 0;
  ASSERT_TRUE(nonDev_LoadNonDevDat(printer, finfo, nullptr, 2, &faxBack, back.data(), &markBack, &markSize));
  ASSERT_NE(faxBack, nullptr);
  ASSERT_NE(markBack, nullptr);
  // The block has exactly the size of the list, which callers use as its length.
  EXPECT_EQ(GlobalSize(faxBack), fax.size());
  EXPECT_EQ(0, std::memcmp(faxBack, fax.data(), fax.size()));
  EXPECT_EQ(markSize, 1000u);
  EXPECT_EQ(0, std::memcmp(markBack, mark.data(), 1000));
  GlobalFree(faxBack);
  GlobalFree(markBack);

  // The fax sheet's record keeps its order through the store.
  FaxDialogData sheet;
  for (const char16_t* n : {u"1", u"2", u"3"}) ASSERT_EQ(FaxDialogData_AddEntry(&sheet, entry(n)), 1);
  ASSERT_TRUE(uiNonDev_SaveNonDevDat(printer, finfo, nullptr, 2, &sheet, data.data(), nullptr, 0));
  FaxDialogData loaded;
  // Leaving out the marking block and its size together is allowed; a marking pointer without a
  // size pointer is not.
  ASSERT_TRUE(uiNonDev_LoadNonDevDat(printer, finfo, nullptr, 2, &loaded, back.data(), nullptr, nullptr));
  ASSERT_EQ(uiComChainListGetTblNum(loaded.destinations), 3u);
  for (DWORD i = 0; i < 3; ++i)
    EXPECT_EQ(std::u16string(static_cast<FaxEntry*>(uiComChainListGetDataByIndex(loaded.destinations, i))->number),
              std::u16string(static_cast<FaxEntry*>(uiComChainListGetDataByIndex(sheet.destinations, i))->number));
  FaxDialogData_Free(&loaded);
  // With neither a printer nor a file name there is nowhere to save, so the call fails although
  // sheet and block are valid.
  EXPECT_FALSE(uiNonDev_SaveNonDevDat(nullptr, finfo, nullptr, 2, &sheet, data.data(), nullptr, 0));
  FaxDialogData_Free(&sheet);
}

// Each case changes one field of a value that loads correctly, so the refusal can be put down to
// that field. The offsets are 2 for the second tag character, 16 for the version, 20 for the
// length and 3848 + 16 for the count inside the fax list.
TEST_F(NonDevStore, StoredLengthsAndCountsThatLieAreRefused) {
  std::vector<BYTE> good = faxList(2);
  ASSERT_TRUE(nonDev_SaveNonDevDat(printer, finfo, nullptr, 2, good.data(), static_cast<DWORD>(good.size()),
                                   data.data(), nullptr, 0));
  std::vector<BYTE> valid = storedValue(printer, u"N_Dev", u"N_DevSize");
  struct Case {
    const char* what;
    std::size_t at;
    DWORD value;
    bool wantFax;
  };
  // The version is one above 0x5120. The length 3848 + 2926 equals the whole value, but only 6750
  // bytes remain behind the 24-byte header. A length of 3000 would fit the value yet falls short
  // of the 3824 a current block must have.
  const Case cases[] = {
      {"newer version", 16, 0x5121, false},
      {"length past the value", 20, 3848 + 2926, false},
      {"short length of the current version", 20, 3000, false},
      {"fax count larger than its entries", 3848 + 16, 3, true},
      {"fax count smaller than its entries", 3848 + 16, 1, true},
      {"tag", 2, 'X', false},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> bad = valid;
    // The count is a 16-bit word, so two bytes are set; putU32 would also change the field behind
    // it.
    if (c.at == 3848 + 16) {
      bad[c.at] = static_cast<BYTE>(c.value);
      bad[c.at + 1] = 0;
    } else if (c.at == 2) {
      // Changing the low byte of one UTF-16 unit turns NDEV001 into NXEV001.
      bad[c.at] = static_cast<BYTE>(c.value);
    } else {
      putU32(bad, c.at, c.value);
    }
    ASSERT_TRUE(pdChunk_Write(printer, bad.data(), static_cast<DWORD>(bad.size()), u"N_Dev", u"N_DevSize"));
    std::vector<BYTE> block(DDM_NONDEVDAT_SIZE, 0x77);
    // A non-null start value shows that a refused load clears the pointer.
    BYTE* fax = reinterpret_cast<BYTE*>(1);
    // The list is parsed only when it is asked for, so the two count cases must pass a pointer to
    // be refused.
    EXPECT_FALSE(
        nonDev_LoadNonDevDat(printer, finfo, nullptr, 2, c.wantFax ? &fax : nullptr, block.data(), nullptr, nullptr))
        << c.what;
    EXPECT_EQ(block, std::vector<BYTE>(DDM_NONDEVDAT_SIZE, 0x77)) << c.what;  // the caller's block is untouched
    if (c.wantFax) {
      EXPECT_EQ(fax, nullptr) << c.what;
    }
  }
  // A truncated ORBInfo.
  ASSERT_TRUE(pdChunk_Write(printer, valid.data(), static_cast<DWORD>(valid.size()), u"N_Dev", u"N_DevSize"));
  std::vector<BYTE> orb = storedValue(printer, u"ORBInfo", u"ORBInfoSize");
  // The record is a bare header, so a length of 1 promises a byte that is not there.
  putU32(orb, 16, 1);
  ASSERT_TRUE(pdChunk_Write(printer, orb.data(), static_cast<DWORD>(orb.size()), u"ORBInfo", u"ORBInfoSize"));
  std::vector<BYTE> block(DDM_NONDEVDAT_SIZE);
  BYTE* mark = nullptr;
  DWORD markSize = 0;
  EXPECT_FALSE(nonDev_LoadNonDevDat(printer, finfo, nullptr, 2, nullptr, block.data(), &mark, &markSize));
  // The same store loads when the marking block is not wanted, because ORBInfo is then not read.
  EXPECT_TRUE(nonDev_LoadNonDevDat(printer, finfo, nullptr, 2, nullptr, block.data(), nullptr, nullptr));
}

// An older block supplies the front of the result and the printer's defaults the rest. The three
// comparisons follow that split: bytes 0 and 1 hold the current version, 2 to 99 come from the
// stored block and 100 onward from the defaults.
TEST_F(NonDevStore, OlderBlocksLoadOverThePrintersDefaults) {
  std::vector<BYTE> defaults(DDM_NONDEVDAT_SIZE);
  ASSERT_TRUE(nonDev_SetDefaultData(printer, defaults.data()));
  ASSERT_TRUE(nonDev_SaveNonDevDat(printer, finfo, nullptr, 2, nullptr, 0, data.data(), nullptr, 0));
  std::vector<BYTE> value = storedValue(printer, u"N_Dev", u"N_DevSize");
  // Turns the value into an older one: version 0x5000 at offset 16, length 100 at offset 20, then
  // a cut to the 24 header bytes plus those 100.
  putU32(value, 16, 0x5000);
  putU32(value, 20, 100);
  value.resize(24 + 100);
  ASSERT_TRUE(pdChunk_Write(printer, value.data(), static_cast<DWORD>(value.size()), u"N_Dev", u"N_DevSize"));
  // The filler 0x77 would show through if a part of the caller's old contents were kept.
  std::vector<BYTE> block(DDM_NONDEVDAT_SIZE, 0x77);
  ASSERT_TRUE(nonDev_LoadNonDevDat(printer, finfo, nullptr, 2, nullptr, block.data(), nullptr, nullptr));
  EXPECT_EQ(block[0] | (block[1] << 8), 0x5120);
  EXPECT_TRUE(std::equal(block.begin() + 2, block.begin() + 100, data.begin() + 2));
  EXPECT_TRUE(std::equal(block.begin() + 100, block.end(), defaults.begin() + 100));
  // Without a printer there are no defaults to lay it over.
  EXPECT_FALSE(nonDev_ParseNDev(nullptr, value.data(), static_cast<DWORD>(value.size()), block.data(), nullptr));
}

TEST_F(NonDevStore, SaveFailingOnAnyPieceKeepsBothOldValues) {
  std::vector<BYTE> mark = pattern(100, 1);
  ASSERT_TRUE(nonDev_SaveNonDevDat(printer, finfo, nullptr, 2, nullptr, 0, data.data(), mark.data(), 100));
  std::vector<BYTE> ndev = storedValue(printer, u"N_Dev", u"N_DevSize");
  std::vector<BYTE> orb = storedValue(printer, u"ORBInfo", u"ORBInfoSize");
  // Both patterns step by 13, so seeds 200 and 5 differ at every byte and a piece of the failed
  // save cannot pass for the old value.
  std::vector<BYTE> other = pattern(DDM_NONDEVDAT_SIZE, 200);
  // N_Dev takes a size value and six pieces, seven writes in all, so these numbers put the failure
  // inside the first value and in both writes of the second.
  for (int failing : {3, 7, 8}) {  // a piece of N_Dev, the ORBInfo size value, its piece
    zk_fault_set("SetPrinterDataW", ERROR_DISK_FULL, 1, failing);
    // Passing no marking block would shrink ORBInfo to its header, so a half-finished save would
    // change that value as well.
    EXPECT_FALSE(nonDev_SaveNonDevDat(printer, finfo, nullptr, 2, nullptr, 0, other.data(), nullptr, 0)) << failing;
    // The fault is lifted before reading back and before the next round sets its own.
    zk_fault_clear();
    EXPECT_EQ(storedValue(printer, u"N_Dev", u"N_DevSize"), ndev) << failing;
    EXPECT_EQ(storedValue(printer, u"ORBInfo", u"ORBInfoSize"), orb) << failing;
  }
}

TEST_F(NonDevStore, DocumentPropertiesFileRoundTrips) {
  std::u16string file = tempFile();
  std::vector<BYTE> fax = faxList(1), mark = pattern(33, 3);
  ASSERT_TRUE(nonDev_SaveNonDevDat(printer, finfo, file.c_str(), 2, fax.data(), static_cast<DWORD>(fax.size()),
                                   data.data(), mark.data(), 33));
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The 3868 bytes are the 3848 of N_Dev without a list plus the 20-byte ORBInfo header; the
  // marking block and the fax list add their own lengths.
  EXPECT_EQ(GetFileSize(h, nullptr), 3868u + 33u + fax.size());
  CloseHandle(h);
  std::vector<BYTE> back(DDM_NONDEVDAT_SIZE);
  BYTE* faxBack = nullptr;
  BYTE* markBack = nullptr;
  DWORD markSize = 0;
  // A null printer is enough here, because a block of the current version needs no defaults.
  ASSERT_TRUE(nonDev_LoadNonDevDat(nullptr, finfo, file.c_str(), 2, &faxBack, back.data(), &markBack, &markSize));
  EXPECT_TRUE(std::equal(back.begin() + 2, back.end(), data.begin() + 2));
  ASSERT_NE(faxBack, nullptr);
  EXPECT_EQ(0, std::memcmp(faxBack, fax.data(), fax.size()));
  EXPECT_EQ(markSize, 33u);
  GlobalFree(faxBack);
  GlobalFree(markBack);
  // Without the marking block wanted, it is dropped.
  ASSERT_TRUE(nonDev_LoadNonDevDat(nullptr, finfo, file.c_str(), 2, nullptr, back.data(), nullptr, nullptr));
}

// Checks the name test by itself, then that saving and loading through the store obey it.
TEST_F(NonDevStore, DocumentPropertiesFileMustBeOneOfThePackagesTemporaryFiles) {
  std::u16string good = tempFile();
  EXPECT_TRUE(nonDev_IsDocPropFileName(good.c_str()));
  std::u16string dir = good.substr(0, good.find_last_of(u'\\'));
  std::u16string name = good.substr(good.find_last_of(u'\\') + 1);
  // The files are really created, so a refusal below comes from the folder or the name and not
  // from a missing file.
  ASSERT_TRUE(root.write_file(u"C:\\Users\\me\\QZF1.TMP", "x"));
  ASSERT_TRUE(root.write_file(dir + u"\\other.txt", "x"));
  ASSERT_TRUE(root.write_file(dir + u"\\QZF12345.TMP", "x"));
  ASSERT_TRUE(root.write_file(u"C:\\qzfdp.tmp", "x"));
  ASSERT_TRUE(root.write_file(u"C:\\Windows\\System32\\ddmA1.tmp", "x"));
  ASSERT_TRUE(CreateDirectoryW((dir + u"\\QZFA.TMP").c_str(), nullptr));
  // The link has an acceptable name and folder and points to a real file, so being a link is the
  // one thing left to refuse.
  ASSERT_EQ(symlink(root.host(u"C:\\Users\\me\\QZF1.TMP").c_str(), root.host(dir + u"\\QZFB.TMP").c_str()), 0);
  struct Case {
    std::u16string path;
    bool accepted;
  };
  const Case cases[] = {
      {good, true},
      {u"C:\\qzfdp.tmp", true},
      {u"C:\\Windows\\System32\\ddmA1.tmp", true},
      {u"C:\\Users\\me\\QZF1.TMP", false},    // not a folder the package makes names in
      {dir + u"\\other.txt", false},          // not a name the package makes
      {dir + u"\\QZF12345.TMP", false},       // too many digits
      {dir + u"\\QZFA.TMP", false},           // a directory
      {dir + u"\\QZFB.TMP", false},           // a link
      {dir + u"\\QZF9.TMP", false},           // does not exist
      {dir + u"\\..\\Temp\\" + name, false},  // dots that could lead elsewhere
      {u"\\\\?\\" + good, false},
      {u"\\\\.\\pipe\\QZF1.TMP", false},
      {name, false},  // no folder
      {u"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(nonDev_IsDocPropFileName(c.path.c_str()), c.accepted) << u16_to_utf8(c.path);
  // The store refuses to write or read any other file, and leaves it as it was.
  EXPECT_FALSE(
      nonDev_SaveNonDevDat(printer, finfo, u"C:\\Users\\me\\QZF1.TMP", 2, nullptr, 0, data.data(), nullptr, 0));
  HANDLE h = CreateFileW(u"C:\\Users\\me\\QZF1.TMP", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // The file still holds the single byte written above, so the refused save did not touch it.
  EXPECT_EQ(GetFileSize(h, nullptr), 1u);
  CloseHandle(h);
  std::vector<BYTE> back(DDM_NONDEVDAT_SIZE);
  EXPECT_FALSE(
      nonDev_LoadNonDevDat(printer, finfo, (dir + u"\\QZFB.TMP").c_str(), 2, nullptr, back.data(), nullptr, nullptr));
  // A file that does not exist is not created.
  EXPECT_FALSE(
      nonDev_SaveNonDevDat(printer, finfo, (dir + u"\\QZF9.TMP").c_str(), 2, nullptr, 0, data.data(), nullptr, 0));
  EXPECT_EQ(GetFileAttributesW((dir + u"\\QZF9.TMP").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(NonDevStore, ArgumentsAndOlderFaxListAndPerUserValues) {
  BYTE mark[4] = {};
  // In turn: no settings block, a marking block of size 0 and a fax list of size 0.
  EXPECT_FALSE(nonDev_SaveNonDevDat(printer, finfo, nullptr, 2, nullptr, 0, nullptr, nullptr, 0));
  EXPECT_FALSE(nonDev_SaveNonDevDat(printer, finfo, nullptr, 2, nullptr, 0, data.data(), mark, 0));
  EXPECT_FALSE(nonDev_SaveNonDevDat(printer, finfo, nullptr, 2, mark, 0, data.data(), nullptr, 0));
  std::vector<BYTE> back(DDM_NONDEVDAT_SIZE);
  // The three refused saves wrote nothing, so there is no value to load.
  EXPECT_FALSE(
      nonDev_LoadNonDevDat(printer, finfo, nullptr, 2, nullptr, back.data(), nullptr, nullptr));  // none stored

  std::vector<BYTE> old = faxList(1);
  // The older form keeps the fax list under its own pair of names instead of behind the settings
  // block.
  ASSERT_TRUE(pdChunk_Write(printer, old.data(), static_cast<DWORD>(old.size()), u"FaxSendList", u"FaxSendListSize"));
  BYTE* list = nullptr;
  DWORD size = 0;
  ASSERT_TRUE(nonDev_LoadFaxData_v1(printer, &list, &size));
  EXPECT_EQ(size, old.size());
  EXPECT_EQ(0, std::memcmp(list, old.data(), size));
  GlobalFree(list);
  EXPECT_FALSE(nonDev_LoadFaxData_v1(nullptr, &list, &size));

  // The per-user branch of the value layer keeps a value whole with its size.
  std::vector<BYTE> value = pattern(5000, 7);
  ASSERT_TRUE(local_SaveRegistry(NONDEV_LOCATION_USER, printer, finfo, value.data(), 5000, u"N_Dev", u"N_DevSize"));
  ASSERT_TRUE(local_LoadRegistry(NONDEV_LOCATION_USER, printer, finfo, &list, &size, u"N_Dev", u"N_DevSize"));
  EXPECT_EQ(size, 5000u);
  EXPECT_EQ(0, std::memcmp(list, value.data(), size));
  GlobalFree(list);
  // The value was saved for the user, so the printer location must not find it under the same
  // names.
  EXPECT_FALSE(local_LoadRegistry(NONDEV_LOCATION_PRINTER, printer, finfo, &list, &size, u"N_Dev", u"N_DevSize"));
  // 5 is neither of the two known locations.
  EXPECT_FALSE(local_SaveRegistry(5, printer, finfo, value.data(), 10, u"N_Dev", u"N_DevSize"));
}
