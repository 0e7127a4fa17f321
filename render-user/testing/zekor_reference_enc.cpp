// The first ZEKOR command encoder (zekor_reference.h): every command's
// operands gathered in a small buffer and copied into the job-data stream.
#include "render-user/testing/zekor_reference.h"

#include <cmath>
#include <cstring>

#include "platform/base/byteorder.h"

namespace zekor_reference {

namespace {

// Gathers a command's operands in a small buffer so that one command costs a
// few stream writes, not one per operand. After the first refused write
// nothing more is written and the command reports -1.
class Enc {
public:
  // The stream is borrowed: Enc keeps the pointer and neither opens nor closes it. One Enc serves
  // one command, built at the top of an encoder and ended with done().
  explicit Enc(JobData* stream) : stream_(stream) {}

  // Takes a two-letter string literal; the third array element is its terminating zero, which is
  // not written.
  void op(const char name[3])
  {
    need(2);
    buf_[n_++] = static_cast<std::uint8_t>(name[0]);
    buf_[n_++] = static_cast<std::uint8_t>(name[1]);
  }
  void u8(std::uint32_t v)
  {
    need(1);
    buf_[n_++] = static_cast<std::uint8_t>(v);
  }
  // The 64-bit parameter lets signed coordinates and unsigned counts pass without a narrowing step
  // at the call. Only two bytes go out, so -1 and 65535 give the same output, and range checks
  // belong to the caller.
  void u16(std::int64_t v)
  {
    need(2);
    be_put16(buf_ + n_, static_cast<std::uint32_t>(v));
    n_ += 2;
  }
  void u24(std::int64_t v)
  {
    need(3);
    be_put24(buf_ + n_, static_cast<std::uint32_t>(v));
    n_ += 3;
  }
  void u32(std::uint32_t v)
  {
    need(4);
    be_put32(buf_ + n_, v);
    n_ += 4;
  }
  void f32(float v)
  {
    need(4);
    be_putf32(buf_ + n_, v);
    n_ += 4;
  }
  // Variable-length signed integer, high bits first. The first byte holds a continuation bit
  // (0x80), the sign (0x40) and six bits of magnitude; later bytes hold a continuation bit and
  // seven bits. For -300 the magnitude is 300, which needs one later byte: 0xC0 | (300 >> 7) is
  // C2, then 300 & 0x7F is 2C. Zero is the single byte 00.
  void varint(std::int32_t v)
  {
    need(5);
    const bool negative = v < 0;
    // Negating in 64 bits keeps INT32_MIN defined; its magnitude 2147483648 still fits the
    // unsigned 32-bit m.
    const std::uint32_t m = negative ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(v))
                                     : static_cast<std::uint32_t>(v);
    const std::uint8_t sign = negative ? 0x40 : 0x00;
    int later;  // number of 7-bit groups after the first byte
    // The limits are 2^6, 2^13, 2^20 and 2^27: six bits in the first byte plus seven for each
    // later one. Picking the smallest count that fits makes the encoding the shortest for its
    // value.
    if (m < 64) later = 0;
    else if (m < 8192) later = 1;
    else if (m < 1048576) later = 2;
    else if (m < 134217728) later = 3;
    else later = 4;
    const std::uint8_t cont = later ? 0x80 : 0x00;
    buf_[n_++] = static_cast<std::uint8_t>(cont | sign | ((m >> (7 * later)) & 0x3F));
    // The last byte, i == 0, has no continuation bit, which is how a reader finds the end.
    for (int i = later - 1; i >= 0; --i)
      buf_[n_++] = static_cast<std::uint8_t>((i ? 0x80 : 0x00) | ((m >> (7 * i)) & 0x7F));
  }
  // Appends a block of bytes whose length the caller has already written as an operand. Zero
  // length is accepted even with a null pointer, so empty tables, masks and names need no special
  // case.
  void raw(const void* data, std::uint32_t length)
  {
    if (length == 0) return;
    if (!data) {
      // Unlike fail(), this does not flush first, and done() will not send after ok_ is cleared,
      // so bytes still in the buffer are dropped.
      ok_ = false;
      return;
    }
    // n_ stays within the buffer size, so the subtraction cannot wrap. A block that exactly fills
    // the rest of the buffer is still copied.
    if (length <= sizeof(buf_) - n_) {
      std::memcpy(buf_ + n_, data, length);
      n_ += length;
      return;
    }
    // A block too big for the remaining space goes straight from the caller's memory to the
    // stream. The gathered operands must leave first, or the block would overtake its own header.
    flush();
    if (ok_ && jobData_spool_write(stream_, length, data) < 0) ok_ = false;
  }
  // Refuses the command from inside an encoder. The flush comes before ok_ is cleared because
  // flush() writes nothing once ok_ is false; the other order would lose the bytes gathered so
  // far.
  void fail()
  {
    flush();
    ok_ = false;
  }
  // Must be the last call of each command: there is no destructor to send what is left in the
  // buffer. The result covers every earlier write too, since ok_ does not go back to true.
  int done()
  {
    flush();
    return ok_ ? 0 : -1;
  }

private:
  // Makes room for k bytes before they are stored, so a single operand is not split between two
  // stream writes. k must not exceed the buffer size; the largest used here is 5, for varint.
  void need(std::uint32_t k)
  {
    if (n_ + k > sizeof(buf_)) flush();
  }
  void flush()
  {
    if (n_ && ok_ && jobData_spool_write(stream_, n_, buf_) < 0) ok_ = false;
    // The count is cleared even when the write failed or was skipped. Later operands then keep
    // landing inside the buffer, and encoders need not test for failure after each one.
    n_ = 0;
  }

