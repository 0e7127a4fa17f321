// ICC profile reader and the grid form of the colour-space transform.
#include "core/common/cil_icc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/system/files.h"

namespace {

using U64 = std::uint64_t;

constexpr std::size_t kHeadBytes = 132;  // 128-byte header and the tag count
// An entry is three big-endian 32-bit numbers: signature, offset from the start of the profile,
// and size.
constexpr std::size_t kTagEntryBytes = 12;

// Packs four characters in the order Be32 reads them, so signatures compare as numbers: "RGB " is
// 0x52474220. The array bound of 5, four characters and the terminator, rejects literals of
// another length at compile time.
constexpr DWORD Sig(const char (&s)[5]) {
  return (DWORD(BYTE(s[0])) << 24) | (DWORD(BYTE(s[1])) << 16) | (DWORD(BYTE(s[2])) << 8) | DWORD(BYTE(s[3]));
}

DWORD Be32(const BYTE* p) { return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | DWORD{p[3]}; }
// Reads a big-endian 16-bit number: the bytes 01 02 give 0x0102.
WORD ReverseEndian16(const BYTE* p) { return static_cast<WORD>((p[0] << 8) | p[1]); }
// The cast to a signed type matters for negative values: FF FF 00 00 gives -1.0, and 00 01 00 00
// gives 1.0.
double S15Fixed16(const BYTE* p) { return static_cast<std::int32_t>(Be32(p)) / 65536.0; }

// XYZ to linear sRGB (IEC 61966-2-1, four places), rows R, G, B.
constexpr double kXYZ2sRGB[3][3] = {{3.241, -1.5374, -0.4986}, {-0.9692, 1.876, 0.0416}, {0.0556, -0.204, 1.057}};
constexpr double kD50[3] = {0.9642, 1.0, 0.8294};
constexpr double kD65[3] = {0.9504, 1.0, 1.0889};
// Chromaticities of the primaries of the white adaptation.
constexpr double kAdaptPrimaries[3][2] = {{0.7465, 0.2535}, {-5.9428, 6.914}, {0.1748, 0.0044}};

// The bytes of a profile, read at an offset: a file or a block in memory.
class Source {
 public:
  virtual ~Source() = default;
  virtual U64 size() const = 0;
  // Positions at offset and reads n bytes whole; false otherwise.
  virtual bool readAt(U64 offset, std::size_t n, BYTE* out) = 0;
};

// Refers to the caller's block without copying or owning it, so the block must outlive the source.
class MemorySource final : public Source {
 public:
  MemorySource(const BYTE* data, std::size_t size) : data_(data), size_(size) {}
  U64 size() const override { return size_; }
  bool readAt(U64 offset, std::size_t n, BYTE* out) override {
    // The offset is tested first, so the subtraction can't wrap; adding offset and n instead could
    // overflow.
    if (offset > size_ || n > size_ - offset) return false;
    // An empty source may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (n != 0) std::memcpy(out, data_ + offset, n);
    return true;
  }

 private:
  const BYTE* data_;
  std::size_t size_;
};

// Reads until count bytes arrived, the file ended or a read failed; the bytes read.
std::size_t huge_read(std::FILE* f, BYTE* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    // fread may deliver less than asked, so the loop continues from what has arrived; a return of
    // 0 means end of file or an error, and the caller sees a short count.
    const std::size_t got = std::fread(out + done, 1, count - done, f);
    if (got == 0) break;
    done += got;
  }
  return done;
}

// Borrows the open file and leaves closing it to the caller. The size is measured once by seeking
// to the end; it stays 0 if that fails, and a profile that claims any tags is then refused.
class FileSource final : public Source {
 public:
  explicit FileSource(std::FILE* f) : f_(f) {
    if (std::fseek(f_, 0, SEEK_END) == 0) {
      const long end = std::ftell(f_);
      if (end >= 0) size_ = static_cast<U64>(end);
    }
  }
  U64 size() const override { return size_; }
  bool readAt(U64 offset, std::size_t n, BYTE* out) override {
    // fseek takes a long, which has 32 bits on Windows. A larger offset is refused here instead of
    // being cut down to a wrong position.
    if (offset > static_cast<U64>(std::numeric_limits<long>::max())) return false;
    if (std::fseek(f_, static_cast<long>(offset), SEEK_SET) != 0) return false;
    if (std::ftell(f_) != static_cast<long>(offset)) return false;
    return huge_read(f_, out, n) == n;
  }

