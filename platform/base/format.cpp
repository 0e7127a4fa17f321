#include "platform/base/format.h"

#include "platform/base/codepage.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int kWsprintfMax = 1024;

struct Out {
  LPWSTR buf;
  std::size_t cap;  // characters, terminator included
  std::size_t n = 0;
  void put(char16_t c) {
    if (n + 1 < cap) buf[n] = c;
    if (n + 1 <= cap) ++n;
  }
  std::size_t written() const { return n < cap ? n : (cap ? cap - 1 : 0); }
};

void put_padded(Out& out, const std::u16string& body, bool left, char16_t pad, int width) {
  int fill = width > static_cast<int>(body.size()) ? width - static_cast<int>(body.size()) : 0;
  if (!left) {
    // Zero padding goes after a sign.
    std::size_t start = 0;
    if (pad == u'0' && !body.empty() && body[0] == u'-') { out.put(u'-'); start = 1; }
    for (int i = 0; i < fill; ++i) out.put(pad);
    for (std::size_t i = start; i < body.size(); ++i) out.put(body[i]);
  } else {
    for (char16_t c : body) out.put(c);
    for (int i = 0; i < fill; ++i) out.put(u' ');
  }
}

// 8-bit text in the ANSI code page, as Windows widens %hs and %hc: a
// double-byte character becomes the one character it is, never two.
std::u16string widen_ansi(const char* s, std::size_t n) {
  std::u16string out;
  if (n == 0) return out;
  int need = MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(n), nullptr, 0);
  if (need <= 0) return out;
  out.resize(static_cast<std::size_t>(need));
  MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(n), out.data(), need);
  return out;
}

std::u16string number(std::uint64_t v, unsigned base, bool upper, int precision) {
  std::u16string digits;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(set[v % base]));
    v /= base;
  } while (v);
  while (precision > 0 && static_cast<int>(digits.size()) < precision) digits.insert(digits.begin(), u'0');
  return digits;
}

int format(LPWSTR buffer, std::size_t cap, LPCWSTR fmt, va_list ap) {
  if (!buffer || !fmt || cap == 0) return 0;
  Out out{buffer, cap};
  for (const char16_t* p = fmt; *p; ++p) {
    if (*p != u'%') { out.put(*p); continue; }
    const char16_t* start = p++;
    if (*p == u'%') { out.put(u'%'); continue; }
    bool left = false, alt = false;
    char16_t pad = u' ';
    for (; *p == u'-' || *p == u'0' || *p == u'#'; ++p) {
      if (*p == u'-') left = true;
      if (*p == u'0') pad = u'0';
      if (*p == u'#') alt = true;
    }
    int width = 0;
    while (*p >= u'0' && *p <= u'9') width = width * 10 + (*p++ - u'0');
    int precision = -1;
    if (*p == u'.') {
      ++p;
      precision = 0;
      while (*p >= u'0' && *p <= u'9') precision = precision * 10 + (*p++ - u'0');
    }
    bool narrow = false, wide = false, i64 = false;
    if (*p == u'l') { wide = true; ++p; }
    else if (*p == u'h') { narrow = true; ++p; }
    else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') { i64 = true; p += 3; }
    if (left) pad = u' ';
    switch (*p) {
      case u'd':
      case u'i': {
        std::int64_t v = i64 ? va_arg(ap, std::int64_t) : static_cast<std::int32_t>(va_arg(ap, int));
        std::uint64_t mag = v < 0 ? static_cast<std::uint64_t>(-(v + 1)) + 1 : static_cast<std::uint64_t>(v);
        std::u16string body = number(mag, 10, false, precision);
        if (v < 0) body.insert(body.begin(), u'-');
        put_padded(out, body, left, precision >= 0 ? u' ' : pad, width);
        break;
      }
      case u'u':
      case u'x':
      case u'X': {
        std::uint64_t v = i64 ? va_arg(ap, std::uint64_t) : static_cast<std::uint32_t>(va_arg(ap, unsigned));
        unsigned base = *p == u'u' ? 10 : 16;
        std::u16string body = number(v, base, *p == u'X', precision);
        if (alt && base == 16 && v) body.insert(0, *p == u'X' ? u"0X" : u"0x");
        put_padded(out, body, left, precision >= 0 ? u' ' : pad, width);
        break;
      }
      case u'c': {
        int v = va_arg(ap, int);
        const char byte = static_cast<char>(v);
        std::u16string body = narrow ? widen_ansi(&byte, 1) : std::u16string(1, static_cast<char16_t>(v));
        put_padded(out, body, left, u' ', width);
        break;
      }
      case u'S':
      case u's': {
        std::u16string body;
        if (narrow || (*p == u'S' && !wide)) {
          const char* s = va_arg(ap, const char*);
          if (!s) s = "(null)";
          // The precision bounds the bytes read, so an unterminated buffer is never read past it.
          std::size_t n = precision < 0 ? std::strlen(s) : strnlen(s, static_cast<std::size_t>(precision));
          if (precision >= 0) {
            // A cut never keeps the first half of a double-byte character.
            const UINT acp = GetACP();
            std::size_t i = 0;
            while (i < n) i += IsDBCSLeadByteEx(acp, static_cast<BYTE>(s[i])) ? 2 : 1;
            if (i > n) n = i - 2;
          }
          body = widen_ansi(s, n);
        } else {
          const char16_t* s = va_arg(ap, const char16_t*);
          if (!s) s = u"(null)";
          for (; *s && (precision < 0 || static_cast<int>(body.size()) < precision); ++s) body += *s;
        }
        (void)wide;
        put_padded(out, body, left, u' ', width);
        break;
      }
      default:
        // Not a conversion we know: copy it as written.
        for (const char16_t* q = start; q <= p && *q; ++q) out.put(*q);
        if (!*p) --p;
        break;
    }
  }
  std::size_t n = out.written();
  buffer[n] = 0;
  return static_cast<int>(n);
}

}  // namespace

int wvsprintfW(LPWSTR buffer, LPCWSTR format_string, va_list args) {
  return format(buffer, kWsprintfMax, format_string, args);
}

int wsprintfW(LPWSTR buffer, LPCWSTR format_string, ...) {
  va_list ap;
  va_start(ap, format_string);
  int n = format(buffer, kWsprintfMax, format_string, ap);
  va_end(ap);
  return n;
}

int wvnsprintfW(LPWSTR buffer, int cchDest, LPCWSTR format_string, va_list args) {
  if (cchDest <= 0) return -1;
  return format(buffer, static_cast<std::size_t>(cchDest), format_string, args);
}

int wnsprintfW(LPWSTR buffer, int cchDest, LPCWSTR format_string, ...) {
  va_list ap;
  va_start(ap, format_string);
  int n = wvnsprintfW(buffer, cchDest, format_string, ap);
  va_end(ap);
  return n;
}
