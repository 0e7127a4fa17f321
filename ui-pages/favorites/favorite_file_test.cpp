// The favourites file: what the writer puts in a file (only what differs from
// favourite 1, no mailbox password, margins only with their switch on), a
// write and read back of names, comments and margins, and crafted files that
// the reader refuses (the store as it was) or whose sections it passes over.
#include "ui-pages/favorites/favorite_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/favorites/favorite_store.h"
#include "core/settings/ddm_value.h"
#include "core/settings/qzlib_settings.h"
#include "core/stores/ppmgn.h"
#include "core/testing/ddd_model_support.h"
#include "core/testing/driver_resources.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/fault.h"
#include "platform/system/profile.h"

namespace {

// Drives the favourites-file writer and reader against a sample printer's per-user store, and one
// margin parser without any store. Each fixture test starts with favourite 1 saved and an order
// list holding just that number. From there a file comes either from write(), which saves
// favourite 3 and exports it, or from text built on header(); read() then offers it to the reader
// as a new favourite. Results are judged by the returned devmode and texts, by whether number 2
// now exists, and by its margin count, so a refusal has to show in the store as well as in the
// return value.
constexpr DWORD kMax = 8;
constexpr WCHAR kPath[] = u"C:\\Fav\\one.ini";

// The character tables of the text rules: printable ASCII and CR LF.
const std::map<UINT, std::u16string> kStrings = {
    {9235, u"30, 39, 41, 5A, 61, 7A"}, {9220, u"20, 2F, 3A, 40, 5B, 60, 7B, 7E"},
    {9221, u"A1, DF"},                 {9222, u"81, 40, 9F, FC"},
    {9231, u"0A, 0A, 0D, 0D"},
};

using Devmode = std::vector<BYTE>;

// The call fills the buffer with names each ended by a NUL and closes the list with one more, so
// the walk steps over a name plus its terminator and stops at an empty string. "Header" advances
// it by 7. The zeroed buffer makes a file without sections give an empty vector.
std::vector<std::u16string> sections(LPCWSTR path)
{
  std::vector<WCHAR> buf(4096, 0);
  GetPrivateProfileSectionNamesW(buf.data(), 4096, path);
  std::vector<std::u16string> out;
  for (const WCHAR* s = buf.data(); *s; s += std::char_traits<char16_t>::length(s) + 1) out.emplace_back(s);
  return out;
}

// Sections carry the public ID in decimal, not the internal ID the tests use, so a lookup by ddmId
// has to go through this conversion first. Copying char by char to UTF-16 is enough because the
// text holds digits alone.
std::u16string dmaSection(WORD ddmId)
{
  WORD dma = 0;
  EXPECT_TRUE(qzLib_ConvertFuncIDtoDmaID(ddmId, &dma)) << std::hex << ddmId;
  const std::string s = std::to_string(dma);
  return std::u16string(s.begin(), s.end());
}

// A failed read is reported with EXPECT because gtest's ASSERT macros need a function returning
// void; the test then goes on with whatever value holds, 0 unless the call changed it.
DWORD number(const Devmode& dm, WORD id)
{
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  EXPECT_EQ(ddm_GetValue(id, dm.data(), nullptr, &type, &size, &value), 0) << std::hex << id;
  return static_cast<DWORD>(value);
}

// For a text setting the value slot carries a pointer to the characters, not the characters. They
// are copied into a string at once, so the result does not depend on dm staying unchanged; a null
// pointer reads as empty text.
std::u16string text(const Devmode& dm, WORD id)
{
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  EXPECT_EQ(ddm_GetValue(id, dm.data(), nullptr, &type, &size, &value), 0) << std::hex << id;
  return value ? std::u16string(reinterpret_cast<const WCHAR*>(value)) : std::u16string();
}

// The setting's own type is found by reading it, and its size is then taken from dma_GetDataSize,
// so callers give an ID and a number only. A failing ASSERT leaves this helper but not the calling
// test, which would go on with the old value.
void setNumber(Devmode& dm, WORD id, DWORD v)
{
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR old = 0;
  ASSERT_EQ(ddm_GetValue(id, dm.data(), nullptr, &type, &size, &old), 0);
  ASSERT_TRUE(dma_GetDataSize(id, type, &size));
  ASSERT_EQ(ddm_SetValue(id, dm.data(), nullptr, type, size, &v), 0) << std::hex << id;
}

// Type 6 is passed as the address of a pointer to the text, with the size in bytes including the
// terminator: "1234" gives (4 + 1) * 2 = 10.
void setText(Devmode& dm, WORD id, const std::u16string& t)
{
  const WCHAR* p = t.c_str();
  ASSERT_EQ(ddm_SetValue(id, dm.data(), nullptr, 6, static_cast<DWORD>((t.size() + 1) * 2), &p), 0);
}

class FavoriteFile : public StoresSampleTest {
 protected:
  // The order matters: the base class comes first because printer, finfo and root are used below,
  // and current must be filled before it is saved as favourite 1. That makes current and favourite
  // 1 equal, so a test's changes to a copy of current are exactly what the writer should find
  // different.
  void SetUp() override
  {
    StoresSampleTest::SetUp();
    resources = std::make_unique<ZkTestDriverResources>(kStrings);
    ASSERT_EQ(cdm_SetDefaultDevmode(finfo, current.data(), current.size(), nullptr, u"ZEKOR Test Printer"), 1);
    const DWORD flag = 1;
    ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 1, current.data(), u"Default", u"", &flag));
    const WORD list[kMax] = {1, 0};
    ASSERT_TRUE(SaveCurrentUserUserInfo(printer, finfo, list, kMax));
    ASSERT_TRUE(root.write_file(u"C:\\Fav\\.keep", ""));
  }
  // The resources are released by hand before the base class tears down, in reverse of SetUp; left
  // to the unique_ptr they would outlive that step.
  void TearDown() override
  {
    resources.reset();
    StoresSampleTest::TearDown();
  }
  // Saves favourite 3 from dm with margins when given, and writes it out.
  bool write(const Devmode& dm, const std::u16string& comment, const std::vector<std::pair<std::u16string, DWORD>>&
                                                                     margins = {})
  {
    const DWORD flag = 1;
    EXPECT_TRUE(SaveCurrentUserUserSel(printer, finfo, 3, dm.data(), u"Mine", comment.c_str(), &flag));
    // Each paper gets four consecutive numbers, so a mixed-up side shows: base 10 stores 10, 11,
    // 12, 13. They are filed under the favourite's 0x0007 value, and a reader of the store must
    // ask with the same value.
    for (const auto& [paper, base] : margins) {
      const DWORD m[4] = {base, base + 1, base + 2, base + 3};
      EXPECT_TRUE(SaveCurrentUserUserSelPpMgnbyPaperID(printer, finfo, 3, static_cast<int>(number(dm, 0x0007)),
                                                       paper.c_str(), m));
    }
    // The number of papers is stored apart from the margins themselves and has to be saved to
    // match them.
    if (!margins.empty()) {
      EXPECT_TRUE(SaveCurrentUserUserSelPpMgnNum(printer, finfo, 3, static_cast<DWORD>(margins.size())));
    }
    return local_saveUserSelFile(printer, finfo, dm.data(), current.data(), 3, u"Mine", comment.c_str(), kPath, kMax);
  }
  struct Read {
    BOOL ok = FALSE;
    Devmode dm = Devmode(KVTDM_FULL_SIZE, 0);
    WCHAR name[FAVFILE_NAME_CHARS] = {};
    WCHAR comment[FAVFILE_COMMENT_CHARS] = {};
    DWORD number = 0;
  };
  Read read(LPCWSTR path = kPath)
  {
    Read r;
    // With 1 and 3 taken the smallest free number is 2, which is the slot the tests inspect. 3 is
    // listed whether or not write() has saved it, so crafted files land in the same place.
    const WORD used[kMax] = {1, 3, 0};
    r.ok = local_CheckUserSelFile(printer, finfo, current.data(), nullptr, used, kMax, path, r.dm.data(), r.name,
                                  r.comment, &r.number);
    return r;
  }
  // Existence is judged by whether a full load succeeds; the name, comment and flag are not asked
  // for and the loaded devmode is dropped.
  bool slotExists(DWORD n)
  {
    Devmode dm(KVTDM_FULL_SIZE, 0);
    return LoadCurrentUserUserSel(printer, finfo, current.data(), nullptr, n, dm.data(), nullptr, 0, nullptr, 0,
                                  nullptr, kMax);
  }
  std::unique_ptr<ZkTestDriverResources> resources;
  Devmode current = Devmode(KVTDM_FULL_SIZE, 0);
};

