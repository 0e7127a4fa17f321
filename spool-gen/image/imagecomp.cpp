// Image compression: the choice of method, the VEKA line code, delta row and
// MMR, and the grey conversions around JPEG.
#include "spool-gen/image/imagecomp.h"

#include <cstdint>
#include <cstring>

#include "platform/base/memory.h"
#include "thunk-libs/compress_loader.h"
#include "thunk-libs/veka_enc.h"

namespace {

using U64 = std::uint64_t;

// Shrinks image data inside its own buffer and reports the outcome through the record's length,
// method and colour-space bytes. ImageComp_CompressImageData checks the request, lets
// ImageComp_GetCompressMethod turn the requested method into one that suits the image, and hands
// that to ImageComp_CompressImageData_byMethod, which runs the compressor and folds its result
// into 0, 1 or the fatal value. VEKA works in a memory block or, failing that, through the
// temporary file. Lines are packed without padding, so 100 RGB pixels take 300 bytes.
U64 local_LineBytes(BYTE colorSpace, WORD width) { return U64{width} * (colorSpace == IMAGECOMP_CS_RGB ? 3 : 1); }

// A block of global memory, freed on every way out.
struct GlobalBlock {
  HGLOBAL handle = nullptr;
  explicit GlobalBlock(U64 bytes) {
    // Where SIZE_T has 32 bits the cast would cut a larger size, so such a request leaves the
    // handle null, just as a failed allocation does.
    if (bytes <= SIZE_MAX) handle = GlobalAlloc(GMEM_FIXED, static_cast<SIZE_T>(bytes));
  }
  ~GlobalBlock() {
    if (handle != nullptr) GlobalFree(handle);
  }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  BYTE* data() const { return static_cast<BYTE*>(GlobalLock(handle)); }
};

int local_OpenAtStart(ImageCompTempFile* file) {
  if (file == nullptr) return -1;
  // A file that is already open is reused and not emptied, so older bytes may remain past what is
  // written now; readers must go by their own count.
  if (file->status(file->object) != 1 && file->open(file->object) != 0) return -1;
  return file->seekSet(file->object, 0) == 0 ? 0 : -1;
}

int local_VekaInMemory(VekaEncoder* enc, BYTE* buffer, U64 line, WORD height, DWORD* dataLength, BYTE* method,
                       BYTE* data) {
  const DWORD capacity = *dataLength;
  // All lines in one call, which may encode pieces of a large image at once.
  const INT n = vekaEncLines(enc, data, height, static_cast<std::ptrdiff_t>(line), buffer, capacity);
  if (n < 0) {
    vekaEncTerminate(enc, nullptr, 0);
    return IMAGECOMP_NOT_SMALLER;
  }
  DWORD used = static_cast<DWORD>(n);
  // The encoder's closing bytes go right behind the lines, in the room that is left. The raw image
  // is overwritten only once both encoder calls have succeeded.
  const INT end = vekaEncTerminate(enc, buffer + used, capacity - used);
  if (end < 0) return IMAGECOMP_NOT_SMALLER;
  used += static_cast<DWORD>(end);
  std::memcpy(data, buffer, used);
  *dataLength = used;
  *method = IMAGECOMP_VEKA;
  return IMAGECOMP_DONE;
}

// Encodes line by line with a buffer of two line lengths. Encoded lines wait in the file because
// data is still the source of the later lines; it is replaced only after the total is known to be
// smaller. Each way out has called vekaEncTerminate once.
int local_VekaThroughFile(VekaEncoder* enc, ImageCompTempFile* file, U64 line, WORD height, DWORD* dataLength,
                          BYTE* method, BYTE* data) {
  const U64 lineCapacity = 2 * line;
  GlobalBlock lineBlock(lineCapacity);
  BYTE* buffer = lineBlock.data();
  if (buffer == nullptr) {
    vekaEncTerminate(enc, nullptr, 0);
    return IMAGECOMP_NO_MEMORY;
  }
  if (local_OpenAtStart(file) != 0) {
    vekaEncTerminate(enc, nullptr, 0);
    return IMAGECOMP_TEMPFILE;
  }
  U64 total = 0;
  for (WORD y = 0; y < height; ++y) {
    const INT n = vekaEncLine(enc, data + y * line, buffer, static_cast<UINT>(lineCapacity));
    if (n < 0) {
      vekaEncTerminate(enc, nullptr, 0);
      return IMAGECOMP_NOT_SMALLER;
    }
    if (file->write(file->object, buffer, static_cast<DWORD>(n)) != n) {
      vekaEncTerminate(enc, nullptr, 0);
      return IMAGECOMP_TEMPFILE;
    }
    total += static_cast<U64>(n);
    if (total >= *dataLength) {
      vekaEncTerminate(enc, nullptr, 0);
      return IMAGECOMP_NOT_SMALLER;
    }
  }
  const INT end = vekaEncTerminate(enc, buffer, static_cast<UINT>(lineCapacity));
  if (end < 0 || total + static_cast<U64>(end) >= *dataLength) return IMAGECOMP_NOT_SMALLER;
  if (file->seekSet(file->object, 0) != 0) return IMAGECOMP_TEMPFILE;
  // The file holds just the lines; the closing bytes are still in buffer and are appended after
  // them. A failed read may have overwritten part of data, so its result carries the fatal bit.
  if (file->read(file->object, data, static_cast<DWORD>(total)) != static_cast<int>(total)) return IMAGECOMP_READBACK;
  std::memcpy(data + total, buffer, static_cast<std::size_t>(end));
  *dataLength = static_cast<DWORD>(total) + static_cast<DWORD>(end);
  *method = IMAGECOMP_VEKA;
  return IMAGECOMP_DONE;
}

int local_ByResult(int result) {
  if (result == IMAGECOMP_DONE) return 0;
  // IMAGECOMP_READBACK is 0x1005 and contains the 0x1000 bit, so the record fails. Results such as
  // 3 or 5 lack it and give 1, which leaves the image uncompressed.
  return (result & IMAGECOMP_FATAL) != 0 ? IMAGECOMP_FATAL : 1;
}

}  // namespace