 private:
  std::FILE* f_;
  U64 size_ = 0;
};

// ---- small 3 x 3 algebra ----------------------------------------------------

using Mat33 = double[3][3];

double det33(const Mat33& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Cofactor of row r, column c.
double yoinshi33(const Mat33& m, int r, int c) {
  // Cyclic indices bring the sign of the cofactor with them. For row 0, column 1 the result is
  // m[1][2] x m[2][0] - m[1][0] x m[2][2], already negated, so no separate factor is needed.
  const int r0 = (r + 1) % 3, r1 = (r + 2) % 3, c0 = (c + 1) % 3, c1 = (c + 2) % 3;
  return m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
}

// Inverse as the transposed cofactors over the determinant. A zero or non-finite determinant
// returns false with out untouched. The two matrices must be different arrays, since out is filled
// while m is still being read.
bool inv33(const Mat33& m, Mat33& out) {
  const double d = det33(m);
  if (d == 0 || !std::isfinite(d)) return false;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[r][c] = yoinshi33(m, c, r) / d;
  return true;
}

void mulmat33(const Mat33& a, const Mat33& b, Mat33& out) {
  // The product is collected in a temporary so that out may be one of the operands; callers below
  // multiply into their own input.
  Mat33 t;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
  std::memcpy(out, t, sizeof t);
}

// ---- curves and tables ------------------------------------------------------

void Gamma2Lut(WORD out[256], double gamma) {
  for (int i = 0; i < 256; ++i) {
    const double v = std::clamp(std::pow(i / 255.0, gamma), 0.0, 1.0);
    // Truncated, not rounded. A gamma of 0 gives full scale in all entries, because pow(0, 0) is
    // 1.
    out[i] = static_cast<WORD>(v * 65535.0);
  }
}

// Resamples n source entries to m (first and last copied, inner entries the
// linear interpolation at k x (n - 1) / (m - 1), truncated). The position is
// kept as an exact fraction so that a two-entry line hits every multiple.
template <typename Get>
void local_Resample(Get src, U64 n, WORD* out, U64 m) {
  // Both n and m must be at least 2: with m = 1 the divisor below would be 0, and with n = 1 the
  // inner entries would read past the source.
  out[0] = src(0);
  out[m - 1] = src(n - 1);
  const U64 den = m - 1;
  for (U64 k = 1; k + 1 < m; ++k) {
    // For two entries 0 and 65,535 spread over 256, entry k is k x 65,535 / 255 = k x 257 exactly.
    // The last k is m - 2, so idx + 1 stays within the source.
    const U64 num = k * (n - 1);
    const U64 idx = num / den, rem = num % den;
    out[k] = static_cast<WORD>((rem * src(idx + 1) + (den - rem) * src(idx)) / den);
  }
}

// The multi-function table of "A2B0" (three in, three out), 16-bit values
// (8-bit tables count as value x 256).
struct Mft {
  int grid = 0;
  std::vector<WORD> in[3];
  std::vector<WORD> clut;  // grid^3 nodes of three values, first input slowest
  std::vector<WORD> out[3];
};

// Unused means the tag is of neither table type and the reader goes on to the matrix form; Broken
// ends the read with an error.
enum class MftRead { Unused, Usable, Broken };

// Checks the fixed fields, then the whole length, before anything is allocated or copied, so a tag
// that is too short leaves mft empty.
MftRead Lut16Type2Mft(const BYTE* tag, std::size_t size, Mft& mft) {
  if (size < 52 || tag[8] != 3 || tag[9] != 3 || tag[10] < 2) return MftRead::Broken;
  const U64 g = tag[10], nIn = ReverseEndian16(tag + 48), nOut = ReverseEndian16(tag + 50);
  if (nIn < 2 || nOut < 2) return MftRead::Broken;
  // The grid size is one byte, so there are at most 255 cubed = 16,581,375 nodes, and the sums
  // below are far from overflowing 64 bits.
  const U64 nodes = g * g * g;
  // With a grid of 2 and curves of 256 entries the tag needs 52 + (768 + 24 + 768) x 2 = 3,172
  // bytes.
  if (52 + (3 * nIn + nodes * 3 + 3 * nOut) * 2 > size) return MftRead::Broken;
  const BYTE* p = tag + 52;
  // Each call advances p, so the three calls below must keep the order of the data in the tag:
  // input curves, grid, output curves.
  auto take = [&](std::vector<WORD>& v, U64 n) {
    v.resize(n);
    for (U64 i = 0; i < n; ++i, p += 2) v[i] = ReverseEndian16(p);
  };
  for (auto& t : mft.in) take(t, nIn);
  take(mft.clut, nodes * 3);
  for (auto& t : mft.out) take(t, nOut);
  mft.grid = static_cast<int>(g);
  return MftRead::Usable;
}

MftRead Lut8Type2Mft(const BYTE* tag, std::size_t size, Mft& mft) {
  if (size < 48 || tag[8] != 3 || tag[9] != 3 || tag[10] < 2) return MftRead::Broken;
  const U64 g = tag[10], nodes = g * g * g;
  // The curves of the 8-bit form have 256 entries each; a grid of 2 needs 48 + 768 + 24 + 768 =
  // 1,608 bytes.
  if (48 + 3 * 256 + nodes * 3 + 3 * 256 > size) return MftRead::Broken;
  const BYTE* p = tag + 48;
  auto take = [&](std::vector<WORD>& v, U64 n) {
    v.resize(n);
    // 255 becomes 65,280 and not 65,535, which is the value the Lab scaling further down takes as
    // L = 100.
    for (U64 i = 0; i < n; ++i) v[i] = static_cast<WORD>(*p++ << 8);
  };
  for (auto& t : mft.in) take(t, 256);
  take(mft.clut, nodes * 3);
  for (auto& t : mft.out) take(t, 256);
  mft.grid = static_cast<int>(g);
  return MftRead::Usable;
}

// Tetrahedral interpolation of the grid at t (each 0..1): the four nodes of
// the tetrahedron the ordered fractions pick, rounded to the nearest value.
void TetraHydraHokanMft(const Mft& mft, const double t[3], double out[3]) {
  const int n = mft.grid;
  // Distance in values between neighbours on each axis; a grid of 17 gives 867, 51 and 3.
  const U64 stride[3] = {U64(n) * n * 3, U64(n) * 3, 3};
  U64 base = 0;
  struct Axis {
    double f;
    U64 step;
  } axis[3];
  for (int c = 0; c < 3; ++c) {
    const double pos = (n - 1) * t[c];
    int i = static_cast<int>(std::floor(pos));
    i = std::clamp(i, 0, n - 1);
    // At t = 1 the position falls on the last node, so the fraction is 0 and the step above the
    // edge is set to 0, which keeps the node indices inside the grid.
    axis[c].f = std::clamp(pos - i, 0.0, 1.0);
    axis[c].step = i == n - 1 ? 0 : stride[c];  // the edge node serves twice
    base += i * stride[c];
  }
  // Falling order makes all four weights non-negative, and they add up to 1. The path starts at
  // the base node and adds one axis at a time, ending at the opposite corner of the cell.
  std::sort(axis, axis + 3, [](const Axis& a, const Axis& b) { return a.f > b.f; });
  const U64 n1 = base + axis[0].step, n2 = n1 + axis[1].step, n3 = n2 + axis[2].step;
  for (int k = 0; k < 3; ++k) {
    const double v = (1 - axis[0].f) * mft.clut[base + k] + (axis[0].f - axis[1].f) * mft.clut[n1 + k] +
                     (axis[1].f - axis[2].f) * mft.clut[n2 + k] + axis[2].f * mft.clut[n3 + k];
    out[k] = std::floor(v + 0.5);
  }
}

// Undoes the cube root of the Lab formulas, with the straight line near black. The two branches
// meet at about 0.008856, so there is no jump at the threshold.
double local_InverseCompand(double t) { return t > 0.206893 ? t * t * t : (t - 16.0 / 116.0) / 7.787; }

// The grid form: input curves as channel tables, the table resampled to
// 17 nodes per axis in linear sRGB.
int MakeRGB2sRGBDlutFromMft(CIL_CST_PARAM* param, const Mft& mft, bool lab, const double white[3]) {
  Mat33 m;
  // Done before the table is allocated, so a failure here has nothing to free.
  if (!MakeXYZ2sRGBFloatMatrix(white, m)) return CIL_PROF_UNUSABLE;
  // calloc, because cil_Dispose_CST_Param returns the table with free. It doesn't throw, so its
  // result is tested after the vectors below are in place.
  auto* table = static_cast<WORD*>(std::calloc(CIL_CST_GRID_BYTES, 1));
  std::vector<WORD> work[3];
  try {
    for (auto& w : work) w.resize(4096);
  } catch (const std::bad_alloc&) {
    // The raw pointer isn't released by unwinding, so it is freed by hand when a vector can't
    // grow.
    std::free(table);
    return CIL_PROF_MEMORY;
  }
  if (table == nullptr) return CIL_PROF_MEMORY;
  for (int c = 0; c < 3; ++c) {
    const auto& in = mft.in[c];
    const auto& out = mft.out[c];
    // The input curve shrinks or grows to one entry per byte value and goes straight into the
    // transform; the output curve gets 4,096 entries for the lookup by v / 16 below.
    local_Resample([&](U64 i) { return in[i]; }, in.size(), param->curve[c], 256);
    local_Resample([&](U64 i) { return out[i]; }, out.size(), work[c].data(), 4096);
  }
  // Takes colours relative to the D50 white to the white of the profile; a profile whose white is
  // D50 gets factors of 1.
  const double scale[3] = {white[0] / kD50[0], white[1] / kD50[1], white[2] / kD50[2]};
  WORD* node = table;
  for (int r = 0; r < CIL_CST_GRID; ++r) {
    for (int g = 0; g < CIL_CST_GRID; ++g) {
      for (int b = 0; b < CIL_CST_GRID; ++b, node += 3) {
        // 16 is the number of steps between 17 nodes, so the first node is 0 and the last exactly
        // 1.
        const double t[3] = {r / 16.0, g / 16.0, b / 16.0};
        double v[3];
        TetraHydraHokanMft(mft, t, v);
        double c[3];
        // 65,535 / 16 is 4,095, the last entry of the resampled output curve.
        for (int k = 0; k < 3; ++k) c[k] = work[k][std::min<std::size_t>(static_cast<std::size_t>(v[k]) / 16, 4095)];
        double xyz[3];
        if (lab) {
          // Brings the encoded values to Lab units: 65,280 is L = 100, and 32,768 is 0 for a and
          // b.
          Lab2XYZ(c[0] * 100.0 / 65280.0, c[1] / 256.0 - 128.0, c[2] / 256.0 - 128.0, kD50, xyz);
        } else {
          // In the XYZ encoding 32,768 stands for 1.0.
          for (int k = 0; k < 3; ++k) xyz[k] = c[k] / 32768.0;
        }
        for (int k = 0; k < 3; ++k) xyz[k] *= scale[k];
        for (int k = 0; k < 3; ++k) {
          const double lin = (m[k][0] * xyz[0] + m[k][1] * xyz[1] + m[k][2] * xyz[2]) * 65535.0;
          // Colours outside sRGB give values below 0 or above full scale; they are clamped per
          // channel so that they fit the WORD.
          node[k] = static_cast<WORD>(std::clamp(std::trunc(lin), 0.0, 65535.0));
        }
      }
    }
  }
  // The transform owns the table from here on. The mode is set last, once table and curves are
  // ready.
  param->table = table;
  param->nearWhiteOn = 0;
  param->mode = CIL_CST_TABLE;
  return CIL_PROF_OK;
}

// The matrix form: the colorant matrix (columns R, G, B) with its rows scaled
// to the white point, adapted and taken to sRGB as 16.16 fixed point.
int MakeRGB2sRGBMatrix(CIL_CST_PARAM* param, Mat33& colorants, const double white[3]) {
  for (int k = 0; k < 3; ++k) {
    // The row sum is what full red, green and blue give together. Scaling the row by white / sum
    // makes that exactly the white point: a sum of 0.5 against a white of 1.0 doubles the row. The
    // caller's matrix is changed.
    const double sum = colorants[k][0] + colorants[k][1] + colorants[k][2];
    if (sum == 0) return CIL_PROF_UNUSABLE;
    for (int c = 0; c < 3; ++c) colorants[k][c] *= white[k] / sum;
  }
  Mat33 m;
  if (!MakeXYZ2sRGBFloatMatrix(white, m)) return CIL_PROF_UNUSABLE;
  mulmat33(m, colorants, m);
  LONG fixed[9];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const double v = std::trunc(m[r][c] * 65536.0);
      // Written as a negation so that NaN, for which both comparisons are false, is refused too.
      // The cast below would be undefined for a value that doesn't fit.
      if (!(v >= std::numeric_limits<LONG>::min() && v <= std::numeric_limits<LONG>::max())) return CIL_PROF_UNUSABLE;
      fixed[r * 3 + c] = static_cast<LONG>(v);
    }
  }
  // The nine numbers are staged and copied after all have passed, so a refused matrix leaves the
  // previous one untouched.
  std::memcpy(param->matrix, fixed, sizeof fixed);
  param->table = nullptr;
  param->nearWhiteOn = 0;
  param->mode = CIL_CST_MATRIX;
  return CIL_PROF_OK;
}

