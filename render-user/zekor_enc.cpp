#include "render-user/zekor_enc.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/base/byteorder.h"

namespace {

// Lays a command's opcode and operands straight into the job-data buffer;
// when the buffer is full it is flushed and the command goes on at its
// start. After the first refused write nothing more is written and the
// command reports -1.
class Enc {
public:
  explicit Enc(JobData* stream) : stream_(stream)
  {
    start();
    ok_ = p_ != nullptr;
  }

  void op(const char name[3])
  {
    if (!need(2)) return;
    p_[0] = static_cast<std::uint8_t>(name[0]);
    p_[1] = static_cast<std::uint8_t>(name[1]);
    p_ += 2;
  }
  void u8(std::uint32_t v)
  {
    if (!need(1)) return;
    *p_++ = static_cast<std::uint8_t>(v);
  }
  void u16(std::int64_t v)
  {
    if (!need(2)) return;
    be_put16(p_, static_cast<std::uint32_t>(v));
    p_ += 2;
  }
  void u24(std::int64_t v)
  {
    if (!need(3)) return;
    be_put24(p_, static_cast<std::uint32_t>(v));
    p_ += 3;
  }
  void u32(std::uint32_t v)
  {
    if (!need(4)) return;
    be_put32(p_, v);
    p_ += 4;
  }
  void f32(float v)
  {
    if (!need(4)) return;
    be_putf32(p_, v);
    p_ += 4;
  }
  void varint(std::int32_t v)
  {
    if (!need(5)) return;
    const auto sign = static_cast<std::uint32_t>(v >> 31);  // all ones when negative
    const std::uint32_t m = (static_cast<std::uint32_t>(v) ^ sign) - sign;
    const auto signBit = static_cast<std::uint8_t>(sign & 0x40u);
    // Path steps are mostly short: one or two bytes.
    if (m < 64) {
      *p_++ = static_cast<std::uint8_t>(signBit | m);
      return;
    }
    if (m < 8192) {
      p_[0] = static_cast<std::uint8_t>(0x80u | signBit | m >> 7);
      p_[1] = static_cast<std::uint8_t>(m & 0x7Fu);
      p_ += 2;
      return;
    }
    const int later = m < 1048576 ? 2 : (m < 134217728 ? 3 : 4);  // 7-bit groups after the first byte
    *p_++ = static_cast<std::uint8_t>(0x80u | signBit | ((m >> (7 * later)) & 0x3Fu));
    for (int i = later - 1; i >= 0; --i)
      *p_++ = static_cast<std::uint8_t>((i ? 0x80u : 0x00u) | ((m >> (7 * i)) & 0x7Fu));
  }
  // count values of `size` bytes each, value i laid out by put(i, where);
  // as many at a time as the buffer holds.
  template <typename Put>
  void each(std::uint32_t count, std::uint32_t size, Put put)
  {
    std::uint32_t i = 0;
    while (i < count) {
      if (!need(size)) return;
      const std::uint32_t fit = static_cast<std::uint32_t>(end_ - p_) / size;
      const std::uint32_t stop = count - i < fit ? count : i + fit;
      for (; i < stop; ++i, p_ += size) put(i, p_);
    }
  }
  void raw(const void* data, std::uint32_t length)
  {
    if (length == 0) return;
    if (!data) {
      ok_ = false;
      return;
    }
    if (!ok_) return;
    if (length <= static_cast<std::uint32_t>(end_ - p_)) {
      std::memcpy(p_, data, length);
      p_ += length;
      return;
    }
    commit();
    if (jobData_spool_write(stream_, length, data) < 0) {
      ok_ = false;
      return;
    }
    start();
  }
  void fail()
  {
    if (ok_) commit();
    ok_ = false;
  }
  int done()
  {
    if (!ok_) return -1;
    commit();
    return 0;
  }

private:
  // Room for k more bytes, flushing the buffer when it has less; false once
  // a write was refused.
  bool need(std::uint32_t k)
  {
    if (static_cast<std::uint32_t>(end_ - p_) >= k) return ok_;
    if (!ok_) return false;
    commit();
    if (_jobData_spool_flush(stream_) != 0) {
      ok_ = false;
      return false;
    }
    start();
    return p_ != nullptr;
  }
  void start()
  {
    std::uint32_t room = 0;
    p_ = jobData_spool_space(stream_, &room);
    begin_ = p_;
    end_ = p_ + room;
  }
  void commit()
  {
    jobData_spool_commit(stream_, static_cast<std::uint32_t>(p_ - begin_));
    begin_ = p_;
  }

