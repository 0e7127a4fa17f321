// The colour and image pipeline in whole jobs through the built generator:
// image-link groups with the outside colour module's stand-in (which inverts
// what it converts), its switches, conversion to grey and the record checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/settings/ddm_value.h"
#include "core/testing/icc_writer.h"
#include "platform/base/memory.h"
#include "platform/system/msgbox.h"
#include "platform/system/sysroot.h"
#include "platform/system/timeutil.h"
#include "platform/testing/temp_sysroot.h"
#include "spool-gen/color/testing/vux_install.h"
#include "spool-gen/testing/kvt_stream.h"

namespace {

const std::u16string kPrinter = u"ZEKOR Colour Printer";
constexpr std::uint32_t kVersion = 0x01020009;
constexpr WORD kDdmColorModule = 0x0123;
constexpr WORD kDdmColorMode = 0x010E;
constexpr WORD kDdmColorAdjust = 0x0125;  // 2: the colour module's settings count

// An image record of width x height pixels: colour space 4 filled with
// `fill`, or indexed (space 11) with the palette and one index byte a pixel.
SplPayload image(std::uint16_t width, std::uint16_t height, std::uint8_t fill, std::uint8_t space = 4,
                 std::vector<std::uint8_t> palette = {}, std::uint8_t method = 1, std::uint8_t bits = 8)
{
  const std::uint32_t data =
      space == 4 ? std::uint32_t{width} * height * 3 : (std::uint32_t{width} * bits + 7) / 8 * height;
  const auto paletteBytes = static_cast<std::uint16_t>(palette.size());
  SplPayload p;
  p.u16(10).u16(20).u16(1).u16(0).u16(0).u16(1).u16(0).u16(0);
  p.u16(width).u16(height);
  p.u8(1).u8(0).u32(0);
  p.u8(2).u8(space).u8(space == 4 ? 0 : 8).u16(paletteBytes / 3).u16(paletteBytes).u32(58);
  p.u8(1).u8(bits).u8(method).u32(data);
  p.u32(0).u32(58 + paletteBytes);
  p.u16(1).u32(0);
  p.raw(palette);
  p.raw(std::vector<std::uint8_t>(data, fill));
  return p;
}

// Whether the job holds a run of n bytes of value v.
bool hasRun(const std::vector<std::uint8_t>& job, std::uint8_t v, std::size_t n)
{
  const std::vector<std::uint8_t> run(n, v);
  return std::search(job.begin(), job.end(), run.begin(), run.end()) != job.end();
}

std::size_t count(const std::vector<std::string>& lines, const std::string& prefix)
{
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

class ColorPipeTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    std::string error;
    ASSERT_TRUE(spl_test_install(kPrinter, &error)) << error;
    zk_tick_fix(1000);
    devmode = spl_test_devmode(kPrinter);
    printerData = spl_test_printerdata(kPrinter);
  }
  void TearDown() override { zk_tick_release(); }

  // The colour module on, with the value it is given for a group.
  void moduleOn(DWORD value)
  {
    set(kDdmColorAdjust, 2);
    set(kDdmColorModule, value);
  }

  // A number setting of the job's devmode, by its stored type.
  void set(WORD id, DWORD value)
  {
    WORD type = 0, exposed = 0, kind = 0;
    DWORD size = 0, offset = 0, capacity = 0, typeSize = 0;
    BYTE* location = nullptr;
    ASSERT_EQ(dma_GetInfo(id, &type, &exposed, &typeSize, &capacity, devmode.data(), printerData.data(), &location,
                          &offset, &kind),
              0);
    ASSERT_TRUE(dma_GetDataSize(id, type, &size));
    ASSERT_EQ(ddm_SetValue(id, devmode.data(), printerData.data(), type, size, &value), 0) << id;
  }

  SplTestRun run(const SplStream& body)
  {
    SplStream s = spl_test_job_start(devmode, printerData, kVersion);
    s.append(spl_test_page(body)).append(spl_test_job_end());
    SplTestRun r;
    std::string error;
    EXPECT_TRUE(spl_test_run(kPrinter, s.bytes, {}, &r, &error)) << error;
    return r;
  }

