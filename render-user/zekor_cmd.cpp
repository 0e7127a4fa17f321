/*
 * Turns drawing, font, image, form and job calls into encoder output on the context's stream, and
 * leaves out attribute writes whose value the cache already holds. A typical attribute setter
 * checks the context, compares with the cache while caching is enabled, writes, and records the
 * new value after the write has succeeded. Coordinate calls choose between a compact integer
 * encoding and a float one, and forceFloat rules out the integer one. Path calls also share a
 * current point, which lets kvt_lineto send relative steps. Solid colours and patterns displace
 * each other, so setting one makes the cache forget the other.
 */
#include "render-user/zekor_cmd.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "platform/base/codepage.h"

namespace {

// Takes 64 bits so that a coordinate is tested at full width, before anything narrows it.
bool local_int16(std::int64_t v) { return v >= -32768 && v <= 32767; }

// A float that is a whole number within 16 bits.
bool local_whole16(float v)
{
  // Callers cast to an integer once this passes, and a cast of an out-of-range float would be
  // undefined. 12.0 passes; 12.5, 32768.0 and NaN do not.
  return std::isfinite(v) && v == std::trunc(v) && v >= -32768.0f && v <= 32767.0f;
}

// A 28.4 value that converts to a 16-bit device unit without loss.
bool local_fix16(LONG v) { return (v & 0xF) == 0 && v >= -0x80000 && v <= 0x7FFFF; }

// Sixteenths become a fraction: 40 gives 2.5. Values that need more than 24 significant bits are
// rounded by the conversion to float.
float local_fix_to_float(LONG v) { return static_cast<float>(v) * (1.0f / 16.0f); }

// Dereferences both pointers, so callers run local_fail_on_null first.
bool local_cache_on(const KvtContext* ctx) { return ctx->cache->enable != 0; }

std::uint32_t local_packed_colour(std::uint8_t valueType, const std::uint8_t* colour)
{
  // Grey reads a single byte and repeats it in all three positions: 0x80 becomes 0x808080. Any
  // other value type needs three readable bytes.
  if (valueType == ZK_VALUE_GREY) return std::uint32_t{colour[0]} * 0x010101u;
  // The first byte lands highest: 0x12, 0x34, 0x56 pack to 0x123456.
  return (std::uint32_t{colour[0]} << 16) | (std::uint32_t{colour[1]} << 8) | colour[2];
}

// Used when a hatch, mask or stamp pattern takes over. A null raster.bytes is the mark for "no
// raster pattern remembered" that kvt_setrasterpattern tests, so the other raster fields can keep
// their old values.
void local_forget_patterns(KvtContext* ctx)
{
  cgs_forgetSolidColor(ctx->cache.get());
  ctx->cache->raster.bytes.reset();
}

// Zero means usable, so a true result in a condition means failure. It covers a missing context as
// well as a context without a cache.
int local_fail_on_null(const KvtContext* ctx) { return ctx && ctx->cache ? 0 : -1; }

}  // namespace

// Returns null when setup is missing or an allocation fails; the nothrow new keeps that failure
// from becoming an exception. The result is to be released with kvt_deleteContext.
KvtContext* kvt_createContext(const KvtContextSetup* setup)
{
  if (!setup) return nullptr;
  auto* ctx = new (std::nothrow) KvtContext{};
  if (!ctx) return nullptr;
  ctx->mode = 1;
  ctx->resetPerPage = 1;
  ctx->stream = setup->stream;
  ctx->use64Units = setup->use64Units ? 1 : 0;
  ctx->backColorUncached = setup->backColorUncached;
  // An uncached back colour also turns glyph memory off: the size is forced to 0 here, and
  // hasGlyphMemory is derived from it on the next line, so the two have to stay in this order.
  ctx->glyphMemorySize = setup->backColorUncached ? 0 : setup->glyphMemorySize;
  ctx->hasGlyphMemory = ctx->glyphMemorySize != 0;
  ctx->cache = cgs_create();
  // The context is useless without its cache, so it is given up here and the caller sees a plain
  // null.
  if (!ctx->cache) {
    delete ctx;
    return nullptr;
  }
  ctx->jobVersion = setup->jobVersion;
  return ctx;
}

void kvt_deleteContext(KvtContext* ctx)
{
  // The release callback and the memory it takes are both read from the context, so this has to
  // run before the delete. A null context passes through, since deleting null does nothing.
  if (ctx && ctx->freeGlyphMemory) ctx->freeGlyphMemory(ctx->glyphMemory);
  delete ctx;
}

void kvt_initContext(KvtContext* ctx, int mode, int resetPerPage)
{
  if (!ctx) return;
  ctx->mode = mode;
  // Reduced to 0 or 1 because init_cgs compares with exactly 1; a flag of 2 stored as it came
  // would count as off there.
  ctx->resetPerPage = resetPerPage ? 1 : 0;
}

// Returns the earlier setting so that a caller can switch the cache for a while and then restore
// it. An unusable context gives 0, the same as a disabled cache. Setters go on recording values
// while the cache is off, so switching it on again compares against recent values.
int kvt_setCGSMode(KvtContext* ctx, int enable)
{
  if (local_fail_on_null(ctx)) return 0;
  const int previous = ctx->cache->enable;
  ctx->cache->enable = enable;
  return previous;
}

void kvt_setjobinfo(KvtContext* ctx, std::uint32_t version)
{
  if (ctx) ctx->jobVersion = version;
}

void kvt_resetGlyphMemory(KvtContext* ctx)
{
  // The callback is optional; without one there is nothing to reset.
  if (ctx && ctx->resetGlyphMemory) ctx->resetGlyphMemory(ctx->glyphMemory);
}

void kvt_resetFontCache(KvtContext* ctx)
{
  if (!local_fail_on_null(ctx)) cgs_resetFont(ctx->cache.get());
}