TEST_F(FavoriteFile, FavouriteEqualToTheDefaultGivesOnlyHeaderAndComment)
{
  ASSERT_TRUE(write(current, u"plain"));
  EXPECT_EQ(sections(kPath), (std::vector<std::u16string>{u"Header", u"Sel Comment"}));
  WCHAR v[64] = {};
  GetPrivateProfileStringW(u"Header", u"FavoriteFileVersion", u"", v, 64, kPath);
  EXPECT_EQ(std::u16string(v), u"100");
  GetPrivateProfileStringW(u"Header", u"Sel Name", u"", v, 64, kPath);
  EXPECT_EQ(std::u16string(v), u"Mine");
}

TEST_F(FavoriteFile, WritesWhatDiffersButNoPasswordNorBookkeeping)
{
  Devmode dm = current;
  setNumber(dm, 0x0007, 2);
  setText(dm, 0x01B4, u"1234");
  setText(dm, 0x0176, u"QZF1.tmp");
  ASSERT_TRUE(write(dm, u""));
  const auto s = sections(kPath);
  // Three sections are Header, Sel Comment and the one for 0x0007. The exact count is what proves
  // that the changed 0x01B4 and 0x0176 were left out; finding 0x0007 alone would not.
  EXPECT_EQ(s.size(), 3u);
  EXPECT_NE(std::find(s.begin(), s.end(), dmaSection(0x0007)), s.end());
  WCHAR v[64] = {};
  GetPrivateProfileStringW(dmaSection(0x0007).c_str(), u"Data", u"", v, 64, kPath);
  EXPECT_EQ(std::u16string(v), u"2");
}

