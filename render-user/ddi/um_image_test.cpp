// Images and bit-block transfers of the user-mode renderer through the
// engine host: the operation table, two-colour images, index and 24-bit
// images in the page's queue, the queue's order, clips, rotation and
// compression, and the outside colour module over the bands of a picture.
#include "render-user/ddi/um_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/settings/ddm_value.h"
#include "core/testing/icc_writer.h"
#include "platform/base/fault.h"
#include "platform/base/winerror.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/system/msgbox.h"
#include "platform/system/sysroot.h"
#include "render-kernel/job/testing/job_testing.h"
#include "render-user/ddi/testing/um_fixture.h"
#include "spool-gen/color/testing/vux_install.h"
#include "spool-gen/image/imagecomp.h"
#include "tools/zekor-dump/zekor_decode.h"

namespace {

// An engine bitmap whose pixel (x, y) is pixel(x, y).
struct Bitmap {
  HSURF handle = nullptr;
  SURFOBJ* so = nullptr;
  Bitmap(LONG width, LONG height, ULONG format, const std::function<ULONG(LONG, LONG)>& pixel) {
    // With no buffer passed in, the engine allocates the pixels; BMF_TOPDOWN puts row 0 first in
    // memory.
    handle = reinterpret_cast<HSURF>(EngCreateBitmap({width, height}, 0, format, BMF_TOPDOWN, nullptr));
    so = EngLockSurface(handle);
    // A failed creation or lock leaves the pointer null rather than failing the constructor, so
    // both the fill and the destructor test for it.
    if (so != nullptr)
      for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) zk_surface_put_pixel(so, x, y, pixel(x, y));
  }
  // Undoes the constructor in reverse order: the lock is given back before the surface it refers
  // to is deleted.
  ~Bitmap() {
    if (so != nullptr) EngUnlockSurface(so);
    if (handle != nullptr) EngDeleteSurface(handle);
  }
};

// Entry i is the colour of pixel value i, written 0xRRGGBB, so {0x000000, 0xFFFFFF} makes 0 black
// and 1 white.
ZkPalette Indexed(std::vector<ULONG> colors) {
  ZkPalette p;
  p.mode = PAL_INDEXED;
  p.colors = std::move(colors);
  return p;
}

// Pixels hold their colour directly with blue in the lowest byte: 0x0000FF is blue and 0xFF8000 is
// orange. The job carries red first, so tests expect the bytes swapped.
ZkPalette Bgr() {
  ZkPalette p;
  p.mode = PAL_BGR;
  return p;
}

// The image commands of a job with all their bytes.
struct Image {
  std::string op;
  int width = 0, height = 0, colour = 0, method = 0, mask = 0;
  double a = 0, b = 0, c = 0, d = 0;
  std::vector<std::uint8_t> data, table, maskData;
};

// Decoder sink that keeps the two image commands, "Cq" and "Cp", in job order. Operands are copied
// into vectors so that the images can still be read once decoding is over.
struct Images : ZekorSink {
  std::vector<Image> images;
  bool command(const ZekorCommand& c) override {
    if (!c.is("Cq") && !c.is("Cp")) return true;
    Image i;
    i.op = c.op;
    i.width = static_cast<int>(c.number("width"));
    i.height = static_cast<int>(c.number("height"));
    i.colour = static_cast<int>(c.number("colour"));
    // A command without a method operand counts as method 1, the value the tests below expect for
    // raw data.
    i.method = static_cast<int>(c.number("method", 1));
    i.mask = static_cast<int>(c.number("mask"));
    i.a = c.number("a");
    i.b = c.number("b");
    i.c = c.number("c");
    i.d = c.number("d");
    // An operand the command lacks leaves its vector empty, so tests check the size before they
    // index into it.
    if (const ZekorOperand* o = c.find("imagedata")) i.data.assign(o->bytes.begin(), o->bytes.end());
    if (const ZekorOperand* o = c.find("table")) i.table.assign(o->bytes.begin(), o->bytes.end());
    if (const ZekorOperand* o = c.find("maskdata")) i.maskData.assign(o->bytes.begin(), o->bytes.end());
    images.push_back(std::move(i));
    return true;
  }
};

