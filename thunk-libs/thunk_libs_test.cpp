// The three deliverables as their 16-bit partners reach them: loaded from the
// build's lib folder, entered through DllMain, called through their exports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <filesystem>

#include "platform/base/winerror.h"
#include "platform/system/module.h"
#include "platform/system/msgbox.h"
#include "platform/system/sysroot.h"
#include "platform/system/thunk.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "thunk-libs/dll/thunk_exports.h"
#include "thunk-libs/testing/veka_decode.h"
#include "thunk-libs/thunk_entry.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Owns one dlopen handle for the length of a test. Function pointers taken from it must not be
// called after it is destroyed, since the library may then be unmapped.
class Library {
 public:
  // A constructor cannot use the ASSERT macros, which return from the function, so a failed load
  // is only recorded here and each test checks loaded() before going on. Without ZK_BUILD_DIR,
  // "qrvzveka" resolves to ./lib/libqrvzveka.so.
  explicit Library(const char* name) {
    const char* build = std::getenv("ZK_BUILD_DIR");
    const std::string path = std::string(build ? build : ".") + "/lib/lib" + name + ".so";
    // RTLD_NOW makes an unresolved symbol fail here rather than at some later call. RTLD_LOCAL
    // keeps the libraries' equally named symbols, such as DllMain, from binding to each other.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle_, nullptr) << dlerror();
  }
  ~Library() {
    if (handle_) dlclose(handle_);
  }
  template <typename Fn>
  Fn get(const char* symbol) const {
    // The handle is tested first because on Linux dlsym with a null handle searches the whole
    // program and could find a symbol of the wrong module.
    void* p = handle_ ? dlsym(handle_, symbol) : nullptr;
    EXPECT_NE(p, nullptr) << symbol;
    return reinterpret_cast<Fn>(p);
  }
  bool loaded() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

// Declares a local function pointer with the export's own name, so the calls in a test read like
// direct ones and are checked against the signature in thunk_exports.h. The :: is needed because
// the plain name already means the new variable inside its own initializer.
#define EXPORT(lib, name) auto name = (lib).get<decltype(&::name)>(#name)

TEST(ThunkLibs, EachLibraryConnectsItsThunkAndExportsItsEntries) {
  struct Case { const char* lib; std::vector<const char*> exports; };
  const Case cases[] = {
      {"qrvzveka", {"VEKA32_EncInit", "VEKA32_EncLine", "VEKA32_EncNLines", "VEKA32_EncLineL", "VEKA32_EncNLinesLV",
                    "VEKA32_EncTerminate"}},
      {"QRVZCMI3", {"Compress_LoadCompress32", "Compress_InitBitmap32", "Compress_CompressBitmap32",
                    "Compress_GetBitmap32", "Compress_FinishBitmap32", "Compress_FreeCompress32"}},
      {"qrvzrscv", {"ResoConv_GetHandle32", "ResoConv_FreeHandle32", "ResoConv_Init32", "ResoConv_GetNewSize32",
                    "ResoConv_CreateConvParam32", "ResoConv_ConvertData32", "ResoConv_GetLineData32"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lib);
    Library lib(c.lib);
    ASSERT_TRUE(lib.loaded());
    // dlopen knows nothing of DllMain, so the test plays the Windows loader: attach, look up the
    // exports, detach.
    auto dllMain = lib.get<decltype(&DllMain)>("DllMain");
    ASSERT_NE(dllMain, nullptr);
    EXPECT_EQ(dllMain(nullptr, DLL_PROCESS_ATTACH, nullptr), TRUE);
    // Looked up as void* because only presence matters here; the signatures come into play in the
    // tests that use EXPORT.
    for (const char* name : c.exports) EXPECT_NE(lib.get<void*>(name), nullptr);
    EXPECT_EQ(dllMain(nullptr, DLL_PROCESS_DETACH, nullptr), TRUE);
  }
}

TEST(ThunkLibs, LoadByWindowsNameFromTheDriverDirectory) {
  // As a host would load them: by Windows name, DllMain attached by the loader.
  TempSysroot root;
  std::string dir;
  ASSERT_TRUE(zk_path_to_host(zk_driver_directory(), &dir));
  std::filesystem::create_directories(dir);
  for (const char* name : {"qrvzveka", "QRVZCMI3", "qrvzrscv", "qzcmpsd"}) {
    const std::string so = "lib" + std::string(name) + ".so";
    // The links carry the lib*.so names, while the loads below ask for *.dll in either case, so
    // they succeed only if the name is translated on the way.
    std::filesystem::create_symlink(zk_test_build_lib_dir() + "/" + so, dir + "/" + so);
  }
  HMODULE veka = LoadLibraryW(u"qrvzveka.dll");
  HMODULE cmi = LoadLibraryW(u"QRVZCMI3.DLL");
  HMODULE rscv = LoadLibraryW(u"qrvzrscv.dll");
  ASSERT_NE(veka, nullptr);
  ASSERT_NE(cmi, nullptr);
  ASSERT_NE(rscv, nullptr);

  // The step through void (*)() is the generic function pointer type that GCC lets pass without a
  // cast-function-type warning.
  auto encInit = reinterpret_cast<decltype(&VEKA32_EncInit)>(reinterpret_cast<void (*)()>(GetProcAddress(veka, "VEKA32_EncInit")));
  auto encTerminate =
      reinterpret_cast<decltype(&VEKA32_EncTerminate)>(reinterpret_cast<void (*)()>(GetProcAddress(veka, "VEKA32_EncTerminate")));
  ASSERT_TRUE(encInit && encTerminate);
  BYTE out[4];
  // With no line encoded there is no open run: the escape 11111 of the first symbol table and the
  // end bits 111 make exactly 8 one bits, so one byte and no padding.
  EXPECT_EQ(encTerminate(encInit(10, 0, 8), out, sizeof out), 1);  // just the end code
  EXPECT_EQ(out[0], 0xFF);

  // QRVZCMI3 finds the compressor in the driver directory by its ANSI name.
  using LoadFn = HANDLE (*)(LPCSTR);
  using OneFn = INT (*)(HANDLE);
  auto load = reinterpret_cast<LoadFn>(reinterpret_cast<void (*)()>(GetProcAddress(cmi, "Compress_LoadCompress32")));
  auto release = reinterpret_cast<OneFn>(reinterpret_cast<void (*)()>(GetProcAddress(cmi, "Compress_FreeCompress32")));
  ASSERT_TRUE(load && release);
  HANDLE compressor = load("qzcmpsd.dll");
  ASSERT_NE(compressor, nullptr);
  EXPECT_EQ(release(compressor), 0);
  // No file of this name was linked into the directory, so the load has to report null rather than
  // hand out a handle.
  EXPECT_EQ(load("qzcmpxx.dll"), nullptr);

  EXPECT_NE(GetProcAddress(rscv, "ResoConv_GetHandle32"), nullptr);
  EXPECT_EQ(GetProcAddress(rscv, "ResoConv_GetHandle"), nullptr);  // the direct calls stay inside
  EXPECT_EQ(GetProcAddress(veka, "vekaEncInit"), nullptr);
  // The libraries stay loaded: their platform code keeps state the leak checker must see.
}

TEST(ThunkLibs, EntryRefusesToLoadWithoutItsThunkData) {
  // The checks below compare the debug output as a whole, so it has to start empty.
  zk_msgbox_clear();
  const ZkThunkData32 good{ZK_THUNK_SIGNATURE, "QRVZVKIF"};
  const ZkThunkData32 badTag{0, "QRVZVKIF"};
  const ZkThunkData32 otherPartner{ZK_THUNK_SIGNATURE, "QRVZCMIF"};
  const char16_t* trace = u"\n\rIn DllEntryPoint: thk_ThunkConnect32 ret FALSE\r\n";
  EXPECT_EQ(thunk_DllEntry(&good, "QRVZVKIF", "qrvzveka.dll", nullptr, DLL_PROCESS_ATTACH, trace), TRUE);
  // The partner name matches regardless of case.
  EXPECT_EQ(thunk_DllEntry(&good, "qrvzvkif", "qrvzveka.dll", nullptr, DLL_PROCESS_ATTACH, trace), TRUE);
  EXPECT_TRUE(zk_debug_output().empty());
  // Three ways to fail an attach: no thunk data, a wrong signature, and data that names another
  // partner. The third passes no trace, which is why only two traces are expected below.
  EXPECT_EQ(thunk_DllEntry(nullptr, "QRVZVKIF", "qrvzveka.dll", nullptr, DLL_PROCESS_ATTACH, trace), FALSE);
  EXPECT_EQ(thunk_DllEntry(&badTag, "QRVZVKIF", "qrvzveka.dll", nullptr, DLL_PROCESS_ATTACH, trace), FALSE);
  EXPECT_EQ(thunk_DllEntry(&otherPartner, "QRVZVKIF", "qrvzveka.dll", nullptr, DLL_PROCESS_ATTACH, nullptr), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(zk_debug_output(), (std::vector<std::u16string>{trace, trace}));
  // Thread notifications and detach never fail.
  EXPECT_EQ(thunk_DllEntry(nullptr, "QRVZVKIF", "qrvzveka.dll", nullptr, DLL_PROCESS_DETACH, trace), TRUE);
  EXPECT_EQ(thunk_DllEntry(nullptr, "QRVZVKIF", "qrvzveka.dll", nullptr, DLL_THREAD_ATTACH, trace), TRUE);
  EXPECT_EQ(ThunkConnect32(&good, nullptr, "qrvzveka.dll", nullptr, DLL_PROCESS_ATTACH), FALSE);
  EXPECT_EQ(ThunkConnect32(&good, "QRVZVKIF", nullptr, nullptr, DLL_PROCESS_ATTACH), FALSE);
}

// Builds lines that give the encoder both runs and literals: a byte is drawn anew one time in
// three and otherwise repeats the byte above it (0x40 in the first line). The choice is made per
// byte, so at 3 bytes a pixel about 8 in 27 pixels equal the one above.
std::vector<Bytes> randomLines(std::mt19937& rng, unsigned width, unsigned p, unsigned count) {
  std::vector<Bytes> lines(count, Bytes(static_cast<std::size_t>(width) * p));
  for (unsigned y = 0; y < count; ++y)
    for (std::size_t i = 0; i < lines[y].size(); ++i)
      lines[y][i] = rng() % 3 == 0 ? static_cast<std::uint8_t>(rng()) : (y > 0 ? lines[y - 1][i] : 0x40);
  return lines;
}

// Every call form must produce the same bytes. The line-by-line stream is decoded and compared
// with the source; the other forms are then compared with that stream alone.
TEST(ThunkLibs, VekaLineCallsAgreeAcrossTheirForms) {
  Library lib("qrvzveka");
  ASSERT_TRUE(lib.loaded());
  EXPORT(lib, VEKA32_EncInit);
  EXPORT(lib, VEKA32_EncLine);
  EXPORT(lib, VEKA32_EncNLines);
  EXPORT(lib, VEKA32_EncLineL);
  EXPORT(lib, VEKA32_EncNLinesLV);
  EXPORT(lib, VEKA32_EncTerminate);
  std::mt19937 rng(3);
  // A few lines, and an image large enough that the whole-image call encodes
  // pieces of it on other threads.
  for (const auto& [width, count] : {std::pair{37u, 9u}, std::pair{1500u, 200u}})
  for (unsigned bpp : {8u, 24u, 32u}) {
    SCOPED_TRACE(bpp);
    SCOPED_TRACE(width);
    const unsigned p = bpp / 8;
    const std::vector<Bytes> lines = randomLines(rng, width, p, count);
    // Twice the raw size is enough for the worst case: an 8 bpp literal takes at most 2 + 11 = 13
    // bits of the 16 allowed. A refusal in this loop therefore never comes from lack of room.
    Bytes out(std::size_t{width} * p * count * 2 + 64 * 1024);
    // Ends a stream and returns it whole. The lines' bytes arrive by value because the end code is
    // written over the same out buffer. Terminating also gives up the encoder, so each form below
    // starts a new one.
    auto finish = [&](HANDLE enc, Bytes stream) {
      const INT t = VEKA32_EncTerminate(enc, out.data(), static_cast<DWORD>(out.size()));
      EXPECT_GT(t, 0);
      // EXPECT does not stop the test, so a result of -1 is clamped to keep the end iterator from
      // falling before the beginning.
      stream.insert(stream.end(), out.begin(), out.begin() + std::max(t, 0));
      return stream;
    };

    // One line a call.
    HANDLE enc = VEKA32_EncInit(width, 0, bpp);
    ASSERT_NE(enc, nullptr);
    Bytes single;
    for (const Bytes& l : lines) {
      const INT n = VEKA32_EncLine(enc, l.data(), out.data(), static_cast<DWORD>(out.size()));
      // Zero is a valid result: a line that only extends an open run writes nothing, and fewer
      // than 8 pending bits wait for the next call.
      ASSERT_GE(n, 0);
      single.insert(single.end(), out.begin(), out.begin() + n);
    }
    single = finish(enc, single);
    const VekaDecoded d = vekaDecode(single, width, bpp);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.lines, lines);

    // All lines in one call, from a block with padded rows, top-down and bottom-up.
    const std::size_t stride = width * p + 3;
    Bytes block(stride * count, 0xEE);
    for (unsigned y = 0; y < count; ++y) std::memcpy(&block[y * stride], lines[y].data(), lines[y].size());
    enc = VEKA32_EncInit(width, 0, bpp);
    // vekaEncLines splits images from 512 KiB on: 1500 x 200 is 900000 bytes at 24 bpp and 1200000
    // at 32, but 300000 at 8, which stays in order.
    INT n = VEKA32_EncNLines(enc, block.data(), count, static_cast<LONG>(stride), out.data(), static_cast<DWORD>(out.size()));
    ASSERT_GE(n, 0);
    EXPECT_EQ(finish(enc, Bytes(out.begin(), out.begin() + n)), single);

    Bytes flipped(stride * count);
    for (unsigned y = 0; y < count; ++y) std::memcpy(&flipped[(count - 1 - y) * stride], lines[y].data(), lines[y].size());
    enc = VEKA32_EncInit(width, 0, bpp);
    n = VEKA32_EncNLines(enc, &flipped[(count - 1) * stride], count, -static_cast<LONG>(stride), out.data(),
                         static_cast<DWORD>(out.size()));
    ASSERT_GE(n, 0);
    EXPECT_EQ(finish(enc, Bytes(out.begin(), out.begin() + n)), single);

    // Planes: one call a line, and all lines from consecutive plane rows.
    std::vector<Bytes> planeRows;
    for (const Bytes& l : lines)
      for (unsigned k = 0; k < p; ++k) {
        Bytes row(width);
        // Row y * p + k of planeRows holds byte k of each pixel in line y.
        for (unsigned x = 0; x < width; ++x) row[x] = l[x * p + k];
        planeRows.push_back(row);
      }
    enc = VEKA32_EncInit(width, 0, bpp);
    Bytes planar;
    for (unsigned y = 0; y < count; ++y) {
      // Planes beyond the pixel size are passed as null and must be accepted: three of them at 8
      // bpp, the fourth at 24 bpp.
      const BYTE* pl[4] = {planeRows[y * p].data(), p > 1 ? planeRows[y * p + 1].data() : nullptr,
                           p > 1 ? planeRows[y * p + 2].data() : nullptr, p > 3 ? planeRows[y * p + 3].data() : nullptr};
      n = VEKA32_EncLineL(enc, pl[0], pl[1], pl[2], pl[3], out.data(), static_cast<DWORD>(out.size()));
      ASSERT_GE(n, 0);
      planar.insert(planar.end(), out.begin(), out.begin() + n);
    }
    EXPECT_EQ(finish(enc, planar), single);

    Bytes planeBlock;
    for (const Bytes& r : planeRows) planeBlock.insert(planeBlock.end(), r.begin(), r.end());
    enc = VEKA32_EncInit(width, 0, bpp);
    n = VEKA32_EncNLinesLV(enc, planeBlock.data(), count, static_cast<LONG>(width), out.data(), static_cast<DWORD>(out.size()));
    ASSERT_GE(n, 0);
    EXPECT_EQ(finish(enc, Bytes(out.begin(), out.begin() + n)), single);

    // A missing plane, a zero count and null arguments.
    enc = VEKA32_EncInit(width, 0, bpp);
    // At 8 bpp a null second plane is legitimate, so this refusal exists only for wider pixels.
    if (p > 1) {
      EXPECT_EQ(VEKA32_EncLineL(enc, planeRows[0].data(), nullptr, planeRows[0].data(), planeRows[0].data(), out.data(), 100), -1);
    }
    EXPECT_EQ(VEKA32_EncNLines(enc, block.data(), 0, 1, out.data(), 100), 0);
    EXPECT_EQ(VEKA32_EncNLinesLV(enc, block.data(), 0, 1, out.data(), 100), 0);
    EXPECT_EQ(VEKA32_EncNLines(nullptr, block.data(), 1, 1, out.data(), 100), -1);
    EXPECT_EQ(VEKA32_EncNLines(enc, nullptr, 1, 1, out.data(), 100), -1);
    EXPECT_EQ(VEKA32_EncNLinesLV(enc, block.data(), 1, 1, nullptr, 100), -1);
    // Has to come last: vekaEncTerminate takes ownership before it looks at the buffer, so the
    // encoder is gone even though the call fails.
    EXPECT_EQ(VEKA32_EncTerminate(enc, nullptr, 0), -1);
  }
}

TEST(ThunkLibs, VekaGroupCallStopsAtTheFirstRefusedLine) {
  Library lib("qrvzveka");
  ASSERT_TRUE(lib.loaded());
  EXPORT(lib, VEKA32_EncInit);
  EXPORT(lib, VEKA32_EncNLines);
  EXPORT(lib, VEKA32_EncTerminate);
  const Bytes block{1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Three pixels a line at 8 bpp and a limit of 2 lines, so the third line of the block is the one
  // refused.
  HANDLE enc = VEKA32_EncInit(3, 2, 8);
  Bytes out(256);
  const INT n = VEKA32_EncNLines(enc, block.data(), 3, 3, out.data(), 128);
  EXPECT_EQ(n, -1);
  // The two lines before the limit stay encoded; the bytes they wrote come
  // first in the buffer, the end code follows.
  HANDLE ref = VEKA32_EncInit(3, 0, 8);
  Bytes expect(256);
  const INT m = VEKA32_EncNLines(ref, block.data(), 2, 3, expect.data(), 128);
  ASSERT_GE(m, 0);
  // Only an overflow bars a stream from being ended; after a reached line limit the end code still
  // follows at offset m.
  const INT t = VEKA32_EncTerminate(enc, out.data() + m, 128);
  ASSERT_GT(t, 0);
  const INT tr = VEKA32_EncTerminate(ref, expect.data() + m, 128);
  ASSERT_EQ(t, tr);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + m + t), Bytes(expect.begin(), expect.begin() + m + tr));
  const VekaDecoded d = vekaDecode(Bytes(out.begin(), out.begin() + m + t), 3, 8);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.lines, (std::vector<Bytes>{{1, 2, 3}, {4, 5, 6}}));
}

