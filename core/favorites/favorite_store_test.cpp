// Favourites in the per-user key: the index and its lowest free number, the
// built-in favourites made from the device description, saving and loading
// (a favourite of another model: the user's own is not offered, a built-in
// one makes this model's built-in favourites anew and the user's own keep
// their places), and a fresh process that reads them back.
#include "core/favorites/favorite_store.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/devmode/cdm_devmode.h"
#include "core/devmode/kvtdevmode.h"
#include "core/settings/ddm_value.h"
#include "core/stores/curuser.h"
#include "core/testing/ddd_model_support.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/unicode.h"
#include "platform/testing/spawn_self.h"

namespace {

using List = std::vector<WORD>;
// Number of places in the index used by these tests. The stored list has a fixed length chosen by
// the caller, so saving, loading and comparing must agree on this value.
constexpr DWORD kMax = 8;

// Reads one numeric setting of a devmode. The expectation is not fatal: on failure the item number
// is printed in hexadecimal and value is returned as it stands, 0 if the call wrote nothing.
DWORD number(WORD id, const std::vector<BYTE>& devmode)
{
  WORD type = 0;
  DWORD size = 0;
  DWORD_PTR value = 0;
  EXPECT_EQ(ddm_GetValue(id, devmode.data(), nullptr, &type, &size, &value), 0) << std::hex << id;
  return static_cast<DWORD>(value);
}

// Changes the model a devmode was saved for, which is what makes a stored favourite foreign to the
// current one.
void setModel(std::vector<BYTE>& devmode, const std::u16string& model)
{
  // ddm_SetValue is given the address of this pointer, not the text itself. The size is in bytes
  // with the terminator: "ZK C9000 Other" has 14 characters, so (14 + 1) * 2 = 30.
  const WCHAR* p = model.c_str();
  ASSERT_EQ(ddm_SetValue(0x0103, devmode.data(), nullptr, 6, static_cast<DWORD>((model.size() + 1) * 2), &p), 0);
}

// Gives each test a default devmode for the sample model in current, and short ways to read the
// index and a whole favourite through the base fixture's printer and finfo.
class Favourites : public StoresSampleTest {
 protected:
  void SetUp() override
  {
    // Must come first, since the next line already uses the finfo set up by the base class.
    StoresSampleTest::SetUp();
    ASSERT_EQ(cdm_SetDefaultDevmode(finfo, current.data(), current.size(), nullptr, u"ZK C5500 Colour"), 1);
  }
  List index()
  {
    // 0xEEEE is none of the expected entries, so a place that the load leaves unwritten shows up
    // in the comparison instead of passing for an ending 0.
    List list(kMax, 0xEEEE);
    EXPECT_TRUE(LoadCurrentUserUserInfo(printer, finfo, list.data(), kMax));
    return list;
  }
  struct Loaded {
    std::vector<BYTE> devmode = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
    std::u16string name, comment;
    // Starts at a value that no test stores, so a flag that was not loaded cannot pass for 0, a
    // built-in favourite.
    DWORD flag = 0xEE;
  };
  // Asks for every output at once. A favourite saved without a comment therefore fails here,
  // although its other values can be loaded by a call that passes null for the comment.
  bool load(DWORD n, Loaded* out)
  {
    WCHAR name[64] = {};
    WCHAR comment[128] = {};
    const BOOL ok = LoadCurrentUserUserSel(printer, finfo, current.data(), nullptr, n, out->devmode.data(), name, 64,
                                           comment, 128, &out->flag, kMax);
    // The copies are made after a failed load too. The zeroed buffers keep them terminated when
    // nothing was written.
    out->name = name;
    out->comment = comment;
    return ok;
  }
  // The sample with its favourites' select item changed, installed over the printer's.
  void useModel(const std::string& from, const std::string& to)
  {
    const char* src = std::getenv("ZK_SOURCE_DIR");
    std::ifstream in(std::string(src ? src : ".") + "/testdata/models/sample.txt");
    std::ostringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    const std::size_t at = source.find(from);
    // Stops when the sample's wording no longer contains the text to replace; otherwise the test
    // would run on an unchanged description.
    ASSERT_NE(at, std::string::npos);
    source.replace(at, from.size(), to);
    // The old description is closed before the new one is built and opened. finfo then points to
    // the new one, so a pointer kept from before this call must not be used.
    cddd_Close(finfo);
    ASSERT_FALSE(dddTestBuild(source).empty());
    finfo = cddd_Open(printer);
    ASSERT_NE(finfo, nullptr);
  }
  std::vector<BYTE> current = std::vector<BYTE>(KVTDM_FULL_SIZE, 0);
};

TEST(FavouriteIndex, TheLowestFreeNumber)
{
  struct Case {
    List list;
    DWORD max;
    DWORD number;
  } cases[] = {{{1, 2, 4, 0, 0}, 5, 3},        {{1, 2, 3, 4, 5}, 5, FAVORITE_NO_NUMBER},
               {{0, 0, 0}, 3, 1},              {{3, 1, 0, 2}, 4, 2},  // read up to the first 0
               {{2, 3}, 2, 1},                 {{1, 2}, 2, FAVORITE_NO_NUMBER},
               {{1}, 0, FAVORITE_NO_NUMBER}};
  // Whether a number is free depends on 1 .. max, not on how many places are used: {2, 3} fills a
  // list of 2 and still yields 1.
  for (const Case& c : cases) EXPECT_EQ(CreateFavoriteIndex(c.list.data(), c.max), c.number);
  EXPECT_EQ(CreateFavoriteIndex(nullptr, 5), FAVORITE_NO_NUMBER);
}

TEST_F(Favourites, BuiltInFavouritesComeFromTheDeviceDescription)
{
  List list(kMax, 0);
  ASSERT_TRUE(CreateCurrentUserBaseSel(printer, finfo, u"ZK C5500 Colour", list.data(), kMax));
  EXPECT_EQ(list, (List{1, 2, 0, 0, 0, 0, 0, 0}));
  // Reading the index back shows that the list was saved as well as filled in for the caller.
  EXPECT_EQ(index(), list);
  Loaded a, b;
  ASSERT_TRUE(load(1, &a));
  EXPECT_EQ(a.name, u"Colour Duplex");
  EXPECT_EQ(a.comment, u"Colour printing on both sides");
  EXPECT_EQ(a.flag, FAVORITE_FLAG_BUILTIN);
  EXPECT_EQ(number(0x010E, a.devmode), 2u);
  EXPECT_EQ(number(0x0010, a.devmode), 2u);
  ASSERT_TRUE(load(2, &b));
  EXPECT_EQ(b.name, u"Grey\rDraft");  // split at the last carriage return
  EXPECT_EQ(b.comment, u"Greyscale, one side");
  EXPECT_EQ(number(0x010E, b.devmode), 1u);
  // The second favourite has the default devmode's value for this item, hence the comparison with
  // current instead of a fixed number.
  EXPECT_EQ(number(0x0010, b.devmode), number(0x0010, current));

  // Made again, each keeps its number; the user's favourites keep theirs.
  const DWORD mine = 1;
  ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 3, current.data(), u"Mine", u"", &mine));
  // Number 1 is left out on purpose. "Grey\rDraft" is found under 2 and stays there, while "Colour
  // Duplex" is not listed, takes the lowest free number, 1, and goes behind the others.
  list = {3, 2, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(CreateCurrentUserBaseSel(printer, finfo, u"ZK C5500 Colour", list.data(), kMax));
  EXPECT_EQ(list, (List{3, 2, 1, 0, 0, 0, 0, 0}));
  // The result is the favourite's number, not its place: "Mine" stands at place 0 and 3 comes
  // back. The same name with flag 0 finds nothing, because both must match.
  EXPECT_EQ(local_SearchCurrentUserUserSel(printer, finfo, nullptr, list.data(), kMax, u"Mine", 1), 3);
  EXPECT_EQ(local_SearchCurrentUserUserSel(printer, finfo, nullptr, list.data(), kMax, u"Mine", 0), -1);
  EXPECT_EQ(local_SearchCurrentUserUserSel(printer, finfo, nullptr, list.data(), kMax, u"Grey\rDraft", 0), 2);

  // No room for a new one: the favourites saved so far stay.
  List full = {4, 5, 6};
  // By number 1 to 3 would be free, but all three places are taken, so it is the length of the
  // list that stops the call.
  EXPECT_FALSE(CreateCurrentUserBaseSel(printer, finfo, u"ZK C5500 Colour", full.data(), 3));
}

