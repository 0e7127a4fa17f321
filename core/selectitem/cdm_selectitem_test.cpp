/*
 * These tests run the select-item lists, the colour lookup, the text conversion, the icon builder
 * and the Default pass against a sample printer and hand-made data, and compare the results with
 * fixed values. List tests go through one helper that builds a record, copies its choices and
 * frees it again. The Default-pass tests carry a skip array, and in one case the last ID, from
 * call to call, so their calls depend on order. The stamp tests use a second fixture, whose
 * printer has a per-user store and whose buffers are filled with defaults first.
 */
#include "core/selectitem/cdm_selectitem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/constraint/cnst_engine.h"
#include "core/stores/stamp_store.h"
#include "core/testing/sample_printer.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/memory.h"

namespace {

class SelectItemTest : public SamplePrinter {
 protected:
  // The value is narrowed to 32 bits, which suits numeric lists. A type 6 value is a pointer and
  // would not survive this, so the stamp test reads the record directly.
  struct Choice {
    std::u16string name;
    DWORD value;
    bool operator==(const Choice&) const = default;
  };
  // Names are copied into strings because the record owns them and is freed before the return. A
  // missing record fails the expectation and gives an empty list. The name output keeps its old
  // content when the record has no name.
  std::vector<Choice> Choices(WORD id, WORD* method = nullptr, std::u16string* funcName = nullptr) {
    CdmSelectInfo* info = cdmCreateSelectItemInfo(printer, finfo, id, nullptr, 0, 0, devmode.data(), printerData.data());
    std::vector<Choice> out;
    EXPECT_NE(info, nullptr) << std::hex << id;
    if (info == nullptr) return out;
    if (method != nullptr) *method = cdmGetSelMethod(info);
    if (funcName != nullptr && cdmGetSelectFuncName(info) != nullptr) *funcName = cdmGetSelectFuncName(info);
    for (int i = 0; i < cdmGetSelectItemNum(info); ++i)
      out.push_back({cdmGetSelectItemName(info, i), static_cast<DWORD>(*cdmGetSelectItemDevData(info, i))});
    // Both ends of the index range are probed for every list: -1 and the count itself must give
    // null.
    EXPECT_EQ(cdmGetSelectItemData(info, -1), nullptr);
    EXPECT_EQ(cdmGetSelectItemData(info, cdmGetSelectItemNum(info)), nullptr);
    EXPECT_EQ(cdmSelectInfoFree(info), 1);
    return out;
  }
};

TEST_F(SelectItemTest, ListsMatchTheModel) {
  WORD method = 0;
  std::u16string name;
  const std::vector<Choice> papers = Choices(0x0008, &method, &name);
  EXPECT_EQ(method, CDM_SEL_LIST);
  EXPECT_EQ(name, u"Paper Size");
  ASSERT_EQ(papers.size(), 4u);
  EXPECT_EQ(papers[0], (Choice{u"A4", 9}));
  EXPECT_EQ(papers[1], (Choice{u"A3", 8}));
  EXPECT_EQ(papers[2], (Choice{u"Letter", 1}));
  EXPECT_EQ(papers[3].value, 256u);
  // rfind with position 0 can match at the start and nowhere else, so this is a prefix test; the
  // rest of the label is left open.
  EXPECT_EQ(papers[3].name.rfind(u"User Defined Size", 0), 0u);

  EXPECT_EQ(Choices(0x000D),
            (std::vector<Choice>{{u"Auto Select", 7}, {u"Tray 1", 257}, {u"Bypass Tray", 258}}));
  EXPECT_EQ(Choices(0x0109), (std::vector<Choice>{{u"Tray 1", 1}, {u"Bypass Tray", 2}}));
  EXPECT_EQ(Choices(0x010E, &method, &name),
            (std::vector<Choice>{{u"Auto Colour", 0}, {u"Greyscale", 1}, {u"Colour", 2}}));
  EXPECT_EQ(name, u"Colour Mode");
  // Copies are a range from the handler: minimum, maximum, step.
  const std::vector<Choice> copies = Choices(0x000C, &method);
  EXPECT_EQ(method, CDM_SEL_RANGE);
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_EQ(copies[0].value, 1u);
  EXPECT_EQ(copies[1].value, 999u);
  EXPECT_EQ(copies[2].value, 1u);
  // A setting the model does not describe has no list.
  EXPECT_EQ(cdmCreateSelectItemInfo(printer, finfo, 0x0185, nullptr, 0, 0, devmode.data(), printerData.data()),
            nullptr);
  EXPECT_EQ(cdmGetSelectItemNum(nullptr), -1);
}

TEST_F(SelectItemTest, FaceNamesComeFromTheInstalledFonts) {
  const std::vector<Choice> faces = Choices(0x0131);
  ASSERT_FALSE(faces.empty());
  bool arial = false;
  // The other face names vary with the machine, so one known name is looked for and neither order
  // nor count is checked. A font named Arial must be installed.
  for (const Choice& c : faces) arial = arial || c.name == u"Arial";
  EXPECT_TRUE(arial);
}

TEST_F(SelectItemTest, ThePaperListOfTheFormsDatabase) {
  AddForm(u"User Paper 1", 150000, 200000);
  // Form sizes are in thousandths of a millimetre: 100000 by 150000 is 10 by 15 cm.
  AddForm(u"Card 10x15", 100000, 150000);
  UseDme(u"formdb.mode=1");
  Set(0x1451, printerData, 1);
  ASSERT_EQ(PapDat_init(printer, finfo, printerData.data()), PAPDAT_OK);
  const std::vector<Choice> papers = Choices(0x0008);
  WORD count = 0;
  ASSERT_EQ(PapDat_getPaperNum(finfo, &count, PAPDAT_COUNT_ALL), PAPDAT_OK);
  // The expected count is asked of the paper data itself, so the test holds however many papers
  // come before the two added forms.
  ASSERT_EQ(papers.size(), count);
  EXPECT_EQ(papers.back().name, u"Card 10x15");
  EXPECT_GE(papers.back().value, 512u);
}

TEST(StampColourTest, SelectorsAndPositions) {
  COLORREF c = 0;
  ASSERT_EQ(cdmStampColorGet(4, &c, -1), 1);
  EXPECT_EQ(c, RGB(99, 137, 101));
  ASSERT_EQ(cdmStampColorGet(0, &c, 0), 1);
  // A COLORREF keeps red in its lowest byte, so 0x000033FF is red 255, green 51, blue 0.
  EXPECT_EQ(c, 0x000033FFu);
  ASSERT_EQ(cdmStampColorGet(0, &c, 6), 1);
  // The variable held 0x33FF before the call, so zero here shows that black was really written.
  EXPECT_EQ(c, 0u);
  // Selector 8 is in the table, at position 7, which has no colour.
  EXPECT_EQ(cdmStampColorGet(8, &c, -1), 0);
  EXPECT_EQ(cdmStampColorGet(9, &c, -1), 0);
  EXPECT_EQ(cdmStampColorGet(0, &c, 7), 0);
}

TEST(ConvertStrTest, ValuesAsText) {
  const SHORT minus = -12;
  const WORD word = 65535;
  const BYTE byte = 200;
  const DWORD dword = 4000000000u;
  const WCHAR* text = u"Name";
  struct Case {
    WORD type;
    const void* value;
    const char16_t* expected;
  } cases[] = {{2, &minus, u"-12"}, {3, &word, u"65535"}, {8, &byte, u"200"}, {5, &dword, u"4000000000"},
               {6, &text, u"Name"}};
  for (const Case& c : cases) {
    WCHAR* out = cdmDmConvertStr(c.type, c.value);
    ASSERT_NE(out, nullptr) << c.type;
    EXPECT_EQ(std::u16string(out), c.expected);
    GlobalFree(out);
  }
  EXPECT_EQ(cdmDmConvertStr(9, &word), nullptr);
}

// A 16 x 16 icon DIB: the header with twice the height, the colour table, the
// colour rows and the AND mask (one 32-bit word a row).
std::vector<BYTE> IconDib(WORD bits, DWORD used) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 16;
  h.biHeight = 32;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biClrUsed = used;
  const WORD colours = cdmDIBNumColors(&h);
  // Rows are padded to 32 bits. With 8 bits and no used count this is 40 + 256 * 4 + 16 * 16 + 64
  // = 1384 bytes; with 4 bits it is 40 + 64 + 128 + 64 = 296.
  std::vector<BYTE> dib(sizeof h + colours * 4 + ((16 * bits + 31) / 32) * 4 * 16 + 4 * 16, 0);
  std::memcpy(dib.data(), &h, sizeof h);
  // The first byte of a colour entry is blue, so the table becomes a ramp of distinct blues.
  for (WORD i = 0; i < colours; ++i) dib[sizeof h + 4 * i] = static_cast<BYTE>(i);
  return dib;
}

