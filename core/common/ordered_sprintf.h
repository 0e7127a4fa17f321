// Ordered formatter: fills a wide format whose placeholders may carry an
// argument number ("%2s-%1s"), so that a translated message can place its
// inserted values in another order than the English text.
//
// Placeholders: "%" digit type (argument 1-9), "%" type (the next number,
// counting every placeholder before it), "%%" for one "%"; any other "%" is
// text. Types: s wide string, d signed 32-bit number; S and D take their
// argument but write nothing. At most 10 placeholders and 20 tokens; later "%"
// signs are text. A placeholder numbered beyond the placeholder count is
// written as it stands in the format.
#pragma once

#include <cstdarg>

#include "platform/base/wintypes.h"

inline constexpr int ORDERED_MAX_TOKENS = 20;
inline constexpr int ORDERED_MAX_PLACEHOLDERS = 10;

// Writes the result into buffer (size in wide characters, 0 = no limit; the
// result always stays terminated within size). A token that would reach the
// size is skipped and the next one tried. Returns the result's length; 0 for a
// null buffer or format or a negative size.
int OrderedSprintf(WCHAR* buffer, int size, const WCHAR* format, ...);
int OrderedVSprintf(WCHAR* buffer, int size, const WCHAR* format, va_list args);

// One argument for the array form: the string is used by "s"/"S", the number
// by "d"/"D". A null string writes nothing.
struct OrderedArg {
  const WCHAR* str;
  INT num;
};

// The same formatter over an argument array instead of a variable argument
// list: arguments are taken in the same order, and missing ones read as an
// empty string or 0. For callers that hold their values in a table, and for
// feeding the formatter untrusted formats.
int OrderedSprintfArgs(WCHAR* buffer, int size, const WCHAR* format, const OrderedArg* args,
                       int argCount);