  // 20 strips of 16 x 4 pixels in one link, each of its own value, and one
  // image of value 0x77 after the link.
  static SplStream strips(int indexedAt = -1)
  {
    SplStream s;
    s.rec(KVT_FF_FA);
    for (int i = 0; i < 20; ++i) {
      if (i == indexedAt) {
        s.rec(KVT_CQ, image(16, 4, 0, 11, {0x10, 0x20, 0x30}));
      } else {
        s.rec(KVT_CQ, image(16, 4, static_cast<std::uint8_t>(0x10 + i)));
      }
    }
    s.rec(KVT_FF_F9);
    s.rec(KVT_CQ, image(16, 4, 0x77));
    return s;
  }

  TempSysroot root;
  std::vector<std::uint8_t> devmode;
  std::vector<std::uint8_t> printerData;
};

TEST_F(ColorPipeTest, ALinkGroupGoesThroughTheModuleAndNothingElseDoes)
{
  std::string error;
  ASSERT_TRUE(zk_test_install_colour_module("zkvux", true, &error)) << error;
  moduleOn(5);
  const SplTestRun r = run(strips());
  const auto calls = zk_test_colour_module_calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().rfind("LoadVUX ", 0), 0u) << calls.front();
  EXPECT_EQ(count(calls, "CreateParam_Begin 5"), 1u);
  EXPECT_EQ(count(calls, "CreateParam 16x4"), 20u);
  EXPECT_EQ(count(calls, "CreateParam_End"), 1u);
  EXPECT_EQ(count(calls, "ColorConvert 16x4"), 20u);
  EXPECT_EQ(count(calls, "FreeVUX"), 1u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_TRUE(hasRun(r.job, static_cast<std::uint8_t>(255 - (0x10 + i)), 192)) << i;
    EXPECT_FALSE(hasRun(r.job, static_cast<std::uint8_t>(0x10 + i), 192)) << i;
  }
  EXPECT_TRUE(hasRun(r.job, 0x77, 192));
}

