// The resolution converter as it was first written: one target pixel at a
// time, each with its span and divider. Kept as the reference that the
// faster converter's lines are compared with, byte for byte.
#include "thunk-libs/testing/resoconv_reference.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace resoconv_reference {

namespace {

constexpr UINT kMaxSize = 0xFFFF;

struct Block {
  std::unique_ptr<BYTE[]> data;
  std::size_t size = 0;

  // Keeps at least n bytes; false when memory runs out.
  bool reserve(std::size_t n) {
    if (size >= n) return true;
    std::unique_ptr<BYTE[]> fresh(new (std::nothrow) BYTE[n]());
    if (!fresh) return false;
    data = std::move(fresh);
    size = n;
    return true;
  }
};

// Rounded division (n + d/2) / d by multiplication: exact for the sums here
// (below 2^20) and divisors up to 16 pixels of weight (4,096).
struct Divider {
  std::uint32_t half = 0;
  std::uint64_t mul = 0;

  static Divider of(UINT d) { return {d / 2, (std::uint64_t{1} << 40) / d + 1}; }
  BYTE operator()(std::uint32_t sum) const { return static_cast<BYTE>(((sum + half) * mul) >> 40); }
};

}  // namespace

struct State {
  WORD mode = 0;
  WORD sourceXRes = 0;
  WORD sourceYRes = 0;
  WORD targetRes = 0;
  WORD sourceWidth = 0;
  WORD sourceHeight = 0;
  WORD targetWidth = 0;
  WORD targetHeight = 0;
  std::unique_ptr<ResoConvSpan[]> xTable;
  std::unique_ptr<ResoConvSpan[]> yTable;
  std::unique_ptr<Divider[]> xDivide;  // per target column: its span's total weight
  // X-reduced copies of the buffered source lines; slot 0 is the current
  // target line's first source line. Each holds a target line at 3 bytes a pixel.
  Block reduced[RESOCONV_MAX_BUFFERED];
  UINT buffered = 0;
  UINT received = 0;
  UINT nextTarget = 0;
  Block output;
  UINT outputBytes = 0;  // size of the ready target line, 0 before the first
};

namespace {

inline UINT spanWeight(const ResoConvSpan& s) {
  if (s.last == s.first) return s.firstWeight;
  return s.firstWeight + 256u * (s.last - s.first - 1u) + s.lastWeight;
}

// One source line to the target width, channel by channel. The tables are
// read through locals: the byte stores could alias anything reached through st.
template <UINT Bpp>
void reduceLineAs(const State& st, const BYTE* src, BYTE* dst) {
  const UINT targetWidth = st.targetWidth;
  const ResoConvSpan* const spans = st.xTable.get();
  const Divider* const divide = st.xDivide.get();
  for (UINT i = 0; i < targetWidth; ++i) {
    const ResoConvSpan s = spans[i];
    const Divider div = divide[i];
    const BYTE* first = src + static_cast<std::size_t>(s.first) * Bpp;
    std::uint32_t sum[Bpp];
    for (UINT c = 0; c < Bpp; ++c) sum[c] = static_cast<std::uint32_t>(first[c]) * s.firstWeight;
    if (s.last != s.first) {
      for (const BYTE* p = first + Bpp; p < src + static_cast<std::size_t>(s.last) * Bpp; p += Bpp)
        for (UINT c = 0; c < Bpp; ++c) sum[c] += static_cast<std::uint32_t>(p[c]) * 256u;
      const BYTE* last = src + static_cast<std::size_t>(s.last) * Bpp;
      for (UINT c = 0; c < Bpp; ++c) sum[c] += static_cast<std::uint32_t>(last[c]) * s.lastWeight;
    }
    for (UINT c = 0; c < Bpp; ++c) dst[static_cast<std::size_t>(i) * Bpp + c] = div(sum[c]);
  }
}

void reduceLine(const State& st, const BYTE* src, UINT bpp, BYTE* dst) {
  if (st.targetWidth == st.sourceWidth) {
    std::memcpy(dst, src, static_cast<std::size_t>(st.sourceWidth) * bpp);
  } else if (bpp == 1) {
    reduceLineAs<1>(st, src, dst);
  } else {
    reduceLineAs<3>(st, src, dst);
  }
}

// The buffered reduced lines to one target line with span s.
void reduceColumns(const State& st, const ResoConvSpan& s, std::size_t bytes, BYTE* dst) {
  const Divider divide = Divider::of(spanWeight(s));
  const UINT lines = s.last - s.first + 1u;
  const BYTE* rows[RESOCONV_MAX_BUFFERED];
  for (UINT k = 0; k < lines; ++k) rows[k] = st.reduced[k].data.get();
  const std::uint32_t firstWeight = s.firstWeight;
  const std::uint32_t lastWeight = s.lastWeight;
  if (lines == 1) {
    for (std::size_t b = 0; b < bytes; ++b) dst[b] = divide(rows[0][b] * firstWeight);
    return;
  }
  for (std::size_t b = 0; b < bytes; ++b) {
    std::uint32_t sum = rows[0][b] * firstWeight + rows[lines - 1][b] * lastWeight;
    for (UINT k = 1; k + 1 < lines; ++k) sum += rows[k][b] * 256u;
    dst[b] = divide(sum);
  }
}

}  // namespace

