// The font table's two forms: zero-ended strings closed by an empty string,
// 8-bit (the caller's) or UTF-16 (the stored table of the wide drivers).
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

// The strings of an 8-bit table of size bytes; false when a string does not
// end inside the bytes or the closing empty string is missing.
bool ddmStr_SplitNarrow(const BYTE* table, std::size_t size, std::vector<std::string>* out);
// The strings of a stored UTF-16 table (an odd size or an unended string
// fails; a table that ends without its empty string is taken up to its end).
bool ddmStr_SplitWide(const BYTE* table, std::size_t size, std::vector<std::u16string>* out);
std::vector<BYTE> ddmStr_JoinNarrow(const std::vector<std::string>& strings);
std::vector<BYTE> ddmStr_JoinWide(const std::vector<std::u16string>& strings);