TEST_F(Favourites, ADescriptionWithOnlyTheFirstItemMakesNone)
{
  useModel("  items [40, 41, 42]", "  items [40]");
  List list = {7, 0, 0, 0};
  ASSERT_TRUE(CreateCurrentUserBaseSel(printer, finfo, u"ZK C5500 Colour", list.data(), 4));
  // The test stores no favourite 7, yet its number keeps its place. The list is saved even when no
  // built-in favourite was made, as the read below shows.
  EXPECT_EQ(list, (List{7, 0, 0, 0}));
  List stored(4, 0xEEEE);
  ASSERT_TRUE(LoadCurrentUserUserInfo(printer, finfo, stored.data(), 4));
  EXPECT_EQ(stored, list);
}

TEST_F(Favourites, SavedValuesAreWhatIsGiven)
{
  const DWORD flag = 5;
  ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 1, current.data(), u"Report", nullptr, &flag));
  HKEY key = nullptr;
  WCHAR name[CURUSER_KEY_CCH];
  ASSERT_TRUE(GetCurrentUserPpMgnKey(printer, finfo, name, CURUSER_KEY_CCH));
  std::u16string own(name);
  // The path is derived from another per-user key by cutting its last 12 characters. What remains
  // must end in a backslash for the new path to open, so the 12 depends on how that key's name
  // ends.
  own = own.substr(0, own.size() - 12) + u"Favorite\\UserSel01";
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, own.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  std::vector<std::u16string> values;
  for (DWORD i = 0;; ++i) {
    WCHAR n[64];
    // Set again on each pass, because RegEnumValueW takes the buffer size here and replaces it
    // with the length of the name.
    DWORD chars = 64;
    DWORD type = 0, bytes = 0;
    if (RegEnumValueW(key, i, n, &chars, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) break;
    values.emplace_back(n);
    if (values.back() == u"DEVMODE") {
      EXPECT_EQ(bytes, KVTDM_FULL_SIZE);
    }
    if (values.back() == u"Name") {
      // "Report" and its terminator are 7 characters of 2 bytes.
      EXPECT_EQ(bytes, 14u);
    }
  }
  RegCloseKey(key);
  EXPECT_EQ(values, (std::vector<std::u16string>{u"DEVMODE", u"Name", u"Flag"}));  // no comment given, none written

  Loaded a;
  WCHAR small[6];
  // The other outputs are null and not read, so the short name buffer alone causes the failure.
  EXPECT_FALSE(LoadCurrentUserUserSel(printer, finfo, current.data(), nullptr, 1, nullptr, small, 6, nullptr, 0,
                                      nullptr, kMax));  // "Report" needs 7
  EXPECT_FALSE(load(1, &a));                            // a comment is asked for and there is none
  DWORD loadedFlag = 0;
  ASSERT_TRUE(LoadCurrentUserUserSel(printer, finfo, current.data(), nullptr, 1, a.devmode.data(), nullptr, 0,
                                     nullptr, 0, &loadedFlag, kMax));
  EXPECT_EQ(loadedFlag, 5u);
  // Bringing a devmode that already has the current form up to date must not change a byte.
  EXPECT_EQ(a.devmode, current);
  EXPECT_FALSE(load(9, &a));  // no such favourite
}

