/*
 * Tests the substitution table at three levels: as plain text in memory, against the sample device
 * description with printer data, and with a description built for the test. Expected tables are
 * assembled by a helper and compared up to their final zero. The fixture tests store and read back
 * through the same printer, so the order of their steps matters. One test reads the sample font
 * records themselves rather than a table.
 */
#include "core/stores/ttsb_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_data.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_query.h"
#include "core/stores/pd_registry.h"
#include "core/testing/ddd_model_support.h"
#include "core/testing/stores_fixture.h"
#include "platform/base/unicode.h"
#include "platform/testing/temp_sysroot.h"

namespace {

// A table from its pairs, written as "face=device" strings.
std::u16string table(std::initializer_list<std::pair<std::u16string, std::u16string>> pairs) {
  std::u16string t;
  for (const auto& [face, device] : pairs) {
    t += face;
    t.push_back(0);
    t += device;
    t.push_back(0);
  }
  t.push_back(0);
  return t;
}

// Cuts at the table's own end, so the zero bytes that may follow it in a larger block are not
// compared.
std::u16string bytesOf(const WCHAR* t) { return std::u16string(t, ttsb_TableBytes(t) / 2); }

// Owns a returned table and releases it at the end of the scope. A null pointer is allowed, so a
// failed call can be wrapped before it is checked.
struct Table {
  WCHAR* p;
  explicit Table(WCHAR* t) : p(t) {}
  ~Table() { ttsb_FreeTrueTypeSubstTable(p); }
};

// The base fixture supplies the printer and finfo that the tests use.
class SubstTable : public StoresSampleTest {};

}  // namespace

// "Arial" is also the start of "Arial Bold", so a comparison by prefix would show up here. The
// lower-case face must not match either.
TEST(SubstTableText, FindComparesWholeFacesExactly) {
  std::u16string t = table({{u"Arial", u"Swiss"}, {u"Arial Bold", u"Swiss Bold"}, {u"Empty", u""}});
  EXPECT_EQ(u16_view(ttsb_FindTrueTypeSubstTable(t.c_str(), u"Arial")), u"Swiss");
  EXPECT_EQ(u16_view(ttsb_FindTrueTypeSubstTable(t.c_str(), u"Arial Bold")), u"Swiss Bold");
  EXPECT_EQ(u16_view(ttsb_FindTrueTypeSubstTable(t.c_str(), u"Empty")), u"");
  EXPECT_EQ(ttsb_FindTrueTypeSubstTable(t.c_str(), u"arial"), nullptr);
  EXPECT_EQ(ttsb_FindTrueTypeSubstTable(t.c_str(), u"Arial B"), nullptr);
  EXPECT_EQ(ttsb_FindTrueTypeSubstTable(t.c_str(), u"Swiss"), nullptr);  // device names are not faces
  // An empty literal is a table of the final zero alone.
  EXPECT_EQ(ttsb_FindTrueTypeSubstTable(u"", u"Arial"), nullptr);
}

TEST(SubstTableText, ModifyReplacesAppendsAndRemoves) {
  std::u16string t = table({{u"A", u"x"}, {u"B", u"y"}});
  struct Case {
    const char16_t* face;
    const char16_t* device;
    std::u16string expected;
  };
  // A replaced pair keeps its place and a new one goes to the end. Removing a face that is not
  // there, or that differs in case, gives an equal copy.
  const Case cases[] = {
      {u"A", u"z", table({{u"A", u"z"}, {u"B", u"y"}})},
      {u"B", nullptr, table({{u"A", u"x"}})},
      {u"C", u"w", table({{u"A", u"x"}, {u"B", u"y"}, {u"C", u"w"}})},
      {u"C", nullptr, t},
      {u"a", nullptr, t},
  };
  for (const Case& c : cases) {
    Table out(ttsb_ModifyTrueTypeSubstTable(t.c_str(), c.face, c.device));
    ASSERT_NE(out.p, nullptr);
    EXPECT_EQ(bytesOf(out.p), c.expected) << u16_to_utf8(c.face);
  }
  std::u16string one = table({{u"A", u"x"}});
  Table empty(ttsb_ModifyTrueTypeSubstTable(one.c_str(), u"A", nullptr));
  // Just the final zero is left.
  EXPECT_EQ(ttsb_TableBytes(empty.p), 2u);
}

