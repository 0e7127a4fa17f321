// The loader against the stand-in compressor built beside the tests: binding,
// forwarding with the compressor's context, and every refusal.
#include "thunk-libs/compress_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/unicode.h"
#include "platform/base/winerror.h"
#include "platform/system/module.h"
#include "platform/system/sysroot.h"
#include "platform/testing/printer_fixture.h"
#include "platform/testing/temp_sysroot.h"
#include "thunk-libs/qzcmp.h"

namespace {

// QRVZCMI3's exports (thunk-libs/dll/thunk_exports.h), which share their names
// with the loader's own functions.
using LoadFn = HANDLE (*)(LPCSTR);
using InitFn = INT (*)(HANDLE, DWORD, DWORD, DWORD, DWORD);
using CompressFn = INT (*)(HANDLE, const BYTE*, DWORD, DWORD*);
using GetFn = INT (*)(HANDLE, BYTE*);
using OneFn = INT (*)(HANDLE);

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

const char* const kStandIns[] = {"qzcmpsd", "qzcmpnc", "qzcmpm0", "qzcmpm1", "qzcmpm2", "qzcmpm3", "qzcmpm4", "qzcmpm5"};

class CompressLoader : public testing::Test {
 protected:
  void SetUp() override {
    // The stand-ins go into the driver directory as the built shared
    // libraries and under their Windows names.
    std::string dir;
    ASSERT_TRUE(zk_path_to_host(zk_driver_directory(), &dir));
    fs::create_directories(dir);
    const std::string lib = zk_test_build_lib_dir();
    ASSERT_FALSE(lib.empty());
    for (const char* name : kStandIns) {
      const fs::path built = fs::path(lib) / ("lib" + std::string(name) + ".so");
      ASSERT_TRUE(fs::exists(built)) << built;
      fs::create_symlink(built, fs::path(dir) / ("lib" + std::string(name) + ".so"));
      // Both links lead to the same built file, so the library is found under either naming
      // scheme.
      fs::create_symlink(built, fs::path(dir) / (std::string(name) + ".dll"));
    }
    HMODULE probe = LoadLibraryW(u"qzcmpsd.dll");
    if (!probe && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) GTEST_SKIP() << "module loading not in the platform yet";
    ASSERT_NE(probe, nullptr);
    // The probe's reference must go: a leftover one would keep qzcmpsd loaded and break the later
    // check that freeing the handle unloads it.
    FreeLibrary(probe);
  }

  static std::u16string pathOf(const char* name) { return zk_driver_directory() + u"\\" + u16(name) + u".dll"; }