  JobData* stream_;
  // Left uninitialised; only the first n_ bytes hold data.
  std::uint8_t buf_[256];
  std::uint32_t n_ = 0;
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
    // False tells the caller to stop adding operands. The caller then returns done(), which is -1
    // because fail() has cleared ok_.
    e.fail();
    return false;
  }
  for (int i = 0; i < count; ++i) {
    // In the float forms a component takes four bytes instead of one: 255 becomes 1.0 and 51
    // becomes 0.2.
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

// Four 16-bit operands in the order given. Wider coordinates are cut to their low 16 bits, so
// callers must keep them in range.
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
  // Checked before Enc exists, so a null array leaves the stream untouched. The other encoders
  // place their argument checks first for the same effect.
  if (!v) return -1;
  Enc e(stream);
  e.op(name);
  for (int i = 0; i < 6; ++i) e.f32(v[i]);
  return e.done();
}

// Name of a form: u16 length and the bytes.
int local_named(JobData* stream, const char name[3], bool declaration, const char* form, std::uint16_t length)
{
  // An empty name may be null. A declaration carries an extra 16-bit 1 before the length, so
  // declaring "AB" gives EH, 0001, 0002, 41 42, while the other use goes straight to the length.
  if (length && !form) return -1;
  Enc e(stream);
  e.op(name);
  if (declaration) e.u16(1);
  e.u16(length);
  e.raw(form, length);
  return e.done();
}

}  // namespace

// The primitive forms below end here, with one stream write per value and no gathering, except
// RefOutVarInt, which goes through Enc. An empty write succeeds without touching the stream, and
// any negative result from the stream becomes -1.
int RefOutBytes(JobData* stream, const void* data, std::uint32_t length)
{
  if (length == 0) return 0;
  if (!data) return -1;
  return jobData_spool_write(stream, length, data) < 0 ? -1 : 0;
}

int RefOutByte(JobData* stream, std::uint32_t value)
{
  const std::uint8_t b = static_cast<std::uint8_t>(value);
  return RefOutBytes(stream, &b, 1);
}

int RefOutWord(JobData* stream, std::int32_t value)
{
  std::uint8_t b[2];
  be_put16(b, static_cast<std::uint32_t>(value));
  return RefOutBytes(stream, b, 2);
}

int RefOutInt24(JobData* stream, std::int32_t value)
{
  std::uint8_t b[3];
  be_put24(b, static_cast<std::uint32_t>(value));
  return RefOutBytes(stream, b, 3);
}

