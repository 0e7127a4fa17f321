// Bit-block calls of the deliverable through the engine host: what each
// raster operation becomes, the image link around the tiles of one picture,
// image masks and the records' bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/engine_internal.h"
#include "platform/engine/host.h"
#include "render-kernel/kvt_image.h"
#include "render-kernel/testing/kvt_fixture.h"
#include "tools/kvt-dump/kvt_decode.h"

namespace {

// An engine bitmap of one format filled row by row with `fill`, locked for the test.
struct Bitmap {
  HBITMAP handle = nullptr;
  SURFOBJ* so = nullptr;
  Bitmap(LONG width, LONG height, ULONG format, BYTE fill) {
    // The surface is locked straight after creation, because the test needs `so` both to reach the
    // pixels and to pass to the drawing calls. If the lock gives null the rows are left alone.
    handle = EngCreateBitmap({width, height}, 0, format, BMF_TOPDOWN, nullptr);
    so = EngLockSurface(reinterpret_cast<HSURF>(handle));
    if (so != nullptr) {
      for (LONG y = 0; y < height; ++y) {
        // Rows are found from `pvScan0` with a signed `lDelta`, and the fill length is its
        // absolute value, so the loop would also hold for a bitmap stored bottom-up. The whole
        // stride is filled, padding included.
        auto* row = static_cast<BYTE*>(so->pvScan0) + static_cast<std::ptrdiff_t>(y) * so->lDelta;
        std::memset(row, fill, static_cast<std::size_t>(std::abs(so->lDelta)));
      }
    }
  }
  ~Bitmap() {
    // The lock is given back before the surface is deleted; `so` must not be used once the
    // `Bitmap` leaves scope.
    if (so != nullptr) EngUnlockSurface(so);
    if (handle != nullptr) EngDeleteSurface(reinterpret_cast<HSURF>(handle));
  }
};

ZkPalette Indexed(std::vector<ULONG> colors) {
  ZkPalette p;
  p.mode = PAL_INDEXED;
  p.colors = std::move(colors);
  return p;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one character after the last hit, so overlapping matches count too: "aa"
  // occurs twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class KvtImage : public KvtHostTest {
 protected:
  // Runs one whole job around `draw` and returns its drawing records as text. With `brief` the
  // lines hold code and name only, otherwise the fields follow. The marker returned without a
  // device makes a comparison of records fail instead of dereferencing null.
  std::string Page(const std::function<void(ZkEngDevice*)>& draw, bool brief = true) {
    auto dev = StartedPage();
    if (dev == nullptr) return "<no device>";
    draw(dev.get());
    // The device is moved into `Finish` before the job is read back, since the records that close
    // the page and the job, such as the end of an image link, are written only then. `draw` must
    // not keep the pointer.
    Finish(std::move(dev));
    KvtDumpResult job = LastJob();
    EXPECT_TRUE(job.ok) << job.error;
    return DrawingRecords(job, brief);
  }
  static std::unique_ptr<ZkXlate> Xlate(ZkEngDevice* dev, const ZkPalette& p) { return zk_eng_xlate(dev, p); }
};

// The operation table: what each raster operation of DrvBitBlt writes.
TEST_F(KvtImage, RasterOperationsOfBitBlt) {
  // `records` is the exact brief listing, so an extra record, a missing one or a changed order
  // fails the case.
  struct Case {
    const char* name;
    ROP4 rop;
    const char* records;
  };
  // The order of the records differs between cases that all end in a box: black and white set the
  // colour before the raster mode, the two pattern operations set the raster mode first.
  const Case cases[] = {
      {"black", 0x0000, "AM solidcolor\nAJ fillmode\nAL ropmode\nAR initclip\nAK drawmode\nCG box\n"},
      {"white", 0xFFFF, "AM solidcolor\nAJ fillmode\nAL ropmode\nAR initclip\nAK drawmode\nCG box\n"},
      {"destination unchanged", 0xAAAA, ""},
      {"pattern copy", 0xF0F0, "AL ropmode\nAM solidcolor\nAJ fillmode\nAR initclip\nAK drawmode\nCG box\n"},
      {"pattern invert", 0x5A5A, "AL ropmode\nAM solidcolor\nAJ fillmode\nAR initclip\nAK drawmode\nCG box\n"},
      // The image link opens before it and closes at the page's end.
      {"source copy", 0xCCCC,
       "FF FA linkimagestart\nAL ropmode\nAM solidcolor\nAR initclip\nCQ image\nFF F9 linkimageend\n"},
      // Not a source copy: no link; a source of other than black and white is no mask.
      {"source and pattern", 0xB8B8,
       "AL ropmode\nAM solidcolor\nAR initclip\nCQ image\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets the same source and the same brush, so the raster operation alone decides
    // which of them is used. The call must return TRUE even for 0xAAAA, which writes no record.
    const std::string records = Page([&](ZkEngDevice* dev) {
      // With each byte at 0x80 the pixels are mid grey, which keeps the source from counting as a
      // black and white one.
      Bitmap src(8, 8, BMF_24BPP, 0x80);
      auto brush = zk_eng_solid_brush(dev, 0x0000FF);
      const POINTL at{0, 0};
      EXPECT_EQ(zk_eng_bitblt(dev, src.so, nullptr, nullptr, nullptr, {100, 100, 108, 108}, &at, nullptr,
                              brush.get(), nullptr, c.rop),
                TRUE);
    });
    EXPECT_EQ(records, c.records);
  }
}

TEST_F(KvtImage, TwentyStripsOfOnePictureAreOneLink) {
  const std::string records = Page([&](ZkEngDevice* dev) {
    Bitmap strip(64, 5, BMF_24BPP, 0x40);
    for (LONG i = 0; i < 20; ++i) {
      // Each strip begins on the row where the one before it ends: strip 0 covers y 100 to 105,
      // strip 1 covers 105 to 110, and strip 19 ends at 200.
      const RECTL dest{100, 100 + 5 * i, 164, 105 + 5 * i};
      EXPECT_EQ(zk_eng_stretch_blt(dev, strip.so, nullptr, nullptr, nullptr, dest, {0, 0, 64, 5}, nullptr, 3), TRUE);
    }
    // Without a drawing call after the strips the link would close only at the end of the page,
    // and the test could not tell what closes it.
    EXPECT_EQ(FillRect(dev, {0, 0, 10, 10}, 0), TRUE);
  });
  EXPECT_EQ(Count(records, "linkimagestart"), 1u) << records;
  // The strips share one link but are not merged: each still writes its own image record.
  EXPECT_EQ(Count(records, "CQ image"), 20u) << records;
  EXPECT_EQ(Count(records, "linkimageend"), 1u) << records;
  // The link closes before the box that follows the strips.
  EXPECT_LT(records.rfind("CQ image"), records.find("linkimageend"));
  // The check before this one compares the last image with the first link end, so together they
  // place the end after all twenty strips and before the box.
  EXPECT_LT(records.find("linkimageend"), records.find("CG box"));
}

TEST_F(KvtImage, ABitBltAfterACopyOfTheSameSizeStartsANewLink) {
  const std::string records = Page([&](ZkEngDevice* dev) {
    Bitmap src(16, 16, BMF_24BPP, 0x40);
    // The two calls look like tiles of one picture: same source, same size, and the second begins
    // at x = 16 where the first ends. The difference left is the entry point, and that alone has
    // to split the link.
    EXPECT_EQ(zk_eng_copy_bits(dev, src.so, nullptr, nullptr, {0, 0, 16, 16}, {0, 0}), TRUE);
    const POINTL at{0, 0};
    EXPECT_EQ(zk_eng_bitblt(dev, src.so, nullptr, nullptr, nullptr, {16, 0, 32, 16}, &at, nullptr, nullptr, nullptr,
                            0xCCCC),
              TRUE);
  });
  EXPECT_EQ(Count(records, "linkimagestart"), 2u) << records;
  // The number of ends is checked as well, so that the first link is known to be closed and not
  // just followed by a second start.
  EXPECT_EQ(Count(records, "linkimageend"), 2u) << records;
}

TEST_F(KvtImage, ABlackAndWhiteSourceWithASolidBrushIsAMask) {
  const std::string records = Page(
      [&](ZkEngDevice* dev) {
        // Each row of 16 pixels is two bytes of 0xF0, that is four set and four clear pixels,
        // twice.
        Bitmap src(16, 2, BMF_1BPP, 0xF0);
        auto xlate = Xlate(dev, Indexed({0x000000, 0xFFFFFF}));
        auto red = zk_eng_solid_brush(dev, 0x0000FF);
        const POINTL at{0, 0};
        // This is the operation that gives a plain image record for the grey 24-bit source in the
        // table above. Here the source has one bit per pixel and its palette is pure black and
        // white, so the brush colour is drawn through it.
        EXPECT_EQ(zk_eng_bitblt(dev, src.so, nullptr, nullptr, xlate.get(), {10, 10, 26, 12}, &at, nullptr, red.get(),
                                nullptr, 0xB8B8),
                  TRUE);
      },
      false);
  EXPECT_NE(records.find("AL ropmode kind=1 code=13\n"), std::string::npos) << records;
  EXPECT_NE(records.find("AM solidcolor kind=1 object=2 color=0x0000FF"), std::string::npos) << records;
  EXPECT_NE(records.find("CP imagemask"), std::string::npos) << records;
  // The mask has to replace the image record, not accompany it.
  EXPECT_EQ(records.find("CQ image"), std::string::npos) << records;
}

// A box inside its rectangular clip goes through the clip code (which needs
// no clip for it); one that reaches past the clip is cut to it instead.
TEST_F(KvtImage, BoxesOfBlackAndTheirRectangularClip) {
  const std::string inside = Page(
      [&](ZkEngDevice* dev) {
        // The clip holds the box entirely, so the box keeps its own coordinates and only the
        // initclip record is written.
        auto clip = zk_eng_clip_rect(dev, {0, 0, 500, 500});
        EXPECT_EQ(zk_eng_bitblt(dev, nullptr, nullptr, clip.get(), nullptr, {10, 10, 20, 20}, nullptr, nullptr,
                                nullptr, nullptr, 0x0000),
                  TRUE);
      },
      false);
  EXPECT_EQ(inside,
            "AM solidcolor kind=1 object=2 color=0x000000\nAJ fillmode mode=1\nAL ropmode kind=1 code=13\n"
            "AR initclip\nAK drawmode mode=2\nCG box left=10 top=10 right=20 bottom=20\n");
  const std::string across = Page(
      [&](ZkEngDevice* dev) {
        // The right edge of the clip lies inside the box: 10 to 20 cut at 15 leaves 10 to 15. The
        // record then needs no clip, which is why the initclip line is absent from the expected
        // text.
        auto clip = zk_eng_clip_rect(dev, {0, 0, 15, 500});
        EXPECT_EQ(zk_eng_bitblt(dev, nullptr, nullptr, clip.get(), nullptr, {10, 10, 20, 20}, nullptr, nullptr,
                                nullptr, nullptr, 0x0000),
                  TRUE);
      },
      false);
  EXPECT_EQ(across,
            "AM solidcolor kind=1 object=2 color=0x000000\nAJ fillmode mode=1\nAL ropmode kind=1 code=13\n"
            "AK drawmode mode=2\nCG box left=10 top=10 right=15 bottom=20\n");
}

TEST_F(KvtImage, AnEightBitSourceWithoutATranslationIsRefused) {
  // The returned text is not looked at, but `Page` still checks that the job decodes, so the
  // refused call must leave a readable record stream behind.
  Page([&](ZkEngDevice* dev) {
    Bitmap src(8, 8, BMF_8BPP, 1);
    // The translation argument is null. The 24-bit sources in the tests above are drawn without
    // one, whereas an 8-bit pixel is only an index and has no colour by itself.
    EXPECT_EQ(zk_eng_copy_bits(dev, src.so, nullptr, nullptr, {0, 0, 8, 8}, {0, 0}), FALSE);
  });
}

// Helpers of the image side, as tables.
TEST(KvtImageHelpers, ShiftLeftAndBitsPerPixel) {
  const BYTE source[] = {0b10110011, 0b01010101, 0b11110000};
  BYTE out[3] = {};
  // Twelve bits are produced, starting at source bit 3: the leading 101 drops out, and 10011 from
  // the first byte with 010 from the second gives 10011010.
  ShiftLeft(source, out, 12, 3);
  EXPECT_EQ(out[0], 0b10011010);
  // Only the upper four bits of the second byte belong to the twelve, so the rest is masked off
  // and left unspecified.
  EXPECT_EQ(out[1] & 0xF0, 0b10100000);
  // The last two pairs are values for which the function must answer 0 instead of a depth.
  const ULONG formats[][2] = {{BMF_1BPP, 1}, {BMF_4BPP, 4}, {BMF_8BPP, 8}, {BMF_16BPP, 16},
                              {BMF_24BPP, 24}, {BMF_32BPP, 32}, {0, 0}, {7, 0}};
  for (const auto& f : formats) EXPECT_EQ(ConvertBpp(f[0]), f[1]) << f[0];
}

}  // namespace

namespace {
// The rotation request of each image record: the page's rotation flag for
// images of more than 64 pixels a side, none for an image drawn through a mask.
TEST_F(KvtImage, ImagesAskForThePagesRotation) {
  const std::string records = Page(
      [&](ZkEngDevice* dev) {
        EXPECT_EQ(FillRect(dev, {0, 0, 1, 1}, 0), TRUE);  // the page has started
        // The flag is set directly in the driver's own device data, reached through `dhpdev`, so
        // that the images drawn next see it whatever the devmode says.
        reinterpret_cast<PDEV*>(dev->so->dhpdev)->job.pageCtrl.imageRotation = 1;
        // The sizes sit on the limit: 65 by 65 is the smallest square above it, while 64 by 200
        // fails on its width alone, which shows that both sides have to exceed 64.
        Bitmap big(65, 65, BMF_24BPP, 0x40), small(64, 200, BMF_24BPP, 0x40), mask(65, 65, BMF_1BPP, 0xFF);
        const POINTL at{0, 0};
        EXPECT_EQ(zk_eng_stretch_blt(dev, big.so, nullptr, nullptr, nullptr, {0, 0, 65, 65}, {0, 0, 65, 65}, nullptr, 3),
                  TRUE);
        EXPECT_EQ(zk_eng_stretch_blt(dev, small.so, nullptr, nullptr, nullptr, {0, 0, 64, 200}, {0, 0, 64, 200},
                                     nullptr, 3),
                  TRUE);
        // In a ROP4 the low byte applies where the mask is 1 and the high byte where it is 0: 0xCC
        // copies the source, 0xAA leaves the destination. The image has the size that asked for
        // rotation above, so the mask is what changes the answer.
        EXPECT_EQ(zk_eng_bitblt(dev, big.so, mask.so, nullptr, nullptr, {100, 0, 165, 65}, &at, &at, nullptr, nullptr,
                                0xAACC),
                  TRUE);
      },
      false);
  std::vector<std::string> requests;
  for (std::size_t at = records.find("rotation="); at != std::string::npos; at = records.find("rotation=", at + 1))
    requests.push_back(records.substr(at + 9, 1));
  // One entry per image in drawing order; the opening rectangle adds none.
  EXPECT_EQ(requests, (std::vector<std::string>{"1", "0", "0"})) << records;
}
}  // namespace
