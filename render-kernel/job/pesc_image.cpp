/*
 * Collects an image that arrives in numbered pieces, each in a little-endian block, and derives
 * its placement once the description is stored. A block must pass pescImage_CheckBlock before
 * pescImage_TakePiece, which reads the head without checking its length again. The first piece
 * fixes the total, description, palette and turn in the PescDirectImage; later ones only append
 * bytes. A failure in the middle of an image drops it, so the sender has to start over from the
 * first piece.
 */
#include "render-kernel/job/pesc_image.h"

#include <cstdint>
#include <cstring>

#include "platform/base/byteorder.h"
#include "platform/engine/engine.h"
#include "render-kernel/job/kvt_job.h"
#include "render-kernel/job/pesc_job.h"

namespace {

constexpr DWORD kBitmapHeaderSize = 40;
constexpr DWORD kDescriptionSize = 32;

// A structure at a position of the block: inside the block and whole, else absent.
const BYTE* at(const BYTE* block, DWORD blockSize, DWORD position, DWORD need) {
  // Position 0 means absent. The position is compared first so that the subtraction cannot wrap:
  // in a block of 100, position 90 leaves 10 bytes and a need of 32 is refused.
  if (position == 0 || position > blockSize || need > blockSize - position) return nullptr;
  return block + position;
}

// Keeps a piece until the image is whole; grows by what really arrived.
bool keepPiece(PescDirectImage* image, const BYTE* piece, DWORD size) {
  const std::uint64_t need = std::uint64_t{image->received} + size;
  if (need > image->capacity) {
    // Doubles from 64 KB but stops at the announced total: for 70000 needed of 100000, 131072 is
    // cut to 100000. That still suffices, because the caller has checked the piece against the
    // total.
    std::uint64_t capacity = image->capacity ? image->capacity : 65536;
    while (capacity < need) capacity *= 2;
    if (capacity > image->total) capacity = image->total;
    auto* grown = static_cast<BYTE*>(EngAllocMem(0, static_cast<ULONG>(capacity), 0));
    // The old buffer still belongs to the image here; the caller releases it by dropping the
    // image.
    if (grown == nullptr) return false;
    if (image->received) std::memcpy(grown, image->bytes, image->received);
    EngFreeMem(image->bytes);
    image->bytes = grown;
    image->capacity = static_cast<DWORD>(capacity);
  }
  if (size) std::memcpy(image->bytes + image->received, piece, size);
  image->received += size;
  return true;
}

}  // namespace

// Answers 1 for a usable block. A missing description passes here and is refused by
// pescImage_TakePiece.
LONG pescImage_CheckBlock(ULONG cjIn, const BYTE* in) {
  if (in == nullptr) return PESC_GATE_FAILED;
  if (cjIn < PESC_DIRECT_IMAGE_HEAD) return PESC_GATE_BAD_SIZE;
  const DWORD blockSize = le_get32(in);
  if (blockSize < PESC_DIRECT_IMAGE_HEAD || blockSize > cjIn) return PESC_GATE_BAD_SIZE;
  const BYTE* desc = at(in, blockSize, le_get32(in + 4), kDescriptionSize);
  if (desc != nullptr && le_get32(desc + 28) != PESC_DIRECT_IMAGE_SOURCE_COPY) return PESC_GATE_NOT_ENABLED;
  return 1;
}

// The counter is kept, so the next image gets a new number and late pieces of this one do not
// match it.
void pescImage_Drop(PescDirectImage* image) {
  EngFreeMem(image->bytes);
  image->bytes = nullptr;
  image->capacity = 0;
  image->inProgress = FALSE;
  image->total = image->received = 0;
}

