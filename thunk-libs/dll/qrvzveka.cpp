// qrvzveka: the VEKA line encoder behind the flat thunk of QRVZVKIF.
#include <algorithm>
#include <climits>
#include <cstddef>

#include "thunk-libs/dll/thunk_exports.h"
#include "thunk-libs/thunk_entry.h"
#include "thunk-libs/veka_enc.h"

namespace {

// Exposes the VEKA line encoder as flat exports over an opaque HANDLE. Lines go in singly or in
// blocks, with the pixels together or split into planes, and the multi-line calls return the total
// byte count or -1.
constexpr ZkThunkData32 thk_ThunkData32{ZK_THUNK_SIGNATURE, "QRVZVKIF"};

VekaEncoder* encoderOf(HANDLE h) { return static_cast<VekaEncoder*>(h); }

// The index is widened to a signed type before the multiplication, so a negative stride walks
// backwards: index 3 with stride -100 is 300 bytes before first.
const BYTE* rowAt(const BYTE* first, std::size_t index, LONG stride) {
  return first + static_cast<std::ptrdiff_t>(index) * stride;
}

}  // namespace

// Hands the entry helper a message text, where the other two thunk libraries pass null.
BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  return thunk_DllEntry(&thk_ThunkData32, "QRVZVKIF", "qrvzveka.dll", instance, reason,
                        u"\n\rIn DllEntryPoint: thk_ThunkConnect32 ret FALSE\r\n");
}

HANDLE VEKA32_EncInit(DWORD width, DWORD maxLines, DWORD bitsPerPixel) {
  return vekaEncInit(width, maxLines, bitsPerPixel);
}

INT VEKA32_EncLine(HANDLE encoder, const BYTE* line, BYTE* out, DWORD capacity) {
  return vekaEncLine(encoderOf(encoder), line, out, capacity);
}

INT VEKA32_EncNLines(HANDLE encoder, const BYTE* firstLine, DWORD count, LONG stride, BYTE* out, DWORD capacity) {
  if (!encoder || !firstLine || !out) return -1;
  capacity = std::min<DWORD>(capacity, INT_MAX);  // the byte count must fit the result
  // The whole-image call: a large image's pieces are encoded at the same
  // time, and the stream is the one line-by-line calls give.
  return vekaEncLines(encoderOf(encoder), firstLine, count, stride, out, capacity);
}

INT VEKA32_EncLineL(HANDLE encoder, const BYTE* plane0, const BYTE* plane1, const BYTE* plane2, const BYTE* plane3,
                    BYTE* out, DWORD capacity) {
  const BYTE* const planes[4] = {plane0, plane1, plane2, plane3};
  return vekaEncLinePlanes(encoderOf(encoder), planes, out, capacity);
}

INT VEKA32_EncNLinesLV(HANDLE encoder, const BYTE* firstRow, DWORD count, LONG stride, BYTE* out, DWORD capacity) {
  if (!encoder || !firstRow || !out) return -1;
  // Keeps the running total within INT, so the final cast cannot turn it negative.
  capacity = std::min<DWORD>(capacity, INT_MAX);
  const std::size_t planesPerLine = vekaEncSourceBytesPerPixel(encoderOf(encoder));
  DWORD written = 0;
  for (DWORD i = 0; i < count; ++i) {
    // Entries past the encoder's plane count stay null.
    const BYTE* planes[4] = {nullptr, nullptr, nullptr, nullptr};
    for (std::size_t k = 0; k < planesPerLine; ++k) planes[k] = rowAt(firstRow, planesPerLine * i + k, stride);
    // Each line gets only the room left: after 300 of 1000 bytes, 700.
    const INT n = vekaEncLinePlanes(encoderOf(encoder), planes, out + written, capacity - written);
    // One failed line fails the whole call, though earlier lines' bytes are already in out.
    if (n < 0) return -1;
    written += static_cast<DWORD>(n);
  }
  return static_cast<INT>(written);
}

INT VEKA32_EncTerminate(HANDLE encoder, BYTE* out, DWORD capacity) {
  return vekaEncTerminate(encoderOf(encoder), out, capacity);
}
