/*
 * Checks which compression method a request gets, that the resulting stream decodes to the
 * expected pixels, and what state an image is left in after a failure. An Image owns the pixels,
 * method, colour space and length, and its request points at them, so a compression shows up as
 * changes to those same members. A MemoryFile serves as the temporary file and fails on demand.
 * VEKA goes through that file when GlobalAlloc is made to fail, so those tests arm the fault just
 * before compress() and clear it right after. Streams are judged by a VEKA decoder and by libjpeg.
 */
#include "spool-gen/image/imagecomp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/base/fault.h"
#include "platform/base/winerror.h"
#include "platform/system/module.h"
#include "platform/system/sysroot.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "spool-gen/image/image_tempfile.h"
#include "thunk-libs/compress_loader.h"
#include "thunk-libs/testing/veka_decode.h"
#include "thunk-libs/veka_enc.h"
// After the driver's headers: libjpeg defines TRUE and FALSE.
#include <jpeglib.h>
#include <cstdio>

namespace {

using Bytes = std::vector<BYTE>;

// A temporary file in memory whose operations can be made to fail.
struct MemoryFile {
  Bytes bytes;
  bool open = false;
  DWORD position = 0;
  int opens = 0;
  int failOpen = 0, failSeek = 0, failRead = 0;
  int failWriteAfter = -1;  // writes that succeed before every later one fails; -1 never
  int writes = 0;
  // ops carries `this`, so a MemoryFile must stay where it was built: a copy's ops would still
  // drive the original. The tests keep it as a local and pass it by reference.
  ImageCompTempFile ops{this, &Status, &Open, &Seek, &Write, &Read};

  static MemoryFile* of(void* o) { return static_cast<MemoryFile*>(o); }
  static int Status(void* o) { return of(o)->open ? 1 : -1; }
  static int Open(void* o) {
    MemoryFile* f = of(o);
    ++f->opens;
    if (f->failOpen) return -1;
    f->open = true;
    f->bytes.clear();
    f->position = 0;
    return 0;
  }
  static int Seek(void* o, DWORD at) {
    MemoryFile* f = of(o);
    if (!f->open || f->failSeek || at > f->bytes.size()) return -1;
    f->position = at;
    return static_cast<int>(at);
  }
  static int Write(void* o, const void* b, DWORD n) {
    MemoryFile* f = of(o);
    // The count is tested before it is raised: with failWriteAfter 3, writes 1 to 3 succeed and
    // the later ones give -1, leaving the bytes as they were.
    if (!f->open || (f->failWriteAfter >= 0 && f->writes >= f->failWriteAfter)) return -1;
    ++f->writes;
    // Grows but does not shrink: a shorter stream written from position 0 keeps the tail of a
    // longer one before it, so the tests compare just the first `length` bytes.
    if (f->bytes.size() < f->position + n) f->bytes.resize(f->position + n);
    std::memcpy(f->bytes.data() + f->position, b, n);
    f->position += n;
    return static_cast<int>(n);
  }
  static int Read(void* o, void* b, DWORD n) {
    MemoryFile* f = of(o);
    if (!f->open || f->failRead || f->position + n > f->bytes.size()) return -1;
    std::memcpy(b, f->bytes.data() + f->position, n);
    f->position += n;
    return static_cast<int>(n);
  }
};

// A photograph-like image: smooth gradients with a little noise.
Bytes Photo(WORD w, WORD h, int channels, unsigned seed = 1) {
  // The fixed seed makes the picture repeatable: two calls with the same arguments give equal
  // bytes, which lets a test build a reference image separately.
  std::mt19937 rng(seed);
  Bytes px(std::size_t{w} * h * channels);
  // Channel c climbs c + 1 a pixel and 2 a line, plus noise of 0 to 4, wrapping at 256: x 10, y 5,
  // c 2 gives 30 + 10 plus noise, 40 to 44.
  for (WORD y = 0; y < h; ++y)
    for (WORD x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c)
        px[(std::size_t{y} * w + x) * channels + c] = static_cast<BYTE>((x * (c + 1) + y * 2 + rng() % 5) & 0xFF);
  return px;
}
// Noise that no compressor shrinks: random bytes, or for JPEG random black
// and white.
Bytes Noise(std::size_t n, unsigned seed = 2) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& v : b) v = static_cast<BYTE>(rng());
  return b;
}
Bytes BlackWhiteNoise(std::size_t n, unsigned seed = 5) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& v : b) v = (rng() & 1) ? 255 : 0;
  return b;
}