class UmImage : public UmHostTest {
 protected:
  // One page drawn by `draw`: its commands, and its images in *images.
  std::string Page(const std::function<void(ZkEngDevice*)>& draw, std::vector<Image>* images = nullptr) {
    // Runs a whole job around one page. The job must be finished before its bytes are read, since
    // queued images may not be written until the page ends. *images is replaced, not appended to,
    // so one vector can serve several pages in turn.
    auto dev = StartedPage();
    if (dev == nullptr) return "no device";
    draw(dev.get());
    Finish(std::move(dev));
    const std::vector<BYTE> job = LastJobBytes();
    if (images != nullptr) {
      Images sink;
      ZekorDumpError error;
      EXPECT_EQ(zekorDecode_job(job, &sink, &error), 0) << error.message;
      *images = std::move(sink.images);
    }
    return PageCommands(umTest_Listing(job));
  }
  // Draws from the source's top left corner. The destination may differ in size from the bitmap,
  // in which case the image command carries the scale. Both bytes of the ROP4 are given alike by
  // the callers, as in 0xCCCC for a plain copy.
  static BOOL Blt(ZkEngDevice* dev, Bitmap& src, const ZkPalette& palette, const RECTL& dest, ROP4 rop,
                  ZkBrush* brush = nullptr, ZkClip* clip = nullptr) {
    auto xlate = zk_eng_xlate(dev, palette);
    const POINTL origin{0, 0};
    return zk_eng_bitblt(dev, src.so, nullptr, clip, xlate.get(), dest, &origin, nullptr, brush, nullptr, rop);
  }
  // Maps the whole bitmap onto dest, always with the direct-colour palette, so it suits 24-bit and
  // 32-bit sources but not indexed ones. It takes no raster operation.
  static BOOL Stretch(ZkEngDevice* dev, Bitmap& src, const RECTL& dest, ZkClip* clip = nullptr) {
    auto xlate = zk_eng_xlate(dev, Bgr());
    return zk_eng_stretch_blt(dev, src.so, nullptr, clip, xlate.get(), dest,
                              {0, 0, src.so->sizlBitmap.cx, src.so->sizlBitmap.cy}, nullptr, 3);
  }
  // Fills a rectangle in black. Tests use it as the "other drawing call" that makes the renderer
  // write its queued images, so its result also tells whether that flush worked.
  static BOOL Box(ZkEngDevice* dev, const RECTL& r) {
    auto path = zk_eng_path();
    zk_eng_path_rect(path.get(), r);
    auto brush = zk_eng_solid_brush(dev, 0);
    return zk_eng_fill_path(dev, path.get(), nullptr, brush.get(), nullptr, 0x0D0D, FP_ALTERNATEMODE);
  }
  // Gives tests the renderer's own state behind the engine device, for counting queued images and
  // setting page options.
  static UmPdev* Pdev(ZkEngDevice* dev) { return um_PdevOfSurface(dev->so); }
};

