// VEKA line encoder: lossless line-by-line code for 8, 24 and 32-bit raster
// lines. The printer decodes the stream, so every bit below is wire format.
//
// Calling order: vekaEncInit, any number of line calls, vekaEncTerminate.
// Each call writes only whole bytes into the buffer it is given; the partial
// byte, the active code table and a run still open at the line end carry over
// to the next call, so the stream is the concatenation of all calls' bytes.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

struct VekaEncoder;

// Encoder status values (vekaEncStatus).
inline constexpr INT VEKA_STATUS_READY = 1;
inline constexpr INT VEKA_STATUS_LINE_LIMIT = 0;  // the line limit was reached
inline constexpr INT VEKA_STATUS_OVERFLOW = -4;   // an output buffer overflowed: the stream is unusable

// Longest run one length code carries; longer runs are written in chunks.
inline constexpr UINT VEKA_MAX_RUN_CHUNK = 17057;

// New encoder for lines of `width` pixels at 8, 24 or 32 bits per pixel, at
// most `maxLines` lines (0 = no limit). Null for another depth, for a working
// line (8 bpp: width bytes, else 4 x width) longer than 65,515 bytes, or when
// memory runs out. Free it with vekaEncTerminate.
VekaEncoder* vekaEncInit(UINT width, UINT maxLines, UINT bitsPerPixel);

// Encodes one line of packed pixels (width x 1, 3 or 4 bytes) into out, which
// holds `capacity` bytes. Returns the bytes written by this call, or -1 for a
// null argument, after the line limit, after an earlier overflow, or when the
// line's bytes do not fit (then the status becomes VEKA_STATUS_OVERFLOW). No
// byte at or past out + capacity is touched; bytes past the returned count
// may be.
INT vekaEncLine(VekaEncoder* enc, const BYTE* line, BYTE* out, UINT capacity);

// Encodes `count` lines, line i at first + i x stride bytes (packed pixels as
// vekaEncLine takes them), into out. Returns the bytes written by the whole
// call, or -1 as vekaEncLine at the first line that fails (the lines before
// it stay encoded). A large image is cut into pieces that other threads
// encode meanwhile, each started a few lines early so that its coding state
// settles; a piece is kept only when its state at its first line equals the
// state the lines before it leave, and is otherwise encoded again in order,
// so the stream is always the one line-by-line calls give.
INT vekaEncLines(VekaEncoder* enc, const BYTE* first, UINT count, std::ptrdiff_t stride, BYTE* out, UINT capacity);

// Lines of the last vekaEncLines call whose bytes came from a piece encoded
// ahead on another thread (0 for null).
UINT vekaEncLinesKeptAhead(const VekaEncoder* enc);

// As vekaEncLine, with the line given as separate byte planes: one plane at
// 8 bpp, three at 24 bpp and four at 32 bpp, interleaved into the bytes of
// each pixel. A needed plane that is null gives -1.
INT vekaEncLinePlanes(VekaEncoder* enc, const BYTE* const planes[4], BYTE* out, UINT capacity);

// Ends the stream: the open run, the end code and the padding to a byte
// boundary. Returns the bytes written, or -1 for a null buffer, for an encoder
// whose stream already overflowed, or when the bytes do not fit. Always frees
// the encoder (a null encoder gives -1).
INT vekaEncTerminate(VekaEncoder* enc, BYTE* out, UINT capacity);

// Current status of the encoder (VEKA_STATUS_*); -1 for null.
INT vekaEncStatus(const VekaEncoder* enc);

// Bytes per pixel a caller passes in a packed line (1, 3 or 4); 0 for null.
UINT vekaEncSourceBytesPerPixel(const VekaEncoder* enc);

// Encoders created from now on keep to the baseline x86-64 instructions
// (true) or use wider ones where the processor has them (false, the default).
// The stream is the same either way; tests run both.
void vekaEncUseBaselineOnly(bool baselineOnly);
