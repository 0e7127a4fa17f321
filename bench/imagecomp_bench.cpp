// The image compressors on a photograph: the driver's JPEG path (libjpeg with
// its settings, the stream through a temporary file in 4,096-byte blocks and
// read back over the data) beside libjpeg-turbo alone with the same lines and
// settings into memory ("ratio" = its time / ours; the JPEG path should stay
// within 1.1x, a ratio of at least 0.91), and the VEKA line code in memory.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/side_by_side.h"
#include "spool-gen/image/imagecomp.h"
// After the driver's headers: libjpeg defines TRUE and FALSE.
#include <jpeglib.h>
#include <cstdio>

namespace {

using Bytes = std::vector<BYTE>;

Bytes Photo(WORD w, WORD h) {
  Bytes px(std::size_t{w} * h * 3);
  std::uint32_t s = 1;
  for (std::size_t i = 0; i < px.size(); ++i) {
    s = s * 1103515245 + 12345;
    const std::size_t x = (i / 3) % w, y = (i / 3) / w;
    px[i] = static_cast<BYTE>((x / 3 + y / 2 + (i % 3) * 40 + ((s >> 16) & 7)) & 0xFF);
  }
  return px;
}

// A temporary file in memory, so that the comparison measures the code and
// not the disk.
struct MemoryFile {
  Bytes bytes;
  DWORD position = 0;
  bool open = false;
  ImageCompTempFile ops{this, &Status, &Open, &Seek, &Write, &Read};
  static MemoryFile* of(void* o) { return static_cast<MemoryFile*>(o); }
  static int Status(void* o) { return of(o)->open ? 1 : -1; }
  static int Open(void* o) {
    of(o)->open = true;
    return 0;
  }
  static int Seek(void* o, DWORD at) {
    if (at > of(o)->bytes.size()) return -1;
    of(o)->position = at;
    return static_cast<int>(at);
  }
  static int Write(void* o, const void* b, DWORD n) {
    MemoryFile* f = of(o);
    if (f->bytes.size() < f->position + n) f->bytes.resize(f->position + n);
    std::memcpy(f->bytes.data() + f->position, b, n);
    f->position += n;
    return static_cast<int>(n);
  }
  static int Read(void* o, void* b, DWORD n) {
    MemoryFile* f = of(o);
    std::memcpy(b, f->bytes.data() + f->position, n);
    f->position += n;
    return static_cast<int>(n);
  }
};

unsigned long LibjpegAlone(const Bytes& px, WORD w, WORD h) {
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  c.optimize_coding = 1;
  jpeg_set_quality(&c, IMAGECOMP_JPEG_QUALITY, 1);
  jpeg_start_compress(&c, 1);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<BYTE*>(px.data()) + std::size_t{c.next_scanline} * w * 3;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::free(out);
  return size;
}

void BM_JpegPath(benchmark::State& state) {
  const WORD w = static_cast<WORD>(state.range(0)), h = static_cast<WORD>(state.range(1));
  const Bytes photo = Photo(w, h);
  Bytes work(photo.size());
  MemoryFile file;
  DWORD ours = 0;
  unsigned long peer = 0;
  bench::sideBySide(
      state, "libjpeg", static_cast<double>(photo.size()),
      [&] {
        std::memcpy(work.data(), photo.data(), photo.size());
        BYTE space = IMAGECOMP_CS_RGB, method = IMAGECOMP_NONE;
        DWORD length = static_cast<DWORD>(photo.size());
        _ImageComp_CompressByJPEG(&file.ops, &space, w, h, &method, &length, work.data());
        ours = length;
        benchmark::DoNotOptimize(work.data());
      },
      [&] { peer = LibjpegAlone(photo, w, h); });
  if (ours != peer) state.SkipWithError("the streams differ in length");
}
BENCHMARK(BM_JpegPath)->Args({1200, 800})->Args({4960, 300})->UseManualTime();

void BM_VekaInMemory(benchmark::State& state) {
  const WORD w = 1200, h = 800;
  const Bytes photo = Photo(w, h);
  Bytes work(photo.size());
  for (auto _ : state) {
    std::memcpy(work.data(), photo.data(), photo.size());
    BYTE method = IMAGECOMP_NONE;
    DWORD length = static_cast<DWORD>(photo.size());
    _ImageComp_CompressByVEKA(nullptr, IMAGECOMP_CS_RGB, 24, w, h, &method, &length, work.data());
    benchmark::DoNotOptimize(work.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(photo.size()));
}
BENCHMARK(BM_VekaInMemory);

}  // namespace
