// Queries of the device description: library names, setting look-ups by DDM
// ID, value matching, defaults with the locale rules, icons and UI data.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <vector>
#include <string>

#include "core/common/qzlib_module.h"
#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_query.h"
#include "core/ddd/ddd_sys.h"
#include "core/ddd/qzlib_device.h"
#include "core/testing/ddd_model_support.h"
#include "platform/base/codepage.h"
#include "platform/system/module.h"
#include "platform/system/resource.h"
#include "platform/system/sysroot.h"
#include "platform/testing/temp_sysroot.h"

namespace {

using Pair = DddTestFiles;

// A null pointer turns into the text "(null)", so a missing name shows as a readable mismatch in
// EXPECT_EQ instead of being dereferenced.
std::u16string text(const WCHAR* s) { return s ? std::u16string(s) : u"(null)"; }

class DddQueryTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so tests do not share this root. As a member it
  // outlives the locals of the test body, which matters because the Pair objects there are
  // destroyed first.
  TempSysroot root;
};

// Needs no fixture, because the mapping works on the ID and the optional value without a device
// file. For 0x8001 the value becomes the record number: 262 gives category 10, record 262, and no
// value gives record 0. For a plain option the value changes nothing: 0x0008 with 9 is still
// record 0x0008. Some IDs share another's record, such as 0x011B, which answers 0x011A.
TEST(DddMapping, DdmIdToCategory) {
  struct Case {
    WORD id;
    // An int, so that -1 stays outside the WORD range and cannot be mistaken for a real value.
    int value;  // -1: none
    WORD category, record;
  } cases[] = {
      {0x1021, -1, 4, 0x1021}, {0x110C, -1, 4, 0x110C}, {0x1001, -1, 3, 0x1001}, {0x110F, -1, 3, 0x110F},
      {0x8001, 262, 10, 262},  {0x8001, -1, 10, 0},     {0x8002, 257, 5, 257},   {0x8003, 2, 6, 2},
      {0x800B, 1, 19, 1},      {0x0200, -1, 4, 0x0200}, {0x011B, -1, 4, 0x011A}, {0x0001, -1, 1, 0x0001},
      {0x0103, -1, 1, 0x0103}, {0x0114, -1, 4, 0x0112}, {0x0119, -1, 4, 0x0116}, {0x0008, 9, 4, 0x0008},
      {0x1110, -1, 4, 0x1110},
  };
  for (const auto& c : cases) {
    WORD v = static_cast<WORD>(c.value);
    // No case expects category 0, so a call that left the outputs untouched would fail the
    // category check.
    WORD cat = 0, rec = 0;
    // The null pointer is what tells the function that there is no value. For -1 the cast above
    // yields 0xFFFF, which is then not passed on.
    DDMIDtoCategory(c.id, c.value < 0 ? nullptr : &v, &cat, &rec);
    EXPECT_EQ(cat, c.category) << std::hex << c.id;
    EXPECT_EQ(rec, c.record) << std::hex << c.id;
  }
}

// Separates three outcomes of a name look-up: a name with status 0, an empty name with status 0
// (kind 22 in this model), and status 1 with a null pointer.
TEST_F(DddQueryTest, LibraryNamesAndRegistryPaths) {
  Pair p(dddTestInstallModel("sample"));
  ASSERT_EQ(p.status, 0);
  struct Case {
    WORD kind;
    WORD status;
    const char16_t* name;
  } cases[] = {
      {2, 0, u"qrvtwjhm.dll"}, {5, 0, u"QRVZCMP.DLL"}, {6, 0, u"QZZADC1.CFG"}, {8, 0, u"QZZADC3.CFG"},
      {12, 1, nullptr},        {13, 1, nullptr},       {14, 0, u"QRVZHB.DLL"},  {21, 0, u"QRVZPB.DLL"},
      {22, 0, u""},            {23, 1, nullptr},
  };
  for (const auto& c : cases) {
    WCHAR* name = nullptr;
    EXPECT_EQ(ddd_GetDLLName(&p.main, c.kind, &name), c.status) << c.kind;
    // The expected u"" of kind 22 is a non-null literal, so it takes this branch and must come
    // back as an empty string. A null result would read "(null)" and fail.
    if (c.name) EXPECT_EQ(text(name), c.name) << c.kind;
    else EXPECT_EQ(name, nullptr);
    // The caller owns the returned name. The kinds with status 1 arrive here with null, so the
    // release has to accept that too.
    dddFreeBlock(name);
  }
  WCHAR* path = nullptr;
  ASSERT_EQ(ddd_GetRegistry(&p.main, 0, &path), 0);
  EXPECT_EQ(text(path), u"Software\\ZK\\QRVTWJ\\");
  // Released before the next call, which stores a new block in the same pointer.
  dddFreeBlock(path);
  ASSERT_EQ(ddd_GetRegistry(&p.main, 1, &path), 0);
  EXPECT_EQ(text(path), u"Software\\ZK\\QRVTWJ\\Common\\");
  dddFreeBlock(path);
  EXPECT_EQ(ddd_GetRegistry(&p.main, 2, &path), 1);
}