// Drops remembered state so that later attributes are written afresh. Glyph memory and the font
// part go only when resetPerPage is 1, while the drawing part is reset on each call with a usable
// context.
void init_cgs(KvtContext* ctx)
{
  if (local_fail_on_null(ctx)) return;
  if (ctx->resetPerPage == 1) {
    kvt_resetGlyphMemory(ctx);
    kvt_resetFontCache(ctx);
  }
  cgs_resetDrawing(ctx->cache.get());
}

int kvt_setcoordinate(KvtContext* ctx, const float matrix[6])
{
  if (local_fail_on_null(ctx) || !matrix) return -1;
  CGSCache* c = ctx->cache.get();
  // Compares bytes, not numbers: 0.0 and -0.0 count as different and cause another write, which
  // costs a few bytes but loses nothing.
  if (local_cache_on(ctx) && std::memcmp(c->coordinate, matrix, sizeof c->coordinate) == 0) return 0;
  if (OutCoordF(ctx->stream, matrix) != 0) return -1;
  // Recorded after the write, so a failed write leaves the old matrix in the cache and the same
  // call made again is not skipped.
  std::memcpy(c->coordinate, matrix, sizeof c->coordinate);
  return 0;
}

// Records the matrix without writing it to the stream. A following kvt_setcoordinate with the same
// six floats is then skipped while caching is on, so the stream must already be using this matrix.
void _regist_Ctm_ToCGS(KvtContext* ctx, const float matrix[6])
{
  if (!local_fail_on_null(ctx) && matrix) std::memcpy(ctx->cache->coordinate, matrix, sizeof ctx->cache->coordinate);
}

namespace {

// The common shape of a cached one-value attribute.
template <typename Field, typename Value, typename Writer>
int local_cached(KvtContext* ctx, Field& field, Value value, Writer write)
{
  if (local_fail_on_null(ctx)) return -1;
  // The value is cast to the field's type before the comparison, the same cast that stores it
  // below, so both sides have gone through the same conversion.
  if (local_cache_on(ctx) && field == static_cast<Field>(value)) return 0;
  if (write() != 0) return -1;
  // Reached after a successful write; on failure the field keeps its old value and a repeated call
  // tries again.
  field = static_cast<Field>(value);
  return 0;
}

}  // namespace

int kvt_setlinecap(KvtContext* ctx, std::uint8_t cap)
{
  // The check cannot be left to local_cached: forming the reference to ctx->cache->lineCap already
  // goes through both pointers. The other setters built on local_cached repeat it for the same
  // reason.
  if (local_fail_on_null(ctx)) return -1;
  return local_cached(ctx, ctx->cache->lineCap, cap, [&] { return OutLineCap(ctx->stream, cap); });
}

int kvt_setlinejoin(KvtContext* ctx, std::uint8_t join)
{
  if (local_fail_on_null(ctx)) return -1;
  return local_cached(ctx, ctx->cache->lineJoin, join, [&] { return OutLineJoin(ctx->stream, join); });
}

int kvt_setstroke(KvtContext* ctx, std::uint8_t stroke)
{
  if (local_fail_on_null(ctx)) return -1;
  return local_cached(ctx, ctx->cache->stroke, stroke, [&] { return OutStroke(ctx->stream, stroke); });
}

int kvt_setfillmode(KvtContext* ctx, std::uint8_t mode)
{
  if (local_fail_on_null(ctx)) return -1;
  return local_cached(ctx, ctx->cache->fillMode, mode, [&] { return OutFillMode(ctx->stream, mode); });
}

int kvt_setdrawmode(KvtContext* ctx, std::uint8_t mode)
{
  if (local_fail_on_null(ctx)) return -1;
  return local_cached(ctx, ctx->cache->drawMode, mode, [&] { return OutDrawMode(ctx->stream, mode); });
}

// Kind and value form one attribute: a change in either writes both. The value is kept as a signed
// 32-bit number, hence the cast on comparing and the cast back in kvt_getropmode.
int kvt_setropmode(KvtContext* ctx, std::uint8_t kind, std::uint32_t rop)
{
  if (local_fail_on_null(ctx)) return -1;
  CGSCache* c = ctx->cache.get();
  if (local_cache_on(ctx) && c->ropKind == kind && c->ropValue == static_cast<std::int32_t>(rop)) return 0;
  if (OutRopMode(ctx->stream, kind, rop) != 0) return -1;
  c->ropKind = kind;
  c->ropValue = static_cast<std::int32_t>(rop);
  return 0;
}

int kvt_SetCureDrawMode(KvtContext* ctx, int firstFlag, int secondFlag)
{
  if (local_fail_on_null(ctx)) return -1;
  CGSCache* c = ctx->cache.get();
  if (local_cache_on(ctx) && c->cureFlags[0] == firstFlag && c->cureFlags[1] == secondFlag) return 0;
  if (OutCureDrawMode(ctx->stream, firstFlag, secondFlag) != 0) return -1;
  c->cureFlags[0] = firstFlag;
  c->cureFlags[1] = secondFlag;
  return 0;
}

