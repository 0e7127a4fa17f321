// The interface of the outside bitmap compressor library: six entries bound
// by name, all taking the context that qzcmp_LoadCompress returned. Results
// are 0 for success.
#pragma once

#include "platform/base/wintypes.h"

using QzcmpContext = void*;

extern "C" {
using QzcmpLoadCompressFn = QzcmpContext (*)();
// kind 1 delta row, 2 MMR; one bit a pixel, bytesPerLine = (width + 7) / 8.
using QzcmpInitBitmapFn = INT (*)(QzcmpContext, DWORD kind, DWORD width, DWORD lines, DWORD bytesPerLine);
// Compresses rowCount rows; *compressedSize receives the compressed size.
using QzcmpCompressBitmapFn = INT (*)(QzcmpContext, const BYTE* rows, DWORD rowCount, DWORD* compressedSize);
// Copies the compressed bytes into a buffer of at least the compressed size.
using QzcmpGetBitmapFn = INT (*)(QzcmpContext, BYTE* out);
using QzcmpFinishBitmapFn = INT (*)(QzcmpContext);
using QzcmpFreeCompressFn = INT (*)(QzcmpContext);
}

inline constexpr DWORD QZCMP_KIND_DELTA_ROW = 1;
inline constexpr DWORD QZCMP_KIND_MMR = 2;

// Entry names in binding order.
inline constexpr const char* QZCMP_ENTRY_NAMES[6] = {
    "qzcmp_LoadCompress", "qzcmp_InitBitmap",   "qzcmp_CompressBitmap",
    "qzcmp_GetBitmap",    "qzcmp_FinishBitmap", "qzcmp_FreeCompress",
};