  JobData* stream_;
  std::uint8_t* p_ = nullptr;      // the next byte
  std::uint8_t* begin_ = nullptr;  // the first byte not yet committed
  std::uint8_t* end_ = nullptr;    // the end of the buffer
  bool ok_ = true;
};

// The colour of a colour operand: one grey byte (type 3) or red, green, blue
// (type 4); the float forms write each byte as b / 255. Any other value type
// is refused after the bytes already gathered.
bool local_colour(Enc& e, int valueType, std::uint32_t color, bool asFloat)
{
  std::uint8_t bytes[3];
  int count;
  if (valueType == ZK_VALUE_GREY) {
    bytes[0] = static_cast<std::uint8_t>(color);
    count = 1;
  } else if (valueType == ZK_VALUE_RGB) {
    bytes[0] = static_cast<std::uint8_t>(color >> 16);
    bytes[1] = static_cast<std::uint8_t>(color >> 8);
    bytes[2] = static_cast<std::uint8_t>(color);
    count = 3;
  } else {
    e.fail();
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (asFloat) e.f32(static_cast<float>(bytes[i]) / 255.0f);
    else e.u8(bytes[i]);
  }
  return true;
}

int local_opcode_only(JobData* stream, const char name[3])
{
  Enc e(stream);
  e.op(name);
  return e.done();
}

int local_opcode_u8(JobData* stream, const char name[3], std::uint32_t v)
{
  Enc e(stream);
  e.op(name);
  e.u8(v);
  return e.done();
}

int local_box(JobData* stream, const char name[3], std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
  Enc e(stream);
  e.op(name);
  e.u16(a);
  e.u16(b);
  e.u16(c);
  e.u16(d);
  return e.done();
}

int local_boxF(JobData* stream, const char name[3], float a, float b, float c, float d)
{
  Enc e(stream);
  e.op(name);
  e.f32(a);
  e.f32(b);
  e.f32(c);
  e.f32(d);
  return e.done();
}

int local_six_floats(JobData* stream, const char name[3], const float* v)
{
  if (!v) return -1;
  Enc e(stream);
  e.op(name);
  for (int i = 0; i < 6; ++i) e.f32(v[i]);
  return e.done();
}

// Name of a form: u16 length and the bytes.
int local_named(JobData* stream, const char name[3], bool declaration, const char* form, std::uint16_t length)
{
  if (length && !form) return -1;
  Enc e(stream);
  e.op(name);
  if (declaration) e.u16(1);
  e.u16(length);
  e.raw(form, length);
  return e.done();
}

}  // namespace

int OutBytes(JobData* stream, const void* data, std::uint32_t length)
{
  if (length == 0) return 0;
  if (!data) return -1;
  return jobData_spool_write(stream, length, data) < 0 ? -1 : 0;
}

int OutByte(JobData* stream, std::uint32_t value)
{
  const std::uint8_t b = static_cast<std::uint8_t>(value);
  return OutBytes(stream, &b, 1);
}

int OutWord(JobData* stream, std::int32_t value)
{
  std::uint8_t b[2];
  be_put16(b, static_cast<std::uint32_t>(value));
  return OutBytes(stream, b, 2);
}

int OutInt24(JobData* stream, std::int32_t value)
{
  std::uint8_t b[3];
  be_put24(b, static_cast<std::uint32_t>(value));
  return OutBytes(stream, b, 3);
}

int OutLong(JobData* stream, std::uint32_t value)
{
  std::uint8_t b[4];
  be_put32(b, value);
  return OutBytes(stream, b, 4);
}

int OutFloat(JobData* stream, float value)
{
  std::uint8_t b[4];
  be_putf32(b, value);
  return OutBytes(stream, b, 4);
}

int OutVarInt(JobData* stream, std::int32_t value)
{
  Enc e(stream);
  e.varint(value);
  return e.done();
}

int OutTypedValue(JobData* stream, int type, const void* value, std::uint32_t length)
{
  if (!value) return -1;
  if (type == 8) return OutBytes(stream, value, length);
  std::uint32_t v;
  std::memcpy(&v, value, sizeof v);
  switch (type) {
  case 0: case 1:
    return OutInt24(stream, static_cast<std::int32_t>(v));
  case 2: case 6: case 7: case 12:
    return OutByte(stream, v);
  case 4: case 5: case 9: case 10: case 13:
    return OutWord(stream, static_cast<std::int32_t>(v));
  case 3: case 11: case 14:
    return OutLong(stream, v);
  default:
    return -1;
  }
}

int OutPaperDirection(JobData* stream, int directionCode)
{
  static constexpr std::int16_t matrices[4][6] = {
      {1, 0, 0, -1, 0, 0}, {-1, 0, 0, 1, 0, 0}, {0, 1, 1, 0, 0, 0}, {0, -1, -1, 0, 0, 0}};
  if (directionCode < 1 || directionCode > 4) return -1;
  Enc e(stream);
  e.op("AA");
  for (std::int16_t v : matrices[directionCode - 1]) e.u16(v);
  return e.done();
}

