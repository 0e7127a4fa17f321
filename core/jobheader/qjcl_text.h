// Text helpers of the job-control writers: conversion of wide text to the
// 8-bit ANSI form of the header, and the cleaning that keeps an outside
// value (setting, document name, user or host name, fax number) from
// changing the structure of the job-control text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

// Length of a wide text of at most maxChars characters (a field without
// terminator stops at its capacity).
std::size_t qjclText_WideLength(const WCHAR* text, std::size_t maxChars);

// Converts up to maxChars characters of text to the ANSI code page (a
// character without an ANSI form becomes its default character). False when
// the conversion or memory fails.
bool qjclText_WideToAnsi(const WCHAR* text, std::size_t maxChars, std::string& out);

// Removes what would end a line, end a quoted value or start an escape:
// every control byte (0x00-0x1F, CR, LF and ESC included) and DEL, and the
// double quote when the value is placed inside quotes. Bytes of 0x80 and
// above (double-byte characters) are kept.
void qjclText_Sanitize(std::string& text, bool quoted);

// Cuts an ANSI text to at most maxBytes without splitting a double-byte
// character of the ANSI code page.
void qjclText_CutAtCharBoundary(std::string& text, std::size_t maxBytes);
bool qjclText_IsLeadByte(unsigned char c);