TEST(SelectItemIconTest, IconsAndTheirPalettes) {
  // The temporary vector lives until the end of the full expression, so the pointer stays valid
  // during the call.
  EXPECT_EQ(cdmDIBNumColors(reinterpret_cast<const BITMAPINFOHEADER*>(IconDib(4, 0).data())), 16);
  EXPECT_EQ(cdmDIBNumColors(reinterpret_cast<const BITMAPINFOHEADER*>(IconDib(8, 20).data())), 20);
  HICON icon = nullptr;
  HPALETTE palette = nullptr;
  std::vector<BYTE> four = IconDib(4, 0);
  ASSERT_EQ(cdmCreateSelectItemIcon(nullptr, four.data(), static_cast<DWORD>(four.size()), &icon, &palette), 1);
  EXPECT_NE(icon, nullptr);
  EXPECT_EQ(palette, nullptr);  // a 16-colour picture needs no palette
  DestroyIcon(icon);
  std::vector<BYTE> eight = IconDib(8, 0);
  ASSERT_EQ(cdmCreateSelectItemIcon(nullptr, eight.data(), static_cast<DWORD>(eight.size()), &icon, &palette), 1);
  EXPECT_NE(palette, nullptr);
  DestroyIcon(icon);
  DeleteObject(palette);
  // Bytes that end before the mask make no icon.
  EXPECT_EQ(cdmCreateSelectItemIcon(nullptr, eight.data(), static_cast<DWORD>(eight.size() - 1), &icon, &palette), 0);
  // The variable still held the handle destroyed above, so null shows that a failed call clears
  // its output.
  EXPECT_EQ(icon, nullptr);
}