// Checks operations that need no source image. Each case is drawn as a job of its own, so colours
// or pens left by one case cannot hide a missing command in the next.
TEST_F(UmImage, RasterOperationsOfTheBlitTable) {
  struct Case {
    const char* name;
    ROP4 rop;
    bool brush;
    const char* commands;
  };
  const Case cases[] = {
      {"destination unchanged", 0xAAAA, false, ""},
      {"black", 0x0000, false,
       "AR\nAM space=2 type=4 colour=[0,0,0]\nAJ mode=1\nAL kind=1 rop=0x0000000D\nAK mode=2\n"
       "CG left=10 top=20 right=110 bottom=70\n"},
      {"white", 0xFFFF, false, "AR\nAM space=2 type=4 colour=[255,255,255]\nAJ mode=1\nAL kind=1 rop=0x0000000D\n"},
      {"pattern copy", 0xF0F0, true,
       "AR\nAL kind=1 rop=0x0000000D\nAM space=2 type=4 colour=[255,0,0]\nAJ mode=1\nAK mode=2\n"
       "CG left=10 top=20 right=110 bottom=70\n"},
      {"pattern invert", 0x5A5A, true, "AL kind=1 rop=0x00000007\n"},
      {"destination invert without a brush", 0x5555, false, "AL kind=1 rop=0x00000006\n"},
  };
  for (const Case& c : cases) {
    const std::string page = Page([&](ZkEngDevice* dev) {
      auto brush = zk_eng_solid_brush(dev, 0xFF0000);
      auto xlate = zk_eng_xlate(dev, Bgr());
      // Source, mask, clip and translation are all null, which the operations in this table permit
      // because none of them reads a source pixel.
      EXPECT_EQ(zk_eng_bitblt(dev, nullptr, nullptr, nullptr, nullptr, {10, 20, 110, 70}, nullptr, nullptr,
                              c.brush ? brush.get() : nullptr, nullptr, c.rop),
                TRUE)
          << c.name;
    });
    // Searching for an empty string succeeds in any text, so the case that must draw nothing is
    // compared with the whole page instead.
    if (c.commands[0] == 0) {
      EXPECT_EQ(page, "") << c.name;
    } else {
      EXPECT_NE(page.find(c.commands), std::string::npos) << c.name << "\n" << page;
    }
  }
}

TEST_F(UmImage, TwoColourImageIsAMaskInTheBrushColour) {
  // Each row is eight pixels of index 0 followed by eight of index 1, which makes one byte of each
  // value in the packed mask.
  Bitmap src(16, 8, BMF_1BPP, [](LONG x, LONG) { return x < 8 ? 0 : 1; });
  std::vector<Image> images;
  const std::string page = Page(
      [&](ZkEngDevice* dev) {
        auto red = zk_eng_solid_brush(dev, 0xFF0000);
        EXPECT_EQ(Blt(dev, src, Indexed({0x000000, 0xFFFFFF}), {100, 100, 132, 116}, 0xB8B8, red.get()), TRUE);
      },
      &images);
  ASSERT_EQ(images.size(), 1u) << page;
  EXPECT_EQ(images[0].op, "Cp");
  EXPECT_EQ(images[0].mask, 1);  // the operation 0xB8 over a palette whose first colour is black
  EXPECT_NE(page.find("AL kind=1 rop=0x0000000D\nAM space=2 type=4 colour=[255,0,0]"), std::string::npos) << page;
  // The scale is source pixels per device unit: 16 pixels across a destination 132 - 100 = 32 wide
  // gives 0.5.
  EXPECT_DOUBLE_EQ(images[0].a, 0.5);
  // Sixteen pixels at one bit each take 2 bytes a row, and 8 rows make 16 bytes. The first row is
  // 0x00 for the black half and 0xFF for the white half.
  ASSERT_EQ(images[0].maskData.size(), 16u);
  EXPECT_EQ(images[0].maskData[0], 0x00);
  EXPECT_EQ(images[0].maskData[1], 0xFF);
  // A grey pixel makes it an image.
  Bitmap grey(16, 8, BMF_8BPP, [](LONG x, LONG) { return x == 3 ? 2 : 0; });
  Page(
      [&](ZkEngDevice* dev) {
        auto red = zk_eng_solid_brush(dev, 0xFF0000);
        EXPECT_EQ(Blt(dev, grey, Indexed({0, 0xFFFFFF, 0x808080}), {0, 0, 16, 8}, 0xB8B8, red.get()), TRUE);
      },
      &images);
  // Counts the second page alone, since Page replaces the vector's contents.
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].op, "Cq");
}