bool _ImageComp_CheckCompressAdaptivity(const ImageCompRequest* r, const BYTE* data) {
  const BYTE q = r->requested;
  return r->sourcePresent == 1 && data != nullptr &&
         (q == IMAGECOMP_JPEG || q == IMAGECOMP_MMR || q == IMAGECOMP_DELTAROW || q == IMAGECOMP_VEKA) &&
         r->dataLength != nullptr && *r->dataLength >= IMAGECOMP_MIN_BYTES;
}

bool _ImageComp_CheckVEKAAdaptivity(const ImageCompRequest* r) {
  const BYTE c = *r->colorSpace, b = r->bitsPerPixel;
  return (c == IMAGECOMP_CS_RGB && b == 24) ||
         ((c == IMAGECOMP_CS_GRAY || c == IMAGECOMP_CS_INDEX_GRAY || c == IMAGECOMP_CS_INDEX_RGB) && b == 8);
}

bool _ImageComp_CheckJPEGAdaptivity(const ImageCompRequest* r) {
  const BYTE c = *r->colorSpace, b = r->bitsPerPixel;
  const bool space = (c == IMAGECOMP_CS_RGB && b == 24) || (c == IMAGECOMP_CS_GRAY && b == 8) ||
                     (c == IMAGECOMP_CS_INDEX_GRAY && b == 8);
  // JPEG also depends on the raster operation, so the same 24-bit image may get JPEG under one
  // operation and VEKA under another.
  return space && r->ropKind == 2 && r->rop == 204;
}

bool _ImageComp_CheckDeltaRowMMRAdaptivity(const ImageCompRequest* r) {
  const BYTE c = *r->colorSpace;
  return (c == IMAGECOMP_CS_INDEX_GRAY || c == IMAGECOMP_CS_INDEX_RGB) && r->bitsPerPixel == 1;
}

