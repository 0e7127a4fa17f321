/*
 * Tests the quarter turn on small images whose result can be written out by hand, then the
 * conditions under which an image record is turned and the rewriting of its placement. A Handle
 * owns the work buffer that the rotations of one test share, and Rotate copies the result out of
 * it before the next turn overwrites it. Record builds a payload for either layout, so the record
 * tests can run the same cases on the 16-bit and the float form.
 */
#include "spool-gen/image/imgrot.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/base/byteorder.h"

namespace {

using Bytes = std::vector<BYTE>;

// Frees through the destructor, so a failed ASSERT that returns early does not leak the buffer.
struct Handle {
  ImgRotHandle* h = imgrot_CreateHandle();
  ~Handle() { imgrot_DeleteHandle(h); }
};

Bytes Rotate(ImgRotHandle* h, DWORD w, DWORD ht, DWORD bits, const Bytes& src) {
  BYTE* out = nullptr;
  const DWORD bpp = bits / 8;
  // Source lines are packed and align is 1, so output lines have no padding and the result is w x
  // ht x bpp bytes. A refusal gives an empty vector.
  if (imgrot_ImageRotation(h, w, ht, w * bpp, bits, src.data(), 1, &out) != 0) return {};
  return Bytes(out, out + std::size_t{w} * ht * bpp);
}

TEST(ImgRot, QuarterTurnClockwise) {
  Handle t;
  ASSERT_NE(t.h, nullptr);
  // Lines (A B) and (C D) become (C A) and (D B).
  EXPECT_EQ(Rotate(t.h, 2, 2, 8, {'A', 'B', 'C', 'D'}), (Bytes{'C', 'A', 'D', 'B'}));
  // 3 x 2: the top line becomes the right-most column.
  EXPECT_EQ(Rotate(t.h, 3, 2, 8, {1, 2, 3, 4, 5, 6}), (Bytes{4, 1, 5, 2, 6, 3}));
  // 24 bits move three bytes at a time in their order; 16 and 32 bits alike.
  EXPECT_EQ(Rotate(t.h, 2, 1, 24, {1, 2, 3, 4, 5, 6}), (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Rotate(t.h, 1, 2, 24, {1, 2, 3, 4, 5, 6}), (Bytes{4, 5, 6, 1, 2, 3}));
  EXPECT_EQ(Rotate(t.h, 2, 2, 16, {1, 1, 2, 2, 3, 3, 4, 4}), (Bytes{3, 3, 1, 1, 4, 4, 2, 2}));
  EXPECT_EQ(Rotate(t.h, 1, 2, 32, {1, 2, 3, 4, 5, 6, 7, 8}), (Bytes{5, 6, 7, 8, 1, 2, 3, 4}));
  // Four turns give the image back.
  Bytes img(7 * 5 * 3);
  // The 105 bytes are all different, so a misplaced one shows.
  std::iota(img.begin(), img.end(), BYTE{0});
  Bytes r = img;
  DWORD w = 7, h = 5;
  for (int turn = 0; turn < 4; ++turn) {
    r = Rotate(t.h, w, h, 24, r);
    // A turn exchanges the sides: 7 x 5 becomes 5 x 7, and the next call needs the new ones.
    std::swap(w, h);
  }
  EXPECT_EQ(r, img);
}

TEST(ImgRot, RefusalsAndTheWorkBuffer) {
  Handle t;
  const Bytes src(64, 7);
  // A marker that is not dereferenced; it must still be there after the refused depths.
  BYTE* out = reinterpret_cast<BYTE*>(1);
  // 12 bits is no whole number of bytes; 48 is, but above the 4 bytes a pixel allowed.
  for (DWORD bits : {1u, 4u, 12u, 48u}) EXPECT_EQ(imgrot_ImageRotation(t.h, 4, 4, 4, bits, src.data(), 1, &out), 1);
  EXPECT_EQ(out, reinterpret_cast<BYTE*>(1));
  EXPECT_EQ(imgrot_ImageRotation(nullptr, 4, 4, 4, 8, src.data(), 1, &out), 1);
  EXPECT_EQ(imgrot_ImageRotation(t.h, 4, 4, 4, 8, nullptr, 1, &out), 1);
  // The buffer grows and is reused for smaller images.
  ASSERT_EQ(imgrot_ImageRotation(t.h, 8, 8, 8, 8, src.data(), 1, &out), 0);
  EXPECT_EQ(t.h->size, 64u);
  BYTE* first = t.h->buffer;
  ASSERT_EQ(imgrot_ImageRotation(t.h, 2, 2, 2, 8, src.data(), 1, &out), 0);
  EXPECT_EQ(t.h->buffer, first);
  EXPECT_EQ(t.h->size, 64u);
  // Line alignment pads each output line.
  ASSERT_EQ(imgrot_ImageRotation(t.h, 2, 3, 2, 8, Bytes{1, 2, 3, 4, 5, 6}.data(), 4, &out), 0);
  // Three source lines make 3-byte output lines, padded to 4. The padding reads 0 although the 8 x
  // 8 turn had filled the buffer with sevens.
  EXPECT_EQ(Bytes(out, out + 8), (Bytes{5, 3, 1, 0, 6, 4, 2, 0}));
}

// An image record of either form with a given placement and size.
struct Record {
  const ImgRotRecord& layout;
  Bytes payload;
  // The payload ends right after the rotation word, its last field: 70 + 4 = 74 bytes, or 54 + 4 =
  // 58.
  Record(const ImgRotRecord& l, WORD w, WORD h, float p0, float p3, DWORD rotation, BYTE space = 4, BYTE bits = 8)
      : layout(l), payload(l.isFloat ? 74 : 58, 0) {
    BYTE* p = payload.data();
    if (l.isFloat) {
      le_putf32(p + l.x, 10.0f);
      le_putf32(p + l.y, 100.0f);
      le_putf32(p + l.p[0], p0);
      le_putf32(p + l.p[3], p3);
      le_putf32(p + l.p[4], 5.0f);
    } else {
      le_put16(p + l.x, 10);
      le_put16(p + l.y, 100);
      le_put16(p + l.p[0], static_cast<WORD>(static_cast<SHORT>(p0)));
      le_put16(p + l.p[3], static_cast<WORD>(static_cast<SHORT>(p3)));
      le_put16(p + l.p[4], 5);
    }
    le_put16(p + l.width, w);
    le_put16(p + l.height, h);
    p[l.colorSpace] = space;
    p[l.bitsPerPixel] = bits;
    le_put32(p + l.rotation, rotation);
  }
  float get(DWORD at) const {
    return layout.isFloat ? le_getf32(payload.data() + at) : static_cast<SHORT>(le_get16(payload.data() + at));
  }
};

TEST(ImgRot, WhenARecordIsRotated) {
  struct Case {
    const char* why;
    WORD w, h;
    float p3;
    DWORD rotation;
    std::uint64_t length;  // 0: the whole data
    bool rotated;
  };
  // 65 and 64 sit on either side of the size limit; the last row lacks one of the 12,675 bytes.
  const Case cases[] = {
      {"65 x 65 with the word set", 65, 65, 2, 1, 0, true},
      {"64 x 1000", 64, 1000, 2, 1, 0, false},
      {"1000 x 64", 1000, 64, 2, 1, 0, false},
      {"rotation word 0", 65, 65, 2, 0, 0, false},
      {"p3 of 0", 65, 65, 0, 1, 0, false},
      {"data one byte short", 65, 65, 2, 1, 65 * 65 * 3 - 1, false},
  };
  for (const ImgRotRecord* layout : {&IMGROT_CQ, &IMGROT_Cq}) {
    for (const Case& c : cases) {
      Handle t;
      Record r(*layout, c.w, c.h, 3, c.p3, c.rotation);
      const Bytes data(std::size_t{c.w} * c.h * 3, 9);
      const BYTE* got = GetRotateImage(t.h, *layout, r.payload.data(), data.data(), c.length ? c.length : data.size());
      EXPECT_EQ(got != data.data(), c.rotated) << c.why << (layout->isFloat ? " (Cq)" : " (CQ)");
    }
  }
}

TEST(ImgRot, RecordUpdate) {
  for (const ImgRotRecord* layout : {&IMGROT_CQ, &IMGROT_Cq}) {
    Record r(*layout, 300, 130, 4, -2, 1);
    imgrot_UpdateRecord(*layout, r.payload.data());
    const BYTE* p = r.payload.data();
    EXPECT_EQ(le_get16(p + layout->width), 130);
    EXPECT_EQ(le_get16(p + layout->height), 300);
    // 130 / -2 is -65, so y ends at 35.
    EXPECT_EQ(r.get(layout->y), 100 + 130 / -2);
    EXPECT_EQ(r.get(layout->x), 10);
    EXPECT_EQ(r.get(layout->p[1]), 4);
    EXPECT_EQ(r.get(layout->p[2]), 2);
    for (int k : {0, 3, 4, 5}) EXPECT_EQ(r.get(layout->p[k]), 0) << k;
  }
  // The integer form rounds toward zero.
  Record r(IMGROT_CQ, 300, 131, 1, 2, 1);
  imgrot_UpdateRecord(IMGROT_CQ, r.payload.data());
  // 131 / 2 gives 65, where the float form would add 65.5.
  EXPECT_EQ(r.get(IMGROT_CQ.y), 165);
}

}  // namespace
