/*
 * Checks the colour helpers of cil_color.h through their public functions: the profile check, the
 * byte swap, the adjustment of BGR pixels and the reduction to grey. Expected values come from
 * small profile files written to a temporary directory, from formulas worked by hand and from a
 * slow reference conversion kept in the test. The random test compares the library with that
 * reference byte for byte, both into a second buffer and in place. It also flips the process-wide
 * instruction set switch, which must be back at its default before other tests run.
 */
#include "core/common/cil_color.h"

#include <gtest/gtest.h>

#include <cstring>
#include <climits>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// The directory name joins the random seed and the name of the running test, so two tests of one
// run don't share files. It asks for the current test, so it can be constructed only while a test
// runs; the destructor deletes the directory with its contents.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    path = std::filesystem::temp_directory_path() /
           ("cil_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// A profile header with the given fields; size bytes long.
std::string WriteProfile(const TempDir& dir, const char* name, const char* cls, const char* space,
                         const char* pcs, const char* magic, size_t size = 132) {
  std::vector<char> bytes(size, 0);
  auto put = [&](size_t off, const char* four) {
    // A field that would reach past the requested size is left out, so a short profile can be
    // written without overrunning the buffer.
    if (off + 4 <= size) std::memcpy(bytes.data() + off, four, 4);
  };
  put(12, cls);
  put(16, space);
  put(20, pcs);
  put(36, magic);
  const std::string path = (dir.path / name).string();
  // The stream is a temporary: it closes at the end of this statement, so the file is complete
  // before its path is returned.
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  return path;
}

}  // namespace

TEST(CilIccCheck, CodesInTheOrderOfTheTests) {
  TempDir dir;
  struct Case {
    const char *cls, *space, *pcs, *magic;
    size_t size;
    int expected;
  } cases[] = {
      {"mntr", "RGB ", "XYZ ", "acsp", 132, CIL_ICC_OK},
      {"scnr", "RGB ", "Lab ", "acsp", 4096, CIL_ICC_OK},
      {"mntr", "RGB ", "XYZ ", "acsp", 131, CIL_ICC_SHORT},
      {"mntr", "RGB ", "XYZ ", "ACSP", 132, CIL_ICC_SIGNATURE},
      {"prtr", "CMYK", "Lab ", "acsp", 132, CIL_ICC_CLASS_OR_SPACE},  // CMYK printer profile
      {"mntr", "GRAY", "XYZ ", "acsp", 132, CIL_ICC_CLASS_OR_SPACE},
      {"mntr", "RGB ", "Luv ", "acsp", 132, CIL_ICC_PCS},
      {"prtr", "RGB ", "XYZ ", "acsp", 132, CIL_ICC_CLASS_OR_SPACE},
      {"prtr", "RGB ", "Luv ", "xxxx", 132, CIL_ICC_SIGNATURE},  // signature decides first
  };
  int i = 0;
  for (const Case& c : cases) {
    // The counter gives each case a file of its own. It has already moved on when a failure prints
    // it, so the first case reports as 1.
    const std::string path =
        WriteProfile(dir, ("p" + std::to_string(i++)).c_str(), c.cls, c.space, c.pcs, c.magic, c.size);
    EXPECT_EQ(cil_Check_ICC_Prof(path.c_str()), c.expected) << i;
  }
  EXPECT_EQ(cil_Check_ICC_Prof(nullptr), CIL_ICC_NULL_PATH);
  EXPECT_EQ(cil_Check_ICC_Prof((dir.path / "missing.icc").string().c_str()), CIL_ICC_OPEN);
}

TEST(CilHelpers, ReverseEndian32) {
  EXPECT_EQ(ReverseEndian32(0x11223344u), 0x44332211u);
  EXPECT_EQ(ReverseEndian32(ReverseEndian32(0xDEADBEEFu)), 0xDEADBEEFu);
}