TEST(SkipArrayTest, EntriesAndFlags) {
  CdmSkipArray* skip = cdmNewSkipArray();
  ASSERT_NE(skip, nullptr);
  WORD id = 0;
  EXPECT_EQ(cdmIsSkipFlagOffAll(skip, &id), 1);
  EXPECT_EQ(cdmSkipAddID(skip, 0x0010, 1), 1);
  EXPECT_EQ(cdmIsSkipFlagOffAll(skip, &id), 0);
  EXPECT_EQ(id, 0x0010);
  cdmInitSkipFlag(skip);
  EXPECT_EQ(cdmIsSkipFlagOffAll(skip, &id), 1);
  // Clearing the flags keeps the entries: the ID is still found, and this lookup sets its flag
  // again.
  EXPECT_NE(cdmFindSkipDataByDdmID(skip, 0x0010, TRUE), nullptr);
  EXPECT_EQ(cdmIsSkipFlagOffAll(skip, &id), 0);
  // 0x0010 already takes one slot, so 99 more IDs, 0x1001 to 0x1063, fill the 100 entries and the
  // next one is refused.
  for (WORD i = 1; i < CDM_SKIP_ENTRIES; ++i) ASSERT_EQ(cdmSkipAddID(skip, static_cast<WORD>(0x1000 + i), 0), 1);
  EXPECT_EQ(cdmSkipAddID(skip, 0x2000, 0), 0);
  cdmFreeSkipArray(skip);
}

TEST_F(SelectItemTest, TheDefaultPassStepsOverASettingReportedTwice) {
  CdmSkipArray* skip = cdmNewSkipArray();
  // This variable and the skip array must be the same ones in all the calls below: a repeat is
  // recognised by comparing with the ID the previous call left here.
  WORD last = 0;
  WORD* changed = nullptr;
  EXPECT_EQ(cdmAllDataConstUpdate(nullptr, printer, finfo, devmode.data(), printerData.data(), &changed, nullptr,
                                  skip, &last),
            1);
  EXPECT_EQ(changed, nullptr);

  // Duplex from the bypass tray: rule 7/1 names both settings.
  Set(0x0010, devmode, 2);
  Set(0x000D, devmode, 258);
  ASSERT_EQ(cdmAllDataConstUpdate(nullptr, printer, finfo, devmode.data(), printerData.data(), &changed, nullptr,
                                  skip, &last),
            2);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed[0], 0x000D);
  EXPECT_EQ(changed[1], 0x0010);
  // The list ends with a zero ID.
  EXPECT_EQ(changed[2], 0);
  GlobalFree(changed);
  // The ID kept for the next call is 0x0010, although the list begins with 0x000D.
  EXPECT_EQ(last, 0x0010);
  // The caller did not settle it: the second report in a row enters the skip list...
  ASSERT_EQ(cdmAllDataConstUpdate(nullptr, printer, finfo, devmode.data(), printerData.data(), &changed, nullptr,
                                  skip, &last),
            2);
  GlobalFree(changed);
  EXPECT_NE(cdmFindSkipDataByDdmID(skip, 0x0010, FALSE), nullptr);
  // ...and the next pass steps over it.
  EXPECT_EQ(cdmAllDataConstUpdate(nullptr, printer, finfo, devmode.data(), printerData.data(), &changed, nullptr,
                                  skip, &last),
            1);
  cdmFreeSkipArray(skip);
}