TEST_F(UmImage, ImagesGoOutAsIndexOrRgbColour) {
  Bitmap four(8, 2, BMF_4BPP, [](LONG x, LONG) { return static_cast<ULONG>(x % 3); });
  Bitmap deep(4, 2, BMF_32BPP, [](LONG x, LONG) { return x == 0 ? 0x0000FFu : 0xFF8000u; });
  std::vector<Image> images;
  Page(
      [&](ZkEngDevice* dev) {
        EXPECT_EQ(Blt(dev, four, Indexed({0xFF0000, 0x00FF00, 0x0000FF}), {0, 0, 16, 4}, 0xCCCC), TRUE);
        EXPECT_EQ(Blt(dev, deep, Bgr(), {0, 10, 4, 12}, 0xCCCC), TRUE);
      },
      &images);
  ASSERT_EQ(images.size(), 2u);
  // Index colour with its table in red, green, blue (in "AV" from this job version on).
  EXPECT_TRUE(images[0].colour == 11 || images[0].colour == 15) << images[0].colour;
  // Two pixels share a byte, the left one in the high four bits. The row 0,1,2,0,1,2,0,1 packs to
  // 01 20 12 01, and the second row follows directly.
  EXPECT_EQ(images[0].data, (std::vector<std::uint8_t>{0x01, 0x20, 0x12, 0x01, 0x01, 0x20, 0x12, 0x01}));
  EXPECT_DOUBLE_EQ(images[0].a, 0.5);
  EXPECT_DOUBLE_EQ(images[0].d, 0.5);
  // 24-bit colour, red first.
  EXPECT_EQ(images[1].colour, 4);
  // Pixel 0 is 0x0000FF and goes out as 00 00 FF; pixel 1 is 0xFF8000 and starts at byte 3 with FF
  // 80.
  EXPECT_EQ(images[1].data[0], 0x00);
  EXPECT_EQ(images[1].data[2], 0xFF);
  EXPECT_EQ(images[1].data[3], 0xFF);
  EXPECT_EQ(images[1].data[4], 0x80);
}

// Two stretched images with different clips wait in the queue until a path fill forces them out.
// The checks cover both the queue count around that fill and the order of the commands in the
// finished page.
TEST_F(UmImage, QueuedImagesGoOutInOrderEachWithItsClipAtTheNextDrawing) {
  Bitmap a(8, 8, BMF_24BPP, [](LONG, LONG) { return 0xFF0000u; });
  Bitmap b(8, 8, BMF_24BPP, [](LONG, LONG) { return 0x0000FFu; });
  std::vector<Image> images;
  const std::string page = Page(
      [&](ZkEngDevice* dev) {
        auto first = zk_eng_clip_rect(dev, {0, 0, 50, 50});
        auto second = zk_eng_clip_rect(dev, {100, 100, 150, 150});
        EXPECT_EQ(Stretch(dev, a, {10, 10, 90, 90}, first.get()), TRUE);
        EXPECT_EQ(Stretch(dev, b, {110, 110, 190, 190}, second.get()), TRUE);
        EXPECT_EQ(um_PendingImageCount(Pdev(dev)), 2u);
        EXPECT_EQ(Box(dev, {300, 300, 310, 310}), TRUE);
        EXPECT_EQ(um_PendingImageCount(Pdev(dev)), 0u);
      },
      &images);
  ASSERT_EQ(images.size(), 2u) << page;
  // The first image is pure red and the second pure blue, so byte 0 of one and byte 2 of the other
  // show that the order was kept.
  EXPECT_EQ(images[0].data[0], 0xFF);
  EXPECT_EQ(images[1].data[2], 0xFF);
  const std::size_t firstImage = page.find("Cq ");
  const std::size_t secondImage = page.find("Cq ", firstImage + 1);
  // The first clip is searched backwards from the first image and the second one forwards from it.
  // A clip that is not found gives npos, the largest value, so the comparison below fails for a
  // missing second clip too.
  const std::size_t firstClip = page.rfind("AB left=0 top=0 right=50 bottom=50", firstImage);
  const std::size_t secondClip = page.find("AB left=100 top=100 right=150 bottom=150", firstImage);
  EXPECT_NE(firstClip, std::string::npos) << page;
  EXPECT_LT(secondClip, secondImage) << page;
  EXPECT_LT(secondImage, page.find("CG left=300")) << page;
  // Each image is copied whatever the operation it was drawn with.
  EXPECT_LT(page.find("AL kind=2 rop=0x000000CC"), firstImage) << page;
}