// One image record's fields as the compressors see them.
struct Image {
  BYTE method = IMAGECOMP_NONE;
  BYTE space;
  DWORD length;
  Bytes data;
  Bytes palette;
  // Holds pointers to the members above. An Image must not be copied or moved once built, since
  // the new object's request would still point into the old one.
  ImageCompRequest request{};
  // length is declared before data, so it takes the size of `pixels` before the vector is moved
  // from; the other order would leave it 0.
  Image(BYTE cs, BYTE bits, WORD w, WORD h, Bytes pixels, BYTE requested, MemoryFile* file = nullptr)
      : space(cs), length(static_cast<DWORD>(pixels.size())), data(std::move(pixels)) {
    request.sourcePresent = 1;
    request.bitsPerPixel = bits;
    request.width = w;
    request.height = h;
    request.method = &method;
    request.requested = requested;
    request.colorSpace = &space;
    request.dataLength = &length;
    request.tempFile = file ? &file->ops : nullptr;
    request.ropKind = 2;
    request.rop = 204;
  }
  void setPalette(Bytes p, WORD entries) {
    palette = std::move(p);
    request.palette = palette.data();
    request.paletteEntries = entries;
    request.paletteBytes = static_cast<WORD>(palette.size());
    request.paletteEntryBits = 8;
  }
  int compress() { return ImageComp_CompressImageData(&request, data.data()); }
  // The compressor lowers length and cannot change the vector's size, so bytes past length are not
  // part of the stream.
  Bytes stored() const { return Bytes(data.begin(), data.begin() + length); }
};

// ---- method choice ----------------------------------------------------------

TEST(ImageCompMethod, ByRequestSpaceDepthAndOperation) {
  struct Case {
    const char* why;
    BYTE space, bits, requested;
    DWORD length;
    BYTE ropKind;
    DWORD rop;
    DWORD source;
    BYTE expected;
  };
  // Expected values are 1 for none, 4 for JPEG, 6 for MMR, 7 for delta row and 8 for VEKA. The
  // first two rows pin the size limit from both sides; the others show a request that fits the
  // image, falls back to another method or ends as 1.
  const Case cases[] = {
      {"1,023 bytes never", 4, 24, 8, 1023, 2, 204, 1, 1},
      {"1,024 bytes are", 4, 24, 8, 1024, 2, 204, 1, 8},
      {"no pixel data", 4, 24, 8, 4096, 2, 204, 0, 1},
      {"request none", 4, 24, 1, 4096, 2, 204, 1, 1},
      {"request of no method", 4, 24, 5, 4096, 2, 204, 1, 1},
      {"JPEG for colour at source copy", 4, 24, 4, 4096, 2, 204, 1, 4},
      {"JPEG request, binary operation: VEKA", 4, 24, 4, 4096, 1, 13, 1, 8},
      {"JPEG request, ternary 0x88: VEKA", 4, 24, 4, 4096, 2, 0x88, 1, 8},
      {"JPEG for grey", 3, 8, 4, 4096, 2, 204, 1, 4},
      {"JPEG for a grey palette", 10, 8, 4, 4096, 2, 204, 1, 4},
      {"JPEG request, colour palette: VEKA", 11, 8, 4, 4096, 2, 204, 1, 8},
      {"JPEG request, 1 bit: delta row", 11, 1, 4, 4096, 2, 204, 1, 7},
      {"VEKA request, 1 bit: delta row", 11, 1, 8, 4096, 2, 204, 1, 7},
      {"VEKA request, 4 bits: none", 11, 4, 8, 4096, 2, 204, 1, 1},
      {"delta row on 1 bit", 10, 1, 7, 4096, 2, 204, 1, 7},
      {"delta row on 8 bits: none", 10, 8, 7, 4096, 2, 204, 1, 1},
      {"MMR on 1 bit", 11, 1, 6, 4096, 2, 204, 1, 6},
      {"MMR on 8 bits: none", 11, 8, 6, 4096, 2, 204, 1, 1},
      {"grey at 24 bits fits no method", 3, 24, 8, 4096, 2, 204, 1, 1},
  };
  for (const Case& c : cases) {
    // The image stays 16 x 16, 768 bytes at 24 bits, whatever c.length says. The 1,024-byte row
    // passing shows that the limit is on the data length, not on the pixel count.
    Image img(c.space, c.bits, 16, 16, Bytes(c.length), c.requested);
    img.request.ropKind = c.ropKind;
    img.request.rop = c.rop;
    img.request.sourcePresent = c.source;
    // 0 is expected by no row, so a call that left the method unset would be caught.
    BYTE method = 0;
    EXPECT_EQ(ImageComp_GetCompressMethod(&img.request, img.data.data(), &method), c.expected == 1 ? 1 : 0) << c.why;
    EXPECT_EQ(method, c.expected) << c.why;
  }
  BYTE method = 0;
  EXPECT_EQ(ImageComp_CompressImageData(nullptr, nullptr), 1);
  Image img(4, 24, 16, 16, Bytes(4096), 8);
  EXPECT_EQ(ImageComp_GetCompressMethod(&img.request, nullptr, &method), 1);
}