// The numbered names show which element was read: LIB14.DLL can only come from element 14, counted
// from 0. Fifteen entries make the shortest list that has that element.
TEST_F(DddQueryTest, DllKind22ReadsItem36Element14) {
  std::string list = "item 36 [";
  // The separator goes before each name but the first, so the list starts "LIB0.DLL", "LIB1.DLL"
  // without a leading comma. The closing bracket is added where the source is built.
  for (int i = 0; i < 15; ++i) list += std::string(i ? ", " : "") + "\"LIB" + std::to_string(i) + ".DLL\"";
  Pair p(dddTestBuild(dddTestSource(list + "]\n")));
  ASSERT_EQ(p.status, 0);
  WCHAR* name = nullptr;
  ASSERT_EQ(ddd_GetDLLName(&p.main, 22, &name), 0);
  EXPECT_EQ(text(name), u"LIB14.DLL");
  dddFreeBlock(name);
  // Kind 11 reads element 5 of the same item while kind 22 reads element 14. The distances are 6
  // and 8, so the element cannot be worked out from the kind with a fixed offset.
  ASSERT_EQ(ddd_GetDLLName(&p.main, 11, &name), 0);
  EXPECT_EQ(text(name), u"LIB5.DLL");
  dddFreeBlock(name);
}

// Walks the look-up functions over one installed model. The statuses follow one pattern here: 0 is
// found, 1 is an argument that cannot be used (a null record, position 0), and 2 is a well-formed
// request with no match. A successful call hands over a record that must be freed before rec is
// reused.
TEST_F(DddQueryTest, SettingsOfTheSampleModel) {
  Pair p(dddTestInstallModel("sample"));
  ASSERT_EQ(p.status, 0);
  WORD cat = 0;
  void* rec = nullptr;

  // The option of a setting, and with a value the matching choice.
  ASSERT_EQ(ddma_GetDataX(DDD_READ_ALL, &p.main, &p.comp, 0x0008, nullptr, &cat, &rec), 0);
  EXPECT_EQ(cat, 4);
  EXPECT_EQ(text(ddd_GetNameFromData(rec)), u"Paper Size");
  // The kind is taken from the record's own header, which suits a variable that holds an option in
  // one call and a choice or a paper in the next.
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  WORD a3 = 8;
  // With a value the same ID leads to the choice rather than the option, so the category changes
  // from 4 to 14. The choice whose value is 8 is named A3.
  ASSERT_EQ(ddma_GetDataX(DDD_READ_BRIEF, &p.main, &p.comp, 0x0008, &a3, &cat, &rec), 0);
  EXPECT_EQ(cat, 14);
  EXPECT_EQ(text(ddd_GetNameFromData(rec)), u"A3");
  // The choice leads to its paper.
  void* paper = nullptr;
  WORD kind = 0;
  // Follows the category and ID that the choice carries in refCategory and refId, hence kind 10, a
  // paper. A caller gets from a setting's value to the paper's dimensions in these two steps.
  ASSERT_EQ(ddma_GetRefDataX(DDD_READ_ALL, &p.main, &p.comp, rec, &kind, &paper), 0);
  EXPECT_EQ(kind, 10);
  EXPECT_EQ(ddd_GetPaperLower(paper)->x, 2970);
  EXPECT_EQ(ddd_GetPaperUpper(paper)->y, 4200);
  EXPECT_EQ(ddd_GetImageableSizeLower(paper)->x, 2886);
  DddPoint lo{}, hi{};
  ASSERT_EQ(ddd_GetMarginDefault(paper, &lo, &hi), 0);
  // The measurements agree with each other: a width of 2970 less a margin of 42 on both sides
  // gives the imageable 2886 checked above.
  EXPECT_EQ(lo.x, 42);
  ddd_Free(&paper, DDD_KIND_FROM_HEADER);
  EXPECT_EQ(ddma_GetRefDataX(DDD_READ_ALL, &p.main, &p.comp, nullptr, &kind, &paper), 1);
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);

  // Papers and trays by value; the model name by its IDs.
  WORD letter = 1;
  // For 0x8001 the value is itself the record number in category 10, so no option or list of
  // choices is involved.
  ASSERT_EQ(ddma_GetDataX(DDD_READ_ALL, &p.main, &p.comp, 0x8001, &letter, &cat, &rec), 0);
  EXPECT_EQ(cat, 10);
  EXPECT_EQ(text(ddd_GetNameFromData(rec)), u"Letter");
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  // Without a value the ID maps to record 0 of category 10, which is not found. On this failure
  // both outputs are cleared: the category reads 0, not the 10 that the mapping alone would give.
  EXPECT_EQ(ddma_GetDataX(DDD_READ_ALL, &p.main, &p.comp, 0x8001, nullptr, &cat, &rec), 2);
  EXPECT_EQ(rec, nullptr);
  EXPECT_EQ(cat, 0);
  ASSERT_EQ(ddma_GetDataX(DDD_READ_ALL, &p.main, &p.comp, 0x0001, nullptr, &cat, &rec), 0);
  EXPECT_EQ(text(static_cast<WCHAR*>(rec)), u"ZK C5500 Colour");
  // The model name is bare text without a record header. It must be freed as a plain block, since
  // DDD_KIND_FROM_HEADER would take the first characters for a header.
  EXPECT_EQ(ddd_Free(&rec, DDD_KIND_PLAIN), 0);

  // Choices by position.
  ASSERT_EQ(ddma_GetItemDataX(DDD_READ_ALL, &p.main, &p.comp, 0x000D, 3, &cat, &rec), 0);
  EXPECT_EQ(cat, 14);
  EXPECT_EQ(text(ddd_GetNameFromData(rec)), u"Bypass Tray");
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  ASSERT_EQ(ddma_GetItemDataX(DDD_READ_ALL, &p.main, &p.comp, 0x0109, 2, &cat, &rec), 0);  // in the companion
  EXPECT_EQ(static_cast<DddRecord*>(rec)->file, DDD_FILE_COMPANION);
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  EXPECT_EQ(ddma_GetItemDataX(DDD_READ_ALL, &p.main, &p.comp, 0x000D, 4, &cat, &rec), 2);
  EXPECT_EQ(ddma_GetItemDataX(DDD_READ_ALL, &p.main, &p.comp, 0x000D, 0, &cat, &rec), 1);
  // 0x8002 stands for trays, not for an option with choices, so the position counts the records of
  // category 5. The second one has ID 258.
  ASSERT_EQ(ddma_GetItemDataX(DDD_READ_ALL, &p.main, &p.comp, 0x8002, 2, &cat, &rec), 0);
  EXPECT_EQ(cat, 5);
  EXPECT_EQ(static_cast<DddRecord*>(rec)->id, 258);
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  // 0x800B maps to category 19. Position 1 is a proper position, so finding no record there is
  // status 2 and not status 1.
  EXPECT_EQ(ddma_GetItemDataX(DDD_READ_ALL, &p.main, &p.comp, 0x800B, 1, &cat, &rec), 2);

  // Names.
  WCHAR* name = nullptr;
  WORD auto7 = 7;
  ASSERT_EQ(ddma_GetNameFromDDD(&p.main, &p.comp, 0x000D, &auto7, &name), 0);
  EXPECT_EQ(text(name), u"Auto Select");
  dddFreeBlock(name);
  ASSERT_EQ(ddma_GetNameFromDDD(&p.main, &p.comp, 0x0001, nullptr, &name), 0);
  EXPECT_EQ(text(name), u"ZK C5500 Colour");
  dddFreeBlock(name);
  void* value = nullptr;
  WORD type = 0;
  // Gives name and value as two separate blocks, both freed by the caller. The type tells how many
  // bytes may be read from the value.
  ASSERT_EQ(ddma_GetNameAndDEVMODE(&p.main, &p.comp, 0x000E, 2, &name, &value, &type), 0);
  EXPECT_EQ(text(name), u"1200 dpi");
  EXPECT_EQ(type, 5);
  DWORD res = 0;
  std::memcpy(&res, value, 4);
  // Both halves are 0x04B0, which is 1200, in line with the name "1200 dpi".
  EXPECT_EQ(res, 0x04B004B0u);
  dddFreeBlock(name);
  dddFreeBlock(value);
  // A paper record has no typed value of its own, yet the call still supplies one: a WORD of type
  // 3, the form in which 0x8001 takes a paper number.
  ASSERT_EQ(ddma_GetNameAndDEVMODE(&p.main, &p.comp, 0x8001, 4, &name, &value, &type), 0);
  EXPECT_EQ(text(name), u"User Defined Size");
  EXPECT_EQ(type, 3);
  EXPECT_EQ(*static_cast<WORD*>(value), 256);
  dddFreeBlock(name);
  dddFreeBlock(value);
  EXPECT_EQ(ddma_GetNameAndDEVMODE(&p.main, &p.comp, 0x000E, 0, &name, &value, &type), 1);
}