TEST_F(UmImage, AnImageOfMoreThan64PixelsASideIsTurnedWhenThePageAllowsIt) {
  Bitmap big(65, 65, BMF_24BPP, [](LONG x, LONG y) { return x == 0 && y == 0 ? 0x0000FFu : 0xFFFFFFu; });
  // Exactly 64 pixels wide, so one side stays at the limit although the other is far above it;
  // this image must not be turned.
  Bitmap tall(64, 200, BMF_24BPP, [](LONG, LONG) { return 0xFFFFFFu; });
  std::vector<Image> images;
  Page(
      [&](ZkEngDevice* dev) {
        EXPECT_EQ(Box(dev, {0, 0, 1, 1}), TRUE);  // the page has started
        // Set directly in the running job, after the rectangle has started the page and before the
        // images are drawn.
        Pdev(dev)->job.pageCtrl.imageRotation = 1;
        EXPECT_EQ(Stretch(dev, big, {0, 0, 130, 130}), TRUE);
        EXPECT_EQ(Stretch(dev, tall, {200, 0, 264, 200}), TRUE);
      },
      &images);
  ASSERT_EQ(images.size(), 2u);
  // Turned: the scales move off the diagonal, the first source pixel to the first line's end.
  EXPECT_DOUBLE_EQ(images[0].a, 0);
  EXPECT_DOUBLE_EQ(images[0].b, 0.5);
  EXPECT_DOUBLE_EQ(images[0].c, -0.5);
  // A turned line has 65 pixels of 3 bytes, so its last pixel starts at 64 * 3 = 192. The marked
  // pixel is blue among white ones: byte 194 would be 0xFF either way, and the 0x00 in byte 192 is
  // what identifies it.
  EXPECT_EQ(images[0].data[64 * 3 + 2], 0xFF);
  EXPECT_EQ(images[0].data[64 * 3], 0x00);
  // An unturned image keeps its scale on the diagonal: 64 source pixels over 264 - 200 = 64 units
  // give 1.
  EXPECT_DOUBLE_EQ(images[1].a, 1);
  EXPECT_EQ(images[1].width, 64);
}

TEST_F(UmImage, TheJobsCompressionRequestIsApplied) {
  ASSERT_TRUE(Set(330, 1));
  Bitmap wide(100, 20, BMF_24BPP, [](LONG, LONG) { return 0x808080u; });
  Bitmap four(64, 40, BMF_4BPP, [](LONG x, LONG) { return static_cast<ULONG>(x % 2); });
  std::vector<Image> images;
  Page(
      [&](ZkEngDevice* dev) {
        EXPECT_EQ(Stretch(dev, wide, {0, 0, 100, 20}), TRUE);
        EXPECT_EQ(Blt(dev, four, Indexed({0, 0xFFFFFF}), {0, 100, 64, 140}, 0xCCCC), TRUE);
      },
      &images);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].method, 8);
  // Raw, the image would take 100 * 20 * 3 = 6000 bytes, so anything smaller shows that the data
  // was really compressed.
  EXPECT_LT(images[0].data.size(), 6000u);
  // A 4-bit image goes out a byte a pixel when the job compresses.
  EXPECT_EQ(images[1].method, 8);
}