// ---- VEKA -------------------------------------------------------------------

Bytes VekaDecodeAll(const Bytes& stream, WORD w, int bits) {
  const VekaDecoded d = vekaDecode(stream, w, static_cast<unsigned>(bits));
  Bytes out;
  if (!d.ok) return out;
  for (const auto& line : d.lines) out.insert(out.end(), line.begin(), line.end());
  return out;
}

TEST(ImageCompVeka, InMemoryAndThroughTheFileGiveTheSameStream) {
  TempSysroot root;
  const WORD w = 120, h = 40;
  const Bytes photo = Photo(w, h, 3);
  Image mem(4, 24, w, h, photo, 8);
  ASSERT_EQ(mem.compress(), 0);
  EXPECT_EQ(mem.method, IMAGECOMP_VEKA);
  EXPECT_EQ(mem.space, 4);
  EXPECT_LT(mem.length, photo.size());
  EXPECT_EQ(VekaDecodeAll(mem.stored(), w, 24), photo);

  // No buffer of the data's size: through the temporary file.
  MemoryFile file;
  Image viaFile(4, 24, w, h, photo, 8, &file);
  // With GlobalAlloc failing there is no memory buffer, and the encoder has to write through the
  // temporary file. The fault is cleared at once so that later allocations are not hit.
  zk_fault_set("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1);
  ASSERT_EQ(viaFile.compress(), 0);
  zk_fault_clear();
  // Proves that the file was used; equal streams alone would also result if the fault had no
  // effect.
  EXPECT_EQ(file.opens, 1);
  EXPECT_EQ(viaFile.stored(), mem.stored());
  EXPECT_EQ(viaFile.method, IMAGECOMP_VEKA);

  // The same through the plain file object on disk.
  ImgTempFile disk;
  ImageCompTempFile ops;
  imgTempFile_init(&disk, &ops);
  Image viaDisk(3, 8, w, h, Photo(w, h, 1), 8);
  Image grey(3, 8, w, h, Photo(w, h, 1), 8);
  viaDisk.request.tempFile = &ops;
  // The reference is compressed before the fault is armed, so it takes the memory path; both
  // images come from the same seed and hold equal pixels.
  ASSERT_EQ(grey.compress(), 0);
  zk_fault_set("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1);
  ASSERT_EQ(viaDisk.compress(), 0);
  zk_fault_clear();
  EXPECT_EQ(viaDisk.stored(), grey.stored());
  EXPECT_EQ(imgTempFile_closeAndDelete(&disk), 0);
}

// The VEKA stream of an image, as long as it comes.
Bytes VekaStream(const Bytes& px, WORD w, WORD h, int bits) {
  VekaEncoder* enc = vekaEncInit(w, h, static_cast<UINT>(bits));
  // Three times the pixels plus 64 bytes leaves room for a stream that grows, as it does for
  // noise. `used` is both the next write offset and, subtracted from the size, the room left.
  Bytes out(px.size() * 3 + 64);
  std::size_t used = 0;
  const std::size_t line = std::size_t{w} * (bits == 24 ? 3 : 1);
  for (WORD y = 0; y < h; ++y)
    used += static_cast<std::size_t>(
        vekaEncLine(enc, px.data() + y * line, out.data() + used, static_cast<UINT>(out.size() - used)));
  used += static_cast<std::size_t>(vekaEncTerminate(enc, out.data() + used, static_cast<UINT>(out.size() - used)));
  out.resize(used);
  return out;
}

TEST(ImageCompVeka, ExactFitInMemoryOnlyStrictlySmallerThroughTheFile) {
  // Noise does not shrink: a data length set to the stream's own length
  // (the pixels in front) is filled exactly.
  const WORD w = 64, h = 20;
  const Bytes noise = Noise(std::size_t{w} * h);
  const Bytes stream = VekaStream(noise, w, h, 8);
  ASSERT_GT(stream.size(), noise.size());
  Bytes padded = noise;
  padded.resize(stream.size(), 0);
  Image mem(3, 8, w, h, padded, 8);
  ASSERT_EQ(mem.compress(), 0);
  EXPECT_EQ(mem.length, stream.size());
  EXPECT_EQ(mem.stored(), stream);

  MemoryFile file;
  Image viaFile(3, 8, w, h, padded, 8, &file);
  zk_fault_set("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1);
  // Same length, other outcome: the file path demands a stream strictly smaller than the data.
  // Equal gives 1, and the image keeps its method, length and bytes.
  EXPECT_EQ(viaFile.compress(), 1);
  zk_fault_clear();
  EXPECT_EQ(viaFile.method, IMAGECOMP_NONE);
  EXPECT_EQ(viaFile.length, padded.size());
  EXPECT_EQ(viaFile.data, padded);

  // Without padding the stream is larger than the data: raw in both ways.
  Image raw(3, 8, w, h, noise, 8);
  EXPECT_EQ(raw.compress(), 1);
  EXPECT_EQ(raw.data, noise);
  EXPECT_EQ(raw.method, IMAGECOMP_NONE);
}

TEST(ImageCompVeka, TemporaryFileFailures) {
  const WORD w = 120, h = 40;
  const Bytes photo = Photo(w, h, 3);
  struct Case {
    const char* why;
    void (*arm)(MemoryFile&);
    int result;
    bool raw;
  };
  // The first three fail while the stream is still going to the file, with the pixels untouched,
  // so the image stays raw. The read-back is what puts the stream over the pixels; once it fails
  // they cannot be relied on, hence the fatal code and no check of the bytes.
  const Case cases[] = {
      {"cannot open", [](MemoryFile& f) { f.failOpen = 1; }, 1, true},
      {"cannot position", [](MemoryFile& f) { f.failSeek = 1; }, 1, true},
      {"a write fails", [](MemoryFile& f) { f.failWriteAfter = 3; }, 1, true},
      {"the read-back fails", [](MemoryFile& f) { f.failRead = 1; }, IMAGECOMP_FATAL, false},
  };
  for (const Case& c : cases) {
    MemoryFile file;
    c.arm(file);
    Image img(4, 24, w, h, photo, 8, &file);
    // Without this fault the memory path would succeed and the armed file would not be touched.
    zk_fault_set("GlobalAlloc", ERROR_NOT_ENOUGH_MEMORY, 1);
    EXPECT_EQ(img.compress(), c.result) << c.why;
    zk_fault_clear();
    if (c.raw) {
      EXPECT_EQ(img.data, photo) << c.why;
      EXPECT_EQ(img.method, IMAGECOMP_NONE) << c.why;
      EXPECT_EQ(img.length, photo.size()) << c.why;
    }
  }
  EXPECT_EQ(_ImageComp_CompressByVEKA(nullptr, 4, 24, w, h, nullptr, nullptr, nullptr), IMAGECOMP_BAD_ARGUMENT);
  // Data shorter than its lines is refused before any byte is read.
  Image shortData(4, 24, w, h, Bytes(std::size_t{w} * h * 3 - 1), 8);
  EXPECT_EQ(
      _ImageComp_CompressByVEKA(nullptr, 4, 24, w, h, &shortData.method, &shortData.length, shortData.data.data()),
      IMAGECOMP_BAD_ARGUMENT);
}

// ---- JPEG -------------------------------------------------------------------

struct Decoded {
  int components = 0;
  Bytes pixels;
};
Decoded JpegDecode(const Bytes& stream) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, stream.data(), static_cast<unsigned long>(stream.size()));
  Decoded out;
  if (jpeg_read_header(&d, 1) == JPEG_HEADER_OK) {
    jpeg_start_decompress(&d);
    out.components = d.output_components;
    out.pixels.resize(std::size_t{d.output_width} * d.output_height * d.output_components);
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = out.pixels.data() + std::size_t{d.output_scanline} * d.output_width * d.output_components;
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
  }
  jpeg_destroy_decompress(&d);
  return out;
}
double MeanError(const Bytes& a, const Bytes& b) {
  // Sizes that differ, or nothing decoded, give 1e9 and so fail a tolerance check. Otherwise {10,
  // 20} against {13, 19} gives (3 + 1) / 2 = 2.
  if (a.size() != b.size() || a.empty()) return 1e9;
  double sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / double(a.size());
}

TEST(ImageCompJpeg, ColourGreyAndGreyPalette) {
  const WORD w = 160, h = 96;
  {
    MemoryFile file;
    const Bytes photo = Photo(w, h, 3);
    Image img(4, 24, w, h, photo, 4, &file);
    ASSERT_EQ(img.compress(), 0);
    EXPECT_EQ(img.method, IMAGECOMP_JPEG);
    EXPECT_EQ(img.space, IMAGECOMP_CS_JPEG);
    EXPECT_LT(img.length, photo.size());
    // The stream was read back from the file, written from position 0.
    EXPECT_EQ(img.stored(), Bytes(file.bytes.begin(), file.bytes.begin() + img.length));
    const Decoded d = JpegDecode(img.stored());
    EXPECT_EQ(d.components, 3);
    EXPECT_LT(MeanError(d.pixels, photo), 8.0);  // bytes went in their stored order
  }
  {
    // Grey is sent as density: the bytes inverted before encoding.
    MemoryFile file;
    const Bytes grey = Photo(w, h, 1);
    Image img(3, 8, w, h, grey, 4, &file);
    ASSERT_EQ(img.compress(), 0);
    EXPECT_EQ(img.space, IMAGECOMP_CS_JPEG);
    Bytes inverted = grey;
    // The decoded stream is compared with 255 - v, so an encoder that skipped the inversion would
    // miss by far more than 4.
    for (auto& v : inverted) v = static_cast<BYTE>(255 - v);
    const Decoded d = JpegDecode(img.stored());
    EXPECT_EQ(d.components, 1);
    EXPECT_LT(MeanError(d.pixels, inverted), 4.0);
  }
  {
    // A grey palette: indices become grey values first.
    MemoryFile file;
    Bytes palette(256);
    // The palette falls from 255 at index 0 to 128 at index 255, unlike the identity. Index 100
    // means grey 205 and is expected as 255 - 205 = 50; taken as grey itself it would give 155.
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<BYTE>(255 - i / 2);
    const Bytes indices = Photo(w, h, 1);
    Image img(10, 8, w, h, indices, 4, &file);
    img.setPalette(palette, 256);
    ASSERT_EQ(img.compress(), 0);
    EXPECT_EQ(img.space, IMAGECOMP_CS_JPEG);
    EXPECT_EQ(img.method, IMAGECOMP_JPEG);
    Bytes expected(indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) expected[i] = static_cast<BYTE>(255 - palette[indices[i]]);
    EXPECT_LT(MeanError(JpegDecode(img.stored()).pixels, expected), 4.0);
  }
}

TEST(ImageCompJpeg, NotSmallerStaysRaw) {
  // Strips of black and white noise do not shrink under JPEG: raw, colour
  // space and method as they were, grey bytes uninverted.
  for (BYTE space : {BYTE{3}, BYTE{4}}) {
    MemoryFile file;
    // 1 x 342 x 3 = 1,026 bytes and 1,024 x 1 = 1,024: both just reach the 1,024-byte limit, so
    // JPEG is really tried and not ruled out by size.
    const WORD w = space == 4 ? 1 : 1024, h = space == 4 ? 342 : 1;
    const Bytes noise = BlackWhiteNoise(std::size_t{w} * h * (space == 4 ? 3 : 1));
    Image img(space, space == 4 ? 24 : 8, w, h, noise, 4, &file);
    EXPECT_EQ(img.compress(), 1);
    EXPECT_EQ(img.data, noise);
    EXPECT_EQ(img.space, space);
    EXPECT_EQ(img.method, IMAGECOMP_NONE);
    EXPECT_EQ(img.length, noise.size());
  }
  // A grey palette image stays raw with its indices expanded to grey values.
  const WORD w = 1024, h = 1;
  MemoryFile file;
  Bytes palette(256);
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<BYTE>(i & 1 ? 255 : 0);
  const Bytes noise = Noise(std::size_t{w} * h);
  Image img(10, 8, w, h, noise, 4, &file);
  img.setPalette(palette, 256);
  // 1 says that nothing was compressed, yet the image did change: the expansion stays, and the
  // colour space moves to grey to match it.
  EXPECT_EQ(img.compress(), 1);
  EXPECT_EQ(img.space, IMAGECOMP_CS_GRAY);
  for (std::size_t i = 0; i < noise.size(); ++i) ASSERT_EQ(img.data[i], palette[noise[i]]) << i;
  // An index past the palette leaves the image as it was.
  MemoryFile file2;
  Image past(10, 8, w, h, noise, 4, &file2);
  past.setPalette(Bytes(100, 7), 100);
  EXPECT_EQ(past.compress(), 1);
  EXPECT_EQ(past.space, IMAGECOMP_CS_INDEX_GRAY);
  EXPECT_EQ(past.data, noise);
}

TEST(ImageCompJpeg, FailuresLeaveTheImageRaw) {
  // Each ends the image's compression through the error exit (or before the
  // object exists); the image keeps its bytes, grey ones uninverted.
  const WORD w = 320, h = 200;
  struct Case {
    const char* why;
    void (*arm)(MemoryFile&);
    int result;
  };
  // failWriteAfter 1 bites at the second block, so the photo has to compress to more than 4,096
  // bytes for that row to fail at all.
  const Case cases[] = {
      {"the file cannot be opened", [](MemoryFile& f) { f.failOpen = 1; }, IMAGECOMP_TEMPFILE},
      {"the first block cannot be written", [](MemoryFile& f) { f.failWriteAfter = 0; }, IMAGECOMP_TEMPFILE},
      {"a later block cannot be written", [](MemoryFile& f) { f.failWriteAfter = 1; }, IMAGECOMP_TEMPFILE},
      {"the file cannot be positioned", [](MemoryFile& f) { f.failSeek = 1; }, IMAGECOMP_TEMPFILE},
      {"the read-back fails", [](MemoryFile& f) { f.failRead = 1; }, IMAGECOMP_READBACK},
  };
  for (BYTE space : {BYTE{3}, BYTE{4}}) {
    const Bytes photo = Photo(w, h, space == 4 ? 3 : 1);
    for (const Case& c : cases) {
      MemoryFile file;
      c.arm(file);
      Image img(space, space == 4 ? 24 : 8, w, h, photo, 4, &file);
      // The inner function is called first because its code shows which step failed; compress()
      // below turns these codes into a plain 1.
      EXPECT_EQ(_ImageComp_CompressByJPEG(&file.ops, &img.space, w, h, &img.method, &img.length, img.data.data()),
                c.result)
          << c.why << ", colour space " << int(space);
      if (c.result == IMAGECOMP_READBACK) continue;
      EXPECT_EQ(img.data, photo) << c.why;
      EXPECT_EQ(img.space, space) << c.why;
      // A fresh file, because the write count left in the first would shift the point of failure.
      MemoryFile again;
      c.arm(again);
      Image whole(space, space == 4 ? 24 : 8, w, h, photo, 4, &again);
      EXPECT_EQ(whole.compress(), 1) << c.why;
      EXPECT_EQ(whole.data, photo) << c.why;  // grey inverted back
      EXPECT_EQ(whole.method, IMAGECOMP_NONE) << c.why;
    }
  }
  // A library error (an image without lines) ends through the error exit too.
  MemoryFile file;
  Image empty(4, 24, 16, 0, Bytes(4096, 1), 4, &file);
  EXPECT_EQ(_ImageComp_CompressByJPEG(&file.ops, &empty.space, 16, 0, &empty.method, &empty.length, empty.data.data()),
            IMAGECOMP_ENCODER);
  EXPECT_EQ(empty.data, Bytes(4096, 1));
}

TEST(ImageCompJpeg, DestinationWritesBlocksFromPositionZero) {
  // Blocks of 4,096 bytes, the last one shorter, every image from position 0.
  const WORD w = 400, h = 300;
  MemoryFile file;
  std::vector<DWORD> sizes;
  for (unsigned seed : {3u, 4u}) {
    Image img(4, 24, w, h, Photo(w, h, 3, seed), 4, &file);
    ASSERT_EQ(img.compress(), 0);
    sizes.push_back(img.length);
    EXPECT_EQ(img.stored(), Bytes(file.bytes.begin(), file.bytes.begin() + img.length));
  }
  EXPECT_EQ(file.opens, 1);  // opened once, reused
  EXPECT_GT(sizes[0], IMAGECOMP_JPEG_BLOCK);
  // Each image rounds up to whole blocks by itself: a 10,000-byte stream takes (10,000 + 4,095) /
  // 4,096 = 3 writes, of 4,096, 4,096 and 1,808 bytes.
  EXPECT_EQ(file.writes, static_cast<int>((sizes[0] + 4095) / 4096 + (sizes[1] + 4095) / 4096));
}

// ---- delta row and MMR ------------------------------------------------------

class ImageCompBitmap : public ::testing::Test {
 protected:
  // A member, so the sysroot exists before SetUp links and loads the library and is still there
  // when TearDown frees it.
  TempSysroot root;
  CompressHandle* handle = nullptr;
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(zk_test_link_library("qzcmpsd", &error)) << error;
    handle = Compress_LoadCompress32((zk_driver_directory() + u"\\qzcmpsd.dll").c_str());
    ASSERT_NE(handle, nullptr);
  }
  void TearDown() override { Compress_FreeCompress32(handle); }
};

