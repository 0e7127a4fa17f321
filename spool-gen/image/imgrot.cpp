// Image rotation.
#include "spool-gen/image/imgrot.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/byteorder.h"

ImgRotHandle* imgrot_CreateHandle() { return static_cast<ImgRotHandle*>(std::calloc(1, sizeof(ImgRotHandle))); }

void imgrot_DeleteHandle(ImgRotHandle* handle) {
  if (handle == nullptr) return;
  std::free(handle->buffer);
  std::free(handle);
}

int _imgrot_AllocMem(ImgRotHandle* handle, std::size_t bytes) {
  if (handle == nullptr) return 1;
  // The null test covers a request for 0 bytes on a new handle, which the size test alone would
  // let through to the memset.
  if (handle->size < bytes || handle->buffer == nullptr) {
    // At least one byte is asked for, since calloc of 0 may return null and look like a failure.
    // The old buffer is freed after the new one is had, so a failure leaves the handle as it was.
    auto* block = static_cast<BYTE*>(std::calloc(bytes ? bytes : 1, 1));
    if (block == nullptr) return 1;
    std::free(handle->buffer);
    handle->buffer = block;
    handle->size = bytes;
  }
  // A reused buffer still holds the previous image, and the rotation does not write the padding at
  // the ends of lines.
  std::memset(handle->buffer, 0, bytes);
  return 0;
}

int _imgrot_ImageRotationWithByte(ImgRotHandle* handle, DWORD width, DWORD height, DWORD sourceLineBytes,
                                  DWORD bytesPerPixel, const BYTE* source, DWORD align, BYTE** result) {
  if (handle == nullptr || source == nullptr || result == nullptr || bytesPerPixel < 1 || bytesPerPixel > 4 ||
      align == 0) {
    return 1;
  }
  const std::uint64_t n = bytesPerPixel;
  // Rounds up in 64 bits: a height of 3 at 1 byte a pixel with align 4 gives 4 x ((3 + 3) / 4) = 4
  // bytes.
  const std::uint64_t outLine = std::uint64_t{align} * ((std::uint64_t{height} * n + align - 1) / align);
  const std::uint64_t total = outLine * width;
  if (total > SIZE_MAX || _imgrot_AllocMem(handle, static_cast<std::size_t>(total)) != 0) return 1;
  BYTE* out = handle->buffer;
  for (DWORD j = 0; j < height; ++j) {
    const BYTE* line = source + std::size_t{j} * sourceLineBytes;
    BYTE* column = out + std::size_t{height - 1 - j} * n;
    for (DWORD i = 0; i < width; ++i) std::memcpy(column + i * outLine, line + std::size_t{i} * n, n);
  }
  *result = out;
  return 0;
}

int imgrot_ImageRotation(ImgRotHandle* handle, DWORD width, DWORD height, DWORD sourceLineBytes, DWORD bitsPerPixel,
                         const BYTE* source, DWORD align, BYTE** result) {
  if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return 1;
  return _imgrot_ImageRotationWithByte(handle, width, height, sourceLineBytes, bitsPerPixel / 8, source, align, result);
}

// A result equal to `data` tells the caller that nothing was turned; the record must then not be
// updated.
const BYTE* GetRotateImage(ImgRotHandle* handle, const ImgRotRecord& layout, const BYTE* payload, const BYTE* data,
                           std::uint64_t dataLength) {
  if (handle == nullptr || payload == nullptr || data == nullptr || le_get32(payload + layout.rotation) == 0) {
    return data;
  }
  const DWORD width = le_get16(payload + layout.width), height = le_get16(payload + layout.height);
  if (width <= 64 || height <= 64) return data;
  const bool noScale = layout.isFloat ? le_getf32(payload + layout.p[3]) == 0.0f : le_get16(payload + layout.p[3]) == 0;
  if (noScale) return data;
  const DWORD bits = payload[layout.bitsPerPixel] * (payload[layout.colorSpace] == 4 ? 3u : 1u);
  const std::uint64_t line = (std::uint64_t{width} * bits + 7) / 8;
  // For 65 x 65 at 24 bits a line is 195 bytes, so 12,675 bytes must be there.
  if (line * height > dataLength) return data;
  BYTE* rotated = nullptr;
  if (imgrot_ImageRotation(handle, width, height, static_cast<DWORD>(line), bits, data, 1, &rotated) != 0) return data;
  return rotated;
}

void imgrot_UpdateRecord(const ImgRotRecord& layout, BYTE* payload) {
  // The sides, p0 and p3 are read first because the writes below overwrite them. p3 must not be 0;
  // GetRotateImage leaves such a record's data unturned.
  const WORD width = le_get16(payload + layout.width), height = le_get16(payload + layout.height);
  if (layout.isFloat) {
    const float p0 = le_getf32(payload + layout.p[0]), p3 = le_getf32(payload + layout.p[3]);
    le_putf32(payload + layout.y, le_getf32(payload + layout.y) + static_cast<float>(height) / p3);
    le_putf32(payload + layout.p[1], p0);
    le_putf32(payload + layout.p[2], -p3);
    for (int k : {0, 3, 4, 5}) le_putf32(payload + layout.p[k], 0.0f);
  } else {
    const auto p0 = static_cast<SHORT>(le_get16(payload + layout.p[0]));
    // Read as signed: 0xFFFE is -2, so a height of 130 moves y by -65.
    const auto p3 = static_cast<SHORT>(le_get16(payload + layout.p[3]));
    const auto y = static_cast<SHORT>(le_get16(payload + layout.y));
    le_put16(payload + layout.y, static_cast<WORD>(y + height / p3));
    le_put16(payload + layout.p[1], static_cast<WORD>(p0));
    le_put16(payload + layout.p[2], static_cast<WORD>(-p3));
    for (int k : {0, 3, 4, 5}) le_put16(payload + layout.p[k], 0);
  }
  le_put16(payload + layout.width, height);
  le_put16(payload + layout.height, width);
}