// A 1-bit image, which the line codes do not suit, goes through the model's
// outside bitmap compressor when there is one; without it, raw.
TEST_F(UmImage, OneBitImagesGoThroughTheOutsideCompressor) {
  ASSERT_TRUE(Set(330, 1));
  // A job version that has the outside compressor for images.
  std::vector<BYTE> pd;
  jobTest_ExtendedDevmode(handle_, DmBuild::Newer, &pd);
  ASSERT_TRUE(jobTest_SetPrinterSetting(&pd, 0x200D, 0x01020003));
  ASSERT_TRUE(jobTest_StorePrinterData(printer_.name, pd));
  // A checkerboard of cells 8 pixels wide and 4 high. Each cell fills whole bytes and each row
  // repeats for four lines, which gives a compressor that works from row to row something to save.
  Bitmap stripes(256, 64, BMF_1BPP, [](LONG x, LONG y) { return static_cast<ULONG>((x / 8 + y / 4) % 2); });
  auto draw = [&](ZkEngDevice* dev) {
    EXPECT_EQ(Blt(dev, stripes, Indexed({0, 0xFFFFFF}), {0, 0, 256, 64}, 0xCCCC), TRUE);
  };
  // This job must run before the library is put in place below. Both jobs share the bitmap,
  // settings and drawing code, so the compressor is the one difference between their results.
  std::vector<Image> raw;
  Page(draw, &raw);
  // The stand-in compressor in the place of the one the model names.
  std::string host;
  ASSERT_TRUE(zk_path_to_host(zk_driver_directory(), &host));
  std::error_code ec;
  // The link carries the library name looked for in the driver directory but points at the test
  // build's library.
  std::filesystem::create_symlink(std::filesystem::path(zk_test_build_lib_dir()) / "libqzcmpsd.so",
                                  std::filesystem::path(host) / "libQRVZCMP.so", ec);
  ASSERT_FALSE(ec) << ec.message();
  std::vector<Image> compressed;
  Page(draw, &compressed);
  ASSERT_EQ(raw.size(), 1u);
  ASSERT_EQ(compressed.size(), 1u);
  EXPECT_EQ(raw[0].method, 1);
  // 256 pixels at one bit are 32 bytes a row, and 64 rows make 2048 bytes.
  EXPECT_EQ(raw[0].data.size(), 256u / 8 * 64);
  EXPECT_EQ(compressed[0].method, IMAGECOMP_DELTAROW);
  EXPECT_LT(compressed[0].data.size(), raw[0].data.size());
}

// JPEG goes through the job's temporary file: when writing it fails, the
// image goes out raw and the page prints.
TEST_F(UmImage, AFailedJpegWriteLeavesTheImageRawAndThePagePrints) {
  ASSERT_TRUE(Set(330, 2));
  // Red grows with x up to 99 * 2 = 198 and green with y up to 39 * 5 = 195, so neither spills
  // into the next channel. Blue stays at 77, a value that is easy to recognise in the raw data.
  Bitmap photo(100, 40, BMF_24BPP, [](LONG x, LONG y) { return static_cast<ULONG>((x * 2) << 16 | (y * 5) << 8 | 77); });
  std::vector<Image> images;
  const std::string page = Page(
      [&](ZkEngDevice* dev) {
        EXPECT_EQ(Stretch(dev, photo, {0, 0, 100, 40}), TRUE);
        EXPECT_EQ(Stretch(dev, photo, {0, 50, 100, 90}), TRUE);
        EXPECT_EQ(Box(dev, {300, 300, 310, 310}), TRUE);
        // The second time the file cannot be written.
        EXPECT_EQ(Stretch(dev, photo, {0, 100, 100, 140}), TRUE);
        // The image is only queued at this point, and the rectangle that follows makes the flush
        // write its file. The fault is therefore set between the two calls, and cleared right
        // after so that the rest of the job is written normally.
        zk_fault_set("WriteFile", ERROR_DISK_FULL, -1);
        EXPECT_EQ(Box(dev, {320, 300, 330, 310}), TRUE);
        zk_fault_clear();
      },
      &images);
  ASSERT_EQ(images.size(), 3u) << page;
  EXPECT_EQ(images[0].method, 4);
  // The raw size is 100 * 40 * 3 = 12000 bytes: the JPEG has to be smaller, and the image that
  // fell back to raw must match it.
  EXPECT_LT(images[0].data.size(), 12000u);
  EXPECT_EQ(images[2].method, 1);
  ASSERT_EQ(images[2].data.size(), 12000u);
  EXPECT_EQ(images[2].data[0], 0);  // red of pixel (0, 0), red first
  EXPECT_EQ(images[2].data[2], 77);
  // The rectangle whose call ran the failing write must still be on the page.
  EXPECT_NE(page.find("CG left=320"), std::string::npos) << page;
}