TEST_F(ImageCompBitmap, DeltaRowAndMmrThroughTheCompressor) {
  const WORD w = 200, h = 64;
  Bytes rows(std::size_t{(w + 7) / 8} * h, 0);
  // Sparse marks on zero bytes, easy for both methods. A line is 25 bytes, no multiple of 7, so
  // the pattern shifts from line to line.
  for (std::size_t i = 0; i < rows.size(); i += 7) rows[i] = 0xF0;
  for (BYTE requested : {IMAGECOMP_DELTAROW, IMAGECOMP_MMR}) {
    Image img(11, 1, w, h, rows, requested);
    // Delta row and MMR need the loaded library; without this handle the image stays raw, as
    // `none` shows below.
    img.request.compressor = handle;
    ASSERT_EQ(img.compress(), 0);
    EXPECT_EQ(img.method, requested);
    EXPECT_LT(img.length, rows.size());
  }
  // The VEKA request on 1-bit data gives delta row; without a compressor it stays raw.
  Image veka(10, 1, w, h, rows, IMAGECOMP_VEKA);
  veka.request.compressor = handle;
  ASSERT_EQ(veka.compress(), 0);
  EXPECT_EQ(veka.method, IMAGECOMP_DELTAROW);
  Image none(10, 1, w, h, rows, IMAGECOMP_VEKA);
  EXPECT_EQ(none.compress(), 1);
  EXPECT_EQ(none.method, IMAGECOMP_NONE);
  EXPECT_EQ(none.data, rows);
  // A result larger than the data leaves it raw with method 1.
  const Bytes noise = Noise(std::size_t{(w + 7) / 8} * h);
  Image big(11, 1, w, h, noise, IMAGECOMP_MMR);
  big.request.compressor = handle;
  // Unlike a VEKA or JPEG stream that does not fit, this returns 0 with the image raw, so the
  // method and not the return value says whether the data is compressed.
  EXPECT_EQ(big.compress(), 0);
  EXPECT_EQ(big.method, IMAGECOMP_NONE);
  EXPECT_EQ(big.data, noise);
  EXPECT_EQ(big.length, noise.size());
}

}  // namespace