bool local_ReadXYZ(const std::vector<BYTE>& tag, double out[3]) {
  // 20 bytes are the type signature, four skipped bytes and three 4-byte numbers.
  if (tag.size() < 20 || Be32(tag.data()) != Sig("XYZ ")) return false;
  for (int k = 0; k < 3; ++k) out[k] = S15Fixed16(tag.data() + 8 + 4 * k);
  return true;
}

// The tags the reader loads, in the order of `tags` below.
enum TagIndex { kR, kG, kB, kRTrc, kGTrc, kBTrc, kWtpt, kA2B0, kTagCount };
// The positions must match TagIndex, whose order also matters: the reader computes kR + c and
// kRTrc + c for the channel c.
constexpr DWORD kTagSigs[kTagCount] = {Sig("rXYZ"), Sig("gXYZ"), Sig("bXYZ"), Sig("rTRC"),
                                       Sig("gTRC"), Sig("bTRC"), Sig("wtpt"), Sig("A2B0")};

int local_ReadProfile(CIL_CST_PARAM* param, Source& src) {
  BYTE head[kHeadBytes];
  if (!src.readAt(0, sizeof head, head)) return CIL_PROF_READ;
  if (Be32(head + 36) != Sig("acsp")) return CIL_PROF_NOT_PROFILE;
  if (Be32(head + 16) != Sig("RGB ")) return CIL_PROF_CLASS;
  const DWORD pcs = Be32(head + 20);
  if (pcs != Sig("XYZ ") && pcs != Sig("Lab ")) return CIL_PROF_UNUSABLE;
  const DWORD cls = Be32(head + 12);
  // A display profile is accepted with an XYZ connection space alone, an input profile with XYZ or
  // Lab.
  if (!(cls == Sig("mntr") && pcs == Sig("XYZ ")) && cls != Sig("scnr")) return CIL_PROF_CLASS;

  // The tag table and every tag must lie inside the file.
  const U64 tagCount = Be32(head + 128);
  const U64 fileSize = src.size();
  // Limits the tag count by the bytes that follow the header before memory is requested. The min
  // keeps the subtraction from wrapping for a file shorter than the header, and 64 bits hold the
  // product for any 32-bit count.
  if (tagCount * kTagEntryBytes > fileSize - std::min<U64>(fileSize, kHeadBytes)) return CIL_PROF_READ;
  std::vector<BYTE> table;
  std::vector<BYTE> tags[kTagCount];
  bool present[kTagCount] = {};
  try {
    table.resize(tagCount * kTagEntryBytes);
    if (!src.readAt(kHeadBytes, table.size(), table.data())) return CIL_PROF_READ;
    for (U64 e = 0; e < tagCount; ++e) {
      const BYTE* entry = table.data() + e * kTagEntryBytes;
      const DWORD sig = Be32(entry);
      const auto* found = std::find(std::begin(kTagSigs), std::end(kTagSigs), sig);
      // Tags of other kinds are passed over without checking their position. If a signature occurs
      // twice, the later entry replaces the earlier one.
      if (found == std::end(kTagSigs)) continue;
      const U64 offset = Be32(entry + 4), size = Be32(entry + 8);
      if (offset > fileSize || size > fileSize - offset) return CIL_PROF_READ;
      const auto i = static_cast<std::size_t>(found - std::begin(kTagSigs));
      tags[i].resize(size);
      if (!src.readAt(offset, tags[i].size(), tags[i].data())) return CIL_PROF_READ;
      present[i] = true;
    }
  } catch (const std::bad_alloc&) {
    return CIL_PROF_MEMORY;
  }

  double white[3];
  const bool haveWhite = present[kWtpt] && local_ReadXYZ(tags[kWtpt], white);
  // A damaged white point ends the read here. A missing one skips the grid form below and is then
  // refused by the check for required tags.
  if (present[kWtpt] && !haveWhite) return CIL_PROF_UNUSABLE;

  // The grid form is used for input profiles; a display profile takes the matrix form even if it
  // carries this tag.
  if (present[kA2B0] && haveWhite && cls == Sig("scnr")) {
    const auto& tag = tags[kA2B0];
    Mft mft;
    MftRead read = MftRead::Unused;
    try {
      if (tag.size() >= 4 && Be32(tag.data()) == Sig("mft2")) read = Lut16Type2Mft(tag.data(), tag.size(), mft);
      if (tag.size() >= 4 && Be32(tag.data()) == Sig("mft1")) read = Lut8Type2Mft(tag.data(), tag.size(), mft);
    } catch (const std::bad_alloc&) {
      return CIL_PROF_MEMORY;
    }
    if (read == MftRead::Broken) return CIL_PROF_UNUSABLE;
    if (read == MftRead::Usable) return MakeRGB2sRGBDlutFromMft(param, mft, pcs == Sig("Lab "), white);
  }

  // The loop stops at kWtpt, leaving out kA2B0, because the matrix form doesn't need the grid.
  for (int i = kR; i <= kWtpt; ++i)
    if (!present[i]) return CIL_PROF_UNUSABLE;
  Mat33 colorants;
  for (int c = 0; c < 3; ++c) {
    double xyz[3];
    if (!local_ReadXYZ(tags[kR + c], xyz)) return CIL_PROF_UNUSABLE;
    // The values of one primary fill a column, so rows are X, Y, Z, as MakeRGB2sRGBMatrix expects.
    for (int k = 0; k < 3; ++k) colorants[k][c] = xyz[k];
    // Curves go directly into the transform. If a later channel fails, the earlier ones stay
    // changed, but the mode remains unusable and the conversion ignores them.
    if (TrcTag2Trc(tags[kRTrc + c].data(), tags[kRTrc + c].size(), param->curve[c]) != 0) return CIL_PROF_UNUSABLE;
  }
  return MakeRGB2sRGBMatrix(param, colorants, white);
}