// The bands of one picture through the outside colour module: the stand-in
// inverts what it converts, and sees exactly the bands.
class UmImageModule : public UmImage {
 protected:
  // The base fixture is set up first, since the module and the settings go into the environment it
  // makes. Each test then runs with setting 291 on, which sends colours through the outside
  // module.
  void SetUp() override {
    UmImage::SetUp();
    std::string error;
    ASSERT_TRUE(zk_test_install_colour_module("zkvux", true, &error)) << error;
    ASSERT_TRUE(Set(0x0125, 2));
    ASSERT_TRUE(Set(291, 1));
  }
};

TEST_F(UmImageModule, TwentyStripsOfOnePictureAreOneGroupOfTheModule) {
  Bitmap strip(60, 5, BMF_24BPP, [](LONG, LONG) { return 0x102030u; });
  Bitmap index(8, 8, BMF_8BPP, [](LONG, LONG) { return 0; });
  std::vector<Image> images;
  // Clears the log so that the counts further down cover this job alone.
  zk_test_colour_module_clear_log();
  const std::string page = Page(
      [&](ZkEngDevice* dev) {
        // Strip i covers the rows from 5 * i to 5 * i + 5, so the strips touch without gaps and
        // all have the same size. That lets them join one picture, and none is written while they
        // arrive.
        for (int i = 0; i < 20; ++i) EXPECT_EQ(Stretch(dev, strip, {0, 5 * i, 60, 5 * i + 5}), TRUE) << i;
        EXPECT_EQ(um_PendingImageCount(Pdev(dev)), 20u);
        // Another kind of object ends the picture.
        EXPECT_EQ(Blt(dev, index, Indexed({0x112233}), {200, 200, 208, 208}, 0xCCCC), TRUE);
        // The indexed image first flushed the twenty strips and was then queued itself, which
        // leaves one.
        EXPECT_EQ(um_PendingImageCount(Pdev(dev)), 1u);
      },
      &images);
  ASSERT_EQ(images.size(), 21u) << page;
  std::size_t params = 0, converts = 0, begins = 0;
  for (const std::string& call : zk_test_colour_module_calls()) {
    // The trailing space in the second prefix keeps "CreateParam_Begin" out of the parameter
    // count, whatever the order of the tests.
    if (call.rfind("CreateParam_Begin", 0) == 0) ++begins;
    else if (call.rfind("CreateParam ", 0) == 0) ++params;
    else if (call.rfind("ColorConvert", 0) == 0) ++converts;
  }
  // One group holds all the strips, with a parameter call and a conversion for each. The indexed
  // image adds to none of the three counts.
  EXPECT_EQ(begins, 1u);
  EXPECT_EQ(params, 20u);
  EXPECT_EQ(converts, 20u);
  // The strips inverted (0x10, 0x20, 0x30 as red, green, blue), the index image not.
  for (int i = 0; i < 20; ++i) {
    ASSERT_GE(images[i].data.size(), 3u);
    EXPECT_EQ(images[i].data[0], 0xFF - 0x10) << i;
    EXPECT_EQ(images[i].data[2], 0xFF - 0x30) << i;
  }
  EXPECT_EQ(images[20].data[0], 0);
}