bool buildTable(UINT n, UINT m, ResoConvSpan* table) {
  if (!table || m == 0 || n < m || n > kMaxSize) return false;
  UINT s = 0;
  UINT r = 0;
  for (UINT i = 0; i < m; ++i) {
    table[i].first = static_cast<WORD>(s);
    table[i].firstWeight = static_cast<WORD>(256 - r * 256 / m);
    r += n;
    while (r >= m) {
      r -= m;
      ++s;
    }
  }
  for (UINT i = 0; i + 1 < m; ++i) {
    const WORD f = table[i + 1].first;
    const WORD w = table[i + 1].firstWeight;
    if (w == 256) {
      table[i].last = static_cast<WORD>(f - 1);
      table[i].lastWeight = 256;
    } else {
      table[i].last = f;
      table[i].lastWeight = static_cast<WORD>(256 - w);
    }
  }
  table[m - 1].last = static_cast<WORD>(n - 1);
  table[m - 1].lastWeight = 256;
  return true;
}

State* getHandle() { return new (std::nothrow) State; }

void freeHandle(State* state) { delete state; }

INT init(State* state, UINT mode, UINT sourceXRes, UINT sourceYRes, UINT targetRes) {
  if (!state || mode != 1 || sourceXRes == 0 || sourceYRes == 0 || targetRes == 0) return 0;
  if (sourceXRes > kMaxSize || sourceYRes > kMaxSize || targetRes > kMaxSize) return 0;
  state->mode = 1;
  state->sourceXRes = static_cast<WORD>(sourceXRes);
  state->sourceYRes = static_cast<WORD>(sourceYRes);
  state->targetRes = static_cast<WORD>(targetRes);
  return 1;
}

namespace {

UINT newAxisSize(UINT source, UINT placed, UINT targetRes, UINT sourceRes) {
  std::uint64_t size = static_cast<std::uint64_t>(placed) * targetRes / sourceRes;
  if (size == 0) size = 1;
  if (source / size > RESOCONV_MAX_RATIO) size = source / RESOCONV_MAX_RATIO + 1;
  return static_cast<UINT>(std::min<std::uint64_t>(size, source));
}

}  // namespace

INT getNewSize(State* state, UINT sourceWidth, UINT sourceHeight, UINT placedWidth,
                        UINT placedHeight, UINT* outWidth, UINT* outHeight) {
  if (!state || state->mode != 1 || !outWidth || !outHeight) return 0;
  if (sourceWidth == 0 || sourceHeight == 0 || placedWidth == 0 || placedHeight == 0) return 0;
  *outWidth = newAxisSize(sourceWidth, placedWidth, state->targetRes, state->sourceXRes);
  *outHeight = newAxisSize(sourceHeight, placedHeight, state->targetRes, state->sourceYRes);
  return 1;
}