int local_Create(CIL_CST_PARAM* param, Source& src) {
  param->mode = CIL_CST_UNUSABLE;
  param->nearWhiteOn = 0;
  const int result = local_ReadProfile(param, src);
  if (result != CIL_PROF_OK) param->mode = CIL_CST_UNUSABLE;
  return result;
}

}  // namespace

// Fills 256 linear entries from a curve tag, by the number of entries it holds: none is the
// identity, one is a gamma, more are resampled. Returns -1 for a null, short or foreign tag,
// leaving out untouched.
int TrcTag2Trc(const BYTE* tag, std::size_t tagSize, WORD out[256]) {
  if (tag == nullptr || tagSize < 12 || Be32(tag) != Sig("curv")) return -1;
  const U64 n = Be32(tag + 8);
  if (12 + 2 * n > tagSize) return -1;
  const BYTE* e = tag + 12;
  if (n == 0) {
    for (int i = 0; i < 256; ++i) out[i] = static_cast<WORD>(i * 257);
  } else if (n == 1) {
    // A single entry is a gamma with 8 fraction bits: 0x0233 is 563 / 256, about 2.2.
    Gamma2Lut(out, ReverseEndian16(e) / 256.0);
  } else {
    local_Resample([&](U64 i) { return ReverseEndian16(e + 2 * i); }, n, out, 256);
  }
  return 0;
}

