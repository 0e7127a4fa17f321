// Test ICC profiles written byte by byte: a header, the tag table and the
// tags, with the tag kinds the driver's profile reader takes (XYZ, curves,
// 8- and 16-bit multi-function tables) and a way to break any of them.
// Header only, so fuzz seeds and tests share it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zk_icc {

using Bytes = std::vector<std::uint8_t>;

inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  b[at] = static_cast<std::uint8_t>(v >> 24);
  b[at + 1] = static_cast<std::uint8_t>(v >> 16);
  b[at + 2] = static_cast<std::uint8_t>(v >> 8);
  b[at + 3] = static_cast<std::uint8_t>(v);
}
inline void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}
inline void putSig(Bytes& b, std::size_t at, const char* s) {
  for (int i = 0; i < 4; ++i) {
    if (b.size() < at + 4) b.resize(at + 4);
    b[at + i] = static_cast<std::uint8_t>(s[i]);
  }
}
inline std::uint32_t s15f16(double v) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536.0)));
}

// An "XYZ " tag of one value.
inline Bytes xyzTag(double x, double y, double z) {
  Bytes b(20, 0);
  putSig(b, 0, "XYZ ");
  put32(b, 8, s15f16(x));
  put32(b, 12, s15f16(y));
  put32(b, 16, s15f16(z));
  return b;
}

// A "curv" tag of the given entries (none: identity; one: an 8.8 gamma).
inline Bytes curveTag(const std::vector<std::uint16_t>& entries) {
  Bytes b(12 + 2 * entries.size(), 0);
  putSig(b, 0, "curv");
  put32(b, 8, static_cast<std::uint32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) put16(b, 12 + 2 * i, entries[i]);
  return b;
}
inline Bytes gammaTag(double gamma) { return curveTag({static_cast<std::uint16_t>(std::lround(gamma * 256.0))}); }
// n entries of f(t), t from 0 to 1, as 16-bit values.
inline std::vector<std::uint16_t> sampled(std::size_t n, const std::function<double(double)>& f) {
  std::vector<std::uint16_t> e(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double v = f(n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1));
    e[i] = static_cast<std::uint16_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 65535.0));
  }
  return e;
}

// The grid of a multi-function table: three outputs (0..1 each) of the grid
// point (r, g, b), each coordinate 0..1.
using GridFn = std::function<void(double r, double g, double b, double out[3])>;

// An "mft2" tag: identity input and output tables of nIn and nOut entries
// unless given, grid points per axis as asked.
inline Bytes mft2Tag(int grid, const GridFn& fn, std::size_t nIn = 2, std::size_t nOut = 2,
                     const std::function<double(double)>& inCurve = nullptr,
                     const std::function<double(double)>& outCurve = nullptr) {
  Bytes b(52, 0);
  putSig(b, 0, "mft2");
  b[8] = 3;
  b[9] = 3;
  b[10] = static_cast<std::uint8_t>(grid);
  for (int k = 0; k < 3; ++k) put32(b, 12 + 16 * k, 0x10000);  // identity matrix
  put16(b, 48, static_cast<std::uint16_t>(nIn));
  put16(b, 50, static_cast<std::uint16_t>(nOut));
  auto identity = [](double t) { return t; };
  const auto in = sampled(nIn, inCurve ? inCurve : identity);
  for (int c = 0; c < 3; ++c)
    for (auto v : in) put16(b, b.size(), v);
  for (int r = 0; r < grid; ++r)
    for (int g = 0; g < grid; ++g)
      for (int bl = 0; bl < grid; ++bl) {
        double out[3];
        fn(r / double(grid - 1), g / double(grid - 1), bl / double(grid - 1), out);
        for (double v : out)
          put16(b, b.size(), static_cast<std::uint16_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 65535.0)));
      }
  const auto out = sampled(nOut, outCurve ? outCurve : identity);
  for (int c = 0; c < 3; ++c)
    for (auto v : out) put16(b, b.size(), v);
  return b;
}

// An "mft1" tag: identity 256-entry input and output tables.
inline Bytes mft1Tag(int grid, const GridFn& fn) {
  Bytes b(48, 0);
  putSig(b, 0, "mft1");
  b[8] = 3;
  b[9] = 3;
  b[10] = static_cast<std::uint8_t>(grid);
  for (int k = 0; k < 3; ++k) put32(b, 12 + 16 * k, 0x10000);
  auto push = [&](std::uint8_t v) { b.push_back(v); };
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) push(static_cast<std::uint8_t>(i));
  for (int r = 0; r < grid; ++r)
    for (int g = 0; g < grid; ++g)
      for (int bl = 0; bl < grid; ++bl) {
        double out[3];
        fn(r / double(grid - 1), g / double(grid - 1), bl / double(grid - 1), out);
        for (double v : out) push(static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(v, 0.0), 1.0) * 255.0)));
      }
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) push(static_cast<std::uint8_t>(i));
  return b;
}

struct Tag {
  std::string sig;
  Bytes data;
};

// A whole profile: the header fields the reader checks, then the tags, each
// on a 4-byte boundary.
struct Profile {
  std::string deviceClass = "mntr";
  std::string colorSpace = "RGB ";
  std::string pcs = "XYZ ";
  std::string magic = "acsp";
  std::vector<Tag> tags;