TEST_F(FavoriteFile, RoundTripKeepsSettingsNameCommentAndMargins)
{
  // A profile line holds no line break: a lone LF comes back as CR LF.
  struct Case {
    std::u16string comment;
    bool margins;
    std::u16string back;
  } cases[] = {
      {u"", false, u""},
      {u"one line", true, u"one line"},
      {u"first\r\nsecond\r\n\r\nfourth", false, u"first\r\nsecond\r\n\r\nfourth"},
      {u"lone\nfeed", true, u"lone\r\nfeed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.comment.begin(), c.comment.end()));
    Devmode dm = current;
    setNumber(dm, 0x0007, 2);
    setNumber(dm, 0x0183, c.margins ? 1 : 0);
    // Margins are saved for favourite 3 in every case, so only the 0x0183 switch set above decides
    // whether they reach the file.
    ASSERT_TRUE(write(dm, c.comment, {{u"262", 10}, {u"9", 70}}));
    const auto s = sections(kPath);
    EXPECT_EQ(std::find(s.begin(), s.end(), u"Paper Margin") != s.end(), c.margins);
    Read r = read();
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.number, 2u);
    EXPECT_EQ(std::u16string(r.name), u"Mine");
    EXPECT_EQ(std::u16string(r.comment), c.back);
    EXPECT_EQ(number(r.dm, 0x0007), 2u);
    EXPECT_EQ(text(r.dm, 0x0001), text(current, 0x0001));
    EXPECT_TRUE(slotExists(2));
    // Number 2 is not removed between cases and is filled again each time. The third case
    // therefore also demands that the two papers stored by the second are gone, since it expects a
    // count of 0.
    EXPECT_EQ(GetCurrentUserUserSelPpMgnNum(printer, finfo, 2), c.margins ? 2u : 0u);
    if (c.margins) {
      HKEY key = nullptr;
      ASSERT_TRUE(OpenCurrentUserUserSelPpMgn(printer, finfo, &key, 2));
      DWORD m[4] = {};
      EXPECT_TRUE(GetCurrentUserUserSelPpMgnbyPaperID(0, key, u"262", 2, m));
      RegCloseKey(key);
      EXPECT_EQ(m[0], 10u);
      EXPECT_EQ(m[3], 13u);
    }
    // The order list is the dialog's to save.
    WORD list[kMax] = {};
    ASSERT_TRUE(LoadCurrentUserUserInfo(printer, finfo, list, kMax));
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 0);
  }
}

// Size=1 with an empty String1 is an empty comment: no bytes plus the terminator. The text ends
// with a line break, so callers can append another section directly.
std::string header(const std::string& name = "Mine", const std::string& model = "")
{
  return "[Header]\r\nModel Name=" + model + "\r\nDRVVersion=1\r\nDDMVersion=1\r\nFavoriteFileVersion=100\r\n"
         "Sel Name=" + name + "\r\n[Sel Comment]\r\nSize=1\r\nString1=\r\nNum=1\r\n";
}