int ImageComp_GetCompressMethod(const ImageCompRequest* r, const BYTE* data, BYTE* method) {
  BYTE m = IMAGECOMP_NONE;
  if (r != nullptr && r->colorSpace != nullptr && _ImageComp_CheckCompressAdaptivity(r, data)) {
    const bool veka = _ImageComp_CheckVEKAAdaptivity(r), deltaRow = _ImageComp_CheckDeltaRowMMRAdaptivity(r);
    // A request that does not suit the image may fall to another method: JPEG for 8-bit indexed
    // RGB becomes VEKA, and JPEG or VEKA for a 1-bit indexed image becomes delta row. Delta row
    // and MMR have no substitute.
    switch (r->requested) {
      case IMAGECOMP_VEKA: m = veka ? IMAGECOMP_VEKA : deltaRow ? IMAGECOMP_DELTAROW : IMAGECOMP_NONE; break;
      case IMAGECOMP_JPEG:
        m = _ImageComp_CheckJPEGAdaptivity(r) ? IMAGECOMP_JPEG
            : veka                            ? IMAGECOMP_VEKA
            : deltaRow                        ? IMAGECOMP_DELTAROW
                                              : IMAGECOMP_NONE;
        break;
      case IMAGECOMP_DELTAROW: m = deltaRow ? IMAGECOMP_DELTAROW : IMAGECOMP_NONE; break;
      case IMAGECOMP_MMR: m = deltaRow ? IMAGECOMP_MMR : IMAGECOMP_NONE; break;
      default: break;
    }
  }
  if (method != nullptr) *method = m;
  return m == IMAGECOMP_NONE ? 1 : 0;
}

int ImageComp_CompressImageData(ImageCompRequest* r, BYTE* data) {
  if (r == nullptr || data == nullptr || r->method == nullptr || r->colorSpace == nullptr || r->dataLength == nullptr) {
    return 1;
  }
  BYTE method = IMAGECOMP_NONE;
  if (ImageComp_GetCompressMethod(r, data, &method) == 1) return 1;
  return ImageComp_CompressImageData_byMethod(r, data, method);
}

int ImageComp_CompressImageData_byMethod(ImageCompRequest* r, BYTE* data, BYTE method) {
  switch (method) {
    case IMAGECOMP_VEKA:
      return local_ByResult(_ImageComp_CompressByVEKA(r->tempFile, *r->colorSpace, r->bitsPerPixel, r->width, r->height,
                                                      r->method, r->dataLength, data));
    case IMAGECOMP_JPEG: {
      // JPEG's grey is a density: palette indices become grey values and
      // grey bytes are inverted, and inverted back when the data stays raw.
      const bool eight = r->bitsPerPixel == 8;
      // Indices are replaced first, since the inversion must work on grey values: an index whose
      // palette byte is 200 becomes 200, then 55. The colour space stays grey even if JPEG then
      // fails, because the indices are gone.
      if (eight && *r->colorSpace == IMAGECOMP_CS_INDEX_GRAY) {
        if (!_ImageComp_ConvertGrayImage(3, r, data)) return 1;
        *r->colorSpace = IMAGECOMP_CS_GRAY;
      }
      const bool inverted = eight && *r->colorSpace == IMAGECOMP_CS_GRAY;
      if (inverted) _ImageComp_ConvertGrayImage(2, r, data);
      const int result =
          _ImageComp_CompressByJPEG(r->tempFile, r->colorSpace, r->width, r->height, r->method, r->dataLength, data);
      if (result == IMAGECOMP_DONE) return 0;
      if ((result & IMAGECOMP_FATAL) != 0) return IMAGECOMP_FATAL;
      // dataLength is unchanged here, so the second pass covers the same bytes and turns 55 back
      // into 200. The fatal case above skips this because data may already be partly JPEG bytes.
      if (inverted) _ImageComp_ConvertGrayImage(2, r, data);
      return 1;
    }
    case IMAGECOMP_DELTAROW:
    case IMAGECOMP_MMR:
      return local_ByResult(_ImageComp_CompressByDeltaRowMMR(method, r->compressor, *r->colorSpace, r->bitsPerPixel,
                                                             r->width, r->height, r->method, r->dataLength, data));
    default: return 1;
  }
}