int RefOutLong(JobData* stream, std::uint32_t value)
{
  std::uint8_t b[4];
  be_put32(b, value);
  return RefOutBytes(stream, b, 4);
}

int RefOutFloat(JobData* stream, float value)
{
  std::uint8_t b[4];
  be_putf32(b, value);
  return RefOutBytes(stream, b, 4);
}

int RefOutVarInt(JobData* stream, std::int32_t value)
{
  Enc e(stream);
  e.varint(value);
  return e.done();
}

int RefOutTypedValue(JobData* stream, int type, const void* value, std::uint32_t length)
{
  if (!value) return -1;
  // Type 8 is the only one that uses length; it has to be taken out before the fixed four-byte
  // read below.
  if (type == 8) return RefOutBytes(stream, value, length);
  std::uint32_t v;
  // For every type but 8, value must point to at least four readable bytes, even when one byte is
  // sent. memcpy avoids any alignment demand on the pointer. The type is tested only afterwards,
  // so an unknown type also needs those four bytes.
  std::memcpy(&v, value, sizeof v);
  switch (type) {
  case 0: case 1:
    return RefOutInt24(stream, static_cast<std::int32_t>(v));
  case 2: case 6: case 7: case 12:
    return RefOutByte(stream, v);
  case 4: case 5: case 9: case 10: case 13:
    return RefOutWord(stream, static_cast<std::int32_t>(v));
  case 3: case 11: case 14:
    return RefOutLong(stream, v);
  default:
    return -1;
  }
}

// Decides between integer and float commands in RefOutDrawString. 1.5 scales to 5000 and gives
// true; 1.00005 scales to about 0.5, truncates to 0 and gives false; -0.25 gives -2500 and true.
// NaN and infinities give false.
bool RefHasFraction(float x)
{
  const double value = x;
  if (std::isnan(value)) return false;
  const double whole = std::trunc(value);
  // This range test also keeps the cast to int32_t below defined. A float this large has no bits
  // left for a fraction.
  if (whole < -2147483648.0 || whole > 2147483647.0) return false;  // no fraction at that size
  const double scaled = (value - static_cast<double>(static_cast<std::int32_t>(whole))) * 10000.0;
  return std::trunc(scaled) != 0.0;
}

int RefOutPaperDirection(JobData* stream, int directionCode)
{
  static constexpr std::int16_t matrices[4][6] = {
      {1, 0, 0, -1, 0, 0}, {-1, 0, 0, 1, 0, 0}, {0, 1, 1, 0, 0, 0}, {0, -1, -1, 0, 0, 0}};
  // Codes start at 1, so code 3 selects row 2 and sends 0 1 1 0 0 0 as six 16-bit values.
  if (directionCode < 1 || directionCode > 4) return -1;
  Enc e(stream);
  e.op("AA");
  for (std::int16_t v : matrices[directionCode - 1]) e.u16(v);
  return e.done();
}