int kvt_setrasterpattern(KvtContext* ctx, POINTL point, const std::uint8_t format[3], std::int16_t width,
                         std::int16_t height, std::uint8_t kind, std::int32_t length, const std::uint8_t* bytes)
{
  // An empty pattern may come with null bytes; a negative length is refused here because it is
  // later cast to an unsigned size.
  if (local_fail_on_null(ctx) || !format || length < 0 || (length && !bytes)) return -1;
  CGSRasterPattern& r = ctx->cache->raster;
  // The null test on r.bytes comes first because forgetting a pattern clears just that pointer.
  // The lengths are compared before the contents, so memcmp stays inside the stored copy.
  if (local_cache_on(ctx) && r.bytes && r.x == point.x && r.y == point.y &&
      std::memcmp(r.format, format, 3) == 0 && r.width == width && r.height == height && r.kind == kind &&
      r.length == length && std::memcmp(r.bytes.get(), bytes, static_cast<std::size_t>(length)) == 0)
    return 0;
  // The copy is made first so that a stored pattern always matches what went out.
  std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length) + 1]);
  // Giving up here is harmless to the cache: nothing has been written and the remembered pattern
  // is untouched.
  if (!copy) return -1;
  if (length) std::memcpy(copy.get(), bytes, static_cast<std::size_t>(length));
  if (OutRasterPattern(ctx->stream, point.x, point.y, format[0], format[1], format[2],
                       static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), kind,
                       static_cast<std::uint32_t>(length), bytes) != 0)
    return -1;
  // Nothing below can fail, so the description and the bytes change together and stay a matching
  // pair.
  r.x = point.x;
  r.y = point.y;
  std::memcpy(r.format, format, 3);
  r.width = width;
  r.height = height;
  r.kind = kind;
  r.length = length;
  r.bytes = std::move(copy);
  // The raster pattern has replaced the solid colour. Without this, setting the earlier solid
  // colour again would look like a repeat and be skipped, leaving the pattern in force.
  cgs_forgetSolidColor(ctx->cache.get());
  return 0;
}

int kvt_setsolidcolor(KvtContext* ctx, std::uint8_t colorSpace, std::uint8_t valueType, const std::uint8_t* colour)
{
  if (local_fail_on_null(ctx) || !colour) return -1;
  CGSCache* c = ctx->cache.get();
  // Packing comes before the comparison, so the cache holds a single number for grey and for
  // three-byte colours. The value type is compared too, since grey 0x80 and the colour 0x80, 0x80,
  // 0x80 pack to the same number.
  const std::uint32_t packed = local_packed_colour(valueType, colour);
  if (local_cache_on(ctx) && c->solidSpace == colorSpace && c->solidType == valueType &&
      c->solidColor == static_cast<std::int32_t>(packed))
    return 0;
  if (OutSolidColor(ctx->stream, colorSpace, valueType, packed) != 0) return -1;
  c->solidSpace = colorSpace;
  c->solidType = valueType;
  c->solidColor = static_cast<std::int32_t>(packed);
  // The counterpart of the forgetting in kvt_setrasterpattern: the same raster pattern set after
  // this colour has to go out again.
  c->raster.bytes.reset();
  return 0;
}

int kvt_setbackcolor(KvtContext* ctx, std::uint8_t colorSpace, std::uint8_t mode, std::uint8_t valueType,
                     const std::uint8_t* colour)
{
  if (local_fail_on_null(ctx) || !colour) return -1;
  CGSCache* c = ctx->cache.get();
  const std::uint32_t packed = local_packed_colour(valueType, colour);
  // With backColorUncached set, the colour is written on each call even when the cache is enabled.
  // It is still recorded below.
  if (!ctx->backColorUncached && local_cache_on(ctx) && c->backSpace == colorSpace && c->backMode == mode &&
      c->backType == valueType && c->backColor == static_cast<std::int32_t>(packed))
    return 0;
  if (OutBackColor(ctx->stream, colorSpace, mode, valueType, packed) != 0) return -1;
  c->backSpace = colorSpace;
  c->backMode = mode;
  c->backType = valueType;
  c->backColor = static_cast<std::int32_t>(packed);
  return 0;
}

int kvt_setfont(KvtContext* ctx, std::int32_t fontNumber)
{
  if (local_fail_on_null(ctx)) return -1;
  return local_cached(ctx, ctx->cache->fontNumber, fontNumber, [&] { return OutFont(ctx->stream, fontNumber); });
}

int kvt_setfontscaleF(KvtContext* ctx, const float values[6])
{
  if (local_fail_on_null(ctx) || !values) return -1;
  CGSCache* c = ctx->cache.get();
  // The cache keeps the scale as raw bits, so the match is exact to the bit: a NaN with the same
  // bits counts as a repeat, while 0.0 and -0.0 differ.
  std::uint32_t bits[6];
  std::memcpy(bits, values, sizeof bits);
  if (local_cache_on(ctx) && std::memcmp(c->fontScale, bits, sizeof bits) == 0) return 0;
  if (OutFontScaleF(ctx->stream, values) != 0) return -1;
  std::memcpy(c->fontScale, bits, sizeof bits);
  return 0;
}

int kvt_patternres(KvtContext* ctx, int kind, std::int16_t resolution)
{
  if (local_fail_on_null(ctx)) return -1;
  // Kind 1 is remembered apart from the other kinds, so setting it does not disturb their
  // remembered resolution.
  std::int16_t& slot = kind == 1 ? ctx->cache->patternRes1 : ctx->cache->patternResOther;
  return local_cached(ctx, slot, resolution, [&] { return OutPatternRes(ctx->stream, kind, resolution); });
}

int kvt_setduplex(KvtContext* ctx, int kind, int binding)
{
  if (local_fail_on_null(ctx)) return -1;
  CGSCache* c = ctx->cache.get();
  // Narrowed before the comparison, so that what is compared, written and stored is the same byte.
  const auto k = static_cast<std::uint8_t>(kind);
  const auto b = static_cast<std::uint8_t>(binding);
  if (local_cache_on(ctx) && c->duplexKind == k && c->duplexBinding == b) return 0;
  if (OutSetDuplex(ctx->stream, k, b) != 0) return -1;
  c->duplexKind = k;
  c->duplexBinding = b;
  return 0;
}