// Follows the queue through two groups: a change of strip size writes the first group
// successfully, then the module refuses the second. The failed flush must reach the caller as
// FALSE and still leave the queue empty.
TEST_F(UmImageModule, AStripOfAnotherSizeStartsANewGroupAndARefusalFailsTheFlush) {
  Bitmap strip(60, 5, BMF_24BPP, [](LONG, LONG) { return 0x102030u; });
  Bitmap other(30, 17, BMF_24BPP, [](LONG, LONG) { return 0x102030u; });
  zk_test_colour_module_clear_log();
  Page([&](ZkEngDevice* dev) {
    EXPECT_EQ(Stretch(dev, strip, {0, 0, 60, 5}), TRUE);
    EXPECT_EQ(Stretch(dev, strip, {0, 5, 60, 10}), TRUE);
    EXPECT_EQ(Stretch(dev, other, {0, 20, 30, 37}), TRUE);
    // The 30 by 17 image wrote the two strips before it was queued, so it waits alone.
    EXPECT_EQ(um_PendingImageCount(Pdev(dev)), 1u);
    // Refusal starts after the first group has been converted, so it affects the second group
    // only.
    zk_test_colour_module_refuse(u"ColorConvert");
    EXPECT_EQ(Box(dev, {300, 300, 310, 310}), FALSE);
    EXPECT_EQ(um_PendingImageCount(Pdev(dev)), 0u);
  });
  std::size_t begins = 0;
  for (const std::string& call : zk_test_colour_module_calls())
    if (call.rfind("CreateParam_Begin", 0) == 0) ++begins;
  // One group for the two equal strips and one for the image of another size, which is begun even
  // though its conversion is refused.
  EXPECT_EQ(begins, 2u);
}

// The job's profiles: one that cannot be used asks whether to print without
// it; OK prints, Cancel ends the job before it writes anything.
TEST_F(UmImage, AProfileThatCannotBeUsedAsksWhetherToPrintWithoutIt) {
  zk_icc::Bytes bytes = zk_icc::srgbMatrixProfile(zk_icc::gammaTag(2.2)).bytes();
  // An ICC profile has a 128-byte header, a 4-byte tag count and then the tag entries. Each entry
  // starts with a 4-byte signature, so offset 136 holds the first tag's data position, now 100
  // bytes beyond the end of the file.
  zk_icc::put32(bytes, 136, static_cast<std::uint32_t>(bytes.size() + 100));  // a tag past the file
  const std::u16string name = zk_driver_directory() + u"\\BROKEN.ICC";
  std::string host;
  ASSERT_TRUE(zk_path_to_host(name, &host));
  std::FILE* f = std::fopen(host.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  ASSERT_TRUE(Set(0x0125, 2));
  ASSERT_TRUE(Set(0x011E, 2));  // profiles
  ASSERT_TRUE(Set(0x0517, 1));  // profile 1 for text and graphics
  const WCHAR* text = name.c_str();
  // A string setting takes the address of a pointer to the text, and its length in bytes with the
  // terminator: (characters + 1) * 2.
  ASSERT_EQ(ddm_SetValue(0x0728, devmode_.data(), nullptr, 6, static_cast<DWORD>((name.size() + 1) * 2), &text), 0);
  zk_msgbox_clear();
  // The answer is scripted before the job begins, because the question comes up while the document
  // is being started.
  zk_msgbox_script({IDOK});
  auto dev = StartedPage();
  ASSERT_NE(dev, nullptr);
  EXPECT_EQ(Box(dev.get(), {10, 10, 20, 20}), TRUE);
  Finish(std::move(dev));
  auto boxes = zk_msgbox_calls();
  // One box for the whole job: the answer holds for the drawing that follows.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"警告");
  EXPECT_NE(umTest_Listing(LastJobBytes()).find("CG left=10"), std::string::npos);
  // Cancel: the document does not start.
  zk_msgbox_clear();
  zk_msgbox_script({IDCANCEL});
  // Takes a bare device instead of a started page, so that the refused document start can be
  // checked directly.
  dev = CreateDc();
  ASSERT_NE(dev, nullptr);
  std::string error;
  EXPECT_FALSE(zk_eng_start_doc(dev.get(), u"Report", nullptr, &error));
  // The calls were cleared after the first job, so this one box belongs to the cancelled start.
  EXPECT_EQ(zk_msgbox_calls().size(), 1u);
}

}  // namespace
