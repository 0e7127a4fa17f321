#include "core/common/ordered_sprintf.h"

#include <cstring>

namespace {

enum TokenKind : WORD { kText = 0, kString = 1, kNumber = 2 };

struct FormatToken {
  WORD kind;
  WORD argIndex;
  const WCHAR* pos;  // into the format
  int length;        // characters of the format this token covers
  bool write;
};

struct ArgSlot {
  const WCHAR* str = nullptr;
  INT num = 0;
};

// Where the arguments come from: a va_list or an array.
struct ArgSource {
  va_list* list = nullptr;
  const OrderedArg* array = nullptr;
  int arrayCount = 0;
  int next = 0;

  void Take(WORD kind, ArgSlot& slot) {
    if (list) {
      if (kind == kString) {
        slot.str = va_arg(*list, const WCHAR*);
      } else {
        slot.num = va_arg(*list, INT);
      }
      return;
    }
    OrderedArg a{nullptr, 0};
    if (next < arrayCount) a = array[next];
    ++next;
    if (kind == kString) {
      slot.str = a.str;
    } else {
      slot.num = a.num;
    }
  }
};

WORD l_getFormatStringType(WCHAR c, bool* write) {
  switch (c) {
    case u's': *write = true; return kString;
    case u'd': *write = true; return kNumber;
    case u'S': *write = false; return kString;
    case u'D': *write = false; return kNumber;
    default: return kText;
  }
}

// Characters consumed by a placeholder or "%%" at pos (which holds "%"), 0 when
// the "%" is text. Fills the token.
int l_getFormatEscape(const WCHAR* pos, FormatToken* token, int placeholders) {
  if (pos[1] == u'%') {
    *token = FormatToken{kText, 0, pos + 1, 1, true};
    return 2;
  }
  if (placeholders >= ORDERED_MAX_PLACEHOLDERS) return 0;
  bool write = false;
  if (pos[1] >= u'1' && pos[1] <= u'9') {
    const WORD kind = l_getFormatStringType(pos[2], &write);
    if (kind == kText) return 0;
    *token = FormatToken{kind, static_cast<WORD>(pos[1] - u'1'), pos, 3, write};
    return 3;
  }
  const WORD kind = l_getFormatStringType(pos[1], &write);
  if (kind == kText) return 0;
  *token = FormatToken{kind, static_cast<WORD>(placeholders), pos, 2, write};
  return 2;
}

// Adds one text character: grows the previous text token when the character
// follows it in the format (returns 0), else starts a new one (returns 1).
int l_addNormalString(const WCHAR* pos, FormatToken* tokens, int count) {
  if (count > 0) {
    FormatToken& last = tokens[count - 1];
    if (last.kind == kText && last.pos + last.length == pos) {
      ++last.length;
      return 0;
    }
  }
  if (count >= ORDERED_MAX_TOKENS) return 0;  // unreachable by the limits; dropped
  tokens[count] = FormatToken{kText, 0, pos, 1, true};
  return 1;
}

int l_parseFormatString(const WCHAR* format, FormatToken* tokens, int* placeholders) {
  int count = 0;
  *placeholders = 0;
  for (const WCHAR* p = format; *p;) {
    if (*p == u'%' && count < ORDERED_MAX_TOKENS - 1) {
      const int used = l_getFormatEscape(p, &tokens[count], *placeholders);
      if (used > 0) {
        if (tokens[count].kind != kText) {
          ++*placeholders;
          ++count;
        } else if (l_addNormalString(tokens[count].pos, tokens, count)) {
          ++count;  // "%%" starts its own text token at the second "%"
        }
        p += used;
        continue;
      }
    }
    count += l_addNormalString(p, tokens, count);
    ++p;
  }
  return count;
}

int l_formatNumber(INT value, WCHAR* out) {
  char digits[16];
  int n = 0;
  long long v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  int len = 0;
  if (negative) out[len++] = u'-';
  while (n) out[len++] = static_cast<WCHAR>(digits[--n]);
  return len;
}

int l_makeOutputString(WCHAR* buffer, int size, const FormatToken* tokens, int count,
                       const ArgSlot* slots, int placeholders) {
  if (size > 0) {
    std::memset(buffer, 0, sizeof(WCHAR) * static_cast<size_t>(size));
  } else {
    buffer[0] = 0;
  }
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const FormatToken& t = tokens[i];
    const WCHAR* text = t.pos;
    int length = t.length;
    WCHAR number[16];
    if (t.kind != kText && t.argIndex < placeholders) {
      const ArgSlot& slot = slots[t.argIndex];
      length = 0;
      if (t.write && t.kind == kString && slot.str) {
        text = slot.str;
        while (text[length]) ++length;
      } else if (t.write && t.kind == kNumber) {
        length = l_formatNumber(slot.num, number);
        text = number;
      }
    }
    if (size > 0 && written + length >= size) continue;
    std::memcpy(buffer + written, text, sizeof(WCHAR) * static_cast<size_t>(length));
    written += length;
    buffer[written] = 0;
  }
  return written;
}

int local_Format(WCHAR* buffer, int size, const WCHAR* format, ArgSource& source) {
  if (!buffer || !format || size < 0) return 0;
  FormatToken tokens[ORDERED_MAX_TOKENS];
  int placeholders = 0;
  const int count = l_parseFormatString(format, tokens, &placeholders);
  ArgSlot slots[ORDERED_MAX_PLACEHOLDERS];
  for (int index = 0; index < placeholders; ++index) {
    for (int i = 0; i < count; ++i) {
      if (tokens[i].kind != kText && tokens[i].argIndex == index) {
        source.Take(tokens[i].kind, slots[index]);
      }
    }
  }
  return l_makeOutputString(buffer, size, tokens, count, slots, placeholders);
}

}  // namespace

int OrderedVSprintf(WCHAR* buffer, int size, const WCHAR* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  ArgSource source;
  source.list = &copy;
  const int length = local_Format(buffer, size, format, source);
  va_end(copy);
  return length;
}

int OrderedSprintf(WCHAR* buffer, int size, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = OrderedVSprintf(buffer, size, format, args);
  va_end(args);
  return length;
}

int OrderedSprintfArgs(WCHAR* buffer, int size, const WCHAR* format, const OrderedArg* args,
                       int argCount) {
  ArgSource source;
  source.array = args;
  source.arrayCount = args ? argCount : 0;
  return local_Format(buffer, size, format, source);
}