// The caller passes a bare pointer without a type, so each choice's own type decides how many
// bytes are compared and how. The setting 0x0202 mixes four types in one list, which means that
// one pointer is read in several ways until a choice matches. Text is compared as a whole: "ab"
// does not match "abc", and "abd" passes over "abc" to reach the second choice.
TEST_F(DddQueryTest, ValueMatchByType) {
  std::string body = R"(
record 4 0x0200
  name "Numbers"
  items [1, 2, 3]
end
record 14 1
  name "One"
  value 3:1
end
record 14 2
  name "Two"
  value 3:2
end
record 14 3
  name "Three"
  value 3:3
end
record 4 0x0201
  name "Texts"
  items [4, 5]
end
record 14 4
  name "first"
  value 6:"abc"
end
record 14 5
  name "second"
  value 6:"abd"
end
record 4 0x0202
  name "Mixed"
  items [6, 7, 8, 9]
end
record 14 6
  name "long"
  value 4:-2
end
record 14 7
  name "byte"
  value 8:200
end
record 14 8
  name "float"
  value 7:3
end
record 14 9
  name "logfont"
  value 9:x:01020304
end
)";
  Pair p(dddTestBuild(dddTestSource(body)));
  ASSERT_EQ(p.status, 0);
  struct Case {
    WORD setting;
    const void* value;
    WORD status;
    const char16_t* name;
  };
  // Each value sits in a block as wide as any item's type, as a caller's
  // setting value does.
  DWORD two = 2, four = 4;
  // The bit pattern of -2 in 32 bits, equal to the stored 4:-2.
  DWORD minusTwo = 0xFFFFFFFE;
  // Differs from -2 as a 32-bit number, so the first choice is passed over. The next one is a
  // byte, and the low byte, first in memory on a little-endian host, is 200.
  DWORD b200 = 200;
  float three = 3.0f;
  // The same bytes as the type 9 choice. The other three types do not match them either: the first
  // byte is 1 and not 200, and the four bytes are neither -2 nor 3.0.
  BYTE raw[4] = {1, 2, 3, 4};
  const Case cases[] = {
      {0x0200, &two, 0, u"Two"},         {0x0200, &four, 2, nullptr},  {0x0201, u"abd", 0, u"second"},
      {0x0201, u"ab", 2, nullptr},       {0x0202, &minusTwo, 0, u"long"}, {0x0202, &b200, 0, u"byte"},
      {0x0202, &three, 0, u"float"},     {0x0202, raw, 2, nullptr},    // type 9 is never compared
  };
  for (const auto& c : cases) {
    void* rec = nullptr;
    WORD cat = 0;
    EXPECT_EQ(ddma_GetDataX(DDD_READ_ALL, &p.main, &p.comp, c.setting, c.value, &cat, &rec), c.status);
    if (c.name) {
      EXPECT_EQ(text(ddd_GetNameFromData(rec)), c.name);
      EXPECT_EQ(cat, 14);
    } else {
      // Not found must leave no record behind, so that the common release below has nothing to
      // free.
      EXPECT_EQ(rec, nullptr);
    }
    ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  }
}