TEST(CilLcc, NeutralAdjustmentIsTheIdentity) {
  CIL_LCC_PARAM p;
  ASSERT_EQ(cil_Create_LCC_Param_sBGR(&p, 0, 0, 0), 0);
  // Indices 0, 4 and 8 are the diagonal, where 65536 is 1.0 in 16.16.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(p.matrix[i], (i % 4 == 0) ? 65536 : 0) << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.offset[i], 0);
  std::vector<BYTE> in, out;
  // 256 pixels: blue climbs, green falls and red climbs at half speed, so a swap of two channels
  // would show.
  for (int v = 0; v < 256; ++v) in.insert(in.end(), {BYTE(v), BYTE(255 - v), BYTE(v / 2)});
  out.resize(in.size());
  cil_LCC_Conv_sBGR(&p, in.data(), out.data(), DWORD(in.size() / 3));
  EXPECT_EQ(out, in);
  EXPECT_EQ(cil_Create_LCC_Param_sBGR(nullptr, 0, 0, 0), -1);
}

TEST(CilLcc, AdjustmentsAreClampedAndFollowTheFormulas) {
  CIL_LCC_PARAM clamped, full;
  cil_Create_LCC_Param_sBGR(&clamped, 150, -150, 150);
  cil_Create_LCC_Param_sBGR(&full, 100, -100, 100);
  // Twelve 4-byte values fill the 48 bytes without padding, so comparing the raw memory compares
  // just the values.
  EXPECT_EQ(std::memcmp(&clamped, &full, sizeof full), 0);
  // L = 100: S = 1.3; B = -100: K = 0.5; A = 100: offset = -0.3 * 255 + 50 = -26.5.
  EXPECT_EQ(full.matrix[0], LONG((0.3 * 1.3 + 0.7 * 0.5) * 65536.0));
  // Off the diagonal the weight of the input is multiplied by S - K, here 1.3 - 0.5 = 0.8. Each
  // row then adds up to S: 0.74 + 0.472 + 0.088 = 1.3.
  EXPECT_EQ(full.matrix[1], LONG(0.59 * 0.8 * 65536.0));
  EXPECT_EQ(full.matrix[8], LONG((0.11 * 1.3 + 0.89 * 0.5) * 65536.0));
  EXPECT_EQ(full.offset[0], LONG(-26.5 * 65536.0));
  // Grey stays grey; white clips at 255, black at 0 with the negative offset.
  BYTE px[6] = {255, 255, 255, 0, 0, 0};
  // White gives 1.3 x 255 - 26.5 = 305 and black -26.5, so both ends of the clipping are reached,
  // in place.
  cil_LCC_Conv_sBGR(&full, px, px, 2);
  const BYTE expected[6] = {255, 255, 255, 0, 0, 0};
  EXPECT_EQ(std::memcmp(px, expected, 6), 0);
}

namespace {

// The conversion as it was first written: three 64-bit products an output.
// The reference the faster conversion must equal, byte for byte.
void FirstConversion(const CIL_LCC_PARAM* param, const BYTE* in, BYTE* out, DWORD count) {
  auto toByte = [](long long v) { return v < 1 ? BYTE{0} : (v >= 255 ? BYTE{255} : static_cast<BYTE>(v)); };
  long long c[9];
  // Division truncates toward zero where a shift would round down: -5 / 4 is -1, but -5 >> 2 is
  // -2. A faster form has to reproduce this for negative coefficients.
  for (int i = 0; i < 9; ++i) c[i] = param->matrix[i] / 4;
  for (DWORD p = 0; p < count; ++p) {
    const BYTE* px = in + size_t{p} * 3;
    // Times 257 spreads a byte over 16 bits, 255 becoming 65,535. The order turns from blue,
    // green, red to the red, green, blue of the matrix columns.
    const long long rgb[3] = {px[2] * 257LL, px[1] * 257LL, px[0] * 257LL};
    BYTE result[3];
    for (int row = 0; row < 3; ++row) {
      const long long sum = c[row * 3] * rgb[0] + c[row * 3 + 1] * rgb[1] + c[row * 3 + 2] * rgb[2];
      // The quartered coefficient has 14 fraction bits and the widened byte 8 more, hence the
      // shift by 22. The offset loses its fraction separately, toward zero: -26.5 counts as -26.
      result[row] = toByte((sum >> 22) + param->offset[row] / 65536);
    }
    BYTE* o = out + size_t{p} * 3;
    o[0] = result[2];
    o[1] = result[1];
    o[2] = result[0];
  }
}

}  // namespace