TEST(ThunkLibs, ResolutionConverterExports) {
  Library lib("qrvzrscv");
  ASSERT_TRUE(lib.loaded());
  EXPORT(lib, ResoConv_GetHandle32);
  EXPORT(lib, ResoConv_FreeHandle32);
  EXPORT(lib, ResoConv_Init32);
  EXPORT(lib, ResoConv_GetNewSize32);
  EXPORT(lib, ResoConv_CreateConvParam32);
  EXPORT(lib, ResoConv_ConvertData32);
  EXPORT(lib, ResoConv_GetLineData32);
  HANDLE h = ResoConv_GetHandle32();
  ASSERT_NE(h, nullptr);
  // Here 0 means refused and 1 accepted. The refused call must leave the handle usable for the
  // next one.
  EXPECT_EQ(ResoConv_Init32(h, 2, 600, 600, 300), 0);
  ASSERT_EQ(ResoConv_Init32(h, 1, 600, 600, 400), 1);
  DWORD w = 0, hgt = 0;
  // 400/600 of a width of 3 is 2; the same share of a height of 1 is below one pixel and still
  // gives 1.
  ASSERT_EQ(ResoConv_GetNewSize32(h, 3, 1, 3, 1, &w, &hgt), 1);
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(hgt, 1u);
  EXPECT_EQ(ResoConv_CreateConvParam32(h, 1500, 1, 100, 1), 0);
  ASSERT_EQ(ResoConv_CreateConvParam32(h, 3, 1, 2, 1), 1);
  const Bytes line{0, 0, 0, 100, 100, 100, 200, 200, 200};
  // The result is the size of the converted line: 2 pixels of 3 bytes.
  ASSERT_EQ(ResoConv_ConvertData32(h, line.data(), 9, 0, 24), 6);
  Bytes out(6);
  ASSERT_EQ(ResoConv_GetLineData32(h, out.data(), 6), 1);
  // Each output pixel covers one and a half source pixels: (0 + 100 / 2) / 1.5 = 33.3 gives 33,
  // and (100 / 2 + 200) / 1.5 = 166.7 rounds up to 167.
  EXPECT_EQ(out, (Bytes{33, 33, 33, 167, 167, 167}));
  ResoConv_FreeHandle32(h);
  ResoConv_FreeHandle32(nullptr);
}

}  // namespace