// The default is a 1-based position in the option's items, not a value. For 0x0010 position 2
// leads to record 14 2, whose value is 2. For 0x0200 position 3 lies beyond its two items, which
// gives status 1 and a null value. An option that does not exist gives 2.
TEST_F(DddQueryTest, DefaultsAndDefaultOptionBits) {
  std::string body = R"(
item 12 0x00000001
record 4 0x0010
  name "Duplex"
  default 2
  items [1, 2]
end
record 14 1
  value 2:1
end
record 14 2
  value 2:2
end
record 4 0x0200
  name "Bad default"
  default 3
  items [1, 2]
end
record 4 0x0201
  name "Max"
  default 1
  items [3]
end
record 14 3
  value 3:0xFFFF
end
)";
  Pair p(dddTestBuild(dddTestSource(body)));
  ASSERT_EQ(p.status, 0);
  void* value = nullptr;
  WORD type = 0;
  ASSERT_EQ(ddma_GetDefaultPDEV(&p.main, &p.comp, 0x0010, &value, &type), 0);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(*static_cast<WORD*>(value), 2);
  // The value has no record header, so the kind is passed explicitly here.
  EXPECT_EQ(ddd_Free(&value, 0), 0);
  EXPECT_EQ(ddma_GetDefaultPDEV(&p.main, &p.comp, 0x0200, &value, &type), 1);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(ddma_GetDefaultPDEV(&p.main, &p.comp, 0x8001, &value, &type), 1);  // not an option
  EXPECT_EQ(ddma_GetDefaultPDEV(&p.main, &p.comp, 0x0300, &value, &type), 2);  // no such option

  struct Bit {
    WORD id;
    WORD answer;
  } bits[] = {{0x1001, 0}, {0x1021, 0}, {0x1002, 1}, {0x1041, 1}, {0x1100, 1}, {0x0008, 1}};
  // The source text above declares no records for the 0x10xx and 0x1100 IDs, so their answers do
  // not depend on finding an option record. 0x1001 and 0x1002 differ although neither has one.
  for (const auto& b : bits) EXPECT_EQ(ddma_IsDefaultOption(&p.main, &p.comp, b.id), b.answer) << std::hex << b.id;
  DWORD flag = 0;
  // 0x1040 takes bit 31, the highest bit of a DWORD. The following ID, 0x1041, has no flag and the
  // function returns false.
  EXPECT_TRUE(optionID2optionFlag(0x1040, &flag));
  EXPECT_EQ(flag, 1u << 31);
  EXPECT_FALSE(optionID2optionFlag(0x1041, &flag));
}