int kvt_setlinewidth(KvtContext* ctx, float width)
{
  if (local_fail_on_null(ctx)) return -1;
  CGSCache* c = ctx->cache.get();
  // Compared as numbers: a NaN width equals nothing, itself included, so it is written each time.
  if (local_cache_on(ctx) && c->lineWidth == width) return 0;
  // A width of 3.0 takes the integer form, while 2.5 or 40000.0 takes the float form. The test has
  // to pass before the cast, which is then exact.
  const int r = !ctx->forceFloat && local_whole16(width) ? OutLineWidth(ctx->stream, static_cast<std::int32_t>(width))
                                                         : OutLineWidthF(ctx->stream, width);
  if (r != 0) return -1;
  c->lineWidth = width;
  return 0;
}

int kvt_setlinemiter(KvtContext* ctx, float limit)
{
  if (local_fail_on_null(ctx)) return -1;
  CGSCache* c = ctx->cache.get();
  if (local_cache_on(ctx) && c->miterLimit == limit) return 0;
  // The integer form is used for a whole limit within a signed byte: 10.0 qualifies, while 10.5
  // and 200.0 go out as floats.
  const bool whole8 = std::isfinite(limit) && limit == std::trunc(limit) && limit >= -128.0f && limit <= 127.0f;
  const int r = !ctx->forceFloat && whole8 ? OutLineMiter(ctx->stream, static_cast<int>(limit))
                                           : OutLineMiterF(ctx->stream, limit);
  if (r != 0) return -1;
  c->miterLimit = limit;
  return 0;
}

// Style 6 is the user dash and the one style that uses offset, count and dashes. For any other
// style they are ignored and the style number alone decides whether the write is skipped.
int kvt_setlinestyle(KvtContext* ctx, int style, float offset, std::uint32_t count, const float* dashes)
{
  if (local_fail_on_null(ctx)) return -1;
  CGSCache* c = ctx->cache.get();
  if (style != 6) {
    if (local_cache_on(ctx) && c->lineStyle == static_cast<std::uint8_t>(style)) return 0;
    const int r = OutLineStyle(ctx->stream, style, 0, 0, nullptr);
    c->lineStyle = static_cast<std::uint8_t>(style);
    return r;
  }
  // A user dash is never cached.
  c->lineStyle = 255;
  // By now the cache has forgotten the style, so even after this refusal the next fixed style is
  // written and not skipped.
  if (count && !dashes) return -1;
  // One encoding serves the whole list, so a single value that does not qualify decides it. Offset
  // 0 with dashes 3 and 1.5 goes out as floats; the loop stops at the first such dash.
  bool whole = !ctx->forceFloat && local_whole16(offset);
  for (std::uint32_t i = 0; whole && i < count; ++i) whole = local_whole16(dashes[i]);
  if (!whole) return OutLineStyleF(ctx->stream, 6, offset, count, dashes);
  return OutLineStyleWhole(ctx->stream, 6, static_cast<std::int32_t>(offset), count, dashes);
}

int kvt_setlinestyleL(KvtContext* ctx, int style, std::int32_t offset, std::uint32_t count,
                      const std::int32_t* dashes)
{
  // Fixed styles carry no dashes, so they share the caching of the float version.
  if (style != 6) return kvt_setlinestyle(ctx, style, 0.0f, 0, nullptr);
  if (count && !dashes) return -1;
  // The dash count travels as one byte: a longer list is refused (after the
  // cache forgets the style, as for float dashes).
  constexpr std::uint32_t kMaxDashes = 255;
  if (count > kMaxDashes) {
    if (local_fail_on_null(ctx)) return -1;
    ctx->cache->lineStyle = 255;
    return -1;
  }
  // Large enough for the longest list let through above, which keeps the loop below in bounds
  // without an allocation.
  float floats[kMaxDashes + 1];
  // Dashes within 16 bits convert exactly, so kvt_setlinestyle finds them whole again and picks
  // the integer form unless forceFloat is set. Integers that need more than 24 significant bits
  // are rounded here.
  for (std::uint32_t i = 0; i < count; ++i) floats[i] = static_cast<float>(dashes[i]);
  return kvt_setlinestyle(ctx, 6, static_cast<float>(offset), count, floats);
}

int kvt_setcolortable(KvtContext* ctx, int colorType, int tableKind, std::int16_t firstWord, std::uint16_t length,
                      const std::uint8_t* bytes)
{
  if (local_fail_on_null(ctx) || (length && !bytes)) return -1;
  CGSCache* c = ctx->cache.get();
  // The length must match before the bytes are compared, so memcmp reads no further than the
  // stored table reaches.
  if (local_cache_on(ctx) && c->tableFirstWord == firstWord && c->tableColorType == colorType &&
      c->tableLength == length && std::memcmp(c->tableBytes, bytes, length) == 0)
    return 0;
  if (OutColorTable(ctx->stream, colorType, tableKind, static_cast<std::uint16_t>(firstWord), length, bytes) != 0)
    return -1;
  // The table has already gone out in full; this decides only whether it fits the cache's fixed
  // buffer.
  if (length <= CGS_COLOR_TABLE_BYTES) {
    c->tableFirstWord = firstWord;
    c->tableColorType = static_cast<std::uint8_t>(colorType);
    c->tableLength = length;
    if (length) std::memcpy(c->tableBytes, bytes, length);
  } else {
    // Too long to remember: the next image sends it again.
    c->tableFirstWord = 0;
    c->tableColorType = 0;
  }
  return 0;
}

// Not cached: each call with a usable context writes the direction, even a repeated one.
int kvt_setpaperdirection(KvtContext* ctx, int code)
{
  return local_fail_on_null(ctx) ? -1 : OutPaperDirection(ctx->stream, code);
}

int kvt_initclip(KvtContext* ctx) { return local_fail_on_null(ctx) ? -1 : OutInitClip(ctx->stream); }
int kvt_clip(KvtContext* ctx) { return local_fail_on_null(ctx) ? -1 : OutClip(ctx->stream); }