TEST(SubstTableText, OnlyWellFormedBytesAreATable) {
  auto bytes = [](const std::u16string& s) {
    return std::vector<BYTE>(reinterpret_cast<const BYTE*>(s.data()),
                             reinterpret_cast<const BYTE*>(s.data()) + s.size() * 2);
  };
  std::u16string good = table({{u"A", u"x"}});
  struct Case {
    const char* what;
    std::vector<BYTE> b;
    bool ok;
  };
  // The good table has five characters, 10 bytes; one more byte makes the size odd.
  std::vector<BYTE> odd = bytes(good);
  odd.push_back(0);
  // In "face without device" the second zero is taken as an empty device name, which leaves no
  // final zero. In "no final zero" both names are terminated but nothing follows them.
  const Case cases[] = {
      {"pair", bytes(good), true},
      {"empty table", bytes(std::u16string(1, 0)), true},
      {"device name empty", bytes(table({{u"A", u""}})), true},
      {"no final zero", bytes(std::u16string(u"A\0x\0", 4)), false},
      {"face without device", bytes(std::u16string(u"A\0\0", 3)), false},
      {"bytes after the end", bytes(good + std::u16string(1, u'Z')), false},
      {"odd length", odd, false},
      {"nothing", {}, false},
      {"unterminated", bytes(u"Arial"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(ttsb_IsTable(c.b.data(), static_cast<DWORD>(c.b.size())), c.ok) << c.what;
}

// Pairs follow the record order and, within a record, the order of its substitutes. That is why
// Courier and QZ Gothic each appear twice in a row.
TEST_F(SubstTable, DefaultComesFromTheFontRecordsAndRoundTripsThroughPrinterData) {
  Table def(ttsb_DefaultTrueTypeSubstTable(finfo));
  ASSERT_NE(def.p, nullptr);
  std::u16string expected = table({{u"Courier New", u"Courier"},
                                    {u"Courier10", u"Courier"},
                                    {u"Arial", u"Swiss"},
                                    {u"Times New Roman", u"Dutch"},
                                    {u"IPAGothic", u"QZ Gothic"},
                                    {u"IPAPGothic", u"QZ Gothic"}});
  EXPECT_EQ(bytesOf(def.p), expected);

  // Must come before the upgrade below, while no table is stored yet.
  Table none(ttsb_CurrentTrueTypeSubstTableNODEFAULT(printer, 0));
  EXPECT_EQ(none.p, nullptr);
  Table current(ttsb_CurrentTrueTypeSubstTable(printer, 0));
  ASSERT_NE(current.p, nullptr);
  EXPECT_EQ(bytesOf(current.p), expected);

  ASSERT_TRUE(UpgradeTrueTypeSubstTable(printer, 0, finfo));
  // The buffer is larger than needed: the table has 114 characters, 228 bytes, and the call must
  // bring size down to that.
  std::vector<BYTE> stored(400);
  DWORD size = 400;
  ASSERT_TRUE(qzGetPrinterDataFromRegistry(printer, PD_KIND_FONTSUBTABLE, stored.data(), &size));
  EXPECT_EQ(size, expected.size() * 2);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(stored.data()), size / 2), expected);
  Table back(ttsb_CurrentTrueTypeSubstTableNODEFAULT(printer, 0));
  ASSERT_NE(back.p, nullptr);
  EXPECT_EQ(bytesOf(back.p), expected);
  // What the renderer's PDEV reads, and the substitutions it finds there.
  Table pdev(ttsb_CurrentTrueTypeSubstTable(printer, 0));
  EXPECT_EQ(bytesOf(pdev.p), expected);
  EXPECT_EQ(u16_view(ttsb_FindTrueTypeSubstTable(pdev.p, u"Arial")), u"Swiss");
  EXPECT_EQ(u16_view(ttsb_FindTrueTypeSubstTable(pdev.p, u"Times New Roman")), u"Dutch");
}

TEST_F(SubstTable, SampleFontRecordsCarryRealMetrics) {
  // Read where the device-font layer reads them: fixed fields at their offsets,
  // the variable parts at 32-bit offsets counted from byte 6.
  struct Expected {
    const char* face;
    WORD pitchFamily, avgWidth, maxWidth, widthOfA, kernPairs;
  };
  const Expected fonts[] = {
      {"Courier", 0x30, 602, 602, 602, 0}, {"Swiss", 0x21, 507, 1342, 684, 12}, {"Dutch", 0x11, 513, 1342, 722, 12}};
  // Records are numbered from 1, the expected values from 0.
  for (WORD index = 1; index <= 3; ++index) {
    const Expected& e = fonts[index - 1];
    void* record = nullptr;
    ASSERT_EQ(ddd_GetDataByIndexX(DDD_READ_ALL, finfo->main, finfo->companion, 11, index, &record), DDD_OK);
    auto* font = static_cast<DddFont*>(record);
    const BYTE* x = ddd_GetXFMData(record);
    ASSERT_NE(x, nullptr);
    // Values are put together from single bytes, low byte first, because several fields start at
    // odd offsets such as 23, 31 and 45.
    auto u16 = [&](DWORD off) { return static_cast<WORD>(x[off] | (x[off + 1] << 8)); };
    auto u32 = [&](DWORD off) { return static_cast<DWORD>(u16(off) | (u16(off + 2) << 16)); };
    EXPECT_EQ(u16(10), 600);  // aspect y, x
    EXPECT_EQ(u16(12), 600);
    EXPECT_EQ(u16(14), 928);                                   // ascender
    // The field is read as a signed 16-bit value; 164 gives 164 - 928 + 1000 = 236.
    EXPECT_EQ(static_cast<short>(u16(16)) - 928 + 1000, 236);  // the Windows descender
    EXPECT_EQ(u16(23), 400);
    EXPECT_EQ(x[30], e.pitchFamily);
    EXPECT_EQ(u16(31), e.avgWidth);
    EXPECT_EQ(u16(33), e.maxWidth);
    EXPECT_EQ(x[35], 32);
    EXPECT_EQ(x[36], 255);
    // The offset is checked against the size of the metrics before the string behind it is read.
    ASSERT_LT(6 + u32(45), font->metricsSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(x + 6 + u32(45))), e.face);
    EXPECT_EQ(u32(59), 81u);
    // 81 is the offset checked just above, counted from byte 6. Adding 3 x 4 skips three 32-bit
    // entries, and the value wanted is the upper half of the fourth.
    EXPECT_EQ(u32(6 + 81 + 3 * 4) >> 16, 729u);  // m3: capital height
    // The string is the record number in four digits, "0001" for the first.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(x + 6 + u32(79))), "000" + std::to_string(index));
    ASSERT_NE(u32(63), 0u);  // a width table
    // The characters 32 to 255 checked above make 224 widths of two bytes each, 448 bytes that
    // must lie inside the metrics.
    ASSERT_LE(6 + u32(63) + 224 * 2, font->metricsSize);
    // The table starts at character 32, so the letter A, 65, is entry 33 at byte 66.
    EXPECT_EQ(u16(6 + u32(63) + (65 - 32) * 2), e.widthOfA);
    // An offset of zero means that there is no kerning part, as expected for Courier, and counts
    // as no pairs.
    EXPECT_EQ(u32(71) == 0 ? 0 : u16(6 + u32(71)), e.kernPairs);
    ddd_Free(&record, DDD_KIND_FROM_HEADER);
  }
}