  Profile& add(const std::string& sig, Bytes data) {
    tags.push_back({sig, std::move(data)});
    return *this;
  }
  Bytes* find(const std::string& sig) {
    for (auto& t : tags)
      if (t.sig == sig) return &t.data;
    return nullptr;
  }

  Bytes bytes() const {
    Bytes b(128, 0);
    put32(b, 8, 0x02100000);  // version 2.1
    putSig(b, 12, deviceClass.c_str());
    putSig(b, 16, colorSpace.c_str());
    putSig(b, 20, pcs.c_str());
    putSig(b, 36, magic.c_str());
    put32(b, 68, s15f16(0.9642));  // D50 illuminant
    put32(b, 72, s15f16(1.0));
    put32(b, 76, s15f16(0.8249));
    put32(b, 128, static_cast<std::uint32_t>(tags.size()));
    std::size_t at = 132 + 12 * tags.size();
    b.resize(at, 0);
    for (std::size_t i = 0; i < tags.size(); ++i) {
      at = (at + 3) & ~std::size_t{3};
      b.resize(at, 0);
      putSig(b, 132 + 12 * i, tags[i].sig.c_str());
      put32(b, 136 + 12 * i, static_cast<std::uint32_t>(at));
      put32(b, 140 + 12 * i, static_cast<std::uint32_t>(tags[i].data.size()));
      b.insert(b.end(), tags[i].data.begin(), tags[i].data.end());
      at = b.size();
    }
    put32(b, 0, static_cast<std::uint32_t>(b.size()));
    return b;
  }

  bool write(const std::string& path) const {
    const Bytes b = bytes();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
  }
};

// The sRGB encoding and its inverse (IEC 61966-2-1).
inline double srgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
inline double linearToSrgb(double v) { return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; }

// sRGB's colorants adapted to D50 (as display profiles carry them) and D50.
inline constexpr double kSrgbD50[3][3] = {{0.4360747, 0.2225045, 0.0139322},   // red X, Y, Z
                                          {0.3850649, 0.7168786, 0.0971045},   // green
                                          {0.1430804, 0.0606169, 0.7141733}};  // blue
inline constexpr double kD50[3] = {0.9642, 1.0, 0.8249};

// A display profile of sRGB with the given curve tag on every channel.
inline Profile srgbMatrixProfile(const Bytes& curve) {
  Profile p;
  p.add("rXYZ", xyzTag(kSrgbD50[0][0], kSrgbD50[0][1], kSrgbD50[0][2]))
      .add("gXYZ", xyzTag(kSrgbD50[1][0], kSrgbD50[1][1], kSrgbD50[1][2]))
      .add("bXYZ", xyzTag(kSrgbD50[2][0], kSrgbD50[2][1], kSrgbD50[2][2]))
      .add("rTRC", curve)
      .add("gTRC", curve)
      .add("bTRC", curve)
      .add("wtpt", xyzTag(kD50[0], kD50[1], kD50[2]));
  return p;
}

// The D50 XYZ of a device sRGB colour (each 0..1).
inline void srgbToXYZ(double r, double g, double b, double xyz[3]) {
  const double lin[3] = {srgbToLinear(r), srgbToLinear(g), srgbToLinear(b)};
  for (int k = 0; k < 3; ++k) xyz[k] = kSrgbD50[0][k] * lin[0] + kSrgbD50[1][k] * lin[1] + kSrgbD50[2][k] * lin[2];
}

// An input profile of sRGB as a multi-function table into XYZ (encoded as
// the 16-bit XYZ of the connection space: 1.0 at 0x8000) or into Lab.
inline GridFn srgbGridXYZ() {
  return [](double r, double g, double b, double out[3]) {
    double xyz[3];
    srgbToXYZ(r, g, b, xyz);
    for (int k = 0; k < 3; ++k) out[k] = xyz[k] * 32768.0 / 65535.0;
  };
}
inline GridFn srgbGridLab() {
  return [](double r, double g, double b, double out[3]) {
    double xyz[3];
    srgbToXYZ(r, g, b, xyz);
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    const double fx = f(xyz[0] / kD50[0]), fy = f(xyz[1] / kD50[1]), fz = f(xyz[2] / kD50[2]);
    const double L = 116.0 * fy - 16.0, a = 500.0 * (fx - fy), bb = 200.0 * (fy - fz);
    // The 16-bit Lab of version 2 profiles: L 0..100 over 0..0xFF00, a and b + 128 over 0..0xFF00.
    out[0] = L * 65280.0 / 100.0 / 65535.0;
    out[1] = (a + 128.0) * 256.0 / 65535.0;
    out[2] = (bb + 128.0) * 256.0 / 65535.0;
  };
}
inline Profile srgbTableProfile(const Bytes& a2b0, const std::string& pcs) {
  Profile p;
  p.deviceClass = "scnr";
  p.pcs = pcs;
  p.add("A2B0", a2b0).add("wtpt", xyzTag(kD50[0], kD50[1], kD50[2]));
  return p;
}

}  // namespace zk_icc