int RefOutCoordF(JobData* stream, const float matrix[6]) { return local_six_floats(stream, "Aa", matrix); }
int RefOutInitClip(JobData* stream) { return local_opcode_only(stream, "AR"); }
int RefOutClipBox(JobData* stream, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
{
  return local_box(stream, "AB", l, t, r, b);
}
int RefOutClipBoxF(JobData* stream, float l, float t, float r, float b) { return local_boxF(stream, "Ab", l, t, r, b); }
int RefOutClip(JobData* stream) { return local_opcode_only(stream, "AC"); }
int RefOutNewPath(JobData* stream) { return local_opcode_only(stream, "BA"); }
int RefOutClosePath(JobData* stream) { return local_opcode_only(stream, "BC"); }

int RefOutLineWidth(JobData* stream, std::int32_t width)
{
  Enc e(stream);
  e.op("AD");
  e.u16(width);
  return e.done();
}

int RefOutLineWidthF(JobData* stream, float width)
{
  Enc e(stream);
  e.op("Ad");
  e.f32(width);
  return e.done();
}

int RefOutLineCap(JobData* stream, int cap) { return local_opcode_u8(stream, "AE", static_cast<std::uint32_t>(cap)); }
int RefOutLineJoin(JobData* stream, int join) { return local_opcode_u8(stream, "AF", static_cast<std::uint32_t>(join)); }
int RefOutLineMiter(JobData* stream, int limit)
{
  return local_opcode_u8(stream, "AG", static_cast<std::uint32_t>(limit));
}

int RefOutLineMiterF(JobData* stream, float limit)
{
  Enc e(stream);
  e.op("Ag");
  e.f32(limit);
  return e.done();
}

int RefOutLineStyle(JobData* stream, int style, std::int32_t offset, std::uint32_t count, const std::int16_t* dashes)
{
  // The dash count travels as one byte.
  if (style == 6 && (count > 255 || (count && !dashes))) return -1;
  Enc e(stream);
  e.op("AH");
  e.u8(static_cast<std::uint32_t>(style));
  // For any other style the command ends after the style byte, and offset, count and dashes are
  // ignored.
  if (style == 6) {
    e.u16(offset);
    e.u8(count);
    for (std::uint32_t i = 0; i < count; ++i) e.u16(dashes[i]);
  }
  return e.done();
}

int RefOutLineStyleF(JobData* stream, int style, float offset, std::uint32_t count, const float* dashes)
{
  // The same limit as the integer form: the count is one byte here too, though the offset and
  // dashes are floats.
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

int RefOutStroke(JobData* stream, int stroke) { return local_opcode_u8(stream, "AI", static_cast<std::uint32_t>(stroke)); }
int RefOutFillMode(JobData* stream, int mode) { return local_opcode_u8(stream, "AJ", static_cast<std::uint32_t>(mode)); }
int RefOutDrawMode(JobData* stream, int mode) { return local_opcode_u8(stream, "AK", static_cast<std::uint32_t>(mode)); }

int RefOutRopMode(JobData* stream, int kind, std::uint32_t rop)
{
  Enc e(stream);
  e.op("AL");
  e.u8(static_cast<std::uint32_t>(kind));
  e.u32(rop);
  return e.done();
}

int RefOutSolidColor(JobData* stream, int colorSpace, int valueType, std::uint32_t color)
{
  Enc e(stream);
  e.op("AM");
  e.u8(static_cast<std::uint32_t>(colorSpace));
  e.u8(static_cast<std::uint32_t>(valueType));
  // Both paths return done(). After a refused value type it yields -1, but the opcode, colour
  // space and value type have by then been passed to the stream.
  if (!local_colour(e, valueType, color, false)) return e.done();
  return e.done();
}

int RefOutHatchPattern(JobData* stream, std::int32_t x, std::int32_t y, int hatchKind, int valueType,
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

int RefOutHatchPatternF(JobData* stream, float x, float y, int hatchKind, int valueType, std::uint32_t color,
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
  // Rows are padded to whole bytes: width 10 and height 4 give 2 x 4 = 8 bytes. The largest
  // result, 8192 x 65535, fits 32 bits. A zero width or height needs no mask.
  const std::uint32_t length = ((std::uint32_t{width} + 7) / 8) * height;
  if (length && !mask) return -1;
  Enc e(stream);
  e.op(asFloat ? "Ao" : "AO");
  // Only the pair matching asFloat is read; the wrappers pass zeros for the other. asFloat also
  // selects the opcode and the colour form, so all three change together.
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
  // No length operand precedes the mask: its size follows from the width and height just written,
  // so those must match the bytes sent.
  e.raw(mask, length);
  return e.done();
}

}  // namespace

int RefOutMaskPattern(JobData* stream, std::int32_t x, std::int32_t y, int colorSpace, int valueType,
                   std::uint32_t color, std::uint16_t width, std::uint16_t height, const std::uint8_t* mask)
{
  return local_mask_pattern(stream, false, 0, 0, x, y, colorSpace, valueType, color, width, height, mask);
}

int RefOutMaskPatternF(JobData* stream, float x, float y, int colorSpace, int valueType, std::uint32_t color,
                    std::uint16_t width, std::uint16_t height, const std::uint8_t* mask)
{
  return local_mask_pattern(stream, true, x, y, 0, 0, colorSpace, valueType, color, width, height, mask);
}

int RefOutRasterPattern(JobData* stream, std::int32_t x, std::int32_t y, int colorSpace, int valueType,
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
  // The data size is an explicit 32-bit operand here and is not checked against width, height or
  // bits per component.
  e.raw(data, length);
  return e.done();
}

int RefOutBackColor(JobData* stream, int colorSpace, int mode, int valueType, std::uint32_t color)
{
  Enc e(stream);
  e.op("AQ");
  e.u8(static_cast<std::uint32_t>(colorSpace));
  e.u8(static_cast<std::uint32_t>(mode));
  e.u8(static_cast<std::uint32_t>(valueType));
  if (!local_colour(e, valueType, color, false)) return e.done();
  return e.done();
}

int RefOutColorTable(JobData* stream, int colorType, int tableKind, std::uint16_t entryCount, std::uint16_t byteCount,
                  const std::uint8_t* bytes)
{
  // entryCount and byteCount are sent as given, without a check of one against the other; only
  // byteCount decides how many bytes are read.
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

int RefOutMoveTo(JobData* stream, std::int32_t x, std::int32_t y)
{
  Enc e(stream);
  e.op("BB");
  e.u16(x);
  e.u16(y);
  return e.done();
}

int RefOutMoveToF(JobData* stream, float x, float y)
{
  Enc e(stream);
  e.op("Bb");
  e.f32(x);
  e.f32(y);
  return e.done();
}

int RefOutDrawPath(JobData* stream) { return local_opcode_only(stream, "BD"); }

// Point lists carry a 16-bit count; a longer list cannot be written.
int RefOutLineTo(JobData* stream, std::uint32_t count, const POINTL* points)
{
  if (count > 0xFFFF || (count && !points)) return -1;
  Enc e(stream);
  e.op("BP");
  e.u16(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    e.u16(points[i].x);
    e.u16(points[i].y);
  }
  return e.done();
}

int RefOutLineToF(JobData* stream, std::uint32_t count, const float* xy)
{
  if (count > 0xFFFF || (count && !xy)) return -1;
  Enc e(stream);
  e.op("Bp");
  e.u16(count);
  // The count is in points but the array in floats, two per point, so xy must hold 2 x count
  // values.
  for (std::uint32_t i = 0; i < 2 * count; ++i) e.f32(xy[i]);
  return e.done();
}

// From current (100,100), the points (110,95) and (110,200) are sent as 10, -5, 0, 105. Small
// steps take one byte per coordinate, as against two in RefOutLineTo.
int RefOutLineToV(JobData* stream, std::uint32_t count, const POINTL* points, POINTL current)
{
  if (count > 0xFFFF || (count && !points)) return -1;
  Enc e(stream);
  e.op("B0");
  e.u16(count);
  POINTL previous = current;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The subtraction is done in 64 bits because two 32-bit coordinates can lie further apart than
    // int32_t holds; the cast then keeps the low 32 bits.
    e.varint(static_cast<std::int32_t>(static_cast<std::int64_t>(points[i].x) - previous.x));
    e.varint(static_cast<std::int32_t>(static_cast<std::int64_t>(points[i].y) - previous.y));
    // Each difference is taken from the absolute point before it, so rounding or drift cannot
    // build up along the list.
    previous = points[i];
  }
  return e.done();
}

int RefOutCurveTo(JobData* stream, std::uint32_t segments, const POINTL* points)
{
  if (segments > 0xFFFF || (segments && !points)) return -1;
  Enc e(stream);
  e.op("BU");
  e.u16(segments);
  // The count sent is in segments, but each segment reads three points. Two segments read six
  // points and send 24 bytes after the opcode and count.
  for (std::uint32_t i = 0; i < 3 * segments; ++i) {
    e.u16(points[i].x);
    e.u16(points[i].y);
  }
  return e.done();
}

int RefOutCurveToF(JobData* stream, std::uint32_t segments, const float* xy)
{
  if (segments > 0xFFFF || (segments && !xy)) return -1;
  Enc e(stream);
  e.op("Bu");
  e.u16(segments);
  // Six floats per segment, that is three x, y pairs; xy must hold 6 x segments values.
  for (std::uint32_t i = 0; i < 6 * segments; ++i) e.f32(xy[i]);
  return e.done();
}

int RefOutDrawEllipseF(JobData* stream, const float values[6]) { return local_six_floats(stream, "Cc", values); }
int RefOutDrawBox(JobData* stream, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
{
  return local_box(stream, "CG", l, t, r, b);
}
int RefOutDrawBoxF(JobData* stream, float l, float t, float r, float b) { return local_boxF(stream, "Cg", l, t, r, b); }

namespace {

// Sends the description that comes before image data, without an opcode. Only colour types 8 to 11
// carry a table. The data is represented by its length alone; its bytes have to be written to the
// stream separately.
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

int RefOutDrawImageF(JobData* stream, const KvtImageDesc* image)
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
  // Mask kind 2 adds a zero byte and the mask length; the mask bytes themselves are not sent here.
  if (image->maskKind == 2) {
    e.u8(0);
    e.u32(image->maskLength);
  }
  e.u8(image->dataKind);
  // The tail joins the command only for this pair of values. In other cases the command ends after
  // dataKind, and RefOutDrawImageTail can send the same tail bytes on their own.
  if (image->compression == 1 && image->dataKind == 2) local_image_tail(e, *image);
  return e.done();
}

int RefOutDrawImageTail(JobData* stream, const KvtImageDesc* image)
{
  if (!image) return -1;
  Enc e(stream);
  local_image_tail(e, *image);
  return e.done();
}

int RefOutDrawImageMaskF(JobData* stream, float x, float y, std::uint16_t width, std::uint16_t height, int maskKind,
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

int RefOutCureDrawMode(JobData* stream, int firstFlag, int secondFlag)
{
  // Any nonzero flag counts as 1, and the second adds 4, so the operand is 0, 1, 4 or 5.
  const int first = firstFlag ? 1 : 0;
  return local_opcode_u8(stream, "FF", static_cast<std::uint32_t>(secondFlag ? 4 + first : first));
}

int RefOutFormDeclaration(JobData* stream, const char* name, std::uint16_t length)
{
  return local_named(stream, "EH", true, name, length);
}

int RefOutFormRegisterBegin(JobData* stream, const char* name, std::uint16_t length)
{
  return local_named(stream, "EE", false, name, length);
}

int RefOutFormRegisterEnd(JobData* stream) { return local_opcode_only(stream, "EF"); }

int RefOutFormOverlayF(JobData* stream, const KvtFormOverlayDesc* form)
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
    // The sizes are sent only for size kind 2 with paper code 'Q'. They come in as tenths and go
    // out as floats: 2970 becomes about 297.0.
    if (form->paperCode == 'Q') {
      e.f32(static_cast<float>(form->widthTenths) * 0.1f);
      e.f32(static_cast<float>(form->heightTenths) * 0.1f);
    }
  }
  return e.done();
}

int RefOutFont(JobData* stream, int fontNumber)
{
  Enc e(stream);
  e.op("DA");
  e.u16(fontNumber);
  return e.done();
}

int RefOutFontScaleF(JobData* stream, const float values[6]) { return local_six_floats(stream, "Db", values); }

int RefOutDrawData(JobData* stream, bool formB, std::int32_t x, std::int32_t y, int flags, std::uint16_t count,
                const std::int16_t* list1, const std::int16_t* list2, std::uint16_t trailing)
{
  const bool first = flags & 1;
  const bool second = flags & 2;
  // Form B reads count entries from each selected list, so a list may be null when count is 0. The
  // other form reads list2[0] whatever the count is, so there list2 is needed as soon as bit 1 is
  // set.
  if (formB ? (count && ((first && !list1) || (second && !list2))) : (second && !list2)) return -1;
  // With both lists the count operand is doubled and must still fit 16 bits: 32767 gives 65534.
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
      for (std::uint32_t i = 0; i < count; ++i) e.u16(list1[i]);
    if (second)
      for (std::uint32_t i = 0; i < count; ++i) e.u16(list2[i]);
  } else {
    // The short form has no count and does not read list1: bit 0 sends a fixed zero, and bit 1
    // sends the first entry of list2.
    if (first) e.u16(0);
    if (second) e.u16(list2[0]);
  }
  e.u16(trailing);
  return e.done();
}

int RefOutDrawDataF(JobData* stream, bool formB, float x, float y, int flags, std::uint16_t count, const float* list1,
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
    // The count itself is a four-byte float in this form. Values up to 65535 are exact in a float,
    // so nothing is lost.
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

int RefOutDownLoadFont(JobData* stream, std::uint32_t offset)
{
  Enc e(stream);
  e.op("DH");
  e.u32(offset);
  return e.done();
}

// Carries a 16-bit offset where DH carries 32 bits. The value is written as received, so any
// scaling is up to the caller.
int RefOutDownLoadFontB(JobData* stream, std::uint16_t offset64)
{
  Enc e(stream);
  e.op("DL");
  e.u16(offset64);
  return e.done();
}

int RefOutShowFont(JobData* stream, std::int32_t x, std::int32_t y, std::uint32_t offset)
{
  Enc e(stream);
  e.op("DI");
  e.u16(x);
  e.u16(y);
  e.u32(offset);
  return e.done();
}

int RefOutShowFontF(JobData* stream, float x, float y, std::uint32_t offset)
{
  Enc e(stream);
  e.op("Di");
  e.f32(x);
  e.f32(y);
  e.u32(offset);
  return e.done();
}

int RefOutShowFontB(JobData* stream, std::int32_t x, std::int32_t y, std::uint16_t offset64)
{
  Enc e(stream);
  e.op("DM");
  e.u16(x);
  e.u16(y);
  e.u16(offset64);
  return e.done();
}

int RefOutShowFontBF(JobData* stream, float x, float y, std::uint16_t offset64)
{
  Enc e(stream);
  e.op("Dm");
  e.f32(x);
  e.f32(y);
  e.u16(offset64);
  return e.done();
}

int RefOutDrawString(JobData* stream, std::int32_t x, std::int32_t y, std::uint32_t count, const std::uint16_t* codes,
                  int form, const float* advances)
{
  // The code bytes travel as a 16-bit byte count, and form 1 needs at least
  // one glyph for its count of k - 1 advances.
  if (count > 0x7FFF || (count && !codes)) return -1;
  // One glyph in form 1 has no advances to send, so advances may then be null.
  if (form == 1 && (count == 0 || (count > 1 && !advances))) return -1;
  // Advances must be numbers the printer can take in either form.
  const std::uint32_t given = form == 1 ? count - 1 : (advances ? 1 : 0);
  // The whole list is checked before anything is written, so a bad advance leaves no partial
  // command. The limit is the largest float below 2^31, and the finite test also rejects NaN,
  // which would pass a plain comparison.
  for (std::uint32_t i = 0; i < given; ++i)
    if (!std::isfinite(advances[i]) || std::fabs(advances[i]) > 2147483520.0f) return -1;
  // One fractional advance turns the whole command into its float form, start point included.
  // Advances 10 and 10.5 select Dd; 10 and 10.00001 stay with DD, and both are sent as 10.
  bool fractional = false;
  if (form == 1) {
    for (std::uint32_t i = 0; i + 1 < count; ++i) fractional = fractional || RefHasFraction(advances[i]);
  } else {
    fractional = advances && RefHasFraction(advances[0]);
  }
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
  auto advance = [&](float a) {
    // Truncates toward zero, so a remainder too small for RefHasFraction is dropped: -3.00005 goes
    // out as -3.
    if (fractional) e.f32(a);
    else e.u16(static_cast<std::int64_t>(std::trunc(static_cast<double>(a))));
  };
  // The byte 2 announces a counted list of advances, the byte 1 a single advance for the whole
  // string, which is 0 when none was given.
  if (form == 1) {
    e.u8(2);
    e.u16(count - 1);
    for (std::uint32_t i = 0; i + 1 < count; ++i) advance(advances[i]);
  } else {
    e.u8(1);
    advance(advances ? advances[0] : 0.0f);
  }
  // A byte count, not a glyph count. At (100,200), codes 0041 and 0042 with advance 12 in form 1
  // give DD 0064 00C8 02 0001 000C 0004 0041 0042.
  e.u16(2 * count);
  for (std::uint32_t i = 0; i < count; ++i) e.u16(codes[i]);
  return e.done();
}

int RefOutStartJob(JobData* stream, int p, int q, int r)
{
  // Packs three fields into one byte: r in the low four bits, q in the next two, p in the top two.
  // p 1, q 2, r 3 gives (4 + 2) x 16 + 3 = 99, or 0x63. The fields stay apart only while p and q
  // are 0 to 3 and r is 0 to 15.
  return local_opcode_u8(stream, "EA", static_cast<std::uint32_t>((p * 4 + q) * 16 + r) & 0xFF);
}

int RefOutEndJob(JobData* stream) { return local_opcode_only(stream, "EB"); }

int RefOutPageInitF(JobData* stream, int arg0, int arg1, int paperCode, std::int32_t widthTenths,
                 std::int32_t heightTenths)
{
  Enc e(stream);
  e.op("Ec");
  e.u8(static_cast<std::uint32_t>(arg0));
  e.u8(static_cast<std::uint32_t>(arg1));
  e.u8(static_cast<std::uint32_t>(paperCode));
  // Compares the low byte because that is what u8 has just sent; the size operands then agree with
  // the paper code in the stream.
  if ((paperCode & 0xFF) == 'Q') {
    e.f32(static_cast<float>(widthTenths) * 0.1f);
    e.f32(static_cast<float>(heightTenths) * 0.1f);
  }
  return e.done();
}

int RefOutPageEnd(JobData* stream) { return local_opcode_only(stream, "ED"); }
int RefOutShowPage(JobData* stream) { return local_opcode_only(stream, "FB"); }
int RefOutUnchargedShowPage(JobData* stream, int value)
{
  return local_opcode_u8(stream, "FE", static_cast<std::uint32_t>(value));
}
int RefOutSkipNewSection(JobData* stream) { return local_opcode_only(stream, "FC"); }

int RefOutComment(JobData* stream, const char* text, std::uint32_t length)
{
  // Null text with length 0 is valid and sends an empty comment, EP 00.
  if (!text && length) return -1;
  std::uint32_t n = length;
  if (n == 0 && text) n = static_cast<std::uint32_t>(std::strlen(text));
  // The length travels as one byte, so a longer text is cut, not refused: 300 bytes become the
  // first 255. The cut must precede both the length byte and the copy so that they agree.
  if (n > 255) n = 255;
  Enc e(stream);
  e.op("EP");
  e.u8(n);
  e.raw(text, n);
  return e.done();
}

int RefOutInformOrient(JobData* stream, int orientation)
{
  return local_opcode_u8(stream, "FI", static_cast<std::uint32_t>(orientation));
}

int RefOutSetDuplex(JobData* stream, int kind, int binding)
{
  Enc e(stream);
  e.op("FH");
  e.u8(static_cast<std::uint32_t>(kind));
  e.u8(static_cast<std::uint32_t>(binding));
  return e.done();
}

int RefOutPatternRes(JobData* stream, int kind, int resolution)
{
  Enc e(stream);
  e.op("FA");
  e.u8(static_cast<std::uint32_t>(kind));
  // The resolution takes two bytes while the kind before it takes one, which is why this command
  // does not use local_opcode_u8.
  e.u16(resolution);
  return e.done();
}

}  // namespace zekor_reference