TEST_F(SubstTable, StoredTableWinsAndAMalformedOneFallsBackToTheDefault) {
  std::u16string mine = table({{u"Arial", u"Courier"}});
  ASSERT_TRUE(ttsb_SetTrueTypeSubstTable(printer, 0, mine.c_str()));
  // Succeeds because a table is stored, and the next check shows that it is still the one set
  // above.
  ASSERT_TRUE(UpgradeTrueTypeSubstTable(printer, 0, finfo));  // a stored table stays
  Table current(ttsb_CurrentTrueTypeSubstTable(printer, 0));
  EXPECT_EQ(bytesOf(current.p), mine);

  // Removing the only pair stores a table of one zero.
  Table empty(ttsb_ModifyTrueTypeSubstTable(mine.c_str(), u"Arial", nullptr));
  ASSERT_TRUE(ttsb_SetTrueTypeSubstTable(printer, 0, empty.p));
  DWORD size = 0;
  // With a null buffer just the size is asked for.
  ASSERT_TRUE(qzGetPrinterDataFromRegistry(printer, PD_KIND_FONTSUBTABLE, nullptr, &size));
  EXPECT_EQ(size, 2u);

  // The ten characters end inside the device name, with no terminator among the 20 bytes stored.
  // They are saved through the registry function directly because ttsb_SetTrueTypeSubstTable finds
  // the length by walking the terminators.
  std::u16string broken(u"Arial\0Cour", 10);
  ASSERT_TRUE(qzSavePrinterDataToRegistry(printer, broken.data(), 20, PD_KIND_FONTSUBTABLE, 0));
  Table none(ttsb_CurrentTrueTypeSubstTableNODEFAULT(printer, 0));
  EXPECT_EQ(none.p, nullptr);
  Table fallback(ttsb_CurrentTrueTypeSubstTable(printer, 0));
  ASSERT_NE(fallback.p, nullptr);
  Table def(ttsb_DefaultTrueTypeSubstTable(finfo));
  // Both tables are built afresh, so their contents are compared and not their pointers.
  EXPECT_EQ(bytesOf(fallback.p), bytesOf(def.p));
  EXPECT_FALSE(UpgradeTrueTypeSubstTable(nullptr, 0, finfo));
  EXPECT_FALSE(ttsb_SetTrueTypeSubstTable(printer, 0, nullptr));
}

