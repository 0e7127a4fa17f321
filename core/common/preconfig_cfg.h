// Readers of the driver's INI-style configuration files (the pre-configuration
// file and the trace switch file): whole sections as key=value lines, and keys
// looked up case-insensitively among those lines, repeated keys included.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/base/wintypes.h"

// A section's lines as a double-terminated list (each line ends with a 0, the
// list with one more), in a newly allocated block released with
// CFG_FreeSectionData; null when the file or the section cannot be read.
WCHAR* CFG_GetSectionData(LPCWSTR path, LPCWSTR section);
void CFG_FreeSectionData(WCHAR* sectionData);

// TRUE when the file has the section (names compared case-insensitively).
BOOL CFG_IsExistTargetSection(LPCWSTR path, LPCWSTR section);

// Values are cut to this many characters (the reader's buffer holds 32 with the terminator).
inline constexpr std::size_t CFG_VALUE_MAX_CHARS = 31;

// Looks at the lines of sectionData from the 1-based line firstLine on for lines
// that start with key (case-insensitively) and are longer than it. Returns the
// number of the first such line (firstOnly) or of the last one, and a newly
// allocated copy of its value (the text after the key, at most 31 characters)
// in *valueOut, released with CFG_FreeValue. Returns 0 when no line matches, on
// a null argument, or without looking when *valueOut already holds a string.
int CFG_GetCfgValueString(int firstLine, BOOL firstOnly, const WCHAR* sectionData, LPCWSTR key,
                          WCHAR** valueOut);
void CFG_FreeValue(WCHAR* value);

// Makes a double-terminated section block from text lines (used by the file
// reader and by tests); lines are separated by 0 characters in `lines`.
WCHAR* CFG_MakeSectionData(std::u16string_view lines);

// ASCII case-insensitive helpers shared by the configuration readers.
bool cfg_EqualNoCase(std::u16string_view a, std::u16string_view b);
bool cfg_StartsNoCase(std::u16string_view text, std::u16string_view prefix);