TEST_F(Favourites, AUsersFavouriteOfAnotherModelIsNotOffered)
{
  std::vector<BYTE> other = current;
  setModel(other, u"ZK C9000 Other");
  const DWORD flag = 1;
  ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 1, other.data(), u"Theirs", u"x", &flag));
  const List list = {1, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(SaveCurrentUserUserInfo(printer, finfo, list.data(), kMax));
  Loaded a;
  EXPECT_FALSE(load(1, &a));
  // Refusing the favourite has no side effect: with a flag other than 0 nothing is rebuilt and the
  // index stays as saved.
  EXPECT_EQ(index(), list);
}

TEST_F(Favourites, ABuiltInOfAnotherModelRebuildsAndKeepsTheUsersOwn)
{
  // The user's favourite 5, then a built-in favourite of an older model as 1.
  const DWORD mine = 1, builtin = 0;
  ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 5, current.data(), u"Mine", u"my settings", &mine));
  std::vector<BYTE> other = current;
  setModel(other, u"ZK C9000 Other");
  ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 1, other.data(), u"Old built-in", u"old", &builtin));
  ASSERT_TRUE(SaveCurrentUserUserInfo(printer, finfo, List{5, 1, 0, 0, 0, 0, 0, 0}.data(), kMax));

  Loaded a;
  // The rebuild drops the old built-in favourite, which frees number 1. "Colour Duplex" takes it
  // and "Grey\rDraft" gets 2, so the caller asking for 1 receives a favourite of another name than
  // the one stored there before.
  ASSERT_TRUE(load(1, &a));
  EXPECT_EQ(a.name, u"Colour Duplex");
  EXPECT_EQ(a.comment, u"Colour printing on both sides");
  EXPECT_EQ(a.flag, FAVORITE_FLAG_BUILTIN);
  EXPECT_EQ(index(), (List{5, 1, 2, 0, 0, 0, 0, 0}));
  Loaded kept;
  ASSERT_TRUE(load(5, &kept));
  EXPECT_EQ(kept.name, u"Mine");
  EXPECT_EQ(kept.comment, u"my settings");
  EXPECT_EQ(kept.flag, 1u);
}