// The box is in whole device units, not 28.4. All four edges have to fit 16 bits for the integer
// form; one edge at 40000 sends the whole box as floats.
int kvt_clipbox(KvtContext* ctx, const RECTL* box)
{
  if (local_fail_on_null(ctx) || !box) return -1;
  if (!ctx->forceFloat && local_int16(box->left) && local_int16(box->top) && local_int16(box->right) &&
      local_int16(box->bottom))
    return OutClipBox(ctx->stream, box->left, box->top, box->right, box->bottom);
  return OutClipBoxF(ctx->stream, static_cast<float>(box->left), static_cast<float>(box->top),
                     static_cast<float>(box->right), static_cast<float>(box->bottom));
}

int kvt_newpath(KvtContext* ctx) { return local_fail_on_null(ctx) ? -1 : OutNewPath(ctx->stream); }

int kvt_closepath(KvtContext* ctx)
{
  if (local_fail_on_null(ctx)) return -1;
  // The current point is no longer tracked after a close, so the next kvt_lineto sends absolute
  // points. kvt_drawpath does the same.
  ctx->currentPointKnown = 0;
  return OutClosePath(ctx->stream);
}

int kvt_drawpath(KvtContext* ctx)
{
  if (local_fail_on_null(ctx)) return -1;
  ctx->currentPointKnown = 0;
  return OutDrawPath(ctx->stream);
}

int kvt_moveto(KvtContext* ctx, POINTL fix)
{
  if (local_fail_on_null(ctx)) return -1;
  // Cleared before anything is written, so both a failed move and a float move leave the point
  // unknown. It becomes known again only after a successful integer move.
  ctx->currentPointKnown = 0;
  // The point is in 28.4: 48 is exactly 3 and qualifies, while 40 is 2.5 and has to go out as a
  // float.
  if (!ctx->forceFloat && local_fix16(fix.x) && local_fix16(fix.y)) {
    // The low four bits are known to be zero, so the shift loses nothing, for negative values too:
    // -32 becomes -2.
    const POINTL p{fix.x >> 4, fix.y >> 4};
    if (OutMoveTo(ctx->stream, p.x, p.y) != 0) return -1;
    ctx->currentPoint = p;
    ctx->currentPointKnown = 1;
    return 0;
  }
  return OutMoveToF(ctx->stream, local_fix_to_float(fix.x), local_fix_to_float(fix.y));
}

namespace {

// Every point converts to 16-bit device units (local_fix16), tested without
// a branch per point.
bool local_all_fix16(const KvtContext* ctx, const POINTL* fix, std::uint32_t n)
{
  if (ctx->forceFloat) return false;
  std::uint32_t refused = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const auto x = static_cast<std::uint32_t>(fix[i].x);
    const auto y = static_cast<std::uint32_t>(fix[i].y);
    // Adding 0x80000 in unsigned arithmetic maps the allowed range onto 0 to 0xFFFFF, so one
    // comparison checks both ends: -0x80001 wraps to 0xFFFFFFFF and is refused. The low bits of x
    // and y are merged, so a fraction in either one is enough to refuse.
    refused |= ((x | y) & 0xF) | static_cast<std::uint32_t>(x + 0x80000u > 0xFFFFFu) |
               static_cast<std::uint32_t>(y + 0x80000u > 0xFFFFFu);
  }
  return refused == 0;
}

// Exact only for points that passed local_all_fix16; a fraction would be shifted out.
POINTL local_device(const POINTL& fix) { return POINTL{fix.x >> 4, fix.y >> 4}; }

}  // namespace

// The points are converted by the encoder as they are written: a path call
// copies nothing.
int kvt_lineto(KvtContext* ctx, std::uint32_t count, const POINTL* fix)
{
  if (local_fail_on_null(ctx) || (count && !fix)) return -1;
  // An empty call writes nothing and leaves the current point as it was.
  if (count == 0) return 0;
  if (!local_all_fix16(ctx, fix, count)) {
    // The end point may be fractional or out of range, which the whole-unit current point cannot
    // hold.
    ctx->currentPointKnown = 0;
    return OutLineToFixF(ctx->stream, count, fix);
  }
  // Relative when every step from the known current point fits 16 bits.
  bool relative = ctx->currentPointKnown != 0;
  if (relative) {
    // Each step is measured from the point before it, not from the starting point, so a long line
    // made of short steps can still go out as relative.
    POINTL previous = ctx->currentPoint;
    std::uint64_t refused = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const POINTL p = local_device(fix[i]);
      // Two points that each fit 16 bits can lie further apart than a 16-bit step. From -20000 to
      // 20000 the step is 40000; adding 32768 gives 72768, above 0xFFFF, so the list goes out
      // absolute. A step below -32768 turns into a huge unsigned value and is caught by the same
      // test.
      refused |= static_cast<std::uint64_t>(std::int64_t{p.x} - previous.x + 32768) > 0xFFFF;
      refused |= static_cast<std::uint64_t>(std::int64_t{p.y} - previous.y + 32768) > 0xFFFF;
      previous = p;
    }
    relative = refused == 0;
  }
  const int r = relative ? OutLineToVFix(ctx->stream, count, fix, ctx->currentPoint)
                         : OutLineToFix(ctx->stream, count, fix);
  if (r != 0) {
    // After a failed write the end point cannot be relied on, so the next line starts from
    // absolute points.
    ctx->currentPointKnown = 0;
    return -1;
  }
  // The last point becomes the base for a following relative line. The subtraction is valid
  // because a count of 0 has already returned.
  ctx->currentPoint = local_device(fix[count - 1]);
  ctx->currentPointKnown = 1;
  return 0;
}