bool _ImageComp_ConvertGrayImage(int kind, ImageCompRequest* r, BYTE* data) {
  if (r == nullptr || r->dataLength == nullptr) return false;
  const DWORD n = *r->dataLength;
  switch (kind) {
    case 1:
      if (r->palette == nullptr) return false;
      for (DWORD i = 0; i < r->paletteBytes; ++i) r->palette[i] = static_cast<BYTE>(255 - r->palette[i]);
      return true;
    case 2:
      if (data == nullptr) return false;
      for (DWORD i = 0; i < n; ++i) data[i] = static_cast<BYTE>(255 - data[i]);
      return true;
    case 3:
      if (data == nullptr || r->palette == nullptr) return false;
      // All indices are checked before the first is replaced, so a refusal leaves data whole. With
      // 16 palette bytes, index 15 passes and 16 fails.
      for (DWORD i = 0; i < n; ++i)
        if (data[i] >= r->paletteBytes) return false;
      for (DWORD i = 0; i < n; ++i) data[i] = r->palette[data[i]];
      return true;
    default: return false;
  }
}

int _ImageComp_CompressByVEKA(ImageCompTempFile* tempFile, BYTE colorSpace, BYTE, WORD width, WORD height, BYTE* method,
                              DWORD* dataLength, BYTE* data) {
  if (method == nullptr || dataLength == nullptr || data == nullptr) return IMAGECOMP_BAD_ARGUMENT;
  const U64 line = local_LineBytes(colorSpace, width);
  // The encoder is given line x height bytes to read, so the data must hold them: 100 x 50 RGB
  // pixels need 15,000. A longer buffer is accepted.
  if (line * height > *dataLength) return IMAGECOMP_BAD_ARGUMENT;
  VekaEncoder* enc = vekaEncInit(width, height, colorSpace == IMAGECOMP_CS_RGB ? 24 : 8);
  if (enc == nullptr) return IMAGECOMP_ENCODER;
  GlobalBlock whole(*dataLength);
  if (BYTE* buffer = whole.data()) return local_VekaInMemory(enc, buffer, line, height, dataLength, method, data);
  return local_VekaThroughFile(enc, tempFile, line, height, dataLength, method, data);
}

int _ImageComp_CompressByDeltaRowMMR(BYTE method, CompressHandle* compressor, BYTE, BYTE, WORD width, WORD height,
                                     BYTE* methodByte, DWORD* dataLength, BYTE* data) {
  const DWORD kind = method == IMAGECOMP_DELTAROW ? 1 : method == IMAGECOMP_MMR ? 2 : 0;
  if (kind == 0 || compressor == nullptr || dataLength == nullptr || data == nullptr || methodByte == nullptr) {
    return IMAGECOMP_BAD_ARGUMENT;
  }
  // One bit a pixel, rounded up to whole bytes: a width of 9 gives 2.
  const DWORD rowBytes = (DWORD{width} + 7) / 8;
  if (U64{rowBytes} * height > *dataLength) return IMAGECOMP_BAD_ARGUMENT;
  if (Compress_InitBitmap32(compressor, kind, width, height, rowBytes) != 0) return IMAGECOMP_ENCODER;
  DWORD compressed = 0;
  if (Compress_CompressBitmap32(compressor, data, height, &compressed) != 0) return IMAGECOMP_ENCODER;
  if (compressed <= *dataLength) {
    // Length and method change only with the bytes, so the record always
    // says what its data holds.
    if (Compress_GetBitmap32(compressor, data) != 0) return IMAGECOMP_ENCODER;
    *dataLength = compressed;
    *methodByte = method;
    return Compress_FinishBitmap32(compressor) == 0 ? IMAGECOMP_DONE : IMAGECOMP_ENCODER;
  }
  // Output larger than the raw data still ends as done, but its bytes are not fetched and the
  // length stays. ImageComp_CompressImageData_byMethod then returns 0, so callers must read the
  // method byte to know what the data holds.
  Compress_FinishBitmap32(compressor);
  *methodByte = IMAGECOMP_NONE;
  return IMAGECOMP_DONE;
}