TEST_F(FavoriteFile, CraftedFilesAreRefusedAndLeaveTheStoreAlone)
{
  const std::u16string model16 = text(current, 0x0103);
  const std::string model(model16.begin(), model16.end());
  // A model name without small letters equals its upper-case form and would match, so the table
  // adds an "x" in that case to keep the names different.
  std::string upper = model;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  std::string orient;
  {
    const std::u16string s = dmaSection(0x0007);
    orient = std::string(s.begin(), s.end());
  }
  // Several cases sit just past a limit: a 33-letter name where 32 fit, Num=3 against Size=2,
  // Data=2x with a letter after a valid digit, or a margin line lacking its B part.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"model in other letter case", header("Mine", upper == model ? model + "x" : upper)},
      {"no model", "[Header]\r\nDRVVersion=1\r\nDDMVersion=1\r\nSel Name=Mine\r\n[Sel Comment]\r\nSize=1\r\n"
                   "String1=\r\nNum=1\r\n"},
      {"empty name", header("", model)},
      {"name too long", header(std::string(33, 'a'), model)},
      {"name outside the rules", header("bad\x7f", model)},
      {"comment size 4294967295",
       "[Header]\r\nModel Name=" + model + "\r\nDRVVersion=1\r\nDDMVersion=1\r\nSel Name=Mine\r\n[Sel Comment]\r\n"
       "Size=4294967295\r\nString1=x\r\nNum=1\r\n"},
      {"comment num above size",
       "[Header]\r\nModel Name=" + model + "\r\nDRVVersion=1\r\nDDMVersion=1\r\nSel Name=Mine\r\n[Sel Comment]\r\n"
       "Size=2\r\nString1=x\r\nNum=3\r\n"},
      {"64-digit version",
       "[Header]\r\nModel Name=" + model + "\r\nDRVVersion=" + std::string(64, '9') +
           "\r\nDDMVersion=1\r\nSel Name=Mine\r\n[Sel Comment]\r\nSize=1\r\nString1=\r\nNum=1\r\n"},
      {"version not a number", header("Mine", model) + "[" + orient + "]\r\nData=2x\r\n"},
      {"64-digit value", header("Mine", model) + "[" + orient + "]\r\nData=" + std::string(64, '1') + "\r\n"},
      {"value out of range", header("Mine", model) + "[" + orient + "]\r\nData=7\r\n"},
      {"negative word", header("Mine", model) + "[" + orient + "]\r\nData=-1\r\n"},
      {"section not a number", header("Mine", model) + "[orientation]\r\nData=1\r\n"},
      {"unknown DMA ID", header("Mine", model) + "[65000]\r\nData=1\r\n"},
      {"margin without =", header("Mine", model) + "[Paper Margin]\r\n262\r\n"},
      {"margin without letter", header("Mine", model) + "[Paper Margin]\r\n262=L1,R2,T3\r\n"},
      {"margin not a number", header("Mine", model) + "[Paper Margin]\r\n262=L1,Rx,T3,B4\r\n"},
      {"margin key not a paper", header("Mine", model) + "[Paper Margin]\r\nNum=L1,R2,T3,B4\r\n"},
      {"margin too long", header("Mine", model) + "[Paper Margin]\r\n262=L1,R2,T3,B4" + std::string(300, ' ') +
                              "x\r\n"},
  };
  // Nothing clears number 2 between cases, so one file wrongly accepted makes the later cases fail
  // too; look at the first reported one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(root.write_file(u"C:\\Fav\\bad.ini", c.file));
    EXPECT_FALSE(read(u"C:\\Fav\\bad.ini").ok);
    EXPECT_FALSE(slotExists(2));
    EXPECT_EQ(GetCurrentUserUserSelPpMgnNum(printer, finfo, 2), 0u);
  }
}