int kvt_curveto(KvtContext* ctx, std::uint32_t segments, const POINTL* fix)
{
  // The limit on segments also bounds the tripled point count: 3 * 65535 is 196605, well within 32
  // bits.
  if (local_fail_on_null(ctx) || (segments && !fix) || segments > 0xFFFF) return -1;
  if (segments == 0) return 0;
  const std::uint32_t n = 3 * segments;
  if (!local_all_fix16(ctx, fix, n)) {
    ctx->currentPointKnown = 0;
    return OutCurveToFixF(ctx->stream, segments, fix);
  }
  if (OutCurveToFix(ctx->stream, segments, fix) != 0) {
    ctx->currentPointKnown = 0;
    return -1;
  }
  // Each segment takes three points, and the last one in the list is where the curve ends. Curves
  // are not sent as relative themselves, but a line after them can be.
  ctx->currentPoint = local_device(fix[n - 1]);
  ctx->currentPointKnown = 1;
  return 0;
}

int kvt_drawellipseF(KvtContext* ctx, const float values[6])
{
  return local_fail_on_null(ctx) ? -1 : OutDrawEllipseF(ctx->stream, values);
}

// Takes 28.4 edges, where kvt_drawrect takes whole device units: an edge of 160 is written as 10
// here and as 160 there.
int kvt_drawboxFX(KvtContext* ctx, const RECTL* b)
{
  if (local_fail_on_null(ctx) || !b) return -1;
  if (!ctx->forceFloat && local_fix16(b->left) && local_fix16(b->top) && local_fix16(b->right) &&
      local_fix16(b->bottom))
    return OutDrawBox(ctx->stream, b->left >> 4, b->top >> 4, b->right >> 4, b->bottom >> 4);
  return OutDrawBoxF(ctx->stream, local_fix_to_float(b->left), local_fix_to_float(b->top),
                     local_fix_to_float(b->right), local_fix_to_float(b->bottom));
}

int kvt_drawrect(KvtContext* ctx, const RECTL* b)
{
  if (local_fail_on_null(ctx) || !b) return -1;
  if (!ctx->forceFloat && local_int16(b->left) && local_int16(b->top) && local_int16(b->right) &&
      local_int16(b->bottom))
    return OutDrawBox(ctx->stream, b->left, b->top, b->right, b->bottom);
  return OutDrawBoxF(ctx->stream, static_cast<float>(b->left), static_cast<float>(b->top),
                     static_cast<float>(b->right), static_cast<float>(b->bottom));
}

int kvt_sethatchpattern(KvtContext* ctx, POINTL point, int hatchKind, int valueType, const std::uint8_t* colour,
                        int hatchStyle)
{
  if (local_fail_on_null(ctx) || !colour) return -1;
  // Forgotten before the write, so the cache claims no colour or raster pattern whether or not the
  // hatch goes out.
  local_forget_patterns(ctx);
  const std::uint32_t packed = local_packed_colour(static_cast<std::uint8_t>(valueType), colour);
  if (!ctx->forceFloat && local_int16(point.x) && local_int16(point.y))
    return OutHatchPattern(ctx->stream, point.x, point.y, hatchKind, valueType, packed, hatchStyle);
  return OutHatchPatternF(ctx->stream, static_cast<float>(point.x), static_cast<float>(point.y), hatchKind,
                          valueType, packed, hatchStyle);
}

int kvt_setmaskpattern(KvtContext* ctx, POINTL point, int colorSpace, int valueType, const std::uint8_t* colour,
                       std::uint16_t width, std::uint16_t height, const std::uint8_t* mask)
{
  if (local_fail_on_null(ctx) || !colour) return -1;
  // Same order as for a hatch: the earlier colour and raster pattern are dropped first, so setting
  // either of them later writes it again.
  local_forget_patterns(ctx);
  const std::uint32_t packed = local_packed_colour(static_cast<std::uint8_t>(valueType), colour);
  if (!ctx->forceFloat && local_int16(point.x) && local_int16(point.y))
    return OutMaskPattern(ctx->stream, point.x, point.y, colorSpace, valueType, packed, width, height, mask);
  return OutMaskPatternF(ctx->stream, static_cast<float>(point.x), static_cast<float>(point.y), colorSpace,
                         valueType, packed, width, height, mask);
}

int kvt_drawimageF(KvtContext* ctx, KvtImageDesc* image)
{
  if (local_fail_on_null(ctx) || !image) return -1;
  // The caller's descriptor is altered for the length of the write and put back below, so the
  // original type has to be saved here.
  const std::uint8_t savedType = image->colorType;
  // For types 10 and 11 in newer jobs the table goes ahead of the image through kvt_setcolortable,
  // which can skip a repeated one, and the image is then written with type 15. The early return
  // needs no restoring, as the type has not been changed yet.
  if (ctx->jobVersion > KVT_SEPARATE_TABLE_VERSION && (savedType == 10 || savedType == 11)) {
    // The count passes through a signed 16-bit parameter and is cast back to unsigned before it is
    // written: 40000 travels as -25536 and comes out as 40000.
    if (kvt_setcolortable(ctx, savedType, image->tableKind, static_cast<std::int16_t>(image->entryCount),
                          image->tableBytes, image->table) != 0)
      return -1;
    image->colorType = 15;
  }
  int r = OutDrawImageF(ctx->stream, image);
  // The tail follows a successful image call, and is left out when compression is 1.
  if (r == 0 && image->compression != 1) r = OutDrawImageTail(ctx->stream, image);
  // Restored on success and on failure alike, so the caller can use the same descriptor again.
  image->colorType = savedType;
  return r;
}

int kvt_drawimagemaskF(KvtContext* ctx, float x, float y, std::uint16_t width, std::uint16_t height, int maskKind,
                       const float matrix[6], std::uint32_t dataLength)
{
  if (local_fail_on_null(ctx)) return -1;
  return OutDrawImageMaskF(ctx->stream, x, y, width, height, maskKind, matrix, dataLength);
}