// The locale rules of the defaults.
class DddLocaleDefaultTest : public ::testing::Test {
 protected:
  TempSysroot root;
  // Fills in the two capability items and leaves the records fixed. The values stored in the file
  // are 9 for 0x0008, 5 for 0x0147 and 7 for both 0x1104 and 0x1106. A test that gets one of these
  // back knows that no locale rule replaced it. The caps39 text goes between brackets, so it may
  // hold a list, while caps26 is a single number.
  std::u16string build(const std::string& caps26, const std::string& caps39, const char* format) {
    std::string body = "item 26 " + caps26 + "\nitem 39 [" + caps39 + "]\n" + R"(
record 4 0x0008
  default 1
  items [1]
end
record 14 1
  value 2:9
end
record 4 0x0147
  default 1
  items [2]
end
record 14 2
  value 3:5
end
record 3 0x1104
  default 1
  items [1]
end
record 13 1
  value 8:7
end
record 3 0x1106
  default 1
  items [2]
end
record 13 2
  value 8:7
end
)";
    return dddTestBuild(dddTestSource(body, format));
  }
  // Uses EXPECT because ASSERT needs a function that returns void. If the look-up fails, value
  // stays null and the result is 0.
  DWORD defaultOf(Pair& p, WORD id) {
    void* value = nullptr;
    WORD type = 0;
    EXPECT_EQ(ddma_GetDefaultPDEV(&p.main, &p.comp, id, &value, &type), 0);
    DWORD v = 0;
    // Type 8 is one byte; the other types used by these records, 2 and 3, are two. Copying into a
    // zeroed DWORD lets both be compared as plain numbers.
    if (value) std::memcpy(&v, value, type == 8 ? 1 : 2);
    dddFreeBlock(value);
    return v;
  }
};

// Two conditions must hold together: a country from the rule's set and bit 0x00400000 in item 26.
// Country 1 with the bit gets 1 and 3 in place of the stored 9 and 5. Without the bit it keeps 9
// and 5, as do countries 81 and 60 with the bit.
TEST_F(DddLocaleDefaultTest, LetterCountriesGetLetter) {
  struct Case {
    DWORD country;
    const char* caps26;
    DWORD paper, other;
  } cases[] = {
      {1, "0x00400000", 1, 3},  {52, "0x00400000", 1, 3}, {81, "0x00400000", 9, 5},
      {1, "0x00000000", 9, 5},  {599, "0x00400000", 1, 3}, {60, "0x00400000", 9, 5},
  };
  for (const auto& c : cases) {
    // Only the country changes from round to round; the language stays the same, so it cannot be
    // the cause of a difference.
    zk_locale_set(ZkLocale{0x0409, c.country, 0, 0});
    // Must follow the change of locale and precede the look-ups. Otherwise a result remembered
    // from the previous country could answer for this one.
    qzlib_ResetLocaleCaches();
    Pair p(build(c.caps26, "0", "0x500"));
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(defaultOf(p, 0x0008), c.paper) << c.country;
    EXPECT_EQ(defaultOf(p, 0x0147), c.other) << c.country;
  }
}

// The first element of item 39 holds the capability bits from 32 up, so 0x01 is bit 32, 0x02 is
// bit 33 and 0x80 is bit 39. Bit 32 admits the rule for 0x1104 and bit 33 the one for 0x1106;
// where the bit is absent, the stored 7 remains. Take country 55 with 0x81: bits 32 and 39 are
// set, so its group 3 becomes 0, and 0x1106 stays 7. An unlisted country gets 0, not 7.
TEST_F(DddLocaleDefaultTest, PaperGroupAnd8K16KNeedTheirCapabilityBits) {
  struct Case {
    DWORD country;
    const char* caps39;
    const char* format;
    DWORD group, k8k16;
  } cases[] = {
      {86, "0x00000003", "0x1600", 2, 1},   // bits 32 and 33
      {86, "0x00000083", "0x1600", 1, 1},   // bit 39 remaps group 2 to 1
      {55, "0x00000081", "0x1600", 0, 7},   // group 3 remapped to 0; no bit 33
      {44, "0x00000001", "0x1600", 0, 7},
      {999, "0x00000003", "0x1600", 0, 0},  // not listed
      {86, "0x00000003", "0x500", 7, 7},    // item 39 is read only from 0x1600 on
  };
  for (const auto& c : cases) {
    zk_locale_set(ZkLocale{0x0409, c.country, 0, 0});
    qzlib_ResetLocaleCaches();
    // The format is part of each case, since the same bits have no effect in a 0x500 file.
    Pair p(build("0", c.caps39, c.format));
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(defaultOf(p, 0x1104), c.group) << c.country << " " << c.caps39;
    EXPECT_EQ(defaultOf(p, 0x1106), c.k8k16) << c.country << " " << c.caps39;
  }
}