// Every way the module can be missing or refuse: which strips it converted
// and whether the job printed.
TEST_F(ColorPipeTest, SwitchesOfTheModule)
{
  struct Case {
    const char* name;
    const char* built;
    bool dataFile;
    const char16_t* refuse;
    WORD setting;
    bool converted;
    bool prints;
  };
  const Case cases[] = {
      {"module off in the settings", "zkvux", true, u"", 0, false, true},
      {"no data file", "zkvux", false, u"", 5, false, true},
      {"start refused", "zkvux", true, u"LoadVUX", 5, false, true},
      {"group refused", "zkvux", true, u"CreateParam_Begin", 5, false, true},
      {"an image refused", "zkvux", true, u"CreateParam", 5, false, true},
      {"group end refused", "zkvux", true, u"CreateParam_End", 5, false, true},
      {"deleting refused", "zkvux", true, u"DeleteParam,FreeVUX", 5, true, true},
      {"conversion refused stops the job", "zkvux", true, u"ColorConvert", 5, false, false},
      {"no LoadVUX", "zkvuxnoloadvux", true, u"", 5, false, true},
      {"no FreeVUX", "zkvuxnofreevux", true, u"", 5, false, true},
      {"no CreateParam_Begin", "zkvuxnocreateparam_begin", true, u"", 5, false, true},
      {"no CreateParam", "zkvuxnocreateparam", true, u"", 5, false, true},
      {"no CreateParam_End", "zkvuxnocreateparam_end", true, u"", 5, false, true},
      {"no DeleteParam", "zkvuxnodeleteparam", true, u"", 5, false, true},
      {"no ColorConvert", "zkvuxnocolorconvert", true, u"", 5, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    ASSERT_TRUE(zk_test_install_colour_module(c.built, c.dataFile, &error)) << error;
    zk_test_colour_module_refuse(c.refuse);
    devmode = spl_test_devmode(kPrinter);
    moduleOn(c.setting);
    const SplTestRun r = run(strips());
    EXPECT_EQ(hasRun(r.job, 255 - 0x10, 192), c.converted);
    if (c.prints) {
      EXPECT_TRUE(hasRun(r.job, c.converted ? 255 - 0x23 : 0x23, 192));
      EXPECT_TRUE(hasRun(r.job, 0x77, 192));
    } else {
      EXPECT_FALSE(hasRun(r.job, 0x77, 192));
    }
  }
}

TEST_F(ColorPipeTest, AnIndexedImageEndsTheGroupAndWhatCameBeforeGoesOnInOrder)
{
  std::string error;
  ASSERT_TRUE(zk_test_install_colour_module("zkvux", true, &error)) << error;
  moduleOn(5);
  const SplTestRun r = run(strips(3));
  const auto calls = zk_test_colour_module_calls();
  EXPECT_EQ(count(calls, "CreateParam 16x4"), 3u);
  EXPECT_EQ(count(calls, "ColorConvert"), 0u);
  // Unconverted and in their order: strip 0 before strip 2 before the rest.
  auto at = [&](std::uint8_t v) {
    const std::vector<std::uint8_t> run(192, v);
    return std::search(r.job.begin(), r.job.end(), run.begin(), run.end()) - r.job.begin();
  };
  EXPECT_LT(at(0x10), at(0x12));
  EXPECT_LT(at(0x12), at(0x14));
  EXPECT_LT(at(0x14), at(0x77));
  EXPECT_TRUE(hasRun(r.job, 0x23, 192));
}

TEST_F(ColorPipeTest, TooLittlePageFileEndsTheGroup)
{
  std::string error;
  ASSERT_TRUE(zk_test_install_colour_module("zkvux", true, &error)) << error;
  moduleOn(5);
  zk_memory_status_set_available_pagefile(4095);
  const SplTestRun r = run(strips());
  zk_memory_status_release();
  EXPECT_EQ(count(zk_test_colour_module_calls(), "ColorConvert"), 0u);
  EXPECT_TRUE(hasRun(r.job, 0x10, 192));
  EXPECT_TRUE(hasRun(r.job, 0x77, 192));
}

TEST_F(ColorPipeTest, MonochromeMakesGreyImagesOfAThirdOfTheData)
{
  set(kDdmColorMode, 1);
  SplStream body;
  body.rec(KVT_CQ, image(16, 4, 0x40));
  const SplTestRun r = run(body);
  // ((0x40 x 256) >> 8) ^ 0xFF, one byte a pixel.
  EXPECT_TRUE(hasRun(r.job, 0xBF, 64));
  EXPECT_FALSE(hasRun(r.job, 0xBF, 65));
  EXPECT_FALSE(hasRun(r.job, 0x40, 192));
}

// Image data of megabytes (read in steps, its block growing as the bytes
// arrive) goes out byte for byte.
TEST_F(ColorPipeTest, ImageDataOfMegabytesGoesOutWhole)
{
  SplPayload record = image(1024, 1000, 0);
  const std::size_t dataAt = record.bytes.size() - std::size_t{1024} * 1000 * 3;
  for (std::size_t i = dataAt; i < record.bytes.size(); ++i)
    record.bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4099);
  SplStream body;
  body.rec(KVT_CQ, record);
  const SplTestRun r = run(body);
  EXPECT_NE(std::search(r.job.begin(), r.job.end(), record.bytes.begin() + static_cast<std::ptrdiff_t>(dataAt),
                        record.bytes.end()),
            r.job.end());
}

TEST_F(ColorPipeTest, RecordsWhoseBytesDoNotMatchStopTheJob)
{
  struct Case {
    const char* name;
    SplPayload record;
  };
  SplPayload shortData = image(16, 4, 0x55);
  shortData.bytes[40] = 191;  // announces one byte less than it carries: the parser...
  const Case cases[] = {
      {"index past the palette", image(16, 4, 2, 11, {1, 2, 3, 4, 5, 6})},
      {"palette of a length no entry count gives", image(16, 4, 0, 11, {1, 2, 3, 4})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplStream body;
    body.rec(KVT_CQ, c.record);
    body.rec(KVT_CQ, image(16, 4, 0x77));
    const SplTestRun r = run(body);
    EXPECT_FALSE(hasRun(r.job, 0x77, 192));
  }
}

}  // namespace