// ---- A fresh process reads back what was saved ----------------------------------------

bool readBack()
{
  // The child process has no fixture and opens its own handles. Each check is chained to ok, so
  // after a failure the later loads are skipped and the handles are still closed.
  HANDLE printer = storesOpen(u"ZEKOR Test Printer", PRINTER_ALL_ACCESS, false);
  if (!printer) return false;
  Finfo* finfo = cddd_Open(printer);
  std::vector<BYTE> current(KVTDM_FULL_SIZE, 0);
  // Must describe the model the parent used; otherwise loading built-in favourite 2 would make it
  // anew instead of reading what was stored.
  bool ok = finfo && cdm_SetDefaultDevmode(finfo, current.data(), current.size(), nullptr, u"ZK C5500 Colour") == 1;
  List list(kMax, 0);
  ok = ok && LoadCurrentUserUserInfo(printer, finfo, list.data(), kMax) && list == List{3, 1, 2, 0, 0, 0, 0, 0};
  std::vector<BYTE> devmode(KVTDM_FULL_SIZE, 0);
  WCHAR name[64] = {};
  WCHAR comment[64] = {};
  DWORD flag = 0;
  ok = ok && LoadCurrentUserUserSel(printer, finfo, current.data(), nullptr, 3, devmode.data(), name, 64, comment, 64,
                                    &flag, kMax) &&
       std::u16string(name) == u"Mine" && std::u16string(comment) == u"kept" && flag == 7 &&
       number(0x0010, devmode) == 3;
  ok = ok && LoadCurrentUserUserSel(printer, finfo, current.data(), nullptr, 2, devmode.data(), name, 64, comment, 64,
                                    &flag, kMax) &&
       std::u16string(name) == u"Grey\rDraft" && flag == 0 && number(0x010E, devmode) == 1;
  if (finfo) cddd_Close(finfo);
  ClosePrinter(printer);
  return ok;
}

int run_reader()
{
  if (!std::getenv("ZK_FAVOURITES_READER")) return 0;
  // Ends the child with the result as its exit status before main, so the tests do not run a
  // second time in it.
  _exit(readBack() ? 0 : 1);
}
// The initialiser runs before main. Without the environment variable it does nothing and the tests
// run as usual.
const int g_reader = run_reader();

TEST_F(Favourites, AFreshProcessReadsThemBack)
{
  std::vector<BYTE> devmode = current;
  const DWORD duplex = 3;
  ASSERT_EQ(ddm_SetValue(0x0010, devmode.data(), nullptr, 2, 2, &duplex), 0);
  const DWORD flag = 7;
  ASSERT_TRUE(SaveCurrentUserUserSel(printer, finfo, 3, devmode.data(), u"Mine", u"kept", &flag));
  List list = {3, 0, 0, 0, 0, 0, 0, 0};
  // Also saves the index, as {3, 1, 2}, which the reader expects. All saving has to be finished
  // before the child starts.
  ASSERT_TRUE(CreateCurrentUserBaseSel(printer, finfo, u"ZK C5500 Colour", list.data(), kMax));
  const pid_t reader = zk_test_spawn_self("ZK_FAVOURITES_READER=1");
  ASSERT_GT(reader, 0);
  EXPECT_EQ(zk_test_wait(reader), 0);
}

}  // namespace