// The pairs need 120 x 24 + 2 = 2882 bytes, so the capacity grows twice, from 1279 to 2559 and
// then to 3839.
TEST(SubstTableModel, DefaultTableGrowsPastItsFirstBlock) {
  TempSysroot root;
  // 3 fonts of 40 substitutes each: 120 pairs of 24 bytes, past the first 1,279-byte block.
  std::string body;
  for (int font = 1; font <= 3; ++font) {
    body += "record 11 " + std::to_string(font) + "\n  name \"Dev" + std::to_string(font) + "\"\n  subst [";
    // Every font gets the same faces, Face10 to Face49. The two-digit numbers keep each pair at 7
    // + 5 characters, 24 bytes.
    for (int n = 0; n < 40; ++n) body += (n ? ", \"" : "\"") + std::string("Face") + std::to_string(10 + n) + "\"";
    body += "]\nend\n";
  }
  std::u16string path = dddTestBuild(dddTestSource(body));
  ASSERT_FALSE(path.empty());
  DddFile main{}, companion{};
  ASSERT_EQ(ddd_OpenFile(path.c_str(), 0, &main, &companion), 0);
  Finfo finfo{&main, &companion, nullptr, nullptr, nullptr};
  Table def(ttsb_DefaultTrueTypeSubstTable(&finfo));
  ASSERT_NE(def.p, nullptr);
  EXPECT_EQ(ttsb_TableBytes(def.p), 120u * 24u + 2u);
  // Face49 is listed for all three fonts, and the search returns the first of its pairs.
  EXPECT_EQ(u16_view(ttsb_FindTrueTypeSubstTable(def.p, u"Face49")), u"Dev1");  // the first font's pair comes first
  EXPECT_EQ(u16_view(ttsb_FindTrueTypeSubstTable(def.p, u"Face10")), u"Dev1");
  EXPECT_TRUE(ttsb_IsTable(reinterpret_cast<const BYTE*>(def.p), ttsb_TableBytes(def.p)));
  ddd_CloseFile(&main, &companion);
  // A device description that cannot be read gives no table.
  Finfo none{};
  // Its main pointer is null, so the function returns before it looks for a record.
  EXPECT_EQ(ttsb_DefaultTrueTypeSubstTable(&none), nullptr);
}