// Position 0 stands for the setting itself and has a name but no value, with type 0. Positions
// from 1 stand for its choices and carry the value as well. A position past the last choice gives
// status 2 and a null result.
TEST_F(DddQueryTest, IconsAndUserInterfaceData) {
  Pair p(dddTestInstallModel("sample"));
  ASSERT_EQ(p.status, 0);
  DddGUIData* gui = nullptr;
  ASSERT_EQ(ddma_GetGUIData(&p.main, &p.comp, 0x0008, 0, &gui), 0);
  EXPECT_EQ(gui->hdr.kind, DDD_KIND_GUIDATA);
  EXPECT_EQ(text(gui->name), u"Paper Size");
  EXPECT_EQ(gui->value, nullptr);
  EXPECT_EQ(gui->type, 0);
  ASSERT_NE(gui->icon, nullptr);
  EXPECT_EQ(gui->icon->size, 14);
  // A single release by kind for the whole structure. The name, value and icon are not freed one
  // by one, so their pointers must not be used after this.
  ddd_Free(&gui, DDD_KIND_GUIDATA);
  ASSERT_EQ(ddma_GetGUIData(&p.main, &p.comp, 0x0008, 2, &gui), 0);
  EXPECT_EQ(text(gui->name), u"A3");
  EXPECT_EQ(gui->type, 2);
  EXPECT_EQ(*static_cast<WORD*>(gui->value), 8);
  EXPECT_EQ(gui->icon, nullptr);  // no icon is no error
  ddd_Free(&gui, DDD_KIND_GUIDATA);
  EXPECT_EQ(ddma_GetGUIData(&p.main, &p.comp, 0x0008, 9, &gui), 2);
  EXPECT_EQ(gui, nullptr);

  void* rec = nullptr;
  // The category output is optional, and null is passed when the caller does not need it.
  ASSERT_EQ(ddma_GetItemDataX(DDD_READ_ALL, &p.main, &p.comp, 0x0008, 1, nullptr, &rec), 0);
  DddIconRaw* icon = nullptr;
  ASSERT_EQ(ddma_GetIconData(&p.main, &p.comp, rec, &icon), 0);
  EXPECT_EQ(icon->hdr.kind, DDD_KIND_ICONRAW);
  ddd_Free(&icon, DDD_KIND_ICONRAW);
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
  ASSERT_EQ(ddma_GetItemDataX(DDD_READ_ALL, &p.main, &p.comp, 0x0008, 2, nullptr, &rec), 0);
  // The same choice without an icon is status 2 here, whereas ddma_GetGUIData above succeeds with
  // a null icon. Callers of this function have to treat 2 as an ordinary answer.
  EXPECT_EQ(ddma_GetIconData(&p.main, &p.comp, rec, &icon), 2);
  ddd_Free(&rec, DDD_KIND_FROM_HEADER);
}