  TempSysroot root_;
};

// Delta-row decoder of the stand-in's kind 1.
Bytes undoDeltaRows(const Bytes& coded, std::size_t rows, std::size_t bytesPerLine) {
  // The coding is a run of (skip, count) pairs, each followed by count literal bytes, and the pair
  // 0, 0 ends a row. With two bytes a line, 0 2 F0 0F 0 0 gives the row F0 0F, and a following 0 0
  // alone repeats it.
  Bytes out(rows * bytesPerLine, 0);
  std::size_t at = 0;
  for (std::size_t y = 0; y < rows; ++y) {
    BYTE* row = &out[y * bytesPerLine];
    // Each row starts as a copy of the one above, so skipped bytes keep their old value; row 0
    // starts from zeros.
    if (y > 0) std::copy(row - bytesPerLine, row, row);
    std::size_t x = 0;
    for (;;) {
      // Malformed input gives an empty result, which can't equal a non-empty bitmap, so the
      // caller's comparison fails instead of reading past the data.
      if (at + 2 > coded.size()) return {};
      const std::size_t skip = coded[at], count = coded[at + 1];
      at += 2;
      if (skip == 0 && count == 0) break;
      x += skip;
      if (x + count > bytesPerLine || at + count > coded.size()) return {};
      std::copy(coded.begin() + static_cast<long>(at), coded.begin() + static_cast<long>(at + count), row + x);
      at += count;
      x += count;
    }
  }
  // Bytes left over after the last row count as an error too.
  return at == coded.size() ? out : Bytes{};
}

Bytes randomBitmap(std::mt19937& rng, std::size_t rows, std::size_t bytesPerLine) {
  Bytes b(rows * bytesPerLine, 0);
  // About one byte in five is drawn afresh and the others repeat the byte above, so rows hold both
  // runs to skip and literals to store.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = rng() % 5 == 0 ? static_cast<std::uint8_t>(rng()) : (i >= bytesPerLine ? b[i - bytesPerLine] : 0);
  return b;
}

TEST_F(CompressLoader, ForwardsEveryCallWithTheCompressorsContext) {
  CompressHandle* h = Compress_LoadCompress32(pathOf("qzcmpsd").c_str());
  ASSERT_NE(h, nullptr);
  // The fixed seed gives the same bitmaps on every run.
  std::mt19937 rng(11);
  // 203 pixels need (203 + 7) / 8 = 26 bytes, the last of them only partly used.
  const DWORD width = 203, height = 40, bpl = (width + 7) / 8;
  // Several images pass through one handle, which shows that finishing a bitmap leaves the context
  // ready for the next.
  for (int image = 0; image < 3; ++image) {
    const Bytes bitmap = randomBitmap(rng, height, bpl);
    ASSERT_EQ(Compress_InitBitmap32(h, QZCMP_KIND_DELTA_ROW, width, height, bpl), 0);
    DWORD size = 0;
    ASSERT_EQ(Compress_CompressBitmap32(h, bitmap.data(), height, &size), 0);
    ASSERT_GT(size, 0u);
    // The buffer is sized from the compress call's result, because the get call is given no
    // capacity.
    Bytes coded(size);
    ASSERT_EQ(Compress_GetBitmap32(h, coded.data()), 0);
    EXPECT_EQ(undoDeltaRows(coded, height, bpl), bitmap);
    EXPECT_EQ(Compress_FinishBitmap32(h), 0);
  }
  // The compressor's own failures come back unchanged.
  EXPECT_EQ(Compress_InitBitmap32(h, 9, width, height, bpl), 2);
  // 25 bytes cannot hold 203 pixels, so the line size is refused.
  EXPECT_EQ(Compress_InitBitmap32(h, QZCMP_KIND_MMR, width, height, bpl - 1), 3);
  EXPECT_EQ(Compress_GetBitmap32(h, nullptr), 5);
  // No bitmap is open here: the loop finished its last one and both later inits were refused.
  EXPECT_EQ(Compress_FinishBitmap32(h), 6);
  EXPECT_EQ(Compress_FreeCompress32(h), 0);
  EXPECT_EQ(GetModuleHandleW(u"qzcmpsd.dll"), nullptr);  // unloaded with the handle
}

TEST_F(CompressLoader, RefusalsUnloadTheLibraryAgain) {
  struct Case { const char* lib; const char* why; };
  const Case cases[] = {
      {"qzcmpm0", "no qzcmp_LoadCompress"}, {"qzcmpm1", "no qzcmp_InitBitmap"},   {"qzcmpm2", "no qzcmp_CompressBitmap"},
      {"qzcmpm3", "no qzcmp_GetBitmap"},    {"qzcmpm4", "no qzcmp_FinishBitmap"}, {"qzcmpm5", "no qzcmp_FreeCompress"},
      {"qzcmpnc", "zero context"},          {"qzcmpxx", "no such library"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compress_LoadCompress32(pathOf(c.lib).c_str()), nullptr) << c.why;
    // GetModuleHandleW takes no reference of its own, so null means that the refused load left
    // none behind.
    EXPECT_EQ(GetModuleHandleW((u16(c.lib) + u".dll").c_str()), nullptr) << c.why;
  }
  EXPECT_EQ(Compress_LoadCompress32(nullptr), nullptr);
}

TEST(CompressLoaderNull, NullHandleGivesOneWithoutCalling) {
  DWORD size = 0;
  BYTE out[4];
  EXPECT_EQ(Compress_InitBitmap32(nullptr, 1, 8, 8, 1), 1);
  EXPECT_EQ(Compress_CompressBitmap32(nullptr, out, 1, &size), 1);
  EXPECT_EQ(Compress_GetBitmap32(nullptr, out), 1);
  EXPECT_EQ(Compress_FinishBitmap32(nullptr), 1);
  EXPECT_EQ(Compress_FreeCompress32(nullptr), 1);
  EXPECT_EQ(Compress_BindModule(nullptr), nullptr);
}

TEST_F(CompressLoader, ThunkLibraryTakesTheNameInTheAnsiCodePage) {
  // The thunk export converts its name with this call, so the test is skipped where the platform
  // lacks it.
  WCHAR probe[4];
  if (MultiByteToWideChar(CP_ACP, 0, "x", -1, probe, 4) == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED)
    GTEST_SKIP() << "code-page conversion not in the platform yet";
  // RTLD_LOCAL keeps the library's exports, named like the loader functions linked into this test,
  // out of the global symbol scope; dlsym then asks this library by handle.
  void* lib = dlopen((zk_test_build_lib_dir() + "/libQRVZCMI3.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto load = reinterpret_cast<LoadFn>(dlsym(lib, "Compress_LoadCompress32"));
  auto init = reinterpret_cast<InitFn>(dlsym(lib, "Compress_InitBitmap32"));
  auto compress = reinterpret_cast<CompressFn>(dlsym(lib, "Compress_CompressBitmap32"));
  auto get = reinterpret_cast<GetFn>(dlsym(lib, "Compress_GetBitmap32"));
  auto finish = reinterpret_cast<OneFn>(dlsym(lib, "Compress_FinishBitmap32"));
  auto release = reinterpret_cast<OneFn>(dlsym(lib, "Compress_FreeCompress32"));
  ASSERT_TRUE(load && init && compress && get && finish && release);

  EXPECT_EQ(load(nullptr), nullptr);
  // The path is handed over as UTF-8 although the export reads the ANSI code page; the two agree
  // for ASCII names.
  EXPECT_EQ(load(u16_to_utf8(pathOf("qzcmpm3")).c_str()), nullptr);
  EXPECT_EQ(finish(nullptr), 1);
  HANDLE h = load(u16_to_utf8(pathOf("qzcmpsd")).c_str());
  ASSERT_NE(h, nullptr);
  // Three rows of two bytes: the second repeats the first and the third changes both bytes.
  const Bytes bitmap{0xF0, 0x0F, 0xF0, 0x0F, 0xFF, 0x00};
  ASSERT_EQ(init(h, QZCMP_KIND_DELTA_ROW, 16, 3, 2), 0);
  DWORD size = 0;
  ASSERT_EQ(compress(h, bitmap.data(), 3, &size), 0);
  Bytes coded(size);
  ASSERT_EQ(get(h, coded.data()), 0);
  EXPECT_EQ(undoDeltaRows(coded, 3, 2), bitmap);
  EXPECT_EQ(finish(h), 0);
  EXPECT_EQ(release(h), 0);
  // The library is closed last, as the release call above runs code inside it.
  dlclose(lib);
}

}  // namespace