// Accepts a full 32-bit length, unlike _PutData, which refuses blocks above 0xFFFF bytes.
int kvt_writeimagedata(KvtContext* ctx, const void* bytes, std::uint32_t length)
{
  return local_fail_on_null(ctx) ? -1 : OutBytes(ctx->stream, bytes, length);
}

int _PutData(KvtContext* ctx, std::uint32_t length, const void* bytes)
{
  // The length travels in 16 bits: a longer block would lose its tail unseen.
  if (local_fail_on_null(ctx) || length > 0xFFFF) return -1;
  return OutBytes(ctx->stream, bytes, length);
}

int kvt_drawstring(KvtContext* ctx, POINTL start, std::uint32_t count, const std::uint16_t* codes, int form,
                   const float* advances)
{
  if (local_fail_on_null(ctx)) return -1;
  return OutDrawString(ctx->stream, start.x, start.y, count, codes, form, advances);
}

int kvt_drawdata(KvtContext* ctx, bool formB, float x, float y, int flags, std::uint16_t count, const float* list1,
                 const float* list2, std::uint16_t trailing)
{
  if (local_fail_on_null(ctx)) return -1;
  // Both coordinates have to be whole and within 16 bits for the integer form; x at 10.0 with y at
  // 5.5 sends both as floats.
  if (ctx->forceFloat || !local_whole16(x) || !local_whole16(y))
    return OutDrawDataF(ctx->stream, formB, x, y, flags, count, list1, list2, trailing);
  return OutDrawDataTrunc(ctx->stream, formB, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), flags,
                          count, list1, list2, trailing);
}

int kvt_downloadfont(KvtContext* ctx, std::uint32_t offset)
{
  if (local_fail_on_null(ctx)) return -1;
  if (!ctx->use64Units) return OutDownLoadFont(ctx->stream, offset);
  // Refused before the narrowing below, so an offset beyond the limit is not cut to 16 bits.
  if (offset > KVT_MAX_OFFSET64) return -1;
  // The offset travels in units of 64 bytes: 640 goes out as 10. The division drops a remainder,
  // so only multiples of 64 keep their exact value.
  return OutDownLoadFontB(ctx->stream, static_cast<std::uint16_t>(offset / 64));
}

int kvt_showfont(KvtContext* ctx, float x, float y, std::uint32_t offset)
{
  if (local_fail_on_null(ctx)) return -1;
  const bool whole = !ctx->forceFloat && local_whole16(x) && local_whole16(y);
  // Zero stands in when the float form will be used: casting a coordinate that failed the test
  // could be undefined, and the integer is not read in that case.
  const std::int32_t ix = whole ? static_cast<std::int32_t>(x) : 0;
  const std::int32_t iy = whole ? static_cast<std::int32_t>(y) : 0;
  // Two independent choices give four encodings: the offset in bytes or in units of 64, and the
  // position as integers or floats.
  if (ctx->use64Units) {
    if (offset > KVT_MAX_OFFSET64) return -1;
    const auto off64 = static_cast<std::uint16_t>(offset / 64);
    return whole ? OutShowFontB(ctx->stream, ix, iy, off64) : OutShowFontBF(ctx->stream, x, y, off64);
  }
  return whole ? OutShowFont(ctx->stream, ix, iy, offset) : OutShowFontF(ctx->stream, x, y, offset);
}

int kvt_puttypedvalue(KvtContext* ctx, int type, const void* value, std::uint32_t length)
{
  return local_fail_on_null(ctx) ? -1 : OutTypedValue(ctx->stream, type, value, length);
}

int kvt_startjob(KvtContext* ctx, int p, int q, int r)
{
  return local_fail_on_null(ctx) ? -1 : OutStartJob(ctx->stream, p, q, r);
}

int kvt_endjob(KvtContext* ctx) { return local_fail_on_null(ctx) ? -1 : OutEndJob(ctx->stream); }

int kvt_pageinit(KvtContext* ctx, int arg0, int arg1, int paperCode, float width, float height)
{
  if (local_fail_on_null(ctx)) return -1;
  // Sizes are written in tenths, rounded by adding a half before the cast cuts the fraction: 215.9
  // becomes about 2159.5 and goes out as 2159. Working in double keeps the product from being
  // rounded to float precision.
  const double wt = static_cast<double>(width) * 10.0 + 0.5, ht = static_cast<double>(height) * 10.0 + 0.5;
  // Phrased as "not inside the range" so that NaN, which fails each comparison, is refused too.
  // The casts below would be undefined for such values.
  if (!(wt > -2147483648.0 && wt < 2147483648.0 && ht > -2147483648.0 && ht < 2147483648.0)) return -1;
  const auto w = static_cast<std::int32_t>(wt);
  const auto h = static_cast<std::int32_t>(ht);
  return OutPageInitF(ctx->stream, arg0, arg1, paperCode, w, h);
}

int kvt_pageend(KvtContext* ctx) { return local_fail_on_null(ctx) ? -1 : OutPageEnd(ctx->stream); }
int kvt_showpage(KvtContext* ctx) { return local_fail_on_null(ctx) ? -1 : OutShowPage(ctx->stream); }
int kvt_unchargedshowpage(KvtContext* ctx, int value)
{
  return local_fail_on_null(ctx) ? -1 : OutUnchargedShowPage(ctx->stream, value);
}
int kvt_skipnewsection(KvtContext* ctx) { return local_fail_on_null(ctx) ? -1 : OutSkipNewSection(ctx->stream); }
int kvt_comment(KvtContext* ctx, const char* text, std::uint32_t length)
{
  return local_fail_on_null(ctx) ? -1 : OutComment(ctx->stream, text, length);
}
int kvt_informorientation(KvtContext* ctx, int orientation)
{
  return local_fail_on_null(ctx) ? -1 : OutInformOrient(ctx->stream, orientation);
}