// Reads single parts through accessors that take an untyped record pointer and go by its kind:
// asking a tray for a paper's size gives null. List positions count from 1. The elements handed
// out are not freed separately, so they are used only while their record is alive.
TEST_F(DddQueryTest, PartsOfRecords) {
  Pair p(dddTestInstallModel("sample"));
  ASSERT_EQ(p.status, 0);
  void* tray = nullptr;
  // Looks the record up by ID, 257. ddd_GetDataByIndexX further down takes a 1-based position
  // within the category instead. The 0 asks for the record itself and not for one of its items.
  ASSERT_EQ(ddd_GetDataByIDX(DDD_READ_ALL, &p.main, &p.comp, 5, 257, 0, &tray), 0);
  DddIdElem* id = nullptr;
  ASSERT_EQ(ddd_GetAcceptablePaperID(tray, 4, &id), 0);
  EXPECT_EQ(id->value, 256);
  EXPECT_EQ(ddd_GetAcceptablePaperID(tray, 0, &id), 1);
  EXPECT_EQ(ddd_GetAcceptablePaperID(tray, 6, &id), 2);
  WORD feed = 0;
  ASSERT_EQ(ddd_GetAcceptableFeedID(tray, 2, &feed), 0);
  EXPECT_EQ(feed, 1);
  EXPECT_EQ(ddd_GetTrayLowerPaper(tray)->x, 1000);
  EXPECT_EQ(ddd_GetTrayUpperPaper(tray)->y, 4318);
  EXPECT_EQ(ddd_GetPaperLower(tray), nullptr);  // not a paper
  ddd_Free(&tray, 5);

  void* font = nullptr;
  ASSERT_EQ(ddd_GetDataByIndexX(DDD_READ_ALL, &p.main, &p.comp, 11, 1, &font), 0);
  WCHAR* name = nullptr;
  EXPECT_EQ(ddd_GetSubstFontName(font, 0, &name), 1);
  EXPECT_EQ(ddd_GetSubstFontName(font, 3, &name), 2);
  ASSERT_EQ(ddd_GetSubstFontName(font, 2, &name), 0);
  EXPECT_EQ(text(name), u"Courier10");
  EXPECT_NE(ddd_GetXFMData(font), nullptr);
  WORD count = 0, size = 0, type = 0;
  ASSERT_EQ(ddd_GetNumOfDataEx(font, &count), 0);
  EXPECT_EQ(count, 3);
  void* value = nullptr;
  // The type has to be checked before the value is read: type 6 points at text, while the third
  // value is read as a DWORD.
  ASSERT_EQ(ddd_GetDataEx(font, 2, &size, &type, &value), 0);
  EXPECT_EQ(type, 6);
  EXPECT_EQ(text(static_cast<WCHAR*>(value)), u"Mono");
  ASSERT_EQ(ddd_GetDataEx(font, 3, &size, &type, &value), 0);
  EXPECT_EQ(*static_cast<DWORD*>(value), 12u);
  EXPECT_EQ(ddd_GetDataEx(font, 4, &size, &type, &value), 2);
  WORD flags = 0;
  ASSERT_EQ(ddd_GetAdditionalFlag(font, &flags), 0);
  EXPECT_EQ(flags, 2);
  ddd_Free(&font, 11);

  void* query = nullptr;
  ASSERT_EQ(ddd_GetDataByIndexX(DDD_READ_ALL, &p.main, &p.comp, 22, 1, &query), 0);
  DddName* qs = nullptr;
  ASSERT_EQ(ddd_GetQueryString(query, 2, &qs), 0);
  EXPECT_EQ(text(qs->text), u"Duplex");
  EXPECT_EQ(ddd_GetQueryString(query, 0, &qs), 1);
  // Position 3 gives 1 here, the same as position 0. The paper, font and favourite accessors give
  // 2 for a position past the end, so the two statuses cannot be told apart in the same way for
  // every list.
  EXPECT_EQ(ddd_GetQueryString(query, 3, &qs), 1);
  EXPECT_EQ(ddd_GetAdditionalFlag(query, &flags), 1);  // a 0x500 file has no query flags
  ddd_Free(&query, 22);

  void* fav = nullptr;
  ASSERT_EQ(ddd_GetDataByIndexX(DDD_READ_ALL, &p.main, &p.comp, 21, 1, &fav), 0);
  WORD setting = 0;
  DddSlot* slot = nullptr;
  ASSERT_EQ(ddd_GetFavoriteSetting(fav, 2, &setting, &size, &type, &slot), 0);
  EXPECT_EQ(setting, 0x0010);
  EXPECT_EQ(type, 2);
  // A type 2 value sits at the start of the four-byte slot, so its low byte is byte 0.
  EXPECT_EQ(slot->bytes[0], 2);
  EXPECT_EQ(ddd_GetFavoriteSetting(fav, 3, &setting, &size, &type, &slot), 2);
  ddd_Free(&fav, 21);

  void* qjcl = nullptr;
  ASSERT_EQ(ddd_GetDataByIndexX(DDD_READ_ALL, &p.main, &p.comp, 15, 1, &qjcl), 0);
  EXPECT_EQ(text(ddd_GetQJCLCommand(qjcl)->text), u"@PJL SET JOBATTR=");
  EXPECT_EQ(text(ddd_GetQJCLArgument(qjcl)->text), u"\"@FANU=1\"");
  ddd_Free(&qjcl, 15);

  void* imc = nullptr;
  ASSERT_EQ(ddd_GetDataByIndexX(DDD_READ_ALL, &p.main, &p.comp, 9, 1, &imc), 0);
  WORD x = 0, y = 0;
  BYTE* bitmap = nullptr;
  // Goes from the condition to the image it names and returns the position and the bitmap
  // together. The bitmap is a block of its own, which the caller frees apart from the condition.
  ASSERT_EQ(ddd_GetImageFromImageCondition(&p.main, &p.comp, imc, &x, &y, &bitmap), 0);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  ASSERT_NE(bitmap, nullptr);
  // 40 is the size field of a bitmap info header, so the block starts there and not with the file
  // header.
  EXPECT_EQ(bitmap[0], 40);
  dddFreeBlock(bitmap);
  EXPECT_EQ(ddd_GetImageFromImageCondition(&p.main, &p.comp, fav, &x, &y, &bitmap), 1);
  ddd_Free(&imc, 9);
}

