// The device-description handle: opening an installed printer's data file
// pair, the handle-level conveniences and paper matching.
#include <gtest/gtest.h>

#include <string>

#include "core/ddd/ddd_alloc.h"
#include "core/ddd/ddd_file.h"
#include "core/ddd/ddd_sys.h"
#include "core/ddd/qzlib_device.h"
#include "core/devmode/cddd.h"
#include "core/testing/ddd_model_support.h"
#include "platform/base/codepage.h"
#include "platform/spooler/spooler.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"

namespace {

std::u16string text(const WCHAR* s) { return s ? std::u16string(s) : u"(null)"; }

std::string sampleFile(const char* name) {
  return dddTestBuildDir() + "/testdata/models/sample/" + name;
}

// A printer whose driver's data file is the sample model, opened by name.
class CdddSampleTest : public ::testing::Test {
 protected:
  TempSysroot root;
  HANDLE printer = nullptr;
  Finfo* finfo = nullptr;

  void SetUp() override {
    ZkTestPrinter p;
    p.data_file = sampleFile("QRVTWJ00.DDD");
    p.extra_files = {sampleFile("QRVTWJ00.DDC")};
    std::string error;
    ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
    std::u16string name = p.name;
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
    finfo = cddd_Open(printer);
    ASSERT_NE(finfo, nullptr);
  }
  void TearDown() override {
    if (finfo) {
      EXPECT_TRUE(cddd_Close(finfo));
    }
    if (printer) ClosePrinter(printer);
  }
};

TEST_F(CdddSampleTest, OpensThePairOfTheInstalledDriver) {
  ASSERT_NE(finfo->main, nullptr);
  ASSERT_NE(finfo->companion, nullptr);
  EXPECT_NE(finfo->main->open, 0);
  EXPECT_NE(finfo->companion->open, 0);
  EXPECT_EQ(finfo->main->formatVersion, 0x500);
  EXPECT_EQ(finfo->preConfig, nullptr);  // the sample has no pre-configuration file
  EXPECT_EQ(finfo->paperList, nullptr);
  WCHAR* path = cdddGetFileName(printer);
  ASSERT_NE(path, nullptr);
  std::u16string p = path;
  EXPECT_EQ(p.substr(p.size() - 12), u"QRVTWJ00.DDD");
  dddFreeBlock(path);

  WORD error = 9;
  WCHAR* model = cdddGetModelName(finfo, &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(text(model), u"ZK C5500 Colour");
  dddFreeBlock(model);
  EXPECT_EQ(cdddGetPrinterColor(finfo), 2);
  EXPECT_EQ(cdddGetICMVersion(finfo), 2);
  EXPECT_EQ(cdddGetMaxCopies(finfo), 999);
}

TEST_F(CdddSampleTest, DefaultsAndChoices) {
  DWORD_PTR value = 0;
  WORD type = 0, error = 9;
  ASSERT_TRUE(cdddGetDefaultDataInfo(finfo, 0x000E, &value, &type, &error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(type, 5);
  EXPECT_EQ(value, 0x02580258u);
  ASSERT_TRUE(cdddGetDefaultDataInfo(finfo, 0x010E, &value, &type, &error));
  EXPECT_EQ(value, 2u);
  EXPECT_FALSE(cdddGetDefaultDataFree(value, type));
  EXPECT_FALSE(cdddGetDefaultDataInfo(finfo, 0x0300, &value, &type, &error));
  EXPECT_EQ(error, CDDD_ERR_NOTFOUND);

  void* block = nullptr;
  ASSERT_TRUE(cdddGetDefaultPDEV(finfo, 0x0010, &block, &error));
  EXPECT_EQ(*static_cast<SHORT*>(block), 1);
  cdddGetDefaultPDEVFree(block);

  WORD field = 9;
  DWORD count = 0;
  WCHAR* name = nullptr;
  DddOption* option = nullptr;
  ASSERT_TRUE(cdddGetSelectItemInfo(finfo, 0x000D, &field, &count, &name, &option, &error));
  EXPECT_EQ(field, 2);  // the select method: a list
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(text(name), u"Paper Source");
  EXPECT_TRUE(cdddSelectItemInfoFree(option));

  DddGUIData* gui = nullptr;
  ASSERT_TRUE(cdddGetSelectItemData(finfo, 0x000D, 2, &gui, &error));
  void* v = nullptr;
  WCHAR* n = nullptr;
  WORD t = 0;
  DddIconRaw* icon = reinterpret_cast<DddIconRaw*>(1);
  ASSERT_TRUE(cdddGetSelectItemForDataTbl(gui, &v, &n, &t, &icon));
  EXPECT_EQ(text(n), u"Tray 1");
  EXPECT_EQ(*static_cast<WORD*>(v), 257);
  EXPECT_EQ(t, 2);
  EXPECT_EQ(icon, nullptr);
  EXPECT_TRUE(cdddSelectItemDataFree(&gui));
  EXPECT_EQ(gui, nullptr);
  EXPECT_TRUE(cdddSelectItemDataFree(&gui));
  EXPECT_FALSE(cdddGetSelectItemForDataTbl(nullptr, &v, &n, &t, &icon));
  EXPECT_FALSE(cdddGetSelectItemData(finfo, 0x000D, 4, &gui, &error));
  EXPECT_EQ(error, CDDD_ERR_NOTFOUND);

  SHORT bypass = 258, none = 300;
  EXPECT_TRUE(cdddSearchItemData(finfo, 0x000D, &bypass));
  EXPECT_FALSE(cdddSearchItemData(finfo, 0x000D, &none));
}

TEST_F(CdddSampleTest, PapersOfTheSample) {
  WORD lw = 0, lh = 0, uw = 0, uh = 0, error = 9;
  SHORT user = 256, unknown = 70;
  ASSERT_TRUE(cdddGetPaperSize(finfo, 0x0008, &user, &lw, &lh, &uw, &uh, &error));
  EXPECT_EQ(lw, 1000);
  EXPECT_EQ(lh, 1480);
  EXPECT_EQ(uw, 2970);
  EXPECT_EQ(uh, 4318);
  EXPECT_FALSE(cdddGetPaperSize(finfo, 0x0008, &unknown, &lw, &lh, &uw, &uh, &error));
  EXPECT_EQ(error, CDDD_ERR_GENERAL);

  // The sample asks for Letter in Letter countries (capability bit 22).
  zk_locale_set(ZkLocale{0x0411, 81, 0, 0});
  qzlib_ResetLocaleCaches();
  WORD w = 0, h = 0;
  ASSERT_TRUE(cdddGetDefaultPaperSize(finfo, 0x0008, &w, &h, &error));
  EXPECT_EQ(w, 2100);
  EXPECT_EQ(h, 2970);
  WCHAR* name = cdddGetDefaultPaperName(finfo, 0x0008, &error);
  EXPECT_EQ(text(name), u"A4");
  dddFreeBlock(name);
  zk_locale_set(ZkLocale{0x0409, 1, 1, 0});
  qzlib_ResetLocaleCaches();
  name = cdddGetDefaultPaperName(finfo, 0x0008, &error);
  EXPECT_EQ(text(name), u"Letter");
  dddFreeBlock(name);

  WORD cat = 0;
  SHORT a3 = 8;
  DddPaper* paper = cdddGetPaperSizeInfo(finfo, 0x0008, &a3, &cat, &error);
  ASSERT_NE(paper, nullptr);
  EXPECT_EQ(cat, 10);
  EXPECT_EQ(paper->hdr.id, 8);
  cdddGetPaperSizeInfoFree(paper);

  struct Case {
    WORD mode;
    CdddPaperKey key;
    BOOL found;
    WORD error;
    WORD id;
  } cases[] = {
      {CDDD_MATCH_ID, {1, 0, 0, nullptr}, TRUE, 0, 1},
      {CDDD_MATCH_SIZE, {0, 2975, 2105, nullptr}, TRUE, 0, 9},    // A4 turned, within 1 mm
      {CDDD_MATCH_SIZE, {0, 4205, 2965, nullptr}, TRUE, 0, 8},
      {CDDD_MATCH_SIZE, {0, 2111, 2970, nullptr}, FALSE, 2, 0},
      {CDDD_MATCH_NAME, {0, 0, 0, const_cast<WCHAR*>(u"Letter")}, TRUE, 0, 1},
      {CDDD_MATCH_NAME, {0, 0, 0, const_cast<WCHAR*>(u"B5")}, FALSE, 2, 0},
      {CDDD_MATCH_NAME, {0, 0, 0, nullptr}, FALSE, 1, 0},
      {CDDD_MATCH_ID, {99, 0, 0, nullptr}, FALSE, 2, 0},
  };
  for (const auto& c : cases) {
    CdddPaperKey result{};
    error = 9;
    EXPECT_EQ(cdddSamePaper(finfo, 0x0008, c.mode, &c.key, &result, &error), c.found);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(result.paperId, c.id);
    if (c.found) {
      EXPECT_NE(result.name, nullptr);
    }
    cdddSamePaperFree(&result);
  }
}

TEST(CdddPaperSize, SameWithinOneMillimetre) {
  struct Case {
    WORD w1, h1, w2, h2;
    BOOL same;
  } cases[] = {
      {2100, 2970, 2975, 2105, TRUE}, {2100, 2970, 2111, 2970, FALSE}, {2000, 2000, 2005, 1995, TRUE},
      {2100, 2970, 2110, 2980, TRUE}, {2970, 2100, 2980, 2110, TRUE},  {2970, 2100, 2100, 2970, TRUE},
      {2000, 2000, 2011, 2000, FALSE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cdddIsSamePaperSize(c.w1, c.h1, c.w2, c.h2), c.same) << c.w1 << "x" << c.h1 << " " << c.w2 << "x" << c.h2;
}

TEST(CdddErrors, StatusToCode) {
  EXPECT_EQ(cdddErrSet(0), 0);
  EXPECT_EQ(cdddErrSet(1), 1);
  EXPECT_EQ(cdddErrSet(2), 2);
  EXPECT_EQ(cdddErrSet(4), 3);
  EXPECT_EQ(cdddErrSet(8), 1);
}

class CdddModelTest : public ::testing::Test {
 protected:
  TempSysroot root;
  Finfo* open(const std::string& body) {
    std::u16string path = dddTestBuild(dddTestSource(body));
    Finfo* f = cdddAllocFinfo();
    if (f && ddd_OpenFile(path.c_str(), 0, f->main, f->companion) != 0) {
      cddd_HandleFree(f);
      return nullptr;
    }
    return f;
  }
};

TEST_F(CdddModelTest, ColourAndWideDefaults) {
  struct Case {
    int colour;
    SHORT expect;
  } cases[] = {{2, 2}, {7, 1}, {1, 1}, {0, -1}};
  for (const auto& c : cases) {
    Finfo* f = open("item 5 " + std::to_string(c.colour) + "\n");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(cdddGetPrinterColor(f), c.expect) << c.colour;
    EXPECT_TRUE(cddd_Close(f));
  }
  EXPECT_EQ(cdddGetPrinterColor(nullptr), -1);
  EXPECT_EQ(cdddGetICMVersion(nullptr), 0xFFFF);

  Finfo* f = open("record 4 0x0200\n  default 1\n  items [1]\nend\nrecord 14 1\n  value 3:0xFFFF\nend\n"
                  "record 4 0x0201\n  default 1\n  items [2]\nend\nrecord 14 2\n  value 6:\"Text\"\nend\n");
  ASSERT_NE(f, nullptr);
  DWORD_PTR value = 0;
  WORD type = 0, error = 0;
  ASSERT_TRUE(cdddGetDefaultDataInfo(f, 0x0200, &value, &type, &error));
  EXPECT_EQ(value, 0x0000FFFFu);  // widened without sign extension
  ASSERT_TRUE(cdddGetDefaultDataInfo(f, 0x0201, &value, &type, &error));
  EXPECT_EQ(type, 6);
  EXPECT_EQ(text(reinterpret_cast<WCHAR*>(value)), u"Text");
  EXPECT_TRUE(cdddGetDefaultDataFree(value, type));
  EXPECT_TRUE(cddd_Close(f));
}

// The model-name settings answer with a plain string, not a record: the
// handle functions must not read a record header out of it. A second
// character of 0x03 would read as an option's kind.
TEST_F(CdddModelTest, ModelNameSettingsAreNoRecords) {
  for (const char* model : {"", "A\\x03", "Plain name"}) {
    std::u16string path = dddTestBuild("file \"TEST.DDD\"\nversion \"T:1.0.0\"\nmodel \"" + std::string(model) +
                                       "\"\nformat 0x500\ncompanion none\n");
    Finfo* f = cdddAllocFinfo();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ddd_OpenFile(path.c_str(), 0, f->main, f->companion), 0) << model;
    for (WORD id : {WORD{0x0001}, WORD{0x0103}}) {
      DddOption* option = nullptr;
      DWORD count = 0;
      WORD error = 0;
      EXPECT_FALSE(cdddGetSelectItemInfo(f, id, nullptr, &count, nullptr, &option, &error)) << model;
      EXPECT_EQ(option, nullptr);
      EXPECT_EQ(error, CDDD_ERR_GENERAL);
      DWORD value = 3;
      EXPECT_FALSE(cdddSearchItemData(f, id, &value)) << model;
      error = 0;
      EXPECT_EQ(cdddGetPaperSizeInfo(f, id, &value, nullptr, &error), nullptr) << model;
      EXPECT_EQ(error, CDDD_ERR_GENERAL);
    }
    EXPECT_TRUE(cddd_Close(f));
  }
}

// Choices of one setting whose values have different types: matching the
// 2-byte value of the second choice (also the default) must not read 4 bytes
// of it for the first.
TEST_F(CdddModelTest, SamePaperOverChoicesOfMixedValueTypes) {
  Finfo* f = open(
      "record 17 1\n  lower (2100, 2970)\n  upper (2100, 2970)\nend\n"
      "record 10 1\n  name \"Wide\"\n  size_a 1\n  size_b 1\n  size_c 1\nend\n"
      "record 10 9\n  name \"A4\"\n  size_a 1\n  size_b 1\n  size_c 1\nend\n"
      "record 4 0x0008\n  name \"Paper\"\n  default 2\n  items [1, 2]\nend\n"
      "record 14 1\n  name \"Wide\"\n  ref_category 10\n  ref_id 1\n  value 4:0x01010101\nend\n"
      "record 14 2\n  name \"A4\"\n  ref_category 10\n  ref_id 9\n  value 3:9\nend\n");
  ASSERT_NE(f, nullptr);
  WORD width = 0, height = 0, defaultError = 9;
  EXPECT_TRUE(cdddGetDefaultPaperSize(f, 0x0008, &width, &height, &defaultError));
  EXPECT_EQ(defaultError, 0);
  EXPECT_EQ(width, 2100);
  EXPECT_EQ(height, 2970);
  WCHAR* defaultName = cdddGetDefaultPaperName(f, 0x0008, &defaultError);
  EXPECT_EQ(text(defaultName), u"A4");
  dddFreeBlock(defaultName);
  CdddPaperKey key{9, 0, 0, nullptr};
  CdddPaperKey result{};
  WORD error = 9;
  EXPECT_TRUE(cdddSamePaper(f, 0x0008, CDDD_MATCH_ID, &key, &result, &error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(result.paperId, 9);
  EXPECT_EQ(text(result.name), u"A4");
  cdddSamePaperFree(&result);
  EXPECT_TRUE(cddd_Close(f));
}

TEST(CdddOpen, FailsQuietlyWithoutAUsablePrinter) {
  TempSysroot root;
  EXPECT_EQ(cddd_Open(nullptr), nullptr);
  EXPECT_FALSE(cddd_Close(nullptr));
  // A printer whose data file is missing.
  ZkTestPrinter p;
  p.name = u"No Data";
  std::string error;
  ASSERT_TRUE(zk_test_install_printer(p, &error)) << error;
  HANDLE printer = nullptr;
  std::u16string name = p.name;
  ASSERT_TRUE(OpenPrinterW(name.data(), &printer, nullptr));
  EXPECT_EQ(cddd_Open(printer), nullptr);
  ClosePrinter(printer);
}

}  // namespace
