// Which pictures of the device description the printer picture shows: the
// conditions of an image record, joined into groups of AND-ed OR-runs, and the
// comparison of one listed value with the current one. No drawing here; the
// loader evaluates each term against the settings and asks this walk.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

// Connector bytes of a condition.
inline constexpr BYTE IMGCOND_OR = 2;          // OR with the next term
inline constexpr BYTE IMGCOND_END_GROUP = 3;   // 3 and 4 both end a group
inline constexpr BYTE IMGCOND_END_GROUP2 = 4;  // (any other value: AND)
// Operator byte 2: the setting must equal none of the values.
inline constexpr BYTE IMGCOND_OP_NONE_OF = 2;

// The printer sheet's picture, which only looks at printer-data settings.
inline constexpr WORD IMGCOND_PRINTER_SHEET_CONTROL = 1310;
// Printer flag: conditions on 0x1012 are not this model's to decide.
inline constexpr DWORD IMGCOND_FLAG_IGNORE_1012 = 0x100000;

struct ImageTerm {
  WORD ddmId;
  BYTE connector;
};

// 1 when a condition on ddmId takes part in the picture of controlId.
constexpr int local_CheckOptionFuncID(WORD ddmId, WORD controlId, DWORD printerFlags) {
  if (controlId == IMGCOND_PRINTER_SHEET_CONTROL)
    return (ddmId >= 0x1001 && ddmId <= 0x110F) || ddmId == 0x1403 ? 1 : 0;
  if (ddmId == 0x1012 && (printerFlags & IMGCOND_FLAG_IGNORE_1012) != 0) return 0;
  return 1;
}

// Evaluates term `index`: 0 satisfied, 1 not, -1 the setting cannot be read,
// -2 an argument is missing.
using ImageTermEval = int (*)(void* context, std::size_t index);

// Walks the terms. 0 with *shown set; 3 when a setting cannot be read, 1 when
// a term cannot be evaluated (or an argument is missing). No terms: shown.
// A term that does not apply counts as not matched.
WORD bmp_WalkImageConditions(const ImageTerm* terms, std::size_t count, WORD controlId, DWORD printerFlags,
                             ImageTermEval eval, void* context, bool* shown);

// Value types of the comparison.
inline constexpr WORD IMGCOND_TYPE_TEXT = 6;

// Compares a listed value with the current one, each given with its stored
// size in bytes: types 1, 4, 5 as 32-bit, 2 and 3 as 16-bit, 8 as 8-bit words
// (read through a zero-padded copy, so a short value is never read past), 6 as
// UTF-16 texts ending at their first zero or their size; other types differ.
// 0 = the condition holds for this value, 1 = it does not, -1 = no listed value.
int local_CompareDevmode(BYTE op, WORD type, const void* listed, std::size_t listedSize, const void* current,
                         std::size_t currentSize);
