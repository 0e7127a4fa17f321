// Stand-in for the outside bitmap compressor, built only for tests. It
// exports the six qzcmp_* entries with two codes of its own:
//
// Kind 1, delta row: each row is coded against the row before it (the first
// against a row of zeros) as commands of two bytes, skip and count, followed
// by `count` new bytes: keep `skip` bytes of the row above, then replace
// `count` bytes. The pair 0, 0 ends the row; a command may skip without
// replacing (count 0, skip > 0).
//
// Kind 2 (the MMR slot): byte run lengths. A control byte c < 128 is followed
// by c + 1 literal bytes; c >= 128 by one byte repeated c - 125 times (3 to 130).
//
// Built in variants for the loader's refusal paths: QZCMP_OMIT_ENTRY=n leaves
// out entry n (0 LoadCompress ... 5 FreeCompress) and QZCMP_NULL_CONTEXT makes
// qzcmp_LoadCompress return 0.
#include <cstring>
#include <new>
#include <vector>

#include "thunk-libs/qzcmp.h"

#define QZCMP_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef QZCMP_OMIT_ENTRY
#define QZCMP_OMIT_ENTRY -1
#endif

namespace {

struct Context {
  DWORD kind = 0;
  DWORD width = 0;
  DWORD lines = 0;
  DWORD bytesPerLine = 0;
  bool started = false;
  bool compressed = false;
  std::vector<BYTE> coded;
};

[[maybe_unused]] void codeDeltaRow(const BYTE* above, const BYTE* row, DWORD n, std::vector<BYTE>& out) {
  DWORD x = 0;
  while (x < n) {
    DWORD same = 0;
    while (x + same < n && row[x + same] == above[x + same] && same < 255) ++same;
    DWORD changed = 0;
    while (x + same + changed < n && row[x + same + changed] != above[x + same + changed] && changed < 255) ++changed;
    if (changed == 0 && x + same == n) break;  // the rest is unchanged
    out.push_back(static_cast<BYTE>(same));
    out.push_back(static_cast<BYTE>(changed));
    out.insert(out.end(), row + x + same, row + x + same + changed);
    x += same + changed;
  }
  out.push_back(0);
  out.push_back(0);
}

[[maybe_unused]] void codeRunLengths(const BYTE* row, DWORD n, std::vector<BYTE>& out) {
  DWORD x = 0;
  while (x < n) {
    DWORD run = 1;
    while (x + run < n && row[x + run] == row[x] && run < 130) ++run;
    if (run >= 3) {
      out.push_back(static_cast<BYTE>(run + 125));
      out.push_back(row[x]);
      x += run;
      continue;
    }
    DWORD lit = 0;
    while (x + lit < n && lit < 128) {
      if (x + lit + 2 < n && row[x + lit] == row[x + lit + 1] && row[x + lit] == row[x + lit + 2]) break;
      ++lit;
    }
    out.push_back(static_cast<BYTE>(lit - 1));
    out.insert(out.end(), row + x, row + x + lit);
    x += lit;
  }
}

}  // namespace

#if QZCMP_OMIT_ENTRY != 0
QZCMP_EXPORT QzcmpContext qzcmp_LoadCompress() {
#ifdef QZCMP_NULL_CONTEXT
  return nullptr;
#else
  return new (std::nothrow) Context;
#endif
}
#endif

#if QZCMP_OMIT_ENTRY != 1
QZCMP_EXPORT INT qzcmp_InitBitmap(QzcmpContext ctx, DWORD kind, DWORD width, DWORD lines, DWORD bytesPerLine) {
  auto* c = static_cast<Context*>(ctx);
  if (!c || (kind != QZCMP_KIND_DELTA_ROW && kind != QZCMP_KIND_MMR)) return 2;
  if (width == 0 || lines == 0 || bytesPerLine < (width + 7) / 8) return 3;
  *c = Context{};
  c->kind = kind;
  c->width = width;
  c->lines = lines;
  c->bytesPerLine = bytesPerLine;
  c->started = true;
  return 0;
}
#endif

#if QZCMP_OMIT_ENTRY != 2
QZCMP_EXPORT INT qzcmp_CompressBitmap(QzcmpContext ctx, const BYTE* rows, DWORD rowCount, DWORD* compressedSize) {
  auto* c = static_cast<Context*>(ctx);
  if (!c || !c->started || !rows || !compressedSize || rowCount == 0 || rowCount > c->lines) return 4;
  c->coded.clear();
  const std::vector<BYTE> zeros(c->bytesPerLine, 0);
  for (DWORD y = 0; y < rowCount; ++y) {
    const BYTE* row = rows + static_cast<std::size_t>(y) * c->bytesPerLine;
    if (c->kind == QZCMP_KIND_DELTA_ROW)
      codeDeltaRow(y == 0 ? zeros.data() : row - c->bytesPerLine, row, c->bytesPerLine, c->coded);
    else
      codeRunLengths(row, c->bytesPerLine, c->coded);
  }
  c->compressed = true;
  *compressedSize = static_cast<DWORD>(c->coded.size());
  return 0;
}
#endif

#if QZCMP_OMIT_ENTRY != 3
QZCMP_EXPORT INT qzcmp_GetBitmap(QzcmpContext ctx, BYTE* out) {
  auto* c = static_cast<Context*>(ctx);
  if (!c || !c->compressed || !out) return 5;
  if (!c->coded.empty()) std::memcpy(out, c->coded.data(), c->coded.size());
  return 0;
}
#endif

#if QZCMP_OMIT_ENTRY != 4
QZCMP_EXPORT INT qzcmp_FinishBitmap(QzcmpContext ctx) {
  auto* c = static_cast<Context*>(ctx);
  if (!c || !c->started) return 6;
  *c = Context{};
  return 0;
}
#endif

#if QZCMP_OMIT_ENTRY != 5
QZCMP_EXPORT INT qzcmp_FreeCompress(QzcmpContext ctx) {
  auto* c = static_cast<Context*>(ctx);
  if (!c) return 7;
  delete c;
  return 0;
}
#endif