TEST_F(SelectItemTest, TheDefaultPassGivesUpAfterAHundredReruns) {
  Set(0x0010, devmode, 2);
  Set(0x000D, devmode, 258);
  CdmSkipArray* skip = cdmNewSkipArray();
  int rc = 2;
  int passes = 0;
  // The limit of 1000 keeps a broken pass counter from hanging the test.
  while (rc == 2 && passes < 1000) {
    // Two settings that take turns: the last ID never repeats.
    WORD last = 0;
    WORD* changed = nullptr;
    rc = cdmAllDataConstUpdate(nullptr, printer, finfo, devmode.data(), printerData.data(), &changed, nullptr, skip,
                               &last);
    if (changed != nullptr) GlobalFree(changed);
    ++passes;
  }
  EXPECT_EQ(rc, -1);
  // The count lives in the skip array, so one array serves the whole loop. The first 100 calls
  // return 2 and the 101st returns -1, which makes 101.
  EXPECT_EQ(passes, CDM_SKIP_MAX_PASSES + 1);
  cdmFreeSkipArray(skip);
}

}  // namespace

namespace {

// The user's stamps of a printer with a per-user store.
class StampTest : public StoresSampleTest {
 protected:
  void SetUp() override {
    StoresSampleTest::SetUp();
    // The buffers start zeroed and get their defaults here, after the base fixture has prepared
    // the printer, so each test starts from a complete default state.
    ASSERT_EQ(cdm_SetDefaultDevmode(finfo, devmode.data(), devmode.size(), printerData.data(), u"ZEKOR Test Printer"),
              1);
  }
  std::vector<BYTE> devmode = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
  std::vector<BYTE> printerData = std::vector<BYTE>(KVTDM_PRINTERDATA_SIZE, 0);
};

TEST_F(StampTest, StampNamesFromTheUsersStore) {
  DWORD count = 0, size = 0;
  // The first call has no buffer and fetches the count and the size; the second fills the names.
  const int status = qzStamp_GetStampList(printer, nullptr, &count, &size, finfo);
  ASSERT_TRUE(status == QZSTAMP_OK || status == QZSTAMP_NO_STORE) << status;
  // The size is in bytes, so half of it is the number of characters. The extra element keeps the
  // buffer non-empty and zero-ended even when the size is 0.
  std::vector<WCHAR> names(size / 2 + 1);
  qzStamp_GetStampList(printer, names.data(), &count, &size, finfo);
  CdmSelectInfo* info = cdmCreateSelectItemInfo(printer, finfo, 0x012A, nullptr, 0, 0, devmode.data(), printerData.data());
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(cdmGetSelectItemNum(info), static_cast<int>(count) + 1);  // the first choice is "no stamp"
  EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(*cdmGetSelectItemDevData(info, 0))), u"");
  // The names lie one after another, each with its own terminator, so the length plus one leads to
  // the next. Name i is compared with choice i + 1, because choice 0 is the added one.
  const WCHAR* n = names.data();
  for (DWORD i = 0; i < count; ++i, n += lstrlenW(n) + 1)
    EXPECT_EQ(std::u16string(cdmGetSelectItemName(info, static_cast<int>(i) + 1)), std::u16string(n));
  cdmSelectInfoFree(info);
}

TEST_F(StampTest, TheRegistrationAndDeletionButtons) {
  ConstData* data = const_AllocConstData();
  // The result block is shared by all checks, so it is cleared first; otherwise an action left by
  // an earlier check could be read as the new result.
  auto check = [&](WORD id) {
    cnstUtil_ClearConstInfo(data);
    EXPECT_EQ(const_UpdateConstDataX(0, printer, finfo, devmode.data(), printerData.data(), nullptr, id, 0, nullptr,
                                     data, nullptr, 0),
              0);
    return data->action;
  };
  DWORD stored = 0;
  ASSERT_EQ(qzStamp_GetEntryNum(printer, &stored, finfo), QZSTAMP_OK);
  // The expected action depends on how full the user's store is: 8 at the limit, 0 below it.
  EXPECT_EQ(check(CNST_FUNC_STAMP_REGISTER), stored >= STAMP_MAX_ENTRIES ? 8 : 0);
  // Deleting needs a stamp text naming a stored stamp that is no built-in one.
  EXPECT_EQ(check(CNST_FUNC_STAMP_DELETE), 1);
  // A poster layout dims both.
  DWORD poster = 1;
  // The check reads the fixture's buffer, so this change takes effect at the next call, and the
  // register result goes from 0 or 8 to 1.
  ASSERT_EQ(cdm_PutNumber(0x0141, devmode.data(), devmode.size(), nullptr, poster), 1);
  EXPECT_EQ(check(CNST_FUNC_STAMP_REGISTER), 1);
  const_FreeConstData(data);
}

}  // namespace
