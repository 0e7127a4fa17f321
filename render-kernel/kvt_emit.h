// The byte emitter of the record stream. Small records collect in the
// PDEV's 4,096-byte buffer; a write that does not fit flushes it, and a
// remainder over 1,024 bytes then goes straight to EngWritePrinter in pieces
// of at most 4,096 bytes. A failed or short write sets the broken-output flag
// for the life of the PDEV: later writes send nothing and fail.
#pragma once

#include "core/kvtstream/kvt_records.h"
#include "platform/base/wintypes.h"
#include "render-kernel/kvt_pdev.h"

#include <cstddef>
#include <cstdint>

void psinitbuf(PDEV* pdev);
// 1 on success, 0 on failure (broken output).
BOOL pswrite(PDEV* pdev, const void* bytes, DWORD count);
// 1 when nothing was buffered, the output is already broken or the write
// succeeded in full; 0 when it failed now. The buffer is empty afterwards.
BOOL psflush(PDEV* pdev);
// Big-endian values (glyph data only).
BOOL psputword(PDEV* pdev, WORD value);
BOOL psputlong(PDEV* pdev, DWORD value);
BOOL psputfloat(PDEV* pdev, DWORD bits);

// The 6-byte record header: code (KVT_AB, KVT_FF_F6, ... of the shared
// record table) and payload length.
BOOL kvt_putheader(PDEV* pdev, std::uint16_t code, DWORD length);

// A small payload built little-endian in place.
struct KvtPayload {
  BYTE bytes[64];
  DWORD size = 0;
  void u8(DWORD v);
  void u16(DWORD v);
  void i16(LONG v) { u16(static_cast<WORD>(v)); }  // the low 16 bits
  void u32(DWORD v);
  void f32(float v);
  void zeros(DWORD n);
};

// Header and payload; the result of the last write.
BOOL kvt_putrecord(PDEV* pdev, std::uint16_t code, const KvtPayload& payload);
BOOL kvt_putrecord(PDEV* pdev, std::uint16_t code, const void* payload, DWORD length);
