/*
 * Holds the ICC reader and both pixel conversion forms to fixed codes, hand-worked numbers and
 * Little CMS. Profiles are built in memory, altered where a case needs it and passed to the
 * reader; the resulting transform then converts B, G, R pixels through one helper, and the bytes
 * are compared with the expected ones. Broken profiles must yield their code and a copying
 * transform, from memory and from a file alike. Sound ones must pick the expected form and stay
 * within set limits of Little CMS. The curve, white adaptation and Lab functions are also called
 * directly.
 */
#include "core/common/cil_icc.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/testing/icc_writer.h"
#include "platform/testing/temp_sysroot.h"

namespace {

using zk_icc::Bytes;
using zk_icc::Profile;

// Zeroing drops a table pointer already in p without releasing it, so pass a fresh Transform for
// each call.
int Create(CIL_CST_PARAM& p, const Bytes& bytes) {
  std::memset(&p, 0, sizeof p);
  return cil_Create_CST_Param_ProfData(&p, bytes.data(), bytes.size());
}

// Disposes at scope exit, also when an ASSERT returns early. A copy would dispose the same table
// twice, so keep it in place or pass its p by reference.
struct Transform {
  CIL_CST_PARAM p{};
  ~Transform() { cil_Dispose_CST_Param(&p); }
};

std::vector<BYTE> Convert(const CIL_CST_PARAM& p, const std::vector<BYTE>& bgr) {
  std::vector<BYTE> out(bgr.size());
  // The count is in pixels, not bytes: 9 bytes are 3 pixels. Bytes after the last whole triple
  // would stay 0 in the result.
  cil_CST_Conv_sBGR(&p, bgr.data(), out.data(), static_cast<DWORD>(bgr.size() / 3));
  return out;
}

// Every colour of a grid with the given step, B, G, R, and the whole grey axis.
std::vector<BYTE> ColourGrid(int step) {
  // Blue runs fastest. A step that divides 255 includes the full value of each channel: step 15
  // gives 18 levels per axis, 5,832 pixels.
  std::vector<BYTE> px;
  for (int r = 0; r < 256; r += step)
    for (int g = 0; g < 256; g += step)
      for (int b = 0; b < 256; b += step) px.insert(px.end(), {BYTE(b), BYTE(g), BYTE(r)});
  return px;
}
std::vector<BYTE> GreyAxis() {
  std::vector<BYTE> px;
  for (int v = 0; v < 256; ++v) px.insert(px.end(), {BYTE(v), BYTE(v), BYTE(v)});
  return px;
}

// The same colours through Little CMS into its sRGB.
std::vector<BYTE> Lcms(const Bytes& profile, const std::vector<BYTE>& bgr) {
  // If a profile or the transform cannot be made, the result stays all zeros, so the comparison
  // reports large differences instead of stopping here.
  cmsHPROFILE in = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  cmsHPROFILE out = cmsCreate_sRGBProfile();
  std::vector<BYTE> result(bgr.size());
  if (in != nullptr && out != nullptr) {
    // The flags keep Little CMS from folding its stages into a precomputed shortcut or reusing the
    // last pixel, so the reference is its full arithmetic for each colour.
    cmsHTRANSFORM t = cmsCreateTransform(in, TYPE_BGR_8, out, TYPE_BGR_8, INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    if (t != nullptr) {
      cmsDoTransform(t, bgr.data(), result.data(), static_cast<cmsUInt32Number>(bgr.size() / 3));
      cmsDeleteTransform(t);
    }
  }
  if (in) cmsCloseProfile(in);
  if (out) cmsCloseProfile(out);
  return result;
}

// Differences are counted per channel byte, not per pixel.
struct Diff {
  int largest = 0;
  double mean = 0;
};
Diff Compare(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
  Diff d;
  double sum = 0;
  // Only the length of a bounds the loop, so b must be at least as long.
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int e = std::abs(int(a[i]) - int(b[i]));
    d.largest = std::max(d.largest, e);
    sum += e;
  }
  // Without the check, empty input would divide 0 by 0 and give a mean that is not a number.
  d.mean = a.empty() ? 0 : sum / double(a.size());
  return d;
}

// The entry count selects the branch of the curve reader: 256 entries are copied, 1,024 are
// resampled.
Bytes SrgbCurve(std::size_t n) { return zk_icc::curveTag(zk_icc::sampled(n, zk_icc::srgbToLinear)); }

// ---- reading --------------------------------------------------------------

TEST(CilIccRead, ArgumentsAndFiles) {
  TempSysroot root;
  // The null transform is answered before the missing file, which would otherwise give
  // CIL_PROF_OPEN.
  EXPECT_EQ(cil_Create_CST_Param_Prof(nullptr, "C:\\x.icc"), CIL_PROF_NULL);
  Transform t;
  EXPECT_EQ(cil_Create_CST_Param_Prof(&t.p, "C:\\Windows\\none.icc"), CIL_PROF_OPEN);
  EXPECT_EQ(t.p.mode, CIL_CST_UNUSABLE);

  const Bytes bytes = zk_icc::srgbMatrixProfile(SrgbCurve(1024)).bytes();
  ASSERT_TRUE(root.write_file(u"C:\\Windows\\srgb.icc", std::string(bytes.begin(), bytes.end())));
  // Reuses the transform the failed open left behind: a refusal must not stop a later success on
  // the same record.
  EXPECT_EQ(cil_Create_CST_Param_Prof(&t.p, "C:\\Windows\\srgb.icc"), CIL_PROF_OK);
  EXPECT_EQ(t.p.mode, CIL_CST_MATRIX);
}

// Profiles broken in one place each: the code the reader answers and a
// transform that copies.
struct Crafted {
  // The name also becomes part of the test's name, so it must stay unique once punctuation is
  // replaced.
  const char* name;
  // A function rather than finished bytes, so each profile is built when its test runs, not during
  // static initialisation.
  std::function<Bytes()> make;
  int code;
};

Profile Matrix() { return zk_icc::srgbMatrixProfile(zk_icc::gammaTag(2.2)); }
Profile Table(const Bytes& a2b0) { return zk_icc::srgbTableProfile(a2b0, "XYZ "); }
Bytes Grid(int grid) { return zk_icc::mft2Tag(grid, zk_icc::srgbGridXYZ()); }
// Overwrites four bytes at a fixed offset. In a whole profile 128 is the tag count, and 136 and
// 140 are the offset and size of the first tag. In a curve tag 8 is the entry count; in a 16-bit
// table 48 covers the input and output entry counts together.
Bytes Patched(Bytes b, std::size_t at, std::uint32_t v) {
  zk_icc::put32(b, at, v);
  return b;
}
// The tag must already exist, since the result of find is dereferenced unchecked. The profile is
// taken by value, so the caller's one keeps its tag.
Bytes WithTag(Profile p, const char* sig, Bytes data) {
  *p.find(sig) = std::move(data);
  return p.bytes();
}
Bytes Without(Profile p, const char* sig) {
  std::erase_if(p.tags, [&](const zk_icc::Tag& t) { return t.sig == sig; });
  return p.bytes();
}

// The sizes sit at the edges of the checks: 131 bytes is one short of the 128-byte header plus the
// 4-byte tag count. The huge values catch 32-bit wrap-around: a curve of 2^32 - 1 entries needs 12
// + 2 x (2^32 - 1) bytes, which would wrap to 10 and seem to fit, and a tag size of 0xFFFFFFF0
// added to its offset would wrap to 16 below that offset.
const Crafted kCrafted[] = {
    {"short file", [] { return Bytes(131, 0); }, CIL_PROF_READ},
    {"no signature",
     [] {
       // One letter off "acsp", the signature an ICC header must carry.
       Profile p = Matrix();
       p.magic = "acsq";
       return p.bytes();
     },
     CIL_PROF_NOT_PROFILE},
    {"CMYK data",
     [] {
       Profile p = Matrix();
       p.colorSpace = "CMYK";
       return p.bytes();
     },
     CIL_PROF_CLASS},
    {"grey data",
     [] {
       Profile p = Matrix();
       p.colorSpace = "GRAY";
       return p.bytes();
     },
     CIL_PROF_CLASS},
    {"Luv connection",
     [] {
       Profile p = Matrix();
       p.pcs = "Luv ";
       return p.bytes();
     },
     CIL_PROF_UNUSABLE},
    {"display with Lab",
     [] {
       // Lab is a known connection space, so the answer is the class code, unlike Luv above: a
       // display profile is taken only with XYZ.
       Profile p = Matrix();
       p.pcs = "Lab ";
       return p.bytes();
     },
     CIL_PROF_CLASS},
    {"printer class",
     [] {
       Profile p = Matrix();
       p.deviceClass = "prtr";
       return p.bytes();
     },
     CIL_PROF_CLASS},
    {"tag count past the file", [] { return Patched(Matrix().bytes(), 128, 0x10000000); }, CIL_PROF_READ},
    {"tag count of 2^32 - 1", [] { return Patched(Matrix().bytes(), 128, 0xFFFFFFFF); }, CIL_PROF_READ},
    {"tag offset past the file", [] { return Patched(Matrix().bytes(), 136, 0x7FFFFFF0); }, CIL_PROF_READ},
    {"tag size past the file", [] { return Patched(Matrix().bytes(), 140, 0xFFFFFFF0); }, CIL_PROF_READ},
    {"curve count past its tag", [] { return WithTag(Matrix(), "gTRC", Patched(zk_icc::gammaTag(2.2), 8, 2)); },
     CIL_PROF_UNUSABLE},
    {"curve count of 2^32 - 1", [] { return WithTag(Matrix(), "bTRC", Patched(zk_icc::gammaTag(2.2), 8, 0xFFFFFFFF)); },
     CIL_PROF_UNUSABLE},
    {"curve of another type",
     [] {
       // Only the type signature changes; the count and entry behind it still look like a valid
       // curve, so the type check alone must refuse it.
       Bytes c = zk_icc::gammaTag(2.2);
       zk_icc::putSig(c, 0, "para");
       return WithTag(Matrix(), "rTRC", c);
     },
     CIL_PROF_UNUSABLE},
    {"short XYZ tag", [] { return WithTag(Matrix(), "rXYZ", Bytes(12, 0)); }, CIL_PROF_UNUSABLE},
    {"no blue curve", [] { return Without(Matrix(), "bTRC"); }, CIL_PROF_UNUSABLE},
    {"no white point", [] { return Without(Matrix(), "wtpt"); }, CIL_PROF_UNUSABLE},
    {"white point summing to 0", [] { return WithTag(Matrix(), "wtpt", zk_icc::xyzTag(1.0, -0.5, -0.5)); },
     CIL_PROF_UNUSABLE},
    {"colorant row summing to 0",
     [] {
       // The X components cancel, 0.5 - 0.5 + 0.0 = 0, while the Y and Z rows still sum to 0.96
       // and 0.81, so the X row alone causes the refusal.
       Profile p = Matrix();
       *p.find("rXYZ") = zk_icc::xyzTag(0.5, 0.2, 0.01);
       *p.find("gXYZ") = zk_icc::xyzTag(-0.5, 0.7, 0.1);
       *p.find("bXYZ") = zk_icc::xyzTag(0.0, 0.06, 0.7);
       return p.bytes();
     },
     CIL_PROF_UNUSABLE},
    {"coefficients beyond 16.16",
     [] {
       // Both X values fit a signed 16.16 number, which ends just under 32,768, and the row does
       // not sum to 0. The overflow comes only when they are multiplied by the sRGB matrix, whose
       // first coefficient is about 3.24.
       Profile p = Matrix();
       *p.find("rXYZ") = zk_icc::xyzTag(30000.0, 0.2, 0.01);
       *p.find("gXYZ") = zk_icc::xyzTag(-29999.0, 0.7, 0.1);
       return p.bytes();
     },
     CIL_PROF_UNUSABLE},
    {"grid of one point", [] { return Table(Grid(1)).bytes(); }, CIL_PROF_UNUSABLE},
    {"input tables of one entry", [] { return Table(zk_icc::mft2Tag(3, zk_icc::srgbGridXYZ(), 1, 2)).bytes(); },
     CIL_PROF_UNUSABLE},
    {"output tables of one entry", [] { return Table(zk_icc::mft2Tag(3, zk_icc::srgbGridXYZ(), 2, 1)).bytes(); },
     CIL_PROF_UNUSABLE},
    {"four inputs",
     [] {
       // Bytes 8, 9 and 10 of a table tag hold the input count, the output count and the grid
       // points per axis.
       Bytes t = Grid(3);
       t[8] = 4;
       return Table(t).bytes();
     },
     CIL_PROF_UNUSABLE},
    {"one output",
     [] {
       // One output needs less data than the tag holds, so a size check would pass; the output
       // count itself must be tested.
       Bytes t = Grid(3);
       t[9] = 1;
       return Table(t).bytes();
     },
     CIL_PROF_UNUSABLE},
    {"16-bit grid larger than its tag",
     [] {
       // The data is for 5 points, 5 x 5 x 5 x 3 x 2 = 750 bytes, but the header now claims 9,
       // which needs 4,374.
       Bytes t = Grid(5);
       t[10] = 9;
       return Table(t).bytes();
     },
     CIL_PROF_UNUSABLE},
    {"16-bit entry counts larger than the tag", [] { return Table(Patched(Grid(3), 48, 0xFFFFFFFF)).bytes(); },
     CIL_PROF_UNUSABLE},
    {"8-bit table cut short",
     [] {
       // The exact boundary: 48 header bytes, 768 of input tables, 375 of grid and 768 of output
       // tables make 1,959, and one is removed.
       Bytes t = zk_icc::mft1Tag(5, zk_icc::srgbGridXYZ());
       t.resize(t.size() - 1);
       return Table(t).bytes();
     },
     CIL_PROF_UNUSABLE},
    {"table of another type and no matrix",
     [] {
       Bytes t = Grid(3);
       zk_icc::putSig(t, 0, "mAB ");
       return Table(t).bytes();
     },
     CIL_PROF_UNUSABLE},
};

// Found by argument-dependent lookup, so it must stay in the namespace of Crafted; otherwise
// GoogleTest prints the raw bytes of the struct.
void PrintTo(const Crafted& c, std::ostream* os) { *os << c.name; }

class CilIccCrafted : public ::testing::TestWithParam<Crafted> {};

TEST_P(CilIccCrafted, RefusedAndCopies) {
  const Bytes bytes = GetParam().make();
  Transform t;
  // The garbage fill shows whether a refusal really resets the fields instead of relying on a
  // zeroed record. The table pointer is cleared because disposal could otherwise try to free a
  // wild address.
  std::memset(&t.p, 0x5A, sizeof t.p);
  t.p.table = nullptr;
  EXPECT_EQ(cil_Create_CST_Param_ProfData(&t.p, bytes.data(), bytes.size()), GetParam().code);
  EXPECT_EQ(t.p.mode, CIL_CST_UNUSABLE);
  EXPECT_EQ(t.p.nearWhiteOn, 0u);
  EXPECT_EQ(t.p.table, nullptr);
  // Three different values, so a swapped channel shows as well as a changed one.
  const std::vector<BYTE> px = {10, 200, 30};
  EXPECT_EQ(Convert(t.p, px), px);
  // The file form answers the same.
  TempSysroot root;
  ASSERT_TRUE(root.write_file(u"C:\\crafted.icc", std::string(bytes.begin(), bytes.end())));
  Transform fromFile;
  EXPECT_EQ(cil_Create_CST_Param_Prof(&fromFile.p, "C:\\crafted.icc"), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Profiles, CilIccCrafted, ::testing::ValuesIn(kCrafted), [](const auto& info) {
  // GoogleTest accepts only letters, digits and underscores here: "tag count of 2^32 - 1" becomes
  // "tag_count_of_2_32___1".
  std::string n = info.param.name;
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

TEST(CilIccRead, ModeByClassAndTags) {
  // An input profile with a table, a white point and the whole matrix set: table form.
  Profile scnr = Table(Grid(9));
  // The white point is left out because the table profile brings its own; adding it would put the
  // same signature in twice.
  for (auto& t : Matrix().tags)
    if (t.sig != "wtpt") scnr.add(t.sig, t.data);
  Transform a;
  EXPECT_EQ(Create(a.p, scnr.bytes()), CIL_PROF_OK);
  EXPECT_EQ(a.p.mode, CIL_CST_TABLE);
  EXPECT_NE(a.p.table, nullptr);
  // The same tags in a display profile: matrix form.
  scnr.deviceClass = "mntr";
  Transform b;
  EXPECT_EQ(Create(b.p, scnr.bytes()), CIL_PROF_OK);
  EXPECT_EQ(b.p.mode, CIL_CST_MATRIX);
  EXPECT_EQ(b.p.table, nullptr);
  // An input profile whose table is of an unknown type falls back to the matrix.
  Bytes other = Grid(3);
  zk_icc::putSig(other, 0, "mAB ");
  *scnr.find("A2B0") = other;
  scnr.deviceClass = "scnr";
  Transform c;
  EXPECT_EQ(Create(c.p, scnr.bytes()), CIL_PROF_OK);
  EXPECT_EQ(c.p.mode, CIL_CST_MATRIX);
  // Disposing leaves a transform that copies.
  cil_Dispose_CST_Param(&a.p);
  // The destructor disposes this transform once more at scope exit, so disposal must tolerate a
  // record it has already cleared.
  EXPECT_EQ(a.p.mode, CIL_CST_UNUSABLE);
  EXPECT_EQ(a.p.table, nullptr);
}

// ---- curves ---------------------------------------------------------------

TEST(CilIccCurve, ByEntryCount) {
  WORD out[256];
  // 0 entries: the identity.
  ASSERT_EQ(TrcTag2Trc(zk_icc::curveTag({}).data(), 12, out), 0);
  // 257 is 65,535 / 255, so the 8-bit range widens exactly: 1 becomes 257 and 255 becomes 65,535.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(out[i], i * 257) << i;
  // 1 entry: a gamma of 8.8 fixed point, truncated.
  const Bytes gamma = zk_icc::curveTag({0x0233});  // 2.19921875
  ASSERT_EQ(TrcTag2Trc(gamma.data(), gamma.size(), out), 0);
  // Index 1 shows the truncation: the power gives about 0.33 on the 16-bit scale, which is stored
  // as 0.
  for (int i : {0, 1, 64, 128, 254, 255})
    EXPECT_EQ(out[i], static_cast<WORD>(std::pow(i / 255.0, 0x233 / 256.0) * 65535.0)) << i;
  // 2 entries 0 and 65,535: a straight line through every multiple of 257.
  const Bytes line = zk_icc::curveTag({0, 65535});
  ASSERT_EQ(TrcTag2Trc(line.data(), line.size(), out), 0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(out[i], i * 257) << i;
  // 256 entries: copied as they stand.
  std::vector<std::uint16_t> e(256);
  // The entries wrap and are not monotonic (entry 8 is 63,352, entry 9 is 5,735), so any smoothing
  // or shift by one would show.
  for (int i = 0; i < 256; ++i) e[i] = static_cast<std::uint16_t>((i * 7919) & 0xFFFF);
  const Bytes copy = zk_icc::curveTag(e);
  ASSERT_EQ(TrcTag2Trc(copy.data(), copy.size(), out), 0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(out[i], e[i]) << i;
  // Any other count: ends copied, inner entries interpolated at i x (n - 1) / 255.
  std::vector<std::uint16_t> three = {1000, 2000, 64000};
  const Bytes three3 = zk_icc::curveTag(three);
  ASSERT_EQ(TrcTag2Trc(three3.data(), three3.size(), out), 0);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[255], 64000);
  // Multiplying before the integer division matters, as 2 / 255 alone is 0. The three inner values
  // come to 1,007, 2,243 and 1,996.
  EXPECT_EQ(out[1], 1000 + 1000 * 2 / 255);      // position 2/255 between entries 0 and 1
  EXPECT_EQ(out[128], 2000 + 62000 * 1 / 255);   // position 256/255 = 1 + 1/255
  EXPECT_EQ(out[127], 1000 + 1000 * 254 / 255);  // position 254/255
  std::vector<std::uint16_t> many(4096);
  for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint16_t>(i * 16);
  const Bytes big = zk_icc::curveTag(many);
  ASSERT_EQ(TrcTag2Trc(big.data(), big.size(), out), 0);
  // Entry k is 16k, so interpolation reduces to one truncated division. For i = 1 the position is
  // 16 + 15/255: entry 16 gives 256, and the added 0.94 is dropped.
  for (int i = 1; i < 255; ++i) EXPECT_EQ(out[i], (i * 4095 * 16) / 255) << i;
}

// ---- pixels ---------------------------------------------------------------

TEST(CilIccPixels, GridEdgeUsesTheLastNode) {
  // Curves ending at 65,535 put 255 on the grid's last node; the conversion
  // never reads past the table (asan holds it to its 29,478 bytes).
  Transform t;
  ASSERT_EQ(Create(t.p, Table(Grid(17)).bytes()), CIL_PROF_OK);
  // Confirms the premise of the test: only a full 65,535 lands on the last node, where no further
  // neighbour exists to interpolate with.
  EXPECT_EQ(t.p.curve[0][255], 65535);
  // White, black and pure blue: blue puts one axis on the last node and the other two on the
  // first. It has no expected value below and serves only the bounds check.
  const auto out = Convert(t.p, {255, 255, 255, 0, 0, 0, 255, 0, 0});
  EXPECT_GE(out[0], 254);
  EXPECT_GE(out[1], 254);
  EXPECT_GE(out[2], 254);
  EXPECT_LE(out[3] + out[4] + out[5], 2);
}

// Profiles that describe sRGB: each form, against Little CMS on a grid of
// colours and along the grey axis. The grey axis agrees within one code
// value except where the transform's own arithmetic is coarser: 16-bit XYZ
// tables pass their outputs through the output curves at 12 bits (dark greys
// off by 2), 8-bit tables count an entry as value x 256 where Little CMS
// takes x 257. Colours off the grey axis differ more: the white adaptation
// to D65 is not Little CMS's Bradford one.
struct Peer {
  const char* name;
  std::function<Bytes()> make;
  // Asserted before comparing, so a table profile that fell back to the matrix form cannot pass
  // unnoticed.
  int mode;
  int greyLimit = 1;
};
const Peer kPeers[] = {
    {"matrix_gamma_2_2", [] { return Matrix().bytes(); }, CIL_CST_MATRIX},
    {"matrix_curve_identity", [] { return zk_icc::srgbMatrixProfile(zk_icc::curveTag({})).bytes(); }, CIL_CST_MATRIX},
    {"matrix_curve_2",
     [] {
       return zk_icc::srgbMatrixProfile(zk_icc::curveTag({0, 65535})).bytes();
     },
     CIL_CST_MATRIX},
    {"matrix_curve_256", [] { return zk_icc::srgbMatrixProfile(SrgbCurve(256)).bytes(); }, CIL_CST_MATRIX},
    {"matrix_curve_1024", [] { return zk_icc::srgbMatrixProfile(SrgbCurve(1024)).bytes(); }, CIL_CST_MATRIX},
    {"mft2_xyz", [] { return Table(zk_icc::mft2Tag(17, zk_icc::srgbGridXYZ(), 256, 256)).bytes(); }, CIL_CST_TABLE, 2},
    {"mft2_xyz_curves",
     [] {
       // The sRGB curve in the input tables, a linear grid.
       auto grid = [](double r, double g, double b, double out[3]) {
         // The input tables have already made the values linear, so the grid is a plain matrix
         // product and 9 points per axis lose nothing but rounding. The factor 32768 / 65535 is
         // the 16-bit XYZ encoding, in which 1.0 is stored as 32,768.
         const double lin[3] = {r, g, b};
         for (int k = 0; k < 3; ++k)
           out[k] =
               (zk_icc::kSrgbD50[0][k] * lin[0] + zk_icc::kSrgbD50[1][k] * lin[1] + zk_icc::kSrgbD50[2][k] * lin[2]) *
               32768.0 / 65535.0;
       };
       // 1,024 input entries follow the bend of the sRGB curve; two output entries are enough for
       // a straight line.
       return Table(zk_icc::mft2Tag(9, grid, 1024, 2, zk_icc::srgbToLinear)).bytes();
     },
     CIL_CST_TABLE},
    {"mft2_lab",
     [] { return zk_icc::srgbTableProfile(zk_icc::mft2Tag(17, zk_icc::srgbGridLab(), 2, 2), "Lab ").bytes(); },
     CIL_CST_TABLE},
    {"mft1_lab", [] { return zk_icc::srgbTableProfile(zk_icc::mft1Tag(17, zk_icc::srgbGridLab()), "Lab ").bytes(); },
     CIL_CST_TABLE, 3},
    {"mft1_xyz", [] { return zk_icc::srgbTableProfile(zk_icc::mft1Tag(17, zk_icc::srgbGridXYZ()), "XYZ ").bytes(); },
     CIL_CST_TABLE, 3},
};

void PrintTo(const Peer& p, std::ostream* os) { *os << p.name; }

class CilIccPeer : public ::testing::TestWithParam<Peer> {};

TEST_P(CilIccPeer, AgreesWithLittleCms) {
  const Bytes bytes = GetParam().make();
  Transform t;
  ASSERT_EQ(Create(t.p, bytes), CIL_PROF_OK);
  ASSERT_EQ(t.p.mode, GetParam().mode);

  const auto grey = GreyAxis();
  const Diff g = Compare(Convert(t.p, grey), Lcms(bytes, grey));
  const auto grid = ColourGrid(15);
  const Diff c = Compare(Convert(t.p, grid), Lcms(bytes, grid));
  // Printed on success too, so a drift within the limits can be seen.
  std::printf("%-22s grey axis: largest %d mean %.3f; colour grid: largest %d mean %.3f\n", GetParam().name, g.largest,
              g.mean, c.largest, c.mean);
  EXPECT_LE(g.largest, GetParam().greyLimit);
  // Single saturated colours may be far off, so the tight mean, taken over all channel bytes, is
  // what catches a general shift.
  EXPECT_LE(c.largest, 64);
  EXPECT_LT(c.mean, 5.0);
}

// Names go through unchanged, so a new entry may use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Profiles, CilIccPeer, ::testing::ValuesIn(kPeers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- helpers --------------------------------------------------------------

TEST(CilIccHelpers, WhiteAdaptation) {
  // D65 adapts to itself: the matrix is the XYZ to sRGB one.
  const double d65[3] = {0.9504, 1.0, 1.0889};
  double m[3][3];
  ASSERT_TRUE(MakeXYZ2sRGBFloatMatrix(d65, m));
  EXPECT_NEAR(m[0][0], 3.241, 1e-9);
  EXPECT_NEAR(m[1][1], 1.876, 1e-9);
  EXPECT_NEAR(m[2][2], 1.057, 1e-9);
  // Any white goes to D65's sRGB white, (1, 1, 1) within the rounding of the tables.
  const double d50[3] = {0.9642, 1.0, 0.8249};
  ASSERT_TRUE(MakeXYZ2sRGBFloatMatrix(d50, m));
  // Each row times the white gives one linear channel, so all three must come to 1.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[k][0] * d50[0] + m[k][1] * d50[1] + m[k][2] * d50[2], 1.0, 2e-3);
  // These values are exact in binary and sum to exactly 0, the case the function must refuse.
  const double none[3] = {0.5, -0.25, -0.25};
  EXPECT_FALSE(MakeXYZ2sRGBFloatMatrix(none, m));
}

TEST(CilIccHelpers, LabToXYZ) {
  const double white[3] = {0.9642, 1.0, 0.8294};
  double xyz[3];
  // With a and b at 0 and L at 100, (100 + 16) / 116 = 1 on each axis, so the white itself comes
  // back.
  Lab2XYZ(100, 0, 0, white, xyz);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(xyz[k], white[k], 1e-9);
  // The cube formula alone would give (16 / 116)^3, about 0.0026, instead of black.
  Lab2XYZ(0, 0, 0, white, xyz);
  for (double v : xyz) EXPECT_NEAR(v, 0.0, 1e-9);
  // Below L 8 the linear branch: Y = L / 903.3.
  Lab2XYZ(5, 0, 0, white, xyz);
  // About 0.00554; the cube formula would give about 0.00593, so the tolerance tells the branches
  // apart.
  EXPECT_NEAR(xyz[1], 5 / 903.3, 1e-12);
  Lab2XYZ(50, 20, -30, white, xyz);
  // Y depends on L alone, so a = 20 and b = -30 must not move it from about 0.184.
  EXPECT_NEAR(xyz[1], std::pow(66.0 / 116.0, 3), 1e-12);
}

}  // namespace
