// The send sheet's page-language layers: the form overlay, the text layer
// from the sheet's lines, and the byte writers (commands and operands
// big-endian). Every writer stays inside its buffer and answers the bytes it
// wrote or -1.
#pragma once

#include <cstddef>

#include "core/fonts/xfm_metrics.h"
#include "spool-gen/fax/faxsheet.h"

struct CfaxBuf {
  BYTE* data;
  std::size_t capacity;
  std::size_t used = 0;
};

int _cfax_putbyte(CfaxBuf* b, BYTE value);
int _cfax_putcmd(CfaxBuf* b, const char code[2]);
int _cfax_putword(CfaxBuf* b, WORD value);
int _cfax_putdword(CfaxBuf* b, DWORD value);
int _cfax_putfloat(CfaxBuf* b, float value);
int _cfax_putstringbytes(CfaxBuf* b, const void* bytes, std::size_t count);

// The device font of a font kind: its font ID and metrics; 1, or 0 when missing.
using CfaxFontFn = int (*)(void* ctx, WORD fontKind, WORD* fontId, KvtFontInfo* info);

struct CfaxResolution {
  LONG x;  // DDM 20
  LONG y;  // DDM 21
};

// The bytes the text layer of these lines may take (never fewer than it writes).
LONG cfax_SendSheetStringSize(const FaxLine* lines, int count);
// Writes the text layer; the bytes written, or -1 (a missing font or width).
LONG cfax_getSendSheetString(const FaxLine* lines, int count, CfaxResolution res, CfaxFontFn fonts, void* ctx,
                             BYTE* out, std::size_t capacity);

// The form file's name without folder and extension (capacity in characters).
void _cfax_GetFormname(const WCHAR* path, WCHAR* name, std::size_t capacity);
// The form-overlay layer for the form file of DDM 1830: 0 for an empty path.
LONG cfax_FaxFormSize(const WCHAR* path);
LONG cfax_getFaxForm(const WCHAR* path, BYTE* out, std::size_t capacity);
