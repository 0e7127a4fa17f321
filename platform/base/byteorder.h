// Byte-order helpers: every ZEKOR operand and every big-endian field of the
// driver's own formats goes through these, never through a cast; the
// little-endian ones serve the device-description and resource files and the
// KVT record stream.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

inline void be_put16(std::uint8_t* p, std::uint32_t v)
{
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}

inline void be_put24(std::uint8_t* p, std::uint32_t v)
{
  p[0] = static_cast<std::uint8_t>(v >> 16);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v);
}

inline void be_put32(std::uint8_t* p, std::uint32_t v)
{
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

inline void be_putf32(std::uint8_t* p, float v) { be_put32(p, std::bit_cast<std::uint32_t>(v)); }

inline std::uint16_t be_get16(const std::uint8_t* p)
{
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

inline std::uint32_t be_get24(const std::uint8_t* p)
{
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

inline std::uint32_t be_get32(const std::uint8_t* p)
{
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

inline float be_getf32(const std::uint8_t* p) { return std::bit_cast<float>(be_get32(p)); }

inline void le_put16(std::uint8_t* p, std::uint32_t v)
{
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void le_put32(std::uint8_t* p, std::uint32_t v)
{
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline void le_putf32(std::uint8_t* p, float v) { le_put32(p, std::bit_cast<std::uint32_t>(v)); }

inline std::uint16_t le_get16(const std::uint8_t* p)
{
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t le_get32(const std::uint8_t* p)
{
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

inline std::uint64_t le_get64(const std::uint8_t* p)
{
  return std::uint64_t{le_get32(p)} | (std::uint64_t{le_get32(p + 4)} << 32);
}

inline float le_getf32(const std::uint8_t* p) { return std::bit_cast<float>(le_get32(p)); }

// Bounds-checked big-endian reader over a buffer. Every read checks the
// remaining length first; a failed read leaves the position unchanged.
struct BeReader {
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;

  std::size_t remaining() const { return data.size() - pos; }
  bool has(std::size_t n) const { return n <= remaining(); }

  bool u8(std::uint8_t& v)
  {
    if (!has(1)) return false;
    v = data[pos++];
    return true;
  }
  bool u16(std::uint16_t& v)
  {
    if (!has(2)) return false;
    v = be_get16(data.data() + pos);
    pos += 2;
    return true;
  }
  bool u24(std::uint32_t& v)
  {
    if (!has(3)) return false;
    v = be_get24(data.data() + pos);
    pos += 3;
    return true;
  }
  bool u32(std::uint32_t& v)
  {
    if (!has(4)) return false;
    v = be_get32(data.data() + pos);
    pos += 4;
    return true;
  }
  bool f32(float& v)
  {
    if (!has(4)) return false;
    v = be_getf32(data.data() + pos);
    pos += 4;
    return true;
  }
  bool bytes(std::size_t n, std::span<const std::uint8_t>& out)
  {
    if (!has(n)) return false;
    out = data.subspan(pos, n);
    pos += n;
    return true;
  }
};

// The same over the little-endian values and files of the driver's own stores.
struct LeReader {
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;

  std::size_t remaining() const { return data.size() - pos; }
  bool has(std::size_t n) const { return n <= remaining(); }

  bool u16(std::uint16_t& v)
  {
    if (!has(2)) return false;
    v = le_get16(data.data() + pos);
    pos += 2;
    return true;
  }
  bool u32(std::uint32_t& v)
  {
    if (!has(4)) return false;
    v = le_get32(data.data() + pos);
    pos += 4;
    return true;
  }
  bool bytes(std::size_t n, std::span<const std::uint8_t>& out)
  {
    if (!has(n)) return false;
    out = data.subspan(pos, n);
    pos += n;
    return true;
  }
};
