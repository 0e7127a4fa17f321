// ZEKOR command writer of the spooler side: each parsed-record object's
// output function writes its command through the job output: the opcode
// (the record's code bytes), then the operands the operand table lists,
// turned big-endian, and the data blocks unchanged. Also the two text header
// lines, the job header and trailer, the time-stamp texts and the palette
// command.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"
#include "spool-gen/spl_job.h"

// 1 when the job output took the bytes, else 0.
int PutData(SplJob* job, const void* bytes, DWORD count);

std::uint16_t swap2b(std::uint16_t value);
std::uint32_t swap4b(std::uint32_t value);
std::uint32_t swapfl(std::uint32_t floatBits);

// The output function of a record code (null for codes without one), and
// whether the operand table has a row for it.
SplOutFn spl_output_function(WORD code);

// The shortest payload the writer reads for a code (its fixed operands).
DWORD spl_output_min_length(WORD code);

struct SplPalette {
  BYTE kind;
  BYTE bits;
  WORD entries;
  WORD byteCount;
  const BYTE* bytes;
};
// 1 when the palette is current or was written, 0 when palettes stay inline
// (page-language version 0x0101FFFF or less) or the write failed.
int SetKVTPalette(SplJob* job, const SplPalette& palette);

int OutputHeader(SplJob* job);
// Job header (start 1) or trailer (start 0); 1 when written.
int OutputQJCL(SplJob* job, int start);

// The time-stamp text of an EP record (kind = its first payload byte), at
// most 255 bytes, without the quotes' terminator; its length.
DWORD spl_timestamp_text(SplJob* job, BYTE kind, char out[256]);

// Page commands; 0 on success, -1 on failure.
int parser_OutPageInitF(SplJob* job, BYTE colorMode, BYTE inputBin, BYTE paper, float width, float height);
int parser_OutPaperDirection(SplJob* job, DWORD direction);
int parser_OutShowPage(SplJob* job);
int parser_OutPageEnd(SplJob* job);
int parser_OutCoordF(SplJob* job, const float matrix[6]);
int parser_OutSetDuplex(SplJob* job, BYTE first, BYTE second);
int parser_OutSkipNewSection(SplJob* job);