void Lab2XYZ(double L, double a, double b, const double white[3], double xyz[3]) {
  double fy = (L + 16.0) / 116.0;
  double y;
  if (L < 8.0) {
    y = L / 903.3;
    // Below L = 8 luminance follows the straight line, and fy is recomputed from it so that X and
    // Z follow the same curve as Y. With a = b = 0 all three are then the same fraction of white.
    fy = 7.787 * y + 16.0 / 116.0;
  } else {
    y = fy * fy * fy;
  }
  xyz[0] = local_InverseCompand(fy + a / 500.0) * white[0];
  xyz[1] = y * white[1];
  xyz[2] = local_InverseCompand(fy - b / 200.0) * white[2];
}

// Builds the matrix from XYZ under the given white to linear sRGB: into the adaptation primaries,
// a gain on each, back to XYZ, then to sRGB. False for a white that can't be normalised or a
// result that isn't finite.
bool MakeXYZ2sRGBFloatMatrix(const double white[3], double out[3][3]) {
  const double sum = white[0] + white[1] + white[2];
  if (sum == 0 || !std::isfinite(sum)) return false;
  Mat33 p;
  for (int j = 0; j < 3; ++j) {
    // Each primary is a column of x, y and z, where z is what remains to 1.
    p[0][j] = kAdaptPrimaries[j][0];
    p[1][j] = kAdaptPrimaries[j][1];
    p[2][j] = 1.0 - kAdaptPrimaries[j][0] - kAdaptPrimaries[j][1];
  }
  Mat33 q;
  if (!inv33(p, q)) return false;
  const double d65Sum = kD65[0] + kD65[1] + kD65[2];
  const double dst[3] = {kD65[0] / d65Sum, kD65[1] / d65Sum, 1.0 - (kD65[0] + kD65[1]) / d65Sum};
  const double src[3] = {white[0] / sum, white[1] / sum, 1.0 - (white[0] + white[1]) / sum};
  for (int k = 0; k < 3; ++k) {
    const double num = q[k][0] * dst[0] + q[k][1] * dst[1] + q[k][2] * dst[2];
    const double den = q[k][0] * src[0] + q[k][1] * src[1] + q[k][2] * src[2];
    if (den == 0) return false;
    // num and den are the shares of this primary in the D65 white and in the given white, so their
    // ratio moves one onto the other. The factor of the two y values keeps the luminance: white[1]
    // comes out unchanged.
    const double c = (src[1] / dst[1]) * num / den;
    for (int j = 0; j < 3; ++j) q[k][j] *= c;
  }
  Mat33 m;
  mulmat33(kXYZ2sRGB, p, m);
  mulmat33(m, q, m);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // Elements before a failing one are already written, so out must not be used after false.
      if (!std::isfinite(m[r][c])) return false;
      out[r][c] = m[r][c];
    }
  return true;
}