TEST(CilLcc, ConversionEqualsTheFirstFormOnRandomPixels) {
  // Both instruction sets; parameters from every adjustment and made by hand
  // up to the 32-bit limits; pixel counts from 0 to past a wide step, in
  // buffers of exactly their size, into another buffer and in place.
  std::mt19937 rng(31);
  for (int round = 0; round < 1200; ++round) {
    cil_LCC_UseBaselineOnly(round >= 600);  // both instruction sets
    CIL_LCC_PARAM p;
    if (round % 4 == 3) {
      for (LONG& m : p.matrix)
        m = rng() % 3 == 0 ? static_cast<LONG>(rng()) : static_cast<LONG>(rng() % 300000) - 150000;
      for (LONG& o : p.offset) o = rng() % 5 == 0 ? (rng() % 2 ? LONG_MAX : LONG_MIN) : static_cast<LONG>(rng());
      // Divided by 4, these become 131071 and -131072.
      if (round % 8 == 7) p.matrix[rng() % 9] = rng() % 2 ? 131071 * 4 : -131072 * 4;  // just past 16 bits
    } else {
      cil_Create_LCC_Param_sBGR(&p, static_cast<int>(rng() % 301) - 150, static_cast<int>(rng() % 301) - 150,
                                static_cast<int>(rng() % 301) - 150);
    }
    // Every tenth round takes 3,000 to 5,999 pixels, the others 0 to 69, which covers the empty
    // call and many different remainders after a wide step.
    const DWORD count = round % 10 == 0 ? 3000 + rng() % 3000 : rng() % 70;
    std::vector<BYTE> in(size_t{count} * 3);
    // About a quarter of the bytes are forced to 0 or 255, so the extremes turn up far more often
    // than by chance.
    for (BYTE& b : in) b = static_cast<BYTE>(rng() % 4 ? rng() : (rng() % 2 ? 0 : 255));
    std::vector<BYTE> want(in.size()), got(in.size());
    FirstConversion(&p, in.data(), want.data(), count);
    cil_LCC_Conv_sBGR(&p, in.data(), got.data(), count);
    ASSERT_EQ(got, want) << "round " << round << ", " << count << " pixels";
    std::vector<BYTE> inPlace = in;
    cil_LCC_Conv_sBGR(&p, inPlace.data(), inPlace.data(), count);
    ASSERT_EQ(inPlace, want) << "round " << round << " in place";
  }
  // The switch outlives this test, so the default is restored for those that follow.
  cil_LCC_UseBaselineOnly(false);
}

TEST(CilLcc, NoParametersCopies) {
  const BYTE in[6] = {1, 2, 3, 4, 5, 6};
  BYTE out[6] = {};
  cil_LCC_Conv_sBGR(nullptr, in, out, 2);
  EXPECT_EQ(std::memcmp(in, out, 6), 0);
}

TEST(CilGray, EqualComponentsKeepTheirValueOthersAreWeighted) {
  // Five pixels: an equal triple, pure blue, pure green, pure red and a mixed one.
  const BYTE in[] = {7, 7, 7, 255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
  BYTE out[5];
  cil_ColorToFlatGray(in, out, 5, 1);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 255 * 85 / 256);  // blue
  EXPECT_EQ(out[2], 255 * 86 / 256);  // green
  EXPECT_EQ(out[3], 255 * 85 / 256);  // red
  // (40 x 85 + 20 x 86) / 256 = 5120 / 256 = 20. The weights 85, 86 and 85 add up to 256, which is
  // why equal components keep their value.
  EXPECT_EQ(out[4], ((10 + 30) * 85 + 20 * 86) / 256);
}