// Answers the image's number, which the sender must put in the following pieces; the first piece
// carries 0. Offsets must continue exactly where the received bytes end, so gaps and repeats are
// refused.
LONG pescImage_TakePiece(PescDirectImage* image, ULONG, const BYTE* in, bool* whole) {
  *whole = false;
  const DWORD blockSize = le_get32(in);
  const BYTE* desc = at(in, blockSize, le_get32(in + 4), kDescriptionSize);
  const DWORD total = le_get32(in + 8), offset = le_get32(in + 12), pieceSize = le_get32(in + 16);
  const WORD number = le_get16(in + 20), turn = le_get16(in + 22);
  // A piece out of sequence, or one too large to send, drops the image.
  const bool first = !image->inProgress;
  if (first) {
    if (offset != 0 || number != 0 || total == 0) return PESC_GATE_BAD_SIZE;
  } else if (number != image->current || offset != image->received) {
    pescImage_Drop(image);
    return PESC_GATE_BAD_SIZE;
  }
  // Later pieces are measured against the total of the first, whatever total they state
  // themselves.
  const DWORD wholeTotal = first ? total : image->total;
  if (pieceSize > PESC_DIRECT_IMAGE_PIECE_MAX || std::uint64_t{offset} + pieceSize > wholeTotal) {
    pescImage_Drop(image);
    return PESC_GATE_BAD_SIZE;
  }
  const BYTE* piece = desc ? at(in, blockSize, le_get32(desc + 20), pieceSize) : nullptr;
  if (desc == nullptr || (piece == nullptr && pieceSize > 0)) {
    if (!first) pescImage_Drop(image);
    return PESC_GATE_BAD_SIZE;
  }
  // The image's fields are written only after the checks on the first piece have passed, so a
  // refused one does not start an image.
  if (first) {
    const BYTE* bmp = at(in, blockSize, le_get32(desc + 24), kBitmapHeaderSize);
    if (bmp == nullptr) return PESC_GATE_BAD_SIZE;
    if (le_get16(desc + 12) != 0 || le_get16(desc + 14) != 0) return PESC_GATE_BAD_ARGUMENT;
    const LONG bmpHeight = static_cast<LONG>(le_get32(bmp + 8));
    // A negative bitmap height is compared by its magnitude, widened to 64 bits because the lowest
    // 32-bit value has no positive counterpart.
    if (static_cast<LONG>(le_get32(bmp + 4)) != le_get16(desc + 16) ||
        (bmpHeight < 0 ? -static_cast<std::int64_t>(bmpHeight) : bmpHeight) != le_get16(desc + 18))
      return PESC_GATE_BAD_ARGUMENT;
    if (turn != 0 && turn != 90 && turn != 180 && turn != 270) return PESC_GATE_BAD_ARGUMENT;
    const DWORD compression = le_get32(bmp + 16);
    if (compression != 4 && compression != 5) return PESC_GATE_FAILED;
    DWORD entries = 0;
    if (compression == 5 && le_get16(bmp + 14) == 8) {
      // A count of 0 stands for 256 entries. The limit is checked before the copy, which therefore
      // never exceeds 1024 bytes.
      entries = le_get32(bmp + 32) ? le_get32(bmp + 32) : 256;
      if (entries > 256) return PESC_GATE_BAD_ARGUMENT;
      const BYTE* palette = at(in, blockSize, le_get32(desc + 24) + kBitmapHeaderSize, entries * 4);
      if (palette == nullptr) return PESC_GATE_BAD_SIZE;
      std::memcpy(image->palette, palette, entries * 4);
    }
    std::memcpy(image->description, desc, kDescriptionSize);
    std::memcpy(image->bitmapHeader, bmp, kBitmapHeaderSize);
    const BYTE* rect = at(in, blockSize, le_get32(in + 32), 8);
    image->hasRect = rect != nullptr;
    if (rect) std::memcpy(image->rect, rect, 8);
    image->paletteEntries = entries;
    image->turn = turn;
    // Runs from 1 to 0x3FFF and then back to 1, leaving out 0 because that number marks a first
    // piece.
    image->counter = image->counter >= 0x3FFF ? 1 : static_cast<WORD>(image->counter + 1);
    image->current = image->counter;
    image->total = total;
    image->received = 0;
    image->inProgress = TRUE;
  }
  if (!keepPiece(image, piece, pieceSize)) {
    pescImage_Drop(image);
    return PESC_GATE_FAILED;
  }
  *whole = image->received >= image->total;
  // The image stays in progress even when whole; the caller has to drop it before another can
  // begin.
  return image->current;
}

// Scales the source size to the target size, then turns and shifts it back into the target area.
// For 100 x 50 onto 200 x 50 at 180 degrees, the corner (100, 50) lands on (0, 0). A source extent
// of 0 gives scale 1.
void pescImage_Matrix(const PescDirectImage& image, float m[6]) {
  const BYTE* desc = image.description;
  const WORD width = le_get16(desc + 16), height = le_get16(desc + 18);
  const WORD srcW = le_get16(desc + 8), srcH = le_get16(desc + 10);
  const float sx = srcW ? static_cast<float>(width) / srcW : 1.0f;
  const float sy = srcH ? static_cast<float>(height) / srcH : 1.0f;
  const float w = width, h = height;
  const float turns[4][6] = {
      {sx, 0, 0, sy, 0, 0}, {0, -sy, sx, 0, 0, h}, {-sx, 0, 0, -sy, w, h}, {0, sy, -sx, 0, w, 0}};
  const int k = image.turn == 90 ? 1 : image.turn == 180 ? 2 : image.turn == 270 ? 3 : 0;
  std::memcpy(m, turns[k], sizeof turns[k]);
}

// Answers false when the image brought its own rectangle and true when the printable area stands
// in for it.
bool pescImage_Clip(const PescDirectImage& image, const KvtJob& job, RECTL* clip) {
  if (image.hasRect) {
    const BYTE* rect = image.rect;
    // The origin is signed and may be negative; width and height are read as unsigned.
    const LONG x = static_cast<SHORT>(le_get16(rect)), y = static_cast<SHORT>(le_get16(rect + 2));
    *clip = {x, y, x + le_get16(rect + 4), y + le_get16(rect + 6)};
    return false;
  }
  // A print quality of zero or below is no resolution, so 600 is used: 2000 tenths of a millimetre
  // then become 4724 dots.
  const LONG dpi = job.devmode.kvt.dm.dmPrintQuality > 0 ? job.devmode.kvt.dm.dmPrintQuality : 600;
  *clip = {0, 0, job.layoutInfo.outPaper.printWidth * dpi / 254, job.layoutInfo.outPaper.printHeight * dpi / 254};
  return true;
}

WORD pescImage_Width(const PescDirectImage& image) { return le_get16(image.description + 16); }
WORD pescImage_Height(const PescDirectImage& image) { return le_get16(image.description + 18); }
DWORD pescImage_Compression(const PescDirectImage& image) { return le_get32(image.bitmapHeader + 16); }