int cil_Create_CST_Param_Prof(CIL_CST_PARAM* param, const char* fileName) {
  if (param == nullptr) return CIL_PROF_NULL;
  param->mode = CIL_CST_UNUSABLE;
  param->nearWhiteOn = 0;
  if (fileName == nullptr) return CIL_PROF_OPEN;
  std::FILE* f = zk_fopen_ansi(fileName, "rb");
  if (f == nullptr) return CIL_PROF_OPEN;
  FileSource src(f);
  int result = local_Create(param, src);
  // fclose runs whatever the result was. A close error replaces success alone, after freeing a
  // grid that may have been built; an earlier error code is kept.
  if (std::fclose(f) != 0 && result == CIL_PROF_OK) {
    cil_Dispose_CST_Param(param);
    result = CIL_PROF_CLOSE;
  }
  return result;
}

int cil_Create_CST_Param_ProfData(CIL_CST_PARAM* param, const BYTE* data, std::size_t size) {
  if (param == nullptr) return CIL_PROF_NULL;
  // Null data counts as an empty block, so reading the header fails and the result is
  // CIL_PROF_READ.
  MemorySource src(data, data != nullptr ? size : 0);
  return local_Create(param, src);
}

void cil_CST_Conv_sBGR_Table(const CIL_CST_PARAM* param, const BYTE* in, BYTE* out, DWORD count) {
  if (in == nullptr || out == nullptr) return;
  if (param == nullptr || param->mode != CIL_CST_TABLE || param->table == nullptr) {
    if (in != out) std::memmove(out, in, std::size_t{count} * 3);
    return;
  }
  // The strides must match the order in which MakeRGB2sRGBDlutFromMft fills the nodes: red
  // slowest, blue fastest.
  constexpr DWORD kStride[3] = {CIL_CST_GRID * CIL_CST_GRID * 3, CIL_CST_GRID * 3, 3};
  const BYTE* trc = cil_XYZ2sRGBTrc();
  const WORD* table = param->table;
  for (DWORD i = 0; i < count; ++i, in += 3, out += 3) {
    const DWORD p[3] = {param->curve[0][in[2]], param->curve[1][in[1]], param->curve[2][in[0]]};
    // The three axes by falling fraction; node index p >> 12 never passes 15.
    DWORD f[3], step[3];
    DWORD base = 0;
    for (int c = 0; c < 3; ++c) {
      f[c] = p[c] & 0xFFF;
      step[c] = kStride[c];
      // The top four bits pick the lower node and the low 12 the fraction: 65,535 gives node 15
      // and 4,095 / 4,096. Node 16 is reached through a step, so the table needs 17 nodes on each
      // axis.
      base += (p[c] >> 12) * kStride[c];
    }
    // Three compare-and-swap steps sort the three fractions, each taking its stride along.
    if (f[0] < f[1]) std::swap(f[0], f[1]), std::swap(step[0], step[1]);
    if (f[1] < f[2]) std::swap(f[1], f[2]), std::swap(step[1], step[2]);
    if (f[0] < f[1]) std::swap(f[0], f[1]), std::swap(step[0], step[1]);
    const WORD* v0 = table + base;
    const WORD* v1 = v0 + step[0];
    const WORD* v2 = v1 + step[1];
    const WORD* v3 = v2 + step[2];
    const DWORD w0 = 4096 - f[0], w1 = f[0] - f[1], w2 = f[1] - f[2], w3 = f[2];
    DWORD rgb[3];
    for (int k = 0; k < 3; ++k) {
      // The weights add up to 4,096, so the sum is at most 4,096 x 65,535 = 268,431,360 and fits
      // 32 bits. The shift leaves an index from 0 to 4,095.
      const DWORD v = (w0 * v0[k] + w1 * v1[k] + w2 * v2[k] + w3 * v3[k]) >> 16;
      rgb[k] = v > 4094 ? 4095 : v;
    }
    out[0] = trc[rgb[2]];
    out[1] = trc[rgb[1]];
    out[2] = trc[rgb[0]];
  }
}
