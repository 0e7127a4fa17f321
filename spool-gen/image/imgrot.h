// The quarter turn of an image: the pixel data turned clockwise in a work
// buffer the job keeps, and the image record's placement rewritten so that
// the page shows the same picture. Whole bytes a pixel only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/wintypes.h"

// One per job: a work buffer that only grows.
struct ImgRotHandle {
  std::size_t size;  // bytes of the work buffer, 0 while there is none
  BYTE* buffer;
};

// A zero-filled handle, or null when memory fails.
ImgRotHandle* imgrot_CreateHandle();
// Frees the work buffer and the handle; null is accepted.
void imgrot_DeleteHandle(ImgRotHandle* handle);

// Makes the work buffer at least `bytes` large (a new block replaces the old
// only when it could be had) and zero-fills its first `bytes`. 0, or 1 when
// memory fails.
int _imgrot_AllocMem(ImgRotHandle* handle, std::size_t bytes);

// Turns width x height pixels a quarter turn clockwise: output line i holds
// source column i, the pixel of source line j at position height - 1 - j.
// Output lines are `align` x ceil(height x bytesPerPixel / align) bytes.
// 0 with *result set to the work buffer (valid until the next rotation), or
// 1 for a null handle or source, a depth other than 1 to 4 bytes, or no memory.
int _imgrot_ImageRotationWithByte(ImgRotHandle* handle, DWORD width, DWORD height, DWORD sourceLineBytes,
                                  DWORD bytesPerPixel, const BYTE* source, DWORD align, BYTE** result);
// The same by bits per pixel: 8, 16, 24 and 32; any other depth gives 1.
int imgrot_ImageRotation(ImgRotHandle* handle, DWORD width, DWORD height, DWORD sourceLineBytes, DWORD bitsPerPixel,
                         const BYTE* source, DWORD align, BYTE** result);

// Image records ('CQ' short form with 16-bit placement values, 'Cq' long form
// with floats), by payload offset.
struct ImgRotRecord {
  bool isFloat;
  DWORD x, y, p[6];  // placement
  DWORD width, height, colorSpace, bitsPerPixel, rotation;
};
inline constexpr ImgRotRecord IMGROT_CQ = {false, 0, 2, {4, 6, 8, 10, 12, 14}, 16, 18, 27, 38, 54};
inline constexpr ImgRotRecord IMGROT_Cq = {true, 0, 4, {8, 12, 16, 20, 24, 28}, 32, 34, 43, 54, 70};

// The rotated data of an image record's payload, or `data` unchanged: only
// when the rotation word is set, both sides exceed 64 pixels, p3 is not 0
// (the record update divides by it), the data holds every source line and
// the rotation succeeds. Bits per pixel are 3 x the record's for colour
// space 4. The record is left as it was.
const BYTE* GetRotateImage(ImgRotHandle* handle, const ImgRotRecord& layout, const BYTE* payload, const BYTE* data,
                           std::uint64_t dataLength);
// After a rotation: y += old height / p3, width and height exchanged,
// p1 := p0, p2 := -p3, p0 = p3 = p4 = p5 = 0.
void imgrot_UpdateRecord(const ImgRotRecord& layout, BYTE* payload);