namespace {

// A profile whose first tag lies past the file: the user is asked, OK prints
// without it, Cancel stops the job at its start.
TEST_F(ColorPipeTest, AProfileThatCannotBeUsedAsksWhetherToPrintWithoutIt)
{
  zk_icc::Profile profile = zk_icc::srgbMatrixProfile(zk_icc::gammaTag(2.2));
  zk_icc::Bytes bytes = profile.bytes();
  zk_icc::put32(bytes, 136, static_cast<std::uint32_t>(bytes.size() + 100));
  std::string host;
  ASSERT_TRUE(zk_path_to_host(zk_driver_directory() + u"\\BROKEN.ICC", &host));
  {
    std::FILE* f = std::fopen(host.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  set(kDdmColorAdjust, 2);
  set(0x011E, 2);  // profiles
  set(0x0517, 1);  // profile 1 for text and graphics
  const std::u16string name = zk_driver_directory() + u"\\BROKEN.ICC";
  const WCHAR* text = name.c_str();
  ASSERT_EQ(ddm_SetValue(0x0728, devmode.data(), printerData.data(), 6, DWORD((name.size() + 1) * 2), &text), 0);
  SplStream body;
  body.rec(KVT_CQ, image(16, 4, 0x77));

  zk_msgbox_clear();
  SplTestRun r = run(body);
  auto boxes = zk_msgbox_calls();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"警告");
  EXPECT_EQ(boxes[0].type, MB_OKCANCEL | MB_ICONINFORMATION);
  EXPECT_TRUE(hasRun(r.job, 0x77, 192));

  zk_msgbox_clear();
  zk_msgbox_script({IDCANCEL});
  r = run(body);
  EXPECT_EQ(zk_msgbox_calls().size(), 1u);
  EXPECT_FALSE(hasRun(r.job, 0x77, 192));
}

}  // namespace

namespace {

std::string hex(const std::vector<std::uint8_t>& bytes)
{
  std::string s;
  char b[4];
  for (std::uint8_t v : bytes) {
    std::snprintf(b, sizeof b, "%02X ", v);
    s += b;
  }
  return s;
}

// A black-and-white 1-bit image keeps its colour palette for a source copy
// and gets a grey one for any other raster operation.
TEST_F(ColorPipeTest, BlackAndWhiteIndexedImagesBecomeGreyUnlessCopied)
{
  const std::vector<std::uint8_t> palette{0, 0, 0, 255, 255, 255};
  for (std::uint32_t rop : {0xCCu, 0xB8u}) {
    SCOPED_TRACE(rop);
    SplStream body;
    body.rec(KVT_AL, SplPayload().u8(2).u32(rop));
    body.rec(KVT_CQ, image(16, 4, 0x5A, 11, palette, 1, 1));
    const std::string out = hex(run(body).job);
    const bool grey = out.find("41 56 0A 08 00 02 00 02 FF 00 ") != std::string::npos;
    const bool colour = out.find("41 56 0B 08 00 02 00 06 00 00 00 FF FF FF ") != std::string::npos;
    EXPECT_EQ(grey, rop != 0xCC) << out;
    EXPECT_EQ(colour, rop == 0xCC) << out;
  }
}

// Compressed data is passed on as it came, even where raw data would turn grey.
TEST_F(ColorPipeTest, CompressedImagesAreNeitherJudgedNorConverted)
{
  set(kDdmColorMode, 1);
  SplStream body;
  body.rec(KVT_CQ, image(16, 4, 0x40, 4, {}, 8));
  EXPECT_TRUE(hasRun(run(body).job, 0x40, 192));
}

}  // namespace