int OutCoordF(JobData* stream, const float matrix[6]) { return local_six_floats(stream, "Aa", matrix); }
int OutInitClip(JobData* stream) { return local_opcode_only(stream, "AR"); }
int OutClipBox(JobData* stream, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
{
  return local_box(stream, "AB", l, t, r, b);
}
int OutClipBoxF(JobData* stream, float l, float t, float r, float b) { return local_boxF(stream, "Ab", l, t, r, b); }
int OutClip(JobData* stream) { return local_opcode_only(stream, "AC"); }
int OutNewPath(JobData* stream) { return local_opcode_only(stream, "BA"); }
int OutClosePath(JobData* stream) { return local_opcode_only(stream, "BC"); }

int OutLineWidth(JobData* stream, std::int32_t width)
{
  Enc e(stream);
  e.op("AD");
  e.u16(width);
  return e.done();
}

int OutLineWidthF(JobData* stream, float width)
{
  Enc e(stream);
  e.op("Ad");
  e.f32(width);
  return e.done();
}

int OutLineCap(JobData* stream, int cap) { return local_opcode_u8(stream, "AE", static_cast<std::uint32_t>(cap)); }
int OutLineJoin(JobData* stream, int join) { return local_opcode_u8(stream, "AF", static_cast<std::uint32_t>(join)); }
int OutLineMiter(JobData* stream, int limit)
{
  return local_opcode_u8(stream, "AG", static_cast<std::uint32_t>(limit));
}

int OutLineMiterF(JobData* stream, float limit)
{
  Enc e(stream);
  e.op("Ag");
  e.f32(limit);
  return e.done();
}

namespace {

template <typename Dash>
int local_line_style(JobData* stream, int style, std::int32_t offset, std::uint32_t count, bool given, Dash dash)
{
  // The dash count travels as one byte.
  if (style == 6 && (count > 255 || (count && !given))) return -1;
  Enc e(stream);
  e.op("AH");
  e.u8(static_cast<std::uint32_t>(style));
  if (style == 6) {
    e.u16(offset);
    e.u8(count);
    for (std::uint32_t i = 0; i < count; ++i) e.u16(dash(i));
  }
  return e.done();
}

}  // namespace

int OutLineStyle(JobData* stream, int style, std::int32_t offset, std::uint32_t count, const std::int16_t* dashes)
{
  return local_line_style(stream, style, offset, count, dashes != nullptr, [&](std::uint32_t i) { return dashes[i]; });
}

int OutLineStyleWhole(JobData* stream, int style, std::int32_t offset, std::uint32_t count, const float* dashes)
{
  return local_line_style(stream, style, offset, count, dashes != nullptr,
                          [&](std::uint32_t i) { return static_cast<std::int16_t>(dashes[i]); });
}

int OutLineStyleF(JobData* stream, int style, float offset, std::uint32_t count, const float* dashes)
{
  if (style == 6 && (count > 255 || (count && !dashes))) return -1;
  Enc e(stream);
  e.op("Ah");
  e.u8(static_cast<std::uint32_t>(style));
  if (style == 6) {
    e.f32(offset);
    e.u8(count);
    for (std::uint32_t i = 0; i < count; ++i) e.f32(dashes[i]);
  }
  return e.done();
}

int OutStroke(JobData* stream, int stroke) { return local_opcode_u8(stream, "AI", static_cast<std::uint32_t>(stroke)); }
int OutFillMode(JobData* stream, int mode) { return local_opcode_u8(stream, "AJ", static_cast<std::uint32_t>(mode)); }
int OutDrawMode(JobData* stream, int mode) { return local_opcode_u8(stream, "AK", static_cast<std::uint32_t>(mode)); }

int OutRopMode(JobData* stream, int kind, std::uint32_t rop)
{
  Enc e(stream);
  e.op("AL");
  e.u8(static_cast<std::uint32_t>(kind));
  e.u32(rop);
  return e.done();
}

int OutSolidColor(JobData* stream, int colorSpace, int valueType, std::uint32_t color)
{
  Enc e(stream);
  e.op("AM");
  e.u8(static_cast<std::uint32_t>(colorSpace));
  e.u8(static_cast<std::uint32_t>(valueType));
  if (!local_colour(e, valueType, color, false)) return e.done();
  return e.done();
}

int OutHatchPattern(JobData* stream, std::int32_t x, std::int32_t y, int hatchKind, int valueType,
                    std::uint32_t color, int hatchStyle)
{
  Enc e(stream);
  e.op("AN");
  e.u16(x);
  e.u16(y);
  e.u8(static_cast<std::uint32_t>(hatchKind));
  e.u8(static_cast<std::uint32_t>(valueType));
  if (!local_colour(e, valueType, color, false)) return e.done();
  e.u8(static_cast<std::uint32_t>(hatchStyle));
  return e.done();
}

int OutHatchPatternF(JobData* stream, float x, float y, int hatchKind, int valueType, std::uint32_t color,
                     int hatchStyle)
{
  Enc e(stream);
  e.op("An");
  e.f32(x);
  e.f32(y);
  e.u8(static_cast<std::uint32_t>(hatchKind));
  e.u8(static_cast<std::uint32_t>(valueType));
  if (!local_colour(e, valueType, color, true)) return e.done();
  e.u8(static_cast<std::uint32_t>(hatchStyle));
  return e.done();
}

namespace {

int local_mask_pattern(JobData* stream, bool asFloat, float fx, float fy, std::int32_t x, std::int32_t y,
                       int colorSpace, int valueType, std::uint32_t color, std::uint16_t width,
                       std::uint16_t height, const std::uint8_t* mask)
{
  const std::uint32_t length = ((std::uint32_t{width} + 7) / 8) * height;
  if (length && !mask) return -1;
  Enc e(stream);
  e.op(asFloat ? "Ao" : "AO");
  if (asFloat) {
    e.f32(fx);
    e.f32(fy);
  } else {
    e.u16(x);
    e.u16(y);
  }
  e.u8(static_cast<std::uint32_t>(colorSpace));
  e.u8(static_cast<std::uint32_t>(valueType));
  if (!local_colour(e, valueType, color, asFloat)) return e.done();
  e.u8(1);
  e.u16(width);
  e.u16(height);
  e.raw(mask, length);
  return e.done();
}

}  // namespace

int OutMaskPattern(JobData* stream, std::int32_t x, std::int32_t y, int colorSpace, int valueType,
                   std::uint32_t color, std::uint16_t width, std::uint16_t height, const std::uint8_t* mask)
{
  return local_mask_pattern(stream, false, 0, 0, x, y, colorSpace, valueType, color, width, height, mask);
}

int OutMaskPatternF(JobData* stream, float x, float y, int colorSpace, int valueType, std::uint32_t color,
                    std::uint16_t width, std::uint16_t height, const std::uint8_t* mask)
{
  return local_mask_pattern(stream, true, x, y, 0, 0, colorSpace, valueType, color, width, height, mask);
}

int OutRasterPattern(JobData* stream, std::int32_t x, std::int32_t y, int colorSpace, int valueType,
                     int bitsPerComponent, std::uint16_t width, std::uint16_t height, int kind,
                     std::uint32_t length, const std::uint8_t* data)
{
  if (length && !data) return -1;
  Enc e(stream);
  e.op("AP");
  e.u16(x);
  e.u16(y);
  e.u8(static_cast<std::uint32_t>(colorSpace));
  e.u8(static_cast<std::uint32_t>(valueType));
  e.u8(static_cast<std::uint32_t>(bitsPerComponent));
  e.u16(width);
  e.u16(height);
  e.u8(static_cast<std::uint32_t>(kind));
  e.u32(length);
  e.raw(data, length);
  return e.done();
}

int OutBackColor(JobData* stream, int colorSpace, int mode, int valueType, std::uint32_t color)
{
  Enc e(stream);
  e.op("AQ");
  e.u8(static_cast<std::uint32_t>(colorSpace));
  e.u8(static_cast<std::uint32_t>(mode));
  e.u8(static_cast<std::uint32_t>(valueType));
  if (!local_colour(e, valueType, color, false)) return e.done();
  return e.done();
}

int OutColorTable(JobData* stream, int colorType, int tableKind, std::uint16_t entryCount, std::uint16_t byteCount,
                  const std::uint8_t* bytes)
{
  if (!stream || (byteCount && !bytes)) return -1;
  Enc e(stream);
  e.op("AV");
  e.u8(static_cast<std::uint32_t>(colorType));
  e.u8(static_cast<std::uint32_t>(tableKind));
  e.u16(entryCount);
  e.u16(byteCount);
  e.raw(bytes, byteCount);
  return e.done();
}

int OutMoveTo(JobData* stream, std::int32_t x, std::int32_t y)
{
  Enc e(stream);
  e.op("BB");
  e.u16(x);
  e.u16(y);
  return e.done();
}

int OutMoveToF(JobData* stream, float x, float y)
{
  Enc e(stream);
  e.op("Bb");
  e.f32(x);
  e.f32(y);
  return e.done();
}

int OutDrawPath(JobData* stream) { return local_opcode_only(stream, "BD"); }

namespace {

// A point list in the integer form: u16 count, then each point's x and y as
// point(i) gives it.
template <typename Point>
int local_points(JobData* stream, const char name[3], std::uint32_t count, std::uint32_t points, Point point)
{
  Enc e(stream);
  e.op(name);
  e.u16(count);
  e.each(points, 4, [&](std::uint32_t i, std::uint8_t* at) {
    const POINTL p = point(i);
    be_put16(at, static_cast<std::uint32_t>(p.x));
    be_put16(at + 2, static_cast<std::uint32_t>(p.y));
  });
  return e.done();
}

// A point list in the float form: u16 count, then `values` floats as
// value(i) gives them (x and y in turn).
template <typename Value>
int local_floats(JobData* stream, const char name[3], std::uint32_t count, std::uint32_t values, Value value)
{
  Enc e(stream);
  e.op(name);
  e.u16(count);
  e.each(values, 4, [&](std::uint32_t i, std::uint8_t* at) { be_putf32(at, value(i)); });
  return e.done();
}

float local_fix_float(LONG v) { return static_cast<float>(v) * (1.0f / 16.0f); }

// The same from 28.4 points: each point's x and y as floats.
int local_fix_floats(JobData* stream, const char name[3], std::uint32_t count, std::uint32_t points, const POINTL* fix)
{
  Enc e(stream);
  e.op(name);
  e.u16(count);
  e.each(points, 8, [&](std::uint32_t i, std::uint8_t* at) {
    be_putf32(at, local_fix_float(fix[i].x));
    be_putf32(at + 4, local_fix_float(fix[i].y));
  });
  return e.done();
}

// The relative form: each point as the difference to the one before, the
// first to current.
template <typename Point>
int local_relative(JobData* stream, std::uint32_t count, POINTL current, Point point)
{
  Enc e(stream);
  e.op("B0");
  e.u16(count);
  POINTL previous = current;
  for (std::uint32_t i = 0; i < count; ++i) {
    const POINTL p = point(i);
    e.varint(static_cast<std::int32_t>(static_cast<std::int64_t>(p.x) - previous.x));
    e.varint(static_cast<std::int32_t>(static_cast<std::int64_t>(p.y) - previous.y));
    previous = p;
  }
  return e.done();
}

POINTL local_fix_device(const POINTL& fix) { return POINTL{fix.x >> 4, fix.y >> 4}; }

}  // namespace

// Point lists carry a 16-bit count; a longer list cannot be written.
int OutLineTo(JobData* stream, std::uint32_t count, const POINTL* points)
{
  if (count > 0xFFFF || (count && !points)) return -1;
  return local_points(stream, "BP", count, count, [&](std::uint32_t i) { return points[i]; });
}

int OutLineToF(JobData* stream, std::uint32_t count, const float* xy)
{
  if (count > 0xFFFF || (count && !xy)) return -1;
  return local_floats(stream, "Bp", count, 2 * count, [&](std::uint32_t i) { return xy[i]; });
}

int OutLineToV(JobData* stream, std::uint32_t count, const POINTL* points, POINTL current)
{
  if (count > 0xFFFF || (count && !points)) return -1;
  return local_relative(stream, count, current, [&](std::uint32_t i) { return points[i]; });
}

int OutCurveTo(JobData* stream, std::uint32_t segments, const POINTL* points)
{
  if (segments > 0xFFFF || (segments && !points)) return -1;
  return local_points(stream, "BU", segments, 3 * segments, [&](std::uint32_t i) { return points[i]; });
}

int OutCurveToF(JobData* stream, std::uint32_t segments, const float* xy)
{
  if (segments > 0xFFFF || (segments && !xy)) return -1;
  return local_floats(stream, "Bu", segments, 6 * segments, [&](std::uint32_t i) { return xy[i]; });
}

int OutLineToFix(JobData* stream, std::uint32_t count, const POINTL* fix)
{
  if (count > 0xFFFF || (count && !fix)) return -1;
  return local_points(stream, "BP", count, count, [&](std::uint32_t i) { return local_fix_device(fix[i]); });
}

int OutLineToFixF(JobData* stream, std::uint32_t count, const POINTL* fix)
{
  if (count > 0xFFFF || (count && !fix)) return -1;
  return local_fix_floats(stream, "Bp", count, count, fix);
}

int OutLineToVFix(JobData* stream, std::uint32_t count, const POINTL* fix, POINTL current)
{
  if (count > 0xFFFF || (count && !fix)) return -1;
  return local_relative(stream, count, current, [&](std::uint32_t i) { return local_fix_device(fix[i]); });
}

int OutCurveToFix(JobData* stream, std::uint32_t segments, const POINTL* fix)
{
  if (segments > 0xFFFF || (segments && !fix)) return -1;
  return local_points(stream, "BU", segments, 3 * segments, [&](std::uint32_t i) { return local_fix_device(fix[i]); });
}

int OutCurveToFixF(JobData* stream, std::uint32_t segments, const POINTL* fix)
{
  if (segments > 0xFFFF || (segments && !fix)) return -1;
  return local_fix_floats(stream, "Bu", segments, 3 * segments, fix);
}

int OutDrawEllipseF(JobData* stream, const float values[6]) { return local_six_floats(stream, "Cc", values); }
int OutDrawBox(JobData* stream, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
{
  return local_box(stream, "CG", l, t, r, b);
}
int OutDrawBoxF(JobData* stream, float l, float t, float r, float b) { return local_boxF(stream, "Cg", l, t, r, b); }

namespace {

void local_image_tail(Enc& e, const KvtImageDesc& image)
{
  e.u8(image.colorType);
  if (image.colorType >= 8 && image.colorType <= 11) {
    e.u8(image.tableKind);
    e.u16(image.entryCount);
    e.u16(image.tableBytes);
    e.raw(image.table, image.tableBytes);
  }
  e.u8(1);
  e.u8(image.bitsPerComponent);
  e.u8(image.compression);
  e.u32(image.dataLength);
}

}  // namespace

int OutDrawImageF(JobData* stream, const KvtImageDesc* image)
{
  if (!image) return -1;
  Enc e(stream);
  e.op("Cq");
  e.f32(image->x);
  e.f32(image->y);
  for (float v : image->matrix) e.f32(v);
  e.u16(image->width);
  e.u16(image->height);
  e.u8(image->maskKind);
  if (image->maskKind == 2) {
    e.u8(0);
    e.u32(image->maskLength);
  }
  e.u8(image->dataKind);
  if (image->compression == 1 && image->dataKind == 2) local_image_tail(e, *image);
  return e.done();
}

int OutDrawImageTail(JobData* stream, const KvtImageDesc* image)
{
  if (!image) return -1;
  Enc e(stream);
  local_image_tail(e, *image);
  return e.done();
}

int OutDrawImageMaskF(JobData* stream, float x, float y, std::uint16_t width, std::uint16_t height, int maskKind,
                      const float matrix[6], std::uint32_t dataLength)
{
  if (!matrix) return -1;
  Enc e(stream);
  e.op("Cp");
  e.f32(x);
  e.f32(y);
  e.u16(width);
  e.u16(height);
  e.u8(static_cast<std::uint32_t>(maskKind));
  for (int i = 0; i < 6; ++i) e.f32(matrix[i]);
  e.u32(dataLength);
  return e.done();
}

int OutCureDrawMode(JobData* stream, int firstFlag, int secondFlag)
{
  const int first = firstFlag ? 1 : 0;
  return local_opcode_u8(stream, "FF", static_cast<std::uint32_t>(secondFlag ? 4 + first : first));
}

int OutFormDeclaration(JobData* stream, const char* name, std::uint16_t length)
{
  return local_named(stream, "EH", true, name, length);
}

int OutFormRegisterBegin(JobData* stream, const char* name, std::uint16_t length)
{
  return local_named(stream, "EE", false, name, length);
}

int OutFormRegisterEnd(JobData* stream) { return local_opcode_only(stream, "EF"); }

int OutFormOverlayF(JobData* stream, const KvtFormOverlayDesc* form)
{
  if (!form || (form->nameLength && !form->name)) return -1;
  Enc e(stream);
  e.op("Eg");
  e.u16(form->nameLength);
  e.raw(form->name, form->nameLength);
  for (float v : form->matrix) e.f32(v);
  e.u8(form->sizeKind);
  if (form->sizeKind == 2) {
    e.u8(form->paperCode);
    if (form->paperCode == 'Q') {
      e.f32(static_cast<float>(form->widthTenths) * 0.1f);
      e.f32(static_cast<float>(form->heightTenths) * 0.1f);
    }
  }
  return e.done();
}

int OutFont(JobData* stream, int fontNumber)
{
  Enc e(stream);
  e.op("DA");
  e.u16(fontNumber);
  return e.done();
}

int OutFontScaleF(JobData* stream, const float values[6]) { return local_six_floats(stream, "Db", values); }

namespace {

template <typename List1, typename List2>
int local_draw_data(JobData* stream, bool formB, std::int32_t x, std::int32_t y, int flags, std::uint16_t count,
                    bool have1, bool have2, List1 list1, List2 list2, std::uint16_t trailing)
{
  const bool first = flags & 1;
  const bool second = flags & 2;
  if (formB ? (count && ((first && !have1) || (second && !have2))) : (second && !have2)) return -1;
  if (formB && flags == 3 && count > 0x7FFF) return -1;
  Enc e(stream);
  e.op(formB ? "DF" : "DE");
  e.u16(x);
  e.u16(y);
  if (formB) e.u8(2);
  e.u8(static_cast<std::uint32_t>(flags));
  if (formB) {
    e.u16(flags == 3 ? 2 * count : count);
    if (first)
      for (std::uint32_t i = 0; i < count; ++i) e.u16(list1(i));
    if (second)
      for (std::uint32_t i = 0; i < count; ++i) e.u16(list2(i));
  } else {
    if (first) e.u16(0);
    if (second) e.u16(list2(0));
  }
  e.u16(trailing);
  return e.done();
}

// A float cut to 16 bits after truncation toward zero, as the integer forms
// carry it; values outside 32 bits (and NaN) give 0.
std::int16_t local_trunc16(float v)
{
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
  return static_cast<std::int16_t>(static_cast<std::int32_t>(v));
}

}  // namespace

int OutDrawData(JobData* stream, bool formB, std::int32_t x, std::int32_t y, int flags, std::uint16_t count,
                const std::int16_t* list1, const std::int16_t* list2, std::uint16_t trailing)
{
  return local_draw_data(
      stream, formB, x, y, flags, count, list1 != nullptr, list2 != nullptr,
      [&](std::uint32_t i) { return list1[i]; }, [&](std::uint32_t i) { return list2[i]; }, trailing);
}

int OutDrawDataTrunc(JobData* stream, bool formB, std::int32_t x, std::int32_t y, int flags, std::uint16_t count,
                     const float* list1, const float* list2, std::uint16_t trailing)
{
  return local_draw_data(
      stream, formB, x, y, flags, count, list1 != nullptr, list2 != nullptr,
      [&](std::uint32_t i) { return local_trunc16(list1[i]); },
      [&](std::uint32_t i) { return local_trunc16(list2[i]); }, trailing);
}

int OutDrawDataF(JobData* stream, bool formB, float x, float y, int flags, std::uint16_t count, const float* list1,
                 const float* list2, std::uint16_t trailing)
{
  const bool first = flags & 1;
  const bool second = flags & 2;
  if (formB ? (count && ((first && !list1) || (second && !list2))) : (second && !list2)) return -1;
  if (formB && flags == 3 && count > 0x7FFF) return -1;
  Enc e(stream);
  e.op(formB ? "Df" : "De");
  e.f32(x);
  e.f32(y);
  if (formB) e.u8(2);
  e.u8(static_cast<std::uint32_t>(flags));
  if (formB) {
    e.f32(static_cast<float>(flags == 3 ? 2 * count : count));
    if (first)
      for (std::uint32_t i = 0; i < count; ++i) e.f32(list1[i]);
    if (second)
      for (std::uint32_t i = 0; i < count; ++i) e.f32(list2[i]);
  } else {
    if (first) e.f32(0.0f);
    if (second) e.f32(list2[0]);
  }
  e.u16(trailing);
  return e.done();
}

int OutDownLoadFont(JobData* stream, std::uint32_t offset)
{
  Enc e(stream);
  e.op("DH");
  e.u32(offset);
  return e.done();
}

int OutDownLoadFontB(JobData* stream, std::uint16_t offset64)
{
  Enc e(stream);
  e.op("DL");
  e.u16(offset64);
  return e.done();
}

int OutShowFont(JobData* stream, std::int32_t x, std::int32_t y, std::uint32_t offset)
{
  Enc e(stream);
  e.op("DI");
  e.u16(x);
  e.u16(y);
  e.u32(offset);
  return e.done();
}

int OutShowFontF(JobData* stream, float x, float y, std::uint32_t offset)
{
  Enc e(stream);
  e.op("Di");
  e.f32(x);
  e.f32(y);
  e.u32(offset);
  return e.done();
}

int OutShowFontB(JobData* stream, std::int32_t x, std::int32_t y, std::uint16_t offset64)
{
  Enc e(stream);
  e.op("DM");
  e.u16(x);
  e.u16(y);
  e.u16(offset64);
  return e.done();
}

int OutShowFontBF(JobData* stream, float x, float y, std::uint16_t offset64)
{
  Enc e(stream);
  e.op("Dm");
  e.f32(x);
  e.f32(y);
  e.u16(offset64);
  return e.done();
}

int OutDrawString(JobData* stream, std::int32_t x, std::int32_t y, std::uint32_t count, const std::uint16_t* codes,
                  int form, const float* advances)
{
  // The code bytes travel as a 16-bit byte count, and form 1 needs at least
  // one glyph for its count of k - 1 advances.
  if (count > 0x7FFF || (count && !codes)) return -1;
  if (form == 1 && (count == 0 || (count > 1 && !advances))) return -1;
  // Advances must be numbers the printer can take in either form; one with a
  // fraction makes the float form.
  // The test runs over all of them without a branch, so it vectorises.
  const std::uint32_t given = form == 1 ? count - 1 : (advances ? 1 : 0);
  unsigned refused = 0;
  unsigned fraction = 0;
  for (std::uint32_t i = 0; i < given; ++i) {
    const float a = advances[i];
    // Above 2147483520 in magnitude, by the bits: the infinities and NaN too.
    refused |= (std::bit_cast<std::uint32_t>(a) & 0x7FFFFFFFu) > std::bit_cast<std::uint32_t>(2147483520.0f);
    fraction |= HasFraction(a);
  }
  if (refused) return -1;
  const bool fractional = fraction != 0;
  const char* name = form == 1 ? (fractional ? "Dd" : "DD") : (fractional ? "Dc" : "DC");
  Enc e(stream);
  e.op(name);
  if (fractional) {
    e.f32(static_cast<float>(x));
    e.f32(static_cast<float>(y));
  } else {
    e.u16(x);
    e.u16(y);
  }
  // The integer form carries each advance truncated toward zero.
  const std::uint32_t listed = form == 1 ? count - 1 : 1;
  if (form == 1) {
    e.u8(2);
    e.u16(count - 1);
  } else {
    e.u8(1);
  }
  auto advance = [&](std::uint32_t i) { return form == 1 || advances ? advances[i] : 0.0f; };
  if (fractional)
    e.each(listed, 4, [&](std::uint32_t i, std::uint8_t* at) { be_putf32(at, advance(i)); });
  else
    e.each(listed, 2, [&](std::uint32_t i, std::uint8_t* at) {
      be_put16(at, static_cast<std::uint32_t>(static_cast<std::int32_t>(advance(i))));
    });
  e.u16(2 * count);
  e.each(count, 2, [&](std::uint32_t i, std::uint8_t* at) { be_put16(at, codes[i]); });
  return e.done();
}

int OutStartJob(JobData* stream, int p, int q, int r)
{
  return local_opcode_u8(stream, "EA", static_cast<std::uint32_t>((p * 4 + q) * 16 + r) & 0xFF);
}

int OutEndJob(JobData* stream) { return local_opcode_only(stream, "EB"); }

int OutPageInitF(JobData* stream, int arg0, int arg1, int paperCode, std::int32_t widthTenths,
                 std::int32_t heightTenths)
{
  Enc e(stream);
  e.op("Ec");
  e.u8(static_cast<std::uint32_t>(arg0));
  e.u8(static_cast<std::uint32_t>(arg1));
  e.u8(static_cast<std::uint32_t>(paperCode));
  if ((paperCode & 0xFF) == 'Q') {
    e.f32(static_cast<float>(widthTenths) * 0.1f);
    e.f32(static_cast<float>(heightTenths) * 0.1f);
  }
  return e.done();
}

int OutPageEnd(JobData* stream) { return local_opcode_only(stream, "ED"); }
int OutShowPage(JobData* stream) { return local_opcode_only(stream, "FB"); }
int OutUnchargedShowPage(JobData* stream, int value)
{
  return local_opcode_u8(stream, "FE", static_cast<std::uint32_t>(value));
}
int OutSkipNewSection(JobData* stream) { return local_opcode_only(stream, "FC"); }

int OutComment(JobData* stream, const char* text, std::uint32_t length)
{
  if (!text && length) return -1;
  std::uint32_t n = length;
  if (n == 0 && text) n = static_cast<std::uint32_t>(std::strlen(text));
  if (n > 255) n = 255;
  Enc e(stream);
  e.op("EP");
  e.u8(n);
  e.raw(text, n);
  return e.done();
}

int OutInformOrient(JobData* stream, int orientation)
{
  return local_opcode_u8(stream, "FI", static_cast<std::uint32_t>(orientation));
}

int OutSetDuplex(JobData* stream, int kind, int binding)
{
  Enc e(stream);
  e.op("FH");
  e.u8(static_cast<std::uint32_t>(kind));
  e.u8(static_cast<std::uint32_t>(binding));
  return e.done();
}

int OutPatternRes(JobData* stream, int kind, int resolution)
{
  Enc e(stream);
  e.op("FA");
  e.u8(static_cast<std::uint32_t>(kind));
  e.u16(resolution);
  return e.done();
}
