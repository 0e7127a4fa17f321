// The direct image of escape 4210 (an outside application's JPEG or PNG
// passed straight to the printer), shared by both renderers: the block's
// checks, the piece sequence and the kept pieces. Pieces are kept until the
// image is whole, so a dropped image never leaves half a command in the job;
// each renderer writes the whole image its own way.
#pragma once

#include "platform/base/wintypes.h"

struct KvtJob;

// A piece above this is not sent.
inline constexpr DWORD PESC_DIRECT_IMAGE_PIECE_MAX = 65280;
inline constexpr DWORD PESC_DIRECT_IMAGE_HEAD = 36;  // the block's fixed part
inline constexpr DWORD PESC_DIRECT_IMAGE_SOURCE_COPY = 0xCC0020;

struct PescDirectImage {
  WORD counter;
  WORD current;  // the number of the image in progress
  DWORD total;
  DWORD received;
  BOOL inProgress;
  BYTE* bytes;
  DWORD capacity;
  BYTE description[32];
  BYTE bitmapHeader[40];
  BYTE palette[256 * 4];  // blue, green, red, reserved
  DWORD paletteEntries;
  BYTE rect[8];
  BOOL hasRect;
  WORD turn;
};

// The block before anything is kept: 1 to go on, else the escape's answer
// (-1 no input, -4 a size that does not hold the block, 0 a raster
// operation other than source copy).
LONG pescImage_CheckBlock(ULONG cjIn, const BYTE* in);
// Takes one piece (after the function is known enabled and the page is
// started): the image number, or -4 out of sequence or too large (the image
// is dropped), -5 a bad description, -1 another compression or no memory.
// *whole is set when the piece completed the image: the caller sends it and drops it.
LONG pescImage_TakePiece(PescDirectImage* image, ULONG cjIn, const BYTE* in, bool* whole);
void pescImage_Drop(PescDirectImage* image);
// The image matrix for the turn, scaled by image size over source size.
void pescImage_Matrix(const PescDirectImage& image, float m[6]);
// The image's clip: its destination rectangle, else the job's printable
// page; true for the page, whose clip the caller resets first.
bool pescImage_Clip(const PescDirectImage& image, const KvtJob& job, RECTL* clip);
// Image width and height, the compression of the bitmap header (4 JPEG, 5 PNG).
WORD pescImage_Width(const PescDirectImage& image);
WORD pescImage_Height(const PescDirectImage& image);
DWORD pescImage_Compression(const PescDirectImage& image);