// The item gives the number of the image: item 3 holds 2, which leads to record 12 2 with its 8 by
// 4 bitmap. There is no status here; a null pointer is the sign of failure.
TEST_F(DddQueryTest, PrinterBitmapFromAnItem) {
  std::string body = "item 3 [2]\nrecord 12 2\n  format 1\n  width 8\n  height 4\n  data bmp(8, 4)\nend\n";
  Pair p(dddTestBuild(dddTestSource(body)));
  ASSERT_EQ(p.status, 0);
  WORD w = 0, h = 0;
  BYTE* bmp = ddd_GetPrinterBitmap(&p.main, &p.comp, 3, &w, &h);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 4);
  dddFreeBlock(bmp);
  EXPECT_EQ(ddd_GetPrinterBitmap(&p.main, &p.comp, 34, &w, &h), nullptr);  // no element 0
}

}  // namespace

namespace {

// The resource file's language decides the default of 0x070C.
class DddLanguageDefaultTest : public ::testing::Test {
 protected:
  TempSysroot root;
  // Stays null until install has loaded the module, which TearDown uses to tell whether there is
  // anything to undo.
  HMODULE driver = nullptr;

  // Builds a chain of two files: string 32767 of the driver names ZKRES.QRS, and string 5146 in
  // that file holds the language as decimal text. The files must exist before the driver is
  // loaded, and the module handle must be set before resource_load runs.
  void install(const char16_t* language) {
    writeFile(u"ZKDRIVER.DLL", zk_res_build({{32767, u"ZKRES.QRS"}}));
    writeFile(u"ZKRES.QRS", zk_res_build({{5146, language}}));
    std::u16string path = dddTestDriverPath(u"ZKDRIVER.DLL");
    driver = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(driver, nullptr);
    driver_set_hInstance(driver);
    resource_load();
  }
  // Undoes install in reverse order, so that the resources and the stored handle are given up
  // before the module is freed. gtest also calls this after a failed assertion, possibly with no
  // driver loaded.
  void TearDown() override {
    if (driver == nullptr) return;
    resource_unload();
    driver_set_hInstance(nullptr);
    FreeLibrary(driver);
  }
  void writeFile(const char16_t* name, const std::vector<std::uint8_t>& bytes) {
    std::string host;
    ASSERT_TRUE(zk_path_to_host(dddTestDriverPath(name), &host));
    // Binary mode keeps the bytes as built. The stream closes at the end of this function, so the
    // file is complete before install loads it.
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The file stores 0 as the default, so a result of 1 can only come from the language rule.
  BYTE defaultOf070C() {
    Pair p(dddTestBuild(dddTestSource("record 4 0x070C\n  default 1\n  items [1]\nend\nrecord 14 1\n  value 8:0\nend\n")));
    EXPECT_EQ(p.status, 0);
    void* value = nullptr;
    WORD type = 0;
    EXPECT_EQ(ddma_GetDefaultPDEV(&p.main, &p.comp, 0x070C, &value, &type), 0);
    // 0xEE marks a missing value, which would otherwise look like the stored 0. The byte is copied
    // out before its block is freed.
    BYTE v = value ? *static_cast<BYTE*>(value) : 0xEE;
    dddFreeBlock(value);
    return v;
  }
};

TEST_F(DddLanguageDefaultTest, EnglishResourcesSetTheValue) {
  install(u"1033");
  LANGID lang = 0;
  ASSERT_TRUE(qzLib_GetLANGID(&lang));
  // The text is read as a decimal number: 1033 is 0x0409, US English.
  EXPECT_EQ(lang, 1033);
  EXPECT_EQ(defaultOf070C(), 1);
}

TEST_F(DddLanguageDefaultTest, JapaneseResourcesKeepTheFilesValue) {
  install(u"1041");
  EXPECT_EQ(defaultOf070C(), 0);
}

// Text that is not a number throughout is refused; it is not read as 10 up to the first letter.
// With no language known the rule does not act, and the stored 0 remains.
TEST_F(DddLanguageDefaultTest, UnreadableLanguageKeepsTheFilesValue) {
  install(u"10x1");
  LANGID lang = 0;
  EXPECT_FALSE(qzLib_GetLANGID(&lang));
  EXPECT_EQ(defaultOf070C(), 0);
}

}  // namespace