namespace {

// A wide form name in the ANSI code page, cut at its first zero byte; false
// when it cannot be converted.
bool local_ansi_name(const WCHAR* name, std::uint32_t count, std::string* out)
{
  out->clear();
  // A missing or empty name is a success with an empty result, as is a name whose first character
  // is zero; false is kept for names that cannot be converted or are too long.
  if (!name || count == 0) return true;
  std::uint32_t n = 0;
  while (n < count && name[n] != u'\0') ++n;
  if (n == 0) return true;
  // Bounds the length before it is cast to the int that the conversion call takes.
  if (n > 0x7FFF) return false;
  // The first call has no buffer and only measures; the second fills a buffer of that size. The
  // length is given explicitly, so no terminator is counted.
  const int need = WideCharToMultiByte(CP_ACP, 0, name, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  if (need <= 0) return false;
  out->resize(static_cast<std::size_t>(need));
  if (WideCharToMultiByte(CP_ACP, 0, name, static_cast<int>(n), out->data(), need, nullptr, nullptr) != need)
    return false;
  const std::size_t zero = out->find('\0');
  if (zero != std::string::npos) out->resize(zero);
  // Callers cast the size to 16 bits, so a longer name is refused here instead of having its
  // length cut.
  return out->size() <= 0xFFFF;
}

}  // namespace

int kvt_formdeclaration(KvtContext* ctx, const WCHAR* name, std::uint32_t count)
{
  std::string ansi;
  // The name is converted before anything is written, so a refused name leaves nothing on the
  // stream.
  if (local_fail_on_null(ctx) || !local_ansi_name(name, count, &ansi)) return -1;
  return OutFormDeclaration(ctx->stream, ansi.data(), static_cast<std::uint16_t>(ansi.size()));
}

int kvt_formregister_begin(KvtContext* ctx, const WCHAR* name, std::uint32_t count)
{
  std::string ansi;
  if (local_fail_on_null(ctx) || !local_ansi_name(name, count, &ansi)) return -1;
  return OutFormRegisterBegin(ctx->stream, ansi.data(), static_cast<std::uint16_t>(ansi.size()));
}

int kvt_formregister_end(KvtContext* ctx) { return local_fail_on_null(ctx) ? -1 : OutFormRegisterEnd(ctx->stream); }

int kvt_formoverlayF(KvtContext* ctx, const WCHAR* name, std::uint32_t count, const float matrix[6], int sizeKind,
                     int paperCode, std::int32_t widthTenths, std::int32_t heightTenths)
{
  std::string ansi;
  if (local_fail_on_null(ctx) || !matrix || !local_ansi_name(name, count, &ansi)) return -1;
  KvtFormOverlayDesc form{};
  // Points into the local string, so the descriptor is good only until this function returns and
  // ansi must not change before the encoder call.
  form.name = ansi.data();
  form.nameLength = static_cast<std::uint16_t>(ansi.size());
  std::memcpy(form.matrix, matrix, sizeof form.matrix);
  form.sizeKind = static_cast<std::uint8_t>(sizeKind);
  form.paperCode = static_cast<std::uint8_t>(paperCode);
  form.widthTenths = widthTenths;
  form.heightTenths = heightTenths;
  return OutFormOverlayF(ctx->stream, &form);
}

int kvt_setstamppattern(KvtContext* ctx, int colorSpace, const std::uint8_t* colour)
{
  static constexpr std::uint8_t mask[8] = {0xBB, 0xBB, 0xEE, 0xEE, 0xBB, 0xBB, 0xEE, 0xEE};
  if (local_fail_on_null(ctx) || !colour) return -1;
  // The colour is taken as three bytes whatever colorSpace says, so the caller has to supply all
  // three.
  const std::uint32_t packed = local_packed_colour(ZK_VALUE_RGB, colour);
  CGSCache* c = ctx->cache.get();
  // The back colour and the mask pattern replace what the cache remembers,
  // so a later attribute equal to the old one is written again.
  if (OutBackColor(ctx->stream, colorSpace, 2, ZK_VALUE_RGB, packed) != 0) return -1;
  // Recorded just as kvt_setbackcolor would do it, with mode 2, so a later call there compares
  // against the colour now in force.
  c->backSpace = static_cast<std::uint8_t>(colorSpace);
  c->backMode = 2;
  c->backType = ZK_VALUE_RGB;
  c->backColor = static_cast<std::int32_t>(packed);
  // Comes after the back colour has gone out: if that write fails, no pattern was sent and the
  // remembered colour and raster pattern stay valid.
  local_forget_patterns(ctx);
  return OutMaskPattern(ctx->stream, 0, 0, colorSpace, ZK_VALUE_RGB, packed, 8, 8, mask);
}

// Gives the matrix last recorded by kvt_setcoordinate or _regist_Ctm_ToCGS. With an unusable
// context the output array is left untouched, so the caller should fill it beforehand.
void kvt_getcoordinate(const KvtContext* ctx, float matrix[6])
{
  if (ctx && ctx->cache && matrix) std::memcpy(matrix, ctx->cache->coordinate, sizeof ctx->cache->coordinate);
}

void kvt_getropmode(const KvtContext* ctx, std::uint8_t* kind, std::uint32_t* rop)
{
  if (!ctx || !ctx->cache) return;
  // Either output may be null when the caller wants just the other one.
  if (kind) *kind = static_cast<std::uint8_t>(ctx->cache->ropKind);
  if (rop) *rop = static_cast<std::uint32_t>(ctx->cache->ropValue);
}

int kvt_hasGlyphMemory(const KvtContext* ctx) { return ctx && ctx->hasGlyphMemory ? 1 : 0; }
