// The byte emitter of the record stream.
#include "render-kernel/kvt_emit.h"

#include "platform/base/byteorder.h"
#include "platform/engine/engine.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
// One EngWritePrinter call; a failed or short write breaks the output for good.
BOOL local_WriteOut(PDEV* pdev, const BYTE* bytes, DWORD count) {
  DWORD written = 0;
  if (!EngWritePrinter(pdev->out.hPrinter, const_cast<BYTE*>(bytes), count, &written) || written != count) {
    pdev->job.flags |= KVT_DF_BROKEN;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

void psinitbuf(PDEV* pdev) {
  pdev->out.count = 0;
  pdev->out.writePos = pdev->out.buffer;
  pdev->out.capacity = KVT_OUTBUF_SIZE;
}

BOOL psflush(PDEV* pdev) {
  BOOL ok = TRUE;
  if (pdev->out.count > 0 && !kvt_IsBroken(pdev)) ok = local_WriteOut(pdev, pdev->out.buffer, pdev->out.count);
  pdev->out.count = 0;
  pdev->out.writePos = pdev->out.buffer;
  return ok;
}

BOOL pswrite(PDEV* pdev, const void* bytes, DWORD count) {
  if (kvt_IsBroken(pdev)) return FALSE;
  const BYTE* src = static_cast<const BYTE*>(bytes);
  DWORD remaining = count;
  if (pdev->out.count + remaining > pdev->out.capacity) {
    if (!psflush(pdev)) return FALSE;
    // Large data goes out directly in pieces of the buffer's size, each
    // written from where it lies (a copy into the buffer would send the same
    // bytes).
    while (remaining > KVT_DIRECT_WRITE_MIN) {
      DWORD piece = std::min<DWORD>(remaining, KVT_OUTBUF_SIZE);
      if (!local_WriteOut(pdev, src, piece)) return FALSE;
      src += piece;
      remaining -= piece;
    }
  }
  if (remaining > 0) std::memcpy(pdev->out.writePos, src, remaining);
  pdev->out.writePos += remaining;
  pdev->out.count += remaining;
  return TRUE;
}

BOOL psputword(PDEV* pdev, WORD value) {
  BYTE b[2];
  be_put16(b, value);
  return pswrite(pdev, b, 2);
}

BOOL psputlong(PDEV* pdev, DWORD value) {
  BYTE b[4];
  be_put32(b, value);
  return pswrite(pdev, b, 4);
}

BOOL psputfloat(PDEV* pdev, DWORD bits) { return psputlong(pdev, bits); }

BOOL kvt_putheader(PDEV* pdev, std::uint16_t code, DWORD length) {
  BYTE header[KVT_HEADER_SIZE];
  kvt_header_put(header, code, length);
  return pswrite(pdev, header, sizeof header);
}

void KvtPayload::u8(DWORD v) { bytes[size++] = static_cast<BYTE>(v); }
void KvtPayload::u16(DWORD v) {
  le_put16(bytes + size, v);
  size += 2;
}
void KvtPayload::u32(DWORD v) {
  le_put32(bytes + size, v);
  size += 4;
}
void KvtPayload::f32(float v) {
  le_putf32(bytes + size, v);
  size += 4;
}
void KvtPayload::zeros(DWORD n) {
  std::memset(bytes + size, 0, n);
  size += n;
}

BOOL kvt_putrecord(PDEV* pdev, std::uint16_t code, const void* payload, DWORD length) {
  // The payload follows even when the header failed: the broken flag drops it.
  BOOL ok = kvt_putheader(pdev, code, length);
  if (length > 0) ok = pswrite(pdev, payload, length);
  return ok;
}

BOOL kvt_putrecord(PDEV* pdev, std::uint16_t code, const KvtPayload& payload) {
  return kvt_putrecord(pdev, code, payload.bytes, payload.size);
}