TEST_F(FavoriteFile, SectionsTheWriterNeverWritesArePassedOver)
{
  const std::u16string model16 = text(current, 0x0103);
  const std::string model(model16.begin(), model16.end());
  auto sec = [](WORD id) {
    const std::u16string s = dmaSection(id);
    return std::string(s.begin(), s.end());
  };
  // The 0x0007 section follows two that are passed over, so its value arriving shows that reading
  // goes on after them. Size=6 is the five bytes of "x.tmp" plus the terminator.
  std::string file = header("Mine", model) + "[" + sec(0x0176) + "]\r\nSize=6\r\nString1=x.tmp\r\nNum=1\r\n" + "[" +
                     sec(0x01BA) + "]\r\nData=5\r\n" + "[" + sec(0x0007) + "]\r\nData=2\r\n";
  WORD pdDma = 0;
  if (qzLib_ConvertFuncIDtoDmaID(0x1101, &pdDma)) file += "[" + std::to_string(pdDma) + "]\r\nData=1\r\n";
  ASSERT_TRUE(root.write_file(u"C:\\Fav\\skip.ini", file));
  Read r = read(u"C:\\Fav\\skip.ini");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(number(r.dm, 0x0007), 2u);
  EXPECT_EQ(text(r.dm, 0x0176), text(current, 0x0176));
  EXPECT_EQ(number(r.dm, 0x01BA), number(current, 0x01BA));
}

// A number ends at the terminator or at the end of the text, as B4 does. Refused are a letter with
// no digits, a value beyond signed 32 bits and a letter that is absent.
TEST(FavoriteFileMargin, ValueAfterItsLetter)
{
  LONG v = 0;
  EXPECT_TRUE(local_CheckFilePaperMarginValue(u"L1,R-2,T30,B4", u'R', u',', &v));
  EXPECT_EQ(v, -2);
  EXPECT_TRUE(local_CheckFilePaperMarginValue(u"L1,R-2,T30,B4", u'B', u',', &v));
  EXPECT_EQ(v, 4);
  EXPECT_FALSE(local_CheckFilePaperMarginValue(u"L1,R,T30,B4", u'R', u',', &v));
  EXPECT_FALSE(local_CheckFilePaperMarginValue(u"L99999999999,R1", u'L', u',', &v));
  EXPECT_FALSE(local_CheckFilePaperMarginValue(u"L1", u'T', u',', &v));
}

}  // namespace

namespace {

// Layout 20482 numbered the bit flags 0x0501.. as their DDM IDs; the current
// numbers put printer-data settings there.
TEST_F(FavoriteFile, OlderLayoutMapsThroughItsOwnTable)
{
  const std::u16string model16 = text(current, 0x0103);
  const std::string model(model16.begin(), model16.end());
  // The opposite of the current value is used so that a section that took effect can be told from
  // one passed over, whatever the default is.
  const DWORD flipped = number(current, 0x0501) ? 0 : 1;
  for (const char* layout : {"20482", "1"}) {
    SCOPED_TRACE(layout);
    std::string file = header("Mine", model);
    file.replace(file.find("DDMVersion=1"), 12, std::string("DDMVersion=") + layout);
    // 1281 is 0x0501 in decimal. Under layout 20482 it reaches setting 0x0501 and flips it; under
    // layout 1 the favourite keeps the current value.
    file += "[1281]\r\nData=" + std::to_string(flipped) + "\r\n";
    ASSERT_TRUE(root.write_file(u"C:\\Fav\\old.ini", file));
    Read r = read(u"C:\\Fav\\old.ini");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(number(r.dm, 0x0501), std::string(layout) == "20482" ? flipped : number(current, 0x0501));
    EXPECT_EQ(number(r.dm, 0x0101), static_cast<DWORD>(std::stoul(layout)));
  }
}

}  // namespace

namespace {

// A margin that cannot be stored after the favourite was: nothing stays.
TEST_F(FavoriteFile, AFailedStoreLeavesNoFavouriteBehind)
{
  Devmode dm = current;
  // With the switch off the file would hold no margins, and the fault below would have no margin
  // write to hit.
  setNumber(dm, 0x0183, 1);
  ASSERT_TRUE(write(dm, u"c", {{u"262", 10}}));
  // The favourite's four values pass, its first margin fails.
  zk_fault_set("RegSetValueExW", ERROR_WRITE_FAULT, 1, 4);
  EXPECT_FALSE(read().ok);
  zk_fault_clear();
  EXPECT_FALSE(slotExists(2));
  EXPECT_EQ(GetCurrentUserUserSelPpMgnNum(printer, finfo, 2), 0u);
  // The same file is accepted once the fault is cleared, so the refusal came from the failed write
  // and not from the file's content.
  EXPECT_TRUE(read().ok);
}

}  // namespace