INT createConvParam(State* state, UINT sourceWidth, UINT sourceHeight, UINT targetWidth,
                             UINT targetHeight) {
  if (!state || state->mode != 1) return 0;
  if (sourceWidth == 0 || sourceHeight == 0 || targetWidth == 0 || targetHeight == 0) return 0;
  // The sizes live in 16-bit fields and index 16-bit tables.
  if (sourceWidth > kMaxSize || sourceHeight > kMaxSize) return 0;
  if (targetWidth > sourceWidth || targetHeight > sourceHeight) return 0;
  if (sourceWidth / targetWidth > RESOCONV_MAX_RATIO || sourceHeight / targetHeight > RESOCONV_MAX_RATIO) return 0;

  std::unique_ptr<ResoConvSpan[]> xTable(new (std::nothrow) ResoConvSpan[targetWidth]);
  std::unique_ptr<ResoConvSpan[]> yTable(new (std::nothrow) ResoConvSpan[targetHeight]);
  std::unique_ptr<Divider[]> xDivide(new (std::nothrow) Divider[targetWidth]);
  if (!xTable || !yTable || !xDivide) return 0;
  buildTable(sourceWidth, targetWidth, xTable.get());
  buildTable(sourceHeight, targetHeight, yTable.get());
  for (UINT i = 0; i < targetWidth; ++i) xDivide[i] = Divider::of(spanWeight(xTable[i]));
  if (!state->output.reserve(static_cast<std::size_t>(targetWidth) * 3)) return 0;

  state->sourceWidth = static_cast<WORD>(sourceWidth);
  state->sourceHeight = static_cast<WORD>(sourceHeight);
  state->targetWidth = static_cast<WORD>(targetWidth);
  state->targetHeight = static_cast<WORD>(targetHeight);
  state->xTable = std::move(xTable);
  state->yTable = std::move(yTable);
  state->xDivide = std::move(xDivide);
  state->buffered = 0;
  state->received = 0;
  state->nextTarget = 0;
  state->outputBytes = 0;
  return 1;
}

INT convertData(State* state, const BYTE* line, UINT lineBytes, UINT /*reserved*/,
                         UINT bitsPerPixel) {
  if (!state || !line || state->mode != 1 || !state->xTable) return -1;
  if (bitsPerPixel != 8 && bitsPerPixel != 24) return -1;
  State& st = *state;
  const UINT bpp = bitsPerPixel / 8;
  // The reduction reads the whole source width; a shorter line would be read past its end.
  if (lineBytes < static_cast<std::size_t>(st.sourceWidth) * bpp) return -1;
  // Every target line is made: a further line has no span to go to.
  if (st.nextTarget >= st.targetHeight) return -1;
  if (st.buffered >= RESOCONV_MAX_BUFFERED) return -1;

  const std::size_t targetBytes = static_cast<std::size_t>(st.targetWidth) * bpp;
  Block& slot = st.reduced[st.buffered];
  if (!slot.reserve(static_cast<std::size_t>(st.targetWidth) * 3)) return -1;
  reduceLine(st, line, bpp, slot.data.get());
  ++st.buffered;
  ++st.received;

  const ResoConvSpan& span = st.yTable[st.nextTarget];
  if (st.received != span.last + 1u) return 0;

  if (st.targetHeight == st.sourceHeight) {
    std::memcpy(st.output.data.get(), st.reduced[0].data.get(), targetBytes);
    st.buffered = 0;
  } else {
    if (st.buffered != span.last - span.first + 1u) return -1;
    reduceColumns(st, span, targetBytes, st.output.data.get());
    if (span.lastWeight != 256) {
      // The last source line is shared with the next target line.
      std::swap(st.reduced[0], st.reduced[st.buffered - 1]);
      st.buffered = 1;
    } else {
      st.buffered = 0;
    }
  }
  ++st.nextTarget;
  st.outputBytes = static_cast<UINT>(targetBytes);
  return static_cast<INT>(targetBytes);
}

INT getLineData(State* state, BYTE* buffer, UINT size) {
  if (!state || !buffer || state->outputBytes == 0) return 0;
  std::memcpy(buffer, state->output.data.get(), std::min(size, state->outputBytes));
  return 1;
}

}  // namespace resoconv_reference
