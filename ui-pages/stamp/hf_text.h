// Texts of the header and footer: copying a text into its fixed field within
// a byte limit of the ANSI code page, and the lines drawn at print time, one
// per position, items that share a position joined with " : ".
#pragma once

#include <string>
#include <vector>

#include "core/escape/pesc_codes.h"
#include "platform/base/wintypes.h"

inline constexpr int HF_COPY_MAX = 1024;
inline constexpr int HF_USER_LIMIT = 63;           // bytes of the user name field
inline constexpr int HF_USER_COMPUTER_LIMIT = 31;  // bytes of the user and computer name field
inline constexpr const WCHAR* HF_UNKNOWN_HOST = u"UnkownHost";

// Copies source into destination (room for limit + 1 units) through the
// system ANSI code page: a text that does not fit in `limit` bytes there
// becomes empty, characters the code page lacks come back as its replacement
// character; the result is always terminated inside the field. limit must be
// below 1,024.
void _WStringCopy(const WCHAR* source, WCHAR* destination, int limit);

struct HfLine {
  WORD position;
  std::u16string text;
};

// The lines of a header/footer block as the renderer returned it, in item
// order: items at 0xFFFF are not printed; the page number is "%d" and the
// suffix; a later item at the same position joins the first with " : " (the
// user and computer name only when not empty). Texts are read inside their fields.
std::vector<HfLine> hf_ComposeLines(const PescHeaderFooter& block, std::u16string_view pageSuffix);
